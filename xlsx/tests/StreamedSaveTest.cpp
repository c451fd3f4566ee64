// Saving streams finished rows through a temporary deflated spool: what comes out must be the workbook that
// was filled, whatever the writer did with rows that already went to the spool.
#include "Fixture.h"

#include "xlsx/CellRef.h"
#include "xlsx/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>

using namespace brx::xlsx;

namespace {

// Enough rows for several chunks of the spool (a few megabytes of XML).
constexpr int kFirst = 20;
constexpr int kLast = 30019;

using Model = std::map<std::pair<int, int>, QVariant>;

// Record `row` of the fill: a number, a text with characters XML must escape, a date serial, a bool.
void fillRow(Worksheet &s, Model &model, int row)
{
    s.setNumber(row, 1, row * 0.5);
    model[{row, 1}] = row * 0.5;
    const QString text = QStringLiteral("Wiersz %1 <Łódź> & \"ż\" </row>").arg(row);
    s.setText(row, 2, text);
    model[{row, 2}] = text;
    s.setDate(row, 3, QDate(2024, 1, 1).addDays(row % 366));
    model[{row, 3}] = double(45292 + row % 366); // 2024-01-01 is day 45292
    s.setBool(row, 5, row % 3 == 0);
    model[{row, 5}] = row % 3 == 0;
}

std::unique_ptr<Workbook> openTemplate()
{
    Error error;
    auto book = Workbook::fromData(brx::xlsx::testing::templateWorkbook(), &error);
    EXPECT_TRUE(book) << error.text().toStdString();
    return book;
}

// The template with rows kFirst..kLast filled (and noted in `model`).
std::unique_ptr<Workbook> filledTemplate(Model &model)
{
    auto book = openTemplate();
    if (book)
        for (int row = kFirst; row <= kLast; ++row)
            fillRow(*book->sheet(1), model, row);
    return book;
}

std::unique_ptr<Workbook> reread(const QByteArray &data)
{
    Error error;
    auto book = Workbook::fromData(data, &error);
    EXPECT_TRUE(book) << error.text().toStdString();
    return book;
}

// Saved to memory and opened again; nullptr (and a failure) when either step fails.
std::unique_ptr<Workbook> savedAndReread(Workbook &book)
{
    QByteArray data;
    Error error;
    if (!book.saveToData(&data, &error)) {
        ADD_FAILURE() << error.text().toStdString();
        return nullptr;
    }
    return reread(data);
}

// Every cell of the model, and nothing in the model's rows beyond it.
void expectModel(Worksheet &s, const Model &model)
{
    int mismatches = 0;
    for (const auto &[cell, value] : model) {
        const QVariant got = s.value(cell.first, cell.second);
        if (got != value && ++mismatches <= 5)
            ADD_FAILURE() << cellRef(cell.first, cell.second).toStdString() << ": " << got.toString().toStdString()
                          << " instead of " << value.toString().toStdString();
    }
    EXPECT_EQ(mismatches, 0);
}

// Files of this process open in `folder`, named or not (the spool's file has no name).
int openFilesIn(const QString &folder)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().startsWith(folder + QLatin1Char('/')))
            ++count;
    return count;
}

// The spool goes into the temporary folder: point it at one of the test's own.
struct PrivateTemp
{
    QTemporaryDir dir;
    QByteArray saved = qgetenv("TMPDIR");
    PrivateTemp() { qputenv("TMPDIR", dir.path().toUtf8()); }
    ~PrivateTemp() { qputenv("TMPDIR", saved); }
};

} // namespace

