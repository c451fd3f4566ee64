#pragma once

#include "dataset/HostDialect.h"
#include "dataset/SqlLexer.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace brx::testing {

// The stand-in host of the demo (the build's copy), opened read-only straight through SQLite with the extension
// loaded as the ODBC driver loads it: every library attached under its name, the host's functions there. The
// checks that walk every host query prepare them here, as the driver would, and ask SQLite about them.
struct DemoHostFile
{
    sqlite3 *db = nullptr;

    DemoHostFile()
    {
        const QByteArray build = qgetenv("BRX_BINARY_DIR");
        const QByteArray file = build + "/standin/demo-host/host-main.sqlite";
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return;
        sqlite3_enable_load_extension(db, 1);
        char *error = nullptr;
        const QByteArray extension = build + "/standin/libbrxhost.so";
        if (sqlite3_load_extension(db, extension.constData(), nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << (error ? error : "the extension did not load");
            sqlite3_free(error);
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~DemoHostFile() { sqlite3_close(db); }
    DemoHostFile(const DemoHostFile &) = delete;
    DemoHostFile &operator=(const DemoHostFile &) = delete;

    // The first column of every row of `sql`.
    QStringList column(const QString &sql) const
    {
        QStringList out;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return out;
    }

    // A host query's text as the driver receives it: the dialog's words that stand for lists ("in parBranch")
    // or further conditions filled in, the second placeholder library (plqk1pd01) retargeted as the first, the
    // dialect's rewriting done and named parameters made positional.
    static QString sentText(const QString &hostSql) { return sql::toPositional(rewriteHostSqlForSqlite(withDialogWords(hostSql))).text; }

    static QString withDialogWords(const QString &hostSql)
    {
        QString text = hostSql;
        text.replace(QRegularExpression(QStringLiteral("\\b(in\\s+)par[A-Z]\\w*"), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral("\\1('1')"));
        text.replace(QRegularExpression(QStringLiteral("\\bpar[A-Z]\\w*")), QString());
        text.replace(QStringLiteral("plqk1pd01"), QStringLiteral("plqk0pd01"), Qt::CaseInsensitive);
        return text;
    }
};

} // namespace brx::testing
