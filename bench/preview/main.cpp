// The preview's steps that go over every page of a big report: a search for a text no page holds, saving the
// prepared report and opening it again, and the workbook export of the list.
//
//   bench_preview [rows]    a list of `rows` rows (default 100,000; about 50 rows a page) in groups of 40
#include "dataset/DataSet.h"
#include "layout/Layout.h"
#include "layout/ReportRenderer.h"
#include "layout/SavedReport.h"
#include "layout/ui/ListWorkbook.h"
#include "layout/ui/PreviewFind.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// The list is grouped on frxL.LOK with a heading per group, its column header repeats on each
// page, and each page's footer prints its number out of the total.
const char *kLayout = R"(<layout name="Lista części"><page margins="12,10,10,10">
  <pageHeader height="8"><text x="0" y="0" width="120" height="6" size="11" bold="true">Stan magazynu – lista części</text></pageHeader>
  <data name="L" dataset="frxL">
    <header height="6" repeat="true">
      <text x="0" y="0" width="12" height="6" bold="true" align="right">Lp.</text>
      <text x="14" y="0" width="36" height="6" bold="true">Numer części</text>
      <text x="52" y="0" width="80" height="6" bold="true">Nazwa</text>
      <text x="134" y="0" width="20" height="6" bold="true" align="right">Ilość</text>
      <text x="156" y="0" width="30" height="6" bold="true" align="right">Wartość</text>
    </header>
    <group condition="frxL.LOK"><header height="6"><text x="0" y="0" width="186" height="6" bold="true">Lokalizacja: [frxL.LOK]</text></header></group>
    <row height="5">
      <text x="0" y="0" width="12" height="5" align="right">[Line]</text>
      <text x="14" y="0" width="36" height="5">[frxL.NR]</text>
      <text x="52" y="0" width="80" height="5">[frxL.NAZWA]</text>
      <text x="134" y="0" width="20" height="5" align="right">[frxL.ILOSC]</text>
      <text x="156" y="0" width="30" height="5" align="right" format="number:2">[frxL.WARTOSC]</text>
    </row>
  </data>
  <pageFooter height="6"><text x="100" y="0" width="86" height="5" align="right">Strona [Page] / [TotalPages]</text></pageFooter>
</page></layout>)";

// Divides ru_maxrss by 1024, so the figure reads as MB where the platform reports the peak
// resident size in kilobytes.
long peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so the bench runs without a display; a platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-numeric argument makes toInt return 0, so the report is built from no rows.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    using namespace brx::layout;
    brx::MemoryDataSet data(QStringLiteral("frxL"),
                            {{QStringLiteral("LOK"), brx::FieldType::Text}, {QStringLiteral("NR"), brx::FieldType::Text},
                             {QStringLiteral("NAZWA"), brx::FieldType::Text}, {QStringLiteral("ILOSC"), brx::FieldType::Integer},
                             {QStringLiteral("WARTOSC"), brx::FieldType::Decimal, 15, 2}});
    // LOK changes every 40 rows, giving the layout's group breaks. For example, i = 85 gives LOK
    // "R0002", NR "PLQ-0000085", ILOSC 85 % 13 + 1 = 8 and WARTOSC "85.85". The default 100,000
    // rows make 2,500 groups.
    for (int i = 0; i < rows; ++i)
        data.appendRow({QStringLiteral("R%1").arg(i / 40, 4, 10, QLatin1Char('0')), QStringLiteral("PLQ-%1").arg(i, 7, 10, QLatin1Char('0')),
                        QStringLiteral("Część zamienna nr %1 – łożysko").arg(i), i % 13 + 1,
                        QStringLiteral("%1.%2").arg(i % 5000).arg(i % 100, 2, 10, QLatin1Char('0'))});
    DataSources sources;
    sources.add(QStringLiteral("frxL"), &data);
    Layout layout;
    ReportRenderer renderer;
    QString error;
    QElapsedTimer t;
    t.start();
    // The calls short-circuit in order: parse, bind the layout to the data sources, then prepare.
    // The prepare figure covers all three.
    if (!parseLayout(kLayout, &layout, nullptr) || !renderer.setLayout(layout, sources, {}, QString(), &error)
        || !renderer.prepare(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // restart() returns the milliseconds since the last start and restarts the timer, so each
    // figure times only its own step.
    const double prepare = t.restart() / 1e3;
    RendererReport report(&renderer, layout.name);

    // No page holds this text, so next() must read the texts of every page before it can report no
    // hit. Any hit ends the run as a failure.
    PreviewFind find(&report);
    find.setText(QStringLiteral("nie ma takiego tekstu"));
    if (find.next(0, std::nullopt)) {
        std::fprintf(stderr, "found what no page holds\n");
        return 1;
    }
    const double search = t.restart() / 1e3;
    // A second search then asks each page for its hits, so the texts the first search read are
    // used again.
    find.setText(QStringLiteral("łożysko"));
    for (int p = 0; p < report.pageCount(); ++p)
        find.hitsOn(p);
    const double again = t.restart() / 1e3;

    // The directory and the two files written into it are removed when dir goes out of scope at
    // the end of main.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lista.brxr"));
    if (!saveReportFile(report, std::nullopt, file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double save = t.restart() / 1e3;
    // Reopening the saved file must give the same page count as the prepared report, or the run
    // fails.
    auto saved = SavedReport::load(file, &error);
    if (!saved || saved->pageCount() != report.pageCount()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double load = t.restart() / 1e3;
    const QString book = dir.filePath(QStringLiteral("lista.xlsx"));
    // The workbook is exported from the reopened file, not from the renderer, so this step times
    // export from a saved report.
    if (!exportListWorkbook(*saved, book, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double workbook = t.restart() / 1e3;

    // The renderer's outline has one entry per group heading, so its size is printed as the
    // heading count.
    std::printf("%d rows, %d pages, %lld group headings\n", rows, report.pageCount(), qlonglong(renderer.outline().size()));
    std::printf("prepare %.2f s | find, no page holds it (texts read) %.2f s | find again (texts kept) %.2f s\n", prepare,
                search, again);
    std::printf("save %.2f s (%.1f MB) | open %.2f s | workbook from the saved report %.2f s (%.1f MB) | peak %ld MB\n", save,
                QFileInfo(file).size() / 1048576.0, load, workbook, QFileInfo(book).size() / 1048576.0, peakMb());
    return 0;
}
