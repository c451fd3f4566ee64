// The user's "Anuluj" (WorkCancelled) ends the run that is in progress: a handler of the run's code that turns
// any std::exception into a log line, a message or a failure of its own would swallow it, and the run would go
// on or report an error. Every such handler lets WorkCancelled through first (a `catch (const WorkCancelled &)`
// of the same try), or is one where no step of the work can throw (a destructor's cleanup, a worker thread, a
// dialog of its own). A new one fails here the day it is written.
#include "testing/SourceFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The folders whose code runs inside a run.
const QStringList kFolders = {QStringLiteral("reports"),   QStringLiteral("reportframe"), QStringLiteral("worktime"),
                               QStringLiteral("data"),      QStringLiteral("layout"),      QStringLiteral("layout/ui"),
                               QStringLiteral("run")};

struct Allowed
{
    const char *file;
    const char *why;
};

// Handlers where nothing steps the work progress.
const Allowed kAllowed[] = {
    {"data/CopyTable.cpp", "the insert thread and the savepoint's rollback: no step of the work there"},
    {"reportframe/ReportRun.cpp", "QueryScope's destructor closes the report's queries"},
    {"reportframe/ParamDialogOkPartList.cpp", "the part list opened again after a failure, which is rethrown"},
    {"reports/EmployeeSalesReports.cpp", "PartListScope's destructor stores the part list"},
    {"reports/ExcelStatement.cpp", "lets WorkCancelled through in the try before"},
    {"layout/ui/PagesView.cpp", "painting a page of a finished report"},
    {"layout/ui/PreviewWindow.cpp", "guarded(): WorkCancelled handled in the same try"},
    {"run/ReportRegistry.cpp", "the registry: WorkCancelled handled in the same try"},
    {"run/SettingsDialogLogic.cpp", "the settings dialog's copies, no run in progress"},
};

bool allowed(const QString &file)
{
    for (const Allowed &a : kAllowed)
        if (file == QLatin1String(a.file))
            return true;
    return false;
}

// The handlers of std::exception in `text` whose try has no handler of WorkCancelled before them.
QStringList swallowingHandlers(const QString &text)
{
    static const QRegularExpression handler(QStringLiteral(R"(catch\s*\(\s*(const\s+)?std::exception\b)"));
    static const QRegularExpression cancelled(QStringLiteral(R"(catch\s*\(\s*const\s+WorkCancelled\s*&)"));
    QStringList found;
    for (auto it = handler.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The handlers of one try follow each other: the text since the previous closing of a try block.
        const int tryAt = text.lastIndexOf(QLatin1String("try {"), m.capturedStart());
        const QString handlers = text.mid(tryAt, m.capturedStart() - tryAt);
        if (!cancelled.match(handlers).hasMatch())
            found << QString::number(text.left(m.capturedStart()).count(QLatin1Char('\n')) + 1);
    }
    return found;
}

} // namespace

TEST(CancelPassesThrough, NoHandlerOfARunSwallowsAnuluj)
{
    QStringList found;
    QString failure;
    const int scanned = brx::testing::visitSources(
        kFolders, {QStringLiteral("*.cpp")},
        [&found](const QString &relative, const QString &text) {
            if (allowed(relative))
                return;
            for (const QString &line : swallowingHandlers(text))
                found << relative + QLatin1Char(':') + line;
        },
        &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_GT(scanned, 50) << "the scan found the sources";
    EXPECT_TRUE(found.isEmpty()) << "Let the user's Anuluj through before handling std::exception "
                                    "(catch (const WorkCancelled &) { throw; }), or name the file here with why "
                                    "no step of the work can throw there. Found:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

// The scan tells a handler that swallows a cancel from one that lets it through.
TEST(CancelPassesThrough, ScanTellsSwallowingFromPassingHandlers)
{
    EXPECT_EQ(swallowingHandlers(QStringLiteral("try {\n  work();\n} catch (const std::exception &e) {\n  log(e);\n}\n")),
              QStringList{QStringLiteral("3")});
    EXPECT_TRUE(swallowingHandlers(QStringLiteral("try {\n  work();\n} catch (const WorkCancelled &) {\n  throw;\n"
                                                  "} catch (const std::exception &e) {\n  log(e);\n}\n"))
                    .isEmpty());
    EXPECT_EQ(swallowingHandlers(QStringLiteral("try { a(); } catch (const WorkCancelled &) { throw; }\n"
                                                "try { b(); } catch (const std::exception &) {}\n")),
              QStringList{QStringLiteral("2")});
}
