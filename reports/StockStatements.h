#pragma once

#include <QString>
#include <QVariant>

namespace brx {

class ReportRegistry;

// The stock statements written into workbooks: the goods-receipt list, the dead-stock export and the parts of an
// open stock-take.
void registerStockStatements(ReportRegistry &registry);

// A date of the data as "yyyy-mm-dd": a date, or a text that begins with one (computed columns come as text);
// empty for a null, an empty text or an invalid date.
QString isoDateText(const QVariant &value);
// The later of two dates as "yyyy-mm-dd" (compared as texts), empty when both are null: the last correction or
// transfer of a part from the current and the archive movements.
QString laterDateText(const QVariant &first, const QVariant &second);
// The last delivery date of the dead-stock export: empty for 0001-01-01, the host's "no date".
QString deliveryDateText(const QVariant &value);

} // namespace brx
