/*
 * Provides the default cursor hook, which sets and restores Qt's override cursor, and a global
 * pointer that can replace it. current() returns the installed hook, or else the default.
 */
#include "app/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace brx {

namespace {

class ApplicationCursor : public CursorHook
{
public:
    void show() override
    {
        // Without a QGuiApplication, for example under a plain core application, both calls do
        // nothing.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    void restore() override
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};

CursorHook *g_hook = nullptr;

} // namespace

CursorHook &CursorHook::current()
{
    static ApplicationCursor application;
    return g_hook ? *g_hook : application;
}

void CursorHook::install(CursorHook *hook)
{
    g_hook = hook;
}

} // namespace brx
