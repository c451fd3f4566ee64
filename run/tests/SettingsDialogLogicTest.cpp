// The decisions of the settings dialog without a window: the dealer list and its libraries, the entry the
// dialog opens on, what OK stores for a dealer choice, the RCP page per dealer number, the rights select.
#include "dataset/DataError.h"
#include "run/SettingsDialogLogic.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace brx;

// Placed in Qt's namespace so that argument-dependent lookup finds it. Google Test then prints
// QString values in failed expectations as quoted text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Builds one dealer row: number, library and branch, the three fields chooseDealer matches on.
Dealer dealer(const char *number, const char *library, int branch)
{
    Dealer d;
    d.NUMERDEALERA = QString::fromLatin1(number);
    d.LIBRARY = QString::fromLatin1(library);
    d.ODDZIAL = branch;
    return d;
}

// Two rows share PLQK0PD04 and differ only by branch, so the branch must pick the row. The
// lower-case "plqk0pd11" shows libraries are compared without letter case.
const QList<Dealer> Dealers = {dealer("01", "PLQK0PD01", 1), dealer("04", "PLQK0PD04", 1),
                               dealer("04-2", "PLQK0PD04", 2), dealer("11", "plqk0pd11", 1),
                               dealer("LV1", "LVQK0PD01", 3)};

} // namespace

// The list has 22 entries, and each entry's position equals its index, which is the dealer number.
// Positions 0 and 6 are "{brak}" with no library. Positions 19 to 21 carry their own Baltic
// libraries. settingsDealerEntry gives nothing outside 0..21.
TEST(SettingsDealerEntries, PositionIsTheDealerNumberAndGivesTheLibrary)
{
    const auto &entries = settingsDealerEntries();
    ASSERT_EQ(entries.size(), 22);
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].position, i);
    struct Case
    {
        int position;
        const char *text;
        const char *library;
    };
    const Case cases[] = {{0, "{brak}", ""},           {1, "RKN", "PLQK0PD01"},
                          {4, "Dolmann", "PLQK0PD04"}, {6, "{brak}", ""},
                          {11, "Brakel", "PLQK0PD11"}, {18, "Nel-Korda", "PLQK0PD18"},
                          {19, "Kesta Estonia", "EEQK0PD01"}, {20, "Kesta Latvia", "LVQK0PD01"},
                          {21, "Kesta Lithuania", "LTQK0PD01"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(entries[c.position].text, QString::fromUtf8(c.text));
        EXPECT_EQ(entries[c.position].library, QString::fromLatin1(c.library));
    }
    EXPECT_FALSE(settingsDealerEntry(-1));
    EXPECT_FALSE(settingsDealerEntry(22));
}

