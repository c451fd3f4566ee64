/*
 * The layout designer dialog: two toolbars of commands, the field list on the left, the canvas in
 * a scroll area above a hidden list of check faults, and the band and object panels in one
 * scrolling column on the right. Every toolbar command, undo, redo and every band or align menu
 * item first commits a field still being typed in, so that the command sees the typed value. Panel
 * edits arrive as `edited` signals and go through the model's fault checks before they are
 * applied. Each move of the undo stack's index refreshes the canvas, reloads the panels, sets the
 * title again and checks again any faults on show; closing asks first to save a modified layout.
 */
#include "layout/ui/DesignerWindow.h"

#include "core/DialogSeam.h"
#include "core/ProgramFolder.h"
#include "core/WindowFit.h"
#include "layout/LayoutRules.h"
#include "layout/ui/DesignerPanels.h"
#include "layout/ui/FieldList.h"
#include "layout/ui/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>

namespace brx::layout {

namespace {

// File filter of the open and save-as dialogs; save-as also adds the suffix "fr3" when none is
// typed.
constexpr const char *kFilter = "Układy wydruku (*.fr3)";
// Clipboard format of copied objects; paste takes it from the clipboard before the window's own
// last copy.
constexpr const char *kObjectsMime = "application/x-brx-layout-objects";

// Error dialog for every refusal of a command in this window; a refused panel value goes through
// refuseValue instead.
void showError(const QString &text)
{
    DialogSeam::inform(QStringLiteral("BŁĄD !"), text, DialogSeam::Icon::Error);
}

// Lays out `text` in lines `width` wide, broken between words or, inside a word longer than the line (an
// expression's excerpt of brackets), anywhere; returns the height the lines take.
qreal wrapLines(QTextLayout &layout, qreal width)
{
    // Lines are created between beginLayout and endLayout; only after endLayout can the layout be
    // drawn, which paint does.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    // Each line gets the full width and is placed under the one before; the loop ends when
    // createLine returns an invalid line, that is, when all the text is placed. The result is the
    // sum of the line heights.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// Shows each fault of the check's list whole, in as many lines as its text needs at the list's width: a long
// reason (a deep expression's, after the expression's excerpt) wraps instead of running off to the right.
class WrappedItems : public QStyledItemDelegate
{
public:
    // The view is kept so that sizeHint can read its viewport's width: each item is as wide as the
    // list and as tall as its wrapped text.
    explicit WrappedItems(QListView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int width = m_view->viewport()->width();
        QTextLayout text(index.data().toString(), option.font);
        return QSize(width, int(std::ceil(wrapLines(text, width - 2 * kMargin))) + 2 * kMargin);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // initStyleOption fills the copy's text, font, palette and state from the index; the text
        // is taken out so that the style draws only the background, selection and focus.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString shown = item.text;
        item.text.clear(); // the style draws the selection and the focus, the text is drawn below
        const QWidget *widget = item.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        QTextLayout text(shown, item.font);
        // The same wrapping as in sizeHint, at the item's own width, so the drawn lines fit the
        // height the hint asked for.
        wrapLines(text, item.rect.width() - 2 * kMargin);
        painter->save();
        // The pen follows the selection state, so that wrapped text stays readable on the
        // highlight.
        painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Drawn from the item's top-left inset by the margin, which matches the 2 × kMargin that
        // sizeHint adds to the height.
        text.draw(painter, QPointF(item.rect.topLeft()) + QPointF(kMargin, kMargin));
        painter->restore();
    }

private:
    // Inner margin on each side of a fault's text, taken off the width and added to the height.
    static constexpr int kMargin = 3;
    QListView *m_view;
};

} // namespace

DesignerWindow::DesignerWindow(QWidget *parent) : QDialog(parent)
{
    // A QDialog has no maximize button by default; the large canvas wants one.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *fileBar = new QToolBar(this);
    // These go through addAction, so each commits a field being typed in before it runs.
    addAction(fileBar, QStringLiteral("open"), QStringLiteral("Otwórz..."), [this] { openWithDialog(); });
    addAction(fileBar, QStringLiteral("save"), QStringLiteral("Zapisz"), [this] { save(); }, QKeySequence::Save);
    addAction(fileBar, QStringLiteral("saveAs"), QStringLiteral("Zapisz jako..."), [this] { saveAs(); });
    fileBar->addSeparator();
    // Fixed captions, the command in the tooltip: a caption naming the command would move the buttons after it.
    QUndoStack *stack = m_model.undoStack();
    // A field being typed in is committed first, so that undo takes back the typing as one step.
    QAction *undo = new QAction(QStringLiteral("Cofnij"), this);
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence::Undo);
    // Starts from the stack's present state; canUndoChanged keeps it right after that.
    undo->setEnabled(stack->canUndo());
    connect(undo, &QAction::triggered, this, [this, stack] {
        commitEdits();
        stack->undo();
    });
    connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::undoTextChanged, undo,
            [undo](const QString &text) { undo->setToolTip(QStringLiteral("Cofnij ") + text); });
    QAction *redo = new QAction(QStringLiteral("Ponów"), this);
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcut(QKeySequence::Redo);
    redo->setEnabled(stack->canRedo());
    connect(redo, &QAction::triggered, this, [this, stack] {
        commitEdits();
        stack->redo();
    });
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(stack, &QUndoStack::redoTextChanged, redo,
            [redo](const QString &text) { redo->setToolTip(QStringLiteral("Ponów ") + text); });
    fileBar->addAction(undo);
    fileBar->addAction(redo);
    fileBar->addSeparator();
    // Copy runs before the deletion so that the clipboard holds the objects before they leave the
    // layout.
    addAction(fileBar, QStringLiteral("cut"), QStringLiteral("Wytnij"), [this] {
        copy();
        m_model.deleteSelection();
    }, QKeySequence::Cut);
    addAction(fileBar, QStringLiteral("copy"), QStringLiteral("Kopiuj"), [this] { copy(); }, QKeySequence::Copy);
    addAction(fileBar, QStringLiteral("paste"), QStringLiteral("Wklej"), [this] { paste(); }, QKeySequence::Paste);
    addAction(fileBar, QStringLiteral("delete"), QStringLiteral("Usuń"), [this] { deleteSelected(); }, QKeySequence::Delete);
    // The model's selection is changed directly here, so the panels and the canvas are brought up
    // to date by hand.
    addAction(fileBar, QStringLiteral("selectAll"), QStringLiteral("Zaznacz pasmo"), [this] {
        m_model.selectAllInBand();
        loadPanels();
        m_canvas->update();
    }, QKeySequence::SelectAll);
    fileBar->addSeparator();
    addAction(fileBar, QStringLiteral("check"), QStringLiteral("Sprawdź"), [this] {
        // The message differs by whether the designer has data: without it only the expressions'
        // form was checked.
        if (check())
            DialogSeam::inform(QStringLiteral("Informacja"), m_data.hasData()
                                   ? QStringLiteral("Układ wydruku nie zawiera błędów.")
                                   : QStringLiteral("Wyrażenia układu są zapisane poprawnie. Pola i zmienne można "
                                                    "sprawdzić dopiero w projektancie otwartym z raportu."));
    });
    addAction(fileBar, QStringLiteral("preview"), QStringLiteral("Podgląd"), [this] { preview(); }, QKeySequence(Qt::Key_F5));
    auto *zoom = new QComboBox(this);
    // Each item holds its factor as data: "125 %" holds 1.25. Index 1 (100 %) is shown first; only
    // a choice made by the user sets the canvas zoom.
    for (int percent : {75, 100, 125, 150, 200})
        zoom->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    zoom->setCurrentIndex(1);
    fileBar->addSeparator();
    fileBar->addWidget(new QLabel(QStringLiteral(" Powiększenie: "), this));
    fileBar->addWidget(zoom);
    connect(zoom, &QComboBox::activated, this, [this, zoom](int i) { m_canvas->setZoom(zoom->itemData(i).toDouble()); });
    m_pages = new QComboBox(this);
    fileBar->addSeparator();
    fileBar->addWidget(new QLabel(QStringLiteral(" Strona układu: "), this));
    fileBar->addWidget(m_pages);
    outer->addWidget(fileBar);

