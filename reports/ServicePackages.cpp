/*
 * Builds two package-sales workbooks by reading one package query from every dealer library slot
 * in turn. visitLibraries opens the query per non-empty slot through run.open and calls a per-row
 * callback. It collects the libraries whose query failed, and lets a WorkCancelled end the run.
 * fillPackageStatement writes one row per package plus a first-part lookup. fillZtnavoStatement
 * writes, for each package, a bold head row, its part lines and then the same vehicle's orders
 * within 30 days of the invoice. Both place rows at 8 plus a running counter, and writeEnd adds
 * the end marker, the unread note and the row count. packageStatement wires the dialog, host
 * opener and status displays, and shows the unread libraries once a workbook was produced.
 */
#include "reports/ServicePackages.h"

#include "core/Log.h"
#include "core/WaitIndicator.h"
#include "core/WorkProgress.h"
#include "data/HostConnection.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "dataset/Query.h"
#include "forms/ServiceQueries.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "reports/ExcelStatement.h"
#include "reports/ServiceStatements.h"
#include "reports/StatementRun.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

namespace brx {

namespace {

// Short form for building a QString from a UTF-8 literal.
QString U(const char *s)
{
    return QString::fromUtf8(s);
}

// The counter starts at 1, so the first record lands on row 9.
const int kFirstRowBase = 8; // the worksheet row of a record is 8 + the running counter (from 1)

// The package query of every slot in turn. A library whose query fails gives no rows and is remembered; the
// rows of the next one follow directly.
QStringList visitLibraries(const PackageStatementRun &run, const QString &packageSql,
                           const std::function<void(const QString &library, Query &packages)> &eachPackage)
{
    QStringList unread;
    // One query object serves every library and is closed after each.
    Query packages(QStringLiteral("qryTmp"));
    // The same period parameters are passed for every library.
    const QVariantMap period = {{QStringLiteral("P_OD_DATY"), run.from}, {QStringLiteral("P_DO_DATY"), run.to}};
    for (const QString &slot : packageLibrarySlots()) {
        // libraryShown also sees empty slots before they are skipped.
        const QString library = slot.trimmed().toUpper();
        if (run.libraryShown)
            run.libraryShown(library);
        if (library.isEmpty())
            continue;
        // The cancel handler comes first, so a cancel ends the run instead of being logged. Any
        // std::exception from opening marks this library as unread, and the next one is read.
        try {
            run.open(packages, packageSql, library, period);
        } catch (const WorkCancelled &) {
            throw; // the user's "Anuluj" ends the run
        } catch (const std::exception &e) {
            const RunFailure failure = runFailureOf(e);
            writeLog(QStringLiteral("Sprzedaz pakietow: biblioteka ") + library + QStringLiteral(" nie odczytana: ")
                     + failure.message + QLatin1Char(' ') + failure.details);
            unread << library;
            continue;
        }
        // The callback runs outside the try. An exception it throws, such as a failing first-part
        // lookup, ends the whole run rather than this library only.
        for (bool more = packages.first(); more; more = packages.next())
            eachPackage(library, packages);
        packages.close();
    }
    return unread;
}

// Status text: dealer code, order number, order date and customer name.
void showPackage(const PackageStatementRun &run, const QString &library, const DataSet &p)
{
    if (run.rowShown)
        run.rowShown(dealerCodeOfLibrary(library) + QStringLiteral("  ") + serviceFieldText(p, "ORD_NUMBER") + QLatin1Char(' ')
                     + serviceFieldText(p, "ORD_DATE") + QLatin1Char(' ') + serviceFieldText(p, "CUST_NAME"));
}

// The print-date cell differs per workbook: U1 for the plain one, X1 for ZTNAVO.
void writeHeader(ExcelWorksheet &sheet, const PackageStatementRun &run, const char *printDateCell)
{
    sheet.Range(QLatin1String(printDateCell)).setValue(run.printDate);
    sheet.Range(QStringLiteral("E4")).setValue(QString(QStringLiteral("Od Daty ") + run.fromText));
    sheet.Range(QStringLiteral("E5")).setValue(QString(QStringLiteral("Do Daty ") + run.toText));
}

void writeEnd(ExcelWorksheet &sheet, PackageStatementResult &result, int counter)
{
    // The note in A6 is written only when some library was unread.
    if (!result.unread.isEmpty())
        sheet.Range(QStringLiteral("A6")).setValue(unreadLibrariesNote(result.unread));
    // The end marker goes on the row after the last counter value used.
    writeEndOfStatement(sheet.Cells(kFirstRowBase + counter, QStringLiteral("A")));
    // counter starts at 1, so 3 packages in the plain workbook leave it at 4, giving rows = 3 and
    // the end marker on row 12. In ZTNAVO the count also includes the blank separator rows.
    result.rows = counter - 1;
}

// One row's cell writer: text, number, integer and date cells by column letter.
struct RowWriter
{
    ExcelWorksheet &sheet;
    int row;
    void text(const char *column, const QString &value) const { sheet.Cells(row, QLatin1String(column)).setValue(value); }
    void number(const char *column, double value) const { sheet.Cells(row, QLatin1String(column)).setValue(value); }
    // Integer cells take toLongLong, so a null or non-numeric value becomes 0.
    void whole(const char *column, const QVariant &value) const
    {
        sheet.Cells(row, QLatin1String(column)).setValue(value.toLongLong());
    }
    void date(const char *column, const QVariant &value) const
    {
        sheet.Cells(row, QLatin1String(column)).setValue(value.toDate());
    }
};

// D to J: the package line itself.
void writePackageCells(const RowWriter &w, const DataSet &p)
{
    w.text("D", serviceFieldText(p, "PAC_NUM"));
    w.text("E", serviceFieldText(p, "PAC_SEQ"));
    w.text("F", serviceFieldText(p, "PAC_PROD_CODE"));
    w.text("G", serviceFieldText(p, "PAC_DESC"));
    w.number("H", p.decimalValue(QStringLiteral("PAC_AMT")));
    w.number("I", p.decimalValue(QStringLiteral("PAC_ORIGAMT")));
    w.number("J", p.decimalValue(QStringLiteral("PAC_TAXAMT")));
}

// -1 only when the row's INV_CRD text is "C".
double sign(const DataSet &row)
{
    return serviceFieldText(row, "INV_CRD") == QLatin1String("C") ? -1.0 : 1.0;
}

} // namespace

const QStringList &packageLibrarySlots()
{
    // Built once, on the first call, and shared by every later call.
    static const QStringList libraries = [] {
        QStringList list;
        // Dealer 1 gives "PLQK0PD01". Dealers 1 to 5 and 8 to 22 make 20 names, padded with 5
        // empty slots to 25, which visitLibraries skips.
        for (int dealer : {1, 2, 3, 4, 5})
            list << QStringLiteral("PLQK0PD%1").arg(dealer, 2, 10, QLatin1Char('0'));
        for (int dealer = 8; dealer <= 22; ++dealer)
            list << QStringLiteral("PLQK0PD%1").arg(dealer, 2, 10, QLatin1Char('0'));
        while (list.size() < 25)
            list << QString();
        return list;
    }();
    return libraries;
}

QString dealerCodeOfLibrary(const QString &library)
{
    // Characters 0 to 1 and 7 to 8 of the name: "PLQK0PD08" gives "PL08".
    return library.mid(0, 2) + library.mid(7, 2);
}

// The short note written into cell A6 of the sheet.
QString unreadLibrariesNote(const QStringList &libraries)
{
    return U("Nie odczytano bibliotek: ") + libraries.join(QStringLiteral(", "));
}

// The longer message shown to the user after the workbook.
QString unreadLibrariesMessage(const QStringList &libraries)
{
    return U("Nie udało się odczytać danych z bibliotek: ") + libraries.join(QStringLiteral(", "))
           + U(". Zestawienie nie zawiera ich pakietów (szczegóły w logu).");
}

QString lastVisitText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // A date value is used as it is. For text, only the first 10 characters are parsed as ISO, so
    // a timestamp keeps just its date part.
    const QDate date = value.metaType().id() == QMetaType::QDate ? value.toDate()
                                                                 : QDate::fromString(value.toString().left(10), Qt::ISODate);
    // A value that does not parse gives an empty cell rather than an invalid date.
    return date.isValid() ? DateToIso(date) : QString();
}

