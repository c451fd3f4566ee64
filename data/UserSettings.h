#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace brx {

// Values the program remembers for the user between runs (the last folder of the TETA folder picker).
// They live in the user's own settings of the organisation "Halvet", application "BRXRaporty".
// Each key is declared once below, typed, with its default.
template <typename T>
struct UserOption
{
    const char *key;
    T defaultValue;

    T get(const QSettings &store) const
    {
        const QVariant v = store.value(QLatin1String(key));
        return v.isValid() ? v.value<T>() : defaultValue;
    }
    void set(QSettings &store, const T &value) const { store.setValue(QLatin1String(key), value); }
};

namespace userOption {
// The folder last chosen in the main window's folder picker (`JvtDirTETA`).
inline const UserOption<QString> lastFolder{"JvtDirTETA/LastFolder", QString()};
} // namespace userOption

// The user's settings store of this program.
std::unique_ptr<QSettings> openUserSettings();

} // namespace brx
