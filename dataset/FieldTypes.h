#pragma once

#include "dataset/DataSet.h"

#include <QSqlField>
#include <QString>
#include <QVariant>

namespace brx {

// How a column of a result arrives from a driver, before it becomes a FieldDef.
struct ColumnDescription
{
    QString driverName;      // "QODBC", "QIBASE", ...
    QSqlField field;         // name, Qt type, native type (typeID), length, precision
    QString nativeTypeName;  // ODBC SQL_DESC_TYPE_NAME ("DECIMAL", "decimal", "CHAR"); may be empty
    int nativeScale = -1;    // ODBC SQL_DESC_SCALE; -1 when unknown
};

// The field definition of a column: the host's DECIMAL/NUMERIC and Firebird's scaled integers become Decimal,
// floating types Float, date/time types their own kinds, long texts Memo and binaries Blob.
// `scale` is -1 in `*decimalScale` when a decimal column does not say its scale (the SQLite stand-in).
FieldDef fieldDefFor(const ColumnDescription &column, int *decimalScale = nullptr);

// A driver value as the data set gives it out: decimals as exact decimal text, floats as double, integers as
// integers, dates as QDate (a date-time at midnight from a date column becomes its date), NULL as a null
// value of the field's type.
QVariant dataSetValue(const QVariant &driverValue, FieldType type, int decimalScale);

// A null of the field's type (a null QString for texts and decimals).
QVariant nullValueFor(FieldType type);

// Exact decimal text: "-1234.50". Accepts a point or a comma, a sign, leading zeros and an exponent
// ("1.5e-3"); with `scale` >= 0 the result has exactly that many decimals, rounded half away from zero;
// with -1 the digits stay as given. Text that is no number comes back unchanged.
QString normalizeDecimalText(const QString &text, int scale);

} // namespace brx
