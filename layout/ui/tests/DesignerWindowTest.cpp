#include "layout/ui/DesignerPanels.h"
#include "layout/ui/DesignerWindow.h"
#include "layout/ui/FieldList.h"

#include "dataset/DataSet.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

#include "layout/ui/tests/DesignerTestSupport.h"

using namespace brx;
using namespace brx::layout;
using brx::layout::test::sendKey;
using brx::layout::test::showActive;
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

// Types `text` as key presses into the widget, which has the focus.
void typeText(QWidget *to, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(to, &e);
    }
}

// A click on the design sheet at `mm` (sheet millimetres).
void clickSheet(DesignerCanvas *canvas, const QPointF &mm)
{
    const QPointF at = mm * canvas->pixelsPerMm();
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &release);
}

// Selects all of a field's text and types `text` over it.
void retype(QWidget *field, const QString &text)
{
    field->setFocus();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        plain->selectAll();
    else if (auto *number = qobject_cast<QAbstractSpinBox *>(field))
        number->selectAll();
    else if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    typeText(field, text);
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

// A window closed with unsaved changes while faults are on show goes quietly: its model, which goes last,
// no longer tells the half-gone window of its undo steps going (the sanitizer build sees a use after free).
TEST(DesignerWindow, ClosingWithFaultsOnShowAndUnsavedChangesTouchesNothingGone)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    ListData report;
    {
        DesignerWindow w;
        w.setData(report.data);
        ASSERT_TRUE(w.openFile(writeFile(dir, "g.fr3", kList)));
        w.model().select(1, 1);
        w.model().setSelectedText(QStringLiteral("[frxDok.BRAK]"));
        EXPECT_FALSE(w.check());
        ASSERT_EQ(w.problemList()->count(), 1);
        EXPECT_TRUE(w.model().isModified());
    }
    EXPECT_EQ(dialogs.shown().size(), 0);
}

