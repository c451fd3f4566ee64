#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace brx {

class DataSet;
class ExcelWorksheet;
class ReportRegistry;

// The statements of one host query each, written into a template's marker row: the external invoices with
// e-invoice numbers (Zestawieniefalturexcel1Click), the advance invoices
// (ZestawieniefakturyzaliczkowychexcelN1Click), the aggregated corrections
// (ZestawieniezagregowanychfakturkorygujcychexcelN1Click), the parts purchases (MIPartsPurchaseClick) and sales
// (MIPartsSalesClick) and the discounted parts sales control (MIRaportKontrolnySprzedazyCzesciUpustyClick); and the
// workshop and counter invoice register (MIInvoiceRegisterExcelClick), written row by row.
void registerInvoiceStatements(ReportRegistry &registry);

// "ZakupyCzesci_20260301-20260331_": a prefix with the period, for the default name.
QString periodNamePrefix(const QString &prefix, const QDate &from, const QDate &to);

// Replaces every "[OdDaty]" (or "[DoDaty]"), letter case ignored, in the cell's text by `date`.
void fillPeriodPlaceholder(ExcelWorksheet &sheet, const QString &cell, const QString &placeholder, const QString &date);

// The rows after a marker statement's data: when at most 5 rows were written, the six spare template rows
// below them go (row markerRow + rows, six times); then "KONIEC ZESTAWIENIA" in `endColumn` one row below
// the data. Returns the end row.
int finishMarkerRows(ExcelWorksheet &sheet, int markerRow, int rows, bool deleteSpareRows, const QString &endColumn);

// The register's rows from row 9 (A to R), red amounts for credit notes, totals and the end row. Returns the
// number of rows written.
struct InvoiceRegisterHeader
{
    QString from, to; // the dialog's dates as GetParam gives them
    QDateTime now;
};
int fillInvoiceRegister(ExcelWorksheet &sheet, DataSet &rows, const InvoiceRegisterHeader &header,
                        const std::function<void(int)> &progress = {});

} // namespace brx
