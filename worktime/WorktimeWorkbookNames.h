#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace brx {

// Proposed file names of the Workshop Performance statement and the WM hours calculator.
// "WP" (one branch): WP-RKN1-202403_20240405_1012.xlsx; "WP_ALL" and "TETA_ALL" (any mode but "WP"):
// WP-RKN_ALL-202403_20240405_1012.xlsx. The calculator: CALC-WM21-202403_20240405_1012.xlsx.
QString wpOutputName(const QString &mode, int branch, const QDate &month, const QDateTime &now);
QString calcWmOutputName(int branch, const QDate &month, const QDateTime &now);
// The same names up to the date and time of the run: "WP-RKN1-202403_", "CALC-WM21-202403_".
QString wpOutputPrefix(const QString &mode, int branch, const QDate &month);
QString calcWmOutputPrefix(int branch, const QDate &month);

} // namespace brx
