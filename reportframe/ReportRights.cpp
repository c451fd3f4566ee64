/*
 * Checks whether a user may run a report against the local PIP_AUTH table, in two steps: first the
 * all-branches value 99999, then the user's own branch. checkReportRight returns a three-way
 * answer. CheckReportRights turns it into a bool, shows the missing-right message itself, and
 * leaves database errors to the caller through `error`.
 */
#include "reportframe/ReportRights.h"

#include "data/MessageHelpers.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace brx {

QString dealerKey(const QString &library)
{
    // A library shorter than eight characters gives only its first two letters upper-cased: "ab"
    // gives "AB", since mid(7, 2) is empty.
    return library.left(2).toUpper() + library.mid(7, 2);
}

QString missingRightMessage(const RightsUser &user, const QString &key)
{
    return QStringLiteral("Brak uprawnień dla ") + user.userId + QStringLiteral(" do wykonania raportu ") + key
        + QStringLiteral(" w ") + dealerKey(user.library) + QStringLiteral(" oddzial ") + user.branch;
}

namespace {

// One lookup; nullopt-like Failed on a database error.
RightsCheck lookup(QSqlDatabase &db, const RightsUser &user, const QString &key, int branch, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Prepare and exec failures both fill `error`, when the caller passed one, and return Failed;
    // any row found grants the right.
    if (!q.prepare(QStringLiteral("select * from PIP_AUTH where BALDOID = ? and NAZWARAPORTU = ? and LIB = ? and BRANCH = ?"))) {
        if (error)
            *error = QStringLiteral("Błąd odczytu uprawnień z lokalnej bazy: ") + q.lastError().text();
        return RightsCheck::Failed;
    }
    q.addBindValue(user.userId);
    q.addBindValue(key);
    q.addBindValue(dealerKey(user.library));
    q.addBindValue(branch);
    if (!q.exec()) {
        if (error)
            *error = QStringLiteral("Błąd odczytu uprawnień z lokalnej bazy: ") + q.lastError().text();
        return RightsCheck::Failed;
    }
    return q.next() ? RightsCheck::Granted : RightsCheck::Missing;
}

} // namespace

RightsCheck checkReportRight(QSqlDatabase &db, const RightsUser &user, const QString &key, QString *error)
{
    // Granted and Failed end the check at once; only Missing goes on to the branch lookup.
    const RightsCheck all = lookup(db, user, key, 99999, error);
    if (all != RightsCheck::Missing)
        return all;
    // BRANCH is a number: a branch that is no number cannot hold a right of its own.
    bool isNumber = false;
    // The branch text is trimmed before parsing: " 04 " looks up branch 4, while "A1" ends as
    // Missing with no second query.
    const int branch = user.branch.trimmed().toInt(&isNumber);
    if (!isNumber)
        return RightsCheck::Missing;
    return lookup(db, user, key, branch, error);
}

bool CheckReportRights(QSqlDatabase &db, const RightsUser &user, const QString &key, const QString &caption,
                       QString *error)
{
    switch (checkReportRight(db, user, key, error)) {
    case RightsCheck::Granted:
        return true;
    case RightsCheck::Missing:
        ShowInfo(caption, missingRightMessage(user, key));
        return false;
    case RightsCheck::Failed:
        // On Failed, `error` was already filled by lookup, and nothing is shown here.
        return false;
    }
    return false;
}

} // namespace brx
