#pragma once

#include "xlsx/CellRef.h"
#include "xlsx/Format.h"
#include "xlsx/NumberFormat.h"
#include "xlsx/Package.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brx::xlsx {

class PartSink;
class RowSpool;
class Workbook;

// One worksheet of a workbook. Rows and columns are 1-based. The workbook owns its sheets; a pointer stays
// valid until the sheet is deleted or the workbook destroyed.
//
// Writing: a value goes into the cell and keeps the cell's format; a cell that did not exist takes the
// format of its row (when the row has one) or of its column, as in Excel. Rows that the template does not
// have are kept as XML text; once a few megabytes of them are finished (written in ascending order below the
// template's rows), a second thread deflates them into a temporary file, so filling costs the same memory
// however many rows it writes. Going back to such a row later (reading it, changing it, inserting rows above
// it) brings the deflated rows back into memory first: it works, at the memory cost of the whole sheet.
//
// Arguments outside the sheet (row or column below 1 or beyond Excel's limits) throw XlsxError.
class Worksheet
{
public:
    ~Worksheet();
    Worksheet(const Worksheet &) = delete;
    Worksheet &operator=(const Worksheet &) = delete;

    QString name() const { return m_name; }
    // Position in the tab order, from 1.
    int index() const;
    Workbook &workbook() const { return *m_book; }

    // --- reading
    // The stored value: double, QString or bool; an invalid QVariant for an empty cell. A formula cell
    // gives its last computed result, as the file holds it (nothing when it was never computed).
    QVariant value(int row, int column);
    // The value as text: numbers in the shortest exact form ("12.5"), booleans "TRUE"/"FALSE", "" empty.
    QString text(int row, int column);
    // The formula without "=", or "" when the cell has none.
    QString formula(int row, int column);
    QString numberFormat(int row, int column);
    NumberFormatKind numberFormatKind(int row, int column) { return classifyNumberFormat(numberFormat(row, column)); }
    CellFormat format(int row, int column);
    // The last row that holds a cell (0 for an empty sheet).
    int lastRow();

    // --- writing values
    void setNumber(int row, int column, double value);
    // Texts are cut to Excel's 32767 characters per cell.
    void setText(int row, int column, const QString &text);
    void setBool(int row, int column, bool value);
    // A date as its serial number; a cell without a date format gets "yyyy-mm-dd" (with a time part
    // "yyyy-mm-dd hh:mm:ss"). Excel counts no days before 1900: earlier dates are written as that text.
    void setDate(int row, int column, const QDate &date);
    void setDateTime(int row, int column, const QDateTime &dateTime);
    // A formula, with or without its leading "=" ("=Sum(I8:I10)"); Excel computes it on opening.
    void setFormula(int row, int column, const QString &formula);
    // Removes the value (and formula), keeps the format.
    void clearValue(int row, int column);
    // By the variant's type: numbers, bool, QDate/QDateTime, text; null or invalid clears; a QString
    // starting with "=" is text, not a formula.
    void setValue(int row, int column, const QVariant &value);

    // --- formats, on every cell of a range (cells are created where needed)
    void applyFormat(const Range &range, const FormatChange &change);
    void setNumberFormat(const Range &range, const QString &code);
    void setBold(const Range &range, bool bold = true);
    // Excel's Font.ColorIndex / Interior.ColorIndex (palette 1..56).
    void setFontColorIndex(const Range &range, int colorIndex);
    void setFillColorIndex(const Range &range, int colorIndex);
    void setHorizontalAlignment(const Range &range, HorizontalAlignment alignment);

    // The format of `source` (same size as `target`, or one cell spread over `target`) onto `target`.
    // Borders: copied, cleared on the target, or kept as the target has them. Values stay.
    enum class Borders { Copy, Clear, Keep };
    void copyFormat(const Range &source, const Range &target, Borders borders);
    // Copies the cells of `source` (values, formulas with their relative references moved, formats,
    // merged areas inside it) to `target` with its top-left corner at (row, column). `target` may be
    // this sheet or another sheet of the same workbook.
    void copyRange(const Range &source, Worksheet &target, int row, int column);
    // Row `to` gets the row format (style, height) of row `from`.
    void copyRowFormat(int from, int to);

