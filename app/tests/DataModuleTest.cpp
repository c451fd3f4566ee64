/*
 * Tests the data module TDM against a copy of the local database in a temporary program folder. It
 * covers connecting, reading, the single transaction that statements run in, errors reported
 * through LocalDbError, the wait-cursor hook, procedure calls with named parameters, and the
 * plain-name check. Each test creates its TempProgramFolder before any TDM, so the module's paths
 * point into that folder. CursorLog installs a hook on SqlWaitCursor that records show and restore
 * events, and puts the previous hook back when it is destroyed. committedCount opens a second TDM,
 * which sees only committed rows.
 */
#include "app/LocalDbError.h"
#include "app/SqlWaitCursor.h"
#include "app/fDM.h"
#include "testing/TempProgramFolder.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using brx::LocalDbError;
using brx::SqlWaitCursor;
using brx::TDM;

namespace {

// Records what the SQL-wait cursor did.
struct CursorLog
{
    CursorLog()
    {
        // setHook returns the hook it replaces, which is kept for the destructor. Each call
        // appends "wait" when the cursor is shown and "restore" when it is put back.
        previous = SqlWaitCursor::setHook([this](bool show) { events << (show ? QStringLiteral("wait")
                                                                              : QStringLiteral("restore")); });
    }
    // Putting the saved hook back stops later code from calling a lambda whose captured this
    // points at a destroyed log.
    ~CursorLog() { SqlWaitCursor::setHook(previous); }
    QStringList events;
    SqlWaitCursor::Hook previous;
};

// A row count read on a connection of its own: what another reader of the database sees (committed work).
int committedCount(const QString &table)
{
    // A second TDM under its own name is a separate connection, so rows inserted but not committed
    // by the test's dm are not counted here.
    TDM other(QStringLiteral("other-reader"));
    QSqlQuery &q = other.query(QStringLiteral("q"));
    // count(*) yields exactly one row, and OpenIBQuery leaves the query on it, so value(0) can be
    // read directly.
    EXPECT_TRUE(other.OpenIBQuery(q, QStringLiteral("select count(*) from ") + table));
    return q.value(0).toInt();
}

} // namespace

