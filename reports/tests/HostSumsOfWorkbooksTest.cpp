// More workbooks checked against the host: the software sales control, the customer data of a period and of the
// previous year, the kits sold per employee and the dealer group's sales report. Each is run from the menu on
// the demo host and its columns, added up cell by cell to the cent, compared with totals the host computes with a
// query of this test's own, never the report's SQL.
#include "reports/tests/HandlerRuns.h"
#include "reports/tests/HostSums.h"

#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace brx;
using namespace brx::testing;
using namespace brx::testing::handlerRuns;
using namespace brx::testing::hostSums;

namespace {

// An order's net as the customer sheets add it up (total less VAT plus the notes amount, a credit note negative),
// of the customer `c` in `file` (@ its field prefix), invoiced (status 5 or 6) between %1 and %2.
QString customerNet(const char *file, const char *p)
{
    QString sql = QStringLiteral("coalesce((select sum((@ITOT - @VATX + coalesce(@FAM1, 0)) * case when @CD2 = 'C' then -1 "
                                 "else 1 end) from PLQK0PD04.FILE where @CNUM = c and @STCN in (5, 6) and @INDT "
                                 "between %1 and %2), 0)");
    return sql.replace(QStringLiteral("FILE"), QLatin1String(file)).replace(QLatin1Char('@'), QLatin1String(p));
}

// The customers invoiced (current invoice file) between `from` and `to` that have an account and a name: their
// balance and credit limit, and the turnover columns `turnover` (each customer's figure to the cent).
QString customerSheetTotals(const char *from, const char *to, const QString &turnover)
{
    return QStringLiteral("select sum(round(CRBALN, 2)), sum(round(CRCRDL, 2)), %3 from (select CRCUNO c, CRBALN, CRCRDL "
                          "from PLQK0PD04.QKF070 where exists (select 1 from PLQK0PD04.QKF071 where CSCUNO = CRCUNO) "
                          "and exists (select 1 from PLQK0PD04.QKF164 where FXCNUM = CRCUNO and FXIDAT between '%1' and '%2'))")
        .arg(QLatin1String(from), QLatin1String(to), turnover);
}

QString periodCustomerTotals()
{
    const QString ytd = customerNet("QKF010", "AJ").arg(QStringLiteral("'2026-01-01'"), QStringLiteral("'2026-12-11'"))
                        + QStringLiteral(" + ")
                        + customerNet("QKF020", "AT").arg(QStringLiteral("'2026-01-01'"), QStringLiteral("'2026-12-11'"));
    const QString pytd = customerNet("QKF020", "AT").arg(QStringLiteral("'2025-01-01'"), QStringLiteral("'2025-12-11'"));
    const QString py = customerNet("QKF020", "AT").arg(QStringLiteral("'2025-01-01'"), QStringLiteral("'2025-12-31'"));
    return customerSheetTotals("2026-01-01", "2026-12-11",
                               QStringLiteral("sum(round(%1, 2)), sum(round(%2, 2)), sum(round(%3, 2))").arg(ytd, pytd, py));
}

QString previousYearCustomerTotals()
{
    const QString py = customerNet("QKF020", "AT").arg(QStringLiteral("'2025-01-01'"), QStringLiteral("'2025-12-31'"));
    return customerSheetTotals("2025-01-01", "2025-12-31", QStringLiteral("sum(round(%1, 2))").arg(py));
}

// The software control: per part of the part file, the purchase value of its receipts (kind D, not yet
// accounted) and the cost of its invoiced software lines (line category SW, or a part of category SW) between
// `from` and `to`, of orders in either generation; only the parts whose two values differ are listed. Quantity
// received, quantity invoiced, purchase value and cost of sales added up over them.
QString softwareTotals(const char *from, const char *to)
{
    // Per part: the invoiced software lines' VALUE of both order generations.
    const QString sold = QStringLiteral(
        "(select coalesce(sum(VALUE), 0) from (select NLLPPA q, NLCOST c from PLQK0PD04.QKF350 join PLQK0PD04.QKF020 "
        "on ATGNN2 = NLBRNN and ATORNO = NLORNO where NLBRNN = DVBRNN and NLPRP1 = DVPRPR and NLPRT1 = DVPRTN "
        "and ATSTCN = 6 and ATINDT between $FROM and $TO and (NLCA02 = 'SW' or DVCA02 = 'SW') union all select LXLPPA, "
        "LXCOST from PLQK0PD04.QKF310 join PLQK0PD04.QKF010 on AJGNN2 = LXBRNN and AJORNO = LXORNO where LXBRNN = "
        "DVBRNN and LXPRP1 = DVPRPR and LXPRT1 = DVPRTN and AJSTCN = 6 and AJINDT between $FROM and $TO and (LXCA02 = "
        "'SW' or DVCA02 = 'SW')))");
    return QStringLiteral(
               "select sum(pz), sum(inv), sum(round(zak, 2)), sum(round(sp, 2)) from (select "
               "(select coalesce(sum(DXTRQY), 0) from PLQK0PD04.QKF102 where DXBRNN = DVBRNN and DXPRPR = DVPRPR "
               "and DXPRTN = DVPRTN and DXCDE1 = 'D' and DXQTP1 = 0 and DXDATP between $FROM and $TO) pz, "
               "(select coalesce(sum(DXTRQY * DXSPRC), 0) from PLQK0PD04.QKF102 where DXBRNN = DVBRNN and DXPRPR = DVPRPR "
               "and DXPRTN = DVPRTN and DXCDE1 = 'D' and DXQTP1 = 0 and DXDATP between $FROM and $TO) zak, "
               "%1 inv, %2 sp from PLQK0PD04.QKF100) where zak <> sp")
        .arg(QString(sold).replace(QStringLiteral("VALUE"), QStringLiteral("q")),
             QString(sold).replace(QStringLiteral("VALUE"), QStringLiteral("c")))
        .replace(QStringLiteral("$FROM"), QLatin1String(from))
        .replace(QStringLiteral("$TO"), QLatin1String(to));
}

// The kits per employee as the dialog leaves it (branch 1, every sales type, channel and payment type, every kit
// of the branch and of the whole firm): the invoiced kit lines (status 6, with a kit header) of the orders
// invoiced in 2026 that have an employee, and the part lines that belong to each kit: their net and margin, a
// returned line (LXICVL other than 1) subtracted.
QString kitTotals()
{
    QString half = QStringLiteral(
        "select (select coalesce(sum(#AMNT * case when #ICVL = 1 then 1 else -1 end), 0) from PLQK0PD04.LINES "
        "where #BRNN = $BRN2 and #ORNO = $ORNO and #PALN = $LNNO) v, (select coalesce(sum((#AMNT - #QTP7 * #AVCS) * case when #ICVL = 1 "
        "then 1 else -1 end), 0) from PLQK0PD04.LINES where #BRNN = $BRN2 and #ORNO = $ORNO and #PALN = $LNNO) m "
        "from PLQK0PD04.KITS join PLQK0PD04.ORDERS on @GNN2 = $BRN2 and @ORNO = $ORNO "
        "where $KPHD <> '' and $STCN = 6 and @GNN2 = 1 and @CD1 in ('3', 'W') "
        "and (@CDC in (&) or @CDD in (&) or @CDE in (&) or @CD12 in (&) or @CD14 in (&)) "
        "and @INDT between '2026-01-01' and '2026-12-31' and exists (select 1 from PLQK0PD04.QKF234 where IZF092 = @USID) "
        "and substr($TEXT, instr($TEXT, '00000000'), 10) in ('0000000001', '0000000000')");
    half.replace(QLatin1Char('&'), QStringLiteral("'E', 'I', 'W', 'M', 'S'"));
    const auto of = [&half](const char *kits, const char *k, const char *orders, const char *o, const char *lines,
                            const char *l) -> QString {
        QString sql = half;
        sql.replace(QStringLiteral("KITS"), QLatin1String(kits)).replace(QStringLiteral("ORDERS"), QLatin1String(orders));
        sql.replace(QStringLiteral("LINES"), QLatin1String(lines)).replace(QLatin1Char('$'), QLatin1String(k));
        return sql.replace(QLatin1Char('#'), QLatin1String(l)).replace(QLatin1Char('@'), QLatin1String(o));
    };
    return QStringLiteral("select sum(v), sum(m) from (") + of("QKF312", "LZ", "QKF010", "AJ", "QKF310", "LX")
           + QStringLiteral(" union all ") + of("QKF352", "NN", "QKF020", "AT", "QKF350", "NL") + QStringLiteral(")");
}

struct BookTotal
{
    const char *handler;
    const char *what;
    std::function<void(ParamDialog &)> drive;
    int firstRow;             // the first data row; the rows go on while column A holds something but the end line
    std::vector<int> columns; // added up each, in the order of the host query's values
    QString hostSql;          // one row
};

const BookTotal kBooks[] = {
    // The control reads the archived orders: those of the months before the demo's current one (December).
    {"Raportkontrolnysprzedazyoprogramowania1Click",
     "software control, 2026 to November: received, invoiced, purchase value and cost of sales of the listed parts",
     [](ParamDialog &d) {
         setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 1, 1), QDate(2026, 11, 30));
         d.btnOKClick();
     },
     8, {4, 5, 6, 7}, softwareTotals("'2026-01-01'", "'2026-11-30'")},
    {"Raportkontrolnysprzedazyoprogramowania1Click",
     "software control of November, the month its unattended run mails in December",
     [](ParamDialog &d) {
         setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 11, 1), QDate(2026, 11, 30));
         d.btnOKClick();
     },
     8, {4, 5, 6, 7}, softwareTotals("'2026-11-01'", "'2026-11-30'")},
    {"MICustomerDataClick",
     "customer data of 2026 to 11 December (the demo's customers of 2025 are invoiced again in December): balance, "
     "credit limit, turnover of the period, of the period a year before and of the previous year",
     [](ParamDialog &d) {
         setPeriod(d, "JvDECDOdDaty", "JvDECDDoDaty", QDate(2026, 1, 1), QDate(2026, 12, 11));
         d.btnOKClick();
     },
     7, {11, 12, 21, 22, 23}, periodCustomerTotals()},
    {"MICustomerDataPYClick", "customer data of 2025: balance, credit limit and turnover of the year", {}, 6, {11, 12, 21},
     previousYearCustomerTotals()},
    {"MIPKSalesClick", "kits per employee of 2026: net and margin of the kits' part lines",
     [](ParamDialog &d) {
         employeeSales(d, "37", QDate(2026, 1, 1), QDate(2026, 12, 31));
         d.btnOKClick();
     },
     14, {5, 6}, kitTotals()},
};