    // --- rows and columns
    // Inserts `count` empty rows before `row`; everything from `row` down moves down (cells, merged
    // areas, formulas' references on this sheet, conditional formats, validations, hyperlinks, page
    // breaks, the workbook's names of ranges on this sheet such as the print area). Formulas on other sheets
    // and drawings keep their positions. With formatFromAbove the new rows take the formats of the row above, as Excel's
    // Rows(n).Insert does.
    void insertRows(int row, int count, bool formatFromAbove = true);
    // Deletes rows `row` .. `row + count - 1`; what lies below moves up. References to deleted cells
    // become #REF!.
    void deleteRows(int row, int count);
    // Width in characters, as Excel's ColumnWidth; negative when the column has the default width.
    double columnWidth(int column);
    void setColumnWidth(int column, double width);
    // Height in points, as Excel's RowHeight; negative when the row has the default height.
    double rowHeight(int row);
    void setRowHeight(int row, double points);
    // Merges the range; merged areas it overlaps are unmerged first.
    void mergeCells(const Range &range);
    QList<Range> mergedRanges();
    // Replaces the text of the comment that the cell carries; false when it has none.
    bool setCommentText(int row, int column, const QString &text);
    // Makes the cell the selected, active cell of the sheet's view.
    void select(int row, int column);

private:
    friend class Workbook;
    Worksheet(Workbook *book, const QString &name, const QString &partName);

    // Reads the sheet's part whole and checks what the layer relies on (rows, cells, styles, shared strings,
    // merged areas, columns within the sheet and the workbook); false with `detail` filled otherwise.
    bool load(QString *detail);
    bool checkRows(QString *problem);
    bool checkLayout(QString *problem);
    // Loads a sheet that was not loaded yet (a copy made since the workbook was read); throws XlsxError.
    void ensureLoaded();
    void markModified();
    void check(int row, int column) const;
    // DOM access
    pugi::xml_node rowNode(int row, bool create);
    pugi::xml_node cellNode(int row, int column, bool create);
    void rebuildRowIndex();
    void materialize(int row);
    void materializeFrom(int row);
    void flushPending();
    int defaultStyle(int row, int column);
    int columnStyle(int column);
    // writing
    enum class Kind { Clear, Number, Text, Bool, Formula };
    void write(int row, int column, Kind kind, std::string_view payload, QStringView text = {}, int dateMode = 0);
    int dateStyle(int style, bool withTime);
    int cellStyle(int row, int column);
    void setCellStyle(int row, int column, int style);
    void shiftAll(const std::function<std::string(const std::string &)> &formulaShift,
                  const std::function<std::string(const std::string &)> &rangeShift);
    // saving: the sheet's XML written into a zip entry; the sheet stays as it is.
    bool writeXml(PartSink &sink, QString *error);

    Workbook *m_book;
    QString m_name;
    QString m_part;
    bool m_loaded = false;
    bool m_modified = false;
    pugi::xml_document m_doc;
    pugi::xml_node m_sheetData;
    std::vector<std::pair<int, pugi::xml_node>> m_rows;
    bool m_rowIndexValid = false;

    // Rows kept as text: their XML lies in one arena (few allocations however many rows), indexed by
    // row number in ascending order. The row being written collects its cells first.
    struct TextRow
    {
        int row;
        size_t offset;
        size_t length;
    };
    std::vector<TextRow> m_textRows;
    QByteArray m_arena;
    qsizetype m_arenaCapacity = 0;
    bool m_textFormulas = false;
    int m_textMaxColumn = 0;
    struct PendingCell
    {
        int column;
        size_t offset;
        size_t length;
    };
    int m_pendingRow = 0;
    std::string m_pendingXml;
    std::vector<PendingCell> m_pending;
    bool m_pendingOrdered = true;
    std::vector<TextRow>::iterator findTextRow(int row);
    bool hasTextRow(int row);
    void addTextRow(int row, const std::string &xml);
    void clearTextRows();

    // Rows m_spoolFirst..m_spoolLast (all text rows, no template row among them) lie deflated in the spool.
    std::unique_ptr<RowSpool> m_spool;
    int m_spoolFirst = 0;
    int m_spoolLast = 0;
    int m_spoolMaxColumn = 0;
    bool m_spoolFormulas = false;
    // The sheet's state is the part: every save writes it from here.
    bool m_ownsPart = false;
    bool inSpool(int row) const { return m_spoolLast && row >= m_spoolFirst && row <= m_spoolLast; }
    void spoolRows();
    void unspool();

    struct ColumnRange
    {
        int min, max, style;
    };
    std::vector<ColumnRange> m_columnStyles;
    bool m_columnStylesValid = false;
    std::map<std::pair<int, bool>, int> m_dateStyles;
};

} // namespace brx::xlsx
