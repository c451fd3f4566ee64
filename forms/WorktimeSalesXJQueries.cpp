/*
 * Builds the three host selects of the dealer group's sales copies and the local select that reads
 * their result. Each host select has two levels: an inner select, made from linesOfOrders and for
 * XJ2 and XJ3 narrowed by uncorrected, gives one row per archived order, and perGroup sums those
 * rows by the branch columns of kGroup. The inner text is edited by plain string replacement of "
 * where " and of the QKF228 join, so those fragments must stay spelled exactly as linesOfOrders
 * writes them.
 */
#include "forms/WorktimeSalesXJQueries.h"

namespace brx {

namespace {

// The outer grouping columns; kOrderColumns aliases the inner columns to these same bare names, so
// they resolve against the derived table T.
const char *const kGroup = "ATGNN2, ITEXTI, ATCD1, ATCD2, ATPRCD, ATDPNO";

// The lines of one table (QKF350 part lines, QKF351 labour lines) joined to their archived order (alias A) and
// payment category; `order`, `branch` and `code` are the line's columns.
QString linesOfOrders(const char *table, const char *order, const char *branch, const char *code,
                      const WorktimeSqlValues &v)
{
    // The text starts at "from"; callers put their column list in front. The period bounds go in
    // as the already-quoted literals of WorktimeSqlValues, e.g. '2026-03-01'.
    return QStringLiteral(" from PLQK0PD11.%1 LEFT OUTER JOIN PLQK0PD11.QKF020 A ON A.ATORNO = %2 AND A.ATGNN2 = %3 "
                          "join PLQK0PD11.QKF228 on %4 = substring(ITKEY5 from 4 for 2) ")
               .arg(QLatin1String(table), QLatin1String(order), QLatin1String(branch), QLatin1String(code))
           + QStringLiteral("where A.ATSTCN = 6 and A.ATINDT >= ") + v.periodStart + QStringLiteral(" and A.ATINDT <= ")
           + v.periodEnd;
}

// The lines without a partial correction: no QKF840 row for their branch, order and line number.
QString uncorrected(const QString &lines, const char *branch, const char *order, const char *line)
{
    // The copy of `lines` has its single " where " replaced, so the QKF840 join lands before the
    // conditions; the trailing "r.HFORNO IS NULL" then keeps only the lines that matched no QKF840
    // row.
    return QString(lines).replace(QStringLiteral(" where "),
                                  QStringLiteral(" LEFT OUTER JOIN PLQK0PD11.QKF840 r ON r.HFBRNN = %1 AND r.HFORNO = %2 "
                                                 "AND r.HFLNNO = %3 where ")
                                      .arg(QLatin1String(branch), QLatin1String(order), QLatin1String(line)))
           + QStringLiteral(" and r.HFORNO IS NULL");
}

// Groups the inner rows per order, with the same columns the outer select groups by.
const char *const kOrderGroup = " group by A.ATGNN2, A.ATORNO, ITEXTI, A.ATCD1, A.ATCD2, A.ATPRCD, A.ATDPNO";
const char *const kOrderColumns = "select A.ATGNN2 as ATGNN2, ITEXTI, A.ATCD1 as ATCD1, A.ATCD2 as ATCD2, "
                                  "A.ATPRCD as ATPRCD, A.ATDPNO as ATDPNO";

// The per-order rows become the derived table T, which is summed once more per branch group.
QString perGroup(const QString &sums, const QString &perOrder)
{
    return QStringLiteral("select ") + QLatin1String(kGroup) + QStringLiteral(", ") + sums + QStringLiteral(" from (")
           + perOrder + QStringLiteral(") T group by ") + QLatin1String(kGroup);
}

} // namespace

QString saleXJ1Sql(const WorktimeSqlValues &v)
{
    // The QKF020EX join is inserted by replacing the QKF228 join text, and its ATCORRT condition
    // is appended after the period bounds.
    const auto orders = [&](const char *table, const char *order, const char *branch, const char *code) -> QString {
        return QLatin1String(kOrderColumns) + QStringLiteral(", A.ATORNO as NO")
               + linesOfOrders(table, order, branch, code, v).replace(
                   QStringLiteral("join PLQK0PD11.QKF228"),
                   QStringLiteral("join PLQK0PD11.QKF020EX E on A.ATORNO = E.ATEORNO join PLQK0PD11.QKF228"))
               + QStringLiteral(" and E.ATCORRT = 0") + QLatin1String(kOrderGroup);
    };
    // A plain union drops duplicate rows: an order with 2 part lines and 3 labour lines gives the
    // same grouped row, with the same NO, from each half, so count(NO) counts it once.
    return perGroup(QStringLiteral("count(NO) as INV_QTY"),
                    orders("QKF350", "NLORNO", "NLBRNN", "NLPCNO") + QStringLiteral(" union ")
                        + orders("QKF351", "NMORNO", "NMBRNN", "NMPCNO"));
}

QString saleXJ2Sql(const WorktimeSqlValues &v)
{
    // Hours are weighted per line: NMHOUR 1.5 with NMQNT1 2 adds 3 to the order.
    const QString perOrder =
        QLatin1String(kOrderColumns)
        // A disposal-fee line (UTYL) that also carries hours is one line of labour, counted once.
        + QStringLiteral(", sum(NMHOUR * NMQNT1) as NMHOUR, "
                         "sum(case when NMHOUR <> 0 or NMONUM = 'UTYL' then NMAMNT else 0 end) as NMAMNT")
        + uncorrected(linesOfOrders("QKF351", "NMORNO", "NMBRNN", "NMPCNO", v), "NMBRNN", "NMORNO", "NMLNN1")
        + QLatin1String(kOrderGroup);
    // The outer sums carry casts so that each computed column has a fixed type rather than one
    // taken from its first row.
    return perGroup(QStringLiteral("cast(sum(NMHOUR) as decimal(31, 4)) as NMHOUR, cast(sum(NMAMNT) as decimal(31, 2)) as NMAMNT"),
                    perOrder);
}

QString saleXJ3Sql(const WorktimeSqlValues &v)
{
    // NLCOST is the delivered quantity times the unit cost of each line, e.g. 4 × 12.5 gives 50.
    const QString perOrder =
        QLatin1String(kOrderColumns) + QStringLiteral(", sum(NLAMNT) as NLAMNT, sum(NLDLQA * NLCOST) as NLCOST")
        + uncorrected(linesOfOrders("QKF350", "NLORNO", "NLBRNN", "NLPCNO", v), "NLBRNN", "NLORNO", "NLLNNO")
        + QLatin1String(kOrderGroup);
    return perGroup(QStringLiteral("cast(sum(NLAMNT) as decimal(31, 2)) as NLAMNT, cast(sum(NLCOST) as decimal(31, 7)) as NLCOST"),
                    perOrder);
}

// SALE_XJ is local, so this select goes to the local database, not the host.
QString saleXJResultSql()
{
    return QStringLiteral("select ATGNN2, SQL_NR, INV_QTY, NMHOUR, NMAMNT, NLAMNT, MARGIN from SALE_XJ "
                          "order by ATGNN2, SQL_NR");
}

} // namespace brx
