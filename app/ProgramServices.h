#pragma once

#include "app/Startup.h"
#include "core/InstallSettings.h"

#include <memory>

namespace brx {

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

    TDM *dataModule() const { return m_dm.get(); }

private:
    bool openLocalDatabase(QString *error);
    bool readDatabaseVersion(QString *version, QString *error);
    void checkForUpdate(QObject *sender);
    QString settingsLibrary() const;

    StartupArguments m_arguments;
    InstallSettings m_installation;
    std::unique_ptr<TDM> m_dm;
    TfrmMain *m_mainWindow = nullptr;
};

} // namespace brx
