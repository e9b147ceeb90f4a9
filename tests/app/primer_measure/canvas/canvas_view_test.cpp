// The canvas view: zoom about the pointer, panning in the pan tool, fitting by double click, how
// the view follows the canvas as it changes size or its panels change, the content size, the
// pin's scale and place, the step guide and the read-only banner.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMarginsF>
#include <QPointF>
#include <QPushButton>
#include <QSize>
#include <QSizeF>
#include <QToolButton>
#include <QTransform>
#include <QWheelEvent>
#include <QWidget>

#include "canvas_test_support.h"
#include "primer_measure/canvas/measure_corner_pin.h"
#include "primer_measure/canvas/measure_print_window.h"
#include "primer_measure/canvas/measure_view_math.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "shell/prefs/app_measure_preferences.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorTool;

// Drives a canvas widget with synthetic mouse and wheel events, with resizes, or by writing the
// editor state directly. It then reads back the view transform, the child widgets found by object
// name, or grabbed pixels. State written straight into the document or the gesture reaches the
// child widgets through view->refresh(), so tests call that before looking at them. The measure
// preferences are reached through a global accessor rather than the fixture, so tests that depend
// on one set it first or put it back afterwards.
class CanvasView : public CanvasFixture {
  protected:
    // Sends one wheel event straight to the canvas, handled before this returns. Only the angle
    // delta is filled in; a positive angle zooms in and a negative one zooms out. The parameter
    // hides the fixture's at() inside this helper.
    void wheel(QPointF at, int angle) {
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    }
    // The drawing point under a canvas position.
    primer::MeasurePoint under(QPointF canvas) const {
        return *primer::canvasToDrawing(state->viewTransform(), canvas);
    }
    // Changes a copy of the current preferences and writes it back, so the other settings keep
    // their values. The mode stays until something sets it again, so tests whose numbers depend on
    // the pin size call this first.
    void setPinSize(const char* mode) {
        auto prefs = appMeasurePreferences().value();
        prefs.measureCornerPinSize = mode;
        appMeasurePreferences().setValue(prefs);
    }
};

TEST_F(CanvasView, WheelZoomsAboutThePointer) {
    // Under the fixture's view this is drawing point (100, 75): (300 - 100) / 2 and (200 - 50) /
    // 2.
    const QPointF cursor(300, 200);
    const auto before = under(cursor);
    wheel(cursor, 120);
    const double zoomedIn = primer::measureViewScale(*state);
    EXPECT_GT(zoomedIn, 2.0);
    const auto after = under(cursor);
    EXPECT_NEAR(after.first, before.first, 1e-9);
    EXPECT_NEAR(after.second, before.second, 1e-9);
    // Twice the angle of the first turn, so the result ends below the starting scale of 2 instead
    // of only undoing the zoom in.
    wheel(cursor, -240);
    EXPECT_LT(primer::measureViewScale(*state), 2.0);
    EXPECT_NEAR(under(cursor).first, before.first, 1e-9) << "zooming out keeps the point too";
}

TEST_F(CanvasView, OneFingerPansOnlyInThePanTool) {
    struct Case {
        MeasureEditorTool tool;
        bool pans;
    };
    for (const Case c : {Case{MeasureEditorTool::pan, true}, Case{MeasureEditorTool::select, false},
                         Case{MeasureEditorTool::draw, true}}) {
        state->tool = c.tool;
        // Each case starts from the known view again; otherwise the pan of one case would add to
        // the next and the expected offsets would be wrong.
        state->setViewTransform(kView);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 300));
        QTest::mouseMove(view, QPoint(340, 330));
        QTest::mouseMove(view, QPoint(360, 350));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(360, 350));
        const QTransform t = state->viewTransform();
        if (c.pans) {
            // The drag runs from (300, 300) to (360, 350), so the starting offsets (100, 50) grow
            // by (60, 50) to (160, 100). The exact match shows that the whole distance from the
            // press counts, with nothing lost to a drag threshold.
            EXPECT_DOUBLE_EQ(t.dx(), 160) << primer::measureToolName(c.tool);
            EXPECT_DOUBLE_EQ(t.dy(), 100) << primer::measureToolName(c.tool);
        } else {
            EXPECT_EQ(t, kView) << primer::measureToolName(c.tool);
        }
    }
    EXPECT_TRUE(editor->document.currentPoints.empty()) << "a drawing pan places no point";
}

