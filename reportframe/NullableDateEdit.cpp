/*
 * A one-line date field that may be left empty. parseTypedDate turns typed or pasted text into a
 * QDate and is the only reader of the text, for both nullableDate() and the rewrite when editing
 * ends. A button inside the field opens a QCalendarWidget in a QMenu popup, which is built on
 * first use. A pick there writes the date back through setNullableDate, the same path the program
 * uses to set the field.
 */
#include "reportframe/NullableDateEdit.h"

#include "core/Clock.h"

#include <QCalendarWidget>
#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QWidgetAction>

namespace brx {

QDate parseTypedDate(const QString &text)
{
    // Blanks around the date are dropped first, so "  2026-11-01 " matches the anchored patterns
    // below.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    // Year first: "2026-11-01", "2026.11.01", "2026/1/5".
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})$"));
    // Day first: "01.11.2026", "1-11-2026".
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})[-./](\\d{1,2})[-./](\\d{4})$"));
    // Digits only: "20261101".
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // The forms are tried in a fixed order, and the first that matches decides. A match whose
    // numbers name no real day still yields an invalid QDate: "2026-02-30" matches yearFirst, but
    // QDate(2026, 2, 30) is invalid, so it counts as no date.
    QRegularExpressionMatch m = yearFirst.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The captures are reordered to year, month, day: "1-11-2026" gives QDate(2026, 11, 1).
    m = dayFirst.match(t);
    if (m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // Exactly eight digits, split 4-2-2: "20261101" gives QDate(2026, 11, 1).
    m = digits.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return QDate();
}

NullableDateEdit::NullableDateEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("rrrr-mm-dd"));
    setMaxLength(20);
    // The action sits at the trailing end inside the line edit, so the button needs no layout of
    // its own.
    m_calendarAction = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_calendarAction->setToolTip(QStringLiteral("Kalendarz"));
    // Room for "yyyy-mm-dd", the button and a little more.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 48);

    // editingFinished fires on Enter or loss of focus, so a typed "1.11.2026" reads "2026-11-01"
    // once the user leaves the field.
    connect(this, &QLineEdit::editingFinished, this, &NullableDateEdit::normalise);
    connect(m_calendarAction, &QAction::triggered, this, &NullableDateEdit::openCalendar);
}

// Built when first opened: a calendar costs more to make than the rest of a parameter dialog's page, and most
// runs never open one.
QCalendarWidget *NullableDateEdit::calendar()
{
    if (m_calendar)
        return m_calendar;
    // The QMenu gives popup behaviour: it closes on a click outside. It is a child of the field
    // and is deleted with it.
    m_popup = new QMenu(this);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    auto *holder = new QWidgetAction(m_popup);
    holder->setDefaultWidget(m_calendar);
    m_popup->addAction(holder);
    // A pick writes the date, closes the popup and gives focus back to the field.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &date) {
        setNullableDate(date);
        m_popup->hide();
        setFocus(Qt::PopupFocusReason);
    });
    // This is a signal-to-signal link, so a date chosen by Enter or double-click re-emits clicked
    // and runs the same lambda.
    connect(m_calendar, &QCalendarWidget::activated, m_calendar, &QCalendarWidget::clicked);
    return m_calendar;
}

void NullableDateEdit::setNullableDate(const QDate &date)
{
    // An invalid date writes an empty text, which nullableDate() then reads back as null.
    setText(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

QDate NullableDateEdit::nullableDate() const
{
    return parseTypedDate(text());
}

void NullableDateEdit::normalise()
{
    // Text that parses is rewritten in "yyyy-MM-dd". Text of blanks only is cleared, and any other
    // text is left for the user to mend.
    const QDate d = parseTypedDate(text());
    if (d.isValid())
        setNullableDate(d);
    else if (text().trimmed().isEmpty())
        clear();
}

void NullableDateEdit::openCalendar()
{
    const QDate current = nullableDate();
    // The fallback order is the field's date, then a date set by setToday, then the clock.
    const QDate shown = current.isValid() ? current : (m_today.isValid() ? m_today : Clock::today());
    // Called for its side effect: it creates m_popup and m_calendar if they do not exist yet.
    calendar();
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    // The popup opens at the field's bottom-left corner, mapped to screen coordinates.
    m_popup->popup(mapToGlobal(QPoint(0, height())));
    m_calendar->setFocus(Qt::PopupFocusReason);
}

} // namespace brx
