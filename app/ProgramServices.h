#pragma once

#include "app/Startup.h"
#include "core/InstallSettings.h"
#include "run/ReportRegistry.h"

#include <memory>

namespace brx {

class DealerList;
class MainQueries;
struct ReportState;
class HostConnection;
namespace curl {
class BackgroundGlobalInit;
}
class SettingsStore;
class StoreLoginSettings;
class TDM;
class TfrmMain;

// The long-lived parts of a run that start-up wires together: the local database, the settings record,
// the host connection, and the main window's hooks into them (login, update check). main() owns one.
class ProgramServices
{
public:
    ProgramServices(StartupArguments arguments, InstallSettings installation);
    ~ProgramServices();
    ProgramServices(const ProgramServices &) = delete;
    ProgramServices &operator=(const ProgramServices &) = delete;

    // The services start-up calls, bound to this object (which must outlive the start-up).
    Startup::Services startupServices();

    // The report side's shared objects, handed to every report handler (owned by the caller).
    void setReportShared(MainQueries *queries, ReportState *state)
    {
        m_queries = queries;
        m_state = state;
    }

    // The context of one report run: the settings record as it is now, the databases, the report side's
    // shared objects, the installation settings and the job rules of the command line.
    ReportContext reportContext() const;

    TDM *dataModule() const { return m_dm.get(); }
    SettingsStore &settings() const { return *m_settings; }
    HostConnection &host() const { return *m_host; }

private:
    void createDataModule();
    void beginOpeningLocalDatabase();
    bool openLocalDatabase(QString *error);
    bool readDatabaseVersion(QString *version, QString *error);
    void checkForUpdate(QObject *sender);
    void openSettingsDialog();
    void createHolders(TfrmMain &w);
    bool login(TfrmMain &w);
    void showSettingsInStatusBar();

    StartupArguments m_arguments;
    InstallSettings m_installation;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<DealerList> m_dealers;
    std::unique_ptr<HostConnection> m_host;
    std::unique_ptr<curl::BackgroundGlobalInit> m_mailPreparation;
    TfrmMain *m_mainWindow = nullptr;
    MainQueries *m_queries = nullptr;
    ReportState *m_state = nullptr;
};

} // namespace brx
