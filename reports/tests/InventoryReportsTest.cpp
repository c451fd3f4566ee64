// The printed stock documents through their menu handlers: what each prints on a small host of its own, and on
// the demo host the inventory chosen in the dialog's grid.
#include "reports/tests/DialogDriver.h"

#include "dataset/Query.h"
#include "reportframe/ParamDialog.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}


// Branch 1 in March 2026: an internal order (W) with an issue document of two lines, one of movement code 48,
// which the RW list leaves out; two warranty orders, an invoice and a credit note, whose parts cost counts the
// codes 40 to 49 of the current and the archive movements, negative on the credit note.
void addRows(StandinHost &host)
{
    const QString lib = QStringLiteral("PLQK0PD04");
    const QDate day(2026, 3, 5), invoiced(2026, 3, 10);
    host.addRows(lib, QStringLiteral("TFF301"), {row({{"LNBRAN", 1}, {"LNBRNA", S("Wrocław")}})});
    host.addRows(lib, QStringLiteral("QKF010"),
                 {row({{"AJGNN2", 1}, {"AJORNO", 500}, {"AJCD1", S("W")}, {"AJSTCN", 2}}),
                  row({{"AJGNN2", 1}, {"AJORNO", 601}, {"AJINVN", 7601}, {"AJCDE", S("W")}, {"AJSTCN", 5}, {"AJCD2", S("F")},
                       {"AJINDT", invoiced}, {"AJCA30", S("Spedycja Żuraw")}, {"AJSUBV", S("100.00")}, {"AJFAM1", S("100.00")}}),
                  row({{"AJGNN2", 1}, {"AJORNO", 602}, {"AJINVN", 7602}, {"AJCDE", S("W")}, {"AJSTCN", 6}, {"AJCD2", S("C")},
                       {"AJINDT", invoiced}, {"AJCA30", S("Spedycja Żuraw")}, {"AJSUBV", S("40.00")}, {"AJFAM1", S("40.00")}})});
    host.addRows(lib, QStringLiteral("QKF100"),
                 {row({{"DVBRNN", 1}, {"DVPRPR", S("KT")}, {"DVPRTN", S("111")}, {"DVCA02", S("CZ")}}),
                  row({{"DVBRNN", 1}, {"DVPRPR", S("KT")}, {"DVPRTN", S("222")}, {"DVCA02", S("CZ")}})});
    host.addRows(lib, QStringLiteral("QKF310"),
                 {row({{"LXBRNN", 1}, {"LXORNO", 500}, {"LXLNNO", 1}, {"LXPRP1", S("KT")}, {"LXPRT1", S("111")}}),
                  row({{"LXBRNN", 1}, {"LXORNO", 500}, {"LXLNNO", 2}, {"LXPRP1", S("KT")}, {"LXPRT1", S("222")}})});
    auto issue = [&](int line, const char *part, const char *code, const char *value) {
        return row({{"DXBRNN", 1}, {"DXPRPR", S("KT")}, {"DXPRTN", S(part)}, {"DXCDE1", S("I")}, {"DXDATP", day},
                    {"DXORNP", 500}, {"DXLNNO", line}, {"DXPCCZ", S("10")}, {"DXCP03", 7001}, {"DXMM02", S(code)},
                    {"DXTRQY", 1}, {"DXTRNC", S(value)}, {"DXTRND", S(value)}});
    };
    auto cost = [](const char *prefix, int order, const char *code, const char *price, int qty, const char *flag) {
        const QString p = QString::fromLatin1(prefix);
        return QVariantMap{{p + QStringLiteral("BRNN"), 1}, {p + QStringLiteral("ORNP"), order},
                           {p + QStringLiteral("MM02"), QString::fromLatin1(code)},
                           {p + QStringLiteral("TRNC"), QString::fromLatin1(price)}, {p + QStringLiteral("TRQY"), qty},
                           {p + QStringLiteral("CDE2"), QString::fromLatin1(flag)}, {p + QStringLiteral("CDE1"), QStringLiteral("A")},
                           {p + QStringLiteral("DATP"), QDate(2026, 3, 9)}};
    };
    host.addRows(lib, QStringLiteral("QKF102"),
                 {issue(1, "111", "49", "123.45"), issue(2, "222", "48", "77.00"),
                  cost("DX", 601, "48", "10.00", 2, ""), cost("DX", 601, "41", "5.00", 1, ""),
                  cost("DX", 601, "50", "1000.00", 1, ""), cost("DX", 602, "45", "10.00", 3, "C")});
    host.addRows(lib, QStringLiteral("QKF069"), {cost("CQ", 601, "40", "1.00", 7, "")});
}

struct OwnHostRun
{
    StandinHost host;
    std::unique_ptr<ReportBench> bench;
    OwnHostRun()
    {
        addRows(host);
        EXPECT_TRUE(host.build()) << host.errorText().toStdString();
        bench = std::make_unique<ReportBench>(QStringLiteral("PLQK0PD04"), 1, ReportBench::Host::Own);
    }
    ~OwnHostRun() { bench.reset(); }
    QString print(const char *handler, const char *from, const char *to)
    {
        bench->drive = [=](ParamDialog &d) {
            setPeriod(d, from, to, QDate(2026, 3, 1), QDate(2026, 3, 31));
            d.btnOKClick();
        };
        return bench->runAndRead(QString::fromLatin1(handler)).simplified();
    }
};

