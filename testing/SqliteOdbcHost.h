#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace brx::testing {

// A throwaway host of hand-made tables on SQLite behind ODBC, for tests that need a few rows and none of the
// host schema: every library is an attached database of its own. The connection goes with the object.
class SqliteOdbcHost
{
public:
    explicit SqliteOdbcHost(const QStringList &libraries);
    ~SqliteOdbcHost();
    SqliteOdbcHost(const SqliteOdbcHost &) = delete;
    SqliteOdbcHost &operator=(const SqliteOdbcHost &) = delete;

    QSqlDatabase db() const;
    // Runs one statement; a failure fails the test with the database's text.
    void exec(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    QString m_name;
};

} // namespace brx::testing
