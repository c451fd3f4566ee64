// Copy benchmark. Builds a stand-in host whose QKF010 (invoice headers) holds N rows (default 200000), copies
// 20 of its columns (texts, decimals, integers, dates) with CopyTable into a local Firebird table through the
// data module's host scratch query, and beside it lets isql-fb load the same rows from a script of literal
// inserts in one transaction. Prints time, rows per second and peak memory of each, then the two insert
// paths alone (rows already in memory): CopyTable's and Qt's QIBASE with one prepared insert. The tables are
// compared row for row afterwards; any difference fails the run. The main ratio is the insert path against
// Qt's prepared insert (the same rows from memory into the same database), printed beside the whole copy
// (host read included) against the literal-insert script.
//
// Usage: copytable_bench [rows] [copy]   ("copy" runs the host read and the copy only)

#include "data/CopyTable.h"
#include "data/EngineRoot.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/Query.h"
#include "testing/StandinHost.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

using namespace brx;

namespace {

// The copied columns: name, local type, host kind ('C' text of `width`, 'N' number, 'D' date).
struct Column
{
    const char *name;
    const char *localType;
    char kind;
    int width;
};
const Column Columns[20] = {
    {"AJGNN2", "integer", 'N', 0},      {"AJORNO", "integer", 'N', 0},      {"AJCD1", "char(1)", 'C', 1},
    {"AJCD2", "char(1)", 'C', 1},       {"AJINDT", "date", 'D', 0},         {"AJORDT", "date", 'D', 0},
    {"AJINVN", "integer", 'N', 0},      {"AJCNUM", "integer", 'N', 0},      {"AJCA30", "varchar(45)", 'C', 45},
    {"AJADD1", "varchar(35)", 'C', 35}, {"AJCITY", "varchar(25)", 'C', 25}, {"AJPSCD", "varchar(10)", 'C', 10},
    {"AJVATN", "varchar(20)", 'C', 20}, {"AJRGNO", "varchar(12)", 'C', 12}, {"AJMILE", "integer", 'N', 0},
    {"AJUSID", "varchar(10)", 'C', 10}, {"AJSUBV", "numeric(13,2)", 'N', 0}, {"AJVATX", "numeric(13,2)", 'N', 0},
    {"AJITOT", "numeric(13,2)", 'N', 0}, {"AJERAT", "numeric(9,4)", 'N', 0},
};

QString columnList()
{
    QStringList names;
    for (const Column &c : Columns)
        names << QString::fromLatin1(c.name);
    return names.join(QLatin1Char(','));
}

QString localTable(const QString &name)
{
    QStringList cols;
    for (const Column &c : Columns)
        cols << QString::fromLatin1(c.name) + QLatin1Char(' ') + QString::fromLatin1(c.localType);
    return QStringLiteral("create table ") + name + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString decimal(qint64 v, int scale)
{
    QString s = QString::number(v < 0 ? -v : v).rightJustified(scale + 1, QLatin1Char('0'));
    s.insert(s.size() - scale, QLatin1Char('.'));
    return v < 0 ? QLatin1Char('-') + s : s;
}

// One host row; every 50th row has no VAT number (NULL).
QVariantList hostRow(int i)
{
    const QDate d = QDate(2020, 1, 1).addDays(i % 1500);
    return {
        i % 20 + 1,
        i + 1,
        QStringLiteral("C"),
        i % 7 == 0 ? QStringLiteral("C") : QStringLiteral("I"),
        d,
        d.addDays(-3),
        i + 100000,
        i % 7919,
        QStringLiteral("Klient %1 O'BRIEN \"Zażółć\" sp. z o.o.").arg(i % 7919),
        QStringLiteral("ul. Grochowska %1").arg(i % 300),
        QStringLiteral("WARSZAWA"),
        QStringLiteral("04-%1").arg(i % 1000, 3, 10, QLatin1Char('0')),
        i % 50 == 0 ? QVariant() : QVariant(QStringLiteral("PL%1").arg(5250000000LL + i)),
        QStringLiteral("WX %1").arg(i % 99999, 5, 10, QLatin1Char('0')),
        i * 3 % 900000,
        QStringLiteral("USER%1").arg(i % 40),
        decimal(qint64(i) * 7919 % 10000000000LL - 5000000, 2),
        decimal(qint64(i) * 1821 % 2300000000LL, 2),
        decimal(qint64(i) * 9739 % 12300000000LL, 2),
        decimal(43000 + i % 2000, 4),
    };
}

// A value as the host hands it back: CHAR texts blank-padded to their width.
QVariant asRead(int column, const QVariant &v)
{
    const Column &c = Columns[column];
    if (c.kind == 'C' && !v.isNull())
        return v.toString().leftJustified(c.width);
    return v;
}

bool writeScript(const QString &file, int rows)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    out << "SET AUTODDL OFF;\n";
    const QString cols = columnList();
    for (int i = 0; i < rows; ++i) {
        const QVariantList r = hostRow(i);
        QStringList values;
        for (int c = 0; c < 20; ++c) {
            const QVariant v = asRead(c, r[c]);
            if (v.isNull())
                values << QStringLiteral("NULL");
            else if (Columns[c].kind == 'N')
                values << v.toString();
            else if (Columns[c].kind == 'D')
                values << QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
            else
                values << QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        }
        out << "INSERT INTO COPYBENCH_SCRIPT (" << cols << ") VALUES (" << values.join(QLatin1Char(',')) << ");\n";
    }
    out << "COMMIT;\n";
    return out.status() == QTextStream::Ok;
}

// Processor time of this process (all threads), in seconds: on a busy machine it tells more than the
// elapsed time.
double g_cpuStart = 0;

double cpuSeconds()
{
    struct rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Peak memory of one step: the peak is reset to the resident size at the start, and the step's figure
// is how far the peak rose above that.
long g_baseKb = 0;

void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    g_baseKb = statusKb("VmRSS:");
    g_cpuStart = cpuSeconds();
}

long peakMemoryKb()
{
    return statusKb("VmHWM:") - g_baseKb;
}

void report(const char *what, int rows, qint64 ms, long peakKb)
{
    std::printf("%-50s %8.2f s %10.0f rows/s  cpu %6.2f s  memory peak +%6.1f MB\n", what, ms / 1000.0,
                ms > 0 ? rows * 1000.0 / ms : 0.0, cpuSeconds() - g_cpuStart, peakKb / 1024.0);
}

int count(TDM &dm, const char *table)
{
    dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select count(*) from ") + QString::fromLatin1(table));
    const int n = dm.qryTmpHdrFB().value(0).toInt();
    dm.qryTmpHdrFB().close();
    return n;
}

// Rows of table `a` that equal a row of `b` in every column.
int identicalRows(TDM &dm, const char *a, const char *b)
{
    QStringList same;
    for (const Column &c : Columns)
        same << QStringLiteral("a.%1 is not distinct from b.%1").arg(QString::fromLatin1(c.name));
    dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select count(*) from %1 a join %2 b on ").arg(QLatin1String(a), QLatin1String(b))
                                         + same.join(QStringLiteral(" and ")));
    const int identical = dm.qryTmpHdrFB().value(0).toInt();
    dm.qryTmpHdrFB().close();
    return identical;
}