TEST_F(CanvasView, DoubleClickFitsInThePanTool) {
    // The plot lies outside the canvas at first: its nearest corner maps to (2100, 2050). The
    // double click therefore lands on empty space, and the fit cannot happen to equal the starting
    // view.
    items().push_back(plot({{1000, 1000}, {1200, 1000}, {1200, 1300}}));
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(10, 10));
    const QTransform expected =
        primer::measureFitTransform(QSizeF(view->size()), state->drawnBounds());
    EXPECT_EQ(state->viewTransform(), expected);
    // Guards the check above: without it, a fit that equalled the starting view would pass even if
    // the double click did nothing.
    EXPECT_NE(state->viewTransform(), kView);
}

// A view left as the last fit made it follows the canvas: a tap that moves nothing keeps it
// fitted, and the canvas made smaller is fitted again; a view zoomed since keeps its zoom, and the
// point at the canvas's centre stays at the centre.
TEST_F(CanvasView, TheViewFollowsTheCanvasAsItChangesSize) {
    items().push_back(plot({{100, 100}, {400, 100}, {400, 300}}));
    state->tool = MeasureEditorTool::select;
    state->zoomToFit();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(state->viewFitted());
    view->resize(800, 400);
    pumpTurns();
    EXPECT_EQ(state->viewTransform(),
              primer::measureFitTransform(QSizeF(800, 400), state->drawnBounds()));
    EXPECT_TRUE(state->viewFitted());

    // Zooming by wheel ends the fitted state, which switches what a resize does: from here the
    // scale and the centre point are kept instead of the drawing being fitted again.
    wheel(QPointF(200, 100), 120);
    ASSERT_FALSE(state->viewFitted());
    const double scale = primer::measureViewScale(*state);
    // The canvas is 800 x 400 at this point, so its centre is (400, 200).
    const primer::MeasurePoint centre = under(QPointF(400, 200));
    // Both sizes are compared with the centre taken before the loop, not with the previous step,
    // so an error in one resize cannot hide in the next. The second size returns to the starting
    // one.
    for (const QSize size : {QSize(700, 600), QSize(800, 400)}) {
        view->resize(size);
        pumpTurns();
        const primer::MeasurePoint now = under(QPointF(size.width() / 2.0, size.height() / 2.0));
        EXPECT_NEAR(now.first, centre.first, 1e-9) << size.width() << " x " << size.height();
        EXPECT_NEAR(now.second, centre.second, 1e-9) << size.width() << " x " << size.height();
        EXPECT_DOUBLE_EQ(primer::measureViewScale(*state), scale);
    }
}

// A fitted view is fitted again clear of the panels over the canvas when they change, but holds
// still while points are being placed, so that the next tap lands where the user aims.
TEST_F(CanvasView, AFittedViewWaitsForThePanelsOverItWhilePointsArePlaced) {
    items().push_back(plot({{100, 100}, {400, 100}, {400, 300}}));
    state->zoomToFit();
    const QTransform fitted = state->viewTransform();
    editor->document.currentPoints.push_back({150, 150});
    auto* chips = new QWidget(view);
    chips->setObjectName(QStringLiteral("measure-side-annotation"));
    // The panel's top edge is at 532 on a canvas 600 high, so it takes up the lowest 68 pixels: 60
    // of its own height and the gap of 8 below it. That is the bottom margin expected of the later
    // fit.
    chips->setGeometry(8, 532, 300, 60);
    chips->show();
    view->refresh();
    pumpTurns();
    EXPECT_EQ(state->viewTransform(), fitted) << "the view holds while a point is placed";
    // The view still counts as fitted although it has not moved, which is what lets the fit be
    // made again once the draft is empty.
    EXPECT_TRUE(state->viewFitted());

    editor->document.currentPoints.clear();
    view->refresh();
    pumpTurns();
    EXPECT_EQ(state->viewTransform(),
              primer::measureFitTransform(QSizeF(800, 600), state->drawnBounds(),
                                          QMarginsF(0, 0, 0, 68)));
    EXPECT_NE(state->viewTransform(), fitted);
}

