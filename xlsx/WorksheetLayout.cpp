/*
 * Formatting, copying, row and column edits, merged areas, comments, selection and saving of a
 * worksheet, all working on the sheet's pugixml DOM. Nearly every public method checks its
 * coordinates, loads the sheet if needed and marks it modified before it touches the DOM. Format
 * changes map each cell's style index through the workbook's Styles. Row insertion and deletion
 * first flush the pending row and bring text rows back into the DOM, then renumber rows and cells
 * and shift references in the sheet, in the workbook's names and in the page breaks. writeXml
 * streams the DOM to a PartSink, merging text rows from the arena and the deflated spool segment
 * into sheetData in row order.
 */
#include "xlsx/Worksheet.h"

#include "xlsx/RowSpool.h"
#include "xlsx/ZipWriter.h"

#include "xlsx/FormulaShift.h"
#include "xlsx/Package.h"
#include "xlsx/SheetXml.h"
#include "xlsx/Styles.h"
#include "xlsx/Workbook.h"
#include "xlsx/XmlText.h"

#include <algorithm>
#include <cstring>

// Formats, copies, row and column operations and saving of a worksheet.

namespace brx::xlsx {

using namespace sheetxml;

void Worksheet::applyFormat(const Range &range, const FormatChange &change)
{
    check(range.firstRow, range.firstColumn);
    check(range.lastRow, range.lastColumn);
    ensureLoaded();
    markModified();
    Styles &styles = m_book->styles();
    // Maps each source style to its derived style, so that styles.apply runs once per distinct
    // style rather than once per cell: 100 cells that all have style 3 cost one call.
    std::map<int, int> derived;
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            const int s = cellStyle(r, c);
            auto it = derived.find(s);
            if (it == derived.end())
                it = derived.emplace(s, styles.apply(s, change)).first;
            setCellStyle(r, c, it->second);
        }
}

// Each of these wrappers fills a single field of a FormatChange and hands it to applyFormat.
void Worksheet::setNumberFormat(const Range &range, const QString &code)
{
    FormatChange c;
    c.numberFormat = code;
    applyFormat(range, c);
}

void Worksheet::setBold(const Range &range, bool bold)
{
    FormatChange c;
    c.bold = bold;
    applyFormat(range, c);
}

void Worksheet::setFontColorIndex(const Range &range, int colorIndex)
{
    FormatChange c;
    c.fontColor = Color::fromColorIndex(colorIndex);
    applyFormat(range, c);
}

void Worksheet::setFillColorIndex(const Range &range, int colorIndex)
{
    FormatChange c;
    c.fill = Fill::solid(Color::fromColorIndex(colorIndex));
    applyFormat(range, c);
}

void Worksheet::setHorizontalAlignment(const Range &range, HorizontalAlignment alignment)
{
    FormatChange c;
    c.horizontal = alignment;
    applyFormat(range, c);
}

void Worksheet::copyFormat(const Range &source, const Range &target, Borders borders)
{
    check(source.firstRow, source.firstColumn);
    check(source.lastRow, source.lastColumn);
    check(target.firstRow, target.firstColumn);
    check(target.lastRow, target.lastColumn);
    ensureLoaded();
    markModified();
    Styles &styles = m_book->styles();
    // The source styles are read into a row-major vector before any target cell changes, so a
    // target that overlaps the source still receives the original styles.
    std::vector<int> sourceStyles;
    for (int r = source.firstRow; r <= source.lastRow; ++r)
        for (int c = source.firstColumn; c <= source.lastColumn; ++c)
            sourceStyles.push_back(cellStyle(r, c));
    for (int r = target.firstRow; r <= target.lastRow; ++r)
        for (int c = target.firstColumn; c <= target.lastColumn; ++c) {
            // The modulo tiles the source over the target. With a 1×2 source and a 1×5 target, the
            // column offsets are 0,1,0,1,0. A one-cell source always gives offset 0, so its style
            // spreads over the whole target.
            const int dr = (r - target.firstRow) % source.rowCount();
            const int dc = (c - target.firstColumn) % source.columnCount();
            int s = sourceStyles[size_t(dr * source.columnCount() + dc)];
            // Keep takes the source style but with the borders of the target cell's current style.
            // Clear applies a change that sets every edge to an empty BorderEdge.
            if (borders == Borders::Keep) {
                s = styles.withBordersOf(s, cellStyle(r, c));
            } else if (borders == Borders::Clear) {
                FormatChange none;
                none.setBorders(BorderEdge{});
                s = styles.apply(s, none);
            }
            setCellStyle(r, c, s);
        }
}

