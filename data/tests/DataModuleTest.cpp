/*
 * Tests the data module TDM against a copy of the local database set up by a TempProgramFolder, so
 * each test builds that folder before any TDM and the module resolves its paths inside it. They
 * cover opening the file directly or on a background thread, the Polish messages for a missing or
 * broken file, a single transaction that the first statement starts and that commitAndRestart,
 * rollback or endWork ends, and errors that carry the statement while the wait cursor is restored.
 * They also cover procedure calls by parameter name, the plain-name check, and the cached updates
 * of the part list and workshop-hours queries. CursorLog and QtWarnings record the wait-cursor
 * hook and Qt's messages while alive. committedCount reads through a second connection, so it sees
 * only committed rows.
 */
#include "core/WaitIndicator.h"
#include "data/LocalDbError.h"
#include "data/fDM.h"
#include "testing/TempProgramFolder.h"

#include "dataset/DataError.h"
#include "dataset/Query.h"

#include <QFile>

#include <gtest/gtest.h>

using brx::DataError;
using brx::LocalDbError;
using brx::WaitIndicator;
using brx::TDM;

namespace {

// Records what the wait indication did.
struct CursorLog
{
    // Installs a hook that logs "wait" for a show call and "restore" for a hide call, and keeps
    // the hook it replaced.
    CursorLog()
    {
        previous = WaitIndicator::setHook([this](bool show) { events << (show ? QStringLiteral("wait")
                                                                              : QStringLiteral("restore")); });
    }
    // Puts the replaced hook back, so later code does not call into a destroyed log.
    ~CursorLog() { WaitIndicator::setHook(previous); }
    QStringList events;
    WaitIndicator::Hook previous;
};

// A row count read on a connection of its own: what another reader of the database sees (committed work).
int committedCount(const QString &table)
{
    // A second TDM under its own name opens its own connection, so rows that dm has not committed
    // yet are not counted here.
    TDM other(QStringLiteral("other-reader"));
    brx::Query &q = other.query(QStringLiteral("q"));
    EXPECT_TRUE(other.OpenIBQuery(q, QStringLiteral("select count(*) from ") + table));
    // No row check is needed: OpenIBQuery leaves the query on its first row, and count(*) always
    // returns exactly one row.
    return q.value(0).toInt();
}

} // namespace

