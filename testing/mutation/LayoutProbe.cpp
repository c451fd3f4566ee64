/*
 * Takes a layout file through the reader, a check of its version and of what a page can hold,
 * binding and pagination by the renderer, a PDF that pdftotext must read without complaint, and a
 * save and reload. Each step returns at its first fault, so later steps only see layouts that
 * every earlier step accepted.
 */
#include "testing/mutation/LayoutProbe.h"

#include "testing/mutation/ChildRun.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>

namespace brx::mutation {

namespace {

// Bounds in millimetres and points: a paper side from 5 to 10,000 mm, object lengths within 10,000
// mm either way, and text fonts up to 1,000 points.
constexpr double kMinPaper = 5;
constexpr double kMaxLength = 10000;
constexpr double kMaxFont = 1000;

// Returns the first fault of a band, or empty. The height is checked against the paper's longer
// side: on a 210 x 297 mm page a band of 297 mm passes and one of 297.5 mm does not. Font size is
// checked for text objects only.
QString faultOfBand(const layout::Band &band, const QSizeF &paper)
{
    const double tallest = std::max(paper.width(), paper.height());
    if (!std::isfinite(band.height) || band.height < 0 || band.height > tallest)
        return QStringLiteral("band \"%1\" %2 mm high").arg(band.name).arg(band.height);
    for (const layout::LayoutObject &o : band.objects) {
        const QRectF g = o.geometry;
        for (const double v : {g.x(), g.y(), g.width(), g.height(), o.lineWidth})
            if (!std::isfinite(v) || std::abs(v) > kMaxLength)
                return QStringLiteral("object \"%1\" of band \"%2\": %3 mm").arg(o.name, band.name).arg(v);
        if (o.lineWidth < 0)
            return QStringLiteral("object \"%1\": line %2 mm wide").arg(o.name).arg(o.lineWidth);
        if (o.kind == layout::ObjectKind::Text && (!std::isfinite(o.font.size) || o.font.size <= 0 || o.font.size > kMaxFont))
            return QStringLiteral("object \"%1\": font of %2 points").arg(o.name).arg(o.font.size);
    }
    return QString();
}

// The version the root element says; empty when it says none.
QString versionOf(const QByteArray &xml)
{
    // Only the root element is read; a file with no start element gives an empty version, which is
    // taken as none given.
    QXmlStreamReader x(xml);
    return x.readNextStartElement() ? x.attributes().value(QLatin1String("version")).toString() : QString();
}

// An unreadable file gives empty bytes, which skips the version check that uses them.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString beyondAPage(const layout::Layout &layout)
{
    for (const layout::PageDef &page : layout.pages) {
        const QSizeF paper = page.paperSize();
        const QMarginsF m = page.margins;
        for (const double v : {paper.width(), paper.height()})
            if (!std::isfinite(v) || v < kMinPaper || v > kMaxLength)
                return QStringLiteral("paper %1 x %2 mm").arg(paper.width()).arg(paper.height());
        for (const double v : {m.left(), m.top(), m.right(), m.bottom()})
            if (!std::isfinite(v) || v < 0)
                return QStringLiteral("margin of %1 mm").arg(v);
        // The comparisons are negated so that a NaN room, which compares false, is refused too; a
        // 148 mm paper with margins of 70 and 78 mm leaves 0 mm and is refused.
        if (!(paper.width() - m.left() - m.right() > 0) || !(paper.height() - m.top() - m.bottom() > 0))
            return QStringLiteral("no room inside the margins of a paper %1 x %2 mm").arg(paper.width()).arg(paper.height());
        layout::PageDef copy = page;
        for (const layout::Band *band : layout::allBands(copy))
            if (const QString f = faultOfBand(*band, paper); !f.isEmpty())
                return f;
    }
    return QString();
}

Verdict probeLayout(const QString &path, const QString &relativeName, const LayoutData &data, const QString &workDir)
{
    layout::Layout read;
    layout::LayoutError error;
    if (!layout::loadLayoutFile(path, &read, &error))
        return judgeRefusal(error.message, path);
    // The reader has already accepted the file, so a version other than "1" means a bad file was
    // read; the message keeps 40 characters of it.
    if (const QString version = versionOf(fileBytes(path)); !version.isEmpty() && version != QLatin1String("1"))
        return {Outcome::AcceptedBad, QStringLiteral("read a layout of version ") + version.left(40)};
    if (const QString beyond = beyondAPage(read); !beyond.isEmpty())
        return {Outcome::AcceptedBad, QStringLiteral("read a layout no page can hold: ") + beyond};

    layout::ReportRenderer renderer;
    renderer.setPrintTime(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    QString message;
    // prepare runs only if setLayout succeeded.
    if (!renderer.setLayout(read, data.sources(), data.variables(), workDir, &message) || !renderer.prepare(&message))
        return judgeRefusal(QStringLiteral("Raport %1: %2").arg(relativeName, message), path);
    const QString pdf = workDir + QStringLiteral("/wydruk.pdf");
    if (!renderer.exportPdf(pdf, &message))
        return judgeRefusal(message, path);
    // "-" sends the text to standard output; an exit other than code 0, or any text on standard
    // error, marks the PDF as faulty.
    const ChildEnd text = runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, 30000);
    if (text.how != ChildEnd::How::Exited || text.code != 0 || !text.errors.trimmed().isEmpty())
        return {Outcome::AcceptedBad, QStringLiteral("the PDF (%1 pages) has faults: %2")
                                          .arg(renderer.pageCount()).arg(QString::fromLocal8Bit(text.errors.left(300)))};

    // As the designer saves it.
    const QString saved = workDir + QStringLiteral("/zapisany.fr3");
    if (!layout::saveLayoutFile(saved, read, &message))
        return {Outcome::NotReadAgain, QStringLiteral("the designer cannot save it: ") + message};
    layout::Layout again;
    if (!layout::loadLayoutFile(saved, &again, &error))
        return {Outcome::NotReadAgain, QStringLiteral("the saved layout is refused: ") + error.message};
    // A value that is saved otherwise than it was read shows up here as an unequal reload.
    if (!(again == read))
        return {Outcome::NotReadAgain, QStringLiteral("the saved layout reads otherwise")};
    return {Outcome::Read, QStringLiteral("%1 pages").arg(renderer.pageCount())};
}

} // namespace brx::mutation
