/*
 * Drives ParamDialog directly, without a modal loop, over a small SQLite database reached through
 * ODBC. For each mode it checks the page, title, size and presets that prepare sets, what OK
 * writes into ReportState and the queries, and how refusals and failures leave the dialog. Fixture
 * owns the host, the report state, MainQueries retargeted to PLQK0PD04 and a ScriptedDialogs seam,
 * and env() passes pointers to them to each dialog, so state written by one dialog is seen by the
 * next. Tests call prepare first, then handlers such as btnOKClick, and read modalResult. The last
 * test uses ShowDialog, with timers pressing the buttons.
 */
#include "reportframe/ParamDialog.h"

#include "core/WaitIndicator.h"
#include "data/HostConnection.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"
#include "testing/ScriptedDialogs.h"
#include "testing/SqliteOdbcHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::ScriptedDialogs;

namespace {

// Turns UTF-8 literals into QString so they can be compared with the Polish texts the dialog
// shows.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A small host on SQLite behind ODBC: the dealer library PLQK0PD04 and its query library PLQK0PQ04 as
// attached databases, with the few tables the dialog's presets and some date modes read.
class SmallHost : public brx::testing::SqliteOdbcHost
{
public:
    // The two library names go to the base class, and the statements then run in order, each
    // create before its inserts, so every Fixture starts from the same rows.
    SmallHost() : SqliteOdbcHost({QStringLiteral("PLQK0PD04"), QStringLiteral("PLQK0PQ04")})
    {
        // Several later checks count these rows. In QKF151, branch '0000000004' has two PZ00001
        // lines inside the preset period, summing to 120.5, and one line on 2026-04-30 before it.
        // In qkf102, the two May lines of part 1001 total 3. In STANWARMAG, only one row has
        // BREAKLVL '2'.
        for (const char *sql : {
                 "create table PLQK0PD04.QKF221 (IMBRKY integer, IMBRNM char(30))",
                 "insert into PLQK0PD04.QKF221 values (4, 'Warszawa')",
                 "create table PLQK0PD04.tff301 (LNBRAN integer, LNBRNA char(30))",
                 "insert into PLQK0PD04.tff301 values (1, 'Gdańsk'), (4, 'Warszawa'), (7, 'Poznań')",
                 "create table PLQK0PD04.QKF237 (JCKEY5 char(10), JCCA22 char(30))",
                 "insert into PLQK0PD04.QKF237 values ('PAY01', 'Gotówka'), ('PAY02', 'Przelew')",
                 "create table PLQK0PD04.QKF233 (IYKEY5 char(10), IYCA25 char(25))",
                 "insert into PLQK0PD04.QKF233 values ('PRCDA', 'Części oryginalne'), ('PRCDO', 'Oleje')",
                 "create table PLQK0PD04.QKF220 (ICNAME char(30))",
                 "insert into PLQK0PD04.QKF220 values ('Dealer')",
                 "create table PLQK0PD04.QKF151 (FUBRAN char(10), FUUSID char(10), FUPODT date, FUSTKM char(7),"
                 " FUDRVP numeric, FUREFE char(31), FUTRAT char(2), FUYNC1 char(1))",
                 "insert into PLQK0PD04.QKF151 values"
                 " ('0000000004', 'ANNA', '2026-05-03', 'PZ00001', 100.5, 'REF1', 'GR', 'Y'),"
                 " ('0000000004', 'ANNA', '2026-05-03', 'PZ00001', 20, 'REF1', 'GR', 'Y'),"
                 " ('0000000004', 'JAN', '2026-04-30', 'PZ00000', 7, 'REF0', 'GR', 'Y'),"
                 " ('0000000001', 'EWA', '2026-05-04', 'PZ00002', 55, 'REF2', 'GR', 'Y')",
                 "create table PLQK0PD04.qkf102 (DXBRNN integer, DXPRPR char(3), DXPRTN char(27), DXCDE1 char(1),"
                 " DXTRQY numeric, DXDATP date)",
                 "insert into PLQK0PD04.qkf102 values (4, 'ABC', '1001', 'A', 2, '2026-05-05'),"
                 " (4, 'ABC', '1001', 'G', 1, '2026-05-06'), (4, 'ABC', '2002', 'A', 1, '2026-03-01')",
                 "create table PLQK0PD04.qkf100 (DVBRNN integer, DVPRPR char(3), DVPRTN char(27), DVCOS1 numeric,"
                 " DVSTKN numeric, DVPDE1 char(30), DVOOQT numeric)",
                 "insert into PLQK0PD04.qkf100 values (4, 'ABC', '1001', 12.5, 3, 'Filtr', 0),"
                 " (4, 'ABC', '2002', 8, 1, 'Pasek', 0)",
                 "create table PLQK0PQ04.STANWARMAG (BREAKLVL char(1), DATASTANU date, CZASSTANU char(8),"
                 " DVBRNN integer, DVPRPR char(3), WARTOSC numeric)",
                 "insert into PLQK0PQ04.STANWARMAG values ('1', '2026-05-02', '06:00:00', 0, '', 1000),"
                 " ('2', '2026-05-02', '06:00:00', 4, '', 400)",
             })
            exec(S(sql));
    }
};

// The main window's side of a dialog run: report state, queries retargeted to PLQK0PD04, settings, a fixed today.
struct Fixture
{
    // host is declared first because members are built in declaration order, and queries is built
    // from host.db().
    SmallHost host;
    ReportState state;
    MainQueries queries{host.db()};
    ScriptedDialogs dialogs;
    // Collects every text the dialog passes to statusLine, for the check at the end of
    // PresetsOfSingleModes.
    QStringList statusLines;

