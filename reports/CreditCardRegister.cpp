/*
 * Writes the credit-card register into an opened workbook. scanMarkers reads the register sheet's
 * marker row into field names and number formats, and Writer puts each record's fields into the
 * columns those markers name, converting every value through creditCardCellValue. Records are
 * walked in order; whenever the branch read by branchOf changes, the running block gets its
 * totals, the rows A6:M13 of the "Wzor" sheet are copied below it, and the new block is labelled
 * and numbered from 1 again. After the last record come the final totals, the print time in I1 and
 * the end-of-statement line, and only then is "Wzor" deleted, because every block copy reads from
 * it.
 */
#include "reports/CreditCardRegister.h"

#include "data/fTools.h"
#include "core/Log.h"
#include "dataset/DataSet.h"
#include "reportframe/ExcelAutomation.h"
#include "reportframe/MarkerRow.h"
#include "reportframe/PrintDate.h"
#include "reports/ExcelStatement.h"
#include "run/ShellServices.h"
#include "xlsx/NumberFormat.h"

#include <QCoreApplication>

namespace brx {

namespace {

const QString kBlockSheet = QStringLiteral("Wzor");
const int kMarkerColumns = 50;

} // namespace

QString dealerKeyOfLibrary(const QString &library)
{
    // Index 7 is the eighth character, so this takes characters 8 and 9; a LIBRARY shorter than 8
    // characters adds nothing after the country code.
    return libraryCountryCode(library) + library.mid(7, 2);
}

int MarkerColumns::column(const QString &field) const
{
    // Names were stored upper case by scanMarkers, so the field is trimmed and upper-cased to
    // match; index i is column i + 1. A blank field returns 0 even though unmarked columns hold
    // "", so it never matches the first unmarked column.
    const int i = names.indexOf(field.trimmed().toUpper());
    return field.trimmed().isEmpty() || i < 0 ? 0 : i + 1;
}

QVariant creditCardCellValue(const QString &field, int lp, const QVariant &value, const QString &format, FieldType type)
{
    // RECNO is never read from the record: the running number within the branch block is written,
    // so numbering restarts at 1 in each block.
    if (field.compare(QLatin1String("RECNO"), Qt::CaseInsensitive) == 0)
        return lp;
    const QString text = value.isNull() ? QString() : value.toString();
    const QString lower = format.toLower();
    static const QString amount = xlsx::fileNumberFormat(QStringLiteral("##0,00"));
    // A date column is one whose format shows a year ("yyyy-mm-dd", "rr-mm-dd"); a text in quotes is no code.
    if (xlsx::numberFormatShowsYear(format)) {
        // A value that HostDate cannot make a valid date falls through to the empty text below.
        const QDate d = HostDate(value);
        // Excel's day number: days since 1899-12-30; dates up to 1940-01-01 stand for "no date".
        if (d.isValid() && d > QDate(1940, 1, 1))
            return double(QDate(1899, 12, 30).daysTo(d));
        return QString();
    }
    // Only these amount cells turn a zero into an empty cell; any other format writes 0 as a
    // number.
    const bool amountCell = lower == amount || lower.contains(QLatin1String("##"));
    const bool numberField = type == FieldType::Integer || type == FieldType::Decimal || type == FieldType::Float;
    // A null value of a number field skips this branch and ends as empty trimmed text; a non-null
    // one is converted by fieldNumber.
    if (numberField && !text.isNull()) {
        const double n = fieldNumber(field, value);
        return n == 0 && amountCell ? QVariant(QString()) : QVariant(n);
    }
    if (amountCell) {
        bool ok = false;
        const double n = text.trimmed().toDouble(&ok);
        if (ok)
            return n == 0 ? QVariant(QString()) : QVariant(n);
    }
    return text.trimmed();
}

namespace {

MarkerColumns scanMarkers(const ExcelWorksheet &sheet)
{
    MarkerColumns m;
    m.row = findMarkerRow(*sheet.sheet()).row;
    // The first branch label goes two rows above the marker row, so a marker row below 3 (0 means
    // none found) leaves no room for it.
    if (m.row < 3)
        throw xlsx::XlsxError(QString::fromUtf8("Wzorzec zestawienia nie ma wiersza znaczników (#[...]) "
                                                "w wierszach 3 do 20 kolumny A."));
    // The register's variant: all 50 columns of the marker row, a cell without "#[" naming no field.
    for (int c = 1; c <= kMarkerColumns; ++c) {
        const ExcelRange cell = sheet.Cells(m.row, c);
        const QString text = cell.Text();
        const QString name = text.startsWith(QLatin1String("#[")) ? markerFieldName(text).toUpper() : QString();
        m.names << name;
        // Unmarked columns keep an empty format, so names and formats both hold 50 entries and
        // column() - 1 indexes formats.
        m.formats << (name.isEmpty() ? QString() : cell.NumberFormat());
    }
    return m;
}

class Writer
{
public:
    Writer(ExcelAutomation &excel, const CreditCardFill &fill) : m_excel(excel), m_sheet(excel.ExcelSheet), m_fill(fill) {}

