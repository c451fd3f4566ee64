/*
 * Registers the customer reports and builds the Excel ones as statements. Each runner fills an
 * ExcelStatement with a dialog step, an openQuery step that returns the rows, and a fill step that
 * writes them into the copied template, then passes it to runStatement. The steps capture the
 * runner's locals by reference, so they are usable only while the runner is still on the stack.
 * The three customer workbooks share runCustomerWorkbook and differ only by their CustomerWorkbook
 * entry: sheet kind, template, file prefix and main-window query names. The active-customers and
 * turnover-split statements fill their sheets through the marker row, and the customer turnover
 * report is printed from a report template instead.
 */
#include "reports/CustomerReports.h"

#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/CustomerQueries.h"
#include "reportframe/MainQueries.h"
#include "reportframe/PrintDate.h"
#include "reportframe/PrintedReport.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "reports/CustomerSheets.h"
#include "reports/ExcelStatement.h"
#include "reports/GusCheck.h"
#include "reports/MarkerRowFill.h"
#include "reports/StatementRun.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

namespace brx {

namespace {

QString L(const char *s)
{
    // Converts a UTF-8 literal, so the Polish captions keep their diacritics.
    return QString::fromUtf8(s);
}

// Opens `q`, once more when the first open fails; the second failure goes to the caller.
void openTwice(const std::function<void()> &open)
{
    // Only a DataError triggers the retry; any other exception goes straight to the caller.
    try {
        open();
    } catch (const DataError &) {
        open();
    }
}

// The customer workbooks written straight into the copied template: one sheet "Klienci".
struct CustomerWorkbook
{
    CustomerSheet kind;
    QString templateName, prefix;
    QString customers, vehicles, turnover; // main-window queries; empty: none
};

void runCustomerWorkbook(ReportContext &c, const CustomerWorkbook &w)
{
    ExcelStatementOptions o;
    o.templateName = w.templateName;
    o.prefix = w.prefix;
    // No customer: the sheet is written all the same (headings, an empty row, totals of nothing).
    o.empty = ExcelStatementOptions::EmptyResult::Quiet;
    ExcelStatement statement(shellOf(c), o);
    MainQueries &queries = queriesOf(c);
    ShellServices &shell = shellOf(c);
    const CustomerSheetLayout &layout = customerSheetLayout(w.kind);
    const QString waitTitle = layout.statusTitle + L(" Proszę czekać : ");
    // Only the period workbook asks for parameters; the other kinds continue as if the dialog had
    // returned OK.
    if (w.kind == CustomerSheet::Period)
        statement.showDialog = paramDialogStep(c, ParamMode::CustomerData, 16, L("Dane klientów i ich obroty"));
    else
        statement.showDialog = [] { return int(ParamDialog::mrOk); };
    // Looked up once and captured by reference in both steps, so openQuery and fill work on the
    // same query object.
    Query &customers = queries.query(w.customers);
    statement.openQuery = [&] {
        if (w.kind == CustomerSheet::PreviousYear) {
            // 1 January to 31 December of the year before the run's.
            const QDate yearStart(c.today().year(), 1, 1);
            // A run in year N gives 1 January to 31 December of year N - 1, set on both the
            // customer and the turnover query.
            customers.setParam(QStringLiteral("OdDaty"), yearStart.addMonths(-12));
            customers.setParam(QStringLiteral("DoDaty"), yearStart.addDays(-1));
            Query &turnover = queries.query(w.turnover);
            turnover.setParam(QStringLiteral("OdDaty"), yearStart.addMonths(-12));
            turnover.setParam(QStringLiteral("DoDaty"), yearStart.addDays(-1));
        }
        if (!layout.statusTitle.isEmpty())
            shell.setStatusLine(waitTitle + L("Podłączanie do bazy BRX"));
        customers.close();
        if (w.kind == CustomerSheet::PreviousYear)
            openTwice([&] { customers.close(); customers.open(); });
        else
            customers.open();
        if (w.kind == CustomerSheet::List)
            shell.setStatusLine(waitTitle + L("Tworzenie arkusza Excela"));
        return borrowedRows(customers);
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        xlsx::Workbook &book = excel.ExcelApp->Workbooks(1).book();
        xlsx::Error error;
        // Renames the workbook's first sheet to "Klienci"; a failure is raised as a DataError
        // carrying the workbook's message and detail.
        if (!book.renameSheet(1, QStringLiteral("Klienci"), &error))
            throw DataError(error.message, error.detail);
        Query &branch = queries.query(QStringLiteral("qryOddz"));
        // The period workbook reuses an already open branch query; the other kinds always reopen
        // it, with one retry.
        if (w.kind == CustomerSheet::Period) {
            if (!branch.isActive())
                openWithBranch(branch, c.settings.branch);
        } else {
            openTwice([&] { openWithBranch(branch, c.settings.branch); });
        }
        CustomerSheetData data;
        data.customers = &rows;
        data.branch = &branch;
        // The period is read back from the customer query: the dates set above for the previous
        // year, and whatever the query already holds for the other kinds.
        data.from = customers.param(QStringLiteral("OdDaty")).toDate();
        data.to = customers.param(QStringLiteral("DoDaty")).toDate();
        data.today = c.today();
        // An empty query name gives a null pointer, and writeCustomerSheet then reads VehCount
        // from the customer row and leaves the turnover columns out.
        data.vehicles = w.vehicles.isEmpty() ? nullptr : &queries.query(w.vehicles);
        data.turnover = w.turnover.isEmpty() ? nullptr : &queries.query(w.turnover);
        data.status = [&shell](const QString &t) { shell.setStatusLine(t); };
        writeCustomerSheet(*book.sheet(1), w.kind, data);
        // Both queries are closed only after the sheet is written, since writeCustomerSheet walks
        // them.
        branch.close();
        customers.close();
        if (w.kind == CustomerSheet::List)
            shell.setStatusLine(QString());
    };
    runStatement(statement, c);
}


// The customers invoiced in the dialog's period with their vehicles by brand.
void activeCustomers(ReportContext &c)
{
    ExcelStatement statement(shellOf(c), hostStatementOptions(QStringLiteral("CustomerListWithVehQty.xlsx"),
                                                              QStringLiteral("KlienciZiloscPojazdow_")));
    statement.showDialog = paramDialogStep(c, ParamMode::Period, 11, L("Lista aktywnych klientów z liczbą pojazdów"));
    HostConnection &host = hostOf(c);
    const ReportState &state = stateOf(c);
    // Built before openQuery runs and returned from it as a shared pointer, so the rows stay alive
    // after the step returns.
    auto rows = std::make_shared<Query>(QStringLiteral("qryTmp"), host.database());
    statement.openQuery = [&] {
        host.OpenQuery(*rows, activeCustomersSql(state.gOdDaty, state.gDoDaty));
        shellOf(c).setStatusLine(QString());
        return rows;
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &data) {
        ExcelWorksheet &sheet = excel.ExcelSheet;
        // The dialog's period goes into F3 and G3 as ISO dates.
        sheet.Cells(3, QStringLiteral("F")).setValue(state.gOdDaty.toString(Qt::ISODate));
        sheet.Cells(3, QStringLiteral("G")).setValue(state.gDoDaty.toString(Qt::ISODate));
        // The active customers' print date: with seconds, without the leading blank.
        sheet.Cells(5, QStringLiteral("C")).setValue(printDateText(c.now(), PrintDateClock::Seconds, PrintDateLead::None));
        Query company(QStringLiteral("qryTmp1"), host.database());
        host.OpenQuery(company, companyBlockSql(c.settings.branch));
        // The company caption is written only when the company query returns a row.
        if (company.first())
            sheet.Cells(1, QStringLiteral("C")).setValue(QString(QStringLiteral("Firma - ")
                                                                 + company.value(QStringLiteral("ILCONM")).toString().trimmed()));
        const MarkerRow marker = findMarkerRow(*sheet.sheet());
        StatusCounter counter = shellOf(c).panelCounter();
        // The active customers' variant: a vehicle count of 0 leaves its cell empty, as an amount does.
        const int n = fillMarkerRows(sheet, marker, data, [&counter](int i) { counter.count(i); },
                                     EmptyZeros::InAmountAndCountCells);
        counter.finish();
        // The end line is written only when a marker row was found, one row below the filled rows:
        // marker row 7 and 10 rows put it in row 18.
        if (marker.row)
            writeEndOfStatement(sheet.Cells(marker.row + n + 1, QStringLiteral("C")));
    };
    runStatement(statement, c);
}

// Every part and labour line invoiced in the period, its amount split by the payment type's class.
void turnoverSplit(ReportContext &c)
{
    ExcelStatement statement(shellOf(c),
                             hostStatementOptions(QStringLiteral("Obroty-Klientow-Podzial.xlsx"), QStringLiteral("Obroty_")));
    statement.showDialog = paramDialogStep(c, ParamMode::PeriodPage31, 0,
                                           L("Obroty klietów w podziale na zewnętrzne, wewnętrzne, kontrakty, gwarancje"));
    Query &lines = queriesOf(c).query(QStringLiteral("qryObrotyKlientow"));
    QDate from, to;
    statement.openQuery = [&] {
        // The period is read when openQuery runs, after the dialog step.
        from = periodParam(c, QStringLiteral("OdDaty"));
        to = periodParam(c, QStringLiteral("DoDaty"));
        lines.close();
        // Dates, not date-times: a date-time at midnight leaves the first day's invoices out on the stand-in.
        lines.setParam(QStringLiteral("P_OD_DATY"), from);
        lines.setParam(QStringLiteral("P_DO_DATY"), to);
        lines.open();
        return borrowedRows(lines);
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        shellOf(c).setStatusLine(QString());
        ExcelWorksheet &sheet = excel.ExcelSheet;
        const MarkerRow marker = findMarkerRow(*sheet.sheet());
        HostConnection &host = hostOf(c);
        Query company(QStringLiteral("qryTmp1"), host.database());
        host.OpenQuery(company, companyBlockSql(c.settings.branch));
        writePeriodHeader(sheet, company, from.toString(Qt::ISODate), to.toString(Qt::ISODate), c.now());
        StatusCounter counter = shellOf(c).panelCounter();
        const int n = fillMarkerRows(sheet, marker, rows, [&counter](int i) { counter.count(i); });
        counter.finish();
        // Unlike the active customers, the end line is written even when no marker row was found.
        writeEndOfStatement(sheet.Cells(marker.row + n + 1, 1));
        lines.close();
    };
    runStatement(statement, c);
}

} // namespace

void registerCustomerReports(ReportRegistry &registry)
{
    // The customer turnover report is printed with its own dialog mode and two queries instead of
    // a workbook.
    addPrintedReports(registry, {
        {QStringLiteral("MICustomerTurnoverClick"), ParamMode::CustomerTurnover, 15, L("Zestawienie obrotów klientów"),
         QStringLiteral("Reports/CustomerTurnover.fr3"), {QStringLiteral("qryInvCustomers"), QStringLiteral("qryCustParts")},
         PrintedReport::Open::ByDialog},
    });
    const QList<QPair<QString, CustomerWorkbook>> workbooks = {
        {QStringLiteral("MICustomerDataClick"),
         {CustomerSheet::Period, QStringLiteral("CustomerDataSkeleton.xlsx"), QStringLiteral("CustomerData_"),
          QStringLiteral("qryCustomerList"), QStringLiteral("qryVehCount"), QStringLiteral("qryCustTOperiod")}},
        {QStringLiteral("MICustomerDataPYClick"),
         {CustomerSheet::PreviousYear, QStringLiteral("CustomerDataPYSkeleton.xlsx"), QStringLiteral("CustomerDataPY_"),
          QStringLiteral("qryCustomerListPY"), QStringLiteral("qryVehCountPY"), QStringLiteral("qryCustTOPY")}},
        {QStringLiteral("MICustomerListClick"),
         {CustomerSheet::List, QStringLiteral("CustomerListSkeleton.xlsx"), QStringLiteral("CustomerList_"),
          QStringLiteral("qryCustomerListFull"), QString(), QString()}},
    };
    for (const auto &w : workbooks) {
        // Each entry is copied into its lambda because the list is local to this function.
        const CustomerWorkbook book = w.second;
        addReport(registry, w.first, [book](ReportContext &c) { runCustomerWorkbook(c, book); });
    }
    addReport(registry, QStringLiteral("MIActiveCustomersClick"), activeCustomers);
    addReport(registry, QStringLiteral("Obrotyklientwzpodzia1Click"), turnoverSplit);
    addReport(registry, QStringLiteral("WeryfikacjaklientwwGUS1Click"), gusCheck);
}

} // namespace brx
