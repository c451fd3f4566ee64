/*
 * Tests of the designer's model and window against the small layout `kSmall`, each test writing
 * its own copy into a temporary folder so that saving touches no shared file. They cover how bands
 * stack under caption strips and how hit tests map sheet millimetres to bands, objects and resize
 * corners, then drag moves and resizes with their snapping and limits, saving and reading again,
 * and the open-error and unsaved-changes questions answered by `ScriptedDialogs`.
 */
#include "layout/ui/DesignerModel.h"
#include "layout/ui/DesignerWindow.h"

#include "testing/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "layout/ui/tests/DesignerTestSupport.h"

using namespace brx;
using namespace brx::layout;
using brx::layout::test::writeFile;

namespace {

// Two bands: a 10 mm page header and a 6 mm data row; "Kwota" spans x 150..190, so its right edge
// sits at the page's right limit that the move test clamps to.
const char *kSmall = R"(<layout><page size="A4" margins="10,10,10,10">
  <pageHeader height="10"><text name="Tytul" x="0" y="0" width="100" height="8" size="12">Tytuł</text></pageHeader>
  <data dataset="frxDok"><row height="6">
    <text name="Nr" x="0" y="0" width="40" height="6">[frxDok.NR]</text>
    <text name="Kwota" x="150" y="0" width="40" height="6" format="number:2">[frxDok.KWOTA]</text>
  </row></data>
</page></layout>)";

} // namespace

TEST(DesignerModel, BandsStackUnderCaptionsAndHitTestFindsObjects)
{
    QTemporaryDir dir;
    DesignerModel m;
    QString error;
    ASSERT_TRUE(m.open(writeFile(dir, "a.fr3", kSmall), &error)) << error.toStdString();
    ASSERT_EQ(m.bands().size(), 2u);
    EXPECT_EQ(m.bands()[0].caption, QStringLiteral("Nagłówek strony"));
    EXPECT_EQ(m.bands()[1].caption, QStringLiteral("Wiersz danych: frxDok"));
    // Each band is drawn below its own caption strip, so the row starts after two captions and the
    // 10 mm header.
    const double rowTop = DesignerModel::kCaptionHeight * 2 + 10;
    EXPECT_DOUBLE_EQ(m.bands()[1].top, rowTop);

    struct Case
    {
        const char *name;
        QPointF at;
        int band, object;
        bool handle;
    };
    // The resize corner is Kwota's bottom right (150 + 40, rowTop + 6); x 100 lies in the gap
    // between Nr (0..40) and Kwota; rowTop + 20 is past the 6 mm row.
    const Case cases[] = {
        {"title", {5, DesignerModel::kCaptionHeight + 2}, 0, 0, false},
        {"number", {10, rowTop + 3}, 1, 0, false},
        {"amount resize corner", {190, rowTop + 6}, 1, 1, true},
        {"empty band area", {100, rowTop + 3}, 1, -1, false},
        {"caption strip selects its band", {5, 1}, 0, -1, false},
        {"below the last band", {5, rowTop + 20}, -1, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = m.hitTest(c.at);
        EXPECT_EQ(hit.band, c.band);
        EXPECT_EQ(hit.object, c.object);
        EXPECT_EQ(hit.resizeHandle, c.handle);
    }
}

TEST(DesignerModel, MoveResizeAndEditThenSaveKeepsTheChanges)
{
    QTemporaryDir dir;
    DesignerModel m;
    QString error;
    const QString path = writeFile(dir, "b.fr3", kSmall);
    ASSERT_TRUE(m.open(path, &error));
    m.select(1, 0);
    ASSERT_TRUE(m.selected());
    m.beginGesture();
    // The delta is (12.3, 1.1) from an object at (0, 0): x snaps to 12.5 and y to 1.
    m.dragMove(QPointF(22.3, 21.1) - QPointF(10, 20)); // snaps to half millimetres
    m.endGesture();
    EXPECT_EQ(m.selected()->geometry, QRectF(12.5, 1, 40, 6));
    m.beginGesture();
    m.dragResize(QPointF(-100, -100)); // never below 1 mm
    m.endGesture();
    EXPECT_EQ(m.selected()->geometry.size(), QSizeF(1, 1));
    m.beginGesture();
    // After the resize the object is 1 mm wide, so the clamp leaves x at 189, as the re-read
    // geometry below confirms.
    m.dragMove(QPointF(500, 0)); // stays inside the page width
    m.endGesture();
    EXPECT_DOUBLE_EQ(m.selected()->geometry.right(), 190);
    m.setSelectedText(QStringLiteral("Nr: [frxDok.NR]"));
    FontSpec f = m.selected()->font;
    f.bold = true;
    f.size = 11;
    m.setSelectedFont(f);
    m.setSelectedFormat(QStringLiteral("date:dd.MM.yyyy"));
    EXPECT_TRUE(m.isModified());
    ASSERT_TRUE(m.save(&error)) << error.toStdString();
    EXPECT_FALSE(m.isModified());

    Layout reread;
    LayoutError le;
    ASSERT_TRUE(loadLayoutFile(path, &reread, &le));
    // The file's first data row is designer band 1, so its object 0 is the "Nr" moved and edited
    // above.
    const LayoutObject &o = reread.pages[0].data[0].row.objects[0];
    EXPECT_EQ(o.text, QStringLiteral("Nr: [frxDok.NR]"));
    EXPECT_TRUE(o.font.bold);
    EXPECT_DOUBLE_EQ(o.font.size, 11);
    EXPECT_EQ(o.format, QStringLiteral("date:dd.MM.yyyy"));
    EXPECT_EQ(o.geometry, QRectF(189, 1, 1, 1));
    // The rest of the layout is as it was.
    EXPECT_EQ(reread.pages[0].data[0].row.objects[1], m.layout().pages[0].data[0].row.objects[1]);
}

TEST(DesignerWindow, OpenErrorsAndUnsavedChangesGoThroughTheSeam)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    // The expected message is scripted before the call, so the missing file's error is answered
    // without a real dialog.
    dialogs.expectMessage(QStringLiteral("Brak pliku układu wydruku"));
    EXPECT_FALSE(w.openFile(dir.filePath(QStringLiteral("brak.fr3"))));

    const QString path = writeFile(dir, "c.fr3", kSmall);
    ASSERT_TRUE(w.openFile(path));
    w.model().select(1, 0);
    w.show();
    // The picture goes to BRX_BINARY_DIR, or to the temp folder when it is unset; nothing here
    // checks it.
    w.grab().save(QDir(qEnvironmentVariable("BRX_BINARY_DIR", QDir::tempPath())).filePath(QStringLiteral("designer.png")));
    w.model().select(1, 1);
    w.model().setSelectedText(QStringLiteral("zmienione"));
    // Cancel keeps the window open, No closes without saving.
    dialogs.expectMessage(QStringLiteral("Zapisać zmiany w układzie wydruku c.fr3"), DialogSeam::Answer::Cancel);
    // reject() on a modified layout asks to save first; Cancel must leave the window shown.
    w.open();
    w.reject();
    EXPECT_TRUE(w.isVisible());
    dialogs.expectMessage(QStringLiteral("Zapisać zmiany"), DialogSeam::Answer::No);
    w.reject();
    EXPECT_FALSE(w.isVisible());
    Layout reread;
    // Answering No closes without writing, so the file still holds the text from kSmall.
    ASSERT_TRUE(loadLayoutFile(path, &reread, nullptr));
    EXPECT_EQ(reread.pages[0].data[0].row.objects[1].text, QStringLiteral("[frxDok.KWOTA]"));
}

