#pragma once

#include "dataset/DataSet.h"
#include "forms/SalesQueries.h"
#include "xlsx/TemplateSheets.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace brx {

class DataSet;
class ExcelAutomation;
class ShellServices;

// The credit-card sales register: the invoices of a period paid by card, over all branches, one block of
// rows per branch with its own totals, written into "Skeleton/Sprzedaz-KartaKredytowa.xlsx".

// The key of a dealer's branch names in P_QKF220: country code + characters 8 and 9 of LIBRARY ("PL04").
QString dealerKeyOfLibrary(const QString &library);

// The marker row of the first sheet: field names (upper case, "" for a cell without a marker) and their cells'
// number formats, columns 1 to 50.
struct MarkerColumns
{
    int row = 0; // 0: none found in rows 1 to 20
    QStringList names;
    QStringList formats;
    int column(const QString &field) const; // 1-based, 0 when the field has no marker
};

// What one field's value becomes in its marker's cell: RECNO the running number; a date under a date format
// as Excel's day number, or empty up to 1940-01-01 and for the host's no-date (HostDate); a number under a "##"
// format as a number, empty for 0; a number field's value (`type` integer, decimal or float) under any other
// format as a number too, 0 included (a value that is no number is refused, see fieldNumber); anything else its
// trimmed text.
QVariant creditCardCellValue(const QString &field, int lp, const QVariant &value, const QString &format,
                             FieldType type = FieldType::Text);

struct CreditCardFill
{
    QString library;   // settings LIBRARY
    QDate from, to;    // the period
    QDateTime now;     // the print time
    // The display name of a dealer's branch from P_QKF220 (dealer key, branch), empty when none.
    std::function<QString(const QString &dealerKey, int branch)> branchName;
    ShellServices *shell = nullptr; // status panel 3 and the row error box; may be null
};

// What the template must hold: the block sheet "Wzor" and the register's sheet beside it, in either order.
xlsx::SheetsNeeded creditCardTemplateSheets();

// Fills the opened workbook (excel.ExcelSheet is the register's sheet, the one besides "Wzor") from the rows
// (on their first record, maybe none) and deletes the block sheet "Wzor", taken by its name. Throws
// xlsx::XlsxError ("blad: ...") on failure; the caller raises it to the registry, which logs and shows it.
void fillCreditCardRegister(ExcelAutomation &excel, DataSet &rows, const CreditCardFill &fill);

} // namespace brx
