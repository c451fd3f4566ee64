// The Workshop Performance items of dealer 01 from the menu on the demo host: the branch and all-branch
// statements and the WM hours calculator, each saved where the user chose; the calculator's available hours
// frozen on the host by the month's first run and shown by the next one, its workshop parts and labour by
// invoice type, its invoiced hours and VAS sales equal to the host's own sums.

#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "worktime/tests/CalcWmHostSums.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

double localScalar(TDM &dm, const QString &sql)
{
    Query &q = dm.qryTmpHdrFB();
    dm.OpenIBQuery(q, sql);
    return q.value(0).toDouble();
}

std::unique_ptr<xlsx::Workbook> runFromMenu(ReportBench &bench, const char *handler, const QString &target,
                                            const QString &user, const QString &endStatus)
{
    DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) { d.btnOKClick(); };
    dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    ReportContext context = bench.context();
    context.settings.userId = user;
    const ReportRegistry::Result result = bench.registry.run(QLatin1String(handler), context);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    EXPECT_EQ(bench.shell.statusLines.value(bench.shell.statusLines.size() - 1), endStatus);
    // BRX_KEEP_WORKBOOK_DIR keeps the workbook for a look at it (LibreOffice, pdftoppm).
    if (!qEnvironmentVariable("BRX_KEEP_WORKBOOK_DIR").isEmpty())
        QFile::copy(target, qEnvironmentVariable("BRX_KEEP_WORKBOOK_DIR") + QLatin1Char('/') + QLatin1String(handler)
                                + QStringLiteral(".xlsx"));
    xlsx::Error error;
    auto book = xlsx::Workbook::open(target, &error);
    EXPECT_TRUE(book) << error.text().toStdString();
    return book;
}

// The month's statement rows of dealer key PL01 and a sum over them, as the database computes it.
QString statementWhere(const ReportBench &bench)
{
    return QStringLiteral("from PIP_SUM s join P_QKF220 d on d.BRANCH = s.BRANCH and d.LIB = 'PL01' "
                          "where s.DATA_MM = %1 and s.DATA_YY = %2")
        .arg(bench.state.gMonth)
        .arg(bench.state.gYear);
}

// The demo's frozen hours of dealer key PL01, branch 1, December 2026.
QStringList frozenDecember()
{
    demoHost();
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("frozen"));
        db.setDatabaseName(QStringLiteral("KW19"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select CALC_AVAIL_HOURS, CALC_USERID, CALC_DATE from PLQK0PQ01.CALC_WM_AVAIL_HOURS "
                                      "where CALC_LIB = 'PL01' and CALC_BRANCH = 1 and CALC_YEAR = 2026 and CALC_MONTH = 12")))
                while (q.next())
                    rows << QString::number(q.value(0).toDouble(), 'f', 2) + QLatin1Char('|') + q.value(1).toString().trimmed()
                                + QLatin1Char('|') + q.value(2).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("frozen"));
    return rows;
}

// The demo's December sales of department 0 workshop orders, branch 1, dealer 01, as the host sums them over
// the order lines of the given payment codes (credit notes negative).
double decemberWorkshopSales(const char *lines, const char *prefix, const char *payCodes)
{
    demoHost();
    double sum = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("sales"));
        db.setDatabaseName(QStringLiteral("KW19"));
        if (db.open()) {
            QSqlQuery q(db);
            const QString sql =
                QStringLiteral("select coalesce(sum(case when A.AJCD2 = 'C' then -L.%2TAXA else L.%2TAXA end), 0) "
                               "from PLQK0PD01.%1 L join PLQK0PD01.QKF010 A on A.AJORNO = L.%2ORNO and A.AJGNN2 = L.%2BRNN "
                               "where L.%2BRNN = 1 and A.AJCD1 = 'W' and A.AJDPNO = 0 "
                               "and A.AJINDT between '2026-12-01' and '2026-12-31' and L.%2PCNO in (%3)")
                    .arg(QLatin1String(lines), QLatin1String(prefix), QLatin1String(payCodes));
            if (q.exec(sql) && q.next())
                sum = q.value(0).toDouble();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sales"));
    return sum;
}

} // namespace

