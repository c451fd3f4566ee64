/*
 * Tests how the program's startup reads its command line and what it does with each result. The
 * first test checks one table of arguments against StartupArguments::recognise. The Startup tests
 * swap login, database, settings and quit for lambdas in Startup::Services, so they can record
 * call order and exit codes without a real login or real settings. Jobs run ScriptedHandler
 * objects that log one line per run and can be made to throw. The last test checks that
 * UnattendedDialogs writes its messages to the program folder's log and gives back each question's
 * safe answer.
 */
#include "app/Startup.h"
#include "app/UnattendedDialogs.h"
#include "app/fMain.h"
#include "dataset/DataError.h"
#include "run/ReportRegistry.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// One row of the argument table: the trace name, then the expected login, job, batch account, PIP
// flag and error for those arguments.
struct ArgCase
{
    const char *name;
    QStringList args;
    bool login;
    StartupArguments::Job job;
    bool batch;
    bool pip;
    bool error;
};

class ScriptedHandler : public ReportHandler
{
public:
    ScriptedHandler(QStringList *log, QString name, bool succeed) : m_log(log), m_name(std::move(name)), m_ok(succeed) {}
    // Logs the handler's name, "unattended" or "menu", and the arguments joined by '|'. The line
    // is written before the failure is thrown, so a failing step still counts as one logged step.
    void run(ReportContext &context) override
    {
        m_log->append(m_name + (context.unattended ? QStringLiteral(" unattended ") : QStringLiteral(" menu "))
                      + context.arguments.join(QLatin1Char('|')));
        if (!m_ok)
            throw DataError(QStringLiteral("Nie udało się wysłać maila."));
    }

private:
    // Not owned; the list must outlive every run of the registry that holds this handler.
    QStringList *m_log;
    QString m_name;
    bool m_ok;
};

void addHandler(ReportRegistry &registry, QStringList *log, const char *name, bool succeed = true)
{
    const QString n = QString::fromLatin1(name);
    // The factory captures the pointer and the name by value, so each run builds a fresh handler
    // that writes to the same log.
    registry.add(n, [log, n, succeed] { return std::make_unique<ScriptedHandler>(log, n, succeed); });
}

} // namespace

TEST(StartupArguments, RecognisesEachJobByItsOwnRule)
{
    using Job = StartupArguments::Job;
    const QString s = QStringLiteral("software");
    // Only lower-case "software" with a non-blank, name-like library is a software job. "Software"
    // and "SOFTWARE" start no job. The stock text matches anywhere inside the argument, but only
    // in upper case. PIP11_CSV is compared after upper-casing and must be the whole argument; it
    // sets batch and PIP but no job.
    const ArgCase cases[] = {
        {"no argument: login", {}, true, Job::None, false, false, false},
        {"empty first argument counts as none", {QString()}, true, Job::None, false, false, false},
        {"software with a library", {s, QStringLiteral(" PLQK0PD04 ")}, false, Job::SoftwareReport, true, false, false},
        {"software without a library is an error", {s}, false, Job::None, false, false, true},
        {"software with a blank library is an error", {s, QStringLiteral("   ")}, false, Job::None, false, false, true},
        {"software with a library that is no name", {s, QStringLiteral("PL;DROP")}, false, Job::None, false, false, true},
        {"Software: no job, stored user", {QStringLiteral("Software"), QStringLiteral("PLQK0PD04")}, false, Job::None,
         false, false, false},
        {"SOFTWARE: no job, stored user", {QStringLiteral("SOFTWARE")}, false, Job::None, false, false, false},
        {"stock argument inside other text", {QStringLiteral("x_STANMAG+PWT+PL_1")}, false, Job::StockMail, true,
         false, false},
        {"stock argument in lower case: no job", {QStringLiteral("stanmag+pwt+pl")}, false, Job::None, false, false,
         false},
        {"PIP11_CSV", {QStringLiteral("PIP11_CSV")}, false, Job::None, true, true, false},
        {"pip11_csv after upper-casing", {QStringLiteral("pip11_Csv")}, false, Job::None, true, true, false},
        {"PIP11_CSV with more text: plain argument", {QStringLiteral("PIP11_CSV2")}, false, Job::None, false, false,
         false},
        {"any other argument", {QStringLiteral("/debug")}, false, Job::None, false, false, false},
    };
    for (const ArgCase &c : cases) {
        // Names the failing row in the output, since every row shares the same EXPECTs.
        SCOPED_TRACE(c.name);
        const StartupArguments a = StartupArguments::recognise(c.args);
        EXPECT_EQ(a.runsLogin(), c.login);
        EXPECT_EQ(a.job, c.job);
        EXPECT_EQ(a.batchAccount, c.batch);
        EXPECT_EQ(a.pip11Csv, c.pip);
        EXPECT_EQ(!a.error.isEmpty(), c.error) << a.error.toStdString();
        // Only a job makes a run unattended: PIP11_CSV sets a batch account, yet it stays a normal
        // run.
        EXPECT_EQ(a.unattended(), c.job != Job::None);
    }
    // The library is trimmed: " PLQK0PD04 " is stored as "PLQK0PD04".
    EXPECT_EQ(StartupArguments::recognise({s, QStringLiteral(" PLQK0PD04 ")}).library, QStringLiteral("PLQK0PD04"));
}

