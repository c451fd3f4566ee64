// Card run benchmark: the working-time card of dealer 01, calendar month, from its menu handler on the demo
// host, as a user runs it (period dialog confirmed, host copy, PIP_MAIN, the card workbook, the save dialog
// cancelled), in one program folder run after run. Each run is timed from the handler's start to its end;
// the first run (the engine and the templates still cold) is reported apart. Every run is checked: done,
// one workbook with a card sheet per person and the summary and control sheets, and the month's PIP_SUM rows
// (one per person) seen by another connection, so committed.
//
//   build/bench/cardrun/bench_cardrun [runs]     (default 10)

#include "reports/tests/ReportTestSupport.h"
#include "testing/ScriptedDialogs.h"
#include "xlsx/Workbook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace brx;
using namespace brx::testing;

namespace {

void setDefault(const char *name, const QByteArray &value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

qlonglong count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// The processor time of the whole process (every thread), in ms: on a shared machine it swings far less than
// the elapsed time.
double processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Fails the run with a message.
int fail(const QString &text)
{
    std::fprintf(stderr, "bench_cardrun: %s\n", qPrintable(text));
    return 1;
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
    const int runs = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 10;

    ReportBench bench(QStringLiteral("PLQK0PD01"));
    ScriptedDialogs dialogs;
    bench.dialogs = &dialogs;
    bench.drive = [](ParamDialog &d) { d.btnOKClick(); };
    const QDir printed(bench.folder.filePath(QStringLiteral("Wydruki")));

    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("benchReader"));
    other.setDatabaseName(TDM::databasePath());
    other.setUserName(QStringLiteral("SYSDBA"));
    other.setPassword(InstallSettings::load().localDatabasePassword());

    std::vector<double> ms, cpu;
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

        const QStringList files = printed.entryList({QStringLiteral("PIP-RKN1-202611_*.xlsx")}, QDir::Files);
        if (files.size() != 1)
            return fail(QStringLiteral("run %1 left %2 workbooks").arg(i + 1).arg(files.size()));
        const QString path = printed.filePath(files.first());
        if (!other.open())
            return fail(QStringLiteral("second connection: ") + other.lastError().text());
        const qlonglong persons = count(other, QStringLiteral("select count(*) from PIP_MECH"));
        const qlonglong month = count(other, QStringLiteral("select count(*) from PIP_SUM where DATA_MM = 11 and DATA_YY = 2026"));
        other.close();
        if (persons <= 0 || month != persons)
            return fail(QStringLiteral("run %1: %2 persons, %3 PIP_SUM rows seen by another connection")
                            .arg(i + 1).arg(persons).arg(month));
        xlsx::Error error;
        auto book = xlsx::Workbook::open(path, &error);
        if (!book || book->sheetCount() != persons + 2)
            return fail(QStringLiteral("run %1: workbook %2: %3 sheets for %4 persons %5")
                            .arg(i + 1).arg(path).arg(book ? book->sheetCount() : -1).arg(persons).arg(error.text()));
        book.reset();
        QFile::remove(path);
    }

    const std::vector<double> warm(ms.begin() + 1, ms.end()), warmCpu(cpu.begin() + 1, cpu.end());
    std::printf("card run, dealer 01, calendar month 11/2026, demo host\n");
    std::printf("first run        %8.1f ms elapsed, %8.1f ms processor\n", ms.front(), cpu.front());
    std::printf("next %3d runs    elapsed min %8.1f ms  median %8.1f ms  max %8.1f ms\n", int(warm.size()),
                *std::min_element(warm.begin(), warm.end()), median(warm), *std::max_element(warm.begin(), warm.end()));
    std::printf("                 processor min %8.1f ms  median %8.1f ms\n",
                *std::min_element(warmCpu.begin(), warmCpu.end()), median(warmCpu));
    std::printf("checked: each run done, one workbook with a sheet per person + 2, PIP_SUM committed\n");
    return 0;
}
