#include "mail/SmtpClient.h"

#include "core/Clock.h"
#include "core/Log.h"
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
    return size_t(n);
}

// Only what the server says is kept: the client's lines may hold the login.
int debugData(CURL *, curl_infotype type, char *data, size_t size, void *userp)
{
    auto *c = static_cast<Conversation *>(userp);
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

QString reasonFor(CURLcode code, const SmtpSettings &s)
{
    const QString server = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Nie można odnaleźć serwera poczty %1.").arg(s.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Nie można połączyć się z serwerem poczty %1.").arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Serwer poczty %1 nie odpowiada.").arg(server);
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

SendResult failure(const Message &message, const QString &reason, const QString &serverReply, const QString &detail)
{
    SendResult r;
    r.sent = false;
    r.serverReply = serverReply;
    r.detail = detail;
    r.userMessage = QStringLiteral("Mail nie został wysłany.\n") + reason;
    if (!serverReply.isEmpty())
        r.userMessage += QStringLiteral("\nOdpowiedź serwera: ") + serverReply;
    QString log = QStringLiteral("Mail nie został wysłany (do: %1; dw: %2; temat: %3): %4")
                      .arg(message.to.join(QLatin1Char(',')), message.cc.join(QLatin1Char(',')), message.subject, reason);
    if (!serverReply.isEmpty())
        log += QStringLiteral(" Odpowiedź serwera: ") + serverReply;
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

    if (message.to.isEmpty() && message.cc.isEmpty())
        return failure(message, QStringLiteral("Nie podano adresata."), QString(), QString());
    if (!isPlainHost(settings.host))
        return failure(message,
                       QStringLiteral("Serwer poczty (SmtpHost) w ustawieniach instalacji jest pusty lub "
                                      "nieprawidłowy: „%1”.").arg(settings.host),
                       QString(), QString());

    Conversation conversation;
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
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(settings.stallTimeoutSeconds));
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
    const CURLcode code = curl::performKeepingEventsAlive(h, &flushEvents, &conversation);
    flushEvents(&conversation);

    if (code != CURLE_OK) {
        event(QStringLiteral("Error sending message"));
        const QString detail = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        event(detail);
        // The refusal tells the user why; the reply to the closing QUIT would not.
        const QStringList &reply = conversation.refusal.isEmpty() ? conversation.reply : conversation.refusal;
        return failure(message, reasonFor(code, settings), reply.join(QLatin1Char(' ')), detail);
    }
    event(QStringLiteral("Attempting disconnect"));
    event(QStringLiteral("Successful disconnect"));
    SendResult ok;
    ok.sent = true;
    ok.serverReply = conversation.reply.join(QLatin1Char(' '));
    return ok;
}

} // namespace brx::mail
