// A number of a card's row: a NULL is 0, a misspelt field or a value that is no number is refused by name.
#include "dataset/DataError.h"
#include "worktime/PipCardSheets.h"

#include <gtest/gtest.h>

using namespace brx;

namespace {

TEST(RowNumber, ReadsTheFieldOrRefusesItByName)
{
    // A row as localRows gives it: every field of the select, upper case, a NULL decimal as a null text.
    const QVariantMap day{{QStringLiteral("STIME"), QStringLiteral("7.50")},
                          {QStringLiteral("XTEAB"), QVariant(QMetaType::fromType<QString>())},
                          {QStringLiteral("ORDERS"), QVariant(qlonglong(3))},
                          {QStringLiteral("XLNCH"), QStringLiteral("pół")}};
    EXPECT_DOUBLE_EQ(rowNumber(day, "STIME"), 7.5);
    EXPECT_DOUBLE_EQ(rowNumber(day, "XTEAB"), 0.0);
    EXPECT_DOUBLE_EQ(rowNumber(day, "ORDERS"), 3.0);

    const struct
    {
        const char *field;
        QString refusal;
    } refused[] = {
        {"STIM", QStringLiteral("Brak pola „STIM” w wierszu danych.")},
        {"stime", QStringLiteral("Brak pola „stime” w wierszu danych.")},
        {"XLNCH", QStringLiteral("Pole „XLNCH” nie zawiera liczby: „pół”.")},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.field);
        try {
            rowNumber(day, r.field);
            ADD_FAILURE() << "read as a number";
        } catch (const DataError &e) {
            EXPECT_EQ(e.userMessage(), r.refusal);
        }
    }
}

} // namespace
