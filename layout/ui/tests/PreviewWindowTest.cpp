/*
 * Tests the print preview window against a renderer prepared from a goods-receipt layout. The data
 * is a one-row firm dataset, three master documents and their detail lines linked by NR, and the
 * layout also takes two report variables. The tests cover page clamping, case-insensitive search
 * across pages, PDF export, a screenshot for manual inspection, the window's restored geometry,
 * printing a page range into a PDF read back with pdftotext, and a data read failure while
 * browsing. Dialogs the window raises are answered by a ScriptedDialogs object, set up with the
 * expected message or file name before the call that raises them.
 */
#include "layout/ReportRenderer.h"
#include "layout/ui/PreviewWindow.h"
#include "core/WindowFit.h"

#include "dataset/DataSet.h"
#include "testing/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::layout;

namespace {

// A goods-receipt copy as the program prints it: a document per master row, its lines in a bordered table
// with sums, page numbers and the document number as a barcode.
const char *kReceiptLayout = R"(<layout name="KopiaPZ">
  <variable name="OdDaty"/>
  <variable name="DoDaty"/>
  <page size="A4" margins="12,10,12,10">
    <pageHeader height="16">
      <text x="0" y="0" width="120" height="7" size="13" bold="true">Dokument PZ - Kopia</text>
      <text x="116" y="0" width="70" height="6" align="right">Okres: [OdDaty] – [DoDaty]</text>
      <text x="0" y="8" width="186" height="6" italic="true">[frxFirma.NAZWA], [frxFirma.MIASTO]</text>
      <line x1="0" y1="15" x2="186" y2="15" lineWidth="0.4"/>
    </pageHeader>
    <data name="Dok" dataset="frxDok">
      <row height="26">
        <text x="0" y="2" width="110" height="7" size="11" bold="true">Przyjęcie [frxDok.NR] z dnia [FORMATDATE(frxDok.DATA, 'dd.MM.yyyy')]</text>
        <text x="0" y="9" width="110" height="6">Dostawca: [frxDok.DOSTAWCA]</text>
        <barcode x="120" y="1" width="66" height="18" type="code128">[frxDok.NR]</barcode>
      </row>
      <data name="Poz" dataset="frxPoz">
        <header height="7" repeat="true">
          <text x="0" y="0" width="12" height="7" bold="true" border="all" fill="#e8ecf2" align="center" valign="middle">Lp.</text>
          <text x="12" y="0" width="36" height="7" bold="true" border="all" fill="#e8ecf2" valign="middle">Numer części</text>
          <text x="48" y="0" width="78" height="7" bold="true" border="all" fill="#e8ecf2" valign="middle">Nazwa</text>
          <text x="126" y="0" width="20" height="7" bold="true" border="all" fill="#e8ecf2" align="right" valign="middle">Ilość</text>
          <text x="146" y="0" width="40" height="7" bold="true" border="all" fill="#e8ecf2" align="right" valign="middle">Wartość zł</text>
        </header>
        <row height="6">
          <text x="0" y="0" width="12" height="6" border="all" align="center" valign="middle">[Line]</text>
          <text x="12" y="0" width="36" height="6" border="all" valign="middle">[frxPoz.CZESC]</text>
          <text x="48" y="0" width="78" height="6" border="all" valign="middle">[frxPoz.NAZWA]</text>
          <text x="126" y="0" width="20" height="6" border="all" align="right" valign="middle">[frxPoz.ILOSC]</text>
          <text x="146" y="0" width="40" height="6" border="all" align="right" valign="middle" format="number:2">[frxPoz.WARTOSC]</text>
        </row>
        <footer height="12">
          <text x="48" y="1" width="98" height="6" bold="true" align="right">Razem [COUNT()] pozycji:</text>
          <text x="146" y="1" width="40" height="6" bold="true" border="bottom" align="right" format="number:2">[SUM(frxPoz.WARTOSC)]</text>
        </footer>
      </data>
    </data>
    <reportSummary height="10">
      <text x="48" y="2" width="98" height="6" bold="true" align="right">Wartość wszystkich przyjęć:</text>
      <text x="146" y="2" width="40" height="6" bold="true" align="right" format="number:2">[SUM(frxPoz.WARTOSC, Poz)]</text>
    </reportSummary>
    <pageFooter height="8">
      <line x1="0" y1="1" x2="186" y2="1"/>
      <text x="0" y="2" width="120" height="5" size="7">Wydrukowano programem BRX-Raporty</text>
      <text x="126" y="2" width="60" height="5" size="8" align="right">Strona [Page] / [TotalPages]</text>
    </pageFooter>
  </page>
</layout>)";

