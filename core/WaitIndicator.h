#pragma once

#include <functional>

namespace brx {

// A step the user waits for: a database procedure, a host query, a copy of host tables, the filling of a
// workbook. While the outermost one lives the program shows that it is busy (the interactive program installs
// the wait cursor, reportframe/WaitCursor.h); the first guard of a nesting shows it and takes it away when it
// ends, on every path (also when the step throws); nested guards change nothing. With nothing installed
// (command-line jobs, most tests) nothing shows.
class WaitIndicator
{
public:
    WaitIndicator();
    ~WaitIndicator();
    WaitIndicator(const WaitIndicator &) = delete;
    WaitIndicator &operator=(const WaitIndicator &) = delete;

    // True while some guard holds the indication up.
    static bool isShown();

    // What showing and taking it away does: `show(true)` shows it, `show(false)` takes it away. Returns the
    // previous hook; an empty hook shows nothing. `setAsideByPause`: the pause of the windows sets the hook's
    // indication aside itself (the cursor stack), so a pause does not tell the hook.
    using Hook = std::function<void(bool show)>;
    static Hook setHook(Hook hook, bool setAsideByPause = false);

    // While it lives, the indication is down: whatever waits for the user (a message, a dialog, the preview)
    // holds one, through the windows' pause (reportframe/WaitCursor.h). It comes back when the pause ends.
    class Pause
    {
    public:
        Pause();
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        bool m_paused = false;
    };

private:
    bool m_owner = false;
};

} // namespace brx
