#pragma once

// The workbook layer: xlsx templates in, filled statements out.
//
// What the statements and working-time workbooks need of a workbook, and where it is here:
// - open a copied template, save it under its name or another (Workbook::open, save: atomic, never a
//   half-written file under the target name), keep every part it does not model byte for byte;
// - sheets by position from 1 (WorkSheets(n)) or by name, count, rename, copy, delete, the active sheet
//   (sheet, sheetIndex, renameSheet, copySheet, deleteSheet, activeSheet);
// - cells by row and column from 1, or "C2" (parseCellRef / cellRef): read value, text, number format and
//   its kind date/number/text (classifyNumberFormat); write numbers, integers, texts, dates with a date
//   format, booleans, formulas ("=Sum(I9:I20)"), empty;
// - formats on a cell or a two-corner range: bold, font colour by palette index (Font.ColorIndex 3, 31)
//   or RGB, fill by palette index (Interior.ColorIndex 34), number format, horizontal alignment (-4131),
//   borders; the whole format of one range copied onto another with borders copied, cleared or kept
//   (CopyRangeFormat);
// - a styled block copied to other rows of the same or another sheet ("Wzor" A6:M13, template data row
//   A..Z), a row's format given to another row;
// - rows inserted (format from above, as Rows(n).Insert) and deleted (Rows(n).Delete), with merged
//   cells and formulas' references on the sheet moving; column widths;
// - a comment's text replaced, a cell selected, full recalculation on opening (ForceFullCalculation).
// A formula's value is what Excel computes when it opens the file: this layer does not calculate.

#include "xlsx/Worksheet.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace brx::xlsx {

class Package;
class PartSink;
class Styles;

// A failure: a Polish message for the user and the technical detail for the log.
struct Error
{
    QString message;
    QString detail;
    QString text() const { return detail.isEmpty() ? message : message + QStringLiteral(" (") + detail + QLatin1Char(')'); }
};

// "Skoroszyt jest uszkodzony: <shownName>": a workbook without a part or a sheet that it should hold, or with a
// part that cannot be read whole, named as the user knows it (a template rather than its work copy).
QString damagedWorkbookText(const QString &shownName);

// What Excel refuses in a sheet name, as a message's detail says it ("nazwa arkusza "A/B" zawiera niedozwolony
// znak /"); empty for a name Excel takes: 1 to 31 characters, none of []:*?/\, not beginning or ending with an
// apostrophe. Whether the name is taken is the workbook's to say.
QString sheetNameProblem(const QString &name);

