// The question whether to open a produced workbook, asked by each report from the menu on the demo host once
// the workbook is where the user saved it: the working-time workbooks ask under the fixed title "PYTANIE...",
// a statement of the main window under the main window's caption. The same text in both.

#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

struct AskingReport
{
    const char *name;    // of the ctest entry
    const char *library; // the dealer's library on the demo host
    const char *handler;
    const char *user;    // one with the report's right where the dealer needs one
    std::function<void(ParamDialog &)> drive;
    const char *title;   // of the question; empty: the main window's caption
};

void ok(ParamDialog &d)
{
    d.btnOKClick();
}

const std::vector<AskingReport> &askingReports()
{
    static const std::vector<AskingReport> reports = {
        {"WorkingTimeCard", "PLQK0PD01", "MIPIPCalMonthClick", "", ok, "PYTANIE..."},
        {"GroupWorkingTimeCard", "PLQK0PD11", "MIPIPCalMonthClick", "JKOWAL", ok, "PYTANIE..."},
        {"GroupSales", "PLQK0PD11", "MISalesReportXJClick", "JKOWAL",
         [](ParamDialog &d) {
             d.form().setRadioIndex(QStringLiteral("RGYear"), 1);
             d.form().setRadioIndex(QStringLiteral("RGMonth"), 2);
             d.btnOKClick();
         },
         "PYTANIE..."},
        {"MechanicHours", "PLQK0PD11", "MIMechanicHoursClick", "ANOWAK",
         [](ParamDialog &d) {
             setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 11, 1), QDate(2026, 11, 30));
             d.btnOKClick();
         },
         "PYTANIE..."},
        {"WorkshopPerformance", "PLQK0PD01", "MIWP_BranchClick", "JKOWAL", ok, "PYTANIE..."},
        {"WorkshopPerformanceAllBranches", "PLQK0PD01", "MIWP_ALLClick", "JKOWAL", ok, "PYTANIE..."},
        {"WmHoursCalculator", "PLQK0PD01", "MIWP_Forecast2Click", "JKOWAL", ok, "PYTANIE..."},
        {"CreditCardRegister", "PLQK0PD04", "MIRejestrSprzedayPTCCClick", "",
         [](ParamDialog &d) {
             setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 9, 1), QDate(2026, 9, 30));
             d.btnOKClick();
         },
         ""},
    };
    return reports;
}

void PrintTo(const AskingReport &r, std::ostream *os)
{
    *os << r.name;
}

std::string reportName(const ::testing::TestParamInfo<AskingReport> &info)
{
    return info.param.name;
}

} // namespace

class OpenQuestion : public ::testing::TestWithParam<AskingReport>
{
};

TEST_P(OpenQuestion, AskedUnderTheReportsTitleOnceTheWorkbookIsSaved)
{
    const AskingReport &r = GetParam();
    ReportBench bench{QLatin1String(r.library)};
    DialogDriver dialog(bench);
    dialog.drive = r.drive;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("zbior.xlsx"));
    const QString question = QStringLiteral("Powstał zbiór: ") + target + QStringLiteral(". Czy chcesz go otworzyć ?");
    // The workbook is at the target while the question is on the screen.
    bool savedWhenAsked = false;
    dialog.dialogs.whenShown = [&](const ScriptedDialogs::Shown &shown) {
        if (shown.message.text == question)
            savedWhenAsked = QFile::exists(target);
    };
    dialog.dialogs.expectSaveFile(target).expectMessage(question, DialogSeam::Answer::No);
    ReportContext context = bench.context();
    context.settings.userId = QLatin1String(r.user);
    const ReportRegistry::Result result = bench.registry.run(QLatin1String(r.handler), context);
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);

    const auto &shown = dialog.dialogs.shown();
    const auto asked = std::find_if(shown.begin(), shown.end(),
                                    [&](const ScriptedDialogs::Shown &s) { return s.message.text == question; });
    ASSERT_NE(asked, shown.end());
    const QString title = *r.title ? QString::fromUtf8(r.title) : bench.shell.caption();
    EXPECT_EQ(asked->message.title.toStdString(), title.toStdString());
    EXPECT_EQ(asked->message.buttons, DialogSeam::Buttons::YesNo);
    EXPECT_TRUE(savedWhenAsked);
    EXPECT_TRUE(bench.shell.opened.isEmpty()) << "No leaves the workbook closed";
}

INSTANTIATE_TEST_SUITE_P(Reports, OpenQuestion, ::testing::ValuesIn(askingReports()), reportName);
