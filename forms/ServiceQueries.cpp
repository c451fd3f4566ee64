/*
 * Builds the SQL texts of the service statements: claim figures, internal-order costs and
 * service-package lines. The claim and package texts carry named parameters that the caller binds,
 * while the internal-cost copy embeds its period as quoted literals. Most texts read the AJ/LX
 * (QKF010/QKF310) and AT/NL (QKF020/QKF350) tables side by side and join them with union all, the
 * second half taking the column names of the first. The internal-cost statement runs in two steps:
 * the host copy first, then the local row and sum texts over the copied rows in a table named
 * qkf010.
 */
#include "forms/ServiceQueries.h"

namespace brx {

namespace {

// Two single-row sums, current and archived lines of the claimed job, added up.
QString twoGenerationSum(const char *result, int scale, const char *current, const char *archive)
{
    // One pass of arg fills the result name, the two single-row selects and the scale. For
    // PARTCOST with 10.00 from the QKF310 lines and 5.50 from the QKF350 lines, TMP holds two rows
    // and the result is 15.50; a side with no lines contributes a null that sum skips.
    return QStringLiteral("with TMP (PartCost) as (%2 union all %3) select cast(sum(PartCost) as decimal(31, %4)) as %1 "
                          "from TMP")
        .arg(QLatin1String(result), QLatin1String(current), QLatin1String(archive), QString::number(scale));
}

} // namespace

QString claimCreditNoteSql()
{
    // max picks the highest credit-note number, or null when the job has none.
    return QStringLiteral("select cast(max(MNCRDZ) as decimal(7, 0)) as MNCRDZ from plqk0pd01.qkf326 "
                          "where MNBRNZ = :BRNZ and MNCLMZ = :CLMZ and MNJOBZ = :JOBZ");
}

QString claimPartsCostSql()
{
    // Both halves match lines by branch, by order and by the claim's job number less 100, so job
    // 103 reads the lines of job 3.
    return twoGenerationSum("PARTCOST", 7,
                            "select sum(LXDLQA * LXCOST) from plqk0pd01.qkf310 "
                            "where LXBRNN = :BRNZ and LXORNO = :ORDZ and LXJBNO = :JOBZ - 100",
                            "select sum(NLDLQA * NLCOST) from plqk0pd01.qkf350 "
                            "where NLBRNN = :BRNZ and NLORNO = :ORDZ and NLJBNO = :JOBZ - 100");
}

QString claimLabourHoursSql()
{
    // Sublet lines ('F' in VOP1) are left out here; claimSubletCostSql counts them instead.
    return twoGenerationSum("LABHOURS", 2,
                            "select sum(LYHOUR) from plqk0pd01.qkf311 "
                            "where LYBRNN = :BRNZ and LYORNO = :ORDZ and LYJBNO = :JOBZ - 100 and LYVOP1 <> 'F'",
                            "select sum(NMHOUR) from plqk0pd01.qkf351 "
                            "where NMBRNN = :BRNZ and NMORNO = :ORDZ and NMJBNO = :JOBZ - 100 and NMVOP1 <> 'F'");
}

QString claimSubletCostSql()
{
    // These are the same lines as for the hours, restricted to the sublet ones and summing their
    // LBHR column.
    return twoGenerationSum("SUBCOST", 2,
                            "select sum(LYLBHR) from plqk0pd01.qkf311 "
                            "where LYBRNN = :BRNZ and LYORNO = :ORDZ and LYJBNO = :JOBZ - 100 and LYVOP1 = 'F'",
                            "select sum(NMLBHR) from plqk0pd01.qkf351 "
                            "where NMBRNN = :BRNZ and NMORNO = :ORDZ and NMJBNO = :JOBZ - 100 and NMVOP1 = 'F'");
}

namespace {

// The order columns shared by the row list's select and its group by; they are also the first
// eighteen columns of the copy.
const char *const kInternalCostColumns =
    "AJSTCN, AJGNN2, AJORNO, AJCD2, AJRGNO, AJINDT, AJINVN, AJCDC, AJCDD, AJCDE, AJCDF, AJCD10, AJCNUM, AJCA30, "
    "AJADD1, AJVIN1, AJVIN2, AJVIN3";

} // namespace

QString internalCostCopySql(const QDate &from, const QDate &to)
{
    const QString f = QLatin1Char('\'') + from.toString(Qt::ISODate) + QLatin1Char('\'');
    const QString t = QLatin1Char('\'') + to.toString(Qt::ISODate) + QLatin1Char('\'');
    // Each order line joins every QKF228 row whose ITKEY5 characters 4 and 5 equal its product
    // code. The AT/NL half lists the same columns in the same order, so its rows take the AJ/LX
    // names.
    return QStringLiteral("select AJSTCN, AJGNN2, AJORNO, AJCD2, AJRGNO, AJINDT, AJINVN, AJCDC, AJCDD, AJCDE, AJCDF, "
                          "AJCD10, AJCNUM, AJCA30, AJADD1, AJVIN1, AJVIN2, AJVIN3, LXLNNO, LXPRP1, LXPRT1, LXQTP7, "
                          "LXAMNT, LXAVCS, LXCOST, LXPCNO, LXCDE3, ITEXTI, ITTX10 "
                          "from plqk0pd01.QKF010, plqk0pd01.QKF310, plqk0pd01.qkf228 where AJSTCN = 6 and AJINDT >= ")
           + f + QStringLiteral(" and AJINDT <= ") + t
           + QStringLiteral(" and ajgnn2 = LXBRNN and AJORNO = LXORNO and lxpcno =  substring(ITKEY5  from 4 for 2) "
                            "union all "
                            "select ATSTCN, ATGNN2, ATORNO, ATCD2, ATRGNO, ATINDT, ATINVN, ATCDC, ATCDD, ATCDE, ATCDF, "
                            "ATCD10, ATCNUM, ATCA30, ATADD1, ATVIN1, ATVIN2, ATVIN3, NLLNNO, NLPRP1, NLPRT1, NLQTP7, "
                            "NLAMNT, NLAVCS, NLCOST, NLPCNO, NLCDE3, ITEXTI, ITTX10 "
                            "from plqk0pd01.QKF020, plqk0pd01.QKF350, plqk0pd01.qkf228  where ATSTCN = 6 and ATINDT >= ")
           + f + QStringLiteral(" and ATINDT <= ") + t
           + QStringLiteral(" and atgnn2 = NLBRNN and AtORNO = NLORNO and nlpcno =  substring(ITKEY5  from 4 for 2) ");
}

QString internalCostRowsSql()
{
    // Selecting and grouping by the same columns yields one row per distinct combination, so
    // several copied lines of one order and product code collapse into one.
    const QString columns = QLatin1String(kInternalCostColumns) + QStringLiteral(", LXPCNO, ITTX10");
    return QStringLiteral("select ") + columns
           + QStringLiteral("  from qkf010 where ITEXTI = 'I' or ITEXTI = 'W' or ITEXTI = 'M' or ITEXTI = 'S' group by ")
           + columns + QStringLiteral(" order by  AJGNN2, AJINDT, AJINVN");
}

QString internalCostSumSql()
{
    // Each line is rounded before summing: 3 × 1.235 gives 3.71, so two such lines sum to 7.42
    // rather than 7.41.
    return QStringLiteral("select sum(round(LXQTP7 * LXCOST, 2)) as SUMA from qkf010 "
                          "where AJORNO = :AJORNO and AJGNN2 = :AJGNN2 and LXPCNO = :LXPCNO");
}

} // namespace brx

