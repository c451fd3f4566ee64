#pragma once

#include "reportframe/PrintedReport.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace brx {

class ReportRegistry;
class TDM;

// One row of the local table MAIL_CONFIG: an unattended stock job.
struct MailConfigRow
{
    QString par1;
    QString library; // LIB, trimmed
    QString branch;  // BRANCH as text, trimmed
    QString mailTo;
    QString mailCc;
};

// The first MAIL_CONFIG row whose PAR1 equals `argument` exactly (bound as a parameter), or nothing.
// Throws DataError (LocalDbError) when the local database cannot be read.
std::optional<MailConfigRow> readMailConfig(TDM &dm, const QString &argument);

// Checks the row before anything of it is used: LIB letters and digits only, BRANCH a number. Returns the
// Polish message for the log when it is unusable, else an empty text.
QString mailConfigProblem(const MailConfigRow &row);

// The subject and the HTML body lines of the stock mail. `branchSuffix` is " dla " + the branch name;
// `contactAddresses` the installation's MailContactAddresses (addresses separated by commas or
// semicolons, joined here with " lub ").
QString stockMailSubject(const QDate &today, const QString &branchSuffix);
QStringList stockMailBody(const QDate &today, const QString &branchSuffix, const QString &contactAddresses);

// Registers the stock reports and the unattended stock job's two steps (StanmagazynuPwTClick, which in the
// job takes library and branch from MAIL_CONFIG and hands its PDF and branch name on, and
// WyslijSTANMAGPlikMail).
void registerStockReports(ReportRegistry &registry);

} // namespace brx
