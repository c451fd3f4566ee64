#pragma once

#include "app/StartupArguments.h"
#include "core/InstallSettings.h"
#include "reports/ReportServices.h"

#include <memory>

class QWidget;

namespace brx {

class HostConnection;
class ParamDialogBridge;
class MainQueries;
class ReportRegistry;
class SettingsStore;
class TDM;

// The report side of a program run: the settings record the reports read (LIBRARY, ODDZIAL, DNS, UZ),
// the host connection with this run's account (the batch account for the command-line jobs), the main
// window's host queries retargeted to the library, the report parameters, and every report handler
// registered under its menu handler's name. main() owns one for the whole run.
class ProgramReports
{
public:
    ProgramReports(const StartupArguments &arguments, const InstallSettings &installation);
    ~ProgramReports();
    ProgramReports(const ProgramReports &) = delete;
    ProgramReports &operator=(const ProgramReports &) = delete;

    void registerAll(ReportRegistry &registry);
    // The local database (opened by start-up) and the window that owns the previews.
    void setDataModule(TDM *dm) { m_services.dataModule = dm; }
    void setParent(QWidget *parent) { m_services.parent = parent; }

private:
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<HostConnection> m_host;
    std::unique_ptr<MainQueries> m_queries;
    std::unique_ptr<ParamDialogBridge> m_dialog;
    ReportServices m_services;
    QString m_runLibrary; // set by the unattended stock job for its run only
    int m_runBranch = -1;
};

} // namespace brx
