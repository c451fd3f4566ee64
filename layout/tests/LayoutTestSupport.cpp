/*
 * Helpers for the layout tests. renderXml parses a layout, binds and paginates it with
 * ReportRenderer and writes the PDF. It then reads each page back as text through pdfPages, which
 * runs pdftotext through runTool. Errors are passed back as text in an out-parameter, so callers
 * choose whether to assert on them.
 */
#include "LayoutTestSupport.h"

#include <QProcess>
#include <QRegularExpression>

namespace brx::layout::test {

QByteArray runTool(const QString &program, const QStringList &args, QString *error)
{
    QProcess p;
    p.start(program, args);
    // A tool that runs past 60 seconds, crashes or exits non-zero counts as failed. Its stderr
    // goes into error and the output is empty, so callers must check error, not the returned text.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

QStringList pdfPages(const QString &pdfPath, QString *error)
{
    const QByteArray out = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")}, error);
    // Pages are separated by form feeds. The piece after the final one is blank, so it is dropped
    // rather than counted as a page.
    QStringList pages = QString::fromUtf8(out).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

Rendered renderXml(const QByteArray &xml, const DataSources &sources, const QString &pdfPath, const Variables &variables)
{
    Rendered r;
    Layout layout;
    LayoutError le;
    if (!parseLayout(xml, &layout, &le)) {
        r.error = le.message + QStringLiteral(" (line %1)").arg(le.line);
        return r;
    }
    ReportRenderer renderer;
    if (!renderer.setLayout(layout, sources, variables, QString(), &r.error) || !renderer.prepare(&r.error)
        || !renderer.exportPdf(pdfPath, &r.error))
        return r;
    r.pages = renderer.pageCount();
    r.pageTexts = pdfPages(pdfPath, &r.error);
    // ok holds only when no step, the text extraction included, left an error message.
    r.ok = r.error.isEmpty();
    return r;
}

QString squeeze(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QString s = text;
    s.replace(blanks, QStringLiteral(" "));
    return s;
}

} // namespace brx::layout::test
