/*
 * Sits between Qt's PDF engine and the real output device, buffering what is written until the
 * creation-date entry has passed, then overwriting its 14 date digits with the run's moment and
 * passing everything on. After that point, or once more than 64 KiB are buffered without a
 * complete entry, writes go straight through. finish flushes whatever is still held and reports
 * whether the date was replaced.
 */
#include "layout/PdfCreationDate.h"

#include <QRegularExpression>

namespace brx::layout {

namespace {

// Past this much without a whole date the document has none where the engine puts it: nothing is held longer.
constexpr qsizetype HoldAtMost = 64 * 1024;

const QByteArray DateKey = QByteArrayLiteral("/CreationDate (D:");

} // namespace

PdfCreationDate::PdfCreationDate(QIODevice &target, const QDateTime &moment) : m_target(target), m_moment(moment)
{
    open(QIODevice::WriteOnly);
}

qint64 PdfCreationDate::writeData(const char *data, qint64 size)
{
    if (m_released)
        return passOn(QByteArray::fromRawData(data, qsizetype(size))) ? size : -1;
    m_held.append(data, qsizetype(size));
    const qsizetype key = m_held.indexOf(DateKey);
    // The date ends at the first ')' after the key; until that arrives, the whole buffer is
    // searched again on each write.
    const qsizetype end = key < 0 ? -1 : m_held.indexOf(')', key + DateKey.size());
    if (end >= 0) {
        // "20261215214102Z", "20261215224102+01'00'" or "20261215164102-05'00'": the zone the engine wrote stays.
        static const QRegularExpression form(QStringLiteral("^(\\d{14})(Z|([+-])(\\d\\d)'(\\d\\d)')$"));
        const qsizetype from = key + DateKey.size();
        const QRegularExpressionMatch m = form.match(QString::fromLatin1(m_held.mid(from, end - from)));
        if (m.hasMatch() && m_moment.isValid()) {
            int offset = 0;
            if (!m.captured(3).isEmpty())
                offset = (m.captured(3) == QLatin1String("-") ? -60 : 60)
                         * (m.captured(4).toInt() * 60 + m.captured(5).toInt());
            const QByteArray stamp = m_moment.toOffsetFromUtc(offset).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
            // Only a stamp of exactly 14 digits keeps the byte count, and with it the engine's
            // offsets. Any other length leaves the engine's date in place and m_stamped false.
            if (stamp.size() == 14) {
                m_held.replace(from, 14, stamp);
                m_stamped = true;
            }
        }
        return release() ? size : -1;
    }
    if (m_held.size() > HoldAtMost)
        return release() ? size : -1;
    return size;
}

bool PdfCreationDate::passOn(const QByteArray &bytes)
{
    return m_target.write(bytes) == bytes.size();
}

bool PdfCreationDate::release()
{
    m_released = true;
    const QByteArray held = m_held;
    m_held.clear();
    return passOn(held);
}

bool PdfCreationDate::finish()
{
    if (!m_released)
        release();
    return m_stamped;
}

} // namespace brx::layout
