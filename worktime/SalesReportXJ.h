#pragma once

#include "worktime/WorktimeFrontEnd.h"
#include "xlsx/TemplateSheets.h"

#include <QString>

#include <functional>

namespace brx {

class DataSet;
struct ReportContext;

// The dealer group's monthly sales report: the group library's three copies, PROC_SALE_XJ and the workbook
// with one sheet per branch.

// The worksheet of a branch by its name ("Oddział 13"), empty for a branch without one; the worksheet row
// (from 1) of a report line SQL_NR 1 to 15, 0 outside.
QString salesXJSheetOfBranch(int branch);
int salesXJRowOfLine(int line);
// The template's branch sheets, every one checked before anything is written.
xlsx::SheetsNeeded salesXJTemplateSheets();
// "Wydruki/Raport_sprzedazy_XJ_20253.xlsx": year and month as plain numbers, below the program folder.
QString salesXJWorkFile(int year, int month);

// Writes the SALE_XJ rows (ATGNN2, SQL_NR, INV_QTY, NMHOUR, NMAMNT, NLAMNT, MARGIN) into D to H of their branch
// sheet and line row, zeros included, and the month into A3 of every branch sheet. A row without a place (a
// branch without a sheet, a sheet the workbook lacks, a line outside 1 to 15) is skipped and told to
// `skipped`. Returns the number of rows written.
int fillSalesXJWorkbook(xlsx::Workbook &book, DataSet &rows, const QString &monthText,
                        const std::function<void(const QString &why)> &skipped);

// The workbook of the run's month (gYear, gMonth) from SALE_XJ, offered for saving; the path it ended in.
QString MakeSalesReportXJ(ReportContext &context);

// The menu chain: the right "SALE-XJ" for dealer 11, the month, the copies, PROC_SALE_XJ, the workbook.
WorktimeFrontEnd salesReportXJFrontEnd();

} // namespace brx
