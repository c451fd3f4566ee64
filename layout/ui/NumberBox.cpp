#include "layout/ui/NumberBox.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <cmath>

namespace brx::layout {

namespace {

// Far past every length and size a layout may hold, so that the box itself never cuts a typed number.
constexpr double kWidest = 1e12;
// Places kept of a value set from the layout: every double of a layout's range reads back exactly from its
// text with this many.
constexpr int kPlaces = 20;

} // namespace

NumberBox::NumberBox(QWidget *parent, double step, const QString &suffix)
    : QDoubleSpinBox(parent), m_stepMin(-kWidest), m_stepMax(kWidest)
{
    setDecimals(kPlaces);
    setRange(-kWidest, kWidest);
    setSingleStep(step);
    setSuffix(suffix);
    setKeyboardTracking(false);
}

void NumberBox::setStepBounds(double min, double max)
{
    m_stepMin = min;
    m_stepMax = max;
}

QString NumberBox::textFromValue(double value) const
{
    QLocale shown = locale();
    shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
    // 0 and -0 are one value, shown without a sign.
    return shown.toString(value == 0 ? 0.0 : value, 'f', QLocale::FloatingPointShortest);
}

QString NumberBox::plain(const QString &text) const
{
    QString t = text;
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    const QLocale l = locale();
    t.remove(l.groupSeparator());
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    // A point typed where the locale writes a comma means the same.
    if (l.decimalPoint() != QLatin1String(".") && l.groupSeparator() != QLatin1String("."))
        t.replace(QLatin1Char('.'), l.decimalPoint());
    return t;
}

double NumberBox::valueFromText(const QString &text) const
{
    bool ok = false;
    const double v = locale().toDouble(plain(text), &ok);
    return ok ? v : value();
}

QValidator::State NumberBox::validate(QString &input, int &) const
{
    const QString t = plain(input);
    const QString point = QRegularExpression::escape(locale().decimalPoint());
    const QRegularExpression number(QStringLiteral("^-?[0-9]*(%1[0-9]*)?$").arg(point));
    if (!number.match(t).hasMatch())
        return QValidator::Invalid;
    bool ok = false;
    const double v = locale().toDouble(t, &ok);
    if (!ok) // "", "-", ",": a number being typed
        return QValidator::Intermediate;
    return std::abs(v) <= kWidest ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (isReadOnly())
        return enabled;
    if (value() + singleStep() <= m_stepMax)
        enabled |= StepUpEnabled;
    if (value() - singleStep() >= m_stepMin)
        enabled |= StepDownEnabled;
    return enabled;
}

void NumberBox::stepBy(int steps)
{
    const double to = value() + steps * singleStep();
    if (to >= m_stepMin && to <= m_stepMax)
        QDoubleSpinBox::stepBy(steps);
}

// As wide as a length of a layout with a few places, not as the box's range, which is far wider.
QSize NumberBox::sizeHint() const
{
    ensurePolished();
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("-00000,000") + suffix() + QLatin1Char(' ')) + 2;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, lineEdit()->sizeHint().height()), this);
}

QSize NumberBox::minimumSizeHint() const
{
    return sizeHint();
}

} // namespace brx::layout
