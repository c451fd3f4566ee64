// A number read from a data set is the number the field holds, or a refusal that names the field: a misspelt
// name or a value that is no number never reads as 0.
#include "dataset/DataError.h"
#include "dataset/DataSet.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

using brx::DataError;
using brx::DataSet;
using brx::FieldType;
using brx::MemoryDataSet;

namespace {

// One row of a table-driven check. A single field and value are read, then compared either with a
// number or with a refusal message.
struct Case
{
    // Given to SCOPED_TRACE, so a failure names its case.
    const char *name;
    // The name that is read. It may differ from the column the set is built with, which tests
    // names in another case and misspelt names.
    const char *field;
    QVariant value;
    double number;     // when `refusal` is empty
    QString refusal;   // the DataError's whole message
};

// Each case's value in field `field` of a one-row data set, read with `read`: the number, or the refusal whole.
template <std::size_t N>
void expectReads(const QString &field, const Case (&cases)[N],
                 const std::function<double(const DataSet &, const QString &)> &read)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new one-row set for each case, so no case sees another's value. The column is always
        // typed Decimal, even when the case's value is an integer, a double or a date.
        MemoryDataSet rows(QStringLiteral("qryTmp"), {{field, FieldType::Decimal}});
        rows.appendRow({c.value});
        // ASSERT_TRUE returns from expectReads when it fails, so the cases after it are not run.
        ASSERT_TRUE(rows.first());
        if (c.refusal.isEmpty()) {
            // EXPECT_DOUBLE_EQ allows a few units in the last place, so a parsed "-0.05" matches
            // the literal -0.05.
            EXPECT_DOUBLE_EQ(read(rows, QLatin1String(c.field)), c.number);
            continue;
        }
        try {
            // Reaching the next line means no error was thrown, and the case is recorded as a
            // failure. An exception of any other type leaves the test.
            read(rows, QLatin1String(c.field));
            ADD_FAILURE() << "read as a number";
        } catch (const DataError &e) {
            // The whole message is compared, field name and shown value included.
            EXPECT_EQ(e.userMessage(), c.refusal);
        }
    }
}

TEST(DecimalValue, ReadsNumbersAndRefusesWhatIsNone)
{
    // %1 takes the field name and %2 the value as text. The date case expects the ISO text
    // "2026-03-01", and the empty-text case expects empty quotes.
    const QString noNumber = QStringLiteral("Pole „%1” nie zawiera liczby: „%2”.");
    const Case cases[] = {
        {"decimal text", "KWOTA", QStringLiteral("1234.50"), 1234.5, {}},
        {"negative decimal", "KWOTA", QStringLiteral("-0.05"), -0.05, {}},
        {"CHAR blanks around", "KWOTA", QStringLiteral("  12 "), 12, {}},
        {"integer", "KWOTA", QVariant(qlonglong(7)), 7, {}},
        {"double", "KWOTA", QVariant(2.5), 2.5, {}},
        {"NULL of a decimal is 0", "KWOTA", QVariant(QMetaType::fromType<QString>()), 0, {}},
        {"NULL as a null text is 0", "KWOTA", QVariant(QString()), 0, {}},
        {"NULL of an integer is 0", "KWOTA", QVariant(QMetaType::fromType<qlonglong>()), 0, {}},
        {"field name in another case", "kwota", QStringLiteral("3"), 3, {}},
        {"misspelt field", "KWOTAA", QStringLiteral("3"), 0, QStringLiteral("Brak pola „KWOTAA” w zbiorze „qryTmp”.")},
        {"letters after digits", "KWOTA", QStringLiteral("12a"), 0, noNumber.arg(QStringLiteral("KWOTA"), QStringLiteral("12a"))},
        {"decimal comma", "KWOTA", QStringLiteral("12,50"), 0, noNumber.arg(QStringLiteral("KWOTA"), QStringLiteral("12,50"))},
        {"empty text", "KWOTA", QStringLiteral(""), 0, noNumber.arg(QStringLiteral("KWOTA"), QString())},
        {"a date", "KWOTA", QDate(2026, 3, 1), 0, noNumber.arg(QStringLiteral("KWOTA"), QStringLiteral("2026-03-01"))},
    };
    expectReads(QStringLiteral("KWOTA"), cases, [](const DataSet &rows, const QString &field) {
        return rows.decimalValue(field);
    });
}

TEST(IntegerValue, ReadsWholeNumbersAndRefusesFractions)
{
    // Its own message for a number that is not whole. The "A1" case expects the plain no-number
    // message, and "1e300" expects this one although it reads as a number.
    const QString noWhole = QStringLiteral("Pole „%1” nie zawiera liczby całkowitej: „%2”.");
    const Case cases[] = {
        {"integer", "NR", QVariant(qlonglong(9000)), 9000, {}},
        {"decimal text of a whole", "NR", QStringLiteral("12.00"), 12, {}},
        {"CHAR digits with blanks", "NR", QStringLiteral(" 0042 "), 42, {}},
        {"NULL is 0", "NR", QVariant(QString()), 0, {}},
        {"fraction", "NR", QStringLiteral("1.5"), 0, noWhole.arg(QStringLiteral("NR"), QStringLiteral("1.5"))},
        {"past exact doubles", "NR", QStringLiteral("1e300"), 0, noWhole.arg(QStringLiteral("NR"), QStringLiteral("1e300"))},
        {"no number", "NR", QStringLiteral("A1"), 0, QStringLiteral("Pole „NR” nie zawiera liczby: „A1”.")},
        {"misspelt field", "NRR", QStringLiteral("1"), 0, QStringLiteral("Brak pola „NRR” w zbiorze „qryTmp”.")},
    };
    expectReads(QStringLiteral("NR"), cases, [](const DataSet &rows, const QString &field) {
        // Widened to double, so the same Case table and expectReads serve both accessors; every
        // expected value here is exactly representable.
        return double(rows.integerValue(field));
    });
}

} // namespace
