/*
 * Packs rows of QVariant values into bytes: each row is a varint count followed by tagged values,
 * appended into blocks that start at 16 KiB and double up to 1 MiB. m_rows records each row's
 * block and offset, so read decodes one row directly. packed writes a row count, then the filled
 * part of every block. fromPacked copies that into one block and finds the row offsets again with
 * rowEnd, which needs skip to mirror encode's layout.
 */
#include "dataset/RowStore.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cstring>

namespace brx {

namespace {

enum Tag : unsigned char {
    TagInvalid, TagNull, TagInt, TagLongLong, TagDouble, TagText, TagDate, TagDateTime, TagTime, TagFalse, TagTrue,
    TagBytes
};

// Blocks start small and double up to BlockSize: most queries hold a few rows, and a block taken from the
// system costs page faults for every page written and an unmap when freed.
constexpr std::uint32_t FirstBlockSize = 16u << 10;
constexpr std::uint32_t BlockSize = 1u << 20;

void putVarint(std::vector<char> &b, std::uint64_t v)
{
    // Seven bits go in each byte, low bits first, with the high bit set while more bytes follow;
    // 300 is written as 0xAC 0x02.
    while (v >= 0x80) {
        b.push_back(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    b.push_back(char(v));
}

void putSigned(std::vector<char> &b, std::int64_t v)
{
    // The zigzag mapping keeps small negative numbers short: 0, -1, 1 and -2 become 0, 1, 2 and 3.
    putVarint(b, (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63));
}

std::uint64_t getVarint(const char *&p)
{
    std::uint64_t v = 0;
    int shift = 0;
    while (true) {
        const unsigned char c = static_cast<unsigned char>(*p++);
        v |= std::uint64_t(c & 0x7f) << shift;
        if (!(c & 0x80))
            return v;
        shift += 7;
    }
}

std::int64_t getSigned(const char *&p)
{
    const std::uint64_t u = getVarint(p);
    // Undoes the zigzag: u = 3 gives 1 ^ -1 = -2.
    return std::int64_t(u >> 1) ^ -std::int64_t(u & 1);
}

void putBytes(std::vector<char> &b, const char *data, std::size_t n)
{
    b.insert(b.end(), data, data + n);
}

void encode(std::vector<char> &b, const QVariant &v)
{
    if (!v.isValid()) {
        b.push_back(char(TagInvalid));
        return;
    }
    const int type = v.metaType().id();
    if (v.isNull()) {
        b.push_back(char(TagNull));
        // The type id is kept so that the null decodes as a null of the same type.
        putVarint(b, std::uint64_t(type));
        return;
    }
    switch (type) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        b.push_back(char(TagInt));
        // All of these types decode as int.
        putSigned(b, v.toInt());
        return;
    case QMetaType::LongLong:
    // UInt uses the 64-bit tag because its values can exceed int.
    case QMetaType::UInt:
        b.push_back(char(TagLongLong));
        putSigned(b, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        b.push_back(char(TagDouble));
        const double d = v.toDouble();
        // The double's bytes are copied as they lie in memory, and a Float comes back as a double.
        putBytes(b, reinterpret_cast<const char *>(&d), sizeof d);
        return;
    }
    case QMetaType::QDate:
        b.push_back(char(TagDate));
        putSigned(b, v.toDate().toJulianDay());
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Only valid local times are stored as a day and milliseconds; decode rebuilds a local
        // QDateTime from them.
        if (dt.timeSpec() == Qt::LocalTime && dt.isValid()) {
            b.push_back(char(TagDateTime));
            putSigned(b, dt.date().toJulianDay());
            putVarint(b, std::uint64_t(dt.time().msecsSinceStartOfDay()));
            return;
        }
        break; // other time zones: kept as text below
    }
    case QMetaType::QTime:
        if (v.toTime().isValid()) {
            b.push_back(char(TagTime));
            putVarint(b, std::uint64_t(v.toTime().msecsSinceStartOfDay()));
            return;
        }
        break;
    case QMetaType::Bool:
        b.push_back(char(v.toBool() ? TagTrue : TagFalse));
        return;
    case QMetaType::QByteArray: {
        const QByteArray a = v.toByteArray();
        b.push_back(char(TagBytes));
        putVarint(b, std::uint64_t(a.size()));
        putBytes(b, a.constData(), std::size_t(a.size()));
        return;
    }
    default:
        break;
    }
    // Every value not handled above, including non-local date-times and invalid times, is stored
    // as its toString text and decodes as a QString.
    const QString s = v.toString();
    qsizetype end = s.size();
    // Trailing blanks are counted, not stored: "AB   " writes length 2, blanks 3 and the bytes AB,
    // and decode appends the three spaces again.
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    const QByteArray utf8 = QStringView(s).left(end).toUtf8();
    b.push_back(char(TagText));
    putVarint(b, std::uint64_t(utf8.size()));
    putVarint(b, std::uint64_t(s.size() - end));
    putBytes(b, utf8.constData(), std::size_t(utf8.size()));
}

QVariant decode(const char *&p)
{
    const auto tag = static_cast<unsigned char>(*p++);
    switch (tag) {
    case TagInvalid:
        return QVariant();
    case TagNull:
        return QVariant(QMetaType(int(getVarint(p))));
    case TagInt:
        return QVariant(int(getSigned(p)));
    case TagLongLong:
        return QVariant(qlonglong(getSigned(p)));
    case TagDouble: {
        double d;
        std::memcpy(&d, p, sizeof d);
        p += sizeof d;
        return QVariant(d);
    }
    case TagText: {
        const auto n = qsizetype(getVarint(p));
        const auto blanks = qsizetype(getVarint(p));
        QString s = QString::fromUtf8(p, n);
        p += n;
        if (blanks)
            s.append(QString(blanks, QLatin1Char(' ')));
        return QVariant(s);
    }
    case TagDate:
        return QVariant(QDate::fromJulianDay(getSigned(p)));
    case TagDateTime: {
        const QDate d = QDate::fromJulianDay(getSigned(p));
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(getVarint(p)));
        return QVariant(QDateTime(d, t));
    }
    case TagTime:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(getVarint(p))));
    case TagFalse:
        return QVariant(false);
    case TagTrue:
        return QVariant(true);
    case TagBytes: {
        const auto n = qsizetype(getVarint(p));
        QByteArray a(p, n);
        p += n;
        return QVariant(a);
    }
    default:
        // An unknown tag gives an invalid QVariant and consumes only the tag byte.
        return QVariant();
    }
}

