/*
 * Turns query records into cell values for the marker-row templates and writes them.
 * fillMarkerRows maps each field to its marker column once. It then passes each record's values to
 * markerCellValue, together with the number format of the marker row's template cell.
 * writePeriodHeader fills the header cells of the same templates independently of the row filling.
 */
#include "reports/MarkerRowFill.h"

#include "dataset/DataSet.h"
#include "reportframe/ExcelAutomation.h"
#include "reportframe/PrintDate.h"
#include "reports/ExcelStatement.h"
#include "reports/InvoiceStatements.h"
#include "xlsx/NumberFormat.h"

namespace brx {

QVariant markerCellValue(const QVariant &value, const QString &numberFormat, FieldType type, const QString &field,
                         EmptyZeros zeros)
{
    // Only a null string counts as NULL here; an empty but non-null string goes on and ends up as
    // empty text.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
        return QString();
    // The template's format is compared in the file's form that fileNumberFormat gives for the
    // comma pattern, so any other spelling of it is not an amount cell.
    static const QString amountFormat = xlsx::fileNumberFormat(QStringLiteral("##0,00"));
    const bool amountCell = numberFormat == amountFormat;
    // A whole-number cell ("0", the templates' counts) takes a number as well: "1", not a text or "1,00".
    const bool countCell = numberFormat == QLatin1String("0");
    const auto number = [&](double n) {
        const bool empty = amountCell || (countCell && zeros == EmptyZeros::InAmountAndCountCells);
        return n == 0 && empty ? QVariant(QString()) : QVariant(n);
    };
    switch (type) {
    case FieldType::Integer:
    case FieldType::Decimal:
    case FieldType::Float:
        return number(fieldNumber(field, value));
    case FieldType::Date:
    case FieldType::DateTime: {
        // A date-time at midnight is the day; the cell shows it as the day.
        const QDateTime when = value.toDateTime();
        if (!when.isValid())
            return value.toString();
        return when.time() == QTime(0, 0) ? QVariant(when.date()) : QVariant(when);
    }
    default:
        break;
    }
    const QString text = value.toString();
    if (amountCell || countCell) {
        bool ok = false;
        const double n = text.trimmed().toDouble(&ok);
        if (ok)
            return number(n);
    }
    return text;
}

int fillMarkerRows(ExcelWorksheet &sheet, const MarkerRow &marker, DataSet &rows, const std::function<void(int)> &progress,
                   EmptyZeros zeros)
{
    // Column of every field the marker names, -1 for the others.
    QList<int> columns;
    for (int f = 0; f < rows.fieldCount(); ++f) {
        const FieldDef def = rows.field(f);
        // Fields the marker does not name (column 0) and memo and blob fields get -1, and those
        // fields are never written.
        const int column = def.type == FieldType::Memo || def.type == FieldType::Blob ? 0 : marker.column(def.name);
        columns << (column == 0 ? -1 : column);
    }
    int n = 0;
    // n grows in the loop's step, so records are still counted when a missing marker row makes the
    // body skip; progress is then never called.
    for (bool ok = rows.first(); ok; ok = rows.next(), ++n) {
        if (marker.row == 0)
            continue;
        const int row = marker.row + n;
        for (int f = 0; f < columns.size(); ++f) {
            if (columns.at(f) < 0)
                continue;
            ExcelRange cell = sheet.Cells(row, columns.at(f));
            const FieldDef def = rows.field(f);
            // The format comes from the marker row's cell for every record, not from the row being
            // written.
            cell.setValue(markerCellValue(rows.value(f), sheet.Cells(marker.row, columns.at(f)).NumberFormat(), def.type,
                                          def.name, zeros));
        }
        if (progress)
            progress(n);
    }
    return n;
}

void writePeriodHeader(ExcelWorksheet &sheet, DataSet &company, const QString &from, const QString &to,
                       const QDateTime &now, const QString &printDateCell)
{
    sheet.Range(printDateCell).setValue(printDateText(now));
    // The placeholders are replaced before the company row is checked, so the period is filled in
    // even when the company query has no row.
    fillPeriodPlaceholder(sheet, QStringLiteral("A3"), QStringLiteral("[OdDaty]"), from);
    fillPeriodPlaceholder(sheet, QStringLiteral("A3"), QStringLiteral("[DoDaty]"), to);
    if (!company.first())
        return;
    const auto text = [&](const char *field) { return company.value(QLatin1String(field)).toString().trimmed(); };
    sheet.Cells(1, 1).setValue(text("ILCONM"));
    sheet.Cells(2, 1).setValue(QString(text("IMBRNM") + QLatin1Char(' ') + text("IMADD1") + QLatin1Char(' ') + text("IMADD2")));
}

} // namespace brx
