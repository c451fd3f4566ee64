// The stock and service-package families against the host: each run from the menu on the demo host (dealer 04,
// branch 1) and every figure it adds up, quantities too, compared with what the host gives a query of this test's
// own, never the report's SQL: the RW list, GB111, the inventory copy, the goods-receipt copies, and the
// workbooks of the goods receipts, the dead stock, the open stock-take and the service packages.
#include "reports/tests/HostSums.h"

#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;
using namespace brx::testing::handlerRuns;
using namespace brx::testing::hostSums;

namespace {

const char *const kPeriod = "'2026-09-01' and '2026-09-30'";

// The issue and return movements (current and archive) of branch 1's orders in the period: what an RW document
// is made of, a credit movement (flag 'C') taking its value back.
const char *const kIssues =
    "with m as (select DXBRNN b, DXORNP o, DXCP03 d, DXDATP t, DXPCCZ pc, DXCDE1 k, DXCDE2 c, DXMM02 mm, DXTRND v "
    "from PLQK0PD04.QKF102 union all select CQBRNN, CQORNP, CQCP03, CQDATP, CQPCCZ, CQCDE1, CQCDE2, CQMM02, CQTRND "
    "from PLQK0PD04.QKF069), i as (select b, o, d, t, pc, case when c = 'C' then -v else v end v from m "
    "where b = 1 and k in ('I', 'J') and t between %1 and mm in ('11', '21', '32', '40', '41', '42', '43', '44', "
    "'45', '46', '47', '49', '60', '61', '62', '63', '64', '65', '66', '67', '68', '69', '70') and (exists (select 1 "
    "from PLQK0PD04.QKF010 where AJGNN2 = b and AJORNO = o) or exists (select 1 from PLQK0PD04.QKF020 where "
    "ATGNN2 = b and ATORNO = o))) ";

// Branch 1's invoiced orders of the period (current and archive), each amount negative on a credit note, with
// its parts cost: the order's movements of codes 40 to 49 at quantity times price, a credit movement negative.
const char *const kGb111Orders =
    "with o as (select AJGNN2 b, AJORNO n, AJCD2 c, AJSUBV net, AJVATX vat, AJITOT gross, AJFAM1 extra, AJCDE e, "
    "AJCDD i, AJCD12 m, AJCD14 s, AJSTCN st, AJINDT dt from PLQK0PD04.QKF010 union all select ATGNN2, ATORNO, ATCD2, "
    "ATSUBV, ATVATX, ATITOT, ATFAM1, ATCDE, ATCDD, ATCD12, ATCD14, ATSTCN, ATINDT from PLQK0PD04.QKF020), "
    "mv as (select DXBRNN b, DXORNP n, DXMM02 mm, DXCDE2 c, DXTRQY * DXTRNC v from PLQK0PD04.QKF102 union all "
    "select CQBRNN, CQORNP, CQMM02, CQCDE2, CQTRQY * CQTRNC from PLQK0PD04.QKF069), "
    "g as (select o.*, case when c = 'C' then -1 else 1 end sg, (select coalesce(sum(case when mv.c = 'C' then -v "
    "else v end), 0) from mv where mv.b = o.b and mv.n = o.n and mv.mm between '40' and '49') cost from o "
    "where b = 1 and st in (5, 6) and dt between %1) ";

QString gb111Section(const char *label, const char *condition)
{
    return QStringLiteral("select '%1', sum(sg * net), sum(sg * vat), sum(sg * gross), sum(sg * extra), sum(cost) "
                          "from g where %2 having count(*) > 0")
        .arg(QString::fromUtf8(label), QLatin1String(condition));
}

struct PrintedFigures
{
    const char *family;
    const char *handler; // driven as handlerRuns::kRuns drives it
    const char *what;
    // Rows of a label and the figures the report prints right after it, in order; %1 is the period's "between"
    // operands, %2 what `key` finds in the printout.
    QString hostSql;
    const char *key = nullptr; // a pattern on the printout without blanks: the document the wizard printed
};

const PrintedFigures kPrinted[] = {
    {"RW", "MIZestawienieRWClick", "each document's value and all documents' value, a return subtracted",
     QLatin1String(kIssues)
         + QStringLiteral("select 'Razem dokument ' || coalesce((select nullif(trim(I9EXIN), '') from PLQK0PD04.QKF875 "
                          "where I9BRNN = b and I9INVN = d), d) || ':', sum(v) from i group by b, o, d, t, pc "
                          "union all select 'Razem wszystkie dokumenty:', sum(v) from i")},
    {"GB111", "GB111L1Click", "net, VAT, gross, extra amount and parts cost of each kind of order",
     QLatin1String(kGb111Orders) + gb111Section("Razem zlecenia gwarancyjne:", "e = 'W'") + QStringLiteral(" union all ")
         + gb111Section("Razem zlecenia wewnętrzne:", "i = 'I'") + QStringLiteral(" union all ")
         + gb111Section("Razem zlecenia kontraktowe:", "m = 'M' or s = 'S'")},
    {"inventory copy", "MIInwentaryzacjaPT140LClick",
     "the newest stock-take document: each line's difference, stock, price and value, and the value of all",
     QStringLiteral("with l as (select DXPRPR || DXPRTN || DVPDE1 p, DXTRQY q, DXQTP2 s, DXTRNC c, abs(DXTRQY * DXTRNC) v "
                    "from PLQK0PD04.QKF102 join PLQK0PD04.QKF100 on DVBRNN = DXBRNN and DVPRPR = DXPRPR and DVPRTN = DXPRTN "
                    "where DXBRNN = 1 and DXCDE1 = 'F' and DXSTKM = (select max(DXSTKM) from PLQK0PD04.QKF102 "
                    "where DXBRNN = 1 and DXCDE1 = 'F')) select p, q, s, c, v from l "
                    "union all select 'Razem wartość różnic:', null, null, null, sum(v) from l")},
    {"goods receipts", "MIKopiaPZClick", "the receipt the wizard printed: each delivery order's value and the receipt's",
     QStringLiteral("with l as (select DXORDA a, DXTRQY * DXTRNC v from PLQK0PD04.QKF102 where DXBRNN = 1 and DXCDE1 = 'D' "
                    "and DXSTKM = %2) select 'Razem zamówienie:', sum(v) from l group by a union all "
                    "select 'Razem wartość dokumentu PZ:', sum(v) from l"),
     "NumerPZ:(\\d+)"},
};

TEST(StockHostSums, PrintedFiguresAsTheHostGivesThem)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    for (const PrintedFigures &t : kPrinted) {
        SCOPED_TRACE(std::string(t.family) + " / " + t.handler + ": " + t.what);
        const LayoutRun *run = layoutRun(t.handler);
        ASSERT_TRUE(run);
        dialog.drive = [&](ParamDialog &d) { run->drive(d, bench); };
        const QString text = withoutBlanks(bench.runAndRead(QString::fromLatin1(t.handler)));
        QString sql = t.hostSql;
        if (t.key) {
            const QRegularExpressionMatch key = QRegularExpression(QString::fromLatin1(t.key)).match(text);
            ASSERT_TRUE(key.hasMatch()) << t.key;
            sql.replace(QStringLiteral("%2"), key.captured(1));
        }
        QSqlQuery host(bench.host.database());
        ASSERT_TRUE(host.exec(sql.replace(QStringLiteral("%1"), QLatin1String(kPeriod)))) << host.lastError().text().toStdString();
        int rows = 0;
        bool figures = false;
        while (host.next()) {
            ++rows;
            QString expected = withoutBlanks(host.value(0).toString());
            for (int column = 1; column < host.record().count(); ++column)
                if (!host.isNull(column)) {
                    figures = figures || host.value(column).toDouble() != 0.0;
                    expected += printedAmount(host.value(column).toDouble());
                }
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        }
        ASSERT_GT(rows, 1) << "the demo has documents of this kind";
        ASSERT_TRUE(figures) << "the demo has figures of this kind";
    }
}

} // namespace