    explicit Fixture()
    {
        // Every query is retargeted once, before any dialog opens it, so all SQL names PLQK0PD04.
        for (const QString &name : queries.names())
            queries.query(name).rewriteSql(
                [](const QString &sql) { return substituteLibrary(sql, QStringLiteral("PLQK0PD04")); });
    }
    // The defaults give the presets used throughout; tests pass other values to move them, e.g.
    // 2026-01-15 makes mode 19 preset December of 2025.
    ParamDialog::Environment env(const QDate &today = QDate(2026, 5, 10), int repMonthDay = 26)
    {
        ParamDialog::Environment e;
        e.state = &state;
        e.queries = &queries;
        e.settings = {4, QStringLiteral("PLQK0PD04"), repMonthDay};
        e.today = today;
        e.seam = &dialogs;
        // The lambda captures this, so the Fixture must outlive every dialog built from this
        // environment.
        e.statusLine = [this](const QString &t) { statusLines << t; };
        return e;
    }
};

// Returns the texts of a check list's items, or only the checked ones; a null list gives an empty
// result instead of a crash.
QStringList itemTexts(const QListWidget *list, bool checkedOnly = false)
{
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        if (!checkedOnly || list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

// Looks a date edit up by its object name on the dialog's form.
NullableDateEdit *edit(ParamDialog &d, const char *name)
{
    return d.form().dateEdit(S(name));
}

} // namespace

// Each mode opens on its page with its title, size and presets.
TEST(ParamDialog, OpensEveryModeOnItsPageWithItsPresets)
{
    // One row per mode gives the page prepare should show, its name and form size, and an optional
    // from-date edit whose to-date twin is found by replacing Od with Do. Modes 24, 25 and 31
    // share page 0, modes 1, 2 and 30 share page 1, modes 5 and 34 page 7, and modes 19, 39 and
    // 119 page 19. Worked presets with today 2026-05-10: page 0 runs to yesterday, 2026-05-09;
    // mode 38 with day 26 spans 2026-04-26 to 2026-05-25.
    const struct
    {
        int mode, page;
        const char *pageName;
        QSize size;
        const char *fromEdit; // a preset date pair to look at, or nullptr
        QDate from, to;
        const char *branchList; // names list filled with the branches, or nullptr
    } cases[] = {
        {0, 0, "Rejestrsprzedaywgformp", {696, 480}, "jvDE1OdDaty", {2026, 5, 1}, {2026, 5, 9}, nullptr},
        {0, 11, "Zestawienie korekt", {696, 480}, "JvDEActiveCustomersOdDaty", {2026, 1, 1}, {2026, 5, 10}, nullptr},
        {1, 1, "KopiaPZ_Daty", {696, 480}, "JvDEPZOdDaty", {2026, 5, 1}, {2026, 5, 10}, "ChLBoxPZOddzialy"},
        {2, 1, "KopiaPZ_Daty", {696, 480}, "JvDEPZOdDaty", {2026, 5, 1}, {2026, 5, 10}, "ChLBoxPZOddzialy"},
        {3, 4, "ZestawieniePR_Daty", {696, 480}, "JvDEPROdDaty", {2026, 5, 1}, {2026, 5, 10}, "ChLBoxPROddzialy"},
        {4, 4, "ZestawieniePR_Daty", {696, 480}, "JvDEPROdDaty", {2026, 5, 1}, {2026, 5, 10}, "ChLBoxPROddzialy"},
        {5, 7, "ZestawienieMM_Daty", {696, 480}, nullptr, {}, {}, "ChLBoxMMOddzialy"},
        {7, 12, "ZestawienieRW_Daty", {696, 480}, "JvDERWOdDaty", {2026, 5, 1}, {2026, 5, 10}, "ChLBoxRWOddzialy"},
        {10, 24, "WartMagNaDzien", {696, 480}, "jvDEWMOdDaty", {2026, 5, 1}, {2026, 5, 10}, nullptr},
        {13, 13, "GB111", {696, 480}, "JvDEOdDatyGB111", {2026, 5, 1}, {2026, 5, 10}, nullptr},
        {14, 14, "PT140L", {696, 480}, nullptr, {}, {}, nullptr},
        {15, 15, "CustomerTurnover", {696, 480}, "JvDECTOOdDaty", {2026, 5, 1}, {2026, 5, 10}, "ChLBoxCTOOddzialy"},
        {16, 16, "CustomerData", {696, 480}, "JvDECDOdDaty", {2026, 1, 1}, {2026, 5, 10}, nullptr},
        {17, 17, "Kartoteka", {696, 480}, nullptr, {}, {}, nullptr},
        {18, 18, "PartsOnOrders", {696, 480}, "JvDEPonOOdDaty", {2026, 5, 1}, {2026, 5, 10}, nullptr},
        {19, 19, "PIP", {696, 480}, nullptr, {}, {}, nullptr},
        {20, 20, "SundryInv", {696, 480}, "JvDESIOdDaty", {2026, 5, 1}, {2026, 5, 10}, nullptr},
        {21, 21, "PartsAudit", {850, 700}, "JvDEPAOdDaty", {2026, 5, 1}, {2026, 5, 10}, nullptr},
        {22, 22, "PartsSalesPC", {696, 480}, "JvDEPSOdDaty", {2026, 5, 1}, {2026, 5, 10}, nullptr},
        {23, 23, "OrderPartsList", {696, 480}, nullptr, {}, {}, nullptr},
        {24, 0, "Rejestrsprzedaywgformp", {696, 480}, "jvDE1OdDaty", {2026, 5, 1}, {2026, 5, 9}, nullptr},
        {25, 0, "Rejestrsprzedaywgformp", {696, 480}, "jvDE1OdDaty", {2026, 5, 1}, {2026, 5, 9}, nullptr},
        {26, 26, "StanPonizejMin", {696, 480}, nullptr, {}, {}, nullptr},
        {27, 27, "ZleceniaNaPrac", {696, 480}, "jv27OdDaty", {2026, 4, 1}, {2026, 4, 30}, "ChLBoxZnPOddzialy"},
        {28, 28, "ZestawienieGwarancji", {696, 480}, "JvDEGwarOdDaty", {2026, 5, 1}, {2026, 5, 10}, "ChLBoxGwarOddzialy"},
        {29, 29, "ZestPartNaPrac", {1115, 535}, "jv29OdDaty", {2026, 4, 1}, {2026, 4, 30}, "ChL29BoxZnPOddzialy"},
        {30, 1, "KopiaPZ_Daty", {696, 480}, "JvDEPZOdDaty", {2026, 5, 1}, {2026, 5, 10}, "ChLBoxPZOddzialy"},
        {31, 0, "Rejestrsprzedaywgformp", {696, 480}, "jvDE1OdDaty", {2026, 5, 1}, {2026, 5, 9}, nullptr},
        {32, 31, "InvoiceRegisterExcel", {696, 480}, "JvDEIRExcOdDaty", {2026, 5, 1}, {2026, 5, 10}, "ChLBoxIRExcOddzialy"},
        {33, 33, "CzesciNaInwent", {950, 500}, nullptr, {}, {}, nullptr},
        {34, 7, "ZestawienieMM_Daty", {696, 480}, "JvDEMMOdDaty", {2026, 5, 1}, {2026, 5, 10}, "ChLBoxMMOddzialy"},
        {35, 35, "Teta", {850, 720}, "JvDESPOdDaty", {2026, 5, 1}, {2026, 7, 31}, nullptr},
        {37, 37, "PKSales", {1115, 720}, "jv37OdDaty", {2026, 4, 1}, {2026, 4, 30}, "ChL37BoxZnPOddzialy"},
        {38, 38, "PIPRepMonth", {696, 480}, "jvDEPIPOdDaty", {2026, 4, 26}, {2026, 5, 25}, nullptr},
        {39, 19, "PIP", {696, 480}, nullptr, {}, {}, nullptr},
        {119, 19, "PIP", {696, 480}, nullptr, {}, {}, nullptr},
    };
    // One Fixture serves every case, so each prepare must replace what the previous case left in
    // the shared state.
    Fixture fx;
    for (const auto &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " page " + std::to_string(c.page));
        // Filling slot 5 before each run shows that prepare installs a new empty array rather than
        // keeping the old one.
        fx.state.reportVars.setPair(5, QStringLiteral("Stare"), 1);
        ParamDialog dialog(fx.env());
        dialog.prepare(ParamMode(c.mode), c.page, S("Tytuł raportu"));
        TfrmParametryWydruku &f = dialog.form();
        EXPECT_EQ(f.activePageName(), S(c.pageName));
        // Mode 34 reports itself as mode 6 once prepare has run.
        EXPECT_EQ(dialog.Mode(), c.mode == 34 ? 6 : c.mode);
        EXPECT_EQ(f.pnlTitle()->text(), S("Tytuł raportu"));
        EXPECT_EQ(f.size(), c.size);
        EXPECT_TRUE(fx.state.reportVars.isAssigned());
        EXPECT_EQ(fx.state.reportVars.slot(5).kind, ReportVars::Slot::Kind::Empty) << "a new empty array";
        EXPECT_TRUE(fx.queries.query(QStringLiteral("qryOddz")).isActive());
        if (c.fromEdit) {
            EXPECT_EQ(edit(dialog, c.fromEdit)->nullableDate(), c.from);
            // For example, JvDEPZOdDaty becomes JvDEPZDoDaty.
            QString to = S(c.fromEdit);
            to.replace(QStringLiteral("Od"), QStringLiteral("Do"));
            EXPECT_EQ(f.dateEdit(to)->nullableDate(), c.to);
        }
        if (c.branchList) {
            // All three tff301 branches are listed, but only the user's branch 4, Warszawa, is
            // checked. The list named with a trailing N holds the branch numbers in the same
            // order.
            EXPECT_EQ(itemTexts(f.checkList(S(c.branchList))), (QStringList{S("Gdańsk"), S("Warszawa"), S("Poznań")}));
            EXPECT_EQ(itemTexts(f.checkList(S(c.branchList)), true), QStringList{S("Warszawa")});
            EXPECT_EQ(itemTexts(f.checkList(S(c.branchList) + QLatin1Char('N'))), (QStringList{S("1"), S("4"), S("7")}));
        }
        // Each case's dialog is closed through FormClose before the next one is made.
        dialog.FormClose();
    }
}

TEST(ParamDialog, PresetsOfSingleModes)
{
    Fixture fx;
    {
        SCOPED_TRACE("mode 19 in January: December of last year");
        ParamDialog d(fx.env(QDate(2026, 1, 15)));
        d.prepare(ParamMode::PeriodMonth, 19, QString());
        // In January, mode 19 offers the previous and the current year and presets month index 11
        // with year index 0, i.e. December 2025.
        EXPECT_EQ(d.form().radioItems(QStringLiteral("RGYear")), (QStringList{S("2025"), S("2026")}));
        EXPECT_EQ(d.form().radioIndex(QStringLiteral("RGMonth")), 11);
        EXPECT_EQ(d.form().radioIndex(QStringLiteral("RGYear")), 0);
        // An empty title passed to prepare leaves the title panel empty.
        EXPECT_TRUE(d.form().pnlTitle()->text().isEmpty());
    }
    {
        SCOPED_TRACE("mode 39: nothing chosen");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::PeriodMonth39, 19, S("Raport sprzedaży (Brakel)"));
        // Index -1 means that no radio item is chosen.
        EXPECT_EQ(d.form().radioIndex(QStringLiteral("RGMonth")), -1);
        EXPECT_EQ(d.form().radioIndex(QStringLiteral("RGYear")), -1);
    }
    {
        SCOPED_TRACE("mode 2 shows its branch panel, mode 1 hides it");
        ParamDialog d2(fx.env());
        d2.prepare(ParamMode::GoodsReceiptList, 1, S("x"));
        // isHidden is checked because the form is never shown here, so isVisible would be false
        // for every control.
        EXPECT_FALSE(d2.form().control<QWidget>(QStringLiteral("PnlPZ"))->isHidden());
        ParamDialog d1(fx.env());
        d1.prepare(ParamMode::GoodsReceiptCopy, 1, S("x"));
        EXPECT_TRUE(d1.form().control<QWidget>(QStringLiteral("PnlPZ"))->isHidden());
    }
    {
        SCOPED_TRACE("mode 34 continues as mode 6 with the transport-document label and the outgoing filter");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::TransportDocument, 7, S("Dokument przewozowy do MM-"));
        EXPECT_EQ(d.Mode(), 6);
        EXPECT_EQ(d.form().control<QLabel>(QStringLiteral("lbMM"))->text(), S("Podaj zakres dat dla dokumentów przewozowych"));
        EXPECT_TRUE(d.form().control<QWidget>(QStringLiteral("PnlMM"))->isHidden());
        EXPECT_TRUE(fx.queries.query(QStringLiteral("qryFirma")).isActive());
        // Mode 34 opens qryFirma and leaves qryListaMMHdr filtered.
        EXPECT_TRUE(fx.queries.query(QStringLiteral("qryListaMMHdr")).isFiltered());
    }
    {
        SCOPED_TRACE("mode 27: payment types, first category, both channels");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::ClosedOrdersPerEmployee, 27, S("x"));
        // Both QKF237 payment types are checked, with their keys shortened to two digits in front
        // of the text.
        EXPECT_EQ(itemTexts(d.form().checkList(QStringLiteral("ChLBoxZnPCashCredit")), true),
                  (QStringList{S("01 Gotówka"), S("02 Przelew")}));
        EXPECT_EQ(itemTexts(d.form().checkList(QStringLiteral("ChLBoxZnPPayCat")), true), QStringList{S("Zewnętrzna")});
        EXPECT_EQ(itemTexts(d.form().checkList(QStringLiteral("ChLBoxZnPChannel")), true),
                  (QStringList{S("Lada"), S("Warsztat")}));
    }
    {
        SCOPED_TRACE("mode 29 and 37: wide layout moves the buttons");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::PartsSoldPerEmployee, 29, S("x"));
        // Modes 29 and 37 use the wide 1115-pixel form, so the buttons sit at these x positions.
        EXPECT_EQ(d.form().btnOK()->x(), 358);
        EXPECT_EQ(d.form().btnCancel()->x(), 609);
    }
    {
        SCOPED_TRACE("mode 35: check boxes");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::WorkingTimeExport, 35, S("x"));
        EXPECT_TRUE(d.form().control<QCheckBox>(QStringLiteral("chbOvertime"))->isChecked());
        EXPECT_FALSE(d.form().control<QCheckBox>(QStringLiteral("chbOvertimeReturns"))->isChecked());
        EXPECT_TRUE(d.form().control<QCheckBox>(QStringLiteral("chbInvoicedHours"))->isChecked());
        EXPECT_TRUE(d.form().control<QCheckBox>(QStringLiteral("chbShiftPattern"))->isChecked());
        // The hours period of mode 35 starts on the first day of the previous month.
        EXPECT_EQ(d.form().dateEdit(QStringLiteral("JvDEHoursOdDaty"))->nullableDate(), QDate(2026, 4, 1));
    }
    {
        SCOPED_TRACE("mode 38 writes the reporting month into the period state");
        ParamDialog d(fx.env(QDate(2026, 5, 28), 26));
        d.prepare(ParamMode::WorkingTimePeriod, 38, S("x"));
        // With today 2026-05-28 and day 26, the reporting month is 2026-04-26 to 2026-05-25;
        // prepare writes it into the state before any OK.
        EXPECT_EQ(fx.state.gOdDaty, QDate(2026, 4, 26));
        EXPECT_EQ(fx.state.gDoDaty, QDate(2026, 5, 25));
        EXPECT_EQ(fx.state.gPipOdDaty, QDate(2026, 4, 26));
        EXPECT_EQ(fx.state.gDay, 26);
        EXPECT_EQ(fx.state.gMonth, 5);
        EXPECT_EQ(fx.state.gDate, QDate(2026, 5, 28));
    }
    {
        SCOPED_TRACE("mode 15: search combo of product texts, hidden until chosen");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::CustomerTurnover, 15, S("x"));
        auto *combo = d.form().control<QComboBox>(QStringLiteral("JvDBSearchCBoxProductCode"));
        // The combo holds the two QKF233 texts, and choosing index 1 puts the second one, Oleje,
        // into pProductText.
        EXPECT_EQ(combo->count(), 2);
        EXPECT_TRUE(combo->isHidden());
        d.form().setRadioIndex(QStringLiteral("RGProductCode"), 1);
        d.RGProductCodeClick();
        EXPECT_FALSE(combo->isHidden());
        combo->setCurrentIndex(1);
        EXPECT_EQ(fx.queries.query(QStringLiteral("qryProductCode")).param(QStringLiteral("pProductText")).toString(), S("Oleje"));
        // Switching the radio back hides the combo and clears the parameter again.
        d.form().setRadioIndex(QStringLiteral("RGProductCode"), 0);
        d.RGProductCodeClick();
        EXPECT_TRUE(combo->isHidden());
        EXPECT_EQ(fx.queries.query(QStringLiteral("qryProductCode")).param(QStringLiteral("pProductText")).toString(), QString());
    }
    // These checks run after every block above: the prepare runs left pNrOddz of qryPartsOnOrders
    // at the user's branch 4, and the waiting text was sent through statusLine.
    EXPECT_EQ(fx.queries.query(QStringLiteral("qryPartsOnOrders")).param(QStringLiteral("pNrOddz")), QVariant(4));
    EXPECT_TRUE(fx.statusLines.contains(S("Połączenie do bazy - proszę czekać")));
}

