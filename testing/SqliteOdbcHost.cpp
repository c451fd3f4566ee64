/*
 * Gives a test a private QODBC connection to a SQLite file in a temporary folder, plus one
 * attached database per library name. The connection is registered under a per-process name that
 * db() and exec() look up, and the destructor closes and removes it.
 */
#include "testing/SqliteOdbcHost.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace brx::testing {

namespace {
// Numbers the connection names so that successive hosts do not collide.
int s_counter = 0;
}

SqliteOdbcHost::SqliteOdbcHost(const QStringList &libraries)
    : m_name(QStringLiteral("sqlite-odbc-host-%1").arg(++s_counter))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    // The stand-in's extension gives the host's functions (a typed decimal, DIGITS, ...) as on the demo host.
    db.setDatabaseName(QStringLiteral("Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so;Database=%1;LoadExt=%2")
                           .arg(m_dir.filePath(QStringLiteral("main.db")), QStringLiteral(BRX_STANDIN_EXTENSION)));
    // EXPECT, not ASSERT: construction goes on, and any ATTACH that follows reports its own
    // failure.
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    for (const QString &library : libraries)
        exec(QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(m_dir.filePath(library + QStringLiteral(".db")), library));
}

SqliteOdbcHost::~SqliteOdbcHost()
{
    // Passing false looks up the connection without reopening it before closing.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase SqliteOdbcHost::db() const
{
    return QSqlDatabase::database(m_name, false);
}

void SqliteOdbcHost::exec(const QString &sql) const
{
    QSqlQuery q(db());
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

} // namespace brx::testing
