// SIGTERM while a long statement of the local database runs, as a process: this test binary runs itself as
// the program (the child case below: termination handlers, data module, registry, event loop), the parent
// sends SIGTERM while the statement computes and expects the statement cancelled, the run's work rolled back,
// no message for the user and the process ended from its event loop with 128 + SIGTERM within seconds.

#include "run/ReportRegistry.h"
#include "data/fDM.h"
#include "core/Termination.h"
#include "testing/TempProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

using namespace brx;

namespace {

const char *const ChildVariable = "BRX_TERMINATION_CHILD";

// Writes a marker row, says so, then computes far longer than any test waits (no page read or written).
class LongLocalStep : public ReportHandler
{
public:
    void run(ReportContext &context) override
    {
        TDM &dm = *context.localDb;
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("insert into MAIL_CONFIG (PAR1, LIB, BRANCH, MAIL_TO, MAIL_CC) "
                                                   "values ('SIGTERM_MARKER', 'PLQK0PD04', '1', 'x@example.pl', '')"));
        std::printf("statement starts\n");
        std::fflush(stdout);
        dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("execute block as declare n bigint = 0; begin "
                                                   "while (n < 100000000000) do n = n + 1; end"));
    }
};

} // namespace

// The program's side; skipped unless the parent case below starts it.
TEST(TerminationDuringLocalWork, ChildProgram)
{
    if (qEnvironmentVariableIsEmpty(ChildVariable))
        GTEST_SKIP() << "started by TerminationDuringLocalWork.SigtermCancelsTheStatementAndEndsTheProgram";
    // As the program's main: the signals taken before the database is attached, the end from the event loop.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::requested, qApp,
                     [](int sig) { QCoreApplication::exit(128 + sig); });
    TDM dm;
    dm.connect();
    ReportRegistry registry;
    registry.add(QStringLiteral("LongLocalStep"), [] { return std::make_unique<LongLocalStep>(); });
    QTimer::singleShot(0, qApp, [&] {
        ReportContext context;
        context.localDb = &dm;
        const ReportRegistry::Result result = registry.run(QStringLiteral("LongLocalStep"), context);
        std::printf("outcome %d, shown %s, transaction %s\n", int(result.outcome), result.failure.toBeShown() ? "yes" : "no",
                    dm.inTransaction() ? "open" : "none");
        std::fflush(stdout);
    });
    const int code = QCoreApplication::exec();
    dm.disconnect();
    std::fflush(nullptr);
    std::_Exit(code);
}

TEST(TerminationDuringLocalWork, SigtermCancelsTheStatementAndEndsTheProgram)
{
    if (!qEnvironmentVariableIsEmpty(ChildVariable))
        GTEST_SKIP();
    brx::testing::TempProgramFolder folder; // the child works on it too (BRX_PROGRAM_DIR)
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TerminationDuringLocalWork.ChildProgram")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains("statement starts") && waited.elapsed() < 60000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        output += child.readAll();
    }
    ASSERT_TRUE(output.contains("statement starts")) << output.toStdString();
    // Well inside the statement.
    QThread::msleep(1500);
    ASSERT_EQ(child.state(), QProcess::Running) << output.toStdString();

    QElapsedTimer took;
    took.start();
    ::kill(pid_t(child.processId()), SIGTERM);
    const bool ended = child.waitForFinished(15000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    output += child.readAll();
    ASSERT_TRUE(ended) << "SIGTERM was not served within 15 s\n" << output.toStdString();
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 128 + SIGTERM) << output.toStdString();
    // Failed, not shown to the user, nothing left open.
    EXPECT_TRUE(output.contains("outcome 1, shown no, transaction none")) << output.toStdString();

    // The step's work is gone.
    TDM dm;
    ASSERT_TRUE(dm.OpenIBQuery(dm.qryTmpHdrFB(),
                               QStringLiteral("select count(*) from MAIL_CONFIG where PAR1 = 'SIGTERM_MARKER'")));
    EXPECT_EQ(dm.qryTmpHdrFB().value(0).toInt(), 0);
    QFile log(folder.filePath(QStringLiteral("log/log_txt.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("przerwane na żądanie zakończenia programu")));
}
