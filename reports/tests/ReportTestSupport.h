#pragma once

#include "core/InstallSettings.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "layout/ReportRenderer.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ParamDialog.h"
#include "reportframe/ReportState.h"
#include "reportframe/RunPresentation.h"
#include "core/Clock.h"
#include "reports/RegisterReports.h"
#include "reports/tests/TestShell.h"
#include "run/ReportRegistry.h"
#include "testing/ScriptedDialogs.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"
#include "worktime/RegisterWorktime.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <csignal>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace brx::testing {

// Whether the process `pid` has SIGTERM in hand, as /proc shows for its main thread: blocked (the program takes
// it on a thread of its own) or caught by a handler. Until then the program's first instruction has not run,
// and the signal ends any program.
inline bool takesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigBlk:") && !line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        if (ok && (mask & (1ULL << (SIGTERM - 1))))
            return true;
    }
    return false;
}

// The demo's stand-in host, built once for all tests of the binary (the builder takes a while).
inline StandinHost &demoHost()
{
    static StandinHost *host = [] {
        auto *h = new StandinHost;
        h->addDemoData();
        if (!h->build())
            qFatal("stand-in host: %s", qPrintable(h->errorText()));
        return h;
    }();
    return *host;
}

// A sum the demo host computes by itself (first column of the first row), as the layouts print a number
// with two places ("7 261 268,85"); empty when the query fails.
inline QString hostSum(const QString &sql)
{
    demoHost();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("stockcheck"));
    db.setDatabaseName(QStringLiteral("KW19"));
    QString text;
    if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(sql) && q.next()) {
            // "7261268.85" as the layouts print it: "7 261 268,85".
            const QString plain = QString::number(q.value(0).toDouble(), 'f', 2);
            QString whole = plain.left(plain.size() - 3);
            for (int i = whole.size() - 3; i > 0 && whole.at(i - 1).isDigit(); i -= 3)
                whole.insert(i, QLatin1Char(' '));
            text = whole + QLatin1Char(',') + plain.right(2);
        }
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("stockcheck"));
    return text;
}

// The text of a PDF as pdftotext -layout gives it (empty when it cannot be read).
inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The texts a renderer found cut off by their boxes, one a line with its page and the room it needed.
inline QString clippedTextsList(const std::vector<layout::ClippedText> &clipped)
{
    QStringList lines;
    for (const layout::ClippedText &c : clipped)
        lines << QStringLiteral("strona %1, %2: „%3” potrzebuje %4 x %5 mm, ma %6 x %7 mm")
                     .arg(c.page + 1)
                     .arg(c.where, c.text)
                     .arg(c.needed.width(), 0, 'f', 1)
                     .arg(c.needed.height(), 0, 'f', 1)
                     .arg(c.room.width(), 0, 'f', 1)
                     .arg(c.room.height(), 0, 'f', 1);
    return lines.join(QLatin1Char('\n'));
}

// The report side of the program as main() builds it, on a stand-in host: the registry filled by the same
// registration calls as the program, and each run given a context of the same shape as the program's, made
// of the host connection (DSN KW19 of the host built last: the demo, or the test's own StandinHost built
// before the bench), the local database of a fresh program folder, the main window's queries, the report
// state, the settings of dealer library `library` and branch `branch`, a fixed clock, a recording shell, and
// the print-parameter dialog answered by `drive` (empty: OK pressed once). Every previewed report is
// written as a PDF into the program folder's tmp/ and remembered.
class ReportBench
{
public:
    // The demo host, or the test's own StandinHost (built before the bench).
    enum class Host { Demo, Own };

    explicit ReportBench(const QString &library = QStringLiteral("PLQK0PD04"), int branch = 1, Host on = Host::Demo)
        : library(library), branch(branch)
    {
        if (on == Host::Demo)
            demoHost();
        host.setAccount({QStringLiteral("KW19"), QStringLiteral("TEST"), QStringLiteral("x")});
        host.setLibrary(library);
        queries = std::make_unique<MainQueries>(host.database());
        queries->registerWith(host);
        host.ZmienLIBRARY();
        localDb.connect();
        registerReports(registry);
        registerWorktime(registry);
    }
    ~ReportBench()
    {
        m_moment.reset();
        queries.reset();
    }
    ReportBench(const ReportBench &) = delete;
    ReportBench &operator=(const ReportBench &) = delete;

