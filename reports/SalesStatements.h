#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace brx {

class DataSet;
class Query;
class ReportRegistry;
class ReportVars;
struct ReportRunOptions;

// What the sales statements use of the main window, handed in when they are registered. Steps left empty
// are the program's own (withProgramDefaults); tests put their own in.
struct SalesEnvironment
{
    // The print-parameter dialog (mode, page, title); 1 is OK.
    std::function<int(int mode, int page, const QString &title)> showDialog;
    // A report parameter as text (GetParam: "OdDaty", "DoDaty").
    std::function<QString(const QString &name)> param;
    // Settings LIBRARY of the logged-in dealer.
    std::function<QString()> library;
    // Runs a host select written against the library placeholder plqk0pd01 (OpenQuery on qryTmp);
    // throws DataError.
    std::function<std::unique_ptr<DataSet>(const QString &sql)> openQuery;
    // The local database (P_QKF220).
    std::function<QSqlDatabase()> localDb;
    // The clock; empty = now.
    std::function<QDateTime()> clock;

    // The printed registers and lists: the main window's host query of that name (nullptr when none), the
    // report parameters the dialog wrote, the settings ODDZIAL, and the report runner's options for a layout
    // ("Reports/ZestawienieFaktur.fr3").
    std::function<Query *(const QString &name)> query;
    std::function<const ReportVars &()> reportVars;
    std::function<int()> branch;
    std::function<ReportRunOptions(const QString &layoutFile)> runOptions;
};

// The signed amounts of an invoice-list row as exact decimal texts: the sign is -1 for a credit note (flag
// "C"), else 1; NETTO = (ITOT - VATX) x sign, VAT = VATX x sign, BRUTTO = ITOT x sign.
struct SignedAmounts
{
    QString netto, vat, brutto;
};
SignedAmounts signedInvoiceAmounts(const QString &cd2, const QVariant &itot, const QVariant &vatx);

// The branch's display name from P_QKF220 for a dealer key (PL04), empty when none (or unreadable: logged).
QString branchDisplayName(const QSqlDatabase &local, const QString &dealerKey, int branch);

// The environment with every step it leaves empty taken from the program through the handler's context.
struct ReportContext;
SalesEnvironment withProgramDefaults(const SalesEnvironment &given, const ReportContext &context);

// Registers the sales registers and invoice lists: MIRejestrSprzedayPTCCClick (the credit-card register),
// MIRejestrSprzedazyPTAllClick (the payment-form register), ZestawienieFaktur1Click,
// Zestawieniewystawionychkorekt1Click and MISundryInvoicesClick (the invoice lists).
void registerSalesStatements(ReportRegistry &registry, const SalesEnvironment &env);

} // namespace brx
