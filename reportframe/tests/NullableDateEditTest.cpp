/*
 * Tests NullableDateEdit, a date field that may hold no date. parseTypedDate is checked alone on
 * the forms a user types. The widget is then driven with key clicks, paste and its calendar to
 * show three things: an entered date is rewritten as yyyy-mm-dd, text that is no date stays but
 * counts as empty, and the calendar opens on today's month or on the held date.
 */
#include "reportframe/NullableDateEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

using namespace brx;

TEST(NullableDateEdit, TheFormsAPolishUserTypes)
{
    struct Case
    {
        const char *name;
        const char *text;
        QDate expected; // invalid: no date
    } cases[] = {
        {"iso", "2026-11-01", QDate(2026, 11, 1)},
        {"day first with dots", "01.11.2026", QDate(2026, 11, 1)},
        {"day first, one digit", "1.11.2026", QDate(2026, 11, 1)},
        {"day first with dashes", "01-11-2026", QDate(2026, 11, 1)},
        {"year first with dots", "2026.11.01", QDate(2026, 11, 1)},
        {"digits only", "20261101", QDate(2026, 11, 1)},
        {"blanks around", "  2026-02-28 ", QDate(2026, 2, 28)},
        {"leap day", "29.02.2028", QDate(2028, 2, 29)},
        {"empty", "", QDate()},
        {"blank", "   ", QDate()},
        {"no such day", "2026-02-30", QDate()},
        {"no such month", "01.13.2026", QDate()},
        {"not a leap year", "29.02.2027", QDate()},
        {"seven digits", "2026111", QDate()},
        {"two-digit year", "01.11.26", QDate()},
        {"mixed text", "2026-11-01x", QDate()},
        {"words", "jutro", QDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Blanks are trimmed. Day-first forms accept one-digit days, and eight digits read as
        // year, month, day. Impossible dates, two-digit years, seven digits and trailing text give
        // an invalid QDate.
        EXPECT_EQ(parseTypedDate(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(NullableDateEdit, AnEmptyFieldTakesTypingAndPaste)
{
    NullableDateEdit edit;
    edit.show();
    ASSERT_TRUE(edit.isEmpty());

    // The date is read from the text while typing, before Return. Return then rewrites the text as
    // yyyy-mm-dd.
    QTest::keyClicks(&edit, QStringLiteral("01.11.2026"));
    EXPECT_EQ(edit.nullableDate(), QDate(2026, 11, 1));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("2026-11-01")) << "written the program's way once entered";

    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.isEmpty());

    QApplication::clipboard()->setText(QStringLiteral("20261215"));
    // Pasted digits parse like typed ones: 20261215 becomes 15 December 2026.
    edit.paste();
    EXPECT_EQ(edit.nullableDate(), QDate(2026, 12, 15));

    // Text that is no date is kept for mending, and counts as no date.
    edit.clear();
    // 31 November does not exist. The text stays as typed, and isEmpty reports no date.
    QTest::keyClicks(&edit, QStringLiteral("31.11.2026"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("31.11.2026"));
    EXPECT_TRUE(edit.isEmpty());
}

TEST(NullableDateEdit, TheCalendarOpensOnTodaysMonthWhenEmpty)
{
    NullableDateEdit edit;
    // A fixed today decides which month the empty field's calendar opens on.
    edit.setToday(QDate(2026, 12, 14));
    edit.show();
    edit.openCalendar();
    EXPECT_EQ(edit.calendar()->yearShown(), 2026);
    EXPECT_EQ(edit.calendar()->monthShown(), 12);
    // A day chosen in the calendar fills the field.
    emit edit.calendar()->clicked(QDate(2026, 12, 3));
    EXPECT_EQ(edit.text(), QStringLiteral("2026-12-03"));

    edit.setNullableDate(QDate(2025, 3, 9));
    // With a date held, the calendar opens on that date's month and selects it.
    edit.openCalendar();
    EXPECT_EQ(edit.calendar()->yearShown(), 2025);
    EXPECT_EQ(edit.calendar()->monthShown(), 3);
    EXPECT_EQ(edit.calendar()->selectedDate(), QDate(2025, 3, 9));
}
