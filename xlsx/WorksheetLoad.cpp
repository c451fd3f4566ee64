#include "xlsx/Worksheet.h"

#include "xlsx/FormulaShift.h"
#include "xlsx/Package.h"
#include "xlsx/SheetXml.h"
#include "xlsx/Workbook.h"
#include "xlsx/XmlPart.h"
#include "xlsx/XmlText.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <queue>
#include <utility>
#include <vector>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

// Reading a worksheet's part: whole and within the sheet, or refused with what is wrong. Nothing read from the
// file is used in arithmetic before it is known to lie within the sheet.

namespace brx::xlsx {

using namespace sheetxml;

namespace {

QString quoted(const char *text)
{
    return QLatin1Char('"') + QString::fromUtf8(text) + QLatin1Char('"');
}

// "A1:C9" or "B2" within the sheet (ASCII capitals, no "$").
bool isRange(const char *text)
{
    int row = 0, column = 0;
    const char *colon = std::strchr(text, ':');
    if (!colon)
        return parseRefAscii(text, &row, &column);
    return parseRefAscii(std::string(text, colon).c_str(), &row, &column) && parseRefAscii(colon + 1, &row, &column);
}

// A rectangle of cells, its corners within the sheet.
struct Area
{
    int top = 0, left = 0, bottom = 0, right = 0;
};

// "A1:C9" or "B2" within the sheet, its first corner above and left of its last or on them.
bool parseArea(const char *text, Area *area)
{
    const char *colon = std::strchr(text, ':');
    if (!colon) {
        if (!parseRefAscii(text, &area->top, &area->left))
            return false;
        area->bottom = area->top;
        area->right = area->left;
        return true;
    }
    return parseRefAscii(std::string(text, colon).c_str(), &area->top, &area->left)
        && parseRefAscii(colon + 1, &area->bottom, &area->right);
}

bool isReversed(const Area &a)
{
    return a.bottom < a.top || a.right < a.left;
}

// The first two of `areas` that share a cell, as their indices; {-1, -1} when no two do. A sweep down the rows:
// the areas that reach the row in hand share none of its cells while nothing overlaps, so that, kept by their
// first column, only the one that begins last before the new area's end can meet it. n log n for n areas.
std::pair<int, int> overlappingAreas(const std::vector<Area> &areas)
{
    std::vector<int> order(areas.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return std::make_pair(areas[size_t(a)].top, areas[size_t(a)].left) < std::make_pair(areas[size_t(b)].top, areas[size_t(b)].left);
    });
    std::map<int, int> active; // first column -> area
    std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<>> ending; // last row, area
    for (const int i : order) {
        const Area &a = areas[size_t(i)];
        for (; !ending.empty() && ending.top().first < a.top; ending.pop()) {
            const auto it = active.find(areas[size_t(ending.top().second)].left);
            if (it != active.end() && it->second == ending.top().second)
                active.erase(it);
        }
        auto it = active.upper_bound(a.right);
        if (it != active.begin() && areas[size_t((--it)->second)].right >= a.left)
            return {it->second, i};
        active[a.left] = i;
        ending.push({a.bottom, i});
    }
    return {-1, -1};
}

// "A1:C9 E5": ranges parted by blanks.
bool isRangeList(const char *text)
{
    const std::string list = text;
    bool any = false;
    for (size_t i = 0; i <= list.size();) {
        size_t j = list.find(' ', i);
        if (j == std::string::npos)
            j = list.size();
        if (j > i) {
            if (!isRange(list.substr(i, j - i).c_str()))
                return false;
            any = true;
        }
        i = j + 1;
    }
    return any;
}

// A row's "spans" ("1:5", or "1:5 7:9"): column ranges within the sheet.
bool isSpanList(const char *text)
{
    const std::string list = text;
    if (list.empty())
        return false;
    for (size_t i = 0; i <= list.size();) {
        size_t j = list.find(' ', i);
        if (j == std::string::npos)
            j = list.size();
        const std::string item = list.substr(i, j - i);
        const size_t colon = item.find(':');
        int first = 0, last = 0;
        if (colon == std::string::npos || !parseBounded(item.substr(0, colon).c_str(), kMaxColumns, &first)
            || !parseBounded(item.c_str() + colon + 1, kMaxColumns, &last) || first < 1 || last < first)
            return false;
        i = j + 1;
    }
    return true;
}

// A number as a cell stores it and numberOf reads it: blanks around, a sign, finite.
bool isNumber(const char *text)
{
    while (isBlank(*text))
        ++text;
    if (*text == '+')
        ++text;
    double value = 0;
    const char *end = text + std::strlen(text);
    const auto res = std::from_chars(text, end, value);
    if (res.ec != std::errc() || !std::isfinite(value))
        return false;
    const char *p = res.ptr;
    while (isBlank(*p))
        ++p;
    return p == end;
}

bool isCellType(const char *t)
{
    for (const char *known : {"", "n", "s", "b", "str", "inlineStr", "e", "d"})
        if (std::strcmp(t, known) == 0)
            return true;
    return false;
}

// A row's position past the sheet's last row, and a row without a position after that row: the same words from
// the byte pre-scan and from the full check.
QString rowPastSheetText(const char *r)
{
    return QString::fromUtf8("wiersz %1 poza arkuszem (wiersze 1-%2)").arg(quoted(r)).arg(kMaxRows);
}

QString rowAfterLastText()
{
    return QString::fromUtf8("wiersz poza arkuszem, po wierszu %1").arg(kMaxRows);
}

// The position a row's start tag gives ("<row r=\"12\" spans=...>", from `tag` up to its ">"): true with
// `r` set to the attribute's value, or empty when the row has none; false when the tag cannot be read here.
bool rowPosition(const char *tag, const char *end, std::string *r)
{
    r->clear();
    const char *p = tag + 4;
    for (;;) {
        while (p < end && isBlank(*p))
            ++p;
        if (p == end || *p == '/')
            return true;
        const char *name = p;
        while (p < end && !isBlank(*p) && *p != '=')
            ++p;
        const std::string_view attribute(name, size_t(p - name));
        while (p < end && isBlank(*p))
            ++p;
        if (p == end || *p != '=')
            return false;
        ++p;
        while (p < end && isBlank(*p))
            ++p;
        if (p == end || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        const char *value = p;
        while (p < end && *p != quote)
            ++p;
        if (p == end)
            return false;
        if (attribute == "r")
            r->assign(value, size_t(p - value));
        ++p;
    }
}

// Looks for a row past the sheet's last in the part's bytes, before they are parsed: a sheet of more rows than
// Excel's is refused as soon as that row is met, without building a million rows in memory first. A row whose
// position cannot be read here is left to the full check that follows.
bool rowsWithinSheet(const QByteArray &xml, QString *problem)
{
    const char *p = xml.constData();
    const char *const end = p + xml.size();
    int last = 0;
    std::string r;
    while (const char *tag = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)))) {
        p = tag + 1;
        if (end - tag < 5 || std::memcmp(tag + 1, "row", 3) != 0)
            continue;
        p = tag + 4;
        if (!(isBlank(*p) || *p == '>' || *p == '/'))
            continue; // <rowBreaks>
        const char *close = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
        if (!close || !rowPosition(tag, close, &r))
            return true;
        if (r.empty()) {
            if (last == kMaxRows) {
                *problem = rowAfterLastText();
                return false;
            }
            ++last;
        } else if (!parseBounded(r.c_str(), kMaxRows, &last)) {
            if (r.find_first_not_of("0123456789") != std::string::npos)
                return true;
            *problem = rowPastSheetText(r.c_str());
            return false;
        }
        p = close + 1;
    }
    return true;
}

} // namespace

