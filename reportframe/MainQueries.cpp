/*
 * Builds one Query per main-form SQL text and keeps them by name, with m_order recording the table
 * order. A second pass links each detail to its master, and the calculated fields are installed
 * last. registerWith binds each query to the host's database and registers it; the destructor
 * unregisters them and unlinks them in reverse order.
 */
#include "reportframe/MainQueries.h"

#include "data/HostConnection.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/MainFormQueries.h"
#include "reportframe/MainQueryEvents.h"

namespace brx {

MainQueries::MainQueries(const QSqlDatabase &db)
{
    for (const MainFormQueryText &text : mainFormQueryTexts()) {
        auto query = std::make_unique<Query>(text.name, db);
        query->setSqlTemplate(text.sql);
        m_order << text.name;
        m_queries.emplace(text.name, std::move(query));
    }
    // Masters come before their details in the table, so every master exists by now.
    for (const MainFormQueryText &text : mainFormQueryTexts())
        if (!text.master.isEmpty())
            m_queries.at(text.name)->setMaster(m_queries.at(text.master).get());
    // Runs last because it looks up qryListaMMDet through query(), which needs the map already
    // filled.
    qryListaMMDetCalcFields(*this);
}

MainQueries::~MainQueries()
{
    if (m_host)
        for (const QString &name : m_order)
            m_host->unregisterQuery(*m_queries.at(name));
    // Details first, so no master tells a destroyed detail that it moved.
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it) {
        m_queries.at(*it)->setMaster(nullptr);
        m_queries.at(*it)->close();
    }
}

void MainQueries::registerWith(HostConnection &host)
{
    m_host = &host;
    for (const QString &name : m_order) {
        Query &q = *m_queries.at(name);
        // The database is set before registering, so the host receives each query already bound to
        // its connection.
        q.setDatabase(host.database());
        host.registerQuery(q);
    }
}

Query &MainQueries::query(const QString &name) const
{
    if (Query *q = find(name))
        return *q;
    throw DataError(QString::fromUtf8("Brak zapytania %1 w oknie głównym programu.").arg(name));
}

Query *MainQueries::find(const QString &name) const
{
    const auto it = m_queries.find(name);
    return it == m_queries.end() ? nullptr : it->second.get();
}

QStringList MainQueries::names() const
{
    return m_order;
}

} // namespace brx
