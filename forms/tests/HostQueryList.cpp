/*
 * Lists each host query the forms can build, each built with fixed sample arguments: March 2026,
 * branch 1 and library plqk0pd01. The tests that walk every host query take this list and prepare
 * each text against the demo host. A builder that takes flags is added once per flag value under
 * one name, so a failure names the builder rather than the variant. Main-form texts keep their
 * master, and those with empty text are left out.
 */
#include "forms/tests/HostQueryList.h"

#include "forms/CustomerQueries.h"
#include "forms/InvoiceStatementQueries.h"
#include "forms/MainFormQueries.h"
#include "forms/ParamDialogQueries.h"
#include "forms/PartsOrderQueries.h"
#include "forms/SalesQueries.h"
#include "forms/ServiceQueries.h"
#include "forms/SoftwareQueries.h"
#include "forms/StockQueries.h"
#include "forms/TetaQueries.h"
#include "forms/WorktimeCalcQueries.h"
#include "forms/WorktimeMechHoursQueries.h"
#include "forms/WorktimeQueries.h"
#include "forms/WorktimeSalesXJQueries.h"

#include <QDate>

namespace brx::testing {

QList<HostQuery> everyHostQuery()
{
    // One fixed month, so the list is the same on every run.
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    // The first placeholder library; DemoHostFile retargets plqk1pd01 to this one, so either
    // placeholder prepares against the same tables.
    const QString lib = QStringLiteral("plqk0pd01");
    QList<HostQuery> q;
    // Queries added this way carry only a name and a text, with no master.
    const auto add = [&q](const char *name, const QString &sql) { q << HostQuery{QString::fromLatin1(name), sql}; };
    for (const MainFormQueryText &t : mainFormQueryTexts())
        if (!t.sql.isEmpty())
            q << HostQuery{t.name, t.sql, t.master};
    add("wartMagNaDzienSql", wartMagNaDzienSql(lib, 0, from, to));
    add("invCustomersSql", invCustomersSql(lib, QStringLiteral("(1)"), from, to));
    // All four combinations of the two flags, each listed as partsSalesPCSql.
    for (bool counters : {false, true})
        for (bool byCustomer : {false, true})
            add("partsSalesPCSql", partsSalesPCSql(1, from, to, counters, byCustomer));
    add("gwarKontrSql", gwarKontrSql(lib));
    for (const char *kind : {"N", "M"})
        add("transferLinesSql", transferLinesSql(lib, QString::fromLatin1(kind)));
    add("activeCustomersSql", activeCustomersSql(from, to));
    add("gusCustomersSql", gusCustomersSql(from, to));
    add("ksefInvoicesSql(ExternalAll)", ksefInvoicesSql(KsefInvoiceList::ExternalAll));
    add("ksefInvoicesSql(Advance)", ksefInvoicesSql(KsefInvoiceList::Advance));
    add("ksefCorrectionsSql", ksefCorrectionsSql());
    add("invoiceRegisterSql", invoiceRegisterSql(QStringLiteral("(1, 2)")));
    add("partsPurchaseSql", partsPurchaseSql());
    add("partsSalesSql", partsSalesSql());
    add("discountedPartsSalesSql", discountedPartsSalesSql());
    add("invoicedKstLabourSql", invoicedKstLabourSql(1, from, to));
    add("partsIssuesSql", partsIssuesSql(1, from, to));
    add("creditCardRegisterSql", creditCardRegisterSql(lib, from, to));
    add("companyBlockSql", companyBlockSql(1));
    add("claimCreditNoteSql", claimCreditNoteSql());
    add("claimPartsCostSql", claimPartsCostSql());
    add("claimLabourHoursSql", claimLabourHoursSql());
    add("claimSubletCostSql", claimSubletCostSql());
    add("internalCostCopySql", internalCostCopySql(from, to));
    for (bool ztnavo : {false, true})
        add("packageSalesSql", packageSalesSql(ztnavo));
    for (bool archived : {false, true})
        add("packageFirstPartSql", packageFirstPartSql(archived));
    add("packageLastVisitSql", packageLastVisitSql());
    add("packagePartLinesSql", packagePartLinesSql());
    add("packageFollowUpSql", packageFollowUpSql());
    add("softwareSalesSql", softwareSalesSql());
    add("goodsReceiptStatementSql", goodsReceiptStatementSql());
    add("goodsReceiptLinesSql", goodsReceiptLinesSql());
    add("supplierSql", supplierSql());
    add("inventoryListSql", inventoryListSql(1));
    for (bool byLocation : {false, true})
        add("openInventorySql", openInventorySql(byLocation));
    add("deadStockSql", deadStockSql());
    add("stockCardHostSql", stockCardHostSql(from, to));
    add("tetaUserMailSql", tetaUserMailSql());
    // Each of the three texts goes through the same host wrapper and is listed under the wrapper's
    // name.
    for (const QString &text : {calcWmPartsSalesSqlText(), calcWmVasSqlText(), calcWmHoursSqlText()})
        add("calcWmHostSql", calcWmHostSql(text, from, to, 1));
    add("calcWmSalesPlanCopySql", calcWmSalesPlanCopySql(QStringLiteral("1")));
    add("calcWmFrozenHoursCopySql", calcWmFrozenHoursCopySql(QStringLiteral("PL01"), 1));
    add("workshopUtilisationClockingsSql", workshopUtilisationClockingsSql());
    // The values take the SQL forms that worktimeSqlValues gives them: the branch as digits, the
    // dates and the class as quoted literals.
    WorktimeSqlValues values;
    values.branch = QStringLiteral("1");
    values.periodStart = QStringLiteral("'2026-03-01'");
    values.periodEnd = QStringLiteral("'2026-03-31'");
    // With a single one-month period, the widened bounds and the clockings start fall back to the
    // period itself.
    values.wideStart = values.clockingsStart = values.periodStart;
    values.wideEnd = values.periodEnd;
    values.tetaClass = QStringLiteral("'A1'");
    using K = WorktimeCopyKind;
    // Every copy kind is walked, and each of its steps is named after the local table it fills,
    // e.g. "copy of PIP_SUM".
    for (K kind : {K::PIPBranch, K::PIPAll, K::TETABranch, K::TETAAll, K::MechHours, K::MechHoursPC, K::Clockings, K::SalesXJ})
        for (const WorktimeCopyStep &step : worktimeCopySteps(kind, values))
            q << HostQuery{QStringLiteral("copy of ") + step.table, step.sql};
    // The sales selects take the same sample values as the copies.
    add("saleXJ1Sql", saleXJ1Sql(values));
    add("saleXJ2Sql", saleXJ2Sql(values));
    add("saleXJ3Sql", saleXJ3Sql(values));
    // The test on computed column types expects more than 100 queries here.
    return q;
}

} // namespace brx::testing
