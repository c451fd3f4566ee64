// Start-up benchmark: the built program started to its login window beside a bare Qt dialog program
// (bench_bare_dialog), offscreen and, when Xvfb is installed, on an Xvfb display; then the unattended stock
// job (STANMAG+PWT+PL04) and the software job (software PLQK0PD04) end to end beside a bare Qt start
// (bench_bare_dialog --quit) and beside the job's work done by its libraries alone (bench_bare_job: the local
// database attached and read, the job's host queries read over ODBC, for the stock job its rows drawn into a
// PDF), the floor under which no program using those libraries gets. Every kind runs once to warm up, then
// `rounds` times (default 7) with the order alternating; each line gives the medians and the medians of the
// rounds' ratios to the first run of the line. The time to a window is taken from the process start to the
// moment the program reports its first window shown (BRX_BENCH_FIRST_WINDOW); a job's time is its whole
// process. Checked: the program shows its window, each job ends with 0 and sends its mail to the SMTP server
// on loopback, the libraries alone read rows on every query (and write pages); a failure ends the run with 1.
//
//   build/bench/startup/bench_startup [rounds]

#include "bench/BenchSupport.h"
#include "core/Clock.h"
#include "core/InstallSettings.h"
#include "data/SettingsStore.h"
#include "data/HostConnection.h"
#include "data/UserSettings.h"
#include "forms/MainFormQueries.h"
#include "forms/SoftwareQueries.h"
#include "mail/tests/SmtpSink.h"
#include "testing/JobInstallation.h"
#include "reports/tests/ReportTestSupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace brx;
using namespace brx::testing;
using brx::mail::testing::SmtpSink;

using namespace brx::bench;

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Failure
{
    QString text;
};

// Runs `program` to its end; returns milliseconds: to the reported first window when `toWindow`, else to the
// process's end. Throws Failure when it does not end well; `output` gets its standard output.
double timed(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, bool toWindow,
             QByteArray *output = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    const long long started = monotonicNs();
    p.start(program, arguments);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        throw Failure{program + QStringLiteral(" did not end")};
    }
    const long long ended = monotonicNs();
    const QByteArray out = p.readAllStandardOutput();
    if (output)
        *output = out;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Failure{QStringLiteral("%1 %2 ended with %3: %4")
                          .arg(program, arguments.join(u' '))
                          .arg(p.exitCode())
                          .arg(QString::fromLocal8Bit(p.readAllStandardError()))};
    if (!toWindow)
        return (ended - started) / 1e6;
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith("WINDOW "))
            return (line.mid(7).toLongLong() - started) / 1e6;
    throw Failure{program + QStringLiteral(" ended without showing a window")};
}

struct Contender
{
    const char *name;
    std::function<double()> run;
};

// `rounds` rounds of the runs, order alternating, after one warm-up of each; prints one line: each run's
// median, then the medians of the rounds' ratios of each later run to the first.
void sideBySide(const char *label, int rounds, const std::vector<Contender> &runs)
{
    for (const Contender &c : runs)
        c.run();
    std::vector<std::vector<double>> times(runs.size()), ratios(runs.size());
    for (int r = 0; r < rounds; ++r) {
        std::vector<double> t(runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            const size_t k = r % 2 == 0 ? i : runs.size() - 1 - i;
            t[k] = runs[k].run();
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            times[i].push_back(t[i]);
            ratios[i].push_back(t[i] / t[0]);
        }
    }
    std::printf("%s\n", label);
    for (size_t i = 0; i < runs.size(); ++i) {
        std::printf("  %-26s %7.1f ms", runs[i].name, median(times[i]));
        if (i > 0)
            std::printf("   %5.2f x %s (rounds %.2f - %.2f)", median(ratios[i]), runs[0].name,
                        *std::min_element(ratios[i].begin(), ratios[i].end()),
                        *std::max_element(ratios[i].begin(), ratios[i].end()));
        std::printf("\n");
    }
    if (runs.size() > 2) {
        std::vector<double> overFloor;
        for (int r = 0; r < rounds; ++r)
            overFloor.push_back(times.back()[r] / times[runs.size() - 2][r]);
        std::printf("  %s / %s: %.2f\n", runs.back().name, runs[runs.size() - 2].name, median(overFloor));
    }
    std::fflush(stdout);
}

