/*
 * Builds the print-parameter dialog: the constructor walks the page table, builds one stacked page
 * per entry with buildPage, and puts a title label above the pages and the OK and Anuluj buttons
 * below. Later code reaches controls by object name through findChild, so the names set here are
 * what the accessors depend on: the "_buttons" suffix of a radio group's QButtonGroup, the
 * "navigatorGrid" property of a navigator and the grid names. A grid gets a DataSetModel from
 * attachGrid or a QueryEditModel from attachEditableGrid, which also wires the navigator. Each
 * attach installs the new model first and only then deletes the previous one.
 */
#include "reportframe/fParametryWydruku.h"

#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialogPages.h"

#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/DataSetModel.h"
#include "reportframe/QueryEditModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brx {

namespace {

constexpr int FormWidth = 696;
constexpr int FormHeight = 480;

// Every item is checkable and starts unchecked; an empty `items` gives an empty list, as the
// branch lists use, to be filled at run time.
QListWidget *makeCheckList(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    list->setMinimumHeight(70);
    return list;
}

// Replaces a group's buttons by deleting the old ones and laying the items out column by column in
// ceil(items / columns) rows. For example, 5 items in 2 columns give 3 rows, with items 3 and 4 at
// rows 0 and 1 of column 1. Each button's id is its item index, which radioIndex, setRadioIndex
// and radioItems rely on. A column count below 1 counts as 1.
void fillRadioGroup(QGroupBox *box, QButtonGroup *group, const QStringList &items, int columns)
{
    for (QAbstractButton *b : group->buttons()) {
        group->removeButton(b);
        delete b;
    }
    // The static_cast assumes the box's layout is the QGridLayout that makeRadioGroup created.
    auto *grid = static_cast<QGridLayout *>(box->layout());
    columns = std::max(1, columns);
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), box);
        button->setObjectName(box->objectName() + QLatin1Char('_') + QString::number(i));
        group->addButton(button, i);
        grid->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
        // Items set at run time join a group that may already have been laid out or shown.
        button->show();
    }
}

// The column count is stored on the box so that setRadioItems can lay out new items the same way.
// The button group is named after the box plus "_buttons", which is the name every radio lookup
// searches for.
QWidget *makeRadioGroup(const ParamControl &c, QWidget *parent)
{
    auto *box = new QGroupBox(c.caption, parent);
    box->setObjectName(c.name);
    box->setProperty("radioColumns", c.columns);
    new QGridLayout(box);
    auto *group = new QButtonGroup(box);
    group->setObjectName(c.name + QLatin1String("_buttons"));
    group->setExclusive(true);
    fillRadioGroup(box, group, c.items, c.columns);
    return box;
}

// c.name names the from-date edit and c.name2 the to-date edit; dateEdit finds each of them by
// these names.
QWidget *makeDatePair(const ParamControl &c, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *from = new NullableDateEdit(row);
    from->setObjectName(c.name);
    auto *to = new NullableDateEdit(row);
    to->setObjectName(c.name2);
    layout->addWidget(new QLabel(QStringLiteral("Od daty"), row));
    layout->addWidget(from);
    layout->addSpacing(24);
    layout->addWidget(new QLabel(QStringLiteral("Do daty"), row));
    layout->addWidget(to);
    layout->addStretch(1);
    return row;
}

// The panel holds a caption, the check list c.name2 and a hidden second list named c.name2 plus
// "N". Both lists start empty. The panel gets a name only when c.name is given.
QWidget *makeBranchLists(const ParamControl &c, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    if (!c.name.isEmpty())
        panel->setObjectName(c.name);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(c.caption, panel));
    layout->addWidget(makeCheckList(c.name2, {}, panel));
    QListWidget *numbers = makeCheckList(c.name2 + QLatin1Char('N'), {}, panel);
    numbers->hide();
    layout->addWidget(numbers);
    return panel;
}

