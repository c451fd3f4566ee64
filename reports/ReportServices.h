#pragma once

#include "core/InstallSettings.h"
#include "reportframe/ReportVars.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace brx {

class HostConnection;
class MainQueries;
class ReportRegistry;
class TDM;

namespace layout {
class ReportRenderer;
}

// What the report handlers use of the running program: the main window's host queries and the host
// connection that retargets them, the report parameters, the settings record's library and branch, the
// local database and the installation settings. One object, owned by whoever owns the main window; the
// handlers registered with it keep a pointer, so it must outlive the registry's use.
struct ReportServices
{
    MainQueries *queries = nullptr; // required
    HostConnection *host = nullptr; // required by the unattended job (library override)
    TDM *dataModule = nullptr;      // MAIL_CONFIG of the unattended job
    InstallSettings installation{QString()};
    ReportVars *reportVars = nullptr; // required

    // The settings record's LIBRARY and ODDZIAL; in the unattended stock job the MAIL_CONFIG row replaces
    // them for the run (setRunLibrary / setRunBranch), without writing the record.
    std::function<QString()> library;
    std::function<int()> branch;
    std::function<void(const QString &library)> setRunLibrary;
    std::function<void(int branch)> setRunBranch;

    // The print-parameter dialog (mode, page, title): true on OK. Empty: no dialog can be shown.
    std::function<bool(int mode, int page, const QString &title)> showParamDialog;

    // "Today" and "now" of the reports (tests fix them); empty = the clock.
    std::function<QDate()> today;
    std::function<QDateTime()> now;

    // Window that owns the previews, and how a prepared report is shown (empty: the preview window).
    QWidget *parent = nullptr;
    std::function<void(layout::ReportRenderer &renderer, const QString &title)> showPreview;

    // The texts of the unattended stock job, kept for its one run: the written PDF and the branch name.
    QString gStanMagPdf;
    QString gStanMagBranch;

    QDate currentDate() const { return today ? today() : QDate::currentDate(); }
    QDateTime currentTime() const { return now ? now() : QDateTime::currentDateTime(); }
};

// Registers the stock reports and the unattended stock job's two steps.
void registerStockReports(ReportRegistry &registry, ReportServices &services);

} // namespace brx
