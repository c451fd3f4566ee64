#pragma once

#include "layout/SavedReport.h"

#include <QList>
#include <QVariant>

namespace brx::layout {

// The rows a list report prints, as a table: its column titles once (from the first data header or column
// header printed, whichever stands over more columns), then one row per printed data row; group headings and
// sums are left out. Columns are the left edges of the row
// band's texts; a heading goes to the column it overlaps most. A cell is a double where the row prints one
// numeric value alone, else its text; an empty place is an invalid QVariant.
// False with a Polish message when the report is no list.
bool listTable(PreparedReport &report, QList<QVariantList> *rows, QString *error, const PageProgress &progress = {});

// Writes listTable() as a workbook of one sheet named "Raport" through the workbook layer. False with a
// Polish message when the report is no list or the file cannot be written.
bool exportListWorkbook(PreparedReport &report, const QString &path, QString *error, const PageProgress &progress = {});

} // namespace brx::layout
