#pragma once

#include "core/InstallSettings.h"

#include <QList>
#include <QString>

namespace brx {

// What start-up tells about the installation settings file, besides the values it reads.
struct InstallSettingsFinding
{
    enum class Kind {
        Missing,    // no file: every value is the built-in default
        Unreadable, // a file that cannot be read: the same
        Tightened,  // others could read it; now mode 0600
        TooOpen,    // others can read it and its mode could not be changed
        BadValue,   // a typed setting whose value it does not take: its default serves (one finding a key)
        UnknownKey, // a key the program does not know, left out (one finding a line)
        BadLine,    // a line the reader could not read (one finding a line); the rest of the file is read
    };
    Kind kind;
    QString message; // Polish, names the file; never a value but the typed settings' (no secrets)
};

// Checks the file `settings` was read from; a file that others may read (mode wider than 0600) is made 0600.
// Also names each typed setting whose value does not parse or lies outside its range, with the value; each
// line that could not be read and each key the program does not know, with its line and the known key it
// most likely means.
QList<InstallSettingsFinding> checkInstallSettingsFile(const InstallSettings &settings);

// Checks the file once at start-up and tells what it found: every finding in the log; a missing or unreadable
// file, one that stays open to others, a value that serves as its default, a line that could not be read and
// an unknown key also through the dialog seam (in
// an unattended run the seam writes it to the log and standard error, so it is not logged twice).
void reportInstallSettingsFile(const InstallSettings &settings, bool unattended);

} // namespace brx
