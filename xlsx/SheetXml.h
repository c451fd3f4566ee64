#pragma once

// Small pieces of sheet XML handling that the worksheet's files share (internal to the layer).

#include "xlsx/CellRef.h"

#include <QByteArray>

#include <pugixml.hpp>

#include <charconv>
#include <string>

namespace brx::xlsx::sheetxml {

// How every part of the layer is parsed: a text of blanks alone is kept (a cell's " ").
inline const unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// The blanks of XML: space, tab, line feed, carriage return.
inline bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Elements that follow sheetData, in schema order (new elements go before the first present one).
inline const char *const kAfterMerge[] = {"phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks",
                                   "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks",
                                   "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags",
                                   "drawing", "legacyDrawing", "legacyDrawingHF", "picture", "oleObjects",
                                   "controls", "webPublishItems", "tableParts", "extLst", nullptr};

inline pugi::xml_node insertBeforeFirst(pugi::xml_node parent, const char *name, const char *const before[])
{
    for (int i = 0; before[i]; ++i)
        if (pugi::xml_node b = parent.child(before[i]))
            return parent.insert_child_before(name, b);
    return parent.append_child(name);
}

// A whole number from a file's text ("12"), 0 .. `max`: digits only, no sign or blanks. False for anything
// else, and for a value past `max`, found before the value can overflow ("99999999999" is refused, not wrapped).
inline bool parseBounded(const char *s, int max, int *value)
{
    if (*s < '0' || *s > '9')
        return false;
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        if (v > max)
            return false;
    }
    if (*s != 0)
        return false;
    *value = int(v);
    return true;
}

// "AB12" (ASCII capitals, no "$") -> row, column; false when it is no cell reference of a sheet (rows 1 ..
// 1,048,576, columns A .. XFD). The digits are counted against the limit as they come, so that no reference
// overflows ("A99999999999").
inline bool parseRefAscii(const char *s, int *row, int *column)
{
    int col = 0;
    int i = 0;
    while (s[i] >= 'A' && s[i] <= 'Z' && i < 3) {
        col = col * 26 + (s[i] - 'A' + 1);
        ++i;
    }
    if (i == 0 || col > kMaxColumns)
        return false;
    int r = 0;
    if (!parseBounded(s + i, kMaxRows, &r) || r < 1)
        return false;
    *row = r;
    *column = col;
    return true;
}

inline int cellColumn(pugi::xml_node c)
{
    int row = 0, col = 0;
    return parseRefAscii(c.attribute("r").value(), &row, &col) ? col : 0;
}

inline void appendColumnRef(std::string &out, int column, int row)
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

inline std::string refText(int row, int column)
{
    std::string s;
    appendColumnRef(s, column, row);
    return s;
}

// The number an XML text or attribute holds ("9.140625", "-1E-3"); 0 where there is none. Not pugixml's
// as_double, which reads through the process locale and stops at the point under a Polish one.
inline double numberOf(const char *text)
{
    while (isBlank(*text))
        ++text;
    if (*text == '+')
        ++text;
    double value = 0;
    const auto res = std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return res.ec == std::errc() ? value : 0;
}

inline std::string numberText(double value)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

inline void setAttr(pugi::xml_node node, const char *name, const char *value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}

inline void setAttr(pugi::xml_node node, const char *name, int value)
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

struct ByteArrayWriter : pugi::xml_writer
{
    QByteArray *out;
    void write(const void *data, size_t size) override { out->append(static_cast<const char *>(data), qsizetype(size)); }
};

} // namespace brx::xlsx::sheetxml