    auto *insertBar = new QToolBar(this);
    const QList<QPair<ObjectKind, QString>> kinds = {{ObjectKind::Text, QStringLiteral("Tekst")},
                                                      {ObjectKind::Line, QStringLiteral("Linia")},
                                                      {ObjectKind::Rect, QStringLiteral("Prostokąt")},
                                                      {ObjectKind::Picture, QStringLiteral("Obraz")},
                                                      {ObjectKind::Barcode, QStringLiteral("Kod kreskowy")}};
    for (const auto &[kind, text] : kinds) {
        const ObjectKind k = kind;
        // Each kind button only arms the canvas to insert that kind; the object is placed by the
        // canvas. The action's name is "insert." with the kind's prefix.
        addAction(insertBar, QStringLiteral("insert.") + objectPrefix(k), text, [this, k] { m_canvas->setInsertKind(k); });
    }
    addAction(insertBar, QStringLiteral("insert.Pole"), QStringLiteral("Pole danych"), [this] { insertField(); });
    insertBar->addSeparator();

    auto *bandMenu = new QMenu(this);
    const QList<QPair<NewBand, QString>> bands = {
        {NewBand::ReportTitle, QStringLiteral("Tytuł raportu")}, {NewBand::PageHeader, QStringLiteral("Nagłówek strony")},
        {NewBand::ColumnHeader, QStringLiteral("Nagłówek kolumn")},
        {NewBand::MasterData, QStringLiteral("Dane (zbiór zaznaczony w liście danych)")},
        {NewBand::DetailData, QStringLiteral("Dane szczegółowe w zaznaczonym paśmie danych")},
        {NewBand::DataHeader, QStringLiteral("Nagłówek danych")}, {NewBand::DataFooter, QStringLiteral("Stopka danych")},
        {NewBand::Group, QStringLiteral("Grupa (warunek: pole zaznaczone w liście danych)")},
        {NewBand::GroupFooter, QStringLiteral("Stopka grupy")},
        {NewBand::ReportSummary, QStringLiteral("Podsumowanie raportu")}, {NewBand::PageFooter, QStringLiteral("Stopka strony")}};
    // Indexed by int(NewBand), not by the menu's order (MasterData is the fourth menu item but the
    // sixth name): the names must follow the order in which NewBand declares its values.
    const char *bandNames[] = {"ReportTitle", "PageHeader", "ColumnHeader", "ReportSummary", "PageFooter",
                               "MasterData", "DetailData", "DataHeader", "DataFooter", "Group", "GroupFooter"};
    for (const auto &[what, text] : bands) {
        const NewBand w = what;
        QAction *a = bandMenu->addAction(text, this, [this, w] {
            // Menu items do not go through addAction, so they commit the typed field themselves.
            commitEdits();
            addNewBand(w);
        });
        a->setObjectName(QStringLiteral("band.") + QLatin1String(bandNames[int(w)]));
    }
    auto *bandButton = new QToolButton(this);
    bandButton->setText(QStringLiteral("Dodaj pasmo"));
    bandButton->setMenu(bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    insertBar->addWidget(bandButton);
    addAction(insertBar, QStringLiteral("band.delete"), QStringLiteral("Usuń pasmo"), [this] {
        // This button deletes the current band without the question that Delete asks (see
        // deleteSelected).
        if (!m_model.deleteBand())
            showError(QStringLiteral("Zaznacz pasmo, które ma zostać usunięte."));
    });
    addAction(insertBar, QStringLiteral("band.up"), QStringLiteral("Pasmo wyżej"), [this] { m_model.moveBand(-1); });
    addAction(insertBar, QStringLiteral("band.down"), QStringLiteral("Pasmo niżej"), [this] { m_model.moveBand(1); });
    insertBar->addSeparator();

    auto *alignMenu = new QMenu(this);
    const QList<QPair<AlignMode, QString>> aligns = {
        {AlignMode::Left, QStringLiteral("Lewe krawędzie")}, {AlignMode::Right, QStringLiteral("Prawe krawędzie")},
        {AlignMode::Top, QStringLiteral("Górne krawędzie")}, {AlignMode::Bottom, QStringLiteral("Dolne krawędzie")},
        {AlignMode::HCenter, QStringLiteral("Środki w poziomie")}, {AlignMode::VCenter, QStringLiteral("Środki w pionie")},
        {AlignMode::SameWidth, QStringLiteral("Ta sama szerokość")}, {AlignMode::SameHeight, QStringLiteral("Ta sama wysokość")},
        {AlignMode::ToGrid, QStringLiteral("Do siatki")}};
    // Indexed by int(AlignMode): the names must follow the order in which AlignMode declares its
    // values.
    const char *alignNames[] = {"Left", "Right", "Top", "Bottom", "HCenter", "VCenter", "SameWidth", "SameHeight", "ToGrid"};
    for (const auto &[mode, text] : aligns) {
        const AlignMode m = mode;
        QAction *a = alignMenu->addAction(text, this, [this, m] {
            commitEdits();
            m_model.align(m);
        });
        a->setObjectName(QStringLiteral("align.") + QLatin1String(alignNames[int(m)]));
    }
    auto *alignButton = new QToolButton(this);
    alignButton->setText(QStringLiteral("Wyrównaj"));
    alignButton->setMenu(alignMenu);
    alignButton->setPopupMode(QToolButton::InstantPopup);
    insertBar->addWidget(alignButton);
    outer->addWidget(insertBar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(split, 1);
    m_fields = new FieldList(split);
    auto *middle = new QSplitter(Qt::Vertical, split);
    m_canvas = new DesignerCanvas(&m_model, middle);
    auto *scroll = new QScrollArea(middle);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setWidget(m_canvas);
    // Stays hidden until showProblems gets at least one fault.
    m_problems = new QListWidget(middle);
    // A fault's whole reason shows, however long (a deep expression's): wrapped to the list's width, and in
    // the item's tooltip.
    m_problems->setWordWrap(true);
    m_problems->setTextElideMode(Qt::ElideNone);
    m_problems->setResizeMode(QListView::Adjust);
    m_problems->setItemDelegate(new WrappedItems(m_problems));
    m_problems->setVisible(false);
    middle->addWidget(scroll);
    middle->addWidget(m_problems);
    // Gives the canvas four parts of the column's height to the fault list's one.
    middle->setStretchFactor(0, 4);

    // The band panel above the object panel in one column; widgetResizable makes the column follow
    // the scroll area's width, and the stretch at the bottom keeps both panels at the top.
    auto *panelScroll = new QScrollArea(split);
    panelScroll->setWidgetResizable(true);
    auto *panel = new QWidget(panelScroll);
    auto *panelLayout = new QVBoxLayout(panel);
    m_bandPanel = new BandPanel(panel);
    m_objectPanel = new ObjectPanel(panel);
    panelLayout->addWidget(m_bandPanel);
    panelLayout->addSpacing(12);
    panelLayout->addWidget(m_objectPanel);
    panelLayout->addStretch(1);
    panelScroll->setWidget(panel);
    panelScroll->setMinimumWidth(300);
    split->addWidget(m_fields);
    split->addWidget(middle);
    split->addWidget(panelScroll);
    // Extra width goes to the canvas column; 200, 700 and 320 px are the starting widths.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 700, 320});

    connect(m_objectPanel, &ObjectPanel::edited, this, &DesignerWindow::applyProperties);
    connect(m_bandPanel, &BandPanel::edited, this, &DesignerWindow::applyBandProperties);
    connect(m_objectPanel, &ObjectPanel::pictureFileWanted, this, &DesignerWindow::choosePictureFile);
    connect(m_canvas, &DesignerCanvas::selectionChanged, this, &DesignerWindow::loadPanels);
    // Focus and select-all in the object's text, so that typing replaces the whole text.
    connect(m_canvas, &DesignerCanvas::editRequested, this, [this] {
        m_objectPanel->textEdit()->setFocus();
        m_objectPanel->textEdit()->selectAll();
    });
    // Runs on every push, undo and redo, so the window follows each change of the layout.
    connect(m_model.undoStack(), &QUndoStack::indexChanged, this, &DesignerWindow::changed);
    // The clean state only changes the " *" of the title.
    connect(m_model.undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    // The marks belong to faults found on the page left, so they are cleared when another page is
    // shown.
    connect(m_pages, &QComboBox::activated, this, [this](int page) {
        m_model.setPageIndex(page);
        m_canvas->setMarked({});
        m_canvas->refresh();
        loadPanels();
    });
    // Rows follow m_shownProblems in order; row -1 comes when the list is cleared and is ignored.
    connect(m_problems, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= int(m_shownProblems.size()))
            return;
        const LayoutProblem &p = m_shownProblems[size_t(row)];
        showObject(p.page, p.band, p.object);
    });
    loadPanels();
    updateTitle();
    // Within the screen's free area with its frame: on a small screen the panel scrolls inside the window
    // rather than the window running off the screen.
    setGeometry(fitWindow(QSize(1280, 860).grownBy(kUsualWindowFrame), kUsualWindowFrame, screen()->availableGeometry()));
}

QAction *DesignerWindow::addAction(QToolBar *bar, const QString &name, const QString &text,
                                   const std::function<void()> &run, const QKeySequence &key)
{
    // `run` is copied into the slot; every command commits the typed field first.
    QAction *a = bar->addAction(text, this, [this, run] {
        commitEdits();
        run();
    });
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The shortcut works anywhere in this window, also while a panel field has the focus.
        a->setShortcutContext(Qt::WindowShortcut);
    }
    return a;
}

