/*
 * Tests the card-payment sales register at three levels: the SQL it builds for a dealer library,
 * the rule that turns one query field into a spreadsheet cell, and whole runs through the registry
 * handler that fill an xlsx template. A whole run goes through RegisterRun, which builds a standin
 * host and pins the bench's clock. It then drives the print-parameter dialog. ScriptedDialogs
 * answers the save dialog and the "file made" question in the order they are queued. The finished
 * workbook is opened and read cell by cell, by the totals the formulas compute, and as LibreOffice
 * computes them.
 */
#include "reports/CreditCardRegister.h"
#include "reports/ExcelStatement.h"
#include "reports/SalesStatements.h"
#include "reports/tests/ReportTestSupport.h"

#include "data/HostConnection.h"
#include "data/fTools.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialog.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "reportframe/fParametryWydruku.h"
#include "run/ReportRegistry.h"

#include <QLabel>
#include "testing/ScriptedDialogs.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"
#include "xlsx/Package.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"
#include "xlsx/testing/ComputedValue.h"
#include "xlsx/testing/LibreOfficeCsv.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>

#include <gtest/gtest.h>

#include <cmath>

using namespace brx;
using brx::testing::ScriptedDialogs;
using brx::testing::StandinHost;
using brx::testing::TempProgramFolder;
using brx::testing::ReportBench;
using brx::xlsx::testing::computedValue;

namespace {

// Turns a UTF-8 literal into a QString, so that the Polish letters in expected texts compare as
// the program writes them.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Each case gives a library name and what the SQL must contain: the payment codes after
// trim(ATPTCD), and for Romania a customer-group condition with an AT prefix and one with an AJ
// prefix.
TEST(CreditCardRegisterSql, PaymentCodesByCountry)
{
    struct Case
    {
        const char *name, *library, *fragment, *archiveExtra, *currentExtra;
    } cases[] = {
        {"Poland: card code 004", "PLQK0PD04", " in ( '004' )", nullptr, nullptr},
        {"lower-case sk is upper-cased first", "skQK0PD02", " in ( '01' )", nullptr, nullptr},
        {"Romania adds the customer group", "ROQK0PD07", " in ( '007', '000' ) and ATGNN1 = 3 ", "ATGNN1 = 3",
         "AJGNN1 = 3"},
        {"any other country", "CZQK0PD01", " in ( '004' )", nullptr, nullptr},
    };
    // The period, the trailing order and the extra condition are checked for every library, so a
    // change to any country's branch shows up here.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString sql = creditCardRegisterSql(S(c.library), QDate(2026, 3, 1), QDate(2026, 3, 31));
        EXPECT_TRUE(sql.contains(QStringLiteral("trim( ATPTCD ) ") + S(c.fragment))) << sql.toStdString();
        // The period 2026-03-01 to 2026-03-31 must appear exactly three times in the statement.
        EXPECT_EQ(sql.count(QStringLiteral("'2026-03-01' and '2026-03-31'")), 3);
        EXPECT_TRUE(sql.endsWith(QStringLiteral("order by 2, 4 ")));
        if (c.archiveExtra) {
            // The Romanian condition appears twice with the AT prefix and once with the AJ prefix.
            EXPECT_EQ(sql.count(S(c.archiveExtra)), 2);
            EXPECT_EQ(sql.count(S(c.currentExtra)), 1);
        } else {
            // No other country may carry the customer-group condition in any form.
            EXPECT_FALSE(sql.contains(QStringLiteral("GNN1 = 3")));
        }
    }
    // A lower-case library still yields the upper-case key: "plqk0pd04" gives "PL04".
    EXPECT_EQ(dealerKeyOfLibrary(QStringLiteral("plqk0pd04")), QStringLiteral("PL04"));
}

