// The claims statement: the claim-job display, the type and payment words, and its parts cost total on a host
// of its own.
#include "reports/ServiceStatements.h"
#include "reports/tests/HostSums.h"

#include "dataset/DataSet.h"
#include "reportframe/ExcelAutomation.h"
#include "testing/TempProgramFolder.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;

TEST(ClaimStatement, JobDisplayWordsAndProgress)
{
    struct JobCase { const char *claim, *job, *shown; };
    // The claimed order's job is the claim's job less 100; a job text longer than two keeps its first two.
    for (const JobCase &t : {JobCase{"4711", "105", "4711-05"}, JobCase{"4711", "100", "4711-00"},
                             JobCase{"4711", "215", "4711-11"}, JobCase{"4711", "199", "4711-99"},
                             JobCase{"12", "110", "12-10"}})
        EXPECT_EQ(claimJobText(QString::fromLatin1(t.claim), QString::fromLatin1(t.job)), QString::fromLatin1(t.shown))
            << t.job;

    struct WordCase { const char *code, *type, *payment; };
    for (const WordCase &t : {WordCase{"1", "GWAR", "NIEZAPŁ"}, WordCase{"2", "MAN", "ZAPŁACONY"},
                              WordCase{"3", "OPER", "ZAPŁACONY"}, WordCase{"4", "KONTR", "ZAPŁACONY"},
                              WordCase{"5", "", "NIEZAPŁ"}, WordCase{"", "", ""}, WordCase{" ", "", ""},
                              WordCase{"6", "", ""}, WordCase{"1 ", "", ""}}) {
        EXPECT_EQ(claimTypeWord(QString::fromLatin1(t.code)), QString::fromUtf8(t.type)) << '"' << t.code << '"';
        EXPECT_EQ(claimPaymentWord(QString::fromLatin1(t.code)), QString::fromUtf8(t.payment)) << '"' << t.code << '"';
    }

    EXPECT_EQ(claimProgressText(3, QStringLiteral("4711"), QStringLiteral("105")),
              QString::fromUtf8("Trwa wyprowadzanie zestawienia do pliku .xlsx - proszę czekać - Lp: 3 - Wniosek: 4711 - 105"));
}

