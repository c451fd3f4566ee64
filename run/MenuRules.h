#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace brx {

struct MenuItemState
{
    bool visible = true;
    bool enabled = true;
    bool operator==(const MenuItemState &o) const { return visible == o.visible && enabled == o.enabled; }
    bool operator!=(const MenuItemState &o) const { return !(*this == o); }
};

// State of every named item of the main menu, by item name.
using MenuState = QMap<QString, MenuItemState>;

// The dealer number: characters 8 and 9 of the library as stored ("04" for "PLQK0PD04"). A shorter
// library gives a shorter or empty text, which no rule names.
QString dealerNumberOf(const QString &library);

// True when the trimmed user id is one of `privilegedIds` (exact, case-sensitive). An empty user id is never
// privileged, nor does an empty entry of the list make anyone privileged.
bool isPrivilegedUser(const QString &userId, const QStringList &privilegedIds);

// The menu as the window defines it: every item visible and enabled except the items defined disabled
// (`MIPIPRepMonth`, `WeryfikacjaklientwwGUS1`) and the item hidden at creation (`Kartoteka1`).
MenuState definedMenuState();

// The menu when the main window is first shown: the defined state, then, unless `userId` is privileged, the
// rules of the dealer number of `library`. A run started with a command-line argument passes an empty library
// and user id (its settings are not read yet at that moment), so every ruled item is off.
MenuState menuStateFor(const QString &library, const QString &userId, const QStringList &privilegedIds);

} // namespace brx
