#include "layout/ui/PrintJob.h"

#include "core/Log.h"
#include "layout/ui/PrintService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrintEngine>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <algorithm>

namespace brx::layout {

namespace {

// The job options the print dialog of this Qt keeps on the printer's engine, as name and value pairs.
const auto kQueueOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QStringList dialogQueueOptions(const QPrinter &printer)
{
    return printer.printEngine() ? printer.printEngine()->property(kQueueOptionsProperty).toStringList() : QStringList();
}

} // namespace

QList<int> pagesToPrint(const PrintChoice &choice, int pageCount)
{
    QList<int> chosen;
    switch (choice.range) {
    case QPrinter::PageRange:
        for (const QPageRanges::Range &r : choice.pages.toRangeList())
            for (int p = std::max(r.from, 1); p <= std::min(r.to, pageCount); ++p)
                chosen.append(p - 1);
        break;
    case QPrinter::CurrentPage:
        if (choice.currentPage >= 0 && choice.currentPage < pageCount)
            chosen.append(choice.currentPage);
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        for (int p = 0; p < pageCount; ++p)
            chosen.append(p);
        break;
    }
    // Odd and even go by the page's number in the report, not by its place among the chosen pages.
    if (choice.pageSet != PrintChoice::PageSet::All) {
        const int rest = choice.pageSet == PrintChoice::PageSet::Odd ? 0 : 1;
        chosen.removeIf([rest](int page) { return page % 2 != rest; });
    }
    if (choice.lastPageFirst)
        std::reverse(chosen.begin(), chosen.end());
    const int copies = std::max(1, choice.copies);
    QList<int> out;
    if (choice.collate) {
        for (int c = 0; c < copies; ++c)
            out += chosen;
    } else {
        for (int page : chosen)
            for (int c = 0; c < copies; ++c)
                out.append(page);
    }
    return out;
}

PrintChoice printChoice(const QPrinter &printer, int currentPage)
{
    PrintChoice choice;
    choice.range = printer.printRange();
    choice.currentPage = currentPage;
    choice.pages = printer.pageRanges();
    if (choice.range == QPrinter::PageRange && choice.pages.isEmpty() && printer.fromPage() > 0)
        choice.pages.addRange(printer.fromPage(), std::max(printer.fromPage(), printer.toPage()));
    choice.lastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    choice.copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    choice.collate = printer.collateCopies();
    const QStringList options = dialogQueueOptions(printer);
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == QLatin1String("page-set"))
            choice.pageSet = options[i + 1] == QLatin1String("odd")    ? PrintChoice::PageSet::Odd
                             : options[i + 1] == QLatin1String("even") ? PrintChoice::PageSet::Even
                                                                       : PrintChoice::PageSet::All;
    // The dialog counts odd and even from the first page of a range it leaves to the queue (an even first page
    // swaps them); the program picks the pages itself by their numbers, so the user's choice is taken back.
    if (choice.pageSet != PrintChoice::PageSet::All && choice.range == QPrinter::PageRange && printer.fromPage() % 2 == 0)
        choice.pageSet = choice.pageSet == PrintChoice::PageSet::Odd ? PrintChoice::PageSet::Even : PrintChoice::PageSet::Odd;
    return choice;
}

