#include "xlsx/XmlScan.h"

#include "xlsx/SheetXml.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace brx::xlsx {

using sheetxml::isBlank;

namespace {

// The length of the UTF-8 sequence at `p` (at most `left` bytes), or 0 when it is no character XML allows
// there: malformed or overlong UTF-8, a surrogate, or a control character other than tab, LF and CR.
int characterLength(const unsigned char *p, qsizetype left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

bool isXmlCharacter(quint32 c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether the "&" at `p` (`left` bytes to the end) starts a reference XML knows without a DTD: "&lt;", "&gt;",
// "&amp;", "&quot;", "&apos;", or a character's number ("&#10;", "&#x1F;") that XML allows.
bool isReference(const unsigned char *p, qsizetype left)
{
    const std::string_view text(reinterpret_cast<const char *>(p), size_t(std::min<qsizetype>(left, 12)));
    const size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos)
        return false;
    const std::string_view name = text.substr(1, semicolon - 1);
    if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos")
        return true;
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    quint32 value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        value = value * (hex ? 16 : 10) + quint32(digit); // at most 8 hex digits fit in the 12 bytes looked at
    }
    return isXmlCharacter(value);
}

// Where a run of characters stands, which decides what it may hold.
enum class Run {
    Text,      // between tags inside the root: references, no "]]>"
    Outside,   // before or after the root: blanks only
    Attribute, // an attribute's value: references, no "<"
    Literal,   // a comment, a CDATA section, an instruction: characters only
};

class Scanner
{
public:
    explicit Scanner(const QByteArray &data)
        : m_data(data), m_p(reinterpret_cast<const unsigned char *>(data.constData())), m_n(data.size())
    {
    }

    XmlFault run();

private:
    // Checks the characters of [from, to) as `run` allows them.
    bool characters(qsizetype from, qsizetype to, Run run);
    bool fail(qsizetype offset, const char *what, std::string_view name = {})
    {
        m_fault = {offset, what, std::string(name)};
        return false;
    }
    bool startsWith(qsizetype at, std::string_view text) const
    {
        return m_n - at >= qsizetype(text.size()) && std::memcmp(m_p + at, text.data(), text.size()) == 0;
    }
    qsizetype find(qsizetype from, const char *text) const { return m_data.indexOf(text, from); }
    bool instruction(qsizetype at, qsizetype start, qsizetype *next);
    bool name(qsizetype *i, std::string_view *name);
    bool declared(std::string_view qualified) const;
    bool tag(qsizetype at, qsizetype *next, int *depth);

    struct Prefix
    {
        std::string_view name;
        int level;
    };

    const QByteArray &m_data;
    const unsigned char *m_p;
    qsizetype m_n;
    XmlFault m_fault;
    std::vector<Prefix> m_prefixes;              // in scope, innermost last
    std::vector<std::string_view> m_attributes; // of the tag being read
};

bool Scanner::characters(qsizetype from, qsizetype to, Run run)
{
    // Printable ASCII other than the few characters that need a look runs through the first test.
    static const std::array<bool, 256> plain = [] {
        std::array<bool, 256> t{};
        for (int c = 0x20; c < 0x7F; ++c)
            t[size_t(c)] = c != '<' && c != '&' && c != '>';
        return t;
    }();
    for (qsizetype i = from; i < to;) {
        const unsigned char c = m_p[i];
        if (plain[c] && run != Run::Outside) {
            ++i;
            continue;
        }
        if (run == Run::Outside && !isBlank(c))
            return fail(i, "tekst poza elementem głównym");
        if (run != Run::Literal) {
            if (c == '&' && !isReference(m_p + i, m_n - i))
                return fail(i, "błędne odwołanie do encji");
            if (c == '<' && run == Run::Attribute)
                return fail(i, "znak < w wartości atrybutu");
            if (c == '>' && run == Run::Text && i - from >= 2 && m_p[i - 1] == ']' && m_p[i - 2] == ']')
                return fail(i - 2, "znaki ]]> w tekście");
        }
        const int length = characterLength(m_p + i, to - i);
        if (!length)
            return fail(i, "niedozwolony znak");
        i += length;
    }
    return true;
}

// "<?name ...?>" at `at`; `start`: where the part's first character is (a declaration may stand only there).
bool Scanner::instruction(qsizetype at, qsizetype start, qsizetype *next)
{
    qsizetype i = at + 2;
    const auto nameCharacter = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':'
            || c == '-' || c == '.' || c >= 0x80;
    };
    while (i < m_n && nameCharacter(m_p[i])) {
        const int length = m_p[i] < 0x80 ? 1 : characterLength(m_p + i, m_n - i);
        if (!length)
            return fail(i, "niedozwolony znak");
        i += length;
    }
    const std::string_view name(reinterpret_cast<const char *>(m_p + at + 2), size_t(i - at - 2));
    if (name.empty() || (name[0] >= '0' && name[0] <= '9') || name[0] == '-' || name[0] == '.'
        || (i < m_n && !isBlank(m_p[i]) && !startsWith(i, "?>")))
        return fail(at, "błędna instrukcja przetwarzania");
    const bool xml = name.size() == 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l';
    if (xml && at != start)
        return fail(at, "deklaracja XML nie na początku");
    const qsizetype end = find(i, "?>");
    if (end < 0) {
        *next = m_n; // left open: the parser tells
        return true;
    }
    *next = end + 2;
    return characters(i, end, Run::Literal);
}

