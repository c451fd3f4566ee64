#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace brx {

struct ReportContext;

// The name of a TETA file: prefix + dealer (trimmed; the importer files have none) + "_" when there is a
// dealer, then "yyyyMMdd_hhmm.csv" of `now`: "OT_N_KW19_20240331_1425.csv", "IH_ALL_20240331_1425.csv".
QString tetaFileName(const QString &prefix, const QString &dealer, const QDateTime &now);
// The target in a TETA folder: the folder (trimmed) + "/" + name; the name alone (no folder, never
// delivered) when the folder is blank.
QString tetaTargetPath(const QString &folder, const QString &name);

// Copies a written file to its TETA target without ever replacing another file there. Delivered when the
// target holds exactly the local file's bytes afterwards (a second run in the same minute with the same
// content counts); otherwise the user is told that the file was not sent and stays local. Returns true
// when delivered.
enum class TetaTargetState { Delivered, NotCopied, OtherFileThere };
TetaTargetState copyToTeta(const QString &local, const QString &target);
bool deliverTetaFile(ReportContext &context, const QString &local, const QString &target);

// Who gets a TETA mail: the user's own address (`ownAddress`, from the host), else TETA_MAIL, else the
// installation's TETA fallback recipient; a privileged user (trimmed user id, exact) always the installation's
// privileged-user TETA recipients.
QString tetaMailRecipients(const QString &ownAddress, const QString &tetaMail, const QString &fallback,
                           const QString &userId, const QStringList &privilegedIds,
                           const QString &privilegedRecipients);
// "Plik  X.csv  został dodany do folderu  /srv/teta/" when delivered; otherwise
// "BŁĄD : Plik  X.csv  NIE ZOSTAŁ DODANY do folderu : /srv/teta/".
QString tetaMailBody(const QString &target, bool delivered);

// The TETA mail of one file: recipients as above (the own address read from the host's QKF234 with the user
// id bound), subject DEALER + two blanks + title without Polish letters, the body line, and the file attached
// only when it was delivered. Returns true when the server accepted the mail; a mail not sent has been shown
// to the user.
bool WyslijMailTETA(ReportContext &context, const QString &target, const QString &title, bool delivered);

// The pause after each accepted mail, in which the window does not react (3000 ms; tests shorten it).
void setTetaMailPause(int ms);

} // namespace brx