// Each case feeds creditCardCellValue a field name, the running number 7, a value, an Excel number
// format and the query field's type, and names the QVariant the cell must get. An expected empty
// QString means the cell stays empty. Dates become Excel day numbers. For example, 2026-03-05 is
// 46023 for 1 January 2026, plus 59 days of January and February, plus 4, which gives 46086.
TEST(CreditCardRegisterCells, ValueRules)
{
    struct Case
    {
        const char *name;
        const char *field;
        QVariant value;
        const char *format;
        QVariant expected;
        // Defaults to Text, so only the cases that name Integer or Decimal reach the numeric-field
        // rules.
        FieldType type = FieldType::Text; // of the query's field
    } cases[] = {
        {"RECNO is the running number", "RECNO", QString(), "0", 7},
        {"date as Excel's day number", "AJINDT", QDate(2026, 3, 5), "yyyy-mm-dd", 46086.0},
        {"date under a Polish format", "AJINDT", QDate(2026, 3, 5), "rrrr-mm-dd", 46086.0},
        {"date under a short Polish format", "AJINDT", QDate(2026, 3, 5), "rr-mm-dd", 46086.0},
        {"date under a format with a time", "AJINDT", QDate(2026, 3, 5), "dd.mm.yyyy hh:mm", 46086.0},
        {"\"rr\" in quoted text is no date: the amount stays", "NETTO", QStringLiteral("12.50"), "#,##0.00\" korr.\"", 12.5},
        {"\"yy\" in quoted text is no date: the text stays", "AJCA30", QStringLiteral("Terry "), "@\" (yy)\"", QStringLiteral("Terry")},
        {"\"rr\" in a bracketed currency is no date", "AJORNO", 104001.0, "[$Terr-415]0", QStringLiteral("104001")},
        {"a time without a year is no date", "AJUSID", QStringLiteral("ANOWAK"), "hh:mm", QStringLiteral("ANOWAK")},
        {"date on 1940-01-01 is empty", "FXDLDT", QDate(1940, 1, 1), "yyyy-mm-dd", QString()},
        {"the host's no-date 0001-01-01 is left empty", "FXDLDT", QDate(1, 1, 1), "yyyy-mm-dd", QString()},
        {"also as text", "FXDLDT", QStringLiteral("0001-01-01"), "yyyy-mm-dd", QString()},
        {"zero amount is empty", "NETTO", 0.0, "#,##0.00", QString()},
        {"negative amount stays a number", "NETTO", -100.0, "#,##0.00", -100.0},
        {"amount as decimal text", "VAT", QStringLiteral("23.00"), "##0,00", 23.0},
        {"text trimmed", "AJCA30", QStringLiteral("Firma X   "), "General", QStringLiteral("Firma X")},
        {"number under a general format is its text", "AJORNO", 104001.0, "General", QStringLiteral("104001")},
        {"a number field under a whole-number format is a number", "AJINVN", qlonglong(104739), "0", 104739.0,
         FieldType::Integer},
        {"a number field under a general format is a number", "AJORNO", QStringLiteral("104001"), "General", 104001.0,
         FieldType::Decimal},
        {"a number field's 0 outside an amount format stays 0", "AJGNN2", QStringLiteral("0"), "0", 0.0, FieldType::Decimal},
        {"a number field's 0 under an amount format is empty", "NETTO", QStringLiteral("0.00"), "#,##0.00", QString(),
         FieldType::Decimal},
        {"a number field's NULL is empty", "AJINVN", QVariant(QMetaType::fromType<qlonglong>()), "0", QString(),
         FieldType::Integer},
    };
    // SCOPED_TRACE puts the case name on any failure, since every case runs inside one test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The running number passed is 7, which is why the RECNO case expects 7.
        EXPECT_EQ(creditCardCellValue(S(c.field), 7, c.value, S(c.format), c.type), c.expected);
    }
}

