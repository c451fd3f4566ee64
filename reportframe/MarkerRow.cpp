/*
 * Finds a template's marker row by scanning column A, reads field names across it until a blank
 * cell, and maps a field name back to its 1-based column.
 */
#include "reportframe/MarkerRow.h"

#include "xlsx/CellRef.h"
#include "xlsx/Worksheet.h"

namespace brx {

namespace {

constexpr int MarkerSearchRows = 20;

} // namespace

int MarkerRow::column(const QString &field) const
{
    for (int c = 0; c < fields.size(); ++c)
        if (fields.at(c).compare(field, Qt::CaseInsensitive) == 0)
            return c + 1;
    return 0;
}

MarkerRow findMarkerRow(xlsx::Worksheet &sheet)
{
    MarkerRow marker;
    // The loop stops at the first match, so a later "#[" row is ignored.
    for (int row = 1; row <= MarkerSearchRows && marker.row == 0; ++row)
        if (sheet.text(row, 1).startsWith(QLatin1String("#[")))
            marker.row = row;
    if (marker.row == 0)
        return marker;
    for (int column = 1; column <= xlsx::kMaxColumns; ++column) {
        const QString text = sheet.text(marker.row, column);
        // A cell of only blanks also ends the list, so fields after a gap are never read.
        if (text.trimmed().isEmpty())
            break;
        marker.fields << markerFieldName(text);
    }
    return marker;
}

QString markerFieldName(const QString &cellText)
{
    QString name = cellText;
    // remove deletes every occurrence, so "#[A]#[B]" becomes "AB".
    name.remove(QLatin1String("#["));
    name.remove(QLatin1Char(']'));
    return name.trimmed();
}

} // namespace brx