// Both tables hold `rows` rows and each row of one equals a row of the other; prints what differs.
bool sameTables(TDM &dm, const char *a, const char *b, int rows)
{
    const int na = count(dm, a), nb = count(dm, b), identical = identicalRows(dm, a, b);
    std::printf("  rows: %s %d, %s %d, identical in every column %d of %d\n", a, na, b, nb, identical, rows);
    if (na == rows && nb == rows && identical == rows)
        return true;
    std::fprintf(stderr, "MISMATCH: %s and %s differ\n", a, b);
    return false;
}

struct Timing
{
    bool ok = false;
    qint64 ms = 0;
    qint64 otherMs = 0;
};

// The host read alone, then the whole copy, both through the program's host connection and query class.
// With the script loaded (`compare`), the copy must equal it row for row.
Timing benchHost(const QString &dsn, int rows, bool compare)
{
    HostConnection host(QStringLiteral("bench-host"));
    host.setAccount({dsn, QStringLiteral("U"), QStringLiteral("p")});
    host.setLibrary(QStringLiteral("PLQK0PD04"));
    host.open();
    {
        Query r(QStringLiteral("hostRead"));
        r.setForwardOnly(true);
        resetPeakMemory();
        QElapsedTimer t;
        t.start();
        host.OpenQuery(r, QStringLiteral("select ") + columnList() + QStringLiteral(" from plqk1pd01.QKF010"));
        int n = 0;
        for (bool more = !r.eof(); more; more = r.next(), ++n)
            for (int c = 0; c < 20; ++c)
                r.value(c);
        r.close();
        r.setDatabase(QSqlDatabase());
        report("host read alone (stand-in host, QODBC)", n, t.elapsed(), peakMemoryKb());
    }
    TDM dm;
    dm.connect();
    HostToLocalCopy copy(dm, host);
    int statusTexts = 0;
    dm.setStatusHook([&](const QString &) { ++statusTexts; });
    resetPeakMemory();
    QElapsedTimer t;
    t.start();
    const int n = copy.CopyTable(QStringLiteral("select ") + columnList() + QStringLiteral(" from plqk1pd01.QKF010"),
                                 QStringLiteral("COPYBENCH"));
    Timing timing;
    timing.ms = t.elapsed();
    report("CopyTable: host read and local insert", n, timing.ms, peakMemoryKb());
    std::printf("  status texts shown: %d\n", statusTexts);
    timing.ok = compare ? sameTables(dm, "COPYBENCH", "COPYBENCH_SCRIPT", rows) : count(dm, "COPYBENCH") == rows;
    if (!compare && !timing.ok)
        std::fprintf(stderr, "MISMATCH: COPYBENCH holds %d rows, not %d\n", count(dm, "COPYBENCH"), rows);
    dm.qryTmp().setDatabase(QSqlDatabase());
    return timing;
}

