/*
 * Builds the SQL of the monthly workshop calculation. The host texts for parts and labour sales,
 * value-added services and hours carry :P_BRANCH, :P_STARTDATE and :P_ENDDATE, and each must pass
 * through calcWmHostSql, which writes in quoted literals. The local texts get branch, year, month
 * and dealer key written straight in; the text keys are pattern-checked first, and a failed check
 * yields an empty text. The insert uses positional ? markers, and the month summary binds named
 * values.
 */
#include "forms/WorktimeCalcQueries.h"
#include "forms/OrderOfInvoice.h"

#include <QRegularExpression>

namespace brx {

namespace {

// One select of the parts and labour sales: lines of `lines` (amount, product code, order, branch columns)
// under the order header `hdr` (column prefix AT/AJ); `part` true puts the amount into the PART columns.
QString salesSelect(const QString &lines, const QString &amount, const QString &pcno, const QString &orno,
                    const QString &brnn, const QString &hdr, const QString &p, bool part)
{
    // Negates the amount when the header's CD2 column is C; one column per ITEXTI value E, I, M, S
    // and W, so a line of another type counts only in TAXABLE_AMOUNT.
    const QString signedAmount =
        QStringLiteral("case when A.%1CD2 = 'C' then -L.%2 else L.%2 end").arg(p, amount);
    QStringList cols;
    for (const QString &type : {QStringLiteral("E"), QStringLiteral("I"), QStringLiteral("M"), QStringLiteral("S"),
                                QStringLiteral("W")})
        cols << QStringLiteral("case when T.ITEXTI = '%1' then %2 else 0.00 end").arg(type, signedAmount);
    QStringList zeros;
    for (int i = 0; i < 5; ++i)
        zeros << QStringLiteral("0.00");
    // A parts select fills the PART columns and zeroes the LABOUR ones, a labour select the
    // reverse: a credited parts line of type M with amount 100 gives TAXABLE_AMOUNT -100, PART_M
    // -100 and 0.00 elsewhere.
    const QString parts = part ? cols.join(QStringLiteral(", ")) : zeros.join(QStringLiteral(", "));
    const QString labour = part ? zeros.join(QStringLiteral(", ")) : cols.join(QStringLiteral(", "));
    // The product code is matched to characters 4 and 5 of ITKEY5; %9 serves both the join and the
    // :P_BRANCH filter. The type columns carry no aliases; TMP's column list names them.
    return QStringLiteral("select T.ITEXTI, case when A.%1CD1 = 'W' then 'W' else 'P' end as ORDTYPE, "
                          "A.%1DPNO as DPNO, %2 as TAXABLE_AMOUNT, %3, %4 "
                          "from plqk0pd01.%5 L "
                          "join plqk0pd01.QKF228 T on L.%6 = substr(T.ITKEY5, 4, 2) "
                          "join plqk0pd01.%7 A on A.%1ORNO = L.%8 and A.%1GNN2 = L.%9 "
                          "where L.%9 = :P_BRANCH and A.%1INDT between :P_STARTDATE and :P_ENDDATE")
        .arg(p, signedAmount, parts, labour, lines, pcno, hdr, orno, brnn);
}

// The invoiced labour lines of both files as the derived table V: the current QKF162 (FV…) and the archive
// QKF293 (LG…), with the columns BRNN, INVN, CDE3, HOUR, SPRC, COST, ONUM and PRCD. Which file holds a line of
// the month depends on when the dealer system archived it, not on the month.
QString invoicedLabourLines()
{
    // Aliases each prefixed column to a plain name, so the outer queries read V.HOUR and the like
    // whichever file holds the line.
    const auto select = [](const char *p, const char *table) {
        return QStringLiteral("select %1BRNN as BRNN, %1INVN as INVN, %1CDE3 as CDE3, %1HOUR as HOUR, %1SPRC as SPRC, "
                              "%1COST as COST, %1ONUM as ONUM, %1PRCD as PRCD from plqk0pd01.%2")
            .arg(QLatin1String(p), QLatin1String(table));
    };
    return QStringLiteral("(%1 union all %2) V").arg(select("FV", "qkf162"), select("LG", "qkf293"));
}

bool isDealerKey(const QString &key)
{
    // Compiled once. The + needs a character, so an empty key fails; letters and digits only, so
    // the key can't bring a % marker for the following arg calls to fill.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]+$"));
    return re.match(key).hasMatch();
}

} // namespace

QString calcWmPartsSalesSqlText()
{
    // Archive parts, current parts, archive labour, current labour; archive lines go with the
    // archive headers (QKF020, AT), current ones with QKF010 (AJ).
    const QString tmp = QStringList{
        salesSelect(QStringLiteral("QKF350"), QStringLiteral("NLTAXA"), QStringLiteral("NLPCNO"),
                    QStringLiteral("NLORNO"), QStringLiteral("NLBRNN"), QStringLiteral("QKF020"),
                    QStringLiteral("AT"), true),
        salesSelect(QStringLiteral("QKF310"), QStringLiteral("LXTAXA"), QStringLiteral("LXPCNO"),
                    QStringLiteral("LXORNO"), QStringLiteral("LXBRNN"), QStringLiteral("QKF010"),
                    QStringLiteral("AJ"), true),
        salesSelect(QStringLiteral("QKF351"), QStringLiteral("NMTAXA"), QStringLiteral("NMPCNO"),
                    QStringLiteral("NMORNO"), QStringLiteral("NMBRNN"), QStringLiteral("QKF020"),
                    QStringLiteral("AT"), false),
        salesSelect(QStringLiteral("QKF311"), QStringLiteral("LYTAXA"), QStringLiteral("LYPCNO"),
                    QStringLiteral("LYORNO"), QStringLiteral("LYBRNN"), QStringLiteral("QKF010"),
                    QStringLiteral("AJ"), false)}
                              .join(QStringLiteral(" union all "));
    // The sums of amounts of scale 2, declared as the host types them.
    QStringList sums;
    // Must name the columns of TMP's list that follow DPNO, in that order.
    for (const char *column : {"TAXABLE_AMOUNT", "PART_E", "PART_I", "PART_M", "PART_S", "PART_W", "LABOUR_E", "LABOUR_I",
                               "LABOUR_M", "LABOUR_S", "LABOUR_W"})
        sums << QStringLiteral("cast(sum(%1) as decimal(31, 2)) as %1").arg(QLatin1String(column));
    return QStringLiteral(
               "with TMP (ITEXTI, ORDTYPE, DPNO, TAXABLE_AMOUNT, PART_E, PART_I, PART_M, PART_S, PART_W, "
               "LABOUR_E, LABOUR_I, LABOUR_M, LABOUR_S, LABOUR_W) as (%1) "
               "select ITEXTI, ORDTYPE, DPNO, %2 from TMP group by ITEXTI, ORDTYPE, DPNO")
        .arg(tmp, sums.join(QStringLiteral(", ")));
}

QString calcWmVasSqlText()
{
    const QString credit = orderOfInvoiceColumn("CD2");
    // The single multi-argument arg call fills both uses of %1; the joins text follows O.AYACTC =
    // 2 with no space between.
    return QStringLiteral("select cast(sum(case when %1 = 'C' then -V.SPRC else V.SPRC end) as decimal(31, 2)) as SALES_PRICE_VAS, "
                          "cast(sum(case when %1 = 'C' then -V.COST else V.COST end) as decimal(31, 2)) as COST_VAS "
                          "from %2 "
                          "join plqk0pd01.qkf025 O on V.ONUM = O.AYONUM and V.PRCD = O.AYCDE1 and O.AYACTC = 2%3 "
                          "where V.BRNN = :P_BRANCH and %4 between :P_STARTDATE and :P_ENDDATE")
        .arg(credit, invoicedLabourLines(), orderOfInvoiceJoins(QStringLiteral("V.BRNN"), QStringLiteral("V.INVN")),
             orderOfInvoiceColumn("INDT"));
}

QString calcWmHoursSqlText()
{
    const QString hours = QStringLiteral("cast(sum(case when %1 = 'C' then -V.HOUR else V.HOUR end) as decimal(31, 2))")
                              .arg(orderOfInvoiceColumn("CD2"));
    const QString from = QStringLiteral("from %1%2 where V.BRNN = :P_BRANCH and %3 between :P_STARTDATE and :P_ENDDATE")
                             .arg(invoicedLabourLines(),
                                  orderOfInvoiceJoins(QStringLiteral("V.BRNN"), QStringLiteral("V.INVN")),
                                  orderOfInvoiceColumn("INDT"));
    const QString department = orderOfInvoiceColumn("DPNO");
    // Department 2 goes to CRASH, any other to FVHOUR, with zero in the other column: a CDE3 with
    // 3 hours in department 1 and 5 in department 2 gives rows (3, 0) and (0, 5).
    return QStringLiteral("select V.CDE3 as FVCDE3, %1 as FVHOUR, cast(0 as decimal(15, 2)) as CRASH %2 and %3 <> 2 "
                          "group by V.CDE3 "
                          "union all "
                          "select V.CDE3 as FVCDE3, cast(0 as decimal(15, 2)) as FVHOUR, %1 as CRASH %2 and %3 = 2 "
                          "group by V.CDE3")
        .arg(hours, from, department);
}

QString calcWmHostSql(const QString &text, const QDate &monthStart, const QDate &monthEnd, int branch)
{
    // An invalid date or a branch of zero or less returns an empty text instead of a half-filled
    // one.
    if (!monthStart.isValid() || !monthEnd.isValid() || branch <= 0)
        return {};
    QString sql = text;
    sql.replace(QStringLiteral(":P_STARTDATE"), QLatin1Char('\'') + monthStart.toString(Qt::ISODate) + QLatin1Char('\''));
    sql.replace(QStringLiteral(":P_ENDDATE"), QLatin1Char('\'') + monthEnd.toString(Qt::ISODate) + QLatin1Char('\''));
    // The branch goes in quoted, so 7 becomes '7'; each replace is case-sensitive and changes
    // every occurrence.
    sql.replace(QStringLiteral(":P_BRANCH"), QStringLiteral("'%1'").arg(branch));
    return sql;
}

QString calcWmWipSql(int branch)
{
    return QStringLiteral("select sum(alsp42) SUMA_WIP from QKF012WIP  where ALBRNN = %1").arg(branch);
}

QString calcWmWorkingDaysSql(int branch, const QDate &today)
{
    const QString holidays = QStringLiteral("from PIP_MECH_KARTA where BRANCH = %1 and GRAFIK = 'XBANK' "
                                            "and DZIEN_TYG <> 7").arg(branch);
    // "Before today" is the program's today, not the engine's 'now', so a pinned day (BRX_TODAY) holds here too.
    const QString beforeToday = QStringLiteral("DATA < '%1'").arg(today.toString(Qt::ISODate));
    // Selecting from the one-row RDB$DATABASE gives the four subqueries as one row; holidays are
    // counted as distinct (GRAFIK, DATA) pairs through a derived table.
    return QStringLiteral(
               "select "
               "(select count(distinct DATA) from PIP_MECH_GRAFIK where CZAS_PLAN <> 0) as WDAYS, "
               "(select count(*) from (select distinct GRAFIK, DATA %1)) as HDAYS, "
               "(select count(distinct DATA) from PIP_MECH_GRAFIK where CZAS_PLAN <> 0 and %2) "
               "as WDAYS_UPTONOW, "
               "(select count(*) from (select distinct GRAFIK, DATA %1 and %2)) as HDAYS_UPTONOW "
               "from RDB$DATABASE")
        .arg(holidays, beforeToday);
}

QString calcWmPlanSql(const QString &dealerKey, int branch, int year, int month)
{
    if (!isDealerKey(dealerKey))
        return {};
    // Year and month go in unpadded, so month 3 is '3'.
    return QStringLiteral("select BP_LADA,  BP_W_P_E, BP_W_P_W, BP_W_P_C, BP_W_P_I,  BP_W_L_E, BP_W_L_W, BP_W_L_C, "
                          "BP_W_L_I, BP_W_L_VAS,  BP_W_H_E, BP_W_H_W, BP_W_H_C, BP_W_H_I, BP_W_H_VAS,   BP_W_P_PW, "
                          "BP_W_L_PW, BP_W_H_PW  from BP_RKN_SALES1  where BP_LIB = '%1' and BP_BRANCH = '%2' "
                          "and BP_YEAR = '%3' and BP_MONTH = '%4'")
        .arg(dealerKey)
        .arg(branch)
        .arg(year)
        .arg(month);
}

QString calcWmFrozenHoursSql(int year, int month)
{
    // Sorted ascending by date and time, FIRST 1 returns the earliest stored row of the month.
    return QStringLiteral("select FIRST 1 * from CALC_WM_AVAIL_HOURS where CALC_YEAR = %1 and CALC_MONTH = %2 "
                          "order by CALC_DATE, CALC_TIME ")
        .arg(year)
        .arg(month);
}

QString calcWmSalesPlanCopySql(const QString &dealer)
{
    // One to eight digits, since the dealer is appended unquoted; the copy reports every row under
    // branch '1'.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    if (!digits.match(dealer).hasMatch())
        return {};
    return QStringLiteral("select BP_LIB, '1' BP_BRANCH, BP_DEALER, BP_YEAR, BP_MONTH, BP_UP_DATE, BP_UP_TIME, BP_DESC, "
                          "BP_LADA, BP_W_P_E, BP_W_P_W, BP_W_P_C, BP_W_P_I,  BP_W_L_E, BP_W_L_W, BP_W_L_C, BP_W_L_I, "
                          "BP_W_L_VAS, BP_W_H_E, BP_W_H_W, BP_W_H_C, BP_W_H_I, BP_W_H_VAS, BP_W_P_PW, BP_W_L_PW, "
                          "BP_W_H_PW from plqk0pq01.BPSALES1 where BP_DEALER = ")
           + dealer;
}

QString calcWmFrozenHoursCopySql(const QString &dealerKey, int branch)
{
    if (!isDealerKey(dealerKey) || branch <= 0)
        return {};
    return QStringLiteral("select * from plqk0pq01.CALC_WM_AVAIL_HOURS  where CALC_LIB = '%1' and CALC_BRANCH = %2")
        .arg(dealerKey)
        .arg(branch);
}

QString calcWmUnassignedHoursSql()
{
    // With no group by, the having clause leaves no row when the sum is zero or no line matches,
    // so the caller sees an empty result rather than zero.
    return QStringLiteral("select sum(CAMTIM*NMQNT1) as CAMHOURS from qkf053 where cammec = 0 and caorno not in "
                          "( select aljnum from pip_qkf012 group by aljnum ) having sum(CAMTIM*NMQNT1) <> 0 ");
}

QString calcWmFrozenHoursInsertSql()
{
    // Nine markers, bound in the order of the column list.
    return QStringLiteral("insert into plqk0pq01.CALC_WM_AVAIL_HOURS (CALC_LIB, CALC_BRANCH, CALC_DEALER_NO, "
                          "CALC_YEAR, CALC_MONTH, CALC_AVAIL_HOURS, CALC_DATE, CALC_TIME, CALC_USERID) "
                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

} // namespace brx

namespace brx {

QString worktimeMonthSummarySql()
{
    // Binds :p_LIB, :p_MM and :p_YY; CAT_OF comes back at two thirds of its value, SumaNN adds
    // five columns, and a grade with no PIP_BONUS row gets bonus 0.
    return QStringLiteral(
        "select '' as RECNO, s.BRANCH, s.MECHNO, s.CZAS_PLAN, s.SPELL_HOURS, s.XHOLI, s.XTECH, s.XPSCK, s.XPABS, "
        "s.XNADG, (s.XTRNG + s.XNABS + s.XHOME + s.XNSCK + s.X_OTHER) as SumaNN, s.CAT_AB, s.CAT_AC, s.CAT_AD, "
        "s.CAT_OG, s.CAT_OS, (s.CAT_OF * 2 / 3) as CAT_OF, s.XADMN, s.XWAIT, s.XTEAB, s.XLNCH, s.XLNCH_PLAN, "
        "s.HOURS, s.HOURS100, s.HOURS120, s.HOURS140, s.HOURS160, s.HOURS180, s.HOURS200, s.ORDERS, "
        "s.ORDERS_WIP, m.MECH_NAME, m.BBCA02, m.BBEMPN, m.BBTEAM, d.DEALER_NAME, coalesce(b.BONUS, 0) as BONUS "
        "from PIP_SUM s join PIP_MECH m on m.MECHNO = s.MECHNO "
        "join P_QKF220 d on d.BRANCH = s.BRANCH and d.LIB = :p_LIB "
        "left outer join PIP_BONUS b on b.GRADE = m.BBCA02 "
        "where s.DATA_MM = :p_MM and s.DATA_YY = :p_YY order by s.BRANCH, s.MECHNO");
}

} // namespace brx
