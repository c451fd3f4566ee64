/*
 * Builds the host SQL of the stock reports and of the main window's stock queries as one-line
 * texts. Raw literals pass through sqlText, which folds them to a single line. The
 * work-in-progress texts are templates whose $QTY, $AMOUNT and $FROM markers wip() fills from
 * shared fragments. partsCCU builds the dead-stock text from a current select plus an archive
 * copy, made by renaming its tables and column prefixes. stockQueryTexts lists each query with its
 * name and, for a detail query, the name of the query whose row supplies its parameters.
 */
#include "forms/CreditSign.h"
#include "forms/MainFormQueries.h"
#include "forms/StockQueries.h"

#include <QDate>
#include <QStringList>

namespace brx {

namespace {

QString sqlText(const char *text)
{
    // QString::simplified turns every run of whitespace, newlines included, into one space and
    // trims both ends, so a multi-line raw literal becomes one line; runs of spaces inside quoted
    // SQL values are folded too.
    return QString::fromUtf8(text).simplified();
}

// Work in progress: part lines of open workshop orders (F) and of open credit notes (C), whose quantity and
// value count against the stock. Per line: F gives +issued quantity, C gives -delivered quantity.
const char *const kWipQuantity =
    "cast(case when AJCD2 = 'F' then lxLPPA else -lxDLQA end as decimal(15, 4))";
const char *const kWipAmount =
    "cast(case when AJCD2 = 'F' then lxLPPA * lxCOST else -lxDLQA * lxCOST end as decimal(15, 4))";
// Ends with the where clause, so the templates add their own conditions with "and" after $FROM; F
// lines count with LXSTCN 1 to 5, C lines with 0 to 5, the header matched on branch and order
// number.
const char *const kWipFrom = R"(
  from plqk0pd01.QKF010 h
  join plqk0pd01.QKF310 p on LXBRNN = AJGNN2 and LXORNO = AJORNO
 where LXBRNN = :pNrOddz
   and ((LXSTCN between 1 and 5 and AJCD2 = 'F') or (LXSTCN between 0 and 5 and AJCD2 = 'C'))
)";

QString wip(const QString &text)
{
    // The template is simplified first and the fragments are put in after. A marker that isn't in
    // the text is left alone, so a template may use any subset, as qryStanMagNaDzienSWIP uses only
    // $AMOUNT and $FROM.
    return sqlText(text.toUtf8().constData())
        .replace(QStringLiteral("$QTY"), QString::fromUtf8(kWipQuantity))
        .replace(QStringLiteral("$AMOUNT"), QString::fromUtf8(kWipAmount))
        .replace(QStringLiteral("$FROM"), QString::fromUtf8(kWipFrom).simplified());
}


// The parts cost of one order: the movements of the cost codes 40 to 49, credits negative; one row for the
// current and one for the archive movements, an order without movements a typed zero (a bare 0 in the first row
// would type the column as whole numbers). `%1` is the master's order field.
QString gb110PartsCost(const char *orderField)
{
    // Each half aggregates without a group by, so it gives exactly one row even when nothing
    // matches, and coalesce turns that null sum into zero; the caller always gets two rows to add.
    // The parameter takes the master field's name: gb110PartsCost("FXORNO") binds :FXORNO.
    return sqlText(R"(
select cast(coalesce(sum(DXTRNC * DXTRQY * %2), cast(0 as decimal(15, 2))) as decimal(31, 7)) as s
  from plqk0pd01.QKF102
 where DXORNP = :%1 and DXMM02 in ('40', '41', '42', '43', '44', '45', '46', '47', '48', '49')
union all
select cast(coalesce(sum(CQTRNC * CQTRQY * %3), cast(0 as decimal(15, 2))) as decimal(31, 7)) as s
  from plqk0pd01.QKF069
 where CQORNP = :%1 and CQMM02 in ('40', '41', '42', '43', '44', '45', '46', '47', '48', '49')
)").arg(QLatin1String(orderField), creditSign(QStringLiteral("DXCDE2")), creditSign(QStringLiteral("CQCDE2")));
}

// Dead stock: per part delivered last on or before OdDaty, the sales of the period (credits negative) from the
// current and the archive orders, and the parts in stock with nothing sold; then the latest upward correction
// (E) and transfer in (N) up to DoDaty, each from the current and the archive movements.
const char *const kPartsCCUSales = R"(
  select dvbrnn, dvprpr, dvprtn, DVPDE1, DVCOS1, DVCOS2, DVREPA, DVSTKN,
         sum(LXQTP7 * (case when AJCD2 = 'C' then -1 else 1 end)) as LXQTP7,
         sum(LXAMNT * (case when AJCD2 = 'C' then -1 else 1 end)) as LXAMNT, DVLRDT, DVPLOC
    from plqk0pd01.QKF100
    join plqk0pd01.QKF310 on LXBRNN = dvbrnn and LXPRP1 = dvprpr and LXPRT1 = dvprtn
    join plqk0pd01.QKF010 on AJGNN2 = LXBRNN and AJORNO = LXORNO
   where DVLRDT <= :OdDaty and AJSTCN = 6 and AJINDT between :OdDaty and :DoDaty
   group by dvbrnn, dvprpr, dvprtn, DVPDE1, DVCOS1, DVCOS2, DVREPA, DVSTKN, DVLRDT, DVPLOC
)";

