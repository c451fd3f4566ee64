#include "core/InstallSettings.h"

#include "core/OutputFile.h"
#include "core/ProgramFolder.h"
#include "core/RunFolder.h"
#include "core/Windows1250.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QStringDecoder>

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

// QSettings reads a binary file without complaint, as no keys: only a text file can be settings. A control
// character other than tab and line ends marks binary content (a value in another encoding is still text).
bool isText(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    Q_UNUSED(decoded)
    return !utf8.hasError();
}

// The values of an INI file by key ("General/" dropped); nothing when QSettings cannot parse it.
std::optional<QHash<QString, QString>> iniValues(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return std::nullopt;
    QHash<QString, QString> values;
    const QStringList keys = ini.allKeys();
    for (const QString &k : keys) {
        // QSettings splits unquoted commas into a list; the settings are plain texts.
        const QVariant v = ini.value(k);
        values.insert(k.startsWith(QLatin1String("General/")) ? k.mid(8) : k,
                      v.userType() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString());
    }
    return values;
}

// QSettings reads INI files as UTF-8. A file carried over from the Windows installation is in Windows-1250:
// its text goes to QSettings as a UTF-8 copy in a run folder of its own (mode 0700, the copy 0600; it holds
// the secrets), removed at once.
std::optional<QHash<QString, QString>> iniValuesFromWindows1250(const QByteArray &bytes)
{
    RunFolder folder(QDir::tempPath(), QStringLiteral("ustawienia"));
    if (!folder.isValid())
        return std::nullopt;
    const QString copy = folder.filePath(InstallSettings::fileName());
    {
        QFile file(copy);
        const QByteArray utf8 = cp1250::decode(bytes).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || file.write(utf8) != utf8.size())
            return std::nullopt;
    }
    return iniValues(copy);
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
};

InstallSettings::InstallSettings(const QString &iniPath)
    : m_path(iniPath)
{
    auto store = std::make_shared<Store>();
    QFile file(iniPath);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        std::optional<QHash<QString, QString>> values;
        if (isText(bytes))
            values = isUtf8(bytes) ? iniValues(iniPath) : iniValuesFromWindows1250(bytes);
        if (values) {
            for (const char *k : AllKeys)
                m_readable = m_readable || values->contains(QString::fromLatin1(k));
        }
        if (m_readable)
            store->values = std::move(*values);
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
    const auto it = m_store->values.constFind(QString::fromLatin1(k));
    return it == m_store->values.constEnd() ? defaultValue : it.value();
}

QString InstallSettings::typed(const char *k) const
{
    const TypedKey &t = typedKey(k);
    const QString value = text(k, QString()).trimmed().toLower();
    return !value.isEmpty() && t.accepts(value) ? value : QString::fromLatin1(t.defaultValue);
}

QList<InstallSettings::BadValue> InstallSettings::badValues() const
{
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
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("tak");
}

QString InstallSettings::updateBaseUrl() const { return text(key::UpdateBaseUrl, QString()); }
QString InstallSettings::updatePublisherKey() const { return text(key::UpdatePublisherKey, QString()); }
QString InstallSettings::gusLibraryPath() const { return text(key::GusLibraryPath, QString()); }

qint64 InstallSettings::updateMaxDownloadBytes() const
{
    return typed(key::UpdateMaxDownloadMB).toLongLong() * 1024 * 1024;
}

int InstallSettings::gusLookupTimeoutSeconds() const
{
    return typed(key::GusLookupTimeoutSeconds).toInt();
}

bool InstallSettings::write(const QString &iniPath, const Values &values, QString *error)
{
    OutputFile file(iniPath, OutputFile::Replace::Yes, OutputFile::Readers::OwnerOnly);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray out("[General]\n");
    for (const auto &[name, value] : values) {
        QString v = value;
        // Quote every value so that commas, semicolons and line breaks survive QSettings' parser.
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"));
        out += name.toUtf8() + "=\"" + v.toUtf8() + "\"\n";
    }
    file.write(out);
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace brx
