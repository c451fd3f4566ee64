/*
 * Builds the ReportServices handed to each registered report handler and keeps the run-only
 * overrides of library and branch. The library and branch functions resolve at each call: the run
 * override if one is set, otherwise the settings record. The parameter-dialog bridge owns the
 * report variables that the services point to. It is constructed in the initializer list before
 * the body stores that pointer.
 */
#include "reports/ProgramReports.h"

#include "app/HostConnection.h"
#include "app/ProgramServices.h"
#include "app/ReportRegistry.h"
#include "app/SettingsStore.h"
#include "reportframe/MainQueries.h"
#include "reports/DocumentReports.h"
#include "reports/ParamDialogBridge.h"

namespace brx {

ProgramReports::ProgramReports(ProgramServices &program, MainQueries &queries, ReportState &state,
                               const InstallSettings &installation)
    : m_dialog(std::make_unique<ParamDialogBridge>(queries, state))
{
    // Only the pointer is captured, so each call reads the record's current value.
    SettingsStore *settings = &program.settings();
    m_services.queries = &queries;
    m_services.host = &program.host();
    m_services.installation = installation;
    m_services.reportVars = &m_dialog->reportVars();
    m_services.library = [this, settings] {
        // An empty run library means no override is in force.
        return m_runLibrary.isEmpty() ? settings->value(ust::LIBRARY) : m_runLibrary;
    };
    // -1 means no override. Any branch of 0 or more, including 0, replaces the record's ODDZIAL.
    m_services.branch = [this, settings] { return m_runBranch >= 0 ? m_runBranch : settings->value(ust::ODDZIAL); };
    m_services.setRunLibrary = [this](const QString &library) { m_runLibrary = library; };
    m_services.setRunBranch = [this](int branch) { m_runBranch = branch; };
    // Branch, library, data module and date are read when the dialog is shown, not when the
    // services are built. The callback prints a chosen layout through the same services.
    m_services.showParamDialog = [this](int mode, int page, const QString &title) {
        return m_dialog->show(mode, page, title, m_services.branch(), m_services.library(), m_services.dataModule,
                              m_services.currentDate(),
                              [this](const QString &layoutFile) { return printDocumentLayout(m_services, layoutFile); });
    };
}

ProgramReports::~ProgramReports() = default;

void ProgramReports::registerAll(ReportRegistry &registry)
{
    registerStockReports(registry, m_services);
    registerDocumentReports(registry, m_services);
}

} // namespace brx
