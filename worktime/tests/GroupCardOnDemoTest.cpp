// The dealer group's card from the menu on the demo host (dealer 11, a user with the right "PIP"): the
// workbook with its mechanics' and customer-service summaries, one card sheet per person and PIP_SUM rows
// per person; started with "PIP11_CSV" the same item fills PIP_SUM with the 9000 rows and writes nothing.

#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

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

ReportRegistry::Result runAs(ReportBench &bench, const QString &user, const QStringList &arguments = {})
{
    ReportContext c = bench.context();
    c.settings.userId = user;
    c.arguments = arguments;
    return bench.registry.run(QStringLiteral("MIPIPCalMonthClick"), c);
}

QString monthWhere(const ReportBench &bench)
{
    return QStringLiteral(" where DATA_MM = %1 and DATA_YY = %2").arg(bench.state.gMonth).arg(bench.state.gYear);
}

TEST(GroupCardOnDemo, WritesTheGroupCardFromTheMenu)
{
    ReportBench bench(QStringLiteral("PLQK0PD11"));
    DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) { d.btnOKClick(); };
    dialog.dialogs.expectSaveFile(QString()).expectMessage(QStringLiteral("Wydruki"));
    const ReportRegistry::Result result = runAs(bench, QStringLiteral("JKOWAL"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(bench.shell.statusLines.last(), QStringLiteral("Koniec procedury ewidencji czasu pracy"));
    const QStringList files = QDir(bench.folder.filePath(QStringLiteral("Wydruki"))).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QLatin1String("PIP-XJ1-202611_"))) << files.first().toStdString();
    const QString written = bench.folder.filePath(QStringLiteral("Wydruki/") + files.first());
    // BRX_KEEP_WORKBOOK_DIR keeps the card for a look at it (LibreOffice, pdftoppm).
    if (!qEnvironmentVariable("BRX_KEEP_WORKBOOK_DIR").isEmpty())
        QFile::copy(written, qEnvironmentVariable("BRX_KEEP_WORKBOOK_DIR") + QStringLiteral("/") + files.first());
    xlsx::Error error;
    auto book = xlsx::Workbook::open(written, &error);
    ASSERT_TRUE(book) << error.text().toStdString();

    TDM &dm = bench.localDb;
    const int mechanics = int(localScalar(dm, QStringLiteral("select count(*) from PIP_MECH where MECHNO < 9000")));
    const int service = int(localScalar(dm, QStringLiteral("select count(*) from PIP_MECH where MECHNO >= 9000")));
    ASSERT_GT(mechanics, 0);
    ASSERT_GT(service, 0) << "the demo group has customer-service staff";
    EXPECT_EQ(book->sheetCount(), mechanics + service + 3);
    EXPECT_EQ(book->sheetNames().mid(0, 3),
              (QStringList{QStringLiteral("11 2026 Mechanicy"), QStringLiteral("11 2026 BOK"), QStringLiteral("Kontrola")}));

    // The mechanics' "RAZEM:" line: the unassigned line one row below the last mechanic, the credit-note line
    // when the month has credit notes, then two rows further.
    const double credit = localScalar(dm, QStringLiteral("select coalesce(sum(CAMTIM*NMQNT1), 0) from QKF053 where NMQNT1 < 0"));
    EXPECT_LT(credit, 0) << "the demo month has a labour credit note";
    const int totalsRow = 7 + mechanics + (credit != 0 ? 1 : 0) + 2; // 0-based
    xlsx::Worksheet *sheet0 = book->sheet(1);
    EXPECT_EQ(sheet0->text(7 + mechanics + 1, 2), QStringLiteral("Nie przypisane (szczegóły w arkuszu \"Kontrola\")"));
    EXPECT_EQ(sheet0->text(totalsRow + 1, 2), QStringLiteral("RAZEM:"));
    const double reported = localScalar(dm, QStringLiteral("select sum(PIP_ROUND05(REPORTED_HOURS)) from PIP_MECH_KARTA "
                                                           "where MECHNO < 9000"));
    EXPECT_GT(reported, 0);
    EXPECT_NEAR(sheet0->value(totalsRow + 1, 4).toDouble(), reported, 0.001);
    EXPECT_EQ(sheet0->text(totalsRow + 4, 2), QStringLiteral("Godziny normalne"));
    // The customer-service staff are at the desk on every planned day of the month (no day without an entry).
    EXPECT_EQ(localScalar(dm, QStringLiteral("select count(*) from PIP_ERRORS where MECHNO > 9000 and ERROR_CODE = 0")), 0);
    EXPECT_GT(localScalar(dm, QStringLiteral("select sum(XADMN) from PIP_MECH_KARTA where MECHNO >= 9000")), 0);
    xlsx::Worksheet *sheet1 = book->sheet(2);
    EXPECT_EQ(sheet1->text(6 + service + 2 + 1, 2), QStringLiteral("RAZEM:"));
    // The employer's name under "PRACODAWCA:" reads whole: left-aligned, not centred off the sheet's edge.
    for (xlsx::Worksheet *summary : {sheet0, sheet1}) {
        EXPECT_FALSE(summary->text(3, 1).isEmpty());
        EXPECT_EQ(summary->format(3, 1).alignment.horizontal, xlsx::HorizontalAlignment::Left) << summary->name().toStdString();
    }
    // The overtime settlement of a card: " : " and the hours as text with the decimal comma.
    bool settled = false;
    for (int s = 4; s <= book->sheetCount(); ++s)
        for (int row = 28; row <= 32; ++row)
            if (book->sheet(s)->text(row, 10) == QLatin1String(" : ")) {
                settled = true;
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *\\d+,\\d\\d$")).match(book->sheet(s)->text(row, 11)).hasMatch())
                    << book->sheet(s)->name().toStdString() << " row " << row << ": " << book->sheet(s)->text(row, 11).toStdString();
            }
    EXPECT_TRUE(settled) << "a demo card settles overtime";

    // PIP_SUM: one row per person; no 9000 rows outside the batch run.
    EXPECT_EQ(localScalar(dm, QStringLiteral("select count(*) from PIP_SUM") + monthWhere(bench)), mechanics + service);
    EXPECT_EQ(dialog.dialogs.pending(), 0);
}

