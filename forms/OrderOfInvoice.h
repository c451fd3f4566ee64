#pragma once

#include <QString>

namespace brx {

// The order header of an invoiced line, in whichever generation holds it: the dealer system moves invoiced
// orders from the current file QKF010 (AJ…) into the archive QKF020 (AT…) on its own schedule, and the invoiced
// labour lines from QKF162 into QKF293 on another, so a line of either file may have its order in either file.
// As host SQL: two left outer joins by branch and invoice number, the current header as OC and the archive one
// as OA, the archive joined only when the current file lacks the invoice, so a line meets one order at most.
// `branch` and `invoice` are the line's columns. A line without an order in either file keeps nulls there.
// Example: orderOfInvoiceJoins("V.BRNN", "V.INVN") gives
//   " left outer join plqk0pd01.QKF010 OC on OC.AJGNN2 = V.BRNN and OC.AJINVN = V.INVN and OC.AJINVN <> 0
//     left outer join plqk0pd01.QKF020 OA on OA.ATGNN2 = V.BRNN and OA.ATINVN = V.INVN and OA.ATINVN <> 0
//     and OC.AJINVN is null"
inline QString orderOfInvoiceJoins(const QString &branch, const QString &invoice)
{
    return QStringLiteral(" left outer join plqk0pd01.QKF010 OC on OC.AJGNN2 = %1 and OC.AJINVN = %2 and OC.AJINVN <> 0"
                          " left outer join plqk0pd01.QKF020 OA on OA.ATGNN2 = %1 and OA.ATINVN = %2 and OA.ATINVN <> 0"
                          " and OC.AJINVN is null")
        .arg(branch, invoice);
}

// The column of that order with the twin suffix `suffix`: orderOfInvoiceColumn("CD2") gives
// "coalesce(OC.AJCD2, OA.ATCD2)", the credit flag of the order from the file that holds it.
inline QString orderOfInvoiceColumn(const char *suffix)
{
    return QStringLiteral("coalesce(OC.AJ%1, OA.AT%1)").arg(QLatin1String(suffix));
}

} // namespace brx
