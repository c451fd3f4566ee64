#include "xlsx/XmlPart.h"

#include "xlsx/SheetXml.h"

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

// The offset of the first byte that is no allowed character, or -1.
qsizetype firstBadCharacter(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n;) {
        // Plain text runs through here; only the rest is looked at closely.
        if (p[i] >= 0x20 && p[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = characterLength(p + i, n - i);
        if (!length)
            return i;
        i += length;
    }
    return -1;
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
    const qsizetype bad = firstBadCharacter(data);
    if (bad >= 0) {
        *detail = part + QString::fromUtf8("niedozwolony znak (") + placeText(data, bad) + QLatin1Char(')');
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
