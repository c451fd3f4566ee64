#include "worktime/WorktimeFrontEnd.h"

#include "core/Log.h"
#include "core/WaitIndicator.h"
#include "core/WorkProgress.h"
#include "data/CopyTable.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "reportframe/ReportRights.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "run/MenuRules.h"
#include "run/ReportRegistry.h"
#include "run/SettingsDialogLogic.h"
#include "run/ShellServices.h"
#include "worktime/WorktimeCopies.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

namespace brx {

namespace {

void status(ReportContext &context, const QString &text)
{
    shellOf(context).setStatusLine(text);
    QCoreApplication::processEvents();
}

} // namespace

bool refreshAndCheckReportRight(ReportContext &context, const QString &queryLibrary, const QString &key)
{
    if (!context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    TDM &dm = *context.localDb;
    // The query library is a fixed name of the front end table, never user data.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!plain.match(queryLibrary).hasMatch())
        throw DataError(QStringLiteral("Nieprawidłowa nazwa biblioteki uprawnień."), queryLibrary);
    const QString select = QStringLiteral("select BALDOID, IMIE, NAZWISKO, LIB, BRANCH, NAZWARAPORTU, WERSJA from ")
                           + queryLibrary + QStringLiteral(".brxreports ");
    try {
        dm.ensureConnected();
        if (!dm.inTransaction())
            dm.startTransaction();
        HostToLocalCopy copy(dm, hostOf(context));
        copy.CopyTable(select, QStringLiteral("PIP_AUTH"));
        dm.commitAndRestart();
    } catch (const WorkCancelled &) {
        throw; // the user's "Anuluj" ends the run
    } catch (const DataError &e) {
        // The check runs on the rights of the last refresh.
        writeLog(QStringLiteral("Kopia uprawnień (PIP_AUTH) nieudana: ") + e.logText());
    } catch (const std::exception &e) {
        writeLog(QStringLiteral("Kopia uprawnień (PIP_AUTH) nieudana: ") + QString::fromUtf8(e.what()));
    }
    QSqlDatabase db = dm.IBDBReports();
    const RightsUser user{context.settings.userId, context.settings.library, QString::number(context.settings.branch)};
    QString error;
    const bool granted = CheckReportRights(db, user, key, shellOf(context).caption(), &error);
    // The check only read: nothing of ours stays open during the dialog that follows.
    dm.endWork(true);
    if (granted)
        return true;
    if (!error.isEmpty())
        throw DataError(QStringLiteral("Nie można sprawdzić uprawnień do raportu."), error);
    return false;
}

namespace {

void runChain(ReportContext &context, const WorktimeFrontEnd &chain)
{
    TDM &dm = *context.localDb;
    const QString dealer = dealerNumberOf(context.settings.library);

    // 1. The right, where the item needs one.
    if (!chain.rightKey.isEmpty()
        && (chain.rightsOnlyForDealer.isEmpty() || chain.rightsOnlyForDealer == dealer)
        && !refreshAndCheckReportRight(context, chain.rightsLibrary, chain.rightKey))
        return;

    // 2-3. The period.
    if (!chain.pipMode.isEmpty())
        context.state->gPipMode = chain.pipMode;
    if (chain.beforeDialog)
        chain.beforeDialog(context);
    // Nothing of ours stays open while the user fills the dialog.
    dm.endWork(true);
    if (!showParamDialog(context, chain.mode, chain.page, chain.title))
        return;
    if (chain.afterDialog)
        chain.afterDialog(context);
    const QDate start = context.state->gPipOdDaty;
    const QDate end = context.state->gPipDoDaty;

    // 4-5. The host copy; with the developer marker only when asked for.
    status(context, QStringLiteral("Pobieranie danych z AS400"));
    if (!developerQuestionsOn() || shellOf(context).AskYesNo(QStringLiteral("Czy kopiowac dane z AS400")))
        runWorktimeCopy(chain.copy, context);
    QCoreApplication::processEvents();

    // 6-7. The procedure, committed.
    status(context, chain.procedureStatus.isEmpty()
                        ? QStringLiteral("Trwa przygotowanie danych dla raportu - proszę czekać - (DO KILKU MINUT)")
                        : chain.procedureStatus);
    {
        WaitIndicator cursor;
        if (chain.procedure)
            chain.procedure(*context.localDb, start, end, context.settings.branch);
    }

    // 8-9. The generator of the dealer.
    if (chain.generatorStatus)
        status(context, chain.generatorStatus(context));
    if (chain.generatorFor) {
        if (const auto generator = chain.generatorFor(dealer)) {
            WaitIndicator cursor;
            generator(context);
        }
    }

    // 10.
    status(context, chain.endStatus + (chain.endStatusTail ? chain.endStatusTail() : QString()));
}

} // namespace

void runWorktimeFrontEnd(ReportContext &context, const WorktimeFrontEnd &chain)
{
    if (!context.state || !context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    // What the run built is committed when it ends well and rolled back when a step fails.
    try {
        runChain(context, chain);
    } catch (...) {
        context.localDb->endWork(false);
        throw;
    }
    context.localDb->endWork(true);
}

QString cardGeneratorStatus()
{
    return QStringLiteral("Trwa wyprowadzanie danych raportu do pliku PIP-Karta.xlsx - proszę czekać");
}

QString mechHoursGeneratorStatus(const ReportContext &context, const QString &prefix)
{
    return QStringLiteral("Trwa wyprowadzanie danych raportu do pliku ") + prefix
           + QString::number(context.settings.branch) + QLatin1Char('-')
           + context.now().toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".xlsx - proszę czekać");
}

} // namespace brx
