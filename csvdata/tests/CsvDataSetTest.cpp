/*
 * Checks CsvDataSet with GoogleTest against the file form its header describes: definition
 * parsing, reading each kind of value, writing with quoting, byte-exact round trips, header
 * handling, damaged lines, and load and save through a temporary folder. Most tests are tables of
 * cases run in a loop under SCOPED_TRACE, each with a fresh data set built from the same
 * four-field definition, so a failing case names itself and no case sees another's records. Read
 * tests parse bytes that begin with a header line; write tests append one record, set one field
 * and compare serialize() with the whole expected file.
 */
#include "csvdata/CsvDataSet.h"
#include "core/Windows1250.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using brx::csv::CsvDataSet;

namespace {

// Four fields, one of each kind: NAME is a text of at most 10 characters and NOTE of at most 20;
// several cases rest on these widths, e.g. 14 digits in NAME read back as the first 10.
const QString Small = QStringLiteral("NAME:$10,NUM:%,FLAG:!,NOTE:$20");

// Turns the UTF-8 source literals into QString, so expected Polish letters compare with the text
// read from Windows-1250 bytes.
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

TEST(CsvDefinition, ReadsTypesAndWidths)
{
    QList<CsvDataSet::Field> fields;
    QString error;
    // FREE has no type part, so it gets the default text width of 80, checked at index 5.
    ASSERT_TRUE(CsvDataSet::parseDefinition(QStringLiteral("ID:%,PARTCODE:$3,PART:$27,OPIS:$30,ON:!,FREE"), &fields,
                                            &error));
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[0].type, CsvDataSet::FieldType::Integer);
    EXPECT_EQ(fields[1].width, 3);
    EXPECT_EQ(fields[3].name, QStringLiteral("OPIS"));
    EXPECT_EQ(fields[4].type, CsvDataSet::FieldType::Boolean);
    EXPECT_EQ(fields[5].width, 80);

    // '#' is no type character; the error must name the field B it belongs to.
    EXPECT_FALSE(CsvDataSet::parseDefinition(QStringLiteral("A:$5,B:#"), &fields, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("B")));
    EXPECT_FALSE(CsvDataSet::parseDefinition(QStringLiteral("A:$5,:%"), &fields, &error));
    // A bad definition does not throw: the data set is still built and reports itself invalid.
    CsvDataSet broken(QStringLiteral("A:*"));
    EXPECT_FALSE(broken.isValid());
}

