// The working-time host copies: the values that go into their SQL, the SQL texts, and whole copies from a
// stand-in host into the local database.

#include "core/DialogSeam.h"
#include "core/WorkProgress.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/ReportState.h"
#include "run/ReportRegistry.h"
#include "testing/ScriptedDialogs.h"
#include "testing/ScriptedProgress.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"
#include "worktime/WorktimeCopies.h"
#include "worktime/WorktimeProcedures.h"

#include <QDate>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

using namespace brx;

// gtest finds PrintTo through argument-dependent lookup, so it has to sit in the namespace QString
// lives in, which QT_BEGIN_NAMESPACE opens when Qt is built with one; a failed EXPECT_EQ on two
// QStrings then prints both as quoted UTF-8 text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Lists a routine's copy tables in the order its steps come back, so comparing the vector checks
// the order as well as the names. Only the March 2024 period is set, because worktimeSqlValues
// throws DataError when the period end is missing.
std::vector<std::string> tablesOf(WorktimeCopyKind kind)
{
    std::vector<std::string> out;
    WorktimeRunSettings s;
    s.periodStart = QDate(2024, 3, 1);
    s.periodEnd = QDate(2024, 3, 31);
    for (const WorktimeCopyStep &step : worktimeCopySteps(kind, worktimeSqlValues(kind, s)))
        out.push_back(step.table.toStdString());
    return out;
}

// Returns the first step whose table matches, or nullptr so the caller's ASSERT_NE can report a
// missing table. The pointer points into the caller's list and is valid only while that list
// lives.
const WorktimeCopyStep *stepOf(const QList<WorktimeCopyStep> &steps, const char *table)
{
    for (const WorktimeCopyStep &s : steps)
        if (s.table == QLatin1String(table))
            return &s;
    return nullptr;
}

