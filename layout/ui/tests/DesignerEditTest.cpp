/*
 * Tests the layout designer's editing against the one-page layout in kPage. The free edit
 * functions get a freshly parsed page, while the DesignerModel cases open kPage written to a
 * temporary file. Band captions joined into one string give a compact picture of which bands exist
 * and in what order, and slotOf maps a band kind to its slot in the model's flat band list.
 * Table-driven cases use SCOPED_TRACE so a failure names its case, and each case builds its own
 * page or model so edits never leak between cases.
 */
#include "layout/ui/DesignerModel.h"
#include "layout/ui/LayoutCheck.h"
#include "layout/ui/LayoutEdit.h"

#include "core/OutputFile.h"
#include "dataset/DataSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "layout/ui/tests/DesignerTestSupport.h"

#include <cerrno>
#include <functional>

using namespace brx;
using namespace brx::layout;
using brx::layout::test::writeFile;

namespace {

// A page header; data A (header, a group with its header, row) and data B (row).
const char *kPage = R"(<layout><page>
  <pageHeader height="10"><text name="Tytul" x="0" y="0" width="100" height="8">Tytuł</text></pageHeader>
  <data name="A" dataset="frxA">
    <header height="6"><text name="NaglA" x="0" y="0" width="40" height="5">Nr</text></header>
    <group condition="frxA.TYP"><header height="6"><text name="Typ" x="0" y="0" width="40" height="5">[frxA.TYP]</text></header></group>
    <row height="6">
      <text name="Nr" x="0" y="0" width="40" height="6">[frxA.NR]</text>
      <text name="Kwota" x="150" y="0" width="40" height="6" format="number:2">[frxA.KWOTA]</text>
    </row>
  </data>
  <data dataset="frxB"><row height="5"><line name="Kreska" x1="0" y1="1" x2="190" y2="1"/></row></data>
</page></layout>)";

// Returns a fresh copy of kPage's only page on every call, so cases never share edits; a parse
// failure is flagged together with the parser's message.
PageDef parsePage()
{
    Layout l;
    LayoutError e;
    EXPECT_TRUE(parseLayout(kPage, &l, &e)) << e.message.toStdString();
    return l.pages.at(0);
}

// Joins the caption of every band in bandPaths order with " | ", so one string comparison checks
// both which bands exist and their order.
QString captions(const PageDef &page)
{
    QStringList out;
    for (const BandPath &p : bandPaths(page))
        out << bandCaption(page, p);
    return out.join(QStringLiteral(" | "));
}

// Returns the slot of the nth band of a kind, counting from 0, or -1 when there are fewer. nth is
// decremented only on matching bands because of the short-circuit, so slotOf(m, DataRow, 1) skips
// frxA's row (slot 3) and returns frxB's (slot 4).
int slotOf(const DesignerModel &m, BandKind kind, int nth = 0)
{
    for (int b = 0; b < int(m.bands().size()); ++b)
        if (m.bands()[size_t(b)].path.kind == kind && nth-- == 0)
            return b;
    return -1;
}

} // namespace

