#pragma once

#include <QSqlDatabase>
#include <QString>

namespace brx {

// The host speaks DB2 for i. The stand-in host of the demo and the tests is SQLite behind the same ODBC
// interface, with the host's scalar functions supplied by an extension that its DSN loads. What a function
// cannot supply is syntax; these constructs are rewritten for SQLite, and only for it:
//
//   FETCH FIRST n ROWS ONLY            -> LIMIT n
//   CURRENT DATE                       -> CURDATE()
//   x + 5 DAYS, x - n DAY              -> BRX_ADD_DAYS(x, 5), BRX_ADD_DAYS(x, -(n))
//   x - 12 MONTHS, x + 1 YEAR          -> BRX_ADD_MONTHS(x, -12), BRX_ADD_YEARS(x, 1)
//   SUBSTRING(x FROM a FOR b)          -> substr(x, a, b)
//   POSITION(a IN b)                   -> instr(b, a)
//   CAST(x AS DECIMAL(p, s))           -> DEC(x, p, s)   (also DEC, NUMERIC; a decimal as the host types it)
//   CAST(x AS DATE)                    -> DATE(x)        (a date, where SQLite's cast would give a number)
//
// Durations chain as the host reads them: x + 1 MONTH - 1 DAY is BRX_ADD_DAYS(BRX_ADD_MONTHS(x, 1), -1).
// Literals, quoted names and comments are never touched; everything else goes out as written. The query
// layer calls `sqlForDatabase` for every statement; nothing else knows which host it talks to.
enum class SqlDialect { Host, Sqlite };

// SQLite when the connection is the native SQLite driver or an ODBC connection whose DBMS reports itself as
// SQLite; Host otherwise (the real host, and the local Firebird database).
SqlDialect dialectOf(const QSqlDatabase &db);

// The DBMS name an ODBC connection reports (SQL_DBMS_NAME); empty for other drivers or a closed connection.
QString odbcDbmsName(const QSqlDatabase &db);

// The rewrite itself, whatever the connection.
QString rewriteHostSqlForSqlite(const QString &hostSql);

// The statement as it goes out on `db`: rewritten for SQLite, unchanged otherwise.
QString sqlForDatabase(const QSqlDatabase &db, const QString &hostSql);

} // namespace brx
