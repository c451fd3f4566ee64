#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace brx {

// The SQL texts and report values of the filter modes of the print-parameter dialog (customer turnover,
// sundry invoices, changes in order part lines), as plain functions. Dealer tables are written as the
// settings library, a point and the table; dates go in as quoted "yyyy-mm-dd"; typed values go in as
// parameters, never as text.

// Customer turnover: the branch text of the report (" 1,  3, ") from the checked branch numbers; each number
// is checked to be digits (DataError otherwise).
QString turnoverBranchText(const QStringList &checkedNumbers);

// The sale categories of the four rows "Zewnętrzna", "Wewnętrzna", "Gwarancyjna", "Kontraktowa": the bracketed
// code list for the in-clause and the labels for the report. Nothing checked: both empty.
struct SaleCategories
{
    QString list;
    QString labels;
};
SaleCategories saleCategories(const QList<bool> &checkedRows);

// The customers invoiced by the branches of `branchList` (a checked-codes list of digits) in the period,
// from the current and the archive invoice files.
QString invCustomersSql(const QString &library, const QString &branchList, const QDate &from, const QDate &to);

// The product code of a product-code key ("PRCD" followed by the code): its fifth character. It goes into
// SQL text, so it must be one letter or digit (DataError otherwise).
QString productCodeFromKey(const QString &iykey5);
// The four product filters of the turnover sources (current and archive movements, the two labour files);
// an empty code gives four empty filters.
QStringList productFilters(const QString &code);
// The placeholder words of the turnover query, in the order the filters above stand.
QStringList productFilterWords();

// Sundry invoices of one branch in the period; the typed filters that are used appear as the parameters
// :pKlient (customer number), :pCusRefer and :pAddRefer (reference fragments, to be bound with a percent
// sign before and after).
QString sundryInvoicesSql(const QString &library, int branch, const QDate &from, const QDate &to,
                          bool byCustomer, bool byCustomerRef, bool byAdditionalRef);

// Changes in order part lines: one filter per audit source, by order number (:pOrderNr, no dates), else by
// part number (:pPartNr, and the period), else by the period alone.
enum class PartsAuditFilter { ByOrder, ByPart, ByPeriod };
PartsAuditFilter partsAuditFilter(const QString &orderNr, const QString &partNr);
QString partsAuditSql(const QString &library, int branch, PartsAuditFilter filter, const QDate &from,
                      const QDate &to);

} // namespace brx

namespace brx {

// Parts sales for one payment code (:pPC) of the settings branch in the period, current and archive
// movements, with the customer condition (:pCustomer) when one was typed. `countersOnly`: the movement
// kind 49 (the first text), else every other kind (the second). Written against plqk0pd01.
QString partsSalesPCSql(int branch, const QDate &from, const QDate &to, bool countersOnly, bool byCustomer);

// The claim types and statuses of the claim list, by checked row: the bracketed code list and the names text.
struct CheckedCodes
{
    QString list;
    QString names;
};
CheckedCodes claimTypes(const QList<bool> &checkedRows);
CheckedCodes claimStatuses(const QList<bool> &checkedRows);
// The claims of the warranty and contract list, with the words parBranch, parClaimType and parClaimStatus
// still in it.
QString gwarKontrSql(const QString &library);

// The working-time export: the period state from the two date pairs and the four switches.
struct TetaPeriods
{
    QDate odDaty, doDaty, pipOdDaty, pipDoDaty;
};
TetaPeriods tetaPeriods(const QDate &hoursFrom, const QDate &hoursTo, const QDate &spFrom, const QDate &spTo,
                        bool anyHours, bool shiftPattern);

} // namespace brx

namespace brx {

// The selections of the sales-by-employee reports (closed orders per employee, kits per employee): what the
// page's lists give, and the lists, conditions and texts that go into the report and its queries.
struct EmployeeSalesChoice
{
    QList<bool> salesTypes;        // the four sales-type rows
    QList<bool> channels;          // "Lada", "Warsztat"
    QStringList paymentRows;       // "01 Gotówka": code, a blank, the name
    QList<bool> paymentChecked;
    QStringList checkedBranchNumbers;
    QString library;               // the dealer number is its characters 8 and 9
    int kitRange = -1;             // kits only: the item of the kit range; -1 for the order reports
};
struct EmployeeSalesSelection
{
    CheckedCodes salesTypes;
    CheckedCodes channels;
    QString paymentCode;           // orders: " and c.CRCCCN <> 01" per unchecked type; kits: ( 01 , 11 )
    QString paymentText;           // orders: the unchecked rows; kits: the checked rows; each + ", "
    QString branchList;
    QString branchText;
    QString kitList;               // kits only
};
// Payment codes go into SQL text unquoted: each must be two digits (DataError otherwise), and the kits
// compare the whole code, so "01" and "11" stay apart.
EmployeeSalesSelection employeeSalesSelection(const EmployeeSalesChoice &choice);

} // namespace brx
