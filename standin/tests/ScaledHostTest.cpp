// A host built with a dealer's documents three times over (build_host.py --scale): every document and every
// reference between documents is there three times, under new numbers, and what is no document once.
#include "standin/tests/HostConnection.h"
#include "testing/StandinHost.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using brx::testing::HostConnection;
using brx::testing::row;
using brx::testing::StandinHost;

namespace {

// Every table of the fixture is in this library; the figure SQL below refers to it in lower case.
const QString kLib = QStringLiteral("PLQK0PD04");

// Wraps UTF-8 text as a QString QVariant, so Polish names and decimal amounts given as text (such
// as "123.45") reach the row as text.
QVariant S(const char *text)
{
    return QString::fromUtf8(text);
}

// Dealer 04: a mechanic and one of the customer-service staff (from 9000) in branch 1; an invoiced order with
// two part lines, its invoice, KSeF number and sale movement, clocked by both; a credit note of that invoice; an
// archived order with its line and archived invoice; a clocking on lunch; a customer and a goods receipt, which
// are no document of the dealer's work.
void fill(StandinHost &host)
{
    // One shared day, so the orders, invoices, clockings and movements of order 1001 all fall on
    // the same date.
    const QDate june(2026, 6, 10);
    // Mechanic 101 and staff member 9001; the two figures split at 9000 each count one once, and
    // three after scaling, so scaling has to keep each number on its own side of 9000.
    host.addRows(kLib, QStringLiteral("QKF028"),
                 {row({{"BBBRAN", 1}, {"BBMECH", 101}, {"BBMNAM", S("Jan Wójcik")}}),
                  row({{"BBBRAN", 1}, {"BBMECH", 9001}, {"BBMNAM", S("Ewa Lisowska")}})});
    // The customer is not scaled: the "customers" figure stays at one.
    host.addRows(kLib, QStringLiteral("QKF071"), {row({{"CSCUNO", 501}, {"CSCNMZ", S("Przedsiębiorstwo Żuraw")}})});
    // Order 1002 is the credit note of invoice 7001 (AJCRNO); the two totals give 123.45 - 23.45 =
    // 100.00 for the current generation.
    host.addRows(kLib, QStringLiteral("QKF010"),
                 {row({{"AJGNN2", 1}, {"AJORNO", 1001}, {"AJSTCN", 6}, {"AJINDT", june}, {"AJINVN", 7001},
                       {"AJCNUM", 501}, {"AJITOT", S("123.45")}}),
                  row({{"AJGNN2", 1}, {"AJORNO", 1002}, {"AJSTCN", 6}, {"AJINDT", june}, {"AJINVN", 7002},
                       {"AJCRNO", 7001}, {"AJCNUM", 501}, {"AJITOT", S("-23.45")}})});
    // The archived generation has one order, 1003; the first figure adds its 10.10 to both
    // generations' totals.
    host.addRows(kLib, QStringLiteral("QKF020"),
                 {row({{"ATGNN2", 1}, {"ATORNO", 1003}, {"ATSTCN", 6}, {"ATINDT", QDate(2026, 3, 2)},
                       {"ATINVN", 7003}, {"ATCNUM", 501}, {"ATITOT", S("10.10")}})});
    // Two lines on order 1001; "the most lines on one order" is 2 at both factors, because each
    // copy is a separate order under a new number.
    host.addRows(kLib, QStringLiteral("QKF310"),
                 {row({{"LXBRNN", 1}, {"LXORNO", 1001}, {"LXLNNO", 1}, {"LXAMNT", S("100.00")}}),
                  row({{"LXBRNN", 1}, {"LXORNO", 1001}, {"LXLNNO", 2}, {"LXAMNT", S("20.01")}})});
    host.addRows(kLib, QStringLiteral("QKF350"), {row({{"NLBRNN", 1}, {"NLORNO", 1003}, {"NLLNNO", 1}, {"NLAMNT", S("10.10")}})});
    // Invoice 7002 points at 7001 through FXCRNO, which the credit-note figure follows back to its
    // own copy of order 1002.
    host.addRows(kLib, QStringLiteral("QKF164"),
                 {row({{"FXBRNN", 1}, {"FXINVN", 7001}, {"FXORNO", 1001}, {"FXIDAT", june}, {"FXITO2", S("123.45")}}),
                  row({{"FXBRNN", 1}, {"FXINVN", 7002}, {"FXORNO", 1002}, {"FXIDAT", june}, {"FXCRNO", 7001},
                       {"FXITO2", S("-23.45")}})});
    host.addRows(kLib, QStringLiteral("QKF110"),
                 {row({{"EFBRNN", 1}, {"EFINVN", 7003}, {"EFORNO", 1003}, {"EFIDAT", QDate(2026, 3, 2)}})});
    host.addRows(kLib, QStringLiteral("QKF875"), {row({{"I9BRNN", 1}, {"I9INVN", 7001}, {"I9EXIN", S("KSEF-7001")}})});
    // ALJNUM holds order numbers as seven-digit text, matched by printf('%07d', O) in the figures;
    // XLNCH matches no order, and the "most clockings on one order" figure leaves it out.
    host.addRows(kLib, QStringLiteral("QKF012"),
                 {row({{"ALBRNN", 1}, {"ALJNUM", S("0001001")}, {"ALMECH", 101}, {"ALJBDT", june}, {"ALSP42", S("2.50")}}),
                  row({{"ALBRNN", 1}, {"ALJNUM", S("0001003")}, {"ALMECH", 9001}, {"ALJBDT", june}, {"ALSP42", S("1.25")}}),
                  row({{"ALBRNN", 1}, {"ALJNUM", S("XLNCH")}, {"ALMECH", 101}, {"ALJBDT", june}, {"ALSP42", S("0.50")}})});
    // The 'I' movement refers to order 1001, invoice 7001 and its seven-digit batch id; the 'D'
    // row is the goods receipt, which is not scaled.
    host.addRows(kLib, QStringLiteral("QKF102"),
                 {row({{"DXBRNN", 1}, {"DXCDE1", S("I")}, {"DXORNP", 1001}, {"DXCP03", 7001}, {"DXBTID", S("0001001")},
                       {"DXDATP", june}, {"DXTRND", S("100.00")}}),
                  row({{"DXBRNN", 1}, {"DXCDE1", S("D")}, {"DXBTID", S("ZAM/2026/0001")}, {"DXDATP", june},
                       {"DXTRND", S("55.00")}})});
}

// One SQL select whose first row is counted and summed, compared between the plain host and the
// scaled one.
struct Figure
{
    const char *about;
    const char *sql; // plqk0pd04 as the library
    // When true, every value of the first row must triple; when false, the value must stay the
    // same.
    bool scaled;     // a figure of the documents: three times the single host's
};

const Figure kFigures[] = {
    {"orders and their totals, both generations",
     "select count(*), sum(T) from (select AJITOT T from plqk0pd04.QKF010 union all select ATITOT from plqk0pd04.QKF020)", true},
    {"different order numbers", "select count(distinct AJORNO) from plqk0pd04.QKF010", true},
    {"part lines on their orders",
     "select count(*), sum(LXAMNT) from plqk0pd04.QKF310 join plqk0pd04.QKF010 on LXBRNN = AJGNN2 and LXORNO = AJORNO", true},
    {"archived lines on their orders",
     "select count(*), sum(NLAMNT) from plqk0pd04.QKF350 join plqk0pd04.QKF020 on NLBRNN = ATGNN2 and NLORNO = ATORNO", true},
    {"invoices of their orders",
     "select count(*), sum(FXITO2) from plqk0pd04.QKF164 join plqk0pd04.QKF010 "
     "on FXBRNN = AJGNN2 and FXORNO = AJORNO and FXINVN = AJINVN", true},
    {"archived invoices of their orders",
     "select count(*) from plqk0pd04.QKF110 join plqk0pd04.QKF020 on EFBRNN = ATGNN2 and EFORNO = ATORNO and EFINVN = ATINVN", true},
    {"credit notes of an invoice of their own copy",
     "select count(*) from plqk0pd04.QKF164 c join plqk0pd04.QKF010 o on o.AJGNN2 = c.FXBRNN and o.AJINVN = c.FXCRNO "
     "join plqk0pd04.QKF010 h on h.AJGNN2 = c.FXBRNN and h.AJORNO = c.FXORNO and h.AJCRNO = c.FXCRNO", true},
    {"KSeF numbers of their invoices",
     "select count(*) from plqk0pd04.QKF875 join plqk0pd04.QKF164 on I9BRNN = FXBRNN and I9INVN = FXINVN", true},
    {"clockings on their orders",
     "select count(*), sum(ALSP42) from plqk0pd04.QKF012 join (select AJGNN2 B, AJORNO O from plqk0pd04.QKF010 "
     "union all select ATGNN2, ATORNO from plqk0pd04.QKF020) on ALBRNN = B and ALJNUM = printf('%07d', O)", true},
    {"clockings of their mechanics",
     "select count(*), sum(ALSP42) from plqk0pd04.QKF012 join plqk0pd04.QKF028 on ALMECH = BBMECH and ALBRNN = BBBRAN", true},
    {"customer-service staff stay from 9000", "select count(*) from plqk0pd04.QKF028 where BBMECH >= 9000", true},
    {"mechanics stay below 9000", "select count(*) from plqk0pd04.QKF028 where BBMECH < 9000", true},
    {"sale movements of their orders and invoices",
     "select count(*), sum(DXTRND) from plqk0pd04.QKF102 join plqk0pd04.QKF010 on DXORNP = AJORNO and DXCP03 = AJINVN "
     "and trim(DXBTID) = printf('%07d', AJORNO)", true},
    {"the most clockings on one order",
     "select max(n) from (select count(*) n from plqk0pd04.QKF012 where ALJNUM <> 'XLNCH' group by ALBRNN, ALJNUM)", false},
    {"the most clockings of one mechanic", "select max(n) from (select count(*) n from plqk0pd04.QKF012 group by ALMECH)", false},
    {"the most lines on one order", "select max(n) from (select count(*) n from plqk0pd04.QKF310 group by LXBRNN, LXORNO)", false},
    {"the most invoices of one order", "select max(n) from (select count(*) n from plqk0pd04.QKF164 group by FXBRNN, FXORNO)", false},
    {"the most sale movements of one order",
     "select max(n) from (select count(*) n from plqk0pd04.QKF102 where DXORNP <> 0 group by DXORNP, DXCP03, DXBTID)", false},
    {"customers", "select count(*) from plqk0pd04.QKF071", false},
    {"goods receipts", "select count(*), sum(DXTRND) from plqk0pd04.QKF102 where DXCDE1 = 'D'", false},
};

// Each figure's values (a count and a sum in cents, as the host's exact SUM gives them) on a host built from the
// fixture `factor` times over.
std::vector<std::vector<qint64>> figuresAt(int factor, QString *error)
{
    // A new host is built for each call, so the single host and the scaled host never share rows.
    StandinHost host;
    fill(host);
    // With a factor of 1, scaleDocuments is skipped; the list limits scaling to dealer "04".
    if (factor > 1)
        host.scaleDocuments(factor, {QStringLiteral("04")});
    // On a build or connection failure the result is empty; the caller has to check *error before
    // it indexes the result.
    if (!host.build()) {
        *error = host.errorText();
        return {};
    }
    HostConnection connection(host.dsn());
    if (!connection.isOpen()) {
        *error = connection.errorText();
        return {};
    }
    std::vector<std::vector<qint64>> out;
    for (const Figure &f : kFigures) {
        QSqlQuery q(connection.db());
        std::vector<qint64> values;
        // Every column of the first row is multiplied by 100 and rounded, counts included. llround
        // keeps a sum like 110.1, whose double times 100 may fall just below 11010, on the right
        // cent.
        if (q.exec(QString::fromLatin1(f.sql)) && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                values.push_back(std::llround(q.value(i).toDouble() * 100));
        else
            *error += QString::fromLatin1(f.about) + QStringLiteral(": ") + q.lastError().text() + QLatin1Char('\n');
        // A failed figure still adds an empty entry, so out keeps one entry per kFigures element,
        // in the same order.
        out.push_back(values);
    }
    return out;
}

} // namespace

TEST(ScaledHost, EveryDocumentAndItsReferencesThreeTimesUnderNewNumbers)
{
    QString error;
    // error must still be empty before the second call, because figuresAt appends figure failures
    // to it rather than overwriting it.
    const std::vector<std::vector<qint64>> once = figuresAt(1, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const std::vector<std::vector<qint64>> thrice = figuresAt(3, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (size_t i = 0; i < std::size(kFigures); ++i) {
        SCOPED_TRACE(kFigures[i].about);
        ASSERT_FALSE(once[i].empty());
        // A figure of zero would pass as 0 == 0 * 3 without proving anything, so each first value
        // has to be non-zero.
        EXPECT_NE(once[i][0], 0) << "the fixture gives every figure something to count";
        // Each value is compared separately, the count and the sum alike.
        for (size_t v = 0; v < once[i].size(); ++v)
            EXPECT_EQ(thrice[i][v], once[i][v] * (kFigures[i].scaled ? 3 : 1)) << "value " << v;
    }
}
