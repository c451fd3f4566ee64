// Card run benchmark: the working-time card of dealer 01 (calendar month 11/2026, branch 1) from its menu
// handler, as a user runs it (period dialog confirmed, host copy, PIP_MAIN, the card workbook, the save dialog
// cancelled), on the demo host and on a host built with N times the demo's mechanics per branch
// (standin/build_host.py --mechanics-factor). Each size runs in a process of its own with a fresh program
// folder, `runs` times in that folder; the first run (engine and templates cold) is reported apart. Every run
// is checked: done, one workbook whose card sheets are named after every person of PIP_MECH (one sheet each,
// none missing, none extra) besides the summary and control sheets, and the month's PIP_SUM rows (one per
// person) seen by another connection, so committed. Prints each size's times, its time per person and the
// ratio of the two sizes' times per person (1.00: linear).
//
//   build/bench/cardrun/bench_cardrun [runs] [factor]   (default 7 runs, factor 10)
//   build/bench/cardrun/bench_cardrun --run FACTOR RUNS  (one size, as the run above starts it)

#include "bench/BenchSupport.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/ScriptedDialogs.h"
#include "xlsx/Workbook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace brx;
using namespace brx::testing;
using namespace brx::bench;

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "bench_cardrun: %s\n", qPrintable(text));
    return 1;
}

// The processor time of the whole process (every thread), in ms: on a shared machine it swings far less than
// the elapsed time.
double processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One size: builds its host, runs the card `runs` times and checks every run; prints
// "RESULT persons firstMs warmMedianMs warmMinMs warmMaxMs warmCpuMedianMs hostSeconds".
int runOne(int factor, int runs)
{
    QElapsedTimer hostTime;
    hostTime.start();
    StandinHost host;
    host.addDemoData(factor);
    if (!host.build())
        return fail(host.errorText());
    const double hostSeconds = hostTime.nsecsElapsed() / 1e9;

    ReportBench bench(QStringLiteral("PLQK0PD01"), 1, ReportBench::Host::Own);
    ScriptedDialogs dialogs;
    bench.dialogs = &dialogs;
    bench.drive = [](ParamDialog &d) { d.btnOKClick(); };
    const QDir printed(bench.folder.filePath(QStringLiteral("Wydruki")));

    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("benchReader"));
    other.setDatabaseName(TDM::databasePath());
    other.setUserName(QStringLiteral("SYSDBA"));
    other.setPassword(InstallSettings::load().localDatabasePassword());

    std::vector<double> ms, cpu;
    qlonglong persons = 0;
    for (int i = 0; i < runs; ++i) {
        dialogs.expectSaveFile(QString()).expectMessage(QStringLiteral("Wydruki"));
        QElapsedTimer took;
        const double cpuBefore = processorMs();
        took.start();
        const ReportRegistry::Result result = bench.run(QStringLiteral("MIPIPCalMonthClick"));
        ms.push_back(took.nsecsElapsed() / 1e6);
        cpu.push_back(processorMs() - cpuBefore);
        if (result.outcome != ReportRegistry::Outcome::Done)
            return fail(QStringLiteral("run %1 failed: %2").arg(i + 1).arg(result.message));
        if (dialogs.pending() != 0)
            return fail(QStringLiteral("run %1 did not offer its workbook").arg(i + 1));

        if (!other.open())
            return fail(QStringLiteral("second connection: ") + other.lastError().text());
        QStringList expected;
        qlonglong month = -1;
        {
            QSqlQuery q(other);
            if (q.exec(QStringLiteral("select MECHNO from PIP_MECH order by MECHNO")))
                while (q.next())
                    expected << q.value(0).toString().trimmed();
            if (q.exec(QStringLiteral("select count(*) from PIP_SUM where DATA_MM = 11 and DATA_YY = 2026")) && q.next())
                month = q.value(0).toLongLong();
        }
        other.close();
        if (expected.isEmpty() || month != expected.size())
            return fail(QStringLiteral("run %1: %2 persons, %3 PIP_SUM rows of the month seen by another connection")
                            .arg(i + 1).arg(expected.size()).arg(month));
        persons = expected.size();

        const QStringList files = printed.entryList({QStringLiteral("PIP-RKN1-202611_*.xlsx")}, QDir::Files);
        if (files.size() != 1)
            return fail(QStringLiteral("run %1 left %2 workbooks").arg(i + 1).arg(files.size()));
        const QString path = printed.filePath(files.first());
        xlsx::Error error;
        auto book = xlsx::Workbook::open(path, &error);
        if (!book)
            return fail(QStringLiteral("run %1: %2").arg(i + 1).arg(error.text()));
        QStringList cards = book->sheetNames().mid(2);
        cards.sort();
        expected.sort();
        if (cards != expected)
            return fail(QStringLiteral("run %1: card sheets %2 for persons %3")
                            .arg(i + 1).arg(cards.join(u','), expected.join(u',')));
        book.reset();
        QFile::remove(path);
    }

    const std::vector<double> warm(ms.begin() + 1, ms.end()), warmCpu(cpu.begin() + 1, cpu.end());
    std::printf("RESULT %lld %.1f %.1f %.1f %.1f %.1f %.1f\n", persons, ms.front(), median(warm),
                *std::min_element(warm.begin(), warm.end()), *std::max_element(warm.begin(), warm.end()),
                median(warmCpu), hostSeconds);
    return 0;
}