TEST(GroupCardOnDemo, BatchRunFillsTheMonthWithTheBranchRowsAndWritesNoWorkbook)
{
    ReportBench bench(QStringLiteral("PLQK0PD11"));
    DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) { d.btnOKClick(); };
    const ReportRegistry::Result result = runAs(bench, QStringLiteral("JKOWAL"), {QStringLiteral("pip11_csv")});
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_TRUE(QDir(bench.folder.filePath(QStringLiteral("Wydruki"))).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(dialog.dialogs.pending(), 0); // no save dialog, no question

    TDM &dm = bench.localDb;
    const double persons = localScalar(dm, QStringLiteral("select count(*) from PIP_MECH"));
    EXPECT_EQ(localScalar(dm, QStringLiteral("select count(*) from PIP_SUM") + monthWhere(bench) +
                                  QStringLiteral(" and MECHNO <> 9000")),
              persons);
    // The 9000 rows: per branch the unassigned hours and the credit-note hours, worked out here on the copy.
    const double unassigned = localScalar(
        dm, QStringLiteral("select coalesce(sum(h), 0) from (select CAORNO, sum(CAMTIM * NMQNT1) as h from QKF053 "
                           "where CAMMEC = 0 and not exists (select 1 from QKF012 c where PIP_ORDER_NO(c.ALJNUM) = CAORNO) "
                           "and not exists (select 1 from QKF012I i where PIP_ORDER_NO(i.ALJNUM) = CAORNO) "
                           "group by CAORNO having sum(CAMTIM * NMQNT1) > 0)"));
    const double credit = localScalar(dm, QStringLiteral("select coalesce(sum(CAMTIM * NMQNT1), 0) from QKF053 where NMQNT1 < 0"));
    const double rows9000 = localScalar(dm, QStringLiteral("select count(*) from PIP_SUM") + monthWhere(bench)
                                                + QStringLiteral(" and MECHNO = 9000"));
    EXPECT_EQ(rows9000, 2); // the demo's branch 1 has both
    EXPECT_NEAR(localScalar(dm, QStringLiteral("select coalesce(sum(HOURS), 0) from PIP_SUM") + monthWhere(bench)
                                    + QStringLiteral(" and MECHNO = 9000")),
                unassigned + credit, 0.001);
    EXPECT_EQ(localScalar(dm, QStringLiteral("select count(*) from PIP_SUM") + monthWhere(bench)
                                  + QStringLiteral(" and MECHNO = 9000 and (SPELL_HOURS <> 0 or CZAS_PLAN <> 0)")),
              0);
}

} // namespace
