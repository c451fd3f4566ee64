#pragma once

#include "xlsx/ZipWriter.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QTemporaryFile;

namespace brx::xlsx {

// Rows of a sheet that the writer has finished, deflated on a second thread into a temporary file while the
// filling goes on, so that a sheet of any length costs the same memory. At most a few chunks wait in memory:
// append() blocks while the thread is behind.
class RowSpool
{
public:
    // The temporary file goes into the system's temporary folder, like any program's scratch data, never
    // beside the user's files; it is removed with the spool.
    explicit RowSpool(int level);
    ~RowSpool();
    RowSpool(const RowSpool &) = delete;
    RowSpool &operator=(const RowSpool &) = delete;

    // XML of whole rows, following the rows given before. False once writing the file failed (error()).
    bool append(QByteArray xml);
    // Everything appended so far as a segment that a zip entry can take as it is (read from the position the
    // source is at). Valid until the next append() or takeAll().
    bool segment(DeflatedSegment *out);
    // The rows' XML back, inflated; the spool is empty afterwards.
    bool takeAll(QByteArray *xml);
    bool isEmpty() const { return m_appended == 0; }
    QString error() const;

private:
    void run();
    bool waitIdle();
    bool deflateChunk(const QByteArray &chunk, int flush);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_rewound = false;
    qint64 m_appended = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    QString m_error;
    std::thread m_thread;
};

} // namespace brx::xlsx
