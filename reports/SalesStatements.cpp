#include "reports/SalesStatements.h"

#include "app/ReportRegistry.h"
#include "app/ShellServices.h"
#include "core/Log.h"
#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "reports/CreditCardRegister.h"
#include "reports/ExcelStatement.h"

#include <QSqlError>
#include <QSqlQuery>

namespace brx {

namespace {

const QString kSalesDialogTitle = QStringLiteral("Rejestr sprzedazy wg form platnosci");

QDate paramDate(const SalesEnvironment &env, const QString &name)
{
    const QDate d = QDate::fromString(env.param(name).trimmed(), Qt::ISODate);
    if (!d.isValid())
        throw DataError(QString::fromUtf8("Nieprawidłowa data okresu zestawienia (%1).").arg(name));
    return d;
}

class CreditCardRegisterHandler : public ReportHandler
{
public:
    explicit CreditCardRegisterHandler(SalesEnvironment env) : m_env(std::move(env)) {}

    bool run(ReportContext &context) override
    {
        const SalesEnvironment env = withProgramDefaults(m_env, context);
        ExcelStatementOptions o;
        o.templateName = QStringLiteral("Sprzedaz-KartaKredytowa.xlsx");
        o.prefix = QStringLiteral("Sprzedaz-KartaKredytowa_");
        o.copy = ExcelStatementOptions::Copy::Temp;
        o.checkTemplate = true;
        o.empty = ExcelStatementOptions::EmptyResult::GoOn;
        o.cursor = ExcelStatementOptions::Cursor::SqlWait;
        ExcelStatement statement(*context.shell, o);
        statement.clock = env.clock;
        CreditCardFill fill;
        fill.shell = context.shell;
        statement.showDialog = [&] { return env.showDialog(0, 0, kSalesDialogTitle); };
        statement.openQuery = [&] {
            fill.library = env.library();
            fill.from = paramDate(m_env, QStringLiteral("OdDaty"));
            fill.to = paramDate(m_env, QStringLiteral("DoDaty"));
            writeLog(QStringLiteral("Karta kredytowa - start ") + fill.from.toString(Qt::ISODate) + QStringLiteral(" - ")
                     + fill.to.toString(Qt::ISODate));
            return env.openQuery(creditCardRegisterSql(fill.library, fill.from, fill.to));
        };
        statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
            fill.now = env.clock ? env.clock() : QDateTime::currentDateTime();
            const QSqlDatabase local = env.localDb ? env.localDb() : QSqlDatabase();
            fill.branchName = [local](const QString &key, int branch) { return branchDisplayName(local, key, branch); };
            fillCreditCardRegister(excel, rows, fill);
            writeLog(QStringLiteral("Karta kredytowa - koniec, wierszy: ") + QString::number(rows.recordCount()));
        };
        const bool ok = statement.run();
        m_error = statement.errorString();
        return ok;
    }
    QString errorString() const override { return m_error; }

private:
    SalesEnvironment m_env;
    QString m_error;
};

} // namespace

QString branchDisplayName(const QSqlDatabase &local, const QString &dealerKey, int branch)
{
    if (!local.isOpen())
        return QString();
    QSqlQuery q(local);
    q.prepare(QStringLiteral("select DEALER_NAME from P_QKF220 where LIB = :pLIB and BRANCH = :pBranch"));
    q.bindValue(QStringLiteral(":pLIB"), dealerKey);
    q.bindValue(QStringLiteral(":pBranch"), branch);
    if (!q.exec()) {
        writeLog(QStringLiteral("P_QKF220: ") + q.lastError().text());
        return QString();
    }
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

void registerPrintedSalesReports(ReportRegistry &registry, const SalesEnvironment &env);

void registerSalesStatements(ReportRegistry &registry, const SalesEnvironment &env)
{
    registerPrintedSalesReports(registry, env);
    registry.add(QStringLiteral("MIRejestrSprzedayPTCCClick"),
                 [env] { return std::make_unique<CreditCardRegisterHandler>(env); });
}

} // namespace brx
