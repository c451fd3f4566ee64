/*
 * Builds the named SQL texts of the document screens: goods receipts (PZ), stock corrections (PR)
 * and transfers (MM). Most of them read the current movements file QKF102 and its archive QKF069
 * and combine the two with "union" or "union all". documentQueryTexts returns each as a
 * MainFormQueryText of a name, a one-line text and a third value. When that third value names
 * another query of the list, that query selects columns named like this one's colon parameters.
 * For example, qryParts reads :DXPRPR and :DXPRTN, which qryPZCzesciDost selects.
 */
#include "forms/MainFormQueries.h"

#include <QRegularExpression>

namespace brx {

namespace {

QString sqlText(const char *text)
{
    // Collapses every run of whitespace, line breaks included, into one space and trims the ends,
    // so each raw-string query becomes a single line.
    return QString::fromUtf8(text).simplified();
}

// Goods-receipt lines of the current movements and of the archive (CQ columns under the DX names).
// `$WHERE` is the condition of the receipt, written with the DX prefix; the archive half gets it with CQ.
QString receiptLines(const char *where)
{
    const QString dx = QString::fromUtf8(where).simplified();
    // Parameters keep their names (:DXORDA comes from the master's field DXORDA).
    QString cq = dx;
    // Swaps the field prefix DX for CQ except right after a colon, so "DXORDA = :DXORDA" becomes
    // "CQORDA = :DXORDA": the archive half tests its own columns but binds the same parameters.
    cq.replace(QRegularExpression(QStringLiteral("(?<!:)DX")), QStringLiteral("CQ"));
    // The archive half renames each CQ column to its DX name so both halves of the "union all"
    // line up by position and the caller reads one set of names; "union all" keeps a row even when
    // both files yield it.
    return sqlText(R"(
select DXBTID, DXPRPR, DXPRTN, DXQTP1, DXQTP2, DXCDE4, DXTRNC, DXSUCD, DXORDA, DXORDT, DXSTKM, DXINVN, DXTRQY
  from plqk0pd01.QKF102
 where DXBRNN = :pNrOddz and DXCDE1 = 'D' and $DX
union all
select CQBTID as DXBTID, CQPRPR as DXPRPR, CQPRTN as DXPRTN, CQQTP1 as DXQTP1, CQQTP2 as DXQTP2,
       CQCDE4 as DXCDE4, CQTRNC as DXTRNC, CQSUCD as DXSUCD, CQORDA as DXORDA, CQORDT as DXORDT,
       CQSTKM as DXSTKM, CQINVN as DXINVN, CQTRQY as DXTRQY
  from plqk0pd01.QKF069
 where CQBRNN = :pNrOddz and CQCDE1 = 'D' and $CQ
)")
        .replace(QStringLiteral("$DX"), dx)
        .replace(QStringLiteral("$CQ"), cq);
}

// Receipt documents: QKF151 rows of type GR in the date range, one row per branch, user, posting
// date, document number and reference, with FUDRVP summed to two decimals. FUBRAN is cast to
// integer before it is compared with :LNBRAN.
const char *const kListaPZ = R"(
select FUBRAN, FUUSID, FUPODT, FUSTKM, cast(sum(FUDRVP) as decimal(31, 2)) as FUDRVP, FUREFE
  from plqk0pd01.QKF151
 where CAST(FUBRAN AS integer) = :LNBRAN and futrat = 'GR' and FUPODT between :OdDaty and :DoDaty
 group by FUBRAN, FUUSID, FUPODT, FUSTKM, FUREFE
 order by FUPODT, FUSTKM
)";

const char *const kPRNumerCzesci = R"(
select DXBRNN, DXPRPR, DXPRTN, DXPRPR || DXPRTN as DXPART, DXTRQY, DXQTP2, DXDATP, DXTIMP, DXNMID, DXBTID, DXTRNC,
       DXMM02, DXSTKM, DEC(DXTRQY * DXTRNC, 15, 2) as DXAMOUNT
  from plqk0pd01.QKF102
 where DXBRNN = :pNrOddz and DXCDE1 = 'E' and DXDATP = :pDataPR and DXSTKM = :pNrDok
union
select CQBRNN as DXBRNN, CQPRPR as DXPRPR, CQPRTN as DXPRTN, CQPRPR || CQPRTN as DXPART, CQTRQY as DXTRQY,
       CQQTP2 as DXQTP2, CQDATP as DXDATP, CQTIMP as DXTIMP, CQNMID as DXNMID, CQBTID as DXBTID, CQTRNC as DXTRNC,
       CQMM02 as DXMM02, CQSTKM as DXSTKM, DEC(CQTRQY * CQTRNC, 15, 2) as DXAMOUNT
  from plqk0pd01.QKF069
 where CQBRNN = :pNrOddz and CQCDE1 = 'E' and CQDATP = :pDataPR and CQSTKM = :pNrDok
)";