void Worksheet::ensureLoaded()
{
    if (m_loaded)
        return;
    QString detail;
    if (!load(&detail))
        throw XlsxError(damagedWorkbookText(m_book->m_shownName.isEmpty() ? m_book->m_fileName : m_book->m_shownName)
                        + QStringLiteral(" (") + detail + QLatin1Char(')'));
}

bool Worksheet::load(QString *detail)
{
    QString problem;
    const QByteArray xml = m_book->m_package->part(m_part);
    if (!rowsWithinSheet(xml, &problem)) {
        *detail = QStringLiteral("arkusz ") + m_name + QStringLiteral(": ") + problem;
        return false;
    }
    if (!loadXmlPart(m_doc, xml, m_part, &problem)) {
        *detail = QStringLiteral("arkusz ") + m_name + QStringLiteral(", ") + problem;
        return false;
    }
    pugi::xml_node root = m_doc.document_element();
    m_sheetData = root.child("sheetData");
    if (!m_sheetData) {
        static const char *const after[] = {"sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios",
                                            "autoFilter", "sortState", "dataConsolidate", "customSheetViews",
                                            "mergeCells", nullptr};
        static const char *const *const chain[] = {after, kAfterMerge};
        pugi::xml_node before;
        for (const char *const *list : chain)
            for (int i = 0; list[i] && !before; ++i)
                before = root.child(list[i]);
        m_sheetData = before ? root.insert_child_before("sheetData", before) : root.append_child("sheetData");
    }
    if (!checkRows(&problem) || !checkLayout(&problem)) {
        *detail = QStringLiteral("arkusz ") + m_name + QStringLiteral(": ") + problem;
        return false;
    }
    // Shared formulas become plain formulas, so that a cell can change without breaking the cells that
    // borrowed its formula.
    struct Master
    {
        int row, column;
        std::string text;
    };
    std::map<std::string, Master> masters;
    std::vector<pugi::xml_node> dependents;
    std::vector<Area> areas;
    std::vector<const char *> areaRefs;
    for (pugi::xml_node row : m_sheetData.children("row"))
        for (pugi::xml_node c : row.children("c")) {
            pugi::xml_node f = c.child("f");
            if (!f || std::strcmp(f.attribute("t").value(), "shared") != 0)
                continue;
            if (f.attribute("ref") && f.text()) {
                Area area;
                if (!parseArea(f.attribute("ref").value(), &area) || isReversed(area)) {
                    *detail = QString::fromUtf8("arkusz %1: komórka %2 ma formułę wspólną na obszarze %3, który jest "
                                                "błędny lub poza arkuszem")
                                  .arg(m_name, QString::fromUtf8(c.attribute("r").value()), quoted(f.attribute("ref").value()));
                    return false;
                }
                areas.push_back(area);
                areaRefs.push_back(f.attribute("ref").value());
                int rr = 0, col = 0;
                parseRefAscii(c.attribute("r").value(), &rr, &col);
                masters[f.attribute("si").value()] = {rr, col, f.text().get()};
            }
            dependents.push_back(c);
        }
    if (const auto [a, b] = overlappingAreas(areas); a >= 0) {
        *detail = QString::fromUtf8("arkusz %1: obszary formuł wspólnych %2 i %3 nachodzą na siebie")
                      .arg(m_name, quoted(areaRefs[size_t(std::min(a, b))]), quoted(areaRefs[size_t(std::max(a, b))]));
        return false;
    }
    for (pugi::xml_node c : dependents) {
        pugi::xml_node f = c.child("f");
        const auto it = masters.find(f.attribute("si").value());
        if (it == masters.end()) {
            *detail = QString::fromUtf8("arkusz %1: komórka %2 wskazuje formułę wspólną nr %3, której nie ma")
                          .arg(m_name, QString::fromUtf8(c.attribute("r").value()), quoted(f.attribute("si").value()));
            return false;
        }
        int rr = 0, col = 0;
        parseRefAscii(c.attribute("r").value(), &rr, &col);
        const std::string text = offsetRelative(it->second.text, rr - it->second.row, col - it->second.column);
        f.remove_attribute("t");
        f.remove_attribute("ref");
        f.remove_attribute("si");
        f.text().set(text.c_str());
    }
    m_rowIndexValid = false;
    m_columnStylesValid = false;
    m_loaded = true;
    return true;
}

