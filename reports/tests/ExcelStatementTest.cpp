/*
 * Tests the Excel statement helpers (default file names, sum formulas, save filters, period texts,
 * the company block) and full ExcelStatement runs on a temporary program folder holding the
 * credit-card template. The Statement fixture wires a run's parameter dialog, query and fill
 * callbacks. ScriptedDialogs supplies the save-file path and the answers to messages in the order
 * they are expected. After each run the tests check the target's bytes, any other files in the
 * output folder, and work folders left in the temporary folder. The cases cover replacing a file,
 * the empty-result modes, per-run work copies, cancelled dialogs, failed fills and saves, and a
 * template that inflates without bound.
 */
#include "reports/ExcelStatement.h"
#include "reports/tests/TestShell.h"

#include "core/Clock.h"
#include "data/fTools.h"
#include "dataset/DataSet.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"
#include "xlsx/Package.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::ScriptedDialogs;
using brx::testing::TempProgramFolder;
using brx::testing::TestShell;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(ExcelStatementNames, DefaultNameFormulaAndFilter)
{
    // The name is folder, prefix, date as yyyyMMdd, "_", time as HHmm, then the extension. Seconds
    // are dropped, so 14:05:59 gives "1405", and a folder ending in "/" gets no second slash.
    EXPECT_EQ(statementDefaultName(QStringLiteral("/home/jan/Dokumenty"), QStringLiteral("RejestrFaktur_"),
                                   QDateTime(QDate(2025, 3, 3), QTime(14, 5, 59)), QStringLiteral(".xlsx")),
              QStringLiteral("/home/jan/Dokumenty/RejestrFaktur_20250303_1405.xlsx"));
    EXPECT_EQ(statementDefaultName(QStringLiteral("/d/"), QStringLiteral("X_"), QDateTime(QDate(2025, 12, 31), QTime(0, 0)),
                                   QStringLiteral(".xlsx")),
              QStringLiteral("/d/X_20251231_0000.xlsx"));
    EXPECT_EQ(sumFormula(QStringLiteral("I"), 8, 10), QStringLiteral("=Sum(I8:I10)"));
    EXPECT_EQ(qtSaveFilter(QStringLiteral("Excel|*.xlsx")), QStringLiteral("Excel (*.xlsx)"));
    EXPECT_EQ(qtSaveFilter(QStringLiteral("Excel|*.xlsx")), QStringLiteral("Excel (*.xlsx)"));
}

