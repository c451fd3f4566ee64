#include "layout/ui/DesignerPanels.h"
#include "layout/ui/DesignerWindow.h"
#include "layout/ui/FieldList.h"

#include "dataset/DataSet.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "layout/ui/tests/DesignerTestSupport.h"

using namespace brx;
using namespace brx::layout;
using brx::layout::test::writeFile;

namespace {

const char *kList = R"(<layout name="Lista dokumentów"><page>
  <pageHeader height="10"><text name="Tytul" x="0" y="0" width="100" height="8" size="12">Lista [OdDaty]</text></pageHeader>
  <data dataset="frxDok"><row height="6">
    <text name="Nr" x="0" y="0" width="40" height="6">[frxDok.NR]</text>
    <text name="Kwota" x="150" y="0" width="40" height="6" format="number:2">[frxDok.KWOTA]</text>
  </row></data>
</page></layout>)";

// The report's data as the runner hands it to the designer; previews are caught instead of shown.
struct ListData
{
    MemoryDataSet docs{QStringLiteral("frxDok"), {{QStringLiteral("NR"), FieldType::Text},
                                                 {QStringLiteral("KWOTA"), FieldType::Decimal, 15, 2},
                                                 {QStringLiteral("NAZWA POLA"), FieldType::Text}}};
    DesignerData data;
    QStringList previewed;
    ListData()
    {
        docs.appendRow({QStringLiteral("PZ/1"), QStringLiteral("1234.50"), QStringLiteral("a")});
        docs.appendRow({QStringLiteral("PZ/2"), QStringLiteral("0.05"), QStringLiteral("b")});
        data.dataSets = {{QStringLiteral("frxDok"), &docs}};
        data.variables = {{QStringLiteral("OdDaty"), QStringLiteral("2024-05-01")}};
        data.showPreview = [this](ReportRenderer &r, const QString &) { previewed = r.pageTexts(0); };
    }
};

QModelIndex fieldIndex(FieldList *list, const QString &dataSet, const QString &field)
{
    QAbstractItemModel *model = list->model();
    for (int top = 0; top < model->rowCount(); ++top) {
        const QModelIndex set = model->index(top, 0);
        if (set.data().toString() != dataSet)
            continue;
        for (int row = 0; row < model->rowCount(set); ++row)
            if (model->index(row, 0, set).data().toString().startsWith(field))
                return model->index(row, 0, set);
    }
    return QModelIndex();
}

void sendKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(to, &e);
}

} // namespace

// A field dragged from the list lands where it is dropped as a text showing it; undo takes it away again.
TEST(DesignerWindow, FieldsDragFromTheListOntoABand)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    ListData report;
    DesignerWindow w;
    w.setData(report.data);
    ASSERT_TRUE(w.openFile(writeFile(dir, "a.fr3", kList)));

    const QModelIndex spaced = fieldIndex(w.fieldList(), QStringLiteral("frxDok"), QStringLiteral("NAZWA POLA"));
    ASSERT_TRUE(spaced.isValid());
    std::unique_ptr<QMimeData> mime(w.fieldList()->model()->mimeData({spaced}));
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), QStringLiteral("[frxDok.\"NAZWA POLA\"]"));
    EXPECT_TRUE(fieldIndex(w.fieldList(), QStringLiteral("Zmienne"), QStringLiteral("OdDaty")).isValid());

    DesignerCanvas *canvas = w.canvas();
    const double k = canvas->pixelsPerMm();
    const double rowTop = w.model().bands()[1].top;
    // Qt delivers a drop only inside a real drag, so the test hands the list's drag data to the drop itself.
    EXPECT_FALSE(canvas->dropField(mime.get(), QPointF(60, w.model().sheetHeight() + 5) * k)) << "below the bands";
    ASSERT_TRUE(canvas->dropField(mime.get(), QPointF(60, rowTop + 1) * k));
    ASSERT_EQ(w.model().bands()[1].band->objects.size(), 3u);
    const LayoutObject &field = w.model().bands()[1].band->objects.back();
    EXPECT_EQ(field.text, QStringLiteral("[frxDok.\"NAZWA POLA\"]"));
    EXPECT_EQ(field.geometry.topLeft(), QPointF(60, 1));
    EXPECT_EQ(w.objectPanel()->textEdit()->toPlainText(), field.text) << "the new field is selected";
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" *")));

    w.action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(w.model().bands()[1].band->objects.size(), 2u);
    EXPECT_FALSE(w.windowTitle().endsWith(QStringLiteral(" *")));
    w.action(QStringLiteral("redo"))->trigger();
    EXPECT_EQ(w.model().bands()[1].band->objects.size(), 3u);
}

