/*
 * Keeps a sheet's rows in up to four places and moves them between them so each row lives in
 * exactly one: parsed XML rows in `m_sheetData` indexed by the sorted `m_rows`, rows kept as XML
 * text in the byte arena `m_arena` and listed in the sorted `m_textRows`, the one row being filled
 * (`m_pendingRow`, its cells in `m_pendingXml`), and rows handed to a `RowSpool` once the arena
 * reaches `kSpoolChunk`. Writes to a row the DOM lacks build text cheaply; flushPending closes the
 * pending row into the arena when another row is written. Any read or DOM write first flushes the
 * pending row, unspools, and parses the text row into the DOM (rowNode, materialize). Cell values
 * are written as inline strings, numbers, booleans or formulas, and read back from the DOM.
 */
#include "xlsx/Worksheet.h"

#include "xlsx/FormulaShift.h"
#include "xlsx/Package.h"
#include "xlsx/RowSpool.h"
#include "xlsx/Styles.h"
#include "xlsx/SheetXml.h"
#include "xlsx/Workbook.h"
#include "xlsx/XmlText.h"

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace brx::xlsx {

using namespace sheetxml;

namespace {

// The arena of a big sheet grows to tens of megabytes that are written once; on machines that page in
// 4 KB steps, faulting them in costs more than writing them. Huge pages, where the system offers them on
// request, halve that. Advice only: nothing changes where it is not taken.
void adviseHugePages(const QByteArray &arena)
{
    // Only whole 2 MB pages inside the buffer are advised: `start` rounds the data pointer up to a
    // 2 MB boundary and `end` rounds its capacity's end down. For data at 0x1F0000 with 5 MB
    // capacity, start is 0x200000 and end is 0x600000, so two huge pages.
    constexpr uintptr_t Huge = uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<uintptr_t>(arena.constData());
    const uintptr_t start = (begin + Huge - 1) & ~(Huge - 1);
    const uintptr_t end = (begin + uintptr_t(arena.capacity())) & ~(Huge - 1);
    // A buffer that holds no whole aligned 2 MB page gets no advice at all.
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
}

// Finished rows go to the spool in chunks of this size: large enough that handing over costs nothing,
// small enough that the chunks waiting for the second thread stay a few megabytes.
constexpr qsizetype kSpoolChunk = qsizetype(2) << 20;

} // namespace

Worksheet::Worksheet(Workbook *book, const QString &name, const QString &partName)
    : m_book(book), m_name(name), m_part(partName)
{
}

Worksheet::~Worksheet() = default;

// The position is not stored here; the workbook is asked on every call.
int Worksheet::index() const
{
    return m_book->indexOf(this);
}

// Rows run 1..kMaxRows and columns 1..kMaxColumns. Anything else, row 0 included, throws with the
// sheet's name and both numbers in the Polish message.
void Worksheet::check(int row, int column) const
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw XlsxError(QStringLiteral("Komórka poza arkuszem \"%1\": wiersz %2, kolumna %3")
                            .arg(m_name).arg(row).arg(column));
}

// Marks the workbook as well, so its isModified sees changes made through any sheet.
void Worksheet::markModified()
{
    m_modified = true;
    m_book->markModified();
}

// The index follows the DOM rows' "r" numbers. The stable sort keeps document order among equal
// numbers, and a row with no "r" counts as 0.
void Worksheet::rebuildRowIndex()
{
    m_rows.clear();
    for (pugi::xml_node row : m_sheetData.children("row"))
        m_rows.emplace_back(row.attribute("r").as_int(), row);
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    m_rowIndexValid = true;
}

