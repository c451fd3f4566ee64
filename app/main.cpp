// ReportsBRX: the dealer reporting program.
//
// Start-up order: the application; the main window and its holders; the login (only without a command-line
// argument; cancelled, it ends the program); the local database (data module: attached when the login first
// needs it, at the latest after the login, so the login window does not wait for the engine); then the
// message loop, whose first show of the main window applies the menu rules and runs the command-line job,
// if any.
#include "app/ProgramServices.h"
#include "app/QtTranslations.h"
#include "app/Startup.h"
#include "app/UnattendedDialogs.h"
#include "app/fMain.h"
#include "core/Clock.h"
#include "core/DialogSeam.h"
#include "core/InstallSettings.h"
#include "core/InstallSettingsCheck.h"
#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/RunFolder.h"
#include "core/Termination.h"
#include "data/EngineRoot.h"
#include "data/HostConnection.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ProgressWindow.h"
#include "reportframe/QtDialogSeam.h"
#include "reportframe/ReportState.h"
#include "reportframe/WaitCursor.h"
#include "reports/RegisterReports.h"
#include "run/ReportRegistry.h"
#include "worktime/RegisterWorktime.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

QStringList commandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Said once, in the log and on standard error, whichever way the signal ends the run.
void tellTermination(int sig)
{
    static bool told = false;
    if (told)
        return;
    told = true;
    const QString text = QStringLiteral("Program kończy pracę na sygnał %1.").arg(brx::signalName(sig));
    brx::writeLog(text);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// BRX_BENCH_FIRST_WINDOW (the start-up benchmark): ends the program when its first window is shown, printing
// "WINDOW <monotonic ns>", so the time to the login window can be measured from outside.
class FirstWindowExit : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("WINDOW %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

// Before any library's initialiser runs, while the process has one thread: every thread it will ever have
// starts with SIGTERM, SIGINT and SIGHUP blocked, so none runs a handler for them (see Termination.h).
void blockTerminationSignalsEarly(int, char **, char **)
{
    brx::TerminationSignals::blockInThisThread();
}

} // namespace

__attribute__((section(".preinit_array"), used)) static void (*const blockTerminationSignalsFirst)(
    int, char **, char **) = &blockTerminationSignalsEarly;

int main(int argc, char **argv)
{
    // First of all: loading the display, translations and fonts can be slow on a busy machine, and a signal
    // meanwhile must be noted, not end the process half started.
    brx::TerminationSignals::catchEarly();
    const brx::StartupArguments start = brx::StartupArguments::recognise(commandLine(argc, argv));
    // A "today" pinned to no date would date every period and file from the system clock behind the
    // caller's back: refused like a wrong command line.
    const QString refusal = !start.error.isEmpty() ? start.error : brx::Clock::settingError();
    if (!refusal.isEmpty()) {
        // Told on the command line, with no window at all.
        QCoreApplication core(argc, argv);
        brx::ensureWritableFolders();
        brx::writeLog(refusal);
        std::fprintf(stderr, "%s\n", refusal.toLocal8Bit().constData());
        return 2;
    }
    // A job started by a scheduler may have no display; it needs none.
    if (start.unattended() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    FirstWindowExit firstWindowExit;
    if (qEnvironmentVariableIsSet("BRX_BENCH_FIRST_WINDOW"))
        app.installEventFilter(&firstWindowExit);
    // SIGTERM, SIGINT and SIGHUP end the program from its event loop, the local database closed. A signal noted
    // before this point is served by the first event loop.
    brx::TerminationSignals termination;
    QObject::connect(&termination, &brx::TerminationSignals::requested, &app, [](int sig) {
        tellTermination(sig);
        QCoreApplication::exit(128 + sig);
    });
    // Before anything attaches the local database: the engine reads its configuration once.
    brx::useOwnEngineRoot(QCoreApplication::applicationDirPath());
    QApplication::setApplicationName(QStringLiteral("ReportsBRX"));
    QApplication::setOrganizationName(QStringLiteral("Halvet"));
    brx::ensureWritableFolders();
    // The work folders of runs that were killed go now; those this run keeps go when it ends.
    brx::RunFolderSweep runFolders;
    QString missingTranslations;
    if (!brx::installQtTranslations(&missingTranslations))
        brx::writeLog(QStringLiteral("Brak polskich tłumaczeń okien standardowych: ") + missingTranslations);

    // Command-line jobs never wait for a person.
    std::unique_ptr<brx::DialogSeam> dialogs;
    if (start.unattended())
        dialogs = std::make_unique<brx::UnattendedDialogs>();
    else
        dialogs = std::make_unique<brx::QtDialogSeam>();
    brx::DialogSeamGuard seam(dialogs.get());
    // Beside it, the progress window of long work with its "Anuluj" and the wait cursor; a job has neither.
    if (!start.unattended()) {
        brx::WorkProgress::installDisplays(brx::progressWindow);
        brx::installWaitCursor();
    }

    // Every report handler is registered here, one call per subsystem, under the name of the menu handler
    // that starts it; each run gets its context from the program services.
    brx::ReportRegistry registry;
    brx::registerReports(registry);
    brx::registerWorktime(registry);

    const brx::InstallSettings installation = brx::InstallSettings::load();
    brx::reportInstallSettingsFile(installation, start.unattended());
    brx::ProgramServices program(start, installation);
    // The main window's host queries and the state the reports share with the parameter dialog.
    brx::ReportState reportState;
    brx::MainQueries mainQueries(program.host().database());
    mainQueries.registerWith(program.host());
    program.setReportShared(&mainQueries, &reportState);
    brx::Startup startup(start, registry, installation.privilegedUserIds(), program.startupServices());
    // A smoke run (BRX_SMOKE_EXIT_MS) shows its first window and ends on its own, the login included.
    bool smoke = false;
    const int smokeMs = qEnvironmentVariableIntValue("BRX_SMOKE_EXIT_MS", &smoke);
    if (smoke)
        QTimer::singleShot(smokeMs, &app, [] { QCoreApplication::exit(0); });
    // A signal meanwhile is only noted. The attach of the local database in flight is waited for (it takes a
    // fraction of a second) rather than left running: a thread inside the database client while the process
    // exits and unloads the engine is what crashed. Closed as after any run, the engine then shuts down once,
    // on this thread, as the process ends.
    const bool prepared = startup.prepare();
    if (const int sig = brx::terminationSignal()) {
        tellTermination(sig);
        return 128 + sig;
    }
    if (!prepared)
        return startup.exitCode();
    startup.mainWindow()->showForRun();

    const int code = app.exec();
    // Ended by a signal: a job that was running did not finish, whatever it returned. A job that gave up on
    // the signal itself (a mail server's wait) may have ended the loop before the loop served the signal.
    const int sig = brx::terminationSignal();
    if (!sig)
        return code;
    tellTermination(sig);
    // A job whose mail went out before the signal did its work: a scheduler that retried it would mail again.
    return brx::workDelivered() ? 0 : 128 + sig;
}
