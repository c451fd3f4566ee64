/*
 * Builds the parts-sales-by-payment-code report. It prints a layout from the dialog step, then
 * writes a worksheet from the fill step with a header block, a counter section, a workshop section
 * and a grand-total row. writeSection walks one lines query and writes one row per record in
 * columns A to L. It adds quantity times price to a total shared by both sections, then closes the
 * lines query and its vehicle query. The dialog step reopens the counter-vehicle and branch
 * queries before printing. The fill step opens each section query only when it is not already
 * active.
 */
#include "reports/PartsOrderReports.h"

#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reports/ExcelStatement.h"
#include "reports/StatementRun.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

#include <QDate>

namespace brx {

namespace {

// The prefix of every per-line counter message and of the status shown before Excel starts.
const QString kStatus = QString::fromUtf8("Trwa wyprowadzanie zestawienia do pliku .xlsx - proszę czekać");

// One section of the workbook: its title row, then a row per sales line of `lines` with the vehicle of the
// order invoiced with the line's invoice (`vehicle`, the lines' detail). Returns the last row written and adds
// each line's quantity times unit price to `total`.
int writeSection(ReportContext &c, ExcelWorksheet &sheet, int row, const QString &title, Query &lines, Query &vehicle,
                 double &total)
{
    sheet.Cells(row, QStringLiteral("A")).setValue(title);
    // The running number restarts at 1 in each section and goes into column A as text.
    int lp = 0;
    StatusCounter counter = shellOf(c).lineCounter();
    // The loop stops on the first false from first()/next() or on eof. An empty query writes only
    // the title row, so the returned row is the title row itself.
    for (bool more = lines.first(); more && !lines.eof(); more = lines.next()) {
        ++row;
        ++lp;
        const QString part = lines.value(QStringLiteral("DXPRTN")).toString().trimmed();
        counter.show(kStatus + QLatin1Char(' ') + QString::number(lp) + QStringLiteral(" - ") + part);
        const double quantity = lines.decimalValue(QStringLiteral("DXTRQY"));
        const double price = lines.decimalValue(QStringLiteral("DXTRNC"));
        const QVariant day = lines.value(QStringLiteral("DXDATP"));
        // The date may arrive as a QDate or as text. Text is trimmed and parsed as ISO, and a
        // value that does not parse leaves column F empty.
        const QDate date = day.typeId() == QMetaType::QDate ? day.toDate() : QDate::fromString(day.toString().trimmed(), Qt::ISODate);
        const bool hasVehicle = vehicle.isActive() && vehicle.first() && !vehicle.eof();
        // The lambda captures row by reference, so every cell goes into the row being written now.
        const auto cell = [&](const char *column, const QVariant &value) {
            sheet.Cells(row, QLatin1String(column)).setValue(value);
        };
        cell("A", QString::number(lp));
        cell("B", lines.value(QStringLiteral("DXPRPR")).toString().trimmed());
        cell("C", part);
        cell("D", lines.value(QStringLiteral("DVPDE1")).toString().trimmed());
        cell("E", lines.value(QStringLiteral("I9EXIN")).toString().trimmed());
        cell("F", date.isValid() ? date.toString(Qt::ISODate) : QString());
        cell("G", quantity);
        cell("H", price);
        cell("I", hasVehicle ? vehicle.value(QStringLiteral("AJRGNO")).toString().trimmed() : QString());
        cell("J", hasVehicle ? vehicle.integerValue(QStringLiteral("AJMILE")) : 0);
        cell("K", hasVehicle ? vehicle.value(QStringLiteral("AAVPYR")).toString().trimmed() : QString());
        cell("L", lines.value(QStringLiteral("DXCS06")).toString().trimmed());
        // The unrounded product is added. For example, quantity 3 at price 12.5 adds 37.5 to the
        // total shared with the other section.
        total += quantity * price;
    }
    counter.finish();
    // Both queries are left closed. On the next run the fill step's isActive checks therefore
    // reopen them.
    lines.close();
    vehicle.close();
    // Returns the last row used. For 3 lines under a title at row 7, that is row 10.
    return row;
}

// The parts invoiced under one payment code: printed first, then the same lines as a workbook, counter sales
// before workshop sales, with the grand total of their value.
void partsSalesForPaymentCode(ReportContext &c)
{
    MainQueries &queries = queriesOf(c);
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("PartsSalesPC.xlsx");
    o.prefix = QStringLiteral("PartsSalesPC-") + QString::number(c.settings.branch) + QLatin1Char('_');
    o.filter = QStringLiteral("Excel|*.xlsx");
    o.statusBeforeExcel = kStatus + QStringLiteral(" - uruchamianie aplikacji Excel");
    ExcelStatement statement(shellOf(c), o);
    // On cancel nothing is reopened or printed, and mrCancel is returned.
    statement.showDialog = [&] {
        if (!showParamDialog(c, ParamMode::PartsSalesForPaymentCode, 22,
                             QString::fromUtf8("Zestawienie sprzedazy części dla kodu płatności")))
            return ParamDialog::mrCancel;
        Query &counterVehicle = queries.query(QStringLiteral("qryRegNo_Lada"));
        // Closing before opening makes the query run again even if it was already open.
        counterVehicle.close();
        counterVehicle.open();
        // The branch query is opened with the settings' branch for the printed layout.
        openWithBranch(queries.query(QStringLiteral("qryOddz")), c.settings.branch);
        // The printout is made inside the dialog step, before any workbook is written.
        printLayout(c, QStringLiteral("Reports/PartsSalesPC.fr3"));
        return ParamDialog::mrOk;
    };
    // The data-set argument is not used; every row comes from the named main-window queries.
    statement.fill = [&](ExcelAutomation &excel, DataSet &) {
        ExcelWorksheet &sheet = excel.ExcelSheet;
        sheet.setName(QString::fromUtf8("Sprzedaż"));
        Query &branch = queries.query(QStringLiteral("qryOddz"));
        // openWithBranch closes, sets pNrOddz and reopens. The query is closed again once its two
        // header fields are read.
        openWithBranch(branch, c.settings.branch);
        sheet.Cells(1, QStringLiteral("A")).setValue(QString(QStringLiteral("Firma: ") + branch.value(QStringLiteral("IMBRNM")).toString().trimmed()));
        sheet.Cells(2, QStringLiteral("A")).setValue(QString(QString::fromUtf8("Oddział: ") + branch.value(QStringLiteral("IMDLN6")).toString().trimmed()));
        branch.close();
        const ReportVars &vars = stateOf(c).reportVars;
        sheet.Cells(1, QStringLiteral("J")).setValue(printDateText(c.now()));
        sheet.Cells(2, QStringLiteral("E")).setValue(QString(QString::fromUtf8("ZESTAWIENIE SPRZEDAŻY CZĘŚCI DLA KODU PŁATNOŚCI ")
                                                             + stateOf(c).gPaymentCode));
        sheet.Cells(3, QStringLiteral("F")).setValue(GetParam(vars, QStringLiteral("OdDaty"), QStringLiteral("D")));
        sheet.Cells(4, QStringLiteral("F")).setValue(GetParam(vars, QStringLiteral("DoDaty"), QStringLiteral("D")));
        double total = 0;
        Query &counter = queries.query(QStringLiteral("qryPartsSalesPC_Lada"));
        Query &counterVehicle = queries.query(QStringLiteral("qryRegNo_Lada"));
        // Only a closed query is opened, so a query left open by the dialog step or the printout
        // keeps its rows.
        if (!counter.isActive())
            counter.open();
        if (!counterVehicle.isActive())
            counterVehicle.open();
        // The counter section title goes at row 7. With 3 counter lines the call returns 10, and
        // the workshop title lands at row 11.
        int row = writeSection(c, sheet, 7, QStringLiteral("LADA"), counter, counterVehicle, total);
        Query &workshop = queries.query(QStringLiteral("qryPartsSalesPC"));
        Query &workshopVehicle = queries.query(QStringLiteral("qryRegNo"));
        if (!workshop.isActive())
            workshop.open();
        if (!workshopVehicle.isActive())
            workshopVehicle.open();
        row = writeSection(c, sheet, row + 1, QStringLiteral("WARSZTAT"), workshop, workshopVehicle, total);
        // Skips one blank row. A last line at row 14 puts the total label and value on row 16 and
        // the end marker on row 17.
        row += 2;
        sheet.Cells(row, QStringLiteral("F")).setValue(QString::fromUtf8("Ogółem wartość części :"));
        sheet.Cells(row, QStringLiteral("H")).setValue(total);
        writeEndOfStatement(sheet.Cells(row + 1, QStringLiteral("A")));
    };
    runStatement(statement, c);
    // The status line is cleared once runStatement returns.
    shellOf(c).setStatusLine(QString());
}

} // namespace

void registerPartsSalesForPaymentCode(ReportRegistry &registry)
{
    // The handler is found by the menu handler's name.
    addReport(registry, QStringLiteral("MIPartsSalesPCClick"), partsSalesForPaymentCode);
}

} // namespace brx
