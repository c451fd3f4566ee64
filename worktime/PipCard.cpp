/*
 * Builds a dealer's working-time card workbook for the run's month or period. It picks the
 * template and work file by dealer number and mode, opens the template with its summary and
 * control sheets, and rebuilds the month's PIP_SUM. For each mechanic it then fills a card,
 * inserts that person's PIP_SUM row and writes a summary line whose hours add to the column
 * totals. After the totals, the control sheet and the removal of unused cards, the book is saved.
 * offerWorkbook then commits the local database and moves the file to the place the user chooses.
 */
#include "worktime/PipCard.h"

#include "core/OutputFile.h"
#include "core/ProgramFolder.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/WorktimeCardQueries.h"
#include "reportframe/ReportRun.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportState.h"
#include "reports/OpenQuestion.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"
#include "worktime/PipCardPerson.h"
#include "worktime/PipCardSheets.h"
#include "worktime/PipSum.h"
#include "worktime/TetaSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace brx {

double cardHoursOff(double hoursOff)
{
    // The hours are scaled to two thirds before being rounded to a step of 2.0, so 9 hours give 6.
    return RoundToStep(hoursOff * 2.0 / 3.0, 2.0);
}

PipCardFiles pipCardFiles(const QString &dealerNumber, const QString &pipMode, int branch, const QDate &date,
                          const QDate &periodStart, const QDate &periodEnd, const QDateTime &now)
{
    // Names are stamped to the minute, and no suffix is added when a name is already taken.
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd_HHmm"));
    const QString month = date.toString(QStringLiteral("yyyyMM"));
    const QString b = QString::number(branch);
    PipCardFiles f;
    // Only dealer 01 in mode P names the file by its period. Branch 3 with the period 2024-03-01
    // to 2024-03-31 gives PIP-RKN3-20240301_20240331_<stamp>.xlsx. Dealers 02 and 04 use the month
    // whatever the mode, and any other dealer gets empty names.
    if (dealerNumber == QLatin1String("01") && pipMode == QLatin1String("P")) {
        f.templateFile = QStringLiteral("Skeleton/PIP-Karta01rp.xlsx");
        f.workFile = QStringLiteral("Wydruki/PIP-RKN") + b + QLatin1Char('-') + periodStart.toString(QStringLiteral("yyyyMMdd"))
                     + QLatin1Char('_') + periodEnd.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + stamp
                     + QStringLiteral(".xlsx");
    } else if (dealerNumber == QLatin1String("01")) {
        f.templateFile = QStringLiteral("Skeleton/PIP-Karta01.xlsx");
        f.workFile = QStringLiteral("Wydruki/PIP-RKN") + b + QLatin1Char('-') + month + QLatin1Char('_') + stamp + QStringLiteral(".xlsx");
    } else if (dealerNumber == QLatin1String("02")) {
        f.templateFile = QStringLiteral("Skeleton/PIP-Karta02.xlsx");
        f.workFile = QStringLiteral("Wydruki/PIP-Kastrel") + b + QLatin1Char('-') + month + QLatin1Char('_') + stamp + QStringLiteral(".xlsx");
    } else if (dealerNumber == QLatin1String("04")) {
        f.templateFile = QStringLiteral("Skeleton/PIP-Karta04.xlsx");
        f.workFile = QStringLiteral("Wydruki/PIP-Dolmann") + b + QLatin1Char('-') + month + QLatin1Char('_') + stamp + QStringLiteral(".xlsx");
    }
    return f;
}

