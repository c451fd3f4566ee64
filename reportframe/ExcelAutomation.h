#pragma once

#include "xlsx/Workbook.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace brx {

// The statements were written against Excel's automation objects (ExcelApp.WorkBooks.Open,
// ExcelSheet.Cells[r, c], Range, Rows); these small objects stand for them on our own workbook layer, so
// that a statement reads step by step like its description. Rows and columns count from 1; a column is a
// number or letters ("A", "AB"). Failures throw xlsx::XlsxError with a Polish message.

// A cell or a rectangle of cells of one sheet (Cells(r, c), Range("A6", "M13")).
class ExcelRange
{
public:
    ExcelRange(xlsx::Worksheet *sheet, const xlsx::Range &range) : m_sheet(sheet), m_range(range) {}

    // The first cell's value (double, text, bool or invalid for empty) and its text.
    QVariant Value() const { return m_sheet->value(m_range.firstRow, m_range.firstColumn); }
    QString Text() const { return m_sheet->text(m_range.firstRow, m_range.firstColumn); }
    // Every cell of the range gets the value (see xlsx::Worksheet::setValue; an empty text empties).
    void setValue(const QVariant &value);
    QString Formula() const { return m_sheet->formula(m_range.firstRow, m_range.firstColumn); }
    void setFormula(const QString &formula);
    QString NumberFormat() const { return m_sheet->numberFormat(m_range.firstRow, m_range.firstColumn); }
    // Date, number or text: the one test the statements make on a template cell's format.
    xlsx::NumberFormatKind NumberFormatKind() const { return xlsx::classifyNumberFormat(NumberFormat()); }
    void setNumberFormat(const QString &code) { m_sheet->setNumberFormat(m_range, code); }
    // Excel's constants: -4131 left, -4108 centre, -4152 right.
    void setHorizontalAlignment(int xlConstant);
    void setFontBold(bool bold) { m_sheet->setBold(m_range, bold); }
    void setFontColorIndex(int colorIndex) { m_sheet->setFontColorIndex(m_range, colorIndex); }
    void setInteriorColorIndex(int colorIndex) { m_sheet->setFillColorIndex(m_range, colorIndex); }
    // Range.Copy(Destination): values, formulas and formats, to the destination's top-left cell.
    void Copy(const ExcelRange &destination) const;
    // Comment.Text(text): replaces the text of the comment the cell carries (false when none).
    bool setCommentText(const QString &text) { return m_sheet->setCommentText(m_range.firstRow, m_range.firstColumn, text); }
    void Select() { m_sheet->select(m_range.firstRow, m_range.firstColumn); }

    int Row() const { return m_range.firstRow; }
    int Column() const { return m_range.firstColumn; }
    const xlsx::Range &range() const { return m_range; }
    xlsx::Worksheet *sheet() const { return m_sheet; }

private:
    xlsx::Worksheet *m_sheet;
    xlsx::Range m_range;
};

// Rows(n): Insert (one row before n, formats from the row above) and Delete.
class ExcelRows
{
public:
    ExcelRows(xlsx::Worksheet *sheet, int row) : m_sheet(sheet), m_row(row) {}
    void Insert() { m_sheet->insertRows(m_row, 1, true); }
    void Delete() { m_sheet->deleteRows(m_row, 1); }

private:
    xlsx::Worksheet *m_sheet;
    int m_row;
};

// A worksheet (WorkSheets[n], ExcelSheet).
class ExcelWorksheet
{
public:
    ExcelWorksheet() = default;
    explicit ExcelWorksheet(xlsx::Worksheet *sheet) : m_sheet(sheet) {}

    bool isNull() const { return m_sheet == nullptr; }
    QString Name() const { return sheet()->name(); }
    // Renames; an invalid or taken name throws.
    void setName(const QString &name);
    ExcelRange Cells(int row, int column) const;
    ExcelRange Cells(int row, const QString &column) const;
    ExcelRange Range(const QString &address) const;
    ExcelRange Range(const QString &first, const QString &last) const;
    ExcelRows Rows(int row) const { return ExcelRows(sheet(), row); }
    // Deletes the sheet; the handle is empty afterwards.
    void Delete();
    xlsx::Worksheet *sheet() const;

private:
    xlsx::Worksheet *m_sheet = nullptr;
};

// A workbook opened from a file (Workbooks[1]).
class ExcelWorkbook
{
public:
    ExcelWorkbook(std::unique_ptr<xlsx::Workbook> book, const QString &fileName)
        : m_book(std::move(book)), m_fileName(fileName) {}

    QString FullName() const { return m_fileName; }
    // WorkSheets[n], n from 1; beyond the last sheet throws.
    ExcelWorksheet WorkSheets(int index) const;
    // WorkSheets["name"]: the sheet of that name (case and surrounding blanks ignored) wherever it stands; a
    // template of several sheets is filled through these, each sheet by its role. None of the name throws.
    ExcelWorksheet WorkSheets(const QString &name) const;
    int WorkSheetsCount() const { return m_book->sheetCount(); }
    ExcelWorksheet ActiveSheet() const { return ExcelWorksheet(m_book->activeSheet()); }
    // Saves under the name it was opened with (atomically); a failure throws.
    void Save();
    bool Saved() const { return !m_book->isModified(); }
    // ForceFullCalculation: Excel recalculates the whole workbook when it opens the file.
    void setForceFullCalculation(bool on) { m_book->setFullCalculationOnLoad(on); }
    bool ForceFullCalculation() const { return m_book->fullCalculationOnLoad(); }
    xlsx::Workbook &book() const { return *m_book; }

private:
    std::unique_ptr<xlsx::Workbook> m_book;
    QString m_fileName;
};

// The application object (ExcelApp): one workbook open at a time, as every statement uses it.
class ExcelApplication
{
public:
    // WorkBooks.Open: opens the file; a missing or broken file throws with the layer's message.
    // `templatePath`: the template `fileName` was copied from, named when it cannot be opened.
    ExcelWorkbook &Open(const QString &fileName, const QString &templatePath = QString());
    // WorkBooks.Close: closes the workbook; unsaved changes are dropped (and logged).
    void Close();
    // Workbooks[n]; only 1 exists while a workbook is open.
    ExcelWorkbook &Workbooks(int index = 1);
    int WorkbooksCount() const { return m_workbook ? 1 : 0; }
    // Quit: closes what is open, as Close.
    void Quit() { Close(); }

private:
    std::unique_ptr<ExcelWorkbook> m_workbook;
};

// The five shared Excel helpers of the statements, with the state they keep: `ExcelApp` between
// OpenExcel and CloseExcel, and `ExcelSheet`, the worksheet a statement writes.
class ExcelAutomation
{
public:
    std::unique_ptr<ExcelApplication> ExcelApp;
    ExcelWorksheet ExcelSheet;

    // Starts the application object: no workbook open yet.
    void OpenExcel();
    // Quit, object released. A workbook with unsaved changes is dropped without a question;
    // the log notes which.
    void CloseExcel();
    // Position (1 to 19) of the worksheet of the first workbook named `name` (case and surrounding blanks
    // ignored), or 20 when it is missing: sheets at position 20 or later are never found.
    int FindWorksheet(const QString &name) const;
    // Deletes that worksheet when FindWorksheet finds it.
    void DeleteWorksheet(const QString &name);
    // Calculation of the first workbook on or off. Nothing is calculated while cells are written here, so
    // what remains is the workbook's forced full calculation: on, Excel recalculates every formula when it
    // opens the file.
    void SetWorkbookCalculation(bool enable);
};

} // namespace brx