// Arrow keys move the selection, with Shift they resize it; Delete removes it; the toolbar inserts objects
// where the next click lands.
TEST(DesignerWindow, KeysAndToolbarEditTheSelection)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.openFile(writeFile(dir, "k.fr3", kList)));
    DesignerCanvas *canvas = w.canvas();
    w.model().select(1, 0);
    sendKey(canvas, Qt::Key_Right);
    sendKey(canvas, Qt::Key_Down);
    sendKey(canvas, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(w.model().selected()->geometry, QRectF(0.5, 0.5, 40.5, 6));
    EXPECT_EQ(w.model().undoStack()->count(), 3);

    w.action(QStringLiteral("delete"))->trigger();
    EXPECT_EQ(w.model().bands()[1].band->objects.size(), 1u);

    const double k = canvas->pixelsPerMm();
    w.action(QStringLiteral("insert.Kod"))->trigger();
    const QPointF at(20, w.model().bands()[0].top + 1);
    QMouseEvent press(QEvent::MouseButtonPress, at * k, canvas->mapToGlobal(at * k), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    ASSERT_TRUE(w.model().selected());
    EXPECT_EQ(w.model().selected()->kind, ObjectKind::Barcode);
    EXPECT_EQ(w.model().selected()->name, QStringLiteral("Kod1"));
    EXPECT_EQ(w.model().selected()->geometry.topLeft(), QPointF(20, 1));
    EXPECT_FALSE(canvas->insertKind()) << "one click places one object";
}

// Dragging over an empty place selects every object the frame touches, across bands; with Ctrl it adds.
TEST(DesignerWindow, RubberBandSelectsSeveralObjects)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.openFile(writeFile(dir, "r.fr3", kList)));
    DesignerCanvas *canvas = w.canvas();
    const double k = canvas->pixelsPerMm();
    auto mouse = [&](QEvent::Type type, QPointF mm, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        QMouseEvent e(type, mm * k, canvas->mapToGlobal(mm * k), Qt::LeftButton, buttons, modifiers);
        QCoreApplication::sendEvent(canvas, &e);
    };
    auto drag = [&](QPointF from, QPointF to, Qt::KeyboardModifiers modifiers) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    };
    const double headerTop = w.model().bands()[0].top, rowTop = w.model().bands()[1].top;
    // From below the title (8 mm high in a 10 mm header) down into the row, over both of its cells.
    drag(QPointF(30, headerTop + 9), QPointF(160, rowTop + 3), Qt::NoModifier);
    EXPECT_EQ(w.model().selection(), (std::vector<ObjectRef>{{1, 0}, {1, 1}}));
    drag(QPointF(120, headerTop + 9), QPointF(90, headerTop + 2), Qt::ControlModifier);
    EXPECT_EQ(w.model().selection(), (std::vector<ObjectRef>{{1, 0}, {1, 1}, {0, 0}}));
    // A plain click on an empty place selects only its band.
    drag(QPointF(100, rowTop + 3), QPointF(100, rowTop + 3), Qt::NoModifier);
    EXPECT_TRUE(w.model().selection().empty());
    EXPECT_EQ(w.model().currentBand(), 1);
}

