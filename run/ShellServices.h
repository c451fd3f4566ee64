#pragma once

#include "core/StatusCounter.h"

#include <QString>
#include <QStringList>

namespace brx {

// What report handlers and other windows use of the main window: its caption, the two message helpers,
// the status line and status bar, the save dialog of workbooks, opening a produced file and the folder
// picker. The main window implements it; tests pass their own.
class ShellServices
{
public:
    virtual ~ShellServices() = default;

    // The main window caption; the title of every ShowInfo and AskYesNo.
    virtual QString caption() const = 0;
    virtual void setCaption(const QString &caption) = 0;

    // An information box titled with the caption, system-modal and on top; returns when it is closed.
    virtual void ShowInfo(const QString &text) = 0;
    // A Yes/No question without icon titled with the caption; true exactly for Yes (No in unattended runs).
    virtual bool AskYesNo(const QString &text) = 0;

    // The status line `Label5` (an empty text clears it), repainted at once.
    virtual void setStatusLine(const QString &text) = 0;
    // Panel 0 to 3 of the status bar `sb`, repainted at once; panel 3 holds the handlers' counters.
    virtual void setStatusPanel(int index, const QString &text) = 0;
    // A loop's counter on panel `index`, or on the status line: a text for every row goes through one of
    // these, which shows it at most every 100 ms and at the loop's end (core/StatusCounter.h). Each row is a
    // step of the run's work progress too: its display's "Anuluj" stops the loop at its next row.
    StatusCounter panelCounter(int index = 3)
    {
        return StatusCounter([this, index](const QString &text) { setStatusPanel(index, text); },
                             StatusCounter::kIntervalMs, StatusCounter::Work::Step);
    }
    StatusCounter lineCounter()
    {
        return StatusCounter([this](const QString &text) { setStatusLine(text); }, StatusCounter::kIntervalMs,
                             StatusCounter::Work::Step);
    }

    // The save dialog of workbooks (`SaveDialogXLS`): proposes `fileName` (a full path or a name) with the
    // filter, asks no overwrite question; returns the chosen path, or an empty text when cancelled.
    virtual QString saveFileName(const QString &fileName, const QString &filter) = 0;
    // Opens a produced file with the desktop's program for its type; false (after telling the user) when
    // the file does not exist or nothing could open it.
    virtual bool openProducedFile(const QString &path) = 0;
    // A folder picker starting in the last folder chosen with it; the choice is remembered across runs.
    // Empty when cancelled.
    virtual QString pickFolder(const QString &caption) = 0;
    // A list a report leaves in the window for the user to read (the mechanics left out of the TETA
    // invoiced-hours file), docked at the bottom under `title`: shown when `lines` has any, hidden when empty.
    virtual void showList(const QString &title, const QStringList &lines)
    {
        (void)title;
        (void)lines;
    }
};

} // namespace brx
