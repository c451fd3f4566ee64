#pragma once

#include <QString>

namespace brx::testing {

// The ODBC installer library (libodbcinst, which the SQLite driver reads its data source from) keeps every
// setting it reads for 20 seconds while it stays loaded, whatever ODBCINI names by then: a second host of
// the same data source name would be reached at the first one's files. A test that points ODBCINI at
// another file, or back, calls this with an odbc.ini of its own (its settings left as they are) so that the next
// connection reads the file that ODBCINI names. Returns false when the library refused the write.
bool forgetOdbcSettings(const QString &ownOdbcIni);

} // namespace brx::testing