// Past one value without reading it.
void skip(const char *&p)
{
    const auto tag = static_cast<unsigned char>(*p++);
    // Each tag must advance exactly as decode does; tags without a payload fall through to the
    // default case.
    switch (tag) {
    case TagNull:
    case TagInt:
    case TagLongLong:
    case TagDate:
    case TagTime:
        getVarint(p);
        return;
    case TagDouble:
        p += sizeof(double);
        return;
    case TagDateTime:
        getVarint(p);
        getVarint(p);
        return;
    case TagText: {
        const auto n = getVarint(p);
        getVarint(p);
        p += n;
        return;
    }
    case TagBytes:
        p += getVarint(p);
        return;
    default:
        return;
    }
}

// Past one row (its count of values, then the values).
const char *rowEnd(const char *p)
{
    for (std::uint64_t n = getVarint(p); n > 0; --n)
        skip(p);
    return p;
}

} // namespace

RowStore::Index RowStore::append(const QVariantList &row)
{
    // The row is encoded into m_scratch first, so its size is known before a block is chosen.
    m_scratch.clear();
    putVarint(m_scratch, std::uint64_t(row.size()));
    for (const QVariant &v : row)
        encode(m_scratch, v);
    const auto need = std::uint32_t(m_scratch.size());
    // A new block is taken when the row does not fit in the last one. A row larger than the
    // planned size gets a block of exactly its own size: a 40 KiB row after a 16 KiB block gets 40
    // KiB instead of 32.
    if (m_blocks.empty() || m_used + need > m_blockSizes.back()) {
        const std::uint32_t next = m_blockSizes.empty() ? FirstBlockSize : std::min(2 * m_blockSizes.back(), BlockSize);
        const std::uint32_t size = std::max(need, next);
        // Not zeroed: every byte read was written first.
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size]));
        m_blockSizes.push_back(size);
        m_used = 0;
    }
    std::memcpy(m_blocks.back().get() + m_used, m_scratch.data(), need);
    // m_used is the offset of the free space in the last block.
    m_rows.push_back({std::uint32_t(m_blocks.size() - 1), m_used});
    m_used += need;
    return Index(m_rows.size() - 1);
}

