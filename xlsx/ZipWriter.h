#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

namespace brx::xlsx {

// Part of an entry compressed before, elsewhere: raw deflate data that stops on a block boundary and has no
// final block (what zlib gives on Z_SYNC_FLUSH), with the CRC-32 and the length of the bytes it holds.
// `source` is read from its current position.
struct DeflatedSegment
{
    QIODevice *source = nullptr;
    qint64 compressedSize = 0;
    quint32 crc = 0;
    qint64 size = 0;
};

// Where an entry's bytes go while it is written.
class PartSink
{
public:
    virtual ~PartSink() = default;
    virtual bool write(const char *data, qint64 size) = 0;
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    // Copies a segment in without compressing it again.
    virtual bool writeSegment(const DeflatedSegment &segment) = 0;
};

// Writes a zip file front to back into a seekable device (a file or a buffer): each entry's header is
// completed in place once its data is written, so no entry is ever held whole in memory. Entries and
// offsets must stay below 4 GB (no zip64); a larger one fails with a message.
class ZipWriter : public PartSink
{
public:
    ZipWriter(QIODevice *out, int level);
    ~ZipWriter() override;

    // An entry stored already compressed (method 0 or 8), written as it is.
    bool addRaw(const QString &name, int method, quint32 crc, qint64 size, const QByteArray &compressed);
    // An entry deflated from what write() and writeSegment() give until end().
    bool begin(const QString &name);
    bool write(const char *data, qint64 size) override;
    using PartSink::write;
    bool writeSegment(const DeflatedSegment &segment) override;
    bool end();
    // The central directory; the device then holds the whole zip file.
    bool finish();

    QString errorString() const { return m_error; }

private:
    struct Entry
    {
        QByteArray name;
        int method;
        quint32 crc;
        qint64 compressedSize;
        qint64 size;
        qint64 offset;
    };
    bool fail(const QString &error);
    bool put(const char *data, qint64 size);
    static void putEntryFields(QByteArray &b, const Entry &e);
    bool writeHeader(const Entry &e);
    bool deflateStep(int flush);
    bool checkSize(qint64 value);

    QIODevice *m_out;
    int m_level;
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::vector<Entry> m_entries;
    Entry m_current{};
    bool m_open = false;
    bool m_streamHasInput = false;
    QString m_error;
};

// Inflates raw deflate data (no zlib header) of a known result size; false when it is damaged.
bool inflateRaw(const char *data, qint64 size, QByteArray *out, qint64 expectedSize);

} // namespace brx::xlsx