TEST(WorkshopPerformanceOnDemo, BranchAndAllBranchStatements)
{
    ReportBench bench(QStringLiteral("PLQK0PD01"));
    QTemporaryDir out;
    struct Case { const char *handler; const char *branchCondition; };
    for (const Case &c : {Case{"MIWP_BranchClick", " and s.BRANCH = 1"}, Case{"MIWP_ALLClick", ""}}) {
        SCOPED_TRACE(c.handler);
        const QString target = out.filePath(QLatin1String(c.handler) + QStringLiteral(".xlsx"));
        auto book = runFromMenu(bench, c.handler, target, QStringLiteral("JKOWAL"),
                                QStringLiteral("Koniec procedury Workshop Performance"));
        ASSERT_TRUE(book);
        TDM &dm = bench.localDb;
        const QString where = statementWhere(bench) + QLatin1String(c.branchCondition);
        const int rows = int(localScalar(dm, QStringLiteral("select count(*) ") + where));
        ASSERT_GT(rows, 1);
        xlsx::Worksheet &ws = *book->sheet(1);
        // Marker row 5: the records in rows 5.., the totals right below, the end marker after them.
        EXPECT_EQ(ws.text(5, 1), QStringLiteral("1"));
        EXPECT_EQ(ws.text(4 + rows, 1), QString::number(rows));
        EXPECT_EQ(ws.text(5 + rows, 5), QStringLiteral("RAZEM:"));
        EXPECT_EQ(ws.formula(5 + rows, 9), QStringLiteral("SUBTOTAL(9,I5:I%1)").arg(4 + rows));
        EXPECT_EQ(ws.text(6 + rows, 2), QStringLiteral("KONIEC ZESTAWIENIA"));
        double spell = 0;
        for (int r = 5; r < 5 + rows; ++r)
            spell += ws.value(r, 9).toDouble();
        EXPECT_NEAR(spell, localScalar(dm, QStringLiteral("select sum(s.SPELL_HOURS) ") + where), 0.001);
        EXPECT_GT(spell, 0);
        // As an office reads it: every bold total ("1 650,00", a bold digit 1.1 wide) keeps a character's room
        // to the next total, and every branch name fits its column.
        for (int column = 1; column <= 40; ++column) {
            if (!ws.formula(5 + rows, column).startsWith(QLatin1String("SUBTOTAL")))
                continue;
            double total = 0;
            for (int r = 5; r < 5 + rows; ++r)
                total += ws.value(r, column).toDouble();
            const QString shown = QLocale(QLocale::Polish).toString(total, 'f', 2);
            EXPECT_LE(shown.size() * 1.1 + 1, ws.columnWidth(column)) << "column " << column << ": " << shown.toStdString();
        }
        for (int r = 5; r < 5 + rows; ++r)
            EXPECT_LE(ws.text(r, 3).size(), ws.columnWidth(3)) << ws.text(r, 3).toStdString();
    }
}

