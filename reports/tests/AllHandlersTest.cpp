// Every handler the program registers, run on the demo host from a registry filled by the program's own
// registration calls and a context of the program's shape: each ends without an error, and afterwards every
// query of the main window is closed, unfiltered and back on its own SQL text. One case per handler (a job's
// steps, and the two TETA exports that follow one another, together), on a bench of its own, so that a failure
// names its report; one more case fails for a registered handler that no case runs.
#include "reports/tests/HandlerRuns.h"
#include "testing/LocalTransactions.h"

#include "core/InstallSettings.h"
#include "mail/tests/SmtpSink.h"
#include "run/StartupArguments.h"
#include "worktime/TetaDelivery.h"
#include "xlsx/CellRef.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;
using namespace brx::testing::handlerRuns;
using brx::mail::testing::SmtpSink;

namespace {

// Every query of the main window as a handler must leave it, and no local transaction of ours open.
void expectQueriesSetBack(ReportBench &bench, const QString &handler)
{
    expectNoOpenLocalTransaction(bench.localDb, handler + QStringLiteral(" ended"));
    for (const QString &name : bench.queries->names()) {
        const Query &q = bench.query(name);
        EXPECT_FALSE(q.isActive()) << handler.toStdString() << " left " << name.toStdString() << " open";
        EXPECT_FALSE(q.isFiltered()) << handler.toStdString() << " left " << name.toStdString() << " filtered";
        EXPECT_EQ(q.sql(), q.sqlTemplate()) << handler.toStdString() << " changed the text of " << name.toStdString();
    }
}

// BRX_KEEP_WORKBOOK_DIR keeps what a handler wrote, named by the handler, for a look at it (LibreOffice,
// pdftoppm): a file, or every file of a folder.
void keepOutput(const QString &handler, const QString &path)
{
    const QString keep = qEnvironmentVariable("BRX_KEEP_WORKBOOK_DIR");
    if (keep.isEmpty())
        return;
    const QFileInfo info(path);
    const QStringList files = info.isDir() ? QDir(path).entryList(QDir::Files) : QStringList{info.fileName()};
    const QDir from = info.isDir() ? QDir(path) : info.dir();
    for (const QString &file : files) {
        const QString to = keep + QLatin1Char('/') + handler + QLatin1Char('-') + file;
        QFile::remove(to);
        QFile::copy(from.filePath(file), to);
    }
}

// True when a text cell holds what its number format says is a number or a date: "12", "-3.5" or "1,5" in a
// cell formatted "0" or "##0.00", "2026-03-10" in one formatted "yyyy-mm-dd". Excel marks such a cell as a
// number stored as text, and it cannot be summed or sorted as a number.
bool numberStoredAsText(const QString &text, xlsx::NumberFormatKind kind)
{
    const QString t = text.trimmed();
    if (kind == xlsx::NumberFormatKind::Number) {
        bool ok = false;
        QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok;
    }
    return kind == xlsx::NumberFormatKind::Date && QDate::fromString(t, Qt::ISODate).isValid();
}

// A written statement as an office reads it: no text cell keeps the host's trailing blanks or shows its
// no-date 0001-01-01, no number or date stands as a text in a cell formatted for it, and "KONIEC ZESTAWIENIA"
// stands left-aligned, so that it is read whole.
void expectFinishedLook(const QString &handler, const QString &target)
{
    xlsx::Error error;
    auto book = xlsx::Workbook::open(target, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    for (int s = 1; s <= book->sheetCount(); ++s) {
        xlsx::Worksheet &ws = *book->sheet(s);
        const int last = ws.lastRow();
        for (int row = 1; row <= last; ++row)
            for (int column = 1; column <= 60; ++column) {
                const QVariant value = ws.value(row, column);
                if (value.typeId() != QMetaType::QString)
                    continue;
                const QString text = value.toString();
                const std::string where = handler.toStdString() + " " + ws.name().toStdString() + " "
                                          + xlsx::cellRef(row, column).toStdString() + ": \"" + text.toStdString() + "\"";
                EXPECT_FALSE(!text.isEmpty() && text.back().isSpace()) << where;
                EXPECT_FALSE(text.contains(QLatin1String("0001-01-01"))) << where;
                EXPECT_FALSE(numberStoredAsText(text, ws.numberFormatKind(row, column)))
                    << where << " is a number stored as text (format \"" << ws.numberFormat(row, column).toStdString() << "\")";
                if (text == QLatin1String("KONIEC ZESTAWIENIA")) {
                    EXPECT_EQ(ws.format(row, column).alignment.horizontal, xlsx::HorizontalAlignment::Left) << where;
                }
            }
    }
}

// Runs a statement whose dialogs are set up: it ends well, writes `target`, answers every dialog and sets the
// queries back.
void runStatementTo(ReportBench &bench, DialogDriver &dialog, QStringList &ran, const QString &handler,
                    const QString &target)
{
    const ReportRegistry::Result result = bench.run(handler);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_TRUE(QFile::exists(target));
    keepOutput(handler, target);
    expectFinishedLook(handler, target);
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    expectQueriesSetBack(bench, handler);
    ran << handler;
}

// One case: the handlers it runs (in this order, on one bench), and how.
struct HandlerCase
{
    const char *name; // the case's name: its handler, or the last one of the handlers it runs together
    std::vector<const char *> handlers;
    std::function<void(ReportBench &, DialogDriver &, QStringList &ran)> run;
};

// A printed report, through its dialog.
HandlerCase printed(const LayoutRun &run)
{
    return {run.handler, {run.handler}, [&run](ReportBench &bench, DialogDriver &dialog, QStringList &ran) {
                const QString handler = QString::fromLatin1(run.handler);
                dialog.drive = [&](ParamDialog &d) {
                    if (run.drive)
                        run.drive(d, bench);
                };
                bench.lastPdf.clear();
                const ReportRegistry::Result result = bench.run(handler);
                EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
                EXPECT_FALSE(bench.lastPdf.isEmpty()) << "nothing printed";
                expectQueriesSetBack(bench, handler);
                ran << handler;
            }};
}

void creditCardRegister(ReportBench &bench, DialogDriver &dialog, QStringList &ran)
{
    SCOPED_TRACE("the credit-card register: its dialog, the save dialog and the question");
    const QString handler = QStringLiteral("MIRejestrSprzedayPTCCClick");
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("karta.xlsx"));
    dialog.drive = [&bench](ParamDialog &d) { period("jvDE1OdDaty", "jvDE1DoDaty")(d, bench); };
    dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    runStatementTo(bench, dialog, ran, handler, target);
}

// The invoice and parts statements: the period of the year, the save dialog and the question.
void yearStatement(ReportBench &bench, DialogDriver &dialog, QStringList &ran, const char *name)
{
    const QString handler = QString::fromLatin1(name);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("zestawienie.xlsx"));
    dialog.drive = [](ParamDialog &d) {
        if (d.Mode() == 37) { // the kits per employee: their selection page
            employeeSales(d, "37", QDate(2026, 1, 1), QDate(2026, 12, 31));
            d.btnOKClick();
            return;
        }
        const bool register32 = d.Mode() == 32;
        const bool claims28 = d.Mode() == 28;
        setPeriod(d, register32 ? "JvDEIRExcOdDaty" : claims28 ? "JvDEGwarOdDaty" : "jvDE1OdDaty",
                  register32 ? "JvDEIRExcDoDaty" : claims28 ? "JvDEGwarDoDaty" : "jvDE1DoDaty",
                  QDate(2026, 1, 1), QDate(2026, 12, 31));
        if (QListWidget *branches = d.form().checkList(QStringLiteral("ChLBoxIRExcOddzialy")); register32 && branches)
            for (int i = 0; i < branches->count(); ++i)
                branches->item(i)->setCheckState(Qt::Checked);
        d.btnOKClick();
    };
    dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    runStatementTo(bench, dialog, ran, handler, target);
}

