#pragma once

#include "reportframe/ReportVars.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace brx {

class DataSet;

namespace layout {
class ReportRenderer;
struct DesignerData;
}

// The named data sets the report layouts read ("frxListaPZ", "frxOddz", ...). The main window and the data
// module fill it with their report data sets; it does not own them.
class ReportDataSets
{
public:
    void add(const QString &name, DataSet *dataSet) { m_sets.insert(name.toUpper(), {name, dataSet}); }
    void remove(const QString &name) { m_sets.remove(name.toUpper()); }
    DataSet *find(const QString &name) const { return m_sets.value(name.toUpper()).second; }
    QList<QPair<QString, DataSet *>> all() const { return m_sets.values(); }

private:
    QHash<QString, QPair<QString, DataSet *>> m_sets;
};

// Registers the report functions of this program with the layout renderer (TRIMZERO). Called once at
// start-up; calling it again changes nothing.
void registerReportFunctions();

// TRIMZERO: empty for an empty value, else the trimmed text, which loses its leading zeros when it is a
// number ("0042" gives "42", "A042" stays).
QString trimZeroFunction(const QVariant &value);

// "<program folder>/tmp/" + dealer key + "_StanMag_" + yyyymmdd_hhmmss + ".pdf": where the printed reports of
// the stock job go (see reportPdfTarget).
QString stockPdfPath(const QString &library, const QDateTime &now);

// What the report runner needs of the main window and its caller.
struct ReportRunOptions
{
    // The layout, relative to the program folder: "Reports/KopiaPZ.fr3" ("\" is taken as "/").
    QString layoutFile;
    // Not empty: the report is written to this PDF without any window (the unattended stock job); the
    // designer marker is then ignored.
    QString pdfPath;
    // Settings ODDZIAL (the shared queries' branch).
    QString branch;
    // The window that owns the preview and the designer.
    QWidget *parent = nullptr;
    // The print time the report shows (the run's clock); invalid = now.
    QDateTime now;
    // Step of the main window: the period and branch of its five shared host queries, called when the
    // parameters hold "OdDaty". May be empty.
    std::function<void(const QDate &from, const QDate &to, int branch)> setSharedQueryPeriod;
    // How the prepared report is shown and how the designer opens (with the report's data sets, variables
    // and preview for its field list, check and preview); empty = the preview window and the designer window,
    // modal. Tests put their own here.
    std::function<void(layout::ReportRenderer &renderer, const QString &title)> showPreview;
    std::function<void(const QString &layoutPath, const layout::DesignerData &data)> openDesigner;
};

struct ReportRunResult
{
    enum class Outcome { Failed, Previewed, Designed, Exported };
    Outcome outcome = Outcome::Failed;
    QString error;   // Polish message when Failed
    QString details; // what the log gets beside the message (may be empty)
    QString pdfPath; // the written PDF when options.pdfPath was given
    bool ok() const { return outcome != Outcome::Failed; }
};

// Loads the layout, hands it the report parameters as plain variables and the registered data sets, and then
// (1) opens the designer when the marker file "123.xxx" lies in the program folder (never when a PDF is
// asked for), (2) writes the PDF to options.pdfPath without any dialog when one is given, or (3) shows
// the preview. A missing or broken layout, an unknown data set or field and a PDF that cannot be written
// are failures with a Polish message; nothing is exported then, and nothing is logged here (the caller's
// registry logs the failure once). The SQL-wait cursor shows while the report
// is prepared and is restored on every path. The queries opened and the pagination tell the work progress in
// force (the run's, core/WorkProgress.h), whose display goes before the preview or the designer shows; its
// "Anuluj" ends the run here with WorkCancelled, nothing shown and nothing written.
ReportRunResult RunReport(const ReportRunOptions &options, const ReportVars &vars, const ReportDataSets &dataSets);

} // namespace brx
