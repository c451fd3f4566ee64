/*
 * Shows a wait cursor once per nesting of guards through a replaceable hook, with one file-wide
 * flag recording whether it is shown. The first guard to find the flag clear calls the hook and
 * owns the display. A Pause clears the flag, empties the application's override-cursor stack and
 * rebuilds it when it ends.
 */
#include "data/SqlWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <utility>

namespace brx {

namespace {

bool g_shown = false;

void defaultHook(bool show)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (show)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

SqlWaitCursor::Hook &hook()
{
    static SqlWaitCursor::Hook h = defaultHook;
    return h;
}

// The default hook keeps the wait cursor on the application's override-cursor stack, which a pause sets
// aside whole; another hook is told itself.
bool hookIsDefault()
{
    const auto *f = hook().target<void (*)(bool)>();
    return f && *f == defaultHook;
}

} // namespace

SqlWaitCursor::SqlWaitCursor()
{
    // A nested guard leaves m_owner false, so its destructor does nothing.
    if (g_shown)
        return;
    hook()(true);
    g_shown = true;
    m_owner = true;
}

SqlWaitCursor::~SqlWaitCursor()
{
    if (!m_owner)
        return;
    g_shown = false;
    hook()(false);
}

SqlWaitCursor::Pause::Pause()
{
    if (g_shown) {
        g_shown = false;
        m_paused = true;
        // With the default hook the wait cursor is on the override stack, so the loop below sets
        // it aside with the rest and the destructor pushes it back; calling the hook as well would
        // pop or push it twice.
        if (!hookIsDefault())
            hook()(false);
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    while (const QCursor *cursor = QGuiApplication::overrideCursor()) {
        // Popping from the top while prepending keeps the bottom cursor first: stack [A, B] pops
        // B, then A, giving [A, B], and the destructor pushes A then B.
        m_setAside.prepend(*cursor);
        QGuiApplication::restoreOverrideCursor();
    }
}

SqlWaitCursor::Pause::~Pause()
{
    for (const QCursor &cursor : std::as_const(m_setAside))
        QGuiApplication::setOverrideCursor(cursor);
    if (!m_paused)
        return;
    if (!hookIsDefault())
        hook()(true);
    g_shown = true;
}

bool SqlWaitCursor::isShown()
{
    return g_shown;
}

SqlWaitCursor::Hook SqlWaitCursor::setHook(Hook h)
{
    Hook previous = hook();
    // Calling an empty std::function throws, so an empty hook is replaced by the default.
    hook() = h ? std::move(h) : Hook(defaultHook);
    return previous;
}

} // namespace brx
