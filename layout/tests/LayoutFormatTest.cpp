/*
 * Tests the layout XML format and the value and expression code under it. A layout that is parsed,
 * written and parsed again must compare equal and write the same text, also through a saved file.
 * Broken or missing files must give Polish messages naming the file or place. Decimals and times
 * must format with Polish separators, and decimal sums must stay exact. Expressions evaluated
 * against an environment that supplies nothing must give the expected text, or throw EvalFailure
 * with a reason. Templates must split literal text from bracketed expressions.
 */
#include "layout/Expression.h"
#include "layout/Layout.h"
#include "layout/Value.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx::layout;

TEST(LayoutFormat, WriteThenParseGivesTheSameLayout)
{
    // Covers most elements and attributes at once, so the round trip exercises each: a variable,
    // landscape A4, every band kind, nested data, a group header with startNewPage, borders, a
    // barcode, a picture and a quoted field name.
    const QByteArray xml = R"(<layout name="KopiaPZ">
      <variable name="OdDaty">2024-01-01</variable>
      <page size="A4" orientation="landscape" margins="5,6,7,8">
        <reportTitle height="20"><text name="T" x="0" y="0" width="100" height="8" size="14" bold="true" align="center" valign="middle">Tytuł</text></reportTitle>
        <pageHeader height="10"><line x1="0" y1="9" x2="277" y2="9" lineWidth="0.5"/></pageHeader>
        <data name="Dok" dataset="frxListaPZ">
          <header height="6" repeat="true"><rect x="0" y="0" width="50" height="6" fill="#eeeeee"/></header>
          <group name="G" condition="frxListaPZ.FUSTKM">
            <header height="6" startNewPage="true"><text x="0" y="0" width="50" height="6" border="left bottom">[frxListaPZ.FUSTKM]</text></header>
            <footer height="6"><text x="0" y="0" width="50" height="6" format="number:2" hideZeros="true">[SUM(frxListaPZ.WART)]</text></footer>
          </group>
          <row height="5"><text x="0" y="0" width="50" height="5" wrap="true" canGrow="true" stretch="true" border="all" color="#ff0000">[frxListaPZ."OPIS"]</text>
            <barcode x="60" y="0" width="40" height="5" type="code39" showText="false">[frxListaPZ.KOD]</barcode>
            <picture x="100" y="0" width="10" height="5" file="Reports/logo.png"/></row>
          <data dataset="frxDet"><row height="4"/></data>
          <footer height="6"/>
        </data>
        <reportSummary height="6"/>
        <pageFooter height="8"><text x="0" y="0" width="50" height="6" font="Liberation Sans">Strona [Page] / [TotalPages]</text></pageFooter>
      </page>
    </layout>)";
    Layout a;
    LayoutError e;
    ASSERT_TRUE(parseLayout(xml, &a, &e)) << e.message.toStdString();
    // Spot checks that parsing really read the attributes; if they were dropped, a round trip
    // would still compare equal.
    ASSERT_EQ(a.pages.size(), 1u);
    EXPECT_TRUE(a.pages[0].landscape);
    // Landscape swaps the A4 sides, putting the 297 mm width first.
    EXPECT_EQ(a.pages[0].paperSize(), QSizeF(297, 210));
    EXPECT_EQ(a.pages[0].data[0].groups[0].header->startNewPage, true);
    EXPECT_EQ(a.pages[0].data[0].row.objects[0].text, QStringLiteral("[frxListaPZ.\"OPIS\"]"));
    // border="all" is kept as the BorderAll flag value, not as the text.
    EXPECT_EQ(a.pages[0].data[0].row.objects[0].borders, int(BorderAll));
    Layout b;
    ASSERT_TRUE(parseLayout(writeLayout(a), &b, &e)) << e.message.toStdString();
    // Structural equality alone could hide a writer that is not stable, so the written texts are
    // compared as well. The XML is printed on failure.
    EXPECT_TRUE(a == b) << writeLayout(a).toStdString();
    EXPECT_EQ(writeLayout(a), writeLayout(b));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KopiaPZ.fr3"));
    QString error;
    // The same round trip through saveLayoutFile and loadLayoutFile on disk.
    ASSERT_TRUE(saveLayoutFile(path, a, &error)) << error.toStdString();
    Layout c;
    ASSERT_TRUE(loadLayoutFile(path, &c, &e));
    EXPECT_TRUE(a == c);
}

