/*
 * Tests brx::Query against a SQLite database reached over ODBC, using tables shaped like host
 * tables: field types, named parameters, Polish error messages, word replacement, master/detail,
 * filters, calculated fields and forward-only reading. A further test puts a DataSetModel with
 * RowMarks on top of a master query, and the bulk test checks how memory grows over 300000 rows.
 * The HostQueryTest fixture builds two tables before each test: QKF151 with four headers and
 * QKF102 with their lines. Its column helper walks a query from its first row to its end.
 */
#include "dataset/DataError.h"
#include "dataset/DataSetModel.h"
#include "dataset/Query.h"
#include "dataset/RowMarks.h"
#include "TestDatabases.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

using brx::DataError;
using brx::FieldDef;
using brx::FieldType;
using brx::Query;

namespace {

// The address sanitizer keeps freed memory in quarantine, so resident size says nothing under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeIsMeaningful = false;
#else
// Used to skip the two resident-size expectations in the bulk test.
constexpr bool kResidentSizeIsMeaningful = true;
#endif

// A small host: document headers and their lines, with host column types.
class HostQueryTest : public ::testing::Test
{
protected:
    // There are four headers, FUSTKM 100 to 103. Lines exist for 100 (two), 102 and 103, and 101
    // has none, which the detail test relies on. Decimals are inserted as quoted text.
    void SetUp() override
    {
        host.exec(QStringLiteral("create table QKF151 (FUBRAN integer, FUSTKM integer, FUPODT date, "
                                 "FUDRVP decimal(11,2), FUREFE char(10), FUKIND char(1))"));
        host.exec(QStringLiteral("create table QKF102 (DXSTKM integer, DXLINE integer, DXPRTN char(12), "
                                 "DXTRQY decimal(9,2), DXTRNC decimal(11,2))"));
        host.exec(QStringLiteral("insert into QKF151 values (1, 100, '2024-01-31', '1234.50', 'REF1', 'M'), "
                                 "(1, 101, '2024-02-01', '-0.05', 'REF2', 'N'), "
                                 "(2, 102, '2024-02-29', '99.99', 'REF3', 'M'), "
                                 "(2, 103, '2024-03-01', '10', 'REF4', 'S')"));
        host.exec(QStringLiteral("insert into QKF102 values (100, 1, 'A1', '2', '10.5'), (100, 2, 'A2', '1', '3'), "
                                 "(102, 1, 'B1', '5', '1.25'), (103, 1, 'C1', '1', '7')"));
    }

    // Walks from first() until next() fails, so the query is left past its last row. Values are
    // trimmed so that fixed-width char columns compare without trailing blanks.
    QStringList column(Query &q, const QString &field)
    {
        QStringList out;
        for (bool ok = q.first(); ok; ok = q.next())
            out << q.value(field).toString().trimmed();
        return out;
    }

    brx::testing::SqliteOdbcDatabase host;
};

} // namespace

// Fields get the host column types. A decimal value comes back as a QString holding the stored
// digits ("1234.5"), while decimalValue gives the same number as a double. Field names are matched
// without regard to case, and an unknown name gives an invalid QVariant instead of an error.
TEST_F(HostQueryTest, FieldsCarryTheHostTypes)
{
    Query q(QStringLiteral("qryListaPZ"), host.db());
    q.setSqlTemplate(QStringLiteral("select FUBRAN, FUPODT, FUDRVP, FUREFE, FUDRVP * 2 as DOUBLED from QKF151 order by FUSTKM"));
    q.open();
    ASSERT_TRUE(q.isActive());
    ASSERT_EQ(q.fieldCount(), 5);
    EXPECT_EQ(q.field(0).type, FieldType::Integer);
    EXPECT_EQ(q.field(1).type, FieldType::Date);
    EXPECT_EQ(q.field(2).type, FieldType::Decimal);
    EXPECT_EQ(q.field(3).type, FieldType::Text);
    EXPECT_EQ(q.value(QStringLiteral("fupodt")), QVariant(QDate(2024, 1, 31)));
    EXPECT_EQ(q.value(QStringLiteral("FUDRVP")).metaType().id(), QMetaType::QString);
    EXPECT_EQ(q.value(QStringLiteral("FUDRVP")).toString(), QStringLiteral("1234.5"));
    EXPECT_DOUBLE_EQ(q.decimalValue(QStringLiteral("FUDRVP")), 1234.5);
    EXPECT_FALSE(q.value(QStringLiteral("NO_SUCH_FIELD")).isValid());
    q.next();
    EXPECT_EQ(q.value(QStringLiteral("FUDRVP")).toString(), QStringLiteral("-0.05"));
}

