/*
 * Tests the parts list on page 29 of ParamDialog against a SQLite host and a local database
 * module. When the dialog opens, it loads the list from a CSV file in the program folder and
 * commits it to LISTA_PART. The list is then edited through a grid and a navigator. On OK,
 * duplicates are removed, the rows are committed and written back to the file, and the result
 * fills three queries' SQL templates and the report variables. Each test builds its own Fixture
 * holding the folder, the host tables, the queries, the report state and a scripted message seam,
 * and opens the dialog through the Fixture. Messages go to the seam instead of a screen, so tests
 * assert on them.
 */
#include "reportframe/ParamDialog.h"

#include "core/OutputFile.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/QueryEditModel.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"
#include "testing/ScriptedDialogs.h"
#include "testing/SqliteOdbcHost.h"
#include "testing/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <cerrno>
#include <memory>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::ScriptedDialogs;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// The host tables page 29's lists are filled from: branches and payment types of PLQK0PD04.
class PartHost : public brx::testing::SqliteOdbcHost
{
public:
    // Creates the three host tables with fixed rows. The branch list of page 29 ends up with two
    // rows, the ones in tff301.
    PartHost() : SqliteOdbcHost({QStringLiteral("PLQK0PD04")})
    {
        for (const char *sql : {
                 "create table PLQK0PD04.QKF221 (IMBRKY integer, IMBRNM char(30))",
                 "insert into PLQK0PD04.QKF221 values (4, 'Warszawa')",
                 "create table PLQK0PD04.tff301 (LNBRAN integer, LNBRNA char(30))",
                 "insert into PLQK0PD04.tff301 values (1, 'Gdańsk'), (4, 'Warszawa')",
                 "create table PLQK0PD04.QKF237 (JCKEY5 char(10), JCCA22 char(30))",
                 "insert into PLQK0PD04.QKF237 values ('PAY01', 'Gotówka'), ('PAY11', 'Przelew')",
             })
            exec(S(sql));
    }
};

const char *const kTemplates[] = {
    "hdr b parBranch t parPayCat c parOrderType p parCashCreditCode x parPart310 y parPart350",
    "det b parBranch t parPayCat c parOrderType p parCashCreditCode x parPart310 y parPart350",
    "sum b parBranch t parPayCat c parOrderType p parCashCreditCode x parPart310 y parPart350",
};
const char *const kPartQueries[] = {"qryZlecPracPartHdr", "qryZlecPracPartDet", "qryZlecPracPartSum"};

// The header line the dialog reads and writes. Rows end with CRLF, and the file bytes are compared
// exactly.
const QByteArray kHeader = "ID,PARTCODE,PART,OPIS\r\n";

struct Fixture
{
    brx::testing::TempProgramFolder folder;
    PartHost host;
    ReportState state;
    // Members are built in declaration order, so host is built, and its db available, before
    // queries uses it.
    MainQueries queries{host.db()};
    ScriptedDialogs dialogs;
    TDM dm{QStringLiteral("part-list-dialog")};

