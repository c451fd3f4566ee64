#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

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

} // namespace brx::testing