TEST(ParamDialog, BranchOfTheUserMissingLeavesNothingChecked)
{
    Fixture fx;
    ParamDialog::Environment env = fx.env();
    // Branch 9 is not in tff301, so no item matches the user's branch.
    env.settings.oddzial = 9;
    ParamDialog d(env);
    d.prepare(ParamMode::GoodsReceiptList, 1, S("x"));
    EXPECT_TRUE(itemTexts(d.form().checkList(QStringLiteral("ChLBoxPZOddzialy")), true).isEmpty());
}

TEST(ParamDialog, PresetQueryFailureReachesTheCaller)
{
    Fixture fx;
    // Dropping the table that lists the user's branch makes the preset query fail inside prepare.
    fx.host.exec(QStringLiteral("drop table PLQK0PD04.QKF221"));
    ParamDialog d(fx.env());
    EXPECT_THROW(d.prepare(ParamMode::Period, 0, S("x")), DataError);
    // The wait indicator must be hidden again even though prepare threw.
    EXPECT_FALSE(WaitIndicator::isShown());
}

// OK in the date modes: what the block writes and prepares, and whether the dialog closes.
TEST(ParamDialog, OkOfTheDateModes)
{
    Fixture fx;
    const QDate today(2026, 5, 10);
    {
        SCOPED_TRACE("mode 0 page 0: globals and period pair");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::Period, 0, S("Zestawienie faktur"));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
        // OK writes the preset period into the globals, and StoreReportVars then puts OdDaty into
        // reportVars as ISO text and DoDaty into slot 2 as a date.
        EXPECT_EQ(fx.state.gOdDaty, QDate(2026, 5, 1));
        EXPECT_EQ(fx.state.gDoDaty, QDate(2026, 5, 9));
        d.StoreReportVars();
        EXPECT_EQ(GetParam(fx.state.reportVars, S("OdDaty"), S("D")), S("2026-05-01"));
        EXPECT_EQ(fx.state.reportVars.slot(2).value, QVariant(QDate(2026, 5, 9)));
    }
    {
        SCOPED_TRACE("mode 0 page 11: the page's own dates");
        // gOdDaty is cleared so the check below sees the value written from the page's own edit.
        fx.state.gOdDaty = QDate();
        ParamDialog d(fx.env());
        d.prepare(ParamMode::Period, 11, S("Lista aktywnych klientów z liczbą pojazdów"));
        edit(d, "JvDEActiveCustomersOdDaty")->setNullableDate(QDate(2025, 6, 1));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
        EXPECT_EQ(fx.state.gOdDaty, QDate(2025, 6, 1));
        EXPECT_EQ(fx.state.gDoDaty, today);
        // OK alone stores nothing in slot 1; that happens only in StoreReportVars.
        EXPECT_EQ(fx.state.reportVars.slot(1).kind, ReportVars::Slot::Kind::Empty);
        d.StoreReportVars();
        EXPECT_EQ(GetParam(fx.state.reportVars, S("OdDaty"), S("D")), S("2025-06-01"));
        EXPECT_EQ(GetParam(fx.state.reportVars, S("DoDaty"), S("D")), S("2026-05-10"));
    }
    {
        SCOPED_TRACE("mode 25: period pair only");
        fx.state.gOdDaty = QDate(2000, 1, 1);
        ParamDialog d(fx.env());
        d.prepare(ParamMode::PeriodPage25, 0, S("Eksport części, stan i sprzedaż"));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
        // Mode 25 leaves gOdDaty as it was but writes DoDaty into reportVars during OK itself.
        EXPECT_EQ(fx.state.gOdDaty, QDate(2000, 1, 1));
        EXPECT_EQ(GetParam(fx.state.reportVars, S("DoDaty"), S("D")), S("2026-05-09"));
    }
    {
        SCOPED_TRACE("mode 2: branches restrict the list, the list opens per branch");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::GoodsReceiptList, 1, S("Zestawienie dokumentów PZ"));
        // Item 0 is Gdańsk, branch 1, checked in addition to the preset branch 4, so the branch
        // SQL has one term for each checked branch, in list order.
        d.form().checkList(QStringLiteral("ChLBoxPZOddzialy"))->item(0)->setCheckState(Qt::Checked);
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
        Query &branches = fx.queries.query(QStringLiteral("qryOddzialy"));
        EXPECT_EQ(branches.sql(), S("select * from PLQK0PD04.tff301 where LNBRAN = 1 or LNBRAN = 4"));
        Query &list = fx.queries.query(QStringLiteral("qryZestawieniePZ"));
        EXPECT_EQ(list.param(QStringLiteral("OdDaty")), QVariant(QDate(2026, 5, 1)));
        EXPECT_EQ(list.param(QStringLiteral("DoDaty")), QVariant(QDate(2026, 5, 10)));
        ASSERT_TRUE(list.isActive());
        // The list opens at the first branch record, branch 1, whose only line in the period is
        // EWA's PZ00002.
        EXPECT_EQ(list.recordCount(), 1); // branch 1
        EXPECT_EQ(list.value(QStringLiteral("FUSTKM")).toString().trimmed(), S("PZ00002"));
        EXPECT_EQ(GetParam(fx.state.reportVars, S("OdDaty"), S("D")), S("2026-05-01"));
        // The close of the dialog closes the branch list; the report opens it again with the restricted text.
        EXPECT_FALSE(branches.isActive());
        branches.open();
        EXPECT_EQ(branches.recordCount(), 2);
        ASSERT_TRUE(branches.seek(1));
        EXPECT_EQ(list.recordCount(), 1); // branch 4: two lines of one receipt in the period, one before it
        // 120.5 is 100.5 plus 20, the two PZ00001 lines of branch 4.
        EXPECT_EQ(list.value(QStringLiteral("FUDRVP")).toDouble(), 120.5);
        branches.close();
    }
    {
        SCOPED_TRACE("mode 10 on PLQK0PD04: the stock value SQL, variables and the open query");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::StockValueOnDays, 24, S("Wartość magazynu dla wybranych dni "));
        // Radio index 1 becomes BREAKLVL '2' in the SQL, which names the query library plqk0pq04
        // together with the preset dates.
        d.form().setRadioIndex(QStringLiteral("rgBreakLvl"), 1);
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
        Query &stock = fx.queries.query(QStringLiteral("qryWartMagNaDzien"));
        EXPECT_EQ(stock.sql(), S("select *  from plqk0pq04.STANWARMAG  where BREAKLVL = '2' and DATASTANU >= "
                                 "'2026-05-01' and DATASTANU <= '2026-05-10' ORDER BY DATASTANU, CZASSTANU, DVBRNN, DVPRPR"));
        ASSERT_TRUE(stock.isActive());
        EXPECT_EQ(stock.recordCount(), 1);
        // Slot 3 holds the break level as text and slot 4 the user's branch, each with its name.
        EXPECT_EQ(fx.state.reportVars.slot(3).value, QVariant(S("2")));
        EXPECT_EQ(fx.state.reportVars.slot(4).value, QVariant(4));
        EXPECT_EQ(fx.state.reportVars.slot(3).name, S("BREAKLVL"));
        EXPECT_EQ(fx.state.reportVars.slot(4).name, S("NrOddz"));
    }
    {
        SCOPED_TRACE("mode 16: the six dates of the turnover");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::CustomerData, 16, S("Dane klientów i ich obroty"));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
        Query &to = fx.queries.query(QStringLiteral("qryCustTOperiod"));
        // With today 2026-05-10, the third pair is the same span one year earlier, 2025-01-01 to
        // 2025-05-10, and DoDaty4 is the end of 2025.
        EXPECT_EQ(to.param(QStringLiteral("OdDaty3")), QVariant(QDate(2025, 1, 1)));
        EXPECT_EQ(to.param(QStringLiteral("DoDaty3")), QVariant(QDate(2025, 5, 10)));
        EXPECT_EQ(to.param(QStringLiteral("DoDaty4")), QVariant(QDate(2025, 12, 31)));
        EXPECT_EQ(fx.queries.query(QStringLiteral("qryCustomerList")).param(QStringLiteral("OdDaty")),
                  QVariant(QDate(2026, 1, 1)));
        // OK sets the turnover parameters but leaves the query closed.
        EXPECT_FALSE(to.isActive());
    }
    {
        SCOPED_TRACE("mode 18: parts on orders of the user's branch");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::PartsOnOrders, 18, S("Zestawienie części wydanych na zlecenia"));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
        Query &parts = fx.queries.query(QStringLiteral("qryPartsOnOrders"));
        ASSERT_TRUE(parts.isActive());
        EXPECT_EQ(parts.recordCount(), 1);
        // One row with quantity 3 matches the two May lines of part 1001 at 2 and 1, while the
        // March line of part 2002 stays out.
        EXPECT_EQ(parts.value(QStringLiteral("ilosc")).toDouble(), 3.0);
    }
    {
        SCOPED_TRACE("mode 19: the chosen month");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::PeriodMonth, 19, S("x"));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
        // The preset month of mode 19 on 2026-05-10 is April: 2026-04-01 to 2026-04-30, with gDay
        // set to 1.
        EXPECT_EQ(fx.state.gOdDaty, QDate(2026, 4, 1));
        EXPECT_EQ(fx.state.gPipDoDaty, QDate(2026, 4, 30));
        EXPECT_EQ(fx.state.gYear, 2026);
        EXPECT_EQ(fx.state.gMonth, 4);
        EXPECT_EQ(fx.state.gDay, 1);
    }
    {
        SCOPED_TRACE("mode 119: this month passes");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::PeriodMonth119, 19, S("x"));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
        // Mode 119 allows the current month, so the period runs to 2026-05-31.
        EXPECT_EQ(fx.state.gDoDaty, QDate(2026, 5, 31));
    }
    {
        SCOPED_TRACE("mode 38: the edited reporting month");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::WorkingTimePeriod, 38, S("x"));
        edit(d, "jvDEPIPDoDaty")->setNullableDate(QDate(2026, 5, 20));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
        // An edited end of the reporting month moves both gPipDoDaty and gDoDaty, while gDate
        // stays today.
        EXPECT_EQ(fx.state.gPipDoDaty, QDate(2026, 5, 20));
        EXPECT_EQ(fx.state.gDoDaty, QDate(2026, 5, 20));
        EXPECT_EQ(fx.state.gDate, today);
    }
    {
        // Mode 15's refusals have tests of their own with the other filter modes.
        SCOPED_TRACE("mode 14 closes at once, mode 17 stays open");
        ParamDialog d14(fx.env());
        d14.prepare(ParamMode::InventoryPrint, 14, S("x"));
        d14.btnOKClick();
        EXPECT_EQ(d14.modalResult(), ParamDialog::mrOk);
        // For mode 17, OK leaves modalResult at mrNone without any message, as the count of zero
        // messages at the end requires.
        for (int mode : {17}) {
            ParamDialog d(fx.env());
            d.prepare(ParamMode(mode), mode, S("x"));
            d.btnOKClick();
            EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
        }
    }
    // No block in this test shows a message through the seam.
    EXPECT_EQ(fx.dialogs.shown().size(), 0);
}