void Worksheet::copyRange(const Range &source, Worksheet &target, int row, int column)
{
    check(source.firstRow, source.firstColumn);
    check(source.lastRow, source.lastColumn);
    check(row, column);
    // The bottom-right corner of the destination must also lie within the sheet, not just its
    // top-left corner.
    check(row + source.rowCount() - 1, column + source.columnCount() - 1);
    // Style indices are copied as plain numbers, and they refer to this workbook's Styles; a
    // target in another workbook throws XlsxError.
    if (&target.workbook() != m_book)
        throw XlsxError(QStringLiteral("Kopiowanie komórek między skoroszytami nie jest obsługiwane"));
    ensureLoaded();
    target.ensureLoaded();
    // The offset that moves every item: copying a block that starts at row 5 to row 8 gives dRow
    // 3.
    const int dRow = row - source.firstRow;
    const int dColumn = column - source.firstColumn;
    // Take the source first: it may overlap the target.
    pugi::xml_document scratch;
    struct Item
    {
        int row, column, style;
        pugi::xml_node cell;
    };
    std::vector<Item> items;
    for (int r = source.firstRow; r <= source.lastRow; ++r)
        for (int c = source.firstColumn; c <= source.lastColumn; ++c) {
            pugi::xml_node cell = cellNode(r, c, false);
            // A missing source cell still records the style it shows (its row's or column's
            // default), so the target gets the same look.
            Item item{r + dRow, c + dColumn, cell ? cell.attribute("s").as_int() : defaultStyle(r, c), {}};
            if (cell) {
                item.cell = scratch.append_copy(cell);
                // Only the copy's formula is rewritten, with its relative references moved by dRow
                // and dColumn; the source cell keeps its formula.
                if (pugi::xml_node f = item.cell.child("f"))
                    f.text().set(offsetRelative(f.text().get(), dRow, dColumn).c_str());
            }
            items.push_back(item);
        }
    // Only merged areas lying wholly inside the source are carried over, moved by the same offset.
    // They are read before the target changes.
    QList<Range> merges;
    for (const Range &m : mergedRanges())
        if (m.firstRow >= source.firstRow && m.lastRow <= source.lastRow && m.firstColumn >= source.firstColumn
            && m.lastColumn <= source.lastColumn)
            merges.append({m.firstRow + dRow, m.firstColumn + dColumn, m.lastRow + dRow, m.lastColumn + dColumn});

    target.markModified();
    for (const Item &item : items) {
        pugi::xml_node existing = target.cellNode(item.row, item.column, false);
        // Skips cells where there is nothing to write: no source cell, no target cell, and a
        // source style equal to the target's default. This avoids creating empty cells.
        if (!item.cell && !existing && item.style == target.defaultStyle(item.row, item.column))
            continue;
        pugi::xml_node c = target.cellNode(item.row, item.column, true);
        // The target cell is emptied of children and of its t and s attributes, so its previous
        // value or formula does not survive.
        while (c.first_child())
            c.remove_child(c.first_child());
        c.remove_attribute("t");
        c.remove_attribute("s");
        // Style 0 is written as no s attribute at all.
        if (item.style)
            c.append_attribute("s") = item.style;
        if (item.cell) {
            if (pugi::xml_attribute t = item.cell.attribute("t"))
                c.append_attribute("t") = t.value();
            for (pugi::xml_node child : item.cell.children())
                c.append_copy(child);
        }
    }
    // Merged areas of the target that the block covers give way to the block's own.
    const Range covered{row, column, row + source.rowCount() - 1, column + source.columnCount() - 1};
    // When the target has no mergeCells list, this node is null and the loop below does nothing.
    pugi::xml_node list = target.m_doc.document_element().child("mergeCells");
    for (pugi::xml_node m = list.first_child(); m;) {
        pugi::xml_node next = m.next_sibling();
        Range r;
        if (parseRange(QString::fromUtf8(m.attribute("ref").value()), &r)
            && !(r.lastRow < covered.firstRow || r.firstRow > covered.lastRow || r.lastColumn < covered.firstColumn
                 || r.firstColumn > covered.lastColumn))
            list.remove_child(m);
        m = next;
    }
    // mergeCells also drops any remaining target area that the new one overlaps.
    for (const Range &m : merges)
        target.mergeCells(m);
}

