#pragma once

#include <QByteArray>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace brx {

// Rows kept in a compact binary form: the values one after another in large blocks, texts as UTF-8 with
// their trailing blanks counted instead of stored (host CHAR columns are blank-padded), integers and dates as
// variable-length numbers. A row of ten typical host columns takes some tens of bytes instead of the
// hundreds a list of QVariants would.
class RowStore
{
public:
    using Index = std::uint32_t;

    Index append(const QVariantList &row);
    void read(Index row, QVariantList &out) const;
    Index size() const { return Index(m_rows.size()); }
    void clear();
    // Bytes held by the blocks and the row index.
    std::size_t byteSize() const;
    // Bytes the rows take in their blocks: about the size of packed().
    std::size_t usedBytes() const;

    // The rows as one run of bytes, without the unused room of the blocks: how a cache keeps a set of rows
    // (dataset/RowCache.h). `fromPacked` makes a store of such bytes again.
    QByteArray packed() const;
    static RowStore fromPacked(const QByteArray &bytes);
    // A row's values in the same form: equal values of equal types give equal bytes (a cache key).
    static QByteArray encoded(const QVariantList &values);

private:
    struct Where
    {
        std::uint32_t block;
        std::uint32_t offset;
    };
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<std::uint32_t> m_blockSizes;
    std::uint32_t m_used = 0; // bytes used in the last block
    std::vector<Where> m_rows;
    std::vector<char> m_scratch;
};

} // namespace brx
