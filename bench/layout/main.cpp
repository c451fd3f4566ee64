// Layout renderer benchmark: a master/detail report (one document per page, 50 lines each) rendered to PDF,
// against the floor of QPdfWriter alone drawing the same texts on the same number of pages.
//
//   bench_layout [pages]          runs the floor and the report in child processes and prints both
//   bench_layout floor N FILE     (child) the floor for N pages
//   bench_layout report N FILE    (child) the report for N pages
#include "dataset/DataSet.h"
#include "layout/Layout.h"
#include "layout/ReportRenderer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kLinesPerDoc = 50;

// Documents are numbered from 1 and padded to five digits: doc 41 gives "PZ/2024/00042".
QString docNumber(int doc) { return QStringLiteral("PZ/2024/%1").arg(doc + 1, 5, 10, QLatin1Char('0')); }
// partCode(1000, 4) gives 1000 % 997 = 3, so "PLQ-003-05".
QString partCode(int doc, int line) { return QStringLiteral("PLQ-%1-%2").arg(doc % 997, 3, 10, QLatin1Char('0')).arg(line + 1, 2, 10, QLatin1Char('0')); }
QString partName(int line) { return QStringLiteral("Część zamienna pozycja %1 – łożysko").arg(line + 1); }
// amount(2, 3) gives (74 + 33) % 5000 = 107 and (2 + 3) % 100 = 5, so "107.05". The integer part
// stays below 5000 and the decimals are always two digits.
QString amount(int doc, int line) { return QStringLiteral("%1.%2").arg((doc * 37 + line * 11) % 5000).arg((doc + line) % 100, 2, 10, QLatin1Char('0')); }

// Rows computed on demand, so that the data itself costs no memory: documents, and lines of the current document.
class Documents : public brx::DataSet
{
public:
    // Rows are computed from the position alone. Position m_count is the end, and there value()
    // returns an empty QVariant.
    explicit Documents(int count) : DataSet(QStringLiteral("frxDok")), m_count(count) {}
    bool isActive() const override { return true; }
    int fieldCount() const override { return 2; }
    brx::FieldDef field(int i) const override
    {
        return i == 0 ? brx::FieldDef{QStringLiteral("NR"), brx::FieldType::Text}
                      : brx::FieldDef{QStringLiteral("DOSTAWCA"), brx::FieldType::Text};
    }
    bool first() override { return seek(0); }
    bool next() override { return seek(m_pos + 1); }
    bool seek(int row) override
    {
        // seek(-5) lands on 0 and seek(m_count + 3) lands on m_count, which is eof. notifyMoved()
        // is called on every seek, even when the clamp leaves the position where it was.
        m_pos = std::clamp(row, 0, m_count);
        notifyMoved();
        return m_pos < m_count;
    }
    bool eof() const override { return m_pos >= m_count; }
    int row() const override { return m_pos; }
    int recordCount() const override { return m_count; }
    QVariant value(int i) const override
    {
        if (eof())
            return QVariant();
        // Index 0 gives the document number, and every other index gives the supplier text, which
        // repeats every 40 documents: position 45 gives "nr 5".
        return i == 0 ? QVariant(docNumber(m_pos)) : QVariant(QStringLiteral("Dostawca Śląski nr %1").arg(m_pos % 40));
    }

private:
    int m_count;
    int m_pos = 0;
};

class Lines : public brx::DataSet
{
public:
    // Lines keeps its master as a pointer it does not own and registers itself as a detail while
    // it is being constructed. The master must therefore outlive it.
    explicit Lines(Documents *master) : DataSet(QStringLiteral("frxPoz")), m_master(master) { master->addDetail(this); }
    bool isActive() const override { return true; }
    int fieldCount() const override { return 4; }
    brx::FieldDef field(int i) const override
    {
        // field(i) indexes this table directly, so i must lie in 0..3, the range fieldCount()
        // gives.
        static const brx::FieldDef defs[] = {{QStringLiteral("LP"), brx::FieldType::Integer},
                                             {QStringLiteral("KOD"), brx::FieldType::Text},
                                             {QStringLiteral("NAZWA"), brx::FieldType::Text},
                                             {QStringLiteral("WARTOSC"), brx::FieldType::Decimal, 15, 2}};
        return defs[i];
    }
    bool first() override { return seek(0); }
    bool next() override { return seek(m_pos + 1); }
    bool seek(int row) override
    {
        // Unlike Documents::seek, this seek notifies nobody. It only clamps the position to 0..50.
        m_pos = std::clamp(row, 0, kLinesPerDoc);
        return m_pos < kLinesPerDoc;
    }
    // The lines also count as exhausted once the master has moved past its last document.
    bool eof() const override { return m_pos >= kLinesPerDoc || m_master->eof(); }
    int row() const override { return m_pos; }
    int recordCount() const override { return kLinesPerDoc; }
    QVariant value(int i) const override
    {
        if (eof())
            return QVariant();
        const int doc = m_master->row();
        switch (i) {
        case 0: return m_pos + 1;
        case 1: return partCode(doc, m_pos);
        case 2: return partName(m_pos);
        default: return amount(doc, m_pos);
        }
    }

protected:
    // Each move of the master starts its lines again at 0.
    void masterMoved() override { m_pos = 0; }

private:
    Documents *m_master;
    int m_pos = 0;
};

