// The Workshop Performance statement on a small fixture of card rows: the workbook's cells against the case
// worked out by hand (worktime/tests/cases/workbooks/wp-march-three-mechanics), the TETA_ALL mode that only
// rebuilds and computes the bonuses, and the ways out that must leave PIP_SUM or the target alone.

#include "core/Clock.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/ReportState.h"
#include "reports/tests/TestShell.h"
#include "run/ReportRegistry.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"
#include "worktime/WorkshopPerformance.h"
#include "worktime/tests/WorkbookCells.h"

#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// Each test starts from a fresh local database with the eight tables emptied, then adds one QKF220
// row, the A1 bonus, the March 2024 card rows and two old PIP_SUM rows, all committed. The run
// moment is pinned to 5 April 2024 10:12, which is why the expected file names end in
// _20240405_1012.
class WorkshopPerformance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm.connect();
        // Emptying these tables first means rows from an earlier test or run can never leak into
        // the sums or into the before-and-after comparisons.
        for (const char *t : {"PIP_MECH", "PIP_MECH_KARTA", "PIP_CAT_HOURS", "PIP_INVOICED_HOURS", "QKF220", "PIP_SUM",
                              "PIP_BONUS", "QKF012WIP"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("insert into QKF220 (ILCONM) values ('Truck-Serwis Łódź Sp. z o.o.')"));
        // Only grade A1 carries a bonus (250). So 101, 103 and 105 can earn one, and 104 of grade
        // B7 cannot; the expected 3|101|250.00 comes from here.
        exec(QStringLiteral("insert into PIP_BONUS (GRADE, BONUS) values ('A1', 250)"));
        context.shell = &shell;
        context.localDb = &dm;
        context.state = &state;
        context.settings.library = QStringLiteral("PLQK0PD01");
        context.settings.branch = 1;
        // 102 is the only person of class M3. It is absent from every expected March row even
        // though it has a working day.
        context.settings.record.set(ust::TETA_KLASA_MECH, QStringLiteral("M3"));
        // The moment stays pinned for the whole test, so every proposed file name and timestamp is
        // the same on every run.
        moment.emplace(QDateTime(QDate(2024, 4, 5), QTime(10, 12)));
        state.gYear = 2024;
        state.gMonth = 3;
        state.gDate = QDate(2024, 3, 1);
        // The period covers all of March. That matches the DATEFROM and DATETO that invoiced()
        // writes.
        state.gPipOdDaty = state.gDate;
        state.gPipDoDaty = QDate(2024, 3, 31);
        fixture();
        // Committing makes the fixture the baseline that WaysOutThatChangeNothing compares PIP_SUM
        // against after each aborted run.
        dm.commitAndRestart();
    }

    // Runs one statement on the fixture's database through its temporary statement, with the
    // values bound by name.
    void exec(const QString &sql, const QVariantMap &params = {}) { dm.ExecIBSQL(dm.qryIBtmp(), sql, params); }

    // The employee number is derived from the mechanic number, so 101 gets S101.
    void person(int mechno, const char *name, const char *cls, int branch)
    {
        exec(QStringLiteral("insert into PIP_MECH (MECHNO, MECH_NAME, BBEMPN, BBCA02, BRANCH) values (:m, :n, :e, :c, :b)"),
             {{QStringLiteral("m"), mechno}, {QStringLiteral("n"), QString::fromUtf8(name)},
              {QStringLiteral("e"), QStringLiteral("S%1").arg(mechno)}, {QStringLiteral("c"), QLatin1String(cls)},
              {QStringLiteral("b"), branch}});
    }

    // Builds one card-day insert: four fixed columns plus one column per key of values, each bound
    // under its own key. DZIEN_TYG is Qt's dayOfWeek, Monday 1 to Sunday 7, so 2024-03-04 gets 1.
    void day(int branch, int mechno, const char *date, const QVariantMap &values)
    {
        QString cols = QStringLiteral("BRANCH, MECHNO, DATA, DZIEN_TYG");
        QString vals = QStringLiteral(":b, :m, :d, :w");
        const QDate d = QDate::fromString(QLatin1String(date), Qt::ISODate);
        QVariantMap p{{QStringLiteral("b"), branch}, {QStringLiteral("m"), mechno}, {QStringLiteral("d"), d},
                      {QStringLiteral("w"), d.dayOfWeek()}};
        // The keys are spliced into the SQL as column names, so they must be real PIP_MECH_KARTA
        // columns. A key named b, m, d or w would replace a fixed parameter.
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            cols += QStringLiteral(", ") + it.key();
            vals += QStringLiteral(", :") + it.key();
            p.insert(it.key(), it.value());
        }
        exec(QStringLiteral("insert into PIP_MECH_KARTA (%1) values (%2)").arg(cols, vals), p);
    }

    void category(int mechno, const char *date, const char *cat, double hours)
    {
        exec(QStringLiteral("insert into PIP_CAT_HOURS (MECHNO, DATA, CATEGORY, HOURS) values (:m, :d, :c, :h)"),
             {{QStringLiteral("m"), mechno}, {QStringLiteral("d"), QDate::fromString(QLatin1String(date), Qt::ISODate)},
              {QStringLiteral("c"), QLatin1String(cat)}, {QStringLiteral("h"), hours}});
    }

    // band is a column name spliced into the insert, here HOURS100 or HOURS120, and it takes
    // bandHours. The period is always March 2024.
    void invoiced(int mechno, int branch, double hours, double qkf012, const char *band, double bandHours)
    {
        exec(QStringLiteral("insert into PIP_INVOICED_HOURS (MECHNO, BRANCH, HOURS, HOURS_QKF012, %1, DATEFROM, DATETO) "
                            "values (:m, :b, :h, :q, :x, '2024-03-01', '2024-03-31')")
                 .arg(QLatin1String(band)),
             {{QStringLiteral("m"), mechno}, {QStringLiteral("b"), branch}, {QStringLiteral("h"), hours},
              {QStringLiteral("q"), qkf012}, {QStringLiteral("x"), bandHours}});
    }

    // The fixture of the hand-worked case (its about.txt tells the sums).
    void fixture()
    {
        // On a day with an EXEPT_NPRO code, that code names a column that carries the day's hours,
        // for example XHOLI 8 on 6 March.
        const QString x = QStringLiteral("EXEPT_NPRO");
        person(101, "Jan Kowalski", "A1", 1);
        person(102, "Uczeń Żak", "M3", 1);
        // 103 has no card days at all, and no March row is expected for it.
        person(103, "Piotr Nowy", "A1", 1);
        person(104, "Łukasz Góra", "B7", 2);
        person(105, "Anna Wiśniewska", "A1", 1);
        day(1, 101, "2024-03-04", {{x, QStringLiteral("XTRNG")}, {QStringLiteral("CZAS_PLAN"), 8},
                                   {QStringLiteral("REPORTED_HOURS"), 2}, {QStringLiteral("XTRNG"), 6.5},
                                   {QStringLiteral("X_OTHER"), 1.5}});
        day(1, 101, "2024-03-05", {{QStringLiteral("CZAS_PLAN"), 8}, {QStringLiteral("REPORTED_HOURS"), 7.93},
                                   {QStringLiteral("XADMN"), 1}, {QStringLiteral("XTRNG"), 2},
                                   {QStringLiteral("XTEAB"), 0.5}, {QStringLiteral("ORDERS"), 6.2}});
        day(1, 101, "2024-03-06", {{x, QStringLiteral("XHOLI")}, {QStringLiteral("CZAS_PLAN"), 8}, {QStringLiteral("XHOLI"), 8}});
        category(101, "2024-03-05", "AB", 1.33);
        category(101, "2024-03-05", "OF", 3);
        invoiced(101, 1, 6, 1.5, "HOURS100", 7.5);
        day(1, 102, "2024-03-05", {{QStringLiteral("CZAS_PLAN"), 8}, {QStringLiteral("REPORTED_HOURS"), 8}});
        // 105's only day is a full XPSCK day, so it was never at work. Despite its 3.2 invoiced
        // hours, its expected BONUS_PAID is 0.00.
        day(1, 105, "2024-03-05", {{x, QStringLiteral("XPSCK")}, {QStringLiteral("CZAS_PLAN"), 8}, {QStringLiteral("XPSCK"), 8}});
        invoiced(105, 1, 3.2, 0, "HOURS120", 3.2);
        // 104 works in branch 2, so the statement and the rebuild cover more than the context's
        // branch 1.
        day(2, 104, "2024-03-05", {{x, QStringLiteral("XODBS")}, {QStringLiteral("CZAS_PLAN"), 8}, {QStringLiteral("XODBS"), 8}});
        day(2, 104, "2024-03-07", {{QStringLiteral("CZAS_PLAN"), 8}, {QStringLiteral("REPORTED_HOURS"), 7.43},
                                   {QStringLiteral("XLNCH"), 0.5}});
        day(2, 104, "2024-03-08", {{QStringLiteral("CZAS_PLAN"), 8}, {QStringLiteral("REPORTED_HOURS"), 7.43}});
        category(104, "2024-03-07", "AD", 1.02);
        category(104, "2024-03-07", "OS", 2);
        category(104, "2024-03-08", "AC", 0.5);
        // A row of another month stays; the month's old row of a branch goes.
        exec(QStringLiteral("insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, CZAS_PLAN) values (2, 999, 3, 2024, 1)"));
        // The rebuild must drop mechanic 999's March row, which has no card days, and keep this
        // February row, seen as 2|101 afterwards.
        exec(QStringLiteral("insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, CZAS_PLAN) values (1, 101, 2, 2024, 5)"));
    }

    // Reads PIP_SUM on the reports connection, ordered by month and then mechanic. Each row's
    // values are trimmed and joined with '|', for example 3|101|250.00. OpenIBQuery's result
    // starts the loop, so an empty table gives an empty list.
    QStringList sumRows(const QString &columns)
    {
        QStringList out;
        Query q(QStringLiteral("rows"), dm.IBDBReports());
        for (bool more = dm.OpenIBQuery(q, QStringLiteral("select %1 from PIP_SUM order by DATA_MM, MECHNO").arg(columns));
             more; more = q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << q.value(i).toString().trimmed();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    // Lists the WP-*.xlsx files in the program folder's tmp directory. A run that writes no
    // workbook must leave this list empty.
    QStringList tempWorkbooks() const
    {
        return QDir(folder.filePath(QStringLiteral("tmp"))).entryList({QStringLiteral("WP-*.xlsx")}, QDir::Files);
    }

    // A program folder of its own; the tests delete or overwrite its Skeleton/PIP-WP.xlsx
    // template.
    brx::testing::TempProgramFolder folder;
    TDM dm{QStringLiteral("wp-local")};
    brx::testing::TestShell shell;
    ReportState state;
    ReportContext context;
    // The run's moment, pinned as the registry pins it.
    std::optional<Clock::RunMoment> moment;
    // Holds the targets chosen in the save dialogs, apart from the program folder.
    QTemporaryDir out;
};

TEST_F(WorkshopPerformance, BranchStatementCellsAsWorkedOutByHand)
{
    const QString target = out.filePath(QStringLiteral("WP-RKN1-202403_20240405_1012.xlsx"));
    {
        brx::testing::ScriptedDialogs dialogs;
        // Answering Yes to the closing message makes the run open the workbook. shell.opened
        // records that.
        dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: ") + target, DialogSeam::Answer::Yes);
        MakeWPWorkbook(context, QStringLiteral("WP"));
        EXPECT_EQ(dialogs.shown().at(0).request.fileName, QStringLiteral("WP-RKN1-202403_20240405_1012.xlsx"));
    }
    EXPECT_EQ(shell.opened, QStringList{target});
    const QString caseDir = brx::testing::sourceDir() + QStringLiteral("/worktime/tests/cases/workbooks/wp-march-three-mechanics");
    // The case file writes {MONTH} where the system locale's name for March goes, so the
    // comparison holds under any locale.
    const QString expected =
        brx::testing::readCaseCells(caseDir).replace(QStringLiteral("{MONTH}"), QLocale::system().standaloneMonthName(3));
    // Compared as std::string so that a failure prints both texts in full.
    EXPECT_EQ(brx::testing::workbookCells(target, 1, {3, 4}).toStdString(), expected.toStdString());
    // The progress line names the first mechanic written, 101 Jan Kowalski.
    EXPECT_TRUE(shell.statusLines.contains(QStringLiteral("Trwa wyprowadzanie danych raportu do pliku ") + target
                                           + QStringLiteral(" - proszę czekać - 101 Jan Kowalski")));
    // The month's rows were rebuilt and the bonus computed: 101 invoiced 7.5 against 7.95 - 0.5 at work; 104's
    // grade has no bonus; 105 was never at work (no target, no bonus). February stays.
    EXPECT_EQ(sumRows(QStringLiteral("DATA_MM, MECHNO, BONUS_PAID")),
              (QStringList{QStringLiteral("2|101|0.00"), QStringLiteral("3|101|250.00"), QStringLiteral("3|104|0.00"),
                           QStringLiteral("3|105|0.00")}));
}

TEST_F(WorkshopPerformance, TetaAllOnlyRebuildsAndComputesTheBonusesWithoutAnyDialog)
{
    brx::testing::ScriptedDialogs dialogs; // no dialog may come
    MakeWPWorkbook(context, QStringLiteral("TETA_ALL"));
    EXPECT_EQ(sumRows(QStringLiteral("DATA_MM, MECHNO, BONUS_PAID")),
              (QStringList{QStringLiteral("2|101|0.00"), QStringLiteral("3|101|250.00"), QStringLiteral("3|104|0.00"),
                           QStringLiteral("3|105|0.00")}));
    // TETA_ALL leaves no workbook behind in the program folder's tmp directory.
    EXPECT_TRUE(tempWorkbooks().isEmpty());
    // Its progress lines name each mechanic but no file.
    EXPECT_TRUE(shell.statusLines.contains(
        QStringLiteral("Trwa wyprowadzanie danych mechanika 104 Łukasz Góra do pliku - proszę czekać ")));
}

TEST_F(WorkshopPerformance, WaysOutThatChangeNothing)
{
    // Taken after SetUp's commit, so it holds the February row and mechanic 999's March row that a
    // rebuild would remove.
    const QStringList before = sumRows(QStringLiteral("DATA_MM, MECHNO, CZAS_PLAN"));
    {
        SCOPED_TRACE("cancelled save dialog");
        brx::testing::ScriptedDialogs dialogs;
        // An empty file name answers the save dialog as cancelled. PIP_SUM must then match the
        // snapshot, with 999's row still present.
        dialogs.expectSaveFile(QString());
        MakeWPWorkbook(context, QStringLiteral("WP"));
        EXPECT_EQ(sumRows(QStringLiteral("DATA_MM, MECHNO, CZAS_PLAN")), before);
    }
    // With the template gone, every mode, TETA_ALL included, must report it as Brak zbioru with
    // the full path and leave PIP_SUM unchanged.
    QFile::remove(folder.filePath(QStringLiteral("Skeleton/PIP-WP.xlsx")));
    for (const char *mode : {"WP", "WP_ALL", "TETA_ALL"}) {
        SCOPED_TRACE(mode);
        brx::testing::ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Brak zbioru: ") + folder.filePath(QStringLiteral("Skeleton/PIP-WP.xlsx")));
        MakeWPWorkbook(context, QLatin1String(mode));
        EXPECT_EQ(sumRows(QStringLiteral("DATA_MM, MECHNO, CZAS_PLAN")), before);
    }
}

TEST_F(WorkshopPerformance, NoStatementRowsEndsWithBrakDanychAfterTheRebuild)
{
    // Dealer 09 has no branch names under PL09: the rows are rebuilt, the statement has none.
    context.settings.library = QStringLiteral("PLQK0PD09");
    const QString target = out.filePath(QStringLiteral("WP-RKN_ALL.xlsx"));
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Brak danych "));
    MakeWPWorkbook(context, QStringLiteral("WP_ALL"));
    EXPECT_EQ(dialogs.shown().at(0).request.fileName, QStringLiteral("WP-RKN_ALL-202403_20240405_1012.xlsx"));
    EXPECT_FALSE(QFileInfo::exists(target));
    // The rebuild still ran: 999's March row is gone and the rebuilt rows of the default fixture
    // remain.
    EXPECT_EQ(sumRows(QStringLiteral("DATA_MM, MECHNO")),
              (QStringList{QStringLiteral("2|101"), QStringLiteral("3|101"), QStringLiteral("3|104"), QStringLiteral("3|105")}));
}

TEST_F(WorkshopPerformance, AFailedWorkbookLeavesNoFileUnderTheTargetName)
{
    // A template that is no workbook fails when it is checked, before the save dialog.
    QFile broken(folder.filePath(QStringLiteral("Skeleton/PIP-WP.xlsx")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes are not an xlsx archive, so the template check fails.
    broken.write("not a workbook");
    broken.close();
    const QString target = out.filePath(QStringLiteral("WP.xlsx"));
    // A file already at the target must survive the failed run byte for byte.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("last month's statement");
    old.close();
    brx::testing::ScriptedDialogs dialogs;
    // The failure surfaces as a DataError raised before any dialog is shown.
    EXPECT_THROW(MakeWPWorkbook(context, QStringLiteral("WP")), DataError);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("last month's statement"));
}

} // namespace