// Builds one QKF010 order row. The AJ amounts here are fixed texts, while the register's net, VAT
// and gross in the tests below match the invoice rows instead: 150 + 50 net and 46 VAT give the
// 200, 46 and 246 of row 8.
QVariantMap order(int branch, int orderNo, int invoiceNo, const char *kind, const QDate &day, const char *payment,
                  int customer, const char *name)
{
    return {{QStringLiteral("AJGNN2"), branch}, {QStringLiteral("AJORNO"), orderNo}, {QStringLiteral("AJINVN"), invoiceNo},
            {QStringLiteral("AJSTCN"), 5}, {QStringLiteral("AJCDC"), QStringLiteral("E")}, {QStringLiteral("AJCD1"), QStringLiteral("W")},
            {QStringLiteral("AJCD2"), S(kind)}, {QStringLiteral("AJINDT"), day}, {QStringLiteral("AJPTCD"), S(payment)},
            {QStringLiteral("AJCNUM"), customer}, {QStringLiteral("AJCA30"), S(name)}, {QStringLiteral("AJUSID"), QStringLiteral("ANOWAK")},
            {QStringLiteral("AJSUBV"), QStringLiteral("100.00")}, {QStringLiteral("AJVATX"), QStringLiteral("23.00")},
            {QStringLiteral("AJITOT"), QStringLiteral("123.00")}, {QStringLiteral("AJNOTE"), QStringLiteral("Karta: **** 1234")}};
}

// Builds an invoice row whose column names start with the two-letter prefix. FX is used for QKF164
// and EF for QKF110. TAM1 and TAM2 add to the net, and VAT1 is the VAT, as the expected cells
// show.
QVariantMap invoice(const char *prefix, int branch, int orderNo, int invoiceNo, const char *flag, const char *net1,
                    const char *net2, const char *vat1, const QDate &due)
{
    const QString p = S(prefix);
    return {{p + QStringLiteral("BRNN"), branch}, {p + QStringLiteral("INVN"), invoiceNo}, {p + QStringLiteral("ORNO"), orderNo},
            {p + QStringLiteral("CDE2"), S(flag)}, {p + QStringLiteral("TAM1"), S(net1)}, {p + QStringLiteral("TAM2"), S(net2)},
            {p + QStringLiteral("VAT1"), S(vat1)}, {p + QStringLiteral("DLDT"), due}};
}