// The order matters: the pending row is flushed into text first, and a text row is then parsed
// into the DOM. The node returned is then the only copy of that row. A new row goes where the
// binary search stops, so the document's child order and `m_rows` stay in step.
pugi::xml_node Worksheet::rowNode(int row, bool create)
{
    if (row == m_pendingRow)
        flushPending();
    if (hasTextRow(row))
        materialize(row);
    if (!m_rowIndexValid)
        rebuildRowIndex();
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                               [](const auto &p, int r) { return p.first < r; });
    if (it != m_rows.end() && it->first == row)
        return it->second;
    if (!create)
        return {};
    pugi::xml_node node = it == m_rows.end() ? m_sheetData.append_child("row")
                                             : m_sheetData.insert_child_before("row", it->second);
    node.append_attribute("r") = row;
    m_rows.insert(it, {row, node});
    return node;
}

// Scans the row's cells in document order and assumes rising columns. A new cell goes before the
// first one with a higher column, with "r" set and the row's or column's default style as "s".
pugi::xml_node Worksheet::cellNode(int row, int column, bool create)
{
    pugi::xml_node r = rowNode(row, create);
    if (!r)
        return {};
    pugi::xml_node before;
    for (pugi::xml_node c = r.child("c"); c; c = c.next_sibling("c")) {
        const int col = cellColumn(c);
        if (col == column)
            return c;
        if (col > column) {
            before = c;
            break;
        }
    }
    if (!create)
        return {};
    const int style = defaultStyle(row, column);
    pugi::xml_node c = before ? r.insert_child_before("c", before) : r.append_child("c");
    c.append_attribute("r") = refText(row, column).c_str();
    if (style)
        c.append_attribute("s") = style;
    return c;
}

// Binary search; valid only because `m_textRows` is kept sorted by row.
std::vector<Worksheet::TextRow>::iterator Worksheet::findTextRow(int row)
{
    return std::lower_bound(m_textRows.begin(), m_textRows.end(), row,
                            [](const TextRow &t, int r) { return t.row < r; });
}

// Spooled rows are first taken back into the arena, since the row may be among them. A quick check
// against the first and last text rows avoids the search in the common case.
bool Worksheet::hasTextRow(int row)
{
    if (inSpool(row))
        unspool();
    if (m_textRows.empty() || row < m_textRows.front().row || row > m_textRows.back().row)
        return false;
    const auto it = findTextRow(row);
    return it != m_textRows.end() && it->row == row;
}

// The bytes are always appended. A replaced entry leaves its old bytes in the arena, unreferenced
// until clearTextRows. Rows written in rising order take the push_back path.
void Worksheet::addTextRow(int row, const std::string &xml)
{
    const TextRow entry{row, size_t(m_arena.size()), xml.size()};
    m_arena.append(xml.data(), qsizetype(xml.size()));
    if (m_textRows.empty() || m_textRows.back().row < row) {
        m_textRows.push_back(entry);
        return;
    }
    auto it = findTextRow(row);
    if (it != m_textRows.end() && it->row == row)
        *it = entry;
    else
        m_textRows.insert(it, entry);
}

// Frees the arena itself, not just its contents, and resets what the text rows recorded about
// columns and formulas.
void Worksheet::clearTextRows()
{
    m_textRows.clear();
    m_arena = QByteArray();
    m_arenaCapacity = 0;
    m_textFormulas = false;
    m_textMaxColumn = 0;
}

// The text is copied out before the entry is erased, then parsed at the end of sheetData. It is
// then moved before the first DOM row with a higher number, so document order matches `m_rows`.
// Its bytes stay in the arena. Text that does not parse throws.
void Worksheet::materialize(int row)
{
    const auto it = findTextRow(row);
    if (it == m_textRows.end() || it->row != row)
        return;
    const std::string text(m_arena.constData() + it->offset, it->length);
    m_textRows.erase(it);
    if (!m_rowIndexValid)
        rebuildRowIndex();
    const pugi::xml_parse_result r = m_sheetData.append_buffer(text.data(), text.size(), kParseOptions);
    if (!r)
        throw XlsxError(QStringLiteral("Błąd wewnętrzny arkusza \"%1\" w wierszu %2").arg(m_name).arg(row));
    pugi::xml_node node = m_sheetData.last_child();
    auto pos = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                [](const auto &p, int r) { return p.first < r; });
    if (pos != m_rows.end())
        m_sheetData.insert_move_before(node, pos->second);
    m_rows.insert(pos, {row, node});
}

