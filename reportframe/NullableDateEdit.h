#pragma once

#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;
class QMenu;

namespace brx {

// The date a user typed or pasted, in the forms a Polish user writes it: "2026-11-01", "2026.11.01",
// "01.11.2026", "1.11.2026", "01-11-2026", "20261101" (blanks around allowed). An invalid QDate for an empty
// text and for text that is no date (no real day, or no form above).
QDate parseTypedDate(const QString &text);

// A date field that can be empty: an empty field means "no date" (nullableDate() returns a null QDate), as
// the parameter pages use it. Shows "yyyy-MM-dd"; takes typing and paste in the forms of parseTypedDate
// (the text becomes "yyyy-MM-dd" when the field is left); the calendar button inside the field opens on the
// field's date, or on today's month when the field is empty. Text that is no date stays as typed, so the user
// can mend it.
class NullableDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget *parent = nullptr);

    // A null date empties the field.
    void setNullableDate(const QDate &date);
    // The field's date; null (invalid) when the field is empty or holds no date.
    QDate nullableDate() const;
    bool isEmpty() const { return !nullableDate().isValid(); }

    // Opens the calendar (what the button does); the month shown is the field's date's, else today's.
    void openCalendar();
    QAction *calendarAction() const { return m_calendarAction; }
    // The calendar of the popup, made on first use.
    QCalendarWidget *calendar();

    // "Today" for the calendar of an empty field; the system date unless set (tests).
    void setToday(const QDate &today) { m_today = today; }

private:
    void normalise();

    QAction *m_calendarAction = nullptr;
    QMenu *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QDate m_today;
};

} // namespace brx