TEST(LayoutEdit, AddBandPutsEachKindInItsPlaceOrSaysWhyNot)
{
    // A path names a band by its kind, the index path of its data band and a group index. -1 means
    // no group, so groupA is the header of group 0 inside data A.
    const BandPath rowA{BandKind::DataRow, {0}, -1};
    const BandPath rowB{BandKind::DataRow, {1}, -1};
    const BandPath groupA{BandKind::GroupHeader, {0}, 0};
    // These are kPage's captions as parsed; every failing case must leave the page exactly at
    // this.
    const QString base = QStringLiteral("Nagłówek strony | Nagłówek danych: frxA | Nagłówek grupy: frxA.TYP | "
                                        "Wiersz danych: frxA | Wiersz danych: frxB");
    struct Case
    {
        const char *name;
        NewBand what;
        const BandPath *at;
        const char *argument;
        QString expected;   // captions after the change, when it succeeds
        const char *error;  // a piece of the message, when it fails
    };
    // A case expects either the full captions after success or a fragment of the Polish error. A
    // detail chosen from data A's group header still lands after A's row. "FRXA" is refused as the
    // master's own data set, so data set names compare without regard to case. A second group
    // nests inside frxA.TYP, and a group footer goes after the row.
    const Case cases[] = {
        {"report title first", NewBand::ReportTitle, nullptr, "", QStringLiteral("Tytuł raportu | ") + base, nullptr},
        {"page footer last", NewBand::PageFooter, nullptr, "", base + QStringLiteral(" | Stopka strony"), nullptr},
        {"a second page header", NewBand::PageHeader, nullptr, "", QString(), "już jest"},
        {"master data after the selected one", NewBand::MasterData, &rowA, "frxC",
         QStringLiteral("Nagłówek strony | Nagłówek danych: frxA | Nagłówek grupy: frxA.TYP | Wiersz danych: frxA | "
                        "Wiersz danych: frxC | Wiersz danych: frxB"), nullptr},
        {"master data without a selection goes last", NewBand::MasterData, nullptr, "frxC",
         base + QStringLiteral(" | Wiersz danych: frxC"), nullptr},
        {"master data needs a data set", NewBand::MasterData, nullptr, " ", QString(), "zbiór danych"},
        {"detail inside the selected data band", NewBand::DetailData, &groupA, "frxD",
         QStringLiteral("Nagłówek strony | Nagłówek danych: frxA | Nagłówek grupy: frxA.TYP | Wiersz danych: frxA | "
                        "Wiersz danych: frxD | Wiersz danych: frxB"), nullptr},
        {"detail needs a data band", NewBand::DetailData, nullptr, "frxD", QString(), "Najpierw zaznacz pasmo danych"},
        {"a detail reading its master's data set", NewBand::DetailData, &groupA, "FRXA", QString(), "tego samego zbioru"},
        {"data footer", NewBand::DataFooter, &rowB, "", base + QStringLiteral(" | Stopka danych: frxB"), nullptr},
        {"a second data header", NewBand::DataHeader, &rowA, "", QString(), "ma już pasmo"},
        {"a group inside the existing one", NewBand::Group, &rowA, "frxA.NR",
         QStringLiteral("Nagłówek strony | Nagłówek danych: frxA | Nagłówek grupy: frxA.TYP | Nagłówek grupy: frxA.NR | "
                        "Wiersz danych: frxA | Wiersz danych: frxB"), nullptr},
        {"a group needs a condition", NewBand::Group, &rowB, "", QString(), "warunek"},
        {"a group footer needs a group", NewBand::GroupFooter, &rowA, "", QString(), "nagłówek grupy"},
        {"a group footer", NewBand::GroupFooter, &groupA, "",
         QStringLiteral("Nagłówek strony | Nagłówek danych: frxA | Nagłówek grupy: frxA.TYP | Wiersz danych: frxA | "
                        "Stopka grupy: frxA.TYP | Wiersz danych: frxB"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageDef page = parsePage();
        BandPath added;
        QString error;
        // Every new band gets height 7 so the checks below can recognise it on the added band;
        // kinds that need no data set or condition get an empty argument.
        const bool ok = addBand(page, c.what, c.at, QLatin1String(c.argument), 7, &added, &error);
        if (c.error) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
            // A refused addition must leave the page exactly as parsed, with nothing half added.
            EXPECT_EQ(captions(page), base);
            continue;
        }
        ASSERT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(captions(page), c.expected);
        // added must point at the new band in the changed page, and that band starts with no
        // objects.
        ASSERT_TRUE(bandAt(page, added));
        EXPECT_DOUBLE_EQ(bandAt(page, added)->height, 7);
        EXPECT_TRUE(bandAt(page, added)->objects.empty());
    }
}

TEST(LayoutEdit, RemoveAndReorderBands)
{
    PageDef page = parsePage();
    // Moving data B up puts it before A; title and page bands have fixed places.
    BandPath moved;
    // Direction -1 moves data B one place up, and moved returns its new path because the data band
    // indexes shift. Data A's header and group travel with A.
    ASSERT_TRUE(moveBand(page, {BandKind::DataRow, {1}, -1}, -1, &moved));
    EXPECT_EQ(moved, (BandPath{BandKind::DataRow, {0}, -1}));
    EXPECT_EQ(captions(page), QStringLiteral("Nagłówek strony | Wiersz danych: frxB | Nagłówek danych: frxA | "
                                             "Nagłówek grupy: frxA.TYP | Wiersz danych: frxA"));
    EXPECT_FALSE(moveBand(page, {BandKind::DataRow, {0}, -1}, -1, &moved)) << "already first";
    EXPECT_FALSE(moveBand(page, {BandKind::PageHeader, {}, -1}, 1, &moved));

    // Groups change their nesting order.
    QString error;
    BandPath added;
    // Both groups go into data B, which is now index 0. The second call leaves the frxB.Y group's
    // path in added.
    ASSERT_TRUE(addBand(page, NewBand::Group, &moved, QStringLiteral("frxB.X"), 5, &added, &error));
    ASSERT_TRUE(addBand(page, NewBand::Group, &moved, QStringLiteral("frxB.Y"), 5, &added, &error));
    // Moving the inner group up makes frxB.Y the outer group at index 0, and moved follows it.
    ASSERT_TRUE(moveBand(page, added, -1, &moved));
    EXPECT_EQ(page.data[0].groups[0].condition, QStringLiteral("frxB.Y"));
    EXPECT_EQ(moved.group, 0);

    // The only band of a group takes the group with it; a data row takes its whole data band.
    ASSERT_TRUE(removeBand(page, moved));
    // Removing the group's only band dropped the frxB.Y group and left frxB.X.
    EXPECT_EQ(page.data[0].groups.size(), 1u);
    // Removing data A's row takes A's header and group too, as the captions below show.
    ASSERT_TRUE(removeBand(page, {BandKind::DataRow, {1}, -1}));
    EXPECT_EQ(captions(page), QStringLiteral("Nagłówek strony | Nagłówek grupy: frxB.X | Wiersz danych: frxB"));
    ASSERT_TRUE(removeBand(page, {BandKind::PageHeader, {}, -1}));
    // The page header is already gone, so a second removal has nothing to remove and fails.
    EXPECT_FALSE(removeBand(page, {BandKind::PageHeader, {}, -1}));
}

TEST(LayoutEdit, AlignRectsToTheFirstOrToTheGrid)
{
    // The first rect is the reference and never changes. The 2.5 grid matters only to ToGrid.
    const std::vector<QRectF> rects = {QRectF(10, 2, 20, 5), QRectF(41.2, 0.7, 10, 3), QRectF(5, 6, 30, 2)};
    struct Case
    {
        const char *name;
        AlignMode mode;
        std::vector<QRectF> expected;
    };
    // Worked values: Right puts the right edges at 30, so x = 30 − 10 = 20 and 30 − 30 = 0.
    // HCenter centres on 20, so x = 15 and 5. VCenter centres on 4.5, so y = 3 and 3.5. Bottom
    // sets the bottoms to 7, so y = 4 and 5. ToGrid rounds each corner to the nearest multiple of
    // 2.5 (41.2 → 40, 0.7 → 0, 2 → 2.5, 6 → 5) and keeps the sizes.
    const Case cases[] = {
        {"left", AlignMode::Left, {QRectF(10, 2, 20, 5), QRectF(10, 0.7, 10, 3), QRectF(10, 6, 30, 2)}},
        {"right", AlignMode::Right, {QRectF(10, 2, 20, 5), QRectF(20, 0.7, 10, 3), QRectF(0, 6, 30, 2)}},
        {"top", AlignMode::Top, {QRectF(10, 2, 20, 5), QRectF(41.2, 2, 10, 3), QRectF(5, 2, 30, 2)}},
        {"bottom", AlignMode::Bottom, {QRectF(10, 2, 20, 5), QRectF(41.2, 4, 10, 3), QRectF(5, 5, 30, 2)}},
        {"centres across", AlignMode::HCenter, {QRectF(10, 2, 20, 5), QRectF(15, 0.7, 10, 3), QRectF(5, 6, 30, 2)}},
        {"centres up and down", AlignMode::VCenter, {QRectF(10, 2, 20, 5), QRectF(41.2, 3, 10, 3), QRectF(5, 3.5, 30, 2)}},
        {"same width", AlignMode::SameWidth, {QRectF(10, 2, 20, 5), QRectF(41.2, 0.7, 20, 3), QRectF(5, 6, 20, 2)}},
        {"same height", AlignMode::SameHeight, {QRectF(10, 2, 20, 5), QRectF(41.2, 0.7, 10, 5), QRectF(5, 6, 30, 5)}},
        {"grid of 2.5", AlignMode::ToGrid, {QRectF(10, 2.5, 20, 5), QRectF(40, 0, 10, 3), QRectF(5, 5, 30, 2)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRectF> got = alignRects(rects, c.mode, 2.5);
        ASSERT_EQ(got.size(), c.expected.size());
        // Each coordinate is compared with a tolerance, because centring and grid rounding produce
        // fractions.
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x(), c.expected[i].x(), 1e-9) << i;
            EXPECT_NEAR(got[i].y(), c.expected[i].y(), 1e-9) << i;
            EXPECT_NEAR(got[i].width(), c.expected[i].width(), 1e-9) << i;
            EXPECT_NEAR(got[i].height(), c.expected[i].height(), 1e-9) << i;
        }
    }
}

// Every kind of change is one undo step: undo gives the layout as opened (and not modified), redo the change.
TEST(DesignerModel, EveryChangeUndoesAndRedoes)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "u.fr3", kPage);
    using Change = std::function<bool(DesignerModel &)>;
    // Selects object 0, the "Nr" text, of data A's row. Cases that act on a selection start with
    // it.
    auto selectRow = [](DesignerModel &m) { m.select(slotOf(m, BandKind::DataRow), 0); };
    struct Case
    {
        const char *name;
        Change change;
    };
    // Band slot 0 is the page header, so every added object goes into it at (5, 1).
    const Case cases[] = {
        {"text object", [](DesignerModel &m) { return m.addObject(ObjectKind::Text, 0, {5, 1}); }},
        {"line", [](DesignerModel &m) { return m.addObject(ObjectKind::Line, 0, {5, 1}); }},
        {"rectangle", [](DesignerModel &m) { return m.addObject(ObjectKind::Rect, 0, {5, 1}); }},
        {"picture", [](DesignerModel &m) { return m.addObject(ObjectKind::Picture, 0, {5, 1}); }},
        {"barcode", [](DesignerModel &m) { return m.addObject(ObjectKind::Barcode, 0, {5, 1}); }},
        {"data field", [](DesignerModel &m) { return m.addField(0, {5, 1}, QStringLiteral("[frxA.NR]")); }},
        {"delete", [&](DesignerModel &m) { selectRow(m); return m.deleteSelection(); }},
        {"paste", [&](DesignerModel &m) { selectRow(m); return m.paste(m.copySelection()); }},
        {"nudge", [&](DesignerModel &m) { selectRow(m); m.nudge(0.5, 0, false); return true; }},
        {"resize by keys", [&](DesignerModel &m) { selectRow(m); m.nudge(0, 0.5, true); return true; }},
        {"align", [&](DesignerModel &m) {
             selectRow(m);
             m.toggleSelection(slotOf(m, BandKind::DataRow), 1);
             m.align(AlignMode::Left);
             return true;
         }},
        {"drag", [&](DesignerModel &m) {
             selectRow(m);
             // Both drag moves sit inside one gesture, so together they must make a single undo
             // step.
             m.beginGesture();
             m.dragMove({3, 0});
             m.dragMove({7, 0});
             m.endGesture();
             return true;
         }},
        {"band height by dragging", [](DesignerModel &m) {
             // Object -1 selects the band itself rather than one of its objects.
             m.select(0, -1);
             m.beginGesture();
             m.dragBandHeight(4);
             m.endGesture();
             return true;
         }},
        {"new band", [](DesignerModel &m) { return m.addBand(NewBand::ReportSummary, QString(), nullptr); }},
        {"delete band", [](DesignerModel &m) { m.select(0, -1); return m.deleteBand(); }},
        {"move band", [](DesignerModel &m) { m.select(slotOf(m, BandKind::DataRow, 1), -1); return m.moveBand(-1); }},
        {"band properties", [](DesignerModel &m) {
             // The band properties change three fields at once, which must still be one step.
             m.select(slotOf(m, BandKind::DataHeader), -1);
             BandProperties p = m.bandProperties();
             p.repeatOnEveryPage = true;
             p.height = 9;
             p.dataset = QStringLiteral("frxZ");
             return m.setBandProperties(p);
         }},
        {"object properties", [&](DesignerModel &m) {
             selectRow(m);
             LayoutObject o = *m.selected();
             o.text = QStringLiteral("[frxA.KWOTA]");
             o.font.bold = true;
             m.setSelectedObject(o);
             return true;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DesignerModel m;
        // Each case opens the file anew, so the undo stack starts empty and count 1 means one
        // step.
        ASSERT_TRUE(m.open(path, nullptr));
        const Layout opened = m.layout();
        ASSERT_TRUE(c.change(m));
        const Layout changed = m.layout();
        EXPECT_FALSE(changed == opened);
        EXPECT_TRUE(m.isModified());
        EXPECT_EQ(m.undoStack()->count(), 1) << "one step";
        m.undoStack()->undo();
        // After the undo the layout compares equal and isModified is false again, so the clean
        // state follows the undo stack rather than a flag set on change.
        EXPECT_TRUE(m.layout() == opened);
        EXPECT_FALSE(m.isModified());
        m.undoStack()->redo();
        EXPECT_TRUE(m.layout() == changed);
    }
}

TEST(DesignerModel, SeveralSelectedObjectsMoveTogetherAndStopAtTheEdgeAsOne)
{
    QTemporaryDir dir;
    DesignerModel m;
    ASSERT_TRUE(m.open(writeFile(dir, "s.fr3", kPage), nullptr));
    const int row = slotOf(m, BandKind::DataRow);
    m.select(row, 0);          // x 0..40
    m.toggleSelection(row, 1); // x 150..190
    EXPECT_EQ(m.selection().size(), 2u);
    m.beginGesture();
    m.dragMove({20, 1});       // the right one would leave the page: the group stops at the edge
    m.endGesture();
    auto geometry = [&](int o) { return m.bands()[size_t(row)].band->objects[size_t(o)].geometry; };
    // The clamp is shared and per axis. Kwota already touches the edge at 190, so neither object
    // moves in x, while both take the 1 in y.
    EXPECT_EQ(geometry(0), QRectF(0, 1, 40, 6));
    EXPECT_EQ(geometry(1), QRectF(150, 1, 40, 6));
    m.nudge(-0.5, -0.5, false); // the left one is at the edge already: nudging keeps each inside
    EXPECT_EQ(geometry(0), QRectF(0, 0.5, 40, 6));
    // Unlike the drag, the nudge clamps each object on its own: Nr keeps x 0 while Kwota still
    // moves to 149.5.
    EXPECT_EQ(geometry(1), QRectF(149.5, 0.5, 40, 6));
    // Toggling an object that is already selected removes it, and the remaining object becomes the
    // one selected() returns.
    m.toggleSelection(row, 0);
    EXPECT_EQ(m.selection().size(), 1u);
    EXPECT_EQ(m.selected()->name, QStringLiteral("Kwota"));
}

TEST(DesignerModel, CopiedObjectsPasteWithFreeNamesInsideTheTargetBand)
{
    QTemporaryDir dir;
    DesignerModel m;
    ASSERT_TRUE(m.open(writeFile(dir, "c.fr3", kPage), nullptr));
    m.select(0, 0); // the title text, 8 mm high, of the 10 mm page header
    const QByteArray copied = m.copySelection();
    ASSERT_FALSE(copied.isEmpty());
    // Into the same band: moved off the original.
    ASSERT_TRUE(m.paste(copied));
    // The copy at (0, 0) is offset by the 2.5 grid step in both directions. But 2.5 + 8 would pass
    // the 10 high band, so y is held at 10 − 8 = 2. The pasted object gets the first free
    // generated name.
    const LayoutObject &same = m.bands()[0].band->objects.back();
    EXPECT_EQ(same.name, QStringLiteral("Tekst1"));
    EXPECT_EQ(same.geometry, QRectF(2.5, 2, 100, 8)) << "shifted by the grid, kept inside the band's height";
    // Into the 5 mm row of data B: the 8 mm text starts at the band's top.
    const int rowB = slotOf(m, BandKind::DataRow, 1);
    ASSERT_TRUE(m.paste(copied, rowB));
    EXPECT_EQ(m.bands()[size_t(rowB)].band->objects.back().geometry, QRectF(0, 0, 100, 8));
    EXPECT_EQ(m.bands()[size_t(rowB)].band->objects.back().name, QStringLiteral("Tekst2"));
    // A paste selects what it pasted: object 1 of row B, after the line Kreska.
    EXPECT_EQ(m.selection(), (std::vector<ObjectRef>{{rowB, 1}}));
    // Data that is not a copied selection is refused, and so is a slot beyond the last band.
    EXPECT_FALSE(m.paste(QByteArray("<layout>nie</layout>"), rowB));
    EXPECT_FALSE(m.paste(copied, 99));
}

TEST(DesignerModel, SaveKeepsThePreviousFileOncePerSessionAndNeverWritesAHalfFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "k.fr3", kPage);
    DesignerModel m;
    ASSERT_TRUE(m.open(path, nullptr));
    QString error;
    ASSERT_TRUE(m.addObject(ObjectKind::Rect, 0, {1, 1}));
    ASSERT_TRUE(m.save(&error)) << error.toStdString();
    // The first save writes the file's bytes as opened to backupPath before writing the new
    // layout.
    const QString backup = DesignerModel::backupPath(path);
    QFile b(backup);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray(kPage));
    b.close();
    ASSERT_TRUE(m.addObject(ObjectKind::Line, 0, {1, 1}));
    ASSERT_TRUE(m.save(&error));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray(kPage)) << "the copy is made once, from the file as the session found it";

    // A new session on a file whose copy cannot be written saves nothing.
    const QString other = writeFile(dir, "z.fr3", kPage);
    // A directory at the backup path, with a child inside it, makes writing the copy fail with
    // EISDIR.
    ASSERT_TRUE(QDir().mkpath(DesignerModel::backupPath(other) + QStringLiteral("/blocked")));
    DesignerModel second;
    ASSERT_TRUE(second.open(other, nullptr));
    ASSERT_TRUE(second.addObject(ObjectKind::Rect, 0, {1, 1}));
    // The save stops before the layout file is touched: the error names the backup path with the
    // system reason, the model stays modified, and the file keeps its bytes.
    EXPECT_FALSE(second.save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("kopii poprzedniego układu"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(fileWriteErrorText(DesignerModel::backupPath(other), EISDIR))) << error.toStdString();
    EXPECT_TRUE(second.isModified());
    QFile untouched(other);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), QByteArray(kPage));
}