// The package statements over every library: the period of the year, the save dialog, the question and the
// message naming the libraries the demo host does not have.
void packageStatement(ReportBench &bench, DialogDriver &dialog, QStringList &ran, const char *name)
{
    const QString handler = QString::fromLatin1(name);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("pakiety.xlsx"));
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 1, 1), QDate(2026, 12, 31));
        d.btnOKClick();
    };
    dialog.dialogs.expectSaveFile(target)
        .expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No)
        .expectMessage(QStringLiteral("PLQK0PD03, PLQK0PD05, PLQK0PD08, PLQK0PD09, PLQK0PD10, PLQK0PD12,"));
    runStatementTo(bench, dialog, ran, handler, target);
}

void stockCard(ReportBench &bench, DialogDriver &dialog, QStringList &ran)
{
    SCOPED_TRACE("the stock card: its page has no OK step, so only Cancel ends the dialog and nothing is printed");
    const QString handler = QStringLiteral("Kartoteka1Click");
    bool stayedOpen = false;
    dialog.drive = [&stayedOpen](ParamDialog &d) {
        d.btnOKClick();
        stayedOpen = d.modalResult() == ParamDialog::mrNone;
        d.btnCancelClick();
    };
    bench.lastPdf.clear();
    const ReportRegistry::Result result = bench.run(handler);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(bench.lastPdf.isEmpty());
    expectQueriesSetBack(bench, handler);
    ran << handler;
}

