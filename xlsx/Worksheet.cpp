#include "xlsx/Worksheet.h"

#include "xlsx/FormulaShift.h"
#include "xlsx/Package.h"
#include "xlsx/Styles.h"
#include "xlsx/Workbook.h"
#include "xlsx/XmlText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace brx::xlsx {

namespace {

const unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Elements that follow sheetData, in schema order (new elements go before the first present one).
const char *const kAfterMerge[] = {"phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks",
                                   "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks",
                                   "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags",
                                   "drawing", "legacyDrawing", "legacyDrawingHF", "picture", "oleObjects",
                                   "controls", "webPublishItems", "tableParts", "extLst", nullptr};

pugi::xml_node insertBeforeFirst(pugi::xml_node parent, const char *name, const char *const before[])
{
    for (int i = 0; before[i]; ++i)
        if (pugi::xml_node b = parent.child(before[i]))
            return parent.insert_child_before(name, b);
    return parent.append_child(name);
}

// "AB12" (ASCII) -> row, column; false when it is no cell reference.
bool parseRefAscii(const char *s, int *row, int *column)
{
    int col = 0;
    int i = 0;
    while (s[i] >= 'A' && s[i] <= 'Z') {
        col = col * 26 + (s[i] - 'A' + 1);
        ++i;
    }
    if (i == 0 || i > 3)
        return false;
    int r = 0;
    int digits = 0;
    while (s[i] >= '0' && s[i] <= '9') {
        r = r * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || s[i] != 0)
        return false;
    *row = r;
    *column = col;
    return true;
}

int cellColumn(pugi::xml_node c)
{
    int row = 0, col = 0;
    return parseRefAscii(c.attribute("r").value(), &row, &col) ? col : 0;
}

void appendColumnRef(std::string &out, int column, int row)
{
    char buf[16];
    int n = 0;
    char letters[4];
    while (column > 0) {
        letters[n++] = char('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    while (n > 0)
        out += letters[--n];
    const auto res = std::to_chars(buf, buf + sizeof buf, row);
    out.append(buf, res.ptr);
}

std::string refText(int row, int column)
{
    std::string s;
    appendColumnRef(s, column, row);
    return s;
}

std::string numberText(double value)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

void setAttr(pugi::xml_node node, const char *name, const char *value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}

void setAttr(pugi::xml_node node, const char *name, int value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}

struct StringWriter : pugi::xml_writer
{
    std::string *out;
    void write(const void *data, size_t size) override { out->append(static_cast<const char *>(data), size); }
};

} // namespace

Worksheet::Worksheet(Workbook *book, const QString &name, const QString &partName)
    : m_book(book), m_name(name), m_part(partName)
{
}

Worksheet::~Worksheet() = default;

int Worksheet::index() const
{
    return m_book->indexOf(this);
}

void Worksheet::check(int row, int column) const
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw XlsxError(QStringLiteral("Komórka poza arkuszem \"%1\": wiersz %2, kolumna %3")
                            .arg(m_name).arg(row).arg(column));
}

void Worksheet::markModified()
{
    m_modified = true;
    m_book->markModified();
}

void Worksheet::ensureLoaded()
{
    if (m_loaded)
        return;
    const QByteArray data = m_book->m_package->part(m_part);
    const pugi::xml_parse_result r = m_doc.load_buffer(data.constData(), size_t(data.size()), kParseOptions);
    if (!r || !m_doc.document_element())
        throw XlsxError(QStringLiteral("Arkusz \"%1\" skoroszytu jest uszkodzony (%2)")
                            .arg(m_name, QString::fromUtf8(r.description())));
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
    // Rows and cells may leave out their position; give every one its reference so that lookups and
    // inserts can rely on it.
    int lastRowNumber = 0;
    for (pugi::xml_node row : m_sheetData.children("row")) {
        int r = row.attribute("r").as_int();
        if (r <= 0) {
            r = lastRowNumber + 1;
            setAttr(row, "r", r);
        }
        lastRowNumber = r;
        int lastColumn = 0;
        for (pugi::xml_node c : row.children("c")) {
            int rr = 0, col = 0;
            if (!parseRefAscii(c.attribute("r").value(), &rr, &col)) {
                col = lastColumn + 1;
                setAttr(c, "r", refText(r, col).c_str());
            }
            lastColumn = col;
        }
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
    for (pugi::xml_node row : m_sheetData.children("row"))
        for (pugi::xml_node c : row.children("c")) {
            pugi::xml_node f = c.child("f");
            if (!f || std::strcmp(f.attribute("t").value(), "shared") != 0)
                continue;
            if (f.attribute("ref") && f.text()) {
                int rr = 0, col = 0;
                parseRefAscii(c.attribute("r").value(), &rr, &col);
                masters[f.attribute("si").value()] = {rr, col, f.text().get()};
            }
            dependents.push_back(c);
        }
    for (pugi::xml_node c : dependents) {
        pugi::xml_node f = c.child("f");
        const auto it = masters.find(f.attribute("si").value());
        int rr = 0, col = 0;
        parseRefAscii(c.attribute("r").value(), &rr, &col);
        const std::string text = it == masters.end()
            ? std::string()
            : offsetRelative(it->second.text, rr - it->second.row, col - it->second.column);
        f.remove_attribute("t");
        f.remove_attribute("ref");
        f.remove_attribute("si");
        f.text().set(text.c_str());
    }
    m_rowIndexValid = false;
    m_columnStylesValid = false;
    m_loaded = true;
}

void Worksheet::rebuildRowIndex()
{
    m_rows.clear();
    for (pugi::xml_node row : m_sheetData.children("row"))
        m_rows.emplace_back(row.attribute("r").as_int(), row);
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    m_rowIndexValid = true;
}

pugi::xml_node Worksheet::rowNode(int row, bool create)
{
    if (row == m_pendingRow)
        flushPending();
    if (m_textRows.count(row))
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

void Worksheet::materialize(int row)
{
    const auto it = m_textRows.find(row);
    if (it == m_textRows.end())
        return;
    const std::string text = std::move(it->second);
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

void Worksheet::materializeFrom(int row)
{
    flushPending();
    std::vector<int> rows;
    for (auto it = m_textRows.lower_bound(row); it != m_textRows.end(); ++it)
        rows.push_back(it->first);
    for (int r : rows)
        materialize(r);
}

void Worksheet::flushPending()
{
    if (m_pendingRow == 0)
        return;
    const int row = m_pendingRow;
    m_pendingRow = 0;
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](const PendingCell &a, const PendingCell &b) { return a.column < b.column; });
    std::string text;
    size_t size = 16;
    for (const PendingCell &c : m_pending)
        size += c.xml.size();
    text.reserve(size);
    text += "<row r=\"";
    text += std::to_string(row);
    text += "\">";
    for (size_t i = 0; i < m_pending.size(); ++i) {
        // A column written twice keeps its last value.
        if (i + 1 < m_pending.size() && m_pending[i + 1].column == m_pending[i].column)
            continue;
        text += m_pending[i].xml;
        m_textMaxColumn = std::max(m_textMaxColumn, m_pending[i].column);
    }
    text += "</row>";
    m_pending.clear();
    m_textRows[row] = std::move(text);
}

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

int Worksheet::cellStyle(int row, int column)
{
    pugi::xml_node c = cellNode(row, column, false);
    return c ? c.attribute("s").as_int() : defaultStyle(row, column);
}

void Worksheet::setCellStyle(int row, int column, int style)
{
    pugi::xml_node c = cellNode(row, column, true);
    if (style)
        setAttr(c, "s", style);
    else
        c.remove_attribute("s");
}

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

void Worksheet::write(int row, int column, Kind kind, const std::string &payload, int dateMode)
{
    check(row, column);
    ensureLoaded();
    markModified();
    const bool inDom = m_textRows.count(row) == 0 && row != m_pendingRow && [&] {
        if (!m_rowIndexValid)
            rebuildRowIndex();
        auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                   [](const auto &p, int r) { return p.first < r; });
        return it != m_rows.end() && it->first == row;
    }();
    if (!inDom && !m_textRows.count(row)) {
        // A row the sheet does not have yet: written as text.
        if (row != m_pendingRow) {
            flushPending();
            m_pendingRow = row;
        }
        int style = columnStyle(column);
        if (dateMode)
            style = dateStyle(style, dateMode == 2);
        std::string xml;
        xml.reserve(32 + payload.size());
        xml += "<c r=\"";
        appendColumnRef(xml, column, row);
        xml += '"';
        if (style) {
            xml += " s=\"";
            xml += std::to_string(style);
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
            appendTextElement(xml, payload);
            xml += "</is></c>";
            break;
        case Kind::Formula:
            xml += "><f>";
            appendEscaped(xml, payload);
            xml += "</f></c>";
            m_textFormulas = true;
            break;
        }
        if (kind == Kind::Clear && !style)
            return;
        m_pending.push_back({column, std::move(xml)});
        return;
    }
    pugi::xml_node c = cellNode(row, column, true);
    for (const char *child : {"f", "v", "is"})
        while (pugi::xml_node n = c.child(child))
            c.remove_child(n);
    c.remove_attribute("t");
    if (dateMode)
        setAttr(c, "s", dateStyle(c.attribute("s").as_int(), dateMode == 2));
    switch (kind) {
    case Kind::Clear:
        break;
    case Kind::Number:
        c.append_child("v").text().set(payload.c_str());
        break;
    case Kind::Bool:
        setAttr(c, "t", "b");
        c.append_child("v").text().set(payload.c_str());
        break;
    case Kind::Text: {
        setAttr(c, "t", "inlineStr");
        pugi::xml_node t = c.append_child("is").append_child("t");
        if (needsPreserve(payload))
            t.append_attribute("xml:space") = "preserve";
        t.text().set(payload.c_str());
        break;
    }
    case Kind::Formula:
        c.append_child("f").text().set(payload.c_str());
        break;
    }
}

void Worksheet::setNumber(int row, int column, double value)
{
    if (!std::isfinite(value)) {
        write(row, column, Kind::Text, "#NUM!");
        return;
    }
    write(row, column, Kind::Number, numberText(value));
}

void Worksheet::setText(int row, int column, const QString &text)
{
    write(row, column, Kind::Text, encodeCellText(text));
}

void Worksheet::setBool(int row, int column, bool value)
{
    write(row, column, Kind::Bool, value ? "1" : "0");
}

void Worksheet::setDate(int row, int column, const QDate &date)
{
    if (!date.isValid()) {
        clearValue(row, column);
        return;
    }
    write(row, column, Kind::Number, numberText(dateToSerial(date)), 1);
}

void Worksheet::setDateTime(int row, int column, const QDateTime &dateTime)
{
    if (!dateTime.isValid()) {
        clearValue(row, column);
        return;
    }
    const bool withTime = dateTime.time().msecsSinceStartOfDay() != 0;
    write(row, column, Kind::Number, numberText(dateTimeToSerial(dateTime)), withTime ? 2 : 1);
}

void Worksheet::setFormula(int row, int column, const QString &formula)
{
    QString f = formula.trimmed();
    if (f.startsWith(QLatin1Char('=')))
        f.remove(0, 1);
    write(row, column, Kind::Formula, normalizeFormula(f));
}

void Worksheet::clearValue(int row, int column)
{
    write(row, column, Kind::Clear, std::string());
}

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
    if (std::strcmp(t, "s") == 0)
        return m_book->sharedString(v.text().as_int());
    if (std::strcmp(t, "str") == 0 || std::strcmp(t, "e") == 0 || std::strcmp(t, "d") == 0)
        return decodeCellText(v.text().get());
    if (std::strcmp(t, "b") == 0)
        return v.text().as_int() != 0;
    return v.text().as_double();
}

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

