/*
 * Tracks which server answer an SMTP conversation is waiting for, and for how long it may wait,
 * using the lines libcurl reports. The object starts in Connect, and connected() moves it to
 * Greeting. Each client line picks the next step from its verb. Each complete server reply either
 * starts the text or the encryption, or hands the turn back (None). overdue() checks the timer
 * against the limit and, once it fires, freezes the step, command and limit it reports.
 */
#include "mail/SmtpSteps.h"

#include <QList>

namespace brx::mail {

SmtpSteps::SmtpSteps(const SmtpLimits &limits)
    : m_limits(limits)
{
    enter(Step::Connect, m_limits.connectMs);
}

void SmtpSteps::enter(Step step, int limitMs, const QString &command)
{
    // After overdue() has fired, no step is entered any more, so the later lines (QUIT and its
    // answer) leave the reported step alone.
    if (m_overdue)
        return;
    m_step = step;
    m_limit = limitMs;
    m_command = command;
    m_since.start();
}

void SmtpSteps::connected()
{
    if (m_step == Step::Connect)
        enter(Step::Greeting, m_limits.greetingMs);
}

void SmtpSteps::clientSent(const QByteArray &line)
{
    const QByteArray verb = line.trimmed().split(' ').value(0).toUpper();
    struct Known
    {
        const char *verb;
        const char *named;
    };
    static const Known known[] = {{"EHLO", "EHLO"}, {"HELO", "HELO"},           {"STARTTLS", "STARTTLS"},
                                  {"AUTH", "AUTH"}, {"MAIL", "MAIL FROM"},      {"RCPT", "RCPT TO"},
                                  {"RSET", "RSET"}, {"NOOP", "NOOP"},           {"VRFY", "VRFY"}};
    if (verb == "DATA") {
        enter(Step::Data, m_limits.dataMs, QStringLiteral("DATA"));
        return;
    }
    if (verb == "QUIT") {
        enter(Step::Quit, m_limits.quitMs, QStringLiteral("QUIT"));
        return;
    }
    for (const Known &k : known) {
        if (verb == k.verb) {
            // Only the command's name is kept, never its arguments, so a login's continuation
            // lines can be timed under the same name.
            m_lastCommand = QString::fromLatin1(k.named);
            enter(Step::Command, m_limits.commandMs, m_lastCommand);
            return;
        }
    }
    // A login's answer to the server's challenge: the login's answer is awaited anew.
    enter(Step::Command, m_limits.commandMs, m_lastCommand);
}

void SmtpSteps::serverSent(const QString &line, bool complete)
{
    if (!complete)
        return;
    // 354 after DATA starts the text, and 220 after STARTTLS starts the encryption under the
    // command limit. Any other reply ends the wait.
    const QString code = line.left(3);
    if (m_step == Step::Data && code == QLatin1String("354"))
        enter(Step::Text, m_limits.textMs);
    else if (m_step == Step::Command && m_command == QLatin1String("STARTTLS") && code == QLatin1String("220"))
        enter(Step::Tls, m_limits.commandMs);
    else
        enter(Step::None, 0);
}

void SmtpSteps::textMoved(bool finished)
{
    if (m_step != Step::Text)
        return;
    if (finished)
        enter(Step::DataEnd, m_limits.dataEndMs);
    else
        enter(Step::Text, m_limits.textMs);
}

bool SmtpSteps::overdue()
{
    if (m_overdue)
        return true;
    // None waits for nothing, so it never becomes overdue.
    if (m_step == Step::None || !m_since.hasExpired(m_limit))
        return false;
    m_overdue = true;
    m_overdueStep = m_step;
    m_overdueCommand = m_command;
    m_overdueLimit = m_limit;
    return true;
}

QString limitText(int ms)
{
    // For example, 300000 gives "5 min", 90000 gives "90 s" and 1500 gives "1500 ms".
    if (ms >= 60 * 1000 && ms % (60 * 1000) == 0)
        return QStringLiteral("%1 min").arg(ms / (60 * 1000));
    if (ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

} // namespace brx::mail