// What the reader would refuse is not saved at all, and nothing is asked: the save says why, the check marks
// the band or object at fault, and the file stays as it was.
TEST(DesignerWindow, ALayoutTheReaderWouldRefuseIsNotSavedAndTheUserIsToldWhy)
{
    struct Case
    {
        const char *name;
        std::function<void(DesignerModel &)> damage;
        const char *cause;
        int band; // where the problem list marks it
    };
    const Case cases[] = {
        {"a line drawn past the page's edge",
         [](DesignerModel &m) {
             ASSERT_TRUE(m.addObject(ObjectKind::Line, 1, QPointF(0, 1)));
             m.setSelectedGeometry(QRectF(QPointF(0, 1), QPointF(900, 1)));
         },
         "wychodzi poza stronę", 1},
        {"a detail band given its master's data set",
         [](DesignerModel &m) {
             m.select(1, -1);
             ASSERT_TRUE(m.addBand(NewBand::DetailData, QStringLiteral("frxPoz"), nullptr));
             m.select(2, -1);
             BandProperties p = m.bandProperties();
             p.dataset = QStringLiteral("frxDok");
             ASSERT_TRUE(m.setBandProperties(p));
         },
         "tego samego zbioru", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        brx::testing::ScriptedDialogs dialogs;
        ListData report;
        DesignerWindow w;
        w.setData(report.data);
        const QString path = writeFile(dir, "r.fr3", kList);
        ASSERT_TRUE(w.openFile(path));
        c.damage(w.model());
        dialogs.expectMessage(QStringLiteral("nie został zapisany"));
        EXPECT_FALSE(w.save());
        ASSERT_EQ(dialogs.shown().size(), 1) << "asked nothing more";
        EXPECT_TRUE(dialogs.lastText().contains(QString::fromUtf8(c.cause))) << dialogs.lastText().toStdString();
        EXPECT_TRUE(w.model().isModified());
        QFile onDisk(path);
        ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
        EXPECT_EQ(onDisk.readAll(), QByteArray(kList));
        ASSERT_GE(w.problemList()->count(), 1);
        EXPECT_TRUE(w.problemList()->item(0)->text().contains(QString::fromUtf8(c.cause)));
        w.model().clearSelection();
        w.problemList()->setCurrentRow(0);
        EXPECT_EQ(w.model().currentBand(), c.band) << "choosing the fault selects its band";
    }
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

// Values at the layout's limits, and others no short field would show whole: a title of 100 pt in a band of
// 350 mm, a position of many places, a frame 0 wide.
const char *kLimits = R"(<layout name="Granice"><page margins="10,10,10,10">
  <reportTitle height="350"><text name="Tytul" x="62.666666666666664" y="0" width="100" height="40" size="100">Tytuł</text>
    <line name="Kreska" x1="0" y1="45" x2="190" y2="45" lineWidth="0.25"/>
    <rect name="Zero" x="0" y="50" width="0" height="10"/></reportTitle>
  <data dataset="frxDok"><row height="6"><text name="Nr" x="0" y="0" width="40" height="6" size="7.5">[frxDok.NR]</text></row></data>
</page></layout>)";

// Every field shows the value the layout holds; a value within the layout's limits is taken as typed, one past
// them is refused with a message naming the limit, and the field and the layout keep the old value.
TEST(DesignerWindow, FieldsTakeWhatTheLayoutAllowsAndRefuseWhatItDoesNot)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    const QString path = writeFile(dir, "g.fr3", kLimits);
    ASSERT_TRUE(w.openFile(path));
    showActive(w);
    const Layout opened = w.model().layout();
    auto box = [&](QWidget *panel, const char *name) { return panel->findChild<QDoubleSpinBox *>(QLatin1String(name)); };
    auto title = [&] { return w.model().bands()[0].band->objects[0]; };

    clickSheet(w.canvas(), QPointF(70, w.model().bands()[0].top + 5));
    ASSERT_TRUE(w.model().selected());
    ASSERT_EQ(w.model().selected()->name, QStringLiteral("Tytul"));
    EXPECT_EQ(box(w.objectPanel(), "size")->text(), QStringLiteral("100"));
    EXPECT_EQ(box(w.objectPanel(), "x")->text(), QStringLiteral("62,666666666666664 mm"));
    EXPECT_EQ(box(w.bandPanel(), "height")->text(), QStringLiteral("350 mm"));

    struct Case
    {
        const char *name;
        QWidget *panel;
        const char *field;
        QString typed;
        const char *refusal; // empty: taken
        std::function<double()> held;
        double expected;
    };
    auto height = [&] { return w.model().bands()[0].band->height; };
    const Case cases[] = {
        {"the largest font", w.objectPanel(), "size", QStringLiteral("400"), "", [&] { return title().font.size; }, 400},
        {"a font past it", w.objectPanel(), "size", QStringLiteral("500"), "rozmiar czcionki 500 pt poza zakresem od 1 do 400 pt",
         [&] { return title().font.size; }, 400},
        {"a font below the smallest", w.objectPanel(), "size", QStringLiteral("0,5"), "od 1 do 400 pt",
         [&] { return title().font.size; }, 400},
        {"a font of two places", w.objectPanel(), "size", QStringLiteral("8,25"), "", [&] { return title().font.size; }, 8.25},
        {"a position of two places, typed with a point", w.objectPanel(), "x", QStringLiteral("20.25"), "",
         [&] { return title().geometry.x(); }, 20.25},
        {"a position past the page's edge", w.objectPanel(), "x", QStringLiteral("900"), "wychodzi poza stronę, która sięga od -10 do 200 mm",
         [&] { return title().geometry.x(); }, 20.25},
        {"into the left margin", w.objectPanel(), "x", QStringLiteral("-10"), "", [&] { return title().geometry.x(); }, -10},
        {"a band of the largest height", w.bandPanel(), "height", QStringLiteral("5000"), "", height, 5000},
        {"a band past it", w.bandPanel(), "height", QStringLiteral("6000"), "wysokość pasma 6000 mm poza zakresem od 0 do 5000 mm",
         height, 5000},
        {"a band that leaves the title's frame below it and the paper", w.bandPanel(), "height", QStringLiteral("300,5"),
         "obiekt „Tytul”: obiekt od y=4900 mm o wysokości 40 mm", height, 5000},
    };
    // The last case needs the title low in the band: it is moved first, far below the paper's 297 mm.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (QString::fromUtf8(c.name).startsWith(QStringLiteral("a band that leaves"))) {
            auto *y = box(w.objectPanel(), "y");
            retype(y, QStringLiteral("4900"));
            sendKey(y, Qt::Key_Return);
            ASSERT_EQ(title().geometry.y(), 4900.0);
        }
        const int steps = w.model().undoStack()->count();
        QDoubleSpinBox *field = box(c.panel, c.field);
        ASSERT_TRUE(field);
        const QString shownBefore = field->text();
        if (*c.refusal)
            dialogs.expectMessage(QString::fromUtf8(c.refusal));
        retype(field, c.typed);
        sendKey(field, Qt::Key_Return);
        EXPECT_EQ(c.held(), c.expected);
        if (*c.refusal) {
            EXPECT_EQ(w.model().undoStack()->count(), steps);
            EXPECT_EQ(field->text(), shownBefore) << "the field keeps the old value";
            EXPECT_TRUE(dialogs.lastText().contains(QStringLiteral("nie została przyjęta"))) << dialogs.lastText().toStdString();
        } else {
            EXPECT_EQ(w.model().undoStack()->count(), steps + 1);
        }
        EXPECT_EQ(dialogs.pending(), 0);
    }
    ASSERT_TRUE(w.save());
    Layout saved;
    ASSERT_TRUE(loadLayoutFile(path, &saved, nullptr));
    EXPECT_EQ(saved.pages[0].reportTitle->height, 5000.0);
    EXPECT_EQ(saved.pages[0].reportTitle->objects[0].font.size, 8.25);
    EXPECT_EQ(saved.pages[0].reportTitle->objects[0].geometry, QRectF(-10, 4900, 100, 40));
    EXPECT_FALSE(saved == opened);
}

