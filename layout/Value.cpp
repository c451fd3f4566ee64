/*
 * Implements the values that report expressions yield: an exact fixed-point Decimal kept as 64-bit
 * units over a power of ten, and a tagged Value whose type field selects which member holds the
 * data. The try operations bring both operands to a common scale and return nullopt when 64 bits
 * overflow. The operators and rescaled fall back to the whole number nearest the double result.
 * Value::fromVariant turns data fields into values, and compare orders values across types. The
 * free functions format a value as Polish number text, a date or a time of day, falling back to
 * the value's own toText.
 */
#include "layout/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace brx::layout {

namespace {

// 10^18 is the largest power of ten that fits 64 bits.
constexpr int kMaxPower = 18;

// 10^n for n from 0 to kMaxPower.
qint64 pow10(int n)
{
    // Every caller keeps n within 0..kMaxPower, so the largest result is 10^18 and the loop never
    // wraps.
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

quint64 magnitude(qint64 v)
{
    // Negating after the cast to unsigned gives the right magnitude even for the lowest qint64,
    // whose signed negation would not fit.
    return v < 0 ? 0 - quint64(v) : quint64(v);
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString &textIn)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    // Only one leading sign is read. A lone "-" still fails below, because no digit follows it.
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')) {
        negative = text.at(0) == QLatin1Char('-');
        ++i;
    }
    qint64 units = 0;
    int scale = 0;
    bool point = false, digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit()) {
            // Refusing once units pass 2^58 keeps units * 10 + 9 below 2^63 (2^58 * 10 is about
            // 2.9e18), so appending a digit never overflows.
            if (units > (qint64(1) << 58) || scale >= kMaxScale)
                return std::nullopt; // beyond what a decimal column of the host can hold
            units = units * 10 + c.digitValue();
            digits = true;
            // Only digits after the separator count toward the scale: "12.50" gives units 1250 at
            // scale 2.
            if (point)
                ++scale;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !point) {
            // A point or a comma is accepted once. A second separator reaches the else branch, so
            // "1.2.3" is no decimal.
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // A sign or separator alone ("-", ".") is refused, while "5." and ".5" parse.
    if (!digits)
        return std::nullopt;
    return Decimal{negative ? -units : units, scale};
}

std::optional<Decimal> Decimal::tryRescaled(int newScale) const
{
    if (newScale == scale)
        return *this;
    // A scale step above 18 places is refused, because pow10 would leave 64 bits.
    if (newScale < 0 || std::abs(newScale - scale) > kMaxPower)
        return std::nullopt;
    if (newScale > scale) {
        qint64 units2 = 0;
        if (__builtin_mul_overflow(units, pow10(newScale - scale), &units2))
            return std::nullopt;
        return Decimal{units2, newScale};
    }
    const qint64 div = pow10(scale - newScale);
    // Integer division truncates toward zero, so r carries the sign of units; its magnitude is
    // what gets compared with half of div.
    qint64 q = units / div;
    const qint64 r = units % div;
    // Half away from zero: 2.345 to two places gives 2.35, -2.345 gives -2.35.
    if (2 * (r < 0 ? -r : r) >= div)
        q += units < 0 ? -1 : 1;
    return Decimal{q, newScale};
}

std::optional<Decimal> Decimal::tryAdd(const Decimal &o) const
{
    // Both operands move to the larger scale: 1.5 + 0.25 becomes 150 + 25 at scale 2, giving 1.75.
    const int s = std::max(scale, o.scale);
    const auto a = tryRescaled(s), b = o.tryRescaled(s);
    qint64 sum = 0;
    if (!a || !b || __builtin_add_overflow(a->units, b->units, &sum))
        return std::nullopt;
    return Decimal{sum, s};
}

std::optional<Decimal> Decimal::trySubtract(const Decimal &o) const
{
    // The operands are aligned as in tryAdd: 1.5 - 0.25 is 150 - 25 = 125 at scale 2.
    const int s = std::max(scale, o.scale);
    const auto a = tryRescaled(s), b = o.tryRescaled(s);
    qint64 difference = 0;
    if (!a || !b || __builtin_sub_overflow(a->units, b->units, &difference))
        return std::nullopt;
    return Decimal{difference, s};
}

std::optional<Decimal> Decimal::tryMultiply(const Decimal &o) const
{
    qint64 product = 0;
    // Units multiply and scales add: 1.25 * 0.5 is 125 * 5 = 625 at scale 3, that is 0.625.
    if (__builtin_mul_overflow(units, o.units, &product))
        return std::nullopt;
    std::optional<Decimal> d = Decimal{product, scale + o.scale};
    // Past 8 places the scale drops one place per step, each step rounding half away from zero. A
    // product of two 6-place numbers (scale 12) therefore ends at scale 8.
    while (d && d->scale > 8) // the scales of money and quantities
        d = d->tryRescaled(d->scale - 1);
    return d;
}