// Holds the three datasets the receipt layout names (frxFirma, frxDok, frxPoz) and the DataSources
// they are registered in.
struct ReceiptData
{
    MemoryDataSet firm{QStringLiteral("frxFirma"), {{QStringLiteral("NAZWA"), FieldType::Text}, {QStringLiteral("MIASTO"), FieldType::Text}}};
    MemoryDataSet docs{QStringLiteral("frxDok"),
                       {{QStringLiteral("NR"), FieldType::Text}, {QStringLiteral("DATA"), FieldType::Date},
                        {QStringLiteral("DOSTAWCA"), FieldType::Text}}};
    MemoryDataSet lines{QStringLiteral("frxPoz"),
                        {{QStringLiteral("NR"), FieldType::Text}, {QStringLiteral("CZESC"), FieldType::Text},
                         {QStringLiteral("NAZWA"), FieldType::Text}, {QStringLiteral("ILOSC"), FieldType::Integer},
                         {QStringLiteral("WARTOSC"), FieldType::Decimal, 15, 2}}};
    DataSources sources;
    // Builds three documents with 18 + d * 14 lines each, that is 18, 32 and 46 (96 in all). The
    // later documents' tables therefore run past a page break.
    ReceiptData()
    {
        firm.appendRow({QStringLiteral("Auto-Serwis Żółkiewski Sp. z o.o."), QStringLiteral("Łódź")});
        static const char *names[] = {"Filtr oleju silnika", "Klocki hamulcowe przód", "Żarówka H7 24V",
                                      "Pasek wielorowkowy", "Uszczelka głowicy", "Łożysko koła tylnego"};
        for (int d = 0; d < 3; ++d) {
            // d = 0..2 gives the numbers 1042, 1043 and 1044 in the "PZ/%1/…" pattern. The last of
            // these is the one the search test looks for on a later page.
            const QString nr = QStringLiteral("PZ/%1/2024").arg(1042 + d);
            docs.appendRow({nr, QDate(2024, 5, 6 + d), QStringLiteral("Hurtownia Części Śląsk")});
            // For example, i = 3 and d = 1 give part "841021-1", name names[3], quantity 1 + 3 % 4
            // = 4 and value "231.39". The cents are zero-padded to two digits, so i = 0 gives
            // "120.00".
            for (int i = 0; i < 18 + d * 14; ++i)
                lines.appendRow({nr, QStringLiteral("8%1-%2").arg(41000 + i * 7).arg(d), QString::fromUtf8(names[i % 6]),
                                 1 + i % 4, QStringLiteral("%1.%2").arg(120 + i * 37).arg(i * 13 % 100, 2, 10, QLatin1Char('0'))});
        }
        // Every line row carries its document's NR, so the detail set can be tied to the master on
        // equal NR fields.
        lines.linkToMaster(&docs, {QStringLiteral("NR")}, {QStringLiteral("NR")});
        sources.add(QStringLiteral("frxFirma"), &firm);
        sources.add(QStringLiteral("frxDok"), &docs);
        sources.add(QStringLiteral("frxPoz"), &lines);
    }
};

// Parses the receipt layout, binds it to the data with values for the OdDaty and DoDaty variables,
// and prepares it. The EXPECTs let it return the renderer even after a failure, so callers ASSERT
// on the result themselves. Each test keeps its ReceiptData in scope alongside the renderer.
std::unique_ptr<ReportRenderer> prepared(ReceiptData &data)
{
    Layout layout;
    LayoutError le;
    EXPECT_TRUE(parseLayout(kReceiptLayout, &layout, &le)) << le.message.toStdString();
    auto r = std::make_unique<ReportRenderer>();
    QString error;
    EXPECT_TRUE(r->setLayout(layout, data.sources,
                             {{QStringLiteral("OdDaty"), QStringLiteral("2024-05-01")},
                              {QStringLiteral("DoDaty"), QStringLiteral("2024-05-31")}},
                             QString(), &error))
        << error.toStdString();
    EXPECT_TRUE(r->prepare(&error));
    return r;
}

} // namespace