QString pageListText(const QList<int> &pages)
{
    QStringList parts;
    for (qsizetype i = 0; i < pages.size();) {
        qsizetype j = i;
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
            ++j;
        parts << (j == i ? QString::number(pages[i] + 1) : QStringLiteral("%1-%2").arg(pages[i] + 1).arg(pages[j] + 1));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QueueJob queueJob(const QPrinter &printer, const QSizeF &paper)
{
    QueueJob job;
    // A queue's instance ("queue/instance") keeps its options in the dialog; the job goes to the queue itself.
    job.queue = printer.printerName().section(QLatin1Char('/'), 0, 0);
    job.title = printer.docName();
    auto add = [&job](const QByteArray &name, const QByteArray &value) { job.options.append(qMakePair(name, value)); };
    // The paper is the pages' own: the dialog leaves the queue's default paper on the printer, which would
    // shrink or cut the pages drawn for another one.
    const bool portrait = paper.width() <= paper.height();
    add("media", QPageSize(portrait ? paper : paper.transposed(), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch)
                     .key()
                     .toUtf8());
    if (printer.copyCount() > 1) {
        add("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies())
            add("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: add("sides", "one-sided"); break;
    case QPrinter::DuplexAuto: add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge"); break;
    case QPrinter::DuplexLongSide: add("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: add("sides", "two-sided-short-edge"); break;
    }
    // The document is colour; a grey print is the queue's to make.
    if (printer.colorMode() == QPrinter::GrayScale)
        add("print-color-mode", "monochrome");
    // The file holds the chosen pages only: a page list or page set left for the queue would pick again
    // among them ("3,5" would keep page 5 alone). The paper is the one above.
    static const QStringList notPassed{QStringLiteral("page-ranges"), QStringLiteral("page-set"), QStringLiteral("media"),
                                       QStringLiteral("PageSize"), QStringLiteral("PageRegion")};
    const QStringList options = dialogQueueOptions(printer);
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (!notPassed.contains(options[i]))
            add(options[i].toUtf8(), options[i + 1].toUtf8());
    return job;
}

int submitToQueue(const QueueJob &job, const QString &file, QString *error)
{
    QList<cups_option_t> options;
    for (const auto &[name, value] : job.options)
        options.append(cups_option_t{const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
    const QByteArray queue = job.queue.toUtf8();
    const QByteArray path = QFile::encodeName(file);
    const QByteArray title = job.title.toUtf8();
    const int id = cupsPrintFile(queue.constData(), path.constData(), title.constData(), int(options.size()),
                                 options.isEmpty() ? nullptr : options.data());
    if (id == 0 && error) {
        // Without a scheduler libcups names only the socket's error ("No such file or directory").
        const QString reason = QString::fromUtf8(cupsLastErrorString());
        *error = printServiceRunning() ? reason : QStringLiteral("usługa drukowania (CUPS) nie działa");
    }
    return id;
}

namespace {

// A print that did not go out: written to the log with its pages, and the message for the user.
bool notPrinted(const QString &title, const QList<int> &pages, const QString &why, const QString &message, QString *error)
{
    writeLog(QStringLiteral("Wydruk \"%1\" (strony %2) nie został przyjęty przez drukarkę %3").arg(title, pageListText(pages), why));
    if (error)
        *error = message + QStringLiteral("\nNic nie zostało wydrukowane; sprawdź drukarkę i wydrukuj jeszcze raz.");
    return false;
}

} // namespace

bool printChosenPages(PreparedReport &report, const PrintSetup &setup, QPrinter &printer, int currentPage,
                      QString *error, QString *warning, const PageProgress &progress)
{
    const QList<int> pages = pagesToPrint(printChoice(printer, currentPage), report.pageCount());
    if (pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("Wybrane strony nie istnieją w raporcie: ma on strony od 1 do %1. Nic nie zostało wydrukowane.")
                         .arg(report.pageCount());
        return false;
    }
    const QString title = printer.docName();
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty()) {
        const QString file = printer.outputFileName();
        // The dialog turns a printer that went away while it was open (a stopped print service) into a file
        // without a name.
        if (file.isEmpty() || file.endsWith(QLatin1Char('/')) || QFileInfo(file).isDir())
            return notPrinted(title, pages, QStringLiteral("(drukarka niedostępna)"),
                              QStringLiteral("Drukarka wybrana w oknie drukowania nie jest już dostępna (usługa "
                                             "drukowania nie działa albo drukarkę usunięto)."),
                              error);
        // Written as the preview's own PDF beside the file and renamed over it once whole, as an export is: a
        // failure leaves the file the user had, and each page keeps its paper.
        return exportReportPdf(report, setup, file, error, progress, pages);
    }

    // The pages go into a file first and the file to the queue, so that the queue's answer is known: a queue
    // that refuses jobs is told to the user instead of the print being lost. The file is the preview's own
    // PDF of the pages, each on its paper: the printer's engine would draw them on the paper the dialog left.
    const QueueJob job = queueJob(printer, placePage(report, pages.first(), setup).paper);
    QTemporaryDir spool;
    QFile file(spool.filePath(QStringLiteral("wydruk.pdf")));
    QString why;
    bool ok = spool.isValid() && file.open(QIODevice::WriteOnly);
    if (!ok)
        why = QStringLiteral("nie można utworzyć pliku tymczasowego w %1").arg(QDir::tempPath());
    if (ok) {
        ok = writeReportPdf(report, setup, file, pages, &why, progress);
        file.close();
        if (ok && file.error() != QFileDevice::NoError) {
            why = file.errorString();
            ok = false;
        }
    }
    const int id = ok ? submitToQueue(job, file.fileName(), &why) : 0;
    if (id == 0)
        return notPrinted(title, pages, job.queue + QStringLiteral(": ") + why,
                          QStringLiteral("Drukarka „%1” nie przyjęła wydruku „%2”: %3").arg(job.queue, title, why), error);
    // A stopped queue takes the job and keeps it: the user must not believe it printed.
    const QueueState state = queueState(job.queue);
    if (state.stopped) {
        QString reason = state.message.isEmpty() ? QStringLiteral("bez podanej przyczyny") : state.message;
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        writeLog(QStringLiteral("Wydruk \"%1\" (strony %2) czeka w kolejce zatrzymanej drukarki %3: %4 (zadanie %5)")
                     .arg(title, pageListText(pages), job.queue, reason, QString::number(id)));
        if (warning)
            *warning = QStringLiteral("Drukarka „%1” jest zatrzymana: %2.\nWydruk „%3” (strony %4) czeka w jej kolejce "
                                      "i zostanie wydrukowany dopiero po wznowieniu drukarki (w ustawieniach drukarek "
                                      "systemu). Aby wydrukować go od razu, usuń go z kolejki i wydrukuj na innej "
                                      "drukarce.")
                           .arg(job.queue, reason, title, pageListText(pages));
    }
    return true;
}

} // namespace brx::layout
