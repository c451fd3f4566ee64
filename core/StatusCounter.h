#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace brx {

// A loop's progress on the status line or a status panel ("1234", "Lp: 12 - Część: …"): shown at most every
// 100 ms, and the last text given shown at the loop's end (finish(), or when the counter goes). The window
// repaints its status at once for every text, about 0.65 ms each: more than a row of most statements (32,688
// rows of the invoice register spent 22 s on it). The texts that come between are never shown.
//
// A row counter of a run's loop (Work::Step, as the shell's panelCounter() and lineCounter() make) is also the
// loop's step of the work progress in force (core/WorkProgress.h): each text given is offered to its display (a
// count as "Wiersze zestawienia: 1 234"), whose "Anuluj" throws WorkCancelled out of show() or count() at the
// next row. finish() and the end never step, so nothing is thrown on the way out of a loop.
class StatusCounter
{
public:
    static constexpr int kIntervalMs = 100;
    using Show = std::function<void(const QString &text)>;
    enum class Work { Apart, Step };

    // Shows through `show` (nothing when it is empty).
    explicit StatusCounter(Show show, int intervalMs = kIntervalMs, Work work = Work::Apart);
    ~StatusCounter() { finish(); }
    StatusCounter(const StatusCounter &) = delete;
    StatusCounter &operator=(const StatusCounter &) = delete;

    // True when a text given now is shown at once. A caller whose text costs more than the row to make asks
    // first, and then gives its last text itself at the end.
    bool due() const { return !m_shown.isValid() || m_shown.elapsed() >= m_intervalMs; }
    // Shows `text` when due; otherwise keeps it for the end.
    void show(const QString &text);
    // The same for a plain count, written out only when shown.
    void count(qint64 n);
    // Shows the text kept last, if any. A counter that has not shown everything it was given should end here
    // before the loop's next step writes the status.
    void finish();
    // Shows `n` at once as the loop's last text (also on the way out of a throw: no step of the work).
    void finish(qint64 n);

private:
    void showNow(const QString &text);

    Show m_show;
    qint64 m_intervalMs;
    QElapsedTimer m_shown;
    // What was given since the last text shown: a text, or a count (-1: none).
    QString m_keptText;
    qint64 m_keptCount = -1;
    bool m_kept = false;
    Work m_work;
};

} // namespace brx
