#include "reportframe/ExcelTemplate.h"

#include "core/WaitIndicator.h"
#include "data/fTools.h"
#include "data/frFuncStr.h"
#include "reportframe/MarkerRow.h"
#include "run/ShellServices.h"
#include "xlsx/Workbook.h"

#include <QLocale>
#include <QScopeGuard>

#include <charconv>
#include <vector>

namespace brx {

namespace {

// "1234.50", "-0.05": the nearest double, read with a point whatever the user's locale. Plain decimal
// text is read without QLocale, which costs more than the rest of a cell.
double decimalTextToDouble(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    char buffer[64];
    const qsizetype n = trimmed.size();
    bool plain = n > 0 && n < qsizetype(sizeof buffer);
    for (qsizetype i = 0; plain && i < n; ++i) {
        const char16_t c = trimmed[i].unicode();
        plain = (c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0);
        buffer[i] = char(c);
    }
    if (plain) {
        double value = 0;
        const auto result = std::from_chars(buffer, buffer + n, value);
        if (result.ec == std::errc() && result.ptr == buffer + n) {
            *ok = true;
            return value;
        }
    }
    return QLocale::c().toDouble(trimmed, ok);
}

} // namespace

void ExcelCellValue(const QString &FieldName, int RecordNumber, int ColumnIndex, QVariant &Value, FieldType Type)
{
    if (ColumnIndex == -1)
        return;
    if (FieldName.compare(QLatin1String("RECNO"), Qt::CaseInsensitive) == 0) {
        Value = RecordNumber;
        return;
    }
    if (Value.isNull() || !Value.isValid()) {
        Value = QString();
        return;
    }
    switch (Type) {
    case FieldType::Integer: {
        bool ok = false;
        const qlonglong n = Value.toLongLong(&ok);
        Value = ok ? QVariant(n) : QVariant(Value.toString());
        return;
    }
    case FieldType::Decimal:
    case FieldType::Float: {
        // Decimals arrive as exact text ("1234.50"): read with a point whatever the user's locale.
        bool ok = false;
        const double d = Value.typeId() == QMetaType::QString ? decimalTextToDouble(Value.toString(), &ok)
                                                              : Value.toDouble(&ok);
        Value = ok ? QVariant(d) : QVariant(Value.toString());
        return;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        // Compared by date and time of day, so that no time-zone conversion runs per cell.
        static const QDate limit(1940, 1, 1);
        if (Value.typeId() == QMetaType::QDate) {
            const QDate date = Value.toDate();
            if (!date.isValid() || date <= limit)
                Value = QString();
            return;
        }
        const QDateTime when = Value.toDateTime();
        const QDate date = when.date();
        if (!when.isValid() || date < limit || (date == limit && when.time() == QTime(0, 0)))
            Value = QString();
        else
            Value = when;
        return;
    }
    case FieldType::Boolean:
        Value = Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return;
    case FieldType::Time:
        Value = Value.toTime().toString(QStringLiteral("hh:mm:ss"));
        return;
    default:
        // The host's CHAR columns come blank-padded: the cell keeps the text without them, as the grids show it.
        Value = TrimTrailingBlanks(Value.toString());
        return;
    }
}

void FillExcelTemplate(ShellServices *Owner, xlsx::Worksheet &Sheet, DataSet &DataSet, int &MarkerRow, int &RowCount)
{
    WaitIndicator cursor;
    DataSet.first();

    QStringList names;
    try {
        const auto marker = findMarkerRow(Sheet);
        if (marker.row) {
            MarkerRow = marker.row;
            names = marker.fields;
        }
    } catch (const xlsx::XlsxError &e) {
        // The run's failure: the registry logs it once and the main window shows it once.
        throw xlsx::XlsxError(QStringLiteral("blad odczytu naglowku pliku excela: ") + QLatin1Char(' ') + e.message());
    }

    // Field -> column, for the fields that a marker names (the first column of a name counts).
    struct Target
    {
        int field;
        int column;
        QString name;
        FieldType type;
    };
    std::vector<Target> targets;
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        const FieldDef f = DataSet.field(i);
        if (f.type == FieldType::Blob || f.type == FieldType::Memo)
            continue;
        for (int k = 0; k < names.size(); ++k)
            if (names[k].compare(f.name, Qt::CaseInsensitive) == 0) {
                targets.push_back({i, k + 1, f.name, f.type});
                break;
            }
    }

    RowCount = 0;
    StatusCounter counter([Owner](const QString &text) {
        if (Owner)
            Owner->setStatusPanel(3, text);
    });
    // The whole count is shown at the end, however the loop ends.
    const auto finalCount = qScopeGuard([&counter, &RowCount] {
        counter.count(RowCount);
        counter.finish();
    });

    // A statement longer than the sheet stops with a message before its first row, not at the sheet's end.
    const auto tooLong = [&Sheet]() {
        return xlsx::XlsxError(QStringLiteral("Zestawienie nie mieści się w arkuszu \"%1\": arkusz Excela ma najwyżej %2 wierszy")
                                   .arg(Sheet.name())
                                   .arg(xlsx::kMaxRows));
    };
    if (qint64(MarkerRow) + DataSet.recordCount() - 1 > xlsx::kMaxRows)
        throw tooLong();
    for (bool more = !DataSet.eof() && DataSet.row() >= 0; more; more = DataSet.next()) {
        const int row = MarkerRow + RowCount;
        if (row > xlsx::kMaxRows)
            throw tooLong();
        for (const Target &t : targets) {
            QVariant value = DataSet.value(t.field);
            ExcelCellValue(t.name, DataSet.row() + 1, t.column - 1, value, t.type);
            if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
                Sheet.clearValue(row, t.column);
            else
                Sheet.setValue(row, t.column, value);
        }
        counter.count(RowCount);
        ++RowCount;
    }
}

} // namespace brx
