/*
 * Computes the visible and enabled state of each named main-menu item. definedMenuState turns the
 * table's flags into a map keyed by item name. menuStateFor starts from that map and, for users
 * who are not privileged, overwrites single fields according to the two-character dealer number
 * cut from the library.
 */
#include "run/MenuRules.h"

#include "run/MenuDefinition.h"

namespace brx {

QString dealerNumberOf(const QString &library)
{
    return library.mid(7, 2);
}

bool isPrivilegedUser(const QString &userId, const QStringList &privilegedIds)
{
    const QString user = userId.trimmed();
    if (user.isEmpty())
        return false;
    for (const QString &id : privilegedIds)
        if (!id.isEmpty() && id == user)
            return true;
    return false;
}

MenuState definedMenuState()
{
    MenuState state;
    for (const MenuItemDef &item : mainMenuDefinition()) {
        // Separators have no name, so they get no entry in the map.
        if (item.is(MenuItemDef::Separator))
            continue;
        MenuItemState s;
        s.enabled = !item.is(MenuItemDef::DefinedDisabled);
        s.visible = !item.is(MenuItemDef::HiddenAtCreate);
        state.insert(item.itemName(), s);
    }
    return state;
}

MenuState menuStateFor(const QString &library, const QString &userId, const QStringList &privilegedIds)
{
    MenuState state = definedMenuState();
    // Privileged users get the defined state untouched; no dealer rule applies.
    if (isPrivilegedUser(userId, privilegedIds))
        return state;

    const QString n = dealerNumberOf(library);
    auto is = [&n](std::initializer_list<const char *> numbers) {
        for (const char *number : numbers)
            if (n == QLatin1String(number))
                return true;
        return false;
    };
    // Writes one field through a member pointer. QMap's operator[] would add a default visible,
    // enabled entry for a name missing from the table.
    auto set = [&state](const char *item, bool MenuItemState::*what, bool value) {
        state[QString::fromLatin1(item)].*what = value;
    };

    // Each rule overwrites the field outright, so a dealer outside the list turns it off. For
    // example, dealer "11" shows MIMH but hides MIMechanicHoursPC.
    const bool mechanicHours = is({"04", "11", "19", "15"});
    set("MIMH", &MenuItemState::visible, mechanicHours);
    set("MIMechanicHours", &MenuItemState::visible, mechanicHours);
    set("MIMechanicHoursPC", &MenuItemState::visible, is({"15"}));

    const bool rkn = is({"01"});
    set("MITETA", &MenuItemState::enabled, rkn);
    set("MIWorkshopPerformance", &MenuItemState::enabled, rkn);

    const bool group = is({"11"});
    set("MISalesReportXJ", &MenuItemState::enabled, group);
    set("MIPartsTurnoverReports", &MenuItemState::enabled, group);
    set("MIActiveCustomers", &MenuItemState::enabled, group);
    // The export is shown to the dealer group and greyed out for everyone else.
    if (group)
        set("MIPIPexport", &MenuItemState::visible, true);
    else
        set("MIPIPexport", &MenuItemState::enabled, false);
    set("MIRaportKontrolnySprzedazyCzesciUpusty", &MenuItemState::visible, group);

    set("MIZestawienieWnioskow", &MenuItemState::enabled, true);
    return state;
}

} // namespace brx
