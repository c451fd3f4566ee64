/*
 * Assembles the host SQL texts behind the customer queries of the main form, plus two customer
 * queries that take their period as dates. customerQueryTexts pairs each query name with its text
 * and, for the per-customer queries, the name of the customer list they belong to. Those
 * per-customer texts select by :fcnum, which matches the list's customer number alias. The
 * turnover split comes from one select generator called four times, once per generation of orders
 * and kind of line, wrapped in an outer select that casts the computed number columns.
 * activeCustomersSql and gusCustomersSql write their period into the text as ISO literals rather
 * than parameters.
 */
#include "forms/CustomerQueries.h"
#include "dataset/ResultColumns.h"
#include "forms/CreditSign.h"
#include "forms/MainFormQueries.h"

#include <QHash>
#include <QStringList>

namespace brx {

namespace {

// Collapses the newlines and indentation of a raw literal into single spaces.
QString sqlText(const QString &text)
{
    return text.simplified();
}

// Quotes a date as ISO text, so 2024-03-31 becomes '2024-03-31', for writing a period straight
// into the SQL.
QString isoLiteral(const QDate &d)
{
    return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\'');
}

// Grouping by every selected column leaves one row per customer, however many QKF164 rows that
// customer has between the two dates.
const char *const kCustomerList = R"(
select FXCNUM as fcnum, CSCNMZ, CSSAD1, CSSAD2, CSADD3, CSCITY, CSPSCD, CSTEL1,
       CRBRN2, CRBALN, CRCRDL, CRCCCN, CRPAYC, CRDLPE, CRDIPA, CRDIDP, CRDSCN
  from plqk0pd01.QKF164
  join plqk0pd01.QKF071 on FXCNUM = CSCUNO
  join plqk0pd01.QKF070 on FXCNUM = CRCUNO
 where FXIDAT between :OdDaty and :DoDaty
 group by FXCNUM, CSCNMZ, CSSAD1, CSSAD2, CSADD3, CSCITY, CSPSCD, CSTEL1,
          CRBRN2, CRBALN, CRCRDL, CRCCCN, CRPAYC, CRDLPE, CRDIPA, CRDIDP, CRDSCN
 order by fcnum
)";

// Four rows of one sum each, added up by the caller. "union all": the current and the archive file can hold
// the same sum in the period, and both count. The sums and the zeros are typed amounts: the first row decides
// an untyped column's type on the stand-in.
const char *const kCustTOperiod = R"(
select AJCNUM as CusNo,
       cast(sum((AJITOT - AJVATX + AJFAM1) * (case when AJCD2 = 'C' then -1 else 1 end)) as decimal(31, 2)) as TOT_YTD,
       cast(0 as decimal(15, 2)) as TOT_PYTD, cast(0 as decimal(15, 2)) as TOT_PY
  from plqk0pd01.QKF010
 where AJCNUM = :fcnum and AJSTCN in (5, 6) and AJINDT between :OdDaty2 and :DoDaty2
 group by AJCNUM
union all
select ATCNUM as CusNo,
       cast(sum((ATITOT - ATVATX + ATFAM1) * (case when ATCD2 = 'C' then -1 else 1 end)) as decimal(31, 2)) as TOT_YTD,
       cast(0 as decimal(15, 2)) as TOT_PYTD, cast(0 as decimal(15, 2)) as TOT_PY
  from plqk0pd01.QKF020
 where ATCNUM = :fcnum and ATSTCN in (5, 6) and ATINDT between :OdDaty2 and :DoDaty2
 group by ATCNUM
union all
select ATCNUM as CusNo, cast(0 as decimal(15, 2)) as TOT_YTD,
       cast(sum((ATITOT - ATVATX + ATFAM1) * (case when ATCD2 = 'C' then -1 else 1 end)) as decimal(31, 2)) as TOT_PYTD,
       cast(0 as decimal(15, 2)) as TOT_PY
  from plqk0pd01.QKF020
 where ATCNUM = :fcnum and ATSTCN in (5, 6) and ATINDT between :OdDaty3 and :DoDaty3
 group by ATCNUM
union all
select ATCNUM as CusNo, cast(0 as decimal(15, 2)) as TOT_YTD, cast(0 as decimal(15, 2)) as TOT_PYTD,
       cast(sum((ATITOT - ATVATX + ATFAM1) * (case when ATCD2 = 'C' then -1 else 1 end)) as decimal(31, 2)) as TOT_PY
  from plqk0pd01.QKF020
 where ATCNUM = :fcnum and ATSTCN in (5, 6) and ATINDT between :OdDaty4 and :DoDaty4
 group by ATCNUM
)";