// The job's local and host reads (and for the stock job its PDF) by the libraries alone; checks that every
// query gave rows and that the PDF has pages.
double libraryFloor(const QString &bareJob, const QStringList &arguments, const QProcessEnvironment &env, bool pdf)
{
    QByteArray out;
    const double ms = timed(bareJob, arguments, env, false, &out);
    // "ROWS local=<n> host=<n>,<n>... pages=<n>"
    const QString rows = QString::fromLatin1(out.trimmed());
    const QStringList fields = rows.split(u' ');
    bool good = fields.size() == 4 && fields[0] == QLatin1String("ROWS");
    for (int i = 1; good && i < fields.size(); ++i)
        for (const QString &count : fields[i].section(u'=', 1).split(u','))
            good = count.toInt() > 0 || (i == 3 && !pdf);
    if (!good)
        throw Failure{QStringLiteral("bench_bare_job read no rows or wrote no page: ") + rows};
    return ms;
}

QString hostQuery(const QString &name, const QString &library)
{
    for (const MainFormQueryText &t : mainFormQueryTexts())
        if (t.name == name)
            return substituteLibrary(t.sql, library);
    throw Failure{QStringLiteral("no host query ") + name};
}

// An Xvfb display for the run, or an empty name when Xvfb is not installed.
class Xvfb
{
public:
    Xvfb()
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (exe.isEmpty())
            return;
        for (int n = 90; n < 140; ++n)
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
                && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
                m_process.start(exe, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                      QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
                for (int i = 0; i < 100 && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); ++i)
                    QThread::msleep(50);
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                    m_display = QStringLiteral(":%1").arg(n);
                return;
            }
    }
    ~Xvfb()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

} // namespace