    Fixture()
    {
        EXPECT_TRUE(folder.isValid());
        // Every query gets the library substituted into its SQL before the three part-list
        // templates are set.
        for (const QString &name : queries.names())
            queries.query(name).rewriteSql(
                [](const QString &sql) { return substituteLibrary(sql, QStringLiteral("PLQK0PD04")); });
        for (int i = 0; i < 3; ++i)
            queries.query(S(kPartQueries[i])).setSqlTemplate(S(kTemplates[i]));
        // The local database is connected before any test writes to LISTA_PART or opens the
        // dialog.
        dm.connect();
    }
    ParamDialog::Environment env()
    {
        ParamDialog::Environment e;
        e.state = &state;
        e.queries = &queries;
        e.settings = {4, QStringLiteral("PLQK0PD04"), 26};
        // A fixed today, so the date presets of page 29 do not follow the clock.
        e.today = QDate(2026, 5, 10);
        e.seam = &dialogs;
        e.dataModule = &dm;
        return e;
    }
    std::unique_ptr<ParamDialog> open()
    {
        auto d = std::make_unique<ParamDialog>(env());
        // Prepares the dialog for the parts-per-employee mode on page 29 with its title. The form
        // is then shown so that focus can be checked later.
        d->prepare(ParamMode::PartsSoldPerEmployee, 29, S("Sprzedaż części wg pracowników"));
        d->form().show();
        return d;
    }
    QString filePath() const { return folder.filePath(QStringLiteral("Dane/jvListaPart29.csv")); }
    // Truncates any earlier content, so each call leaves exactly the given bytes.
    void writeFile(const QByteArray &bytes) const
    {
        QFile f(filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray fileBytes() const
    {
        QFile f(filePath());
        // Returns the marker "<no file>" when the file cannot be opened, so a missing file shows
        // up in a failed comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
    // LISTA_PART as another reader of the database sees it (committed work): "ID|PARTCODE|PART" by ID.
    QStringList committedRows() const
    {
        // A second module with its own connection, so only work the dialog has committed is
        // visible.
        TDM other(QStringLiteral("part-list-reader"));
        Query &q = other.query(QStringLiteral("q"));
        QStringList rows;
        // When the open succeeds, the current row is read before next() is called, and reading
        // stops when next() returns false.
        if (other.OpenIBQuery(q, QStringLiteral("select ID, PARTCODE, PART from LISTA_PART order by ID")))
            do
                rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|')
                            + q.value(2).toString();
            while (q.next());
        q.close();
        return rows;
    }
    Query &query(const char *name) { return queries.query(S(name)); }
};

QueryEditModel &grid(ParamDialog &d)
{
    QueryEditModel *m = d.form().editModel(QStringLiteral("grListaPart29"));
    EXPECT_NE(m, nullptr);
    return *m;
}

void addPart(ParamDialog &d, const char *code, const char *part)
{
    QueryEditModel &m = grid(d);
    // Appends a row, sets code and part, and posts it, as a user finishing a row would.
    const int row = m.appendRow();
    m.setData(m.index(row, 0), S(code));
    m.setData(m.index(row, 1), S(part));
    m.post();
}

QStringList shown(ParamDialog &d)
{
    QueryEditModel &m = grid(d);
    QStringList rows;
    for (int r = 0; r < m.rowCount(); ++r)
        rows << m.index(r, 0).data().toString() + QLatin1Char('|') + m.index(r, 1).data().toString();
    return rows;
}

void check(ParamDialog &d, const char *list, const QList<int> &rows)
{
    // Leaves exactly the given rows checked and unchecks every other row. An empty list unchecks
    // them all.
    QListWidget *w = d.form().checkList(S(list));
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < w->count(); ++i)
        w->item(i)->setCheckState(rows.contains(i) ? Qt::Checked : Qt::Unchecked);
}

QString focused(ParamDialog &d)
{
    // Gives the focused widget's object name, or an empty string when nothing on the form has
    // focus.
    return d.form().focusWidget() ? d.form().focusWidget()->objectName() : QString();
}

} // namespace

TEST(ParamDialogPartList, OpeningLoadsTheListFromItsFileKeepingItsIds)
{
    Fixture fx;
    // A row left in the table by an earlier run goes; the file's rows come in with their IDs.
    fx.dm.ExecIBSQL(fx.dm.qryIBtmp(), S("insert into LISTA_PART (ID, PARTCODE, PART) values (99, 'OLD', 'ROW')"));
    fx.dm.commitAndRestart();
    // The file has ID 7 twice, a row with no ID and a row with -2, plus lower-case letters to show
    // they are upper-cased.
    fx.writeFile(kHeader + "7,abc,x-1,Filtr\r\n3,VO,0001,\r\n7,VO,0002,Same ID\r\n,ZZ,9,No ID\r\n-2,ZZ,8,Below one\r\n");
    auto d = fx.open();
    // A file that reads correctly brings up no message.
    EXPECT_TRUE(fx.dialogs.shown().isEmpty());
    // The grid lists rows upper-cased and ordered by code and then by part, not in file order or
    // by ID.
    EXPECT_EQ(shown(*d), (QStringList{S("ABC|X-1"), S("VO|0001"), S("VO|0002"), S("ZZ|8"), S("ZZ|9")}));

    // Committed at once: IDs 7 and 3 as the file has them; the row repeating ID 7, the row without one and
    // the row below one got keys of their own, above every key of the file and all different.
    const QStringList rows = fx.committedRows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(0), S("3|VO|0001"));
    EXPECT_EQ(rows.at(1), S("7|ABC|X-1"));
    QStringList others;
    for (int i = 2; i < 5; ++i) {
        SCOPED_TRACE(rows.at(i).toStdString());
        EXPECT_GT(rows.at(i).section(QLatin1Char('|'), 0, 0).toInt(), 7);
        // The leftover row's key 99 is not reused for a new row.
        EXPECT_NE(rows.at(i).section(QLatin1Char('|'), 0, 0).toInt(), 99);
        others << rows.at(i).section(QLatin1Char('|'), 1);
    }
    others.sort();
    EXPECT_EQ(others, (QStringList{S("VO|0002"), S("ZZ|8"), S("ZZ|9")}));
}

