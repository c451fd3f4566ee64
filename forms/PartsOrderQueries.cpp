/*
 * Builds two host SQL texts for one branch and period: the invoiced labour lines that have no
 * QKF840 row yet, and each part's movement totals by kind. Both functions turn the branch into
 * digits and each date into a quoted ISO text. One multi-argument QString::arg call then drops
 * these values into the statement, so the finished text carries no bound parameters.
 */
#include "forms/PartsOrderQueries.h"

#include <QDate>

namespace brx {

namespace {

// Wraps the day's ISO text (yyyy-MM-dd) in single quotes so it stands as a date literal in the
// SQL; both period ends of both statements go through here.
QString quoted(const QDate &day)
{
    return QLatin1Char('\'') + day.toString(Qt::ISODate) + QLatin1Char('\'');
}

} // namespace

// The invoiced labour lines of both generations without a row of QKF840: the columns of TMP, the signed hours and
// amounts declared as the host types them (scale 2), then the (empty) columns of QKF840.
QString invoicedKstLabourSql(int branch, const QDate &from, const QDate &to)
{
    // The single multi-argument arg call below fills each %1, %2 and %3 in one pass, so %1 can
    // appear in both halves of the union; branch 7, for example, gives nmBRNN = 7 and lyBRNN = 7.
    const QString b = QString::number(branch);
    const QString start = quoted(from);
    const QString end = quoted(to);
    // Both halves of the union select their columns in the same order, so the ly/aj rows come out
    // under the NM/AT names of the first half. A credit line (CD2 = 'C') flips its sign: 2.50
    // hours on a credit note become -2.50. The final left join plus the IS NULL test on HFORNO
    // keeps only TMP rows for which no QKF840 row has the same branch, order and line.
    return QStringLiteral(
               "WITH TMP AS ( SELECT NMBRNN, NMORNO, NMONUM, NMLNN1, NMOTXT, "
               "NMHOUR * (CASE when atCD2 = 'C' then -1 else 1 END) NMHOUR, "
               "NMAMNT * (CASE when atCD2 = 'C' then -1 else 1 END) NMAMNT, "
               "NMLBRP, NMPRC1, NMPCNO, NMQNT1, NMCDE9, NMCNUM, NMRWSV, ATINDT, ATINVN, BDCDES, CSCNMZ, "
               "CASE WHEN I9EXIN IS NULL OR trim(I9EXIN) = '' THEN CAST(ATINVN AS VARCHAR(26)) ELSE I9EXIN END I9EXIN "
               "FROM plqk0pd01.qkf351, plqk0pd01.tff270, plqk0pd01.qkf071, plqk0pd01.qkf020 "
               "LEFT OUTER JOIN plqk0pd01.QKF875 on atgnn2 = I9BRNN and ATINVN = I9INVN "
               "WHERE NMBRNN = atgnn2 and NMORNO = atorno and NMRWSV = BDCNO and NMCNUM = CSCUNO "
               "and NMSTCN = 6 and nmBRNN = %1 and ATINDT >= %2 and ATINDT <= %3 "
               "union all "
               "SELECT lyBRNN, lyORNO, lyONUM, LYLNN1, lyOTXT, "
               "lyHOUR * (CASE when ajCD2 = 'C' then -1 else 1 END) lyHOUR, "
               "lyAMNT * (CASE when ajCD2 = 'C' then -1 else 1 END) lyAMNT, "
               "lyLBRP, lyPRC1, lyPCNO, lyQNT1, lyCDE9, lyCNUM, lyRWSV, ajINDT, AJINVN, BDCDES, CSCNMZ, "
               "CASE WHEN I9EXIN IS NULL OR trim(I9EXIN) = '' THEN CAST(AJINVN AS VARCHAR(26)) ELSE I9EXIN END I9EXIN "
               "FROM plqk0pd01.QKF311, plqk0pd01.tff270, plqk0pd01.QKF071, plqk0pd01.QKF010 "
               "LEFT OUTER JOIN plqk0pd01.QKF875 on ajgnn2 = I9BRNN and AJINVN = I9INVN "
               "WHERE lyBRNN = ajgnn2 and lyORNO = ajorno and lyRWSV = BDCNO and lyCNUM = CSCUNO "
               "and lySTCN = 6 and lyBRNN = %1 and ajINDT >= %2 and ajINDT <= %3 ) "
               " SELECT NMBRNN, NMORNO, NMONUM, NMLNN1, NMOTXT, cast(NMHOUR as decimal(31, 2)) NMHOUR, "
               "cast(NMAMNT as decimal(31, 2)) NMAMNT, NMLBRP, NMPRC1, NMPCNO, NMQNT1, NMCDE9, NMCNUM, NMRWSV, ATINDT, "
               "ATINVN, BDCDES, CSCNMZ, I9EXIN, r.* from TMP "
               "LEFT OUTER JOIN PLQK0PD01.qkf840 r on NMBRNN = r.HFBRNN and NMORNO = r.HFORNO and NMLNN1 = r.HFLNNO "
               "WHERE r.HFORNO  IS NULL "
               " ORDER BY ATINDT, NMORNO ")
        .arg(b, start, end);
}

QString partsIssuesSql(int branch, const QDate &from, const QDate &to)
{
    // Only the branch is prepared ahead of time; the dates are quoted inside the arg call, and %1
    // fills both the inner and the outer branch filter.
    const QString b = QString::number(branch);
    // The inner query reads the period's movements of the seven kinds once, groups them per part,
    // and routes each quantity into the column of its kind with CASE. A part with 3 in 'I'
    // movements and -1 in 'J' movements therefore yields INVOICE 3 and CREDIT -1 in one row. Only
    // negative 'E' quantities reach PR_MINUS. The join adds the QKF100 stock record, and a
    // non-zero PZ alone does not get a part listed.
    return QStringLiteral(
               "SELECT DVBRNN, DVPRPR, DVPRTN, DVCDE1, DVPDE1, DVCOS1, DVOOQT, DVBPQY, DVLSDT, DVLRDT, DVPLOC, DVSTKN, "
               "DVASTK, DVPWIP, cast(X.PZ as decimal(31, 3)) PZ, cast(X.PR_MINUS as decimal(31, 3)) PR_MINUS, "
               "cast(X.INVOICE as decimal(31, 3)) INVOICE, cast(X.CREDIT as decimal(31, 3)) CREDIT, "
               "cast(X.MM_MINUS as decimal(31, 3)) MM_MINUS, cast(X.BUYBACK as decimal(31, 3)) BUYBACK, "
               "cast(X.INWENT as decimal(31, 3)) INWENT "
               "FROM plqk0pd01.qkf100 "
               "JOIN ( SELECT DXBRNN, DXPRPR, DXPRTN, "
               "sum(CASE WHEN DXCDE1 = 'D' THEN DXTRQY ELSE 0 END) PZ, "
               "sum(CASE WHEN DXCDE1 = 'E' AND DXTRQY < 0 THEN DXTRQY ELSE 0 END) PR_MINUS, "
               "sum(CASE WHEN DXCDE1 = 'I' THEN DXTRQY ELSE 0 END) INVOICE, "
               "sum(CASE WHEN DXCDE1 = 'J' THEN DXTRQY ELSE 0 END) CREDIT, "
               "sum(CASE WHEN DXCDE1 = 'M' THEN DXTRQY ELSE 0 END) MM_MINUS, "
               "sum(CASE WHEN DXCDE1 = 'W' THEN DXTRQY ELSE 0 END) BUYBACK, "
               "sum(CASE WHEN DXCDE1 = 'F' THEN DXTRQY ELSE 0 END) INWENT "
               "FROM plqk0pd01.qkf102 "
               "WHERE DXBRNN = %1 AND DXCDE1 IN ('D', 'E', 'I', 'J', 'M', 'W', 'F') "
               "AND DXDATP >= %2 AND DXDATP <= %3 "
               "GROUP BY DXBRNN, DXPRPR, DXPRTN ) X "
               "ON DVBRNN = X.DXBRNN AND DVPRPR = X.DXPRPR AND DVPRTN = X.DXPRTN "
               "WHERE DVBRNN = %1 "
               "AND (X.PR_MINUS <> 0 OR X.INVOICE <> 0 OR X.CREDIT <> 0 OR X.MM_MINUS <> 0 OR X.BUYBACK <> 0 "
               "OR X.INWENT <> 0) "
               "ORDER BY DVBRNN, DVPRPR, DVPRTN")
        .arg(b, quoted(from), quoted(to));
}

} // namespace brx
