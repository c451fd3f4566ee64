#pragma once

#include <QDate>
#include <QVariant>

namespace brx {

class ReportRegistry;

// The stock statements written into workbooks: the goods-receipt list, the dead-stock export and the parts of an
// open stock-take.
void registerStockStatements(ReportRegistry &registry);

// The later of two dates (HostDate of each), invalid when neither is a date: the last correction or transfer
// of a part from the current and the archive movements.
QDate laterDate(const QVariant &first, const QVariant &second);

} // namespace brx