// Brings every text row from `row` on into the DOM, for operations that rewrite those rows. The
// numbers are collected first because materialize erases from `m_textRows`, which would invalidate
// a live iterator.
void Worksheet::materializeFrom(int row)
{
    flushPending();
    if (m_spoolLast && row <= m_spoolLast)
        unspool();
    std::vector<int> rows;
    for (auto it = findTextRow(row); it != m_textRows.end(); ++it)
        rows.push_back(it->row);
    for (int r : rows)
        materialize(r);
    if (m_textRows.empty())
        clearTextRows();
}

// Turns the pending cells into one "<row r=\"N\">…</row>" text row. When cells arrived in rising
// columns, `m_pendingXml` is copied whole. Otherwise cells are sorted by column, and the stable
// sort keeps write order within a column, so its last write wins: writes to columns 3, 1, 3 give
// 1, 3, 3, and the first 3 is skipped.
void Worksheet::flushPending()
{
    if (m_pendingRow == 0)
        return;
    const int row = m_pendingRow;
    m_pendingRow = 0;
    if (!m_pendingOrdered)
        std::stable_sort(m_pending.begin(), m_pending.end(),
                         [](const PendingCell &a, const PendingCell &b) { return a.column < b.column; });
    // The head is at most 8 + 10 + 2 characters for any int row, well inside 32.
    char head[32];
    const int headLength = std::snprintf(head, sizeof head, "<row r=\"%d\">", row);
    const TextRow entry{row, size_t(m_arena.size()), 0};
    m_arena.append(head, headLength);
    if (m_pendingOrdered) {
        m_arena.append(m_pendingXml.data(), qsizetype(m_pendingXml.size()));
    } else {
        for (size_t i = 0; i < m_pending.size(); ++i) {
            // A column written twice keeps its last value.
            if (i + 1 < m_pending.size() && m_pending[i + 1].column == m_pending[i].column)
                continue;
            m_arena.append(m_pendingXml.data() + m_pending[i].offset, qsizetype(m_pending[i].length));
        }
    }
    m_arena.append("</row>");
    // A changed capacity means the arena was reallocated, so the new block is advised again.
    if (m_arena.capacity() != m_arenaCapacity) {
        m_arenaCapacity = m_arena.capacity();
        adviseHugePages(m_arena);
    }
    if (!m_pending.empty())
        m_textMaxColumn = std::max(m_textMaxColumn, m_pending.back().column);
    m_pending.clear();
    m_pendingXml.clear();
    m_pendingOrdered = true;
    // The length is only known once the closing tag is in the arena.
    TextRow done = entry;
    done.length = size_t(m_arena.size()) - entry.offset;
    if (m_textRows.empty() || m_textRows.back().row < row) {
        m_textRows.push_back(done);
    } else {
        auto it = findTextRow(row);
        if (it != m_textRows.end() && it->row == row)
            *it = done;
        else
            m_textRows.insert(it, done);
    }
    // At 2 MB of arena the text rows are offered to the spool, which keeps memory bounded on big
    // sheets.
    if (m_arena.size() >= kSpoolChunk)
        spoolRows();
}

