#pragma once

#include "core/InstallSettings.h"
#include "reports/ReportServices.h"

#include <memory>

class QWidget;

namespace brx {

class MainQueries;
class ParamDialogBridge;
class ProgramServices;
class ReportRegistry;
struct ReportState;
class TDM;

// The report side of a program run: every report handler registered under its menu handler's name, working
// on the program's settings record (LIBRARY, ODDZIAL), host connection, main-window queries and report
// state. The unattended stock job overrides library and branch for its run without writing the record.
// main() owns one; everything passed in must outlive it.
class ProgramReports
{
public:
    ProgramReports(ProgramServices &program, MainQueries &queries, ReportState &state,
                   const InstallSettings &installation);
    ~ProgramReports();
    ProgramReports(const ProgramReports &) = delete;
    ProgramReports &operator=(const ProgramReports &) = delete;

    void registerAll(ReportRegistry &registry);
    // The local database (opened by start-up) and the window that owns the previews.
    void setDataModule(TDM *dm) { m_services.dataModule = dm; }
    void setParent(QWidget *parent) { m_services.parent = parent; }

private:
    std::unique_ptr<ParamDialogBridge> m_dialog;
    ReportServices m_services;
    QString m_runLibrary; // set by the unattended stock job for its run only
    int m_runBranch = -1;
};

} // namespace brx
