// A detail within a reading run (one report): the rows of each master row are read once, whatever the cursor
// does afterwards, and are what executing again would give; outside a run and in the next run the database is
// read again.
#include "dataset/Query.h"
#include "TestDatabases.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using brx::DataSet;
using brx::FieldType;
using brx::Query;

namespace {

// Every row of the query's current set, fields joined by "|" (calculated fields included).
QStringList rowsOf(Query &q)
{
    QStringList out;
    for (bool ok = q.first(); ok; ok = q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << q.value(i).toString().trimmed();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Orders and their lines on the host; order 3 has no lines.
class DetailReuseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.exec(QStringLiteral("create table ORD (ORNO integer, BRANCH integer)"));
        host.exec(QStringLiteral("create table LIN (ORNO integer, LINE integer, PART char(12), AMOUNT decimal(11,2))"));
        host.exec(QStringLiteral("create table CLK (ORNO integer, LINE integer, DAY date)"));
        host.exec(QStringLiteral("insert into ORD values (1, 1), (2, 1), (3, 2), (4, 2)"));
        host.exec(QStringLiteral("insert into LIN values (1, 1, 'A1', '10.50'), (1, 2, 'A2', '3'), (1, 3, 'A3', '0.25'), "
                                 "(2, 1, 'B1', '7'), (4, 1, 'D1', '1.10'), (4, 2, 'D2', '99.99')"));
        host.exec(QStringLiteral("insert into CLK values (1, 1, '2026-01-02'), (1, 1, '2026-01-05'), (1, 3, '2026-02-01'), "
                                 "(2, 1, '2026-03-03'), (4, 2, '2026-04-04'), (4, 2, '2026-04-01')"));
    }

    // A query on the host, a detail of `master` when one is given.
    std::unique_ptr<Query> query(const char *name, const QString &sql, Query *master = nullptr, bool forwardOnly = false)
    {
        auto q = std::make_unique<Query>(QString::fromLatin1(name), host.db());
        q->setSqlTemplate(sql);
        q->setForwardOnly(forwardOnly);
        q->setMaster(master);
        return q;
    }

    std::unique_ptr<Query> orders() { return query("ord", QStringLiteral("select ORNO from ORD order by ORNO")); }

    // The lines of an order as a query of its own gives them, every time executed afresh.
    QStringList freshLines(Query &like, const QVariant &order)
    {
        Query q(QStringLiteral("fresh"), host.db());
        q.setSqlTemplate(like.sql());
        q.setForwardOnly(like.isForwardOnly());
        q.setParam(QStringLiteral("ORNO"), order);
        q.open();
        QStringList out;
        for (bool ok = !q.eof(); ok; ok = q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << q.value(i).toString().trimmed();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    brx::testing::SqliteOdbcDatabase host;
};

} // namespace

// Master moves as the renderer makes them: forward, a look-ahead to the next row and back, seeks to any row,
// past the end and back. For each kind of detail (random access, forward-only, filtered with a calculated field
// the filter reads), within a run every order's lines are read once and always equal a fresh execution.
TEST_F(DetailReuseTest, WithinARunEachMasterRowIsReadOnceAndReadsAsExecutedAgain)
{
    const struct
    {
        const char *name;
        bool forwardOnly;
        bool filtered;
    } kinds[] = {{"random access", false, false}, {"forward-only", true, false}, {"filtered", false, true},
                 {"forward-only filtered", true, true}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto ord = orders();
        const auto lin = query("lin", QStringLiteral("select LINE, PART, AMOUNT from LIN where ORNO = :ORNO order by LINE"),
                               ord.get(), kind.forwardOnly);
        if (kind.filtered) {
            lin->addCalculatedField({QStringLiteral("TWICE"), FieldType::Float},
                                   [](const DataSet &r) { return r.decimalValue(QStringLiteral("AMOUNT")) * 2; });
            lin->setFilter([](const DataSet &r) { return r.value(QStringLiteral("TWICE")).toDouble() > 1; });
        }
        std::map<int, QStringList> expected;
        for (int order = 1; order <= 5; ++order) {
            Query fresh(QStringLiteral("fresh"), host.db());
            fresh.setSqlTemplate(lin->sql());
            if (kind.filtered) {
                fresh.addCalculatedField({QStringLiteral("TWICE"), FieldType::Float},
                                         [](const DataSet &r) { return r.decimalValue(QStringLiteral("AMOUNT")) * 2; });
                fresh.setFilter([](const DataSet &r) { return r.value(QStringLiteral("TWICE")).toDouble() > 1; });
            }
            fresh.setParam(QStringLiteral("ORNO"), order == 5 ? QVariant() : QVariant(order));
            fresh.open();
            expected[order] = rowsOf(fresh);
        }
        ASSERT_EQ(expected[1].size(), kind.filtered ? 2 : 3);
        ASSERT_TRUE(expected[3].isEmpty());

        {
            DataSet::ReadingRun run;
            run.add(*ord);
            const int before = lin->executionCount();
            ord->open();
            lin->open();
            // The first visit of each row reads only the first line, as a look-ahead does; 4 is past the end
            // (no current row: the lines of no order).
            const int visits[] = {0, 1, 0, 2, 1, 3, 2, 3, 4, 0, 3, 1, 2, 0};
            std::set<int> distinct;
            for (int row : visits) {
                SCOPED_TRACE(row);
                ord->seek(row);
                const int order = row + 1;
                if (!distinct.count(order)) {
                    EXPECT_EQ(lin->eof() ? QString() : lin->value(1).toString().trimmed(),
                              expected[order].isEmpty() ? QString() : expected[order].first().section(u'|', 1, 1));
                } else {
                    EXPECT_EQ(rowsOf(*lin), expected[order]);
                    EXPECT_EQ(lin->recordCount(), int(expected[order].size()));
                }
                distinct.insert(order);
            }
            // Going back over the lines of the current order reads nothing either.
            ord->seek(0);
            EXPECT_TRUE(lin->seek(2) != kind.filtered);
            EXPECT_EQ(rowsOf(*lin), expected[1]);
            EXPECT_EQ(lin->executionCount() - before, 5) << "orders 1 to 4 and no order";
        }
        // Outside a run every move to other values executes again.
        const int before = lin->executionCount();
        ord->seek(1);
        ord->seek(0);
        ord->seek(1);
        EXPECT_EQ(lin->executionCount() - before, 3);
        EXPECT_EQ(rowsOf(*lin), expected[2]);
    }
}

// Clockings of the lines of the orders: a detail of a detail. Walking the whole tree twice, as a report's
// pagination and then its painting do, reads each line's clockings once.
TEST_F(DetailReuseTest, DetailsOfDetailsAreReadOncePerRowOfTheirMaster)
{
    const auto ord = orders();
    const auto lin = query("lin", QStringLiteral("select ORNO, LINE from LIN where ORNO = :ORNO order by LINE"), ord.get());
    const auto clk = query("clk", QStringLiteral("select max(DAY) as LAST_DAY from CLK where ORNO = :ORNO and LINE = :LINE"),
                           lin.get());
    ord->open();
    lin->open();
    clk->open();

    const auto walk = [&] {
        QStringList out;
        for (bool o = ord->first(); o; o = ord->next())
            for (bool l = lin->first(); l; l = lin->next())
                out << QStringLiteral("%1/%2 %3").arg(lin->value(0).toInt()).arg(lin->value(1).toInt())
                           .arg(clk->value(0).toString());
        return out;
    };
    const QStringList outside = walk();
    ASSERT_EQ(outside.size(), 6);
    EXPECT_EQ(outside.first(), QStringLiteral("1/1 2026-01-05"));
    EXPECT_EQ(outside.at(1), QStringLiteral("1/2 "));

    DataSet::ReadingRun run;
    run.add(*ord);
    const int lines = lin->executionCount(), clockings = clk->executionCount();
    EXPECT_EQ(walk(), outside);
    EXPECT_EQ(walk(), outside);
    ord->seek(3);
    lin->seek(1);
    EXPECT_EQ(clk->value(0).toString(), QStringLiteral("2026-04-04"));
    // The run began past the last order, on no order's lines and no line's clockings.
    EXPECT_EQ(lin->executionCount() - lines, 4) << "each order once";
    EXPECT_EQ(clk->executionCount() - clockings, 6) << "each line once";
}

// What a run kept is the database as it was: a run that ends lets go of it, and the next one reads again.
TEST_F(DetailReuseTest, TheNextRunReadsTheDatabaseAgain)
{
    const auto ord = orders();
    const auto lin = query("lin", QStringLiteral("select PART from LIN where ORNO = :ORNO order by LINE"), ord.get());
    ord->open();
    lin->open();
    auto run = std::make_unique<DataSet::ReadingRun>();
    run->add(*ord);
    ord->seek(1);
    ord->seek(0);
    EXPECT_GT(lin->rowCacheBytes(), 0u);
    EXPECT_EQ(rowsOf(*lin).size(), 3);
    host.exec(QStringLiteral("delete from LIN where ORNO = 2"));
    ord->seek(1);
    EXPECT_EQ(rowsOf(*lin), QStringList{QStringLiteral("B1")}) << "the run's own reading";
    run.reset();
    EXPECT_EQ(lin->rowCacheBytes(), 0u);
    ord->seek(0);
    run = std::make_unique<DataSet::ReadingRun>();
    run->add(*ord);
    ord->seek(1);
    EXPECT_TRUE(rowsOf(*lin).isEmpty());

    // A data set that goes before its run leaves it.
    auto gone = std::make_unique<Query>(QStringLiteral("gone"), host.db());
    run->add(*gone);
    gone.reset();
    run.reset();
}

// Many orders with many long lines and a small bound: what is kept never passes the bound, and an order whose
// lines went is read again, rightly. A forward-only detail past the bound goes back by executing again.
TEST_F(DetailReuseTest, KeptRowsStayWithinTheBoundAndEvictedOnesAreReadAgain)
{
    host.exec(QStringLiteral("delete from ORD"));
    host.exec(QStringLiteral("delete from LIN"));
    QSqlQuery fill(host.db());
    ASSERT_TRUE(fill.exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 4000) "
        "insert into LIN select 1 + i / 40, i % 40, printf('P%05d', i), printf('%d.%02d', i, i % 100) from n")));
    ASSERT_TRUE(fill.exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) insert into ORD select i, 1 from n")));
    for (bool forwardOnly : {false, true}) {
        SCOPED_TRACE(forwardOnly ? "forward-only" : "random access");
        const auto ord = orders();
        const auto lin = query("lin", QStringLiteral("select LINE, PART, AMOUNT, PART || PART || PART || PART as LONGTEXT "
                                                     "from LIN where ORNO = :ORNO order by LINE"),
                               ord.get(), forwardOnly);
        const std::size_t limit = 16 * 1024;
        lin->setRowCacheLimit(limit);
        ord->open();
        lin->open();
        DataSet::ReadingRun run;
        run.add(*ord);
        for (int row = 0; row < 100; ++row) {
            ord->seek(row);
            ASSERT_EQ(rowsOf(*lin).size(), row == 0 ? 39 : 40);
            ASSERT_LE(lin->rowCacheBytes(), limit);
        }
        EXPECT_GT(lin->rowCacheBytes(), limit / 2);
        // The last orders are kept; the first went and is read again.
        int before = lin->executionCount();
        ord->seek(98);
        EXPECT_EQ(lin->executionCount(), before);
        ord->seek(0);
        EXPECT_EQ(lin->executionCount(), before + 1);
        EXPECT_EQ(rowsOf(*lin), freshLines(*lin, 1));
        EXPECT_LE(lin->rowCacheBytes(), limit);

        // One order's lines larger than the bound: not kept, and read (or gone back over) by executing.
        lin->setRowCacheLimit(1024);
        ord->seek(5);
        before = lin->executionCount();
        EXPECT_EQ(rowsOf(*lin), freshLines(*lin, 6));
        EXPECT_EQ(rowsOf(*lin), freshLines(*lin, 6));
        EXPECT_EQ(lin->executionCount(), before + (forwardOnly ? 1 : 0));
        ord->seek(6);
        ord->seek(5);
        EXPECT_EQ(lin->executionCount(), before + (forwardOnly ? 3 : 2));
        EXPECT_LE(lin->rowCacheBytes(), 1024u);
    }
}

