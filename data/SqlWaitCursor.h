#pragma once

#include <QCursor>
#include <QList>

#include <functional>

namespace brx {

// The SQL-wait cursor of long database steps. The first guard of a nesting shows it and restores the
// previous cursor when it ends, on every path (also when the step throws); nested guards change nothing.
class SqlWaitCursor
{
public:
    SqlWaitCursor();
    ~SqlWaitCursor();
    SqlWaitCursor(const SqlWaitCursor &) = delete;
    SqlWaitCursor &operator=(const SqlWaitCursor &) = delete;

    // True while some guard shows the cursor.
    static bool isShown();

    // While it lives, the normal cursor shows: every message, dialog and preview, which waits for the user,
    // puts one up. It sets aside the shown wait cursor and any other override cursor of the application (a
    // step's own hourglass) and puts them back, in their order, when it ends.
    class Pause
    {
    public:
        Pause();
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        bool m_paused = false;
        QList<QCursor> m_setAside; // the override cursors set aside, the top one last
    };

    // What showing and restoring the cursor does: `show(true)` shows it, `show(false)` restores the
    // previous one. The default uses the application's override cursor when there is a GUI application.
    // Returns the previous hook; an empty hook restores the default.
    using Hook = std::function<void(bool show)>;
    static Hook setHook(Hook hook);

private:
    bool m_owner = false;
};

} // namespace brx