// Delete with no object selected removes the selected band after asking; a picture file is chosen through the
// seam and named below the program folder.
TEST(DesignerWindow, DeleteABandAndChooseAPicture)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    ListData report;
    report.data.baseDir = dir.path();
    DesignerWindow w;
    w.setData(report.data);
    ASSERT_TRUE(w.openFile(writeFile(dir, "Reports/d.fr3", kList)));
    w.model().select(0, -1);
    dialogs.expectMessage(QStringLiteral("Usunąć pasmo „Nagłówek strony”"), DialogSeam::Answer::No);
    w.action(QStringLiteral("delete"))->trigger();
    EXPECT_EQ(w.model().bands().size(), 2u);
    dialogs.expectMessage(QStringLiteral("Usunąć pasmo „Nagłówek strony”"), DialogSeam::Answer::Yes);
    w.action(QStringLiteral("delete"))->trigger();
    ASSERT_EQ(w.model().bands().size(), 1u);

    ASSERT_TRUE(w.model().addObject(ObjectKind::Picture, 0, QPointF(1, 0)));
    writeFile(dir, "Reports/logo.png", "x");
    dialogs.expectOpenFile(dir.filePath(QStringLiteral("Reports/logo.png")));
    w.choosePictureFile();
    w.applyProperties();
    EXPECT_EQ(w.model().selected()->file, QStringLiteral("Reports/logo.png"));
    dialogs.expectOpenFile(QDir::tempPath() + QStringLiteral("/gdzies-indziej.png"));
    dialogs.expectMessage(QStringLiteral("Obraz musi leżeć w folderze programu"));
    QFile elsewhere(QDir::tempPath() + QStringLiteral("/gdzies-indziej.png"));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.close();
    w.choosePictureFile();
    elsewhere.remove();
    EXPECT_EQ(w.model().selected()->file, QStringLiteral("Reports/logo.png"));
}

// A new group takes its condition from the field chosen in the list; without a choice the user is told.
TEST(DesignerWindow, BandsAreAddedFromTheMenuWithTheFieldListsChoice)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    ListData report;
    DesignerWindow w;
    w.setData(report.data);
    ASSERT_TRUE(w.openFile(writeFile(dir, "b.fr3", kList)));
    w.model().select(1, -1); // the data row
    dialogs.expectMessage(QStringLiteral("Zaznacz w liście danych pole"));
    w.action(QStringLiteral("band.Group"))->trigger();
    EXPECT_EQ(w.model().bands().size(), 2u);

    w.fieldList()->setCurrentIndex(fieldIndex(w.fieldList(), QStringLiteral("frxDok"), QStringLiteral("NR")));
    w.action(QStringLiteral("band.Group"))->trigger();
    ASSERT_EQ(w.model().bands().size(), 3u);
    EXPECT_EQ(w.model().bands()[1].caption, QStringLiteral("Nagłówek grupy: frxDok.NR"));
    EXPECT_EQ(w.model().currentBand(), 1);

    dialogs.expectMessage(QStringLiteral("już jest"));
    w.action(QStringLiteral("band.PageHeader"))->trigger();
    w.action(QStringLiteral("band.ReportSummary"))->trigger();
    EXPECT_EQ(w.model().bands().back().caption, QStringLiteral("Podsumowanie raportu"));
}

// The preview prints the edited layout with the report's data; a fault is shown with its object, and saving
// a faulty layout asks first.
TEST(DesignerWindow, PreviewShowsTheEditedReportAndFaultsNameTheirObject)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    ListData report;
    DesignerWindow w;
    w.setData(report.data);
    const QString path = writeFile(dir, "p.fr3", kList);
    ASSERT_TRUE(w.openFile(path));
    w.model().select(1, 0);
    w.model().setSelectedText(QStringLiteral("Dok. [frxDok.NR]"));
    ASSERT_TRUE(w.preview());
    EXPECT_EQ(report.previewed, (QStringList{QStringLiteral("Lista 2024-05-01"), QStringLiteral("Dok. PZ/1"),
                                              QStringLiteral("1 234,50"), QStringLiteral("Dok. PZ/2"), QStringLiteral("0,05")}));

    w.model().select(1, 1);
    w.model().setSelectedText(QStringLiteral("[frxDok.BRAK]"));
    report.previewed.clear();
    dialogs.expectMessage(QStringLiteral("nie ma pola „BRAK”"));
    EXPECT_FALSE(w.preview());
    EXPECT_TRUE(report.previewed.isEmpty());
    ASSERT_EQ(w.problemList()->count(), 1);
    EXPECT_TRUE(w.problemList()->item(0)->text().contains(QStringLiteral("obiekt „Kwota”")));
    w.model().clearSelection();
    w.problemList()->setCurrentRow(0);
    ASSERT_TRUE(w.model().selected());
    EXPECT_EQ(w.model().selected()->name, QStringLiteral("Kwota")) << "choosing a fault selects its object";

    dialogs.expectMessage(QStringLiteral("zawiera błędy (1)"), DialogSeam::Answer::No);
    EXPECT_FALSE(w.save());
    Layout onDisk;
    ASSERT_TRUE(loadLayoutFile(path, &onDisk, nullptr));
    EXPECT_EQ(onDisk.pages[0].data[0].row.objects[1].text, QStringLiteral("[frxDok.KWOTA]"));

    // Mending the text clears the fault; then saving asks nothing.
    w.model().setSelectedText(QStringLiteral("[frxDok.KWOTA]"));
    EXPECT_EQ(w.problemList()->count(), 0);
    ASSERT_TRUE(w.save());
    ASSERT_TRUE(loadLayoutFile(path, &onDisk, nullptr));
    EXPECT_EQ(onDisk.pages[0].data[0].row.objects[0].text, QStringLiteral("Dok. [frxDok.NR]"));
}

