// A scheduler's stop at any moment of a job's first second: the built program started with a job argument,
// again and again, and sent SIGTERM (or SIGINT, or SIGHUP) at moments spread over its first second, densest in its first
// tenth, where the local database is being attached. Every stop must end the program with 128 + the signal,
// never by a crash signal, and its log must say only that it ended on the signal, and what the stop cut short;
// no failure of anything else (an attach broken by the database client's own shutdown said "Nie można otworzyć
// lokalnej bazy danych … connection shutdown" though the database was sound), and no work folder left.
// The mail server takes the connection and says nothing, so a job still runs when its stop comes.
//
// The starts run in a few lanes side by side, each with a program folder of its own, so that every log line
// belongs to one start.
#include "core/Termination.h"
#include "mail/tests/Loopback.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/JobInstallation.h"
#include "testing/TempProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

using namespace brx;
using namespace brx::testing;

namespace {

// Whether a log line is one a stop may leave: the start of the job, the end on the signal, or what the stop cut
// short, naming the stop as its cause.
bool saysTheStop(const QString &line)
{
    for (const char *mark : {"Start zadania:", "Program kończy pracę na sygnał", "program kończy pracę",
                             "na żądanie zakończenia programu", "(SIGTERM)", "(SIGINT)", "(SIGHUP)"})
        if (line.contains(QString::fromUtf8(mark)))
            return true;
    return false;
}

struct Stop
{
    int afterMs; // after the program has the signal in hand
    int signal;
};

// `count` moments over the first second: half of them in its first tenth, where the local database is being
// attached (on an idle machine it is attached within it; on a busy one later), one every 100 / (count / 2) ms,
// the rest spread evenly over the remaining nine tenths. Every `otherEvery`-th stop is `other` (a SIGINT unless
// said), the rest SIGTERM.
std::vector<Stop> moments(int count, int otherEvery, int other = SIGINT)
{
    std::vector<Stop> stops;
    const int early = count / 2;
    for (int i = 0; i < count; ++i) {
        const int ms = i < early ? 100 * i / early : 100 + 900 * (i - early + 1) / (count - early);
        const bool isOther = otherEvery > 0 && i % otherEvery == otherEvery - 1;
        stops.push_back({ms, isOther ? other : SIGTERM});
    }
    return stops;
}

// One program folder and the starts it runs, one after another.
class Lane
{
public:
    Lane(const QStringList &job, int smtpPort)
        : m_job(job)
    {
        const InstallSettings::Values values = jobInstallation(smtpPort);
        QString error;
        m_valid = m_folder.isValid()
                  && InstallSettings::write(m_folder.filePath(QStringLiteral("ReportsBRX.ini")), values, &error)
                  && QDir().mkpath(m_folder.filePath(QStringLiteral("home/Documents")));
    }
    bool isValid() const { return m_valid; }
    void add(const Stop &stop) { m_stops.push_back(stop); }
    bool done() const { return m_next >= m_stops.size() && m_pid == 0; }

