// The stock and service-package families against the host: each run from the menu on the demo host (dealer 04,
// branch 1) and every figure it adds up, quantities too, compared with what the host gives a query of this test's
// own, never the report's SQL: the RW list, GB111, the inventory copy, the goods-receipt copies, and the
// workbooks of the goods receipts, the dead stock, the open stock-take and the service packages.
#include "reports/tests/HostSums.h"

#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;
using namespace brx::testing::handlerRuns;
using namespace brx::testing::hostSums;

namespace {

// The issue and return movements (current and archive) of branch 1's orders in the period: what an RW document
// is made of, valued at quantity times price, a credit movement (flag 'C') taking its value back.
const char *const kIssues =
    "with m as (select DXBRNN b, DXORNP o, DXCP03 d, DXDATP t, DXPCCZ pc, DXCDE1 k, DXCDE2 c, DXMM02 mm, "
    "DXTRQY * DXTRNC v from PLQK0PD04.QKF102 union all select CQBRNN, CQORNP, CQCP03, CQDATP, CQPCCZ, CQCDE1, CQCDE2, "
    "CQMM02, CQTRQY * CQTRNC "
    "from PLQK0PD04.QKF069), i as (select b, o, d, t, pc, case when c = 'C' then -v else v end v from m "
    "where b = 1 and k in ('I', 'J') and t between %1 and mm in ('11', '21', '32', '40', '41', '42', '43', '44', "
    "'45', '46', '47', '49', '60', '61', '62', '63', '64', '65', '66', '67', '68', '69', '70') and (exists (select 1 "
    "from PLQK0PD04.QKF010 where AJGNN2 = b and AJORNO = o) or exists (select 1 from PLQK0PD04.QKF020 where "
    "ATGNN2 = b and ATORNO = o))) ";

// Branch 1's invoiced orders of the period (current and archive), each amount negative on a credit note, with
// its parts cost: the order's movements of codes 40 to 49 at quantity times price, a credit movement negative.
const char *const kGb111Orders =
    "with o as (select AJGNN2 b, AJORNO n, AJCD2 c, AJSUBV net, AJVATX vat, AJITOT gross, AJFAM1 extra, AJCDE e, "
    "AJCDD i, AJCD12 m, AJCD14 s, AJSTCN st, AJINDT dt from PLQK0PD04.QKF010 union all select ATGNN2, ATORNO, ATCD2, "
    "ATSUBV, ATVATX, ATITOT, ATFAM1, ATCDE, ATCDD, ATCD12, ATCD14, ATSTCN, ATINDT from PLQK0PD04.QKF020), "
    "MOVEMENTS, g as (select o.*, case when c = 'C' then -1 else 1 end sg, (select coalesce(sum(case when mv.c = 'C' then -v "
    "else v end), 0) from mv where mv.b = o.b and mv.n = o.n and mv.mm between '40' and '49') cost from o "
    "where b = 1 and st in (5, 6) and dt between %1) ";

// The movements of orders (current and archive) at quantity times price, for a parts cost.
const char *const kMovements =
    "mv as (select DXBRNN b, DXORNP n, DXMM02 mm, DXCDE2 c, DXTRQY * DXTRNC v from PLQK0PD04.QKF102 union all "
    "select CQBRNN, CQORNP, CQMM02, CQCDE2, CQTRQY * CQTRNC from PLQK0PD04.QKF069)";

QString gb111Orders()
{
    return QString::fromLatin1(kGb111Orders).replace(QStringLiteral("MOVEMENTS"), QLatin1String(kMovements));
}

QString gb111Section(const char *label, const char *condition)
{
    return QStringLiteral("select '%1', sum(sg * net), sum(sg * vat), sum(sg * gross), sum(sg * extra), sum(cost) "
                          "from g where %2 having count(*) > 0")
        .arg(QString::fromUtf8(label), QLatin1String(condition));
}

// The lines of receipt %2 of branch 1, current and archive: each delivery order's value and the receipt's.
QString receiptLines()
{
    return QStringLiteral("with l as (select DXORDA a, DXTRQY * DXTRNC v from PLQK0PD04.QKF102 where DXBRNN = 1 and "
                          "DXCDE1 = 'D' and DXSTKM = %2 union all select CQORDA, CQTRQY * CQTRNC from PLQK0PD04.QKF069 "
                          "where CQBRNN = 1 and CQCDE1 = 'D' and CQSTKM = %2) select 'Razem zamówienie:', sum(v) from l "
                          "group by a union all select 'Razem wartość dokumentu PZ:', sum(v) from l");
}

struct PrintedFigures
{
    const char *family;
    const char *handler; // driven as handlerRuns::kRuns drives it
    const char *what;
    // Rows of a label and the figures the report prints right after it, in order; %1 is the period's "between"
    // operands, %2 what `key` finds in the printout.
    QString hostSql;
    const char *key = nullptr; // a pattern on the printout without blanks: the document the wizard printed
    // The period's last day in September, when the case asks for a shorter one than handlerRuns (the RW list
    // of the whole month takes long to print); its dialog's two date fields.
    int lastDay = 30;
    const char *fromEdit = nullptr, *toEdit = nullptr;
};

const PrintedFigures kPrinted[] = {
    {"RW", "MIZestawienieRWClick", "each document's value and all documents' value, a return subtracted",
     QLatin1String(kIssues)
         + QStringLiteral("select 'Razem dokument ' || coalesce((select nullif(trim(I9EXIN), '') from PLQK0PD04.QKF875 "
                          "where I9BRNN = b and I9INVN = d), d) || ':', sum(v) from i group by b, o, d, t, pc "
                          "union all select 'Razem wszystkie dokumenty:', sum(v) from i"),
     nullptr, 15, "JvDERWOdDaty", "JvDERWDoDaty"},
    {"GB111", "GB111L1Click", "net, VAT, gross, extra amount and parts cost of each kind of order",
     gb111Orders() + gb111Section("Razem zlecenia gwarancyjne:", "e = 'W'") + QStringLiteral(" union all ")
         + gb111Section("Razem zlecenia wewnętrzne:", "i = 'I'") + QStringLiteral(" union all ")
         + gb111Section("Razem zlecenia kontraktowe:", "m = 'M' or s = 'S'")},
    {"inventory copy", "MIInwentaryzacjaPT140LClick",
     "the newest stock-take document: each line's difference, stock, price and value, and the value of all",
     QStringLiteral("with l as (select DXPRPR || DXPRTN || DVPDE1 p, DXTRQY q, DXQTP2 s, DXTRNC c, abs(DXTRQY * DXTRNC) v "
                    "from PLQK0PD04.QKF102 join PLQK0PD04.QKF100 on DVBRNN = DXBRNN and DVPRPR = DXPRPR and DVPRTN = DXPRTN "
                    "where DXBRNN = 1 and DXCDE1 = 'F' and DXSTKM = (select max(DXSTKM) from PLQK0PD04.QKF102 "
                    "where DXBRNN = 1 and DXCDE1 = 'F')) select p, q, s, c, v from l "
                    "union all select 'Razem wartość różnic:', null, null, null, sum(v) from l")},
    {"goods receipts", "MIKopiaPZClick", "the receipt the wizard printed: each delivery order's value and the receipt's",
     receiptLines(), "NumerPZ:(\\d+)"},
    {"goods receipts", "MIKopiaPZsingleClick", "the single receipt: each delivery order's value and the receipt's",
     receiptLines(), "NumerPZ:(\\d+)"},
};

void PrintTo(const PrintedFigures &t, std::ostream *os)
{
    *os << t.handler;
}

class PrintedStockFigures : public ::testing::TestWithParam<PrintedFigures>
{
};

// One case per report, so that each stays short and a failure names its report.
TEST_P(PrintedStockFigures, AsTheHostGivesThem)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    {
        const PrintedFigures &t = GetParam();
        SCOPED_TRACE(std::string(t.family) + " / " + t.handler + ": " + t.what);
        const LayoutRun *run = layoutRun(t.handler);
        ASSERT_TRUE(run);
        dialog.drive = [&](ParamDialog &d) {
            if (t.fromEdit) {
                setPeriod(d, t.fromEdit, t.toEdit, kFrom, QDate(2026, 9, t.lastDay));
                d.btnOKClick();
            } else {
                run->drive(d, bench);
            }
        };
        const QString text = withoutBlanks(bench.runAndRead(QString::fromLatin1(t.handler)));
        QString sql = t.hostSql;
        if (t.key) {
            const QRegularExpressionMatch key = QRegularExpression(QString::fromLatin1(t.key)).match(text);
            ASSERT_TRUE(key.hasMatch()) << t.key;
            sql.replace(QStringLiteral("%2"), key.captured(1));
        }
        QSqlQuery host(bench.host.database());
        const QString period = QStringLiteral("'2026-09-01' and '2026-09-%1'").arg(t.lastDay);
        ASSERT_TRUE(host.exec(sql.replace(QStringLiteral("%1"), period))) << host.lastError().text().toStdString();
        int rows = 0;
        bool figures = false;
        while (host.next()) {
            ++rows;
            QString expected = withoutBlanks(host.value(0).toString());
            for (int column = 1; column < host.record().count(); ++column)
                if (!host.isNull(column)) {
                    figures = figures || host.value(column).toDouble() != 0.0;
                    expected += printedAmount(host.value(column).toDouble());
                }
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        }
        ASSERT_GT(rows, 1) << "the demo has documents of this kind";
        ASSERT_TRUE(figures) << "the demo has figures of this kind";
    }
}

