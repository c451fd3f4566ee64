#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace brx {

class HostConnection;
class Query;

// The main window's host queries, one named brx::Query each, built from the form's SQL texts
// (forms/MainFormQueries.h) with their master links. Owned by the main window; the dialog and the report
// handlers reach the queries by name. Registered with the host connection, which retargets their library
// placeholders after the login and whenever the library changes.
class MainQueries
{
public:
    explicit MainQueries(const QSqlDatabase &db = QSqlDatabase());
    ~MainQueries();
    MainQueries(const MainQueries &) = delete;
    MainQueries &operator=(const MainQueries &) = delete;

    // Registers every query with `host` (and unregisters them again when this object goes away).
    void registerWith(HostConnection &host);

    // The query named `name`; throws DataError when there is none.
    Query &query(const QString &name) const;
    // The query named `name`, or nullptr.
    Query *find(const QString &name) const;
    QStringList names() const;

private:
    std::map<QString, std::unique_ptr<Query>> m_queries;
    QStringList m_order;
    HostConnection *m_host = nullptr;
};

} // namespace brx
