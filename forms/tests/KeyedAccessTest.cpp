// Every host query finds its rows by a key where the dealer system's would.
//
// The dealer system's files are keyed (orders by branch and number, clockings by branch and order, by mechanic
// and date, ...), so a join or a detail query reads the few rows it needs. The stand-in answers as a keyed host
// only when its tables carry the same access paths (the `key` and `index` lines of standin/host-schema.txt);
// without them SQLite scans a whole table for every row of the outer loop or for every execution of a detail
// query, and the cost grows with the product of two tables. Each host query is prepared on the demo host with
// the extension loaded, as the driver prepares it, and SQLite's plan for it is read (EXPLAIN QUERY PLAN). A fault:
//   - a table read whole (SCAN, or SEARCH without an index) in a join's inner loop, or in a correlated
//     subquery, which runs once for every row of its outer query;
//   - a table read whole anywhere in a detail query (one run per row of its master);
//   - an AUTOMATIC index on a table: SQLite builds a key for the statement that the host lacks (not when an
//     index of the table serves those columns and SQLite merely preferred a temporary one covering more).
// The outermost loop of a query may read its table whole (a period query reads the period's rows once), and so
// may a subquery that runs once. A code table (under 100 rows on the demo: payment categories, branches, the
// company record) does not grow with the work and may be read whole anywhere. Sub-selects and WITH tables that
// SQLite materialises are temporary results with no key on any host; reading them is not a fault. A range read
// by a key (the period's rows of a branch) counts as keyed.
#include "forms/tests/DemoHostFile.h"
#include "forms/tests/HostQueryList.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace brx;

namespace {

// Fewer rows than this on the demo host: a code table.
constexpr int kCodeTableRows = 100;

struct PlanRow
{
    int id = 0;
    int parent = 0;
    QString detail;
};

// The name a loop of the plan reads: "SCAN T", "SEARCH T USING INDEX ...", "SCAN T USING COVERING INDEX ...".
QString loopName(const QString &detail)
{
    return detail.section(QLatin1Char(' '), 1, 1);
}

bool isLoop(const QString &detail)
{
    return detail.startsWith(QLatin1String("SCAN ")) || detail.startsWith(QLatin1String("SEARCH "));
}

// A loop that reads every row of what it names: a SCAN (also in an index's order), or a SEARCH that names no
// index (SQLite's label for a scan with a min/max or rowid shortcut it cannot use here).
bool readsWhole(const QString &detail)
{
    return detail.startsWith(QLatin1String("SCAN ")) || !detail.contains(QLatin1String(" USING "));
}

// What the check asks about the tables a plan names (by the name the plan gives them).
struct TableFacts
{
    // A code table: a few rows that do not grow with a dealer's work, so reading it whole costs nothing.
    std::function<bool(const QString &name)> isCodeTable = [](const QString &) { return false; };
    // Whether an index of the table has all its columns among `columns`: the key is there, SQLite preferred a
    // temporary index covering more of the statement's columns.
    std::function<bool(const QString &name, const QStringList &columns)> hasKeyAmong =
        [](const QString &, const QStringList &) { return false; };
};

// The columns of an automatic index: "... AUTOMATIC PARTIAL COVERING INDEX (AJSTCN=? AND AJORNO=?)".
QStringList automaticColumns(const QString &detail)
{
    static const QRegularExpression column(QStringLiteral("(\\w+)[=<>]"));
    QStringList out;
    const QString inBrackets = detail.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    for (auto m = column.globalMatch(inBrackets); m.hasNext();)
        out << m.next().captured(1).toUpper();
    return out;
}

// The faults of one plan (see the top of the file), as texts; `perRow`: the statement runs once for every
// row of a master.
QStringList planFaults(const std::vector<PlanRow> &plan, bool perRow, const TableFacts &facts = {})
{
    std::map<int, std::vector<const PlanRow *>> children;
    QSet<QString> temporary; // names of materialised sub-selects and WITH tables
    for (const PlanRow &row : plan) {
        children[row.parent].push_back(&row);
        for (const char *kind : {"MATERIALIZE ", "CO-ROUTINE "})
            if (row.detail.startsWith(QLatin1String(kind)))
                temporary.insert(row.detail.mid(int(qstrlen(kind))).section(QLatin1Char(' '), 0, 0));
    }
    QStringList faults;
    // One level of the plan: its loops in nesting order (the first is the outermost); `again` when the level
    // as a whole runs more than once.
    const std::function<void(int, bool)> level = [&](int parent, bool again) {
        int loops = 0;
        for (const PlanRow *row : children[parent]) {
            const QString &d = row->detail;
            if (isLoop(d) && d != QLatin1String("SCAN CONSTANT ROW")) {
                const QString name = loopName(d);
                const bool table = !temporary.contains(name) && !facts.isCodeTable(name);
                if (table && d.contains(QLatin1String("AUTOMATIC"))) {
                    if (!facts.hasKeyAmong(name, automaticColumns(d)))
                        faults << QStringLiteral("an automatic index on %1: %2").arg(name, d);
                } else if (table && readsWhole(d) && (loops > 0 || again)) {
                    faults << QStringLiteral("%1 read whole %2: %3")
                                  .arg(name, loops > 0 ? QStringLiteral("in a join's inner loop")
                                                       : QStringLiteral("for every row of an outer query"),
                                       d);
                }
                ++loops;
            } else if (d.startsWith(QLatin1String("MULTI-INDEX OR"))) {
                ++loops;
            }
            level(row->id, again || d.startsWith(QLatin1String("CORRELATED ")));
        }
    };
    level(0, perRow);
    return faults;
}

// The host tables a statement names, by the name its plan gives each: "LIB.TABLE" as written, and an alias
// ("plqk0pd01.QKF228 T", "QKF020 as A") for every table it stands for somewhere in the statement.
QHash<QString, QSet<QString>> tablesByName(const QString &sent)
{
    static const QRegularExpression named(QStringLiteral("\\b([A-Za-z]{2}QK[0-9]P[DQ][0-9]{2})\\.(\\w+)(?:\\s+(?:as\\s+)?(\\w+))?"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QStringList keywords{QStringLiteral("ON"),    QStringLiteral("WHERE"), QStringLiteral("LEFT"),
                                      QStringLiteral("RIGHT"), QStringLiteral("INNER"), QStringLiteral("OUTER"),
                                      QStringLiteral("JOIN"),  QStringLiteral("CROSS"), QStringLiteral("UNION"),
                                      QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("SET"),
                                      QStringLiteral("USING"), QStringLiteral("LIMIT"), QStringLiteral("WITH")};
    QHash<QString, QSet<QString>> out;
    for (auto m = named.globalMatch(sent); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        const QString table = match.captured(1).toUpper() + QLatin1Char('.') + match.captured(2).toUpper();
        out[match.captured(1) + QLatin1Char('.') + match.captured(2)].insert(table);
        const QString alias = match.captured(3);
        if (!alias.isEmpty() && !keywords.contains(alias.toUpper()))
            out[alias].insert(table);
    }
    return out;
}

std::vector<PlanRow> planOf(const brx::testing::DemoHostFile &host, const QString &sent, QString *error)
{
    std::vector<PlanRow> plan;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sent).toUtf8();
    if (sqlite3_prepare_v2(host.db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(host.db));
        return plan;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
        plan.push_back({sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1),
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)))});
    sqlite3_finalize(stmt);
    return plan;
}

