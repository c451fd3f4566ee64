#pragma once

#include <QString>

class QSqlDatabase;

namespace brx {

// The dealer key of report rights, update folders and output names: the first two characters of the library
// upper-cased and its characters 8 and 9 (PLQK0PD04 gives PL04).
QString dealerKey(const QString &library);

// Who asks for a report right: the settings' UZ (host user id), LIBRARY and ODDZIAL (branch).
struct RightsUser
{
    QString userId;
    QString library;
    QString branch;
};

// The Polish text of a missing right:
// "Brak uprawnień dla <UZ> do wykonania raportu <key> w <dealer key> oddzial <ODDZIAL>".
QString missingRightMessage(const RightsUser &user, const QString &key);

enum class RightsCheck { Granted, Missing, Failed };

// Looks the report key up in the local rights table PIP_AUTH of `db`: a row for the user, the key and the
// dealer key with the branch 99999 (every branch) grants the right, else a row with the user's own branch.
// Values are bound as parameters. Missing: the caller shows missingRightMessage(). Failed: the local
// database answered with an error, in `error`.
RightsCheck checkReportRight(QSqlDatabase &db, const RightsUser &user, const QString &key, QString *error);

// The whole step as report handlers call it: true when the user holds the right. A missing right is told to
// the user (ShowInfo titled `caption`) and gives false; a database error gives false with `error` set and
// nothing shown, so that it reaches the caller's one place for errors.
bool CheckReportRights(QSqlDatabase &db, const RightsUser &user, const QString &key, const QString &caption,
                       QString *error);

} // namespace brx
