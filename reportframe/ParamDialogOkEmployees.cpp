/*
 * Checks the closed-order and kit selections of two employee-sales pages and turns them into
 * report variables and query text. okMode27 and okMode37 each pass their page's control prefix,
 * date edits, kit range and query names to employeeSales. employeeSales reads the check lists into
 * an EmployeeSalesChoice and has employeeSalesSelection format it. It refuses on the first empty
 * group; otherwise it sets report variables and replaces placeholder words in every named query.
 * okMode37 runs this inside a transaction of the data module.
 */
#include "reportframe/ParamDialog.h"

#include "data/fDM.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialogFilters.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"

#include <QListWidget>

// The OK blocks of the sales-by-employee selections: closed orders per employee (27) and kits per
// employee (37).

namespace brx {

namespace {

QString L(const char *s)
{
    return QString::fromUtf8(s);
}

// One flag per row, in row order; a null list gives an empty list.
QList<bool> checkedOf(const QListWidget *list)
{
    QList<bool> out;
    for (int i = 0; list && i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked);
    return out;
}

// Row texts in the same order as checkedOf, so paymentRows and paymentChecked match index for
// index.
QStringList textsOf(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// A kitRange of -1 means no kit selection: payment types are then optional and neither PKRange nor
// parPK is set. Returns false when the selection is refused.
bool ParamDialog::employeeSales(const QString &prefix, const char *fromEdit, const char *toEdit, int kitRange,
                                const QStringList &queries)
{
    periodPair(fromEdit, toEdit);
    const auto list = [&](const char *role) { return m_form->checkList(prefix + L(role)); };
    // Shows the message, focuses the list named by prefix plus role, keeps the dialog open and
    // yields false, so each check below is a single return.
    const auto refuse = [&](const char *message, const char *role) {
        showError(L(message));
        focus(prefix + L(role));
        keepOpen();
        return false;
    };
    EmployeeSalesChoice choice;
    choice.salesTypes = checkedOf(list("PayCat"));
    choice.channels = checkedOf(list("Channel"));
    choice.paymentRows = textsOf(list("CashCredit"));
    choice.paymentChecked = checkedOf(list("CashCredit"));
    const QListWidget *names = list("Oddzialy");
    const QListWidget *numbers = list("OddzialyN");
    // Names and numbers are twin lists: a checked name row adds the text of the same row in the
    // numbers list, and the loop stops at the shorter list.
    for (int i = 0; names && numbers && i < names->count() && i < numbers->count(); ++i)
        if (names->item(i)->checkState() == Qt::Checked)
            choice.checkedBranchNumbers << numbers->item(i)->text();
    choice.library = m_env.settings.library;
    choice.kitRange = kitRange;
    const EmployeeSalesSelection s = employeeSalesSelection(choice);

    // Only the first failing check is reported: with no sales type and no channel checked, the
    // user sees the sales-type message alone.
    if (s.salesTypes.names.isEmpty())
        return refuse("Wybierz typ/y sprzedaży", "PayCat");
    if (s.channels.names.isEmpty())
        return refuse("Wybierz Kanał/y sprzedaży", "Channel");
    // The kit queries select by the checked payment types: none would leave "in" without a list.
    if (kitRange >= 0 && s.paymentCode.isEmpty())
        return refuse("Wybierz typ/y płatności", "CashCredit");
    if (s.branchText.isEmpty())
        return refuse("Wybierz oddział/y", "Oddzialy");

    ReportVars &vars = m_env.state->reportVars;
    vars.setPair(3, QStringLiteral("Branches"), s.branchText);
    vars.setPair(4, QStringLiteral("PayCategory"), s.salesTypes.names);
    vars.setPair(5, QStringLiteral("OrderType"), s.channels.names);
    vars.setPair(6, QStringLiteral("CashCredit"), s.paymentText);
    if (kitRange >= 0) {
        const QStringList items = m_form->radioItems(QStringLiteral("rgPKRange"));
        // An index past the radio items gives an empty text, e.g. range 2 with two items.
        vars.setPair(7, QStringLiteral("PKRange"), kitRange < items.size() ? items.at(kitRange) : QString());
    }

    QList<QPair<QString, QString>> words = {{L("parBranch"), s.branchList},
                                            {L("parPayCat"), s.salesTypes.list},
                                            {L("parOrderType"), s.channels.list},
                                            {L("parCashCreditCode"), s.paymentCode}};
    if (kitRange >= 0)
        words << qMakePair(L("parPK"), s.kitList);
    // All queries are closed before the first replacement, then each word is replaced in every
    // query before the next word.
    for (const QString &name : queries)
        q(name).close();
    for (const auto &word : words)
        for (const QString &name : queries)
            q(name).replaceWord(word.first, word.second);
    return true;
}

void ParamDialog::okMode27()
{
    employeeSales(L("ChLBoxZnP"), "jv27OdDaty", "jv27DoDaty", -1,
                  {L("qryZlecPracHdr"), L("qryZlecPracDet")});
}

void ParamDialog::okMode37()
{
    // The kit list is read inside one transaction of the local database.
    if (TDM *dm = m_env.dataModule) {
        if (dm->inTransaction())
            dm->commit();
        dm->startTransaction();
    }
    // A negative radio index is raised to 0, e.g. -1 gives range 0, so the payment-type check
    // always applies on this page.
    const int range = std::max(0, m_form->radioIndex(QStringLiteral("rgPKRange")));
    if (!employeeSales(L("ChL37BoxZnP"), "jv37OdDaty", "jv37DoDaty", range,
                       {L("qryPKPracHdr"), L("qryPKPracDet")}))
        return;
    if (TDM *dm = m_env.dataModule; dm && dm->inTransaction())
        dm->commit();
}

} // namespace brx
