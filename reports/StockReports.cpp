#include "reports/StockReports.h"

#include "app/HostConnection.h"
#include "app/ReportRegistry.h"
#include "app/ShellServices.h"
#include "app/SqlWaitCursor.h"
#include "app/fDM.h"
#include "core/Log.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ReportMail.h"
#include "reports/ReportServices.h"
#include "reports/ReportSupport.h"

#include <QRegularExpression>

namespace brx {

namespace {

const QLatin1String kStockJobKey("STANMAG+PWT+PL");

QString blanks94()
{
    return QString(94, QLatin1Char(' '));
}

// Runs a current-stock layout: report date, the queries opened with the branch in the given order (masters
// first), the report, then every query closed again.
QString runStockLayout(ReportServices &s, ReportContext &context, const QStringList &queries, const QString &layoutFile)
{
    SqlWaitCursor wait;
    setReportDate(*s.reportVars, s.currentDate());
    const int branch = s.branch ? s.branch() : 0;
    struct Closer
    {
        ReportServices &s;
        const QStringList &names;
        ~Closer()
        {
            for (auto it = names.crbegin(); it != names.crend(); ++it)
                s.queries->query(*it).close();
        }
    } closer{s, queries};
    for (const QString &name : queries)
        openWithBranch(s.queries->query(name), branch);
    const ReportRunResult result = runLayout(s, context, layoutFile);
    return result.ok() ? QString() : result.error;
}

// Step 2 of the stock report in the unattended job: library and branch of the MAIL_CONFIG row for this run.
QString takeMailConfig(ReportServices &s, const ReportContext &context)
{
    if (!s.dataModule)
        return QStringLiteral("Brak bazy lokalnej: nie można odczytać konfiguracji MAIL_CONFIG.");
    const QString argument = context.arguments.first();
    const std::optional<MailConfigRow> row = readMailConfig(*s.dataModule, argument);
    if (!row)
        return QStringLiteral("Brak wiersza w tabeli MAIL_CONFIG dla parametru „%1”: raport nie został wykonany.")
            .arg(argument);
    const QString problem = mailConfigProblem(*row);
    if (!problem.isEmpty())
        return problem;
    const QString previous = s.library ? s.library() : QString();
    if (s.setRunLibrary)
        s.setRunLibrary(row->library);
    if (s.setRunBranch)
        s.setRunBranch(row->branch.toInt());
    if (s.host) {
        s.host->setLibrary(row->library);
        s.host->ZmienLIBRARY(isValidLibraryName(previous.trimmed()) ? previous.trimmed() : QString());
    }
    return QString();
}

QString stockWithWip(ReportServices &s, ReportContext &context)
{
    SqlWaitCursor wait;
    if (context.unattended && isStockJobArgument(context.arguments)) {
        const QString problem = takeMailConfig(s, context);
        if (!problem.isEmpty())
            return problem;
    }
    const QStringList queries{QStringLiteral("qryOddz"), QStringLiteral("qryStanMagNaDzien"),
                              QStringLiteral("qryPartsOnOrder")};
    setReportDate(*s.reportVars, s.currentDate());
    const int branch = s.branch ? s.branch() : 0;
    Query &oddz = s.queries->query(queries[0]);
    ReportRunResult result;
    try {
        for (const QString &name : queries)
            openWithBranch(s.queries->query(name), branch);
        result = runLayout(s, context, QStringLiteral("Reports/StanMagazynuPwTNaTeraz.fr3"));
    } catch (...) {
        for (const QString &name : queries)
            s.queries->query(name).close();
        throw;
    }
    s.queries->query(queries[1]).close();
    s.queries->query(queries[2]).close();
    if (oddz.isActive() && oddz.first() && !oddz.eof())
        s.gStanMagBranch = oddz.value(QStringLiteral("IMBRNM")).toString().trimmed();
    oddz.close();
    if (!result.ok())
        return result.error;
    s.gStanMagPdf = result.pdfPath;
    return QString();
}

QString sendStockMail(ReportServices &s, ReportContext &context)
{
    if (!isStockJobArgument(context.arguments) || !s.dataModule)
        return QStringLiteral("Wysyłka stanu magazynu działa tylko w zadaniu STANMAG+PWT+PL.");
    if (s.gStanMagPdf.isEmpty())
        return QStringLiteral("Brak pliku PDF ze stanem magazynu: mail nie został wysłany.");
    s.gStanMagBranch = QStringLiteral(" dla ") + s.gStanMagBranch;
    const std::optional<MailConfigRow> row = readMailConfig(*s.dataModule, context.arguments.first());
    if (!row)
        return QStringLiteral("Brak wiersza w tabeli MAIL_CONFIG dla parametru „%1”: mail nie został wysłany.")
            .arg(context.arguments.first());
    const QDate today = s.currentDate();
    const QStringList body = stockMailBody(today, s.gStanMagBranch, s.installation.mailContactAddresses());
    const QString subject = stockMailSubject(today, s.gStanMagBranch);
    ReportMailContext mailContext;
    if (context.shell)
        mailContext.setStatusLine = [shell = context.shell](const QString &text) { shell->setStatusLine(text); };
    mailContext.waitAfterSendMs = context.unattended ? 0 : 3000;
    const MailResult sent = SendReportMail(row->mailTo, row->mailCc, s.gStanMagPdf, subject, body, mailContext);
    if (!sent.sent())
        return sent.userMessage.isEmpty() ? QStringLiteral("Mail ze stanem magazynu nie został wysłany.")
                                          : sent.userMessage;
    writeLog(QStringLiteral("Stan magazynu wysłany do: %1").arg(row->mailTo));
    return QString();
}

QString wipByProductCode(ReportServices &s, ReportContext &context)
{
    SqlWaitCursor wait;
    const int branch = s.branch ? s.branch() : 0;
    Query &oddz = s.queries->query(QStringLiteral("qryOddz"));
    Query &codes = s.queries->query(QStringLiteral("qryProductCodes"));
    Query &wip = s.queries->query(QStringLiteral("qryWIPbyProdCode"));
    struct Closer
    {
        Query &a, &b, &c;
        ~Closer()
        {
            a.close();
            b.close();
            c.close();
        }
    } closer{wip, codes, oddz};
    openWithBranch(oddz, branch);
    codes.close();
    codes.open();
    openWithBranch(wip, branch);
    const ReportRunResult result = runLayout(s, context, QStringLiteral("Reports/WIPbyProdCode.fr3"));
    return result.ok() ? QString() : result.error;
}

QString stockValueOnDays(ReportServices &s, ReportContext &context)
{
    if (!s.showParamDialog)
        return QStringLiteral("Okno parametrów wydruku nie jest dostępne.");
    if (!s.showParamDialog(10, 24, QStringLiteral("Wartość magazynu dla wybranych dni ")))
        return QString();
    Query &values = s.queries->query(QStringLiteral("qryWartMagNaDzien"));
    // The branch record gives the printout its heading.
    Query &branch = s.queries->query(QStringLiteral("qryOddz"));
    openWithBranch(branch, s.branch ? s.branch() : 0);
    const ReportRunResult result = runLayout(s, context, QStringLiteral("Reports/WartMagazynuNaDzien.fr3"));
    branch.close();
    values.close();
    return result.ok() ? QString() : result.error;
}

std::unique_ptr<ReportHandler> handler(ReportServices &s, QString (*body)(ReportServices &, ReportContext &))
{
    return std::make_unique<FunctionReport>([&s, body](ReportContext &c) { return body(s, c); });
}

} // namespace

std::optional<MailConfigRow> readMailConfig(TDM &dm, const QString &argument)
{
    Query &q = dm.qryIBtmp();
    const bool found = dm.OpenIBQuery(
        q, QStringLiteral("select PAR1, LIB, BRANCH, MAIL_TO, MAIL_CC from MAIL_CONFIG where PAR1 = :PAR1"),
        {{QStringLiteral("PAR1"), argument}});
    std::optional<MailConfigRow> row;
    if (found)
        row = MailConfigRow{q.value(QStringLiteral("PAR1")).toString(), q.value(QStringLiteral("LIB")).toString().trimmed(),
                            q.value(QStringLiteral("BRANCH")).toString().trimmed(),
                            q.value(QStringLiteral("MAIL_TO")).toString().trimmed(),
                            q.value(QStringLiteral("MAIL_CC")).toString().trimmed()};
    q.close();
    return row;
}

bool isStockJobArgument(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first().contains(kStockJobKey);
}

QString mailConfigProblem(const MailConfigRow &row)
{
    if (!isValidLibraryName(row.library))
        return QStringLiteral("Niepoprawna biblioteka „%1” w tabeli MAIL_CONFIG dla parametru „%2”: dozwolone są "
                              "tylko litery i cyfry.")
            .arg(row.library, row.par1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(row.branch).hasMatch())
        return QStringLiteral("Niepoprawny numer oddziału „%1” w tabeli MAIL_CONFIG dla parametru „%2”.")
            .arg(row.branch, row.par1);
    return QString();
}

void setReportDate(ReportVars &vars, const QDate &today)
{
    vars.reset();
    vars.setPair(1, QStringLiteral("OdDaty"), today);
    vars.setPair(2, QStringLiteral("DoDaty"), today);
}

QString stockMailSubject(const QDate &today, const QString &branchSuffix)
{
    return QStringLiteral("Stan magazynu na dzien: ") + today.toString(QStringLiteral("yyyy-MM-dd")) + branchSuffix;
}

QStringList stockMailBody(const QDate &today, const QString &branchSuffix, const QString &contactAddresses)
{
    QStringList contacts;
    for (const QString &a : contactAddresses.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            contacts << a.trimmed();
    QStringList lines{QStringLiteral("Dzień dobry,"),
                      QString(),
                      QStringLiteral("W załączeniu przesyłam stan magazynu na dzień: ")
                          + today.toString(QStringLiteral("yyyy-MM-dd")) + branchSuffix,
                      QStringLiteral("W przypadkń pytan proszę kontaktować się z ") + contacts.join(QStringLiteral(" lub ")),
                      QString(),
                      QStringLiteral("Mail generowany automatycznie. Proszę na niego nie odpowiadać."),
                      QString(),
                      blanks94() + QStringLiteral("Pozdrawiam"),
                      blanks94() + QStringLiteral("BRXRaporty :)")};
    for (QString &line : lines)
        line += QStringLiteral("<br>");
    return lines;
}

void registerStockReports(ReportRegistry &registry, ReportServices &services)
{
    ReportServices *s = &services;
    registry.add(QStringLiteral("StanmagazynunaterazClick"), [s] {
        return std::make_unique<FunctionReport>([s](ReportContext &c) {
            return runStockLayout(*s, c,
                                  {QStringLiteral("qryOddz"), QStringLiteral("qryStanMagNaDzienPR"),
                                   QStringLiteral("qryStanMagNaDzien"), QStringLiteral("qryStanMagNaDzienS"),
                                   QStringLiteral("qryStanMagNaDzienSWIP"), QStringLiteral("qryPartsOnOrder")},
                                  QStringLiteral("Reports/StanMagazynuNaTeraz.fr3"));
        });
    });
    registry.add(QStringLiteral("StanmagazynuwglokalizacjiClick"), [s] {
        return std::make_unique<FunctionReport>([s](ReportContext &c) {
            return runStockLayout(*s, c, {QStringLiteral("qryOddz"), QStringLiteral("qryStanMagLok")},
                                  QStringLiteral("Reports/StanMagazynuWgLokalizacji.fr3"));
        });
    });
    registry.add(QStringLiteral("StanmagazynuPwTClick"), [s] { return handler(*s, stockWithWip); });
    registry.add(QStringLiteral("WyslijSTANMAGPlikMail"), [s] { return handler(*s, sendStockMail); });
    registry.add(QStringLiteral("MIStanMagazynuNaDzienClick"), [s] { return handler(*s, stockValueOnDays); });
    registry.add(QStringLiteral("PWTwgkoduproduktu1Click"), [s] { return handler(*s, wipByProductCode); });
}

} // namespace brx
