#include "layout/ui/NumberBox.h"

#include <QLocale>

#include <gtest/gtest.h>

using brx::layout::NumberBox;

// A number set from a layout shows as the shortest text that reads back as that very number, and comes back
// from the box unchanged; a typed text gives the number it says, whatever the limits of the layout.
TEST(NumberBox, ShowsAndTakesNumbersAsTheyAre)
{
    NumberBox box(nullptr, 0.5, QStringLiteral(" mm"));
    box.setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    struct Shown
    {
        double value;
        const char *text;
    };
    const Shown shown[] = {
        {7.5, "7,5 mm"},           {350, "350 mm"},       {5000, "5000 mm"},
        {62.666666666666664, "62,666666666666664 mm"},   {0.1 + 0.2, "0,30000000000000004 mm"},
        {-10, "-10 mm"},           {-0.0, "0 mm"},        {0.0000001, "0,0000001 mm"},
    };
    for (const Shown &s : shown) {
        SCOPED_TRACE(s.text);
        box.setValue(s.value);
        EXPECT_EQ(box.text(), QString::fromUtf8(s.text));
        EXPECT_EQ(box.value(), s.value);
        EXPECT_EQ(box.valueFromText(box.text()), s.value);
    }

    struct Typed
    {
        const char *text;
        QValidator::State state;
        double value; // when acceptable
    };
    const Typed typed[] = {
        {"500", QValidator::Acceptable, 500},
        {"6000 mm", QValidator::Acceptable, 6000},
        {"20,25", QValidator::Acceptable, 20.25},
        {"20.25", QValidator::Acceptable, 20.25},
        {"1\u00a0234,5", QValidator::Acceptable, 1234.5},
        {"-0,5", QValidator::Acceptable, -0.5},
        {"", QValidator::Intermediate, 0},
        {"-", QValidator::Intermediate, 0},
        {"12a", QValidator::Invalid, 0},
        {"1,2,3", QValidator::Invalid, 0},
        {"1e5", QValidator::Invalid, 0},
    };
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.text);
        QString input = QString::fromUtf8(t.text);
        int pos = 0;
        EXPECT_EQ(box.validate(input, pos), t.state);
        if (t.state == QValidator::Acceptable) {
            EXPECT_EQ(box.valueFromText(input), t.value);
        }
    }
}

// Arrows step within the bounds given, never past them; a box without bounds steps anywhere.
TEST(NumberBox, StepsStayWithinTheirBounds)
{
    NumberBox size(nullptr, 0.5);
    size.setStepBounds(1, 400);
    size.setValue(400);
    size.stepUp();
    EXPECT_EQ(size.value(), 400.0);
    size.stepDown();
    EXPECT_EQ(size.value(), 399.5);
    size.setValue(1.2);
    size.stepDown();
    EXPECT_EQ(size.value(), 1.2);

    NumberBox x(nullptr, 0.5);
    x.setValue(0);
    x.stepDown();
    EXPECT_EQ(x.value(), -0.5);
}
