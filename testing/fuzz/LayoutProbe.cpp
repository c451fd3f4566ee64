#include "testing/fuzz/LayoutProbe.h"

#include "testing/fuzz/ChildRun.h"
#include "testing/fuzz/Files.h"

#include <QXmlStreamReader>

namespace brx::fuzz {

namespace {

// The limits docs/layout-format.md gives a layout, written here once more so that the check does not take the
// reader's word for them. Objects are only held within a loose bound: the reader's rule (within the paper,
// down to the lower of the band's bottom and the paper's height) is its own business.
constexpr double kMinPaper = 10;
constexpr double kMaxPaper = 5000;
constexpr double kMinPrintable = 10;
constexpr double kMaxBand = 5000; // a band taller than its page prints on a page of its own
constexpr double kMaxLength = 10000;
constexpr double kMinFont = 1;
constexpr double kMaxFont = 400;
constexpr double kMaxLineWidth = 10;

// NaN is within no range.
bool within(double v, double min, double max)
{
    return v >= min && v <= max;
}

QString faultOfBand(const layout::Band &band)
{
    if (!within(band.height, 0, kMaxBand))
        return QStringLiteral("band \"%1\" %2 mm high").arg(band.name).arg(band.height);
    for (const layout::LayoutObject &o : band.objects) {
        const QRectF g = o.geometry;
        for (const double v : {g.x(), g.y(), g.width(), g.height()})
            if (!within(v, -kMaxLength, kMaxLength))
                return QStringLiteral("object \"%1\" of band \"%2\": %3 mm").arg(o.name, band.name).arg(v);
        if (!within(o.lineWidth, 0, kMaxLineWidth))
            return QStringLiteral("object \"%1\": line %2 mm wide").arg(o.name).arg(o.lineWidth);
        if (!within(o.font.size, kMinFont, kMaxFont))
            return QStringLiteral("object \"%1\": font of %2 points").arg(o.name).arg(o.font.size);
    }
    return QString();
}

// The version the root element says, spaces around it aside; "1" when it says none (the first version).
QString versionOf(const QByteArray &xml)
{
    QXmlStreamReader x(xml);
    if (!x.readNextStartElement() || !x.attributes().hasAttribute(QLatin1String("version")))
        return QStringLiteral("1");
    return x.attributes().value(QLatin1String("version")).trimmed().toString();
}

} // namespace

QString beyondAPage(const layout::Layout &layout)
{
    for (const layout::PageDef &page : layout.pages) {
        const QSizeF paper = page.paperSize();
        const QMarginsF m = page.margins;
        if (!within(paper.width(), kMinPaper, kMaxPaper) || !within(paper.height(), kMinPaper, kMaxPaper))
            return QStringLiteral("paper %1 x %2 mm").arg(paper.width()).arg(paper.height());
        for (const double v : {m.left(), m.top(), m.right(), m.bottom()})
            if (!within(v, 0, kMaxPaper))
                return QStringLiteral("margin of %1 mm").arg(v);
        if (!(paper.width() - m.left() - m.right() >= kMinPrintable) || !(paper.height() - m.top() - m.bottom() >= kMinPrintable))
            return QStringLiteral("too little room inside the margins of a paper %1 x %2 mm").arg(paper.width()).arg(paper.height());
        layout::PageDef copy = page;
        for (const layout::Band *band : layout::allBands(copy))
            if (const QString f = faultOfBand(*band); !f.isEmpty())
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
    if (const QString version = versionOf(fileBytes(path)); version != QLatin1String("1"))
        return {Outcome::AcceptedBad, QStringLiteral("read a layout of version \"%1\"").arg(version.left(40))};
    if (const QString beyond = beyondAPage(read); !beyond.isEmpty())
        return {Outcome::AcceptedBad, QStringLiteral("read a layout no page can hold: ") + beyond};

    // As the designer saves it: also a layout whose expressions the binding below refuses, which the designer
    // opens to mend them.
    QString message;
    const QString saved = workDir + QStringLiteral("/zapisany.fr3");
    if (!layout::saveLayoutFile(saved, read, &message))
        return {Outcome::NotReadAgain, QStringLiteral("the designer cannot save it: ") + message};
    layout::Layout again;
    if (!layout::loadLayoutFile(saved, &again, &error))
        return {Outcome::NotReadAgain, QStringLiteral("the saved layout is refused: ") + error.message};
    if (!(again == read))
        return {Outcome::NotReadAgain, QStringLiteral("the saved layout reads otherwise")};

    layout::ReportRenderer renderer;
    renderer.setPrintTime(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    if (!renderer.setLayout(read, data.sources(), data.variables(), workDir, &message) || !renderer.prepare(&message))
        return judgeRefusal(QStringLiteral("Raport %1: %2").arg(relativeName, message), path);
    const QString pdf = workDir + QStringLiteral("/wydruk.pdf");
    if (!renderer.exportPdf(pdf, &message))
        return judgeRefusal(message, path);
    const ChildEnd text = runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, 30000);
    if (text.how != ChildEnd::How::Exited || text.code != 0 || !text.errors.trimmed().isEmpty())
        return {Outcome::AcceptedBad, QStringLiteral("the PDF (%1 pages) has faults: %2")
                                          .arg(renderer.pageCount()).arg(QString::fromLocal8Bit(text.errors.left(300)))};
    return {Outcome::Read, QStringLiteral("%1 pages").arg(renderer.pageCount())};
}

} // namespace brx::fuzz
