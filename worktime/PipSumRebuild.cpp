/*
 * Rebuilds one month of PIP_SUM from the card tables. It deletes the month and reads the person
 * list from PIP_MECH, then handles each person in number order. For each one it reads the day
 * rows, the per-day category sums, the invoiced hours and, optionally, the open-order hours into a
 * PipSumMonthInputs. It then inserts the row built by pipSumMonthRow. A single Query `q` is
 * reopened for each of these reads and closed before each insert. The person list is read
 * completely in its own query first.
 */
#include "worktime/PipSumRebuild.h"

#include "data/fDM.h"
#include "dataset/Query.h"
#include "worktime/PipSum.h"
#include "worktime/PipSumDays.h"

namespace brx {

namespace {

// Each name is both selected from PIP_MECH_KARTA and stored under the same key in
// PipSumDay::hours, which is where pipSumMonthRow looks for it.
const char *const kDayColumns[] = {"CZAS_PLAN", "REPORTED_HOURS", "XTEAB", "XLNCH", "XWAIT", "ORDERS", "XHOLI",
                                   "XPABS", "XPSCK", "XTECH", "XADMN", "XODBG", "XODBS", "XODBF", "X_OTHER",
                                   "XTRNG", "XNABS", "XHOME", "XNSCK", "XNADG"};

double number(const Query &q, const QString &column)
{
    return q.decimalValue(column);
}

} // namespace

int rebuildPipSumFromCards(TDM &dm, int month, int year, const PipSumRebuild &how)
{
    // The delete comes first, so a person who gets no row this time keeps no row from an earlier
    // run.
    rebuildPipSumMonth(dm, month, year);
    QStringList dayColumns;
    for (const char *c : kDayColumns)
        dayColumns << QString::fromLatin1(c);
    // Filters on MECHNO only. The ordering decides which row comes last, and pipSumMonthRow takes
    // that row's BRANCH and MECHNO.
    const QString daySql = QStringLiteral("select BRANCH, MECHNO, DATA, EXEPT_NPRO, ") +
                           dayColumns.join(QStringLiteral(", ")) +
                           QStringLiteral(" from PIP_MECH_KARTA where MECHNO = :p_Mechno order by BRANCH, MECHNO, DATA");

    QList<std::pair<int, QString>> mechanics;
    {
        // The list is read in a block of its own, so `mech` is destroyed before the per-person
        // queries run.
        Query mech(QStringLiteral("qryMech"), dm.IBDBReports());
        for (bool more = dm.OpenIBQuery(mech, QStringLiteral("select MECHNO, MECH_NAME, BBCA02 from PIP_MECH "
                                                              "order by MECHNO"));
             more; more = mech.next()) {
            // An empty excludedClass turns this filter off.
            if (!how.excludedClass.isEmpty() && mech.value(QStringLiteral("BBCA02")).toString() == how.excludedClass)
                continue;
            mechanics << std::make_pair(int(mech.integerValue(QStringLiteral("MECHNO"))),
                                        mech.value(QStringLiteral("MECH_NAME")).toString().trimmed());
        }
    }
    int written = 0;
    Query q(QStringLiteral("qryKarta"), dm.IBDBReports());
    for (const auto &[mechno, name] : mechanics) {
        // The status callback is optional and is skipped when unset.
        if (how.status)
            how.status(QString::number(mechno), name);
        const QVariantMap p{{QStringLiteral("p_Mechno"), mechno}};
        PipSumMonthInputs in;
        for (bool more = dm.OpenIBQuery(q, daySql, p); more; more = q.next()) {
            PipSumDay day;
            day.branch = q.value(QStringLiteral("BRANCH")).toString();
            day.mechno = q.value(QStringLiteral("MECHNO")).toString();
            day.date = q.value(QStringLiteral("DATA")).toDate();
            day.exception = q.value(QStringLiteral("EXEPT_NPRO")).toString().trimmed();
            for (const QString &c : dayColumns)
                day.hours.insert(c, number(q, c));
            in.days << day;
        }
        // A person without day rows is neither inserted nor counted.
        if (in.days.isEmpty())
            continue;
        // Category hours of the person by day: one read in place of one per day and category.
        QMap<std::pair<QDate, QString>, double> categories;
        for (bool more = dm.OpenIBQuery(q, QStringLiteral("select DATA, CATEGORY, sum(HOURS) as CATSUM from "
                                                          "PIP_CAT_HOURS where MECHNO = :p_Mechno group by DATA, CATEGORY"),
                                        p);
             more; more = q.next())
            categories.insert({q.value(QStringLiteral("DATA")).toDate(), q.value(QStringLiteral("CATEGORY")).toString().trimmed()},
                              number(q, QStringLiteral("CATSUM")));
        // Each day scans every grouped entry and keeps those with its own date, keyed by category
        // name.
        for (PipSumDay &day : in.days)
            for (auto it = categories.cbegin(); it != categories.cend(); ++it)
                if (it.key().first == day.date)
                    day.categories.insert(it.key().second, it.value());
        // Only the first returned row is read. With no row, `invoiced` stays unset and the HOURS
        // columns are written as "0".
        if (dm.OpenIBQuery(q, QStringLiteral("select HOURS, HOURS100, HOURS120, HOURS140, HOURS160, HOURS180, "
                                             "HOURS200, HOURS_QKF012 from PIP_INVOICED_HOURS where MECHNO = :p_Mechno"),
                           p)) {
            QMap<QString, double> inv;
            for (const char *c : {"HOURS", "HOURS100", "HOURS120", "HOURS140", "HOURS160", "HOURS180", "HOURS200",
                                  "HOURS_QKF012"})
                inv.insert(QString::fromLatin1(c), number(q, QString::fromLatin1(c)));
            in.invoiced = inv;
        }
        // Because of the && short-circuit, QKF012WIP is queried only when withOrdersWip is set.
        if (how.withOrdersWip &&
            dm.OpenIBQuery(q, QStringLiteral("select sum(ALSP42) as ORDERSWIP from QKF012WIP where ALMECH = :p_Mechno"), p))
            in.ordersWip = number(q, QStringLiteral("ORDERSWIP"));
        in.lunchPlanFrom = how.lunchPlanFrom;
        // Closes the read query before the insert runs on qryIBtmp.
        q.close();
        // Only rows actually inserted are counted.
        if (insertPipSumRow(dm, pipSumMonthRow(in, month, year)))
            ++written;
    }
    return written;
}

} // namespace brx
