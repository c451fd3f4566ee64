// The parts and workshop-order reports on the demo host: what they print is checked against figures the host
// computes by itself from the movements and part lines.
#include "reports/tests/HandlerRuns.h"

#include "core/WaitIndicator.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTime>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;
using namespace brx::testing::handlerRuns;

namespace {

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

// An order number that does not exist prints nothing: the user reads "Brak danych " instead of an empty
// heading on a blank page, in the order's part list and in the audit of its part lines alike.
TEST(OrderPartsList, AnOrderThatDoesNotExistSaysSo)
{
    const struct
    {
        const char *handler, *orderEdit, *order;
    } cases[] = {
        {"MIOrderPartsListClick", "edNrZlecenia", "999999999"},
        {"MIPartsAuditClick", "EdOrderNr", "9999999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handler);
        ReportBench bench;
        DialogDriver dialog(bench);
        dialog.drive = [&](ParamDialog &d) {
            d.form().control<QLineEdit>(QLatin1String(c.orderEdit))->setText(QLatin1String(c.order));
            d.btnOKClick();
        };
        dialog.dialogs.expectMessage(QStringLiteral("Brak danych "));
        // The run is over when the message comes: the user reads it under the normal cursor.
        bool waitCursorAtMessage = true;
        dialog.dialogs.whenShown = [&](const ScriptedDialogs::Shown &) { waitCursorAtMessage = WaitIndicator::isShown(); };
        const ReportRegistry::Result result = bench.run(QLatin1String(c.handler));
        EXPECT_FALSE(waitCursorAtMessage);
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        EXPECT_TRUE(bench.lastPdf.isEmpty()) << "nothing printed";
        ASSERT_EQ(dialog.dialogs.shown().size(), 1);
        EXPECT_EQ(dialog.dialogs.lastText(), QStringLiteral("Brak danych "));
    }
}

// The audit's times are kept by the host as numbers hhmmss; the printout shows them as times of day.
TEST(PartsAudit, TimesPrintAsTimesOfDay)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    const QString text = runPrinted(bench, dialog, "MIPartsAuditClick");
    QSqlQuery q(bench.host.database());
    q.prepare(QStringLiteral("select AUDATE, AUTIME from PLQK0PD04.TFF220 where AUBRAN = 1 and AUDATE between ? and ? "
                             "union all select G6DATE, G6TIME from PLQK0PD04.QKF639 where G6BRAN = 1 and G6DATE between ? and ?"));
    for (int i = 0; i < 2; ++i) {
        q.addBindValue(handlerRuns::kFrom);
        q.addBindValue(handlerRuns::kTo);
    }
    ASSERT_TRUE(q.exec());
    int rows = 0;
    while (q.next()) {
        ++rows;
        const int hhmmss = q.value(1).toInt();
        const QString time = QTime(hhmmss / 10000, hhmmss / 100 % 100, hhmmss % 100).toString(QStringLiteral("HH:mm:ss"));
        EXPECT_TRUE(text.contains(time))
            << hhmmss << " as " << time.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_GT(rows, 0) << "the demo has audit lines in the period";
}
