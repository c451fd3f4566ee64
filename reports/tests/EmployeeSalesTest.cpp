// The sales-by-employee reports on the demo host: what a failed or cancelled run leaves behind (the queries'
// templates, the part list), a second run after it, where the kit statement's SQL goes, and the month the
// dialog proposes on the demo's today.
#include "reports/tests/HandlerRuns.h"

#include "core/InstallSettings.h"
#include "core/ProgramFolder.h"
#include "data/fDM.h"
#include "testing/PinnedToday.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;
using namespace brx::testing::handlerRuns;

namespace {

const char *const kEmployeeQueries[] = {"qryZlecPracHdr", "qryZlecPracDet", "qryZlecPracqkf012", "qryZlecPracPartHdr",
                                        "qryZlecPracPartDet", "qryZlecPracPartSum", "qryPKPracHdr", "qryPKPracDet"};

void expectTemplatesBack(ReportBench &bench)
{
    for (const char *name : kEmployeeQueries) {
        const Query &q = bench.query(QString::fromLatin1(name));
        EXPECT_EQ(q.sql(), q.sqlTemplate()) << name;
        if (q.sql().contains(QStringLiteral("in parBranch")) != (QLatin1String(name) != QLatin1String("qryZlecPracqkf012")))
            ADD_FAILURE() << name << " lost its branch word";
        EXPECT_FALSE(q.isActive()) << name;
    }
}

QString logText()
{
    QFile f(programPath(QStringLiteral("log/log_txt.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The page's period edits left empty: the dialog's OK puts its lists into the queries, then the handler cannot
// read the period and the run fails after the words were replaced.
void withoutPeriod(ParamDialog &d, const char *page)
{
    employeeSales(d, page, QDate(), QDate());
}

} // namespace

TEST(EmployeeSales, AFailedRunLeavesTheTemplatesAndThePartListAsTheNextRunNeedsThem)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver dialog(bench);
    QTemporaryDir out;
    const struct
    {
        const char *handler, *page;
    } runs[] = {{"Zamknitezlecenianapracownika1Click", "27"}, {"MIPartsSalesPerUserClick", "29"}, {"MIPKSalesClick", "37"}};
    for (const auto &r : runs) {
        SCOPED_TRACE(r.handler);
        bool okClosed = false;
        dialog.drive = [&](ParamDialog &d) {
            if (d.Mode() == 29)
                addListedPart(d, "ZT", "2001223");
            withoutPeriod(d, r.page);
            d.btnOKClick();
            okClosed = d.modalResult() == ParamDialog::mrOk;
        };
        bench.lastPdf.clear();
        const ReportRegistry::Result failed = bench.run(QString::fromLatin1(r.handler));
        ASSERT_TRUE(okClosed);
        EXPECT_EQ(failed.outcome, ReportRegistry::Outcome::Failed);
        EXPECT_EQ(failed.message, QStringLiteral("Nieprawidłowa data okresu zestawienia (OdDaty)."));
        EXPECT_TRUE(bench.lastPdf.isEmpty());
        expectTemplatesBack(bench);
        EXPECT_FALSE(bench.localDb.qryListaPart29().isActive());
        EXPECT_EQ(bench.query(QStringLiteral("qryZlecPracPartSum")).master(), nullptr);

        // The next run with a period gets the words again and so honours the new choice: the counter channel only.
        dialog.drive = [&](ParamDialog &d) {
            employeeSales(d, r.page, QDate(2026, 7, 1), QDate(2026, 11, 30));
            const QString prefix = QString::fromLatin1(r.page) == QLatin1String("27")
                                       ? QStringLiteral("ChLBoxZnP")
                                       : QStringLiteral("ChL%1BoxZnP").arg(QString::fromLatin1(r.page));
            if (QListWidget *channels = d.form().checkList(prefix + QStringLiteral("Channel")))
                channels->item(1)->setCheckState(Qt::Unchecked);
            d.btnOKClick();
        };
        const QString target = out.filePath(QStringLiteral("komplety.xlsx"));
        if (QString::fromLatin1(r.page) == QLatin1String("37"))
            dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
        const ReportRegistry::Result again = bench.run(QString::fromLatin1(r.handler));
        EXPECT_EQ(again.outcome, ReportRegistry::Outcome::Done) << again.message.toStdString();
        EXPECT_EQ(dialog.dialogs.pending(), 0);
        EXPECT_EQ(GetParam(bench.vars, QStringLiteral("OrderType"), QStringLiteral("S")).trimmed(), QStringLiteral("Lada"));
        expectTemplatesBack(bench);
    }
    // The part list typed in the failed run stayed in its file for the next dialog.
    QFile list(TDM::listaPart29File());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(list.readAll()).contains(QStringLiteral("2001223")));
}

TEST(EmployeeSales, ACancelledDialogPrintsNothingAndLeavesTheWordsForTheNextRun)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver dialog(bench);
    for (const char *handler : {"Zamknitezlecenianapracownika1Click", "MIPartsSalesPerUserClick", "MIPKSalesClick"}) {
        SCOPED_TRACE(handler);
        dialog.drive = [](ParamDialog &d) { d.btnCancelClick(); };
        bench.lastPdf.clear();
        const ReportRegistry::Result result = bench.run(QString::fromLatin1(handler));
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        EXPECT_TRUE(bench.lastPdf.isEmpty());
        EXPECT_EQ(dialog.dialogs.shown().size(), 0);
        expectTemplatesBack(bench);
        EXPECT_FALSE(bench.localDb.qryListaPart29().isActive());
    }
}

// No trace file of the kit query in the working folder; its completed text goes to the log only when the
// installation asks for the statements' SQL.
TEST(EmployeeSales, KitQueryInTheLogOnlyWhenTheSettingAsksForIt)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver dialog(bench);
    QTemporaryDir out;
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const auto run = [&] {
        dialog.drive = [](ParamDialog &d) {
            employeeSales(d, "37", QDate(2026, 7, 1), QDate(2026, 11, 30));
            d.form().setRadioIndex(QStringLiteral("rgPKRange"), 1);
            d.btnOKClick();
        };
        dialog.dialogs.expectSaveFile(out.filePath(QStringLiteral("komplety.xlsx")))
            .expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
        const ReportRegistry::Result result = bench.run(QStringLiteral("MIPKSalesClick"));
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    };
    const QString completed = QStringLiteral("in  ( '0000000000' )");
    run();
    EXPECT_FALSE(logText().contains(QStringLiteral("qryPKPracHdr: ")));
    const QString ini = bench.folder.filePath(InstallSettings::fileName());
    ASSERT_TRUE(InstallSettings::write(ini, {{QStringLiteral("LogStatementSql"), QStringLiteral("1")}}));
    bench.installation = InstallSettings(ini);
    run();
    const QString log = logText();
    const int at = int(log.lastIndexOf(QStringLiteral("qryPKPracHdr: ")));
    ASSERT_GE(at, 0);
    EXPECT_TRUE(log.mid(at).contains(completed)) << log.mid(at, 400).toStdString();
    EXPECT_FALSE(log.mid(at).contains(QStringLiteral("parPK")));
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());
    QDir::setCurrent(before);
}

