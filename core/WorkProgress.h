#pragma once

#include "core/StatusCounter.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace brx {

// Thrown out of a long step when the user stopped it with "Anuluj" on its progress display: whoever started the
// step shows nothing of it and writes nothing (a file is written beside its target and not renamed over it).
// A run that ends so is no failure: the status line says that the report was cancelled.
class WorkCancelled : public std::runtime_error
{
public:
    WorkCancelled() : std::runtime_error("Anulowano") {}
};

// Where a long step's progress shows and where the user's "Anuluj" comes from: a window of the interactive
// program (reportframe/ProgressWindow.h), a scripted display in tests (testing/ScriptedProgress.h). Unattended
// runs have none.
class ProgressDisplay
{
public:
    virtual ~ProgressDisplay() = default;
    // Shows `text` ("Przygotowanie raportu: 12 345 wierszy danych, 120 stron") and lets the user's input through;
    // true once the user has asked to stop.
    virtual bool show(const QString &text) = 0;
    // The display goes, before something that waits for the user (the preview, a message); a later show()
    // brings it back.
    virtual void close() {}
    // How often it wants a text, in milliseconds.
    virtual int intervalMs() const { return StatusCounter::kIntervalMs; }
};

// The progress of the work of one run (or of one step the user started in a window, a PDF export of the
// preview): the loops of the work tell it often and cheaply what they have done; it puts that on the display at
// most every 100 ms (StatusCounter), and there the user's "Anuluj" is seen: the next step throws
// WorkCancelled. A loop that tells it at least every few hundred milliseconds stops within a second.
//
// While it lives it is the work progress in force on its thread (current()), so that the layers without the
// run's context (the renderer's pagination, the opening of the report's queries) tell it; one made while another
// lives stands in for it until it goes. Without a display (unattended runs, the seam has none) telling it does
// nothing.
class WorkProgress
{
public:
    // `title`: the display window's caption. The display comes from the displays installed (installDisplays).
    explicit WorkProgress(const QString &title);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // What the work has done: `text()` is called (and shown) only when a text is due. Throws WorkCancelled when
    // the user has asked to stop.
    template <typename Text>
    void step(Text &&text)
    {
        if (m_display && m_counter.due())
            show(text());
    }
    // A step of a loop over pages: "<doing>: strona 12 z 911" (a PageProgress of the print and PDF paths).
    std::function<void(int done, int total)> pageSteps(const QString &doing);
    // The display goes until the next text (see ProgressDisplay::close).
    void close();

    // The work progress in force on this thread, or nullptr.
    static WorkProgress *current();

    // What makes the display of each work progress, as the dialog seam is installed beside it: the interactive
    // program installs its progress window, a test a scripted display; none installed (unattended runs): no
    // display, nothing shown and nothing stops the work. Returns the previous one.
    using Displays = std::function<std::unique_ptr<ProgressDisplay>(const QString &title)>;
    static Displays installDisplays(Displays displays);
    // step() on the work progress in force, if any.
    template <typename Text>
    static void stepCurrent(Text &&text)
    {
        if (WorkProgress *p = current())
            p->step(std::forward<Text>(text));
    }

private:
    void show(const QString &text);

    std::unique_ptr<ProgressDisplay> m_display;
    StatusCounter m_counter;
    bool m_cancelled = false;
    WorkProgress *m_previous;
};

} // namespace brx
