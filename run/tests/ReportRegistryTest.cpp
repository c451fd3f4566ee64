// One run at a time: a run started while another is in progress (its mail, host copy or dialog lets events
// through) starts nothing and names the one in progress.

#include "run/ReportRegistry.h"
#include "run/tests/StepsHandler.h"
#include "testing/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace brx;
using brx::testing::StepsHandler;

namespace {

} // namespace

TEST(ReportRegistry, ARunStartedInsideAnotherStartsNothingAndNamesTheRunningOne)
{
    brx::testing::TempProgramFolder folder;
    ReportRegistry registry;
    int stockHandlersMade = 0;
    registry.add(QStringLiteral("StanmagazynunaterazClick"), [&stockHandlersMade] {
        ++stockHandlersMade;
        return std::make_unique<StepsHandler>([](ReportContext &) {});
    });
    // What a choice made in the middle of the work gets.
    std::optional<ReportRegistry::Result> inside;
    const auto chooseStock = [&] {
        ReportContext c;
        inside = registry.run(QStringLiteral("StanmagazynunaterazClick"), c, QStringLiteral("Stan magazynu aktualny ogółem"));
    };
    registry.add(QStringLiteral("MITETA_BranchClick"), [&] { return std::make_unique<StepsHandler>([&](ReportContext &) { chooseStock(); }); });
    registry.add(QStringLiteral("MIInvoiceRegisterExcelClick"),
                 [&] { return std::make_unique<StepsHandler>([&](ReportContext &) { chooseStock(); }); });

    const struct
    {
        const char *name;
        QString running;
        std::function<void()> work; // runs chooseStock in its middle
    } cases[] = {
        {"a report's handler mails", QStringLiteral("Export danych do TETA - dane oddziału"),
         [&] {
             ReportContext c;
             const ReportRegistry::Result r =
                 registry.run(QStringLiteral("MITETA_BranchClick"), c, QStringLiteral("Export danych do TETA - dane oddziału"));
             EXPECT_EQ(r.outcome, ReportRegistry::Outcome::Done) << r.message.toStdString();
         }},
        // A statement holds the Excel objects and the status panels while it fills its workbook: a second one
        // chosen meanwhile is refused here, and produces nothing.
        {"an Excel statement fills its workbook", QStringLiteral("Rejestr faktur lada/warsztat (excel) [N]"),
         [&] {
             ReportContext c;
             const ReportRegistry::Result r = registry.run(QStringLiteral("MIInvoiceRegisterExcelClick"), c,
                                                           QStringLiteral("Rejestr faktur lada/warsztat (excel) [N]"));
             EXPECT_EQ(r.outcome, ReportRegistry::Outcome::Done) << r.message.toStdString();
         }},
        {"the update check downloads", QStringLiteral("Szukaj aktualizacji"),
         [&] {
             const ReportRegistry::Occupancy update(registry, QStringLiteral("Szukaj aktualizacji"));
             EXPECT_TRUE(update.acquired());
             const ReportRegistry::Occupancy second(registry, QStringLiteral("Konfiguracja"));
             EXPECT_FALSE(second.acquired());
             chooseStock();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        inside.reset();
        stockHandlersMade = 0;
        c.work();
        ASSERT_TRUE(inside.has_value());
        EXPECT_EQ(inside->outcome, ReportRegistry::Outcome::Refused);
        EXPECT_EQ(inside->message, ReportRegistry::busyMessage(c.running));
        EXPECT_TRUE(inside->message.startsWith(QStringLiteral("Trwa wykonywanie raportu „") + c.running + QStringLiteral("”")))
            << inside->message.toStdString();
        EXPECT_EQ(stockHandlersMade, 0);
        EXPECT_FALSE(registry.isBusy());

        // Once the work has ended, the same choice runs.
        chooseStock();
        EXPECT_EQ(inside->outcome, ReportRegistry::Outcome::Done) << inside->message.toStdString();
        EXPECT_EQ(stockHandlersMade, 1);
    }
}
