#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariantMap>

#include <optional>

namespace brx {

// The calculator sheet of the WM hours calculator: the values the run writes into its cells ("D8",
// "E20", ...), every cell present (0 when its query gave no row). Rows are maps of column name to value;
// a missing or empty value counts as 0.
struct CalcWmInputs
{
    double wipHours = 0;                // SUMA_WIP
    QList<QVariantMap> partsSales;      // ORDTYPE, DPNO, PART_E..PART_W, LABOUR_E..LABOUR_W
    std::optional<QVariantMap> vas;     // SALES_PRICE_VAS
    QList<QVariantMap> hours;           // FVCDE3, FVHOUR, CRASH
    std::optional<QVariantMap> plan;    // BP_... of the plan row
    int workingDays = 0;                // WDAYS - HDAYS
    int workingDaysUpToNow = 0;         // WDAYS_UPTONOW - HDAYS_UPTONOW
};

// Decimal cells and whole-number cells (H20..H24, I29, J29) by name.
struct CalcWmCells
{
    QMap<QString, double> decimals;
    QMap<QString, int> wholes;
};

CalcWmCells calcWmCells(const CalcWmInputs &in);

// The month's frozen available hours.
struct FrozenHours
{
    double hours = 0;
    QDate date;
    QTime time;
    QString user;
};

// What H34 shows and whether the run stores it: a stored row wins whatever the sheet computes now; without
// one a computed 0 shows and stores nothing, any other value is stored with now and the user.
struct FrozenHoursDecision
{
    double hours = 0;
    QString comment; // empty: H34's comment is left as it is
    std::optional<FrozenHours> toStore;
};

// "Dane na dzień: 2026-03-05 08:15:00\n\rUżytkownik: JKOWAL" (date yyyy-mm-dd, time hh:mm:ss).
QString frozenHoursComment(const FrozenHours &row);
FrozenHoursDecision decideFrozenHours(const std::optional<FrozenHours> &stored, double computed,
                                      const QDateTime &now, const QString &user);

// Inserts the month's row into plqk0pq01.CALC_WM_AVAIL_HOURS on the host connection, values bound.
// Throws DataError ("Nie zapisano dostępnych godzin miesiąca ...") when the host refuses it.
struct FrozenHoursKey
{
    QString dealerKey; // PL01
    int branch = 0;
    QString dealerNumber;
    int year = 0;
    int month = 0;
};
void storeFrozenHours(const QSqlDatabase &host, const FrozenHoursKey &key, const FrozenHours &row);

} // namespace brx
