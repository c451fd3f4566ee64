#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

namespace brx::mail {

// How long each step of an SMTP conversation may take, in milliseconds. The program uses the defaults: RFC 5321
// (4.5.3.2) for the server's answers, and 30 s to reach a server at all. Tests scale them down.
struct SmtpLimits
{
    int connectMs = 30 * 1000;        // until the connection stands, the name lookup included
    int greetingMs = 5 * 60 * 1000;   // the server's greeting (220)
    int commandMs = 5 * 60 * 1000;    // the answer to EHLO, STARTTLS (and the encryption), AUTH, MAIL, RCPT
    int dataMs = 2 * 60 * 1000;       // the answer to DATA (354)
    int textMs = 3 * 60 * 1000;       // the message's text moves on at least once in this time
    int dataEndMs = 10 * 60 * 1000;   // the answer to the end of the message's text
    // The answer to QUIT: the mail has been accepted or refused by then, the answer changes nothing.
    int quitMs = 30 * 1000;
};

// Which answer of the server an SMTP conversation waits for, since when and for how long it may. Fed with what
// the client sends and the server answers (as libcurl reports it); asked between waits whether the awaited
// answer is overdue. Once overdue it stays so, and keeps the step that was overdue: the goodbye that follows
// (QUIT) changes nothing. Never keeps a command's arguments (a login's are secret).
class SmtpSteps
{
public:
    enum class Step {
        Connect,  // the connection is being made
        Greeting, // connected, the greeting is awaited
        Command,  // the answer to command()
        Tls,      // the encryption after STARTTLS's 220
        Data,     // the answer to DATA
        Text,     // the client sends the message's text
        DataEnd,  // the answer to the end of the text
        Quit,     // the answer to QUIT
        None,     // the client's turn: nothing awaited
    };

    explicit SmtpSteps(const SmtpLimits &limits);

    // The connection stands: the greeting is awaited from now on. Only the first call counts.
    void connected();
    // A line the client sent ("MAIL FROM:<a@b.pl>", "AUTH PLAIN …"): its command is awaited from now on. A line
    // that is no command (a login's continuation) keeps the step and starts its wait anew.
    void clientSent(const QByteArray &line);
    // A line of the server's; `complete` when it ends a reply ("250 OK", not "250-…").
    void serverSent(const QString &line, bool complete);
    // The client handed on some of the message's text; `finished` when that was the end of it.
    void textMoved(bool finished);

    // True when the awaited answer is later than its limit; from then on always true.
    bool overdue();
    // Whether overdue() has said so.
    bool wasOverdue() const { return m_overdue; }

    // The step that was overdue, else the one in progress.
    Step step() const { return m_overdue ? m_overdueStep : m_step; }
    // For Step::Command: the command as named in messages ("EHLO", "MAIL FROM", "RCPT TO", "AUTH").
    QString command() const { return m_overdue ? m_overdueCommand : m_command; }
    // The limit of step(), in ms.
    int limitMs() const { return m_overdue ? m_overdueLimit : m_limit; }

private:
    void enter(Step step, int limitMs, const QString &command = QString());

    SmtpLimits m_limits;
    Step m_step = Step::Connect;
    QString m_command;
    QString m_lastCommand; // the last command sent, for the lines that continue it
    int m_limit = 0;
    QElapsedTimer m_since;
    bool m_overdue = false;
    Step m_overdueStep = Step::None;
    QString m_overdueCommand;
    int m_overdueLimit = 0;
};

// A limit as messages give it: "30 s", "5 min", "1500 ms".
QString limitText(int ms);

} // namespace brx::mail
