/*
 * Builds the settings dialog as five tabs. The general, TETA and software tabs are generated from
 * settingsEditFields into m_edits, keyed by field name. The RCP tab holds a PIP_CONTROL grid with
 * its own navigator, and the rights tab holds one button. Execute loads the edits from a freshly
 * reopened SettingsStore, sets the dealer combo, and uses the stored library's dealer number to
 * decide whether the RCP tab shows and whether its table opens into a grid model. OK validates the
 * dealer choice, saves the grid, stores the values and retargets the queries. Cancel also saves
 * the grid, then cancels the store. The rights and bonus buttons each run SettingsCopies with
 * hooks built from the context.
 */
#include "app/fUstawienia.h"

#include "core/DialogSeam.h"
#include "core/Log.h"
#include "data/LocalDbError.h"
#include "data/MessageHelpers.h"
#include "data/RcpControl.h"
#include "data/SettingsStore.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "run/SettingsDialogLogic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace brx {

namespace {

// Decodes narrow literals that contain Polish letters as UTF-8.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TfrmUstawienia::TfrmUstawienia(SettingsDialogContext context, QWidget *parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    buildWindow();
}

TfrmUstawienia::~TfrmUstawienia()
{
    // The grid's model reads the table; it goes first.
    delete m_rcpModel;
    // Nulled right away, so nothing left in the destructor can reach the deleted model.
    m_rcpModel = nullptr;
    // m_rcp exists only when setUpRcpPage opened the table. discard is called on it before the
    // unique_ptr destroys it.
    if (m_rcp)
        m_rcp->discard();
}

// ---- Window ----------------------------------------------------------------------------------------------

void TfrmUstawienia::buildWindow()
{
    setWindowTitle(QStringLiteral("Ustawienia"));
    setObjectName(QStringLiteral("TfrmUstawienia"));

    m_pgConfiguration = new QTabWidget(this);
    m_pgConfiguration->setObjectName(QStringLiteral("pgConfiguration"));
    m_tsGeneral = buildGeneralPage();
    m_tsRCP = buildRcpPage();
    m_tsTETA = buildFieldsPage(SettingsEditField::Teta);
    m_tsSoftware = buildFieldsPage(SettingsEditField::Software);

    // The rights page is built inline: a single button at the top left, with stretch taking the
    // rest of the page.
    m_tsRights = new QWidget;
    m_btnAuth = new QPushButton(QStringLiteral("Aktualizuj uprawnienia"), m_tsRights);
    m_btnAuth->setMinimumHeight(30);
    auto *rights = new QVBoxLayout(m_tsRights);
    auto *rightsRow = new QHBoxLayout;
    rightsRow->addWidget(m_btnAuth);
    rightsRow->addStretch();
    rights->addLayout(rightsRow);
    rights->addStretch();
    connect(m_btnAuth, &QPushButton::clicked, this, &TfrmUstawienia::btnAuthClick);

    m_pgConfiguration->addTab(m_tsGeneral, utf8("Ogólne"));
    m_pgConfiguration->addTab(m_tsRCP, QStringLiteral("RCP"));
    m_pgConfiguration->addTab(m_tsTETA, QStringLiteral("TETA"));
    m_pgConfiguration->addTab(m_tsSoftware, QStringLiteral(" Raport sprzedazy software "));
    m_pgConfiguration->addTab(m_tsRights, utf8("Uprawnienia"));

    // Created without a parent and reparented to the dialog when the layout below is installed on
    // it.
    m_btnOK = new QPushButton(QStringLiteral("OK"));
    m_btnCancel = new QPushButton(QStringLiteral("Anuluj"));
    m_btnOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmUstawienia::btnOKClick);
    // Goes to the overridden reject, so Cancel saves the grid too.
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmUstawienia::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pgConfiguration);
    layout->addLayout(buttons);
    for (QPushButton *b : {m_btnOK, m_btnCancel})
        b->setMinimumSize(96, 30);
    resize(960, 620);
}

