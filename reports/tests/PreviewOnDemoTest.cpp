// The preview as a user meets it on the demo data: a list of several pages with its groups in the outline,
// a search marking its places, fit width and fit page, page setup, and the prepared report saved and opened
// again, each page of the saved copy drawn as the renderer drew it. Screenshots go next to the build (preview-demo-*.png) for a person to look at; under xvfb-run with
// QT_QPA_PLATFORM=xcb they show a real window.
#include "reports/tests/DialogDriver.h"

#include "layout/PrintPlacement.h"
#include "layout/ui/PreviewWindow.h"
#include "xlsx/Workbook.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

void shoot(QWidget &window, const char *name)
{
    QApplication::processEvents();
    const QString dir = qEnvironmentVariable("BRX_BINARY_DIR", QDir::tempPath());
    EXPECT_TRUE(window.grab().save(QDir(dir).filePath(QStringLiteral("preview-demo-%1.png").arg(QLatin1String(name)))));
}

// The page painted at 4 pixels per millimetre.
QImage pageImage(layout::PreparedReport &report, int page)
{
    QImage image((report.pageSize(page) * 4).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(4, 4);
    report.paintPage(page, p);
    return image;
}

} // namespace

TEST(PreviewOnDemo, StockByLocationFindZoomOutlineSetupAndSavedCopy)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver driver(bench);
    QTemporaryDir dir;
    int shown = 0;
    bench.showPreview = [&](layout::ReportRenderer &renderer, const QString &title) {
        ++shown;
        ASSERT_GE(renderer.pageCount(), 3);
        layout::PreviewWindow window(&renderer, title);
        window.resize(1400, 900);
        window.show();
        EXPECT_DOUBLE_EQ(window.zoomFactor(), 1.0);

        // The outline lists the locations, each on the page it starts on; none is listed twice.
        auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("outline"));
        ASSERT_TRUE(tree && tree->isVisible());
        const QList<layout::OutlineEntry> outline = renderer.outline();
        ASSERT_GE(outline.size(), 3);
        QStringList seen;
        for (const layout::OutlineEntry &e : outline) {
            EXPECT_TRUE(e.text.startsWith(QStringLiteral("Lokalizacja: "))) << e.text.toStdString();
            EXPECT_FALSE(seen.contains(e.text)) << e.text.toStdString();
            seen << e.text;
            EXPECT_TRUE(renderer.pageTexts(e.page).contains(e.text)) << e.text.toStdString();
        }
        tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
        EXPECT_EQ(window.currentPage(), outline.last().page);

        // Every place of a location's name on the first page is marked.
        window.showPage(0);
        const QString location = outline.first().text.mid(13);
        ASSERT_TRUE(window.findText(location.toLower()));
        EXPECT_GE(window.marks().size(), 2); // the heading and the rows of that location
        shoot(window, "find");

        window.setZoomMode(layout::PreviewZoom::Mode::FitWidth);
        shoot(window, "fit-width");
        window.setZoomMode(layout::PreviewZoom::Mode::FitPage);
        shoot(window, "fit-page");
        window.resize(2200, 1000);
        EXPECT_EQ(window.columns(), 2);
        shoot(window, "two-pages");
        window.resize(1400, 900);

        window.setPrintSetup(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(8, 8, 8, 8)));
        shoot(window, "page-setup-a5");
        window.setPrintSetup(std::nullopt);

        layout::RendererReport fresh(&renderer, title);
        const QString saved = dir.filePath(QStringLiteral("stan.brxr"));
        driver.dialogs.expectSaveFile(saved);
        ASSERT_TRUE(window.saveReport());
        driver.dialogs.expectOpenFile(saved);
        ASSERT_TRUE(window.openReport());
        EXPECT_EQ(window.report().pageCount(), renderer.pageCount());
        EXPECT_EQ(window.report().outline(), outline);
        // Read back from the file, each page is drawn pixel for pixel as the renderer drew it, with the same
        // texts in the same places and fonts.
        for (int p = 0; p < renderer.pageCount(); ++p) {
            SCOPED_TRACE(p + 1);
            EXPECT_TRUE(pageImage(window.report(), p) == pageImage(fresh, p));
            const QList<layout::PrintedText> a = window.report().printedTexts(p), b = renderer.printedTexts(p);
            ASSERT_EQ(a.size(), b.size());
            for (qsizetype i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].text, b[i].text);
                EXPECT_EQ(a[i].rect, b[i].rect);
                EXPECT_EQ(a[i].font, b[i].font);
                EXPECT_EQ(a[i].number, b[i].number);
            }
        }
        window.showPage(1);
        shoot(window, "reopened");

        // The saved copy is a list: its workbook has the column titles, then a row per stock line.
        const QString book = dir.filePath(QStringLiteral("stan.xlsx"));
        driver.dialogs.expectSaveFile(book);
        ASSERT_TRUE(window.exportWorkbook());
        xlsx::Error error;
        auto workbook = xlsx::Workbook::open(book, &error);
        ASSERT_TRUE(workbook) << error.text().toStdString();
        xlsx::Worksheet *sheet = workbook->sheet(1);
        EXPECT_EQ(sheet->text(1, 2), QStringLiteral("Lokalizacja"));
        EXPECT_EQ(sheet->text(1, 8), QStringLiteral("Wartość netto"));
        EXPECT_EQ(sheet->value(2, 1), QVariant(1.0));
        EXPECT_EQ(sheet->value(2, 8).typeId(), QMetaType::Double);
        int stockLines = 0;
        for (int p = 0; p < renderer.pageCount(); ++p)
            for (const layout::PrintedText &t : renderer.printedTexts(p))
                stockLines += t.bandKind == layout::BandKind::DataRow && t.rect.left() < 18; // the Lp. column (13.5 mm; the next one starts at 22.5)
        EXPECT_EQ(sheet->lastRow(), 1 + stockLines);
    };
    ASSERT_EQ(bench.run(QStringLiteral("StanmagazynuwglokalizacjiClick")).outcome, ReportRegistry::Outcome::Done);
    EXPECT_EQ(shown, 1);
}
