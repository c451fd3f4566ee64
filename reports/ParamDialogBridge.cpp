/*
 * Adapts the print-parameter dialog to the report handlers. The bridge keeps references to the
 * host queries and report state. Each show call builds a fresh dialog environment from them and
 * from the caller's branch, library, data module and date.
 */
#include "reports/ParamDialogBridge.h"

#include "reportframe/ParamDialog.h"
#include "reportframe/ReportState.h"

namespace brx {

struct ParamDialogBridge::Impl
{
    MainQueries &queries;
    ReportState &state;
};

// Impl holds references only, so the queries and state passed here must outlive the bridge.
ParamDialogBridge::ParamDialogBridge(MainQueries &queries, ReportState &state)
    : d(std::make_unique<Impl>(Impl{queries, state}))
{
}

ParamDialogBridge::~ParamDialogBridge() = default;

ReportVars &ParamDialogBridge::reportVars()
{
    return d->state.reportVars;
}

bool ParamDialogBridge::show(int mode, int page, const QString &title, int branch, const QString &library, TDM *dm,
                             const QDate &today, const std::function<QString(const QString &)> &runReport)
{
    ParamDialog::Environment env;
    env.state = &d->state;
    env.queries = &d->queries;
    env.settings.oddzial = branch;
    env.settings.library = library;
    env.today = today;
    env.dataModule = dm;
    env.runReport = runReport;
    return ParamDialog::ShowDialog(env, mode, page, title) == ParamDialog::mrOk;
}

} // namespace brx
