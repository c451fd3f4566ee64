// One way a run fails: whatever a handler throws becomes one RunFailure, which the registry logs once, with its
// details, and which the main window shows only when nobody has shown it yet.

#include "core/ProgramFolder.h"
#include "data/LocalDbError.h"
#include "dataset/DataError.h"
#include "run/ReportRegistry.h"
#include "run/tests/StepsHandler.h"
#include "testing/TempProgramFolder.h"
#include "xlsx/Workbook.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <new>

using namespace brx;
using brx::testing::StepsHandler;

namespace {

// Reads the log that programPath places in the program folder. A missing file gives empty text, so
// the count check then fails with the log printed, instead of the test stopping.
QString logText()
{
    QFile f(programPath(QStringLiteral("log/log_txt.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(RunFailure, EveryKindOfFailureIsLoggedOnceAndShownUnlessShownOrCutShort)
{
    // One row per kind of exception. message is what Result and its failure carry; toBeShown is
    // whether the main window should still display it.
    const struct
    {
        const char *name;
        std::function<void()> fail;
        QString message;
        QString logLine; // after "Raport: "
        bool toBeShown;
    } cases[] = {
        {"a host failure with its details",
         [] { throw DataError(QStringLiteral("Błąd zapytania qryListaPZ."), QStringLiteral("SQL0204 QKF151 not found")); },
         QStringLiteral("Błąd zapytania qryListaPZ."), QStringLiteral("Błąd zapytania qryListaPZ. | SQL0204 QKF151 not found"),
         true},
        {"a workbook refused", [] { throw xlsx::XlsxError(QStringLiteral("Brak arkusza nr 2 w szablonie.")); },
         QStringLiteral("Brak arkusza nr 2 w szablonie."), QStringLiteral("Brak arkusza nr 2 w szablonie."), true},
        {"a failure shown where it happened (a refused mail)",
         [] { throw RunFailed({QStringLiteral("Mail ze stanem magazynu nie został wysłany."), QString(), true}); },
         QStringLiteral("Mail ze stanem magazynu nie został wysłany."),
         QStringLiteral("Mail ze stanem magazynu nie został wysłany."), false},
        {"a local statement cancelled for the program's end",
         [] { throw LocalDbCancelledError(QStringLiteral("Praca przerwana na żądanie zakończenia programu."),
                                          QStringLiteral("SIGTERM")); },
         QStringLiteral("Praca przerwana na żądanie zakończenia programu."),
         QStringLiteral("Praca przerwana na żądanie zakończenia programu. | SIGTERM"), false},
        {"any other exception", [] { throw std::bad_alloc(); }, QStringLiteral("Błąd zestawienia: std::bad_alloc"),
         QStringLiteral("Błąd zestawienia: std::bad_alloc"), true},
        {"a failure without words", [] { throw DataError(QStringLiteral("  ")); },
         QStringLiteral("Raport „Raport” zakończył się błędem."), QStringLiteral("Raport „Raport” zakończył się błędem."),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new temporary folder and registry per case give each case its own log. Without them,
        // the count of the message would include lines from earlier cases.
        brx::testing::TempProgramFolder folder;
        ReportRegistry registry;
        // The handler is named "Raport" because the fallback text for a blank message names the
        // report, as the last case expects.
        registry.add(QStringLiteral("Raport"), [&c] { return std::make_unique<StepsHandler>([&c](ReportContext &) { c.fail(); }); });
        ReportContext context;
        // The handler throws from inside run. The registry catches it and turns it into a Failed
        // Result instead of letting it escape the test.
        const ReportRegistry::Result r = registry.run(QStringLiteral("Raport"), context);
        EXPECT_EQ(r.outcome, ReportRegistry::Outcome::Failed);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.failure.message, c.message);
        // Only the RunFailed marked as already shown and the cancellation for the program's end
        // are false. Every other kind is left for the main window to display.
        EXPECT_EQ(r.failure.toBeShown(), c.toBeShown);
        const QString log = logText();
        // Exactly one occurrence: the failure is logged once per run. For a DataError the details
        // follow the message on the same line after " | ".
        EXPECT_EQ(log.count(c.message), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Raport: ") + c.logLine)) << log.toStdString();
        // The registry is no longer busy after a throw, so a later run can start.
        EXPECT_FALSE(registry.isBusy());
    }
}