QAction *DesignerWindow::action(const QString &name) const
{
    // Finds an action, also one of the band and align menus (children of the menus, which are
    // children of this window), by its object name; nullptr when none has it.
    return findChild<QAction *>(name);
}

void DesignerWindow::setData(const DesignerData &data)
{
    // The field list is loaded again; faults already on show are not checked again here.
    m_data = data;
    m_fields->load(m_data);
}

// The model goes last, and its undo stack tells of its clearing as it goes: by then the window it would tell
// (its problem list, its panels) is gone.
DesignerWindow::~DesignerWindow()
{
    m_model.undoStack()->disconnect(this);
}

bool DesignerWindow::openFile(const QString &path)
{
    QString error;
    // On failure only the error shows: the page list, faults and panels stay as they were.
    if (!m_model.open(path, &error)) {
        showError(error);
        return false;
    }
    m_pages->clear();
    for (int p = 0; p < int(m_model.layout().pages.size()); ++p) {
        const QString name = m_model.layout().pages[size_t(p)].name;
        // Pages are listed from 1, with ": name" when the page has a name; the choice is disabled
        // when there is one page only.
        m_pages->addItem(QString::number(p + 1) + (name.isEmpty() ? QString() : QStringLiteral(": ") + name));
    }
    m_pages->setEnabled(m_pages->count() > 1);
    showProblems({});
    m_canvas->refresh();
    loadPanels();
    updateTitle();
    return true;
}

