/*
 * Checks two things: that partConditions turns a list of part code and number pairs into two SQL
 * filter fragments, and that QueryEditModel edits a query through a row buffer. The two fragments
 * are identical apart from the column prefixes. ListFixture builds a fresh local database whose
 * part list query has committed rows. Each model test then drives the model with setData, post,
 * leaveRow, cancel, appendRow and removeRow. It checks the state after each step against the
 * query's pending updates, and finally against the rows that read back after a commit.
 */
#include "forms/ParamDialogQueries.h"
#include "reportframe/QueryEditModel.h"

#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "testing/TempProgramFolder.h"


#include <gtest/gtest.h>

using namespace brx;

namespace {

// Literals in this file are UTF-8, so every string goes through fromUtf8 to keep the Polish
// letters intact.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(PartListConditions, OnePairPerPartJoinedByOrWithQuotesDoubled)
{
    // Each case pairs an input list with the fragment expected for the LX columns and the one
    // expected for the NL columns.
    const struct
    {
        const char *name;
        QList<PartListEntry> parts;
        const char *current;
        const char *archived;
    } cases[] = {
        {"one part: a single pair, no or", {{S("VO"), S("20514320")}},
         " and ( ( DC.LXPRP1 = 'VO' and  DC.LXPRT1 = '20514320' ) )",
         " and ( ( DC.NLPRP1 = 'VO' and  DC.NLPRT1 = '20514320' ) )"},
        {"two parts joined by or",
         {{S("VO"), S("1")}, {S("ABC"), S("X-2")}},
         " and ( ( DC.LXPRP1 = 'VO' and  DC.LXPRT1 = '1' ) or ( DC.LXPRP1 = 'ABC' and  DC.LXPRT1 = 'X-2' ) )",
         " and ( ( DC.NLPRP1 = 'VO' and  DC.NLPRT1 = '1' ) or ( DC.NLPRP1 = 'ABC' and  DC.NLPRT1 = 'X-2' ) )"},
        {"three parts: or between each",
         {{S("A"), S("1")}, {S("B"), S("2")}, {S("C"), S("3")}},
         " and ( ( DC.LXPRP1 = 'A' and  DC.LXPRT1 = '1' ) or ( DC.LXPRP1 = 'B' and  DC.LXPRT1 = '2' ) or"
         " ( DC.LXPRP1 = 'C' and  DC.LXPRT1 = '3' ) )",
         " and ( ( DC.NLPRP1 = 'A' and  DC.NLPRT1 = '1' ) or ( DC.NLPRP1 = 'B' and  DC.NLPRT1 = '2' ) or"
         " ( DC.NLPRP1 = 'C' and  DC.NLPRT1 = '3' ) )"},
        {"quotes in code and number are doubled and stay inside the text",
         {{S("O'"), S("1') or (1=1")}},
         " and ( ( DC.LXPRP1 = 'O''' and  DC.LXPRT1 = '1'') or (1=1' ) )",
         " and ( ( DC.NLPRP1 = 'O''' and  DC.NLPRT1 = '1'') or (1=1' ) )"},
        {"empty code and number", {{QString(), QString()}},
         " and ( ( DC.LXPRP1 = '' and  DC.LXPRT1 = '' ) )", " and ( ( DC.NLPRP1 = '' and  DC.NLPRT1 = '' ) )"},
        {"no part at all", {}, " and ()", " and ()"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pair becomes one parenthesised "code and number" test, and the tests are joined by
        // "or". A quote is doubled, so the injected text in the fourth case stays inside its
        // literal. An empty list still yields " and ()".
        const PartConditions got = partConditions(c.parts);
        EXPECT_EQ(got.current, S(c.current));
        EXPECT_EQ(got.archived, S(c.archived));
    }
}

namespace {

// The part list of a fresh local database, with rows committed before the model sees them.
struct ListFixture
{
    // Declared before dm, so it is constructed before the database object and destroyed after it.
    brx::testing::TempProgramFolder folder;
    TDM dm{QStringLiteral("part-list-model")};
    // Points into dm; it is set only by the constructor and is never owned by the fixture.
    Query *list = nullptr;

    // The query can only be taken and opened after the connection exists.
    ListFixture()
    {
        dm.connect();
        list = &dm.qryListaPart29();
        list->open();
    }
    void add(const char *code, const char *part)
    {
        // Inserts into the open query only; the rows reach the database when commitAndReopen runs.
        list->insertRecord({{S("PARTCODE"), S(code)}, {S("PART"), S(part)}});
    }
    // Cached updates must be applied before the commit, and the close and open afterwards make the
    // query reread the committed rows.
    void commitAndReopen()
    {
        list->applyUpdates();
        dm.commitAndRestart();
        list->close();
        list->open();
    }
    // Reads the query directly, which moves its cursor; each row is returned as "code|part".
    QStringList rows()
    {
        QStringList out;
        for (bool more = list->first(); more; more = list->next())
            out << list->value(S("PARTCODE")).toString() + QLatin1Char('|') + list->value(S("PART")).toString();
        return out;
    }
    // Reads what the model displays in columns 0 and 1, in the same "code|part" form as rows().
    QStringList shown(const QueryEditModel &m)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.index(r, 0).data().toString() + QLatin1Char('|') + m.index(r, 1).data().toString();
        return out;
    }
};

// Each entry is a field name and its header; header 1 is checked against the model below.
QList<DataSetModel::Column> partColumns()
{
    return {{S("PARTCODE"), S("Kod Produktu")}, {S("PART"), S("Numer części")}};
}

} // namespace

TEST(QueryEditModel, EditsGoThroughARowBufferIntoTheCachedUpdates)
{
    ListFixture fx;
    ASSERT_TRUE(fx.folder.isValid());
    fx.add("ABC", "1");
    fx.add("VO", "2");
    fx.commitAndReopen();
    QueryEditModel model(fx.list, partColumns());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), S("Numer części"));
    ASSERT_EQ(fx.shown(model), (QStringList{S("ABC|1"), S("VO|2")}));
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // Typing shows in the grid at once but reaches the query only when the row is posted.
    ASSERT_TRUE(model.setData(model.index(1, 1), S("2a")));
    // A setData call starts an edit, and the value lives only in the model's buffer: the query
    // still has no pending update.
    EXPECT_EQ(model.state(), QueryEditModel::State::Edit);
    EXPECT_EQ(model.index(1, 1).data().toString(), S("2a"));
    EXPECT_FALSE(fx.list->hasPendingUpdates());
    // Leaving the row posts the buffer, so exactly one update is pending.
    model.leaveRow(1);
    EXPECT_EQ(model.state(), QueryEditModel::State::Browse);
    EXPECT_EQ(fx.list->pendingUpdateCount(), 1);
    EXPECT_EQ(model.index(1, 1).data().toString(), S("2A")); // the query's before-post rule upper-cases

    // Cancel forgets a row's typing; an edit of another row posts the pending one first.
    model.setData(model.index(0, 0), S("zzz"));
    // Cancel drops the typed value, and the cell shows the query's value again.
    model.cancel();
    EXPECT_EQ(model.index(0, 0).data().toString(), S("ABC"));
    model.setData(model.index(0, 0), S("abd"));
    model.setData(model.index(1, 0), S("vx"));
    // Starting an edit on row 1 posted row 0's buffer, which raises the count from 1 to 2. Row 1's
    // new typing is still unposted.
    EXPECT_EQ(model.editRow(), 1);
    EXPECT_EQ(fx.list->pendingUpdateCount(), 2);

    // Insert: an empty row below the others; posted with values it becomes a query row with a new key.
    model.post();
    const int row = model.appendRow();
    EXPECT_EQ(row, 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.state(), QueryEditModel::State::Insert);
    model.setData(model.index(row, 0), S("new"));
    model.setData(model.index(row, 1), S("p-9"));
    model.post();
    EXPECT_EQ(model.rowCount(), 3);
    // The inserted row is upper-cased by the same before-post rule as the edited rows.
    EXPECT_EQ(fx.shown(model), (QStringList{S("ABD|1"), S("VX|2A"), S("NEW|P-9")}));

    // A row inserted and left empty is not written; cancel removes an inserted row too.
    model.appendRow();
    // Posting an appended row with no values writes nothing, so the count stays 3.
    model.post();
    EXPECT_EQ(model.rowCount(), 3);
    model.appendRow();
    model.setData(model.index(3, 1), S("x"));
    model.cancel();
    EXPECT_EQ(model.rowCount(), 3);

    // Delete through the query; a row being inserted just disappears.
    model.removeRow(0);
    EXPECT_EQ(fx.shown(model), (QStringList{S("VX|2A"), S("NEW|P-9")}));
    model.appendRow();
    // Index 2 is the row just appended; removing it drops the insert rather than deleting a query
    // row.
    model.removeRow(2);
    EXPECT_EQ(model.rowCount(), 2);

    fx.commitAndReopen();
    // After the commit the deleted row is gone, and the rest come back in the query's own order.
    EXPECT_EQ(fx.rows(), (QStringList{S("NEW|P-9"), S("VX|2A")}));
}