// The spool is refused if the text rows overlap rows already spooled, or if a DOM row lies between
// the spool's first row and the last text row. That keeps the spool one unbroken run that unspool
// can reinsert in one place.
void Worksheet::spoolRows()
{
    if (m_textRows.empty())
        return;
    const int first = m_textRows.front().row;
    const int last = m_textRows.back().row;
    if (m_spoolLast && first <= m_spoolLast)
        return;
    // The spool is one run of rows: a template row between its rows keeps them in memory.
    const int from = m_spoolLast ? m_spoolFirst : first;
    if (!m_rowIndexValid)
        rebuildRowIndex();
    const auto dom = std::lower_bound(m_rows.begin(), m_rows.end(), from,
                                      [](const auto &p, int r) { return p.first < r; });
    if (dom != m_rows.end() && dom->first <= last)
        return;
    // Created on first use, with the workbook's compression level at that moment.
    if (!m_spool)
        m_spool = std::make_unique<RowSpool>(m_book->m_level);
    // A spool that has already failed is not offered more rows; they stay in memory.
    if (!m_spool->error().isEmpty())
        return;
    QByteArray chunk;
    size_t tiled = 0;
    for (const TextRow &t : m_textRows)
        tiled = tiled == t.offset ? tiled + t.length : size_t(-1);
    // With no dead bytes the arena is handed over without copying; otherwise only the live rows
    // are copied into the chunk.
    const bool wholeArena = tiled == size_t(m_arena.size());
    if (wholeArena) {
        chunk = std::move(m_arena);
    } else {
        for (const TextRow &t : m_textRows)
            chunk.append(m_arena.constData() + t.offset, qsizetype(t.length));
    }
    // Refused (the temporary file failed): the rows stay in memory. Taken: written, or their loss reported
    // when the sheet is saved.
    if (!m_spool->append(chunk)) {
        if (wholeArena)
            m_arena = std::move(chunk);
        return;
    }
    // When the spool grows, its first row stays where it was.
    m_spoolFirst = from;
    m_spoolLast = last;
    m_spoolMaxColumn = std::max(m_spoolMaxColumn, m_textMaxColumn);
    m_spoolFormulas = m_spoolFormulas || m_textFormulas;
    clearTextRows();
    // Reserves 2.5 MB so the next 2 MB chunk fills without reallocating on the way.
    m_arena.reserve(kSpoolChunk + kSpoolChunk / 4);
}

// Takes back every spooled row as text at the end of the arena. Failure to read the temporary file
// throws. Each row's number is read with atoi right after `<row r="`, and its extent runs to the
// next "</row>".
void Worksheet::unspool()
{
    if (!m_spoolLast)
        return;
    QByteArray xml;
    if (!m_spool->takeAll(&xml))
        throw XlsxError(QStringLiteral("Nie można odczytać wierszy arkusza \"%1\" z pliku tymczasowego (%2)")
                            .arg(m_name, m_spool->error()));
    // The rows are ours: each is "<row r=\"N\"...>...</row>", and no cell text holds "</row>" unescaped.
    const size_t base = size_t(m_arena.size());
    m_arena.append(xml);
    std::vector<TextRow> rows;
    static const char open[] = "<row r=\"";
    static const char close[] = "</row>";
    for (qsizetype pos = xml.indexOf(open); pos >= 0;) {
        const qsizetype end = xml.indexOf(close, pos);
        if (end < 0)
            break;
        const qsizetype next = end + qsizetype(sizeof close - 1);
        rows.push_back({std::atoi(xml.constData() + pos + sizeof open - 1), base + size_t(pos), size_t(next - pos)});
        pos = xml.indexOf(open, next);
    }
    // The run goes in at `m_spoolFirst` as a block, which keeps the list sorted because spoolRows
    // never let text rows overlap the spool.
    const auto at = findTextRow(m_spoolFirst);
    m_textRows.insert(at, rows.begin(), rows.end());
    m_textMaxColumn = std::max(m_textMaxColumn, m_spoolMaxColumn);
    m_textFormulas = m_textFormulas || m_spoolFormulas;
    m_spoolFirst = m_spoolLast = m_spoolMaxColumn = 0;
    m_spoolFormulas = false;
}

