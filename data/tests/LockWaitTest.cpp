#include "OtherWriter.h"
#include "data/FbNative.h"
#include "data/LocalDbError.h"
#include "data/fDM.h"
#include "dataset/Query.h"
#include "testing/TempProgramFolder.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace brx;

namespace {

// The data module under test writes LOCKTEST; another writer (OtherWriter.h) holds its row 1.
struct Fixture
{
    Fixture()
    {
        dm.connect();
        // Plain Qt queries: the procedures' ":" would be taken for parameters of the data module's queries.
        for (const char *ddl : {
                 "create table LOCKTEST (ID integer not null primary key, V integer)",
                 "create sequence GEN_LOCKTEST",
                 "create procedure LOCKTEST_SET (ID integer, V integer) as "
                 "begin update LOCKTEST set V = :V where ID = :ID; end",
                 // Works for two and a half seconds (over the bound of one second and the watch's look a
                 // second after the start), reading a table all the time, without waiting for anyone.
                 "create procedure LOCKTEST_BUSY returns (N integer) as "
                 "declare stop_at timestamp; "
                 "begin N = 0; stop_at = dateadd(2500 millisecond to cast('NOW' as timestamp)); "
                 "while (cast('NOW' as timestamp) < stop_at) do "
                 "begin select :N + count(*) from RDB$RELATIONS into :N; end suspend; end",
             }) {
            QSqlQuery q(dm.IBDBReports());
            EXPECT_TRUE(q.exec(QString::fromLatin1(ddl))) << ddl;
            dm.commitAndRestart();
        }
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("insert into LOCKTEST (ID, V) values (1, 1)"));
        dm.commitAndRestart();
        // The shortest bound: each held row costs the test the watch's first look plus this second.
        dm.setLockWait(1);
        other.connect();
    }

    // "ID=V" of every committed row, by ID: what another reader of the database sees.
    QStringList committedRows()
    {
        TDM reader(QStringLiteral("lock-reader"));
        Query &q = reader.query(QStringLiteral("rows"));
        QStringList rows;
        if (reader.OpenIBQuery(q, QStringLiteral("select ID, V from LOCKTEST order by ID"))) {
            do
                rows << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
            while (q.next());
        }
        return rows;
    }

    brx::testing::TempProgramFolder folder;
    TDM dm{QStringLiteral("lock-waiter")};
    TDM other{QStringLiteral("lock-holder")};
};

} // namespace

// Each kind of statement the data module runs writes row 1 while another writer holds it: the statement fails
// with the busy message once it has waited the bound, or as soon as the other writer commits its change, and
// goes through when the other writer rolls back. A failed step is undone as a whole (its earlier insert of
// row 2 too), and the data module works on afterwards.
TEST(DataModuleLockWait, AWriteToRowsAnotherWriterHoldsFailsAfterTheBoundedWait)
{
    Fixture f;
    using Write = std::function<void(TDM &)>;
    const Write execSql = [](TDM &dm) {
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("update LOCKTEST set V = :v where ID = 1"), {{QStringLiteral("v"), 5}});
    };
    const Write procedure = [](TDM &dm) {
        dm.executeProcedure(QStringLiteral("LOCKTEST_SET"), {{QStringLiteral("ID"), 1}, {QStringLiteral("V"), 5}});
    };
    const Write cachedUpdates = [](TDM &dm) {
        Query &q = dm.query(QStringLiteral("qryLockTest"));
        q.setUpdateTarget({QStringLiteral("LOCKTEST"), QStringLiteral("ID"), QStringLiteral("GEN_LOCKTEST"), {}});
        ASSERT_TRUE(dm.OpenIBQuery(q, QStringLiteral("select ID, V from LOCKTEST where ID = 1")));
        q.modifyRecord({{QStringLiteral("V"), 5}});
        dm.applyUpdates(q);
    };
    using End = brx::testing::OtherWriter::End;
    struct Case
    {
        const char *name;
        Write write;
        End end;             // what the other writer does after 400 ms
        bool busy;           // the write fails with the busy message
        int leastMs, mostMs; // how long the write takes
        QStringList rows;    // committed afterwards (the data module commits what it could write)
    };
    const QStringList untouched{QStringLiteral("1=1")};
    const QStringList written{QStringLiteral("1=5"), QStringLiteral("2=2")};
    const QStringList othersStays{QStringLiteral("1=99")};
    const Case cases[] = {
        // The watch looks once a second: the first look a second after the start, then the bound.
        {"statement, the other writer keeps the row", execSql, End::Never, true, 1500, 20000, untouched},
        {"procedure, the other writer keeps the row", procedure, End::Never, true, 1500, 20000, untouched},
        {"cached updates, the other writer keeps the row", cachedUpdates, End::Never, true, 1500, 20000, untouched},
        {"statement, the other writer rolls back", execSql, End::RollBack, false, 300, 20000, written},
        {"statement, the other writer commits its change", execSql, End::Commit, true, 300, 20000, othersStays},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.dm.ExecIBSQL(f.dm.qryIBtmp(), QStringLiteral("update or insert into LOCKTEST (ID, V) values (1, 1)"));
        f.dm.ExecIBSQL(f.dm.qryIBtmp(), QStringLiteral("delete from LOCKTEST where ID <> 1"));
        f.dm.commitAndRestart();

        brx::testing::OtherWriter holder(f.other, QStringLiteral("update LOCKTEST set V = 99 where ID = 1"), c.end,
                                         std::chrono::milliseconds(400));
        // The step: an insert of its own, then the write to the held row.
        f.dm.ExecIBSQL(f.dm.qryIBtmp(), QStringLiteral("insert into LOCKTEST (ID, V) values (2, 2)"));
        QElapsedTimer took;
        took.start();
        bool busy = false;
        try {
            c.write(f.dm);
        } catch (const LocalDbBusyError &e) {
            busy = true;
            EXPECT_EQ(e.userMessage(), fb::busyMessage());
            EXPECT_FALSE(e.details().isEmpty());
        } catch (const DataError &e) {
            ADD_FAILURE() << e.logText().toStdString();
        }
        const qint64 ms = took.elapsed();
        holder.finish();
        EXPECT_EQ(busy, c.busy);
        EXPECT_GE(ms, c.leastMs);
        EXPECT_LE(ms, c.mostMs);
        ASSERT_TRUE(f.dm.inTransaction());
        f.dm.commitAndRestart();
        EXPECT_EQ(f.committedRows(), c.rows);

        // Nothing holds the row now: the same write goes through at once on the same connection.
        took.restart();
        c.write(f.dm);
        f.dm.commitAndRestart();
        EXPECT_LT(took.elapsed(), 2000);
        EXPECT_EQ(f.committedRows().value(0), QStringLiteral("1=5"));
    }
}

// A statement that works longer than the bound, waiting for no one, is not cut short.
TEST(DataModuleLockWait, AStatementThatWorksLongerThanTheBoundGoesThrough)
{
    Fixture f;
    f.dm.setLockWait(1);
    QElapsedTimer took;
    took.start();
    Query &q = f.dm.query(QStringLiteral("qryBusy"));
    ASSERT_TRUE(f.dm.OpenIBQuery(q, QStringLiteral("select N from LOCKTEST_BUSY")));
    EXPECT_GE(took.elapsed(), 2400);
    EXPECT_GT(q.value(0).toInt(), 0);
}
