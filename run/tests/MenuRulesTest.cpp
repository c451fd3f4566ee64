/*
 * Checks the menu rules. For each dealer library and user, menuStateFor's result is rendered by
 * describe into one line of item=state pairs and compared with a row built by expect. Further
 * tests check that a blank user is never privileged and that the rules leave every item not marked
 * Ruled as the window's definition sets it.
 */
#include "run/MenuDefinition.h"
#include "run/MenuRules.h"

#include <gtest/gtest.h>

using namespace brx;

namespace {

// The items whose state a rule or the window's definition decides, in a fixed order.
const char *const kRuledItems[] = {
    "MIMH", "MIMechanicHours", "MIMechanicHoursPC", "MITETA", "MIWorkshopPerformance", "MISalesReportXJ",
    "MIPartsTurnoverReports", "MIActiveCustomers", "MIPIPexport", "MIRaportKontrolnySprzedazyCzesciUpusty",
    "MIZestawienieWnioskow", "MIPIPRepMonth", "WeryfikacjaklientwwGUS1", "Kartoteka1",
};

// "VE" visible and enabled, "VD" visible and disabled, "HE" hidden (enabled), one per item above.
std::string describe(const MenuState &state)
{
    // An item missing from the state reads as {false,false}, i.e. "HD". No expected row uses "HD",
    // so a missing ruled item fails the comparison.
    std::string out;
    for (const char *item : kRuledItems) {
        const MenuItemState s = state.value(QString::fromLatin1(item), MenuItemState{false, false});
        out += std::string(item) + "=" + (s.visible ? "V" : "H") + (s.enabled ? "E" : "D") + " ";
    }
    return out;
}

// States pair with kRuledItems by position. Each row must list one state per item, in the order of
// the column header above the cases.
std::string expect(std::initializer_list<const char *> states)
{
    std::string out;
    size_t i = 0;
    for (const char *s : states)
        out += std::string(kRuledItems[i++]) + "=" + s + " ";
    return out;
}

// The library and user are Latin-1 texts fed straight to menuStateFor. Their blanks are kept, so
// trimming is tested too.
struct Case
{
    const char *name;
    const char *library;
    const char *user;
    std::string expected;
};

} // namespace

TEST(MenuRules, StateOfEveryRuledItemByDealerNumberUserAndRun)
{
    // The " ADMBRX2 " case sees the whole menu and "admbrx1" does not. So the user is trimmed
    // before a letter-case-sensitive match against this list.
    const QStringList privileged = {QStringLiteral("ADMBRX1"), QStringLiteral("ADMBRX2")};
    const Case cases[] = {
        //                                   MIMH  MH    MHPC  TETA  WP    XJ    PTR   ACT   PIPex UPUST WNIO  REPM  GUS   KART
        {"dealer 01: TETA and WP enabled", "PLQK0PD01", "JKOWAL",
         expect({"HE", "HE", "HE", "VE", "VE", "VD", "VD", "VD", "VD", "HE", "VE", "VD", "VD", "HE"})},
        {"dealer 04: mechanic hours, export greyed", "PLQK0PD04", "JKOWAL",
         expect({"VE", "VE", "HE", "VD", "VD", "VD", "VD", "VD", "VD", "HE", "VE", "VD", "VD", "HE"})},
        {"dealer 11: the dealer group's items", "PLQK0PD11", "JKOWAL",
         expect({"VE", "VE", "HE", "VD", "VD", "VE", "VE", "VE", "VE", "VE", "VE", "VD", "VD", "HE"})},
        {"dealer 15: mechanic hours per payment code", "PLQK0PD15", "JKOWAL",
         expect({"VE", "VE", "VE", "VD", "VD", "VD", "VD", "VD", "VD", "HE", "VE", "VD", "VD", "HE"})},
        {"dealer 19: mechanic hours", "PLQK0PD19", "JKOWAL",
         expect({"VE", "VE", "HE", "VD", "VD", "VD", "VD", "VD", "VD", "HE", "VE", "VD", "VD", "HE"})},
        {"privileged user (trimmed) sees the whole menu", "PLQK0PD04", " ADMBRX2 ",
         expect({"VE", "VE", "VE", "VE", "VE", "VE", "VE", "VE", "VE", "VE", "VE", "VD", "VD", "HE"})},
        {"privileged ids compare with letter case", "PLQK0PD04", "admbrx1",
         expect({"VE", "VE", "HE", "VD", "VD", "VD", "VD", "VD", "VD", "HE", "VE", "VD", "VD", "HE"})},
        {"run with an argument: settings not read yet", "", "",
         expect({"HE", "HE", "HE", "VD", "VD", "VD", "VD", "VD", "VD", "HE", "VE", "VD", "VD", "HE"})},
        {"short library matches no rule", "PLQK0PD1", "JKOWAL",
         expect({"HE", "HE", "HE", "VD", "VD", "VD", "VD", "VD", "VD", "HE", "VE", "VD", "VD", "HE"})},
        {"dealer number read as stored, not trimmed", " PLQK0PD04", "JKOWAL",
         expect({"HE", "HE", "HE", "VD", "VD", "VD", "VD", "VD", "VD", "HE", "VE", "VD", "VD", "HE"})},
    };
    // SCOPED_TRACE prefixes any mismatch with the case's name, since all cases share one
    // expectation line.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(menuStateFor(QString::fromLatin1(c.library), QString::fromLatin1(c.user), privileged)),
                  c.expected);
    }
}

TEST(MenuRules, AnEmptyUserIsNeverPrivilegedEvenWithAnEmptyEntryInTheList)
{
    // An empty entry in the list matches neither an empty nor a blank user. The third check shows
    // that entry does not stop a real id from matching.
    EXPECT_FALSE(isPrivilegedUser(QString(), {QString(), QStringLiteral("ADMBRX1")}));
    EXPECT_FALSE(isPrivilegedUser(QStringLiteral("   "), {QString()}));
    EXPECT_TRUE(isPrivilegedUser(QStringLiteral("ADMBRX1"), {QString(), QStringLiteral("ADMBRX1")}));
}

TEST(MenuRules, RulesTouchOnlyTheRuledItems)
{
    // With no library, user or privileged ids, the rules still produce a state for exactly the
    // defined items. The comparison of keys checks this.
    const MenuState defined = definedMenuState();
    const MenuState ruled = menuStateFor(QString(), QString(), {});
    ASSERT_EQ(defined.keys(), ruled.keys());
    for (auto it = defined.constBegin(); it != defined.constEnd(); ++it) {
        // Every key must have a definition. ASSERT_NE ends the test here, so def is never
        // dereferenced as null.
        const MenuItemDef *def = menuItemByName(it.key());
        ASSERT_NE(def, nullptr) << it.key().toStdString();
        // Ruled items are skipped because their state is the rules' decision, checked case by case
        // in the first test.
        if (!def->is(MenuItemDef::Ruled)) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(ruled.value(it.key()), it.value());
        }
    }
}