void RowStore::read(Index row, QVariantList &out) const
{
    out.clear();
    // An index past the end leaves out empty.
    if (row >= m_rows.size())
        return;
    const Where w = m_rows[row];
    const char *p = m_blocks[w.block].get() + w.offset;
    const auto n = qsizetype(getVarint(p));
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.push_back(decode(p));
}

void RowStore::clear()
{
    m_blocks.clear();
    m_blockSizes.clear();
    m_rows.clear();
    // shrink_to_fit also releases the memory of the row index.
    m_rows.shrink_to_fit();
    m_used = 0;
}

QByteArray RowStore::packed() const
{
    std::vector<char> count;
    putVarint(count, m_rows.size());
    QByteArray out(count.data(), qsizetype(count.size()));
    // The rows of a block lie one after another from its start; a block ends where its last row does.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const std::uint32_t block = m_rows[i].block;
        // Only the last row of each block causes a copy, from the block's start to that row's end,
        // so unused space at a block's end is left out.
        if (i + 1 < m_rows.size() && m_rows[i + 1].block == block)
            continue;
        const char *start = m_blocks[block].get();
        out.append(start, rowEnd(start + m_rows[i].offset) - start);
    }
    return out;
}

RowStore RowStore::fromPacked(const QByteArray &bytes)
{
    RowStore store;
    const char *p = bytes.constData();
    // Empty bytes give no count; zero rows or no bytes after the count give an empty store.
    const std::uint64_t rows = bytes.isEmpty() ? 0 : getVarint(p);
    const auto size = std::uint32_t(bytes.constData() + bytes.size() - p);
    if (rows == 0 || size == 0)
        return store;
    store.m_blocks.push_back(std::unique_ptr<char[]>(new char[size]));
    store.m_blockSizes.push_back(size);
    std::memcpy(store.m_blocks.back().get(), p, size);
    // The single block is marked full, so the next append starts a new block.
    store.m_used = size;
    store.m_rows.reserve(rows);
    const char *block = store.m_blocks.back().get();
    const char *at = block;
    // Each row's offset is found by walking past the row before it.
    for (std::uint64_t i = 0; i < rows; ++i) {
        store.m_rows.push_back({0, std::uint32_t(at - block)});
        at = rowEnd(at);
    }
    return store;
}

QByteArray RowStore::encoded(const QVariantList &values)
{
    std::vector<char> b;
    // The layout matches an appended row, so equal values of equal types give equal bytes.
    putVarint(b, std::uint64_t(values.size()));
    for (const QVariant &v : values)
        encode(b, v);
    return QByteArray(b.data(), qsizetype(b.size()));
}

std::size_t RowStore::usedBytes() const
{
    if (m_blocks.empty())
        return 0;
    // Earlier blocks count in full, including their unused ends; the last block counts only up to
    // m_used.
    std::size_t total = m_used;
    for (std::size_t b = 0; b + 1 < m_blockSizes.size(); ++b)
        total += m_blockSizes[b];
    return total;
}

std::size_t RowStore::byteSize() const
{
    // The row index counts by its capacity and the blocks by their full sizes.
    std::size_t total = m_rows.capacity() * sizeof(Where);
    for (std::uint32_t s : m_blockSizes)
        total += s;
    return total;
}

} // namespace brx
