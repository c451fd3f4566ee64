#pragma once

#include "reports/tests/DialogDriver.h"

#include "reportframe/QueryEditModel.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>

#include <functional>
#include <stdexcept>

namespace brx::testing {

// How each printed report's handler is run on the demo data as a user runs it: the print-parameter dialog's
// fields and buttons, page by page, and the layout the handler prints.
namespace handlerRuns {

inline const QDate kFrom(2026, 9, 1);
inline const QDate kTo(2026, 9, 30);

inline Query &q(ReportBench &bench, const char *name)
{
    return bench.query(QString::fromLatin1(name));
}

// An order of the bench's branch with open part lines (the demo has many; the first by number).
inline qlonglong openPartsOrder(ReportBench &bench)
{
    QSqlQuery q(bench.host.database());
    q.prepare(QStringLiteral("select min(LXORNO) from %1.QKF310 where LXBRNN = ? and LXQTP7 - LXBOQY <> 0").arg(bench.library));
    q.addBindValue(bench.branch);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

// Every item of a check list ticked.
inline void checkAll(ParamDialog &d, const QString &list)
{
    if (QListWidget *items = d.form().checkList(list))
        for (int i = 0; i < items->count(); ++i)
            items->item(i)->setCheckState(Qt::Checked);
}

// The sales-by-employee pages: the period and every sales type of the page (branches, channels and payment
// types keep the dialog's choice: all).
inline void employeeSales(ParamDialog &d, const char *page, const QDate &from, const QDate &to)
{
    const QString p = QString::fromLatin1(page);
    d.form().dateEdit(QStringLiteral("jv%1OdDaty").arg(p))->setNullableDate(from);
    d.form().dateEdit(QStringLiteral("jv%1DoDaty").arg(p))->setNullableDate(to);
    checkAll(d, p == QLatin1String("27") ? QStringLiteral("ChLBoxZnPPayCat") : QStringLiteral("ChL%1BoxZnPPayCat").arg(p));
}

// A part of the mode-29 list typed into the page's grid.
inline void addListedPart(ParamDialog &d, const char *code, const char *part)
{
    QueryEditModel *m = d.form().editModel(QStringLiteral("grListaPart29"));
    if (!m)
        return;
    const int row = m->appendRow();
    m->setData(m->index(row, 0), QString::fromLatin1(code));
    m->setData(m->index(row, 1), QString::fromLatin1(part));
    m->post();
}

struct LayoutRun
{
    const char *handler;
    const char *layout; // the file below Reports/ that the handler prints
    std::function<void(ParamDialog &, ReportBench &)> drive;
};

// A list wizard: the period, then OK.
inline std::function<void(ParamDialog &, ReportBench &)> period(const char *from, const char *to)
{
    return [from, to](ParamDialog &d, ReportBench &) {
        setPeriod(d, from, to, kFrom, kTo);
        d.btnOKClick();
    };
}

// A document wizard: the period, the first (or `row`) document of `grid` over `list`, then the remaining pages.
inline std::function<void(ParamDialog &, ReportBench &)> document(const char *from, const char *to, const char *grid,
                                                           const char *list, int row = 0)
{
    return [=](ParamDialog &d, ReportBench &bench) {
        setPeriod(d, from, to, kFrom, kTo);
        d.btnOKClick();
        chooseRow(d, grid, q(bench, list), row);
        d.btnOKClick();
        d.btnOKClick();
    };
}

inline const LayoutRun kRuns[] = {
    {"StanmagazynunaterazClick", "StanMagazynuNaTeraz.fr3", {}},
    {"StanmagazynuwglokalizacjiClick", "StanMagazynuWgLokalizacji.fr3", {}},
    {"StanmagazynuPwTClick", "StanMagazynuPwTNaTeraz.fr3", {}},
    {"PWTwgkoduproduktu1Click", "WIPbyProdCode.fr3", {}},
    {"MIStanMagazynuNaDzienClick", "WartMagazynuNaDzien.fr3",
     [](ParamDialog &d, ReportBench &) {
         d.form().dateEdit(QStringLiteral("jvDEWMOdDaty"))->setNullableDate(QDate(2026, 3, 2));
         d.form().dateEdit(QStringLiteral("jvDEWMDoDaty"))->setNullableDate(QDate(2026, 3, 4));
         d.btnOKClick();
     }},
    {"MIKopiaPZClick", "KopiaPZ.fr3", document("JvDEPZOdDaty", "JvDEPZDoDaty", "SMDBGListaPZ", "qryListaPZ")},
    {"MIKopiaPZsingleClick", "KopiaPZs.fr3", document("JvDEPZOdDaty", "JvDEPZDoDaty", "SMDBGListaPZ", "qryListaPZsingle", 1)},
    {"MIZestawieniePZClick", "ZestawieniePZ.fr3", period("JvDEPZOdDaty", "JvDEPZDoDaty")},
    {"MIKopiaPRClick", "KopiaPR.fr3",
     [](ParamDialog &d, ReportBench &bench) {
         // The wizard's last page prints the copy and stays open until Cancel.
         setPeriod(d, "JvDEPROdDaty", "JvDEPRDoDaty", kFrom, kTo);
         d.btnOKClick();
         chooseRow(d, "SMDBGListaPR", q(bench, "qryListaPR"), 0);
         d.btnOKClick();
         d.btnOKClick();
         for (int i = 0; i < 3; ++i)
             d.btnCancelClick();
     }},
    {"MIZestawieniePRClick", "ZestawieniePR.fr3", period("JvDEPROdDaty", "JvDEPRDoDaty")},
    {"MIKopiaMMClick", "KopiaMM.fr3", document("JvDEMMOdDaty", "JvDEMMDoDaty", "SMDBGListaMM", "qryListaMMHdr")},
    {"MIZestawienieMMClick", "ZestawienieMM.fr3", period("JvDEMMOdDaty", "JvDEMMDoDaty")},
    {"DokumentprzewozowydodokumentuMM1Click", "DokumentPrzewozMM.fr3",
     document("JvDEMMOdDaty", "JvDEMMDoDaty", "SMDBGListaMM", "qryListaMMHdr")},
    {"MIRejestrSprzedazyPTAllClick", "FormyPlatnosci.fr3", period("jvDE1OdDaty", "jvDE1DoDaty")},
    {"ZestawienieFaktur1Click", "ZestawienieFaktur.fr3", period("jvDE1OdDaty", "jvDE1DoDaty")},
    {"Zestawieniewystawionychkorekt1Click", "ZestawienieFakturKor.fr3", period("jvDE1OdDaty", "jvDE1DoDaty")},
    {"MISundryInvoicesClick", "ZestawienieFakturInnych.fr3", period("JvDESIOdDaty", "JvDESIDoDaty")},
    {"MIStockBelowMinClick", "StockBelowMin.fr3", [](ParamDialog &d, ReportBench &) { d.btnOKClick(); }},
    {"MIZestawienieRWClick", "ZestawienieRW.fr3", period("JvDERWOdDaty", "JvDERWDoDaty")},
    {"GB111L1Click", "GB111.fr3", period("JvDEOdDatyGB111", "JvDEDoDatyGB111")},
    {"MIInwentaryzacjaPT140LClick", "KopiaPT140L.fr3",
     [](ParamDialog &d, ReportBench &bench) {
         chooseRow(d, "SMDBGListaInw", q(bench, "qryListaInw"), 0);
         d.btnOKClick();
     }},
    {"MIPartsOnOrdersClick", "PartsOnOrders.fr3",
     [](ParamDialog &d, ReportBench &) {
         // Parts go out to orders that are still open: on the demo data those of December.
         setPeriod(d, "JvDEPonOOdDaty", "JvDEPonODoDaty", QDate(2026, 12, 1), QDate(2026, 12, 14));
         d.btnOKClick();
     }},
    {"MIPartsAuditClick", "PartsAudit.fr3", period("JvDEPAOdDaty", "JvDEPADoDaty")},
    {"MIPartsSalesPCClick", "PartsSalesPC.fr3",
     [](ParamDialog &d, ReportBench &bench) {
         // The printout comes first; the workbook's save dialog that follows is cancelled here.
         if (auto *scripted = dynamic_cast<ScriptedDialogs *>(bench.dialogs))
             scripted->expectSaveFile(QString());
         d.form().control<QLineEdit>(QStringLiteral("EdPC"))->setText(QStringLiteral("10"));
         setPeriod(d, "JvDEPSOdDaty", "JvDEPSDoDaty", kFrom, kTo);
         d.btnOKClick();
     }},
    {"MIOrderPartsListClick", "OrderPartsList.fr3",
     [](ParamDialog &d, ReportBench &bench) {
         d.form().control<QLineEdit>(QStringLiteral("edNrZlecenia"))->setText(QString::number(openPartsOrder(bench)));
         d.btnOKClick();
     }},
    {"Zamknitezlecenianapracownika1Click", "ZleceniaNaPrac.fr3",
     [](ParamDialog &d, ReportBench &) {
         employeeSales(d, "27", kFrom, kTo);
         d.btnOKClick();
     }},
    {"MIPartsSalesPerUserClick", "ZleceniaCzesciNaPrac.fr3",
     [](ParamDialog &d, ReportBench &) {
         // Parts the dealer group sold in the period, one of them twice in the list.
         for (const auto &[code, part] : {std::pair{"ZT", "2001223"}, std::pair{"KT", "3001446"}, std::pair{"zt", "2001223"}})
             addListedPart(d, code, part);
         employeeSales(d, "29", kFrom, kTo);
         d.btnOKClick();
     }},
    {"Mechanicy1Click", "KodyKreskoweMechanicy.fr3", {}},
    {"KodyNueproduktywne1Click", "KodyKreskoweNieproduktywne.fr3", {}},
    {"MICustomerTurnoverClick", "CustomerTurnover.fr3",
     [](ParamDialog &d, ReportBench &) {
         setPeriod(d, "JvDECTOOdDaty", "JvDECTODoDaty", kFrom, kTo);
         for (const char *list : {"ChLBoxCTOOddzialy", "ChLBoxCTPayCat"})
             if (QListWidget *items = d.form().checkList(QString::fromLatin1(list)))
                 for (int i = 0; i < items->count(); ++i)
                     items->item(i)->setCheckState(Qt::Checked);
         d.btnOKClick();
     }},
    {"MIWSUtilizationClick", "WorkshopUtilization.fr3", period("jvDE1OdDaty", "jvDE1DoDaty")},
};

// The run of one handler of the table; a name the table does not hold is a fault of the test.
inline const LayoutRun &runOf(const char *handler)
{
    for (const LayoutRun &run : kRuns)
        if (qstrcmp(run.handler, handler) == 0)
            return run;
    throw std::runtime_error(handler);
}

} // namespace handlerRuns

} // namespace brx::testing