QString partsCCU()
{
    const QString current = QString::fromUtf8(kPartsCCUSales).simplified();
    QString archive = current;
    // Table names are swapped before the prefixes; the prefix replace is plain text, so every LX
    // and AJ changes, the sum aliases included.
    archive.replace(QLatin1String("QKF310"), QLatin1String("QKF350"))
        .replace(QLatin1String("QKF010"), QLatin1String("QKF020"))
        .replace(QLatin1String("LX"), QLatin1String("NL"))
        .replace(QLatin1String("AJ"), QLatin1String("AT"));
    // The archive lines keep the current names, so the outer select reads one set of columns.
    archive.replace(QLatin1String(") as NLQTP7"), QLatin1String(") as LXQTP7"))
        .replace(QLatin1String(") as NLAMNT"), QLatin1String(") as LXAMNT"));
    // A correlated subquery template: %1 column prefix, %2 table, %3 extra condition, %4 alias.
    // latest.arg("DX", "QKF102", "DXCDE1 = 'N'", "data_MM") gives the highest DXDATP up to :DoDaty
    // for the grouped part, or null when there is none.
    const QString latest = QStringLiteral(
        "cast((select max(%1DATP) from plqk0pd01.%2 where %1BRNN = dvbrnn and %1PRPR = dvprpr and %1PRTN = dvprtn "
        "and %3 and %1DATP <= :DoDaty) as date) as %4");
    // TMP stacks current sales, archive sales and a zero row per part in stock, and the outer
    // select sums them per part. A part with sales and stock gets both kinds of rows and the zeros
    // leave its sums as they are; a part with sales but zero stock comes only from sales rows; a
    // part with neither is left out.
    return QStringLiteral("with TMP as ( ") + current + QStringLiteral(" union all ") + archive
           + QLatin1Char(' ') + sqlText(R"( union all
  select dvbrnn, dvprpr, dvprtn, DVPDE1, DVCOS1, DVCOS2, DVREPA, DVSTKN, cast(0 as decimal(15, 4)) as LXQTP7,
         cast(0 as decimal(15, 4)) as LXAMNT, DVLRDT, DVPLOC
    from plqk0pd01.QKF100
   where DVLRDT <= :OdDaty and DVSTKN <> 0
)
select dvbrnn as oddzial, dvprpr as PartCode, dvprtn as Part, DVPDE1 as nazwa, DVCOS1 as cena_zakupu,
       DVCOS2 as cena_usr, DVREPA as cena_sprzdazy, DVSTKN as stan_magazynu, cast(sum(LXQTP7) as decimal(31, 4)) as ilosc_sprzedana,
       cast(sum(LXAMNT) as decimal(31, 4)) as wartosc_sprzedana, DVLRDT as data_zakupu,)")
           + QLatin1Char(' ')
           + latest.arg(QStringLiteral("DX"), QStringLiteral("QKF102"), QStringLiteral("DXCDE1 = 'E' and DXTRQY > 0"),
                        QStringLiteral("data_PR"))
           + QStringLiteral(", ")
           + latest.arg(QStringLiteral("DX"), QStringLiteral("QKF102"), QStringLiteral("DXCDE1 = 'N'"), QStringLiteral("data_MM"))
           + QStringLiteral(", ")
           + latest.arg(QStringLiteral("CQ"), QStringLiteral("QKF069"), QStringLiteral("CQCDE1 = 'E' and CQTRQY > 0"),
                        QStringLiteral("data_PRarch"))
           + QStringLiteral(", ")
           + latest.arg(QStringLiteral("CQ"), QStringLiteral("QKF069"), QStringLiteral("CQCDE1 = 'N'"),
                        QStringLiteral("data_MMarch"))
           + QLatin1Char(' ')
           + sqlText(R"(, DVPLOC as Lokalizacja
  from TMP
 group by dvbrnn, dvprpr, dvprtn, DVPDE1, DVCOS1, DVCOS2, DVREPA, DVSTKN, DVLRDT, DVPLOC
 order by dvbrnn, dvprpr, dvprtn, DVPDE1, DVCOS1, DVCOS2, DVREPA, DVSTKN, DVLRDT, DVPLOC
)");
}

} // namespace

