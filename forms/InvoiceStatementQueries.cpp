/*
 * Builds the SQL texts of the invoice reports: KSeF invoice lists and corrections, an invoice
 * register over a list of branches, part purchases and sales, and discounted part sales.
 * invoiceRows unions the period's current and archive invoices under FX names. orderHeaders unions
 * current and archived order headers under AJ names. invoiceJoins hangs those headers, extended
 * numbers, correction, KSeF, payment-term and qkf145 name-and-address rows on the invoices with
 * left outer joins, and invoiceColumns is the select list read from that join. ksefInvoicesSql and
 * ksefCorrectionsSql combine these pieces; the remaining queries are written on their own, with
 * periods bound as parameters.
 */
#include "forms/InvoiceStatementQueries.h"

#include <QRegularExpression>
#include <QStringList>

namespace brx {

namespace {

// Sign of an invoice row: -1 for a credit invoice (FXCDE2 = 'C'), else 1, so a credit with FXTAM1
// of 100 counts as -100 in the sums below.
const QString kSign = QStringLiteral("(CASE when A.FXCDE2 = 'C' then -1 else 1 END)");

// The invoices of the period, current "union all" archive, under the current names.
QString invoiceRows()
{
    // Builds one half; both halves must list the same columns in the same order, because "union
    // all" pairs columns by position and names them after the first half.
    const auto select = [](const QString &p, const QString &table) {
        QStringList cols{p + QStringLiteral("INVN"), p + QStringLiteral("BRNN"), p + QStringLiteral("CNUM"),
                         p + QStringLiteral("IDAT"), p + QStringLiteral("CDE2")};
        // Adds the nine net columns, then the nine VAT columns (FXTAM1 to FXTAM9, FXVAT1 to
        // FXVAT9): 18 amounts in all.
        for (const char *amount : {"TAM", "VAT"})
            for (int n = 1; n <= 9; ++n)
                cols << p + QLatin1String(amount) + QString::number(n);
        // The alias FXCRNO_CHAR is the same in both halves; it is the CRNO number as text, the
        // fallback of NR_FAKTURY_KORYGOWANEJ.
        cols << p + QStringLiteral("CDE1") << p + QStringLiteral("ORNO") << p + QStringLiteral("CRNO")
             << QStringLiteral("CAST(%1CRNO as VARCHAR(26)) FXCRNO_CHAR").arg(p);
        // Both date bounds are inclusive and are applied inside each half, before the union.
        return QStringLiteral("select %1 from plqk0pd01.%2 where %3IDAT >= :P_OD_DATY and %3IDAT <= :P_DO_DATY")
            .arg(cols.join(QStringLiteral(", ")), table, p);
    };
    // The current invoices (qkf164) come first, so the union's columns carry FX names; the archive
    // invoices (qkf110) follow with their EF values.
    return QStringLiteral("( ") + select(QStringLiteral("FX"), QStringLiteral("qkf164")) + QStringLiteral(" union all ")
           + select(QStringLiteral("EF"), QStringLiteral("qkf110")) + QStringLiteral(" )");
}

// The order headers, current with their extension "union all" archive with theirs. The correction flags
// exist in the header and (archive) in its extension as well: they are read from the header.
QString orderHeaders()
{
    // Same shape as invoiceRows: 38 header fields plus AJCRNO_CHAR in one fixed order, so the AJ
    // and AT rows line up.
    const auto select = [](const QString &p, const QString &table) {
        QStringList cols;
        for (const char *c : {"GNN2", "ORNO", "CA30", "ADD1", "ADD2", "ADD3", "CITY", "PSCD", "VATN", "EINV", "ERAT",
                              "ETOT", "PTCD", "OICA30", "OIADD1", "OIADD2", "OIADD3", "OICITY", "OIPSCD", "CORRT",
                              "FCORR", "CORRF", "INVC", "CDC", "CDD", "CDE", "VIN1", "VIN2", "VIN3", "CD1", "DPNO",
                              "PRCD", "RGNO", "ORDT", "TOLV", "TOPV", "TOSV", "CRNO"})
            cols << QStringLiteral("H.") + p + QLatin1String(c);
        cols << QStringLiteral("CAST(H.%1CRNO as VARCHAR(26)) AJCRNO_CHAR").arg(p);
        // The extension table's name is the header's with EX appended (qkf010EX, qkf020EX), and
        // its key fields carry an E after the prefix, e.g. AJEGNN2 and AJEORNO.
        return QStringLiteral("select %1 from plqk0pd01.%2 H left outer join plqk0pd01.%2EX on H.%3GNN2 = %3EGNN2 "
                              "and H.%3ORNO = %3EORNO")
            .arg(cols.join(QStringLiteral(", ")), table, p);
    };
    // The current headers come first, so the union keeps the AJ names that invoiceColumns reads as
    // HDR.AJ fields.
    return QStringLiteral("( ") + select(QStringLiteral("AJ"), QStringLiteral("qkf010")) + QStringLiteral(" union all ")
           + select(QStringLiteral("AT"), QStringLiteral("qkf020")) + QStringLiteral(" )");
}

QString firstNonEmpty(const QString &a, const QString &b, const QString &c)
{
    // The arguments are pasted in as SQL. A null fails "<> ''" just as an empty value does, so
    // when the left-joined header is missing and HDR.AJOICA30 and HDR.AJCA30 are both null, the
    // name falls to FOCNMZ.
    return QStringLiteral("case when %1 <> '' then %1 when %2 <> '' then %2 else %3 end").arg(a, b, c);
}

// An amount the query computes, typed as the host types it (the sums of amounts of 13 digits).
QString amount(const QString &expression, const QString &name)
{
    return QStringLiteral("cast(%1 as decimal(31, 2)) %2").arg(expression, name);
}

QString amount(const QString &expression, const char *name)
{
    return amount(expression, QLatin1String(name));
}

// The select list of the invoice query; `customerName` adds CSCNMZ after AJORNO.
QString invoiceColumns(bool customerName)
{
    QStringList s;
    // FAKTURA_NO prefers the extended number from qkf875 (R) over the plain number as text. Each
    // address field takes the header's OI value, then its own value, then the qkf145 one.
    // DATA_PLATNOSCI is the invoice date plus RHDAYS days. EURO_Total is AJETOT only when AJEINV
    // isn't 'N' and the rate is above 1, else 0.
    s << QStringLiteral("case when R.I9EXIN <> '' then R.I9EXIN else CAST(A.FXINVN as VARCHAR(26)) end FAKTURA_NO")
      << QStringLiteral("A.FXBRNN ODDZIAL_NO") << QStringLiteral("IMBRNM ODDZIAL_NAME") << QStringLiteral("A.FXCNUM KLIENT_NR")
      << firstNonEmpty(QStringLiteral("HDR.AJOICA30"), QStringLiteral("HDR.AJCA30"), QStringLiteral("FOCNMZ")) + QStringLiteral(" KLIENT_NAZWA")
      << firstNonEmpty(QStringLiteral("HDR.AJOIADD1"), QStringLiteral("HDR.AJADD1"), QStringLiteral("FOADD1")) + QStringLiteral(" ADRES_1")
      << firstNonEmpty(QStringLiteral("HDR.AJOIADD2"), QStringLiteral("HDR.AJADD2"), QStringLiteral("FOADD2")) + QStringLiteral(" ADRES_2")
      << firstNonEmpty(QStringLiteral("HDR.AJOIADD3"), QStringLiteral("HDR.AJADD3"), QStringLiteral("FOADD3")) + QStringLiteral(" ADRES_3")
      << firstNonEmpty(QStringLiteral("HDR.AJOICITY"), QStringLiteral("HDR.AJCITY"), QStringLiteral("FOADD4")) + QStringLiteral(" MIASTO")
      << firstNonEmpty(QStringLiteral("HDR.AJOIPSCD"), QStringLiteral("HDR.AJPSCD"), QStringLiteral("FOPSCD")) + QStringLiteral(" KOD_POCZTOWY")
      << firstNonEmpty(QStringLiteral("HDR.AJVATN"), QStringLiteral("FOVATN"), QStringLiteral("null")) + QStringLiteral(" NIP")
      << QStringLiteral("CSTEL1 TEL1") << QStringLiteral("CSAPN1 TEL2") << QStringLiteral("CSAPN2 TEL_KOMORKOWY")
      << QStringLiteral("CSF064 E_MAIL") << QStringLiteral("CSFREE KOD_KRAJ") << QStringLiteral("CRCRDL LIMIT_KREDYTU")
      << QStringLiteral("CSBODY OSOBA_KONTAKTOWA") << QStringLiteral("A.FXIDAT FAKTURA_DATE")
      << QStringLiteral("RHDESC FORMA_PLATNOSCI") << QStringLiteral("RHDAYS DNI_KREDYTU")
      << QStringLiteral("cast(A.FXIDAT + RHDAYS DAYS as date) DATA_PLATNOSCI") << QStringLiteral("A.FXCDE2 Credit_Invoice")
      << QStringLiteral("cast(case when HDR.AjEINV <> 'N' and HDR.AjERAT > 1 then HDR.AjETOT else 0 end as decimal(13, 2)) "
                        "EURO_Total")
      << QStringLiteral("HDR.AjERAT EURO_rate");
    // Joins the nine signed terms of one amount group: "FXTAM" gives "A.FXTAM1*(CASE …) + … +
    // A.FXTAM9*(CASE …)".
    const auto signedSum = [](const QString &prefix) {
        QStringList parts;
        for (int n = 1; n <= 9; ++n)
            parts << QStringLiteral("A.") + prefix + QString::number(n) + QLatin1Char('*') + kSign;
        return parts.join(QStringLiteral(" + "));
    };
    // BRUTTO adds both signed sums, so a credit invoice with nets 100 and 50 and VAT 23 and 11.50
    // gives NETTO -150, VAT -34.50 and BRUTTO -184.50.
    s << amount(signedSum(QStringLiteral("FXTAM")), "NETTO") << amount(signedSum(QStringLiteral("FXVAT")), "VAT")
      << amount(signedSum(QStringLiteral("FXTAM")) + QStringLiteral(" + ") + signedSum(QStringLiteral("FXVAT")), "BRUTTO");
    // Then each signed net and each signed VAT on its own, as NETTO_1 to NETTO_9 and VAT_1 to
    // VAT_9.
    for (int n = 1; n <= 9; ++n)
        s << amount(QStringLiteral("A.FXTAM%1*%2").arg(n).arg(kSign), QStringLiteral("NETTO_%1").arg(n));
    for (int n = 1; n <= 9; ++n)
        s << amount(QStringLiteral("A.FXVAT%1*%2").arg(n).arg(kSign), QStringLiteral("VAT_%1").arg(n));
    // For invoice type 'D', the corrected number comes from qkf455 (RMINVNC); for any other type,
    // it comes from the order header's AJINVC.
    s << QStringLiteral("R.I9EXIN EXTENDED_INVOICE_NR") << QStringLiteral("A.FXCDE1 TYPE_OF_INVOICE")
      << QStringLiteral("cast(case when A.FXCDE1 <> 'D' then HDR.AJINVC else RMINVNC end as decimal(7, 0)) "
                        "Corrected_Invoice_Number")
      << QStringLiteral("A.FXORNO Order_Number");
    // Picks a correction flag by invoice type and casts it to one digit. Type 'M' reads the qkf145
    // field, other non-'D' types read the header field, and 'D' reads the last argument.
    const auto flag = [](const char *name, const char *fo, const char *aj, const char *other) {
        return QStringLiteral("cast(case when A.FXCDE1 = 'M' then %2 when A.FXCDE1 <> 'D' then HDR.%3 else %4 end "
                              "as decimal(1, 0)) %1")
            .arg(QLatin1String(name), QLatin1String(fo), QLatin1String(aj), QLatin1String(other));
    };
    // For a 'D' invoice, the full-correction flag is also read from qkf145, as its last argument
    // is FOFCORR.
    s << flag("Is_Technical_Correction", "FOCORRT", "AJCORRT", "RMCORRT")
      << flag("Is_Full_Correction", "FOFCORR", "AJFCORR", "FOFCORR")
      << flag("Is_Formal_Correction", "FOCORRF", "AJCORRF", "RMCORRF");
    // KSeF transmission data from qkf847; the join takes only rows with HRINVSTS 6, so an invoice
    // without such a row gets nulls here.
    s << QStringLiteral("HRDTTIME KSEF_TRANS_TIME") << QStringLiteral("HRRESP KSEF_RESPONSE")
      << QStringLiteral("HRTBAI KSEF_Confirmation_code") << QStringLiteral("HRCONFDT KSEF_Confirmation_date")
      << QStringLiteral("HRCONFTM KSEF_Confirmation_time");
    for (const char *c : {"AJCDC", "AJCDD", "AJCDE", "AJVIN1", "AJDPNO", "AJPRCD", "AJRGNO", "AJORDT"})
        s << QStringLiteral("HDR.") + QLatin1String(c);
    s << QStringLiteral("HDR.AJVIN1 || HDR.AJVIN2 || HDR.AJVIN3 VIN") << QStringLiteral("HDR.AJCD1");
    // Corrections carry wrong order values, advance invoices no parts, labour or sublet.
    for (const char *c : {"AJTOLV", "AJTOPV", "AJTOSV"})
        s << amount(QStringLiteral("HDR.%1 * (case when A.FXCDE2 = 'C' then 0 when A.FXCDE2 = 'A' then 0 "
                                   "when A.FXCDE1 = 'D' then 0 else 1 end)")
                        .arg(QLatin1String(c)),
                    QLatin1String(c));
    s << QStringLiteral("HDR.AJORNO");
    // ksefInvoicesSql and ksefCorrectionsSql both pass true.
    if (customerName)
        s << QStringLiteral("CSCNMZ");
    // Uses the extended number of the invoice named by FXCRNO. When no Z row is found, Z.I9EXIN is
    // null and fails "<> '0'", so the raw number as text is used instead.
    s << QStringLiteral("case when Z.I9EXIN <> '0' then Z.I9EXIN else A.FXCRNO_CHAR end NR_FAKTURY_KORYGOWANEJ");
    return s.join(QStringLiteral(", "));
}

// A with its left outer joins.
QString invoiceJoins()
{
    // The header is matched on branch and order number; R finds the extended number of the invoice
    // itself and Z that of the invoice in FXCRNO. Every join is a left outer one, so an invoice
    // with no row in any of these files stays in with nulls.
    return invoiceRows() + QStringLiteral(" A left outer join ") + orderHeaders()
           + QStringLiteral(" HDR on A.FXBRNN = HDR.AJGNN2 and A.FXORNO = HDR.AJORNO"
                            " left outer join plqk0pd01.qkf875 R on A.FXBRNN = R.I9BRNN and A.FXINVN = R.I9INVN"
                            " left outer join plqk0pd01.qkf875 Z on A.FXBRNN = Z.I9BRNN and A.FXCRNO = Z.I9INVN"
                            " left outer join plqk0pd01.qkf455 on A.FXBRNN = RMBRNN and A.FXORNO = RMORNO and A.FXINVN = RMINVN"
                            " left outer join plqk0pd01.qkf847 on HRBRAN = A.FXBRNN and HRINVN = A.FXINVN and HRORNO = A.FXORNO"
                            " and HRINVSTS = 6"
                            " left outer join plqk0pd01.qkf450 on RHCODE = HDR.AJPTCD"
                            " left outer join plqk0pd01.qkf145 on A.FXBRNN = FOBRNN and A.FXINVN = FOINVN and A.FXCNUM = FOCUNO");
}

} // namespace

QString ksefInvoicesSql(KsefInvoiceList list)
{
    // The branch (qkf221), qkf237, qkf070 and qkf071 are comma-joined ahead of A and tied to it
    // only in the WHERE. An invoice is kept when its branch and customer rows exist and characters
    // 4 and 5 of JCKEY5 equal CRCCCN.
    QString sql = QStringLiteral("select ") + invoiceColumns(true)
                  + QStringLiteral(" from plqk0pd01.qkf221, plqk0pd01.qkf237, plqk0pd01.qkf070, plqk0pd01.qkf071, ")
                  + invoiceJoins()
                  + QStringLiteral(" WHERE A.FXBRNN = IMBRKY and A.FXCNUM = CRCUNO AND CRCUNO = CSCUNO AND "
                                   "SUBSTR( JCKEY5,4,2 ) = CRCCCN ");
    // ExternalAll keeps 'D' invoices plus other types whose header has AJCDC 'E'; a non-'D'
    // invoice without a header has a null AJCDC and drops out. Every other list keeps only 'D'
    // invoices.
    if (list == KsefInvoiceList::ExternalAll)
        sql += QStringLiteral(" AND ( a.FXCDE1 = 'D' OR ( a.FXCDE1 <> 'D' AND HDR.AJCDC = 'E' ) ) ");
    else
        sql += QStringLiteral("   AND a.FXCDE1 = 'D'  ");
    return sql + QStringLiteral(" order by a.FXBRNN, a.FXINVN, a.FXIDAT ");
}

// K is the invoice select list over the period's invoices whose header has AJCDC 'E', without
// qkf237 or the JCKEY5 test. Rows with CREDIT_INVOICE 'F' are dropped, and the rest are grouped by
// corrected-invoice number and invoice date, giving one row for each corrected invoice and date.
QString ksefCorrectionsSql()
{
    QStringList s;
    // The highest value of each order's invoices, typed as the host types the column (a text as it is).
    struct Column
    {
        const char *name, *type;
    };
    // A null type keeps max() as it is; any other wraps it in a cast, e.g. {"KLIENT_NR",
    // "decimal(7, 0)"} gives "cast(max(K.KLIENT_NR) as decimal(7, 0)) KLIENT_NR".
    const Column highest[] = {
        {"ODDZIAL_NO", "decimal(3, 0)"}, {"ODDZIAL_NAME", nullptr}, {"KLIENT_NR", "decimal(7, 0)"},
        {"KLIENT_NAZWA", nullptr}, {"ADRES_1", nullptr}, {"ADRES_2", nullptr}, {"ADRES_3", nullptr}, {"MIASTO", nullptr},
        {"KOD_POCZTOWY", nullptr}, {"NIP", nullptr}, {"TEL1", nullptr}, {"TEL2", nullptr}, {"TEL_KOMORKOWY", nullptr},
        {"E_MAIL", nullptr}, {"KOD_KRAJ", nullptr}, {"LIMIT_KREDYTU", "decimal(13, 2)"}, {"OSOBA_KONTAKTOWA", nullptr},
        {"FAKTURA_DATE", "date"}, {"FORMA_PLATNOSCI", nullptr}, {"DNI_KREDYTU", "decimal(3, 0)"},
        {"DATA_PLATNOSCI", "date"}, {"CREDIT_INVOICE", nullptr}, {"EURO_TOTAL", "decimal(13, 2)"},
        {"EURO_RATE", "decimal(9, 4)"}};
    for (const Column &c : highest)
        s << (c.type ? QStringLiteral("cast(max(K.%1) as %2) %1").arg(QLatin1String(c.name), QLatin1String(c.type))
                     : QStringLiteral("max(K.%1) %1").arg(QLatin1String(c.name)));
    // Amounts are added over the grouped rows and cast back to two decimals: two rows with NETTO
    // -50 and -30 give -80.
    s << amount(QStringLiteral("sum(K.NETTO)"), "NETTO") << amount(QStringLiteral("sum(K.VAT)"), "VAT")
      << amount(QStringLiteral("sum(K.BRUTTO)"), "BRUTTO");
    for (int n = 1; n <= 9; ++n)
        s << amount(QStringLiteral("sum(K.NETTO_%1)").arg(n), QStringLiteral("NETTO_%1").arg(n));
    for (int n = 1; n <= 9; ++n)
        s << amount(QStringLiteral("sum(K.VAT_%1)").arg(n), QStringLiteral("VAT_%1").arg(n));
    // Invoice number, types and FAKTURA_NO come from HDR_1: the highest values among all the
    // period's invoices of the same branch and order.
    s << QStringLiteral("max(K.NR_FAKTURY_KORYGOWANEJ) NR_FAKTURY_KORYGOWANEJ")
      << QStringLiteral("cast(max(K.Order_Number) as decimal(7, 0)) Order_Number")
      << QStringLiteral("cast(max(HDR_1.FXINVN) as decimal(7, 0)) FXINVN") << QStringLiteral("max(HDR_1.FXCDE2) Credit_Invoice")
      << QStringLiteral("max(HDR_1.FXCDE1) TYPE_OF_INVOICE") << QStringLiteral("cast(max(K.AJORDT) as date) AJORDT")
      << QStringLiteral("max(K.AJRGNO) AJRGNO") << QStringLiteral("max(K.VIN) VIN") << QStringLiteral("max(HDR_1.I9EXIN) FAKTURA_NO");
    // The period's invoices of each branch and order, one row per order, so that a correction meets its order's
    // other invoices once and its amounts are added once.
    return QStringLiteral("select ") + s.join(QStringLiteral(", ")) + QStringLiteral(" from ( select ") + invoiceColumns(true)
           + QStringLiteral(" from plqk0pd01.qkf221, plqk0pd01.qkf070, plqk0pd01.qkf071, ") + invoiceJoins()
           + QStringLiteral(" WHERE A.FXBRNN = IMBRKY and A.FXCNUM = CRCUNO AND CRCUNO = CSCUNO AND HDR.AJCDC = 'E' ) K"
                            " left outer join ( select I.FXBRNN, I.FXORNO, max(I.FXINVN) FXINVN, max(I.FXCDE2) FXCDE2,"
                            " max(I.FXCDE1) FXCDE1, max(R.I9EXIN) I9EXIN from ")
           + invoiceRows()
           + QStringLiteral(" I left outer join plqk0pd01.qkf875 R on I.FXBRNN = R.I9BRNN and I.FXINVN = R.I9INVN"
                            " group by I.FXBRNN, I.FXORNO ) HDR_1 on K.ODDZIAL_NO = HDR_1.FXBRNN and K.Order_Number = HDR_1.FXORNO"
                            " where K.CREDIT_INVOICE <> 'F'"
                            " group by K.NR_FAKTURY_KORYGOWANEJ, K.FAKTURA_DATE");
}

bool isBranchNumberList(const QString &text)
{
    // Accepts a parenthesised, comma-separated list of one or more unsigned numbers with any
    // spaces, e.g. "( 1, 12 ,3 )"; "()", "1,2" and "(1;2)" fail. Being static, it is built once.
    static const QRegularExpression list(QStringLiteral("^\\s*\\(\\s*[0-9]+(\\s*,\\s*[0-9]+)*\\s*\\)\\s*$"));
    return list.match(text).hasMatch();
}

// The branch list is pasted after "in" with only its ends trimmed. It must already be a
// parenthesised list such as "(1, 2)", the form isBranchNumberList checks.
QString invoiceRegisterSql(const QString &branchList)
{
    // Pairs an order file (prefix o) with an invoice file (prefix i) and renames the columns to FX
    // and AJ names, so all halves line up.
    const auto select = [&branchList](const QString &orders, const QString &o, const QString &invoices, const QString &i) {
        const QString sign = QStringLiteral("(CASE when %1CDE2 = 'C' then -1 else 1 END)").arg(i);
        QStringList cols;
        for (const char *c : {"BRNN", "CDE1", "INVN", "ORNO", "IDAT", "CNUM", "CDE2"})
            cols << i + QLatin1String(c) + QStringLiteral(" FX") + QLatin1String(c);
        // NOTY, NETTO and BRUTTO are FAM1, ITO1 and ITO2 times the sign, so they are negative for
        // credit invoices.
        cols << amount(i + QStringLiteral("FAM1*") + sign, "NOTY") << amount(i + QStringLiteral("ITO1*") + sign, "NETTO")
             << amount(i + QStringLiteral("ITO2*") + sign, "BRUTTO");
        for (const char *c : {"CA30", "ADD1", "ADD2", "ADD3", "CITY", "PSCD", "TELO", "RGNO"})
            cols << o + QLatin1String(c) + QStringLiteral(" AJ") + QLatin1String(c);
        // Falls back to the invoice number as text when the extended number is empty, or null for
        // lack of a qkf875 row.
        cols << QStringLiteral("case when I9EXIN <> '' then I9EXIN else CAST(%1INVN as VARCHAR(26)) end I9EXIN").arg(i);
        // Orders and invoices are tied by order number in the WHERE. Invoice type 'M' is left out,
        // and qkf875 is left-joined on the invoice's branch and number.
        return QStringLiteral("select %1 from plqk0pd01.%2, plqk0pd01.%3 left outer join plqk0pd01.qkf875 on %4BRNN = I9BRNN "
                              "and %4INVN = I9INVN where %4ORNO = %5ORNO and %4IDAT >= :P_OD_DATY and %4IDAT <= :P_DO_DATY "
                              "and %4CDE1 <> 'M' and %4BRNN in %6")
            .arg(cols.join(QStringLiteral(", ")), orders, invoices, i, o, branchList.trimmed());
    };
    const QString fx = QStringLiteral("FX"), ef = QStringLiteral("EF"), aj = QStringLiteral("AJ"), at = QStringLiteral("AT");
    // The three pairings are current invoices with current orders, current invoices with archived
    // orders, and archive invoices with archived orders. "union" drops identical rows, and "order
    // by 1, 3" sorts by branch, then invoice number.
    return select(QStringLiteral("qkf010"), aj, QStringLiteral("qkf164"), fx) + QStringLiteral(" union ")
           + select(QStringLiteral("qkf020"), at, QStringLiteral("qkf164"), fx) + QStringLiteral(" union ")
           + select(QStringLiteral("qkf020"), at, QStringLiteral("qkf110"), ef) + QStringLiteral(" order by 1, 3");
}

QString partsPurchaseSql()
{
    // Received lines (code 'D') of the period. The comma joins to the supplier (qkf106) and part
    // (QKF100) files drop a line that lacks either, while the qkf338 row is optional.
    return QStringLiteral(
        "select DXBRNN, DXPRPR, DXPRTN, DXTRQY, DXSPRC, DXDATP, DXSUCD, DXINVN, DXINVD, DVPDE1, DVCA02, DVNTWT, DVCOFO, "
        "DVCUSC, EBNAMS, MZCDES from plqk0pd01.qkf102, plqk0pd01.qkf106, plqk0pd01.QKF100 "
        "left outer join plqk0pd01.qkf338 on DVCOFO = MZCID2 "
        "where DXCDE1 = 'D' and DXDATP >= :P_OD_DATY and DXDATP <= :P_DO_DATY and DXBRNN = DVBRNN and DXPRPR = DVPRPR "
        "and DXPRTN = DVPRTN and DXSUCD = EBSUCD order by DXBRNN, DXPRPR, DXPRTN, DXDATP");
}

QString partsSalesSql()
{
    // Sold lines (code 'I') of the period, with part data and the customer found by DXCS06 in
    // qkf070 and qkf071. The extended number is looked up by DXCP03 outside the subquery, so a
    // missing one keeps the line.
    return QStringLiteral(
        "select DXBRNN, DXPRPR, DXPRTN, DXTRQY, DXSPRC, DXTRND, DXCS06, DXCP03, DXCDE2, DXDATP, DVPDE1, DVCA02, DVNTWT, "
        "DVCOFO, DVCUSC, CRVATN, CSCUNO, CSCNMZ, CSSAD1, CSSAD2, CSADD3, CSPSCD, CSCITY, CSCTRY, CSFREE, MZCDES, "
        "case when I9EXIN <> '' then I9EXIN else CAST(DXCP03 as VARCHAR(26)) end I9EXIN "
        "from ( select * from plqk0pd01.QKF102, plqk0pd01.qkf070, plqk0pd01.qkf071, plqk0pd01.qkf100 "
        "left outer join plqk0pd01.qkf338 on DVCOFO = MZCID2 "
        "where DXCDE1 = 'I' and DXDATP >= :P_OD_DATY and DXDATP <= :P_DO_DATY and DXBRNN = DVBRNN and DXPRPR = DVPRPR "
        "and DXPRTN = DVPRTN and DXCS06 = CRCUNO and DXCS06 = CSCUNO ) S "
        "left outer join plqk0pd01.qkf875 on I9BRNN = DXBRNN and I9INVN = DXCP03 "
        "order by DXBRNN, DXPRPR, DXPRTN, DXCP03");
}

namespace {

// One generation of part lines: o the order prefix (AT/AJ), l the line prefix (NL/LX), k the kit-line prefix
// (NO/MA).
QString partLines(const QString &orders, const QString &o, const QString &lines, const QString &l, const QString &kits,
                  const QString &k, bool invoicedOnly)
{
    // The sign comes from order header A: -1 when its CD2 is 'C'. It applies to QUANTITY and
    // TAXABLE_AMOUNT.
    const QString sign = QStringLiteral("(case when A.%1CD2 = 'C' then -1 else 1 end)").arg(o);
    QString s = QStringLiteral(
        "select IMBRKY BRANCH, A.%1ORNO ORDER_NO, A.%1INVN INVOICE_NO, A.%1INDT INVOICE_DATE, A.%1CNUM CUSTOMER_NO, "
        "A.%1CA30 CUSTOMER_NAME, A.%1VIN1 || A.%1VIN2 || A.%1VIN3 VIN, %2PRP1 PARTCODE, %2PRT1 PART, %2PDES DESCRIPTION, "
        "%2DLQA*%3 QUANTITY, %2TAXA*%3 TAXABLE_AMOUNT, %2DCTP DISCOUNT_PERC, %2LNNO NLLNNO, ITEXTI, FYCOTP, FYSTDN, "
        "FYANCD, FYFGAC, FYSTAT, trim(FZLINE) FZLINE, AAVPYR ")
                    .arg(o, l, sign);
    // A line joins its kit line by LNNX = LNNO. A is its order header, and B is the header of the
    // invoice in A's CRNO, which is not joined when CRNO is 0. The vehicle is matched on the three
    // VIN parts when AAF010 isn't blank, and TFF156 only on lines whose trimmed FZLINE begins with
    // 3414.
    s += QStringLiteral(
             "from plqk0pd01.QKF228, plqk0pd01.%1 "
             "left outer join plqk0pd01.%2 on %3LNNX = %4LNNO and %4BRNN = %3BRNN and %4ORNO = %3ORNO "
             "left outer join plqk0pd01.%5 A on A.%6ORNO = %3ORNO and A.%6GNN2 = %3BRNN "
             "left outer join plqk0pd01.%5 B on B.%6INVN = A.%6CRNO and B.%6GNN2 = A.%6GNN2 and A.%6CRNO <> 0 "
             "left outer join plqk0pd01.QKF221 on IMBRKY = A.%6GNN2 "
             "left outer join plqk0pd01.QKF001 on trim(AAF010) <> '' and AAF010 = A.%6VIN1 and AACDE1 = A.%6VIN2 "
             "and AAF006 = A.%6VIN3 "
             "left outer join plqk0pd01.QKF100 on %3BRNN = DVBRNN and %3PRP1 = DVPRPR and %3PRT1 = DVPRTN "
             "left outer join plqk0pd01.QKF101 on %3PRP1 = DWPRPR and %3PRT1 = DWPRTN "
             "left outer join plqk0pd01.TFF155 on A.%6CONU = FYCONO or AACONU = FYCONO "
             "left outer join plqk0pd01.TFF156 on (A.%6CONU = FZCONO or AACONU = FZCONO) and trim(FZLINE) like '3414%' ")
             .arg(lines, kits, l, k, orders, o);
    // These tests on A sit in the WHERE, so a line without an order header drops out despite the
    // left join. Kept are STCN 6 orders invoiced in the period, with PRCD 0, 2, 5 or blank, of
    // branch :P_IMBRKY, whose PCNO matches characters 4 and 5 of ITKEY5.
    s += QStringLiteral(
             "where A.%1STCN = 6 and A.%1INDT >= :P_FROM_DATE and A.%1INDT <= :P_TO_DATE "
             "and A.%1PRCD in ('0', '2', '5', '') and IMBRKY = :P_IMBRKY and %2PCNO = SUBSTR(ITKEY5, 4, 2) "
             "and ITEXTI = 'E'")
             .arg(o, l);
    // The current half passes true and drops lines whose order has invoice number 0; the archive
    // half keeps them.
    if (invoicedOnly)
        s += QStringLiteral(" and A.%1INVN <> 0").arg(o);
    return s;
}

} // namespace

QString discountedPartsSalesSql()
{
    // Only contract types 850 and 851 show their contract fields; other rows get two spaces.
    const QString contract = QStringLiteral("FYCOTP in ('850', '851')");
    // The outer select reads the union's columns by their first-half names. kk reads 'KONTRAKT
    // AKTYWNY' only when the trimmed FZLINE is exactly 3414. Only lines with a discount above 0
    // are kept, sorted by branch, invoice and line number.
    return QStringLiteral(
               "select BRANCH, PARTCODE, PART, DESCRIPTION, cast(QUANTITY as decimal(31, 3)) QUANTITY, "
               "cast(TAXABLE_AMOUNT as decimal(31, 2)) TAXABLE_AMOUNT, DISCOUNT_PERC, ORDER_NO, INVOICE_NO, "
               "INVOICE_DATE, CUSTOMER_NO, CUSTOMER_NAME, VIN, AAVPYR, FZLINE, ITEXTI, FYCOTP FYCOTP1, "
               "case when %1 then FYCOTP else '  ' end FYCOTP, "
               "case when trim(FZLINE) = '3414' then 'KONTRAKT AKTYWNY' else '  ' end kk, "
               "case when %1 then CAST(INT(FYSTDN) as VARCHAR(11)) else '  ' end fystdn, "
               "case when %1 then CAST(INT(FYANCD) as VARCHAR(11)) else '  ' end fyancd, "
               "case when %1 then FYFGAC else '  ' end FYFGAC, "
               "case when %1 then FYSTAT else '  ' end FYSTAT, "
               "case when I9EXIN <> '' then I9EXIN else CAST(INVOICE_NO as VARCHAR(26)) end I9EXIN from ( ")
               .arg(contract)
           + partLines(QStringLiteral("QKF020"), QStringLiteral("AT"), QStringLiteral("QKF350"), QStringLiteral("NL"),
                       QStringLiteral("QKF353"), QStringLiteral("NO"), false)
           + QStringLiteral(" union all ")
           + partLines(QStringLiteral("QKF010"), QStringLiteral("AJ"), QStringLiteral("QKF310"), QStringLiteral("LX"),
                       QStringLiteral("QKF313"), QStringLiteral("MA"), true)
           + QStringLiteral(" ) P left outer join plqk0pd01.QKF875 on BRANCH = I9BRNN and INVOICE_NO = I9INVN "
                            "where DISCOUNT_PERC > 0 and ITEXTI = 'E' order by BRANCH, INVOICE_NO, NLLNNO");
}

} // namespace brx
