#include "forms/ServiceQueries.h"

namespace brx {

namespace {

// Two single-row sums, current and archived lines of the claimed job, added up.
QString twoGenerationSum(const char *result, const char *current, const char *archive)
{
    return QStringLiteral("with TMP (PartCost) as (%2 union all %3) select sum(PartCost) as %1 from TMP")
        .arg(QLatin1String(result), QLatin1String(current), QLatin1String(archive));
}

} // namespace

QString claimCreditNoteSql()
{
    return QStringLiteral("select max(MNCRDZ) as MNCRDZ from plqk0pd01.qkf326 "
                          "where MNBRNZ = :BRNZ and MNCLMZ = :CLMZ and MNJOBZ = :JOBZ");
}

QString claimPartsCostSql()
{
    return twoGenerationSum("PARTCOST",
                            "select sum(LXDLQA * LXCOST) from plqk0pd01.qkf310 "
                            "where LXBRNN = :BRNZ and LXORNO = :ORDZ and LXJBNO = :JOBZ - 100",
                            "select sum(NLDLQA * NLCOST) from plqk0pd01.qkf350 "
                            "where NLBRNN = :BRNZ and NLORNO = :ORDZ and NLJBNO = :JOBZ - 100");
}

QString claimLabourHoursSql()
{
    return twoGenerationSum("LABHOURS",
                            "select sum(LYHOUR) from plqk0pd01.qkf311 "
                            "where LYBRNN = :BRNZ and LYORNO = :ORDZ and LYJBNO = :JOBZ - 100 and LYVOP1 <> 'F'",
                            "select sum(NMHOUR) from plqk0pd01.qkf351 "
                            "where NMBRNN = :BRNZ and NMORNO = :ORDZ and NMJBNO = :JOBZ - 100 and NMVOP1 <> 'F'");
}

QString claimSubletCostSql()
{
    return twoGenerationSum("SUBCOST",
                            "select sum(LYLBHR) from plqk0pd01.qkf311 "
                            "where LYBRNN = :BRNZ and LYORNO = :ORDZ and LYJBNO = :JOBZ - 100 and LYVOP1 = 'F'",
                            "select sum(NMLBHR) from plqk0pd01.qkf351 "
                            "where NMBRNN = :BRNZ and NMORNO = :ORDZ and NMJBNO = :JOBZ - 100 and NMVOP1 = 'F'");
}

namespace {

const char *const kInternalCostColumns =
    "AJSTCN, AJGNN2, AJORNO, AJCD2, AJRGNO, AJINDT, AJINVN, AJCDC, AJCDD, AJCDE, AJCDF, AJCD10, AJCNUM, AJCA30, "
    "AJADD1, AJVIN1, AJVIN2, AJVIN3";

} // namespace

QString internalCostCopySql(const QDate &from, const QDate &to)
{
    const QString f = QLatin1Char('\'') + from.toString(Qt::ISODate) + QLatin1Char('\'');
    const QString t = QLatin1Char('\'') + to.toString(Qt::ISODate) + QLatin1Char('\'');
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
    const QString columns = QLatin1String(kInternalCostColumns) + QStringLiteral(", LXPCNO, ITTX10");
    return QStringLiteral("select ") + columns
           + QStringLiteral("  from qkf010 where ITEXTI = 'I' or ITEXTI = 'W' or ITEXTI = 'M' or ITEXTI = 'S' group by ")
           + columns + QStringLiteral(" order by  AJGNN2, AJINDT, AJINVN");
}

QString internalCostSumSql()
{
    return QStringLiteral("select sum(round(LXQTP7 * LXCOST, 2)) as SUMA from qkf010 "
                          "where AJORNO = :AJORNO and AJGNN2 = :AJGNN2 and LXPCNO = :LXPCNO");
}

} // namespace brx
