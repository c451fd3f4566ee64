/*
 * Test fixtures that each own one named Qt SQL connection: the constructor adds and opens it, and
 * the destructor closes and removes it. SqliteOdbcDatabase opens host.db in its own temporary
 * folder through QODBC and the SQLite ODBC driver. LocalFirebird opens the local database of a
 * temporary program folder through QIBASE as SYSDBA, with the password from the install settings.
 * A shared counter gives each fixture a distinct connection name, so several can be open at once.
 */
#include "TestDatabases.h"

#include "core/InstallSettings.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace brx::testing {

namespace {
int g_counter = 0;
}

SqliteOdbcDatabase::SqliteOdbcDatabase() : m_connection(QStringLiteral("sqlite-odbc-%1").arg(++g_counter))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connection);
    // StepAPI: the driver hands rows over as SQLite produces them instead of buffering whole results, so
    // what a test measures is the data layer.
    db.setDatabaseName(QStringLiteral("Driver=%1;StepAPI=1;Database=%2").arg(sqliteOdbcDriver(), filePath()));
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
}

SqliteOdbcDatabase::~SqliteOdbcDatabase()
{
    {
        // false returns the named connection without opening it again.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase SqliteOdbcDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

void SqliteOdbcDatabase::exec(const QString &sql) const
{
    QSqlQuery q(db());
    // ASSERT in a void function ends only this call on failure, and the message names the failing
    // statement.
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

LocalFirebird::LocalFirebird() : m_connection(QStringLiteral("local-fb-%1").arg(++g_counter))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connection);
    db.setDatabaseName(m_folder.localDatabasePath());
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(InstallSettings::load().localDatabasePassword());
    // Sets the connection character set to UTF8.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
}

LocalFirebird::~LocalFirebird()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase LocalFirebird::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

void LocalFirebird::exec(const QString &sql) const
{
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

} // namespace brx::testing