// The refusals: message, focus, and the dialog stays open.
TEST(ParamDialog, RefusalsKeepTheDialogOpen)
{
    // Each case names the edits whose dates are typed in, defaulting to a reversed pair where
    // 2026-05-08 comes after 2026-05-07, and the message and focus the refusal must give.
    // monthIndex -2 leaves the page 19 presets alone. The worked limits are 2025-01-01 to
    // 2026-01-02, which is 367 days against 366, and 2026-04-26 to 2026-05-27, which is 32 days
    // against 31.
    const struct
    {
        const char *name;
        int mode, page;
        const char *fromEdit, *toEdit; // reversed when given
        int monthIndex, yearIndex;     // for page 19 (-2: leave the preset)
        const char *message;
        const char *focus;
        QDate from = QDate(2026, 5, 8), to = QDate(2026, 5, 7); // typed into the two edits
    } cases[] = {
        {"mode 2 reversed dates", 2, 1, "JvDEPZOdDaty", "JvDEPZDoDaty", -2, -2, "Błędna data", "JvDEPZOdDaty"},
        {"mode 2 a date past the next year", 2, 1, "JvDEPZOdDaty", "JvDEPZDoDaty", -2, -2,
         "Błędna data: okres musi mieścić się między 1990-01-01 a 2027-12-31.", "JvDEPZOdDaty", QDate(2026, 5, 1),
         QDate(2200, 5, 7)},
        {"mode 35 the TETA period of every possible day", 35, 35, "JvDEHoursOdDaty", "JvDEHoursDoDaty", -2, -2,
         "Błędna data: okres musi mieścić się między 1990-01-01 a 2027-12-31.", "JvDEHoursOdDaty", QDate(1, 1, 1),
         QDate(9999, 12, 31)},
        {"mode 35 a shift-pattern period over a year", 35, 35, "JvDESPOdDaty", "JvDESPDoDaty", -2, -2,
         "Za długi okres: to zestawienie obejmuje najwyżej 366 dni.", "JvDESPOdDaty", QDate(2025, 1, 1),
         QDate(2026, 1, 2)},
        {"mode 38 a reporting month of 32 days", 38, 38, "jvDEPIPOdDaty", "jvDEPIPDoDaty", -2, -2,
         "Za długi okres: to zestawienie obejmuje najwyżej 31 dni.", "jvDEPIPOdDaty", QDate(2026, 4, 26),
         QDate(2026, 5, 27)},
        {"mode 13 focuses the to-edit", 13, 13, "JvDEOdDatyGB111", "JvDEDoDatyGB111", -2, -2, "Błędna data", "JvDEDoDatyGB111"},
        {"mode 0 page 11", 0, 11, "JvDEActiveCustomersOdDaty", "JvDEActiveCustomersDoDaty", -2, -2, "Błędna data",
         "JvDEActiveCustomersOdDaty"},
        {"mode 38", 38, 38, "jvDEPIPOdDaty", "jvDEPIPDoDaty", -2, -2, "Błędna data", "jvDEPIPOdDaty"},
        {"mode 16 from before this year", 16, 16, nullptr, nullptr, -2, -2, "Błędna data - wybierz rok bieżący",
         "JvDECDOdDaty"},
        {"mode 19 a month after this one", 19, 19, nullptr, nullptr, 5, 1, "Błędny okres", "RGMonth"},
        {"mode 39 nothing chosen", 39, 19, nullptr, nullptr, -2, -2, "Błędny okres", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Fixture per case, so the message count starts at zero each time.
        Fixture fx;
        ParamDialog d(fx.env());
        d.prepare(ParamMode(c.mode), c.page, S("x"));
        // The form is shown so that focus can move to a control and isHidden can show that the
        // refusal kept it open.
        d.form().show();
        if (c.fromEdit) {
            edit(d, c.fromEdit)->setNullableDate(c.from);
            edit(d, c.toEdit)->setNullableDate(c.to);
        }
        if (c.mode == 16)
            edit(d, "JvDECDOdDaty")->setNullableDate(QDate(2025, 12, 31));
        // Month index 5 with year index 1 is June 2026, a month after today's May.
        if (c.monthIndex != -2) {
            d.form().setRadioIndex(QStringLiteral("RGMonth"), c.monthIndex);
            d.form().setRadioIndex(QStringLiteral("RGYear"), c.yearIndex);
        }
        // The seam is told which message to expect before OK shows it.
        fx.dialogs.expectMessage(S(c.message));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
        ASSERT_EQ(fx.dialogs.shown().size(), 1);
        EXPECT_EQ(fx.dialogs.shown().at(0).message.text, S(c.message));
        EXPECT_EQ(fx.dialogs.shown().at(0).message.title, S("BŁĄD !"));
        if (c.focus) {
            // A null focus widget compares as an empty name.
            EXPECT_EQ(d.form().focusWidget() ? d.form().focusWidget()->objectName() : QString(), S(c.focus));
        }
        EXPECT_FALSE(d.form().isHidden());
        d.form().hide();
    }
}

TEST(ParamDialog, Mode39WithAMonthChosenRunsAsMode19)
{
    Fixture fx;
    ParamDialog d(fx.env());
    d.prepare(ParamMode::PeriodMonth39, 19, S("Raport sprzedaży (Brakel)"));
    // Month index 1 with year index 0 is February 2025, which is not a leap year, so the period
    // ends on the 28th.
    d.form().setRadioIndex(QStringLiteral("RGMonth"), 1);
    d.form().setRadioIndex(QStringLiteral("RGYear"), 0);
    d.btnOKClick();
    EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
    EXPECT_EQ(fx.state.gOdDaty, QDate(2025, 2, 1));
    EXPECT_EQ(fx.state.gDoDaty, QDate(2025, 2, 28));
}

// A query that cannot be opened while OK prepares the report: the user is told, the dialog stays open.
TEST(ParamDialog, OpenFailureDuringOkKeepsTheDialogOpen)
{
    Fixture fx;
    ParamDialog d(fx.env());
    // On this host, OK in mode 13 cannot open its queries, so it shows the failure message.
    d.prepare(ParamMode::Gb110Statement, 13, S("Zestawienie zleceń - GB111"));
    fx.dialogs.expectMessage(S("Nie udało się przygotować danych raportu"));
    d.btnOKClick();
    EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
    EXPECT_FALSE(WaitIndicator::isShown());
    Query &gb = fx.queries.query(QStringLiteral("qryGB110_KON"));
    // Before the failure, the parameters were already set: the branch as ten-digit zero-padded
    // text, 4 becoming 0000000004, and the preset from-date.
    EXPECT_EQ(gb.param(QStringLiteral("pNrOddz")), QVariant(S("0000000004")));
    EXPECT_EQ(gb.param(QStringLiteral("OdDaty")), QVariant(QDate(2026, 5, 1)));
}

TEST(ParamDialog, BranchNumbersAndLibraryAreCheckedBeforeSql)
{
    Fixture fx;
    ParamDialog d(fx.env());
    d.prepare(ParamMode::GoodsReceiptList, 1, S("x"));
    // A number item that is not a plain branch number stops OK with a message before any SQL is
    // built from it.
    d.form().checkList(QStringLiteral("ChLBoxPZOddzialyN"))->item(1)->setText(S("4 or 1=1"));
    fx.dialogs.expectMessage(S("Nieprawidłowy numer oddziału"));
    d.btnOKClick();
    EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);

    ParamDialog::Environment env = fx.env();
    // A library name containing ';' makes prepare throw DataError.
    env.settings.library = S("PLQK0PD04;x");
    ParamDialog bad(env);
    EXPECT_THROW(bad.prepare(ParamMode::GoodsReceiptList, 1, S("x")), DataError);
}