void DesignerWindow::openWithDialog()
{
    DialogSeam::FileRequest request;
    request.caption = QStringLiteral("Otwórz układ wydruku");
    request.directory = QFileInfo(m_model.path()).absolutePath();
    request.filter = QString::fromUtf8(kFilter);
    const QString path = DialogSeam::current().openFileName(request);
    if (!path.isEmpty())
        openFile(path);
}

void DesignerWindow::showProblems(const std::vector<LayoutProblem> &problems)
{
    // Kept so that a row of the list maps back to its fault; the tooltip holds the whole message.
    m_shownProblems = problems;
    m_problems->clear();
    std::vector<ObjectRef> marked;
    for (const LayoutProblem &p : problems) {
        m_problems->addItem(p.message);
        m_problems->item(m_problems->count() - 1)->setToolTip(p.message);
        // Only faults on the page shown that name an object (index 0 or more) are marked; a band's
        // or page's fault is listed but marks nothing.
        if (p.page == m_model.pageIndex() && p.object >= 0)
            marked.push_back({p.band, p.object});
    }
    m_problems->setVisible(!problems.empty());
    m_canvas->setMarked(marked);
}

bool DesignerWindow::check()
{
    // True when the check finds no fault.
    showProblems(checkLayout(m_model.layout(), m_data));
    return m_shownProblems.empty();
}