void Worksheet::copyRowFormat(int from, int to)
{
    check(from, 1);
    check(to, 1);
    ensureLoaded();
    markModified();
    pugi::xml_node source = rowNode(from, false);
    pugi::xml_node target = rowNode(to, true);
    // Each of the four row attributes is removed from the target and copied only when the source
    // has it. A missing source row therefore leaves the target row with none of them.
    for (const char *a : {"s", "customFormat", "ht", "customHeight"}) {
        target.remove_attribute(a);
        if (source && source.attribute(a))
            target.append_attribute(a) = source.attribute(a).value();
    }
}

// Applies formulaShift to every cell formula in the DOM and to conditional-format formulas, and
// applies rangeShift to range attributes. Callers must bring text rows into the DOM first, because
// rows outside m_sheetData are not seen.
void Worksheet::shiftAll(const std::function<std::string(const std::string &)> &formulaShift,
                         const std::function<std::string(const std::string &)> &rangeShift)
{
    pugi::xml_node root = m_doc.document_element();
    for (pugi::xml_node row : m_sheetData.children("row"))
        for (pugi::xml_node c : row.children("c"))
            if (pugi::xml_node f = c.child("f")) {
                if (f.text())
                    f.text().set(formulaShift(f.text().get()).c_str());
                // The ref attribute of a formula element (a shared or array formula's range) moves
                // as a range, not as a formula.
                if (pugi::xml_attribute ref = f.attribute("ref"))
                    ref.set_value(rangeShift(ref.value()).c_str());
            }
    auto shiftAttribute = [&](pugi::xml_node parent, const char *child, const char *attribute) {
        for (pugi::xml_node n = parent.child(child); n;) {
            pugi::xml_node next = n.next_sibling(child);
            const std::string shifted = rangeShift(n.attribute(attribute).value());
            // An empty result means the whole range was shifted away, as when all its rows were
            // deleted, so the element goes.
            if (shifted.empty())
                parent.remove_child(n);
            else
                n.attribute(attribute).set_value(shifted.c_str());
            n = next;
        }
    };
    if (pugi::xml_node merges = root.child("mergeCells")) {
        shiftAttribute(merges, "mergeCell", "ref");
        // Counts are removed because elements may have gone. writeXml recomputes the count for
        // mergeCells and dataValidations.
        merges.remove_attribute("count");
        if (!merges.first_child())
            root.remove_child(merges);
    }
    shiftAttribute(root, "conditionalFormatting", "sqref");
    if (pugi::xml_node dv = root.child("dataValidations")) {
        shiftAttribute(dv, "dataValidation", "sqref");
        dv.remove_attribute("count");
        if (!dv.first_child())
            root.remove_child(dv);
    }
    if (pugi::xml_node links = root.child("hyperlinks")) {
        shiftAttribute(links, "hyperlink", "ref");
        if (!links.first_child())
            root.remove_child(links);
    }
    for (pugi::xml_node cf : root.children("conditionalFormatting"))
        for (pugi::xml_node rule : cf.children("cfRule"))
            for (pugi::xml_node f : rule.children("formula"))
                f.text().set(formulaShift(f.text().get()).c_str());
}

