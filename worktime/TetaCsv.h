#pragma once

#include "dataset/DataSet.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace brx {

class DataSet;
class ShellServices;
class TDM;

// The CSV files that TETA reads: Windows-1250 bytes, every line (the last too) ended by CR LF, every field
// followed by ";" (none quoted), line 1 the column names in select order, then one line per row.

// A value without any ";", trimmed, followed by ";" (the header names go through this alone).
QString AppendCSVField(const QString &value);
// A data field cleaned for TETA: trimmed of blanks and control characters, double quotes made apostrophes,
// control characters (carriage return aside) dropped, trimmed, carriage returns dropped, then AppendCSVField.
QString tetaCsvField(const QString &text);
// A value's text: decimal comma, no thousands separator and no trailing zeros ("7,5", "8", "0"), dates
// yyyy-mm-dd, text as stored, NULL empty.
QString tetaValueText(const QVariant &value, FieldType type);

// The whole file of the rows of `rows` from the first (the data set is read to its end).
QByteArray tetaCsvBytes(DataSet &rows);

// Runs `sql` on the local database (the data module's qryTETA) and writes the file `fileName`, replacing an
// existing one only when it is complete. A file that cannot be created or written is told to the user with
// what happened (fileWriteErrorText: no space, no access, no folder) and gives false, the select not run when
// the file could not be created; a failing select throws (DataError) and writes nothing. Once the rows are read
// the local work is committed (nothing open while the user is told anything).
bool SaveQueryToCSV(TDM &dm, ShellServices &shell, const QString &fileName, const QString &sql);

} // namespace brx
