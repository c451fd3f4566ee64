/*
 * Holds the workbook's style sheet as a pugixml document and turns cell format indexes into plain
 * format values and back. load() parses or builds the sheet, makes sure the font, fill, border and
 * cell format sections exist, and fills node vectors that mirror them. It then checks every cell
 * format's references against those vectors. apply() and withBordersOf() build a changed copy of a
 * format in a scratch document and find or add each piece, using lookup maps keyed by serialized
 * XML, so equal formats share one index. The node vectors must follow the document, and reindex()
 * empties the maps so that they are rebuilt from the vectors.
 */
#include "xlsx/Styles.h"

#include "xlsx/NumberFormat.h"
#include "xlsx/SheetXml.h"
#include "xlsx/XmlPart.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace brx::xlsx {

int Styles::dxfCount() const
{
    // With no dxfs section the null node has no children, so the count is 0.
    const pugi::xml_node dxfs = m_doc.document_element().child("dxfs");
    return int(std::distance(dxfs.children("dxf").begin(), dxfs.children("dxf").end()));
}

namespace {

// Number format ids are whole numbers; a new custom format takes the largest plus one.
constexpr int kMaxNumberFormatId = std::numeric_limits<int>::max() - 1;

// Colour indexes 1..56 map to entries 0..55, so this table's order is what defaultPaletteRgb() and
// nearestColorIndex() return.
constexpr quint32 kDefaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// enumFromText() turns a position in these arrays into the enum value, and apply() indexes them by
// the enum value, so each array must list its names in the enum's order.
const char *const kHorizontal[] = {"general", "left", "center", "right", "fill", "justify", "centerContinuous",
                                   "distributed"};
const char *const kVertical[] = {"bottom", "top", "center", "justify", "distributed"};
const char *const kBorderStyles[] = {"none", "thin", "medium", "dashed", "dotted", "thick", "double", "hair",
                                     "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot",
                                     "mediumDashDotDot", "slantDashDot"};

// Child order that Excel insists on.
const char *const kFontOrder[] = {"b", "i", "strike", "condense", "extend", "outline", "shadow", "u",
                                  "vertAlign", "sz", "color", "name", "family", "charset", "scheme", nullptr};
// start and end stand in for left and right, and readEdge() and apply() use them when a border
// already has them.
const char *const kBorderOrder[] = {"start", "left", "end", "right", "top", "bottom", "diagonal", "vertical",
                                    "horizontal", nullptr};

// A linear search by exact, case-sensitive match; any text not in `names` gives `fallback`, e.g.
// "middle" for a vertical alignment gives Bottom.
template<typename E, size_t N>
E enumFromText(const char *text, const char *const (&names)[N], E fallback)
{
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(text, names[i]) == 0)
            return E(i);
    return fallback;
}

// Owns its string, unlike sheetxml::StringWriter, which writes into one it is given.
struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
};

// Names not in `order` rank 1000, after every known name.
int orderOf(const char *name, const char *const order[])
{
    for (int i = 0; order[i]; ++i)
        if (std::strcmp(order[i], name) == 0)
            return i;
    return 1000;
}

// The child `name` of `parent`, added at its schema position when missing.
pugi::xml_node ensureChild(pugi::xml_node parent, const char *name, const char *const order[])
{
    // An existing child is returned untouched, wherever it stands.
    if (pugi::xml_node existing = parent.child(name))
        return existing;
    const int rank = orderOf(name, order);
    // The new child goes before the first child of higher rank, so an unknown child also comes
    // after it. Example: adding "sz" (rank 9) to a font holding <b/><name/> puts it before name
    // (rank 11).
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (orderOf(c.name(), order) > rank)
            return parent.insert_child_before(name, c);
    return parent.append_child(name);
}

