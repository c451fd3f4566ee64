#pragma once

// For tests that link the data module (brx_data): the transactions a connection of the local database holds
// open, as the engine sees them.

#include "data/fDM.h"
#include "core/InstallSettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace brx::testing {

// The transactions open on the data module's connection, counted in the engine's monitoring tables
// (MON$TRANSACTIONS) through an attachment of the test's own, so a transaction the data module does not know
// of counts too. -1 (with `error`) when the count cannot be read.
inline int openLocalTransactions(TDM &dm, QString *error = nullptr)
{
    const qint64 id = dm.attachmentId();
    if (id == 0) {
        if (error)
            *error = QStringLiteral("the data module is not connected");
        return -1;
    }
    const QString name = QStringLiteral("openLocalTransactions");
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(TDM::databasePath());
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(InstallSettings::load().localDatabasePassword());
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select count(*) from MON$TRANSACTIONS where MON$ATTACHMENT_ID = ?"));
            q.addBindValue(id);
            if (q.exec() && q.next())
                count = q.value(0).toInt();
            else if (error)
                *error = q.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

// After a handler, and while a dialog waits for a person: no local transaction of ours is open.
inline void expectNoOpenLocalTransaction(TDM &dm, const QString &when)
{
    QString error;
    const int open = openLocalTransactions(dm, &error);
    EXPECT_EQ(open, 0) << when.toStdString() << ": " << open << " local transaction(s) open "
                       << error.toStdString();
}

} // namespace brx::testing
