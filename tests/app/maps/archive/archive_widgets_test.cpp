// The archive's presentation widgets offscreen: the loading overlay's percent, the filter chip's
// glide, badge, tap and two-line label, and the empty-state card.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <cmath>
#include <limits>

#include "archive_test_support.h"
#include "framework/keys.h"
#include "framework/motion.h"
#include "maps/archive/archive_catalogue_widgets.h"
#include "maps/archive/archive_empty_state.h"
#include "maps/archive/archive_filter_chip.h"
#include "maps/archive/map_loading_overlay.h"
#include "shell/panels/progress_ring.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::FixedMotion;

namespace {

// Builds the archive's small widgets directly, with no screen or service, and reads back their
// state, texts and in one case their painted pixels. Animated widgets are checked right after a
// change, when they must be between two looks, and again once the event loop has run the animation
// out. Two tests also replace the process-wide motion source with a local FixedMotion; they set it
// before building the widget and must put nullptr back before that local ends, or later widgets
// would read a dead object. Bengali literals pass through a UTF-8 conversion before they are
// compared.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

// The pulse must run just while the tile is shown, so that hidden rows cost no timer work. With
// motion off, the bars rest at 0.10, the middle of the 0.07 to 0.13 range.
TEST(ArchiveSkeletonTile, BarsPulseWhileShownAndHoldStillWithoutMotion) {
    quillmark::testing::ensureApp();
    {
        ArchiveSkeletonTile tile;
        EXPECT_FALSE(tile.pulsing()) << "nothing runs before the row is shown";
        tile.resize(320, 64);
        tile.show();
        EXPECT_TRUE(tile.pulsing());
        // The starting values are reversed, so the first sample replaces both. The difference is
        // then 0 and grows as the pulse moves; 0.03 is half of the full swing of 0.06.
        double low = 1, high = 0;
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] {
                low = std::min(low, tile.barOpacity());
                high = std::max(high, tile.barOpacity());
                return high - low > 0.03;
            },
            5000));
        EXPECT_GE(low, 0.07 - 1e-9);
        EXPECT_LE(high, 0.13 + 1e-9);
        tile.hide();
        EXPECT_FALSE(tile.pulsing());
    }
    // Declared outside the inner block, so it outlives the tile that reads it.
    FixedMotion still(framework::MotionLevel::off);
    framework::setDefaultMotionSource(&still);
    {
        ArchiveSkeletonTile tile;
        tile.show();
        EXPECT_FALSE(tile.pulsing());
        EXPECT_DOUBLE_EQ(tile.barOpacity(), 0.10);
    }
    framework::setDefaultMotionSource(nullptr);
}

// The checked state changes at once while the fill takes time to travel, so the two are tested
// separately. With motion off, the fill is at its new place as soon as setCurrent returns.
TEST(ArchiveSourceSelector, TheFillMovesToTheNewSourceUnlessMotionIsOff) {
    quillmark::testing::ensureApp();
    const QColor accent(0x4F, 0x46, 0xE5);
    {
        // The initial source is filled from the start, without an animation.
        ArchiveSourceSelector selector(2, accent, {});
        EXPECT_DOUBLE_EQ(selector.fillOf(2), 1.0);
        EXPECT_DOUBLE_EQ(selector.fillOf(1), 0.0);
        selector.setCurrent(1, accent);
        EXPECT_TRUE(selector.segment(1)->isChecked());
        EXPECT_FALSE(selector.segment(2)->isChecked());
        // The fill leaves the old segment as it reaches the new one.
        EXPECT_LT(selector.fillOf(1), 1.0);
        EXPECT_GT(selector.fillOf(2), 0.0);
        // The two segments share one fill: what one has lost the other has gained, at any point of
        // the way.
        EXPECT_DOUBLE_EQ(selector.fillOf(1) + selector.fillOf(2), 1.0);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return selector.fillOf(1) == 1.0; }, 3000));
        EXPECT_DOUBLE_EQ(selector.fillOf(2), 0.0);
        // The third source is not part of a move from 2 to 1 and must stay empty.
        EXPECT_DOUBLE_EQ(selector.fillOf(3), 0.0);
    }
    FixedMotion still(framework::MotionLevel::off);
    framework::setDefaultMotionSource(&still);
    {
        ArchiveSourceSelector selector(2, accent, {});
        selector.setCurrent(3, accent);
        EXPECT_DOUBLE_EQ(selector.fillOf(3), 1.0);
        EXPECT_DOUBLE_EQ(selector.fillOf(2), 0.0);
    }
    framework::setDefaultMotionSource(nullptr);
}

