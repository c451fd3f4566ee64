/*
 * Builds the two menu chains of the mechanic hours workbooks as WorktimeFrontEnd values. Both take
 * a period from the dialog's first page and end with the same status text. They differ in copy
 * kind, procedure, work-file prefix and generator, and only the first sets a right key, rights
 * library and dealer restriction.
 */
#include "worktime/MechHoursFrontEnds.h"

#include "worktime/MechHoursWorkbook.h"
#include "worktime/WorktimeProcedures.h"

namespace brx {

WorktimeFrontEnd mechanicHoursFrontEnd()
{
    WorktimeFrontEnd f;
    f.rightKey = QStringLiteral("MECH-HOURS");
    f.rightsLibrary = QStringLiteral("plqk0pq11");
    f.rightsOnlyForDealer = QStringLiteral("11");
    f.mode = ParamMode::Period;
    f.page = 0;
    f.title = QStringLiteral("Zestawienie godzin zafakturowanych/przepracowanych wg mechaników");
    f.copy = WorktimeCopyKind::MechHours;
    f.procedure = runPipMechHours;
    // Each chain asks for the generator status with its own work-file prefix.
    f.generatorStatus = [](const ReportContext &context) {
        return mechHoursGeneratorStatus(context, QStringLiteral("MechHours_"));
    };
    // The report key passed in is ignored, so every key maps to the same generator.
    f.generatorFor = [](const QString &) -> std::function<void(ReportContext &)> { return MakeMechHoursWorkbook; };
    f.endStatus = QStringLiteral("Koniec procedury");
    return f;
}

WorktimeFrontEnd mechanicHoursPCFrontEnd()
{
    WorktimeFrontEnd f;
    f.mode = ParamMode::Period;
    f.page = 0;
    f.title = QStringLiteral("Zestawienie godzin zafakturowanych/przepracowanych wg mechaników dla kodu płatności");
    f.copy = WorktimeCopyKind::MechHoursPC;
    f.procedure = runMechHoursPC;
    f.generatorStatus = [](const ReportContext &context) {
        return mechHoursGeneratorStatus(context, QStringLiteral("MechHoursPC_"));
    };
    f.generatorFor = [](const QString &) -> std::function<void(ReportContext &)> { return MakeMechHoursPCWorkbook; };
    f.endStatus = QStringLiteral("Koniec procedury");
    return f;
}

} // namespace brx
