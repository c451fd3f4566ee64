/*
 * Loads one workbook XML part into a pugixml document. When the part is refused, it fills `detail`
 * with a Polish message naming the part, the fault and, where known, its line and character. The
 * checks run in a fixed order, and only the first one that fails is reported: a UTF-16 byte-order
 * mark, then pugixml's own parse with sheetxml::kParseOptions, then a root element, then scanXml,
 * then the XML declaration. The helpers turn a parser status or a byte offset into that text.
 */
#include "xlsx/XmlPart.h"

#include "xlsx/SheetXml.h"
#include "xlsx/XmlScan.h"

#include <algorithm>
#include <string_view>

namespace brx::xlsx {

namespace {

// Statuses not named here fall to the generic phrase.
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

// The XML declaration, when the part has one, as Excel writes it: version 1.0, UTF-8, standalone yes or no.
// The parser skips a declaration without reading it.
bool declarationIsValid(const QByteArray &data)
{
    // A UTF-8 byte-order mark is skipped, so the declaration is looked for at the part's first
    // character.
    const qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // Data without "<?xml" there, or ending right after those five bytes, has no declaration to
    // judge and passes.
    if (data.mid(start, 5) != "<?xml" || data.size() <= start + 5)
        return true;
    const char next = data.at(start + 5);
    if (next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != '?')
        return true; // a processing instruction of another name
    // With no "?>", the declaration is refused.
    const qsizetype end = data.indexOf("?>", start);
    if (end < 0)
        return false;
    pugi::xml_document doc;
    // The declaration alone: a document without its root element, as far as the parser is concerned.
    const pugi::xml_parse_result r =
        doc.load_buffer(data.constData() + start, size_t(end + 2 - start), pugi::parse_declaration, pugi::encoding_utf8);
    // Only the declaration's bytes are parsed, so a missing root element is the expected result
    // here.
    if (r.status != pugi::status_ok && r.status != pugi::status_no_document_element)
        return false;
    const pugi::xml_node declaration = doc.first_child();
    if (declaration.type() != pugi::node_declaration)
        return false;
    // Each attribute must be version "1.0", a case-insensitive "UTF-8" encoding, or standalone
    // "yes" or "no". Any other name refuses the part.
    for (pugi::xml_attribute a : declaration.attributes()) {
        const std::string_view name = a.name();
        const QByteArray value(a.value());
        if (name == "version" ? value != "1.0"
            : name == "encoding" ? value.compare("UTF-8", Qt::CaseInsensitive) != 0
            : name == "standalone" ? value != "yes" && value != "no"
                                   : true)
            return false;
    }
    // A version is required, so `<?xml encoding="UTF-8"?>` fails here.
    return std::string_view(declaration.attribute("version").value()) == "1.0";
}

// "linia 2, znak 117": where `offset` lies, counting characters rather than bytes.
QString placeText(const QByteArray &data, qsizetype offset)
{
    // The clamp keeps an offset past the end, such as one reported at the end of the data, within
    // the bytes counted.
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
    // Every message below begins with this prefix.
    const QString part = QString::fromUtf8("część ") + partName + QStringLiteral(": ");
    // A byte-order mark of UTF-16, either way round: Excel writes UTF-8, and so must a part be that comes back.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        *detail = part + QString::fromUtf8("zapisana w UTF-16, a program czyta części skoroszytu w UTF-8 (zapisz "
                                           "skoroszyt ponownie w Excelu)");
        return false;
    }
    // The parser's own findings first, as it names them; then what it lets through.
    const pugi::xml_parse_result r = doc.load_buffer(data.constData(), size_t(data.size()), sheetxml::kParseOptions,
                                                     pugi::encoding_utf8);
    // The parser's status and byte offset describe the first fault it met.
    if (!r) {
        *detail = part + statusText(r.status) + QStringLiteral(" (") + placeText(data, qsizetype(r.offset)) + QLatin1Char(')');
        return false;
    }
    // The parse can succeed without a root element, so that case is refused separately.
    if (!doc.document_element()) {
        *detail = part + statusText(pugi::status_no_document_element);
        return false;
    }
    // The scan runs only on data the parser accepted, so the parser's faults are told first.
    const XmlFault fault = scanXml(data);
    if (fault.what) {
        QString what = QString::fromUtf8(fault.what);
        // `what` may carry a "%1" placeholder, filled with the offending name.
        if (!fault.name.empty())
            what = what.arg(QString::fromStdString(fault.name));
        *detail = part + what + QStringLiteral(" (") + placeText(data, fault.offset) + QLatin1Char(')');
        return false;
    }
    // The declaration is checked last, once the part has otherwise passed.
    if (!declarationIsValid(data)) {
        *detail = part + QString::fromUtf8("błędna deklaracja XML");
        return false;
    }
    return true;
}

} // namespace brx::xlsx
