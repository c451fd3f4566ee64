#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace brx {

// The pages of the print-parameter dialog as data: every page's name and its controls with their object
// names, captions, list items and grid columns. The dialog builds its widgets from this table, and the OK
// and Cancel logic finds them by object name.
struct ParamControl
{
    enum Kind {
        Label,       // caption
        DatePair,    // name = from-edit, name2 = to-edit, labelled "Od daty" / "Do daty"
        BranchPanel, // name = panel, name2 = names list (its hidden twin of numbers is name2 + "N")
        BranchLists, // the lists without a panel of their own: name2 = names list
        CheckList,   // name, caption, items
        RadioGroup,  // name, caption, items, columns
        Edit,        // name, caption
        Grid,        // name, caption, items "FIELD=Title" (the grid columns)
        SearchCombo, // name (hidden until its radio group chooses "Wybrany")
        Combo,       // name, caption, items
        CheckBox,    // name, caption
        Button,      // name, caption
        GroupBegin,  // name, caption: the following controls go into this group box
        GroupEnd,
        DataText,    // name: a read-only text bound to a field of a grid's data set (caption = field)
        Navigator,   // name, name2 = the editable grid it works on: insert, delete, post and cancel buttons
    };
    Kind kind;
    QString name;
    QString caption;
    QStringList items;
    QString name2;
    int columns = 1;
};

struct ParamPage
{
    int index;
    QString name;
    QList<ParamControl> controls;
};

// The 39 pages (index 0 to 38), in page order.
const QList<ParamPage> &parameterPages();

// "Zewnętrzna", "Wewnętrzna", "Gwarancyjna", "Kontraktowa"
QStringList paymentCategoryItems();
// "Lada", "Warsztat"
QStringList salesChannelItems();
// "Styczeń" .. "Grudzień"
QStringList monthNames();

} // namespace brx
