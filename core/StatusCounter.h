#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace brx {

// A loop's progress on the status line or a status panel ("1234", "Lp: 12 - Część: …"): shown at most every
// 100 ms, and the last text given shown at the loop's end (finish(), or when the counter goes). The window
// repaints its status at once for every text, about 0.65 ms each: more than a row of most statements (32,688
// rows of the invoice register spent 22 s on it). The texts that come between are never shown.
class StatusCounter
{
public:
    static constexpr int kIntervalMs = 100;
    using Show = std::function<void(const QString &text)>;

    // Shows through `show` (nothing when it is empty).
    explicit StatusCounter(Show show, int intervalMs = kIntervalMs);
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

private:
    void showNow(const QString &text);

    Show m_show;
    qint64 m_intervalMs;
    QElapsedTimer m_shown;
    // What was given since the last text shown: a text, or a count (-1: none).
    QString m_keptText;
    qint64 m_keptCount = -1;
    bool m_kept = false;
};

} // namespace brx
