/*
 * Builds the WM hours calculator workbook from a template with a mechanics sheet and a calculator
 * sheet. MakeCalcWMWorkbook configures an ExcelStatement with two callbacks sharing one
 * CalcWmInputs: openQuery rebuilds the month's sums inside an open local transaction, gathers
 * local, host and plan figures into the inputs and returns the month summary query; fill writes
 * the mechanics rows from that query and the calculator cells from the inputs. H34 takes the
 * month's available hours from a stored local row, or computes them and stores them on the host.
 * copyCalcWmSalesPlan and copyCalcWmFrozenHours copy host tables into the local database.
 */
#include "worktime/CalcWmWorkbook.h"

#include "core/Log.h"
#include "core/WorkProgress.h"
#include "data/CopyTable.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/WorktimeCalcQueries.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reports/CreditCardRegister.h"
#include "reports/ExcelStatement.h"
#include "reports/StatementRun.h"
#include "run/MenuRules.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"
#include "worktime/CalcWmFigures.h"
#include "worktime/MechanicsSheet.h"
#include "worktime/PipCardSheets.h"
#include "worktime/PipSumRebuild.h"
#include "worktime/TetaSettings.h"
#include "worktime/WorktimeWorkbookNames.h"

namespace brx {

namespace {

// The template's sheets, each filled wherever it stands; the calculator's formulas name the mechanics' sheet.
const QString kMechanicsSheet = QStringLiteral("Mechanicy");
// Sheets are looked up by these names, so each may stand anywhere in the template.
const QString kCalculatorSheet = QStringLiteral("Kalkulator");

// The dealer from the Teta settings record is preferred; when it is blank the dealer number
// derived from the library setting is used.
QString dealerOf(const ReportContext &context)
{
    const QString dealer = TetaSettings::of(context.settings.record).dealer.trimmed();
    return dealer.isEmpty() ? dealerNumberOf(context.settings.library) : dealer;
}

// An empty SQL text is treated as an invalid period or branch and throws before the host is
// queried; column names are upper-cased so lookups by upper-case name match whatever case the host
// returns.
QList<QVariantMap> hostRows(HostConnection &host, const QString &sql)
{
    if (sql.isEmpty())
        throw DataError(QStringLiteral("Nieprawidłowy okres lub numer oddziału kalkulatora godzin."));
    Query q(QStringLiteral("qryTmp"), host.database());
    host.OpenQuery(q, sql);
    QList<QVariantMap> rows;
    for (bool more = q.first(); more; more = q.next()) {
        QVariantMap row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.field(i).name.toUpper(), q.value(i));
        rows << row;
    }
    return rows;
}

// Only the first row counts; further rows are ignored and no rows give nullopt.
std::optional<QVariantMap> firstRow(const QList<QVariantMap> &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Only the first local row for the year and month is read; its hours, date, time and trimmed user
// form the frozen value.
std::optional<FrozenHours> storedHours(TDM &dm, int year, int month)
{
    const QList<QVariantMap> rows = localRows(dm, calcWmFrozenHoursSql(year, month));
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap &r = rows.first();
    FrozenHours h;
    h.hours = rowNumber(r, "CALC_AVAIL_HOURS");
    h.date = r.value(QStringLiteral("CALC_DATE")).toDate();
    h.time = r.value(QStringLiteral("CALC_TIME")).toTime();
    h.user = r.value(QStringLiteral("CALC_USERID")).toString().trimmed();
    return h;
}

// The row after the records: standard hours of jobs without a mechanic on orders nobody clocked, under
// person "9000" in the last record's branch.
bool writeUnassignedHours(TDM &dm, ExcelWorksheet &sheet, int row, int records)
{
    // No row or 0 hours writes nothing and returns false; otherwise the row gets the next running
    // number after the records, person 9000, the hours in AA and 0 in AB.
    const QList<QVariantMap> rows = localRows(dm, calcWmUnassignedHoursSql());
    const double hours = rows.isEmpty() ? 0 : rowNumber(rows.first(), "CAMHOURS");
    if (hours == 0)
        return false;
    sheet.Cells(row, 1).setValue(records + 1);
    // Column 2 is copied from the row above, so this relies on the last record sitting directly
    // above and on row being greater than 1.
    sheet.Cells(row, 2).setValue(sheet.Cells(row - 1, 2).Text());
    sheet.Cells(row, 3).setValue(QStringLiteral("9000"));
    sheet.Cells(row, QStringLiteral("AA")).setValue(hours);
    sheet.Cells(row, QStringLiteral("AB")).setValue(0);
    return true;
}

} // namespace

// Each summary row adds CZAS_PLAN and subtracts the seven deduction columns, rows accumulating;
// e.g. CZAS_PLAN 168 with XHOLI 8 and XTECH 4.5 and other deductions 0 gives 155.50.
double calcWmAvailableHours(const QList<QVariantMap> &summaryRows)
{
    // Hours of two decimals: each step rounded to them, as the cell shows and the host stores them.
    double hours = 0;
    for (const QVariantMap &r : summaryRows) {
        hours = Round2(hours + rowNumber(r, "CZAS_PLAN"));
        for (const char *off : {"XHOLI", "XTECH", "XPSCK", "XPABS", "XNADG", "SUMANN", "XADMN"})
            hours = Round2(hours - rowNumber(r, off));
    }
    return hours;
}

// Copies the dealer's sales plan from the host into local BP_RKN_SALES1 and commits; an empty SQL
// for the dealer is reported as an invalid dealer number.
void copyCalcWmSalesPlan(ReportContext &context)
{
    TDM &dm = *context.localDb;
    const QString dealer = dealerOf(context);
    try {
        const QString sql = calcWmSalesPlanCopySql(dealer);
        if (sql.isEmpty())
            throw DataError(QStringLiteral("Nieprawidłowy numer dealera w ustawieniach: ") + dealer);
        dm.ensureConnected();
        // A transaction already open is reused, so commitAndRestart also commits work done before
        // this copy.
        if (!dm.inTransaction())
            dm.startTransaction();
        HostToLocalCopy copy(dm, hostOf(context));
        copy.CopyTable(sql, QStringLiteral("BP_RKN_SALES1"));
        dm.commitAndRestart();
    } catch (const WorkCancelled &) {
        throw; // the user's "Anuluj" ends the run
    } catch (const std::exception &e) {
        // Any other failure ends the run: the text joins table, dealer, message and details, is
        // shown once here, and is rethrown as RunFailed marked as shown.
        const RunFailure failure = runFailureOf(e);
        const QString text = QStringLiteral("error  BP_RKN_SALES1 branch ") + dealer + QStringLiteral("  ")
                             + failure.message + (failure.details.isEmpty() ? QString() : QLatin1Char(' ') + failure.details);
        // Shown here in its own words; the registry logs it.
        shellOf(context).ShowInfo(text);
        throw RunFailed({text, QString(), /*shown=*/true});
    }
}

// Unlike the sales plan copy, a failure here is only logged and the run goes on.
void copyCalcWmFrozenHours(ReportContext &context)
{
    TDM &dm = *context.localDb;
    try {
        // The copy is keyed by dealer key and branch only, not by year or month.
        const QString sql = calcWmFrozenHoursCopySql(dealerKeyOfLibrary(context.settings.library), context.settings.branch);
        if (sql.isEmpty())
            throw DataError(QStringLiteral("Nieprawidłowy klucz dealera lub numer oddziału."));
        dm.ensureConnected();
        if (!dm.inTransaction())
            dm.startTransaction();
        HostToLocalCopy copy(dm, hostOf(context));
        copy.CopyTable(sql, QStringLiteral("CALC_WM_AVAIL_HOURS"));
        dm.commitAndRestart();
    } catch (const WorkCancelled &) {
        throw; // the user's "Anuluj" ends the run
    } catch (const std::exception &e) {
        // The calculator then computes the month's hours again and tries to store them.
        const RunFailure failure = runFailureOf(e);
        writeLog(QStringLiteral("Kopia CALC_WM_AVAIL_HOURS nieudana: ") + failure.message + QLatin1Char(' ') + failure.details);
    }
}

void MakeCalcWMWorkbook(ReportContext &context, const QString &reportKey)
{
    Q_UNUSED(reportKey)
    if (!context.state || !context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    const ReportState &state = *context.state;
    TDM &dm = *context.localDb;
    const int year = state.gYear;
    const int month = state.gMonth;
    // The first of the month and, further down, the last day bound the host queries.
    const QDate first(year, month, 1);
    const int branch = context.settings.branch;
    const QString dealerKey = dealerKeyOfLibrary(context.settings.library);

    ExcelStatementOptions o;
    o.templateName = QStringLiteral("PIP-CALC-WM2.xlsx");
    o.prefix = calcWmOutputPrefix(branch, first);
    o.empty = ExcelStatementOptions::EmptyResult::Stop;
    o.sheets.names = {kMechanicsSheet, kCalculatorSheet};
    o.openQuestion = OpenQuestionTitle::Question;
    ExcelStatement statement(shellOf(context), o);
    statement.showDialog = [] { return 1; }; // the front end asked for the month

    // Filled by openQuery and read by fill, so fill relies on openQuery having run before it.
    CalcWmInputs in;
    statement.openQuery = [&]() -> std::shared_ptr<DataSet> {
        ShellServices &shell = shellOf(context);
        dm.ensureConnected();
        if (!dm.inTransaction())
            dm.startTransaction();
        // The month's sums, left in the open transaction.
        PipSumRebuild how;
        how.lunchPlanFrom = context.today();
        how.withOrdersWip = true;
        how.status = [&](const QString &mechno, const QString &name) {
            shell.setStatusLine(mechanicStatusText(statement.target(), mechno, name));
        };
        // Rebuilds the month's sums in the transaction opened above, before the local queries that
        // follow.
        rebuildPipSumFromCards(dm, month, year, how);

        const QList<QVariantMap> wip = localRows(dm, calcWmWipSql(branch));
        // No WIP row leaves F4 at 0.
        in.wipHours = wip.isEmpty() ? 0 : rowNumber(wip.first(), "SUMA_WIP");
        const QList<QVariantMap> days = localRows(dm, calcWmWorkingDaysSql(branch, context.today()));
        if (!days.isEmpty()) {
            const QVariantMap &d = days.first();
            // Working days net of holidays, e.g. WDAYS 22 and HDAYS 1 give 21 for J29; without a
            // row both counts stay 0.
            in.workingDays = int(rowInteger(d, "WDAYS")) - int(rowInteger(d, "HDAYS"));
            in.workingDaysUpToNow =
                int(rowInteger(d, "WDAYS_UPTONOW")) - int(rowInteger(d, "HDAYS_UPTONOW"));
        }
        HostConnection &host = hostOf(context);
        // One month on, one day back gives the month's last day, e.g. the 30th for a 30-day month.
        const QDate last = first.addMonths(1).addDays(-1);
        in.partsSales = hostRows(host, calcWmHostSql(calcWmPartsSalesSqlText(), first, last, branch));
        in.vas = firstRow(hostRows(host, calcWmHostSql(calcWmVasSqlText(), first, last, branch)));
        in.hours = hostRows(host, calcWmHostSql(calcWmHoursSqlText(), first, last, branch));
        // An empty plan SQL leaves in.plan unset, so every G and H planned cell becomes 0.
        const QString planSql = calcWmPlanSql(dealerKey, branch, year, month);
        if (!planSql.isEmpty())
            in.plan = firstRow(localRows(dm, planSql));

        // The returned query is the month summary, opened on the reports database with month, year
        // and "PL" plus the dealer number; fill reads it both into maps and through
        // fillMechanicsSheet.
        auto rows = std::make_shared<Query>(QStringLiteral("qrySumWP"), dm.IBDBReports());
        const QVariantMap params{{QStringLiteral("p_MM"), QVariant(month)},
                                 {QStringLiteral("p_YY"), QVariant(year)},
                                 {QStringLiteral("p_LIB"), QVariant(QStringLiteral("PL") + dealerNumberOf(context.settings.library))}};
        dm.OpenIBQuery(*rows, worktimeMonthSummarySql(), params);
        return rows;
    };

    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        ShellServices &shell = shellOf(context);
        shell.setStatusPanel(3, QStringLiteral("Wyprowadzanie danych do pliku excela ") + statement.target());
        QList<QVariantMap> summary;
        // Rows are copied to maps with upper-case names for calcWmAvailableHours before
        // fillMechanicsSheet walks the same dataset.
        for (bool more = rows.first(); more; more = rows.next()) {
            QVariantMap r;
            for (int i = 0; i < rows.fieldCount(); ++i)
                r.insert(rows.field(i).name.toUpper(), rows.value(i));
            summary << r;
        }

        // The mechanics.
        MechanicsSheetHeader header;
        header.company = employerName(dm);
        // The working-time sheets' print date: with seconds, without the leading blank.
        header.printDate = printDateText(context.now(), PrintDateClock::Seconds, PrintDateLead::None);
        header.printDateCell = QStringLiteral("U1");
        header.caption = shell.caption();
        header.captionCell = QStringLiteral("U2");
        header.monthYear = mechanicsMonthYearText(month, year);
        shell.setStatusPanel(3, QString());
        ExcelWorksheet mechanics = excel.ExcelApp->Workbooks(1).WorkSheets(kMechanicsSheet);
        // The callback adds the unassigned-hours row after the records; its result reports whether
        // that row was filled.
        const MechanicsSheetRows written = fillMechanicsSheet(
            mechanics, rows, header, [&](int row, int records) { return writeUnassignedHours(dm, mechanics, row, records); });

        // The calculator's inputs.
        ExcelWorksheet calculator = excel.ExcelApp->Workbooks(1).WorkSheets(kCalculatorSheet);
        // Every decimal and whole-number cell is written by name, including the zeros preset for
        // empty queries.
        const CalcWmCells cells = calcWmCells(in);
        for (auto it = cells.decimals.constBegin(); it != cells.decimals.constEnd(); ++it)
            calculator.Range(it.key()).setValue(it.value());
        for (auto it = cells.wholes.constBegin(); it != cells.wholes.constEnd(); ++it)
            calculator.Range(it.key()).setValue(it.value());

        // H34: the month's available hours, frozen on the first run that computes more than 0.
        const std::optional<FrozenHours> stored = storedHours(dm, year, month);
        const FrozenHoursDecision decision =
            decideFrozenHours(stored, calcWmAvailableHours(summary), context.now(), context.settings.userId);
        ExcelRange h34 = calculator.Range(QStringLiteral("H34"));
        // Only a stored value is written into H34; otherwise the cell keeps what the template
        // holds there, and the computed value reaches only the comment and the store.
        if (stored)
            h34.setValue(decision.hours);
        if (!decision.comment.isEmpty())
            h34.setCommentText(decision.comment);
        // toStore is set only without a stored row and with a non-zero computed value; a store
        // failure is logged and shown but does not stop the workbook.
        if (decision.toStore) {
            const FrozenHoursKey key{dealerKey, branch, dealerOf(context), year, month};
            try {
                storeFrozenHours(hostOf(context).database(), key, *decision.toStore);
            } catch (const DataError &e) {
                writeLog(e.logText());
                shell.ShowInfo(e.userMessage());
            }
        }

        // The end marker goes two rows past the marker row plus the rows written, and only when
        // fillMechanicsSheet reported a marker row.
        if (written.marker > 0)
            writeEndOfStatement(mechanics, written.marker + written.written + 2);
        try {
            mechanics.Cells(1, 1).Select();
        } catch (const xlsx::XlsxError &) {
            // Only the cell shown on opening.
        }
    };
    runStatement(statement, context);
}

} // namespace brx
