#pragma once

#include "forms/ParamDialogQueries.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace brx {

// The report values and choices of the filter modes of the print-parameter dialog (customer turnover,
// sundry invoices, changes in order part lines), as plain functions; their SQL texts are built in
// forms/ParamDialogQueries.

// The branch text of a report heading ("1, 3") from the checked branch numbers (customer turnover, sales by
// employee); each number is checked to be digits (DataError otherwise).
QString branchHeadingText(const QStringList &checkedNumbers);

// The sale categories of the four rows "Zewnętrzna", "Wewnętrzna", "Gwarancyjna", "Kontraktowa": the bracketed
// code list for the in-clause and the labels for the report ("Zewnętrzne, Gwarancje"). Nothing checked: both
// empty.
struct SaleCategories
{
    QString list;
    QString labels;
};
SaleCategories saleCategories(const QList<bool> &checkedRows);

// The product code of a product-code key ("PRCD" followed by the code): its fifth character. It goes into
// SQL text, so it must be one letter or digit (DataError otherwise).
QString productCodeFromKey(const QString &iykey5);
// The placeholder words of the turnover query, in the order the filters above stand.
QStringList productFilterWords();

// Changes in order part lines: which filter the typed order and part numbers choose (the order number first).
PartsAuditFilter partsAuditFilter(const QString &orderNr, const QString &partNr);

} // namespace brx

namespace brx {

// The claim types and statuses of the claim list, by checked row: the bracketed code list and the names text.
struct CheckedCodes
{
    QString list;
    QString names;     // each chosen word between blanks: " Lada  Warsztat "
    QStringList words; // the chosen words alone, for a heading that lists them: "Lada", "Warsztat"
};
CheckedCodes claimTypes(const QList<bool> &checkedRows);
CheckedCodes claimStatuses(const QList<bool> &checkedRows);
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
    CheckedCodes salesTypes; // names: the heading text, "Zewnętrzne, Kontrakty"
    CheckedCodes channels;   // names: "Lada, Warsztat"
    QString paymentCode;           // orders: " and c.CRCCCN <> 01" per unchecked type; kits: ( 01 , 11 )
    QString paymentText;           // orders: the unchecked rows; kits: the checked rows; ", " between them
    QString branchList;
    QString branchText;            // "1, 12"
    QString kitList;               // kits only
};
// Payment codes go into SQL text unquoted: each must be two digits (DataError otherwise), and the kits
// compare the whole code, so "01" and "11" stay apart.
EmployeeSalesSelection employeeSalesSelection(const EmployeeSalesChoice &choice);

} // namespace brx