void Worksheet::insertRows(int row, int count, bool formatFromAbove)
{
    check(row, 1);
    if (count <= 0)
        return;
    // Compared without adding, so that no count overflows.
    if (count > kMaxRows - row + 1)
        throw XlsxError(QStringLiteral("Arkusz \"%1\" nie zmieści więcej wierszy").arg(m_name));
    ensureLoaded();
    markModified();
    // The pending row becomes a text row first, then text rows come back into the DOM so they can
    // be renumbered. When text rows hold formulas, every row from 1 is brought back so that
    // shiftAll can rewrite those formulas too; otherwise only rows from `row` down are needed.
    flushPending();
    materializeFrom(m_textFormulas ? 1 : row);
    if (!m_rowIndexValid)
        rebuildRowIndex();
    // Every row is within the sheet (checked when it was read), and so is row + count: the sum cannot overflow.
    if (!m_rows.empty() && m_rows.back().first >= row && m_rows.back().first > kMaxRows - count)
        throw XlsxError(QStringLiteral("Arkusz \"%1\" nie zmieści więcej wierszy").arg(m_name));
    // Each row at or below `row` moves down by count. Each cell's r attribute is rebuilt with its
    // own column and the new row number.
    for (auto &entry : m_rows) {
        if (entry.first < row)
            continue;
        const int r = entry.first + count;
        entry.first = r;
        setAttr(entry.second, "r", r);
        for (pugi::xml_node c : entry.second.children("c")) {
            int rr = 0, col = 0;
            parseRefAscii(c.attribute("r").value(), &rr, &col);
            setAttr(c, "r", refText(r, col).c_str());
        }
    }
    const std::string sheet = m_name.toStdString();
    shiftAll([&](const std::string &f) { return shiftRowsInserted(f, sheet, row, count); },
             [&](const std::string &s) { return shiftRangeListInserted(s, row, count); });
    m_book->shiftDefinedNames([&](const std::string &f) { return shiftRowsInserted(f, sheet, row, count, true); });
    // Breaks were checked to lie within the sheet when it was read; one pushed past its last row goes.
    pugi::xml_node breaks = m_doc.document_element().child("rowBreaks");
    for (pugi::xml_node brk = breaks.child("brk"); brk;) {
        pugi::xml_node next = brk.next_sibling("brk");
        const int id = brk.attribute("id").as_int();
        // Example: with count 2, a break at kMaxRows - 1 would land past the last row and is
        // removed.
        if (id >= row && id > kMaxRows - count)
            breaks.remove_child(brk);
        else if (id >= row)
            brk.attribute("id").set_value(id + count);
        brk = next;
    }

    // The row above keeps its number after the shift. Its row attributes and its styled cells
    // (those with a nonzero s) are copied into each new row. The new rows are stored as text rows,
    // not DOM nodes.
    if (formatFromAbove && row > 1) {
        pugi::xml_node above = rowNode(row - 1, false);
        // Nothing is added when there is no row above or it carries nothing to copy.
        if (!above)
            return;
        std::string attributes;
        for (const char *a : {"s", "customFormat", "ht", "customHeight"})
            if (pugi::xml_attribute v = above.attribute(a)) {
                attributes += ' ';
                attributes += a;
                attributes += "=\"";
                attributes += v.value();
                attributes += '"';
            }
        std::vector<std::pair<int, int>> styled;
        for (pugi::xml_node c : above.children("c"))
            if (const int s = c.attribute("s").as_int())
                styled.emplace_back(cellColumn(c), s);
        if (attributes.empty() && styled.empty())
            return;
        for (int i = 0; i < count; ++i) {
            const int r = row + i;
            std::string text = "<row r=\"" + std::to_string(r) + '"' + attributes + '>';
            for (const auto &[col, s] : styled) {
                text += "<c r=\"";
                appendColumnRef(text, col, r);
                text += "\" s=\"" + std::to_string(s) + "\"/>";
                // Keeps m_textMaxColumn covering these cells, so the dimension that writeXml
                // computes includes them.
                m_textMaxColumn = std::max(m_textMaxColumn, col);
            }
            text += "</row>";
            addTextRow(r, text);
        }
    }
}

