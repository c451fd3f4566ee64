// A statement's row counter on the main window's status bar: shown at most every 100 ms and at the loop's end,
// never repainted for every row (a repaint costs more than a row: 32,688 rows of the register spent 22 s on it).
// The same counter is the statement's step of the run's progress display, whose "Anuluj" stops it.

#include "app/fMain.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/fParametryWydruku.h"
#include "reports/tests/ReportTestSupport.h"
#include "core/ProgramFolder.h"
#include "testing/ScriptedDialogs.h"
#include "testing/ScriptedProgress.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::ReportBench;
using brx::testing::ScriptedDialogs;
using brx::testing::ScriptedProgress;

namespace {

// The texts a label showed, one for each of its paints.
class PaintedTexts : public QObject
{
public:
    explicit PaintedTexts(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            texts << m_label->text();
        return false;
    }

private:
    QLabel *m_label;
};

// The year's invoice register of dealer 01 with every branch, from its dialog.
void wholeYearRegister(ParamDialog &d)
{
    d.form().dateEdit(QStringLiteral("JvDEIRExcOdDaty"))->setNullableDate(QDate(2026, 1, 1));
    d.form().dateEdit(QStringLiteral("JvDEIRExcDoDaty"))->setNullableDate(QDate(2026, 12, 31));
    QListWidget *branches = d.form().checkList(QStringLiteral("ChLBoxIRExcOddzialy"));
    for (int i = 0; branches && i < branches->count(); ++i)
        branches->item(i)->setCheckState(Qt::Checked);
    d.btnOKClick();
}

// The rows of a register's workbook: those numbered in column A.
int numberedRows(const QString &path)
{
    xlsx::Error error;
    auto book = xlsx::Workbook::open(path, &error);
    if (!book) {
        ADD_FAILURE() << error.text().toStdString();
        return -1;
    }
    int rows = 0;
    for (int r = 1; r <= book->sheet(1)->lastRow(); ++r) {
        bool numbered = false;
        book->sheet(1)->text(r, 1).toInt(&numbered);
        rows += numbered ? 1 : 0;
    }
    return rows;
}

QString logText()
{
    QFile f(programPath(QStringLiteral("log/log_txt.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(StatusCounters, TheRegisterFromTheMenuShowsItsRowCountAtMostEveryTenthOfASecondAndAtItsEnd)
{
    ReportBench bench(QStringLiteral("PLQK0PD01"), 1);
    bench.drive = wholeYearRegister;
    TfrmMain w(bench.registry);
    w.setRun({}, false);
    w.setReportContextSource([&bench] { return bench.context(); });
    w.show();
    QCoreApplication::processEvents();
    PaintedTexts counter(w.statusPanel(3));

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("rejestr.xlsx"));
    ScriptedDialogs dialogs;
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    QElapsedTimer run;
    run.start();
    w.menuItem(QStringLiteral("MIInvoiceRegisterExcel"))->trigger();
    const qint64 ms = run.elapsed();

    xlsx::Error error;
    auto book = xlsx::Workbook::open(target, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    int rows = 0;
    for (int r = 1; r <= book->sheet(1)->lastRow(); ++r) {
        bool numbered = false;
        book->sheet(1)->text(r, 1).toInt(&numbered);
        rows += numbered ? 1 : 0;
    }
    ASSERT_GT(rows, 1000) << "the demo's year of dealer 01";

    QStringList counts;
    for (const QString &text : counter.texts)
        if (!text.isEmpty())
            counts << text;
    // The first count, one at most every 100 ms of the run, and the last.
    EXPECT_LE(counts.size(), ms / 100 + 3) << counts.size() << " paints in " << ms << " ms";
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last(), QString::number(rows));
}

// The register stopped with "Anuluj" on the run's progress display at its 500th row: the run ends as cancelled
// (no failure, no message, the status line and the log say so), nothing reaches the target, a previous file
// there stays as it was, no work file stays beside it or in the temporary folder, and no local transaction
// stays open. The counter on the panel counts as before. The same run not stopped writes the whole workbook.
TEST(StatusCounters, TheRegisterCancelledMidwayFromItsProgressDisplayLeavesNoFile)
{
    ReportBench bench(QStringLiteral("PLQK0PD01"), 1);
    bench.drive = wholeYearRegister;
    const QString handler = QStringLiteral("MIInvoiceRegisterExcelClick");
    const QByteArray previous("the user's previous register");
    for (const bool previousThere : {false, true}) {
        SCOPED_TRACE(previousThere ? "a previous file at the target" : "no file at the target");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("rejestr-anulowany.xlsx"));
        if (previousThere) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(previous);
        }
        const auto workFiles = [] {
            return QDir::temp().entryList({QStringLiteral("*rejestr-anulowany*")}, QDir::AllEntries | QDir::Hidden);
        };
        const QStringList targetFolderBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        bench.shell.statusLines.clear();
        bench.shell.panel3.clear();
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(target);
        ScriptedProgress progress;
        progress.intervalMs = 0;
        progress.cancel = [](const QString &text) { return text == QStringLiteral("Wiersze zestawienia: 500"); };

        const ReportRegistry::Result cancelled = bench.run(handler);
        EXPECT_EQ(cancelled.outcome, ReportRegistry::Outcome::Done) << cancelled.message.toStdString();
        EXPECT_EQ(dialogs.shown().size(), 1) << "the save dialog alone: no message, no question to open the file";
        ASSERT_FALSE(bench.shell.statusLines.isEmpty());
        EXPECT_EQ(bench.shell.statusLines.last(), QStringLiteral("Raport „%1” został anulowany.").arg(handler));
        EXPECT_TRUE(logText().contains(handler + QStringLiteral(": przerwany przez użytkownika")));
        ASSERT_FALSE(progress.texts().isEmpty());
        EXPECT_EQ(progress.texts().last(), QStringLiteral("Wykonywanie raportu: Wiersze zestawienia: 500"));
        EXPECT_EQ(progress.open(), 0);
        EXPECT_FALSE(bench.shell.panel3.isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), targetFolderBefore);
        if (previousThere) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), previous);
        }
        EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(bench.localDb.inTransaction());

        progress.cancel = nullptr;
        dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
        const ReportRegistry::Result done = bench.run(handler);
        EXPECT_EQ(done.outcome, ReportRegistry::Outcome::Done) << done.message.toStdString();
        EXPECT_GT(numberedRows(target), 1000) << "the demo's year of dealer 01";
        EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(QLatin1Char(' ')).toStdString();
    }
}
