/*
 * Writes the two mechanic hours workbooks. startRun checks the connection, picks a free work file,
 * opens the template, loads the mechanics and makes a card sheet for each. Each writer then fills
 * one renamed sheet per mechanic from that mechanic's lines, writes the totals, deletes the unused
 * cards, trims the template rows below its closing label and saves. The booked-against-invoiced
 * writer also adds a line per mechanic and a grand total to the summary sheet, while the
 * product-code writer sums labour, parts and margin instead. The Make functions write the file and
 * then offer it through the save dialog unless the run is unattended.
 */
#include "worktime/MechHoursWorkbook.h"

#include "core/ProgramFolder.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "forms/WorktimeCardQueries.h"
#include "forms/WorktimeMechHoursQueries.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"
#include "worktime/PipCard.h"
#include "worktime/PipCardSheets.h"
#include "xlsx/CellRef.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QFileInfo>

namespace brx {

namespace {

// The last row of the templates' spare area: trimBelowLabel deletes up to this row and never below
// it.
const int kLastTemplateRow = 198;

// Cells named as the sheets name them: "B", 10.
void put(xlsx::Worksheet &ws, const char *column, int row, const QString &text)
{
    ws.setText(row, xlsx::columnNumber(QString::fromLatin1(column)), text);
}

void putRight(xlsx::Worksheet &ws, const char *column, int row, const QString &text)
{
    // Numbers go in as texts, so they are aligned right explicitly to read like figures.
    const int c = xlsx::columnNumber(QString::fromLatin1(column));
    ws.setText(row, c, text);
    ws.setHorizontalAlignment(xlsx::Range::cell(row, c), xlsx::HorizontalAlignment::Right);
}

void putHours(xlsx::Worksheet &ws, const char *column, int row, double value)
{
    putRight(ws, column, row, mechHoursText(value));
}

void putAmount(xlsx::Worksheet &ws, const char *column, int row, double value)
{
    putRight(ws, column, row, mechHoursAmount(value));
}

QString cell(xlsx::Worksheet &ws, const char *column, int row)
{
    return ws.text(row, xlsx::columnNumber(QString::fromLatin1(column)));
}

QString text(const QVariantMap &row, const char *field)
{
    // A missing field gives an empty string.
    return row.value(QLatin1String(field)).toString().trimmed();
}

QString dateText(const QVariant &v)
{
    const QDate d = v.toDate();
    // A null or invalid date gives an empty text, so the cell stays blank.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Work in progress carries the invoice date 0001-01-01 of an order not yet invoiced.
bool invoicedLine(const QVariantMap &row)
{
    // A line whose AJINDT is null also counts as invoiced, because its empty text differs from
    // "0001-01-01".
    return dateText(row.value(QStringLiteral("AJINDT"))) != QLatin1String("0001-01-01");
}

QString periodText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The summary sheet of the booked-against-invoiced template; every other sheet is a mechanic's.
const QString kSummarySheet = QStringLiteral("Podsumowanie");

// The template opened for the run's own work file: the sheets of `named` by name, the mechanics' sheets
// every other.
std::unique_ptr<CardWorkbook> openTemplate(const QString &templateFile, const QString &workPath,
                                           const QStringList &named)
{
    const QString templatePath = programPath(templateFile);
    // A missing template throws before any work file is written.
    if (!QFileInfo::exists(templatePath))
        throw DataError(QStringLiteral("Brak szablonu zestawienia: ") + templatePath);
    return std::make_unique<CardWorkbook>(templatePath, workPath, named, QStringLiteral("mechanika"));
}

// Removes the template's spare rows from the second row below the closing label through row 198; the row
// directly below the label stays. A sheet without the label keeps its rows.
void trimBelowLabel(xlsx::Worksheet &ws, const char *labelColumn, const QString &label)
{
    // Only the first row carrying the label counts, and the scan stops there. A label in row 20
    // deletes rows 22 to 198 (177 rows). A label in row 196 deletes only row 198, and a label in
    // row 197 or 198 deletes nothing.
    const int last = ws.lastRow();
    for (int row = 1; row <= last; ++row) {
        if (cell(ws, labelColumn, row) != label)
            continue;
        const int from = row + 2;
        if (from <= kLastTemplateRow)
            ws.deleteRows(from, kLastTemplateRow - from + 1);
        return;
    }
}

void finish(CardWorkbook &book, const QString &workPath, const char *labelColumn, const QString &label)
{
    // Sheets are numbered from 1, and every sheet, the summary included, is trimmed by the same
    // label.
    for (int i = 1; i <= book.book().sheetCount(); ++i)
        trimBelowLabel(*book.book().sheet(i), labelColumn, label);
    // The first sheet is made active before saving.
    book.book().setActiveSheet(1);
    book.save(workPath);
}

void progress(ReportContext &context, const QString &workFile, const QString &mechno)
{
    // The status line shows the work file and the mechanic being written, so the user can follow
    // the progress.
    shellOf(context).setStatusLine(QStringLiteral("Trwa wyprowadzanie danych raportu do pliku ") + workFile
                                   + QStringLiteral(" - proszę czekać - ") + mechno);
}

struct Sums
{
    // invoicedBooked and invoicedHours sum only invoiced lines, and wip sums the booked hours of
    // lines with no invoice yet.
    double invoicedBooked = 0, invoicedHours = 0, wip = 0;
    // Positive when more was invoiced than booked: 6.5 invoiced against 5 booked gives 1.5.
    double difference() const { return invoicedHours - invoicedBooked; }
};

// What both workbooks start from: the run's work file with the template in it, a sheet for every mechanic
// of PIP_MECH besides the sheets of `named`, and the company name.
struct MechHoursRun
{
    // These are references into the context, so a run must not outlive it.
    TDM &dm;
    const ReportState &state;
    QString workFile, workPath;
    std::unique_ptr<CardWorkbook> book;
    QList<QVariantMap> mechanics;
    QString company;
};

MechHoursRun startRun(ReportContext &context, const QString &prefix, const QString &templateFile,
                      const QStringList &named)
{
    if (!context.state || !context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    // The book is opened only after the work path is known, because openTemplate needs both paths.
    MechHoursRun run{*context.localDb, *context.state, {}, {}, {}, {}, {}};
    run.workFile = mechHoursWorkFile(prefix, context.settings.branch, context.now());
    run.workPath = programPath(run.workFile);
    run.book = openTemplate(templateFile, run.workPath, named);
    run.mechanics = localRows(run.dm, worktimeCardMechanicsSql());
    // One card per mechanic row; cards left unfilled are removed by the writers through
    // deleteCardsFrom.
    run.book->ensureCards(int(run.mechanics.size()));
    run.company = employerName(run.dm);
    return run;
}

} // namespace

QString mechHoursWorkFile(const QString &prefix, int branch, const QDateTime &now)
{
    const QString stem = QStringLiteral("Wydruki/") + prefix + QString::number(branch) + QLatin1Char('-')
                         + now.toString(QStringLiteral("yyyyMMdd_HHmm"));
    QString name = stem + QStringLiteral(".xlsx");
    // The plain name counts as the first one, and the suffixes count up from 2 until a name is
    // free.
    for (int n = 2; QFileInfo::exists(programPath(name)); ++n)
        name = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".xlsx");
    return name;
}

QString mechHoursText(double value)
{
    return FormatFixed(value, 5, 2);
}

QString mechHoursAmount(double value)
{
    return FormatFixed(value, 7, 2);
}

double mechHoursPercent(double invoiced, double booked)
{
    // The zero test guards the division, so a booked value of 0 yields 0 per cent rather than
    // infinity.
    return booked != 0 ? RoundToStep(invoiced / booked * 100.0, 0.01) : 0.0;
}

QString writeMechHoursWorkbook(ReportContext &context)
{
    MechHoursRun run = startRun(context, QStringLiteral("MechHours_"),
                                QStringLiteral("Skeleton/MechHours_BookedInvoiced.xlsx"), {kSummarySheet});
    TDM &dm = run.dm;
    const ReportState &st = run.state;
    const QString &workFile = run.workFile;
    CardWorkbook *book = run.book.get();
    const QList<QVariantMap> &mechanics = run.mechanics;
    const QString &company = run.company;
    const QString from = periodText(st.gPipOdDaty);
    const QString to = periodText(st.gPipDoDaty);

    xlsx::Worksheet &summary = book->named(kSummarySheet);
    put(summary, "A", 4, company);
    put(summary, "E", 4, from);
    put(summary, "G", 4, to);

    Sums total;
    int sheets = 0;
    // The summary lines start in row 10, because summaryRow is increased before each mechanic.
    int summaryRow = 9;
    for (const QVariantMap &m : mechanics) {
        const QString mechno = text(m, "MECHNO");
        progress(context, workFile, mechno);
        // Cards are taken from index 0 in mechanic order, and each is renamed to the mechanic
        // number.
        xlsx::Worksheet &ws = book->card(sheets++);
        book->rename(ws, mechno);
        put(ws, "A", 4, company);
        // Y3 and Y4 hold the template's captions, which are copied into L with the name or number
        // appended.
        put(ws, "L", 3, cell(ws, "Y", 3) + QStringLiteral("  ") + text(m, "MECH_NAME"));
        put(ws, "L", 4, cell(ws, "Y", 4) + QStringLiteral("  ") + mechno);
        put(ws, "E", 4, from);
        put(ws, "G", 4, to);

        // The mechanic number is bound as p_Mechno for both of this mechanic's queries.
        const QVariantMap byMechno{{QStringLiteral("p_Mechno"), m.value(QStringLiteral("MECHNO"))}};
        Sums s;
        // The row is increased before each line, so the first line lands in row 10; with no lines
        // the totals fall in row 11.
        int row = 9;
        for (const QVariantMap &line : localRows(dm, mechHoursLinesSql(), byMechno)) {
            ++row;
            const double b = rowNumber(line, "ALSP42");
            // Booked hours are ALSP42, and invoiced hours are CATTIM plus INV_HOURS.
            const double v = rowNumber(line, "CATTIM") + rowNumber(line, "INV_HOURS");
            put(ws, "B", row, text(line, "ALJNUM"));
            put(ws, "D", row, dateText(line.value(QStringLiteral("ALJBDT"))));
            putHours(ws, "F", row, b);
            putHours(ws, "H", row, v);
            putHours(ws, "J", row, mechHoursPercent(v, b));
            if (invoicedLine(line)) {
                putHours(ws, "I", row, v - b);
                put(ws, "L", row, dateText(line.value(QStringLiteral("AJINDT"))));
                s.invoicedBooked += b;
                s.invoicedHours += v;
            } else {
                s.wip += b;
            }
        }
        // With lines in rows 10 to 12, the invoiced totals go in row 14 and the work-in-progress
        // total in row 16. finish then deletes rows 18 to 198.
        row += 2;
        put(ws, "D", row, QStringLiteral("Zafakturowane:"));
        putHours(ws, "F", row, s.invoicedBooked);
        putHours(ws, "H", row, s.invoicedHours);
        putHours(ws, "I", row, s.difference());
        putHours(ws, "J", row, mechHoursPercent(s.invoicedHours, s.invoicedBooked));
        row += 2;
        put(ws, "D", row, QStringLiteral("Prace w toku:"));
        putHours(ws, "F", row, s.wip);

        ++summaryRow;
        // Column 2 is B; the mechanic number is stored as a number here, not as text.
        summary.setNumber(summaryRow, 2, rowNumber(m, "MECHNO"));
        const QList<QVariantMap> last = localRows(dm, mechHoursLastWorkSql(), byMechno);
        // Only the first LAST_WORK row is used, and with no row D stays empty.
        if (!last.isEmpty())
            put(summary, "D", summaryRow, dateText(last.first().value(QStringLiteral("LAST_WORK"))));
        putHours(summary, "F", summaryRow, s.invoicedBooked);
        putHours(summary, "H", summaryRow, s.invoicedHours);
        putHours(summary, "I", summaryRow, s.difference());
        // The summary leaves J blank when nothing invoiced was booked, whereas the sheet's own
        // totals line writes the 0 from mechHoursPercent.
        if (s.invoicedBooked != 0)
            putHours(summary, "J", summaryRow, mechHoursPercent(s.invoicedHours, s.invoicedBooked));
        putHours(summary, "L", summaryRow, s.wip);
        total.invoicedBooked += s.invoicedBooked;
        total.invoicedHours += s.invoicedHours;
        total.wip += s.wip;
    }
    // The grand total goes two rows below the last mechanic's line, or in row 11 when there are no
    // mechanics.
    summaryRow += 2;
    put(summary, "D", summaryRow, QStringLiteral("Suma:"));
    putHours(summary, "F", summaryRow, total.invoicedBooked);
    putHours(summary, "H", summaryRow, total.invoicedHours);
    putHours(summary, "I", summaryRow, total.difference());
    putHours(summary, "J", summaryRow, mechHoursPercent(total.invoicedHours, total.invoicedBooked));
    putHours(summary, "L", summaryRow, total.wip);

    // Cards from index `sheets` onward were never filled, so they are removed.
    book->deleteCardsFrom(sheets);
    // The summary sheet carries "Suma:" instead of this label, so trimming leaves its rows alone.
    finish(*book, run.workPath, "D", QStringLiteral("Prace w toku:"));
    return run.workPath;
}

QString writeMechHoursPCWorkbook(ReportContext &context)
{
    MechHoursRun run = startRun(context, QStringLiteral("MechHoursPC_"),
                                QStringLiteral("Skeleton/MechHours_BookedInvoicedPC.xlsx"), {});
    TDM &dm = run.dm;
    const ReportState &st = run.state;
    const QString &workFile = run.workFile;
    CardWorkbook *book = run.book.get();
    const QList<QVariantMap> &mechanics = run.mechanics;
    const QString &company = run.company;

    int sheets = 0;
    for (const QVariantMap &m : mechanics) {
        const QString mechno = text(m, "MECHNO");
        progress(context, workFile, mechno);
        xlsx::Worksheet &ws = book->card(sheets++);
        book->rename(ws, mechno);
        put(ws, "A", 3, company);
        put(ws, "M", 3, QStringLiteral("11"));
        put(ws, "N", 3, QStringLiteral("Duvuviz"));
        put(ws, "X", 4, QStringLiteral("imię i nazwisko:  ") + text(m, "MECH_NAME"));
        put(ws, "X", 5, QStringLiteral("numer:  ") + mechno);
        put(ws, "L", 5, periodText(st.gPipOdDaty));
        put(ws, "N", 5, periodText(st.gPipDoDaty));

        double workedBooked = 0, workedInvoiced = 0, invoiced = 0, labour = 0, parts = 0, margin = 0;
        // Lines start in row 11 here, one row lower than in the booked-against-invoiced sheets.
        int row = 10;
        const QVariantMap byMechno{{QStringLiteral("p_Mechno"), m.value(QStringLiteral("MECHNO"))}};
        for (const QVariantMap &line : localRows(dm, mechHoursPCLinesSql(), byMechno)) {
            ++row;
            const double booked = rowNumber(line, "ALSP42");
            const double v = rowNumber(line, "CATTIM") + rowNumber(line, "PC_INV_HOURS");
            double share = 0;
            put(ws, "B", row, text(line, "ALJNUM"));
            // A line with no booked hours gets no date, share or worked totals, but its invoiced
            // hours still count in H and in the invoiced sum. For example, booked 4 with PCSHARE
            // 0.5 gives a share of 2, and 3 invoiced hours then show 150.00 in J.
            if (booked != 0) {
                share = booked * rowNumber(line, "PCSHARE");
                put(ws, "D", row, dateText(line.value(QStringLiteral("ALJBDT"))));
                putHours(ws, "F", row, share);
                workedBooked += share;
                workedInvoiced += v;
            }
            putHours(ws, "H", row, v);
            invoiced += v;
            // The percentage is taken against the share, not the booked hours, and is 0 when
            // nothing was booked.
            putHours(ws, "J", row, booked != 0 ? mechHoursPercent(v, share) : 0.0);
            const double lab = rowNumber(line, "PC_INV_LAB");
            const double prt = rowNumber(line, "PC_INV_PARTS");
            // The margin is the invoiced parts less their cost.
            const double mrg = prt - rowNumber(line, "PC_INV_PARTS_COST");
            putAmount(ws, "L", row, lab);
            putAmount(ws, "N", row, prt);
            putAmount(ws, "P", row, mrg);
            labour += lab;
            parts += prt;
            margin += mrg;
            put(ws, "R", row, dateText(line.value(QStringLiteral("AJINDT"))));
            put(ws, "T", row, text(line, "AJINVN"));
            put(ws, "V", row, text(line, "AJCNUM"));
            put(ws, "X", row, text(line, "AJCA30"));
        }
        row += 2;
        put(ws, "B", row, QStringLiteral("Zafakturowane:"));
        putHours(ws, "H", row, invoiced);
        putAmount(ws, "L", row, labour);
        putAmount(ws, "N", row, parts);
        putAmount(ws, "P", row, margin);
        row += 2;
        put(ws, "B", row, QStringLiteral("Zafakturowane/Przepracowane:"));
        putHours(ws, "F", row, workedBooked);
        putHours(ws, "H", row, workedInvoiced);
        // The worked ratio compares only the lines that had booked hours.
        putHours(ws, "J", row, mechHoursPercent(workedInvoiced, workedBooked));
    }
    // A workbook keeps one sheet, also when no mechanic has one.
    book->deleteCardsFrom(std::max(sheets, 1));
    // This template's closing label stands in column B, two rows below the invoiced totals.
    finish(*book, run.workPath, "B", QStringLiteral("Zafakturowane/Przepracowane:"));
    return run.workPath;
}

void MakeMechHoursWorkbook(ReportContext &context)
{
    // Unattended runs stop after writing, which leaves the finished file in the work folder.
    const QString work = writeMechHoursWorkbook(context);
    if (!context.unattended)
        offerWorkbook(context, work);
}

void MakeMechHoursPCWorkbook(ReportContext &context)
{
    const QString work = writeMechHoursPCWorkbook(context);
    if (!context.unattended)
        offerWorkbook(context, work);
}

} // namespace brx