// Poz is nested in Dok, so each document prints its own 50 lines and their sum. startNewPage puts
// each document on a new page. The arithmetic fits one document per page: 297 − 20 for margins −
// 10 for the header − 8 for the footer = 259, against 8 + 50 × 4.8 + 6 = 254. runReport checks
// that page count.
const char *kLayout = R"(<layout name="bench">
  <page size="A4" margins="10,10,10,10">
    <pageHeader height="10">
      <text x="0" y="0" width="120" height="6" size="12" bold="true">Kopia dokumentu PZ</text>
      <text x="120" y="0" width="70" height="6" align="right">Wydruk [FORMATDATE(Date, 'dd.MM.yyyy')]</text>
    </pageHeader>
    <data name="Dok" dataset="frxDok">
      <row height="8" startNewPage="true">
        <text x="0" y="0" width="80" height="6" bold="true">Dokument [frxDok.NR]</text>
        <text x="80" y="0" width="110" height="6">[frxDok.DOSTAWCA]</text>
      </row>
      <data name="Poz" dataset="frxPoz">
        <row height="4.8">
          <text x="0" y="0" width="10" height="4.8" align="right">[frxPoz.LP]</text>
          <text x="12" y="0" width="40" height="4.8">[frxPoz.KOD]</text>
          <text x="52" y="0" width="100" height="4.8">[frxPoz.NAZWA]</text>
          <text x="152" y="0" width="38" height="4.8" align="right" format="number:2">[frxPoz.WARTOSC]</text>
        </row>
        <footer height="6">
          <text x="52" y="0" width="100" height="5" bold="true">Razem dokument [frxDok.NR]</text>
          <text x="152" y="0" width="38" height="5" align="right" bold="true" format="number:2">[SUM(frxPoz.WARTOSC)]</text>
        </footer>
      </data>
    </data>
    <pageFooter height="8">
      <text x="0" y="2" width="190" height="5" align="right">Strona [Page] / [TotalPages]</text>
    </pageFooter>
  </page>
</layout>)";

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // On Linux ru_maxrss is in kilobytes and main divides it by 1024. It is the whole process's
    // peak, Qt start-up included.
    return u.ru_maxrss;
}

// Processor seconds of this process: on a machine shared with other work they swing far less than the
// elapsed time, so the ratio is given on both.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds are summed separately. A microsecond sum above 1e6 is still correct
    // once divided.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// QPdfWriter alone: the same texts at fixed positions, one document per page.
int runFloor(int pages, const QString &file)
{
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    const double dpmm = writer.logicalDpiX() / 25.4;
    // At 600 dpi, dpmm is about 23.62, so after this scale x = 1050 is 10.5 mm.
    p.scale(dpmm / 100, dpmm / 100); // hundredths of a millimetre
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(318);
    p.setFont(font);
    for (int doc = 0; doc < pages; ++doc) {
        if (doc)
            writer.newPage();
        // Lines step 480, which is the layout's 4.8 row height. The columns 2250, 6250 and 16250
        // lie 12, 52 and 152 mm right of 1050, matching the layout's x values.
        double y = 1500;
        p.drawText(QPointF(1050, y), QStringLiteral("Kopia dokumentu PZ"));
        p.drawText(QPointF(14000, y), QStringLiteral("Wydruk 01.01.2025"));
        y += 1000;
        p.drawText(QPointF(1050, y), QStringLiteral("Dokument ") + docNumber(doc));
        p.drawText(QPointF(9050, y), QStringLiteral("Dostawca Śląski nr %1").arg(doc % 40));
        for (int line = 0; line < kLinesPerDoc; ++line) {
            y += 480;
            p.drawText(QPointF(1050, y), QString::number(line + 1));
            p.drawText(QPointF(2250, y), partCode(doc, line));
            p.drawText(QPointF(6250, y), partName(line));
            p.drawText(QPointF(16250, y), amount(doc, line));
        }
        y += 600;
        p.drawText(QPointF(6250, y), QStringLiteral("Razem dokument ") + docNumber(doc));
        // The floor prints a fixed total and a fixed date, so it computes no sums.
        p.drawText(QPointF(16250, y), QStringLiteral("123 456,78"));
        // The page number sits at a fixed y of 285 mm on every page.
        p.drawText(QPointF(17000, 28500), QStringLiteral("Strona %1 / %2").arg(doc + 1).arg(pages));
    }
    p.end();
    // The child prints four fields: elapsed seconds, peak KB, PDF bytes and CPU seconds. main
    // reads fields 0, 1 and 3.
    std::printf("%.3f %ld %lld %.3f\n", t.nsecsElapsed() / 1e9, peakKb(), QFileInfo(file).size(), cpuSeconds() - cpu0);
    return 0;
}