TEST(ParamDialog, CancelAndSmallHandlers)
{
    Fixture fx;
    {
        SCOPED_TRACE("mode 1 steps back through its wizard pages");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::GoodsReceiptCopy, 1, S("x"));
        // From page 3 of the mode 1 wizard, each Cancel steps back one page, and only Cancel on
        // the first page closes with mrCancel.
        d.form().showPage(3);
        d.btnCancelClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
        EXPECT_EQ(d.form().activePageName(), S("KopiaPZ_Lista"));
        d.btnCancelClick();
        EXPECT_EQ(d.form().activePageName(), S("KopiaPZ_Daty"));
        d.btnCancelClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrCancel);
    }
    {
        SCOPED_TRACE("mode 30 closes from any page");
        ParamDialog d(fx.env());
        // Mode 30 shares the wizard pages but closes on the first Cancel.
        d.prepare(ParamMode::GoodsReceiptSingleCopy, 1, S("x"));
        d.form().showPage(3);
        d.btnCancelClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrCancel);
    }
    {
        SCOPED_TRACE("page 21: order number or part number");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::OrderPartLineChanges, 21, S("x"));
        auto *order = d.form().control<QLineEdit>(QStringLiteral("EdOrderNr"));
        auto *part = d.form().control<QLineEdit>(QStringLiteral("EdPartNr"));
        part->setText(S("ABC1"));
        order->setText(S("123"));
        // Leaving the order number clears the part number and both dates.
        d.EdOrderNrExit();
        EXPECT_TRUE(part->text().isEmpty());
        EXPECT_TRUE(edit(d, "JvDEPAOdDaty")->isEmpty());
        EXPECT_TRUE(edit(d, "JvDEPADoDaty")->isEmpty());
        part->setText(S("ABC1"));
        // Leaving the part number clears the order number and refills empty dates with the
        // presets, while dates already set are kept, as the last check shows.
        d.EdPartNrExit();
        EXPECT_TRUE(order->text().isEmpty());
        EXPECT_EQ(edit(d, "JvDEPAOdDaty")->nullableDate(), QDate(2026, 5, 1));
        EXPECT_EQ(edit(d, "JvDEPADoDaty")->nullableDate(), QDate(2026, 5, 10));
        edit(d, "JvDEPAOdDaty")->setNullableDate(QDate(2026, 2, 1));
        edit(d, "JvDEPADoDaty")->setNullableDate(QDate(2026, 2, 2));
        d.EdPartNrExit();
        EXPECT_EQ(edit(d, "JvDEPADoDaty")->nullableDate(), QDate(2026, 2, 2));
    }
    {
        SCOPED_TRACE("page 35: files without sending to TETA, refused OK keeps it open and the switch off");
        // SendToTeta starts true so the test can see that the refused OK turns it off.
        fx.state.SendToTeta = true;
        ParamDialog d(fx.env());
        d.prepare(ParamMode::WorkingTimeExport, 35, S("Export danych o czasie pracy do TETA"));
        // No switch on: the OK step refuses without a message.
        for (const char *box : {"chbOvertime", "chbOvertimeReturns", "chbInvoicedHours", "chbShiftPattern"})
            d.form().control<QCheckBox>(S(box))->setChecked(false);
        d.JvBitBtn1Click();
        EXPECT_FALSE(fx.state.SendToTeta);
        EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
    }
    {
        SCOPED_TRACE("mode 33 stores its batch and sort order");
        ParamDialog d(fx.env());
        d.prepare(ParamMode::OpenInventory, 33, S("x"));
        d.form().control<QLineEdit>(QStringLiteral("edWsad"))->setText(S("W123"));
        d.StoreReportVars();
        // Slot 1 holds the batch text and slot 2 the sort order index, 0 by default.
        EXPECT_EQ(fx.state.reportVars.slot(1).value, QVariant(S("W123")));
        EXPECT_EQ(fx.state.reportVars.slot(2).value, QVariant(0));
    }
}

