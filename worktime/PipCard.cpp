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
#include "worktime/PipCardSheets.h"
#include "worktime/PipSum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace brx {

double cardHoursOff(double hoursOff)
{
    return RoundToStep(hoursOff * 2.0 / 3.0, 2.0);
}

PipCardFiles pipCardFiles(const QString &dealerNumber, const QString &pipMode, int branch, const QDate &date,
                          const QDate &periodStart, const QDate &periodEnd, const QDateTime &now)
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd_HHmm"));
    const QString month = date.toString(QStringLiteral("yyyyMM"));
    const QString b = QString::number(branch);
    PipCardFiles f;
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

// One mechanic's month, summed by the day rules.
struct MonthSums
{
    QMap<QString, double> v; // by the PIP_SUM column names, plus REPORTED, XWAIT, XNADG, TEAB, ...
    // Hours carry two decimals, so each addition is rounded to them: 3.09 + 0.01 is 3.1, where binary
    // floating point gives 3.0999999999999996.
    void add(const QString &k, double hours) { v[k] = Round2(v.value(k) + hours); }
    double get(const QString &k) const { return v.value(k); }
};

QString headerText(xlsx::Worksheet &ws, int col, int row)
{
    return cardText(ws, col, row);
}

// The summary sheet of the dealers' card templates.
const QString kSummarySheet = QStringLiteral("Podsumowanie");

} // namespace

