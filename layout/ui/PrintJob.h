#pragma once

#include "layout/PrintPlacement.h"

#include <QByteArray>
#include <QList>
#include <QPageRanges>
#include <QPair>
#include <QPrinter>
#include <QString>

namespace brx::layout {

// Which pages of a report go out, and in what order, as the print dialog left them on the printer.
struct PrintChoice
{
    enum class PageSet { All, Odd, Even };

    QPrinter::PrintRange range = QPrinter::AllPages;
    QPageRanges pages;        // PageRange: the listed pages, numbered from 1 ("3,5", "1-3,7")
    int currentPage = 0;      // CurrentPage: the page the preview shows, from 0
    PageSet pageSet = PageSet::All; // odd or even pages of those, by their page numbers
    bool lastPageFirst = false;
    int copies = 1;           // copies the program paints itself (1 when the printer makes the copies)
    bool collate = true;      // copy after copy (1 2 3 1 2 3), not page after page (1 1 2 2 3 3)
};

// The pages to paint, from 0, in the order they go out; pages outside 1..pageCount are left out, so an
// empty list means that nothing chosen exists in the report.
// Example: "2-3" of 5 pages, two collated copies painted by the program: {1, 2, 1, 2}; "3,5": {2, 4}.
QList<int> pagesToPrint(const PrintChoice &choice, int pageCount);

// The choice the print dialog left on `printer` (the page list, the page set, the order and the copies the
// printer does not make itself); `currentPage` is the page the preview shows.
PrintChoice printChoice(const QPrinter &printer, int currentPage);

// The pages of a choice as the user reads them: "3, 5" or "2-4, 7" (numbered from 1).
QString pageListText(const QList<int> &pages);

// A job for a print queue: the queue, the job's title and the job options for the queue (the paper, copies,
// sides, and those chosen in the dialog's properties), without a page selection: the file holds exactly the
// pages to print. `paper` is the pages' paper in millimetres as printed (wider than high: landscape).
struct QueueJob
{
    QString queue;
    QString title;
    QList<QPair<QByteArray, QByteArray>> options;
};
QueueJob queueJob(const QPrinter &printer, const QSizeF &paper);

// Hands `file` (a PDF) to the print queue. Returns the job number, or 0 with the queue's reason in `error`
// when the queue does not take the job (refusing jobs, gone, the print service not running).
int submitToQueue(const QueueJob &job, const QString &file, QString *error);

// Prints the pages the dialog chose on `printer` as the preview shows them with `setup`. A printer of the
// system gets the pages as one job on their own paper and the job must be accepted by its queue; a file gets
// them written. False with a Polish message naming the printer or the file when nothing or not everything
// went out. True with a Polish `warning` when the job was taken by a stopped queue and waits in it.
bool printChosenPages(PreparedReport &report, const PrintSetup &setup, QPrinter &printer, int currentPage,
                      QString *error, QString *warning, const PageProgress &progress = {});

} // namespace brx::layout
