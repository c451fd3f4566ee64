// The report families that had no check of an amount against the host: each run from the menu on the demo host
// (dealer 04, branch 1, September 2026, as the all-handlers test runs them) and a figure it prints or writes
// compared with a total the host computes by itself, with a query of this test's own, never the report's SQL.
// More workbooks are checked in HostSumsOfWorkbooksTest.cpp; the other families have theirs beside their other
// tests (stock, parts orders, parts issues and sales for a payment code, customer turnover, the working-time
// workbooks).
#include "reports/tests/HostSums.h"

#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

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

struct PrintedTotal
{
    const char *family;
    const char *handler; // driven as handlerRuns::kRuns drives it
    const char *what;
    QString hostSql;     // the totals the report must print: every column of every row it gives
};

// An order's signed amount as the invoice lists print it: a credit note (flag 'C') subtracts.
QString ordersOfTheMonth(const char *p, const char *table, const char *amount, const char *extra)
{
    QString sql = QStringLiteral("select @CD1 t, case when @CD2 = 'C' then -(AMOUNT) else AMOUNT end v from PLQK0PD04.TABLE "
                                 "where @GNN2 = 1 and @STCN in (5, 6) and @CDC = 'E' and @INDT between %1 EXTRA");
    sql.replace(QStringLiteral("AMOUNT"), QLatin1String(amount)).replace(QStringLiteral("EXTRA"), QLatin1String(extra));
    return sql.replace(QStringLiteral("TABLE"), QLatin1String(table)).replace(QLatin1Char('@'), QLatin1String(p));
}

// The invoice list: the orders invoiced in the month that carry a current invoice of their number; the
// correction list: those whose document is not a plain invoice, whatever invoice row they have.
QString invoiceListTotals(const char *amount, bool byType, bool corrections)
{
    const char *extra = corrections ? "and @CD2 <> 'F'"
                                    : "and exists (select 1 from PLQK0PD04.QKF164 where FXBRNN = @GNN2 and FXINVN = @INVN)";
    const QString both = ordersOfTheMonth("AT", "QKF020", amount, extra) + QStringLiteral(" union all ")
                         + ordersOfTheMonth("AJ", "QKF010", amount, extra);
    return QStringLiteral("select sum(v) from (") + both + (byType ? QStringLiteral(") group by t") : QStringLiteral(")"));
}

// The orders of the sales-by-employee reports as their dialogs leave them: branch 1, every sales type and channel,
// every payment type; invoiced (status 5 or 6) in the period, of a customer with an account and of an employee.
// @ the order header's prefix, `library` the host library.
QString employeeOrders(const char *library, const char *o)
{
    QString sql = QStringLiteral(
        "where @GNN2 = 1 and @STCN in (5, 6) and @INDT between %1 and @CD1 in ('3', 'W') "
        "and (@CDC in (#) or @CDD in (#) or @CDE in (#) or @CD12 in (#) or @CD14 in (#)) and trim(@USID) <> '' "
        "and exists (select 1 from LIB.QKF070 where CRCUNO = @CNUM)");
    sql.replace(QStringLiteral("LIB"), QLatin1String(library)).replace(QLatin1Char('#'), QStringLiteral("'E', 'I', 'W', 'M', 'S'"));
    return sql.replace(QLatin1Char('@'), QLatin1String(o));
}

// Closed orders per employee, the grand total: labour, parts and sublet of the order headers, and the net, cost
// and margin of their part lines with an amount; a credit note subtracts.
QString closedOrdersTotals()
{
    QString half = QStringLiteral(
        "select case when @CD2 = 'C' then -1 else 1 end g, @TOLV l, @TOPV p, @TOSV s, "
        "(select coalesce(sum(#AMNT), 0) from PLQK0PD04.LINES where #BRNN = @GNN2 and #ORNO = @ORNO and #AMNT <> 0) n, "
        "(select coalesce(sum(#QTP7 * #AVCS), 0) from PLQK0PD04.LINES where #BRNN = @GNN2 and #ORNO = @ORNO "
        "and #AMNT <> 0) a ");
    const auto of = [&half](const char *orders, const char *o, const char *lines, const char *l) -> QString {
        QString sql = half;
        sql.replace(QStringLiteral("LINES"), QLatin1String(lines)).replace(QLatin1Char('#'), QLatin1String(l));
        sql.replace(QLatin1Char('@'), QLatin1String(o));
        return sql + QStringLiteral("from PLQK0PD04.%1 ").arg(QLatin1String(orders)) + employeeOrders("PLQK0PD04", o);
    };
    return QStringLiteral("select sum(g * l), sum(g * p), sum(g * s), sum(g * n), sum(g * a), sum(g * (n - a)) from (")
           + of("QKF020", "AT", "QKF350", "NL") + QStringLiteral(" union all ") + of("QKF010", "AJ", "QKF310", "LX")
           + QStringLiteral(")");
}

