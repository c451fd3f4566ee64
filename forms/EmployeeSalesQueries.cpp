#include "forms/MainFormQueries.h"

// The sales-by-employee reports: closed orders per employee, parts sold per employee (on the dealer group's
// library) and kits sold per employee. Their texts are templates: the print-parameter dialog replaces the words
// parBranch, parPayCat, parOrderType, parCashCreditCode, parPart310/parPart350 and parPK by its lists, and the
// report's QueryScope puts the templates back after every run.

namespace brx {

namespace {

QString sqlText(const QString &text)
{
    return text.simplified();
}

// "-1 when the order is a credit note, else 1" for the order header alias h and its field prefix.
QString sign(const QString &p)
{
    return QStringLiteral("(case when H.%1CD2 = 'C' then -1 else 1 end)").arg(p);
}

// The orders' sales-type, channel, period and status conditions shared by the order queries of modes 27 and 29.
QString orderConditions(const QString &p)
{
    return QStringLiteral(
               "H.%1GNN2 in parBranch and (H.%1CDC in parPayCat or H.%1CDD in parPayCat or H.%1CDE in parPayCat "
               "or H.%1CD12 in parPayCat or H.%1CD14 in parPayCat) and H.%1CD1 in parOrderType "
               "and H.%1INDT between :OdDaty and :DoDaty and H.%1STCN in (5, 6) parCashCreditCode")
        .arg(p);
}

// One half of the closed-orders TMP: the archived (AT/NL) or the current (AJ/LX) orders with their part-line
// sums per order. GP_PR has no value for an order whose part-line amounts add up to 0.
struct OrderHalf
{
    QString orders, partLines, header, line; // table names and field prefixes
};

QString closedOrdersHalf(const QString &lib, const OrderHalf &h, bool users, bool zeroAmountsOut, const QString &extra,
                         bool parts)
{
    const QString s = sign(h.header);
    const QString a = h.header;
    const QString l = h.line;
    const QString partCols = parts ? QStringLiteral("DC.%1PRP1 as NLPRP1, DC.%1PRT1 as NLPRT1, sum(DC.%1QTP7 * %2) as QUANTITY, ")
                                         .arg(l, s)
                                   : QString();
    const QString partGroup = parts ? QStringLiteral(", DC.%1PRP1, DC.%1PRT1").arg(l) : QString();
    QString sql = QStringLiteral(
                      "select H.%1GNN2 as ATGNN2, H.%1ORNO as ATORNO, H.%1NMI1 as ATNMI1, H.%1USID as ATUSID, "
                      "H.%1NMI2 as ATNMI2, H.%1INDT as ATINDT, H.%1INVN as ATINVN, H.%1TOLV * %3 as ATTOLV, "
                      "H.%1TOPV * %3 as ATTOPV, H.%1TOSV * %3 as ATTOSV, %4 %5"
                      "sum((DC.%2AMNT - DC.%2QTP7 * DC.%2AVCS) * %3) as GP_ZL, "
                      "sum(DC.%2AMNT - DC.%2QTP7 * DC.%2AVCS) * 100.0 / nullif(sum(DC.%2AMNT * %3), 0) as GP_PR, "
                      "sum(DC.%2AMNT * %3) as NLAMNT, sum(DC.%2QTP7 * DC.%2AVCS * %3) as AVERA ")
                      .arg(a, l, s, users ? QStringLiteral("u.IZNAMY,") : QString(), partCols);
    sql += QStringLiteral("from %1.%2 H join %1.qkf070 c on c.CRCUNO = H.%3CNUM "
                          "left join %1.%4 DC on H.%3GNN2 = DC.%5BRNN and H.%3ORNO = DC.%5ORNO%6 ")
               .arg(lib, h.orders, a, h.partLines, l,
                    zeroAmountsOut ? QStringLiteral(" and DC.%1AMNT <> 0").arg(l) : QString());
    if (users)
        sql += QStringLiteral("left join %1.qkf234 u on H.%2USID = u.IZF092 ").arg(lib, a);
    sql += QStringLiteral("where ") + orderConditions(a) + extra;
    sql += QStringLiteral(" group by H.%1GNN2, H.%1ORNO, H.%1NMI1, H.%1USID, H.%1NMI2, H.%1INDT, H.%1INVN, H.%1TOLV, "
                          "H.%1TOPV, H.%1TOSV, H.%1CD2")
               .arg(a);
    if (users)
        sql += QStringLiteral(", u.IZNAMY");
    return sql + partGroup;
}

const OrderHalf kArchived{QStringLiteral("qkf020"), QStringLiteral("qkf350"), QStringLiteral("AT"), QStringLiteral("NL")};
const OrderHalf kCurrent{QStringLiteral("qkf010"), QStringLiteral("qkf310"), QStringLiteral("AJ"), QStringLiteral("LX")};

// The closed orders of mode 27 on the dealer's library: archived and current halves; `extra` narrows both, with
// %1 standing for the half's header prefix (AT, AJ).
QString closedOrdersTmp(bool users, const QString &extra)
{
    const QString lib = QStringLiteral("plqk0pd01");
    const auto narrow = [&extra](const OrderHalf &h) { return extra.isEmpty() ? extra : extra.arg(h.header); };
    return QStringLiteral("with TMP as (") + closedOrdersHalf(lib, kArchived, users, true, narrow(kArchived), false)
           + QStringLiteral(" union all ") + closedOrdersHalf(lib, kCurrent, users, true, narrow(kCurrent), false)
           + QStringLiteral(") ");
}

// The part lines of mode 29 on the dealer group's library, per order and part; `archived` and `current` are the
// part conditions of each half (the dialog's part words, or one part of the list).
QString partsSoldTmp(const QString &archived, const QString &current)
{
    const QString lib = QStringLiteral("PLQK0PD11");
    return QStringLiteral("with TMP as (") + closedOrdersHalf(lib, kArchived, true, false, archived, true)
           + QStringLiteral(" union all ") + closedOrdersHalf(lib, kCurrent, true, false, current, true)
           + QStringLiteral(") ");
}

// The kit range code: the ten characters of the kit text that begin at its first eight zeros.
const char *const kKitRange = "substring(  lztext from POSITION( '00000000' IN lztext ) for 10)";

// One half of the kits TMP: the invoiced kit lines (status 6, with a kit header) of the orders chosen by the
// dialog's lists, with the order's employee; `detail` adds the kit's part lines and their sums for one employee.
QString kitsHalf(bool archived, bool detail)
{
    const QString k = archived ? QStringLiteral("NN") : QStringLiteral("LZ");
    const QString a = archived ? QStringLiteral("AT") : QStringLiteral("AJ");
    const QString o = archived ? QStringLiteral("NL") : QStringLiteral("LX");
    QString cols = QStringLiteral(
                       "t.%1BRN2 as LZBRN2, t.%1ORNO as LZORNO, t.%1LNNO as LZLNNO, t.%1TEXT as LZTEXT, "
                       "t.%1KPHD as LZKPHD, H.%2USID as AJUSID, H.%2INVN as AJINVN, H.%2INDT as AJINDT, H.%2CD2 as AJCD2, "
                       "H.%2CD1 as AJCD1, H.%2CDC as AJCDC, H.%2CDD as AJCDD, H.%2CDE as AJCDE, H.%2CD12 as AJCD12, "
                       "u.IZNAMY")
                       .arg(k, a);
    const QString kitTable = archived ? QStringLiteral("QKF352") : QStringLiteral("QKF312");
    const QString orders = archived ? QStringLiteral("QKF020") : QStringLiteral("QKF010");
    QString from = QStringLiteral("from plqk0pd01.%1 t join plqk0pd01.%2 H on t.%3ORNO = H.%4ORNO "
                                  "join plqk0pd01.QKF234 u on H.%4USID = u.IZF092 ")
                       .arg(kitTable, orders, k, a);
    if (detail) {
        const QString sign = QStringLiteral("(case when o.%1ICVL = 1 then 1 else -1 end)").arg(o);
        cols += QStringLiteral(", o.%1ICVL as LXICVL, sum(o.%1AMNT * %2) as LXAMNT, "
                               "sum((o.%1AMNT - o.%1QTP7 * o.%1AVCS) * %2) as GP_ZL")
                    .arg(o, sign);
        from += QStringLiteral("left join plqk0pd01.%1 o on t.%2ORNO = o.%3ORNO and t.%2LNNO = o.%3PALN ")
                    .arg(archived ? QStringLiteral("QKF350") : QStringLiteral("QKF310"), k, o);
    }
    QString sql = QStringLiteral("select ") + cols + QLatin1Char(' ') + from
                  + QStringLiteral("where H.%1GNN2 in parBranch and (H.%1CDC in parPayCat or H.%1CDD in parPayCat "
                                   "or H.%1CDE in parPayCat or H.%1CD12 in parPayCat or H.%1CD14 in parPayCat) "
                                   "and H.%1CD1 in parOrderType and H.%1GNN1 in parCashCreditCode "
                                   "and H.%1INDT between :OdDaty and :DoDaty and t.%2KPHD <> '' and t.%2STCN = 6")
                        .arg(a, k);
    if (detail)
        sql += QStringLiteral(" and H.%1USID = :AJUSID group by t.%2BRN2, t.%2ORNO, t.%2LNNO, t.%2TEXT, t.%2KPHD, "
                              "H.%1USID, H.%1INVN, H.%1INDT, H.%1CD2, H.%1CD1, H.%1CDC, H.%1CDD, H.%1CDE, H.%1CD12, "
                              "u.IZNAMY, o.%3ICVL")
                   .arg(a, k, o);
    return sql;
}

QString kitsTmp(bool detail)
{
    return QStringLiteral("with TMP as (") + kitsHalf(false, detail) + QStringLiteral(" union all ")
           + kitsHalf(true, detail) + QStringLiteral(") ");
}

} // namespace

QList<MainFormQueryText> employeeSalesQueryTexts()
{
    const QString kits = QString::fromLatin1(kKitRange);
    QList<MainFormQueryText> t;
    // Closed orders per employee: one row per employee, the orders of one employee, the last clocking on one.
    t << MainFormQueryText{QStringLiteral("qryZlecPracHdr"),
                           sqlText(closedOrdersTmp(true, QString())
                                   + QStringLiteral("select ATUSID, IZNAMY, cast(sum(NLAMNT) as decimal(31, 2)) NLAMNT, "
                                                    "cast(sum(AVERA) as decimal(31, 7)) AVERA, "
                                                    "cast(sum(ATTOLV) as decimal(31, 2)) ATTOLV, "
                                                    "cast(sum(ATTOPV) as decimal(31, 2)) ATTOPV, "
                                                    "cast(sum(ATTOSV) as decimal(31, 2)) ATTOSV, "
                                                    "count(ATORNO) lp from TMP where ATUSID <> '' "
                                                    "group by ATUSID, IZNAMY order by ATUSID, IZNAMY")),
                           {}};
    t << MainFormQueryText{
        QStringLiteral("qryZlecPracDet"),
        sqlText(closedOrdersTmp(false, QStringLiteral(" and H.%1USID = :ATUSID"))
                + QStringLiteral(
                    "select ATGNN2, ATORNO, LPAD(trim(CAST(ATORNO AS CHAR(7))), 7, '0') as ATORNO_STR, ATNMI1, ATUSID, "
                    "ATNMI2, ATINDT, ATINVN, cast(ATTOLV as decimal(31, 2)) ATTOLV, "
                    "cast(ATTOPV as decimal(31, 2)) ATTOPV, cast(ATTOSV as decimal(31, 2)) ATTOSV, "
                    "cast(GP_ZL as decimal(31, 7)) GP_ZL, cast(GP_PR as decimal(31, 6)) GP_PR, "
                    "cast(NLAMNT as decimal(31, 2)) NLAMNT, cast(AVERA as decimal(31, 7)) AVERA, "
                    "case when trim(I9EXIN) <> '' then I9EXIN else CAST(ATINVN as VARCHAR(26)) end as I9EXIN "
                    "from TMP left outer join plqk0pd01.QKF875 on ATGNN2 = I9BRNN and ATINVN = I9INVN "
                    "order by ATINDT, ATINVN")),
        QStringLiteral("qryZlecPracHdr")};
    t << MainFormQueryText{QStringLiteral("qryZlecPracqkf012"),
                           sqlText(QStringLiteral("SELECT cast(max( r.ALJBDT ) as date) as DATA_RCP from plqk0pd01.qkf012 r "
                                                  "where r.ALBRNN = :ATGNN2 and r.ALJNUM = :ATORNO_STR")),
                           QStringLiteral("qryZlecPracDet")};

    // Parts sold per employee: the employees, the parts of one employee, and one listed part for all of them.
    const QString sums = QStringLiteral("cast(sum(QUANTITY) as decimal(31, 3)) QUANTITY, cast(sum(GP_ZL) as decimal(31, 7)) GP_ZL, "
                                        "cast(sum(GP_PR) as decimal(31, 6)) GP_PR, cast(sum(NLAMNT) as decimal(31, 2)) NLAMNT, "
                                        "cast(sum(AVERA) as decimal(31, 7)) AVERA ");
    t << MainFormQueryText{QStringLiteral("qryZlecPracPartHdr"),
                           sqlText(partsSoldTmp(QStringLiteral(" parPart350"), QStringLiteral(" parPart310"))
                                   + QStringLiteral("select ATUSID, IZNAMY from TMP group by ATUSID, IZNAMY "
                                                    "order by ATUSID, IZNAMY")),
                           {}};
    t << MainFormQueryText{QStringLiteral("qryZlecPracPartDet"),
                           sqlText(partsSoldTmp(QStringLiteral(" parPart350 and H.ATUSID = :ATUSID"),
                                                QStringLiteral(" parPart310 and H.AJUSID = :ATUSID"))
                                   + QStringLiteral("select ATUSID, IZNAMY, NLPRP1, NLPRT1, ") + sums
                                   + QStringLiteral("from TMP group by ATUSID, IZNAMY, NLPRP1, NLPRT1 "
                                                    "order by ATUSID, IZNAMY, NLPRP1, NLPRT1")),
                           QStringLiteral("qryZlecPracPartHdr")};
    t << MainFormQueryText{QStringLiteral("qryZlecPracPartSum"),
                           sqlText(partsSoldTmp(QStringLiteral(" and DC.NLPRP1 = :PARTCODE and DC.NLPRT1 = :PART"),
                                                QStringLiteral(" and DC.LXPRP1 = :PARTCODE and DC.LXPRT1 = :PART"))
                                   + QStringLiteral("select NLPRP1, NLPRT1, ") + sums
                                   + QStringLiteral("from TMP group by NLPRP1, NLPRT1")),
                           {}};

    // Kits sold per employee: the employees, and the kits of one employee with their parts' sums.
    t << MainFormQueryText{QStringLiteral("qryPKPracHdr"),
                           sqlText(kitsTmp(false) + QStringLiteral("select AJUSID, IZNAMY from TMP where ") + kits
                                   + QStringLiteral(" in parPK group by AJUSID, IZNAMY order by AJUSID, IZNAMY")),
                           {}};
    t << MainFormQueryText{QStringLiteral("qryPKPracDet"),
                           sqlText(kitsTmp(true)
                                   + QStringLiteral("select AJUSID, IZNAMY, LZTEXT, cast(sum(LXAMNT) as decimal(31, 2)) LXAMNT, "
                                                    "cast(sum(GP_ZL) as decimal(31, 7)) GP_ZL, "
                                                    "cast(sum(LXICVL) as decimal(31, 0)) QUANTITY from TMP where ")
                                   + kits
                                   + QStringLiteral(" in parPK group by AJUSID, IZNAMY, LZTEXT "
                                                    "order by AJUSID, IZNAMY, LZTEXT")),
                           QStringLiteral("qryPKPracHdr")};
    return t;
}

} // namespace brx
