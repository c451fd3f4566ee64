#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace brx {

class ReportRegistry;

// The signed amounts of an invoice-list row as exact decimal texts: the sign is -1 for a credit note (flag
// "C"), else 1; NETTO = (ITOT - VATX) x sign, VAT = VATX x sign, BRUTTO = ITOT x sign.
struct SignedAmounts
{
    QString netto, vat, brutto;
};
SignedAmounts signedInvoiceAmounts(const QString &cd2, const QVariant &itot, const QVariant &vatx);

// The branch's display name from P_QKF220 for a dealer key (PL04), empty when none (or unreadable: logged).
QString branchDisplayName(const QSqlDatabase &local, const QString &dealerKey, int branch);

// Registers the sales registers and invoice lists: MIRejestrSprzedayPTCCClick (the credit-card register),
// MIRejestrSprzedazyPTAllClick (the payment-form register), ZestawienieFaktur1Click,
// Zestawieniewystawionychkorekt1Click and MISundryInvoicesClick (the invoice lists).
void registerSalesStatements(ReportRegistry &registry);

} // namespace brx