// Parts sold per employee, the dealer group's lines of each listed part and of the list: quantity, net, cost and
// margin; a credit note subtracts.
QString listedPartsTotals(bool perPart)
{
    const auto of = [](const char *orders, const char *o, const char *lines, const char *l) -> QString {
        QString sql = QStringLiteral(
            "select case when @CD2 = 'C' then -1 else 1 end g, trim(#PRP1) r, trim(#PRT1) t, #QTP7 q, #AMNT n, "
            "#QTP7 * #AVCS a from PLQK0PD11.LINES join PLQK0PD11.ORDERS on #BRNN = @GNN2 and #ORNO = @ORNO ");
        sql.replace(QStringLiteral("LINES"), QLatin1String(lines)).replace(QStringLiteral("ORDERS"), QLatin1String(orders));
        sql.replace(QLatin1Char('#'), QLatin1String(l)).replace(QLatin1Char('@'), QLatin1String(o));
        return sql + employeeOrders("PLQK0PD11", o);
    };
    return QStringLiteral("select sum(g * q), sum(g * n), sum(g * a), sum(g * (n - a)) from (")
           + of("QKF020", "AT", "QKF350", "NL") + QStringLiteral(" union all ") + of("QKF010", "AJ", "QKF310", "LX")
           + QStringLiteral(") where (upper(r) = 'ZT' and t = '2001223') or (upper(r) = 'KT' and t = '3001446')")
           + (perPart ? QStringLiteral(" group by upper(r), t") : QString());
}

// %1 is the period's "between" operands.
const PrintedTotal kPrinted[] = {
    {"documents", "MIZestawieniePZClick", "goods receipts (PZ) of the month",
     QStringLiteral("select sum(FUDRVP) from PLQK0PD04.QKF151 where FUBRAN = '0000000001' and FUTRAT = 'GR' "
                    "and FUPODT between %1")},
    {"documents", "MIZestawieniePRClick", "stock corrections (PR), a negative posting subtracted",
     QStringLiteral("select sum(case when FUYNC1 = 'N' then -FUDRVP else FUDRVP end) from PLQK0PD04.QKF151 "
                    "where FUBRAN = '0000000001' and FUTRAT in ('SA', 'CA', 'SC') and FUPODT between %1")},
    {"documents", "MIZestawienieMMClick", "transfers (MM) out and in, at their lines' value",
     QStringLiteral("select sum(v) from (select DXTRNC * DXTRQY v, DXCDE1 k, DXMM02 m from PLQK0PD04.QKF102 "
                    "where DXBRNN = 1 and DXDATP between %1 union all select CQTRNC * CQTRQY, CQCDE1, CQMM02 "
                    "from PLQK0PD04.QKF069 where CQBRNN = 1 and CQDATP between %1) "
                    "where (k in ('M', 'S') and m = '61') or (k in ('N', 'S') and m = '60')")},
    {"sales", "MIRejestrSprzedazyPTAllClick", "gross of the external invoices of invoiced orders, credit notes negative",
     QStringLiteral("select sum(case when c = 'C' then -g else g end) from ("
                    "select FXCDE2 c, FXITO2 g from PLQK0PD04.QKF164 join PLQK0PD04.QKF020 on ATORNO = FXORNO and ATGNN2 = FXBRNN "
                    "where ATGNN2 = 1 and ATSTCN in (5, 6) and ATCDC = 'E' and ATINDT between %1 union all "
                    "select FXCDE2, FXITO2 from PLQK0PD04.QKF164 join PLQK0PD04.QKF010 on AJORNO = FXORNO and AJGNN2 = FXBRNN "
                    "where AJGNN2 = 1 and AJSTCN in (5, 6) and AJCDC = 'E' and AJINDT between %1 union all "
                    "select EFCDE2, EFITO2 from PLQK0PD04.QKF110 join PLQK0PD04.QKF020 on ATORNO = EFORNO and ATGNN2 = EFBRNN "
                    "where ATGNN2 = 1 and ATSTCN in (5, 6) and ATCDC = 'E' and ATINDT between %1)")},
    {"sales", "ZestawienieFaktur1Click", "invoice list: net of the month", invoiceListTotals("@ITOT - @VATX", false, false)},
    {"sales", "ZestawienieFaktur1Click", "invoice list: VAT of the month", invoiceListTotals("@VATX", false, false)},
    {"sales", "ZestawienieFaktur1Click", "invoice list: gross of each order type", invoiceListTotals("@ITOT", true, false)},
    {"sales", "ZestawienieFaktur1Click", "invoice list: gross of the month", invoiceListTotals("@ITOT", false, false)},
    {"sales", "Zestawieniewystawionychkorekt1Click", "correction list: net of the month", invoiceListTotals("@ITOT - @VATX", false, true)},
    {"sales", "Zestawieniewystawionychkorekt1Click", "correction list: VAT of the month", invoiceListTotals("@VATX", false, true)},
    {"sales", "Zestawieniewystawionychkorekt1Click", "correction list: gross of each order type", invoiceListTotals("@ITOT", true, true)},
    {"sales", "Zestawieniewystawionychkorekt1Click", "correction list: gross of the month", invoiceListTotals("@ITOT", false, true)},
    {"sales", "MISundryInvoicesClick", "net of the posted sundry invoices' lines",
     QStringLiteral("select sum(FPNETT) from PLQK0PD04.QKF146 join PLQK0PD04.QKF145 on FPBRNN = FOBRNN and FPINVN = FOINVN "
                    "where FOBRNN = 1 and FOSTCD = 'P' and FODATE between %1")},
};