TEST(Startup, CancelledLoginEndsTheProgramBeforeAnyWork)
{
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    QStringList order;
    Startup::Services services;
    // Each service writes its name into `order`, so the test can check which steps ran and in what
    // sequence.
    services.openLocalDatabase = [&](QString *) { order << QStringLiteral("database"); return true; };
    services.createHolders = [&](TfrmMain &) { order << QStringLiteral("holders"); };
    services.login = [&](TfrmMain &w) {
        order << QStringLiteral("login");
        // The login runs before the main window is shown.
        EXPECT_FALSE(w.isVisible());
        return false;
    };
    int updateChecks = 0;
    services.checkForUpdate = [&](QObject *) { ++updateChecks; };
    Startup startup(StartupArguments::recognise({}), registry, {}, services);
    EXPECT_FALSE(startup.prepare());
    EXPECT_EQ(startup.exitCode(), 0);
    // The local database is attached after the login: a cancelled login never attaches it.
    EXPECT_EQ(order, (QStringList{QStringLiteral("holders"), QStringLiteral("login")}));
    // A cancelled login also leaves the update timer stopped and never calls the update check.
    EXPECT_FALSE(startup.mainWindow()->tUpdProgram()->isActive());
    EXPECT_EQ(updateChecks, 0);
}

TEST(Startup, ALocalDatabaseThatDoesNotOpenEndsTheProgramWithItsMessage)
{
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    Startup::Services services;
    // Fills in the error text and reports failure; the ScriptedDialogs below expect a message that
    // starts with this text.
    services.openLocalDatabase = [](QString *error) {
        *error = QStringLiteral("Nie można otworzyć bazy lokalnej Dane/BRXReports.FDB.");
        return false;
    };
    bool loggedIn = false;
    services.login = [&](TfrmMain &) { return loggedIn = true; };
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Nie można otworzyć bazy lokalnej"));
    Startup startup(StartupArguments::recognise({}), registry, {}, services);
    EXPECT_FALSE(startup.prepare());
    // A failed database open ends with a non-zero code, unlike the cancelled login, which ends
    // with 0.
    EXPECT_NE(startup.exitCode(), 0);
    EXPECT_TRUE(loggedIn); // attached after the login
    EXPECT_FALSE(startup.mainWindow()->isVisible());
}

TEST(Startup, InteractiveRunAppliesTheRulesOfTheLoggedInDealer)
{
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    Startup::Services services;
    QString library = QStringLiteral("PLQK0PD01");
    services.login = [&](TfrmMain &) {
        library = QStringLiteral("PLQK0PD04"); // the login chose dealer 04
        return true;
    };
    // The library is read through this service after the login, so the menu follows dealer 04 and
    // not the 01 held before.
    services.settingsLibrary = [&] { return library; };
    services.settingsUser = [] { return QStringLiteral("JKOWAL"); };
    bool quit = false;
    services.quit = [&](int) { quit = true; };
    // The third argument is the list of user names passed to Startup; here the stored user,
    // JKOWAL, is not in it.
    Startup startup(StartupArguments::recognise({}), registry, {QStringLiteral("ADMBRX1")}, services);
    ASSERT_TRUE(startup.prepare());
    TfrmMain &w = *startup.mainWindow();
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.menuItem(QStringLiteral("MIMH"))->isVisible());
    EXPECT_FALSE(w.menuItem(QStringLiteral("MITETA"))->isEnabled());
    EXPECT_TRUE(w.tUpdProgram()->isActive());
    EXPECT_FALSE(quit);
    // With no job, runJob gives no value, and quit is not called during prepare.
    EXPECT_FALSE(startup.runJob().has_value());
}

TEST(Startup, ArgumentRunsSkipTheLoginAndReadNoSettingsForTheMenu)
{
    brx::testing::TempProgramFolder folder;
    // Neither argument starts a job: "Software" with a capital letter is no job, and PIP11_CSV
    // only marks a batch run. The menu must still skip the login and leave the stored settings
    // unread.
    for (const char *arg : {"PIP11_CSV", "Software"}) {
        SCOPED_TRACE(arg);
        ReportRegistry registry;
        QStringList log;
        addHandler(registry, &log, jobHandler::SoftwareReport);
        Startup::Services services;
        bool loginShown = false;
        services.login = [&](TfrmMain &) { return loginShown = true; };
        services.settingsLibrary = [] { return QStringLiteral("PLQK0PD11"); };
        services.settingsUser = [] { return QStringLiteral("ADMBRX1"); };
        bool quit = false;
        services.quit = [&](int) { quit = true; };
        Startup startup(StartupArguments::recognise({QString::fromLatin1(arg), QStringLiteral("PLQK0PD04")}), registry,
                        {QStringLiteral("ADMBRX1")}, services);
        ASSERT_TRUE(startup.prepare());
        EXPECT_FALSE(loginShown);
        TfrmMain &w = *startup.mainWindow();
        w.show();
        QCoreApplication::processEvents();
        // As for a dealer number that no rule names, whatever the stored library and user.
        EXPECT_FALSE(w.menuItem(QStringLiteral("MIMH"))->isVisible());
        EXPECT_FALSE(w.menuItem(QStringLiteral("MITETA"))->isEnabled());
        EXPECT_FALSE(w.menuItem(QStringLiteral("MIPIPexport"))->isEnabled());
        EXPECT_FALSE(w.menuItem(QStringLiteral("MISalesReportXJ"))->isEnabled());
        EXPECT_FALSE(quit);
        // The registered handler must not run, because neither argument names a job.
        EXPECT_TRUE(log.isEmpty());
    }
}

