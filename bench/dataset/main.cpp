// Reads N host-like rows (default 300000) of 7 mixed columns through the SQLite ODBC driver, once with a bare
// forward-only QSqlQuery loop (the floor that the driver and Qt set; decimals exact, as the layer reads them)
// and once through a forward-only brx::Query, R rounds (default 7) with the order alternating. Both sides do the same work: every value of every
// row is read by its column and handed to the same consumer (integers, trimmed texts, decimals in cents,
// dates), whose sums must equal each other and the sums the host computes with its own query; a difference
// fails the run. Prints the median times and the median of the rounds' ratios; a random-access read of the
// layer (all rows kept, visited backwards) is an extra line with its memory.
#include "bench/BenchSupport.h"
#include "dataset/Query.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace brx::bench;

namespace {

long long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

const char kSelect[] = "select ID, BRANCH, NAME, PART, AMOUNT, QTY, D from BIG order by ID";

// What a report does with a row: every value, converted as it is used.
struct Sums
{
    long long rows = 0, id = 0, branch = 0, nameChars = 0, partChars = 0, amountCents = 0, qtyCents = 0, days = 0;

    void add(const QVariant &id_, const QVariant &branch_, const QVariant &name, const QVariant &part,
             const QVariant &amount, const QVariant &qty, const QVariant &d)
    {
        ++rows;
        id += id_.toLongLong();
        branch += branch_.toLongLong();
        nameChars += name.toString().trimmed().size();
        partChars += part.toString().trimmed().size();
        amountCents += std::llround(amount.toDouble() * 100);
        qtyCents += std::llround(qty.toDouble() * 100);
        days += d.toDate().toJulianDay();
    }
    bool operator==(const Sums &o) const
    {
        return rows == o.rows && id == o.id && branch == o.branch && nameChars == o.nameChars
               && partChars == o.partChars && amountCents == o.amountCents && qtyCents == o.qtyCents && days == o.days;
    }
    void print(const char *label) const
    {
        std::printf("  %-6s rows %lld, ID %lld, BRANCH %lld, NAME chars %lld, PART chars %lld, AMOUNT %lld.%02lld, "
                    "QTY %lld.%02lld, days %lld\n",
                    label, rows, id, branch, nameChars, partChars, amountCents / 100, amountCents % 100, qtyCents / 100,
                    qtyCents % 100, days);
    }
};

Sums bareLoop(const QSqlDatabase &db)
{
    Sums s;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Amounts exact, as a report needs them (and as the layer reads them): decimals as the driver's text.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(QString::fromLatin1(kSelect)))
        std::fprintf(stderr, "%s\n", q.lastError().text().toLocal8Bit().constData());
    while (q.next())
        s.add(q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6));
    return s;
}

Sums queryLoop(const QSqlDatabase &db)
{
    Sums s;
    brx::Query q(QStringLiteral("qryBig"), db);
    q.setForwardOnly(true);
    q.setSqlTemplate(QString::fromLatin1(kSelect));
    q.open();
    for (; !q.eof(); q.next())
        s.add(q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6));
    return s;
}

// The host's own sums, by a query that shares nothing with the two loops.
Sums hostSums(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // As texts: the driver hands sums over as 32-bit integers.
    q.exec(QStringLiteral("select cast(count(*) as text), cast(sum(ID) as text), cast(sum(BRANCH) as text), "
                          "cast(sum(length(trim(NAME))) as text), cast(sum(length(trim(PART))) as text), "
                          "cast(sum(cast(round(AMOUNT * 100) as integer)) as text), "
                          "cast(sum(cast(round(QTY * 100) as integer)) as text), "
                          "cast(sum(cast(julianday(D) + 0.5 as integer)) as text) from BIG"));
    Sums s;
    if (q.next()) {
        s.rows = q.value(0).toLongLong(), s.id = q.value(1).toLongLong(), s.branch = q.value(2).toLongLong();
        s.nameChars = q.value(3).toLongLong(), s.partChars = q.value(4).toLongLong();
        s.amountCents = q.value(5).toLongLong(), s.qtyCents = q.value(6).toLongLong(), s.days = q.value(7).toLongLong();
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 7;
    QTemporaryDir dir;
    int failures = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench"));
        db.setDatabaseName(QStringLiteral("Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so;StepAPI=1;Database=%1")
                               .arg(dir.filePath(QStringLiteral("host.db"))));
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", db.lastError().text().toLocal8Bit().constData());
            return 1;
        }
        QSqlQuery setup(db);
        setup.exec(QStringLiteral("create table BIG (ID integer, BRANCH integer, NAME char(30), PART char(20), "
                                  "AMOUNT decimal(11,2), QTY decimal(9,2), D date)"));
        setup.exec(QStringLiteral("insert into BIG with recursive c(x) as (select 1 union all select x + 1 from c limit %1) "
                                  "select x, x % 7, 'Klient ' || x, 'PRT' || (x % 5000), (x % 100000) || '.25', "
                                  "(x % 13) || '.5', date('2024-01-01', (x % 365) || ' days') from c")
                       .arg(rows));
        const Sums expected = hostSums(db);
        std::printf("%d rows, %d rounds (order alternating), resident before reading: %lld MB\n", rows, rounds,
                    residentKb() / 1024);

        std::vector<double> bareMs, queryMs, ratios;
        QElapsedTimer t;
        for (int r = 0; r < rounds; ++r) {
            double times[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
                const bool bare = (k == 0) == (r % 2 == 0);
                t.start();
                const Sums got = bare ? bareLoop(db) : queryLoop(db);
                times[bare ? 0 : 1] = double(t.nsecsElapsed()) / 1e6;
                if (!(got == expected)) {
                    ++failures;
                    std::printf("round %d: the %s loop read other values than the host holds:\n", r + 1,
                                bare ? "bare" : "Query");
                    expected.print("host");
                    got.print(bare ? "bare" : "Query");
                }
            }
            bareMs.push_back(times[0]);
            queryMs.push_back(times[1]);
            ratios.push_back(times[1] / times[0]);
            std::printf("round %d (%s first): bare %7.1f ms, Query %7.1f ms, ratio %.3f\n", r + 1,
                        r % 2 == 0 ? "bare" : "Query", times[0], times[1], times[1] / times[0]);
        }
        std::printf("median: bare QSqlQuery, 7 values read %7.1f ms; Query forward-only, 7 values read %7.1f ms; "
                    "ratio (median of rounds) %.3f\n",
                    median(bareMs), median(queryMs), median(ratios));

        const long long base = residentKb();
        t.restart();
        {
            brx::Query q(QStringLiteral("qryBig"), db);
            q.setSqlTemplate(QString::fromLatin1(kSelect));
            q.open();
            const int count = q.recordCount();
            const long long readMs = t.elapsed();
            Sums s;
            for (int r = count - 1; r >= 0; --r) {
                q.seek(r);
                s.add(q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6));
            }
            if (!(s == expected)) {
                ++failures;
                std::printf("random access read other values than the host holds\n");
                s.print("Query");
            }
            std::printf("Query random access: %lld ms to read %d rows, %lld ms to visit them backwards, grew %lld MB\n",
                        readMs, count, t.elapsed() - readMs, (residentKb() - base) / 1024);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    if (failures)
        std::printf("FAILED: %d reads differ from the host\n", failures);
    return failures ? 1 : 0;
}
