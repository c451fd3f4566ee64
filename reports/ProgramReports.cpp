#include "reports/ProgramReports.h"

#include "app/HostConnection.h"
#include "app/ReportRegistry.h"
#include "app/SettingsStore.h"
#include "reportframe/MainQueries.h"
#include "reports/DocumentReports.h"
#include "reports/ParamDialogBridge.h"

namespace brx {

ProgramReports::ProgramReports(const StartupArguments &arguments, const InstallSettings &installation)
    : m_settings(std::make_unique<SettingsStore>(installation.passwordCipherKey()))
    , m_host(std::make_unique<HostConnection>())
{
    HostAccountChoice choice;
    choice.dns = m_settings->value(ust::DNS);
    choice.userId = m_settings->value(ust::UZ);
    choice.password = m_settings->FPassword();
    choice.useBatchAccount = arguments.batchAccount;
    m_host->setAccount(chooseHostAccount(choice, installation));
    const QString library = m_settings->value(ust::LIBRARY).trimmed();
    m_host->setLibrary(library);

    m_queries = std::make_unique<MainQueries>(m_host->database());
    m_queries->registerWith(*m_host);
    if (isValidLibraryName(library))
        m_host->retargetQueries();

    m_services.queries = m_queries.get();
    m_services.host = m_host.get();
    m_services.installation = installation;
    qryListaMMDetCalcFields(*m_queries);
    m_dialog = std::make_unique<ParamDialogBridge>(*m_queries);
    m_services.reportVars = &m_dialog->reportVars();
    m_services.showParamDialog = [this](int mode, int page, const QString &title) {
        return m_dialog->show(mode, page, title, m_services.branch(), m_services.library(), m_services.dataModule,
                              m_services.currentDate());
    };
    m_services.library = [this] { return m_runLibrary.isEmpty() ? m_settings->value(ust::LIBRARY) : m_runLibrary; };
    m_services.branch = [this] { return m_runBranch >= 0 ? m_runBranch : m_settings->value(ust::ODDZIAL); };
    m_services.setRunLibrary = [this](const QString &library) { m_runLibrary = library; };
    m_services.setRunBranch = [this](int branch) { m_runBranch = branch; };
}

ProgramReports::~ProgramReports()
{
    m_dialog.reset();
    m_queries.reset();
    m_host.reset();
}

void ProgramReports::registerAll(ReportRegistry &registry)
{
    registerStockReports(registry, m_services);
    registerDocumentReports(registry, m_services);
}

} // namespace brx
