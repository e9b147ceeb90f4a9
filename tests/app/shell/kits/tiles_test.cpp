// The pressable tile, the hover scope, the staggered entrance, the community inbox button and
// the settings card and switch row, through the motion level.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "framework/theme.h"
#include "kit_fixture.h"
#include "shell/kits/appear_transition.h"
#include "shell/kits/hover_scope.h"
#include "shell/kits/hover_tap_area.h"
#include "shell/kits/ink_overlay.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/messages_entry_button.h"
#include "shell/common/platform_feedback.h"
#include "shell/kits/press_scale_tile.h"
#include "shell/kits/settings_section.h"
#include "shell/kits/surface_effect.h"

using namespace quillmark;
using framework::findByKey;
using framework::MotionLevel;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Each call makes a new label with no parent, so no two wrappers share a body. Its minimum of 120
// by 80 equals the press tile rectangles below, which puts a press at (60, 40) in the middle.
QLabel* tileBody() {
    auto* l = new QLabel("টাইল");
    l->setMinimumSize(120, 80);
    return l;
}

}  // namespace

// Selection clicks and tap callbacks are written to the same vector, so a test can check their
// order as well as their number.
class TilesTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setSelectionClickHandler([this] { events.push_back("haptic"); });
    }
    void TearDown() override {
        // The handler set in SetUp captures this. It is replaced by an empty one before the
        // fixture goes away, or a selection click in a later test could call into a destroyed
        // object.
        setSelectionClickHandler({});
        KitFixture::TearDown();
    }
    std::vector<std::string> events;
};

// Each motion level gets its own tile, which is pressed, left to settle, released and left to
// settle again. targetScale() is where the tile is heading and takes the new value at the press;
// currentScale() is what is drawn now and may lag behind.
TEST_F(TilesTest, PressScaleFollowsTheMotionLevel) {
    // A pressed scale of 1.0 means the tile keeps its size while held, which is the expectation
    // for the off level.
    struct Case {
        MotionLevel level;
        long long duration;
        double pressed;
    };
    const Case cases[] = {{MotionLevel::full, 150, 0.98},
                          {MotionLevel::light, 120, 0.98},
                          {MotionLevel::off, 0, 1.0}};
    for (const Case& c : cases) {
        setMotion(c.level);
        auto* tile = place(new PressScaleTile(tileBody(), [this] { events.push_back("tap"); }),
                           QRect(10, 10, 120, 80));
        EXPECT_EQ(tile->pressDuration().count(), c.duration);
        QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(60, 40));
        EXPECT_TRUE(tile->isPressed());
        EXPECT_DOUBLE_EQ(tile->targetScale(), c.pressed);
        // With motion off the scale is read straight after the press, with no waiting, so even a
        // brief shrink that had already begun would fail here.
        if (c.level == MotionLevel::off) {
            // No shrinking at all, and nothing drawn through an effect.
            EXPECT_DOUBLE_EQ(tile->currentScale(), 1.0);
            EXPECT_EQ(tile->child()->graphicsEffect(), nullptr);
        } else {
            EXPECT_GT(tile->currentScale(), 0.98);  // it animates, it does not jump
            // The comparison is exact, so the animation has to end on the target value itself;
            // stopping at 0.9801 would run into the time limit.
            ASSERT_TRUE(pumpUntil([&] { return tile->currentScale() == 0.98; }));
            // An effect of another class gives null here, and the assertion then stops the test
            // before the scale is read through the pointer.
            auto* effect = qobject_cast<kit::SurfaceEffect*>(tile->child()->graphicsEffect());
            ASSERT_NE(effect, nullptr);
            EXPECT_DOUBLE_EQ(effect->scale(), 0.98);
        }
        QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(60, 40));
        EXPECT_FALSE(tile->isPressed());
        // Once back at 1.0 the effect must be taken off the child, not left in place at a scale
        // that changes nothing.
        ASSERT_TRUE(pumpUntil([&] { return tile->currentScale() == 1.0; }));
        EXPECT_EQ(tile->child()->graphicsEffect(), nullptr);
        // The selection click comes before the tap callback, once each, and this holds with motion
        // off too: the level governs the scaling, not the haptic.
        EXPECT_EQ(events, (std::vector<std::string>{"haptic", "tap"}));
        // The vector outlives the round. Without the clear, the second level would compare four
        // entries, haptic, tap, haptic, tap, with the expected two.
        events.clear();
        // The next round puts its tile on the same rectangle, so this one is removed first and not
        // left stacked with it.
        delete tile;
    }
}