OpenInLibrary hostOpener(HostConnection &host)
{
    // The host is captured by reference and must outlive the returned opener.
    return [&host](Query &query, const QString &sql, const QString &library, const QVariantMap &params) {
        WaitIndicator wait;
        query.close();
        query.setDatabase(host.database());
        // The SQL text is upper-cased before the library is put in.
        query.setSql(substituteLibrary(sql.toUpper(), library));
        // Parameters of the previous call are cleared, so only those passed now are set.
        query.clearParams();
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        // Makes sure the host connection is open before the query runs.
        host.ensureOpen();
        query.open();
    };
}

PackageStatementResult fillPackageStatement(ExcelWorksheet &sheet, const PackageStatementRun &run)
{
    writeHeader(sheet, run, "U1");
    // Row 7 carries the stock date and the period text of the plain workbook's columns.
    sheet.Range(QStringLiteral("F7")).setValue(QString(U("Stan na dzień ") + run.toText));
    sheet.Range(QStringLiteral("K7")).setValue(
        QString(QStringLiteral("Rozchody za okres od ") + run.fromText + QStringLiteral(" do ") + run.toText));
    int counter = 1;
    // A single lookup query is reused for every package and closed after each one.
    Query firstPart(QStringLiteral("qryTmp1"));
    PackageStatementResult result;
    result.unread = visitLibraries(run, packageSalesSql(false), [&](const QString &library, Query &p) {
        showPackage(run, library, p);
        // The row is fixed from the counter before it is increased at the end of the callback.
        const RowWriter w{sheet, kFirstRowBase + counter};
        w.text("A", dealerCodeOfLibrary(library));
        w.text("B", serviceFieldText(p, "DLR_NUMBER"));
        w.text("C", serviceFieldText(p, "DLR_BRANCHNAME"));
        writePackageCells(w, p);
        w.text("K", serviceFieldText(p, "INV_CRD"));
        w.text("L", serviceFieldText(p, "ORD_TYPE"));
        w.whole("M", p.value(QStringLiteral("ORD_NUMBER")));
        w.date("N", p.value(QStringLiteral("ORD_DATE")));
        w.whole("O", p.value(QStringLiteral("INV_NUMBER")));
        w.date("P", p.value(QStringLiteral("INV_DATE")));
        w.text("Q", serviceFieldText(p, "CUST_NUMBER"));
        w.text("R", serviceFieldText(p, "CUST_NAME"));
        w.text("S", serviceFieldText(p, "ADDRESS1"));
        w.text("T", serviceFieldText(p, "ADDRESS2"));
        w.text("U", serviceFieldText(p, "ADDRESS3"));
        w.text("V", serviceFieldText(p, "CITY"));
        w.text("W", serviceFieldText(p, "POST_CODE"));
        // A failing lookup ends the statement: the part would be missing without a trace otherwise.
        run.open(firstPart, packageFirstPartSql(serviceFieldText(p, "ARCHIWUM") != QLatin1String("N")), library,
                 {{QStringLiteral("P_ORDER"), p.value(QStringLiteral("ORD_NUMBER"))},
                  {QStringLiteral("P_BRANCH"), p.value(QStringLiteral("MABRNN"))},
                  {QStringLiteral("P_LP"), p.value(QStringLiteral("MALNNO"))}});
        // No part row leaves column X empty.
        if (firstPart.first())
            w.text("X", serviceFieldText(firstPart, "LXPRP1") + QLatin1Char(' ') + serviceFieldText(firstPart, "LXPRT1"));
        firstPart.close();
        ++counter;
    });
    writeEnd(sheet, result, counter);
    return result;
}