// Adds a labelled edit for each listed field whose page matches. Each edit is named "ed" plus the
// field, for example edODDZIAL, and is stored in m_edits under the bare field name, where load and
// btnOKClick find it. A duplicate name replaces the earlier entry.
QWidget *TfrmUstawienia::buildFieldsPage(int page)
{
    auto *w = new QWidget;
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const SettingsEditField &f : settingsEditFields()) {
        if (f.page != page)
            continue;
        auto *edit = new QLineEdit(w);
        const QString name = QString::fromLatin1(f.field);
        edit->setObjectName(QStringLiteral("ed") + name);
        // Widths follow the length limit: for example, 8 gives a 120-pixel edit, 30 gives 260, and
        // 100 gives at least 420.
        edit->setMaxLength(f.maxLength);
        // Short codes get short edits; names, paths and addresses the whole width.
        if (f.maxLength <= 9)
            edit->setMaximumWidth(120);
        else if (f.maxLength <= 20)
            edit->setMaximumWidth(200);
        else if (f.maxLength <= 50)
            edit->setMaximumWidth(260);
        else
            edit->setMinimumWidth(420);
        if (name == QLatin1String("ODDZIAL"))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
        m_edits.insert(name, edit);
        auto *label = new QLabel(utf8(f.caption), w);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The buddy lets the label's mnemonic move focus to the edit.
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    // The form is item 0 of this outer layout, and buildGeneralPage depends on that order.
    auto *outer = new QVBoxLayout(w);
    outer->addLayout(form);
    outer->addStretch();
    return w;
}

QWidget *TfrmUstawienia::buildGeneralPage()
{
    QWidget *w = buildFieldsPage(SettingsEditField::General);
    auto *outer = static_cast<QVBoxLayout *>(w->layout());
    // Both casts rely on buildFieldsPage's layout: a vertical box whose first item is the form.
    auto *form = static_cast<QFormLayout *>(outer->itemAt(0)->layout());

    m_edHaslo = new QLineEdit(w);
    m_edHaslo->setObjectName(QStringLiteral("edHaslo"));
    m_edHaslo->setEchoMode(QLineEdit::Password);
    m_edHaslo->setMaximumWidth(260);
    // Between the user and the data source, where a login is read.
    form->insertRow(form->rowCount() - 2, utf8("Hasło"), m_edHaslo);

    m_cbLibrary = new QComboBox(w);
    m_cbLibrary->setObjectName(QStringLiteral("cbLibrary"));
    for (const SettingsDealerEntry &e : settingsDealerEntries())
        m_cbLibrary->addItem(e.text, e.position);
    m_cbLibrary->setMaxVisibleItems(22);
    m_cbLibrary->setMinimumWidth(200);
    m_cbLibrary->setMaximumWidth(260);
    form->addRow(QStringLiteral("Libraty/Dealer:"), m_cbLibrary);

    // Carried by the record, not edited here.
    auto *library = new QLineEdit(w);
    library->setObjectName(QStringLiteral("edLIBRARY"));
    library->setVisible(false);
    // Kept in m_edits so load fills it from the store like the visible edits.
    m_edits.insert(QStringLiteral("LIBRARY"), library);
    m_cbOnLine = new QCheckBox(QStringLiteral("On Line"), w);
    // Hidden, but load still sets it from the ONLINE value.
    m_cbOnLine->setVisible(false);
    outer->addWidget(library);
    outer->addWidget(m_cbOnLine);
    return w;
}