// Builds the expected side of comparisons with rows(), one "a|b|c" string per row, read as UTF-8.
QStringList names(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

// Each case sets the working-time period and the shift-pattern period and checks the derived
// bounds. With the March 2024 period and shifts from 1 February, the TETA branch copy widens its
// start to the quarter start '2024-01-01'. With shifts from 1 December it reaches back to
// '2023-12-01', while the all-branch copy stays at '2024-01-01'. In May the wide end follows the
// shift end to '2024-06-30'. The card copies and an empty shift period keep the working-time
// period.
TEST(WorktimeCopies, ValuesOfTheSqlByPeriodAndQuarter)
{
    struct Case
    {
        const char *name;
        WorktimeCopyKind kind;
        // pipStart/pipEnd are the working-time period and shiftStart/shiftEnd the shift-pattern
        // period; default QDate() means no shift period.
        QDate pipStart, pipEnd, shiftStart, shiftEnd;
        // Expected values are whole SQL literals, single quotes included, because they are pasted
        // into the SQL texts as they are.
        const char *wideStart, *wideEnd, *clockingsStart;
    };
    using K = WorktimeCopyKind;
    const QDate mar1(2024, 3, 1), mar31(2024, 3, 31), feb1(2024, 2, 1), dec1(2023, 12, 1);
    const Case cases[] = {
        {"TETA branch, quarter end, shift patterns from 1 February", K::TETABranch, mar1, mar31, feb1, mar31,
         "'2024-01-01'", "'2024-03-31'", "'2024-01-01'"},
        {"TETA all, quarter end, shift patterns from 1 February", K::TETAAll, mar1, mar31, feb1, mar31,
         "'2024-01-01'", "'2024-03-31'", "'2024-01-01'"},
        {"TETA branch, quarter end, shift patterns from 1 December", K::TETABranch, mar1, mar31, dec1, mar31,
         "'2023-12-01'", "'2024-03-31'", "'2024-01-01'"},
        {"TETA all, quarter end, shift patterns from 1 December", K::TETAAll, mar1, mar31, dec1, mar31,
         "'2024-01-01'", "'2024-03-31'", "'2024-01-01'"},
        {"TETA branch, May: the period start", K::TETABranch, QDate(2024, 5, 1), QDate(2024, 5, 31),
         QDate(2024, 5, 1), QDate(2024, 6, 30), "'2024-05-01'", "'2024-06-30'", "'2024-05-01'"},
        {"card copy in March: no quarter", K::PIPBranch, mar1, mar31, mar1, mar31, "'2024-03-01'", "'2024-03-31'",
         "'2024-03-01'"},
        {"no shift-pattern period: the working-time period", K::PIPAll, mar1, mar31, QDate(), QDate(),
         "'2024-03-01'", "'2024-03-31'", "'2024-03-01'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorktimeRunSettings s;
        // The branch goes into the SQL unquoted, so the number 2 must come out as the bare text
        // "2".
        s.branch = 2;
        s.periodStart = c.pipStart;
        s.periodEnd = c.pipEnd;
        s.shiftStart = c.shiftStart;
        s.shiftEnd = c.shiftEnd;
        const WorktimeSqlValues v = worktimeSqlValues(c.kind, s);
        EXPECT_EQ(v.wideStart, QString::fromLatin1(c.wideStart));
        EXPECT_EQ(v.wideEnd, QString::fromLatin1(c.wideEnd));
        EXPECT_EQ(v.clockingsStart, QString::fromLatin1(c.clockingsStart));
        EXPECT_EQ(v.branch, QStringLiteral("2"));
        // periodStart is always the period's ISO date in single quotes, for example '2024-03-01';
        // no case changes it.
        EXPECT_EQ(v.periodStart, QString::fromLatin1("'") + c.pipStart.toString(Qt::ISODate) + QLatin1Char('\''));
    }
}

// The TETA class is trimmed and any single quote is doubled, so " O'B " becomes 'O''B', and an
// empty class becomes the empty literal ''. A missing period end or a negative branch is refused
// with DataError before any SQL is built.
TEST(WorktimeCopies, SettingsValuesAreCheckedOrQuoted)
{
    WorktimeRunSettings s;
    s.periodStart = QDate(2024, 3, 1);
    s.periodEnd = QDate(2024, 3, 31);
    s.tetaClass = QStringLiteral(" O'B ");
    EXPECT_EQ(worktimeSqlValues(WorktimeCopyKind::TETABranch, s).tetaClass, QStringLiteral("'O''B'"));
    s.tetaClass.clear();
    EXPECT_EQ(worktimeSqlValues(WorktimeCopyKind::TETABranch, s).tetaClass, QStringLiteral("''"));

    WorktimeRunSettings noEnd = s;
    noEnd.periodEnd = QDate();
    EXPECT_THROW(worktimeSqlValues(WorktimeCopyKind::PIPBranch, noEnd), DataError);
    WorktimeRunSettings negative = s;
    negative.branch = -1;
    EXPECT_THROW(worktimeSqlValues(WorktimeCopyKind::PIPBranch, negative), DataError);
}

// Expected tables of each routine in copy order. Only the card copy of one branch has QKF012WIP,
// only the TETA copies have QKF028EXCL, and the all-branch TETA list is the branch list with
// PIP_BONUS appended last.
TEST(WorktimeCopies, TablesOfEachRoutineInTheirOrder)
{
    using K = WorktimeCopyKind;
    using Names = std::vector<std::string>;
    const Names tetaBranch{"QKF220", "QKF028", "QKF028EXCL", "QKF012", "QKF012I", "QKF053", "QKF419",
                                 "QKF495", "QKF496", "QKF497", "QKF498", "QKF499", "QKF559"};
    // Copied and then extended, so the two TETA lists can differ only in the final PIP_BONUS.
    Names tetaAll = tetaBranch;
    tetaAll.push_back("PIP_BONUS");
    struct Case { const char *name; K kind; Names tables; };
    const Case cases[] = {
        {"card, branch", K::PIPBranch,
         {"QKF220", "QKF028", "QKF012", "QKF012WIP", "QKF012I", "QKF053", "QKF014", "QKF291", "QKF419", "QKF495",
          "QKF496", "QKF497", "QKF498", "QKF499", "QKF559", "PIP_BONUS"}},
        {"card, all branches", K::PIPAll,
         {"QKF220", "QKF028", "QKF012", "QKF012I", "QKF053", "QKF014", "QKF291", "QKF419", "QKF495", "QKF496",
          "QKF497", "QKF498", "QKF499", "QKF559", "PIP_BONUS"}},
        {"TETA, branch", K::TETABranch, tetaBranch},
        {"TETA, all branches", K::TETAAll, tetaAll},
        {"mechanic hours", K::MechHours, {"QKF220", "QKF028", "QKF012", "QKF053"}},
        {"mechanic hours, code 11", K::MechHoursPC,
         {"QKF220", "QKF028", "QKF012", "QKF053", "MH_PC_INVOICED_ORDERS", "MH_PC_INVOICED_ORDERS_PARTS"}},
        {"clockings", K::Clockings, {"QKF012"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tablesOf(c.kind), c.tables);
    }
}

// The values are set by hand instead of through worktimeSqlValues, so each text shows plain
// substitution. wideEnd is April 30, unlike periodEnd, so the QKF497 text shows which bound it
// uses.
TEST(WorktimeCopies, SqlTexts)
{
    WorktimeSqlValues v;
    v.branch = QStringLiteral("2");
    v.periodStart = QStringLiteral("'2024-03-01'");
    v.periodEnd = QStringLiteral("'2024-03-31'");
    v.wideStart = QStringLiteral("'2024-01-01'");
    v.wideEnd = QStringLiteral("'2024-04-30'");
    v.clockingsStart = QStringLiteral("'2024-01-01'");
    v.tetaClass = QStringLiteral("'A1'");
    using K = WorktimeCopyKind;
    // The SQL texts are compared exactly, double spaces and trailing spaces included, so any
    // change in spacing in the SQL builder breaks these cases.
    struct Case { const char *name; K kind; const char *table; const char *sql; };
    const Case cases[] = {
        {"mechanics of the branches with clockings in the last twelve months", K::PIPAll, "QKF028",
         "select BBBRAN, BBMECH, BBMNAM, BBCA02, BBSTRD, BBENDD, BBSPAT, BBSSHF, BBEMPN, BBTEAM from plqk1pd01.QKF028"
         " where BBBRAN in  ( select ALBRNN from plqk0pd01.qkf012  WHERE ALJBDT > CURRENT DATE - 12 MONTHS "
         " group by ALBRNN  order by ALBRNN )  order by BBBRAN, BBMECH"},
        {"excluded class of the branch", K::TETABranch, "QKF028EXCL",
         "select BBBRAN, BBMECH, BBMNAM, BBCA02, BBSTRD, BBENDD, BBSPAT, BBSSHF, BBEMPN, BBTEAM from plqk1pd01.QKF028"
         " where BBBRAN = 2 and BBCA02 = 'A1' and BBENDD >= '2024-03-01'"},
        {"TETA clockings from the clockings start", K::TETABranch, "QKF012",
         "select ALBRNN, ALJNUM, ALMECH, ALJBDT, ALTM41, ALTM42, ALSP42, ALCDE1, ALCS72, ALAVAL, ALSRCE from "
         "plqk1pd01.QKF012 where ALBRNN = 2 and ALJBDT >= '2024-01-01' and ALJBDT <= '2024-03-31' order by ALMECH, "
         "ALJBDT, ALTM41"},
        {"clockings of the orders invoiced in the period", K::PIPBranch, "QKF012I",
         "select ALBRNN, ALJNUM, ALMECH, ALJBDT, ALTM41, ALTM42, ALSP42, ALCDE1, ALCS72, ALAVAL, ALSRCE from "
         "plqk1pd01.QKF012, plqk1pd01.QKF164 where FXBRNN = 2 and FXIDAT >= '2024-03-01' and FXIDAT <= '2024-03-31' "
         "and ALJNUM = LPAD(  trim( CAST( FXORNO AS CHAR(7) ) )  ,7,'0' ) and ALBRNN = FXBRNN and FXCDE1 <> 'D'"},
        {"clockings on open orders", K::PIPBranch, "QKF012WIP",
         "select ALBRNN, ALJNUM, ALMECH, ALJBDT, ALTM41, ALTM42, ALSP42, ALCDE1, ALCS72, ALAVAL, ALSRCE from "
         "plqk1pd01.QKF012, plqk1pd01.QKF010 where ALBRNN = 2 and  SUBSTRING(ALJNUM from 1 for 1) <> 'X' and  "
         "cast(aljnum as integer)=cast(AJORNO as integer) and  (AJSTCN = 0 or AJSTCN = 1)"},
        {"shift plans of the wide period", K::PIPBranch, "QKF497",
         "select TCMECH, TCNPRO, TCSHFT, TCSTRD, TCEXPD, TCSTIM, TCFTIM, TCMOND, TCTUES, TCWEDN, TCTHUR, TCFRID, "
         "TCSATU, TCSUND from plqk1pd01.QKF497, plqk1pd01.QKF028 where  TCMECH = BBMECH and BBBRAN = 2 and "
         "(TCSTRD >= '2024-01-01' or TCEXPD >= '2024-01-01') and  (TCSTRD <= '2024-04-30' or TCEXPD <= '2024-04-30')"
         " order by TCMECH, TCNPRO"},
        {"labour lines of the branch's invoices", K::PIPBranch, "QKF053",
         "select CABRNN, CAORNO, CALNNO, CAMLIN, CAMMEC, CAMTIM, CATTIM, FXIDAT as FXIDAT, cast(CASE when FXCDE2 = 'C' "
         "then -1 else 1 END as decimal(1, 0)) as NMQNT1, NMPCNO as NMPCNO from plqk1pd01.QKF053, plqk1pd01.QKF164, plqk1pd01.QKF351 "
         "where CAORNO = FXORNO and CABRNN = FXBRNN and NMORNO = CAORNO and NMBRNN = CABRNN and NMLNN1 = CALNNO and "
         "CABRNN = 2 and FXIDAT >= '2024-03-01' and FXIDAT <= '2024-03-31' and FXCDE1 <> 'D' union select CABRNN, "
         "CAORNO, CALNNO, CAMLIN, CAMMEC, CAMTIM, CATTIM, FXIDAT as FXIDAT, cast(CASE when FXCDE2 = 'C' then -1 else 1 "
         "END as decimal(1, 0)) as NMQNT1, "
         "LYPCNO as NMPCNO from plqk1pd01.QKF053, plqk1pd01.QKF164, plqk1pd01.QKF311 where CAORNO = FXORNO and "
         "CABRNN = FXBRNN and LYORNO = CAORNO and LYBRNN = CABRNN and LYLNN1 = CALNNO and CABRNN = 2 and FXIDAT >= "
         "'2024-03-01' and FXIDAT <= '2024-03-31' and FXCDE1 <> 'D'"},
        {"bonus grades from the importer's library", K::TETAAll, "PIP_BONUS",
         "select GRADE, GRADE_DESC, BONUS from plqk0pq01.PIP_BONUS "},
    };
    // The steps are rebuilt for each case's kind, and only the step of the named table is checked.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<WorktimeCopyStep> steps = worktimeCopySteps(c.kind, v);
        const WorktimeCopyStep *step = stepOf(steps, c.table);
        // ASSERT stops this case before a null step would be dereferenced on the next line.
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->sql.toStdString(), std::string(c.sql));
    }
}

namespace {

// Builds one host row as column name to value. A repeated column keeps the last value, because
// QVariantMap::insert replaces the existing entry.
QVariantMap row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &v : values)
        m.insert(QString::fromLatin1(v.first), v.second);
    return m;
}

