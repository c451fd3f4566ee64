#include "reportframe/NullableDateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace brx {

// QDateEdit cannot hold "no date"; its minimum date shown as a blank special value stands for it.
QDate NullableDateEdit::emptyMarker()
{
    return QDate(1900, 1, 1);
}

NullableDateEdit::NullableDateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(emptyMarker());
    setSpecialValueText(QStringLiteral(" "));
    setDate(emptyMarker());
    setMinimumWidth(120);
}

void NullableDateEdit::setNullableDate(const QDate &date)
{
    setDate(date.isValid() ? date : emptyMarker());
}

QDate NullableDateEdit::nullableDate() const
{
    const QDate d = date();
    return d == emptyMarker() ? QDate() : d;
}

void NullableDateEdit::keyPressEvent(QKeyEvent *event)
{
    // Delete or Backspace over the whole text empties the edit instead of editing one section.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && lineEdit()->selectedText() == lineEdit()->text()) {
        setNullableDate(QDate());
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace brx
