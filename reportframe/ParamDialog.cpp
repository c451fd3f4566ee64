/*
 * The print-parameter dialog's controller over the TfrmParametryWydruku form. prepare() writes the
 * branch number into the main-window queries, opens qryOddz, sets the title and page, and applies
 * per-mode presets to the form's controls, lists and queries. It then wires the form's signals to
 * the handler methods. exec() or answer() ends in finish(), which stores report variables only on
 * OK. The caller's ReportState, MainQueries and optional data module, reached through m_env, are
 * the state all steps share. SeamScope puts the caller's dialog seam in force during prepare and
 * during the OK store.
 */
#include "reportframe/ParamDialog.h"

#include "core/DialogSeam.h"
#include "core/Log.h"
#include "core/WaitIndicator.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "data/frFuncStr.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "dataset/RowMarks.h"
#include "reportframe/MainQueries.h"
#include "reportframe/MainQueryEvents.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialogLogic.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <optional>

namespace brx {

namespace {

// Decodes a UTF-8 literal, so the Polish messages and the control and query names given as char
// arrays become QStrings.
QString L(const char *s)
{
    return QString::fromUtf8(s);
}


// A null list is accepted: the loop condition stops before the first item.
void setAllChecked(QListWidget *list, bool checked)
{
    for (int i = 0; list && i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// An empty or null list ends with nothing ticked.
void checkOnlyFirst(QListWidget *list)
{
    setAllChecked(list, false);
    if (list && list->count() > 0)
        list->item(0)->setCheckState(Qt::Checked);
}

QListWidgetItem *addCheckItem(QListWidget *list, const QString &text, bool checked)
{
    // Constructing the item with the list as parent appends it and gives the list its ownership.
    // The flag is needed for the check box to show.
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// The queries whose branch parameter the dialog sets before every run, with how it is written.
enum class BranchParam { Integer, Text10 };
// One row of kBranchParams: a query name, its parameter, and whether the branch goes in as an int
// or as a 10-wide text from FixedField.
struct BranchParamTarget
{
    const char *query;
    const char *param;
    BranchParam kind;
};
const BranchParamTarget kBranchParams[] = {
    {"qryOddz", "pNrOddz", BranchParam::Integer},          {"qryPZCzesci", "pNrOddz", BranchParam::Integer},
    {"qryPZCzesciSingle", "pNrOddz", BranchParam::Integer}, {"qryParts", "pNrOddz", BranchParam::Integer},
    {"qryDostawy", "pNrOddz", BranchParam::Integer},        {"qryDostawySingle", "pNrOddz", BranchParam::Integer},
    {"qryPZCzesciDost", "pNrOddz", BranchParam::Integer},   {"qryPZCzesciDostSingle", "pNrOddz", BranchParam::Integer},
    {"qryPRParts", "pNrOddz", BranchParam::Integer},        {"qryPRCzesci", "pNrOddz", BranchParam::Integer},
    {"qryPartsOnOrders", "pNrOddz", BranchParam::Integer},  {"qryOrderPartsList", "pNrOddz", BranchParam::Integer},
    {"qryStockBelowMin", "pNrOddz", BranchParam::Integer},  {"qryPRNumerCzesci", "pNrOddz", BranchParam::Integer},
    {"qryListaPR", "pNrOddz", BranchParam::Text10},
};

} // namespace

// install() returns the seam it replaces. m_installed remembers whether anything was swapped, so a
// null seam leaves the seam in force untouched both on entry and on exit.
ParamDialog::SeamScope::SeamScope(DialogSeam *seam)
    : m_installed(seam != nullptr), m_previous(seam ? DialogSeam::install(seam) : nullptr)
{
}

ParamDialog::SeamScope::~SeamScope()
{
    if (m_installed)
        DialogSeam::install(m_previous);
}

ParamDialog::ParamDialog(Environment env) : m_env(std::move(env))
{
    // Every later method dereferences state and queries without a check, so a dialog lacking
    // either one is refused at construction.
    if (!m_env.state || !m_env.queries)
        throw DataError(L("Okno parametrów wydruku nie ma danych okna głównego."));
}

ParamDialog::~ParamDialog() = default;

int ParamDialog::ShowDialog(const Environment &env, ParamMode mode, int page, const QString &title)
{
    // If prepare() throws, exec() is never reached and the form is never shown.
    ParamDialog dialog(env);
    dialog.prepare(mode, page, title);
    return dialog.exec();
}

RowMarks &ParamDialog::marks(const QString &gridName)
{
    // operator[] inserts an empty pointer for a new grid name, which is then filled. The returned
    // reference stays valid because std::map nodes do not move and nothing here erases them.
    std::unique_ptr<RowMarks> &m = m_marks[gridName];
    if (!m)
        m = std::make_unique<RowMarks>();
    return *m;
}

// The local database of the modes that keep work tables there (part list, stock-correction pairs).
TDM &ParamDialog::dataModule() const
{
    // A missing data module is reported as a DataError rather than handed back as a null
    // reference.
    if (!m_env.dataModule)
        throw DataError(L("Lokalna baza danych nie jest dostępna."));
    return *m_env.dataModule;
}

Query &ParamDialog::q(const QString &name) const
{
    // This lookup is for names the code needs. Optional queries go through find(), which returns
    // nullptr.
    return m_env.queries->query(name);
}

void ParamDialog::closeIfPresent(const QString &name) const
{
    if (Query *query = m_env.queries->find(name))
        query->close();
}

void ParamDialog::openWithRetry(Query &query)
{
    // A host connection that went stale fails the first open; one more attempt reconnects.
    try {
        // The query is closed first, so one that is already open runs again. A second failure
        // propagates its DataError to the caller.
        query.close();
        query.open();
    } catch (const DataError &e) {
        writeLog(e.logText());
        query.close();
        query.open();
    }
}

void ParamDialog::setTitleAndPage(ParamMode mode, int page, const QString &title)
{
    m_form->setTitle(title);
    m_form->showPage(page);
    m_page = page;
    m_mode = mode;
    // Report variables are reset each time the mode is set, so StoreReportVars starts from empty.
    m_env.state->reportVars.reset();
}

void ParamDialog::prepare(ParamMode mode, int page, const QString &title)
{
    // The scope lasts for all of prepare, so every query open and preset runs under the caller's
    // seam.
    SeamScope seam(m_env.seam);
    m_form = std::make_unique<TfrmParametryWydruku>();
    m_form->resize(696, 480);
    m_result = mrNone;
    m_closed = false;

    // The branch is written before any query is opened. Queries absent from MainQueries are
    // skipped.
    const int branch = m_env.settings.oddzial;
    for (const BranchParamTarget &t : kBranchParams)
        if (Query *query = m_env.queries->find(L(t.query)))
            query->setParam(L(t.param), t.kind == BranchParam::Integer
                                            ? QVariant(branch)
                                            : QVariant(FixedField(QString::number(branch), 10)));

    for (const char *combo : {"cdOdDaty", "cdDoDaty"})
        if (auto *box = m_form->control<QComboBox>(L(combo)))
            box->setCurrentIndex(0);

    {
        // The wait indicator and status message cover the host connection made by opening qryOddz.
        WaitIndicator wait;
        if (m_env.statusLine)
            m_env.statusLine(L("Połączenie do bazy - proszę czekać"));
        openWithRetry(q(QStringLiteral("qryOddz")));
        if (m_env.statusLine)
            m_env.statusLine(QString());
    }

    setTitleAndPage(mode, page, title);
    applyPresets(mode);
    // The transport document chooses its transfer with the transfer wizard.
    if (mode == ParamMode::TransportDocument) {
        setTitleAndPage(ParamMode::TransferCopy, page, title);
        applyPresets(ParamMode::TransferCopy);
    }

    QObject::connect(m_form->btnOK(), &QPushButton::clicked, this, [this] { btnOKClick(); });
    QObject::connect(m_form->btnCancel(), &QPushButton::clicked, this, [this] { btnCancelClick(); });
    if (auto *b = m_form->control<QPushButton>(QStringLiteral("JvBitBtn1")))
        QObject::connect(b, &QPushButton::clicked, this, [this] { JvBitBtn1Click(); });
    // All four edits run EdOrderNrExit, which reads only EdOrderNr.
    for (const char *edit : {"EdOrderNr", "EdPC", "EdPartsSalesCustomer", "edNrZlecenia"})
        if (auto *e = m_form->control<QLineEdit>(L(edit)))
            QObject::connect(e, &QLineEdit::editingFinished, this, [this] { EdOrderNrExit(); });
    if (auto *e = m_form->control<QLineEdit>(QStringLiteral("EdPartNr")))
        QObject::connect(e, &QLineEdit::editingFinished, this, [this] { EdPartNrExit(); });
    if (auto *g = m_form->findChild<QButtonGroup *>(QStringLiteral("RGProductCode_buttons")))
        QObject::connect(g, &QButtonGroup::idClicked, this, [this] { RGProductCodeClick(); });
    if (auto *g = m_form->findChild<QButtonGroup *>(QStringLiteral("RGProdCode_buttons")))
        QObject::connect(g, &QButtonGroup::idClicked, this, [this] { RGProdCodeClick(); });
    if (auto *c = m_form->control<QComboBox>(QStringLiteral("JvDBSearchCBoxProductCode")))
        QObject::connect(c, &QComboBox::currentTextChanged, this,
                         [this](const QString &t) { JvDBSearchCBoxProductCodeChange(t); });
    if (auto *c = m_form->control<QComboBox>(QStringLiteral("JvDBSearchCBoxProdCode")))
        QObject::connect(c, &QComboBox::currentTextChanged, this,
                         [this](const QString &t) { JvDBSearchCBoxProdCodeChange(t); });
    // FormClose may also run on other paths, and its m_closed flag keeps it from running twice.
    QObject::connect(m_form.get(), &QDialog::finished, this, [this] { FormClose(); });
}

int ParamDialog::exec()
{
    // The form's exec() result is compared with mrOk, which is 1, so only an accepted form counts
    // as OK.
    return finish(m_form->exec() == mrOk);
}

int ParamDialog::answer(const std::function<void(ParamDialog &)> &press)
{
    press(*this);
    // Only m_result decides here, as set by the handlers that press called.
    return finish(m_result == mrOk);
}

int ParamDialog::finish(bool ok)
{
    // The result is always 1 or 2: mrNone never leaves finish().
    const int result = ok ? mrOk : mrCancel;
    if (result == mrOk) {
        SeamScope seam(m_env.seam);
        StoreReportVars();
    }
    return result;
}

void ParamDialog::applyPresets(ParamMode mode)
{
    TfrmParametryWydruku &f = *m_form;
    const QDate today = m_env.today;

    // Every date pair of the mode first: the table of presets decides them.
    for (const DatePreset &p : datePresets(int(mode), m_page, today, m_env.settings.repMonthDay)) {
        if (auto *from = f.dateEdit(p.fromEdit))
            from->setNullableDate(p.range.from);
        if (auto *to = f.dateEdit(p.toEdit))
            to->setNullableDate(p.range.to);
    }
    const DialogSize size = dialogSize(int(mode));
    // The form is resized only when the mode's size differs from the current one.
    if (size.size != f.size())
        f.resizeDialog(size.size.width(), size.size.height(), size.moveButtons);

    const auto show = [&f](const char *panel, bool visible) {
        if (auto *w = f.control<QWidget>(L(panel)))
            w->setVisible(visible);
    };
    // The number list is the names list's control with an 'N' appended: "ChLBoxPZOddzialy" pairs
    // with "ChLBoxPZOddzialyN".
    const auto branches = [this, &f](const char *names) {
        FillBranchLists(f.checkList(L(names)), f.checkList(L(names) + QLatin1Char('N')));
    };
    const auto fillSearchCombo = [this, &f](const char *combo) {
        // qryQKF233 is reopened even when the combo is absent.
        Query &codes = q(QStringLiteral("qryQKF233"));
        codes.close();
        codes.open();
        if (auto *box = f.control<QComboBox>(L(combo))) {
            // Blocking signals keeps each addItem from firing currentTextChanged, which would
            // write pProductText into qryProductCode.
            const QSignalBlocker block(box);
            box->clear();
            for (bool more = codes.first(); more; more = codes.next())
                box->addItem(codes.value(QStringLiteral("IYCA25")).toString().trimmed());
        }
    };

    if (mode == ParamMode::PeriodMonth || mode == ParamMode::PeriodMonth39 || mode == ParamMode::PeriodMonth119) {
        const PeriodMonthChoice choice = periodMonthPreset(int(mode), today);
        f.setRadioItems(QStringLiteral("RGYear"), choice.yearItems);
        f.setRadioIndex(QStringLiteral("RGMonth"), choice.monthIndex);
        f.setRadioIndex(QStringLiteral("RGYear"), choice.yearIndex);
    }

    switch (mode) {
    case ParamMode::GoodsReceiptCopy: case ParamMode::GoodsReceiptList: case ParamMode::GoodsReceiptSingleCopy:
        show("PnlPZ", mode == ParamMode::GoodsReceiptList);
        branches("ChLBoxPZOddzialy");
        break;
    case ParamMode::StockCorrectionList: case ParamMode::StockCorrectionCopy:
        show("PnlPR", mode == ParamMode::StockCorrectionList);
        branches("ChLBoxPROddzialy");
        break;
    case ParamMode::TransferList: case ParamMode::TransferCopy:
        show("PnlMM", mode == ParamMode::TransferList);
        branches("ChLBoxMMOddzialy");
        break;
    case ParamMode::InternalIssueList: branches("ChLBoxRWOddzialy"); break;
    case ParamMode::CustomerTurnover:
        branches("ChLBoxCTOOddzialy");
        fillSearchCombo("JvDBSearchCBoxProductCode");
        break;
    case ParamMode::StockBelowMinimum: fillSearchCombo("JvDBSearchCBoxProdCode"); break;
    case ParamMode::ClosedOrdersPerEmployee: case ParamMode::PartsSoldPerEmployee: case ParamMode::KitsPerEmployee: {
        // The order queries get their unaltered templates back before every run of these modes.
        for (const char *name : {"qryZlecPracHdr", "qryZlecPracDet", "qryZlecPracqkf012"})
            if (Query *query = m_env.queries->find(L(name)))
                query->restoreSql();
        // Other modes build the name from their numeric value: a mode whose value is 29 reads
        // "ChL29BoxZnPCashCredit" and similar.
        const QString prefix = mode == ParamMode::ClosedOrdersPerEmployee
                                   ? QStringLiteral("ChLBoxZnP")
                                   : QStringLiteral("ChL%1BoxZnP").arg(int(mode));
        FillCashCreditList(f.checkList(prefix + QStringLiteral("CashCredit")));
        FillBranchLists(f.checkList(prefix + QStringLiteral("Oddzialy")), f.checkList(prefix + QStringLiteral("OddzialyN")));
        checkOnlyFirst(f.checkList(prefix + QStringLiteral("PayCat")));
        setAllChecked(f.checkList(prefix + QStringLiteral("Channel")), true);
        if (mode == ParamMode::KitsPerEmployee)
            f.setRadioIndex(QStringLiteral("rgPKRange"), 0);
        // A transaction is started only when a data module is given and none is active.
        // ClosedOrdersPerEmployee never starts one.
        if (mode != ParamMode::ClosedOrdersPerEmployee && m_env.dataModule && !m_env.dataModule->inTransaction())
            m_env.dataModule->startTransaction();
        if (mode == ParamMode::PartsSoldPerEmployee && m_env.dataModule)
            loadPartList();
        break;
    }
    case ParamMode::ClaimList:
        branches("ChLBoxGwarOddzialy");
        setAllChecked(f.checkList(QStringLiteral("ChLBoxGwarOrdType")), true);
        setAllChecked(f.checkList(QStringLiteral("ChLBoxGwarStatus")), true);
        break;
    case ParamMode::InventoryPrint:
        // The inventory list that the caller opened; the caller prints the row the user stands on.
        if (Query *inventories = m_env.queries->find(QStringLiteral("qryListaInw")))
            f.attachGrid(QStringLiteral("SMDBGListaInw"), inventories, &marks(QStringLiteral("SMDBGListaInw")));
        break;
    case ParamMode::InvoiceRegister: branches("ChLBoxIRExcOddzialy"); break;
    case ParamMode::OpenInventory: f.setRadioIndex(QStringLiteral("rgSortowanie"), 0); break;
    case ParamMode::TransportDocument: {
        // A stale connection is retried once. A second failure makes prepare, and so ShowDialog,
        // throw.
        openWithRetry(q(QStringLiteral("qryFirma")));
        // Only outgoing transfers carry a transport document; the filter stays after the dialog.
        q(QStringLiteral("qryListaMMHdr")).setFilter(qryListaMMHdrFilterRecord);
        if (auto *label = f.control<QLabel>(QStringLiteral("lbMM")))
            label->setText(L("Podaj zakres dat dla dokumentów przewozowych"));
        break;
    }
    case ParamMode::WorkingTimeExport:
        for (const char *box : {"chbOvertime", "chbInvoicedHours", "chbShiftPattern"})
            if (auto *c = f.control<QCheckBox>(L(box)))
                c->setChecked(true);
        if (auto *c = f.control<QCheckBox>(QStringLiteral("chbOvertimeReturns")))
            c->setChecked(false);
        break;
    case ParamMode::WorkingTimePeriod: {
        // This mode writes its period straight into ReportState: the year, month and date of
        // today, the reporting-month day from the settings, and the reporting month's bounds for
        // both date pairs.
        ReportState &st = *m_env.state;
        const DateRange month = reportingMonth(today, m_env.settings.repMonthDay);
        st.gYear = today.year();
        st.gMonth = today.month();
        st.gDay = m_env.settings.repMonthDay;
        st.gDate = today;
        st.gOdDaty = st.gPipOdDaty = month.from;
        st.gDoDaty = st.gPipDoDaty = month.to;
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- lists

void ParamDialog::FillBranchLists(QListWidget *names, QListWidget *numbers)
{
    // Both lists are filled row for row, so row i of names belongs to row i of numbers.
    // OpenSelectedBranches relies on this.
    if (!names || !numbers)
        return;
    WaitIndicator wait;
    names->clear();
    numbers->clear();
    Query &branches = q(QStringLiteral("qryOddzialy"));
    // The SQL is replaced on every fill, since OpenSelectedBranches gives the same query a
    // different statement.
    branches.setSql(allBranchesSql(m_env.settings.library));
    branches.open();
    for (bool more = branches.first(); more; more = branches.next()) {
        bool ok = false;
        const QVariant number = branches.value(QStringLiteral("LNBRAN"));
        // Only the name whose number equals the configured branch is ticked. A number that does
        // not parse as an int ticks nothing.
        const int n = number.toString().trimmed().toInt(&ok);
        addCheckItem(names, branches.value(QStringLiteral("LNBRNA")).toString().trimmed(),
                     ok && n == m_env.settings.oddzial);
        addCheckItem(numbers, number.toString().trimmed(), false);
    }
    branches.close();
}

void ParamDialog::FillCashCreditList(QListWidget *list)
{
    if (!list)
        return;
    WaitIndicator wait;
    list->clear();
    Query &types = q(QStringLiteral("qryQKF237"));
    types.close();
    types.open();
    for (bool more = types.first(); more; more = types.next())
        addCheckItem(list, cashCreditItem(types.value(QStringLiteral("JCKEY5")).toString(),
                                          types.value(QStringLiteral("JCCA22")).toString()),
                     true);
    types.close();
}

void ParamDialog::OpenSelectedBranches(QListWidget *names, QListWidget *numbers)
{
    // The numbers of the ticked names are gathered by row index. A ticked row with no matching
    // number row is skipped.
    QStringList checked;
    for (int i = 0; names && numbers && i < names->count(); ++i)
        if (names->item(i)->checkState() == Qt::Checked && i < numbers->count())
            checked << numbers->item(i)->text();
    Query &branches = q(QStringLiteral("qryOddzialy"));
    branches.setSql(selectedBranchesSql(m_env.settings.library, checked));
    // The query is left open with the chosen branches. An empty choice is passed on to
    // selectedBranchesSql as is.
    branches.open();
}

// ---------------------------------------------------------------- small handlers

void ParamDialog::StoreReportVars()
{
    ReportVars &vars = m_env.state->reportVars;
    // Only these two modes write variables here. Every other mode keeps the set emptied in
    // setTitleAndPage.
    if (m_mode == ParamMode::Period) {
        // On page 11 the dates the user chose there are the report's period.
        const bool page11 = m_page == 11;
        vars.setPair(1, QStringLiteral("OdDaty"), date(page11 ? "JvDEActiveCustomersOdDaty" : "jvDE1OdDaty"));
        vars.setPair(2, QStringLiteral("DoDaty"), date(page11 ? "JvDEActiveCustomersDoDaty" : "jvDE1DoDaty"));
    } else if (m_mode == ParamMode::OpenInventory) {
        const auto *wsad = m_form->control<QLineEdit>(QStringLiteral("edWsad"));
        vars.setPair(1, QStringLiteral("Wsad"), wsad ? wsad->text() : QString());
        vars.setPair(2, QStringLiteral("Sort"), m_form->radioIndex(QStringLiteral("rgSortowanie")));
    }
}

void ParamDialog::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    for (const char *name : {"qryPRNumerCzesci", "qryPRPrzyczyna", "qryOddzialy", "qryQKF233"})
        closeIfPresent(L(name));
}

void ParamDialog::btnCancelClick()
{
    m_result = mrCancel;
    // On a page with a back step, Cancel goes one page back instead of closing. It closes the
    // step's queries before and after showing that page, and resets the result so the dialog stays
    // open.
    const std::optional<CancelStep> step = cancelBackStep(int(m_mode), m_form->activePageName());
    if (step) {
        for (const QString &name : step->closeBeforePage)
            closeIfPresent(name);
        m_form->showPage(step->page);
        for (const QString &name : step->close)
            closeIfPresent(name);
        m_result = mrNone;
        return;
    }
    m_form->done(mrCancel);
}

void ParamDialog::JvBitBtn1Click()
{
    // This runs the normal OK path with the send flag cleared in ReportState first.
    m_env.state->SendToTeta = false;
    btnOKClick();
}

void ParamDialog::EdOrderNrExit()
{
    auto *order = m_form->control<QLineEdit>(QStringLiteral("EdOrderNr"));
    // An empty order number changes nothing. A filled one makes the search by order, so the part
    // number and the date range are cleared.
    if (!order || order->text().isEmpty())
        return;
    if (auto *part = m_form->control<QLineEdit>(QStringLiteral("EdPartNr")))
        part->clear();
    for (const char *edit : {"JvDEPAOdDaty", "JvDEPADoDaty"})
        if (auto *e = m_form->dateEdit(L(edit)))
            e->setNullableDate(QDate());
}

void ParamDialog::EdPartNrExit()
{
    auto *part = m_form->control<QLineEdit>(QStringLiteral("EdPartNr"));
    if (!part || part->text().isEmpty())
        return;
    if (auto *order = m_form->control<QLineEdit>(QStringLiteral("EdOrderNr")))
        order->clear();
    auto *from = m_form->dateEdit(QStringLiteral("JvDEPAOdDaty"));
    auto *to = m_form->dateEdit(QStringLiteral("JvDEPADoDaty"));
    // The range is filled only when the from-date is empty. Today 2026-11-15 gives 2026-11-01 to
    // 2026-11-15.
    if (from && to && from->isEmpty()) {
        from->setNullableDate(FirstDayOfMonth(m_env.today));
        to->setNullableDate(m_env.today);
    }
}

void ParamDialog::productCodeClick(const char *group, const char *combo)
{
    auto *box = m_form->control<QComboBox>(L(combo));
    // Radio index 1 means a product is chosen. Otherwise the combo is hidden and the query's
    // product text is set to empty.
    const bool chosen = m_form->radioIndex(L(group)) == 1;
    if (box)
        box->setVisible(chosen);
    if (Query *query = m_env.queries->find(QStringLiteral("qryProductCode")))
        query->setParam(QStringLiteral("pProductText"), chosen && box ? box->currentText() : QString());
}

void ParamDialog::RGProductCodeClick()
{
    productCodeClick("RGProductCode", "JvDBSearchCBoxProductCode");
}

void ParamDialog::RGProdCodeClick()
{
    productCodeClick("RGProdCode", "JvDBSearchCBoxProdCode");
}

void ParamDialog::JvDBSearchCBoxProductCodeChange(const QString &text)
{
    if (Query *query = m_env.queries->find(QStringLiteral("qryProductCode")))
        query->setParam(QStringLiteral("pProductText"), text);
}

void ParamDialog::JvDBSearchCBoxProdCodeChange(const QString &text)
{
    // Both search boxes write the same qryProductCode parameter.
    JvDBSearchCBoxProductCodeChange(text);
}

} // namespace brx