TEST(LayoutFormat, BrokenFilesGiveAPolishMessageWithThePlace)
{
    struct Case
    {
        const char *name;
        QByteArray xml;
        const char *expected;
    };
    // Each case checks only that the message contains its text. The unclosed case expects an empty
    // text, which any message contains, so for it only a non-empty message is required.
    const Case cases[] = {
        {"not xml", "to nie jest XML", "brak elementu <layout>"},
        {"no pages", "<layout/>", "układ nie ma żadnej strony"},
        {"unknown element", "<layout><page><foo/></page></layout>", "nieoczekiwany element <foo>"},
        {"bad number", "<layout><page><pageHeader height=\"dziesięć\"/></page></layout>", "nie jest liczbą"},
        {"data without data set", "<layout><page><data><row height=\"5\"/></data></page></layout>", "bez atrybutu dataset"},
        {"bad paper", "<layout><page size=\"B12\"/></layout>", "nieznany rozmiar strony"},
        {"unclosed", "<layout><page>", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Layout l;
        LayoutError e;
        EXPECT_FALSE(parseLayout(c.xml, &l, &e));
        EXPECT_FALSE(e.message.isEmpty());
        EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.expected))) << e.message.toStdString();
    }
}

// A line is kept as a rectangle, so its right end comes back as x1 + (x2 - x1), which for 32.3 and 203.9 is a
// rounding past 203.9: on Letter paper with a 12 mm margin that is the paper's edge, where the line may end.
TEST(LayoutFormat, ALineEndingOnThePapersEdgeIsReadAndWrittenBackTheSame)
{
    // 12 mm of margin plus 203.9 is 215.9 mm, the full Letter width. Any rounding above 203.9
    // would put the end off the paper, yet the second parse must accept it and compare equal.
    const QByteArray xml = R"(<layout><page size="Letter" margins="12,10,10,10"><pageHeader height="10">
      <line x1="32.3" y1="0" x2="203.9" y2="0"/>
    </pageHeader></page></layout>)";
    Layout a;
    LayoutError e;
    ASSERT_TRUE(parseLayout(xml, &a, &e)) << e.message.toStdString();
    Layout b;
    ASSERT_TRUE(parseLayout(writeLayout(a), &b, &e)) << e.message.toStdString();
    EXPECT_TRUE(a == b);
}

