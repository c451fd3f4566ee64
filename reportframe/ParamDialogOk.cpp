/*
 * Runs the OK button of ParamDialog: btnOKClick finds the mode's block in a static map of
 * member-function pointers and calls it, with m_result set to mrOk beforehand so a block only
 * calls keepOpen to stop the dialog from closing. The blocks check their dates through
 * datesInOrder, then write the period into ReportState, as global dates or report-variable pairs,
 * and set parameters on named queries, closing them before the parameters change and reopening
 * them under a WaitIndicator. Exceptions from a block are caught in one place: a cancelled run
 * closes the dialog as cancelled, and any other error is logged and shown while the dialog stays
 * open.
 */
#include "reportframe/ParamDialog.h"

#include "core/DialogSeam.h"
#include "core/Log.h"
#include "core/WaitIndicator.h"
#include "core/WorkProgress.h"
#include "data/fTools.h"
#include "data/frFuncStr.h"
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

// Converts a UTF-8 literal so the Polish texts survive.
QString L(const char *s)
{
    return QString::fromUtf8(s);
}


} // namespace
// ---------------------------------------------------------------- OK

const std::map<ParamMode, ParamDialog::OkBlock> &ParamDialog::okBlocks()
{
    // The map is built once, on first use; several modes share one block, such as the four period
    // modes that share okDateModes.
    static const std::map<ParamMode, OkBlock> blocks = {
        {ParamMode::Period, &ParamDialog::okDateModes},
        {ParamMode::PeriodPage24, &ParamDialog::okDateModes},
        {ParamMode::PeriodPage25, &ParamDialog::okDateModes},
        {ParamMode::PeriodPage31, &ParamDialog::okDateModes},
        {ParamMode::GoodsReceiptList, &ParamDialog::okMode2},
        {ParamMode::StockCorrectionList, &ParamDialog::okMode3},
        {ParamMode::TransferList, &ParamDialog::okMode5},
        {ParamMode::InternalIssueList, &ParamDialog::okMode7},
        {ParamMode::StockValueOnDays, &ParamDialog::okMode10},
        {ParamMode::Gb110Statement, &ParamDialog::okMode13},
        {ParamMode::InventoryPrint, &ParamDialog::okMode14},
        {ParamMode::CustomerData, &ParamDialog::okMode16},
        {ParamMode::PartsOnOrders, &ParamDialog::okMode18},
        {ParamMode::PeriodMonth, &ParamDialog::okPeriodMonth},
        {ParamMode::PeriodMonth119, &ParamDialog::okPeriodMonth},
        {ParamMode::PeriodMonth39, &ParamDialog::okPeriodMonth},
        {ParamMode::WorkingTimePeriod, &ParamDialog::okMode38},
        // The wizards and the filter and selection modes: their blocks plug in here.
        {ParamMode::GoodsReceiptCopy, &ParamDialog::okMode1},
        {ParamMode::GoodsReceiptSingleCopy, &ParamDialog::okMode30},
        {ParamMode::StockCorrectionCopy, &ParamDialog::okMode4},
        {ParamMode::TransferCopy, &ParamDialog::okMode6},
        {ParamMode::CustomerTurnover, &ParamDialog::okMode15},
        {ParamMode::SundryInvoices, &ParamDialog::okMode20},
        {ParamMode::OrderPartLineChanges, &ParamDialog::okMode21},
        {ParamMode::PartsSalesForPaymentCode, &ParamDialog::okMode22},
        {ParamMode::OrderPartLines, &ParamDialog::okMode23},
        {ParamMode::StockBelowMinimum, &ParamDialog::okMode26},
        {ParamMode::ClosedOrdersPerEmployee, &ParamDialog::okMode27},
        {ParamMode::ClaimList, &ParamDialog::okMode28},
        {ParamMode::PartsSoldPerEmployee, &ParamDialog::okMode29},
        {ParamMode::InvoiceRegister, &ParamDialog::okMode32},
        {ParamMode::OpenInventory, &ParamDialog::okMode33},
        {ParamMode::WorkingTimeExport, &ParamDialog::okMode35},
        {ParamMode::KitsPerEmployee, &ParamDialog::okMode37},
    };
    return blocks;
}