TEST(PreviewWindow, NavigatesSearchesAndExportsThroughTheSeam)
{
    ReceiptData data;
    auto renderer = prepared(data);
    // At least three pages are needed for the clamping and later-page search checks below.
    ASSERT_GE(renderer->pageCount(), 3);
    // The lines' header holds column titles only: it heads no group, so the outline is empty.
    EXPECT_TRUE(renderer->outline().isEmpty());
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(renderer.get(), QStringLiteral("Dokument PZ - Kopia"));
    EXPECT_EQ(window.currentPage(), 0);
    // Page 99 is past the end, so the window is expected to stop at the last page. The spin box
    // shows one-based numbers, so it then reads pageCount().
    window.showPage(99);
    EXPECT_EQ(window.currentPage(), renderer->pageCount() - 1);
    EXPECT_EQ(window.findChild<QSpinBox *>(QStringLiteral("pageBox"))->value(), renderer->pageCount());
    window.showPage(0);

    // The third document's number is only on a later page.
    ASSERT_TRUE(window.findText(QStringLiteral("pz/1044/2024")));
    EXPECT_GT(window.currentPage(), 0);
    EXPECT_TRUE(renderer->pageTexts(window.currentPage()).join(QLatin1Char(' ')).contains(QStringLiteral("PZ/1044/2024")));

    // The expected message has to be scripted before findText(), because the not-found message is
    // raised inside that call.
    dialogs.expectMessage(QStringLiteral("Nie znaleziono tekstu „Brak takiego”"));
    EXPECT_FALSE(window.findText(QStringLiteral("Brak takiego")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kopia.pdf"));
    // The save dialog is answered with the path, and the size check only shows that a non-trivial
    // file was written.
    dialogs.expectSaveFile(pdf);
    EXPECT_TRUE(window.exportPdf());
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // An empty path plays the part of a cancelled dialog, and exportPdf() then reports false.
    dialogs.expectSaveFile(QString()); // cancelled
    EXPECT_FALSE(window.exportPdf());
}

// Shows the preview on a real page and saves what it looks like next to the build (preview.png), so that a
// person can look at it. Run under xvfb-run with QT_QPA_PLATFORM=xcb for a real window.
TEST(PreviewWindow, ScreenshotOfARealPage)
{
    ReceiptData data;
    auto renderer = prepared(data);
    PreviewWindow window(renderer.get(), QStringLiteral("Dokument PZ - Kopia"));
    // A fixed size and 100 % zoom keep the saved screenshot comparable between runs.
    window.resize(1000, 1200);
    window.setZoom(1.0);
    window.show();
    // Lets the pending show and layout events be handled before grab(), so the picture is of a
    // laid-out window.
    QCoreApplication::processEvents();
    const QImage shot = window.grab().toImage();
    // Writes next to the build when BRX_BINARY_DIR is set, and into the temporary directory
    // otherwise.
    const QString out = QDir(qEnvironmentVariable("BRX_BINARY_DIR", QDir::tempPath())).filePath(QStringLiteral("preview.png"));
    ASSERT_TRUE(shot.save(out));
    // Not a blank window: the page shows dark text on white.
    int dark = 0;
    // Samples every third pixel in both directions (about one ninth of the image) and counts those
    // with gray below 80. More than 500 such pixels means text was painted.
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            dark += qGray(shot.pixel(x, y)) < 80;
    EXPECT_GT(dark, 500);
    // The second page: a document whose lines continue from the first page repeats its table header.
    window.showPage(1);
    QCoreApplication::processEvents();
    // This second screenshot is only saved for a person to look at, not checked.
    ASSERT_TRUE(window.grab().toImage().save(QDir(qEnvironmentVariable("BRX_BINARY_DIR", QDir::tempPath())).filePath(QStringLiteral("preview-2.png"))));
}

// Restored from maximised, the preview with its frame lies on the screen's free area, scroll bar included
// (the test screen, 800 x 600, is smaller than the preview's usual 1000 x 800).
TEST(PreviewWindow, RestoredFromMaximisedItFitsTheScreen)
{
    ReceiptData data;
    auto renderer = prepared(data);
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(renderer.get(), QStringLiteral("Paragon"));
    // What the window is restored to: its geometry as the program opens it maximised.
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    const QRect room = window.screen()->availableGeometry();
    // Adds the usual frame margins to the client geometry, so the comparison covers the whole
    // window as it appears on screen.
    const QRect framed = window.normalGeometry().marginsAdded(brx::kUsualWindowFrame);
    EXPECT_TRUE(room.contains(framed)) << framed.width() << "x" << framed.height() << " on " << room.width() << "x"
                                       << room.height();
    // The expected size is 1000 × 800 grown by the frame, then clipped to the available area. On
    // the 800 × 600 test screen both dimensions are clipped.
    EXPECT_EQ(framed.size(), QSize(1000, 800).grownBy(brx::kUsualWindowFrame).boundedTo(room.size()));
}

// What the print button does after the print dialog: the chosen pages go to the printer, here one that
// prints into a PDF file, with the paper's corner as the origin.
TEST(PreviewWindow, PrinterGetsTheChosenPages)
{
    ReceiptData data;
    auto renderer = prepared(data);
    QTemporaryDir dir;
    // fullPage puts the origin at the paper's corner instead of the printable area's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("druk.pdf")));
    printer.setFullPage(true);
    QString error;
    // Pages 1 and 2 are zero-based indexes. The checks below expect footers "Strona 2 / 3" and
    // "Strona 3 / 3", which also pins the report at three pages.
    ASSERT_TRUE(renderer->render(printer, &error, 1, 2)) << error.toStdString();
    QProcess p;
    // Needs pdftotext on the PATH. -layout keeps the text's placement and "-" sends the output to
    // stdout, with pages separated by form feeds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dir.filePath(QStringLiteral("druk.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // SkipEmptyParts stops a trailing form feed from being counted as an extra page.
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Strona 2 / 3")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Strona 3 / 3")));
}

