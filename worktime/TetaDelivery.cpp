/*
 * Names a TETA file, copies it to its TETA folder and mails the outcome. tetaFileName and
 * tetaTargetPath build the name and the target. deliverTetaFile runs copyToTeta, which never
 * replaces a file and judges delivery by comparing bytes, and it tells the user when the file
 * stays local. WyslijMailTETA picks the recipients through tetaMailRecipients, reading the user's
 * own address from the host when needed. It then sends the tetaMailBody text, with the file
 * attached only when it was delivered.
 */
#include "worktime/TetaDelivery.h"

#include "core/InstallSettings.h"
#include "core/OutputFile.h"
#include "data/HostConnection.h"
#include "data/fTools.h"
#include "dataset/Query.h"
#include "forms/TetaQueries.h"
#include "reportframe/ReportMail.h"
#include "reportframe/ReportRun.h"
#include "run/MenuRules.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"
#include "worktime/TetaSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brx {

namespace {

// Milliseconds to wait after each accepted mail. The value is 3000 unless setTetaMailPause changes
// it, and it is read at each WyslijMailTETA.
int g_mailPause = 3000;

bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // Files that cannot be opened, or files of different sizes, count as different without being
    // read; otherwise the full contents are compared.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    return fa.readAll() == fb.readAll();
}

// The user's own address on the host; empty when the host has none.
QString ownMailAddress(ReportContext &context)
{
    HostConnection &host = hostOf(context);
    host.ensureOpen();
    Query q(QStringLiteral("qryTmp"), host.database());
    q.setForwardOnly(true);
    q.setSql(substituteLibrary(tetaUserMailSql(), host.library()));
    q.setParam(QStringLiteral("UZ"), context.settings.userId.trimmed().toUpper());
    q.open();
    const QString address = q.isEmpty() ? QString() : q.value(QStringLiteral("IZEMAL")).toString().trimmed();
    q.close();
    return address;
}

} // namespace

QString tetaFileName(const QString &prefix, const QString &dealer, const QDateTime &now)
{
    // A blank dealer adds nothing: prefix "BONUS_ALL_" with no dealer at 14:25 on 2024-03-31 gives
    // "BONUS_ALL_20240331_1425.csv".
    const QString d = dealer.trimmed();
    return prefix + (d.isEmpty() ? QString() : d + QLatin1Char('_')) + now.toString(QStringLiteral("yyyyMMdd_HHmm"))
           + QStringLiteral(".csv");
}

QString tetaTargetPath(const QString &folder, const QString &name)
{
    const QString f = folder.trimmed();
    return f.isEmpty() ? name : f + QLatin1Char('/') + name;
}

TetaTargetState copyToTeta(const QString &local, const QString &target)
{
    // A relative target, such as the bare name produced by a blank folder, is never copied;
    // neither is a local file that does not exist.
    if (QFileInfo(target).isRelative() || !QFileInfo::exists(local))
        return TetaTargetState::NotCopied;
    // An existing target counts as delivered only when its bytes are identical, as after a rerun
    // in the same minute; anything else there is left untouched.
    if (QFileInfo::exists(target))
        return sameContent(local, target) ? TetaTargetState::Delivered : TetaTargetState::OtherFileThere;
    // Never replaces: a file that appeared meanwhile makes it fail.
    QString error;
    // Even when the copy reports failure, a target that now holds identical bytes counts as
    // delivered.
    if (!copyFileReplacing(local, target, &error, OutputFile::Replace::Never))
        return QFileInfo::exists(target) && sameContent(local, target) ? TetaTargetState::Delivered
                                                                          : TetaTargetState::NotCopied;
    return sameContent(local, target) ? TetaTargetState::Delivered : TetaTargetState::NotCopied;
}

bool deliverTetaFile(ReportContext &context, const QString &local, const QString &target)
{
    const TetaTargetState state = copyToTeta(local, target);
    if (state == TetaTargetState::Delivered)
        return true;
    // Only OtherFileThere names the conflicting target; every other failure gets the general
    // not-sent message.
    if (state == TetaTargetState::OtherFileThere)
        shellOf(context).ShowInfo(QStringLiteral("Zbiór ") + local
                                  + QStringLiteral(" nie zostal wyslany na serwer TETY: w folderze TETA jest już inny "
                                                   "zbiór ")
                                  + target + QStringLiteral(". Zbiór dostępny lokalnie."));
    else
        shellOf(context).ShowInfo(QStringLiteral("Zbiór ") + local
                                  + QStringLiteral(" nie zostal wyslany na serwer TETY. Zbiór dostępny lokalnie."));
    return false;
}

QString tetaMailRecipients(const QString &ownAddress, const QString &tetaMail, const QString &fallback,
                           const QString &userId, const QStringList &privilegedIds,
                           const QString &privilegedRecipients)
{
    // The privileged check comes first, so such a user gets the privileged recipients even when an
    // own address exists.
    if (isPrivilegedUser(userId, privilegedIds))
        return privilegedRecipients;
    if (!ownAddress.trimmed().isEmpty())
        return ownAddress.trimmed();
    if (!tetaMail.trimmed().isEmpty())
        return tetaMail;
    return fallback;
}

QString tetaMailBody(const QString &target, bool delivered)
{
    const QFileInfo info(target);
    QString folder = info.isRelative() ? QString() : info.path();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (delivered)
        return QStringLiteral("Plik  ") + info.fileName() + QStringLiteral("  został dodany do folderu  ") + folder;
    return QStringLiteral("BŁĄD : Plik  ") + info.fileName() + QStringLiteral("  NIE ZOSTAŁ DODANY do folderu : ")
           + folder;
}

bool WyslijMailTETA(ReportContext &context, const QString &target, const QString &title, bool delivered)
{
    const InstallSettings installation = context.installation ? *context.installation : InstallSettings::load();
    const TetaSettings teta = TetaSettings::of(context.settings.record);
    const QString recipients = tetaMailRecipients(
        isPrivilegedUser(context.settings.userId, installation.privilegedUserIds()) ? QString() : ownMailAddress(context),
        teta.mail, installation.tetaFallbackRecipient(), context.settings.userId,
        installation.privilegedUserIds(), installation.tetaPrivilegedRecipients());
    ReportMailContext mail;
    mail.setStatusLine = [&context](const QString &text) { shellOf(context).setStatusLine(text); };
    mail.waitAfterSendMs = g_mailPause;
    mail.sentStatus = QStringLiteral("Mail(e) wysłany(e) do TETA");
    const QString subject = teta.dealer + QStringLiteral("  ") + title;
    // The attachment is left empty when the file was not delivered, so the mail carries only the
    // error body.
    const MailResult sent = SendReportMail(recipients, QString(), delivered ? target : QString(), subject,
                                           {tetaMailBody(target, delivered)}, mail);
    return sent.sent();
}

void setTetaMailPause(int ms)
{
    g_mailPause = ms;
}

} // namespace brx
