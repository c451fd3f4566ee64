#include "reports/PartsOrderReports.h"

#include "core/InstallSettings.h"
#include "core/Log.h"
#include "core/WaitIndicator.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reports/ExcelStatement.h"
#include "reports/StatementRun.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

#include <QDate>

// The sales-by-employee reports: closed orders and parts sold per employee (printed) and kits sold per employee
// (a workbook). The dialog's OK step puts its lists into the queries' texts; the handler sets the period and
// opens them, and the QueryScope of every run gives the queries their templates back, also after a failure.

namespace brx {

namespace {

QString U(const char *s)
{
    return QString::fromUtf8(s);
}

// Closes `name`, sets the dialog's period on it and returns it.
Query &withPeriod(ReportContext &c, const char *name)
{
    Query &q = queriesOf(c).query(QString::fromLatin1(name));
    q.close();
    q.setParam(QStringLiteral("OdDaty"), periodParam(c, QStringLiteral("OdDaty")));
    q.setParam(QStringLiteral("DoDaty"), periodParam(c, QStringLiteral("DoDaty")));
    return q;
}

// The selection page of a sales-by-employee report on fresh report variables; after OK the status line says
// "Proszę czekać". False when the dialog was cancelled.
bool askSelection(ReportContext &c, ParamMode mode, int page, const char *title)
{
    stateOf(c).reportVars.reset();
    if (!showParamDialog(c, mode, page, U(title)))
        return false;
    shellOf(c).setStatusLine(U("Proszę czekać"));
    return true;
}

void closedOrdersPerEmployee(ReportContext &c)
{
    if (!askSelection(c, ParamMode::ClosedOrdersPerEmployee, 27, "Zamknięte zlecenia na pracownika"))
        return;
    WaitIndicator wait;
    withPeriod(c, "qryZlecPracHdr").open();
    // The orders of each employee and the last clocking of each order follow their masters in the report.
    withPeriod(c, "qryZlecPracDet");
    queriesOf(c).query(QStringLiteral("qryZlecPracqkf012")).close();
    printWithBranchHeading(c, QStringLiteral("Reports/ZleceniaNaPrac.fr3"));
}

// The part list of the data module, closed and committed when the run ends in any way, so that the next
// dialog finds it as the file has it; the per-part sums leave their link to it.
class PartListScope
{
public:
    PartListScope(TDM &dm, Query &sums) : m_dm(dm), m_sums(sums) {}
    ~PartListScope()
    {
        m_sums.close();
        m_sums.setMaster(nullptr);
        try {
            Query &list = m_dm.qryListaPart29();
            if (list.hasPendingUpdates())
                m_dm.applyUpdates(list);
            list.close();
            if (m_dm.inTransaction())
                m_dm.commitAndRestart();
        } catch (const std::exception &e) {
            writeLog(U("Lista części po raporcie: ") + QString::fromUtf8(e.what()));
        }
    }
    PartListScope(const PartListScope &) = delete;
    PartListScope &operator=(const PartListScope &) = delete;

private:
    TDM &m_dm;
    Query &m_sums;
};

void partsSoldPerEmployee(ReportContext &c)
{
    if (!c.localDb)
        throw DataError(U("Brak lokalnej bazy danych."));
    TDM &dm = *c.localDb;
    Query &sums = queriesOf(c).query(QStringLiteral("qryZlecPracPartSum"));
    PartListScope list(dm, sums);
    if (!askSelection(c, ParamMode::PartsSoldPerEmployee, 29, "Sprzedaż części wg pracowników"))
        return;
    WaitIndicator wait;
    withPeriod(c, "qryZlecPracPartHdr").open();
    withPeriod(c, "qryZlecPracPartDet").open();
    Query &parts = dm.qryListaPart29();
    parts.close();
    parts.open();
    // One row of sums per listed part: the part's code and number come from the list's current row.
    withPeriod(c, "qryZlecPracPartSum").setMaster(&parts);
    sums.open();
    ReportDataSets local;
    local.add(QStringLiteral("frxListaPart29"), &parts);
    printWithBranchHeading(c, QStringLiteral("Reports/ZleceniaCzesciNaPrac.fr3"), local);
}

// The kit statement's header query as the dialog completed it goes to the log when the installation asks for
// the statements' SQL (LogStatementSql); nothing is written into the working folder.
void logKitQuery(const ReportContext &c, const Query &header)
{
    if (c.installation && c.installation->logStatementSql())
        writeLog(QStringLiteral("qryPKPracHdr: ") + header.sql());
}

// The text of a kit: 55 characters from its 15th (the kit's name after its code), without the blanks that pad
// the host's field; empty for a shorter text.
QString kitName(const QString &text)
{
    QString name = text.mid(14, 55);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

void kitsPerEmployee(ReportContext &c)
{
    MainQueries &queries = queriesOf(c);
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("SprzedazKompletow.xlsx");
    o.prefix = QStringLiteral("SprzedazKompletow_");
    o.filter = QStringLiteral("Excel|*.xlsx");
    ExcelStatement statement(shellOf(c), o);
    // The kits are read before the template check and the save dialog.
    statement.showDialog = [&] {
        if (!askSelection(c, ParamMode::KitsPerEmployee, 37, "Sprzedaż kompletów części wg pracowników"))
            return ParamDialog::mrCancel;
        WaitIndicator wait;
        Query &header = withPeriod(c, "qryPKPracHdr");
        logKitQuery(c, header);
        header.open();
        withPeriod(c, "qryPKPracDet").open();
        if (c.localDb && c.localDb->inTransaction())
            c.localDb->commitAndRestart();
        return ParamDialog::mrOk;
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &) {
        ExcelWorksheet &sheet = excel.ExcelSheet;
        const auto cell = [&sheet](int row, const char *column, const QVariant &value) {
            sheet.Cells(row, QLatin1String(column)).setValue(value);
        };
        Query &branch = queries.query(QStringLiteral("qryOddz"));
        openWithBranch(branch, c.settings.branch);
        cell(1, "A", QString(QStringLiteral("Firma: ") + branch.value(QStringLiteral("IMBRNM")).toString().trimmed()));
        cell(2, "A", QString(U("Oddział: ") + branch.value(QStringLiteral("IMDLN6")).toString().trimmed()));
        branch.close();
        cell(1, "F", QString(QStringLiteral(" Data zestawienia : ") + c.now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
        const ReportVars &vars = stateOf(c).reportVars;
        cell(4, "C", QString(QStringLiteral("Od daty  ") + GetParam(vars, QStringLiteral("OdDaty"), QStringLiteral("D"))));
        cell(5, "C", QString(QStringLiteral("Do daty  ") + GetParam(vars, QStringLiteral("DoDaty"), QStringLiteral("D"))));
        int row = 8;
        for (const char *name : {"Branches", "PayCategory", "OrderType", "CashCredit", "PKRange"})
            cell(row++, "C", GetParam(vars, QString::fromLatin1(name), QStringLiteral("S")).trimmed());

        Query &employees = queries.query(QStringLiteral("qryPKPracHdr"));
        Query &kits = queries.query(QStringLiteral("qryPKPracDet"));
        int lp = 1;
        StatusCounter counter = shellOf(c).panelCounter();
        for (bool more = employees.first(); more && !employees.eof(); more = employees.next()) {
            for (bool kit = kits.first(); kit && !kits.eof(); kit = kits.next()) {
                counter.count(lp);
                const int r = lp + 13;
                cell(r, "A", QString::number(lp));
                cell(r, "B", QString(QLatin1Char(' ') + kits.value(QStringLiteral("AJUSID")).toString().trimmed()
                                     + QStringLiteral(" - ") + kits.value(QStringLiteral("IZNAMY")).toString().trimmed()));
                cell(r, "C", kitName(kits.value(QStringLiteral("LZTEXT")).toString()));
                cell(r, "D", kits.value(QStringLiteral("QUANTITY")).toDouble());
                cell(r, "E", kits.value(QStringLiteral("LXAMNT")).toDouble());
                cell(r, "F", kits.value(QStringLiteral("GP_ZL")).toDouble());
                ++lp;
            }
        }
        counter.finish();
        // One empty row below the last kit; row 15 when there is none.
        writeEndOfStatement(sheet.Cells(lp + 14, QStringLiteral("A")));
    };
    runStatement(statement, c);
}

} // namespace

void registerEmployeeSalesReports(ReportRegistry &registry)
{
    addReport(registry, QStringLiteral("Zamknitezlecenianapracownika1Click"), closedOrdersPerEmployee);
    addReport(registry, QStringLiteral("MIPartsSalesPerUserClick"), partsSoldPerEmployee);
    addReport(registry, QStringLiteral("MIPKSalesClick"), kitsPerEmployee);
}

} // namespace brx
