// The easy workspace's side panels: the map rotation band (steps, the hint, the slider with its
// debounce and smallest change, the done badge, a single map and two maps) and the undo history
// card (rows by cursor, jumps forwards and backwards, the 40-entry limit, the empty card, the
// height limit), and both opened and closed from the screen's toolbar.
#include <QLabel>
#include <QSlider>

#include "easy_measure/tools/easy_history_sheet.h"
#include "easy_measure/tools/easy_rotation_panel.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "shell/kits/compact_dialog_button.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using namespace std::chrono_literals;
using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;
using testing_support::pumpUntil;

// Tests the rotation band and the history card twice over: first built directly on one shared
// workspace model, then opened from the tool screen's toolbar. In the direct tests, input goes in
// as widget clicks or direct panel calls, and the outcome is read back from the model, from the
// hint texts gathered in `hints` and from the `closed` count. `SetUp` makes the model, so it has
// to run before a map is added or a panel is built. Delays do not elapse in real time here: a test
// fires the fixture's timers by their length, and the number fired is itself checked.
class EasySidePanelsTest : public EasyScreenFixture {
  protected:
    void SetUp() override {
        EasyScreenFixture::SetUp();
        model = std::make_shared<EasyWorkspaceModel>();
        // Hints are kept in the order they come, so a test can check how many were given as well
        // as their wording; the integer argument is dropped.
        model->onHint = [this](const QString& text, int) { hints.push_back(text); };
    }
    // Writes straight into the model without notifying listeners, so the tests add their maps
    // before they build the panel.
    void addMap(const std::string& name, double rotation = 0) {
        mapfolders::MapImageLayer layer;
        layer.name = name;
        layer.rotationDeg = rotation;
        layer.drawWidth = 100;
        layer.drawHeight = 100;
        model->maps.push_back(layer);
    }
    // The panel is shown at once because `tap` refuses a button that is not visible. Each close
    // request only raises `closed`; the panel itself stays usable afterwards.
    EasyRotationPanel* rotationPanel() {
        auto* panel = new EasyRotationPanel(
            model, timers, [this] { ++closed; }, anchor);
        panel->show();
        return panel;
    }
    // A failed ASSERT here leaves only this helper, not the calling test, so the test runs on and
    // its later checks may fail as well. The key is printed to tell which tap was the first to go
    // wrong.
    static void tap(QWidget* root, const QString& key) {
        auto* button = framework::findByKey<QWidget>(root, key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_TRUE(button->isVisible()) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Reads the model rather than the panel, so a check sees the angle that was applied and not
    // the one the slider merely shows.
    double rotation(int i) const { return model->maps[static_cast<std::size_t>(i)].rotationDeg; }

    std::shared_ptr<EasyWorkspaceModel> model;
    std::vector<QString> hints;
    int closed = 0;
};

// ---- rotation ----

TEST_F(EasySidePanelsTest, StepButtonsTurnTheOnlyMapAndKeepTheAngleWithinAHalfTurn) {
    struct Case {
        const char* key;
        double start;
        double expected;
    };
    // The first two cases cross the half turn: 179.9 + 1 = 180.9, which becomes 180.9 - 360 =
    // -179.1, and -120 - 90 = -210, which becomes -210 + 360 = 150. The others stay in range and
    // must come out as the plain sum.
    const Case cases[] = {
        {"easy-rotation-right-1", 179.9, -179.1}, {"easy-rotation-left-90", -120, 150},
        {"easy-rotation-left-0.1", 10, 9.9},      {"easy-rotation-right-0.1", 0, 0.1},
        {"easy-rotation-left-1", 0, -1},          {"easy-rotation-right-90", 45, 135}};
    addMap("উত্তর");
    auto* panel = rotationPanel();
    // A single map is chosen from the start: its step row is there.
    ASSERT_EQ(panel->selectedMap(), std::optional<int>(0));
    // With one map there is nothing to choose between, so no chip is made for it.
    EXPECT_EQ(framework::findByKey<QWidget>(panel, "easy-rotation-map-0"), nullptr);
    for (const Case& c : cases) {
        // The start angle is set behind the panel's back, with no notification, so a step has to
        // read the model's present angle and not one remembered from the step before.
        model->maps[0].rotationDeg = c.start;
        tap(panel, QString::fromUtf8(c.key));
        EXPECT_NEAR(rotation(0), c.expected, 1e-9) << c.key;
    }
    // The one entry is the state the model starts with; six turns have added nothing to it.
    EXPECT_EQ(model->history.size(), 1) << "rotations are no history entries";
}

// The sign of the step picks the side, minus for left and plus for right, while the hint shows the
// size without a sign. A whole number has no decimals (90), a tenth has one (0.1). The map without
// a name is called by its position counted from one, so index 1 reads as map 2.
TEST_F(EasySidePanelsTest, AStepNamesTheMapTheTurnAndTheSideInItsHint) {
    addMap("উত্তর");
    addMap("");
    auto* panel = rotationPanel();
    panel->selectMap(0);
    panel->step(-0.1);
    panel->selectMap(1);
    panel->step(90);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0], QStringLiteral("✓ উত্তর ০.১° বামে ঘোরানো হয়েছে"));
    EXPECT_EQ(hints[1], QStringLiteral("✓ ২ নং ম্যাপ ৯০° ডানে ঘোরানো হয়েছে"));
}