TEST(LayoutCheck, FaultsAreNamedWithTheBandAndObjectThatHoldThem)
{
    MemoryDataSet a(QStringLiteral("frxA"), {{QStringLiteral("NR"), FieldType::Text}, {QStringLiteral("TYP"), FieldType::Text},
                                            {QStringLiteral("KWOTA"), FieldType::Decimal, 15, 2}});
    MemoryDataSet b(QStringLiteral("frxB"), {{QStringLiteral("X"), FieldType::Text}});
    DesignerData data;
    data.dataSets = {{QStringLiteral("frxA"), &a}, {QStringLiteral("frxB"), &b}};
    Layout l;
    ASSERT_TRUE(parseLayout(kPage, &l, nullptr));
    // Each problem names a band slot in caption order (0 page header, 1 A's header, 2 A's group
    // header, 3 A's row, 4 B's row) and an object index in that band.
    EXPECT_TRUE(checkLayout(l, data).empty()) << "the fixture binds";

    PageDef &page = l.pages[0];
    page.data[0].row.objects[1].text = QStringLiteral("[SUM(frxA.BRAK)]");
    page.pageHeader->objects[0].text = QStringLiteral("[NIEZNANA(1)] [Page]");
    page.data[0].header->objects[0].format = QStringLiteral("waluta");
    std::vector<LayoutProblem> problems = checkLayout(l, data);
    // Problems come in slot order, not in the order the faults were made: the page header's
    // unknown function, then the header's format "waluta", then the row's missing field.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ((std::pair{problems[0].band, problems[0].object}), (std::pair{0, 0}));
    EXPECT_TRUE(problems[0].message.contains(QStringLiteral("nieznana funkcja NIEZNANA"))) << problems[0].message.toStdString();
    EXPECT_EQ((std::pair{problems[1].band, problems[1].object}), (std::pair{1, 0}));
    EXPECT_TRUE(problems[1].message.contains(QStringLiteral("waluta")));
    EXPECT_EQ((std::pair{problems[2].band, problems[2].object}), (std::pair{3, 1}));
    EXPECT_TRUE(problems[2].message.contains(QStringLiteral("obiekt „Kwota”): zbiór danych „frxA” nie ma pola „BRAK”")))
        << problems[2].message.toStdString();

    // A data band on an unknown data set and a group condition on an unknown field are the band's faults.
    Layout bands;
    ASSERT_TRUE(parseLayout(kPage, &bands, nullptr));
    bands.pages[0].data[0].groups[0].condition = QStringLiteral("frxA.BRAK");
    problems = checkLayout(bands, data);
    ASSERT_EQ(problems.size(), 1u);
    // A group condition on an unknown field is a fault of the group header band itself, so the
    // object is -1.
    EXPECT_EQ((std::pair{problems[0].band, problems[0].object}), (std::pair{2, -1}));
    bands.pages[0].data[1].dataset = QStringLiteral("frxNieMa");
    problems = checkLayout(bands, data);
    ASSERT_EQ(problems.size(), 1u);
    // Data B's data set is reported on its row in slot 4, with no object.
    EXPECT_EQ((std::pair{problems[0].band, problems[0].object}), (std::pair{4, -1}));
    EXPECT_TRUE(problems[0].message.contains(QStringLiteral("frxNieMa")));

    // Without the report's data only the syntax can be checked: an unknown field passes, a broken text not.
    DesignerData none;
    EXPECT_TRUE(checkLayout(l, none).size() == 0u);
    // An unclosed bracket is a syntax fault, so it is found even without data, on object 0 of slot
    // 3.
    l.pages[0].data[0].row.objects[0].text = QStringLiteral("Nr [frxA.NR");
    problems = checkLayout(l, none);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ((std::pair{problems[0].band, problems[0].object}), (std::pair{3, 0}));
}

