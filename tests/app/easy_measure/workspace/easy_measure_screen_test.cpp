// The easy measuring screen: its starting values, the frame's layers (start area or toolbar row),
// the statistics chip, hints, the debounced and periodic autosave, Back with a half-drawn plot,
// Escape, the map guard and the manage actions, the calibration hint, and its tear-down.
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <numbers>
#include <stdexcept>

#include "tests/app/easy_measure/easy_screen_fixture.h"
#include "tests/app/storage/map_folders/map_folders_support.h"

namespace quillmark::easy {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

class EasyMeasureScreenTest : public EasyScreenFixture {};

TEST_F(EasyMeasureScreenTest, StartsFromItsDeclaredValuesWithTheStartAreaAndNoToolbar) {
    EasyWorkspace& s = openScreen();
    EXPECT_FALSE(s.darkTheme());
    EXPECT_FALSE(s.manageMode());
    EXPECT_FALSE(s.historyOpen());
    EXPECT_FALSE(s.rotatePanelOpen());
    EXPECT_FALSE(s.projectPanelOpen());
    EXPECT_FALSE(s.calibrationHintShown());
    EXPECT_FALSE(s.hintText());
    EXPECT_FALSE(s.busyText());
    EXPECT_FALSE(s.restoreOffered().value());
    EXPECT_EQ(s.model().toolMode, "pan");
    ASSERT_EQ(s.model().history.size(), 1);
    EXPECT_EQ(s.model().history.entries()[0].label, "শুরু");
    EXPECT_TRUE(key("easy-start-card")->isVisible());
    EXPECT_FALSE(key("easy-toolbar")->isVisible());
    EXPECT_TRUE(key("easy-header-bar")->isVisible());
    // The 5-second check runs from the start-up on; nothing is pending.
    EXPECT_EQ(timers.activeCount(5000ms), 1);
    EXPECT_EQ(timers.activeCount(250ms), 0);
}

TEST_F(EasyMeasureScreenTest, TheStartCardStandsBelowTheHeaderBarAndTheProjectTabs) {
    openScreen();
    EXPECT_EQ(key("easy-start-card")->geometry().top(), 52);
    // With two projects of the tool open, their 40-high tab strip stands under the bar; the
    // card starts below it rather than under it.
    key("easy-project-tabs")->setFixedHeight(40);
    screen->resize(width, height - 1);
    pumpTurns();
    EXPECT_EQ(key("easy-start-card")->geometry().top(), 92);
    EXPECT_EQ(key("easy-start-card")->geometry().bottom(), screen->height() - 1);
}

// The toolbar row runs past a 900-wide window; its last tenth fades out towards the right edge,
// so that the buttons cut off there read as "more to the side" rather than as a broken row.
TEST_F(EasyMeasureScreenTest, TheToolbarRowFadesOutOverItsLastTenth) {
    openScreen();
    drawSquare();
    pumpTurns();
    QWidget* toolbar = key("easy-toolbar");
    ASSERT_TRUE(toolbar && toolbar->isVisible());
    const QImage row = toolbar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Dark ink (labels, icons) in a band of columns, counted against the header's white.
    auto inkIn = [&](double from, double to) {
        int ink = 0;
        for (int x = static_cast<int>(from * row.width()); x < static_cast<int>(to * row.width());
             ++x) {
            for (int y = 0; y < row.height(); ++y) {
                if (qGray(row.pixel(x, y)) < 120) ++ink;
            }
        }
        return ink;
    };
    EXPECT_GT(inkIn(0.3, 0.5), 40);
    EXPECT_GT(inkIn(0.8, 0.88), 20) << "the row is opaque up to nine tenths";
    EXPECT_EQ(inkIn(0.96, 1.0), 0) << "the row's right end fades to the background";
}

// Only the last tenth fades: before it the buttons show their own colours at full strength, so
// the chosen edit chip reads as the same blue it paints (not a washed-out one over the header).
TEST_F(EasyMeasureScreenTest, TheToolbarRowIsFullyOpaqueBeforeItsLastTenth) {
    EasyWorkspace& s = openScreen();
    drawSquare();
    s.chooseEditAction("delete");
    pumpTurns();
    QWidget* toolbar = key("easy-toolbar");
    QWidget* chip = key("easy-toolbar-delete");
    ASSERT_TRUE(toolbar && chip && chip->isVisible());
    const QPoint inChip(chip->width() / 2, 3);
    const QPoint inRow = chip->mapTo(toolbar, inChip);
    ASSERT_LT(inRow.x() + chip->width() / 2, static_cast<int>(toolbar->width() * 0.9))
        << "the chip stands before the fading tenth";
    const QColor own = chip->grab().toImage().pixelColor(inChip);
    ASSERT_EQ(own, QColor(0x25, 0x63, 0xEB));
    const QColor shown = toolbar->grab().toImage().pixelColor(inRow);
    EXPECT_EQ(shown.name(), own.name());
    // The Manage chip's dark label ink stays dark too.
    QWidget* manage = key("easy-toolbar-manage");
    const QImage row = toolbar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int darkest = 255;
    const QRect box(manage->mapTo(toolbar, QPoint(0, 0)), manage->size());
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y)
            darkest = std::min(darkest, qGray(row.pixel(x, y)));
    }
    EXPECT_LT(darkest, 60) << "the label ink keeps its strength";
}

