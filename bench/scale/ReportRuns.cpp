#include "bench/scale/ReportRuns.h"

#include "app/fMain.h"
#include "core/InstallSettings.h"
#include "core/WorkProgress.h"
#include "layout/PreparedReport.h"
#include "layout/PrintPlacement.h"
#include "mail/tests/SmtpSink.h"
#include "reportframe/ProgressWindow.h"
#include "reports/tests/DialogDriver.h"
#include "reports/tests/HandlerRuns.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/JobInstallation.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QListWidget>
#include <QProcess>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimer>

#include <sys/resource.h>

#include <map>

namespace brx::bench {

using namespace brx::testing;

namespace {

// The benchmark's periods, named outright: the year 2026 and, for the monthly reports, June 2026.
const QDate kYearFrom(2026, 1, 1);
const QDate kYearTo(2026, 12, 31);
constexpr int kJuneIndex = 5;    // RGMonth: January is 0
constexpr int kYear2026Index = 1; // RGYear: 2025, 2026 on the bench's clock (December 2026)

long peakKb(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// The processor time so far (user and system, every thread) of this process or of its waited-for children,
// in ms: on a shared machine it swings far less than the elapsed time.
double processorMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// A number as the program prints it ("-1 234,50", blanks or no-break spaces between thousands) as a decimal
// text with a point; empty when `text` is no number.
QString printedNumber(const QString &text)
{
    QString plain;
    for (const QChar c : text)
        if (!c.isSpace() && c != QChar(0x00A0) && c != QChar(0x202F))
            plain += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    bool ok = false;
    plain.toDouble(&ok);
    return ok ? plain : QString();
}

QString cellNumber(double value)
{
    return QString::number(value, 'f', 4);
}

// The `count` numbers that follow the text `label` on the last page of a prepared report.
QStringList totalsAfter(const QStringList &texts, const QString &label, int count, QString *error)
{
    const int at = int(texts.lastIndexOf(label));
    QStringList out;
    for (int i = at + 1; at >= 0 && i < texts.size() && out.size() < count; ++i) {
        const QString number = printedNumber(texts.at(i));
        if (!number.isEmpty())
            out << number;
    }
    if (out.size() != count)
        *error = QStringLiteral("„%1” z %2 sumami nie znaleziono na ostatniej stronie").arg(label).arg(count);
    return out;
}

// Whether the runs' main-window queries keep a detail's rows for the reading run (runReport's `detailCache`).
bool detailCacheOn = true;

void applyDetailCache(ReportBench &bench)
{
    if (detailCacheOn)
        return;
    for (const QString &name : bench.queries->names())
        bench.query(name).setRowCacheLimit(0);
}

// Whether the runs go through the main window (runReport's `window`).
bool windowOn = true;

// From the window, a run's progress shows in the program's own progress window (offscreen), as in the program,
// so that what it costs is counted; without the window, nowhere. Installed while the object lives.
class RunProgressDisplays
{
public:
    RunProgressDisplays()
        : m_previous(WorkProgress::installDisplays(windowOn ? WorkProgress::Displays(progressWindow)
                                                            : WorkProgress::Displays()))
    {
    }
    ~RunProgressDisplays() { WorkProgress::installDisplays(m_previous); }
    RunProgressDisplays(const RunProgressDisplays &) = delete;
    RunProgressDisplays &operator=(const RunProgressDisplays &) = delete;

private:
    WorkProgress::Displays m_previous;
};

// The main window, shown (offscreen), that runs a report as its menu item does: its status line and panels are
// the run's shell, so what painting them costs is counted. Made before the run's time starts. Without the
// window, the handler runs from the registry with the bench's shell, which paints nothing.
class MainWindowRun
{
public:
    explicit MainWindowRun(ReportBench &bench) : m_bench(bench)
    {
        if (!windowOn)
            return;
        m_window = std::make_unique<TfrmMain>(bench.registry);
        m_window->setRun({}, false);
        m_window->setReportContextSource([this] { return context(); });
        m_window->show();
        QCoreApplication::processEvents();
        // The automatic update check has nothing to do here.
        m_window->tUpdProgram()->stop();
    }
    ReportRegistry::Result run(const char *handler)
    {
        if (m_window)
            return m_window->runHandler(QLatin1String(handler));
        ReportContext c = context();
        return m_bench.registry.run(QLatin1String(handler), c);
    }

private:
    ReportContext context()
    {
        ReportContext c = m_bench.context();
        c.settings.userId = QStringLiteral("JKOWAL");
        return c;
    }

    ReportBench &m_bench;
    std::unique_ptr<TfrmMain> m_window;
};

// A printed report from its menu handler: the dialog driven by `drive`, the prepared report exported to PDF as
// the preview exports it, the totals following `label` on its last page.
ReportRun printed(const ScaleReport &report, const char *handler, const QString &library,
                  const std::function<void(ParamDialog &)> &drive, const QString &label, int totals)
{
    ReportRun run;
    ReportBench bench(library, 1, ReportBench::Host::Own);
    applyDetailCache(bench);
    Query *detail = report.detail ? &bench.query(QLatin1String(report.detail)) : nullptr;
    const int executionsBefore = detail ? detail->executionCount() : 0;
    DialogDriver dialog(bench);
    dialog.drive = drive;
    const RunProgressDisplays displays;
    QElapsedTimer timer;
    QStringList lastPage;
    double cpuStart = 0;
    bench.showPreview = [&](layout::ReportRenderer &renderer, const QString &title) {
        run.previewMs = timer.nsecsElapsed() / 1e6;
        run.previewCpuMs = processorMs(RUSAGE_SELF) - cpuStart;
        if (detail)
            run.previewExecutions = detail->executionCount() - executionsBefore;
        layout::RendererReport report(&renderer, title);
        QString error;
        WorkProgress progress(QStringLiteral("Zapisywanie PDF"));
        if (!layout::exportReportPdf(report, report.printSetup(), bench.folder.filePath(QStringLiteral("tmp/report.pdf")),
                                     &error, progress.pageSteps(QStringLiteral("Zapisywanie PDF"))))
            run.error = error;
        run.ms = timer.nsecsElapsed() / 1e6;
        run.cpuMs = processorMs(RUSAGE_SELF) - cpuStart;
        if (detail)
            run.executions = detail->executionCount() - executionsBefore;
        run.pages = renderer.pageCount();
        lastPage = renderer.pageTexts(run.pages - 1);
    };
    MainWindowRun window(bench);
    cpuStart = processorMs(RUSAGE_SELF);
    timer.start();
    const ReportRegistry::Result result = window.run(handler);
    run.peakKb = peakKb(RUSAGE_SELF);
    if (result.outcome != ReportRegistry::Outcome::Done)
        run.error = result.message;
    else if (run.previewMs < 0)
        run.error = QStringLiteral("nic nie trafiło do podglądu");
    if (run.error.isEmpty())
        run.figures = totalsAfter(lastPage, label, totals, &run.error);
    return run;
}

// A workbook from its menu handler; `save`: the file the save dialog is answered with (empty: cancelled, the
// workbook stays in Wydruki/).
ReportRun workbook(const char *handler, const std::function<void(ParamDialog &)> &drive, ReportBench &bench,
                   DialogDriver &dialog, const QString &save)
{
    ReportRun run;
    applyDetailCache(bench);
    dialog.drive = drive;
    if (save.isEmpty())
        dialog.dialogs.expectSaveFile(QString()).expectMessage(QStringLiteral("Wydruki"));
    else
        dialog.dialogs.expectSaveFile(save).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    // A statement's row counter is a step of its progress display.
    const RunProgressDisplays displays;
    MainWindowRun window(bench);
    const double cpuStart = processorMs(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    const ReportRegistry::Result result = window.run(handler);
    run.ms = timer.nsecsElapsed() / 1e6;
    run.cpuMs = processorMs(RUSAGE_SELF) - cpuStart;
    run.peakKb = peakKb(RUSAGE_SELF);
    if (result.outcome != ReportRegistry::Outcome::Done)
        run.error = result.message;
    else if (dialog.dialogs.pending() != 0)
        run.error = QStringLiteral("the workbook was not offered");
    return run;
}

std::unique_ptr<xlsx::Workbook> openBook(const QString &path, QString *error)
{
    xlsx::Error e;
    auto book = xlsx::Workbook::open(path, &e);
    if (!book)
        *error = e.text();
    return book;
}

void checkAll(ParamDialog &d, const char *list)
{
    if (QListWidget *items = d.form().checkList(QString::fromLatin1(list)))
        for (int i = 0; i < items->count(); ++i)
            items->item(i)->setCheckState(Qt::Checked);
}

void june2026(ParamDialog &d)
{
    d.form().setRadioIndex(QStringLiteral("RGYear"), kYear2026Index);
    d.form().setRadioIndex(QStringLiteral("RGMonth"), kJuneIndex);
    d.btnOKClick();
}

ReportRun closedOrders(const ScaleReport &report)
{
    return printed(report, "Zamknitezlecenianapracownika1Click", QStringLiteral("PLQK0PD01"),
                   [](ParamDialog &d) {
                       handlerRuns::employeeSales(d, "27", kYearFrom, kYearTo);
                       d.btnOKClick();
                   },
                   QStringLiteral("Ogółem:"), 6);
}

ReportRun customerTurnover(const ScaleReport &report)
{
    return printed(report, "MICustomerTurnoverClick", QStringLiteral("PLQK0PD01"),
                   [](ParamDialog &d) {
                       setPeriod(d, "JvDECTOOdDaty", "JvDECTODoDaty", kYearFrom, kYearTo);
                       checkAll(d, "ChLBoxCTOOddzialy");
                       checkAll(d, "ChLBoxCTPayCat");
                       d.btnOKClick();
                   },
                   QStringLiteral("RAZEM W OKRESIE:"), 3);
}

// The working-time card of branch 1 for June: the month's PIP_SUM rows, one per person, summed as another
// connection sees them once the run committed.
ReportRun workingTimeCard()
{
    ReportBench bench(QStringLiteral("PLQK0PD01"), 1, ReportBench::Host::Own);
    DialogDriver dialog(bench);
    ReportRun run = workbook("MIPIPCalMonthClick", june2026, bench, dialog, QString());
    if (!run.error.isEmpty())
        return run;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("scaleReader"));
        other.setDatabaseName(TDM::databasePath());
        other.setUserName(QStringLiteral("SYSDBA"));
        other.setPassword(InstallSettings::load().localDatabasePassword());
        const bool open = other.open();
        QSqlQuery q(other);
        if (!open || !q.exec(QStringLiteral(
                                 "select count(*), sum(CZAS_PLAN), sum(SPELL_HOURS), sum(XHOLI), sum(XTECH), sum(XPSCK), "
                                 "sum(XLNCH), sum(CAT_AB), sum(CAT_AC), sum(CAT_AD), sum(CAT_OG), sum(CAT_OF) from PIP_SUM "
                                 "where BRANCH = 1 and DATA_MM = 6 and DATA_YY = 2026"))
            || !q.next())
            run.error = QStringLiteral("PIP_SUM: ") + (open ? q.lastError().text() : other.lastError().text());
        else
            for (int i = 0; i < q.record().count(); ++i)
                run.figures << cellNumber(q.value(i).toDouble());
        q = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("scaleReader"));
    return run;
}

// The invoice register of the year, both branches: the rows (column A numbers them) and their net, gross and
// notes summed.
ReportRun invoiceRegister()
{
    ReportBench bench(QStringLiteral("PLQK0PD01"), 1, ReportBench::Host::Own);
    DialogDriver dialog(bench);
    const QString path = bench.folder.filePath(QStringLiteral("tmp/rejestr.xlsx"));
    ReportRun run = workbook("MIInvoiceRegisterExcelClick",
                             [](ParamDialog &d) {
                                 setPeriod(d, "JvDEIRExcOdDaty", "JvDEIRExcDoDaty", kYearFrom, kYearTo);
                                 checkAll(d, "ChLBoxIRExcOddzialy");
                                 d.btnOKClick();
                             },
                             bench, dialog, path);
    if (!run.error.isEmpty())
        return run;
    auto book = openBook(path, &run.error);
    if (!book)
        return run;
    xlsx::Worksheet *sheet = book->sheet(1);
    if (!sheet) {
        run.error = QStringLiteral("the register has no sheet");
        return run;
    }
    double sums[3] = {0, 0, 0};
    qint64 rows = 0;
    for (int row = 1; row <= sheet->lastRow(); ++row) {
        bool numbered = false;
        sheet->text(row, 1).toInt(&numbered);
        if (!numbered)
            continue;
        ++rows;
        for (int c = 0; c < 3; ++c)
            sums[c] += sheet->value(row, 16 + c).toDouble();
    }
    run.figures << QString::number(rows);
    for (double s : sums)
        run.figures << cellNumber(s);
    return run;
}

// The dealer group's sales report for June, branch sheets: invoices, hours, labour, parts and margin of every
// line summed per column.
ReportRun groupSales()
{
    ReportBench bench(QStringLiteral("PLQK0PD11"), 1, ReportBench::Host::Own);
    DialogDriver dialog(bench);
    ReportRun run = workbook("MISalesReportXJClick", june2026, bench, dialog, QString());
    if (!run.error.isEmpty())
        return run;
    auto book = openBook(bench.folder.filePath(QStringLiteral("Wydruki/Raport_sprzedazy_XJ_20266.xlsx")), &run.error);
    if (!book)
        return run;
    double sums[5] = {0, 0, 0, 0, 0};
    for (const QString &name : book->sheetNames()) {
        if (!name.startsWith(QStringLiteral("Oddział")))
            continue;
        xlsx::Worksheet *sheet = book->sheet(name);
        for (int row = 7; row <= 27; ++row)
            for (int c = 0; c < 5; ++c)
                sums[c] += sheet->value(row, 4 + c).toDouble();
    }
    for (double s : sums)
        run.figures << cellNumber(s);
    return run;
}

// The unattended stock job of dealer 04 (STANMAG+PWT+PL04) as the scheduler starts it: the program with its
// argument, a program folder of its own, a mail server on loopback. Its time and peak memory are the job
// process's; its figures the totals of the stock and work-in-progress PDF it mails.
ReportRun stockJob(const QString &hostDir)
{
    ReportRun run;
    TempProgramFolder folder;
    mail::testing::SmtpSink sink;
    if (!folder.isValid() || !sink.startError().isEmpty()) {
        run.error = QStringLiteral("no program folder or mail server: ") + sink.startError();
        return run;
    }
    if (!InstallSettings::write(folder.filePath(QStringLiteral("ReportsBRX.ini")), jobInstallation(sink.port()), &run.error))
        return run;
    QProcess job;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRX_PROGRAM_DIR"), folder.path());
    env.insert(QStringLiteral("ODBCINI"), hostDir + QStringLiteral("/odbc.ini"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    job.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    job.start(builtProgramDir() + QStringLiteral("/ReportsBRX"), {QStringLiteral("STANMAG+PWT+PL04")});
    const bool ended = job.waitForFinished(600000);
    run.ms = timer.nsecsElapsed() / 1e6;
    // The job is the only child this process has waited for: its peak and processor time are the children's.
    run.peakKb = peakKb(RUSAGE_CHILDREN);
    run.cpuMs = processorMs(RUSAGE_CHILDREN);
    if (!ended || job.exitStatus() != QProcess::NormalExit || job.exitCode() != 0) {
        run.error = QStringLiteral("the job failed: ") + QString::fromLocal8Bit(job.readAllStandardError()).right(600);
        return run;
    }
    const QList<mail::testing::SmtpSink::Received> mails = sink.received();
    QByteArray pdf;
    for (const auto &m : mails)
        for (const QJsonValue &v : m.parsed.value(QStringLiteral("parts")).toArray())
            if (v.toObject().value(QStringLiteral("filename")).toString().endsWith(QStringLiteral(".pdf")))
                pdf = QByteArray::fromBase64(v.toObject().value(QStringLiteral("data")).toString().toLatin1());
    if (mails.size() != 1 || pdf.isEmpty()) {
        run.error = QStringLiteral("%1 mails, no PDF attached").arg(mails.size());
        return run;
    }
    const QString path = folder.filePath(QStringLiteral("tmp/stock.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        run.error = QStringLiteral("cannot write ") + path;
        return run;
    }
    file.close();
    // pdftotext -layout keeps a total's line whole: its label, then its numbers.
    for (const QString &line : pdfText(path).split(QLatin1Char('\n'))) {
        if (!line.contains(QStringLiteral("Razem")))
            continue;
        for (const QString &field : line.split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts)) {
            const QString number = printedNumber(field);
            if (!number.isEmpty())
                run.figures << number;
        }
    }
    if (run.figures.isEmpty())
        run.error = QStringLiteral("no totals in the mailed PDF");
    return run;
}

} // namespace

const std::vector<ScaleReport> &scaleReports()
{
    static const std::vector<ScaleReport> reports{
        {"closed", "closed orders per employee (printed)", true, true, "qryZlecPracqkf012"},
        {"card", "working-time card, dealer 01 branch 1, June", true, false},
        {"register", "invoice register (Excel)", true, false},
        {"turnover", "customer turnover (printed)", true, true, "qryCustParts"},
        {"group", "group sales (dealer 11 scaled), June", true, false},
        {"stock", "stock job (dealer 04, not scaled)", false, false},
    };
    return reports;
}

const ScaleReport *scaleReport(const QString &key)
{
    for (const ScaleReport &r : scaleReports())
        if (key == QLatin1String(r.key))
            return &r;
    return nullptr;
}

ReportRun runReport(const QString &key, const QString &hostDir, bool detailCache, bool window)
{
    qputenv("ODBCINI", (hostDir + QStringLiteral("/odbc.ini")).toLocal8Bit());
    detailCacheOn = detailCache;
    windowOn = window;
    if (key == QLatin1String("closed"))
        return closedOrders(*scaleReport(key));
    if (key == QLatin1String("card"))
        return workingTimeCard();
    if (key == QLatin1String("register"))
        return invoiceRegister();
    if (key == QLatin1String("turnover"))
        return customerTurnover(*scaleReport(key));
    if (key == QLatin1String("group"))
        return groupSales();
    if (key == QLatin1String("stock"))
        return stockJob(hostDir);
    ReportRun run;
    run.error = QStringLiteral("no report ") + key;
    return run;
}

} // namespace brx::bench
