/*
 * Builds, once per process, the table of named SQL texts that the main form's queries run against
 * the host library plqk0pd01 (a few use plqk1pd01). Each MainFormQueryText entry holds a query
 * name, its SQL and, where set, the name of another entry. In every chain here that can be traced,
 * the text's parameters match column names of the named entry, such as qryRWPC, then qryRWFaktury,
 * then qryZestawienieRW163. Most texts are folded to one line by sqlText. gb110Orders and
 * custPartsSql fill %n markers before use. Entries with an empty text are not given SQL in this
 * list. The lists of the customer, employee, sales, stock, document and barcode families are
 * appended at the end.
 */
#include "forms/MainFormQueries.h"

#include "forms/CreditSign.h"
#include "forms/OrderOfInvoice.h"

namespace brx {

namespace {

// The texts are laid out over several lines here for reading; the query gets them with runs of white space
// folded to one blank (no literal in them holds two blanks in a row).
QString sqlText(const char *text)
{
    // simplified() trims the ends and turns every run of white space, newlines included, into one
    // blank, so "\n select a\n   from b\n" becomes "select a from b".
    return QString::fromUtf8(text).simplified();
}

// One branch-restricted half of the internal-issue (RW) document list: movements joined to the current or
// archive orders, restricted to the issue kinds 'I' and 'J' of one branch and period.
const char *const kRWPCW = R"(
select distinct DXPCCZ, DXBRNN from (
  select DXPCCZ, DXBRNN from plqk0pd01.QKF102
    join plqk0pd01.QKF010 on DXBRNN = AJGNN2 and DXORNP = AJORNO
   where DXCDE1 in ('I', 'J') and DXBRNN = :LNBRAN and DXDATP between :OdDaty and :DoDaty and AJCD1 = 'W'
  union
  select DXPCCZ, DXBRNN from plqk0pd01.QKF102
    join plqk0pd01.QKF020 on DXBRNN = ATGNN2 and DXORNP = ATORNO
   where DXCDE1 in ('I', 'J') and DXBRNN = :LNBRAN and DXDATP between :OdDaty and :DoDaty and ATCD1 = 'W'
  union
  select CQPCCZ as DXPCCZ, CQBRNN as DXBRNN from plqk0pd01.QKF069
    join plqk0pd01.QKF020 on CQBRNN = ATGNN2 and CQORNP = ATORNO
   where CQCDE1 in ('I', 'J') and CQBRNN = :LNBRAN and CQDATP between :OdDaty and :DoDaty and ATCD1 = 'W'
) as RWPC
order by 1, 2
)";

// Complement of kRWPCW: the same three sources, keeping orders whose code is not 'W', so each
// issue document of the branch falls into one of the two lists by its order's code. A movement
// whose order is in neither order file, or whose code is NULL, matches no inner join or comparison
// and shows in neither list. union drops rows that two sources return twice, and distinct then
// leaves one row per document key (DXPCCZ, DXBRNN).
const char *const kRWPCOther = R"(
select distinct DXPCCZ, DXBRNN from (
  select DXPCCZ, DXBRNN from plqk0pd01.QKF102
    join plqk0pd01.QKF010 on DXBRNN = AJGNN2 and DXORNP = AJORNO
   where DXCDE1 in ('I', 'J') and DXBRNN = :LNBRAN and DXDATP between :OdDaty and :DoDaty and AJCD1 <> 'W'
  union
  select DXPCCZ, DXBRNN from plqk0pd01.QKF102
    join plqk0pd01.QKF020 on DXBRNN = ATGNN2 and DXORNP = ATORNO
   where DXCDE1 in ('I', 'J') and DXBRNN = :LNBRAN and DXDATP between :OdDaty and :DoDaty and ATCD1 <> 'W'
  union
  select CQPCCZ as DXPCCZ, CQBRNN as DXBRNN from plqk0pd01.QKF069
    join plqk0pd01.QKF020 on CQBRNN = ATGNN2 and CQORNP = ATORNO
   where CQCDE1 in ('I', 'J') and CQBRNN = :LNBRAN and CQDATP between :OdDaty and :DoDaty and ATCD1 <> 'W'
) as RWPC
order by 1, 2
)";