void Worksheet::deleteRows(int row, int count)
{
    check(row, 1);
    if (count <= 0)
        return;
    // Rows past the sheet's last are none to delete; the count stays within the sheet, so row + count does not
    // overflow.
    count = std::min(count, kMaxRows - row + 1);
    ensureLoaded();
    markModified();
    flushPending();
    materializeFrom(m_textFormulas ? 1 : row);
    if (!m_rowIndexValid)
        rebuildRowIndex();
    const int last = row + count - 1;
    // The rebuilt index leaves out the deleted rows. The rows below keep their order and lose
    // count from their numbers, and their cells' references are rebuilt to match.
    std::vector<std::pair<int, pugi::xml_node>> kept;
    for (auto &entry : m_rows) {
        if (entry.first >= row && entry.first <= last) {
            m_sheetData.remove_child(entry.second);
            continue;
        }
        if (entry.first > last) {
            entry.first -= count;
            setAttr(entry.second, "r", entry.first);
            for (pugi::xml_node c : entry.second.children("c")) {
                int rr = 0, col = 0;
                parseRefAscii(c.attribute("r").value(), &rr, &col);
                setAttr(c, "r", refText(entry.first, col).c_str());
            }
        }
        kept.push_back(entry);
    }
    m_rows.swap(kept);
    const std::string sheet = m_name.toStdString();
    shiftAll([&](const std::string &f) { return shiftRowsDeleted(f, sheet, row, count); },
             [&](const std::string &s) { return shiftRangeListDeleted(s, row, count); });
    m_book->shiftDefinedNames([&](const std::string &f) { return shiftRowsDeleted(f, sheet, row, count, true); });
    pugi::xml_node breaks = m_doc.document_element().child("rowBreaks");
    for (pugi::xml_node brk = breaks.child("brk"); brk;) {
        pugi::xml_node next = brk.next_sibling("brk");
        const int id = brk.attribute("id").as_int();
        // Breaks inside the deleted rows go; those below move up by count.
        if (id >= row && id <= last)
            breaks.remove_child(brk);
        else if (id > last)
            brk.attribute("id").set_value(id - count);
        brk = next;
    }
}

double Worksheet::columnWidth(int column)
{
    check(1, column);
    ensureLoaded();
    // The first col element whose min..max covers the column decides. It gives -1 when that
    // element has no width, and -1 is also returned when no element covers the column.
    for (pugi::xml_node col : m_doc.document_element().child("cols").children("col"))
        if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int())
            return col.attribute("width") ? sheetxml::numberOf(col.attribute("width").value()) : -1;
    return -1;
}

double Worksheet::rowHeight(int row)
{
    check(row, 1);
    ensureLoaded();
    const pugi::xml_node r = rowNode(row, false);
    return r && r.attribute("ht") ? sheetxml::numberOf(r.attribute("ht").value()) : -1;
}

void Worksheet::setRowHeight(int row, double points)
{
    check(row, 1);
    ensureLoaded();
    markModified();
    pugi::xml_node r = rowNode(row, true);
    setAttr(r, "ht", numberText(points).c_str());
    // customHeight marks the height as set explicitly.
    setAttr(r, "customHeight", "1");
}

