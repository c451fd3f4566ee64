#pragma once

#include "core/WorkProgress.h"

#include <QStringList>

#include <functional>

namespace brx::testing {

// The progress displays of the tests (core/WorkProgress.h), installed for the object's lifetime beside the
// scripted dialog seam: every text a display is given is kept, in order, as "<title>: <text>". `cancel`, when
// set, is the user before each of those texts: true presses "Anuluj". Texts come at most every `intervalMs`
// (the program's 100 ms; 0: at every step, for a test that stops the work at a chosen one).
class ScriptedProgress
{
public:
    ScriptedProgress();
    ~ScriptedProgress();
    ScriptedProgress(const ScriptedProgress &) = delete;
    ScriptedProgress &operator=(const ScriptedProgress &) = delete;

    std::function<bool(const QString &text)> cancel;
    int intervalMs = StatusCounter::kIntervalMs;

    const QStringList &texts() const { return m_texts; }
    // Displays that have shown a text and are not closed or gone.
    int open() const { return m_open; }

private:
    class Display;
    QStringList m_texts;
    int m_open = 0;
    WorkProgress::Displays m_previous;
};

} // namespace brx::testing