// The sales-by-employee printouts, a test of their own for its time.
const PrintedTotal kEmployeeSales[] = {
    {"employees", "Zamknitezlecenianapracownika1Click", "closed orders per employee: the grand total of every column",
     closedOrdersTotals()},
    {"employees", "MIPartsSalesPerUserClick", "parts sold per employee: each listed part, all employees",
     listedPartsTotals(true)},
    {"employees", "MIPartsSalesPerUserClick", "parts sold per employee: the listed parts together", listedPartsTotals(false)},
};

void expectPrintedTotals(const PrintedTotal *first, const PrintedTotal *last)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    for (const PrintedTotal *row = first; row != last; ++row) {
        const PrintedTotal &t = *row;
        SCOPED_TRACE(std::string(t.family) + " / " + t.handler + ": " + t.what);
        const LayoutRun *run = layoutRun(t.handler);
        ASSERT_TRUE(run);
        dialog.drive = [&](ParamDialog &d) { run->drive(d, bench); };
        const QString text = withoutBlanks(bench.runAndRead(QString::fromLatin1(t.handler)));
        QSqlQuery host(bench.host.database());
        ASSERT_TRUE(host.exec(t.hostSql.arg(QLatin1String(kPeriod)))) << host.lastError().text().toStdString();
        ASSERT_TRUE(host.next());
        do {
            for (int column = 0; column < host.record().count(); ++column) {
                const double total = host.value(column).toDouble();
                ASSERT_NE(total, 0.0) << "the demo has figures of this kind in the month";
                const QString printed = printedAmount(total);
                EXPECT_TRUE(text.contains(printed)) << printed.toStdString();
            }
        } while (host.next());
    }
}

TEST(HostSums, PrintedTotalsAsTheHostAddsThem)
{
    expectPrintedTotals(std::begin(kPrinted), std::end(kPrinted));
}

TEST(HostSums, EmployeeSalesPrintoutsAsTheHostAddsThem)
{
    expectPrintedTotals(std::begin(kEmployeeSales), std::end(kEmployeeSales));
}

// Closed orders per employee on dealer 01, 1 to 3 July 2026, every type, channel, payment type and branch:
// MZIELIN's first order has no part line, so the first row of her orders carries NULL part-line sums (and
// bare zeros where a line's amount adds up to nothing). Each employee's part lines, their cost and margin and
// the grand totals print as the host adds them.
TEST(HostSums, ClosedOrdersPerEmployeeWhoseFirstOrderHasNoPartLines)
{
    ReportBench bench(QStringLiteral("PLQK0PD01"), 1);
    DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) {
        employeeSales(d, "27", QDate(2026, 7, 1), QDate(2026, 7, 3));
        for (const char *list : {"ChLBoxZnP", "ChLBoxZnPCashCredit", "ChLBoxZnPChannel", "ChLBoxZnPOddzialy"})
            checkAll(d, QString::fromLatin1(list));
        d.btnOKClick();
    };
    const QString text = withoutBlanks(bench.runAndRead(QStringLiteral("Zamknitezlecenianapracownika1Click")));
    ASSERT_FALSE(text.isEmpty());
    // Each order's part lines with an amount (net and cost), a credit note's negative, by employee.
    QString half = QStringLiteral(
        "select @USID u, case when @CD2 = 'C' then -1 else 1 end g, "
        "(select coalesce(sum(#AMNT), 0) from PLQK0PD01.LINES where #BRNN = @GNN2 and #ORNO = @ORNO and #AMNT <> 0) n, "
        "(select coalesce(sum(#QTP7 * #AVCS), 0) from PLQK0PD01.LINES where #BRNN = @GNN2 and #ORNO = @ORNO "
        "and #AMNT <> 0) a from PLQK0PD01.ORDERS where @STCN in (5, 6) and @INDT between '2026-07-01' and '2026-07-03' "
        "and trim(@USID) <> '' and exists (select 1 from PLQK0PD01.QKF070 where CRCUNO = @CNUM)");
    const QString orders = bothOrderHalves(half);
    QSqlQuery host(bench.host.database());
    ASSERT_TRUE(host.exec(QStringLiteral("select u, round(sum(g * n), 2), round(sum(g * a), 2), round(sum(g * (n - a)), 2) "
                                         "from (") + orders + QStringLiteral(") group by u union all select 'Ogółem', "
                                         "round(sum(g * n), 2), round(sum(g * a), 2), round(sum(g * (n - a)), 2) from (")
                          + orders + QStringLiteral(")")))
        << host.lastError().text().toStdString();
    bool first = false;
    while (host.next()) {
        SCOPED_TRACE(host.value(0).toString().toStdString());
        first = first || host.value(0).toString().trimmed() == QLatin1String("MZIELIN");
        for (int column = 1; column <= 3; ++column) {
            const QString printed = printedAmount(host.value(column).toDouble());
            EXPECT_TRUE(text.contains(printed)) << printed.toStdString();
        }
    }
    EXPECT_TRUE(first) << "the demo's employee whose first order has no part line";
}