// Thrown by cell and sheet operations on impossible arguments (a row 0, a sheet that was deleted).
class XlsxError : public std::runtime_error
{
public:
    explicit XlsxError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class Workbook
{
public:
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // Opens a workbook file; nullptr and `error` filled when it is missing, no xlsx workbook, or a part of it
    // inflates beyond InflateLimits (a zip bomb). Every part the layer reads (workbook, styles, shared
    // strings, every worksheet) is read whole here or the workbook is refused as damaged ("Skoroszyt jest
    // uszkodzony: <file>" with what is wrong in the detail): XML that does not parse, a missing part that a
    // cell needs, a shared string or style that is not there, a row, cell reference, merged area or column
    // outside Excel's sheet (rows 1..1,048,576, columns A..XFD), a sheet name Excel refuses. `templatePath`,
    // when given, is the template that `path` was copied from: the messages name it instead of the copy.
    static std::unique_ptr<Workbook> open(const QString &path, Error *error, const QString &templatePath = QString());
    static std::unique_ptr<Workbook> fromData(const QByteArray &data, Error *error);

    // The file this workbook was opened from (empty for fromData).
    QString fileName() const { return m_fileName; }

    // Writes the workbook to `path` through a temporary file in the same folder that replaces the target
    // only when complete. False and `error` filled on failure; the target is then as it was. When the file
    // itself could not be written, the message says what happened (fileWriteErrorText: no space, no access...).
    bool save(const QString &path, Error *error);
    // Saves to the file it was opened from.
    bool save(Error *error) { return save(m_fileName, error); }
    bool saveToData(QByteArray *data, Error *error);
    // Whether anything changed since opening or the last save.
    bool isModified() const;

    int sheetCount() const { return int(m_sheets.size()); }
    QStringList sheetNames() const;
    // 1-based; nullptr outside 1..sheetCount().
    Worksheet *sheet(int index) const;
    // By name, ignoring case and surrounding blanks; nullptr when there is none.
    Worksheet *sheet(const QString &name) const;
    // 1-based position of the sheet with that name (as above), 0 when there is none.
    int sheetIndex(const QString &name) const;
    int indexOf(const Worksheet *sheet) const;

    // Renames; false (error filled) for a name Excel refuses (empty, over 31 characters, []:*?/\, taken).
    bool renameSheet(int index, const QString &name, Error *error);
    // A copy of sheet `index` named `name`: cells, formats, column widths, row heights, merged cells, page
    // set-up, print area and titles. Drawings and comments stay with the original. The copy becomes sheet
    // `position` (the sheets from there on move one place on); 0, or a position past the last sheet, puts
    // it after the last sheet.
    Worksheet *copySheet(int index, const QString &name, Error *error, int position = 0);
    // Deletes sheet `index` with the parts only it used; the last sheet cannot be deleted.
    bool deleteSheet(int index, Error *error);
    // Moves sheet `index` to `position` (1..sheetCount(); the sheets between move one place), as a person
    // drags its tab: the sheet keeps its part, drawings and comments, and the print areas, titles and the
    // active tab follow their sheets.
    void moveSheet(int index, int position);

    // The sheet shown when the file is opened (ActiveSheet).
    int activeSheetIndex();
    Worksheet *activeSheet() { return sheet(activeSheetIndex()); }
    void setActiveSheet(int index);

    // Excel recalculates every formula when it opens the file.
    void setFullCalculationOnLoad(bool on);
    bool fullCalculationOnLoad();

    // Compression level of the next saves (1 fastest .. 9 smallest; 4 by default, see Package::write). Set it
    // before filling: rows already deflated while filling keep the level they were deflated at.
    void setCompressionLevel(int level) { m_level = level; }

private:
    friend class Worksheet;
    Workbook();
    // `shownName`: the file as the user knows it (a template rather than its work copy).
    bool load(const QString &shownName, Error *error);
    // The parts of `load` beyond the package's structure; false with `detail` filled.
    bool unifyPartNames(QString *detail);
    bool checkRelationships(QString *detail);
    bool checkDefinedNames(const QStringList &sheetNames, QString *detail);
    bool checkOtherParts(QString *detail);
    bool checkSheetList(QString *detail);
    bool loadStyles(QString *detail);
    bool loadSharedStrings(QString *detail);
    Styles &styles();
    // The number of cell formats a cell's "s" may point at.
    int styleCount();
    // The number of differential formats a conditional format's "dxfId" may point at.
    int dxfCount() const;
    // -1 when the workbook has no shared strings.
    int sharedStringCount() const { return m_sharedStringsPart.isEmpty() ? -1 : int(m_sharedStrings.size()); }
    // Throws XlsxError for an index the workbook does not hold (the sheets' own were checked when it was read).
    const QString &sharedString(int index);
    void markModified() { m_modified = true; }
    pugi::xml_node workbookRoot() { return m_workbook.document_element(); }
    void touchWorkbook() { m_workbookModified = true; m_modified = true; }
    QString relsTargetOf(const QString &sheetPart, const QString &type);
    bool validSheetName(const QString &name, int except, Error *error) const;
    // Parts that changed go into the package; changed sheets are named in `streamed`, written at save.
    bool assemble(std::map<QString, std::function<bool(PartSink &, QString *)>> *streamed);
    bool writeTo(QIODevice *out, Error *error);
    // The sheet at `index`; throws XlsxError ("Brak arkusza nr 4") when there is none.
    Worksheet &existingSheet(int index) const;
    // The steps of copySheet.
    void sheetCopyXml(Worksheet &source, pugi::xml_document &doc);
    std::string addWorksheetPart(const pugi::xml_document &doc, QString *part);
    pugi::xml_node addSheetElement(const QString &name, const std::string &relationship, int position);
    void placeCopy(int place, int sourcePlace, const QString &sourceName, const QString &name);
    void removeContentTypeOverride(const QString &part);
    // The document properties' "modified" date becomes the run's moment (Clock::now) when the workbook changed.
    void stampModified();
    // Defined names (print areas, titles, named cells) follow rows that move on a sheet.
    void shiftDefinedNames(const std::function<std::string(const std::string &)> &shift);

    QString m_fileName;
    QString m_shownName;
    std::unique_ptr<Package> m_package;
    std::unique_ptr<Styles> m_styles;
    QString m_workbookPart;
    QString m_stylesPart;
    QString m_sharedStringsPart;
    QString m_corePart;
    pugi::xml_document m_workbook;
    pugi::xml_document m_workbookRels;
    pugi::xml_document m_contentTypes;
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    std::vector<QString> m_sharedStrings;
    QStringList m_removedParts;
    bool m_modified = false;
    bool m_workbookModified = false;
    bool m_relsModified = false;
    bool m_contentTypesModified = false;
    int m_level = 4;
};

} // namespace brx::xlsx
