#include "reports/SoftwareSales.h"

#include "core/InstallSettings.h"
#include "core/Log.h"
#include "core/Termination.h"
#include "data/HostConnection.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/SalesQueries.h"
#include "forms/SoftwareQueries.h"
#include "reportframe/MarkerRow.h"
#include "reportframe/ParamDialog.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportMail.h"
#include "reportframe/ReportRun.h"
#include "reports/ExcelStatement.h"
#include "reports/MarkerRowFill.h"
#include "reports/StatementRun.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

namespace brx {

namespace {


// The job runs in the library of its argument for this run only; the stored settings keep theirs.
void useJobLibrary(ReportContext &c)
{
    const QString library = c.jobs.softwareLibrary.trimmed();
    if (!isValidLibraryName(library))
        throw DataError(QStringLiteral("Niepoprawna biblioteka „%1”: dozwolone są tylko litery i cyfry.").arg(library));
    const QString previous = c.settings.library.trimmed();
    c.settings.library = library;
    if (c.host) {
        c.host->setLibrary(library);
        c.host->ZmienLIBRARY(isValidLibraryName(previous) ? previous : QString());
    }
}

// The header, then the rows into the marker row and below by the marker-row fill (numbers as numbers, a 0 in a
// "##0,00" cell left empty, texts as they stand). No end line. `rowWritten` gets the number of each record
// written, counted from 0.
void fillSoftwareSheet(ExcelWorksheet &sheet, DataSet &rows, const QDate &from, const QDate &to, const QDateTime &now,
                       DataSet &company, const std::function<void(int)> &rowWritten)
{
    const MarkerRow marker = findMarkerRow(*sheet.sheet());
    // The software statement's print date shows the seconds.
    sheet.Range(QStringLiteral("A3")).setValue(printDateText(now, PrintDateClock::Seconds));
    QString period = sheet.Range(QStringLiteral("A5")).Text();
    period.replace(QStringLiteral("[OdDaty]"), from.toString(Qt::ISODate), Qt::CaseInsensitive)
        .replace(QStringLiteral("[DoDaty]"), to.toString(Qt::ISODate), Qt::CaseInsensitive);
    sheet.Range(QStringLiteral("A5")).setValue(period);
    if (company.first())
        sheet.Range(QStringLiteral("A1")).setValue(company.value(QStringLiteral("ILCONM")).toString().trimmed());
    fillMarkerRows(sheet, marker, rows, rowWritten);
    sheet.sheet()->copyFormat(sheet.Range(QStringLiteral("F5")).range(), sheet.Range(QStringLiteral("G5")).range(),
                              xlsx::Worksheet::Borders::Keep);
    sheet.sheet()->copyFormat(sheet.Range(QStringLiteral("F5")).range(), sheet.Range(QStringLiteral("H5")).range(),
                              xlsx::Worksheet::Borders::Keep);
}

void softwareSalesControl(ReportContext &c)
{
    // The command line decides, whatever started the handler: "software <library>" is the mailed job.
    const bool job = c.jobs.softwareJob;
    ShellServices &shell = shellOf(c);
    // The counter panel counts this run's rows only.
    shell.setStatusPanel(3, QString());
    if (job)
        useJobLibrary(c);
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("Obroty_software.xlsx");
    o.prefix = QStringLiteral("Obroty_software_");
    o.statusBeforeQuery = QStringLiteral("Pobieranie danych z AS400");
    o.unattended = job;
    ExcelStatement statement(shell, o);
    QDate from, to;
    if (job)
        std::tie(from, to) = previousCalendarMonth(c.today());
    statement.showDialog = [&] {
        if (job)
            return int(ParamDialog::mrOk);
        if (!showParamDialog(c, ParamMode::PeriodPage31, 0, QStringLiteral("Sprzedaż częsci typu \"software\"")))
            return int(ParamDialog::mrCancel);
        from = periodParam(c, QStringLiteral("OdDaty"));
        to = periodParam(c, QStringLiteral("DoDaty"));
        return int(ParamDialog::mrOk);
    };
    HostConnection &host = hostOf(c);
    Query company(QStringLiteral("qryTmp1"), host.database());
    statement.openQuery = [&] {
        auto q = std::make_unique<Query>(QStringLiteral("qryTmp"), host.database());
        q->setSql(substituteLibrary(softwareSalesSql(), c.settings.library));
        q->setParam(QStringLiteral("P_OD_DATY"), from);
        q->setParam(QStringLiteral("P_DO_DATY"), to);
        host.ensureOpen();
        q->open();
        return std::unique_ptr<DataSet>(std::move(q));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        // The host is read: the status line is emptied before the workbook is filled.
        shell.setStatusLine(QString());
        host.OpenQuery(company, companyBlockSql(c.settings.branch));
        StatusCounter counter = shell.panelCounter();
        fillSoftwareSheet(excel.ExcelSheet, rows, from, to, c.now(), company, [&counter](int i) { counter.count(i); });
        counter.finish();
        company.close();
    };
    // Neither "Brak danych " nor the closing question comes under the text of the reading.
    statement.workDone = [&shell] { shell.setStatusLine(QString()); };
    runStatement(statement, c);
    if (!job || !statement.produced())
        return;
    const QString contacts = c.installation ? c.installation->mailContactAddresses() : QString();
    ReportMailContext mail;
    if (c.shell)
        mail.setStatusLine = [shell = c.shell](const QString &text) { shell->setStatusLine(text); };
    mail.waitAfterSendMs = 0;
    // The run's own copy goes out: another job of the same minute may have replaced the file in the documents
    // folder meanwhile.
    // The statement's recipients: SOFT_MAIL_ODB and SOFT_MAIL_CC of the settings record (";" between addresses).
    const QString mailTo = c.settings.record.value(ust::SOFT_MAIL_ODB).trimmed();
    const QString mailCc = c.settings.record.value(ust::SOFT_MAIL_CC).trimmed();
    const MailResult sent = SendReportMail(mailTo, mailCc, statement.workCopy(), softwareMailSubject(from, to), softwareMailBody(contacts), mail);
    if (!sent.sent())
        throw RunFailed({sent.userMessage.isEmpty() ? QStringLiteral("Raport sprzedaży software nie został wysłany.")
                                                    : sent.userMessage,
                         QString(), /*shown=*/true});
    noteWorkDelivered();
    writeLog(QStringLiteral("Raport sprzedaży software wysłany do: %1").arg(mailTo));
}

} // namespace

std::pair<QDate, QDate> previousCalendarMonth(const QDate &today)
{
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    return {first, first.addDays(first.daysInMonth() - 1)};
}

QString softwareMailSubject(const QDate &from, const QDate &to)
{
    return QStringLiteral("Raport sprzedazy software za okres od:") + from.toString(Qt::ISODate) + QStringLiteral(" do: ")
           + to.toString(Qt::ISODate);
}

QStringList softwareMailBody(const QString &contacts)
{
    const QString blanks(94, QLatin1Char(' '));
    QStringList lines{QStringLiteral("Dzień dobry,"), QString(),
                      QStringLiteral("W załączeniu przesyłam miesięczne zestawienie sprzedaży software."),
                      QStringLiteral("W przypadku pytań proszę kontaktować się z ") + contacts, QString(),
                      QStringLiteral("Mail generowany automatycznie. Proszę na niego nie odpowiadać."), QString(),
                      blanks + QStringLiteral("Pozdrawiam"), blanks + QStringLiteral("BRXRaporty :)")};
    for (QString &l : lines)
        l += QStringLiteral("<br>");
    return lines;
}

void registerSoftwareSales(ReportRegistry &registry)
{
    addReport(registry, QStringLiteral("Raportkontrolnysprzedazyoprogramowania1Click"), softwareSalesControl);
}

} // namespace brx
