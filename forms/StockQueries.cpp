#include "forms/MainFormQueries.h"

namespace brx {

namespace {

QString sqlText(const char *text)
{
    return QString::fromUtf8(text).simplified();
}

// Work in progress: part lines of open workshop orders (F) and of open credit notes (C), whose quantity and
// value count against the stock. Per line: F gives +issued quantity, C gives -delivered quantity.
const char *const kWipQuantity =
    "cast(case when AJCD2 = 'F' then lxLPPA else -lxDLQA end as decimal(15, 4))";
const char *const kWipAmount =
    "cast(case when AJCD2 = 'F' then lxLPPA * lxCOST else -lxDLQA * lxCOST end as decimal(15, 4))";
const char *const kWipFrom = R"(
  from plqk0pd01.QKF010 h
  join plqk0pd01.QKF310 p on LXBRNN = AJGNN2 and LXORNO = AJORNO
 where LXBRNN = :pNrOddz
   and ((LXSTCN between 1 and 5 and AJCD2 = 'F') or (LXSTCN between 0 and 5 and AJCD2 = 'C'))
)";

QString wip(const QString &text)
{
    return sqlText(text.toUtf8().constData())
        .replace(QStringLiteral("$QTY"), QString::fromUtf8(kWipQuantity))
        .replace(QStringLiteral("$AMOUNT"), QString::fromUtf8(kWipAmount))
        .replace(QStringLiteral("$FROM"), QString::fromUtf8(kWipFrom).simplified());
}

} // namespace

QList<MainFormQueryText> stockQueryTexts()
{
    const QString prefixes = QStringLiteral("qryStanMagNaDzienPR");
    QList<MainFormQueryText> t;
    t << MainFormQueryText{QStringLiteral("qryStanMagNaDzien"), sqlText(R"(
select DVPRPR, DVPRTN, DVPDE1, DVCOS2, DVSTKN, DVCOS2*DVSTKN as WARTOSC
  from plqk0pd01.QKF100
 where DVBRNN = :pNrOddz and DVSTKN <> 0
 order by DVPRPR, DVPRTN
)"), {}};
    t << MainFormQueryText{QStringLiteral("qryStanMagLok"), sqlText(R"(
select DVPRPR, DVPRTN, DVPDE1, DVCOS2, DVSTKN, DVCOS2*DVSTKN as WARTOSC, DVPLOC
  from plqk0pd01.QKF100
 where DVBRNN = :pNrOddz and DVSTKN <> 0
 order by DVPLOC, DVPRPR, DVPRTN
)"), {}};
    t << MainFormQueryText{QStringLiteral("qryPartsOnOrder"), wip(QStringLiteral(R"(
select LXPRP1, LXPRT1, LXPDES, LXAVCS, sum($QTY) as ilosc, sum($AMOUNT) as WIPAMOUNT
$FROM
 group by LXPRP1, LXPRT1, LXPDES, LXAVCS
 order by LXPRP1, LXPRT1, LXPDES, LXAVCS
)")), {}};
    t << MainFormQueryText{prefixes, sqlText(R"(
select LXPRP1 as pc, J2PRFX, J2PRDS
  from plqk0pd01.QKF310
  join plqk0pd01.QKF665 on LXPRP1 = J2PRFX
 where LXBRNN = :pNrOddz and LXQTP7 <> 0 and LXSTCN in (0, 1)
union
select DVPRPR as pc, J2PRFX, J2PRDS
  from plqk0pd01.QKF100
  join plqk0pd01.QKF665 on DVPRPR = J2PRFX
 where DVBRNN = :pNrOddz and DVSTKN <> 0
 order by 1
)"), {}};
    t << MainFormQueryText{QStringLiteral("qryStanMagNaDzienS"), sqlText(R"(
select sum(DVCOS2*DVSTKN) as WARTOSC
  from plqk0pd01.QKF100
 where DVBRNN = :pNrOddz and DVSTKN <> 0 and DVPRPR = :PC
 group by DVPRPR
 order by DVPRPR
)"), prefixes};
    t << MainFormQueryText{QStringLiteral("qryStanMagNaDzienSWIP"), wip(QStringLiteral(R"(
select sum($AMOUNT) as WIPAMOUNT
$FROM
   and LXPRP1 = :PC
 group by LXPRP1
 order by LXPRP1
)")), prefixes};
    t << MainFormQueryText{QStringLiteral("qryProductCodes"), sqlText(R"(
select substring(IYKEY5 from 5 for 1) as IYProdCode, IYCA25
  from plqk0pd01.QKF233
)"), {}};
    t << MainFormQueryText{QStringLiteral("qryWIPbyProdCode"), wip(QStringLiteral(R"(
select LXCDE3, LXORNO, LXPRP1, LXPRT1, LXPDES, LXAVCS, $QTY as ilosc, $AMOUNT as WIPAMOUNT
$FROM
   and LXCDE3 = :IYProdCode
 order by LXCDE3, LXPRP1, LXPRT1
)")), QStringLiteral("qryProductCodes")};
    return t;
}

} // namespace brx
