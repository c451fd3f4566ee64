#include "mail/download/Download.h"

#include "core/OutputFile.h"
#include "core/RunFolder.h"
#include "mail/CurlTransfer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdlib>
#include <memory>

namespace brx::download {

static_assert(TooLargeCode == CURLE_FILESIZE_EXCEEDED && TimedOutCode == CURLE_OPERATION_TIMEDOUT
              && GivenUpCode == CURLE_ABORTED_BY_CALLBACK);

QString makePrivateFolder(const QString &parent, QString *error)
{
    RunFolder folder(parent, QStringLiteral("BRXRaporty"));
    if (!folder.isValid()) {
        if (error)
            *error = QStringLiteral("Nie można utworzyć folderu na pobierane pliki w %1: %2")
                         .arg(parent, folder.errorString());
        return QString();
    }
    folder.keep();
    return folder.path();
}

namespace {

struct Transfer
{
    OutputFile *file = nullptr;
    qint64 maxBytes = 0;
    qint64 written = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    bool connecting = false;
    bool begun = false;
    qint64 received = 0;
    qint64 total = 0;
    // What has already been passed on to the progress observer.
    bool toldConnecting = false;
    bool toldBegun = false;
    qint64 toldReceived = -1;
    const Progress *progress = nullptr;
};

size_t writeData(char *data, size_t size, size_t count, void *userp)
{
    auto *t = static_cast<Transfer *>(userp);
    const qint64 n = qint64(size * count);
    t->begun = true;
    // A server that announces no size, or a false one, is held to the cap by counting.
    if (t->maxBytes > 0 && t->written + n > t->maxBytes) {
        t->tooLarge = true;
        return 0; // stops the transfer
    }
    if (t->file->write(data, n) != n) {
        t->writeFailed = true;
        return 0; // stops the transfer
    }
    t->written += n;
    return size_t(n);
}

int transferInfo(void *userp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(userp);
    t->received = qint64(dlnow);
    t->total = qint64(dltotal);
    return 0;
}

int socketOpened(void *userp, curl_socket_t, curlsocktype)
{
    static_cast<Transfer *>(userp)->connecting = true;
    return CURL_SOCKOPT_OK;
}

void report(void *userp)
{
    auto *t = static_cast<Transfer *>(userp);
    if (!t->progress || !*t->progress)
        return;
    const Progress &p = *t->progress;
    if (t->connecting && !t->toldConnecting) {
        t->toldConnecting = true;
        p(Status::Connecting, 0, 0);
    }
    if (t->begun && !t->toldBegun) {
        t->toldBegun = true;
        p(Status::BeginDownload, 0, t->total);
    }
    if (t->toldBegun && t->received != t->toldReceived) {
        t->toldReceived = t->received;
        p(Status::Downloading, t->received, t->total);
    }
}

QString hostAndPort(const QUrl &url)
{
    const int defaultPort = url.scheme().toLower() == QLatin1String("https") ? 443 : 80;
    return url.host() + QLatin1Char(':') + QString::number(url.port(defaultPort));
}

// Which of the two time limits ended a timed-out transfer: libcurl says only "timed out", and its clock and
// ours differ by a few milliseconds, so the limit nearer to the time the transfer took is the one that ran
// out (the slow-transfer limit cannot end a transfer before its own span has passed).
bool totalTimeRanOut(const Options &options, qint64 elapsedMs)
{
    const qint64 total = qint64(options.maxSeconds) * 1000;
    const qint64 stall = qint64(options.stallTimeoutSeconds) * 1000;
    if (stall <= 0 || elapsedMs < stall)
        return true;
    return std::abs(elapsedMs - total) <= std::abs(elapsedMs - stall);
}

// Why a transfer of `url` failed, as the address it ended at.
QString reasonAt(CURLcode code, long http, const QUrl &url, const Transfer &transfer, const Options &options,
                 qint64 elapsedMs)
{
    const QString where = url.toDisplayString(QUrl::RemoveUserInfo);
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return QStringLiteral("Plik %1 jest większy niż dopuszczalne %2; pobieranie przerwano i nic nie zostało "
                              "zapisane.").arg(where, sizeText(options.maxBytes));
    if (code == CURLE_OPERATION_TIMEDOUT && options.maxSeconds > 0 && totalTimeRanOut(options, elapsedMs))
        return QStringLiteral("Pobieranie pliku %1 trwało dłużej niż %2; przerwano je.")
            .arg(where, durationText(options.maxSeconds));
    if (code == CURLE_OPERATION_TIMEDOUT && transfer.begun)
        return QStringLiteral("Serwer %1 przesyła plik %2 zbyt wolno (mniej niż %3 na sekundę przez %4 s); "
                              "pobieranie przerwano.")
            .arg(hostAndPort(url), where, sizeText(options.lowSpeedBytesPerSecond))
            .arg(options.stallTimeoutSeconds);
    switch (code) {
    case CURLE_HTTP_RETURNED_ERROR:
        if (http == 404)
            return QStringLiteral("Serwer nie ma pliku %1 (HTTP 404).").arg(where);
        return QStringLiteral("Serwer odmówił wydania pliku %1 (HTTP %2).").arg(where, QString::number(http));
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Nie można odnaleźć serwera %1.").arg(url.host());
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Nie można połączyć się z serwerem %1.").arg(hostAndPort(url));
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Serwer %1 nie odpowiada.").arg(hostAndPort(url));
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Nie można zapisać pobieranego pliku.");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Pobieranie pliku %1 przerwano.").arg(where);
    default:
        return QStringLiteral("Pobieranie pliku %1 nie powiodło się.").arg(where);
    }
}

// Why the transfer failed, naming the address that answered or was being reached. `finalUrl` is the address
// the transfer ended at: the server's redirect, or `url` itself. After a redirect the message names the
// address the failure happened at and then says which download was sent there, e.g. "Nie można połączyć się z
// serwerem 10.0.0.7:8080. Pobieranie pliku http://aktualizacje/PL04/Setup.bin przekierowano na ten adres."
QString reasonFor(CURLcode code, long http, const QUrl &url, const QUrl &finalUrl, const Transfer &transfer,
                  const Options &options, qint64 elapsedMs)
{
    const QString asked = url.toDisplayString(QUrl::RemoveUserInfo);
    if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        if (finalUrl != url)
            return QStringLiteral("Serwer przekierował pobieranie pliku %1 na adres %2, który nie jest adresem http "
                                  "ani https.").arg(asked, finalUrl.toDisplayString(QUrl::RemoveUserInfo));
        return QStringLiteral("Adres %1 nie jest adresem http ani https.").arg(asked);
    }
    // Given up or not written here: nothing the server at the end did.
    const bool ownCause = !transfer.tooLarge && (code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_WRITE_ERROR);
    if (finalUrl == url || ownCause)
        return reasonAt(code, http, url, transfer, options, elapsedMs);
    const QString reason = reasonAt(code, http, finalUrl, transfer, options, elapsedMs);
    return reason + QStringLiteral(" Pobieranie pliku %1 przekierowano na ten adres.").arg(asked);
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

QString sizeText(qint64 bytes)
{
    constexpr qint64 MiB = 1024 * 1024;
    if (bytes >= MiB && bytes % MiB == 0)
        return QStringLiteral("%1 MB").arg(bytes / MiB);
    if (bytes >= MiB)
        return QStringLiteral("%1 MB").arg(QString::number(double(bytes) / double(MiB), 'f', 1));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 kB").arg(bytes / 1024);
    return QStringLiteral("%1 B").arg(bytes);
}

QString durationText(int seconds)
{
    if (seconds < 120)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds % 60 == 0)
        return QStringLiteral("%1 min").arg(seconds / 60);
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

Result downloadFile(const QUrl &url, const QString &localPath, const Progress &progress, const Options &options)
{
    Result result;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.code = CURLE_UNSUPPORTED_PROTOCOL;
        result.userMessage = reasonFor(CURLE_UNSUPPORTED_PROTOCOL, 0, url, url, Transfer(), options, 0);
        return result;
    }
    // An older download of the same name must not pass for this one if it fails: the private folder keeps
    // no user's work.
    QFile::remove(localPath);
    OutputFile file(localPath);
    if (!file.open(QIODevice::WriteOnly)) {
        result.code = CURLE_WRITE_ERROR;
        result.userMessage = QStringLiteral("Nie można zapisać pliku %1: %2").arg(localPath, file.errorString());
        return result;
    }