// The "cols" ranges with a non-zero style are cached until `m_columnStylesValid` is cleared. The
// first range holding the column wins, and 0 means the default style.
int Worksheet::columnStyle(int column)
{
    if (!m_columnStylesValid) {
        m_columnStyles.clear();
        for (pugi::xml_node col : m_doc.document_element().child("cols").children("col"))
            if (const int s = col.attribute("style").as_int())
                m_columnStyles.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(), s});
        m_columnStylesValid = true;
    }
    for (const ColumnRange &c : m_columnStyles)
        if (column >= c.min && column <= c.max)
            return c.style;
    return 0;
}

// A row's own style counts only when it has customFormat set. Only DOM rows are looked at here.
int Worksheet::defaultStyle(int row, int column)
{
    if (!m_rowIndexValid)
        rebuildRowIndex();
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                               [](const auto &p, int r) { return p.first < r; });
    if (it != m_rows.end() && it->first == row && it->second.attribute("customFormat").as_bool())
        return it->second.attribute("s").as_int();
    return columnStyle(column);
}

// An existing cell's "s" is used even when absent (0). Only a missing cell falls back to the row's
// or column's style.
int Worksheet::cellStyle(int row, int column)
{
    pugi::xml_node c = cellNode(row, column, false);
    return c ? c.attribute("s").as_int() : defaultStyle(row, column);
}

// Style 0 is written by removing "s", which means the same thing.
void Worksheet::setCellStyle(int row, int column, int style)
{
    pugi::xml_node c = cellNode(row, column, true);
    if (style)
        setAttr(c, "s", style);
    else
        c.remove_attribute("s");
}

// Memoized per sheet by (style, withTime). A style whose number format is already a date is kept.
// Otherwise Styles::apply derives one with the same format and a date, or date-and-time, number
// format.
int Worksheet::dateStyle(int style, bool withTime)
{
    const auto key = std::make_pair(style, withTime);
    const auto it = m_dateStyles.find(key);
    if (it != m_dateStyles.end())
        return it->second;
    Styles &styles = m_book->styles();
    int result = style;
    if (classifyNumberFormat(styles.numberFormat(style)) != NumberFormatKind::Date) {
        FormatChange change;
        change.numberFormat = withTime ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : defaultDateFormat();
        result = styles.apply(style, change);
    }
    m_dateStyles.emplace(key, result);
    return result;
}