// Halves go up: 0.125 is 12.5 percent and shows ১৩%, 0.995 shows ১০০%, while 0.994 stays at ৯৯%.
// Shares outside 0 to 1 are clamped, so 1.7 reads ১০০% and -0.2 reads ০%. A NaN is treated like an
// unknown share.
TEST(MapLoadingOverlay, ThePercentIsRoundedHalfUpInBengaliDigits) {
    quillmark::testing::ensureApp();
    struct Case {
        std::optional<double> fraction;
        const char* text;
    };
    const Case cases[] = {
        {0.005, "১%"},
        {0.004, "০%"},
        {0.125, "১৩%"},
        {0.994, "৯৯%"},
        {0.995, "১০০%"},
        {1.0, "১০০%"},
        {0.0, "০%"},
        {1.7, "১০০%"},
        {-0.2, "০%"},
        {std::nullopt, "ম্যাপ লোড হচ্ছে..."},
        {std::numeric_limits<double>::quiet_NaN(), "ম্যাপ লোড হচ্ছে..."},
    };
    // One overlay serves all the cases in turn, so each new share must also replace what the last
    // one left, including the step from a number back to unknown.
    MapLoadingOverlay overlay;
    auto* label = findByKey<QLabel>(&overlay, "map-loading-text");
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mapLoadingText(c.fraction), u8(c.text));
        overlay.setFraction(c.fraction);
        EXPECT_EQ(label->text(), u8(c.text));
        // The ring turns while the share is unknown and fills once it is known.
        EXPECT_EQ(overlay.fraction().has_value(), c.fraction && !std::isnan(*c.fraction));
    }
}

// The ring is the app's progress ring: 46 across, turning while the share is unknown; a known
// share stands still and fills from twelve o'clock clockwise over a faint track.
TEST(MapLoadingOverlay, TheRingTurnsUntilTheShareIsKnownThenFillsFromTheTop) {
    quillmark::testing::ensureApp();
    QWidget window;
    window.resize(200, 200);
    auto* overlay = new MapLoadingOverlay(std::nullopt, &window);
    overlay->setGeometry(window.rect());
    window.show();
    quillmark::testing::pumpTurns();
    auto* ring =
        dynamic_cast<quillmark::ProgressRing*>(findByKey<QWidget>(overlay, "map-loading-ring"));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->size(), QSize(46, 46));
    EXPECT_TRUE(ring->turning());
    overlay->setFraction(0.25);
    EXPECT_FALSE(ring->turning());
    EXPECT_EQ(overlay->fraction(), std::optional<double>(0.25));
    // A black ground makes the white ring measurable by its lightness, which runs from 0 to 255.
    QImage painted(ring->size(), QImage::Format_ARGB32);
    painted.fill(Qt::black);
    // DrawChildren alone leaves out the window background, which would otherwise be painted over
    // the black.
    ring->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto whiteness = [&](int x, int y) { return painted.pixelColor(x, y).lightness(); };
    // The loaded quarter (top to right) is white; the rest of the ring is the faint track.
    EXPECT_GT(whiteness(38, 8), 200) << "half-way between twelve and three o'clock";
    EXPECT_LT(whiteness(23, 44), 120) << "six o'clock";
    EXPECT_GT(whiteness(23, 44), 10) << "the track shows";
    overlay->setFraction(std::nullopt);
    EXPECT_TRUE(ring->turning());
    window.hide();
    EXPECT_FALSE(ring->turning()) << "a hidden ring does not turn";
}

// A missing, zero or negative total gives no share, which also keeps the division from meeting a
// zero; 50 of 200 gives 0.25.
TEST(MapLoadingOverlay, TheShareIsKnownOnlyForAPositiveExpectedTotal) {
    EXPECT_EQ(mapLoadingFraction(50, std::nullopt), std::nullopt);
    EXPECT_EQ(mapLoadingFraction(50, 0), std::nullopt);
    EXPECT_EQ(mapLoadingFraction(50, -4), std::nullopt);
    EXPECT_EQ(mapLoadingFraction(50, 200), std::optional<double>(0.25));
}

// The digits are not grouped, so 1250 becomes ১২৫০ without a separator.
TEST(ArchiveFilterChip, BadgesAreBengaliCountsAndAbsentForEmptyLists) {
    EXPECT_EQ(archiveChipBadge(0), std::nullopt);
    EXPECT_EQ(archiveChipBadge(7), std::optional<QString>(u8("৭")));
    EXPECT_EQ(archiveChipBadge(1250), std::optional<QString>(u8("১২৫০")));
}

