#pragma once

#include "xlsx/ZipWriter.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QTemporaryFile;

namespace brx::xlsx {

// Rows of a sheet that the writer has finished, deflated by a few threads into a temporary file while the
// filling goes on, so that a sheet of any length costs the same memory. Each chunk is deflated on its own
// (ending on a block boundary), so chunks can be deflated side by side and simply follow each other in the
// file; the whole is one valid run of deflate blocks. At most a few chunks wait in memory: append() blocks
// while the threads are behind.
class RowSpool
{
public:
    // The temporary file goes into the system's temporary folder, like any program's scratch data, never
    // beside the user's files; it has no name while open (where the system allows) and goes with the spool.
    explicit RowSpool(int level);
    ~RowSpool();
    RowSpool(const RowSpool &) = delete;
    RowSpool &operator=(const RowSpool &) = delete;

    // XML of whole rows, following the rows given before; taken (moved from) when accepted. False, and `xml`
    // left as it was, once writing the file failed (error()).
    bool append(QByteArray &xml);
    // Everything appended so far as a segment that a zip entry can take as it is (read from the position
    // the source is at). Valid until the next append() or takeAll().
    bool segment(DeflatedSegment *out);
    // The rows' XML back, inflated; the spool is empty afterwards.
    bool takeAll(QByteArray *xml);
    QString error() const;

private:
    struct Job
    {
        QByteArray input;
        QByteArray output;
        quint32 crc = 0;
        bool done = false;
    };
    void work();
    bool waitIdle();
    void writeFinished();

    int m_level;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_rewound = false;
    quint32 m_crc = 0;
    qint64 m_size = 0;
    qint64 m_compressedSize = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Job>> m_waiting;  // not taken by a thread yet
    std::deque<std::shared_ptr<Job>> m_unwritten; // in file order, until written
    size_t m_maxUnwritten = 3;
    bool m_stop = false;
    QString m_error;
    std::vector<std::thread> m_threads;
};

} // namespace brx::xlsx