// A user who only goes through the fields changes nothing, however many places a value has: a field entered
// and left or confirmed with Enter, a box ticked and unticked, a choice made again as it was.
TEST(DesignerWindow, FieldsOnlyTouchedChangeNothing)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.openFile(writeFile(dir, "t.fr3", kLimits)));
    showActive(w);
    const Layout opened = w.model().layout();
    const double top = w.model().bands()[0].top;
    int touched = 0;
    for (const QPointF &at : {QPointF(70, top + 5), QPointF(100, top + 45), QPointF(0.2, top + 55)}) {
        clickSheet(w.canvas(), at);
        ASSERT_TRUE(w.model().selected());
        SCOPED_TRACE(w.model().selected()->name.toStdString());
        for (QWidget *panel : std::initializer_list<QWidget *>{w.bandPanel(), w.objectPanel()})
            touched += brx::layout::test::touchEveryField(panel);
        w.canvas()->setFocus();
    }
    EXPECT_GE(touched, 40);
    EXPECT_TRUE(w.model().layout() == opened);
    EXPECT_EQ(dialogs.shown().size(), 0);
}

// A typed edit in the object panel applies when it is committed: the focus leaving the field (for the sheet,
// also by a click on another object), Enter, a box ticked, a number stepped. Each is one undo step, and undo
// takes it back. A toolbar command commits the field still being typed in first.
TEST(DesignerWindow, PanelEditsApplyWhenCommittedEachAsOneUndoStep)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    ListData report;
    DesignerWindow w;
    w.setData(report.data);
    const QString path = writeFile(dir, "e.fr3", kList);
    ASSERT_TRUE(w.openFile(path));
    showActive(w);
    ObjectPanel *panel = w.objectPanel();
    QUndoStack *stack = w.model().undoStack();
    auto rowObject = [&](int index) { return w.model().bands()[1].band->objects[size_t(index)]; };
    const double rowTop = w.model().bands()[1].top;

    clickSheet(w.canvas(), QPointF(5, rowTop + 3)); // "Nr"
    QPlainTextEdit *text = panel->textEdit();
    retype(text, QStringLiteral("Nr: [frxDok.NR]"));
    ASSERT_TRUE(text->hasFocus());
    EXPECT_EQ(rowObject(0).text, QStringLiteral("[frxDok.NR]")) << "nothing applies while typing";
    w.canvas()->setFocus();
    EXPECT_EQ(rowObject(0).text, QStringLiteral("Nr: [frxDok.NR]"));
    EXPECT_EQ(stack->count(), 1);
    w.action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(rowObject(0).text, QStringLiteral("[frxDok.NR]"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("[frxDok.NR]"));

    // Typed, then another object clicked: the text stays with the object it was typed for.
    retype(text, QStringLiteral("Dok. [frxDok.NR]"));
    clickSheet(w.canvas(), QPointF(160, rowTop + 3));
    EXPECT_EQ(rowObject(0).text, QStringLiteral("Dok. [frxDok.NR]"));
    ASSERT_TRUE(w.model().selected());
    EXPECT_EQ(w.model().selected()->name, QStringLiteral("Kwota"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("[frxDok.KWOTA]"));

    // Enter commits the text and keeps the focus; Shift+Enter breaks the line.
    retype(text, QStringLiteral("Kwota:"));
    sendKey(text, Qt::Key_Return, Qt::ShiftModifier);
    typeText(text, QStringLiteral("[frxDok.KWOTA]"));
    EXPECT_EQ(rowObject(1).text, QStringLiteral("[frxDok.KWOTA]"));
    sendKey(text, Qt::Key_Return);
    EXPECT_EQ(rowObject(1).text, QStringLiteral("Kwota:\n[frxDok.KWOTA]"));
    EXPECT_TRUE(text->hasFocus());

    // A number typed and Enter, a number stepped, a box ticked: one step each.
    const int before = stack->count();
    auto *x = panel->findChild<QDoubleSpinBox *>(QStringLiteral("x"));
    ASSERT_TRUE(x);
    retype(x, QStringLiteral("120,5"));
    EXPECT_EQ(rowObject(1).geometry.x(), 150.0) << "nothing applies while typing";
    sendKey(x, Qt::Key_Return);
    EXPECT_EQ(rowObject(1).geometry.x(), 120.5);
    sendKey(x, Qt::Key_Up);
    EXPECT_EQ(rowObject(1).geometry.x(), 121.0);
    panel->findChild<QCheckBox *>(QStringLiteral("bold"))->click();
    EXPECT_TRUE(rowObject(1).font.bold);
    EXPECT_EQ(stack->count(), before + 3);
    w.action(QStringLiteral("undo"))->trigger();
    EXPECT_FALSE(rowObject(1).font.bold);
    EXPECT_EQ(rowObject(1).geometry.x(), 121.0);

    // A format typed, then saved from the toolbar with the focus still in the field: saved with it.
    auto *format = panel->findChild<QLineEdit *>(QStringLiteral("format"));
    ASSERT_TRUE(format);
    retype(format, QStringLiteral("number:0"));
    w.action(QStringLiteral("save"))->trigger();
    Layout onDisk;
    ASSERT_TRUE(loadLayoutFile(path, &onDisk, nullptr));
    const LayoutObject &saved = onDisk.pages[0].data[0].row.objects[1];
    EXPECT_EQ(saved.format, QStringLiteral("number:0"));
    EXPECT_EQ(saved.text, QStringLiteral("Kwota:\n[frxDok.KWOTA]"));
    EXPECT_EQ(onDisk.pages[0].data[0].row.objects[0].text, QStringLiteral("Dok. [frxDok.NR]"));
    EXPECT_FALSE(w.model().isModified());
}

// The band panel commits in the same way; a data band emptied of its data set is refused with a message and
// shows its data set again.
TEST(DesignerWindow, BandEditsApplyWhenCommittedAndARefusalIsTold)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.openFile(writeFile(dir, "b.fr3", kList)));
    showActive(w);
    clickSheet(w.canvas(), QPointF(100, w.model().bands()[1].captionTop + 1)); // the data row
    BandPanel *panel = w.bandPanel();
    auto *height = panel->findChild<QDoubleSpinBox *>(QStringLiteral("height"));
    ASSERT_TRUE(height);
    retype(height, QStringLiteral("12"));
    sendKey(height, Qt::Key_Return);
    EXPECT_EQ(w.model().bands()[1].band->height, 12.0);
    EXPECT_EQ(w.model().undoStack()->count(), 1);

    auto *dataset = panel->findChild<QComboBox *>(QStringLiteral("dataset"));
    ASSERT_TRUE(dataset);
    dataset->setFocus();
    dataset->lineEdit()->selectAll();
    sendKey(dataset->lineEdit(), Qt::Key_Delete);
    dialogs.expectMessage(QStringLiteral("Pasmo danych musi mieć zbiór danych"));
    w.canvas()->setFocus();
    EXPECT_EQ(dataset->currentText(), QStringLiteral("frxDok"));
    EXPECT_EQ(w.model().undoStack()->count(), 1);
}