// Only the view is created here; its model comes later from attachGrid or attachEditableGrid,
// which read the stored column pairs.
QWidget *makeGrid(const ParamControl &c, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(c.name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setStretchLastSection(true);
    // A grid shows several rows whatever the page around it holds.
    view->setMinimumHeight(150);
    // The grid's columns: "FIELD=Title" pairs, applied when a data set is attached.
    view->setProperty("gridColumns", c.items);
    return view;
}

// The columns of a grid: its "FIELD=Title" pairs of the page table; "FIELD:amount", "FIELD:quantity" and
// "FIELD:whole" say how the field's numbers are shown.
QList<DataSetModel::Column> gridColumns(const QTableView *view)
{
    QList<DataSetModel::Column> columns;
    for (const QString &column : view->property("gridColumns").toStringList()) {
        // For example, "NET:amount=Netto" gives field "NET", title "Netto" and Amount display,
        // while "KOD=Kod" gives field "KOD" with Plain display. An unknown suffix after ":" still
        // gets stripped from the field name and the display is Plain.
        const int eq = column.indexOf(QLatin1Char('='));
        const QString field = column.left(eq);
        const int colon = field.indexOf(QLatin1Char(':'));
        const QString how = colon < 0 ? QString() : field.mid(colon + 1);
        const NumberDisplay numbers = how == QLatin1String("amount")     ? NumberDisplay::Amount
                                      : how == QLatin1String("quantity") ? NumberDisplay::Quantity
                                      : how == QLatin1String("whole")    ? NumberDisplay::Whole
                                                                         : NumberDisplay::Plain;
        columns << DataSetModel::Column{colon < 0 ? field : field.left(colon), column.mid(eq + 1), numbers};
    }
    return columns;
}

// The buttons of a grid's navigator: object name suffix, caption, tooltip.
struct NavigatorButton
{
    const char *suffix;
    const char *caption;
    const char *tip;
};
// attachEditableGrid looks each button up by the navigator's name plus one of these suffixes, so
// the suffixes here must match the strings it searches for.
const NavigatorButton kNavigatorButtons[] = {
    {"_nbInsert", "+", "Wstaw wiersz"},
    {"_nbDelete", "\u2212", "Usuń wiersz"},
    {"_nbPost", "\u2714", "Zapisz wiersz"},
    {"_nbCancel", "\u2716", "Anuluj zmiany wiersza"},
};

// The "navigatorGrid" property holds the name of the grid this bar serves; attachEditableGrid
// finds the navigator by that property.
QWidget *makeNavigator(const ParamControl &c, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(c.name);
    bar->setProperty("navigatorGrid", c.name2);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const NavigatorButton &b : kNavigatorButtons) {
        auto *button = new QToolButton(bar);
        button->setObjectName(c.name + QString::fromLatin1(b.suffix));
        button->setText(QString::fromUtf8(b.caption));
        button->setToolTip(QString::fromUtf8(b.tip));
        // Taking the focus on a click ends the cell editor first, so its text is in the row when the
        // button acts.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setEnabled(false); // until a list is attached to the grid
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return bar;
}

// Cell editors no longer than the column's field.
class FieldWidthDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The width is read from the QueryEditModel. Only a line-edit editor on such a model with a
    // positive field width gets a length limit; every other editor stays as the base delegate made
    // it.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        const auto *model = qobject_cast<const QueryEditModel *>(index.model());
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && model && model->fieldWidth(index.column()) > 0)
            line->setMaxLength(model->fieldWidth(index.column()));
        return editor;
    }
};

// Runs a navigator action; what the query refuses is shown, and the grid stays as it was.
template<typename Action> void navigatorAction(Action action)
{
    try {
        action();
    } catch (const DataError &e) {
        ShowError(e.userMessage());
    }
}

} // namespace

// Pages go into the stack in table order, and m_pageIndex maps each page name to page.index.
// showPage uses that value as a stack position, so the table's indices must run 0, 1, 2 … in that
// same order.
TfrmParametryWydruku::TfrmParametryWydruku(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParametryWydruku"));
    setWindowTitle(QStringLiteral("Parametry Wydruku"));
    resize(FormWidth, FormHeight);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("pnlTitle"));
    m_title->setFixedHeight(41);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("QLabel#pnlTitle { background: #dfe6f0; color: #1f3f73; }"));
    outer->addWidget(m_title);

    auto *screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("pnScreen"));
    auto *screenLayout = new QVBoxLayout(screen);
    screenLayout->setContentsMargins(16, 12, 16, 8);
    m_ntb = new QStackedWidget(screen);
    m_ntb->setObjectName(QStringLiteral("NTB"));
    for (const ParamPage &page : parameterPages()) {
        m_pageIndex.insert(page.name, page.index);
        m_ntb->addWidget(buildPage(page.index));
    }
    screenLayout->addWidget(m_ntb);
    outer->addWidget(screen, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    bottom->setFixedHeight(51);
    m_ok = new QPushButton(QStringLiteral("OK"), bottom);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    // The buttons are placed by fixed geometry rather than by a layout, so resizing the dialog
    // leaves them where they are; only resizeDialog moves them.
    m_ok->setGeometry(148, 10, 120, 33);
    // Because OK is the default button, Enter in an edit field presses OK.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), bottom);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setGeometry(399, 10, 120, 33);
    outer->addWidget(bottom);

    // The form definition's initial choices; every other radio group starts with nothing chosen.
    for (const char *group : {"rgBreakLvl", "RGProductCode", "RGProdCode"})
        setRadioIndex(QString::fromLatin1(group), 0);
}

