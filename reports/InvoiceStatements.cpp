/*
 * Builds the invoice and parts Excel statements. Each row of kMarkerStatements is run by
 * runMarkerStatement through the callbacks of an ExcelStatement: dialog, file-name prefix, query
 * and fill. In the fill, FillExcelTemplate writes the rows at the template's marker row and
 * finishMarkerRows closes the sheet. The invoice register writes its cells itself, row by row, in
 * fillInvoiceRegister. registerInvoiceStatements adds one handler per table row plus the register,
 * and the public helpers below are shared by these fills.
 */
#include "reports/InvoiceStatements.h"

#include "core/InstallSettings.h"
#include "core/Log.h"
#include "data/HostConnection.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "dataset/Query.h"
#include "forms/InvoiceStatementQueries.h"
#include "reportframe/ExcelTemplate.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "reports/ExcelStatement.h"
#include "reports/StatementRun.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

#include <QLocale>
#include <QScopeGuard>

namespace brx {

namespace {

// How a marker statement lays out its header and what it does around the rows.
enum class MarkerLayout {
    // Company C1 (branch C2), print date, "[OdDaty]"/"[DoDaty]" cells; the template copied to the target.
    Parts,
    // Company A1, print date A4, A2 + " od ... do ...", caption A5; a working copy in the temporary folder,
    // calculation off while the rows go in, spare rows deleted, the end line left-aligned in A.
    Ksef,
};

// SqlLog: Always logs each run's SQL; OnDebugSetting logs it only when the installation settings
// ask for statement SQL. QueryParams: Period binds P_OD_DATY and P_DO_DATY, while PeriodAndBranch
// binds P_FROM_DATE, P_TO_DATE and the user's branch as P_IMBRKY.
enum class SqlLog { Always, OnDebugSetting };
enum class QueryParams { Period, PeriodAndBranch };

// One row of kMarkerStatements: the handler name to register and to log, the dialog title, the
// template and file-name prefix, whether the period goes into the name, the header cells, the
// column of the end line, the SQL builder, and how its parameters and logging go.
struct MarkerStatement
{
    const char *handler;
    const char *dialogTitle;
    const char *templateName;
    const char *prefix;
    bool datesInName;
    MarkerLayout layout;
    // Cells of the header (empty: none).
    const char *companyCell, *branchCell, *printDateCell, *fromCell, *toCell;
    const char *endColumn;
    QString (*sql)();
    QueryParams params;
    SqlLog sqlLog;
};

// These wrappers give the two lists of ksefInvoicesSql the argument-less shape that the sql field
// takes.
QString externalInvoicesSql() { return ksefInvoicesSql(KsefInvoiceList::ExternalAll); }
QString advanceInvoicesSql() { return ksefInvoicesSql(KsefInvoiceList::Advance); }

// The array has static storage, so registerInvoiceStatements can capture its rows by reference.
// The Ksef rows leave fromCell and toCell empty, and their layout never reads them. Only the last
// row has a branch cell and branch parameters.
const MarkerStatement kMarkerStatements[] = {
    {"Zestawieniefalturexcel1Click", "Zestawienie faktur (excel)", "KSeF_FakturyAll.xlsx", "KSeF_FakturyAll_", false,
     MarkerLayout::Ksef, "A1", "", "A4", "", "", "A", externalInvoicesSql, QueryParams::Period, SqlLog::OnDebugSetting},
    {"ZestawieniefakturyzaliczkowychexcelN1Click", "Zestawienie faktur zaliczkowych (excel)", "KSeF_FakturyZadatkowe.xlsx",
     "KSeF_FakturyZadatkowe_", false, MarkerLayout::Ksef, "A1", "", "A4", "", "", "A", advanceInvoicesSql,
     QueryParams::Period, SqlLog::OnDebugSetting},
    {"ZestawieniezagregowanychfakturkorygujcychexcelN1Click", "Zestawienie zagregowanych faktur korygujących (excel)",
     "FakturyKorygująceZagregowane.xlsx", "KSeF_FakturyKorygująceZagregowane_", false, MarkerLayout::Ksef, "A1", "", "A4",
     "", "", "A", ksefCorrectionsSql, QueryParams::Period, SqlLog::OnDebugSetting},
    {"MIPartsPurchaseClick", "Zestawienie zakupów części (excel)", "PartsPurchase.xlsx", "ZakupyCzesci_", true,
     MarkerLayout::Parts, "C1", "", "C5", "G3", "I3", "C", partsPurchaseSql, QueryParams::Period, SqlLog::Always},
    {"MIPartsSalesClick", "Zestawienie sprzedaży części (excel)", "PartsSales.xlsx", "SprzedażCzesci_", true,
     MarkerLayout::Parts, "C1", "", "C5", "G3", "I3", "C", partsSalesSql, QueryParams::Period, SqlLog::OnDebugSetting},
    {"MIRaportKontrolnySprzedazyCzesciUpustyClick",
     "Raport kontrolny sprzedaży części dla kientów zewn. z udzielonymi rabatami (Sorma) [N]",
     "PartsWydrukKontrolnyWsparcia.xlsx", "SprzedażCzesci_", true, MarkerLayout::Parts, "C1", "C2", "C6", "G4", "H4", "C",
     discountedPartsSalesSql, QueryParams::PeriodAndBranch, SqlLog::Always},
};

// An empty literal gives an empty QString, which writeCompanyCells reads as "no branch cell".
QString U(const char *s)
{
    return QString::fromUtf8(s);
}

// Without installation settings there is no debug logging.
bool debugSqlLog(const ReportContext &c)
{
    return c.installation && c.installation->logStatementSql();
}

// The company name (and branch name) of the user's branch into the header cells; without a row the template's
// texts stay.
void writeCompanyCells(ReportContext &c, ExcelWorksheet &sheet, const QString &companyCell, const QString &branchCell)
{
    HostConnection &host = hostOf(c);
    Query company(QStringLiteral("qryTmp1"), host.database());
    host.OpenQuery(company, companyBlockSql(c.settings.branch));
    if (company.first()) {
        // Only the first row is used, and both names are trimmed before their prefix is added.
        sheet.Range(companyCell).setValue(QString(QStringLiteral("Firma - ") + company.value(QStringLiteral("ILCONM")).toString().trimmed()));
        if (!branchCell.isEmpty())
            sheet.Range(branchCell)
                .setValue(QString(U("Oddział - ") + company.value(QStringLiteral("IMBRNM")).toString().trimmed()));
    }
    company.close();
}

void runMarkerStatement(ReportContext &c, const MarkerStatement &def)
{
    // The one switch between the two MarkerLayout variants, read by the fill step.
    const bool ksef = def.layout == MarkerLayout::Ksef;
    ExcelStatementOptions o;
    o.templateName = U(def.templateName);
    o.prefix = U(def.prefix);
    o.empty = ExcelStatementOptions::EmptyResult::Stop;
    o.statusBeforeQuery = QStringLiteral("Pobieranie danych z AS400");
    o.statusBeforeExcel = QStringLiteral("Wyprowadzanie danych do pliku excela");
    ShellServices &shell = shellOf(c);
    // The status texts belong to the run: the line's step is over before "Brak danych " or the closing
    // question, and the row count goes when the run ends, whichever way it ends.
    const auto clearCount = qScopeGuard([&shell] { shell.setStatusPanel(3, QString()); });
    ExcelStatement statement(shell, o);
    statement.workDone = [&shell] { shell.setStatusLine(QString()); };
    // from and to are filled only by showDialog after OK. The prefix, query and fill read them by
    // reference, so they hold the chosen period only once the dialog step has run.
    QDate from, to;
    statement.showDialog = [&] {
        if (!showParamDialog(c, ParamMode::Period, 0, U(def.dialogTitle)))
            return int(ParamDialog::mrCancel);
        from = periodParam(c, QStringLiteral("OdDaty"));
        to = periodParam(c, QStringLiteral("DoDaty"));
        return int(ParamDialog::mrOk);
    };
    if (def.datesInName)
        statement.prefix = [&] { return periodNamePrefix(U(def.prefix), from, to); };
    statement.openQuery = [&] {
        HostConnection &host = hostOf(c);
        auto q = std::make_unique<Query>(QStringLiteral("qryTmp"), host.database());
        // The SQL builders name their parameters differently, so def.params decides the names.
        if (def.params == QueryParams::PeriodAndBranch) {
            q->setParam(QStringLiteral("P_FROM_DATE"), from);
            q->setParam(QStringLiteral("P_TO_DATE"), to);
            q->setParam(QStringLiteral("P_IMBRKY"), c.settings.branch);
        } else {
            q->setParam(QStringLiteral("P_OD_DATY"), from);
            q->setParam(QStringLiteral("P_DO_DATY"), to);
        }
        const QString sql = def.sql();
        // The logged line carries the handler name and the period in ISO form ahead of the SQL
        // text.
        if (def.sqlLog == SqlLog::Always || debugSqlLog(c))
            writeLog(U(def.handler) + QStringLiteral(" SQL (") + DateToIso(from) + QStringLiteral(" - ") + DateToIso(to)
                     + QStringLiteral("): ") + sql);
        host.OpenQuery(*q, sql);
        // The Query is handed back as its DataSet base, and ownership moves to the caller.
        return std::unique_ptr<DataSet>(std::move(q));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        ExcelWorksheet &sheet = excel.ExcelSheet;
        writeCompanyCells(c, sheet, U(def.companyCell), U(def.branchCell));
        // Both layouts get their print date from the time of filling, at def.printDateCell.
        sheet.Range(U(def.printDateCell)).setValue(printDateText(c.now()));
        if (ksef) {
            ExcelRange title = sheet.Range(QStringLiteral("A2"));
            // A2 keeps the template's title, with the period added by titleWithPeriod.
            title.setValue(titleWithPeriod(title.Text(), DateToIso(from), DateToIso(to)));
            sheet.Range(QStringLiteral("A5")).setValue(shellOf(c).caption());
            // Calculation stays off while FillExcelTemplate writes the rows and is turned back on
            // right after.
            excel.SetWorkbookCalculation(false);
        } else {
            // Parts templates hold "[OdDaty]" and "[DoDaty]" in their own cells; a cell without
            // its placeholder is left as it is.
            fillPeriodPlaceholder(sheet, U(def.fromCell), QStringLiteral("[OdDaty]"), DateToIso(from));
            fillPeriodPlaceholder(sheet, U(def.toCell), QStringLiteral("[DoDaty]"), DateToIso(to));
        }
        int markerRow = 0, written = 0;
        // FillExcelTemplate reports the marker row it found and the number of rows written. A
        // marker row of 0 means none was found, and the run stops with a DataError naming the
        // template.
        FillExcelTemplate(c.shell, *sheet.sheet(), rows, markerRow, written);
        if (markerRow == 0)
            throw DataError(QString::fromUtf8("Wzorzec %1 nie ma wiersza znaczników (#[...]) w wierszach 1 do 20 kolumny A.")
                                .arg(o.templateName));
        if (ksef)
            excel.SetWorkbookCalculation(true);
        // Only the Ksef layout deletes spare rows; both layouts get the end line in def.endColumn.
        finishMarkerRows(sheet, markerRow, written, ksef, U(def.endColumn));
        writeLog(U(def.handler) + QStringLiteral(": wierszy ") + QString::number(written));
    };
    runStatement(statement, c);
}

// --- the invoice register -------------------------------------------------------------------------------

const int kRegisterFirstRow = 9;

// A null value gives 0. Text is read with the C locale, so "16240.21" with a point is read as that
// number, while text that is no number gives 0.
double number(const QVariant &v)
{
    return v.isNull() ? 0.0 : QLocale::c().toDouble(v.toString().trimmed());
}

QVariant excelDate(const QVariant &v)
{
    // A real date value is used as it is; otherwise the first 10 characters are tried as an ISO
    // date. The result is the day count from the base date that Excel serial numbers count from. A
    // date that cannot be read gives empty text, which leaves the cell blank.
    QDate d = v.toDate();
    if (!d.isValid())
        d = QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
    if (!d.isValid())
        return QString();
    return double(QDate(1899, 12, 30).daysTo(d));
}

void invoiceRegister(ReportContext &c)
{
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("RejestrFaktur.xlsx");
    o.prefix = QStringLiteral("RejestrFaktur_");
    o.filter = QStringLiteral("Excel|*.xlsx");
    // Unlike the marker statements (Stop), the register takes GoOn, and fillInvoiceRegister copes
    // with zero rows by writing 0 totals.
    o.empty = ExcelStatementOptions::EmptyResult::GoOn;
    o.statusBeforeQuery = QStringLiteral("Pobieranie danych z AS400");
    ExcelStatement statement(shellOf(c), o);
    statement.showDialog = paramDialogStep(c, ParamMode::InvoiceRegister, 31, QStringLiteral("Rejestr faktur Warsztat/Lada (excel)"));
    statement.openQuery = [&] {
        const QString branches = GetParam(stateOf(c).reportVars, QStringLiteral("Branches"), QString());
        // The list goes into the SQL text: nothing but a bracketed list of numbers may.
        if (!isBranchNumberList(branches))
            throw DataError(U("Nieprawidłowa lista oddziałów rejestru faktur."), QStringLiteral("Branches: ") + branches);
        HostConnection &host = hostOf(c);
        auto q = std::make_unique<Query>(QStringLiteral("qryTmp"), host.database());
        // The period comes from periodParam, and the Branches list from the report variables.
        q->setParam(QStringLiteral("P_OD_DATY"), periodParam(c, QStringLiteral("OdDaty")));
        q->setParam(QStringLiteral("P_DO_DATY"), periodParam(c, QStringLiteral("DoDaty")));
        host.OpenQuery(*q, invoiceRegisterSql(branches));
        return std::unique_ptr<DataSet>(std::move(q));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        ExcelWorksheet &sheet = excel.ExcelSheet;
        HostConnection &host = hostOf(c);
        {
            Query company(QStringLiteral("qryTmp1"), host.database());
            host.OpenQuery(company, companyBlockSql(c.settings.branch));
            writeCompanyBlock(sheet, company, false);
        }
        InvoiceRegisterHeader header;
        // The header keeps the raw parameter values; periodFromText and periodToText turn them
        // into the texts for E4 and E5.
        header.from = GetParam(stateOf(c).reportVars, QStringLiteral("OdDaty"), QStringLiteral("D"));
        header.to = GetParam(stateOf(c).reportVars, QStringLiteral("DoDaty"), QStringLiteral("D"));
        header.now = c.now();
        ShellServices &shell = shellOf(c);
        // The counter gets the row number after each row and is finished once all rows are
        // written.
        StatusCounter counter = shell.panelCounter();
        const int written = fillInvoiceRegister(sheet, rows, header, [&counter](int lp) { counter.count(lp); });
        counter.finish();
        writeLog(QStringLiteral("Rejestr faktur: wierszy ") + QString::number(written));
    };
    runStatement(statement, c);
}

} // namespace

// Joins the prefix, the first date as yyyyMMdd, "-", the second date as yyyyMMdd and "_". An
// invalid date gives an empty part.
QString periodNamePrefix(const QString &prefix, const QDate &from, const QDate &to)
{
    return prefix + from.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') + to.toString(QStringLiteral("yyyyMMdd"))
           + QLatin1Char('_');
}

void fillPeriodPlaceholder(ExcelWorksheet &sheet, const QString &cell, const QString &placeholder, const QString &date)
{
    ExcelRange range = sheet.Range(cell);
    QString text = range.Text();
    if (!text.contains(placeholder, Qt::CaseInsensitive))
        return;
    range.setValue(text.replace(placeholder, date, Qt::CaseInsensitive));
}

int finishMarkerRows(ExcelWorksheet &sheet, int markerRow, int rows, bool deleteSpareRows, const QString &endColumn)
{
    // Spare rows go only when 5 rows or fewer were written. Six deletions at the same row index,
    // each pulling the rows below up, remove the six rows right after the data.
    if (deleteSpareRows && rows <= 5)
        for (int i = 0; i < 6; ++i)
            sheet.Rows(markerRow + rows).Delete();
    // The end line skips one row: with the marker in row 7 and 3 rows written, it goes in row 11.
    const int endRow = markerRow + rows + 1;
    ExcelRange end = sheet.Cells(endRow, endColumn);
    writeEndOfStatement(end);
    return endRow;
}

// Writes the header cells, then one sheet row per record starting at row 9, with the running
// number lp in column A. Returns the number of records written.
int fillInvoiceRegister(ExcelWorksheet &sheet, DataSet &rows, const InvoiceRegisterHeader &header,
                        const std::function<void(int)> &progress)
{
    sheet.Range(QStringLiteral("J1")).setValue(printDateText(header.now));
    sheet.Range(QStringLiteral("E4")).setValue(periodFromText(header.from));
    sheet.Range(QStringLiteral("E5")).setValue(periodToText(header.to));
    int lp = 0;
    for (bool more = rows.first(); more; more = rows.next()) {
        ++lp;
        if (progress)
            progress(lp);
        // lp 1 lands in row 9, and lp 3 in row 11.
        const int row = kRegisterFirstRow - 1 + lp;
        const auto text = [&rows](const char *field) { return rows.value(QLatin1String(field)).toString(); };
        sheet.Cells(row, 1).setValue(QString::number(lp));
        sheet.Cells(row, 2).setValue(text("FXBRNN"));
        sheet.Cells(row, 3).setValue(text("FXCDE1"));
        sheet.Cells(row, 4).setValue(text("I9EXIN"));
        // Order and customer numbers are read as numbers and truncated toward zero, so "123.9"
        // becomes 123 and the cell holds a number, not text.
        sheet.Cells(row, 5).setValue(qlonglong(number(rows.value(QStringLiteral("FXORNO")))));
        sheet.Cells(row, 6).setValue(excelDate(rows.value(QStringLiteral("FXIDAT"))));
        sheet.Cells(row, 7).setValue(qlonglong(number(rows.value(QStringLiteral("FXCNUM")))));
        int column = 8;
        // Columns 8 to 15 (H to O) take the eight customer texts in this order.
        for (const char *field : {"AJCA30", "AJADD1", "AJADD2", "AJADD3", "AJCITY", "AJPSCD", "AJTELO", "AJRGNO"})
            sheet.Cells(row, column++).setValue(text(field));
        // Amounts of two decimals: the sum is rounded to them, so 16240.21 + 9.71 is 16249.92, not 16249.919999999998.
        const double noty = number(rows.value(QStringLiteral("NOTY")));
        // NOTY is added to both NETTO and BRUTTO before rounding, and it also stands alone in
        // column 18 (R).
        sheet.Cells(row, 16).setValue(Round2(number(rows.value(QStringLiteral("NETTO"))) + noty));
        sheet.Cells(row, 17).setValue(Round2(number(rows.value(QStringLiteral("BRUTTO"))) + noty));
        sheet.Cells(row, 18).setValue(noty);
        // Rows whose FXCDE2 is "C" get font colour index 3 on their amounts in P to R.
        if (text("FXCDE2").trimmed() == QLatin1String("C"))
            sheet.Range(QStringLiteral("P%1").arg(row), QStringLiteral("R%1").arg(row)).setFontColorIndex(3);
    }
    // Totals in the row after the data; an empty register totals nothing.
    const int totals = kRegisterFirstRow + lp;
    for (const char *column : {"P", "Q", "R"}) {
        // With three rows, the data fill rows 9 to 11, the totals go in row 12 as sums over 9 to
        // 11, and the end line goes in row 13, column A. With no rows, row 9 holds 0 and the end
        // line goes in row 10.
        if (lp > 0)
            sheet.Range(QLatin1String(column) + QString::number(totals))
                .setFormula(sumFormula(QLatin1String(column), kRegisterFirstRow, totals - 1));
        else
            sheet.Range(QLatin1String(column) + QString::number(totals)).setValue(0.0);
    }
    writeEndOfStatement(sheet.Cells(totals + 1, 1));
    return lp;
}

void registerInvoiceStatements(ReportRegistry &registry)
{
    // Adds one handler per table row, each bound to its own row, and then the register.
    for (const MarkerStatement &def : kMarkerStatements)
        addReport(registry, U(def.handler), [&def](ReportContext &c) { runMarkerStatement(c, def); });
    addReport(registry, QStringLiteral("MIInvoiceRegisterExcelClick"), invoiceRegister);
}

} // namespace brx
