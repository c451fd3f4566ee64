#pragma once

#include <QString>

#include <functional>

namespace brx {

class ReportRegistry;
class ShellServices;

// The close of a window whose close ends the program (the main window, the login window before it) while a run
// or other work holds the registry (a report, a mail, the update check).

// "Trwa wykonywanie raportu „<caption>”. Przerwać i zakończyć program?"
QString closeDuringRunQuestion(const QString &caption);

// True when nothing is in progress: the window may close. Otherwise the window stays and the user is asked
// closeDuringRunQuestion() of the running one (through `shell`, titled with its caption): Yes writes to the log
// what is cut short and ends the program through `endProgram`, as a SIGTERM does; No keeps the work going.
// A program running on with no window never happens: the window goes only when the program ends.
bool mayCloseDuringRun(const ReportRegistry &registry, ShellServices &shell, const std::function<void()> &endProgram);

} // namespace brx