// The dark theme takes the toolbar row with it: its buttons and the statistics chip turn dark
// with light ink, and back again with the light theme; the chosen edit chip stays blue.
TEST_F(EasyMeasureScreenTest, TheToolbarButtonsFollowTheTheme) {
    EasyWorkspace& s = openScreen();
    drawSquare();
    pumpTurns();
    QWidget* toolbar = key("easy-toolbar");
    ASSERT_TRUE(toolbar && toolbar->isVisible());
    // The fill just inside a button's rounded frame, and the lightest and darkest ink in it.
    struct Look {
        int fill;
        int lightest;
        int darkest;
    };
    auto lookOf = [&](const char* name) {
        QWidget* button = key(name);
        const QImage row = toolbar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect box(button->mapTo(toolbar, QPoint(0, 0)), button->size());
        Look look{qGray(row.pixel(box.center().x(), box.top() + 3)), 0, 255};
        for (int x = box.left() + 2; x < box.right() - 2; ++x) {
            for (int y = box.top() + 3; y < box.bottom() - 3; ++y) {
                const int g = qGray(row.pixel(x, y));
                look.lightest = std::max(look.lightest, g);
                look.darkest = std::min(look.darkest, g);
            }
        }
        return look;
    };
    for (const char* name : {"easy-toolbar-manage", "easy-stats-chip", "easy-toolbar-history"}) {
        SCOPED_TRACE(name);
        const Look light = lookOf(name);
        EXPECT_GT(light.fill, 200);
        EXPECT_LT(light.darkest, 90) << "dark ink on the light button";
    }
    s.toggleTheme();
    pumpTurns();
    for (const char* name : {"easy-toolbar-manage", "easy-stats-chip", "easy-toolbar-history"}) {
        SCOPED_TRACE(name);
        const Look dark = lookOf(name);
        EXPECT_LT(dark.fill, 80) << "the button turns dark";
        EXPECT_GT(dark.lightest, 180) << "light ink on the dark button";
    }
    // The header's square buttons go dark with it.
    for (const char* name : {"easy-theme", "easy-header-help"}) {
        QWidget* square = key(name);
        ASSERT_TRUE(square && square->isVisible()) << name;
        const QImage own = square->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_LT(qGray(own.pixel(own.width() / 2, 3)), 80) << name;
    }
    s.chooseEditAction("delete");
    pumpTurns();
    QWidget* chosen = key("easy-toolbar-delete");
    const QImage row = toolbar->grab().toImage();
    EXPECT_EQ(row.pixelColor(chosen->mapTo(toolbar, QPoint(chosen->width() / 2, 3))).name(),
              QColor(0x25, 0x63, 0xEB).name());
    s.closeEditBar();
    s.toggleTheme();
    pumpTurns();
    EXPECT_GT(lookOf("easy-toolbar-manage").fill, 200);
}