// The KSeF lists on dealer 04 in July 2026, all branches: the euro values keep their cents (W10 1480,19 and
// W45 2489,88 among them) and labour, parts and sublet stay numbers, whatever the first invoice holds; each
// column adds up to the host's own sum of the orders' values over the invoices the list shows.
TEST(HostSums, KsefListsOfJulyKeepTheOrderValuesWhole)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 7, 1), QDate(2026, 7, 31));
        d.btnOKClick();
    };
    const struct
    {
        const char *handler, *filter;
    } lists[] = {{"Zestawieniefalturexcel1Click", "(k = 'D' or e = 'E')"}, {"ZestawieniefakturyzaliczkowychexcelN1Click", "k = 'D'"}};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.handler);
        QTemporaryDir out;
        const auto book = statementWorkbook(bench, dialog, QString::fromLatin1(list.handler), out.filePath(QStringLiteral("ksef.xlsx")));
        ASSERT_TRUE(book && book->sheet(1));
        xlsx::Worksheet &s = *book->sheet(1);
        int end = 8;
        while (end <= s.lastRow() && !s.text(end, 1).startsWith(QStringLiteral("KONIEC")))
            ++end;
        ASSERT_LE(end, s.lastRow());
        QSqlQuery host(bench.host.database());
        ASSERT_TRUE(host.exec(ksefOrderValues(QStringLiteral("PLQK0PD04"), QStringLiteral("'2026-07-01' and '2026-07-31'"),
                                              QLatin1String(list.filter))))
            << host.lastError().text().toStdString();
        ASSERT_TRUE(host.next());
        int value = 0;
        for (const char *heading : {"Wartość EUR", "Robocizna", "Części", "Usługi obce"}) {
            SCOPED_TRACE(heading);
            const int column = headingColumn(s, 7, QString::fromUtf8(heading));
            ASSERT_GT(column, 0);
            qint64 cents = 0;
            for (int row = 8; row < end; ++row) {
                const QVariant v = s.value(row, column);
                if (!v.isValid())
                    continue;
                EXPECT_EQ(v.typeId(), QMetaType::Double) << "row " << row << ": " << v.toString().toStdString();
                cents += qRound64(v.toDouble() * 100);
            }
            EXPECT_EQ(cents, qRound64(host.value(value++).toDouble() * 100));
        }
    }
}

// The turnover split on the demo: every part and labour line of the orders invoiced in the month, once for each
// payment type that carries its payment code. Its net column adds up to the host's net of those lines, and its
// ten split columns to the net of the lines whose class is one of the five (none cut to whole numbers).
TEST(HostSums, TurnoverSplitColumnsAddUpToTheHostsNet)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("obroty.xlsx"));
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", kFrom, kTo);
        d.btnOKClick();
    };
    const auto book = statementWorkbook(bench, dialog, QStringLiteral("Obrotyklientwzpodzia1Click"), target);
    ASSERT_TRUE(book && book->sheet(1));
    xlsx::Worksheet &s = *book->sheet(1);
    // The lines from the marker row 7 on, one empty row, then the end line.
    int end = 7;
    while (end <= s.lastRow() && s.text(end, 1) != QStringLiteral("KONIEC ZESTAWIENIA"))
        ++end;
    ASSERT_LE(end, s.lastRow());
    const int rows = end - 1 - 7;
    double net = 0, split = 0;
    for (int row = 7; row < 7 + rows; ++row) {
        net += s.value(row, 16).toDouble();
        for (int column = 17; column <= 26; ++column)
            split += s.value(row, column).toDouble();
    }
    const QString lines = QStringLiteral(
        "select %1TAXA * (case when %2CD2 = 'C' then -1 else 1 end) v, %1PCNO p from PLQK0PD04.%3 "
        "join PLQK0PD04.%4 on %2ORNO = %1ORNO and %2GNN2 = %1BRNN where %2INDT between %5");
    const QString all = lines.arg(QStringLiteral("NL"), QStringLiteral("AT"), QStringLiteral("QKF350"), QStringLiteral("QKF020"), QLatin1String(kPeriod))
                        + QStringLiteral(" union all ")
                        + lines.arg(QStringLiteral("NM"), QStringLiteral("AT"), QStringLiteral("QKF351"), QStringLiteral("QKF020"), QLatin1String(kPeriod))
                        + QStringLiteral(" union all ")
                        + lines.arg(QStringLiteral("LX"), QStringLiteral("AJ"), QStringLiteral("QKF310"), QStringLiteral("QKF010"), QLatin1String(kPeriod))
                        + QStringLiteral(" and AJINVN <> 0 union all ")
                        + lines.arg(QStringLiteral("LY"), QStringLiteral("AJ"), QStringLiteral("QKF311"), QStringLiteral("QKF010"), QLatin1String(kPeriod))
                        + QStringLiteral(" and AJINVN <> 0");
    QSqlQuery host(bench.host.database());
    ASSERT_TRUE(host.exec(QStringLiteral("select count(*), sum(v), sum(case when ITEXTI in ('E', 'I', 'M', 'S', 'W') then v "
                                         "else 0 end) from (") + all
                          + QStringLiteral(") join PLQK0PD04.QKF228 on substr(ITKEY5, 4, 2) = p")))
        << host.lastError().text().toStdString();
    ASSERT_TRUE(host.next());
    ASSERT_GT(host.value(0).toInt(), 0);
    EXPECT_EQ(rows, host.value(0).toInt());
    EXPECT_NEAR(net, host.value(1).toDouble(), 0.005);
    EXPECT_NEAR(split, host.value(2).toDouble(), 0.005);
}

} // namespace

