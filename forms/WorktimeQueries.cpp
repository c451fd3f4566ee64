// The host selects of the working-time copies. Written against the library placeholders (plqk1pd01 for the
// dealer's tables, plqk0pd01 where the selects name it so); the values come in their SQL form from
// WorktimeSqlValues.
#include "forms/WorktimeQueries.h"
#include "forms/WorktimeSalesXJQueries.h"

namespace brx {

namespace {

// Column lists shared by the selects below; the union parts of QKF012 and of the labour copy take
// them, so every part yields the same columns in the same order.
const QString kCols028 = QStringLiteral("BBBRAN, BBMECH, BBMNAM, BBCA02, BBSTRD, BBENDD, BBSPAT, BBSSHF, BBEMPN, BBTEAM");
const QString kCols012 =
    QStringLiteral("ALBRNN, ALJNUM, ALMECH, ALJBDT, ALTM41, ALTM42, ALSP42, ALCDE1, ALCS72, ALAVAL, ALSRCE");
const QString kCols053 = QStringLiteral("CABRNN, CAORNO, CALNNO, CAMLIN, CAMMEC, CAMTIM, CATTIM");
const QString kCols497 = QStringLiteral("TCMECH, TCNPRO, TCSHFT, TCSTRD, TCEXPD, TCSTIM, TCFTIM, TCMOND, TCTUES, "
                                        "TCWEDN, TCTHUR, TCFRID, TCSATU, TCSUND");
const QString kCols499 = QStringLiteral("TESHFT, TESTIM, TEFTIM, TEBREK, TECORE, TEPCAT, TEMOND, TETUES, TEWEDN, "
                                        "TETHUR, TEFRID, TESATU, TESUND");

// True for every kind except the two whole-dealer kinds, so MechHours, MechHoursPC, Clockings and
// SalesXJ also count as branch copies wherever a builder asks.
bool isBranchCopy(WorktimeCopyKind k)
{
    return k != WorktimeCopyKind::PIPAll && k != WorktimeCopyKind::TETAAll;
}

// "<column> >= start and <column> <= end"
QString inPeriod(const QString &column, const QString &start, const QString &end)
{
    // Both bounds are inclusive, and the values are pasted in as given, so start and end must
    // already be in their SQL form.
    return column + QStringLiteral(" >= ") + start + QStringLiteral(" and ") + column + QStringLiteral(" <= ") + end;
}

// An order number as the seven digits with leading zeros of a clocking's job number.
QString jobOf(const QString &orderColumn)
{
    // CAST to CHAR(7) pads with blanks, trim removes them and LPAD refills with zeros, so order
    // 1234 becomes '0001234' and can be compared with ALJNUM.
    return QStringLiteral("LPAD(  trim( CAST( ") + orderColumn + QStringLiteral(" AS CHAR(7) ) )  ,7,'0' )");
}

QString qkf220()
{
    return QStringLiteral("select ILCONM, ILDLN6 from plqk1pd01.QKF220");
}

QString qkf028(WorktimeCopyKind k, const WorktimeSqlValues &v)
{
    const QString head = QStringLiteral("select ") + kCols028 + QStringLiteral(" from plqk1pd01.QKF028");
    switch (k) {
    case WorktimeCopyKind::PIPAll:
        // Keeps only the branches with a clocking after the host's current date less twelve
        // months, read from plqk0pd01, so a whole-dealer run skips branches without recent
        // clockings.
        return head + QStringLiteral(" where BBBRAN in ")
               + QStringLiteral(" ( select ALBRNN from plqk0pd01.qkf012 ")
               + QStringLiteral(" WHERE ALJBDT > CURRENT DATE - 12 MONTHS ") + QStringLiteral(" group by ALBRNN ")
               + QStringLiteral(" order by ALBRNN ) ") + QStringLiteral(" order by BBBRAN, BBMECH");
    case WorktimeCopyKind::TETABranch:
        return head + QStringLiteral(" where BBBRAN = ") + v.branch + QStringLiteral(" order by BBMECH");
    case WorktimeCopyKind::TETAAll:
        return head + QStringLiteral(" order by BBBRAN, BBMECH");
    default:
        // Covers PIPBranch, MechHours, MechHoursPC and Clockings, with no order by.
        return head + QStringLiteral(" where BBBRAN = ") + v.branch;
    }
}

QString qkf028Excl(WorktimeCopyKind k, const WorktimeSqlValues &v)
{
    QString sql = QStringLiteral("select ") + kCols028 + QStringLiteral(" from plqk1pd01.QKF028 where ");
    if (k == WorktimeCopyKind::TETABranch)
        sql += QStringLiteral("BBBRAN = ") + v.branch + QStringLiteral(" and ");
    // Rows of class v.tetaClass whose BBENDD is on or after the period start; TETAAll reads every
    // branch.
    return sql + QStringLiteral("BBCA02 = ") + v.tetaClass + QStringLiteral(" and BBENDD >= ") + v.periodStart;
}

// The clockings of the mechanic-hours runs with their order's invoice date: open orders (not for payment
// code 11) and orders invoiced in the period, current and archived.
QString qkf012MechHours(bool withOpenOrders, const WorktimeSqlValues &v)
{
    const QString invoiced = QStringLiteral("(AJSTCN = 6 and ") + inPeriod(QStringLiteral("AJINDT"), v.periodStart, v.periodEnd)
                             + QLatin1Char(')');
    // With open orders, status 0 or 1 and the invoiced condition sit inside one parenthesised or,
    // so the branch and job conditions still apply to both; without open orders, only the invoiced
    // condition remains.
    const QString current = withOpenOrders ? QStringLiteral("((AJSTCN = 0 or AJSTCN = 1) or ") + invoiced + QLatin1Char(')')
                                           : invoiced;
    // The archived half joins QKF020, keeps only its status-6 orders invoiced in the period and
    // returns ATINDT under the name AJINDT so the halves line up; union also merges rows that come
    // out identical in both halves.
    return QStringLiteral("select ") + kCols012 + QStringLiteral(", AJINDT from plqk1pd01.QKF012, plqk1pd01.QKF010")
           + QStringLiteral(" where ALBRNN = ") + v.branch + QStringLiteral(" and ALJNUM = ") + jobOf(QStringLiteral("AJORNO"))
           + QStringLiteral(" and ALBRNN = AJGNN2 and ") + current
           + QStringLiteral(" union select ") + kCols012 + QStringLiteral(", ATINDT as AJINDT from plqk1pd01.QKF012, plqk1pd01.QKF020")
           + QStringLiteral(" where ALBRNN = ") + v.branch + QStringLiteral(" and ALJNUM = ") + jobOf(QStringLiteral("ATORNO"))
           + QStringLiteral(" and ALBRNN = ATGNN2 and ATSTCN = 6 and ")
           + inPeriod(QStringLiteral("ATINDT"), v.periodStart, v.periodEnd);
}

QString qkf012(WorktimeCopyKind k, const WorktimeSqlValues &v)
{
    const QString head = QStringLiteral("select ") + kCols012 + QStringLiteral(" from plqk1pd01.QKF012 where ");
    switch (k) {
    case WorktimeCopyKind::PIPAll:
        return head + inPeriod(QStringLiteral("ALJBDT"), v.periodStart, v.periodEnd)
               + QStringLiteral(" order by ALBRNN, ALMECH, ALJBDT, ALTM41");
    case WorktimeCopyKind::TETABranch:
        // The TETA kinds start at v.clockingsStart instead of v.periodStart, so their clockings
        // can begin before the period.
        return head + QStringLiteral("ALBRNN = ") + v.branch + QStringLiteral(" and ")
               + inPeriod(QStringLiteral("ALJBDT"), v.clockingsStart, v.periodEnd)
               + QStringLiteral(" order by ALMECH, ALJBDT, ALTM41");
    case WorktimeCopyKind::TETAAll:
        return head + inPeriod(QStringLiteral("ALJBDT"), v.clockingsStart, v.periodEnd)
               + QStringLiteral(" order by ALBRNN, ALMECH, ALJBDT, ALTM41");
    case WorktimeCopyKind::MechHours:
        return qkf012MechHours(true, v);
    case WorktimeCopyKind::MechHoursPC:
        return qkf012MechHours(false, v);
    // PIPBranch, Clockings and any other kind get the branch's clockings of the period, unsorted.
    default: // PIPBranch, Clockings
        return head + QStringLiteral("ALBRNN = ") + v.branch + QStringLiteral(" and ")
               + inPeriod(QStringLiteral("ALJBDT"), v.periodStart, v.periodEnd);
    }
}

QString qkf012Wip(const WorktimeSqlValues &v)
{
    // Takes the branch's clockings on orders of status 0 or 1 with no date limit; job numbers
    // starting with X are left out, and ALJNUM and AJORNO are compared as integers, so '0001234'
    // matches order 1234 without jobOf.
    return QStringLiteral("select ") + kCols012 + QStringLiteral(" from plqk1pd01.QKF012, plqk1pd01.QKF010")
           + QStringLiteral(" where ALBRNN = ") + v.branch + QStringLiteral(" and ")
           + QStringLiteral(" SUBSTRING(ALJNUM from 1 for 1) <> ") + QStringLiteral("'X' and ")
           + QStringLiteral(" cast(aljnum as integer)=cast(AJORNO as integer) and ")
           + QStringLiteral(" (AJSTCN = 0 or AJSTCN = 1)");
}

// An advance invoice (kind D) bills money ahead of the work: the order's labour and clockings belong to the order's
// own invoice, so the copies that join them to invoices leave advances (and their credit notes) out.
QString notAnAdvance(const QString &kindColumn)
{
    // The result begins with " and ", so it can follow another condition directly.
    return QStringLiteral(" and ") + kindColumn + QStringLiteral(" <> 'D'");
}

QString qkf012I(WorktimeCopyKind k, const WorktimeSqlValues &v)
{
    // Joins the clockings to the QKF164 invoices of the period by branch and padded order number;
    // branch kinds also filter on the invoice's branch.
    QString sql = QStringLiteral("select ") + kCols012 + QStringLiteral(" from plqk1pd01.QKF012, plqk1pd01.QKF164 where ");
    if (isBranchCopy(k))
        sql += QStringLiteral("FXBRNN = ") + v.branch + QStringLiteral(" and ");
    sql += inPeriod(QStringLiteral("FXIDAT"), v.periodStart, v.periodEnd) + QStringLiteral(" and ALJNUM = ")
           + jobOf(QStringLiteral("FXORNO")) + QStringLiteral(" and ALBRNN = FXBRNN") + notAnAdvance(QStringLiteral("FXCDE1"));
    switch (k) {
    case WorktimeCopyKind::TETABranch:
        return sql + QStringLiteral(" order by ALMECH, ALJBDT, ALTM41");
    case WorktimeCopyKind::TETAAll:
        return sql + QStringLiteral(" order by ALBRNN, ALMECH, ALJBDT, ALTM41");
    case WorktimeCopyKind::PIPAll:
        // PIPAll also takes the clockings of the QKF110 invoices of the period; the final order by
        // sorts the combined rows.
        return sql + QStringLiteral(" union") + QStringLiteral(" select ") + kCols012
               + QStringLiteral(" from plqk1pd01.QKF012, plqk1pd01.QKF110")
               + QStringLiteral(" where ALJNUM = ") + jobOf(QStringLiteral("EFORNO")) + QStringLiteral(" and ALBRNN = EFBRNN")
               + QStringLiteral(" and ") + inPeriod(QStringLiteral("EFIDAT"), v.periodStart, v.periodEnd)
               + notAnAdvance(QStringLiteral("EFCDE1")) + QStringLiteral(" order by ALBRNN, ALMECH, ALJBDT, ALTM41");
    default:
        // PIPBranch and the other kinds get the joined rows unsorted.
        return sql;
    }
}

// One part of the labour-line copy: QKF053 joined with an invoice or order table (`docTable`, its order and
// branch columns; `kindCol` the invoice kind of an invoice table, empty for an order table) and a labour-line
// table (LY current, NM archive).
struct LabourPart
{
    // dateCol is returned as FXIDAT, signCol decides NMQNT1, and lineTable picks the prefix of the
    // line columns.
    QString docTable, orderCol, branchCol, dateCol, signCol, lineTable, kindCol;
};

QString labourPart(const LabourPart &p, const QString &condition)
{
    // QKF311 lines use the LY prefix and any other table the NM prefix; every part returns the
    // line's PCNO under the name NMPCNO, so the unions line up.
    const QString ly = p.lineTable == QLatin1String("QKF311") ? QStringLiteral("LY") : QStringLiteral("NM");
    // NMQNT1 is -1 when the sign column holds 'C' and 1 otherwise, typed decimal(1, 0) in every
    // part; readers multiply CAMTIM by it, so 1.5 hours on a credit note count as -1.5.
    return QStringLiteral("select ") + kCols053 + QStringLiteral(", ") + p.dateCol + QStringLiteral(" as FXIDAT, ")
           + QStringLiteral("cast(CASE when ") + p.signCol + QStringLiteral(" = 'C' then -1 else 1 END as decimal(1, 0)) as NMQNT1, ") + ly
           + QStringLiteral("PCNO as NMPCNO from plqk1pd01.QKF053, plqk1pd01.") + p.docTable + QStringLiteral(", plqk1pd01.")
           + p.lineTable + QStringLiteral(" where CAORNO = ") + p.orderCol + QStringLiteral(" and CABRNN = ") + p.branchCol
           + QStringLiteral(" and ") + ly + QStringLiteral("ORNO = CAORNO and ") + ly + QStringLiteral("BRNN = CABRNN and ")
           + ly + QStringLiteral("LNN1 = CALNNO and ") + condition
           + (p.kindCol.isEmpty() ? QString() : notAnAdvance(p.kindCol));
}

QString qkf053(WorktimeCopyKind k, const WorktimeSqlValues &v)
{
    // Five sources: QKF164 invoices with archived (QKF351) or current (QKF311) lines, QKF110
    // invoices with archived lines, and the order tables QKF010 with current lines and QKF020 with
    // archived lines; only the invoice sources carry a kind column for notAnAdvance.
    const LabourPart fxNm{QStringLiteral("QKF164"), QStringLiteral("FXORNO"), QStringLiteral("FXBRNN"),
                          QStringLiteral("FXIDAT"), QStringLiteral("FXCDE2"), QStringLiteral("QKF351"),
                          QStringLiteral("FXCDE1")};
    const LabourPart fxLy{QStringLiteral("QKF164"), QStringLiteral("FXORNO"), QStringLiteral("FXBRNN"),
                          QStringLiteral("FXIDAT"), QStringLiteral("FXCDE2"), QStringLiteral("QKF311"),
                          QStringLiteral("FXCDE1")};
    const LabourPart efNm{QStringLiteral("QKF110"), QStringLiteral("EFORNO"), QStringLiteral("EFBRNN"),
                          QStringLiteral("EFIDAT"), QStringLiteral("EFCDE2"), QStringLiteral("QKF351"),
                          QStringLiteral("EFCDE1")};
    const LabourPart ajLy{QStringLiteral("QKF010"), QStringLiteral("AJORNO"), QStringLiteral("AJGNN2"),
                          QStringLiteral("AJINDT"), QStringLiteral("AJCD2"), QStringLiteral("QKF311"), {}};
    const LabourPart atNm{QStringLiteral("QKF020"), QStringLiteral("ATORNO"), QStringLiteral("ATGNN2"),
                          QStringLiteral("ATINDT"), QStringLiteral("ATCD2"), QStringLiteral("QKF351"), {}};
    // Ends in " and " so that a condition can follow; it filters on the QKF053 branch CABRNN.
    const QString branch = QStringLiteral("CABRNN = ") + v.branch + QStringLiteral(" and ");
    const QString fxPeriod = inPeriod(QStringLiteral("FXIDAT"), v.periodStart, v.periodEnd);
    const QString union_ = QStringLiteral(" union ");
    switch (k) {
    // PIPAll adds the QKF110 invoices with archived lines and has no branch filter; a plain union
    // also merges rows that come out identical from two parts.
    case WorktimeCopyKind::PIPAll:
        return labourPart(fxNm, fxPeriod) + union_ + labourPart(fxLy, fxPeriod) + union_
               + labourPart(efNm, inPeriod(QStringLiteral("EFIDAT"), v.periodStart, v.periodEnd));
    case WorktimeCopyKind::TETAAll:
        return labourPart(fxNm, fxPeriod) + union_ + labourPart(fxLy, fxPeriod);
    case WorktimeCopyKind::MechHours:
    case WorktimeCopyKind::MechHoursPC: {
        const QString invoiced = QStringLiteral("(AJSTCN = 6 and ")
                                 + inPeriod(QStringLiteral("AJINDT"), v.periodStart, v.periodEnd) + QLatin1Char(')');
        // As in qkf012MechHours: MechHours also takes lines of orders with status 0 or 1, while
        // MechHoursPC takes only the invoiced ones.
        const QString current = k == WorktimeCopyKind::MechHours
                                    ? QStringLiteral("((AJSTCN = 0 or AJSTCN = 1) or ") + invoiced + QLatin1Char(')')
                                    : invoiced;
        // Only the archived part requires a nonzero CAMTIM; the current part keeps lines with zero
        // time.
        return labourPart(ajLy, branch + current) + union_
               + labourPart(atNm, branch + QStringLiteral("ATSTCN = 6 and ")
                                      + inPeriod(QStringLiteral("ATINDT"), v.periodStart, v.periodEnd)
                                      + QStringLiteral(" and CAMTIM <> 0"));
    }
    default: // PIPBranch, TETABranch
        // PIPBranch, TETABranch and any kind not listed get the branch's QKF164 invoices of the
        // period with both line tables.
        return labourPart(fxNm, branch + fxPeriod) + union_ + labourPart(fxLy, branch + fxPeriod);
    }
}

QString qkf014(WorktimeCopyKind k, const WorktimeSqlValues &v)
{
    // Branch kinds filter on ANBRNN; every kind takes the rows with ANINDT in the period.
    QString sql = QStringLiteral("select ANINDT, ANMECH, ANSTIM, ANFTIM, ANSPEL, ANBRNN from plqk1pd01.QKF014 where ");
    if (isBranchCopy(k))
        sql += QStringLiteral("ANBRNN = ") + v.branch + QStringLiteral(" and ");
    return sql + inPeriod(QStringLiteral("ANINDT"), v.periodStart, v.periodEnd);
}

QString qkf419(WorktimeCopyKind k, const WorktimeSqlValues &v)
{
    const QString head = QStringLiteral("select QCMECH, QCSTRD, QCENDD, QCSSHF, QCSPAT from plqk1pd01.QKF419");
    switch (k) {
    case WorktimeCopyKind::PIPBranch:
        return head;
    // TETABranch keeps only the rows of the branch's mechanics by joining QKF028 on BBMECH; the
    // default case reads every row, sorted by mechanic and start date.
    case WorktimeCopyKind::TETABranch:
        return head + QStringLiteral(", plqk1pd01.QKF028 where BBBRAN = ") + v.branch
               + QStringLiteral(" and BBMECH = QCMECH order by QCMECH, QCSTRD");
    default:
        return head + QStringLiteral(" order by QCMECH, QCSTRD");
    }
}

QString qkf497(WorktimeCopyKind k, const WorktimeSqlValues &v)
{
    // A row passes when either date is on or after wideStart and either date is on or before
    // wideEnd, so a row running from before wideStart to after wideEnd passes through TCEXPD >=
    // wideStart and TCSTRD <= wideEnd.
    const QString wide = QStringLiteral(" (TCSTRD >= ") + v.wideStart + QStringLiteral(" or TCEXPD >= ") + v.wideStart
                         + QStringLiteral(") and ") + QStringLiteral(" (TCSTRD <= ") + v.wideEnd
                         + QStringLiteral(" or TCEXPD <= ") + v.wideEnd + QStringLiteral(")");
    QString sql = QStringLiteral("select ") + kCols497 + QStringLiteral(" from plqk1pd01.QKF497");
    // Branch kinds join QKF028 and keep only the branch's mechanics.
    if (isBranchCopy(k))
        sql += QStringLiteral(", plqk1pd01.QKF028 where ") + QStringLiteral(" TCMECH = BBMECH and ")
               + QStringLiteral("BBBRAN = ") + v.branch + QStringLiteral(" and") + wide;
    else
        sql += QStringLiteral(" where") + wide;
    // Only PIPBranch leaves TCSTRD out of the sort.
    return sql + (k == WorktimeCopyKind::PIPBranch ? QStringLiteral(" order by TCMECH, TCNPRO")
                                                    : QStringLiteral(" order by TCMECH, TCNPRO, TCSTRD"));
}

QString qkf498(WorktimeCopyKind k, const WorktimeSqlValues &v)
{
    QString sql = QStringLiteral("select TDDATE, TDSTTM, TDMENO, TDENTM, TDTEXT from plqk1pd01.QKF498");
    if (isBranchCopy(k))
        sql += QStringLiteral(", plqk1pd01.QKF028");
    // Rows with TDMENO 0 are dropped; branch kinds then tie TDMENO to the branch's mechanics in
    // QKF028.
    sql += QStringLiteral(" WHERE TDMENO <> 0 and TDDATE >= ") + v.periodStart + QStringLiteral(" and TDDATE <= ")
           + v.periodEnd;
    if (isBranchCopy(k))
        sql += QStringLiteral(" and TDMENO = BBMECH and BBBRAN = ") + v.branch;
    return sql;
}

QString qkf559(WorktimeCopyKind k, const WorktimeSqlValues &v)
{
    const QString head = QStringLiteral("select VMBRAN, VMDATE, VMMECH, VMAVAL from plqk1pd01.QKF559 where ");
    const QString period = inPeriod(QStringLiteral("VMDATE"), v.periodStart, v.periodEnd);
    // PIPBranch is unsorted, TETABranch sorts by mechanic and date, and the default takes every
    // branch.
    switch (k) {
    case WorktimeCopyKind::PIPBranch:
        return head + period + QStringLiteral(" and VMBRAN = ") + v.branch;
    case WorktimeCopyKind::TETABranch:
        return head + QStringLiteral("VMBRAN = ") + v.branch + QStringLiteral(" and ") + period
               + QStringLiteral(" order by VMMECH, VMDATE");
    default:
        return head + period + QStringLiteral(" order by VMBRAN, VMMECH, VMDATE");
    }
}

// One inner select of the payment-code-11 orders: current (QKF010/QKF311) or archived (QKF020/QKF351)
// orders, lines of code 11 (`selected`) or of the other codes.
QString pcOrdersPart(bool archive, bool selected, const WorktimeSqlValues &v)
{
    // The aliases and prefixes switch between the current pair QKF010/QKF311 (AJ, LY) and the
    // archived pair QKF020/QKF351 (AT, NM).
    const QString o = archive ? QStringLiteral("t020") : QStringLiteral("t010");
    const QString l = archive ? QStringLiteral("t351") : QStringLiteral("t311");
    const QString h = archive ? QStringLiteral("AT") : QStringLiteral("AJ");
    const QString n = archive ? QStringLiteral("NM") : QStringLiteral("LY");
    // Hours are HOUR times QNT1, summed per order; the amount sums AMNT.
    const QString hours = QStringLiteral("sum(") + l + QLatin1Char('.') + n + QStringLiteral("HOUR * ") + l
                          + QLatin1Char('.') + n + QStringLiteral("QNT1)");
    const QString amount = QStringLiteral("sum(") + l + QLatin1Char('.') + n + QStringLiteral("AMNT)");
    const QString keys = o + QLatin1Char('.') + h + QStringLiteral("GNN2, ") + o + QLatin1Char('.') + h.toLower()
                         + QStringLiteral("orno, ") + o + QLatin1Char('.') + h + QStringLiteral("INVN, ") + o
                         + QLatin1Char('.') + h + QStringLiteral("CNUM, ") + o + QLatin1Char('.') + h + QStringLiteral("CA30");
    // The archived part renames its keys to the AJ names, so all four parts of pcOrders share
    // their column names.
    const QString named = archive ? QStringLiteral("t020.ATGNN2 AJGNN2, t020.atorno ajorno, t020.ATINVN AJINVN, "
                                                   "t020.ATCNUM AJCNUM, t020.ATCA30 AJCA30")
                                  : keys;
    // A typed zero: the first row decides a union column's type on the stand-in, and an integer 0 there would cut
    // the hours and amounts after it to whole numbers.
    const QString zero = QStringLiteral("cast(0 as decimal(15, 2))");
    // A selected part puts its code-11 sums into semaphor and semaphor_AMOUNT and a zero into
    // no_semaphor; an unselected part does the reverse for hours and gives a zero amount. Both
    // keep only the branch's status-6 orders invoiced in the period.
    return QStringLiteral("select ") + named + QStringLiteral(", ") + (selected ? hours : zero)
           + QStringLiteral(" semaphor, ") + (selected ? zero : hours) + QStringLiteral(" no_semaphor, ")
           + (selected ? amount : zero) + QStringLiteral(" semaphor_AMOUNT from plqk0pd01.")
           + (archive ? QStringLiteral("QKF020 ") : QStringLiteral("QKF010 ")) + o + QStringLiteral(", plqk0pd01.")
           + (archive ? QStringLiteral("QKF351 ") : QStringLiteral("QKF311 ")) + l + QStringLiteral(" where ") + l
           + QLatin1Char('.') + n.toLower() + QStringLiteral("pcno ") + (selected ? QStringLiteral("= 11") : QStringLiteral("<> 11"))
           + QStringLiteral(" and ") + l + QLatin1Char('.') + n + QStringLiteral("BRNN = ") + o + QLatin1Char('.') + h
           + QStringLiteral("GNN2 and ") + l + QLatin1Char('.') + n + QStringLiteral("ORNO = ") + o + QLatin1Char('.') + h
           + QStringLiteral("ORNO and ") + o + QLatin1Char('.') + h.toLower() + QStringLiteral("stcn = 6 and ")
           + inPeriod(o + QLatin1Char('.') + h + QStringLiteral("INDT"), v.periodStart, v.periodEnd) + QStringLiteral(" and ")
           + o + QLatin1Char('.') + h + QStringLiteral("GNN2 = ") + v.branch + QStringLiteral(" group by ") + keys;
}

QString pcOrders(const WorktimeSqlValues &v)
{
    const QString keys = QStringLiteral("AJGNN2, ajorno, AJINVN, AJCNUM, AJCA30");
    // union all keeps rows that look alike across the four parts, where union would merge them and
    // lose hours; the outer sum per order turns 2 code-11 hours and 3 other hours into
    // HOURS_PC_SELECTED 2 and HOURS_PC_OTHERS 3; PC_SHARE is always 0 here.
    return QStringLiteral(" select AJGNN2 BRANCH, ajorno, AJINVN, AJCNUM, AJCA30, "
                          "cast(sum(semaphor ) as decimal(31, 4)) HOURS_PC_SELECTED, "
                          "cast(sum(no_semaphor) as decimal(31, 4)) HOURS_PC_OTHERS, cast(0 as decimal(5, 2)) as PC_SHARE, "
                          "cast(sum (semaphor_AMOUNT) as decimal(31, 2)) LAB_AMOUNT ")
           + QStringLiteral(" from ( ") + pcOrdersPart(false, true, v) + QStringLiteral(" union all ")
           + pcOrdersPart(false, false, v) + QStringLiteral(" union all ") + pcOrdersPart(true, true, v)
           + QStringLiteral(" union all ") + pcOrdersPart(true, false, v) + QStringLiteral(" ) x group by ") + keys
           + QStringLiteral(" having sum(semaphor ) <> 0 ") + QStringLiteral(" order by ") + keys;
}

QString pcOrderParts(const WorktimeSqlValues &v)
{
    // Code-11 part lines of current orders (QKF010 with QKF310): the amount sums LXAMNT and the
    // cost sums LXDLQA times LXCOST.
    const QString current =
        QStringLiteral("select t010.AJGNN2, t010.ajorno, t010.AJINVN, sum(t310.LXAMNT) semaphor_AMOUNT, "
                       "sum(t310.LXDLQA * t310.LXCOST) semaphor_COST from plqk0pd01.QKF010 t010, plqk0pd01.QKF310 t310 "
                       "where t310.LXPCNO = 11 and t310.LXBRNN = t010.AJGNN2 and t310.LXORNO = t010.AJORNO and "
                       "t010.ajstcn = 6 and ")
        + inPeriod(QStringLiteral("t010.AJINDT"), v.periodStart, v.periodEnd) + QStringLiteral(" and t010.AJGNN2 = ")
        + v.branch + QStringLiteral(" group by t010.AJGNN2, t010.ajorno, t010.AJINVN");
    // The same from archived orders (QKF020 with QKF350), renamed to the AJ columns.
    const QString archive =
        QStringLiteral("select t020.ATGNN2 AJGNN2, t020.atorno ajorno, t020.ATINVN AJINVN, sum(t350.NLAMNT) "
                       "semaphor_AMOUNT, sum(t350.NLDLQA * t350.NLCOST) semaphor_COST from plqk0pd01.QKF020 t020, "
                       "plqk0pd01.QKF350 t350 where t350.NLPCNO = 11 and t350.NLBRNN = t020.ATGNN2 and "
                       "t350.NLORNO = t020.ATORNO and t020.atstcn = 6 and ")
        + inPeriod(QStringLiteral("t020.ATINDT"), v.periodStart, v.periodEnd) + QStringLiteral(" and t020.ATGNN2 = ")
        + v.branch + QStringLiteral(" group by t020.ATGNN2, t020.atorno, t020.ATINVN");
    // union all again, so matching rows from both halves both count; orders whose code-11 parts
    // amount sums to 0 are dropped.
    return QStringLiteral(" select AJGNN2 BRANCH, ajorno, AJINVN, cast(sum(semaphor_AMOUNT ) as decimal(31, 2)) PARTS_AMOUNT, "
                          "cast(sum(semaphor_COST) as decimal(31, 7)) PARTS_COST ")
           + QStringLiteral(" from ( ") + current + QStringLiteral(" union all ") + archive
           + QStringLiteral(" ) x group by AJGNN2, ajorno, AJINVN having sum(semaphor_AMOUNT) <> 0 ")
           + QStringLiteral(" order by AJGNN2, ajorno, AJINVN");
}

} // namespace

// Returns, for one kind of run, the tables to copy in list order, each with the select that fills
// it; the shared steps (bonus, QKF291, QKF495, QKF496, QKF499) are built before the switch and
// reused by the kinds that list them.
QList<WorktimeCopyStep> worktimeCopySteps(WorktimeCopyKind kind, const WorktimeSqlValues &v)
{
    using K = WorktimeCopyKind;
    const auto step = [](const char *table, const QString &sql) { return WorktimeCopyStep{QString::fromLatin1(table), sql}; };
    // PIP_BONUS is read from plqk0pq01, not from the plqk1pd01 library that the other plain steps
    // read.
    const WorktimeCopyStep bonus = step("PIP_BONUS", QStringLiteral("select GRADE, GRADE_DESC, BONUS from plqk0pq01.PIP_BONUS "));
    const QString all = QStringLiteral("select ");
    // Selects the listed columns, without a filter, from the plqk1pd01 table that has the same
    // name as the target.
    const auto plain = [&](const char *table, const QString &columns) {
        return step(table, all + columns + QStringLiteral(" from plqk1pd01.") + QString::fromLatin1(table));
    };
    const WorktimeCopyStep q291 = plain("QKF291", QStringLiteral("LEPCAT, LECS04, LECA20"));
    const WorktimeCopyStep q495 = plain("QKF495", QStringLiteral("TASPAT, TASTRD"));
    const WorktimeCopyStep q496 = plain("QKF496", QStringLiteral("TBSPAT, TBSDAY, TBSHFT"));
    const WorktimeCopyStep q499 = plain("QKF499", kCols499);

    switch (kind) {
    case K::PIPBranch:
        // Only PIPBranch copies QKF012WIP, the branch's clockings on open orders.
        return {step("QKF220", qkf220()), step("QKF028", qkf028(kind, v)), step("QKF012", qkf012(kind, v)),
                step("QKF012WIP", qkf012Wip(v)), step("QKF012I", qkf012I(kind, v)), step("QKF053", qkf053(kind, v)),
                step("QKF014", qkf014(kind, v)), q291, step("QKF419", qkf419(kind, v)), q495, q496,
                step("QKF497", qkf497(kind, v)), step("QKF498", qkf498(kind, v)), q499, step("QKF559", qkf559(kind, v)),
                bonus};
    case K::PIPAll:
        return {step("QKF220", qkf220()), step("QKF028", qkf028(kind, v)), step("QKF012", qkf012(kind, v)),
                step("QKF012I", qkf012I(kind, v)), step("QKF053", qkf053(kind, v)), step("QKF014", qkf014(kind, v)),
                q291, step("QKF419", qkf419(kind, v)), q495, q496, step("QKF497", qkf497(kind, v)),
                step("QKF498", qkf498(kind, v)), q499, step("QKF559", qkf559(kind, v)), bonus};
    case K::TETABranch:
    case K::TETAAll: {
        // The TETA kinds add QKF028EXCL and leave out QKF014 and QKF291; only TETAAll appends the
        // bonus step.
        QList<WorktimeCopyStep> steps{
            step("QKF220", qkf220()), step("QKF028", qkf028(kind, v)), step("QKF028EXCL", qkf028Excl(kind, v)),
            step("QKF012", qkf012(kind, v)), step("QKF012I", qkf012I(kind, v)), step("QKF053", qkf053(kind, v)),
            step("QKF419", qkf419(kind, v)), q495, q496, step("QKF497", qkf497(kind, v)),
            step("QKF498", qkf498(kind, v)), q499, step("QKF559", qkf559(kind, v))};
        if (kind == K::TETAAll)
            steps << bonus;
        return steps;
    }
    case K::MechHours:
        return {step("QKF220", qkf220()), step("QKF028", qkf028(kind, v)), step("QKF012", qkf012(kind, v)),
                step("QKF053", qkf053(kind, v))};
    case K::MechHoursPC:
        // MechHoursPC adds the two code-11 summaries, whose selects read plqk0pd01.
        return {step("QKF220", qkf220()), step("QKF028", qkf028(kind, v)), step("QKF012", qkf012(kind, v)),
                step("QKF053", qkf053(kind, v)), step("MH_PC_INVOICED_ORDERS", pcOrders(v)),
                step("MH_PC_INVOICED_ORDERS_PARTS", pcOrderParts(v))};
    case K::Clockings:
        return {step("QKF012", qkf012(kind, v))};
    case K::SalesXJ:
        // The three SalesXJ selects come from WorktimeSalesXJQueries.
        return {step("SALE_XJ1", saleXJ1Sql(v)), step("SALE_XJ2", saleXJ2Sql(v)), step("SALE_XJ3", saleXJ3Sql(v))};
    }
    // Reached only for a value outside the listed kinds, which gets an empty list.
    return {};
}

} // namespace brx
