/*
 * Decides whether a window whose close ends the program may close while the registry is busy. When
 * it is busy, the user is asked through the shell; Yes logs the interruption and calls endProgram.
 */
#include "app/CloseDuringRun.h"

#include "core/Log.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

namespace brx {

QString closeDuringRunQuestion(const QString &caption)
{
    return QStringLiteral("Trwa wykonywanie raportu „%1”. Przerwać i zakończyć program?").arg(caption);
}

bool mayCloseDuringRun(const ReportRegistry &registry, ShellServices &shell, const std::function<void()> &endProgram)
{
    if (!registry.isBusy())
        return true;
    const QString running = registry.running();
    if (!shell.AskYesNo(closeDuringRunQuestion(running)))
        return false;
    writeLog(QStringLiteral("Okno zamknięte w trakcie raportu „%1”: raport przerwany na życzenie użytkownika, "
                            "program kończy pracę.")
                 .arg(running));
    if (endProgram)
        endProgram();
    // Even after Yes the close itself is refused: the program ends through endProgram, not through
    // this window closing.
    return false;
}

} // namespace brx