// Only one kind is read, in the order rgb, indexed, theme. A null node or one with none of them
// keeps the default kind, and the tint is still read.
Color readColor(pugi::xml_node node)
{
    Color c;
    if (!node)
        return c;
    if (pugi::xml_attribute a = node.attribute("rgb")) {
        c.kind = Color::Kind::Rgb;
        // An rgb of "FF00FF00" gives 0xFF00FF00; text that is not hex gives 0.
        c.argb = quint32(std::strtoul(a.value(), nullptr, 16));
    } else if (pugi::xml_attribute a = node.attribute("indexed")) {
        c.kind = Color::Kind::Indexed;
        c.index = a.as_int();
    } else if (pugi::xml_attribute a = node.attribute("theme")) {
        c.kind = Color::Kind::Theme;
        c.index = a.as_int();
    }
    c.tint = sheetxml::numberOf(node.attribute("tint").value());
    return c;
}

void writeColor(pugi::xml_node node, const Color &c)
{
    // All attributes are cleared first, so a colour of one kind never keeps another kind's
    // attribute or an old tint.
    node.remove_attributes();
    switch (c.kind) {
    case Color::Kind::None:
        node.append_attribute("auto") = "1";
        return;
    case Color::Kind::Rgb: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08X", c.argb);
        node.append_attribute("rgb") = buf;
        break;
    }
    case Color::Kind::Indexed:
        node.append_attribute("indexed") = c.index;
        break;
    case Color::Kind::Theme:
        node.append_attribute("theme") = c.index;
        break;
    }
    // A tint of 0 is left out, the same value readColor() gives when the attribute is missing.
    if (c.tint != 0)
        node.append_attribute("tint") = c.tint;
}

// A present element without val counts as on, as <b/> does; val is read as a pugixml bool.
bool flag(pugi::xml_node font, const char *name)
{
    pugi::xml_node n = font.child(name);
    if (!n)
        return false;
    pugi::xml_attribute v = n.attribute("val");
    return !v || v.as_bool();
}

void setFlag(pugi::xml_node font, const char *name, bool on)
{
    // Turning on leaves a bare element such as <b/>, which flag() reads as on; turning off drops
    // the element, including a "u" that held another underline kind.
    if (on)
        ensureChild(font, name, kFontOrder).remove_attributes();
    else
        font.remove_child(name);
}

void writeEdge(pugi::xml_node border, const char *name, const BorderEdge &edge)
{
    // Children are cleared as well as attributes, so an old colour element never outlives the new
    // edge.
    pugi::xml_node e = ensureChild(border, name, kBorderOrder);
    e.remove_attributes();
    while (e.first_child())
        e.remove_child(e.first_child());
    // Style None leaves the edge as an empty element such as <left/>, without style or colour.
    if (edge.style == BorderStyle::None)
        return;
    e.append_attribute("style") = kBorderStyles[int(edge.style)];
    Color color = edge.color;
    if (color.kind == Color::Kind::None)
        color = Color::indexed(64); // the system foreground: Excel's automatic border colour
    writeColor(e.append_child("color"), color);
}

BorderEdge readEdge(pugi::xml_node border, const char *name, const char *alias)
{
    pugi::xml_node e = border.child(name);
    // `alias` is the start/end name for left/right; top and bottom pass their own name, so the
    // second lookup finds nothing new.
    if (!e)
        e = border.child(alias);
    BorderEdge edge;
    if (e)
        edge.style = enumFromText(e.attribute("style").as_string("none"), kBorderStyles, BorderStyle::None);
    // With no edge element the colour comes from a null node and stays the default.
    edge.color = readColor(e.child("color"));
    return edge;
}

} // namespace

quint32 defaultPaletteRgb(int colorIndex)
{
    // Outside 1..56, including 0, the result is 0.
    return colorIndex >= 1 && colorIndex <= 56 ? kDefaultPalette[colorIndex - 1] : 0;
}

// Squared RGB distance over the 56 default entries; a tie keeps the earlier entry, because only a
// strictly smaller distance replaces it. The result is a colour index from 1, e.g. an exact match
// with the first entry gives 1.
int nearestColorIndex(quint32 rgb)
{
    int best = 1;
    long bestDistance = -1;
    for (int i = 0; i < 56; ++i) {
        const quint32 p = kDefaultPalette[i];
        // Only the low 24 bits of `rgb` take part, so an alpha byte has no effect.
        const long dr = long((p >> 16) & 0xFF) - long((rgb >> 16) & 0xFF);
        const long dg = long((p >> 8) & 0xFF) - long((rgb >> 8) & 0xFF);
        const long db = long(p & 0xFF) - long(rgb & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i + 1;
        }
    }
    return best;
}

