// Reads N host-like rows (default 300000) through brx::Query three ways and prints time and memory:
// forward-only, random access (all rows kept compactly, then visited backwards), and a bare QSqlQuery loop
// reading every value as the floor that the driver and Qt set.
#include "dataset/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300000;
    QTemporaryDir dir;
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
        const long long base = residentKb();
        std::printf("%d rows, resident before reading: %lld MB\n", rows, base / 1024);

        QElapsedTimer t;
        t.start();
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(QString::fromLatin1(kSelect));
            long long n = 0;
            while (q.next())
                for (int i = 0; i < 7; ++i)
                    n += q.value(i).isNull() ? 0 : 1;
            std::printf("bare QSqlQuery, 7 values:  %6lld ms, grew %lld MB\n", t.elapsed(), (residentKb() - base) / 1024);
        }

        t.restart();
        {
            brx::Query q(QStringLiteral("qryBig"), db);
            q.setForwardOnly(true);
            q.setSqlTemplate(QString::fromLatin1(kSelect));
            q.open();
            double sum = 0;
            for (; !q.eof(); q.next())
                sum += q.decimalValue(QStringLiteral("AMOUNT"));
            std::printf("Query forward-only:        %6lld ms, grew %lld MB\n", t.elapsed(), (residentKb() - base) / 1024);
        }

        t.restart();
        {
            brx::Query q(QStringLiteral("qryBig"), db);
            q.setSqlTemplate(QString::fromLatin1(kSelect));
            q.open();
            const int count = q.recordCount();
            const long long readMs = t.elapsed();
            double sum = 0;
            for (int r = count - 1; r >= 0; --r) {
                q.seek(r);
                sum += q.decimalValue(QStringLiteral("AMOUNT"));
            }
            std::printf("Query random access:       %6lld ms to read %d rows, %lld ms to visit them backwards, "
                        "grew %lld MB\n",
                        readMs, count, t.elapsed() - readMs, (residentKb() - base) / 1024);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return 0;
}