namespace {

// What a row's and a cell's style and a shared string's index may be: the workbook's cell formats and shared
// strings (-1: none).
struct CellBounds
{
    int lastStyle;
    int strings;
};

// The row's position (given, or the one after `lastRow`, then written into it), its spans and its style.
bool checkRow(pugi::xml_node row, int lastRow, const CellBounds &bounds, int *position, QString *problem)
{
    int r = 0, style = 0;
    if (pugi::xml_attribute a = row.attribute("r")) {
        // Rows come in ascending order: the first past the sheet's last row is refused as it is met.
        if (!parseBounded(a.value(), kMaxRows, &r) || r < 1) {
            *problem = rowPastSheetText(a.value());
            return false;
        }
        if (r <= lastRow) {
            *problem = QString::fromUtf8("wiersz %1 po wierszu %2").arg(r).arg(lastRow);
            return false;
        }
    } else {
        if (lastRow == kMaxRows) {
            *problem = rowAfterLastText();
            return false;
        }
        r = lastRow + 1;
        setAttr(row, "r", r);
    }
    *position = r;
    if (pugi::xml_attribute a = row.attribute("spans"); a && !isSpanList(a.value())) {
        *problem = QString::fromUtf8("błędny zakres kolumn wiersza %1: %2").arg(r).arg(quoted(a.value()));
        return false;
    }
    if (pugi::xml_attribute a = row.attribute("s"); a && !parseBounded(a.value(), bounds.lastStyle, &style)) {
        *problem = QString::fromUtf8("wiersz %1 ma styl nr %2, a formatów komórek jest %3")
                       .arg(r)
                       .arg(quoted(a.value()))
                       .arg(bounds.lastStyle + 1);
        return false;
    }
    return true;
}

// The cell's position in row `r` (given, or the one after `lastColumn`, then written into it).
bool checkCellPosition(pugi::xml_node c, int r, int lastColumn, int *position, QString *problem)
{
    int column = 0;
    if (pugi::xml_attribute a = c.attribute("r")) {
        int cellRow = 0;
        if (!parseRefAscii(a.value(), &cellRow, &column)) {
            *problem = QString::fromUtf8("adres komórki %1 jest błędny lub poza arkuszem (kolumny A-XFD, "
                                         "wiersze 1-%2)")
                           .arg(quoted(a.value()))
                           .arg(kMaxRows);
            return false;
        }
        if (cellRow != r) {
            *problem = QString::fromUtf8("komórka %1 w wierszu %2").arg(quoted(a.value())).arg(r);
            return false;
        }
        if (column <= lastColumn) {
            *problem = QString::fromUtf8("komórka %1 po komórce %2")
                           .arg(quoted(a.value()), QString::fromStdString(refText(r, lastColumn)));
            return false;
        }
    } else {
        if (lastColumn == kMaxColumns) {
            *problem = QString::fromUtf8("komórka poza arkuszem, po kolumnie XFD wiersza %1").arg(r);
            return false;
        }
        column = lastColumn + 1;
        setAttr(c, "r", refText(r, column).c_str());
    }
    *position = column;
    return true;
}

// The cell's style, type, formula and value, the cell named `cellName()` only when something is wrong with it:
// most cells are fine.
template<typename Name>
bool checkCellContent(pugi::xml_node c, const CellBounds &bounds, const Name &cellName, QString *problem)
{
    int style = 0;
    if (pugi::xml_attribute a = c.attribute("s"); a && !parseBounded(a.value(), bounds.lastStyle, &style)) {
        *problem = QString::fromUtf8("komórka %1 ma styl nr %2, a formatów komórek jest %3")
                       .arg(cellName(), quoted(a.value()))
                       .arg(bounds.lastStyle + 1);
        return false;
    }
    const char *type = c.attribute("t").value();
    if (!isCellType(type)) {
        *problem = QString::fromUtf8("komórka %1 ma nieznany typ %2").arg(cellName(), quoted(type));
        return false;
    }
    // A formula is text: an element inside it would be lost at the first save.
    if (const pugi::xml_node f = c.child("f"); f && f.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })) {
        *problem = QString::fromUtf8("komórka %1 ma element w formule").arg(cellName());
        return false;
    }
    if (std::strcmp(type, "inlineStr") == 0) {
        if (const qsizetype length = decodeCellText(inlineText(c.child("is"))).size(); length > kMaxCellText) {
            *problem = QString::fromUtf8("komórka %1 ma tekst %2 znaków, a komórka Excela mieści najwyżej %3")
                           .arg(cellName())
                           .arg(length)
                           .arg(kMaxCellText);
            return false;
        }
    }
    const pugi::xml_node v = c.child("v");
    if (!v)
        return true;
    const char *value = v.text().get();
    int index = 0;
    if (std::strcmp(type, "s") == 0) {
        if (bounds.strings < 0) {
            *problem = QString::fromUtf8("komórka %1 wskazuje tekst wspólny, a skoroszyt nie ma tekstów wspólnych")
                           .arg(cellName());
            return false;
        }
        if (!parseBounded(value, bounds.strings - 1, &index)) {
            *problem = QString::fromUtf8("komórka %1 wskazuje tekst wspólny nr %2, a tekstów wspólnych jest %3")
                           .arg(cellName(), quoted(value))
                           .arg(bounds.strings);
            return false;
        }
    } else if (std::strcmp(type, "b") == 0) {
        if (std::strcmp(value, "0") != 0 && std::strcmp(value, "1") != 0) {
            *problem = QString::fromUtf8("komórka %1 ma wartość logiczną %2").arg(cellName(), quoted(value));
            return false;
        }
    } else if ((!*type || std::strcmp(type, "n") == 0) && !isNumber(value)) {
        *problem = QString::fromUtf8("komórka %1 ma wartość liczbową %2").arg(cellName(), quoted(value));
        return false;
    }
    return true;
}

} // namespace

