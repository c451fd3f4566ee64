#pragma once

#include <QDoubleSpinBox>

namespace brx::layout {

// A number field of the designer's panels. It shows the number the layout holds as it is: the shortest text
// that reads back as the same number ("7,5", "350", "62,666666666666664"), never rounded to a few places, so
// that a field the user only enters and leaves changes nothing. It takes any number typed (a decimal comma or
// point) and cuts none: whether the layout can hold it is for the layout's rules to say where the edit is
// applied. Arrows and the wheel step by `step`, within the bounds given by setStepBounds().
class NumberBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    NumberBox(QWidget *parent, double step, const QString &suffix = QString());
    // Stepping stops at these; a typed value may go past them.
    void setStepBounds(double min, double max);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    // The typed number without the suffix, spaces and group separators, with the locale's decimal point.
    QString plain(const QString &text) const;
    double m_stepMin;
    double m_stepMax;
};

} // namespace brx::layout