int Worksheet::lastRow()
{
    ensureLoaded();
    flushPending();
    if (!m_rowIndexValid)
        rebuildRowIndex();
    int last = m_rows.empty() ? 0 : m_rows.back().first;
    if (!m_textRows.empty())
        last = std::max(last, m_textRows.rbegin()->first);
    return last;
}

void Worksheet::applyFormat(const Range &range, const FormatChange &change)
{
    check(range.firstRow, range.firstColumn);
    check(range.lastRow, range.lastColumn);
    ensureLoaded();
    markModified();
    Styles &styles = m_book->styles();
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
    std::vector<int> sourceStyles;
    for (int r = source.firstRow; r <= source.lastRow; ++r)
        for (int c = source.firstColumn; c <= source.lastColumn; ++c)
            sourceStyles.push_back(cellStyle(r, c));
    for (int r = target.firstRow; r <= target.lastRow; ++r)
        for (int c = target.firstColumn; c <= target.lastColumn; ++c) {
            const int dr = (r - target.firstRow) % source.rowCount();
            const int dc = (c - target.firstColumn) % source.columnCount();
            int s = sourceStyles[size_t(dr * source.columnCount() + dc)];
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
    check(row + source.rowCount() - 1, column + source.columnCount() - 1);
    if (&target.workbook() != m_book)
        throw XlsxError(QStringLiteral("Kopiowanie komórek między skoroszytami nie jest obsługiwane"));
    ensureLoaded();
    target.ensureLoaded();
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
            Item item{r + dRow, c + dColumn, cell ? cell.attribute("s").as_int() : defaultStyle(r, c), {}};
            if (cell) {
                item.cell = scratch.append_copy(cell);
                if (pugi::xml_node f = item.cell.child("f"))
                    f.text().set(offsetRelative(f.text().get(), dRow, dColumn).c_str());
            }
            items.push_back(item);
        }
    QList<Range> merges;
    for (const Range &m : mergedRanges())
        if (m.firstRow >= source.firstRow && m.lastRow <= source.lastRow && m.firstColumn >= source.firstColumn
            && m.lastColumn <= source.lastColumn)
            merges.append({m.firstRow + dRow, m.firstColumn + dColumn, m.lastRow + dRow, m.lastColumn + dColumn});

    target.markModified();
    for (const Item &item : items) {
        pugi::xml_node existing = target.cellNode(item.row, item.column, false);
        if (!item.cell && !existing && item.style == target.defaultStyle(item.row, item.column))
            continue;
        pugi::xml_node c = target.cellNode(item.row, item.column, true);
        while (c.first_child())
            c.remove_child(c.first_child());
        c.remove_attribute("t");
        c.remove_attribute("s");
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
    for (const char *a : {"s", "customFormat", "ht", "customHeight"}) {
        target.remove_attribute(a);
        if (source && source.attribute(a))
            target.append_attribute(a) = source.attribute(a).value();
    }
}

void Worksheet::shiftAll(const std::function<std::string(const std::string &)> &formulaShift,
                         const std::function<std::string(const std::string &)> &rangeShift)
{
    pugi::xml_node root = m_doc.document_element();
    for (pugi::xml_node row : m_sheetData.children("row"))
        for (pugi::xml_node c : row.children("c"))
            if (pugi::xml_node f = c.child("f")) {
                if (f.text())
                    f.text().set(formulaShift(f.text().get()).c_str());
                if (pugi::xml_attribute ref = f.attribute("ref"))
                    ref.set_value(rangeShift(ref.value()).c_str());
            }
    auto shiftAttribute = [&](pugi::xml_node parent, const char *child, const char *attribute) {
        for (pugi::xml_node n = parent.child(child); n;) {
            pugi::xml_node next = n.next_sibling(child);
            const std::string shifted = rangeShift(n.attribute(attribute).value());
            if (shifted.empty())
                parent.remove_child(n);
            else
                n.attribute(attribute).set_value(shifted.c_str());
            n = next;
        }
    };
    if (pugi::xml_node merges = root.child("mergeCells")) {
        shiftAttribute(merges, "mergeCell", "ref");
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
    ensureLoaded();
    markModified();
    flushPending();
    materializeFrom(m_textFormulas ? 1 : row);
    if (!m_rowIndexValid)
        rebuildRowIndex();
    for (auto &entry : m_rows) {
        if (entry.first < row)
            continue;
        const int r = entry.first + count;
        if (r > kMaxRows)
            throw XlsxError(QStringLiteral("Arkusz \"%1\" nie zmieści więcej wierszy").arg(m_name));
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
    for (pugi::xml_node brk : m_doc.document_element().child("rowBreaks").children("brk"))
        if (brk.attribute("id").as_int() >= row)
            brk.attribute("id").set_value(brk.attribute("id").as_int() + count);

    if (formatFromAbove && row > 1) {
        pugi::xml_node above = rowNode(row - 1, false);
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
                m_textMaxColumn = std::max(m_textMaxColumn, col);
            }
            text += "</row>";
            m_textRows[r] = std::move(text);
        }
    }
}

void Worksheet::deleteRows(int row, int count)
{
    check(row, 1);
    if (count <= 0)
        return;
    ensureLoaded();
    markModified();
    flushPending();
    materializeFrom(m_textFormulas ? 1 : row);
    if (!m_rowIndexValid)
        rebuildRowIndex();
    const int last = row + count - 1;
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
    pugi::xml_node breaks = m_doc.document_element().child("rowBreaks");
    for (pugi::xml_node brk = breaks.child("brk"); brk;) {
        pugi::xml_node next = brk.next_sibling("brk");
        const int id = brk.attribute("id").as_int();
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
    for (pugi::xml_node col : m_doc.document_element().child("cols").children("col"))
        if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int())
            return col.attribute("width") ? col.attribute("width").as_double() : -1;
    return -1;
}

void Worksheet::setColumnWidth(int column, double width)
{
    check(1, column);
    ensureLoaded();
    markModified();
    pugi::xml_node root = m_doc.document_element();
    pugi::xml_node cols = root.child("cols");
    if (!cols)
        cols = root.insert_child_before("cols", m_sheetData);
    pugi::xml_node target;
    pugi::xml_node before;
    for (pugi::xml_node col = cols.child("col"); col; col = col.next_sibling("col")) {
        const int min = col.attribute("min").as_int();
        const int max = col.attribute("max").as_int();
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
    list.remove_attribute("count");
    list.append_child("mergeCell").append_attribute("ref") = rangeRef(range).toUtf8().constData();
}

QList<Range> Worksheet::mergedRanges()
{
    ensureLoaded();
    QList<Range> ranges;
    for (pugi::xml_node m : m_doc.document_element().child("mergeCells").children("mergeCell")) {
        Range r;
        if (parseRange(QString::fromUtf8(m.attribute("ref").value()), &r))
            ranges.append(r);
    }
    return ranges;
}

bool Worksheet::setCommentText(int row, int column, const QString &text)
{
    check(row, column);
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
        pugi::xml_node before = root.child("sheetFormatPr") ? root.child("sheetFormatPr")
                              : root.child("cols")          ? root.child("cols")
                                                            : m_sheetData;
        views = root.insert_child_before("sheetViews", before);
    }
    pugi::xml_node view = views.child("sheetView");
    if (!view) {
        view = views.append_child("sheetView");
        view.append_attribute("workbookViewId") = 0;
    }
    pugi::xml_node selection = view.child("selection");
    if (!selection)
        selection = view.append_child("selection");
    const std::string ref = refText(row, column);
    setAttr(selection, "activeCell", ref.c_str());
    setAttr(selection, "sqref", ref.c_str());
}

QByteArray Worksheet::serialize()
{
    flushPending();
    if (!m_rowIndexValid)
        rebuildRowIndex();
    pugi::xml_node root = m_doc.document_element();

    // The used area.
    int minRow = 0, maxRow = 0, minColumn = 0, maxColumn = 0;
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
    if (!m_textRows.empty()) {
        extend(m_textRows.begin()->first, 1);
        extend(m_textRows.rbegin()->first, std::max(1, m_textMaxColumn));
    }
    if (pugi::xml_node dimension = root.child("dimension")) {
        const std::string ref = minRow ? refText(minRow, minColumn) + ':' + refText(maxRow, maxColumn) : "A1";
        setAttr(dimension, "ref", ref.c_str());
    }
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

    std::string out;
    size_t estimate = 4096;
    for (const auto &[r, text] : m_textRows)
        estimate += text.size();
    out.reserve(estimate);
    StringWriter w;
    w.out = &out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<";
    out += root.name();
    for (pugi::xml_attribute a : root.attributes()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        appendEscaped(out, a.value(), true);
        out += '"';
    }
    out += '>';
    for (pugi::xml_node child : root.children()) {
        if (child != m_sheetData) {
            child.print(w, "", pugi::format_raw, pugi::encoding_utf8);
            continue;
        }
        out += "<sheetData>";
        auto text = m_textRows.begin();
        for (const auto &[r, node] : m_rows) {
            for (; text != m_textRows.end() && text->first < r; text = m_textRows.erase(text))
                out += text->second;
            node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
        }
        for (; text != m_textRows.end(); text = m_textRows.erase(text))
            out += text->second;
        out += "</sheetData>";
    }
    out += "</";
    out += root.name();
    out += '>';
    return QByteArray::fromStdString(out);
}

} // namespace brx::xlsx