TEST_F(EasySidePanelsTest, WithTwoMapsNothingIsChosenUntilAChipIsTapped) {
    // Different angles other than zero make both an unwanted turn and an unwanted reset visible on
    // either map.
    addMap("ক", 5);
    addMap("খ", 7);
    auto* panel = rotationPanel();
    EXPECT_FALSE(panel->selectedMap());
    EXPECT_EQ(framework::findByKey<QWidget>(panel, "easy-rotation-slider"), nullptr);
    // With no map chosen, a step gives the request to choose one and does nothing else; the next
    // check compares the whole list, so a second hint would fail it.
    panel->step(1);
    EXPECT_EQ(hints, std::vector<QString>{QStringLiteral("আগে ম্যাপ নির্বাচন করুন")});
    EXPECT_EQ(rotation(0), 5);
    EXPECT_EQ(rotation(1), 7);
    // The slider without a chosen map changes nothing either.
    panel->endDrag(40);
    EXPECT_EQ(rotation(0), 5);

    tap(panel, "easy-rotation-map-1");
    pumpTurns();
    EXPECT_EQ(panel->selectedMap(), std::optional<int>(1));
    auto* which = framework::findByKey<QLabel>(panel, "easy-rotation-selected");
    ASSERT_NE(which, nullptr);
    EXPECT_EQ(which->text(), QStringLiteral("ম্যাপ ২"));
    // The close chip belongs to the state without a choice. Once a map is chosen, the step row's
    // own close button takes over, and the tap below uses that one.
    EXPECT_EQ(framework::findByKey<QWidget>(panel, "easy-rotation-close-chip"), nullptr);
    tap(panel, "easy-rotation-close");
    EXPECT_EQ(closed, 1);
}

// The step row wraps on a narrow band: every button stays whole inside the panel.
TEST_F(EasySidePanelsTest, TheStepRowWrapsOnANarrowCanvas) {
    addMap("ক");
    addMap("খ");
    auto* panel = rotationPanel();
    tap(panel, "easy-rotation-map-0");
    pumpTurns();
    const char* keys[] = {"easy-rotation-left-90",  "easy-rotation-left-1",
                          "easy-rotation-left-0.1", "easy-rotation-right-0.1",
                          "easy-rotation-right-1",  "easy-rotation-right-90",
                          "easy-rotation-close"};
    for (const int width : {900, 240}) {
        SCOPED_TRACE(width);
        // Placed as the workspace places the band: its width, and the height for that width.
        ASSERT_TRUE(panel->hasHeightForWidth());
        panel->resize(width, panel->heightForWidth(width));
        pumpTurns();
        QSet<int> rows;
        for (const char* key : keys) {
            auto* button = framework::findByKey<QWidget>(panel, QString::fromLatin1(key));
            ASSERT_NE(button, nullptr) << key;
            const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
            EXPECT_TRUE(panel->rect().contains(inPanel)) << key;
            // Buttons in one row share the same top, so the number of different tops is the number
            // of rows: one at 900, more than one at 240.
            rows.insert(inPanel.top());
        }
        if (width == 900)
            EXPECT_EQ(rows.size(), 1);
        else
            EXPECT_GT(rows.size(), 1);
    }
}

