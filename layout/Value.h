#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <limits>
#include <optional>

namespace brx::layout {

// An exact decimal: `units` / 10^`scale` ("1234.50" is {123450, 2}). Sums of money stay exact to the cent.
struct Decimal
{
    qint64 units = 0;
    int scale = 0;

    // Parses the data layer's decimal text ("1234.50", "-0.05", "12"); nullopt when it is no decimal.
    static std::optional<Decimal> parse(const QString &text);
    static Decimal fromInt(qint64 v) { return Decimal{v, 0}; }
    // At most 18 places, so that a scale's power of ten fits 64 bits; parse() refuses more.
    static constexpr int kMaxScale = 18;
    // Each nullopt when the result does not fit 64 bits at its scale (an expression's literal may be any size).
    // Rescaling rounds half away from zero when the scale shrinks; a product keeps at most 8 places.
    std::optional<Decimal> tryRescaled(int newScale) const;
    std::optional<Decimal> tryAdd(const Decimal &o) const;
    std::optional<Decimal> trySubtract(const Decimal &o) const;
    std::optional<Decimal> tryMultiply(const Decimal &o) const;
    // The same; past 64 bits the nearest whole number of the double result.
    Decimal rescaled(int newScale) const;
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator*(const Decimal &o) const;
    Decimal operator-() const { return Decimal{units == std::numeric_limits<qint64>::min() ? -(units + 1) : -units, scale}; }
    int compare(const Decimal &o) const;
    double toDouble() const;
    bool isZero() const { return units == 0; }
    // Plain text with a point ("1234.50").
    QString toString() const;
};

// What an expression of a layout yields.
struct Value
{
    enum class Type { Null, Text, Integer, Decimal, Real, Date, DateTime, Bool, Bytes };

    Type type = Type::Null;
    QString text;
    qint64 integer = 0;
    layout::Decimal decimal;
    double real = 0;
    QDateTime dateTime; // Date keeps its date in dateTime.date()
    bool boolean = false;
    QByteArray bytes;

    static Value null() { return Value(); }
    static Value fromText(const QString &s) { Value v; v.type = Type::Text; v.text = s; return v; }
    static Value fromInt(qint64 i) { Value v; v.type = Type::Integer; v.integer = i; return v; }
    static Value fromDecimal(const layout::Decimal &d) { Value v; v.type = Type::Decimal; v.decimal = d; return v; }
    static Value fromReal(double r) { Value v; v.type = Type::Real; v.real = r; return v; }
    static Value fromDate(const QDate &d) { Value v; v.type = Type::Date; v.dateTime = QDateTime(d, QTime(0, 0)); return v; }
    static Value fromDateTime(const QDateTime &d) { Value v; v.type = Type::DateTime; v.dateTime = d; return v; }
    static Value fromBool(bool b) { Value v; v.type = Type::Bool; v.boolean = b; return v; }
    // A data value: decimals arrive as exact text and become Decimal when `isDecimal`.
    static Value fromVariant(const QVariant &v, bool isDecimal = false);

    bool isNull() const { return type == Type::Null; }
    bool isNumber() const { return type == Type::Integer || type == Type::Decimal || type == Type::Real; }
    bool isZero() const;
    bool truthy() const;
    // The value's own text form: dates "yyyy-mm-dd", numbers with a decimal comma, no grouping.
    QString toText() const;
    // For comparisons and sorting: -1, 0, 1 (numbers by value, dates by time, texts by text).
    int compare(const Value &o) const;
    bool equals(const Value &o) const { return compare(o) == 0 && isNull() == o.isNull(); }
};

// Polish number text: blanks between thousands, decimal comma, `decimals` places ("1 234,56").
QString formatPolishNumber(const Value &v, int decimals, bool grouped = true);
// A date value or a date text ("2024-05-01") in a Qt date format; other values give their text.
QString formatDateValue(const Value &v, const QString &format);
// A time of day in a Qt time format: the host keeps times as numbers hhmmss (135121 is 13:51:21); a
// date-time gives its time, a text "13:51:21" or "13.51.21" is read as a time. A null value gives an empty
// text; anything else that is no time of day gives its own text.
QString formatTimeValue(const Value &v, const QString &format);

} // namespace brx::layout
