#pragma once

#include "testing/TempProgramFolder.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Failures print texts as texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace brx::testing {

// The SQLite ODBC driver of the stand-in host.
inline QString sqliteOdbcDriver() { return QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"); }

// A fresh SQLite file opened through QODBC (a driver connection string, no DSN needed).
class SqliteOdbcDatabase
{
public:
    SqliteOdbcDatabase();
    ~SqliteOdbcDatabase();
    QSqlDatabase db() const;
    QString filePath() const { return m_dir.filePath(QStringLiteral("host.db")); }
    QString dirPath() const { return m_dir.path(); }
    // Runs statements that must succeed (the fixture's own set-up).
    void exec(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    QString m_connection;
};

// The local Firebird database of a fresh copy of the program folder, opened embedded.
class LocalFirebird
{
public:
    LocalFirebird();
    ~LocalFirebird();
    QSqlDatabase db() const;
    void exec(const QString &sql) const;

private:
    TempProgramFolder m_folder;
    QString m_connection;
};

} // namespace brx::testing