TEST_F(EasySidePanelsTest, TheCloseChipShowsWhileNoMapIsChosen) {
    addMap("ক");
    addMap("খ");
    auto* panel = rotationPanel();
    tap(panel, "easy-rotation-close-chip");
    EXPECT_EQ(closed, 1);
}

TEST_F(EasySidePanelsTest, TheSliderAppliesItsValueAfter100MsAndIgnoresTinyChanges) {
    addMap("ক", 10.03);
    auto* panel = rotationPanel();
    int notified = 0;
    auto listening = model->listen([&] { ++notified; });

    // 10.0 lies within 0.049° of 10.03: nothing changes, no badge.
    panel->dragSlider(10.0);
    EXPECT_EQ(panel->dragValue(), std::optional<double>(10.0));
    // The timer did run, as the count of 1 shows; it is the change of 0.03 that is dropped when
    // the value is applied.
    EXPECT_EQ(timers.fire(100ms), 1);
    EXPECT_DOUBLE_EQ(rotation(0), 10.03);
    EXPECT_FALSE(panel->doneBadgeShown());
    EXPECT_EQ(notified, 0);

    // 10.1 is 0.07 away from 10.03, just over the smallest change, so this one is applied and
    // listeners are told once.
    panel->dragSlider(10.1);
    EXPECT_EQ(timers.fire(100ms), 1);
    EXPECT_NEAR(rotation(0), 10.1, 1e-9);
    EXPECT_TRUE(panel->doneBadgeShown());
    EXPECT_EQ(notified, 1);
    // The release carries the value the timer has already applied. The difference is zero, so it
    // only clears the drag value.
    panel->endDrag(10.1);
    EXPECT_FALSE(panel->dragValue());
    EXPECT_EQ(notified, 1) << "the same value is not applied twice";
}

TEST_F(EasySidePanelsTest, ADragEndingBeforeItsTimerAppliesTheFinalValueOnceAtTheEnd) {
    addMap("ক", 0);
    auto* panel = rotationPanel();
    int notified = 0;
    auto listening = model->listen([&] { ++notified; });
    panel->dragSlider(20);
    panel->dragSlider(30.5);
    // The slider shows the drag value while dragging; the map is untouched so far.
    EXPECT_DOUBLE_EQ(panel->sliderValue(), 30.5);
    EXPECT_EQ(rotation(0), 0);
    // Two drag values leave one timer waiting: the second restarts the delay instead of queueing
    // behind the first, so 20 is never applied.
    EXPECT_EQ(timers.activeCount(100ms), 1);
    panel->endDrag(30.5);
    // The release has to cancel the waiting timer as well as apply the value; otherwise the timer
    // would fire later, after the drag is over.
    EXPECT_EQ(timers.activeCount(100ms), 0);
    EXPECT_NEAR(rotation(0), 30.5, 1e-9);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(timers.fire(100ms), 0);
    auto* angle = framework::findByKey<QLabel>(panel, "easy-rotation-angle");
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->text(), QStringLiteral("৩০.৫°"));
    auto* slider = framework::findByKey<QSlider>(panel, "easy-rotation-slider");
    ASSERT_NE(slider, nullptr);
    // The slider counts whole tenths of a degree, so ±1800 stands for ±180.0° and 305 for 30.5°.
    EXPECT_EQ(slider->minimum(), -1800);
    EXPECT_EQ(slider->maximum(), 1800);
    EXPECT_EQ(slider->value(), 305);
}

TEST_F(EasySidePanelsTest, TheSliderWidgetDragsThroughTheDebounceAndAppliesOnRelease) {
    addMap("ক", 0);
    auto* panel = rotationPanel();
    auto* slider = framework::findByKey<QSlider>(panel, "easy-rotation-slider");
    ASSERT_NE(slider, nullptr);
    // Marking the slider as held makes Qt report a press, so the value set next counts as part of
    // a drag and waits for the timer. Letting it go reports the release, which applies the value.
    slider->setSliderDown(true);
    slider->setValue(-455);  // −45.5°
    EXPECT_EQ(panel->dragValue(), std::optional<double>(-45.5));
    EXPECT_EQ(rotation(0), 0);
    slider->setSliderDown(false);  // the release
    EXPECT_NEAR(rotation(0), -45.5, 1e-9);
    EXPECT_FALSE(panel->dragValue());
    EXPECT_EQ(timers.activeCount(100ms), 0);
    // A step on the track (no drag) applies at once.
    slider->setValue(slider->value() + 10);
    EXPECT_NEAR(rotation(0), -44.5, 1e-9);
}

