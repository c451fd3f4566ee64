/*
 * Registers the sales statements and builds the credit-card register workbook. The register's
 * dialog asks for a period. Its openQuery step reads library and dates into a shared
 * CreditCardFill, logs the start and opens the host query built from them. The fill step adds the
 * current time and a branch-name lookup on the local database, then fills the template's sheets
 * and logs the row count. branchDisplayName is the lookup: one parameterized read of P_QKF220 that
 * returns empty when no database is open, the query fails or no row matches.
 */
#include "reports/SalesStatements.h"

#include "core/Log.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "dataset/Query.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reports/CreditCardRegister.h"
#include "reports/ExcelStatement.h"
#include "reports/StatementRun.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

#include <QSqlError>
#include <QSqlQuery>

namespace brx {

namespace {

// The same title is shared by the payment-form register's dialog.
const QString kSalesDialogTitle = QStringLiteral("Rejestr sprzedazy wg form platnosci");

// The credit-card register: the card invoices of the dialog's period over all branches.
void creditCardRegister(ReportContext &c)
{
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("Sprzedaz-KartaKredytowa.xlsx");
    o.prefix = QStringLiteral("Sprzedaz-KartaKredytowa_");
    // The template's sheets are checked against the list from creditCardTemplateSheets before
    // filling.
    o.checkTemplate = true;
    o.sheets = creditCardTemplateSheets();
    // An empty result still goes on to produce the workbook.
    o.empty = ExcelStatementOptions::EmptyResult::GoOn;
    ExcelStatement statement(shellOf(c), o);
    CreditCardFill fill;
    fill.shell = c.shell;
    statement.showDialog = [&] {
        // The bool from the dialog is mapped to the dialog result codes expected by
        // ExcelStatement.
        return showParamDialog(c, ParamMode::Period, 0, kSalesDialogTitle) ? ParamDialog::mrOk : ParamDialog::mrCancel;
    };
    statement.openQuery = [&] {
        // The values are read only here, after the dialog has set the period parameters.
        fill.library = c.settings.library;
        fill.from = periodParam(c, QStringLiteral("OdDaty"));
        fill.to = periodParam(c, QStringLiteral("DoDaty"));
        writeLog(QStringLiteral("Karta kredytowa - start ") + fill.from.toString(Qt::ISODate) + QStringLiteral(" - ")
                 + fill.to.toString(Qt::ISODate));
        HostConnection &host = hostOf(c);
        auto q = std::make_unique<Query>(QStringLiteral("qryTmp"), host.database());
        host.OpenQuery(*q, creditCardRegisterSql(fill.library, fill.from, fill.to));
        return std::unique_ptr<DataSet>(std::move(q));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        // The time is taken when filling starts, not when the dialog closes.
        fill.now = c.now();
        // The database handle is copied into the lookup. Without a local database the handle is
        // not open, so every name comes back empty.
        const QSqlDatabase local = c.localDb ? c.localDb->IBDBReports() : QSqlDatabase();
        fill.branchName = [local](const QString &key, int branch) { return branchDisplayName(local, key, branch); };
        fillCreditCardRegister(excel, rows, fill);
        writeLog(QStringLiteral("Karta kredytowa - koniec, wierszy: ") + QString::number(rows.recordCount()));
    };
    runStatement(statement, c);
}

} // namespace

QString branchDisplayName(const QSqlDatabase &local, const QString &dealerKey, int branch)
{
    // No open database: empty name, and nothing is logged.
    if (!local.isOpen())
        return QString();
    QSqlQuery q(local);
    q.prepare(QStringLiteral("select DEALER_NAME from P_QKF220 where LIB = :pLIB and BRANCH = :pBranch"));
    q.bindValue(QStringLiteral(":pLIB"), dealerKey);
    q.bindValue(QStringLiteral(":pBranch"), branch);
    // A failed query is logged with its error and gives an empty name instead of ending the
    // report.
    if (!q.exec()) {
        writeLog(QStringLiteral("P_QKF220: ") + q.lastError().text());
        return QString();
    }
    // Only the first matching row is used, and no row gives an empty name.
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// Defined in the invoice-list source.
void registerPrintedSalesReports(ReportRegistry &registry);

void registerSalesStatements(ReportRegistry &registry)
{
    // The printed reports are registered before the credit-card register.
    registerPrintedSalesReports(registry);
    addReport(registry, QStringLiteral("MIRejestrSprzedayPTCCClick"), creditCardRegister);
}

} // namespace brx
