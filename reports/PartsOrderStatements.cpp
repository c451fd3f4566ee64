/*
 * Builds two period statements of the user's branch as Excel workbooks: the invoiced labour lines
 * with a KST code and the parts issues. Each handler fills a PeriodStatement with its title,
 * template, host select and cell-writing function. runPeriodStatement drives that through the
 * shared ExcelStatement run: the period dialog, the host query built from the chosen period, the
 * company block, then the handler's own cells. The period ends are captured when the query opens
 * and handed on to the fill step, so the query step must run before filling.
 */
#include "reports/PartsOrderReports.h"

#include "data/HostConnection.h"
#include "dataset/Query.h"
#include "forms/PartsOrderQueries.h"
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

// The dialog's period end: its date and its text ("yyyy-mm-dd").
struct PeriodEnd
{
    QString text;
    QDate date;
};

PeriodEnd periodEnd(const ReportContext &c, const QString &name)
{
    const QDate date = periodParam(c, name);
    // An invalid date gives an empty text, since QDate::toString returns an empty string for it.
    return {date.toString(Qt::ISODate), date};
}

QString text(const DataSet &rows, const char *field)
{
    return rows.value(QLatin1String(field)).toString().trimmed();
}

double number(const DataSet &rows, const char *field)
{
    return rows.decimalValue(QLatin1String(field));
}

// A stored date as the short date text ("yyyy-mm-dd"); empty for no date.
QString dateText(const DataSet &rows, const char *field)
{
    const QVariant v = rows.value(QLatin1String(field));
    // A QDate value is taken as it is; any other value is read as trimmed ISO text, and anything
    // that does not parse gives an empty text.
    const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().trimmed(), Qt::ISODate);
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// A period statement of the user's branch on its host select: the plain period dialog (mode 31), the select
// made from the period, the company block, then the statement's own cells.
struct PeriodStatement
{
    QString title;
    ExcelStatementOptions options;
    // sql receives the settings' branch and both period dates; fill receives the period ends as
    // they were read when the query opened.
    std::function<QString(int branch, const QDate &from, const QDate &to)> sql;
    std::function<void(ExcelWorksheet &, DataSet &, const PeriodEnd &from, const PeriodEnd &to)> fill;
};

void runPeriodStatement(ReportContext &c, const PeriodStatement &s)
{
    ExcelStatement statement(shellOf(c), s.options);
    // Both steps capture from, to and s by reference, so runStatement must be done with them
    // before this function returns.
    PeriodEnd from, to;
    statement.showDialog = paramDialogStep(c, ParamMode::PeriodPage31, 0, s.title);
    statement.openQuery = [&] {
        // The period is read here, after the dialog step, so it holds what the user chose; fill
        // relies on these values being set first.
        from = periodEnd(c, QStringLiteral("OdDaty"));
        to = periodEnd(c, QStringLiteral("DoDaty"));
        auto q = std::make_unique<Query>(QStringLiteral("qryTmp"), hostOf(c).database());
        hostOf(c).OpenQuery(*q, s.sql(c.settings.branch, from.date, to.date));
        return std::unique_ptr<DataSet>(std::move(q));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        HostConnection &host = hostOf(c);
        ExcelWorksheet &sheet = excel.ExcelSheet;
        // This is a second query, kept apart from the statement's rows, which fill still needs; it
        // is closed before the handler's own cells are written.
        Query company(QStringLiteral("qryTmp1"), host.database());
        host.OpenQuery(company, companyBlockSql(c.settings.branch));
        writeCompanyBlock(sheet, company, false);
        company.close();
        s.fill(sheet, rows, from, to);
    };
    runStatement(statement, c);
}

// The invoiced labour lines with a KST code not yet recorded, one per row from row 9, the end row after an
// empty one.
void invoicedKstLabour(ReportContext &c)
{
    PeriodStatement s;
    s.title = QStringLiteral("Lista zafakturowanych czasow KST (excel)");
    s.options.templateName = QStringLiteral("SprzedazKST.xlsx");
    s.options.prefix = QStringLiteral("SprzedazKST_");
    s.options.filter = QStringLiteral("Excel|*.xlsx");
    s.options.empty = ExcelStatementOptions::EmptyResult::GoOn;
    s.options.statusBeforeQuery = QStringLiteral("Pobieranie danych z AS400");
    s.sql = invoicedKstLabourSql;
    s.fill = [&c](ExcelWorksheet &sheet, DataSet &rows, const PeriodEnd &from, const PeriodEnd &to) {
        sheet.Cells(1, QStringLiteral("J")).setValue(printDateText(c.now()));
        sheet.Cells(4, QStringLiteral("E")).setValue(periodFromText(from.text));
        sheet.Cells(5, QStringLiteral("E")).setValue(periodToText(to.text));
        int n = 0;
        StatusCounter counter = shellOf(c).panelCounter();
        for (bool more = rows.first(); more && !rows.eof(); more = rows.next()) {
            ++n;
            // Data starts at row 9, because n is counted from 1 and the first record lands in row
            // 8 + 1.
            const int row = 8 + n;
            counter.count(n);
            const double hours = number(rows, "NMHOUR");
            const double amount = number(rows, "NMAMNT");
            // A zero quantity counts as 1, so the hours alone divide the amount.
            const double quantity = number(rows, "NMQNT1") == 0 ? 1.0 : number(rows, "NMQNT1");
            const double perHour = hours * quantity;
            const auto cell = [&](const char *column, const QVariant &value) {
                sheet.Cells(row, QLatin1String(column)).setValue(value);
            };
            // The running number goes in as text, not as a number.
            cell("A", QString::number(n));
            cell("B", text(rows, "NMBRNN"));
            cell("C", text(rows, "I9EXIN"));
            cell("D", rows.integerValue(QStringLiteral("NMORNO")));
            cell("E", QDate::fromString(dateText(rows, "ATINDT"), Qt::ISODate));
            cell("F", rows.integerValue(QStringLiteral("NMCNUM")));
            cell("G", text(rows, "CSCNMZ"));
            cell("H", text(rows, "NMPCNO"));
            cell("I", text(rows, "NMONUM"));
            cell("J", text(rows, "NMOTXT"));
            cell("K", quantity);
            cell("L", hours);
            cell("M", number(rows, "NMLBRP"));
            // Column N is the amount divided by hours times quantity. For example, amount 300,
            // hours 2 and quantity 0 (taken as 1) give 150. A zero product writes 0 instead of
            // dividing.
            cell("N", perHour != 0 ? QVariant(amount / perHour) : QVariant(0));
            cell("O", amount);
            cell("P", text(rows, "BDCDES"));
        }
        counter.finish();
        // One empty row is left after the data: with 3 records the last is row 11 and the end row
        // is 13; with none the end row is 10.
        writeEndOfStatement(sheet.Cells(8 + n + 2, QStringLiteral("A")));
    };
    runPeriodStatement(c, s);
}