// A data set typed into the band's field and confirmed with Enter applies, as every other field does, and is
// saved; one of the list chosen applies too.
TEST(DesignerWindow, TheBandsDataSetAppliesOnEnter)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    const QString path = writeFile(dir, "d.fr3", kList);
    ASSERT_TRUE(w.openFile(path));
    showActive(w);
    clickSheet(w.canvas(), QPointF(100, w.model().bands()[1].captionTop + 1)); // the data row
    auto *dataset = w.bandPanel()->findChild<QComboBox *>(QStringLiteral("dataset"));
    ASSERT_TRUE(dataset);
    // Keys go to the focused field, as a person's do.
    dataset->setFocus();
    dataset->lineEdit()->selectAll();
    typeText(QApplication::focusWidget(), QStringLiteral("frxPoz"));
    sendKey(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.model().bandProperties().dataset, QStringLiteral("frxPoz"));
    EXPECT_EQ(w.model().undoStack()->count(), 1);
    EXPECT_EQ(dataset->currentText(), QStringLiteral("frxPoz"));
    EXPECT_TRUE(dataset->hasFocus());

    ASSERT_TRUE(w.save());
    Layout onDisk;
    ASSERT_TRUE(loadLayoutFile(path, &onDisk, nullptr));
    EXPECT_EQ(onDisk.pages[0].data[0].dataset, QStringLiteral("frxPoz"));
}