// A dealer library with two branches: a mechanic in each, clockings, an invoice and a credit note of branch 1.
struct CopyHost
{
    // withQueryLibrary decides whether library PLQK0PQ01 with its PIP_BONUS table exists; without
    // it the bonus copy fails, which one test relies on.
    explicit CopyHost(bool withQueryLibrary)
    {
        const QString lib = QStringLiteral("PLQK0PD04");
        const auto t = [](const char *s) { return QString::fromUtf8(s); };
        host.addLibrary(lib);
        host.addRows(lib, t("QKF220"), {row({{"ILCONM", t("Tir-Mar")}})});
        // Mechanic 101 of branch 1 has class A1 and mechanic 201 of branch 2 has class A2;
        // LocalSide asks for class A2, so only 201 can land in QKF028EXCL.
        host.addRows(lib, t("QKF028"),
                     {row({{"BBBRAN", 1}, {"BBMECH", 101}, {"BBMNAM", t("Jan Kowalski")}, {"BBCA02", t("A1")},
                           {"BBSTRD", QDate(2015, 1, 1)}, {"BBENDD", QDate(9999, 12, 31)}}),
                      row({{"BBBRAN", 2}, {"BBMECH", 201}, {"BBMNAM", t("Adam Nowak")}, {"BBCA02", t("A2")},
                           {"BBSTRD", QDate(2015, 1, 1)}, {"BBENDD", QDate(9999, 12, 31)}})});
        // Job "0101001" is order 101001 padded to seven digits, which is how the invoice join
        // matches it. Job "XLNCH" starts with X and is no order.
        host.addRows(lib, t("QKF012"),
                     {row({{"ALBRNN", 1}, {"ALJNUM", t("0101001")}, {"ALMECH", 101}, {"ALJBDT", QDate(2024, 3, 4)},
                           {"ALTM41", t("7.00")}, {"ALTM42", t("10.50")}, {"ALSP42", t("3.50")}}),
                      row({{"ALBRNN", 1}, {"ALJNUM", t("XLNCH")}, {"ALMECH", 101}, {"ALJBDT", QDate(2024, 3, 4)},
                           {"ALSP42", t("0.50")}}),
                      row({{"ALBRNN", 2}, {"ALJNUM", t("0201001")}, {"ALMECH", 201}, {"ALJBDT", QDate(2024, 3, 4)},
                           {"ALSP42", t("2.00")}})});
        // Order 101002's invoice has FXCDE2 'C', which the QKF053 select turns into NMQNT1 = -1;
        // order 101001's 'F' gives 1.
        host.addRows(lib, t("QKF164"),
                     {row({{"FXBRNN", 1}, {"FXORNO", 101001}, {"FXINVN", 5001}, {"FXIDAT", QDate(2024, 3, 5)}, {"FXCDE2", t("F")}}),
                      row({{"FXBRNN", 1}, {"FXORNO", 101002}, {"FXINVN", 5002}, {"FXIDAT", QDate(2024, 3, 6)}, {"FXCDE2", t("C")}})});
        host.addRows(lib, t("QKF053"),
                     {row({{"CABRNN", 1}, {"CAORNO", 101001}, {"CALNNO", 1}, {"CAMMEC", 101}, {"CAMTIM", t("4.00")}}),
                      row({{"CABRNN", 1}, {"CAORNO", 101002}, {"CALNNO", 1}, {"CAMMEC", 101}, {"CAMTIM", t("1.00")}})});
        // QKF311 feeds NMPCNO through the second half of the QKF053 union; the values come back
        // trimmed as 10 and 11.
        host.addRows(lib, t("QKF311"),
                     {row({{"LYBRNN", 1}, {"LYORNO", 101001}, {"LYLNN1", 1}, {"LYPCNO", t("10")}}),
                      row({{"LYBRNN", 1}, {"LYORNO", 101002}, {"LYLNN1", 1}, {"LYPCNO", t("11")}})});
        if (withQueryLibrary)
            host.addRows(t("PLQK0PQ01"), t("PIP_BONUS"), {row({{"GRADE", t("A1")}, {"BONUS", t("500.00")}})});
    }
    // Tests may still add rows after construction; the host is only usable once build() has
    // succeeded.
    brx::testing::StandinHost host;
};

