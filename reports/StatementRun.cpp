#include "reports/StatementRun.h"

#include "data/fDM.h"
#include "dataset/DataError.h"
#include "reportframe/ParamDialog.h"
#include "reportframe/ReportRun.h"
#include "run/ReportRegistry.h"

namespace brx {

std::function<int()> paramDialogStep(const ReportContext &c, ParamMode mode, int page, const QString &title)
{
    return [&c, mode, page, title] {
        return showParamDialog(c, mode, page, title) ? int(ParamDialog::mrOk) : int(ParamDialog::mrCancel);
    };
}

ExcelStatementOptions hostStatementOptions(const QString &templateName, const QString &prefix)
{
    ExcelStatementOptions o;
    o.templateName = templateName;
    o.prefix = prefix;
    o.empty = ExcelStatementOptions::EmptyResult::Stop;
    o.statusBeforeQuery = QStringLiteral("Pobieranie danych z AS400");
    return o;
}

void runStatement(ExcelStatement &statement, const ReportContext &c)
{
    // The run's local work is committed before the user is told or asked anything that follows it, after
    // what the statement itself does then.
    if (c.localDb)
        statement.workDone = [&c, own = std::move(statement.workDone)] {
            if (own)
                own();
            c.localDb->endWork(true);
        };
    if (!statement.run())
        throw DataError(statement.errorString(), statement.errorDetails());
}

} // namespace brx
