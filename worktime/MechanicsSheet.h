#pragma once

#include <QString>

#include <functional>

namespace brx {

class DataSet;
class ExcelWorksheet;

// The mechanics sheet that the Workshop Performance statement and the WM hours calculator share: the
// month's summary rows written from the template's marker row (the first of rows 1 to 20 whose column A
// begins with "#["), one inserted row per record below it, the header cells, then ten rows deleted right
// after the written rows so that the template's spare rows go and its totals row follows the data.

struct MechanicsSheetHeader
{
    QString company;        // A2: ILCONM of the local QKF220
    QString monthYear;      // E2: "miesiąc/rok:  marzec/2024"
    QString printDate;      // "Data wydruku : 2024-04-05 10:12:00"
    QString printDateCell;  // T1 (statement), U1 (calculator)
    QString caption;        // the main window's caption
    QString captionCell;    // T2, U2
};

// The status line while a person's month is summed: "Trwa wyprowadzanie danych raportu do pliku <path> -
// proszę czekać - 101 Jan Kowalski".
QString mechanicStatusText(const QString &outputPath, const QString &mechno, const QString &name);

// "miesiąc/rok:  " + the system's full name of the month + "/" + year.
QString mechanicsMonthYearText(int month, int year);

struct MechanicsSheetRows
{
    int marker = 0;  // the marker row; 0: the template has none (nothing written, no row touched)
    int written = 0; // rows written from the marker row down
};

// Writes the header and one row per record of `rows` (from its first record; "RECNO" is the running number,
// numbers stay numbers, a marker that names no field keeps its text in the first row). `extraRow` (may be
// empty) then writes into the row after the records and returns true when it used it. The ten rows after the
// written ones are deleted.
MechanicsSheetRows fillMechanicsSheet(ExcelWorksheet &sheet, DataSet &rows, const MechanicsSheetHeader &header,
                                      const std::function<bool(int row, int records)> &extraRow = {});

// "KONIEC ZESTAWIENIA" in bold into column B of `row`.
void writeEndOfStatement(ExcelWorksheet &sheet, int row);

} // namespace brx
