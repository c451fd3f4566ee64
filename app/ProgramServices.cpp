#include "app/ProgramServices.h"

#include "app/AboutBox.h"
#include "app/BackgroundUpdateCheck.h"
#include "app/HostLogin.h"
#include "app/SelfUpdate.h"
#include "app/SettingsBackends.h"
#include "app/fMain.h"
#include "app/fMyLogin.h"
#include "app/fUstawienia.h"
#include "data/CopyTable.h"
#include "data/DealerList.h"
#include "data/HostConnection.h"
#include "data/LocalDbError.h"
#include "data/SettingsStore.h"
#include "data/SettingsValues.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "core/Log.h"
#include "dataset/Query.h"
#include "mail/CurlTransfer.h"

#include <QCoreApplication>
#include <QVariant>

#include <csignal>

#include <unistd.h>

namespace brx {

namespace {

ReportSettings reportSettings(SettingsStore &settings)
{
    ReportSettings s;
    s.library = settings.value(ust::LIBRARY).trimmed();
    s.branch = settings.value(ust::ODDZIAL);
    s.repMonthDay = settings.value(ust::RCP_REPMONTH_DAY);
    s.userId = settings.value(ust::UZ).trimmed();
    s.record = SettingsValues::of(settings);
    return s;
}

} // namespace

ProgramServices::ProgramServices(StartupArguments arguments, InstallSettings installation)
    : m_arguments(std::move(arguments))
    , m_installation(std::move(installation))
    , m_settings(std::make_unique<SettingsStore>())
    , m_dealers(std::make_unique<DealerList>())
    , m_host(std::make_unique<HostConnection>())
{
    // Both jobs end with a mail. Loading the mail library waits for the dynamic loader, which the host's
    // driver needs too: it starts once the host is connected, while the job reads the host and prints.
    if (m_arguments.unattended())
        m_host->setOpenedHook([this] {
            if (!m_mailPreparation)
                m_mailPreparation = std::make_unique<curl::BackgroundGlobalInit>();
        });
}

ProgramServices::~ProgramServices()
{
    if (m_dm)
        m_host->unregisterQuery(m_dm->qryTmp());
    // The data module's host scratch query holds the host connection: it goes first.
    m_dm.reset();
}

Startup::Services ProgramServices::startupServices()
{
    Startup::Services s;
    s.beginOpeningLocalDatabase = [this] { beginOpeningLocalDatabase(); };
    s.openLocalDatabase = [this](QString *error) { return openLocalDatabase(error); };
    s.createHolders = [this](TfrmMain &w) { createHolders(w); };
    s.login = [this](TfrmMain &w) { return login(w); };
    s.checkForUpdate = [this](QObject *sender) { checkForUpdate(sender); };
    s.openSettingsDialog = [this] { openSettingsDialog(); };
    s.settingsLibrary = [this] { return m_settings->value(ust::LIBRARY); };
    s.settingsUser = [this] { return m_settings->value(ust::UZ); };
    s.closeSettings = [this] { m_settings->close(); };
    s.quit = [](int code) { QCoreApplication::exit(code); };
    // As a scheduler's stop: the signal thread takes it and the program ends from its event loop.
    s.endProgram = [] { ::kill(::getpid(), SIGTERM); };
    return s;
}

void ProgramServices::createDataModule()
{
    if (m_dm)
        return;
    m_dm = std::make_unique<TDM>();
    // The data module's host scratch query (the copies' source) reads through the host connection.
    m_dm->setStatusHook([this](const QString &text) {
        if (m_mainWindow)
            m_mainWindow->setStatusLine(text);
    });
    m_dm->qryTmp().setDatabase(m_host->database());
    m_host->registerQuery(m_dm->qryTmp());
}

void ProgramServices::beginOpeningLocalDatabase()
{
    createDataModule();
    m_dm->connectInBackground();
}

bool ProgramServices::openLocalDatabase(QString *error)
{
    // Attached when first needed: the login's version check, else right after the login.
    if (m_dm && m_dm->isConnected())
        return true;
    try {
        createDataModule();
        m_dm->connect();
        return true;
    } catch (const LocalDbError &e) {
        if (error)
            *error = e.fullText();
        return false;
    }
}

bool ProgramServices::readDatabaseVersion(QString *version, QString *error)
{
    if (!openLocalDatabase(error))
        return false;
    try {
        Query &query = m_dm->qryTmpHdrFB();
        if (!m_dm->OpenIBQuery(query, QStringLiteral("select * from PIP_WERSJA")))
            throw LocalDbError(QStringLiteral("Tabela PIP_WERSJA bazy lokalnej jest pusta."));
        *version = query.value(QStringLiteral("NR_WERSJI")).toString();
        query.close();
        // The login dialog waits for a person: nothing of ours stays open meanwhile.
        m_dm->endWork(true);
        return true;
    } catch (const DataError &e) {
        if (m_dm)
            m_dm->endWork(false);
        if (error)
            *error = e.details().isEmpty() ? e.userMessage() : e.userMessage() + QLatin1Char('\n') + e.details();
        return false;
    }
}

void ProgramServices::createHolders(TfrmMain &w)
{
    m_mainWindow = &w;
    w.setReportContextSource([this] { return reportContext(); });
    // A run without login connects when a report first opens a host query: with the stored user, or with
    // the batch account for the jobs that use it.
    if (!m_arguments.runsLogin())
        applyHostAccount(*m_host, *m_settings, m_installation, m_arguments.batchAccount);
    // Every open of the settings shows library, user and dealer in the status bar.
    QObject::connect(m_settings.get(), &SettingsStore::opened, &w, [this] { showSettingsInStatusBar(); });
    if (m_settings->isOpen())
        showSettingsInStatusBar();
}

ReportContext ProgramServices::reportContext() const
{
    ReportContext context;
    context.jobs = m_arguments.jobs;
    context.host = m_host.get();
    context.localDb = m_dm.get();
    context.queries = m_queries;
    context.state = m_state;
    context.settings = reportSettings(*m_settings);
    context.installation = &m_installation;
    return context;
}

void ProgramServices::showSettingsInStatusBar()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->setStatusPanel(0, m_settings->value(ust::LIBRARY).trimmed());
    m_mainWindow->setStatusPanel(1, m_settings->value(ust::UZ).trimmed());
    m_mainWindow->setStatusPanel(2, m_settings->value(ust::NAZWA_SK).trimmed());
}

