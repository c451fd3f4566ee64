#pragma once

#include "mail/SmtpClient.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace brx {

// What became of one mail.
struct MailResult
{
    enum class Status {
        Sent,      // the server accepted it for every recipient
        NotSent,   // nothing went out; userMessage says why (it was shown and logged already)
        FormShown, // no sender: the mail form was shown instead, nothing was sent
    };
    Status status = Status::NotSent;
    QString userMessage;
    int modalResult = 0; // the mail form's result (FormShown)

    bool sent() const { return status == Status::Sent; }
};

// The mail form `TfrmMyMail`: the SMTP server and sender, a test message and the event lists. It is shown only
// when a caller gives no sender.
class TfrmMyMail : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMyMail(QWidget *parent = nullptr);

    QLineEdit *edtDNS() const { return m_edtDNS; }
    QLineEdit *edtTimeOut() const { return m_edtTimeOut; }
    QLineEdit *edtSender() const { return m_edtSender; }
    QLineEdit *edtRecipient() const { return m_edtRecipient; }
    QLineEdit *edtMailAll() const { return m_edtMailAll; }
    QLineEdit *edtMailCC() const { return m_edtMailCC; }
    QLineEdit *edtSubject() const { return m_edtSubject; }
    QPlainTextEdit *mmoMessageText() const { return m_mmoMessageText; }
    QLineEdit *edMailTest() const { return m_edMailTest; }
    QListWidget *lbErr() const { return m_lbErr; }
    QListWidget *lbEvents() const { return m_lbEvents; }
    QPushButton *btnSendMail() const { return m_btnSendMail; }
    QStatusBar *sbMain() const { return m_sbMain; }

    // Adds a line to the event list and the status bar and lets the window repaint.
    void LogEvent(const QString &text);

private:
    QLineEdit *m_edtDNS;
    QLineEdit *m_edtTimeOut;
    QLineEdit *m_edtSender;
    QLineEdit *m_edtRecipient;
    QLineEdit *m_edtMailAll;
    QLineEdit *m_edtMailCC;
    QLineEdit *m_edtSubject;
    QPlainTextEdit *m_mmoMessageText;
    QLineEdit *m_edMailTest;
    QListWidget *m_lbErr;
    QListWidget *m_lbEvents;
    QPushButton *m_btnSendMail;
    QStatusBar *m_sbMain;
};

// The mail as SendMail sends it: To and Cc cut at ";" (empty entries skipped), the body lines joined with line
// breaks as the HTML part, the attachments in order.
mail::Message composeMail(const QString &sender, const QString &recipients, const QString &cc,
                          const QString &subject, const QStringList &body, const QStringList &attachments);

// Every mail of the program goes through here. With a sender (not blank) the mail is sent at once through the
// SMTP server of the installation settings, without a window; the wait keeps the application's window
// responsive. A mail that could not be sent (server, refused recipient, missing attachment, ...) is logged and
// reported to the user through the dialog seam (caption "BŁĄD !"; an unattended run writes it to the log and
// standard error); the caller gets NotSent and must not report success. With a blank sender the mail form is
// shown modally and nothing is sent.
MailResult SendMail(const QString &sender, const QString &recipients, const QString &cc, const QString &subject,
                     const QStringList &body, const QStringList &attachments);
// The same with the server given (tests, callers that have their own settings).
MailResult SendMail(const QString &sender, const QString &recipients, const QString &cc, const QString &subject,
                    const QStringList &body, const QStringList &attachments, const mail::SmtpSettings &server);

} // namespace brx
