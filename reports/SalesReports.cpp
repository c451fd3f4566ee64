/*
 * Registers the printed sales registers and invoice lists, and computes the signed amounts that
 * the invoice lists print. cents turns a text or number into whole cents; centsText turns cents
 * back into a two-decimal text. addSignedFields gives a query calculated NETTO, VAT and BRUTTO
 * fields, and each evaluates signedInvoiceAmounts from the row's AJCD2, AJITOT and AJVATX. The
 * registration table ties each menu handler name to its dialog mode, title, layout, queries and
 * opening rule. The two invoice lists add a hook that attaches the signed fields to their own
 * query only.
 */
#include "reports/SalesStatements.h"

#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "dataset/Query.h"
#include "reportframe/PrintedReport.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

namespace brx {

// Declared here so that this file defines the function another file calls.
void registerPrintedSalesReports(ReportRegistry &registry);

namespace {

// Exact cents of a decimal value (text or number); throws on a value that is no number.
qint64 cents(const QVariant &value)
{
    // A null amount counts as 0 cents.
    if (value.isNull())
        return 0;
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DataError(QString::fromUtf8("Nieprawidłowa kwota faktury: „%1”.").arg(value.toString()));
    // Rounds to the nearest cent, e.g. 12.3 gives 1230.
    return qRound64(d * 100.0);
}

QString centsText(qint64 c)
{
    // The sign is handled apart, so a % 100 is never negative: -1205 gives "-12.05" and 5 gives
    // "0.05".
    const QString sign = c < 0 ? QStringLiteral("-") : QString();
    const qint64 a = c < 0 ? -c : c;
    return sign + QString::number(a / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

void addSignedFields(Query &q)
{
    // Clearing first keeps the three fields from being added twice when the hook runs again for
    // the same query.
    q.clearCalculatedFields();
    for (const char *name : {"NETTO", "VAT", "BRUTTO"}) {
        const QString field = QLatin1String(name);
        FieldDef def;
        def.name = field;
        def.type = FieldType::Decimal;
        def.size = 15;
        // Each field computes all three amounts and returns its own, chosen by the captured name.
        q.addCalculatedField(def, [field](const DataSet &row) -> QVariant {
            const SignedAmounts a = signedInvoiceAmounts(row.value(QStringLiteral("AJCD2")).toString(),
                                                         row.value(QStringLiteral("AJITOT")),
                                                         row.value(QStringLiteral("AJVATX")));
            return field == QLatin1String("NETTO") ? a.netto : field == QLatin1String("VAT") ? a.vat : a.brutto;
        });
    }
}

} // namespace

SignedAmounts signedInvoiceAmounts(const QString &cd2, const QVariant &itot, const QVariant &vatx)
{
    // Only "C", after trimming, makes the sign negative; every other flag counts as 1.
    const int sign = cd2.trimmed() == QLatin1String("C") ? -1 : 1;
    const qint64 total = cents(itot), vat = cents(vatx);
    // Example: ITOT 123.00, VATX 23.00 and flag "C" give 12300 and 2300 cents, so NETTO "-100.00",
    // VAT "-23.00" and BRUTTO "-123.00".
    return {centsText((total - vat) * sign), centsText(vat * sign), centsText(total * sign)};
}

void registerPrintedSalesReports(ReportRegistry &registry)
{
    const QString ordType = QStringLiteral("qryOrdType");
    const QString invoices = QStringLiteral("qryZestFakturDok");
    const QString corrections = QStringLiteral("qryZestFakturDokKor");
    // The invoice lists print NETTO, VAT and BRUTTO signed by the document flag.
    const auto signedOn = [](const QString &name) {
        return [name](Query &q) {
            if (q.name() == name)
                addSignedFields(q);
        };
    };
    const auto period = PrintedReport::Open::BranchAndPeriod;
    // Each entry gives: handler name, dialog mode, page, title, layout, queries, opening rule, and
    // for the invoice lists a flag and the hook.
    addPrintedReports(registry, {
        {QStringLiteral("MIRejestrSprzedazyPTAllClick"), ParamMode::Period, 0,
         QStringLiteral("Rejestr sprzedazy wg form platnosci"), QStringLiteral("Reports/FormyPlatnosci.fr3"),
         {ordType, QStringLiteral("qryFormPlat"), QStringLiteral("qryDok"), QStringLiteral("qryTerminyPlat")}, period},
        {QStringLiteral("ZestawienieFaktur1Click"), ParamMode::Period, 0, QStringLiteral("Zestawienie faktur"),
         QStringLiteral("Reports/ZestawienieFaktur.fr3"), {ordType, invoices}, period, false, signedOn(invoices)},
        {QStringLiteral("Zestawieniewystawionychkorekt1Click"), ParamMode::Period, 0,
         QString::fromUtf8("Zestawienie faktur korygujących"), QStringLiteral("Reports/ZestawienieFakturKor.fr3"),
         {ordType, corrections}, period, false, signedOn(corrections)},
        {QStringLiteral("MISundryInvoicesClick"), ParamMode::SundryInvoices, 20,
         QStringLiteral("Zestawienie faktur innych"), QStringLiteral("Reports/ZestawienieFakturInnych.fr3"),
         {QStringLiteral("qryZestSundry"), QStringLiteral("qryZestSundryDet")}, PrintedReport::Open::ByDialog},
    });
}

} // namespace brx
