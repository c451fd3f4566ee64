#include "reportframe/ParamDialog.h"

#include "app/SqlWaitCursor.h"
#include "app/fDM.h"
#include "app/fTools.h"
#include "app/frFuncStr.h"
#include "core/DialogSeam.h"
#include "core/Log.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "dataset/RowMarks.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialogLogic.h"
#include "reportframe/ReportContext.h"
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

QString L(const char *s)
{
    return QString::fromUtf8(s);
}

// Installs the caller's seam while a handler runs (the seam in force when none was given).
class SeamScope
{
public:
    explicit SeamScope(DialogSeam *seam)
    {
        if (seam)
            m_guard.emplace(seam);
    }

private:
    std::optional<DialogSeamGuard> m_guard;
};

void setAllChecked(QListWidget *list, bool checked)
{
    for (int i = 0; list && i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void checkOnlyFirst(QListWidget *list)
{
    setAllChecked(list, false);
    if (list && list->count() > 0)
        list->item(0)->setCheckState(Qt::Checked);
}

QListWidgetItem *addCheckItem(QListWidget *list, const QString &text, bool checked)
{
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// The queries whose branch parameter the dialog sets before every run, with how it is written.
enum class BranchParam { Integer, Text10 };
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
    {"qryStockBelowMin", "pNrOddz", BranchParam::Integer},  {"qryPRNumerCzesci", "pNrOddzNum", BranchParam::Integer},
    {"qryListaPR", "pNrOddz", BranchParam::Text10},
};

} // namespace

ParamDialog::ParamDialog(Environment env) : m_env(std::move(env))
{
    if (!m_env.context || !m_env.queries)
        throw DataError(L("Okno parametrów wydruku nie ma danych okna głównego."));
}

ParamDialog::~ParamDialog() = default;

int ParamDialog::ShowDialog(const Environment &env, int mode, int page, const QString &title)
{
    ParamDialog dialog(env);
    dialog.prepare(mode, page, title);
    return dialog.exec();
}

RowMarks &ParamDialog::marks(const QString &gridName)
{
    std::unique_ptr<RowMarks> &m = m_marks[gridName];
    if (!m)
        m = std::make_unique<RowMarks>();
    return *m;
}

Query &ParamDialog::q(const QString &name) const
{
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
        query.close();
        query.open();
    } catch (const DataError &e) {
        writeLog(e.logText());
        query.close();
        query.open();
    }
}

void ParamDialog::setTitleAndPage(int mode, int page, const QString &title)
{
    m_form->setTitle(title);
    m_form->showPage(page);
    m_page = page;
    m_mode = mode;
    m_env.context->reportVars.reset();
}

void ParamDialog::prepare(int mode, int page, const QString &title)
{
    SeamScope seam(m_env.seam);
    m_form = std::make_unique<TfrmParametryWydruku>();
    m_form->resize(696, 480);
    m_result = mrNone;
    m_closed = false;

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
        SqlWaitCursor wait;
        if (m_env.statusLine)
            m_env.statusLine(L("Połączenie do bazy - proszę czekać"));
        openWithRetry(q(QStringLiteral("qryOddz")));
        if (m_env.statusLine)
            m_env.statusLine(QString());
    }

    setTitleAndPage(mode, page, title);
    applyPresets(mode);
    if (mode == 34) {
        setTitleAndPage(6, page, title);
        applyPresets(6);
    }

    QObject::connect(m_form->btnOK(), &QPushButton::clicked, this, [this] { btnOKClick(); });
    QObject::connect(m_form->btnCancel(), &QPushButton::clicked, this, [this] { btnCancelClick(); });
    if (auto *b = m_form->control<QPushButton>(QStringLiteral("JvBitBtn1")))
        QObject::connect(b, &QPushButton::clicked, this, [this] { JvBitBtn1Click(); });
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
    QObject::connect(m_form.get(), &QDialog::finished, this, [this] { FormClose(); });
}

int ParamDialog::exec()
{
    const int result = m_form->exec() == mrOk ? mrOk : mrCancel;
    if (result == mrOk) {
        SeamScope seam(m_env.seam);
        StoreReportVars();
    }
    return result;
}