// The invoices behind one document key of qryRWPC: the key comes in as :DXPCCZ and :DXBRNN, and
// the period is the same as the master's. The three sources are joined with union all and then
// grouped by all seven columns, which folds repeats into one row. I9EXIN falls back to the invoice
// number as text when the QKF875 number is blank or missing; with no QKF875 row, trim(NULL) <> ''
// is not true. For example, invoice 123456 with no QKF875 row gives '123456'.
const char *const kRWFakturyW = R"(
select DXCP03, DXDATP, DXCDE2, DXPCCZ, DXBRNN, DXORNP, I9EXIN from (
  select DXCP03, DXDATP, DXCDE2, DXPCCZ, DXBRNN, DXORNP,
         case when trim(I9EXIN) <> '' then I9EXIN else CAST(DXCP03 as VARCHAR(26)) end as I9EXIN from plqk0pd01.QKF102
    join plqk0pd01.QKF010 on DXBRNN = AJGNN2 and DXORNP = AJORNO
    left join plqk0pd01.QKF875 on I9BRNN = DXBRNN and I9INVN = DXCP03
   where DXCDE1 in ('I', 'J') and DXDATP between :OdDaty and :DoDaty and AJCD1 = 'W'
     and DXPCCZ = :DXPCCZ and DXBRNN = :DXBRNN
  union all
  select DXCP03, DXDATP, DXCDE2, DXPCCZ, DXBRNN, DXORNP,
         case when trim(I9EXIN) <> '' then I9EXIN else CAST(DXCP03 as VARCHAR(26)) end as I9EXIN from plqk0pd01.QKF102
    join plqk0pd01.QKF020 on DXBRNN = ATGNN2 and DXORNP = ATORNO
    left join plqk0pd01.QKF875 on I9BRNN = DXBRNN and I9INVN = DXCP03
   where DXCDE1 in ('I', 'J') and DXDATP between :OdDaty and :DoDaty and ATCD1 = 'W'
     and DXPCCZ = :DXPCCZ and DXBRNN = :DXBRNN
  union all
  select CQCP03 as DXCP03, CQDATP as DXDATP, CQCDE2 as DXCDE2, CQPCCZ as DXPCCZ, CQBRNN as DXBRNN,
         CQORNP as DXORNP, case when trim(I9EXIN) <> '' then I9EXIN else CAST(CQCP03 as VARCHAR(26)) end as I9EXIN
    from plqk0pd01.QKF069
    join plqk0pd01.QKF020 on CQBRNN = ATGNN2 and CQORNP = ATORNO
    left join plqk0pd01.QKF875 on I9BRNN = CQBRNN and I9INVN = CQCP03
   where CQCDE1 in ('I', 'J') and CQDATP between :OdDaty and :DoDaty and ATCD1 = 'W'
     and CQPCCZ = :DXPCCZ and CQBRNN = :DXBRNN
) as RWF
group by DXCP03, DXDATP, DXCDE2, DXPCCZ, DXBRNN, DXORNP, I9EXIN
order by 1
)";

// Twin of kRWFakturyW for orders whose code is not 'W'. It is the detail of qryRWPC2 and takes the
// same :DXPCCZ and :DXBRNN key.
const char *const kRWFakturyOther = R"(
select DXCP03, DXDATP, DXCDE2, DXPCCZ, DXBRNN, DXORNP, I9EXIN from (
  select DXCP03, DXDATP, DXCDE2, DXPCCZ, DXBRNN, DXORNP,
         case when trim(I9EXIN) <> '' then I9EXIN else CAST(DXCP03 as VARCHAR(26)) end as I9EXIN from plqk0pd01.QKF102
    join plqk0pd01.QKF010 on DXBRNN = AJGNN2 and DXORNP = AJORNO
    left join plqk0pd01.QKF875 on I9BRNN = DXBRNN and I9INVN = DXCP03
   where DXCDE1 in ('I', 'J') and DXDATP between :OdDaty and :DoDaty and AJCD1 <> 'W'
     and DXPCCZ = :DXPCCZ and DXBRNN = :DXBRNN
  union all
  select DXCP03, DXDATP, DXCDE2, DXPCCZ, DXBRNN, DXORNP,
         case when trim(I9EXIN) <> '' then I9EXIN else CAST(DXCP03 as VARCHAR(26)) end as I9EXIN from plqk0pd01.QKF102
    join plqk0pd01.QKF020 on DXBRNN = ATGNN2 and DXORNP = ATORNO
    left join plqk0pd01.QKF875 on I9BRNN = DXBRNN and I9INVN = DXCP03
   where DXCDE1 in ('I', 'J') and DXDATP between :OdDaty and :DoDaty and ATCD1 <> 'W'
     and DXPCCZ = :DXPCCZ and DXBRNN = :DXBRNN
  union all
  select CQCP03 as DXCP03, CQDATP as DXDATP, CQCDE2 as DXCDE2, CQPCCZ as DXPCCZ, CQBRNN as DXBRNN,
         CQORNP as DXORNP, case when trim(I9EXIN) <> '' then I9EXIN else CAST(CQCP03 as VARCHAR(26)) end as I9EXIN
    from plqk0pd01.QKF069
    join plqk0pd01.QKF020 on CQBRNN = ATGNN2 and CQORNP = ATORNO
    left join plqk0pd01.QKF875 on I9BRNN = CQBRNN and I9INVN = CQCP03
   where CQCDE1 in ('I', 'J') and CQDATP between :OdDaty and :DoDaty and ATCD1 <> 'W'
     and CQPCCZ = :DXPCCZ and CQBRNN = :DXBRNN
) as RWF
group by DXCP03, DXDATP, DXCDE2, DXPCCZ, DXBRNN, DXORNP, I9EXIN
order by 1
)";

