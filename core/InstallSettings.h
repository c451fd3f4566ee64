#pragma once

#include "core/IniReader.h"

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

namespace brx {

// Values of the installation that are not part of the user's settings record: accounts, keys, the mail
// server, the update address. They live in "ReportsBRX.ini" (INI format, section [General]) in the program
// folder, readable by the owner only. None of them may be logged or shown.
//
// Every key is declared once here, typed and with its default; no other code reads the file.
class InstallSettings
{
public:
    enum class SmtpTlsMode { Try, Required, Off };

    // Reads `iniPath`; a missing file gives every default. Keys that are present but empty keep the empty
    // value (an empty cipher key is legal and leaves the password as it is). A file in UTF-16 (with a byte-order
    // mark, or without one) is read as such, one that is valid UTF-8 as UTF-8, any other as Windows-1250 (the
    // files carried over from the Windows installation). A line that cannot be read is left out and the rest
    // of the file is read (unreadableLines()); a key the program does not know is left out (unknownKeys()).
    explicit InstallSettings(const QString &iniPath);

    // The settings of the program folder ("<program folder>/ReportsBRX.ini").
    static InstallSettings load();
    static QString fileName(); // "ReportsBRX.ini"

    // True when the file exists, is text and holds at least one of the settings below; otherwise every default
    // (an empty file, or one of ordinary words, holds no setting).
    bool isReadable() const { return m_readable; }
    QString path() const { return m_path; }

    QStringList privilegedUserIds() const;
    QString batchUserId() const;
    QString batchPassword() const;
    QString passwordCipherKey() const;
    QString localDatabasePassword() const;

    QString smtpHost() const;
    int smtpPort() const;
    // "try": STARTTLS when offered, and required as soon as a login (SmtpUser) is set; "required"; "off".
    SmtpTlsMode smtpTls() const;
    QString smtpUser() const;
    QString smtpPassword() const;
    QString reportMailSender() const;
    QString reportMailFallbackRecipient() const;
    QString mailContactAddresses() const;
    QString tetaFallbackRecipient() const;
    QString tetaPrivilegedRecipients() const;

    // Debugging: the invoice statement writes its whole host SQL to the log (off by default).
    bool logStatementSql() const;

    QString updateBaseUrl() const;
    QString updatePublisherKey() const; // Ed25519 public key, PEM
    // The largest setup file the self-update downloads, in bytes (UpdateMaxDownloadMB, in MB, default 512; a
    // value outside 1..16384 counts as the default, see badValues()). A larger one is refused before it fills
    // the disk.
    qint64 updateMaxDownloadBytes() const;

    // The GUS register library (export GUS_NIP) by its full path; empty: none installed, the tax-number check
    // stores no register data.
    QString gusLibraryPath() const;
    // How long one register lookup may take before its helper process is ended (GusLookupTimeoutSeconds,
    // default 30; a value outside 1..600 counts as the default, see badValues()).
    int gusLookupTimeoutSeconds() const;

    // A setting of a type (a port, a number, one of a few words, yes or no) whose value in the file is not one
    // it takes: its default serves in its place, and start-up says so (InstallSettingsCheck.h). An empty value
    // counts as none given. These values are no secrets; their texts may be shown.
    struct BadValue
    {
        QString key;          // "SmtpPort"
        QString value;        // as the file gives it: "abc"
        QString expected;     // Polish, what the key takes: "numer portu od 1 do 65535"
        QString defaultValue; // what serves instead: "25"
    };
    QList<BadValue> badValues() const;

    // A key of the file that the program does not know, left out: its line, and the known key it most likely
    // means ("SmptPort": SmtpPort; empty when none is near). A key name, never a value.
    struct UnknownKey
    {
        QString key;
        int line = 0;
        QString nearest;
    };
    QList<UnknownKey> unknownKeys() const;
    // The lines of the file that the reader could not read, each with what it did instead.
    QList<IniContent::Problem> unreadableLines() const;

    // Writes a new settings file with the given values (mode 0600). Used by the build and the tests.
    using Values = QList<QPair<QString, QString>>;
    static bool write(const QString &iniPath, const Values &values, QString *error = nullptr);

private:
    QString text(const char *key, const QString &defaultValue) const;
    // A typed setting's value (trimmed, lower case) when the key takes it, else its default.
    QString typed(const char *key) const;

    QString m_path;
    bool m_readable = false;
    struct Store;
    std::shared_ptr<const Store> m_store;
};

} // namespace brx
