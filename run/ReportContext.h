#pragma once

#include "core/Clock.h"
#include "run/ReportSettings.h"
#include "run/StartupArguments.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;

namespace brx {

class DialogSeam;
class HostConnection;
class InstallSettings;
class MainQueries;
struct ReportState;
class ShellServices;
class TDM;

// What one step of a command-line job hands to the next: the stock job's PDF and its branch name.
struct JobStepResult
{
    QString pdfPath;
    QString branchName;
};

// Everything a report handler works with, built afresh for each run by the program (ProgramServices) and
// by the tests in the same shape. Pointers are owned by the program and outlive the run.
struct ReportContext
{
    // True in a command-line job: no parameter dialog, no save dialog, nobody to answer a question.
    bool unattended = false;
    // The command-line arguments (without the program name), and the job rules evaluated from them once.
    QStringList arguments;
    JobFlags jobs;

    // The main window's services (status line, save dialog, messages) and the window that owns previews.
    ShellServices *shell = nullptr;
    QWidget *parent = nullptr;

    // The data of the run: the host connection, the local database, the main window's named host queries
    // and the state the reports share with the print-parameter dialog (report variables, period).
    HostConnection *host = nullptr;
    TDM *localDb = nullptr;
    MainQueries *queries = nullptr;
    ReportState *state = nullptr;
    // The settings record as it was when the run started, and the installation settings.
    ReportSettings settings;
    const InstallSettings *installation = nullptr;

    // "Today" and "now" of the run: the moment the registry took when the run started (Clock::RunMoment; a
    // test pins it there).
    QDateTime now() const { return Clock::now(); }
    QDate today() const { return now().date(); }

    // The dialog seam of the run (nullptr: the seam in force).
    DialogSeam *dialogs = nullptr;

    // The result of the job's previous step (input), and this step's result (set by the handler).
    JobStepResult previousStep;
    JobStepResult stepResult;
};

} // namespace brx