QString deadStockSql()
{
    // Builds the same text as qryPartsCCU, anew on each call.
    return partsCCU();
}

QString stockCardExcludedCodes(const QString &column)
{
    // Codes below 10 are written with their leading zero, and QString::number gives the two-digit
    // ones from 30 up, so all 36 codes compare as two-character values.
    QStringList codes = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                         QStringLiteral("12")};
    for (int c = 30; c <= 39; ++c)
        codes << QString::number(c);
    codes << QStringLiteral("53");
    for (int c = 80; c <= 99; ++c)
        codes << QString::number(c);
    QStringList parts;
    for (const QString &code : codes)
        parts << column + QStringLiteral(" <> '") + code + QStringLiteral("' ");
    // Each piece ends with a space and the joiner is "and ", so the result ends in a space;
    // stockCardHostSql appends "union all " straight after it.
    return parts.join(QStringLiteral("and "));
}

QString stockCardHostSql(const QDate &from, const QDate &to)
{
    // One half of the union: %1 the column prefix, %2 the table, %3 the exclusion list. The
    // movement columns are aliased to their DX names in both halves. The left joins keep a
    // movement whose code text, branch, part or e-invoice row is missing.
    const QString half = QStringLiteral(
        "select %1CS06 as DXCS06, %1brnn as DXBRNN, %1STKM as DXSTKM, %1INVD as DXINVD, %1TRQY as DXTRQY, "
        "%1AVCS as DXAVCS, %1TRND as DXTRND, %1PRPR as DXPRPR, %1PRTN as DXPRTN, %1MM02 as DXMM02, "
        "%1TRNC as DXTRNC, %1DATP as DXDATP, %1TIMP as DXTIMP, %1CDE2 as DXCDE2, %1PCCZ as DXPCCZ, "
        "%1REFN as DXREFN, %1CP03 as DXCP03, JLCA20, %1SUCD as DXSUCD, IMBRNM, DVPDE1, %1sprc as DXSPRC, "
        "%1cde3 as DXCDE3, %1LNNO as DXLNNO, "
        "case when I9EXIN <> '' then I9EXIN else CAST(%1CP03 as VARCHAR(26)) end as I9EXIN "
        "from plqk0pd01.%2 "
        "LEFT OUTER JOIN plqk0pd01.QKF246 ON JLKEY5 = 'DIC' ||  %1MM02 "
        "LEFT OUTER JOIN plqk0pd01.QKF221 ON IMBRKY = %1brnn "
        "LEFT OUTER JOIN plqk0pd01.QKF100 ON DVBRNN = %1BRNN AND DVPRPR = %1PRPR AND DVPRTN = %1PRTN "
        "LEFT OUTER JOIN plqk0pd01.QKF875 on %1brnn = I9BRNN and %1CP03 = I9INVN "
        "where %1DATP >= :OdDaty and %1DATP <= :DoDaty and %3");
    QString sql = half.arg(QStringLiteral("DX"), QStringLiteral("qkf102"), stockCardExcludedCodes(QStringLiteral("DXMM02")))
                  + QStringLiteral("union all ")
                  + half.arg(QStringLiteral("CQ"), QStringLiteral("qkf069"), stockCardExcludedCodes(QStringLiteral("CQMM02")));
    // The dates go in as quoted texts; they come from dates, so nothing else can.
    sql.replace(QStringLiteral(":OdDaty"), QLatin1Char('\'') + from.toString(Qt::ISODate) + QLatin1Char('\''), Qt::CaseInsensitive);
    sql.replace(QStringLiteral(":DoDaty"), QLatin1Char('\'') + to.toString(Qt::ISODate) + QLatin1Char('\''), Qt::CaseInsensitive);
    return sql;
}