// The previous-year turnover of one customer from the archive file alone, signed and summed like
// the archive arms above.
const char *const kCustTOPY = R"(
select ATCNUM as CusNo,
       cast(sum((ATITOT - ATVATX + ATFAM1) * (case when ATCD2 = 'C' then -1 else 1 end)) as decimal(31, 2)) as TOT_PY
  from plqk0pd01.QKF020
 where ATCNUM = :fcnum and ATSTCN in (5, 6) and ATINDT between :OdDaty and :DoDaty
 group by ATCNUM
)";

const char *const kVehCount = "select count(*) as VehCount from plqk0pd01.QKF001 where AACNUM = :fcnum";

// The left outer join keeps customers without vehicles, and count(c.aacnum) skips the NULLs of
// their rows, so they show 0.
const char *const kCustomerListFull = R"(
select a.CRCUNO, a.CRBRN2, a.CRBALN, a.CRCRDL, a.CRCCCN, a.CRPAYC, a.CRDLPE, a.CRDIPA, a.CRDIDP, a.CRDSCN,
       b.CSCNMZ, b.CSSAD1, b.CSSAD2, b.CSADD3, b.CSCITY, b.CSPSCD, b.CSTEL1, count(c.aacnum) as VehCount
  from plqk0pd01.QKF070 a
  join plqk0pd01.QKF071 b on b.CSCUNO = a.CRCUNO
  left outer join plqk0pd01.QKF001 c on a.crcuno = c.aacnum
 group by a.CRCUNO, a.CRBRN2, a.CRBALN, a.CRCRDL, a.CRCCCN, a.CRPAYC, a.CRDLPE, a.CRDIPA, a.CRDIDP, a.CRDSCN,
          b.CSCNMZ, b.CSSAD1, b.CSSAD2, b.CSADD3, b.CSCITY, b.CSPSCD, b.CSTEL1
 order by a.CRCUNO
)";

// The zero of an amount column in a union arm that has no amount there. Typed, because the first row decides a
// union column's type on the stand-in, and a bare integer 0 there would cut every amount after it to a whole
// number; a text column gets a typed empty text instead (the host refuses a union of a number and a text).
const char *const kNoAmount = "cast(0 as decimal(15, 2))";