TEST(CsvRead, ValuesAsTheFilesHaveAlwaysBeenRead)
{
    struct Case
    {
        const char *name;
        QByteArray line; // the record after the header "NAME,NUM,FLAG,NOTE"
        QString name_, note;
        std::optional<int> num;
        bool flag;
        const char *problem = nullptr; // what problems() says; none when null
    };
    // Each case is one record line under the columns NAME,NUM,FLAG,NOTE. E.g. in 'blanks around
    // unquoted go' NAME reads 'Ab' and NUM 3 after trimming, and FLAG -1 counts as true because it
    // is a non-zero number; 'True' in 'bad numbers' is no number and reads false.
    const Case cases[] = {
        {"plain", "Abc,12,1,x", s("Abc"), s("x"), 12, true},
        {"quoted comma", "\"a,b\",,0,\"c\"", s("a,b"), s("c"), std::nullopt, false},
        {"doubled quote", "\"say \"\"hi\"\"\",7,,n", s("say \"hi\""), s("n"), 7, false},
        {"backslash is plain", "\"a\\r,b\",1,,\"C:\\dir, x\"", s("a\\r,b"), s("C:\\dir, x"), 1, false},
        {"blanks around unquoted go", "  Ab  ,\t3\t,-1, y ", s("Ab"), s("y"), 3, true},
        {"blanks inside quotes stay", " \" Ab \" ,3,2,\"\"", s(" Ab "), QString(), 3, true},
        {"text cut to width", "12345678901234,1,1,", s("1234567890"), QString(), 1, true},
        {"bad numbers read empty", "x,abc,True,", s("x"), QString(), std::nullopt, false},
        {"quoted number is no number", "x,\"5\",\"1\",", s("x"), QString(), std::nullopt, false},
        // A row cut off in the middle is damaged: it is read, and said so.
        {"missing values read empty", "only", s("only"), QString(), std::nullopt, false,
         "wiersz 2: wiersz urwany, brakujące wartości puste"},
        {"polish letters", "\xA3\xF3\x64\x9F,1,0,\xBF\xF3\xB3w", s("Łódź"), s("żółw"), 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CsvDataSet ds(Small);
        // The header line is added here, so every case is read with named columns rather than as a
        // file without a header.
        ds.parse("NAME,NUM,FLAG,NOTE\r\n" + c.line + "\r\n");
        ASSERT_EQ(ds.recordCount(), 1);
        EXPECT_EQ(ds.text(0, QStringLiteral("name")), c.name_);
        EXPECT_EQ(ds.text(0, QStringLiteral("NOTE")), c.note);
        EXPECT_EQ(ds.integer(0, QStringLiteral("NUM")), c.num);
        EXPECT_EQ(ds.boolean(0, QStringLiteral("FLAG")), c.flag);
        // Only the cut-off row expects a problem; when the list differs, the streamed text shows
        // what problems() held.
        EXPECT_EQ(ds.problems(), c.problem ? QStringList{QString::fromUtf8(c.problem)} : QStringList())
            << ds.problems().join(QLatin1Char(';')).toStdString();
    }
}

TEST(CsvWrite, ValuesInTheFileForm)
{
    struct Case
    {
        const char *name;
        QByteArray value;
        QByteArray written;
    };
    // Only NAME is set, so each expected line is the written NAME followed by three empty fields.
    // 'cut to width before quoting' shows the order: '1234567,90,,,' is cut to its 10 characters
    // '1234567,90', which still holds a comma and so is quoted; 'cut leaves no comma' loses its
    // comma in the cut and needs no quotes.
    const Case cases[] = {
        {"plain", "Abc", "Abc"},
        {"empty", "", ""},
        {"comma", "a,b", "\"a,b\""},
        {"quote", "a\"b", "\"a\"\"b\""},
        {"backslash alone", "C:\\x", "C:\\x"},
        {"backslash with comma", "C:\\x,y", "\"C:\\x,y\""},
        {"line breaks stay inside quotes", "a\r\nb", "\"a\r\nb\""},
        {"leading blank keeps quotes", " ab", "\" ab\""},
        {"trailing tab keeps quotes", "ab\t", "\"ab\t\""},
        {"inner blank needs none", "a b", "a b"},
        {"control byte kept", QByteArray("a\x01z"), QByteArray("a\x01z")},
        {"control byte kept in quotes", QByteArray("a\x01,z"), QByteArray("\"a\x01,z\"")},
        {"cut to width before quoting", "1234567,90,,,", "\"1234567,90\""},
        {"first value never starts a skipped line", ">>x", "\">>x\""},
        {"cut leaves no comma", "123456789012,", "1234567890"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CsvDataSet ds(Small);
        const int row = ds.appendRecord();
        ds.setBytes(row, QStringLiteral("NAME"), c.value);
        EXPECT_EQ(ds.serialize(), "NAME,NUM,FLAG,NOTE\r\n" + c.written + ",,,\r\n");
    }
    CsvDataSet ds(Small);
    const int row = ds.appendRecord();
    ds.setInteger(row, QStringLiteral("NUM"), -42);
    ds.setBoolean(row, QStringLiteral("FLAG"), true);
    ds.setText(row, QStringLiteral("NOTE"), s("Gdańsk"));
    // -42 is written in decimal and true as 1; the Polish letter of NOTE goes out as a single
    // Windows-1250 byte.
    EXPECT_EQ(ds.serialize(), QByteArray("NAME,NUM,FLAG,NOTE\r\n,-42,1,Gda\xF1sk\r\n"));
    // A false boolean is still written as 0, while a null integer leaves its field empty.
    ds.setBoolean(row, QStringLiteral("FLAG"), false);
    ds.setNull(row, QStringLiteral("NUM"));
    EXPECT_EQ(ds.serialize(), QByteArray("NAME,NUM,FLAG,NOTE\r\n,,0,Gda\xF1sk\r\n"));
}

TEST(CsvRoundTrip, EveryByteAtEveryPlaceReadsBackExactly)
{
    // Width 50 is far above the longest value of 5 bytes, so no cut alters any value.
    CsvDataSet ds(QStringLiteral("A:$50,B:$50"));
    for (int b = 0; b < 256; ++b) {
        const QByteArray c(1, char(b));
        // Every byte 0 to 255 alone, at both ends, next to a double quote and doubled, so quoting,
        // edge blanks, CR, LF and a '>>' start all occur in the first field.
        const QByteArray values[] = {c, c + "mid" + c, "x" + c + "\"" + c, c + c};
        for (const QByteArray &value : values) {
            const int row = ds.appendRecord();
            ds.setBytes(row, QStringLiteral("A"), value);
            // B follows every A, so an A that ran past its quotes would show up in B.
            ds.setBytes(row, QStringLiteral("B"), "after");
        }
    }
    CsvDataSet back(QStringLiteral("A:$50,B:$50"));
    back.parse(ds.serialize());
    ASSERT_EQ(back.recordCount(), ds.recordCount());
    EXPECT_TRUE(back.problems().isEmpty()) << back.problems().join(QLatin1Char(';')).toStdString();
    for (int row = 0; row < ds.recordCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(back.bytes(row, QStringLiteral("A")), ds.bytes(row, QStringLiteral("A")));
        // exactBytes must match as well, so blanks and TABs at either end came back inside quotes
        // rather than being trimmed.
        EXPECT_EQ(back.exactBytes(row, QStringLiteral("A")), ds.bytes(row, QStringLiteral("A")));
        EXPECT_EQ(back.text(row, QStringLiteral("B")), QStringLiteral("after"));
    }
    // Serializing the parsed records again gives the same bytes, since unchanged values are
    // written back as read.
    EXPECT_EQ(back.serialize(), ds.serialize());
}

TEST(CsvRoundTrip, UnchangedFilesAreWrittenBackByteForByte)
{
    // Odd spacing, a backslash path with a comma and a doubled quote must all survive untouched
    // when nothing changes.
    const QByteArray file("NAME,NUM,FLAG,NOTE\r\n"
                          "plain,1,0,x\r\n"
                          " odd spacing ,  2,-1,\"C:\\a\\r, b\"\r\n"
                          "\"q\"\"uote\",,,\xB3\xF3\x64\xBC\r\n");
    CsvDataSet ds(Small);
    ds.parse(file);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_FALSE(ds.isModified());
    EXPECT_EQ(ds.serialize(), file);
    // Only the changed value is re-encoded; ' odd spacing ' and '  2' of the same record keep
    // their raw form.
    ds.setText(1, QStringLiteral("NOTE"), QStringLiteral("new"));
    EXPECT_EQ(ds.serialize(), QByteArray("NAME,NUM,FLAG,NOTE\r\n"
                                         "plain,1,0,x\r\n"
                                         " odd spacing ,  2,-1,new\r\n"
                                         "\"q\"\"uote\",,,\xB3\xF3\x64\xBC\r\n"));
    EXPECT_TRUE(ds.isModified());
}

TEST(CsvRead, ExactBytesKeepBlanksOfAnUnquotedValue)
{
    CsvDataSet ds(Small);
    ds.parse("NAME,NUM,FLAG,NOTE\r\n ab\t,1,,\" q \"\r\n");
    // bytes() trims the blanks and TAB of the unquoted value while exactBytes() keeps them; inside
    // quotes the blanks belong to the value.
    EXPECT_EQ(ds.bytes(0, QStringLiteral("NAME")), QByteArray("ab"));
    EXPECT_EQ(ds.exactBytes(0, QStringLiteral("NAME")), QByteArray(" ab\t"));
    EXPECT_EQ(ds.exactBytes(0, QStringLiteral("NOTE")), QByteArray(" q "));
}

TEST(CsvRead, HeaderDecidesTheColumns)
{
    CsvDataSet ds(Small);
    // Columns in another order, in lower case and with an unknown 'Extra': Extra is dropped, and
    // NUM and FLAG, absent from the header, read empty. Only the count of problems is checked, not
    // their wording.
    ds.parse("note,Extra,NAME\r\nn1,zzz,a\r\nn2,zzz,b\r\n");
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.text(1, QStringLiteral("NAME")), QStringLiteral("b"));
    EXPECT_EQ(ds.text(0, QStringLiteral("NOTE")), QStringLiteral("n1"));
    EXPECT_TRUE(ds.isNull(0, QStringLiteral("NUM")));
    EXPECT_EQ(ds.problems().size(), 1);
    // Written in the order of the definition.
    EXPECT_EQ(ds.serialize(), QByteArray("NAME,NUM,FLAG,NOTE\r\na,,,n1\r\nb,,,n2\r\n"));
}

TEST(CsvRead, AFileWithoutHeaderKeepsItsFirstRecord)
{
    CsvDataSet ds(Small);
    // No name of the first line is known, so it is a record in definition order, and that is
    // reported as one problem.
    ds.parse("first,1,1,x\r\nsecond,2,0,y\r\n");
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.text(0, QStringLiteral("NAME")), QStringLiteral("first"));
    EXPECT_EQ(ds.problems().size(), 1);
}

