/*
 * Produces the group's monthly sales workbook. The template is opened only if every branch sheet
 * is present. Each SALE_XJ result row is written into its branch's sheet, at the worksheet row
 * mapped from its line number. The work file is saved below the program folder and offered to the
 * user. In the front end, runProcSaleXJ runs as the procedure and fills the data before
 * MakeSalesReportXJ reads it.
 */
#include "worktime/SalesReportXJ.h"

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/WorktimeSalesXJQueries.h"
#include "reportframe/ReportState.h"
#include "run/ReportRegistry.h"
#include "worktime/PipCard.h"
#include "worktime/WorktimeProcedures.h"
#include "xlsx/TemplateSheets.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>
#include <QFileInfo>

namespace brx {

QString salesXJSheetOfBranch(int branch)
{
    // The branches with a sheet of their own: 1 to 9, 13, 14 and 19.
    static const bool hasSheet[19] = {true, true, true, true, true, true, true, true, true, false,
                                      false, false, true, true, false, false, false, false, true};
    return branch >= 1 && branch <= 19 && hasSheet[branch - 1] ? QStringLiteral("Oddział %1").arg(branch) : QString();
}

xlsx::SheetsNeeded salesXJTemplateSheets()
{
    xlsx::SheetsNeeded needed;
    // Walks branches 1 to 19, so each sheet name appears once, in branch order.
    for (int branch = 1; branch <= 19; ++branch)
        if (!salesXJSheetOfBranch(branch).isEmpty())
            needed.names << salesXJSheetOfBranch(branch);
    return needed;
}

int salesXJRowOfLine(int line)
{
    static const int rows[15] = {7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 23, 24, 25, 26, 27};
    return line >= 1 && line <= 15 ? rows[line - 1] : 0;
}

QString salesXJWorkFile(int year, int month)
{
    // Year and month are joined unpadded: 2025 and 11 give "202511", 2025 and 3 give "20253".
    return QStringLiteral("Wydruki/Raport_sprzedazy_XJ_") + QString::number(year) + QString::number(month)
           + QStringLiteral(".xlsx");
}

int fillSalesXJWorkbook(xlsx::Workbook &book, DataSet &rows, const QString &monthText,
                        const std::function<void(const QString &why)> &skipped)
{
    // Row 3, column 1 of each sheet the workbook has. A sheet the lookup does not find gets no
    // label.
    for (const QString &name : salesXJTemplateSheets().names)
        if (xlsx::Worksheet *sheet = book.sheet(name))
            sheet->setText(3, 1, QStringLiteral("Miesiąc: ") + monthText);
    int written = 0;
    for (bool more = rows.first(); more; more = rows.next()) {
        const int branch = int(rows.integerValue(QStringLiteral("ATGNN2")));
        const int line = int(rows.integerValue(QStringLiteral("SQL_NR")));
        const QString sheetName = salesXJSheetOfBranch(branch);
        const int row = salesXJRowOfLine(line);
        // A name alone is not enough: the workbook may still lack that sheet, and then the row is
        // skipped.
        xlsx::Worksheet *sheet = sheetName.isEmpty() ? nullptr : book.sheet(sheetName);
        if (!sheet || row == 0) {
            // `skipped` is optional. A missing sheet is the reason reported even when the line is
            // also out of range.
            if (skipped)
                skipped(!sheet ? QStringLiteral("oddział %1 nie ma arkusza w szablonie (linia %2)").arg(branch).arg(line)
                               : QStringLiteral("linia %1 oddziału %2 poza zakresem 1-15").arg(line).arg(branch));
            continue;
        }
        // Quantity goes into column 4 (D). The four amounts follow in columns 5 to 8 (E to H), in
        // the order listed.
        sheet->setValue(row, 4, rows.integerValue(QStringLiteral("INV_QTY")));
        int column = 5;
        for (const char *field : {"NMHOUR", "NMAMNT", "NLAMNT", "MARGIN"})
            sheet->setNumber(row, column++, rows.decimalValue(QLatin1String(field)));
        ++written;
    }
    return written;
}

QString MakeSalesReportXJ(ReportContext &context)
{
    // Both the database and the run state are needed: the state gives the month, the database
    // gives the rows.
    if (!context.localDb || !context.state)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    const int year = context.state->gYear;
    const int month = context.state->gMonth;
    const QString templatePath = programPath(QStringLiteral("Skeleton/Raport_sprzedazy_XJ.xlsx"));
    const QString workPath = programPath(salesXJWorkFile(year, month));
    // Read from the template, checked for its branch sheets; the work file is written whole at the end, so a
    // template that lacks a sheet leaves the earlier file of the month as it was.
    xlsx::Error error;
    auto book = xlsx::openTemplate(templatePath, salesXJTemplateSheets(), &error);
    if (!book)
        throw DataError(error.text());

    Query rows(QStringLiteral("qrySaleXJ"), context.localDb->IBDBReports());
    context.localDb->OpenIBQuery(rows, saleXJResultSql());
    // The month is zero-padded to two digits: 2025 and 3 give "2025-03".
    const QString monthText = QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    const int written = fillSalesXJWorkbook(*book, rows, monthText, [](const QString &why) {
        writeLog(QStringLiteral("Raport sprzedaży XJ: wiersz pominięty - ") + why);
    });
    // The result query is closed before the file is written.
    rows.close();
    // The folder is created first. Failure throws before the save, so no work file is written.
    if (!QDir().mkpath(QFileInfo(workPath).absolutePath()))
        throw DataError(QStringLiteral("Nie można utworzyć folderu ") + QFileInfo(workPath).absolutePath());
    // A failed save throws with both the message and the detail.
    if (!book->save(workPath, &error))
        throw DataError(error.message, error.detail);
    writeLog(QStringLiteral("Raport sprzedaży XJ %1: wierszy %2").arg(monthText).arg(written));
    // Returns whatever path offerWorkbook returns.
    return offerWorkbook(context, workPath);
}

WorktimeFrontEnd salesReportXJFrontEnd()
{
    WorktimeFrontEnd f;
    f.rightKey = QStringLiteral("SALE-XJ");
    f.rightsLibrary = QStringLiteral("plqk0pq11");
    f.rightsOnlyForDealer = QStringLiteral("11");
    f.mode = ParamMode::PeriodMonth39;
    f.page = 19;
    f.title = QStringLiteral("Raport sprzedaży (Brakel)");
    f.copy = WorktimeCopyKind::SalesXJ;
    f.procedureStatus = QStringLiteral("Trwa przygotowanie danych dla raportu - proszę czekać ");
    // The procedure ignores the dates and the branch it is given.
    f.procedure = [](TDM &dm, const QDate &, const QDate &, int) { runProcSaleXJ(dm); };
    f.generatorStatus = [](const ReportContext &) {
        return QStringLiteral("Trwa wyprowadzanie danych raportu do pliku excela - proszę czekać");
    };
    // The report reads the group's library whoever runs it.
    f.generatorFor = [](const QString &) { return [](ReportContext &context) { MakeSalesReportXJ(context); }; };
    f.endStatus = QStringLiteral("Koniec procedury");
    return f;
}

} // namespace brx
