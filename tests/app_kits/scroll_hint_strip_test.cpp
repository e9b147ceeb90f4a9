// The strip's end hints: none when the content fits, the forward hint at the start of content
// that overflows, both in the middle, only the back hint at the very end, and a check again
// when the content grows.

#include "shell/kits/scroll_hint_strip.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <memory>

#include "../framework/test_support.h"

namespace quillmark {
namespace {

using testing::pumpTurns;

TEST(ScrollHintStrip, HintsFollowThePosition) {
    testing::ensureApp();
    auto* content = new QWidget();
    content->resize(200, 40);
    auto strip = std::make_unique<ScrollHintStrip>(content);
    strip->resize(300, 40);
    strip->show();
    pumpTurns(5);
    EXPECT_FALSE(strip->showsBackHint());
    EXPECT_FALSE(strip->showsForwardHint());

    // The content grows past the strip: checked again after the next frame.
    content->resize(1000, 40);
    pumpTurns(5);
    EXPECT_FALSE(strip->showsBackHint());
    EXPECT_TRUE(strip->showsForwardHint());

    struct Case {
        int position;  // as a part of the extent: -1 the end
        bool back;
        bool forward;
    };
    const int extent = strip->horizontalScrollBar()->maximum();
    ASSERT_EQ(extent, 700);
    const Case cases[] = {{1, false, true},          {2, true, true},       {350, true, true},
                          {extent - 1, true, false}, {extent, true, false}, {0, false, true}};
    for (const Case& c : cases) {
        strip->horizontalScrollBar()->setValue(c.position);
        EXPECT_EQ(strip->showsBackHint(), c.back) << c.position;
        EXPECT_EQ(strip->showsForwardHint(), c.forward) << c.position;
    }
}

TEST(ScrollHintStrip, AHiddenStripDoesNotCheck) {
    testing::ensureApp();
    auto* content = new QWidget();
    content->resize(1000, 40);
    ScrollHintStrip strip(content);
    strip.resize(300, 40);
    pumpTurns(3);
    EXPECT_FALSE(strip.showsForwardHint());
    strip.show();
    pumpTurns(5);
    EXPECT_TRUE(strip.showsForwardHint());
}

}  // namespace
}  // namespace quillmark