TEST(ParamDialogPartList, NewRowsNeverTakeAKeyTheFileBrought)
{
    // A file written by another database (one whose generator went further) must not make new rows clash.
    Fixture fx;
    // The file brings ID 500, which is higher than anything the local generator has given out.
    fx.writeFile(kHeader + "500,VO,1,\r\n");
    auto d = fx.open();
    addPart(*d, "VO", "2");
    d->btnOKClick();
    ASSERT_EQ(d->modalResult(), ParamDialog::mrOk) << fx.dialogs.lastText().toStdString();
    const QStringList rows = fx.committedRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), S("500|VO|1"));
    // The typed row gets a key above 500, so it cannot clash with the key the file brought.
    EXPECT_GT(rows.at(1).section(QLatin1Char('|'), 0, 0).toInt(), 500);
}

TEST(ParamDialogPartList, AMissingFileIsAnEmptyListAndABrokenOneIsToldAbout)
{
    const struct
    {
        const char *name;
        const char *content; // nullptr: no file
        const char *message;  // nullptr: none
    } cases[] = {
        {"no file", nullptr, nullptr},
        {"empty file", "", nullptr},
        {"header only", "ID,PARTCODE,PART,OPIS\r\n", nullptr},
        {"a quote never closed", "ID,PARTCODE,PART,OPIS\r\n1,VO,\"0001,\r\n2,VO,0002,\r\n",
         "Nie można wczytać listy części z pliku"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        // A new Fixture for each case, so no file or table rows carry over between cases.
        if (c.content)
            fx.writeFile(QByteArray(c.content));
        if (c.message)
            fx.dialogs.expectMessage(S(c.message));
        auto d = fx.open();
        // Only the broken file brings up a message; a missing, empty or header-only file is
        // silently an empty list.
        EXPECT_EQ(fx.dialogs.shown().size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_TRUE(fx.dialogs.lastText().contains(fx.filePath())) << fx.dialogs.lastText().toStdString();
            EXPECT_TRUE(fx.dialogs.lastText().contains(S("Lista części jest pusta")));
        }
        EXPECT_EQ(grid(*d).rowCount(), 0);
        // A file that cannot be read leaves the table empty as well as the grid.
        EXPECT_TRUE(fx.committedRows().isEmpty());
        // The rest of the page is preset as always.
        EXPECT_EQ(d->form().checkList(S("ChL29BoxZnPOddzialy"))->count(), 2);
        EXPECT_EQ(d->form().checkList(S("ChL29BoxZnPCashCredit"))->count(), 2);
        // And the list is usable.
        addPart(*d, "VO", "1");
        d->btnOKClick();
        EXPECT_EQ(d->modalResult(), ParamDialog::mrOk) << fx.dialogs.lastText().toStdString();
        // After OK the file is rewritten from the table, so the new row appears with ID 1.
        EXPECT_EQ(fx.fileBytes(), kHeader + "1,VO,1,\r\n");
    }
}

TEST(ParamDialogPartList, OkLeavesOneRowOfEachPartTheOneWithTheLowestId)
{
    const struct
    {
        const char *name;
        QList<QPair<const char *, const char *>> typed; // in this order, so IDs rise along it
        QStringList rows;                                // committed after OK, by ID
        QByteArray file;
    } cases[] = {
        {"a part entered twice in different letter case",
         {{"vo", "20514x"}, {"abc", "1"}, {"VO", "20514X"}},
         {S("1|VO|20514X"), S("2|ABC|1")},
         kHeader + "2,ABC,1,\r\n1,VO,20514X,\r\n"},
        {"three copies", {{"VO", "7"}, {"vo", "7"}, {"Vo", "7"}}, {S("1|VO|7")}, kHeader + "1,VO,7,\r\n"},
        {"same number, other product code: two parts", {{"VO", "7"}, {"RE", "7"}},
         {S("1|VO|7"), S("2|RE|7")}, kHeader + "2,RE,7,\r\n1,VO,7,\r\n"},
        {"a part number with a quote and a comma", {{"VO", "O'1,2"}}, {S("1|VO|O'1,2")},
         kHeader + "1,VO,\"O'1,2\",\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        auto d = fx.open();
        for (const auto &p : c.typed)
            addPart(*d, p.first, p.second);
        d->btnOKClick();
        // The reason for any refusal is passed along with the failed assertion so it can be seen.
        ASSERT_EQ(d->modalResult(), ParamDialog::mrOk) << fx.dialogs.lastText().toStdString();
        // Of the copies that differ only in letter case, the one typed first, with the lowest ID,
        // is kept in upper case. The same part number under another code counts as a different
        // part.
        EXPECT_EQ(fx.committedRows(), c.rows);
        // The file orders rows by code and then by part, while committedRows orders them by ID. A
        // part number with a comma is written in double quotes, and its single quote is kept as it
        // is.
        EXPECT_EQ(fx.fileBytes(), c.file);
        // After OK the list query is closed.
        EXPECT_FALSE(fx.dm.qryListaPart29().isActive());
    }
}

TEST(ParamDialogPartList, AnEmptyListIsRefusedWithTheGridLiveAndTheFileWrittenEmpty)
{
    Fixture fx;
    fx.writeFile(kHeader + "4,VO,1,\r\n");
    auto d = fx.open();
    ASSERT_EQ(grid(*d).rowCount(), 1);
    // Removing the only row leaves an empty list for OK to refuse.
    grid(*d).removeRow(0);
    fx.dialogs.expectMessage(S("Wprowadź co najmniej jedną część"));
    d->btnOKClick();
    EXPECT_EQ(d->modalResult(), ParamDialog::mrNone);
    ASSERT_EQ(fx.dialogs.shown().size(), 1);
    EXPECT_EQ(fx.dialogs.shown().at(0).message.text, S("Wprowadź co najmniej jedną część"));
    EXPECT_EQ(focused(*d), S("grListaPart29"));
    // The file is already rewritten with just the header: the empty list is saved before it is
    // refused.
    EXPECT_EQ(fx.fileBytes(), kHeader);
    EXPECT_TRUE(fx.committedRows().isEmpty());
    // The words stay for the next OK.
    EXPECT_EQ(fx.query("qryZlecPracPartHdr").sql(), S(kTemplates[0]));

    // The grid shows and takes rows at once; the second OK passes.
    EXPECT_FALSE(grid(*d).isSuspended());
    addPart(*d, "re", "5");
    EXPECT_EQ(shown(*d), (QStringList{S("RE|5")}));
    d->btnOKClick();
    ASSERT_EQ(d->modalResult(), ParamDialog::mrOk) << fx.dialogs.lastText().toStdString();
    ASSERT_EQ(fx.committedRows().size(), 1);
    EXPECT_TRUE(fx.committedRows().at(0).endsWith(S("|RE|5")));
}

TEST(ParamDialogPartList, OkReplacesTheWordsInTheThreeQueriesAndSetsTheReportVariables)
{
    Fixture fx;
    auto d = fx.open();
    d->form().dateEdit(S("jv29OdDaty"))->setNullableDate(QDate(2026, 4, 1));
    d->form().dateEdit(S("jv29DoDaty"))->setNullableDate(QDate(2026, 4, 30));
    // Each list gets one chosen row, and both branch rows are chosen, so every word in the
    // templates receives a value.
    check(*d, "ChL29BoxZnPPayCat", {3});
    check(*d, "ChL29BoxZnPChannel", {1});
    check(*d, "ChL29BoxZnPCashCredit", {0});
    check(*d, "ChL29BoxZnPOddzialy", {0, 1});
    addPart(*d, "vo", "o'1");
    addPart(*d, "abc", "2");
    d->btnOKClick();
    ASSERT_EQ(d->modalResult(), ParamDialog::mrOk) << fx.dialogs.lastText().toStdString();

    // The branches come out as 1 and 4 from the two rows of the branch list. The parts are in code
    // order, and the quote typed in o'1 is doubled inside the SQL literal. x and y receive the
    // same condition on two different column pairs.
    const QString rest = S(" b  ( 1 , 4 )  t  ( 'M' , 'S' )  c  ( 'W' )  p  and c.CRCCCN <> 11"
                           " x  and ( ( DC.LXPRP1 = 'ABC' and  DC.LXPRT1 = '2' ) or"
                           " ( DC.LXPRP1 = 'VO' and  DC.LXPRT1 = 'O''1' ) )"
                           " y  and ( ( DC.NLPRP1 = 'ABC' and  DC.NLPRT1 = '2' ) or"
                           " ( DC.NLPRP1 = 'VO' and  DC.NLPRT1 = 'O''1' ) )");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kPartQueries[i]);
        EXPECT_EQ(fx.query(kPartQueries[i]).sql(), QString::fromLatin1(kTemplates[i]).left(3) + rest);
        // Filling a query's SQL leaves the query closed.
        EXPECT_FALSE(fx.query(kPartQueries[i]).isActive());
    }
    const ReportVars &vars = fx.state.reportVars;
    const struct
    {
        int slot;
        const char *name;
        QVariant value;
    } expected[] = {
        {1, "OdDaty", QDate(2026, 4, 1)},
        {2, "DoDaty", QDate(2026, 4, 30)},
        {3, "Branches", S("1, 4")},
        {4, "PayCategory", S("Kontrakty")},
        {5, "OrderType", S("Warsztat")},
        {6, "CashCredit", S("11 Przelew")},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        // Report variables sit in slots 1 to 6. Each slot's name and value are checked, so their
        // order matters.
        EXPECT_EQ(vars.slot(e.slot).name, S(e.name));
        EXPECT_EQ(vars.slot(e.slot).value, e.value);
    }
    // The list is closed and committed; the file keeps it for the next run.
    EXPECT_FALSE(fx.dm.qryListaPart29().isActive());
    EXPECT_EQ(fx.committedRows().size(), 2);
    // The file keeps the committed list in code order, ABC before VO.
    EXPECT_EQ(fx.fileBytes(), kHeader + "2,ABC,2,\r\n1,VO,O'1,\r\n");
}