// The stock statements: the period or the stock-take batch, the save dialog and the question.
void stockStatement(ReportBench &bench, DialogDriver &dialog, QStringList &ran, const char *name)
{
    const QString handler = QString::fromLatin1(name);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("magazyn.xlsx"));
    dialog.drive = [](ParamDialog &d) {
        if (d.Mode() == 33)
            d.form().control<QLineEdit>(QStringLiteral("edWsad"))->setText(QStringLiteral("L1-11/26"));
        else
            setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 11, 1), QDate(2026, 11, 30));
        d.btnOKClick();
    };
    dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    runStatementTo(bench, dialog, ran, handler, target);
}

// The working-time cards of dealer 04: copy and procedure of the month, no workbook.
void workingTimeCards(ReportBench &bench, DialogDriver &dialog, QStringList &ran, const char *name)
{
    const QString handler = QString::fromLatin1(name);
    dialog.drive = [](ParamDialog &d) { d.btnOKClick(); };
    const ReportRegistry::Result result = bench.run(handler);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(bench.shell.statusLines.value(bench.shell.statusLines.size() - 1),
              QStringLiteral("Koniec procedury ewidencji czasu pracy"));
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    expectQueriesSetBack(bench, handler);
    ran << handler;
}

// The mechanic hours workbooks: period, copy, procedure, the save dialog and the question.
void mechanicHours(ReportBench &bench, DialogDriver &dialog, QStringList &ran, const char *name)
{
    const QString handler = QString::fromLatin1(name);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("godziny.xlsx"));
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 11, 1), QDate(2026, 11, 30));
        d.btnOKClick();
    };
    dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    const ReportRegistry::Result result = bench.run(handler);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_TRUE(QFile::exists(target));
    keepOutput(handler, target);
    expectFinishedLook(handler, target);
    EXPECT_EQ(bench.shell.statusLines.value(bench.shell.statusLines.size() - 1), QStringLiteral("Koniec procedury"));
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    expectQueriesSetBack(bench, handler);
    ran << handler;
}

void salesReportXJ(ReportBench &bench, DialogDriver &dialog, QStringList &ran)
{
    SCOPED_TRACE("the dealer group's sales report: March, the copies, the procedure, the save dialog and the question");
    const QString handler = QStringLiteral("MISalesReportXJClick");
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("xj.xlsx"));
    dialog.drive = [](ParamDialog &d) {
        d.form().setRadioIndex(QStringLiteral("RGYear"), 1);
        d.form().setRadioIndex(QStringLiteral("RGMonth"), 2);
        d.btnOKClick();
    };
    dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    const ReportRegistry::Result result = bench.run(handler);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_TRUE(QFile::exists(target));
    keepOutput(handler, target);
    expectFinishedLook(handler, target);
    EXPECT_EQ(bench.shell.statusLines.value(bench.shell.statusLines.size() - 1), QStringLiteral("Koniec procedury"));
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    expectQueriesSetBack(bench, handler);
    ran << handler;
}

