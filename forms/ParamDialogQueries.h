#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace brx {

// The SQL texts the print-parameter dialog builds at run time, as pure functions. Dealer tables are written as
// the checked settings library, a point and the table; dates go in as quoted "yyyy-mm-dd"; typed values go in
// as parameters or as quoted texts with every quote doubled, never so that they can change the statement.

// Branch numbers read from the hidden numbers twin go into SQL text: they must be digits only.
// Throws DataError with a Polish message otherwise.
QString branchNumberForSql(const QString &number);

// The branch list of the checked branches: "select * from " + library + ".tff301", then " where LNBRAN = "
// before the first checked number and " or LNBRAN = " before each further one. No number: every branch.
// The library is checked to be letters and digits; the numbers to be digits (DataError otherwise).
QString selectedBranchesSql(const QString &library, const QStringList &checkedNumbers);
// "select * from " + library + ".tff301" (the branch table of the dealer's library), the library checked.
QString allBranchesSql(const QString &library);

// " ( 1 , 3 ) ": a bracketed list for an SQL in-clause, one blank each side of every bracket and comma;
// the items as given (callers check or quote them).
QString checkedCodesList(const QStringList &items);

// Mode 10: the stock-value snapshots of the dealer's query library ("plqk0pq" + characters 8 and 9 of the
// trimmed library) for a break level (item index 0 to 2) and a period, dates as quoted "yyyy-mm-dd".
QString wartMagNaDzienSql(const QString &library, int levelIndex, const QDate &from, const QDate &to);

// The customers invoiced by the branches of `branchList` (a checked-codes list of digits) in the period,
// from the current and the archive invoice files.
QString invCustomersSql(const QString &library, const QString &branchList, const QDate &from, const QDate &to);

// The four product filters of the turnover sources (current and archive movements, the two labour files);
// an empty code gives four empty filters.
QStringList productFilters(const QString &code);

// Sundry invoices of one branch in the period; the typed filters that are used appear as the parameters
// :pKlient (customer number), :pCusRefer and :pAddRefer (reference fragments, to be bound with a percent
// sign before and after).
QString sundryInvoicesSql(const QString &library, int branch, const QDate &from, const QDate &to,
                          bool byCustomer, bool byCustomerRef, bool byAdditionalRef);

// Parts sales for one payment code (:pPC) of the settings branch in the period, current and archive
// movements, with the customer condition (:pCustomer) when one was typed. `countersOnly`: the movement
// kind 49 (the first text), else every other kind (the second). Written against plqk0pd01.
QString partsSalesPCSql(int branch, const QDate &from, const QDate &to, bool countersOnly, bool byCustomer);

// The claims of the warranty and contract list, with the words parBranch, parClaimType and parClaimStatus
// still in it.
QString gwarKontrSql(const QString &library);

// Changes in order part lines: the filter of each audit source, by order number (:pOrderNr, no dates), by
// part number (:pPartNr, and the period) or by the period alone.
enum class PartsAuditFilter { ByOrder, ByPart, ByPeriod };
QString partsAuditSql(const QString &library, int branch, PartsAuditFilter filter, const QDate &from,
                      const QDate &to);

// The lines of one transfer document, for a header of kind "N" (found by its reference DXREFN) or "M" (found
// by its document number DXSTKM): the current movements of `library` and their archive twin, the archive's
// CQ columns under the DX names, the branch from the header (:DXBRNN) and the period (:OdDaty, :DoDaty).
// Any other kind gives an empty text (the query keeps its own). The library is checked (DataError).
QString transferLinesSql(const QString &library, const QString &kind);

// The statement that writes one row of the local work table PR_LISTA (see correctionPairs), every value
// bound.
QString correctionPairInsertSql();

// One part of the part list of the parts-sold-per-employee report: product code and part number.
struct PartListEntry
{
    QString partCode;
    QString part;
};

// The two part conditions of the parts-sold-per-employee queries, each " and (" + one bracketed pair of
// equalities per listed part, the pairs joined by "or", + ")". `current` compares the current order part
// lines (DC.LXPRP1, DC.LXPRT1), `archived` the archived ones (DC.NLPRP1, DC.NLPRT1). Codes and numbers go
// in as quoted SQL texts with every quote doubled, so no value can change the statement. The list is never
// empty where the dialog builds them (an empty list is refused first); an empty list gives " and ()".
struct PartConditions
{
    QString current;
    QString archived;
};
PartConditions partConditions(const QList<PartListEntry> &parts);

// The statement that leaves one row of each part in LISTA_PART: of rows with the same product code and part
// number only the one with the lowest ID stays, however many copies there were.
QString partListDuplicatesSql();

} // namespace brx