TEST(HostSums, MoreWorkbookColumnsAsTheHostAddsThem)
{
    for (const BookTotal &t : kBooks) {
        SCOPED_TRACE(std::string(t.handler) + ": " + t.what);
        ReportBench bench;
        DialogDriver dialog(bench);
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("zestawienie.xlsx"));
        dialog.drive = [&t](ParamDialog &d) {
            if (t.drive)
                t.drive(d);
            else
                d.btnOKClick();
        };
        const auto book = statementWorkbook(bench, dialog, QString::fromLatin1(t.handler), target);
        ASSERT_TRUE(book && book->sheet(1));
        xlsx::Worksheet &s = *book->sheet(1);
        int end = t.firstRow;
        while (end <= s.lastRow() && !s.text(end, 1).isEmpty() && !s.text(end, 1).startsWith(QStringLiteral("KONIEC")))
            ++end;
        ASSERT_GT(end, t.firstRow) << "rows in the workbook";
        QSqlQuery host(bench.host.database());
        ASSERT_TRUE(host.exec(t.hostSql)) << host.lastError().text().toStdString();
        ASSERT_TRUE(host.next());
        ASSERT_EQ(host.record().count(), int(t.columns.size()));
        for (int i = 0; i < int(t.columns.size()); ++i) {
            SCOPED_TRACE(t.columns[i]);
            qint64 cents = 0;
            for (int row = t.firstRow; row < end; ++row)
                cents += qRound64(s.value(row, t.columns[i]).toDouble() * 100);
            const qint64 expected = qRound64(host.value(i).toDouble() * 100);
            ASSERT_NE(expected, 0) << "the demo has figures of this kind";
            EXPECT_EQ(cents, expected);
        }
    }
}

