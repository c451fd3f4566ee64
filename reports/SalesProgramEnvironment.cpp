/*
 * Completes a sales statement's environment with program-backed steps for each function the caller
 * left empty. Each default captures a copy of the context and looks up the state, queries,
 * settings or host only when it runs. A missing piece then raises a DataError naming it, instead
 * of dereferencing null. The dialog default assembles the settings values, today's date, the local
 * database and a status-line callback for ParamDialog::ShowDialog. openQuery makes a fresh host
 * query per call and hands ownership to the caller. runOptions reads library and branch from the
 * settings record and always passes the command-line arguments.
 */
#include "reports/SalesStatements.h"

#include "app/HostConnection.h"
#include "app/ReportRegistry.h"
#include "app/SettingsStore.h"
#include "app/ShellServices.h"
#include "app/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ParamDialog.h"
#include "reportframe/ReportRunner.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"

namespace brx {

namespace {

// Turns a null pointer into a DataError carrying the Polish name of what is missing.
template <typename T>
T &need(T *p, const char *what)
{
    if (!p)
        throw DataError(QString::fromUtf8("Zestawienie nie ma dostępu do: %1.").arg(QLatin1String(what)));
    return *p;
}

} // namespace

// Every step a statement's environment leaves empty comes from the program: the parameter dialog on the shared
// report state and main-window queries, the settings record, the host connection and the local database.
SalesEnvironment withProgramDefaults(const SalesEnvironment &given, const ReportContext &context)
{
    SalesEnvironment env = given;
    // The lambdas capture this copy, so they do not depend on `context` itself. The pointers it
    // holds must still stay valid while they run.
    const ReportContext ctx = context;
    // Steps the caller supplied are kept as they are; only empty ones get a default.
    if (!env.showDialog)
        env.showDialog = [ctx](int mode, int page, const QString &title) {
            ParamDialog::Environment e;
            // Missing pieces are reported when the dialog is shown, not when the environment is
            // built.
            e.state = &need(ctx.state, "stanu raportów");
            e.queries = &need(ctx.queries, "zapytań okna głównego");
            SettingsStore &settings = need(ctx.settings, "ustawień");
            e.settings.oddzial = settings.value(ust::ODDZIAL);
            e.settings.library = settings.value(ust::LIBRARY);
            e.settings.repMonthDay = settings.value(ust::RCP_REPMONTH_DAY);
            e.today = QDate::currentDate();
            e.dataModule = ctx.localDb;
            // A null shell simply drops the status texts.
            ShellServices *shell = ctx.shell;
            e.statusLine = [shell](const QString &text) {
                if (shell)
                    shell->setStatusLine(text);
            };
            return ParamDialog::ShowDialog(e, mode, page, title);
        };
    if (!env.param)
        env.param = [ctx](const QString &name) {
            return GetParam(need(ctx.state, "stanu raportów").reportVars, name, QStringLiteral("D"));
        };
    if (!env.library)
        env.library = [ctx] { return need(ctx.settings, "ustawień").value(ust::LIBRARY).trimmed(); };
    if (!env.openQuery)
        env.openQuery = [ctx](const QString &sql) {
            HostConnection &host = need(ctx.host, "połączenia z AS400");
            // Each call builds a new Query on the host database, and the returned unique_ptr owns
            // it.
            auto q = std::make_unique<Query>(QStringLiteral("qryTmp"), host.database());
            host.OpenQuery(*q, sql);
            return std::unique_ptr<DataSet>(std::move(q));
        };
    if (!env.localDb)
        env.localDb = [ctx] { return ctx.localDb ? ctx.localDb->IBDBReports() : QSqlDatabase(); };
    if (!env.query)
        env.query = [ctx](const QString &name) { return need(ctx.queries, "zapytań okna głównego").find(name); };
    if (!env.reportVars)
        env.reportVars = [ctx]() -> const ReportVars & { return need(ctx.state, "stanu raportów").reportVars; };
    if (!env.branch)
        env.branch = [ctx] { return need(ctx.settings, "ustawień").value(ust::ODDZIAL); };
    if (!env.runOptions)
        env.runOptions = [ctx](const QString &layoutFile) {
            ReportRunOptions o;
            o.layoutFile = layoutFile;
            o.arguments = ctx.arguments;
            SettingsStore &settings = need(ctx.settings, "ustawień");
            o.library = settings.value(ust::LIBRARY).trimmed();
            o.branch = QString::number(settings.value(ust::ODDZIAL));
            return o;
        };
    return env;
}

} // namespace brx
