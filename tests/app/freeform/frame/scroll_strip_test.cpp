// The horizontal strip's chevrons follow its scroll position and rebuild only on a change.

#include "freeform/frame/scroll_strip.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::kit {
namespace {

class ScrollStripTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { quillmark::testing::ensureApp(); }

    // A strip 300 wide over `count` controls of 100 each.
    std::unique_ptr<ScrollStrip> make(int count) {
        std::vector<QWidget*> children;
        for (int i = 0; i < count; ++i) {
            auto* child = new QWidget;
            child->setFixedSize(100, 40);
            children.push_back(child);
        }
        auto strip = std::make_unique<ScrollStrip>(children);
        strip->resize(300, kScrollStripHeight);
        strip->show();
        quillmark::testing::pumpTurns();
        return strip;
    }

    static QToolButton* chevron(QWidget* strip, const char* key) {
        return framework::findByKey<QToolButton>(strip, QString::fromUtf8(key));
    }
};

// Each end's button is 18 wide and shows the icon font's chevron pointing its way.
TEST_F(ScrollStripTest, TheEndButtonsAreNarrowChevrons) {
    auto strip = make(8);
    for (const auto& [key, glyph] : {std::pair{"scroll-strip-back", "chevron_left"},
                                     std::pair{"scroll-strip-forward", "chevron_right"}}) {
        SCOPED_TRACE(key);
        QToolButton* button = chevron(strip.get(), key);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->width(), 18);
        EXPECT_EQ(button->arrowType(), Qt::NoArrow);
        EXPECT_EQ(button->icon().pixmap(18, 18).toImage(),
                  namedFontIcon(glyph, QColor(0x0F, 0x1B, 0x2D), 18).pixmap(18, 18).toImage());
    }
}

TEST_F(ScrollStripTest, ChevronsFollowTheScrollPositionWithTwoPixelsOfSlack) {
    auto strip = make(8);
    QScrollBar* bar = strip->scrollArea()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    EXPECT_EQ(strip->height(), kScrollStripHeight);
    EXPECT_FALSE(strip->canGoBack());
    EXPECT_TRUE(strip->canGoForward());
    EXPECT_FALSE(chevron(strip.get(), "scroll-strip-back")->isVisible());
    EXPECT_TRUE(chevron(strip.get(), "scroll-strip-forward")->isVisible());

    std::vector<std::pair<bool, bool>> rebuilds;
    QObject::connect(strip.get(), &ScrollStrip::edgesChanged,
                     [&](bool back, bool forward) { rebuilds.emplace_back(back, forward); });
    const int end = bar->maximum();
    struct Step {
        int offset;
        bool back;
        bool forward;
        std::size_t rebuilds;
    };
    const Step steps[] = {
        {2, false, true, 0},                             // still within the slack at the start
        {3, true, true, 1},                              // content to the left now
        {50, true, true, 1},                             // no flag changed: no rebuild
        {end - 3, true, true, 1},                        // more than 2 short of the end
        {end - 2, true, false, 2},                       // within the slack at the end
        {end, true, false, 2},     {0, false, true, 3},  // both flags change in one rebuild
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.offset);
        bar->setValue(s.offset);
        EXPECT_EQ(strip->canGoBack(), s.back);
        EXPECT_EQ(strip->canGoForward(), s.forward);
        EXPECT_EQ(chevron(strip.get(), "scroll-strip-back")->isVisible(), s.back);
        EXPECT_EQ(chevron(strip.get(), "scroll-strip-forward")->isVisible(), s.forward);
        EXPECT_EQ(rebuilds.size(), s.rebuilds);
    }
    ASSERT_EQ(rebuilds.size(), 3u);
    EXPECT_EQ(rebuilds.back(), std::make_pair(false, true));
}

TEST_F(ScrollStripTest, ChildrenThatFitShowNeitherChevron) {
    auto strip = make(2);
    EXPECT_FALSE(strip->canGoBack());
    EXPECT_FALSE(strip->canGoForward());
    EXPECT_FALSE(chevron(strip.get(), "scroll-strip-back")->isVisible());
    EXPECT_FALSE(chevron(strip.get(), "scroll-strip-forward")->isVisible());
}

TEST_F(ScrollStripTest, ChevronTapsScrollOneStepWithinTheEnds) {
    auto strip = make(20);
    QScrollBar* bar = strip->scrollArea()->horizontalScrollBar();
    // 0.68 of 300 is 204.
    chevron(strip.get(), "scroll-strip-forward")->click();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return bar->value() == 204; }));
    EXPECT_TRUE(strip->canGoBack());
    chevron(strip.get(), "scroll-strip-back")->click();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return bar->value() == 0; }));
    EXPECT_FALSE(strip->canGoBack());

    // A step never passes the end.
    bar->setValue(bar->maximum() - 50);
    strip->scrollStep(1);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return bar->value() == bar->maximum(); }));
    EXPECT_FALSE(strip->canGoForward());
}

TEST_F(ScrollStripTest, AHiddenStripStillStepsByItsOwnWidth) {
    // A strip that has been laid out keeps its width while a page hides it: a step taken then
    // is 0.68 of that width (408 of 600), not the 200 a strip without a size takes.
    auto strip = make(20);
    strip->resize(600, kScrollStripHeight);
    quillmark::testing::pumpTurns();
    QScrollBar* bar = strip->scrollArea()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 1000);
    strip->hide();
    strip->scrollStep(1);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return bar->value() == 408; }))
        << bar->value();
}

TEST_F(ScrollStripTest, NothingIsWorkedOutBeforeTheStripIsShown) {
    std::vector<QWidget*> children;
    for (int i = 0; i < 10; ++i) {
        auto* child = new QWidget;
        child->setFixedSize(100, 40);
        children.push_back(child);
    }
    ScrollStrip strip(children);
    int rebuilds = 0;
    QObject::connect(&strip, &ScrollStrip::edgesChanged, [&] { ++rebuilds; });
    strip.resize(300, kScrollStripHeight);
    strip.scrollStep(1);
    quillmark::testing::pumpTurns();
    EXPECT_EQ(rebuilds, 0);
    EXPECT_FALSE(strip.canGoForward());
    strip.show();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return strip.canGoForward(); }));
    EXPECT_EQ(rebuilds, 1);
}

}  // namespace
}  // namespace quillmark::kit
