#include "layout/ui/DesignerModel.h"
#include "layout/ui/DesignerPanels.h"
#include "layout/ui/DesignerWindow.h"

#include "dataset/DataSet.h"
#include "layout/ReportRenderer.h"
#include "testing/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "layout/ui/tests/DesignerTestSupport.h"

using namespace brx;
using namespace brx::layout;

namespace {

QString shippedLayouts()
{
    return QDir(qEnvironmentVariable("BRX_SOURCE_DIR")).filePath(QStringLiteral("reports/layouts"));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int bandOfKind(const DesignerModel &m, BandKind kind)
{
    for (int b = 0; b < int(m.bands().size()); ++b)
        if (m.bands()[size_t(b)].path.kind == kind)
            return b;
    return -1;
}

// Objects of a band whose left edge is at one of `xs`.
std::vector<int> objectsAt(const DesignerModel &m, int band, std::initializer_list<double> xs)
{
    std::vector<int> out;
    const auto &objects = m.bands()[size_t(band)].band->objects;
    for (int o = 0; o < int(objects.size()); ++o)
        for (double x : xs)
            if (qFuzzyCompare(objects[size_t(o)].geometry.x() + 1, x + 1))
                out.push_back(o);
    return out;
}

// The stock value on chosen days, as the report's query gives it: two days, the first with two prefixes.
struct StockValueData
{
    MemoryDataSet company{QStringLiteral("frxFirma"), {{QStringLiteral("ILCONM"), FieldType::Text}}};
    MemoryDataSet branch{QStringLiteral("frxOddz"),
                         {{QStringLiteral("IMBRKY"), FieldType::Text}, {QStringLiteral("IMBRNM"), FieldType::Text},
                          {QStringLiteral("IMADD1"), FieldType::Text}, {QStringLiteral("IMADD2"), FieldType::Text}}};
    MemoryDataSet values{QStringLiteral("frxWartMagNaDzien"),
                         {{QStringLiteral("DATASTANU"), FieldType::Date}, {QStringLiteral("CZASSTANU"), FieldType::Text},
                          {QStringLiteral("BREAKLVL"), FieldType::Text}, {QStringLiteral("DVBRNN"), FieldType::Integer},
                          {QStringLiteral("DVPRPR"), FieldType::Text}, {QStringLiteral("ILOSCPOZ"), FieldType::Integer},
                          {QStringLiteral("ILOSC"), FieldType::Decimal, 15, 2},
                          {QStringLiteral("WARTOSC"), FieldType::Decimal, 15, 2}}};
    DataSources sources;
    Variables variables{{QStringLiteral("BREAKLVL"), QStringLiteral("P")}, {QStringLiteral("NrOddz"), QStringLiteral("1")}};
    StockValueData()
    {
        company.appendRow({QStringLiteral("Firma Testowa")});
        branch.appendRow({QStringLiteral("01"), QStringLiteral("Łódź"), QStringLiteral("ul. Testowa 1"), QStringLiteral("90-001 Łódź")});
        values.appendRow({QDate(2024, 5, 1), QStringLiteral("08:00:00"), QStringLiteral("P"), 1, QStringLiteral("AA"), 3,
                          QStringLiteral("10.50"), QStringLiteral("100.10")});
        values.appendRow({QDate(2024, 5, 1), QStringLiteral("08:00:00"), QStringLiteral("P"), 1, QStringLiteral("BB"), 2,
                          QStringLiteral("4.25"), QStringLiteral("50.05")});
        values.appendRow({QDate(2024, 5, 2), QStringLiteral("08:00:00"), QStringLiteral("P"), 1, QStringLiteral("AA"), 4,
                          QStringLiteral("1.00"), QStringLiteral("20.00")});
        sources.add(QStringLiteral("frxFirma"), &company);
        sources.add(QStringLiteral("frxOddz"), &branch);
        sources.add(QStringLiteral("frxWartMagNaDzien"), &values);
    }
};

} // namespace

// Every shipped layout reads, writes and reads again to the same layout, and the written text is stable.
TEST(ShippedLayouts, RoundTripUnchanged)
{
    const QStringList files = QDir(shippedLayouts()).entryList({QStringLiteral("*.fr3")}, QDir::Files);
    ASSERT_GE(files.size(), 10);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        Layout first, second;
        LayoutError error;
        ASSERT_TRUE(loadLayoutFile(QDir(shippedLayouts()).filePath(file), &first, &error)) << error.message.toStdString();
        const QByteArray written = writeLayout(first);
        ASSERT_TRUE(parseLayout(written, &second, &error)) << error.message.toStdString();
        EXPECT_TRUE(first == second);
        EXPECT_EQ(writeLayout(second), written);
    }
}