// Two branches: branch 1 with three card invoices (one a credit note, one from the archive orders, one with an
// e-invoice number), branch 3 with two; around them a cash invoice, an internal sale and an invoice outside
// the period that the register leaves out.
void addRegisterRows(StandinHost &host)
{
    const QString lib = QStringLiteral("PLQK0PD04");
    const QDate d1(2026, 3, 3), d2(2026, 3, 10), d3(2026, 3, 20), due(2026, 3, 31);
    // Of these six orders, only the four with payment code 004 inside March reach the register.
    // Order 104 pays with 000, and order 105 falls on 1 April.
    host.addRows(lib, QStringLiteral("QKF010"),
                 {order(1, 101, 5001, "F", d1, "004", 11, "Trans-Pol Sp. z o.o."),
                  order(1, 103, 5003, "C", d3, "004", 11, "Trans-Pol Sp. z o.o."),
                  order(3, 301, 7001, "F", d1, "004", 12, "Łukasz Wiśniewski"),
                  order(3, 302, 7002, "F", d2, "004", 13, "Spedycja Żółw"),
                  order(1, 104, 5004, "F", d2, "000", 11, "Gotówkowy klient"),
                  order(1, 105, 5005, "F", QDate(2026, 4, 1), "004", 11, "Poza okresem")});
    // The internal sale differs from a card sale only by a blank AJCDC, and it must stay out of
    // the register.
    QVariantMap internal = order(1, 106, 5006, "F", d2, "004", 11, "Sprzedaż wewnętrzna");
    internal[QStringLiteral("AJCDC")] = QStringLiteral(" ");
    host.addRows(lib, QStringLiteral("QKF010"), {internal});
    // Order 102 is copied into the archive table under AT names: mid(2) drops the AJ of each key,
    // so AJORNO becomes ATORNO.
    QVariantMap archived = order(1, 102, 5002, "F", d2, "004", 14, "Auto-Mar");
    QVariantMap archiveRow;
    for (auto it = archived.begin(); it != archived.end(); ++it)
        archiveRow.insert(QStringLiteral("AT") + it.key().mid(2), it.value());
    host.addRows(lib, QStringLiteral("QKF020"), {archiveRow});
    host.addRows(lib, QStringLiteral("QKF164"),
                 {invoice("FX", 1, 101, 5001, "F", "150.00", "50.00", "46.00", due),
                  invoice("FX", 1, 103, 5003, "C", "60.00", "40.00", "23.00", due),
                  invoice("FX", 3, 301, 7001, "F", "10.00", "0.00", "2.30", due),
                  invoice("FX", 3, 302, 7002, "F", "0.00", "0.00", "0.00", due),
                  invoice("FX", 1, 104, 5004, "F", "999.00", "0", "0", due),
                  invoice("FX", 1, 105, 5005, "F", "999.00", "0", "0", due),
                  invoice("FX", 1, 106, 5006, "F", "999.00", "0", "0", due)});
    // The archived order's invoice lies in QKF110 under the EF prefix. It becomes row 9 with 1000
    // net, 230 VAT and 1230 gross.
    host.addRows(lib, QStringLiteral("QKF110"), {invoice("EF", 1, 102, 5002, "F", "1000.00", "0.00", "230.00", due)});
    // Invoice 5001 has an external number and shows it in column 4. Invoice 7001's number is
    // empty, so its row shows the invoice number "7001" instead.
    host.addRows(lib, QStringLiteral("QKF875"),
                 {{{QStringLiteral("I9BRNN"), 1}, {QStringLiteral("I9INVN"), 5001}, {QStringLiteral("I9EXIN"), QStringLiteral("KSEF-2026-0001")}},
                  {{QStringLiteral("I9BRNN"), 3}, {QStringLiteral("I9INVN"), 7001}, {QStringLiteral("I9EXIN"), QString()}}});
    host.addRows(lib, QStringLiteral("QKF071"), {{{QStringLiteral("CSCUNO"), 11}, {QStringLiteral("CSIVLK"), QStringLiteral("T")}}});
}

// The register run from the program's registry on a host of its own: the print-parameter dialog itself,
// with March typed in and OK pressed.
struct RegisterRun
{
    // Declared before the bench, so the host is built before the bench is made in the constructor
    // body.
    StandinHost host;
    std::unique_ptr<ReportBench> bench;

    // Rows fills the host through addRegisterRows, Empty adds the library with no rows, and Demo
    // loads the demo data.
    enum class Data { Rows, Empty, Demo };
    explicit RegisterRun(Data data = Data::Rows)
    {
        if (data == Data::Rows)
            addRegisterRows(host);
        else if (data == Data::Empty)
            host.addLibrary(QStringLiteral("PLQK0PD04"));
        else
            host.addDemoData();
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(host.build()) << host.errorText().toStdString();
        bench = std::make_unique<ReportBench>(QStringLiteral("PLQK0PD04"), 1, ReportBench::Host::Own);
        // The pinned clock gives the suggested file name
        // Sprzedaz-KartaKredytowa_20260402_1405.xlsx and the print stamp "2026-04-02 14:05".
        bench->now = QDateTime(QDate(2026, 4, 2), QTime(14, 5));
        // Checks that the dialog opens in mode 0 on page 0 with the register's title, then types
        // in March and presses OK. A change to the dialog's setup fails each run here.
        bench->drive = [](ParamDialog &d) {
            EXPECT_EQ(d.Mode(), 0);
            EXPECT_EQ(d.Page(), 0);
            EXPECT_EQ(d.form().pnlTitle()->text(), QStringLiteral("Rejestr sprzedazy wg form platnosci"));
            d.form().dateEdit(QStringLiteral("jvDE1OdDaty"))->setNullableDate(QDate(2026, 3, 1));
            d.form().dateEdit(QStringLiteral("jvDE1DoDaty"))->setNullableDate(QDate(2026, 3, 31));
            d.btnOKClick();
        };
    }
    // Ends the bench explicitly before the host it reads from.
    ~RegisterRun() { bench.reset(); }
    ReportRegistry::Result run() { return bench->run(QStringLiteral("MIRejestrSprzedayPTCCClick")); }
};