// Band options are kept only where the format gives them a meaning.
TEST(DesignerModel, BandOptionsWhereTheyMeanSomething)
{
    QTemporaryDir dir;
    DesignerModel m;
    ASSERT_TRUE(m.open(writeFile(dir, "o.fr3", kPage), nullptr));
    struct Case
    {
        const char *name;
        BandKind kind;
        bool repeatKept, keepKept;
    };
    const Case cases[] = {
        {"data header: repeats, always kept anyway", BandKind::DataHeader, true, false},
        {"group header: repeats, always kept anyway", BandKind::GroupHeader, true, false},
        {"row without details: keeps with the next, never repeats", BandKind::DataRow, false, true},
        {"page header: neither", BandKind::PageHeader, false, false},
    };
    // All three options are set on each band, and the table says which survive; startNewPage
    // survives on every kind tried.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m.select(slotOf(m, c.kind), -1);
        BandProperties p = m.bandProperties();
        p.repeatOnEveryPage = true;
        p.keepWithNext = true;
        p.startNewPage = true;
        ASSERT_TRUE(m.setBandProperties(p));
        EXPECT_EQ(m.bandProperties().repeatOnEveryPage, c.repeatKept);
        EXPECT_EQ(m.bandProperties().keepWithNext, c.keepKept);
        EXPECT_TRUE(m.bandProperties().startNewPage);
    }
    // A master row repeats over its details.
    m.select(slotOf(m, BandKind::DataRow), -1);
    // Adding a detail under data A's row makes it a master row, where repeating now survives.
    ASSERT_TRUE(m.addBand(NewBand::DetailData, QStringLiteral("frxPoz"), nullptr));
    m.select(slotOf(m, BandKind::DataRow), -1);
    BandProperties p = m.bandProperties();
    p.repeatOnEveryPage = true;
    ASSERT_TRUE(m.setBandProperties(p));
    EXPECT_TRUE(m.bandProperties().repeatOnEveryPage);
    // A data band needs its data set, a group its condition.
    p.dataset = QStringLiteral(" ");
    EXPECT_FALSE(m.setBandProperties(p));
}

