#pragma once

#include "core/RunFolder.h"
#include "forms/SalesQueries.h"
#include "reports/OpenQuestion.h"
#include "reportframe/ExcelAutomation.h"
#include "xlsx/TemplateSheets.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace brx {

class DataSet;
class ShellServices;

// The one sequence every Excel statement of the main window runs: parameters, default name, template
// check, its sheets checked, save dialog, working copy, query, empty-result rule, workbook filled on the statement's own
// cells, save, publish and the question whether to open the file. A statement is its options plus three
// steps: the dialog, the query and the filling of its sheet (or of the sheets it names).

struct ExcelStatementOptions
{
    // "Brak danych " ends the statement, or an empty workbook follows; Quiet: the workbook follows unannounced.
    enum class EmptyResult { Stop, GoOn, Quiet };

    QString templateName;                        // below Skeleton/ of the program folder
    QString prefix;                              // of the default name
    QString extension = QStringLiteral(".xlsx"); // of the default name
    QString filter = QStringLiteral("Excel|*.xlsx");
    bool checkTemplate = true;
    QString missingTemplateText = QStringLiteral("Brak zbioru: "); // followed by the template's path
    // The sheets the steps take, checked before the save dialog: a template that lacks one fails the
    // statement, named as it lies in Skeleton/ with what it lacks, and nothing is written. The fill step takes
    // the named ones by name (ExcelWorkbook::WorkSheets(name)); ExcelSheet is the first sheet besides them.
    xlsx::SheetsNeeded sheets;
    EmptyResult empty = EmptyResult::Stop;
    // Status line texts written before the query and before the workbook is filled (empty: none).
    QString statusBeforeQuery;  // "Pobieranie danych z AS400"
    QString statusBeforeExcel;  // "Wyprowadzanie danych do pliku excela"
    // A command-line job: no dialog of any kind; the default name is the target, and a missing template or an
    // empty result fails the run (the job must end with an error, nobody reads a message).
    bool unattended = false;
    // The title of the question whether to open the file.
    OpenQuestionTitle openQuestion = OpenQuestionTitle::MainWindow;
};

// Documents folder + "/" + prefix + yyyymmdd_hhmm + extension.
QString statementDefaultName(const QString &documentsFolder, const QString &prefix, const QDateTime &now,
                             const QString &extension);
// "=Sum(I8:I10)": the total of one money column.
QString sumFormula(const QString &column, int firstRow, int lastRow);
// "Excel|*.xlsx" -> "Excel (*.xlsx)": the save dialog's filter as the statements write it, for Qt.
QString qtSaveFilter(const QString &filter);
// The period texts of the header: "Od daty  2025-03-01" and "Do daty  2025-03-31"; and the title with
// " od 2025-03-01 do 2025-03-31" appended.
QString periodFromText(const QString &from);
QString periodToText(const QString &to);
QString titleWithPeriod(const QString &title, const QString &from, const QString &to);
// Writes the company block from the query's row: ILCONM, IMBRNM, IMADD1..3 into A1..A5, or only
// "Firma - " + ILCONM into A1 (`nameOnly`). Without a row the template's cells stay.
void writeCompanyBlock(ExcelWorksheet &sheet, DataSet &company, bool nameOnly);
// "Trwa wyprowadzanie zestawienia do pliku .xlsx - proszę czekać - Lp: 12"
QString rowProgressText(int lp);

// A data set the statement reads but does not own (a query of the main window).
std::shared_ptr<DataSet> borrowedRows(DataSet &rows);

inline const QString &endOfStatementText()
{
    static const QString text = QStringLiteral("KONIEC ZESTAWIENIA");
    return text;
}

// "KONIEC ZESTAWIENIA" into `cell`, left-aligned: in a narrow centred column it would run off the sheet's
// left edge (column A) or into the cells on both sides.
void writeEndOfStatement(ExcelRange cell);

class ExcelStatement
{
public:
    // Step 1: the print-parameter dialog; 1 is OK, anything else ends the statement silently.
    std::function<int()> showDialog;
    // Step 8: runs the statement's query and returns its rows (open, on the first record). Throws
    // DataError with the user's message when the host fails. Empty when the dialog already opened the
    // statement's queries: no empty-result step, and fill gets an empty data set. A query of the main window
    // that the statement does not own comes with a deleter that does nothing (borrowedRows).
    std::function<std::shared_ptr<DataSet>()> openQuery;
    // Steps 11 to 14: header cells, rows, totals and end row on the opened workbook; the rows are on the
    // first record (maybe none). Throws on failure.
    std::function<void(ExcelAutomation &excel, DataSet &rows)> fill;
    // Runs when the statement's data work is over, before the user is told or asked what follows it ("Brak
    // danych ", the question whether to open the file); empty: nothing.
    std::function<void()> workDone;
    // The default name's prefix when it depends on the dialog's answers (the period); empty: options' prefix.
    std::function<QString()> prefix;

    ExcelStatement(ShellServices &shell, ExcelStatementOptions options);

    // Runs the whole sequence. False with errorString() when it failed (the Polish message) and
    // errorDetails(); a cancel, the "Brak danych " stop and the file offered are true. Excel is always closed on
    // the way out. The user's "Anuluj" on the run's progress display (WorkCancelled) passes through to the run,
    // with nothing written to the target.
    bool run();
    // Every run builds the workbook in a folder of its own in the temporary folder and copies the finished
    // workbook over the target: the previous file of that name stays whole until then, and a run that fails or
    // stops ("Brak danych ") leaves nothing under the target.
    QString errorString() const { return m_error; }
    // What the log gets beside errorString() (may be empty). run() itself logs nothing of a failure: the
    // caller raises it to the registry, which logs it once.
    QString errorDetails() const { return m_details; }
    // The file chosen in the save dialog (empty before step 6).
    QString target() const { return m_target; }
    bool produced() const { return m_produced; }
    // The finished workbook of this run under the target's file name, in the run's own folder, while the
    // statement lives: what a job mails, which no other run of the same minute can have replaced.
    QString workCopy() const { return m_produced ? m_workFile : QString(); }

private:
    bool runSteps();

    ShellServices &m_shell;
    ExcelStatementOptions m_options;
    QString m_error;
    QString m_details;
    QString m_target;
    std::unique_ptr<RunFolder> m_workFolder;
    QString m_workFile;
    bool m_produced = false;
};

} // namespace brx