TEST(DataModule, OpensTheProgramFoldersDatabaseAndReadsTheVersion)
{
    brx::testing::TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    // The database path depends on the folder object, so folder must exist before dm; both paths
    // point inside the temporary folder.
    EXPECT_EQ(TDM::databasePath(), folder.localDatabasePath());
    EXPECT_EQ(TDM::listaPart29File(), folder.filePath(QStringLiteral("Dane/jvListaPart29.csv")));

    TDM dm;
    dm.connect();
    EXPECT_TRUE(dm.isConnected());
    // The transaction starts with the first statement, and a run's end leaves none open.
    EXPECT_FALSE(dm.inTransaction());
    // Positioned on the first row on return.
    ASSERT_TRUE(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select * from PIP_WERSJA")));
    // The select above is what opens the transaction, because right after connect() none was open.
    EXPECT_TRUE(dm.inTransaction());
    EXPECT_EQ(dm.qryTmpHdrFB().value(QStringLiteral("NR_WERSJI")).toInt(), 45);
    // An empty result is not an error: OpenIBQuery returns false and does not throw.
    EXPECT_FALSE(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select * from PIP_WERSJA where NR_WERSJI = 0")));
    // After endWork(true) the test expects no open transaction.
    dm.endWork(true);
    EXPECT_FALSE(dm.inTransaction());
}

TEST(DataModule, MissingOrBrokenDatabaseFileGivesAPolishMessage)
{
    struct Case
    {
        const char *name;
        // The case name, not an empty content, decides whether a file is written: "empty file"
        // also has empty content but still gets a zero-byte file.
        QByteArray content; // empty: no file at all
        QString expected;
    };
    const Case cases[] = {
        {"missing file", {}, QStringLiteral("Nie znaleziono lokalnej bazy danych: ")},
        {"not a database", QByteArray(16384, 'x'), QStringLiteral("Nie można otworzyć lokalnej bazy danych ")},
        {"empty file", QByteArray(), QStringLiteral("Nie można otworzyć lokalnej bazy danych ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brx::testing::TempProgramFolder folder;
        // The folder comes with a working database copy, so it is removed first and every case
        // starts with no file at all.
        ASSERT_TRUE(QFile::remove(folder.localDatabasePath()));
        if (QByteArray(c.name) != "missing file") {
            QFile f(folder.localDatabasePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        // Each broken file is tried twice. The second time connectInBackground runs first, and
        // connect() must then report the same LocalDbError, with the file path, as a direct open.
        for (const bool background : {false, true}) {
            SCOPED_TRACE(background ? "opened on its own thread" : "opened on the caller's thread");
            TDM dm;
            if (background)
                dm.connectInBackground();
            try {
                dm.connect();
                FAIL() << "connect() passed";
            } catch (const LocalDbError &e) {
                EXPECT_TRUE(e.userMessage().startsWith(c.expected)) << e.userMessage().toStdString();
                EXPECT_TRUE(e.userMessage().contains(folder.localDatabasePath()));
                // The full text is checked as well as the user message, because it carries more
                // detail than the user message.
                EXPECT_FALSE(e.fullText().contains(QStringLiteral("masterkey")));
            }
            // A failed open, direct or in the background, leaves the module disconnected.
            EXPECT_FALSE(dm.isConnected());
        }
    }
}

namespace {

// Qt's warnings while alive (a connection used from a thread it does not belong to is one).
struct QtWarnings
{
    // QtMessageHandler is a plain function pointer, so the lambda captures nothing and reaches the
    // list through the static s_seen. Only one QtWarnings may be alive at a time.
    QtWarnings()
    {
        s_seen = &seen;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            // Debug and info messages are ignored; warnings, critical and fatal messages are
            // recorded.
            if (type != QtDebugMsg && type != QtInfoMsg)
                *s_seen << text;
        });
    }
    ~QtWarnings()
    {
        // The old handler is put back before s_seen is cleared, so a message arriving in between
        // never goes through a null pointer.
        qInstallMessageHandler(previous);
        s_seen = nullptr;
    }
    QStringList seen;
    QtMessageHandler previous;
    static inline QStringList *s_seen = nullptr;
};

} // namespace

TEST(DataModule, AnOpenOnItsOwnThreadGivesTheCallerAWatchedConnection)
{
    brx::testing::TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    QtWarnings warnings;
    {
        TDM dm;
        dm.connectInBackground();
        // A second request while the first open is still running must neither start another open
        // nor fail.
        dm.connectInBackground(); // a second call while opening changes nothing
        // connect() waits for the background open and hands the connection to this thread; any use
        // from the wrong thread would show up in the warnings checked at the end.
        dm.connect();
        ASSERT_TRUE(dm.isConnected());
        // The lock-wait watch knows the connection: its number is the engine's own for it.
        ASSERT_TRUE(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE")));
        // A positive attachment id that equals the engine's CURRENT_CONNECTION shows that the
        // watch holds the id of this very connection.
        EXPECT_GT(dm.attachmentId(), 0);
        EXPECT_EQ(dm.qryTmpHdrFB().value(0).toLongLong(), dm.attachmentId());
        ASSERT_TRUE(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select * from PIP_WERSJA")));
        EXPECT_EQ(dm.qryTmpHdrFB().value(QStringLiteral("NR_WERSJI")).toInt(), 45);
        dm.endWork(true);
        dm.disconnect();
        EXPECT_FALSE(dm.isConnected());
        // Opened again on the caller's thread after a close, whoever asks for it.
        dm.connectInBackground();
        // After a disconnect the background request is honoured again, and connect() returns a
        // working connection.
        dm.connect();
        EXPECT_TRUE(dm.isConnected());
        EXPECT_GT(dm.attachmentId(), 0);
    }
    {
        // Gone while still opening: it waits for the open and closes what it opened.
        TDM dm;
        // The destructor runs while the open may still be in progress; the warnings check below
        // covers this path as well.
        dm.connectInBackground();
    }
    {
        TDM dm;
        dm.connectInBackground();
        // A disconnect during a background open must leave the module disconnected without
        // warnings.
        dm.disconnect();
        EXPECT_FALSE(dm.isConnected());
    }
    EXPECT_TRUE(warnings.seen.isEmpty()) << warnings.seen.join(u'\n').toStdString();
    // After all these opens and closes, a fresh reader still finds the single version row.
    EXPECT_EQ(committedCount(QStringLiteral("PIP_WERSJA")), 1);
}

TEST(DataModule, StatementsRunInTheOneTransactionThatCallersCommitAndRestart)
{
    brx::testing::TempProgramFolder folder;
    TDM dm;
    dm.connect();
    const QString insert = QStringLiteral("insert into MAIL_CONFIG (PAR1, LIB) values (:par1, :lib)");
    // The shipped database has a demo row; this test counts its own rows only.
    dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("delete from MAIL_CONFIG"));
    dm.commitAndRestart();

    // The key of one parameter is written with its leading colon and the other without it; both
    // must bind.
    dm.ExecIBSQL(dm.qryIBtmp(), insert, {{QStringLiteral("par1"), QStringLiteral("A")},
                                          {QStringLiteral(":lib"), QStringLiteral("PLQK0PD04")}});
    // The insert is pending in dm's transaction, so the other connection counts 0.
    EXPECT_EQ(committedCount(QStringLiteral("MAIL_CONFIG")), 0) << "not committed yet";
    // The rollback discards row A. The explicit startTransaction then lets the count run in a
    // fresh transaction, which also sees 0.
    dm.rollback();
    dm.startTransaction();
    ASSERT_TRUE(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select count(*) from MAIL_CONFIG")));
    EXPECT_EQ(dm.qryTmpHdrFB().value(0).toInt(), 0);

    // The same query object keeps working across commits.
    for (const char *par : {"B", "C"}) {
        dm.ExecIBSQL(dm.qryIBtmp(), insert, {{QStringLiteral("par1"), QString::fromLatin1(par)},
                                              {QStringLiteral("lib"), QStringLiteral("PLQK0PD04")}});
        // Each commit ends the transaction, and the next ExecIBSQL on the same qryIBtmp starts a
        // new one.
        dm.commitAndRestart();
        // Nothing open until the next statement.
        EXPECT_FALSE(dm.inTransaction());
    }
    // Only B and C were committed (A was rolled back), so the count is 2.
    EXPECT_EQ(committedCount(QStringLiteral("MAIL_CONFIG")), 2);
}

TEST(DataModule, FailuresCarryTheStatementAndRestoreTheCursor)
{
    brx::testing::TempProgramFolder folder;
    TDM dm;
    dm.connect();
    // The log starts after connect(), so only the wait indication of the statements below is
    // recorded.
    CursorLog cursor;

    try {
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("delete from NO_SUCH_TABLE"));
        FAIL() << "no error";
    } catch (const DataError &e) {
        EXPECT_TRUE(e.userMessage().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.userMessage().toStdString();
        // The user message names the table, and the details carry the whole statement text.
        EXPECT_TRUE(e.details().contains(QStringLiteral("delete from NO_SUCH_TABLE"))) << e.details().toStdString();
    }
    // A failing statement still gives exactly one show and one restore.
    EXPECT_EQ(cursor.events, (QStringList{QStringLiteral("wait"), QStringLiteral("restore")}));
    EXPECT_FALSE(WaitIndicator::isShown());

    EXPECT_THROW(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select * from NO_SUCH_TABLE")), DataError);
    // The log was not cleared, so 4 means the failed OpenIBQuery added one more wait and one more
    // restore to the first two.
    EXPECT_EQ(cursor.events.size(), 4);
    EXPECT_FALSE(WaitIndicator::isShown());

    // Inside a longer step that already shows it, the cursor is left alone.
    cursor.events.clear();
    {
        // An outer indicator is already shown. The clear above and the check below show that
        // nothing inside changes the cursor, and only the outer object's own show and restore are
        // logged.
        WaitIndicator outer;
        dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select * from PIP_WERSJA"));
        EXPECT_THROW(dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("bad sql")), DataError);
        EXPECT_TRUE(WaitIndicator::isShown());
    }
    EXPECT_EQ(cursor.events, (QStringList{QStringLiteral("wait"), QStringLiteral("restore")}));

    // The transaction survives a failed statement.
    EXPECT_TRUE(dm.inTransaction());
    // The failed statements did not end the transaction, and the connection still runs queries.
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
    // The procedure is committed before the calls below use it.
    dm.commitAndRestart();

    // Given in any order and letter case; a parameter not given is NULL.
    QVariantMap out = dm.executeProcedure(QStringLiteral("test_sum"),
                                          {{QStringLiteral("p_text"), QStringLiteral("O'BRIEN")},
                                           {QStringLiteral("P_A"), 5}});
    // P_B is not given, so it arrives as NULL and coalesce makes it 100: 5 + 100 = 105. The
    // lower-case name and parameter keys still match.
    EXPECT_EQ(out.value(QStringLiteral("TOTAL")).toInt(), 105);
    EXPECT_EQ(out.value(QStringLiteral("ECHO")).toString(), QStringLiteral("O'BRIEN"));
    out = dm.executeProcedure(QStringLiteral("TEST_SUM"), {{QStringLiteral("P_A"), 1}, {QStringLiteral("P_B"), 2}});
    EXPECT_EQ(out.value(QStringLiteral("TOTAL")).toInt(), 3);
    // P_TEXT is not given, so coalesce returns the text 'NULL'.
    EXPECT_EQ(out.value(QStringLiteral("ECHO")).toString(), QStringLiteral("NULL"));

    struct Bad
    {
        const char *name;
        QString procedure;
        QVariantMap params;
        QString expected;
    };
    // The three failures come from different checks: a parameter the procedure lacks, a procedure
    // the database lacks, and a name the plain-name check refuses before any SQL is built.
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
    // Accepted names begin with a letter and contain letters, digits, underscores or dollar signs.
    // Refused are the empty name, a leading digit or underscore, blanks, a semicolon, dashes,
    // quotes, a qualified name with a dot, and the overlong name.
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

TEST(DataModule, PartListKeepsEditsUpperCasedAndMirrorsToItsFile)
{
    brx::testing::TempProgramFolder folder;
    TDM dm;
    dm.connect();
    // The part-list query edits table LISTA_PART, which the count at the end reads. Edits are
    // cached until applyUpdates.
    brx::Query &list = dm.qryListaPart29();
    list.open();
    EXPECT_TRUE(list.eof());
    const auto row = [](const char *code, const char *part, const char *opis) {
        return QVariantMap{{QStringLiteral("PARTCODE"), QString::fromUtf8(code)},
                           {QStringLiteral("PART"), QString::fromUtf8(part)},
                           {QStringLiteral("OPIS"), QString::fromUtf8(opis)}};
    };
    // insertRecord returns the new row's ID. The first insert on the empty table gets 1, as
    // checked below.
    const QVariant id1 = list.insertRecord(row("vo", "20514 320", "Filtr oleju"));
    list.insertRecord(row("abc", "x-1", "Uszczelka \"O\""));
    list.insertRecord(row("VO", "0001", "Żarówka"));
    list.first();
    // first() is on the row with ID 1. Its edit still leaves three pending updates, one per
    // inserted row.
    list.modifyRecord({{QStringLiteral("PART"), QStringLiteral("20514 321a")}});
    EXPECT_EQ(list.pendingUpdateCount(), 3);
    // applyUpdates writes the cache to the table, and the commit makes it visible; the reopen
    // below reads back what was stored.
    list.applyUpdates();
    dm.commitAndRestart();

    list.close();
    list.open();
    QStringList rows;
    for (bool more = !list.eof(); more; more = list.next())
        rows << list.value(QStringLiteral("ID")).toString() + QLatin1Char('|') + list.value(QStringLiteral("PARTCODE")).toString()
                    + QLatin1Char('|') + list.value(QStringLiteral("PART")).toString() + QLatin1Char('|')
                    + list.value(QStringLiteral("OPIS")).toString();
    // PARTCODE and PART come back in capitals ("vo" becomes VO, "321a" becomes 321A), while OPIS
    // keeps its case and quotes. The rows are not in ID order, so the ID column is read rather
    // than assumed.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("2|ABC|X-1|Uszczelka \"O\""), QStringLiteral("3|VO|0001|Żarówka"),
                                 QStringLiteral("1|VO|20514 321A|Filtr oleju")}));
    EXPECT_EQ(id1.toInt(), 1);

    // The file mirror, field by field in the query's order, written and read back.
    brx::csv::CsvDataSet &file = dm.jvListaPart29();
    file.clear();
    for (bool more = list.first(); more; more = list.next()) {
        const int r = file.appendRecord();
        file.setInteger(r, QStringLiteral("ID"), list.value(0).toInt());
        // Fields 1 to 3 are filled by position, so the file's field order must match the query's
        // column order PARTCODE, PART, OPIS.
        for (int f = 1; f < 4; ++f)
            file.setText(r, file.fields().at(f).name, list.value(f).toString());
    }
    QString error;
    ASSERT_TRUE(file.save(TDM::listaPart29File(), &error)) << error.toStdString();
    // A separate data set with the same field list reads the saved file, so the check does not
    // depend on the in-memory copy.
    brx::csv::CsvDataSet reread(QStringLiteral("ID:%,PARTCODE:$3,PART:$27,OPIS:$30"));
    ASSERT_EQ(reread.load(TDM::listaPart29File()), brx::csv::CsvDataSet::LoadResult::Read);
    ASSERT_EQ(reread.recordCount(), 3);
    // File rows follow the query's order, so the row with ID 1 is the third one, at index 2.
    EXPECT_EQ(reread.integer(2, QStringLiteral("ID")), 1);
    EXPECT_EQ(reread.text(2, QStringLiteral("PART")), QStringLiteral("20514 321A"));
    EXPECT_EQ(reread.text(1, QStringLiteral("OPIS")), QStringLiteral("Żarówka"));
    EXPECT_EQ(reread.text(0, QStringLiteral("OPIS")), QStringLiteral("Uszczelka \"O\""));

    // A deletion reaches the table too.
    list.first();
    // first() is now the row with ID 2. Deleting it and applying leaves two committed rows.
    list.deleteRecord();
    list.applyUpdates();
    dm.commitAndRestart();
    EXPECT_EQ(committedCount(QStringLiteral("LISTA_PART")), 2);
}

TEST(DataModule, WorkshopHoursAreEditedWithExactDecimals)
{
    brx::testing::TempProgramFolder folder;
    TDM dm;
    dm.connect();
    brx::Query &hours = dm.qryPIP_CONTROL();
    hours.open();
    // The times are passed as strings, so they reach the decimal column exactly and do not go
    // through a double.
    hours.insertRecord({{QStringLiteral("BRANCH"), 2}, {QStringLiteral("SDATE"), QDate(2024, 1, 1)},
                        {QStringLiteral("STIME"), QStringLiteral("7.30")}, {QStringLiteral("FTIME"), QStringLiteral("15.30")}});
    hours.insertRecord({{QStringLiteral("BRANCH"), 1}, {QStringLiteral("SDATE"), QDate(2024, 3, 1)},
                        {QStringLiteral("FDATE"), QDate(2024, 12, 31)}, {QStringLiteral("STIME"), QStringLiteral("6.00")},
                        {QStringLiteral("FTIME"), QStringLiteral("22.00")}});
    hours.insertRecord({{QStringLiteral("BRANCH"), 1}, {QStringLiteral("SDATE"), QDate(2024, 3, 1)},
                        {QStringLiteral("STIME"), QStringLiteral("5.45")}, {QStringLiteral("FTIME"), QStringLiteral("13.45")}});
    hours.applyUpdates();
    dm.commitAndRestart();
    hours.close();
    hours.open();
    QStringList rows;
    for (bool more = !hours.eof(); more; more = hours.next())
        rows << hours.value(QStringLiteral("BRANCH")).toString() + QLatin1Char('|')
                    + hours.value(QStringLiteral("SDATE")).toDate().toString(Qt::ISODate) + QLatin1Char('|')
                    + (hours.isNull(QStringLiteral("FDATE")) ? QStringLiteral("-")
                                                             : hours.value(QStringLiteral("FDATE")).toDate().toString(Qt::ISODate))
                    + QLatin1Char('|') + hours.value(QStringLiteral("STIME")).toString() + QLatin1Char('|')
                    + hours.value(QStringLiteral("FTIME")).toString();
    // The times come back as "6.00" and "22.00", with their two decimals intact. The row without
    // FDATE shows "-" because isNull is checked before reading a date.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1|2024-03-01|-|5.45|13.45"),
                                 QStringLiteral("1|2024-03-01|2024-12-31|6.00|22.00"),
                                 QStringLiteral("2|2024-01-01|-|7.30|15.30")}));
}
