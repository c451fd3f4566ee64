/*
 * Builds the mail test form and sends mail through the mail layer. SendMail with a blank sender
 * opens the form modally and sends nothing. Otherwise it composes a message, sends it with the
 * given SMTP settings or the installation's, and reports a failure through the current dialog seam
 * unless a termination has been signalled. The returned MailResult tells which of these happened,
 * with the form's exec result or the failure text.
 */
#include "reportframe/fMyMail.h"

#include "core/DialogSeam.h"
#include "core/InstallSettings.h"
#include "core/Termination.h"
#include "reportframe/WaitCursor.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace brx {

TfrmMyMail::TfrmMyMail(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMyMail"));
    auto *layout = new QVBoxLayout(this);

    auto *sending = new QGroupBox(QStringLiteral("Ustawienia wysyłania maila"), this);
    auto *sendingForm = new QFormLayout(sending);
    m_edtDNS = new QLineEdit(sending);
    // The timeout field starts at 5000; nothing here reads it back.
    m_edtTimeOut = new QLineEdit(QStringLiteral("5000"), sending);
    m_edtSender = new QLineEdit(sending);
    sendingForm->addRow(QStringLiteral("DNS server IP adres:"), m_edtDNS);
    sendingForm->addRow(QStringLiteral("DNS server timeout:"), m_edtTimeOut);
    sendingForm->addRow(QStringLiteral("Wysyłający - adres email:"), m_edtSender);
    layout->addWidget(sending);

    auto *test = new QGroupBox(QStringLiteral("Dane do testowego wysłania"), this);
    auto *testForm = new QFormLayout(test);
    m_edtRecipient = new QLineEdit(test);
    m_edtMailAll = new QLineEdit(test);
    m_edtMailCC = new QLineEdit(test);
    m_edtSubject = new QLineEdit(test);
    m_mmoMessageText = new QPlainTextEdit(test);
    m_edMailTest = new QLineEdit(test);
    m_lbErr = new QListWidget(test);
    m_lbEvents = new QListWidget(test);
    m_btnSendMail = new QPushButton(QStringLiteral("Wysyłka - test maila"), test);
    testForm->addRow(QStringLiteral("Odbiorca - adres email:"), m_edtRecipient);
    testForm->addRow(QStringLiteral("Lista odbiorców:"), m_edtMailAll);
    testForm->addRow(QStringLiteral("CC"), m_edtMailCC);
    testForm->addRow(QStringLiteral("Temat:"), m_edtSubject);
    testForm->addRow(QStringLiteral("Tekst maila:"), m_mmoMessageText);
    testForm->addRow(m_edMailTest);
    testForm->addRow(m_lbErr);
    testForm->addRow(m_lbEvents);
    testForm->addRow(m_btnSendMail);
    layout->addWidget(test);

    m_sbMain = new QStatusBar(this);
    layout->addWidget(m_sbMain);

    // The object names are set in one table after construction so tests and lookups by name find
    // each widget.
    const QList<QPair<QWidget *, const char *>> names = {
        {m_edtDNS, "edtDNS"}, {m_edtTimeOut, "edtTimeOut"}, {m_edtSender, "edtSender"},
        {m_edtRecipient, "edtRecipient"}, {m_edtMailAll, "edtMailAll"}, {m_edtMailCC, "edtMailCC"},
        {m_edtSubject, "edtSubject"}, {m_mmoMessageText, "mmoMessageText"}, {m_edMailTest, "edMailTest"},
        {m_lbErr, "lbErr"}, {m_lbEvents, "lbEvents"}, {m_btnSendMail, "btnSendMail"}, {m_sbMain, "sbMain"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));

    // Reads the installation settings each time the form is built.
    m_edtDNS->setText(InstallSettings::load().smtpHost());
}

void TfrmMyMail::LogEvent(const QString &text)
{
    m_lbEvents->addItem(text);
    m_sbMain->showMessage(text);
    // Lets the list and status bar repaint while a long step runs; it also handles any other
    // pending events, user input included, before returning.
    QCoreApplication::processEvents();
}

mail::Message composeMail(const QString &sender, const QString &recipients, const QString &cc,
                          const QString &subject, const QStringList &body, const QStringList &attachments)
{
    mail::Message m;
    m.sender = sender.trimmed();
    m.to = mail::splitAddressList(recipients);
    m.cc = mail::splitAddressList(cc);
    m.subject = subject;
    // The body lines are joined with CRLF into the HTML body as given, with no escaping or HTML
    // wrapping here.
    m.htmlBody = body.join(QStringLiteral("\r\n"));
    m.attachments = attachments;
    return m;
}

MailResult SendMail(const QString &sender, const QString &recipients, const QString &cc, const QString &subject,
                    const QStringList &body, const QStringList &attachments)
{
    // Loads the installation settings again at every call, so changed settings apply to the next
    // mail.
    return SendMail(sender, recipients, cc, subject, body, attachments,
                    mail::SmtpSettings::fromInstallation(InstallSettings::load()));
}

MailResult SendMail(const QString &sender, const QString &recipients, const QString &cc, const QString &subject,
                    const QStringList &body, const QStringList &attachments, const mail::SmtpSettings &server)
{
    MailResult result;
    // A sender that is blank or only whitespace means no sending at all: the form opens instead,
    // and its exec result goes back in modalResult.
    if (sender.trimmed().isEmpty()) {
        WaitCursorPause pause; // the form waits for the user under the normal cursor
        TfrmMyMail form;
        result.status = MailResult::Status::FormShown;
        result.modalResult = form.exec();
        return result;
    }
    const mail::SendResult sent = mail::sendMail(composeMail(sender, recipients, cc, subject, body, attachments), server);
    // On success userMessage stays empty.
    if (sent.sent) {
        result.status = MailResult::Status::Sent;
        return result;
    }
    // The mail layer's text is kept in the result whether or not it is shown.
    result.status = MailResult::Status::NotSent;
    result.userMessage = sent.userMessage;
    // Given up because the program is asked to end: logged by the mail layer, not shown to the user who asked.
    if (terminationSignal())
        return result;
    DialogSeam::Message m;
    m.title = QStringLiteral("BŁĄD !");
    m.text = sent.userMessage;
    m.icon = DialogSeam::Icon::Error;
    // The answer is not used; the message only informs the user of the failure.
    DialogSeam::current().ask(m);
    return result;
}

} // namespace brx