bool DesignerWindow::save()
{
    // A layout never saved has no path, so saving asks for one.
    if (m_model.path().isEmpty())
        return saveAs();
    // A layout the reader would refuse is not saved at all (the save says why); other faults are the user's
    // to accept.
    if (layoutFaults(m_model.layout()).empty() && !check()) {
        const QString text = QStringLiteral("Układ wydruku zawiera błędy (%1), pierwszy:\n%2\n\nRaport z takim układem "
                                            "nie zostanie wydrukowany. Zapisać mimo to?")
                                 .arg(m_shownProblems.size())
                                 .arg(m_shownProblems.front().message);
        if (!DialogSeam::askYesNo(QStringLiteral("PYTANIE..."), text, DialogSeam::Icon::Warning))
            return false;
    }
    QString error;
    if (!m_model.save(&error)) {
        // After a failed save the faults show in the list beside the error.
        check();
        showError(error);
        return false;
    }
    updateTitle();
    return true;
}

bool DesignerWindow::saveAs()
{
    DialogSeam::FileRequest request;
    request.caption = QStringLiteral("Zapisz układ wydruku");
    request.directory = QFileInfo(m_model.path()).absolutePath();
    request.fileName = QFileInfo(m_model.path()).fileName();
    request.filter = QString::fromUtf8(kFilter);
    request.defaultSuffix = QStringLiteral("fr3");
    const QString path = DialogSeam::current().saveFileName(request);
    if (path.isEmpty())
        return false;
    QString error;
    if (!m_model.saveAs(path, &error)) {
        check();
        showError(error);
        return false;
    }
    updateTitle();
    return true;
}

