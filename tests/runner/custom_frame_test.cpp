/*
 * Checks the logic of a window frame without a real window: a CustomFrame asks a FakeFrameHost for
 * the window's state and sends it the button actions. One group of tests maps points to frame
 * parts, restored and maximized. Another plays presses, moves and releases and compares the states
 * passed to the callback, kept in `sent`, with the actions the host recorded. The fake never
 * changes its own flags, so a test sets `maximized` or `minimized` by hand before it calls the
 * frame.
 */
#include "runner/custom_frame.h"

#include <gtest/gtest.h>

#include "fake_frame_host.h"

using namespace quillmark::runner;
using quillmark::runner::testing::FakeFrameHost;

namespace {

// A 1000 x 700 window whose title bar is 40 high with three 50-wide buttons at the right.
class Frame : public ::testing::Test {
  protected:
    // The host is set before anything else uses the frame. Each button is given as left, top,
    // right, bottom, in the order minimize, maximize, close. The callback keeps a copy of every
    // state, so `sent` shows the number of notifications as well as their content.
    void SetUp() override {
        frame.setHost(&host);
        frame.setLayout(40, {850, 0, 900, 40}, {900, 0, 950, 40}, {950, 0, 1000, 40});
        frame.setStateCallback([this](const CustomFrame::State& s) { sent.push_back(s); });
    }
    FrameHit hit(double x, double y) { return frame.hitTest(x, y, 1000, 700); }

    FakeFrameHost host;
    CustomFrame frame;
    std::vector<CustomFrame::State> sent;
};

// One point in the window and the part of the frame it must hit.
struct HitCase {
    double x;
    double y;
    FrameHit expected;
};

}  // namespace

