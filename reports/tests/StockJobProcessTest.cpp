// The unattended stock job run as a scheduler runs it: the built program with a command-line argument, a
// program folder of its own, the stand-in host and an SMTP server on loopback.
#include "app/ProgramServices.h"
#include "app/Startup.h"
#include "core/RunFolder.h"
#include "core/Termination.h"
#include "core/InstallSettings.h"
#include "data/fDM.h"
#include "mail/tests/SmtpSink.h"
#include "reports/tests/ReportTestSupport.h"
#include "run/ReportRegistry.h"
#include "testing/JobInstallation.h"
#include "testing/PinnedToday.h"
#include "testing/ScriptedDialogs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <csignal>

using namespace brx;
using namespace brx::testing;
using brx::mail::testing::SmtpSink;

namespace {

// Whether the process has SIGTERM in hand (takesSigterm), waiting up to `ms` for it.
bool catchesSigterm(qint64 pid, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!takesSigterm(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

struct JobRun
{
    int exitCode = -1;
    QString output; // standard error of the program
};

class StockJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        demoHost();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(sink.startError().isEmpty()) << sink.startError().toStdString();
        writeInstallation(sink.port());
    }

    // The installation settings of the program folder, with the mail server on `smtpPort`.
    void writeInstallation(int smtpPort)
    {
        const InstallSettings::Values values =
            jobInstallation(smtpPort, QStringLiteral("helpdesk@importer.example.pl, serwis@importer.example.pl"));
        QString error;
        ASSERT_TRUE(InstallSettings::write(folder.filePath(QStringLiteral("ReportsBRX.ini")), values, &error))
            << error.toStdString();
    }

    // Adds a MAIL_CONFIG row to this program folder's local database.
    void addMailConfig(const QString &par1, const QString &lib, const QString &branch, const QString &to)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("mailcfg"));
            db.setDatabaseName(folder.localDatabasePath());
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into MAIL_CONFIG (PAR1, LIB, BRANCH, MAIL_TO, MAIL_CC) values (?, ?, ?, ?, '')"));
            q.addBindValue(par1);
            q.addBindValue(lib);
            q.addBindValue(branch);
            q.addBindValue(to);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("mailcfg"));
    }

    JobRun run(const QString &argument)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRX_PROGRAM_DIR"), folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(builtProgramDir() + QStringLiteral("/ReportsBRX"), {argument});
        JobRun r;
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            r.output = QStringLiteral("(did not end)");
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.output = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QStringList stockPdfs() const
    {
        QStringList pdfs = filesInTmp();
        pdfs = pdfs.filter(QRegularExpression(QStringLiteral("_StanMag_[^/]*\\.pdf$")));
        return pdfs;
    }

    // Every file below tmp/, hidden ones too, with its path: each run writes its PDF into a folder of its own.
    QStringList filesInTmp() const
    {
        QStringList found;
        QDirIterator it(folder.filePath(QStringLiteral("tmp")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    }

    // Everything below tmp/, folders too: what a run left behind.
    QStringList leftInTmp() const
    {
        QStringList found;
        QDirIterator it(folder.filePath(QStringLiteral("tmp")), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    }

    QString log() const
    {
        QFile f(folder.filePath(QStringLiteral("log/log_txt.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TempProgramFolder folder;
    SmtpSink sink;
};

} // namespace

TEST_F(StockJob, WritesThePdfAndMailsItToTheConfiguredRecipients)
{
    // The stock is today's: the mail and the file name carry the day the program's clock gives.
    PinnedToday day(QDate(2027, 3, 8));
    const JobRun r = run(QStringLiteral("STANMAG+PWT+PL04"));
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString() << log().toStdString();
    // The PDF was the run's own, mailed by the time the run ended: its folder went with the run.
    EXPECT_EQ(leftInTmp(), QStringList());

    const QList<SmtpSink::Received> mails = sink.received();
    ASSERT_EQ(mails.size(), 1);
    const SmtpSink::Received &m = mails.first();
    QString pdfName;
    for (const QJsonValue &v : m.parsed.value(QStringLiteral("parts")).toArray())
        if (v.toObject().value(QStringLiteral("filename")).toString().endsWith(QStringLiteral(".pdf")))
            pdfName = v.toObject().value(QStringLiteral("filename")).toString();
    EXPECT_TRUE(pdfName.startsWith(QStringLiteral("PL04_StanMag_20270308_"))) << pdfName.toStdString();
    EXPECT_EQ(m.rcptTo, (QStringList{QStringLiteral("magazyn@tirmar.example.pl"),
                                     QStringLiteral("kierownik@tirmar.example.pl")}));
    const QString today = QStringLiteral("2027-03-08");
    const QJsonObject headers = m.parsed.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("Subject")).toString(),
              QStringLiteral("Stan magazynu na dzien: ") + today + QStringLiteral(" dla Wroclaw"));

    QString html;
    QByteArray pdf;
    for (const QJsonValue &v : m.parsed.value(QStringLiteral("parts")).toArray()) {
        const QJsonObject part = v.toObject();
        const QByteArray data = QByteArray::fromBase64(part.value(QStringLiteral("data")).toString().toLatin1());
        if (part.value(QStringLiteral("content_type")).toString() == QLatin1String("text/html"))
            html = QString::fromUtf8(data);
        else if (part.value(QStringLiteral("filename")).toString() == pdfName)
            pdf = data;
    }
    EXPECT_TRUE(html.contains(QStringLiteral("W załączeniu przesyłam stan magazynu na dzień: ") + today
                              + QStringLiteral(" dla Wrocław<br>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("helpdesk@importer.example.pl lub serwis@importer.example.pl<br>")));
    ASSERT_FALSE(pdf.isEmpty());
    const QString saved = folder.filePath(QStringLiteral("received.pdf"));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    const QString text = pdfText(saved);
    EXPECT_TRUE(text.contains(QStringLiteral("Stan magazynu z pracami w toku"))) << text.left(1500).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Oddział 1: Wrocław")));
}

// Two jobs of one dealer started together (one second, one PDF name): each mails the PDF of its own branch,
// from a file of its own.
TEST_F(StockJob, TwoJobsAtOnceMailTheirOwnPdfs)
{
    addMailConfig(QStringLiteral("STANMAG+PWT+PL04A"), QStringLiteral("PLQK0PD04"), QStringLiteral("1"),
                  QStringLiteral("wroclaw@tirmar.example.pl"));
    addMailConfig(QStringLiteral("STANMAG+PWT+PL04B"), QStringLiteral("PLQK0PD04"), QStringLiteral("2"),
                  QStringLiteral("legnica@tirmar.example.pl"));
    QProcess jobs[2];
    const QString arguments[2] = {QStringLiteral("STANMAG+PWT+PL04A"), QStringLiteral("STANMAG+PWT+PL04B")};
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRX_PROGRAM_DIR"), folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        jobs[i].setProcessEnvironment(env);
        jobs[i].start(builtProgramDir() + QStringLiteral("/ReportsBRX"), {arguments[i]});
    }
    for (QProcess &p : jobs) {
        ASSERT_TRUE(p.waitForFinished(180000)) << "did not end";
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << log().toStdString();
    }
    const QList<SmtpSink::Received> mails = sink.received();
    ASSERT_EQ(mails.size(), 2);
    for (const SmtpSink::Received &m : mails) {
        const bool wroclaw = m.rcptTo == QStringList{QStringLiteral("wroclaw@tirmar.example.pl")};
        SCOPED_TRACE(m.rcptTo.join(QLatin1Char(',')).toStdString());
        QByteArray pdf;
        for (const QJsonValue &v : m.parsed.value(QStringLiteral("parts")).toArray())
            if (v.toObject().value(QStringLiteral("filename")).toString().startsWith(QStringLiteral("PL04_StanMag_")))
                pdf = QByteArray::fromBase64(v.toObject().value(QStringLiteral("data")).toString().toLatin1());
        ASSERT_FALSE(pdf.isEmpty());
        const QString saved = folder.filePath(wroclaw ? QStringLiteral("wroclaw.pdf") : QStringLiteral("legnica.pdf"));
        QFile f(saved);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size());
        f.close();
        const QString text = pdfText(saved);
        EXPECT_TRUE(text.contains(wroclaw ? QStringLiteral("Oddział 1: Wrocław") : QStringLiteral("Oddział 2: Legnica")))
            << text.left(800).toStdString();
        EXPECT_FALSE(text.contains(wroclaw ? QStringLiteral("Oddział 2: Legnica") : QStringLiteral("Oddział 1: Wrocław")));
    }
    EXPECT_EQ(leftInTmp(), QStringList());
}

TEST_F(StockJob, FailuresEndWithANonZeroCodeAndALogLine)
{
    addMailConfig(QStringLiteral("STANMAG+PWT+PLZLA"), QStringLiteral("PLQK0PD04.X; --"), QStringLiteral("1"),
                  QStringLiteral("magazyn@tirmar.example.pl"));
    addMailConfig(QStringLiteral("STANMAG+PWT+PLODR"), QStringLiteral("PLQK0PD04"), QStringLiteral("1"),
                  QStringLiteral("odrzuc@tirmar.example.pl"));
    addMailConfig(QStringLiteral("STANMAG+PWT+PLHOST"), QStringLiteral("PLQK0PD77"), QStringLiteral("1"),
                  QStringLiteral("magazyn@tirmar.example.pl"));
    struct Case
    {
        const char *name;
        const char *argument;
        const char *logText;
        const char *toldOnce = nullptr; // on standard error exactly once
    };
    const Case cases[] = {
        {"no MAIL_CONFIG row", "STANMAG+PWT+PL99", "Brak wiersza w tabeli MAIL_CONFIG"},
        {"library that is not a name", "STANMAG+PWT+PLZLA", "Niepoprawna biblioteka"},
        {"library missing on the host", "STANMAG+PWT+PLHOST", "StanmagazynuPwTClick"},
        // The PDF was written, the mail failed.
        {"recipient refused by the server", "STANMAG+PWT+PLODR", "WyslijSTANMAGPlikMail", "Mail nie został wysłany"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder.filePath(QStringLiteral("tmp"))).removeRecursively();
        QDir().mkpath(folder.filePath(QStringLiteral("tmp")));
        const JobRun r = run(QString::fromLatin1(c.argument));
        EXPECT_NE(r.exitCode, 0) << r.output.toStdString();
        EXPECT_NE(r.exitCode, -1) << "the job waited";
        EXPECT_TRUE(log().contains(QString::fromUtf8(c.logText))) << log().toStdString();
        // A failed job leaves nothing behind either.
        EXPECT_EQ(leftInTmp(), QStringList());
        if (c.toldOnce) {
            EXPECT_EQ(r.output.count(QString::fromUtf8(c.toldOnce)), 1) << r.output.toStdString();
        }
    }
    EXPECT_TRUE(sink.received().isEmpty());
}

// A damaged layout stops the job before anything is printed: the log names the file, its line and what is
// wrong, the job ends with a non-zero code (not a crash), nothing is mailed and its work folder goes with it.
TEST_F(StockJob, ADamagedLayoutIsNamedInTheLogAndNothingIsMailed)
{
    const QString layoutPath = folder.filePath(QStringLiteral("Reports/StanMagazynuPwTNaTeraz.fr3"));
    QFile shipped(layoutPath);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray original = shipped.readAll();
    shipped.close();
    struct Case
    {
        const char *name;
        QByteArray from, to;
        const char *line;  // as the message gives it
        const char *cause;
    };
    const Case cases[] = {
        {"an expression two thousand brackets deep", "[TRIM(frxFirma.ILCONM)]",
         "[" + QByteArray(2000, '(') + "TRIM(frxFirma.ILCONM)" + QByteArray(2000, ')') + "]", "w wierszu 5 pliku",
         "ponad 100 poziomów zagnieżdżenia"},
        {"a page of nan by nan millimetres", "size=\"A4\"", "size=\"nanxnan\"", "(wiersz 3,",
         "nieznany rozmiar strony"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(original.contains(c.from));
        QFile damaged(layoutPath);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(original).replace(c.from, c.to));
        damaged.close();
        QFile::remove(folder.filePath(QStringLiteral("log/log_txt.log")));
        const JobRun r = run(QStringLiteral("STANMAG+PWT+PL04"));
        EXPECT_GT(r.exitCode, 0) << r.output.toStdString();
        const QString logged = log();
        EXPECT_TRUE(logged.contains(QStringLiteral("StanMagazynuPwTNaTeraz.fr3"))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QString::fromUtf8(c.line))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QString::fromUtf8(c.cause))) << logged.toStdString();
        EXPECT_EQ(leftInTmp(), QStringList());
    }
    EXPECT_TRUE(sink.received().isEmpty());
}

// The program left open at the workstation (here in this process: its start-up opens the local database and
// leaves no transaction open) while a second interactive copy starts and the scheduler runs the job as
// another process on the same program folder: the job reads the row the program committed, mails, ends with
// 0, and the program goes on working.
TEST_F(StockJob, RunsWhileTheProgramIsOpenAndReadsWhatItCommitted)
{
    ScriptedDialogs dialogs;
    const StartupArguments arguments = StartupArguments::recognise({});
    const InstallSettings installation = InstallSettings::load();
    ProgramServices program(arguments, installation);
    ReportRegistry registry;
    Startup::Services services = program.startupServices();
    services.login = [](TfrmMain &) { return true; }; // the host is not needed here
    Startup startup(arguments, registry, installation.privilegedUserIds(), services);
    ASSERT_TRUE(startup.prepare()) << dialogs.lastText().toStdString();
    TDM &dm = *program.dataModule();
    ASSERT_TRUE(dm.isConnected());
    ASSERT_FALSE(dm.inTransaction());

    dm.ExecIBSQL(dm.qryIBtmp(),
                 QStringLiteral("insert into MAIL_CONFIG (PAR1, LIB, BRANCH, MAIL_TO, MAIL_CC) "
                                "values (:par1, 'PLQK0PD04', '1', 'nocny@tirmar.example.pl', '')"),
                 {{QStringLiteral("par1"), QStringLiteral("STANMAG+PWT+PL04NOC")}});
    dm.commitAndRestart();

    // A second interactive copy: it opens the same database and waits at its login until its smoke time ends.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRX_PROGRAM_DIR"), folder.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BRX_SMOKE_EXIT_MS"), QStringLiteral("8000"));
    second.setProcessEnvironment(env);
    second.start(builtProgramDir() + QStringLiteral("/ReportsBRX"), QStringList());
    ASSERT_TRUE(second.waitForStarted());
    // Seen attached by this process's engine (the monitoring tables cover every process in Classic mode).
    bool attached = false;
    const QDeadlineTimer deadline(30000);
    while (!attached && !deadline.hasExpired() && second.state() == QProcess::Running) {
        dm.commitAndRestart(); // a fresh look at the monitoring tables
        attached = dm.OpenIBQuery(dm.qryTmpHdrFB(),
                                  QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SERVER_PID = :pid"),
                                  {{QStringLiteral("pid"), second.processId()}})
                   && dm.qryTmpHdrFB().value(0).toInt() > 0;
        dm.qryTmpHdrFB().close();
        if (!attached)
            second.waitForFinished(100);
    }
    EXPECT_TRUE(attached) << "the second copy did not attach the local database";

    const JobRun r = run(QStringLiteral("STANMAG+PWT+PL04NOC"));
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString() << log().toStdString();
    const QList<SmtpSink::Received> mails = sink.received();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.first().rcptTo, QStringList{QStringLiteral("nocny@tirmar.example.pl")});
    EXPECT_EQ(leftInTmp(), QStringList());

    // The program goes on: it reads and writes its database after the job has ended.
    dm.commitAndRestart();
    ASSERT_TRUE(dm.OpenIBQuery(dm.qryTmpHdrFB(), QStringLiteral("select count(*) from MAIL_CONFIG where PAR1 starting with 'STANMAG+PWT+PL04'")));
    EXPECT_EQ(dm.qryTmpHdrFB().value(0).toInt(), 2);
    dm.qryTmpHdrFB().close();
    dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("delete from MAIL_CONFIG where PAR1 = 'STANMAG+PWT+PL04NOC'"));
    dm.commitAndRestart();

    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("Nie można otworzyć lokalnej bazy danych"))) << log().toStdString();
}

