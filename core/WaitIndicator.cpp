/*
 * Keeps one process-wide wait indicator: the outermost WaitIndicator shows it through the hook and
 * hides it on destruction, nested ones do nothing, and a Pause hides it for its own lifetime.
 */
#include "core/WaitIndicator.h"

#include <utility>

namespace brx {

namespace {

bool g_shown = false;
bool g_setAsideByPause = false;

WaitIndicator::Hook &hook()
{
    static WaitIndicator::Hook h;
    return h;
}

void tell(bool show)
{
    if (hook())
        hook()(show);
}

} // namespace

WaitIndicator::WaitIndicator()
{
    if (g_shown)
        return;
    tell(true);
    g_shown = true;
    m_owner = true;
}

WaitIndicator::~WaitIndicator()
{
    if (!m_owner)
        return;
    g_shown = false;
    tell(false);
}

WaitIndicator::Pause::Pause()
{
    if (!g_shown)
        return;
    g_shown = false;
    m_paused = true;
    // With setAsideByPause, a Pause only clears the flag and the hook is not told.
    if (!g_setAsideByPause)
        tell(false);
}

WaitIndicator::Pause::~Pause()
{
    if (!m_paused)
        return;
    if (!g_setAsideByPause)
        tell(true);
    g_shown = true;
}

bool WaitIndicator::isShown()
{
    return g_shown;
}

WaitIndicator::Hook WaitIndicator::setHook(Hook h, bool setAsideByPause)
{
    Hook previous = std::move(hook());
    hook() = std::move(h);
    // An empty hook never sets aside, whatever the argument.
    g_setAsideByPause = hook() && setAsideByPause;
    return previous;
}

} // namespace brx
