#pragma once

#include <QString>

namespace brx {

// The host SQL of the invoice and parts statements (workbooks filled from a template's marker row). Every
// text names its tables with the library placeholder plqk0pd01 and takes its period as bound parameters:
// ":P_OD_DATY" and ":P_DO_DATY" (dates), and for the discounted parts control ":P_FROM_DATE", ":P_TO_DATE"
// and ":P_IMBRKY" (the branch number).

// The KSeF invoice query (current and archive invoices of the period with branch, customer, order header,
// payment terms, signed amounts, correction flags, KSeF transmission and e-invoice numbers), in its three uses:
enum class KsefInvoiceList {
    ExternalAll, // all external invoices: kind D, and of the other kinds those whose order has the code 'E'
    Advance,     // advance invoices only (kind D)
};
// The invoice query with the customer's name CSCNMZ after AJORNO, the list's filter and
// " order by a.FXBRNN, a.FXINVN, a.FXIDAT ".
QString ksefInvoicesSql(KsefInvoiceList list);
// The aggregated corrections: the external invoices of the period that are no plain invoice (flag F),
// grouped by the corrected invoice's number and the invoice date, summed over every invoice of the same
// branch and order in the period.
QString ksefCorrectionsSql();

// The workshop and counter invoice register: three selects joined by " union " (current orders with current
// invoices, archive orders with current invoices, archive orders with archive invoices; order and invoice by
// the order number), no kind M, the branches of `branchList`, " order by 1, 3". `branchList` must pass
// isBranchNumberList (the caller checks it; the text goes into the SQL as it stands).
QString invoiceRegisterSql(const QString &branchList);
// " ( 1 , 2 ) ": a bracketed, comma-separated list of at least one branch number (digits only).
bool isBranchNumberList(const QString &text);

// Stock movements of kind D (receipts) of the period with part and supplier, every branch.
QString partsPurchaseSql();
// Stock movements of kind I (sales) of the period with part, customer and the e-invoice number, every branch.
QString partsSalesSql();
// Part lines of the branch's invoices of the period sold to external customers with a discount, both
// generations, with contract data and the e-invoice number.
QString discountedPartsSalesSql();

} // namespace brx