TEST(WorkshopPerformanceOnDemo, CalculatorFreezesTheMonthsHoursOnItsFirstRun)
{
    ReportBench bench(QStringLiteral("PLQK0PD01"));
    QTemporaryDir out;
    ASSERT_TRUE(frozenDecember().isEmpty()) << "the demo freezes January to November only";
    const QString first = out.filePath(QStringLiteral("kalkulator1.xlsx"));
    auto book = runFromMenu(bench, "MIWP_Forecast2Click", first, QStringLiteral("JKOWAL"),
                            QStringLiteral("Koniec procedury Kalkulator godzin WM - prognoza v.2"));
    ASSERT_TRUE(book);
    EXPECT_EQ(bench.state.gMonth, 12) << "the calculator's dialog presets the current month";
    TDM &dm = bench.localDb;
    // The available hours as the template's H34 computes them, here by the database over the summary rows.
    const double available = localScalar(
        dm, QStringLiteral("select sum(s.CZAS_PLAN - s.XHOLI - s.XTECH - s.XPSCK - s.XPABS - s.XNADG - s.XTRNG - s.XNABS "
                           "- s.XHOME - s.XNSCK - s.X_OTHER - s.XADMN) ") + statementWhere(bench));
    ASSERT_GT(available, 0);
    EXPECT_EQ(frozenDecember(),
              QStringList{QString::number(available, 'f', 2) + QStringLiteral("|JKOWAL|2026-12-14")});
    EXPECT_EQ(book->sheet(2)->formula(34, 8).left(20), QStringLiteral("SUBTOTAL(9,Mechanicy"));
    const int rows = int(localScalar(dm, QStringLiteral("select count(*) ") + statementWhere(bench)));
    ASSERT_GT(rows, 1);
    xlsx::Worksheet &mechanics = *book->sheet(1);
    EXPECT_EQ(mechanics.text(4 + rows, 1), QString::number(rows));
    // The open orders' clocked hours of the branch, the month's working days.
    EXPECT_GT(book->sheet(2)->value(29, 10).toDouble(), 15);
    EXPECT_LE(book->sheet(2)->value(29, 9).toDouble(), book->sheet(2)->value(29, 10).toDouble());
    // The workshop's parts and labour by invoice type: external, warranty, service contracts, internal.
    struct Sales { int row; const char *lines; const char *prefix; const char *payCodes; };
    for (const Sales &s : {Sales{13, "QKF310", "LX", "'10', '12'"}, Sales{14, "QKF310", "LX", "'20'"},
                           Sales{15, "QKF310", "LX", "'30', '31'"}, Sales{16, "QKF310", "LX", "'11'"},
                           Sales{20, "QKF311", "LY", "'10', '12'"}, Sales{21, "QKF311", "LY", "'20'"},
                           Sales{22, "QKF311", "LY", "'30', '31'"}, Sales{23, "QKF311", "LY", "'11'"}}) {
        SCOPED_TRACE(s.row);
        const double expected = decemberWorkshopSales(s.lines, s.prefix, s.payCodes);
        EXPECT_GT(expected, 0);
        EXPECT_NEAR(book->sheet(2)->value(s.row, 4).toDouble(), expected, 0.005);
    }

    // A later run by another user shows the frozen value and stores nothing more.
    const QString second = out.filePath(QStringLiteral("kalkulator2.xlsx"));
    book = runFromMenu(bench, "MIWP_Forecast2Click", second, QStringLiteral("ANOWAK"),
                       QStringLiteral("Koniec procedury Kalkulator godzin WM - prognoza v.2"));
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->sheet(2)->formula(34, 8).isEmpty());
    EXPECT_NEAR(book->sheet(2)->value(34, 8).toDouble(), available, 0.005);
    EXPECT_EQ(frozenDecember().size(), 1);
}

// June 2026, run on its last day: the invoiced hours by type (E20 to E24) and the VAS sales (D25) of branch 1 as
// the host holds them, in whichever file the dealer system keeps the month's labour lines and their orders.
TEST(WorkshopPerformanceOnDemo, CalculatorHoursAndVasOfAMonthAsTheHostHoldsThem)
{
    ReportBench bench(QStringLiteral("PLQK0PD01"));
    bench.now = QDateTime(QDate(2026, 6, 30), QTime(16, 0));
    QTemporaryDir out;
    auto book = runFromMenu(bench, "MIWP_Forecast2Click", out.filePath(QStringLiteral("kalkulator.xlsx")),
                            QStringLiteral("JKOWAL"), QStringLiteral("Koniec procedury Kalkulator godzin WM - prognoza v.2"));
    ASSERT_TRUE(book);
    ASSERT_EQ(bench.state.gMonth, 6);
    QString error;
    const auto host = calcWmHostLabour(bench.host.database(), QStringLiteral("PLQK0PD01"), 1, QDate(2026, 6, 1),
                                       QDate(2026, 6, 30), &error);
    ASSERT_TRUE(host) << error.toStdString();
    ASSERT_GT((*host)[0], 0) << "invoiced hours of type E in June";
    const struct { int row, column; } cells[] = {{20, 5}, {21, 5}, {22, 5}, {23, 5}, {24, 5}, {25, 4}};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(book->sheet(2)->value(cells[i].row, cells[i].column).toDouble(), (*host)[i], 0.005)
            << "row " << cells[i].row << ", column " << cells[i].column;
}