QWidget *TfrmUstawienia::buildRcpPage()
{
    auto *w = new QWidget;
    auto *page = new QVBoxLayout(w);

    m_gbRKN = new QGroupBox(utf8("Parametry dla serwisów RKN"), w);
    m_btnBonus = new QPushButton(utf8("Aktualizuj stawki bonusów"), m_gbRKN);
    m_btnBonus->setMinimumHeight(30);
    connect(m_btnBonus, &QPushButton::clicked, this, &TfrmUstawienia::btnBonusClick);
    auto *panel = new QFrame(m_gbRKN);
    m_pnlRepMonthDay = panel;
    panel->setFrameShape(QFrame::StyledPanel);
    auto *day = new QLineEdit(panel);
    day->setObjectName(QStringLiteral("edRCP_REPMONTH_DAY"));
    day->setMaximumWidth(60);
    // Registered with the other edits, so load fills it. Its panel is disabled at 657.
    m_edits.insert(QStringLiteral("RCP_REPMONTH_DAY"), day);
    auto *panelRow = new QHBoxLayout(panel);
    panelRow->addWidget(new QLabel(utf8("Dzień początku okresu sprawozdawczego :"), panel));
    panelRow->addWidget(day);
    panelRow->addWidget(new QLabel(utf8("Dozwolone wartości od 1 do 31"), panel));
    panelRow->addStretch();
    panel->setEnabled(false);
    auto *rkn = new QHBoxLayout(m_gbRKN);
    rkn->addWidget(m_btnBonus);
    rkn->addWidget(panel, 1);

    m_gbSORMA = new QGroupBox(utf8("Parametry dla serwisów SORMA"), w);
    auto *heading = new QLabel(QStringLiteral("Parametry kontroli RCP - GODZINY PRACY  WARSZTATU"), m_gbSORMA);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_grPIP_CONTROL = new QTableView(m_gbSORMA);
    m_grPIP_CONTROL->setObjectName(QStringLiteral("grPIP_CONTROL"));
    m_grPIP_CONTROL->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grPIP_CONTROL->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grPIP_CONTROL->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed);
    m_grPIP_CONTROL->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grPIP_CONTROL->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grPIP_CONTROL->horizontalHeader()->setStretchLastSection(true);
    m_grPIP_CONTROL->verticalHeader()->setDefaultSectionSize(22);
    // The filter turns Insert and Delete on the grid into row insertion and deletion.
    m_grPIP_CONTROL->installEventFilter(this);

    // The navigator.
    auto navButton = [this](const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, m_gbSORMA);
        b->setToolTip(tip);
        b->setFixedSize(40, 28);
        // Turning off auto-default keeps Return going to OK instead of to a navigator button.
        b->setAutoDefault(false);
        return b;
    };
    m_btnFirst = navButton(utf8("|◀"), utf8("Pierwsza pozycja"));
    m_btnPrior = navButton(utf8("◀"), utf8("Poprzednia pozycja"));
    m_btnNext = navButton(utf8("▶"), utf8("Następna pozycja"));
    m_btnLast = navButton(utf8("▶|"), utf8("Ostatnia pozycja"));
    m_btnInsert = navButton(QStringLiteral("+"), utf8("Wstaw nową pozycję (Insert)"));
    m_btnDelete = navButton(utf8("−"), utf8("Usuń pozycję (Delete)"));
    // 0 moves to the first row, 1 to the prior, 2 to the next, any other value to the last. With 5
    // rows and the current row 4, next gives min(4, 5) = 4. Without a current cell the row counts
    // as 0, so prior stays on 0, and the column falls back to 0 from -1.
    auto moveTo = [this](int which) {
        if (!m_rcpModel || m_rcpModel->rowCount() == 0)
            return;
        const int current = m_grPIP_CONTROL->currentIndex().isValid() ? m_grPIP_CONTROL->currentIndex().row() : 0;
        const int last = m_rcpModel->rowCount() - 1;
        const int row = which == 0 ? 0 : which == 1 ? qMax(0, current - 1) : which == 2 ? qMin(last, current + 1) : last;
        m_grPIP_CONTROL->setCurrentIndex(m_rcpModel->index(row, qMax(0, m_grPIP_CONTROL->currentIndex().column())));
        m_grPIP_CONTROL->setFocus();
    };
    // moveTo is captured by copy, and it captures only this.
    connect(m_btnFirst, &QPushButton::clicked, this, [moveTo] { moveTo(0); });
    connect(m_btnPrior, &QPushButton::clicked, this, [moveTo] { moveTo(1); });
    connect(m_btnNext, &QPushButton::clicked, this, [moveTo] { moveTo(2); });
    connect(m_btnLast, &QPushButton::clicked, this, [moveTo] { moveTo(3); });
    connect(m_btnInsert, &QPushButton::clicked, this, &TfrmUstawienia::insertGridRow);
    connect(m_btnDelete, &QPushButton::clicked, this, &TfrmUstawienia::deleteGridRow);
    auto *navigator = new QHBoxLayout;
    navigator->setSpacing(2);
    for (QPushButton *b : {m_btnFirst, m_btnPrior, m_btnNext, m_btnLast, m_btnInsert, m_btnDelete})
        navigator->addWidget(b);
    navigator->addStretch();

    auto *instruction = new QLabel(
        utf8("\nINSTRUKCJA:\n-----------------------\nInsert - wstawianie nowej pozycji\nDelete - usuwanie błędnie "
             "wpisanej pozycji - UWAGA! nie należy usuwać pozycji dotyczących poprzednich okresów"),
        m_gbSORMA);
    instruction->setWordWrap(true);

    auto *sorma = new QVBoxLayout(m_gbSORMA);
    sorma->addWidget(heading);
    sorma->addWidget(m_grPIP_CONTROL, 1);
    sorma->addLayout(navigator);
    sorma->addWidget(instruction);

    page->addWidget(m_gbRKN);
    page->addWidget(m_gbSORMA, 1);
    return w;
}