// The last constructor argument, false, turns the haptic off, and motion is off so that no
// animation plays a part. The three gestures share one tile, so a press state left over from a
// cancelled gesture would disturb the next one.
TEST_F(TilesTest, PressScaleTileTapsOnlyOnACompletedTap) {
    setMotion(MotionLevel::off);
    auto* tile = place(new PressScaleTile(
                           tileBody(), [this] { events.push_back("tap"); }, false),
                       QRect(10, 10, 120, 80));
    // Released outside: a cancel.
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(60, 40));
    // The point is in the tile's own coordinates, so (300, 300) lies well outside its 120 by 80
    // area.
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(tile->isPressed());
    // Dragged away: a cancel, even when released inside again.
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(10, 10));
    // Both (10, 10) and (100, 70) are inside the tile, so it is the distance moved that cancels
    // the press, not leaving the bounds. The pressed state ends during the move, before the
    // release.
    QTest::mouseMove(tile, QPoint(100, 70));
    EXPECT_FALSE(tile->isPressed());
    // The release is back at the press point, so comparing just the first and last positions would
    // take this for a tap. The cancel has to be remembered until the button goes up.
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(events.empty());
    // Without the haptic flag a tap gives no selection click; no keyboard activation.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(60, 40));
    QTest::keyClick(tile, Qt::Key_Return);
    // A single entry settles three things: the click tapped once, it gave no haptic, and the
    // Return key sent straight to the tile added nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"tap"}));
    EXPECT_EQ(tile->focusPolicy(), Qt::NoFocus);
}

// A widget below the scope finds the scope's own flag object, while one elsewhere finds null. Code
// that wants changes listens to the flag, and isHoveredAt() gives the present answer, which is
// false where there is no flag.
TEST_F(TilesTest, HoverScopePublishesItsFlagBelowIt) {
    auto* inner = new QLabel("লিংক");
    auto* scope = place(new HoverScope(inner), QRect(300, 300, 200, 40));
    auto* outside = place(new QLabel("x"), QRect(300, 400, 50, 20));
    pumpTurns();
    hover(scope, false);  // wherever the platform's pointer rests
    ASSERT_EQ(hoverFlagOf(inner), scope->flag());
    EXPECT_EQ(hoverFlagOf(outside), nullptr);
    EXPECT_FALSE(isHoveredAt(inner));
    int notified = 0;
    // Listening starts after the scope was set to not hovered, so the count covers just the calls
    // below: entering makes it 1, entering again leaves it at 1, and leaving makes it 2.
    auto handle = hoverFlagOf(inner)->listen([&] { ++notified; });
    hover(scope, true);
    EXPECT_TRUE(isHoveredAt(inner));
    hover(scope, true);  // no change, no notice
    EXPECT_EQ(notified, 1);
    hover(scope, false);
    EXPECT_FALSE(isHoveredAt(inner));
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(isHoveredAt(outside));
    // The cursor is left as the child sets it.
    EXPECT_FALSE(scope->testAttribute(Qt::WA_SetCursor));
}

