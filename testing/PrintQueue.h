#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brx::testing {

// A print system of its own for one test: a CUPS scheduler started on a private socket (as root, as the
// tests run in CI), with one queue, the system's default, that passes every job through the usual PDF filter
// (which applies page lists, page sets, copies and the job's paper) and writes it, as a printer would get it, to a
// PDF file. The process's printing is pointed at it (CUPS_SERVER) while the object lives. The scheduler stops
// when the object goes.
class PrintQueue
{
public:
    // `withQueue` false: a print system without any printer. `paper`: the queue's default paper ("A4", "Letter").
    explicit PrintQueue(bool withQueue = true, const QString &paper = QStringLiteral("A4"));
    ~PrintQueue();
    PrintQueue(const PrintQueue &) = delete;
    PrintQueue &operator=(const PrintQueue &) = delete;

    // Empty when the scheduler runs (and the queue exists); otherwise what went wrong.
    QString error() const { return m_error; }
    QString name() const { return QStringLiteral("brx-druk"); }

    // Waits until the queue has no job left and returns the file of the last job (empty after `timeoutMs`
    // or when no job came out).
    QString waitForOutput(int timeoutMs = 20000);
    // The scheduler's log, for a test's failure message.
    QString log() const;
    // The queue refuses new jobs from now on.
    bool refuseJobs();
    // The queue is stopped with `reason` as its state message (as "cupsdisable -r"): it still takes jobs and
    // keeps them until it is started again.
    bool pause(const QString &reason);
    bool resume();
    // Stops the scheduler, as when the print service goes down.
    void stop();

private:
    bool run(const QString &tool, const QStringList &arguments, QString *output = nullptr);

    QTemporaryDir m_dir;
    QProcess m_scheduler;
    QByteArray m_previousServer;
    bool m_hadServer = false;
    QString m_error;
};

} // namespace brx::testing
