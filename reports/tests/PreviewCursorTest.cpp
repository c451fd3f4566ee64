// The busy cursor shows while a printed report works, never while its preview waits for the user.
#include "reports/tests/DialogDriver.h"
#include "reports/tests/HandlerRuns.h"

#include "layout/ui/PreviewWindow.h"
#include "reportframe/WaitCursor.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;
using namespace brx::testing::handlerRuns;

namespace {

// Printed reports whose handlers open their queries under the busy cursor before they preview.
const char *const kHandlers[] = {
    "MIPartsOnOrdersClick",      // parts issued to orders
    "MIPartsAuditClick",         // the parts audit
    "MIOrderPartsListClick",     // the order parts list
    "MICustomerTurnoverClick",   // the customer turnover
    "Zamknitezlecenianapracownika1Click", // closed orders per employee
    "MIPartsSalesPerUserClick",  // parts sold per employee
    "StanmagazynuPwTClick",      // the stock with work in progress
};

class PreviewCursor : public ::testing::TestWithParam<const char *>
{
};

std::string handlerName(const ::testing::TestParamInfo<const char *> &info)
{
    return info.param;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Printouts, PreviewCursor, ::testing::ValuesIn(kHandlers), handlerName);

TEST_P(PreviewCursor, ThePreviewWindowShowsUnderTheNormalCursor)
{
    const LayoutRun &run = runOf(GetParam());
    installWaitCursor(); // as the program does
    ReportBench bench;
    DialogDriver dialog(bench);
    dialog.drive = [&](ParamDialog &d) {
        if (run.drive)
            run.drive(d, bench);
        else
            d.btnOKClick();
    };
    int previews = 0;
    int cursorWhileShown = -1; // the shape of the override cursor over the shown preview; -1: none
    bench.showPreview = [&](layout::ReportRenderer &renderer, const QString &title) {
        ++previews;
        layout::PreviewWindow window(&renderer, title);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isVisible());
        if (const QCursor *cursor = QGuiApplication::overrideCursor())
            cursorWhileShown = cursor->shape();
        window.close();
    };
    const ReportRegistry::Result result = bench.run(QString::fromLatin1(run.handler));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(cursorWhileShown, -1) << "an override cursor over the preview";
    // Nothing of the run's cursors stays behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