bool TfrmUstawienia::isPageVisible(QWidget *page) const
{
    return m_pgConfiguration->isTabVisible(m_pgConfiguration->indexOf(page));
}

// ---- Execute ---------------------------------------------------------------------------------------------

void TfrmUstawienia::load()
{
    SettingsStore &store = *m_ctx.settings;
    // Read fresh from the file: what another part of this run set and did not post is not shown as stored.
    store.close();
    store.open();
    // Every registered edit is filled, including the hidden LIBRARY edit and the RCP day, with the
    // stored text trimmed.
    for (auto it = m_edits.constBegin(); it != m_edits.constEnd(); ++it)
        it.value()->setText(store.text(it.key()).trimmed());
    m_cbOnLine->setChecked(store.value(ust::ONLINE));
    // The trimmed library and the position derived from it are kept, and chooseDealer compares
    // against them on OK.
    m_storedLibrary = store.value(ust::LIBRARY).trimmed();

    m_edHaslo->setText(store.FPassword());
    m_initialPosition = initialDealerPosition(m_storedLibrary);
    m_cbLibrary->setCurrentIndex(m_initialPosition);
    m_pgConfiguration->setCurrentWidget(m_tsGeneral);
    // The RCP page depends on the dealer number taken from the stored library.
    setUpRcpPage(dealerNumberOf(m_storedLibrary));
}

void TfrmUstawienia::setUpRcpPage(const QString &dealerNumber)
{
    // The state decides whether the tab shows and which of the two groups can be used.
    const RcpPageState state = rcpPageState(dealerNumber);
    m_pgConfiguration->setTabVisible(m_pgConfiguration->indexOf(m_tsRCP), state.visible);
    m_gbRKN->setEnabled(state.rknEnabled);
    m_gbSORMA->setEnabled(state.sormaEnabled);
    // Without the data module the grid gets no model, and the groups keep the state just set.
    if (!m_ctx.dm)
        return;
    try {
        Query &query = m_ctx.dm->qryPIP_CONTROL();
        if (!state.visible) {
            // A hidden tab closes the query and leaves m_rcp null, so OK and Cancel skip the grid
            // save.
            query.close();
            return;
        }
        m_rcp = std::make_unique<RcpControlTable>(*m_ctx.dm, query);
        m_rcp->open();
    } catch (const LocalDbError &e) {
        writeLog(QStringLiteral("Parametry kontroli RCP: ") + e.fullText());
        warn(nullptr, QStringLiteral("Nie można odczytać parametrów kontroli RCP: ") + e.userMessage());
    } catch (const DataError &e) {
        writeLog(QStringLiteral("Parametry kontroli RCP: ") + e.logText());
        warn(nullptr, QStringLiteral("Nie można odczytać parametrów kontroli RCP: ") + e.userMessage());
    }
    // Any failure, whether it threw or left the table closed, drops the table and disables SORMA.
    // The insert and delete guards then refuse.
    if (!m_rcp || !m_rcp->isOpen()) {
        m_rcp.reset();
        m_gbSORMA->setEnabled(false);
        return;
    }
    // Parented to the dialog, but deleted explicitly in the destructor before the table is
    // discarded.
    m_rcpModel = new RcpControlModel(*m_rcp, this);
    // The model's own errors become warnings that return focus to the grid.
    m_rcpModel->setErrorHook([this](const QString &text) { warn(m_grPIP_CONTROL, text); });
    m_grPIP_CONTROL->setModel(m_rcpModel);
}

