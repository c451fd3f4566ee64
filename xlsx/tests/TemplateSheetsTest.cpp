// The check a template passes before it is filled: the sheets taken by name and the number taken by position,
// told as the template's damage with what it lacks.

#include "Fixture.h"

#include "xlsx/TemplateSheets.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx::xlsx;

// The fixture's template holds "Dane", "Wzor" and "Trzeci"; its work copy is opened, the template is named.
TEST(TemplateSheets, AMissingSheetNamesTheTemplateAndWhatItLacks)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("praca.xlsx"));
    const QString skeleton = QStringLiteral("/opt/brx/Skeleton/Szablon.xlsx");
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The fixture bytes are written to a work copy, and that copy is what gets opened. The
    // skeleton path is never read; it only appears in the expected messages.
    ASSERT_GT(file.write(brx::xlsx::testing::templateWorkbook()), 0);
    file.close();

    struct Case
    {
        const char *name;
        SheetsNeeded needed;
        const char *lacks; // "": opened
    };
    const auto S = [](const char *s) { return QString::fromUtf8(s); };
    // The template has three sheets. A missing named sheet counts toward the number wanted: with
    // "Kontrola" missing and 4 wanted nothing more is lacking, while 5 wanted adds sheet number 5.
    // With a role word, the shortfall is told by that word and a count instead of by sheet
    // numbers.
    const Case cases[] = {
        {"names and count it holds, case and blanks ignored", {{S(" wzor "), S("DANE")}, 3}, ""},
        {"a named sheet missing", {{S("Dane"), S("Kontrola")}, 1}, "brak arkusza Kontrola"},
        {"two named sheets missing", {{S("Oddział 1"), S("Wzor"), S("Oddział 13")}, 1},
         "brak arkuszy Oddział 1, Oddział 13"},
        {"one sheet short", {{}, 4}, "brak arkusza nr 4"},
        {"three sheets short", {{}, 6}, "brak arkuszy nr 4-6"},
        {"a missing name is one of the count", {{S("Kontrola")}, 4}, "brak arkusza Kontrola"},
        {"a name and the count", {{S("Kontrola")}, 5}, "brak arkusza Kontrola; brak arkusza nr 5"},
        {"a sheet of a role short", {{S("Dane"), S("Wzor")}, 4, S("karty")}, "brak arkusza karty"},
        {"two sheets of a role short, and a name", {{S("Kontrola")}, 6, S("karty")},
         "brak arkusza Kontrola; brak 2 arkuszy karty"},
        {"sheets of a role it holds", {{S("Dane")}, 3, S("karty")}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Error error;
        const std::unique_ptr<Workbook> book = openTemplate(copy, c.needed, &error, skeleton);
        // An empty expected text means the template must open with its three sheets and nothing
        // added.
        if (!*c.lacks) {
            ASSERT_TRUE(book) << error.text().toStdString();
            EXPECT_EQ(book->sheetCount(), 3);
            continue;
        }
        EXPECT_FALSE(book);
        EXPECT_EQ(error.text(), QStringLiteral("Skoroszyt jest uszkodzony: ") + skeleton + QStringLiteral(" (")
                                    + QString::fromUtf8(c.lacks) + QLatin1Char(')'));
    }

    SCOPED_TRACE("a template opened as itself is named by its own path");
    Error error;
    // Without the skeleton argument, the message names the work copy itself. Only message is
    // compared here, not text() with the parenthesised list of what is lacking.
    EXPECT_FALSE(openTemplate(copy, {{S("Kontrola")}, 1}, &error));
    EXPECT_EQ(error.message, QStringLiteral("Skoroszyt jest uszkodzony: ") + copy);
}
