#include "worktime/TetaBonusStep.h"

#include "core/ProgramFolder.h"
#include "worktime/WorkshopPerformance.h"

#include <QFileInfo>

namespace brx {

bool rebuildMonthForTetaBonus(ReportContext &context)
{
    // The one way the step ends without a rebuild (its failures throw): no template.
    const bool rebuilds = QFileInfo::exists(programPath(QStringLiteral("Skeleton/PIP-WP.xlsx")));
    MakeWPWorkbook(context, QStringLiteral("TETA_ALL"));
    return rebuilds;
}

} // namespace brx
