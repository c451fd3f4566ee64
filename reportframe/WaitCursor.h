#pragma once

#include "core/WaitIndicator.h"

#include <QCursor>
#include <QList>

namespace brx {

// The interactive program shows the steps the user waits for (core/WaitIndicator.h) with the wait cursor on
// the application's override-cursor stack.
void installWaitCursor();

// While it lives, the normal cursor shows: every message, dialog and preview, which waits for the user, holds
// one. It sets aside the wait cursor and any other override cursor of the application (a step's own hourglass)
// and puts them back, in their order, when it ends.
class WaitCursorPause
{
public:
    WaitCursorPause();
    ~WaitCursorPause();
    WaitCursorPause(const WaitCursorPause &) = delete;
    WaitCursorPause &operator=(const WaitCursorPause &) = delete;

private:
    WaitIndicator::Pause m_pause;
    QList<QCursor> m_setAside; // the override cursors set aside, the top one last
};

} // namespace brx