// Keys as the window system delivers them (the shortcut check first, then the focused field): a new name, a
// name of the list in other letter case and the start of one (completed in the field as it is typed) apply on
// Enter as the field shows them.
TEST(DesignerWindow, TheBandsDataSetAppliesOnEnterAsTheFieldShowsIt)
{
    const char *twoLists = R"(<layout name="Dwie listy"><page>
  <data dataset="frxDok"><row height="6"><text name="Nr" x="0" y="0" width="40" height="6">[frxDok.NR]</text></row></data>
  <data dataset="frxPozycje"><row height="7"><text name="Poz" x="0" y="0" width="40" height="6">[frxPozycje.NR]</text></row></data>
</page></layout>)";
    const struct
    {
        const char *typed;
        const char *applied;
    } cases[] = {
        {"frxNowy", "frxNowy"},
        {"FRXPOZYCJE", "frxPozycje"},
        {"frxP", "frxPozycje"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QTemporaryDir dir;
        brx::testing::ScriptedDialogs dialogs;
        DesignerWindow w;
        ASSERT_TRUE(w.openFile(writeFile(dir, "d.fr3", twoLists)));
        showActive(w);
        clickSheet(w.canvas(), QPointF(100, w.model().bands()[0].captionTop + 1)); // the first data row
        ASSERT_EQ(w.model().bandProperties().dataset, QStringLiteral("frxDok"));
        auto *dataset = w.bandPanel()->findChild<QComboBox *>(QStringLiteral("dataset"));
        ASSERT_TRUE(dataset);
        dataset->setFocus();
        dataset->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w.model().bandProperties().dataset, QString::fromLatin1(c.applied));
        EXPECT_EQ(dataset->currentText(), QString::fromLatin1(c.applied));
        EXPECT_EQ(w.model().undoStack()->count(), 1);
    }
}