// Transfer lines (codes M, N, S) of one branch, document DXSTKM and reference DXREFN within the
// date range, from both files.
const char *const kListaMMDet = R"(
select DXPRPR, DXPRTN, DXCDE1, DXTRQY, DXDATP, DXBTID, DXTRNC, DXMM02, DXCDE4, DXORDA, DXSTKM, DXREFN
  from plqk0pd01.QKF102
 where DXBRNN = :DXBRNN and DXCDE1 in ('M', 'N', 'S') and DXDATP between :OdDaty and :DoDaty
   and DXSTKM = :DXSTKM and DXREFN = :DXREFN
union all
select CQPRPR as DXPRPR, CQPRTN as DXPRTN, CQCDE1 as DXCDE1, CQTRQY as DXTRQY, CQDATP as DXDATP,
       CQBTID as DXBTID, CQTRNC as DXTRNC, CQMM02 as DXMM02, CQCDE4 as DXCDE4, CQORDA as DXORDA,
       CQSTKM as DXSTKM, CQREFN as DXREFN
  from plqk0pd01.QKF069
 where CQBRNN = :DXBRNN and CQCDE1 in ('M', 'N', 'S') and CQDATP between :OdDaty and :DoDaty
   and CQSTKM = :DXSTKM and CQREFN = :DXREFN
)";

} // namespace

