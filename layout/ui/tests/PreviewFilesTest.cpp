/*
 * Tests a prepared report as it leaves the designer: through the preview window's outline, as a
 * saved report file read back without its data, as a list exported to rows and a workbook, and as
 * pages placed and printed on other paper. CityList builds the shared sample data, and its
 * prepare() gives the renderer that most tests wrap in a RendererReport or a PreviewWindow.
 * ScriptedDialogs and ScriptedProgress answer file prompts, messages and progress displays in
 * place of a user. Several tests check that the saved file alone is enough, by clearing or
 * resetting the source data after saving and then loading.
 */
#include "PreviewFixture.h"

#include "layout/PrintPlacement.h"
#include "layout/SavedReport.h"
#include "layout/ui/ListWorkbook.h"
#include "layout/ui/PageSetupDialog.h"
#include "layout/ui/PreviewWindow.h"
#include "layout/ui/PrintJob.h"
#include "core/WorkProgress.h"
#include "testing/ScriptedDialogs.h"
#include "testing/ScriptedProgress.h"
#include "xlsx/Workbook.h"

#include "layout/ui/tests/DesignerTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::layout;
using brx::layout::test::CityList;

namespace {

// The page painted at 3 pixels per millimetre.
QImage pageImage(PreparedReport &report, int page)
{
    // The page size is in millimetres. Scaling it by 3 gives the image size, so an A4 page of 210
    // x 297 mm becomes an image of 630 x 891 pixels.
    const QSizeF mm = report.pageSize(page);
    QImage image((mm * 3).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // After this scale the painter's units are millimetres, which lets paintPage draw in the same
    // units as pageSize.
    p.scale(3, 3);
    report.paintPage(page, p);
    return image;
}

int differentPixels(const QImage &a, const QImage &b)
{
    // Images of different sizes count as wholly different, so any size mismatch fails the
    // tolerance check that the caller applies.
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
    return n;
}

// The page on which `text` is printed first, read from the page texts.
int pageHolding(ReportRenderer &r, const QString &text)
{
    for (int p = 0; p < r.pageCount(); ++p)
        if (r.pageTexts(p).contains(text))
            return p;
    // -1 means no page holds the text. A caller that expects a heading gets a page index that
    // never matches the outline.
    return -1;
}

} // namespace

TEST(PreviewOutline, GroupHeadingsWithTheirPagesAndLevels)
{
    CityList data;
    auto renderer = data.prepare();
    QList<OutlineEntry> expected;
    for (const QString &city : CityList::cities()) {
        // Each city heading is the top level (level 0) of the outline. Its page is the first page
        // whose texts contain it.
        const QString heading = QStringLiteral("Miasto: ") + city;
        expected.append({heading, pageHolding(*renderer, heading), 0});
        // The category headings follow their city; "Kategoria A" is printed once per city, so find each
        // after the city's page.
        for (const QString &kat : {QStringLiteral("A"), QStringLiteral("B")}) {
            const QString text = QStringLiteral("Kategoria ") + kat;
            // The search starts at the city's own page, not at page 0. Because "Kategoria A"
            // repeats for every city, a search from page 0 would always find the first city's
            // category.
            int page = expected.last().page;
            while (page < renderer->pageCount() && !renderer->pageTexts(page).contains(text))
                ++page;
            expected.append({text, page, 1});
        }
    }
    EXPECT_EQ(renderer->outline(), expected);
    // A last entry on a page past 0 shows that the sample data spans several pages, so the page
    // lookups are actually tested.
    EXPECT_GT(expected.last().page, 0);

    // The preview lists them as a tree; choosing one shows its page.
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(renderer.get(), QStringLiteral("Zestawienie części"));
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("outline"));
    ASSERT_TRUE(tree);
    // Three top-level items, one per city of CityList, with each city's two categories as its
    // children.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem *last = tree->topLevelItem(2);
    EXPECT_EQ(last->text(0), QStringLiteral("Miasto: Żyrardów"));
    ASSERT_EQ(last->childCount(), 2);
    // Column 1 of the tree shows the page 1-based, so an entry on page index 4 reads "5".
    EXPECT_EQ(last->child(1)->text(1), QString::number(expected.last().page + 1));
    // Choosing a tree item moves the preview to that entry's page, and showOutlineEntry(0) does
    // the same by outline index.
    tree->setCurrentItem(last->child(1));
    EXPECT_EQ(window.currentPage(), expected.last().page);
    window.showOutlineEntry(0);
    EXPECT_EQ(window.currentPage(), 0);
}

