/*
 * Builds two service statements in Excel, warranty and contract claims and internal-order costs,
 * and registers them together with the service-package reports. Each report fills
 * ExcelStatementOptions, gives an ExcelStatement its dialog, query and fill steps, and hands it to
 * runStatement. The claims come from the host through the SQL the dialog left in the main window's
 * query, with four detail queries set to the claims set as master. Internal costs are first copied
 * from the host into the local table QKF010, then read locally, with a cost sum queried for each
 * row. The public fill functions write the cells and return the number of statement rows written.
 */
#include "reports/ServiceStatements.h"

#include "core/Log.h"
#include "data/CopyTable.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "data/frFuncStr.h"
#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"
#include "dataset/Query.h"
#include "forms/ServiceQueries.h"
#include "reportframe/MainQueries.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "reports/ExcelStatement.h"
#include "reports/ServicePackages.h"
#include "reports/StatementRun.h"
#include "run/ReportRegistry.h"
#include "run/SettingsDialogLogic.h"
#include "run/ShellServices.h"

namespace brx {

namespace {

// Reads the literal as UTF-8, so the Polish letters in the texts reach Qt intact.
QString U(const char *s)
{
    return QString::fromUtf8(s);
}

// --- warranty and contract claims -----------------------------------------------------------------------

const int kClaimFirstRow = 10;

// The claims statement: the claim-list dialog chooses period, branches, types and states, and the
// fill step adds a row per claim plus a totals row.
void claimStatement(ReportContext &c)
{
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("ZestawienieWnioskow.xlsx");
    o.prefix = QStringLiteral("ZestawienieWnioskow_");
    o.filter = QStringLiteral("Excel|*.xlsx");
    o.checkTemplate = false;
    // An empty period still gives the workbook with its zero totals, without a message.
    o.empty = ExcelStatementOptions::EmptyResult::Quiet;
    o.statusBeforeQuery = U("Proszę czekać");
    o.statusBeforeExcel = U("Trwa wyprowadzanie zestawienia do pliku .xlsx - proszę czekać - uruchamianie aplikacji Excel");
    ExcelStatement statement(shellOf(c), o);
    statement.showDialog = paramDialogStep(c, ParamMode::ClaimList, 28, U("Zestawienie wniosków gwarancyjnych/kontraktowych"));
    HostConnection &host = hostOf(c);
    // Builds a fresh host query from the dialog's SQL text rather than reusing the main window's
    // query object, binds the period, and hands ownership over as a DataSet.
    statement.openQuery = [&] {
        // The dialog wrote the claims list with the chosen branches, types and states into the main window's query.
        const Query &written = queriesOf(c).query(QStringLiteral("qryGwarKontr"));
        auto claims = std::make_unique<Query>(QStringLiteral("qryGwarKontr"), host.database());
        claims->setParam(QStringLiteral("OdDaty"), periodParam(c, QStringLiteral("OdDaty")));
        claims->setParam(QStringLiteral("DoDaty"), periodParam(c, QStringLiteral("DoDaty")));
        host.OpenQuery(*claims, written.sql());
        return std::unique_ptr<DataSet>(std::move(claims));
    };
    // Reads the header texts from the report variables and opens the four detail queries on the
    // host, each with the claims set as master, before the rows are written.
    statement.fill = [&](ExcelAutomation &excel, DataSet &claims) {
        const ReportVars &vars = stateOf(c).reportVars;
        ClaimStatementHeader header;
        header.now = c.now();
        header.from = GetParam(vars, QStringLiteral("OdDaty"), QStringLiteral("D"));
        header.to = GetParam(vars, QStringLiteral("DoDaty"), QStringLiteral("D"));
        header.types = GetParam(vars, QStringLiteral("ClaimType"), QStringLiteral("S"));
        header.states = GetParam(vars, QStringLiteral("ClaimStatus"), QStringLiteral("S"));
        Query note(QStringLiteral("qryGwarKontrNota")), parts(QStringLiteral("qryGwarKontrParts")),
            labour(QStringLiteral("qryGwarKontrLab")), sublet(QStringLiteral("qryGwarKontrSub"));
        const std::pair<Query *, QString> details[] = {{&note, claimCreditNoteSql()},
                                                       {&parts, claimPartsCostSql()},
                                                       {&labour, claimLabourHoursSql()},
                                                       {&sublet, claimSubletCostSql()}};
        for (const auto &[query, sql] : details) {
            query->setDatabase(host.database());
            query->setMaster(&claims);
            host.OpenQuery(*query, sql);
        }
        ShellServices &shell = shellOf(c);
        // Shows one status line per claim through the counter; finish ends that display once the
        // rows are written.
        StatusCounter counter = shell.lineCounter();
        const int written = fillClaimStatement(excel.ExcelSheet, claims, note, parts, labour, sublet, header,
                                               [&counter](int lp, const QString &claim, const QString &job) {
                                                   counter.show(claimProgressText(lp, claim, job));
                                               });
        counter.finish();
        // Detaches the detail queries from the claims set before they go out of scope with this
        // lambda, since the claims set is owned outside it.
        for (const auto &detail : details)
            detail.first->setMaster(nullptr);
        writeLog(QStringLiteral("Zestawienie wnioskow: wierszy ") + QString::number(written));
        // The rows are written: no "proszę czekać" while the program asks about the file.
        shell.setStatusLine(QString());
    };
    // Nor after the statement, whichever way it ends.
    struct ClearStatus
    {
        ShellServices &shell;
        // Runs when claimStatement leaves, normally or by exception, so the status line is cleared
        // on every way out of runStatement.
        ~ClearStatus() { shell.setStatusLine(QString()); }
    } clearStatus{shellOf(c)};
    runStatement(statement, c);
}

// --- internal-order costs -------------------------------------------------------------------------------

void internalCostStatement(ReportContext &c)
{
    // The internal-cost statement works on the local database, so without it the report stops with
    // a DataError before any dialog is shown.
    if (!c.localDb)
        throw DataError(U("Brak połączenia z lokalną bazą danych."));
    TDM &dm = *c.localDb;
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("Tervin-Zestawienie-RW.xlsx");
    o.prefix = QStringLiteral("Zestawienie-RW_");
    o.filter = QStringLiteral("Excel|*.xlsx");
    o.checkTemplate = false;
    o.empty = ExcelStatementOptions::EmptyResult::GoOn;
    ExcelStatement statement(shellOf(c), o);
    InternalCostHeader header;
    // The host copy comes before the file is asked for; the local table keeps it when the user then cancels.
    statement.showDialog = [&] {
        // On cancel nothing is copied and mrCancel ends the statement.
        if (!showParamDialog(c, ParamMode::PeriodPage31, 0, U("Zestawienie kosztów dla zleceń wewnętrznych")))
            return int(ParamDialog::mrCancel);
        ShellServices &shell = shellOf(c);
        shell.setStatusLine(QStringLiteral("Pobieranie danych z AS400"));
        const QDate from = periodParam(c, QStringLiteral("OdDaty"));
        const QDate to = periodParam(c, QStringLiteral("DoDaty"));
        header.from = GetParam(stateOf(c).reportVars, QStringLiteral("OdDaty"), QStringLiteral("D"));
        header.to = GetParam(stateOf(c).reportVars, QStringLiteral("DoDaty"), QStringLiteral("D"));
        // The copy is skipped only when developer questions are on and the user answers no;
        // otherwise the period's rows are always copied into QKF010.
        if (!developerQuestionsOn() || shell.AskYesNo(QStringLiteral("Czy kopiowac dane z AS400"))) {
            HostToLocalCopy copy(dm, hostOf(c));
            copy.CopyTable(internalCostCopySql(from, to), QStringLiteral("QKF010"));
        }
        // Commits even when the copy was skipped, so the later local queries see a committed
        // state.
        dm.commitAndRestart();
        shell.setStatusLine(QStringLiteral("Pobieranie danych z AS400 - Koniec pobierania QKF010"));
        return int(ParamDialog::mrOk);
    };
    statement.openQuery = [&] {
        // The statement rows are read from the local reports database, i.e. from the data copied
        // in the dialog step.
        auto q = std::make_unique<Query>(QStringLiteral("qryTmpHdrFB"), dm.IBDBReports());
        dm.OpenIBQuery(*q, internalCostRowsSql());
        return std::unique_ptr<DataSet>(std::move(q));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        header.now = c.now();
        Query cost(QStringLiteral("qryTmpDetFB"), dm.IBDBReports());
        // For each row the sum query runs with that row's AJORNO, AJGNN2 and LXPCNO; an empty
        // result counts as 0.0, and the query is closed so it can be reopened for the next row.
        const int written = fillInternalCostStatement(excel.ExcelSheet, rows, header, [&](const DataSet &row) {
            QVariantMap params;
            for (const char *key : {"AJORNO", "AJGNN2", "LXPCNO"})
                params.insert(QLatin1String(key), row.value(QLatin1String(key)));
            dm.OpenIBQuery(cost, internalCostSumSql(), params);
            const double sum = cost.first() ? cost.decimalValue(QStringLiteral("SUMA")) : 0.0;
            cost.close();
            return sum;
        });
        writeLog(QStringLiteral("Zestawienie kosztow wewnetrznych: wierszy ") + QString::number(written));
    };
    runStatement(statement, c);
}

} // namespace

QString serviceFieldText(const DataSet &rows, const char *field)
{
    // Field text as the data model would display it, trimmed; the claim, job and branch columns
    // all go through it.
    return DataSetModel::displayText(rows.value(QLatin1String(field))).trimmed();
}

QString claimJobText(const QString &claim, const QString &job)
{
    // Subtracts 100 from the job number and pads it to two digits: claim " 1234 ", job "101" gives
    // "1234-01", job "115" gives "1234-15". An empty or non-numeric job parses as 0, giving
    // "-100".
    const QString jobOfOrder = QString::number(job.trimmed().toLongLong() - 100);
    return claim.trimmed() + QLatin1Char('-') + PadLeft(jobOfOrder, 2, QLatin1Char('0'));
}

QString claimTypeWord(const QString &type)
{
    static const QStringList words = {QStringLiteral("GWAR"), QStringLiteral("MAN"), QStringLiteral("OPER"),
                                      QStringLiteral("KONTR")};
    static const QStringList codes = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    // Only the exact codes "1" to "4" match; anything else, such as " 1" or "5", gives an empty
    // word and column G stays blank.
    const int i = codes.indexOf(type);
    return i < 0 ? QString() : words.at(i);
}

QString claimPaymentWord(const QString &state)
{
    // States 2, 3 and 4 read as paid, 1 and 5 as unpaid; any other state leaves column H blank.
    if (state == QLatin1String("2") || state == QLatin1String("3") || state == QLatin1String("4"))
        return U("ZAPŁACONY");
    if (state == QLatin1String("1") || state == QLatin1String("5"))
        return QStringLiteral("NIEZAPŁ");
    return QString();
}

QString claimProgressText(int lp, const QString &claim, const QString &job)
{
    return rowProgressText(lp) + QStringLiteral(" - Wniosek: ") + claim + QStringLiteral(" - ") + job;
}

// Writes the header cells, then one row per claim from row 10 with nine amount columns L..T, a
// "Razem:" row of their totals two rows below the last claim, and the end marker under it. With no
// claims the totals row lands on row 11 with zeros. Returns the number of claim rows.
int fillClaimStatement(ExcelWorksheet &sheet, DataSet &claims, DataSet &creditNote, DataSet &partsCost,
                       DataSet &labourHours, DataSet &subletCost, const ClaimStatementHeader &header,
                       const std::function<void(int, const QString &, const QString &)> &progress)
{
    sheet.setName(QStringLiteral("Wnioski"));
    sheet.Range(QStringLiteral("N1")).setValue(printDateText(header.now));
    sheet.Range(QStringLiteral("G4")).setValue(header.from);
    sheet.Range(QStringLiteral("G5")).setValue(header.to);
    sheet.Range(QStringLiteral("A6")).setValue(QString(U("Typy wniosków: ") + header.types));
    sheet.Range(QStringLiteral("A7")).setValue(QString(U("Statusy wniosków: ") + header.states));

    // L..Q from the claim, R..T from its details.
    const char *const claimAmounts[] = {"MATCLM", "LABCLM", "SUBCLM", "MATCRD", "LABCRD", "SUBCRD"};
    // Each total is rounded, as it is added up, to the decimals of what it adds (931387.84, never
    // 931387.8400000002). The claim's amounts, the hours and the sublet cost carry two. PARTCOST sums quantity
    // (three decimals) × unit cost (four) on the host, so a claim's parts cost has up to seven, and its total is
    // rounded to seven: 646536.48 stays 646536.48, and a cost of 0.1234567 is not cut to the cent.
    const std::tuple<DataSet *, const char *, double> figures[] = {
        {&partsCost, "PARTCOST", 1e-7}, {&labourHours, "LABHOURS", 0.01}, {&subletCost, "SUBCOST", 0.01}};
    double totals[9] = {};
    // Starts one row above the first, because the loop increments row before writing; lp numbers
    // the claims from 1 in column A.
    int row = kClaimFirstRow - 1, lp = 0;
    for (bool more = claims.first(); more; more = claims.next()) {
        ++row;
        ++lp;
        const QString claim = serviceFieldText(claims, "CLMZ");
        const QString job = serviceFieldText(claims, "JOBZ");
        if (progress)
            progress(lp, claim, job);
        const auto text = [&](const char *column, const QString &value) {
            sheet.Cells(row, QLatin1String(column)).setValue(value);
        };
        text("A", QString::number(lp));
        text("B", claimJobText(claim, job));
        text("C", serviceFieldText(claims, "BRNZ"));
        text("D", claim);
        text("E", job);
        text("F", DateToIso(claims.value(QStringLiteral("ADDDAT")).toDate()));
        if (const QString type = claimTypeWord(claims.value(QStringLiteral("CLMTYP")).toString()); !type.isEmpty())
            text("G", type);
        if (const QString paid = claimPaymentWord(claims.value(QStringLiteral("STAT")).toString()); !paid.isEmpty())
            text("H", paid);
        text("I", serviceFieldText(claims, "ORDZ"));
        text("J", serviceFieldText(claims, "FXINVN"));
        text("K", serviceFieldText(creditNote, "MNCRDZ"));
        // Column 12 is L: the six claim amounts fill L..Q and the three detail figures R..T, so
        // column-12 indexes totals from 0 to 8.
        int column = 12; // L
        for (const char *field : claimAmounts) {
            const double v = claims.decimalValue(QLatin1String(field));
            totals[column - 12] = Round2(totals[column - 12] + v);
            sheet.Cells(row, column++).setValue(v);
        }
        // These values come from the detail sets mastered to claims in claimStatement, at the
        // position they hold for the current claim.
        for (const auto &[detail, field, step] : figures) {
            const double v = detail->decimalValue(QLatin1String(field));
            totals[column - 12] = RoundToStep(totals[column - 12] + v, step);
            sheet.Cells(row, column++).setValue(v);
        }
    }
    // Leaves one empty row between the last claim and the totals.
    row += 2;
    sheet.Cells(row, QStringLiteral("K")).setValue(QStringLiteral("Razem:"));
    for (int i = 0; i < 9; ++i)
        sheet.Cells(row, 12 + i).setValue(totals[i]);
    writeEndOfStatement(sheet.Cells(row + 1, QStringLiteral("A")));
    return lp;
}

// Writes the print date and period, then one row per record from row 9, with column S holding the
// cost returned by the callback. Returns the number of records written.
int fillInternalCostStatement(ExcelWorksheet &sheet, DataSet &rows, const InternalCostHeader &header,
                              const std::function<double(const DataSet &row)> &cost)
{
    sheet.Range(QStringLiteral("A1")).setValue(printDateText(header.now));
    sheet.Range(QStringLiteral("K4")).setValue(header.from);
    sheet.Range(QStringLiteral("K5")).setValue(header.to);
    int counter = 1;
    // counter is both the Lp in column A and the row offset: three records fill rows 9, 10 and 11,
    // and the loop leaves counter at 4.
    for (bool more = rows.first(); more; more = rows.next(), ++counter) {
        const int row = 8 + counter;
        const auto text = [&](const char *column, const QString &value) {
            sheet.Cells(row, QLatin1String(column)).setValue(value);
        };
        sheet.Cells(row, QStringLiteral("A")).setValue(counter);
        sheet.Cells(row, QStringLiteral("B")).setValue(rows.integerValue(QStringLiteral("AJGNN2")));
        text("C", serviceFieldText(rows, "AJCD2"));
        text("D", serviceFieldText(rows, "AJINVN"));
        sheet.Cells(row, QStringLiteral("E")).setValue(rows.value(QStringLiteral("AJINDT")).toDate());
        text("H", serviceFieldText(rows, "AJCNUM"));
        text("I", serviceFieldText(rows, "AJCA30"));
        text("J", serviceFieldText(rows, "LXPCNO") + QLatin1Char('-') + serviceFieldText(rows, "ITTX10"));
        // Rows whose AJCD2 is "C" enter with a negative cost, so a sum of 150.0 is written as
        // -150.0; any other code keeps the sign.
        const double sign = serviceFieldText(rows, "AJCD2") == QLatin1String("C") ? -1.0 : 1.0;
        sheet.Cells(row, QStringLiteral("S")).setValue(cost(rows) * sign);
        text("T", serviceFieldText(rows, "AJORNO"));
        text("V", serviceFieldText(rows, "AJRGNO"));
        // The VIN is joined from its three stored parts, each trimmed first.
        text("W", serviceFieldText(rows, "AJVIN1") + serviceFieldText(rows, "AJVIN2") + serviceFieldText(rows, "AJVIN3"));
    }
    // The end marker goes on the row right after the last record; with no records it goes on row 9
    // and the function returns 0.
    writeEndOfStatement(sheet.Cells(8 + counter, QStringLiteral("A")));
    return counter - 1;
}

void registerServiceStatements(ReportRegistry &registry)
{
    // Registers each statement under its handler name, then the service-package reports.
    addReport(registry, QStringLiteral("MIZestawienieWnioskowClick"), claimStatement);
    addReport(registry, QStringLiteral("Zestawieniekosztwwewntrznych1Click"), internalCostStatement);
    registerServicePackages(registry);
}

} // namespace brx
