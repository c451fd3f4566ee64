#include "run/ReportRegistry.h"

#include "data/fDM.h"
#include "core/Log.h"
#include "dataset/DataError.h"
#include "run/ShellServices.h"
#include "xlsx/Workbook.h"

#include <utility>

namespace brx {

void ReportRegistry::add(const QString &name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

QString ReportRegistry::notAvailableMessage(const QString &caption)
{
    return QStringLiteral("Raport „%1” nie jest dostępny w tej wersji programu.").arg(caption);
}

QString ReportRegistry::busyMessage(const QString &caption)
{
    return QStringLiteral("Trwa wykonywanie raportu „%1”. Następny raport można uruchomić po jego zakończeniu.")
        .arg(caption);
}

ReportRegistry::Occupancy::Occupancy(ReportRegistry &registry, const QString &caption)
{
    if (registry.isBusy() || caption.isEmpty())
        return;
    m_registry = &registry;
    m_registry->m_running = caption;
}

ReportRegistry::Occupancy::~Occupancy()
{
    if (m_registry)
        m_registry->m_running.clear();
}

ReportRegistry::Result ReportRegistry::run(const QString &name, ReportContext &context, const QString &menuCaption)
{
    const QString caption = menuCaption.isEmpty() ? name : menuCaption;
    if (isBusy()) {
        const QString message = busyMessage(m_running);
        writeLog(name + QStringLiteral(": nie uruchomiono, ") + message);
        return {Outcome::Refused, message, {}, {}};
    }
    const Occupancy thisRun(*this, caption);
    const auto it = m_factories.constFind(name);
    std::unique_ptr<ReportHandler> handler = it == m_factories.constEnd() || !*it ? nullptr : (*it)();
    if (!handler)
        return {Outcome::NotAvailable, notAvailableMessage(caption), {}, {}};
    context.stepResult = JobStepResult();
    // The run's day and time, read once (the job's, when the run is a step of one): the handler, and every layer
    // below it, date what they make with it, so a run that passes midnight shows one day.
    const Clock::RunMoment runMoment(Clock::now());
    RunFailure failure;
    try {
        handler->run(context);
        // A commit that fails makes the run fail.
        if (context.localDb)
            context.localDb->endWork(true);
        return {Outcome::Done, QString(), context.stepResult, {}};
    } catch (const std::exception &e) {
        failure = runFailureOf(e);
    }
    endFailedRun(context);
    failure.message = failure.message.trimmed();
    if (failure.message.isEmpty())
        failure.message = QStringLiteral("Raport „%1” zakończył się błędem.").arg(caption);
    writeLog(name + QStringLiteral(": ") + failure.logText());
    return {Outcome::Failed, failure.message, {}, failure};
}

void ReportRegistry::endFailedRun(ReportContext &context)
{
    endLocalWork(context, false);
    // The text of the step that failed ("... - proszę czekać - 106") no longer holds: the failure's message
    // comes on an empty status line.
    if (context.shell)
        context.shell->setStatusLine(QString());
}

void ReportRegistry::endLocalWork(ReportContext &context, bool succeeded)
{
    if (!context.localDb)
        return;
    try {
        context.localDb->endWork(succeeded);
    } catch (const DataError &e) {
        writeLog(e.logText());
    }
}

} // namespace brx