// The lines of one internal-issue document (the same text for both chains: the document's key decides).
const char *const kZestawienieRW = R"(
select DXBRNN, DXPRPR, DXPRTN, DXCP03, DXTRQY, DXTRNC, DXDATP, DXSPRC, DXCDE2, DXTRND, DVCA02, LXCP72, DXMM02, DXLNNO
from (
  select DXBRNN, DXPRPR, DXPRTN, DXCP03, DXTRQY, DXTRNC, DXDATP, DXSPRC, DXCDE2, DXTRND, DVCA02, LXCP72, DXMM02, DXLNNO
    from plqk0pd01.QKF102
    join plqk0pd01.QKF100 on DVBRNN = DXBRNN and DVPRPR = DXPRPR and DVPRTN = DXPRTN
    join plqk0pd01.QKF310 on LXBRNN = DXBRNN and LXORNO = DXORNP and LXLNNO = DXLNNO
                          and LXPRP1 = DXPRPR and LXPRT1 = DXPRTN
   where DXBRNN = :DXBRNN and DXCP03 = :DXCP03 and DXDATP = :DXDATP and DXPCCZ = :DXPCCZ
  union all
  select DXBRNN, DXPRPR, DXPRTN, DXCP03, DXTRQY, DXTRNC, DXDATP, DXSPRC, DXCDE2, DXTRND, DVCA02, NLCP72 as LXCP72,
         DXMM02, DXLNNO
    from plqk0pd01.QKF102
    join plqk0pd01.QKF100 on DVBRNN = DXBRNN and DVPRPR = DXPRPR and DVPRTN = DXPRTN
    join plqk0pd01.QKF350 on NLBRNN = DXBRNN and NLORNO = DXORNP and NLLNNO = DXLNNO
                          and NLPRP1 = DXPRPR and NLPRT1 = DXPRTN
   where DXBRNN = :DXBRNN and DXCP03 = :DXCP03 and DXDATP = :DXDATP and DXPCCZ = :DXPCCZ
  union all
  select CQBRNN as DXBRNN, CQPRPR as DXPRPR, CQPRTN as DXPRTN, CQCP03 as DXCP03, CQTRQY as DXTRQY,
         CQTRNC as DXTRNC, CQDATP as DXDATP, CQSPRC as DXSPRC, CQCDE2 as DXCDE2, CQTRND as DXTRND, DVCA02,
         NLCP72 as LXCP72, CQMM02 as DXMM02, CQLNNO as DXLNNO
    from plqk0pd01.QKF069
    join plqk0pd01.QKF100 on DVBRNN = CQBRNN and DVPRPR = CQPRPR and DVPRTN = CQPRTN
    join plqk0pd01.QKF350 on NLBRNN = CQBRNN and NLORNO = CQORNP and NLLNNO = CQLNNO
                          and NLPRP1 = CQPRPR and NLPRT1 = CQPRTN
   where CQBRNN = :DXBRNN and CQCP03 = :DXCP03 and CQDATP = :DXDATP and CQPCCZ = :DXPCCZ
) as RW
where DXMM02 in ('11', '21', '32', '40', '41', '42', '43', '44', '45', '46', '47', '49', '60', '61', '62', '63',
                 '64', '65', '66', '67', '68', '69', '70')
group by DXBRNN, DXPRPR, DXPRTN, DXCP03, DXTRQY, DXTRNC, DXDATP, DXSPRC, DXCDE2, DXTRND, DVCA02, LXCP72, DXMM02, DXLNNO
order by 4, 2, 3
)";

// Invoiced orders of the workshop sales statement (GB110): the archive and the current order file, every
// amount signed by the credit-note flag, as the invoices are. `%1` is the order kind's condition.
QString gb110Orders(const char *kindCondition)
{
    // The QKF020 select takes %1 and the QKF010 select takes %2. Statuses 5 and 6 are kept, and
    // every amount is multiplied by -1 when the CD2 flag is 'C', then cast to two decimals. order
    // by 2 sorts on the invoice number, the second column.
    const QString text = QString::fromUtf8(R"(
select ATORNO as AJORNO, ATINVN as AJINVN, ATCNUM as AJCNUM, ATCA30 as AJCA30, ATINDT as AJINDT,
       cast(ATSUBV * (case when ATCD2 = 'C' then -1 else 1 end) as decimal(31, 2)) as AJSUBV,
       cast(ATVATX * (case when ATCD2 = 'C' then -1 else 1 end) as decimal(31, 2)) as AJVATX,
       cast(ATITOT * (case when ATCD2 = 'C' then -1 else 1 end) as decimal(31, 2)) as AJITOT, ATCD2 as AJCD2,
       cast(ATFAM1 * (case when ATCD2 = 'C' then -1 else 1 end) as decimal(31, 2)) as AJFAM1,
       case when trim(I9EXIN) <> '' then I9EXIN else CAST(ATINVN as VARCHAR(26)) end as I9EXIN
  from plqk0pd01.QKF020
  left join plqk0pd01.QKF875 on I9BRNN = ATGNN2 and I9INVN = ATINVN
 where ATINDT between :OdDaty and :DoDaty and ATGNN2 = :pNrOddz and ATSTCN in (5, 6) and %1
union all
select AJORNO, AJINVN, AJCNUM, AJCA30, AJINDT,
       cast(AJSUBV * (case when AJCD2 = 'C' then -1 else 1 end) as decimal(31, 2)) as AJSUBV,
       cast(AJVATX * (case when AJCD2 = 'C' then -1 else 1 end) as decimal(31, 2)) as AJVATX,
       cast(AJITOT * (case when AJCD2 = 'C' then -1 else 1 end) as decimal(31, 2)) as AJITOT, AJCD2 as AJCD2,
       cast(AJFAM1 * (case when AJCD2 = 'C' then -1 else 1 end) as decimal(31, 2)) as AJFAM1,
       case when trim(I9EXIN) <> '' then I9EXIN else CAST(AJINVN as VARCHAR(26)) end as I9EXIN
  from plqk0pd01.QKF010
  left join plqk0pd01.QKF875 on I9BRNN = AJGNN2 and I9INVN = AJINVN
 where AJINDT between :OdDaty and :DoDaty and AJGNN2 = :pNrOddz and AJSTCN in (5, 6) and %2
order by 2
)");
    // The kind condition is written with AJ column names. For the QKF020 half, every "AJ" becomes
    // "AT", so "(AJCD12 = 'M' or AJCD14 = 'S')" turns into "(ATCD12 = 'M' or ATCD14 = 'S')". A
    // condition must therefore hold "AJ" only as a column prefix.
    QString archive = QString::fromUtf8(kindCondition);
    archive.replace(QLatin1String("AJ"), QLatin1String("AT"));
    // The two-argument arg() fills %1 and %2 in a single pass, so a '%' inside a condition is not
    // read as a marker. The text is folded only after the condition is in place.
    return text.arg(archive, QString::fromUtf8(kindCondition)).simplified();
}