// One select of the turnover split: part lines (`parts`) or labour lines of one generation of orders.
// Archive: orders QKF020 (AT), part lines QKF350 (NL), labour QKF351 (NM), packages QKF353 (NO); current:
// QKF010 (AJ), QKF310 (LX), QKF311 (LY), QKF313 (MA), and only invoiced orders.
QString splitSelect(bool current, bool parts)
{
    // Column prefixes and file names for the chosen generation and line kind. For example, current
    // labour uses AJ on QKF010, LY on QKF311 and MA on QKF313.
    const QString o = current ? QStringLiteral("AJ") : QStringLiteral("AT");
    const QString l = parts ? (current ? QStringLiteral("LX") : QStringLiteral("NL"))
                            : (current ? QStringLiteral("LY") : QStringLiteral("NM"));
    const QString p = current ? QStringLiteral("MA") : QStringLiteral("NO");
    const QString orders = current ? QStringLiteral("QKF010") : QStringLiteral("QKF020");
    const QString lines = parts ? (current ? QStringLiteral("QKF310") : QStringLiteral("QKF350"))
                                : (current ? QStringLiteral("QKF311") : QStringLiteral("QKF351"));
    const QString packages = current ? QStringLiteral("QKF313") : QStringLiteral("QKF353");
    // s is -1 for a credited order; it multiplies every quantity and amount below.
    const QString s = creditSign(QStringLiteral("A.%1CD2").arg(o));
    // Only order columns are qualified with alias A, because orders are joined twice (A and B).
    // Line and package columns carry their own prefixes.
    const auto A = [&](const char *c) -> QString { return QStringLiteral("A.") + o + QLatin1String(c); };
    const auto L = [&](const char *c) -> QString { return l + QLatin1String(c); };
    const auto P = [&](const char *c) -> QString { return p + QLatin1String(c); };
    // split keeps an amount only in its class column. For example, split("NLTAXA", 'E') gives
    // NLTAXA times the sign, times 1 where ITEXTI is E and 0 otherwise.
    const auto split = [&](const QString &amount, char cls) -> QString {
        return amount + QStringLiteral(" * %1 * (case when ITEXTI = '%2' then 1 else 0 end)").arg(s).arg(QLatin1Char(cls));
    };
    QStringList c;
    c << QStringLiteral("'ABCD' as LIB") << QStringLiteral("IMBRKY as BRANCH") << QStringLiteral("IMDLN6 as DEALER")
      << A("VIN1") + QStringLiteral(" || ") + A("VIN2") + QStringLiteral(" || ") + A("VIN3") + QStringLiteral(" as VIN")
      << QStringLiteral("AAREDT as VEH_RELEASE_DATE")
      << QStringLiteral("case when %1 in ('0', '2') then 'KT' when %1 = '5' then 'ZT' else 'NIEZNANY' end as BRAND").arg(A("PRCD"))
      << A("PRCD") + QStringLiteral(" as PRODUKT") << A("DPNO") + QStringLiteral(" as DEPT_ID_ACCIDENTS")
      << A("CD2") + QStringLiteral(" as INVOICE_CREDIT") << P("ONUM") + QStringLiteral(" as PACKAGE_ID")
      << P("PSEQ") + QStringLiteral(" as PACKAGE_SEQ") << A("ORNO") + QStringLiteral(" as ORDER_NO")
      << A("INVN") + QStringLiteral(" as INVOICE_NO") << A("INDT") + QStringLiteral(" as INVOICE_DATE")
      << QStringLiteral("YEAR(%1) as INVOICE_YEAR").arg(A("INDT")) << QStringLiteral("MONTH(%1) as INVOICE_MONTH").arg(A("INDT"))
      << (parts ? QStringLiteral("'PART' as LINE_TYPE") : QStringLiteral("'LABOUR' as LINE_TYPE"))
      << L("PCNO") + QStringLiteral(" as PAYMENT_CODE");
    // Every arm of the union must list the same columns in the same order, so the labour branch
    // fills the part-only columns with typed empty texts and zeros.
    if (parts)
        c << L("PRDG") + QStringLiteral(" as PRODUCT_GRP") << L("FUNG") + QStringLiteral(" as FUNCTION_GRP")
          << L("PRP1") + QStringLiteral(" as PARTCODE") << L("PRT1") + QStringLiteral(" as PART")
          << L("PDES") + QStringLiteral(" as DESCRIPTION") << L("DLQA") + QStringLiteral(" * ") + s + QStringLiteral(" as QUANTITY");
    else
        c << QStringLiteral("cast('' as char(3)) as PRODUCT_GRP") << QStringLiteral("cast('' as char(3)) as FUNCTION_GRP")
          << QStringLiteral("'' as PARTCODE")
          << L("ONUM") + QStringLiteral(" as PART") << L("OTXT") + QStringLiteral(" as DESCRIPTION")
          << L("QNT1") + QStringLiteral(" * ") + L("HOUR") + QStringLiteral(" * ") + s + QStringLiteral(" as QUANTITY");
    c << L("TAXA") + QStringLiteral(" * ") + s + QStringLiteral(" as TAXABLE_AMOUNT");
    // This adds ten columns, PART_E to LABOUR_W. A parts select puts its split amounts in the
    // PART_ columns and the typed zero in the LABOUR_ ones; a labour select does the reverse.
    for (const char *kind : {"PART", "LABOUR"})
        for (char cls : {'E', 'I', 'M', 'S', 'W'}) {
            const bool mine = parts == (kind[0] == 'P');
            c << (mine ? split(L("TAXA"), cls) : QLatin1String(kNoAmount))
                     + QStringLiteral(" as %1_%2").arg(QLatin1String(kind)).arg(QLatin1Char(cls));
        }
    c << L("DCTP") + QStringLiteral(" as DISCOUNT_PERC") << P("TAXA") + QStringLiteral(" * ") + s + QStringLiteral(" as PACKAGE_AMOUNT")
      << A("CNUM") + QStringLiteral(" as CUSTOMER_NO") << A("CA30") + QStringLiteral(" as CUSTOMER_NAME");
    if (parts)
        c << L("CSID") + QStringLiteral(" as CASE_ID") << L("PRSR") + QStringLiteral(" as CASE_TYPE")
          << QStringLiteral("DVSCLS") << QStringLiteral("DVCOS1");
    else
        c << QStringLiteral("cast('' as char(10)) as CASE_ID") << QStringLiteral("'' as CASE_TYPE")
          << QStringLiteral("'' as DVSCLS") << QStringLiteral("cast(0 as decimal(13, 4)) as DVCOS1");
    c << A("CD1") + QStringLiteral(" as ORDTYPE");
    // Both kinds fill NLLNNO: part lines from LNNO, labour lines from LNN1.
    if (parts)
        c << L("CP72") + QStringLiteral(" as LXCP72") << QStringLiteral("DWRTCF") << L("LNNO") + QStringLiteral(" as NLLNNO");
    else
        c << QStringLiteral("cast('' as char(10)) as LXCP72") << QStringLiteral("'' as DWRTCF") << L("LNN1") + QStringLiteral(" as NLLNNO");
    // L99B, the last column, is the signed taxable amount of labour lines numbered 99L or 99B;
    // part lines give the typed zero.
    c << L("PALN") + QStringLiteral(" as NLPALN") << L("FULN") + QStringLiteral(" as NLFULN")
      << QStringLiteral("cast(0 as decimal(11, 2)) as STAWKA_RBG") << QStringLiteral("ITEXTI")
      << L("LNNX") + QStringLiteral(" as LP_PKG_MAIN") << QStringLiteral("FYCOTP")
      << QStringLiteral("FYSTDN") << QStringLiteral("FYANCD") << QStringLiteral("B.%1INVN as INVOICE_NO_ORG").arg(o)
      << QStringLiteral("B.%1INDT as INVOICE_DATE_ORG").arg(o) << L("PCNO") + QStringLiteral(" as KOD_PLATNOSCI")
      << (parts ? QString::fromLatin1(kNoAmount)
                : L("TAXA") + QStringLiteral(" * ") + s + QStringLiteral(" * (case when %1 in ('99L', '99B') then 1 else 0 end)").arg(L("ONUM")))
                    + QStringLiteral(" as L99B");

    QString sql = QStringLiteral("select ") + c.join(QStringLiteral(", "));
    // QKF228 is joined by comma. The where clause links it to the line by matching the payment
    // code against characters 4 and 5 of ITKEY5.
    sql += QStringLiteral(" from plqk0pd01.QKF228, plqk0pd01.%1").arg(lines);
    // Packages attach to a line by its LNNX, branch and order number; a line without one keeps
    // NULL package columns.
    sql += QStringLiteral(" left outer join plqk0pd01.%1 on %2 = %3 and %4 = %5 and %6 = %7")
               .arg(packages, L("LNNX"), P("LNNO"), P("BRNN"), L("BRNN"), P("ORNO"), L("ORNO"));
    // A is the line's order, matched on order number and branch.
    sql += QStringLiteral(" left outer join plqk0pd01.%1 A on A.%2ORNO = %3 and A.%2GNN2 = %4").arg(orders, o, L("ORNO"), L("BRNN"));
    // B is the order in the same branch whose invoice number equals A's CRNO, joined only when
    // CRNO is nonzero. It supplies INVOICE_NO_ORG and INVOICE_DATE_ORG.
    sql += QStringLiteral(" left outer join plqk0pd01.%1 B on B.%2INVN = A.%2CRNO and B.%2GNN2 = A.%2GNN2 and A.%2CRNO <> 0")
               .arg(orders, o);
    sql += QStringLiteral(" left outer join plqk0pd01.QKF221 on IMBRKY = A.%1GNN2").arg(o);
    sql += QStringLiteral(" left outer join plqk0pd01.QKF001 on A.%1RGNO = AARGNO").arg(o);
    // Only part lines join QKF100 and QKF101, which supply DVSCLS, DVCOS1 and DWRTCF.
    if (parts) {
        sql += QStringLiteral(" left outer join plqk0pd01.QKF100 on %1 = DVBRNN and %2 = DVPRPR and %3 = DVPRTN")
                   .arg(L("BRNN"), L("PRP1"), L("PRT1"));
        sql += QStringLiteral(" left outer join plqk0pd01.QKF101 on %1 = DWPRPR and %2 = DWPRTN").arg(L("PRP1"), L("PRT1"));
    }
    sql += QStringLiteral(" left outer join plqk0pd01.TFF155 on A.%1CONU = FYCONO").arg(o);
    sql += QStringLiteral(" where A.%1INDT between :P_OD_DATY and :P_DO_DATY and %2 = substring(ITKEY5 from 4 for 2)")
               .arg(o, L("PCNO"));
    // Current orders count only once they carry a nonzero AJINVN.
    if (current)
        sql += QStringLiteral(" and A.AJINVN <> 0");
    return sql;
}