// The header block is a column in the screen's own background colour (light grey-blue, or
// near-black blue in the dark theme) with its one-pixel line below.
TEST_F(EasyMeasureScreenTest, TheHeaderTakesTheScreensBackgroundColour) {
    EasyWorkspace& s = openScreen();
    drawSquare();
    pumpTurns();
    QWidget* header = key("easy-header");
    ASSERT_TRUE(header && header->isVisible());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        if (s.darkTheme() != dark) s.toggleTheme();
        pumpTurns();
        const QColor background = screen->palette().color(QPalette::Window);
        EXPECT_EQ(background.name(), dark ? QStringLiteral("#0b1120") : QStringLiteral("#eef2f7"));
        const QImage shown = screen->grab().toImage();
        // Between the title and the header's actions, and below the toolbar's buttons.
        EXPECT_EQ(shown.pixelColor(header->width() / 2, 4).name(), background.name());
        EXPECT_EQ(shown.pixelColor(header->width() / 2, header->height() - 4).name(),
                  background.name());
    }
}

TEST_F(EasyMeasureScreenTest, AnythingDrawnShowsTheToolbarWithTheStatisticsChip) {
    EasyWorkspace& s = openScreen();
    // One point of a plot being drawn is content already.
    s.model().drawing().currentPoints = {{1, 1}};
    s.model().notifyListeners();
    pumpTurns();
    EXPECT_FALSE(key("easy-start-card")->isVisible());
    EXPECT_TRUE(key("easy-toolbar")->isVisible());
    EXPECT_GE(s.repaintCounter().value(), 1);

    s.model().drawing().currentPoints.clear();
    s.model().drawing().feetPerPixel = 2.0;
    drawSquare();  // 400 ft²
    EasyPlot road;
    road.points = {{50, 0}, {60, 0}, {60, 10}};
    road.role = "road";
    s.model().drawing().plots.push_back(road);
    s.model().commit("রাস্তা");
    pumpTurns();
    auto* total = framework::findByKey<QLabel>(screen, QStringLiteral("easy-stats-chip-total"));
    auto* count = framework::findByKey<QLabel>(screen, QStringLiteral("easy-stats-chip-count"));
    ASSERT_TRUE(total && count);
    EXPECT_EQ(total->text(), QStringLiteral("০.৯১৮ শতক"));
    EXPECT_EQ(count->text(), QStringLiteral("২টি"));
    EXPECT_EQ(key("easy-stats-chip")->toolTip(),
              QStringLiteral("বর্তমান প্লট · মোট এলাকা · সম্পন্ন প্লট"));

    auto closed = s.openStatistics();
    ASSERT_TRUE(
        pumpUntil([&] { return key("easy-stats-dialog") != nullptr || nav->routeCount() > 1; }));
    QWidget* dialog = nav->currentRoute()->page();
    auto* shownTotal = framework::findByKey<QLabel>(dialog, QStringLiteral("easy-stats-total"));
    ASSERT_TRUE(shownTotal);
    EXPECT_EQ(shownTotal->text(), QStringLiteral("০.৯১৮ শতক"));
    QWidget* card = framework::findByKey<QWidget>(dialog, QStringLiteral("easy-stats-dialog"));
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
}

