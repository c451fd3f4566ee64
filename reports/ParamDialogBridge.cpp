#include "reports/ParamDialogBridge.h"

#include "reportframe/ParamDialog.h"
#include "reportframe/ReportContext.h"

namespace brx {

struct ParamDialogBridge::Impl
{
    MainQueries &queries;
    ReportContext context;
};

ParamDialogBridge::ParamDialogBridge(MainQueries &queries)
    : d(std::make_unique<Impl>(Impl{queries, {}}))
{
}

ParamDialogBridge::~ParamDialogBridge() = default;

ReportVars &ParamDialogBridge::reportVars()
{
    return d->context.reportVars;
}

bool ParamDialogBridge::show(int mode, int page, const QString &title, int branch, const QString &library, TDM *dm,
                             const QDate &today)
{
    ParamDialog::Environment env;
    env.context = &d->context;
    env.queries = &d->queries;
    env.settings.oddzial = branch;
    env.settings.library = library;
    env.today = today;
    env.dataModule = dm;
    return ParamDialog::ShowDialog(env, mode, page, title) == ParamDialog::mrOk;
}

} // namespace brx