TEST(SavedReport, LoadedBackPageForPage)
{
    CityList data;
    auto renderer = data.prepare();
    RendererReport fresh(renderer.get(), QStringLiteral("Zestawienie części"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.brxr"));
    QString error;
    int progressCalls = 0;
    // The progress callback is called once per saved page, which the next check counts against
    // pageCount().
    ASSERT_TRUE(saveReportFile(fresh, std::nullopt, path, &error, [&](int, int) { ++progressCalls; })) << error.toStdString();
    EXPECT_EQ(progressCalls, fresh.pageCount());

    // Once saved, the data are gone: the file alone shows the report.
    data.rows.clear();
    // The rows were cleared above, so everything checked below comes from the file alone.
    std::unique_ptr<SavedReport> saved = SavedReport::load(path, &error);
    ASSERT_TRUE(saved) << error.toStdString();
    // A second, untouched CityList prepares the same report again as the reference for every page.
    CityList again;
    auto reference = again.prepare();
    RendererReport original(reference.get(), QStringLiteral("Zestawienie części"));
    EXPECT_EQ(saved->title(), QStringLiteral("Zestawienie części"));
    ASSERT_EQ(saved->pageCount(), original.pageCount());
    EXPECT_TRUE(saved->isList());
    EXPECT_EQ(saved->outline(), original.outline());
    for (int p = 0; p < original.pageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(saved->pageSize(p), original.pageSize(p));
        EXPECT_EQ(saved->pageMargins(p), original.pageMargins(p));
        // Each printed text must come back with its text, rectangle, number and band, in the same
        // order as on the fresh report.
        const QList<PrintedText> a = saved->printedTexts(p), b = original.printedTexts(p);
        ASSERT_EQ(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].text, b[i].text);
            EXPECT_EQ(a[i].rect, b[i].rect);
            EXPECT_EQ(a[i].number, b[i].number);
            EXPECT_EQ(a[i].band, b[i].band);
        }
        // At 3 px/mm an A4 page has 630 * 891 = 561330 pixels, so the tolerance is 1122 differing
        // pixels. The following equality check then demands an identical image.
        const QImage drawn = pageImage(*saved, p), expected = pageImage(original, p);
        EXPECT_LT(differentPixels(drawn, expected), expected.width() * expected.height() / 500);
        EXPECT_TRUE(drawn == expected) << "the page is drawn from the file as it was drawn when saved";
    }
}