int runReport(int pages, const QString &file)
{
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    // docs is declared before lines, so lines, which points at docs, is destroyed first.
    Documents docs(pages);
    Lines lines(&docs);
    brx::layout::DataSources sources;
    sources.add(QStringLiteral("frxDok"), &docs);
    sources.add(QStringLiteral("frxPoz"), &lines);
    brx::layout::Layout layout;
    brx::layout::LayoutError le;
    QString error;
    brx::layout::ReportRenderer renderer;
    // Evaluation stops at the first failing step. le is filled only by parseLayout and error only
    // by the later steps, so both are printed and one of them may be empty.
    if (!brx::layout::parseLayout(kLayout, &layout, &le)
        || !renderer.setLayout(layout, sources, {}, QString(), &error) || !renderer.prepare(&error)) {
        std::fprintf(stderr, "%s %s\n", qPrintable(le.message), qPrintable(error));
        return 1;
    }
    // This is the time from the start through prepare(), without the export. It is printed as the
    // fourth field, shown as "(paginate)".
    const double prepared = t.nsecsElapsed() / 1e9;
    if (renderer.pageCount() != pages) {
        std::fprintf(stderr, "expected %d pages, got %d\n", pages, renderer.pageCount());
        return 1;
    }
    if (!renderer.exportPdf(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The report prints five fields: total seconds, peak KB, bytes, prepare seconds and CPU
    // seconds. main reads fields 0, 1, 3 and 4.
    std::printf("%.3f %ld %lld %.3f %.3f\n", t.nsecsElapsed() / 1e9, peakKb(), QFileInfo(file).size(), prepared,
                cpuSeconds() - cpu0);
    return 0;
}

// The child is this same executable, started with the mode, the page count and the file, which
// main's argument checks dispatch. Running each side in its own process keeps each peak memory
// separate. It waits without a time limit. A child that fails yields too few fields, which main
// reports.
QStringList child(const QString &mode, int pages, const QString &file)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {mode, QString::number(pages), file});
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

int main(int argc, char **argv)
{
    // A platform set by the caller is kept. offscreen lets QGuiApplication start without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode needs exactly three arguments, and anything else runs the parent comparison.
    if (args.size() == 4 && args[1] == QLatin1String("floor"))
        return runFloor(args[2].toInt(), args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("report"))
        return runReport(args[2].toInt(), args[3]);

    const int pages = args.size() > 1 ? args[1].toInt() : 2000;
    QTemporaryDir dir;
    std::printf("Master/detail report, %d lines per page, one document per page, \"x / y\" page numbers\n", kLinesPerDoc);
    std::printf("%8s %9s %9s %11s %9s %9s %9s %9s %9s\n", "pages", "floor s", "report s", "(paginate)",
                "ratio", "floor cpu", "rep. cpu", "cpu ratio", "peak MB");
    // With the default 2000 pages this runs 500, 1000 and 2000. Integer division makes pages = 3
    // run 0, 1 and 3.
    for (int n : {pages / 4, pages / 2, pages}) {
        // Both PDFs are written to the same paths for each size, overwriting the previous ones.
        const QString report = dir.filePath(QStringLiteral("report.pdf"));
        const QStringList f = child(QStringLiteral("floor"), n, dir.filePath(QStringLiteral("floor.pdf")));
        const QStringList r = child(QStringLiteral("report"), n, report);
        // The floor must print at least 4 fields and the report at least 5, as runFloor and
        // runReport write them.
        if (f.size() < 4 || r.size() < 5) {
            std::fprintf(stderr, "a child run failed\n");
            return 1;
        }
        const double ft = f[0].toDouble(), rt = r[0].toDouble(), fc = f[3].toDouble(), rc = r[4].toDouble();
        // Peak kilobytes become megabytes, printed as floor/report.
        std::printf("%8d %9.2f %9.2f %11.2f %9.2f %9.2f %9.2f %9.2f %4.0f/%-4.0f\n", n, ft, rt, r[3].toDouble(), rt / ft,
                    fc, rc, rc / fc, f[1].toDouble() / 1024, r[1].toDouble() / 1024);
        // The last page says what it must: its document and "n / n".
        QProcess text;
        // -f n -l n extracts only page n, written to standard output ("-"). If pdftotext cannot
        // run, the output is empty and the first expected text fails.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                                 QString::number(n), report, QStringLiteral("-")});
        text.waitForFinished(-1);
        const QString last = QString::fromUtf8(text.readAllStandardOutput());
        const QStringList expectedTexts{QStringLiteral("Strona %1 / %1").arg(n), QStringLiteral("Dokument ") + docNumber(n - 1),
                                        partName(kLinesPerDoc - 1), QStringLiteral("Razem dokument ") + docNumber(n - 1)};
        for (const QString &expected : expectedTexts)
            if (!last.contains(expected)) {
                std::fprintf(stderr, "page %d of the report lacks \"%s\"\n", n, qPrintable(expected));
                return 1;
            }
    }
    // At the default size this is 2000 × 50 = 100000 detail rows.
    std::printf("(peak MB: floor/report process; %d detail rows at the largest size; texts of each last page checked)\n",
                pages * kLinesPerDoc);
    return 0;
}
