#pragma once

#include <QString>
#include <QStringList>

namespace brx {

namespace xlsx {
class Worksheet;
}

// The marker row of a statement template, the one rule every filler reads it by: the first of rows 1 to 20
// whose cell in column A begins with "#["; its cells from column A up to the first blank one each name a
// field ("#[KWOTA]" names KWOTA, " #[ ilosc ] " names ilosc). A template without one has row 0 and no fields.
struct MarkerRow
{
    int row = 0;
    QStringList fields; // by column, from column A

    // The column (from 1) of the first marker that names `field`, letter case ignored; 0 when none does.
    int column(const QString &field) const;
};

// Reads the marker row of `sheet`. A cell that cannot be read throws the workbook layer's XlsxError.
MarkerRow findMarkerRow(xlsx::Worksheet &sheet);

// The field a marker cell names: "#[KWOTA]" -> "KWOTA"; a text without brackets names the field it spells.
QString markerFieldName(const QString &cellText);

} // namespace brx
