#pragma once

#include "run/StartupArguments.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace brx {

class ReportRegistry;
class TfrmMain;

// The program's start-up: the main window and what is created with it, the login of an interactive run,
// the menu rules when the window is first shown, and the command-line jobs. The pieces that belong to
// other parts of the program come in as services, so the order and the decisions can be tested alone.
class Startup
{
public:
    struct Services
    {
        // Starts opening the local database on a thread of its own, before the windows are built: the engine
        // loads meanwhile. Failures are told by openLocalDatabase.
        std::function<void()> beginOpeningLocalDatabase;
        // Opens the local database (data module) unless it is open; false with a Polish message ends the
        // program. Called after the holders and the login (which may have opened it already).
        std::function<bool(QString *error)> openLocalDatabase;
        // Creates the holders of the main window (report context, host account, status bar).
        std::function<void(TfrmMain &)> createHolders;
        // The login; false when the user cancelled.
        std::function<bool(TfrmMain &)> login;
        // LIBRARY and UZ of the settings record, for the menu rules of an interactive run.
        std::function<QString()> settingsLibrary;
        std::function<QString()> settingsUser;
        // Hooks of the main window.
        std::function<void(QObject *sender)> checkForUpdate;
        std::function<void()> openSettingsDialog;
        std::function<void()> closeSettings;
        // Ends the program as a SIGTERM does: the main window's (or the login window's) close during a run,
        // when the user chose to stop it.
        std::function<void()> endProgram;
        // Ends the program with an exit code (the application's exit).
        std::function<void(int)> quit;
    };

    Startup(StartupArguments arguments, ReportRegistry &registry, QStringList privilegedUserIds,
            Services services);
    ~Startup();

    const StartupArguments &arguments() const { return m_arguments; }

    // Creates the main window and the holders, runs the login (without a command-line argument), then opens
    // the local database. False when the program ends here; exitCode() is its exit code then.
    bool prepare();
    TfrmMain *mainWindow() const { return m_mainWindow.get(); }
    int exitCode() const { return m_exitCode; }

    // Runs this run's command-line job, if any (after the main window was first shown) and returns the
    // exit code to end with: 0 when the job did all it should. Nothing for a run without a job.
    std::optional<int> runJob();

private:
    StartupArguments m_arguments;
    ReportRegistry &m_registry;
    QStringList m_privilegedUserIds;
    Services m_services;
    std::unique_ptr<TfrmMain> m_mainWindow;
    int m_exitCode = 0;
};

} // namespace brx