// paramNames lists each name once, in order of first appearance, even though Oddz is used twice.
// setParam matches names without regard to case (odDATY). With Oddz = 0 the branch test is
// switched off: dates 2024-01-31..2024-02-29 give 100, 101 and 102, and 103 (03-01) is out of
// range.
TEST_F(HostQueryTest, ParametersBindDatesAsDatesAndRepeatedNames)
{
    Query q(QStringLiteral("qryListaPZ"), host.db());
    q.setSqlTemplate(QStringLiteral("select FUSTKM from QKF151 where FUPODT between :OdDaty and :DoDaty "
                                    "and (FUBRAN = :Oddz or :Oddz = 0) order by FUSTKM"));
    EXPECT_EQ(q.paramNames(), (QStringList{QStringLiteral("OdDaty"), QStringLiteral("DoDaty"), QStringLiteral("Oddz")}));
    q.setParam(QStringLiteral("odDATY"), QDate(2024, 1, 31));
    q.setParam(QStringLiteral("DoDaty"), QDate(2024, 2, 29));
    q.setParam(QStringLiteral("Oddz"), 0);
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("FUSTKM")), (QStringList{QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("102")}));

    q.close();
    // Branch 2 within the same dates leaves only 102.
    q.setParam(QStringLiteral("Oddz"), 2);
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("FUSTKM")), QStringList{QStringLiteral("102")});
}

// A missing parameter is reported before anything runs, with a message that names the parameter
// and the query. A statement the driver rejects gives a message that starts with the query name
// and includes the driver's text. In both cases the query stays closed.
TEST_F(HostQueryTest, MissingParameterAndBadSqlFailWithPolishMessages)
{
    Query q(QStringLiteral("qryListaPZ"), host.db());
    q.setSqlTemplate(QStringLiteral("select * from QKF151 where FUPODT >= :OdDaty"));
    try {
        q.open();
        FAIL() << "opened without a parameter value";
    } catch (const DataError &e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Brak wartości parametru OdDaty zapytania qryListaPZ."));
    }
    EXPECT_FALSE(q.isActive());

    q.setSql(QStringLiteral("select * from NO_SUCH_TABLE"));
    try {
        q.open();
        FAIL() << "opened a bad statement";
    } catch (const DataError &e) {
        EXPECT_TRUE(e.userMessage().startsWith(QStringLiteral("Błąd zapytania qryListaPZ: "))) << e.what();
        EXPECT_TRUE(e.userMessage().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.what();
    }
    EXPECT_FALSE(q.isActive());
}

// replaceWord swaps the word XKODY in the statement before it runs, so only kinds 'M' (100 and
// 102) are returned. restoreSql closes the query and puts the template back, with the word
// unreplaced.
TEST_F(HostQueryTest, TemplateWordsReplacedAndRestored)
{
    Query q(QStringLiteral("qryZestawieniePZ"), host.db());
    q.setSqlTemplate(QStringLiteral("select FUSTKM from QKF151 where FUKIND in XKODY order by FUSTKM"));
    q.replaceWord(QStringLiteral("XKODY"), QStringLiteral(" ( 'M' ) "));
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("FUSTKM")), (QStringList{QStringLiteral("100"), QStringLiteral("102")}));
    q.restoreSql();
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(q.sql(), q.sqlTemplate());
    EXPECT_TRUE(q.sql().contains(QStringLiteral("XKODY")));
}