PackageStatementResult fillZtnavoStatement(ExcelWorksheet &sheet, const PackageStatementRun &run)
{
    writeHeader(sheet, run, "X1");
    int counter = 1;
    Query lines(QStringLiteral("qryTmp1"));
    PackageStatementResult result;
    result.unread = visitLibraries(run, packageSalesSql(true), [&](const QString &library, Query &p) {
        // VIN and invoice date feed both the last-visit and the follow-up queries.
        const QVariant vin = p.value(QStringLiteral("VIN"));
        const QVariant invoiceDate = p.value(QStringLiteral("INV_DATE"));
        // An order without a vehicle has nothing to follow: a blank VIN would match every other order without one.
        const bool vehicle = !vin.toString().trimmed().isEmpty();
        QString lastVisit;
        if (vehicle) {
            // A failing last-visit query is only logged, and Z stays empty for the block; a cancel
            // still ends the run.
            try {
                run.open(lines, packageLastVisitSql(), library,
                         {{QStringLiteral("P_INV_DATE"), invoiceDate}, {QStringLiteral("P_VIN"), vin}});
                if (lines.first())
                    lastVisit = lastVisitText(lines.value(QStringLiteral("LAST_VISIT")));
            } catch (const WorkCancelled &) {
                throw; // the user's "Anuluj" ends the run
            } catch (const std::exception &e) {
                // The block is still worth having without the last visit.
                writeLog(QStringLiteral("Sprzedaz pakietow ZTNAVO: ostatnia wizyta nie odczytana: ")
                         + runFailureOf(e).message);
            }
        }
        // Closed whether or not it was opened or its query failed.
        lines.close();
        showPackage(run, library, p);
        const QString dealer = dealerCodeOfLibrary(library);
        const QString vinText = serviceFieldText(p, "VIN");
        // A, B, C and K of every row of the block, Z the last visit.
        const auto blockCells = [&](const RowWriter &w) {
            w.text("A", dealer);
            w.text("B", serviceFieldText(p, "DLR_NUMBER"));
            w.text("C", serviceFieldText(p, "DLR_BRANCHNAME"));
            w.text("K", vinText);
            w.text("Z", lastVisit);
        };
        // L to S from the order the row belongs to.
        const auto orderCells = [](const RowWriter &w, const DataSet &order) {
            w.text("L", serviceFieldText(order, "INV_CRD"));
            w.text("M", serviceFieldText(order, "ORD_TYPE"));
            w.whole("N", order.value(QStringLiteral("ORD_NUMBER")));
            w.date("O", order.value(QStringLiteral("ORD_DATE")));
            w.whole("P", order.value(QStringLiteral("INV_NUMBER")));
            w.date("Q", order.value(QStringLiteral("INV_DATE")));
            w.whole("R", order.value(QStringLiteral("CUST_NUMBER")));
            w.text("S", serviceFieldText(order, "CUST_NAME"));
        };
        // Quantity, amount and cost times quantity are all multiplied by the given sign, so a
        // credit order shows negative values.
        const auto lineCells = [](const RowWriter &w, const DataSet &line, double s) {
            w.text("T", serviceFieldText(line, "LXPRP1"));
            w.text("U", serviceFieldText(line, "LXPRT1"));
            w.text("V", serviceFieldText(line, "LXPDES"));
            const double quantity = line.decimalValue(QStringLiteral("LXDLQA"));
            w.number("W", quantity * s);
            w.number("X", line.decimalValue(QStringLiteral("LXAMNT")) * s);
            w.number("Y", quantity * line.decimalValue(QStringLiteral("LXCOST")) * s);
        };

        // The head row of the block.
        const RowWriter head{sheet, kFirstRowBase + counter};
        blockCells(head);
        writePackageCells(head, p);
        orderCells(head, p);
        // On the head row, A to T and Z are set bold, which sets the head apart from the part
        // lines below it.
        sheet.Range(QStringLiteral("A%1").arg(head.row), QStringLiteral("T%1").arg(head.row)).setFontBold(true);
        sheet.Cells(head.row, QStringLiteral("Z")).setFontBold(true);
        ++counter;

        // Part lines take the package order's sign, while each follow-up row takes its own order's
        // sign.
        const double packageSign = sign(p);
        run.open(lines, packagePartLinesSql(), library,
                 {{QStringLiteral("P_BRANCH"), p.value(QStringLiteral("MABRNN"))},
                  {QStringLiteral("P_ORDER"), p.value(QStringLiteral("ORD_NUMBER"))}});
        // The loop step increases the counter, so each part line gets the next row.
        for (bool more = lines.first(); more; more = lines.next(), ++counter) {
            const RowWriter w{sheet, kFirstRowBase + counter};
            blockCells(w);
            writePackageCells(w, p);
            orderCells(w, p);
            lineCells(w, lines, packageSign);
        }
        lines.close();
        // Leaves one blank row after the part lines.
        ++counter;

        // P_END_DATE is the invoice date plus 30 days. Without a vehicle the query is not opened
        // and stays closed.
        if (vehicle)
            run.open(lines, packageFollowUpSql(), library,
                     {{QStringLiteral("P_VIN"), vin},
                      {QStringLiteral("P_INV_DATE"), invoiceDate},
                      {QStringLiteral("P_END_DATE"), invoiceDate.toDate().addDays(30)}});
        // With no vehicle the && stops before first(), so the loop does not start.
        for (bool more = vehicle && lines.first(); more; more = lines.next(), ++counter) {
            const RowWriter w{sheet, kFirstRowBase + counter};
            blockCells(w);
            orderCells(w, lines);
            lineCells(w, lines, sign(lines));
        }
        lines.close();
        // Another blank row. A package with 2 part lines and 1 follow-up at counter 1 uses rows 9
        // to 14, so the next head row is 15.
        ++counter;
    });
    writeEnd(sheet, result, counter);
    return result;
}

