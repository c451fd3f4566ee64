// The floor of a job in the start-up benchmark: the libraries a job needs, used one after another with
// nothing of the program around them. A bare Qt start; the local database attached (the engine's ICU loaded
// from its root first, as the program does) and one query read; the host connected over ODBC and each host
// query read; with --pdf, the rows of the first host query drawn as text lines (a bold heading and 60 lines
// a page, two fonts as a report has) into a PDF. Every value of every row is read. Prints
// "ROWS local=<n> host=<n>,<n>... pages=<n>" and ends with 0; a failure is told and ends with 1.
//
//   bench_bare_job --local <database> --password <password> --local-sql <sql> --host <connection string>
//                  --host-sql <sql> [--host-sql <sql> ...] [--bind <name>=<value> ...] [--pdf <file>]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

namespace {

struct Failure
{
    QString text;
};

// Reads every value of every row; the rows' texts go to `lines` when it is given.
int readAll(QSqlQuery &q, QStringList *lines)
{
    int rows = 0;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        if (lines)
            lines->append(values.join(QLatin1String("  ")));
        ++rows;
    }
    return rows;
}

void run(QSqlQuery &q, const QString &sql, const QStringList &binds)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw Failure{q.lastError().text()};
    for (const QString &bind : binds) {
        const QString name = bind.section(u'=', 0, 0);
        const QString value = bind.section(u'=', 1);
        if (!sql.contains(u':' + name))
            continue;
        bool number = false;
        const int asNumber = value.toInt(&number);
        q.bindValue(u':' + name, number ? QVariant(asNumber) : QVariant(value));
    }
    if (!q.exec())
        throw Failure{q.lastError().text()};
}

int writePdf(const QString &path, const QStringList &lines)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    QPainter p(&pdf);
    const QFont heading(QStringLiteral("DejaVu Sans"), 9, QFont::Bold);
    const QFont text(QStringLiteral("DejaVu Sans"), 8);
    const int perPage = 60;
    int pages = 0;
    for (int first = 0; first < std::max<qsizetype>(1, lines.size()); first += perPage) {
        if (pages++)
            pdf.newPage();
        p.setFont(heading);
        p.drawText(120, 120, QStringLiteral("Stan magazynu – strona %1").arg(pages));
        p.setFont(text);
        for (int i = first; i < std::min<qsizetype>(first + perPage, lines.size()); ++i) {
            const int y = 200 + (i - first) * 52;
            p.drawRect(110, y - 40, 2250, 52);
            p.drawText(120, y, lines[i]);
        }
    }
    if (!p.end())
        throw Failure{QStringLiteral("PDF not written: ") + path};
    return pages;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption local(QStringLiteral("local"), QString(), QStringLiteral("database"));
    const QCommandLineOption password(QStringLiteral("password"), QString(), QStringLiteral("password"));
    const QCommandLineOption localSql(QStringLiteral("local-sql"), QString(), QStringLiteral("sql"));
    const QCommandLineOption host(QStringLiteral("host"), QString(), QStringLiteral("connection"));
    const QCommandLineOption hostSql(QStringLiteral("host-sql"), QString(), QStringLiteral("sql"));
    const QCommandLineOption bind(QStringLiteral("bind"), QString(), QStringLiteral("name=value"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("file"));
    parser.addOptions({local, password, localSql, host, hostSql, bind, pdf});
    parser.process(app);
    try {
        const QByteArray root = qgetenv("FIREBIRD");
        if (!root.isEmpty())
            dlopen(QDir(QString::fromLocal8Bit(root)).filePath(QStringLiteral("lib/libicuuc.so.5")).toLocal8Bit().constData(),
                   RTLD_NOW | RTLD_LOCAL);
        int localRows = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("local"));
            db.setDatabaseName(parser.value(local));
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setPassword(parser.value(password));
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            if (!db.open())
                throw Failure{db.lastError().text()};
            QSqlQuery q(db);
            run(q, parser.value(localSql), {});
            localRows = readAll(q, nullptr);
        }
        QStringList counts;
        QStringList lines;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("host"));
            db.setDatabaseName(parser.value(host));
            if (!db.open())
                throw Failure{db.lastError().text()};
            for (const QString &sql : parser.values(hostSql)) {
                QSqlQuery q(db);
                run(q, sql, parser.values(bind));
                counts << QString::number(readAll(q, lines.isEmpty() && counts.isEmpty() ? &lines : nullptr));
            }
        }
        const int pages = parser.isSet(pdf) ? writePdf(parser.value(pdf), lines) : 0;
        QSqlDatabase::removeDatabase(QStringLiteral("local"));
        QSqlDatabase::removeDatabase(QStringLiteral("host"));
        std::printf("ROWS local=%d host=%s pages=%d\n", localRows, qPrintable(counts.join(u',')), pages);
    } catch (const Failure &f) {
        std::fprintf(stderr, "bench_bare_job: %s\n", qPrintable(f.text));
        return 1;
    }
    return 0;
}
