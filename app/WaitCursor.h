#pragma once

namespace brx {

// The SQL-wait cursor of long database steps, behind a small hook so the steps can be tested without a
// screen. `show` and `restore` always come in pairs; nested pairs are allowed.
class CursorHook
{
public:
    virtual ~CursorHook() = default;
    virtual void show() = 0;
    virtual void restore() = 0;

    // The hook in use: the application's override cursor unless a test installed another.
    static CursorHook &current();
    // Installs `hook` (nullptr: back to the application's). The caller keeps ownership.
    static void install(CursorHook *hook);
};

// Shows the wait cursor for its lifetime; the cursor comes back also when the step throws.
class WaitCursor
{
public:
    WaitCursor() : m_hook(CursorHook::current()) { m_hook.show(); }
    ~WaitCursor() { m_hook.restore(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    CursorHook &m_hook;
};

} // namespace brx
