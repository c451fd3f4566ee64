#include "xlsx/RowSpool.h"

#include <QDir>
#include <QTemporaryFile>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace brx::xlsx {

namespace {
constexpr size_t kMaxQueued = 2;
}

struct RowSpool::Stream
{
    z_stream z{};
    bool initialised = false;
    quint32 crc = 0;
    qint64 size = 0;
    qint64 compressedSize = 0;
    std::vector<char> buffer = std::vector<char>(size_t(256) * 1024);
    ~Stream()
    {
        if (initialised)
            deflateEnd(&z);
    }
};

RowSpool::RowSpool(int level)
    : m_stream(new Stream),
      m_file(std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/brx-wiersze-XXXXXX.tmp")))
{
    if (!m_file->open())
        m_error = QStringLiteral("nie można utworzyć pliku tymczasowego: ") + m_file->errorString();
    if (deflateInit2(&m_stream->z, std::clamp(level, 1, 9), Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK)
        m_stream->initialised = true;
    else
        m_error = QStringLiteral("zlib: brak pamięci");
    m_stream->crc = quint32(crc32(0, nullptr, 0));
    m_thread = std::thread([this] { run(); });
}

RowSpool::~RowSpool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

QString RowSpool::error() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

bool RowSpool::deflateChunk(const QByteArray &chunk, int flush)
{
    Stream &s = *m_stream;
    s.crc = quint32(crc32(s.crc, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size())));
    s.size += chunk.size();
    s.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.constData()));
    s.z.avail_in = uInt(chunk.size());
    do {
        s.z.next_out = reinterpret_cast<Bytef *>(s.buffer.data());
        s.z.avail_out = uInt(s.buffer.size());
        if (deflate(&s.z, flush) == Z_STREAM_ERROR)
            return false;
        const qint64 produced = qint64(s.buffer.size() - s.z.avail_out);
        if (produced && m_file->write(s.buffer.data(), produced) != produced)
            return false;
        s.compressedSize += produced;
    } while (s.z.avail_out == 0);
    return true;
}

void RowSpool::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        QByteArray chunk = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        const bool failed = !m_error.isEmpty();
        lock.unlock();
        m_changed.notify_all();
        const bool ok = failed || deflateChunk(chunk, Z_NO_FLUSH);
        chunk = QByteArray();
        lock.lock();
        if (!ok && m_error.isEmpty())
            m_error = QStringLiteral("zapis pliku tymczasowego: ") + m_file->errorString();
        m_busy = false;
        m_changed.notify_all();
    }
}

bool RowSpool::append(QByteArray xml)
{
    if (xml.isEmpty())
        return error().isEmpty();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.size() < kMaxQueued || !m_error.isEmpty(); });
    if (!m_error.isEmpty())
        return false;
    if (m_rewound) {
        // The thread is idle since segment(): nothing was queued after it.
        m_file->seek(m_stream->compressedSize);
        m_rewound = false;
    }
    m_appended += xml.size();
    m_queue.push_back(std::move(xml));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool RowSpool::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return (m_queue.empty() && !m_busy) || !m_error.isEmpty(); });
    return m_error.isEmpty();
}

bool RowSpool::segment(DeflatedSegment *out)
{
    if (!waitIdle())
        return false;
    // The thread is idle until the next append: the stream is ours here.
    if (!deflateChunk(QByteArray(), Z_SYNC_FLUSH) || !m_file->flush()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = QStringLiteral("zapis pliku tymczasowego: ") + m_file->errorString();
        return false;
    }
    // Read through the same handle: the file never gets a name (O_TMPFILE where the system has it), so
    // nothing is left behind even when the program is killed.
    m_file->seek(0);
    m_rewound = true;
    *out = {m_file.get(), m_stream->compressedSize, m_stream->crc, m_stream->size};
    return true;
}

bool RowSpool::takeAll(QByteArray *xml)
{
    DeflatedSegment s;
    if (!segment(&s))
        return false;
    const QByteArray compressed = s.source->read(s.compressedSize);
    if (compressed.size() != s.compressedSize || !inflateRaw(compressed.constData(), compressed.size(), xml, s.size)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = QStringLiteral("plik tymczasowy jest uszkodzony");
        return false;
    }
    deflateReset(&m_stream->z);
    m_stream->crc = quint32(crc32(0, nullptr, 0));
    m_stream->size = m_stream->compressedSize = 0;
    m_appended = 0;
    m_file->resize(0);
    m_file->seek(0);
    m_rewound = false;
    return true;
}

} // namespace brx::xlsx