// Pictures of the pages that most users see, for a look at the finished dialog.
TEST(ParamDialog, ScreenshotsOfPages)
{
    Fixture fx;
    // Pictures go under BRX_BINARY_DIR when it is set, or else under the temporary directory.
    const QString dir = QDir(qEnvironmentVariable("BRX_BINARY_DIR", QDir::tempPath())).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    const struct
    {
        int mode, page;
        const char *title;
    } pages[] = {
        {0, 0, "Zestawienie faktur"},
        {15, 15, "Zestawienie obrotów klientów"},
        {19, 19, "Miesięczne karty ewidencji czasu pracy mechaników"},
        {35, 35, "Export danych o czasie pracy do TETA"},
    };
    for (const auto &p : pages) {
        ParamDialog d(fx.env());
        d.prepare(ParamMode(p.mode), p.page, S(p.title));
        d.form().show();
        QCoreApplication::processEvents(); // let the layouts settle as a modal loop would
        // One file per page number, e.g. param_page_15.png.
        const QString file = QDir(dir).filePath(QStringLiteral("param_page_%1.png").arg(p.page));
        EXPECT_TRUE(d.form().grab().save(file)) << file.toStdString();
        d.form().hide();
    }
}

// The whole call as a report handler makes it: shown modally, OK pressed, the variables stored after it.
TEST(ParamDialog, ShowDialogReturnsTheResultAndStoresTheVariables)
{
    Fixture fx;
    // A zero-delay timer fires only once ShowDialog's modal loop processes events, so the named
    // button is clicked on the dialog that is then active.
    const auto pressLater = [](const char *button) {
        QTimer::singleShot(0, [button] {
            QWidget *modal = QApplication::activeModalWidget();
            // A failed ASSERT here only leaves the lambda, but the click is then never made.
            ASSERT_NE(modal, nullptr);
            modal->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        });
    };
    pressLater("btnOK");
    EXPECT_EQ(ParamDialog::ShowDialog(fx.env(), ParamMode::Period, 0, S("Zestawienie faktur")), ParamDialog::mrOk);
    // ShowDialog stored the variables after OK, with no separate StoreReportVars call.
    EXPECT_EQ(GetParam(fx.state.reportVars, S("OdDaty"), S("D")), S("2026-05-01"));
    EXPECT_EQ(GetParam(fx.state.reportVars, S("DoDaty"), S("D")), S("2026-05-09"));

    pressLater("btnCancel");
    EXPECT_EQ(ParamDialog::ShowDialog(fx.env(), ParamMode::Period, 0, S("Zestawienie faktur")), ParamDialog::mrCancel);
    // Cancel leaves the new, empty array from prepare, so OdDaty is empty.
    EXPECT_TRUE(GetParam(fx.state.reportVars, S("OdDaty"), S("D")).isEmpty()) << "a new array, nothing stored";

    // The close box closes with Cancel.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // Closing the window without a button gives mrCancel.
    EXPECT_EQ(ParamDialog::ShowDialog(fx.env(), ParamMode::PeriodMonth, 19, S("x")), ParamDialog::mrCancel);
}
