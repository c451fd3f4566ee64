/*
 * Runs the stock reports of the main window and the two steps of the unattended stock job. In the
 * job, stockWithWip first takes the library and branch from the local MAIL_CONFIG row named by the
 * job's key, then prints the stock with work in progress and leaves the PDF path and branch name
 * in the step result. sendStockMail then mails that PDF to the same row's addresses, with the
 * texts from stockMailSubject and stockMailBody. readMailConfig reads that row and
 * mailConfigProblem checks it. The other printed reports are registered as table entries.
 */
#include "reports/StockReports.h"

#include "core/InstallSettings.h"
#include "core/Log.h"
#include "core/Termination.h"
#include "core/WaitIndicator.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ReportMail.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

#include <QRegularExpression>

namespace brx {

namespace {

// Ninety-four blanks push the mail's greeting and signature lines to the right.
QString blanks94()
{
    return QString(94, QLatin1Char(' '));
}

// Step 1 of the stock report in the unattended job: library and branch of the MAIL_CONFIG row for this run.
void takeMailConfig(ReportContext &c)
{
    if (!c.localDb)
        throw DataError(QStringLiteral("Brak bazy lokalnej: nie można odczytać konfiguracji MAIL_CONFIG."));
    const QString key = c.jobs.stockJobKey;
    const std::optional<MailConfigRow> row = readMailConfig(*c.localDb, key);
    if (!row)
        throw DataError(QStringLiteral("Brak wiersza w tabeli MAIL_CONFIG dla parametru „%1”: raport nie został "
                                       "wykonany.").arg(key));
    // The row is checked before anything is changed, so a bad row leaves the run's library and
    // branch as they were.
    const QString problem = mailConfigProblem(*row);
    if (!problem.isEmpty())
        throw DataError(problem);
    const QString previous = c.settings.library.trimmed();
    c.settings.library = row->library;
    // toInt cannot misread here: mailConfigProblem let through only 1 to 3 digits, so "07" gives
    // 7.
    c.settings.branch = row->branch.toInt();
    if (c.host) {
        c.host->setLibrary(row->library);
        // The previous library is passed on only if it passes the name check; otherwise an empty
        // string is passed.
        c.host->ZmienLIBRARY(isValidLibraryName(previous) ? previous : QString());
    }
}

// The stock with work in progress; in the stock job also the job's first step, which hands the written PDF
// and the branch name on to the mail.
void stockWithWip(ReportContext &c)
{
    WaitIndicator wait;
    // Only the unattended stock job takes the row; from the menu the settings' library and branch
    // stand. It comes before the queries open so they use the row's branch.
    if (c.unattended && c.jobs.stockJob)
        takeMailConfig(c);
    MainQueries &queries = queriesOf(c);
    setReportDate(stateOf(c).reportVars, c.today());
    for (const char *name : {"qryOddz", "qryStanMagNaDzien", "qryPartsOnOrder"})
        openWithBranch(queries.query(QLatin1String(name)), c.settings.branch);
    const ReportRunResult result = printLayout(c, QStringLiteral("Reports/StanMagazynuPwTNaTeraz.fr3"));
    Query &oddz = queries.query(QStringLiteral("qryOddz"));
    // The branch name is set only when qryOddz is open and has a record; otherwise this step
    // leaves it unset.
    if (oddz.isActive() && oddz.first() && !oddz.eof())
        c.stepResult.branchName = oddz.value(QStringLiteral("IMBRNM")).toString().trimmed();
    // The path is handed on even when empty; sendStockMail refuses an empty one.
    c.stepResult.pdfPath = result.pdfPath;
}

// Step 2 of the stock job: the PDF of step 1 mailed to the MAIL_CONFIG row's addresses.
void sendStockMail(ReportContext &c)
{
    if (!c.jobs.stockJob || !c.localDb)
        throw DataError(QStringLiteral("Wysyłka stanu magazynu działa tylko w zadaniu STANMAG+PWT+PL."));
    if (c.previousStep.pdfPath.isEmpty())
        throw DataError(QStringLiteral("Brak pliku PDF ze stanem magazynu: mail nie został wysłany."));
    // An empty branch name still yields the suffix " dla ".
    const QString branchSuffix = QStringLiteral(" dla ") + c.previousStep.branchName;
    // The row is read again but not re-checked; only its addresses are used.
    const std::optional<MailConfigRow> row = readMailConfig(*c.localDb, c.jobs.stockJobKey);
    if (!row)
        throw DataError(QStringLiteral("Brak wiersza w tabeli MAIL_CONFIG dla parametru „%1”: mail nie został "
                                       "wysłany.").arg(c.jobs.stockJobKey));
    const QDate today = c.today();
    const QString contacts = c.installation ? c.installation->mailContactAddresses() : QString();
    const QStringList body = stockMailBody(today, branchSuffix, contacts);
    const QString subject = stockMailSubject(today, branchSuffix);
    ReportMailContext mailContext;
    if (c.shell)
        mailContext.setStatusLine = [shell = c.shell](const QString &text) { shell->setStatusLine(text); };
    // The three-second pause after sending applies only when the run is not unattended.
    mailContext.waitAfterSendMs = c.unattended ? 0 : 3000;
    const MailResult sent = SendReportMail(row->mailTo, row->mailCc, c.previousStep.pdfPath, subject, body, mailContext);
    // The mail layer has shown and logged why (or shown the mail form): said once is enough.
    if (!sent.sent())
        throw RunFailed({sent.userMessage.isEmpty() ? QStringLiteral("Mail ze stanem magazynu nie został wysłany.")
                                                    : sent.userMessage,
                         QString(), /*shown=*/true});
    // Delivery is noted only after a successful send.
    noteWorkDelivered();
    writeLog(QStringLiteral("Stan magazynu wysłany do: %1").arg(row->mailTo));
}

} // namespace

// Takes the first matching record only. PAR1 is kept as stored and the other fields are trimmed.
// The query is closed in both cases, and no match gives an empty optional.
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

QString mailConfigProblem(const MailConfigRow &row)
{
    if (!isValidLibraryName(row.library))
        return QStringLiteral("Niepoprawna biblioteka „%1” w tabeli MAIL_CONFIG dla parametru „%2”: dozwolone są "
                              "tylko litery i cyfry.")
            .arg(row.library, row.par1);
    // The branch needs 1 to 3 digits: "12" passes, while "1234" and "1a" fail. The library is
    // checked first, so a row with both faults reports the library.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(row.branch).hasMatch())
        return QStringLiteral("Niepoprawny numer oddziału „%1” w tabeli MAIL_CONFIG dla parametru „%2”.")
            .arg(row.branch, row.par1);
    // An empty text means the row may be used.
    return QString();
}

QString stockMailSubject(const QDate &today, const QString &branchSuffix)
{
    return QStringLiteral("Stan magazynu na dzien: ") + today.toString(QStringLiteral("yyyy-MM-dd")) + branchSuffix;
}

QStringList stockMailBody(const QDate &today, const QString &branchSuffix, const QString &contactAddresses)
{
    QStringList contacts;
    // Splits on commas and semicolons and drops blank parts: "a; ,b" gives "a lub b"; an empty
    // input leaves nothing after the sentence.
    for (const QString &a : contactAddresses.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            contacts << a.trimmed();
    QStringList lines{QStringLiteral("Dzień dobry,"),
                      QString(),
                      QStringLiteral("W załączeniu przesyłam stan magazynu na dzień: ")
                          + today.toString(QStringLiteral("yyyy-MM-dd")) + branchSuffix,
                      QStringLiteral("W przypadku pytań proszę kontaktować się z ") + contacts.join(QStringLiteral(" lub ")),
                      QString(),
                      QStringLiteral("Mail generowany automatycznie. Proszę na niego nie odpowiadać."),
                      QString(),
                      blanks94() + QStringLiteral("Pozdrawiam"),
                      blanks94() + QStringLiteral("BRXRaporty :)")};
    // Every one of the nine lines, blank ones included, ends with "<br>".
    for (QString &line : lines)
        line += QStringLiteral("<br>");
    return lines;
}

void registerStockReports(ReportRegistry &registry)
{
    const QString oddz = QStringLiteral("qryOddz");
    // Four reports are plain table entries: a handler name, a layout and the queries it opens; the
    // two handlers below need steps of their own.
    addPrintedReports(registry, {
        {QStringLiteral("StanmagazynunaterazClick"), std::nullopt, 0, QString(),
         QStringLiteral("Reports/StanMagazynuNaTeraz.fr3"),
         {oddz, QStringLiteral("qryStanMagNaDzienPR"), QStringLiteral("qryStanMagNaDzien"),
          QStringLiteral("qryStanMagNaDzienS"), QStringLiteral("qryStanMagNaDzienSWIP"), QStringLiteral("qryPartsOnOrder")},
         PrintedReport::Open::Branch, true},
        {QStringLiteral("StanmagazynuwglokalizacjiClick"), std::nullopt, 0, QString(),
         QStringLiteral("Reports/StanMagazynuWgLokalizacji.fr3"), {oddz, QStringLiteral("qryStanMagLok")},
         PrintedReport::Open::Branch, true},
        {QStringLiteral("PWTwgkoduproduktu1Click"), std::nullopt, 0, QString(), QStringLiteral("Reports/WIPbyProdCode.fr3"),
         {oddz, QStringLiteral("qryProductCodes"), QStringLiteral("qryWIPbyProdCode")}},
        {QStringLiteral("MIStanMagazynuNaDzienClick"), ParamMode::StockValueOnDays, 24,
         QStringLiteral("Wartość magazynu dla wybranych dni "), QStringLiteral("Reports/WartMagazynuNaDzien.fr3"),
         {QStringLiteral("qryWartMagNaDzien")}, PrintedReport::Open::ByDialog},
    });
    // The stock job's two steps, each also reachable by its own handler name.
    addReport(registry, QStringLiteral("StanmagazynuPwTClick"), stockWithWip);
    addReport(registry, QStringLiteral("WyslijSTANMAGPlikMail"), sendStockMail);
}

} // namespace brx