// Only the values listed are known; any other, including 1, gives General.
HorizontalAlignment horizontalFromExcel(int xlConstant)
{
    switch (xlConstant) {
    case -4131: return HorizontalAlignment::Left;
    case -4108: return HorizontalAlignment::Center;
    case -4152: return HorizontalAlignment::Right;
    case 5: return HorizontalAlignment::Fill;
    case -4130: return HorizontalAlignment::Justify;
    case 7: return HorizontalAlignment::CenterContinuous;
    case -4117: return HorizontalAlignment::Distributed;
    default: return HorizontalAlignment::General;
    }
}

std::string nodeText(const pugi::xml_node &node)
{
    StringWriter w;
    // Raw format writes no indentation or line breaks, so two nodes with the same names,
    // attributes and order give the same string. Attributes written in another order give another
    // string and so another key.
    node.print(w, "", pugi::format_raw);
    return w.out;
}

bool Styles::load(const QByteArray &xml, const QString &partName, QString *detail)
{
    static const char kMinimal[] =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>";
    // With an empty xml the built-in sheet is loaded and the document is marked modified, so that
    // a caller checking isModified() writes it out.
    if (xml.isEmpty())
        m_doc.load_string(kMinimal);
    else if (!loadXmlPart(m_doc, xml, partName, detail))
        return false;
    m_modified = xml.isEmpty();
    static const char *afterFonts[] = {"fills", "borders", "cellStyleXfs", "cellXfs", nullptr};
    static const char *afterFills[] = {"borders", "cellStyleXfs", "cellXfs", nullptr};
    static const char *afterBorders[] = {"cellStyleXfs", "cellXfs", nullptr};
    static const char *afterXfs[] = {"cellStyles", "dxfs", "tableStyles", "colors", "extLst", nullptr};
    // Each section is created when missing, before the first later section that is present, which
    // also marks the document modified.
    m_fontsNode = section("fonts", afterFonts);
    m_fillsNode = section("fills", afterFills);
    m_bordersNode = section("borders", afterBorders);
    m_xfsNode = section("cellXfs", afterXfs);
    // The node vectors must be filled before checkIds(), which counts fonts, fills and borders
    // from them.
    reindex();
    if (!checkIds(partName, detail))
        return false;
    // Runs after checkIds(), so the default xf with all ids 0 is only added to a sheet whose
    // references already passed. It refers to font, fill and border 0 whether or not they exist.
    if (m_xfs.empty()) {
        // A cell format list without entries is not valid; give it the default one.
        pugi::xml_node xf = m_xfsNode.append_child("xf");
        for (const char *a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"})
            xf.append_attribute(a) = 0;
        m_modified = true;
        reindex();
    }
    m_palette.clear();
    // Only the alpha byte is dropped; entries keep their file order, which paletteRgb() relies on.
    for (pugi::xml_node c : m_doc.document_element().child("colors").child("indexedColors").children("rgbColor"))
        m_palette.push_back(quint32(std::strtoul(c.attribute("rgb").value(), nullptr, 16)) & 0xFFFFFFu);
    return true;
}

bool Styles::checkIds(const QString &partName, QString *detail) const
{
    using sheetxml::parseBounded;
    // Fills `detail` with a message naming the part and returns false, so each failure below is a
    // single return.
    const auto problem = [&](const QString &what) {
        *detail = QString::fromUtf8("część ") + partName + QStringLiteral(": ") + what;
        return false;
    };
    for (pugi::xml_node f : m_doc.document_element().child("numFmts").children("numFmt")) {
        int id = 0;
        // The attribute must be present and hold digits only, so a missing id, "-5" or "1.5" is
        // refused here.
        if (!parseBounded(f.attribute("numFmtId").value(), kMaxNumberFormatId, &id))
            return problem(QString::fromUtf8("błędny numer formatu liczb \"%1\"")
                               .arg(QString::fromUtf8(f.attribute("numFmtId").value())));
    }
    struct Reference
    {
        const char *attribute;
        const char *what;
        size_t count;
    };
    const Reference references[] = {{"fontId", "czcionkę", m_fonts.size()},
                                    {"fillId", "wypełnienie", m_fills.size()},
                                    {"borderId", "obramowanie", m_borders.size()}};
    for (size_t i = 0; i < m_xfs.size(); ++i) {
        const pugi::xml_node xf = m_xfs[i];
        int id = 0;
        // An xf without numFmtId passes; one whose value has a sign, blanks or overflow is
        // refused.
        if (pugi::xml_attribute a = xf.attribute("numFmtId"); a && !parseBounded(a.value(), kMaxNumberFormatId, &id))
            return problem(QString::fromUtf8("format komórki nr %1 ma błędny numer formatu liczb \"%2\"")
                               .arg(i)
                               .arg(QString::fromUtf8(a.value())));
        for (const Reference &r : references) {
            const pugi::xml_attribute a = xf.attribute(r.attribute);
            // A missing attribute passes; one that is present must be digits only and below the
            // count. Example: fontId "2" with two fonts is refused, since only 0 and 1 exist.
            if (a && !(parseBounded(a.value(), std::numeric_limits<int>::max(), &id) && size_t(id) < r.count))
                return problem(QString::fromUtf8("format komórki nr %1 wskazuje %2 nr \"%3\", a jest ich %4")
                                   .arg(i)
                                   .arg(QString::fromUtf8(r.what), QString::fromUtf8(a.value()))
                                   .arg(r.count));
        }
    }
    return true;
}

// Returns the existing element even when it stands out of order; only a missing one is placed by
// `before`.
pugi::xml_node Styles::section(const char *name, const char *before[])
{
    pugi::xml_node root = m_doc.document_element();
    if (pugi::xml_node n = root.child(name))
        return n;
    m_modified = true;
    for (int i = 0; before[i]; ++i)
        if (pugi::xml_node b = root.child(before[i]))
            return root.insert_child_before(name, b);
    return root.append_child(name);
}

void Styles::reindex()
{
    // Only direct children with the given name are taken, so a vector index is the position among
    // those children and equals the index the file uses.
    auto collect = [](pugi::xml_node list, const char *child, std::vector<pugi::xml_node> &out) {
        out.clear();
        for (pugi::xml_node n : list.children(child))
            out.push_back(n);
    };
    collect(m_fontsNode, "font", m_fonts);
    collect(m_fillsNode, "fill", m_fills);
    collect(m_bordersNode, "border", m_borders);
    collect(m_xfsNode, "xf", m_xfs);
    // Emptying the maps makes findOrAppend() rebuild each from its vector on next use, so keys
    // never point at nodes from before.
    m_fontIndex.clear();
    m_fillIndex.clear();
    m_borderIndex.clear();
    m_xfIndex.clear();
}

QByteArray Styles::save() const
{
    StringWriter w;
    m_doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray::fromStdString(w.out);
}

quint32 Styles::paletteRgb(int colorIndex) const
{
    // The workbook's list is read from its ninth entry on: ColorIndex 1 takes m_palette[8], and 56
    // takes m_palette[63]. A list too short for the index falls back to the default table.
    if (colorIndex >= 1 && colorIndex <= 56 && size_t(colorIndex + 7) < m_palette.size())
        return m_palette[size_t(colorIndex + 7)];
    return defaultPaletteRgb(colorIndex);
}

QString Styles::numberFormat(int xf) const
{
    // An index out of range reads format 0, as format() and apply() do.
    if (xf < 0 || xf >= int(m_xfs.size()))
        xf = 0;
    const int id = m_xfs.empty() ? 0 : m_xfs[size_t(xf)].attribute("numFmtId").as_int();
    // A custom format listed in numFmts wins over a built-in one with the same id; an id found in
    // neither gives "General".
    for (pugi::xml_node f : m_doc.document_element().child("numFmts").children("numFmt"))
        if (f.attribute("numFmtId").as_int() == id)
            return QString::fromUtf8(f.attribute("formatCode").value());
    const QString builtin = builtinNumberFormat(id);
    return builtin.isEmpty() ? QStringLiteral("General") : builtin;
}

CellFormat Styles::format(int xf) const
{
    CellFormat f;
    if (xf < 0 || xf >= int(m_xfs.size()))
        xf = 0;
    // With no cell formats at all the default CellFormat is returned.
    if (m_xfs.empty())
        return f;
    const pugi::xml_node x = m_xfs[size_t(xf)];
    f.numberFormat = numberFormat(xf);
    // A missing or unreadable id reads as 0, and an id past the list leaves that part of the
    // format at its defaults.
    const size_t fontId = x.attribute("fontId").as_uint();
    if (fontId < m_fonts.size()) {
        const pugi::xml_node n = m_fonts[fontId];
        f.font.name = QString::fromUtf8(n.child("name").attribute("val").value());
        f.font.size = sheetxml::numberOf(n.child("sz").attribute("val").value());
        f.font.bold = flag(n, "b");
        f.font.italic = flag(n, "i");
        f.font.strike = flag(n, "strike");
        // A present <u/> without val means single underline; only "none" turns it off. The
        // underline kind itself is not kept.
        f.font.underline = n.child("u") && std::strcmp(n.child("u").attribute("val").as_string("single"), "none") != 0;
        f.font.color = readColor(n.child("color"));
    }
    const size_t fillId = x.attribute("fillId").as_uint();
    if (fillId < m_fills.size()) {
        // Only patternFill is read; a fill of another kind gives pattern "none" and default
        // colours.
        const pugi::xml_node p = m_fills[fillId].child("patternFill");
        f.fill.pattern = QString::fromUtf8(p.attribute("patternType").as_string("none"));
        f.fill.foreground = readColor(p.child("fgColor"));
        f.fill.background = readColor(p.child("bgColor"));
    }
    const size_t borderId = x.attribute("borderId").as_uint();
    if (borderId < m_borders.size()) {
        const pugi::xml_node b = m_borders[borderId];
        f.borders.left = readEdge(b, "left", "start");
        f.borders.right = readEdge(b, "right", "end");
        f.borders.top = readEdge(b, "top", "top");
        f.borders.bottom = readEdge(b, "bottom", "bottom");
    }
    const pugi::xml_node a = x.child("alignment");
    // Missing alignment or attributes give General and Bottom, the values apply() leaves out of
    // the XML.
    f.alignment.horizontal = enumFromText(a.attribute("horizontal").as_string("general"), kHorizontal,
                                          HorizontalAlignment::General);
    f.alignment.vertical = enumFromText(a.attribute("vertical").as_string("bottom"), kVertical,
                                        VerticalAlignment::Bottom);
    f.alignment.wrapText = a.attribute("wrapText").as_bool();
    f.alignment.shrinkToFit = a.attribute("shrinkToFit").as_bool();
    f.alignment.indent = a.attribute("indent").as_int();
    f.alignment.rotation = a.attribute("textRotation").as_int();
    return f;
}

int Styles::findOrAppend(pugi::xml_node list, std::vector<pugi::xml_node> &nodes,
                         std::unordered_map<std::string, int> &index, pugi::xml_node candidate)
{
    // The map is built lazily on first use after reindex(). Where two stored nodes serialize
    // alike, emplace keeps the first index.
    if (index.empty())
        for (size_t i = 0; i < nodes.size(); ++i)
            index.emplace(nodeText(nodes[i]), int(i));
    const std::string key = nodeText(candidate);
    const auto it = index.find(key);
    if (it != index.end())
        return it->second;
    // The candidate is copied into the list; the candidate itself stays in the scratch document.
    pugi::xml_node added = list.append_copy(candidate);
    nodes.push_back(added);
    const int i = int(nodes.size() - 1);
    index.emplace(key, i);
    // Removing and prepending keeps count as the first attribute and equal to the number of
    // children.
    list.remove_attribute("count");
    list.prepend_attribute("count") = unsigned(nodes.size());
    m_modified = true;
    return i;
}

int Styles::numberFormatId(const QString &code)
{
    // A built-in code never adds a numFmt entry.
    const int builtin = builtinNumberFormatId(code);
    if (builtin >= 0)
        return builtin;
    const QByteArray utf8 = code.toUtf8();
    pugi::xml_node list = m_doc.document_element().child("numFmts");
    // Custom ids start at 164: with no entries the first new one is 164; with ids 164 and 170 it
    // is 171.
    int maxId = 163;
    for (pugi::xml_node f : list.children("numFmt")) {
        // The code is compared as exact UTF-8 bytes, so the same code differing only in case gets
        // its own entry.
        if (utf8 == f.attribute("formatCode").value())
            return f.attribute("numFmtId").as_int();
        maxId = std::max(maxId, f.attribute("numFmtId").as_int());
    }
    // A style sheet whose largest id is the last one there can be: the first free id from 164 on instead.
    if (maxId >= kMaxNumberFormatId) {
        std::set<int> taken;
        for (pugi::xml_node f : list.children("numFmt"))
            taken.insert(f.attribute("numFmtId").as_int());
        for (maxId = 163; taken.count(maxId + 1);)
            ++maxId;
    }
    if (!list) {
        // numFmts is the first element of a style sheet.
        pugi::xml_node root = m_doc.document_element();
        // The new list becomes the root's first child.
        list = root.first_child() ? root.insert_child_before("numFmts", root.first_child()) : root.append_child("numFmts");
    }
    pugi::xml_node f = list.append_child("numFmt");
    f.append_attribute("numFmtId") = maxId + 1;
    f.append_attribute("formatCode") = utf8.constData();
    list.remove_attribute("count");
    list.prepend_attribute("count") = unsigned(std::distance(list.children("numFmt").begin(), list.children("numFmt").end()));
    m_modified = true;
    return maxId + 1;
}

namespace {

// Sets the flag to "1" whether it was missing or held "0".
void setApply(pugi::xml_node xf, const char *name)
{
    pugi::xml_attribute a = xf.attribute(name);
    if (!a)
        a = xf.append_attribute(name);
    a = "1";
}

void setIdAttribute(pugi::xml_node xf, const char *name, int value)
{
    pugi::xml_attribute a = xf.attribute(name);
    if (!a)
        a = xf.append_attribute(name);
    a = value;
}

// With keep false the attribute is only removed, so default values are written as absent.
void setOrRemove(pugi::xml_node node, const char *name, const char *value, bool keep)
{
    node.remove_attribute(name);
    if (keep)
        node.append_attribute(name) = value;
}

} // namespace

int Styles::apply(int xf, const FormatChange &c)
{
    if (xf < 0 || xf >= int(m_xfs.size()))
        xf = 0;
    // The scratch document is cleared on each call, so nodes built in an earlier apply() or
    // withBordersOf() are gone. findOrAppend() copies what it keeps into m_doc.
    m_scratch.reset();
    pugi::xml_node x = m_scratch.append_copy(m_xfs[size_t(xf)]);

    // The font starts as a copy of the xf's current font, or an empty font when its id is past the
    // list, so parts not named in the change are kept.
    if (c.bold || c.italic || c.underline || c.fontSize || c.fontName || c.fontColor) {
        const size_t fontId = x.attribute("fontId").as_uint();
        pugi::xml_node font = fontId < m_fonts.size() ? m_scratch.append_copy(m_fonts[fontId])
                                                      : m_scratch.append_child("font");
        if (c.bold)
            setFlag(font, "b", *c.bold);
        if (c.italic)
            setFlag(font, "i", *c.italic);
        if (c.underline)
            setFlag(font, "u", *c.underline);
        // The comma operator makes both steps part of the if: sz is made bare, then given the new
        // val.
        if (c.fontSize)
            ensureChild(font, "sz", kFontOrder).remove_attributes(),
                font.child("sz").append_attribute("val") = *c.fontSize;
        if (c.fontName)
            ensureChild(font, "name", kFontOrder).remove_attributes(),
                font.child("name").append_attribute("val") = c.fontName->toUtf8().constData();
        if (c.fontColor)
            writeColor(ensureChild(font, "color", kFontOrder), *c.fontColor);
        // The font is found or added first, and only its index goes into the xf copy.
        setIdAttribute(x, "fontId", findOrAppend(m_fontsNode, m_fonts, m_fontIndex, font));
        setApply(x, "applyFont");
    }
    if (c.fill) {
        // The fill is built from nothing rather than copied from the current one, so nothing of
        // the old fill is kept.
        pugi::xml_node fill = m_scratch.append_child("fill");
        pugi::xml_node p = fill.append_child("patternFill");
        p.append_attribute("patternType") = c.fill->pattern.toUtf8().constData();
        // A "none" pattern gets no colours. bgColor is written only when its kind is not None,
        // while fgColor is always written and, with kind None, becomes auto.
        if (c.fill->pattern != QLatin1String("none")) {
            writeColor(p.append_child("fgColor"), c.fill->foreground);
            if (c.fill->background.kind != Color::Kind::None)
                writeColor(p.append_child("bgColor"), c.fill->background);
        }
        setIdAttribute(x, "fillId", findOrAppend(m_fillsNode, m_fills, m_fillIndex, fill));
        setApply(x, "applyFill");
    }
    if (c.left || c.right || c.top || c.bottom) {
        const size_t borderId = x.attribute("borderId").as_uint();
        pugi::xml_node border = borderId < m_borders.size() ? m_scratch.append_copy(m_borders[borderId])
                                                            : m_scratch.append_child("border");
        // A border that already uses start or end has that element rewritten, so no second left or
        // right edge is added beside it.
        if (c.left)
            writeEdge(border, border.child("start") ? "start" : "left", *c.left);
        if (c.right)
            writeEdge(border, border.child("end") ? "end" : "right", *c.right);
        if (c.top)
            writeEdge(border, "top", *c.top);
        if (c.bottom)
            writeEdge(border, "bottom", *c.bottom);
        setIdAttribute(x, "borderId", findOrAppend(m_bordersNode, m_borders, m_borderIndex, border));
        setApply(x, "applyBorder");
    }
    if (c.horizontal || c.vertical || c.wrapText || c.shrinkToFit || c.indent || c.rotation) {
        pugi::xml_node a = x.child("alignment");
        // A new alignment element goes before any existing child of the xf, such as an extLst.
        if (!a)
            a = x.first_child() ? x.insert_child_before("alignment", x.first_child()) : x.append_child("alignment");
        if (c.horizontal)
            setOrRemove(a, "horizontal", kHorizontal[int(*c.horizontal)], *c.horizontal != HorizontalAlignment::General);
        if (c.vertical)
            setOrRemove(a, "vertical", kVertical[int(*c.vertical)], *c.vertical != VerticalAlignment::Bottom);
        if (c.wrapText)
            setOrRemove(a, "wrapText", "1", *c.wrapText);
        if (c.shrinkToFit)
            setOrRemove(a, "shrinkToFit", "1", *c.shrinkToFit);
        if (c.indent) {
            a.remove_attribute("indent");
            if (*c.indent > 0)
                a.append_attribute("indent") = *c.indent;
        }
        if (c.rotation) {
            a.remove_attribute("textRotation");
            if (*c.rotation != 0)
                a.append_attribute("textRotation") = *c.rotation;
        }
        setApply(x, "applyAlignment");
    }
    // numberFormatId() may add a numFmt entry to m_doc even if the resulting xf matches an
    // existing one.
    if (c.numberFormat) {
        setIdAttribute(x, "numFmtId", numberFormatId(*c.numberFormat));
        setApply(x, "applyNumberFormat");
    }
    // When the changed copy serializes like a stored xf, that index is returned, so a change that
    // alters nothing gives back `xf` itself.
    return findOrAppend(m_xfsNode, m_xfs, m_xfIndex, x);
}

int Styles::withBordersOf(int xf, int bordersFrom)
{
    if (xf < 0 || xf >= int(m_xfs.size()))
        xf = 0;
    // Both indexes are clamped to 0 on their own, so one bad index does not affect the other.
    if (bordersFrom < 0 || bordersFrom >= int(m_xfs.size()))
        bordersFrom = 0;
    m_scratch.reset();
    pugi::xml_node x = m_scratch.append_copy(m_xfs[size_t(xf)]);
    // Only borderId is copied; applyBorder and the rest of `xf` stay as they were.
    setIdAttribute(x, "borderId", m_xfs[size_t(bordersFrom)].attribute("borderId").as_int());
    return findOrAppend(m_xfsNode, m_xfs, m_xfIndex, x);
}

} // namespace brx::xlsx
