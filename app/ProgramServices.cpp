#include "app/ProgramServices.h"

#include "app/LocalDbError.h"
#include "app/SelfUpdate.h"
#include "app/fDM.h"
#include "app/fMain.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QVariant>

namespace brx {

ProgramServices::ProgramServices(StartupArguments arguments, InstallSettings installation)
    : m_arguments(std::move(arguments))
    , m_installation(std::move(installation))
{
}

ProgramServices::~ProgramServices() = default;

Startup::Services ProgramServices::startupServices()
{
    Startup::Services s;
    s.openLocalDatabase = [this](QString *error) { return openLocalDatabase(error); };
    s.createHolders = [this](TfrmMain &w) { m_mainWindow = &w; };
    s.checkForUpdate = [this](QObject *sender) { checkForUpdate(sender); };
    s.settingsLibrary = [this] { return settingsLibrary(); };
    s.quit = [](int code) { QCoreApplication::exit(code); };
    return s;
}

bool ProgramServices::openLocalDatabase(QString *error)
{
    try {
        m_dm = std::make_unique<TDM>();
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
    try {
        if (!m_dm)
            throw LocalDbError(QStringLiteral("Baza lokalna nie jest otwarta."));
        Query &query = m_dm->qryTmpHdrFB();
        if (!m_dm->OpenIBQuery(query, QStringLiteral("select * from PIP_WERSJA")))
            throw LocalDbError(QStringLiteral("Tabela PIP_WERSJA bazy lokalnej jest pusta."));
        *version = query.value(QStringLiteral("NR_WERSJI")).toString();
        query.close();
        return true;
    } catch (const LocalDbError &e) {
        if (error)
            *error = e.fullText();
        return false;
    }
}

QString ProgramServices::settingsLibrary() const
{
    return QString();
}

void ProgramServices::checkForUpdate(QObject *sender)
{
    if (!m_mainWindow)
        return;
    TfrmMain &w = *m_mainWindow;
    WidgetUpdateView view(&w, w.pnlUpdate(), w.lbUpdProgram(), w.ProgressBarUpdate(), w.btnSprawdzWersje());
    UpdateContext context = UpdateContext::fromInstallation(m_installation, settingsLibrary(), m_arguments.hasArgument);
    context.debuggerAttached = TfrmMain::isDebuggerAttached();
    SelfUpdate update(std::move(context), view);
    update.btnSprawdzWersjeClick(sender != nullptr);
}

} // namespace brx
