#include "mail/SmtpClient.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Termination.h"
#include "mail/CurlTransfer.h"

#include <QDateTime>
#include <QStringList>

#include <cstring>
#include <memory>
#include <utility>

namespace brx::mail {

SmtpSettings SmtpSettings::fromInstallation(const InstallSettings &settings)
{
    SmtpSettings s;
    s.host = settings.smtpHost().trimmed();
    s.port = settings.smtpPort();
    s.tls = settings.smtpTls();
    s.user = settings.smtpUser();
    s.password = settings.smtpPassword();
    return s;
}

namespace {

// A host name, an IPv4 address or a bracketed IPv6 address; nothing that could change the URL.
bool isPlainHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        const bool ok = (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('.') || c == QLatin1Char('-')
            || c == QLatin1Char(':') || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('_');
        if (!ok)
            return false;
    }
    return true;
}

struct Conversation
{
    explicit Conversation(const SmtpLimits &limits) : steps(limits) {}

    CURL *easy = nullptr;
    SmtpSteps steps;
    QByteArray data;
    qsizetype sent = 0;
    QStringList reply;        // lines of the server's latest reply
    QStringList refusal;      // the latest reply with a 4xx or 5xx code
    bool replyComplete = true;
    bool greeted = false;
    QStringList pendingEvents; // recorded inside callbacks, passed on between waits
    const EventSink *events = nullptr;
};

size_t readData(char *buffer, size_t size, size_t count, void *userp)
{
    auto *c = static_cast<Conversation *>(userp);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = qMin(room, c->data.size() - c->sent);
    if (n > 0) {
        std::memcpy(buffer, c->data.constData() + c->sent, size_t(n));
        c->sent += n;
    }
    c->steps.textMoved(n == 0);
    return size_t(n);
}

// Whether the conversation is to end now: a step past its limit, or the program asked to end. Asked between
// waits and from libcurl's progress callback, which libcurl also calls while it waits on its own (for the
// answer to the end of the text, and to QUIT).
bool giveUp(Conversation &c)
{
    if (c.steps.step() == SmtpSteps::Step::Connect) {
        curl_off_t connectedAfter = 0;
        if (curl_easy_getinfo(c.easy, CURLINFO_CONNECT_TIME_T, &connectedAfter) == CURLE_OK && connectedAfter > 0)
            c.steps.connected();
    }
    return c.steps.overdue() || terminationSignal() != 0;
}

int progress(void *userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return giveUp(*static_cast<Conversation *>(userp)) ? 1 : 0;
}

// Only what the server says is kept: the client's lines may hold the login.
int debugData(CURL *, curl_infotype type, char *data, size_t size, void *userp)
{
    auto *c = static_cast<Conversation *>(userp);
    if (type == CURLINFO_HEADER_OUT)
        c->steps.clientSent(QByteArray(data, qsizetype(size)));
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
    if (line.isEmpty())
        return 0;
    if (c->replyComplete)
        c->reply.clear();
    c->reply << line;
    // "250-..." continues a multi-line reply; "250 ..." ends it.
    c->replyComplete = !(line.size() > 3 && line.at(3) == QLatin1Char('-'));
    c->steps.serverSent(line, c->replyComplete);
    if (c->replyComplete && (line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5'))))
        c->refusal = c->reply;
    if (!c->greeted) {
        c->greeted = true;
        c->pendingEvents << QStringLiteral("Successful connect ... sending message");
    }
    return 0;
}

void flushEvents(void *userp)
{
    auto *c = static_cast<Conversation *>(userp);
    const QStringList lines = std::exchange(c->pendingEvents, {});
    if (c->events && *c->events)
        for (const QString &line : lines)
            (*c->events)(line);
}

// The step that took too long, named; a server whose answers are quoted is never said not to answer.
QString overdueReason(const SmtpSteps &steps, const SmtpSettings &s, bool answered)
{
    const QString server = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
    const QString limit = limitText(steps.limitMs());
    switch (steps.step()) {
    case SmtpSteps::Step::Connect:
        return QStringLiteral("Nie można połączyć się z serwerem poczty %1: połączenie nie powstało w ciągu %2 "
                              "(serwer nieosiągalny lub nie przyjmuje połączeń).").arg(server, limit);
    case SmtpSteps::Step::Greeting:
        return QStringLiteral("Serwer poczty %1 nie odpowiada: przyjął połączenie, ale nie przysłał powitania w "
                              "ciągu %2.").arg(server, limit);
    case SmtpSteps::Step::Command:
    case SmtpSteps::Step::Data:
    case SmtpSteps::Step::Quit:
        return QStringLiteral("Serwer poczty %1 nie przysłał w ciągu %2 odpowiedzi na polecenie %3.")
            .arg(server, limit, steps.command());
    case SmtpSteps::Step::Tls:
        return QStringLiteral("Serwer poczty %1 nie nawiązał w ciągu %2 szyfrowanego połączenia (STARTTLS).")
            .arg(server, limit);
    case SmtpSteps::Step::Text:
        return QStringLiteral("Serwer poczty %1 przez %2 nie przyjmował treści wiadomości.").arg(server, limit);
    case SmtpSteps::Step::DataEnd:
        return QStringLiteral("Serwer poczty %1 nie potwierdził w ciągu %2 przyjęcia wysłanej treści wiadomości "
                              "(odpowiedź na koniec danych).").arg(server, limit);
    case SmtpSteps::Step::None:
        break;
    }
    return answered ? QStringLiteral("Upłynął czas oczekiwania na serwer poczty %1.").arg(server)
                    : QStringLiteral("Serwer poczty %1 nie odpowiada.").arg(server);
}

QString reasonFor(CURLcode code, const SmtpSettings &s)
{
    const QString server = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Nie można odnaleźć serwera poczty %1.").arg(s.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Nie można połączyć się z serwerem poczty %1.").arg(server);
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Wysyłanie przerwane: program kończy pracę.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Serwer poczty %1 odrzucił logowanie (użytkownik lub hasło SMTP w ustawieniach instalacji).").arg(server);
    case CURLE_USE_SSL_FAILED:
        if (s.tls == InstallSettings::SmtpTlsMode::Try && !s.user.isEmpty())
            return QStringLiteral("Serwer poczty %1 nie oferuje szyfrowania (STARTTLS), więc hasło SMTP nie zostało "
                                  "wysłane otwartym tekstem. Bez szyfrowania (SmtpTls=off) można wysyłać tylko po "
                                  "świadomej zmianie ustawień instalacji.").arg(server);
        return QStringLiteral("Serwer poczty %1 nie oferuje szyfrowania (STARTTLS), a ustawienia instalacji go "
                              "wymagają.").arg(server);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("Nie udało się nawiązać szyfrowanego połączenia z serwerem poczty %1.").arg(server);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("Serwer poczty %1 odrzucił wiadomość lub przerwał połączenie.").arg(server);
    default:
        return QStringLiteral("Błąd wysyłania przez serwer poczty %1.").arg(server);
    }
}

// `replyLabel` introduces the quoted reply: the answer to the failed step, or (after a step past its limit) the
// last answer the server gave before it.
SendResult failure(const Message &message, const QString &reason, const QString &serverReply, const QString &detail,
                   const QString &replyLabel = QStringLiteral("Odpowiedź serwera: "))
{
    SendResult r;
    r.sent = false;
    r.serverReply = serverReply;
    r.detail = detail;
    r.userMessage = QStringLiteral("Mail nie został wysłany.\n") + reason;
    if (!serverReply.isEmpty())
        r.userMessage += QLatin1Char('\n') + replyLabel + serverReply;
    QString log = QStringLiteral("Mail nie został wysłany (do: %1; dw: %2; temat: %3): %4")
                      .arg(message.to.join(QLatin1Char(',')), message.cc.join(QLatin1Char(',')), message.subject, reason);
    if (!serverReply.isEmpty())
        log += QLatin1Char(' ') + replyLabel + serverReply;
    if (!detail.isEmpty())
        log += QStringLiteral(" (") + detail + QLatin1Char(')');
    writeLog(log);
    return r;
}

struct CurlDeleter
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

SendResult sendMail(const Message &message, const SmtpSettings &settings, const EventSink &events)
{
    auto event = [&events](const QString &line) {
        if (events)
            events(line);
    };

    // Asked to end: no connection is opened.
    if (terminationSignal() != 0)
        return failure(message, reasonFor(CURLE_ABORTED_BY_CALLBACK, settings), QString(), QString());
    if (message.to.isEmpty() && message.cc.isEmpty())
        return failure(message, QStringLiteral("Nie podano adresata."), QString(), QString());
    if (!isPlainHost(settings.host))
        return failure(message,
                       QStringLiteral("Serwer poczty (SmtpHost) w ustawieniach instalacji jest pusty lub "
                                      "nieprawidłowy: „%1”.").arg(settings.host),
                       QString(), QString());

    Conversation conversation(settings.limits);
    conversation.events = &events;
    QString buildError;
    if (!buildMessage(message, Clock::now(), &conversation.data, &buildError))
        return failure(message, buildError, QString(), QString());
    event(QStringLiteral("Assigning mail message properties"));

    curl::globalInit();
    std::unique_ptr<CURL, CurlDeleter> easy(curl_easy_init());
    if (!easy)
        return failure(message, QStringLiteral("Nie można przygotować połączenia z serwerem poczty."), QString(),
                       QString());
    CURL *h = easy.get();
    conversation.easy = h;

    const QString host = settings.host.contains(QLatin1Char(':')) && !settings.host.startsWith(QLatin1Char('['))
        ? QLatin1Char('[') + settings.host + QLatin1Char(']')
        : settings.host;
    const QByteArray url = "smtp://" + host.toLatin1() + ':' + QByteArray::number(settings.port);
    const QByteArray from = '<' + envelopeAddress(message.sender).toUtf8() + '>';
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    for (const QStringList *list : {&message.to, &message.cc}) {
        for (const QString &a : *list) {
            const QByteArray rcpt = '<' + envelopeAddress(a).toUtf8() + '>';
            curl_slist *next = curl_slist_append(recipients.get(), rcpt.constData());
            if (!next)
                return failure(message, QStringLiteral("Brak pamięci."), QString(), QString());
            recipients.release();
            recipients.reset(next);
        }
    }
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    const QByteArray caFile = settings.caFile.toLocal8Bit();
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &readData);
    curl_easy_setopt(h, CURLOPT_READDATA, &conversation);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Each step's limit is kept by giveUp(). libcurl's own limits would cut a slow server short (its connect
    // limit takes in the greeting, EHLO, STARTTLS and the login together; its response limit is one for every
    // command), so they only stand behind ours, above their sums.
    const SmtpLimits &limits = settings.limits;
    const long longest = qMax(qMax(limits.greetingMs, limits.commandMs),
                              qMax(qMax(limits.dataMs, limits.textMs), qMax(limits.dataEndMs, limits.quitMs)));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     long(limits.connectMs) + long(limits.greetingMs) + 6L * long(limits.commandMs) + 5000L);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, longest / 1000 + 5L);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &conversation);
    // The connection ends with this mail, its QUIT within its own limit (a kept connection would say QUIT only
    // when libcurl is cleaned up, waiting on its own terms).
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &debugData);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &conversation);
    switch (settings.tls) {
    case InstallSettings::SmtpTlsMode::Try:
        // With a login, "try" still never sends the password in the clear: a server without STARTTLS is
        // refused ("off" is the explicit choice for such a server).
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(user.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
        break;
    case InstallSettings::SmtpTlsMode::Required:
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    case InstallSettings::SmtpTlsMode::Off:
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        break;
    }
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }

    event(QStringLiteral("Trying to sendmail via: ") + settings.host);
    event(QStringLiteral("Attempting connect"));
    const CURLcode code = curl::performKeepingEventsAlive(h, &flushEvents, &conversation,
                                                          [&conversation] { return giveUp(conversation); });
    flushEvents(&conversation);

    if (code != CURLE_OK) {
        event(QStringLiteral("Error sending message"));
        const QString detail = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        event(detail);
        // The refusal tells the user why; the reply to the closing QUIT would not.
        const QStringList &reply = conversation.refusal.isEmpty() ? conversation.reply : conversation.refusal;
        const QString replyText = reply.join(QLatin1Char(' '));
        // The answer to QUIT comes after the outcome: its wait is never the cause.
        const bool overdue = conversation.steps.wasOverdue() && conversation.steps.step() != SmtpSteps::Step::Quit;
        if (overdue || code == CURLE_OPERATION_TIMEDOUT)
            return failure(message, overdueReason(conversation.steps, settings, !replyText.isEmpty()), replyText,
                           detail, QStringLiteral("Ostatnia odpowiedź serwera: "));
        return failure(message, reasonFor(code, settings), replyText, detail);
    }
    event(QStringLiteral("Attempting disconnect"));
    event(QStringLiteral("Successful disconnect"));
    SendResult ok;
    ok.sent = true;
    ok.serverReply = conversation.reply.join(QLatin1Char(' '));
    return ok;
}

} // namespace brx::mail