// The designer on a shipped layout, as a user sees it (looked at under Xvfb as well).
TEST(DesignerWindow, ScreenshotOfAShippedLayout)
{
    brx::testing::ScriptedDialogs dialogs;
    ListData report;
    DesignerWindow w;
    w.setData(report.data);
    ASSERT_TRUE(w.openFile(QDir(qEnvironmentVariable("BRX_SOURCE_DIR")).filePath(QStringLiteral("reports/layouts/WartMagazynuNaDzien.fr3"))));
    w.show();
    // Two cells of the data row, chosen as a user would: a click and a Ctrl+click.
    DesignerCanvas *canvas = w.canvas();
    const double k = canvas->pixelsPerMm();
    const double rowTop = w.model().bands()[3].top;
    for (const auto &[x, modifiers] : {std::pair{62.0, Qt::NoModifier}, std::pair{125.0, Qt::ControlModifier}}) {
        const QPointF at(x, rowTop + 2);
        QMouseEvent press(QEvent::MouseButtonPress, at * k, canvas->mapToGlobal(at * k), Qt::LeftButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(canvas, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at * k, canvas->mapToGlobal(at * k), Qt::LeftButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(canvas, &release);
    }
    ASSERT_EQ(w.model().selection().size(), 2u);
    EXPECT_EQ(w.model().selected()->text, QStringLiteral("[frxWartMagNaDzien.ILOSC]"));
    EXPECT_EQ(w.objectPanel()->textEdit()->toPlainText(), QStringLiteral("[frxWartMagNaDzien.ILOSC]"));
    QCoreApplication::processEvents();
    const QString out = QDir(qEnvironmentVariable("BRX_BINARY_DIR", QDir::tempPath())).filePath(QStringLiteral("designer-shipped.png"));
    EXPECT_TRUE(w.grab().save(out));
    EXPECT_FALSE(w.model().isModified());
}

// The undo button keeps its caption, so the buttons after it stay where they are; the command is in its tooltip.
// Tab in the object's text goes on to the next field and leaves the text as it was.
TEST(DesignerWindow, ToolbarStaysInPlaceAndTabLeavesTheText)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.openFile(writeFile(dir, "t.fr3", kList)));
    w.show();
    QCoreApplication::processEvents();
    QAction *undo = w.action(QStringLiteral("undo"));
    QAction *cut = w.action(QStringLiteral("cut"));
    QWidget *cutButton = nullptr;
    for (QToolBar *bar : w.findChildren<QToolBar *>())
        if (QWidget *b = bar->widgetForAction(cut))
            cutButton = b;
    ASSERT_TRUE(cutButton);
    const QPoint before = cutButton->pos();
    EXPECT_FALSE(undo->isEnabled());

    w.model().select(1, 0);
    sendKey(w.canvas(), Qt::Key_Right);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.model().undoStack()->count(), 1);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("Cofnij"));
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Cofnij ") + w.model().undoStack()->undoText());
    EXPECT_EQ(cutButton->pos(), before);
    undo->trigger();
    EXPECT_EQ(w.model().selected()->geometry.x(), 0.0);
    EXPECT_TRUE(w.action(QStringLiteral("redo"))->isEnabled());

    QPlainTextEdit *text = w.objectPanel()->textEdit();
    const QString was = text->toPlainText();
    text->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(text->hasFocus());
    sendKey(text, Qt::Key_Tab);
    EXPECT_EQ(text->toPlainText(), was);
    EXPECT_FALSE(text->hasFocus());
}