// The dealer group's lines of orders invoiced (status 6) in `month` of 2026, in a payment category and without a
// partial correction, of orders in either generation: per branch, the labour hours (hours times quantity) and the
// labour amount (lines with hours and disposal fees, UTYL, each line once), the part lines' net and their margin
// over quantity times cost; a credit note subtracts.
QString groupSalesTotals(int month)
{
    const QDate first(2026, month, 1);
    QString lines = QStringLiteral(
        "select @GNN2 b, case when @CD2 = 'C' then -1 else 1 end g, VALUES from PLQK0PD11.LINES join PLQK0PD11.ORDERS "
        "on @ORNO = #ORNO and @GNN2 = #BRNN where @STCN = 6 and @INDT between '%1' and '%2' "
        "and exists (select 1 from PLQK0PD11.QKF228 where substr(ITKEY5, 4, 2) = #PCNO) and not exists (select 1 "
        "from PLQK0PD11.QKF840 where HFBRNN = #BRNN and HFORNO = #ORNO and HFLNNO = #LINE)")
                        .arg(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate));
    const auto of = [&lines](const char *values, const char *table, const char *line, const char *l, const char *orders,
                             const char *o) {
        return QString(lines)
            .replace(QStringLiteral("VALUES"), QLatin1String(values))
            .replace(QStringLiteral("LINES"), QLatin1String(table))
            .replace(QStringLiteral("ORDERS"), QLatin1String(orders))
            .replace(QStringLiteral("#LINE"), QLatin1String(line))
            .replace(QLatin1Char('#'), QLatin1String(l))
            .replace(QLatin1Char('@'), QLatin1String(o));
    };
    const char *labour = "#HOUR * #QNT1 h, case when #HOUR <> 0 or #ONUM = 'UTYL' then #AMNT else 0 end l, 0 n, 0 c";
    const char *parts = "0 h, 0 l, #AMNT n, #DLQA * #COST c";
    return QStringLiteral("select b, sum(g * h), sum(g * l), sum(g * n), sum(g * (n - c)) from (")
           + of(labour, "QKF351", "NMLNN1", "NM", "QKF020", "AT") + QStringLiteral(" union all ")
           + of(parts, "QKF350", "NLLNNO", "NL", "QKF020", "AT") + QStringLiteral(" union all ")
           + of(labour, "QKF311", "LYLNN1", "LY", "QKF010", "AJ") + QStringLiteral(" union all ")
           + of(parts, "QKF310", "LXLNNO", "LX", "QKF010", "AJ") + QStringLiteral(") group by b order by b");
}