// A period without internal orders: the header and the end row in A9, nothing else; the cost is never asked.
TEST(InternalCostStatement, EmptyPeriodGivesTheEndRowRightBelowTheHeadings)
{
    using namespace brx::testing;
    TempProgramFolder program;
    xlsx::Error error;
    auto book = xlsx::Workbook::open(program.filePath(QStringLiteral("Skeleton/Tervin-Zestawienie-RW.xlsx")), &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    ExcelWorksheet sheet(book->sheet(1));
    MemoryDataSet rows(QStringLiteral("qryTmpHdrFB"), {{QStringLiteral("AJGNN2"), FieldType::Integer}});
    InternalCostHeader header{QDateTime(QDate(2026, 4, 2), QTime(14, 5)), QStringLiteral("2026-05-01"),
                              QStringLiteral("2026-05-31")};
    int asked = 0;
    EXPECT_EQ(fillInternalCostStatement(sheet, rows, header, [&asked](const DataSet &) { return double(++asked); }), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(book->sheet(1)->text(9, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_EQ(book->sheet(1)->text(4, 11), QStringLiteral("2026-05-01"));
    EXPECT_EQ(book->sheet(1)->text(5, 11), QStringLiteral("2026-05-31"));
    EXPECT_TRUE(book->sheet(1)->text(10, 1).isEmpty());
}

namespace {

// Claims of March 2026 in branch 1 whose parts costs (quantity of three decimals × unit cost of four, current and
// archived part lines of the claimed job) are 0.7, 0.18525 and 0.0125: added up in binary floating point they give
// 0.89775000000000005 or 0.89774999999999994 in every order, and cut to the cent they would lose 0.00225.
void addClaimsOfThreePartsCosts(brx::testing::StandinHost &host)
{
    const QString lib = QStringLiteral("PLQK0PD04");
    host.addRows(lib, QStringLiteral("TFF301"), {brx::testing::row({{"LNBRAN", 1}, {"LNBRNA", QStringLiteral("Wrocław")}})});
    const auto claim = [](int number, int order, const QDate &day) {
        return brx::testing::row({{"STAT", QStringLiteral("2")}, {"CLMTYP", QStringLiteral("1")}, {"BRNZ", 1},
                                  {"CLMZ", number}, {"JOBZ", 101}, {"ORDZ", order}, {"MATCLM", QStringLiteral("1.00")},
                                  {"ADDDAT", day}});
    };
    host.addRows(lib, QStringLiteral("QKF065"), {claim(4801, 601, QDate(2026, 3, 2)), claim(4802, 602, QDate(2026, 3, 9)),
                                                 claim(4803, 603, QDate(2026, 3, 16))});
    const auto current = [](int order, const char *quantity, const char *cost) {
        return brx::testing::row({{"LXBRNN", 1}, {"LXORNO", order}, {"LXJBNO", 1}, {"LXDLQA", QString::fromLatin1(quantity)},
                                  {"LXCOST", QString::fromLatin1(cost)}});
    };
    host.addRows(lib, QStringLiteral("QKF310"), {current(601, "1.000", "0.7000"), current(603, "0.250", "0.0500")});
    host.addRows(lib, QStringLiteral("QKF350"), {brx::testing::row({{"NLBRNN", 1}, {"NLORNO", 602}, {"NLJBNO", 1},
                                                                    {"NLDLQA", QStringLiteral("1.500")},
                                                                    {"NLCOST", QStringLiteral("0.1235")}})});
}

} // namespace

// The "Razem:" row's parts cost (column R) is the host's sum of the claims' parts costs, stored as that decimal's
// nearest double: no binary noise, and the decimals beyond the cent kept.
TEST(ClaimStatement, PartsCostTotalIsTheHostsSumWithoutNoise)
{
    brx::testing::StandinHost host;
    addClaimsOfThreePartsCosts(host);
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    brx::testing::ReportBench bench(QStringLiteral("PLQK0PD04"), 1, brx::testing::ReportBench::Host::Own);
    bench.now = QDateTime(QDate(2026, 4, 2), QTime(14, 5));
    brx::testing::DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) {
        brx::testing::setPeriod(d, "JvDEGwarOdDaty", "JvDEGwarDoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31));
        d.btnOKClick();
    };
    QTemporaryDir out;
    const auto book = brx::testing::hostSums::statementWorkbook(bench, dialog, QStringLiteral("MIZestawienieWnioskowClick"),
                                                                out.filePath(QStringLiteral("wnioski.xlsx")));
    ASSERT_TRUE(book && book->sheet(1));
    xlsx::Worksheet &s = *book->sheet(1);
    const int total = brx::testing::hostSums::claimTotalsRow(s);
    ASSERT_GT(total, 0) << "the totals row";

    QSqlQuery q(bench.host.database());
    ASSERT_TRUE(q.exec(QStringLiteral(
        "with lines (b, o, j, c) as (select LXBRNN, LXORNO, LXJBNO, LXDLQA * LXCOST from PLQK0PD04.QKF310 union all "
        "select NLBRNN, NLORNO, NLJBNO, NLDLQA * NLCOST from PLQK0PD04.QKF350) "
        "select sum(c), count(*) from lines join PLQK0PD04.QKF065 on BRNZ = b and ORDZ = o and JOBZ - 100 = j "
        "where ADDDAT between '2026-03-01' and '2026-03-31'")))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    ASSERT_EQ(q.value(1).toInt(), 3) << "three claimed part lines";
    const double stored = s.value(total, 18).toDouble();
    EXPECT_EQ(stored, q.value(0).toDouble()) << "parts cost total stored as " << QString::number(stored, 'g', 17).toStdString();
    EXPECT_EQ(s.value(total, 12).toDouble(), 3.0) << "the claimed material, one per claim";
}
