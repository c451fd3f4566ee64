#pragma once

#include <QString>
#include <QVariant>

namespace brx {

class ReportRegistry;

// The stock statements written into workbooks: the goods-receipt list, the dead-stock export and the parts of an
// open stock-take.
void registerStockStatements(ReportRegistry &registry);

// A date of the data as "yyyy-mm-dd": a date, or a text that begins with one (computed columns come as text);
// empty for a null, an empty text, an invalid date and the host's "no date" 0001-01-01 (HostDate).
QString isoDateText(const QVariant &value);
// The later of two dates as "yyyy-mm-dd" (compared as texts), empty when both are null: the last correction or
// transfer of a part from the current and the archive movements.
QString laterDateText(const QVariant &first, const QVariant &second);

} // namespace brx