TEST(ExcelStatementHeader, PeriodTextsAndCompanyBlock)
{
    EXPECT_EQ(periodFromText(QStringLiteral("2025-03-01")), QStringLiteral("Od daty  2025-03-01"));
    EXPECT_EQ(periodToText(QStringLiteral("2025-03-31")), QStringLiteral("Do daty  2025-03-31"));
    EXPECT_EQ(titleWithPeriod(QStringLiteral("Rejestr"), QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31")),
              QStringLiteral("Rejestr od 2025-03-01 do 2025-03-31"));
    // The branch number follows "=" directly, so branch 4 gives "where IMBRKY =4".
    EXPECT_EQ(companyBlockSql(4), QStringLiteral("SELECT ILCONM, IMBRKY, IMBRNM, IMADD1, IMADD2, IMADD3 FROM "
                                                 "plqk0pd01.qkf220, plqk0pd01.qkf221 where IMBRKY =4"));
    EXPECT_EQ(rowProgressText(12), QString::fromUtf8("Trwa wyprowadzanie zestawienia do pliku .xlsx - proszę czekać - Lp: 12"));

    TempProgramFolder program;
    xlsx::Error error;
    auto book = xlsx::Workbook::open(program.filePath(QStringLiteral("Skeleton/Sprzedaz-KartaKredytowa.xlsx")), &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    ExcelWorksheet sheet(book->sheet(1));
    const QList<FieldDef> fields = {{QStringLiteral("ILCONM"), FieldType::Text}, {QStringLiteral("IMBRKY"), FieldType::Integer},
                                    {QStringLiteral("IMBRNM"), FieldType::Text}, {QStringLiteral("IMADD1"), FieldType::Text},
                                    {QStringLiteral("IMADD2"), FieldType::Text}, {QStringLiteral("IMADD3"), FieldType::Text}};
    // With no row, writeCompanyBlock leaves cell A1 as the template wrote it.
    MemoryDataSet none(QStringLiteral("qryTmp1"), fields);
    writeCompanyBlock(sheet, none, false);
    EXPECT_EQ(sheet.Cells(1, 1).Text(), S("Rejestr sprzedaży - karta kredytowa")) << "no row: the template's text stays";
    MemoryDataSet company(QStringLiteral("qryTmp1"), fields);
    // The trailing spaces in the name and the city must be trimmed away in the cells.
    company.appendRow({QStringLiteral("Tir-Mar Sp. z o.o.   "), 1, QStringLiteral("Wrocław "), QStringLiteral("ul. Krzywoustego 301"),
                       QStringLiteral("51-312 Wrocław"), QString()});
    // With the flag set, only A1 is written, as "Firma - " plus the trimmed name. Without it, rows
    // 1–5 of column A get the name, branch name and three address lines, and IMBRKY is skipped.
    writeCompanyBlock(sheet, company, true);
    EXPECT_EQ(sheet.Cells(1, 1).Text(), QStringLiteral("Firma - Tir-Mar Sp. z o.o."));
    writeCompanyBlock(sheet, company, false);
    const QStringList expected = {QStringLiteral("Tir-Mar Sp. z o.o."), S("Wrocław"), QStringLiteral("ul. Krzywoustego 301"),
                                  S("51-312 Wrocław"), QString()};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(sheet.Cells(row, 1).Text(), expected[row - 1]) << row;
}

// A statement on the credit-card template with a one-column data set and a fill that writes the rows into
// column A from row 8, the total into B and the end row.
struct Statement
{
    TempProgramFolder program;
    TestShell shell;
    // One Float column; each test appends the amounts it needs before calling run.
    MemoryDataSet rows{QStringLiteral("qryTmp"), {{QStringLiteral("KWOTA"), FieldType::Float}}};
    ExcelStatementOptions options;
    std::function<void()> duringFill;

    // Every statement uses the same template and file prefix and differs only in what it does with
    // an empty result.
    explicit Statement(ExcelStatementOptions::EmptyResult empty)
    {
        options.templateName = QStringLiteral("Sprzedaz-KartaKredytowa.xlsx");
        options.prefix = QStringLiteral("Test_");
        options.empty = empty;
    }
    bool run(QString *error = nullptr, int dialogResult = 1)
    {
        ExcelStatement s(shell, options);
        // The parameter dialog's result is scripted: 1 goes on, and 2 is used by
        // CancelledDialogsWriteNothing to cancel.
        s.showDialog = [dialogResult] { return dialogResult; };
        // Each call builds a new data set from the rows, so the statement always reads them from
        // the first one.
        s.openQuery = [this] {
            auto copy = std::make_unique<MemoryDataSet>(QStringLiteral("qryTmp"), rows.fields());
            for (bool ok = rows.first(); ok; ok = rows.next())
                copy->appendRow({rows.value(0)});
            return std::unique_ptr<DataSet>(std::move(copy));
        };
        // Amounts go into column I (9) from row 8, the sum one row below them, and the end text
        // two rows further in column A. For the amounts 12.5 and −2.5 that is I8, I9,
        // "=Sum(I8:I9)" in I10 and the end text in A12. With no rows it is "=Sum(I8:I7)" in I8 and
        // the end text in A10.
        s.fill = [this](ExcelAutomation &excel, DataSet &data) {
            int row = 8;
            for (; !data.eof(); data.next(), ++row)
                excel.ExcelSheet.Cells(row, 9).setValue(data.value(0));
            excel.ExcelSheet.Cells(row, 9).setFormula(sumFormula(QStringLiteral("I"), 8, row - 1));
            excel.ExcelSheet.Cells(row + 2, 1).setValue(endOfStatementText());
            if (duringFill)
                duringFill();
        };
        // The ExcelStatement is local, so it ends when this method returns. The error text is read
        // before that.
        const bool ok = s.run();
        if (error)
            *error = s.errorString();
        return ok;
    }
};

// EXPECT rather than ASSERT, because a helper returning a value cannot use ASSERT. Callers assert
// on the pointer.
std::unique_ptr<xlsx::Workbook> openBook(const QString &path)
{
    xlsx::Error error;
    auto book = xlsx::Workbook::open(path, &error);
    EXPECT_TRUE(book) << error.text().toStdString();
    return book;
}

TEST(ExcelStatement, ReplacesAnExistingFileWithoutAQuestion)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("stary.xlsx"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old target is not a workbook, so reading it back as one proves it was replaced.
        old.write("not a workbook");
    }
    Statement st(ExcelStatementOptions::EmptyResult::Stop);
    st.rows.appendRow({12.5});
    st.rows.appendRow({-2.5});
    ScriptedDialogs dialogs;
    // Answering No to the produced-file question keeps the shell from opening the file.
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: ") + target, DialogSeam::Answer::No);
    ASSERT_TRUE(st.run());
    auto book = openBook(target);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheet(1)->value(9, 9), QVariant(-2.5));
    EXPECT_EQ(book->sheet(1)->formula(10, 9).toUpper(), QStringLiteral("SUM(I8:I9)"));
    EXPECT_EQ(book->sheet(1)->text(12, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
}

// The work folders left in the temporary folder by runs whose target is named `stem` + ".xlsx" (none once a
// run has ended).
QStringList workFolders(const QString &stem)
{
    // Work folders are named "brx-" plus the target's stem plus "-" and a suffix, directly in the
    // temporary folder.
    return QDir(TempFolder()).entryList({QStringLiteral("brx-") + stem + QStringLiteral("-*")},
                                        QDir::Dirs | QDir::NoDotAndDotDot);
}

bool writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // An unreadable file compares as "(missing)", so a deleted target fails visibly instead of
    // matching an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

TEST(ExcelStatement, EmptyResultStopLeavesThePreviousFileAndNoCopy)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("pusty.xlsx"));
    ASSERT_TRUE(writePlain(target, "poprzedni"));
    Statement st(ExcelStatementOptions::EmptyResult::Stop);
    ScriptedDialogs dialogs;
    // With Stop and no rows, the only message is "Brak danych ".
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Brak danych "));
    ASSERT_TRUE(st.run());
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Brak danych "));
    EXPECT_EQ(bytesOf(target), QByteArray("poprzedni")) << "no unfilled template under the chosen name";
    // Hidden files are listed too, so a leftover work or temporary file in the output folder would
    // fail the test.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pusty.xlsx")});
    EXPECT_TRUE(workFolders(QStringLiteral("pusty")).isEmpty());
}