TEST_F(EasySidePanelsTest, TheDoneBadgeHides900MsAfterTheLastChange) {
    addMap("ক");
    auto* panel = rotationPanel();
    panel->step(1);
    auto* badge = framework::findByKey<QWidget>(panel, "easy-rotation-done");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    panel->step(1);  // restarts the 900 ms
    // Two timers were created but one is active, so the second step cancelled the first badge
    // timer; left running, it would hide the badge too early.
    EXPECT_EQ(timers.createdCount(900ms), 2);
    EXPECT_EQ(timers.activeCount(900ms), 1);
    EXPECT_EQ(timers.fire(900ms), 1);
    EXPECT_FALSE(panel->doneBadgeShown());
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(EasySidePanelsTest, AngleTextsHaveOneDecimalAndNoNegativeZero) {
    // -0.04 rounds to zero at one decimal, and the minus sign must go with it; -179.1 keeps its
    // sign.
    const std::pair<double, const char*> cases[] = {
        {-0.04, "০.০°"}, {10.1, "১০.১°"}, {-179.1, "-১৭৯.১°"}, {180, "১৮০.০°"}};
    for (const auto& [degrees, text] : cases) {
        EXPECT_EQ(rotationAngleText(degrees), QString::fromUtf8(text)) << degrees;
    }
    addMap("ক", -0.04);
    auto* panel = rotationPanel();
    EXPECT_EQ(framework::findByKey<QLabel>(panel, "easy-rotation-angle")->text(),
              QStringLiteral("০.০°"));
}

TEST_F(EasySidePanelsTest, SetMapRotationNormalisesAndIgnoresAMissingMap) {
    addMap("ক");
    // 190 lies beyond the half turn and is stored as 190 - 360 = -170.
    setMapRotation(*model, 0, 190);
    EXPECT_NEAR(rotation(0), -170, 1e-9);
    // With one map, index 3 is past the end and -1 before the start. Both calls must return
    // without touching the map, which would otherwise stand at 20.
    setMapRotation(*model, 3, 20);
    setMapRotation(*model, -1, 20);
    EXPECT_NEAR(rotation(0), -170, 1e-9);
}

// ---- history ----

class EasyHistorySheetTest : public EasySidePanelsTest {
  protected:
    // Each commit adds one plot, so the number of plots in the drawing equals the history cursor,
    // and a test can tell from it which state was restored. Together with the first entry, n
    // commits make n + 1 entries until the limit is reached.
    void commitSteps(int n) {
        for (int i = 0; i < n; ++i) {
            EasyPlot plot;
            plot.points = {{0, 0}, {10.0 + i, 0}, {10, 10}};
            model->drawing().plots.push_back(plot);
            model->commit("ধাপ " + std::to_string(i + 1));
        }
    }
    EasyHistorySheet* sheet() {
        auto* s = new EasyHistorySheet(
            model, [this] { ++closed; }, anchor);
        s->resize(kHistorySheetWidth, 300);
        s->show();
        return s;
    }
    // The index is the entry's place in the history, 0 being the oldest, not its place on the
    // card. A row that does not exist reads as "missing", which makes a failed comparison clear.
    static QString kindOf(QWidget* root, int index) {
        auto* row =
            framework::findByKey<QWidget>(root, QStringLiteral("easy-history-row-%1").arg(index));
        return row ? row->property("rowKind").toString() : QStringLiteral("missing");
    }
};

TEST_F(EasyHistorySheetTest, RowsShowNewestFirstWithTheCurrentHighlightedAndUndoneDimmed) {
    commitSteps(3);  // after the first entry "শুরু": four entries
    undo(*model);
    // Drops whatever the undo may have reported, so the counts below cover only the taps on rows.
    hints.clear();
    auto* s = sheet();
    pumpTurns();
    EXPECT_EQ(s->rowCount(), 4);
    // The undo moved the cursor from 3 to 2: the entry above the cursor is undone, the one at it
    // current, those below it earlier.
    EXPECT_EQ(kindOf(s, 3), "undone");
    EXPECT_EQ(kindOf(s, 2), "current");
    EXPECT_EQ(kindOf(s, 1), "earlier");
    EXPECT_EQ(kindOf(s, 0), "earlier");
    // The newest row is on top.
    auto* top = framework::findByKey<QWidget>(s, "easy-history-row-3");
    auto* below = framework::findByKey<QWidget>(s, "easy-history-row-2");
    EXPECT_LT(top->y(), below->y());

    // The dimmed newest row is a redo of one step.
    tap(s, "easy-history-row-3");
    pumpTurns();
    EXPECT_EQ(model->history.cursor(), 3);
    EXPECT_EQ(model->drawing().plots.size(), 3u);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], QStringLiteral("✓ \"ধাপ 3\" অবস্থায় ফিরে গেছে"));
    EXPECT_EQ(kindOf(s, 3), "current");

    // Several steps back in one tap; the later entries stay.
    tap(s, "easy-history-row-0");
    pumpTurns();
    EXPECT_EQ(model->history.cursor(), 0);
    EXPECT_TRUE(model->drawing().plots.empty());
    // A jump moves the cursor and cuts nothing off, so the undone entries can still be reached.
    EXPECT_EQ(model->history.size(), 4);
    EXPECT_EQ(kindOf(s, 1), "undone");

    // The current row restores itself again and says so.
    tap(s, "easy-history-row-0");
    EXPECT_EQ(hints.size(), 3u);
    EXPECT_EQ(hints.back(), QStringLiteral("✓ \"শুরু\" অবস্থায় ফিরে গেছে"));
}

