#include "core/InstallSettingsCheck.h"

#include "core/DialogSeam.h"
#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brx {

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
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!(info.permissions() & others))
        return {};
    QFile file(settings.path());
    if (file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {{Kind::Tightened, QStringLiteral("Plik ustawień instalacji %1 mógł być czytany przez innych "
                                                 "użytkowników; zmieniono jego uprawnienia na 0600.").arg(path)}};
    return {{Kind::TooOpen, QStringLiteral("Plik ustawień instalacji %1 mogą czytać inni użytkownicy, a jego "
                                           "uprawnień nie można zmienić (%2). Zmień je na 0600 (tylko właściciel).")
                                .arg(path, file.errorString())}};
}

void reportInstallSettingsFile(const InstallSettings &settings, bool unattended)
{
    for (const InstallSettingsFinding &f : checkInstallSettingsFile(settings)) {
        if (f.kind == InstallSettingsFinding::Kind::Tightened) {
            writeLog(f.message);
            continue;
        }
        if (!unattended)
            writeLog(f.message);
        DialogSeam::inform(QStringLiteral("Ustawienia instalacji"), f.message, DialogSeam::Icon::Warning);
    }
}

} // namespace brx
