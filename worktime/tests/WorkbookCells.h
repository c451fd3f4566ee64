#pragma once

// The expected cells of a workbook case (cells.txt of a case folder: "A1<tab>text" per line, a formula as
// "=" + formula) and the same text read from a written workbook.

#include "xlsx/CellRef.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace brx::testing {

inline QString readCaseCells(const QString &caseFolder)
{
    QFile f(caseFolder + QStringLiteral("/cells.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(no cells.txt in %1)").arg(caseFolder);
}

// Non-empty cells of sheet `sheet` (from 1), columns A..AP, rows in `skippedRows` left out (headings).
inline QString workbookCells(const QString &path, int sheet, const QList<int> &skippedRows = {})
{
    xlsx::Error error;
    auto book = xlsx::Workbook::open(path, &error);
    if (!book || !book->sheet(sheet))
        return QStringLiteral("(no workbook: %1)").arg(error.text());
    xlsx::Worksheet &s = *book->sheet(sheet);
    QStringList lines;
    for (int row = 1; row <= s.lastRow(); ++row) {
        if (skippedRows.contains(row))
            continue;
        for (int column = 1; column <= 42; ++column) {
            const QString formula = s.formula(row, column);
            const QString text = formula.isEmpty() ? s.text(row, column) : QLatin1Char('=') + formula;
            if (!text.isEmpty())
                lines << xlsx::cellRef(row, column) + QLatin1Char('\t') + text;
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace brx::testing
