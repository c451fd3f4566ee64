/*
 * Checks the stock reports end to end: the texts and job recognition behind the mailed stock
 * report, the date parameters a mailed run sets, and the PDF of each stock report run on a
 * ReportBench over branch 1 of library PLQK0PD04. Values a report must print are first summed
 * straight on the host with SQL, then looked for in the text read back from the PDF. The dialog
 * test fills ParamDialog through bench.drive, which the bench calls when a report asks for
 * parameters. After every run each query the report used must be closed again.
 */
#include "reports/StockReports.h"
#include "reports/tests/ReportTestSupport.h"

#include "dataset/Query.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialog.h"
#include "reportframe/ParamDialogLogic.h"
#include "reportframe/ReportVars.h"
#include "reportframe/fParametryWydruku.h"
#include "run/StartupArguments.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

TEST(StockMail, BodyAndSubjectAsTheMailSendsThem)
{
    // The branch text is passed with its leading blank, so date and suffix join with no separator
    // added: "2026-03-05" + " dla Wrocław".
    const QDate today(2026, 3, 5);
    // The two closing lines are indented by exactly 94 spaces; the body is compared as a whole
    // list, so any change in that count fails the test.
    const QString blanks(94, QLatin1Char(' '));
    // The two contact addresses come in as one text split at "; " and come back in one body line
    // joined by " lub ".
    const QStringList body = stockMailBody(today, QStringLiteral(" dla Wrocław"),
                                           QStringLiteral("helpdesk@importer.example.pl; serwis@importer.example.pl"));
    const QStringList expected{
        QStringLiteral("Dzień dobry,<br>"),
        QStringLiteral("<br>"),
        QStringLiteral("W załączeniu przesyłam stan magazynu na dzień: 2026-03-05 dla Wrocław<br>"),
        QStringLiteral("W przypadku pytań proszę kontaktować się z helpdesk@importer.example.pl lub "
                       "serwis@importer.example.pl<br>"),
        QStringLiteral("<br>"),
        QStringLiteral("Mail generowany automatycznie. Proszę na niego nie odpowiadać.<br>"),
        QStringLiteral("<br>"),
        blanks + QStringLiteral("Pozdrawiam<br>"),
        blanks + QStringLiteral("BRXRaporty :)<br>")};
    EXPECT_EQ(body, expected);
    // The subject spells "dzien" without the Polish letter while the body uses "dzień"; both
    // spellings are pinned here.
    EXPECT_EQ(stockMailSubject(today, QStringLiteral(" dla Wrocław")),
              QStringLiteral("Stan magazynu na dzien: 2026-03-05 dla Wrocław"));
    // No branch found: the texts still say " dla ".
    EXPECT_EQ(stockMailSubject(today, QStringLiteral(" dla ")), QStringLiteral("Stan magazynu na dzien: 2026-03-05 dla "));
}