    // One step of the lane: starts its next run, sends the stop when it is due, takes the run's end.
    void step()
    {
        if (m_pid == 0) {
            if (m_next < m_stops.size())
                start();
            return;
        }
        if (!m_inHand) {
            m_inHand = takesSigterm(m_pid);
            if (m_inHand)
                m_sinceInHand.start();
        }
        const Stop &stop = m_stops[m_next];
        if (m_inHand && !m_sent && m_sinceInHand.elapsed() >= stop.afterMs) {
            ::kill(m_pid, stop.signal);
            m_sent = true;
            m_sinceSent.start();
        }
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            check(stop, status);
        } else if ((m_sent && m_sinceSent.elapsed() > 20000) || (!m_sent && m_sinceStart.elapsed() > 60000)) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            const QString state = m_sent ? QStringLiteral("stopped") : QStringLiteral("never took the signal");
            m_failures << QStringLiteral("%1: did not end (%2)").arg(describe(stop), state);
            m_pid = 0;
            ++m_next;
        }
    }

    const QStringList &failures() const { return m_failures; }
    // Work folders left below the program folder's tmp/.
    QStringList leftInTmp() const
    {
        const QDir tmp(m_folder.filePath(QStringLiteral("tmp")));
        return tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    QString describe(const Stop &stop) const
    {
        return QStringLiteral("%1 %2 ms after start, %3").arg(m_job.join(QLatin1Char(' '))).arg(stop.afterMs)
            .arg(signalName(stop.signal));
    }

    void start()
    {
        QFile log(m_folder.filePath(QStringLiteral("log/log_txt.log")));
        m_logStart = log.exists() ? log.size() : 0;
        const QString program = builtProgramDir() + QStringLiteral("/ReportsBRX");
        std::vector<QByteArray> args{QFile::encodeName(program)};
        for (const QString &a : m_job)
            args.push_back(a.toLocal8Bit());
        std::vector<QByteArray> env;
        for (char **e = environ; *e; ++e) {
            const QByteArray entry(*e);
            if (!entry.startsWith("BRX_PROGRAM_DIR=") && !entry.startsWith("HOME=")
                && !entry.startsWith("QT_QPA_PLATFORM=") && !entry.startsWith("XDG_DOCUMENTS_DIR="))
                env.push_back(entry);
        }
        env.push_back("BRX_PROGRAM_DIR=" + QFile::encodeName(m_folder.path()));
        env.push_back("HOME=" + QFile::encodeName(m_folder.filePath(QStringLiteral("home"))));
        env.push_back("XDG_DOCUMENTS_DIR=" + QFile::encodeName(m_folder.filePath(QStringLiteral("home/Documents"))));
        env.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<char *> argv, envp;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (QByteArray &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        if (failed) {
            m_failures << QStringLiteral("%1: cannot start %2").arg(describe(m_stops[m_next]), program);
            ++m_next;
            return;
        }
        m_pid = pid;
        m_inHand = m_sent = false;
        m_sinceStart.start();
    }

    void check(const Stop &stop, int status)
    {
        QStringList problems;
        const int expected = 128 + stop.signal;
        if (WIFSIGNALED(status))
            problems << QStringLiteral("ended by signal %1%2").arg(WTERMSIG(status))
                            .arg(WCOREDUMP(status) ? QStringLiteral(" (core dumped)") : QString());
        else if (!m_sent)
            problems << QStringLiteral("ended with code %1 before the stop").arg(WEXITSTATUS(status));
        else if (WEXITSTATUS(status) != expected)
            problems << QStringLiteral("exit code %1, not %2").arg(WEXITSTATUS(status)).arg(expected);
        QFile log(m_folder.filePath(QStringLiteral("log/log_txt.log")));
        QStringList lines;
        if (log.open(QIODevice::ReadOnly) && log.seek(m_logStart))
            lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const QString told = QStringLiteral("Program kończy pracę na sygnał %1.").arg(signalName(stop.signal));
        int toldTimes = 0;
        for (const QString &line : lines) {
            toldTimes += line.contains(told) ? 1 : 0;
            if (!saysTheStop(line))
                problems << QStringLiteral("log: ") + line;
        }
        if (m_sent && toldTimes != 1)
            problems << QStringLiteral("the log says %1 times \"%2\"").arg(toldTimes).arg(told);
        if (!problems.isEmpty())
            m_failures << describe(stop) + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
        m_pid = 0;
        ++m_next;
    }

    QStringList m_job;
    TempProgramFolder m_folder;
    bool m_valid = false;
    std::vector<Stop> m_stops;
    std::size_t m_next = 0;
    pid_t m_pid = 0;
    bool m_inHand = false;
    bool m_sent = false;
    qint64 m_logStart = 0;
    QElapsedTimer m_sinceStart, m_sinceInHand, m_sinceSent;
    QStringList m_failures;
};

// Runs `stops` of `job` in `lanes` program folders side by side; the failures of every start.
void stopRepeatedly(const QStringList &job, const std::vector<Stop> &stops, int lanes)
{
    demoHost();
    mail::testing::SilentLoopbackServer silent;
    ASSERT_NE(silent.port(), 0);
    std::vector<std::unique_ptr<Lane>> running;
    for (int i = 0; i < lanes; ++i) {
        running.push_back(std::make_unique<Lane>(job, silent.port()));
        ASSERT_TRUE(running.back()->isValid());
    }
    // Dealt out in turn, so that every lane has early and late moments.
    for (std::size_t i = 0; i < stops.size(); ++i)
        running[i % running.size()]->add(stops[i]);
    const QDeadlineTimer deadline(120000);
    bool allDone = false;
    while (!allDone && !deadline.hasExpired()) {
        allDone = true;
        for (auto &lane : running) {
            lane->step();
            allDone = allDone && lane->done();
        }
        // The jobs' mail connections, taken so that the server's queue never fills.
        while (silent.waitForClient(0)) {
        }
        QThread::usleep(500);
    }
    ASSERT_TRUE(allDone) << "the starts did not end within two minutes";
    QStringList failures;
    for (const auto &lane : running) {
        failures << lane->failures();
        if (!lane->leftInTmp().isEmpty())
            failures << QStringLiteral("left in tmp/: ") + lane->leftInTmp().join(QLatin1Char(' '));
    }
    const QStringList workFolders =
        QDir(QDir::tempPath()).entryList({QStringLiteral("brx-*")}, QDir::Dirs | QDir::Hidden);
    if (!workFolders.isEmpty())
        failures << QStringLiteral("left in %1: %2").arg(QDir::tempPath(), workFolders.join(QLatin1Char(' ')));
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << stops.size() << " stops went wrong:\n"
                                    << failures.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(StopAtAnyMoment, TheStockJobEndsOnEveryStopOfItsFirstSecond)
{
    stopRepeatedly({QStringLiteral("STANMAG+PWT+PL04")}, moments(24, 0), 4);
}

// One stop in four is a Ctrl-C (SIGINT: code 130).
TEST(StopAtAnyMoment, TheSoftwareJobEndsOnEveryStopOfItsFirstSecond)
{
    stopRepeatedly({QStringLiteral("software"), QStringLiteral("PLQK0PD04")}, moments(16, 4), 4);
}

// A closing terminal (SIGHUP) ends either job as SIGTERM does: code 129, the log line, no work folder.
TEST(StopAtAnyMoment, TheStockJobEndsOnEverySighupOfItsFirstSecond)
{
    stopRepeatedly({QStringLiteral("STANMAG+PWT+PL04")}, moments(8, 1, SIGHUP), 4);
}

TEST(StopAtAnyMoment, TheSoftwareJobEndsOnEverySighupOfItsFirstSecond)
{
    stopRepeatedly({QStringLiteral("software"), QStringLiteral("PLQK0PD04")}, moments(8, 1, SIGHUP), 4);
}