void ParamDialog::btnOKClick()
{
    SeamScope seam(m_env.seam);
    m_result = mrOk; // the button's own result; a block resets it where the dialog stays open
    const auto it = okBlocks().find(m_mode);
    // A mode without a block keeps the dialog open and shows nothing.
    if (it == okBlocks().end()) {
        keepOpen();
        return;
    }
    try {
        (this->*(it->second))();
    } catch (const WorkCancelled &) {
        // "Anuluj" on the run's progress display while the report was prepared: the dialog closes as cancelled.
        m_result = mrCancel;
        m_form->done(mrCancel);
        return;
    } catch (const std::exception &e) {
        // A half-prepared report must not go on: the user sees why and the dialog stays open.
        const auto *data = dynamic_cast<const DataError *>(&e);
        const QString message = data ? data->userMessage() : QString::fromUtf8(e.what());
        writeLog(L("Parametry wydruku, tryb %1: ").arg(int(m_mode)) + (data ? data->logText() : message));
        showError(L("Nie udało się przygotować danych raportu:\n") + message);
        keepOpen();
        return;
    }
    // A block that called keepOpen left mrNone here, so only an untouched mrOk closes the form.
    if (m_result == mrOk)
        m_form->done(mrOk);
}

void ParamDialog::keepOpen()
{
    // mrNone tells btnOKClick not to close the form after the block returns.
    m_result = mrNone;
}

void ParamDialog::showError(const QString &text)
{
    ShowError(text);
}

void ParamDialog::focus(const QString &name)
{
    if (auto *w = m_form->control<QWidget>(name)) {
        // The page is shown first because a widget on a hidden page cannot take focus; an unknown
        // name does nothing.
        m_form->showPage(m_page);
        w->setFocus(Qt::OtherFocusReason);
    }
}

QDate ParamDialog::date(const char *edit) const
{
    const NullableDateEdit *e = m_form->dateEdit(L(edit));
    // A missing edit and an empty one both give an invalid QDate, which periodError rejects.
    return e ? e->nullableDate() : QDate();
}

bool ParamDialog::datesInOrder(const char *fromEdit, const char *toEdit, const char *focusEdit)
{
    // Only the two working-time modes get a length bound from maxPeriodDays; the error focuses
    // focusEdit when given, else the start edit.
    const QString error = periodError(date(fromEdit), date(toEdit), m_env.today, maxPeriodDays(int(m_mode)));
    if (error.isEmpty())
        return true;
    showError(error);
    focus(L(focusEdit ? focusEdit : fromEdit));
    keepOpen();
    return false;
}

void ParamDialog::periodPair(const char *fromEdit, const char *toEdit)
{
    // Report variables 1 and 2 carry the names OdDaty and DoDaty with the edits' dates.
    m_env.state->reportVars.setPair(1, QStringLiteral("OdDaty"), date(fromEdit));
    m_env.state->reportVars.setPair(2, QStringLiteral("DoDaty"), date(toEdit));
}

void ParamDialog::okDateModes()
{
    ReportState &st = *m_env.state;
    // Page 11 sets only the global dates and no report variables.
    if (m_page == 11) {
        if (!datesInOrder("JvDEActiveCustomersOdDaty", "JvDEActiveCustomersDoDaty"))
            return;
        st.gOdDaty = date("JvDEActiveCustomersOdDaty");
        st.gDoDaty = date("JvDEActiveCustomersDoDaty");
        return;
    }
    if (!datesInOrder("jvDE1OdDaty", "jvDE1DoDaty"))
        return;
    // Period and PeriodPage24 also set the globals; PeriodPage25 and PeriodPage31 get only the
    // report variables below.
    if (m_mode == ParamMode::Period || m_mode == ParamMode::PeriodPage24) {
        st.gOdDaty = date("jvDE1OdDaty");
        st.gDoDaty = date("jvDE1DoDaty");
        // The mechanic hours and the workshop utilisation read the working-time period.
        st.gPipOdDaty = st.gOdDaty;
        st.gPipDoDaty = st.gDoDaty;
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
    // Closing first makes a query that is already open run again with the new parameters.
    query.close();
    query.open();
}
} // namespace

void ParamDialog::okMode2()
{
    if (!datesInOrder("JvDEPZOdDaty", "JvDEPZDoDaty"))
        return;
    Query &list = q(QStringLiteral("qryZestawieniePZ"));
    // The list is closed before its parameters change, and the branch check lists go to
    // OpenSelectedBranches before it reopens.
    list.close();
    periodPair("JvDEPZOdDaty", "JvDEPZDoDaty");
    setPeriod(list, date("JvDEPZOdDaty"), date("JvDEPZDoDaty"));
    // The indicator lives until the block ends, so it covers the branch step and the opening.
    WaitIndicator wait;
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
    WaitIndicator wait;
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
    WaitIndicator wait;
    OpenSelectedBranches(m_form->checkList(QStringLiteral("ChLBoxMMOddzialy")),
                         m_form->checkList(QStringLiteral("ChLBoxMMOddzialyN")));
    openFresh(list);
}

