/*
 * Drives the title-bar method handler against a CustomFrame attached to a fake host, without a
 * real window or message channel. callFrame passes a method and its arguments to titleBarHandler
 * and records which of the three possible replies came back. The tests then compare that reply
 * with the layout stored in the frame and the actions recorded by the host. The last test checks
 * the encoding of the state by itself.
 */
#include "runner/title_bar_channel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fake_frame_host.h"

using namespace quillmark::runner;
using namespace quillmark::embedding;
using quillmark::runner::testing::FakeFrameHost;

namespace {

struct FrameOutcome {
    // Stays none when the handler gives no reply at all, so a forgotten answer fails the kind
    // checks instead of looking like a success.
    enum Kind { none, success, error, notImplemented } kind = none;
    EncodableValue value;
    std::string code;
    std::string message;
};

FrameOutcome callFrame(CustomFrame& frame, const std::string& method, EncodableValue arguments) {
    FrameOutcome outcome;
    // The callbacks write to the local outcome by reference, so the handler has to answer before
    // it returns; a reply kept for later would write to a variable that is gone.
    auto result = std::make_unique<MethodResultFunctions>(
        [&](const EncodableValue& v) {
            outcome.kind = FrameOutcome::success;
            outcome.value = v;
        },
        [&](const std::string& code, const std::string& message, const EncodableValue*) {
            outcome.kind = FrameOutcome::error;
            outcome.code = code;
            outcome.message = message;
        },
        [&] { outcome.kind = FrameOutcome::notImplemented; });
    titleBarHandler(frame, MethodCall{method, std::move(arguments)}, std::move(result));
    return outcome;
}

EncodableValue rect(EncodableValue a, EncodableValue b, EncodableValue c, EncodableValue d) {
    return EncodableValue(EncodableList{a, b, c, d});
}

// The rectangles mix double, int32 and int64 numbers on purpose: the decoder has to accept each
// kind, even within one list. The additional key has to be ignored rather than refused.
EncodableValue layout(EncodableValue height) {
    return EncodableValue(EncodableMap{
        {EncodableValue("height"), height},
        {EncodableValue("minimize"), rect(850.0, 0.0, 900.0, 40.0)},
        {EncodableValue("maximize"), rect(int32_t(900), int32_t(0), int32_t(950), int32_t(40))},
        {EncodableValue("close"), rect(int64_t(950), 0.0, int64_t(1000), int32_t(40))},
        {EncodableValue("extra"), EncodableValue("ignored")},
    });
}

// The map is taken by value, so the caller's layout stays intact and one good layout can serve for
// many altered ones.
EncodableValue with(EncodableValue map, const std::string& key, EncodableValue value) {
    map.as<EncodableMap>()[EncodableValue(key)] = std::move(value);
    return map;
}

EncodableValue without(EncodableValue map, const std::string& key) {
    map.as<EncodableMap>().erase(EncodableValue(key));
    return map;
}

class TitleBar : public ::testing::Test {
  protected:
    void SetUp() override { frame.setHost(&host); }
    // Declared before the frame so that it is destroyed after it: the frame is given a pointer to
    // this host in SetUp.
    FakeFrameHost host;
    CustomFrame frame;
};

}  // namespace

TEST_F(TitleBar, SetLayoutStoresItAndAnswersTheState) {
    host.maximized = true;  // no state change seen yet: the answer reads the window
    const FrameOutcome outcome = callFrame(frame, "setLayout", layout(EncodableValue(int32_t(36))));
    ASSERT_EQ(outcome.kind, FrameOutcome::success);
    EXPECT_EQ(frame.height(), 36);
    EXPECT_EQ(frame.maximizeRect(), (LayoutRect{900, 0, 950, 40}));
    EXPECT_EQ(frame.closeRect(), (LayoutRect{950, 0, 1000, 40}));
    EXPECT_EQ(outcome.value, EncodableValue(EncodableMap{
                                 {EncodableValue("active"), EncodableValue(false)},
                                 {EncodableValue("maximized"), EncodableValue(true)},
                                 {EncodableValue("hovered"), EncodableValue()},
                                 {EncodableValue("pressed"), EncodableValue()},
                                 {EncodableValue("sequence"), EncodableValue(int32_t(0))},
                             }));
    EXPECT_EQ(frame.currentState().sequence, 0) << "answering does not raise the sequence";
    EXPECT_EQ(callFrame(frame, "setLayout", layout(EncodableValue(0.0))).kind,
              FrameOutcome::success);
    // Zero is the lowest height accepted; the next test has -1 refused.
    EXPECT_EQ(frame.height(), 0);
}

