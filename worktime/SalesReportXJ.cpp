#include "worktime/SalesReportXJ.h"

#include "core/Log.h"
#include "core/OutputFile.h"
#include "core/ProgramFolder.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/WorktimeSalesXJQueries.h"
#include "reportframe/ReportState.h"
#include "run/ReportRegistry.h"
#include "worktime/PipCard.h"
#include "worktime/WorktimeProcedures.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brx {

namespace {

const int kSheets = 12;

} // namespace

int salesXJSheetOfBranch(int branch)
{
    static const int sheets[19] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 0, 0, 0, 0, 12};
    return branch >= 1 && branch <= 19 ? sheets[branch - 1] : 0;
}

int salesXJRowOfLine(int line)
{
    static const int rows[15] = {7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 23, 24, 25, 26, 27};
    return line >= 1 && line <= 15 ? rows[line - 1] : 0;
}

QString salesXJWorkFile(int year, int month)
{
    return QStringLiteral("Wydruki/Raport_sprzedazy_XJ_") + QString::number(year) + QString::number(month)
           + QStringLiteral(".xlsx");
}

int fillSalesXJWorkbook(xlsx::Workbook &book, DataSet &rows, const QString &monthText,
                        const std::function<void(const QString &why)> &skipped)
{
    for (int s = 1; s <= std::min(kSheets, book.sheetCount()); ++s)
        book.sheet(s)->setText(3, 1, QStringLiteral("Miesiąc: ") + monthText);
    int written = 0;
    for (bool more = rows.first(); more; more = rows.next()) {
        const int branch = rows.value(QStringLiteral("ATGNN2")).toInt();
        const int line = rows.value(QStringLiteral("SQL_NR")).toInt();
        const int sheetNo = salesXJSheetOfBranch(branch);
        const int row = salesXJRowOfLine(line);
        xlsx::Worksheet *sheet = sheetNo > 0 ? book.sheet(sheetNo) : nullptr;
        if (!sheet || row == 0) {
            if (skipped)
                skipped(!sheet ? QStringLiteral("oddział %1 nie ma arkusza w szablonie (linia %2)").arg(branch).arg(line)
                               : QStringLiteral("linia %1 oddziału %2 poza zakresem 1-15").arg(line).arg(branch));
            continue;
        }
        sheet->setValue(row, 4, rows.value(QStringLiteral("INV_QTY")).toLongLong());
        int column = 5;
        for (const char *field : {"NMHOUR", "NMAMNT", "NLAMNT", "MARGIN"})
            sheet->setNumber(row, column++, rows.decimalValue(QLatin1String(field)));
        ++written;
    }
    return written;
}

QString MakeSalesReportXJ(ReportContext &context)
{
    if (!context.localDb || !context.state)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    const int year = context.state->gYear;
    const int month = context.state->gMonth;
    const QString templatePath = programPath(QStringLiteral("Skeleton/Raport_sprzedazy_XJ.xlsx"));
    const QString workPath = programPath(salesXJWorkFile(year, month));
    if (!QFileInfo::exists(templatePath))
        throw DataError(QStringLiteral("Brak zbioru: ") + templatePath);
    QDir().mkpath(QFileInfo(workPath).absolutePath());
    QString copyError;
    if (!copyFileReplacing(templatePath, workPath, &copyError))
        throw DataError(copyError);
    xlsx::Error error;
    // A broken template is named as the user knows it, not as its work copy.
    auto book = xlsx::Workbook::open(workPath, &error, templatePath);
    if (!book)
        throw DataError(error.text());

    Query rows(QStringLiteral("qrySaleXJ"), context.localDb->IBDBReports());
    context.localDb->OpenIBQuery(rows, saleXJResultSql());
    const QString monthText = QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    const int written = fillSalesXJWorkbook(*book, rows, monthText, [](const QString &why) {
        writeLog(QStringLiteral("Raport sprzedaży XJ: wiersz pominięty - ") + why);
    });
    rows.close();
    if (!book->save(&error))
        throw DataError(error.message, error.detail);
    writeLog(QStringLiteral("Raport sprzedaży XJ %1: wierszy %2").arg(monthText).arg(written));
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