// The Workshop Performance items of dealer 04: right, month, copy and procedure, no workbook.
void workshopPerformance(ReportBench &bench, DialogDriver &dialog, QStringList &ran, const char *name)
{
    const QString handler = QString::fromLatin1(name);
    dialog.drive = [](ParamDialog &d) { d.btnOKClick(); };
    ReportContext context = bench.context();
    context.settings.userId = QStringLiteral("JKOWAL"); // holds every right of PL04
    const ReportRegistry::Result result = bench.registry.run(handler, context);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_TRUE(bench.shell.statusLines.value(bench.shell.statusLines.size() - 1).startsWith(QStringLiteral("Koniec procedury")));
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    expectQueriesSetBack(bench, handler);
    ran << handler;
}

void summaryExport(ReportBench &bench, DialogDriver &dialog, QStringList &ran)
{
    SCOPED_TRACE("the working-time summary export: the group's card and the summary in a documents folder of its own");
    const QString handler = QStringLiteral("MIPIPexportClick");
    QTemporaryDir home, out;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    dialog.drive = [](ParamDialog &d) { d.btnOKClick(); };
    dialog.dialogs.expectSaveFile(out.filePath(QStringLiteral("karta.xlsx")))
        .expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    const ReportRegistry::Result result = bench.run(handler);
    qputenv("HOME", oldHome);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    keepOutput(handler, out.path());
    keepOutput(handler, home.path());
    EXPECT_EQ(bench.shell.statusLines.value(bench.shell.statusLines.size() - 1),
              QStringLiteral("Koniec procedury ewidencji czasu pracy - OK"));
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    expectQueriesSetBack(bench, handler);
    ran << handler;
}

// The customer workbooks and the GUS check (no register library installed).
struct CustomerRun
{
    const char *handler, *from, *to, *notice;
};

const CustomerRun kCustomerRuns[] = {
    {"MICustomerDataClick", "JvDECDOdDaty", "JvDECDDoDaty", nullptr},
    {"MICustomerDataPYClick", nullptr, nullptr, nullptr},
    {"MICustomerListClick", nullptr, nullptr, nullptr},
    {"MIActiveCustomersClick", "JvDEActiveCustomersOdDaty", "JvDEActiveCustomersDoDaty", nullptr},
    {"Obrotyklientwzpodzia1Click", "jvDE1OdDaty", "jvDE1DoDaty", nullptr},
    {"WeryfikacjaklientwwGUS1Click", "jvDE1OdDaty", "jvDE1DoDaty", "Nie można załadować procedury"},
};

void customerWorkbook(ReportBench &bench, DialogDriver &dialog, QStringList &ran, const CustomerRun &r)
{
    const QString handler = QString::fromLatin1(r.handler);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("klienci.xlsx"));
    dialog.drive = [&r](ParamDialog &d) {
        if (r.from)
            setPeriod(d, r.from, r.to, QDate(2026, 12, 1), QDate(2026, 12, 11));
        d.btnOKClick();
    };
    dialog.dialogs.expectSaveFile(target);
    if (r.notice)
        dialog.dialogs.expectMessage(QString::fromUtf8(r.notice));
    dialog.dialogs.expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    runStatementTo(bench, dialog, ran, handler, target);
}

