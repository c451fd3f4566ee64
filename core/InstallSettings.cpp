/*
 * Reads the installation's settings file into a store and answers each setting with its value or a
 * built-in default. The constructor decodes the bytes (UTF-16 by mark or zero pattern, else UTF-8,
 * else Windows-1250), rejects non-text, parses with readIni, keeps known keys with the later line
 * winning, and records unknown keys with the known name they most likely mean. TypedKeys both
 * checks values when read, with typed() falling back to the default, and lists them as bad in
 * badValues(). write() puts every value quoted and escaped under [General], readable by the owner
 * only.
 */
#include "core/InstallSettings.h"

#include "core/OutputFile.h"
#include "core/ProgramFolder.h"
#include "core/Windows1250.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

namespace brx {

namespace key {
// Defaults are the values the delivered program had built in; they serve the demo installation.
constexpr const char *PrivilegedUserIds = "PrivilegedUserIds";
constexpr const char *BatchUserId = "BatchUserId";
constexpr const char *BatchPassword = "BatchPassword";
constexpr const char *PasswordCipherKey = "PasswordCipherKey";
constexpr const char *LocalDatabasePassword = "LocalDatabasePassword";
constexpr const char *SmtpHost = "SmtpHost";
constexpr const char *SmtpPort = "SmtpPort";
constexpr const char *SmtpTls = "SmtpTls";
constexpr const char *SmtpUser = "SmtpUser";
constexpr const char *SmtpPassword = "SmtpPassword";
constexpr const char *ReportMailSender = "ReportMailSender";
constexpr const char *ReportMailFallbackRecipient = "ReportMailFallbackRecipient";
constexpr const char *MailContactAddresses = "MailContactAddresses";
constexpr const char *TetaFallbackRecipient = "TetaFallbackRecipient";
constexpr const char *TetaPrivilegedRecipients = "TetaPrivilegedRecipients";
constexpr const char *LogStatementSql = "LogStatementSql";
constexpr const char *UpdateBaseUrl = "UpdateBaseUrl";
constexpr const char *UpdatePublisherKey = "UpdatePublisherKey";
constexpr const char *UpdateMaxDownloadMB = "UpdateMaxDownloadMB";
constexpr const char *GusLibraryPath = "GusLibraryPath";
constexpr const char *GusLookupTimeoutSeconds = "GusLookupTimeoutSeconds";
} // namespace key

namespace {

// Every key the file may hold: a file with none of them holds no setting.
constexpr const char *AllKeys[] = {
    key::PrivilegedUserIds, key::BatchUserId, key::BatchPassword, key::PasswordCipherKey, key::LocalDatabasePassword,
    key::SmtpHost, key::SmtpPort, key::SmtpTls, key::SmtpUser, key::SmtpPassword, key::ReportMailSender,
    key::ReportMailFallbackRecipient, key::MailContactAddresses, key::TetaFallbackRecipient,
    key::TetaPrivilegedRecipients, key::LogStatementSql, key::UpdateBaseUrl, key::UpdatePublisherKey,
    key::UpdateMaxDownloadMB, key::GusLibraryPath, key::GusLookupTimeoutSeconds};

// Only a text file can be settings: a control character other than tab and line ends marks binary content
// (a value in another encoding is still text).
bool isText(const QString &text)
{
    // A NUL or other control character, as binary content decoded as text would give, makes the
    // whole file no settings.
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return false;
    return true;
}

bool isUtf8(const QByteArray &bytes)
{
    // The decoded text is thrown away; decoding only shows whether the bytes are valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    Q_UNUSED(decoded)
    return !utf8.hasError();
}

// UTF-16 by its byte-order mark, or without one by its zero bytes: text of the Latin alphabet in UTF-16 has a
// zero in every other byte and none between (an editor on Windows saves "Unicode" so).
std::optional<QStringDecoder::Encoding> utf16(const QByteArray &bytes)
{
    if (bytes.startsWith("\xff\xfe"))
        return QStringDecoder::Utf16LE;
    if (bytes.startsWith("\xfe\xff"))
        return QStringDecoder::Utf16BE;
    // Without a mark, an odd length cannot be UTF-16, and an empty file is left to the UTF-8
    // branch.
    if (bytes.isEmpty() || bytes.size() % 2 != 0)
        return std::nullopt;
    qsizetype zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes.at(i) == 0)
            ++(i % 2 ? zeroOdd : zeroEven);
    const qsizetype half = bytes.size() / 2;
    // "A=1" in UTF-16LE is 41 00 3D 00 31 00: three zeros, all at odd positions, half is 3, and
    // 3*2 >= 3 gives little-endian.
    if (zeroEven == 0 && zeroOdd * 2 >= half)
        return QStringDecoder::Utf16LE;
    if (zeroOdd == 0 && zeroEven * 2 >= half)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

// The file's text: UTF-16, UTF-8, or else Windows-1250 (the files carried over from the Windows installation);
// nothing when it is no text.
std::optional<QString> settingsText(const QByteArray &bytes)
{
    QString text;
    if (const auto encoding = utf16(bytes)) {
        QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
        text = decoder.decode(bytes);
        // Bytes that look like UTF-16 but fail to decode as it make the file no text, with no
        // fallback to another encoding.
        if (decoder.hasError())
            return std::nullopt;
    } else if (isUtf8(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        text = cp1250::decode(bytes);
    }
    // A byte-order mark left in the text is dropped so that it does not become part of the first
    // key's name.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    if (!isText(text))
        return std::nullopt;
    return text;
}

// The Damerau-Levenshtein distance of two names, letter case aside: a letter left out, added, changed or two
// swapped count one each ("SmptPort" is one from "SmtpPort").
int nameDistance(const QString &a, const QString &b)
{
    const QString x = a.toLower(), y = b.toLower();
    // A (len+1) by (len+1) table; row 0 and column 0 hold each prefix's distance from the empty
    // name.
    QList<QList<int>> d(x.size() + 1, QList<int>(y.size() + 1));
    for (qsizetype i = 0; i <= x.size(); ++i)
        d[i][0] = int(i);
    for (qsizetype j = 0; j <= y.size(); ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= x.size(); ++i) {
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const int cost = x.at(i - 1) == y.at(j - 1) ? 0 : 1;
            d[i][j] = qMin(qMin(d[i - 1][j] + 1, d[i][j - 1] + 1), d[i - 1][j - 1] + cost);
            // The swap of two neighbouring letters costs one: "smptport" and "smtpport" differ by
            // "pt"/"tp", so their distance is 1, not 2.
            if (i > 1 && j > 1 && x.at(i - 1) == y.at(j - 2) && x.at(i - 2) == y.at(j - 1))
                d[i][j] = qMin(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[x.size()][y.size()];
}

// The known key an unknown one most likely means: within a quarter of its letters (at least one), compared
// without the section ("Poczta/SmtpPort" means SmtpPort); empty when none is that near.
QString nearestKey(const QString &unknown)
{
    // With no "/", lastIndexOf gives -1 and mid(0) keeps the whole name.
    const QString name = unknown.mid(unknown.lastIndexOf(QLatin1Char('/')) + 1);
    QString best;
    int bestDistance = 0;
    for (const char *k : AllKeys) {
        const QString known = QString::fromLatin1(k);
        const int distance = nameDistance(name, known);
        // The limit is a quarter of the known name's length, at least 1: 2 for "SmtpPort" (8
        // letters), 1 for "SmtpTls" (7). On a tie, the earlier key in AllKeys is kept, since only
        // a smaller distance replaces it.
        if (distance <= qMax(1, int(known.size()) / 4) && (best.isEmpty() || distance < bestDistance)) {
            best = known;
            bestDistance = distance;
        }
    }
    return best;
}

bool isWholeNumberIn(const QString &value, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok && n >= min && n <= max;
}

// The installation's settings that are more than a text: what each takes and what serves when its value does
// not. The value is given to `accepts` trimmed and in lower case.
struct TypedKey
{
    const char *key;
    const char *defaultValue;
    const char *expected; // Polish, for the warning
    // Callers pass the value already trimmed and lower-cased, so "Required" and " 25 " are
    // accepted.
    bool (*accepts)(const QString &value);
};

const TypedKey TypedKeys[] = {
    {key::SmtpPort, "25", "numer portu od 1 do 65535",
     [](const QString &v) { return isWholeNumberIn(v, 1, 65535); }},
    {key::SmtpTls, "try", "try, required lub off",
     [](const QString &v) {
         return v == QLatin1String("try") || v == QLatin1String("required") || v == QLatin1String("off");
     }},
    {key::LogStatementSql, "0", "1, true lub tak (włączone) albo 0, false lub nie (wyłączone)",
     [](const QString &v) {
         for (const char *allowed : {"1", "true", "tak", "0", "false", "nie"})
             if (v == QLatin1String(allowed))
                 return true;
         return false;
     }},
    // 16384 MB in bytes fits every size the download counts in.
    {key::UpdateMaxDownloadMB, "512", "liczba megabajtów od 1 do 16384",
     [](const QString &v) { return isWholeNumberIn(v, 1, 16384); }},
    {key::GusLookupTimeoutSeconds, "30", "liczba sekund od 1 do 600",
     [](const QString &v) { return isWholeNumberIn(v, 1, 600); }},
};

// k must be one of TypedKeys' keys; the loop has no other way out.
const TypedKey &typedKey(const char *k)
{
    for (const TypedKey &t : TypedKeys)
        if (qstrcmp(t.key, k) == 0)
            return t;
    Q_UNREACHABLE();
}

} // namespace

struct InstallSettings::Store
{
    QHash<QString, QString> values;
    QList<UnknownKey> unknownKeys;
    QList<IniContent::Problem> unreadableLines;
};

InstallSettings::InstallSettings(const QString &iniPath)
    : m_path(iniPath)
{
    auto store = std::make_shared<Store>();
    QFile file(iniPath);
    // A missing file, or one that cannot be opened, leaves the store empty, so every getter
    // returns its default.
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        if (const std::optional<QString> text = settingsText(bytes)) {
            const IniContent content = readIni(*text);
            for (const IniContent::Entry &e : content.entries) {
                // The match is exact and case-sensitive, so "Poczta/SmtpPort" is unknown and is
                // reported with SmtpPort as its likely meaning.
                const bool known = std::any_of(std::begin(AllKeys), std::end(AllKeys),
                                               [&e](const char *k) { return e.key == QLatin1String(k); });
                if (known)
                    store->values.insert(e.key, e.value); // a key given twice: the later line counts
                else
                    store->unknownKeys.append({e.key, e.line, nearestKey(e.key)});
            }
            store->unreadableLines = content.problems;
            m_readable = !store->values.isEmpty();
        }
        // Unless m_readable was set, the filled store is thrown away, so a file without a known
        // key reports no unknown keys and no unreadable lines either.
        if (!m_readable)
            store = std::make_shared<Store>();
    }
    m_store = store;
}

QString InstallSettings::fileName()
{
    return QStringLiteral("ReportsBRX.ini");
}

InstallSettings InstallSettings::load()
{
    return InstallSettings(programPath(fileName()));
}

QString InstallSettings::text(const char *k, const QString &defaultValue) const
{
    // A key present with an empty value gives the empty text, not the default: "SmtpHost=" yields
    // "" rather than "localhost".
    const auto it = m_store->values.constFind(QString::fromLatin1(k));
    return it == m_store->values.constEnd() ? defaultValue : it.value();
}

QString InstallSettings::typed(const char *k) const
{
    const TypedKey &t = typedKey(k);
    const QString value = text(k, QString()).trimmed().toLower();
    // "SmtpPort=abc" and "SmtpPort=" both give "25"; an accepted value comes back trimmed and in
    // lower case.
    return !value.isEmpty() && t.accepts(value) ? value : QString::fromLatin1(t.defaultValue);
}

QList<InstallSettings::UnknownKey> InstallSettings::unknownKeys() const
{
    return m_store->unknownKeys;
}

QList<IniContent::Problem> InstallSettings::unreadableLines() const
{
    return m_store->unreadableLines;
}

QList<InstallSettings::BadValue> InstallSettings::badValues() const
{
    // Empty values are not listed; the value reported is the one in the file, neither trimmed nor
    // lower-cased.
    QList<BadValue> bad;
    for (const TypedKey &t : TypedKeys) {
        const QString value = text(t.key, QString());
        const QString normal = value.trimmed().toLower();
        if (!normal.isEmpty() && !t.accepts(normal))
            bad.append({QString::fromLatin1(t.key), value, QString::fromUtf8(t.expected),
                        QString::fromLatin1(t.defaultValue)});
    }
    return bad;
}

QStringList InstallSettings::privilegedUserIds() const
{
    QStringList ids;
    // readIni already joins a list as "a,b"; empty parts and surrounding blanks are dropped here,
    // so " a, ,b" gives "a" and "b".
    const QStringList parts = text(key::PrivilegedUserIds, QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        const QString id = p.trimmed();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

QString InstallSettings::batchUserId() const { return text(key::BatchUserId, QStringLiteral("BRXBATCH")); }
QString InstallSettings::batchPassword() const { return text(key::BatchPassword, QString()); }
QString InstallSettings::passwordCipherKey() const { return text(key::PasswordCipherKey, QStringLiteral("BRXKLUC")); }
QString InstallSettings::localDatabasePassword() const { return text(key::LocalDatabasePassword, QStringLiteral("masterkey")); }

QString InstallSettings::smtpHost() const { return text(key::SmtpHost, QStringLiteral("localhost")); }

int InstallSettings::smtpPort() const
{
    // typed() gives only a number from 1 to 65535 or "25", so toInt() has a number to read.
    return typed(key::SmtpPort).toInt();
}

InstallSettings::SmtpTlsMode InstallSettings::smtpTls() const
{
    const QString mode = typed(key::SmtpTls);
    if (mode == QLatin1String("required"))
        return SmtpTlsMode::Required;
    if (mode == QLatin1String("off"))
        return SmtpTlsMode::Off;
    return SmtpTlsMode::Try;
}

QString InstallSettings::smtpUser() const { return text(key::SmtpUser, QString()); }
QString InstallSettings::smtpPassword() const { return text(key::SmtpPassword, QString()); }
QString InstallSettings::reportMailSender() const { return text(key::ReportMailSender, QStringLiteral("brxraporty@localhost")); }
QString InstallSettings::reportMailFallbackRecipient() const { return text(key::ReportMailFallbackRecipient, QString()); }
QString InstallSettings::mailContactAddresses() const { return text(key::MailContactAddresses, QString()); }
QString InstallSettings::tetaFallbackRecipient() const { return text(key::TetaFallbackRecipient, QString()); }
QString InstallSettings::tetaPrivilegedRecipients() const { return text(key::TetaPrivilegedRecipients, QString()); }
bool InstallSettings::logStatementSql() const
{
    const QString v = typed(key::LogStatementSql);
    // Any other accepted word ("0", "false", "nie") and the default "0" mean off.
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("tak");
}

QString InstallSettings::updateBaseUrl() const { return text(key::UpdateBaseUrl, QString()); }
QString InstallSettings::updatePublisherKey() const { return text(key::UpdatePublisherKey, QString()); }
QString InstallSettings::gusLibraryPath() const { return text(key::GusLibraryPath, QString()); }

qint64 InstallSettings::updateMaxDownloadBytes() const
{
    // Megabytes to bytes: the default 512 gives 536870912; the 16384 maximum gives 2^34, within
    // qint64.
    return typed(key::UpdateMaxDownloadMB).toLongLong() * 1024 * 1024;
}

int InstallSettings::gusLookupTimeoutSeconds() const
{
    return typed(key::GusLookupTimeoutSeconds).toInt();
}

bool InstallSettings::write(const QString &iniPath, const Values &values, QString *error)
{
    // On failure to open, the OutputFile's error text goes to *error when error is given, and
    // false is returned.
    OutputFile file(iniPath, OutputFile::Replace::Yes, OutputFile::Readers::OwnerOnly);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Every key goes under [General], so readIni gives each of them back under its bare name.
    QByteArray out("[General]\n");
    for (const auto &[name, value] : values) {
        QString v = value;
        // Quote every value so that commas, semicolons and line breaks survive the reader (readIni, and
        // QSettings as well).
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"));
        // Names are written as given; values are UTF-8 in quotes, so a value `a"b` is written
        // `Key="a\"b"` and `C:\x` as `"C:\\x"`.
        out += name.toUtf8() + "=\"" + v.toUtf8() + "\"\n";
    }
    file.write(out);
    // Nothing written counts until commit() succeeds; on failure its error text is returned the
    // same way.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // After the commit the file is set again to read and write for its owner only.
    QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace brx