// Resize borders are tried before the buttons, the buttons before the caption. The top band ends
// between y 7 and y 8: (960, 3) resizes, (960, 8) closes. Corners reach further than the bands
// along the edges: (998, 12) is still topRight although y 12 is below the top band.
TEST_F(Frame, HitTestWhileRestored) {
    const HitCase cases[] = {
        {500, 0, FrameHit::top},
        {500, 7, FrameHit::top},
        {960, 3, FrameHit::top},  // the top band wins also above a button
        {2, 300, FrameHit::left},
        {997, 300, FrameHit::right},
        {500, 697, FrameHit::bottom},
        {2, 2, FrameHit::topLeft},
        {10, 5, FrameHit::topLeft},
        {990, 3, FrameHit::topRight},
        {998, 12, FrameHit::topRight},
        {2, 690, FrameHit::bottomLeft},
        {990, 698, FrameHit::bottomRight},
        {960, 20, FrameHit::closeButton},
        {960, 8, FrameHit::closeButton},
        {920, 20, FrameHit::maximizeButton},
        {870, 20, FrameHit::minimizeButton},
        {849, 20, FrameHit::caption},
        {500, 20, FrameHit::caption},
        // The view starts one pixel down: its row 39 is window row 40.
        {500, 40, FrameHit::caption},
        {500, 41, FrameHit::client},
        {960, 40, FrameHit::closeButton},
        {960, 41, FrameHit::client},
        {500, 400, FrameHit::client},
    };
    for (const HitCase& c : cases) EXPECT_EQ(hit(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// With no borders and no one-pixel shift, window rows equal view rows: 39 is the last caption row
// and 40 is already client, where the restored window still gives caption. Points at the very
// edge, such as (999, 39), reach the button.
TEST_F(Frame, HitTestWhileMaximizedHasNoBorders) {
    host.maximized = true;
    const HitCase cases[] = {
        {500, 0, FrameHit::caption},        {500, 39, FrameHit::caption},
        {500, 40, FrameHit::client},        {2, 300, FrameHit::client},
        {998, 300, FrameHit::client},       {500, 699, FrameHit::client},
        {960, 0, FrameHit::closeButton},    {999, 39, FrameHit::closeButton},
        {900, 0, FrameHit::maximizeButton}, {850, 0, FrameHit::minimizeButton},
    };
    for (const HitCase& c : cases) EXPECT_EQ(hit(c.x, c.y), c.expected) << c.x << "," << c.y;
    // The inset follows the host's flag at the time of the call; no notification is needed in
    // between.
    EXPECT_EQ(frame.topInset(), 0);
    host.maximized = false;
    EXPECT_EQ(frame.topInset(), 1);
}

// The three areas overlap on purpose: x 920 lies in all of them, 870 in minimize and maximize, 820
// in minimize alone. Changing the order of the tests in hitTest would change the first two
// answers.
TEST_F(Frame, CloseBeatsMaximizeBeatsMinimize) {
    host.maximized = true;
    frame.setLayout(40, {800, 0, 1000, 40}, {850, 0, 1000, 40}, {900, 0, 1000, 40});
    EXPECT_EQ(hit(920, 10), FrameHit::closeButton);
    EXPECT_EQ(hit(870, 10), FrameHit::maximizeButton);
    EXPECT_EQ(hit(820, 10), FrameHit::minimizeButton);
}

// The buttons keep their areas here, yet (960, 20) is client: a title bar of height 0 switches off
// buttons and caption together. Once maximized, the top band goes too.
TEST_F(Frame, HeightZeroLeavesOnlyTheTopBand) {
    frame.setLayout(0, {850, 0, 900, 40}, {900, 0, 950, 40}, {950, 0, 1000, 40});
    EXPECT_EQ(hit(500, 3), FrameHit::top);
    EXPECT_EQ(hit(500, 10), FrameHit::client);
    EXPECT_EQ(hit(960, 20), FrameHit::client);
    host.maximized = true;
    EXPECT_EQ(hit(500, 0), FrameHit::client);
    EXPECT_EQ(hit(960, 0), FrameHit::client);
}

// The point lies on the minimize button and must not fall through to the caption, which would let
// the user drag the window there. The host is asked afresh each time, so switching the flag on
// works without a new layout.
TEST_F(Frame, MinimizeSwitchedOffHitsNowhere) {
    host.minimizable = false;
    EXPECT_EQ(hit(870, 20), FrameHit::nowhere);
    frame.performButton(TitleBarButton::minimize);
    EXPECT_TRUE(host.actions.empty());
    host.minimizable = true;
    frame.performButton(TitleBarButton::minimize);
    EXPECT_EQ(host.actions, std::vector<std::string>{"minimize"});
}

// Before setLayout the place of the close button is plain caption, but the borders already work.
// Positions are compared as fractions: while maximized, 39.5 is caption and 40 is client, so
// rounding first would give a wrong answer.
TEST(FrameDefaults, FortyPixelCaptionWithoutButtonsBeforeAnyLayout) {
    FakeFrameHost host;
    CustomFrame frame;
    frame.setHost(&host);
    EXPECT_EQ(frame.height(), 40);
    EXPECT_EQ(frame.hitTest(500, 20, 1000, 700), FrameHit::caption);
    EXPECT_EQ(frame.hitTest(997, 20, 1000, 700), FrameHit::right);
    EXPECT_EQ(frame.hitTest(960, 20, 1000, 700), FrameHit::caption);
    EXPECT_EQ(frame.hitTest(0.5, 20, 1000, 700), FrameHit::left);
    EXPECT_EQ(frame.hitTest(500, 41, 1000, 700), FrameHit::client);
    host.maximized = true;
    EXPECT_EQ(frame.hitTest(500, 39.5, 1000, 700), FrameHit::caption);
    EXPECT_EQ(frame.hitTest(500, 40, 1000, 700), FrameHit::client);
}

TEST_F(Frame, PressOnCloseReleaseElsewhereClosesNothing) {
    // A press sets hovered and pressed in a single state, so press, move away and release make
    // three states, not four.
    EXPECT_TRUE(frame.nonClientButtonDown(FrameHit::closeButton));
    frame.nonClientMouseMove(FrameHit::caption);
    // False tells the caller that the release triggered no button. The press is used up all the
    // same, as the third state shows.
    EXPECT_FALSE(frame.nonClientButtonUp(FrameHit::caption));
    EXPECT_TRUE(host.actions.empty());
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].hovered, TitleBarButton::close);
    EXPECT_EQ(sent[0].pressed, TitleBarButton::close);
    EXPECT_EQ(sent[1].hovered, TitleBarButton::none);
    EXPECT_EQ(sent[1].pressed, TitleBarButton::close);
    EXPECT_EQ(sent[2].pressed, TitleBarButton::none);

    // Press, leave the non-client area (into the view), release there: nothing either.
    frame.nonClientButtonDown(FrameHit::closeButton);
    // Leaving forgets the press, so a release that arrives later has nothing to complete.
    frame.nonClientMouseLeave();
    EXPECT_EQ(frame.currentState().pressed, TitleBarButton::none);
    EXPECT_FALSE(frame.nonClientButtonUp(FrameHit::caption));
    EXPECT_TRUE(host.actions.empty());

    // Pressing again and releasing on close closes.
    frame.nonClientButtonDown(FrameHit::closeButton);
    EXPECT_TRUE(frame.nonClientButtonUp(FrameHit::closeButton));
    EXPECT_EQ(host.actions, std::vector<std::string>{"close"});
    // The pointer is still over the button after the click, so only `pressed` is cleared.
    EXPECT_EQ(frame.currentState().hovered, TitleBarButton::close);
    EXPECT_EQ(frame.currentState().pressed, TitleBarButton::none);
}

// An action needs the press and the release on the same button.
TEST_F(Frame, ReleaseOnAnotherButtonDoesNotActOnEither) {
    frame.nonClientButtonDown(FrameHit::minimizeButton);
    frame.nonClientButtonUp(FrameHit::maximizeButton);
    EXPECT_TRUE(host.actions.empty());
}

TEST_F(Frame, HoverSendsOneStatePerChangeWithRisingSequence) {
    frame.nonClientMouseMove(FrameHit::minimizeButton);
    frame.nonClientMouseMove(FrameHit::minimizeButton);  // no change, nothing sent
    frame.nonClientMouseMove(FrameHit::maximizeButton);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].hovered, TitleBarButton::maximize);

    // The caption is no button, so moving there clears the hover just as leaving does. Of the
    // seven calls in this test two change nothing, which leaves five states.
    frame.nonClientMouseMove(FrameHit::caption);
    frame.nonClientMouseMove(FrameHit::minimizeButton);
    frame.nonClientMouseLeave();
    frame.nonClientMouseLeave();  // already clear
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[2].hovered, TitleBarButton::none);
    EXPECT_EQ(sent[3].hovered, TitleBarButton::minimize);
    EXPECT_EQ(sent[4].hovered, TitleBarButton::none);
    EXPECT_EQ(sent[4].pressed, TitleBarButton::none);
    // The first state has number 1, and a call without a change uses up no number, so there are no
    // gaps.
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].sequence, int32_t(i + 1));
}