// The detail's :DXSTKM is filled from the master field with the same name, which is why the master
// aliases FUSTKM as DXSTKM. Moving the master re-reads the detail with no explicit call.
TEST_F(HostQueryTest, DetailFollowsTheMaster)
{
    Query hdr(QStringLiteral("qryListaMMHdr"), host.db());
    hdr.setSqlTemplate(QStringLiteral("select FUSTKM as DXSTKM, FUREFE from QKF151 order by FUSTKM"));
    Query det(QStringLiteral("qryListaMMDet"), host.db());
    det.setSqlTemplate(QStringLiteral("select DXLINE, DXPRTN from QKF102 where DXSTKM = :DXSTKM order by DXLINE"));
    det.setMaster(&hdr);
    hdr.open();
    det.open();
    EXPECT_EQ(column(det, QStringLiteral("DXPRTN")), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));

    hdr.next(); // 101: no lines
    // With no lines for 101, the detail stays open but has no rows.
    EXPECT_TRUE(det.isActive());
    EXPECT_TRUE(det.eof());
    EXPECT_TRUE(det.isEmpty());
    hdr.next(); // 102
    EXPECT_EQ(column(det, QStringLiteral("DXPRTN")), QStringList{QStringLiteral("B1")});
    // Going back to row 0 (100) shows its two lines again.
    hdr.seek(0);
    EXPECT_EQ(column(det, QStringLiteral("DXPRTN")), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));

    // An explicit value wins over the master's field.
    det.close();
    det.setParam(QStringLiteral("DXSTKM"), 103);
    det.open();
    EXPECT_EQ(column(det, QStringLiteral("DXPRTN")), QStringList{QStringLiteral("C1")});

    // Past the master's last row the detail has no rows.
    det.close();
    // Once the explicit value is cleared, the detail follows the master again.
    det.clearParams();
    det.open();
    // Row 3 is the last header, so the next step goes past the end.
    hdr.seek(3);
    hdr.next();
    EXPECT_TRUE(hdr.eof());
    EXPECT_TRUE(det.isEmpty());
}

// Runs the same checks for both access modes. Rows the filter rejects are skipped everywhere: on
// open the first row is 100, recordCount is 2 rather than 4, and seek counts only the rows that
// pass. seek(1) therefore lands on 102, and seek(2) fails and leaves the query at eof. clearFilter
// makes all four rows visible again.
TEST_F(HostQueryTest, FilterSkipsRowsEverywhere)
{
    for (bool forwardOnly : {false, true}) {
        SCOPED_TRACE(forwardOnly ? "forward-only" : "random access");
        Query q(QStringLiteral("qryListaMMHdr"), host.db());
        q.setForwardOnly(forwardOnly);
        q.setSqlTemplate(QStringLiteral("select FUSTKM, FUKIND from QKF151 order by FUSTKM"));
        q.setFilter([](const brx::DataSet &r) { return r.value(QStringLiteral("FUKIND")).toString() == QLatin1String("M"); });
        q.open();
        EXPECT_EQ(q.value(QStringLiteral("FUSTKM")).toInt(), 100);
        EXPECT_EQ(column(q, QStringLiteral("FUSTKM")), (QStringList{QStringLiteral("100"), QStringLiteral("102")}));
        EXPECT_EQ(q.recordCount(), 2);
        EXPECT_TRUE(q.seek(1));
        EXPECT_EQ(q.value(QStringLiteral("FUSTKM")).toInt(), 102);
        EXPECT_FALSE(q.seek(2));
        EXPECT_TRUE(q.eof());
        q.clearFilter();
        EXPECT_EQ(column(q, QStringLiteral("FUSTKM")).size(), 4);
    }
}

