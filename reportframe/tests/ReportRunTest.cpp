/*
 * Tests the glue around a single report run. It checks how a ReportContext becomes the parameter
 * dialog's environment and the run options, how ContextReport restores the main window's queries
 * after a handler, and how ReportRegistry turns a thrown error into a Failed result with one log
 * entry. StatusShell records status lines so a test can see what reached the shell, and logText
 * reads the run's log back from the program folder. Each test fills only the context fields the
 * function under test reads, and the empty context shows that a missing one is reported by
 * throwing DataError.
 */
#include "reportframe/ReportRun.h"

#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ReportState.h"
#include "run/ShellServices.h"
#include "run/StartupArguments.h"
#include "testing/ScriptedDialogs.h"
#include "testing/SqliteOdbcHost.h"
#include "testing/TempProgramFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace brx;

namespace {

class StatusShell : public ShellServices
{
public:
    QString caption() const override { return QStringLiteral("BRX Raporty"); }
    void setCaption(const QString &) override {}
    void ShowInfo(const QString &) override {}
    bool AskYesNo(const QString &) override { return false; }
    void setStatusLine(const QString &text) override { lines << text; }
    void setStatusPanel(int, const QString &) override {}
    QString saveFileName(const QString &, const QString &) override { return QString(); }
    bool openProducedFile(const QString &) override { return false; }
    QString pickFolder(const QString &) override { return QString(); }
    QStringList lines;
};

// Returns the log as UTF-8, or an empty string when the file cannot be opened, so a missing log
// fails the count check instead of crashing.
QString logText()
{
    QFile f(programPath(QStringLiteral("log/log_txt.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The dialog gets the whole run from the context: settings of the run (repMonthDay too), the run's clock,
// its seam and the shell's status line.
TEST(ReportRun, DialogEnvironmentComesFromTheContext)
{
    MainQueries queries;
    ReportState state;
    StatusShell shell;
    brx::testing::ScriptedDialogs seam;
    ReportContext c;
    c.queries = &queries;
    c.state = &state;
    c.shell = &shell;
    c.dialogs = &seam;
    c.settings.library = QStringLiteral("PLQK0PD07");
    c.settings.branch = 3;
    c.settings.repMonthDay = 26;
    // Never passed to the function, yet env.today and env.now must echo it: while this object
    // lives it fixes the run's clock at 2026-02-27 16:45.
    const Clock::RunMoment moment(QDateTime(QDate(2026, 2, 27), QTime(16, 45)));
    const ParamDialog::Environment env = paramDialogEnvironment(c);
    EXPECT_EQ(env.state, &state);
    EXPECT_EQ(env.queries, &queries);
    EXPECT_EQ(env.settings.library, QStringLiteral("PLQK0PD07"));
    // The context's branch reaches the dialog's settings under the name oddzial.
    EXPECT_EQ(env.settings.oddzial, 3);
    EXPECT_EQ(env.settings.repMonthDay, 26);
    EXPECT_EQ(env.today, QDate(2026, 2, 27));
    EXPECT_EQ(env.now, QDateTime(QDate(2026, 2, 27), QTime(16, 45)));
    EXPECT_EQ(env.seam, &seam);
    ASSERT_TRUE(env.statusLine);
    // Calling the forwarded callable proves it is wired to the shell's setStatusLine, not just
    // that it is set.
    env.statusLine(QStringLiteral("Połączenie do bazy - proszę czekać"));
    EXPECT_EQ(shell.lines, QStringList{QStringLiteral("Połączenie do bazy - proszę czekać")});

    ReportContext empty;
    // A context with no queries, state or shell cannot yield an environment, and the function
    // signals this by throwing DataError rather than returning null members.
    EXPECT_THROW(paramDialogEnvironment(empty), DataError);
}

// The printed reports of a run go to a PDF exactly when the first argument names the stock job, in any
// letter case; the file is named by the run's library and clock.
TEST(ReportRun, PdfTargetOfTheStockJob)
{
    brx::testing::TempProgramFolder folder;
    const struct
    {
        const char *name;
        QStringList arguments;
        bool pdf;
    } cases[] = {
        {"the job", {QStringLiteral("STANMAG+PWT+PL04")}, true},
        {"any letter case, also interactive", {QStringLiteral("xstanmag+pwt+pl04"), QStringLiteral("x")}, true},
        {"no argument", {}, false},
        {"the software job", {QStringLiteral("software"), QStringLiteral("PLQK0PD04")}, false},
    };
    // A fresh context per case keeps jobs recognised from one argument list out of the next case.
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.name);
        ReportContext c;
        c.jobs = StartupArguments::recognise(cs.arguments).jobs;
        c.settings.library = QStringLiteral("PLQK0PD04");
        c.settings.branch = 2;
        const Clock::RunMoment moment(QDateTime(QDate(2024, 3, 2), QTime(6, 5, 9)));
        const ReportRunOptions o = reportRunOptions(c, QStringLiteral("Reports/StanMagazynuPwTNaTeraz.fr3"));
        if (cs.pdf) {
            // The mailed name as it stands, in a folder of this run alone: a second run of the same second
            // gets a folder of its own.
            const QFileInfo pdf(o.pdfPath);
            // Worked name: library PLQK0PD04 gives dealer key PL04, then StanMag, then the clock
            // 2024-03-02 06:05:09 written as 20240302_060509.
            EXPECT_EQ(pdf.fileName(), QStringLiteral("PL04_StanMag_20240302_060509.pdf"));
            EXPECT_TRUE(pdf.absolutePath().startsWith(folder.filePath(QStringLiteral("tmp/brx-PL04_StanMag_20240302_060509-pid"))))
                << o.pdfPath.toStdString();
            EXPECT_TRUE(QFileInfo(pdf.absolutePath()).isDir());
            // A second call in the same clock second keeps the file name but must get another
            // folder, so two runs cannot overwrite each other's PDF.
            const QString second = reportRunOptions(c, QStringLiteral("Reports/StanMagazynuPwTNaTeraz.fr3")).pdfPath;
            EXPECT_EQ(QFileInfo(second).fileName(), pdf.fileName());
            EXPECT_NE(second, o.pdfPath);
        } else {
            EXPECT_EQ(o.pdfPath, QString());
        }
        // The branch is handed on as text whether or not a PDF is produced.
        EXPECT_EQ(o.branch, QStringLiteral("2"));
        EXPECT_EQ(o.layoutFile, QStringLiteral("Reports/StanMagazynuPwTNaTeraz.fr3"));
    }
}

// Whatever a handler did to the main window's queries, and however it ended, they are closed, unfiltered and
// back on their own SQL afterwards.
TEST(ReportRun, QueryScopeSetsEveryQueryBackAlsoAfterAnException)
{
    // A host with one library gives the queries a real connection, so open() can succeed.
    brx::testing::SqliteOdbcHost host({QStringLiteral("PLQK0PD04")});
    MainQueries queries(host.db());
    Query &oddz = queries.query(QStringLiteral("qryOddz"));
    Query &lines = queries.query(QStringLiteral("qryListaMMHdr"));
    // Kept to compare against once the scope has put back the SQL the handler replaced.
    const QString linesSql = lines.sql();
    Query &scratch = queries.query(QStringLiteral("qryWartMagNaDzien"));
    // Set before the handler runs; the last check shows this SQL survives, so the scope restores
    // each query to the SQL it had on entry.
    scratch.setSqlTemplate(QStringLiteral("select 1 as ONE"));
    ReportContext c;
    c.queries = &queries;
    // The handler opens, filters and rewrites three different queries and then throws, so the
    // restore must happen while the exception unwinds.
    ContextReport handler([&](ReportContext &) {
        scratch.open();
        ASSERT_TRUE(scratch.isActive());
        oddz.setFilter([](const DataSet &) { return false; });
        lines.setSql(QStringLiteral("select 2 as TWO"));
        throw DataError(QStringLiteral("Błąd raportu"), QStringLiteral("szczegół"));
    });
    // The DataError still reaches the caller: the scope restores the queries but does not swallow
    // the error.
    EXPECT_THROW(handler.run(c), DataError);
    EXPECT_FALSE(scratch.isActive());
    EXPECT_FALSE(oddz.isFiltered());
    EXPECT_EQ(lines.sql(), linesSql);
    EXPECT_EQ(scratch.sql(), QStringLiteral("select 1 as ONE"));
}

// A failure rises to the registry: its log text is written once, the user's message comes back once.
TEST(ReportRun, RegistryLogsAFailureOnceWithItsDetails)
{
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    // A DataError carries a user message and a detail; the log line joins them with " | " after
    // the report's name.
    addReport(registry, QStringLiteral("MIKopiaPZClick"), [](ReportContext &) {
        throw DataError(QStringLiteral("Błąd zapytania qryListaPZ."), QStringLiteral("SQL0204 QKF151 not found"));
    });
    // An exception other than DataError still gives Failed, with a generic message prefix instead
    // of its own text.
    addReport(registry, QStringLiteral("MIKopiaMMClick"), [](ReportContext &) { throw std::bad_function_call(); });
    ReportContext c;
    ReportRegistry::Result r = registry.run(QStringLiteral("MIKopiaPZClick"), c);
    EXPECT_EQ(r.outcome, ReportRegistry::Outcome::Failed);
    EXPECT_EQ(r.message, QStringLiteral("Błąd zapytania qryListaPZ."));
    const QString log = logText();
    // Exactly one occurrence: if both the handler and the registry logged the failure, the count
    // would be 2.
    EXPECT_EQ(log.count(QStringLiteral("Błąd zapytania qryListaPZ.")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("MIKopiaPZClick: Błąd zapytania qryListaPZ. | SQL0204 QKF151 not found")))
        << log.toStdString();

    r = registry.run(QStringLiteral("MIKopiaMMClick"), c);
    EXPECT_EQ(r.outcome, ReportRegistry::Outcome::Failed);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Błąd zestawienia: "))) << r.message.toStdString();
}
