/*
 * Converts between Excel's A1 notation and 1-based row and column numbers, for single cells and
 * rectangular ranges. columnNumber and columnName are inverses over 1..kMaxColumns. parseCellRef
 * builds on columnNumber and parseRange builds on parseCellRef; cellRef and rangeRef go the other
 * way through columnName. The parsers answer 0 or false on bad input.
 */
#include "xlsx/CellRef.h"

#include <algorithm>

namespace brx::xlsx {

int columnNumber(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t c = ch.toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return 0;
        // Bijective base 26 with no zero digit: "AB" is 1*26 + 2 = 28, and "XFD" is 24*676 + 6*26
        // + 4 = 16384.
        n = n * 26 + (c - u'A' + 1);
    }
    // Three letters reach up to "ZZZ" (18278), so the sheet's column limit still has to be checked
    // here.
    return n <= kMaxColumns ? n : 0;
}

QString columnName(int column)
{
    if (column < 1 || column > kMaxColumns)
        return QString();
    QString s;
    while (column > 0) {
        // Subtracting 1 first makes 26 map to 'Z' rather than a zero digit. For 28: rem = 27 % 26
        // = 1 gives 'B', column becomes 27 / 26 = 1, and rem 0 gives 'A', so the result is "AB".
        const int rem = (column - 1) % 26;
        s.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return s;
}

bool parseCellRef(QStringView ref, int *row, int *column)
{
    int i = 0;
    const int n = int(ref.size());
    if (i < n && ref[i] == u'$')
        ++i;
    const int letterStart = i;
    // Only ASCII letters are gathered here; columnNumber then rejects anything outside A to Z and
    // any run longer than three.
    while (i < n && ref[i].isLetter() && ref[i].unicode() < 128)
        ++i;
    const int col = columnNumber(ref.mid(letterStart, i - letterStart));
    if (col == 0)
        return false;
    if (i < n && ref[i] == u'$')
        ++i;
    // Letters with no row digits after them, such as "C" or "C$", are not a cell.
    if (i >= n)
        return false;
    long r = 0;
    for (; i < n; ++i) {
        const char16_t c = ref[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        r = r * 10 + (c - u'0');
        // Checking after each digit stops a long digit run before r can overflow.
        if (r > kMaxRows)
            return false;
    }
    // Catches "A0" and "A000".
    if (r < 1)
        return false;
    *row = int(r);
    *column = col;
    return true;
}

QString cellRef(int row, int column)
{
    return columnName(column) + QString::number(row);
}

bool parseRange(QStringView text, Range *range)
{
    const auto colon = text.indexOf(u':');
    Range r;
    if (colon < 0) {
        if (!parseCellRef(text, &r.firstRow, &r.firstColumn))
            return false;
        r.lastRow = r.firstRow;
        r.lastColumn = r.firstColumn;
    } else if (!parseCellRef(text.left(colon), &r.firstRow, &r.firstColumn)
               || !parseCellRef(text.mid(colon + 1), &r.lastRow, &r.lastColumn)) {
        return false;
    }
    // Corners written in any order give the same range: "C5:A1" becomes rows 1..5, columns 1..3.
    if (r.firstRow > r.lastRow)
        std::swap(r.firstRow, r.lastRow);
    if (r.firstColumn > r.lastColumn)
        std::swap(r.firstColumn, r.lastColumn);
    *range = r;
    return true;
}

QString rangeRef(const Range &range)
{
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return cellRef(range.firstRow, range.firstColumn);
    return cellRef(range.firstRow, range.firstColumn) + QLatin1Char(':') + cellRef(range.lastRow, range.lastColumn);
}

} // namespace brx::xlsx