TEST_F(EasyHistorySheetTest, FortyOneCommitsShowFortyRowsAndAnEmptyHistoryItsLine) {
    // With the first entry this makes 42, and the history keeps 40 of them.
    commitSteps(41);
    auto* s = sheet();
    EXPECT_EQ(s->rowCount(), 40);
    model->history.clear();
    // Clearing the history directly is followed by an explicit notification, and the sheet
    // rebuilds its rows within that call: the count is checked without letting the event loop
    // turn.
    model->notifyListeners();
    EXPECT_EQ(s->rowCount(), 0);
    auto* empty = framework::findByKey<QLabel>(s, "easy-history-empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("কোনো ইতিহাস নেই"));
    tap(s, "easy-history-close");
    EXPECT_EQ(closed, 1);
}

TEST_F(EasyHistorySheetTest, TheCardHeightStaysWithinTheWindowLimit) {
    // The limit is the window height less 112, held between 120 and 340: 300 gives 188, 1000 gives
    // 888 and is cut to 340, 200 gives 88 and is raised to 120, and 452 meets the upper bound
    // exactly.
    const std::pair<int, int> limits[] = {{300, 188}, {1000, 340}, {200, 120}, {452, 340}};
    for (const auto& [window, limit] : limits) {
        EXPECT_EQ(historySheetMaxHeight(window), limit) << window;
    }
    commitSteps(30);
    auto* s = sheet();
    EXPECT_EQ(s->heightFor(300), 188);
    model->history.clear();
    model->notifyListeners();
    // The lower bound of 120 applies to the limit, not to the card, so an empty card may be
    // smaller than that.
    EXPECT_LT(s->heightFor(1000), 120) << "a short card shrinks to its content";
}

// ---- opened from the screen ----

class EasyPanelsScreenTest : public EasyScreenFixture {};

TEST_F(EasyPanelsScreenTest, TheToolbarOpensAndClosesTheHistoryCardAndTheRotationBand) {
    EasyWorkspace& s = openScreen();
    drawSquare();
    pumpTurns();
    // Rotate without a map: the map hint and no band.
    auto* rotate = key("easy-toolbar-rotate");
    ASSERT_NE(rotate, nullptr);
    QTest::mouseClick(rotate, Qt::LeftButton, {}, rotate->rect().center());
    pumpTurns();
    EXPECT_FALSE(s.rotatePanelOpen());
    EXPECT_EQ(s.hintText(), std::optional<QString>(QStringLiteral("আগে একটি মৌজা ম্যাপ লোড করুন")));

    auto* history = key("easy-toolbar-history");
    ASSERT_NE(history, nullptr);
    QTest::mouseClick(history, Qt::LeftButton, {}, history->rect().center());
    pumpTurns();
    EXPECT_TRUE(s.historyOpen());
    auto* card = key("easy-history-sheet");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->x(), 14);
    EXPECT_EQ(card->width(), kHistorySheetWidth);
    auto* close = framework::findByKey<QWidget>(card, "easy-history-close");
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    pumpTurns();
    pumpTurns();
    EXPECT_FALSE(s.historyOpen());
    // The closed card must be gone from the widget tree, not just hidden, or the key would still
    // find it.
    EXPECT_EQ(key("easy-history-sheet"), nullptr);

    // With a map the band opens across the top and the rail gives way.
    mapfolders::MapImageLayer layer;
    layer.drawWidth = layer.drawHeight = 50;
    s.model().maps.push_back(layer);
    // The map was put into the model directly, so the screen learns of it only through this call.
    s.model().notifyListeners();
    pumpTurns();
    QTest::mouseClick(rotate, Qt::LeftButton, {}, rotate->rect().center());
    pumpTurns();
    EXPECT_TRUE(s.rotatePanelOpen());
    auto* band = key("easy-rotation-panel");
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(band->x(), 6);
    // The band leaves 6 free on either side, hence the 12.
    EXPECT_EQ(band->width(), screen->width() - 12);
    ASSERT_NE(s.toolSide(), nullptr);
    EXPECT_FALSE(s.toolSide()->rail()->isVisible());
    auto* step = framework::findByKey<QWidget>(band, "easy-rotation-right-1");
    ASSERT_NE(step, nullptr);
    QTest::mouseClick(step, Qt::LeftButton, {}, step->rect().center());
    EXPECT_NEAR(s.model().maps[0].rotationDeg, 1, 1e-9);
    auto* closeBand = framework::findByKey<QWidget>(band, "easy-rotation-close");
    QTest::mouseClick(closeBand, Qt::LeftButton, {}, closeBand->rect().center());
    pumpTurns();
    pumpTurns();
    EXPECT_FALSE(s.rotatePanelOpen());
    EXPECT_EQ(key("easy-rotation-panel"), nullptr);
}