namespace brx {

QString packageSalesSql(bool ztnavoOnly)
{
    // Only the first half names the output columns; the second lists its values in the same order,
    // with 'T' where the first has 'N'.
    const QString current = QStringLiteral(
        "select 'N' as ARCHIWUM, IMDLN6 as DLR_NUMBER, IMBRNM as DLR_BRANCHNAME, MAONUM as PAC_NUM, MAPSEQ as PAC_SEQ, "
        "MAPRCD as PAC_PROD_CODE, MAF040 as PAC_DESC, MAPACA as PAC_AMT, MAORPC as PAC_ORIGAMT, MATAXA as PAC_TAXAMT, "
        "AJCD2 as INV_CRD, AJCD1 as ORD_TYPE, AJORNO as ORD_NUMBER, AJORDT as ORD_DATE, AJINVN as INV_NUMBER, "
        "AJINDT as INV_DATE, AJCNUM as CUST_NUMBER, AJCA30 as CUST_NAME, AJADD1 as ADDRESS1, AJADD2 as ADDRESS2, "
        "AJADD3 as ADDRESS3, AJCITY as CITY, AJPSCD as POST_CODE, MALNNO, MABRNN");
    const QString archive = QStringLiteral(
        "select 'T', IMDLN6, IMBRNM, NOONUM, NOPSEQ, NOPRCD, NOF040, NOPACA, NOORPC, NOTAXA, ATCD2, ATCD1, ATORNO, "
        "ATORDT, ATINVN, ATINDT, ATCNUM, ATCA30, ATADD1, ATADD2, ATADD3, ATCITY, ATPSCD, NOLNNO, NOBRNN");
    // The VIN and branch columns are added to both halves together, which keeps their column
    // counts equal for the union.
    const QString currentMore = ztnavoOnly ? QStringLiteral(", AJVIN1 || AJVIN2 || AJVIN3 as VIN, AJGNN2") : QString();
    const QString archiveMore = ztnavoOnly ? QStringLiteral(", ATVIN1 || ATVIN2 || ATVIN3, ATGNN2") : QString();
    const QString currentOnly = ztnavoOnly ? QStringLiteral(" and MAONUM like 'ZTNAVO.1%'") : QString();
    const QString archiveOnly = ztnavoOnly ? QStringLiteral(" and NOONUM like 'ZTNAVO.1%'") : QString();
    // Each half joins the package lines to their branch row (IMBRKY) and to the order with the
    // same branch and number.
    return current + currentMore
           + QStringLiteral(" from plqk0pd01.qkf313, plqk0pd01.qkf221, plqk0pd01.qkf010 where MABRNN = IMBRKY and "
                            "AJGNN2 = MABRNN and MAORNO = AJORNO and AJSTCN = 6 and AJINDT >= :P_OD_DATY and "
                            "AJINDT <= :P_DO_DATY")
           + currentOnly + QStringLiteral(" union all ") + archive + archiveMore
           + QStringLiteral(" from plqk0pd01.qkf353, plqk0pd01.qkf221, plqk0pd01.qkf020 where NOBRNN = IMBRKY and "
                            "ATGNN2 = NOBRNN and NOORNO = ATORNO and ATSTCN = 6 and ATINDT >= :P_OD_DATY and "
                            "ATINDT <= :P_DO_DATY")
           + archiveOnly + QStringLiteral(" order by 1, 2, 3, 4, 5");
}

QString packageFirstPartSql(bool archived)
{
    // The package's line number is matched against the part line's LNNX, and the first part line
    // by PSE2 is taken.
    if (!archived)
        return QStringLiteral("select LXPRP1, LXPRT1 from plqk0pd01.qkf313, plqk0pd01.qkf310 where MAORNO = :P_ORDER "
                              "and MAORNO = LXORNO and MALNNO = LXLNNX and MABRNN = :P_BRANCH and MALNNO = :P_LP "
                              "order by LXPSE2 fetch first 1 row only");
    // This variant aliases its columns to LXPRP1 and LXPRT1, so the caller reads the same names
    // either way.
    return QStringLiteral("select NLPRP1 as LXPRP1, NLPRT1 as LXPRT1 from plqk0pd01.qkf353, plqk0pd01.qkf350 "
                          "where NOORNO = :P_ORDER and NOORNO = NLORNO and NOLNNO = NLLNNX and NOBRNN = :P_BRANCH "
                          "and NOLNNO = :P_LP order by NLPSE2 fetch first 1 row only");
}

QString packageLastVisitSql()
{
    // max over no matching orders yields null, so a vehicle without an earlier invoiced order gets
    // no date.
    return QStringLiteral("select cast(max(ATINDT) as date) as LAST_VISIT from plqk0pd01.qkf020 where ATSTCN = 6 and "
                          "ATINDT < :P_INV_DATE and ATVIN1 || ATVIN2 || ATVIN3 = :P_VIN");
}

QString packagePartLinesSql()
{
    return QStringLiteral("select LXPRP1, LXPRT1, LXDLQA, LXQTP7, LXAMNT, LXPDES, LXCOST "
                          "from plqk0pd01.qkf310, plqk0pd01.qkf228 where LXBRNN = :P_BRANCH and LXORNO = :P_ORDER "
                          "and LXPCNO = substring(ITKEY5 from 4 for 2) and ITEXTI = 'E' "
                          "union all "
                          "select NLPRP1, NLPRT1, NLDLQA, NLQTP7, NLAMNT, NLPDES, NLCOST "
                          "from plqk0pd01.qkf350, plqk0pd01.qkf228 where NLBRNN = :P_BRANCH and NLORNO = :P_ORDER "
                          "and NLPCNO = substring(ITKEY5 from 4 for 2) and ITEXTI = 'E'");
}

QString packageFollowUpSql()
{
    // The strict > leaves out orders invoiced on the package's own invoice date, while :P_END_DATE
    // itself is included; there is no branch filter.
    return QStringLiteral(
        "select AJORNO as ORD_NUMBER, LXPRP1, LXPRT1, LXDLQA, LXQTP7, LXAMNT, LXPDES, AJCD2 as INV_CRD, "
        "AJCNUM as CUST_NUMBER, AJCA30 as CUST_NAME, AJORDT as ORD_DATE, AJINVN as INV_NUMBER, AJINDT as INV_DATE, "
        "AJCD1 as ORD_TYPE, LXCOST from plqk0pd01.qkf310, plqk0pd01.qkf228, plqk0pd01.qkf010 "
        "where LXPCNO = substring(ITKEY5 from 4 for 2) and ITEXTI = 'E' and LXBRNN = AJGNN2 and LXORNO = AJORNO "
        "and AJVIN1 || AJVIN2 || AJVIN3 = :P_VIN and AJINDT > :P_INV_DATE and AJINDT <= :P_END_DATE "
        "union all "
        "select ATORNO, NLPRP1, NLPRT1, NLDLQA, NLQTP7, NLAMNT, NLPDES, ATCD2, ATCNUM, ATCA30, ATORDT, ATINVN, "
        "ATINDT, ATCD1, NLCOST from plqk0pd01.qkf350, plqk0pd01.qkf228, plqk0pd01.qkf020 "
        "where NLPCNO = substring(ITKEY5 from 4 for 2) and ITEXTI = 'E' and NLBRNN = ATGNN2 and NLORNO = ATORNO "
        "and ATVIN1 || ATVIN2 || ATVIN3 = :P_VIN and ATINDT > :P_INV_DATE and ATINDT <= :P_END_DATE");
}

} // namespace brx
