/*
 * Maps prepared pages onto paper and drives a paged device through them. placePage gives each page
 * its paper and a millimetre transform, and printReport sets the device's page layout for each
 * page and paints through that transform. writeReportPdf routes the PDF writer's bytes through
 * PdfCreationDate so the document carries the run's moment. exportReportPdf writes through an
 * OutputFile that is committed only after every page was written.
 */
#include "layout/PrintPlacement.h"

#include "core/Clock.h"
#include "core/OutputFile.h"
#include "layout/PdfCreationDate.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace brx::layout {

QPageLayout layoutPageSetup(const PreparedReport &report, int page)
{
    const bool landscape = report.isLandscape(page);
    const QSizeF paper = report.pageSize(page);
    // QPageSize takes the portrait size, so a landscape page's wider-than-high size is transposed
    // back; the orientation then turns it again.
    return QPageLayout(QPageSize(landscape ? paper.transposed() : paper, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, report.pageMargins(page),
                       QPageLayout::Millimeter);
}

QTransform pagePlacement(const QSizeF &paper, const QMarginsF &margins, const QPageLayout &setup)
{
    const QRectF content = QRectF(QPointF(0, 0), paper).marginsRemoved(margins);
    const QRectF room = setup.paintRect(QPageLayout::Millimeter);
    double scale = 1.0;
    if (content.width() > 0 && content.height() > 0)
        scale = std::min({1.0, room.width() / content.width(), room.height() / content.height()});
    // A floor of 1 % keeps the transform invertible when the setup's room is empty or negative.
    scale = std::max(scale, 0.01);
    QTransform t;
    t.translate(room.left(), room.top());
    t.scale(scale, scale);
    // Applied to a point in reverse order: move the content's corner to the origin, scale, then
    // move to the room's corner.
    t.translate(-content.left(), -content.top());
    return t;
}

PlacedPage placePage(const PreparedReport &report, int page, const PrintSetup &setup)
{
    if (!setup)
        return {report.pageSize(page), QTransform()};
    return {setup->fullRect(QPageLayout::Millimeter).size(),
            pagePlacement(report.pageSize(page), report.pageMargins(page), *setup)};
}

bool printReport(PreparedReport &report, const PrintSetup &setup, QPagedPaintDevice &device, QString *error,
                 int from, int to, const PageProgress &progress)
{
    const int count = report.pageCount();
    // Example: with 5 pages, from = 2 and to = -1 select pages 2, 3 and 4. A from past to gives no
    // pages, which the listed-page overload refuses.
    if (to < 0 || to >= count)
        to = count - 1;
    QList<int> pages;
    for (int page = std::max(from, 0); page <= to; ++page)
        pages.append(page);
    if (from < 0 || from > to)
        pages.clear();
    return printReport(report, setup, device, error, pages, progress);
}

bool printReport(PreparedReport &report, const PrintSetup &setup, QPagedPaintDevice &device, QString *error,
                 const QList<int> &pages, const PageProgress &progress)
{
    const int count = report.pageCount();
    if (pages.isEmpty() || std::any_of(pages.begin(), pages.end(), [count](int p) { return p < 0 || p >= count; })) {
        if (error)
            *error = QStringLiteral("Raport nie ma stron do wydrukowania.");
        return false;
    }
    // The device paints from the paper's corner; the placement does the margins.
    auto deviceLayout = [&](int page) {
        const QSizeF paper = placePage(report, page, setup).paper;
        // Square paper counts as portrait.
        const bool landscape = paper.width() > paper.height();
        return QPageLayout(QPageSize(landscape ? paper.transposed() : paper, QPageSize::Millimeter),
                           landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    // The first page's layout is set before begin because beginning the painter starts that page;
    // later pages get theirs just before newPage.
    device.setPageLayout(deviceLayout(pages.first()));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Nie można rozpocząć wydruku (urządzenie nie przyjmuje stron).");
        return false;
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const int page = pages[i];
        if (i > 0) {
            const QPageLayout next = deviceLayout(page);
            if (!device.pageLayout().isEquivalentTo(next))
                device.setPageLayout(next);
            if (!device.newPage()) {
                if (error)
                    *error = QStringLiteral("Nie można dodać strony %1 wydruku.").arg(page + 1);
                painter.end();
                return false;
            }
        }
        painter.save();
        // Converts millimetres to device pixels (600 dpi gives about 23.6 per mm), and the page's
        // placement is combined beneath it. save and restore keep this scale from compounding over
        // pages.
        painter.scale(device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
        painter.setTransform(placePage(report, page, setup).transform, true);
        report.paintPage(page, painter);
        painter.restore();
        // Reported after each page, counting from 1 against the number of listed pages.
        if (progress)
            progress(int(i + 1), int(pages.size()));
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Nie można zakończyć wydruku.");
        return false;
    }
    return true;
}

bool writeReportPdf(PreparedReport &report, const PrintSetup &setup, QIODevice &device, const QList<int> &pages,
                    QString *error, const PageProgress &progress)
{
    // Dated with the run's moment, as the report's print date is, not when the engine began the file.
    PdfCreationDate dated(device, Clock::now());
    bool ok = false;
    {
        // The writer is scoped so that it is destroyed before finish releases whatever
        // PdfCreationDate still holds.
        QPdfWriter writer(&dated);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("BRX-Raporty"));
        writer.setTitle(report.title());
        ok = printReport(report, setup, writer, error, pages, progress);
    }
    // A missing date fails only an otherwise good write; a print failure keeps its own message.
    if (!dated.finish() && ok) {
        if (error)
            *error = QStringLiteral("Nie można ustawić daty utworzenia dokumentu PDF.");
        ok = false;
    }
    return ok;
}

bool exportReportPdf(PreparedReport &report, const PrintSetup &setup, const QString &path, QString *error,
                     const PageProgress &progress, const QList<int> &pages)
{
    if (report.pageCount() == 0) {
        if (error)
            *error = QStringLiteral("Raport nie ma stron do zapisania.");
        return false;
    }
    // The file appears only when the whole report was written: a failure leaves no partial PDF behind.
    OutputFile file(path);
    QString why;
    bool ok = file.open(QIODevice::WriteOnly);
    if (!ok) {
        why = file.errorString();
    } else {
        QList<int> written = pages;
        // No listed pages means the whole report, in order.
        if (written.isEmpty()) {
            for (int page = 0; page < report.pageCount(); ++page)
                written.append(page);
        }
        ok = writeReportPdf(report, setup, file, written, &why, progress);
        if (ok && !file.commit()) {
            why = file.errorString();
            ok = false;
        }
        // Any failure, a failed commit included, discards the partial file.
        if (!ok)
            file.cancelWriting();
    }
    if (!ok && error)
        *error = QStringLiteral("Nie można zapisać pliku PDF %1: %2").arg(path, why);
    return ok;
}

} // namespace brx::layout
