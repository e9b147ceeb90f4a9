// The title-bar channel's application side: state messages and their sequence rule, the layout
// sent to the runner (only when the rectangles changed) and the runner's reply.
#include "shell/settings/title_bar.h"

#include <gtest/gtest.h>

#include "settings_test_support.h"

using namespace quillmark;
using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using quillmark::testing::NativeSide;
using quillmark::testing::pumpUntil;
using quillmark::testing::settle;

namespace {

// Builds a message with the five keys the state handler reads. A null hovered or pressed stands
// for no button. The sequence is passed as a ready value, not an int, so that a test can choose
// its encoding: 32-bit, 64-bit, or a wrong type such as a double.
EncodableValue stateMap(bool active, bool maximized, EncodableValue sequence,
                        EncodableValue hovered = EncodableValue(),
                        EncodableValue pressed = EncodableValue()) {
    return EncodableValue(EncodableMap{
        {EncodableValue("active"), EncodableValue(active)},
        {EncodableValue("maximized"), EncodableValue(maximized)},
        {EncodableValue("hovered"), hovered},
        {EncodableValue("pressed"), pressed},
        {EncodableValue("sequence"), sequence},
    });
}

}  // namespace

class TitleBarTest : public ::testing::Test {
  protected:
    // titleBarState() outlives each test, so it is put back to the default here. Without that, a
    // sequence of 7 left by one test would make the next test's message with sequence 1 count as
    // old.
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        titleBarState().setValue(TitleBarState());
    }
};

// Starting at -1 means that a first message numbered 0 or higher is never the lower one.
TEST_F(TitleBarTest, StartsActiveWithSequenceMinusOne) {
    const TitleBarState start;
    EXPECT_TRUE(start.active);
    EXPECT_FALSE(start.maximized);
    EXPECT_FALSE(start.hovered);
    EXPECT_FALSE(start.pressed);
    EXPECT_EQ(start.sequence, -1);
}

TEST_F(TitleBarTest, ALowerSequenceNeverReplacesTheState) {
    EXPECT_TRUE(applyTitleBarState(stateMap(true, true, EncodableValue(int32_t(7)))));
    // 5 is below the stored 7, so the whole message is refused; maximized stays true although this
    // message says false.
    EXPECT_FALSE(applyTitleBarState(stateMap(false, false, EncodableValue(int32_t(5)))));
    EXPECT_TRUE(titleBarState().value().maximized);
    EXPECT_EQ(titleBarState().value().sequence, 7);
    // An equal sequence is accepted: only a lower one is refused. The second 7 comes as a 64-bit
    // integer, so both widths have to be read as the same number.
    EXPECT_TRUE(applyTitleBarState(
        stateMap(false, true, EncodableValue(int64_t(7)), EncodableValue("close"))));
    EXPECT_FALSE(titleBarState().value().active);
    EXPECT_EQ(titleBarState().value().hovered, TitleBarButton::close);
}

TEST_F(TitleBarTest, MalformedStatesAreIgnored) {
    // A valid state with one entry replaced (or removed, for a null value).
    auto with = [](const char* key, EncodableValue value) {
        // Sequence 1 is above the starting -1, so a refusal can only come from the changed entry
        // and not from the sequence rule.
        EncodableValue state = stateMap(true, true, EncodableValue(int32_t(1)));
        auto& map = state.as<EncodableMap>();
        if (value.isNull()) {
            map.erase(EncodableValue(key));
        } else {
            map[EncodableValue(key)] = value;
        }
        return state;
    };
    struct Case {
        const char* name;
        EncodableValue value;
    };
    const Case cases[] = {
        {"not a map", EncodableValue("state")},
        {"active a text", with("active", EncodableValue("yes"))},
        {"active missing", with("active", EncodableValue())},
        {"maximized a number", with("maximized", EncodableValue(int32_t(1)))},
        {"sequence a double", with("sequence", EncodableValue(3.0))},
        {"sequence missing", with("sequence", EncodableValue())},
    };
    for (const Case& c : cases) EXPECT_FALSE(applyTitleBarState(c.value)) << c.name;
    // The state is compared whole after all the cases. A message applied in part would show here,
    // since most cases carry maximized as true while the default is false.
    EXPECT_EQ(titleBarState().value(), TitleBarState());
}

TEST_F(TitleBarTest, UnknownButtonNamesMeanNone) {
    // An unknown name does not spoil the message: "help" leaves hovered empty, while pressed from
    // the same map is still taken.
    EXPECT_TRUE(applyTitleBarState(stateMap(true, false, EncodableValue(int32_t(2)),
                                            EncodableValue("help"), EncodableValue("minimize"))));
    EXPECT_FALSE(titleBarState().value().hovered);
    EXPECT_EQ(titleBarState().value().pressed, TitleBarButton::minimize);
}

