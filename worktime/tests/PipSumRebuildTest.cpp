// The month rebuilt in PIP_SUM from a card run in the local database, and the month's statement rows read
// back with the mechanic, branch name and bonus.

#include "data/fDM.h"
#include "dataset/Query.h"
#include "forms/WorktimeCalcQueries.h"
#include "testing/TempProgramFolder.h"
#include "worktime/PipSumRebuild.h"

#include <gtest/gtest.h>

using namespace brx;

namespace {

QString t(const char *s) { return QString::fromUtf8(s); }

QStringList rows(TDM &dm, const QString &sql, const QVariantMap &params = {})
{
    QStringList out;
    Query q(t("rows"), dm.IBDBReports());
    for (bool more = dm.OpenIBQuery(q, sql, params); more; more = q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << (q.value(i).isNull() ? t("<null>") : q.value(i).toString().trimmed());
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

TEST(PipSumRebuild, MonthFromTheCardsWithoutTheExcludedClassAndItsStatementRows)
{
    brx::testing::TempProgramFolder folder;
    TDM dm{t("pip-sum-rebuild")};
    dm.connect();
    Query q(t("q"), dm.IBDBReports());
    for (const char *sql : {
             // 101 works in branch 1, 102 is of the excluded class, 103 has no day rows, 104 of branch 2 has a
             // grade without a bonus row; an old row of branch 2 of the month must go.
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBCA02, BRANCH) values (101, 'Jan Kowalski', 'A1', 1)",
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBCA02, BRANCH) values (102, 'Uczeń Żak', 'X9', 1)",
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBCA02, BRANCH) values (103, 'Piotr Nowy', 'A1', 1)",
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBCA02, BRANCH) values (104, 'Łukasz Góra', 'B7', 2)",
             "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, EXEPT_NPRO, CZAS_PLAN, REPORTED_HOURS, XTRNG, X_OTHER) "
             "values (1, 101, '2024-03-04', 1, 'XTRNG', 8, 2, 6.5, 1.5)",
             "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, CZAS_PLAN, REPORTED_HOURS, XADMN) "
             "values (1, 101, '2024-03-05', 2, 8, 7.93, 1)",
             "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, CZAS_PLAN, REPORTED_HOURS) "
             "values (1, 102, '2024-03-05', 2, 8, 8)",
             "insert into PIP_MECH_KARTA (BRANCH, MECHNO, DATA, DZIEN_TYG, EXEPT_NPRO, CZAS_PLAN, XODBF) "
             "values (2, 104, '2024-03-05', 2, 'XODBF', 8, 6)",
             "insert into PIP_CAT_HOURS (MECHNO, DATA, CATEGORY, HOURS) values (101, '2024-03-05', 'AC', 1.33)",
             "insert into PIP_INVOICED_HOURS (MECHNO, BRANCH, DATEFROM, DATETO, HOURS, HOURS_QKF012, HOURS100) values (101, 1, '2024-03-01', '2024-03-31', 6, 1.5, 7.5)",
             "insert into PIP_BONUS (GRADE, BONUS) values ('A1', 250)",
             "insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, CZAS_PLAN) values (2, 999, 3, 2024, 1)"})
        dm.ExecIBSQL(q, t(sql));

    QStringList status;
    PipSumRebuild how;
    how.excludedClass = t("X9");
    how.status = [&](const QString &no, const QString &name) { status << no + t(" ") + name; };
    EXPECT_EQ(rebuildPipSumFromCards(dm, 3, 2024, how), 2);
    EXPECT_EQ(status, (QStringList{t("101 Jan Kowalski"), t("103 Piotr Nowy"), t("104 Łukasz Góra")}));
    // 101: the training day gives only X_OTHER; the plain day XADMN 1 and 7.93 -> 7.95; AC 1.33 -> 1.35;
    // invoiced 6 + 1.5. 104: XODBF 6 into CAT_OF. (Hours are stored with four decimals.)
    EXPECT_EQ(rows(dm, t("select BRANCH, MECHNO, CZAS_PLAN, SPELL_HOURS, XTRNG, X_OTHER, XADMN, CAT_AC, CAT_OF, HOURS, "
                         "HOURS100 from PIP_SUM where DATA_MM = 3 and DATA_YY = 2024 order by MECHNO")),
              (QStringList{t("1|101|16.0000|7.9500|0.0000|1.5000|1.0000|1.3500|0.0000|7.5000|7.5000"),
                           t("2|104|8.0000|0.0000|0.0000|0.0000|0.0000|0.0000|6.0000|0.0000|0.0000")}));

    // Statement rows of dealer key PL01 (both branches are listed under it): the bonus of A1, 0 for B7,
    // CAT_OF shown as two thirds.
    EXPECT_EQ(rows(dm, t("select RECNO, BRANCH, MECHNO, SUMANN, CAT_OF, MECH_NAME, DEALER_NAME, BONUS from (") +
                           worktimeMonthSummarySql() + t(")"),
                   {{t("p_MM"), 3}, {t("p_YY"), 2024}, {t("p_LIB"), t("PL01")}}),
              (QStringList{t("|1|101|1.5000|0.0000|Jan Kowalski|Auto-Truck Serwis Poznań|250.0000"),
                           t("|2|104|0.0000|4.0000|Łukasz Góra|Auto-Truck Serwis Gniezno|0.0000")}));
    EXPECT_TRUE(rows(dm, worktimeMonthSummarySql(), {{t("p_MM"), 3}, {t("p_YY"), 2024}, {t("p_LIB"), t("PL99")}})
                    .isEmpty())
        << "a dealer key without branch names gives no rows";
}