namespace {
// Rows that can no longer be read again (a lost connection, say).
class FailingRows : public MemoryDataSet
{
public:
    using MemoryDataSet::MemoryDataSet;
    // Starts false, so preparing the report reads every row normally. Only reads made after the
    // test sets it throw.
    bool failing = false;
    // Throws instead of returning false, and the message text is what the window is later expected
    // to show.
    bool seek(int row) override
    {
        if (failing)
            throw std::runtime_error("Utracono połączenie z bazą");
        return MemoryDataSet::seek(row);
    }
    // first() is routed through seek() so that it fails as well.
    bool first() override { return seek(0); }
};
} // namespace

TEST(PreviewWindow, ADataFailureWhileBrowsingIsToldNotFatal)
{
    // 200 rows of 6 mm each are enough for the page-count check below (more than two pages).
    FailingRows rows(QStringLiteral("frxX"), {{QStringLiteral("A"), FieldType::Text}});
    for (int i = 0; i < 200; ++i)
        rows.appendRow({QStringLiteral("wiersz %1").arg(i)});
    DataSources sources;
    sources.add(QStringLiteral("frxX"), &rows);
    Layout layout;
    ASSERT_TRUE(parseLayout("<layout><page><data dataset=\"frxX\"><row height=\"6\"><text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[frxX.A]</text></row></data></page></layout>",
                            &layout, nullptr));
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, sources, {}, QString(), &error));
    ASSERT_TRUE(renderer.prepare(&error));
    ASSERT_GT(renderer.pageCount(), 2);
    // Failure is switched on after prepare() but before the window is created, so every later read
    // of rows throws.
    rows.failing = true;
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(&renderer, QStringLiteral("Test"));
    window.showPage(1);
    // Only checks that painting page 1 yields an image despite the throwing reads.
    const QImage shot = window.grab().toImage(); // paints the page: the failure shows on it
    EXPECT_FALSE(shot.isNull());
    // The scripted message equals the exception's text, and the search is expected to report false
    // rather than end the test.
    dialogs.expectMessage(QStringLiteral("Utracono połączenie z bazą"));
    EXPECT_FALSE(window.findText(QStringLiteral("wiersz 150")));
}