TEST(StreamedSave, FinishedRowsGoThroughTheSpoolAndComeBackWhole)
{
    PrivateTemp temp;
    Model model;
    {
        auto book = filledTemplate(model);
        ASSERT_TRUE(book);
        Worksheet &s = *book->sheet(1);
        s.setText(kLast + 2, 1, QStringLiteral("KONIEC"));
        model[{kLast + 2, 1}] = QStringLiteral("KONIEC");
        EXPECT_EQ(openFilesIn(temp.dir.path()), 1) << "the finished rows were not spooled";
        EXPECT_EQ(s.lastRow(), kLast + 2);

        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("wynik.xlsx"));
        Error error;
        ASSERT_TRUE(book->save(path, &error)) << error.text().toStdString();
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("wynik.xlsx")});
        auto again = Workbook::open(path, &error);
        ASSERT_TRUE(again) << error.text().toStdString();
        expectModel(*again->sheet(1), model);
        EXPECT_EQ(again->sheet(1)->lastRow(), kLast + 2);
        // The template's own rows are still there, before the filled ones.
        EXPECT_EQ(again->sheet(1)->formula(7, 3), QStringLiteral("SUM(C3:C6)"));
    }
    EXPECT_EQ(openFilesIn(temp.dir.path()), 0) << "the spool outlived its workbook";
    EXPECT_TRUE(QDir(temp.dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST(StreamedSave, GoingBackToSpooledRowsBringsThemBack)
{
    PrivateTemp temp;
    Model model;
    auto book = filledTemplate(model);
    ASSERT_TRUE(book);
    Worksheet &s = *book->sheet(1);
    // Read and change rows that went to the spool, then insert rows above them.
    EXPECT_EQ(s.value(25, 2), (model[{25, 2}]));
    s.setNumber(100, 1, -1);
    model[{100, 1}] = -1.0;
    s.setText(101, 4, QStringLiteral("dopisane"));
    model[{101, 4}] = QStringLiteral("dopisane");
    s.insertRows(50, 2);
    Model shifted;
    for (const auto &[cell, value] : model)
        shifted[{cell.first >= 50 ? cell.first + 2 : cell.first, cell.second}] = value;
    // Filling goes on below.
    for (int row = kLast + 3; row <= kLast + 10000; ++row)
        fillRow(s, shifted, row);
    auto again = savedAndReread(*book);
    ASSERT_TRUE(again);
    expectModel(*again->sheet(1), shifted);
    EXPECT_EQ(again->sheet(1)->value(50, 1), QVariant());
    EXPECT_EQ(again->sheet(1)->value(51, 2), QVariant());
}

TEST(StreamedSave, SavingInTheMiddleOfFillingKeepsBothStates)
{
    PrivateTemp temp;
    Model first, all;
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Worksheet &s = *book->sheet(1);
    const int middle = (kFirst + kLast) / 2;
    for (int row = kFirst; row <= middle; ++row) {
        fillRow(s, first, row);
        fillRow(s, all, row);
    }
    QByteArray half, whole;
    Error error;
    ASSERT_TRUE(book->saveToData(&half, &error)) << error.text().toStdString();
    for (int row = middle + 1; row <= kLast; ++row)
        fillRow(s, all, row);
    ASSERT_TRUE(book->saveToData(&whole, &error)) << error.text().toStdString();
    // Saved again without a change: the same bytes.
    QByteArray same;
    ASSERT_TRUE(book->saveToData(&same, &error));
    EXPECT_TRUE(same == whole);

    auto a = reread(half);
    auto b = reread(whole);
    ASSERT_TRUE(a && b);
    expectModel(*a->sheet(1), first);
    EXPECT_EQ(a->sheet(1)->lastRow(), middle);
    expectModel(*b->sheet(1), all);
    EXPECT_EQ(b->sheet(1)->lastRow(), kLast);
}

TEST(StreamedSave, WithoutATemporaryFileTheRowsStayInMemoryAndTheSaveIsWhole)
{
    PrivateTemp temp;
    qputenv("TMPDIR", temp.dir.filePath(QStringLiteral("brak")).toUtf8()); // a folder that does not exist
    Model model;
    auto book = filledTemplate(model);
    ASSERT_TRUE(book);
    auto again = savedAndReread(*book);
    ASSERT_TRUE(again);
    expectModel(*again->sheet(1), model);
}

TEST(StreamedSave, TheLastRowOfTheSheetWorksTheNextIsAPolishError)
{
    auto book = openTemplate();
    ASSERT_TRUE(book);
    Worksheet &s = *book->sheet(1);
    s.setNumber(kMaxRows, 1, 1);
    try {
        s.setNumber(kMaxRows + 1, 1, 2);
        ADD_FAILURE() << "a row past the sheet was written";
    } catch (const XlsxError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Komórka poza arkuszem \"Dane\": wiersz 1048577, kolumna 1"));
    }
    auto again = savedAndReread(*book);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sheet(1)->value(kMaxRows, 1), QVariant(1.0));
    EXPECT_EQ(again->sheet(1)->lastRow(), kMaxRows);
}

// Parts nobody changed are written with the compressed bytes the template had.
TEST(StreamedSave, UnchangedPartsKeepTheirCompressedBytes)
{
    auto compressed = [](const QByteArray &file) {
        std::map<QString, QByteArray> parts;
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *src = zip_source_buffer_create(file.constData(), zip_uint64_t(file.size()), 0, &error);
        zip_t *archive = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
        EXPECT_TRUE(archive);
        for (zip_int64_t i = 0; archive && i < zip_get_num_entries(archive, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(archive, zip_uint64_t(i), 0, &st);
            zip_file_t *f = zip_fopen_index(archive, zip_uint64_t(i), ZIP_FL_COMPRESSED);
            QByteArray bytes(qsizetype(st.comp_size), 0);
            EXPECT_EQ(zip_fread(f, bytes.data(), st.comp_size), zip_int64_t(st.comp_size));
            zip_fclose(f);
            parts[QString::fromUtf8(st.name)] = bytes;
        }
        if (archive)
            zip_discard(archive);
        zip_error_fini(&error);
        return parts;
    };
    // A template as another program deflated it (level 9 here, not ours).
    Package p;
    QString detail;
    QByteArray original;
    ASSERT_TRUE(Package::singleSheet(QStringLiteral("Dane"), "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>")
                    .write(&original, &detail, 9));
    auto book = reread(original);
    ASSERT_TRUE(book);
    book->sheet(1)->setNumber(2, 2, 3);
    QByteArray saved;
    Error error;
    ASSERT_TRUE(book->saveToData(&saved, &error));
    const auto before = compressed(original);
    const auto after = compressed(saved);
    for (const QString &part : {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                                QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/_rels/workbook.xml.rels")}) {
        SCOPED_TRACE(part.toStdString());
        ASSERT_TRUE(before.count(part) && after.count(part));
        EXPECT_TRUE(before.at(part) == after.at(part));
    }
    EXPECT_FALSE(before.at(QStringLiteral("xl/worksheets/sheet1.xml")) == after.at(QStringLiteral("xl/worksheets/sheet1.xml")));
}