TEST(LayoutCheck, PictureFilesAreNamedBelowTheProgramFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("prog/Reports")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("prog2")));
    // pictureFileFor resolves the chosen path against base and returns the part below it.
    const QString base = dir.filePath(QStringLiteral("prog"));
    writeFile(dir, "prog/Reports/logo.png", "x");
    writeFile(dir, "prog2/logo.png", "x");
    writeFile(dir, "logo.png", "x");
    struct Case
    {
        const char *name;
        QString chosen;
        bool ok;
        QString relative;
    };
    // Paths are resolved before comparing, so ".." segments collapse and prog2 is not taken as
    // lying below prog. A missing file is refused even inside the folder.
    const Case cases[] = {
        {"below the folder", dir.filePath(QStringLiteral("prog/Reports/logo.png")), true, QStringLiteral("Reports/logo.png")},
        {"through ..", dir.filePath(QStringLiteral("prog/Reports/../Reports/logo.png")), true, QStringLiteral("Reports/logo.png")},
        {"a sibling folder with the same start", dir.filePath(QStringLiteral("prog2/logo.png")), false, QString()},
        {"above the folder", dir.filePath(QStringLiteral("logo.png")), false, QString()},
        {"no such file", dir.filePath(QStringLiteral("prog/brak.png")), false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString relative;
        EXPECT_EQ(pictureFileFor(base, c.chosen, &relative), c.ok);
        // A refused path leaves relative empty.
        EXPECT_EQ(relative, c.relative);
    }
}

