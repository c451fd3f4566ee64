#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace brx {

// One entry of the main window's menu, in menu order. `depth` 0 is the menu bar; an item is a submenu of the
// nearest preceding item of smaller depth. An item with a handler runs it; an item without one opens the
// submenu of the items that follow it with a greater depth. A new report is one row here plus its registration.
struct MenuItemDef
{
    enum Flag : unsigned {
        Ruled = 1u << 0,           // visibility or enabled state follows the dealer number
        DefinedDisabled = 1u << 1, // disabled by the window's definition; nothing enables it
        HiddenAtCreate = 1u << 2,  // hidden when the window is created, in every run
        Separator = 1u << 3,       // a separator line (no name, caption or handler)
    };

    int depth;
    const char *name;    // object name of the item
    const char *caption; // UTF-8, shown exactly like this
    // The name the item runs: the report registered under it (ReportRegistry), or one of the main window's
    // own actions (settings, update check, about); nullptr for a submenu.
    const char *handler;
    unsigned flags;

    bool is(Flag f) const { return (flags & f) != 0; }
    QString itemName() const { return QString::fromLatin1(name); }
    QString captionText() const { return QString::fromUtf8(caption); }
    QString handlerName() const { return handler ? QString::fromLatin1(handler) : QString(); }
};

// The whole menu `JvMainMenu1` of the main window.
const std::vector<MenuItemDef> &mainMenuDefinition();

// The item whose handler is `handlerName`, or nullptr.
const MenuItemDef *menuItemByHandler(const QString &handlerName);
// The item named `itemName`, or nullptr.
const MenuItemDef *menuItemByName(const QString &itemName);

} // namespace brx
