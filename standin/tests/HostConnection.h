#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "testing/StandinHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace brx::testing {

// One QODBC connection to a stand-in host for the length of a test; removed again at the end.
class HostConnection
{
public:
    explicit HostConnection(const QString &connectString)
        : m_name(QStringLiteral("standin-test-%1").arg(++s_counter))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        db.setDatabaseName(connectString);
        m_open = db.open();
        m_error = db.lastError().text();
    }
    ~HostConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    HostConnection(const HostConnection &) = delete;
    HostConnection &operator=(const HostConnection &) = delete;

    bool isOpen() const { return m_open; }
    QString errorText() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // The first column of the first row of sql; an invalid QVariant with *error set when the select fails.
    QVariant scalar(const QString &sql, QString *error = nullptr) const
    {
        QSqlQuery query(db());
        query.setForwardOnly(true);
        if (!query.exec(sql) || !query.next()) {
            if (error)
                *error = query.lastError().text().isEmpty() ? QStringLiteral("no row") : query.lastError().text();
            return {};
        }
        return query.value(0);
    }

private:
    static inline int s_counter = 0;
    QString m_name;
    bool m_open = false;
    QString m_error;
};

// A test suite on one stand-in host, built once for the suite: `Suite::fillHost(StandinHost &)` adds the
// suite's rows (or the demo data). Each test gets its own connection.
template<typename Suite>
class StandinSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_host = new StandinHost;
        Suite::fillHost(*s_host);
        s_built = s_host->build();
        s_error = s_host->errorText();
    }
    static void TearDownTestSuite()
    {
        delete s_host;
        s_host = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_built) << s_error.toStdString();
        m_connection = std::make_unique<HostConnection>(s_host->dsn());
        ASSERT_TRUE(m_connection->isOpen()) << m_connection->errorText().toStdString();
    }

    static inline StandinHost *s_host = nullptr;
    static inline bool s_built = false;
    static inline QString s_error;
    std::unique_ptr<HostConnection> m_connection;
};

} // namespace brx::testing