// A local master whose detail writes its changes: rows kept before the write are read again after it, so an
// order line moved to another master row shows there.
TEST(DetailReuseLocal, AppliedUpdatesAreReadAgain)
{
    brx::testing::LocalFirebird local;
    local.exec(QStringLiteral("insert into LISTA_PART (ID, PARTCODE, PART, OPIS) values (-5, 'AAA', 'P1', 'a')"));
    local.exec(QStringLiteral("insert into LISTA_PART (ID, PARTCODE, PART, OPIS) values (-4, 'BBB', 'P2', 'b')"));
    local.exec(QStringLiteral("insert into LISTA_PART (ID, PARTCODE, PART, OPIS) values (-3, 'BBB', 'P3', 'c')"));
    Query codes(QStringLiteral("codes"), local.db());
    codes.setSqlTemplate(QStringLiteral("select distinct PARTCODE from LISTA_PART order by PARTCODE"));
    Query parts(QStringLiteral("parts"), local.db());
    parts.setSqlTemplate(QStringLiteral("select ID, PARTCODE, PART from LISTA_PART where PARTCODE = :PARTCODE order by PART"));
    parts.setUpdateTarget({QStringLiteral("LISTA_PART"), QStringLiteral("ID"), QStringLiteral("GEN_LISTA_PART_ID"), {}});
    parts.setMaster(&codes);
    codes.open();
    parts.open();
    DataSet::ReadingRun run;
    run.add(codes);
    codes.seek(1);
    codes.seek(0);
    const int before = parts.executionCount();
    codes.seek(1);
    EXPECT_EQ(parts.executionCount(), before) << "kept in the run";
    ASSERT_EQ(parts.value(QStringLiteral("PART")).toString().trimmed(), QStringLiteral("P2"));
    parts.modifyRecord({{QStringLiteral("PARTCODE"), QStringLiteral("AAA")}});
    parts.applyUpdates();
    codes.seek(0);
    EXPECT_EQ(rowsOf(parts), (QStringList{QStringLiteral("-5|AAA|P1"), QStringLiteral("-4|AAA|P2")}));
    codes.seek(1);
    EXPECT_EQ(rowsOf(parts), QStringList{QStringLiteral("-3|BBB|P3")});
}