// The statistics card stays 16 clear of a narrow window's sides, and its values keep to one line
// there: the texts shrink to fit rather than break. A wide window shows them at their full size.
TEST_F(EasyMeasureScreenTest, TheStatisticsCardShrinksToFitANarrowWindow) {
    resizeTo(300, 600);
    EasyWorkspace& s = openScreen();
    s.model().drawing().feetPerPixel = 20.0;
    drawSquare();
    drawSquare(20);
    s.model().drawing().currentPoints = {{100, 100}, {140, 100}, {140, 140}};
    s.model().notifyListeners();
    pumpTurns();
    struct Case {
        int width;
        bool shrunk;
    };
    for (const Case c : {Case{300, true}, Case{900, false}}) {
        SCOPED_TRACE(c.width);
        resizeTo(c.width, 600);
        auto closed = s.openStatistics();
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
        pumpTurns(5);
        QWidget* dialog = nav->currentRoute()->page();
        QWidget* card = framework::findByKey<QWidget>(dialog, QStringLiteral("easy-stats-dialog"));
        ASSERT_NE(card, nullptr);
        for (const char* name : {"easy-stats-current", "easy-stats-total", "easy-stats-count"}) {
            SCOPED_TRACE(name);
            auto* value = framework::findByKey<QLabel>(dialog, QString::fromLatin1(name));
            ASSERT_NE(value, nullptr);
            const QFontMetrics metrics(value->font());
            EXPECT_LE(metrics.horizontalAdvance(value->text()), value->width());
            EXPECT_LT(value->height(), 2 * metrics.lineSpacing()) << "one line";
            if (c.shrunk) {
                EXPECT_LT(value->font().pixelSize(), 16);
            } else {
                EXPECT_EQ(value->font().pixelSize(), 16);
            }
        }
        if (c.shrunk) {
            // The white card starts 16 from the window's left edge.
            const QImage shown = screen->window()->grab().toImage();
            const int y = card->mapTo(screen->window(), card->rect().center()).y();
            EXPECT_EQ(shown.pixelColor(17, y), QColor(Qt::white));
            EXPECT_NE(shown.pixelColor(14, y), QColor(Qt::white));
            EXPECT_EQ(shown.pixelColor(c.width - 18, y), QColor(Qt::white));
            EXPECT_NE(shown.pixelColor(c.width - 15, y), QColor(Qt::white));
        }
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
        pumpTurns();
    }
}

// Areas read as their fixed-point text in Bengali digits: a total of thousands of শতক has its
// whole part written out without separators, on the chip and in the statistics dialog alike.
TEST_F(EasyMeasureScreenTest, ALargeTotalAreaReadsAsItsPlainFixedPointDigits) {
    EasyWorkspace& s = openScreen();
    s.model().drawing().feetPerPixel = 10.0;
    EasyPlot plot;  // 100 × 100 pixels of 10 feet: 1,000,000 ft²
    plot.points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    s.model().drawing().plots.push_back(plot);
    s.model().commit("প্লট");
    pumpTurns();
    auto* total = framework::findByKey<QLabel>(screen, QStringLiteral("easy-stats-chip-total"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text(), QStringLiteral("২২৯৫.৬৮৪ শতক"));
    auto closed = s.openStatistics();
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    QWidget* dialog = nav->currentRoute()->page();
    auto* shownTotal = framework::findByKey<QLabel>(dialog, QStringLiteral("easy-stats-total"));
    ASSERT_TRUE(shownTotal);
    EXPECT_EQ(shownTotal->text(), QStringLiteral("২২৯৫.৬৮৪ শতক"));
    QTest::mouseClick(framework::findByKey<QWidget>(dialog, QStringLiteral("easy-stats-dialog")),
                      Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
}

// The bottom column stands 5 from the left and 15 above the bottom; "Edit" unfolds the six view
// buttons over the four text buttons with a gap of 4 between the bin and "Redo".
TEST_F(EasyMeasureScreenTest, TheBottomColumnUnfoldsItsViewButtonsFourAboveRedo) {
    openScreen();
    drawSquare();
    pumpTurns();
    QWidget* column = key("easy-bottom-tools");
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(column->isVisible());
    EXPECT_EQ(column->x(), 5);
    EXPECT_EQ(column->geometry().bottom() + 1, screen->height() - 15);
    EXPECT_FALSE(key("easy-view-clear")->isVisible());
    QTest::mouseClick(key("easy-bottom-edit"), Qt::LeftButton);
    pumpTurns();
    QWidget* bin = key("easy-view-clear");
    QWidget* redo = key("easy-bottom-redo");
    ASSERT_TRUE(bin->isVisible());
    const int binBottom = bin->mapTo(column, QPoint(0, bin->height())).y();
    const int redoTop = redo->mapTo(column, QPoint(0, 0)).y();
    EXPECT_EQ(redoTop - binBottom, 4);
    EXPECT_EQ(column->geometry().bottom() + 1, screen->height() - 15);
    QTest::mouseClick(key("easy-bottom-edit"), Qt::LeftButton);
    pumpTurns();
    EXPECT_FALSE(key("easy-view-clear")->isVisible());
}

TEST_F(EasyMeasureScreenTest, EveryModelChangeCountsARepaintAndTurnsTheCompass) {
    EasyWorkspace& s = openScreen();
    const int before = s.repaintCounter().value();
    s.model().view.rotation = std::numbers::pi / 2;  // a quarter turn clockwise
    s.model().notifyListeners();
    EXPECT_EQ(s.repaintCounter().value(), before + 1);
    EXPECT_NEAR(s.compassHeading().value(), 270, 1e-9);
    s.model().view.rotation = -std::numbers::pi;
    s.model().notifyListeners();
    EXPECT_NEAR(s.compassHeading().value(), 180, 1e-9);
}

TEST_F(EasyMeasureScreenTest,
       ABurstOfCommitsSavesOnce250MsAfterTheLastAndUnchangedWorkIsNotWrittenAgain) {
    EasyWorkspace& s = openScreen();
    drawSquare(0);
    drawSquare(20);
    drawSquare(40);
    EXPECT_EQ(timers.activeCount(250ms), 1);
    EXPECT_EQ(timers.createdCount(250ms), 3);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(timers.fire(250ms), 1);
    ASSERT_TRUE(pumpUntil([&] { return s.pendingAutosave().isCompleted(); }));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]["version"], "qme-v2");
    EXPECT_EQ(written[0]["plots"].size(), 3u);

    // The periodic check finds the same signature and writes nothing.
    timers.fire(5000ms);
    pumpTurns();
    EXPECT_EQ(written.size(), 1u);
    // A forced save writes the same work again.
    s.autosave(true);
    ASSERT_TRUE(pumpUntil([&] { return s.pendingAutosave().isCompleted(); }));
    EXPECT_EQ(written.size(), 2u);
    // An edit is picked up by the periodic check as well.
    s.model().drawing().plots.pop_back();
    s.model().commit("মুছুন");
    timers.fire(5000ms);
    ASSERT_TRUE(pumpUntil([&] { return s.pendingAutosave().isCompleted(); }));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[2]["plots"].size(), 2u);
}

