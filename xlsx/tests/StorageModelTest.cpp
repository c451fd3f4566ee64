/*
 * Runs seeded random sequences of writes, clears, reads, row insertions and row deletions on one
 * sheet of the fixture workbook. Each step is mirrored in a map keyed by (row, column). The sheet
 * must then show exactly the map's cells in memory, after saving and after reopening the saved
 * bytes.
 */
#include "Fixture.h"

#include "xlsx/Workbook.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>

using namespace brx::xlsx;

// Rows live in the template's XML tree, as text, or in the row being written; whatever mix a run of
// writes, reads, insertions and deletions makes, the sheet must show what a plain map of cells shows,
// before and after saving.
TEST(StorageModel, RandomEditsMatchAPlainModel)
{
    // Fixed seeds make each run replay the same 400 steps, so the traced seed is enough to
    // reproduce a failure.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        Error error;
        auto book = Workbook::fromData(brx::xlsx::testing::templateWorkbook(), &error);
        ASSERT_TRUE(book);
        Worksheet *s = book->sheet(3); // "Trzeci": A1 = 3, nothing else
        s->setBold(Range{1, 1, 1, 6});  // so that rows inserted below row 1 take formats
        std::map<std::pair<int, int>, QVariant> model{{{1, 1}, QVariant(3.0)}};
        // An ASSERT_EQ inside the lambda returns from the lambda alone, so each check stops at its
        // first differing cell. It covers rows 1..70, wider than the 60 rows edited, so cells
        // pushed down by insertions are still compared.
        auto check = [&](Worksheet *sheet, const char *when) {
            SCOPED_TRACE(when);
            for (int r = 1; r <= 70; ++r)
                for (int c = 1; c <= 6; ++c) {
                    const auto it = model.find({r, c});
                    const QVariant expected = it == model.end() ? QVariant() : it->second;
                    ASSERT_EQ(sheet->value(r, c), expected) << "row " << r << " column " << c;
                }
        };
        for (int step = 0; step < 400; ++step) {
            const int row = 1 + int(random.bounded(60));
            const int column = 1 + int(random.bounded(6));
            // Of ten outcomes, three write a number, two write text, one clears, two read back at
            // once, one inserts and one deletes 1..3 rows.
            switch (random.bounded(10)) {
            case 0:
            case 1:
            case 2:
                s->setNumber(row, column, step);
                model[{row, column}] = double(step);
                break;
            case 3:
            case 4:
                s->setText(row, column, QStringLiteral("t%1").arg(step));
                model[{row, column}] = QStringLiteral("t%1").arg(step);
                break;
            case 5:
                s->clearValue(row, column);
                model.erase({row, column});
                break;
            case 6:
            case 7: {
                const auto it = model.find({row, column});
                ASSERT_EQ(s->value(row, column), it == model.end() ? QVariant() : it->second) << "step " << step;
                break;
            }
            case 8: {
                const int count = 1 + int(random.bounded(3));
                // The third argument of insertRows is drawn at random so that both of its values
                // are exercised. In the mirror, every model row at or below `row` moves down by
                // `count`.
                s->insertRows(row, count, random.bounded(2) == 0);
                std::map<std::pair<int, int>, QVariant> moved;
                for (const auto &[key, v] : model)
                    moved[{key.first >= row ? key.first + count : key.first, key.second}] = v;
                model.swap(moved);
                break;
            }
            default: {
                const int count = 1 + int(random.bounded(3));
                s->deleteRows(row, count);
                std::map<std::pair<int, int>, QVariant> moved;
                for (const auto &[key, v] : model) {
                    if (key.first >= row && key.first < row + count)
                        continue;
                    // Rows row..row+count-1 drop out and those below move up by count. With row 10
                    // and count 2, rows 10 and 11 go and row 12 becomes 10.
                    moved[{key.first >= row + count ? key.first - count : key.first, key.second}] = v;
                }
                model.swap(moved);
                break;
            }
            }
            // Keep the model inside the rows the check looks at.
            for (auto it = model.begin(); it != model.end();)
                it = it->first.first > 70 ? (s->clearValue(it->first.first, it->first.second), model.erase(it)) : std::next(it);
        }
        check(s, "in memory");
        QByteArray data;
        ASSERT_TRUE(book->saveToData(&data, &error));
        // The same open workbook is checked again after saving, so saving must leave its cells as
        // they were.
        check(book->sheet(3), "after saving");
        auto again = Workbook::fromData(data, &error);
        ASSERT_TRUE(again);
        check(again->sheet(3), "reopened");
    }
}