// `dateMode` is 0 for no date, 1 for a date and 2 for a date with time. A row that is pending, or
// in neither the DOM nor the text rows, gets its cell as XML text. Any other row is edited in the
// DOM.
void Worksheet::write(int row, int column, Kind kind, std::string_view payload, QStringView text, int dateMode)
{
    check(row, column);
    ensureLoaded();
    markModified();
    // hasTextRow may unspool first. A row found among the text rows is then parsed into the DOM by
    // cellNode further down.
    if (row == m_pendingRow || !hasTextRow(row)) {
        bool inDom = false;
        if (row != m_pendingRow) {
            if (!m_rowIndexValid)
                rebuildRowIndex();
            auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                       [](const auto &p, int r) { return p.first < r; });
            inDom = it != m_rows.end() && it->first == row;
        }
        if (!inDom) {
            // A row the sheet does not have yet: its cells are kept as text.
            if (row != m_pendingRow) {
                flushPending();
                // Flushing may have sent rows around this one to the spool.
                if (inSpool(row))
                    unspool();
                m_pendingRow = row;
            }
            // A text-path cell can take only its column's style, since the row has no DOM node to
            // carry a row style.
            int style = columnStyle(column);
            if (dateMode)
                style = dateStyle(style, dateMode == 2);
            // A cleared cell with no style needs no XML at all.
            if (kind == Kind::Clear && !style)
                return;
            std::string &xml = m_pendingXml;
            const size_t offset = xml.size();
            xml += "<c r=\"";
            appendColumnRef(xml, column, row);
            xml += '"';
            if (style) {
                char buf[16];
                const auto res = std::to_chars(buf, buf + sizeof buf, style);
                xml += " s=\"";
                xml.append(buf, res.ptr);
                xml += '"';
            }
            switch (kind) {
            case Kind::Clear:
                xml += "/>";
                break;
            case Kind::Number:
                xml += "><v>";
                xml += payload;
                xml += "</v></c>";
                break;
            case Kind::Bool:
                xml += " t=\"b\"><v>";
                xml += payload;
                xml += "</v></c>";
                break;
            case Kind::Text:
                xml += " t=\"inlineStr\"><is>";
                appendTextElement(xml, text);
                xml += "</is></c>";
                break;
            case Kind::Formula:
                xml += "><f>";
                appendEscaped(xml, std::string(payload));
                xml += "</f></c>";
                m_textFormulas = true;
                break;
            }
            // One cell out of column order is enough for flushPending to sort the row.
            if (!m_pending.empty() && m_pending.back().column >= column)
                m_pendingOrdered = false;
            m_pending.push_back({column, offset, xml.size() - offset});
            return;
        }
    }
    // Removes the old value's elements and type so the cell holds only the new value. The existing
    // "s" is kept, or replaced by its date variant.
    pugi::xml_node c = cellNode(row, column, true);
    for (const char *child : {"f", "v", "is"})
        while (pugi::xml_node n = c.child(child))
            c.remove_child(n);
    c.remove_attribute("t");
    if (dateMode)
        setAttr(c, "s", dateStyle(c.attribute("s").as_int(), dateMode == 2));
    const std::string value(kind == Kind::Text ? encodeCellText(text.toString()) : std::string(payload));
    switch (kind) {
    case Kind::Clear:
        break;
    case Kind::Number:
        c.append_child("v").text().set(value.c_str());
        break;
    case Kind::Bool:
        setAttr(c, "t", "b");
        c.append_child("v").text().set(value.c_str());
        break;
    case Kind::Text: {
        setAttr(c, "t", "inlineStr");
        pugi::xml_node t = c.append_child("is").append_child("t");
        if (needsPreserve(value))
            t.append_attribute("xml:space") = "preserve";
        t.text().set(value.c_str());
        break;
    }
    case Kind::Formula:
        c.append_child("f").text().set(value.c_str());
        break;
    }
}