namespace {

using namespace pipcard;

// The summary sheet of the dealers' card templates, cells as (column, row) from 0.
const QString kSummarySheet = QStringLiteral("Podsumowanie");
constexpr int SummaryFirstRow = 7;       // the first person's line; "RAZEM:" two rows below the last
constexpr int SummaryMechnoColumn = 0;   // the number, and the caption under the totals
constexpr int SummaryNameColumn = 1;     // name / employee number, and "RAZEM:"
constexpr int SummaryClassColumn = 2;
// Columns 3 to 25 are the hours that the RAZEM line totals.
constexpr int SummaryFirstHoursColumn = 3;
constexpr int SummaryOdbfColumn = 14;    // XODBF as two thirds; its total sums the hours, not the thirds
constexpr int SummaryLastHoursColumn = 25;
// The control sheet's findings start in this row.
constexpr int ControlFirstRow = 7;

// The run's texts of the headers.
struct CardHeader
{
    QString employer, monthName, periodText, printed, caption;
    QDate date;
    bool periodMode = false;
};

// The summary's and the control sheet's headers.
void writeSheetHeaders(CardWorkbook &book, xlsx::Worksheet &summary, xlsx::Worksheet &control, const CardHeader &h)
{
    // The month text starts with a blank, so it can follow the template's caption: " marzec/2024".
    const QString monthYear = QLatin1Char(' ') + h.monthName + QLatin1Char('/') + QString::number(h.date.year());
    // The summary sheet is renamed to the month, for example "03 2024".
    book.rename(summary, h.date.toString(QStringLiteral("MM yyyy")));
    setCardText(summary, 0, 2, h.employer);
    // The reporting month's period follows the control sheet's caption of cell (9, 3).
    if (h.periodMode)
        setCardText(summary, 9, 3, cardText(control, 9, 3) + QStringLiteral("  ") + h.periodText);
    else
        setCardText(summary, 5, 3, cardText(summary, 5, 3) + monthYear);
    setCardText(summary, 14, 1, h.printed);
    setCardText(control, 0, 2, h.employer);
    setCardText(control, 5, 3, cardText(control, 5, 3) + monthYear);
    setCardText(control, 13, 1, h.printed);
}

// The person's header on the card sheet.
void writePersonHeader(xlsx::Worksheet &card, const CardHeader &h, const QString &name, const QString &empn,
                       const QString &cls, const QDateTime &now)
{
    setCardText(card, 0, 1, QStringLiteral("PRACODAWCA:"));
    setCardText(card, 0, 2, h.employer);
    // Each text is appended to the template's caption in that cell, so the caption stays in front
    // as its label.
    setCardText(card, 24, 2, cardText(card, 24, 2) + QStringLiteral("  ") + name + QStringLiteral(" / ") + empn);
    setCardText(card, 24, 3, cardText(card, 24, 3) + QStringLiteral("  ") + cls);
    if (h.periodMode) {
        setCardText(card, 15, 3, cardText(card, 15, 3) + QStringLiteral("  ") + h.periodText);
    } else {
        setCardText(card, 10, 3, cardText(card, 10, 3) + QStringLiteral("  ") + h.monthName);
        setCardText(card, 15, 3, cardText(card, 15, 3) + QStringLiteral("  ") + QString::number(h.date.year()));
    }
    setCardText(card, 0, 27, cardText(card, 0, 27) + printDateText(now, PrintDateClock::Seconds));
}

// The invoiced hours of a person and their bands; all 0 for the class left out or without a row.
struct InvoicedHours
{
    double total = 0;
    QVariantMap bands;
    // Without a row the bands map is empty and every band reads 0.
    double band(const char *field) const { return bands.isEmpty() ? 0.0 : rowNumber(bands, field); }
};

InvoicedHours invoicedHours(TDM &dm, const QString &mechno, bool counted)
{
    InvoicedHours h;
    // For the excluded class the query is not run at all.
    if (!counted)
        return h;
    const QList<QVariantMap> inv = localRows(dm, worktimeCardInvoicedSql(), {{QStringLiteral("p_Mechno"), mechno}});
    if (!inv.isEmpty()) {
        // Only the first row counts: HOURS plus HOURS_QKF012, rounded to two places.
        h.total = Round2(rowNumber(inv.first(), "HOURS") + rowNumber(inv.first(), "HOURS_QKF012"));
        h.bands = inv.first();
    }
    return h;
}

const char *const kBands[] = {"HOURS100", "HOURS120", "HOURS140", "HOURS160", "HOURS180", "HOURS200"};

// The month's PIP_SUM row of a person.
void insertMonthRow(TDM &dm, const ReportState &st, const PipCardMonth &s, const InvoicedHours &invoiced)
{
    PipSumRow row;
    row.branch = s.lastBranch;
    row.mechno = s.lastMechno;
    row.month = st.gMonth;
    row.year = st.gYear;
    // Only the columns that the month's values hold are copied into the row.
    for (const QString &c : pipSumColumns()) {
        if (s.v.contains(c))
            row.hours.insert(c, s.get(c));
    }
    // The three absence values are stored a second time under the CAT_O names.
    row.hours.insert(QStringLiteral("CAT_OG"), s.get(QStringLiteral("XODBG")));
    row.hours.insert(QStringLiteral("CAT_OS"), s.get(QStringLiteral("XODBS")));
    row.hours.insert(QStringLiteral("CAT_OF"), s.get(QStringLiteral("XODBF")));
    // HOURS is the invoiced total, which is 0 for the excluded class or when no row was found.
    row.hours.insert(QStringLiteral("HOURS"), invoiced.total);
    for (const char *band : kBands)
        row.hours.insert(QLatin1String(band), invoiced.band(band));
    insertPipSumRow(dm, row);
}

// The person's line of the summary, every cell written; its hours are added to `totals` by column.
void writeSummaryLine(xlsx::Worksheet &summary, int row, const QString &mechno, const QString &nameAndEmpn,
                      const QString &cls, const PipCardMonth &s, const InvoicedHours &invoiced, QMap<int, double> &totals)
{
    const double others = s.others();
    QList<std::pair<int, double>> line = {
        {3, s.get(QStringLiteral("SPELL_HOURS"))}, {4, s.get(QStringLiteral("CAT_AB"))},
        {5, s.get(QStringLiteral("CAT_AC"))},      {6, s.get(QStringLiteral("CAT_AD"))},
        {7, s.get(QStringLiteral("XHOLI"))},       {8, s.get(QStringLiteral("XPABS"))},
        {9, s.get(QStringLiteral("XPSCK"))},       {10, s.get(QStringLiteral("XTECH"))},
        {11, s.get(QStringLiteral("XADMN"))},      {12, s.get(QStringLiteral("XODBG"))},
        {13, s.get(QStringLiteral("XODBS"))},      {SummaryOdbfColumn, s.get(QStringLiteral("XODBF")) * 2.0 / 3.0},
        {15, s.get(QStringLiteral("XNADG"))},      {16, others},
        {17, s.get(QStringLiteral("XTEAB"))},      {18, s.get(QStringLiteral("XLNCH"))},
        {19, invoiced.total}};
    int column = 20;
    for (const char *band : kBands)
        line.append({column++, invoiced.band(band)});
    setCardNumber(summary, SummaryMechnoColumn, row, mechno.toDouble());
    setCardText(summary, SummaryNameColumn, row, nameAndEmpn);
    setCardText(summary, SummaryClassColumn, row, cls);
    for (const auto &[c, value] : line) {
        setCardNumber(summary, c, row, value);
        // The XODBF total sums the raw hours, and the two thirds are applied once in
        // writeSummaryTotals. For example, 3 and 6 hours show as 2 and 4 on their lines, and the
        // total of 9 shows as 6.
        totals[c] = Round2(totals.value(c) + (c == SummaryOdbfColumn ? s.get(QStringLiteral("XODBF")) : value));
    }
}

// "RAZEM:" with the totals two rows below the last person's line, and the caption two rows below that.
void writeSummaryTotals(xlsx::Worksheet &summary, int lastRow, const QMap<int, double> &totals, const QString &caption)
{
    const int row = lastRow + 2;
    setCardText(summary, SummaryNameColumn, row, QStringLiteral("RAZEM:"));
    // Columns with no entry in totals show 0.
    for (int c = SummaryFirstHoursColumn; c <= SummaryLastHoursColumn; ++c)
        setCardNumber(summary, c, row, c == SummaryOdbfColumn ? totals.value(c) * 2.0 / 3.0 : totals.value(c));
    // The caption goes two rows below RAZEM and is aligned left.
    setCardText(summary, SummaryMechnoColumn, row + 2, caption);
    alignLeft(summary, SummaryMechnoColumn, row + 2);
}

} // namespace

