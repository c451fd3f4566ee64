/*
 * Throttles status texts: show() and count() display at once only when the interval has passed
 * since the last display, and otherwise keep the latest for finish(); showNow() drops what was
 * kept and restarts the timer.
 */
#include "core/StatusCounter.h"

#include "core/WorkProgress.h"

#include <utility>

namespace brx {

StatusCounter::StatusCounter(Show show, int intervalMs, Work work)
    : m_show(std::move(show)), m_intervalMs(intervalMs), m_work(work)
{
}

void StatusCounter::showNow(const QString &text)
{
    m_kept = false;
    m_keptText.clear();
    m_keptCount = -1;
    if (m_show)
        m_show(text);
    m_shown.start();
}

void StatusCounter::show(const QString &text)
{
    if (m_work == Work::Step)
        WorkProgress::stepCurrent([&text] { return text; });
    if (due()) {
        showNow(text);
        return;
    }
    m_kept = true;
    m_keptText = text;
    // A kept text replaces a count kept earlier, so finish() shows the newer text.
    m_keptCount = -1;
}

void StatusCounter::count(qint64 n)
{
    if (m_work == Work::Step)
        WorkProgress::stepCurrent([n] { return QStringLiteral("Wiersze zestawienia: %L1").arg(n); });
    if (due()) {
        showNow(QString::number(n));
        return;
    }
    m_kept = true;
    // m_keptText stays, but a set count wins over it in finish().
    m_keptCount = n;
}

void StatusCounter::finish()
{
    if (m_kept)
        showNow(m_keptCount >= 0 ? QString::number(m_keptCount) : m_keptText);
}

void StatusCounter::finish(qint64 n)
{
    showNow(QString::number(n));
}

} // namespace brx