namespace {

struct WrittenTotal
{
    const char *handler;
    const char *what;
    int firstRow;          // the marker row: the first data row
    int headingRow;        // 0: `column` is a column number
    const char *heading;   // the column's heading in `headingRow`
    int column;
    QString hostSql;       // one number, %1 the period's "between" operands, each amount rounded to the cent
    const char *times = nullptr; // a second column's heading: each row's product of the two, to the cent
};

// An invoice's amounts signed as the statements write them: a credit note (flag 'C') negative.
QString signedInvoices(const char *amount, const char *filter)
{
    QString current = QStringLiteral("select round(case when FXCDE2 = 'C' then -(AMOUNT) else AMOUNT end, 2) v, FXBRNN b, "
                                     "FXCNUM c, FXORNO o, FXCDE1 k from PLQK0PD04.QKF164 where FXIDAT between %1 FILTER");
    current.replace(QStringLiteral("AMOUNT"), QLatin1String(amount)).replace(QStringLiteral("FILTER"), QLatin1String(filter));
    QString archive = current;
    archive.replace(QStringLiteral("QKF164"), QStringLiteral("QKF110")).replace(QStringLiteral("FX"), QStringLiteral("EF"));
    return current + QStringLiteral(" union all ") + archive;
}

QString nineAndNine()
{
    QStringList parts;
    for (int i = 1; i <= 9; ++i)
        parts << QStringLiteral("FXTAM%1 + FXVAT%1").arg(i);
    return parts.join(QStringLiteral(" + "));
}

// The KSeF statements' customers: a known branch, and a customer with an account, a name and address (and, but
// for the corrections, a payment type).
QString ksefCustomers(bool paymentType)
{
    return QStringLiteral("exists (select 1 from PLQK0PD04.QKF221 where IMBRKY = b) and exists (select 1 from "
                          "PLQK0PD04.QKF070 join PLQK0PD04.QKF071 on CSCUNO = CRCUNO ")
           + (paymentType ? QStringLiteral("join PLQK0PD04.QKF237 on substr(JCKEY5, 4, 2) = CRCCCN ") : QString())
           + QStringLiteral("where CRCUNO = c)");
}

// An order of the invoice's branch and number, current or archived, of an external customer.
const char *const kExternalOrder = "(exists (select 1 from PLQK0PD04.QKF010 where AJGNN2 = b and AJORNO = o and AJCDC = 'E') "
                                   "or exists (select 1 from PLQK0PD04.QKF020 where ATGNN2 = b and ATORNO = o and ATCDC = 'E'))";

QString netNine()
{
    QStringList parts;
    for (int i = 1; i <= 9; ++i)
        parts << QStringLiteral("FXTAM%1").arg(i);
    return parts.join(QStringLiteral(" + "));
}

// The aggregated corrections: every invoice of the month that is not a plain one (a credit note), of an external
// order, each once.
QString correctionsTotal(const QString &amount)
{
    return QStringLiteral("select sum(v) from (") + signedInvoices(amount.toLatin1().constData(), "and FXCDE2 <> 'F'")
           + QStringLiteral(") where ") + ksefCustomers(false) + QStringLiteral(" and ") + QLatin1String(kExternalOrder);
}

// The discounted parts control: the part lines of branch 1's invoiced orders (status 6, product code 0, 2, 5 or
// none) of the month, sold to external customers with a discount, a credit note's negative.
QString discountedLines(const char *lines, const char *l, const char *orders, const char *o, const char *extra)
{
    QString sql = QStringLiteral(
        "select round(case when @CD2 = 'C' then -#TAXA else #TAXA end, 2) v from PLQK0PD04.LINES join PLQK0PD04.ORDERS "
        "on @ORNO = #ORNO and @GNN2 = #BRNN join PLQK0PD04.QKF228 on substr(ITKEY5, 4, 2) = #PCNO where @GNN2 = 1 "
        "and @STCN = 6 and @INDT between %1 and trim(@PRCD) in ('0', '2', '5', '') and ITEXTI = 'E' and #DCTP > 0 EXTRA");
    sql.replace(QStringLiteral("LINES"), QLatin1String(lines)).replace(QStringLiteral("ORDERS"), QLatin1String(orders));
    sql.replace(QStringLiteral("EXTRA"), QLatin1String(extra));
    return sql.replace(QLatin1Char('@'), QLatin1String(o)).replace(QLatin1Char('#'), QLatin1String(l));
}

// The register: every invoice but the sundry ones (kind M) whose order is on the host.
QString registerTotal(const char *amount)
{
    return QStringLiteral("select sum(v) from (") + signedInvoices(amount, "and FXCDE1 <> 'M'")
           + QStringLiteral(") where exists (select 1 from PLQK0PD04.QKF010 where AJORNO = o) or exists "
                            "(select 1 from PLQK0PD04.QKF020 where ATORNO = o)");
}

const WrittenTotal kWritten[] = {
    {"Zestawieniefalturexcel1Click", "KSeF statement: gross of the month's advance invoices and invoices of external "
                                     "orders, of customers with a payment type, all branches",
     8, 7, "Brutto", 0,
     QStringLiteral("select sum(v) from (") + signedInvoices(nineAndNine().toLatin1().constData(), "")
         + QStringLiteral(") where ") + ksefCustomers(true) + QStringLiteral(" and (k = 'D' or ")
         + QLatin1String(kExternalOrder) + QStringLiteral(")")},
    // The register adds an invoice's notes amount (FXFAM1) to its net and gross and shows it on its own.
    {"MIInvoiceRegisterExcelClick", "invoice register: net and notes of the month's invoices that have an order, every branch",
     9, 0, "", 16, registerTotal("FXITO1 + coalesce(FXFAM1, 0)")},
    {"MIInvoiceRegisterExcelClick", "invoice register: gross and notes", 9, 0, "", 17, registerTotal("FXITO2 + coalesce(FXFAM1, 0)")},
    {"MIInvoiceRegisterExcelClick", "invoice register: notes", 9, 0, "", 18, registerTotal("FXFAM1")},
    {"MIPartsPurchaseClick", "parts purchases: quantity times price of the month's goods receipts of catalogued parts "
                             "from known suppliers, all branches", 8, 7, "Ilość", 0,
     QStringLiteral("select sum(round(DXTRQY * DXSPRC, 2)) from PLQK0PD04.QKF102 where DXCDE1 = 'D' and DXDATP between %1 "
                    "and exists (select 1 from PLQK0PD04.QKF100 where DVBRNN = DXBRNN and DVPRPR = DXPRPR and DVPRTN = DXPRTN) "
                    "and exists (select 1 from PLQK0PD04.QKF106 where EBSUCD = DXSUCD)"), "Cena"},
    {"MIPartsSalesClick", "parts sales: value (quantity times unit price) of the month's sale lines of catalogued parts "
                          "to known customers, all branches", 8, 7, "Wartość", 0,
     QStringLiteral("select sum(round(DXTRQY * DXTRNC, 2)) from PLQK0PD04.QKF102 where DXCDE1 = 'I' and DXDATP between %1 "
                    "and exists (select 1 from PLQK0PD04.QKF100 where DVBRNN = DXBRNN and DVPRPR = DXPRPR and DVPRTN = DXPRTN) "
                    "and exists (select 1 from PLQK0PD04.QKF070 join PLQK0PD04.QKF071 on CSCUNO = CRCUNO where CRCUNO = DXCS06)")},
};

// The statements of the e-invoice numbers and the discounted parts control, a test of their own for its time.
const WrittenTotal kKsefAndDiscounts[] = {
    {"ZestawieniefakturyzaliczkowychexcelN1Click", "advance invoices: gross of the month's invoices of kind D of customers "
                                                   "with a payment type, all branches",
     8, 7, "Brutto", 0,
     QStringLiteral("select sum(v) from (") + signedInvoices(nineAndNine().toLatin1().constData(), "and FXCDE1 = 'D'")
         + QStringLiteral(") where ") + ksefCustomers(true)},
    {"ZestawieniezagregowanychfakturkorygujcychexcelN1Click", "aggregated corrections: net", 8, 7, "Netto", 0,
     correctionsTotal(netNine())},
    {"ZestawieniezagregowanychfakturkorygujcychexcelN1Click", "aggregated corrections: gross", 8, 7, "Brutto", 0,
     correctionsTotal(nineAndNine())},
    {"MIRaportKontrolnySprzedazyCzesciUpustyClick", "discounted parts control: net of the discounted external part "
                                                    "lines of branch 1, credit notes negative",
     9, 8, "Wartość netto", 0,
     QStringLiteral("select sum(v) from (") + discountedLines("QKF350", "NL", "QKF020", "AT", "")
         + QStringLiteral(" union all ") + discountedLines("QKF310", "LX", "QKF010", "AJ", "and AJINVN <> 0")
         + QStringLiteral(")")},
};

void expectWrittenTotals(const WrittenTotal *first, const WrittenTotal *last)
{
    for (const WrittenTotal *row = first; row != last; ++row) {
        const WrittenTotal &t = *row;
        SCOPED_TRACE(std::string(t.handler) + ": " + t.what);
        ReportBench bench;
        DialogDriver dialog(bench);
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("zestawienie.xlsx"));
        dialog.drive = [](ParamDialog &d) {
            if (d.Mode() == 32) { // the register: every branch ticked
                setPeriod(d, "JvDEIRExcOdDaty", "JvDEIRExcDoDaty", kFrom, kTo);
                QListWidget *names = d.form().checkList(QStringLiteral("ChLBoxIRExcOddzialy"));
                for (int i = 0; names && i < names->count(); ++i)
                    names->item(i)->setCheckState(Qt::Checked);
            } else {
                setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", kFrom, kTo);
            }
            d.btnOKClick();
        };
        const auto book = statementWorkbook(bench, dialog, QString::fromLatin1(t.handler), target);
        ASSERT_TRUE(book && book->sheet(1));
        xlsx::Worksheet &s = *book->sheet(1);
        const int column = t.headingRow ? headingColumn(s, t.headingRow, QString::fromUtf8(t.heading)) : t.column;
        ASSERT_GT(column, 0) << t.heading;
        // The data rows end one empty row above the end line.
        int end = t.firstRow;
        while (end <= s.lastRow() && !s.text(end, 1).startsWith(QStringLiteral("KONIEC"))
               && !s.text(end, 3).startsWith(QStringLiteral("KONIEC")))
            ++end;
        ASSERT_LE(end, s.lastRow()) << "end line";
        QSqlQuery host(bench.host.database());
        ASSERT_TRUE(host.exec(t.hostSql.arg(QLatin1String(kPeriod)))) << host.lastError().text().toStdString();
        ASSERT_TRUE(host.next());
        const qint64 expected = qRound64(host.value(0).toDouble() * 100);
        ASSERT_NE(expected, 0) << "the demo has figures of this kind in the month";
        // Right above the end line stands an empty row, or the register's row of total formulas.
        const int times = t.times ? headingColumn(s, t.headingRow, QString::fromUtf8(t.times)) : 0;
        ASSERT_TRUE(!t.times || times) << t.times;
        EXPECT_EQ(columnCents(s, column, times, t.firstRow, end - 2), expected);
    }
}