SettingsDialogOutcome TfrmUstawienia::Execute()
{
    load();
    // Stored is returned only when btnOKClick reached accept.
    return exec() == QDialog::Accepted ? SettingsDialogOutcome::Stored : SettingsDialogOutcome::Cancelled;
}

void TfrmUstawienia::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    emit shown();
}

void TfrmUstawienia::warn(QWidget *focus, const QString &text)
{
    DialogSeam::Message m;
    m.title = m_ctx.caption;
    m.text = text;
    m.icon = DialogSeam::Icon::Warning;
    DialogSeam::current().ask(m);
    // After the message, focus goes back to the widget in question so the user lands on the field
    // to correct.
    if (focus)
        focus->setFocus();
}

void TfrmUstawienia::btnOKClick()
{
    QList<Dealer> dealers;
    // Without a dealers callback, a DealerList is opened and read here instead.
    if (m_ctx.dealers) {
        dealers = m_ctx.dealers();
    } else {
        DealerList list;
        list.open();
        dealers = list.dealers();
    }
    // -1 when nothing is selected, otherwise the position data of the chosen item.
    const int chosen = m_cbLibrary->currentIndex() < 0 ? -1 : m_cbLibrary->currentData().toInt();
    QString error;
    const std::optional<DealerChoiceResult> choice =
        chooseDealer(m_storedLibrary, m_initialPosition, chosen, edit(QStringLiteral("ODDZIAL"))->text(), dealers, &error);
    // A rejected choice returns to the general tab with the error, and nothing is saved.
    if (!choice) {
        m_pgConfiguration->setCurrentWidget(m_tsGeneral);
        warn(m_cbLibrary, error);
        return;
    }
    // The grid is saved before the settings, so a row that cannot be saved stops OK on the RCP tab
    // and leaves the settings unstored.
    if (m_rcp) {
        if (!m_rcp->save(&error)) {
            m_pgConfiguration->setCurrentWidget(m_tsRCP);
            warn(m_grPIP_CONTROL, error);
            return;
        }
        m_rcpModel->reload();
    }

    SettingsDialogValues values;
    // The values come from the field list, not from m_edits, so only listed fields are stored.
    for (const SettingsEditField &f : settingsEditFields()) {
        const QString name = QString::fromLatin1(f.field);
        // NAZWA_SK follows the dealer choice.
        if (name != QLatin1String("NAZWA_SK"))
            values.fields << qMakePair(name, m_edits.value(name)->text());
    }
    values.password = m_edHaslo->text();
    values.dealer = *choice;
    QString refusedField;
    if (!storeSettings(*m_ctx.settings, values, &error, &refusedField)) {
        // An empty refused field points at the password edit, otherwise at the edit of the named
        // field.
        warn(refusedField.isEmpty() ? m_edHaslo : m_edits.value(refusedField), error);
        return;
    }
    if (m_ctx.retargetQueries)
        m_ctx.retargetQueries();

    // The restart notice comes after the settings are stored and before the dialog closes.
    DialogSeam::Message m;
    m.title = m_ctx.caption;
    m.text = QStringLiteral(" Uruchom ponownie program ");
    m.icon = DialogSeam::Icon::None;
    DialogSeam::current().ask(m);
    accept();
}