namespace {

// One handler body for both workbooks: ztnavo picks the template, the file prefix and the fill
// function.
void packageStatement(ReportContext &c, bool ztnavo)
{
    ExcelStatementOptions o;
    o.templateName = ztnavo ? QStringLiteral("Zestawienie-Sprzedazy-Pakietow-ZTNAVO.xlsx")
                            : QStringLiteral("Zestawienie-Sprzedazy-Pakietow.xlsx");
    o.prefix = ztnavo ? QStringLiteral("Sprzedaz-Pakietow_ZTNAVO_") : QStringLiteral("Sprzedaz-Pakietow_");
    o.filter = QStringLiteral("Excel|*.xlsx");
    ExcelStatement statement(shellOf(c), o);
    ShellServices &shell = shellOf(c);
    statement.showDialog = [&] {
        if (!showParamDialog(c, ParamMode::PeriodPage31, 0, U("Zestawienie sprzedaży pakietów (excel)")))
            return int(ParamDialog::mrCancel);
        // Shown only after OK, while the host data is being read.
        shell.setStatusLine(QStringLiteral("Pobieranie danych z AS400"));
        return int(ParamDialog::mrOk);
    };
    // Kept outside fill, so the unread list is still available after runStatement returns.
    PackageStatementResult result;
    statement.fill = [&](ExcelAutomation &excel, DataSet &) {
        const ReportVars &vars = stateOf(c).reportVars;
        PackageStatementRun run;
        run.open = hostOpener(hostOf(c));
        run.libraryShown = [&shell](const QString &library) { shell.setStatusPanel(3, library); };
        // rowCounter lives only inside fill. rowShown captures it by reference, so it is valid
        // only during this fill.
        StatusCounter rowCounter = shell.lineCounter();
        run.rowShown = [&rowCounter](const QString &text) { rowCounter.show(text); };
        run.from = periodParam(c, QStringLiteral("OdDaty"));
        run.to = periodParam(c, QStringLiteral("DoDaty"));
        run.fromText = GetParam(vars, QStringLiteral("OdDaty"), QStringLiteral("D"));
        run.toText = GetParam(vars, QStringLiteral("DoDaty"), QStringLiteral("D"));
        run.printDate = printDateText(c.now());
        // The header dates are the dialog's parameters: run.from and run.to as values for the
        // queries, and fromText and toText as written text.
        result = ztnavo ? fillZtnavoStatement(excel.ExcelSheet, run) : fillPackageStatement(excel.ExcelSheet, run);
        rowCounter.finish();
        writeLog(QStringLiteral("Sprzedaz pakietow: wierszy ") + QString::number(result.rows));
    };
    runStatement(statement, c);
    // The message appears only when a workbook was produced and at least one library was not read.
    if (statement.produced() && !result.unread.isEmpty())
        shell.ShowInfo(unreadLibrariesMessage(result.unread));
}

} // namespace

void registerServicePackages(ReportRegistry &registry)
{
    // Both menu handlers share packageStatement, differing only in the ztnavo flag.
    addReport(registry, QStringLiteral("Sprzedapakietwexcel1Click"), [](ReportContext &c) { packageStatement(c, false); });
    addReport(registry, QStringLiteral("SprzedapakietwZTNAVO1Click"), [](ReportContext &c) { packageStatement(c, true); });
}

} // namespace brx
