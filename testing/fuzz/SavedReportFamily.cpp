/*
 * Fuzzes saved reports. prepare renders each shipped layout with its data and saves the result
 * once, and the runner's inputs are that report's bytes as changed by mutateSavedReport. probe
 * opens each changed file through probeSavedReport, which checks every page's paper and margins
 * against the format's limits before painting. It then writes a PDF, saves the report again and
 * reloads that copy, stopping at the first failure.
 */
#include "testing/fuzz/SavedReportFamily.h"

#include "testing/fuzz/Files.h"
#include "testing/fuzz/SavedReportMutators.h"

#include "layout/PrintPlacement.h"
#include "layout/SavedReport.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>

namespace brx::fuzz {

namespace {

// The limits of docs/layout-format.md, written here once more so that the check does not take the reader's word.
constexpr double kMinPaper = 10;
// Millimetres, as pageFault's messages give them; a side of exactly 10 or 5000 mm is allowed.
constexpr double kMaxPaper = 5000;

bool within(double v, double min, double max)
{
    return v >= min && v <= max;
}

// The saved report made from one shipped layout, kept so that the layout is rendered once rather
// than once per input.
struct SavedSource final : PreparedSource
{
    QByteArray bytes;
};

class SavedReportFamily final : public FuzzFamily
{
public:
    QString name() const override { return QStringLiteral("saved-reports"); }

    // The shipped files are the layouts (*.fr3) below Reports, but the bytes that are fuzzed come
    // from the report made from each one, not from the layout file.
    QStringList shippedFiles(const QString &programDir) const override
    {
        return filesBelow(programDir, QStringLiteral("Reports"), QStringLiteral("*.fr3"));
    }

    QList<MutatorKind> kinds() const override
    {
        return {MutatorKind::Bytes, MutatorKind::Cut, MutatorKind::Counts, MutatorKind::Numbers, MutatorKind::Nesting};
    }

    std::unique_ptr<PreparedSource> prepare(const QString &path, QString *fault) const override
    {
        layout::Layout shipped;
        layout::LayoutError error;
        if (!layout::loadLayoutFile(path, &shipped, &error)) {
            *fault = QStringLiteral("the shipped layout cannot be read: ") + error.message;
            return nullptr;
        }
        const LayoutData data(shipped);
        auto source = std::make_unique<SavedSource>();
        source->bytes = savedReportOf(shipped, data, fault);
        // An empty result means savedReportOf failed and has already set fault, so no source is
        // kept.
        return source->bytes.isEmpty() ? nullptr : std::move(source);
    }

    QByteArray sourceBytes(const QString &, const PreparedSource *prepared) const override
    {
        // The path is ignored: the bytes are always the prepared saved report, and they are empty
        // when there is no prepared source.
        return prepared ? static_cast<const SavedSource *>(prepared)->bytes : QByteArray();
    }

    Mutated mutate(const QByteArray &bytes, MutatorKind kind, Random &random) const override
    {
        return mutateSavedReport(bytes, kind, random);
    }

    Verdict probe(const QString &path, const QString &, const PreparedSource *, const QString &workDir) const override
    {
        return probeSavedReport(path, workDir);
    }
};

// Returns the first out-of-limit value on a page, or an empty string when there is none. Both
// paper sides must lie within 10..5000 mm and each margin within 0..5000 mm. Page numbers in the
// message count from 1, so index 0 with a 4 mm width reads "page 1: paper 4 x ...".
QString pageFault(const layout::SavedReport &report, int page)
{
    const QSizeF paper = report.pageSize(page);
    const QMarginsF m = report.pageMargins(page);
    if (!within(paper.width(), kMinPaper, kMaxPaper) || !within(paper.height(), kMinPaper, kMaxPaper))
        return QStringLiteral("page %1: paper %2 x %3 mm").arg(page + 1).arg(paper.width()).arg(paper.height());
    for (const double v : {m.left(), m.top(), m.right(), m.bottom()})
        if (!within(v, 0, kMaxPaper))
            return QStringLiteral("page %1: margin of %2 mm").arg(page + 1).arg(v);
    return QString();
}

} // namespace

const FuzzFamily &savedReportFamily()
{
    static const SavedReportFamily family;
    return family;
}

QByteArray savedReportOf(const layout::Layout &layout, const LayoutData &data, QString *fault)
{
    layout::ReportRenderer renderer;
    // A fixed print time, so anything the layout prints of the time is the same on every run and
    // the source bytes stay reproducible.
    renderer.setPrintTime(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    QString message;
    if (!renderer.setLayout(layout, data.sources(), data.variables(), QString(), &message) || !renderer.prepare(&message)) {
        *fault = QStringLiteral("the shipped layout cannot be prepared: ") + message;
        return QByteArray();
    }
    // The file exists only in this temporary folder; its bytes are read before the folder is
    // removed on return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raport.brxr"));
    layout::RendererReport report(&renderer, layout.name);
    if (!layout::saveReportFile(report, std::nullopt, path, &message)) {
        *fault = message;
        return QByteArray();
    }
    return fileBytes(path);
}

Verdict probeSavedReport(const QString &path, const QString &workDir)
{
    QString message;
    std::unique_ptr<layout::SavedReport> report = layout::SavedReport::load(path, &message);
    if (!report)
        return judgeRefusal(message, path);
    // Limits are checked before painting, so at half scale an image never exceeds 2500 x 2500
    // pixels.
    for (int p = 0; p < report->pageCount(); ++p) {
        if (const QString fault = pageFault(*report, p); !fault.isEmpty())
            return {Outcome::AcceptedBad, QStringLiteral("read a report no page can hold: ") + fault};
        // Half a pixel a millimetre: every item painted, cheaply.
        const QSizeF paper = report->pageSize(p);
        QImage image(qMax(1, int(paper.width() / 2)), qMax(1, int(paper.height() / 2)), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(0.5, 0.5);
        report->paintPage(p, painter);
        painter.end();
        // Called only to read the texts; the result is not used.
        report->printedTexts(p);
    }
    const QString pdf = workDir + QStringLiteral("/raport.pdf");
    // Export, save and reload run only after every page has passed; each failure ends the probe
    // with its own outcome.
    if (!layout::exportReportPdf(*report, report->printSetup(), pdf, &message))
        return {Outcome::AcceptedBad, QStringLiteral("read, but its PDF cannot be written: ") + message};
    const QString again = workDir + QStringLiteral("/znowu.brxr");
    if (!layout::saveReportFile(*report, report->printSetup(), again, &message))
        return {Outcome::NotReadAgain, QStringLiteral("read, but it cannot be saved again: ") + message};
    std::unique_ptr<layout::SavedReport> reread = layout::SavedReport::load(again, &message);
    if (!reread)
        return {Outcome::NotReadAgain, QStringLiteral("saved again, it is refused: ") + message};
    // Only the page count is compared between the loaded report and its saved copy.
    if (reread->pageCount() != report->pageCount())
        return {Outcome::NotReadAgain, QStringLiteral("saved again, it has %1 pages instead of %2")
                                           .arg(reread->pageCount()).arg(report->pageCount())};
    return {Outcome::Read, QStringLiteral("%1 pages").arg(report->pageCount())};
}

} // namespace brx::fuzz
