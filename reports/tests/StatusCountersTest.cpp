// A statement's row counter on the main window's status bar: shown at most every 100 ms and at the loop's end,
// never repainted for every row (a repaint costs more than a row: 32,688 rows of the register spent 22 s on it).

#include "app/fMain.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/fParametryWydruku.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/ScriptedDialogs.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::ReportBench;
using brx::testing::ScriptedDialogs;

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

} // namespace

TEST(StatusCounters, TheRegisterFromTheMenuShowsItsRowCountAtMostEveryTenthOfASecondAndAtItsEnd)
{
    ReportBench bench(QStringLiteral("PLQK0PD01"), 1);
    bench.drive = [](ParamDialog &d) {
        d.form().dateEdit(QStringLiteral("JvDEIRExcOdDaty"))->setNullableDate(QDate(2026, 1, 1));
        d.form().dateEdit(QStringLiteral("JvDEIRExcDoDaty"))->setNullableDate(QDate(2026, 12, 31));
        QListWidget *branches = d.form().checkList(QStringLiteral("ChLBoxIRExcOddzialy"));
        for (int i = 0; branches && i < branches->count(); ++i)
            branches->item(i)->setCheckState(Qt::Checked);
        d.btnOKClick();
    };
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
