#include "xlsx/XmlPart.h"

#include "xlsx/SheetXml.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace brx::xlsx {

namespace {

QString statusText(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_out_of_memory:
        return QString::fromUtf8("za mało pamięci");
    case pugi::status_unrecognized_tag:
        return QString::fromUtf8("nierozpoznany znacznik");
    case pugi::status_bad_pi:
        return QString::fromUtf8("błędna deklaracja XML lub instrukcja przetwarzania");
    case pugi::status_bad_comment:
        return QString::fromUtf8("błędny komentarz");
    case pugi::status_bad_cdata:
        return QString::fromUtf8("błędna sekcja CDATA");
    case pugi::status_bad_doctype:
        return QString::fromUtf8("błędna deklaracja typu dokumentu");
    case pugi::status_bad_pcdata:
        return QString::fromUtf8("błędny tekst");
    case pugi::status_bad_start_element:
        return QString::fromUtf8("błędny znacznik początkowy elementu");
    case pugi::status_bad_attribute:
        return QString::fromUtf8("błędny atrybut elementu");
    case pugi::status_bad_end_element:
        return QString::fromUtf8("błędny znacznik końcowy elementu");
    case pugi::status_end_element_mismatch:
        return QString::fromUtf8("znacznik końcowy nie pasuje do początkowego albo element nie jest zamknięty");
    case pugi::status_no_document_element:
        return QString::fromUtf8("brak elementu głównego");
    default:
        return QString::fromUtf8("błąd odczytu XML");
    }
}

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
// "&amp;", "&quot;", "&apos;", or a character's number ("&#10;", "&#x1F;") that XML allows. The parser takes a
// stray "&" as it is, where Excel refuses the part.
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

struct Fault
{
    qsizetype offset = -1;
    const char *what = nullptr;
};

// The first byte of `data` that XML does not allow where it stands: no UTF-8, a character XML does not
// allow, or an "&" that starts no reference (comments, CDATA sections and processing instructions hold "&" as it
// is).
Fault firstFault(const QByteArray &data)
{
    static const std::array<bool, 256> plain = [] {
        std::array<bool, 256> t{};
        for (int c = 0x20; c < 0x80; ++c)
            t[size_t(c)] = c != '<' && c != '&';
        return t;
    }();
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    qsizetype literalUntil = 0;
    for (qsizetype i = 0; i < n;) {
        // Plain text runs through here; only the rest is looked at closely.
        if (plain[p[i]]) {
            ++i;
            continue;
        }
        if (p[i] == '<') {
            const std::string_view rest(reinterpret_cast<const char *>(p + i), size_t(std::min<qsizetype>(n - i, 9)));
            const char *close = rest.substr(0, 4) == "<!--"        ? "-->"
                              : rest.substr(0, 9) == "<![CDATA[" ? "]]>"
                              : rest.substr(0, 2) == "<?"        ? "?>"
                                                                 : nullptr;
            if (close && i >= literalUntil) {
                const qsizetype end = data.indexOf(close, i + 2);
                literalUntil = end < 0 ? n : end;
            }
            ++i;
            continue;
        }
        if (p[i] == '&') {
            if (i >= literalUntil && !isReference(p + i, n - i))
                return {i, "błędne odwołanie do encji"};
            ++i;
            continue;
        }
        const int length = characterLength(p + i, n - i);
        if (!length)
            return {i, "niedozwolony znak"};
        i += length;
    }
    return {};
}

// The XML declaration, when the part has one, as Excel writes it: version 1.0, UTF-8, standalone yes or no.
// The parser skips a declaration without reading it.
bool declarationIsValid(const QByteArray &data)
{
    const qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (data.mid(start, 5) != "<?xml" || data.size() <= start + 5)
        return true;
    const char next = data.at(start + 5);
    if (next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != '?')
        return true; // a processing instruction of another name
    const qsizetype end = data.indexOf("?>", start);
    if (end < 0)
        return false;
    pugi::xml_document doc;
    // The declaration alone: a document without its root element, as far as the parser is concerned.
    const pugi::xml_parse_result r =
        doc.load_buffer(data.constData() + start, size_t(end + 2 - start), pugi::parse_declaration, pugi::encoding_utf8);
    if (r.status != pugi::status_ok && r.status != pugi::status_no_document_element)
        return false;
    const pugi::xml_node declaration = doc.first_child();
    if (declaration.type() != pugi::node_declaration)
        return false;
    for (pugi::xml_attribute a : declaration.attributes()) {
        const std::string_view name = a.name();
        const QByteArray value(a.value());
        if (name == "version" ? value != "1.0"
            : name == "encoding" ? value.compare("UTF-8", Qt::CaseInsensitive) != 0
            : name == "standalone" ? value != "yes" && value != "no"
                                   : true)
            return false;
    }
    return std::string_view(declaration.attribute("version").value()) == "1.0";
}

// "linia 2, znak 117": where `offset` lies, counting characters rather than bytes.
QString placeText(const QByteArray &data, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, data.size());
    qsizetype line = 1, character = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '\n') {
            ++line;
            character = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++character;
        }
    }
    return QStringLiteral("linia %1, znak %2").arg(line).arg(character);
}

} // namespace

bool loadXmlPart(pugi::xml_document &doc, const QByteArray &data, const QString &partName, QString *detail)
{
    const QString part = QString::fromUtf8("część ") + partName + QStringLiteral(": ");
    const Fault fault = firstFault(data);
    if (fault.what) {
        *detail = part + QString::fromUtf8(fault.what) + QStringLiteral(" (") + placeText(data, fault.offset) + QLatin1Char(')');
        return false;
    }
    if (!declarationIsValid(data)) {
        *detail = part + QString::fromUtf8("błędna deklaracja XML");
        return false;
    }
    const pugi::xml_parse_result r = doc.load_buffer(data.constData(), size_t(data.size()), sheetxml::kParseOptions,
                                                     pugi::encoding_utf8);
    if (!r) {
        *detail = part + statusText(r.status) + QStringLiteral(" (") + placeText(data, qsizetype(r.offset)) + QLatin1Char(')');
        return false;
    }
    if (!doc.document_element()) {
        *detail = part + statusText(pugi::status_no_document_element);
        return false;
    }
    return true;
}

} // namespace brx::xlsx
