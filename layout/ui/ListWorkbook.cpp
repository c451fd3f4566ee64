/*
 * Turns a list report's printed pages into a grid of cells and writes that grid as a one-sheet
 * workbook. listTable() groups each page's printed texts by band and keeps every data-row band,
 * plus the first data header and the first column header. It then derives columns from the left
 * edges of the data-row texts and sorts them left to right. The heading band with the higher
 * titleScore() becomes the first row when it stands over at least one column. Each data row then
 * fills cells through columnOf(), and put() joins texts that land in one cell.
 * exportListWorkbook() builds an empty one-sheet workbook in memory, loads it back, and writes
 * every valid cell at 1-based row and column.
 */
#include "layout/ui/ListWorkbook.h"

#include "xlsx/Package.h"
#include "xlsx/Workbook.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace brx::layout {

namespace {

// Left edges closer than this are one column (texts of one band share exact positions; rounding aside).
constexpr double kSameColumnMm = 0.05;

// One printed text of a band: its rectangle, its text, and a valid number when the print carries
// one, which put() prefers over the text.
struct Cell
{
    QRectF rect;
    QString text;
    QVariant number;
};
using BandCells = QList<Cell>;

// A column's span: `left` is the left edge its texts share, and `right` is the farthest right edge
// of any text starting there.
struct Column
{
    double left = 0;
    double right = 0;
};

// Index of the first column whose left edge is within kSameColumnMm of `left`, else -1. For
// example, with columns at 10.00 and 40.00, a left of 40.03 gives 1 and 25 gives -1.
int columnOf(const std::vector<Column> &columns, double left)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (std::abs(columns[i].left - left) < kSameColumnMm)
            return int(i);
    return -1;
}

// The column a heading stands over: the one it overlaps most, else the nearest left edge.
int headingColumn(const std::vector<Column> &columns, const QRectF &r)
{
    int best = -1;
    double bestOverlap = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Width over which the heading and the column meet; it is zero or negative when they do
        // not meet, so only a positive overlap can win. On a tie the earlier, leftmost column
        // stays. For example, a heading at 30..60 over columns 10..35 (overlap 5) and 40..70
        // (overlap 20) goes to column 1.
        const double overlap = std::min(r.right(), columns[i].right) - std::max(r.left(), columns[i].left);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = int(i);
        }
    }
    if (best >= 0)
        return best;
    // Reached only when the heading meets no column, so a heading in a gap goes to the nearest
    // left edge; best stays -1 only when there are no columns.
    double nearest = 1e9;
    for (size_t i = 0; i < columns.size(); ++i)
        if (std::abs(columns[i].left - r.left()) < nearest) {
            nearest = std::abs(columns[i].left - r.left());
            best = int(i);
        }
    return best;
}

// How many of a band's texts stand over one column each: at least half of the text over a column, and no
// wider than half of the table.
int titleScore(const std::vector<Column> &columns, const BandCells &band)
{
    // With no columns there is nothing to stand over, so listTable() then writes no heading row.
    if (columns.empty())
        return 0;
    // The table runs from the first column's left edge (columns are sorted by then) to the
    // farthest right edge of any column.
    double right = columns.front().right;
    for (const Column &c : columns)
        right = std::max(right, c.right);
    const double table = right - columns.front().left;
    int score = 0;
    for (const Cell &c : band) {
        // A text wider than half the table counts as a group heading, not a column title: with a
        // 180 mm table, a 100 mm text is skipped.
        if (c.rect.width() > table / 2)
            continue;
        for (const Column &col : columns)
            if (std::min(c.rect.right(), col.right) - std::max(c.rect.left(), col.left) >= c.rect.width() / 2) {
                ++score;
                break;
            }
    }
    return score;
}

// An empty slot takes the number if there is one, else the text. A second text turns the slot into
// text, so 12.5 followed by "kg" becomes "12.5 kg" and is written as text.
void put(QVariantList &row, int column, const Cell &c)
{
    QVariant &slot = row[column];
    if (!slot.isValid())
        slot = c.number.isValid() ? c.number : QVariant(c.text);
    else // two texts in one place read as one
        slot = QString(slot.toString() + QLatin1Char(' ') + c.text);
}

} // namespace

