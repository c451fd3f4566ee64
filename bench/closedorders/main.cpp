// Closed orders per employee at scale: the report of dealer 01 for the year 2026, both branches, every sales
// type, channel and payment type, run from its menu handler (the dialog confirmed, the report prepared, and the
// prepared report written to PDF from its preview) on the demo host and on a copy of it with dealer 01's orders,
// order lines, invoices and clockings multiplied by N (same dates, new order and invoice numbers). Each size runs
// in a process of its own. Reported per run: the time to the preview (prepared) and to the whole PDF, the
// executions of the report's three queries, the pages and the process's peak memory. Each run is checked: the
// grand totals the PDF prints (labour, parts, sublet, part lines' net) equal the host's own sums, by a query of
// this bench, and the PDF has every page.
//
//   build/bench/closedorders/bench_closedorders [factor] [runs] [--keys]   (default factor 16, 3 runs)
//   build/bench/closedorders/bench_closedorders --run FACTOR RUNS [--keys] (one size, as the run above starts it)
//
// --keys indexes the tables the report reads by order, invoice or job number (a stand-in host without keys scans
// the whole table for each order's last clocking).

#include "bench/BenchSupport.h"
#include "reports/tests/HostSums.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace brx;
using namespace brx::testing;
using brx::bench::loadAverage;
using brx::bench::median;
using brx::testing::hostSums::printedAmount;
using brx::testing::hostSums::withoutBlanks;

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "bench_closedorders: %s\n", qPrintable(text));
    return 1;
}

// Order and invoice numbers of copy k are the demo's plus k times this: the demo's numbers lie in blocks
// narrower than it, far enough apart for 40 copies.
constexpr int kNumberStep = 2000;

bool exec(QSqlQuery &q, const QString &sql, QString *error)
{
    if (q.exec(sql))
        return true;
    *error = q.lastError().text() + QStringLiteral(" in ") + sql.left(300);
    return false;
}

// Adds `factor - 1` copies of a table of dealer 01, `changed` giving the new value of some columns in terms of
// the copy's number (:k).
bool multiply(QSqlDatabase &db, const QString &table, const QList<QPair<QString, QString>> &changed, int factor,
              QString *error)
{
    QSqlQuery q(db);
    QStringList columns;
    if (!exec(q, QStringLiteral("select name from pragma_table_info('%1', 'PLQK0PD01')").arg(table), error))
        return false;
    while (q.next())
        columns << q.value(0).toString();
    QStringList select;
    for (const QString &c : columns) {
        QString expr = c;
        for (const auto &[column, value] : changed)
            if (column.compare(c, Qt::CaseInsensitive) == 0)
                expr = value;
        select << expr;
    }
    if (!exec(q, QStringLiteral("create temp table DEMO_%1 as select * from PLQK0PD01.%1").arg(table), error))
        return false;
    for (int k = 1; k < factor; ++k) {
        QString s = select.join(QStringLiteral(", "));
        s.replace(QStringLiteral(":k"), QString::number(k));
        if (!exec(q, QStringLiteral("insert into PLQK0PD01.%1 select %2 from DEMO_%1").arg(table, s), error))
            return false;
    }
    return exec(q, QStringLiteral("drop table DEMO_%1").arg(table), error);
}