bool DesignerWindow::preview()
{
    // The renderer lives on the stack through the modal preview or the showPreview call.
    ReportRenderer renderer;
    QString error;
    if (!prepareLayoutPreview(m_model.layout(), m_data, renderer, &error)) {
        // Faults are listed only with data, where the check covers fields and variables too.
        if (m_data.hasData())
            check();
        showError(error);
        return false;
    }
    // The layout's own name, else the file's base name, is the preview's title.
    const QString title = m_model.layout().name.isEmpty() ? QFileInfo(m_model.path()).completeBaseName()
                                                          : m_model.layout().name;
    if (m_data.showPreview) {
        m_data.showPreview(renderer, title);
    } else {
        PreviewWindow window(&renderer, title, this);
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        window.exec();
    }
    return true;
}

void DesignerWindow::copy()
{
    // Also kept apart from the clipboard, so that paste still works when the clipboard no longer
    // holds objects; an empty selection leaves the clipboard alone.
    m_copied = m_model.copySelection();
    if (m_copied.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kObjectsMime), m_copied);
    QApplication::clipboard()->setMimeData(mime);
}

void DesignerWindow::paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    const QByteArray copied = mime && mime->hasFormat(QLatin1String(kObjectsMime)) ? mime->data(QLatin1String(kObjectsMime))
                                                                                     : m_copied;
    if (copied.isEmpty())
        return;
    // Pasted objects need a band to go into.
    if (m_model.currentBand() < 0) {
        showError(QStringLiteral("Zaznacz pasmo, do którego mają trafić wklejane obiekty."));
        return;
    }
    m_model.paste(copied);
}

