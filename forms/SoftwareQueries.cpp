/*
 * Builds the software-sales statement for the period bound as :P_OD_DATY and :P_DO_DATY.
 */
#include "forms/SoftwareQueries.h"

namespace brx {

QString softwareSalesSql()
{
    // Three selects fill the same seven columns, with zeros for what each one lacks. 'D' receipts
    // with QTP1 0 give quantity and purchase cost (quantity times price). Invoiced QKF350 lines
    // coded SW give INV and sale cost, and so do non-SW lines of parts whose stock record is SW.
    // The sums are then compared per part, and only parts whose purchase cost differs from their
    // sale cost are kept.
    return QStringLiteral(
               R"(with tmp as (
select DXBRNN, DXPRPR, DXPRTN, sum(DXTRQY) as DXTRQY, cast(0 as decimal(15, 3)) as INV, sum(DXTRQY * DXSPRC) as KOSZT_ZAK,
       cast(0 as decimal(15, 4)) as KOSZT_SP
  from plqk0pd01.QKF102
 where DXCDE1 = 'D' and DXQTP1 = 0 and DXDATP >= :P_OD_DATY and DXDATP <= :P_DO_DATY
 group by DXBRNN, DXPRPR, DXPRTN
union all
select NLBRNN, NLPRP1, NLPRT1, cast(0 as decimal(15, 3)), sum(NLLPPA), cast(0 as decimal(15, 4)), sum(NLCOST)
  from plqk0pd01.QKF020
  join plqk0pd01.QKF350 on ATGNN2 = NLBRNN and ATORNO = NLORNO
 where ATSTCN = 6 and NLCA02 = 'SW' and ATINDT >= :P_OD_DATY and ATINDT <= :P_DO_DATY
 group by NLBRNN, NLPRP1, NLPRT1
union all
select NLBRNN, NLPRP1, NLPRT1, cast(0 as decimal(15, 3)), sum(NLLPPA), cast(0 as decimal(15, 4)), sum(NLCOST)
  from plqk0pd01.QKF020
  join plqk0pd01.QKF350 on ATGNN2 = NLBRNN and ATORNO = NLORNO
  join plqk0pd01.QKF100 on NLBRNN = DVBRNN and NLPRP1 = DVPRPR and NLPRT1 = DVPRTN
 where ATSTCN = 6 and NLCA02 <> 'SW' and DVCA02 = 'SW' and ATINDT >= :P_OD_DATY and ATINDT <= :P_DO_DATY
 group by NLBRNN, NLPRP1, NLPRT1
)
select DXBRNN, DXPRPR, DXPRTN, cast(sum(DXTRQY) as decimal(31, 3)) as PZ, cast(sum(INV) as decimal(31, 3)) as INV,
       cast(sum(KOSZT_ZAK) as decimal(31, 7)) as KOSZT_ZAK, cast(sum(KOSZT_SP) as decimal(31, 7)) as KOSZT_SP, DVPDE1
  from tmp
  join plqk0pd01.QKF100 on DXBRNN = DVBRNN and DXPRPR = DVPRPR and DXPRTN = DVPRTN
 group by DXBRNN, DXPRPR, DXPRTN, DVPDE1
having sum(KOSZT_ZAK) <> sum(KOSZT_SP)
 order by DXBRNN, DXPRPR, DXPRTN, DVPDE1)")
        .simplified();
}

} // namespace brx
