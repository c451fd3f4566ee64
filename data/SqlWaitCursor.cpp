#include "data/SqlWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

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

} // namespace

SqlWaitCursor::SqlWaitCursor()
{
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
    if (!g_shown)
        return;
    g_shown = false;
    hook()(false);
    m_paused = true;
}

SqlWaitCursor::Pause::~Pause()
{
    if (!m_paused)
        return;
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
    hook() = h ? std::move(h) : Hook(defaultHook);
    return previous;
}

} // namespace brx
