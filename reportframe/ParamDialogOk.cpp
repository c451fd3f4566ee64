#include "reportframe/ParamDialog.h"

#include "app/SqlWaitCursor.h"
#include "app/fTools.h"
#include "app/frFuncStr.h"
#include "core/DialogSeam.h"
#include "core/Log.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialogLogic.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"

#include <QWidget>

#include <optional>

// The OK step of the print-parameter dialog: the dispatch from mode to block, the steps the blocks share
// and the blocks of the date and period modes. The blocks of further modes go into files of their own.

namespace brx {

namespace {

QString L(const char *s)
{
    return QString::fromUtf8(s);
}


} // namespace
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
        {1, &ParamDialog::okMode1},  {30, &ParamDialog::okMode30}, {4, &ParamDialog::okMode4},
        {6, &ParamDialog::okMode6},  {15, &ParamDialog::okMode15},      {20, &ParamDialog::okMode20},
        {21, &ParamDialog::okMode21}, {22, &ParamDialog::okMode22}, {23, &ParamDialog::okMode23},
        {26, &ParamDialog::okMode26}, {27, &ParamDialog::okMode27}, {28, &ParamDialog::okMode28},
        {29, &ParamDialog::okMode29}, {32, &ParamDialog::okMode32}, {33, &ParamDialog::okMode33},
        {35, &ParamDialog::okMode35}, {37, &ParamDialog::okMode37},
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
    m_env.state->reportVars.setPair(1, QStringLiteral("OdDaty"), date(fromEdit));
    m_env.state->reportVars.setPair(2, QStringLiteral("DoDaty"), date(toEdit));
}

void ParamDialog::okDateModes()
{
    ReportState &st = *m_env.state;
    if (m_page == 11) {
        if (!datesInOrder("JvDEActiveCustomersOdDaty", "JvDEActiveCustomersDoDaty"))
            return;
        st.gOdDaty = date("JvDEActiveCustomersOdDaty");
        st.gDoDaty = date("JvDEActiveCustomersDoDaty");
        return;
    }
    if (!datesInOrder("jvDE1OdDaty", "jvDE1DoDaty"))
        return;
    if (m_mode == 0 || m_mode == 24) {
        st.gOdDaty = date("jvDE1OdDaty");
        st.gDoDaty = date("jvDE1DoDaty");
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
    ReportVars &vars = m_env.state->reportVars;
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
        query.setParam(QStringLiteral("pNrOddz"), branch);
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
    ReportState &st = *m_env.state;
    st.gDay = 1;
    st.gYear = month->year;
    st.gMonth = month->month;
    st.gDate = QDate(month->year, month->month, 1);
    st.gOdDaty = st.gPipOdDaty = month->from;
    st.gDoDaty = st.gPipDoDaty = month->to;
}

void ParamDialog::okMode38()
{
    if (!datesInOrder("jvDEPIPOdDaty", "jvDEPIPDoDaty"))
        return;
    ReportState &st = *m_env.state;
    st.gOdDaty = st.gPipOdDaty = date("jvDEPIPOdDaty");
    st.gDoDaty = st.gPipDoDaty = date("jvDEPIPDoDaty");
}

void ParamDialog::okNotBuiltYet()
{
    keepOpen();
}

} // namespace brx
