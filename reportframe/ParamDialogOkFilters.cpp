/*
 * OK handlers of three report pages that validate the page's inputs, then write report variables
 * and prepare the page's queries before opening them. Shared helpers read a line edit, the checked
 * rows of a list and the product code behind a combo's text. A refused input ends the handler
 * after showError, focus and keepOpen; by then okMode15 may already have closed its queries and
 * set some variables.
 */
#include "reportframe/ParamDialog.h"

#include "core/WaitIndicator.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialogFilters.h"
#include "reportframe/ParamDialogLogic.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

// The OK blocks of the filter modes: customer turnover (15), sundry invoices (20) and the changes in order
// part lines (21).

namespace brx {

namespace {

QString L(const char *s)
{
    return QString::fromUtf8(s);
}

// Returns the number texts of checked name rows, pairing row i of both lists and stopping at the
// shorter; e.g. names A (checked) and B with numbers 01 and 02 give [01].
QStringList checkedTwins(const QListWidget *names, const QListWidget *numbers)
{
    QStringList out;
    for (int i = 0; names && numbers && i < names->count() && i < numbers->count(); ++i)
        if (names->item(i)->checkState() == Qt::Checked)
            out << numbers->item(i)->text();
    return out;
}

QList<bool> checkedRows(const QListWidget *list)
{
    QList<bool> out;
    for (int i = 0; list && i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked);
    return out;
}

} // namespace

// A missing line edit reads as empty text, the same as an empty field.
QString ParamDialog::lineText(const char *edit) const
{
    const auto *e = m_form->control<QLineEdit>(L(edit));
    return e ? e->text() : QString();
}

// Blank or whitespace-only combo text gives an empty code without a lookup. Otherwise the text is
// bound to qryProductCode, and the IYKEY5 of its first row goes through productCodeFromKey. When
// there is no row the code is empty; the query is closed again either way.
QString ParamDialog::chosenProductCode(const QString &comboName)
{
    const auto *box = m_form->control<QComboBox>(comboName);
    const QString text = box ? box->currentText() : QString();
    if (text.trimmed().isEmpty())
        return QString();
    Query &product = q(QStringLiteral("qryProductCode"));
    product.close();
    product.setParam(QStringLiteral("pProductText"), text);
    product.open();
    const QString code = product.eof() ? QString() : productCodeFromKey(product.value(QStringLiteral("IYKEY5")).toString());
    product.close();
    return code;
}

void ParamDialog::okMode15()
{
    if (!datesInOrder("JvDECTOOdDaty", "JvDECTODoDaty"))
        return;
    const QDate from = date("JvDECTOOdDaty");
    const QDate to = date("JvDECTODoDaty");
    Query &parts = q(QStringLiteral("qryCustParts"));
    Query &customers = q(QStringLiteral("qryInvCustomers"));
    parts.close();
    customers.close();
    periodPair("JvDECTOOdDaty", "JvDECTODoDaty");
    ReportVars &vars = m_env.state->reportVars;

    const QStringList branches = checkedTwins(m_form->checkList(QStringLiteral("ChLBoxCTOOddzialy")),
                                              m_form->checkList(QStringLiteral("ChLBoxCTOOddzialyN")));
    const QString branchText = branchHeadingText(branches);
    // Variable 3 is written before the empty check, so a refused branch choice leaves it empty.
    vars.setPair(3, QStringLiteral("Branches"), branchText);
    if (branchText.isEmpty()) {
        showError(L("Wybierz oddział/y"));
        focus(QStringLiteral("ChLBoxCTOOddzialy"));
        keepOpen();
        return;
    }
    const QString branchList = checkedCodesList(branches);
    // The customer query gets its whole SQL built here; the parts query keeps its SQL and has
    // words replaced below.
    customers.setSql(invCustomersSql(m_env.settings.library, branchList, from, to));

    const SaleCategories categories = saleCategories(checkedRows(m_form->checkList(QStringLiteral("ChLBoxCTPayCat"))));
    if (categories.labels.isEmpty()) {
        showError(L("Wybierz typ/y sprzedaży"));
        focus(QStringLiteral("ChLBoxCTPayCat"));
        keepOpen();
        return;
    }
    vars.setPair(4, QStringLiteral("PayCategory"), categories.labels);

    // The code stays empty for the all-products choice, and productFilters then gets an empty
    // code.
    QString code;
    if (m_form->radioIndex(QStringLiteral("RGProductCode")) == 1) {
        // "Wybrany" without a product would run the report for nothing: the user picks one first.
        code = chosenProductCode(QStringLiteral("JvDBSearchCBoxProductCode"));
        if (code.isEmpty()) {
            showError(L("Wybierz kod produktu"));
            focus(QStringLiteral("JvDBSearchCBoxProductCode"));
            keepOpen();
            return;
        }
        vars.setPair(5, QStringLiteral("ProductCodes"), code);
    } else {
        vars.setPair(5, QStringLiteral("ProductCodes"), QStringLiteral("ALL"));
    }

    // The indicator lasts until the method returns, covering both opens.
    WaitIndicator wait;
    parts.replaceWord(QStringLiteral("parBranch"), branchList, Qt::CaseInsensitive);
    parts.replaceWord(QStringLiteral("parPayCat"), categories.list, Qt::CaseInsensitive);
    const QStringList filters = productFilters(code);
    const QStringList words = productFilterWords();
    // Words and filters pair by index; the loop runs over the words, so the filter list has to be
    // at least as long.
    for (int i = 0; i < words.size(); ++i)
        parts.replaceWord(words.at(i), filters.at(i), Qt::CaseInsensitive);
    parts.setParam(QStringLiteral("OdDaty"), from);
    parts.setParam(QStringLiteral("DoDaty"), to);
    customers.open();
    parts.open();
}

void ParamDialog::okMode20()
{
    if (!datesInOrder("JvDESIOdDaty", "JvDESIDoDaty"))
        return;
    // An empty field means no condition on it.
    const QString customer = lineText("EdCustomer");
    const QString customerRef = lineText("EdCustomerRef");
    const QString additionalRef = lineText("EdAdditionalRef");
    periodPair("JvDESIOdDaty", "JvDESIDoDaty");
    ReportVars &vars = m_env.state->reportVars;
    vars.setPair(3, QStringLiteral("Klient"), customer);
    vars.setPair(4, QStringLiteral("CusRefer"), customerRef);
    vars.setPair(5, QStringLiteral("AddRefer"), additionalRef);
    Query &invoices = q(QStringLiteral("qryZestSundry"));
    Query &lines = q(QStringLiteral("qryZestSundryDet"));
    invoices.close();
    lines.close();
    // The three flags tell sundryInvoicesSql which conditions to add, and the parameters below are
    // bound for the same non-empty fields only.
    invoices.setSql(sundryInvoicesSql(m_env.settings.library, m_env.settings.oddzial, date("JvDESIOdDaty"),
                                      date("JvDESIDoDaty"), !customer.isEmpty(), !customerRef.isEmpty(),
                                      !additionalRef.isEmpty()));
    if (!customer.isEmpty())
        invoices.setParam(QStringLiteral("pKlient"), customer);
    // Both references are wrapped in percent signs, e.g. AB becomes %AB%.
    if (!customerRef.isEmpty())
        invoices.setParam(QStringLiteral("pCusRefer"), QString(QLatin1Char('%') + customerRef + QLatin1Char('%')));
    if (!additionalRef.isEmpty())
        invoices.setParam(QStringLiteral("pAddRefer"), QString(QLatin1Char('%') + additionalRef + QLatin1Char('%')));
    WaitIndicator wait;
    invoices.open();
    lines.open();
}

void ParamDialog::okMode21()
{
    const QDate from = date("JvDEPAOdDaty");
    const QDate to = date("JvDEPADoDaty");
    // Leaving the order number empties both dates on purpose: two empty dates count as equal.
    const bool bothEmpty = !from.isValid() && !to.isValid();
    // The order check is skipped only when both dates are empty; one empty date still goes through
    // datesInOrder.
    if (!bothEmpty && !datesInOrder("JvDEPAOdDaty", "JvDEPADoDaty"))
        return;
    const QString orderNr = lineText("EdOrderNr");
    const QString partNr = lineText("EdPartNr");
    const PartsAuditFilter filter = partsAuditFilter(orderNr, partNr);
    // Both dates empty is accepted only with the by-order filter; any other filter is refused with
    // the date message.
    if (bothEmpty && filter != PartsAuditFilter::ByOrder) {
        // Without an order number the dates are the filter: none at all would find nothing.
        showError(L("Błędna data"));
        focus(QStringLiteral("JvDEPAOdDaty"));
        keepOpen();
        return;
    }
    periodPair("JvDEPAOdDaty", "JvDEPADoDaty");
    ReportVars &vars = m_env.state->reportVars;
    vars.setPair(3, QStringLiteral("Zlecenie"), orderNr);
    vars.setPair(4, QStringLiteral("PartNr"), partNr);
    Query &audit = q(QStringLiteral("qryPartsAudit"));
    audit.close();
    audit.setSql(partsAuditSql(m_env.settings.library, m_env.settings.oddzial, filter, from, to));
    // Only the by-order and by-part filters bind a parameter, with the number trimmed; any other
    // filter binds none.
    if (filter == PartsAuditFilter::ByOrder)
        audit.setParam(QStringLiteral("pOrderNr"), orderNr.trimmed());
    else if (filter == PartsAuditFilter::ByPart)
        audit.setParam(QStringLiteral("pPartNr"), partNr.trimmed());
    WaitIndicator wait;
    audit.open();
}

} // namespace brx
