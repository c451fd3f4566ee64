#include "app/Startup.h"

#include "app/fMain.h"
#include "core/Clock.h"
#include "core/DialogSeam.h"
#include "core/Log.h"
#include "core/Termination.h"
#include "run/MenuRules.h"
#include "run/ReportRegistry.h"

namespace brx {

Startup::Startup(StartupArguments arguments, ReportRegistry &registry, QStringList privilegedUserIds,
                 Services services)
    : m_arguments(std::move(arguments))
    , m_registry(registry)
    , m_privilegedUserIds(std::move(privilegedUserIds))
    , m_services(std::move(services))
{
}

Startup::~Startup() = default;

bool Startup::prepare()
{
    if (m_services.beginOpeningLocalDatabase)
        m_services.beginOpeningLocalDatabase();
    m_mainWindow = std::make_unique<TfrmMain>(m_registry);
    TfrmMain &w = *m_mainWindow;
    w.setRun(m_arguments.arguments, m_arguments.unattended());

    TfrmMain::Hooks hooks;
    hooks.checkForUpdate = m_services.checkForUpdate;
    hooks.openSettingsDialog = m_services.openSettingsDialog;
    hooks.formDestroy = m_services.closeSettings;
    hooks.endProgram = m_services.endProgram;
    hooks.menuState = [this] {
        // A run with an argument has not read its settings when the window is shown: no dealer, no user.
        if (m_arguments.hasArgument)
            return menuStateFor(QString(), QString(), m_privilegedUserIds);
        return menuStateFor(m_services.settingsLibrary ? m_services.settingsLibrary() : QString(),
                            m_services.settingsUser ? m_services.settingsUser() : QString(), m_privilegedUserIds);
    };
    hooks.afterShow = [this] {
        if (const std::optional<int> code = runJob()) {
            m_exitCode = *code;
            if (m_services.quit)
                m_services.quit(*code);
        }
    };
    w.setHooks(std::move(hooks));

    if (m_services.createHolders)
        m_services.createHolders(w);
    if (m_arguments.runsLogin() && m_services.login && !m_services.login(w)) {
        m_exitCode = 0;
        return false;
    }
    // Attached on its own thread from the start; waited for when first needed (the login's check of the
    // database version) and at the latest here, before the main window and any job.
    QString error;
    if (m_services.openLocalDatabase && !m_services.openLocalDatabase(&error)) {
        DialogSeam::inform(w.caption(), error, DialogSeam::Icon::Error);
        m_exitCode = 1;
        return false;
    }
    return true;
}

std::optional<int> Startup::runJob()
{
    if (!m_mainWindow || m_arguments.job == StartupArguments::Job::None)
        return std::nullopt;
    TfrmMain &w = *m_mainWindow;
    QStringList steps;
    if (m_arguments.job == StartupArguments::Job::SoftwareReport)
        steps << QString::fromLatin1(jobHandler::SoftwareReport);
    else
        steps << QString::fromLatin1(jobHandler::StockReport) << QString::fromLatin1(jobHandler::StockMail);

    // One job, one moment: the stock PDF of step one and the mail of step two show the same day.
    const Clock::RunMoment jobMoment(Clock::now());
    writeLog(QStringLiteral("Start zadania: %1").arg(steps.join(QStringLiteral(", "))));
    // Each step gets what the step before it handed on (the stock report's PDF for the mail).
    JobStepResult previous;
    for (const QString &step : steps) {
        if (const int sig = terminationSignal()) {
            writeLog(QStringLiteral("Zadanie przerwane przed krokiem %1 (%2).").arg(step, signalName(sig)));
            return 1;
        }
        const ReportRegistry::Result result = w.runHandler(step, previous);
        if (result.outcome != ReportRegistry::Outcome::Done && workDelivered() && terminationSignal()) {
            // What the stop cut short came after the mail: the job's work is done.
            writeLog(QStringLiteral("Zadanie zakończone: %1 (mail wysłany przed sygnałem %2).")
                         .arg(steps.join(QStringLiteral(", ")), signalName(terminationSignal())));
            return 0;
        }
        if (result.outcome != ReportRegistry::Outcome::Done) {
            // A step the stop cut short failed for that reason alone.
            if (const int sig = terminationSignal())
                writeLog(QStringLiteral("Zadanie przerwane w kroku %1 (%2).").arg(step, signalName(sig)));
            else
                writeLog(QStringLiteral("Zadanie %1 nie zostało wykonane.").arg(step));
            return 1;
        }
        previous = result.step;
    }
    writeLog(QStringLiteral("Zadanie zakończone: %1").arg(steps.join(QStringLiteral(", "))));
    return 0;
}

} // namespace brx
