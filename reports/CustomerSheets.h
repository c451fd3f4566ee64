#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace brx {

class DataSet;
class Query;
namespace xlsx {
class Worksheet;
}

// The customer sheets written straight into their workbooks: one writer, three kinds told by a table
// (customerSheetLayout). One row per customer from the template's first data row down, columns A to W:
// running number, customer number, name and address, account data, vehicle count and turnover; totals
// (SUM formulas) in the row below the last customer.
enum class CustomerSheet { Period, PreviousYear, List };

struct CustomerSheetLayout
{
    QString statusTitle;      // "DANE KLIENTÓW", "LISTA KLIENTÓW"; empty: the plain per-customer status
    int branchRow = 0;        // row of "Firma " + branch name in column C
    int periodRow = 0;        // row of the period in column C (0: none)
    int printDateRow = 0;     // row of "Data wydruku : " in column C
    int firstDataRow = 0;     // the template's first data row (Excel rows from 1)
    int lastColumn = 0;       // last column written, from 0 (W = 22)
    QString numberField;      // the customer number: "fcnum" or "CRCUNO"
};
const CustomerSheetLayout &customerSheetLayout(CustomerSheet kind);

// Column M: the balance as a percentage of the credit limit, 0 without a limit; rounded to 0.01.
// Example: balance 250, limit 1000 -> 25; balance 1, limit 3 -> 33.33; limit 0 -> 0.
double creditUsePercent(double balance, double creditLimit);

// Where the writer reads what it writes.
struct CustomerSheetData
{
    DataSet *customers = nullptr; // open; its current row moves
    DataSet *branch = nullptr;    // qryOddz of the run's branch (IMBRNM), or nullptr
    QDate from, to;               // the period of the header (kinds with a period row)
    QDate today;
    // Per customer: the vehicle-count query and the turnover query, each opened for the customer's row and
    // closed again (nullptr: the list kind reads VehCount from the customers and writes no turnover).
    Query *vehicles = nullptr;
    Query *turnover = nullptr;
    std::function<void(const QString &)> status; // the status line; may be empty
};

// Writes the sheet; returns the number of customers. Host and workbook failures throw.
int writeCustomerSheet(xlsx::Worksheet &sheet, CustomerSheet kind, const CustomerSheetData &data);

} // namespace brx