TEST(InventoryReports, InternalIssuesLeaveOutCode48AndGb111CountsItInTheCost)
{
    OwnHostRun r;
    const QString rw = r.print("MIZestawienieRWClick", "JvDERWOdDaty", "JvDERWDoDaty");
    // Order type 'W' is the workshop's orders (their invoices go to outside customers too), not internal ones.
    EXPECT_TRUE(rw.contains(S("zlecenia warsztatowe (W), kod płatnika"))) << rw.toStdString();
    EXPECT_FALSE(rw.contains(S("wewnętrzne")));
    EXPECT_TRUE(rw.contains(S("Dokument 7001 z dnia 2026-03-05, zlecenie 500"))) << rw.toStdString();
    EXPECT_TRUE(rw.contains(QStringLiteral("KT 111 1 49 CZ"))) << rw.toStdString();
    EXPECT_FALSE(rw.contains(QStringLiteral("KT 222"))) << "code 48 is no internal issue";
    EXPECT_TRUE(rw.contains(S("Razem dokument 7001: 123,45")));
    EXPECT_TRUE(rw.contains(S("Razem wszystkie dokumenty: 123,45")));

    const QString gb = r.print("GB111L1Click", "JvDEOdDatyGB111", "JvDEDoDatyGB111");
    // 601: 2 x 10.00 (48) + 1 x 5.00 (41) + 7 x 1.00 archived (40) = 32.00; code 50 is no parts cost.
    // 602, a credit note: -(3 x 10.00) = -30.00, its net -40.00 and its amount -40.00.
    EXPECT_TRUE(gb.contains(S("601 7601 0 Spedycja Żuraw 2026-03-10 F 100,00 0,00 0,00 100,00 32,00"))) << gb.toStdString();
    EXPECT_TRUE(gb.contains(S("602 7602 0 Spedycja Żuraw 2026-03-10 C -40,00 0,00 0,00 -40,00 -30,00"))) << gb.toStdString();
    EXPECT_TRUE(gb.contains(S("Razem zlecenia gwarancyjne: 60,00 0,00 0,00 60,00 2,00"))) << gb.toStdString();
}

TEST(InventoryReports, InventoryCopyPrintsTheChosenInventory)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    Query &list = bench.query(QStringLiteral("qryListaInw"));
    bench.drive = [&](ParamDialog &d) {
        // The list comes highest document first; the demo's November stock-take of branch 1 is 990001.
        ASSERT_TRUE(list.isActive());
        ASSERT_GE(list.recordCount(), 1);
        EXPECT_EQ(list.value(QStringLiteral("DXSTKM")).toInt(), 990001);
        chooseRow(d, "SMDBGListaInw", list, 0);
        d.btnOKClick();
    };
    const QString text = bench.runAndRead(QStringLiteral("MIInwentaryzacjaPT140LClick")).simplified();
    EXPECT_TRUE(text.contains(S("Dokument nr 990001 z dnia 2026-11-27, inwentaryzacja INW/L1-11/26, pracownik MŻÓŁTEK")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kopia z dnia 2026-12-14")));
    // Four differences booked, each line's value |quantity x price|; a count of 0001... none of branch 2.
    EXPECT_TRUE(text.contains(QStringLiteral(" 4 KT "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(" 5 KT ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Strona 1 / 1")));
    EXPECT_FALSE(list.isActive()) << "the list is closed afterwards";
}

TEST(InventoryReports, StockBelowMinimumRunsAgainWithAProductCode)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    bench.drive = [](ParamDialog &d) { d.btnOKClick(); };
    const QString all = bench.runAndRead(QStringLiteral("MIStockBelowMinClick")).simplified();
    EXPECT_TRUE(all.contains(QStringLiteral("Kod produktu: wszystkie"))) << all.left(400).toStdString();
    EXPECT_TRUE(all.contains(S("DAF 1948277 Uszczelka pokrywy zaworów R20-09 2,00 6,00 4,00"))) << all.toStdString();
    EXPECT_EQ(bench.query(QStringLiteral("qryStockBelowMin")).sql(), bench.query(QStringLiteral("qryStockBelowMin")).sqlTemplate());
    // The second run, for product code A, still finds the word of the text to put its condition in.
    bench.drive = [](ParamDialog &d) {
        d.form().setRadioIndex(QStringLiteral("RGProdCode"), 1);
        auto *box = d.form().control<QComboBox>(QStringLiteral("JvDBSearchCBoxProdCode"));
        ASSERT_TRUE(box && box->count() > 0);
        box->setCurrentIndex(0);
        d.btnOKClick();
    };
    const ReportRegistry::Result second = bench.run(QStringLiteral("MIStockBelowMinClick"));
    EXPECT_EQ(second.outcome, ReportRegistry::Outcome::Done) << second.message.toStdString();
    EXPECT_NE(GetParam(bench.vars, QStringLiteral("ProductCodes"), QString()), QStringLiteral("ALL"));
    EXPECT_FALSE(bench.lastPdf.isEmpty());
}

} // namespace