TEST(DataModule, OpensTheProgramFoldersDatabaseAndReadsTheVersion)
{
    brx::testing::TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(TDM::databasePath(), folder.localDatabasePath());
    EXPECT_EQ(TDM::listaPart29File(), folder.filePath(QStringLiteral("Dane/jvListaPart29.csv")));

    TDM dm;
    dm.connect();
    EXPECT_TRUE(dm.isConnected());
    // connect() leaves a transaction open; later statements run inside it until the caller commits
    // or rolls back.
    EXPECT_TRUE(dm.inTransaction());
    // Positioned on the first row on return.
    ASSERT_TRUE(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select * from PIP_WERSJA")));
    EXPECT_EQ(dm.qryTmpHdrFB().value(QStringLiteral("NR_WERSJI")).toInt(), 45);
    // A query that matches no row makes OpenIBQuery return false instead of throwing.
    EXPECT_FALSE(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select * from PIP_WERSJA where NR_WERSJI = 0")));
}

TEST(DataModule, MissingOrBrokenDatabaseFileGivesAPolishMessage)
{
    struct Case
    {
        const char *name;
        QByteArray content; // empty: no file at all
        QString expected;
    };
    // "missing file" and "empty file" both carry an empty QByteArray, so the loop tells them apart
    // by name: only the missing case writes no file.
    const Case cases[] = {
        {"missing file", {}, QStringLiteral("Nie znaleziono lokalnej bazy danych: ")},
        {"not a database", QByteArray(16384, 'x'), QStringLiteral("Nie można otworzyć lokalnej bazy danych ")},
        {"empty file", QByteArray(), QStringLiteral("Nie można otworzyć lokalnej bazy danych ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brx::testing::TempProgramFolder folder;
        // TempProgramFolder provides a database file; removing it first lets each case decide
        // what, if anything, is at that path.
        ASSERT_TRUE(QFile::remove(folder.localDatabasePath()));
        if (QByteArray(c.name) != "missing file") {
            QFile f(folder.localDatabasePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        TDM dm;
        try {
            dm.connect();
            FAIL() << "connect() passed";
        } catch (const LocalDbError &e) {
            // The message must start with the expected text and name the path, so the user can see
            // which file failed.
            EXPECT_TRUE(e.userMessage().startsWith(c.expected)) << e.userMessage().toStdString();
            EXPECT_TRUE(e.userMessage().contains(folder.localDatabasePath()));
            EXPECT_FALSE(e.fullText().contains(QStringLiteral("masterkey")));
        }
        // A failed connect leaves the module disconnected.
        EXPECT_FALSE(dm.isConnected());
    }
}

TEST(DataModule, StatementsRunInTheOneTransactionThatCallersCommitAndRestart)
{
    brx::testing::TempProgramFolder folder;
    TDM dm;
    dm.connect();
    const QString insert = QStringLiteral("insert into MAIL_CONFIG (PAR1, LIB) values (:par1, :lib)");

    // The first parameter is named without a colon and the second with one; both spellings bind.
    dm.ExecIBSQL(dm.qryIBtmp(), insert, {{QStringLiteral("par1"), QStringLiteral("A")},
                                          {QStringLiteral(":lib"), QStringLiteral("PLQK0PD04")}});
    EXPECT_EQ(committedCount(QStringLiteral("MAIL_CONFIG")), 0) << "not committed yet";
    // The rollback undoes row A. A new transaction is started explicitly before the next read,
    // which then counts 0.
    dm.rollback();
    dm.startTransaction();
    ASSERT_TRUE(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select count(*) from MAIL_CONFIG")));
    EXPECT_EQ(dm.qryTmpHdrFB().value(0).toInt(), 0);

    // The same query object keeps working across commits.
    for (const char *par : {"B", "C"}) {
        dm.ExecIBSQL(dm.qryIBtmp(), insert, {{QStringLiteral("par1"), QString::fromLatin1(par)},
                                              {QStringLiteral("lib"), QStringLiteral("PLQK0PD04")}});
        // commitAndRestart commits and opens a new transaction at once, so inTransaction stays
        // true and qryIBtmp runs the next insert unchanged.
        dm.commitAndRestart();
        EXPECT_TRUE(dm.inTransaction());
    }
    // B and C were committed; A was rolled back, so another connection sees 2.
    EXPECT_EQ(committedCount(QStringLiteral("MAIL_CONFIG")), 2);
}

TEST(DataModule, FailuresCarryTheStatementAndRestoreTheCursor)
{
    brx::testing::TempProgramFolder folder;
    TDM dm;
    dm.connect();
    // Created after connect, so only the events of the statements below are logged.
    CursorLog cursor;

    try {
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("delete from NO_SUCH_TABLE"));
        FAIL() << "no error";
    } catch (const LocalDbError &e) {
        // userMessage carries the failing SQL text, and details carries the database's own
        // message, which names the table.
        EXPECT_TRUE(e.userMessage().contains(QStringLiteral("delete from NO_SUCH_TABLE")));
        EXPECT_TRUE(e.details().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.details().toStdString();
    }
    // The statement threw, yet the cursor was shown once and restored once.
    EXPECT_EQ(cursor.events, (QStringList{QStringLiteral("wait"), QStringLiteral("restore")}));
    EXPECT_FALSE(SqlWaitCursor::isShown());

    EXPECT_THROW(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select * from NO_SUCH_TABLE")), LocalDbError);
    // The second failure adds another wait/restore pair: 2 + 2 = 4.
    EXPECT_EQ(cursor.events.size(), 4);
    EXPECT_FALSE(SqlWaitCursor::isShown());

    // Inside a longer step that already shows it, the cursor is left alone.
    cursor.events.clear();
    {
        // While this outer cursor is live, statements neither show nor restore the cursor. Only
        // the outer cursor's construction and destruction reach the log.
        SqlWaitCursor outer;
        dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select * from PIP_WERSJA"));
        EXPECT_THROW(dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("bad sql")), LocalDbError);
        EXPECT_TRUE(SqlWaitCursor::isShown());
    }
    EXPECT_EQ(cursor.events, (QStringList{QStringLiteral("wait"), QStringLiteral("restore")}));

    // The transaction survives a failed statement.
    EXPECT_TRUE(dm.inTransaction());
    // A failed statement neither rolls back nor ends the transaction, so reads keep working.
    EXPECT_TRUE(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select * from PIP_WERSJA")));
}

TEST(DataModule, ProceduresTakeTheirParametersByName)
{
    brx::testing::TempProgramFolder folder;
    TDM dm;
    dm.connect();
    // A procedure of the test's own, on its copy of the database.
    dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral(
        "create procedure TEST_SUM (P_A integer, P_B integer, P_TEXT varchar(20)) "
        "returns (TOTAL integer, ECHO varchar(30)) as "
        "begin TOTAL = P_A + coalesce(P_B, 100); ECHO = coalesce(P_TEXT, 'NULL'); end"));
    // The new procedure is committed before it is called.
    dm.commitAndRestart();

    // Given in any order and letter case; a parameter not given is NULL.
    QVariantMap out = dm.executeProcedure(QStringLiteral("test_sum"),
                                          {{QStringLiteral("p_text"), QStringLiteral("O'BRIEN")},
                                           {QStringLiteral("P_A"), 5}});
    // P_B was not given, so it is NULL and coalesce makes it 100: 5 + 100 = 105.
    EXPECT_EQ(out.value(QStringLiteral("TOTAL")).toInt(), 105);
    EXPECT_EQ(out.value(QStringLiteral("ECHO")).toString(), QStringLiteral("O'BRIEN"));
    out = dm.executeProcedure(QStringLiteral("TEST_SUM"), {{QStringLiteral("P_A"), 1}, {QStringLiteral("P_B"), 2}});
    EXPECT_EQ(out.value(QStringLiteral("TOTAL")).toInt(), 3);
    // P_TEXT was not given, so coalesce returns the text 'NULL'.
    EXPECT_EQ(out.value(QStringLiteral("ECHO")).toString(), QStringLiteral("NULL"));

    struct Bad
    {
        const char *name;
        QString procedure;
        QVariantMap params;
        QString expected;
    };
    // Each call must throw LocalDbError naming the problem: a parameter the procedure lacks, a
    // procedure the database lacks, or a name that fails the plain-name check.
    const Bad bad[] = {
        {"unknown parameter", QStringLiteral("TEST_SUM"), {{QStringLiteral("P_C"), 1}},
         QStringLiteral("nie ma parametru P_C")},
        {"unknown procedure", QStringLiteral("NO_SUCH_PROC"), {}, QStringLiteral("brak procedury NO_SUCH_PROC")},
        {"not a name", QStringLiteral("TEST_SUM; drop table X"), {}, QStringLiteral("Niedozwolona nazwa procedury")},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        try {
            dm.executeProcedure(b.procedure, b.params);
            // ADD_FAILURE rather than FAIL, so the loop still runs the remaining cases.
            ADD_FAILURE() << "no error";
        } catch (const LocalDbError &e) {
            EXPECT_TRUE(e.userMessage().contains(b.expected)) << e.userMessage().toStdString();
        }
    }
}

TEST(DataModule, PlainSqlNames)
{
    struct Case
    {
        const char *text;
        bool plain;
    };
    // By these cases, a plain name starts with a letter and holds only letters, digits, '_' and
    // '$'. It is not empty, has no blanks, quotes, dots or punctuation, and the long run of
    // letters shows that its length is bounded.
    const Case cases[] = {
        {"QKF012", true}, {"PIP_MECH_KARTA", true}, {"qkf012wip", true}, {"RDB$X", true},
        {"", false}, {"1ABC", false}, {"_X", false}, {"A B", false}, {"QKF012;", false},
        {"X--", false}, {"\"QKF012\"", false}, {"PLQK0PD04.QKF012", false},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(brx::isPlainSqlName(QString::fromLatin1(c.text)), c.plain);
    }
}
