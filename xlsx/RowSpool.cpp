#include "xlsx/RowSpool.h"

#include <QDir>
#include <QTemporaryFile>

#include <zlib.h>

#include <algorithm>

namespace brx::xlsx {

RowSpool::RowSpool(int level)
    : m_level(std::clamp(level, 1, 9)),
      m_file(std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/brx-wiersze-XXXXXX.tmp")))
{
    if (!m_file->open())
        m_error = QStringLiteral("nie można utworzyć pliku tymczasowego: ") + m_file->errorString();
    m_crc = quint32(crc32(0, nullptr, 0));
    // Deflating is the slow half of filling a sheet: a few threads keep up with the one that fills, and leave
    // the rest of the machine alone.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
    m_maxUnwritten = threads + 2;
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

RowSpool::~RowSpool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

QString RowSpool::error() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

void RowSpool::work()
{
    z_stream z{};
    const bool ready = deflateInit2(&z, m_level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
        if (m_stop)
            break;
        std::shared_ptr<Job> job = m_waiting.front();
        m_waiting.pop_front();
        lock.unlock();
        bool ok = ready;
        if (ok) {
            // Each chunk is a stream of its own that ends on a block boundary without a final block.
            deflateReset(&z);
            job->crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(job->input.constData()), uInt(job->input.size())));
            job->output.resize(qsizetype(deflateBound(&z, uLong(job->input.size()))) + 64);
            z.next_in = reinterpret_cast<Bytef *>(job->input.data());
            z.avail_in = uInt(job->input.size());
            z.next_out = reinterpret_cast<Bytef *>(job->output.data());
            z.avail_out = uInt(job->output.size());
            ok = deflate(&z, Z_SYNC_FLUSH) == Z_OK && z.avail_in == 0 && z.avail_out > 0;
            job->output.resize(job->output.size() - qsizetype(z.avail_out));
        }
        lock.lock();
        if (!ok && m_error.isEmpty())
            m_error = QStringLiteral("zlib: błąd kompresji");
        job->done = true;
        writeFinished();
        m_changed.notify_all();
    }
    if (ready)
        deflateEnd(&z);
}

// Under the lock: the finished chunks at the head of the file order go into the file.
void RowSpool::writeFinished()
{
    while (!m_unwritten.empty() && m_unwritten.front()->done) {
        const std::shared_ptr<Job> job = m_unwritten.front();
        m_unwritten.pop_front();
        if (!m_error.isEmpty())
            continue;
        if (m_file->write(job->output) != job->output.size()) {
            m_error = QStringLiteral("zapis pliku tymczasowego: ") + m_file->errorString();
            continue;
        }
        m_crc = quint32(crc32_combine(m_crc, job->crc, z_off_t(job->input.size())));
        m_size += job->input.size();
        m_compressedSize += job->output.size();
    }
}

bool RowSpool::append(QByteArray &xml)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_unwritten.size() < m_maxUnwritten || !m_error.isEmpty(); });
    if (!m_error.isEmpty())
        return false;
    if (xml.isEmpty())
        return true;
    if (m_rewound) {
        // Nothing is in flight since segment(): the file is ours to move back to its end.
        m_file->seek(m_compressedSize);
        m_rewound = false;
    }
    auto job = std::make_shared<Job>();
    job->input = std::move(xml);
    m_waiting.push_back(job);
    m_unwritten.push_back(job);
    lock.unlock();
    m_changed.notify_all();
    return true;
}

bool RowSpool::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_unwritten.empty() || !m_error.isEmpty(); });
    return m_error.isEmpty();
}

bool RowSpool::segment(DeflatedSegment *out)
{
    if (!waitIdle())
        return false;
    // Nothing is in flight until the next append: the file is ours. It is read through the same handle,
    // since it has no name.
    if (!m_file->flush() || !m_file->seek(0)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = QStringLiteral("odczyt pliku tymczasowego: ") + m_file->errorString();
        return false;
    }
    m_rewound = true;
    *out = {m_file.get(), m_compressedSize, m_crc, m_size};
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
    m_crc = quint32(crc32(0, nullptr, 0));
    m_size = m_compressedSize = 0;
    m_file->resize(0);
    m_file->seek(0);
    m_rewound = false;
    return true;
}

} // namespace brx::xlsx