// Calculated fields come after the query columns (DXAMOUNT at index 3, five fields in all) and are
// computed in the order they were added, so BIG can read DXAMOUNT. The lines give amounts
// 2*10.5=21, 1*3=3, 5*1.25=6.25 and 1*7=7. The filter (>3) drops the 3, leaving three rows. BIG is
// true for 21 and false for 6.25.
TEST_F(HostQueryTest, CalculatedFieldsSeeTheRowAndEachOther)
{
    Query q(QStringLiteral("qryListaMMDet"), host.db());
    q.setSqlTemplate(QStringLiteral("select DXSTKM, DXTRQY, DXTRNC from QKF102 order by DXSTKM, DXLINE"));
    q.addCalculatedField({QStringLiteral("DXAMOUNT"), FieldType::Float}, [](const brx::DataSet &r) {
        return r.decimalValue(QStringLiteral("DXTRQY")) * r.decimalValue(QStringLiteral("DXTRNC"));
    });
    q.addCalculatedField({QStringLiteral("BIG"), FieldType::Boolean},
                         [](const brx::DataSet &r) { return r.value(QStringLiteral("DXAMOUNT")).toDouble() > 10; });
    // The filter reads a calculated field too.
    q.setFilter([](const brx::DataSet &r) { return r.value(QStringLiteral("DXAMOUNT")).toDouble() > 3; });
    q.open();
    ASSERT_EQ(q.fieldCount(), 5);
    EXPECT_EQ(q.field(3).name, QStringLiteral("DXAMOUNT"));
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("DXAMOUNT")).toDouble(), 21.0);
    EXPECT_TRUE(q.value(QStringLiteral("BIG")).toBool());
    q.next();
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("DXAMOUNT")).toDouble(), 6.25);
    EXPECT_FALSE(q.value(QStringLiteral("BIG")).toBool());
    // Going back recomputes the fields for row 0, giving 21 again.
    q.seek(0);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("DXAMOUNT")).toDouble(), 21.0);
}

