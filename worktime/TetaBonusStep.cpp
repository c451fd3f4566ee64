#include "worktime/TetaBonusStep.h"

#include "app/ReportRegistry.h"
#include "app/fDM.h"
#include "core/ProgramFolder.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "app/ShellServices.h"
#include "worktime/PipSumRebuild.h"
#include "worktime/WorktimeCopies.h"
#include "worktime/WorktimeProcedures.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace brx {

bool rebuildMonthForTetaBonus(ReportContext &context)
{
    const QString templatePath = programPath(QStringLiteral("Skeleton/PIP-WP.xlsx"));
    if (!QFileInfo::exists(templatePath)) {
        MsgInfo(QStringLiteral("Brak zbioru: ") + templatePath);
        return false;
    }
    TDM &dm = *context.localDb;
    const ReportState &state = *context.state;
    PipSumRebuild how;
    how.excludedClass = context.settings.tetaClass;
    how.status = [&context](const QString &mechno, const QString &name) {
        shellOf(context).setStatusLine(QStringLiteral("Trwa wyprowadzanie danych mechanika ") + mechno
                                       + QLatin1Char(' ') + name + QStringLiteral(" do pliku - proszę czekać "));
    };
    if (!dm.inTransaction())
        dm.startTransaction();
    rebuildPipSumFromCards(dm, state.gMonth, state.gYear, how);
    dm.commitAndRestart();
    runPipBonusCalc(dm, state.gMonth, state.gYear);
    QCoreApplication::processEvents();
    return true;
}

} // namespace brx
