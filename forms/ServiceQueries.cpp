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

} // namespace brx
