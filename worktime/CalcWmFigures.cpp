/*
 * Turns the rows a calculator run gathers into named cell values of the calculator sheet, and
 * decides where the month's frozen available hours come from. calcWmCells presets every decimal
 * cell to 0, sums sales rows by order type and department and hours rows by type letter, and reads
 * planned figures from the optional plan row. decideFrozenHours either takes a stored row or the
 * computed value, builds the comment with frozenHoursComment, and returns a row to store.
 * storeFrozenHours inserts that row on the host connection and throws DataError when prepare or
 * exec fails.
 */
#include "worktime/CalcWmFigures.h"

#include "data/fTools.h"
#include "dataset/DataError.h"
#include "forms/WorktimeCalcQueries.h"
#include "worktime/PipCardSheets.h"

#include <QSqlError>
#include <QSqlQuery>

namespace brx {

namespace {

// A missing column gives an empty string, which matches none of the type letters compared below,
// so such a row adds nothing.
QString text(const QVariantMap &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toString().trimmed();
}

} // namespace

CalcWmCells calcWmCells(const CalcWmInputs &in)
{
    CalcWmCells c;
    auto &d = c.decimals;
    // Presetting keeps each listed cell in the map, so the sheet gets an explicit 0 where no row
    // feeds it; QMap orders by key, so cells are later written in name order, not in this list's
    // order.
    for (const char *cell : {"F4", "D8", "G8", "D13", "G13", "D14", "G14", "D15", "G15", "D16", "G16", "D17", "G17",
                             "D20", "E20", "G20", "D21", "E21", "G21", "D22", "E22", "G22", "D23", "E23", "G23",
                             "D24", "E24", "G24", "D25", "G25"})
        d[QString::fromLatin1(cell)] = 0;
    // F4 is set as given, not rounded like the sums.
    d[QStringLiteral("F4")] = in.wipHours;
    // Amounts and hours of two decimals: each addition is rounded to them, so that 13761.47 stays 13761.47 in
    // the cell where binary floating point makes it 13761.470000000001.
    const auto add = [&d](const char *cell, double value) {
        double &sum = d[QString::fromLatin1(cell)];
        sum = Round2(sum + value);
    };

    for (const QVariantMap &r : in.partsSales) {
        const QString type = text(r, "ORDTYPE");
        const int dept = int(rowNumber(r, "DPNO"));
        if (type == QLatin1String("P")) {
            add("D8", rowNumber(r, "PART_E") + rowNumber(r, "PART_W") + rowNumber(r, "PART_M") + rowNumber(r, "PART_S") + rowNumber(r, "PART_I"));
        } else if (type == QLatin1String("W") && dept == 0) {
            add("D13", rowNumber(r, "PART_E"));
            add("D14", rowNumber(r, "PART_W"));
            add("D15", rowNumber(r, "PART_M") + rowNumber(r, "PART_S"));
            add("D16", rowNumber(r, "PART_I"));
            add("D20", rowNumber(r, "LABOUR_E"));
            add("D21", rowNumber(r, "LABOUR_W"));
            add("D22", rowNumber(r, "LABOUR_M") + rowNumber(r, "LABOUR_S"));
            add("D23", rowNumber(r, "LABOUR_I"));
        } else if (type == QLatin1String("W") && dept == 2) {
            add("D17", rowNumber(r, "PART_E") + rowNumber(r, "PART_I"));
            add("D24", rowNumber(r, "LABOUR_E") + rowNumber(r, "LABOUR_I"));
        }
    }
    // D25 is assigned, not added, so it holds the single first VAS row's value; without a VAS row
    // it stays 0.
    if (in.vas)
        d[QStringLiteral("D25")] = rowNumber(*in.vas, "SALES_PRICE_VAS");
    for (const QVariantMap &r : in.hours) {
        const QString type = text(r, "FVCDE3");
        const double h = rowNumber(r, "FVHOUR");
        if (type == QLatin1String("E"))
            add("E20", h);
        else if (type == QLatin1String("W"))
            add("E21", h);
        else if (type == QLatin1String("M") || type == QLatin1String("S"))
            add("E22", h);
        else if (type == QLatin1String("I"))
            add("E23", h);
        // CRASH is added for every hours row, including rows whose FVCDE3 matches none of the four
        // letters above.
        add("E24", rowNumber(r, "CRASH"));
    }

    // Without a plan row every planned figure is 0.
    const auto planned = [&in](const char *column) { return in.plan ? rowNumber(*in.plan, column) : 0.0; };
    d[QStringLiteral("G8")] = planned("BP_LADA");
    d[QStringLiteral("G13")] = planned("BP_W_P_E");
    d[QStringLiteral("G14")] = planned("BP_W_P_W");
    d[QStringLiteral("G15")] = planned("BP_W_P_C");
    d[QStringLiteral("G16")] = planned("BP_W_P_I");
    d[QStringLiteral("G17")] = planned("BP_W_P_PW");
    // G20 is the only planned cell combining two columns, and BP_W_L_VAS also goes alone into G25;
    // e.g. 1000.10 and 200.05 give G20 = 1200.15.
    d[QStringLiteral("G20")] = Round2(planned("BP_W_L_E") + planned("BP_W_L_VAS"));
    d[QStringLiteral("G21")] = planned("BP_W_L_W");
    d[QStringLiteral("G22")] = planned("BP_W_L_C");
    d[QStringLiteral("G23")] = planned("BP_W_L_I");
    d[QStringLiteral("G24")] = planned("BP_W_L_PW");
    d[QStringLiteral("G25")] = planned("BP_W_L_VAS");
    // int() truncates toward zero, so a planned 12.9 hours shows as 12.
    c.wholes[QStringLiteral("H20")] = int(planned("BP_W_H_E"));
    c.wholes[QStringLiteral("H21")] = int(planned("BP_W_H_W"));
    c.wholes[QStringLiteral("H22")] = int(planned("BP_W_H_C"));
    c.wholes[QStringLiteral("H23")] = int(planned("BP_W_H_I"));
    c.wholes[QStringLiteral("H24")] = int(planned("BP_W_H_PW"));
    c.wholes[QStringLiteral("I29")] = in.workingDaysUpToNow;
    c.wholes[QStringLiteral("J29")] = in.workingDays;
    return c;
}

QString frozenHoursComment(const FrozenHours &row)
{
    return QStringLiteral("Dane na dzień: ") + row.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           row.time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("\n\r") + QStringLiteral("Użytkownik: ") +
           row.user;
}

FrozenHoursDecision decideFrozenHours(const std::optional<FrozenHours> &stored, double computed,
                                      const QDateTime &now, const QString &user)
{
    FrozenHoursDecision out;
    // A stored row wins even when the value computed now differs, which keeps the figure frozen
    // for the month.
    if (stored) {
        out.hours = stored->hours;
        out.comment = frozenHoursComment(*stored);
        return out;
    }
    out.hours = computed;
    // A computed 0 leaves comment empty and toStore unset, so nothing is written and a later run
    // computes again.
    if (computed == 0)
        return out;
    // Rebuilding the time from hour, minute and second drops milliseconds, matching the HH:mm:ss
    // text used in the comment and the insert.
    FrozenHours row{computed, now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), user};
    out.comment = frozenHoursComment(row);
    out.toStore = row;
    return out;
}