bool ProgramServices::login(TfrmMain &w)
{
    StoreLoginSettings settings(*m_settings);
    ConnectionLoginHost host(*m_host, *m_settings, m_installation, m_arguments.batchAccount);
    TfrmMyLogin::Backends backends;
    backends.settings = &settings;
    backends.host = &host;
    backends.dealers = [this] { return loginDealerRows(*m_dealers); };
    backends.databaseVersion = [this](QString *version, QString *error) { return readDatabaseVersion(version, error); };
    backends.probes = ClientProbes{IsAccessClientInstalled(), DsnSslInfo(), ClientAccessInfo()};
    backends.showAbout = [&w] { showAboutBox(w.caption(), &w); };
    backends.checkForUpdate = [this](QObject *sender) { checkForUpdate(sender); };
    backends.registry = &w.registry();
    backends.endProgram = w.endProgram();
    TfrmMyLogin dialog(w, std::move(backends), &w);
    return dialog.Execute();
}

void ProgramServices::openSettingsDialog()
{
    if (!m_mainWindow)
        return;
    const QString previousLibrary = m_settings->value(ust::LIBRARY);
    SettingsDialogContext context;
    context.settings = m_settings.get();
    context.dm = m_dm.get();
    context.caption = m_mainWindow->caption();
    if (m_dm) {
        context.copyTable = [this](const QString &select, const QString &table) {
            // The copy's select gets the settings' library through the host connection's OpenQuery.
            m_host->setLibrary(m_settings->value(ust::LIBRARY));
            HostToLocalCopy copy(*m_dm, *m_host);
            copy.setStatusHook([this](const QString &text) { m_mainWindow->setStatusLine(text); });
            return copy.CopyTable(select, table);
        };
    }
    context.retargetQueries = [this, previousLibrary] {
        m_host->setLibrary(m_settings->value(ust::LIBRARY));
        m_host->ZmienLIBRARY(previousLibrary);
    };
    const SettingsDialogOutcome outcome = ShowSettingsDialog(context, m_mainWindow);
    // What the dialog's pages changed ends with it, as a run's work does: nothing stays open in the main window.
    if (m_dm) {
        try {
            m_dm->endWork(true);
        } catch (const DataError &e) {
            writeLog(e.logText());
        }
    }
    // The stored settings take effect at the next start.
    if (outcome == SettingsDialogOutcome::Stored)
        QCoreApplication::exit(0);
}

void ProgramServices::checkForUpdate(QObject *sender)
{
    if (!m_mainWindow)
        return;
    const QString library = m_settings->value(ust::LIBRARY);
    if (!sender) {
        startBackgroundUpdateCheck(*m_mainWindow, library, m_arguments.hasArgument);
        return;
    }
    // The check asked for replaces the automatic one still under way: one answer, one offer.
    cancelBackgroundUpdateCheck(*m_mainWindow);
    runUpdateCheck(*m_mainWindow, sender, library, m_arguments.hasArgument);
}

} // namespace brx
