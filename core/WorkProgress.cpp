/*
 * Keeps a stack of work progresses per thread: each constructor asks the installed displays for a
 * display, makes itself t_current and remembers the one it covers, and its destructor puts that
 * one back, so progresses on one thread must end in the reverse order of their making. Steps reach
 * show() through the StatusCounter only when a text is due.
 */
#include "core/WorkProgress.h"

#include <utility>

namespace brx {

namespace {

thread_local WorkProgress *t_current = nullptr;
WorkProgress::Displays g_displays;

} // namespace

WorkProgress::WorkProgress(const QString &title)
    : m_display(g_displays ? g_displays(title) : nullptr),
      m_counter([this](const QString &text) { m_cancelled = m_display->show(text) || m_cancelled; },
                m_display ? m_display->intervalMs() : StatusCounter::kIntervalMs),
      m_previous(t_current)
{
    t_current = this;
}

WorkProgress::~WorkProgress()
{
    t_current = m_previous;
}

WorkProgress *WorkProgress::current()
{
    return t_current;
}

WorkProgress::Displays WorkProgress::installDisplays(Displays displays)
{
    return std::exchange(g_displays, std::move(displays));
}

void WorkProgress::show(const QString &text)
{
    // The counter's callback shows the text and ORs the display's answer into m_cancelled, so one
    // request to stop stays seen and this and every later shown step throws.
    m_counter.show(text);
    if (m_cancelled)
        throw WorkCancelled();
}

std::function<void(int, int)> WorkProgress::pageSteps(const QString &doing)
{
    return [this, doing](int done, int total) {
        step([&] { return QStringLiteral("%1: strona %2 z %3").arg(doing).arg(done).arg(total); });
    };
}

void WorkProgress::close()
{
    if (m_display)
        m_display->close();
}

} // namespace brx
