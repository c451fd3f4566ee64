/*
 * Runs the invoice and parts statement handlers end to end on a report bench and checks the xlsx
 * workbooks they save. Each fixture test fills a StandinHost through addInvoiceRows, or a builder
 * layered on it, and wraps it in a FixtureBench. It then calls runStatement, which scripts the
 * parameter dialog, the save question and the closing message, runs the handler and reopens the
 * saved file. Assertions find columns by their heading text and compare texts, stored values,
 * number formats, formulas and computed values. Several compare against sums the test itself
 * queries from the host's database. A few tests call the SQL builders and finishMarkerRows
 * directly, without a handler.
 */
#include "reports/InvoiceStatements.h"
#include "reports/tests/HostSums.h"
#include "reports/tests/ReportTestSupport.h"

#include "core/InstallSettings.h"
#include "core/ProgramFolder.h"
#include "data/fTools.h"
#include "forms/InvoiceStatementQueries.h"
#include "reportframe/ExcelAutomation.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/fParametryWydruku.h"
#include "testing/ScriptedDialogs.h"
#include "testing/StandinHost.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"
#include "xlsx/testing/ComputedValue.h"
#include "xlsx/testing/LibreOfficeCsv.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace brx;
using brx::testing::ReportBench;
using brx::testing::ScriptedDialogs;
using brx::testing::StandinHost;
using brx::xlsx::testing::computedValue;

