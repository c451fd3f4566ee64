#pragma once

#include "reportframe/fMyMail.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace brx {

struct ReportMailContext
{
    // Writes the main window's status line `Label5` and repaints it at once (may be empty).
    std::function<void(const QString &text)> setStatusLine;
    // The pause after a sent mail, in which the window does not react.
    int waitAfterSendMs = 3000;
    // The status once the server accepted the mail.
    QString sentStatus = QStringLiteral("Mail(e) wysłany(e)");
};

// Mails one produced file without any dialog (the unattended jobs' reports): the sender and, when `recipient` is
// blank, the recipient come from the installation settings (ReportMailSender, ReportMailFallbackRecipient; the
// copy recipient is then dropped). The subject goes out with its Polish letters replaced by plain ones, the body
// lines (the caller ends each with "<br>") unchanged; an empty `attachment` sends none. The status line shows "Wysyłanie maila " + the recipient,
// then "Mail(e) wysłany(e)" followed by the pause, only when the server accepted the mail. A mail that was not
// sent has been shown (through the dialog seam) and logged by SendMail; the result says so, so that an
// unattended job can end with a non-zero exit code.
MailResult SendReportMail(const QString &recipient, const QString &cc, const QString &attachment,
                          const QString &subject, const QStringList &body, const ReportMailContext &context = {});

} // namespace brx