// Dealer 01's orders (archived and current), their part lines, the invoices' numbers and the clockings, times
// `factor`. A clocking on an order goes with the order's copy; the others are copied as they are. With `keys`,
// the tables the report reads by order, invoice or job number get indexes on those, as the host's tables have.
bool scaleDealer01(int factor, bool keys, QString *error)
{
    if (factor <= 1 && !keys)
        return true;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("scale"));
    db.setDatabaseName(QStringLiteral("KW19"));
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    const QString step = QString::number(kNumberStep);
    const auto orderNo = [&](const QString &c) { return QStringLiteral("%1 + :k * %2").arg(c, step); };
    const auto invoiceNo = [&](const QString &c) {
        return QStringLiteral("case when %1 > 0 then %1 + :k * %2 else %1 end").arg(c, step);
    };
    bool ok = db.transaction()
              && multiply(db, QStringLiteral("QKF020"), {{QStringLiteral("ATORNO"), orderNo(QStringLiteral("ATORNO"))},
                                                         {QStringLiteral("ATINVN"), invoiceNo(QStringLiteral("ATINVN"))}},
                          factor, error)
              && multiply(db, QStringLiteral("QKF010"), {{QStringLiteral("AJORNO"), orderNo(QStringLiteral("AJORNO"))},
                                                         {QStringLiteral("AJINVN"), invoiceNo(QStringLiteral("AJINVN"))}},
                          factor, error)
              && multiply(db, QStringLiteral("QKF350"), {{QStringLiteral("NLORNO"), orderNo(QStringLiteral("NLORNO"))}}, factor, error)
              && multiply(db, QStringLiteral("QKF310"), {{QStringLiteral("LXORNO"), orderNo(QStringLiteral("LXORNO"))}}, factor, error)
              && multiply(db, QStringLiteral("QKF875"), {{QStringLiteral("I9INVN"), invoiceNo(QStringLiteral("I9INVN"))}}, factor, error)
              && multiply(db, QStringLiteral("QKF012"),
                          {{QStringLiteral("ALJNUM"),
                            QStringLiteral("case when ALJNUM glob '[0-9]*' then substr('000000' || (cast(ALJNUM as integer) "
                                           "+ :k * %1), -7) else ALJNUM end").arg(step)}},
                          factor, error);
    if (ok && !db.commit()) {
        *error = db.lastError().text();
        ok = false;
    }
    QSqlQuery q(db);
    if (keys)
        for (const char *index : {"QKF020 (ATGNN2, ATORNO)", "QKF010 (AJGNN2, AJORNO)", "QKF350 (NLBRNN, NLORNO)",
                                  "QKF310 (LXBRNN, LXORNO)", "QKF875 (I9BRNN, I9INVN)", "QKF012 (ALBRNN, ALJNUM)"})
            ok = ok && exec(q, QStringLiteral("create index if not exists PLQK0PD01.BENCH_%1 on %2")
                                   .arg(QString::fromLatin1(index).left(6), QString::fromLatin1(index)), error);
    // The copies' keys must be new: one row per order and per invoice.
    for (const char *check : {"select count(*) - count(distinct ATGNN2 * 10000000 + ATORNO) from PLQK0PD01.QKF020",
                              "select count(*) - count(distinct AJGNN2 * 10000000 + AJORNO) from PLQK0PD01.QKF010",
                              "select count(*) - count(distinct I9BRNN * 10000000 + I9INVN) from PLQK0PD01.QKF875"}) {
        if (!ok)
            break;
        ok = exec(q, QString::fromLatin1(check), error) && q.next();
        if (ok && q.value(0).toLongLong() != 0) {
            *error = QStringLiteral("copies share keys: ") + QString::fromLatin1(check);
            ok = false;
        }
    }
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("scale"));
    return ok;
}

// The grand totals the report must print, as the host adds them: labour, parts and sublet of the order headers and
// the net of their part lines with an amount, a credit note subtracting; the year 2026, both branches, orders of
// an employee and of a customer with an account; and the number of those orders.
QString hostTotalsSql()
{
    QString half = QStringLiteral(
        "select case when @CD2 = 'C' then -1 else 1 end g, @TOLV l, @TOPV p, @TOSV s, "
        "(select coalesce(sum(#AMNT), 0) from PLQK0PD01.LINES where #BRNN = @GNN2 and #ORNO = @ORNO and #AMNT <> 0) n "
        "from PLQK0PD01.ORDERS where @STCN in (5, 6) and @INDT between '2026-01-01' and '2026-12-31' "
        "and trim(@USID) <> '' and exists (select 1 from PLQK0PD01.QKF070 where CRCUNO = @CNUM)");
    return QStringLiteral("select sum(g * l), sum(g * p), sum(g * s), sum(g * n), count(*) from (")
           + hostSums::bothOrderHalves(half) + QStringLiteral(")");
}

// One size: builds its host, runs the report `runs` times and checks every run; prints
// "RESULT orders pages preparedMs pdfMs detailRuns clockingRuns peakMB" per run.
int runOne(int factor, int runs, bool keys)
{
    StandinHost host;
    host.addDemoData();
    if (!host.build())
        return fail(host.errorText());
    QString error;
    if (!scaleDealer01(factor, keys, &error))
        return fail(QStringLiteral("multiplying dealer 01: ") + error);

    ReportBench bench(QStringLiteral("PLQK0PD01"), 1, ReportBench::Host::Own);
    DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) {
        handlerRuns::employeeSales(d, "27", QDate(2026, 1, 1), QDate(2026, 12, 31));
        for (const char *list : {"ChLBoxZnP", "ChLBoxZnPCashCredit", "ChLBoxZnPChannel", "ChLBoxZnPOddzialy"})
            handlerRuns::checkAll(d, QString::fromLatin1(list));
        d.btnOKClick();
    };
    QStringList expected;
    qlonglong orders = 0;

    Query &det = bench.query(QStringLiteral("qryZlecPracDet"));
    Query &clk = bench.query(QStringLiteral("qryZlecPracqkf012"));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer took;
        double preparedMs = 0, pdfMs = 0;
        int pages = 0;
        const int detBefore = det.executionCount(), clkBefore = clk.executionCount();
        const QString pdf = bench.folder.filePath(QStringLiteral("tmp/zlecenia%1.pdf").arg(i));
        bench.showPreview = [&](layout::ReportRenderer &renderer, const QString &) {
            preparedMs = took.nsecsElapsed() / 1e6;
            pages = renderer.pageCount();
            QString e;
            if (!renderer.exportPdf(pdf, &e))
                bench.previewError = e;
            pdfMs = took.nsecsElapsed() / 1e6;
        };
        took.start();
        const ReportRegistry::Result result = bench.run(QStringLiteral("Zamknitezlecenianapracownika1Click"));
        if (result.outcome != ReportRegistry::Outcome::Done || !bench.previewError.isEmpty())
            return fail(QStringLiteral("run %1: %2 %3").arg(i + 1).arg(result.message, bench.previewError));
        const int detRuns = det.executionCount() - detBefore, clkRuns = clk.executionCount() - clkBefore;
        if (expected.isEmpty()) {
            // The run has connected the host.
            QSqlQuery totals(bench.host.database());
            if (!totals.exec(hostTotalsSql()) || !totals.next())
                return fail(QStringLiteral("host totals: ") + totals.lastError().text());
            for (int c = 0; c < 4; ++c)
                expected << printedAmount(totals.value(c).toDouble());
            orders = totals.value(4).toLongLong();
        }

        const QString text = pdfText(pdf);
        if (text.count(QChar(0x0c)) + 1 < pages)
            return fail(QStringLiteral("run %1: the PDF has fewer than %2 pages").arg(i + 1).arg(pages));
        const qsizetype at = text.lastIndexOf(QStringLiteral("Ogółem:"));
        const QString grand = at < 0 ? QString() : withoutBlanks(text.mid(at, text.indexOf(QLatin1Char('\n'), at) - at));
        for (const QString &amount : expected)
            if (!grand.contains(amount))
                return fail(QStringLiteral("run %1: the grand total line \"%2\" lacks %3").arg(i + 1).arg(grand, amount));
        QFile::remove(pdf);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("RESULT %lld %d %.1f %.1f %d %d %.1f\n", orders, pages, preparedMs, pdfMs, detRuns, clkRuns,
                    usage.ru_maxrss / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}

