#include "data/fTools.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>

namespace brx {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsNumber(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!IsDigit(c))
            return false;
    return true;
}

double RoundToStep(double value, double step)
{
    const double nudge = value > 0 ? 1e-8 : -1e-8;
    const double steps = std::floor((value + step / 2 + nudge) / step);
    // A step that divides 1 (0.01, 0.5) divides by its count per unit: 12360 / 100 is the double nearest
    // 123.6, where 12360 * 0.01 gives 123.60000000000001, which a cell would store as it stands.
    const double perUnit = std::round(1 / step);
    if (perUnit >= 1 && std::fabs(perUnit * step - 1) < 1e-12)
        return steps / perUnit;
    return steps * step;
}

double Round2(double value)
{
    return RoundToStep(value, 0.01);
}

namespace {

// Value in hundredths as the text "0.00" gives it: rounded on the exact decimal expansion of the double,
// halves away from zero (0.125 -> 13, -0.125 -> -13, 2.675 -> 267 since 2.675 is stored as 2.67499...).
long long hundredths(double value)
{
    char digits[512];
    // to_chars, not printf: the point stays a point under every locale.
    const auto res = std::to_chars(digits, digits + sizeof digits - 1, std::fabs(value), std::chars_format::fixed, 60);
    *res.ptr = '\0';
    const char *point = std::strchr(digits, '.');
    long long cents = 0;
    for (const char *p = digits; p != point; ++p)
        cents = cents * 10 + (*p - '0');
    cents = cents * 100 + (point[1] - '0') * 10 + (point[2] - '0');
    if (point[3] >= '5')
        ++cents;
    return value < 0 ? -cents : cents;
}

} // namespace

double RoundTo05(double value)
{
    // 12.37 -> "12.37": base 12.3 (1230 hundredths), last digit 7 -> + 0.05 -> 12.35.
    // -7.43 -> "-7.43": base -7.4 (-740), last digit 3 -> + 0.05 -> -7.35.
    // Beyond 1e15 a double has no hundredths left to round (and the count of hundredths would overflow).
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return value;
    const long long cents = hundredths(value);
    const long long magnitude = cents < 0 ? -cents : cents;
    const int last = int(magnitude % 10);
    const long long base = (cents < 0 ? -1 : 1) * (magnitude - last);
    const int add = last <= 2 ? 0 : last <= 7 ? 5 : 10;
    return double(base + add) / 100.0;
}

QChar SystemDecimalSeparator()
{
    return QLocale::system().decimalPoint().at(0);
}

QString FormatFixed(double value, int width, int decimals)
{
    return QString::asprintf("%*.*f", width, decimals, value).replace(QLatin1Char('.'), SystemDecimalSeparator());
}

double StrToFloatDef(const QString &s, double defaultValue, QChar decimalSeparator)
{
    // Accepted: blanks around, a sign, digits with at most one separator (at least one digit), then an
    // optional exponent: "12,5", " -3,25 ", ",5", "5,", "1e3".
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' '))
        --to;
    QString t;
    t.reserve(to - from);
    qsizetype i = from;
    if (i < to && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        t += s.at(i++);
    int digits = 0;
    bool separator = false;
    for (; i < to; ++i) {
        const QChar c = s.at(i);
        if (IsDigit(c)) {
            ++digits;
            t += c;
        } else if (c == decimalSeparator && !separator) {
            separator = true;
            t += QLatin1Char('.');
        } else {
            break;
        }
    }
    if (digits == 0)
        return defaultValue;
    if (i < to && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        t += s.at(i++);
        if (i < to && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            t += s.at(i++);
        int exponentDigits = 0;
        for (; i < to && IsDigit(s.at(i)); ++i, ++exponentDigits)
            t += s.at(i);
        if (exponentDigits == 0)
            return defaultValue;
    }
    if (i != to)
        return defaultValue;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? value : defaultValue;
}

double StrToFloatDef(const QString &s, double defaultValue)
{
    return StrToFloatDef(s, defaultValue, SystemDecimalSeparator());
}

int BoolToInt(bool b)
{
    return b ? 1 : 0;
}

bool IsEmptyValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong() == 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() == 0.0;
    case QMetaType::QDate:
        return v.toDate() == QDate(1899, 12, 30);
    case QMetaType::QDateTime:
        return v.toDateTime().date() == QDate(1899, 12, 30);
    case QMetaType::QString:
        return TrimBlanks(v.toString()).isEmpty();
    case QMetaType::QByteArray:
        return TrimBlanks(QString::fromLatin1(v.toByteArray())).isEmpty();
    default:
        return true;
    }
}

} // namespace brx
