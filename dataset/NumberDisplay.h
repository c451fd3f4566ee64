#pragma once

#include <QString>
#include <QVariant>

namespace brx {

// How a grid column shows its numbers. Values arrive as doubles, integers or the host's decimal text
// ("23604.9", "16.000", "0000000001"); text that is no number is shown as it stands.
enum class NumberDisplay {
    Plain,    // as the value's own text
    Amount,   // two decimals, groups of three and decimal comma: 23604.9 -> "23 604,90", 1234 -> "1 234,00"
    Quantity, // no trailing zeros, decimal comma, no grouping: "16.000" -> "16", "2.500" -> "2,5"
    Whole,    // a whole number without leading zeros: "0000000001" -> "1"
};

QString displayNumber(const QVariant &value, NumberDisplay how);

} // namespace brx
