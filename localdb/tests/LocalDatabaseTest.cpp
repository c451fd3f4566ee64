/*
 * Checks that the database in a program folder opens embedded through Qt's QIBASE driver as
 * SYSDBA, using the installation's local database password. It then expects the first column of
 * PIP_WERSJA's first row to be 45, and writes and reads back a MAIL_CONFIG row with Polish
 * letters.
 */
#include "core/InstallSettings.h"
#include "testing/TempProgramFolder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

// The built database opens embedded (no server) through Qt's QIBASE driver.
TEST(LocalDatabase, OpensEmbeddedAndHasVersion45)
{
    brx::testing::TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("localdb-test"));
        db.setDatabaseName(folder.localDatabasePath());
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(brx::InstallSettings::load().localDatabasePassword());
        // The UTF8 client character set has the server convert between Qt's UTF-8 text and the
        // database's own character set; the round trip below depends on it.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("select * from PIP_WERSJA"))) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 45);

        // Polish letters survive the round trip through the WIN1250 database.
        ASSERT_TRUE(q.exec(QStringLiteral("insert into MAIL_CONFIG (PAR1, LIB, MAIL_TO) values "
                                          "('TEST+POLSKIE+LITERY', 'PLQK0PD04', 'zażółć@gęślą.pl')")));
        ASSERT_TRUE(q.exec(QStringLiteral("select MAIL_TO from MAIL_CONFIG where PAR1 = 'TEST+POLSKIE+LITERY'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("zażółć@gęślą.pl"));
        db.close();
    }
    // This runs after the block, so no QSqlDatabase copy of the connection is still alive; Qt
    // would otherwise warn that the connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("localdb-test"));
}