void DesignerWindow::deleteSelected()
{
    // Selected objects are deleted without a question; undo takes them back.
    if (!m_model.selection().empty()) {
        m_model.deleteSelection();
        return;
    }
    // With no object selected, Delete means the selected band, which takes its objects with it: asked first.
    const int band = m_model.currentBand();
    if (band < 0)
        return;
    const auto &slot = m_model.bands()[size_t(band)];
    QString what = QStringLiteral("Usunąć pasmo „%1”").arg(slot.caption);
    // A data row's band takes its headers, footers, groups and detail data with it, and the
    // question says so.
    if (slot.path.kind == BandKind::DataRow)
        what += QStringLiteral(" razem z jego nagłówkami, stopkami, grupami i danymi szczegółowymi");
    if (DialogSeam::askYesNo(QStringLiteral("PYTANIE..."), what + QStringLiteral(" ?")))
        m_model.deleteBand();
}

void DesignerWindow::choosePictureFile()
{
    DialogSeam::FileRequest request;
    request.caption = QStringLiteral("Wybierz obraz");
    // Pictures are named below the program folder, as the report reads them.
    const QString base = m_data.baseDir.isEmpty() ? programDir() : m_data.baseDir;
    request.directory = base;
    request.filter = QStringLiteral("Obrazy (*.png *.jpg *.jpeg *.bmp)");
    const QString chosen = DialogSeam::current().openFileName(request);
    if (chosen.isEmpty())
        return;
    QString relative;
    // pictureFileFor gives the chosen file's path relative to the base; a file outside it is
    // refused.
    if (!pictureFileFor(base, chosen, &relative)) {
        showError(QStringLiteral("Obraz musi leżeć w folderze programu (%1), inaczej raport go nie znajdzie.").arg(base));
        return;
    }
    // A committed edit: it goes through the panel's edited signal to applyProperties like a typed
    // value.
    m_objectPanel->setPictureFile(relative);
}

void DesignerWindow::showObject(int page, int band, int object)
{
    // The page choice and the canvas change only when the fault lies on another page.
    if (page != m_model.pageIndex()) {
        m_model.setPageIndex(page);
        m_pages->setCurrentIndex(page);
        m_canvas->refresh();
    }
    m_model.select(band, object);
    loadPanels();
    m_canvas->update();
}

void DesignerWindow::commitEdits()
{
    // Each panel commits only a field of its own that has the focus, so at most one of the two
    // does anything.
    m_bandPanel->commitFocused();
    m_objectPanel->commitFocused();
}

void DesignerWindow::insertField()
{
    // Empty when the field list's current item is no field.
    const QString expression = FieldList::expressionOf(m_fields->currentItem());
    if (expression.isEmpty()) {
        showError(QStringLiteral("Zaznacz pole w liście danych (albo przeciągnij je na pasmo)."));
        return;
    }
    m_canvas->setInsertKind(ObjectKind::Text, expression);
}

void DesignerWindow::addNewBand(NewBand what)
{
    // The data set of a new data band and the condition of a new group come from the field list.
    QString argument;
    const QTreeWidgetItem *item = m_fields->currentItem();
    if (what == NewBand::MasterData || what == NewBand::DetailData) {
        argument = FieldList::dataSetOf(item);
        if (argument.isEmpty()) {
            showError(QStringLiteral("Zaznacz w liście danych zbiór danych nowego pasma danych."));
            return;
        }
    } else if (what == NewBand::Group) {
        argument = FieldList::expressionOf(item);
        // The field's expression comes bracketed; the group condition is the bare name:
        // "[frxListaPZ.TYP]" becomes "frxListaPZ.TYP".
        if (argument.startsWith(QLatin1Char('[')) && argument.endsWith(QLatin1Char(']')))
            argument = argument.mid(1, argument.size() - 2);
        if (argument.isEmpty()) {
            showError(QStringLiteral("Zaznacz w liście danych pole, według którego mają się zmieniać grupy."));
            return;
        }
    }
    QString error;
    if (!m_model.addBand(what, argument, &error))
        showError(error);
}