void TfrmUstawienia::reject()
{
    // The RCP grid's changes are saved whichever button closes the dialog; a row that cannot be saved keeps
    // the dialog open as OK does, so nothing typed into the grid is lost.
    if (m_rcp) {
        QString error;
        if (!m_rcp->save(&error)) {
            m_pgConfiguration->setCurrentWidget(m_tsRCP);
            warn(m_grPIP_CONTROL, error);
            return;
        }
        // Reloaded after a successful save so the grid shows what the table now holds.
        m_rcpModel->reload();
    }
    // Nothing else typed here remains.
    m_ctx.settings->cancel();
    // Reached only after the grid, when present, has saved.
    QDialog::reject();
}

// ---- Copies ----------------------------------------------------------------------------------------------

namespace {

// The library is read from the store each time a hook runs. Without a copyTable callback, every
// copy throws DataError reporting no AS400 connection. developerQuestions is set only when the
// context has one.
SettingsCopies::Hooks copyHooks(const SettingsDialogContext &ctx)
{
    SettingsCopies::Hooks hooks;
    SettingsStore *store = ctx.settings;
    hooks.library = [store] { return store->value(ust::LIBRARY); };
    if (ctx.copyTable)
        hooks.copyTable = ctx.copyTable;
    else
        hooks.copyTable = [](const QString &, const QString &) -> int {
            throw DataError(QStringLiteral("Brak połączenia z AS400."));
        };
    if (ctx.developerQuestions)
        hooks.developerQuestions = ctx.developerQuestions;
    hooks.caption = ctx.caption;
    return hooks;
}

} // namespace

void TfrmUstawienia::btnAuthClick()
{
    // Each click builds fresh hooks and a new SettingsCopies.
    SettingsCopies(copyHooks(m_ctx)).copyRights();
}

void TfrmUstawienia::btnBonusClick()
{
    SettingsCopies(copyHooks(m_ctx)).copyBonus();
}

// ---- Grid ------------------------------------------------------------------------------------------------

void TfrmUstawienia::insertGridRow()
{
    // Nothing happens without a model or while SORMA is disabled, whether the call comes from the
    // button or from the Insert key.
    if (!m_rcpModel || !m_gbSORMA->isEnabled())
        return;
    try {
        // insertRecord returns the new row, and the cursor lands on its BRANCH column so typing
        // starts there.
        const int row = m_rcpModel->insertRecord();
        const QModelIndex at = m_rcpModel->index(row, RcpControlTable::BRANCH);
        m_grPIP_CONTROL->setCurrentIndex(at);
        m_grPIP_CONTROL->setFocus();
    } catch (const DataError &e) {
        writeLog(QStringLiteral("Nowa pozycja PIP_CONTROL_PARAM: ") + e.logText());
        warn(m_grPIP_CONTROL, e.userMessage());
    }
}

void TfrmUstawienia::deleteGridRow()
{
    if (!m_rcpModel || !m_gbSORMA->isEnabled())
        return;
    const QModelIndex current = m_grPIP_CONTROL->currentIndex();
    if (!current.isValid())
        return;
    // With no current cell nothing is asked. A No answer keeps the row.
    if (!AskYesNo(m_ctx.caption, utf8("Czy usunąć zaznaczoną pozycję?")))
        return;
    m_rcpModel->deleteRecord(current.row());
}

bool TfrmUstawienia::eventFilter(QObject *watched, QEvent *event)
{
    // While a cell is edited its editor has the keys, so these are the grid's own.
    if (watched == m_grPIP_CONTROL && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert) {
            insertGridRow();
            // Returning true keeps the key from the view's own handling.
            return true;
        }
        if (key == Qt::Key_Delete) {
            deleteGridRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

SettingsDialogOutcome ShowSettingsDialog(const SettingsDialogContext &context, QWidget *parent)
{
    // The dialog lives on the stack, so its destructor deletes the model and discards the table as
    // soon as Execute returns.
    TfrmUstawienia dialog(context, parent);
    return dialog.Execute();
}

} // namespace brx
