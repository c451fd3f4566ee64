#pragma once

#include "dataset/RowStore.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <cstddef>
#include <list>
#include <vector>

namespace brx {

// The rows a detail query read for each set of parameter values during a reading run (DataSet::ReadingRun),
// kept packed, so that its master coming back to a row serves them from memory instead of the database.
// Bounded by bytes: when a new set does not fit, the sets used longest ago go.
class RowCache
{
public:
    static constexpr std::size_t kDefaultLimit = std::size_t(32) << 20;

    void setLimit(std::size_t bytes);
    std::size_t limit() const { return m_limit; }

    // Keeps `rows` for `key`, in place of what was kept for it; a set larger than the bound is not kept.
    void put(const QByteArray &key, const RowStore &rows);
    // The rows kept for `key` into `rows`; false when none are.
    bool find(const QByteArray &key, RowStore &rows);
    void clear();

    // What the kept sets take: their bytes and a share for their bookkeeping.
    std::size_t bytes() const { return m_bytes; }
    std::size_t size() const { return m_lru.size(); }

    // The key of a set of parameter values: equal values of equal types give equal keys.
    static QByteArray keyOf(const std::vector<QVariant> &values);

private:
    struct Entry
    {
        QByteArray key;
        QByteArray rows;
    };
    static std::size_t cost(const Entry &e);
    void erase(std::list<Entry>::iterator it);
    void trim(std::size_t room);

    std::list<Entry> m_lru; // the set used last first
    QHash<QByteArray, std::list<Entry>::iterator> m_index;
    std::size_t m_bytes = 0;
    std::size_t m_limit = kDefaultLimit;
};

} // namespace brx