// Connected to the undo stack's index, so it runs after every change, undo and redo.
void DesignerWindow::changed()
{
    m_canvas->refresh();
    loadPanels();
    updateTitle();
    // Faults on show are checked again, so that a mended object loses its mark.
    if (!m_shownProblems.empty())
        check();
}

void DesignerWindow::loadPanels()
{
    // `others` is one less than the selection: three objects selected show "2 inne"; with none
    // selected, selected() is nullptr and the panel is disabled.
    m_objectPanel->load(m_model.selected(), std::max(0, int(m_model.selection().size()) - 1));
    const int band = m_model.currentBand();
    if (band >= 0) {
        const auto &slot = m_model.bands()[size_t(band)];
        // The band panel also gets the data node at the band's data path, which decides whether
        // "repeat" can be set.
        m_bandPanel->load(m_model.bandProperties(), &slot.path, dataNodeAt(*m_model.page(), slot.path.data),
                          slot.caption, m_model.dataBandSets());
    } else {
        m_bandPanel->load(BandProperties(), nullptr, nullptr, QString(), {});
    }
}

void DesignerWindow::applyProperties(const LayoutObject &edited)
{
    // An edit reported while one is being applied, for instance from a field that loses the focus
    // to the refusal dialog, is dropped.
    if (m_applying || !m_model.selected())
        return;
    const QScopedValueRollback<bool> applying(m_applying, true);
    // The model judges the edited object first; only an edit with no fault is applied to the
    // selection.
    const QString fault = m_model.objectEditFault(edited);
    if (fault.isEmpty())
        m_model.applyToSelection(edited);
    loadPanels(); // also after a refusal: the field shows the value the object keeps
    if (!fault.isEmpty())
        refuseValue(fault);
}

void DesignerWindow::applyBandProperties(const BandProperties &edited)
{
    if (m_applying || m_model.currentBand() < 0)
        return;
    const QScopedValueRollback<bool> applying(m_applying, true);
    // A refused value reloads the panel first, so that the field shows the kept value behind the
    // dialog.
    QString error = m_model.bandEditFault(edited);
    if (!error.isEmpty()) {
        loadPanels();
        refuseValue(error);
        return;
    }
    // setBandProperties can fail without a message; then nothing is shown and the panel reloads
    // with what the band keeps.
    if (!m_model.setBandProperties(edited, &error) && !error.isEmpty())
        showError(error);
    loadPanels();
}

void DesignerWindow::refuseValue(const QString &fault)
{
    DialogSeam::inform(windowTitle(),
                       QStringLiteral("Wartość nie została przyjęta: %1. Pole zachowuje poprzednią wartość.").arg(fault),
                       DialogSeam::Icon::Warning);
}

void DesignerWindow::updateTitle()
{
    const QString name = m_model.path().isEmpty() ? QStringLiteral("(nowy)") : QFileInfo(m_model.path()).fileName();
    // The file name, or "(nowy)" for a layout never saved, and " *" while the undo stack is not
    // clean.
    setWindowTitle(QStringLiteral("Projektant wydruku – ") + name + (m_model.isModified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::done(int result)
{
    // Commits the typed field first, so that it counts as a change the question can save.
    commitEdits();
    if (m_model.isModified()) {
        DialogSeam::Message m;
        m.title = QStringLiteral("PYTANIE...");
        m.text = QStringLiteral("Zapisać zmiany w układzie wydruku %1 ?").arg(QFileInfo(m_model.path()).fileName());
        m.icon = DialogSeam::Icon::Question;
        m.buttons = DialogSeam::Buttons::YesNoCancel;
        m.safeAnswer = DialogSeam::Answer::Cancel;
        const DialogSeam::Answer a = DialogSeam::current().ask(m);
        // Cancel, or a save that fails or is declined, keeps the dialog open; No closes it and
        // drops the changes.
        if (a == DialogSeam::Answer::Cancel || (a == DialogSeam::Answer::Yes && !save()))
            return;
    }
    QDialog::done(result);
}

} // namespace brx::layout
