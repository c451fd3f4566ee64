#pragma once

#include <QString>

namespace brx {

// The program folder holds the settings files, the local database, the layouts and templates.
// It is the folder of the executable unless BRX_PROGRAM_DIR names another one.
QString programDir();

// A path below the program folder; `relative` uses '/' separators ("Dane/BRXReports.FDB").
QString programPath(const QString &relative);

// The fixed sub-folders of the program folder.
namespace folders {
inline constexpr const char *Data = "Dane";
inline constexpr const char *Reports = "Reports";
inline constexpr const char *Skeleton = "Skeleton";
inline constexpr const char *Log = "log";
inline constexpr const char *Printouts = "Wydruki";
inline constexpr const char *Temp = "tmp";
} // namespace folders

// Creates the sub-folders that the program writes into (log, Wydruki, tmp) when they are missing.
// Returns false when one of them cannot be created.
bool ensureWritableFolders();

} // namespace brx
