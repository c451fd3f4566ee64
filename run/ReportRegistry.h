#pragma once

#include "core/Clock.h"
#include "run/StartupArguments.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

class QWidget;

namespace brx {

class DialogSeam;
class HostConnection;
class InstallSettings;
class MainQueries;
class ParamDialog;
struct ReportState;
class ShellServices;
class TDM;

namespace layout {
class ReportRenderer;
}

// The TETA interface's settings: DEALER, TETA_MAIL and the folder of each kind of file (as stored).
struct TetaSettings
{
    QString dealer;
    QString mail;
    QString folderOtN, folderOt50, folderOt100, folderOr, folderIh, folderSp;
};

// What a run reads of the settings record, taken once when the run starts: LIBRARY, ODDZIAL,
// RCP_REPMONTH_DAY, TETA_KLASA_MECH and UZ.
struct ReportSettings
{
    QString library;
    int branch = 0;
    int repMonthDay = 0;
    QString tetaClass; // the class left out of the TETA invoiced-hours file
    QString userId;    // UZ: the host user whose report rights are checked
    QString softwareMailTo; // recipients of the software sales mail (";" between addresses)
    QString softwareMailCc;
    TetaSettings teta;
};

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

    // "Today" and "now" of the run: empty = the program's clock (core/Clock.h; tests fix it). The registry
    // reads it once when the run starts and answers that moment here until the run ends.
    std::function<QDateTime()> clock;
    QDateTime now() const { return clock ? clock() : Clock::now(); }
    QDate today() const { return now().date(); }

    // The dialog seam of the run (nullptr: the seam in force). The print-parameter dialog is shown modally
    // unless `answerParamDialog` is set: then the prepared dialog is handed to that function, which works its
    // controls and buttons in place of a person (tests).
    DialogSeam *dialogs = nullptr;
    std::function<void(ParamDialog &dialog)> answerParamDialog;
    // How a prepared report is shown: empty = the preview window.
    std::function<void(layout::ReportRenderer &renderer, const QString &title)> showPreview;

    // The result of the job's previous step (input), and this step's result (set by the handler).
    JobStepResult previousStep;
    JobStepResult stepResult;
};

// One report (or one job step) behind one interface. The menu and the command-line jobs create a handler
// through the registry and run it the same way.
class ReportHandler
{
public:
    virtual ~ReportHandler() = default;
    // Produces the report. Returns false when it failed; errorString() then holds the Polish message for the
    // user and errorLogText() what the log gets. A handler may also throw DataError, xlsx::XlsxError or
    // another std::exception: the registry turns it into the same failure. A run the user cancelled, or that
    // found nothing to report and said so, is not a failure.
    virtual bool run(ReportContext &context) = 0;
    virtual QString errorString() const = 0;
    virtual QString errorLogText() const { return errorString(); }
};

// A failure caught as an exception: the Polish message for the user and the details for the log. A
// DataError gives its message and details, an xlsx::XlsxError its message, any other exception
// "Błąd zestawienia: " + its text.
struct ReportFailure
{
    QString message;
    QString details;
};
ReportFailure reportFailure(const std::exception &error);

// Thrown by a handler whose failure was already shown to the user (in an unattended run: written to the log
// and standard error) by the layer that met it, as the mail layer does with a refused mail: the run ends as
// failed without a second message. what() is the Polish message, UTF-8.
class FailureAlreadyReported : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Every report handler, by the name of the main window's menu handler that starts it
// ("MIKopiaPZClick") or of the job step ("WyslijSTANMAGPlikMail").
class ReportRegistry
{
public:
    using Factory = std::function<std::unique_ptr<ReportHandler>()>;

    // Registers (or replaces) the handler of `name`.
    void add(const QString &name, Factory factory);
    bool contains(const QString &name) const { return m_factories.contains(name); }
    QStringList names() const { return m_factories.keys(); }

    // Refused: another run was in progress; nothing was started.
    enum class Outcome { Done, Failed, NotAvailable, Refused };
    struct Result
    {
        Outcome outcome = Outcome::Done;
        QString message;    // the Polish text for the user when not Done
        JobStepResult step; // what the handler handed on (job steps)
        bool reported = false; // the failure was already shown and logged where it happened
    };
    // Creates the handler of `name` and runs it. A failure is written to the log here, once, with its
    // details, and empties the status line of the step that failed; the caller shows `message`. The run's
    // local work ends here: committed when the handler ended well, rolled back when it failed, so no run
    // leaves a local transaction open. `menuCaption` names the report in the message given when no
    // handler is registered (empty: the name is used). The run's moment is read once here, before the handler
    // (context.clock, or the moment of a job the run belongs to): the context's clock and Clock::now() answer
    // it until the run ends.
    // One run at a time: a run lets events through (a mail, a host copy, a dialog), and the local database's
    // work, the workbook and the status line belong to it until it ends. run() called meanwhile starts
    // nothing, leaves the running one's work alone and returns Refused with busyMessage().
    Result run(const QString &name, ReportContext &context, const QString &menuCaption = QString()) const;

    // The caption of the run (or other work, see Occupancy) in progress; empty when there is none.
    QString running() const { return m_running; }
    bool isBusy() const { return !m_running.isEmpty(); }

    // Holds the registry busy as a run does, for work of the main window that is no handler but lets events
    // through (the update check, the settings dialog): while it lives, run() refuses. Not taken when other
    // work holds the registry already (acquired() is false).
    class Occupancy
    {
    public:
        Occupancy(const ReportRegistry &registry, const QString &caption);
        ~Occupancy();
        Occupancy(const Occupancy &) = delete;
        Occupancy &operator=(const Occupancy &) = delete;
        bool acquired() const { return m_registry != nullptr; }

    private:
        const ReportRegistry *m_registry = nullptr;
    };

    // "Raport „<caption>” nie jest dostępny w tej wersji programu."
    static QString notAvailableMessage(const QString &caption);
    // "Trwa wykonywanie raportu „<caption>”. …": why a run was refused.
    static QString busyMessage(const QString &caption);

private:
    // Ends what the run left open in the local database; errors are logged.
    static void endLocalWork(ReportContext &context, bool succeeded);
    // A failed run: its local work rolled back, its status line emptied.
    static void endFailedRun(ReportContext &context);

    QMap<QString, Factory> m_factories;
    mutable QString m_running;
};

} // namespace brx