    curl::globalInit();
    std::unique_ptr<CURL, CurlDeleter> easy(curl_easy_init());
    if (!easy) {
        result.code = CURLE_FAILED_INIT;
        result.userMessage = QStringLiteral("Nie można przygotować pobierania.");
        return result;
    }
    CURL *h = easy.get();
    Transfer transfer;
    transfer.file = &file;
    transfer.maxBytes = options.maxBytes;
    transfer.progress = &progress;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray urlText = url.toEncoded();
    std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    if (headers) {
        if (curl_slist *more = curl_slist_append(headers.get(), "Pragma: no-cache")) {
            headers.release();
            headers.reset(more);
        }
    }

    curl_easy_setopt(h, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(options.connectTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, long(qMax(options.lowSpeedBytesPerSecond, 1)));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(options.stallTimeoutSeconds));
    if (options.maxSeconds > 0)
        curl_easy_setopt(h, CURLOPT_TIMEOUT, long(options.maxSeconds));
    // A size the server announces past the cap is refused before the first byte.
    if (options.maxBytes > 0)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &transferInfo);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &socketOpened);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);

    if (progress)
        progress(Status::FindingResource, 0, 0);
    QElapsedTimer elapsed;
    elapsed.start();
    const CURLcode code = curl::performKeepingEventsAlive(h, &report, &transfer, options.giveUp);
    long http = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &http);
    // After a redirect, the address libcurl went on to (or refused to go on to).
    const char *effective = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
    const QUrl finalUrl = effective && *effective ? QUrl::fromEncoded(QByteArray(effective)) : url;

    if (code != CURLE_OK) {
        file.cancelWriting();
        result.code = transfer.tooLarge ? TooLargeCode
            : code == CURLE_HTTP_RETURNED_ERROR && http > 0 ? int(http)
                                                           : int(code);
        result.userMessage = transfer.writeFailed
            ? QStringLiteral("Nie można zapisać pliku %1: %2").arg(localPath, file.errorString())
            : reasonFor(code, http, url, finalUrl, transfer, options, elapsed.elapsed());
        result.detail = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        return result;
    }
    // The last byte counts may not have reached the observer yet.
    curl_off_t size = 0;
    curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &size);
    transfer.begun = true;
    transfer.received = qint64(size);
    if (transfer.total <= 0)
        transfer.total = qint64(size);
    report(&transfer);
    if (!file.commit()) {
        result.code = CURLE_WRITE_ERROR;
        result.userMessage = QStringLiteral("Nie można zapisać pliku %1: %2").arg(localPath, file.errorString());
        return result;
    }
    if (progress)
        progress(Status::EndDownload, transfer.received, transfer.total);
    result.ok = true;
    return result;
}

} // namespace brx::download