QString goodsReceiptStatementSql()
{
    // FUBRAN is cast to integer in the select and the filter, so :pOddzial is compared as a
    // number. Reads plqk1pd01, not plqk0pd01.
    return sqlText(R"(
select CAST(FUBRAN AS integer) as FUBRAN, FUUSID, FUPODT, FUSTKM, cast(sum(FUDRVP) as decimal(31, 2)) FUDRVP, FUREFE
  from plqk1pd01.Qkf151
 where CAST(FUBRAN AS integer) = :pOddzial and futrat = 'GR' and FUPODT >= :OdDaty AND FUPODT <= :DoDaty
 group by FUBRAN, FUUSID, FUPODT, FUSTKM, FUREFE
 order by FUPODT, FUSTKM
)");
}

QString goodsReceiptLinesSql()
{
    // The parameters carry the statement's column names, so a statement row can supply them; D
    // movements of that branch, posting date and document number.
    return sqlText(R"(
select DXBTID, DXPRPR, DXPRTN, DXQTP1, DXQTP2, DXCDE4, DXTRNC, DXSUCD, DXORDA, DXORDT, DXSTKM, DXINVN, DXTRQY, DXINVD
  from plqk1pd01.Qkf102
 where DXBRNN = :FUBRAN and DXCDE1 = 'D' and DXDATP = :FUPODT and DXINVN = :FUREFE
union all
select CQBTID, CQPRPR, CQPRTN, CQQTP1, CQQTP2, CQCDE4, CQTRNC, CQSUCD, CQORDA, CQORDT, CQSTKM, CQINVN, CQTRQY, CQINVD
  from plqk1pd01.Qkf069
 where CQBRNN = :FUBRAN and CQCDE1 = 'D' and CQDATP = :FUPODT and CQINVN = :FUREFE
)");
}

QString supplierSql()
{
    return sqlText("select EBSUCD, EBNAMS from plqk1pd01.Qkf106 where EBSUCD = :DXSUCD");
}

QString inventoryListSql(int branch)
{
    // The branch is written into the text as a number; the group by covers only the selected
    // columns, so each document appears once.
    return QStringLiteral("select DXBRNN, DXDATP, DXNMID, DXBTID, DXSTKM from plqk1pd01.Qkf102 where DXBRNN = ")
           + QString::number(branch)
           + QStringLiteral(" and DXCDE1 = 'F' group by DXBRNN, DXSTKM, DXDATP, DXNMID, DXBTID order By DXSTKM Desc");
}

QString openInventorySql(bool byLocation)
{
    return QStringLiteral("SELECT FABCHZ, FALNUM, FABRNN, FAPRPR, FAPRTN, FAPLOC, FACP71, FAORIG, DVPDE1, DVCOS2 "
                          "FROM plqk0pd01.qkf131, plqk0pd01.qkf100 WHERE FABRNN = DVBRNN and FAPRPR = DVPRPR and "
                          "FAPRTN = DVPRTN and FABCHZ = :Wsad")
           + (byLocation ? QStringLiteral(" order by FAPLOC, FAPRPR, FAPRTN") : QStringLiteral(" order by FAPRPR, FAPRTN"));
}