// Two areas are compared, one with a tap action and one given a null action. The action decides
// the tint, the focus policy, the pointing cursor and the keyboard activation; hover itself is
// tracked in both.
TEST_F(TilesTest, HoverTapAreaTintsOnHoverAndActivatesFromTheKeyboard) {
    int taps = 0;
    auto* area = place(new HoverTapArea(
                           tileBody(), [&] { ++taps; }, 12),
                       QRect(20, 20, 160, 90));
    auto* idle = place(new HoverTapArea(tileBody(), nullptr, 12), QRect(20, 200, 160, 90));
    pumpTurns();
    // Both areas are first put in the not hovered state, so the checks do not depend on where the
    // real pointer is.
    hover(area, false);
    hover(idle, false);

    hover(area, true);
    EXPECT_TRUE(area->showsTint());
    hover(area, false);
    EXPECT_FALSE(area->showsTint());
    EXPECT_EQ(area->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(area->cursor().shape(), Qt::PointingHandCursor);
    QTest::keyClick(area, Qt::Key_Return);
    QTest::keyClick(area, Qt::Key_Space);
    // The click is sent to the child, so it counts only if the area also answers clicks that land
    // on its content. With Return and Space before it, that makes three taps.
    QTest::mouseClick(area->child(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(taps, 3);

    // Without a tap action: no tint, no focus, no activation, the cursor of what lies below.
    hover(idle, true);
    EXPECT_TRUE(idle->isHovered());
    EXPECT_FALSE(idle->showsTint());
    EXPECT_EQ(idle->focusPolicy(), Qt::NoFocus);
    // Qt sets this attribute when a widget is given a cursor of its own. While it is unset, the
    // widget shows the cursor of its parent.
    EXPECT_FALSE(idle->testAttribute(Qt::WA_SetCursor));
    QTest::keyClick(idle, Qt::Key_Return);
    EXPECT_EQ(taps, 3);
}

// Both areas are built in the same surroundings and get their theme afterwards. A tint fixed in
// the constructor would be the same for both and fail one of the two checks, so the colour has to
// follow the theme in force at the widget.
TEST_F(TilesTest, HoverTapAreaTintFollowsTheThemeBrightness) {
    auto* light = place(new HoverTapArea(tileBody(), [] {}), QRect(20, 20, 160, 90));
    framework::overrideTheme(light,
                             framework::ThemeData::fromPalette(framework::Brightness::light));
    EXPECT_EQ(light->tintColour(), QColor(0x10, 0x3D, 0x32));
    auto* dark = place(new HoverTapArea(tileBody(), [] {}), QRect(20, 200, 160, 90));
    framework::overrideTheme(dark, framework::ThemeData::fromPalette(framework::Brightness::dark));
    EXPECT_EQ(dark->tintColour(), QColor(0x2B, 0x6B, 0x55));
}

// Indexes 0 to 3 take part in the staggering, and index 4 shows what happens past its end.
// isShown() tells that an item's entrance has begun, while opacity() and shiftFraction() tell how
// far it has come.
TEST_F(TilesTest, AppearTransitionStaggersAtFullMotion) {
    setMotion(MotionLevel::full);
    std::vector<AppearTransition*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(place(new AppearTransition(tileBody(), i), QRect(0, i * 90, 120, 80)));
    }
    // The fifth is there at once; the first four wait for the frame and their delay.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(items[i]->isShown()) << i;
        EXPECT_DOUBLE_EQ(items[i]->opacity(), 0.0);
        EXPECT_DOUBLE_EQ(items[i]->shiftFraction(), 0.05);
    }
    EXPECT_TRUE(items[4]->isShown());
    EXPECT_DOUBLE_EQ(items[4]->opacity(), 1.0);
    // They come in index order.
    std::vector<int> order;
    ASSERT_TRUE(pumpUntil([&] {
        for (int i = 0; i < 4; ++i) {
            // The same items are looked at on each poll, so one already noted is skipped. The list
            // thus ends with each index once: 0, 1, 2, 3 passes, and 1, 0, 2, 3 would fail the
            // sorting check.
            if (items[i]->isShown() && std::find(order.begin(), order.end(), i) == order.end()) {
                order.push_back(i);
            }
        }
        return order.size() == 4;
    }));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // Item 3 has the longest delay and so is waited for as the last to finish; then the resting
    // state of all five is checked, including that no graphics effect stays on the child.
    ASSERT_TRUE(pumpUntil([&] { return items[3]->opacity() == 1.0; }));
    for (AppearTransition* item : items) {
        EXPECT_DOUBLE_EQ(item->shiftFraction(), 0.0);
        EXPECT_EQ(item->child()->graphicsEffect(), nullptr);
    }
}

// At light and off, items are drawn at their final place and opacity from the start, with no
// effect on the child. The wait on item 3 follows these checks, because the shown flag may turn
// true later than the item looks finished.
TEST_F(TilesTest, AppearTransitionIsStillBelowFullMotion) {
    for (MotionLevel level : {MotionLevel::light, MotionLevel::off}) {
        setMotion(level);
        std::vector<AppearTransition*> items;
        for (int i = 0; i < 5; ++i) {
            items.push_back(place(new AppearTransition(tileBody(), i), QRect(0, i * 90, 120, 80)));
        }
        for (AppearTransition* item : items) {
            EXPECT_DOUBLE_EQ(item->opacity(), 1.0);
            EXPECT_DOUBLE_EQ(item->shiftFraction(), 0.0);
            EXPECT_EQ(item->child()->graphicsEffect(), nullptr);
        }
        ASSERT_TRUE(pumpUntil([&] { return items[3]->isShown(); }));
        // The next level uses the same rectangles again. The vector goes out of scope right after
        // this, so its pointers to deleted items are not read again.
        qDeleteAll(items);
    }
}

// Two items with the same index wait equally long. When the kept one is shown, the deleted one's
// moment has come too, and a pending callback that still used it would have touched freed memory.
TEST_F(TilesTest, AppearTransitionRemovedBeforeItsDelayIsLeftAlone) {
    setMotion(MotionLevel::full);
    auto* early = place(new AppearTransition(tileBody(), 3), QRect(0, 0, 120, 80));
    auto* kept = place(new AppearTransition(tileBody(), 3), QRect(0, 100, 120, 80));
    delete early;  // before the frame and the 90 ms wait
    ASSERT_TRUE(pumpUntil([&] { return kept->isShown(); }));
    // The condition is never true, so this just runs the event loop for the whole 150, giving a
    // late callback time to fire.
    pumpUntil([] { return false; }, 150);
    EXPECT_TRUE(kept->isShown());
}

// The wait starts when the item is first shown, not when it is built: a list built before its
// screen comes up still enters one item after another once it is on screen.
TEST_F(TilesTest, AppearTransitionWaitsFromItsFirstShowing) {
    setMotion(MotionLevel::full);
    // In Qt a child added to a parent that is already visible stays hidden until show() is called
    // on it, which is how the page can exist here without being on screen.
    auto* page = new QWidget(anchor);  // a screen built but not yet shown
    page->setGeometry(0, 0, 300, 200);
    auto* item = new AppearTransition(tileBody(), 2, 4, page);
    item->setGeometry(0, 0, 120, 80);
    // This pause is longer than the 90 ms that an item of index 3 waits, so for this item of index
    // 2 a delay counted from construction would be over by the end of it.
    pumpUntil([] { return false; }, 250);
    EXPECT_FALSE(item->isShown()) << "it entered before it was on screen";
    page->show();
    EXPECT_FALSE(item->isShown());
    EXPECT_DOUBLE_EQ(item->opacity(), 0.0);
    ASSERT_TRUE(pumpUntil([&] { return item->isShown(); }));
    ASSERT_TRUE(pumpUntil([&] { return item->opacity() == 1.0; }));
}

// The links are one shared object that buttons read, so the test fills them before building the
// square and the wide button. Both show the same unread notifier, and one change of the count has
// to reach both.
TEST_F(TilesTest, MessagesEntryButtonShowsTheCountAndRefreshesAfterTheInbox) {
    framework::ValueNotifier<int> unread(0);
    framework::Promise<std::any> inboxClosed;
    int opened = 0;
    int refreshed = 0;
    CommunityInboxLinks& links = communityInboxLinks();
    links.unreadMessages = &unread;
    // The future stays open until the test completes the promise, which plays the part of the
    // inbox page closing.
    links.openInbox = [&](QWidget*) {
        ++opened;
        return inboxClosed.future();
    };
    links.refreshUnreadCounts = [&] { ++refreshed; };

    auto* square = place(new MessagesEntryButton(true), QRect(100, 100, 52, 52));
    auto* wide = place(new MessagesEntryButton(false), QRect(300, 100, 140, 52));
    auto* button = findByKey<QAbstractButton>(square, "community-inbox");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(48, 48));
    EXPECT_EQ(button->toolTip(), "বার্তা");
    EXPECT_FALSE(findByKey<QWidget>(square, "community-inbox-badge")->isVisible());
    EXPECT_EQ(findByKey<QAbstractButton>(wide, "community-inbox")->text(), "বার্তা");

    // The badge already exists at a count of 0 and is merely hidden. The new count makes it
    // visible and adds the number in brackets to the tooltip.
    unread.setValue(3);
    EXPECT_EQ(button->toolTip(), "বার্তা (3)");
    QWidget* badge = findByKey<QWidget>(square, "community-inbox-badge");
    ASSERT_TRUE(badge->isVisible());
    // Over the top right corner, 4 pixels outside it.
    const QRect b = button->geometry();
    EXPECT_EQ(badge->geometry().right(), b.right() + 4);
    EXPECT_EQ(badge->geometry().top(), b.top() - 4);
    EXPECT_TRUE(findByKey<QWidget>(wide, "community-inbox-badge")->isVisible());
    EXPECT_EQ(inboxTooltip(12), "বার্তা (12)");

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    pumpTurns();
    EXPECT_EQ(refreshed, 0);  // not before the inbox page closes
    inboxClosed.complete(std::any());
    // The refresh may arrive through the event loop some turns after the promise completes, so it
    // is waited for and not checked at once.
    ASSERT_TRUE(pumpUntil([&] { return refreshed == 1; }));

    unread.setValue(0);
    EXPECT_FALSE(badge->isVisible());
    // The links hold a pointer to the local notifier and lambdas that refer to other locals.
    // Deleting the buttons and resetting the links before the test returns leaves nothing pointing
    // at those locals.
    delete square;
    delete wide;
    links = CommunityInboxLinks();
}

