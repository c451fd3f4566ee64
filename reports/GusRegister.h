#pragma once

#include <QString>

#include <memory>

class QProcess;

namespace brx {

// The register's answer for one tax number, as the library gave it.
struct GusAnswer
{
    bool failed = false; // the lookup itself failed; `error` says why
    QString error;
    QString nip, nazwaSkrocona, nazwaPelna, regon, woj, powiat, gmina, miasto, miejsc, kodPocz, ulica, budynek,
        lokal, adres, telefon;
};

// The GUS register library for one run. It never runs inside the program: the helper GusLookup of the
// program folder loads it in a process of its own and answers over a pipe (reports/GusWire.h). A helper that
// crashes, hangs past the timeout or answers garbled costs that one lookup: the lookup fails with the
// reason, the helper is ended, and the next lookup starts a fresh one. The helper ends when this object goes.
class GusRegister
{
public:
    GusRegister();
    ~GusRegister();
    GusRegister(const GusRegister &) = delete;
    GusRegister &operator=(const GusRegister &) = delete;

    // Starts the helper on the library at `path` and waits until it has found GUS_NIP there. Only a full path
    // is taken: a bare name would be searched for in the library path and the working folder. False with
    // `error` filled on failure.
    bool load(const QString &path, QString *error);
    bool isLoaded() const { return !m_library.isEmpty(); }

    // The longest wait for the helper, at start-up and for each answer (30 s unless set).
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // Looks one tax number up. Every answer starts from an empty record, so nothing of the previous
    // customer's answer can remain.
    GusAnswer lookup(const QString &taxNumber);

private:
    bool start(QString *error);
    // Ends the helper: closes its input and waits a moment for it, or kills it at once (`kill`).
    void stop(bool kill = false);
    // Reads one frame with magic `magic` into `payload`; false with `error` (the reason, for the user) when the
    // helper died, did not answer in time or sent something else.
    bool readFrame(const char *magic, QByteArray *payload, QString *error);
    bool readBytes(qint64 size, QByteArray *out, QString *error);

    QString m_library;
    int m_timeoutMs = 30000;
    std::unique_ptr<QProcess> m_process;
};

} // namespace brx