// Non-finite values become the text "#NUM!". to_chars writes the shortest text that reads back as
// the same double, so 0.1 is stored as "0.1".
void Worksheet::setNumber(int row, int column, double value)
{
    if (!std::isfinite(value)) {
        write(row, column, Kind::Text, {}, u"#NUM!");
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    write(row, column, Kind::Number, std::string_view(buf, size_t(res.ptr - buf)));
}

// A null string is written as empty text. `left` counts UTF-16 units, so the cut is at 32767 of
// them.
void Worksheet::setText(int row, int column, const QString &text)
{
    // A cell holds at most 32767 characters; Excel calls a file with more damaged.
    constexpr qsizetype MaxCellText = 32767;
    const QStringView view = text.isNull() ? QStringView(u"") : QStringView(text);
    write(row, column, Kind::Text, {}, view.left(MaxCellText));
}

void Worksheet::setBool(int row, int column, bool value)
{
    write(row, column, Kind::Bool, value ? "1" : "0");
}

// An invalid date clears the value, keeping its style. A date before 1900 is written as ISO text.
void Worksheet::setDate(int row, int column, const QDate &date)
{
    if (!date.isValid()) {
        clearValue(row, column);
        return;
    }
    // Excel's days begin with 1900-01-01; an earlier date can only be shown as text.
    if (date.year() < 1900) {
        setText(row, column, date.toString(Qt::ISODate));
        return;
    }
    write(row, column, Kind::Number, numberText(dateToSerial(date)), {}, 1);
}

// A time of exactly midnight counts as no time, so such values take the date-only format.
void Worksheet::setDateTime(int row, int column, const QDateTime &dateTime)
{
    if (!dateTime.isValid()) {
        clearValue(row, column);
        return;
    }
    const bool withTime = dateTime.time().msecsSinceStartOfDay() != 0;
    if (dateTime.date().year() < 1900) {
        setText(row, column, dateTime.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd")));
        return;
    }
    write(row, column, Kind::Number, numberText(dateTimeToSerial(dateTime)), {}, withTime ? 2 : 1);
}

// Blanks and one leading '=' are stripped before normalizeFormula, so "=Sum(I9:I20)" is passed on
// as "Sum(I9:I20)".
void Worksheet::setFormula(int row, int column, const QString &formula)
{
    QString f = formula.trimmed();
    if (f.startsWith(QLatin1Char('=')))
        f.remove(0, 1);
    write(row, column, Kind::Formula, normalizeFormula(f));
}

void Worksheet::clearValue(int row, int column)
{
    write(row, column, Kind::Clear, {});
}

// Every integer and floating type goes through double. A type not listed here is written as its
// toString text.
void Worksheet::setValue(int row, int column, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clearValue(row, column);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        setBool(row, column, value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        setNumber(row, column, value.toDouble());
        return;
    case QMetaType::QDate:
        setDate(row, column, value.toDate());
        return;
    case QMetaType::QDateTime:
        setDateTime(row, column, value.toDateTime());
        return;
    default:
        setText(row, column, value.toString());
        return;
    }
}

// Reads the DOM only, which requires parsing a text or pending row first. Inline strings need no
// "v". A shared-string index that does not parse stays -1, and sharedString throws for it. Types
// "str", "e" and "d" come back as text, "b" as bool, and anything else as a number.
QVariant Worksheet::value(int row, int column)
{
    check(row, column);
    ensureLoaded();
    pugi::xml_node c = cellNode(row, column, false);
    if (!c)
        return QVariant();
    const char *t = c.attribute("t").value();
    pugi::xml_node v = c.child("v");
    if (std::strcmp(t, "inlineStr") == 0)
        return decodeCellText(inlineText(c.child("is")));
    if (!v)
        return QVariant();
    if (std::strcmp(t, "s") == 0) {
        int index = -1;
        parseBounded(v.text().get(), std::numeric_limits<int>::max(), &index);
        return m_book->sharedString(index);
    }
    if (std::strcmp(t, "str") == 0 || std::strcmp(t, "e") == 0 || std::strcmp(t, "d") == 0)
        return decodeCellText(v.text().get());
    if (std::strcmp(t, "b") == 0)
        return v.text().as_int() != 0;
    return sheetxml::numberOf(v.text().get());
}

// Numbers are formatted as they are written to cells, and booleans as TRUE or FALSE.
QString Worksheet::text(int row, int column)
{
    const QVariant v = value(row, column);
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::fromStdString(numberText(v.toDouble()));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return v.toString();
    }
}

// The formula as stored, without '='; empty when the cell has none.
QString Worksheet::formula(int row, int column)
{
    check(row, column);
    ensureLoaded();
    pugi::xml_node c = cellNode(row, column, false);
    return c ? QString::fromUtf8(c.child("f").text().get()) : QString();
}

QString Worksheet::numberFormat(int row, int column)
{
    check(row, column);
    ensureLoaded();
    return m_book->styles().numberFormat(cellStyle(row, column));
}

CellFormat Worksheet::format(int row, int column)
{
    check(row, column);
    ensureLoaded();
    return m_book->styles().format(cellStyle(row, column));
}

// The pending row is flushed first so it counts. The result is the highest of the DOM rows, the
// text rows and the spool's last row, and 0 for an empty sheet.
int Worksheet::lastRow()
{
    ensureLoaded();
    flushPending();
    if (!m_rowIndexValid)
        rebuildRowIndex();
    int last = m_rows.empty() ? 0 : m_rows.back().first;
    if (!m_textRows.empty())
        last = std::max(last, m_textRows.back().row);
    return std::max(last, m_spoolLast);
}

} // namespace brx::xlsx
