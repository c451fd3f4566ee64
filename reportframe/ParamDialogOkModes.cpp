/*
 * OK handlers of five report pages, each checking its inputs in turn and stopping with keepOpen on
 * the first refusal, mostly after an error and a focus. Accepted input goes into ReportState
 * globals and numbered report variables. Mode 22 also rebuilds and opens its two queries, and mode
 * 28 rebuilds qryGwarKontr and replaces its words without opening it. Modes 32 and 35 only set
 * state, and mode 33 only validates. isChecked and rowsChecked read check boxes and list rows,
 * treating a missing control as unchecked or empty.
 */
#include "reportframe/ParamDialog.h"

#include "core/WaitIndicator.h"
#include "data/HostConnection.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialogFilters.h"
#include "reportframe/ParamDialogLogic.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

// The OK blocks of the parts sales for a payment code (22), the claim list (28), the invoice register (32),
// the open inventory (33) and the working-time export (35).

namespace brx {

namespace {

QString L(const char *s)
{
    return QString::fromUtf8(s);
}

// One flag per row, in row order; a null list gives an empty list.
QList<bool> rowsChecked(const QListWidget *list)
{
    QList<bool> out;
    for (int i = 0; list && i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked);
    return out;
}

} // namespace

// A missing check box counts as unchecked.
bool ParamDialog::isChecked(const char *box) const
{
    const auto *b = m_form->control<QCheckBox>(L(box));
    return b && b->isChecked();
}

void ParamDialog::okMode22()
{
    const QString paymentCode = lineText("EdPC");
    // The payment code is required and is checked before the dates.
    if (paymentCode.isEmpty()) {
        showError(L("Brak kodu płatności"));
        focus(QStringLiteral("EdPC"));
        keepOpen();
        return;
    }
    if (!datesInOrder("JvDEPSOdDaty", "JvDEPSDoDaty"))
        return;
    const QDate from = date("JvDEPSOdDaty");
    const QDate to = date("JvDEPSDoDaty");
    const QString customer = lineText("EdPartsSalesCustomer");
    ReportState &st = *m_env.state;
    // The code and dates go into ReportState globals as well as into report variables.
    st.gPaymentCode = paymentCode;
    st.gOdDaty = from;
    st.gDoDaty = to;
    periodPair("JvDEPSOdDaty", "JvDEPSDoDaty");
    st.reportVars.setPair(3, QStringLiteral("PC"), paymentCode);
    st.reportVars.setPair(4, QStringLiteral("Customer"), customer);

    WaitIndicator wait;
    // qryRegNo is closed before the queries are rebuilt and reopened at the end only if it exists
    // and is still inactive.
    closeIfPresent(QStringLiteral("qryRegNo"));
    const int branch = m_env.settings.oddzial;
    // Closes the query, builds its SQL with the library substituted, binds the payment code and
    // the customer when one was typed, then opens it; countersOnly is true for qryPartsSalesPC and
    // false for qryPartsSalesPC_Lada.
    const auto prepare = [&](Query &query, bool countersOnly) {
        query.close();
        query.setSql(substituteLibrary(partsSalesPCSql(branch, from, to, countersOnly, !customer.isEmpty()),
                                       m_env.settings.library));
        // Typed values reach the host as values only.
        query.setParam(QStringLiteral("pPC"), paymentCode);
        if (!customer.isEmpty())
            query.setParam(QStringLiteral("pCustomer"), customer);
        query.open();
    };
    prepare(q(QStringLiteral("qryPartsSalesPC")), true);
    prepare(q(QStringLiteral("qryPartsSalesPC_Lada")), false);
    if (Query *regNo = m_env.queries->find(QStringLiteral("qryRegNo")); regNo && !regNo->isActive())
        regNo->open();
}

void ParamDialog::okMode28()
{
    periodPair("JvDEGwarOdDaty", "JvDEGwarDoDaty");
    // Claim types are refused on empty names, statuses on an empty list.
    const CheckedCodes types = claimTypes(rowsChecked(m_form->checkList(QStringLiteral("ChLBoxGwarOrdType"))));
    if (types.names.isEmpty()) {
        showError(L("Wybierz typ/y wniosków"));
        focus(QStringLiteral("ChLBoxGwarOrdType"));
        keepOpen();
        return;
    }
    const CheckedCodes statuses = claimStatuses(rowsChecked(m_form->checkList(QStringLiteral("ChLBoxGwarStatus"))));
    if (statuses.list.isEmpty()) {
        showError(L("Wybierz status wniosków"));
        focus(QStringLiteral("ChLBoxGwarStatus"));
        keepOpen();
        return;
    }
    const QListWidget *names = m_form->checkList(QStringLiteral("ChLBoxGwarOddzialy"));
    const QListWidget *numbers = m_form->checkList(QStringLiteral("ChLBoxGwarOddzialyN"));
    QString branchNames;
    QStringList branchNumbers;
    for (int i = 0; names && numbers && i < names->count() && i < numbers->count(); ++i) {
        if (names->item(i)->checkState() != Qt::Checked)
            continue;
        // Each checked name adds a space before and a comma after, so A and B give " A,  B, " with
        // the trailing comma kept.
        branchNames += QLatin1Char(' ') + names->item(i)->text() + L(", ");
        // Branch numbers go through branchNumberForSql before checkedCodesList joins them.
        branchNumbers << branchNumberForSql(numbers->item(i)->text());
    }
    if (branchNames.isEmpty()) {
        showError(L("Wybierz oddział/y"));
        focus(QStringLiteral("ChLBoxGwarOddzialy"));
        keepOpen();
        return;
    }
    ReportVars &vars = m_env.state->reportVars;
    vars.setPair(3, QStringLiteral("Branches"), branchNames);
    vars.setPair(4, QStringLiteral("ClaimType"), types.names);
    vars.setPair(5, QStringLiteral("ClaimStatus"), statuses.names);
    Query &claims = q(QStringLiteral("qryGwarKontr"));
    // The SQL is rebuilt and its three words replaced, but the query is not opened here.
    claims.close();
    claims.setSql(gwarKontrSql(m_env.settings.library));
    claims.replaceWord(QStringLiteral("parBranch"), checkedCodesList(branchNumbers));
    claims.replaceWord(QStringLiteral("parClaimStatus"), statuses.list);
    claims.replaceWord(QStringLiteral("parClaimType"), types.list);
}

void ParamDialog::okMode32()
{
    if (!datesInOrder("JvDEIRExcOdDaty", "JvDEIRExcDoDaty"))
        return;
    periodPair("JvDEIRExcOdDaty", "JvDEIRExcDoDaty");
    const QListWidget *names = m_form->checkList(QStringLiteral("ChLBoxIRExcOddzialy"));
    const QListWidget *numbers = m_form->checkList(QStringLiteral("ChLBoxIRExcOddzialyN"));
    QStringList branchNumbers;
    // Only checked rows give numbers, paired by row with the names list up to the shorter list.
    for (int i = 0; names && numbers && i < names->count() && i < numbers->count(); ++i)
        if (names->item(i)->checkState() == Qt::Checked)
            branchNumbers << branchNumberForSql(numbers->item(i)->text());
    if (branchNumbers.isEmpty()) {
        showError(L("Wybierz oddział/y"));
        focus(QStringLiteral("ChLBoxIRExcOddzialy"));
        keepOpen();
        return;
    }
    // The register pastes the list into its own SQL: only checked digits go in.
    m_env.state->reportVars.setPair(3, QStringLiteral("Branches"), checkedCodesList(branchNumbers));
}

void ParamDialog::okMode33()
{
    // A whitespace-only number counts as empty; the dialog stays open with a message but no
    // control is focused.
    if (lineText("edWsad").trimmed().isEmpty()) {
        showError(L("Proszę podać numer inwentaryzacji"));
        keepOpen();
    }
}

void ParamDialog::okMode35()
{
    // The hours period is checked before the shift-pattern period; either refusal ends the
    // handler.
    if (!datesInOrder("JvDEHoursOdDaty", "JvDEHoursDoDaty"))
        return;
    if (!datesInOrder("JvDESPOdDaty", "JvDESPDoDaty"))
        return;
    const bool overtime = isChecked("chbOvertime");
    const bool overtimeReturns = isChecked("chbOvertimeReturns");
    const bool invoicedHours = isChecked("chbInvoicedHours");
    const bool shiftPattern = isChecked("chbShiftPattern");
    // With no option checked the dialog stays open without a message.
    if (!overtime && !overtimeReturns && !invoicedHours && !shiftPattern) {
        keepOpen();
        return;
    }
    // tetaPeriods gets one flag for any hours-based option and one for the shift pattern; its four
    // dates become ReportState globals.
    const TetaPeriods p = tetaPeriods(date("JvDEHoursOdDaty"), date("JvDEHoursDoDaty"), date("JvDESPOdDaty"),
                                      date("JvDESPDoDaty"), overtime || overtimeReturns || invoicedHours,
                                      shiftPattern);
    ReportState &st = *m_env.state;
    st.gOdDaty = p.odDaty;
    st.gDoDaty = p.doDaty;
    st.gPipOdDaty = p.pipOdDaty;
    st.gPipDoDaty = p.pipDoDaty;
    ReportVars &vars = st.reportVars;
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // Variables 1 to 8 are all set here, the raw dates of both pairs first, then each option as 1
    // or 0.
    vars.setPair(1, QStringLiteral("OdDaty"), date("JvDEHoursOdDaty"));
    vars.setPair(2, QStringLiteral("DoDaty"), date("JvDEHoursDoDaty"));
    vars.setPair(3, QStringLiteral("OdDatySP"), date("JvDESPOdDaty"));
    vars.setPair(4, QStringLiteral("DoDatySP"), date("JvDESPDoDaty"));
    vars.setPair(5, QStringLiteral("Overtime"), flag(overtime));
    vars.setPair(6, QStringLiteral("OvertimeReturns"), flag(overtimeReturns));
    vars.setPair(7, QStringLiteral("InvoicedHours"), flag(invoicedHours));
    vars.setPair(8, QStringLiteral("ShiftPattern"), flag(shiftPattern));
}

} // namespace brx
