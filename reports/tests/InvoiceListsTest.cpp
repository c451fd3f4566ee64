/*
 * Checks the signed invoice amounts against a table of cases, then prints several invoice lists
 * through the report registry on a host seeded by ListRun and compares their printed lines.
 * ListRun fills the order, archive order, invoice, e-invoice number, sundry invoice, sundry line
 * and payment form tables. It also scripts the parameter dialog to take March and press OK. Each
 * list test builds its own ListRun, runs one handler, and picks single lines out of the text with
 * lineWith.
 */
#include "reports/SalesStatements.h"
#include "reports/tests/ReportTestSupport.h"

#include "data/HostConnection.h"
#include "dataset/Query.h"
#include "layout/ReportRenderer.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialog.h"
#include "reportframe/ReportRunner.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "reportframe/fParametryWydruku.h"
#include "run/ReportRegistry.h"
#include "testing/ScriptedDialogs.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::ScriptedDialogs;
using brx::testing::StandinHost;
using brx::testing::TempProgramFolder;
using brx::testing::ReportBench;

namespace {

// Turns UTF-8 literals into QString, so the Polish letters in names and headings compare
// correctly.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Net is total minus VAT, so 123.0 and 23.0 give 100.00. Only the flag C, even with trailing
// blanks, makes all three amounts negative. Other correction kinds such as K keep their sign, and
// null amounts print as 0.00.
TEST(InvoiceListAmounts, SignedByTheDocumentFlag)
{
    struct Case
    {
        const char *name, *cd2;
        // QVariant lets one table hold doubles, decimal text and null values. Decimal text gives
        // exact cents: 0.10 minus 0.02 gives 0.08.
        QVariant itot, vatx;
        const char *netto, *vat, *brutto;
    } cases[] = {
        {"invoice", "F", 123.0, 23.0, "100.00", "23.00", "123.00"},
        {"credit note stored positive", "C", 123.0, 23.0, "-100.00", "-23.00", "-123.00"},
        {"credit note as decimal text", "C", QStringLiteral("0.10"), QStringLiteral("0.02"), "-0.08", "-0.02", "-0.10"},
        {"other correction kind is not signed", "K", 50.0, 0.0, "50.00", "0.00", "50.00"},
        {"flag with blanks", "C ", 1.0, 0.0, "-1.00", "0.00", "-1.00"},
        {"null amounts", "F", QVariant(), QVariant(), "0.00", "0.00", "0.00"},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE adds the case name to any failure inside this iteration, so a failing row
        // of the table can be found.
        SCOPED_TRACE(c.name);
        const SignedAmounts a = signedInvoiceAmounts(S(c.cd2), c.itot, c.vatx);
        EXPECT_EQ(a.netto, S(c.netto));
        EXPECT_EQ(a.vat, S(c.vat));
        EXPECT_EQ(a.brutto, S(c.brutto));
    }
}

// Builds one order header row for the table whose field prefix is p: AJ for current orders, AT for
// archive ones. The customer number is 500 plus the order number modulo 100, so order 201 prints
// customer 501.
QVariantMap orderRow(const char *p, int branch, int orderNo, int invoiceNo, const char *type, const char *kind,
                     const QDate &day, const char *payment, const char *name, const char *itot, const char *vatx)
{
    const QString x = S(p);
    return {{x + QStringLiteral("GNN2"), branch}, {x + QStringLiteral("ORNO"), orderNo}, {x + QStringLiteral("INVN"), invoiceNo},
            {x + QStringLiteral("STCN"), 6}, {x + QStringLiteral("CDC"), QStringLiteral("E")}, {x + QStringLiteral("CD1"), S(type)},
            {x + QStringLiteral("CD2"), S(kind)}, {x + QStringLiteral("INDT"), day}, {x + QStringLiteral("PTCD"), S(payment)},
            {x + QStringLiteral("CNUM"), 500 + orderNo % 100}, {x + QStringLiteral("CA30"), S(name)},
            {x + QStringLiteral("ITOT"), S(itot)}, {x + QStringLiteral("VATX"), S(vatx)}};
}

// corrected holds the number of the invoice that a correction refers to, and is 0 for a plain
// invoice. The correction list prints it as its own column.
QVariantMap invoiceRow(int branch, int orderNo, int invoiceNo, const char *flag, const char *net, const char *vat,
                       const char *gross, int corrected = 0)
{
    return {{QStringLiteral("FXBRNN"), branch}, {QStringLiteral("FXORNO"), orderNo}, {QStringLiteral("FXINVN"), invoiceNo},
            {QStringLiteral("FXCDE2"), S(flag)}, {QStringLiteral("FXTAM1"), S(net)}, {QStringLiteral("FXVAT1"), S(vat)},
            {QStringLiteral("FXITO2"), S(gross)}, {QStringLiteral("FXDLDT"), QDate(2026, 3, 31)}, {QStringLiteral("FXCRNO"), corrected}};
}

// The lists run from the program's registry on a host of their own: the print-parameter dialog itself,
// with March typed in and OK pressed.
struct ListRun
{
    StandinHost host;
    std::unique_ptr<ReportBench> bench;

