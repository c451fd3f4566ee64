#pragma once

#include "core/InstallSettings.h"
#include "mail/MailMessage.h"
#include "mail/SmtpSteps.h"

#include <QString>

#include <functional>

namespace brx::mail {

// Where and how mail goes out. Taken from the installation settings; `caFile` is only for servers whose
// certificate is not in the system's store (the tests' own server).
struct SmtpSettings
{
    QString host;
    int port = 25;
    InstallSettings::SmtpTlsMode tls = InstallSettings::SmtpTlsMode::Try;
    QString user;     // empty: no login
    QString password; // never logged or shown
    QString caFile;
    // How long each step may wait; a step past its limit ends the send, and the message names the step.
    SmtpLimits limits;

    static SmtpSettings fromInstallation(const InstallSettings &settings);
};

// The outcome of one send. `sent` is true only when the server accepted the message for every recipient.
struct SendResult
{
    bool sent = false;
    QString userMessage; // Polish, for a message box or standard error: why the mail was not sent
    QString serverReply; // the server's last reply lines, when there was one
    QString detail;      // libcurl's own text, for the log
};

// Receives the progress lines of a send ("Attempting connect", ...), for the mail form's event list.
using EventSink = std::function<void(const QString &line)>;

// Builds `message` and sends it in one SMTP conversation: STARTTLS when the server offers it (mode "try"),
// required (mode "required") or never ("off"); login when a user is set; every recipient of To and Cc must be
// accepted, otherwise nothing is sent. Runs on the calling thread and keeps the application's events going
// while it waits. A failure is written to the log (without secrets) and returned; it is never reported as sent.
// Once the program is asked to end (terminationSignal()), a send under way is given up and none starts.
SendResult sendMail(const Message &message, const SmtpSettings &settings, const EventSink &events = {});

} // namespace brx::mail