// Rows in ascending order within the sheet, each cell in its row, in ascending order within the sheet; styles
// and shared strings the workbook holds, values of the cell's type. Rows and cells may leave out their
// position: each gets its reference, so that lookups and inserts can rely on it.
bool Worksheet::checkRows(QString *problem)
{
    const CellBounds bounds{m_book->styleCount() - 1, m_book->sharedStringCount()};
    int lastRow = 0;
    for (pugi::xml_node row : m_sheetData.children("row")) {
        int r = 0;
        if (!checkRow(row, lastRow, bounds, &r, problem))
            return false;
        lastRow = r;
        int lastColumn = 0;
        for (pugi::xml_node c : row.children("c")) {
            int column = 0;
            if (!checkCellPosition(c, r, lastColumn, &column, problem))
                return false;
            lastColumn = column;
            const auto cellName = [r, column] { return QString::fromStdString(refText(r, column)); };
            if (!checkCellContent(c, bounds, cellName, problem))
                return false;
        }
    }
    return true;
}

// What lies around the cells and holds positions: the used area, merged areas, columns and their styles,
// page breaks, conditional formats, validations and links, all within the sheet.
bool Worksheet::checkLayout(QString *problem)
{
    const pugi::xml_node root = m_doc.document_element();
    if (pugi::xml_attribute a = root.child("dimension").attribute("ref"); a && !isRange(a.value())) {
        *problem = QString::fromUtf8("obszar arkusza %1 jest błędny lub poza arkuszem").arg(quoted(a.value()));
        return false;
    }
    std::vector<Area> merged;
    std::vector<const char *> mergedRefs;
    for (pugi::xml_node m : root.child("mergeCells").children("mergeCell")) {
        const char *ref = m.attribute("ref").value();
        Area area;
        if (!parseArea(ref, &area)) {
            *problem = QString::fromUtf8("obszar scalonych komórek %1 jest błędny lub poza arkuszem").arg(quoted(ref));
            return false;
        }
        if (isReversed(area)) {
            *problem = QString::fromUtf8("obszar scalonych komórek %1 jest odwrócony (kończy się przed początkiem)")
                           .arg(quoted(ref));
            return false;
        }
        merged.push_back(area);
        mergedRefs.push_back(ref);
    }
    if (const auto [a, b] = overlappingAreas(merged); a >= 0) {
        *problem = QString::fromUtf8("obszary scalonych komórek %1 i %2 nachodzą na siebie")
                       .arg(quoted(mergedRefs[size_t(std::min(a, b))]), quoted(mergedRefs[size_t(std::max(a, b))]));
        return false;
    }
    const int lastStyle = m_book->styleCount() - 1;
    int lastColumn = 0;
    for (pugi::xml_node col : root.child("cols").children("col")) {
        int min = 0, max = 0, style = 0;
        if (!parseBounded(col.attribute("min").value(), kMaxColumns, &min)
            || !parseBounded(col.attribute("max").value(), kMaxColumns, &max) || min <= lastColumn || max < min) {
            *problem = QString::fromUtf8("kolumny od %1 do %2 są błędne, poza arkuszem lub nachodzą na poprzednie")
                           .arg(quoted(col.attribute("min").value()), quoted(col.attribute("max").value()));
            return false;
        }
        lastColumn = max;
        if (pugi::xml_attribute a = col.attribute("style"); a && !parseBounded(a.value(), lastStyle, &style)) {
            *problem = QString::fromUtf8("kolumny od %1 do %2 mają styl nr %3, a formatów komórek jest %4")
                           .arg(min)
                           .arg(max)
                           .arg(quoted(a.value()))
                           .arg(lastStyle + 1);
            return false;
        }
    }
    struct Breaks
    {
        const char *element;
        int limit;
    };
    for (const Breaks &b : {Breaks{"rowBreaks", kMaxRows}, Breaks{"colBreaks", kMaxColumns}})
        for (pugi::xml_node brk : root.child(b.element).children("brk")) {
            int id = 0;
            if (!parseBounded(brk.attribute("id").value(), b.limit, &id)) {
                *problem = QString::fromUtf8("podział strony %1 poza arkuszem").arg(quoted(brk.attribute("id").value()));
                return false;
            }
        }
    struct Areas
    {
        pugi::xml_node parent;
        const char *element;
        const char *attribute;
    };
    const int lastDxf = m_book->dxfCount() - 1;
    for (pugi::xml_node cf : root.children("conditionalFormatting"))
        for (pugi::xml_node rule : cf.children("cfRule")) {
            int dxf = 0;
            if (pugi::xml_attribute a = rule.attribute("dxfId"); a && !parseBounded(a.value(), lastDxf, &dxf)) {
                *problem = QString::fromUtf8("formatowanie warunkowe obszaru %1 wskazuje format nr %2, a formatów "
                                             "warunkowych jest %3")
                               .arg(quoted(cf.attribute("sqref").value()), quoted(a.value()))
                               .arg(lastDxf + 1);
                return false;
            }
        }
    for (const Areas &areas : {Areas{root, "conditionalFormatting", "sqref"},
                               Areas{root.child("dataValidations"), "dataValidation", "sqref"},
                               Areas{root.child("hyperlinks"), "hyperlink", "ref"}})
        for (pugi::xml_node n : areas.parent.children(areas.element))
            if (!isRangeList(n.attribute(areas.attribute).value())) {
                *problem = QString::fromUtf8("obszar %1 jest błędny lub poza arkuszem")
                               .arg(quoted(n.attribute(areas.attribute).value()));
                return false;
            }
    return true;
}

} // namespace brx::xlsx
