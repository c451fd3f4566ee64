// Card run at scale: the working-time card of dealer 01 (calendar month 11/2026, branch 1) from its menu handler,
// on the demo host and on a host built with N times the demo's mechanics per branch (standin/build_host.py
// --mechanics-factor), each size in a process of its own with a fresh program folder. Every run is checked:
// done, one workbook whose card sheets are named after every person of PIP_MECH (one sheet each, none
// missing, none extra) besides the summary and control sheets, and the month's PIP_SUM rows (one per person).
// Prints the time of the run, its time per person and the ratio of the two sizes' times per person (1.0:
// linear).
//
//   build/bench/cardscale/bench_cardscale [factor]        (default 10)
//   build/bench/cardscale/bench_cardscale --run FACTOR   (one size, as the two runs above do)

#include "reports/tests/ReportTestSupport.h"
#include "testing/ScriptedDialogs.h"
#include "xlsx/Workbook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

using namespace brx;
using namespace brx::testing;

namespace {

void setDefault(const char *name, const QByteArray &value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

int fail(const QString &text)
{
    std::fprintf(stderr, "bench_cardscale: %s\n", qPrintable(text));
    return 1;
}

// One size: builds its host, runs the card and checks it; prints "RESULT persons ms hostSeconds".
int runOne(int factor)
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
    dialogs.expectSaveFile(QString()).expectMessage(QStringLiteral("Wydruki"));
    QElapsedTimer took;
    took.start();
    const ReportRegistry::Result result = bench.run(QStringLiteral("MIPIPCalMonthClick"));
    const double ms = took.nsecsElapsed() / 1e6;
    if (result.outcome != ReportRegistry::Outcome::Done)
        return fail(QStringLiteral("the card run failed: ") + result.message);
    if (dialogs.pending() != 0)
        return fail(QStringLiteral("the card run did not offer its workbook"));

    // The run's own connection: the month's PIP_SUM rows are the run's work, committed or not.
    QStringList persons;
    qlonglong month = -1;
    {
        Query &q = bench.localDb.qryTmpHdrFB();
        if (bench.localDb.OpenIBQuery(q, QStringLiteral("select MECHNO from PIP_MECH order by MECHNO")))
            for (; !q.eof(); q.next())
                persons << q.value(0).toString().trimmed();
        q.close();
        if (bench.localDb.OpenIBQuery(q, QStringLiteral("select count(*) from PIP_SUM where DATA_MM = 11 and DATA_YY = 2026")))
            month = q.value(0).toLongLong();
        q.close();
    }
    if (persons.isEmpty() || month != persons.size())
        return fail(QStringLiteral("%1 persons, %2 PIP_SUM rows of the month").arg(persons.size()).arg(month));

    const QDir printed(bench.folder.filePath(QStringLiteral("Wydruki")));
    const QStringList files = printed.entryList({QStringLiteral("PIP-RKN1-202611_*.xlsx")}, QDir::Files);
    if (files.size() != 1)
        return fail(QStringLiteral("%1 workbooks written").arg(files.size()));
    xlsx::Error error;
    auto book = xlsx::Workbook::open(printed.filePath(files.first()), &error);
    if (!book)
        return fail(error.text());
    QStringList cards = book->sheetNames().mid(2);
    QStringList expected = persons;
    cards.sort();
    expected.sort();
    if (cards != expected)
        return fail(QStringLiteral("card sheets %1 for persons %2").arg(cards.join(u','), expected.join(u',')));
    std::printf("RESULT %lld %.1f %.1f\n", qlonglong(persons.size()), ms, hostSeconds);
    return 0;
}

struct Size
{
    int factor = 1;
    long long persons = 0;
    double ms = 0, hostSeconds = 0;
};

bool runSize(const QString &self, Size &size)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(self, {QStringLiteral("--run"), QString::number(size.factor)});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("RESULT ")) {
            const QList<QByteArray> f = line.split(' ');
            size.persons = f.value(1).toLongLong();
            size.ms = f.value(2).toDouble();
            size.hostSeconds = f.value(3).toDouble();
            return size.persons > 0;
        }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("FIREBIRD", BRX_BENCH_PROGRAM_DIR "/firebird");
    setDefault("BRX_BUILD_PROGRAM_DIR", BRX_BENCH_PROGRAM_DIR);
    setDefault("BRX_SOURCE_DIR", BRX_BENCH_SOURCE_DIR);
    setDefault("BRX_BINARY_DIR", BRX_BENCH_BINARY_DIR);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--run"))
        return runOne(args.value(2).toInt());

    Size sizes[2];
    sizes[1].factor = args.size() > 1 ? args.value(1).toInt() : 10;
    if (sizes[1].factor < 2)
        return fail(QStringLiteral("the factor must be at least 2"));
    for (Size &s : sizes)
        if (!runSize(QCoreApplication::applicationFilePath(), s))
            return fail(QStringLiteral("the run with %1 times the demo's mechanics failed").arg(s.factor));

    std::printf("card run, dealer 01, branch 1, calendar month 11/2026\n");
    for (const Size &s : sizes)
        std::printf("%2d x the demo's mechanics: %4lld persons, every one on a card sheet; run %8.1f ms, %6.1f ms per "
                    "person (host built in %.0f s)\n",
                    s.factor, s.persons, s.ms, s.ms / s.persons, s.hostSeconds);
    const double perPerson = (sizes[1].ms / sizes[1].persons) / (sizes[0].ms / sizes[0].persons);
    std::printf("time per person, %d x against 1 x: %.2f (1.00 is linear)\n", sizes[1].factor, perPerson);
    return 0;
}