TEST(SavedReport, DamagedOrForeignFilesAreRefusedWithAReason)
{
    CityList data;
    auto renderer = data.prepare();
    RendererReport report(renderer.get(), QStringLiteral("Lista"));
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("dobry.brxr"));
    QString error;
    // A valid file is saved first, and its bytes are then altered in each case below.
    ASSERT_TRUE(saveReportFile(report, std::nullopt, good, &error));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();

    struct Case { const char *name; QByteArray content; const char *message; };
    // Index 10 holds the format version that loading checks. 0x7f there makes the file read as
    // written by a newer program.
    QByteArray newer = bytes;
    newer[10] = char(0x7f); // the format version after "BRXRAPORT"
    QByteArray flipped = bytes;
    // XOR with 0x55 always changes the byte, here one lying 200 bytes before the end, so the
    // damage must be caught by content checks and not by length.
    flipped[bytes.size() - 200] = char(flipped[bytes.size() - 200] ^ 0x55);
    // Each case names the phrase its error must contain. A foreign or empty file, a cut or changed
    // file and a newer version each get a different reason.
    const Case cases[] = {
        {"a PDF", QByteArray("%PDF-1.4 ..."), "nie jest zapisanym raportem"},
        {"empty", QByteArray(), "nie jest zapisanym raportem"},
        {"cut short", bytes.left(bytes.size() / 2), "jest uszkodzony"},
        {"a byte changed in a page", flipped, "jest uszkodzony"},
        {"a newer format", newer, "nowszą wersją programu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is written to its own file so that the error can be checked to name that
        // file's path.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".brxr"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        // The error is cleared so that a phrase left over from an earlier case cannot make a check
        // pass.
        error.clear();
        EXPECT_FALSE(SavedReport::load(path, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_TRUE(error.contains(path));
    }
    // A path that does not exist fails before any content check, with an error that begins with
    // the cannot-open wording.
    EXPECT_FALSE(SavedReport::load(dir.filePath(QStringLiteral("brak.brxr")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można otworzyć pliku")));
}

TEST(PreviewWindow, SavesAndOpensAPreparedReportThroughTheSeam)
{
    CityList data;
    auto renderer = data.prepare();
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(renderer.get(), QStringLiteral("Zestawienie części"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zapisany.brxr"));
    // The scripted dialog answers the next save prompt with this path. Below, the test checks the
    // request's default suffix.
    dialogs.expectSaveFile(path);
    ASSERT_TRUE(window.saveReport());
    EXPECT_EQ(dialogs.shown().last().request.defaultSuffix, QStringLiteral("brxr"));
    // An empty answer stands for a cancelled prompt, so saveReport returns false and writes
    // nothing.
    dialogs.expectSaveFile(QString());
    EXPECT_FALSE(window.saveReport());

    const int pages = renderer->pageCount();
    renderer.reset(); // the fresh report is gone; the window must not need it after opening the file
    dialogs.expectOpenFile(path);
    ASSERT_TRUE(window.openReport());
    EXPECT_EQ(window.report().pageCount(), pages);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zestawienie części"));
    EXPECT_EQ(window.currentPage(), 0);
    // The search moves the preview to the page holding the text. Row 120 is printed on the last
    // page, so currentPage becomes pages - 1.
    ASSERT_TRUE(window.findText(QStringLiteral("Żarówka H7 nr 120")));
    EXPECT_EQ(window.currentPage(), pages - 1);

    const QString broken = dir.filePath(QStringLiteral("zepsuty.brxr"));
    // An empty file. Opening it shows the "not a saved report" message through the scripted
    // dialogs and fails.
    QFile(broken).open(QIODevice::WriteOnly);
    dialogs.expectOpenFile(broken).expectMessage(QStringLiteral("nie jest zapisanym raportem"));
    EXPECT_FALSE(window.openReport());
    EXPECT_EQ(window.report().pageCount(), pages); // the shown report stays
}

// The page setup chosen in the preview is saved with the report and comes back with it, in the preview that
// opens the file and in a new one; a report saved without one opens on the layout's own paper.
TEST(PreviewWindow, ASavedReportKeepsItsPageSetup)
{
    CityList data;
    auto renderer = data.prepare();
    brx::testing::ScriptedDialogs dialogs;
    const QString title = QStringLiteral("Zestawienie części");
    PreviewWindow window(renderer.get(), title);
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(5, 8, 6, 7), QPageLayout::Millimeter);
    // This A5 setup differs from the layout's own, so the first file is saved with a page setup.
    window.setPrintSetup(a5);
    QTemporaryDir dir;
    const QString withSetup = dir.filePath(QStringLiteral("a5.brxr"));
    const QString plain = dir.filePath(QStringLiteral("wlasny.brxr"));
    dialogs.expectSaveFile(withSetup);
    ASSERT_TRUE(window.saveReport());
    // With no setup the second file is saved without one, and it opens on the layout's own A4.
    window.setPrintSetup(std::nullopt);
    dialogs.expectSaveFile(plain);
    ASSERT_TRUE(window.saveReport());
    const int pages = renderer->pageCount();
    // Releasing the renderer shows that opening and placing pages rely only on the files.
    renderer.reset();

    auto expectA5 = [&](const PreviewWindow &shown) {
        ASSERT_TRUE(shown.printSetup());
        EXPECT_TRUE(shown.printSetup()->pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
        EXPECT_EQ(shown.printSetup()->orientation(), QPageLayout::Portrait);
        EXPECT_EQ(shown.printSetup()->margins(QPageLayout::Millimeter), QMarginsF(5, 8, 6, 7));
        // A5 portrait paper is 148 x 210 mm, and placePage reports that paper for the page set up.
        EXPECT_EQ(placePage(shown.report(), 0, shown.printSetup()).paper, QSizeF(148, 210));
    };
    dialogs.expectOpenFile(withSetup);
    ASSERT_TRUE(window.openReport());
    EXPECT_EQ(window.report().pageCount(), pages);
    expectA5(window);
    QString error;
    std::unique_ptr<SavedReport> loaded = SavedReport::load(withSetup, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    // A window built directly from a loaded SavedReport picks up the same setup as the window that
    // opened the file.
    PreviewWindow reopened(std::move(loaded));
    expectA5(reopened);
    dialogs.expectOpenFile(plain);
    ASSERT_TRUE(window.openReport());
    EXPECT_FALSE(window.printSetup());
    EXPECT_EQ(placePage(window.report(), 0, window.printSetup()).paper, QSizeF(210, 297));

    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray current = f.readAll();
    f.close();
    // A file of an earlier format is refused with a word that the report can be made again.
    const int setupFlag = 9 + 2 + 4 + int(title.toUtf8().size()) + 1;
    ASSERT_EQ(current[setupFlag], '\0');
    QByteArray earlier = current;
    // The current format has 3 at index 10. Writing 2 there makes the file read as an earlier
    // format, which is refused with the full message below.
    ASSERT_EQ(earlier[10], '\3');
    earlier[10] = 2;
    const QString earlierPath = brx::layout::test::writeFile(dir, "wczesniejszy.brxr", earlier);
    EXPECT_FALSE(SavedReport::load(earlierPath, &error));
    EXPECT_EQ(error.toStdString(),
              QStringLiteral("Raport %1 zapisano wcześniejszą wersją programu, w zapisie, którego ta wersja nie "
                             "odczytuje. Raport można przygotować ponownie i zapisać na nowo.")
                  .arg(earlierPath)
                  .toStdString());

    // A page setup with an orientation that is none is damage, as a damaged page is.
    QFile saved(withSetup);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray bent = saved.readAll();
    // The orientation byte lies 1 + 4 + 16 bytes after the flag, at 57 for this title. Only 0 or 1
    // is accepted, so 7 makes the file damaged.
    const int orientation = setupFlag + 1 + 4 + 16;
    ASSERT_EQ(bent[orientation], '\0');
    bent[orientation] = 7;
    const QString bentPath = brx::layout::test::writeFile(dir, "zgiety.brxr", bent);
    EXPECT_FALSE(SavedReport::load(bentPath, &error));
    EXPECT_EQ(error.toStdString(), QStringLiteral("Plik raportu %1 jest uszkodzony: ustawienia strony, orientacja: "
                                                  "wartość 7 zamiast 0 lub 1.")
                                       .arg(bentPath)
                                       .toStdString());
}

TEST(ListWorkbook, OneRowPerPrintedRowWithNumbersAsNumbers)
{
    CityList data;
    auto renderer = data.prepare();
    RendererReport report(renderer.get(), QStringLiteral("Lista"));
    QList<QVariantList> rows;
    QString error;
    ASSERT_TRUE(listTable(report, &rows, &error)) << error.toStdString();
    // Data rows start at index 1, so rows[n] is data row n.
    ASSERT_EQ(rows.size(), 1 + CityList::kRows); // headings once, then the rows; no group headings or sums
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("Lp."), QStringLiteral("Nazwa"), QStringLiteral("Ilość"), QStringLiteral("Cena")}));
    // Row 10, the first bulb: [Line] counts the rows of the whole data band, not of a group.
    EXPECT_EQ(rows[10], (QVariantList{10.0, QStringLiteral("Żarówka H7 nr 10"), double(10 % 7 + 1), 10.5}));
    EXPECT_EQ(rows[120], (QVariantList{120.0, QStringLiteral("Żarówka H7 nr 120"), double(120 % 7 + 1), 120.5}));
    for (const QVariantList &r : rows.mid(1))
        EXPECT_EQ(r[3].typeId(), QMetaType::Double);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
    ASSERT_TRUE(exportListWorkbook(report, path, &error)) << error.toStdString();
    xlsx::Error xe;
    auto book = xlsx::Workbook::open(path, &xe);
    ASSERT_TRUE(book) << xe.text().toStdString();
    ASSERT_EQ(book->sheetCount(), 1);
    xlsx::Worksheet *sheet = book->sheet(1);
    // Sheet rows are 1-based with the headings on row 1, so data row 10 is sheet row 11.
    EXPECT_EQ(sheet->lastRow(), 1 + CityList::kRows);
    EXPECT_EQ(sheet->text(1, 2), QStringLiteral("Nazwa"));
    EXPECT_EQ(sheet->value(11, 4), QVariant(10.5));
    EXPECT_EQ(sheet->value(11, 1), QVariant(10.0));
    EXPECT_EQ(sheet->value(11, 2), QVariant(QStringLiteral("Żarówka H7 nr 10")));
}

TEST(PrintPlacement, ThePreparedPageOnAnotherPaper)
{
    const QSizeF a4(210, 297);
    const QMarginsF ten(10, 10, 10, 10);
    // The same margin on all four sides of the chosen paper, in millimetres.
    auto setup = [](QPageSize::PageSizeId id, QPageLayout::Orientation o, double m) {
        return QPageLayout(QPageSize(id), o, QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    };
    struct Case { const char *name; QPageLayout target; double scale; QPointF corner; };
    // A4 with 10 mm margins leaves 190 x 277 of content. The expected scale is the smaller ratio
    // of target area to content, capped at 1. For A5, 128 x 190 gives min(128/190, 190/277) =
    // 128/190. For A3, 257 x 380 would enlarge, so the scale stays 1.
    const Case cases[] = {
        {"the layout's own", setup(QPageSize::A4, QPageLayout::Portrait, 10), 1.0, {10, 10}},
        {"A5: content 190 x 277 into 128 x 190", setup(QPageSize::A5, QPageLayout::Portrait, 10), 128.0 / 190, {10, 10}},
        {"A4 landscape: into 277 x 190", setup(QPageSize::A4, QPageLayout::Landscape, 10), 190.0 / 277, {10, 10}},
        {"A3: never enlarged", setup(QPageSize::A3, QPageLayout::Portrait, 20), 1.0, {20, 20}},
        {"wider margins on A4", setup(QPageSize::A4, QPageLayout::Portrait, 25), 160.0 / 190, {25, 25}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The transform maps the layout's page coordinates onto the target paper, in millimetres.
        const QTransform t = pagePlacement(a4, ten, c.target);
        EXPECT_NEAR(t.m11(), c.scale, 1e-4);
        EXPECT_NEAR(t.m22(), c.scale, 1e-4);
        // The content's top-left corner (10, 10) must land on the target's own margin corner, for
        // example (25, 25) for 25 mm margins.
        const QPointF corner = t.map(QPointF(10, 10));
        EXPECT_NEAR(corner.x(), c.corner.x(), 1e-4);
        EXPECT_NEAR(corner.y(), c.corner.y(), 1e-4);
    }
}

TEST(PageSetup, DefaultsToTheLayoutAndPrintsWhatThePreviewShows)
{
    CityList data;
    auto renderer = data.prepare();
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(renderer.get(), QStringLiteral("Lista"));
    // The layout's setup for page 0 is A4 with margins of 15 mm on the left and 10 mm elsewhere.
    const QPageLayout own = layoutPageSetup(window.report(), 0);
    EXPECT_TRUE(own.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
    EXPECT_EQ(own.margins(QPageLayout::Millimeter), QMarginsF(15, 10, 10, 10));

    PageSetupDialog dialog(own);
    // A dialog loaded with a setup stores it back unchanged, with no edit in between.
    EXPECT_EQ(dialog.store(), own);
    // Index 2 of the paper list is A5 and index 1 of the orientation list is landscape. Only the
    // left margin is changed to 5 mm.
    dialog.findChild<QComboBox *>(QStringLiteral("paper"))->setCurrentIndex(2); // A5
    dialog.findChild<QComboBox *>(QStringLiteral("orientation"))->setCurrentIndex(1);
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("left"))->setValue(5);
    const QPageLayout a5 = dialog.store();
    EXPECT_TRUE(a5.pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_EQ(a5.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(a5.margins(QPageLayout::Millimeter), QMarginsF(5, 10, 10, 10));
    // load() replaces every edited field, so store() again equals the layout's setup.
    dialog.load(own);
    EXPECT_EQ(dialog.store(), own);

    window.setPrintSetup(own);
    EXPECT_FALSE(window.printSetup()); // the layout's own setup is no change
    window.setPrintSetup(a5);
    ASSERT_TRUE(window.printSetup());

    // The printer gets A5 landscape pages with the report's text on them.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a5.pdf"));
    // A PDF printer at high resolution with full-page output, so the placement alone decides where
    // content falls on the paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setFullPage(true);
    QString error;
    // The last two arguments print pages 0 to 1, hence the two pages expected from pdfinfo.
    ASSERT_TRUE(printReport(window.report(), window.printSetup(), printer, &error, 0, 1)) << error.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Pages:           2"))) << out.toStdString();
    // A5 landscape is 210 x 148 mm, which is 595 x 420 points at 72 points per inch.
    EXPECT_TRUE(out.contains(QStringLiteral("595 x 420 pts"))) << out.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    // pdftotext confirms that the report's text reached the PDF, not only blank pages of the right
    // size.
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Miasto: Kraków")));
}

// An invoice list under order types: the types' rows print nothing, each type's invoices have a header
// naming the type, and the column titles stand in the column header.
TEST(PreviewOutline, DetailHeadersNamingTheirMasterAndTheListUnderThem)
{
    MemoryDataSet types(QStringLiteral("frxTyp"), {{QStringLiteral("KOD"), FieldType::Text}});
    MemoryDataSet docs(QStringLiteral("frxDok"), {{QStringLiteral("KOD"), FieldType::Text}, {QStringLiteral("NR"), FieldType::Text},
                                                  {QStringLiteral("KWOTA"), FieldType::Decimal, 15, 2}});
    for (const char *t : {"W", "3"})
        types.appendRow({QString::fromLatin1(t)});
    // Fifty invoices of type W and twenty of type 3, each with an amount like "7.25".
    for (int i = 1; i <= 70; ++i)
        docs.appendRow({i <= 50 ? QStringLiteral("W") : QStringLiteral("3"), QStringLiteral("FV/%1").arg(i), QStringLiteral("%1.25").arg(i)});
    // Invoices are linked to types by KOD, so each type's row runs the invoices with its code.
    docs.linkToMaster(&types, {QStringLiteral("KOD")}, {QStringLiteral("KOD")});
    DataSources sources;
    sources.add(QStringLiteral("frxTyp"), &types);
    sources.add(QStringLiteral("frxDok"), &docs);
    Layout layout;
    LayoutError le;
    // The type rows have height 0 and print nothing. The invoice header repeats on new pages and
    // adds "(cd.)" when Continued holds.
    ASSERT_TRUE(parseLayout(R"(<layout name="Faktury"><page>
      <columnHeader height="6">
        <text x="0" y="0" width="40" height="6">Numer</text>
        <text x="40" y="0" width="30" height="6" align="right">Kwota</text>
      </columnHeader>
      <data name="Typy" dataset="frxTyp"><row height="0"/>
        <data name="Dok" dataset="frxDok">
          <header height="7" repeat="true"><text x="0" y="0" width="190" height="6">Rodzaj zlecenia: [frxTyp.KOD][IIF(Continued, ' (cd.)', '')]</text></header>
          <row height="6">
            <text x="0" y="0" width="40" height="6">[frxDok.NR]</text>
            <text x="40" y="0" width="30" height="6" align="right" format="number:2">[frxDok.KWOTA]</text>
          </row>
          <footer height="6"><text x="40" y="0" width="30" height="6" align="right">[SUM(frxDok.KWOTA)]</text></footer>
        </data>
      </data></page></layout>)", &layout, &le)) << le.message.toStdString();
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error));
    ASSERT_GE(renderer.pageCount(), 2);
    // The first type goes on past page 1 ("(cd.)" there); the outline has each type once.
    EXPECT_TRUE(renderer.pageTexts(1).contains(QStringLiteral("Rodzaj zlecenia: W (cd.)")));
    // The outline has each type once, at the page where its first header appears, and no "(cd.)"
    // repeats.
    const QList<OutlineEntry> expected{{QStringLiteral("Rodzaj zlecenia: W"), 0, 0},
                                       {QStringLiteral("Rodzaj zlecenia: 3"), pageHolding(renderer, QStringLiteral("Rodzaj zlecenia: 3")), 0}};
    EXPECT_EQ(renderer.outline(), expected);

    // It is a list: the titles from the column header, one row per invoice, no headings or sums.
    EXPECT_TRUE(renderer.isList());
    RendererReport report(&renderer, QStringLiteral("Faktury"));
    QList<QVariantList> rows;
    ASSERT_TRUE(listTable(report, &rows, &error)) << error.toStdString();
    // One row of column titles from the column header plus one row per invoice (70), with no type
    // headers or footer sums.
    ASSERT_EQ(rows.size(), 71);
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("Numer"), QStringLiteral("Kwota")}));
    // The amount arrives as the number 70.25, not as the formatted text.
    EXPECT_EQ(rows[70], (QVariantList{QStringLiteral("FV/70"), 70.25}));
}

TEST(ListWorkbook, AReportOfDocumentsWithTheirLinesIsNoList)
{
    MemoryDataSet docs(QStringLiteral("frxDok"), {{QStringLiteral("NR"), FieldType::Text}});
    MemoryDataSet lines(QStringLiteral("frxPoz"), {{QStringLiteral("NR"), FieldType::Text}, {QStringLiteral("CZESC"), FieldType::Text}});
    docs.appendRow({QStringLiteral("PZ/1")});
    lines.appendRow({QStringLiteral("PZ/1"), QStringLiteral("Filtr")});
    lines.linkToMaster(&docs, {QStringLiteral("NR")}, {QStringLiteral("NR")});
    DataSources sources;
    sources.add(QStringLiteral("frxDok"), &docs);
    sources.add(QStringLiteral("frxPoz"), &lines);
    Layout layout;
    // Both nested bands print rows, so the report holds two kinds of rows and is not a single
    // list.
    ASSERT_TRUE(parseLayout(R"(<layout><page><data dataset="frxDok"><row height="8"><text x="0" y="0" width="50" height="6">[frxDok.NR]</text></row>
        <data dataset="frxPoz"><row height="6"><text x="0" y="0" width="50" height="6">[frxPoz.CZESC]</text></row></data>
      </data></page></layout>)", &layout, nullptr));
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, sources, {}, QString(), &error));
    ASSERT_TRUE(renderer.prepare(&error));
    EXPECT_FALSE(renderer.isList());
    RendererReport report(&renderer, QString());
    QList<QVariantList> rows;
    // listTable refuses such a report with the message below, and the window's export shows it
    // through the scripted dialogs.
    EXPECT_FALSE(listTable(report, &rows, &error));
    EXPECT_EQ(error, QStringLiteral("Do arkusza można wyeksportować tylko raport będący jedną listą wierszy."));
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(&renderer, QString());
    dialogs.expectMessage(QStringLiteral("tylko raport będący jedną listą"));
    EXPECT_FALSE(window.exportWorkbook());
}

// A group header with a label beside its value and the group's column titles on a line below: the outline
// entry is the label and the value only.
TEST(PreviewOutline, AGroupsColumnTitlesAreNoPartOfItsEntry)
{
    MemoryDataSet docs(QStringLiteral("frxDok"), {{QStringLiteral("ODDZ"), FieldType::Text}, {QStringLiteral("NR"), FieldType::Text}});
    for (const char *b : {"01", "02"})
        docs.appendRow({QString::fromLatin1(b), QStringLiteral("FV/1")});
    DataSources sources;
    sources.add(QStringLiteral("frxDok"), &docs);
    Layout layout;
    LayoutError le;
    ASSERT_TRUE(parseLayout(R"(<layout name="Faktury"><page>
      <data name="Dok" dataset="frxDok">
        <group name="Oddz" condition="frxDok.ODDZ">
          <header height="14">
            <text x="0" y="0" width="20" height="6" bold="true">Oddział:</text>
            <text x="22" y="0" width="30" height="6" bold="true">[frxDok.ODDZ]</text>
            <text x="0" y="7" width="40" height="6">Numer faktury</text>
            <text x="40" y="7" width="30" height="6">Kwota</text>
          </header>
        </group>
        <row height="6"><text x="0" y="0" width="40" height="6">[frxDok.NR]</text></row>
      </data></page></layout>)", &layout, &le)) << le.message.toStdString();
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error));
    // Only the texts on the header's first line, label and value, form the entry. Both branches
    // fit on page 0.
    const QList<OutlineEntry> expected{{QStringLiteral("Oddział: 01"), 0, 0}, {QStringLiteral("Oddział: 02"), 0, 0}};
    EXPECT_EQ(renderer.outline(), expected);
    EXPECT_TRUE(renderer.pageTexts(0).contains(QStringLiteral("Numer faktury"))); // printed, only not in the outline
}

// A PDF export, a saved report and a print to a file, each stopped with "Anuluj" on its progress display at
// the second page: nothing is written, no work file is left, nothing is told; the preview stays, and the
// same export without "Anuluj" writes the file.
TEST(PreviewWindow, WritingStoppedWithAnulujLeavesNoFile)
{
    CityList data;
    auto renderer = data.prepare();
    ASSERT_GE(renderer->pageCount(), 3);
    brx::testing::ScriptedDialogs dialogs;
    brx::testing::ScriptedProgress progressShown;
    // An interval of 0 lets every progress update show, so the page texts below are all recorded.
    progressShown.intervalMs = 0;
    // The scripted display answers "Anuluj" as soon as its text reaches the second page.
    progressShown.cancel = [](const QString &text) { return text.contains(QStringLiteral(": strona 2 z ")); };
    PreviewWindow window(renderer.get(), QStringLiteral("Zestawienie części"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("raport.pdf"));
    dialogs.expectSaveFile(pdf);
    // Both the PDF export and the report save stop at page 2 and return false after the file name
    // has been asked.
    EXPECT_FALSE(window.exportPdf());
    dialogs.expectSaveFile(dir.filePath(QStringLiteral("raport.brxr")));
    EXPECT_FALSE(window.saveReport());

    RendererReport report(renderer.get(), QStringLiteral("Zestawienie części"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("wydruk.pdf")));
    {
        // The block ends the WorkProgress before the directory and the open displays are checked
        // below.
        WorkProgress progress(QStringLiteral("Drukowanie"));
        QString error, warning;
        // Direct printing reports cancellation by throwing WorkCancelled from the page steps.
        EXPECT_THROW(printChosenPages(report, std::nullopt, printer, 0, &error, &warning,
                                      progress.pageSteps(QStringLiteral("Drukowanie"))),
                     WorkCancelled);
    }
    // QDir::Hidden also lists hidden work files, so neither a finished nor a partly written file
    // may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "no file, no work file";
    // Each of the three jobs shows pages 1 and 2 of the total and no further page.
    EXPECT_EQ(progressShown.texts(),
              (QStringList{QStringLiteral("Zapisywanie PDF: Zapisywanie PDF: strona 1 z %1").arg(renderer->pageCount()),
                           QStringLiteral("Zapisywanie PDF: Zapisywanie PDF: strona 2 z %1").arg(renderer->pageCount()),
                           QStringLiteral("Zapisywanie raportu: Zapisywanie raportu: strona 1 z %1").arg(renderer->pageCount()),
                           QStringLiteral("Zapisywanie raportu: Zapisywanie raportu: strona 2 z %1").arg(renderer->pageCount()),
                           QStringLiteral("Drukowanie: Drukowanie: strona 1 z %1").arg(renderer->pageCount()),
                           QStringLiteral("Drukowanie: Drukowanie: strona 2 z %1").arg(renderer->pageCount())}));
    // No progress display is left open after the cancelled jobs.
    EXPECT_EQ(progressShown.open(), 0);
    // Only the two save-file prompts were shown, with no message about the cancelling.
    EXPECT_EQ(dialogs.shown().size(), 2) << "the two file names asked, nothing told";

    // Without the cancelling answer the same export runs to the end and writes the file.
    progressShown.cancel = nullptr;
    dialogs.expectSaveFile(pdf);
    EXPECT_TRUE(window.exportPdf());
    EXPECT_TRUE(QFile::exists(pdf));
}