TEST_F(EasyMeasureScreenTest, AnEmptyWorkspaceNeverOverwritesAnEarlierAutosave) {
    EasyWorkspace& s = openScreen();
    s.autosave(true);
    timers.fire(5000ms);
    pumpTurns();
    EXPECT_TRUE(written.empty());
}

TEST_F(EasyMeasureScreenTest, AHintShowsUntilItsTimeIsUpAndANewOneReplacesIt) {
    EasyWorkspace& s = openScreen();
    s.model().showHint(QStringLiteral("প্রথম"), 2500);
    pumpTurns();
    EXPECT_EQ(s.hintText(), QStringLiteral("প্রথম"));
    EXPECT_TRUE(key("easy-hint")->isVisible());
    s.showHint(QStringLiteral("দ্বিতীয়"), 1000);
    pumpTurns();
    EXPECT_EQ(s.hintText(), QStringLiteral("দ্বিতীয়"));
    // The first hint's timer was cancelled: firing 2.5 s timers clears nothing.
    EXPECT_EQ(timers.fire(2500ms), 0);
    EXPECT_EQ(timers.fire(1000ms), 1);
    pumpTurns();
    EXPECT_FALSE(s.hintText());
    EXPECT_FALSE(key("easy-hint")->isVisible());
}

TEST_F(EasyMeasureScreenTest, BusyOverlayShowsWhileATaskRunsAndAFailureIsPassedOn) {
    EasyWorkspace& s = openScreen();
    framework::Promise<int> running;
    auto result = s.runBusy<int>([&] { return running.future(); }, QStringLiteral("লোড হচ্ছে"));
    pumpTurns();
    EXPECT_EQ(s.busyText(), QStringLiteral("লোড হচ্ছে"));
    EXPECT_TRUE(key("easy-busy")->isVisible());
    // Over the label, the turning blue ring, 37 across.
    ASSERT_NE(key("easy-busy-ring"), nullptr);
    EXPECT_TRUE(key("easy-busy-ring")->isVisible());
    EXPECT_EQ(key("easy-busy-ring")->size(), QSize(37, 37));
    EXPECT_LT(key("easy-busy-ring")->geometry().bottom(), key("easy-busy-text")->geometry().top());
    running.complete(7);
    ASSERT_TRUE(pumpUntil([&] { return result.isCompleted(); }));
    EXPECT_EQ(result.value(), 7);
    EXPECT_FALSE(s.busyText());

    auto failed = s.runBusy<int>(
        [] {
            return framework::Future<int>::failed(std::make_exception_ptr(std::runtime_error("x")));
        },
        QStringLiteral("লোড হচ্ছে"));
    ASSERT_TRUE(pumpUntil([&] { return failed.isCompleted(); }));
    EXPECT_TRUE(failed.hasError());
    EXPECT_FALSE(s.busyText());
    pumpTurns();
    EXPECT_FALSE(key("easy-busy")->isVisible());
}