    ListRun()
    {
        const QString lib = QStringLiteral("PLQK0PD04");
        const QDate d1(2026, 3, 4), d2(2026, 3, 18);
        // Orders 201 to 204 are in branch 1 within the period. Order 205 is in branch 2 and 206
        // falls after the period, so every list must leave those two out.
        host.addRows(lib, QStringLiteral("QKF010"),
                     {orderRow("AJ", 1, 201, 6001, "W", "F", d1, "000", "Trans-Bud Sp. z o.o.", "123.00", "23.00"),
                      orderRow("AJ", 1, 202, 6002, "W", "C", d2, "000", "Trans-Bud Sp. z o.o.", "123.00", "23.00"),
                      orderRow("AJ", 1, 203, 6003, "3", "F", d2, "004", "Łódzki Przewóz", "246.00", "46.00"),
                      orderRow("AJ", 1, 204, 6004, "3", "K", d2, "004", "Łódzki Przewóz", "50.00", "0.00"),
                      orderRow("AJ", 2, 205, 6005, "W", "F", d2, "000", "Inny oddział", "999.00", "0.00"),
                      orderRow("AJ", 1, 206, 6006, "W", "F", QDate(2026, 4, 2), "000", "Poza okresem", "999.00", "0.00")});
        // Archive order 199 has its invoice 5999 in the current invoice table, so the first list
        // has to join archive orders too.
        host.addRows(lib, QStringLiteral("QKF020"),
                     {orderRow("AT", 1, 199, 5999, "W", "F", d1, "000", "Archiwum Trans", "61.50", "11.50")});
        host.addRows(lib, QStringLiteral("QKF164"),
                     {invoiceRow(1, 201, 6001, "F", "100.00", "23.00", "123.00"),
                      invoiceRow(1, 202, 6002, "C", "100.00", "23.00", "123.00", 6001),
                      invoiceRow(1, 203, 6003, "F", "200.00", "46.00", "246.00"),
                      invoiceRow(1, 204, 6004, "K", "50.00", "0.00", "50.00", 6003),
                      invoiceRow(2, 205, 6005, "F", "999.00", "0.00", "999.00"),
                      invoiceRow(1, 206, 6006, "F", "999.00", "0.00", "999.00"),
                      invoiceRow(1, 199, 5999, "F", "50.00", "11.50", "61.50")});
        // Invoice 6001 has an e-invoice number and 6003 has an empty one. Every other invoice has
        // no row here.
        host.addRows(lib, QStringLiteral("QKF875"),
                     {{{QStringLiteral("I9BRNN"), 1}, {QStringLiteral("I9INVN"), 6001}, {QStringLiteral("I9EXIN"), QStringLiteral("KSEF-6001-XYZ")}},
                      {{QStringLiteral("I9BRNN"), 1}, {QStringLiteral("I9INVN"), 6003}, {QStringLiteral("I9EXIN"), QString()}}});
        // Sundry invoices: two posted in March in branch 1 (one with two lines), one not posted, one elsewhere.
        const auto sundry = [](int branch, int invoiceNo, const char *status, const QDate &day) {
            return QVariantMap{{QStringLiteral("FOBRNN"), branch}, {QStringLiteral("FOINVN"), invoiceNo},
                               {QStringLiteral("FOCUNO"), 700}, {QStringLiteral("FOCNMZ"), S("Żuraw Logistyka")},
                               {QStringLiteral("FOSTCD"), S(status)}, {QStringLiteral("FODATE"), day},
                               {QStringLiteral("FOCREF"), QStringLiteral("REF-A")}, {QStringLiteral("FOAREF"), QStringLiteral("DOD-B")}};
        };
        // Of these, only 7001 and 7002 are posted (P), in branch 1 and within the period.
        host.addRows(lib, QStringLiteral("QKF145"),
                     {sundry(1, 7001, "P", d1), sundry(1, 7002, "P", d2), sundry(1, 7003, "O", d2), sundry(2, 7004, "P", d2)});
        const auto line = [](int invoiceNo, const char *net, const char *vat) {
            return QVariantMap{{QStringLiteral("FPBRNN"), 1}, {QStringLiteral("FPINVN"), invoiceNo},
                               {QStringLiteral("FPNETT"), S(net)}, {QStringLiteral("FPTXAM"), S(vat)}};
        };
        host.addRows(lib, QStringLiteral("QKF146"),
                     {line(7001, "100.00", "23.00"), line(7001, "0.10", "0.02"), line(7002, "40.00", "9.20"),
                      line(7003, "555.00", "0.00")});
        // Only payment code 000 gets a description; code 004 has none.
        host.addRows(lib, QStringLiteral("QKF450"), {{{QStringLiteral("RHCODE"), QStringLiteral("000")}, {QStringLiteral("RHDESC"), S("Gotówka")}}});
        // EXPECT rather than ASSERT, because a constructor cannot return early; the host's error
        // text is printed when the build fails.
        EXPECT_TRUE(host.build()) << host.errorText().toStdString();
        bench = std::make_unique<ReportBench>(QStringLiteral("PLQK0PD04"), 1, ReportBench::Host::Own);
        // Fixes the bench's clock, so each run sees the same current time.
        bench->now = QDateTime(QDate(2026, 4, 10), QTime(9, 0));
        bench->drive = [](ParamDialog &d) {
            d.form().dateEdit(QStringLiteral("jvDE1OdDaty"))->setNullableDate(QDate(2026, 3, 1));
            d.form().dateEdit(QStringLiteral("jvDE1DoDaty"))->setNullableDate(QDate(2026, 3, 31));
            // Only some dialogs carry the JvDESI pair of date fields. The check lets this one
            // drive serve every list handler.
            if (auto *from = d.form().dateEdit(QStringLiteral("JvDESIOdDaty"))) {
                from->setNullableDate(QDate(2026, 3, 1));
                d.form().dateEdit(QStringLiteral("JvDESIDoDaty"))->setNullableDate(QDate(2026, 3, 31));
            }
            d.btnOKClick();
        };
    }
    ~ListRun() { bench.reset(); }
    QString run(const QString &handler)
    {
        // The scripted dialogs object lives only for this one run.
        ScriptedDialogs dialogs;
        return bench->runAndRead(handler);
    }
    const QList<QList<int>> &dialogCalls() const { return bench->dialogCalls; }
};

// The line of the text that contains `key`, simplified.
QString lineWith(const QString &text, const QString &key)
{
    // Returns the first line that contains key, or an empty string if none does. Because of
    // simplified, the expected strings use single spaces.
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.contains(key))
            return line.simplified();
    return QString();
}