TEST_F(TitleBarTest, SendsTheLayoutAndAppliesTheReplyAndLaterStateCalls) {
    NativeSide native;
    // The reply to setLayout has the same shape as a state message and obeys the same rule; its
    // sequence 3 is above -1, so it is applied.
    native.answer(kTitleBarChannel, "setLayout", [](const EncodableValue&) {
        return stateMap(false, true, EncodableValue(int32_t(3)), EncodableValue("maximize"));
    });
    const TitleBarRect close{760, 0, 800, 40}, maximize{720, 0, 760, 40}, minimize{680, 0, 720, 40};
    ASSERT_TRUE(settle(sendTitleBarLayout(close, maximize, minimize)));

    ASSERT_EQ(native.calls.size(), 1u);
    const EncodableValue& sent = native.calls[0].arguments;
    // The height is the buttons' bottom less their top, 40 - 0. Numbers travel as doubles, and
    // each rectangle as a list of left, top, right, bottom.
    EXPECT_EQ(*embedding::findStringKey(sent, "height"), EncodableValue(40.0));
    EXPECT_EQ(*embedding::findStringKey(sent, "close"),
              EncodableValue(EncodableList{EncodableValue(760.0), EncodableValue(0.0),
                                           EncodableValue(800.0), EncodableValue(40.0)}));
    EXPECT_EQ(*embedding::findStringKey(sent, "minimize"),
              EncodableValue(EncodableList{EncodableValue(680.0), EncodableValue(0.0),
                                           EncodableValue(720.0), EncodableValue(40.0)}));
    EXPECT_TRUE(titleBarState().value().maximized);
    EXPECT_EQ(titleBarState().value().sequence, 3);

    // The runner's own state calls now reach the handler; other methods are ignored.
    native.callApp(kTitleBarChannel, "state", stateMap(true, false, EncodableValue(int32_t(4))));
    ASSERT_TRUE(pumpUntil([] { return titleBarState().value().sequence == 4; }));
    // Sequence 9 would pass the sequence rule, so a state still at 4 proves that the method name
    // was what kept it out.
    native.callApp(kTitleBarChannel, "other", stateMap(true, true, EncodableValue(int32_t(9))));
    quillmark::testing::pumpTurns();
    EXPECT_EQ(titleBarState().value().sequence, 4);
}

TEST_F(TitleBarTest, AFailingOrMissingRunnerKeepsTheState) {
    // A state unlike the default is set first, so that a failure which reset the state would be
    // noticed too.
    applyTitleBarState(stateMap(true, true, EncodableValue(int32_t(1))));
    const TitleBarState before = titleBarState().value();
    {
        // The inner scope destroys the native side before the second send, which then has nobody
        // to answer it. Both sends must still finish.
        NativeSide native;
        native.answer(kTitleBarChannel, "setLayout",
                      [](const EncodableValue&) { return std::nullopt; });  // error answer
        ASSERT_TRUE(settle(sendTitleBarLayout({}, {}, {})));
    }
    ASSERT_TRUE(settle(sendTitleBarLayout({}, {}, {})));  // no messenger at all
    EXPECT_EQ(titleBarState().value(), before);
}

TEST_F(TitleBarTest, ReporterSendsOnlyWhenTheRectanglesChange) {
    NativeSide native;
    native.answer(kTitleBarChannel, "setLayout",
                  [](const EncodableValue&) { return EncodableValue(); });
    TitleBarLayoutReporter reporter;
    const TitleBarRect close{10, 0, 50, 40}, maximize{50, 0, 90, 40}, minimize{90, 0, 130, 40};
    EXPECT_TRUE(reporter.report(close, maximize, minimize));
    EXPECT_FALSE(reporter.report(close, maximize, minimize));
    // Only the left edge of minimize differs, 91 instead of 90; one changed edge is enough to send
    // all three again.
    EXPECT_TRUE(reporter.report(close, maximize, TitleBarRect{91, 0, 130, 40}));
    // The cast selects the overload that takes widgets. With null buttons nothing is reported.
    EXPECT_FALSE(reporter.report(static_cast<const QWidget*>(nullptr), nullptr, nullptr));
    // The messages arrive after report() has returned, hence the wait. Two of the four calls
    // returned true, and two messages are expected.
    ASSERT_TRUE(pumpUntil([&] { return native.calls.size() == 2; }));
}