// SIGTERM while the job waits on a mail server that accepted the connection and says nothing: the job ends at
// once with 128 + the signal, the local database closed (a normal exit), and its folder goes with it.
TEST_F(StockJob, EndsCleanlyOnSigtermWhileTheMailServerIsSilent)
{
    brx::mail::testing::SilentLoopbackServer silent;
    ASSERT_NE(silent.port(), 0);
    writeInstallation(silent.port());

    // SIGHUP (a closing terminal) as SIGTERM.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalName(sig).toStdString());
        QDir(folder.filePath(QStringLiteral("tmp"))).removeRecursively();
        QDir().mkpath(folder.filePath(QStringLiteral("tmp")));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRX_PROGRAM_DIR"), folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(builtProgramDir() + QStringLiteral("/ReportsBRX"), {QStringLiteral("STANMAG+PWT+PL04")});
        ASSERT_TRUE(p.waitForStarted());
        // The mail step has begun once its status is logged... the PDF of step one is there before it.
        QElapsedTimer waited;
        waited.start();
        while (stockPdfs().isEmpty() && waited.elapsed() < 60000 && p.state() == QProcess::Running)
            QThread::msleep(100);
        ASSERT_EQ(stockPdfs().size(), 1) << log().toStdString();
        // SIGTERM the moment the job has connected, SIGINT once it has waited a while for the greeting.
        ASSERT_TRUE(silent.waitForClient(60000)) << "the job did not reach the mail server";
        // Only the whole PDF: no temporary or half-written file.
        EXPECT_EQ(filesInTmp(), stockPdfs());
        EXPECT_TRUE(pdfText(stockPdfs().value(0)).contains(QStringLiteral("Stan magazynu")));
        if (sig == SIGINT)
            QThread::msleep(1500);
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(20000)) << "still running after the signal";
        EXPECT_LT(ending.elapsed(), 10000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by the signal itself, not by the program";
        EXPECT_NE(p.exitCode(), 0);
        EXPECT_EQ(p.exitCode(), 128 + sig);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        const QString name = signalName(sig);
        EXPECT_TRUE(err.contains(name)) << err.toStdString();
        EXPECT_TRUE(log().contains(QStringLiteral("Program kończy pracę na sygnał ") + name)) << log().toStdString();
        EXPECT_EQ(leftInTmp(), QStringList());
    }
}

