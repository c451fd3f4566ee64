#pragma once

#include "core/WorkProgress.h"

#include <memory>

namespace brx {

// The progress display of interactive runs: a small window over the window the work was started from, with
// the work's text ("Przygotowanie raportu: 12 345 wierszy danych, 120 stron") and "Anuluj" (its close button
// and Esc do the same). It comes up once the work has gone on for half a second (a short step shows no
// window), is modal while it is up and takes the user's input each time it shows a text (every 100 ms); until it
// is up the windows behind it are repainted and the user's input waits. The busy cursor of the work stays: its
// "Anuluj" is pressed under it.
std::unique_ptr<ProgressDisplay> progressWindow(const QString &title);

} // namespace brx
