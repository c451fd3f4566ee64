/*
 * Mails one file for unattended runs: the sender and, when needed, the recipient come from the
 * installation settings. The status line reports each stage through an optional callback. A blank
 * sender stops the run before SendMail with a logged message and an error box; otherwise the
 * SendMail result is returned as it is.
 */
#include "reportframe/ReportMail.h"

#include "core/DialogSeam.h"
#include "core/InstallSettings.h"
#include "core/Log.h"
#include "data/fTools.h"

#include <QThread>

namespace brx {

MailResult SendReportMail(const QString &recipient, const QString &cc, const QString &attachment,
                          const QString &subject, const QStringList &body, const ReportMailContext &context)
{
    const auto status = [&context](const QString &text) {
        if (context.setStatusLine)
            context.setStatusLine(text);
    };
    const InstallSettings settings = InstallSettings::load();
    const QString sender = settings.reportMailSender().trimmed();
    QString to = recipient;
    QString copy = cc;
    if (to.trimmed().isEmpty()) {
        // When the fallback recipient is used, the given copy address is dropped too.
        to = settings.reportMailFallbackRecipient();
        copy.clear();
    }
    status(QStringLiteral("Wysyłanie maila ") + to);

    // A blank sender would open the mail form, which nobody answers in an unattended run.
    if (sender.isEmpty()) {
        MailResult result;
        result.userMessage = QStringLiteral("Mail nie został wysłany.\nBrak adresu nadawcy raportów "
                                            "(ReportMailSender) w ustawieniach instalacji.");
        writeLog(result.userMessage);
        DialogSeam::Message m;
        m.title = QStringLiteral("BŁĄD !");
        m.text = result.userMessage;
        m.icon = DialogSeam::Icon::Error;
        DialogSeam::current().ask(m);
        status(QStringLiteral("Nie wysłano maila do ") + to);
        return result;
    }

    // An empty attachment path becomes an empty list rather than a list holding one empty name.
    const MailResult result = SendMail(sender, to, copy, RemovePolishChars(subject), body,
                                         attachment.isEmpty() ? QStringList() : QStringList{attachment});
    if (!result.sent()) {
        status(QStringLiteral("Nie wysłano maila do ") + to);
        return result;
    }
    status(context.sentStatus);
    // A negative wait is clamped to zero, so the thread is never asked to sleep a wrapped-around
    // unsigned time.
    QThread::msleep(ulong(qMax(0, context.waitAfterSendMs)));
    return result;
}

} // namespace brx
