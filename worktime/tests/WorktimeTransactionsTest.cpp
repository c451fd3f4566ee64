// The local work of a working-time run as other processes see it: a card run's month of PIP_SUM is committed
// before the save dialog and seen by another process (isql-fb on the same program folder) while this one
// stays open; nothing of ours is open during the period dialog, the save dialog or after the run; a chain
// whose step fails leaves nothing of its work behind.

#include "data/LocalDbError.h"
#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/LocalTransactions.h"
#include "worktime/WorktimeFrontEnd.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

// One number a select of another process gives: isql-fb on the program folder's database, as a second copy
// of the program would read it. -1 (with the output) when it cannot say.
qlonglong seenByAnotherProcess(const QString &select, QString *output)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        *output = QStringLiteral("isql-fb not found");
        return -1;
    }
    QProcess p;
    p.setProgram(isql);
    p.setArguments({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-password"),
                    InstallSettings::load().localDatabasePassword(), TDM::databasePath()});
    p.start();
    if (!p.waitForStarted(10000)) {
        *output = p.errorString();
        return -1;
    }
    p.write(select.toUtf8() + ";\nexit;\n");
    p.closeWriteChannel();
    // Another process that had to wait for our rows would hang here.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        *output = QStringLiteral("isql-fb did not end within 20 s: ") + QString::fromUtf8(p.readAll());
        return -1;
    }
    *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    static const QRegularExpression number(QStringLiteral("^\\s*(-?\\d+)\\s*$"), QRegularExpression::MultilineOption);
    qlonglong value = -1;
    for (auto it = number.globalMatch(*output); it.hasNext();)
        value = it.next().captured(1).toLongLong();
    return value;
}

qlonglong localCount(TDM &dm, const QString &sql)
{
    Query &q = dm.qryTmpHdrFB();
    dm.OpenIBQuery(q, sql);
    const qlonglong n = q.value(0).toLongLong();
    q.close();
    dm.endWork(true);
    return n;
}

TEST(WorktimeTransactions, CardRunCommitsTheMonthBeforeTheSaveDialogForOtherProcesses)
{
    ReportBench bench(QStringLiteral("PLQK0PD01"));
    DialogDriver dialog(bench);
    dialog.drive = [&bench](ParamDialog &d) {
        expectNoOpenLocalTransaction(bench.localDb, QStringLiteral("the period dialog"));
        d.btnOKClick();
    };
    const QString monthRows = QStringLiteral("select count(*) from PIP_SUM where DATA_MM = 11 and DATA_YY = 2026");
    qlonglong seenAtSaveDialog = -1;
    QString output;
    dialog.dialogs.whenShown = [&](const ScriptedDialogs::Shown &shown) {
        expectNoOpenLocalTransaction(bench.localDb, QStringLiteral("the ") + shown.kind + QStringLiteral(" dialog"));
        if (shown.kind == QLatin1String("save"))
            seenAtSaveDialog = seenByAnotherProcess(monthRows, &output);
    };
    dialog.dialogs.expectSaveFile(QString()).expectMessage(QStringLiteral("Wydruki"));

    const ReportRegistry::Result result = bench.run(QStringLiteral("MIPIPCalMonthClick"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    ASSERT_EQ(bench.state.gMonth, 11);
    ASSERT_EQ(bench.state.gYear, 2026);
    expectNoOpenLocalTransaction(bench.localDb, QStringLiteral("after the card run"));

    // This program stays open; another one reads the month's rows at once, one per person of the card.
    const qlonglong seenAfter = seenByAnotherProcess(monthRows, &output);
    const qlonglong persons = localCount(bench.localDb, QStringLiteral("select count(*) from PIP_MECH"));
    ASSERT_GT(persons, 0);
    EXPECT_EQ(seenAtSaveDialog, persons) << output.toStdString();
    EXPECT_EQ(seenAfter, persons) << output.toStdString();
}

// A chain of the dealer's clockings whose procedure writes a marker row; its generator fails or not.
WorktimeFrontEnd markerChain(bool generatorFails)
{
    WorktimeFrontEnd chain;
    chain.title = QStringLiteral("Test");
    chain.copy = WorktimeCopyKind::Clockings;
    chain.procedure = [](TDM &dm, const QDate &, const QDate &, int) {
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("insert into MAIL_CONFIG (PAR1, LIB, BRANCH, MAIL_TO, MAIL_CC) "
                                                   "values ('CHAIN_MARKER', 'PLQK0PD04', '1', 'x@example.pl', '')"));
    };
    chain.generatorFor = [generatorFails](const QString &) -> std::function<void(ReportContext &)> {
        return [generatorFails](ReportContext &context) {
            // The generator's own writes come after the procedure's.
            context.localDb->ExecIBSQL(context.localDb->qryIBtmp(),
                                       QStringLiteral("update MAIL_CONFIG set MAIL_CC = 'written' where PAR1 = 'CHAIN_MARKER'"));
            if (generatorFails)
                throw DataError(QStringLiteral("Generator zawiódł."));
        };
    };
    chain.endStatus = QStringLiteral("Koniec");
    return chain;
}

TEST(WorktimeTransactions, ChainCommitsWhatItBuiltWhenItEndsWellAndRollsBackWhenAStepFails)
{
    const QString marker = QStringLiteral("select count(*) from MAIL_CONFIG where PAR1 = 'CHAIN_MARKER' and MAIL_CC = 'written'");
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the generator fails" : "the run ends well");
        ReportBench bench(QStringLiteral("PLQK0PD04"));
        DialogDriver dialog(bench);
        dialog.drive = [](ParamDialog &d) { d.btnOKClick(); };
        ReportContext context = bench.context();
        if (fails)
            EXPECT_THROW(runWorktimeFrontEnd(context, markerChain(true)), DataError);
        else
            EXPECT_NO_THROW(runWorktimeFrontEnd(context, markerChain(false)));
        expectNoOpenLocalTransaction(bench.localDb, QStringLiteral("after the chain"));
        QString output;
        EXPECT_EQ(seenByAnotherProcess(marker, &output), fails ? 0 : 1) << output.toStdString();
        EXPECT_EQ(localCount(bench.localDb, marker), fails ? 0 : 1);
    }
}

} // namespace
