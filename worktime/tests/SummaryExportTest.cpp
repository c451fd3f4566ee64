// The working-time summary export: its select, the CSV of a month worked out by hand (one mechanic, the
// 9000 row, rows of another month and of a person outside PIP_MECH left out), the group copy, and the whole
// item from the menu on the demo host with the group's library for that run only.

#include "forms/WorktimeSummaryQueries.h"
#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "worktime/SummaryExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

// A documents folder of the test's own.
struct OwnHome
{
    // The earlier HOME and XDG_CONFIG_HOME are saved before being changed so the destructor can
    // put them back; with XDG_CONFIG_HOME unset, the XDG configuration folder also falls under the
    // temporary home. The Documents folder is created up front, so the export finds it already
    // there.
    OwnHome()
    {
        oldHome = qgetenv("HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        QDir(home.path()).mkpath(QStringLiteral("Documents"));
    }
    // HOME always gets its old value back, but XDG_CONFIG_HOME is set again only if it held a
    // non-empty value, so an earlier empty value leaves it unset. The temporary home is a member
    // and is removed with its contents after this body has run.
    ~OwnHome()
    {
        qputenv("HOME", oldHome);
        if (!oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    // With the default empty name this gives the Documents folder itself, which files() and the
    // folder-in-the-way test use.
    QString documents(const QString &file = QString()) const
    {
        return home.filePath(QStringLiteral("Documents/") + file);
    }
    // Files and folders alike, sorted by name and without "." and "..", so a whole listing can be
    // compared with a fixed list.
    QStringList files() const { return QDir(documents()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

    QTemporaryDir home;
    QByteArray oldHome, oldConfig;
};

// A file that cannot be opened reads as the text "(missing)" rather than as empty bytes, so a
// missing export cannot pass as an empty one and the failure shows why.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The first column of the first row as a double, used for COUNT results; whether the query opened
// is not checked here.
double localScalar(TDM &dm, const QString &sql)
{
    Query &q = dm.qryTmpHdrFB();
    dm.OpenIBQuery(q, sql);
    return q.value(0).toDouble();
}

// Only months 1 to 12 with a non-zero year get a select; the other cases expect an empty string.
// The expected select joins PIP_SUM to PIP_MECH, which drops anyone missing from PIP_MECH, and
// adds the 9000 rows through UNION ALL with '9000' as both name and BBCA02.
TEST(SummaryExport, SelectOfTheMonth)
{
    const QString values = QStringLiteral(
        "s.SPELL_HOURS, s.CAT_AB, s.CAT_AD, (s.CAT_AC + s.CAT_SW) as AC_SW, s.XTECH, s.XPABS, s.XPSCK, s.XHOLI, "
        "(s.XTRNG + s.XNABS + s.XHOME + s.XNSCK + s.XADMN + s.X_OTHER) as NN, s.CAT_OG, (s.CAT_OF * 2 / 3) as CAT_OF, "
        "s.CAT_SS, s.CAT_OS, s.XTEAB, s.XLNCH, (s.SPELL_HOURS + s.XHOLI + s.XPABS + s.XPSCK + s.XTECH + s.XTRNG + "
        "s.XNABS + s.XHOME + s.XNSCK + s.XADMN) as REG_TIME, s.CZAS_PLAN, s.HOURS");
    const struct
    {
        const char *name;
        int month, year;
        QString sql;
    } cases[] = {
        {"March 2024", 3, 2024,
         QStringLiteral("select s.DATA_MM, s.DATA_YY, s.BRANCH, s.MECHNO, m.MECH_NAME, m.BBCA02, ") + values
             + QStringLiteral(" from PIP_SUM s join PIP_MECH m on s.MECHNO = m.MECHNO where s.DATA_MM = '3' and "
                              "s.DATA_YY = '2024' union all select s.DATA_MM, s.DATA_YY, s.BRANCH, s.MECHNO, '9000', "
                              "'9000', ")
             + values + QStringLiteral(" from PIP_SUM s where s.MECHNO = 9000 and s.DATA_MM = '3' and s.DATA_YY = '2024'")},
        {"month 0", 0, 2024, QString()},
        {"month 13", 13, 2024, QString()},
        {"no year", 12, 0, QString()},
    };
    // Comparing std::string values makes a failure print both selects as readable text.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(worktimeSummaryExportSql(c.month, c.year).toStdString(), c.sql.toStdString());
    }
}

// The minute of the run goes into both names as yyyyMMdd_hhmm: 14 December 2026 at 7.30 gives
// _20261214_0730.
TEST(SummaryExport, FileNamesEndInTheMinuteOfTheRun)
{
    const SummaryExportFiles f = summaryExportFiles(QStringLiteral("/home/u/Dokumenty"), QDateTime(QDate(2026, 12, 14), QTime(7, 30)));
    EXPECT_EQ(f.summary, QStringLiteral("/home/u/Dokumenty/PIP-ALL_20261214_0730.csv"));
    EXPECT_EQ(f.groupCopy, QStringLiteral("/home/u/Dokumenty/PIP-XJ-ALL_20261214_0730.csv"));
}

// Both tables are emptied and then given four rows for March 2024: the full row of mechanic 101
// and a 9000 row of branch 2, which belong in the file, plus a February row of 101 and a March row
// of 555, who is not in PIP_MECH, which must stay out.
class SummaryFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TDM &dm = bench.localDb;
        for (const char *t : {"PIP_MECH", "PIP_SUM"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("insert into PIP_MECH (MECHNO, MECH_NAME, BBCA02, BRANCH) values (101, 'Piotr Zieliński', 'A1', 1)"));
        // March: every column that the file adds up.
        exec(QStringLiteral(
            "insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, SPELL_HOURS, CAT_AB, CAT_AD, CAT_AC, CAT_SW, XTECH, "
            "XPABS, XPSCK, XHOLI, XTRNG, XNABS, XHOME, XNSCK, XADMN, X_OTHER, CAT_OG, CAT_OF, CAT_SS, CAT_OS, XTEAB, "
            "XLNCH, CZAS_PLAN, HOURS) values (1, 101, 3, 2024, 160, 4.5, 2, 1, 2, 8, 0, 16, 8, 1, 0.5, 0, 0, 2, 1.5, 2, "
            "1, 0, 1, 5, 10, 168, 150.25)"));
        exec(QStringLiteral("insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, HOURS) values (2, 9000, 3, 2024, 12.5)"));
        exec(QStringLiteral("insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, HOURS) values (1, 101, 2, 2024, 99)"));
        exec(QStringLiteral("insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, HOURS) values (1, 555, 3, 2024, 99)"));
        // The export takes its month and year from the bench's state, not from a dialog.
        bench.state.gMonth = 3;
        bench.state.gYear = 2024;
        (void)dm;
    }
    void exec(const QString &sql) { bench.localDb.ExecIBSQL(bench.localDb.qryIBtmp(), sql, {}); }

    // Members are built in the order they are declared, so HOME points at the temporary home
    // before the bench exists and is restored only after the bench is gone.
    OwnHome home;
    ReportBench bench{QStringLiteral("PLQK0PD11")};
    // The names a run at 07:30 on 14 December 2026 gets, the minute these tests expect the bench
    // to report.
    const QString summary = QStringLiteral("PIP-ALL_20261214_0730.csv");
    const QString copy = QStringLiteral("PIP-XJ-ALL_20261214_0730.csv");
};

TEST_F(SummaryFile, MonthOfOneMechanicAndTheRowsOf9000)
{
    ReportContext context = bench.context();
    EXPECT_EQ(writeWorkingTimeSummary(context), QStringLiteral(" - OK"));
    // Windows-1250 (ń is F1), CR LF, ";" after every field; AC_SW 1 + 2, NN 1 + 0.5 + 2 + 1.5, hours off
    // 1 x 2 / 3 at four places, REG_TIME 160 + 8 + 16 + 8 + 1 + 0.5 + 2 (without X_OTHER).
    const QByteArray expected =
        "DATA_MM;DATA_YY;BRANCH;MECHNO;MECH_NAME;BBCA02;SPELL_HOURS;CAT_AB;CAT_AD;AC_SW;XTECH;XPABS;XPSCK;XHOLI;NN;"
        "CAT_OG;CAT_OF;CAT_SS;CAT_OS;XTEAB;XLNCH;REG_TIME;CZAS_PLAN;HOURS;\r\n"
        "3;2024;1;101;Piotr Zieli\xf1ski;A1;160;4,5;2;3;8;0;16;8;5;2;0,6666;0;1;5;10;195,5;168;150,25;\r\n"
        "3;2024;2;9000;9000;9000;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;12,5;\r\n";
    // The first comparison prints a readable difference; the second checks that the group copy
    // matches the summary byte for byte. The 9000 row's columns that were never inserted come out
    // as 0.
    EXPECT_EQ(readAll(home.documents(summary)).toStdString(), expected.toStdString());
    EXPECT_EQ(readAll(home.documents(copy)), expected);
}

// April has no rows in PIP_SUM, yet the run still ends " - OK" and writes the header line.
TEST_F(SummaryFile, MonthWithoutRowsHasTheHeaderAlone)
{
    bench.state.gMonth = 4;
    ReportContext context = bench.context();
    EXPECT_EQ(writeWorkingTimeSummary(context), QStringLiteral(" - OK"));
    EXPECT_EQ(readAll(home.documents(summary)),
              QByteArray("DATA_MM;DATA_YY;BRANCH;MECHNO;MECH_NAME;BBCA02;SPELL_HOURS;CAT_AB;CAT_AD;AC_SW;XTECH;XPABS;"
                         "XPSCK;XHOLI;NN;CAT_OG;CAT_OF;CAT_SS;CAT_OS;XTEAB;XLNCH;REG_TIME;CZAS_PLAN;HOURS;\r\n"));
}

// A copy that already exists under the same minute's name is left untouched, and the run still
// counts as successful.
TEST_F(SummaryFile, GroupCopyOfTheSameMinuteStaysAndCountsAsSent)
{
    QFile earlier(home.documents(copy));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier run\r\n");
    earlier.close();
    ReportContext context = bench.context();
    EXPECT_EQ(writeWorkingTimeSummary(context), QStringLiteral(" - OK"));
    EXPECT_EQ(readAll(home.documents(copy)), QByteArray("earlier run\r\n"));
    EXPECT_TRUE(readAll(home.documents(summary)).startsWith("DATA_MM;"));
}

// The summary is kept even when the copy fails; only the result text and the message change.
TEST_F(SummaryFile, MissingGroupCopyIsReportedAndTheSummaryStays)
{
    // A folder in the copy's place: the copy cannot be made.
    ASSERT_TRUE(QDir(home.documents()).mkdir(copy));
    DialogDriver dialog(bench);
    dialog.dialogs.expectMessage(QStringLiteral("Zbiór ") + home.documents(summary)
                                 + QStringLiteral(" nie zostal wyslany na serwer. Zbiór dostępny lokalnie."));
    ReportContext context = bench.context();
    EXPECT_EQ(writeWorkingTimeSummary(context), QStringLiteral(" - ZAKOŃCZONA BŁĘDEM"));
    // No pending expectation left means the expected message really was shown.
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    EXPECT_TRUE(readAll(home.documents(summary)).startsWith("DATA_MM;"));
}

// The user's library is PLQK0PD04, but the run must read the group's PLQK0PD11 data and then hand
// the connection back to PLQK0PD04.
TEST(SummaryExportOnDemo, GroupCardAndSummaryFromTheMenuOnTheGroupsLibraryForThisRunOnly)
{
    OwnHome home;
    // A user of dealer 04 (a privileged id may start the item): the run still works on the group's data.
    ReportBench bench(QStringLiteral("PLQK0PD04"), 2);
    QTemporaryDir out;
    DialogDriver dialog(bench);
    // Accepting the dialog unchanged keeps the month it offers, the one before the bench's
    // December 2026.
    dialog.drive = [](ParamDialog &d) { d.btnOKClick(); }; // the previous month: November 2026
    dialog.dialogs.expectSaveFile(out.filePath(QStringLiteral("karta.xlsx")))
        .expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    const ReportRegistry::Result result = bench.run(QStringLiteral("MIPIPexportClick"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    EXPECT_EQ(bench.shell.statusLines.last(), QStringLiteral("Koniec procedury ewidencji czasu pracy - OK"));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("karta.xlsx"))));
    EXPECT_EQ(home.files(), (QStringList{QStringLiteral("PIP-ALL_20261214_0730.csv"),
                                         QStringLiteral("PIP-XJ-ALL_20261214_0730.csv")}));

    // The group's mechanics of every branch with clockings: the run copied PLQK0PD11, not the user's library.
    TDM &dm = bench.localDb;
    // More than one branch among the mechanics shows that the data of every branch was copied, not
    // only the user's.
    EXPECT_GT(localScalar(dm, QStringLiteral("select count(distinct BRANCH) from PIP_MECH")), 1);
    const QList<QByteArray> lines = readAll(home.documents(QStringLiteral("PIP-ALL_20261214_0730.csv"))).split('\n');
    const double mechanics = localScalar(dm, QStringLiteral("select count(*) from PIP_SUM s join PIP_MECH m on "
                                                            "s.MECHNO = m.MECHNO where s.DATA_MM = 11 and s.DATA_YY = 2026"));
    const double batchRows = localScalar(dm, QStringLiteral("select count(*) from PIP_SUM where MECHNO = 9000 and "
                                                            "DATA_MM = 11 and DATA_YY = 2026"));
    EXPECT_GT(mechanics, 0);
    // Splitting on '\n' gives the header, one piece per row and an empty piece after the last CR
    // LF, so subtracting 2 leaves the row count. With 5 mechanics and 1 batch row, for example,
    // that is 8 pieces.
    EXPECT_EQ(lines.size() - 2, int(mechanics + batchRows)); // header, rows, the empty rest after the last CR LF
    // The connection keeps the user's library for the main window's queries.
    EXPECT_EQ(bench.host.library(), QStringLiteral("PLQK0PD04"));
    // The status bar names the library the run works on while it does, and the user's library after.
    EXPECT_EQ(bench.shell.panel0, (QStringList{QStringLiteral("PLQK0PD11"), QStringLiteral("PLQK0PD04")}));
}

// Cancelling must leave the documents folder empty and the connection on the library it started
// with.
TEST(SummaryExportOnDemo, CancelledDialogWritesNothing)
{
    OwnHome home;
    ReportBench bench(QStringLiteral("PLQK0PD11"));
    DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) { d.btnCancelClick(); };
    const ReportRegistry::Result result = bench.run(QStringLiteral("MIPIPexportClick"));
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_TRUE(home.files().isEmpty());
    EXPECT_EQ(bench.host.library(), QStringLiteral("PLQK0PD11"));
}

} // namespace