// A style change made on the primary object goes to every selected object; texts, names and places stay theirs.
TEST(DesignerModel, StyleChangesApplyToEverySelectedObject)
{
    // The two targets differ from a new text object: the text has size 12 and a bottom-right
    // alignment, and the barcode keeps its own size 9 and text.
    LayoutObject text = newObject(ObjectKind::Text, {0, 0});
    text.font.size = 12;
    text.align = Qt::AlignRight | Qt::AlignBottom;
    LayoutObject code = newObject(ObjectKind::Barcode, {0, 0});
    struct Case
    {
        const char *name;
        std::function<void(LayoutObject &)> change;
        std::function<bool(const LayoutObject &)> textAfter, codeAfter;
    };
    // Only the fields that differ between before and after are copied. Bold alone leaves size 12
    // and size 9 as they are. The centring case changes only the horizontal part, so the text
    // keeps AlignBottom. The barcode is checked only for the format. Text, name and geometry never
    // count as style.
    const Case cases[] = {
        {"bold only: each keeps its size", [](LayoutObject &o) { o.font.bold = true; },
         [](const LayoutObject &o) { return o.font.bold && o.font.size == 12; },
         [](const LayoutObject &o) { return o.font.bold && o.font.size == 9; }},
        {"centred across: the vertical alignment stays", [](LayoutObject &o) { o.align = Qt::AlignHCenter | Qt::AlignTop; },
         [](const LayoutObject &o) { return o.align == (Qt::AlignHCenter | Qt::AlignBottom); },
         [](const LayoutObject &o) { return o.align == (Qt::AlignHCenter | Qt::AlignTop); }},
        {"format and frame", [](LayoutObject &o) { o.format = QStringLiteral("number:2"); o.borders = BorderAll; },
         [](const LayoutObject &o) { return o.format == QStringLiteral("number:2") && o.borders == BorderAll; },
         [](const LayoutObject &o) { return o.format == QStringLiteral("number:2"); }},
        {"text, name and place are not style", [](LayoutObject &o) {
             o.text = QStringLiteral("inny");
             o.name = QStringLiteral("X");
             o.geometry.moveLeft(50);
         },
         [](const LayoutObject &o) { return o.text == QStringLiteral("Tekst") && o.name.isEmpty() && o.geometry.left() == 0; },
         [](const LayoutObject &o) { return o.text == QStringLiteral("12345678"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // before and after both start as a new text object, so the case's change is the only
        // difference between them.
        LayoutObject before = newObject(ObjectKind::Text, {0, 0});
        LayoutObject after = before;
        c.change(after);
        LayoutObject t = text, b = code;
        copyChangedStyle(before, after, t);
        copyChangedStyle(before, after, b);
        EXPECT_TRUE(c.textAfter(t));
        EXPECT_TRUE(c.codeAfter(b));
    }

    QTemporaryDir dir;
    DesignerModel m;
    ASSERT_TRUE(m.open(writeFile(dir, "st.fr3", kPage), nullptr));
    const int row = slotOf(m, BandKind::DataRow);
    m.select(row, 1);
    m.toggleSelection(row, 0); // the primary: "Nr"
    LayoutObject edited = *m.selected();
    edited.font.italic = true;
    edited.text = QStringLiteral("Nr [frxA.NR]");
    // applyToSelection sets the primary's own text and copies only the changed style to the other
    // selected objects, as one undo step.
    m.applyToSelection(edited);
    EXPECT_EQ(m.undoStack()->count(), 1);
    const auto &objects = m.bands()[size_t(row)].band->objects;
    EXPECT_TRUE(objects[0].font.italic && objects[1].font.italic);
    EXPECT_EQ(objects[0].text, QStringLiteral("Nr [frxA.NR]"));
    // Kwota gains the italic style but keeps its own text.
    EXPECT_EQ(objects[1].text, QStringLiteral("[frxA.KWOTA]"));
}