// Every shipped layout opened in the designer, each band and object shown in the panels and every field of
// theirs gone through as a user may go through it (entered and confirmed with Enter, a box ticked and
// unticked, a choice made again as it was), then saved: every value of the file is kept.
// The layouts are gone through in four shares, one case each (every fourth file), so that each case stays
// short on a loaded machine.
static void goThroughShippedLayouts(int share)
{
    const QStringList files = QDir(shippedLayouts()).entryList({QStringLiteral("*.fr3")}, QDir::Files);
    ASSERT_GE(files.size(), 10);
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs; // nothing is shown
    DesignerWindow w;
    brx::layout::test::showActive(w);
    for (int at = share; at < files.size(); at += 4) {
        const QString &file = files[at];
        SCOPED_TRACE(file.toStdString());
        const QString path = brx::layout::test::writeFile(dir, file.toUtf8().constData(),
                                                          readAll(QDir(shippedLayouts()).filePath(file)));
        ASSERT_TRUE(w.openFile(path));
        const Layout opened = w.model().layout();
        int touched = 0;
        auto goThrough = [&](QWidget *panel) { touched += brx::layout::test::touchEveryField(panel); };
        for (int page = 0; page < int(opened.pages.size()); ++page) {
            w.showObject(page, -1, -1);
            for (int band = 0; band < int(w.model().bands().size()); ++band) {
                w.showObject(page, band, -1);
                goThrough(w.bandPanel());
                for (int object = 0; object < int(w.model().bands()[size_t(band)].band->objects.size()); ++object) {
                    w.showObject(page, band, object);
                    goThrough(w.objectPanel());
                }
            }
        }
        EXPECT_GE(touched, 20);
        EXPECT_TRUE(w.model().layout() == opened);
        ASSERT_TRUE(w.save());
        Layout saved;
        LayoutError error;
        ASSERT_TRUE(loadLayoutFile(path, &saved, &error)) << error.message.toStdString();
        EXPECT_TRUE(saved == opened);
        EXPECT_EQ(dialogs.shown().size(), 0);
    }
}

TEST(ShippedLayouts, GoneThroughInTheDesignerAndSavedKeepEveryValue1)
{
    goThroughShippedLayouts(0);
}

TEST(ShippedLayouts, GoneThroughInTheDesignerAndSavedKeepEveryValue2)
{
    goThroughShippedLayouts(1);
}

TEST(ShippedLayouts, GoneThroughInTheDesignerAndSavedKeepEveryValue3)
{
    goThroughShippedLayouts(2);
}

TEST(ShippedLayouts, GoneThroughInTheDesignerAndSavedKeepEveryValue4)
{
    goThroughShippedLayouts(3);
}