// The types the host gives the computed number columns of the split (the union of the four selects): amounts of
// scale 2, a part's quantity (scale 3) or a labour line's hours times quantity (scale 4), the calendar numbers.
// The outer select declares them, so that no column is typed by its first row on the stand-in.
QString turnoverColumnType(const QString &name)
{
    // The table is built once, on first use. A name not in it gives an empty type, which
    // turnoverSplitSql leaves uncast.
    static const QHash<QString, QString> types = [] {
        QHash<QString, QString> t{{QStringLiteral("INVOICE_YEAR"), QStringLiteral("integer")},
                                  {QStringLiteral("INVOICE_MONTH"), QStringLiteral("integer")},
                                  {QStringLiteral("QUANTITY"), QStringLiteral("decimal(31, 4)")},
                                  {QStringLiteral("DVCOS1"), QStringLiteral("decimal(13, 4)")},
                                  {QStringLiteral("STAWKA_RBG"), QStringLiteral("decimal(11, 2)")}};
        // Every amount column, including the ten class columns named as in splitSelect, gets
        // decimal(31, 2).
        QStringList amounts{QStringLiteral("TAXABLE_AMOUNT"), QStringLiteral("PACKAGE_AMOUNT"), QStringLiteral("L99B")};
        for (const char *kind : {"PART", "LABOUR"})
            for (const char *cls : {"E", "I", "M", "S", "W"})
                amounts << QLatin1String(kind) + QLatin1Char('_') + QLatin1String(cls);
        for (const QString &a : amounts)
            t.insert(a, QStringLiteral("decimal(31, 2)"));
        return t;
    }();
    return types.value(name);
}