    void label(int row, int branch)
    {
        // branchName is optional; without it, or when it returns blanks, the label shows the bare
        // branch number.
        const QString name = m_fill.branchName ? m_fill.branchName(dealerKeyOfLibrary(m_fill.library), branch) : QString();
        ExcelRange cell = m_sheet.Cells(row, 1);
        cell.setValue(QString(QStringLiteral("Oddzial: ") + (name.trimmed().isEmpty() ? QString::number(branch) : name.trimmed())));
        cell.setFontBold(true);
    }

    void totals(int totalsRow, int firstRow)
    {
        // The totals sum columns I, J and K from the block's first data row to the row above the
        // totals; firstRow 8 and totalsRow 20 sum rows 8 to 19.
        for (const char *c : {"I", "J", "K"})
            m_sheet.Cells(totalsRow, QLatin1String(c)).setFormula(sumFormula(QLatin1String(c), firstRow, totalsRow - 1));
        m_sheet.Cells(totalsRow, QStringLiteral("F")).setValue(QString::fromUtf8("Suma forma płatności: Karta kredytowa:"));
    }

    void row(DataSet &rows, const MarkerColumns &m, int sheetRow, int lp)
    {
        for (int f = 0; f < rows.fieldCount(); ++f) {
            const FieldDef def = rows.field(f);
            // Blob and memo fields are never written, even when a marker names them.
            if (def.type == FieldType::Blob || def.type == FieldType::Memo)
                continue;
            const int col = m.column(def.name);
            if (col == 0)
                continue;
            // col comes from column() and so lies from 1 to 50, which makes col - 1 an index into
            // the formats.
            m_sheet.Cells(sheetRow, col).setValue(creditCardCellValue(def.name, lp, rows.value(f), m.formats[col - 1], def.type));
        }
    }