TEST(HostSums, WorkbookColumnsAsTheHostAddsThem)
{
    expectWrittenTotals(std::begin(kWritten), std::end(kWritten));
}

TEST(HostSums, KsefAndDiscountStatementsAsTheHostAddsThem)
{
    expectWrittenTotals(std::begin(kKsefAndDiscounts), std::end(kKsefAndDiscounts));
}

} // namespace

namespace {

// The credit-card register, a block per branch: its invoice rows (a branch number in column B) add up, gross in
// column K, to the invoices the host holds for the month's external orders paid by card (code 004).
TEST(HostSums, CreditCardRegisterAsTheHostAddsIt)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("karta.xlsx"));
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", kFrom, kTo);
        d.btnOKClick();
    };
    const auto book = statementWorkbook(bench, dialog, QStringLiteral("MIRejestrSprzedayPTCCClick"), target);
    ASSERT_TRUE(book && book->sheet(1));
    xlsx::Worksheet &s = *book->sheet(1);
    qint64 net = 0, gross = 0;
    for (int row = 8; row <= s.lastRow(); ++row)
        if (s.value(row, 2).toDouble() > 0) {
            net += qRound64(s.value(row, 9).toDouble() * 100);
            gross += qRound64(s.value(row, 11).toDouble() * 100);
        }
    QString amounts;
    for (int i = 1; i <= 9; ++i)
        amounts += QStringLiteral("%1coalesce(FXTAM%2, 0)").arg(i > 1 ? QStringLiteral(" + ") : QString()).arg(i);
    const QString vat = QString(amounts).replace(QStringLiteral("TAM"), QStringLiteral("VAT"));
    QString current = QStringLiteral("select round(case when FXCDE2 = 'C' then -(NET) else NET end, 2) n, "
                                     "round(case when FXCDE2 = 'C' then -(NET + VAT) else NET + VAT end, 2) g, "
                                     "FXBRNN b, FXORNO o from PLQK0PD04.QKF164");
    current.replace(QStringLiteral("NET"), amounts).replace(QStringLiteral("VAT"), vat);
    const QString archive = QString(current).replace(QStringLiteral("QKF164"), QStringLiteral("QKF110")).replace(QStringLiteral("FX"), QStringLiteral("EF"));
    const QString orders = QStringLiteral(
        "exists (select 1 from PLQK0PD04.QKF010 where AJGNN2 = b and AJORNO = o and AJSTCN in (5, 6) and AJCDC = 'E' "
        "and trim(AJPTCD) = '004' and AJINDT between %1) or exists (select 1 from PLQK0PD04.QKF020 where ATGNN2 = b "
        "and ATORNO = o and ATSTCN in (5, 6) and ATCDC = 'E' and trim(ATPTCD) = '004' and ATINDT between %1)");
    QSqlQuery host(bench.host.database());
    ASSERT_TRUE(host.exec(QStringLiteral("select sum(n), sum(g) from (") + current + QStringLiteral(" union all ") + archive
                          + QStringLiteral(") where ") + orders.arg(QLatin1String(kPeriod))))
        << host.lastError().text().toStdString();
    ASSERT_TRUE(host.next());
    ASSERT_NE(qRound64(host.value(1).toDouble() * 100), 0) << "card invoices in the month";
    EXPECT_EQ(net, qRound64(host.value(0).toDouble() * 100));
    EXPECT_EQ(gross, qRound64(host.value(1).toDouble() * 100));
}

} // namespace