TEST(LayoutFormat, MissingAndUnreadableFilesAreErrorsNamingTheFile)
{
    QTemporaryDir dir;
    Layout l;
    LayoutError e;
    // The Reports folder is never created, so the file is missing. The message must be exact and
    // include the full path.
    const QString missing = dir.filePath(QStringLiteral("Reports/Brak.fr3"));
    EXPECT_FALSE(loadLayoutFile(missing, &l, &e));
    EXPECT_EQ(e.message, QStringLiteral("Brak pliku układu wydruku: ") + missing);

    const QString broken = dir.filePath(QStringLiteral("Zly.fr3"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<layout><page><data dataset=\"x\">\n<row height=\"abc\"/></data></page></layout>");
    f.close();
    EXPECT_FALSE(loadLayoutFile(broken, &l, &e));
    EXPECT_TRUE(e.message.startsWith(QStringLiteral("Plik układu wydruku ") + broken + QStringLiteral(" jest uszkodzony (wiersz 2")))
        << e.message.toStdString();
}

TEST(Values, DecimalsAreExactAndFormattedWithPolishSeparators)
{
    struct Case
    {
        const char *name;
        Value value;
        int decimals;
        const char *expected;
    };
    // Rounding goes half away from zero in both signs: 2.345 gives 2,35 and -2.345 gives -2,35.
    // The text 999.999 rounds to 1000,00, which then gets a thousands space. Text that is not a
    // number is returned as it is.
    const Case cases[] = {
        {"thousands", Value::fromDecimal(*Decimal::parse(QStringLiteral("1234.56"))), 2, "1 234,56"},
        {"millions negative", Value::fromDecimal(*Decimal::parse(QStringLiteral("-1234567.8"))), 2, "-1 234 567,80"},
        {"round half away up", Value::fromDecimal(*Decimal::parse(QStringLiteral("2.345"))), 2, "2,35"},
        {"round half away negative", Value::fromDecimal(*Decimal::parse(QStringLiteral("-2.345"))), 2, "-2,35"},
        {"small", Value::fromDecimal(*Decimal::parse(QStringLiteral("0.05"))), 2, "0,05"},
        {"integer no decimals", Value::fromInt(1000000), 0, "1 000 000"},
        {"real", Value::fromReal(1234.5), 1, "1 234,5"},
        {"text decimal", Value::fromText(QStringLiteral("999.999")), 2, "1 000,00"},
        {"plain text stays", Value::fromText(QStringLiteral("n/d")), 2, "n/d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatPolishNumber(c.value, c.decimals), QString::fromUtf8(c.expected));
    }
    // 0.10 added ten thousand times is exactly 1000.00.
    Value sum;
    const Value tenth = Value::fromVariant(QStringLiteral("0.10"), true);
    // 0.10 has no exact binary form, so a double would drift over ten thousand additions. The
    // decimal sum must stay of Decimal type and exactly 1000.00.
    for (int i = 0; i < 10000; ++i)
        sum = addValues(sum, tenth);
    EXPECT_EQ(sum.type, Value::Type::Decimal);
    EXPECT_EQ(sum.decimal.toString(), QStringLiteral("1000.00"));
    // Trailing letters and a lone sign are refused, so parse gives an empty result that tests
    // false.
    EXPECT_FALSE(Decimal::parse(QStringLiteral("12a")));
    EXPECT_FALSE(Decimal::parse(QStringLiteral("-")));
}

// The host keeps a time of day as the number hhmmss: 135121 prints as 13:51:21, not as the number.
TEST(Values, TimesOfDayFromTheHostsNumbersAndTexts)
{
    struct Case
    {
        const char *name;
        Value value;
        const char *expected;
    };
    // An integer hhmmss is split into two-digit parts: 70502 gives 07, 05 and 02. 999999 would be
    // 99:99:99, which is no time of day, so its digits are printed unchanged. Null prints as an
    // empty string.
    const Case cases[] = {
        {"number hhmmss", Value::fromInt(135121), "13:51:21"},
        {"before ten o'clock", Value::fromInt(70502), "07:05:02"},
        {"midnight", Value::fromInt(0), "00:00:00"},
        {"decimal from the host", Value::fromDecimal(*Decimal::parse(QStringLiteral("135121"))), "13:51:21"},
        {"text with points", Value::fromText(QStringLiteral("13.51.21")), "13:51:21"},
        {"text with colons", Value::fromText(QStringLiteral("13:51:21")), "13:51:21"},
        {"date-time", Value::fromDateTime(QDateTime(QDate(2026, 5, 1), QTime(9, 8, 7))), "09:08:07"},
        {"null is empty", Value(), ""},
        {"no time of day keeps its text", Value::fromInt(999999), "999999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatTimeValue(c.value, QStringLiteral("HH:mm:ss")), QString::fromUtf8(c.expected));
    }
}

namespace {
// Every variable, system value and aggregate asked for comes back as an empty Value, so
// expressions evaluated here are expected to rely only on literals and functions, or to come out
// empty.
class NoEnv : public EvalEnvironment
{
public:
    Value variable(int) const override { return Value(); }
    Value system(int) const override { return Value(); }
    Value aggregate(int) const override { return Value(); }
};
} // namespace

TEST(Expressions, EvaluateFunctionsOperatorsAndFormats)
{
    struct Case
    {
        const char *name;
        const char *expr;
        const char *expected;
    };
    // 1.10 + 2.20 - 0.30 stays decimal and keeps two places, giving "3,00". Past 64 bits the
    // result is a double. So 2 × (2^63 − 1) is 2^64 − 2 but prints as 2^64, and 0.5 × (2^63 − 1)
    // prints as 2^62.
    const Case cases[] = {
        {"concatenation", "'Strona ' + 1", "Strona 1"},
        {"decimal arithmetic", "1.10 + 2.20 - 0.30", "3,00"},
        {"integer product", "6 * 7", "42"},
        {"division", "1 / 4", "0,25"},
        {"a calculation on an empty value is empty", "-(1 + 2 * Pusta * 3) / Pusta", ""},
        {"iif true", "IIF(2 > 1, 'tak', 'nie')", "tak"},
        {"iif false", "IIF(1 = 2 or not (3 = 3), 'tak', 'nie')", "nie"},
        {"format date", "FORMATDATE('2024-05-01', 'dd.MM.yyyy')", "01.05.2024"},
        {"format number", "FORMATNUMBER(1234567.891, 2)", "1 234 567,89"},
        {"trim and upper", "UPPER(TRIM('  żółw  '))", "ŻÓŁW"},
        {"quotes doubled", "'O''Brien'", "O'Brien"},
        {"left right", "LEFT('PLQK0PD04', 2) + RIGHT('PLQK0PD04', 2)", "PL04"},
        // Past 64 bits a layout's literals give a real number, never a wrapped one.
        {"integer sum past 64 bits", "9223372036854775807 + 1", "9223372036854775808"},
        {"integer product past 64 bits", "9223372036854775807 * 2", "18446744073709551616"},
        {"negative of the smallest integer", "-(-9223372036854775807 - 1)", "9223372036854775808"},
        {"decimal product past 64 bits", "0.5 * 9223372036854775807", "4611686018427387904"},
        {"too large for its places keeps its digits", "FORMATNUMBER(9223372036854775807, 2)",
         "9 223 372 036 854 775 807,00"},
    };
    NoEnv env;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExprError e;
        // Parsing must succeed. Each case tests evaluation, and the result is compared as text.
        auto n = parseExpression(QString::fromUtf8(c.expr), &e);
        ASSERT_TRUE(n) << e.message.toStdString();
        EXPECT_EQ(evaluate(*n, env).toText(), QString::fromUtf8(c.expected));
    }
}

// An expression that cannot give a value says why, so that the run stops instead of printing an empty field.
TEST(Expressions, ThoseThatCannotBeEvaluatedSayWhy)
{
    struct Case
    {
        const char *name;
        const char *expr;
        const char *message;
    };
    // 0.25 - 0.25 is a decimal zero and must fail just like an integer zero. A formatted year is
    // text, so multiplying it fails even though it reads as digits.
    const Case cases[] = {
        {"division by zero", "1 / 0", "dzielenie przez zero"},
        {"division by a zero decimal", "10.50 / (0.25 - 0.25)", "dzielenie przez zero"},
        {"a product with a text", "'abc' * 2", "działanie „*” na wartości, która nie jest liczbą: tekst „abc”"},
        {"a product with a formatted date", "5 - FORMATDATE('2024-05-01', 'yyyy') * 1",
         "działanie „*” na wartości, która nie jest liczbą: tekst „2024”"},
        {"a negated text", "-'abc'", "zmiana znaku wartości, która nie jest liczbą: tekst „abc”"},
        // 10^17 twenty times over: past 64 bits a real number, past 1.8e308 none at all.
        {"a result past the largest number",
         "100000000000000000 * 100000000000000000 * 100000000000000000 * 100000000000000000 * "
         "100000000000000000 * 100000000000000000 * 100000000000000000 * 100000000000000000 * "
         "100000000000000000 * 100000000000000000 * 100000000000000000 * 100000000000000000 * "
         "100000000000000000 * 100000000000000000 * 100000000000000000 * 100000000000000000 * "
         "100000000000000000 * 100000000000000000 * 100000000000000000 * 100000000000000000",
         "wynik nie jest skończoną liczbą"},
    };
    NoEnv env;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExprError e;
        auto n = parseExpression(QString::fromUtf8(c.expr), &e);
        ASSERT_TRUE(n) << e.message.toStdString();
        // Evaluation must throw EvalFailure. A returned value fails the case and its text is
        // printed. An exception of any other type leaves the loop and is reported by the test
        // framework.
        try {
            const Value v = evaluate(*n, env);
            ADD_FAILURE() << "gave " << v.toText().toStdString();
        } catch (const EvalFailure &f) {
            EXPECT_EQ(f.message.toStdString(), std::string(c.message));
        }
    }
}

TEST(Expressions, TemplatesSplitLiteralsAndBracketsWithEscapes)
{
    TextTemplate t;
    ExprError e;
    // Doubled brackets give literal brackets, so "[[x]]" becomes "[x] = ". The "]" inside the
    // quoted string does not end the expression. The result is three segments: a literal, an
    // expression and a literal.
    ASSERT_TRUE(parseTemplate(QStringLiteral("[[x]] = [IIF(1=1, ']', 'y')] koniec"), &t, &e)) << e.message.toStdString();
    ASSERT_EQ(t.segments.size(), 3u);
    EXPECT_EQ(t.segments[0].literal, QStringLiteral("[x] = "));
    EXPECT_TRUE(t.segments[1].expr);
    EXPECT_EQ(t.segments[2].literal, QStringLiteral(" koniec"));
    NoEnv env;
    // The middle segment is a real expression: IIF with a true condition gives the quoted "]".
    EXPECT_EQ(evaluate(*t.segments[1].expr, env).toText(), QStringLiteral("]"));
}