TEST(CreditCardRegister, TwoBranchesOfThreeAndTwoInvoices)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("karta.xlsx"));
    RegisterRun r;
    ScriptedDialogs dialogs;
    // The save dialog is answered with the target path, and the question is answered Yes, which is
    // why the shell then opens the target.
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: ") + target, DialogSeam::Answer::Yes);
    const auto result = r.run();
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialogs.shown().at(0).request.fileName, QStringLiteral("Sprzedaz-KartaKredytowa_20260402_1405.xlsx"));
    EXPECT_EQ(QDir(dialogs.shown().at(0).request.directory), QDir(MyDocumentsFolder()));
    EXPECT_EQ(dialogs.shown().at(0).request.filter, QStringLiteral("Excel (*.xlsx)"));
    EXPECT_EQ(dialogs.shown().at(1).message.text, QStringLiteral("Powstał zbiór: ") + target + QStringLiteral(". Czy chcesz go otworzyć ?"));
    EXPECT_EQ(r.bench->shell.opened, QStringList{target});
    // After the run, the temp folder must hold no brx-karta-* folder.
    EXPECT_TRUE(QDir(TempFolder()).entryList({QStringLiteral("brx-karta-*")}, QDir::Dirs).isEmpty())
        << "the run's working copy goes with the run";
    // Five register rows in all: three in branch 1 and two in branch 3. Panel 3 shows "5/5" first
    // and last.
    EXPECT_EQ(r.bench->shell.panel3.first(), QStringLiteral("5/5"));
    EXPECT_EQ(r.bench->shell.panel3.last(), QStringLiteral("5/5"));

    xlsx::Error error;
    auto book = xlsx::Workbook::open(target, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    // sheet(1) is the only sheet left, "Karta kredytowa".
    EXPECT_EQ(book->sheetNames(), QStringList{QStringLiteral("Karta kredytowa")}) << "the block sheet is deleted";
    ASSERT_NE(book->sheet(1), nullptr);
    xlsx::Worksheet &s = *book->sheet(1);
    // Branch 1's label carries its branch name. Branch 3 has none and falls back to its number
    // (see row 14).
    EXPECT_EQ(s.text(6, 1), S("Oddzial: Tir-Mar Wrocław"));
    EXPECT_TRUE(s.format(6, 1).font.bold);
    EXPECT_EQ(s.text(2, 6), QStringLiteral(" Data wydruku : 2026-03-01  do daty: 2026-03-31"));
    EXPECT_EQ(s.format(2, 6).font.color, xlsx::Color::fromColorIndex(31));
    EXPECT_EQ(s.format(1, 6).font.color, xlsx::Color::fromColorIndex(31));
    EXPECT_EQ(s.text(1, 9), QStringLiteral("Data wydruku : 2026-04-02 14:05"));

    // Branch 1: rows 8 to 10 by invoice number, then the totals.
    struct Row
    {
        // One expected register row: the sheet row, running number, branch, order number, invoice
        // number text, amounts and kind. An empty QString for an amount means the cell must be
        // empty.
        int row;
        int lp;
        QVariant branch, invoice;
        const char *number;
        QVariant net, vat, gross;
        const char *kind;
    } rows[] = {
        {8, 1, 1.0, 101.0, "KSEF-2026-0001", 200.0, 46.0, 246.0, "F"},
        {9, 2, 1.0, 102.0, "5002", 1000.0, 230.0, 1230.0, "F"},
        {10, 3, 1.0, 103.0, "5003", -100.0, -23.0, -123.0, "C"},
        {16, 1, 3.0, 301.0, "7001", 10.0, 2.3, 12.3, "F"},
        {17, 2, 3.0, 302.0, "7002", QString(), QString(), QString(), "F"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(s.value(row.row, 1), QVariant(double(row.lp)));
        EXPECT_EQ(s.value(row.row, 2), row.branch);
        EXPECT_EQ(s.value(row.row, 3), row.invoice);
        EXPECT_EQ(s.text(row.row, 4), S(row.number));
        // Column 5 holds the invoice date as a day count from 1899-12-30. Rows 9 and 17 are dated
        // 10 March, row 10 is dated 20 March, and the rest are dated 3 March.
        EXPECT_EQ(s.value(row.row, 5), QVariant(double(QDate(1899, 12, 30).daysTo(row.row == 9 ? QDate(2026, 3, 10) : row.row == 10 ? QDate(2026, 3, 20) : row.row == 17 ? QDate(2026, 3, 10) : QDate(2026, 3, 3)))));
        EXPECT_EQ(s.numberFormat(row.row, 5), QStringLiteral("yyyy-mm-dd"));
        // Columns 9 to 11 are net, VAT and gross. Row 17's invoice is all zeros, so its three
        // cells must stay empty rather than hold 0.
        for (int c = 9; c <= 11; ++c) {
            const QVariant want = c == 9 ? row.net : c == 10 ? row.vat : row.gross;
            if (want.toString().isEmpty())
                EXPECT_TRUE(s.text(row.row, c).isEmpty());
            else
                EXPECT_NEAR(s.value(row.row, c).toDouble(), want.toDouble(), 1e-9);
        }
        EXPECT_EQ(s.text(row.row, 12), S(row.kind));
    }
    // Each branch block runs label, heading, rows, then total. Branch 1 takes rows 6, 7, 8–10 and
    // 11. Two blank rows follow, then branch 3 takes 14, 15, 16–17 and 18, and the end line sits
    // at 21.
    EXPECT_EQ(s.formula(11, 9).toUpper(), QStringLiteral("SUM(I8:I10)"));
    EXPECT_EQ(s.formula(11, 11).toUpper(), QStringLiteral("SUM(K8:K10)"));
    EXPECT_EQ(s.text(11, 6), S("Suma forma płatności: Karta kredytowa:"));
    EXPECT_TRUE(s.text(12, 1).isEmpty());
    EXPECT_EQ(s.text(14, 1), QStringLiteral("Oddzial: 3")) << "no P_QKF220 row for branch 3";
    EXPECT_TRUE(s.format(14, 1).font.bold);
    EXPECT_EQ(s.text(15, 9), QStringLiteral("Netto")) << "the heading row of the copied block";
    EXPECT_EQ(s.formula(18, 10).toUpper(), QStringLiteral("SUM(J16:J17)"));
    EXPECT_EQ(s.text(18, 6), S("Suma forma płatności: Karta kredytowa:"));
    EXPECT_EQ(s.text(21, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_EQ(s.lastRow(), 21);

    // What a spreadsheet shows: the totals computed, amounts with two decimals, dates as dates.
    EXPECT_EQ(s.text(8, 4), QStringLiteral("KSEF-2026-0001"));
    EXPECT_EQ(s.value(8, 5), QVariant(xlsx::dateToSerial(QDate(2026, 3, 3))));
    EXPECT_EQ(s.numberFormat(8, 5), QStringLiteral("yyyy-mm-dd"));
    EXPECT_NEAR(computedValue(s, 10, 9).value_or(NAN), -100, 1e-9);
    // The net total is 200 + 1000 − 100 = 1100, and the gross total is 246 + 1230 − 123 = 1353.
    // Branch 3's gross total is 12.3, because the empty cell adds nothing.
    EXPECT_NEAR(computedValue(s, 11, 9).value_or(NAN), 1100, 1e-9) << "the branch total";
    EXPECT_NEAR(computedValue(s, 11, 11).value_or(NAN), 1353, 1e-9);
    EXPECT_NEAR(computedValue(s, 18, 11).value_or(NAN), 12.3, 1e-9);
    for (const auto &[row, column] : {std::pair{10, 9}, std::pair{11, 9}, std::pair{11, 11}, std::pair{18, 11}})
        EXPECT_EQ(s.numberFormat(row, column), QStringLiteral("#,##0.00")) << row << "," << column;
    EXPECT_EQ(s.text(21, 1), QStringLiteral("KONIEC ZESTAWIENIA"));

    // LibreOffice opens it and computes the totals as above.
    brx::xlsx::testing::SheetTexts sheets;
    QString loError;
    // LibreOffice's CSV is zero-based, so csv[10].value(8) is row 11, column I.
    ASSERT_TRUE(brx::xlsx::testing::libreOfficeSheets(target, &sheets, &loError)) << loError.toStdString();
    const QList<QStringList> csv = sheets.first();
    ASSERT_GE(csv.size(), 21);
    EXPECT_EQ(csv[10].value(8), QStringLiteral("1,100.00")) << "the branch total";
    EXPECT_EQ(csv[20].value(0), QStringLiteral("KONIEC ZESTAWIENIA"));
}

TEST(CreditCardRegister, EmptyPeriodGoesOnWithTotalsAndEndRow)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("pusty.xlsx"));
    RegisterRun r(RegisterRun::Data::Empty);
    ScriptedDialogs dialogs;
    // An empty period still asks where to save. It then shows "Brak danych " and asks about the
    // made file, which is answered No.
    dialogs.expectSaveFile(target)
        .expectMessage(QStringLiteral("Brak danych "))
        .expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    const auto result = r.run();
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_TRUE(r.bench->shell.opened.isEmpty()) << "No opens nothing";
    xlsx::Error error;
    auto book = xlsx::Workbook::open(target, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    ASSERT_NE(book->sheet(1), nullptr);
    xlsx::Worksheet &s = *book->sheet(1);
    // With no rows, the first total lands right after the heading at row 8. Its range runs from 8
    // up to 7, an empty range, and the end line falls at row 11.
    EXPECT_EQ(s.formula(8, 9).toUpper(), QStringLiteral("SUM(I8:I7)"));
    EXPECT_EQ(s.text(11, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_TRUE(s.text(6, 1).isEmpty()) << "no branch, no label";
}

// The demo dealer 04 has card payments with credit notes in both branches.
TEST(CreditCardRegister, DemoDealerFillsBothBranches)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("demo.xlsx"));
    RegisterRun r(RegisterRun::Data::Demo);
    ScriptedDialogs dialogs;
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    ASSERT_EQ(r.run().outcome, ReportRegistry::Outcome::Done);
    xlsx::Error error;
    auto book = xlsx::Workbook::open(target, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    ASSERT_NE(book->sheet(1), nullptr);
    xlsx::Worksheet &s = *book->sheet(1);
    QStringList labels;
    int rows = 0, negative = 0;
    // A data row is one whose column 2, the branch, is above zero. Negative gross values in column
    // 11 count as credit notes.
    for (int row = 6; row <= s.lastRow(); ++row) {
        if (s.text(row, 1).startsWith(QStringLiteral("Oddzial: ")))
            labels << s.text(row, 1);
        if (s.value(row, 2).toDouble() > 0) {
            ++rows;
            EXPECT_EQ(s.text(row, 13).isEmpty(), false);
            if (s.value(row, 11).toDouble() < 0)
                ++negative;
        }
    }
    EXPECT_EQ(labels, (QStringList{S("Oddzial: Tir-Mar Wrocław"), QStringLiteral("Oddzial: Tir-Mar Legnica")}));
    EXPECT_GT(rows, 5);
    EXPECT_EQ(s.text(s.lastRow(), 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_GE(negative, 1) << "a card credit note of the month";

    SCOPED_TRACE("readable as printed: texts within their columns, the end line not centred, A4 across");
    int ksef = 0;
    for (int row = 8; row < s.lastRow(); ++row) {
        // Column widths are checked against the longest texts of the invoice-number and buyer
        // columns.
        for (const int column : {4, 6}) { // invoice number (KSeF), buyer
            const QString text = s.text(row, column);
            // A 35-character invoice number is counted as an external number from the demo data.
            if (column == 4 && text.size() == 35)
                ++ksef;
            // Excel's width counts characters of the standard font's digits; a letter needs about as much.
            EXPECT_GE(s.columnWidth(column), text.size() + 1) << row << ": " << text.toStdString();
        }
    }
    EXPECT_GT(ksef, 0) << "the demo's KSeF numbers";
    EXPECT_NE(s.format(s.lastRow(), 1).alignment.horizontal, xlsx::HorizontalAlignment::Center);
    EXPECT_NE(s.format(s.lastRow(), 1).alignment.horizontal, xlsx::HorizontalAlignment::CenterContinuous);
    // Reads the raw package to check the page setup in the sheet's XML.
    xlsx::Package package;
    QString detail;
    ASSERT_TRUE(package.readFile(target, &detail)) << detail.toStdString();
    const QString sheetXml = QString::fromUtf8(package.part(QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("paperSize=\"9\""))) << "A4";
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("orientation=\"landscape\"")));
}

// Each scope makes its own RegisterRun, so the second starts from a complete template again.
TEST(CreditCardRegister, CancelsAndMissingTemplate)
{
    {
        SCOPED_TRACE("save dialog cancelled: no file, no question");
        RegisterRun r;
        ScriptedDialogs dialogs;
        // An empty path answers the save dialog as a cancel. The run still ends Done and opens
        // nothing.
        dialogs.expectSaveFile(QString());
        EXPECT_EQ(r.run().outcome, ReportRegistry::Outcome::Done);
        EXPECT_TRUE(r.bench->shell.opened.isEmpty());
    }
    {
        SCOPED_TRACE("template missing: the full path, no save dialog");
        RegisterRun r;
        const QString path = r.bench->folder.filePath(QStringLiteral("Skeleton/Sprzedaz-KartaKredytowa.xlsx"));
        // The template is removed from this run's Skeleton folder only. The run must then name it
        // by its full path in a message.
        ASSERT_TRUE(QFile::remove(path));
        ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Brak zbioru: ") + path);
        EXPECT_EQ(r.run().outcome, ReportRegistry::Outcome::Done);
        EXPECT_EQ(dialogs.lastText(), QStringLiteral("Brak zbioru: ") + path);
    }
}

// A template without its block sheet "Wzor" (a user's edit) fails before the save dialog, naming the template
// as it lies in Skeleton/ and the sheet it lacks; no work folder is made, nothing is written.
TEST(CreditCardRegister, ATemplateWithoutItsBlockSheetWritesNothing)
{
    RegisterRun r;
    const QString skeleton = r.bench->folder.filePath(QStringLiteral("Skeleton/Sprzedaz-KartaKredytowa.xlsx"));
    {
        xlsx::Error error;
        auto book = xlsx::Workbook::open(skeleton, &error);
        ASSERT_TRUE(book) << error.text().toStdString();
        // Deletes "Wzor" from the template and saves it in place, so the run meets the edited
        // file.
        ASSERT_TRUE(book->deleteSheet(book->sheetIndex(QStringLiteral("Wzor")), &error)) << error.text().toStdString();
        ASSERT_TRUE(book->save(&error)) << error.text().toStdString();
    }
    // A snapshot of the temp folder, hidden entries included. It is compared after the run to
    // prove no work folder was left behind.
    const QStringList temporary = QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    ScriptedDialogs dialogs;
    const ReportRegistry::Result result = r.run();
    // The missing sheet ends the run as Failed, unlike the missing template above, which ends Done
    // after its message.
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Failed);
    const QString expected = QStringLiteral("Skoroszyt jest uszkodzony: ") + skeleton + QStringLiteral(" (brak arkusza Wzor)");
    EXPECT_EQ(result.message.toStdString(), expected.toStdString());
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "no save dialog";
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), temporary);
}

} // namespace