// Past 64 bits the operators give the nearest whole number the double result has (an expression of a layout
// may hold any literal); the sums of a report stay far below that.
namespace {
Decimal approximate(double v)
{
    // The negated range test also catches NaN, which fails every comparison. NaN and +infinity
    // clamp to the largest qint64; -infinity clamps to one above the smallest.
    if (!(v > -9.2e18 && v < 9.2e18))
        return Decimal{v < 0 ? std::numeric_limits<qint64>::min() + 1 : std::numeric_limits<qint64>::max(), 0};
    return Decimal{qint64(std::llround(v)), 0};
}
} // namespace

Decimal Decimal::rescaled(int newScale) const
{
    // The fallback is a whole number at scale 0, not a value at the requested scale.
    return tryRescaled(newScale).value_or(approximate(toDouble()));
}

Decimal Decimal::operator+(const Decimal &o) const
{
    return tryAdd(o).value_or(approximate(toDouble() + o.toDouble()));
}

Decimal Decimal::operator-(const Decimal &o) const
{
    return trySubtract(o).value_or(approximate(toDouble() - o.toDouble()));
}

Decimal Decimal::operator*(const Decimal &o) const
{
    // For example, 1e10 * 1e10 overflows the units, and its double result 1e20 clamps to the
    // largest qint64.
    return tryMultiply(o).value_or(approximate(toDouble() * o.toDouble()));
}

