/*
 * Implements the Excel-style handle objects on the xlsx workbook layer. ExcelAutomation owns one
 * ExcelApplication, which owns at most one ExcelWorkbook. Worksheets and ranges only hold pointers
 * into that workbook, so they are usable only while it stays open; this is why CloseExcel and
 * DeleteWorksheet also empty ExcelSheet. Failures the layer reports through an xlsx::Error or a
 * null result are rethrown as xlsx::XlsxError.
 */
#include "reportframe/ExcelAutomation.h"

#include "core/Log.h"
#include "data/frFuncStr.h"

namespace brx {

namespace {

xlsx::Range parseAddress(const QString &address)
{
    xlsx::Range r;
    if (!xlsx::parseRange(address.trimmed(), &r))
        throw xlsx::XlsxError(QStringLiteral("Błędny adres komórek: \"") + address + QLatin1Char('"'));
    return r;
}

} // namespace

void ExcelRange::setValue(const QVariant &given)
{
    // A text loses its trailing blanks (the host's CHAR padding); its leading ones may mean something.
    const QVariant value = given.typeId() == QMetaType::QString ? QVariant(TrimTrailingBlanks(given.toString())) : given;
    for (int r = m_range.firstRow; r <= m_range.lastRow; ++r)
        for (int c = m_range.firstColumn; c <= m_range.lastColumn; ++c) {
            // An empty text clears each cell instead of storing "", so a value of only blanks such
            // as "   " also ends up as empty cells.
            if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
                m_sheet->clearValue(r, c);
            else
                m_sheet->setValue(r, c, value);
        }
}

void ExcelRange::setFormula(const QString &formula)
{
    for (int r = m_range.firstRow; r <= m_range.lastRow; ++r)
        for (int c = m_range.firstColumn; c <= m_range.lastColumn; ++c)
            m_sheet->setFormula(r, c, formula);
}

void ExcelRange::setHorizontalAlignment(int xlConstant)
{
    m_sheet->setHorizontalAlignment(m_range, xlsx::horizontalFromExcel(xlConstant));
}

void ExcelRange::Copy(const ExcelRange &destination) const
{
    // Only the destination's top-left cell is passed, so the copy keeps the source's size whatever
    // the destination range spans.
    m_sheet->copyRange(m_range, *destination.sheet(), destination.Row(), destination.Column());
}

xlsx::Worksheet *ExcelWorksheet::sheet() const
{
    // A default or deleted handle throws here, and every member that reaches the sheet goes
    // through this check.
    if (!m_sheet)
        throw xlsx::XlsxError(QStringLiteral("Brak arkusza"));
    return m_sheet;
}

void ExcelWorksheet::setName(const QString &name)
{
    xlsx::Error error;
    xlsx::Workbook &book = sheet()->workbook();
    if (!book.renameSheet(sheet()->index(), name, &error))
        throw xlsx::XlsxError(error.text());
}

ExcelRange ExcelWorksheet::Cells(int row, int column) const
{
    return ExcelRange(sheet(), xlsx::Range::cell(row, column));
}

ExcelRange ExcelWorksheet::Cells(int row, const QString &column) const
{
    const int c = xlsx::columnNumber(column.trimmed());
    // The column-name conversion returning 0 is taken as letters it could not read.
    if (c == 0)
        throw xlsx::XlsxError(QStringLiteral("Błędna kolumna: \"") + column + QLatin1Char('"'));
    return Cells(row, c);
}

ExcelRange ExcelWorksheet::Range(const QString &address) const
{
    return ExcelRange(sheet(), parseAddress(address));
}

ExcelRange ExcelWorksheet::Range(const QString &first, const QString &last) const
{
    return ExcelRange(sheet(), parseAddress(first + QLatin1Char(':') + last));
}

void ExcelWorksheet::Delete()
{
    xlsx::Error error;
    xlsx::Workbook &book = sheet()->workbook();
    if (!book.deleteSheet(sheet()->index(), &error))
        throw xlsx::XlsxError(error.text());
    // Cleared after the layer deletes the sheet, so later calls throw through sheet() instead of
    // using the removed sheet.
    m_sheet = nullptr;
}

ExcelWorksheet ExcelWorkbook::WorkSheets(int index) const
{
    xlsx::Worksheet *s = m_book->sheet(index);
    if (!s)
        throw xlsx::XlsxError(QStringLiteral("Brak arkusza nr %1 w skoroszycie %2").arg(index).arg(m_fileName));
    return ExcelWorksheet(s);
}

ExcelWorksheet ExcelWorkbook::WorkSheets(const QString &name) const
{
    xlsx::Worksheet *s = m_book->sheet(name);
    if (!s)
        throw xlsx::XlsxError(QStringLiteral("Brak arkusza %1 w skoroszycie %2").arg(name.trimmed(), m_fileName));
    return ExcelWorksheet(s);
}

void ExcelWorkbook::Save()
{
    xlsx::Error error;
    if (!m_book->save(m_fileName, &error))
        throw xlsx::XlsxError(error.text());
}

ExcelWorkbook &ExcelApplication::Open(const QString &fileName, const QString &templatePath)
{
    // Only one workbook is kept: opening another first closes the current one, logging it when
    // unsaved.
    Close();
    xlsx::Error error;
    std::unique_ptr<xlsx::Workbook> book = xlsx::Workbook::open(fileName, &error, templatePath);
    if (!book)
        throw xlsx::XlsxError(error.text());
    // The workbook keeps fileName so that Save writes back to the same path.
    m_workbook = std::make_unique<ExcelWorkbook>(std::move(book), fileName);
    return *m_workbook;
}

void ExcelApplication::Close()
{
    if (!m_workbook)
        return;
    if (!m_workbook->Saved())
        writeLog(QStringLiteral("Zamknięto skoroszyt bez zapisu zmian: ") + m_workbook->FullName());
    m_workbook.reset();
}

ExcelWorkbook &ExcelApplication::Workbooks(int index)
{
    // Any index other than 1 throws, even while a workbook is open.
    if (index != 1 || !m_workbook)
        throw xlsx::XlsxError(QStringLiteral("Brak otwartego skoroszytu nr %1").arg(index));
    return *m_workbook;
}

void ExcelAutomation::OpenExcel()
{
    ExcelApp = std::make_unique<ExcelApplication>();
}

void ExcelAutomation::CloseExcel()
{
    if (!ExcelApp)
        return;
    ExcelApp->Quit();
    ExcelApp.reset();
    // The worksheet handle points into the workbook just released, so it is reset with it.
    ExcelSheet = ExcelWorksheet();
}

int ExcelAutomation::FindWorksheet(const QString &name) const
{
    // 20 doubles as the not-found answer, so the search stops at position 19 even when the
    // workbook has more sheets.
    constexpr int NotFound = 20;
    if (!ExcelApp || ExcelApp->WorkbooksCount() == 0)
        return NotFound;
    const ExcelWorkbook &book = ExcelApp->Workbooks(1);
    // Both sides are upper-cased and trimmed, so " Dane " matches a sheet named "DANE".
    const QString wanted = name.toUpper().trimmed();
    for (int position = 1; position < NotFound && position <= book.WorkSheetsCount(); ++position)
        if (book.WorkSheets(position).Name().toUpper().trimmed() == wanted)
            return position;
    return NotFound;
}

void ExcelAutomation::DeleteWorksheet(const QString &name)
{
    const int position = FindWorksheet(name);
    // 20 is FindWorksheet's not-found value.
    if (position >= 20)
        return;
    ExcelWorksheet sheet = ExcelApp->Workbooks(1).WorkSheets(position);
    // isNull is tested first because sheet() on an empty handle throws; the current ExcelSheet is
    // emptied so it does not keep pointing at the deleted sheet.
    if (!ExcelSheet.isNull() && ExcelSheet.sheet() == sheet.sheet())
        ExcelSheet = ExcelWorksheet();
    sheet.Delete();
}

void ExcelAutomation::SetWorkbookCalculation(bool enable)
{
    if (!ExcelApp)
        throw xlsx::XlsxError(QStringLiteral("Excel nie jest uruchomiony"));
    // Workbooks(1) throws when no workbook is open, even though the application object exists.
    ExcelApp->Workbooks(1).setForceFullCalculation(enable);
}

} // namespace brx
