/*
 * Runs the two TETA exports: the branch export and the importer-level export of all branches. Each
 * export takes its choices from the parameter dialog, copies worktime data for the run and runs
 * the worktime procedures on the local database. Each file is written with SaveQueryToCSV into the
 * documents folder, delivered to its TETA folder and recorded as a Produced entry. Mails go out
 * only after all files are built, through mailAll, which throws RunFailed on a termination signal.
 * A final message reports success or error from the delivery and mail results.
 */
#include "worktime/TetaExport.h"

#include "core/InstallSettings.h"
#include "core/Termination.h"
#include "core/WaitIndicator.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/TetaQueries.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "reportframe/fAskYesNo.h"
#include "run/MenuRules.h"
#include "run/ReportRegistry.h"
#include "run/RunFailure.h"
#include "run/SettingsDialogLogic.h"
#include "run/ShellServices.h"
#include "worktime/TetaCsv.h"
#include "worktime/TetaDelivery.h"
#include "worktime/TetaSettings.h"
#include "worktime/WorktimeCopies.h"
#include "worktime/WorktimeFrontEnd.h"
#include "worktime/WorktimeProcedures.h"

#include <QCoreApplication>
#include <QDir>

namespace brx {

namespace {

// The two endings appended to the final message; any failed file or mail switches a run to
// kFailure.
const QString kSuccess = QStringLiteral(" zakończona poprawnie");
const QString kFailure = QStringLiteral(" ZAKOŃCZONA BŁĘDEM");

void status(ReportContext &context, const QString &text)
{
    shellOf(context).setStatusLine(text);
    // Events are processed so that the status line repaints during the long procedures that
    // follow.
    QCoreApplication::processEvents();
}

bool isQuarterEnd(const QDate &day)
{
    // A quarter ends in months 3, 6, 9 and 12: an end date of 2024-06-30 gives true, and
    // 2024-05-31 gives false.
    return day.month() % 3 == 0;
}

QString localPath(const QString &name)
{
    // Every file is first written here, in the documents folder, under its final name; the TETA
    // target is a copy of it.
    return MyDocumentsFolder() + QLatin1Char('/') + name;
}

// One branch file: its prefix, folder, mail title and the texts of its steps.
struct BranchFile
{
    TetaBranchFile file;
    const char *prefix;
    // Pointer to the TetaSettings member that holds this file's TETA folder, read as teta.*folder
    // on the current settings.
    QString TetaSettings::*folder;
    const char *mailTitle;
    const char *closingWords;
    const char *mailStatus;
};

// process indexes this array by the TetaBranchFile value, so the entries must stay in the order of
// that enum's values.
const BranchFile kBranchFiles[] = {
    {TetaBranchFile::OvertimeNight, "OT_N_", &TetaSettings::folderOtN, "Zarejestrowane nadgodziny Nocne",
     "Nadgodzin Nocnych", "Wysyłanie maila z plikiem Nadgodzin Nocnych"},
    {TetaBranchFile::Overtime50, "OT_50_", &TetaSettings::folderOt50, "Zarejestrowane nadgodziny 50", "Nadgodzin 50",
     "Wysyłanie maila z plikiem Nadgodzin "},
    {TetaBranchFile::Overtime100, "OT_100_", &TetaSettings::folderOt100, "Zarejestrowane nadgodziny 100",
     "Nadgodzin 100", "Wysyłanie maila z plikiem Nadgodzin "},
    {TetaBranchFile::OvertimeReturns, "OR_", &TetaSettings::folderOr, "Odebrane nadgodziny", "Odbioru nadgodzin",
     "Wysyłanie maila z plikiem Odbioru nadgodzin "},
    {TetaBranchFile::InvoicedHours, "IH_", &TetaSettings::folderIh, "Godziny zafakturowane", "Godzin zafakturowanych",
     "Wysyłanie maila z plikiem Zafakturowanych godzin "},
    {TetaBranchFile::ShiftPatterns, "SP_", &TetaSettings::folderSp, "Harmonogramy", "Harmonogramów",
     "Wysyłanie maila z plikiem Harmonogramów "},
};

// A file of the run that gets a mail: its target and whether it reached it.
struct Produced
{
    QString target;
    // False both when the file was not written and when it did not reach its target; the mail then
    // carries the error body and no file.
    bool delivered = false;
    QString mailTitle;
    QString mailStatus;
};

// The mechanics of the excluded class, as the panel lists them.
QStringList excludedMechanics(TDM &dm)
{
    QStringList lines;
    Query &q = dm.query(QStringLiteral("qryMechExcl"));
    q.close();
    // Each line reads name, three blanks, employee number, in mechanic order.
    q.setSqlTemplate(QStringLiteral("select BBMNAM, BBEMPN from QKF028EXCL order by BBMECH"));
    q.open();
    for (bool more = q.first(); more; more = q.next())
        lines << q.value(QStringLiteral("BBMNAM")).toString() + QStringLiteral("   ")
                     + q.value(QStringLiteral("BBEMPN")).toString();
    q.close();
    return lines;
}

bool mailAll(ReportContext &context, const QList<Produced> &files)
{
    bool allSent = true;
    // A failed mail does not stop the loop: the remaining files are still mailed, and only the
    // result turns false.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Produced &p = files.at(i);
        // Asked to end: no further mail starts, and no further connection (the host's for the address, the
        // mail server's) opens. The files stay where they were delivered; the log names the mails left out.
        if (const int sig = terminationSignal()) {
            QStringList left;
            for (qsizetype j = i; j < files.size(); ++j)
                left << files.at(j).target;
            // cutShort marks the run as interrupted; the message counts the skipped mails and the
            // total, for example 3 of 5 when the signal comes before the third of five mails.
            RunFailure failure;
            failure.message =
                QStringLiteral("Wysyłanie maili do TETA przerwane na sygnał %1: pominięto %2 z %3 maili.")
                    .arg(signalName(sig)).arg(left.size()).arg(files.size());
            failure.details = QStringLiteral("Pominięte pliki: ") + left.join(QStringLiteral(", "));
            failure.cutShort = true;
            throw RunFailed(failure);
        }
        status(context, p.mailStatus + p.target);
        if (!WyslijMailTETA(context, p.target, p.mailTitle, p.delivered))
            allSent = false;
    }
    return allSent;
}

} // namespace