QString planText(const std::vector<PlanRow> &plan)
{
    std::map<int, int> depth;
    QStringList lines;
    for (const PlanRow &row : plan) {
        depth[row.id] = row.parent == 0 ? 0 : depth[row.parent] + 1;
        lines << QString(depth[row.id] * 2 + 4, QLatin1Char(' ')) + row.detail;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The check itself on plans as SQLite writes them: what it takes for a fault and what it leaves alone.
TEST(KeyedAccess, TheCheckTellsAKeyedReadFromAWholeTableReadAgainAndAgain)
{
    struct Row
    {
        int id, parent;
        const char *detail;
    };
    struct Case
    {
        const char *about;
        std::vector<Row> plan;
        bool perRow;
        int faults;
    } cases[] = {
        {"a period query's outermost scan", {{2, 0, "SCAN H"}, {5, 0, "SEARCH L USING INDEX QKF350_K (NLBRNN=? AND NLORNO=?)"}}, false, 0},
        {"an inner scan", {{2, 0, "SCAN H"}, {5, 0, "SCAN L"}}, false, 1},
        {"a detail query's scan", {{2, 0, "SCAN r"}}, true, 1},
        {"a detail query's search by a key", {{2, 0, "SEARCH r USING INDEX QKF012_K (ALBRNN=? AND ALJNUM=?)"}}, true, 0},
        {"a search with no index", {{2, 0, "SEARCH r"}}, true, 1},
        {"an automatic index", {{2, 0, "SCAN b"}, {4, 0, "SEARCH a USING AUTOMATIC PARTIAL COVERING INDEX (AJSTCN=?)"}}, false, 1},
        {"an automatic index on a WITH table",
         {{2, 0, "MATERIALIZE TMP"}, {3, 2, "SCAN H"}, {9, 0, "SCAN R"}, {11, 0, "SEARCH TMP USING AUTOMATIC COVERING INDEX (X=?)"}},
         false, 0},
        {"a WITH table read in an inner loop", {{2, 0, "MATERIALIZE TMP"}, {3, 2, "SCAN H"}, {9, 0, "SCAN R"}, {11, 0, "SCAN TMP"}}, false, 0},
        {"a scan in a correlated subquery", {{2, 0, "SCAN H"}, {4, 0, "CORRELATED SCALAR SUBQUERY 1"}, {6, 4, "SCAN R"}}, false, 1},
        {"a scan in a subquery run once", {{2, 0, "SCAN H"}, {4, 0, "SCALAR SUBQUERY 1"}, {6, 4, "SCAN R"}}, false, 0},
        {"both arms of a union scan their tables once",
         {{1, 0, "COMPOUND QUERY"}, {2, 1, "LEFT-MOST SUBQUERY"}, {4, 2, "SCAN A"}, {8, 1, "UNION ALL"}, {10, 8, "SCAN B"}}, false, 0},
        {"a constant row before the scan", {{2, 0, "SCAN CONSTANT ROW"}, {4, 0, "SCAN H"}}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.about);
        std::vector<PlanRow> plan;
        for (const Row &r : c.plan)
            plan.push_back({r.id, r.parent, QString::fromLatin1(r.detail)});
        const QStringList faults = planFaults(plan, c.perRow);
        EXPECT_EQ(faults.size(), c.faults) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// Every host query on the demo host. A failure names the query, what it reads whole and its plan: give the
// table the host's key for the columns it is joined or filtered on (`key`/`index` in standin/host-schema.txt).
TEST(KeyedAccess, NoHostQueryReadsATableWholeAgainAndAgain)
{
    brx::testing::DemoHostFile host;
    ASSERT_TRUE(host.db);
    // Row counts and the columns of each index, by "LIB.TABLE", read once.
    QHash<QString, int> rows;
    QHash<QString, QList<QStringList>> indexes;
    const auto rowsOf = [&](const QString &table) {
        if (!rows.contains(table)) {
            const QStringList count = host.column(QStringLiteral("select count(*) from %1").arg(table));
            rows.insert(table, count.isEmpty() ? -1 : count.first().toInt());
        }
        return rows.value(table);
    };
    const auto indexesOf = [&](const QString &table) {
        if (!indexes.contains(table)) {
            const QString library = table.section(QLatin1Char('.'), 0, 0), name = table.section(QLatin1Char('.'), 1);
            QList<QStringList> columns;
            for (const QString &index : host.column(QStringLiteral("select name from pragma_index_list('%1', '%2')").arg(name, library)))
                columns << host.column(QStringLiteral("select coalesce(name, '(expression)') from pragma_index_info('%1', '%2')").arg(index, library));
            indexes.insert(table, columns);
        }
        return indexes.value(table);
    };
    QStringList found;
    int queries = 0;
    for (const brx::testing::HostQuery &q : brx::testing::everyHostQuery()) {
        if (q.sql.trimmed().isEmpty()) {
            found << q.name + QStringLiteral(": no statement for the list's example arguments");
            continue;
        }
        QString error;
        const QString sent = brx::testing::DemoHostFile::sentText(q.sql);
        const std::vector<PlanRow> plan = planOf(host, sent, &error);
        if (!error.isEmpty()) {
            found << q.name + QStringLiteral(": ") + error;
            continue;
        }
        const QHash<QString, QSet<QString>> tables = tablesByName(sent);
        TableFacts facts;
        facts.isCodeTable = [&](const QString &name) {
            const QSet<QString> named = tables.value(name);
            return !named.isEmpty() && std::all_of(named.cbegin(), named.cend(), [&](const QString &table) {
                       return rowsOf(table) >= 0 && rowsOf(table) < kCodeTableRows;
                   });
        };
        facts.hasKeyAmong = [&](const QString &name, const QStringList &columns) {
            const QSet<QString> named = tables.value(name);
            return !named.isEmpty() && std::all_of(named.cbegin(), named.cend(), [&](const QString &table) {
                       const QList<QStringList> all = indexesOf(table);
                       return std::any_of(all.cbegin(), all.cend(), [&](const QStringList &index) {
                           return std::all_of(index.cbegin(), index.cend(),
                                              [&](const QString &c) { return columns.contains(c.toUpper()); });
                       });
                   });
        };
        const QStringList faults = planFaults(plan, !q.master.isEmpty(), facts);
        if (!faults.isEmpty())
            found << q.name + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  ")) + QStringLiteral("\n  plan:\n")
                         + planText(plan) + QStringLiteral("\n  SQL: ") + brx::testing::DemoHostFile::sentText(q.sql);
        ++queries;
    }
    EXPECT_GT(queries, 100);
    EXPECT_TRUE(found.isEmpty()) << found.size() << " queries:\n" << found.join(QStringLiteral("\n")).toStdString();
}