void Worksheet::setColumnWidth(int column, double width)
{
    check(1, column);
    ensureLoaded();
    markModified();
    pugi::xml_node root = m_doc.document_element();
    pugi::xml_node cols = root.child("cols");
    // A new cols element goes before sheetData.
    if (!cols)
        cols = root.insert_child_before("cols", m_sheetData);
    pugi::xml_node target;
    pugi::xml_node before;
    for (pugi::xml_node col = cols.child("col"); col; col = col.next_sibling("col")) {
        const int min = col.attribute("min").as_int();
        const int max = col.attribute("max").as_int();
        // The col elements are walked in ascending order. The first one that starts after the
        // column marks where a new element must go.
        if (column < min) {
            before = col;
            break;
        }
        if (column > max)
            continue;
        // Split a range so that the column has an element of its own.
        if (min < column) {
            pugi::xml_node left = cols.insert_copy_before(col, col);
            setAttr(left, "max", column - 1);
        }
        if (max > column) {
            pugi::xml_node right = cols.insert_copy_after(col, col);
            setAttr(right, "min", column + 1);
        }
        setAttr(col, "min", column);
        setAttr(col, "max", column);
        target = col;
        break;
    }
    if (!target) {
        target = before ? cols.insert_child_before("col", before) : cols.append_child("col");
        setAttr(target, "min", column);
        setAttr(target, "max", column);
    }
    setAttr(target, "width", numberText(width).c_str());
    setAttr(target, "customWidth", "1");
    // The cached column style ranges come from cols, so they are rebuilt on next use.
    m_columnStylesValid = false;
}

void Worksheet::mergeCells(const Range &range)
{
    check(range.firstRow, range.firstColumn);
    check(range.lastRow, range.lastColumn);
    ensureLoaded();
    markModified();
    pugi::xml_node root = m_doc.document_element();
    pugi::xml_node list = root.child("mergeCells");
    if (!list)
        list = insertBeforeFirst(root, "mergeCells", kAfterMerge);
    // The count goes stale here; writeXml writes it anew.
    list.remove_attribute("count");
    // Merged areas may not overlap: those that the new one touches give way to it.
    for (pugi::xml_node m = list.first_child(); m;) {
        pugi::xml_node next = m.next_sibling();
        Range r;
        // Two ranges are disjoint when one ends above or to the left of where the other starts.
        // Anything else overlaps and is removed.
        if (parseRange(QString::fromUtf8(m.attribute("ref").value()), &r)
            && !(r.lastRow < range.firstRow || r.firstRow > range.lastRow || r.lastColumn < range.firstColumn
                 || r.firstColumn > range.lastColumn))
            list.remove_child(m);
        m = next;
    }
    list.append_child("mergeCell").append_attribute("ref") = rangeRef(range).toUtf8().constData();
}

QList<Range> Worksheet::mergedRanges()
{
    ensureLoaded();
    QList<Range> ranges;
    for (pugi::xml_node m : m_doc.document_element().child("mergeCells").children("mergeCell")) {
        Range r;
        // References that do not parse are skipped; a sheet without merged areas gives an empty
        // list.
        if (parseRange(QString::fromUtf8(m.attribute("ref").value()), &r))
            ranges.append(r);
    }
    return ranges;
}

bool Worksheet::setCommentText(int row, int column, const QString &text)
{
    check(row, column);
    // Works on the comments part directly through the package, not on the sheet's DOM. It returns
    // false when the sheet has no comments part, when the part does not parse, or when no comment
    // has this cell's reference.
    const QString part = m_book->relsTargetOf(m_part, QStringLiteral("comments"));
    if (part.isEmpty())
        return false;
    pugi::xml_document doc;
    const QByteArray data = m_book->m_package->part(part);
    if (!doc.load_buffer(data.constData(), size_t(data.size()), kParseOptions))
        return false;
    const std::string ref = refText(row, column);
    for (pugi::xml_node comment : doc.document_element().child("commentList").children("comment")) {
        if (ref != comment.attribute("ref").value())
            continue;
        pugi::xml_node body = comment.child("text");
        if (!body)
            body = comment.append_child("text");
        // Keep the look of the first run, if the comment has one.
        pugi::xml_document keep;
        pugi::xml_node runProperties = keep.append_copy(body.child("r").child("rPr"));
        while (body.first_child())
            body.remove_child(body.first_child());
        // The whole body becomes a single run holding the new text.
        pugi::xml_node r = body.append_child("r");
        if (runProperties)
            r.append_copy(runProperties);
        pugi::xml_node t = r.append_child("t");
        const std::string utf8 = encodeCellText(text);
        if (needsPreserve(utf8))
            t.append_attribute("xml:space") = "preserve";
        t.text().set(utf8.c_str());
        std::string out;
        StringWriter w;
        w.out = &out;
        // The whole part is serialized and stored back, and the workbook is marked modified so
        // that the change is saved.
        doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
        m_book->m_package->setPart(part, QByteArray::fromStdString(out));
        m_book->markModified();
        return true;
    }
    return false;
}