// The TETA exports: the branch test variant into a picked folder, then the importer files mailed.
void tetaExports(ReportBench &bench, DialogDriver &dialog, QStringList &ran)
{
    QTemporaryDir home, out;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    SmtpSink sink;
    ASSERT_TRUE(sink.startError().isEmpty()) << sink.startError().toStdString();
    const QString ini = bench.folder.filePath(InstallSettings::fileName());
    ASSERT_TRUE(InstallSettings::write(ini, {{QStringLiteral("SmtpHost"), QStringLiteral("127.0.0.1")},
                                             {QStringLiteral("SmtpPort"), QString::number(sink.port())},
                                             {QStringLiteral("SmtpTls"), QStringLiteral("off")},
                                             {QStringLiteral("ReportMailSender"), QStringLiteral("noreply@dealer.example.pl")}}));
    bench.installation = InstallSettings(ini);
    const QString folder = out.path();
    bench.adjustContext = [folder](ReportContext &c) {
        c.settings.userId = QStringLiteral("JKOWAL");
        c.settings.record.set(ust::TETA_FOLDER_OT_50, folder);
        c.settings.record.set(ust::TETA_FOLDER_IH, folder);
    };
    setTetaMailPause(0);
    dialog.drive = [](ParamDialog &d) {
        if (d.Mode() == 35)
            d.JvBitBtn1Click();
        else
            d.btnOKClick();
    };
    dialog.dialogs.expectDirectory(folder).expectMessage(QStringLiteral("Procedura exportu plików do TETA"));
    dialog.dialogs.expectMessage(QStringLiteral("Koniec procedury exportu zbiorczych plików MZLT do TETA"));
    for (const char *name : {"MITETA_BranchClick", "MITETA_AllClick"}) {
        const QString handler = QString::fromLatin1(name);
        const ReportRegistry::Result result = bench.run(handler);
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << name << ": " << result.message.toStdString();
        keepOutput(handler, folder);
        expectQueriesSetBack(bench, handler);
        ran << handler;
    }
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    EXPECT_EQ(sink.received().size(), 2); // IH_ALL_ and BONUS_ALL_ of November
    setTetaMailPause(3000);
    bench.adjustContext = {};
    qputenv("HOME", oldHome);
}

// The stock job's two steps, as the command line runs them.
void stockJob(ReportBench &bench, DialogDriver &, QStringList &ran)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.startError().isEmpty()) << sink.startError().toStdString();
    const QString ini = bench.folder.filePath(InstallSettings::fileName());
    ASSERT_TRUE(InstallSettings::write(ini, {{QStringLiteral("SmtpHost"), QStringLiteral("127.0.0.1")},
                                             {QStringLiteral("SmtpPort"), QString::number(sink.port())},
                                             {QStringLiteral("SmtpTls"), QStringLiteral("off")},
                                             {QStringLiteral("ReportMailSender"), QStringLiteral("brxraporty@dealer.example.pl")},
                                             {QStringLiteral("MailContactAddresses"), QStringLiteral("helpdesk@importer.example.pl")}}));
    bench.installation = InstallSettings(ini);
    QSqlQuery insert(bench.localDb.IBDBReports());
    insert.prepare(QStringLiteral("insert into MAIL_CONFIG (PAR1, LIB, BRANCH, MAIL_TO, MAIL_CC) values (?, ?, ?, ?, '')"));
    const QString job = QStringLiteral("STANMAG+PWT+PL04_TEST");
    for (const QString &v : {job, QStringLiteral("PLQK0PD04"), QStringLiteral("1"),
                             QStringLiteral("magazyn@dealer.example.pl")})
        insert.addBindValue(v);
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    bench.jobs = StartupArguments::recognise({job}).jobs;

    JobStepResult previous;
    for (const QString &step : {QStringLiteral("StanmagazynuPwTClick"), QStringLiteral("WyslijSTANMAGPlikMail")}) {
        SCOPED_TRACE(step.toStdString());
        ReportContext context = bench.context();
        context.unattended = true;
        context.previousStep = previous;
        const ReportRegistry::Result result = bench.registry.run(step, context);
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        expectQueriesSetBack(bench, step);
        previous = result.step;
        ran << step;
    }
    ASSERT_EQ(sink.received().size(), 1);
    EXPECT_EQ(sink.received().at(0).rcptTo, QStringList{QStringLiteral("magazyn@dealer.example.pl")});
    bench.jobs = JobFlags();
}

using Step = void (*)(ReportBench &, DialogDriver &, QStringList &, const char *);

// A case per handler of `names`, each run by `step`.
void addEach(std::vector<HandlerCase> &cases, std::initializer_list<const char *> names, Step step)
{
    for (const char *name : names)
        cases.push_back({name, {name}, [name, step](ReportBench &bench, DialogDriver &dialog, QStringList &ran) {
                             SCOPED_TRACE(name);
                             step(bench, dialog, ran, name);
                         }});
}