namespace {

// The internal costs: column S of its rows adds up to the cost (quantity times unit cost, to the cent) of the
// part lines of the month's closed orders whose payment code is of an internal, warranty, goodwill or service
// class, a credit note's subtracted.
TEST(HostSums, InternalCostsAsTheHostAddsThem)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("koszty.xlsx"));
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", kFrom, kTo);
        d.btnOKClick();
    };
    const auto book = statementWorkbook(bench, dialog, QStringLiteral("Zestawieniekosztwwewntrznych1Click"), target);
    ASSERT_TRUE(book && book->sheet(1));
    xlsx::Worksheet &s = *book->sheet(1);
    qint64 cost = 0;
    int row = 9;
    for (; row <= s.lastRow() && s.text(row, 1) != QStringLiteral("KONIEC ZESTAWIENIA"); ++row)
        cost += qRound64(s.value(row, 19).toDouble() * 100);
    ASSERT_LE(row, s.lastRow()) << "end line";
    const QString lines = QStringLiteral(
        "select case when @CD2 = 'C' then -round(%1QTP7 * %1COST, 2) else round(%1QTP7 * %1COST, 2) end v from "
        "PLQK0PD04.%2 join PLQK0PD04.%3 on @GNN2 = %1BRNN and @ORNO = %1ORNO where @STCN = 6 and @INDT between PERIOD "
        "and exists (select 1 from PLQK0PD04.QKF228 where substr(ITKEY5, 4, 2) = %1PCNO and ITEXTI in ('I', 'W', 'M', 'S'))");
    QString current = lines.arg(QStringLiteral("LX"), QStringLiteral("QKF010"), QStringLiteral("QKF310"));
    QString archive = lines.arg(QStringLiteral("NL"), QStringLiteral("QKF020"), QStringLiteral("QKF350"));
    current.replace(QLatin1Char('@'), QStringLiteral("AJ"));
    archive.replace(QLatin1Char('@'), QStringLiteral("AT"));
    QSqlQuery host(bench.host.database());
    QString sql = QStringLiteral("select sum(v) from (") + current + QStringLiteral(" union all ") + archive + QStringLiteral(")");
    ASSERT_TRUE(host.exec(sql.replace(QStringLiteral("PERIOD"), QLatin1String(kPeriod))))
        << host.lastError().text().toStdString();
    ASSERT_TRUE(host.next());
    ASSERT_NE(qRound64(host.value(0).toDouble() * 100), 0) << "internal costs in the month";
    EXPECT_EQ(cost, qRound64(host.value(0).toDouble() * 100));
}

} // namespace