bool listTable(PreparedReport &report, QList<QVariantList> *rows, QString *error, const PageProgress &progress)
{
    // `error` may be null; it is only written when given.
    if (!report.isList()) {
        if (error)
            *error = QStringLiteral("Do arkusza można wyeksportować tylko raport będący jedną listą wierszy.");
        return false;
    }
    std::vector<BandCells> dataRows;
    BandCells columnHeader, dataHeader;
    const int pages = report.pageCount();
    for (int page = 0; page < pages; ++page) {
        // std::map visits bands in ascending id, so each page adds its data rows in that order,
        // page after page.
        std::map<int, BandCells> bands;
        std::map<int, BandKind> kinds;
        for (const PrintedText &t : report.printedTexts(page)) {
            bands[t.band].append({t.rect, t.text, t.number});
            kinds[t.band] = t.bandKind;
        }
        for (auto &[id, band] : bands) {
            const BandKind kind = kinds[id];
            // Each data-row band becomes one table row. Only the first data header and the first
            // column header are kept, so headers repeated on later pages add nothing.
            if (kind == BandKind::DataRow)
                dataRows.push_back(std::move(band));
            else if (kind == BandKind::DataHeader && dataHeader.isEmpty())
                dataHeader = band;
            else if (kind == BandKind::ColumnHeader && columnHeader.isEmpty())
                columnHeader = band;
        }
        // Progress is reported after each page, counting from 1 up to `pages`.
        if (progress)
            progress(page + 1, pages);
    }

    // A data text whose left edge matches no column opens a new column; otherwise it widens the
    // matching column to its right edge.
    std::vector<Column> columns;
    for (const BandCells &b : dataRows)
        for (const Cell &c : b) {
            const int i = columnOf(columns, c.rect.left());
            if (i < 0)
                columns.push_back({c.rect.left(), c.rect.right()});
            else
                columns[size_t(i)].right = std::max(columns[size_t(i)].right, c.rect.right());
        }
    // Sorted by left edge, a column's index is also its cell index in every row.
    std::sort(columns.begin(), columns.end(), [](const Column &a, const Column &b) { return a.left < b.left; });

    // The column titles: the data header or the column header, whichever stands over more columns (a data
    // header may be a group heading across the whole width instead).
    BandCells heading = titleScore(columns, dataHeader) >= titleScore(columns, columnHeader) ? dataHeader : columnHeader;
    // Any previous content of `rows` is discarded.
    rows->clear();
    // With no data rows there are no columns and the score is 0, so the result is then empty.
    if (titleScore(columns, heading) > 0) {
        QVariantList row(qsizetype(columns.size()));
        std::sort(heading.begin(), heading.end(), [](const Cell &a, const Cell &b) { return a.rect.left() < b.rect.left(); });
        for (const Cell &c : heading)
            put(row, headingColumn(columns, c.rect), Cell{c.rect, c.text, QVariant()});
        rows->append(row);
    }
    for (const BandCells &b : dataRows) {
        QVariantList row(qsizetype(columns.size()));
        for (const Cell &c : b)
            put(row, columnOf(columns, c.rect.left()), c);
        rows->append(row);
    }
    return true;
}

bool exportListWorkbook(PreparedReport &report, const QString &path, QString *error, const PageProgress &progress)
{
    QList<QVariantList> rows;
    if (!listTable(report, &rows, error, progress))
        return false;
    // Builds the message from the path and the workbook layer's error text, then returns false.
    auto fail = [&](const xlsx::Error &e) {
        if (error)
            *error = QStringLiteral("Nie można zapisać arkusza %1: %2").arg(path, e.text());
        return false;
    };
    xlsx::Error e;
    QByteArray empty;
    // The book to fill is made by writing an empty one-sheet package named "Raport" into memory
    // and reading it back.
    if (!xlsx::Package::singleSheet(QStringLiteral("Raport"),
                                    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>")
             .write(&empty, &e.detail))
        return fail(e);
    std::unique_ptr<xlsx::Workbook> book = xlsx::Workbook::fromData(empty, &e);
    if (!book)
        return fail(e);
    xlsx::Worksheet *sheet = book->sheet(1);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QVariantList &row = rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QVariant &v = row[c];
            if (!v.isValid())
                continue;
            // Only doubles become number cells; texts and joined cells are written as text. List
            // indexes start at 0 and sheet positions at 1, so rows[0][0] lands at row 1, column 1.
            if (v.typeId() == QMetaType::Double)
                sheet->setNumber(int(r) + 1, int(c) + 1, v.toDouble());
            else
                sheet->setText(int(r) + 1, int(c) + 1, v.toString());
        }
    }
    if (!book->save(path, &e))
        return fail(e);
    return true;
}

} // namespace brx::layout
