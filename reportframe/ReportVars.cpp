/*
 * Keeps the report parameter array as a vector of slots that stays empty until the first write or
 * reset, and turns slot values into the text that the layouts and GetParam callers see. The two
 * setters fill the whole array with kSlots empty slots on first use, so isAssigned becomes true
 * only then. clearSlot and slot check indexes against the vector's real size, so they work on an
 * unassigned array. GetParam walks the slots in order and returns the first matching pair, read
 * either through asDate or through reportVariableText.
 */
#include "reportframe/ReportVars.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace brx {

namespace {

const ReportVars::Slot &emptySlot()
{
    // One shared empty slot lets slot() return a reference for any out-of-range index, including
    // every index of an unassigned array.
    static const ReportVars::Slot empty;
    return empty;
}

// The day count of the report engine's date values: days since 30 December 1899.
QDate dayNumberToDate(double days)
{
    // floor gives a fractional day count (a time of day) the date of its whole day, so 1.75 lands
    // on the same date as 1.0, and -0.5 floors to -1, one day before the base.
    return QDate(1899, 12, 30).addDays(qint64(std::floor(days)));
}

// A value read as a date, or an invalid date when it is none.
QDate asDate(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return dayNumberToDate(v.toDouble());
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        // A string counts as a date only when its first ten characters parse as yyyy-MM-dd and
        // either nothing follows or the whole string is a valid ISO date-time; anything else gives
        // an invalid date.
        if (d.isValid() && (t.size() == 10 || QDateTime::fromString(t, Qt::ISODate).isValid()))
            return d;
        return QDate();
    }
    default: return QDate();
    }
}

} // namespace

void ReportVars::reset()
{
    m_slots.assign(kSlots, Slot());
}

void ReportVars::setPair(int slot, const QString &name, const QVariant &value)
{
    // An out-of-range index returns before the array is assigned, so a bad index leaves an
    // unassigned array unassigned.
    if (slot < 0 || slot >= kSlots)
        return;
    if (!isAssigned())
        reset();
    // Overwrites whatever the slot held, including a plain value.
    m_slots[size_t(slot)] = Slot{Slot::Kind::Pair, name, value};
}

void ReportVars::setPlain(int slot, const QVariant &value)
{
    if (slot < 0 || slot >= kSlots)
        return;
    if (!isAssigned())
        reset();
    m_slots[size_t(slot)] = Slot{Slot::Kind::Plain, QString(), value};
}

void ReportVars::clearSlot(int slot)
{
    // Bounded by the vector's real size, so on an unassigned array this does nothing and does not
    // assign it.
    if (slot >= 0 && slot < int(m_slots.size()))
        m_slots[size_t(slot)] = Slot();
}

const ReportVars::Slot &ReportVars::slot(int index) const
{
    return index >= 0 && index < int(m_slots.size()) ? m_slots[size_t(index)] : emptySlot();
}

QList<QPair<QString, QVariant>> ReportVars::pairs() const
{
    QList<QPair<QString, QVariant>> out;
    // A name that stands in two slots appears twice, in slot order, so a consumer that keeps the
    // last entry lets the later slot win.
    for (const Slot &s : m_slots)
        if (s.kind == Slot::Kind::Pair)
            out.append({s.name, s.value});
    return out;
}

QString reportVariableText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight prints as a bare date, the same text a QDate value
        // gives.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    // 'g' with 15 significant digits: 0.1 prints as "0.1" instead of its long binary expansion,
    // and very large or small values may switch to exponent form.
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

QString GetParam(const ReportVars &vars, const QString &name, const QString &kind)
{
    if (!vars.isAssigned())
        return QString();
    // Returns at the first pair with the name, so with duplicates the earlier slot wins here,
    // unlike the runner's variables, where the later pair wins.
    for (int i = 0; i < ReportVars::kSlots; ++i) {
        const ReportVars::Slot &s = vars.slot(i);
        if (s.kind != ReportVars::Slot::Kind::Pair || s.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Only the exact upper-case "D" reads the value as a date; a value that is no date then
        // gives an empty string, not its text.
        if (kind == QLatin1String("D")) {
            const QDate d = asDate(s.value);
            return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        }
        return reportVariableText(s.value);
    }
    return QString();
}

} // namespace brx