int Decimal::compare(const Decimal &o) const
{
    const int s = std::max(scale, o.scale);
    const auto a = tryRescaled(s), b = o.tryRescaled(s);
    // When no common scale can be reached (scales more than 18 apart, or units overflowing), the
    // order comes from the doubles instead.
    if (!a || !b) {
        const double x = toDouble(), y = o.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a->units < b->units ? -1 : (a->units > b->units ? 1 : 0);
}

double Decimal::toDouble() const
{
    return double(units) / std::pow(10.0, scale);
}

QString Decimal::toString() const
{
    QString digits = QString::number(magnitude(units));
    if (scale > 0) {
        // Padding keeps one digit before the point: units 5 at scale 2 gives "5", then "005", then
        // "0.05".
        if (digits.size() <= scale)
            digits = QString(scale + 1 - digits.size(), QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return units < 0 ? QLatin1Char('-') + digits : digits;
}

Value Value::fromVariant(const QVariant &v, bool isDecimal)
{
    // Both an invalid and a null variant become Null before the type is examined.
    if (!v.isValid() || v.isNull())
        return Value();
    switch (v.metaType().id()) {
    case QMetaType::QString:
        // Decimal fields arrive as text. Text that parse rejects stays a Text value rather than
        // failing.
        if (isDecimal) {
            if (auto d = Decimal::parse(v.toString()))
                return fromDecimal(*d);
        }
        return fromText(v.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromReal(v.toDouble());
    case QMetaType::QDate:
        return fromDate(v.toDate());
    case QMetaType::QDateTime:
        return fromDateTime(v.toDateTime());
    case QMetaType::Bool:
        return fromBool(v.toBool());
    case QMetaType::QByteArray: {
        Value b;
        b.type = Type::Bytes;
        b.bytes = v.toByteArray();
        return b;
    }
    default:
        return fromText(v.toString());
    }
}

bool Value::isZero() const
{
    // Only the three number types can be zero; the text "0" reports false.
    switch (type) {
    case Type::Integer: return integer == 0;
    case Type::Decimal: return decimal.isZero();
    case Type::Real: return real == 0;
    default: return false;
    }
}

bool Value::truthy() const
{
    // Dates, date-times and bytes fall to the default branch and are always truthy. Numbers are
    // truthy when nonzero.
    switch (type) {
    case Type::Null: return false;
    case Type::Bool: return boolean;
    case Type::Text: return !text.isEmpty();
    default: return isNumber() ? !isZero() : true;
    }
}

static QString realText(double r)
{
    // Trailing zeros and the bare point are chopped only while a point remains. So 2.5 gives
    // "2.5000000000" then "2.5", and 100 gives "100" with its own zeros kept.
    QString s = QString::number(r, 'f', 10);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

QString Value::toText() const
{
    switch (type) {
    case Type::Null: return QString();
    case Type::Text: return text;
    case Type::Integer: return QString::number(integer);
    // Only the separator is swapped for a comma; no thousands blanks are added here.
    case Type::Decimal: return decimal.toString().replace(QLatin1Char('.'), QLatin1Char(','));
    case Type::Real: return realText(real).replace(QLatin1Char('.'), QLatin1Char(','));
    case Type::Date: return dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
    case Type::DateTime: return dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Type::Bool: return boolean ? QStringLiteral("Tak") : QStringLiteral("Nie");
    case Type::Bytes: return QString();
    }
    return QString();
}

int Value::compare(const Value &o) const
{
    // Null sorts below every other value, and two nulls compare equal.
    if (isNull() || o.isNull())
        return isNull() == o.isNull() ? 0 : (isNull() ? -1 : 1);
    if (isNumber() && o.isNumber()) {
        // Any Real operand sends the comparison through doubles. Integer and Decimal pairs stay
        // exact, so 2 and 2.00 compare equal.
        if (type == Type::Real || o.type == Type::Real) {
            const double a = type == Type::Real ? real : (type == Type::Integer ? double(integer) : decimal.toDouble());
            const double b = o.type == Type::Real ? o.real : (o.type == Type::Integer ? double(o.integer) : o.decimal.toDouble());
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        const Decimal a = type == Type::Integer ? Decimal::fromInt(integer) : decimal;
        const Decimal b = o.type == Type::Integer ? Decimal::fromInt(o.integer) : o.decimal;
        return a.compare(b);
    }
    if ((type == Type::Date || type == Type::DateTime) && (o.type == Type::Date || o.type == Type::DateTime))
        return dateTime < o.dateTime ? -1 : (o.dateTime < dateTime ? 1 : 0);
    if (type == Type::Bool && o.type == Type::Bool)
        return int(boolean) - int(o.boolean);
    // Every other mix compares the text forms as strings, so the number 10 against the text "9"
    // gives -1.
    const int c = QString::compare(toText(), o.toText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString formatPolishNumber(const Value &v, int decimals, bool grouped)
{
    Decimal d;
    switch (v.type) {
    case Value::Type::Integer: d = Decimal::fromInt(v.integer); break;
    case Value::Type::Decimal: d = v.decimal; break;
    case Value::Type::Real: {
        if (!std::isfinite(v.real))
            return QString();
        // The real is printed with two places more than asked (at most 10) and parsed back, so the
        // rounding below is decimal: 2.345 at two places becomes "2.3450", then 2.35.
        const auto parsed = Decimal::parse(QString::number(v.real, 'f', std::min(decimals + 2, 10)));
        d = parsed.value_or(approximate(v.real));
        break;
    }
    case Value::Type::Text: {
        const auto parsed = Decimal::parse(v.text);
        if (!parsed)
            return v.text;
        d = *parsed;
        break;
    }
    default:
        return v.toText();
    }
    // A number too large for its places keeps its whole part (zeros after the comma).
    d = d.tryRescaled(decimals).value_or(Decimal{d.rescaled(0).units, 0});
    // Digits hold the magnitude with exactly `decimals` places: units 123456 at scale 2 gives the
    // whole part "1234" and the fraction "56".
    QString digits = QString::number(magnitude(d.units));
    if (d.scale < decimals)
        digits += QString(decimals - d.scale, QLatin1Char('0'));
    // Padding keeps one digit before the comma: units 5 at two places becomes "005", so "0,05".
    if (digits.size() <= decimals)
        digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
    QString intPart = digits.left(digits.size() - decimals);
    const QString fracPart = digits.mid(digits.size() - decimals);
    if (grouped) {
        // A blank goes before every third digit from the right, so "1234567" becomes "1 234 567".
        // Because pos stays above zero, no blank leads.
        for (int pos = intPart.size() - 3; pos > 0; pos -= 3)
            intPart.insert(pos, QLatin1Char(' '));
    }
    // The sign comes from the rounded units, so -0.001 at two places rounds to units 0 and prints
    // "0,00".
    QString out = d.units < 0 ? QLatin1Char('-') + intPart : intPart;
    if (decimals > 0)
        out += QLatin1Char(',') + fracPart;
    return out;
}

QString formatDateValue(const Value &v, const QString &format)
{
    if (v.type == Value::Type::Date)
        return v.dateTime.date().toString(format);
    if (v.type == Value::Type::DateTime)
        return v.dateTime.toString(format);
    if (v.type == Value::Type::Text) {
        const QString t = v.text.trimmed();
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        // A text longer than a bare date that parses as an ISO date-time keeps its time. Otherwise
        // the first ten characters are read as yyyy-MM-dd.
        if (dt.isValid() && t.size() > 10)
            return dt.toString(format);
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d.toString(format);
    }
    return v.toText();
}

QString formatTimeValue(const Value &v, const QString &format)
{
    if (v.isNull())
        return QString();
    QTime t;
    if (v.type == Value::Type::DateTime) {
        t = v.dateTime.time();
    } else if (v.type == Value::Type::Integer || v.type == Value::Type::Decimal || v.type == Value::Type::Real) {
        const qint64 n = v.type == Value::Type::Integer ? v.integer
                                                         : qint64(std::llround(v.type == Value::Type::Real ? v.real : v.decimal.toDouble()));
        // Only 0 to 239999 are split, as 135121 into 13, 51, 21. Minutes or seconds above 59 give
        // an invalid QTime, so the value's own text is returned.
        if (n >= 0 && n < 240000)
            t = QTime(int(n / 10000), int(n / 100 % 100), int(n % 100));
    } else if (v.type == Value::Type::Text) {
        QString s = v.text.trimmed();
        // Dots become colons, so "13.51.21" reads like "13:51:21"; the H token also accepts a
        // one-digit hour.
        s.replace(QLatin1Char('.'), QLatin1Char(':'));
        t = QTime::fromString(s, QStringLiteral("H:mm:ss"));
    }
    return t.isValid() ? t.toString(format) : v.toText();
}

} // namespace brx::layout