QString writePipCardWorkbook(ReportContext &context)
{
    if (!context.state || !context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    ReportState &st = *context.state;
    TDM &dm = *context.localDb;
    const QString dealer = dealerNumberOfRun(context);
    const bool modeP = st.gPipMode == QLatin1String("P");
    const QDateTime now = context.now();
    const PipCardFiles files = pipCardFiles(dealer, st.gPipMode, context.settings.branch, st.gDate, st.gPipOdDaty,
                                            st.gPipDoDaty, now);
    if (files.templateFile.isEmpty())
        throw DataError(QStringLiteral("Brak karty ewidencji czasu pracy dla dealera ") + dealer + QLatin1Char('.'));

    // The workbook and the persons first: nothing of PIP_SUM is touched when either is wrong.
    const QString workPath = programPath(files.workFile);
    CardWorkbook book(programPath(files.templateFile), workPath, {kSummarySheet, cardControlSheetName()});
    const QList<QVariantMap> mechanics = localRows(dm, worktimeCardMechanicsSql());
    book.ensureCards(int(mechanics.size()));

    const QDate date = st.gDate;
    const QString monthName = QLocale::system().standaloneMonthName(date.month());
    // The card's print dates show the seconds; the summaries' stand without the leading blank.
    const QString printed = printDateText(now, PrintDateClock::Seconds, PrintDateLead::None);
    const QString employer = employerName(dm);
    const QString caption = shellOf(context).caption();
    const QString periodText = st.gPipOdDaty.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("  -  ")
                               + st.gPipDoDaty.toString(QStringLiteral("dd-MM-yyyy"));

    rebuildPipSumMonth(dm, st.gMonth, st.gYear);

    xlsx::Worksheet &summary = book.named(kSummarySheet);
    xlsx::Worksheet &control = book.named(cardControlSheetName());
    book.rename(summary, date.toString(QStringLiteral("MM yyyy")));
    setCardText(summary, 0, 2, employer);
    if (modeP)
        setCardText(summary, 9, 3, headerText(control, 9, 3) + QStringLiteral("  ") + periodText);
    else
        setCardText(summary, 5, 3, headerText(summary, 5, 3) + QLatin1Char(' ') + monthName + QLatin1Char('/')
                                       + QString::number(date.year()));
    setCardText(summary, 14, 1, printed);
    setCardText(control, 0, 2, employer);
    setCardText(control, 5, 3, headerText(control, 5, 3) + QLatin1Char(' ') + monthName + QLatin1Char('/')
                                   + QString::number(date.year()));
    setCardText(control, 13, 1, printed);

    const CategoryHours categories = loadCategoryHours(dm);
    const QString excludedClass = context.settings.tetaClass.trimmed();
    int cards = 0;
    int summaryRow = 6;
    QMap<int, double> totals;
    for (const QVariantMap &m : mechanics) {
        const QString mechno = m.value(QStringLiteral("MECHNO")).toString();
        shellOf(context).setStatusLine(QStringLiteral("Trwa wyprowadzanie danych raportu do pliku ") + files.workFile
                                       + QStringLiteral(" - proszę czekać - ") + mechno);
        const QList<QVariantMap> days = localRows(dm, worktimeCardDaysSql(), {{QStringLiteral("p_Mechno"), mechno}});
        ++summaryRow;
        xlsx::Worksheet &card = book.card(cards++);
        book.rename(card, mechno);
        const QString name = m.value(QStringLiteral("MECH_NAME")).toString().trimmed();
        const QString empn = m.value(QStringLiteral("BBEMPN")).toString().trimmed();
        const QString cls = m.value(QStringLiteral("BBCA02")).toString().trimmed();
        setCardText(card, 0, 1, QStringLiteral("PRACODAWCA:"));
        setCardText(card, 0, 2, employer);
        setCardText(card, 24, 2, headerText(card, 24, 2) + QStringLiteral("  ") + name + QStringLiteral(" / ") + empn);
        setCardText(card, 24, 3, headerText(card, 24, 3) + QStringLiteral("  ") + cls);
        if (modeP) {
            setCardText(card, 15, 3, headerText(card, 15, 3) + QStringLiteral("  ") + periodText);
        } else {
            setCardText(card, 10, 3, headerText(card, 10, 3) + QStringLiteral("  ") + monthName);
            setCardText(card, 15, 3, headerText(card, 15, 3) + QStringLiteral("  ") + QString::number(date.year()));
        }
        setCardText(card, 0, 27, headerText(card, 0, 27) + printDateText(now, PrintDateClock::Seconds));

        MonthSums s;
        int col = 3;
        if (!modeP && !days.isEmpty())
            col += days.first().value(QStringLiteral("DATA")).toDate().day() - 1;
        QString lastBranch, lastMechno;
        for (const QVariantMap &d : days) {
            ++col;
            const QDate day = d.value(QStringLiteral("DATA")).toDate();
            lastBranch = d.value(QStringLiteral("BRANCH")).toString();
            lastMechno = d.value(QStringLiteral("MECHNO")).toString();
            double dayTotal = 0;
            setCardText(card, col, 5, day.toString(QStringLiteral("d")) + QLatin1Char('/') + day.toString(QStringLiteral("M")));
            if (d.value(QStringLiteral("DZIEN_TYG")).toInt() == 7) {
                boldCell(card, col, 5);
                fillCell(card, col, 5, 9);
            }
            writeCardDayTimes(card, col, d, [&s](const char *field, double x) { s.add(QLatin1String(field), x); });
            const double stime = rowNumber(d, "STIME"), ftime = rowNumber(d, "FTIME");
            s.add(QStringLiteral("XWAIT"), rowNumber(d, "XWAIT"));
            s.add(QStringLiteral("ORDERS"), rowNumber(d, "ORDERS"));
            s.add(QStringLiteral("CZAS_PLAN"), rowNumber(d, "CZAS_PLAN"));

            // The day's exception: the first rule that applies.
            static const std::pair<const char *, int> kinds[] = {
                {"XHOLI", 17}, {"XPABS", 18}, {"XPSCK", 19}, {"XTECH", 20}, {"XADMN", 21}, {"XODBG", 22},
                {"XODBS", 23}, {"XODBF", 24}, {"XTRNG", 26}, {"XNABS", 26}, {"XHOME", 26}, {"XNSCK", 26}};
            const QString exception = d.value(QStringLiteral("EXEPT_NPRO")).toString().trimmed();
            bool done = false;
            for (const auto &[kind, row] : kinds) {
                if (exception == QLatin1String(kind)) {
                    const double x = rowNumber(d, kind);
                    s.add(QLatin1String(kind), x);
                    dayTotal += x;
                    setCardNumber(card, col, row, x);
                    done = true;
                    break;
                }
            }
            if (!done) {
                if (rowNumber(d, "X_OTHER") != 0) {
                    s.add(QStringLiteral("X_OTHER"), rowNumber(d, "X_OTHER"));
                    dayTotal += rowNumber(d, "X_OTHER");
                    setCardNumber(card, col, 26, rowNumber(d, "X_OTHER"));
                } else if (exception == QLatin1String("XNADG")) {
                    s.add(QStringLiteral("XNADG"), rowNumber(d, "XNADG"));
                } else {
                    if (rowNumber(d, "XADMN") != 0) {
                        s.add(QStringLiteral("XADMN"), rowNumber(d, "XADMN"));
                        setCardNumber(card, col, 21, rowNumber(d, "XADMN"));
                    }
                    if (rowNumber(d, "XTRNG") != 0) {
                        s.add(QStringLiteral("XTRNG"), rowNumber(d, "XTRNG"));
                        setCardNumber(card, col, 26, rowNumber(d, "XTRNG"));
                    }
                }
            }

            const double reported = rowNumber(d, "REPORTED_HOURS");
            s.add(QStringLiteral("SPELL_HOURS"), RoundTo05(reported));
            dayTotal += rowNumber(d, "SPELL_HOURS");
            if (reported != 0)
                setCardNumber(card, col, 10, RoundTo05(reported));

            // Categories; SZ, OG, OS and OF share the rows and sums of their exception kinds.
            static const std::tuple<const char *, const char *, int, bool> cats[] = {
                {"AB", "CAT_AB", 12, false}, {"AC", "CAT_AC", 13, false}, {"AD", "CAT_AD", 15, false},
                {"SW", "CAT_SW", 14, false}, {"SS", "CAT_SS", 16, false}, {"SZ", "XTECH", 20, true},
                {"OG", "XODBG", 22, true},   {"OS", "XODBS", 23, true},   {"OF", "XODBF", 24, true}};
            for (const auto &[cat, sum, row, inDayTotal] : cats) {
                const double x = categories.value(categoryKey(mechno, day, QLatin1String(cat)));
                if (x == 0)
                    continue;
                const double r = RoundTo05(x);
                s.add(QLatin1String(sum), r);
                setCardNumber(card, col, row, r);
                if (inDayTotal)
                    dayTotal += r;
            }
            if (Round2(ftime - stime) != Round2(dayTotal))
                redFont(card, col, 10);
        }

        // Invoiced hours, unless the mechanic's class is the one left out; without a row every band is 0.
        double invoiced = 0;
        QVariantMap bands;
        const auto band = [&bands](const char *field) { return bands.isEmpty() ? 0.0 : rowNumber(bands, field); };
        if (cls != excludedClass) {
            const QList<QVariantMap> inv = localRows(dm, worktimeCardInvoicedSql(), {{QStringLiteral("p_Mechno"), mechno}});
            if (!inv.isEmpty()) {
                invoiced = Round2(rowNumber(inv.first(), "HOURS") + rowNumber(inv.first(), "HOURS_QKF012"));
                bands = inv.first();
            }
        }

        // Column 35: the month.
        writeIfNot0(card, 35, 8, s.get(QStringLiteral("XTEAB")));
        writeIfNot0(card, 35, 9, s.get(QStringLiteral("XLNCH")));
        setCardNumber(card, 35, 10, RoundTo05(s.get(QStringLiteral("SPELL_HOURS"))));
        writeIfNot0(card, 35, 12, s.get(QStringLiteral("CAT_AB")));
        writeIfNot0(card, 35, 13, s.get(QStringLiteral("CAT_AC")));
        writeIfNot0(card, 35, 14, s.get(QStringLiteral("CAT_SW")));
        writeIfNot0(card, 35, 15, s.get(QStringLiteral("CAT_AD")));
        writeIfNot0(card, 35, 16, s.get(QStringLiteral("CAT_SS")));
        writeIfNot0(card, 35, 17, s.get(QStringLiteral("XHOLI")));
        writeIfNot0(card, 35, 18, s.get(QStringLiteral("XPABS")));
        writeIfNot0(card, 35, 19, s.get(QStringLiteral("XPSCK")));
        writeIfNot0(card, 35, 20, RoundTo05(s.get(QStringLiteral("XTECH"))));
        writeIfNot0(card, 35, 21, s.get(QStringLiteral("XADMN")));
        writeIfNot0(card, 35, 22, s.get(QStringLiteral("XODBG")));
        writeIfNot0(card, 35, 23, s.get(QStringLiteral("XODBS")));
        writeIfNot0(card, 35, 24, cardHoursOff(s.get(QStringLiteral("XODBF"))));
        writeIfNot0(card, 35, 25, s.get(QStringLiteral("XNADG")));
        const double others = Round2(s.get(QStringLiteral("XTRNG")) + s.get(QStringLiteral("XNABS"))
                                     + s.get(QStringLiteral("XHOME")) + s.get(QStringLiteral("XNSCK"))
                                     + s.get(QStringLiteral("X_OTHER")));
        writeIfNot0(card, 35, 26, others);

        // The month's PIP_SUM row.
        PipSumRow row;
        row.branch = lastBranch;
        row.mechno = lastMechno;
        row.month = st.gMonth;
        row.year = st.gYear;
        for (const QString &c : pipSumColumns()) {
            if (s.v.contains(c))
                row.hours.insert(c, s.get(c));
        }
        row.hours.insert(QStringLiteral("CAT_OG"), s.get(QStringLiteral("XODBG")));
        row.hours.insert(QStringLiteral("CAT_OS"), s.get(QStringLiteral("XODBS")));
        row.hours.insert(QStringLiteral("CAT_OF"), s.get(QStringLiteral("XODBF")));
        row.hours.insert(QStringLiteral("HOURS"), invoiced);
        for (const char *name : {"HOURS100", "HOURS120", "HOURS140", "HOURS160", "HOURS180", "HOURS200"})
            row.hours.insert(QLatin1String(name), band(name));
        insertPipSumRow(dm, row);

        // The summary line; every cell written.
        const QList<std::pair<int, double>> line = {
            {3, s.get(QStringLiteral("SPELL_HOURS"))}, {4, s.get(QStringLiteral("CAT_AB"))},
            {5, s.get(QStringLiteral("CAT_AC"))},      {6, s.get(QStringLiteral("CAT_AD"))},
            {7, s.get(QStringLiteral("XHOLI"))},       {8, s.get(QStringLiteral("XPABS"))},
            {9, s.get(QStringLiteral("XPSCK"))},       {10, s.get(QStringLiteral("XTECH"))},
            {11, s.get(QStringLiteral("XADMN"))},      {12, s.get(QStringLiteral("XODBG"))},
            {13, s.get(QStringLiteral("XODBS"))},      {14, s.get(QStringLiteral("XODBF")) * 2.0 / 3.0},
            {15, s.get(QStringLiteral("XNADG"))},      {16, others},
            {17, s.get(QStringLiteral("XTEAB"))},      {18, s.get(QStringLiteral("XLNCH"))},
            {19, invoiced},                            {20, band("HOURS100")},
            {21, band("HOURS120")},                    {22, band("HOURS140")},
            {23, band("HOURS160")},                    {24, band("HOURS180")},
            {25, band("HOURS200")}};
        setCardNumber(summary, 0, summaryRow, mechno.toDouble());
        setCardText(summary, 1, summaryRow, name + QStringLiteral(" / ") + empn);
        setCardText(summary, 2, summaryRow, cls);
        for (const auto &[c, value] : line) {
            setCardNumber(summary, c, summaryRow, value);
            totals[c] = Round2(totals.value(c) + (c == 14 ? s.get(QStringLiteral("XODBF")) : value));
        }

        // Year so far (mode "M"): holidays.
        const PipSumYear year = pipSumYear(dm, mechno, st.gMonth, st.gYear);
        if (!modeP)
            setCardNumber(card, 36, 17, year.xholi);

        // The quarter's earlier months.
        if (st.gMonth % 3 != 1 && !modeP) {
            PipSumMonth earlier = pipSumMonth(dm, mechno, st.gMonth - 1, st.gYear);
            if (st.gMonth % 3 == 0)
                earlier += pipSumMonth(dm, mechno, st.gMonth - 2, st.gYear);
            const std::tuple<int, double, double> rows[] = {
                {12, earlier.ab, s.get(QStringLiteral("CAT_AB"))},
                {13, earlier.ac, s.get(QStringLiteral("CAT_AC"))},
                {22, earlier.og, s.get(QStringLiteral("XODBG"))},
                {23, earlier.os, s.get(QStringLiteral("XODBS"))},
                {25, earlier.xnadg, s.get(QStringLiteral("XNADG"))}};
            for (const auto &[r, before, now_] : rows) {
                setCardNumber(card, 3, r, before);
                setCardNumber(card, 36, r, Round2(before + now_));
            }
            setCardNumber(card, 3, 24, cardHoursOff(earlier.of));
            setCardNumber(card, 36, 24, cardHoursOff(earlier.of + s.get(QStringLiteral("XODBF"))));
        }
    }

    // RAZEM and the caption.
    summaryRow += 2;
    setCardText(summary, 1, summaryRow, QStringLiteral("RAZEM:"));
    for (int c = 3; c <= 25; ++c)
        setCardNumber(summary, c, summaryRow, c == 14 ? totals.value(14) * 2.0 / 3.0 : totals.value(c));
    summaryRow += 2;
    setCardText(summary, 0, summaryRow, caption);
    alignLeft(summary, 0, summaryRow);

    writeControlSheet(dm, control, 7, caption, nullptr);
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
    if (QFileInfo(chosen) != QFileInfo(workFile) && !moveFileReplacing(workFile, chosen, &error))
        throw DataError(error + QStringLiteral(" Gotowy plik pozostał w: ") + workFile);
    offerToOpenProducedFile(shell, chosen, OpenQuestionTitle::Question);
    return chosen;
}

QString MakePIPCard(ReportContext &context)
{
    const QString work = writePipCardWorkbook(context);
    shellOf(context).setStatusPanel(3, QString());
    if (context.unattended)
        return work;
    return offerWorkbook(context, work);
}

} // namespace brx
