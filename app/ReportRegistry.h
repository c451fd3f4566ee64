#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace brx {

class HostConnection;
class MainQueries;
struct ReportState;
class SettingsStore;
class ShellServices;
class TDM;

// What a report handler is given when it runs.
struct ReportContext
{
    // True in a command-line job: no parameter dialog, no save dialog, nobody to answer a question.
    bool unattended = false;
    // The command-line arguments (without the program name).
    QStringList arguments;
    // The main window's services; never null while a handler runs.
    ShellServices *shell = nullptr;
    // The settings record and the local database of this run (null only in tests that need neither).
    SettingsStore *settings = nullptr;
    TDM *localDb = nullptr;
    HostConnection *host = nullptr;
    // The main window's host queries and the state the reports share with the print-parameter dialog
    // (report variables, period); owned by the program, null only in tests that need neither.
    MainQueries *queries = nullptr;
    ReportState *state = nullptr;
};

// One report (or one job step) behind one interface. The menu and the command-line jobs create a handler
// through the registry and run it the same way.
class ReportHandler
{
public:
    virtual ~ReportHandler() = default;
    // Produces the report. Returns false when it failed; errorString() then holds the Polish message for the
    // user (details go to the log). A run the user cancelled, or that found nothing to report and said so,
    // is not a failure.
    virtual bool run(ReportContext &context) = 0;
    virtual QString errorString() const = 0;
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

    enum class Outcome { Done, Failed, NotAvailable };
    struct Result
    {
        Outcome outcome = Outcome::Done;
        QString message; // the Polish text for the user when not Done
    };
    // Creates the handler of `name` and runs it. `menuCaption` names the report in the message given when
    // no handler is registered (empty: the name is used).
    Result run(const QString &name, ReportContext &context, const QString &menuCaption = QString()) const;

    // "Raport „<caption>” nie jest dostępny w tej wersji programu."
    static QString notAvailableMessage(const QString &caption);

private:
    QMap<QString, Factory> m_factories;
};

} // namespace brx
