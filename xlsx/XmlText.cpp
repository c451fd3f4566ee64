/*
 * Turns text into the bytes a workbook part stores, and back. The escaping functions handle
 * element text and attribute values, and the `<t>` writers add xml:space="preserve" when blanks at
 * either end must be kept. encodeCellText writes control characters and U+FFFE/U+FFFF as
 * "_xHHHH_", and decodeCellText turns every "_x", four hex digits and "_" back into one UTF-16
 * unit. inlineText gathers a string item's text from pugixml nodes. normalizeFormula capitalises
 * function names outside string literals.
 */
#include "xlsx/XmlText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace brx::xlsx {

// Works byte by byte, so UTF-8 sequences pass through unchanged. In attributes, quote, newline and
// tab become references because XML's attribute-value normalisation turns literal newlines and
// tabs into spaces on reading. A '\r' is always a reference, because XML end-of-line handling
// folds a literal "\r\n" into "\n".
void appendEscaped(std::string &out, const char *text, bool attribute)
{
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute)
                out += "&quot;";
            else
                out += '"';
            break;
        case '\n':
            if (attribute)
                out += "&#10;";
            else
                out += '\n';
            break;
        case '\r': out += "&#13;"; break;
        case '\t':
            if (attribute)
                out += "&#9;";
            else
                out += '\t';
            break;
        default: out += *p; break;
        }
    }
}

void appendEscaped(std::string &out, const std::string &text, bool attribute)
{
    appendEscaped(out, text.c_str(), attribute);
}

// Only the first and last bytes matter, since inner blanks survive without the attribute. Empty
// text needs nothing.
bool needsPreserve(const std::string &utf8)
{
    if (utf8.empty())
        return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return blank(utf8.front()) || blank(utf8.back());
}

void appendTextElement(std::string &out, const std::string &utf8)
{
    out += needsPreserve(utf8) ? "<t xml:space=\"preserve\">" : "<t>";
    appendEscaped(out, utf8);
    out += "</t>";
}

// Encodes UTF-16 to UTF-8 itself while escaping. '"' stays literal because this is element text.
// Tab and newline are kept as they are, and other C0 controls become "_xHHHH_", e.g. U+0001 gives
// "_x0001_".
void appendTextElement(std::string &out, QStringView text)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    const bool preserve = !text.isEmpty() && (blank(text.front()) || blank(text.back()));
    out += preserve ? "<t xml:space=\"preserve\">" : "<t>";
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case u'&': out += "&amp;"; continue;
            case u'<': out += "&lt;"; continue;
            case u'>': out += "&gt;"; continue;
            case u'\r': out += "&#13;"; continue;
            default: break;
            }
            if (c < 0x20 && c != u'\t' && c != u'\n') {
                char buf[8];
                std::snprintf(buf, sizeof buf, "_x%04X_", unsigned(c));
                out += buf;
                continue;
            }
            out += char(c);
            continue;
        }
        // A valid pair becomes one code point and the low half is skipped. For example, D83D DE00
        // gives (0x3D << 10) + 0x200 + 0x10000 = U+1F600. A lone surrogate, U+FFFE or U+FFFF
        // cannot appear in XML, so it is written as "_xHHHH_" instead.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "_x%04X_", unsigned(c));
            out += buf;
            continue;
        }
        // Standard UTF-8 lengths: below 0x800 takes two bytes (U+00E9 gives C3 A9), below 0x10000
        // takes three, and the rest take four.
        if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    out += "</t>";
}

// The first pass only decides whether any character needs escaping, so ordinary text converts in
// one step. Unlike appendTextElement, this keeps '\r' literal.
std::string encodeCellText(const QString &text)
{
    bool plain = true;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.toStdString();
    QString escaped;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // arg gives lowercase digits, and toUpper capitalises them but also the "x", which replace
        // then restores. For 0x1F: "_x001f_", then "_X001F_", then "_x001F_".
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF)
            escaped += QStringLiteral("_x%1_").arg(int(c), 4, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("_X"), QLatin1String("_x"));
        else
            escaped += ch;
    }
    return escaped.toStdString();
}

// Text without "_x" converts directly. Otherwise each well-formed "_xHHHH_" becomes one UTF-16
// unit, encoded back into UTF-8, and every other byte is copied as it is. For example, "A_x0009_B"
// gives "A", a tab, then "B".
QString decodeCellText(const char *utf8)
{
    if (!std::strstr(utf8, "_x"))
        return QString::fromUtf8(utf8);
    const std::string s(utf8);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_' && i + 6 < s.size() + 0 && s[i + 1] == 'x' && s[i + 6] == '_'
            && std::isxdigit(static_cast<unsigned char>(s[i + 2])) && std::isxdigit(static_cast<unsigned char>(s[i + 3]))
            && std::isxdigit(static_cast<unsigned char>(s[i + 4])) && std::isxdigit(static_cast<unsigned char>(s[i + 5]))) {
            // The four characters are already checked as hex digits, so stoul has something to
            // parse.
            const unsigned code = unsigned(std::stoul(s.substr(i + 2, 4), nullptr, 16));
            out += QString(QChar(char16_t(code))).toStdString();
            i += 6;
            continue;
        }
        out += s[i];
    }
    return QString::fromStdString(out);
}

QString decodeCellText(const std::string &utf8)
{
    return decodeCellText(utf8.c_str());
}

// Only direct <t> children and the first <t> of each <r> count; every other child is skipped.
std::string inlineText(pugi::xml_node item)
{
    std::string text;
    for (pugi::xml_node child : item.children()) {
        if (std::strcmp(child.name(), "t") == 0)
            text += child.text().get();
        else if (std::strcmp(child.name(), "r") == 0)
            text += child.child("t").text().get();
    }
    return text;
}

// Works on the UTF-8 bytes. A word is a run of letters, digits, '_' and '.' outside quotes. When
// '(' follows a word, the part already copied to `out` is capitalised. Each quote flips the string
// state, so a doubled "" inside a string flips twice and stays inside. For example, Sum(A1)&"ab("
// gives SUM(A1)&"ab(".
std::string normalizeFormula(const QString &formula)
{
    const std::string f = formula.toStdString();
    std::string out;
    out.reserve(f.size());
    bool inString = false;
    size_t wordStart = std::string::npos;
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '"')
            inString = !inString;
        // This runs before the word state is reset below, so `wordStart` still marks the word
        // right before this '('.
        if (!inString && c == '(' && wordStart != std::string::npos) {
            for (size_t k = wordStart; k < out.size(); ++k)
                out[k] = char(std::toupper(static_cast<unsigned char>(out[k])));
        }
        const bool wordChar = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
        if (!inString && wordChar) {
            if (wordStart == std::string::npos)
                wordStart = out.size();
        } else {
            wordStart = std::string::npos;
        }
        out += c;
    }
    return out;
}

} // namespace brx::xlsx
