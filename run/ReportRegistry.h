#pragma once

#include "run/ReportContext.h"
#include "run/ReportHandler.h"
#include "run/RunFailure.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace brx {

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
        RunFailure failure; // when Failed: the message again, its details, and whether it is still to be shown
    };
    // Creates the handler of `name` and runs it. A failure is written to the log here, once, with its
    // details, and empties the status line of the step that failed; the caller shows `message` when
    // failure.toBeShown(). The run's local work ends here: committed when the handler ended well, rolled back
    // when it failed, so no run leaves a local transaction open. `menuCaption` names the report in the message
    // given when no handler is registered (empty: the name is used). The run's moment is read once here, before
    // the handler (Clock::now(): the moment a test or the job the run belongs to has pinned, else the clock), and
    // held in a Clock::RunMoment until the run ends.
    // One run at a time: a run lets events through (a mail, a host copy, a dialog), and the local database's
    // work, the workbook and the status line belong to it until it ends. run() called meanwhile starts
    // nothing, leaves the running one's work alone and returns Refused with busyMessage().
    Result run(const QString &name, ReportContext &context, const QString &menuCaption = QString());

    // The caption of the run (or other work, see Occupancy) in progress; empty when there is none.
    QString running() const { return m_running; }
    bool isBusy() const { return !m_running.isEmpty(); }

    // Holds the registry busy as a run does, for work of the main window that is no handler but lets events
    // through (the update check, the settings dialog): while it lives, run() refuses. Not taken when other
    // work holds the registry already (acquired() is false).
    class Occupancy
    {
    public:
        Occupancy(ReportRegistry &registry, const QString &caption);
        ~Occupancy();
        Occupancy(const Occupancy &) = delete;
        Occupancy &operator=(const Occupancy &) = delete;
        bool acquired() const { return m_registry != nullptr; }

    private:
        ReportRegistry *m_registry = nullptr;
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
    QString m_running;
};

} // namespace brx
