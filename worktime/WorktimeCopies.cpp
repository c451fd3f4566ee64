/*
 * Copies the working-time tables from the host into the local database for one run.
 * worktimeRunSettings takes a snapshot of the context's settings and period state.
 * worktimeSqlValues checks that snapshot and turns it into quoted SQL literals. runWorktimeCopy
 * runs the routine's steps on the host under the run's library and replaces the local tables as
 * one batch before committing.
 */
#include "worktime/WorktimeCopies.h"

#include "core/Log.h"
#include "data/CopyTable.h"
#include "data/HostConnection.h"
#include "data/MessageHelpers.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "reportframe/ReportState.h"
#include "run/ReportRegistry.h"
#include "worktime/TetaSettings.h"

#include <QCoreApplication>

#include <algorithm>

namespace brx {

namespace {

QString sqlDate(const QDate &d)
{
    // The date as yyyy-MM-dd in single quotes, ready to be placed into the SQL text.
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString sqlText(const QString &s)
{
    // Doubles each single quote, so a class such as O'K becomes 'O''K'.
    QString quoted = s;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool isQuarterEnd(const QDate &d)
{
    return d.month() % 3 == 0;
}

} // namespace

WorktimeSqlValues worktimeSqlValues(WorktimeCopyKind kind, const WorktimeRunSettings &s)
{
    if (!s.periodStart.isValid() || !s.periodEnd.isValid())
        throw DataError(QStringLiteral("Nie podano okresu danych czasu pracy."));
    if (s.branch < 0)
        throw DataError(QStringLiteral("Błędny numer oddziału w ustawieniach: ") + QString::number(s.branch));

    // Each missing optional date falls back to the working-time period, or for the quarter to the
    // quarter of the period end. An invalid shift period therefore makes the wide range equal the
    // working-time period.
    const QDate shiftStart = s.shiftStart.isValid() ? s.shiftStart : s.periodStart;
    const QDate shiftEnd = s.shiftEnd.isValid() ? s.shiftEnd : s.periodEnd;
    const QDate quarterStart = s.quarterStart.isValid() ? s.quarterStart : FirstDayOfQuarter(s.periodEnd);
    QDate wideStart = std::min(s.periodStart, shiftStart);
    const QDate wideEnd = std::max(s.periodEnd, shiftEnd);
    QDate clockingsStart = s.periodStart;
    const bool teta = kind == WorktimeCopyKind::TETABranch || kind == WorktimeCopyKind::TETAAll;
    // Only the two TETA kinds widen to the quarter, and only when the period ends in a quarter's
    // last month; every other kind copies clockings from the period start.
    if (teta && isQuarterEnd(s.periodEnd)) {
        clockingsStart = quarterStart;
        if (kind == WorktimeCopyKind::TETAAll || quarterStart < shiftStart)
            wideStart = quarterStart;
    }

    WorktimeSqlValues v;
    v.branch = QString::number(s.branch);
    v.periodStart = sqlDate(s.periodStart);
    v.periodEnd = sqlDate(s.periodEnd);
    v.wideStart = sqlDate(wideStart);
    v.wideEnd = sqlDate(wideEnd);
    v.clockingsStart = sqlDate(clockingsStart);
    v.tetaClass = sqlText(s.tetaClass.trimmed());
    return v;
}

void runWorktimeCopy(WorktimeCopyKind kind, const WorktimeRunSettings &settings, TDM &dm, HostConnection &host,
                     const WorktimeStatus &status)
{
    const auto show = [&](const QString &text) {
        if (status)
            status(text);
        else
            dm.showStatus(text);
        QCoreApplication::processEvents();
    };
    // The values are checked before connecting, so a missing period or a negative branch throws
    // before any transaction is started.
    const QList<WorktimeCopyStep> steps = worktimeCopySteps(kind, worktimeSqlValues(kind, settings));
    dm.ensureConnected();
    if (!dm.inTransaction())
        dm.startTransaction();
    // The run's library for these selects only; the connection keeps its own for the other queries.
    struct LibraryFor
    {
        // The destructor restores the previous library on every exit, including when a copy
        // throws.
        LibraryFor(HostConnection &h, const QString &library) : host(h), previous(h.library()) { h.setLibrary(library); }
        ~LibraryFor() { host.setLibrary(previous); }
        HostConnection &host;
        QString previous;
    } library(host, settings.library);

    HostToLocalCopy copy(dm, host);
    if (status)
        copy.setStatusHook(status);
    // The run's tables are replaced together or not at all: a host that goes away halfway leaves every one
    // as the last run left it, never a mix of two runs.
    copy.beginCopies();
    for (const WorktimeCopyStep &step : steps) {
        // PIP_BONUS is the only table whose failure is tolerated; a failed attempt skips the
        // "Koniec pobierania" status for that step.
        if (step.table == QLatin1String("PIP_BONUS")) {
            try {
                copy.CopyTable(step.sql, step.table);
            } catch (const DataError &e) {
                // The bonus grades come from the importer's library, which a dealer may not reach: the run
                // goes on with the grades of the last copy.
                writeLog(QStringLiteral("Błąd pobierania PIP_BONUS z biblioteki plqk0pq01: ") + e.logText());
                show(QStringLiteral("Pobieranie danych z AS400 - Błąd pobierania PIP_BONUS z biblioteki plqk0pq01"));
                continue;
            }
        } else {
            copy.CopyTable(step.sql, step.table);
        }
        show(QStringLiteral("Pobieranie danych z AS400 - Koniec pobierania ") + step.table);
    }
    // Reached only when no step other than PIP_BONUS has thrown.
    copy.commitCopies();
    // The clockings copy skips this commit and leaves the data module's transaction as it is.
    if (kind != WorktimeCopyKind::Clockings)
        dm.commitAndRestart();
}

WorktimeRunSettings worktimeRunSettings(const ReportContext &context)
{
    WorktimeRunSettings s;
    s.library = context.settings.library;
    s.branch = context.settings.branch;
    s.tetaClass = TetaSettings::of(context.settings.record).excludedClass;
    // Without a period state the dates stay invalid, and worktimeSqlValues then throws.
    if (context.state) {
        s.periodStart = context.state->gPipOdDaty;
        s.periodEnd = context.state->gPipDoDaty;
        s.shiftStart = context.state->gOdDaty;
        s.shiftEnd = context.state->gDoDaty;
        s.quarterStart = context.state->gQuarterStart;
    }
    return s;
}

void runWorktimeCopy(WorktimeCopyKind kind, const ReportContext &context)
{
    // Both the local database and the host connection must exist; no status hook is passed, so
    // progress goes to dm.showStatus.
    if (!context.localDb || !context.host)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    runWorktimeCopy(kind, worktimeRunSettings(context), *context.localDb, *context.host);
}

void MsgInfo(const QString &text)
{
    ShowInfo(QStringLiteral("PIP"), text);
}

} // namespace brx