TEST(EmployeeSales, KitStatementWithoutItsTemplateSaysSoBeforeTheSaveDialog)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    DialogDriver dialog(bench);
    const QString skeleton = bench.folder.filePath(QStringLiteral("Skeleton/SprzedazKompletow.xlsx"));
    ASSERT_TRUE(QFile::remove(skeleton));
    dialog.drive = [](ParamDialog &d) {
        employeeSales(d, "37", QDate(2026, 7, 1), QDate(2026, 11, 30));
        d.btnOKClick();
    };
    dialog.dialogs.expectMessage(QStringLiteral("Brak zbioru: ") + skeleton);
    const ReportRegistry::Result result = bench.run(QStringLiteral("MIPKSalesClick"));
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    expectTemplatesBack(bench);
}

// On the program's own clock (no clock of the test's: the one the demo runs on, pinned to the demo's today) the
// dialog proposes the last month, November 2026, and the demo's closed orders of that month print with figures.
TEST(EmployeeSales, TheProposedMonthOfTheDemoHasFigures)
{
    PinnedToday today(QDate(2026, 12, 15));
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    bench.pinNow = false;
    DialogDriver dialog(bench);
    QDate from, to;
    dialog.drive = [&](ParamDialog &d) {
        from = d.form().dateEdit(QStringLiteral("jv27OdDaty"))->nullableDate();
        to = d.form().dateEdit(QStringLiteral("jv27DoDaty"))->nullableDate();
        checkAll(d, QStringLiteral("ChLBoxZnPPayCat"));
        d.btnOKClick();
    };
    const QString text = bench.runAndRead(QStringLiteral("Zamknitezlecenianapracownika1Click"));
    EXPECT_EQ(from, QDate(2026, 11, 1));
    EXPECT_EQ(to, QDate(2026, 11, 30));
    EXPECT_TRUE(text.contains(QStringLiteral("Okres: od 2026-11-01 do 2026-11-30"))) << text.left(800).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Pracownik: "))) << text.left(800).toStdString();
    // The grand total carries the month's figures (a month without data prints "Ogółem:" with zeros only).
    const QRegularExpressionMatch total = QRegularExpression(QStringLiteral("Ogółem:([^\n]*)")).match(text);
    ASSERT_TRUE(total.hasMatch()) << text.right(800).toStdString();
    EXPECT_TRUE(total.captured(1).contains(QRegularExpression(QStringLiteral("[1-9]")))) << total.captured(0).toStdString();
}