void storeFrozenHours(const QSqlDatabase &host, const FrozenHoursKey &key, const FrozenHours &row)
{
    // The month is padded to two digits with '0', so month 3 shows as 03; the same message serves
    // both the prepare and the exec failure.
    const QString failed = QStringLiteral("Nie zapisano dostępnych godzin miesiąca %1/%2 w tabeli "
                                          "CALC_WM_AVAIL_HOURS; kolejne uruchomienie spróbuje ponownie.")
                               .arg(key.month, 2, 10, QLatin1Char('0'))
                               .arg(key.year);
    QSqlQuery insert(host);
    if (!insert.prepare(calcWmFrozenHoursInsertSql()))
        throw DataError(failed, insert.lastError().text());
    insert.addBindValue(key.dealerKey);
    insert.addBindValue(key.branch);
    insert.addBindValue(key.dealerNumber);
    insert.addBindValue(key.year);
    insert.addBindValue(key.month);
    // Hours are bound as text with two decimals, e.g. 1234.5 becomes "1234.50".
    insert.addBindValue(QString::number(row.hours, 'f', 2));
    insert.addBindValue(row.date);
    insert.addBindValue(row.time.toString(QStringLiteral("HH:mm:ss")));
    insert.addBindValue(row.user);
    if (!insert.exec())
        throw DataError(failed, insert.lastError().text());
}

} // namespace brx