// The name at `i` (up to a blank, "=", "/" or ">"), its characters checked; `i` moves past it.
bool Scanner::name(qsizetype *i, std::string_view *name)
{
    const qsizetype from = *i;
    while (*i < m_n) {
        const unsigned char c = m_p[*i];
        if (isBlank(c) || c == '=' || c == '/' || c == '>')
            break;
        if (c > 0x20 && c < 0x7F) {
            ++*i;
            continue;
        }
        const int length = characterLength(m_p + *i, m_n - *i);
        if (!length)
            return fail(*i, "niedozwolony znak");
        *i += length;
    }
    *name = std::string_view(reinterpret_cast<const char *>(m_p + from), size_t(*i - from));
    return true;
}

// Whether the prefix of a name is in scope: none, "xml", or declared on an element that is open. False for a
// name with an empty part or more than one colon.
bool Scanner::declared(std::string_view qualified) const
{
    const size_t colon = qualified.find(':');
    if (colon == std::string_view::npos)
        return true;
    const std::string_view prefix = qualified.substr(0, colon);
    if (colon == 0 || colon + 1 == qualified.size() || qualified.find(':', colon + 1) != std::string_view::npos)
        return false;
    if (prefix == "xml")
        return true;
    for (const Prefix &p : m_prefixes)
        if (p.name == prefix)
            return true;
    return false;
}

// A start or end tag at `at` up to its ">": names checked (no attribute twice, every prefix declared on the
// element or above it), values as Run::Attribute. `depth`: the elements open around the tag, updated.
bool Scanner::tag(qsizetype at, qsizetype *next, int *depth)
{
    const bool end = startsWith(at, "</");
    qsizetype i = at + (end ? 2 : 1);
    std::string_view element;
    if (!name(&i, &element))
        return false;
    const int level = end ? *depth : *depth + 1;
    m_attributes.clear();
    // The parser read the tag already: what does not look like attributes is left to it.
    while (!end && i < m_n) {
        while (i < m_n && isBlank(m_p[i]))
            ++i;
        if (i == m_n || m_p[i] == '/' || m_p[i] == '>')
            break;
        const qsizetype attributeAt = i;
        std::string_view attribute;
        if (!name(&i, &attribute))
            return false;
        while (i < m_n && isBlank(m_p[i]))
            ++i;
        if (i == m_n || m_p[i] != '=')
            break;
        ++i;
        while (i < m_n && isBlank(m_p[i]))
            ++i;
        if (i == m_n || (m_p[i] != '"' && m_p[i] != '\''))
            break;
        const auto *close = static_cast<const unsigned char *>(std::memchr(m_p + i + 1, m_p[i], size_t(m_n - i - 1)));
        if (!close)
            break;
        if (!characters(i + 1, close - m_p, Run::Attribute))
            return false;
        i = close - m_p + 1;
        for (const std::string_view &earlier : m_attributes)
            if (earlier == attribute)
                return fail(attributeAt, "atrybut %1 powtórzony w elemencie", attribute);
        m_attributes.push_back(attribute);
        if (attribute.substr(0, 6) == "xmlns:")
            m_prefixes.push_back({attribute.substr(6), level});
    }
    if (!end) {
        if (!declared(element) || element.substr(0, 6) == "xmlns:")
            return fail(at, "niezadeklarowany przedrostek nazwy %1", element);
        for (const std::string_view &attribute : m_attributes)
            if (attribute.substr(0, 6) != "xmlns:" && !declared(attribute))
                return fail(at, "niezadeklarowany przedrostek nazwy %1", attribute);
    }
    const auto *gt = static_cast<const unsigned char *>(std::memchr(m_p + i, '>', size_t(m_n - i)));
    *next = gt ? gt - m_p + 1 : m_n;
    const bool open = !end && gt && gt > m_p + at && gt[-1] != '/';
    *depth = end ? std::max(0, *depth - 1) : open ? *depth + 1 : *depth;
    // Prefixes declared on elements that are closed now go out of scope.
    while (!m_prefixes.empty() && m_prefixes.back().level > *depth)
        m_prefixes.pop_back();
    return true;
}

XmlFault Scanner::run()
{
    const qsizetype start = startsWith(0, "\xEF\xBB\xBF") ? 3 : 0;
    int depth = 0;
    bool rootDone = false;
    for (qsizetype i = start; i < m_n;) {
        const auto *lt = static_cast<const unsigned char *>(std::memchr(m_p + i, '<', size_t(m_n - i)));
        const qsizetype at = lt ? lt - m_p : m_n;
        if (!characters(i, at, depth > 0 ? Run::Text : Run::Outside))
            return m_fault;
        if (at == m_n)
            break;
        qsizetype next = m_n;
        if (startsWith(at, "<!--")) {
            const qsizetype end = find(at + 4, "-->");
            if (end < 0)
                break;
            const qsizetype dashes = find(at + 4, "--");
            if (dashes < end)
                return {dashes, "znaki -- w komentarzu"};
            if (!characters(at + 4, end, Run::Literal))
                return m_fault;
            next = end + 3;
        } else if (startsWith(at, "<![CDATA[")) {
            if (depth == 0)
                return {at, "tekst poza elementem głównym"};
            const qsizetype end = find(at + 9, "]]>");
            if (end < 0)
                break;
            if (!characters(at + 9, end, Run::Literal))
                return m_fault;
            next = end + 3;
        } else if (startsWith(at, "<!")) {
            return {at, "deklaracja typu dokumentu"};
        } else if (startsWith(at, "<?")) {
            if (!instruction(at, start, &next))
                return m_fault;
        } else {
            if (depth == 0 && rootDone && !startsWith(at, "</"))
                return {at, "drugi element główny"};
            if (!tag(at, &next, &depth))
                return m_fault;
            if (depth == 0)
                rootDone = true;
        }
        i = next;
    }
    return {};
}

} // namespace

XmlFault scanXml(const QByteArray &data)
{
    return Scanner(data).run();
}

} // namespace brx::xlsx