// The square messages button keeps its palette outline after a click gives it the focus; the
// app-wide focus ring is what marks a focused control while the keyboard is used.
TEST_F(TilesTest, TheSquareInboxButtonKeepsItsOutlineWhenFocused) {
    framework::Promise<std::any> inboxClosed;
    CommunityInboxLinks& links = communityInboxLinks();
    links.openInbox = [&](QWidget*) { return inboxClosed.future(); };
    auto* square = place(new MessagesEntryButton(true), QRect(100, 100, 52, 52));
    auto* button = findByKey<QAbstractButton>(square, "community-inbox");
    ASSERT_NE(button, nullptr);
    const QImage before = button->grab().toImage();
    QWidget* window = button->window();
    window->activateWindow();
    // hasFocus() is true only in the active window, so without activation the wait after the click
    // would run out.
    QApplication::setActiveWindow(window);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return button->hasFocus(); }));
    const QImage after = button->grab().toImage();
    // These are the middles of the four edges of the 48 by 48 button, where the first row or
    // column is 0 and the last is 47. An outline recoloured by the focus would differ here.
    for (const QPoint& at : {QPoint(0, 24), QPoint(24, 0), QPoint(47, 24), QPoint(24, 47)}) {
        EXPECT_EQ(after.pixelColor(at), before.pixelColor(at)) << at.x() << "," << at.y();
    }
    // The inbox is closed and the loop pumped while the button still exists, so work that follows
    // the closing does not run after its deletion.
    inboxClosed.complete(std::any());
    pumpTurns();
    delete square;
    links = CommunityInboxLinks();
}