// The chip has an idle and a selected look, and setSelected moves between them over time. The idle
// values are 600, 0.70 and 0.08, the selected ones 800, 1.0 and 0.22.
TEST(ArchiveFilterChip, SelectionGlidesBetweenTheTwoLooksAndTheWholeChipTakesTaps) {
    quillmark::testing::ensureApp();
    int taps = 0;
    ArchiveFilterChip chip(u8("প্রিয় ম্যাপ"), QIcon(), false, archiveChipBadge(3),
                           [&taps] { ++taps; });
    chip.resize(160, 44);
    chip.show();
    const ArchiveFilterChipLook idle = chip.currentLook();
    EXPECT_EQ(idle.labelWeight, 600);
    EXPECT_DOUBLE_EQ(idle.labelOpacity, 0.70);
    EXPECT_DOUBLE_EQ(idle.tintOpacity, 0.08);
    auto* badge = findByKey<QLabel>(&chip, "archive-chip-badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), u8("৩"));
    EXPECT_TRUE(badge->isVisibleTo(&chip));

    chip.setSelected(true);
    EXPECT_TRUE(chip.isGliding());
    // Read straight after the change, so the tint must still be short of its final 0.22.
    EXPECT_LT(chip.currentLook().tintOpacity, 0.22);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !chip.isGliding(); }, 3000));
    const ArchiveFilterChipLook selected = chip.currentLook();
    EXPECT_EQ(selected.labelWeight, 800);
    EXPECT_DOUBLE_EQ(selected.labelOpacity, 1.0);
    EXPECT_DOUBLE_EQ(selected.tintOpacity, 0.22);
    auto* label = findByKey<QLabel>(&chip, "archive-chip-label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font().weight(), 800);

    // Half way the weight is in its middle step.
    EXPECT_EQ(archiveFilterChipLookAt(0.5).labelWeight, 700);

    // Hides the badge's label but keeps the object, so the pointer taken earlier can still be
    // asked.
    chip.setBadge(std::nullopt);
    EXPECT_FALSE(badge->isVisibleTo(&chip));

    // A tap anywhere on the chip, on its badge area or its symbol alike, and the keyboard.
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(4, 4));
    // This point and the one before lie near opposite corners of the 160 by 44 chip. With the
    // Space key, which needs the focus set below, they make the three taps.
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(150, 40));
    chip.setFocus();
    QTest::keyClick(&chip, Qt::Key_Space);
    EXPECT_EQ(taps, 3);
}

// The shortened text is laid out again with QTextLayout, so the line count does not rest on
// elideToLines' own reckoning.
TEST(ArchiveFilterChip, ALongLabelKeepsToTwoLinesEndingInAnEllipsis) {
    quillmark::testing::ensureApp();
    QFont font;
    font.setPixelSize(12);
    const QString longText = u8("সকল ম্যাপ সকল ম্যাপ সকল ম্যাপ সকল ম্যাপ সকল ম্যাপ সকল ম্যাপ");
    const QString fitted = elideToLines(longText, font, 80, 2);
    EXPECT_NE(fitted, longText);
    EXPECT_TRUE(fitted.endsWith(QChar(0x2026)));
    QTextLayout layout(fitted, font);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width must be set before the next line is created, since it decides where that line
        // begins.
        line.setLineWidth(80);
        ++lines;
    }
    layout.endLayout();
    EXPECT_LE(lines, 2);
    // A text that fits comes back unchanged, without an ellipsis.
    EXPECT_EQ(elideToLines(u8("সেভ ম্যাপ"), font, 400, 2), u8("সেভ ম্যাপ"));
}

// The body text is escaped before it reaches its label, so the tags in "<b>তারকা</b>" appear as
// characters and do not make the word bold.
TEST(ArchiveEmptyState, TheCardHoldsItsTextsLiterallyAndItsButton) {
    quillmark::testing::ensureApp();
    int pressed = 0;
    // Made without a parent and handed to the card. It is later found below the card, whose tree
    // then deletes it, so the test does not.
    auto* retry = new QPushButton(u8("আবার চেষ্টা করুন"));
    framework::setKey(retry, "archive-retry");
    QObject::connect(retry, &QPushButton::clicked, [&pressed] { ++pressed; });
    ArchiveEmptyState card(QIcon(), u8("কোনো প্রিয় ম্যাপ নেই"), u8("<b>তারকা</b> চাপুন"), retry);
    card.resize(320, 260);
    card.show();
    auto* title = findByKey<QLabel>(&card, "archive-empty-title");
    auto* body = findByKey<QLabel>(&card, "archive-empty-text");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(title->text(), u8("কোনো প্রিয় ম্যাপ নেই"));
    EXPECT_EQ(title->font().weight(), 800);
    // Outside text is shown as written, never read as markup.
    EXPECT_TRUE(body->text().contains(u8("&lt;b&gt;তারকা&lt;/b&gt; চাপুন")));
    EXPECT_EQ(card.layout()->contentsMargins(), QMargins(24, 32, 24, 32));
    ASSERT_EQ(findByKey<QPushButton>(&card, "archive-retry"), retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);

    // The button is optional; without one the card holds no button at all and button() gives null.
    ArchiveEmptyState plain(QIcon(), u8("এই ফোল্ডারে কিছু নেই"), u8("অন্য ফোল্ডার দেখুন"));
    EXPECT_EQ(plain.button(), nullptr);
    EXPECT_TRUE(plain.findChildren<QPushButton*>().isEmpty());
}