// The stock-value list gets a column of positions with a sum per day in place of its level column, and a
// report summary; every step undoes and redoes; the saved file prints the new column with the right sums.
TEST(ShippedLayouts, DesignerAddsAColumnWithAGroupSumAndABandThenThePrintShowsThem)
{
    QTemporaryDir dir;
    const QByteArray original = readAll(QDir(shippedLayouts()).filePath(QStringLiteral("WartMagazynuNaDzien.fr3")));
    ASSERT_FALSE(original.isEmpty());
    const QString path = brx::layout::test::writeFile(dir, "WartMagazynuNaDzien.fr3", original);
    DesignerModel m;
    QString error;
    ASSERT_TRUE(m.open(path, &error)) << error.toStdString();
    const Layout before = m.layout();
    const int header = bandOfKind(m, BandKind::DataHeader);
    const int row = bandOfKind(m, BandKind::DataRow);
    const int dayFooter = bandOfKind(m, BandKind::GroupFooter);
    ASSERT_GE(header, 0);
    ASSERT_GE(row, 0);
    ASSERT_GE(dayFooter, 0);

    // The level column (x 44..60: a frame and a text in the header and in the row) goes, in one step.
    const std::vector<int> headerLevel = objectsAt(m, header, {44, 45});
    const std::vector<int> rowLevel = objectsAt(m, row, {44, 45});
    ASSERT_EQ(headerLevel.size(), 2u);
    ASSERT_EQ(rowLevel.size(), 2u);
    m.select(header, headerLevel[0]);
    m.toggleSelection(header, headerLevel[1]);
    m.toggleSelection(row, rowLevel[0]);
    m.toggleSelection(row, rowLevel[1]);
    ASSERT_TRUE(m.deleteSelection());

    // The new column: a heading, the field in the row, the day's sum in the group footer.
    ASSERT_TRUE(m.addObject(ObjectKind::Text, header, QPointF(45, 0)));
    LayoutObject heading = *m.selected();
    heading.text = QStringLiteral("Pozycje");
    heading.geometry = QRectF(45, 0, 14, 7);
    heading.font.size = 7.5;
    heading.font.bold = true;
    heading.align = Qt::AlignRight | Qt::AlignVCenter;
    m.setSelectedObject(heading);
    ASSERT_TRUE(m.addField(row, QPointF(45, 0), QStringLiteral("[frxWartMagNaDzien.ILOSCPOZ]")));
    m.setSelectedGeometry(QRectF(45, 0, 14, 5));
    m.setSelectedFormat(QStringLiteral("number:0"));
    const std::vector<int> label = objectsAt(m, dayFooter, {1});
    ASSERT_EQ(label.size(), 1u);
    m.select(dayFooter, label[0]);
    m.setSelectedGeometry(QRectF(61, 0, 90, 6));
    ASSERT_TRUE(m.addField(dayFooter, QPointF(45, 0), QStringLiteral("[SUM(frxWartMagNaDzien.ILOSCPOZ)]")));
    m.setSelectedGeometry(QRectF(45, 0, 14, 6));

    // A report summary with the grand total.
    ASSERT_TRUE(m.addBand(NewBand::ReportSummary, QString(), &error)) << error.toStdString();
    const int summary = m.currentBand();
    ASSERT_EQ(m.bands()[size_t(summary)].path.kind, BandKind::ReportSummary);
    ASSERT_TRUE(m.addField(summary, QPointF(0, 1), QStringLiteral("Razem: [SUM(frxWartMagNaDzien.WARTOSC)]")));
    m.setSelectedGeometry(QRectF(0, 1, 188, 5));
    const Layout edited = m.layout();
    EXPECT_TRUE(m.isModified());

    // Undo goes back step by step to the file as it was; redo brings every step back.
    QUndoStack *stack = m.undoStack();
    stack->undo();
    stack->undo();
    EXPECT_EQ(bandOfKind(m, BandKind::ReportSummary), summary) << "the band stays while only its text is undone";
    EXPECT_TRUE(m.bands()[size_t(summary)].band->objects.empty());
    stack->undo();
    EXPECT_EQ(bandOfKind(m, BandKind::ReportSummary), -1);
    while (stack->canUndo())
        stack->undo();
    EXPECT_TRUE(m.layout() == before);
    EXPECT_FALSE(m.isModified());
    while (stack->canRedo())
        stack->redo();
    EXPECT_TRUE(m.layout() == edited);

    ASSERT_TRUE(m.save(&error)) << error.toStdString();
    EXPECT_FALSE(m.isModified());
    EXPECT_EQ(readAll(DesignerModel::backupPath(path)), original) << "the previous file is kept beside it";

    Layout saved;
    LayoutError le;
    ASSERT_TRUE(loadLayoutFile(path, &saved, &le)) << le.message.toStdString();
    EXPECT_TRUE(saved == edited);
    EXPECT_TRUE(readAll(path).contains("<layout version=\"1\""));

    StockValueData data;
    ReportRenderer renderer;
    ASSERT_TRUE(renderer.setLayout(saved, data.sources, data.variables, dir.path(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error)) << error.toStdString();
    ASSERT_EQ(renderer.pageCount(), 1);
    const QStringList texts = renderer.pageTexts(0);
    auto after = [&](const QString &first, int count) {
        const int at = int(texts.indexOf(first));
        return at < 0 ? QStringList() : texts.mid(at, count);
    };
    EXPECT_EQ(after(QStringLiteral("Data stanu"), 8),
              (QStringList{QStringLiteral("Data stanu"), QStringLiteral("Godzina"), QStringLiteral("Oddział"),
                           QStringLiteral("Prefiks"), QStringLiteral("Liczba pozycji"), QStringLiteral("Ilość"),
                           QStringLiteral("Wartość netto"), QStringLiteral("Pozycje")}));
    EXPECT_FALSE(texts.contains(QStringLiteral("Poziom")));
    EXPECT_EQ(after(QStringLiteral("BB"), 5), (QStringList{QStringLiteral("BB"), QStringLiteral("2"), QStringLiteral("4,25"),
                                                           QStringLiteral("50,05"), QStringLiteral("2")}));
    // Day sums: 3 + 2 positions and 100,10 + 50,05 on the first day; 4 and 20,00 on the second.
    EXPECT_EQ(after(QStringLiteral("Razem dzień 2024-05-01:"), 3),
              (QStringList{QStringLiteral("Razem dzień 2024-05-01:"), QStringLiteral("150,15"), QStringLiteral("5")}));
    EXPECT_EQ(after(QStringLiteral("Razem dzień 2024-05-02:"), 3),
              (QStringList{QStringLiteral("Razem dzień 2024-05-02:"), QStringLiteral("20,00"), QStringLiteral("4")}));
    EXPECT_TRUE(texts.contains(QStringLiteral("Razem: 170,15")));
}