TEST_F(EasyMeasureScreenTest, BackWithAHalfDrawnPlotDiscardsItAndASecondBackLeaves) {
    EasyWorkspace& s = openScreen();
    s.selectTool("draw");
    s.model().drawing().currentPoints = {{0, 0}, {5, 0}};
    EXPECT_FALSE(s.handleBack());
    EXPECT_TRUE(s.model().drawing().currentPoints.empty());
    EXPECT_EQ(s.model().toolMode, "pan");
    EXPECT_EQ(s.hintText(), QStringLiteral("আঁকা বাতিল হয়েছে · আবার Back চাপলে বের হবেন"));
    EXPECT_TRUE(s.handleBack());
}

TEST_F(EasyMeasureScreenTest, EscapeDropsASelectionFirstAndOtherwiseCancelsTheTool) {
    EasyWorkspace& s = openScreen();
    s.selectTool("selectTool");
    s.model().selection.add("plot:0");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(screen, &escape);
    EXPECT_TRUE(s.model().selection.empty());
    EXPECT_EQ(s.model().toolMode, "selectTool");
    QCoreApplication::sendEvent(screen, &escape);
    EXPECT_EQ(s.model().toolMode, "pan");

    s.selectTool("draw");
    s.model().drawing().currentPoints = {{0, 0}};
    QCoreApplication::sendEvent(screen, &escape);
    EXPECT_TRUE(s.model().drawing().currentPoints.empty());
    EXPECT_EQ(s.model().toolMode, "pan");
    // Escape in another tool keeps the outline.
    s.selectTool("lineTool");
    s.model().drawing().currentPoints = {{0, 0}};
    QCoreApplication::sendEvent(screen, &escape);
    EXPECT_EQ(s.model().drawing().currentPoints.size(), 1u);
    EXPECT_EQ(s.model().toolMode, "pan");
}

// The key runs the canvas's own cancel: the closed selection stays the previous selection (the
// selection row's "reselect" brings it back) and the subtract switch is off again.
TEST_F(EasyMeasureScreenTest, EscapeClosesTheSelectionAsTheCanvasCancelDoes) {
    EasyWorkspace& s = openScreen();
    s.selectTool("selectTool");
    s.model().selection.add("plot:0");
    s.model().selectionSubtract = true;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(screen, &escape);
    EXPECT_TRUE(s.model().selection.empty());
    EXPECT_TRUE(s.model().lastSelection.contains("plot:0"));
    EXPECT_FALSE(s.model().selectionSubtract);
    EXPECT_EQ(s.model().toolMode, "selectTool");
    // The subtract switch alone is still a selection gesture to close, not a tool to leave.
    s.model().selectionSubtract = true;
    QCoreApplication::sendEvent(screen, &escape);
    EXPECT_FALSE(s.model().selectionSubtract);
    EXPECT_EQ(s.model().toolMode, "selectTool");
    QCoreApplication::sendEvent(screen, &escape);
    EXPECT_EQ(s.model().toolMode, "pan");
}