// A stop that comes once the server accepted the mail (the job waits for its goodbye) ends the job as done:
// exit code 0, so that a scheduler retrying failed runs does not mail again; the mail once, the log saying it
// was sent and that the program ended on the signal, and no work folder left.
TEST_F(StockJob, AStopAfterTheMailWasAcceptedEndsTheJobAsDone)
{
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalName(sig).toStdString());
        const qsizetype mailsBefore = sink.received().size();
        ASSERT_TRUE(sink.holdQuit());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRX_PROGRAM_DIR"), folder.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(builtProgramDir() + QStringLiteral("/ReportsBRX"), {QStringLiteral("STANMAG+PWT+PL04")});
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!sink.quitting() && waited.elapsed() < 90000 && p.state() == QProcess::Running)
            QThread::msleep(10);
        ASSERT_TRUE(sink.quitting()) << "the mail was not accepted: " << log().toStdString();
        ::kill(pid_t(p.processId()), sig);
        sink.releaseQuit();
        ASSERT_TRUE(p.waitForFinished(20000)) << "still running after the signal";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
        EXPECT_EQ(sink.received().size(), mailsBefore + 1);
        EXPECT_TRUE(log().contains(QStringLiteral("Stan magazynu wysłany do: magazyn@tirmar.example.pl")))
            << log().toStdString();
        EXPECT_TRUE(log().contains(QStringLiteral("Program kończy pracę na sygnał ") + signalName(sig)))
            << log().toStdString();
        EXPECT_EQ(leftInTmp(), QStringList());
    }
}