TEST(ExcelStatement, EmptyResultQuietFillsTheWorkbookWithoutAMessage)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("pusty-cichy.xlsx"));
    Statement st(ExcelStatementOptions::EmptyResult::Quiet);
    ScriptedDialogs dialogs;
    // The only message is the question about the produced file: no "Brak danych ".
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    ASSERT_TRUE(st.run());
    EXPECT_EQ(dialogs.pending(), 0);
    auto book = openBook(target);
    ASSERT_TRUE(book);
    // No rows: the sum lands on row 8, so the end text is on row 10.
    EXPECT_EQ(book->sheet(1)->text(10, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
}

// Each run fills a work copy of its own: a file of the target's name in the temporary folder (another run's,
// say) is neither used nor touched, and the run's copy is gone when the statement ends.
TEST(ExcelStatement, EachRunWorksOnACopyOfItsOwn)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("zestawienie-temp-test.xlsx"));
    // A file of the target's name placed directly in the temporary folder; the run must leave its
    // bytes alone.
    const QString other = TempFolder() + QStringLiteral("zestawienie-temp-test.xlsx");
    ASSERT_TRUE(writePlain(other, "inny"));
    Statement st(ExcelStatementOptions::EmptyResult::GoOn);
    st.rows.appendRow({1.0});
    ScriptedDialogs dialogs;
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::Yes);
    ASSERT_TRUE(st.run());
    EXPECT_EQ(st.shell.opened, QStringList{target});
    auto published = openBook(target);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->sheet(1)->value(8, 9), QVariant(1.0));
    EXPECT_EQ(bytesOf(other), QByteArray("inny"));
    QFile::remove(other);
    EXPECT_TRUE(workFolders(QStringLiteral("zestawienie-temp-test")).isEmpty());

    SCOPED_TRACE("two runs of one minute and one target: two work copies under the target's name");
    const ExcelStatementOptions o = st.options;
    const QString again = out.filePath(QStringLiteral("dwa-razy.xlsx"));
    dialogs.expectSaveFile(again).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    dialogs.expectSaveFile(again).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    // The RunMoment lives while run executes, so both runs are produced under the same fixed
    // minute. The empty fill keeps only the copy and save steps.
    auto produce = [&](ExcelStatement &s) {
        s.showDialog = [] { return 1; };
        const Clock::RunMoment minute(QDateTime(QDate(2026, 12, 14), QTime(7, 30)));
        s.fill = [](ExcelAutomation &, DataSet &) {};
        EXPECT_TRUE(s.run()) << s.errorString().toStdString();
    };
    ExcelStatement first(st.shell, o), second(st.shell, o);
    produce(first);
    produce(second);
    // Both objects are still alive here, so both work copies still exist. They differ in folder
    // but carry the target's file name.
    EXPECT_EQ(first.target(), second.target());
    EXPECT_NE(first.workCopy(), second.workCopy());
    EXPECT_EQ(QFileInfo(first.workCopy()).fileName(), QFileInfo(first.target()).fileName());
    EXPECT_TRUE(QFile::exists(first.workCopy()) && QFile::exists(second.workCopy()));
}