QString writePipCardWorkbook(ReportContext &context)
{
    // The connection is checked before any file name is made.
    if (!context.state || !context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    ReportState &st = *context.state;
    TDM &dm = *context.localDb;
    const QString dealer = dealerNumberOfRun(context);
    const QDateTime now = context.now();
    const PipCardFiles files = pipCardFiles(dealer, st.gPipMode, context.settings.branch, st.gDate, st.gPipOdDaty,
                                            st.gPipDoDaty, now);
    // Dealers other than 01, 02 and 04 have no template, so the run stops here.
    if (files.templateFile.isEmpty())
        throw DataError(QStringLiteral("Brak karty ewidencji czasu pracy dla dealera ") + dealer + QLatin1Char('.'));

    // The workbook and the persons first: nothing of PIP_SUM is touched when either is wrong.
    const QString workPath = programPath(files.workFile);
    CardWorkbook book(programPath(files.templateFile), workPath, {kSummarySheet, cardControlSheetName()});
    const QList<QVariantMap> mechanics = localRows(dm, worktimeCardMechanicsSql());
    book.ensureCards(int(mechanics.size()));

    CardHeader header;
    header.periodMode = st.gPipMode == QLatin1String("P");
    header.date = st.gDate;
    header.monthName = QLocale::system().standaloneMonthName(header.date.month());
    // The summaries' print dates stand without the leading blank; the card's follows its caption after one.
    header.printed = printDateText(now, PrintDateClock::Seconds, PrintDateLead::None);
    header.employer = employerName(dm);
    header.caption = shellOf(context).caption();
    header.periodText = st.gPipOdDaty.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("  -  ")
                        + st.gPipDoDaty.toString(QStringLiteral("dd-MM-yyyy"));

    // PIP_SUM is rebuilt only once the workbook and the mechanics have loaded; each person's row
    // is inserted into it below.
    rebuildPipSumMonth(dm, st.gMonth, st.gYear);

    xlsx::Worksheet &summary = book.named(kSummarySheet);
    xlsx::Worksheet &control = book.named(cardControlSheetName());
    writeSheetHeaders(book, summary, control, header);

    const CategoryHours categories = loadCategoryHours(dm);
    const QString excludedClass = TetaSettings::of(context.settings.record).excludedClass.trimmed();
    int cards = 0;
    // summaryRow starts one row early because it is increased before each person, so the first
    // line lands in row 7.
    int summaryRow = SummaryFirstRow - 1;
    QMap<int, double> totals;
    for (const QVariantMap &m : mechanics) {
        const QString mechno = m.value(QStringLiteral("MECHNO")).toString();
        shellOf(context).setStatusLine(QStringLiteral("Trwa wyprowadzanie danych raportu do pliku ") + files.workFile
                                       + QStringLiteral(" - proszę czekać - ") + mechno);
        const QList<QVariantMap> days = localRows(dm, worktimeCardDaysSql(), {{QStringLiteral("p_Mechno"), mechno}});
        ++summaryRow;
        // Cards are taken in mechanic order and renamed to the mechanic number.
        xlsx::Worksheet &card = book.card(cards++);
        book.rename(card, mechno);
        const QString name = m.value(QStringLiteral("MECH_NAME")).toString().trimmed();
        const QString empn = m.value(QStringLiteral("BBEMPN")).toString().trimmed();
        const QString cls = m.value(QStringLiteral("BBCA02")).toString().trimmed();
        writePersonHeader(card, header, name, empn, cls, now);

        // The month's values returned here feed the month column, the PIP_SUM row and the summary
        // line.
        const PipCardMonth month = writePipCardDays(card, days, mechno, categories, header.periodMode);
        // Invoiced hours, unless the mechanic's class is the one left out.
        const InvoicedHours invoiced = invoicedHours(dm, mechno, cls != excludedClass);
        writePipCardMonthColumn(card, month);
        // The person's month row is inserted into PIP_SUM while the loop runs.
        insertMonthRow(dm, st, month, invoiced);
        writeSummaryLine(summary, summaryRow, mechno, name + QStringLiteral(" / ") + empn, cls, month, invoiced, totals);

        // Year so far (mode "M"): holidays.
        const PipSumYear year = pipSumYear(dm, mechno, st.gMonth, st.gYear);
        if (!header.periodMode)
            setCardNumber(card, ToDateColumn, HoliRow, year.xholi);

        // The quarter's earlier months.
        if (st.gMonth % 3 != 1 && !header.periodMode) {
            // The first month of a quarter writes nothing. For example, month 5 adds month 4, and
            // month 6 adds months 5 and 4.
            PipSumMonth earlier = pipSumMonth(dm, mechno, st.gMonth - 1, st.gYear);
            if (st.gMonth % 3 == 0)
                earlier += pipSumMonth(dm, mechno, st.gMonth - 2, st.gYear);
            writePipCardQuarter(card, earlier, month);
        }
    }

    // With no mechanics summaryRow is still 6, so RAZEM goes in row 8.
    writeSummaryTotals(summary, summaryRow, totals, header.caption);
    writeControlSheet(dm, control, ControlFirstRow, header.caption, nullptr);
    // Cards from index `cards` onward were not filled, so they are removed.
    book.deleteCardsFrom(cards);
    book.save(workPath);
    return workPath;
}

QString offerWorkbook(ReportContext &context, const QString &workFile)
{
    // The workbook is written: what the run built is committed before the user is asked anything.
    if (context.localDb)
        context.localDb->endWork(true);
    ShellServices &shell = shellOf(context);
    // The documents folder is given a trailing slash before the file name is appended.
    QString documents = MyDocumentsFolder();
    if (!documents.endsWith(QLatin1Char('/')))
        documents += QLatin1Char('/');
    const QString chosen =
        shell.saveFileName(documents + QFileInfo(workFile).fileName(), QStringLiteral("Excel (*.xlsx)"));
    if (chosen.isEmpty()) {
        // Nothing is lost: the finished workbook stays where it was written.
        shell.ShowInfo(QStringLiteral("Zestawienia nie zapisano w wybranym miejscu. Gotowy plik pozostał w: ")
                       + QDir::toNativeSeparators(workFile));
        return workFile;
    }
    // A file already there under the chosen name stays whole until the finished card replaces it.
    QString error;
    // The move is skipped when the chosen file is the work file itself. A failed move throws with
    // the work file's path so the finished file can still be found.
    if (QFileInfo(chosen) != QFileInfo(workFile) && !moveFileReplacing(workFile, chosen, &error))
        throw DataError(error + QStringLiteral(" Gotowy plik pozostał w: ") + workFile);
    // Only after a successful move is the user offered to open the file at its chosen place.
    offerToOpenProducedFile(shell, chosen, OpenQuestionTitle::Question);
    return chosen;
}

QString MakePIPCard(ReportContext &context)
{
    const QString work = writePipCardWorkbook(context);
    // Status panel 3 is cleared before the run returns or asks the user anything.
    shellOf(context).setStatusPanel(3, QString());
    // Unattended runs return the work path without the commit that offerWorkbook makes.
    if (context.unattended)
        return work;
    return offerWorkbook(context, work);
}

} // namespace brx
