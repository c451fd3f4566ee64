#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>

namespace brx::layout {

// Qt's PDF engine dates a document with the system clock as it starts writing it, in the document's
// information dictionary, the file's first object: "/CreationDate (D:20261215214102Z)" (or "+01'00'" in
// place of "Z"). The program dates its documents with the run's moment instead (core/Clock.h). This device
// passes what the engine writes on to `target` and puts `moment` in that place with the same number of bytes
// (written in the zone the engine wrote), so the engine's cross-reference offsets stay right. What comes
// before the date is held back until the date has passed: a few hundred bytes.
class PdfCreationDate : public QIODevice
{
public:
    PdfCreationDate(QIODevice &target, const QDateTime &moment);

    // Writes out what is still held back (a failed write is the target's to tell). True when the date was found
    // and replaced; false when the document held none where the engine puts it (nothing is changed then).
    bool finish();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool passOn(const QByteArray &bytes);
    bool release();

    QIODevice &m_target;
    QDateTime m_moment;
    QByteArray m_held;
    bool m_released = false;
    bool m_stamped = false;
};

} // namespace brx::layout
