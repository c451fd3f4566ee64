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

} // namespace brx