// The insert paths alone, from rows held in memory: CopyTable's (the client API on the QIBASE
// attachment, inserts on their own thread) and Qt's own QIBASE with one prepared insert. Both tables must
// end up equal.
Timing benchInsertPaths(int rows)
{
    QList<FieldDef> fields;
    for (const Column &c : Columns)
        fields.append({QString::fromLatin1(c.name), c.kind == 'C'   ? FieldType::Text
                                                    : c.kind == 'D' ? FieldType::Date
                                                    : QByteArray(c.localType).startsWith("numeric") ? FieldType::Decimal
                                                                                                     : FieldType::Integer});
    // Rows in a plain vector (appending to a memory data set one by one costs more than the copy).
    struct Rows : DataSet
    {
        QList<FieldDef> defs;
        std::vector<QVariantList> data;
        int pos = -1;
        bool isActive() const override { return true; }
        int fieldCount() const override { return int(defs.size()); }
        FieldDef field(int i) const override { return defs.value(i); }
        bool first() override { return seek(0); }
        bool next() override { return seek(pos + 1); }
        bool seek(int r) override
        {
            pos = qMin(r, int(data.size()));
            return pos < int(data.size());
        }
        bool eof() const override { return pos < 0 || pos >= int(data.size()); }
        int row() const override { return pos; }
        int recordCount() const override { return int(data.size()); }
        QVariant value(int i) const override { return eof() ? QVariant() : data[std::size_t(pos)].value(i); }
    } memory;
    memory.defs = fields;
    memory.data.reserve(std::size_t(rows));
    for (int i = 0; i < rows; ++i) {
        QVariantList r = hostRow(i);
        for (int c = 0; c < 20; ++c)
            r[c] = asRead(c, r[c]);
        memory.data.push_back(r);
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
    dm.ExecIBSQL(dm.qryIBtmp(), localTable(QStringLiteral("COPYBENCH_MEM")));
    dm.ExecIBSQL(dm.qryIBtmp(), localTable(QStringLiteral("COPYBENCH_QT")));
    dm.commitAndRestart();
    Timing timing;
    {
        HostToLocalCopy copy(dm, source);
        resetPeakMemory();
        QElapsedTimer t;
        t.start();
        const int n = copy.CopyTable(QStringLiteral("select"), QStringLiteral("COPYBENCH_MEM"));
        timing.ms = t.elapsed();
        report("CopyTable insert path alone (rows in memory)", n, timing.ms, peakMemoryKb());
    }
    {
        QStringList marks;
        for (int c = 0; c < 20; ++c)
            marks << QStringLiteral("?");
        QSqlQuery q(dm.IBDBReports());
        resetPeakMemory();
        QElapsedTimer t;
        t.start();
        q.prepare(QStringLiteral("insert into COPYBENCH_QT (") + columnList() + QStringLiteral(") values (")
                  + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        int n = 0;
        for (bool more = memory.first(); more; more = memory.next(), ++n) {
            for (int c = 0; c < 20; ++c)
                q.bindValue(c, memory.value(c));
            if (!q.exec()) {
                std::fprintf(stderr, "QIBASE insert failed: %s\n", qPrintable(q.lastError().text()));
                return timing;
            }
        }
        dm.commitAndRestart();
        timing.otherMs = t.elapsed();
        report("Qt QIBASE, one prepared insert (rows in memory)", n, timing.otherMs, peakMemoryKb());
    }
    timing.ok = sameTables(dm, "COPYBENCH_MEM", "COPYBENCH_QT", rows);
    return timing;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    const bool copyOnly = argc > 2 && QByteArray(argv[2]) == "copy";
    QTemporaryDir work;

    // A program folder of its own: the built database and installation settings.
    const QString built = QString::fromUtf8(BRX_BUILT_PROGRAM_DIR);
    const QString dbFile = work.filePath(QStringLiteral("program/Dane/BRXReports.FDB"));
    QDir().mkpath(work.filePath(QStringLiteral("program/Dane")));
    if (!QFile::copy(built + QStringLiteral("/Dane/BRXReports.FDB"), dbFile)
        || !QFile::copy(built + QStringLiteral("/ReportsBRX.ini"), work.filePath(QStringLiteral("program/ReportsBRX.ini")))) {
        std::fprintf(stderr, "cannot copy the built program folder %s\n", qPrintable(built));
        return 1;
    }
    QFile::setPermissions(dbFile, QFile::ReadOwner | QFile::WriteOwner);
    // The engine as the program runs it (its own root, Classic mode), for this process and for isql-fb.
    useOwnEngineRoot(built);
    qputenv("BRX_PROGRAM_DIR", QFile::encodeName(work.filePath(QStringLiteral("program"))));

    std::printf("Building a stand-in host with %d rows of QKF010...\n", rows);
    brx::testing::StandinHost standin;
    {
        QList<QVariantMap> hostRows;
        hostRows.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            const QVariantList r = hostRow(i);
            QVariantMap m;
            for (int c = 0; c < 20; ++c)
                m.insert(QString::fromLatin1(Columns[c].name), r[c]);
            hostRows.append(m);
        }
        standin.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF010"), hostRows);
    }
    if (!standin.build()) {
        std::fprintf(stderr, "stand-in host: %s\n", qPrintable(standin.errorText()));
        return 1;
    }
    {
        TDM dm;
        dm.connect();
        dm.ExecIBSQL(dm.qryIBtmp(), localTable(QStringLiteral("COPYBENCH")));
        dm.ExecIBSQL(dm.qryIBtmp(), localTable(QStringLiteral("COPYBENCH_SCRIPT")));
        dm.commit();
    }

    qint64 scriptMs = 0;
    if (!copyOnly) {
        const QString script = work.filePath(QStringLiteral("load.sql"));
        if (!writeScript(script, rows))
            return 1;
        // Started and reaped here, so that its own peak memory can be read.
        const QByteArray isqlPath = BRX_ISQL_FB, scriptPath = QFile::encodeName(script), dbPath = QFile::encodeName(dbFile);
        const char *const args[] = {isqlPath.constData(), "-q", "-bail", "-ch", "UTF8", "-user", "SYSDBA", "-i",
                                    scriptPath.constData(), dbPath.constData(), nullptr};
        QElapsedTimer t;
        t.start();
        const pid_t pid = fork();
        if (pid == 0) {
            execv(args[0], const_cast<char *const *>(args));
            _exit(127);
        }
        // Its own peak, read from its status while it runs (the peak of a forked child would start
        // from this process's size).
        int status = 0;
        long isqlPeakKb = 0;
        QFile procStatus(QStringLiteral("/proc/%1/status").arg(pid));
        struct rusage childUsage{};
        while (wait4(pid, &status, WNOHANG, &childUsage) == 0) {
            if (procStatus.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> lines = procStatus.readAll().split('\n');
                procStatus.close();
                // Counted only once the child runs isql-fb itself.
                if (!lines.isEmpty() && lines.first().trimmed().endsWith("isql-fb"))
                    for (const QByteArray &line : lines)
                        if (line.startsWith("VmHWM:"))
                            isqlPeakKb = qMax(isqlPeakKb, line.mid(6).trimmed().split(' ').value(0).toLong());
            }
            usleep(20000);
        }
        const qint64 ms = t.elapsed();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "isql-fb failed (%d)\n", status);
            return 1;
        }
        const double isqlCpu = childUsage.ru_utime.tv_sec + childUsage.ru_stime.tv_sec
                               + (childUsage.ru_utime.tv_usec + childUsage.ru_stime.tv_usec) / 1e6;
        std::printf("%-50s %8.2f s %10.0f rows/s  cpu %6.2f s  its peak memory %6.1f MB\n",
                    "isql-fb, script of literal inserts", ms / 1000.0, rows * 1000.0 / ms, isqlCpu, isqlPeakKb / 1024.0);
        scriptMs = ms;
    }

    const Timing copy = benchHost(standin.dsn(), rows, !copyOnly);
    if (copyOnly)
        return copy.ok ? 0 : 1;
    const Timing paths = benchInsertPaths(rows);
    // Like with like first: two ways of inserting the same rows from memory into the same database.
    std::printf("insert path / Qt prepared insert: %.2f   (whole copy with host read / literal-insert script: %.2f)\n",
                paths.otherMs > 0 ? double(paths.ms) / double(paths.otherMs) : 0.0,
                scriptMs > 0 ? double(copy.ms) / double(scriptMs) : 0.0);
    return copy.ok && paths.ok ? 0 : 1;
}