TEST(InvoiceLists, InvoicesByOrderTypeWithSignedAmounts)
{
    ListRun r;
    const QString text = r.run(QStringLiteral("ZestawienieFaktur1Click"));
    // The first list is expected to record exactly one dialog call, with the pair 0, 0.
    EXPECT_EQ(r.dialogCalls(), (QList<QList<int>>{{0, 0}}));
    EXPECT_TRUE(text.contains(QStringLiteral("Zestawienie faktur Warsztat/Lada"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Okres: od 2026-03-01 do 2026-03-31")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rodzaj zlecenia: 3 - lada")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rodzaj zlecenia: W - warsztat")));
    // A non-empty e-invoice number prints in place of the invoice number. The leading figure
    // counts within the order type group: type W lists 5999, 6001, 6002, so 6001 is 2 and 6002 is
    // 3.
    EXPECT_EQ(lineWith(text, QStringLiteral("KSEF-6001-XYZ")),
              QStringLiteral("2 KSEF-6001-XYZ 201 2026-03-04 501 Trans-Bud Sp. z o.o. F 100,00 23,00 123,00"));
    EXPECT_EQ(lineWith(text, QStringLiteral(" 6002 ")),
              QStringLiteral("3 6002 202 2026-03-18 502 Trans-Bud Sp. z o.o. C -100,00 -23,00 -123,00"));
    EXPECT_EQ(lineWith(text, QStringLiteral(" 6003 ")), S("1 6003 203 2026-03-18 503 Łódzki Przewóz F 200,00 46,00 246,00"))
        << "an empty e-invoice number shows the invoice number";
    EXPECT_TRUE(text.contains(QStringLiteral("5999"))) << "archive orders with current invoices";
    EXPECT_FALSE(text.contains(QStringLiteral("6005"))) << "another branch";
    EXPECT_FALSE(text.contains(QStringLiteral("6006"))) << "outside the period";
    // The credit note 6002 cancels 6001, leaving 6003 (200.00 / 46.00 / 246.00), 5999 (50.00 /
    // 11.50 / 61.50) and the unsigned 6004 (50.00 / 0.00 / 50.00). Together they sum to 300,00
    // 57,50 357,50.
    EXPECT_TRUE(lineWith(text, QStringLiteral("RAZEM W OKRESIE")).endsWith(QStringLiteral("300,00 57,50 357,50")))
        << lineWith(text, QStringLiteral("RAZEM W OKRESIE")).toStdString();
}

TEST(InvoiceLists, CorrectionListLeavesPlainInvoicesOut)
{
    ListRun r;
    const QString text = r.run(QStringLiteral("Zestawieniewystawionychkorekt1Click"));
    EXPECT_TRUE(text.contains(S("Zestawienie faktur korygujących"))) << text.toStdString();
    // The column after the customer is the corrected invoice number, here 6001. Its count restarts
    // at 1 in each order type group, so 6002 and 6004 are both 1.
    EXPECT_EQ(lineWith(text, QStringLiteral(" 6002 ")),
              QStringLiteral("1 6002 202 2026-03-18 502 Trans-Bud Sp. z o.o. 6001 C -100,00 -23,00 -123,00"));
    EXPECT_EQ(lineWith(text, QStringLiteral(" 6004 ")), S("1 6004 204 2026-03-18 504 Łódzki Przewóz 6003 K 50,00 0,00 50,00"))
        << "another correction kind, not signed";
    // Plain invoices have flag F, so 6001 and 6003 must not appear.
    EXPECT_FALSE(text.contains(QStringLiteral("6001 201"))) << "plain invoices are not listed";
    EXPECT_FALSE(text.contains(QStringLiteral("KSEF-6001")));
}

TEST(InvoiceLists, PaymentFormRegister)
{
    ListRun r;
    const QString text = r.run(QStringLiteral("MIRejestrSprzedazyPTAllClick"));
    EXPECT_TRUE(text.contains(S("Rejestr sprzedaży w/g form płatności"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("Forma płatności: 000")));
    EXPECT_TRUE(text.contains(S("Gotówka")));
    EXPECT_TRUE(text.contains(S("Forma płatności: 004")));
    // The description is printed only where a QKF450 row exists. Group 004 therefore shows its
    // code with no text, and Gotówka occurs once.
    EXPECT_EQ(text.count(S("Gotówka")), 1) << "a payment code without a QKF450 row shows no text";
    // This list adds the invoice row's FXDLDT date after the issue date. Within payment code 000
    // the order is 5999, 6001, 6002, so 6002 is 3.
    EXPECT_EQ(lineWith(text, QStringLiteral(" 6002 ")),
              QStringLiteral("3 6002 202 2026-03-18 2026-03-31 502 Trans-Bud Sp. z o.o. C -100,00 -23,00 -123,00"));
    EXPECT_TRUE(lineWith(text, QStringLiteral("RAZEM W OKRESIE")).endsWith(QStringLiteral("300,00 57,50 357,50")))
        << lineWith(text, QStringLiteral("RAZEM W OKRESIE")).toStdString();
}

TEST(InvoiceLists, SundryInvoicesWithTheirLineSums)
{
    ListRun r;
    const QString text = r.run(QStringLiteral("MISundryInvoicesClick"));
    // The sundry list records one dialog call, with the pair 20, 20, unlike the order lists.
    EXPECT_EQ(r.dialogCalls(), (QList<QList<int>>{{20, 20}}));
    EXPECT_TRUE(text.contains(QStringLiteral("Okres: od 2026-03-01 do 2026-03-31"))) << text.toStdString();
    // Invoice 7001 sums its two lines: 100.00 + 0.10 = 100.10 net, 23.00 + 0.02 = 23.02 VAT, and
    // 123.12 gross.
    EXPECT_TRUE(lineWith(text, QStringLiteral(" 7001 ")).endsWith(QStringLiteral("100,10 23,02 123,12")))
        << text.toStdString();
    EXPECT_TRUE(lineWith(text, QStringLiteral(" 7002 ")).endsWith(QStringLiteral("40,00 9,20 49,20")))
        << lineWith(text, QStringLiteral(" 7002 ")).toStdString();
    // Adds 7001 and 7002 only: 140.10 net, 32.22 VAT and 172.32 gross. The unposted 7003 with
    // 555.00 and branch 2's 7004 add nothing.
    EXPECT_TRUE(lineWith(text, QStringLiteral("RAZEM W OKRESIE")).endsWith(QStringLiteral("140,10 32,22 172,32")))
        << lineWith(text, QStringLiteral("RAZEM W OKRESIE")).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("7003"))) << "not posted";
    EXPECT_FALSE(text.contains(QStringLiteral("7004"))) << "another branch";
}

} // namespace
