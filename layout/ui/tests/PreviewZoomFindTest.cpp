#include "PreviewFixture.h"

#include "layout/ui/PreviewFind.h"
#include "layout/ui/PreviewWindow.h"
#include "layout/ui/PreviewZoom.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QWheelEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::layout;
using brx::layout::test::CityList;

TEST(PreviewZoom, StepsFrom25To400)
{
    struct Case { const char *name; double from, in, out; };
    const Case cases[] = {
        {"from 100 %", 1.0, 1.25, 0.75},
        {"between steps", 0.9, 1.0, 0.75},
        {"a fitted 63 %", 0.63, 0.75, 0.5},
        {"the smallest stays", 0.25, 0.5, 0.25},
        {"the largest stays", 4.0, 4.0, 3.0},
        {"below the smallest", 0.1, 0.25, 0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(PreviewZoom::stepIn(c.from), c.in);
        EXPECT_DOUBLE_EQ(PreviewZoom::stepOut(c.from), c.out);
    }
}

TEST(PreviewZoom, FitsAndPagesSideBySide)
{
    using M = PreviewZoom::Mode;
    // An A4 page at 96 dpi is 793.7 x 1122.5 pixels; margins 10 around, 12 between two pages.
    const QSizeF a4(793.7, 1122.5);
    struct Case { const char *name; M mode; double factor; QSizeF viewport; bool two; PreviewZoom::View expected; };
    const Case cases[] = {
        {"fit width", M::FitWidth, 1, {1000, 700}, true, {980 / 793.7, 1}},
        {"fit width never two pages", M::FitWidth, 1, {3000, 700}, true, {2980 / 793.7, 1}},
        {"fit width of a huge window stops at 400 %", M::FitWidth, 1, {5000, 700}, true, {4.0, 1}},
        {"fit page, tall window: the width decides, one page", M::FitPage, 1, {900, 2000}, true, {880 / 793.7, 1}},
        {"fit page, wide window: two pages as large as one", M::FitPage, 1, {2000, 900}, true, {880 / 1122.5, 2}},
        {"fit page, wide window, one page report", M::FitPage, 1, {2000, 900}, false, {880 / 1122.5, 1}},
        {"fit page, two would be smaller: one", M::FitPage, 1, {1200, 900}, true, {880 / 1122.5, 1}},
        {"100 % in a wide window: two", M::Factor, 1, {1700, 900}, true, {1.0, 2}},
        {"100 % in a narrow window: one", M::Factor, 1, {1500, 900}, true, {1.0, 1}},
        {"a factor above 400 % is 400 %", M::Factor, 9, {1000, 900}, true, {4.0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewZoom::View expected = c.expected;
        const PreviewZoom::View v = PreviewZoom::view(c.mode, c.factor, a4, c.viewport, c.two);
        EXPECT_NEAR(v.factor, expected.factor, 1e-6);
        EXPECT_EQ(v.columns, expected.columns);
    }
}

namespace {
// Dark pixels of `image` inside `r`.
int inkIn(const QImage &image, const QRect &r)
{
    int dark = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}
} // namespace

TEST(PreviewFind, PlacesOnAPageWithPolishLettersAndWhereTheyStand)
{
    CityList data;
    auto renderer = data.prepare();
    RendererReport report(renderer.get(), QStringLiteral("Lista"));
    PreviewFind find(&report);

    // "łódź" in lower case finds the page header on every page and the city's group heading.
    find.setText(QStringLiteral("łódź"));
    int headings = 0;
    for (int p = 0; p < report.pageCount(); ++p) {
        const QList<FindHit> hits = find.hitsOn(p);
        ASSERT_GE(hits.size(), 1) << "page " << p + 1;
        EXPECT_EQ(renderer->pageTexts(p).first(), QStringLiteral("Zestawienie części – Łódź i okolice"));
        headings += int(hits.size()) - 1;
    }
    EXPECT_EQ(headings, 1);

    // Where it stands: after "Zestawienie części – " in the header's font, left-aligned; as wide as "Łódź".
    const PrintedText header = report.printedTexts(0).first();
    const QList<QRectF> rects = find.hitRects(find.hitsOn(0).first());
    ASSERT_EQ(rects.size(), 1);
    const QFontMetricsF fm(header.font);
    EXPECT_NEAR(rects[0].left(), header.rect.left() + fm.horizontalAdvance(QStringLiteral("Zestawienie części – ")) / 100, 0.3);
    EXPECT_NEAR(rects[0].width(), fm.horizontalAdvance(QStringLiteral("Łódź")) / 100, 0.3);
    EXPECT_GE(rects[0].top(), header.rect.top() - 0.01);
    EXPECT_LE(rects[0].bottom(), header.rect.bottom() + 1);

    // A right-aligned number: the last characters end at the frame's right edge.
    find.setText(QStringLiteral(",50"));
    const QList<FindHit> prices = find.hitsOn(0);
    ASSERT_FALSE(prices.isEmpty());
    const PrintedText price = report.printedTexts(0)[prices.first().text];
    EXPECT_NEAR(find.hitRects(prices.first()).first().right(), price.rect.right(), 0.3);

    // Ink: the page painted at 4 pixels per millimetre has the letters inside the marked place.
    QImage page(QSize(840, 1188), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.scale(4, 4);
        report.paintPage(0, p);
    }
    const QRectF r = rects[0];
    EXPECT_GT(inkIn(page, QRect(QPoint(int(r.left() * 4), int(r.top() * 4)), QPoint(int(r.right() * 4), int(r.bottom() * 4)))), 30);
}

TEST(PreviewFind, TextInTwoLinesOfAWrappedFrameGivesTwoRectangles)
{
    PrintedText t;
    t.text = QStringLiteral("Uszczelka głowicy cylindrów silnika");
    t.font.setFamily(QStringLiteral("DejaVu Sans"));
    t.font.setPixelSize(318);
    t.flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    t.rect = QRectF(20, 50, 30, 20); // 30 mm: "Uszczelka głowicy" fits, the rest goes below
    const int start = int(t.text.indexOf(QStringLiteral("głowicy cylindrów")));
    const QList<QRectF> rects = PreviewFind::textRects(t, start, 17);
    ASSERT_EQ(rects.size(), 2);
    EXPECT_GT(rects[0].left(), 20.5);
    EXPECT_NEAR(rects[1].left(), 20, 0.01);
    EXPECT_GT(rects[1].top(), rects[0].top() + 2);
}

TEST(PreviewFind, NextAndPreviousAcrossPagesWrapRound)
{
    CityList data;
    auto renderer = data.prepare();
    ASSERT_GE(renderer->pageCount(), 3);
    RendererReport report(renderer.get(), QStringLiteral("Lista"));
    PreviewFind find(&report);
    find.setText(QStringLiteral("ŻARÓWKA"));
    // Every tenth of the rows is a bulb: walking forward visits each once and comes back to the first.
    std::optional<FindHit> first = find.next(0, std::nullopt), at = first;
    ASSERT_TRUE(first);
    QStringList seen;
    do {
        seen << report.printedTexts(at->page)[at->text].text;
        const std::optional<FindHit> following = find.next(at->page, at);
        ASSERT_TRUE(following);
        if (!(*following == *first)) {
            EXPECT_FALSE(following->page < at->page) << "forward stays in page order until it wraps";
        }
        at = following;
    } while (!(*at == *first) && seen.size() < 100);
    QStringList expected;
    for (int n = 10; n <= CityList::kRows; n += 10)
        expected << QStringLiteral("Żarówka H7 nr %1").arg(n);
    EXPECT_EQ(seen, expected);

    // Backwards from the first comes the last.
    const std::optional<FindHit> last = find.previous(0, first);
    ASSERT_TRUE(last);
    EXPECT_EQ(report.printedTexts(last->page)[last->text].text, expected.last());
    // Starting on the last page without a place: the first place on or after it, wrapping to the start.
    const std::optional<FindHit> fromLastPage = find.next(report.pageCount() - 1, std::nullopt);
    ASSERT_TRUE(fromLastPage);
    EXPECT_TRUE(fromLastPage->page == report.pageCount() - 1 || *fromLastPage == *first);

    // Case counts only when asked to.
    find.setCaseSensitive(true);
    EXPECT_FALSE(find.next(0, std::nullopt));
    find.setText(QStringLiteral("Żarówka"));
    EXPECT_EQ(find.next(0, std::nullopt), first);
    find.setCaseSensitive(false);

    find.setText(QStringLiteral("Nie ma takiej części"));
    EXPECT_FALSE(find.next(0, std::nullopt));
    EXPECT_FALSE(find.previous(0, std::nullopt));
    find.setText(QString());
    EXPECT_TRUE(find.hitsOn(0).isEmpty());
}

TEST(PreviewWindow, FindMarksEveryPlaceOnThePageAndMovesWithF3)
{
    CityList data;
    auto renderer = data.prepare();
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(renderer.get(), QStringLiteral("Zestawienie części"));
    window.resize(1000, 800);
    window.setZoom(1.0);

    // "nr 1" stands in "nr 1", "nr 10".."nr 19", "nr 100".. : several places on the first page.
    ASSERT_TRUE(window.findText(QStringLiteral("NR 1")));
    const auto marks = window.marks();
    ASSERT_GT(marks.size(), 3);
    int current = 0;
    for (const auto &[hit, isCurrent] : marks) {
        EXPECT_EQ(hit.page, 0);
        current += isCurrent;
    }
    EXPECT_EQ(current, 1);
    EXPECT_EQ(*window.currentHit(), marks.first().first);

    // F3 goes to the second place on the page; Shift+F3 back to the first.
    window.triggerKey(PreviewKey::FindNext);
    EXPECT_EQ(*window.currentHit(), marks[1].first);
    window.triggerKey(PreviewKey::FindPrevious);
    EXPECT_EQ(*window.currentHit(), marks[0].first);

    // A text that only the last city holds: found from page 1, no message on the way.
    ASSERT_TRUE(window.findText(QStringLiteral("żyrardów")));
    EXPECT_GT(window.currentPage(), 0);
    dialogs.expectMessage(QStringLiteral("Nie znaleziono tekstu „Gdańsk”"));
    EXPECT_FALSE(window.findText(QStringLiteral("Gdańsk")));
    EXPECT_TRUE(window.marks().isEmpty());
}

TEST(PreviewWindow, ZoomIsKeptWhilePagingAndKeysMove)
{
    CityList data;
    auto renderer = data.prepare();
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(renderer.get(), QStringLiteral("Zestawienie części"));
    window.resize(1000, 800);
    window.show(); // the view's room comes from the laid-out window
    EXPECT_DOUBLE_EQ(window.zoomFactor(), 1.0); // opens at 100 %
    window.zoomIn();
    window.zoomIn();
    EXPECT_DOUBLE_EQ(window.zoomFactor(), 1.5);
    window.nextPage();
    EXPECT_EQ(window.currentPage(), 1);
    EXPECT_DOUBLE_EQ(window.zoomFactor(), 1.5);

    window.setZoomMode(PreviewZoom::Mode::FitWidth);
    const double fitWidth = window.zoomFactor();
    window.showPage(2);
    EXPECT_EQ(window.zoomMode(), PreviewZoom::Mode::FitWidth);
    EXPECT_DOUBLE_EQ(window.zoomFactor(), fitWidth);
    window.setZoomMode(PreviewZoom::Mode::FitPage);
    const double fitPage = window.zoomFactor();
    EXPECT_LT(fitPage, fitWidth); // a whole A4 page in 1000 x 800 is smaller than its width
    EXPECT_GT(fitPage, 0.3);
    window.zoomOut(); // from a fitted zoom to the step below it
    EXPECT_EQ(window.zoomMode(), PreviewZoom::Mode::Factor);
    EXPECT_DOUBLE_EQ(window.zoomFactor(), PreviewZoom::stepOut(fitPage));

    // Wide window, fit page: two pages side by side, and paging moves by two.
    window.resize(2400, 900);
    window.setZoomMode(PreviewZoom::Mode::FitPage);
    EXPECT_EQ(window.columns(), 2);
    window.showPage(0);
    window.nextPage();
    EXPECT_EQ(window.currentPage(), 2);

    // The keys are the window's shortcuts.
    window.resize(1000, 800);
    window.setZoom(1.0);
    auto actionFor = [&](const QKeySequence &keys) -> QAction * {
        for (QAction *a : window.actions())
            if (a->shortcut() == keys)
                return a;
        return nullptr;
    };
    const int last = renderer->pageCount() - 1;
    struct Step { const char *name; QKeySequence keys; int page; };
    const Step steps[] = {
        {"End", QKeySequence(Qt::Key_End), last},
        {"Page Up", QKeySequence(Qt::Key_PageUp), last - 1},
        {"Home", QKeySequence(Qt::Key_Home), 0},
        {"Page Down", QKeySequence(Qt::Key_PageDown), 1},
        {"Page Up at page 1", QKeySequence(Qt::Key_PageUp), 0},
        {"Page Up at the first page stays", QKeySequence(Qt::Key_PageUp), 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        QAction *a = actionFor(s.keys);
        ASSERT_TRUE(a);
        a->trigger();
        EXPECT_EQ(window.currentPage(), s.page);
    }
    actionFor(QKeySequence(Qt::CTRL | Qt::Key_Plus))->trigger();
    EXPECT_DOUBLE_EQ(window.zoomFactor(), 1.25);
    actionFor(QKeySequence(Qt::CTRL | Qt::Key_Minus))->trigger();
    EXPECT_DOUBLE_EQ(window.zoomFactor(), 1.0);

    // Ctrl+wheel zooms by steps; the wheel alone scrolls.
    QWidget *viewport = window.findChild<QScrollArea *>()->viewport();
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent e(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &e);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(window.zoomFactor(), 1.25);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(window.zoomFactor(), 0.75);
    wheel(-120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(window.zoomFactor(), 0.75);

    // A typed page number.
    auto *box = window.findChild<QSpinBox *>(QStringLiteral("pageBox"));
    box->setValue(3);
    EXPECT_EQ(window.currentPage(), 2);
}
