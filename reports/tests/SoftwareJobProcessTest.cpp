// The unattended software statement run as a scheduler runs it: the built program with "software <library>",
// a program folder of its own, the demo stand-in host and an SMTP server on loopback.
#include "core/Clock.h"
#include "core/InstallSettings.h"
#include "core/Termination.h"
#include "data/SettingsStore.h"
#include "mail/tests/SmtpSink.h"
#include "reports/SoftwareSales.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/JobInstallation.h"
#include "testing/PinnedToday.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;
using brx::mail::testing::SmtpSink;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

class SoftwareJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        demoHost();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(sink.startError().isEmpty()) << sink.startError().toStdString();
        const InstallSettings::Values values = jobInstallation(sink.port());
        QString error;
        ASSERT_TRUE(InstallSettings::write(folder.filePath(S("ReportsBRX.ini")), values, &error)) << error.toStdString();
        ASSERT_TRUE(QDir().mkpath(home.filePath(S("Documents"))));
    }

    // The stored settings of the interactive user: dealer 02's library and the software mail recipients.
    void storeSettings(const QString &to, const QString &cc)
    {
        SettingsStore store;
        store.open();
        store.setValue(ust::LIBRARY, S("PLQK0PD02"));
        store.setValue(ust::ODDZIAL, 1);
        store.setValue(ust::SOFT_MAIL_ODB, to);
        store.setValue(ust::SOFT_MAIL_CC, cc);
        QString error;
        ASSERT_TRUE(store.post(&error)) << error.toStdString();
    }

    QString storedLibrary()
    {
        SettingsStore store;
        store.open();
        return store.value(ust::LIBRARY).trimmed();
    }

    int run(const QStringList &arguments, QString *output, const QString &odbcIni = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!odbcIni.isEmpty())
            env.insert(S("ODBCINI"), odbcIni);
        env.insert(S("BRX_PROGRAM_DIR"), folder.path());
        env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
        env.insert(S("HOME"), home.path());
        env.insert(S("XDG_DOCUMENTS_DIR"), home.filePath(S("Documents")));
        p.setProcessEnvironment(env);
        p.start(builtProgramDir() + S("/ReportsBRX"), arguments);
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            *output = S("(did not end)");
            return -1;
        }
        *output = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

    // Replaces the program folder's software template with a copy whose parts pass `perPart` (Python run for each
    // part `n` with its bytes in `data`: it may change `data`, or `continue` to leave the part out).
    void damageTemplate(const char *perPart)
    {
        const QString skeleton = folder.filePath(S("Skeleton/Obroty_software.xlsx"));
        QProcess python;
        python.start(brx::testing::StandinHost::python(),
                     {S("-c"), S("import sys, zipfile\n"
                                 "src = zipfile.ZipFile(sys.argv[1])\n"
                                 "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as out:\n"
                                 "    for n in src.namelist():\n"
                                 "        data = src.read(n)\n")
                                 + S(perPart) + S("        out.writestr(n, data)\n"),
                      skeleton, skeleton + S(".uszkodzony")});
        ASSERT_TRUE(python.waitForFinished(30000) && python.exitCode() == 0)
            << python.readAllStandardError().toStdString();
        ASSERT_TRUE(QFile::remove(skeleton));
        ASSERT_TRUE(QFile::rename(skeleton + S(".uszkodzony"), skeleton));
    }

    QStringList workbooks() const
    {
        QStringList found;
        for (const QString &dir : {home.filePath(S("Documents")), home.path()})
            for (const QString &f : QDir(dir).entryList({S("Obroty_software_*.xlsx")}, QDir::Files))
                found << dir + QLatin1Char('/') + f;
        return found;
    }

    QString log() const
    {
        QFile f(folder.filePath(S("log/log_txt.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The jobs run on the demo's today, 15 December 2026: their "last month" is November 2026, when the demo's
    // licences were received. A case that needs another day pins its own.
    PinnedToday demoToday{QDate(2026, 12, 15)};
    TempProgramFolder folder;
    QTemporaryDir home;
    SmtpSink sink;
};

} // namespace

TEST_F(SoftwareJob, MailsThePreviousMonthAndKeepsTheStoredLibrary)
{
    storeSettings(S("kontroling@tirmar.example.pl;szef@tirmar.example.pl"), S("archiwum@tirmar.example.pl"));
    QString output;
    const int code = run({S("software"), S("PLQK0PD04")}, &output);
    ASSERT_EQ(code, 0) << output.toStdString() << log().toStdString();

    const QList<SmtpSink::Received> mails = sink.received();
    ASSERT_EQ(mails.size(), 1);
    const SmtpSink::Received &m = mails.first();
    EXPECT_EQ(m.rcptTo, (QStringList{S("kontroling@tirmar.example.pl"), S("szef@tirmar.example.pl"),
                                     S("archiwum@tirmar.example.pl")}));
    const QDate from(2026, 11, 1), to(2026, 11, 30);
    const QJsonObject headers = m.parsed.value(S("headers")).toObject();
    EXPECT_EQ(headers.value(S("Subject")).toString(), softwareMailSubject(from, to));
    QString html;
    QByteArray book;
    for (const QJsonValue &v : m.parsed.value(S("parts")).toArray()) {
        const QJsonObject part = v.toObject();
        const QByteArray data = QByteArray::fromBase64(part.value(S("data")).toString().toLatin1());
        if (part.value(S("content_type")).toString() == QLatin1String("text/html"))
            html = QString::fromUtf8(data);
        else if (part.value(S("filename")).toString().startsWith(S("Obroty_software_")))
            book = data;
    }
    EXPECT_TRUE(html.contains(S("W załączeniu przesyłam miesięczne zestawienie sprzedaży software.<br>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(S("W przypadku pytań proszę kontaktować się z helpdesk@importer.example.pl<br>")));
    ASSERT_FALSE(book.isEmpty());
    // The attachment is the workbook of the period (the demo's licences were received in November).
    std::unique_ptr<xlsx::Workbook> wb = xlsx::Workbook::fromData(book, nullptr);
    ASSERT_TRUE(wb);
    xlsx::Worksheet *sheet = wb->sheet(1);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(5, 1), S("Okres: od ") + from.toString(Qt::ISODate) + S(" do ") + to.toString(Qt::ISODate));
    // The amount columns show two decimals: "##0,00" of the Polish interface is "##0.00" in the file, where
    // "##0,00" would show 1234.56 as "1 235".
    EXPECT_EQ(sheet->numberFormat(8, 6), S("##0.00"));
    EXPECT_EQ(sheet->numberFormat(8, 7), S("##0.00"));
    // Branch 1's diagnostic licences: three received at 1200,00, sold at a cost of 1100,00.
    int row = 8;
    while (row <= sheet->lastRow() && !(sheet->text(row, 1).trimmed() == S("1")
                                        && sheet->text(row, 3).trimmed() == S("LIC-DIAG")))
        ++row;
    ASSERT_LE(row, sheet->lastRow()) << "branch 1's LIC-DIAG in the workbook";
    EXPECT_EQ(sheet->value(row, 6).toDouble(), 3600.0);
    EXPECT_EQ(sheet->value(row, 7).toDouble(), 1100.0);
    // The job used its library for this run only.
    EXPECT_EQ(storedLibrary(), S("PLQK0PD02"));
}

// Every failure ends the job with exit code 1 (a malformed library: 2, the command line is refused), a log line that says why, no mail and the stored library unchanged.
TEST_F(SoftwareJob, FailuresEndWithExitCodeOneWithoutWaiting)
{
    // A host whose data source names nothing that answers.
    const QString deadHost = home.filePath(S("odbc-dead.ini"));
    {
        QFile f(deadHost);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ODBC Data Sources]\nKW19 = nothing\n\n[KW19]\nDriver = /nonexistent/libnothing.so\n");
    }
    struct Case
    {
        const char *name;
        const char *library;
        const char *to;
        const char *logText;
        bool deadHost = false;
        int exitCode = 1; // 2: the command line itself is wrong, before any job starts
        bool emptyHost = false; // a host whose dealer library holds nothing
        const char *today = nullptr; // BRX_TODAY of the run; nullptr: the demo's today
    };
    const Case cases[] = {
        {"the host does not answer", "PLQK0PD04", "kontroling@tirmar.example.pl", "Nie można połączyć się z bazą BRX", true},
        {"the host has no such library", "PLQK0PD77", "kontroling@tirmar.example.pl", "no such table: PLQK0PD77."},
        {"a library that is not a name", "PLQK0PD04;--", "kontroling@tirmar.example.pl", "PLQK0PD04;--", false, 2},
        {"no data in the month", "PLQK0PD02", "kontroling@tirmar.example.pl", "Brak danych", false, 1, true},
        // The month is the clock's: the demo sold no licences in December 2026.
        {"a month without sales", "PLQK0PD04", "kontroling@tirmar.example.pl", "Brak danych", false, 1, false, "2027-01-15"},
        {"a today that is no date", "PLQK0PD04", "kontroling@tirmar.example.pl", "BRX_TODAY", false, 2, false, "2027-02-29"},
        {"recipient refused by the server", "PLQK0PD04", "odrzuc@tirmar.example.pl", "Mail nie został wysłany (do: odrzuc@tirmar.example.pl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeSettings(S(c.to), QString());
        QFile::remove(folder.filePath(S("log/log_txt.log")));
        // The empty host lives for this case only: its end points the tests back at the demo.
        std::unique_ptr<StandinHost> empty;
        if (c.emptyHost) {
            empty = std::make_unique<StandinHost>();
            empty->addLibrary(S("PLQK0PD02"));
            empty->addLibrary(S("PLQK0PQ02"));
            ASSERT_TRUE(empty->build()) << empty->errorText().toStdString();
        }
        std::unique_ptr<PinnedToday> day;
        if (c.today)
            day = std::make_unique<PinnedToday>(QByteArray(c.today));
        QString output;
        const int code = run({S("software"), S(c.library)}, &output,
                             c.deadHost ? deadHost : (empty ? empty->odbcIni() : QString()));
        if (c.today) {
            EXPECT_TRUE(output.contains(S(c.logText))) << output.toStdString();
        }
        EXPECT_EQ(code, c.exitCode) << output.toStdString() << log().toStdString();
        EXPECT_TRUE(log().contains(S(c.logText))) << log().toStdString();
        EXPECT_EQ(storedLibrary(), S("PLQK0PD02"));
    }
    EXPECT_TRUE(sink.received().isEmpty());

    SCOPED_TRACE("the template is missing");
    storeSettings(S("kontroling@tirmar.example.pl"), QString());
    ASSERT_TRUE(QFile::remove(folder.filePath(S("Skeleton/Obroty_software.xlsx"))));
    QFile::remove(folder.filePath(S("log/log_txt.log")));
    QString output;
    const int code = run({S("software"), S("PLQK0PD04")}, &output);
    EXPECT_EQ(code, 1) << output.toStdString();
    EXPECT_TRUE(log().contains(S("Brak zbioru: "))) << log().toStdString();
    EXPECT_TRUE(sink.received().isEmpty());
    EXPECT_EQ(storedLibrary(), S("PLQK0PD02"));
}

// A template whose sheet is missing fails the job, naming the template, and nothing is left under the name the
// job writes: neither the broken template's copy nor a half-made file, and a file of that name from an earlier
// run stays whole.
TEST_F(SoftwareJob, ABrokenTemplateLeavesNothingUnderTheFinalName)
{
    storeSettings(S("kontroling@tirmar.example.pl"), QString());
    const QString skeleton = folder.filePath(S("Skeleton/Obroty_software.xlsx"));
    ASSERT_NO_FATAL_FAILURE(damageTemplate("        if n.startswith('xl/worksheets/'):\n"
                                           "            continue\n"));

    // The names of this minute and the next two: whichever the job picks holds an earlier run's file.
    const QString documents = home.filePath(S("Documents"));
    QStringList previous;
    for (int minute = 0; minute < 3; ++minute) {
        const QString name = documents + S("/Obroty_software_")
                             + Clock::now().addSecs(60 * minute).toString(S("yyyyMMdd_HHmm")) + S(".xlsx");
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("poprzedni") == 9);
        previous << name;
    }
    QString output;
    EXPECT_EQ(run({S("software"), S("PLQK0PD04")}, &output), 1) << output.toStdString() << log().toStdString();
    EXPECT_TRUE(log().contains(S("Skoroszyt jest uszkodzony: ") + skeleton + S(" (brak arkusza Software)")))
        << log().toStdString();
    EXPECT_TRUE(sink.received().isEmpty());
    for (const QString &name : previous) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(f.readAll(), QByteArray("poprzedni")) << name.toStdString();
    }
    previous.sort();
    QStringList left = workbooks();
    left.sort();
    EXPECT_EQ(left, previous);
    EXPECT_EQ(QDir(documents).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// One byte changed inside the template's shared strings (the headings and the markers): the job fails naming the
// template and what is wrong, mails nothing and writes nothing under the name it would write.
TEST_F(SoftwareJob, ADamagedSharedStringsPartFailsTheJobAndMailsNothing)
{
    storeSettings(S("kontroling@tirmar.example.pl"), QString());
    const QString skeleton = folder.filePath(S("Skeleton/Obroty_software.xlsx"));
    ASSERT_NO_FATAL_FAILURE(damageTemplate("        if n == 'xl/sharedStrings.xml':\n"
                                           "            assert b' count=\"' in data\n"
                                           "            data = data.replace(b' count=\"', b' count!\"', 1)\n"));

    QString output;
    EXPECT_EQ(run({S("software"), S("PLQK0PD04")}, &output), 1) << output.toStdString() << log().toStdString();
    const QString told = S("Skoroszyt jest uszkodzony: ") + skeleton
                         + S(" (część xl/sharedStrings.xml: błędny atrybut elementu (linia 2, znak ");
    EXPECT_TRUE(log().contains(told)) << log().toStdString();
    EXPECT_TRUE(output.contains(told)) << output.toStdString();
    EXPECT_FALSE(log().contains(S("wysłany"))) << log().toStdString();
    EXPECT_TRUE(sink.received().isEmpty());
    EXPECT_TRUE(workbooks().isEmpty()) << workbooks().join(S(" ")).toStdString();
    EXPECT_TRUE(QDir(home.filePath(S("Documents"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A stop while the job runs: SIGHUP (a closing terminal) as SIGTERM, exit code 129, the log line, no mail. A stop
// once the server accepted the mail (the job waits for its goodbye): exit code 0, the mail once, since a
// scheduler that retries failed runs would mail it again.
TEST_F(SoftwareJob, AStopBeforeTheMailFailsTheJobOneAfterItEndsItAsDone)
{
    storeSettings(S("kontroling@tirmar.example.pl"), QString());
    const auto start = [this](QProcess &p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(S("BRX_PROGRAM_DIR"), folder.path());
        env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
        env.insert(S("HOME"), home.path());
        env.insert(S("XDG_DOCUMENTS_DIR"), home.filePath(S("Documents")));
        p.setProcessEnvironment(env);
        p.start(builtProgramDir() + S("/ReportsBRX"), {S("software"), S("PLQK0PD04")});
        return p.waitForStarted();
    };
    const auto waitFor = [](const std::function<bool()> &done, QProcess &p) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 90000 && p.state() == QProcess::Running)
            QThread::msleep(10);
        return done();
    };
    const QString tmp = folder.filePath(S("tmp"));
    const auto leftInTmp = [&tmp] {
        return QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };

    // Held at its recipient, the mail not yet accepted.
    {
        ASSERT_TRUE(sink.hold());
        QProcess p;
        ASSERT_TRUE(start(p));
        ASSERT_TRUE(waitFor([this] { return sink.holding(); }, p)) << log().toStdString();
        ::kill(pid_t(p.processId()), SIGHUP);
        ASSERT_TRUE(p.waitForFinished(20000)) << "still running after SIGHUP";
        sink.release();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 129);
        EXPECT_TRUE(log().contains(S("Program kończy pracę na sygnał SIGHUP."))) << log().toStdString();
        EXPECT_FALSE(log().contains(S("Raport sprzedaży software wysłany do")));
        EXPECT_EQ(leftInTmp(), QStringList());
        QThread::msleep(300);
        EXPECT_TRUE(sink.received().isEmpty());
    }
    // Accepted, the goodbye held.
    {
        ASSERT_TRUE(sink.holdQuit());
        QProcess p;
        ASSERT_TRUE(start(p));
        ASSERT_TRUE(waitFor([this] { return sink.quitting(); }, p)) << log().toStdString();
        ::kill(pid_t(p.processId()), SIGTERM);
        sink.releaseQuit();
        ASSERT_TRUE(p.waitForFinished(20000)) << "still running after SIGTERM";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
        EXPECT_EQ(sink.received().size(), 1);
        EXPECT_TRUE(log().contains(S("Raport sprzedaży software wysłany do: kontroling@tirmar.example.pl")))
            << log().toStdString();
        EXPECT_TRUE(log().contains(S("Program kończy pracę na sygnał SIGTERM."))) << log().toStdString();
        EXPECT_EQ(leftInTmp(), QStringList());
    }
}