// Repeated notifications with the same value send nothing: four calls give one state for
// activation and one for maximizing.
TEST_F(Frame, WindowStateAndActivation) {
    frame.activationChanged(true);
    frame.activationChanged(true);
    host.maximized = true;
    frame.windowStateChanged();
    frame.windowStateChanged();
    // Minimised: the stored flag stays as it was.
    host.minimized = true;
    // While minimized the host's `maximized` is not read, so neither this call nor the snapshot
    // may lose the stored true. Once `minimized` is off again, snapshot reads the host directly,
    // without another windowStateChanged.
    host.maximized = false;
    frame.windowStateChanged();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].active);
    EXPECT_TRUE(sent[1].maximized);
    EXPECT_TRUE(frame.snapshot().maximized);
    host.minimized = false;
    EXPECT_FALSE(frame.snapshot().maximized) << "read from the window unless minimised";
}

// The number counts changes, not deliveries: two changes that nobody hears still bring it to 2.
TEST_F(Frame, SequenceRisesWithoutACallback) {
    frame.setStateCallback(nullptr);
    frame.activationChanged(true);
    frame.nonClientMouseMove(FrameHit::closeButton);
    EXPECT_EQ(frame.currentState().sequence, 2);
    EXPECT_TRUE(sent.empty());
}

// The frame chooses between maximize and restore by asking the host, so the flag is set by hand
// between the two presses.
TEST_F(Frame, MaximizeButtonToggles) {
    frame.performButton(TitleBarButton::maximize);
    host.maximized = true;
    frame.performButton(TitleBarButton::maximize);
    frame.performButton(TitleBarButton::none);
    EXPECT_EQ(host.actions, (std::vector<std::string>{"maximize", "restore"}));
}