TEST_F(TitleBar, BadLayoutsAreRefusedAndTheOldOneStays) {
    ASSERT_EQ(callFrame(frame, "setLayout", layout(EncodableValue(40.0))).kind,
              FrameOutcome::success);
    const EncodableValue good = layout(EncodableValue(40.0));
    // Each entry has a single defect. A list needs exactly four numbers and must be an
    // EncodableList: the typed vector of doubles is refused although it holds four. NaN needs a
    // case of its own because a plain "less than zero" comparison is false for it.
    const EncodableValue cases[] = {
        with(good, "minimize", EncodableValue(EncodableList{1.0, 2.0, 3.0})),
        with(good, "maximize", EncodableValue(EncodableList{1.0, 2.0, 3.0, 4.0, 5.0})),
        with(good, "close", rect(1.0, EncodableValue("2"), 3.0, 4.0)),
        with(good, "close", EncodableValue(std::vector<double>{1, 2, 3, 4})),
        with(good, "height", EncodableValue("40")),
        with(good, "height", EncodableValue(-1.0)),
        with(good, "height", EncodableValue(int32_t(-1))),
        with(good, "height", EncodableValue(std::nan(""))),
        without(good, "height"),
        without(good, "close"),
        EncodableValue(),
        EncodableValue(EncodableList{40.0}),
        EncodableValue("height"),
    };
    for (const EncodableValue& arguments : cases) {
        const FrameOutcome outcome = callFrame(frame, "setLayout", arguments);
        EXPECT_EQ(outcome.kind, FrameOutcome::error);
        EXPECT_EQ(outcome.code, "bad-args");
        EXPECT_EQ(outcome.message,
                  "setLayout needs height and minimize/maximize/close [left, top, right, bottom]");
    }
    // A refused call must leave nothing half stored, neither the height nor a rectangle decoded
    // before the defect was met.
    EXPECT_EQ(frame.height(), 40);
    EXPECT_EQ(frame.minimizeRect(), (LayoutRect{850, 0, 900, 40}));
}

TEST_F(TitleBar, ButtonMethodsAnswerTrue) {
    // The reply says that the request was handled, not that the window changed: minimize still
    // answers true here, but the host records no action for it.
    host.minimizable = false;
    for (const char* method : {"minimize", "toggleMaximize", "close"}) {
        const FrameOutcome outcome = callFrame(frame, method, EncodableValue());
        EXPECT_EQ(outcome.kind, FrameOutcome::success);
        EXPECT_EQ(outcome.value, EncodableValue(true));
    }
    EXPECT_EQ(host.actions, (std::vector<std::string>{"maximize", "close"}));
    EXPECT_EQ(callFrame(frame, "shake", EncodableValue()).kind, FrameOutcome::notImplemented);
}

TEST_F(TitleBar, WithoutAWindowEveryMethodFails) {
    host.window = false;
    // The window is checked before the method name and arguments: "other" gives window-error here,
    // whereas an unknown method with a window present gives notImplemented.
    for (const char* method : {"setLayout", "minimize", "close", "other"}) {
        const FrameOutcome outcome = callFrame(frame, method, layout(EncodableValue(40.0)));
        EXPECT_EQ(outcome.kind, FrameOutcome::error);
        EXPECT_EQ(outcome.code, "window-error");
        EXPECT_EQ(outcome.message, "no top-level window");
    }
    EXPECT_TRUE(host.actions.empty());
}

TEST(TitleBarState, Encoding) {
    CustomFrame::State state;
    state.active = true;
    state.hovered = TitleBarButton::minimize;
    state.pressed = TitleBarButton::close;
    state.sequence = 7;
    const EncodableValue encoded = encodeTitleBarState(state);
    EXPECT_EQ(*findStringKey(encoded, "hovered"), EncodableValue("minimize"));
    EXPECT_EQ(*findStringKey(encoded, "pressed"), EncodableValue("close"));
    EXPECT_EQ(*findStringKey(encoded, "sequence"), EncodableValue(int32_t(7)));
    EXPECT_EQ(*findStringKey(encoded, "active"), EncodableValue(true));
    EXPECT_EQ(buttonName(TitleBarButton::maximize), EncodableValue("maximize"));
    // No button is encoded as null and not as a name, matching the hovered and pressed entries of
    // an idle state.
    EXPECT_TRUE(buttonName(TitleBarButton::none).isNull());
}
