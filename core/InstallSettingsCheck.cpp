/*
 * Turns the state of the installation settings file into Polish findings and passes them to the
 * log and the dialog seam. checkInstallSettingsFile stops at the two cases that rule out the rest:
 * a missing file, or one that is not a file or not readable. Each of these comes back alone, with
 * a note that built-in values serve. Otherwise it first narrows a file open to group or others to
 * 0600, then adds one finding per unreadable line, unknown key and bad typed value, in that order.
 * reportInstallSettingsFile runs the check and routes each finding by its kind and by whether the
 * run is unattended.
 */
#include "core/InstallSettingsCheck.h"

#include "core/DialogSeam.h"
#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brx {

namespace {

// A value as a warning quotes it: a long one cut short.
QString shownValue(const QString &value)
{
    // A value of 75 characters is shown as its first 60 and an ellipsis; one of 60 or fewer stays
    // whole.
    constexpr int Longest = 60;
    return value.size() <= Longest ? value : value.left(Longest) + QStringLiteral("…");
}

} // namespace

QList<InstallSettingsFinding> checkInstallSettingsFile(const InstallSettings &settings)
{
    using Kind = InstallSettingsFinding::Kind;
    const QString path = QDir::toNativeSeparators(settings.path());
    const QString defaults = QStringLiteral(" Program używa wartości wbudowanych (konta, serwer poczty, klucze).");
    const QFileInfo info(settings.path());
    if (!info.exists())
        return {{Kind::Missing, QStringLiteral("Brak pliku ustawień instalacji %1.").arg(path) + defaults}};
    if (!info.isFile() || !settings.isReadable())
        return {{Kind::Unreadable, QStringLiteral("Nie można odczytać pliku ustawień instalacji %1.").arg(path) + defaults}};
    QList<InstallSettingsFinding> findings;
    // Any group or other bit counts as too open, whether read, write or execute: mode 0640 does,
    // 0600 does not.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.permissions() & others) {
        QFile file(settings.path());
        // On success the finding only reports the change; on failure it quotes the system's error
        // text, and the user is asked to set the mode by hand.
        if (file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            findings.append({Kind::Tightened, QStringLiteral("Plik ustawień instalacji %1 mógł być czytany przez "
                                                             "innych użytkowników; zmieniono jego uprawnienia na "
                                                             "0600.").arg(path)});
        else
            findings.append({Kind::TooOpen, QStringLiteral("Plik ustawień instalacji %1 mogą czytać inni "
                                                           "użytkownicy, a jego uprawnień nie można zmienić (%2). "
                                                           "Zmień je na 0600 (tylko właściciel).")
                                                .arg(path, file.errorString())});
    }
    for (const IniContent::Problem &line : settings.unreadableLines())
        findings.append({Kind::BadLine, QStringLiteral("Plik ustawień instalacji %1, wiersz %2: %3")
                                            .arg(path).arg(line.line).arg(line.text)});
    for (const InstallSettings::UnknownKey &unknown : settings.unknownKeys()) {
        // With no known key near it, the text names only the unknown key; otherwise it names both,
        // as a question.
        const QString text = unknown.nearest.isEmpty()
            ? QStringLiteral("Plik ustawień instalacji %1, wiersz %2: nieznany klucz %3; program go pomija.")
                  .arg(path).arg(unknown.line).arg(unknown.key)
            : QStringLiteral("Plik ustawień instalacji %1, wiersz %2: nieznany klucz (%3: czy chodziło o %4?); "
                             "program go pomija.")
                  .arg(path).arg(unknown.line).arg(unknown.key, unknown.nearest);
        findings.append({Kind::UnknownKey, text});
    }
    for (const InstallSettings::BadValue &bad : settings.badValues()) {
        const QString text = QStringLiteral("Plik ustawień instalacji %1: wartość „%2” klucza %3 jest błędna "
                                            "(dozwolone: %4); program używa wartości domyślnej %5.")
                                 .arg(path, shownValue(bad.value), bad.key, bad.expected, bad.defaultValue);
        findings.append({Kind::BadValue, text});
    }
    return findings;
}

void reportInstallSettingsFile(const InstallSettings &settings, bool unattended)
{
    for (const InstallSettingsFinding &f : checkInstallSettingsFile(settings)) {
        // A narrowed mode is only logged: the user has nothing left to do about it.
        if (f.kind == InstallSettingsFinding::Kind::Tightened) {
            writeLog(f.message);
            continue;
        }
        // In an unattended run the seam logs the message itself, so it is written here only in an
        // interactive run.
        if (!unattended)
            writeLog(f.message);
        DialogSeam::inform(QStringLiteral("Ustawienia instalacji"), f.message, DialogSeam::Icon::Warning);
    }
}

} // namespace brx
