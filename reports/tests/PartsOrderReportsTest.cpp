// The parts and workshop-order reports on the demo host: what they print is checked against figures the host
// computes by itself from the movements and part lines.
#include "reports/tests/HandlerRuns.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;
using namespace brx::testing::handlerRuns;

namespace {

const LayoutRun &runOf(const char *handler)
{
    for (const LayoutRun &run : kRuns)
        if (qstrcmp(run.handler, handler) == 0)
            return run;
    throw std::runtime_error(handler);
}

QString runPrinted(ReportBench &bench, DialogDriver &dialog, const char *handler)
{
    const LayoutRun &run = runOf(handler);
    dialog.drive = [&](ParamDialog &d) { run.drive(d, bench); };
    return bench.runAndRead(QString::fromLatin1(handler));
}

} // namespace

TEST(PartsOnOrders, TotalIsTheValueOfThePartsIssuedInThePeriod)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    const QString text = runPrinted(bench, dialog, "MIPartsOnOrdersClick");
    // Each issue ('A' or 'G') of December on branch 1 at the part's purchase price.
    const QString total = hostSum(QStringLiteral(
        "select sum(x.DXTRQY * p.DVCOS1) from PLQK0PD04.QKF102 x, PLQK0PD04.QKF100 p "
        "where x.DXCDE1 in ('A', 'G') and x.DXBRNN = 1 and x.DXDATP >= '2026-12-01' and x.DXDATP <= '2026-12-14' "
        "and p.DVBRNN = x.DXBRNN and p.DVPRPR = x.DXPRPR and p.DVPRTN = x.DXPRTN"));
    ASSERT_FALSE(total.isEmpty());
    ASSERT_NE(total, QStringLiteral("0,00"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Razem wartość części wydanych na zlecenia:")));
    EXPECT_TRUE(text.contains(total)) << total.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Okres: od 2026-12-01 do 2026-12-14")));
    EXPECT_TRUE(text.contains(QStringLiteral("Strona 1 / ")));
}

TEST(OrderPartsList, OneRowPerOpenPartLineOfTheOrder)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    const QString text = runPrinted(bench, dialog, "MIOrderPartsListClick");
    const qlonglong order = openPartsOrder(bench);
    ASSERT_GT(order, 0);
    QSqlQuery q(bench.host.database());
    q.prepare(QStringLiteral("select count(*) from PLQK0PD04.QKF310 where LXBRNN = 1 and LXORNO = ? and LXQTP7 - LXBOQY <> 0"));
    q.addBindValue(order);
    ASSERT_TRUE(q.exec() && q.next());
    const int lines = q.value(0).toInt();
    ASSERT_GT(lines, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("Zlecenie nr %1").arg(order))) << text.toStdString();
    // The running numbers go up to the number of open lines, and no further.
    const QStringList rows = text.split(QLatin1Char('\n'));
    const auto numbered = [&](int n) {
        return std::any_of(rows.cbegin(), rows.cend(), [n](const QString &r) {
            return r.trimmed().startsWith(QString::number(n) + QStringLiteral("   "));
        });
    };
    EXPECT_TRUE(numbered(lines));
    EXPECT_FALSE(numbered(lines + 1));
}
