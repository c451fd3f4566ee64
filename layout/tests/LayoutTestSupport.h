#pragma once

#include "layout/ReportRenderer.h"

#include <QString>
#include <QStringList>

namespace brx::layout::test {

// Runs an external tool; returns its standard output, or an empty text with `error` set.
QByteArray runTool(const QString &program, const QStringList &args, QString *error);

// The text of each page of a PDF file, as `pdftotext -layout` extracts it.
QStringList pdfPages(const QString &pdfPath, QString *error);

// Parses `xml`, binds it to `sources`, paginates and writes a PDF into `pdfPath`; fails the test on errors.
struct Rendered
{
    bool ok = false;
    QString error;
    int pages = 0;
    QStringList pageTexts; // pdftotext of every page
};
Rendered renderXml(const QByteArray &xml, const DataSources &sources, const QString &pdfPath,
                   const Variables &variables = {});

// Collapses runs of blanks to one, so that checks do not depend on column positions.
QString squeeze(const QString &text);

} // namespace brx::layout::test