// The card's limit is the window's height less 112, not the screen's: in a window 300 high whose
// tool screen is only 200 high (the title bar and the tabs above it), a long history fills 188,
// also after a new entry rebuilds its rows.
TEST_F(EasyPanelsScreenTest, TheHistoryCardTakesItsHeightLimitFromTheWindow) {
    resizeTo(900, 300);
    // The screen is placed by hand to make it lower than its window. A limit taken from the screen
    // would be 200 - 112 = 88, raised to 120, so a height of 188 can only come from the window's
    // 300.
    screen = place(new EasyMeasureScreen(options()), QRect(0, 100, 900, 200));
    pumpTurns();
    state = screen->workspace();
    // This test does not go through `openScreen`, so it waits for the workspace's startup itself
    // before drawing.
    ASSERT_TRUE(pumpUntil([&] { return state->startedUp().isCompleted(); }));
    EasyWorkspace& s = *state;
    for (int i = 0; i < 30; ++i) drawSquare(20.0 * i);
    pumpTurns();
    auto* history = key("easy-toolbar-history");
    ASSERT_NE(history, nullptr);
    QTest::mouseClick(history, Qt::LeftButton, {}, history->rect().center());
    pumpTurns();
    ASSERT_TRUE(s.historyOpen());
    auto* card = key("easy-history-sheet");
    ASSERT_NE(card, nullptr);
    pumpTurns();
    EXPECT_EQ(card->height(), 188);
    drawSquare(700);
    pumpTurns();
    EXPECT_EQ(card->height(), 188);
}

TEST_F(EasyPanelsScreenTest, TheRotationBandOpenedWithoutAMapClosesItselfWithTheHint) {
    EasyWorkspace& s = openScreen();
    // Opens the band directly, past the toolbar button that refuses without a map. The band then
    // closes in a later turn of the event loop, so the test waits for it instead of checking at
    // once.
    s.setRotatePanelOpen(true);
    ASSERT_TRUE(pumpUntil([&] { return !s.rotatePanelOpen(); }));
    EXPECT_EQ(s.hintText(), std::optional<QString>(QStringLiteral("আগে একটি মৌজা ম্যাপ লোড করুন")));
}

}  // namespace
}  // namespace quillmark::easy
