#include "dataset/RowCache.h"

namespace brx {

namespace {
// A list node, a hash node and the two byte arrays' headers, roughly: what a set of one short row costs beyond
// its bytes, so that many small sets are bounded too.
constexpr std::size_t kEntryOverhead = 160;
} // namespace

std::size_t RowCache::cost(const Entry &e)
{
    return std::size_t(e.key.size() + e.rows.size()) + kEntryOverhead;
}

void RowCache::setLimit(std::size_t bytes)
{
    m_limit = bytes;
    trim(0);
}

void RowCache::erase(std::list<Entry>::iterator it)
{
    m_bytes -= cost(*it);
    m_index.remove(it->key);
    m_lru.erase(it);
}

void RowCache::trim(std::size_t room)
{
    while (!m_lru.empty() && m_bytes + room > m_limit)
        erase(std::prev(m_lru.end()));
}

void RowCache::put(const QByteArray &key, const RowStore &rows)
{
    if (const auto it = m_index.constFind(key); it != m_index.cend())
        erase(it.value());
    Entry e{key, rows.packed()};
    const std::size_t c = cost(e);
    if (c > m_limit)
        return;
    trim(c);
    m_lru.push_front(std::move(e));
    m_index.insert(key, m_lru.begin());
    m_bytes += c;
}

bool RowCache::find(const QByteArray &key, RowStore &rows)
{
    const auto it = m_index.constFind(key);
    if (it == m_index.cend())
        return false;
    m_lru.splice(m_lru.begin(), m_lru, it.value());
    rows = RowStore::fromPacked(m_lru.front().rows);
    return true;
}

void RowCache::clear()
{
    m_lru.clear();
    m_index.clear();
    m_bytes = 0;
}

QByteArray RowCache::keyOf(const std::vector<QVariant> &values)
{
    return RowStore::encoded(QVariantList(values.begin(), values.end()));
}

} // namespace brx