TEST_F(CanvasView, ContentSizeCoversEverythingDrawn) {
    EXPECT_EQ(primer::canvasContentSize(*state), QSizeF(1600, 1600)) << "empty drawing";
    items().push_back(plot({{0, 0}, {3000, 0}, {0, 500}}));
    // Each side is the furthest drawn extent plus 200, but at least 1600. Width is 3000 + 200 =
    // 3200; height would be 500 + 200 = 700, so the minimum holds.
    EXPECT_EQ(primer::canvasContentSize(*state), QSizeF(3200, 1600));
    // A map still being placed counts too. It reaches down to 1500 + 800 = 2300, giving a height
    // of 2500, while its right edge at 500 leaves the width as it was.
    state->pendingMapPlacement = primer::PendingMapPlacement{100, 1500, 400, 800, {}};
    EXPECT_EQ(primer::canvasContentSize(*state), QSizeF(3200, 2500));
}

TEST_F(CanvasView, PinScaleFollowsZoomWithinItsLimits) {
    editor->document.feetPerPixel = 1;
    struct Case {
        const char* mode;
        double zoom;
        double scale;
    };
    // Without map layers the label height is 8 ft: the scale is 8 / 1 × zoom / 12.
    const std::vector<Case> cases = {
        {"zoom", 1.5, 1.0}, {"zoom", 0.75, 0.55}, {"zoom", 6, 1.8},
        {"zoom", 2.1, 1.4}, {"fixed", 6, 1.0},
    };
    for (const auto& c : cases) {
        setPinSize(c.mode);
        state->setViewTransform(QTransform::fromScale(c.zoom, c.zoom));
        EXPECT_NEAR(primer::cornerPinScale(*state), c.scale, 1e-12) << c.mode << " " << c.zoom;
    }
    setPinSize("zoom");
    // With no drawing scale the formula has nothing to divide by, so the pin falls back to its
    // plain size even though the view is still at zoom 6.
    editor->document.feetPerPixel = 0;
    EXPECT_EQ(primer::cornerPinScale(*state), 1) << "no scale";
}

TEST_F(CanvasView, PinHangsFromTheActiveVertex) {
    setPinSize("fixed");
    items().push_back(plot({{0, 0}, {100, 0}, {100, 100}}));
    state->activeVertex = std::make_pair(std::size_t{0}, std::size_t{1});
    view->refresh();
    auto* pin = view->findChild<primer::CornerPin*>("corner-pin");
    auto* remove = view->findChild<QToolButton*>("corner-pin-delete");
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(pin->isVisible());
    const QPoint vertex = at(100, 0);
    // The vertex is at canvas (300, 50). At scale 1 the pin is 56 x 96, centred across the vertex
    // with its top edge on it, so it hangs below. The delete button starts 2 pixels right of the
    // pin's right edge.
    EXPECT_EQ(pin->geometry(), QRect(vertex.x() - 28, vertex.y(), 56, 96));
    EXPECT_EQ(remove->pos(), QPoint(vertex.x() + 28 + 2, vertex.y() + 44));
    // A second finger hides the pin.
    view->gesture().multiTouch = true;
    view->refresh();
    EXPECT_FALSE(pin->isVisible());
    // Cleared first, so that the vertex index is the only remaining reason for the pin to hide.
    // The plot has three points, so index 7 names none of them.
    view->gesture().multiTouch = false;
    state->activeVertex = std::make_pair(std::size_t{0}, std::size_t{7});
    view->refresh();
    EXPECT_FALSE(pin->isVisible()) << "a vertex out of range shows no pin";
}