// The tap action decides whether a card has an ink overlay at all: without one ink() is null. With
// one, the ripple is visible from the press, the tap counts on release, and the ink then fades to
// zero.
TEST_F(TilesTest, SettingsSectionIsACardThatRipplesOnlyWithATap) {
    setMotion(MotionLevel::full);
    int taps = 0;
    auto* plain =
        place(new SettingsSection(new QLabel("a"), QMargins(16, 14, 16, 14)), QRect(0, 0, 300, 80));
    auto* tappable =
        place(new SettingsSection(new QLabel("b"), QMargins(16, 14, 16, 14), [&] { ++taps; }),
              QRect(0, 100, 300, 80));
    EXPECT_EQ(plain->ink(), nullptr);
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(150, 40));
    ASSERT_NE(tappable->ink(), nullptr);
    QTest::mousePress(tappable, Qt::LeftButton, {}, QPoint(150, 40));
    EXPECT_GT(tappable->ink()->inkOpacity(), 0.0);
    QTest::mouseRelease(tappable, Qt::LeftButton, {}, QPoint(150, 40));
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(pumpUntil([&] { return tappable->ink()->inkOpacity() == 0.0; }));
    // The card takes the colours of the palette in force.
    const QImage image = plain->grab().toImage();
    // The top margin is 14, so the row at y = 6 lies above the label, and x = 150 is the middle of
    // a 300 wide card, far from the corners. The pixel is plain card surface.
    EXPECT_EQ(image.pixelColor(150, 6), framework::themeOf(plain).palette.cardSurface);
}