INSTANTIATE_TEST_SUITE_P(StockHostSums, PrintedStockFigures, ::testing::ValuesIn(kPrinted),
                         [](const ::testing::TestParamInfo<PrintedFigures> &info) { return std::string(info.param.handler); });

// GB111's invoices of external workshop orders, which the demo does not have, on a small host: branch 1 in March,
// an invoice, a credit note and an archived invoice, with their parts cost from the current and the archive
// movements; an invoice of another kind, one of an order that is not external and a movement of code 50 stay out.
TEST(StockHostSums, Gb111InvoicesOnASmallHostAsTheHostGivesThem)
{
    StandinHost host;
    const QString lib = QStringLiteral("PLQK0PD04");
    const QDate day(2026, 3, 10);
    auto invoice = [&](const char *p, int number, int order, const char *kind, const char *flag, const char *net,
                       const char *discount, const char *vat1, const char *vat2, const char *gross) {
        const QString x = QString::fromLatin1(p);
        return QVariantMap{{x + QStringLiteral("BRNN"), 1}, {x + QStringLiteral("INVN"), number},
                           {x + QStringLiteral("ORNO"), order}, {x + QStringLiteral("CNUM"), 10001},
                           {x + QStringLiteral("IDAT"), day}, {x + QStringLiteral("CDE1"), QString::fromLatin1(kind)},
                           {x + QStringLiteral("CDE2"), QString::fromLatin1(flag)},
                           {x + QStringLiteral("ITO1"), QString::fromLatin1(net)},
                           {x + QStringLiteral("DISX"), QString::fromLatin1(discount)},
                           {x + QStringLiteral("VAT1"), QString::fromLatin1(vat1)},
                           {x + QStringLiteral("VAT2"), QString::fromLatin1(vat2)},
                           {x + QStringLiteral("ITO2"), QString::fromLatin1(gross)}};
    };
    host.addRows(lib, QStringLiteral("QKF164"),
                 {invoice("FX", 8701, 701, "W", "F", "1000.00", "50.00", "200.00", "30.00", "1230.00"),
                  invoice("FX", 8702, 702, "W", "C", "100.00", "0.00", "23.00", "0.00", "123.00"),
                  invoice("FX", 8704, 704, "", "F", "999.00", "0.00", "0.00", "0.00", "999.00"),
                  invoice("FX", 8705, 705, "W", "F", "888.00", "0.00", "0.00", "0.00", "888.00")});
    host.addRows(lib, QStringLiteral("QKF110"), {invoice("EF", 8703, 703, "W", "F", "10.10", "0.00", "2.32", "0.00", "12.42")});
    auto order = [](const char *p, int number, const char *channel) {
        const QString x = QString::fromLatin1(p);
        return QVariantMap{{x + QStringLiteral("GNN2"), 1}, {x + QStringLiteral("ORNO"), number},
                           {x + QStringLiteral("INVN"), number + 8000}, {x + QStringLiteral("CDC"), QString::fromLatin1(channel)}};
    };
    host.addRows(lib, QStringLiteral("QKF010"), {order("AJ", 701, "E"), order("AJ", 702, "E"), order("AJ", 704, "E"), order("AJ", 705, "W")});
    host.addRows(lib, QStringLiteral("QKF020"), {order("AT", 703, "E")});
    auto movement = [](const char *p, int order, const char *code, int quantity, const char *price, const char *flag) {
        const QString x = QString::fromLatin1(p);
        return QVariantMap{{x + QStringLiteral("BRNN"), 1}, {x + QStringLiteral("ORNP"), order},
                           {x + QStringLiteral("MM02"), QString::fromLatin1(code)}, {x + QStringLiteral("TRQY"), quantity},
                           {x + QStringLiteral("TRNC"), QString::fromLatin1(price)},
                           {x + QStringLiteral("CDE2"), QString::fromLatin1(flag)}, {x + QStringLiteral("CDE1"), QStringLiteral("I")},
                           {x + QStringLiteral("DATP"), QDate(2026, 3, 9)}};
    };
    host.addRows(lib, QStringLiteral("QKF102"),
                 {movement("DX", 701, "41", 2, "12.50", ""), movement("DX", 701, "50", 1, "500.00", ""),
                  movement("DX", 702, "45", 1, "7.00", "C")});
    host.addRows(lib, QStringLiteral("QKF069"), {movement("CQ", 703, "40", 3, "1.10", "")});
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    ReportBench bench(lib, 1, ReportBench::Host::Own);
    bench.drive = [](ParamDialog &d) {
        setPeriod(d, "JvDEOdDatyGB111", "JvDEDoDatyGB111", QDate(2026, 3, 1), QDate(2026, 3, 31));
        d.btnOKClick();
    };
    const QString text = withoutBlanks(bench.runAndRead(QStringLiteral("GB111L1Click")));

    QString vat;
    for (int i = 1; i <= 9; ++i)
        vat += QStringLiteral("%1coalesce(FXVAT%2, 0)").arg(i > 1 ? QStringLiteral(" + ") : QString()).arg(i);
    QString current = QStringLiteral("select FXBRNN b, FXORNO o, FXCDE1 k, FXCDE2 c, FXIDAT d, FXITO1 net, FXDISX disc, %1 vat, "
                                     "FXITO2 gross from PLQK0PD04.QKF164").arg(vat);
    const QString archive = QString(current).replace(QStringLiteral("FX"), QStringLiteral("EF")).replace(QStringLiteral("QKF164"), QStringLiteral("QKF110"));
    QSqlQuery q(bench.host.database());
    ASSERT_TRUE(q.exec(QStringLiteral(
                           "with f as (%1 union all %2), %3, g as (select f.*, case when c = 'C' then -1 else 1 end sg, "
                           "(select coalesce(sum(case when mv.c = 'C' then -v else v end), 0) from mv where mv.b = f.b and "
                           "mv.n = f.o and mv.mm between '40' and '49') cost from f where b = 1 and k = 'W' and d between "
                           "'2026-03-01' and '2026-03-31' and (exists (select 1 from PLQK0PD04.QKF010 where AJGNN2 = b and "
                           "AJORNO = o and AJCDC = 'E') or exists (select 1 from PLQK0PD04.QKF020 where ATGNN2 = b and "
                           "ATORNO = o and ATCDC = 'E'))) select sum(sg * net), sum(sg * disc), sum(sg * vat), "
                           "sum(sg * gross), sum(cost) from g")
                           .arg(current, archive, QLatin1String(kMovements))))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    QString expected = QStringLiteral("Razemfaktury:");
    for (int column = 0; column < 5; ++column)
        expected += printedAmount(q.value(column).toDouble());
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

} // namespace

