#pragma once

#include "worktime/PipCardSheets.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace brx {

// One person's card sheet of the dealer group's card: the day columns by the group's day rules and the
// month column 35. The sums are kept by field name (REPORTED = the days' reported hours rounded to 0.05;
// AB, AD, SS, AC, SW the categories; SZ, OG, OS and OF are in XTECH, XODBG, XODBS and XODBF).
struct PipCard11Month
{
    QMap<QString, double> sums;
    QString lastBranch, lastMechno; // of the last card row; empty without card rows

    double get(const char *field) const { return sums.value(QLatin1String(field)); }
    // XADMN + XTRNG + XNABS + XHOME + XNSCK + X_OTHER (card row 19)
    double others() const;
    // The month column of row 24: reported and the absences, XTECH and reported each rounded to 0.05.
    double totalHours() const;
};

// Lays the card rows (ordered by day) into `card` from the column of the first row's day of the month and
// returns the month's sums. `dayShown` (may be empty) gets each day's date as it is written.
PipCard11Month writePipCard11Days(xlsx::Worksheet &card, const QList<QVariantMap> &days, const QString &mechno,
                                  const CategoryHours &categories,
                                  const std::function<void(const QDate &)> &dayShown);

// Column 35 of the card from the month's sums.
void writePipCard11MonthColumn(xlsx::Worksheet &card, const PipCard11Month &month);

} // namespace brx