// The row never flips itself. It reports the opposite of the value it holds and waits for its
// owner to call setValue(), and this is checked for both the switch and the checkbox form.
TEST_F(TilesTest, SwitchRowReportsTheOppositeValue) {
    for (bool checkbox : {false, true}) {
        std::vector<bool> changes;
        auto* row = place(
            new SwitchRow(
                "ধাপ দেখান", true, [&](bool v) { changes.push_back(v); }, checkbox, "show-steps"),
            QRect(0, 0, 320, 48));
        EXPECT_EQ(framework::keyOf(row), "show-steps");
        EXPECT_GE(row->height(), 48);
        EXPECT_EQ(row->usesCheckbox(), checkbox);
        EXPECT_EQ(row->findChildren<kit::CheckMark*>().size(), checkbox ? 1 : 0);
        EXPECT_EQ(row->findChildren<kit::ToggleSwitch*>().size(), checkbox ? 0 : 1);
        // The two controls have different classes, so one branch is cast up to the shared base to
        // give the conditional a single type.
        kit::OnOffControl* control =
            checkbox ? static_cast<kit::OnOffControl*>(row->checkBox()) : row->toggle();
        EXPECT_TRUE(control->isOn());
        EXPECT_EQ(control->accent(), QColor(0x10, 0x3D, 0x32));
        // The control sits before the label with a checkbox, after it with a switch.
        EXPECT_EQ(control->x() < row->label()->x(), checkbox);
        EXPECT_DOUBLE_EQ(row->label()->look().size, 13.5);
        // A tap on the label area and one on the control.
        QTest::mouseClick(row, Qt::LeftButton, {}, row->label()->geometry().center());
        QTest::mouseClick(control, Qt::LeftButton);
        // Both clicks report false because the row still holds true after the first. A row that
        // changed its own value would give false, then true.
        EXPECT_EQ(changes, (std::vector<bool>{false, false}));
        // The row shows what its owner gives it.
        EXPECT_TRUE(control->isOn());
        row->setValue(false);
        EXPECT_FALSE(control->isOn());
        QTest::mouseClick(control, Qt::LeftButton);
        // After the owner has set false, the same click on the control reports true.
        EXPECT_EQ(changes.back(), true);
        delete row;
    }
}