    void copyBlock(int firstRow)
    {
        // The block sheet is found by name in the first workbook each time, so it must stay until
        // the last branch change.
        ExcelWorksheet block = m_excel.ExcelApp->Workbooks(1).WorkSheets(kBlockSheet);
        // The eight rows A6:M13 land with their top-left cell at column A of firstRow.
        block.Range(QStringLiteral("A6"), QStringLiteral("M13")).Copy(m_sheet.Cells(firstRow, 1));
    }

private:
    ExcelAutomation &m_excel;
    ExcelWorksheet m_sheet;
    const CreditCardFill &m_fill;
};

int branchOf(const DataSet &rows)
{
    // The branch is the decimal field AJGNN2 truncated to an int; records must arrive grouped by
    // it, since only a change between neighbours starts a block.
    return int(rows.decimalValue(QStringLiteral("AJGNN2")));
}

// A failure while writing: it rises with the text the user is shown ("blad: ...") to the registry, which
// logs and shows it once.
[[noreturn]] void failWith(const QString &text)
{
    throw xlsx::XlsxError(QStringLiteral("blad: ") + text);
}

} // namespace

xlsx::SheetsNeeded creditCardTemplateSheets()
{
    // The block sheet by name and a count of 2: "Wzor" plus the register's sheet.
    return {{kBlockSheet}, 2};
}

void fillCreditCardRegister(ExcelAutomation &excel, DataSet &rows, const CreditCardFill &fill)
{
    ExcelWorksheet sheet = excel.ExcelSheet;
    const int total = rows.recordCount();
    // The status panel starts at "total/total" and is then counted up from 1 by the counter.
    if (fill.shell)
        fill.shell->setStatusPanel(3, QStringLiteral("%1/%1").arg(total));
    sheet.Range(QStringLiteral("F1")).setFontColorIndex(31);
    ExcelRange f2 = sheet.Range(QStringLiteral("F2"));
    // The register's variant: F2 carries the caption over the period, from its first day to its last.
    f2.setValue(QString(printDateText(fill.from.startOfDay(), PrintDateClock::Day) + QStringLiteral("  do daty: ")
                        + fill.to.toString(QStringLiteral("yyyy-MM-dd"))));
    f2.setFontColorIndex(31);

    // The scan runs after F2 is written and throws when the template has no marker row, before any
    // record is read.
    const MarkerColumns m = scanMarkers(sheet);
    // Field names only: the rows themselves carry customers' data and stay out of the log.
    writeLog(QStringLiteral("Karta kredytowa - pola: ") + m.names.join(QLatin1Char(' ')).simplified());

    Writer w(excel, fill);
    StatusCounter counter(
        [&fill](const QString &text) {
            if (fill.shell)
                fill.shell->setStatusPanel(3, text);
        },
        StatusCounter::kIntervalMs, StatusCounter::Work::Step);
    // offset is rows used below the marker row, lp the number within the block, firstRow the first
    // data row of the block being totalled, recordNo the count over all records.
    int offset = 0, lp = 0, firstRow = m.row, recordNo = 0;
    if (!rows.eof())
        w.label(m.row - 2, branchOf(rows));
    while (!rows.eof()) {
        ++lp;
        try {
            w.row(rows, m, m.row + offset, lp);
        } catch (const xlsx::XlsxError &e) {
            // A cell error is rethrown with the "blad: " prefix, which ends the fill before totals
            // and before "Wzor" is deleted.
            failWith(e.message());
        }
        // At offsets 0, 500, 1000 and so on, pending events are processed during the long write.
        if (offset % 500 == 0)
            QCoreApplication::processEvents();
        ++offset;
        // The branch is read before next() so it can be compared with the following record's.
        const int branch = branchOf(rows);
        rows.next();
        ++recordNo;
        counter.show(QStringLiteral("%1/%2").arg(recordNo).arg(total));
        // Trace: marker row 8, five records of branch 1 at rows 8 to 12 give offset 5; totals at
        // row 13 sum 8 to 12; offset 8 puts the block at 16, its label at 16, and the next record
        // at row 18, the new firstRow.
        if (!rows.eof() && branchOf(rows) != branch) {
            writeLog(QStringLiteral("Nowy oddzial: ") + QString::number(branchOf(rows)));
            w.totals(m.row + offset, firstRow);
            offset += 3;
            const int blockFirst = m.row + offset;
            w.copyBlock(blockFirst);
            w.label(blockFirst, branchOf(rows));
            offset += 2;
            lp = 0;
            firstRow = blockFirst + 2;
        }
    }
    counter.finish();
    // With no record, no label is written and the totals land on the marker row itself.
    const int totalsRow = m.row + offset;
    w.totals(totalsRow, firstRow);
    // I1's caption stands without the leading blank.
    sheet.Range(QStringLiteral("I1")).setValue(printDateText(fill.now, PrintDateClock::Minutes, PrintDateLead::None));
    // The end-of-statement line goes three rows below the last totals, in column A.
    writeEndOfStatement(sheet.Cells(totalsRow + 3, 1));
    try {
        // Deleting last is required: every copyBlock call reads A6:M13 from this sheet.
        excel.DeleteWorksheet(kBlockSheet);
    } catch (const xlsx::XlsxError &e) {
        failWith(QStringLiteral("delete WorkSheets ") + e.message());
    }
}

} // namespace brx