std::vector<HandlerCase> handlerCases()
{
    std::vector<HandlerCase> cases;
    for (const LayoutRun &run : kRuns)
        cases.push_back(printed(run));
    cases.push_back({"MIRejestrSprzedayPTCCClick", {"MIRejestrSprzedayPTCCClick"}, creditCardRegister});
    addEach(cases,
            {"Zestawieniefalturexcel1Click", "ZestawieniefakturyzaliczkowychexcelN1Click",
             "ZestawieniezagregowanychfakturkorygujcychexcelN1Click", "MIPartsPurchaseClick", "MIPartsSalesClick",
             "MIRaportKontrolnySprzedazyCzesciUpustyClick", "MIInvoiceRegisterExcelClick", "MIPartsIssuesClick",
             "ListazafakturowanychczaswKST1Click", "MIZestawienieWnioskowClick", "Zestawieniekosztwwewntrznych1Click",
             "MIPKSalesClick"},
            yearStatement);
    addEach(cases, {"Sprzedapakietwexcel1Click", "SprzedapakietwZTNAVO1Click"}, packageStatement);
    cases.push_back({"Kartoteka1Click", {"Kartoteka1Click"}, stockCard});
    addEach(cases,
            {"ZestawieniedokumentwPZexcel1Click", "Eksportstanucz1Click", "Kartotekacz1Click",
             "Wydrukczescinaotwartejinwentaryzacji1Click", "Raportkontrolnysprzedazyoprogramowania1Click"},
            stockStatement);
    addEach(cases, {"MIPIPCalMonthClick", "MIPIPRepMonthClick"}, workingTimeCards);
    addEach(cases, {"MIMechanicHoursClick", "MIMechanicHoursPCClick"}, mechanicHours);
    cases.push_back({"MISalesReportXJClick", {"MISalesReportXJClick"}, salesReportXJ});
    addEach(cases, {"MIWP_BranchClick", "MIWP_ALLClick", "MIWP_Forecast2Click"}, workshopPerformance);
    cases.push_back({"MIPIPexportClick", {"MIPIPexportClick"}, summaryExport});
    for (const CustomerRun &r : kCustomerRuns)
        cases.push_back({r.handler, {r.handler}, [&r](ReportBench &bench, DialogDriver &dialog, QStringList &ran) {
                             SCOPED_TRACE(r.handler);
                             customerWorkbook(bench, dialog, ran, r);
                         }});
    cases.push_back({"MITETA_AllClick", {"MITETA_BranchClick", "MITETA_AllClick"}, tetaExports});
    cases.push_back({"WyslijSTANMAGPlikMail", {"StanmagazynuPwTClick", "WyslijSTANMAGPlikMail"}, stockJob});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<HandlerCase> &info)
{
    return info.param.name;
}

} // namespace

class AllHandlers : public ::testing::TestWithParam<HandlerCase>
{
};

INSTANTIATE_TEST_SUITE_P(Registered, AllHandlers, ::testing::ValuesIn(handlerCases()), caseName);

TEST_P(AllHandlers, EndsCleanlyAndSetsTheQueriesBack)
{
    const HandlerCase &c = GetParam();
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver dialog(bench);
    QStringList ran;
    // Nothing of ours stays open while a person would answer a dialog.
    dialog.dialogs.whenShown = [&bench](const ScriptedDialogs::Shown &shown) {
        expectNoOpenLocalTransaction(bench.localDb, QStringLiteral("the %1 dialog \"%2%3\"")
                                                        .arg(shown.kind, shown.message.text, shown.request.fileName));
    };
    c.run(bench, dialog, ran);
    QStringList named;
    for (const char *handler : c.handlers)
        named << QString::fromLatin1(handler);
    EXPECT_EQ(ran, named) << "the case ran other handlers than it names";
}

// No handler of the registry is left out of the cases above.
TEST(AllHandlersCovered, EveryRegisteredHandlerHasItsCase)
{
    ReportRegistry registry;
    registerReports(registry);
    registerWorktime(registry);
    QStringList registered = registry.names();
    registered.sort();
    QStringList covered;
    for (const HandlerCase &c : handlerCases())
        for (const char *handler : c.handlers)
            if (!covered.contains(QString::fromLatin1(handler)))
                covered << QString::fromLatin1(handler);
    covered.sort();
    EXPECT_EQ(covered, registered);
}
