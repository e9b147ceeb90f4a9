// The tool side of the easy screen: rail buttons switching tool modes (and refusing drawing
// tools before anything is loaded), folding the rail away, the scrolling column's strip, the
// finish button's glow, undo and redo from the rail and the bottom column, the view commands,
// and the calibration tool's row and real-distance dialog.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <cmath>
#include <numbers>
#include <vector>

#include "easy_measure/canvas/easy_map_layer.h"
#include "easy_measure/tools/easy_calibration.h"
#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "tests/app/easy_measure/easy_maps_fixture.h"

namespace quillmark::easy::testing_support {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

constexpr const char* kNeedBase = "আগে একটি মৌজা ম্যাপ বা টোটাল স্টেশন / RTK ফাইল লোড করুন";

class EasyToolSideTest : public EasyMapsFixture {
  protected:
    void loadMap() { ASSERT_TRUE(load(file("map.png", pngFixture(400, 300, 300)))); }
};

TEST_F(EasyToolSideTest, RailButtonsSwitchToolModes) {
    openMapScreen();
    // A drawing without a base shows the tool side; drawing tools refuse until a base exists.
    state->model().drawing().currentPoints = {{1, 1}};
    state->model().notifyListeners();
    pumpTurns();
    ASSERT_TRUE(key("easy-tool-rail")->isVisible());
    struct Case {
        const char* button;
        const char* mode;
        bool needsBase;
    };
    const Case cases[] = {{"easy-tool-draw", toolmode::kDraw, true},
                          {"easy-tool-line", toolmode::kLineTool, true},
                          {"easy-tool-select", toolmode::kSelectTool, false},
                          {"easy-tool-pan", toolmode::kPan, false}};
    for (const auto& c : cases) {
        state->selectTool(toolmode::kSelectTool == std::string(c.mode) ? toolmode::kPan
                                                                       : toolmode::kSelectTool);
        const std::string before = state->model().toolMode;
        tapOnScreen(c.button);
        if (c.needsBase) {
            EXPECT_EQ(state->model().toolMode, before) << c.button;
            EXPECT_EQ(state->hintText(), QString::fromUtf8(kNeedBase));
        } else {
            EXPECT_EQ(state->model().toolMode, c.mode) << c.button;
        }
    }
    loadMap();
    for (const auto& c : cases) {
        tapOnScreen(c.button);
        pumpTurns();
        EXPECT_EQ(state->model().toolMode, c.mode) << c.button;
        EXPECT_TRUE(key(c.button)->property("active").toBool()) << c.button;
    }
    EXPECT_FALSE(key("easy-tool-draw")->property("active").toBool());
    // An edit action takes the rail, the finish button and the bottom column away.
    state->chooseEditAction("delete");
    pumpTurns();
    EXPECT_FALSE(key("easy-tool-rail")->isVisible());
    EXPECT_FALSE(key("easy-finish")->isVisible());
    EXPECT_FALSE(key("easy-bottom-tools")->isVisible());
    state->closeEditBar();
    pumpTurns();
    EXPECT_TRUE(key("easy-tool-rail")->isVisible());
    EXPECT_TRUE(key("easy-finish")->isVisible());
    EXPECT_TRUE(key("easy-bottom-tools")->isVisible());
}

TEST_F(EasyToolSideTest, RailFoldsAwayAndScrollsOnALowWindow) {
    resizeTo(900, 420);
    openMapScreen();
    loadMap();
    tapOnScreen("easy-tool-rail-hide");
    pumpTurns();
    EXPECT_FALSE(key("easy-tool-rail")->isVisible());
    ASSERT_TRUE(key("easy-tool-rail-show")->isVisible());
    tapOnScreen("easy-tool-rail-show");
    pumpTurns();
    ASSERT_TRUE(key("easy-tool-rail")->isVisible());

    auto* scroll = static_cast<EasyToolRailScroll*>(key("easy-tool-rail-scroll"));
    ASSERT_TRUE(scroll->canScrollDown());
    QWidget* strip = key("easy-tool-rail-more");
    // The top band carries no key of its own, nor a tooltip.
    QWidget* above = scroll->topHint();
    ASSERT_NE(above, nullptr);
    EXPECT_TRUE(above->objectName().isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return strip->isVisible(); }));
    EXPECT_EQ(strip->toolTip(), QStringLiteral("নিচে আরও টুল"));
    EXPECT_FALSE(above->isVisible());
    EXPECT_TRUE(key("easy-tool-rail-thumb")->isVisible());
    // The bottom band: 26 high across the rail at its lower edge, its arrow in the last 18 pixels
    // (the ink of the arrow, darker than the band's ground, lies only there).
    EXPECT_EQ(strip->height(), 26);
    EXPECT_EQ(strip->width(), scroll->width());
    EXPECT_EQ(strip->geometry().bottom(), scroll->height() - 1);
    auto inkRows = [](QWidget* band) {
        const QImage seen = band->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int first = -1;
        int last = -1;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QRgb px = seen.pixel(x, y);
                if (qAlpha(px) > 200 && qGray(px) < 150) {
                    if (first < 0) first = y;
                    last = y;
                }
            }
        }
        return std::pair(first, last);
    };
    const auto [downFirst, downLast] = inkRows(strip);
    ASSERT_GE(downFirst, 0) << "no arrow on the bottom band";
    EXPECT_GE(downFirst, strip->height() - 18);
    const int viewport = scroll->viewport()->height();
    const int maximum = scroll->verticalScrollBar()->maximum();
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->rect().center());
    const int expected = std::min(maximum, static_cast<int>(std::lround(0.7 * viewport)));
    ASSERT_TRUE(pumpUntil([&] { return scroll->verticalScrollBar()->value() == expected; }));
    // Every tap goes 70 % of the view further; the last one stops exactly at the end.
    while (scroll->canScrollDown()) {
        const int target = std::min(maximum, scroll->verticalScrollBar()->value() +
                                                 static_cast<int>(std::lround(0.7 * viewport)));
        scroll->scrollDown();
        ASSERT_TRUE(pumpUntil([&] { return scroll->verticalScrollBar()->value() == target; }));
    }
    EXPECT_EQ(scroll->verticalScrollBar()->value(), maximum);
    // At the end only the top hint shows: 18 high at the top edge, its arrow in the upper part;
    // taps on it reach the tool beneath.
    ASSERT_TRUE(pumpUntil([&] { return above->isVisible() && !strip->isVisible(); }));
    EXPECT_TRUE(above->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(above->toolTip().isEmpty());
    EXPECT_EQ(above->geometry(), QRect(0, 0, scroll->width(), 18));
    const auto [upFirst, upLast] = inkRows(above);
    ASSERT_GE(upFirst, 0) << "no arrow on the top band";
    EXPECT_LE(upLast, 12);
    EXPECT_TRUE(key("easy-tool-rail-thumb")->isVisible());
    QWidget* window = scroll->window();
    // A point of the hint over a tool button: the hit there is the button, not the hint.
    QPoint onHint;
    QWidget* hit = nullptr;
    for (int y = above->geometry().top(); y <= above->geometry().bottom() && !hit; ++y) {
        for (int x = above->geometry().left() + 4; x < above->geometry().right() - 4 && !hit;
             x += 4) {
            const QPoint at = scroll->mapTo(window, QPoint(x, y));
            QWidget* under = window->childAt(at);
            EXPECT_NE(under, above);
            for (QWidget* w = under; w && w != scroll; w = w->parentWidget()) {
                if (framework::keyOf(w).startsWith(QStringLiteral("easy-tool-"))) {
                    hit = w;
                    onHint = at;
                    break;
                }
            }
        }
    }
    ASSERT_NE(hit, nullptr) << "no tool beneath the top hint";
    EXPECT_TRUE(scroll->widget()->isAncestorOf(hit));
    const QString tool = framework::keyOf(hit);
    const std::string modeBefore = state->model().toolMode;
    // Two corners of an outline in progress, so that an undo beneath the hint shows too.
    state->model().drawing().currentPoints = {{1, 1}, {2, 2}};
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, onHint));
    pumpTurns();
    EXPECT_TRUE(state->model().toolMode != modeBefore || nav->routeCount() > 1 ||
                state->plotPickAction().has_value() ||
                state->model().drawing().currentPoints.size() != 2)
        << tool.toStdString();

    // Within a pixel of the end counts as the end; two pixels above it the bottom hint is back.
    scroll->verticalScrollBar()->setValue(maximum - 1);
    pumpTurns();
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(above->isVisible());
    scroll->verticalScrollBar()->setValue(maximum - 2);
    ASSERT_TRUE(pumpUntil([&] { return strip->isVisible(); }));
    EXPECT_TRUE(above->isVisible());
}

