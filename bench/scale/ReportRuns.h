#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace brx::bench {

// A report of the scale benchmark: how it is named on the command line, what the table calls it, and whether
// its figures grow with the scaled dealers (the stock job's dealer 04 is not scaled: its figures stay).
struct ScaleReport
{
    const char *key;
    const char *title;
    bool scaled;
    bool printed; // prepared for the preview, then exported to PDF as the preview's export does
    // The detail query whose executions a run counts (what re-reading a master's rows costs the database), or
    // nullptr.
    const char *detail = nullptr;
};
const std::vector<ScaleReport> &scaleReports();
const ScaleReport *scaleReport(const QString &key);

// One run of one report, in this process. Times in ms from the handler's start (for the stock job: the whole
// job process), elapsed and processor time; `previewMs`: the prepared report handed to the preview (printed
// reports only). `figures`: the additive totals the run's output shows (decimal texts with a point), in a fixed
// order.
struct ReportRun
{
    double ms = 0;
    double previewMs = -1;
    double cpuMs = 0; // processor time of the same span
    double previewCpuMs = -1;
    long peakKb = 0;
    int pages = 0; // of a printed report
    // Executions of the report's detail query from the handler's start to the preview and to the end of the
    // export (-1: none counted).
    int previewExecutions = -1;
    int executions = -1;
    QStringList figures;
    QString error;
};

// Runs report `key` once on the stand-in host in `hostDir` (its odbc.ini), in a fresh program folder. Without
// `detailCache` the main window's queries keep no rows for a reading run (Query::setRowCacheLimit(0)): every
// return of a master to a row reads its details again, as before the reading runs kept them. With `window` a
// report runs from the main window's menu item, the window shown (offscreen) and its status line the run's;
// without, from its handler with a shell that paints nothing. The stock job is the program's own process
// either way.
ReportRun runReport(const QString &key, const QString &hostDir, bool detailCache = true, bool window = true);

} // namespace brx::bench
