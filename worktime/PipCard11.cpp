/*
 * Builds the dealer-11 group card workbook and this month's PIP_SUM rows. writePipCard11Workbook
 * checks the run and the dealer number, opens the template, loads the persons, and only then
 * rebuilds the month in PIP_SUM. For each person it fills a card sheet through writePipCard11Days
 * and writePipCard11MonthColumn, inserts that person's PIP_SUM row, and writes a line on the
 * mechanics' or the service sheet, chosen by a number below 9000. It then adds the year figures
 * and, for mechanics, the quarter figures to the card. In batch mode it ends by adding the branch
 * rows and removing the scratch file. Otherwise it closes the summaries with totals, legend and
 * caption, writes the control sheet, drops the unused cards and saves; MakePIPCard11 then offers
 * the file.
 */
#include "worktime/PipCard11.h"

#include "core/ProgramFolder.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "forms/WorktimeCardQueries.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"
#include "worktime/PipCard.h"
#include "worktime/PipCard11Person.h"
#include "worktime/PipCardSheets.h"
#include "worktime/PipSum.h"

#include <QFile>
#include <QLocale>

namespace brx {

// The name is relative to the program folder and is passed through programPath before use. The
// timestamp goes down to minutes only, so two runs in the same minute for the same branch and
// month produce the same name.
QString pipCard11WorkFile(int branch, const QDate &date, const QDateTime &now)
{
    return QStringLiteral("Wydruki/PIP-XJ") + QString::number(branch) + QLatin1Char('-')
           + date.toString(QStringLiteral("yyyyMM")) + QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMdd_HHmm"))
           + QStringLiteral(".xlsx");
}

// An empty argument list yields an empty value(0), so it is not batch mode. The text is
// upper-cased before the comparison, so "pip11_csv" also matches.
bool pipCard11BatchMode(const ReportContext &context)
{
    return context.arguments.value(0).toUpper() == QLatin1String("PIP11_CSV");
}

namespace {

const QString kTemplate = QStringLiteral("Skeleton/PIP-Karta11.xlsx");
// The summary sheets of the template: the mechanics' and the customer-service staff's.
const QString kMechanicsSheet = QStringLiteral("Mechanicy");
const QString kServiceSheet = QStringLiteral("BOK");

// The quarter's figures of one person that the settlement and the summary need.
struct Overtime
{
    // Filled from the month's AB, AD, AC+SW, XODBG and XODBF sums. `of` stays in raw hours off and
    // is converted only through cardHoursOff.
    double ab = 0, ad = 0, acsw = 0, og = 0, of = 0;
    // For example, ab 10, og 2 and of 6 give 10 - 2 - cardHoursOff(6) = 10 - 2 - 4 = 4.
    double toPay() const { return Round2(ab - og - cardHoursOff(of)); }
};

// Totals of one summary sheet: columns 3..20 of its lines (column 13 as raw hours off), and what the
// legend needs beyond them.
struct SummaryTotals
{
    // Keyed by summary column; value() gives 0 for a column no person added to.
    QMap<int, double> col;
    double xadmn = 0, xwait = 0;
};

// The month text is appended to whatever the template already holds at column 5, row 3, so each
// sheet must get this call only once.
void writeHeader(xlsx::Worksheet &ws, const QString &employer, const QString &monthText, const QString &printed)
{
    setCardText(ws, 0, 2, employer);
    setCardText(ws, 5, 3, cardText(ws, 5, 3) + QLatin1Char(' ') + monthText);
    setCardText(ws, 13, 1, printed);
}

// Uses fixed rows 27 to 31. A zero figure leaves its row blank, but the row still advances, so
// each figure always keeps its own row.
void writeSettlement(xlsx::Worksheet &card, const Overtime &q, bool mechanic)
{
    const QString period = mechanic ? QStringLiteral(" w kwartale") : QStringLiteral(" w miesiącu");
    const double taken = cardHoursOff(q.of) + q.og;
    const std::pair<QString, double> lines[] = {
        {QStringLiteral("Ilość nadgodzin (50%)") + period, q.ab},
        {QStringLiteral("Ilość odebranych nadgodzin (50%)") + period, taken},
        {QStringLiteral("Ilość nadgodzin (50%) do wypłaty "), q.toPay()},
        {QStringLiteral("Ilość godzin nocnych (50%)") + period, q.ad},
        {QStringLiteral("Ilość godzin w niedziele i święta") + period, q.acsw}};
    int row = 27;
    for (const auto &[label, value] : lines) {
        if (value != 0) {
            setCardText(card, 0, row, label);
            setCardText(card, 9, row, QStringLiteral(" : "));
            setCardText(card, 10, row, FormatFixed(value, 5, 2));
        }
        ++row;
    }
}

// The "RAZEM:" line of a summary sheet; `extraInvoiced` joins column 20's total.
void writeTotalsLine(xlsx::Worksheet &ws, int row, const SummaryTotals &t, double extraInvoiced)
{
    setCardText(ws, 1, row, QStringLiteral("RAZEM:"));
    for (int c = 3; c <= 20; ++c) {
        double v = t.col.value(c);
        if (c == 13)
            v = v * 2.0 / 3.0;
        else if (c == 18)
            v = Round2(t.col.value(3) + t.col.value(10) + t.col.value(8) + t.col.value(9) + t.col.value(7)
                       + t.col.value(11));
        else if (c == 20)
            v = Round2(v + extraInvoiced);
        setCardNumber(ws, c, row, v);
    }
}

// Returns 0 instead of dividing when either the numerator or the denominator is zero. For example,
// reported 100, teab 10 and wait 9 give 81 / 90 = 0.9, which the legend shows as 90.00%.
double productivity(double reported, double teab, double wait)
{
    if (reported - teab - wait == 0 || reported - teab == 0)
        return 0;
    return (reported - teab - wait) / (reported - teab);
}

// The legend below the mechanics' "RAZEM:" line; returns its last row.
int writeLegend(xlsx::Worksheet &ws, int row, const SummaryTotals &t, double unassigned)
{
    const auto c = [&t](int column) { return t.col.value(column); };
    const double normal = Round2(c(3) + c(7) + c(9) + c(10) - c(16) - c(4) - c(5) - c(6));
    const double overtime = Round2(c(4) + c(5) + c(6));
    const std::tuple<QString, double, QString> lines[] = {
        {QStringLiteral("Godziny normalne"), normal, QStringLiteral("kolumny D+H+J+K-Q-E-F-G")},
        {QStringLiteral("Nadgodziny"), overtime, QStringLiteral("kolumna E + F + G")},
        {QStringLiteral("Suma godzin"), Round2(normal + overtime), QStringLiteral("Godziny normalne + Nadgodziny")},
        {QStringLiteral("Odbiór Nadgodzin"), c(13) * 2.0 / 3.0 + c(12), QStringLiteral("kolumny M+N")},
        {QStringLiteral("Urlopy"), c(10), QStringLiteral("kolumna K")},
        {QStringLiteral("Szkolenia"), c(7), QStringLiteral("kolumna H")},
        {QStringLiteral("Chorobowe"), c(9), QStringLiteral("kolumna J")},
        {QStringLiteral("Inne niedostępne"), Round2(c(8) + t.xadmn), QStringLiteral("kolumna I + XADMN")},
        {QStringLiteral("Prace porządkowe"), t.xwait, QStringLiteral("XWAIT")},
        {QStringLiteral("Godziny fakturowane"), Round2(c(20) + unassigned), QStringLiteral("kolumna U")},
        {QStringLiteral("Produktywność"), productivity(c(3), c(16), t.xwait),
         QStringLiteral("kolumny (D - Q - Z) / (D - Q)")}};
    // The productivity line is recognised by its address, so only it gets the percent format.
    // setNumberFormat takes 1-based coordinates, hence the +1 on both.
    const auto &productivityLine = lines[std::size(lines) - 1];
    for (const auto &line : lines) {
        const auto &[label, value, explanation] = line;
        setCardText(ws, 1, row, label);
        if (&line == &productivityLine) {
            setCardNumber(ws, 4, row, value);
            ws.setNumberFormat(xlsx::Range::cell(row + 1, 4 + 1), QStringLiteral("0.00%"));
        } else {
            setCardNumber(ws, 4, row, value);
        }
        setCardText(ws, 6, row, explanation);
        alignLeft(ws, 6, row);
        ++row;
    }
    // The loop has already stepped past the last line, so one is taken back.
    return row - 1;
}

void writeCaption(xlsx::Worksheet &ws, int row, const QString &caption)
{
    setCardText(ws, 0, row, caption);
    alignLeft(ws, 0, row);
}

// Reads only the first result row; no rows yields 0.
double firstValue(TDM &dm, const QString &sql, const char *field, const QVariantMap &params = {})
{
    const QList<QVariantMap> rows = localRows(dm, sql, params);
    return rows.isEmpty() ? 0.0 : rowNumber(rows.first(), field);
}

// The batch rows of PIP_SUM: per branch the unassigned hours, then the credit-note hours, as number 9000.
void insertBatchRows(TDM &dm, int month, int year)
{
    const std::pair<QString, const char *> statements[] = {{worktimeCardUnassignedByBranchSql(), "NA_HOURS"},
                                                           {worktimeCardCreditByBranchSql(), "CREDIT_HOURS"}};
    for (const auto &[sql, field] : statements) {
        for (const QVariantMap &r : localRows(dm, sql)) {
            PipSumRow row;
            row.branch = r.value(QStringLiteral("CABRNN")).toString();
            row.mechno = QStringLiteral("9000");
            row.month = month;
            row.year = year;
            row.hours.insert(QStringLiteral("HOURS"), rowNumber(r, field));
            insertPipSumRow(dm, row);
        }
    }
}

} // namespace

QString writePipCard11Workbook(ReportContext &context)
{
    // Checked before anything else, since both are dereferenced below.
    if (!context.state || !context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    ReportState &st = *context.state;
    TDM &dm = *context.localDb;
    ShellServices &shell = shellOf(context);
    const QString dealer = dealerNumberOfRun(context);
    // Only dealer 11 has this template; any other number stops the run before a file or table is
    // touched.
    if (dealer != QLatin1String("11"))
        throw DataError(QStringLiteral("Brak karty ewidencji czasu pracy grupy dla dealera ") + dealer + QLatin1Char('.'));
    const bool batch = pipCard11BatchMode(context);
    const QDateTime now = context.now();
    const QString workFile = pipCard11WorkFile(context.settings.branch, st.gDate, now);

    // The workbook and the persons first: nothing of PIP_SUM is touched when either is wrong.
    const QString workPath = programPath(workFile);
    CardWorkbook book(programPath(kTemplate), workPath, {kMechanicsSheet, kServiceSheet, cardControlSheetName()});
    const QList<QVariantMap> persons = localRows(dm, worktimeCardMechanicsSql());
    // In batch mode every person reuses card 0, so at most one card is needed. With no persons, no
    // card is needed in either mode.
    book.ensureCards(batch ? std::min<int>(int(persons.size()), 1) : int(persons.size()));

    const QDate date = st.gDate;
    // The month name comes from the system locale, followed by "/" and the year.
    const QString monthText = QLocale::system().standaloneMonthName(date.month()) + QLatin1Char('/')
                              + QString::number(date.year());
    // The card's print dates show the seconds; the summaries' stand without the leading blank.
    const QString printed = printDateText(now, PrintDateClock::Seconds, PrintDateLead::None);
    const QString employer = employerName(dm);
    const QString caption = shell.caption();

    // This runs after the workbook and the persons are loaded, and before any person's row is
    // inserted below.
    rebuildPipSumMonth(dm, st.gMonth, st.gYear);

    const QString monthName = date.toString(QStringLiteral("MM yyyy"));
    // Index 0 holds the mechanics and index 1 the service staff, matching `kind`. The pointers are
    // taken before the renames, which change only the sheet names.
    xlsx::Worksheet *summaries[2] = {&book.named(kMechanicsSheet), &book.named(kServiceSheet)};
    book.rename(*summaries[0], monthName + QStringLiteral(" Mechanicy"));
    book.rename(*summaries[1], monthName + QStringLiteral(" BOK"));
    xlsx::Worksheet &control = book.named(cardControlSheetName());
    for (xlsx::Worksheet *ws : {summaries[0], summaries[1], &control})
        writeHeader(*ws, employer, monthText, printed);

    const CategoryHours categories = loadCategoryHours(dm);
    int cards = 0;
    // Incremented before each line is used, so the first person line on either sheet is row 7.
    int rows[2] = {6, 6}; // mechanics, service staff
    SummaryTotals totals[2];
    StatusCounter dayCounter = shell.panelCounter();
    // In batch mode an empty function is passed, and writePipCard11Days skips the call.
    const std::function<void(const QDate &)> dayShown =
        batch ? std::function<void(const QDate &)>()
              : [&dayCounter](const QDate &day) { dayCounter.show(day.toString(QStringLiteral("yyyy-MM-dd"))); };

    for (const QVariantMap &p : persons) {
        const QString mechno = p.value(QStringLiteral("MECHNO")).toString();
        // The numeric value decides the group; the text form is what goes into the queries and the
        // sheet names.
        const bool mechanic = int(rowInteger(p, "MECHNO")) < 9000;
        const int kind = mechanic ? 0 : 1;
        shell.setStatusLine(QStringLiteral("Trwa wyprowadzanie danych raportu do pliku ") + workFile
                            + QStringLiteral(" - proszę czekać - ") + mechno);
        const QList<QVariantMap> days = localRows(dm, worktimeCardDaysSql(), {{QStringLiteral("p_Mechno"), mechno}});
        ++rows[kind];
        if (batch) {
            // Every person goes into the same scratch sheet and lines.
            cards = 0;
            rows[0] = rows[1] = 7;
        }
        const int line = rows[kind];
        // `cards` counts the card sheets in use; deleteCardsFrom(cards) later removes the template
        // cards past it.
        xlsx::Worksheet &card = book.card(cards++);
        book.rename(card, mechno);
        const QString name = p.value(QStringLiteral("MECH_NAME")).toString().trimmed();
        const QString cls = p.value(QStringLiteral("BBCA02")).toString().trimmed();
        setCardText(card, 0, 1, QStringLiteral("PRACODAWCA:"));
        setCardText(card, 0, 2, employer);
        // These cells append to the template's own label text.
        setCardText(card, 24, 2, cardText(card, 24, 2) + QStringLiteral("  ") + name);
        setCardText(card, 24, 3, cardText(card, 24, 3) + QStringLiteral("  ") + cls);
        setCardText(card, 10, 3, cardText(card, 10, 3) + QStringLiteral("  ")
                                     + QLocale::system().standaloneMonthName(date.month()));
        setCardText(card, 15, 3, cardText(card, 15, 3) + QStringLiteral("  ") + QString::number(date.year()));
        setCardText(card, 0, 26, cardText(card, 0, 26) + printDateText(now, PrintDateClock::Seconds));

        const PipCard11Month m = writePipCard11Days(card, days, mechno, categories, dayShown);
        writePipCard11MonthColumn(card, m);

        double invoiced = 0;
        const QList<QVariantMap> inv = localRows(dm, worktimeCardInvoicedSql(), {{QStringLiteral("p_Mechno"), mechno}});
        // Invoiced hours are HOURS plus HOURS_QKF012 of the first row only, rounded to two
        // decimals.
        if (!inv.isEmpty())
            invoiced = Round2(rowNumber(inv.first(), "HOURS") + rowNumber(inv.first(), "HOURS_QKF012"));

        PipSumRow row;
        // Branch and number come from the last day row that writePipCard11Days read.
        row.branch = m.lastBranch;
        row.mechno = m.lastMechno;
        row.month = st.gMonth;
        row.year = st.gYear;
        // Each PIP_SUM column on the left is filled from the month sum named on the right; the
        // CAT_O* columns take the time-off sums.
        const std::pair<const char *, const char *> columns[] = {
            {"CZAS_PLAN", "CZAS_PLAN"}, {"SPELL_HOURS", "REPORTED"}, {"XHOLI", "XHOLI"}, {"XTECH", "XTECH"},
            {"XPSCK", "XPSCK"},         {"XHOME", "XHOME"},          {"XNABS", "XNABS"}, {"XPABS", "XPABS"},
            {"XTRNG", "XTRNG"},         {"XNSCK", "XNSCK"},          {"XNADG", "XNADG"}, {"CAT_AB", "AB"},
            {"CAT_AC", "AC"},           {"CAT_AD", "AD"},            {"CAT_SS", "SS"},   {"CAT_SW", "SW"},
            {"CAT_OG", "XODBG"},        {"CAT_OS", "XODBS"},         {"CAT_OF", "XODBF"}, {"XADMN", "XADMN"},
            {"XWAIT", "XWAIT"},         {"XTEAB", "XTEAB"},          {"XLNCH", "XLNCH"}, {"ORDERS", "ORDERS"},
            {"X_OTHER", "X_OTHER"}};
        for (const auto &[column, field] : columns)
            row.hours.insert(QLatin1String(column), m.get(field));
        row.hours.insert(QStringLiteral("HOURS"), invoiced);
        insertPipSumRow(dm, row);

        // The summary line.
        xlsx::Worksheet &summary = *summaries[kind];
        const double reported = m.get("REPORTED");
        // Column 13 shows two thirds of XODBF. The totals instead collect raw XODBF, which
        // writeTotalsLine converts once.
        const QList<std::pair<int, double>> values = {
            {3, reported},          {4, m.get("AB")},     {5, m.get("AD")},     {6, Round2(m.get("AC") + m.get("SW"))},
            {7, m.get("XTECH")},    {8, m.get("XPABS")},  {9, m.get("XPSCK")},  {10, m.get("XHOLI")},
            {11, m.others()},       {12, m.get("XODBG")}, {13, m.get("XODBF") * 2.0 / 3.0}, {14, m.get("SS")},
            {15, m.get("XODBS")},   {16, m.get("XTEAB")}, {17, m.get("XLNCH")}, {18, m.totalHours()},
            {19, m.get("CZAS_PLAN")}, {20, invoiced}};
        setCardNumber(summary, 0, line, fieldNumber(QStringLiteral("MECHNO"), mechno));
        setCardText(summary, 1, line, name);
        setCardText(summary, 2, line, cls);
        for (const auto &[c, value] : values) {
            setCardNumber(summary, c, line, value);
            // The raw XODBF is added for column 13, as noted above; every other column adds the
            // value shown on the line.
            totals[kind].col[c] = Round2(totals[kind].col.value(c) + (c == 13 ? m.get("XODBF") : value));
        }
        totals[kind].xadmn = Round2(totals[kind].xadmn + m.get("XADMN"));
        totals[kind].xwait = Round2(totals[kind].xwait + m.get("XWAIT"));
        // Columns 24 to 26 (productivity, XWAIT and the count of reported days) exist only on the
        // mechanics' sheet.
        if (mechanic) {
            setCardNumber(summary, 24, line, productivity(reported, m.get("XTEAB"), m.get("XWAIT")));
            setCardNumber(summary, 25, line, m.get("XWAIT"));
            setCardNumber(summary, 26, line,
                          firstValue(dm, worktimeCardReportedDaysSql(), "COUNT", {{QStringLiteral("p_Mechno"), mechno}}));
        }

        // The year so far.
        const PipSumYear year = pipSumYear(dm, mechno, st.gMonth, st.gYear);
        const std::pair<int, double> yearRows[] = {
            {15, year.xtech}, {16, year.xpabs}, {17, year.xpsck}, {18, year.xholi}, {19, year.xnn}};
        // Year figures go to column 36, rows 15 to 19. Zeros are left blank.
        for (const auto &[r, value] : yearRows) {
            if (value != 0)
                setCardNumber(card, 36, r, value);
        }

        // The earlier months of the quarter (mechanics).
        const Overtime month{m.get("AB"), m.get("AD"), Round2(m.get("AC") + m.get("SW")), m.get("XODBG"), m.get("XODBF")};
        Overtime quarter = month;
        // Months 1, 4, 7 and 10 start a quarter and add nothing. Month 5 adds month 4, and month 6
        // (6 % 3 == 0) adds months 5 and 4. Because quarter starts are skipped, gMonth - 1 and
        // gMonth - 2 never leave the year.
        if (mechanic && st.gMonth % 3 != 1) {
            PipSumMonth earlier = pipSumMonth(dm, mechno, st.gMonth - 1, st.gYear);
            if (st.gMonth % 3 == 0)
                earlier += pipSumMonth(dm, mechno, st.gMonth - 2, st.gYear);
            quarter.ab = Round2(quarter.ab + earlier.ab);
            quarter.ad = Round2(quarter.ad + earlier.ad);
            quarter.acsw = Round2(quarter.acsw + earlier.ac + earlier.sw);
            quarter.og = Round2(quarter.og + earlier.og);
            quarter.of = Round2(quarter.of + earlier.of);
            // Column 3 gets the earlier months and column 36 the quarter. Row 21 converts the raw
            // quarter sum through cardHoursOff, not the sum of converted months. Rows 22 and 23
            // add this month's SS and XODBS, which Overtime does not carry.
            const std::tuple<int, double, double> cells[] = {
                {12, earlier.ab, quarter.ab},
                {13, earlier.ad, quarter.ad},
                {14, Round2(earlier.ac + earlier.sw), quarter.acsw},
                {20, earlier.og, quarter.og},
                {21, cardHoursOff(earlier.of), cardHoursOff(quarter.of)},
                {22, earlier.ss, Round2(earlier.ss + m.get("SS"))},
                {23, earlier.os, Round2(earlier.os + m.get("XODBS"))}};
            for (const auto &[r, before, sum] : cells) {
                setCardNumber(card, 3, r, before);
                setCardNumber(card, 36, r, sum);
            }
        }
        // Service staff are settled per month, mechanics per quarter.
        writeSettlement(card, mechanic ? quarter : month, mechanic);
        setCardNumber(summary, 22, line, month.toPay());
        // Column 22 holds the month's pay; column 23 holds the quarter's for mechanics and the
        // month's again for service staff.
        setCardNumber(summary, 23, line, mechanic ? quarter.toPay() : month.toPay());
    }
    dayCounter.finish();

    // Batch mode returns an empty path, which tells MakePIPCard11 to offer nothing.
    if (batch) {
        insertBatchRows(dm, st.gMonth, st.gYear);
        // The scratch copy is not a result.
        QFile::remove(workPath);
        return QString();
    }

    // The mechanics' summary: the hours nobody clocked, the credit notes, the totals and the legend.
    xlsx::Worksheet &mechanics = *summaries[0];
    // Unassigned hours sum every result row, while credit reads only the first.
    double unassigned = 0;
    for (const QVariantMap &r : localRows(dm, worktimeCardUnassignedSql()))
        unassigned = Round2(unassigned + rowNumber(r, "CAMHOURS"));
    const double credit = firstValue(dm, worktimeCardCreditSql(), "CAMHOURS");
    // The 9000 line sits right after the last mechanic. The credit-note line follows only when
    // credit is nonzero, and then one blank row comes before "RAZEM:".
    int r = rows[0] + 1;
    setCardText(mechanics, 0, r, QStringLiteral("9000"));
    setCardText(mechanics, 1, r, QStringLiteral("Nie przypisane (szczegóły w arkuszu \"Kontrola\")"));
    setCardNumber(mechanics, 20, r, unassigned);
    if (credit != 0) {
        ++r;
        setCardText(mechanics, 0, r, QStringLiteral("9000"));
        setCardText(mechanics, 1, r, QStringLiteral("Faktury korygujące"));
        setCardNumber(mechanics, 20, r, credit);
    }
    r += 2;
    // Column 20's total includes both unassigned and credit hours. The legend's invoiced line adds
    // only the unassigned hours to the persons' column-20 total.
    writeTotalsLine(mechanics, r, totals[0], unassigned + credit);
    // The legend starts three rows below the totals, and the caption goes two rows below the
    // legend's last line.
    r = writeLegend(mechanics, r + 3, totals[0], unassigned);
    writeCaption(mechanics, r + 2, caption);

    xlsx::Worksheet &service = *summaries[1];
    // On the service sheet the totals go two rows below the last person, with no extra invoiced
    // hours, and the caption two rows further down.
    writeTotalsLine(service, rows[1] + 2, totals[1], 0);
    writeCaption(service, rows[1] + 4, caption);

    writeControlSheet(dm, control, 7, caption, nullptr, true);
    // Removes the card sheets the template had beyond those used, then saves.
    book.deleteCardsFrom(cards);
    book.save(workPath);
    return workPath;
}

void MakePIPCard11(ReportContext &context)
{
    const QString work = writePipCard11Workbook(context);
    if (work.isEmpty())
        return;
    // Status panel 3 is cleared only when a workbook was written; an unattended run stops before
    // the offer.
    shellOf(context).setStatusPanel(3, QString());
    if (!context.unattended)
        offerWorkbook(context, work);
}

} // namespace brx