QString turnoverSplitSql()
{
    // The column names come from the first arm, the archive parts select, since a union takes its
    // names from its first select.
    const QString first = splitSelect(false, true);
    QStringList columns;
    for (const SelectItem &item : outerSelectItems(first)) {
        const QString type = turnoverColumnType(item.name);
        // For example, QUANTITY becomes cast(QUANTITY as decimal(31, 4)) as QUANTITY, while BRANCH
        // passes through bare.
        columns << (type.isEmpty() ? item.name : QStringLiteral("cast(%1 as %2) as %1").arg(item.name, type));
    }
    // The arms run in this order: archive parts, archive labour, current parts, current labour.
    return QStringLiteral("with TMP as (") + first + QStringLiteral(" union all ") + splitSelect(false, false)
           + QStringLiteral(" union all ") + splitSelect(true, true) + QStringLiteral(" union all ")
           + splitSelect(true, false) + QStringLiteral(") select ") + columns.join(QStringLiteral(", "))
           + QStringLiteral(" from TMP order by CUSTOMER_NO, INVOICE_DATE, INVOICE_NO");
}

const char *const kCustomerColumns = "CRCUNO, CSCNMZ, CSSAD1, CSSAD2, CSADD3, CSCITY, CSPSCD, CSTEL1, CRBRN2, CRBALN, "
                                     "CRCRDL, CRCCCN, CRPAYC, CRDLPE, CRDIPA, CRDIDP, CRDSCN, CRVATN, CSCUSH";

} // namespace