namespace {

// The claims statement with every branch, type and state ticked: its "Razem:" row holds, for each of the six
// claimed and credited amounts, the sum of the month's claims on the host, each claim once, to the cent: the cell
// is the double nearest the sum in cents (931387.84, not 931387.8400000002).
TEST(HostSums, ClaimTotalsAsTheHostAddsThem)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("wnioski.xlsx"));
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "JvDEGwarOdDaty", "JvDEGwarDoDaty", kFrom, kTo);
        for (const char *list : {"ChLBoxGwarOrdType", "ChLBoxGwarStatus", "ChLBoxGwarOddzialy", "ChLBoxGwarOddzialyN"})
            if (QListWidget *items = d.form().checkList(QString::fromLatin1(list)))
                for (int i = 0; i < items->count(); ++i)
                    items->item(i)->setCheckState(Qt::Checked);
        d.btnOKClick();
    };
    const auto book = statementWorkbook(bench, dialog, QStringLiteral("MIZestawienieWnioskowClick"), target);
    ASSERT_TRUE(book && book->sheet(1));
    xlsx::Worksheet &s = *book->sheet(1);
    const int total = claimTotalsRow(s);
    ASSERT_GT(total, 0) << "the totals row";
    QSqlQuery host(bench.host.database());
    ASSERT_TRUE(host.exec(QStringLiteral(
                              "select sum(MATCLM), sum(LABCLM), sum(SUBCLM), sum(MATCRD), sum(LABCRD), sum(SUBCRD) "
                              "from PLQK0PD04.QKF065 where ADDDAT between %1 and trim(cast(CLMTYP as text)) in "
                              "('1', '2', '3', '4', '') and trim(cast(STAT as text)) in ('1', '2', '3', '4', '5')")
                              .arg(QLatin1String(kPeriod))))
        << host.lastError().text().toStdString();
    ASSERT_TRUE(host.next());
    qint64 all = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const qint64 expected = qRound64(host.value(i).toDouble() * 100);
        all += expected;
        EXPECT_EQ(s.value(total, 12 + i).toDouble(), expected / 100.0);
    }
    ASSERT_NE(all, 0) << "claims in the month";
}

} // namespace