namespace {

// Decodes a UTF-8 literal into a QString; used for every expected text with Polish letters and for
// the handler names taken from the case tables.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A fixture value: numbers, texts (UTF-8), dates.
struct Val
{
    // Holds the already converted value, which row() copies unchanged into the fixture map.
    QVariant v;
    // The constructors are implicit, so one brace list can mix ints, literals, QStrings and QDates
    // as column values.
    Val(int i) : v(i) {}
    // A plain literal is decoded as UTF-8 here, so a name such as the branch name in TFF301
    // arrives intact even without S().
    Val(const char *text) : v(QString::fromUtf8(text)) {}
    Val(const QString &text) : v(text) {}
    Val(const QDate &d) : v(d) {}
};

// One fixture row; with `prefix` every column name gets it first ("FX" + "BRNN").
QVariantMap row(std::initializer_list<std::pair<const char *, Val>> values, const char *prefix = "")
{
    QVariantMap m;
    // Keys are the prefix followed by the name, both as Latin-1; if a name appears twice,
    // QVariantMap::insert keeps only the later value.
    for (const auto &[name, value] : values)
        m.insert(QLatin1String(prefix) + QLatin1String(name), value.v);
    return m;
}

// Every fixture table and every run uses this library. The hand-written host queries in the later
// tests spell the same name out literally, so a change here must be repeated there.
const QString kLib = QStringLiteral("PLQK0PD04");

// The period dialog (mode 0) answered with `from` to `to`; the register's dialog (mode 32) also ticks every
// branch but the ones in `unticked`.
void answerPeriod(ParamDialog &d, const QDate &from, const QDate &to, const QList<int> &unticked = {})
{
    // Mode 32 has its own pair of date edits and a branch check list. Any other mode is filled as
    // the plain two-date form.
    if (d.Mode() == 32) {
        d.form().dateEdit(QStringLiteral("JvDEIRExcOdDaty"))->setNullableDate(from);
        d.form().dateEdit(QStringLiteral("JvDEIRExcDoDaty"))->setNullableDate(to);
        QListWidget *names = d.form().checkList(QStringLiteral("ChLBoxIRExcOddzialy"));
        // Index i is the list position, so unticked {1} clears the second entry, which is branch 2
        // in the fixture. If the form has no check list, only the dates are set.
        for (int i = 0; names && i < names->count(); ++i)
            names->item(i)->setCheckState(unticked.contains(i) ? Qt::Unchecked : Qt::Checked);
    } else {
        d.form().dateEdit(QStringLiteral("jvDE1OdDaty"))->setNullableDate(from);
        d.form().dateEdit(QStringLiteral("jvDE1DoDaty"))->setNullableDate(to);
    }
    // Confirms the dialog after every field is set, so the handler reads the dates and ticks given
    // here.
    d.btnOKClick();
}

// Holds everything a test inspects after one handler run: the registry result, the chosen path,
// the reopened workbook and the dialogs the handler showed, in order.
struct StatementRun
{
    ReportRegistry::Result result;
    QString target;
    // Stays null when the file cannot be opened, for example when the handler stopped before
    // saving; tests check it before touching sheet().
    std::unique_ptr<xlsx::Workbook> book;
    QList<ScriptedDialogs::Shown> shown;
    // Dereferences book without a check, so callers must assert r.book first.
    xlsx::Worksheet &sheet() const { return *book->sheet(1); }
};

// Runs `handler` on the bench with the period, saving into `dir`; the question to open the file is answered No.
StatementRun runStatement(ReportBench &bench, const QString &handler, const QDate &from, const QDate &to, const QTemporaryDir &dir,
                 const QList<int> &unticked = {})
{
    StatementRun r;
    // The file is named after the handler. Runs of different handlers in one directory therefore
    // keep separate files, and a repeat of the same handler replaces the earlier one.
    r.target = dir.filePath(handler + QStringLiteral(".xlsx"));
    // The drive callback receives the parameter dialog and answers it through answerPeriod with
    // this call's period and unticked branches.
    bench.drive = [&](ParamDialog &d) { answerPeriod(d, from, to, unticked); };
    // The scripted dialogs are created before bench.run so that the handler's save question and
    // message are answered from the script, in the order they are chained.
    ScriptedDialogs dialogs;
    dialogs.expectSaveFile(r.target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    r.result = bench.run(handler);
    // Read before the scripted dialogs go out of scope; tests take shown.at(0).request for the
    // default file name and filter the save dialog proposed.
    r.shown = dialogs.shown();
    xlsx::Error error;
    // The error detail is dropped; a failed open only leaves book null.
    r.book = xlsx::Workbook::open(r.target, &error);
    return r;
}

// Returns the first row, from the top, whose cell in the column equals the text; 0 means not
// found, since sheet rows start at 1.
int findRow(xlsx::Worksheet &s, int column, const QString &text)
{
    for (int r = 1; r <= s.lastRow(); ++r)
        if (s.text(r, column) == text)
            return r;
    return 0;
}

// Column of a heading in `headingRow`.
int headingColumn(xlsx::Worksheet &s, int headingRow, const QString &heading)
{
    for (int c = 1; c <= 60; ++c)
        if (s.text(headingRow, c) == heading)
            return c;
    ADD_FAILURE() << "no heading " << heading.toStdString();
    return 1;
}

// A statement from the menu on the demo host, and what its workbook must show.
struct DemoStatementCase
{
    // Passed to bench.run and also used as the generated test name.
    const char *handler;
    // First data row of the handler's template, checked to be followed by data before the end
    // line.
    int markerRow;
    // Column letter holding the end line; converted with xlsx::columnNumber before use.
    const char *endColumn;
    int companyColumn; // 1 = A, 3 = C
};

// Seven handlers. The register and the discounted-parts control start their data at row 9, the
// others at 8. The parts lists and the control write the company and the end line in column C.
const DemoStatementCase kDemoStatements[] = {
    {"Zestawieniefalturexcel1Click", 8, "A", 1},
    {"ZestawieniefakturyzaliczkowychexcelN1Click", 8, "A", 1},
    {"ZestawieniezagregowanychfakturkorygujcychexcelN1Click", 8, "A", 1},
    {"MIPartsPurchaseClick", 8, "C", 3},
    {"MIPartsSalesClick", 8, "C", 3},
    {"MIRaportKontrolnySprzedazyCzesciUpustyClick", 9, "C", 3},
    {"MIInvoiceRegisterExcelClick", 9, "A", 1},
};

class InvoiceStatementsDemo : public ::testing::TestWithParam<DemoStatementCase>
{
};

// The name generator returns the handler name as it stands. gtest accepts it because these names
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Handlers, InvoiceStatementsDemo, ::testing::ValuesIn(kDemoStatements),
                         [](const ::testing::TestParamInfo<DemoStatementCase> &info) {
                             return std::string(info.param.handler);
                         });

// Every statement of the issue from the menu on the demo host, one case each: a workbook with rows, the header
// cells and the end line one row below the data.
TEST_P(InvoiceStatementsDemo, FillsItsWorkbook)
{
    const DemoStatementCase &c = GetParam();
    // Constructed without Host::Own, unlike FixtureBench, so the handler runs against the demo
    // host's data.
    ReportBench bench(kLib, 1);
    // A fixed clock keeps the printed date and the default file name the same on every run.
    bench.now = QDateTime(QDate(2026, 9, 2), QTime(8, 15));
    QTemporaryDir dir;
    // June to August 2026; a fresh temporary directory per instance.
    const StatementRun r = runStatement(bench, S(c.handler), QDate(2026, 6, 1), QDate(2026, 8, 31), dir);
    ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
    ASSERT_TRUE(r.book) << "no workbook";
    xlsx::Worksheet &s = r.sheet();
    const int end = findRow(s, xlsx::columnNumber(S(c.endColumn)), QStringLiteral("KONIEC ZESTAWIENIA"));
    // Example: with markerRow 8 the end line must be at row 10 or below, meaning at least one data
    // row and the empty row.
    EXPECT_GT(end, c.markerRow + 1) << "rows written";
    // The row just above the end line must be blank in both A and B.
    EXPECT_TRUE(s.text(end - 1, 1).isEmpty() && s.text(end - 1, 2).isEmpty()) << "one empty row after the data";
    // A blank code column is empty now that the padding goes: the row is known by its first two columns.
    EXPECT_FALSE(s.text(end - 2, 1).isEmpty() && s.text(end - 2, 2).isEmpty()) << "the last data row";
    // Row 1 must carry the demo company's name in the case's company column.
    EXPECT_TRUE(s.text(1, c.companyColumn).contains(S("Tir-Mar Wrocław"))) << s.text(1, c.companyColumn).toStdString();
    // Every cell from the marker row down to the end line, in columns 1 to 25, must not begin with
    // "#[".
    for (int row = c.markerRow; row < end; ++row)
        for (int col = 1; col <= 25; ++col)
            EXPECT_FALSE(s.text(row, col).startsWith(QStringLiteral("#["))) << row << "," << col;
    // The end line as the saved file holds it (LibreOffice opens this family's workbooks in InvoiceRegister).
    EXPECT_EQ(s.text(end, xlsx::columnNumber(S(c.endColumn))), QStringLiteral("KONIEC ZESTAWIENIA"));
}

// Given to invoice 5001 of branch 1 in QKF875. The statements show it in place of the plain number
// 5001, including where 5001 is the corrected invoice.
const QString kKsef5001 = QStringLiteral("5250001111-20260305-ABCDEF123456-01");

// Branches 1 (Wrocław) and 2 (Legnica), customers of the payment types 1, 2 and 3 (type 3 has no payment-type
// row), orders current and archived, invoices of March 2026: an invoice with its KSeF number and transmission,
// its credit note on another order, an advance invoice without an order, an internal sale, an invoice of the
// customer of type 3, an invoice of April, a sundry invoice (kind M), and in the archive a credit note of
// branch 2 correcting an invoice whose e-invoice number is "0".
void addInvoiceRows(StandinHost &host)
{
    // The company name, which the headings print after "Firma - ".
    host.addRows(kLib, QStringLiteral("QKF220"), {row({{"ILCONM", S("Tir-Mar Wrocław Sp. z o.o.")}})});
    // Branch 1's name and street feed rows 2 and 3 of the register heading; branch 2 has no
    // address.
    host.addRows(kLib, QStringLiteral("QKF221"),
                 {row({{"IMBRKY", 1}, {"IMBRNM", S("Wrocław")}, {"IMADD1", S("ul. Krzywoustego 301")}}),
                  row({{"IMBRKY", 2}, {"IMBRNM", S("Legnica")}})});
    host.addRows(kLib, QStringLiteral("TFF301"), {row({{"LNBRAN", 1}, {"LNBRNA", "Wrocław"}}), row({{"LNBRAN", 2}, {"LNBRNA", "Legnica"}})});
    // Read together with the SQL fragment "SUBSTR( JCKEY5,4,2 ) = CRCCCN": SUBSTR('PTY01',4,2) is
    // "01", which matches customer type 1. Type 3 has no key here.
    host.addRows(kLib, QStringLiteral("QKF237"), {row({{"JCKEY5", "PTY01"}}), row({{"JCKEY5", "PTY02"}})});
    // Payment code 014 with 14 days. Orders carry AJPTCD "014", so invoice 5001 of 5 March gets
    // the due date 19 March.
    host.addRows(kLib, QStringLiteral("QKF450"), {row({{"RHCODE", "014"}, {"RHDESC", "Przelew 14 dni"}, {"RHDAYS", 14}})});
    // Customers 11, 12 and 13 of types 1, 2 and 3; each gets one QKF070 row and one QKF071 name
    // row.
    for (const auto &[number, type, name] : {std::tuple{11, 1, "Trans-Pol Sp. z o.o."}, std::tuple{12, 2, "Spedycja Żółw"},
                                             std::tuple{13, 3, "Bez typu płatności"}}) {
        host.addRows(kLib, QStringLiteral("QKF070"), {row({{"CRCUNO", number}, {"CRCCCN", type}, {"CRCRDL", "5000.00"}})});
        host.addRows(kLib, QStringLiteral("QKF071"), {row({{"CSCUNO", number}, {"CSCNMZ", S(name)}, {"CSTEL1", "+48 71 000 00 00"}})});
    }
    // Builds a current order with the AJ prefix. Every order shares the address, VAT number,
    // payment code and the labour, parts and sublet values 40, 60 and 50. AJCDC decides whether
    // the order counts as external.
    const auto order = [](int branch, int number, int customer, const char *cdc, const char *name) {
        return row({{"AJGNN2", branch}, {"AJORNO", number}, {"AJCNUM", customer}, {"AJCDC", cdc}, {"AJCA30", S(name)},
                    {"AJADD1", S("ul. Łąkowa 1")}, {"AJCITY", S("Wrocław")}, {"AJPSCD", "50-001"}, {"AJVATN", "5250001111"},
                    {"AJPTCD", "014"}, {"AJEINV", "N"}, {"AJERAT", "1"}, {"AJTOLV", "40.00"}, {"AJTOPV", "60.00"},
                    {"AJTOSV", "50.00"}, {"AJRGNO", "DW 12345"}, {"AJTELO", "+48 600 100 200"}, {"AJSTCN", 6}});
    };
    // Order 102 adds a separate invoice recipient. The KSeF list shows that recipient as the buyer
    // of credit note 5002, while the register keeps the order's own name.
    QVariantMap recipient = order(1, 102, 11, "E", "Trans-Pol Sp. z o.o.");
    recipient[QStringLiteral("AJOICA30")] = S("Odbiorca Faktury Łódź");
    // Current orders: 101 and 102 external, 104 with an empty AJCDC (internal), 105 of the
    // customer without a payment type.
    host.addRows(kLib, QStringLiteral("QKF010"),
                 {order(1, 101, 11, "E", "Trans-Pol Sp. z o.o."), recipient, order(1, 104, 12, "", "Wewnętrzny"),
                  order(1, 105, 13, "E", "Bez typu płatności")});
    // Order 201 of branch 2 is a euro order with rate 4.2755 and total 100.00. It is stored only
    // in the archive, and invoice 6001 shows these values in its euro columns.
    QVariantMap euro = order(2, 201, 12, "E", "Spedycja Żółw");
    euro[QStringLiteral("AJEINV")] = QStringLiteral("T");
    euro[QStringLiteral("AJERAT")] = QStringLiteral("4.2755");
    euro[QStringLiteral("AJETOT")] = QStringLiteral("100.00");
    QList<QVariantMap> archive;
    // Order 104 also in the archive with the same values: the register lists its invoice once.
    for (const QVariantMap &o : {euro, order(1, 104, 12, "", "Wewnętrzny")}) {
        QVariantMap a;
        for (auto it = o.begin(); it != o.end(); ++it)
            a.insert(QStringLiteral("AT") + it.key().mid(2), it.value());
        archive << a;
    }
    host.addRows(kLib, QStringLiteral("QKF020"), archive);
    // Builds an invoice row under the table's prefix (FX current, EF archive). ITO1 repeats the
    // net, ITO2 is the gross, FAM1 the notes amount (default "0"), CRNO the corrected invoice's
    // number (0 for none).
    const auto invoice = [](const char *p, int branch, int number, int order, int customer, const QDate &day,
                            const char *kind, const char *credit, const char *net, const char *vat, int corrected,
                            const char *noty = "0") {
        // Gross is net plus VAT, written with two decimals: "10.00" and "2.30" give "12.30".
        const double gross = QString::fromLatin1(net).toDouble() + QString::fromLatin1(vat).toDouble();
        return row({{"BRNN", branch}, {"INVN", number}, {"ORNO", order}, {"CNUM", customer}, {"IDAT", day},
                    {"CDE1", kind}, {"CDE2", credit}, {"TAM1", net}, {"VAT1", vat}, {"ITO1", net},
                    {"ITO2", QString::number(gross, 'f', 2)}, {"FAM1", noty}, {"CRNO", corrected}},
                   p);
    };
    // Invoice 5005 carries notes of 5.00, which the register adds to its net and gross: 20 + 5 =
    // 25 and 24.60 + 5 = 29.60.
    host.addRows(kLib, QStringLiteral("QKF164"),
                 {invoice("FX", 1, 5001, 101, 11, QDate(2026, 3, 5), "", "F", "150.00", "23.00", 0),
                  invoice("FX", 1, 5002, 102, 11, QDate(2026, 3, 10), "", "C", "200.00", "46.00", 5001),
                  invoice("FX", 1, 5003, 0, 12, QDate(2026, 3, 12), "D", "F", "1000.00", "230.00", 0),
                  invoice("FX", 1, 5004, 104, 12, QDate(2026, 3, 13), "", "F", "10.00", "2.30", 0),
                  invoice("FX", 1, 5005, 105, 13, QDate(2026, 3, 16), "", "F", "20.00", "4.60", 0, "5.00"),
                  invoice("FX", 1, 5006, 101, 11, QDate(2026, 4, 2), "", "F", "99.00", "0.00", 0),
                  invoice("FX", 1, 5007, 101, 11, QDate(2026, 3, 18), "M", "F", "70.00", "16.10", 0)});
    // The archive credit note 6001 of branch 2 corrects invoice 4000, which exists only through
    // its QKF875 row.
    host.addRows(kLib, QStringLiteral("QKF110"),
                 {invoice("EF", 2, 6001, 201, 12, QDate(2026, 3, 20), "", "C", "200.00", "46.00", 4000)});
    // E-invoice numbers keyed by branch and invoice. Invoice 4000's number is "0", and the
    // statements then show the plain number 4000 as the corrected invoice.
    host.addRows(kLib, QStringLiteral("QKF875"),
                 {row({{"I9BRNN", 1}, {"I9INVN", 5001}, {"I9EXIN", kKsef5001}}),
                  row({{"I9BRNN", 2}, {"I9INVN", 4000}, {"I9EXIN", "0"}})});
    // Transmission record of invoice 5001; its response text and confirmation time fill "Odpowiedź
    // KSeF" and "Godzina" in the external list.
    host.addRows(kLib, QStringLiteral("QKF847"),
                 {row({{"HRBRAN", 1}, {"HRINVN", 5001}, {"HRORNO", 101}, {"HRINVSTS", 6}, {"HRRESP", S("Przyjęto")},
                       {"HRCONFDT", QDate(2026, 3, 5)}, {"HRCONFTM", "18:10:30"}})});
}

// Builds a StandinHost from a row-filling callback, then a bench with Host::Own and a clock set to
// 2 April 2026, 14:05.
struct FixtureBench
{
    StandinHost host;
    std::unique_ptr<ReportBench> bench;
    explicit FixtureBench(const std::function<void(StandinHost &)> &rows)
    {
        // The rows must all be added before build().
        rows(host);
        // A failed build is recorded but construction goes on, so the test's later assertions fail
        // as well.
        EXPECT_TRUE(host.build()) << host.errorText().toStdString();
        bench = std::make_unique<ReportBench>(kLib, 1, ReportBench::Host::Own);
        // Gives "_20260402_1405" in default file names and "2026-04-02 14:05" in the print-date
        // lines.
        bench->now = QDateTime(QDate(2026, 4, 2), QTime(14, 5));
    }
    ~FixtureBench() { bench.reset(); }
};

// The period every fixture test asks for unless it sets its own.
const QDate kMarch1(2026, 3, 1), kMarch31(2026, 3, 31);

// A cell's text without the blanks that pad the host's fixed-length texts.
QString cell(xlsx::Worksheet &s, int row, int column)
{
    return s.text(row, column).trimmed();
}

// The external invoices of March: kind D always, the others (the sundry one too) when their order is an
// external sale, of customers with a payment type; signed amounts, KSeF numbers, the corrected invoice's
// number; five rows, so the six spare rows go and the end line is in A14.
TEST(KsefInvoiceStatement, ExternalInvoicesOfTheMonth)
{
    FixtureBench f(addInvoiceRows);
    QTemporaryDir dir;
    // Shows in rows 8 to 12 invoices 5001, 5002, 5003, 5007 and 6001. It drops 5004 (internal
    // order), 5005 (customer without payment type) and 5006 (April).
    const StatementRun r = runStatement(*f.bench, QStringLiteral("Zestawieniefalturexcel1Click"), kMarch1, kMarch31, dir);
    ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
    ASSERT_TRUE(r.book);
    // The default name is built from the bench clock alone; the parts lists' names also carry the
    // period.
    EXPECT_EQ(r.shown.at(0).request.fileName, QStringLiteral("KSeF_FakturyAll_20260402_1405.xlsx")) << "no period in it";
    // The first recorded dialog call begins with mode 0, the date-only form that answerPeriod
    // fills.
    EXPECT_EQ(f.bench->dialogCalls.value(0), (QList<int>{0, 0}));
    xlsx::Worksheet &s = r.sheet();
    EXPECT_EQ(s.text(1, 1), S("Firma - Tir-Mar Wrocław Sp. z o.o."));
    EXPECT_EQ(s.text(2, 1), S("Zestawienie wszystkich faktur zewnętrznych od 2026-03-01 do 2026-03-31"));
    EXPECT_EQ(s.text(4, 1), QStringLiteral(" Data wydruku : 2026-04-02 14:05"));
    EXPECT_EQ(s.text(5, 1), QStringLiteral("BRX Raporty"));
    // Headings of the KSeF template are in row 7.
    const auto col = [&s](const char *heading) { return headingColumn(s, 7, S(heading)); };
    // Expected values per data row. Credit notes carry negative net, VAT and gross, e.g. 5002:
    // -200, -46, -246.
    struct Row
    {
        int row;
        const char *number, *branchName, *buyer, *credit, *corrected, *extended;
        double net, vat, gross, net1, labour;
    } rows[] = {
        {8, "5250001111-20260305-ABCDEF123456-01", "Wrocław", "Trans-Pol Sp. z o.o.", "F", "0",
         "5250001111-20260305-ABCDEF123456-01", 150, 23, 173, 150, 40},
        {9, "5002", "Wrocław", "Odbiorca Faktury Łódź", "C", "5250001111-20260305-ABCDEF123456-01", "", -200, -46, -246,
         -200, 0},
        {10, "5003", "Wrocław", "", "F", "0", "", 1000, 230, 1230, 1000, 0},
        {11, "5007", "Wrocław", "Trans-Pol Sp. z o.o.", "F", "0", "", 70, 16.1, 86.1, 70, 40},
        {12, "6001", "Legnica", "Spedycja Żółw", "C", "4000", "", -200, -46, -246, -200, 0},
    };
    for (const Row &w : rows) {
        SCOPED_TRACE(w.row);
        // Column A holds the KSeF number when the invoice has one, otherwise the plain number.
        EXPECT_EQ(cell(s, w.row, 1), S(w.number));
        EXPECT_EQ(cell(s, w.row, col("Nazwa oddziału")), S(w.branchName));
        EXPECT_EQ(cell(s, w.row, col("Nabywca")), S(w.buyer));
        // Compared without trimming, so the cell must hold exactly "F" or "C".
        EXPECT_EQ(s.text(w.row, col("Korekta (C)")), S(w.credit));
        // 5002 corrects 5001 and so shows 5001's KSeF number; invoices that correct nothing show
        // "0".
        EXPECT_EQ(cell(s, w.row, col("Faktura korygowana")), S(w.corrected));
        // Filled only for 5001; every other invoice has an empty KSeF column.
        EXPECT_EQ(cell(s, w.row, col("Numer KSeF")), S(w.extended));
        EXPECT_NEAR(s.value(w.row, col("Netto")).toDouble(), w.net, 1e-9);
        EXPECT_NEAR(s.value(w.row, col("VAT")).toDouble(), w.vat, 1e-9);
        EXPECT_NEAR(s.value(w.row, col("Brutto")).toDouble(), w.gross, 1e-9);
        EXPECT_NEAR(s.value(w.row, col("Netto 23%")).toDouble(), w.net1, 1e-9);
        EXPECT_NEAR(s.value(w.row, col("Robocizna")).toDouble(), w.labour, 1e-9);
    }
    // Row 10 is the advance invoice 5003. Its order number is 0, so its buyer is blank while the
    // customer file still supplies a name.
    EXPECT_EQ(s.text(10, col("Rodzaj")), QStringLiteral("D"));
    EXPECT_EQ(cell(s, 10, col("Nazwa klienta (kartoteka)")), S("Spedycja Żółw"));
    // Row 12 is 6001 of the euro order 201, with a total of 100; the other invoices' orders are
    // not euro orders, so they hold 0.
    EXPECT_NEAR(s.value(12, col("Wartość EUR")).toDouble(), 100, 1e-9);
    EXPECT_NEAR(s.value(8, col("Wartość EUR")).toDouble(), 0, 1e-9) << "no euro invoice";
    // The rate centred, so that it does not run into the e-invoice number, left-aligned, beside it.
    EXPECT_EQ(col("Numer KSeF"), col("Kurs EUR") + 1);
    // The rate is centred so that it does not run into the left-aligned KSeF number in the next
    // column.
    EXPECT_EQ(s.format(12, col("Kurs EUR")).alignment.horizontal, xlsx::HorizontalAlignment::Center);
    EXPECT_EQ(cell(s, 8, col("Odpowiedź KSeF")), S("Przyjęto"));
    EXPECT_EQ(s.text(8, col("Godzina")), QStringLiteral("18:10:30"));
    // Five data rows fill rows 8 to 12, row 13 stays empty, and the end line lands in row 14.
    EXPECT_EQ(s.text(13, 1), QString()) << "one empty row";
    EXPECT_EQ(s.text(14, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_EQ(s.format(14, 1).alignment.horizontal, xlsx::HorizontalAlignment::Left);
    EXPECT_EQ(s.lastRow(), 14) << "the six spare rows deleted";

    // What a spreadsheet shows: amounts with two decimals, the rate with four, the invoice and payment dates as
    // dates.
    EXPECT_NEAR(computedValue(s, 9, col("Brutto")).value_or(NAN), -246, 1e-9);
    EXPECT_EQ(s.numberFormat(9, col("Brutto")), QStringLiteral("#,##0.00"));
    EXPECT_NEAR(computedValue(s, 12, col("Kurs EUR")).value_or(NAN), 4.2755, 1e-9);
    EXPECT_EQ(s.numberFormat(12, col("Kurs EUR")), QStringLiteral("0.0000")) << "a rate shows its four decimals";
    // Dates are stored as spreadsheet serial numbers, not as text.
    EXPECT_EQ(s.value(8, col("Data faktury")), QVariant(xlsx::dateToSerial(QDate(2026, 3, 5))));
    EXPECT_EQ(s.numberFormat(8, col("Data faktury")), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(s.value(8, col("Termin płatności")), QVariant(xlsx::dateToSerial(QDate(2026, 3, 19))))
        << "14 days of the payment terms";
    EXPECT_EQ(s.numberFormat(8, col("Termin płatności")), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(s.text(14, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
}

// The invoices of addInvoiceRows and three more whose order decides what the driver makes of a computed
// column: the first invoice of the list (4990, an advance invoice) has no order header, so its labour, parts
// and sublet are NULL and its euro value a bare 0; the later ones are of a euro order with cents (2489.88)
// and a labour value of 123.45.
void addFirstRowRows(StandinHost &host)
{
    addInvoiceRows(host);
    // Order 202 of branch 2 is a euro order whose total 2489.88 and labour 123.45 carry cents.
    host.addRows(kLib, QStringLiteral("QKF010"),
                 {row({{"AJGNN2", 2}, {"AJORNO", 202}, {"AJCNUM", 12}, {"AJCDC", "E"}, {"AJCA30", S("Spedycja Żółw")},
                       {"AJPTCD", "014"}, {"AJEINV", "T"}, {"AJERAT", "4.3000"}, {"AJETOT", "2489.88"},
                       {"AJTOLV", "123.45"}, {"AJTOPV", "678.91"}, {"AJTOSV", "0.55"}, {"AJSTCN", 6}})});
    // Each of these invoices is of customer 12 with net 500 and gross 615. They have no FAM1 or
    // CRNO column of their own.
    const auto invoice = [](int branch, int number, int order, const QDate &day, const char *kind) {
        return row({{"BRNN", branch}, {"INVN", number}, {"ORNO", order}, {"CNUM", 12}, {"IDAT", day}, {"CDE1", kind},
                    {"CDE2", "F"}, {"TAM1", "500.00"}, {"VAT1", "115.00"}, {"ITO1", "500.00"}, {"ITO2", "615.00"}},
                   "FX");
    };
    // 4990 (kind D, no order) is dated 2 March, and the test expects it as the first row of both
    // lists. 6002 enters only the external list through its order; 6003 is of kind D and enters
    // both.
    host.addRows(kLib, QStringLiteral("QKF164"),
                 {invoice(1, 4990, 0, QDate(2026, 3, 2), "D"), invoice(2, 6002, 202, QDate(2026, 3, 21), ""),
                  invoice(2, 6003, 202, QDate(2026, 3, 22), "D")});
}

// The sum of a column over the statement's rows (8 up to the empty row above the end line); every filled
// cell must be a number, not a text.
double columnSum(xlsx::Worksheet &s, int column)
{
    double sum = 0;
    // Stops at the end line or at the last row; the empty row above the end line is visited but
    // contributes nothing.
    for (int r = 8; r <= s.lastRow() && !s.text(r, 1).startsWith(QStringLiteral("KONIEC")); ++r) {
        const QVariant v = s.value(r, column);
        // Empty cells, such as labour left NULL for an invoice without an order, are skipped and
        // add nothing.
        if (!v.isValid())
            continue;
        // A filled cell stored as text, e.g. "0" or "2489.88", fails here even when its value is
        // right.
        EXPECT_EQ(v.typeId(), QMetaType::Double) << "row " << r << ": " << v.toString().toStdString();
        sum += v.toDouble();
    }
    return sum;
}

// The euro value and the order values of both KSeF lists keep their cents and stay numbers although their
// first invoice carries a bare 0 and NULLs, checked against the host's own sums of the orders' columns over
// the invoices each list shows (kind D, or an external order; customers with a payment type).
TEST(KsefInvoiceStatement, AmountsAreNumbersWithTheirCentsWhateverTheFirstInvoice)
{
    FixtureBench f(addFirstRowRows);
    // The filter is passed verbatim to hostSums::ksefOrderValues and must select the same invoices
    // the handler lists.
    struct Case
    {
        const char *handler, *filter;
    } cases[] = {
        {"Zestawieniefalturexcel1Click", "(k = 'D' or e = 'E')"},
        {"ZestawieniefakturyzaliczkowychexcelN1Click", "k = 'D'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handler);
        QTemporaryDir dir;
        const StatementRun r = runStatement(*f.bench, QString::fromLatin1(c.handler), kMarch1, kMarch31, dir);
        ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
        ASSERT_TRUE(r.book);
        xlsx::Worksheet &s = r.sheet();
        ASSERT_EQ(s.text(8, 1), QStringLiteral("4990")) << "the invoice without an order comes first";
        // Queries the very database the bench ran against.
        QSqlQuery host(f.bench->host.database());
        // The period goes in as a literal "between" clause over the same March dates the dialog
        // was given.
        ASSERT_TRUE(host.exec(brx::testing::hostSums::ksefOrderValues(
            kLib, QStringLiteral("'2026-03-01' and '2026-03-31'"), QLatin1String(c.filter))))
            << host.lastError().text().toStdString();
        ASSERT_TRUE(host.next());
        // The host query must return euro, labour, parts and sublet in this order, since column
        // follows the headings' order.
        int column = 0;
        for (const char *heading : {"Wartość EUR", "Robocizna", "Części", "Usługi obce"}) {
            SCOPED_TRACE(heading);
            // A tolerance of 0.001 is below one cent, so any cents lost or rounded away make the
            // sums differ.
            EXPECT_NEAR(columnSum(s, headingColumn(s, 7, S(heading))), host.value(column++).toDouble(), 0.001);
        }
        // Guards against a trivial pass: without the 2489.88 in the host sum, empty columns on
        // both sides would also agree.
        EXPECT_GT(host.value(0).toDouble(), 2489) << "the fixture has a euro value with cents in the list";
    }
}

QString logText()
{
    // Returns an empty string when the log cannot be opened, so a missing log counts as "not
    // logged".
    QFile f(programPath(QStringLiteral("log/log_txt.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// No trace file: the invoice statement's SQL goes to the log only when the installation asks for it; the
// parts purchases log theirs always.
TEST(KsefInvoiceStatement, SqlInTheLogOnlyWhenTheSettingAsksForIt)
{
    FixtureBench f(addInvoiceRows);
    // A fragment of the statement's SQL, used to spot whether the SQL reached the log.
    const QString fragment = QStringLiteral("SUBSTR( JCKEY5,4,2 ) = CRCCCN");
    QTemporaryDir dir;
    ASSERT_EQ(runStatement(*f.bench, QStringLiteral("Zestawieniefalturexcel1Click"), kMarch1, kMarch31, dir).result.outcome,
              ReportRegistry::Outcome::Done);
    // The first run, with no installation setting, must not have logged the fragment.
    EXPECT_FALSE(logText().contains(fragment));
    // The setting file is written into the bench's own folder.
    const QString ini = f.bench->folder.filePath(InstallSettings::fileName());
    ASSERT_TRUE(InstallSettings::write(ini, {{QStringLiteral("LogStatementSql"), QStringLiteral("1")}}));
    // The bench is given a fresh InstallSettings read from the file just written; the handler sees
    // the setting only after this assignment.
    f.bench->installation = InstallSettings(ini);
    ASSERT_EQ(runStatement(*f.bench, QStringLiteral("Zestawieniefalturexcel1Click"), kMarch1, kMarch31, dir).result.outcome,
              ReportRegistry::Outcome::Done);
    EXPECT_TRUE(logText().contains(fragment));
    // The logged block is headed by the handler name and the period.
    EXPECT_TRUE(logText().contains(QStringLiteral("Zestawieniefalturexcel1Click SQL (2026-03-01 - 2026-03-31)")));
    EXPECT_FALSE(QDir(QStringLiteral("d:/skresl")).exists());
}

TEST(KsefInvoiceStatement, AdvanceInvoicesAndAggregatedCorrections)
{
    FixtureBench f(addInvoiceRows);
    {
        // Only 5003 of the base fixture is of kind D. One row at 8, the empty row 9 and the end
        // line in row 10.
        SCOPED_TRACE("advance invoices: the one of kind D; one row, six deleted, the end line in A10");
        QTemporaryDir dir;
        const StatementRun r = runStatement(*f.bench, QStringLiteral("ZestawieniefakturyzaliczkowychexcelN1Click"), kMarch1,
                                            kMarch31, dir);
        ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
        ASSERT_TRUE(r.book);
        EXPECT_EQ(r.shown.at(0).request.fileName, QStringLiteral("KSeF_FakturyZadatkowe_20260402_1405.xlsx"));
        xlsx::Worksheet &s = r.sheet();
        EXPECT_EQ(s.text(2, 1), S("Zestawienie faktur zaliczkowych od 2026-03-01 do 2026-03-31"));
        EXPECT_EQ(s.text(8, 1), QStringLiteral("5003"));
        // Gross 1230 is net 1000 plus VAT 230.
        EXPECT_NEAR(s.value(8, headingColumn(s, 7, S("Brutto"))).toDouble(), 1230, 1e-9);
        EXPECT_EQ(s.text(10, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
        EXPECT_EQ(s.lastRow(), 10);
    }
    {
        SCOPED_TRACE("corrections: the two credit notes of external orders, grouped by the corrected invoice");
        QTemporaryDir dir;
        const StatementRun r = runStatement(*f.bench, QStringLiteral("ZestawieniezagregowanychfakturkorygujcychexcelN1Click"),
                                            kMarch1, kMarch31, dir);
        ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
        ASSERT_TRUE(r.book);
        xlsx::Worksheet &s = r.sheet();
        // The two grouped rows may come in either order, so a is the row whose first column holds
        // 5001's KSeF number and b the row showing 4000.
        int a = 0, b = 0;
        for (int r = 8; r <= 9; ++r) {
            if (cell(s, r, 1) == kKsef5001)
                a = r;
            if (cell(s, r, 1) == QStringLiteral("4000"))
                b = r;
        }
        // Each number must be in row 8 or 9, and the two must be in different rows.
        ASSERT_TRUE(a == 8 || a == 9) << a;
        ASSERT_EQ(b, a == 8 ? 9 : 8);
        const int net = headingColumn(s, 7, S("Netto")), invoice = headingColumn(s, 7, S("Nr faktury"));
        EXPECT_NEAR(s.value(a, net).toDouble(), -200, 1e-9);
        EXPECT_NEAR(s.value(b, net).toDouble(), -200, 1e-9);
        // The correcting invoice's number is stored as a number: 5002 under the corrected 5001,
        // 6001 under 4000.
        EXPECT_EQ(s.value(a, invoice), QVariant(5002.0));
        EXPECT_EQ(s.value(b, invoice), QVariant(6001.0));
        EXPECT_TRUE(cell(s, a, headingColumn(s, 7, S("Nr faktury (KSeF)"))).isEmpty()) << "no e-invoice number: null";
        EXPECT_EQ(cell(s, a, headingColumn(s, 7, S("Korekta (C)"))), QStringLiteral("C"));
        // The grouped invoice date is a date, as in the other invoice lists.
        const int date = headingColumn(s, 7, S("Data faktury"));
        EXPECT_EQ(s.value(a, date), QVariant(xlsx::dateToSerial(QDate(2026, 3, 10))));
        EXPECT_EQ(s.value(b, date), QVariant(xlsx::dateToSerial(QDate(2026, 3, 20))));
        EXPECT_EQ(s.numberFormat(a, date), QStringLiteral("yyyy-mm-dd"));
        // Two data rows, the empty row 10, the end line in row 11, and nothing below it.
        EXPECT_EQ(s.text(11, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
        EXPECT_EQ(s.lastRow(), 11);
    }
}

// Order 102 gets a plain invoice in March beside its credit note: the aggregated corrections still count each
// correction once, so their net column adds up to the host's own sum of the month's corrections of external orders.
TEST(KsefInvoiceStatement, ACorrectionBesideAnotherInvoiceOfItsOrderCountsOnce)
{
    FixtureBench f([](StandinHost &host) {
        addInvoiceRows(host);
        // Invoice 5008 is a plain invoice (F) on order 102, the order that also carries credit
        // note 5002.
        host.addRows(kLib, QStringLiteral("QKF164"),
                     {row({{"BRNN", 1}, {"INVN", 5008}, {"ORNO", 102}, {"CNUM", 11}, {"IDAT", QDate(2026, 3, 25)},
                           {"CDE1", ""}, {"CDE2", "F"}, {"TAM1", "300.00"}, {"VAT1", "69.00"}, {"ITO1", "300.00"},
                           {"ITO2", "369.00"}, {"FAM1", "0"}, {"CRNO", 0}},
                          "FX")});
    });
    QTemporaryDir dir;
    const StatementRun r = runStatement(*f.bench, QStringLiteral("ZestawieniezagregowanychfakturkorygujcychexcelN1Click"),
                                        kMarch1, kMarch31, dir);
    ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
    ASSERT_TRUE(r.book);
    xlsx::Worksheet &s = r.sheet();
    const int net = headingColumn(s, 7, S("Netto"));
    const int end = findRow(s, 1, QStringLiteral("KONIEC ZESTAWIENIA"));
    ASSERT_GT(end, 9);
    // Summed in whole cents so that floating-point drift cannot decide the comparison.
    qint64 cents = 0;
    // Covers rows 8 up to the empty row above the end line, which is excluded.
    for (int row = 8; row < end - 1; ++row)
        cents += qRound64(s.value(row, net).toDouble() * 100);
    // Builds "FXTAM1 + FXTAM2 + ... + FXTAM9": n = 1 gives "FXTAM1", and every later n adds " +
    // FXTAM" followed by n.
    QString amounts;
    for (int n = 1; n <= 9; ++n)
        amounts += QStringLiteral("%1FXTAM%2").arg(n > 1 ? QStringLiteral(" + ") : QString()).arg(n);
    // Credit notes are negated and anything but a plain invoice is kept, within March.
    const QString current = QStringLiteral("select case when FXCDE2 = 'C' then -(%1) else %1 end v, FXBRNN b, FXORNO o "
                                           "from PLQK0PD04.QKF164 where FXCDE2 <> 'F' and FXIDAT between '2026-03-01' "
                                           "and '2026-03-31'")
                                .arg(amounts);
    // The archive query is the same text with the table and every "FX" prefix replaced, so FXCDE2
    // becomes EFCDE2 and so on.
    const QString archive = QString(current).replace(QStringLiteral("QKF164"), QStringLiteral("QKF110")).replace(QStringLiteral("FX"), QStringLiteral("EF"));
    QSqlQuery host(f.bench->host.database());
    // Keeps corrections whose branch and order exist as an external order (AJCDC or ATCDC 'E') in
    // the current or the archive orders. In this fixture that is 5002 and 6001, -200 each, -400 in
    // all.
    ASSERT_TRUE(host.exec(QStringLiteral("select sum(v) from (") + current + QStringLiteral(" union all ") + archive
                          + QStringLiteral(") where exists (select 1 from PLQK0PD04.QKF010 where AJGNN2 = b and AJORNO = o "
                                           "and AJCDC = 'E') or exists (select 1 from PLQK0PD04.QKF020 where ATGNN2 = b "
                                           "and ATORNO = o and ATCDC = 'E')")))
        << host.lastError().text().toStdString();
    ASSERT_TRUE(host.next());
    // A zero host sum would let an empty statement pass, so it is ruled out first.
    ASSERT_NE(qRound64(host.value(0).toDouble() * 100), 0);
    EXPECT_EQ(cents, qRound64(host.value(0).toDouble() * 100));
}

// An invoice whose gross and notes add up, in binary floating point, to 16249.919999999998: the register's
// gross + notes (Q) and net + notes (P) hold the sums to the cent, as the host's own amounts in cents give them.
TEST(InvoiceRegister, AmountsPlusNotesToTheCent)
{
    FixtureBench f([](StandinHost &host) {
        addInvoiceRows(host);
        // Net 13203.42, gross 16240.21 and notes 9.71 for one invoice of order 101.
        host.addRows(kLib, QStringLiteral("QKF164"),
                     {row({{"BRNN", 1}, {"INVN", 5009}, {"ORNO", 101}, {"CNUM", 11}, {"IDAT", QDate(2026, 3, 20)},
                           {"CDE1", ""}, {"CDE2", "F"}, {"TAM1", "13203.42"}, {"VAT1", "3036.79"}, {"ITO1", "13203.42"},
                           {"ITO2", "16240.21"}, {"FAM1", "9.71"}, {"CRNO", 0}},
                          "FX")});
    });
    QTemporaryDir dir;
    const StatementRun r = runStatement(*f.bench, QStringLiteral("MIInvoiceRegisterExcelClick"), kMarch1, kMarch31, dir);
    ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
    ASSERT_TRUE(r.book);
    xlsx::Worksheet &s = r.sheet();
    // Register data begin at row 9; the invoice number is in column 4.
    int row = 9;
    while (row <= s.lastRow() && cell(s, row, 4) != QStringLiteral("5009"))
        ++row;
    ASSERT_LE(row, s.lastRow()) << "invoice 5009 listed";
    QSqlQuery host(f.bench->host.database());
    // Each amount is rounded to whole cents before adding, so the host's sums are exact integers.
    ASSERT_TRUE(host.exec(QStringLiteral("select cast(round(FXITO1 * 100) as integer) + cast(round(FXFAM1 * 100) as integer), "
                                         "cast(round(FXITO2 * 100) as integer) + cast(round(FXFAM1 * 100) as integer) "
                                         "from PLQK0PD04.QKF164 where FXBRNN = 1 and FXINVN = 5009")))
        << host.lastError().text().toStdString();
    ASSERT_TRUE(host.next());
    // 1624021 + 971 = 1624992 cents, i.e. 16249.92.
    EXPECT_EQ(host.value(1).toLongLong(), 1624992);
    // Exact equality: column P must hold the double nearest to (1320342 + 971) / 100 = 13213.13,
    // not a neighbour off in the last bits.
    EXPECT_EQ(s.value(row, 16).toDouble(), host.value(0).toLongLong() / 100.0);
    EXPECT_EQ(s.value(row, 17).toDouble(), host.value(1).toLongLong() / 100.0);
}

// The register of both branches: one row per invoice by branch and number, kind M left out, the invoice found
// through the current and the archive order once, credit notes negative and red, totals and the end row.
TEST(InvoiceRegister, BranchesOfMarchWithCreditNotesAndTotals)
{
    FixtureBench f(addInvoiceRows);
    QTemporaryDir dir;
    const StatementRun r = runStatement(*f.bench, QStringLiteral("MIInvoiceRegisterExcelClick"), kMarch1, kMarch31, dir);
    ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
    ASSERT_TRUE(r.book);
    // The first dialog call is recorded as 32 and 31; mode 32 is the register's form with the
    // branch list.
    EXPECT_EQ(f.bench->dialogCalls.value(0), (QList<int>{32, 31}));
    EXPECT_EQ(r.shown.at(0).request.fileName, QStringLiteral("RejestrFaktur_20260402_1405.xlsx"));
    EXPECT_EQ(r.shown.at(0).request.filter, QStringLiteral("Excel (*.xlsx)"));
    xlsx::Worksheet &s = r.sheet();
    // The heading comes from the company row and branch 1's name and street.
    EXPECT_EQ(s.text(1, 1), S("Tir-Mar Wrocław Sp. z o.o."));
    EXPECT_EQ(s.text(2, 1), S("Wrocław"));
    EXPECT_EQ(s.text(3, 1), S("ul. Krzywoustego 301"));
    EXPECT_EQ(s.text(1, 10), QStringLiteral(" Data wydruku : 2026-04-02 14:05"));
    // Two spaces separate the label from the date.
    EXPECT_EQ(s.text(4, 5), QStringLiteral("Od daty  2026-03-01"));
    EXPECT_EQ(s.text(5, 5), QStringLiteral("Do daty  2026-03-31"));
    const QByteArray ksef5001 = kKsef5001.toUtf8(); // outlives the table that points into it
    // Expected register rows. 5004 of the internal order appears here, once although order 104 is
    // also archived. Kind M (5007), the orderless 5003 and April's 5006 do not appear.
    struct Row
    {
        int row;
        const char *branch, *number;
        double order, customer, net, gross, noty;
        bool red;
    } rows[] = {
        {9, "1", ksef5001.constData(), 101, 11, 150, 173, 0, false},
        {10, "1", "5002", 102, 11, -200, -246, 0, true},
        {11, "1", "5004", 104, 12, 10, 12.3, 0, false},
        {12, "1", "5005", 105, 13, 25, 29.6, 5, false},
        {13, "2", "6001", 201, 12, -200, -246, 0, true},
    };
    for (const Row &w : rows) {
        SCOPED_TRACE(w.row);
        // The running number is the row minus 8, i.e. 1 to 5, stored as text.
        EXPECT_EQ(s.text(w.row, 1), QString::number(w.row - 8));
        EXPECT_EQ(s.value(w.row, 1).typeId(), QMetaType::QString) << "the running number as text";
        EXPECT_EQ(s.text(w.row, 2), S(w.branch));
        EXPECT_EQ(cell(s, w.row, 4), S(w.number));
        EXPECT_EQ(s.value(w.row, 5).toDouble(), w.order);
        EXPECT_EQ(s.value(w.row, 7).toDouble(), w.customer);
        EXPECT_NEAR(s.value(w.row, 16).toDouble(), w.net, 1e-9);
        EXPECT_NEAR(s.value(w.row, 17).toDouble(), w.gross, 1e-9);
        EXPECT_NEAR(s.value(w.row, 18).toDouble(), w.noty, 1e-9);
        // Colour index 3 is red in the standard palette; only the credit notes' P, Q and R cells
        // use it.
        for (int c = 16; c <= 18; ++c)
            EXPECT_EQ(s.format(w.row, c).font.color == xlsx::Color::fromColorIndex(3), w.red) << c;
    }
    // The serial number counts days from 30 December 1899, the same value xlsx::dateToSerial gives
    // below.
    EXPECT_EQ(s.value(9, 6), QVariant(double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5)))));
    EXPECT_EQ(cell(s, 9, 8), S("Trans-Pol Sp. z o.o."));
    EXPECT_EQ(cell(s, 10, 8), S("Trans-Pol Sp. z o.o.")) << "the order's own name, not the invoice recipient";
    EXPECT_EQ(cell(s, 9, 15), QStringLiteral("DW 12345"));
    // The totals in row 14 are formulas over rows 9 to 13 in P, Q and R.
    for (const char *c : {"P", "Q", "R"})
        EXPECT_EQ(s.formula(14, xlsx::columnNumber(QString::fromLatin1(c))).toUpper(), QStringLiteral("SUM(%1%2:%1%3)").arg(QLatin1String(c)).arg(9).arg(13));
    EXPECT_EQ(s.text(15, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_EQ(s.lastRow(), 15);

    // What a spreadsheet shows: the totals computed with two decimals, the date as a date.
    EXPECT_NEAR(computedValue(s, 14, 16).value_or(NAN), -215, 1e-9);
    EXPECT_NEAR(computedValue(s, 14, 17).value_or(NAN), -277.1, 1e-9);
    EXPECT_NEAR(computedValue(s, 14, 18).value_or(NAN), 5, 1e-9);
    for (int c = 16; c <= 18; ++c)
        EXPECT_EQ(s.numberFormat(14, c), QStringLiteral("#,##0.00")) << c;
    EXPECT_EQ(s.value(9, 6), QVariant(xlsx::dateToSerial(QDate(2026, 3, 5))));
    EXPECT_EQ(s.numberFormat(9, 6), QStringLiteral("yyyy-mm-dd"));

    // The one case of this family that LibreOffice opens: it computes the same totals.
    brx::xlsx::testing::SheetTexts sheets;
    QString loError;
    // LibreOffice converts the saved file to sheet texts, and the totals are computed
    // independently of the test's own evaluator.
    ASSERT_TRUE(brx::xlsx::testing::libreOfficeSheets(r.target, &sheets, &loError)) << loError.toStdString();
    const QList<QStringList> csv = sheets.first();
    ASSERT_GE(csv.size(), 15);
    // The indexes are zero-based: csv[13] is row 14 and value(16) is column Q.
    EXPECT_EQ(csv[13].value(16), QStringLiteral("-277.10"));
    EXPECT_EQ(csv[14].value(0), QStringLiteral("KONIEC ZESTAWIENIA"));
}

TEST(InvoiceRegister, OnlyTheTickedBranchesAndAnEmptyPeriod)
{
    FixtureBench f(addInvoiceRows);
    {
        SCOPED_TRACE("branch 2 unticked");
        QTemporaryDir dir;
        // Unticking the second branch leaves 5001, 5002, 5004 and 5005 in rows 9 to 12.
        const StatementRun r = runStatement(*f.bench, QStringLiteral("MIInvoiceRegisterExcelClick"), kMarch1, kMarch31, dir, {1});
        ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
        ASSERT_TRUE(r.book);
        EXPECT_EQ(r.sheet().text(12, 4).trimmed(), QStringLiteral("5005"));
        // The totals move up to row 13 and sum rows 9 to 12; the end line follows in row 14.
        EXPECT_EQ(r.sheet().formula(13, 16).toUpper(), QStringLiteral("SUM(P9:P12)"));
        EXPECT_EQ(r.sheet().text(14, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    }
    {
        SCOPED_TRACE("no invoice: \"Brak danych \", then an empty register with zero totals");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("pusty.xlsx"));
        // January has no invoices in the fixture.
        f.bench->drive = [](ParamDialog &d) { answerPeriod(d, QDate(2026, 1, 1), QDate(2026, 1, 31)); };
        ScriptedDialogs dialogs;
        // "Brak danych " is expected between the save question and the closing message, and the
        // register is still saved.
        dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Brak danych ")).expectMessage(QStringLiteral("Powstał zbiór: "),
                                                                                                    DialogSeam::Answer::No);
        ASSERT_EQ(f.bench->run(QStringLiteral("MIInvoiceRegisterExcelClick")).outcome, ReportRegistry::Outcome::Done);
        xlsx::Error error;
        auto book = xlsx::Workbook::open(target, &error);
        ASSERT_TRUE(book) << error.text().toStdString();
        // With no data rows the totals sit in row 9 and come to zero, with the end line in row 10.
        EXPECT_EQ(book->sheet(1)->value(9, 16), QVariant(0.0));
        EXPECT_EQ(book->sheet(1)->text(10, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    }
}

// The rows after the data on the KSeF template (marker row 8, six spare rows): up to five rows the six rows
// below them go, from six on nothing is deleted; the end line one row below the data.
TEST(InvoiceStatementSql, SpareRowsAndTheEndLine)
{
    ReportBench bench(kLib, 1);
    struct Case
    {
        int rows;
        bool ksef;
        int endRow, lastRow;
    } cases[] = {{1, true, 10, 10}, {5, true, 14, 14}, {6, true, 15, 15}, {2, false, 11, 14}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        xlsx::Error error;
        // Each case reopens the template from the program folder, so deletions from one case never
        // reach the next.
        auto book = xlsx::Workbook::open(programPath(QStringLiteral("Skeleton/KSeF_FakturyAll.xlsx")), &error);
        ASSERT_TRUE(book) << error.text().toStdString();
        ExcelWorksheet sheet(book->sheet(1));
        // Rows 8 onwards get "F/" followed by the row number, so the last data row can be checked
        // afterwards.
        for (int r = 8; r < 8 + c.rows; ++r)
            sheet.Cells(r, 1).setValue(QStringLiteral("F/%1").arg(r));
        // The return value is the end line's row; non-KSeF sheets write it in column C.
        EXPECT_EQ(finishMarkerRows(sheet, 8, c.rows, c.ksef, c.ksef ? QStringLiteral("A") : QStringLiteral("C")), c.endRow);
        EXPECT_EQ(sheet.Cells(c.endRow, c.ksef ? 1 : 3).Text(), QStringLiteral("KONIEC ZESTAWIENIA"));
        EXPECT_EQ(book->sheet(1)->format(c.endRow, c.ksef ? 1 : 3).alignment.horizontal, xlsx::HorizontalAlignment::Left);
        EXPECT_EQ(book->sheet(1)->lastRow(), c.lastRow);
        EXPECT_EQ(sheet.Cells(7 + c.rows, 1).Text(), QStringLiteral("F/%1").arg(7 + c.rows)) << "the data stay";
    }
}

TEST(InvoiceStatementSql, BranchListsAndPeriodParameters)
{
    struct Case
    {
        const char *text;
        bool ok;
    } cases[] = {
        {" ( 1 , 3 ) ", true}, {"(12)", true}, {" ( 1 ) ", true}, {"", false}, {" ( ) ", false}, {"1, 2", false},
        {" ( 1 , 2 ) or 1=1 ", false}, {" ( 1 ) ) union select 1 (", false}, {" ( 'a' ) ", false}, {" ( 1 , , 2 ) ", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isBranchNumberList(S(c.text)), c.ok) << c.text;
    // Every SQL builder must use the named parameter :P_OD_DATY and contain no "$AddParam" and no
    // quoted literal starting with '20.
    for (const QString &sql : {ksefInvoicesSql(KsefInvoiceList::ExternalAll), ksefInvoicesSql(KsefInvoiceList::Advance),
                               ksefCorrectionsSql(), partsPurchaseSql(), partsSalesSql(), invoiceRegisterSql(QStringLiteral(" ( 1 ) "))}) {
        EXPECT_TRUE(sql.contains(QStringLiteral(":P_OD_DATY"))) << sql.toStdString();
        EXPECT_FALSE(sql.contains(QStringLiteral("$AddParam")));
        EXPECT_FALSE(sql.contains(QStringLiteral("'20")));
    }
    // The corrections SQL applies the date condition twice, once in each part.
    EXPECT_EQ(ksefCorrectionsSql().count(QStringLiteral("FXIDAT >= :P_OD_DATY and FXIDAT <= :P_DO_DATY")), 2)
        << "the invoices and their second copy";
    // Two unions join three selects, and each of the three applies the branch list.
    EXPECT_EQ(invoiceRegisterSql(QStringLiteral(" ( 1 , 2 ) ")).count(QStringLiteral(" union ")), 2);
    EXPECT_EQ(invoiceRegisterSql(QStringLiteral(" ( 1 , 2 ) ")).count(QStringLiteral("BRNN in ( 1 , 2 )")), 3);
    // The discounted-parts SQL binds the branch as :P_IMBRKY and joins its two parts with one
    // "union all".
    EXPECT_TRUE(discountedPartsSalesSql().contains(QStringLiteral("IMBRKY = :P_IMBRKY")));
    EXPECT_EQ(discountedPartsSalesSql().count(QStringLiteral(" union all ")), 1);
}


// Parts of two branches with their stock movements of March: receipts (D) from a supplier, sales (I) on the
// invoices of the invoice fixture, one of them a credit note; a receipt of April.
void addPartsRows(StandinHost &host)
{
    addInvoiceRows(host);
    // Part 1000001 exists in both branches; the group codes A05 and A01 are resolved by QKF338.
    host.addRows(kLib, QStringLiteral("QKF100"),
                 {row({{"DVBRNN", 1}, {"DVPRPR", "KT"}, {"DVPRTN", "1000001"}, {"DVPDE1", "Filtr oleju"}, {"DVCA02", "CZ"},
                       {"DVCOFO", "A05"}, {"DVNTWT", "1.250"}, {"DVCUSC", "84212300"}}),
                  row({{"DVBRNN", 2}, {"DVPRPR", "KT"}, {"DVPRTN", "1000001"}, {"DVPDE1", "Filtr oleju"}, {"DVCA02", "CZ"},
                       {"DVCOFO", "A05"}}),
                  row({{"DVBRNN", 1}, {"DVPRPR", "ZT"}, {"DVPRTN", "2000002"}, {"DVPDE1", "Klocki hamulcowe"},
                       {"DVCA02", "CZ"}, {"DVCOFO", "A01"}})});
    host.addRows(kLib, QStringLiteral("QKF106"), {row({{"EBSUCD", "S00001"}, {"EBNAMS", "Hurtownia Motoryzacyjna Śnieżka"}})});
    host.addRows(kLib, QStringLiteral("QKF338"),
                 {row({{"MZCID2", "A05"}, {"MZCDES", "Eksploatacja"}}), row({{"MZCID2", "A01"}, {"MZCDES", "Układ hamulcowy"}})});
    // Builds a stock movement; the entries of `more` are added to the common columns, and a key
    // already present would be overwritten.
    const auto move = [](int branch, const char *prefix, const char *part, const char *kind, const QDate &day, const char *qty,
                         const char *price, std::initializer_list<std::pair<const char *, Val>> more) {
        QVariantMap m = row({{"DXBRNN", branch}, {"DXPRPR", prefix}, {"DXPRTN", part}, {"DXCDE1", kind}, {"DXDATP", day},
                             {"DXTRQY", qty}, {"DXSPRC", price}});
        m.insert(row(more));
        return m;
    };
    // The purchases are added out of their expected output order (30 March before 4 March). The
    // April receipt lies outside the period. The sales are 2 pieces on invoice 5001, entered as
    // -2, and credit note 5002.
    host.addRows(kLib, QStringLiteral("QKF102"),
                 {move(2, "KT", "1000001", "D", QDate(2026, 3, 30), "2", "13.00",
                       {{"DXSUCD", "S00001"}, {"DXINVN", "FV/200/2026"}, {"DXINVD", QDate(2026, 3, 29)}}),
                  move(1, "KT", "1000001", "D", QDate(2026, 3, 4), "5", "12.50",
                       {{"DXSUCD", "S00001"}, {"DXINVN", "FV/123/2026"}, {"DXINVD", QDate(2026, 3, 3)}}),
                  move(1, "ZT", "2000002", "D", QDate(2026, 4, 1), "1", "99.00", {{"DXSUCD", "S00001"}}),
                  move(1, "ZT", "2000002", "I", QDate(2026, 3, 10), "1", "150.00",
                       {{"DXTRND", "150.00"}, {"DXCS06", 11}, {"DXCP03", 5002}, {"DXCDE2", "C"}}),
                  move(1, "KT", "1000001", "I", QDate(2026, 3, 5), "-2", "150.00",
                       {{"DXTRND", "300.00"}, {"DXCS06", 11}, {"DXCP03", 5001}})});
}

// The parts purchases and sales of March over both branches: the period put into the "[OdDaty]" and
// "[DoDaty]" texts, the company in C1, the print date in C5, the rows from the marker row 8, the end line in C
// one row below them; the default name carries the period.
TEST(PartsStatements, PurchasesAndSalesOfMarch)
{
    FixtureBench f(addPartsRows);
    struct Case
    {
        const char *handler, *name;
        // The purchases show the supplier's invoice number in column 10, the sales the sold
        // invoice's number in column 9.
        QStringList parts, numbers; // column C and the invoice column per row
        int numberColumn;
    } cases[] = {
        {"MIPartsPurchaseClick", "ZakupyCzesci_20260301-20260331_20260402_1405.xlsx",
         {QStringLiteral("1000001"), QStringLiteral("1000001")}, {QStringLiteral("FV/123/2026"), QStringLiteral("FV/200/2026")}, 10},
        {"MIPartsSalesClick", "SprzedażCzesci_20260301-20260331_20260402_1405.xlsx",
         {QStringLiteral("1000001"), QStringLiteral("2000002")}, {kKsef5001, QStringLiteral("5002")}, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handler);
        QTemporaryDir dir;
        const StatementRun r = runStatement(*f.bench, S(c.handler), kMarch1, kMarch31, dir);
        ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
        ASSERT_TRUE(r.book);
        EXPECT_EQ(r.shown.at(0).request.fileName, S(c.name));
        xlsx::Worksheet &s = r.sheet();
        EXPECT_EQ(s.text(1, 3), S("Firma - Tir-Mar Wrocław Sp. z o.o."));
        // The period replaces the template's date texts in G3 and I3.
        EXPECT_EQ(s.text(3, 7), QStringLiteral("od 2026-03-01"));
        EXPECT_EQ(s.text(3, 9), QStringLiteral("do 2026-03-31"));
        EXPECT_EQ(s.text(5, 3), QStringLiteral(" Data wydruku : 2026-04-02 14:05"));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(cell(s, 8 + i, 3), c.parts[i]);
            EXPECT_EQ(cell(s, 8 + i, c.numberColumn), c.numbers[i]);
        }
        // Two data rows fill rows 8 and 9, so C10 stays empty and the end line is in C11.
        EXPECT_TRUE(s.text(10, 3).isEmpty());
        EXPECT_EQ(s.text(11, 3), QStringLiteral("KONIEC ZESTAWIENIA"));
    }
    {
        SCOPED_TRACE("the purchases' supplier and group, the sales' customer and signed quantity");
        QTemporaryDir dir;
        StatementRun r = runStatement(*f.bench, QStringLiteral("MIPartsPurchaseClick"), kMarch1, kMarch31, dir);
        ASSERT_TRUE(r.book);
        EXPECT_EQ(cell(r.sheet(), 8, headingColumn(r.sheet(), 7, S("Nazwa dostawcy"))), S("Hurtownia Motoryzacyjna Śnieżka"));
        EXPECT_EQ(cell(r.sheet(), 8, headingColumn(r.sheet(), 7, S("Opis grupy"))), S("Eksploatacja"));
        // The purchase in row 8 is the 4 March receipt of 5 pieces, of group A05.
        EXPECT_NEAR(r.sheet().value(8, headingColumn(r.sheet(), 7, S("Ilość"))).toDouble(), 5, 1e-9);
        // The same directory is reused; the sales handler writes a file of its own name.
        r = runStatement(*f.bench, QStringLiteral("MIPartsSalesClick"), kMarch1, kMarch31, dir);
        ASSERT_TRUE(r.book);
        EXPECT_EQ(cell(r.sheet(), 8, headingColumn(r.sheet(), 7, S("Nabywca"))), S("Trans-Pol Sp. z o.o."));
        // The quantity keeps the sign the movement was stored with.
        EXPECT_NEAR(r.sheet().value(8, headingColumn(r.sheet(), 7, S("Ilość"))).toDouble(), -2, 1e-9);
        EXPECT_EQ(cell(r.sheet(), 9, headingColumn(r.sheet(), 7, S("Kod"))), QStringLiteral("C"));

        const int value = headingColumn(r.sheet(), 7, S("Wartość"));
        // The value is read as a spreadsheet would compute it.
        EXPECT_NEAR(computedValue(r.sheet(), 8, value).value_or(NAN), 300, 1e-9);
        EXPECT_EQ(r.sheet().numberFormat(8, value), QStringLiteral("#,##0.00"));
        EXPECT_EQ(r.sheet().text(11, 3), QStringLiteral("KONIEC ZESTAWIENIA"));
    }
}

// "Brak danych " ends the statement: no unfilled template under the chosen name, and a file already there
// stays as it was.
TEST(PartsStatements, AnEmptyPeriodLeavesNothingUnderTheChosenName)
{
    FixtureBench f(addPartsRows);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("zakupy.xlsx"));
    {
        QFile previous(target);
        // A 9-byte file is written under the target name first, to show that the handler leaves it
        // untouched.
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly) && previous.write("poprzedni") == 9);
    }
    f.bench->drive = [](ParamDialog &d) { answerPeriod(d, QDate(2026, 1, 1), QDate(2026, 1, 31)); };
    ScriptedDialogs dialogs;
    // Only the save question and "Brak danych " are scripted; no closing message follows.
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Brak danych "));
    ASSERT_EQ(f.bench->run(QStringLiteral("MIPartsPurchaseClick")).outcome, ReportRegistry::Outcome::Done);
    // Every scripted dialog was used, none is left over.
    EXPECT_EQ(dialogs.pending(), 0);
    QFile previous(target);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("poprzedni"));
    // No other file appears in the directory, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("zakupy.xlsx")});
}

// Part lines of March of branch 1 sold to external customers with a discount, both generations: the archive
// order's line, the invoice with its KSeF number and an active 850 contract, the credit note with a contract of
// another type; lines without discount, internal, of branch 2, of product code 9 or of status 5 are left out.
void addDiscountRows(StandinHost &host)
{
    addInvoiceRows(host);
    // Code tables keyed PCD10, PCD11 and PCD12; the lines' PCNO values 10, 11 and 12 pair with
    // them, and 11 is marked I.
    host.addRows(kLib, QStringLiteral("QKF228"), {row({{"ITKEY5", "PCD10"}, {"ITEXTI", "E"}}), row({{"ITKEY5", "PCD12"}, {"ITEXTI", "E"}}),
                                                   row({{"ITKEY5", "PCD11"}, {"ITEXTI", "I"}})});
    // Builds an order header for the current (AJ) or archive (AT) table, always of customer 11
    // with a fixed VIN split in three parts.
    const auto order = [](const char *p, int branch, int number, int status, const QDate &day, int invoice, const char *credit,
                          const char *product, int contract) {
        return row({{"GNN2", branch}, {"ORNO", number}, {"STCN", status}, {"INDT", day}, {"INVN", invoice}, {"CNUM", 11},
                    {"CA30", "Trans-Pol Sp. z o.o."}, {"CD2", credit}, {"PRCD", product}, {"VIN1", "XLR123456"},
                    {"VIN2", "TE"}, {"VIN3", "000111"}, {"CONU", contract}},
                   p);
    };
    // 301 and 302 of branch 1 qualify. 303 is of branch 2, 304 has product code 9 and 305 status
    // 5.
    host.addRows(kLib, QStringLiteral("QKF010"),
                 {order("AJ", 1, 301, 6, QDate(2026, 3, 5), 5001, "F", "0", 3000),
                  order("AJ", 1, 302, 6, QDate(2026, 3, 10), 5002, "C", "2", 3001),
                  order("AJ", 2, 303, 6, QDate(2026, 3, 10), 6002, "F", "0", 0),
                  order("AJ", 1, 304, 6, QDate(2026, 3, 10), 5008, "F", "9", 0),
                  order("AJ", 1, 305, 5, QDate(2026, 3, 10), 5009, "F", "0", 0)});
    // The archive order 306 carries invoice 4999 of 3 March.
    host.addRows(kLib, QStringLiteral("QKF020"), {order("AT", 1, 306, 6, QDate(2026, 3, 3), 4999, "F", "", 0)});
    // Builds an order line; DCTP is the discount percentage, and lines with 0 are left out.
    const auto line = [](const char *p, int branch, int order, int no, const char *pay, const char *qty, const char *amount,
                         const char *discount) {
        return row({{"BRNN", branch}, {"ORNO", order}, {"LNNO", no}, {"PRP1", "KT"}, {"PRT1", "1000001"},
                    {"PDES", "Filtr oleju"}, {"PCNO", pay}, {"DLQA", qty}, {"TAXA", amount}, {"DCTP", discount}},
                   p);
    };
    host.addRows(kLib, QStringLiteral("QKF310"),
                 {line("LX", 1, 301, 1, "10", "2", "255.00", "15"), line("LX", 1, 301, 2, "10", "1", "50.00", "0"),
                  line("LX", 1, 301, 3, "11", "1", "50.00", "10"), line("LX", 1, 302, 1, "10", "1", "100.00", "5"),
                  line("LX", 2, 303, 1, "10", "1", "100.00", "10"), line("LX", 1, 304, 1, "10", "1", "100.00", "10"),
                  line("LX", 1, 305, 1, "10", "1", "100.00", "10")});
    // The archive line of order 306 is 4 pieces for 80.00 at 20%.
    host.addRows(kLib, QStringLiteral("QKF350"), {line("NL", 1, 306, 1, "12", "4", "80.00", "20")});
    // Contract 3000 is of type 850 with 24 months and status A; contract 3001 is of type 700.
    host.addRows(kLib, QStringLiteral("TFF155"),
                 {row({{"FYCONO", 3000}, {"FYCOTP", "850"}, {"FYSTDN", 24}, {"FYANCD", 120000}, {"FYFGAC", "T"}, {"FYSTAT", "A"}}),
                  row({{"FYCONO", 3001}, {"FYCOTP", "700"}, {"FYSTDN", 12}, {"FYANCD", 5000}, {"FYFGAC", "T"}, {"FYSTAT", "A"}})});
    // Contract 3000 gets one TFF156 row.
    host.addRows(kLib, QStringLiteral("TFF156"), {row({{"FZCONO", 3000}, {"FZLINE", "3414"}})});
}

TEST(DiscountedPartsControl, LinesOfTheBranchSoldWithADiscount)
{
    FixtureBench f(addDiscountRows);
    QTemporaryDir dir;
    const StatementRun r = runStatement(*f.bench, QStringLiteral("MIRaportKontrolnySprzedazyCzesciUpustyClick"), kMarch1,
                                        kMarch31, dir);
    ASSERT_EQ(r.result.outcome, ReportRegistry::Outcome::Done) << r.result.message.toStdString();
    ASSERT_TRUE(r.book);
    // Like the KSeF lists, this handler asks for the date-only dialog.
    EXPECT_EQ(f.bench->dialogCalls.value(0), (QList<int>{0, 0}));
    // Its default name is the same as the parts sales list's.
    EXPECT_EQ(r.shown.at(0).request.fileName, S("SprzedażCzesci_20260301-20260331_20260402_1405.xlsx"));
    xlsx::Worksheet &s = r.sheet();
    EXPECT_EQ(s.text(1, 3), S("Firma - Tir-Mar Wrocław Sp. z o.o."));
    EXPECT_EQ(s.text(2, 3), S("Oddział - Wrocław"));
    EXPECT_EQ(s.text(4, 7), QStringLiteral("od 2026-03-01"));
    EXPECT_EQ(s.text(4, 8), QStringLiteral("do 2026-03-31"));
    EXPECT_EQ(s.text(6, 3), QStringLiteral(" Data wydruku : 2026-04-02 14:05"));
    // This template's headings are in row 8, one row lower than in the KSeF lists.
    const auto col = [&s](const char *heading) { return headingColumn(s, 8, S(heading)); };
    struct Row
    {
        int row;
        QString number;
        double quantity, amount, discount;
        const char *type, *contract, *state, *months;
    } rows[] = {
        {9, QStringLiteral("4999"), 4, 80, 20, "", "", "", ""},
        {10, kKsef5001, 2, 255, 15, "850", "850", "KONTRAKT AKTYWNY", "24"},
        {11, QStringLiteral("5002"), -1, -100, 5, "700", "", "", ""},
    };
    for (const Row &w : rows) {
        SCOPED_TRACE(w.row);
        EXPECT_EQ(cell(s, w.row, col("Nr faktury (KSeF)")), w.number);
        EXPECT_NEAR(s.value(w.row, col("Ilość")).toDouble(), w.quantity, 1e-9);
        EXPECT_NEAR(s.value(w.row, col("Wartość netto")).toDouble(), w.amount, 1e-9);
        EXPECT_NEAR(s.value(w.row, col("Rabat %")).toDouble(), w.discount, 1e-9);
        EXPECT_EQ(cell(s, w.row, col("Typ kontraktu")), S(w.type));
        EXPECT_EQ(cell(s, w.row, col("Kontrakt 850/851")), S(w.contract));
        EXPECT_EQ(cell(s, w.row, col("Stan kontraktu")), S(w.state));
        EXPECT_EQ(cell(s, w.row, col("Okres (mies.)")), S(w.months));
    }
    // The VIN is the three stored parts run together.
    EXPECT_EQ(cell(s, 10, col("VIN")), QStringLiteral("XLR123456TE000111"));
    // Three data rows fill rows 9 to 11, row 12 is empty, and the end line in C13 is the last row.
    EXPECT_TRUE(s.text(12, 3).isEmpty());
    EXPECT_EQ(s.text(13, 3), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_EQ(s.lastRow(), 13);
}

} // namespace
