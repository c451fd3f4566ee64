/*
 * Runs the parameter dialog against a StandinHost filled with rows for one dealer library and one
 * query library, then checks that OK in several date modes leaves the named queries open with the
 * expected row counts. The host is built first and then opened through QODBC under a named
 * connection. Every query in MainQueries has its SQL rewritten with substituteLibrary before any
 * dialog is made. All cases share one Environment, so the ReportState and the queries carry over
 * from case to case. The connection is removed only after the queries and every QSqlDatabase
 * handle have left their scopes.
 */
#include "reportframe/ParamDialog.h"

#include "data/HostConnection.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"
#include "testing/ScriptedDialogs.h"
#include "testing/StandinHost.h"

#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlError>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::ScriptedDialogs;
using brx::testing::StandinHost;
using brx::testing::row;

namespace {

// Converts UTF-8 literals so that Polish branch names and texts compare equal to the QStrings the
// dialog produces.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

// The date modes on the stand-in host: every query the blocks open runs against the host schema, through
// the library retargeting and the stand-in dialect, and delivers the rows of the chosen branches and days.
TEST(ParamDialogStandin, DateModesOpenTheirQueriesOnTheHost)
{
    StandinHost host;
    // Every table the dialog's queries read is added under this library, except STANWARMAG, which
    // goes into the second library.
    const QString lib = QStringLiteral("PLQK0PD04");
    host.addLibrary(lib);
    host.addLibrary(QStringLiteral("PLQK0PQ04"));
    host.addRows(lib, QStringLiteral("TFF301"),
                 {row({{"LNBRAN", 1}, {"LNBRNA", S("Gdańsk")}}), row({{"LNBRAN", 4}, {"LNBRNA", S("Warszawa")}})});
    host.addRows(lib, QStringLiteral("QKF221"), {row({{"IMBRKY", 4}, {"IMBRNM", S("Warszawa")}})});
    host.addRows(lib, QStringLiteral("QKF151"),
                 {row({{"FUBRAN", S("0000000004")}, {"FUUSID", S("ANNA")}, {"FUPODT", QDate(2026, 5, 3)},
                       {"FUSTKM", S("PZ00001")}, {"FUDRVP", S("100.50")}, {"FUTRAT", S("GR")}}),
                  row({{"FUBRAN", S("0000000004")}, {"FUUSID", S("ANNA")}, {"FUPODT", QDate(2026, 5, 4)},
                       {"FUSTKM", S("PR00001")}, {"FUDRVP", S("10.00")}, {"FUTRAT", S("SA")}, {"FUYNC1", S("N")}})});
    // One internal issue of a 'W' order: movement, order, part and order part line.
    host.addRows(lib, QStringLiteral("QKF010"),
                 {row({{"AJGNN2", 4}, {"AJORNO", 100}, {"AJCD1", S("W")}, {"AJINVN", 555}, {"AJINDT", QDate(2026, 5, 6)},
                       {"AJSTCN", 5}, {"AJCDE", S("W")}, {"AJCNUM", 77}})});
    host.addRows(lib, QStringLiteral("QKF102"),
                 {row({{"DXBRNN", 4}, {"DXCDE1", S("I")}, {"DXDATP", QDate(2026, 5, 6)}, {"DXPCCZ", S("10")},
                       {"DXORNP", 100}, {"DXCP03", 555}, {"DXMM02", S("40")}, {"DXPRPR", S("ABC")},
                       {"DXPRTN", S("1001")}, {"DXLNNO", 1}, {"DXTRQY", S("2.000")}, {"DXTRNC", S("12.5000")}}),
                  row({{"DXBRNN", 4}, {"DXCDE1", S("A")}, {"DXDATP", QDate(2026, 5, 6)}, {"DXPRPR", S("ABC")},
                       {"DXPRTN", S("1001")}, {"DXTRQY", S("3.000")}})});
    host.addRows(lib, QStringLiteral("QKF100"), {row({{"DVBRNN", 4}, {"DVPRPR", S("ABC")}, {"DVPRTN", S("1001")}})});
    host.addRows(lib, QStringLiteral("QKF310"),
                 {row({{"LXBRNN", 4}, {"LXORNO", 100}, {"LXLNNO", 1}, {"LXPRP1", S("ABC")}, {"LXPRT1", S("1001")}})});
    host.addRows(lib, QStringLiteral("QKF164"),
                 {row({{"FXBRNN", 4}, {"FXCDE1", S("W")}, {"FXIDAT", QDate(2026, 5, 6)}, {"FXINVN", 555},
                       {"FXORNO", 100}, {"FXITO1", S("100.00")}, {"FXCDE2", S("C")}})});
    host.addRows(QStringLiteral("PLQK0PQ04"), QStringLiteral("STANWARMAG"),
                 {row({{"BREAKLVL", S("1")}, {"DATASTANU", QDate(2026, 5, 2)}})});
    // build() creates the schema and the rows; if it fails, errorText says why and the test stops
    // before connecting.
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();

    // A named connection keeps this database apart from the default one, and the same name is
    // removed at the end.
    const QString connection = QStringLiteral("param-standin");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connection);
        db.setDatabaseName(host.dsn());
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        {
            ReportState state;
            MainQueries queries(db);
            // Each query's SQL is rewritten so that its library names point at lib before anything
            // opens it.
            for (const QString &name : queries.names())
                queries.query(name).rewriteSql([&lib](const QString &sql) { return substituteLibrary(sql, lib); });
            ScriptedDialogs dialogs;
            ParamDialog::Environment env;
            env.state = &state;
            env.queries = &queries;
            // The user's branch is 4 and the library is lib; the third field is the one Fixture in
            // the other test fills with repMonthDay.
            env.settings = {4, lib, 26};
            // A fixed today makes the preset dates, and so the rows that fall inside them, the
            // same on every run.
            env.today = QDate(2026, 5, 10);
            env.seam = &dialogs;

            // For each case, the mode and page go to prepare, and opened and rows are matched by
            // index: each query that OK must leave active, with its record count.
            const struct
            {
                int mode, page;
                const char *branchList; // also check this one (the user's branch is checked already)
                QStringList opened;     // open after OK, with the row counts below
                QList<int> rows;
            } cases[] = {
                {2, 1, nullptr, {S("qryZestawieniePZ")}, {1}},
                {3, 4, nullptr, {S("qryZestawieniePR"), S("qryPrzyczynaPR")}, {1, 0}},
                {5, 7, nullptr, {S("qryListaMMHdr")}, {0}},
                {7, 12, nullptr,
                 {S("qryRWPC"), S("qryRWFaktury"), S("qryZestawienieRW163"), S("qryRWPC2"), S("qryRWFaktury2"),
                  S("qryZestawienieRW102")},
                 {1, 1, 1, 0, 0, 0}},
                {10, 24, nullptr, {S("qryWartMagNaDzien")}, {1}},
                {13, 13, nullptr, {S("qryGB110"), S("qryGB110_GW"), S("qryGB110_WEW"), S("qryGB110_KON")}, {0, 1, 0, 0}},
                {18, 18, nullptr, {S("qryPartsOnOrders")}, {1}},
            };
            // Each case builds a new dialog on the shared environment, so state and queries left
            // by earlier cases are still there.
            for (const auto &c : cases) {
                SCOPED_TRACE("mode " + std::to_string(c.mode));
                ParamDialog d(env);
                d.prepare(ParamMode(c.mode), c.page, S("x"));
                // Mode 5 has no preset date pair, so the range 2026-05-01 to 2026-05-10 is typed
                // in before OK.
                if (c.mode == 5) {
                    d.form().dateEdit(S("JvDEMMOdDaty"))->setNullableDate(QDate(2026, 5, 1));
                    d.form().dateEdit(S("JvDEMMDoDaty"))->setNullableDate(QDate(2026, 5, 10));
                }
                d.btnOKClick();
                // If OK refused, the last scripted message is printed to show why.
                ASSERT_EQ(d.modalResult(), ParamDialog::mrOk) << dialogs.lastText().toStdString();
                for (int i = 0; i < c.opened.size(); ++i) {
                    SCOPED_TRACE(c.opened.at(i).toStdString());
                    Query &q = queries.query(c.opened.at(i));
                    EXPECT_TRUE(q.isActive());
                    // For example, mode 3 expects one row from qryZestawieniePR and none from
                    // qryPrzyczynaPR.
                    EXPECT_EQ(q.recordCount(), c.rows.at(i));
                }
            }

            SCOPED_TRACE("mode 16: the customer queries run with the dates the dialog set");
            ParamDialog d(env);
            d.prepare(ParamMode::CustomerData, 16, S("x"));
            d.btnOKClick();
            ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);
            // In mode 16, OK leaves the customer queries closed, so the test opens them itself
            // with the parameters the dialog set.
            Query &customers = queries.query(QStringLiteral("qryCustomerList"));
            customers.open();
            EXPECT_EQ(customers.recordCount(), 0);
            Query &turnover = queries.query(QStringLiteral("qryCustTOperiod"));
            // The test supplies fcnum itself; 77 is the AJCNUM of the only QKF010 row.
            turnover.setParam(QStringLiteral("fcnum"), 77);
            turnover.open();
            EXPECT_EQ(turnover.recordCount(), 1); // this year's order of the customer, in the chosen period
        }
        db.close();
    }
    // removeDatabase runs only after db and every query using it have gone out of scope, as Qt
    // requires, or Qt warns that the connection is still in use.
    QSqlDatabase::removeDatabase(connection);
}
