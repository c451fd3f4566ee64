/*
 * Produces the selects that read the PIP_* working-time tables for the TETA files.
 * tetaBranchFileSql maps each branch file kind to a builder, with its ALCDE1 kind and hours
 * column. With testVariant a builder adds the mechanic's name through nameJoin, plus extra
 * columns, and repeats the added columns in its group by. The importer-level selects join P_QKF220
 * with LIB 'PL01' for the dealer name; the bonus select writes its range-checked month, year and
 * period into the text.
 */
#include "forms/TetaQueries.h"

namespace brx {

namespace {

// The mechanic's name of a test file, joined on the mechanic number.
QString nameJoin(const QString &alias, bool testVariant)
{
    // Empty outside the test variant, so m.MECH_NAME may only be selected or grouped when
    // testVariant is true.
    return testVariant ? QStringLiteral(" left join PIP_MECH m on m.MECHNO = ") + alias + QStringLiteral(".MECHNO")
                       : QString();
}

// Each test-only select column is appended to the group by in the same order. Overtime50 without
// the test variant gives: select o.BBEMPN as SAP_ID, o.CATEGORY, sum(o.DO_ODBIORU) as HOURS from
// PIP_OT_HOURS o where o.ALCDE1 = 'AB' group by o.BBEMPN, o.CATEGORY having sum(o.DO_ODBIORU) <>
// 0.
QString overtimeSql(const QString &kind, const QString &hours, bool skipZero, bool testVariant)
{
    QString sql = QStringLiteral("select o.BBEMPN as SAP_ID, ");
    if (testVariant)
        sql += QStringLiteral("m.MECH_NAME, ");
    sql += QStringLiteral("o.CATEGORY, sum(o.") + hours + QStringLiteral(") as HOURS");
    if (testVariant)
        sql += QStringLiteral(", o.DATA_OD, o.DATA_DO");
    sql += QStringLiteral(" from PIP_OT_HOURS o") + nameJoin(QStringLiteral("o"), testVariant)
           + QStringLiteral(" where o.ALCDE1 = '") + kind + QStringLiteral("' group by o.BBEMPN, ");
    if (testVariant)
        sql += QStringLiteral("m.MECH_NAME, ");
    sql += QStringLiteral("o.CATEGORY");
    if (testVariant)
        sql += QStringLiteral(", o.DATA_OD, o.DATA_DO");
    // Night overtime passes false and keeps its zero sums.
    if (skipZero)
        sql += QStringLiteral(" having sum(o.") + hours + QStringLiteral(") <> 0");
    return sql;
}

QString returnsSql(bool testVariant)
{
    QString sql = QStringLiteral("select r.BBEMPN as SAP_ID, ");
    if (testVariant)
        sql += QStringLiteral("m.MECH_NAME, ");
    sql += QStringLiteral("r.DATA as OR_DATE, sum(r.REPORTED_HOURS) as OR_HOURS from PIP_OR_HOURS r")
           + nameJoin(QStringLiteral("r"), testVariant) + QStringLiteral(" group by r.BBEMPN, ");
    if (testVariant)
        sql += QStringLiteral("m.MECH_NAME, ");
    return sql + QStringLiteral("r.DATA order by r.BBEMPN, r.DATA");
}

QString invoicedSql(bool testVariant)
{
    QString sql = QStringLiteral("select i.BBEMPN as SAP_ID, ");
    if (testVariant)
        sql += QStringLiteral("m.MECH_NAME, i.HOURS + i.HOURS_QKF012 as INV_HOURS, ");
    sql += QStringLiteral("i.HOURS100 as INV_HOURS_100TO120, i.HOURS120 as INV_HOURS_120TO140, "
                          "i.HOURS140 as INV_HOURS_140TO160, i.HOURS160 as INV_HOURS_160TO180, "
                          "i.HOURS180 as INV_HOURS_180TO200, i.HOURS200 as INV_HOURS_PLUS200");
    if (testVariant)
        sql += QStringLiteral(", i.DATEFROM as DATE_FROM, i.DATETO as DATE_TO");
    // No grouping here, so the test columns need no group by; rows with a blank employee number
    // are dropped.
    return sql + QStringLiteral(" from PIP_INVOICED_HOURS i") + nameJoin(QStringLiteral("i"), testVariant)
           + QStringLiteral(" where trim(i.BBEMPN) <> '' order by i.BBEMPN");
}

QString shiftPatternSql(bool testVariant)
{
    QString sql = QStringLiteral("select g.BBEMPN as SAP_ID, ");
    if (testVariant)
        sql += QStringLiteral("m.MECH_NAME, ");
    return sql + QStringLiteral("g.DATA as SP_DATE, g.STIM_PLAN_STR as SP_START, g.FTIM_PLAN_STR as SP_END, "
                                "g.CZAS_PLAN as HOURS, g.TYP_DNIA as DAY_TYPE from PIP_MECH_GRAFIK g")
           + nameJoin(QStringLiteral("g"), testVariant) + QStringLiteral(" order by g.BBEMPN, g.DATA");
}

} // namespace

QString tetaBranchFileSql(TetaBranchFile file, bool testVariant)
{
    switch (file) {
    case TetaBranchFile::OvertimeNight: return overtimeSql(QStringLiteral("AD"), QStringLiteral("ALSP42"), false, testVariant);
    case TetaBranchFile::Overtime50: return overtimeSql(QStringLiteral("AB"), QStringLiteral("DO_ODBIORU"), true, testVariant);
    case TetaBranchFile::Overtime100: return overtimeSql(QStringLiteral("AC"), QStringLiteral("DO_ODBIORU"), true, testVariant);
    case TetaBranchFile::OvertimeReturns: return returnsSql(testVariant);
    case TetaBranchFile::InvoicedHours: return invoicedSql(testVariant);
    case TetaBranchFile::ShiftPatterns: return shiftPatternSql(testVariant);
    }
    // Reached only with a value outside the enumerators, which gets an empty text.
    return QString();
}

QString tetaAllOvertimeSql()
{
    // Turns the two kinds into columns by conditional sums: AB 4 hours and AC 2 hours of one
    // employee in the same period give one row with HOURS_50 4 and HOURS_100 2.
    return QStringLiteral(
        "select d.DEALER_NAME, o.BBEMPN as SAP_ID, m.MECH_NAME, "
        "sum(case when o.ALCDE1 = 'AB' then o.DO_ODBIORU else 0 end) as HOURS_50, "
        "sum(case when o.ALCDE1 = 'AC' then o.DO_ODBIORU else 0 end) as HOURS_100, o.DATA_OD, o.DATA_DO "
        "from PIP_OT_HOURS o join PIP_MECH m on m.MECHNO = o.MECHNO "
        "join P_QKF220 d on d.BRANCH = o.BRANCH and d.LIB = 'PL01' "
        "where o.ALCDE1 in ('AB', 'AC') and o.DO_ODBIORU <> 0 "
        "group by d.DEALER_NAME, o.BBEMPN, m.MECH_NAME, o.DATA_OD, o.DATA_DO");
}

QString tetaAllInvoicedAndNightSql()
{
    // Starts from every mechanic of the listed branches. coalesce turns missing invoiced or night
    // rows into zeros, and the having clause drops mechanics whose hours add up to zero. The
    // period comes from the night row, else from the invoiced row.
    return QStringLiteral(
        "select d.DEALER_NAME, m.BBEMPN as SAP_ID, m.MECH_NAME, "
        "coalesce(i.HOURS100, 0) as INV_HOURS_100TO120, coalesce(i.HOURS120, 0) as INV_HOURS_120TO140, "
        "coalesce(i.HOURS140, 0) as INV_HOURS_140TO160, coalesce(i.HOURS160, 0) as INV_HOURS_160TO180, "
        "coalesce(i.HOURS180, 0) as INV_HOURS_180TO200, coalesce(i.HOURS200, 0) as INV_HOURS_PLUS200, "
        "coalesce(sum(n.ALSP42), 0) as HOURS_N, "
        "coalesce(n.DATA_OD, i.DATEFROM) as DATA_OD, coalesce(n.DATA_DO, i.DATETO) as DATA_DO "
        "from PIP_MECH m join P_QKF220 d on d.BRANCH = m.BRANCH and d.LIB = 'PL01' "
        "left join PIP_INVOICED_HOURS i on i.BRANCH = m.BRANCH and i.MECHNO = m.MECHNO and trim(i.BBEMPN) <> '' "
        "left join PIP_OT_HOURS n on n.MECHNO = m.MECHNO and n.ALCDE1 = 'AD' "
        "group by d.DEALER_NAME, m.BBEMPN, m.MECH_NAME, i.HOURS100, i.HOURS120, i.HOURS140, i.HOURS160, "
        "i.HOURS180, i.HOURS200, n.DATA_OD, n.DATA_DO, i.DATEFROM, i.DATETO "
        "having coalesce(i.HOURS100, 0) + coalesce(i.HOURS120, 0) + coalesce(i.HOURS140, 0) "
        "+ coalesce(i.HOURS160, 0) + coalesce(i.HOURS180, 0) + coalesce(i.HOURS200, 0) "
        "+ coalesce(sum(n.ALSP42), 0) <> 0 "
        "order by d.DEALER_NAME, m.BBEMPN");
}

QString tetaAllBonusSql(int month, int year, const QDate &periodStart, const QDate &periodEnd)
{
    // The range check lets these values be written into the text directly.
    if (month < 1 || month > 12 || year < 1900 || year > 9999 || !periodStart.isValid() || !periodEnd.isValid())
        return QString();
    const QString iso = QStringLiteral("yyyy-MM-dd");
    // The month goes in unpadded, so 3 becomes '3'; the dates use yyyy-MM-dd.
    return QStringLiteral(
               "select d.DEALER_NAME, m.BBEMPN as SAP_ID, m.MECH_NAME, s.BONUS_PAID, '%1' as DATA_OD, '%2' as DATA_DO "
               "from PIP_SUM s join PIP_MECH m on m.MECHNO = s.MECHNO "
               "join P_QKF220 d on d.BRANCH = s.BRANCH and d.LIB = 'PL01' "
               "where s.DATA_MM = '%3' and s.DATA_YY = '%4'")
        .arg(periodStart.toString(iso), periodEnd.toString(iso), QString::number(month), QString::number(year));
}

QString tetaUserMailSql()
{
    return QStringLiteral("select IZEMAL from plqk0pd01.QKF234 where IZF092 = :UZ");
}

} // namespace brx
