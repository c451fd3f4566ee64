#include "reports/ExcelStatement.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/OutputFile.h"
#include "core/ProgramFolder.h"
#include "core/WaitIndicator.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

#include <QDir>
#include <QFileInfo>

namespace brx {

namespace {

// Excel is quit on every way out, also when filling fails.
class ExcelGuard
{
public:
    explicit ExcelGuard(ExcelAutomation &excel) : m_excel(excel) {}
    ~ExcelGuard() { m_excel.CloseExcel(); }

private:
    ExcelAutomation &m_excel;
};

} // namespace

QString statementDefaultName(const QString &documentsFolder, const QString &prefix, const QDateTime &now,
                             const QString &extension)
{
    QString folder = documentsFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + prefix + now.toString(QStringLiteral("yyyyMMdd_HHmm")) + extension;
}

QString sumFormula(const QString &column, int firstRow, int lastRow)
{
    return QStringLiteral("=Sum(%1%2:%1%3)").arg(column).arg(firstRow).arg(lastRow);
}

QString qtSaveFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))
                   + QLatin1Char(')');
    return out.isEmpty() ? filter : out.join(QStringLiteral(";;"));
}

QString periodFromText(const QString &from)
{
    return QStringLiteral("Od daty  ") + from;
}

QString periodToText(const QString &to)
{
    return QStringLiteral("Do daty  ") + to;
}

QString titleWithPeriod(const QString &title, const QString &from, const QString &to)
{
    return title + QStringLiteral(" od ") + from + QStringLiteral(" do ") + to;
}

void writeCompanyBlock(ExcelWorksheet &sheet, DataSet &company, bool nameOnly)
{
    if (!company.first())
        return;
    const QString name = company.value(QStringLiteral("ILCONM")).toString().trimmed();
    if (nameOnly) {
        sheet.Cells(1, 1).setValue(QString(QStringLiteral("Firma - ") + name));
        return;
    }
    sheet.Cells(1, 1).setValue(name);
    int row = 2;
    for (const char *field : {"IMBRNM", "IMADD1", "IMADD2", "IMADD3"})
        sheet.Cells(row++, 1).setValue(company.value(QLatin1String(field)).toString().trimmed());
}

QString rowProgressText(int lp)
{
    return QString::fromUtf8("Trwa wyprowadzanie zestawienia do pliku .xlsx - proszę czekać - Lp: ") + QString::number(lp);
}

std::shared_ptr<DataSet> borrowedRows(DataSet &rows)
{
    return std::shared_ptr<DataSet>(&rows, [](DataSet *) {});
}

void writeEndOfStatement(ExcelRange cell)
{
    cell.setValue(endOfStatementText());
    cell.setHorizontalAlignment(-4131);
}

ExcelStatement::ExcelStatement(ShellServices &shell, ExcelStatementOptions options)
    : m_shell(shell), m_options(std::move(options))
{
}

bool ExcelStatement::run()
{
    m_error.clear();
    m_details.clear();
    m_produced = false;
    m_workFolder.reset();
    m_workFile.clear();
    try {
        return runSteps();
    } catch (const std::exception &e) {
        const RunFailure failure = runFailureOf(e);
        m_error = failure.message;
        m_details = failure.details;
    }
    return false;
}

bool ExcelStatement::runSteps()
{
    if (!showDialog || showDialog() != 1)
        return true;
    const QDateTime now = Clock::now();
    const QString defaultName =
        statementDefaultName(MyDocumentsFolder(), prefix ? prefix() : m_options.prefix, now, m_options.extension);
    const QString templatePath = programPath(QStringLiteral("Skeleton/") + m_options.templateName);
    if (m_options.checkTemplate && !QFileInfo::exists(templatePath)) {
        if (m_options.unattended) {
            m_error = m_options.missingTemplateText + templatePath;
            return false;
        }
        m_shell.ShowInfo(m_options.missingTemplateText + templatePath);
        return true;
    }
    // The template's sheets before the user is asked for a file: one that lacks a sheet fails the statement and
    // nothing is written. (A template missing here is found by the copy below when it is not checked above.)
    xlsx::Error sheetsError;
    if (QFileInfo::exists(templatePath) && !xlsx::openTemplate(templatePath, m_options.sheets, &sheetsError)) {
        m_error = sheetsError.text();
        return false;
    }
    m_target = m_options.unattended ? defaultName : m_shell.saveFileName(defaultName, qtSaveFilter(m_options.filter));
    if (m_target.isEmpty())
        return true;

    // The workbook is built in a folder of this run's own, under the target's name: two runs of one minute
    // never share a work file, and nothing reaches the target before the workbook is finished.
    m_workFolder = std::make_unique<RunFolder>(TempFolder(), QFileInfo(m_target).completeBaseName());
    if (!m_workFolder->isValid()) {
        m_error = QStringLiteral("Nie można utworzyć folderu roboczego w %1.").arg(QDir::toNativeSeparators(TempFolder()));
        m_details = m_workFolder->errorString();
        return false;
    }
    m_workFile = m_workFolder->filePath(QFileInfo(m_target).fileName());
    if (!copyFileReplacing(templatePath, m_workFile, &m_error))
        return false;

    if (!m_options.statusBeforeQuery.isEmpty())
        m_shell.setStatusLine(m_options.statusBeforeQuery);
    std::shared_ptr<DataSet> rows = openQuery ? openQuery() : std::make_shared<MemoryDataSet>();
    if (openQuery && !rows->first()) {
        if (workDone)
            workDone();
        if (m_options.unattended) {
            m_error = QStringLiteral("Brak danych ");
            return false;
        }
        if (m_options.empty != ExcelStatementOptions::EmptyResult::Quiet)
            m_shell.ShowInfo(QStringLiteral("Brak danych "));
        if (m_options.empty == ExcelStatementOptions::EmptyResult::Stop)
            return true;
    }

    if (!m_options.statusBeforeExcel.isEmpty())
        m_shell.setStatusLine(m_options.statusBeforeExcel);
    {
        ExcelAutomation excel;
        ExcelGuard guard(excel);
        excel.OpenExcel();
        ExcelWorkbook &book = excel.ExcelApp->Open(m_workFile, templatePath);
        // The statement's own sheet is the first besides those its steps take by name, wherever the template
        // has put them; a statement that names every sheet takes each by its name.
        const QList<xlsx::Worksheet *> own = xlsx::sheetsBesides(book.book(), m_options.sheets.names);
        excel.ExcelSheet = own.isEmpty() ? ExcelWorksheet() : ExcelWorksheet(own.first());
        WaitIndicator cursor;
        fill(excel, *rows);
        excel.ExcelApp->Workbooks(1).Save();
        excel.ExcelApp->Close();
    }

    // The user's previous file of that name stays whole until the finished workbook replaces it.
    if (!copyFileReplacing(m_workFile, m_target, &m_error))
        return false;
    m_produced = true;
    if (workDone)
        workDone();
    if (!m_options.unattended)
        offerToOpenProducedFile(m_shell, m_target, m_options.openQuestion);
    return true;
}

} // namespace brx
