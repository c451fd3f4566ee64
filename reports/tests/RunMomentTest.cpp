// A run takes its day and time once, at its start: its file names, print dates, state dates, periods, mail
// subjects and bodies, the mail's Date and the PDF's creation date all show that moment, however long the run
// takes. Here the clock moves a whole day between any two readings, so whatever a run dated from a second
// reading shows another day than its moment; the first reading is the run's (nothing else reads the clock
// between the clock's start and the run's).
#include "app/ProgramServices.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "core/InstallSettings.h"
#include "mail/tests/SmtpSink.h"
#include "reports/tests/HandlerRuns.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/JobInstallation.h"
#include "testing/PinnedToday.h"
#include "testing/ScriptedDialogs.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <string>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;
using brx::mail::testing::SmtpSink;
using namespace brx::testing::handlerRuns;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Texts and moments compared as they read, so that a failure prints them so.
std::string text(const QString &s)
{
    return s.toStdString();
}

std::string utc(const QDateTime &d)
{
    return d.isValid() ? d.toUTC().toString(Qt::ISODate).toStdString() : std::string("(none)");
}

// The system clock read a day later at every reading, from `first` on (BRX_TODAY, when set, still pins the day).
class DayPerReading
{
public:
    explicit DayPerReading(const QDateTime &first) : m_first(first) {}

private:
    QDateTime m_first;
    std::atomic<int> m_readings{0};
    Clock::SourceForTests m_source{[this] { return m_first.addDays(m_readings++); }};
};