TEST(StockMail, JobArgumentAndConfigurationRow)
{
    // Only the stockJob flag of the recognised arguments is looked at here; the stored key is
    // checked separately below.
    const auto stockJob = [](const QStringList &arguments) { return StartupArguments::recognise(arguments).jobs.stockJob; };
    EXPECT_TRUE(stockJob({QStringLiteral("STANMAG+PWT+PL04")}));
    // A prefix before STANMAG and a suffix after the code are still recognised, and stockJobKey
    // keeps the whole argument as given.
    EXPECT_TRUE(stockJob({QStringLiteral("xSTANMAG+PWT+PL04_B2")}));
    // Recognition is case-sensitive: the lowercase spelling is not a stock job.
    EXPECT_FALSE(stockJob({QStringLiteral("stanmag+pwt+pl04")}));
    // With another argument in front and the shorter code the job is not recognised, and an empty
    // argument list gives no job either.
    EXPECT_FALSE(stockJob({QStringLiteral("software"), QStringLiteral("STANMAG+PWT+PL")}));
    EXPECT_FALSE(stockJob({}));
    EXPECT_EQ(StartupArguments::recognise({QStringLiteral("xSTANMAG+PWT+PL04_B2")}).jobs.stockJobKey,
              QStringLiteral("xSTANMAG+PWT+PL04_B2"));

    struct Case
    {
        const char *name;
        const char *library;
        const char *branch;
        bool usable;
    };
    // Each case pairs one library text with one branch text; usable means mailConfigProblem
    // returns an empty text, otherwise the text is the reason given.
    const Case cases[] = {
        {"dealer library and branch", "PLQK0PD04", "1", true},
        {"three-digit branch", "PLQK0PD11", "12", true},
        {"SQL in the library", "PLQK0PD04.QKF100; --", "1", false},
        {"blank in the library", "PLQK0 PD04", "1", false},
        {"empty library", "", "1", false},
        {"branch not a number", "PLQK0PD04", "1 or 1=1", false},
        {"empty branch", "PLQK0PD04", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MailConfigRow row{QStringLiteral("STANMAG+PWT+PL04"), QString::fromLatin1(c.library),
                                QString::fromLatin1(c.branch), QString(), QString()};
        // The problem text is streamed on failure, so a row refused or accepted wrongly shows the
        // reason in the test output.
        EXPECT_EQ(mailConfigProblem(row).isEmpty(), c.usable) << mailConfigProblem(row).toStdString();
    }
}

TEST(StockMail, ReportDateReplacesTheParameters)
{
    ReportVars vars;
    // A pair set before the date must be gone afterwards: pairs set earlier, such as Branches, do
    // not survive setReportDate.
    vars.setPair(5, QStringLiteral("Branches"), QStringLiteral("1,2"));
    setReportDate(vars, QDate(2026, 12, 14));
    // Both ends of the range get the same day, so a mailed run covers exactly that one day.
    EXPECT_EQ(GetParam(vars, QStringLiteral("OdDaty"), QStringLiteral("D")), QStringLiteral("2026-12-14"));
    EXPECT_EQ(GetParam(vars, QStringLiteral("DoDaty"), QStringLiteral("D")), QStringLiteral("2026-12-14"));
    EXPECT_TRUE(GetParam(vars, QStringLiteral("Branches"), QString()).isEmpty());
}

struct StockCase
{
    const char *handler;
    const char *title;
    QStringList mustContain;
};

TEST(StockReports, EachReportPrintsTheBranchStockToPdf)
{
    // The bench runs on library PLQK0PD04, branch 1; the expected sums below are taken from the
    // same library and branch.
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    // Stock value is average cost times stock over the parts of branch 1 with non-zero stock; it
    // is searched for as the text hostSum returns, so the PDF must print the sum in that same
    // form.
    const QString stockValue = hostSum(QStringLiteral(
        "select sum(DVCOS2*DVSTKN) from PLQK0PD04.QKF100 where DVBRNN = 1 and DVSTKN <> 0"));
    // Work in progress: lines of orders with code F add LXLPPA times cost, lines of orders with
    // code C subtract LXDLQA times cost, and the status bounds differ by order kind (1 to 5
    // against 0 to 5).
    const QString wipValue = hostSum(QStringLiteral(
        "select sum(case when AJCD2 = 'F' then LXLPPA * LXCOST else -LXDLQA * LXCOST end) from PLQK0PD04.QKF010 "
        "join PLQK0PD04.QKF310 on LXBRNN = AJGNN2 and LXORNO = AJORNO where LXBRNN = 1 and "
        "((LXSTCN between 1 and 5 and AJCD2 = 'F') or (LXSTCN between 0 and 5 and AJCD2 = 'C'))"));
    ASSERT_FALSE(stockValue.isEmpty());
    ASSERT_FALSE(wipValue.isEmpty());

    const StockCase cases[] = {
        {"StanmagazynuPwTClick", "Stan magazynu z pracami w toku",
         {QStringLiteral("Stan na dzień: 2026-12-14"), QStringLiteral("Wrocław"), stockValue, wipValue,
          QStringLiteral("Prace w toku")}},
        {"StanmagazynunaterazClick", "Stan magazynu aktualny ogółem",
         {QStringLiteral("Stan na dzień: 2026-12-14"), QStringLiteral("Oddział 1: Wrocław"), stockValue, wipValue,
          QStringLiteral("Części oryginalne KT")}},
        {"StanmagazynuwglokalizacjiClick", "Stan magazynu wg lokalizacji",
         {QStringLiteral("Stan na dzień: 2026-12-14"), QStringLiteral("Wrocław"), stockValue,
          QStringLiteral("Razem lokalizacja R01-")}},
        {"PWTwgkoduproduktu1Click", "Prace w toku wg kodu produktu",
         {QStringLiteral("Wrocław"), wipValue, QStringLiteral("Kod produktu 0: Części KT")}},
    };
    for (const StockCase &c : cases) {
        SCOPED_TRACE(c.handler);
        // run() returns once the handler has finished; lastPdf and previewError are filled by the
        // bench during that run.
        const ReportRegistry::Result result = bench.run(QString::fromLatin1(c.handler));
        ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        ASSERT_TRUE(bench.previewError.isEmpty()) << bench.previewError.toStdString();
        const QString text = pdfText(bench.lastPdf);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.left(2000).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Tir-Mar Wrocław")));
        // The page footer is matched with any page count, so a report that grows onto more pages
        // still passes.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Strona 1 / [0-9]+"))));
        for (const QString &s : c.mustContain)
            EXPECT_TRUE(text.contains(s)) << "missing: " << s.toStdString();
        // Branch 2 (Legnica) is not on the report of branch 1.
        EXPECT_FALSE(text.contains(QStringLiteral("Legnica")));
        // Every query of the report is closed again.
        for (const QString &name : {QStringLiteral("qryOddz"), QStringLiteral("qryStanMagNaDzien"),
                                    QStringLiteral("qryPartsOnOrder"), QStringLiteral("qryWIPbyProdCode")})
            EXPECT_FALSE(bench.query(name).isActive()) << name.toStdString();
    }
}

TEST(StockReports, StockValueOnTheDaysChosenInTheDialog)
{
    ReportBench bench(QStringLiteral("PLQK0PD04"), 1);
    bool asked = false;
    // The dialog's own OK step on three chosen days, grouped by the second level.
    bench.drive = [&](ParamDialog &d) {
        // The dialog is checked before it is filled; asked proves afterwards that the bench called
        // drive at all.
        EXPECT_EQ(d.Mode(), 10);
        EXPECT_EQ(d.Page(), 24);
        EXPECT_EQ(d.form().pnlTitle()->text(), QStringLiteral("Wartość magazynu dla wybranych dni "));
        asked = true;
        d.form().dateEdit(QStringLiteral("jvDEWMOdDaty"))->setNullableDate(QDate(2026, 3, 2));
        d.form().dateEdit(QStringLiteral("jvDEWMDoDaty"))->setNullableDate(QDate(2026, 3, 4));
        // Radio index 1 is the second break level: after OK the BREAKLVL parameter holds "2", one
        // more than the index.
        d.form().setRadioIndex(QStringLiteral("rgBreakLvl"), 1);
        // btnOKClick runs the dialog's own OK step, which writes the chosen values into bench.vars
        // before the report reads them.
        d.btnOKClick();
        ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);
        EXPECT_EQ(GetParam(bench.vars, QStringLiteral("BREAKLVL"), QString()), QStringLiteral("2"));
    };
    const ReportRegistry::Result result = bench.run(QStringLiteral("MIStanMagazynuNaDzienClick"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    ASSERT_TRUE(asked);
    const QString text = pdfText(bench.lastPdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Wartość magazynu dla wybranych dni"))) << text.left(1500).toStdString();
    // Each day from 2 to 4 March gets its own section, and the day after the range must not
    // appear.
    for (const char *day : {"Stan z dnia 2026-03-02", "Stan z dnia 2026-03-03", "Stan z dnia 2026-03-04"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(day))) << day;
    EXPECT_FALSE(text.contains(QStringLiteral("2026-03-05")));
    EXPECT_FALSE(bench.query(QStringLiteral("qryWartMagNaDzien")).isActive());

    // Cancel: no report.
    bench.lastPdf.clear();
    // Cancel still ends with Done, since the handler returns normally; only no PDF is made, which
    // is why lastPdf was cleared first.
    bench.drive = [](ParamDialog &d) { d.btnCancelClick(); };
    EXPECT_EQ(bench.run(QStringLiteral("MIStanMagazynuNaDzienClick")).outcome, ReportRegistry::Outcome::Done);
    EXPECT_TRUE(bench.lastPdf.isEmpty());
}