// The stored library is trimmed. A Baltic library matches its own entry in any letter case
// ("eeqk0pd01" gives 19). Any other library gives the number in its last digits whatever its
// country ("CZQK0PD05" gives 5). Unreadable or short text gives 0 ({brak}), and a number with no
// entry gives -1.
TEST(SettingsDealerEntries, DialogOpensOnTheEntryOfTheStoredLibrary)
{
    struct Case
    {
        const char *name;
        const char *library;
        int position;
    };
    const Case cases[] = {
        {"dealer 04", "PLQK0PD04", 4},
        {"blanks around", "  PLQK0PD11 ", 11},
        {"entry with its own library", "LVQK0PD01", 20},
        {"own library in lower case", "eeqk0pd01", 19},
        {"another country, by number", "CZQK0PD05", 5},
        {"not digits", "PLQK0PDXX", 0},
        {"sign is not a digit", "PLQK0PD+4", 0},
        {"empty", "", 0},
        {"too short", "PLQK0PD4", 0},
        {"number outside the list", "PLQK0PD99", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(initialDealerPosition(QString::fromLatin1(c.library)), c.position);
    }
}

// Each case stores a library, opens the dialog where it would open, and chooses an entry and a
// branch. The branch is trimmed and read as a number, so " 02 " picks the "04-2" row. When no row
// has that library and branch, DEALER is left unchanged.
TEST(SettingsDealerChoice, LibraryShortNameAndDealerNumber)
{
    struct Case
    {
        const char *name;
        const char *stored;
        int chosen;
        const char *branch;
        const char *library;
        const char *nazwaSk;
        const char *dealer; // nullptr: DEALER stays as it was
    };
    const Case cases[] = {
        {"Dolmann from RKN", "PLQK0PD01", 4, "1", "PLQK0PD04", "Dolmann", "04"},
        {"branch picks the dealer row", "PLQK0PD01", 4, "2", "PLQK0PD04", "Dolmann", "04-2"},
        {"branch with a leading zero", "PLQK0PD01", 4, " 02 ", "PLQK0PD04", "Dolmann", "04-2"},
        {"branch the list does not know", "PLQK0PD01", 4, "7", "PLQK0PD04", "Dolmann", nullptr},
        {"empty branch", "PLQK0PD01", 4, "", "PLQK0PD04", "Dolmann", nullptr},
        {"library compared without letter case", "PLQK0PD04", 11, "1", "PLQK0PD11", "Brakel", "11"},
        {"{brak} empties the library", "PLQK0PD04", 0, "1", "", "{brak}", nullptr},
        {"Kesta Latvia chosen", "PLQK0PD04", 20, "3", "LVQK0PD01", "Kesta Latvia", "LV1"},
        {"Kesta Latvia, other branch", "PLQK0PD04", 20, "1", "LVQK0PD01", "Kesta Latvia", nullptr},
        {"stored Baltic library kept", "LVQK0PD01", 20, "3", "LVQK0PD01", "Kesta Latvia", "LV1"},
        {"another country kept when not changed", "CZQK0PD05", 5, "1", "CZQK0PD05", "Murel", nullptr},
        {"another country left for a Polish dealer", "CZQK0PD05", 4, "1", "PLQK0PD04", "Dolmann", "04"},
        {"unreadable number opens on {brak}, stays empty", "PLQK0PDXX", 0, "1", "", "{brak}", nullptr},
        {"unreadable number, dealer chosen", "PLQK0PDXX", 1, "1", "PLQK0PD01", "RKN", "01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString stored = QString::fromLatin1(c.stored);
        QString error;
        // The opening position is computed as the dialog would compute it. Choosing that same
        // position counts as no change, which keeps "CZQK0PD05" instead of rebuilding a Polish
        // library.
        const auto r = chooseDealer(stored, initialDealerPosition(stored), c.chosen, QString::fromLatin1(c.branch),
                                    Dealers, &error);
        ASSERT_TRUE(r) << error.toStdString();
        EXPECT_EQ(r->library, QString::fromLatin1(c.library));
        EXPECT_EQ(r->nazwaSk, QString::fromUtf8(c.nazwaSk));
        // value_or turns "no change" into a marker, so a missing and a present dealer compare in
        // one expectation.
        EXPECT_EQ(r->dealer.value_or(QStringLiteral("<unchanged>")),
                  c.dealer ? QString::fromLatin1(c.dealer) : QStringLiteral("<unchanged>"));
    }
}

// A position outside 0..21 gives no result and the error text asking the user to pick a dealer.
// This holds even when the stored library opened on no entry (-1).
TEST(SettingsDealerChoice, NoEntryChosenIsRefused)
{
    for (int chosen : {-1, 22}) {
        SCOPED_TRACE(chosen);
        QString error;
        EXPECT_FALSE(chooseDealer(QStringLiteral("PLQK0PD99"), -1, chosen, QStringLiteral("1"), Dealers, &error));
        EXPECT_EQ(error, QStringLiteral("Wybierz dealera z listy „Libraty/Dealer:”."));
    }
}

// The page is shown only for the dealer numbers "01" and "11", compared as text, so "1" does not
// count. Only one of the two switches is enabled for each of them.
TEST(SettingsRcpPage, ShownForDealers01And11)
{
    struct Case
    {
        const char *number;
        bool visible, rkn, sorma;
    };
    const Case cases[] = {{"01", true, true, false}, {"11", true, false, true}, {"04", false, false, false},
                          {"1", false, false, false}, {"", false, false, false}, {"15", false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const RcpPageState s = rcpPageState(QString::fromLatin1(c.number));
        EXPECT_EQ(s.visible, c.visible);
        EXPECT_EQ(s.rknEnabled, c.rkn);
        EXPECT_EQ(s.sormaEnabled, c.sorma);
    }
}

// In both cases the select reads the schema plqk0pq followed by the library's last two digits, in
// lower case, after trimming. The Latvian library therefore also reads plqk0pq01.
TEST(SettingsCopySelects, RightsReadTheDealersQueryLibrary)
{
    EXPECT_EQ(rightsCopySelect(QStringLiteral(" PLQK0PD04 ")),
              QStringLiteral("select BALDOID, IMIE, NAZWISKO, LIB, BRANCH, NAZWARAPORTU, WERSJA from plqk0pq04.brxreports "));
    EXPECT_EQ(rightsCopySelect(QStringLiteral("LVQK0PD01")),
              QStringLiteral("select BALDOID, IMIE, NAZWISKO, LIB, BRANCH, NAZWARAPORTU, WERSJA from plqk0pq01.brxreports "));
    EXPECT_EQ(bonusCopySelect(), QStringLiteral("select GRADE, GRADE_DESC, BONUS from plqk0pq01.PIP_BONUS "));
    // Whatever is not a letter or digit never reaches SQL text.
    for (const char *bad : {"PLQK0PD0'", "PLQK0PD;-", "PLQK0PD.1"}) {
        // Each bad library must raise DataError from rightsCopySelect itself, before any select
        // text is returned.
        SCOPED_TRACE(bad);
        EXPECT_THROW(rightsCopySelect(QString::fromLatin1(bad) + QStringLiteral("X")), DataError);
    }
}
