#pragma once

#include <QDate>
#include <QDateEdit>

namespace brx {

// A date edit that can be empty: an empty edit means "no date" (date() returns a null QDate), as the
// parameter pages use it. Shows "yyyy-MM-dd" with a calendar pop-up; clearing the text empties it.
class NullableDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget *parent = nullptr);

    // A null date empties the edit.
    void setNullableDate(const QDate &date);
    QDate nullableDate() const;
    bool isEmpty() const { return !nullableDate().isValid(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QDate emptyMarker();
};

} // namespace brx