TEST(ParamDialogPartList, AFailedListCheckLeavesTheGridLiveAndTheListSaved)
{
    const struct
    {
        const char *name;
        const char *list;
        const char *message;
    } cases[] = {
        {"no sales type", "ChL29BoxZnPPayCat", "Wybierz typ/y sprzedaży"},
        {"no channel", "ChL29BoxZnPChannel", "Wybierz Kanał/y sprzedaży"},
        {"no branch", "ChL29BoxZnPOddzialy", "Wybierz oddział/y"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        auto d = fx.open();
        addPart(*d, "vo", "1");
        addPart(*d, "VO", "1");
        // Unchecks every row of the one list under test while the other lists keep their presets.
        check(*d, c.list, {});
        fx.dialogs.expectMessage(S(c.message));
        d->btnOKClick();
        EXPECT_EQ(d->modalResult(), ParamDialog::mrNone);
        // The refused list gets the focus, so the user lands on the control to fix.
        EXPECT_EQ(focused(*d), S(c.list));
        // Saved, cleaned and mirrored already.
        EXPECT_EQ(fx.committedRows(), QStringList{S("1|VO|1")});
        EXPECT_EQ(fx.fileBytes(), kHeader + "1,VO,1,\r\n");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(fx.query(kPartQueries[i]).sql(), S(kTemplates[i]));
        // Live: the grid shows the saved list and takes edits.
        EXPECT_FALSE(grid(*d).isSuspended());
        EXPECT_EQ(shown(*d), QStringList{S("VO|1")});
        addPart(*d, "re", "2");
        EXPECT_EQ(grid(*d).rowCount(), 2);
    }
}

TEST(ParamDialogPartList, AFileThatCannotBeWrittenKeepsTheDialogOpenWithTheGridLive)
{
    Fixture fx;
    auto d = fx.open();
    addPart(*d, "VO", "1");
    // A folder where the file should be: it cannot be replaced, and the message says so.
    ASSERT_TRUE(QDir().mkpath(fx.filePath()));
    // The expected text joins a fixed prefix with fileWriteErrorText for the path and EISDIR, the
    // error a folder in place of the file gives.
    fx.dialogs.expectMessage(S("Nie udało się zapisać listy części. ") + fileWriteErrorText(fx.filePath(), EISDIR));
    d->btnOKClick();
    // A failed write leaves the dialog open with no result.
    EXPECT_EQ(d->modalResult(), ParamDialog::mrNone);
    EXPECT_FALSE(grid(*d).isSuspended());
    EXPECT_EQ(shown(*d), QStringList{S("VO|1")});
}

TEST(ParamDialogPartList, TheNavigatorInsertsPostsCancelsAndDeletes)
{
    Fixture fx;
    auto d = fx.open();
    const auto button = [&](const char *suffix) {
        // The navigator's buttons are found by the navigator's name plus a suffix for each action.
        auto *b = d->form().findChild<QToolButton *>(S("SMDBNavigator1") + S(suffix));
        EXPECT_NE(b, nullptr) << suffix;
        return b;
    };
    EXPECT_EQ(button("_nbInsert")->toolTip(), S("Wstaw wiersz"));
    EXPECT_EQ(button("_nbDelete")->toolTip(), S("Usuń wiersz"));
    EXPECT_EQ(button("_nbPost")->toolTip(), S("Zapisz wiersz"));
    EXPECT_EQ(button("_nbCancel")->toolTip(), S("Anuluj zmiany wiersza"));
    QueryEditModel &m = grid(*d);
    auto *view = d->form().control<QTableView>(S("grListaPart29"));
    ASSERT_NE(view, nullptr);

    // Insert puts the model into Insert state with the new row current at index 0.
    button("_nbInsert")->click();
    ASSERT_EQ(m.state(), QueryEditModel::State::Insert);
    EXPECT_EQ(view->currentIndex().row(), 0);
    view->closePersistentEditor(view->currentIndex());
    m.setData(m.index(0, 0), S("ab"));
    m.setData(m.index(0, 1), S("x"));
    // Post ends the insert and returns the model to Browse, and the value shows upper-cased.
    button("_nbPost")->click();
    EXPECT_EQ(m.state(), QueryEditModel::State::Browse);
    EXPECT_EQ(shown(*d), QStringList{S("AB|X")});

    m.setData(m.index(0, 1), S("y"));
    // Cancel throws away the unposted edit, so the row still shows X.
    button("_nbCancel")->click();
    EXPECT_EQ(shown(*d), QStringList{S("AB|X")});

    view->setCurrentIndex(m.index(0, 0));
    button("_nbDelete")->click();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(fx.dm.qryListaPart29().pendingUpdateCount(), 0); // inserted and deleted before any apply
}
