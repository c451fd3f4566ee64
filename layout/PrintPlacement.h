#pragma once

#include "layout/SavedReport.h"

#include <QPageLayout>
#include <QTransform>

class QIODevice;
class QPagedPaintDevice;

namespace brx::layout {

// The page setup the layout itself has for `page`: its paper, orientation and margins.
QPageLayout layoutPageSetup(const PreparedReport &report, int page);

// Where a prepared page lands on the paper of `setup`: the area inside the layout's margins is placed inside
// the setup's margins, shrunk to fit when it is too large and never enlarged. Millimetres to millimetres.
// Example: an A4 portrait page with 10 mm margins (content 190 x 277) on A5 portrait with 10 mm margins
// (room 128 x 190): scale min(128 / 190, 190 / 277) = 0.674, and the content's corner (10, 10) lands on (10, 10).
QTransform pagePlacement(const QSizeF &paper, const QMarginsF &margins, const QPageLayout &setup);

// The paper a page prints on (millimetres, as printed) and the placement of its drawing on it.
struct PlacedPage
{
    QSizeF paper;
    QTransform transform;
};
PlacedPage placePage(const PreparedReport &report, int page, const PrintSetup &setup);

// Prints pages `from` to `to` (0-based, inclusive; -1 = the last) onto a paged device as the preview shows
// them with `setup`. The device must not have a painter yet. False with a Polish message when the device
// fails; what the data layer throws while pages are read again goes to the caller.
bool printReport(PreparedReport &report, const PrintSetup &setup, QPagedPaintDevice &device, QString *error,
                 int from = 0, int to = -1, const PageProgress &progress = {});
// Prints the listed pages (0-based) in their order, a page as often as it is listed (copies made by the
// program); the same placement and failures as above.
bool printReport(PreparedReport &report, const PrintSetup &setup, QPagedPaintDevice &device, QString *error,
                 const QList<int> &pages, const PageProgress &progress = {});

// Writes the listed pages (0-based, in their order) as a PDF document to `device`, as the preview shows them,
// each on its own paper, created at Clock::now() (the run's moment); the same failures as printReport.
bool writeReportPdf(PreparedReport &report, const PrintSetup &setup, QIODevice &device, const QList<int> &pages,
                    QString *error, const PageProgress &progress = {});

// Writes the report (or the listed pages, 0-based, in their order) as a PDF file beside `path` and renames it
// over `path` when complete (OutputFile), as the preview shows it; no dialog.
bool exportReportPdf(PreparedReport &report, const PrintSetup &setup, const QString &path, QString *error,
                     const PageProgress &progress = {}, const QList<int> &pages = {});

} // namespace brx::layout