// Each control goes into `target`, which is either the page's layout or the layout of the open
// group box. Check lists and branch lists that follow one another share one horizontal row,
// created for the first of them; a GroupBegin or GroupEnd starts a new row for the next list.
QWidget *TfrmParametryWydruku::buildPage(int index)
{
    const ParamPage &pageDef = parameterPages().at(index);
    auto *page = new QWidget;
    page->setObjectName(pageDef.name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *target = layout;
    QWidget *targetParent = page;
    QHBoxLayout *listRow = nullptr; // check lists of one page stand side by side
    bool hasGrid = false;           // a grid takes the room the page has

    for (const ParamControl &c : pageDef.controls) {
        QWidget *w = nullptr;
        switch (c.kind) {
        case ParamControl::Label: {
            auto *label = new QLabel(c.caption, targetParent);
            if (!c.name.isEmpty())
                label->setObjectName(c.name);
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
            w = label;
            break;
        }
        case ParamControl::DatePair: w = makeDatePair(c, targetParent); break;
        case ParamControl::BranchPanel:
        case ParamControl::BranchLists:
        case ParamControl::CheckList: {
            if (!listRow) {
                listRow = new QHBoxLayout;
                // The list row gets stretch 1 so that the lists fill the height the page has left.
                target->addLayout(listRow, 1);
            }
            QWidget *box = nullptr;
            if (c.kind == ParamControl::CheckList) {
                box = new QWidget(targetParent);
                auto *v = new QVBoxLayout(box);
                v->setContentsMargins(0, 0, 0, 0);
                v->addWidget(new QLabel(c.caption, box));
                v->addWidget(makeCheckList(c.name, c.items, box));
            } else {
                box = makeBranchLists(c, targetParent);
            }
            listRow->addWidget(box);
            // The box already sits in the row, so continue skips the generic add below; a list row
            // is not counted as a grid.
            continue;
        }
        case ParamControl::RadioGroup: w = makeRadioGroup(c, targetParent); break;
        case ParamControl::Edit: {
            auto *row = new QWidget(targetParent);
            auto *form = new QFormLayout(row);
            form->setContentsMargins(0, 0, 0, 0);
            auto *edit = new QLineEdit(row);
            edit->setObjectName(c.name);
            edit->setMaximumWidth(320);
            form->addRow(c.caption, edit);
            w = row;
            break;
        }
        case ParamControl::Grid: w = makeGrid(c, targetParent); break;
        case ParamControl::SearchCombo: {
            auto *combo = new QComboBox(targetParent);
            combo->setObjectName(c.name);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->hide();
            w = combo;
            break;
        }
        case ParamControl::Combo: {
            auto *row = new QWidget(targetParent);
            auto *form = new QFormLayout(row);
            form->setContentsMargins(0, 0, 0, 0);
            auto *combo = new QComboBox(row);
            combo->setObjectName(c.name);
            combo->addItems(c.items);
            form->addRow(c.caption, combo);
            w = row;
            break;
        }
        case ParamControl::CheckBox: {
            auto *box = new QCheckBox(c.caption, targetParent);
            box->setObjectName(c.name);
            w = box;
            break;
        }
        case ParamControl::Button: {
            auto *button = new QPushButton(c.caption, targetParent);
            button->setObjectName(c.name);
            button->setMaximumWidth(260);
            w = button;
            break;
        }
        case ParamControl::GroupBegin: {
            // The group box is always added to the page's own layout, with stretch 1, even while
            // another group is open. The controls that follow go into it until a GroupEnd.
            auto *group = new QGroupBox(c.caption, page);
            group->setObjectName(c.name);
            layout->addWidget(group, 1);
            target = new QVBoxLayout(group);
            targetParent = group;
            listRow = nullptr;
            continue;
        }
        case ParamControl::GroupEnd:
            target = layout;
            targetParent = page;
            listRow = nullptr;
            continue;
        case ParamControl::Navigator: w = makeNavigator(c, targetParent); break;
        case ParamControl::DataText: {
            auto *label = new QLabel(targetParent);
            label->setObjectName(c.name);
            // The label starts empty and keeps the field name from the caption in its "dataField"
            // property.
            label->setProperty("dataField", c.caption);
            w = label;
            break;
        }
        }
        if (w)
            target->addWidget(w, c.kind == ParamControl::Grid ? 1 : 0);
        hasGrid = hasGrid || c.kind == ParamControl::Grid;
    }
    // When no list row or grid takes the spare height, a trailing stretch keeps the controls at
    // the top of the page.
    if (!listRow && !hasGrid)
        layout->addStretch(1);
    return page;
}

int TfrmParametryWydruku::pageIndex(const QString &pageName) const
{
    return m_pageIndex.value(pageName, -1);
}

QString TfrmParametryWydruku::activePageName() const
{
    const QWidget *page = m_ntb->currentWidget();
    return page ? page->objectName() : QString();
}

// An index outside the stack is ignored and the current page stays shown.
void TfrmParametryWydruku::showPage(int index)
{
    if (index >= 0 && index < m_ntb->count())
        m_ntb->setCurrentIndex(index);
}

NullableDateEdit *TfrmParametryWydruku::dateEdit(const QString &name) const
{
    // findChild searches every page, so a name used twice in the dialog returns only one of those
    // widgets.
    return findChild<NullableDateEdit *>(name);
}

QListWidget *TfrmParametryWydruku::checkList(const QString &name) const
{
    return findChild<QListWidget *>(name);
}

// The new model is set on the view before the old one is deleted, so the view never holds a
// deleted model. The old model may be of either kind. Passing nullptr leaves the grid with no
// model at all.
void TfrmParametryWydruku::attachGrid(const QString &gridName, DataSet *dataSet, RowMarks *marks)
{
    auto *view = findChild<QTableView *>(gridName);
    if (!view)
        return;
    QAbstractItemModel *old = view->model();
    if (!dataSet) {
        view->setModel(nullptr);
        delete old;
        return;
    }
    auto *model = new DataSetModel(dataSet, view);
    model->setColumns(gridColumns(view));
    model->setRowMarks(marks);
    view->setModel(model);
    delete old;
    view->resizeColumnsToContents();
    // The row the user stands on is the data set's current row: the caller prints or reads that one.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex &current) {
                         if (current.isValid())
                             model->setCurrentRow(current.row());
                     });
    // A click on a row's check box makes that row current, as a click on any of its cells does: the view
    // leaves the current row where it was when the click lands on the box.
    QObject::connect(model, &QAbstractItemModel::dataChanged, view,
                     [view](const QModelIndex &topLeft, const QModelIndex &, const QList<int> &roles) {
                         // Only a check-state change on a row other than the current one moves the
                         // current index. The current column is kept, or column 0 when no cell is
                         // current (column -1). Moving the index then fires currentRowChanged,
                         // which moves the data set's current row.
                         if (roles.contains(Qt::CheckStateRole) && view->currentIndex().row() != topLeft.row())
                             view->setCurrentIndex(topLeft.siblingAtColumn(std::max(0, view->currentIndex().column())));
                     });
}

