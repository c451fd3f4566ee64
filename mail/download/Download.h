#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace brx::download {

// Stages of one download, numbered as the progress display of the self-update knows them.
enum class Status {
    FindingResource = 1, // before the name lookup
    Connecting = 2,      // a connection is being opened
    BeginDownload = 4,   // the first bytes of the file arrive
    Downloading = 5,     // bytes so far and the total (0 when the server names none)
    EndDownload = 6,     // the whole file is there
};

// Called on the calling thread, never inside libcurl, with the stage and the bytes received so far and in all.
using Progress = std::function<void(Status status, qint64 received, qint64 total)>;

struct Result
{
    bool ok = false;
    // 0 on success; otherwise the HTTP status when the server refused (404, 500, ...), else libcurl's code.
    int code = 0;
    QString userMessage; // Polish, why the file did not come
    QString detail;      // libcurl's own text, for the log
};

struct Options
{
    int connectTimeoutSeconds = 30;
    // The download fails when fewer than `lowSpeedBytesPerSecond` bytes a second arrive over
    // `stallTimeoutSeconds`: a server that trickles a byte a second is given up as one that sends nothing.
    int stallTimeoutSeconds = 60;
    int lowSpeedBytesPerSecond = 1024;
    int maxSeconds = 0;  // the whole download at most this long; 0: no bound but the low speed
    qint64 maxBytes = 0; // the file at most this large (announced or counted while it arrives); 0: no cap
    // Asked while the download waits (on the calling thread, between events): true gives the download up at
    // once (the window it belongs to was closed).
    std::function<bool()> giveUp;
};

// Result codes of the bounds above (libcurl's own codes).
inline constexpr int TooLargeCode = 63;   // CURLE_FILESIZE_EXCEEDED
inline constexpr int TimedOutCode = 28;   // CURLE_OPERATION_TIMEDOUT
inline constexpr int GivenUpCode = 42;    // CURLE_ABORTED_BY_CALLBACK: giveUp or a termination signal

// "512 MB", "64 kB": a size as the messages name it.
QString sizeText(qint64 bytes);
// "45 s", "69 min", "2 min 30 s": a time bound as the messages name it (seconds below two minutes).
QString durationText(int seconds);

// Makes a new run folder (core/RunFolder.h, mode 0700) below `parent` for the files of one download run; the
// caller removes it. Returns its path, or an empty text with `error` set (Polish).
QString makePrivateFolder(const QString &parent, QString *error);

// Downloads `url` (http or https only, redirects only to http or https, no cached copy) into `localPath`.
// The file appears under its name only when the download succeeded: a broken download leaves no file and no
// older file of that name (a file past `maxBytes` included). Keeps the application's events going while it
// waits.
Result downloadFile(const QUrl &url, const QString &localPath, const Progress &progress = {},
                    const Options &options = {});

} // namespace brx::download
