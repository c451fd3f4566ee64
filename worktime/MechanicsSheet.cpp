/*
 * Fills the mechanics sheet that two reports share: the header cells, one inserted row per record
 * from the template's marker row, an optional extra row, and the deletion of the template's spare
 * rows. It also builds the status and month texts and writes the end-of-statement line.
 */
#include "worktime/MechanicsSheet.h"

#include "dataset/DataSet.h"
#include "reportframe/ExcelAutomation.h"
#include "reportframe/ExcelTemplate.h"
#include "reportframe/MarkerRow.h"
#include "reports/ExcelStatement.h"

#include <QLocale>

namespace brx {

QString mechanicStatusText(const QString &outputPath, const QString &mechno, const QString &name)
{
    return QStringLiteral("Trwa wyprowadzanie danych raportu do pliku ") + outputPath + QStringLiteral(" - proszę czekać - ")
           + mechno + QLatin1Char(' ') + name;
}

QString mechanicsMonthYearText(int month, int year)
{
    return QStringLiteral("miesiąc/rok:  ") + QLocale::system().standaloneMonthName(month) + QLatin1Char('/')
           + QString::number(year);
}

MechanicsSheetRows fillMechanicsSheet(ExcelWorksheet &sheet, DataSet &rows, const MechanicsSheetHeader &header,
                                      const std::function<bool(int row, int records)> &extraRow)
{
    MechanicsSheetRows result;
    sheet.Range(QStringLiteral("A2")).setValue(header.company);
    sheet.Range(header.printDateCell).setValue(header.printDate);
    sheet.Range(header.captionCell).setValue(header.caption);
    sheet.Range(QStringLiteral("E2")).setValue(header.monthYear);

    // Without a marker row the function returns before any row is inserted or deleted, but after
    // the header cells are written.
    result.marker = findMarkerRow(*sheet.sheet()).row;
    if (result.marker == 0)
        return result;
    const int records = rows.recordCount();
    // The rows are inserted below the marker first, so the template's rows under it move down
    // before the records are filled in.
    if (records > 0)
        sheet.sheet()->insertRows(result.marker + 1, records, true);
    int marker = result.marker;
    int count = 0;
    FillExcelTemplate(nullptr, *sheet.sheet(), rows, marker, count);
    result.written = count;
    // extraRow receives the row just after the records and the record count.
    if (extraRow && extraRow(result.marker + count, count))
        ++result.written;
    // For example, marker row 8 with 5 records and a used extra row gives written 6, so rows 14 to
    // 23 are deleted.
    sheet.sheet()->deleteRows(result.marker + result.written, 10);
    return result;
}

void writeEndOfStatement(ExcelWorksheet &sheet, int row)
{
    // Column 2 is B.
    ExcelRange cell = sheet.Cells(row, 2);
    writeEndOfStatement(cell);
    cell.setFontBold(true);
}

} // namespace brx