TEST(QueryEditModel, SuspendedShowsNothingAndReadsNothing)
{
    ListFixture fx;
    fx.add("ABC", "1");
    fx.add("ABC", "2");
    fx.commitAndReopen();
    QueryEditModel model(fx.list, partColumns());
    // This typed value is unposted when the suspension starts; after the resume the row shows the
    // query value again.
    model.setData(model.index(0, 1), S("typed"));
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    model.setSuspended(true);
    // Suspending emits exactly one reset, after which the model reports no rows and refuses edits.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.setData(model.index(0, 0), S("x")));

    // The query may be walked, closed and reopened behind it.
    fx.list->first();
    fx.list->next();
    EXPECT_EQ(fx.list->row(), 1);
    // Asking a suspended model for data returns an invalid value and leaves the query cursor where
    // it was.
    EXPECT_FALSE(model.index(0, 0).data().isValid());
    EXPECT_EQ(fx.list->row(), 1);
    fx.list->close();
    fx.list->open();
    // This row is added while the model is suspended and appears once the model is live again.
    fx.add("X", "3");

    model.setSuspended(false);
    EXPECT_EQ(model.state(), QueryEditModel::State::Browse);
    EXPECT_EQ(fx.shown(model), (QStringList{S("ABC|1"), S("ABC|2"), S("X|3")}));
    // Live again: edits are taken.
    EXPECT_TRUE(model.setData(model.index(2, 1), S("4")));
    model.post();
    EXPECT_EQ(model.index(2, 1).data().toString(), S("4"));

    // A closed query shows no rows and takes no edits.
    fx.list->close();
    // After the query is closed, reload leaves no rows, and appendRow throws DataError instead of
    // returning a row.
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_THROW(model.appendRow(), DataError);
}

TEST(QueryEditModel, RefusesValuesLongerThanTheirField)
{
    ListFixture fx;
    fx.add("ABC", "1");
    fx.commitAndReopen();
    QueryEditModel model(fx.list, partColumns());
    // Widths are keyed by field name and read back by column index.
    model.setFieldWidths({{S("PARTCODE"), 3}, {S("PART"), 27}});
    EXPECT_EQ(model.fieldWidth(0), 3);
    EXPECT_EQ(model.fieldWidth(1), 27);
    // An overlong value is refused before any edit starts, so the state stays Browse.
    EXPECT_FALSE(model.setData(model.index(0, 0), S("ABCD")));
    EXPECT_EQ(model.state(), QueryEditModel::State::Browse);
    // These three letters take more than three bytes in UTF-8, so accepting them shows the limit
    // counts characters.
    EXPECT_TRUE(model.setData(model.index(0, 0), S("ŻÓŁ"))); // characters, not bytes
    EXPECT_TRUE(model.setData(model.index(0, 1), QString(27, QLatin1Char('9'))));
    model.post();
    fx.commitAndReopen();
    EXPECT_EQ(fx.rows(), (QStringList{S("ŻÓŁ|") + QString(27, QLatin1Char('9'))}));
}