TEST(CsvRead, BrokenLinesNeverCostTheOtherFields)
{
    CsvDataSet ds(Small);
    ds.parse("NAME,NUM,FLAG,NOTE\r\n"
             "\"unclosed,5,1,note\r\n"
             "\r\n"
             ">>trace line\r\n"
             "next,6,0,\"fine\"\n"
             "last,7,0,lf only");
    ASSERT_EQ(ds.recordCount(), 3);
    // The unclosed quote stays an ordinary character of NAME, and the other fields of that line
    // still read.
    EXPECT_EQ(ds.text(0, QStringLiteral("NAME")), QStringLiteral("\"unclosed"));
    EXPECT_EQ(ds.integer(0, QStringLiteral("NUM")), 5);
    EXPECT_EQ(ds.text(0, QStringLiteral("NOTE")), QStringLiteral("note"));
    EXPECT_EQ(ds.text(1, QStringLiteral("NOTE")), QStringLiteral("fine"));
    EXPECT_EQ(ds.text(2, QStringLiteral("NOTE")), QStringLiteral("lf only"));
    ASSERT_EQ(ds.problems().size(), 2);
    EXPECT_TRUE(ds.problems().at(0).startsWith(QStringLiteral("wiersz 2:")));
    EXPECT_TRUE(ds.problems().at(1).startsWith(QStringLiteral("wiersz 4:")));
}