// A job killed outright cannot remove its folder; the next start of the program does, once the job's process
// is gone. While the job runs, another start leaves its folder alone, and in the system's temporary folder it
// removes a folder whose process id now belongs to another process, never one of a running process.
TEST_F(StockJob, AKilledJobsFolderGoesAtTheNextStartALiveOnesStays)
{
    brx::mail::testing::SilentLoopbackServer silent;
    ASSERT_NE(silent.port(), 0);
    writeInstallation(silent.port());
    QProcess job;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRX_PROGRAM_DIR"), folder.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    job.setProcessEnvironment(env);
    job.start(builtProgramDir() + QStringLiteral("/ReportsBRX"), {QStringLiteral("STANMAG+PWT+PL04")});
    ASSERT_TRUE(job.waitForStarted());
    // Waiting for the mail server's greeting, its PDF written.
    ASSERT_TRUE(silent.waitForClient(60000)) << "the job did not reach the mail server" << log().toStdString();
    const QStringList jobLeft = leftInTmp();
    ASSERT_EQ(jobLeft.size(), 2) << jobLeft.join(QLatin1Char(' ')).toStdString(); // its folder and the PDF

    // In the system's temporary folder (the one this test and the program share): a folder of this running
    // process, the same name with another start time (its process id reused), and a name of someone else's.
    const QDir temp(QDir::tempPath());
    RunFolder running(temp.path(), QStringLiteral("zestawienie"));
    ASSERT_TRUE(running.isValid()) << running.errorString().toStdString();
    const QRegularExpressionMatch start =
        QRegularExpression(QStringLiteral("-pid\\d+-(\\d+)-")).match(QFileInfo(running.path()).fileName());
    ASSERT_TRUE(start.hasMatch()) << running.path().toStdString();
    QString reusedName = QFileInfo(running.path()).fileName();
    reusedName.replace(start.capturedStart(1), start.capturedLength(1),
                       QString::number(start.captured(1).toULongLong() + 1));
    ASSERT_TRUE(temp.mkdir(reusedName));
    ASSERT_TRUE(temp.mkdir(QStringLiteral("brx-cudzy")));

    const JobRun beside = run(QStringLiteral("STANMAG+PWT+PL99"));
    EXPECT_NE(beside.exitCode, 0) << beside.output.toStdString();
    EXPECT_EQ(leftInTmp(), jobLeft) << "the running job's folder is left alone";
    EXPECT_TRUE(QFileInfo::exists(running.path()));
    EXPECT_FALSE(temp.exists(reusedName));
    EXPECT_TRUE(temp.exists(QStringLiteral("brx-cudzy")));

    ::kill(pid_t(job.processId()), SIGKILL);
    ASSERT_TRUE(job.waitForFinished(20000));
    EXPECT_EQ(leftInTmp(), jobLeft) << "killed, the job removed nothing";

    const JobRun next = run(QStringLiteral("STANMAG+PWT+PL99"));
    EXPECT_NE(next.exitCode, 0) << next.output.toStdString();
    EXPECT_EQ(leftInTmp(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(running.path()));
    temp.rmdir(QStringLiteral("brx-cudzy"));
}

// An interactive run with its login window open ends on SIGTERM too, the local database closed.
TEST_F(StockJob, AnInteractiveRunEndsOnSigterm)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRX_PROGRAM_DIR"), folder.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(builtProgramDir() + QStringLiteral("/ReportsBRX"), QStringList());
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(3000); // the login window is up
    // On a loaded machine the program may still be loading its libraries, before its first line runs: no
    // program can catch a signal then.
    ASSERT_TRUE(catchesSigterm(p.processId(), 20000)) << "SIGTERM not caught by the program";
    ASSERT_EQ(p.state(), QProcess::Running) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(20000)) << "still running after the signal";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("Program kończy pracę na sygnał SIGTERM"))) << log().toStdString();
}
