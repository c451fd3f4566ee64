// A report over host queries three levels deep (employees, their orders, each order's last clocking), as the
// closed-orders report reads them: prepared, every page painted, pages read again in any order and the whole
// report written as a PDF, and each detail query executed once per master row.
#include "LayoutTestSupport.h"

#include "dataset/Query.h"
#include "layout/ReportRenderer.h"
#include "testing/SqliteOdbcHost.h"

#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::layout;
using namespace brx::layout::test;

namespace {

// A small page: a few orders each, so that employees and their orders run over many pages. The employee's row
// and the orders' column titles repeat on a continued page; an order with its clocking line is a heading
// (a master row with details), and the employee's total keeps with the next employee's row, so pagination looks
// ahead into the next employee and comes back.
const QByteArray kLayout = R"(<layout><page size="148x105" margins="10,10,10,10">
  <data dataset="frxHdr">
    <row height="7" repeat="true"><text x="0" y="0" width="120" height="6">Pracownik [frxHdr.USID] [frxHdr.NAME]</text></row>
    <data dataset="frxDet">
      <header height="5" repeat="true"><text x="0" y="0" width="120" height="5">Zlecenie Kwota</text></header>
      <row height="5"><text x="0" y="0" width="60" height="5">Zl [frxDet.ORNO]</text>
        <text x="60" y="0" width="40" height="5" align="right" format="number:2">[frxDet.AMOUNT]</text></row>
      <data dataset="frxClk">
        <row height="4"><text x="10" y="0" width="100" height="4">Odbicie [frxClk.LAST_DAY]</text></row>
      </data>
      <footer height="6" keepWithNext="true"><text x="0" y="0" width="120" height="5">Razem [frxHdr.USID] [SUM(frxDet.AMOUNT)]</text></footer>
    </data>
  </data>
  <pageFooter height="6"><text x="0" y="0" width="120" height="5">Strona [Page]/[TotalPages]</text></pageFooter>
</page></layout>)";

} // namespace

TEST(DetailReads, EachDetailQueryRunsOncePerMasterRowThroughPreparingPaintingAndExport)
{
    brx::testing::SqliteOdbcHost host({});
    host.exec(QStringLiteral("create table EMP (USID char(8), NAME char(20))"));
    host.exec(QStringLiteral("create table ORD (USID char(8), ORNO integer, AMOUNT decimal(9,2))"));
    host.exec(QStringLiteral("create table CLK (ORNO integer, DAY date)"));
    // Employees with 9, none, 14, 6 and 20 orders; orders with 0 to 3 clockings.
    const int orderCounts[] = {9, 0, 14, 6, 20};
    int orno = 1000;
    int orders = 0;
    for (int e = 0; e < 5; ++e) {
        const QString usid = QStringLiteral("E%1").arg(e + 1);
        host.exec(QStringLiteral("insert into EMP values ('%1', 'Pracownik %2')").arg(usid).arg(e + 1));
        for (int o = 0; o < orderCounts[e]; ++o, ++orno, ++orders) {
            host.exec(QStringLiteral("insert into ORD values ('%1', %2, '%3.%4')")
                          .arg(usid).arg(orno).arg((orno * 7) % 50).arg((orno * 13) % 100, 2, 10, QLatin1Char('0')));
            for (int c = 0; c < orno % 4; ++c)
                host.exec(QStringLiteral("insert into CLK values (%1, '2026-0%2-1%3')").arg(orno).arg(1 + c).arg(orno % 10));
        }
    }

    Query hdr(QStringLiteral("qryHdr"), host.db());
    hdr.setSqlTemplate(QStringLiteral("select USID, NAME from EMP order by USID"));
    Query det(QStringLiteral("qryDet"), host.db());
    det.setSqlTemplate(QStringLiteral("select ORNO, AMOUNT from ORD where USID = :USID order by ORNO"));
    det.setMaster(&hdr);
    Query clk(QStringLiteral("qryClk"), host.db());
    clk.setSqlTemplate(QStringLiteral("select max(DAY) as LAST_DAY from CLK where ORNO = :ORNO"));
    clk.setMaster(&det);
    // Opened as the report runner opens them, masters first.
    hdr.open();
    det.open();
    clk.open();
    DataSources sources;
    sources.add(QStringLiteral("frxHdr"), &hdr);
    sources.add(QStringLiteral("frxDet"), &det);
    sources.add(QStringLiteral("frxClk"), &clk);

    Layout layout;
    LayoutError layoutError;
    ASSERT_TRUE(parseLayout(kLayout, &layout, &layoutError)) << layoutError.message.toStdString();
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error)) << error.toStdString();
    const int pages = renderer.pageCount();
    ASSERT_GE(pages, 6);

    std::vector<QStringList> forward;
    for (int p = 0; p < pages; ++p) {
        forward.push_back(renderer.pageTexts(p));
        QImage image(296, 210, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(2, 2);
        renderer.paintPage(p, painter);
    }
    // A page read alone, in any order, shows what the pages read one after another show.
    for (int p = pages - 1; p >= 0; p -= 2) {
        SCOPED_TRACE(p);
        EXPECT_EQ(renderer.pageTexts(p), forward[size_t(p)]);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("raport.pdf"));
    ASSERT_TRUE(renderer.exportPdf(pdf, &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(pdf, &error).size(), pages) << error.toStdString();

    // Each employee's orders once, and once the orders of no employee (past the last one); each order's
    // clocking once, and once that of no order (an employee without orders, past an employee's last order).
    EXPECT_EQ(hdr.executionCount(), 1);
    EXPECT_EQ(det.executionCount(), 5 + 1);
    EXPECT_EQ(clk.executionCount(), orders + 1);

    // The report shows what the host holds: every order with its clocking, every employee's total.
    const QStringList all = [&] {
        QStringList out;
        for (const QStringList &page : forward)
            out << page;
        return out;
    }();
    QSqlQuery own(host.db());
    ASSERT_TRUE(own.exec(QStringLiteral("select USID, printf('%.2f', sum(AMOUNT)) from ORD group by USID")));
    int totals = 0;
    while (own.next()) {
        const QString total = QStringLiteral("Razem %1 %2").arg(own.value(0).toString().trimmed(),
                                                                own.value(1).toString().replace(QLatin1Char('.'), QLatin1Char(',')));
        EXPECT_TRUE(all.contains(total)) << total.toStdString();
        ++totals;
    }
    EXPECT_EQ(totals, 4);
    const int printedOrders = int(std::count_if(all.begin(), all.end(), [](const QString &t) { return t.startsWith(QStringLiteral("Zl ")); }));
    EXPECT_EQ(printedOrders, orders);
    ASSERT_TRUE(own.exec(QStringLiteral("select ORNO, max(DAY) from CLK group by ORNO order by ORNO desc limit 1")));
    ASSERT_TRUE(own.next());
    EXPECT_TRUE(all.contains(QStringLiteral("Odbicie ") + own.value(1).toString())) << own.value(1).toString().toStdString();
}