// Before the end has been reached, a forward-only query reports recordCount as -1. Going back from
// row 2 to row 1 works by running the statement again. Once column has walked to the end, the
// count of 4 is known.
TEST_F(HostQueryTest, ForwardOnlyGoesBackByRunningAgain)
{
    Query q(QStringLiteral("qryTmp"), host.db());
    q.setForwardOnly(true);
    q.setSqlTemplate(QStringLiteral("select FUSTKM from QKF151 order by FUSTKM"));
    q.open();
    EXPECT_EQ(q.recordCount(), -1);
    EXPECT_TRUE(q.seek(2));
    EXPECT_EQ(q.value(QStringLiteral("FUSTKM")).toInt(), 102);
    EXPECT_TRUE(q.seek(1));
    EXPECT_EQ(q.value(QStringLiteral("FUSTKM")).toInt(), 101);
    EXPECT_EQ(column(q, QStringLiteral("FUSTKM")).size(), 4);
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(HostQueryTest, RowMarksStayWithTheirRowsInTheModel)
{
    Query hdr(QStringLiteral("qryListaPZ"), host.db());
    hdr.setSqlTemplate(QStringLiteral("select FUSTKM, FUPODT, FUDRVP from QKF151 order by FUSTKM"));
    Query det(QStringLiteral("qryPZCzesci"), host.db());
    det.setSqlTemplate(QStringLiteral("select DXPRTN from QKF102 where DXSTKM = :FUSTKM"));
    det.setMaster(&hdr);
    int detailOpens = 0;
    // Counts how often the detail is opened. It is set to zero after the first open, so only opens
    // caused by the model are counted.
    det.setBeforeOpen([&] { ++detailOpens; });
    hdr.open();
    det.open();
    detailOpens = 0;

    // Marks are keyed by the FUSTKM value rather than by row position.
    brx::RowMarks marks({QStringLiteral("FUSTKM")});
    brx::DataSetModel model(&hdr);
    model.setColumns({{QStringLiteral("FUSTKM"), QStringLiteral("Numer PZ")},
                      {QStringLiteral("FUPODT"), QStringLiteral("Data PZ")},
                      {QStringLiteral("FUDRVP"), QStringLiteral("Kwota")}});
    model.setRowMarks(&marks);
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data PZ"));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("2024-02-29"));
    // The model shows the raw decimal text "-0.05", not an Amount-formatted number.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("-0.05"));
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);

    EXPECT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(model.index(3, 0), Qt::Checked, Qt::CheckStateRole));
    // Checking and then unchecking row 3 leaves only row 2 marked.
    EXPECT_TRUE(model.setData(model.index(3, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(marks.count(), 1);
    EXPECT_EQ(model.data(model.index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Reading the grid left the master where it was and the detail alone.
    EXPECT_EQ(hdr.row(), 0);
    EXPECT_EQ(detailOpens, 0);

    // The mark belongs to the row with key 102, also after the query was read again.
    hdr.reopen();
    model.reload();
    EXPECT_EQ(model.data(model.index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    hdr.seek(2);
    EXPECT_TRUE(marks.isMarked(hdr));

    // Moving the current row through the model moves the details.
    EXPECT_TRUE(model.setCurrentRow(3));
    EXPECT_EQ(det.value(QStringLiteral("DXPRTN")).toString().trimmed(), QStringLiteral("C1"));
}

TEST(HostQueryBulk, StreamsThreeHundredThousandRows)
{
    brx::testing::SqliteOdbcDatabase host;
    host.exec(QStringLiteral("create table BIG (ID integer, NAME char(30), AMOUNT decimal(11,2), D date)"));
    // Makes 300000 rows: ID x, NAME "Część x", AMOUNT "x.25" and D 2024-01-01 plus x % 365 days.
    host.exec(QStringLiteral("insert into BIG with recursive c(x) as (select 1 union all select x + 1 from c limit 300000) "
                             "select x, 'Część ' || x, x || '.25', date('2024-01-01', (x % 365) || ' days') from c"));
    // Reads the VmRSS line of /proc/self/status, for example "VmRSS:  123456 kB", and returns its
    // first number in kB. It returns 0 if the file cannot be opened or has no such line.
    auto residentKb = [] {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return 0LL;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return 0LL;
    };
    const long long before = residentKb();

    // A forward-only pass keeps nothing.
    {
        Query q(QStringLiteral("qryBig"), host.db());
        q.setForwardOnly(true);
        q.setSqlTemplate(QStringLiteral("select ID, NAME, AMOUNT, D from BIG order by ID"));
        q.open();
        long long sum = 0;
        int rows = 0;
        for (; !q.eof(); q.next()) {
            sum += q.value(0).toLongLong();
            ++rows;
        }
        EXPECT_EQ(rows, 300000);
        // 1 + ... + 300000 = 300000*300001/2 = 45000150000.
        EXPECT_EQ(sum, 300000LL * 300001 / 2);
        // After a full forward-only pass the count is known, even though no rows were kept.
        EXPECT_EQ(q.recordCount(), 300000);
        if (kResidentSizeIsMeaningful) {
            // 24 * 1024 kB is 24 MB.
            EXPECT_LT(residentKb() - before, 24 * 1024) << "a forward-only pass grew the process by more than 24 MB";
        }
    }

    // Random access keeps the rows compactly and can go back.
    Query q(QStringLiteral("qryBig"), host.db());
    q.setSqlTemplate(QStringLiteral("select ID, NAME, AMOUNT, D from BIG order by ID"));
    q.open();
    EXPECT_EQ(q.recordCount(), 300000);
    ASSERT_TRUE(q.seek(299999));
    EXPECT_EQ(q.value(QStringLiteral("ID")).toInt(), 300000);
    // Row 41 counted from 0 is ID 42, so D is 2024-01-01 + 42 days = 2024-02-12.
    ASSERT_TRUE(q.seek(41));
    EXPECT_EQ(q.value(QStringLiteral("NAME")).toString(), QStringLiteral("Część 42"));
    EXPECT_EQ(q.value(QStringLiteral("AMOUNT")).toString(), QStringLiteral("42.25"));
    EXPECT_EQ(q.value(QStringLiteral("D")).toDate(), QDate(2024, 2, 12));
    if (kResidentSizeIsMeaningful) {
        EXPECT_LT(residentKb() - before, 80 * 1024) << "300000 rows kept took more than 80 MB";
    }
}