// Connects the host side to the built host's DSN and opens the local database. The default
// settings are library PLQK0PD04, branch 1, March 2024 and TETA class A2.
struct LocalSide
{
    explicit LocalSide(brx::testing::StandinHost &standin)
    {
        host.setAccount({standin.dsn(), QStringLiteral("U"), QStringLiteral("p")});
        dm.connect();
        settings.library = QStringLiteral("PLQK0PD04");
        settings.branch = 1;
        settings.periodStart = QDate(2024, 3, 1);
        settings.periodEnd = QDate(2024, 3, 31);
        settings.tetaClass = QStringLiteral("A2");
    }
    // Reads a select into one string per row, fields trimmed and joined with '|' and NULL shown as
    // "<null>". OpenIBQuery reports whether a first row exists, so an empty result gives an empty
    // list.
    QStringList rows(const QString &select)
    {
        QStringList out;
        Query q(QStringLiteral("rows"), dm.IBDBReports());
        for (bool more = dm.OpenIBQuery(q, select); more; more = q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString().trimmed());
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
    // Members are built in declaration order, so the folder exists before host and dm are
    // constructed.
    brx::testing::TempProgramFolder folder;
    HostConnection host{QStringLiteral("worktime-copy")};
    TDM dm{QStringLiteral("worktime-copy-local")};
    WorktimeRunSettings settings;
};

} // namespace

// Runs the branch card copy once and checks each copied table in the local database.
TEST(WorktimeCopiesStandin, BranchCopyTakesTheBranchAndJoinsInvoicesToClockings)
{
    CopyHost h(true);
    ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
    LocalSide local(h.host);
    QStringList status;
    // Every status line the copy reports is collected, so the order and the last message can be
    // checked.
    runWorktimeCopy(WorktimeCopyKind::PIPBranch, local.settings, local.dm, local.host,
                    [&](const QString &t) { status << t; });

    // Only branch 1's mechanic is copied, although the host holds branch 2's as well.
    EXPECT_EQ(local.rows(QStringLiteral("select BBMECH, BBMNAM from QKF028")), names({"101|Jan Kowalski"}));
    // Both branch 1 clockings come over, XLNCH included, since QKF012 of the card copy has no
    // order filter.
    EXPECT_EQ(local.rows(QStringLiteral("select ALJNUM, ALSP42 from QKF012 order by ALJNUM")),
              (names({"0101001|3.50", "XLNCH|0.50"})));
    // The invoice of order 101001 brings its clocking (job "0101001"); the credit note's order has none.
    EXPECT_EQ(local.rows(QStringLiteral("select ALJNUM, ALMECH from QKF012I")), names({"0101001|101"}));
    // The invoice date and sign come from QKF164 and the part code from QKF311, so the credit
    // note's line reads -1.
    EXPECT_EQ(local.rows(QStringLiteral("select CAORNO, CAMTIM, FXIDAT, NMQNT1, trim(NMPCNO) from QKF053 order by CAORNO")),
              (names({"101001|4.00|2024-03-05|1|10", "101002|1.00|2024-03-06|-1|11"})));
    // BONUS comes back as 500.0000, the local column's own four-decimal form of the host's
    // "500.00".
    EXPECT_EQ(local.rows(QStringLiteral("select trim(GRADE), BONUS from PIP_BONUS")), names({"A1|500.0000"}));
    EXPECT_TRUE(status.contains(QStringLiteral("Pobieranie danych z AS400 - Koniec pobierania QKF559")));
    EXPECT_EQ(status.last(), QStringLiteral("Pobieranie danych z AS400 - Koniec pobierania PIP_BONUS"));
    // Committed: another reader sees the rows.
    TDM other(QStringLiteral("other-reader"));
    Query &q = other.query(QStringLiteral("q"));
    ASSERT_TRUE(other.OpenIBQuery(q, QStringLiteral("select count(*) from QKF012")));
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// All routines run in turn against the same local database; a DataError is turned into a failure
// so the loop goes on to the remaining kinds.
TEST(WorktimeCopiesStandin, EveryRoutineRunsOnTheHost)
{
    CopyHost h(true);
    ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
    LocalSide local(h.host);
    using K = WorktimeCopyKind;
    // The order matters: the checks after the loop depend on Clockings running last and TETAAll
    // running before it.
    for (K kind : {K::PIPBranch, K::PIPAll, K::TETABranch, K::TETAAll, K::MechHours, K::MechHoursPC, K::Clockings}) {
        SCOPED_TRACE(static_cast<int>(kind));
        try {
            runWorktimeCopy(kind, local.settings, local.dm, local.host);
        } catch (const DataError &e) {
            ADD_FAILURE() << e.logText().toStdString();
        }
    }
    // The last routine copied only the clockings of branch 1; the all-branch TETA copy before it took both
    // branches' mechanics and the excluded class.
    EXPECT_EQ(local.rows(QStringLiteral("select count(*) from QKF012")), names({"2"}));
    // Mechanic 201 has class A2, the settings' TETA class, so it is the one row the excluded-class
    // table holds.
    EXPECT_EQ(local.rows(QStringLiteral("select BBMECH from QKF028EXCL")), names({"201"}));
}

// The clockings carry the job as seven digits with leading zeros ("0101001"), as the invoices' join reads
// them; the mechanic-hours copy joins its orders the same way, so six-digit orders keep their clockings.
TEST(WorktimeCopiesStandin, MechanicHoursFindTheClockingsOfOpenAndInvoicedOrders)
{
    // Open order 101001 of branch 1 goes into QKF010 with status 0; order 201001 of branch 2 goes
    // into QKF020 with status 6 and an invoice date.
    CopyHost h(true);
    h.host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF010"),
                   {row({{"AJGNN2", 1}, {"AJORNO", 101001}, {"AJSTCN", 0}})});
    h.host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF020"),
                   {row({{"ATGNN2", 2}, {"ATORNO", 201001}, {"ATSTCN", 6}, {"ATINDT", QDate(2024, 3, 8)}})});
    ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
    LocalSide local(h.host);
    runWorktimeCopy(WorktimeCopyKind::MechHours, local.settings, local.dm, local.host);
    // The open order has no invoice date, and its row carries 0001-01-01 in AJINDT.
    EXPECT_EQ(local.rows(QStringLiteral("select ALJNUM, ALSP42, AJINDT from QKF012")), names({"0101001|3.50|0001-01-01"}));
    // The second run replaces QKF012: after it only branch 2's clocking remains, dated by its
    // QKF020 invoice date.
    local.settings.branch = 2;
    runWorktimeCopy(WorktimeCopyKind::MechHours, local.settings, local.dm, local.host);
    EXPECT_EQ(local.rows(QStringLiteral("select ALJNUM, ALSP42, AJINDT from QKF012")), names({"0201001|2.00|2024-03-08"}));
}