QueryEditModel *TfrmParametryWydruku::attachEditableGrid(const QString &gridName, Query *query)
{
    auto *view = findChild<QTableView *>(gridName);
    if (!view)
        return nullptr;
    QAbstractItemModel *old = view->model();
    QWidget *navigator = nullptr;
    // The navigator is the widget whose "navigatorGrid" property names this grid; if several do,
    // the last one found is used.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->property("navigatorGrid").toString() == gridName)
            navigator = w;
    if (navigator)
        for (QToolButton *b : navigator->findChildren<QToolButton *>()) {
            // Dropping each button's connections to this dialog keeps a repeated attach from
            // adding a second handler per click. The buttons are enabled only when a query is
            // given.
            b->disconnect(this);
            b->setEnabled(query != nullptr);
        }
    if (!query) {
        view->setModel(nullptr);
        delete old;
        return nullptr;
    }
    auto *model = new QueryEditModel(query, gridColumns(view), view);
    view->setModel(model);
    delete old;
    // The length-limiting delegate is installed only once; a grid that already has one keeps it.
    if (!view->itemDelegate() || !dynamic_cast<FieldWidthDelegate *>(view->itemDelegate()))
        view->setItemDelegate(new FieldWidthDelegate(view));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Leaving a row writes it, as in every data-aware grid.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex &current, const QModelIndex &previous) {
                         // Only a move to another row, from a valid previous row, calls leaveRow;
                         // moving between cells of the same row does nothing.
                         if (previous.isValid() && previous.row() != current.row())
                             model->leaveRow(previous.row());
                     });
    QObject::connect(model, &QueryEditModel::editFailed, this, [](const QString &message) { ShowError(message); });
    if (!navigator)
        return model;
    const QString name = navigator->objectName();
    const auto button = [&](const char *suffix) {
        return navigator->findChild<QToolButton *>(name + QString::fromLatin1(suffix));
    };
    // The row is appended first; making its first cell current then leaves the previous row, which
    // runs the leaveRow handler above. The grid then takes the focus and opens the editor on the
    // new cell, so typing goes straight into it.
    QObject::connect(button("_nbInsert"), &QToolButton::clicked, this, [view, model] {
        navigatorAction([&] {
            const int row = model->appendRow();
            const QModelIndex cell = model->index(row, 0);
            view->setCurrentIndex(cell);
            view->setFocus(Qt::OtherFocusReason);
            view->edit(cell);
        });
    });
    // With no current row (-1) nothing happens. Afterwards the same position is selected, or the
    // last row when the deleted row was the last one. For example, deleting index 4 of 5 rows
    // leaves 4 rows and selects index 3.
    QObject::connect(button("_nbDelete"), &QToolButton::clicked, this, [view, model] {
        navigatorAction([&] {
            const int row = view->currentIndex().row();
            if (row < 0)
                return;
            model->removeRow(row);
            if (model->rowCount() > 0)
                view->setCurrentIndex(model->index(std::min(row, model->rowCount() - 1), 0));
        });
    });
    // Post and Cancel act on the whole model; a DataError they raise is shown and the grid stays
    // as it was.
    QObject::connect(button("_nbPost"), &QToolButton::clicked, this, [model] { navigatorAction([&] { model->post(); }); });
    QObject::connect(button("_nbCancel"), &QToolButton::clicked, this, [model] { navigatorAction([&] { model->cancel(); }); });
    return model;
}