struct Run
{
    long long orders = 0;
    int pages = 0, detRuns = 0, clkRuns = 0;
    double prepared = 0, pdf = 0, peak = 0;
};

bool runSize(const QString &self, int factor, int runs, bool keys, std::vector<Run> &out)
{
    QStringList args{QStringLiteral("--run"), QString::number(factor), QString::number(runs)};
    if (keys)
        args << QStringLiteral("--keys");
    for (const QList<QByteArray> &f : brx::bench::childResults(self, args)) {
        Run r;
        r.orders = f.value(0).toLongLong();
        r.pages = f.value(1).toInt();
        r.prepared = f.value(2).toDouble();
        r.pdf = f.value(3).toDouble();
        r.detRuns = f.value(4).toInt();
        r.clkRuns = f.value(5).toInt();
        r.peak = f.value(6).toDouble();
        out.push_back(r);
    }
    return int(out.size()) == runs;
}

} // namespace

int main(int argc, char **argv)
{
    brx::bench::setDefault("QT_QPA_PLATFORM", "offscreen");
    brx::bench::setBuildEnvironment(BRX_BENCH_PROGRAM_DIR, BRX_BENCH_SOURCE_DIR, BRX_BENCH_BINARY_DIR);
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const bool keys = args.removeAll(QStringLiteral("--keys")) > 0;
    if (args.value(1) == QLatin1String("--run"))
        return runOne(std::max(1, args.value(2).toInt()), std::max(1, args.value(3).toInt()), keys);

    const int factor = args.size() > 1 ? args.value(1).toInt() : 16;
    const int runs = args.size() > 2 ? std::max(1, args.value(2).toInt()) : 3;
    if (factor < 2 || factor > 40)
        return fail(QStringLiteral("the factor must be 2 to 40"));
    std::printf("closed orders per employee, dealer 01, year 2026, both branches; %d runs per size%s\n", runs,
                keys ? "; indexes by order, invoice and job number added" : "");
    double medians[2] = {0, 0};
    int i = 0;
    for (int f : {1, factor}) {
        const QString load = loadAverage();
        std::vector<Run> r;
        if (!runSize(QCoreApplication::applicationFilePath(), f, runs, keys, r))
            return fail(QStringLiteral("the runs at %1 x failed").arg(f));
        std::vector<double> prepared, pdf;
        for (const Run &x : r) {
            prepared.push_back(x.prepared);
            pdf.push_back(x.pdf);
        }
        std::printf("%2d x: %lld orders, %d pages (load %s)\n"
                    "   to the preview: median %9.1f ms (%.1f - %.1f); to the whole PDF: median %9.1f ms (%.1f - %.1f)\n"
                    "   executions per run: orders of an employee %d, last clocking of an order %d; peak %.0f MB\n",
                    f, r[0].orders, r[0].pages, qPrintable(load), median(prepared),
                    *std::min_element(prepared.begin(), prepared.end()), *std::max_element(prepared.begin(), prepared.end()),
                    median(pdf), *std::min_element(pdf.begin(), pdf.end()), *std::max_element(pdf.begin(), pdf.end()),
                    r[0].detRuns, r[0].clkRuns, r.back().peak);
        std::fflush(stdout);
        medians[i++] = median(pdf);
    }
    std::printf("whole PDF, %d x against 1 x (medians): %.1f\n", factor, medians[1] / medians[0]);
    std::printf("checked: each run done, the PDF's grand totals as the host adds them, every page written\n");
    return 0;
}