void ParamDialog::applyPresets(int mode)
{
    TfrmParametryWydruku &f = *m_form;
    const QDate today = m_env.today;

    // Every date pair of the mode first: the table of presets decides them.
    for (const DatePreset &p : datePresets(mode, m_page, today, m_env.settings.repMonthDay)) {
        if (auto *from = f.dateEdit(p.fromEdit))
            from->setNullableDate(p.range.from);
        if (auto *to = f.dateEdit(p.toEdit))
            to->setNullableDate(p.range.to);
    }
    const DialogSize size = dialogSize(mode);
    if (size.size != f.size())
        f.resizeDialog(size.size.width(), size.size.height(), size.moveButtons);

    const auto show = [&f](const char *panel, bool visible) {
        if (auto *w = f.control<QWidget>(L(panel)))
            w->setVisible(visible);
    };
    const auto branches = [this, &f](const char *names) {
        FillBranchLists(f.checkList(L(names)), f.checkList(L(names) + QLatin1Char('N')));
    };
    const auto fillSearchCombo = [this, &f](const char *combo) {
        Query &codes = q(QStringLiteral("qryQKF233"));
        codes.close();
        codes.open();
        if (auto *box = f.control<QComboBox>(L(combo))) {
            const QSignalBlocker block(box);
            box->clear();
            for (bool more = codes.first(); more; more = codes.next())
                box->addItem(codes.value(QStringLiteral("IYCA25")).toString().trimmed());
        }
    };

    if (mode == 19 || mode == 39 || mode == 119) {
        const PeriodMonthChoice choice = periodMonthPreset(mode, today);
        f.setRadioItems(QStringLiteral("RGYear"), choice.yearItems);
        f.setRadioIndex(QStringLiteral("RGMonth"), choice.monthIndex);
        f.setRadioIndex(QStringLiteral("RGYear"), choice.yearIndex);
    }

    switch (mode) {
    case 1: case 2: case 30:
        show("PnlPZ", mode == 2);
        branches("ChLBoxPZOddzialy");
        break;
    case 3: case 4:
        show("PnlPR", mode == 3);
        branches("ChLBoxPROddzialy");
        break;
    case 5: case 6:
        show("PnlMM", mode == 5);
        branches("ChLBoxMMOddzialy");
        break;
    case 7: branches("ChLBoxRWOddzialy"); break;
    case 15:
        branches("ChLBoxCTOOddzialy");
        fillSearchCombo("JvDBSearchCBoxProductCode");
        break;
    case 26: fillSearchCombo("JvDBSearchCBoxProdCode"); break;
    case 27: case 29: case 37: {
        // The order queries get their unaltered templates back before every run of these modes.
        for (const char *name : {"qryZlecPracHdr", "qryZlecPracDet", "qryZlecPracqkf012"})
            if (Query *query = m_env.queries->find(L(name)))
                query->restoreSql();
        const QString prefix = mode == 27 ? QStringLiteral("ChLBoxZnP") : QStringLiteral("ChL%1BoxZnP").arg(mode);
        FillCashCreditList(f.checkList(prefix + QStringLiteral("CashCredit")));
        FillBranchLists(f.checkList(prefix + QStringLiteral("Oddzialy")), f.checkList(prefix + QStringLiteral("OddzialyN")));
        checkOnlyFirst(f.checkList(prefix + QStringLiteral("PayCat")));
        setAllChecked(f.checkList(prefix + QStringLiteral("Channel")), true);
        if (mode == 37)
            f.setRadioIndex(QStringLiteral("rgPKRange"), 0);
        if (mode != 27 && m_env.dataModule && !m_env.dataModule->inTransaction())
            m_env.dataModule->startTransaction();
        break;
    }
    case 28:
        branches("ChLBoxGwarOddzialy");
        setAllChecked(f.checkList(QStringLiteral("ChLBoxGwarOrdType")), true);
        setAllChecked(f.checkList(QStringLiteral("ChLBoxGwarStatus")), true);
        break;
    case 14:
        // The inventory list that the caller opened; the caller prints the row the user stands on.
        if (Query *inventories = m_env.queries->find(QStringLiteral("qryListaInw")))
            f.attachGrid(QStringLiteral("SMDBGListaInw"), inventories, &marks(QStringLiteral("SMDBGListaInw")));
        break;
    case 32: branches("ChLBoxIRExcOddzialy"); break;
    case 33: f.setRadioIndex(QStringLiteral("rgSortowanie"), 0); break;
    case 34: {
        openWithRetry(q(QStringLiteral("qryFirma")));
        // Only outgoing transfers carry a transport document; the filter stays after the dialog.
        q(QStringLiteral("qryListaMMHdr")).setFilter([](const DataSet &row) {
            return row.value(QStringLiteral("DXCDE1")).toString().trimmed() == QLatin1String("M");
        });
        if (auto *label = f.control<QLabel>(QStringLiteral("lbMM")))
            label->setText(L("Podaj zakres dat dla dokumentów przewozowych"));
        break;
    }
    case 35:
        for (const char *box : {"chbOvertime", "chbInvoicedHours", "chbShiftPattern"})
            if (auto *c = f.control<QCheckBox>(L(box)))
                c->setChecked(true);
        if (auto *c = f.control<QCheckBox>(QStringLiteral("chbOvertimeReturns")))
            c->setChecked(false);
        break;
    case 38: {
        ReportContext &ctx = *m_env.context;
        const DateRange month = reportingMonth(today, m_env.settings.repMonthDay);
        ctx.gYear = today.year();
        ctx.gMonth = today.month();
        ctx.gDay = m_env.settings.repMonthDay;
        ctx.gDate = today;
        ctx.gOdDaty = ctx.gPipOdDaty = month.from;
        ctx.gDoDaty = ctx.gPipDoDaty = month.to;
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- lists

void ParamDialog::FillBranchLists(QListWidget *names, QListWidget *numbers)
{
    if (!names || !numbers)
        return;
    SqlWaitCursor wait;
    names->clear();
    numbers->clear();
    Query &branches = q(QStringLiteral("qryOddzialy"));
    branches.setSql(allBranchesSql(m_env.settings.library));
    branches.open();
    for (bool more = branches.first(); more; more = branches.next()) {
        bool ok = false;
        const QVariant number = branches.value(QStringLiteral("LNBRAN"));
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
    SqlWaitCursor wait;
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
    QStringList checked;
    for (int i = 0; names && numbers && i < names->count(); ++i)
        if (names->item(i)->checkState() == Qt::Checked && i < numbers->count())
            checked << numbers->item(i)->text();
    Query &branches = q(QStringLiteral("qryOddzialy"));
    branches.setSql(selectedBranchesSql(m_env.settings.library, checked));
    branches.open();
}

// ---------------------------------------------------------------- small handlers

void ParamDialog::StoreReportVars()
{
    ReportVars &vars = m_env.context->reportVars;
    if (m_mode == 0) {
        // On page 11 the dates the user chose there are the report's period.
        const bool page11 = m_page == 11;
        vars.setPair(1, QStringLiteral("OdDaty"), date(page11 ? "JvDEActiveCustomersOdDaty" : "jvDE1OdDaty"));
        vars.setPair(2, QStringLiteral("DoDaty"), date(page11 ? "JvDEActiveCustomersDoDaty" : "jvDE1DoDaty"));
    } else if (m_mode == 33) {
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
    const std::optional<CancelStep> step = cancelBackStep(m_mode, m_form->activePageName());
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
    m_env.context->SendToTeta = false;
    btnOKClick();
}

void ParamDialog::EdOrderNrExit()
{
    auto *order = m_form->control<QLineEdit>(QStringLiteral("EdOrderNr"));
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
    if (from && to && from->isEmpty()) {
        from->setNullableDate(FirstDayOfMonth(m_env.today));
        to->setNullableDate(m_env.today);
    }
}

void ParamDialog::productCodeClick(const char *group, const char *combo)
{
    auto *box = m_form->control<QComboBox>(L(combo));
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
    JvDBSearchCBoxProductCodeChange(text);
}

// ---------------------------------------------------------------- OK

const std::map<int, ParamDialog::OkBlock> &ParamDialog::okBlocks()
{
    static const std::map<int, OkBlock> blocks = {
        {0, &ParamDialog::okDateModes},   {24, &ParamDialog::okDateModes},  {25, &ParamDialog::okDateModes},
        {31, &ParamDialog::okDateModes},  {2, &ParamDialog::okMode2},       {3, &ParamDialog::okMode3},
        {5, &ParamDialog::okMode5},       {7, &ParamDialog::okMode7},       {10, &ParamDialog::okMode10},
        {13, &ParamDialog::okMode13},     {14, &ParamDialog::okMode14},     {16, &ParamDialog::okMode16},
        {18, &ParamDialog::okMode18},     {19, &ParamDialog::okPeriodMonth}, {119, &ParamDialog::okPeriodMonth},
        {39, &ParamDialog::okPeriodMonth}, {38, &ParamDialog::okMode38},
        // The wizards and the filter and selection modes: their blocks plug in here.
        {1, &ParamDialog::okNotBuiltYet},  {30, &ParamDialog::okNotBuiltYet}, {4, &ParamDialog::okNotBuiltYet},
        {6, &ParamDialog::okNotBuiltYet},  {15, &ParamDialog::okNotBuiltYet}, {20, &ParamDialog::okNotBuiltYet},
        {21, &ParamDialog::okNotBuiltYet}, {22, &ParamDialog::okNotBuiltYet}, {23, &ParamDialog::okNotBuiltYet},
        {26, &ParamDialog::okNotBuiltYet}, {27, &ParamDialog::okNotBuiltYet}, {28, &ParamDialog::okNotBuiltYet},
        {29, &ParamDialog::okNotBuiltYet}, {32, &ParamDialog::okNotBuiltYet}, {33, &ParamDialog::okNotBuiltYet},
        {35, &ParamDialog::okNotBuiltYet}, {37, &ParamDialog::okNotBuiltYet},
    };
    return blocks;
}

void ParamDialog::btnOKClick()
{
    SeamScope seam(m_env.seam);
    m_result = mrOk; // the button's own result; a block resets it where the dialog stays open
    const auto it = okBlocks().find(m_mode);
    if (it == okBlocks().end()) {
        keepOpen();
        return;
    }
    try {
        (this->*(it->second))();
    } catch (const std::exception &e) {
        // A half-prepared report must not go on: the user sees why and the dialog stays open.
        const auto *data = dynamic_cast<const DataError *>(&e);
        const QString message = data ? data->userMessage() : QString::fromUtf8(e.what());
        writeLog(L("Parametry wydruku, tryb %1: ").arg(m_mode) + (data ? data->logText() : message));
        showError(L("Nie udało się przygotować danych raportu:\n") + message);
        keepOpen();
        return;
    }
    if (m_result == mrOk)
        m_form->done(mrOk);
}

void ParamDialog::keepOpen()
{
    m_result = mrNone;
}

void ParamDialog::showError(const QString &text)
{
    ShowError(text);
}

void ParamDialog::focus(const QString &name)
{
    if (auto *w = m_form->control<QWidget>(name)) {
        m_form->showPage(m_page);
        w->setFocus(Qt::OtherFocusReason);
    }
}

QDate ParamDialog::date(const char *edit) const
{
    const NullableDateEdit *e = m_form->dateEdit(L(edit));
    return e ? e->nullableDate() : QDate();
}

bool ParamDialog::datesInOrder(const char *fromEdit, const char *toEdit, const char *focusEdit)
{
    const QDate from = date(fromEdit);
    const QDate to = date(toEdit);
    // An empty edit is no date at all, so it cannot pass either.
    if (from.isValid() && to.isValid() && to >= from)
        return true;
    showError(L("Błędna data"));
    focus(L(focusEdit ? focusEdit : fromEdit));
    keepOpen();
    return false;
}

void ParamDialog::periodPair(const char *fromEdit, const char *toEdit)
{
    m_env.context->reportVars.setPair(1, QStringLiteral("OdDaty"), date(fromEdit));
    m_env.context->reportVars.setPair(2, QStringLiteral("DoDaty"), date(toEdit));
}

void ParamDialog::okDateModes()
{
    ReportContext &ctx = *m_env.context;
    if (m_page == 11) {
        if (!datesInOrder("JvDEActiveCustomersOdDaty", "JvDEActiveCustomersDoDaty"))
            return;
        ctx.gOdDaty = date("JvDEActiveCustomersOdDaty");
        ctx.gDoDaty = date("JvDEActiveCustomersDoDaty");
        return;
    }
    if (!datesInOrder("jvDE1OdDaty", "jvDE1DoDaty"))
        return;
    if (m_mode == 0 || m_mode == 24) {
        ctx.gOdDaty = date("jvDE1OdDaty");
        ctx.gDoDaty = date("jvDE1DoDaty");
    }
    periodPair("jvDE1OdDaty", "jvDE1DoDaty");
}

namespace {
void setPeriod(Query &query, const QDate &from, const QDate &to)
{
    query.setParam(QStringLiteral("OdDaty"), from);
    query.setParam(QStringLiteral("DoDaty"), to);
}
void openFresh(Query &query)
{
    query.close();
    query.open();
}
} // namespace

void ParamDialog::okMode2()
{
    if (!datesInOrder("JvDEPZOdDaty", "JvDEPZDoDaty"))
        return;
    Query &list = q(QStringLiteral("qryZestawieniePZ"));
    list.close();
    periodPair("JvDEPZOdDaty", "JvDEPZDoDaty");
    setPeriod(list, date("JvDEPZOdDaty"), date("JvDEPZDoDaty"));
    SqlWaitCursor wait;
    OpenSelectedBranches(m_form->checkList(QStringLiteral("ChLBoxPZOddzialy")),
                         m_form->checkList(QStringLiteral("ChLBoxPZOddzialyN")));
    openFresh(list);
}

void ParamDialog::okMode3()
{
    if (!datesInOrder("JvDEPROdDaty", "JvDEPRDoDaty"))
        return;
    Query &list = q(QStringLiteral("qryZestawieniePR"));
    Query &reasons = q(QStringLiteral("qryPrzyczynaPR"));
    list.close();
    reasons.close();
    // Dates reach the reports as "yyyy-mm-dd" everywhere already; no process-wide format to set.
    periodPair("JvDEPROdDaty", "JvDEPRDoDaty");
    setPeriod(list, date("JvDEPROdDaty"), date("JvDEPRDoDaty"));
    SqlWaitCursor wait;
    OpenSelectedBranches(m_form->checkList(QStringLiteral("ChLBoxPROddzialy")),
                         m_form->checkList(QStringLiteral("ChLBoxPROddzialyN")));
    openFresh(list);
    openFresh(reasons);
}

void ParamDialog::okMode5()
{
    if (!datesInOrder("JvDEMMOdDaty", "JvDEMMDoDaty"))
        return;
    Query &list = q(QStringLiteral("qryListaMMHdr"));
    list.close();
    setPeriod(list, date("JvDEMMOdDaty"), date("JvDEMMDoDaty"));
    periodPair("JvDEMMOdDaty", "JvDEMMDoDaty");
    SqlWaitCursor wait;
    OpenSelectedBranches(m_form->checkList(QStringLiteral("ChLBoxMMOddzialy")),
                         m_form->checkList(QStringLiteral("ChLBoxMMOddzialyN")));
    openFresh(list);
}

void ParamDialog::okMode7()
{
    if (!datesInOrder("JvDERWOdDaty", "JvDERWDoDaty"))
        return;
    periodPair("JvDERWOdDaty", "JvDERWDoDaty");
    for (const char *name : {"qryRWPC", "qryRWFaktury", "qryRWPC2", "qryRWFaktury2"})
        setPeriod(q(L(name)), date("JvDERWOdDaty"), date("JvDERWDoDaty"));
    SqlWaitCursor wait;
    OpenSelectedBranches(m_form->checkList(QStringLiteral("ChLBoxRWOddzialy")),
                         m_form->checkList(QStringLiteral("ChLBoxRWOddzialyN")));
    for (const char *name : {"qryRWPC", "qryRWFaktury", "qryZestawienieRW163", "qryRWPC2", "qryRWFaktury2",
                             "qryZestawienieRW102"})
        openFresh(q(L(name)));
}

void ParamDialog::okMode10()
{
    if (!datesInOrder("jvDEWMOdDaty", "jvDEWMDoDaty"))
        return;
    const int level = std::max(0, m_form->radioIndex(QStringLiteral("rgBreakLvl")));
    const QDate from = date("jvDEWMOdDaty");
    const QDate to = date("jvDEWMDoDaty");
    ReportVars &vars = m_env.context->reportVars;
    periodPair("jvDEWMOdDaty", "jvDEWMDoDaty");
    vars.setPair(3, QStringLiteral("BREAKLVL"), QString::number(level + 1));
    vars.setPair(4, QStringLiteral("NrOddz"), m_env.settings.oddzial);
    Query &stock = q(QStringLiteral("qryWartMagNaDzien"));
    stock.close();
    stock.setSql(wartMagNaDzienSql(m_env.settings.library, level, from, to));
    SqlWaitCursor wait;
    stock.open();
}

void ParamDialog::okMode13()
{
    if (!datesInOrder("JvDEOdDatyGB111", "JvDEDoDatyGB111", "JvDEDoDatyGB111"))
        return;
    periodPair("JvDEOdDatyGB111", "JvDEDoDatyGB111");
    const QString branch = FixedField(QString::number(m_env.settings.oddzial), 10);
    const char *const names[] = {"qryGB110", "qryGB110_GW", "qryGB110_WEW", "qryGB110_KON"};
    for (const char *name : names) {
        Query &query = q(L(name));
        setPeriod(query, date("JvDEOdDatyGB111"), date("JvDEDoDatyGB111"));
        query.setParam(QStringLiteral("Oddzial"), branch);
    }
    SqlWaitCursor wait;
    for (const char *name : names)
        openFresh(q(L(name)));
}

void ParamDialog::okMode14()
{
    // The caller prints the inventory row current in the page's grid.
}

void ParamDialog::okMode16()
{
    const QDate from = date("JvDECDOdDaty");
    const QDate to = date("JvDECDDoDaty");
    const QString error = customerDataDateError(from, to, m_env.today);
    if (!error.isEmpty()) {
        showError(error);
        focus(QStringLiteral("JvDECDOdDaty"));
        keepOpen();
        return;
    }
    periodPair("JvDECDOdDaty", "JvDECDDoDaty");
    setPeriod(q(QStringLiteral("qryCustomerList")), from, to);
    const CustomerDataDates d = customerDataDates(from, to, m_env.today);
    Query &turnover = q(QStringLiteral("qryCustTOperiod"));
    turnover.setParam(QStringLiteral("OdDaty2"), d.odDaty2);
    turnover.setParam(QStringLiteral("DoDaty2"), d.doDaty2);
    turnover.setParam(QStringLiteral("OdDaty3"), d.odDaty3);
    turnover.setParam(QStringLiteral("DoDaty3"), d.doDaty3);
    turnover.setParam(QStringLiteral("OdDaty4"), d.odDaty4);
    turnover.setParam(QStringLiteral("DoDaty4"), d.doDaty4);
}

void ParamDialog::okMode18()
{
    if (!datesInOrder("JvDEPonOOdDaty", "JvDEPonODoDaty"))
        return;
    Query &parts = q(QStringLiteral("qryPartsOnOrders"));
    parts.close();
    periodPair("JvDEPonOOdDaty", "JvDEPonODoDaty");
    setPeriod(parts, date("JvDEPonOOdDaty"), date("JvDEPonODoDaty"));
    SqlWaitCursor wait;
    parts.open();
}

void ParamDialog::okPeriodMonth()
{
    const int monthIndex = m_form->radioIndex(QStringLiteral("RGMonth"));
    const int yearIndex = m_form->radioIndex(QStringLiteral("RGYear"));
    const std::optional<PeriodMonth> month =
        periodMonth(monthIndex, m_form->radioItems(QStringLiteral("RGYear")), yearIndex);
    if (!month || !periodMonthAllowed(monthIndex, yearIndex, m_env.today)) {
        showError(L("Błędny okres"));
        focus(QStringLiteral("RGMonth"));
        keepOpen();
        return;
    }
    ReportContext &ctx = *m_env.context;
    ctx.gDay = 1;
    ctx.gYear = month->year;
    ctx.gMonth = month->month;
    ctx.gDate = QDate(month->year, month->month, 1);
    ctx.gOdDaty = ctx.gPipOdDaty = month->from;
    ctx.gDoDaty = ctx.gPipDoDaty = month->to;
}

void ParamDialog::okMode38()
{
    if (!datesInOrder("jvDEPIPOdDaty", "jvDEPIPDoDaty"))
        return;
    ReportContext &ctx = *m_env.context;
    ctx.gOdDaty = ctx.gPipOdDaty = date("jvDEPIPOdDaty");
    ctx.gDoDaty = ctx.gPipDoDaty = date("jvDEPIPDoDaty");
}

void ParamDialog::okNotBuiltYet()
{
    keepOpen();
}

} // namespace brx
