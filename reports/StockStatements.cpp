/*
 * Builds three stock statements into Excel workbooks through ExcelStatement, each set up the same
 * way: options naming the template and status texts, a parameter dialog step, an openQuery lambda
 * that reads the report variables and opens a host query, and a fill lambda that writes the
 * returned rows into the template's sheet. runStatement drives these steps. Both lambdas capture
 * the context and local texts by reference, and the period texts are set in openQuery and read in
 * fill, so the query must be opened before filling. laterDate merges current and archive movement
 * dates. registerStockStatements binds the three statements and the stock card to their registry
 * names.
 */
#include "reports/StockStatements.h"

#include "data/HostConnection.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/StockQueries.h"
#include "reportframe/MainQueries.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reports/ExcelStatement.h"
#include "reports/StatementRun.h"
#include "reports/StockCard.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

#include <QDate>

namespace brx {

namespace {

// The field's value as text with surrounding whitespace removed, used for the host's padded
// character fields.
QString text(const DataSet &rows, const char *field)
{
    return rows.value(QLatin1String(field)).toString().trimmed();
}

// The goods receipts of the user's branch and period, each completed from its first movement line (invoice
// date) and that line's supplier, with the total of the values and the end row.
void goodsReceiptStatement(ReportContext &c)
{
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("Zestawienie-PZ.xlsx");
    o.prefix = QStringLiteral("Zestawienie-PZ_");
    o.filter = QStringLiteral("Excel|*.xlsx");
    o.empty = ExcelStatementOptions::EmptyResult::GoOn;
    o.statusBeforeQuery = QStringLiteral("Pobieranie danych z AS400");
    ExcelStatement statement(shellOf(c), o);
    // Captured by reference by both lambdas: openQuery stores the period as entered, and fill
    // later writes it into D4 and D5.
    QString fromText, toText;
    statement.showDialog = paramDialogStep(c, ParamMode::PeriodPage31, 0, QStringLiteral("Zestawienie dokumentów PZ (excel)"));
    statement.openQuery = [&] {
        const QDate from = periodParam(c, QStringLiteral("OdDaty"));
        const QDate to = periodParam(c, QStringLiteral("DoDaty"));
        fromText = GetParam(stateOf(c).reportVars, QStringLiteral("OdDaty"), QStringLiteral("D"));
        toText = GetParam(stateOf(c).reportVars, QStringLiteral("DoDaty"), QStringLiteral("D"));
        // Ownership of the query passes to the statement as a DataSet, and fill later receives it
        // as `rows`.
        auto q = std::make_unique<Query>(QStringLiteral("qryTmp"), hostOf(c).database());
        q->setParam(QStringLiteral("pOddzial"), c.settings.branch);
        q->setParam(QStringLiteral("OdDaty"), from);
        q->setParam(QStringLiteral("DoDaty"), to);
        hostOf(c).OpenQuery(*q, goodsReceiptStatementSql());
        return std::unique_ptr<DataSet>(std::move(q));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        HostConnection &host = hostOf(c);
        ExcelWorksheet &sheet = excel.ExcelSheet;
        sheet.Cells(1, QStringLiteral("G")).setValue(printDateText(c.now()));
        sheet.Cells(4, QStringLiteral("D")).setValue(QString(QStringLiteral("Od Daty ") + fromText));
        sheet.Cells(5, QStringLiteral("D")).setValue(QString(QStringLiteral("Do Daty ") + toText));
        Query company(QStringLiteral("qryTmpCompany"), host.database());
        host.OpenQuery(company, companyBlockSql(c.settings.branch));
        writeCompanyBlock(sheet, company, false);
        company.close();

        // Both queries are created once and reopened for each receipt with fresh parameters; each
        // is closed at the end of its iteration, so the next OpenQuery starts from a closed query.
        Query lines(QStringLiteral("qryTmp1"), host.database());
        Query supplier(QStringLiteral("qryTmp1Supplier"), host.database());
        const QString linesSql = goodsReceiptLinesSql();
        const QString supplierText = supplierSql();
        int lp = 0;
        StatusCounter counter = shellOf(c).panelCounter();
        // Data rows start at row 9: the first receipt (lp 1) lands on row 9, the third on row 11.
        for (bool more = rows.first(); more && !rows.eof(); more = rows.next()) {
            ++lp;
            const int row = 8 + lp;
            counter.count(lp);
            sheet.Cells(row, QStringLiteral("A")).setValue(lp);
            sheet.Cells(row, QStringLiteral("B")).setValue(HostDate(rows.value(QStringLiteral("FUPODT"))));
            sheet.Cells(row, QStringLiteral("C")).setValue(text(rows, "FUSTKM"));
            sheet.Cells(row, QStringLiteral("D")).setValue(rows.decimalValue(QStringLiteral("FUDRVP")));
            sheet.Cells(row, QStringLiteral("E")).setValue(text(rows, "FUREFE"));
            // Branch, receipt date and reference together select the receipt's movement lines.
            lines.setParam(QStringLiteral("FUBRAN"), int(rows.integerValue(QStringLiteral("FUBRAN"))));
            lines.setParam(QStringLiteral("FUPODT"), rows.value(QStringLiteral("FUPODT")).toDate());
            lines.setParam(QStringLiteral("FUREFE"), rows.value(QStringLiteral("FUREFE")).toString());
            host.OpenQuery(lines, linesSql);
            const bool found = lines.first() && !lines.eof();
            if (found)
                sheet.Cells(row, QStringLiteral("F")).setValue(HostDate(lines.value(QStringLiteral("DXINVD"))));
            sheet.Cells(row, QStringLiteral("G")).setValue(text(rows, "FUUSID"));
            if (found) {
                supplier.setParam(QStringLiteral("DXSUCD"), lines.value(QStringLiteral("DXSUCD")).toString());
                host.OpenQuery(supplier, supplierText);
                if (supplier.first() && !supplier.eof()) {
                    sheet.Cells(row, QStringLiteral("H")).setValue(text(supplier, "EBSUCD"));
                    sheet.Cells(row, QStringLiteral("I")).setValue(text(supplier, "EBNAMS"));
                }
                supplier.close();
            }
            lines.close();
        }
        counter.finish();
        // The totals go one row below the last receipt. With three receipts, rows 9 to 11 are
        // summed in D12, and the end row is 13.
        const int totals = 9 + lp;
        sheet.Cells(totals, QStringLiteral("D")).setFormula(sumFormula(QStringLiteral("D"), 9, totals - 1));
        writeEndOfStatement(sheet.Cells(totals + 1, QStringLiteral("A")));
    };
    runStatement(statement, c);
}

// Every part delivered last on or before the first date, over all branches, with its sales in the period and
// its last correction and transfer in.
void deadStockStatement(ReportContext &c)
{
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("ZestawienieDeadstock.xlsx");
    o.prefix = QStringLiteral("ZestawienieDeadstock_");
    o.empty = ExcelStatementOptions::EmptyResult::Quiet;
    o.missingTemplateText = QStringLiteral("Brak zbioru 1: ");
    o.statusBeforeQuery = QString::fromUtf8("Proszę czekać");
    // Shown before the workbook is filled, while the per-line counter below overwrites it with the
    // part being written.
    o.statusBeforeExcel = QString::fromUtf8(
        "Trwa wyprowadzanie zestawienia do pliku .xlsx - proszę czekać - uruchamianie aplikacji Excel");
    ExcelStatement statement(shellOf(c), o);
    QString fromText, toText;
    statement.showDialog = paramDialogStep(c, ParamMode::PeriodPage25, 0, QString::fromUtf8("Eksport części, stan i sprzedaż"));
    statement.openQuery = [&] {
        fromText = GetParam(stateOf(c).reportVars, QStringLiteral("OdDaty"), QStringLiteral("D"));
        toText = GetParam(stateOf(c).reportVars, QStringLiteral("DoDaty"), QStringLiteral("D"));
        auto parts = std::make_unique<Query>(QStringLiteral("qryPartsCCU"), hostOf(c).database());
        parts->setParam(QStringLiteral("OdDaty"), periodParam(c, QStringLiteral("OdDaty")));
        parts->setParam(QStringLiteral("DoDaty"), periodParam(c, QStringLiteral("DoDaty")));
        hostOf(c).OpenQuery(*parts, deadStockSql());
        return std::unique_ptr<DataSet>(std::move(parts));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        ExcelWorksheet &sheet = excel.ExcelSheet;
        sheet.setName(QString::fromUtf8("Sprzedaż deadstock"));
        sheet.Cells(1, QStringLiteral("I")).setValue(printDateText(c.now()));
        sheet.Cells(2, QStringLiteral("E"))
            .setValue(QString(QString::fromUtf8("ANALIZA SPRZEDAŻY CZĘŚCI Z DATĄ DOSTAWY MNIEJSZĄ OD: ") + fromText));
        sheet.Cells(3, QStringLiteral("F")).setValue(fromText);
        sheet.Cells(4, QStringLiteral("F")).setValue(toText);
        int lp = 0;
        StatusCounter counter = shellOf(c).lineCounter();
        // Data rows start at row 8 here, one row above the goods-receipt list.
        for (bool more = rows.first(); more && !rows.eof(); more = rows.next()) {
            ++lp;
            const int row = 7 + lp;
            counter.show(QString::fromUtf8("Trwa wyprowadzanie zestawienia do pliku .xlsx - proszę czekać - Lp: ")
                         + QString::number(lp) + QString::fromUtf8(" - Część: ") + text(rows, "PartCode")
                         + QStringLiteral(" - ") + text(rows, "Part"));
            sheet.Cells(row, QStringLiteral("A")).setValue(lp);
            sheet.Cells(row, QStringLiteral("B")).setValue(rows.integerValue(QStringLiteral("oddzial")));
            sheet.Cells(row, QStringLiteral("C")).setValue(text(rows, "PartCode"));
            sheet.Cells(row, QStringLiteral("D")).setValue(text(rows, "Part"));
            sheet.Cells(row, QStringLiteral("E")).setValue(text(rows, "nazwa"));
            // Columns 6 to 11 (F to K) take the six decimal fields in this order, counted by
            // number instead of letter.
            int column = 6;
            for (const char *field : {"cena_zakupu", "cena_sprzdazy", "cena_usr", "stan_magazynu", "ilosc_sprzedana",
                                      "wartosc_sprzedana"})
                sheet.Cells(row, column++).setValue(rows.decimalValue(QLatin1String(field)));
            // Dates as dates, as the goods-receipt list writes its own; no date leaves the cell empty.
            sheet.Cells(row, QStringLiteral("L")).setValue(HostDate(rows.value(QStringLiteral("data_zakupu"))));
            // The current and archive movements each give a date, and only the later one is kept.
            // A part that has only an archived correction still shows that date.
            sheet.Cells(row, QStringLiteral("M"))
                .setValue(laterDate(rows.value(QStringLiteral("data_PR")), rows.value(QStringLiteral("data_PRarch"))));
            sheet.Cells(row, QStringLiteral("N"))
                .setValue(laterDate(rows.value(QStringLiteral("data_MM")), rows.value(QStringLiteral("data_MMarch"))));
            sheet.Cells(row, QStringLiteral("O")).setValue(text(rows, "Lokalizacja"));
        }
        counter.finish();
        // The end row follows the last part directly: with two parts on rows 8 and 9, it is
        // written on row 10.
        writeEndOfStatement(sheet.Cells(8 + lp, QStringLiteral("A")));
    };
    runStatement(statement, c);
    // Empties the status line once the statement has run, whatever the run left in it.
    shellOf(c).setStatusLine(QString());
}

// The lines of one stock-take batch, by part or by location, with a field of dots to count into.
void openInventoryStatement(ReportContext &c)
{
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("Inwentaryzacja.xlsx");
    o.prefix = QStringLiteral("Inwentaryzacja_");
    o.empty = ExcelStatementOptions::EmptyResult::GoOn;
    o.statusBeforeQuery = QStringLiteral("Pobieranie danych z AS400");
    ExcelStatement statement(shellOf(c), o);
    statement.showDialog = paramDialogStep(c, ParamMode::OpenInventory, 33, QString::fromUtf8("Wydruk części na otwartej inwentaryzacji (excel)"));
    statement.openQuery = [&] {
        const ReportVars &vars = stateOf(c).reportVars;
        auto q = std::make_unique<Query>(QStringLiteral("qryTmp"), hostOf(c).database());
        // The batch number as typed, compared unchanged (an apostrophe too): it is a parameter.
        q->setParam(QStringLiteral("Wsad"), GetParam(vars, QStringLiteral("Wsad"), QString()));
        // Any Sort value other than "0" selects the true form of openInventorySql, and that
        // includes an unset Sort, which reads as empty text.
        hostOf(c).OpenQuery(*q, openInventorySql(GetParam(vars, QStringLiteral("Sort"), QString()) != QLatin1String("0")));
        return std::unique_ptr<DataSet>(std::move(q));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        ExcelWorksheet &sheet = excel.ExcelSheet;
        sheet.Cells(1, QStringLiteral("A")).setValue(printDateText(c.now()));
        // The batch number in the title comes from the first row, and an empty result leaves only
        // the caption. The loop starts from this result so first() is not called a second time.
        const bool any = rows.first() && !rows.eof();
        sheet.Cells(2, QStringLiteral("A"))
            .setValue(QString(QStringLiteral("Inwentaryzacja numer: ") + (any ? text(rows, "FABCHZ") : QString())));
        int row = 7;
        // The row advances together with next(), so lines fill row 7 onward with no gaps.
        for (bool more = any; more && !rows.eof(); more = rows.next(), ++row) {
            sheet.Cells(row, QStringLiteral("A")).setValue(int(rows.integerValue(QStringLiteral("FALNUM"))));
            sheet.Cells(row, QStringLiteral("B")).setValue(text(rows, "DVPDE1"));
            sheet.Cells(row, QStringLiteral("C")).setValue(text(rows, "FAPLOC"));
            sheet.Cells(row, QStringLiteral("D")).setValue(rows.decimalValue(QStringLiteral("DVCOS2")));
            sheet.Cells(row, QStringLiteral("E")).setValue(text(rows, "FAPRPR"));
            sheet.Cells(row, QStringLiteral("F")).setValue(text(rows, "FAPRTN"));
            sheet.Cells(row, QStringLiteral("G")).setValue(QStringLiteral("............"));
            sheet.Cells(row, QStringLiteral("H")).setValue(rows.decimalValue(QStringLiteral("FAORIG")));
        }
    };
    runStatement(statement, c);
}

} // namespace

// Each value goes through HostDate, and an invalid date is ignored. If only the second is a date,
// it is returned; if neither is, the invalid `b` is returned.
QDate laterDate(const QVariant &first, const QVariant &second)
{
    const QDate a = HostDate(first);
    const QDate b = HostDate(second);
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return a > b ? a : b;
}

// The texts are the registry names under which each statement is found and started.
void registerStockStatements(ReportRegistry &registry)
{
    addReport(registry, QStringLiteral("ZestawieniedokumentwPZexcel1Click"), goodsReceiptStatement);
    addReport(registry, QStringLiteral("Eksportstanucz1Click"), deadStockStatement);
    addReport(registry, QStringLiteral("Wydrukczescinaotwartejinwentaryzacji1Click"), openInventoryStatement);
    registerStockCard(registry);
}

} // namespace brx
