#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <vector>

namespace brx {

// The report parameter array: 31 slots (0 to 30) of name and value pairs, written by the print-parameter
// dialog (period in slots 1 and 2, a mode's further values in 3 to 8) and by a few handlers, read by name.
// A slot may also hold a plain value (no pair); every reader skips it. Names compare without regard to case.
// A default-constructed array is "not assigned yet" (before the first dialog): every reader finds nothing.
class ReportVars
{
public:
    static constexpr int kSlots = 31;

    struct Slot
    {
        enum class Kind { Empty, Pair, Plain };
        Kind kind = Kind::Empty;
        QString name;
        QVariant value;
    };

    bool isAssigned() const { return !m_slots.empty(); }
    // A new array of empty slots (what the dialog does at every call).
    void reset();
    // Each assigns the array first when needed. Out-of-range slots are ignored.
    void setPair(int slot, const QString &name, const QVariant &value);
    void setPlain(int slot, const QVariant &value);
    void clearSlot(int slot);

    const Slot &slot(int index) const;
    // The pairs in slot order (a name may stand twice; later pairs come later).
    QList<QPair<QString, QVariant>> pairs() const;

private:
    std::vector<Slot> m_slots;
};

// The value of the first pair named `name` (case-insensitively) as text. With the kind "D" (exactly this
// upper-case letter) the value is read as a date and written "yyyy-mm-dd"; with any other kind (also "" and
// "S") its own text form (dates "yyyy-mm-dd", numbers in decimal). Empty when no pair matches, the array is
// not assigned, or the value cannot be converted. Never fails.
QString GetParam(const ReportVars &vars, const QString &name, const QString &kind);

// A parameter value as the report layouts see it: the value's own text form, nothing evaluated.
QString reportVariableText(const QVariant &value);

} // namespace brx