// Orders of mechanic 101 billed ahead by an advance invoice (kind D), beside the invoice and the credit note of
// the common fixture. An advance bills money, not work: each order's labour lines and clockings go with the
// order's own invoice, in that invoice's month, once.
//   101010: advance 4 March, invoice 20 March (current lines, 2.50 h invoiced, 3.00 h clocked)
//   101020: advance 20 February, invoice 12 March (archived lines, 1.50 h invoiced, 2.00 h clocked in February)
//   101030: advance 5 March taken back by a credit note of kind D on 7 March, invoice 25 March (0.75 h)
//   101040: archived advance 2 March and archived invoice 15 March (archived lines, 1.00 h invoiced and clocked),
//           which only the all-branch copy reads
TEST(WorktimeCopiesStandin, AnAdvanceInvoiceBringsNoLabourOrClockings)
{
    // Adds advance invoices (kind D) to the common fixture; the orders and their expected outcomes
    // are listed above the test.
    CopyHost h(true);
    const QString lib = QStringLiteral("PLQK0PD04");
    const auto t = [](const char *s) { return QString::fromUtf8(s); };
    // Builds an invoice row whose column names get prefix p: FX for the current table QKF164 and
    // EF for QKF110, which only the all-branch copy reads.
    const auto invoice = [&](const char *p, int order, int number, const QDate &day, const char *kind, const char *sign) {
        const QString f = QString::fromLatin1(p);
        return QVariantMap{{f + t("BRNN"), 1},     {f + t("ORNO"), order},    {f + t("INVN"), number},
                           {f + t("IDAT"), day},   {f + t("CDE1"), t(kind)}, {f + t("CDE2"), t(sign)}};
    };
    h.host.addRows(lib, t("QKF164"),
                   {invoice("FX", 101010, 5010, QDate(2024, 3, 4), "D", "F"),
                    invoice("FX", 101010, 5011, QDate(2024, 3, 20), "", "F"),
                    invoice("FX", 101020, 5020, QDate(2024, 2, 20), "D", "F"),
                    invoice("FX", 101020, 5021, QDate(2024, 3, 12), "", "F"),
                    invoice("FX", 101030, 5030, QDate(2024, 3, 5), "D", "F"),
                    invoice("FX", 101030, 5031, QDate(2024, 3, 7), "D", "C"),
                    invoice("FX", 101030, 5032, QDate(2024, 3, 25), "", "F")});
    h.host.addRows(lib, t("QKF110"),
                   {invoice("EF", 101040, 5040, QDate(2024, 3, 2), "D", "F"),
                    invoice("EF", 101040, 5041, QDate(2024, 3, 15), "", "F")});
    const auto labour = [](int order, const char *hours) {
        return row({{"CABRNN", 1}, {"CAORNO", order}, {"CALNNO", 1}, {"CAMMEC", 101},
                    {"CAMTIM", QString::fromLatin1(hours)}});
    };
    h.host.addRows(lib, t("QKF053"),
                   {labour(101010, "2.50"), labour(101020, "1.50"), labour(101030, "0.75"), labour(101040, "1.00")});
    // Part-code rows for the current labour lines of 101010 and 101030; those of 101020 and 101040
    // come from QKF351 below.
    h.host.addRows(lib, t("QKF311"),
                   {row({{"LYBRNN", 1}, {"LYORNO", 101010}, {"LYLNN1", 1}}),
                    row({{"LYBRNN", 1}, {"LYORNO", 101030}, {"LYLNN1", 1}})});
    h.host.addRows(lib, t("QKF351"),
                   {row({{"NMBRNN", 1}, {"NMORNO", 101020}, {"NMLNN1", 1}}),
                    row({{"NMBRNN", 1}, {"NMORNO", 101040}, {"NMLNN1", 1}})});
    const auto clocking = [&](const char *job, const QDate &day, const char *hours) {
        return row({{"ALBRNN", 1}, {"ALJNUM", t(job)}, {"ALMECH", 101}, {"ALJBDT", day}, {"ALTM41", t("7.00")},
                    {"ALSP42", t(hours)}});
    };
    // Clocking jobs are the orders padded to seven digits; 101020's clocking is in February
    // although its invoice is in March.
    h.host.addRows(lib, t("QKF012"),
                   {clocking("0101010", QDate(2024, 3, 11), "3.00"), clocking("0101020", QDate(2024, 2, 16), "2.00"),
                    clocking("0101040", QDate(2024, 3, 1), "1.00")});
    ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
    LocalSide local(h.host);

    using K = WorktimeCopyKind;
    // Each order appears once, dated by its own invoice and never by its advance; 101030's kind-D
    // credit note of 7 March adds no -1 row.
    const QStringList marchLabour = names({"101001|2024-03-05|1", "101002|2024-03-06|-1", "101010|2024-03-20|1",
                                           "101020|2024-03-12|1", "101030|2024-03-25|1"});
    // 101020's February clocking is included because the copy follows the order's March invoice
    // and not the clocking date.
    const QStringList marchClockings = names({"0101001", "0101010", "0101020"});
    struct Case
    {
        const char *name;
        K kind;
        QDate start, end;
        // The March figures add up as 4.00 − 1.00 + 2.50 + 1.50 + 0.75 = 7.75 hours invoiced and
        // 3.50 + 3.00 + 2.00 = 8.50 hours clocked; the all-branch case adds 1.00 to each, giving
        // 8.75 and 9.50.
        QStringList labour, clockings, invoiced; // QKF053, QKF012I, mechanic 101's HOURS|BOOKED_HOURS
    };
    const Case cases[] = {
        {"card of March", K::PIPBranch, QDate(2024, 3, 1), QDate(2024, 3, 31), marchLabour, marchClockings,
         names({"7.75|8.50"})},
        {"card of February: only the advance of 101020", K::PIPBranch, QDate(2024, 2, 1), QDate(2024, 2, 29), {}, {},
         {}},
        {"TETA files of March", K::TETABranch, QDate(2024, 3, 1), QDate(2024, 3, 31), marchLabour, marchClockings,
         names({"7.75|8.50"})},
        {"all branches in March, archived invoices too", K::PIPAll, QDate(2024, 3, 1), QDate(2024, 3, 31),
         marchLabour + names({"101040|2024-03-15|1"}), marchClockings + names({"0101040"}), names({"8.75|9.50"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        local.settings.periodStart = c.start;
        local.settings.periodEnd = c.end;
        // The quarter start is set to January 1 of the period's year for every case.
        local.settings.quarterStart = QDate(c.start.year(), 1, 1);
        runWorktimeCopy(c.kind, local.settings, local.dm, local.host);
        // The selects have no order by, so both lists are sorted before they are compared.
        QStringList labourRows = local.rows(QStringLiteral("select CAORNO, FXIDAT, NMQNT1 from QKF053 where CABRNN = 1"));
        labourRows.sort();
        EXPECT_EQ(labourRows, c.labour);
        QStringList clockingRows = local.rows(QStringLiteral("select ALJNUM from QKF012I where ALBRNN = 1 and "
                                                             "ALMECH = 101 and ALJNUM <> 'XLNCH'"));
        clockingRows.sort();
        EXPECT_EQ(clockingRows, c.clockings);
        // The invoiced-hours procedure runs on the rows this case's copy has just written, so each
        // case checks its own copy.
        runPipInvHours(local.dm, c.start, c.end, 1, QStringLiteral("ZZ"));
        EXPECT_EQ(local.rows(QStringLiteral("select cast(HOURS as numeric(9, 2)), cast(BOOKED_HOURS as numeric(9, 2)) "
                                            "from PIP_INVOICED_HOURS where MECHNO = 101")),
                  c.invoiced);
    }
}

// Without the query library the PIP_BONUS select fails. The previously committed grade B2 must
// survive, and the run still commits the other tables.
TEST(WorktimeCopiesStandin, AFailedBonusCopyKeepsTheOldGradesAndTheRunGoesOn)
{
    CopyHost h(false);
    ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
    LocalSide local(h.host);
    local.dm.ExecIBSQL(local.dm.qryIBtmp(), QStringLiteral("insert into PIP_BONUS (GRADE, BONUS) values ('B2', 100)"));
    local.dm.commitAndRestart();
    QStringList status;
    runWorktimeCopy(WorktimeCopyKind::PIPAll, local.settings, local.dm, local.host,
                    [&](const QString &t) { status << t; });
    // The error line is the last status, since PIP_BONUS is the last step of the all-branch card
    // copy.
    EXPECT_EQ(status.last(),
              QStringLiteral("Pobieranie danych z AS400 - Błąd pobierania PIP_BONUS z biblioteki plqk0pq01"));
    EXPECT_EQ(local.rows(QStringLiteral("select trim(GRADE) from PIP_BONUS")), names({"B2"}));
    // The all-branch copy took both branches' clockings and committed them.
    EXPECT_EQ(local.rows(QStringLiteral("select count(*) from QKF012")), names({"3"}));
}

// A run's copies are replaced together or not at all. When the host fails halfway (its invoices gone once the
// fourth table is copied, so the fifth table's select fails) or the local database refuses a row of a later
// table, every table of the run keeps the rows of the run before, as this and another process see them; the
// tables are not held afterwards, so the next run copies them all again.
TEST(WorktimeCopiesStandin, AFailureHalfwayLeavesEveryTableOfTheRunAsItWas)
{
    const auto t = [](const char *s) { return QString::fromUtf8(s); };
    // One row per table from the run before; the run copies QKF220, QKF028, QKF012, QKF012WIP, QKF012I,
    // QKF053, ... in this order.
    const std::pair<const char *, const char *> before[] = {
        {"QKF220", "insert into QKF220 (ILCONM) values ('poprzednia')"},
        {"QKF028", "insert into QKF028 (BBBRAN, BBMECH) values (1, 999)"},
        {"QKF012", "insert into QKF012 (ALBRNN, ALJNUM) values (1, 'POPRZ')"},
        {"QKF012WIP", "insert into QKF012WIP (ALBRNN, ALJNUM) values (1, 'POPRZ')"},
        {"QKF012I", "insert into QKF012I (ALBRNN, ALJNUM) values (1, 'POPRZ')"},
        {"QKF053", "insert into QKF053 (CABRNN, CAORNO) values (1, 999999)"},
    };
    struct Case
    {
        const char *name;
        // breakAfter also picks which finished-table status the test expects to see.
        const char *breakAfter; // the table after whose copy the host loses its invoices; empty: none
        const char *refuse;     // a constraint the local database adds before the run; empty: none
    };
    const Case cases[] = {
        {"the host fails at the fifth table", "QKF012WIP", ""},
        {"the local database refuses a row of the sixth table", "",
         "alter table QKF053 add constraint BRX_TEST_REFUSE check (CAORNO <> 101001)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host and local side for each case, because the first case drops QKF164 from the
        // host.
        CopyHost h(true);
        ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
        LocalSide local(h.host);
        // One committed row per table, so any table the failed run touched would show a difference
        // from the snapshot.
        for (const auto &[table, insert] : before)
            local.dm.ExecIBSQL(local.dm.qryIBtmp(), t(insert));
        // The earlier rows are committed first, then the constraint is added and committed on its
        // own, before the run starts.
        if (*c.refuse) {
            local.dm.commitAndRestart();
            local.dm.ExecIBSQL(local.dm.qryIBtmp(), t(c.refuse));
        }
        local.dm.commitAndRestart();
        // Reads every table of the earlier run into one text, each row prefixed by its table name,
        // through the given TDM. Called with both the local TDM and a second one, so rows of the
        // failed run visible only inside a transaction would also be caught.
        const auto snapshot = [&](TDM &dm) {
            dm.ensureConnected();
            QStringList rows;
            for (const auto &[table, insert] : before) {
                Query q(QStringLiteral("rows"), dm.IBDBReports());
                for (bool more = dm.OpenIBQuery(q, t("select * from ") + t(table)); more; more = q.next()) {
                    QStringList values;
                    for (int i = 0; i < q.fieldCount(); ++i)
                        values << q.value(i).toString().trimmed();
                    rows << t(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
                }
            }
            dm.endWork(true);
            return rows.join(QLatin1Char('\n')).toStdString();
        };
        const std::string was = snapshot(local.dm);
        // Six tables with one row each give five line breaks; this checks the earlier rows are in
        // place before the run.
        ASSERT_EQ(std::count(was.begin(), was.end(), '\n'), 5) << was;

        QStringList status;
        // Records each status line. When the line says breakAfter's copy has finished, it drops
        // QKF164 from the host's SQLite file, so the next step (QKF012I, which joins QKF164) fails
        // on the host.
        const auto breakHost = [&](const QString &text) {
            status << text;
            if (!*c.breakAfter || !text.endsWith(t(" - Koniec pobierania ") + t(c.breakAfter)))
                return;
            QProcess python;
            // The database path is passed as argv[1] to the inline script, so it needs no quoting
            // inside the code.
            python.start(brx::testing::StandinHost::python(),
                         {t("-c"), t("import sqlite3, sys\nc = sqlite3.connect(sys.argv[1])\n"
                                     "c.execute('drop table QKF164')\nc.commit()\n"),
                          h.host.folder() + t("/PLQK0PD04.db")});
            // An ASSERT inside the lambda only leaves the lambda; a failure is still recorded, but
            // the run goes on.
            ASSERT_TRUE(python.waitForFinished(30000) && python.exitCode() == 0)
                << python.readAllStandardError().toStdString();
        };
        EXPECT_THROW(runWorktimeCopy(WorktimeCopyKind::PIPBranch, local.settings, local.dm, local.host, breakHost),
                     DataError);
        // In the host case the last table finished is QKF012WIP; in the refusal case QKF012I
        // finishes and QKF053, the next table, fails on the constraint.
        const QString reached = t("Pobieranie danych z AS400 - Koniec pobierania ") + t(*c.breakAfter ? "QKF012WIP" : "QKF012I");
        EXPECT_TRUE(status.contains(reached)) << status.join(QLatin1Char('\n')).toStdString();
        // The local side's work is ended before the snapshot, so the comparison sees the committed
        // state and not an open transaction.
        local.dm.endWork(false);
        EXPECT_EQ(snapshot(local.dm), was);
        TDM other(QStringLiteral("other-reader"));
        EXPECT_EQ(snapshot(other), was);

        // Nothing of the failed run holds the tables: the next one copies them all.
        if (*c.refuse) {
            // The constraint is dropped and committed, so the next run can write the row it
            // refused.
            local.dm.ExecIBSQL(local.dm.qryIBtmp(), t("alter table QKF053 drop constraint BRX_TEST_REFUSE"));
            local.dm.commitAndRestart();
            runWorktimeCopy(WorktimeCopyKind::PIPBranch, local.settings, local.dm, local.host);
            EXPECT_EQ(local.rows(t("select ILCONM from QKF220")), names({"Tir-Mar"}));
            // Two rows show the whole run was copied again and the earlier 999999 row was
            // replaced.
            EXPECT_EQ(local.rows(t("select count(*) from QKF053")), names({"2"}));
        }
    }
}

// "Anuluj" on the progress display while a table is copied: the run stops at that table's next row, every table
// of the run is as it was before it, and the next run copies them all.
TEST(WorktimeCopiesStandin, AnulujDuringACopyLeavesEveryTableOfTheRunAsItWas)
{
    // Ends with the same checks as the failure test, but the stop comes from cancellation through
    // WorkProgress instead of an error.
    const auto t = [](const char *s) { return QString::fromUtf8(s); };
    CopyHost h(true);
    ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
    LocalSide local(h.host);
    local.dm.ExecIBSQL(local.dm.qryIBtmp(), t("insert into QKF220 (ILCONM) values ('poprzednia')"));
    local.dm.ExecIBSQL(local.dm.qryIBtmp(), t("insert into QKF012 (ALBRNN, ALJNUM) values (1, 'POPRZ')"));
    local.dm.commitAndRestart();
    {
        // intervalMs 0 lets every progress text through at once. The cancel rule fires on the
        // first text naming QKF012I, so the run stops inside that table.
        brx::testing::ScriptedProgress progress;
        progress.intervalMs = 0;
        progress.cancel = [&](const QString &text) { return text.contains(t("Kopiowanie tabeli QKF012I:")); };
        // The WorkProgress must be alive during the run for the cancel to reach the copy; the
        // block closes both objects before the local work is ended.
        WorkProgress work(t("Wykonywanie raportu"));
        EXPECT_THROW(runWorktimeCopy(WorktimeCopyKind::PIPBranch, local.settings, local.dm, local.host), WorkCancelled);
        const QString seen = progress.texts().join(QLatin1Char('\n'));
        // Row-level progress of QKF012 is reported, and no text for QKF053 shows the run stopped
        // before the table after QKF012I.
        EXPECT_TRUE(seen.contains(t("Kopiowanie tabeli QKF012: wiersz 1"))) << seen.toStdString();
        EXPECT_FALSE(seen.contains(t("Kopiowanie tabeli QKF053:"))) << "the copy went on after Anuluj\n" << seen.toStdString();
    }
    // Ends the cancelled run's work on the local side before the tables are read back.
    local.dm.endWork(false);
    EXPECT_EQ(local.rows(t("select ILCONM from QKF220")), names({"poprzednia"}));
    EXPECT_EQ(local.rows(t("select ALJNUM from QKF012")), names({"POPRZ"}));

    // A later run is not blocked by the cancelled one and replaces the earlier rows.
    runWorktimeCopy(WorktimeCopyKind::PIPBranch, local.settings, local.dm, local.host);
    EXPECT_EQ(local.rows(t("select ILCONM from QKF220")), names({"Tir-Mar"}));
    EXPECT_EQ(local.rows(t("select count(*) from QKF053")), names({"2"}));
}

// A library text containing "; drop" must be refused before any table changes, and the host
// connection keeps the library it had.
TEST(WorktimeCopiesStandin, ALibraryThatMayNotGoIntoSqlStopsTheRunBeforeAnyTable)
{
    CopyHost h(true);
    ASSERT_TRUE(h.host.build()) << h.host.errorText().toStdString();
    LocalSide local(h.host);
    local.dm.ExecIBSQL(local.dm.qryIBtmp(), QStringLiteral("insert into QKF220 (ILCONM) values ('old')"));
    local.dm.commitAndRestart();
    local.settings.library = QStringLiteral("PLQK0PD04; drop");
    // The connection's library is set first, so the last check can tell whether the refused run
    // changed it.
    local.host.setLibrary(QStringLiteral("PLQK0PD04"));
    EXPECT_THROW(runWorktimeCopy(WorktimeCopyKind::MechHours, local.settings, local.dm, local.host), DataError);
    EXPECT_EQ(local.rows(QStringLiteral("select ILCONM from QKF220")), names({"old"}));
    EXPECT_EQ(local.host.library(), QStringLiteral("PLQK0PD04")) << "the connection keeps its library";
}

// MsgInfo shows one information message titled PIP with a single Ok button and keeps it on top.
// The text is passed through with its trailing space.
TEST(WorktimeCopies, MsgInfoTitledPip)
{
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Brak danych"));
    MsgInfo(QStringLiteral("Brak danych "));
    ASSERT_EQ(dialogs.shown().size(), 1);
    const DialogSeam::Message &m = dialogs.shown().at(0).message;
    EXPECT_EQ(m.title, QStringLiteral("PIP"));
    EXPECT_EQ(m.text, QStringLiteral("Brak danych "));
    EXPECT_EQ(m.icon, DialogSeam::Icon::Information);
    EXPECT_EQ(m.buttons, DialogSeam::Buttons::Ok);
    EXPECT_TRUE(m.topmost);
}

// worktimeRunSettings takes the period from gPipOdDaty/gPipDoDaty, the shift period from
// gOdDaty/gDoDaty and the quarter from gQuarterStart. The library and branch come from the context
// settings, and the TETA class from the TETA_KLASA_MECH setting.
TEST(WorktimeCopies, TheRunSnapshotComesFromTheContext)
{
    ReportState state;
    state.gPipOdDaty = QDate(2024, 3, 1);
    state.gPipDoDaty = QDate(2024, 3, 31);
    state.gOdDaty = QDate(2024, 4, 1);
    state.gDoDaty = QDate(2024, 4, 30);
    state.gQuarterStart = QDate(2024, 1, 1);
    ReportContext context;
    context.state = &state;
    context.settings.library = QStringLiteral("PLQK0PD04");
    context.settings.branch = 2;
    // The class is read from the settings record under ust::TETA_KLASA_MECH, not from a field of
    // its own.
    context.settings.record.set(ust::TETA_KLASA_MECH, QStringLiteral("M3"));
    const WorktimeRunSettings s = worktimeRunSettings(context);
    EXPECT_EQ(s.library, QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(s.branch, 2);
    EXPECT_EQ(s.tetaClass, QStringLiteral("M3"));
    EXPECT_EQ(s.periodStart, QDate(2024, 3, 1));
    EXPECT_EQ(s.periodEnd, QDate(2024, 3, 31));
    EXPECT_EQ(s.shiftStart, QDate(2024, 4, 1));
    EXPECT_EQ(s.shiftEnd, QDate(2024, 4, 30));
    EXPECT_EQ(s.quarterStart, QDate(2024, 1, 1));
    // A context without its databases is refused before anything is copied.
    EXPECT_THROW(runWorktimeCopy(WorktimeCopyKind::Clockings, context), DataError);
}