QString activeCustomersSql(const QDate &from, const QDate &to)
{
    const QString customer = QStringLiteral("CSSTCN, CSCUNO, CSCNMZ, CSBODY, CSF064, CSSAD1, CSSAD2, CSADD3, CSPSCD, CSCITY, "
                                            "CSFREE, CSCTRY");
    // count builds one union arm per vehicle code in AACDE5. The count goes to that code's slot
    // and the other two slots are typed zeros, so count("2", 1) counts into KU. Counting the
    // concatenation skips rows where any of the three columns is NULL.
    const auto count = [](const char *code, int slot) {
        QStringList n{QStringLiteral("cast(0 as integer) as KT"), QStringLiteral("cast(0 as integer) as KU"),
                      QStringLiteral("cast(0 as integer) as ZT")};
        const char *names[] = {"KT", "KU", "ZT"};
        n[slot] = QStringLiteral("count(AAF010 || AACDE1 || AAF006) as %1").arg(QLatin1String(names[slot]));
        return QStringLiteral("select AACNUM, %1 from plqk0pd01.QKF001 where AACDE5 = '%2' group by AACNUM")
            .arg(n.join(QStringLiteral(", ")), QLatin1String(code));
    };
    // The same period feeds both the QKF164 and the QKF110 filter, since arg replaces %1 at both
    // places.
    const QString period = isoLiteral(from) + QStringLiteral(" and ") + isoLiteral(to);
    // Summing the three arms per customer puts each code's count in its own column. The inner join
    // drops customers with no vehicle of these codes, and the in-list keeps only customers with a
    // QKF164 or QKF110 row in the period.
    return QStringLiteral("select %1, cast(sum(V.KT) as integer) as KT, cast(sum(V.KU) as integer) as KU, "
                          "cast(sum(V.ZT) as integer) as ZT from plqk0pd01.QKF071 join (")
               .arg(customer)
           + count("0", 0) + QStringLiteral(" union all ") + count("2", 1) + QStringLiteral(" union all ") + count("5", 2)
           + QStringLiteral(") V on V.AACNUM = CSCUNO where CSCUNO in (select FXCNUM from plqk0pd01.QKF164 where FXIDAT "
                            "between %1 union select EFCNUM from plqk0pd01.QKF110 where EFIDAT between %1) group by %2 "
                            "order by CSCUNO, CSCNMZ, CSBODY, CSF064")
                 .arg(period, customer);
}

QString gusCustomersSql(const QDate &from, const QDate &to)
{
    const QString cols = QLatin1String(kCustomerColumns);
    const QString period = isoLiteral(from) + QStringLiteral(" and ") + isoLiteral(to);
    // One arm per file. For example, branch("Qkf110", "EF") uses EFCNUM and EFIDAT and gives each
    // customer's latest date in that file, under the shared alias FXIDAT.
    const auto branch = [&](const char *table, const char *p) {
        const QString x = QLatin1String(p);
        return QStringLiteral("select %1, max(%2IDAT) as FXIDAT from plqk0pd01.%3, plqk0pd01.Qkf071, plqk0pd01.Qkf070 "
                              "where %2CNUM = CSCUNO and %2CNUM = CRCUNO and %2IDAT between %4 group by %1")
            .arg(cols, x, QLatin1String(table), period);
    };
    // Grouping the union again keeps the later of the two dates for each customer.
    return QStringLiteral("with TMP as (") + branch("Qkf164", "FX") + QStringLiteral(" union ") + branch("Qkf110", "EF")
           + QStringLiteral(") select CRCUNO, CSCNMZ, CSSAD1, CSSAD2, CSADD3, CSCITY, CSPSCD, CSTEL1, CRBRN2, CRBALN, CRCRDL, "
                            "CRVATN, CSCUSH, cast(max(FXIDAT) as date) as FXIDAT from TMP group by %1 order by %1")
                 .arg(cols);
}

QList<MainFormQueryText> customerQueryTexts()
{
    // The list and its previous-year twin run the same SQL. Each has its own turnover and vehicle
    // count queries, which name it as their third element.
    const QString list = QStringLiteral("qryCustomerList");
    const QString listPY = QStringLiteral("qryCustomerListPY");
    QList<MainFormQueryText> t;
    t << MainFormQueryText{list, sqlText(QLatin1String(kCustomerList)), {}};
    t << MainFormQueryText{QStringLiteral("qryCustTOperiod"), sqlText(QLatin1String(kCustTOperiod)), list};
    // The vehicle count is a single line already, so it goes in without sqlText.
    t << MainFormQueryText{QStringLiteral("qryVehCount"), QLatin1String(kVehCount), list};
    t << MainFormQueryText{listPY, sqlText(QLatin1String(kCustomerList)), {}};
    t << MainFormQueryText{QStringLiteral("qryCustTOPY"), sqlText(QLatin1String(kCustTOPY)), listPY};
    t << MainFormQueryText{QStringLiteral("qryVehCountPY"), QLatin1String(kVehCount), listPY};
    t << MainFormQueryText{QStringLiteral("qryCustomerListFull"), sqlText(QLatin1String(kCustomerListFull)), {}};
    t << MainFormQueryText{QStringLiteral("qryObrotyKlientow"), turnoverSplitSql(), {}};
    return t;
}

} // namespace brx