QList<MainFormQueryText> documentQueryTexts()
{
    const QString oddzialy = QStringLiteral("qryOddzialy");
    QList<MainFormQueryText> t;
    // Goods receipts (PZ).
    t << MainFormQueryText{QStringLiteral("qryListaPZ"), sqlText(kListaPZ), oddzialy};
    // The same text as qryListaPZ under a second name.
    t << MainFormQueryText{QStringLiteral("qryListaPZsingle"), sqlText(kListaPZ), oddzialy};
    // Lowest document number among the GR rows of one reference, branch and date.
    t << MainFormQueryText{QStringLiteral("qryPZNumer"), sqlText(R"(
select min(FUSTKM) as minFUSTKM from plqk0pd01.QKF151
 where furefe = :pRefere and fubran = :pNrOddz and fupodt = :pData and futrat = 'GR'
)"), {}};
    // Receipt lines of one invoice on a date; the Single variant below picks them by the trimmed
    // reference :pNrPZ instead.
    t << MainFormQueryText{QStringLiteral("qryPZCzesci"), receiptLines("DXDATP = :pData and DXINVN = :pINVN"), {}};
    t << MainFormQueryText{QStringLiteral("qryPZCzesciSingle"), receiptLines("DXDATP = :pData and trim(DXREFN) = :pNrPZ"), {}};
    // Order numbers of one invoice's receipt lines; "distinct" acts within each half, so an order
    // found in both files is listed twice.
    t << MainFormQueryText{QStringLiteral("qryDostawy"), sqlText(R"(
select distinct DXORDA from plqk0pd01.QKF102
 where DXBRNN = :pNrOddz and DXCDE1 = 'D' and DXORDT = :pData and DXINVN = :pINVN
union all
select distinct CQORDA as DXORDA from plqk0pd01.QKF069
 where CQBRNN = :pNrOddz and CQCDE1 = 'D' and CQORDT = :pData and CQINVN = :pINVN
)"), {}};
    t << MainFormQueryText{QStringLiteral("qryDostawySingle"), sqlText(R"(
select distinct DXORDA from plqk0pd01.QKF102
 where DXBRNN = :pNrOddz and DXCDE1 = 'D' and DXDATP = :pData and trim(DXREFN) = :pNrPZ
union all
select distinct CQORDA as DXORDA from plqk0pd01.QKF069
 where CQBRNN = :pNrOddz and CQCDE1 = 'D' and CQORDT = :pData and trim(CQREFN) = :pNrPZ
)"), {}};
    // Receipt lines of one order: :DXORDA matches the DXORDA column of qryDostawy, the query named
    // as its third value.
    t << MainFormQueryText{QStringLiteral("qryPZCzesciDost"),
                           receiptLines("DXDATP = :pData and DXINVN = :pINVN and DXORDA = :DXORDA"),
                           QStringLiteral("qryDostawy")};
    t << MainFormQueryText{QStringLiteral("qryPZCzesciDostSingle"),
                           receiptLines("DXDATP = :pData and trim(DXREFN) = :pNrPZ and DXORDA = :DXORDA"),
                           QStringLiteral("qryDostawySingle")};
    t << MainFormQueryText{QStringLiteral("qrySupplier"),
                           sqlText("select * from plqk0pd01.QKF106 where EBSUCD = :pNrDost"), {}};
    // Description and location of the part on a receipt line, matched on the DXPRPR and DXPRTN
    // columns of qryPZCzesciDost.
    t << MainFormQueryText{QStringLiteral("qryParts"), sqlText(R"(
select DVPDE1, DVPLOC from plqk0pd01.QKF100 where DVBRNN = :pNrOddz and DVPRPR = :DXPRPR and DVPRTN = :DXPRTN
)"), QStringLiteral("qryPZCzesciDost")};
    // Stock corrections (PR).
    t << MainFormQueryText{QStringLiteral("qryListaPR"), sqlText(R"(
select FUBRAN, FUUSID, FUPODT, FUSTKM, cast(sum(FUDRVP * (case when FUYNC1 = 'N' then -1 else 1 end)) as decimal(31, 2)) as FUDRVP
  from plqk0pd01.QKF151
 where fubran = :pNrOddz and futrat in ('SA', 'CA', 'SC') and FUPODT between :OdDaty and :DoDaty
 group by FUBRAN, FUUSID, FUPODT, FUSTKM
 order by FUBRAN, FUPODT, FUSTKM
)"), {}};
    // Correction totals per branch, date and document from both files; the final "order by 1, 2,
    // 3" sorts the whole union by those columns.
    t << MainFormQueryText{QStringLiteral("qryPRCzesci"), sqlText(R"(
select DXBRNN, DXDATP, DXSTKM, cast(sum(DXTRQY*DXTRNC) as decimal(31, 7)) as DXAMOUNT from plqk0pd01.QKF102
 where DXBRNN = :pNrOddz and DXCDE1 = 'E' and DXDATP between :OdDaty and :DoDaty
 group by DXBRNN, DXDATP, DXSTKM
union all
select CQBRNN as DXBRNN, CQDATP as DXDATP, CQSTKM as DXSTKM, cast(sum(CQTRQY*CQTRNC) as decimal(31, 7)) as DXAMOUNT from plqk0pd01.QKF069
 where CQBRNN = :pNrOddz and CQCDE1 = 'E' and CQDATP between :OdDaty and :DoDaty
 group by CQBRNN, CQDATP, CQSTKM
 order by 1, 2, 3
)"), {}};
    t << MainFormQueryText{QStringLiteral("qryPRNumerCzesci"), sqlText(kPRNumerCzesci), {}};
    // Reason text of one correction line, matched on branch, part, date and time of a
    // qryPRNumerCzesci row; SNPART is compared with DXPRTN.
    t << MainFormQueryText{QStringLiteral("qryPRPrzyczyna"), sqlText(R"(
select SNTEXT from plqk0pd01.QKF482
 where SNBRNN = :DXBRNN and SNPRPR = :DXPRPR and SNPART = :DXPRTN and SNDATE = :DXDATP and SNTIME = :DXTIMP
)"), QStringLiteral("qryPRNumerCzesci")};
    // Part data of the same line, adding DVPRDG to what qryParts reads.
    t << MainFormQueryText{QStringLiteral("qryPRParts"), sqlText(R"(
select DVPDE1, DVPLOC, DVPRDG from plqk0pd01.QKF100 where DVBRNN = :pNrOddz and DVPRPR = :DXPRPR and DVPRTN = :DXPRTN
)"), QStringLiteral("qryPRNumerCzesci")};
    // Transfers (MM).
    t << MainFormQueryText{QStringLiteral("qryListaMMDet"), sqlText(kListaMMDet), QStringLiteral("qryListaMMHdr")};
    // Transfer details from QKF143 for a batch and part, inner-joined to QKF100 on the sending
    // branch FMBRNF, so a part without a QKF100 record there yields no row.
    t << MainFormQueryText{QStringLiteral("qryMMCzesci"), sqlText(R"(
select * from plqk0pd01.QKF143
  join plqk0pd01.QKF100 on FMBRNF = DVBRNN and FMPRPR = DVPRPR and FMPRTN = DVPRTN
 where FMBRNF = :DXBRFROM and FMBRNT = :DXBRTO and FMSERN = :DXBATCH and FMPRPR = :DXPRPR and FMPRTN = :DXPRTN
)"), QStringLiteral("qryListaMMDet")};
    t << MainFormQueryText{QStringLiteral("qryOddz1"), sqlText("select * from plqk0pd01.QKF221 where IMBRKY = :pNrOddz"), {}};
    return t;
}

} // namespace brx
