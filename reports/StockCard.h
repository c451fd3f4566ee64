#pragma once

#include <QString>

namespace brx {

class ReportRegistry;

// The stock card workbook: the period's stock movements of every branch, totalled per branch and day, per
// movement group and line by line on three sheets.
void registerStockCard(ReportRegistry &registry);

// The local statement that sets aside one of each group of equal credit movements (the smallest ID).
QString stockCardDuplicateSql();

} // namespace brx
