/*
 * Checks the cell-reference, number-format and formula-shifting helpers against tables of cases,
 * each wrapped in SCOPED_TRACE so that a failure names its case. References are parsed and printed
 * back, and format codes are classified or turned into the notation a file stores. Date-times go
 * to serials and back. Formulas and range lists are rewritten as rows are inserted or deleted on
 * the sheet whose name is passed in.
 */
#include "xlsx/CellRef.h"
#include "xlsx/FormulaShift.h"
#include "xlsx/NumberFormat.h"

#include <gtest/gtest.h>

using namespace brx::xlsx;

TEST(CellRef, ConvertsBothWays)
{
    struct Case
    {
        const char *ref;
        bool ok;
        int row, column;
    } cases[] = {
        {"A1", true, 1, 1},       {"C2", true, 2, 3},         {"Z10", true, 10, 26},
        {"AA1", true, 1, 27},     {"AB12", true, 12, 28},     {"XFD1048576", true, 1048576, 16384},
        {"$C$2", true, 2, 3},     {"c2", true, 2, 3},         {"XFE1", false, 0, 0},
        {"A0", false, 0, 0},      {"A1048577", false, 0, 0},  {"1A", false, 0, 0},
        {"", false, 0, 0},        {"AAAA1", false, 0, 0},     {"A1B", false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ref);
        int row = 0, column = 0;
        EXPECT_EQ(parseCellRef(QString::fromLatin1(c.ref), &row, &column), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        // The printed reference is compared with the input stripped of '$' and upper-cased, so
        // "$C$2" and "c2" must both print as "C2". Column letters count in base 26 with no zero
        // digit: "XFD" is 24·676 + 6·26 + 4 = 16384, and "AA" is 26 + 1 = 27.
        EXPECT_EQ(cellRef(row, column), QString::fromLatin1(c.ref).remove(QLatin1Char('$')).toUpper());
    }
    // With no zero digit, 702 is 26·26 + 26, the last two-letter name, so 703 rolls over to three
    // letters. Column 0 has no name and gives an empty string.
    EXPECT_EQ(columnName(702), QStringLiteral("ZZ"));
    EXPECT_EQ(columnName(703), QStringLiteral("AAA"));
    EXPECT_EQ(columnNumber(u"ZZ"), 702);
    EXPECT_EQ(columnName(0), QString());

    Range r;
    // The corners may come in either order. "M13:A6" becomes rows 6..13 and columns 1..13 (A..M),
    // and rangeRef prints the top-left corner first. A range missing its second corner is refused.
    ASSERT_TRUE(parseRange(u"M13:A6", &r));
    EXPECT_EQ(r, (Range{6, 1, 13, 13}));
    EXPECT_EQ(rangeRef(r), QStringLiteral("A6:M13"));
    EXPECT_FALSE(parseRange(u"A6:", &r));
}

TEST(NumberFormat, ClassifiesWhatFilesStore)
{
    struct Case
    {
        const char *code;
        NumberFormatKind kind;
    } cases[] = {
        {"General", NumberFormatKind::Text},
        {"@", NumberFormatKind::Text},
        {"", NumberFormatKind::Text},
        {"yyyy-mm-dd", NumberFormatKind::Date},
        {"yyyy\\-mm\\-dd", NumberFormatKind::Date},
        {"yy-mm-dd", NumberFormatKind::Date},
        {"rrrr-mm-dd", NumberFormatKind::Date}, // as a Polish Excel shows it
        {"dd/mm/yyyy hh:mm", NumberFormatKind::Date},
        {"[h]:mm:ss", NumberFormatKind::Date},
        {"mm-dd-yy", NumberFormatKind::Date},
        {"[$-415]d mmmm yyyy", NumberFormatKind::Date},
        {"#,##0.00", NumberFormatKind::Number},
        {"##0.00", NumberFormatKind::Number},
        {"##0,00", NumberFormatKind::Number},
        {"0", NumberFormatKind::Number},
        {"0.00%", NumberFormatKind::Number},
        {"0.00E+00", NumberFormatKind::Number},
        {"#,##0.00 \"zł\"", NumberFormatKind::Number},        // "zł" quoted: no date tokens
        {"[Red]#,##0.00;[Blue]-#,##0.00", NumberFormatKind::Number}, // colours are no date tokens
        {"#,##0.00_);(#,##0.00)", NumberFormatKind::Number},
        {"\"Suma: \"@", NumberFormatKind::Text},
        {"\"Data\"", NumberFormatKind::Text},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // A comma between digits still gives Number. Backslash escapes do not stop "yyyy\-mm\-dd"
        // from being a date.
        EXPECT_EQ(classifyNumberFormat(QString::fromUtf8(c.code)), c.kind);
    }
}

// A format quoted the Polish way, written into a file as it stands, groups thousands: "##0,00" shows
// 1234.56 as "1 235". Each case is what the file must hold for the quoted format to mean what it says.
TEST(NumberFormat, PolishNotationBecomesTheFilesNotation)
{
    struct Case
    {
        const char *name, *polish, *file;
    } cases[] = {
        {"amount with two decimals", "##0,00", "##0.00"},
        {"grouped amount", "# ##0,00", "#,##0.00"},
        {"grouped with a no-break blank", "#\u00a0##0,00", "#,##0.00"},
        {"rate with four decimals", "0,0000", "0.0000"},
        {"percent", "0,00%", "0.00%"},
        {"date", "rrrr-mm-dd", "yyyy-mm-dd"},
        {"date and time", "rrrr-mm-dd gg:mm:ss", "yyyy-mm-dd hh:mm:ss"},
        {"blank after the number is a blank", "0,00 \"zł\"", "0.00 \"zł\""},
        {"quoted text untouched", "\"r, g\" 0,0", "\"r, g\" 0.0"},
        {"escaped character untouched", "0,00\\,", "0.00\\,"},
        {"colour untouched", "[Red]0,00", "[Red]0.00"},
        {"text", "@", "@"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Decimal commas become points, and a blank or no-break blank used for grouping becomes a
        // comma. The date letters "rrrr" and "gg" become "yyyy" and "hh". Quoted text, escaped
        // characters, bracketed colours and "@" are left as they are.
        EXPECT_EQ(fileNumberFormat(QString::fromUtf8(c.polish)), QString::fromUtf8(c.file));
    }
}

TEST(NumberFormat, SerialDatesFollowExcel)
{
    struct Case
    {
        QDateTime when;
        double serial;
    } cases[] = {
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 1},
        {QDateTime(QDate(1900, 2, 28), QTime(0, 0)), 59},
        {QDateTime(QDate(1900, 3, 1), QTime(0, 0)), 61},
        {QDateTime(QDate(1940, 1, 2), QTime(0, 0)), 14612},
        {QDateTime(QDate(2025, 3, 3), QTime(12, 0)), 45719.5},
        {QDateTime(QDate(2024, 2, 29), QTime(6, 0)), 45351.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when.toString(Qt::ISODate).toStdString());
        // The time of day is the fraction of the serial: 12:00 adds 0.5 and 06:00 adds 0.25.
        // Serials 59 and 61 are consecutive days in the table, so 60 is skipped both ways. Each
        // serial must also convert back to the exact same QDateTime.
        EXPECT_DOUBLE_EQ(dateTimeToSerial(c.when), c.serial);
        EXPECT_EQ(serialToDateTime(c.serial), c.when);
    }
}

TEST(FormulaShift, MovesReferencesLikeExcel)
{
    struct Case
    {
        const char *name;
        const char *formula;
        bool insert;
        int row, count;
        const char *expected;
    } cases[] = {
        {"range grows when rows go inside", "SUM(I8:I10)", true, 9, 2, "SUM(I8:I12)"},
        {"range below moves", "SUM(I8:I10)", true, 8, 1, "SUM(I9:I11)"},
        {"rows after the range change nothing", "SUM(I8:I10)", true, 11, 5, "SUM(I8:I10)"},
        {"absolute references move too", "$B$12*2", true, 5, 3, "$B$15*2"},
        {"strings stay", "\"A12\"&A12", true, 1, 1, "\"A12\"&A13"},
        {"function names stay", "LOG10(A12)+ROUND(B2,2)", true, 2, 1, "LOG10(A13)+ROUND(B3,2)"},
        {"own sheet by name", "Dane!A5+'Dane'!B5", true, 5, 1, "Dane!A6+'Dane'!B6"},
        {"other sheets stay", "Trzeci!A5+'Inny arkusz'!A5+A5", true, 1, 2, "Trzeci!A5+'Inny arkusz'!A5+A7"},
        {"row ranges", "SUM(5:7)", true, 6, 1, "SUM(5:8)"},
        {"column ranges stay", "SUM(A:A)", true, 1, 4, "SUM(A:A)"},
        {"numbers stay", "A5*1.5+10", true, 1, 1, "A6*1.5+10"},
        // Nothing is pushed past the sheet's last row: a range ends there, a cell is gone, as in Excel.
        {"a range to the last row ends there", "SUM(A5:A1048576)", true, 7, 2, "SUM(A5:A1048576)"},
        {"a cell pushed past the last row", "A1048575+A5", true, 3, 2, "#REF!+A7"},
        {"a range pushed past the last row", "SUM(A1048576:A1048575)", true, 3, 2, "SUM(#REF!)"},
        {"deleted cell is #REF!", "A5+A8", false, 5, 2, "#REF!+A6"},
        {"range shrinks", "SUM(C3:C10)", false, 4, 2, "SUM(C3:C8)"},
        {"range losing its start", "SUM(C3:C10)", false, 2, 3, "SUM(C2:C7)"},
        {"range deleted whole", "SUM(C3:C4)", false, 3, 2, "SUM(#REF!)"},
        {"range above stays", "SUM(C3:C4)", false, 10, 2, "SUM(C3:C4)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // References with no sheet or with "Dane", quoted or not, move; references to other sheets
        // stay. Inserting 2 rows at row 9 leaves I8 and turns I10 into I12. Deleting 3 rows at row
        // 2 removes rows 2..4, so C3:C10 starts at C2 and ends at C7.
        const std::string result = c.insert ? shiftRowsInserted(c.formula, "Dane", c.row, c.count)
                                            : shiftRowsDeleted(c.formula, "Dane", c.row, c.count);
        EXPECT_EQ(result, c.expected);
    }
    // Only the relative parts move, by 5 rows and 1 column: B8 becomes C13 and A8 becomes B13,
    // while $B$8 stays.
    EXPECT_EQ(offsetRelative("B8*$B$8+A8", 5, 1), "C13*$B$8+B13");
    // A range lying wholly inside the deleted rows drops out of the space-separated list instead
    // of becoming #REF!. On insertion, a range reaching the last row keeps that end, a single cell
    // pushed past it drops out, and C1048575 lands on the last row.
    EXPECT_EQ(shiftRangeListDeleted("A9:C9 C4:C6", 9, 1), "C4:C6");
    EXPECT_EQ(shiftRangeListInserted("A9:C9 C4:C6", 5, 2), "A11:C11 C4:C8");
    EXPECT_EQ(shiftRangeListInserted("A1:C1048576 B1048576 C1048575", 2, 1), "A1:C1048576 C1048576");
}