int main(int argc, char **argv)
{
    setBuildEnvironment(BRX_BENCH_PROGRAM_DIR, BRX_BENCH_SOURCE_DIR, BRX_BENCH_BINARY_DIR);
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    const QString program = builtProgramDir() + QStringLiteral("/ReportsBRX");
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_dialog");
    const QString bareJob = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_job");

    // The demo host of this run, removed with it (ODBCINI points the program at it).
    StandinHost host;
    host.addDemoData();
    if (!host.build()) {
        std::fprintf(stderr, "bench_startup: stand-in host: %s\n", qPrintable(host.errorText()));
        return 1;
    }
    TempProgramFolder folder;
    SmtpSink sink;
    if (!folder.isValid() || !sink.startError().isEmpty()) {
        std::fprintf(stderr, "bench_startup: no program folder or mail server: %s\n", qPrintable(sink.startError()));
        return 1;
    }
    const InstallSettings built(builtProgramDir() + QStringLiteral("/ReportsBRX.ini"));
    const InstallSettings::Values values = jobInstallation(sink.port());
    QString error;
    if (!InstallSettings::write(folder.filePath(QStringLiteral("ReportsBRX.ini")), values, &error)) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir home;
    QDir().mkpath(home.filePath(QStringLiteral("Documents")));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRX_PROGRAM_DIR"), folder.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home.filePath(QStringLiteral("Documents")));
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcessEnvironment toWindow = env;
    toWindow.insert(QStringLiteral("BRX_BENCH_FIRST_WINDOW"), QStringLiteral("1"));

    QByteArray load = "?";
    {
        QFile f(QStringLiteral("/proc/loadavg"));
        if (f.open(QIODevice::ReadOnly))
            load = f.readAll().split(' ').mid(0, 3).join(' ');
    }
    std::printf("%d rounds each, order alternating; load average at the start: %s\n", rounds, load.constData());
    try {
        sideBySide("start to the login window, offscreen", rounds,
                   {{"bare Qt dialog", [&] { return timed(bare, {}, toWindow, true); }},
                    {"program", [&] { return timed(program, {}, toWindow, true); }}});
        Xvfb xvfb;
        if (xvfb.display().isEmpty()) {
            std::printf("start to the login window, Xvfb: Xvfb not installed, skipped\n");
        } else {
            QProcessEnvironment x = toWindow;
            x.insert(QStringLiteral("DISPLAY"), xvfb.display());
            x.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            sideBySide("start to the login window, Xvfb", rounds,
                       {{"bare Qt dialog", [&] { return timed(bare, {}, x, true); }},
                        {"program", [&] { return timed(program, {}, x, true); }}});
        }

        int mails = sink.received().size();
        const auto job = [&](const QStringList &arguments) {
            const double ms = timed(program, arguments, env, false);
            const int now = sink.received().size();
            if (now != mails + 1)
                throw Failure{QStringLiteral("%1 sent %2 mails").arg(arguments.join(u' ')).arg(now - mails)};
            mails = now;
            return ms;
        };
        const auto bareStart = [&] { return timed(bare, {QStringLiteral("--quit")}, env, false); };
        // The libraries alone do what the job does: the job's row of MAIL_CONFIG, the three host queries of
        // its report for the library and branch of that row, a PDF of the stock rows.
        const QStringList local{QStringLiteral("--local"), folder.localDatabasePath(), QStringLiteral("--password"),
                                built.localDatabasePassword(), QStringLiteral("--host"), host.dsn()};
        const QString stockLibrary = QStringLiteral("PLQK0PD04");
        QStringList stockFloor = local;
        stockFloor << QStringLiteral("--local-sql")
                   << QStringLiteral("select PAR1, LIB, BRANCH, MAIL_TO, MAIL_CC from MAIL_CONFIG where PAR1 = "
                                     "'STANMAG+PWT+PL04'");
        for (const char *name : {"qryStanMagNaDzien", "qryOddz", "qryPartsOnOrder"})
            stockFloor << QStringLiteral("--host-sql") << hostQuery(QLatin1String(name), stockLibrary);
        stockFloor << QStringLiteral("--bind") << QStringLiteral("pNrOddz=1") << QStringLiteral("--pdf")
                   << home.filePath(QStringLiteral("floor.pdf"));
        sideBySide("stock job STANMAG+PWT+PL04, whole process", rounds,
                   {{"bare Qt start", bareStart},
                    {"its libraries alone", [&] { return libraryFloor(bareJob, stockFloor, env, true); }},
                    {"program", [&] { return job({QStringLiteral("STANMAG+PWT+PL04")}); }}});

        // The software job mails to the stored recipients of the interactive user.
        {
            SettingsStore store;
            store.open();
            store.setValue(ust::LIBRARY, QStringLiteral("PLQK0PD02"));
            store.setValue(ust::ODDZIAL, 1);
            store.setValue(ust::SOFT_MAIL_ODB, QStringLiteral("kontroling@tirmar.example.pl"));
            if (!store.post(&error))
                throw Failure{error};
        }
        // The software job reads the settings file, not the local database; the libraries alone attach it all
        // the same, as the program does at every start, and read one row.
        const QDate month = Clock::today().addMonths(-1);
        QStringList softwareFloor = local;
        softwareFloor << QStringLiteral("--local-sql") << QStringLiteral("select * from RDB$DATABASE")
                      << QStringLiteral("--host-sql") << substituteLibrary(softwareSalesSql(), QStringLiteral("PLQK0PD04"))
                      << QStringLiteral("--bind")
                      << QStringLiteral("P_OD_DATY=") + QDate(month.year(), month.month(), 1).toString(Qt::ISODate)
                      << QStringLiteral("--bind")
                      << QStringLiteral("P_DO_DATY=")
                             + QDate(month.year(), month.month(), month.daysInMonth()).toString(Qt::ISODate);
        sideBySide("software job software PLQK0PD04, whole process", rounds,
                   {{"bare Qt start", bareStart},
                    {"its libraries alone", [&] { return libraryFloor(bareJob, softwareFloor, env, false); }},
                    {"program", [&] { return job({QStringLiteral("software"), QStringLiteral("PLQK0PD04")}); }}});
    } catch (const Failure &f) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(f.text));
        return 1;
    }
    std::printf("checked: the login window shown, each job ended with 0 and sent its mail, the libraries alone "
                "read rows on every query and wrote the PDF's pages\n");
    return 0;
}