TEST(CsvRead, QuotedLineBreaksJoinTheirRecord)
{
    CsvDataSet ds(Small);
    // A CR LF and a bare LF inside quotes both stay in their values; the record ends only at the
    // line end after its last field.
    ds.parse("NAME,NUM,FLAG,NOTE\r\n\"two\r\nlines\",1,0,\"and\nmore\"\r\nnext,2,0,x\r\n");
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.text(0, QStringLiteral("NAME")), QStringLiteral("two\r\nlines"));
    EXPECT_EQ(ds.text(0, QStringLiteral("NOTE")), QStringLiteral("and\nmore"));
    EXPECT_EQ(ds.text(1, QStringLiteral("NAME")), QStringLiteral("next"));
    EXPECT_TRUE(ds.problems().isEmpty());
}

TEST(CsvFile, LoadsAndSavesThroughTheFileSystem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Lista.csv"));
    CsvDataSet ds(QStringLiteral("ID:%,PARTCODE:$3,PART:$27,OPIS:$30"));
    // A path that does not exist loads as Missing; the empty file created next loads as Empty, not
    // Read.
    EXPECT_EQ(ds.load(path), CsvDataSet::LoadResult::Missing);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ds.load(path), CsvDataSet::LoadResult::Empty);
    const int row = ds.appendRecord();
    ds.setInteger(row, QStringLiteral("ID"), 1);
    ds.setText(row, QStringLiteral("PARTCODE"), QStringLiteral("PL1"));
    ds.setText(row, QStringLiteral("PART"), QStringLiteral("1234567"));
    ds.setText(row, QStringLiteral("OPIS"), s("Filtr oleju, wkład"));
    QString error;
    ASSERT_TRUE(ds.save(path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // OPIS holds a comma and so is quoted, and its Polish letter is a single Windows-1250 byte.
    EXPECT_EQ(f.readAll(), QByteArray("ID,PARTCODE,PART,OPIS\r\n1,PL1,1234567,\"Filtr oleju, wk\xB3\x61\x64\"\r\n"));
    CsvDataSet back(QStringLiteral("ID:%,PARTCODE:$3,PART:$27,OPIS:$30"));
    EXPECT_EQ(back.load(path), CsvDataSet::LoadResult::Read);
    EXPECT_EQ(back.text(0, QStringLiteral("OPIS")), s("Filtr oleju, wkład"));
    // Saving into folders that do not exist fails and fills the error text.
    EXPECT_FALSE(ds.save(dir.filePath(QStringLiteral("no/such/folder/x.csv")), &error));
    EXPECT_FALSE(error.isEmpty());
}
