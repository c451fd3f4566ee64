#pragma once

#include <QString>

namespace brx {

// The folder of the program's own engine root, beside the executable.
inline constexpr const char *EngineRootFolder = "firebird";

// The embedded Firebird engine reads its configuration from the root folder that the environment variable
// FIREBIRD names. The program brings its own root (EngineRootFolder in `executableDir`, made by the build:
// Classic mode, so that the program left open and an unattended job open the local database at the same
// time) and points FIREBIRD at it, unless FIREBIRD is set already (the user's choice stands) or the folder
// holds no firebird.conf (the engine then keeps the machine-wide configuration).
// Call before the first attach: the engine reads its configuration once per process.
// Returns the root in effect, or an empty text when the engine keeps its default.
QString useOwnEngineRoot(const QString &executableDir);

// The ICU conversion library of the engine root FIREBIRD names (lib/libicuuc.so.5, made by the build), loaded
// once per process; call before the first attach. Without it the engine's first attach searches the library
// path for dozens of ICU versions (about 1,900 files, 470 reloads of the library cache); with it the engine
// finds its conversions among the loaded libraries. True when the library is loaded; false without a root or
// without the library in it (the engine then searches as before).
bool loadEngineIcu();

} // namespace brx
