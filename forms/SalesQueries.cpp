/*
 * Assembles the SQL of the sales lists and registers. salesQueryTexts returns named
 * MainFormQueryText entries whose parameters (:OdDaty, :DoDaty, :pNrOddz, :AJCD1, :AJPTCD and
 * others) are bound by whoever runs them. The credit-card register and the company block instead
 * carry their values as literals. The per-generation SELECTs come from helpers that take table
 * names and two-letter column prefixes and alias every order column to its AJ name. Texts built
 * this way are joined by union, so the AT (QKF020) and AJ (QKF010) orders share one set of column
 * names.
 */
#include "forms/SalesQueries.h"

#include "forms/MainFormQueries.h"

namespace brx {

namespace {

// Collapses the line breaks and indentation of the raw string literals into single blanks and
// drops the leading newline, so each stored text is one line.
QString sqlText(const QString &text)
{
    return text.simplified();
}

// The columns of an invoice row of the payment-form register for one generation of orders (o: "AT"/"AJ")
// and invoices (i: "FX"/"EF"): amounts signed by the invoice's flag, so that credit notes count negative.
QString paymentFormSelect(const QString &orders, const QString &o, const QString &invoices, const QString &i)
{
    // Builds the sum of the nine numbered columns; col TAM with i FX gives
    // (FXTAM1+FXTAM2+...+FXTAM9).
    auto sum = [&](const char *col) -> QString {
        QStringList parts;
        for (int n = 1; n <= 9; ++n)
            parts << i + QLatin1String(col) + QString::number(n);
        return QLatin1Char('(') + parts.join(QLatin1Char('+')) + QLatin1Char(')');
    };
    // The amounts are multiplied by -1 when the invoice's CDE2 is 'C', so a credit note whose TAM
    // parts total 100.00 yields NETTO -100.00.
    const QString sign = QStringLiteral("(case when %1CDE2 = 'C' then -1 else 1 end)").arg(i);
    QString s = QStringLiteral("select ");
    // Each order column is renamed to its AJ form (ATORNO AJORNO) so the generations line up in
    // one union; column 2 is the invoice number, which the caller's order by 2 relies on.
    for (const char *c : {"ORNO", "INVN", "CNUM", "CA30", "INDT", "SUBV", "VATX", "ITOT", "CD2"})
        s += o + QLatin1String(c) + QStringLiteral(" AJ") + QLatin1String(c) + QStringLiteral(", ");
    s += i + QStringLiteral("DLDT FXDLDT, ");
    s += QStringLiteral("cast(") + sign + QLatin1Char('*') + sum("TAM") + QStringLiteral(" as decimal(31, 2)) NETTO, ");
    s += QStringLiteral("cast(") + sign + QLatin1Char('*') + sum("VAT") + QStringLiteral(" as decimal(31, 2)) VAT, ");
    s += QStringLiteral("cast(") + sign + QLatin1Char('*') + i + QStringLiteral("ITO2 as decimal(31, 2)) BRUTTO, ");
    // The external number from QKF875 wins when it is non-blank. When no QKF875 row matches, the
    // test on a null is unknown and also takes the else branch, which casts the invoice's own
    // number to text.
    s += QStringLiteral("case when trim(I9EXIN) <> '' then I9EXIN else CAST(%1INVN as VARCHAR(26)) end I9EXIN ").arg(i);
    // The four-argument arg fills the tables and then their prefixes in one pass, joining on order
    // number and on the order's GNN2 against the invoice's BRNN.
    s += QStringLiteral("from plqk0pd01.%1 join plqk0pd01.%2 on %3ORNO = %4ORNO and %3GNN2 = %4BRNN "
                        "left outer join plqk0pd01.QKF875 on %4BRNN = I9BRNN and %4INVN = I9INVN ")
             .arg(orders, invoices, o, i);
    s += QStringLiteral("where (%1STCN = 5 or %1STCN = 6) and %1CDC = 'E' and %1INDT between :OdDaty and :DoDaty "
                        "and %1GNN2 = :pNrOddz and %1PTCD = :AJPTCD and %1CD1 = :AJCD1 ")
             .arg(o);
    return s;
}

// One generation of the invoice list: orders (o) joined to their current invoice by branch and invoice
// number; `outer` keeps orders without an invoice row (the correction list).
QString invoiceListSelect(const QString &orders, const QString &o, bool corrections)
{
    QString s = QStringLiteral("select ");
    for (const char *c : {"ORNO", "INVN", "CNUM", "CA30", "INDT", "SUBV", "VATX", "ITOT", "CD2"})
        s += o + QLatin1String(c) + QStringLiteral(" AJ") + QLatin1String(c) + QStringLiteral(", ");
    // The correction variant left-joins QKF164, so an order without an invoice row still appears
    // with a null FXCRNO, and its external number falls back to the order's INVN. The normal
    // variant inner-joins QKF164 and falls back to FXINVN.
    if (corrections) {
        s += QStringLiteral("case when trim(I9EXIN) <> '' then I9EXIN else CAST(%1INVN as VARCHAR(26)) end I9EXIN, "
                            "FXCRNO from plqk0pd01.%2 "
                            "left outer join plqk0pd01.QKF875 on %1GNN2 = I9BRNN and %1INVN = I9INVN "
                            "left outer join plqk0pd01.QKF164 on %1GNN2 = FXBRNN and %1INVN = FXINVN ")
                 .arg(o, orders);
    } else {
        s += QStringLiteral("case when trim(I9EXIN) <> '' then I9EXIN else CAST(FXINVN as VARCHAR(26)) end I9EXIN "
                            "from plqk0pd01.%2 join plqk0pd01.QKF164 on %1GNN2 = FXBRNN and %1INVN = FXINVN "
                            "left outer join plqk0pd01.QKF875 on FXBRNN = I9BRNN and FXINVN = I9INVN ")
                 .arg(o, orders);
    }
    s += QStringLiteral("where %1INDT between :OdDaty and :DoDaty and %1GNN2 = :pNrOddz and %1CD1 = :AJCD1 "
                        "and (%1STCN = 5 or %1STCN = 6) and %1CDC = 'E' ")
             .arg(o);
    // Corrections also leave out orders whose CD2 is 'F'.
    if (corrections)
        s += QStringLiteral("and %1CD2 <> 'F' ").arg(o);
    return s;
}

} // namespace

// Returns the list texts in a fixed order. The third element of an entry names another entry whose
// output columns match this text's parameters: qryFormPlat takes :AJCD1, a column of qryOrdType,
// and qryDok and qryTerminyPlat take :AJPTCD, a column of qryFormPlat.
QList<MainFormQueryText> salesQueryTexts()
{
    const QString at = QStringLiteral("AT"), aj = QStringLiteral("AJ");
    const QString qkf010 = QStringLiteral("QKF010"), qkf020 = QStringLiteral("QKF020");
    const QString ordType = QStringLiteral("qryOrdType"), formPlat = QStringLiteral("qryFormPlat");
    QList<MainFormQueryText> t;
    // Each half is grouped by order type, and union drops a type found in both halves, so each
    // type appears once, sorted.
    t << MainFormQueryText{ordType, sqlText(QStringLiteral(R"(
select AJCD1 from plqk0pd01.QKF010
 where AJINDT between :OdDaty and :DoDaty and AJGNN2 = :pNrOddz and (AJSTCN = 5 or AJSTCN = 6) group by AJCD1
union
select ATCD1 AJCD1 from plqk0pd01.QKF020
 where ATINDT between :OdDaty and :DoDaty and ATGNN2 = :pNrOddz and (ATSTCN = 5 or ATSTCN = 6) group by ATCD1
order by 1)")), {}};
    t << MainFormQueryText{formPlat, sqlText(QStringLiteral(R"(
select AJPTCD, AJCD1 from plqk0pd01.QKF010
 where AJINDT between :OdDaty and :DoDaty and AJGNN2 = :pNrOddz and (AJSTCN = 5 or AJSTCN = 6) and AJCD1 = :AJCD1
 group by AJPTCD, AJCD1
union
select ATPTCD AJPTCD, ATCD1 AJCD1 from plqk0pd01.QKF020
 where ATINDT between :OdDaty and :DoDaty and ATGNN2 = :pNrOddz and (ATSTCN = 5 or ATSTCN = 6) and ATCD1 = :AJCD1
 group by ATPTCD, ATCD1
order by 1,2)")), ordType};
    // Three pairings: AT orders with QKF164 invoices, AJ orders with QKF164 invoices, and AT
    // orders with QKF110 (EF) invoices. union drops rows repeated across them, and order by 2
    // sorts by invoice number. Each helper text ends in a blank so that the joined clauses stay
    // apart.
    t << MainFormQueryText{QStringLiteral("qryDok"),
                           paymentFormSelect(qkf020, at, QStringLiteral("QKF164"), QStringLiteral("FX"))
                               + QStringLiteral("union ")
                               + paymentFormSelect(qkf010, aj, QStringLiteral("QKF164"), QStringLiteral("FX"))
                               + QStringLiteral("union ")
                               + paymentFormSelect(qkf020, at, QStringLiteral("QKF110"), QStringLiteral("EF"))
                               + QStringLiteral("order by 2"),
                           formPlat};
    t << MainFormQueryText{QStringLiteral("qryTerminyPlat"),
                           QStringLiteral("select   RHCODE,  RHDESC from plqk0pd01.QKF450 where RHCODE = :AJPTCD"),
                           formPlat};
    t << MainFormQueryText{QStringLiteral("qryZestFakturDok"),
                           invoiceListSelect(qkf020, at, false) + QStringLiteral("union all ")
                               + invoiceListSelect(qkf010, aj, false) + QStringLiteral("order by 2"),
                           ordType};
    t << MainFormQueryText{QStringLiteral("qryZestFakturDokKor"),
                           invoiceListSelect(qkf020, at, true) + QStringLiteral("union all ")
                               + invoiceListSelect(qkf010, aj, true) + QStringLiteral("order by 2"),
                           ordType};
    // The sundry-invoice list: the dialog writes the text of qryZestSundry; its detail sums the lines of one
    // sundry invoice, with a blank between every two clauses so the text stays valid SQL.
    t << MainFormQueryText{QStringLiteral("qryZestSundry"), QString(), {}};
    t << MainFormQueryText{QStringLiteral("qryZestSundryDet"),
                           QStringLiteral("select cast(sum(FPNETT) as decimal(31, 2)) as netamount, "
                                          "cast(sum(FPTXAM) as decimal(31, 2)) as vatamount from plqk1pd01.qkf146 "
                                          "where FPBRNN = :FOBRNN and FPINVN = :FOINVN"),
                           QStringLiteral("qryZestSundry")};
    return t;
}

namespace {

// Quotes the date as 'yyyy-MM-dd' for use as a literal, since the credit-card register binds no
// parameters.
QString quotedDate(const QDate &d)
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// One generation of orders (prefix o: "AT" or "AJ") with one of invoices (prefix i: "FX" or "EF").
QString generationSelect(const QString &orders, const QString &o, const QString &invoices, const QString &i,
                         const QString &from, const QString &to, const QString &payment)
{
    auto sum = [&](const QString &col) -> QString {
        QStringList parts;
        for (int n = 1; n <= 9; ++n)
            parts << i + col + QString::number(n);
        return QLatin1Char('(') + parts.join(QLatin1Char('+')) + QLatin1Char(')');
    };
    const QString sign = QStringLiteral("(case when %1CDE2 = 'C' then -1 else 1 end)").arg(i);
    const QString net = sign + QLatin1Char('*') + sum(QStringLiteral("TAM"));
    const QString vat = sign + QLatin1Char('*') + sum(QStringLiteral("VAT"));
    // The empty RECNO comes first, which makes column 2 the branch (AJGNN2) and column 4 the
    // invoice number, the keys of the register's order by 2, 4. BRUTTO here is the sum of the
    // signed NETTO and VAT, so -100.00 and -23.00 give -123.00.
    QString s = QStringLiteral("select '' RECNO, ");
    for (const char *c : {"GNN2", "ORNO", "INVN", "CNUM", "CA30", "INDT", "SUBV", "VATX", "ITOT", "CD2", "USID"})
        s += o + QLatin1String(c) + QLatin1Char(' ') + QStringLiteral("AJ") + QLatin1String(c) + QStringLiteral(", ");
    s += i + QStringLiteral("DLDT FXDLDT, ") + o + QStringLiteral("NOTE AJNOTE, ");
    s += QStringLiteral("cast(%1 as decimal(31, 2)) NETTO, cast(%2 as decimal(31, 2)) VAT, "
                        "cast(%1 + %2 as decimal(31, 2)) BRUTTO, CSIVLK, ")
             .arg(net, vat);
    s += QStringLiteral("case when trim(I9EXIN) <> '' then I9EXIN else CAST(%1INVN as VARCHAR(26)) end I9EXIN ").arg(i);
    s += QStringLiteral("from plqk0pd01.%1 join plqk0pd01.%2 on %3ORNO = %4ORNO and %3GNN2 = %4BRNN ")
             .arg(orders, invoices, o, i);
    s += QStringLiteral("left outer join plqk0pd01.qkf875 on %1BRNN = I9BRNN and %1INVN = I9INVN ").arg(i);
    s += QStringLiteral("left outer join plqk0pd01.qkf071 on %1CNUM = CSCUNO ").arg(o);
    // The WHERE ends with trim( <prefix>PTCD ) so that the country's payment clause completes the
    // test.
    s += QStringLiteral("where (%1STCN = 5 or %1STCN = 6) and %1CDC = 'E' and %1INDT between %2 and %3 and trim( %1PTCD ) ")
             .arg(o, from, to);
    // The payment clause is appended after arg has run, so its own %1 is replaced here by a plain
    // text replace with the order prefix. The copy leaves the caller's clause with its %1 for the
    // next generation. For RO and prefix AT this yields in ( '007', '000' ) and ATGNN1 = 3.
    s += QString(payment).replace(QStringLiteral("%1"), o);
    return s;
}

} // namespace

// Takes at most the first two characters and upper-cases them; plqk0pd01 gives PL.
QString libraryCountryCode(const QString &library)
{
    return library.left(2).toUpper();
}

QString creditCardRegisterSql(const QString &library, const QDate &from, const QDate &to)
{
    const QString country = libraryCountryCode(library);
    QString payment; // %1: the order prefix of the generation
    // SK lists payment code 01. RO lists 007 and 000, and only orders whose GNN1 is 3. Every other
    // country lists 004.
    if (country == QLatin1String("SK"))
        payment = QStringLiteral(" in ( '01' )");
    else if (country == QLatin1String("RO"))
        payment = QStringLiteral(" in ( '007', '000' ) and %1GNN1 = 3 ");
    else
        payment = QStringLiteral(" in ( '004' )");
    const QString f = quotedDate(from), t = quotedDate(to);
    const QString at = QStringLiteral("AT"), aj = QStringLiteral("AJ");
    return generationSelect(QStringLiteral("qkf020"), at, QStringLiteral("qkf164"), QStringLiteral("FX"), f, t, payment)
           + QStringLiteral(" union ")
           + generationSelect(QStringLiteral("qkf010"), aj, QStringLiteral("qkf164"), QStringLiteral("FX"), f, t, payment)
           + QStringLiteral(" union ")
           + generationSelect(QStringLiteral("qkf020"), at, QStringLiteral("qkf110"), QStringLiteral("EF"), f, t, payment)
           + QStringLiteral(" order by 2, 4 ");
}

QString companyBlockSql(int branch)
{
    // The branch is appended as digits right after IMBRKY =, so branch 12 gives IMBRKY =12.
    return QStringLiteral("SELECT ILCONM, IMBRKY, IMBRNM, IMADD1, IMADD2, IMADD3 FROM plqk0pd01.qkf220, "
                          "plqk0pd01.qkf221 where IMBRKY =")
           + QString::number(branch);
}

} // namespace brx
