// Every template of the built program's Skeleton/ as an office sees its column headings: a wrapped heading
// breaks between words (or at the hyphen the template puts in), never inside one, a short heading is not cut
// by its column, and no shaded heading box stands empty. Widths in Excel's characters; a bold letter counts
// 1.1, a hyphen, point or comma half (as LibreOffice shows them: "Oddział" fits 7.7, "przepracowane" breaks
// in 13.7).

#include "testing/TempProgramFolder.h"
#include "xlsx/NumberFormat.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::builtProgramDir;

namespace {

double textWidth(const QString &word, bool bold, double fontSize)
{
    double units = 0;
    for (const QChar c : word)
        units += (c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(',')) ? 0.5 : 1.0;
    return units * (bold ? 1.1 : 1.0) * (fontSize > 0 ? fontSize / 11 : 1);
}

// The width a heading cell has: its column's, or its merged area's.
double cellWidth(xlsx::Worksheet &ws, int row, int column)
{
    const auto width = [&ws](int c) {
        const double w = ws.columnWidth(c);
        return w < 0 ? 8.43 : w;
    };
    for (const xlsx::Range &m : ws.mergedRanges())
        if (m.firstRow == row && m.firstColumn == column) {
            double sum = 0;
            for (int c = m.firstColumn; c <= m.lastColumn; ++c)
                sum += width(c);
            return sum;
        }
    return width(column);
}

TEST(TemplateHeadings, NoWrappedHeadingBreaksInsideAWord)
{
    const QDir skeleton(builtProgramDir() + QStringLiteral("/Skeleton"));
    const QStringList files = skeleton.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 30);
    int headings = 0;
    for (const QString &file : files) {
        xlsx::Error error;
        auto book = xlsx::Workbook::open(skeleton.filePath(file), &error);
        ASSERT_TRUE(book) << file.toStdString() << ": " << error.text().toStdString();
        for (int s = 1; s <= book->sheetCount(); ++s) {
            xlsx::Worksheet &ws = *book->sheet(s);
            const int last = std::min(ws.lastRow(), 12); // headings stand above the data
            for (int row = 1; row <= last; ++row)
                for (int column = 1; column <= 60; ++column) {
                    const QString text = ws.text(row, column);
                    if (text.startsWith(QLatin1String("#[")))
                        continue;
                    const xlsx::CellFormat format = ws.format(row, column);
                    if (!format.alignment.wrapText)
                        continue;
                    // A shaded heading box with nothing in it heads nothing.
                    EXPECT_FALSE(text.isEmpty() && format.fill.pattern == QLatin1String("solid"))
                        << file.toStdString() << " " << ws.name().toStdString() << " row " << row << " column " << column
                        << ": an empty heading";
                    if (text.isEmpty())
                        continue;
                    ++headings;
                    const double width = cellWidth(ws, row, column);
                    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                        EXPECT_LE(textWidth(word, format.font.bold, format.font.size), width + 0.1)
                            << file.toStdString() << " " << ws.name().toStdString() << " row " << row << " column "
                            << column << ": \"" << word.toStdString() << "\" of \"" << text.toStdString()
                            << "\" breaks in a column " << width << " wide";
                }
        }
    }
    EXPECT_GT(headings, 300);
}

} // namespace

// The marker row of every template: a text column right after a right-aligned number column keeps an indent's
// room or a border between them, so that "1100,00" and a part's name do not read as one.
TEST(TemplateHeadings, NoTextRunsIntoTheNumberBeforeIt)
{
    const QDir skeleton(builtProgramDir() + QStringLiteral("/Skeleton"));
    int pairs = 0;
    for (const QString &file : skeleton.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name)) {
        xlsx::Error error;
        auto book = xlsx::Workbook::open(skeleton.filePath(file), &error);
        ASSERT_TRUE(book) << file.toStdString() << ": " << error.text().toStdString();
        for (int s = 1; s <= book->sheetCount(); ++s) {
            xlsx::Worksheet &ws = *book->sheet(s);
            int marker = 0;
            for (int row = 1; row <= 20 && !marker; ++row)
                if (ws.text(row, 1).startsWith(QLatin1String("#[")))
                    marker = row;
            for (int column = 1; marker && ws.text(marker, column + 1).startsWith(QLatin1String("#[")); ++column) {
                const xlsx::CellFormat number = ws.format(marker, column);
                const xlsx::CellFormat text = ws.format(marker, column + 1);
                const auto h = number.alignment.horizontal;
                const auto t = text.alignment.horizontal;
                if (xlsx::classifyNumberFormat(number.numberFormat) != xlsx::NumberFormatKind::Number
                    || (h != xlsx::HorizontalAlignment::General && h != xlsx::HorizontalAlignment::Right)
                    || xlsx::classifyNumberFormat(text.numberFormat) != xlsx::NumberFormatKind::Text
                    || (t != xlsx::HorizontalAlignment::General && t != xlsx::HorizontalAlignment::Left))
                    continue;
                ++pairs;
                const bool bordered = number.borders.right.style != xlsx::BorderStyle::None
                                      || text.borders.left.style != xlsx::BorderStyle::None;
                EXPECT_TRUE(bordered || text.alignment.indent >= 1)
                    << file.toStdString() << " " << ws.name().toStdString() << ": " << ws.text(marker, column + 1).toStdString()
                    << " runs into " << ws.text(marker, column).toStdString();
            }
        }
    }
    EXPECT_GT(pairs, 5);
}