void ParamDialog::okMode7()
{
    if (!datesInOrder("JvDERWOdDaty", "JvDERWDoDaty"))
        return;
    periodPair("JvDERWOdDaty", "JvDERWDoDaty");
    // Only four queries take the period; the two summary queries reopened below get none here.
    for (const char *name : {"qryRWPC", "qryRWFaktury", "qryRWPC2", "qryRWFaktury2"})
        setPeriod(q(L(name)), date("JvDERWOdDaty"), date("JvDERWDoDaty"));
    WaitIndicator wait;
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
    // A negative index (no choice) is clamped to the first level; the report variable holds level
    // + 1, so the first item gives "1".
    const int level = std::max(0, m_form->radioIndex(QStringLiteral("rgBreakLvl")));
    const QDate from = date("jvDEWMOdDaty");
    const QDate to = date("jvDEWMDoDaty");
    ReportVars &vars = m_env.state->reportVars;
    periodPair("jvDEWMOdDaty", "jvDEWMDoDaty");
    vars.setPair(3, QStringLiteral("BREAKLVL"), QString::number(level + 1));
    vars.setPair(4, QStringLiteral("NrOddz"), m_env.settings.oddzial);
    Query &stock = q(QStringLiteral("qryWartMagNaDzien"));
    // The query is closed before its SQL is replaced, and the SQL is rebuilt each time from the
    // library, level and dates.
    stock.close();
    stock.setSql(wartMagNaDzienSql(m_env.settings.library, level, from, to));
    WaitIndicator wait;
    stock.open();
}

void ParamDialog::okMode13()
{
    // Errors here put the focus on the end edit.
    if (!datesInOrder("JvDEOdDatyGB111", "JvDEDoDatyGB111", "JvDEDoDatyGB111"))
        return;
    periodPair("JvDEOdDatyGB111", "JvDEDoDatyGB111");
    // The branch number is made ten characters wide with FixedField for the pNrOddz parameter.
    const QString branch = FixedField(QString::number(m_env.settings.oddzial), 10);
    const char *const names[] = {"qryGB110", "qryGB110_GW", "qryGB110_WEW", "qryGB110_KON"};
    for (const char *name : names) {
        Query &query = q(L(name));
        setPeriod(query, date("JvDEOdDatyGB111"), date("JvDEDoDatyGB111"));
        query.setParam(QStringLiteral("pNrOddz"), branch);
    }
    WaitIndicator wait;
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
    // Uses the customer-data check instead of periodError, so the start must fall in the current
    // year.
    const QString error = customerDataDateError(from, to, m_env.today);
    if (!error.isEmpty()) {
        showError(error);
        focus(QStringLiteral("JvDECDOdDaty"));
        keepOpen();
        return;
    }
    periodPair("JvDECDOdDaty", "JvDECDDoDaty");
    // The queries only get their parameters here; this block opens none.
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
    WaitIndicator wait;
    parts.open();
}

void ParamDialog::okPeriodMonth()
{
    const int monthIndex = m_form->radioIndex(QStringLiteral("RGMonth"));
    const int yearIndex = m_form->radioIndex(QStringLiteral("RGYear"));
    const std::optional<PeriodMonth> month =
        periodMonth(monthIndex, m_form->radioItems(QStringLiteral("RGYear")), yearIndex);
    // A negative index (no choice) or an unparsable year makes periodMonth return nothing, and
    // periodMonthAllowed must also accept the pair for today.
    if (!month || !periodMonthAllowed(monthIndex, yearIndex, m_env.today)) {
        showError(L("Błędny okres"));
        focus(QStringLiteral("RGMonth"));
        keepOpen();
        return;
    }
    ReportState &st = *m_env.state;
    // The global date is the first of the month; both the report period and the working-time
    // period cover the whole month.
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
    // Both periods take the same dates, which datesInOrder has already bounded to 31 days for this
    // mode.
    st.gOdDaty = st.gPipOdDaty = date("jvDEPIPOdDaty");
    st.gDoDaty = st.gPipDoDaty = date("jvDEPIPDoDaty");
}

void ParamDialog::okNotBuiltYet()
{
    keepOpen();
}

} // namespace brx