// The check's list shows a fault's whole reason, however long: wrapped to the list's width, and in the tooltip.
TEST(DesignerWindow, TheCheckShowsAFaultsWholeReason)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    ListData report;
    DesignerWindow w;
    w.setData(report.data);
    ASSERT_TRUE(w.openFile(writeFile(dir, "c.fr3", kList)));
    w.resize(900, 700);
    showActive(w);
    w.model().select(1, 0);
    w.model().setSelectedText(QStringLiteral("[") + QString(120, QLatin1Char('(')) + QStringLiteral("frxDok.NR")
                              + QString(120, QLatin1Char(')')) + QStringLiteral("]"));
    EXPECT_FALSE(w.check());
    QListWidget *list = w.problemList();
    ASSERT_EQ(list->count(), 1);
    QListWidgetItem *item = list->item(0);
    const QString reason = item->text();
    EXPECT_TRUE(reason.contains(QStringLiteral("100"))) << reason.toStdString();
    EXPECT_EQ(item->toolTip(), reason);
    QCoreApplication::processEvents();
    const int width = list->fontMetrics().horizontalAdvance(reason);
    ASSERT_GT(width, list->viewport()->width()) << "a reason longer than the list is wide";
    const QRect shown = list->visualItemRect(item);
    EXPECT_LE(shown.width(), list->viewport()->width());
    // As many lines as the reason needs at that width, at the least.
    const int lines = (width + list->viewport()->width() - 1) / list->viewport()->width();
    EXPECT_GE(shown.height(), lines * list->fontMetrics().height());
}

// The wheel turned over the panel scrolls it: a number box or a choice under the mouse changes only when it
// has the focus.
TEST(DesignerWindow, TheWheelChangesAFieldOnlyWithTheFocus)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.openFile(writeFile(dir, "w.fr3", kList)));
    showActive(w);
    clickSheet(w.canvas(), QPointF(5, w.model().bands()[1].top + 3));
    auto *x = w.objectPanel()->findChild<QDoubleSpinBox *>(QStringLiteral("x"));
    auto *align = w.objectPanel()->findChild<QComboBox *>(QStringLiteral("align"));
    auto *height = w.bandPanel()->findChild<QDoubleSpinBox *>(QStringLiteral("height"));
    ASSERT_TRUE(x && align && height);
    auto turn = [](QWidget *field) {
        QWheelEvent wheel(QPointF(5, 5), field->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(field, &wheel);
        return wheel.isAccepted();
    };
    for (QWidget *field : std::initializer_list<QWidget *>{x, align, height}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_FALSE(turn(field)) << "left to the scrolling panel";
    }
    EXPECT_EQ(w.model().undoStack()->count(), 0);
    EXPECT_EQ(x->value(), 0.0);
    EXPECT_EQ(align->currentIndex(), 0);

    x->setFocus();
    EXPECT_TRUE(turn(x));
    EXPECT_EQ(w.model().selected()->geometry.x(), 0.5);
    EXPECT_EQ(w.model().undoStack()->count(), 1);
}

// On a screen smaller than the window's usual size the window fits it, and every field and button of the
// panels can be scrolled into view. (Tests run on the offscreen screen, 800 x 600: smaller than 1366 x 768.)
TEST(DesignerWindow, FitsTheScreenAndEveryPanelFieldScrollsIntoView)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.openFile(writeFile(dir, "s.fr3", kList)));
    w.model().select(1, 0);
    showActive(w);
    const QRect room = w.screen()->availableGeometry();
    EXPECT_LE(w.width(), room.width());
    EXPECT_LE(w.height(), room.height());

    QScrollArea *scroll = nullptr;
    for (QScrollArea *area : w.findChildren<QScrollArea *>())
        if (area->widget() && area->widget()->isAncestorOf(w.objectPanel()))
            scroll = area;
    ASSERT_TRUE(scroll);
    int fields = 0;
    for (QWidget *panel : std::initializer_list<QWidget *>{w.bandPanel(), w.objectPanel()}) {
        for (QWidget *field : panel->findChildren<QWidget *>()) {
            if (field->focusPolicy() == Qt::NoFocus || !field->isVisibleTo(panel) || field->focusProxy())
                continue;
            SCOPED_TRACE(field->objectName().toStdString() + " " + field->metaObject()->className());
            ++fields;
            // The whole field, not only its text cursor, which is all that ensureWidgetVisible() looks at.
            const QRect in(field->mapTo(scroll->widget(), QPoint(0, 0)), field->size());
            scroll->ensureVisible(in.center().x(), in.center().y(), in.width() / 2 + 1, in.height() / 2 + 1);
            const QRect at(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(at));
        }
    }
    EXPECT_GE(fields, 28);
}