TEST_F(EasyMeasureScreenTest, MapBoundEntriesAndPasteRefuseWithTheirHints) {
    EasyWorkspace& s = openScreen();
    s.startCalibration();
    EXPECT_EQ(s.model().toolMode, "pan");
    EXPECT_EQ(s.hintText(), QStringLiteral("আগে একটি মৌজা ম্যাপ লোড করুন"));
    s.chooseEditAction("paste");
    EXPECT_FALSE(s.manageMode());
    EXPECT_EQ(s.hintText(), QStringLiteral("Paste করার আগে Copy করুন"));

    s.chooseEditAction("delete");
    EXPECT_TRUE(s.manageMode());
    EXPECT_EQ(s.model().toolMode, "selectTool");
    EXPECT_EQ(s.model().editAction, "delete");
    s.closeEditBar();
    EXPECT_FALSE(s.manageMode());
    EXPECT_FALSE(s.model().editAction);
    EXPECT_EQ(s.model().toolMode, "pan");
}

TEST_F(EasyMeasureScreenTest, CalibrationHintShowsAfter220MsForFivePointTwoSeconds) {
    EasyWorkspace& s = openScreen();
    s.flashCalibrationHint();  // no map: nothing
    EXPECT_EQ(timers.activeCount(220ms), 0);
    mapfolders::MapImageLayer layer;
    layer.source = std::make_shared<quillmark::testing::MemoryMapSource>("a.png", "x");
    s.model().maps.push_back(layer);
    s.flashCalibrationHint();
    EXPECT_FALSE(s.calibrationHintShown());
    timers.fire(220ms);
    EXPECT_TRUE(s.calibrationHintShown());
    // A second flash while shown counts the time again from its own delay.
    s.flashCalibrationHint();
    EXPECT_EQ(timers.fire(5200ms), 0);
    timers.fire(220ms);
    EXPECT_TRUE(s.calibrationHintShown());
    timers.fire(5200ms);
    EXPECT_FALSE(s.calibrationHintShown());
    // Starting the calibration hides it at once and selects the tool.
    s.flashCalibrationHint();
    timers.fire(220ms);
    s.model().calibrationPoints = {{1, 1}};
    s.startCalibration();
    EXPECT_FALSE(s.calibrationHintShown());
    EXPECT_TRUE(s.model().calibrationPoints.empty());
    EXPECT_EQ(s.model().toolMode, "calibrate");
}

TEST_F(EasyMeasureScreenTest, ProjectAndRotationPanelsExcludeEachOtherAndToolChoiceClosesThem) {
    EasyWorkspace& s = openScreen();
    s.setProjectPanelOpen(true);
    s.setRotatePanelOpen(true);
    EXPECT_FALSE(s.projectPanelOpen());
    EXPECT_TRUE(s.rotatePanelOpen());
    s.setProjectPanelOpen(true);
    EXPECT_FALSE(s.rotatePanelOpen());
    s.setHistoryOpen(true);
    s.selectTool("marker");
    EXPECT_FALSE(s.projectPanelOpen());
    EXPECT_FALSE(s.historyOpen());
    EXPECT_EQ(s.model().toolMode, "marker");
}

TEST_F(EasyMeasureScreenTest, ClosingWritesAForcedAutosaveStopsTheTimersAndClosesTheMaps) {
    EasyWorkspace& s = openScreen();
    auto source = std::make_shared<quillmark::testing::MemoryMapSource>("a.png", "x");
    mapfolders::MapImageLayer layer;
    layer.source = source;
    layer.name = "মৌজা";
    s.model().maps.push_back(layer);
    drawSquare();
    timers.fire(250ms);
    ASSERT_TRUE(pumpUntil([&] { return s.pendingAutosave().isCompleted(); }));
    ASSERT_EQ(written.size(), 1u);
    std::weak_ptr<EasyWorkspaceModel> model = s.sharedModel();
    s.showHint(QStringLiteral("hint"));
    drawSquare(30);  // a debounce pending at close

    delete screen;
    screen = nullptr;
    pumpTurns();
    // The closing save is forced (written even though the 250 ms timer never ran).
    EXPECT_EQ(written.size(), 2u);
    EXPECT_EQ(written.back()["plots"].size(), 2u);
    EXPECT_EQ(source->closeCount, 1);
    EXPECT_EQ(timers.activeCount(250ms) + timers.activeCount(5000ms) + timers.activeCount(2500ms),
              0);
    EXPECT_EQ(timers.fire(250ms), 0);
    EXPECT_TRUE(model.expired());
}

}  // namespace
}  // namespace quillmark::easy