TEST(Startup, SoftwareJobRunsItsHandlerUnattendedAndEnds)
{
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    QStringList log;
    addHandler(registry, &log, jobHandler::SoftwareReport);
    Startup::Services services;
    services.login = [](TfrmMain &) {
        // A job must skip the login; reaching it fails the test.
        ADD_FAILURE() << "no login in a job";
        return false;
    };
    int quitCode = -1;
    services.quit = [&](int code) { quitCode = code; };
    Startup startup(StartupArguments::recognise({QStringLiteral("software"), QStringLiteral("PLQK0PD04")}), registry,
                    {}, services);
    ASSERT_TRUE(startup.prepare());
    // Nothing runs in prepare; the job runs once the window is shown and events are processed, and
    // it then calls quit with the exit code.
    EXPECT_TRUE(startup.mainWindow()->isUnattended());
    startup.mainWindow()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(quitCode, 0);
    // The handler gets the raw arguments unchanged, in the order given on the command line.
    EXPECT_EQ(log, QStringList{QStringLiteral("Raportkontrolnysprzedazyoprogramowania1Click unattended software|PLQK0PD04")});
}

TEST(Startup, StockJobExportsThenMailsAndAFailedStepEndsWithNonZero)
{
    brx::testing::TempProgramFolder folder;
    struct Case
    {
        const char *name;
        bool exportOk;
        bool mailOk;
        bool registerMail;
        int exitCode;
        // The number of log lines expected: one per handler that was entered, failed ones
        // included.
        int steps;
    };
    const Case cases[] = {
        {"both steps done", true, true, true, 0, 2},
        {"failed export: no mail", false, true, true, 1, 1},
        {"mail refused by the server", true, false, true, 1, 2},
        {"mail step not available", true, true, false, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportRegistry registry;
        QStringList log;
        addHandler(registry, &log, jobHandler::StockReport, c.exportOk);
        if (c.registerMail)
            addHandler(registry, &log, jobHandler::StockMail, c.mailOk);
        // Routes dialogs to the log for the rest of the loop pass, so a failing step shows no
        // window that waits for a click.
        UnattendedDialogs unattended(nullptr);
        DialogSeamGuard guard(&unattended);
        Startup::Services services;
        Startup startup(StartupArguments::recognise({QStringLiteral("STANMAG+PWT+PL")}), registry, {}, services);
        ASSERT_TRUE(startup.prepare());
        // runJob runs the export, then the mail; it returns 0 only if both run and neither throws.
        EXPECT_EQ(startup.runJob(), std::optional<int>(c.exitCode));
        EXPECT_EQ(log.size(), c.steps);
    }
}

TEST(UnattendedDialogs, MessagesGoToTheLogAndQuestionsTakeTheirSafeAnswer)
{
    brx::testing::TempProgramFolder folder;
    UnattendedDialogs seam(nullptr);
    DialogSeam::Message info;
    info.title = QStringLiteral("PROGRAM_WERSJA ustawiana w fTools");
    info.text = QStringLiteral("Brak danych ");
    // With no buttons set, a message is answered Ok.
    EXPECT_EQ(seam.ask(info), DialogSeam::Answer::Ok);
    DialogSeam::Message question = info;
    question.text = QStringLiteral("Powstał zbiór: a.xlsx.\r\nCzy chcesz go otworzyć ?");
    question.buttons = DialogSeam::Buttons::YesNo;
    question.safeAnswer = DialogSeam::Answer::No;
    // A question is answered with its safeAnswer, which the log records as "przyjęto: Nie".
    EXPECT_EQ(seam.ask(question), DialogSeam::Answer::No);
    // File and folder choosers return an empty string, which callers treat as cancelled, and the
    // skipped save dialog is logged by its title.
    EXPECT_TRUE(seam.saveFileName({QStringLiteral("Zapisz jako"), {}, QStringLiteral("a.xlsx"), {}, {}}).isEmpty());
    EXPECT_TRUE(seam.existingDirectory({}).isEmpty());

    QFile logFile(folder.filePath(QStringLiteral("log/log_txt.log")));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(logFile.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Komunikat: Brak danych"))) << text.toStdString();
    // The "\r\n" in the question is written to the log as a single space, so the whole text fits
    // on one log line.
    EXPECT_TRUE(text.contains(QStringLiteral("przyjęto: Nie): Powstał zbiór: a.xlsx. Czy chcesz go otworzyć ?")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Okno zapisu pliku „Zapisz jako” pominięte"))) << text.toStdString();
}