// The group's sales report of March and of November, the month before the demo's current one: each branch's
// sheet, its lines' hours (E), labour (F), parts (G) and margin (H) added up, against the host's totals of the
// branch.
TEST(HostSums, GroupSalesReportAsTheHostAddsIt)
{
    for (const int month : {3, 11}) {
        SCOPED_TRACE(month);
        ReportBench bench(QStringLiteral("PLQK0PD11"));
        bench.adjustContext = [](ReportContext &c) { c.settings.userId = QStringLiteral("JKOWAL"); };
        DialogDriver dialog(bench);
        dialog.drive = [month](ParamDialog &d) {
            d.form().setRadioIndex(QStringLiteral("RGYear"), 1);
            d.form().setRadioIndex(QStringLiteral("RGMonth"), month - 1);
            d.btnOKClick();
        };
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("xj.xlsx"));
        const auto book = statementWorkbook(bench, dialog, QStringLiteral("MISalesReportXJClick"), target);
        ASSERT_TRUE(book);
        QSqlQuery host(bench.host.database());
        ASSERT_TRUE(host.exec(groupSalesTotals(month))) << host.lastError().text().toStdString();
        // The demo group has branches 1 and 2, on sheets 1 and 2; the report's lines stand in rows 7-11, 13-17, 23-27.
        const QList<int> rows{7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 23, 24, 25, 26, 27};
        int branches = 0;
        while (host.next()) {
            const int branch = host.value(0).toInt();
            SCOPED_TRACE(branch);
            ASSERT_TRUE(branch == 1 || branch == 2);
            ++branches;
            xlsx::Worksheet &s = *book->sheet(branch);
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                qint64 cents = 0;
                for (int row : rows)
                    cents += qRound64(s.value(row, 5 + i).toDouble() * 100);
                const qint64 expected = qRound64(host.value(1 + i).toDouble() * 100);
                ASSERT_NE(expected, 0) << "the demo group has figures of this kind in the month";
                EXPECT_EQ(cents, expected);
            }
        }
        EXPECT_EQ(branches, 2);
    }
}

} // namespace