// Returns nullptr when the grid is missing or holds a non-editable model, such as the one
// attachGrid installs.
QueryEditModel *TfrmParametryWydruku::editModel(const QString &gridName) const
{
    auto *view = findChild<QTableView *>(gridName);
    return view ? qobject_cast<QueryEditModel *>(view->model()) : nullptr;
}

// A missing group also gives -1, the same value checkedId returns when nothing is chosen.
int TfrmParametryWydruku::radioIndex(const QString &groupName) const
{
    auto *group = findChild<QButtonGroup *>(groupName + QLatin1String("_buttons"));
    return group ? group->checkedId() : -1;
}

// An index that has a button checks it, and the exclusive group unchecks the previous choice. Any
// other index, such as -1, clears the choice.
void TfrmParametryWydruku::setRadioIndex(const QString &groupName, int index)
{
    auto *group = findChild<QButtonGroup *>(groupName + QLatin1String("_buttons"));
    if (!group)
        return;
    if (QAbstractButton *b = group->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot uncheck its button, so exclusivity pauses for it.
    if (QAbstractButton *checked = group->checkedButton()) {
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
}

// Nothing happens unless both the box and its button group exist. The new buttons reuse the column
// count stored at creation and start unchecked.
void TfrmParametryWydruku::setRadioItems(const QString &groupName, const QStringList &items)
{
    auto *box = findChild<QGroupBox *>(groupName);
    auto *group = findChild<QButtonGroup *>(groupName + QLatin1String("_buttons"));
    if (box && group)
        fillRadioGroup(box, group, items, box->property("radioColumns").toInt());
}

// Buttons are read by id from 0 up to the first missing id, which matches the ids 0 … n−1 that
// fillRadioGroup assigns.
QStringList TfrmParametryWydruku::radioItems(const QString &groupName) const
{
    QStringList out;
    if (auto *group = findChild<QButtonGroup *>(groupName + QLatin1String("_buttons")))
        for (int i = 0; group->button(i); ++i)
            out << group->button(i)->text();
    return out;
}

// A title made only of spaces clears the text and leaves the font as it is. Any other title is
// shown untrimmed, in bold 12-point type.
void TfrmParametryWydruku::setTitle(const QString &title)
{
    m_title->setText(title.trimmed().isEmpty() ? QString() : title);
    QFont f = m_title->font();
    if (!title.trimmed().isEmpty()) {
        f.setPointSize(12);
        f.setBold(true);
    }
    m_title->setFont(f);
}

void TfrmParametryWydruku::resizeDialog(int width, int height, bool moveButtons)
{
    if (moveButtons) {
        // Half the width gained, rounded half to even: 696 -> 1115 moves both buttons 210 pixels right.
        const int shift = int(std::nearbyint((width - this->width()) / 2.0));
        m_ok->move(m_ok->x() + shift, m_ok->y());
        m_cancel->move(m_cancel->x() + shift, m_cancel->y());
    }
    resize(width, height);
}

} // namespace brx