// A click selects the object under the mouse and fills the property panel; dragging moves it.
TEST(DesignerWindow, ClickSelectsAndDragMoves)
{
    QTemporaryDir dir;
    brx::testing::ScriptedDialogs dialogs;
    DesignerWindow w;
    ASSERT_TRUE(w.openFile(writeFile(dir, "d.fr3", kSmall)));
    DesignerCanvas *canvas = w.canvas();
    const double k = canvas->pixelsPerMm();
    const double rowTop = w.model().bands()[1].top;
    // Positions are given in sheet millimetres and turned into canvas pixels with pixelsPerMm, so
    // the test does not depend on the zoom.
    auto send = [&](QEvent::Type type, QPointF mm, Qt::MouseButtons buttons) {
        QMouseEvent e(type, mm * k, canvas->mapToGlobal(mm * k), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    };
    // x 5 lies inside "Nr" (0..40), so the press selects it and starts a drag.
    send(QEvent::MouseButtonPress, QPointF(5, rowTop + 3), Qt::LeftButton);
    ASSERT_TRUE(w.model().selected());
    EXPECT_EQ(w.model().selected()->name, QStringLiteral("Nr"));
    send(QEvent::MouseMove, QPointF(15, rowTop + 3), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(15, rowTop + 3), Qt::NoButton);
    // The 10 mm move takes Nr from x 0 to 10; a whole number needs no snapping.
    EXPECT_DOUBLE_EQ(w.model().selected()->geometry.x(), 10);
    // The trailing " *" in the title marks unsaved changes.
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" *")));
}
