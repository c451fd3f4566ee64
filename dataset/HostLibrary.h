#pragma once

#include <QString>

namespace brx {

// A library name that may go into SQL text: letters A-Z, a-z and digits only, not empty.
bool isValidLibraryName(const QString &library);
// The trimmed library, for code that writes LIBRARY + "." + table into SQL text itself; throws DataError
// with a Polish message when it is empty or holds anything but letters and digits.
QString libraryForSql(const QString &library);

} // namespace brx