// Every part issued in the period with its stock record and the period's quantities by movement kind, one per
// row from row 9, the end row right after the last.
void partsIssues(ReportContext &c)
{
    PeriodStatement s;
    s.title = QString::fromUtf8("Zestawienie rozchodów części (excel)");
    s.options.templateName = QStringLiteral("Tervin-Zestawienie-Rozchodow-Czesci.xlsx");
    s.options.prefix = QStringLiteral("Zestawienie-Rozchodow-Czesci_");
    s.options.filter = QStringLiteral("Excel|*.xlsx");
    s.options.empty = ExcelStatementOptions::EmptyResult::GoOn;
    s.options.statusBeforeQuery = QStringLiteral("Pobieranie danych z AS400");
    s.sql = partsIssuesSql;
    s.fill = [&c](ExcelWorksheet &sheet, DataSet &rows, const PeriodEnd &from, const PeriodEnd &to) {
        sheet.Cells(1, QStringLiteral("U")).setValue(printDateText(c.now()));
        sheet.Cells(4, QStringLiteral("I")).setValue(QString(QStringLiteral("Od Daty ") + from.text));
        sheet.Cells(5, QStringLiteral("I")).setValue(QString(QStringLiteral("Do Daty ") + to.text));
        sheet.Cells(7, QStringLiteral("I")).setValue(QString(QString::fromUtf8("Stan na dzień ") + to.text));
        sheet.Cells(7, QStringLiteral("N"))
            .setValue(QString(QStringLiteral("Rozchody za okres od ") + from.text + QStringLiteral(" do ") + to.text));
        int n = 0;
        StatusCounter counter = shellOf(c).lineCounter();
        for (bool more = rows.first(); more && !rows.eof(); more = rows.next()) {
            ++n;
            const int row = 8 + n;
            // This counter shows each record's branch and part instead of a running count.
            counter.show(QStringLiteral("Oddział: ") + text(rows, "DVBRNN") + QStringLiteral(" ")
                         + QString::fromUtf8("Częsc: ") + text(rows, "DVPRTN"));
            const auto cell = [&](const char *column, const QVariant &value) {
                sheet.Cells(row, QLatin1String(column)).setValue(value);
            };
            // What left the stock, every kind counted positive. Sales, transfers out and buy-backs are stored
            // positive; negative corrections and inventory differences as the stock's change, a loss negative.
            // Example: sales 5, a correction -2 and an inventory loss -1 give 5 + 2 + 1 = 8.
            const double issues = number(rows, "INVOICE") - number(rows, "PR_MINUS") + number(rows, "MM_MINUS")
                                  + number(rows, "BUYBACK") - number(rows, "INWENT");
            cell("A", text(rows, "DVPRPR"));
            cell("B", text(rows, "DVPRTN"));
            cell("C", text(rows, "DVPDE1"));
            cell("D", text(rows, "DVCDE1"));
            cell("E", text(rows, "DVPLOC"));
            cell("F", number(rows, "DVBPQY"));
            // Dates go in as text here, unlike column E of the KST statement, which gets a QDate.
            cell("G", dateText(rows, "DVLRDT"));
            cell("H", dateText(rows, "DVLSDT"));
            cell("I", number(rows, "DVOOQT"));
            cell("J", number(rows, "DVSTKN"));
            cell("K", number(rows, "DVASTK"));
            cell("L", number(rows, "DVPWIP"));
            // Column M is DVSTKN less DVASTK, worked out here rather than in the template.
            cell("M", number(rows, "DVSTKN") - number(rows, "DVASTK"));
            cell("N", number(rows, "INVOICE"));
            cell("O", number(rows, "PR_MINUS"));
            cell("P", number(rows, "MM_MINUS"));
            cell("Q", number(rows, "BUYBACK"));
            cell("R", number(rows, "INWENT"));
            cell("S", issues);
            cell("T", number(rows, "PZ"));
            cell("U", number(rows, "DVCOS1"));
        }
        counter.finish();
        // The end row follows the last record directly: with 3 records it is row 12, with none it
        // is row 9.
        writeEndOfStatement(sheet.Cells(8 + n + 1, QStringLiteral("A")));
    };
    runPeriodStatement(c, s);
}

} // namespace

void registerPartsOrderStatements(ReportRegistry &registry)
{
    addReport(registry, QStringLiteral("MIPartsIssuesClick"), partsIssues);
    addReport(registry, QStringLiteral("ListazafakturowanychczaswKST1Click"), invoicedKstLabour);
}

} // namespace brx