void runTetaBranchExport(ReportContext &context)
{
    if (!context.state || !context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    ReportState &state = *context.state;
    ShellServices &shell = shellOf(context);
    TDM &dm = *context.localDb;

    // 1-4. The choices, the confirmation, or the test variant's folder.
    state.SendToTeta = true;
    if (!showParamDialog(context, ParamMode::WorkingTimeExport, 35, QStringLiteral("Export danych o czasie pracy do TETA")))
        return;
    const bool sending = state.SendToTeta;
    // Only the sending variant asks for confirmation, while the test variant needs a folder
    // instead; cancelling either one ends the run with nothing done.
    if (sending && !AskConfirm(QString(), context.parent))
        return;
    QString suffix = kSuccess;
    QString testFolder;
    if (!sending) {
        testFolder = shell.pickFolder(QStringLiteral("Folder plików TETA"));
        if (testFolder.isEmpty())
            return;
    }
    const auto chosen = [&state](const char *name) {
        // A kind counts as chosen only when its parameter is exactly "1"; a missing parameter
        // defaults to empty.
        return GetParam(state.reportVars, QString::fromLatin1(name), QString()) == QLatin1String("1");
    };
    const bool overtime = chosen("Overtime");
    const bool returns = chosen("OvertimeReturns");
    const bool invoiced = chosen("InvoicedHours");
    const bool shifts = chosen("ShiftPattern");
    // The hours are computed on the dialog's hours range and the shift patterns on their own range, also
    // when both are chosen (the dialog's period state holds them the other way round then).
    const auto dateOf = [&state](const char *name) {
        return QDate::fromString(GetParam(state.reportVars, QString::fromLatin1(name), QStringLiteral("D")), Qt::ISODate);
    };
    const QDate hoursFrom = dateOf("OdDaty"), hoursTo = dateOf("DoDaty");
    const QDate shiftFrom = dateOf("OdDatySP"), shiftTo = dateOf("DoDatySP");
    const bool anyHours = overtime || returns || invoiced;
    // With only shift patterns chosen, both pairs get the shift range. With overtime and shifts
    // chosen, gPip holds the hours range and gOd holds the shift range.
    state.gPipOdDaty = anyHours ? hoursFrom : shiftFrom;
    state.gPipDoDaty = anyHours ? hoursTo : shiftTo;
    state.gOdDaty = shifts ? shiftFrom : hoursFrom;
    state.gDoDaty = shifts ? shiftTo : hoursTo;

    // 5-6. The quarter and the branch's copy.
    state.gQuarterStart = FirstDayOfQuarter(state.gPipDoDaty);
    // The copy runs unless developer questions are on and the user answers no.
    if (!developerQuestionsOn() || shell.AskYesNo(QStringLiteral("Czy kopiowac dane z AS400")))
        runWorktimeCopy(WorktimeCopyKind::TETABranch, context);

    // 7. The mechanics left out of the invoiced hours, listed in the window.
    const QString skippedTitle = QStringLiteral("Mechanicy pominięci w pliku godzin zafakturowanych:");
    // The list is cleared first, so a list from an earlier run does not remain when invoiced hours
    // are not chosen.
    shell.showList(skippedTitle, {});
    if (invoiced)
        shell.showList(skippedTitle, excludedMechanics(dm));

    status(context, QStringLiteral("Trwa przygotowanie danych do exportu - proszę czekać - (DO KILKU MINUT)"));
    WaitIndicator cursor;
    const QDate start = state.gPipOdDaty;
    const QDate end = state.gPipDoDaty;
    const int branch = context.settings.branch;
    const TetaSettings teta = TetaSettings::of(context.settings.record);
    QList<Produced> produced;

    // 9. Each chosen kind: its procedure, then its files.
    const auto process = [&](const QString &topic, const std::function<void()> &procedure,
                             const QList<TetaBranchFile> &files) {
        // Each kind's procedure fills the local tables that the SQL of its files reads, so the
        // procedure has to run before any of its files is written.
        status(context, (sending ? QStringLiteral("Trwa przetwarzanie danych o ")
                                 : QStringLiteral("Trwa testowe przetwarzanie danych o "))
                            + topic + QStringLiteral(" - proszę czekać"));
        procedure();
        status(context, sending ? QStringLiteral("Trwa wyprowadzanie danych do pliku csv - proszę czekać")
                                : QStringLiteral("Trwa wyprowadzanie danych do testowego pliku csv - proszę czekać"));
        for (const TetaBranchFile kind : files) {
            const BranchFile &f = kBranchFiles[int(kind)];
            // context.now() is read for each file, so files built across a minute boundary carry
            // different times.
            const QString name = tetaFileName(QString::fromLatin1(f.prefix), teta.dealer, context.now());
            // The test variant puts every file in the picked folder; the sending variant puts each
            // one in its own TETA folder from the settings.
            const QString target = sending ? tetaTargetPath(teta.*(f.folder), name) : tetaTargetPath(testFolder, name);
            const QString local = localPath(name);
            // A file not written now is never delivered: an earlier one of that name may still lie there.
            const bool delivered = SaveQueryToCSV(dm, shell, local, tetaBranchFileSql(kind, !sending))
                                   && deliverTetaFile(context, local, target);
            if (!delivered)
                suffix = kFailure;
            // Every file is recorded, delivered or not, so each one gets a mail in the sending
            // variant.
            produced << Produced{target, delivered, QString::fromUtf8(f.mailTitle), QString::fromUtf8(f.mailStatus)};
            status(context, QStringLiteral("Koniec procedury tworzenia pliku ") + QString::fromUtf8(f.closingWords)
                                + QStringLiteral(" do TETA"));
        }
    };
    if (overtime) {
        QList<TetaBranchFile> files{TetaBranchFile::OvertimeNight};
        // Overtime always yields the night file; the 50 and 100 files are added only when the
        // hours end in a quarter's last month.
        if (isQuarterEnd(end))
            files << TetaBranchFile::Overtime50 << TetaBranchFile::Overtime100;
        process(QStringLiteral("Nadgodzinach"),
                [&] { runPipOvertime(dm, start, end, branch, state.gQuarterStart); }, files);
    }
    if (returns)
        process(QStringLiteral("Odebranych nadgodzinach"),
                [&] { runPipOvertimeRet(dm, start, end, branch, state.gQuarterStart); },
                {TetaBranchFile::OvertimeReturns});
    if (invoiced)
        process(QStringLiteral("Godzinach zafakturowanych"),
                [&] { runPipInvHours(dm, start, end, branch, teta.excludedClass); },
                {TetaBranchFile::InvoicedHours});
    if (shifts)
        process(QStringLiteral("Harmonogramach"),
                [&] { runPipShiftPattern(dm, state.gOdDaty, state.gDoDaty, branch); },
                {TetaBranchFile::ShiftPatterns});
    // The procedures' work is committed once all files are written and before any mail opens a
    // connection.
    dm.commitAndRestart();

    // 11. The mails of the sending variant; a mail the server did not accept makes the run end in error.
    if (sending && !mailAll(context, produced))
        suffix = kFailure;

    status(context, QStringLiteral("Koniec procedury exportu plików do TETA"));
    shell.ShowInfo(QStringLiteral("Procedura exportu plików do TETA ") + suffix);
    shell.showList(QString(), {});
}

void runTetaAllExport(ReportContext &context, const TetaBonusStep &bonusStep)
{
    if (!context.state || !context.localDb)
        throw DataError(QStringLiteral("Brak połączenia z bazą danych."));
    ReportState &state = *context.state;
    ShellServices &shell = shellOf(context);
    TDM &dm = *context.localDb;

    // 1-3. The right and the month.
    if (!refreshAndCheckReportRight(context, QStringLiteral("plqk0pq01"), QStringLiteral("TETA-ALL")))
        return;
    if (!showParamDialog(context, ParamMode::PeriodMonth, 19,
                         QStringLiteral("Export danych o czasie pracy do TETA - poziom MZLT")))
        return;

    // 4-5. The copy of every branch.
    status(context, QStringLiteral("Pobieranie danych z AS400"));
    state.gQuarterStart = FirstDayOfQuarter(state.gPipDoDaty);
    if (!developerQuestionsOn() || shell.AskYesNo(QStringLiteral("Czy kopiowac dane z AS400")))
        runWorktimeCopy(WorktimeCopyKind::TETAAll, context);

    status(context, QStringLiteral("Trwa przygotowanie danych do exportu - proszę czekać - (DO KILKU MINUT)"));
    WaitIndicator cursor;
    const QDate start = state.gPipOdDaty;
    const QDate end = state.gPipDoDaty;
    const int branch = context.settings.branch;
    const TetaSettings teta = TetaSettings::of(context.settings.record);
    const InstallSettings installation = context.installation ? *context.installation : InstallSettings::load();
    // A privileged user is asked for each file whether to copy it to the server; other users
    // always deliver.
    const bool privileged = isPrivilegedUser(context.settings.userId, installation.privilegedUserIds());
    QList<Produced> produced;
    bool allDelivered = true;

    const auto writeAndDeliver = [&](const char *prefix, const QString &folder, const QString &sql,
                                     const char *mailTitle, const char *mailStatus) {
        const QString name = tetaFileName(QString::fromLatin1(prefix), QString(), context.now());
        const QString target = tetaTargetPath(folder, name);
        const QString local = localPath(name);
        bool delivered = false;
        // A file that was not written makes the run fail, but it is still recorded, so its mail
        // reports the error.
        if (!SaveQueryToCSV(dm, shell, local, sql)) {
            // A file not written now is never delivered: an earlier one of that name may still lie there.
            allDelivered = false;
        } else if (!privileged || shell.AskYesNo(QStringLiteral("Czy kopiować plik na serwer ?"))) {
            // A privileged user may keep the file local; that is no failure.
            delivered = deliverTetaFile(context, local, target);
            allDelivered = allDelivered && delivered;
        }
        // A privileged user who keeps a file local still gets its mail, with the not-added body
        // and no attachment.
        produced << Produced{target, delivered, QString::fromUtf8(mailTitle), QString::fromUtf8(mailStatus)};
    };

    // 6-8. Overtime; its file at the end of a quarter.
    status(context, QStringLiteral("Trwa przetwarzanie danych o Nadgodzinach - proszę czekać"));
    runPipOvertime(dm, start, end, branch, state.gQuarterStart);
    status(context, QStringLiteral("Trwa wyprowadzanie danych o Nadgodzinach do pliku csv - proszę czekać"));
    // OT_ALL_ is written only at a quarter end; in other months there is no overtime file, though
    // the overtime procedure still runs.
    if (isQuarterEnd(end)) {
        writeAndDeliver("OT_ALL_", teta.folderOt50, tetaAllOvertimeSql(), "Zarejestrowane nadgodziny 50/100",
                        "Wysyłanie maila z plikiem Nadgodzin ");
        status(context, QStringLiteral("Koniec procedury tworzenia pliku Nadgodzin 50/100 do TETA"));
    }

    // 9. Invoiced hours with the night hours.
    status(context, QStringLiteral("Trwa przetwarzanie danych o Godzinach zafakturowanych i Nocnych - proszę czekać"));
    runPipInvHours(dm, start, end, branch, teta.excludedClass);
    status(context, QStringLiteral("Trwa wyprowadzanie danych o Godzinach zafakturowanych i Nocnych do pliku csv - proszę czekać"));
    // IH_ALL_ is always written, and this export produces no separate night file.
    writeAndDeliver("IH_ALL_", teta.folderIh, tetaAllInvoicedAndNightSql(), "Godziny zafakturowane i godziny nocne",
                    "Wysyłanie maila z plikiem Zafakturowanych godzin ");
    status(context, QStringLiteral("Koniec procedury tworzenia pliku Godzin zafakturowanych i Nocnych do TETA"));

    // 10. Bonuses: only from a month rebuilt in this run, never from what PIP_SUM held before.
    status(context, QStringLiteral("Trwa przetwarzanie danych o Bonusach mechaników - proszę czekać"));
    // runPipMain runs before the bonus step in every run, whether or not the step then rebuilds
    // the month.
    runPipMain(dm, start, end, branch, QStringLiteral("TETA_ALL"));
    // A missing step counts as no rebuild, so the run ends in error and no bonus file is written.
    const bool rebuilt = bonusStep && bonusStep(context);
    dm.commitAndRestart();
    if (rebuilt) {
        status(context, QStringLiteral("Trwa wyprowadzanie danych o Bonusach mechaników do pliku csv - proszę czekać"));
        // The bonus file goes to the invoiced-hours folder, and its rows are selected by the
        // dialog's month and year together with the period dates.
        writeAndDeliver("BONUS_ALL_", teta.folderIh, tetaAllBonusSql(state.gMonth, state.gYear, start, end),
                        "Bonusy mechaników", "Wysyłanie maila z plikiem Zafakturowanych godzin ");
        status(context, QStringLiteral("Koniec procedury tworzenia pliku o Bonusach mechaników do TETA"));
    } else {
        allDelivered = false;
        shell.ShowInfo(QStringLiteral("Zbiór BONUS_ALL_ nie został utworzony: podsumowanie miesiąca (PIP_SUM) "
                                      "nie zostało przeliczone w tym przebiegu."));
    }

    // 11-12. The mails of every file built.
    const bool allSent = mailAll(context, produced);
    const QString end12 = QStringLiteral("Koniec procedury exportu zbiorczych plików MZLT do TETA");
    status(context, end12);
    // The plain closing text means every file reached TETA and every mail was accepted; otherwise
    // kFailure is appended.
    shell.ShowInfo(allDelivered && allSent ? end12 : end12 + kFailure);
}

} // namespace brx