TEST(CornerPinMark, BoxFollowsScaleAndRepaintsOnlyOnChange) {
    ensureApp();
    EXPECT_EQ(primer::cornerPinSize(0.5), QSizeF(28, 48));
    QWidget host;
    auto* pin = new primer::CornerPin(&host);
    host.show();
    pin->setLook(false, 0.5);
    EXPECT_EQ(pin->size(), QSize(28, 48));
    // Lets the first paint happen before the count is taken; otherwise that pending paint would be
    // counted against the second, unchanged setLook().
    QCoreApplication::processEvents();
    const int painted = pin->paintCount();
    pin->setLook(false, 0.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(pin->paintCount(), painted) << "the same look does not repaint the mark";
    pin->setLook(true, 0.5);
    QCoreApplication::processEvents();
    EXPECT_GT(pin->paintCount(), painted) << "pressing repaints at once";
}

TEST_F(CanvasView, StepGuideShowsTheToolsSteps) {
    struct Case {
        MeasureEditorTool tool;
        std::size_t draftPoints;
        int current;
        const char* hint;
    };
    // The step index counts from 0. A plot needs three corners, so after one the hint asks for two
    // more, and at three the guide moves on to closing the plot.
    const std::vector<Case> cases = {
        {MeasureEditorTool::draw, 0, 0, "প্রথম কোণে ট্যাপ করুন · চেপে ধরলে ম্যাগনিফায়ার"},
        {MeasureEditorTool::draw, 1, 0, "পরের কোণে ট্যাপ করুন (আরও ২টি লাগবে)"},
        {MeasureEditorTool::draw, 3, 1,
         "প্রথম বিন্দুর সবুজ রিংয়ে ট্যাপ করলে প্লট বন্ধ · বাহু বাঁকাতে \"বাঁকান\""},
        {MeasureEditorTool::line, 2, 1, "পরের পয়েন্টে ট্যাপ করুন · শেষে \"লাইন সেভ\""},
    };
    for (const auto& c : cases) {
        state->tool = c.tool;
        std::vector<primer::MeasurePoint> draft(c.draftPoints, {0, 0});
        for (std::size_t i = 0; i < draft.size(); ++i) draft[i] = {double(i) * 10, 0};
        // Plots and lines keep their drafts in separate fields. The one not in use is emptied, so
        // points left by an earlier case cannot affect the step.
        editor->document.currentPoints =
            c.tool == MeasureEditorTool::draw ? draft : decltype(draft){};
        editor->document.nativeLineDraft =
            c.tool == MeasureEditorTool::line ? draft : decltype(draft){};
        view->refresh();
        auto* guide = view->findChild<QWidget*>("measure-step-guide");
        ASSERT_NE(guide, nullptr);
        ASSERT_TRUE(guide->isVisible());
        EXPECT_EQ(guide->property("currentStep").toInt(), c.current);
        auto* hint = guide->findChild<QLabel*>("measure-step-hint");
        ASSERT_NE(hint, nullptr);
        // Both sides are normalised because the same Bengali text can be encoded with different
        // code point sequences, which a plain string comparison would treat as different.
        EXPECT_EQ(hint->text().normalized(QString::NormalizationForm_C),
                  QString::fromUtf8(c.hint).normalized(QString::NormalizationForm_C));
    }
    state->tool = MeasureEditorTool::pan;
    view->refresh();
    EXPECT_FALSE(view->findChild<QWidget*>("measure-step-guide")->isVisible());
    state->tool = MeasureEditorTool::draw;
    view->gesture().multiTouch = true;
    view->refresh();
    EXPECT_FALSE(view->findChild<QWidget*>("measure-step-guide")->isVisible())
        << "a pinch hides the guide";
}

TEST_F(CanvasView, ReadOnlyBannerOffersDxfOnlyWhenWired) {
    auto* banner = view->findChild<QWidget*>("dwg-view-only-banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    editor->document.projectMap["cadReadOnly"] = true;
    view->refresh();
    EXPECT_TRUE(banner->isVisible());
    // The button is not merely hidden: it does not exist until a handler is set and the canvas is
    // refreshed, so it has to be looked up again after that refresh.
    EXPECT_EQ(banner->findChild<QWidget*>("dwg-open-dxf"), nullptr);
    int opened = 0;
    view->onOpenDxf = [&opened] { ++opened; };
    view->refresh();
    auto* open = banner->findChild<QPushButton*>("dwg-open-dxf");
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(CanvasView, PaintRefillsTheLabelBoxesAndTheLoupeKeepsThem) {
    editor->document.feetPerPixel = 1;
    editor->document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
    items().push_back(plot({{0, 0}, {200, 0}, {200, 200}, {0, 200}}));
    // A reference to the live list, so the checks below see whatever later paints do to it.
    auto& labels = primer::measureTapContext(*state).labelHitBoxes;
    primer::PlacedLabel stale;
    stale.itemIndex = 7;
    // Seeds a box for an item that does not exist. If painting appended to the list instead of
    // refilling it, index 7 would still be there in the loop below.
    labels = {stale};
    view->grab();
    // Keeps the loop from passing on an empty list, and makes the later labels.front() valid.
    ASSERT_FALSE(labels.empty());
    for (const auto& label : labels) EXPECT_EQ(label.itemIndex, 0) << label.key;
    const auto painted = labels.size();
    // The loupe paints the same drawing at 2.5 times; the canvas's boxes stay.
    view->gesture().magnifierPoint = primer::MeasurePoint{100, 100};
    view->gesture().fingerPoint = QPointF(300, 300);
    view->refresh();
    auto* loupe = view->findChild<QWidget*>("measure-loupe");
    ASSERT_TRUE(loupe != nullptr && loupe->isVisible());
    const QRectF first = labels.front().bounds;
    loupe->grab();
    EXPECT_EQ(labels.size(), painted);
    EXPECT_EQ(labels.front().bounds, first);
}

TEST_F(CanvasView, LoupeStaysInsideTheCanvas) {
    struct Case {
        QPointF finger;
        QPoint topLeft;
    };
    // The loupe is 112 square, centred across the finger with its top 150 above it, then kept
    // within the canvas. (400, 300) gives (344, 150). (20, 40) would give (-36, -110) and is moved
    // to (0, 0). (790, 500) would give x = 734 and is held at 800 - 112 = 688.
    const std::vector<Case> cases = {
        {{20, 40}, {0, 0}}, {{400, 300}, {344, 150}}, {{790, 500}, {688, 350}}};
    auto* loupe = view->findChild<QWidget*>("measure-loupe");
    ASSERT_NE(loupe, nullptr);
    for (const auto& c : cases) {
        view->gesture().magnifierPoint = primer::MeasurePoint{10, 10};
        view->gesture().fingerPoint = c.finger;
        view->refresh();
        ASSERT_TRUE(loupe->isVisible());
        EXPECT_EQ(loupe->geometry(), QRect(c.topLeft, QSize(112, 112))) << c.finger.x();
    }
    auto prefs = appMeasurePreferences().value();
    prefs.measureMagnifier = false;
    appMeasurePreferences().setValue(prefs);
    view->refresh();
    EXPECT_FALSE(loupe->isVisible()) << "the magnifier preference is off";
    // Put back because the preference outlives this test, and other tests need the loupe to show.
    prefs.measureMagnifier = true;
    appMeasurePreferences().setValue(prefs);
}

// A listener of the editor's refresh that keeps what it captured on the heap, as a screen's
// does; it builds a canvas the first time it runs.
struct CanvasBuildingListener {
    // Shared, because std::function copies the listener: every copy raises the same count, and the
    // test can read it from outside.
    std::shared_ptr<int> calls;
    std::string tag;
    std::function<void()> onFirstCall;
    void operator()() const {
        // The count goes up before the callback runs, so a refresh triggered from inside the
        // callback would not build a second canvas.
        if ((*calls)++ == 0 && onFirstCall) onFirstCall();
    }
};

TEST_F(CanvasView, ACanvasMadeDuringTheRefreshJoinsItAfterwards) {
    auto calls = std::make_shared<int>(0);
    std::unique_ptr<primer::MeasureCanvasView> second;
    bool listenerKeptDuringItsCall = false;
    // The canvas is built while this very function object is running. Replacing onRefresh at that
    // moment would destroy the listener along with its captures, so the new canvas has to wait
    // until the call has returned before it joins.
    editor->onRefresh = CanvasBuildingListener{
        calls, "listener", [&] {
            second = std::make_unique<primer::MeasureCanvasView>(*state, host.get());
            // The running listener must not have been replaced (and destroyed) under itself.
            const auto* running = editor->onRefresh.target<CanvasBuildingListener>();
            listenerKeptDuringItsCall = running != nullptr && running->tag == "listener";
        }};
    editor->onRefresh();
    EXPECT_TRUE(listenerKeptDuringItsCall);
    QCoreApplication::processEvents();

    // Once that refresh is over, the new canvas follows every refresh and the listener still runs.
    EXPECT_EQ(editor->onRefresh.target<CanvasBuildingListener>(), nullptr);
    second->resize(400, 300);
    second->show();
    state->tool = MeasureEditorTool::draw;
    editor->onRefresh();
    EXPECT_EQ(*calls, 2);
    auto* guide = second->findChild<QWidget*>("measure-step-guide");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    // Destroyed while the editor lives on, so the next refresh shows that the chain no longer
    // reaches the canvas but still reaches the listener.
    second.reset();
    editor->onRefresh();
    EXPECT_EQ(*calls, 3) << "a canvas that went leaves the chain working";
}

TEST_F(CanvasView, ACanvasThatGoesLateKeepsTheNewerCanvasSize) {
    // The fixture's canvas (800 x 600) reports the size until a newer canvas takes over.
    ASSERT_TRUE(static_cast<bool>(state->canvasSize));
    EXPECT_EQ(state->canvasSize(), std::optional<QSizeF>(QSizeF(800, 600)));
    auto* newer = new primer::MeasureCanvasView(*state, host.get());
    newer->resize(320, 240);
    EXPECT_EQ(state->canvasSize(), std::optional<QSizeF>(QSizeF(320, 240)));

    delete view;  // the older canvas goes after the newer one was made
    // TearDown deletes view as well; deleting a null pointer does nothing, whereas a stale one
    // would be deleted twice.
    view = nullptr;
    ASSERT_TRUE(static_cast<bool>(state->canvasSize));
    // The older canvas may clear the size reader only if it is still its own. Clearing it
    // regardless would leave the state without a size while the newer canvas is in use.
    EXPECT_EQ(state->canvasSize(), std::optional<QSizeF>(QSizeF(320, 240)));

    delete newer;  // the canvas that reports the size takes its reader with it
    EXPECT_FALSE(static_cast<bool>(state->canvasSize));
}

// A print window kept by the model print stays marked on the canvas (tinted blue under its
// label) until it is dropped.
TEST_F(CanvasView, HeldPrintWindowIsDrawnUntilDropped) {
    // The window covers drawing (50, 50)-(150, 120): canvas (200, 150)-(400, 290).
    const QPoint inside(300, 240);
    const QPoint outside(600, 500);
    // Renders the whole canvas anew on each call, so each reading shows the state at that moment.
    const auto pixel = [this](QPoint p) { return view->grab().toImage().pixelColor(p); };
    const QColor plain = pixel(inside);
    primer::setHeldPrintWindow(*state, QRectF(QPointF(50, 50), QPointF(150, 120)));
    ASSERT_EQ(primer::heldPrintWindow(*state), QRectF(QPointF(50, 50), QPointF(150, 120)));
    state->update();
    const QColor marked = pixel(inside);
    EXPECT_NE(marked, plain);
    EXPECT_GT(marked.blue(), plain.blue());
    // The tint stays within the window: this point is drawing (250, 225), beyond its far corner at
    // (150, 120).
    EXPECT_EQ(pixel(outside), plain);
    // The window is the editor's own: another editor holds none.
    auto other = primer::MeasureEditor::create(host.get());
    // A second state over a second editor, made while the first still holds its window, so a value
    // shared between editors would show up here.
    primer::MeasureEditorState otherState(other);
    EXPECT_FALSE(primer::heldPrintWindow(otherState).has_value());

    primer::setHeldPrintWindow(*state, std::nullopt);
    state->update();
    EXPECT_FALSE(primer::heldPrintWindow(*state).has_value());
    EXPECT_EQ(pixel(inside), plain);
}

}  // namespace
}  // namespace quillmark::testing
