// What the main window's status line and counter panel say while a statement runs from the menu and after it:
// a text belongs to its step, a count to its run.
#include "reports/tests/DialogDriver.h"

#include "app/fMain.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

// The demo's report bench run through the main window, which is the runs' shell; the window shows what the
// previous report left: a text and a count.
struct WindowBench
{
    WindowBench() : dialog(bench), window(bench.registry)
    {
        window.setReportContextSource([this] { return bench.context(); });
        window.setStatusLine(QStringLiteral("Koniec pobierania PIP_AUTH"));
        window.setStatusPanel(3, QStringLiteral("2062"));
        dialog.dialogs.whenShown = [this](const ScriptedDialogs::Shown &shown) {
            if (shown.kind == QLatin1String("message"))
                atMessage = {window.statusLine()->text(), window.statusPanel(3)->text()};
        };
    }

    ReportRegistry::Result run(const char *handler, const QDate &from, const QDate &to)
    {
        dialog.drive = [from, to](ParamDialog &d) {
            setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", from, to);
            d.btnOKClick();
        };
        return window.runHandler(QString::fromLatin1(handler));
    }

    ReportBench bench;
    DialogDriver dialog;
    TfrmMain window;
    // The status line and the counter panel while the run's last message waited.
    QStringList atMessage;
};

// The data rows of a workbook's first sheet from `firstRow` down to the first row with an empty column A (or
// the end line).
int dataRows(const QString &path, int firstRow)
{
    xlsx::Error error;
    const auto book = xlsx::Workbook::open(path, &error);
    if (!book || !book->sheet(1))
        return -1;
    xlsx::Worksheet &s = *book->sheet(1);
    int row = firstRow;
    while (row <= s.lastRow() && !s.text(row, 1).isEmpty() && !s.text(row, 1).startsWith(QStringLiteral("KONIEC")))
        ++row;
    return row - firstRow;
}

const QDate kYearFrom(2026, 1, 1), kYearTo(2026, 12, 31);
const QDate kEmptyFrom(2019, 1, 1), kEmptyTo(2019, 1, 31);

} // namespace

// The software statement empties the counter first and counts its rows from 0; the line says nothing of the
// reading any more when the workbook is filled, nor under "Brak danych ".
TEST(StatusLine, TheSoftwareStatementCountsItsOwnRowsAndAsksUnderAnEmptyLine)
{
    const char *handler = "Raportkontrolnysprzedazyoprogramowania1Click";
    {
        SCOPED_TRACE("a year with rows");
        WindowBench f;
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("software.xlsx"));
        f.dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Czy chcesz go otworzyć ?"),
                                                              DialogSeam::Answer::No);
        ASSERT_EQ(f.run(handler, kYearFrom, kYearTo).outcome, ReportRegistry::Outcome::Done);
        const int rows = dataRows(target, 8);
        ASSERT_GT(rows, 1);
        EXPECT_EQ(f.atMessage, QStringList({QString(), QString::number(rows - 1)}));
    }
    {
        SCOPED_TRACE("a month without rows");
        WindowBench f;
        QTemporaryDir out;
        f.dialog.dialogs.expectSaveFile(out.filePath(QStringLiteral("software.xlsx")))
            .expectMessage(QStringLiteral("Brak danych "));
        ASSERT_EQ(f.run(handler, kEmptyFrom, kEmptyTo).outcome, ReportRegistry::Outcome::Done);
        EXPECT_EQ(f.atMessage, QStringList({QString(), QString()}));
    }
}

// The parts purchase statement's "Wyprowadzanie danych do pliku excela" is over when it asks whether to open the
// file; its row count shows then and goes with the run, so the next report does not start under it.
TEST(StatusLine, ThePartsPurchaseStatementsTextsEndWithItsRun)
{
    WindowBench f;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("zakupy.xlsx"));
    f.dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Czy chcesz go otworzyć ?"),
                                                          DialogSeam::Answer::No);
    ASSERT_EQ(f.run("MIPartsPurchaseClick", kYearFrom, kYearTo).outcome, ReportRegistry::Outcome::Done);
    const int rows = dataRows(target, 8);
    ASSERT_GT(rows, 0);
    EXPECT_EQ(f.atMessage, QStringList({QString(), QString::number(rows)}));
    EXPECT_EQ(f.window.statusPanel(3)->text(), QString());
    EXPECT_EQ(f.window.statusLine()->text(), QString());
}
