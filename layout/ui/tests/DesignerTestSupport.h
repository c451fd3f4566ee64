#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace brx::layout::test {

// Writes `content` into the file `name` of `dir` (folders made as needed) and returns its path.
inline QString writeFile(QTemporaryDir &dir, const char *name, const QByteArray &content)
{
    const QString path = dir.filePath(QLatin1String(name));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
    return path;
}

// A key pressed in `to`.
inline void sendKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(to, &e);
}

// Shows the window and waits until it is active, so that the focus moves as a user moves it.
inline void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (!window.isActiveWindow() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(window.isActiveWindow());
}

// Goes through every field of a designer panel as a user may without meaning to change anything: entered and
// confirmed with Enter, a box ticked and unticked, a choice made again as it was. Returns how many fields.
inline int touchEveryField(QWidget *panel)
{
    int touched = 0;
    for (QWidget *field : panel->findChildren<QWidget *>()) {
        if (!field->isEnabled() || field->objectName().isEmpty() || field->focusPolicy() == Qt::NoFocus)
            continue;
        ++touched;
        field->setFocus();
        if (auto *box = qobject_cast<QCheckBox *>(field)) {
            // A frame of some sides (a tristate box) comes back only through undo: two clicks set it all round
            // and then none.
            if (!box->isTristate()) {
                box->click();
                box->click();
            }
        } else if (auto *choice = qobject_cast<QComboBox *>(field)) {
            emit choice->activated(choice->currentIndex());
        } else {
            sendKey(field, Qt::Key_Return);
        }
    }
    return touched;
}

} // namespace brx::layout::test