TEST_F(EasyToolSideTest, ARailThatFitsShowsNoThumbAndNoHints) {
    resizeTo(900, 1400);
    openMapScreen();
    loadMap();
    pumpTurns();
    auto* scroll = static_cast<EasyToolRailScroll*>(key("easy-tool-rail-scroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(key("easy-tool-rail")->isVisible());
    EXPECT_FALSE(scroll->canScrollDown());
    EXPECT_FALSE(key("easy-tool-rail-more")->isVisible());
    EXPECT_FALSE(scroll->topHint()->isVisible());
    EXPECT_FALSE(key("easy-tool-rail-thumb")->isVisible());
}

TEST_F(EasyToolSideTest, FinishButtonGlowsWithThreePointsInTheDrawTool) {
    openMapScreen();
    loadMap();
    state->selectTool(toolmode::kDraw);
    auto& points = state->model().drawing().currentPoints;
    points = {{0, 0}, {50, 0}};
    state->model().notifyListeners();
    pumpTurns();
    EXPECT_FALSE(key("easy-finish")->property("glowing").toBool());
    points.push_back({50, 50});
    state->model().notifyListeners();
    pumpTurns();
    EXPECT_TRUE(key("easy-finish")->property("glowing").toBool());
    state->selectTool(toolmode::kLineTool);
    pumpTurns();
    EXPECT_FALSE(key("easy-finish")->property("glowing").toBool());
}

TEST_F(EasyToolSideTest, UndoRedoFromTheRailAndTheBottomColumn) {
    openMapScreen();
    loadMap();
    drawSquare();
    drawSquare(20);
    const std::pair<const char*, const char*> pairs[] = {{"easy-tool-undo", "easy-tool-redo"},
                                                         {"easy-bottom-undo", "easy-bottom-redo"}};
    for (const auto& [undoKey, redoKey] : pairs) {
        tapOnScreen(undoKey);
        EXPECT_EQ(state->model().drawing().plots.size(), 1u) << undoKey;
        tapOnScreen(redoKey);
        EXPECT_EQ(state->model().drawing().plots.size(), 2u) << redoKey;
    }
}

TEST_F(EasyToolSideTest, BottomColumnViewCommands) {
    openMapScreen();
    loadMap();
    EXPECT_FALSE(key("easy-view-turn-right")->isVisible());
    tapOnScreen("easy-bottom-edit");
    pumpTurns();
    ASSERT_TRUE(key("easy-view-turn-right")->isVisible());
    EXPECT_EQ(key("easy-view-zoom-in")->toolTip(), QStringLiteral("জুম ইন"));
    tapOnScreen("easy-view-turn-left");
    EXPECT_NEAR(state->model().view.rotation, 3 * std::numbers::pi / 2, 1e-12);
    tapOnScreen("easy-view-turn-right");
    EXPECT_EQ(state->model().view.rotation, 0);
    const double fitted = state->model().view.zoom;
    tapOnScreen("easy-view-zoom-in");
    EXPECT_NEAR(state->model().view.zoom, fitted * 1.25, 1e-9);
    tapOnScreen("easy-view-zoom-out");
    EXPECT_NEAR(state->model().view.zoom, fitted, 1e-9);
    state->model().view.zoom = 3;
    tapOnScreen("easy-view-fit");
    EXPECT_NEAR(state->model().view.zoom, fitted, 1e-9);
    tapOnScreen("easy-bottom-edit");
    pumpTurns();
    EXPECT_FALSE(key("easy-view-turn-right")->isVisible());
    EXPECT_TRUE(key("easy-bottom-undo")->isVisible());
}

TEST_F(EasyToolSideTest, APressOnTheCanvasFoldsTheViewTools) {
    openMapScreen();
    loadMap();
    tapOnScreen("easy-bottom-edit");
    pumpTurns();
    ASSERT_TRUE(key("easy-view-turn-right")->isVisible());
    QWidget* canvas = state->canvasWidget();
    const QPoint at(canvas->width() / 2, canvas->height() / 2);
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    pumpTurns();
    EXPECT_FALSE(key("easy-view-turn-right")->isVisible());
    EXPECT_TRUE(key("easy-bottom-edit")->isVisible());
    // Folded, a press leaves the column as it is.
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    pumpTurns();
    EXPECT_FALSE(key("easy-view-turn-right")->isVisible());
}

// Without project tabs the first free line under the header and the toolbar row is 104 below
// the top: the calibration hint, the history panel and the side mark box all start on it.
TEST_F(EasyToolSideTest, PanelsBelowTheHeaderStartOnTheFirstFreeLine) {
    openMapScreen();
    loadMap();
    EXPECT_EQ(timers.fire(std::chrono::milliseconds(220)), 1);
    pumpTurns();
    QWidget* chip = key("easy-calibration-hint");
    ASSERT_TRUE(chip && chip->isVisible());
    EXPECT_EQ(chip->geometry().top(), 104);
    EXPECT_EQ(chip->geometry().left(), 60);
    // The header with its toolbar row ends above that line.
    EXPECT_LE(key("easy-header")->geometry().bottom() + 1, 104);
    tapOnScreen("easy-toolbar-history");
    pumpTurns();
    QWidget* history = key("easy-history-sheet");
    ASSERT_TRUE(history && history->isVisible());
    EXPECT_EQ(history->geometry().topLeft(), QPoint(14, 104));
    tapOnScreen("easy-toolbar-history");
    state->selectTool(toolmode::kDraw);
    pumpTurns();
    QWidget* sideMarks = key("easy-side-annotation");
    ASSERT_TRUE(sideMarks && sideMarks->isVisible());
    EXPECT_EQ(sideMarks->geometry().topLeft(), QPoint(8, 104));
}

// The display-style button stands taller than the plain tools and carries, beside its letters
// "Aa", a slanted stroke and a small gear: white ink right of the letters on its purple fill.
TEST_F(EasyToolSideTest, TheStyleButtonIsTallAndShowsAStrokeAndAGearBesideItsLetters) {
    resizeTo(900, 1400);
    openMapScreen();
    loadMap();
    pumpTurns();
    QWidget* style = key("easy-tool-style");
    ASSERT_NE(style, nullptr);
    EXPECT_GE(style->height(), 52);
    EXPECT_GE(key("easy-tool-survey")->height(), 52);
    EXPECT_EQ(key("easy-tool-text")->height(), 46);
    const QImage face = style->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Columns of the sign area by their white ink, above the label's two lines.
    const int labelTop = face.height() - 20;
    std::vector<int> white(static_cast<std::size_t>(face.width()), 0);
    for (int x = 0; x < face.width(); ++x) {
        for (int y = 3; y < labelTop - 1; ++y)
            white[static_cast<std::size_t>(x)] += qGray(face.pixel(x, y)) > 200;
    }
    // The letters stand left of the middle; the gear in the last quarter, right of them.
    int left = 0;
    int right = 0;
    for (int x = 4; x < face.width() / 2; ++x) left += white[static_cast<std::size_t>(x)];
    for (int x = 38; x < face.width() - 2; ++x) right += white[static_cast<std::size_t>(x)];
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
    // The purple fill of its own is kept.
    EXPECT_EQ(face.pixelColor(face.width() / 2, 2), QColor(0x7C, 0x3A, 0xED));
}

// The tool side stacks its overlays in one order, later ones on top: the calibration hint and
// the calibration row lie under the rail, the finish button and the bottom column, so that on a
// narrow window the chip never covers a tool and the calibration row never covers "Edit" or the
// finish button; the other tools' rows stay over the rail, where their chips can be tapped.
TEST_F(EasyToolSideTest, OverlaysStackWithTheRailAndBottomColumnOverTheCalibrationOnes) {
    width = 380;
    openMapScreen();
    loadMap();
    EXPECT_EQ(timers.fire(std::chrono::milliseconds(220)), 1);
    pumpTurns();
    auto order = [&](const char* name) {
        QWidget* w = key(name);
        EXPECT_NE(w, nullptr) << name;
        return w ? static_cast<int>(screen->children().indexOf(w)) : -1;
    };
    QWidget* chip = key("easy-calibration-hint");
    ASSERT_TRUE(chip && chip->isVisible());
    // On this width the chip reaches into the rail's column.
    ASSERT_TRUE(chip->geometry().intersects(key("easy-tool-rail")->geometry()));
    EXPECT_LT(order("easy-calibration-hint"), order("easy-tool-rail"));
    EXPECT_LT(order("easy-tool-rail"), order("easy-bottom-tools"));

    tapOnScreen("easy-toolbar-calibration");
    pumpTurns();
    ASSERT_EQ(state->model().toolMode, toolmode::kCalibrate);
    QWidget* row = key("easy-calibrate-row");
    ASSERT_TRUE(row && row->isVisible());
    EXPECT_LT(order("easy-calibrate-row"), order("easy-tool-rail"));
    EXPECT_LT(order("easy-calibrate-row"), order("easy-finish"));
    EXPECT_LT(order("easy-calibrate-row"), order("easy-bottom-tools"));
    // Where the row and "Edit" overlap, a tap reaches "Edit".
    QWidget* edit = key("easy-bottom-edit");
    ASSERT_TRUE(edit->isVisible());
    const QPoint onEdit = edit->mapTo(screen, edit->rect().center());
    ASSERT_TRUE(row->geometry().contains(onEdit));
    QWidget* hit = screen->childAt(onEdit);
    EXPECT_TRUE(hit == edit || (hit && edit->isAncestorOf(hit)));
    tapOnScreen("easy-bottom-edit");
    EXPECT_TRUE(key("easy-view-zoom-in")->isVisible());

    state->selectTool(toolmode::kCircle);
    pumpTurns();
    EXPECT_GT(order("easy-circle-row"), order("easy-tool-rail"));
}

TEST_F(EasyToolSideTest, CalibrationByTwoPointsAndADistance) {
    openMapScreen();
    loadMap();
    // A new map 1 points to the calibration: the hint chip shows 220 ms later.
    EXPECT_FALSE(key("easy-calibration-hint")->isVisible());
    EXPECT_EQ(timers.fire(std::chrono::milliseconds(220)), 1);
    pumpTurns();
    EXPECT_TRUE(key("easy-calibration-hint")->isVisible());
    tapOnScreen("easy-toolbar-calibration");
    pumpTurns();
    ASSERT_EQ(state->model().toolMode, toolmode::kCalibrate);
    EXPECT_FALSE(key("easy-calibration-hint")->isVisible());
    auto rowText = [&] {
        auto* label = framework::findByKey<QLabel>(screen, QStringLiteral("easy-calibrate-hint"));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(rowText(), QStringLiteral("প্রথম পয়েন্ট বসান"));
    // The length button does nothing before two points are placed.
    tapOnScreen("easy-calibrate-length");
    EXPECT_EQ(nav->routeCount(), 1);
    addCalibrationPoint(state->model(), {10, 10});
    pumpTurns();
    EXPECT_EQ(rowText(), QStringLiteral("দ্বিতীয় পয়েন্ট বসান"));
    addCalibrationPoint(state->model(), {10, 14.9});
    pumpTurns();
    EXPECT_EQ(rowText(), QStringLiteral("দুই প্রান্তের + ধরে নিখুঁতভাবে ঠিক করুন"));
    tapOnScreen("easy-calibrate-length");
    EXPECT_EQ(state->hintText(), QStringLiteral("লাইন খুব ছোট! দুই প্রান্ত আরও দূরে বসান।"));
    EXPECT_EQ(nav->routeCount(), 1);

    state->model().calibrationPoints[1] = {10, 110};
    tapOnScreen("easy-calibrate-length");
    auto* field = waitForKey<QLineEdit>("easy-calibration-feet");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("660"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("660"));
    // Unusable entries open the small error dialog over the length dialog.
    for (const QString& bad : {QString(), QStringLiteral("0"), QStringLiteral("-4")}) {
        field->setText(bad);
        tap("easy-calibration-apply");
        ASSERT_NE(waitForKey("easy-invalid-distance"), nullptr) << bad.toStdString();
        tap("easy-invalid-distance-ok");
        ASSERT_NE(waitForKey("easy-calibration-dialog"), nullptr);
    }
    // Bengali digits with the danda as decimal mark.
    field->setText(QStringLiteral("১২০।৫"));
    tap("easy-calibration-apply");
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_NEAR(state->model().drawing().feetPerPixel, 120.5 / 100, 1e-12);
    EXPECT_NEAR(state->model().maps[0].fpp, 1.205, 1e-12);
    EXPECT_EQ(state->model().toolMode, toolmode::kDraw);
    EXPECT_EQ(state->hintText(), QStringLiteral("✓ ক্যালিব্রেশন সম্পন্ন!"));

    // "বাতিল" empties the points and leaves the tool in "draw".
    state->startCalibration();
    addCalibrationPoint(state->model(), {0, 0});
    addCalibrationPoint(state->model(), {0, 60});
    pumpTurns();
    tapOnScreen("easy-calibrate-length");
    tap("easy-calibration-cancel");
    EXPECT_TRUE(state->model().calibrationPoints.empty());
    EXPECT_EQ(state->model().toolMode, toolmode::kDraw);
    EXPECT_NEAR(state->model().drawing().feetPerPixel, 1.205, 1e-12);
}

// The confirm action looks at the points again when it runs: points gone or moved together
// while the dialog was open give their hints and keep the dialog for another try.
TEST_F(EasyToolSideTest, TheDistanceConfirmChecksThePointsAgain) {
    openMapScreen();
    loadMap();
    state->startCalibration();
    addCalibrationPoint(state->model(), {0, 0});
    addCalibrationPoint(state->model(), {0, 100});
    pumpTurns();
    tapOnScreen("easy-calibrate-length");
    auto* field = waitForKey<QLineEdit>("easy-calibration-feet");
    ASSERT_NE(field, nullptr);
    QWidget* dialog = waitForKey("easy-calibration-dialog");
    ASSERT_NE(dialog, nullptr);
    const double before = state->model().drawing().feetPerPixel;

    const auto points = state->model().calibrationPoints;
    state->model().calibrationPoints.pop_back();
    tap("easy-calibration-apply");
    EXPECT_EQ(state->hintText(), QStringLiteral("আগে দুইটি পয়েন্ট বসান।"));
    EXPECT_EQ(waitForKey("easy-calibration-dialog"), dialog);

    state->model().calibrationPoints = {{0, 0}, {0, 4}};
    QTest::keyClick(field, Qt::Key_Return);
    pumpTurns();
    EXPECT_EQ(state->hintText(), QStringLiteral("লাইন খুব ছোট! আবার চেষ্টা করুন।"));
    EXPECT_EQ(waitForKey("easy-calibration-dialog"), dialog);
    EXPECT_EQ(state->model().drawing().feetPerPixel, before);

    state->model().calibrationPoints = points;
    field->setText(QStringLiteral("৩৩০"));
    applyCalibrationLength(*state, dialog);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_NEAR(state->model().drawing().feetPerPixel, 3.3, 1e-12);
    EXPECT_EQ(state->model().toolMode, toolmode::kDraw);
}

// The map's header, pressed on the canvas: the title asks for a new name (trimmed, at most 60
// characters, blank keeps the old one); the cross asks first, and the only map takes the
// drawing with it.
TEST_F(EasyToolSideTest, TheMapHeaderRenamesAndRemovesTheOnlyMap) {
    openMapScreen();
    loadMap();
    state->model().drawing().plots.push_back(EasyPlot{});
    state->model().drawing().plots.back().points = {{10, 10}, {60, 10}, {60, 60}};
    state->model().commit("প্লট");
    state->selectTool(toolmode::kPan);
    pumpTurns();
    QWidget* canvas = state->canvasWidget();
    ASSERT_NE(canvas, nullptr);
    auto press = [&](QPointF image) {
        const ViewPoint v = state->model().view.imageToView({image.x(), image.y()});
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          QPoint(static_cast<int>(std::lround(v.x)),
                                 static_cast<int>(std::lround(v.y))));
        pumpTurns(4);
    };
    auto caption = [&] { return easycanvas::mapCaptions(state->model()).at(0); };
    auto name = [&] { return QString::fromStdString(state->model().maps.at(0).name); };

    const struct {
        QString typed;
        QString kept;
    } renames[] = {{QStringLiteral("   "), QStringLiteral("১ নং ম্যাপ")},
                   {QStringLiteral("  ") + QString(70, QLatin1Char('m')), QString(60, QLatin1Char('m'))}};
    for (const auto& r : renames) {
        press({caption().anchor.x(), caption().handleY});
        EXPECT_EQ(textOf("easy-prompt-title"), QStringLiteral("ম্যাপের নাম লিখুন"));
        auto* field = waitForKey<QLineEdit>("easy-prompt-field");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), name());
        field->setText(r.typed);
        tap("easy-prompt-ok");
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
        EXPECT_EQ(name(), r.kept);
    }

    const QString question = name() + QStringLiteral(" মুছে ফেললে সব ড্রইংও মুছে যাবে। নিশ্চিত?");
    press(caption().removeHandle());
    EXPECT_EQ(textOf("easy-confirm-text"), question);
    tap("easy-confirm-no");
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_EQ(state->model().maps.size(), 1u);
    EXPECT_EQ(state->model().drawing().plots.size(), 1u);

    press(caption().removeHandle());
    EXPECT_EQ(textOf("easy-confirm-text"), question);
    tap("easy-confirm-yes");
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_TRUE(state->model().maps.empty());
    EXPECT_TRUE(state->model().drawing().plots.empty());
}

}  // namespace
}  // namespace quillmark::easy::testing_support