    // The context of one run, as the program builds it.
    ReportContext context()
    {
        ReportContext c;
        c.jobs = jobs;
        c.shell = &shell;
        c.host = &host;
        c.localDb = &localDb;
        c.queries = queries.get();
        c.state = &state;
        c.settings = ReportSettings();
        c.settings.library = library;
        c.settings.branch = branch;
        c.settings.repMonthDay = repMonthDay;
        c.installation = &installation;
        // The run's moment: `now`, pinned where the program's registry reads it.
        m_moment.reset();
        if (pinNow)
            m_moment.emplace(now);
        c.dialogs = dialogs;
        m_presentation.showPreview = showPreview;
        if (adjustContext)
            adjustContext(c);
        return c;
    }

    // Runs the handler as the menu does.
    ReportRegistry::Result run(const QString &name)
    {
        ReportContext c = context();
        return registry.run(name, c);
    }

    // Runs the handler, expects it done, and returns the text of the report it previewed (empty: none).
    QString runAndRead(const QString &name)
    {
        lastPdf.clear();
        const ReportRegistry::Result result = run(name);
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        EXPECT_TRUE(previewError.isEmpty()) << previewError.toStdString();
        return lastPdf.isEmpty() ? QString() : pdfText(lastPdf);
    }

    Query &query(const QString &name) const { return queries->query(name); }

    // Writes the previewed report as a PDF into tmp/ (lastPdf); a test may wrap it to look at the pages.
    void writePreviewPdf(layout::ReportRenderer &renderer, const QString &title)
    {
        lastPdf = folder.filePath(QStringLiteral("tmp/preview%1.pdf").arg(++m_count));
        QString error;
        if (!renderer.exportPdf(lastPdf, &error))
            previewError = error;
        // BRX_REPORT_PDF_DIR keeps every report for a look at it (pdftoppm).
        const QString keep = qEnvironmentVariable("BRX_REPORT_PDF_DIR");
        if (!keep.isEmpty()) {
            const QString kept = keep + QLatin1Char('/') + QFileInfo(title).completeBaseName() + QStringLiteral(".pdf");
            QFile::remove(kept);
            QFile::copy(lastPdf, kept);
        }
    }

    TempProgramFolder folder;
    QString library;
    int branch;
    int repMonthDay = 26;
    QDateTime now{QDate(2026, 12, 14), QTime(7, 30, 5)};
    JobFlags jobs;
    InstallSettings installation{QString()};
    HostConnection host;
    std::unique_ptr<MainQueries> queries;
    // The report state that the print-parameter dialog writes and the reports read.
    ReportState state;
    ReportVars &vars = state.reportVars;
    TDM localDb;
    TestShell shell;
    ReportRegistry registry;
    // Works the print-parameter dialog's controls and buttons; empty: OK once.
    std::function<void(ParamDialog &)> drive;
    DialogSeam *dialogs = nullptr;
    // How a prepared report is shown: writePreviewPdf unless a test puts its own here.
    std::function<void(layout::ReportRenderer &, const QString &)> showPreview =
        [this](layout::ReportRenderer &renderer, const QString &title) { writePreviewPdf(renderer, title); };
    // Changes each run's context after it was made (settings a test needs beyond library and branch).
    std::function<void(ReportContext &)> adjustContext;
    // Each context() pins `now` as the run's moment (Clock::RunMoment) until the next one or the bench's end;
    // false: the program's clock.
    bool pinNow = true;
    // Mode and page of every dialog shown.
    QList<QList<int>> dialogCalls;
    QString lastPdf;
    QString previewError;

private:
    int m_count = 0;
    std::optional<Clock::RunMoment> m_moment;
    // The print-parameter dialog answered by `drive`, every prepared report shown through `showPreview` (as it
    // was when the run's context was made).
    RunPresentation m_presentation{[this](ParamDialog &d) {
                                       dialogCalls << QList<int>{d.Mode(), d.Page()};
                                       if (drive)
                                           drive(d);
                                       else
                                           d.btnOKClick();
                                   },
                                   {}};
    ScopedRunPresentation m_presenting{&m_presentation};
};

} // namespace brx::testing
