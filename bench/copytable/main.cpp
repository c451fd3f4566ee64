// Copy benchmark. Builds a SQLite host file of N rows (default 200000) of 20 mixed columns, reads it
// through the SQLite ODBC driver (a DSN in an odbc.ini written here) and copies it with CopyTable into a
// local Firebird table; beside it, isql-fb loads the same rows from a script of literal inserts in one
// transaction. Prints time, rows per second and peak memory of each.
//
// Usage: copytable_bench [rows] [work folder]   (the work folder is kept when given)

#include "app/CopyTable.h"
#include "app/fDM.h"
#include "app/tests/SqlQueryRows.h"
#include "core/InstallSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>

using namespace brx;

namespace {

// The local table: eight texts, five decimals, three integers, two dates, a time stamp and a double.
const char *const LocalColumns =
    "T01 char(10), T02 varchar(30), T03 varchar(40), T04 char(3), T05 varchar(20), T06 char(15),"
    " T07 varchar(50), T08 char(1), D01 numeric(15,2), D02 numeric(15,4), D03 numeric(18,4),"
    " D04 numeric(9,2), D05 numeric(11,3), I01 integer, I02 smallint, I03 bigint, DT1 date, DT2 date,"
    " TS1 timestamp, F01 double precision";

const char *const Names[20] = {"T01", "T02", "T03", "T04", "T05", "T06", "T07", "T08", "D01", "D02",
                               "D03", "D04", "D05", "I01", "I02", "I03", "DT1", "DT2", "TS1", "F01"};

QList<FieldDef> hostFields()
{
    QList<FieldDef> f;
    for (int i = 0; i < 20; ++i) {
        const FieldType t = i < 8    ? FieldType::Text
                            : i < 13 ? FieldType::Decimal
                            : i < 16 ? FieldType::Integer
                            : i < 18 ? FieldType::Date
                            : i < 19 ? FieldType::DateTime
                                     : FieldType::Float;
        f.append({QString::fromLatin1(Names[i]), t});
    }
    return f;
}

// One host row as texts (NULL: a null QString) and whether each is quoted as a literal.
QStringList hostRow(int i)
{
    const QDate d = QDate(2020, 1, 1).addDays(i % 1500);
    auto dec = [](qint64 v, int scale) -> QString {
        QString s = QString::number(v < 0 ? -v : v).rightJustified(scale + 1, QLatin1Char('0'));
        s.insert(s.size() - scale, QLatin1Char('.'));
        return (v < 0 ? QStringLiteral("-") : QString()) + s;
    };
    return {
        QStringLiteral("%1").arg(i % 99991, 6, 10, QLatin1Char('0')).leftJustified(10),
        QStringLiteral("Klient %1 sp. z o.o.").arg(i % 7919),
        QStringLiteral("O'BRIEN \"Zażółć\" nr %1").arg(i),
        QStringLiteral("PL").leftJustified(3),
        i % 50 == 0 ? QString() : QStringLiteral("WARSZAWA"),
        QStringLiteral("A%1").arg(i % 1000).leftJustified(15),
        QStringLiteral("Część zamienna %1 / filtr oleju").arg(i % 3331),
        QStringLiteral("C"),
        dec(qint64(i) * 37 % 10000000 - 5000000, 2),
        dec(qint64(i) * 7919 % 100000000, 4),
        dec(qint64(i) * 104729 % 1000000000000LL, 4),
        dec(i % 99999, 2),
        i % 50 == 0 ? QString() : dec(qint64(i) * 13 % 100000000, 3),
        QString::number(i),
        QString::number(i % 30000),
        QString::number(qint64(i) * 1000003),
        d.toString(Qt::ISODate),
        d.addDays(30).toString(Qt::ISODate),
        QDateTime(d, QTime(i % 24, i % 60, i % 60)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        QString::number(i * 0.25, 'g', 17),
    };
}

bool buildSqlite(const QString &file, int rows)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    QString create = QStringLiteral("create table QKF900 (");
    for (int c = 0; c < 20; ++c) {
        // The host's own column types, as the stand-in host declares them.
        static const char *const types[20] = {
            "char(10)", "varchar(30)", "varchar(40)", "char(3)", "varchar(20)", "char(15)", "varchar(50)",
            "char(1)", "decimal(15,2)", "decimal(15,4)", "decimal(18,4)", "decimal(9,2)", "decimal(11,3)",
            "integer", "smallint", "bigint", "date", "date", "timestamp", "double"};
        const char *type = types[c];
        create += QString::fromLatin1(Names[c]) + QLatin1Char(' ') + QString::fromLatin1(type)
                  + (c < 19 ? QStringLiteral(", ") : QStringLiteral(")"));
    }
    sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "insert into QKF900 values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QStringList r = hostRow(i);
        for (int c = 0; c < 20; ++c) {
            if (r[c].isNull())
                sqlite3_bind_null(st, c + 1);
            else if (c >= 13 && c < 16)
                sqlite3_bind_int64(st, c + 1, r[c].toLongLong());
            else if (c == 19)
                sqlite3_bind_double(st, c + 1, r[c].toDouble());
            else {
                const QByteArray b = r[c].toUtf8();
                sqlite3_bind_text(st, c + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

bool writeScript(const QString &file, int rows)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    out << "SET AUTODDL OFF;\n";
    QString cols;
    for (int c = 0; c < 20; ++c)
        cols += QString::fromLatin1(Names[c]) + (c < 19 ? QStringLiteral(",") : QString());
    for (int i = 0; i < rows; ++i) {
        const QStringList r = hostRow(i);
        QStringList values;
        for (int c = 0; c < 20; ++c) {
            if (r[c].isNull())
                values << QStringLiteral("NULL");
            else if ((c >= 8 && c < 16) || c == 19)
                values << r[c];
            else
                values << QLatin1Char('\'') + QString(r[c]).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        }
        out << "INSERT INTO COPYBENCH_SCRIPT (" << cols << ") VALUES (" << values.join(QLatin1Char(',')) << ");\n";
    }
    out << "COMMIT;\n";
    return true;
}

void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

long peakMemoryKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void report(const char *what, int rows, qint64 ms, long peakKb)
{
    std::printf("%-46s %8.2f s %10.0f rows/s   peak memory %7.1f MB\n", what, ms / 1000.0,
                ms > 0 ? rows * 1000.0 / ms : 0.0, peakKb / 1024.0);
}

// The host read alone, then the whole copy.
void benchHost(QSqlDatabase host)
{
    {
        brx::testing::SqlCopySource source(host, hostFields());
        resetPeakMemory();
        QElapsedTimer t;
        t.start();
        DataSet &r = source.open(QStringLiteral("select * from main.QKF900"));
        int n = 0;
        for (bool more = r.first(); more; more = r.next(), ++n)
            for (int c = 0; c < 20; ++c)
                r.value(c);
        source.close();
        report("host read only (QODBC, SQLite ODBC driver)", n, t.elapsed(), peakMemoryKb());
    }
    TDM dm;
    dm.connect();
    brx::testing::SqlCopySource source(host, hostFields());
    HostToLocalCopy copy(dm, source, [] { return QStringLiteral("main"); });
    int statusTexts = 0;
    copy.setStatusHook([&](const QString &) { ++statusTexts; });
    resetPeakMemory();
    QElapsedTimer t;
    t.start();
    const int n = copy.CopyTable(QStringLiteral("select * from plqk0pd01.QKF900"), QStringLiteral("COPYBENCH"));
    report("CopyTable: host read and local insert", n, t.elapsed(), peakMemoryKb());
    std::printf("  status texts shown: %d\n", statusTexts);
    dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select count(*) from COPYBENCH"));
    const int copied = dm.qryTmpHdrFB().value(0).toInt();
    dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select count(*) from COPYBENCH_SCRIPT"));
    std::printf("  rows in the tables: copy %d, script %d\n", copied, dm.qryTmpHdrFB().value(0).toInt());
    dm.qryTmpHdrFB().finish();
}

// The insert paths alone, from rows held in memory: CopyTable's (the client API on the QIBASE
// attachment) and Qt's own QIBASE with one prepared insert.
void benchInsertPaths(int rows)
{
    MemoryDataSet memory(QStringLiteral("rows"), hostFields());
    for (int i = 0; i < rows; ++i) {
        const QStringList r = hostRow(i);
        QVariantList v;
        for (int c = 0; c < 20; ++c) {
            if (r[c].isNull())
                v << QVariant();
            else if (c >= 13 && c < 16)
                v << r[c].toLongLong();
            else if (c == 16 || c == 17)
                v << QDate::fromString(r[c], Qt::ISODate);
            else if (c == 18)
                v << QDateTime::fromString(r[c], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else if (c == 19)
                v << r[c].toDouble();
            else
                v << r[c];
        }
        memory.appendRow(v);
    }
    struct Source : CopySource
    {
        DataSet *rows = nullptr;
        DataSet &open(const QString &) override { return *rows; }
        void close() override {}
    } source;
    source.rows = &memory;

    TDM dm;
    dm.connect();
    for (const char *table : {"COPYBENCH_MEM", "COPYBENCH_QT"})
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("create table ") + QString::fromLatin1(table) + QStringLiteral(" (")
                                        + QString::fromLatin1(LocalColumns) + QLatin1Char(')'));
    dm.commitAndRestart();
    {
        HostToLocalCopy copy(dm, source, [] { return QString(); });
        QElapsedTimer t;
        t.start();
        const int n = copy.CopyTable(QStringLiteral("select"), QStringLiteral("COPYBENCH_MEM"));
        report("CopyTable insert path alone (rows in memory)", n, t.elapsed(), peakMemoryKb());
    }
    {
        QStringList cols, marks;
        for (int c = 0; c < 20; ++c) {
            cols << QString::fromLatin1(Names[c]);
            marks << QStringLiteral("?");
        }
        QSqlQuery q(dm.IBDBReports());
        QElapsedTimer t;
        t.start();
        q.prepare(QStringLiteral("insert into COPYBENCH_QT (") + cols.join(QLatin1Char(',')) + QStringLiteral(") values (")
                  + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        int n = 0;
        for (bool more = memory.first(); more; more = memory.next(), ++n) {
            for (int c = 0; c < 20; ++c)
                q.bindValue(c, memory.value(c));
            if (!q.exec()) {
                std::fprintf(stderr, "QIBASE insert failed: %s\n", qPrintable(q.lastError().text()));
                return;
            }
        }
        dm.commitAndRestart();
        report("Qt QIBASE, one prepared insert (rows in memory)", n, t.elapsed(), peakMemoryKb());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    QTemporaryDir tmp;
    const QString work = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    QDir().mkpath(work + QStringLiteral("/program/Dane"));

    // A program folder of its own: the built database and installation settings.
    const QString built = QString::fromUtf8(BRX_BUILT_PROGRAM_DIR);
    const QString dbFile = work + QStringLiteral("/program/Dane/BRXReports.FDB");
    QFile::remove(dbFile);
    QFile::remove(work + QStringLiteral("/program/ReportsBRX.ini"));
    if (!QFile::copy(built + QStringLiteral("/Dane/BRXReports.FDB"), dbFile)
        || !QFile::copy(built + QStringLiteral("/ReportsBRX.ini"), work + QStringLiteral("/program/ReportsBRX.ini"))) {
        std::fprintf(stderr, "cannot copy the built program folder %s\n", qPrintable(built));
        return 1;
    }
    QFile::setPermissions(dbFile, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("BRX_PROGRAM_DIR", QFile::encodeName(work + QStringLiteral("/program")));

    // The host: a SQLite file behind a DSN of an odbc.ini of our own.
    const QString hostFile = work + QStringLiteral("/PLQK0PD04.db");
    QFile::remove(hostFile);
    std::printf("Preparing %d host rows of 20 columns...\n", rows);
    if (!buildSqlite(hostFile, rows))
        return 1;
    const QString odbcIni = work + QStringLiteral("/odbc.ini");
    {
        QFile f(odbcIni);
        f.open(QIODevice::WriteOnly);
        f.write("[BENCHHOST]\nDriver=SQLite3\nDatabase=" + QFile::encodeName(hostFile) + "\n");
    }
    qputenv("ODBCINI", QFile::encodeName(odbcIni));
    const QString script = work + QStringLiteral("/load.sql");
    writeScript(script, rows);

    {
        TDM dm;
        dm.connect();
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("create table COPYBENCH (") + QString::fromLatin1(LocalColumns) + QLatin1Char(')'));
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("create table COPYBENCH_SCRIPT (") + QString::fromLatin1(LocalColumns) + QLatin1Char(')'));
        dm.commit();
    }

    // isql-fb with the script of literal inserts, one transaction.
    {
        QProcess isql;
        QElapsedTimer t;
        t.start();
        isql.start(QString::fromUtf8(BRX_ISQL_FB),
                   {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                    QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script, dbFile});
        isql.waitForFinished(-1);
        const qint64 ms = t.elapsed();
        if (isql.exitCode() != 0) {
            std::fprintf(stderr, "isql-fb failed: %s\n", isql.readAllStandardError().constData());
            return 1;
        }
        struct rusage ru{};
        getrusage(RUSAGE_CHILDREN, &ru);
        report("isql-fb, script of literal inserts", rows, ms, ru.ru_maxrss);
    }

    {
        QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench-host"));
        // A bare data source name: Qt then connects with SQLConnect, which finds the DSN of ODBCINI.
        host.setDatabaseName(QStringLiteral("BENCHHOST"));
        if (!host.open()) {
            std::fprintf(stderr, "cannot open the DSN BENCHHOST: %s\n", qPrintable(host.lastError().text()));
            return 1;
        }
        benchHost(host);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-host"));
    benchInsertPaths(rows);
    return 0;
}
