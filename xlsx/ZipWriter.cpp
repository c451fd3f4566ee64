/*
 * Writes a zip archive front to back into a seekable device, and inflates raw deflate data.
 * begin() writes each entry's local header with the CRC and sizes set to zero. write() deflates
 * through one reused zlib stream while counting the CRC and size, and writeSegment() splices in
 * data deflated elsewhere. end() finishes the stream, seeks back to fill in the header, and
 * records the entry. finish() builds the central directory from the recorded entries. Calls go
 * begin, write/writeSegment, end for each entry, with addRaw only between entries and finish last.
 * The first error is kept for errorString().
 */
#include "xlsx/ZipWriter.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>

namespace brx::xlsx {

namespace {

// Excel keeps no times that matter in a workbook; one fixed time (2020-01-01 00:00) keeps equal workbooks
// equal byte for byte.
constexpr quint16 kDosTime = 0;
// DOS dates pack years since 1980 in bits 9-15, the month in bits 5-8 and the day in bits 0-4: 40
// << 9 | 1 << 5 | 1 = 20513. Time 0 is midnight.
constexpr quint16 kDosDate = (2020 - 1980) << 9 | 1 << 5 | 1;
// General-purpose flag bit 11, which marks the entry names as UTF-8.
constexpr quint16 kUtf8Names = 0x0800;
// checkSize rejects values from here up. A 32-bit field cannot hold anything larger, and
// 0xFFFFFFFF itself marks zip64 fields in the format.
constexpr qint64 kZip32Limit = 0xFFFFFFFFLL;

// Zip fields are little-endian: 0x0403 is appended as 03 04.
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void put32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

struct ZipWriter::Stream
{
    z_stream z{};
    bool initialised = false;
    // A 256 KiB output buffer, reused for every entry and for copying segments.
    std::vector<char> buffer = std::vector<char>(size_t(256) * 1024);
    ~Stream()
    {
        if (initialised)
            deflateEnd(&z);
    }
};

// The level is clamped to zlib's deflate range, so 0 becomes 1 and 12 becomes 9.
ZipWriter::ZipWriter(QIODevice *out, int level) : m_out(out), m_level(std::clamp(level, 1, 9)), m_stream(new Stream) {}

ZipWriter::~ZipWriter() = default;

// Keeps only the first message, so a later failure with the same cause cannot hide it. It always
// returns false so callers can write `return fail(...)`.
bool ZipWriter::fail(const QString &error)
{
    if (m_error.isEmpty())
        m_error = error;
    return false;
}

bool ZipWriter::put(const char *data, qint64 size)
{
    if (size > 0 && m_out->write(data, size) != size)
        return fail(m_out->errorString());
    return true;
}

bool ZipWriter::checkSize(qint64 value)
{
    if (value >= kZip32Limit)
        return fail(QStringLiteral("część skoroszytu przekracza 4 GB"));
    return true;
}

// The fields that the local header and the central directory share, from "version needed" to the name's length.
void ZipWriter::putEntryFields(QByteArray &b, const Entry &e)
{
    // "Version needed" 20 (2.0) is the version that covers deflate.
    put16(b, 20);
    put16(b, kUtf8Names);
    put16(b, quint16(e.method));
    put16(b, kDosTime);
    put16(b, kDosDate);
    put32(b, e.crc);
    put32(b, quint32(e.compressedSize));
    put32(b, quint32(e.size));
    put16(b, quint16(e.name.size()));
}

bool ZipWriter::writeHeader(const Entry &e)
{
    QByteArray h;
    put32(h, 0x04034b50);
    putEntryFields(h, e);
    // With a zero-length extra field, the name starts at offset 30 and the CRC sits at offset 14,
    // where end() patches it.
    put16(h, 0);
    h.append(e.name);
    return put(h.constData(), h.size());
}

bool ZipWriter::addRaw(const QString &name, int method, quint32 crc, qint64 size, const QByteArray &compressed)
{
    if (m_open)
        return fail(QStringLiteral("zip: wpis otwarty"));
    // The CRC, method and uncompressed size are taken as the caller gives them; only the
    // compressed length is measured. The offset is the device's current position.
    const Entry e{name.toUtf8(), method, crc, compressed.size(), size, m_out->pos()};
    if (!checkSize(e.offset) || !checkSize(e.size) || !writeHeader(e) || !put(compressed.constData(), compressed.size()))
        return false;
    m_entries.push_back(e);
    return true;
}

bool ZipWriter::begin(const QString &name)
{
    if (m_open)
        return fail(QStringLiteral("zip: wpis otwarty"));
    // Method 8 is deflate. crc32 with no data gives the CRC's starting value. The header goes out
    // with zero CRC and sizes.
    m_current = Entry{name.toUtf8(), 8, quint32(crc32(0, nullptr, 0)), 0, 0, m_out->pos()};
    if (!checkSize(m_current.offset) || !writeHeader(m_current))
        return false;
    z_stream &z = m_stream->z;
    if (!m_stream->initialised) {
        // Negative window bits make raw deflate, with no zlib header or trailer, as zip requires.
        // The first entry initialises the stream and later ones reset it, keeping its memory.
        if (deflateInit2(&z, m_level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return fail(QStringLiteral("zlib: brak pamięci"));
        m_stream->initialised = true;
    } else {
        deflateReset(&z);
    }
    m_open = true;
    m_streamHasInput = false;
    return true;
}

bool ZipWriter::deflateStep(int flush)
{
    z_stream &z = m_stream->z;
    std::vector<char> &buffer = m_stream->buffer;
    // Each round hands zlib the whole buffer and writes out what it produced. With Z_NO_FLUSH or
    // Z_SYNC_FLUSH it stops once the buffer is not filled. With Z_FINISH it stops only at
    // Z_STREAM_END.
    do {
        z.next_out = reinterpret_cast<Bytef *>(buffer.data());
        z.avail_out = uInt(buffer.size());
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR)
            return fail(QStringLiteral("zlib: błąd kompresji"));
        const qint64 produced = qint64(buffer.size() - z.avail_out);
        m_current.compressedSize += produced;
        if (!put(buffer.data(), produced))
            return false;
        if (flush == Z_FINISH && rc == Z_STREAM_END)
            return true;
    } while (z.avail_out == 0 || (flush == Z_FINISH));
    return true;
}

bool ZipWriter::write(const char *data, qint64 size)
{
    if (!m_open)
        return fail(QStringLiteral("zip: brak otwartego wpisu"));
    z_stream &z = m_stream->z;
    while (size > 0) {
        // zlib counts in 32 bits.
        const uInt n = uInt(std::min<qint64>(size, qint64(1) << 30));
        // The CRC and size count the uncompressed bytes; compressedSize grows in deflateStep.
        m_current.crc = quint32(crc32(m_current.crc, reinterpret_cast<const Bytef *>(data), n));
        m_current.size += n;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        z.avail_in = n;
        if (!deflateStep(Z_NO_FLUSH))
            return false;
        data += n;
        size -= n;
        m_streamHasInput = true;
    }
    return true;
}

bool ZipWriter::writeSegment(const DeflatedSegment &segment)
{
    if (!m_open)
        return fail(QStringLiteral("zip: brak otwartego wpisu"));
    // What was deflated so far ends on a block boundary, so the segment's blocks can follow; the bytes after
    // it start a fresh stream that refers to nothing before it.
    if (m_streamHasInput) {
        if (!deflateStep(Z_SYNC_FLUSH))
            return false;
        deflateReset(&m_stream->z);
        // Two segments in a row, or a segment right after begin(), need no flush because nothing
        // is pending.
        m_streamHasInput = false;
    }
    std::vector<char> &buffer = m_stream->buffer;
    // Copies exactly compressedSize bytes from the source; a short or failed read aborts the
    // entry.
    for (qint64 left = segment.compressedSize; left > 0;) {
        const qint64 n = segment.source->read(buffer.data(), std::min<qint64>(left, qint64(buffer.size())));
        if (n <= 0)
            return fail(QStringLiteral("zip: niepełny odczyt pliku tymczasowego: ") + segment.source->errorString());
        if (!put(buffer.data(), n))
            return false;
        left -= n;
    }
    m_current.compressedSize += segment.compressedSize;
    // crc32_combine merges the running CRC with the segment's CRC from the segment's length alone,
    // without the uncompressed bytes.
    m_current.crc = quint32(crc32_combine(m_current.crc, segment.crc, z_off_t(segment.size)));
    m_current.size += segment.size;
    return true;
}

bool ZipWriter::end()
{
    if (!m_open)
        return fail(QStringLiteral("zip: brak otwartego wpisu"));
    // With no input left, Z_FINISH emits the final block, which also ends a stream whose last part
    // was a segment.
    m_stream->z.next_in = nullptr;
    m_stream->z.avail_in = 0;
    if (!deflateStep(Z_FINISH))
        return false;
    m_open = false;
    // The sizes are final only now, so they are checked here rather than in write().
    if (!checkSize(m_current.size) || !checkSize(m_current.compressedSize))
        return false;
    // Fill in the header's CRC and sizes.
    const qint64 here = m_out->pos();
    QByteArray fields;
    put32(fields, m_current.crc);
    put32(fields, quint32(m_current.compressedSize));
    put32(fields, quint32(m_current.size));
    // Offset + 14 holds the CRC, compressed size and size in the local header. Seeking back to
    // `here` lets the next entry follow.
    if (!m_out->seek(m_current.offset + 14) || !put(fields.constData(), fields.size()) || !m_out->seek(here))
        return fail(QStringLiteral("zip: ") + m_out->errorString());
    m_entries.push_back(m_current);
    return true;
}

bool ZipWriter::finish()
{
    if (m_open)
        return fail(QStringLiteral("zip: wpis otwarty"));
    // The end record counts entries in 16 bits.
    if (m_entries.size() > 0xFFFF)
        return fail(QStringLiteral("zip: za dużo części"));
    const qint64 start = m_out->pos();
    QByteArray d;
    for (const Entry &e : m_entries) {
        put32(d, 0x02014b50);
        put16(d, 20); // made by: the same version
        putEntryFields(d, e);
        // Extra-field length, comment length, starting disk and internal attributes, then 32-bit
        // external attributes, all zero.
        put16(d, 0);
        put16(d, 0);
        put16(d, 0);
        put16(d, 0);
        put32(d, 0);
        // Where this entry's local header starts, as recorded when it was begun.
        put32(d, quint32(e.offset));
        d.append(e.name);
    }
    const qint64 directorySize = d.size();
    // The directory's end must stay below the limit too, because its start offset goes into a
    // 32-bit field.
    if (!checkSize(start + directorySize))
        return false;
    // End-of-central-directory record: disk numbers 0, entry count for this disk and in total,
    // directory size and start, comment length 0.
    put32(d, 0x06054b50);
    put16(d, 0);
    put16(d, 0);
    put16(d, quint16(m_entries.size()));
    put16(d, quint16(m_entries.size()));
    put32(d, quint32(directorySize));
    put32(d, quint32(start));
    put16(d, 0);
    return put(d.constData(), d.size());
}

// The output is sized to `expectedSize` up front, and success needs exactly that many bytes.
// Z_BUF_ERROR with all input consumed is accepted, which lets data that stops without a final
// block inflate, like a sync-flushed segment.
bool inflateRaw(const char *data, qint64 size, QByteArray *out, qint64 expectedSize)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    out->resize(expectedSize);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef *>(out->data());
    z.avail_out = uInt(expectedSize);
    const int rc = inflate(&z, Z_FINISH);
    const bool ok = (rc == Z_STREAM_END || (rc == Z_BUF_ERROR && z.avail_in == 0)) && z.total_out == uLong(expectedSize);
    inflateEnd(&z);
    return ok;
}

} // namespace brx::xlsx
