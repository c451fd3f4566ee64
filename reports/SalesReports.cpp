#include "reports/SalesStatements.h"

#include "app/ReportRegistry.h"
#include "app/ShellServices.h"
#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "dataset/Query.h"
#include "reportframe/ReportRunner.h"
#include "reports/ReportSupport.h"

namespace brx {

void registerPrintedSalesReports(ReportRegistry &registry, const SalesEnvironment &env);

namespace {

// Exact cents of a decimal value (text or number); throws on a value that is no number.
qint64 cents(const QVariant &value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DataError(QString::fromUtf8("Nieprawidłowa kwota faktury: „%1”.").arg(value.toString()));
    return qRound64(d * 100.0);
}

QString centsText(qint64 c)
{
    const QString sign = c < 0 ? QStringLiteral("-") : QString();
    const qint64 a = c < 0 ? -c : c;
    return sign + QString::number(a / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

void addSignedFields(Query &q)
{
    q.clearCalculatedFields();
    for (const char *name : {"NETTO", "VAT", "BRUTTO"}) {
        const QString field = QLatin1String(name);
        FieldDef def;
        def.name = field;
        def.type = FieldType::Decimal;
        def.size = 15;
        q.addCalculatedField(def, [field](const DataSet &row) -> QVariant {
            const SignedAmounts a = signedInvoiceAmounts(row.value(QStringLiteral("AJCD2")).toString(),
                                                         row.value(QStringLiteral("AJITOT")),
                                                         row.value(QStringLiteral("AJVATX")));
            return field == QLatin1String("NETTO") ? a.netto : field == QLatin1String("VAT") ? a.vat : a.brutto;
        });
    }
}

struct PrintedReport
{
    int mode, page;
    QString title;
    QString layout;
    QStringList queries;      // masters first; every one of them opened with the period and branch
    QStringList signedAmounts; // queries that get NETTO, VAT and BRUTTO
    bool preparedByDialog = false; // the dialog's mode opens the queries itself
};

class PrintedReportHandler : public ReportHandler
{
public:
    PrintedReportHandler(SalesEnvironment env, PrintedReport report) : m_env(std::move(env)), m_report(std::move(report)) {}

    bool run(ReportContext &context) override
    {
        m_error.clear();
        try {
            const SalesEnvironment env = withProgramDefaults(m_env, context);
            if (env.showDialog(m_report.mode, m_report.page, m_report.title) != 1)
                return true;
            ReportDataSets sets;
            QList<Query *> opened;
            for (const QString &name : m_report.queries) {
                Query *q = env.query(name);
                if (!q)
                    throw DataError(QString::fromUtf8("Brak zapytania %1 w oknie głównym.").arg(name));
                sets.add(QStringLiteral("frx") + name.mid(3), q);
                if (m_report.preparedByDialog)
                    continue;
                q->close();
                if (m_report.signedAmounts.contains(name))
                    addSignedFields(*q);
                const ReportVars &vars = env.reportVars();
                q->setParam(QStringLiteral("OdDaty"), QDate::fromString(GetParam(vars, QStringLiteral("OdDaty"), QStringLiteral("D")), Qt::ISODate));
                q->setParam(QStringLiteral("DoDaty"), QDate::fromString(GetParam(vars, QStringLiteral("DoDaty"), QStringLiteral("D")), Qt::ISODate));
                q->setParam(QStringLiteral("Oddzial"), env.branch());
                opened << q;
            }
            for (Query *q : opened)
                q->open();
            // The company and branch heading of the printout.
            if (Query *firma = env.query(QStringLiteral("qryFirma")))
                sets.add(QStringLiteral("frxFirma"), firma);
            Query *branch = env.query(QStringLiteral("qryOddz"));
            if (branch) {
                openWithBranch(*branch, env.branch());
                sets.add(QStringLiteral("frxOddz"), branch);
            }
            const ReportRunResult result = RunReport(env.runOptions(m_report.layout), env.reportVars(), sets);
            if (branch)
                branch->close();
            if (!result.ok()) {
                m_error = result.error;
                return false;
            }
            return true;
        } catch (const DataError &e) {
            m_error = e.userMessage();
            return false;
        }
    }
    QString errorString() const override { return m_error; }

private:
    SalesEnvironment m_env;
    PrintedReport m_report;
    QString m_error;
};

} // namespace

SignedAmounts signedInvoiceAmounts(const QString &cd2, const QVariant &itot, const QVariant &vatx)
{
    const int sign = cd2.trimmed() == QLatin1String("C") ? -1 : 1;
    const qint64 total = cents(itot), vat = cents(vatx);
    return {centsText((total - vat) * sign), centsText(vat * sign), centsText(total * sign)};
}

void registerPrintedSalesReports(ReportRegistry &registry, const SalesEnvironment &env)
{
    const QString ordType = QStringLiteral("qryOrdType");
    const QList<QPair<QString, PrintedReport>> reports = {
        {QStringLiteral("MIRejestrSprzedazyPTAllClick"),
         {0, 0, QStringLiteral("Rejestr sprzedazy wg form platnosci"), QStringLiteral("Reports/FormyPlatnosci.fr3"),
          {ordType, QStringLiteral("qryFormPlat"), QStringLiteral("qryDok"), QStringLiteral("qryTerminyPlat")}, {}}},
        {QStringLiteral("ZestawienieFaktur1Click"),
         {0, 0, QStringLiteral("Zestawienie faktur"), QStringLiteral("Reports/ZestawienieFaktur.fr3"),
          {ordType, QStringLiteral("qryZestFakturDok")}, {QStringLiteral("qryZestFakturDok")}}},
        {QStringLiteral("Zestawieniewystawionychkorekt1Click"),
         {0, 0, QString::fromUtf8("Zestawienie faktur korygujących"), QStringLiteral("Reports/ZestawienieFakturKor.fr3"),
          {ordType, QStringLiteral("qryZestFakturDokKor")}, {QStringLiteral("qryZestFakturDokKor")}}},
        {QStringLiteral("MISundryInvoicesClick"),
         {20, 20, QStringLiteral("Zestawienie faktur innych"), QStringLiteral("Reports/ZestawienieFakturInnych.fr3"),
          {QStringLiteral("qryZestSundry"), QStringLiteral("qryZestSundryDet")}, {}, true}},
    };
    for (const auto &r : reports) {
        const PrintedReport report = r.second;
        registry.add(r.first, [env, report] { return std::make_unique<PrintedReportHandler>(env, report); });
    }
}

} // namespace brx