struct Size
{
    int factor = 1;
    long long persons = 0;
    double first = 0, median = 0, min = 0, max = 0, cpu = 0, hostSeconds = 0;
};

bool runSize(const QString &self, int runs, Size &size)
{
    const auto results =
        brx::bench::childResults(self, {QStringLiteral("--run"), QString::number(size.factor), QString::number(runs)});
    if (results.isEmpty())
        return false;
    const QList<QByteArray> &f = results.first();
    size.persons = f.value(0).toLongLong();
    size.first = f.value(1).toDouble();
    size.median = f.value(2).toDouble();
    size.min = f.value(3).toDouble();
    size.max = f.value(4).toDouble();
    size.cpu = f.value(5).toDouble();
    size.hostSeconds = f.value(6).toDouble();
    return size.persons > 0;
}

} // namespace

int main(int argc, char **argv)
{
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setBuildEnvironment(BRX_BENCH_PROGRAM_DIR, BRX_BENCH_SOURCE_DIR, BRX_BENCH_BINARY_DIR);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--run"))
        return runOne(args.value(2).toInt(), std::max(2, args.value(3).toInt()));

    const int runs = args.size() > 1 ? std::max(2, args.value(1).toInt()) : 7;
    Size sizes[2];
    sizes[1].factor = args.size() > 2 ? args.value(2).toInt() : 10;
    if (sizes[1].factor < 2)
        return fail(QStringLiteral("the factor must be at least 2"));
    std::printf("card run, dealer 01, branch 1, calendar month 11/2026; %d runs per size\n", runs);
    for (Size &s : sizes) {
        const QString load = loadAverage();
        if (!runSize(QCoreApplication::applicationFilePath(), runs, s))
            return fail(QStringLiteral("the runs with %1 times the demo's mechanics failed").arg(s.factor));
        std::printf("%2d x the demo's mechanics: %4lld persons, every one on a card sheet (host built in %.0f s, "
                    "load %s)\n"
                    "   first run %8.1f ms; next %d runs: median %8.1f ms (%.1f - %.1f), processor %8.1f ms; "
                    "%.1f ms per person\n",
                    s.factor, s.persons, s.hostSeconds, qPrintable(load), s.first, runs - 1, s.median, s.min, s.max,
                    s.cpu, s.median / s.persons);
        std::fflush(stdout);
    }
    const double perPerson = (sizes[1].median / sizes[1].persons) / (sizes[0].median / sizes[0].persons);
    std::printf("time per person, %d x against 1 x (medians): %.2f (1.00 is linear)\n", sizes[1].factor, perPerson);
    std::printf("checked: each run done, a card sheet for every person and no other, PIP_SUM committed\n");
    return 0;
}