// Workshop invoices (kind 'W') of the branch and period, read from the two invoice files QKF164
// and QKF110, whose EF columns are renamed to FX by the union all. An invoice is kept when its
// number appears among the orders with CDC 'E' in either order file. Every amount, VAT columns 1
// to 9 included, is negated when FXCDE2 is 'C'.
const char *const kGB110 = R"(
select FXORNO, FXINVN, FXCNUM, FXIDAT,
       cast(FXITO2 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXITO2,
       cast(FXDISX * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXDISX,
       cast(FXITO1 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXITO1,
       cast(FXVAT1 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXVAT1,
       cast(FXVAT2 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXVAT2,
       cast(FXVAT3 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXVAT3,
       cast(FXVAT4 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXVAT4,
       cast(FXVAT5 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXVAT5,
       cast(FXVAT6 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXVAT6,
       cast(FXVAT7 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXVAT7,
       cast(FXVAT8 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXVAT8,
       cast(FXVAT9 * (case when FXCDE2 = 'C' then -1 else 1 end) as decimal(31, 2)) as FXVAT9,
       case when trim(I9EXIN) <> '' then I9EXIN else CAST(FXINVN as VARCHAR(26)) end as I9EXIN
from (
  select FXORNO, FXINVN, FXCNUM, FXIDAT, FXITO2, FXDISX, FXITO1, FXVAT1, FXVAT2, FXVAT3, FXVAT4, FXVAT5, FXVAT6,
         FXVAT7, FXVAT8, FXVAT9, FXCDE2, FXBRNN, FXCDE1
    from plqk0pd01.QKF164
  union all
  select EFORNO, EFINVN, EFCNUM, EFIDAT, EFITO2, EFDISX, EFITO1, EFVAT1, EFVAT2, EFVAT3, EFVAT4, EFVAT5, EFVAT6,
         EFVAT7, EFVAT8, EFVAT9, EFCDE2, EFBRNN, EFCDE1
    from plqk0pd01.QKF110
) as F
left join plqk0pd01.QKF875 on I9BRNN = FXBRNN and I9INVN = FXINVN
where FXCDE1 = 'W' and FXIDAT between :OdDaty and :DoDaty and FXBRNN = :pNrOddz
  and FXINVN in (select AJINVN from plqk0pd01.QKF010 where AJCDC = 'E'
                 union select ATINVN from plqk0pd01.QKF020 where ATCDC = 'E')
)";

// Stock transfer headers of the branch: kinds M/S with MM02 '61' and kinds N/S with MM02 '60',
// from both movement files. Each group sums value times quantity. The left join to QKF151 pairs
// M/S rows with 'IF' records by batch id and N/S rows with 'IT' records by reference, trimmed on
// both sides. An 'S' row may meet either rule. The outer group by folds several matching records
// into one row, and max(FUSTKM) is NULL when none match.
const char *const kListaMMHdr = R"(
with TMP as (
  select DXCDE1, DXDATP, DXSTKM, DXMM02, DXBTID, sum(DXTRNC * DXTRQY) as DXAMOUNT, DXBRNN, DXREFN
    from plqk0pd01.QKF102
   where DXBRNN = :LNBRAN and DXDATP between :OdDaty and :DoDaty and DXCDE1 in ('M', 'S') and DXMM02 = '61'
   group by DXCDE1, DXDATP, DXSTKM, DXMM02, DXBTID, DXBRNN, DXREFN
  union all
  select DXCDE1, DXDATP, DXSTKM, DXMM02, DXBTID, sum(DXTRNC * DXTRQY) as DXAMOUNT, DXBRNN, DXREFN
    from plqk0pd01.QKF102
   where DXBRNN = :LNBRAN and DXDATP between :OdDaty and :DoDaty and DXCDE1 in ('N', 'S') and DXMM02 = '60'
   group by DXCDE1, DXDATP, DXSTKM, DXMM02, DXBTID, DXBRNN, DXREFN
  union all
  select CQCDE1 as DXCDE1, CQDATP as DXDATP, CQSTKM as DXSTKM, CQMM02 as DXMM02, CQBTID as DXBTID,
         sum(CQTRNC * CQTRQY) as DXAMOUNT, CQBRNN as DXBRNN, CQREFN as DXREFN
    from plqk0pd01.QKF069
   where CQBRNN = :LNBRAN and CQDATP between :OdDaty and :DoDaty and CQCDE1 in ('M', 'S') and CQMM02 = '61'
   group by CQCDE1, CQDATP, CQSTKM, CQMM02, CQBTID, CQBRNN, CQREFN
  union all
  select CQCDE1 as DXCDE1, CQDATP as DXDATP, CQSTKM as DXSTKM, CQMM02 as DXMM02, CQBTID as DXBTID,
         sum(CQTRNC * CQTRQY) as DXAMOUNT, CQBRNN as DXBRNN, CQREFN as DXREFN
    from plqk0pd01.QKF069
   where CQBRNN = :LNBRAN and CQDATP between :OdDaty and :DoDaty and CQCDE1 in ('N', 'S') and CQMM02 = '60'
   group by CQCDE1, CQDATP, CQSTKM, CQMM02, CQBTID, CQBRNN, CQREFN
)
select TMP.DXCDE1, TMP.DXDATP, TMP.DXSTKM, TMP.DXMM02, TMP.DXBTID, cast(TMP.DXAMOUNT as decimal(31, 7)) as DXAMOUNT, TMP.DXBRNN,
       TMP.DXREFN,
       max(FUSTKM) as FUSTKM
  from TMP
  left join plqk0pd01.QKF151 on TMP.DXDATP = FUPODT and CAST(FUBRAN AS integer) = TMP.DXBRNN
   and ((TMP.DXCDE1 in ('M', 'S') and FUTRAT = 'IF' and trim(TMP.DXBTID) = trim(FUREFE))
     or (TMP.DXCDE1 in ('N', 'S') and FUTRAT = 'IT' and trim(TMP.DXREFN) = trim(FUSTKM)))
 group by TMP.DXCDE1, TMP.DXDATP, TMP.DXSTKM, TMP.DXMM02, TMP.DXBTID, TMP.DXAMOUNT, TMP.DXBRNN, TMP.DXREFN
 order by TMP.DXCDE1, TMP.DXDATP, TMP.DXSTKM, TMP.DXMM02, TMP.DXBTID, TMP.DXAMOUNT, TMP.DXBRNN, TMP.DXREFN
)";

// Part movements of kind A or G of the branch and period, summed per part together with the part
// file's price, stock and description columns. having drops parts whose quantities net to zero;
// for example, +5 and -5 give no row.
const char *const kPartsOnOrders = R"(
select A.DXBRNN, A.dxprpr, A.dxprtn, cast(sum(A.dxtrqy) as decimal(31, 3)) as ilosc, B.DVCOS1 as CENA_ZAK, B.DVSTKN, B.DVPDE1, B.DVOOQT
  from plqk0pd01.qkf102 A
  join plqk0pd01.qkf100 B on A.DXBRNN = B.DVBRNN and A.dxprpr = B.DVPRPR and A.dxprtn = B.DVPRTN
 where (A.dxcde1 = 'A' or A.dxcde1 = 'G') and A.DXBRNN = :pNrOddz and A.DXDATP between :OdDaty and :DoDaty
 group by A.DXBRNN, A.dxprpr, A.dxprtn, B.DVCOS1, B.DVSTKN, B.DVPDE1, B.DVOOQT
having sum(A.dxtrqy) <> 0
 order by A.DXBRNN, A.dxprpr, A.dxprtn
)";

// The sales of one customer (:fcnum of qryInvCustomers) in the period; the print-parameter dialog replaces
// the words parBranch, parPayCat and parPRCD102 .. parPRCD293 and the handler restores them after the report.
// The host keeps the lines of a credit note positive: a credit movement (DXCDE2 'C') and a labour line of a
// credit note (its order's flag) come with their quantity, hours and value negative, so the printout's totals
// count them against the sales. %1 .. %4 are the signs of the four sources, %5 and %6 the joins of the two
// labour sources to their order.
const char *const kCustParts = R"(
select a.DXBRNN, a.DXVAPC, a.DXCP03, cast(a.DXTRQY * %1 as decimal(31, 3)) as DXTRQY, a.DXTRNC, a.DXSPRC, a.DXCDE2,
       a.DXTRND, a.DXCDE3, a.DXCDE5, b.IYCDE4, '' as FVCRCD, '' as FVCDE6, cast(0 as decimal(31, 2)) as FVHOUR,
       cast(0 as decimal(31, 2)) as FVSPRC
  from plqk0pd01.QKF102 a, plqk0pd01.QKF233 b, plqk0pd01.QKF228 c
 where a.DXBRNN in parBranch and a.DXCDE1 in ('I', 'J') and a.DXDATP between :OdDaty and :DoDaty
   and a.DXCS06 = :fcnum and b.IYKEY5 = 'PRCD' || a.DXCDE5 and a.DXPCCZ = substring(c.ITKEY5 from 4 for 2)
   and a.DXPCCZ not in ('88', '89', '99') and c.ITEXTI in parPayCat parPRCD102
union all
select a.CQBRNN as DXBRNN, a.CQVAPC as DXVAPC, a.CQCP03 as DXCP03, a.CQTRQY * %2 as DXTRQY, a.CQTRNC as DXTRNC,
       a.CQSPRC as DXSPRC, a.CQCDE2 as DXCDE2, a.CQTRND as DXTRND, a.CQCDE3 as DXCDE3, a.CQCDE5 as DXCDE5,
       b.IYCDE4, '' as FVCRCD, '' as FVCDE6, 0.0 as FVHOUR, 0.0 as FVSPRC
  from plqk0pd01.QKF069 a, plqk0pd01.QKF233 b, plqk0pd01.QKF228 c
 where a.CQBRNN in parBranch and a.CQCDE1 in ('I', 'J') and a.CQDATP between :OdDaty and :DoDaty
   and a.CQCS06 = :fcnum and b.IYKEY5 = 'PRCD' || a.CQCDE5 and a.CQPCCZ = substring(c.ITKEY5 from 4 for 2)
   and a.CQPCCZ not in ('88', '89', '99') and c.ITEXTI in parPayCat parPRCD069
union all
select FVBRNN as DXBRNN, cast(0 as decimal(5, 2)) as DXVAPC, cast(0 as decimal(7, 0)) as DXCP03, 0.0 as DXTRQY, 0.0 as DXTRNC, 0.0 as DXSPRC, '' as DXCDE2,
       '' as DXTRND, '' as DXCDE3, '' as DXCDE5, '' as IYCDE4, FVCRCD, FVCDE6, FVHOUR * %3 as FVHOUR,
       FVSPRC * %3 as FVSPRC
  from plqk0pd01.QKF162 %5
 where FVBRNN in parBranch and FVDATX between :OdDaty and :DoDaty and FVCNUM = :fcnum
   and FVCDE3 in parPayCat parPRCD162
union all
select LGBRNN as DXBRNN, cast(0 as decimal(5, 2)) as DXVAPC, cast(0 as decimal(7, 0)) as DXCP03, 0.0 as DXTRQY, 0.0 as DXTRNC, 0.0 as DXSPRC, '' as DXCDE2,
       '' as DXTRND, '' as DXCDE3, '' as DXCDE5, '' as IYCDE4, LGCRCD as FVCRCD, LGCDE6 as FVCDE6,
       LGHOUR * %4 as FVHOUR, LGSPRC * %4 as FVSPRC
  from plqk0pd01.QKF293 %6
 where LGBRNN in parBranch and LGDATX between :OdDaty and :DoDaty and LGCNUM = :fcnum
   and LGCDE3 in parPayCat parPRCD293
)";

// Fills the six markers of kCustParts. The parBranch, parPayCat and parPRCD words have no % sign,
// so they pass through unchanged for the dialog to replace.
QString custPartsSql()
{
    // A labour line's credit flag is its order's, in whichever file holds the order: a line of either file may
    // have its order in the other one.
    const QString labourSign = creditSign(orderOfInvoiceColumn("CD2"));
    // sqlText runs first; simplified() leaves the %n markers intact, and the inserted sign and
    // join texts are not folded again. The sign expressions come from creditSign: one per movement
    // file, and the shared labour sign for both labour files. The joins come from
    // orderOfInvoiceJoins, keyed by each labour file's branch and invoice columns.
    return sqlText(kCustParts).arg(creditSign(QStringLiteral("a.DXCDE2")), creditSign(QStringLiteral("a.CQCDE2")),
                                   labourSign, labourSign,
                                   orderOfInvoiceJoins(QStringLiteral("FVBRNN"), QStringLiteral("FVINVN")),
                                   orderOfInvoiceJoins(QStringLiteral("LGBRNN"), QStringLiteral("LGINVN")));
}

} // namespace

// The list is a function-local static built by the lambda on the first call, an initialisation C++
// runs once even under concurrent calls. Every later call returns the same list by const
// reference.
const QList<MainFormQueryText> &mainFormQueryTexts()
{
    static const QList<MainFormQueryText> texts = [] {
        // One name serves both as the qryOddzialy entry's name and as the link field of the
        // branch-level statements below.
        const QString oddzialy = QStringLiteral("qryOddzialy");
        QList<MainFormQueryText> t;
        // The branch's record, looked up by :pNrOddz.
        t << MainFormQueryText{QStringLiteral("qryOddz"),
                               sqlText("select * from plqk0pd01.QKF221 where IMBRKY = :pNrOddz"), {}};
        t << MainFormQueryText{oddzialy, sqlText("select * from plqk0pd01.tff301"), {}};
        t << MainFormQueryText{QStringLiteral("qryQKF237"), sqlText("select * from plqk0pd01.QKF237"), {}};
        t << MainFormQueryText{QStringLiteral("qryQKF233"), sqlText("select * from plqk0pd01.QKF233"), {}};
        t << MainFormQueryText{QStringLiteral("qryProductCode"),
                               sqlText("select * from plqk0pd01.QKF233 where IYCA25 = :pProductText"), {}};
        // The only one of these plain table reads taken from plqk1pd01.
        t << MainFormQueryText{QStringLiteral("qryFirma"), sqlText("select * from plqk1pd01.QKF220"), {}};
        t << MainFormQueryText{QStringLiteral("qryWartMagNaDzien"), QString(), {}};
        // Receipt documents ('GR' records) of the branch and period, one row per document with
        // FUDRVP summed. FUBRAN is cast to integer so it compares with the numeric :LNBRAN.
        t << MainFormQueryText{QStringLiteral("qryZestawieniePZ"), sqlText(R"(
select FUBRAN, FUUSID, FUPODT, FUSTKM, cast(sum(FUDRVP) as decimal(31, 2)) as FUDRVP, FUREFE
  from plqk0pd01.QKF151
 where CAST(FUBRAN AS integer) = :LNBRAN and futrat = 'GR' and FUPODT between :OdDaty and :DoDaty
 group by FUBRAN, FUUSID, FUPODT, FUSTKM, FUREFE
 order by FUPODT, FUSTKM
)"), oddzialy};
        // Records of kinds SA, CA and SC summed per document, with those flagged FUYNC1 = 'N'
        // subtracted. For example, 100 with any other flag and 30 flagged 'N' give 70.
        t << MainFormQueryText{QStringLiteral("qryZestawieniePR"), sqlText(R"(
select FUBRAN, FUPODT, FUSTKM, FUUSID, cast(sum(FUDRVP * (case when FUYNC1 = 'N' then -1 else 1 end)) as decimal(31, 2)) as FUDRVP
  from plqk0pd01.QKF151
 where CAST(FUBRAN AS integer) = :LNBRAN and futrat in ('SA', 'CA', 'SC') and FUPODT between :OdDaty and :DoDaty
 group by FUBRAN, FUPODT, FUSTKM, FUUSID
 order by FUBRAN, FUPODT, FUSTKM, FUUSID
)"), oddzialy};
        // The reason text for one qryZestawieniePR row: a kind 'E' movement whose reference is the
        // document number, joined to QKF482 by part, date and time. fetch first 1 row only returns
        // at most one row, and with no order by the row chosen among several is not fixed.
        t << MainFormQueryText{QStringLiteral("qryPrzyczynaPR"), sqlText(R"(
select DXPRPR, DXPRTN, DXDATP, DXTIMP, SNTEXT
  from plqk0pd01.QKF102
  join plqk0pd01.QKF482 on SNPRPR = DXPRPR and SNPART = DXPRTN and SNDATE = DXDATP and SNTIME = DXTIMP
 where DXREFN = :FUSTKM and DXCDE1 = 'E' and DXBRNN = CAST(:FUBRAN AS integer)
 fetch first 1 row only
)"), QStringLiteral("qryZestawieniePR")};
        t << MainFormQueryText{QStringLiteral("qryListaMMHdr"), sqlText(kListaMMHdr), oddzialy};
        t << MainFormQueryText{QStringLiteral("qryRWPC"), sqlText(kRWPCW), oddzialy};
        // Second link of the 'W' chain: the invoices of the qryRWPC row that is current.
        t << MainFormQueryText{QStringLiteral("qryRWFaktury"), sqlText(kRWFakturyW), QStringLiteral("qryRWPC")};
        // This entry and qryZestawienieRW102 run the same text. The invoice key that each one gets
        // from its own master decides which lines come back.
        t << MainFormQueryText{QStringLiteral("qryZestawienieRW163"), sqlText(kZestawienieRW),
                               QStringLiteral("qryRWFaktury")};
        t << MainFormQueryText{QStringLiteral("qryRWPC2"), sqlText(kRWPCOther), oddzialy};
        // Second link of the non-'W' chain, fed by qryRWPC2.
        t << MainFormQueryText{QStringLiteral("qryRWFaktury2"), sqlText(kRWFakturyOther), QStringLiteral("qryRWPC2")};
        t << MainFormQueryText{QStringLiteral("qryZestawienieRW102"), sqlText(kZestawienieRW),
                               QStringLiteral("qryRWFaktury2")};
        // qryGB110 and its three order lists below bind :pNrOddz with no linked entry.
        t << MainFormQueryText{QStringLiteral("qryGB110"), sqlText(kGB110), {}};
        // Each kind condition is passed with AJ names, and gb110Orders derives the QKF020 form
        // from it.
        t << MainFormQueryText{QStringLiteral("qryGB110_GW"), gb110Orders("AJCDE = 'W'"), {}};
        t << MainFormQueryText{QStringLiteral("qryGB110_WEW"), gb110Orders("AJCDD = 'I'"), {}};
        // The brackets keep the or inside the single condition that follows "and".
        t << MainFormQueryText{QStringLiteral("qryGB110_KON"), gb110Orders("(AJCD12 = 'M' or AJCD14 = 'S')"), {}};
        // Summed part quantities of kinds A and G of the branch and period; see kPartsOnOrders.
        t << MainFormQueryText{QStringLiteral("qryPartsOnOrders"), sqlText(kPartsOnOrders), {}};
        // The customer family's entries are placed ahead of qryInvCustomers and qryCustParts in
        // the list.
        t << customerQueryTexts();
        // Written by the print-parameter dialog at run time, except the turnover lines and the invoice sums.
        t << MainFormQueryText{QStringLiteral("qryInvCustomers"), QString(), {}};
        // Binds :fcnum from the current qryInvCustomers row.
        t << MainFormQueryText{QStringLiteral("qryCustParts"), custPartsSql(), QStringLiteral("qryInvCustomers")};
        // qryZestSundry and its detail are the sales family's (SalesQueries.cpp).
        t << MainFormQueryText{QStringLiteral("qryPartsAudit"), QString(), {}};
        t << MainFormQueryText{QStringLiteral("qryPartsSalesPC"), QString(), {}};
        t << MainFormQueryText{QStringLiteral("qryPartsSalesPC_Lada"), QString(), {}};
        t << MainFormQueryText{QStringLiteral("qryGwarKontr"), QString(), {}};
        // The vehicle of the order invoiced with the current line's invoice.
        t << MainFormQueryText{QStringLiteral("qryRegNo"), sqlText(R"(
select AJRGNO, AJMILE, AJCHNO, AAVPYR from plqk1pd01.Qkf010, plqk1pd01.Qkf001
 where AJGNN2 = :DXBRNN and AJINVN = :DXCP03 and AACHNO = AJCHNO
union all
select ATRGNO as AJRGNO, ATMILE as AJMILE, ATCHNO as AJCHNO, AAVPYR from plqk1pd01.Qkf020, plqk1pd01.Qkf001
 where ATGNN2 = :DXBRNN and ATINVN = :DXCP03 and AACHNO = ATCHNO
)"), QStringLiteral("qryPartsSalesPC")};
        // The same text as qryRegNo, linked to qryPartsSalesPC_Lada instead.
        t << MainFormQueryText{QStringLiteral("qryRegNo_Lada"), sqlText(R"(
select AJRGNO, AJMILE, AJCHNO, AAVPYR from plqk1pd01.Qkf010, plqk1pd01.Qkf001
 where AJGNN2 = :DXBRNN and AJINVN = :DXCP03 and AACHNO = AJCHNO
union all
select ATRGNO as AJRGNO, ATMILE as AJMILE, ATCHNO as AJCHNO, AAVPYR from plqk1pd01.Qkf020, plqk1pd01.Qkf001
 where ATGNN2 = :DXBRNN and ATINVN = :DXCP03 and AACHNO = ATCHNO
)"), QStringLiteral("qryPartsSalesPC_Lada")};
        // parPRCD: nothing, or the product condition of the dialog; the report handler restores the word.
        t << MainFormQueryText{QStringLiteral("qryStockBelowMin"),
                               sqlText("select * from plqk0pd01.QKF100 where DVBRNN = :pNrOddz and DVSTKN < DVSTKM parPRCD"),
                               {}};
        // Open lines of one order (:pNrZlecenia) of the branch, from both line files, with
        // customer, branch and part data. The open quantity is QTP7 minus BOQY, and lines with
        // nothing open are skipped. union drops rows repeated across the two files. order by 8, 4,
        // 5 sorts by location, then part prefix, then part number.
        t << MainFormQueryText{QStringLiteral("qryOrderPartsList"), sqlText(R"(
select LXBRNN, LXORNO, LXLNNO, LXPRP1, LXPRT1, cast(LXQTP7 - LXBOQY as decimal(13, 3)) as LXQTP7, LXPDES, LXPLOC, LXCA02, LXCNUM, LXICVL,
       CSCNMZ, CSSAD1, CSSAD2, CSADD3, CSPSCD, IMBRNM, DVCUSC
  from plqk0pd01.QKF310
  join plqk0pd01.QKF071 on LXCNUM = CSCUNO
  join plqk0pd01.QKF221 on LXBRNN = IMBRKY
  join plqk0pd01.QKF100 on LXBRNN = DVBRNN and LXPRP1 = DVPRPR and LXPRT1 = DVPRTN
 where LXBRNN = :pNrOddz and LXORNO = :pNrZlecenia and (LXQTP7 - LXBOQY) <> 0
union
select NLBRNN as LXBRNN, NLORNO as LXORNO, NLLNNO as LXLNNO, NLPRP1 as LXPRP1, NLPRT1 as LXPRT1,
       (NLQTP7 - NLBOQY) as LXQTP7, NLPDES as LXPDES, NLPLOC as LXPLOC, NLCA02 as LXCA02, NLCNUM as LXCNUM,
       NLICVL as LXICVL, CSCNMZ, CSSAD1, CSSAD2, CSADD3, CSPSCD, IMBRNM, DVCUSC
  from plqk0pd01.QKF350
  join plqk0pd01.QKF071 on NLCNUM = CSCUNO
  join plqk0pd01.QKF221 on NLBRNN = IMBRKY
  join plqk0pd01.QKF100 on NLBRNN = DVBRNN and NLPRP1 = DVPRPR and NLPRT1 = DVPRTN
 where NLBRNN = :pNrOddz and NLORNO = :pNrZlecenia and (NLQTP7 - NLBOQY) <> 0
 order by 8, 4, 5
)"), {}};
        // The remaining families are appended in this order after the main form's own entries.
        t << employeeSalesQueryTexts();
        t << salesQueryTexts();
        t << stockQueryTexts();
        t << documentQueryTexts();
        t << barcodeQueryTexts();
        return t;
    }();
    // The same static list is returned on every call.
    return texts;
}

} // namespace brx