// A documents folder of the test's own: the unattended statements save there.
class OwnDocuments
{
public:
    OwnDocuments() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", m_dir.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~OwnDocuments()
    {
        qputenv("HOME", m_home);
        if (!m_config.isEmpty())
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    OwnDocuments(const OwnDocuments &) = delete;
    OwnDocuments &operator=(const OwnDocuments &) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_home, m_config;
};

// The creation date pdfinfo reads from a PDF (invalid when it cannot read the file: the file is broken).
QDateTime pdfCreated(const QString &path)
{
    QProcess p;
    p.start(S("pdfinfo"), {S("-isodates"), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QRegularExpressionMatch m =
        QRegularExpression(S("^CreationDate:\\s+(\\S+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QDateTime::fromString(m.captured(1), Qt::ISODate) : QDateTime();
}

// One mail as the sink parsed it: its date, subject, HTML body and attachments by file name.
struct Mail
{
    QDateTime date;
    QString subject;
    QString html;
    QMap<QString, QByteArray> attachments;
};

Mail mailOf(const SmtpSink::Received &received)
{
    Mail m;
    m.date = QDateTime::fromString(received.parsed.value(S("date_parsed")).toString(), Qt::ISODate);
    m.subject = received.parsed.value(S("headers")).toObject().value(S("Subject")).toString();
    for (const QJsonValue &v : received.parsed.value(S("parts")).toArray()) {
        const QJsonObject part = v.toObject();
        const QByteArray data = QByteArray::fromBase64(part.value(S("data")).toString().toLatin1());
        if (part.value(S("content_type")).toString() == QLatin1String("text/html"))
            m.html = QString::fromUtf8(data);
        else
            m.attachments.insert(part.value(S("filename")).toString(), data);
    }
    return m;
}

// `bytes` saved as `path` for the tools that read files.
QString saved(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

class OneMomentPerRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        demoHost();
        ASSERT_TRUE(sink.startError().isEmpty()) << sink.startError().toStdString();
    }

    SmtpSink sink;
};

} // namespace

// The stock job is one run of two steps: the PDF of the first and the mail of the second show the day and time
// the job started, whichever day the clock shows by then; the log's lines keep their own times.
TEST_F(OneMomentPerRun, StockJobDatesItsPdfAndItsMailWithTheDayItStarted)
{
    PinnedToday systemClock{QByteArray()};
    TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    QString error;
    ASSERT_TRUE(InstallSettings::write(folder.filePath(S("ReportsBRX.ini")), jobInstallation(sink.port()), &error))
        << error.toStdString();

    // The program as main() wires it, with the job's argument.
    ScriptedDialogs dialogs;
    const StartupArguments arguments = StartupArguments::recognise({S("STANMAG+PWT+PL04")});
    const InstallSettings installation = InstallSettings::load();
    ReportRegistry registry;
    registerReports(registry);
    ProgramServices program(arguments, installation);
    ReportState state;
    MainQueries queries(program.host().database());
    queries.registerWith(program.host());
    program.setReportShared(&queries, &state);
    Startup::Services services = program.startupServices();
    services.quit = [](int) {};
    Startup startup(arguments, registry, installation.privilegedUserIds(), services);
    ASSERT_TRUE(startup.prepare()) << dialogs.lastText().toStdString();

    const QDateTime moment(QDate(2027, 1, 31), QTime(23, 59, 46));
    std::optional<int> code;
    {
        DayPerReading clock(moment);
        code = startup.runJob();
    }
    QFile logFile(folder.filePath(S("log/log_txt.log")));
    const QString log = logFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(logFile.readAll()) : QString();
    ASSERT_EQ(code, std::optional<int>(0)) << text(log);

    const QList<SmtpSink::Received> received = sink.received();
    ASSERT_EQ(received.size(), 1);
    const Mail mail = mailOf(received.first());
    EXPECT_EQ(text(mail.subject), "Stan magazynu na dzien: 2027-01-31 dla Wroclaw");
    EXPECT_TRUE(mail.html.contains(S("W załączeniu przesyłam stan magazynu na dzień: 2027-01-31 dla Wrocław<br>")))
        << text(mail.html);
    EXPECT_EQ(utc(mail.date), utc(moment));
    const QString pdfName = S("PL04_StanMag_20270131_235946.pdf");
    ASSERT_EQ(text(mail.attachments.keys().join(S(", "))), text(pdfName));
    const QString pdf = saved(folder.filePath(pdfName), mail.attachments.value(pdfName));
    const QString pages = pdfText(pdf);
    EXPECT_TRUE(pages.contains(S("Stan na dzień: 2027-01-31"))) << text(pages.left(1500));
    EXPECT_TRUE(pages.contains(S("Data wydruku: 2027-01-31 23:59"))) << text(pages.left(1500));
    EXPECT_EQ(utc(pdfCreated(pdf)), utc(moment));

    // The log tells when each line was written: its last line is stamped days after the job's moment.
    const QRegularExpressionMatch ended =
        QRegularExpression(S("^(\\S+ \\S+): Zadanie zakończone"), QRegularExpression::MultilineOption).match(log);
    ASSERT_TRUE(ended.hasMatch()) << text(log);
    EXPECT_GT(utc(QDateTime::fromString(ended.captured(1), S("yyyy-MM-dd HH:mm:ss"))), utc(moment)) << text(ended.captured(0));
}

// The software job started a moment before midnight on New Year's Eve covers November and is printed, named
// and mailed on 31 December.
TEST_F(OneMomentPerRun, SoftwareJobIsPrintedOnTheDayWhoseLastMonthItCovers)
{
    PinnedToday systemClock{QByteArray()};
    OwnDocuments documents;
    ScriptedDialogs dialogs; // no message expected
    ReportBench bench;
    QString error;
    ASSERT_TRUE(InstallSettings::write(bench.folder.filePath(S("ReportsBRX.ini")), jobInstallation(sink.port()), &error))
        << error.toStdString();
    bench.jobs = StartupArguments::recognise({S("software"), S("PLQK0PD04")}).jobs;
    bench.pinNow = false;
    bench.adjustContext = [](ReportContext &c) {
        c.unattended = true;
        c.settings.record.set(ust::SOFT_MAIL_ODB, S("kontroling@tirmar.example.pl"));
    };

    const QDateTime moment(QDate(2026, 12, 31), QTime(23, 59, 30));
    ReportRegistry::Result result;
    {
        DayPerReading clock(moment);
        result = bench.run(S("Raportkontrolnysprzedazyoprogramowania1Click"));
    }
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();

    const QList<SmtpSink::Received> received = sink.received();
    ASSERT_EQ(received.size(), 1);
    const Mail mail = mailOf(received.first());
    EXPECT_EQ(text(mail.subject), "Raport sprzedazy software za okres od:2026-11-01 do: 2026-11-30");
    EXPECT_EQ(utc(mail.date), utc(moment));
    const QString bookName = S("Obroty_software_20261231_2359.xlsx");
    ASSERT_EQ(text(mail.attachments.keys().join(S(", "))), text(bookName));
    xlsx::Error bookError;
    const std::unique_ptr<xlsx::Workbook> book =
        xlsx::Workbook::open(saved(bench.folder.filePath(bookName), mail.attachments.value(bookName)), &bookError);
    ASSERT_TRUE(book) << bookError.message.toStdString();
    EXPECT_EQ(text(book->sheet(1)->text(3, 1)), " Data wydruku : 2026-12-31 23:59:30");
}

// The invoice register from the menu, started a moment before midnight: the name the save dialog proposes and
// the print date in the workbook show the same minute.
TEST_F(OneMomentPerRun, InvoiceRegisterIsNamedAndDatedWithOneMinute)
{
    PinnedToday systemClock{QByteArray()};
    OwnDocuments documents;
    ReportBench bench;
    bench.pinNow = false;
    bench.drive = [](ParamDialog &d) {
        d.form().dateEdit(S("JvDEIRExcOdDaty"))->setNullableDate(kFrom);
        d.form().dateEdit(S("JvDEIRExcDoDaty"))->setNullableDate(kTo);
        checkAll(d, S("ChLBoxIRExcOddzialy"));
        d.btnOKClick();
    };
    QTemporaryDir out;
    const QString target = out.filePath(S("rejestr.xlsx"));
    ScriptedDialogs dialogs;
    dialogs.expectSaveFile(target).expectMessage(S("Powstał zbiór: "), DialogSeam::Answer::No);

    const QDateTime moment(QDate(2027, 1, 31), QTime(23, 59, 30));
    ReportRegistry::Result result;
    {
        DayPerReading clock(moment);
        result = bench.run(S("MIInvoiceRegisterExcelClick"));
    }
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_EQ(text(QFileInfo(dialogs.shown().first().request.fileName).fileName()), "RejestrFaktur_20270131_2359.xlsx");
    xlsx::Error error;
    const std::unique_ptr<xlsx::Workbook> book = xlsx::Workbook::open(target, &error);
    ASSERT_TRUE(book) << error.message.toStdString();
    EXPECT_EQ(text(book->sheet(1)->text(1, 10)), " Data wydruku : 2027-01-31 23:59");
}

// With the day pinned (BRX_TODAY), a printed report's PDF is created on that day at the run's time, as its
// print date says, not when the PDF engine began the file; the file stays whole for a PDF reader.
TEST_F(OneMomentPerRun, PdfIsCreatedAtTheRunsMomentOnThePinnedDay)
{
    PinnedToday pinned(QDate(2026, 12, 15));
    ReportBench bench;
    bench.pinNow = false;
    const QDateTime reading(QDate(2027, 3, 10), QTime(6, 7, 8));
    QString pages;
    {
        DayPerReading clock(reading);
        pages = bench.runAndRead(S("StanmagazynunaterazClick"));
    }
    ASSERT_FALSE(bench.lastPdf.isEmpty());
    EXPECT_TRUE(pages.contains(S("Data wydruku: 2026-12-15 06:07"))) << text(pages.left(1500));
    EXPECT_EQ(utc(pdfCreated(bench.lastPdf)), utc(QDateTime(QDate(2026, 12, 15), QTime(6, 7, 8))));
}