namespace {

// The libraries of the demo host that the package statements visit (the others are not there).
const char *const kDemoLibraries[] = {"PLQK0PD01", "PLQK0PD02", "PLQK0PD04", "PLQK0PD11"};

// `rows` (its library written LIB) over every demo library, added up by `sums`.
QString overLibraries(const char *sums, const char *rows)
{
    QStringList each;
    for (const char *library : kDemoLibraries)
        each << QString::fromLatin1(rows).replace(QStringLiteral("LIB"), QLatin1String(library));
    return QStringLiteral("select %1 from (%2)").arg(QLatin1String(sums), each.join(QStringLiteral(" union all ")));
}

// The package lines of a library's orders invoiced (status 6) in 2026, current and archive, of a known branch;
// PKG is the further condition on the package number.
const char *const kPackageLines =
    "select MABRNN b, AJORNO o, AJCD2 c, AJVIN1 || AJVIN2 || AJVIN3 vin, AJINDT d, MAPACA h, MAORPC i, MATAXA j "
    "from LIB.QKF313 join LIB.QKF010 on AJGNN2 = MABRNN and AJORNO = MAORNO where AJSTCN = 6 and AJINDT between "
    "'2026-01-01' and '2026-12-31' and exists (select 1 from LIB.QKF221 where IMBRKY = MABRNN) and MAONUM like 'PKG' "
    "union all select NOBRNN, ATORNO, ATCD2, ATVIN1 || ATVIN2 || ATVIN3, ATINDT, NOPACA, NOORPC, NOTAXA "
    "from LIB.QKF353 join LIB.QKF020 on ATGNN2 = NOBRNN and ATORNO = NOORNO where ATSTCN = 6 and ATINDT between "
    "'2026-01-01' and '2026-12-31' and exists (select 1 from LIB.QKF221 where IMBRKY = NOBRNN) and NOONUM like 'PKG'";

QString packageLines(const char *numbers)
{
    return QString::fromLatin1(kPackageLines).replace(QStringLiteral("PKG"), QLatin1String(numbers));
}

// The part lines of a library's order whose product code is of the sale kind 'E', as quantity, amount and cost
// signed by SIGN: LINES is the file of part lines (the archive's written with the current names), JOIN ties them
// to the order.
QString saleLines(const char *lines, const char *join, const char *sign)
{
    QString sql = QStringLiteral("select SIGN * LXDLQA q, SIGN * LXAMNT a, SIGN * LXDLQA * LXCOST y FROM LINES where JOIN "
                                 "and LXPCNO in (select substr(ITKEY5, 4, 2) from LIB.QKF228 where ITEXTI = 'E')");
    sql.replace(QStringLiteral("SIGN"), QStringLiteral("(case when %1 = 'C' then -1 else 1 end)").arg(QLatin1String(sign)))
        .replace(QStringLiteral("JOIN"), QLatin1String(join));
    if (QLatin1String(lines) == QLatin1String("QKF350"))
        sql.replace(QStringLiteral("LX"), QStringLiteral("NL"));
    return sql.replace(QStringLiteral("LINES"), QStringLiteral("LIB.") + QLatin1String(lines));
}

const char *const kLineSums = "count(*), sum(round(q, 2)), sum(round(a, 2)), sum(round(y, 2))";

// Every part line of each ZTNAVO package's order, current and archive, signed by the order's credit flag.
QString ztnavoPartLines()
{
    const QString packages = QStringLiteral("(") + packageLines("ZTNAVO.1%") + QStringLiteral(") p, ");
    const QString rows = saleLines("QKF310", "LXBRNN = p.b and LXORNO = p.o", "p.c").replace(QStringLiteral("FROM "), QStringLiteral("from ") + packages)
                         + QStringLiteral(" union all ")
                         + saleLines("QKF350", "NLBRNN = p.b and NLORNO = p.o", "p.c").replace(QStringLiteral("FROM "), QStringLiteral("from ") + packages);
    return overLibraries(kLineSums, rows.toLatin1().constData());
}

// The follow-ups: the part lines of the orders of the package's vehicle invoiced within 30 days after it (a
// current order's lines in the current file, an archived one's in the archive), signed by that order's flag.
QString ztnavoFollowUps()
{
    QString orders = QStringLiteral("select AJGNN2 b, AJORNO o, AJCD2 c from p, LIB.QKF010 where AJVIN1 || AJVIN2 || "
                                    "AJVIN3 = p.vin and trim(p.vin) <> '' and AJINDT > p.d and AJINDT <= date(p.d, '+30 days')");
    QString archive = orders;
    archive.replace(QStringLiteral("AJ"), QStringLiteral("AT")).replace(QStringLiteral("QKF010"), QStringLiteral("QKF020"));
    // The vehicle's orders first, so that the lines are looked up only for them.
    const QString rows = QStringLiteral("select * from (with p as materialized (%1), f as materialized (%2), "
                                        "g as materialized (%3) %4 union all %5)")
                             .arg(packageLines("ZTNAVO.1%"), orders, archive,
                                  saleLines("QKF310", "LXBRNN = f.b and LXORNO = f.o", "f.c").replace(QStringLiteral("FROM "), QStringLiteral("from f, ")),
                                  saleLines("QKF350", "NLBRNN = g.b and NLORNO = g.o", "g.c").replace(QStringLiteral("FROM "), QStringLiteral("from g, ")));
    return overLibraries(kLineSums, rows.toLatin1().constData());
}

// Which rows of a statement a figure adds up.
enum class Rows {
    Numbered,  // every data row (column A holds its number or its dealer)
    Package,   // a ZTNAVO block's package row: the package, no part
    PartLine,  // a part line of the package's order: the package and a part
    FollowUp,  // a part line of a follow-up order: a part, no package
};

bool takes(Rows kind, xlsx::Worksheet &s, int row)
{
    const bool numbered = !s.text(row, 1).isEmpty();
    const bool package = !s.text(row, 4).isEmpty();
    const bool part = !s.text(row, 20).isEmpty();
    switch (kind) {
    case Rows::Numbered: return numbered;
    case Rows::Package: return package && !part;
    case Rows::PartLine: return package && part;
    case Rows::FollowUp: return !package && part;
    }
    return false;
}

struct Figures
{
    const char *what;
    Rows rows;
    // What each host column is compared with: "#" the number of rows, "D" column D's sum, "D*H" the sum of
    // each row's product, all to the cent.
    std::vector<const char *> columns;
    QString hostSql; // one row; %1 the period's "between" operands
};

struct WrittenStatement
{
    const char *family;
    const char *handler;
    int mode;          // of the dialog: 33 asks for the stock-take batch, the others for a period
    QDate from, to;
    int firstRow;
    const char *unread; // the message naming the libraries that could not be read, or null
    std::vector<Figures> figures;
};

int columnNumber(QChar letter)
{
    return letter.toLatin1() - 'A' + 1;
}

qint64 figureOf(xlsx::Worksheet &s, const QList<int> &rows, const char *column)
{
    const QString c = QString::fromLatin1(column);
    if (c == QLatin1String("#"))
        return rows.size() * 100;
    qint64 cents = 0;
    for (int row : rows)
        cents += qRound64(s.value(row, columnNumber(c.at(0))).toDouble()
                          * (c.size() == 3 ? s.value(row, columnNumber(c.at(2))).toDouble() : 1.0) * 100);
    return cents;
}

const QDate kSeptember(2026, 9, 1), kSeptemberEnd(2026, 9, 30);
const QDate kYear(2026, 1, 1), kYearEnd(2026, 12, 31);

const WrittenStatement kStatements[] = {
    {"goods receipts", "ZestawieniedokumentwPZexcel1Click", 31, kSeptember, kSeptemberEnd, 9, nullptr,
     {{"the receipts of branch 1 and their values", Rows::Numbered, {"#", "D"},
       QStringLiteral("select count(*), sum(v) from (select sum(FUDRVP) v from PLQK0PD04.QKF151 where cast(FUBRAN as "
                      "integer) = 1 and FUTRAT = 'GR' and FUPODT between %1 group by FUPODT, FUSTKM, FUREFE)")}}},
    {"dead stock", "Eksportstanucz1Click", 25, kSeptember, kSeptemberEnd, 8, nullptr,
     {{"the parts of every branch delivered last by the first day that are in stock or sold in the period: their "
       "stock, and the quantity and value sold, a credit note's negative",
       Rows::Numbered, {"#", "I", "J", "K"},
       QStringLiteral(
           "with s as (select LXBRNN b, LXPRP1 p, LXPRT1 n, case when AJCD2 = 'C' then -1 else 1 end * LXQTP7 q, "
           "case when AJCD2 = 'C' then -1 else 1 end * LXAMNT a from PLQK0PD04.QKF310 join PLQK0PD04.QKF010 on "
           "AJGNN2 = LXBRNN and AJORNO = LXORNO where AJSTCN = 6 and AJINDT between %1 union all select NLBRNN, "
           "NLPRP1, NLPRT1, case when ATCD2 = 'C' then -1 else 1 end * NLQTP7, case when ATCD2 = 'C' then -1 else 1 "
           "end * NLAMNT from PLQK0PD04.QKF350 join PLQK0PD04.QKF020 on ATGNN2 = NLBRNN and ATORNO = NLORNO where "
           "ATSTCN = 6 and ATINDT between %1), p as (select DVSTKN k, (select count(*) from s where b = DVBRNN and "
           "p = DVPRPR and n = DVPRTN) sold, (select sum(q) from s where b = DVBRNN and p = DVPRPR and n = DVPRTN) q, "
           "(select sum(a) from s where b = DVBRNN and p = DVPRPR and n = DVPRTN) a from PLQK0PD04.QKF100 where "
           "DVLRDT <= '2026-09-01') select count(*), sum(k), sum(coalesce(q, 0)), sum(coalesce(a, 0)) from p "
           "where k <> 0 or sold > 0")}}},
    {"open inventory", "Wydrukczescinaotwartejinwentaryzacji1Click", 33, QDate(), QDate(), 7, nullptr,
     {{"the lines of batch L1-11/26: the quantity on the books, its unit cost and value", Rows::Numbered,
       {"#", "H", "D", "D*H"},
       QStringLiteral("select count(*), sum(FAORIG), sum(DVCOS2), sum(round(DVCOS2 * FAORIG, 2)) from PLQK0PD04.QKF131 "
                      "join PLQK0PD04.QKF100 on DVBRNN = FABRNN and DVPRPR = FAPRPR and DVPRTN = FAPRTN "
                      "where FABCHZ = 'L1-11/26'")}}},
    {"service packages", "Sprzedapakietwexcel1Click", 31, kYear, kYearEnd, 9,
     "PLQK0PD03, PLQK0PD05, PLQK0PD08, PLQK0PD09, PLQK0PD10, PLQK0PD12,",
     {{"the package lines of every library's orders invoiced in 2026: package, second and tax amounts",
       Rows::Numbered, {"#", "H", "I", "J"},
       overLibraries("count(*), sum(h), sum(i), sum(j)", packageLines("%").toLatin1().constData())}}},
    {"service packages", "SprzedapakietwZTNAVO1Click", 31, kYear, kYearEnd, 9,
     "PLQK0PD03, PLQK0PD05, PLQK0PD08, PLQK0PD09, PLQK0PD10, PLQK0PD12,",
     {{"the ZTNAVO.1 packages: package, second and tax amounts", Rows::Package, {"#", "H", "I", "J"},
       overLibraries("count(*), sum(h), sum(i), sum(j)", packageLines("ZTNAVO.1%").toLatin1().constData())},
      {"the part lines of each package's order: quantity, amount and cost, a credit note's negative", Rows::PartLine,
       {"#", "W", "X", "Y"}, ztnavoPartLines()},
      {"the part lines of the vehicle's orders within 30 days: quantity, amount and cost", Rows::FollowUp,
       {"#", "W", "X", "Y"}, ztnavoFollowUps()}}},
};

void PrintTo(const WrittenStatement &t, std::ostream *os)
{
    *os << t.handler;
}

class WrittenStockFigures : public ::testing::TestWithParam<WrittenStatement>
{
};

TEST_P(WrittenStockFigures, AsTheHostGivesThem)
{
    {
        const WrittenStatement &t = GetParam();
        SCOPED_TRACE(std::string(t.family) + " / " + t.handler);
        ReportBench bench;
        DialogDriver dialog(bench);
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("zestawienie.xlsx"));
        dialog.drive = [&t](ParamDialog &d) {
            ASSERT_EQ(d.Mode(), t.mode);
            if (t.mode == 33)
                d.form().control<QLineEdit>(QStringLiteral("edWsad"))->setText(QStringLiteral("L1-11/26"));
            else
                setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", t.from, t.to);
            d.btnOKClick();
        };
        const QStringList later = t.unread ? QStringList{QString::fromLatin1(t.unread)} : QStringList();
        const auto book = statementWorkbook(bench, dialog, QString::fromLatin1(t.handler), target, later);
        ASSERT_TRUE(book && book->sheet(1));
        xlsx::Worksheet &s = *book->sheet(1);
        // The data rows end with the end line, or with the sheet.
        int end = t.firstRow;
        while (end <= s.lastRow() && !s.text(end, 1).startsWith(QStringLiteral("KONIEC")))
            ++end;
        for (const Figures &f : t.figures) {
            SCOPED_TRACE(f.what);
            QList<int> rows;
            for (int row = t.firstRow; row < end; ++row)
                if (takes(f.rows, s, row))
                    rows << row;
            QSqlQuery host(bench.host.database());
            QString sql = f.hostSql;
            ASSERT_TRUE(host.exec(sql.replace(QStringLiteral("%1"), QLatin1String(kPeriod))))
                << host.lastError().text().toStdString();
            ASSERT_TRUE(host.next());
            ASSERT_EQ(host.record().count(), int(f.columns.size()));
            ASSERT_GT(host.value(0).toInt(), 0) << "the demo has rows of this kind";
            for (int i = 0; i < int(f.columns.size()); ++i)
                EXPECT_EQ(figureOf(s, rows, f.columns[i]), qRound64(host.value(i).toDouble() * 100)) << f.columns[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StockHostSums, WrittenStockFigures, ::testing::ValuesIn(kStatements),
                         [](const ::testing::TestParamInfo<WrittenStatement> &info) { return std::string(info.param.handler); });

} // namespace