QList<MainFormQueryText> stockQueryTexts()
{
    // Named once here and used again as the master of the two value queries, which bind :PC from
    // its pc column.
    const QString prefixes = QStringLiteral("qryStanMagNaDzienPR");
    QList<MainFormQueryText> t;
    t << MainFormQueryText{QStringLiteral("qryStanMagNaDzien"), sqlText(R"(
select DVPRPR, DVPRTN, DVPDE1, DVCOS2, DVSTKN, cast(DVCOS2*DVSTKN as decimal(31, 7)) as WARTOSC
  from plqk0pd01.QKF100
 where DVBRNN = :pNrOddz and DVSTKN <> 0
 order by DVPRPR, DVPRTN
)"), {}};
    t << MainFormQueryText{QStringLiteral("qryStanMagLok"), sqlText(R"(
select DVPRPR, DVPRTN, DVPDE1, DVCOS2, DVSTKN, cast(DVCOS2*DVSTKN as decimal(31, 7)) as WARTOSC, DVPLOC
  from plqk0pd01.QKF100
 where DVBRNN = :pNrOddz and DVSTKN <> 0
 order by DVPLOC, DVPRPR, DVPRTN
)"), {}};
    t << MainFormQueryText{QStringLiteral("qryPartsOnOrder"), wip(QStringLiteral(R"(
select LXPRP1, LXPRT1, LXPDES, LXAVCS, cast(sum($QTY) as decimal(31, 4)) as ilosc, cast(sum($AMOUNT) as decimal(31, 4)) as WIPAMOUNT
$FROM
 group by LXPRP1, LXPRT1, LXPDES, LXAVCS
 order by LXPRP1, LXPRT1, LXPDES, LXAVCS
)")), {}};
    // union, not union all, so a prefix found both on open order lines and in stock is listed
    // once; order by 1 sorts by pc.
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
    // A prefix that appears only on open order lines has no stock row, so this gives no row for
    // it.
    t << MainFormQueryText{QStringLiteral("qryStanMagNaDzienS"), sqlText(R"(
select cast(sum(DVCOS2*DVSTKN) as decimal(31, 7)) as WARTOSC
  from plqk0pd01.QKF100
 where DVBRNN = :pNrOddz and DVSTKN <> 0 and DVPRPR = :PC
 group by DVPRPR
 order by DVPRPR
)"), prefixes};
    t << MainFormQueryText{QStringLiteral("qryStanMagNaDzienSWIP"), wip(QStringLiteral(R"(
select cast(sum($AMOUNT) as decimal(31, 4)) as WIPAMOUNT
$FROM
   and LXPRP1 = :PC
 group by LXPRP1
 order by LXPRP1
)")), prefixes};
    t << MainFormQueryText{QStringLiteral("qryProductCodes"), sqlText(R"(
select substring(IYKEY5 from 5 for 1) as IYProdCode, IYCA25
  from plqk0pd01.QKF233
)"), {}};
    // One row per work-in-progress line, ungrouped; :IYProdCode comes from the qryProductCodes
    // row.
    t << MainFormQueryText{QStringLiteral("qryWIPbyProdCode"), wip(QStringLiteral(R"(
select LXCDE3, LXORNO, LXPRP1, LXPRT1, LXPDES, LXAVCS, $QTY as ilosc, $AMOUNT as WIPAMOUNT
$FROM
   and LXCDE3 = :IYProdCode
 order by LXCDE3, LXPRP1, LXPRT1
)")), QStringLiteral("qryProductCodes")};
    t << MainFormQueryText{QStringLiteral("qryPartsCCU"), partsCCU(), {}};
    // The GB111 statement's parts cost per invoice and per order (details of the dialog's four queries).
    t << MainFormQueryText{QStringLiteral("qryGB110_CZ"), gb110PartsCost("FXORNO"), QStringLiteral("qryGB110")};
    t << MainFormQueryText{QStringLiteral("qryGB110_GW_CZ"), gb110PartsCost("AJORNO"), QStringLiteral("qryGB110_GW")};
    t << MainFormQueryText{QStringLiteral("dsGB110_WEW_CZ"), gb110PartsCost("AJORNO"), QStringLiteral("qryGB110_WEW")};
    t << MainFormQueryText{QStringLiteral("qryGB110_KON_CZ"), gb110PartsCost("AJORNO"), QStringLiteral("qryGB110_KON")};
    // The inventory list is written by its handler for the user's branch; its lines follow the chosen row.
    t << MainFormQueryText{QStringLiteral("qryListaInw"), QString(), {}};
    // :DXSTKM is bound from the chosen qryListaInw row; the amount is the absolute value of
    // quantity times cost.
    t << MainFormQueryText{QStringLiteral("qryInwCzesci"), sqlText(R"(
select DXBRNN, DXPRPR || DXPRTN as DXPART, DXTRQY, DXQTP2, DXDATP, DXBTID, DXTRNC, DXSTKM,
       cast(ABS(DXTRQY * DXTRNC) as decimal(31, 7)) as DXAMOUNT, DVPDE1
  from plqk0pd01.QKF102
  join plqk0pd01.QKF100 on DVPRPR = DXPRPR and DVPRTN = DXPRTN and DVBRNN = DXBRNN
 where DXBRNN = :pNrOddz and DXSTKM = :DXSTKM and DXCDE1 = 'F'
 order by DXPART
)"), QStringLiteral("qryListaInw")};
    return t;
}

} // namespace brx
