/*
 * Uses a changed workbook template the way the program does: a working copy is opened, every sheet
 * read, a row inserted and a text added, and the workbook saved. The template and the saved file
 * are then checked against Excel's limits. The saved file is reopened, and its cells must read
 * line for line as they did before saving. Refusals up to and including the save are judged by
 * judgeRefusal; later failures are NotReadAgain or AcceptedBad.
 */
#include "testing/fuzz/WorkbookProbe.h"

#include "testing/fuzz/ExcelLimits.h"
#include "testing/fuzz/Files.h"
#include "xlsx/TemplateSheets.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QFile>

#include <algorithm>

namespace brx::fuzz {

namespace {

// The cells looked at: the shipped templates hold at most 36 columns and a few hundred rows; the last row
// is always read, however far down it lies.
constexpr int kColumns = 40;
// Rows 1..600 are read, plus the last row when it lies further down; a last row of 5000 reads rows
// 1..600 and row 5000.
constexpr int kRows = 600;

QStringList cellsOf(xlsx::Workbook &book, bool withFormats)
{
    QStringList out;
    for (int s = 1; s <= book.sheetCount(); ++s) {
        xlsx::Worksheet &sheet = *book.sheet(s);
        const int last = sheet.lastRow();
        out << QStringLiteral("sheet %1 \"%2\", last row %3").arg(s).arg(sheet.name()).arg(last);
        std::vector<int> rows;
        for (int r = 1; r <= std::min(last, kRows); ++r)
            rows.push_back(r);
        if (last > kRows)
            rows.push_back(last);
        for (const int r : rows) {
            for (int c = 1; c <= kColumns; ++c) {
                // value and format are called only to exercise reading; their results do not enter
                // the list.
                sheet.value(r, c);
                if (withFormats)
                    sheet.format(r, c);
                const QString text = sheet.text(r, c);
                const QString formula = sheet.formula(r, c);
                // Cells with neither text nor formula make no line. A cell with a formula has its
                // text left out. For example, row 3, column 2 holding Suma with format General
                // gives "3 2: Suma = [General]".
                if (text.isEmpty() && formula.isEmpty())
                    continue;
                // A formula's stored result is Excel's to compute again (rows inserted above move its references).
                out << QStringLiteral("%1 %2: %3 =%4 [%5]").arg(r).arg(c).arg(formula.isEmpty() ? text : QString(), formula,
                                                                             sheet.numberFormat(r, c));
            }
        }
    }
    return out;
}

QString firstDifference(const QStringList &a, const QStringList &b)
{
    // The shorter list is padded with (nothing), and each side of the first difference is cut to
    // 120 characters. Returns empty when the lists match.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString left = a.value(i, QStringLiteral("(nothing)"));
        const QString right = b.value(i, QStringLiteral("(nothing)"));
        if (left != right)
            return left.left(120) + QStringLiteral(" became ") + right.left(120);
    }
    return QString();
}

} // namespace

Verdict probeWorkbook(const QString &templatePath, const QString &workDir)
{
    const QString copy = workDir + QStringLiteral("/kopia-robocza.xlsx");
    // QFile::copy does not overwrite, so a copy left by an earlier input is removed first.
    QFile::remove(copy);
    if (!QFile::copy(templatePath, copy))
        return {Outcome::Crash, QStringLiteral("the template could not be copied to ") + copy};
    xlsx::Error error;
    QStringList before;
    std::unique_ptr<xlsx::Workbook> book;
    try {
        book = xlsx::openTemplate(copy, {{}, 1}, &error, templatePath);
        if (!book)
            return judgeRefusal(error.text(), templatePath);
        // This first pass also reads formats; its lines are discarded.
        cellsOf(*book, true);
        for (int s = 1; s <= book->sheetCount(); ++s) {
            xlsx::Worksheet &sheet = *book->sheet(s);
            sheet.insertRows(2, 1);
            // The new text goes one row below the last, but never past row 1048576, Excel's last
            // row.
            sheet.setText(std::min(sheet.lastRow() + 1, 1048576), 1, QStringLiteral("Razem żółć"));
        }
        // Taken after the edits, so it is what the saved file must read back as.
        before = cellsOf(*book, false);
    } catch (const xlsx::XlsxError &e) {
        return judgeRefusal(e.message(), templatePath);
    }
    const QString saved = workDir + QStringLiteral("/wynik.xlsx");
    if (!book->save(saved, &error))
        return judgeRefusal(error.text(), templatePath);

    // The template is checked only after it has been read and saved, so a template Excel would
    // refuse counts as accepted bad rather than refused.
    if (const QString bad = excelRefuses(fileBytes(templatePath)); !bad.isEmpty())
        return {Outcome::AcceptedBad, QStringLiteral("template read although Excel refuses it: ") + bad};
    if (const QString bad = excelRefuses(fileBytes(saved)); !bad.isEmpty())
        return {Outcome::AcceptedBad, QStringLiteral("saved a workbook Excel refuses: ") + bad};
    if (const QString bad = namesSpeltOtherwise(fileBytes(saved)); !bad.isEmpty())
        return {Outcome::AcceptedBad, QStringLiteral("saved a workbook that spells a name two ways: ") + bad};

    std::unique_ptr<xlsx::Workbook> again = xlsx::Workbook::open(saved, &error);
    if (!again)
        return {Outcome::NotReadAgain, QStringLiteral("the saved workbook is refused: ") + error.text()};
    try {
        const QStringList after = cellsOf(*again, false);
        if (const QString d = firstDifference(before, after); !d.isEmpty())
            return {Outcome::NotReadAgain, QStringLiteral("the saved workbook reads otherwise: ") + d};
        return {Outcome::Read, QStringLiteral("%1 sheets, %2 lines of cells").arg(again->sheetCount()).arg(after.size())};
    } catch (const xlsx::XlsxError &e) {
        return {Outcome::NotReadAgain, QStringLiteral("reading the saved workbook failed: ") + e.message()};
    }
}

} // namespace brx::fuzz
