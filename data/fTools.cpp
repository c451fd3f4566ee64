/*
 * Implements the log wrapper, the folder lookups and the UTF-8 encoding of the routine unit. The
 * folder functions ask QStandardPaths and pass the result through a local helper that strips
 * trailing "/"; TempFolder is the exception and ends with one. SpecialFolderPath maps the shell
 * folder numbers to standard locations, and VirtualStorePath builds on its local-application-data
 * case. Utf8EncodeWide sizes a buffer and lets UnicodeToUtf8 fill it, and AnsiToUtf8 only forwards
 * to it. RemovePolishChars maps characters by index between two parallel strings; nothing but
 * function-local constants is shared.
 */
#include "data/fTools.h"

#include "core/DialogSeam.h"
#include "core/Log.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace brx {

// ---- Log -----------------------------------------------------------------------------------------------

bool WriteLog(const QString &message)
{
    return writeLog(message);
}

// ---- Folders -------------------------------------------------------------------------------------------

namespace {
QString withoutTrailingSeparator(QString path)
{
    // The size check keeps a lone root: "/" stays "/", while "/home/u//" becomes "/home/u".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

QString MyDocumentsFolder()
{
    // A user account without a documents folder (a scheduler's account, a fresh login) gets one made,
    // so a statement saved there by default does not fail on a missing folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also returns true for a folder that already exists, so only a missing location or a
    // failed creation falls back to home.
    if (documents.isEmpty() || !QDir().mkpath(documents))
        return withoutTrailingSeparator(QDir::homePath());
    return withoutTrailingSeparator(documents);
}

QString TempFolder()
{
    return AddBackslash(QDir::tempPath());
}

QString SpecialFolderPath(int folderId)
{
    // Left unset on purpose: every case either assigns it or returns, so it always holds a value
    // at the final return.
    QStandardPaths::StandardLocation location;
    switch (folderId) {
    case CSIDL_PERSONAL:
        return MyDocumentsFolder();
    case CSIDL_DESKTOPDIRECTORY:
        location = QStandardPaths::DesktopLocation;
        break;
    case CSIDL_APPDATA:
        location = QStandardPaths::GenericConfigLocation;
        break;
    case CSIDL_LOCAL_APPDATA:
        location = QStandardPaths::GenericDataLocation;
        break;
    default:
        return QString();
    }
    return withoutTrailingSeparator(QStandardPaths::writableLocation(location));
}

QString VirtualStorePath(const QString &path)
{
    // Only a leading drive letter matches; "\\server\share\x" or "/usr/x" comes back unchanged.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (!drive.match(path).hasMatch())
        return path;
    // "c:\Program Files (x86)\x" gives rest "\Program Files (x86)\x", then "/Program Files
    // (x86)/x"; "c:x" gives "x", then "/x".
    QString rest = path.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    return SpecialFolderPath(CSIDL_LOCAL_APPDATA) + QStringLiteral("/VirtualStore") + rest;
}

QString UrlFileName(const QString &url)
{
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : TrimBlanks(url.mid(slash + 1));
}

// ---- Encodings -----------------------------------------------------------------------------------------

int UnicodeToUtf8(char *dest, int maxDestBytes, const char16_t *source, int sourceUnits)
{
    if (!source)
        return 0;
    int count = 0;
    int i = 0;
    // Counting mode writes nothing and ignores maxDestBytes: "zł" counts 1 + 2 bytes and returns
    // 4, the extra one for the terminator.
    if (!dest) {
        while (i < sourceUnits) {
            const char16_t c = source[i++];
            if (c < 0x80) {
                count += 1;
            } else if (c < 0x800) {
                count += 2;
            } else if (QChar::isHighSurrogate(c) && i < sourceUnits && QChar::isLowSurrogate(source[i])) {
                ++i;
                count += 4;
            } else {
                count += 3;
            }
        }
        return count + 1;
    }
    // Each multi-byte branch breaks before writing a character it cannot finish, so no partial
    // character is written by the loop itself.
    while (i < sourceUnits && count < maxDestBytes) {
        const char16_t c = source[i];
        if (c < 0x80) {
            dest[count++] = char(c);
            ++i;
        } else if (c < 0x800) {
            if (count + 2 > maxDestBytes)
                break;
            // Below 0x800 the high part fits in five bits: "ł" (U+0142) becomes 0xC5 0x82.
            dest[count++] = char(0xC0 | (c >> 6));
            dest[count++] = char(0x80 | (c & 0x3F));
            ++i;
        } else if (QChar::isHighSurrogate(c) && i + 1 < sourceUnits && QChar::isLowSurrogate(source[i + 1])) {
            // A pair is one character of four bytes; encoding its halves apart would not be UTF-8.
            if (count + 4 > maxDestBytes)
                break;
            const char32_t u = QChar::surrogateToUcs4(c, source[i + 1]);
            dest[count++] = char(0xF0 | (u >> 18));
            dest[count++] = char(0x80 | ((u >> 12) & 0x3F));
            dest[count++] = char(0x80 | ((u >> 6) & 0x3F));
            dest[count++] = char(0x80 | (u & 0x3F));
            i += 2;
        } else {
            if (count + 3 > maxDestBytes)
                break;
            dest[count++] = char(0xE0 | (c >> 12));
            dest[count++] = char(0x80 | ((c >> 6) & 0x3F));
            dest[count++] = char(0x80 | (c & 0x3F));
            ++i;
        }
    }
    // With maxDestBytes 0, count becomes -1, no terminator is written and the result is 0.
    if (count >= maxDestBytes)
        count = maxDestBytes - 1;
    if (count >= 0)
        dest[count] = '\0';
    return count + 1;
}

QByteArray Utf8EncodeWide(const QString &w)
{
    if (w.isEmpty())
        return QByteArray();
    // Three bytes per unit covers the worst case (a pair takes 4 of its 6), and the extra byte
    // holds the zero, so the buffer is never full and nothing is cut off.
    QByteArray buffer(w.size() * 3 + 1, '\0');
    const int written = UnicodeToUtf8(buffer.data(), int(buffer.size()), reinterpret_cast<const char16_t *>(w.utf16()), int(w.size()));
    // written counts the terminator, which the QByteArray does not keep.
    buffer.truncate(written > 0 ? written - 1 : 0);
    return buffer;
}

QByteArray AnsiToUtf8(const QString &s)
{
    return Utf8EncodeWide(s);
}

QString RemovePolishChars(const QString &s)
{
    static const QString polish = QStringLiteral("ąćęśłżźóńĄĆĘŚŁŻŹÓŃ");
    // Both strings have 18 characters in the same order, so an index found in polish selects its
    // plain letter; the split literal is one string.
    static const QString plain = QStringLiteral("acesl" "zzon" "ACESL" "ZZON");
    QString out = s;
    for (QChar &c : out) {
        // A character not in the list gives -1 and stays as it is.
        const qsizetype at = polish.indexOf(c);
        if (at >= 0)
            c = plain.at(at);
    }
    return out;
}

} // namespace brx