TEST(ExcelStatement, CancelledDialogsWriteNothing)
{
    QTemporaryDir out;
    Statement st(ExcelStatementOptions::EmptyResult::Stop);
    {
        SCOPED_TRACE("parameter dialog cancelled");
        ScriptedDialogs dialogs;
        // A cancelled parameter dialog is not an error: run returns true and writes nothing.
        EXPECT_TRUE(st.run(nullptr, 2));
    }
    {
        SCOPED_TRACE("save dialog cancelled");
        ScriptedDialogs dialogs;
        // An empty path from the save dialog counts as cancelling it.
        dialogs.expectSaveFile(QString());
        EXPECT_TRUE(st.run());
    }
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

TEST(ExcelStatement, AFailedRunLeavesThePreviousFileAndNothingElse)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("blad-test.xlsx"));
    {
        SCOPED_TRACE("the fill fails");
        Statement st(ExcelStatementOptions::EmptyResult::GoOn);
        st.rows.appendRow({1.0});
        // The throw escapes from inside the fill. Run returns false with the exception's text, and
        // the target is never created.
        st.duringFill = [] { throw xlsx::XlsxError(QString::fromUtf8("Błąd zapisu komórki")); };
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(target);
        QString error;
        EXPECT_FALSE(st.run(&error));
        EXPECT_EQ(error, QString::fromUtf8("Błąd zapisu komórki"));
        EXPECT_FALSE(QFile::exists(target));
        }
    // The first case left no target, so the second writes a previous file to be kept.
    ASSERT_TRUE(writePlain(target, "poprzedni"));
    {
        SCOPED_TRACE("the filled workbook cannot be saved over the target");
        Statement st(ExcelStatementOptions::EmptyResult::GoOn);
        st.rows.appendRow({1.0});
        // The target is a file, so a path beneath it names a folder that cannot exist, and the
        // save fails with that message.
        const QString underAFile = target + QStringLiteral("/zestawienie.xlsx");
        ScriptedDialogs dialogs;
        dialogs.expectSaveFile(underAFile);
        QString error;
        EXPECT_FALSE(st.run(&error));
        EXPECT_EQ(error, QStringLiteral("Folder ") + target + QStringLiteral(" nie istnieje: nie można zapisać pliku ")
                             + underAFile + QStringLiteral("."));
    }
    EXPECT_EQ(bytesOf(target), QByteArray("poprzedni"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("blad-test.xlsx")});
    EXPECT_TRUE(workFolders(QStringLiteral("blad-test")).isEmpty());
    EXPECT_TRUE(workFolders(QStringLiteral("zestawienie")).isEmpty());
}

} // namespace

// A template whose sheet inflates a thousand times its size (a zip bomb) is refused by the template's name
// once it has inflated a hundred times its size, not after it has taken all it declares; it is refused when
// it is checked, before the save dialog.
TEST(ExcelStatement, ATemplateThatInflatesWithoutBoundIsRefusedByName)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("bomba.xlsx"));
    Statement st(ExcelStatementOptions::EmptyResult::GoOn);
    st.rows.appendRow({1.0});
    const QString templ = st.program.filePath(QStringLiteral("Skeleton/Sprzedaz-KartaKredytowa.xlsx"));
    {
        xlsx::Package p;
        QString detail;
        QFile f(templ);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(p.readData(f.readAll(), &detail)) << detail.toStdString();
        f.close();
        const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
        QByteArray xml = p.part(sheet);
        ASSERT_TRUE(xml.endsWith("</worksheet>"));
        // 12 is the length of "</worksheet>". 16 MiB of spaces go just before it, and compression
        // level 9 keeps the zip small while the part inflates far beyond it.
        xml.insert(xml.size() - 12, QByteArray(qsizetype(16) << 20, ' '));
        p.setPart(sheet, xml);
        QByteArray zip;
        ASSERT_TRUE(p.write(&zip, &detail, 9)) << detail.toStdString();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(zip);
    }
    ScriptedDialogs dialogs;
    QString error;
    // No dialog was shown, so the template was refused before the save dialog, and the error names
    // both the template and its oversized part.
    EXPECT_FALSE(st.run(&error));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(error.startsWith(S("Nie można otworzyć szablonu ") + templ + S(": część xl/worksheets/sheet1.xml po rozpakowaniu "
                                                                                 "jest zbyt duża")))
        << error.toStdString();
}