void Worksheet::select(int row, int column)
{
    check(row, column);
    ensureLoaded();
    markModified();
    pugi::xml_node root = m_doc.document_element();
    pugi::xml_node views = root.child("sheetViews");
    if (!views) {
        // A new sheetViews goes before sheetFormatPr, else before cols, else before sheetData.
        pugi::xml_node before = root.child("sheetFormatPr") ? root.child("sheetFormatPr")
                              : root.child("cols")          ? root.child("cols")
                                                            : m_sheetData;
        views = root.insert_child_before("sheetViews", before);
    }
    // Only the first sheetView and its first selection are changed or created.
    pugi::xml_node view = views.child("sheetView");
    if (!view) {
        view = views.append_child("sheetView");
        view.append_attribute("workbookViewId") = 0;
    }
    pugi::xml_node selection = view.child("selection");
    if (!selection)
        selection = view.append_child("selection");
    const std::string ref = refText(row, column);
    // The active cell and the selected area are both set to this single cell.
    setAttr(selection, "activeCell", ref.c_str());
    setAttr(selection, "sqref", ref.c_str());
}

bool Worksheet::writeXml(PartSink &sink, QString *error)
{
    // The pending row is turned into a text row first, so it is written with the others.
    flushPending();
    // Text rows inside the spool's run would have to go between its rows: take the run back first.
    if (m_spoolLast) {
        const auto it = findTextRow(m_spoolFirst);
        if (it != m_textRows.end() && it->row <= m_spoolLast)
            unspool();
    }
    if (!m_rowIndexValid)
        rebuildRowIndex();
    pugi::xml_node root = m_doc.document_element();

    // The used area.
    int minRow = 0, maxRow = 0, minColumn = 0, maxColumn = 0;
    // Tracks the smallest and largest row and column seen. Zero means that nothing has been seen
    // yet.
    auto extend = [&](int r, int c) {
        if (!minRow || r < minRow)
            minRow = r;
        maxRow = std::max(maxRow, r);
        if (!minColumn || c < minColumn)
            minColumn = c;
        maxColumn = std::max(maxColumn, c);
    };
    for (const auto &[r, node] : m_rows)
        for (pugi::xml_node c : node.children("c"))
            extend(r, cellColumn(c));
    // Text rows and the spool are not parsed here. They count from column 1 to their widest
    // recorded column. Example: DOM cells at B2 and D5 with text rows 6..100 up to column 3 give
    // "A2:D100".
    if (!m_textRows.empty()) {
        extend(m_textRows.front().row, 1);
        extend(m_textRows.back().row, std::max(1, m_textMaxColumn));
    }
    if (m_spoolLast) {
        extend(m_spoolFirst, 1);
        extend(m_spoolLast, std::max(1, m_spoolMaxColumn));
    }
    if (pugi::xml_node dimension = root.child("dimension")) {
        // An empty sheet gets "A1".
        const std::string ref = minRow ? refText(minRow, minColumn) + ':' + refText(maxRow, maxColumn) : "A1";
        setAttr(dimension, "ref", ref.c_str());
    }
    // The loop runs at most once and works as an if that scopes `merges`. The fresh count is
    // placed as the first attribute.
    for (pugi::xml_node merges = root.child("mergeCells"); merges; merges = {}) {
        merges.remove_attribute("count");
        merges.prepend_attribute("count") =
            unsigned(std::distance(merges.children("mergeCell").begin(), merges.children("mergeCell").end()));
    }
    if (pugi::xml_node dv = root.child("dataValidations")) {
        dv.remove_attribute("count");
        dv.prepend_attribute("count") =
            unsigned(std::distance(dv.children("dataValidation").begin(), dv.children("dataValidation").end()));
    }

    // Formulas' cached results are stale once cells changed: without them every reader computes the
    // formulas (Excel also recomputes on opening, see Workbook::setFullCalculationOnLoad). Row spans are
    // hints that may no longer hold.
    for (auto &entry : m_rows) {
        pugi::xml_node node = entry.second;
        node.remove_attribute("spans");
        for (pugi::xml_node c : node.children("c"))
            if (c.child("f").text()) {
                c.remove_child("v");
                c.remove_attribute("t");
            }
    }

    // The XML goes out in pieces of a few hundred kilobytes; the spooled rows go in as they were deflated.
    constexpr qsizetype kPiece = qsizetype(256) * 1024;
    bool ok = true;
    QByteArray out;
    out.reserve(kPiece + kPiece / 2);
    ByteArrayWriter w;
    w.out = &out;
    // After a failed write, `ok` stays false and later output is discarded rather than sent.
    auto drain = [&]() {
        if (ok && !out.isEmpty())
            ok = sink.write(out);
        out.resize(0);
    };
    bool spoolWritten = m_spoolLast == 0;
    // Drains first so the segment follows exactly the bytes written before it. `error` is filled
    // when the spool cannot give its segment.
    auto writeSpool = [&]() {
        drain();
        spoolWritten = true;
        DeflatedSegment segment;
        if (!m_spool->segment(&segment)) {
            *error = m_spool->error();
            ok = false;
            return;
        }
        ok = ok && sink.writeSegment(segment);
    };
    // The spool goes out just before the first row numbered above its run. Example: spool
    // 101..5000 is written before row 5001; with no later row, it is written at the end of
    // sheetData.
    auto rowDone = [&](int row) {
        if (!spoolWritten && row > m_spoolLast)
            writeSpool();
    };
    // The root's start tag is built by hand with escaped attribute values, because the root is
    // written in pieces rather than printed whole.
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<";
    head += root.name();
    for (pugi::xml_attribute a : root.attributes()) {
        head += ' ';
        head += a.name();
        head += "=\"";
        appendEscaped(head, a.value(), true);
        head += '"';
    }
    head += '>';
    out.append(head.data(), qsizetype(head.size()));
    // Every child other than sheetData is printed whole. sheetData is assembled from DOM rows,
    // text rows and the spool.
    for (pugi::xml_node child : root.children()) {
        if (child != m_sheetData) {
            child.print(w, "", pugi::format_raw, pugi::encoding_utf8);
            continue;
        }
        out.append("<sheetData>");
        auto text = m_textRows.begin();
        auto appendText = [&]() {
            rowDone(text->row);
            out.append(m_arena.constData() + text->offset, qsizetype(text->length));
            ++text;
            if (out.size() >= kPiece)
                drain();
        };
        // DOM rows and text rows are both in ascending order, so this merge keeps the rows sorted.
        // Text rows numbered below the next DOM row go first.
        for (const auto &[r, node] : m_rows) {
            while (text != m_textRows.end() && text->row < r)
                appendText();
            rowDone(r);
            node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
            if (out.size() >= kPiece)
                drain();
        }
        while (text != m_textRows.end())
            appendText();
        if (!spoolWritten)
            writeSpool();
        out.append("</sheetData>");
    }
    out.append("</");
    out.append(root.name());
    out.append('>');
    drain();
    // True only when every write to the sink and the spool segment succeeded.
    return ok;
}

} // namespace brx::xlsx
