#pragma once

#include <QString>
#include <QStringView>

namespace brx::xlsx {

// Rows and columns are 1-based, as Excel automation counts them ("A1" is row 1, column 1).
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// The most characters a cell holds.
constexpr int kMaxCellText = 32767;

// "A" -> 1, "AB" -> 28; 0 for anything that is not 1 to 3 letters naming a column up to XFD.
int columnNumber(QStringView letters);
// 1 -> "A", 28 -> "AB"; an empty text outside 1..16384.
QString columnName(int column);
// "C2" -> row 2, column 3; "$C$2" is accepted. False (and nothing changed) for anything else.
bool parseCellRef(QStringView ref, int *row, int *column);
// Row 2, column 3 -> "C2".
QString cellRef(int row, int column);

// A rectangle of cells, corners included.
struct Range
{
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    static Range cell(int row, int column) { return {row, column, row, column}; }
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    bool operator==(const Range &o) const
    {
        return firstRow == o.firstRow && firstColumn == o.firstColumn && lastRow == o.lastRow
            && lastColumn == o.lastColumn;
    }
};

// "A6:M13" or "F5" -> a range (corners put in order); false for anything else.
bool parseRange(QStringView text, Range *range);
// "A6:M13", or "F5" for a single cell.
QString rangeRef(const Range &range);

} // namespace brx::xlsx
