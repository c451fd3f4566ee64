/*
 * Connects the wait indicator to Qt's override-cursor stack, and lets a pause empty that stack and
 * rebuild it afterwards. Without a QGuiApplication (a console run) both do nothing.
 */
#include "reportframe/WaitCursor.h"

#include <QGuiApplication>

#include <utility>

namespace brx {

namespace {

bool hasWindows()
{
    // A plain QCoreApplication has no cursor, so every cursor call is skipped there.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void showWaitCursor(bool show)
{
    if (!hasWindows())
        return;
    if (show)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

void installWaitCursor()
{
    // The wait cursor is on the override-cursor stack, which the pause sets aside whole.
    WaitIndicator::setHook(showWaitCursor, /*setAsideByPause=*/true);
}

WaitCursorPause::WaitCursorPause()
{
    if (!hasWindows())
        return;
    // Pops until the stack is empty; prepending puts the bottom cursor first, so the destructor
    // pushes them back in their original order.
    while (const QCursor *cursor = QGuiApplication::overrideCursor()) {
        m_setAside.prepend(*cursor);
        QGuiApplication::restoreOverrideCursor();
    }
}

WaitCursorPause::~WaitCursorPause()
{
    // Needs no hasWindows check: without windows nothing was set aside.
    for (const QCursor &cursor : std::as_const(m_setAside))
        QGuiApplication::setOverrideCursor(cursor);
}

} // namespace brx
