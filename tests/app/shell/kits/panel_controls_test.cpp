// The shared panel controls: what each paints for its fields, that a control without an action
// ignores taps, the framed bar's border and margin, and the panel text style.

#include "shell/kits/panel_controls.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <memory>

#include "framework/keys.h"
#include "shell/kits/elided_lines.h"
#include "shell/kits/partition_text_style.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::kit {
namespace {

using quillmark::testing::ensureApp;

// Drives the panel controls in two ways: through their getters, which report the colours, sizes
// and state chosen for the given fields, and by rendering them into an image to see that the
// painting agrees. Whether a control has an action decides if it is enabled, and that choice also
// feeds into its colours. The helpers below render onto white and then look for red pixels or for
// the extent of what was painted. Controls are built inside the test bodies, after the fixture has
// made the application object that widgets need.
const QColor kAccent(0x10, 0x3D, 0x32);
const QColor kLine(0xE0, 0xE3, 0xDE);
const QColor kMuted(0x4A, 0x5A, 0x70);
const QColor kRed(0xDC, 0x26, 0x26);

// A solid square without transparent edges, so the painted icon is one full block whose size and
// colour can be measured. At 24 pixels it is larger than the icons the buttons paint and has to be
// scaled down. QPixmap needs the application object, so call this only from inside a test.
QIcon squareIcon() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::black);
    return QIcon(pixmap);
}

// Resizes the widget first, which stays in effect for the caller afterwards. The image starts out
// white, so a pixel the widget leaves alone cannot be told from one it paints white.
QImage render(QWidget& widget, QSize size) {
    widget.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Only what the widget paints itself: no window background.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Pixels clearly of the red family (text and icon of a danger button).
int redPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The margins of 80 accept blended text edges but not a faint tint. The danger red
            // half mixed with white is about (238, 147, 147), a difference of 91, and counts; the
            // danger border at 0.4 over white is about (241, 168, 168), a difference of 73, and
            // does not. Greys have nearly equal channels and drop out.
            if (c.red() > 150 && c.red() - c.green() > 80 && c.red() - c.blue() > 80) ++count;
        }
    return count;
}

class PanelControls : public ::testing::Test {
  protected:
    void SetUp() override { ensureApp(); }
};

TEST_F(PanelControls, AFilledButtonRunsItsActionInItsColour) {
    int presses = 0;
    FilledActionButton button(
        QStringLiteral("road-name-save"), QStringLiteral("সেভ করুন"), [&] { ++presses; },
        squareIcon(), QColor(0x7C, 0x3A, 0xED));
    EXPECT_EQ(button.objectName(), "road-name-save");
    EXPECT_EQ(button.text(), "সেভ করুন");
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.fillColor(), QColor(0x7C, 0x3A, 0xED));
    EXPECT_EQ(button.contentColor(), QColor(Qt::white));
    EXPECT_EQ(button.buttonHeight(), 40);
    EXPECT_GE(button.sizeHint().height(), 40);
    EXPECT_EQ(button.font().weight(), QFont::Bold);
    const QImage image = render(button, QSize(200, 40));
    // Near the left edge at half height the point is past the border and the corner curve but
    // short of the centred content, so it shows the plain fill.
    EXPECT_EQ(image.pixelColor(6, 20), QColor(0x7C, 0x3A, 0xED));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    // Without a colour the fill is the accent; a given height is kept as the least height.
    FilledActionButton plain(
        QStringLiteral("k"), QStringLiteral("ঠিক আছে"), [] {}, {}, std::nullopt, 48);
    EXPECT_EQ(plain.fillColor(), kAccent);
    // The height is a lower bound, because a label that wraps may need more; both the size hint
    // and heightForWidth must respect it.
    EXPECT_GE(plain.sizeHint().height(), 48);
    EXPECT_GE(plain.heightForWidth(300), 48);
}

TEST_F(PanelControls, AFilledButtonWithoutActionIsLineGreyAndIgnoresTaps) {
    // A null action is what disables the button, and the grey then overrides the given colour.
    // That colour is kept, not discarded, because it comes back below once an action is set.
    FilledActionButton button(QStringLiteral("k"), QStringLiteral("সেভ করুন"), nullptr, {},
                              QColor(0x7C, 0x3A, 0xED));
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(button.hasAction());
    EXPECT_EQ(button.fillColor(), kLine);
    EXPECT_EQ(render(button, QSize(200, 40)).pixelColor(6, 20), kLine);
    QTest::mouseClick(&button, Qt::LeftButton);  // nothing to run, nothing breaks

    // An action given later enables it.
    int presses = 0;
    button.setOnPressed([&] { ++presses; });
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.fillColor(), QColor(0x7C, 0x3A, 0xED));
    button.click();
    EXPECT_EQ(presses, 1);
    // Removing the action disables the button again, so the click that follows must leave the
    // count at 1.
    button.setOnPressed(nullptr);
    button.click();
    EXPECT_EQ(presses, 1);
}

TEST_F(PanelControls, AnOutlineButtonIsGreyOrRedByItsDangerFlag) {
    int presses = 0;
    OutlineActionButton plain(QStringLiteral("curve-flip"), QStringLiteral("দিক উল্টান"),
                              [&] { ++presses; });
    EXPECT_EQ(plain.buttonHeight(), 38);
    EXPECT_GE(plain.sizeHint().height(), 38);
    EXPECT_EQ(plain.borderColor(), kLine);
    EXPECT_EQ(plain.contentColor(), kMuted);
    EXPECT_EQ(plain.font().weight(), QFont::DemiBold);
    // This also vouches for the helper: a grey button counts no red at all, so the count for the
    // danger button below cannot come from ordinary text or borders.
    EXPECT_EQ(redPixels(render(plain, QSize(200, 38))), 0);
    plain.click();
    EXPECT_EQ(presses, 1);

    OutlineActionButton danger(
        QStringLiteral("curve-remove"), QStringLiteral("সোজা করুন"), [] {}, squareIcon(), 38, true);
    EXPECT_TRUE(danger.isDanger());
    EXPECT_EQ(danger.contentColor(), kRed);
    // rgb() leaves out the alpha, so the border can be compared with the opaque red here and its
    // transparency on the next line.
    EXPECT_EQ(danger.borderColor().rgb(), kRed.rgb());
    EXPECT_NEAR(danger.borderColor().alphaF(), 0.4, 0.01);
    // Label and icon are painted red.
    EXPECT_GT(redPixels(render(danger, QSize(200, 38))), 40);

    OutlineActionButton none(QStringLiteral("k"), QStringLiteral("বাতিল"), nullptr);
    EXPECT_FALSE(none.isEnabled());
}

// The box of the pixels of `image` inside `area` that differ from `background`.
QRect paintedBox(const QImage& image, const QRect& area, const QColor& background) {
    // A null QRect united with another gives that other one, so the first differing pixel starts
    // the box. If nothing differs, the box stays null with a width and height of 0.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

// Both buttons have 12-pixel corners; the filled one paints a 17-pixel icon and a 14-pixel bold
// label, the outlined one a 16-pixel icon and a 13-pixel semibold label.
TEST_F(PanelControls, ButtonsPaintTheirIconsAndCornersAtTheirSizes) {
    struct Case {
        bool filled;
        int icon;
        int labelSize;
        QColor fill;
    };
    for (const Case& c : {Case{true, 17, 14, kAccent}, Case{false, 16, 13, QColor(Qt::white)}}) {
        SCOPED_TRACE(c.filled ? "filled" : "outlined");
        std::unique_ptr<ActionButton> button;
        if (c.filled) {
            // The label is empty so that the icon is the only content and its painted box is
            // exactly the icon size.
            button = std::make_unique<FilledActionButton>(QStringLiteral("k"), QString(),
                                                          [] {}, squareIcon());
        } else {
            button = std::make_unique<OutlineActionButton>(QStringLiteral("k"), QString(),
                                                           [] {}, squareIcon());
        }
        EXPECT_EQ(button->font().pixelSize(), c.labelSize);
        const QImage image = render(*button, QSize(120, 44));
        // The icon alone, inside the button well clear of its border.
        const QRect icon = paintedBox(image, QRect(20, 6, 80, 32), c.fill);
        EXPECT_EQ(icon.width(), c.icon);
        EXPECT_EQ(icon.height(), c.icon);
        // Rounded by 12: on the fourth row the edge crosses the sixth pixel from the side.
        EXPECT_NE(image.pixelColor(5, 3), c.fill);
        // For the outlined button both the fill and the area outside are white, so the pixel
        // tested before this one can differ only where the border line itself passes through it.
        EXPECT_EQ(image.pixelColor(7, 3), c.fill);
    }
}

TEST_F(PanelControls, LabelsTakeAtMostTwoLinesCutWithAnEllipsis) {
    // The same size and weight as the filled button's label, so that the line counts found here
    // apply to the button tested at the end.
    const QFont font = partitionTextStyle(14, 700).font();
    const QString longText =
        QStringLiteral("প্রস্তাবিত পরিমাপ বের করুন এবং তারপর আবার যাচাই করে দেখুন সব মাপ ঠিক আছে কিনা");
    struct Case {
        QString text;
        int width;
        int lines;
        bool cut;
    };
    const std::vector<Case> cases{
        {QString(), 200, 0, false},
        {QStringLiteral("সেভ"), 200, 1, false},
        {longText, 2000, 1, false},
        {longText, 160, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " @" + std::to_string(c.width));
        const QStringList lines = kit::elidedLines(c.text, font, c.width, 2).lines;
        // Stops the test on a wrong count, since last() below may not be called on an empty list.
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines > 0) {
            EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.cut);
        }
        for (const QString& line : lines)
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), c.width);
    }

    FilledActionButton button(QStringLiteral("k"), longText, [] {});
    // The shown lines depend on the current width, so the button is resized before they are read.
    button.resize(180, 40);
    EXPECT_EQ(button.shownLines().size(), 2);
    // Subtracting one turns "greater" into "at least": two lines may still fit in the button's
    // least height, in which case both heights are equal.
    EXPECT_GT(button.heightForWidth(180), button.heightForWidth(2000) - 1);
}

TEST_F(PanelControls, ChipColoursFollowSelectedSoftAndAction) {
    const QColor custom(0x10, 0xB9, 0x81);
    QColor customWash = custom;
    // A soft chip is filled with its own colour at 12 percent opacity, while its border and label
    // use that colour in full.
    customWash.setAlphaF(0.12f);
    QColor accentWash = kAccent;
    accentWash.setAlphaF(0.12f);
    struct Case {
        const char* name;
        bool selected;
        bool soft;
        std::optional<QColor> color;
        bool action;
        QColor fill, border, label;
        int weight;
    };
    const QColor white(Qt::white);
    const QColor lightGrey(0x8B, 0x98, 0xAC);
    // Selected outranks soft, and a given colour replaces the accent in both. A missing action
    // changes only the label, which turns light grey even on a filled chip; fill, border and
    // weight stay as the other flags set them.
    const std::vector<Case> cases{
        {"plain", false, false, std::nullopt, true, white, kLine, kMuted, 500},
        {"soft", false, true, std::nullopt, true, accentWash, kAccent, kAccent, 700},
        {"soft coloured", false, true, custom, true, customWash, custom, custom, 700},
        {"selected", true, false, custom, true, custom, custom, white, 700},
        {"selected and soft look selected", true, true, std::nullopt, true, kAccent, kAccent, white,
         700},
        {"no action", false, false, std::nullopt, false, white, kLine, lightGrey, 500},
        {"selected, no action", true, false, std::nullopt, false, kAccent, kAccent, lightGrey, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int taps = 0;
        std::function<void()> onTap;
        // Without an action the function stays empty, which is how the chip learns that it has
        // nothing to run.
        if (c.action) onTap = [&taps] { ++taps; };
        BarChip chip(QStringLiteral("chip"), QStringLiteral("১ নং"), onTap, c.soft, c.color, {},
                     c.selected);
        EXPECT_EQ(chip.fillColor(), c.fill);
        EXPECT_EQ(chip.borderColor(), c.border);
        EXPECT_EQ(chip.labelColor(), c.label);
        EXPECT_EQ(chip.labelWeight(), c.weight);
        EXPECT_EQ(chip.isEnabled(), c.action);
        QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(taps, c.action ? 1 : 0);
    }
}

TEST_F(PanelControls, AChipSettlesOnItsNewLook) {
    BarChip chip(QStringLiteral("chip"), QStringLiteral("উত্তর"), [] {});
    chip.setSelected(true);
    // The getter gives the final colour at once, while the painted colour is still on its way
    // there.
    EXPECT_EQ(chip.fillColor(), kAccent);
    // The change is animated; within a generous wait the painted fill reaches the new colour.
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] {
            // Each try renders the chip anew at its size hint and reads a point just below the top
            // edge, above the label, where only the fill shows. The event loop has to run between
            // tries, or the animation would not advance.
            return render(chip, chip.sizeHint()).pixelColor(chip.sizeHint().width() / 2, 2) ==
                   kAccent;
        },
        3000));
}

TEST_F(PanelControls, AChipAtItsOwnSizeShowsItsWholeLabel) {
    // Labels the division panel uses; at its size hint a chip must never cut its own label.
    for (const char* label : {"Single", "Double", "Multiple", "বর্গাকার", "পরিমাণ দিয়ে",
                              "অটোমেটিক best shape", "অনিয়মিত চতুর্ভুজ"}) {
        BarChip chip(QStringLiteral("chip"), QString::fromUtf8(label), [] {});
        const QFontMetricsF metrics(chip.font());
        // The label does not get the full width: 24 pixels of the size hint are set aside for the
        // space around it.
        const double room = chip.sizeHint().width() - 24;
        // elidedText returns its input unchanged when it fits, so equality proves that nothing was
        // cut.
        EXPECT_EQ(metrics.elidedText(chip.text(), Qt::ElideRight, room), chip.text()) << label;
    }
}

TEST_F(PanelControls, TheCloseButtonIsCompactWithItsTooltip) {
    int taps = 0;
    BarCloseButton close([&] { ++taps; }, QStringLiteral("split-cancel"));
    EXPECT_EQ(close.objectName(), "split-cancel");
    EXPECT_EQ(close.size(), QSize(34, 34));
    EXPECT_EQ(close.toolTip(), "বন্ধ");
    QTest::mouseClick(&close, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // The object name is optional and stays empty when left out, so such a button cannot be found
    // by name.
    BarCloseButton unnamed([] {});
    EXPECT_TRUE(unnamed.objectName().isEmpty());
}

TEST_F(PanelControls, TheBarFrameBorderDependsOnTheAccentAndTheMarginLiesOutside) {
    auto* child = new QLabel(QStringLiteral("লেবেল ঘোরাতে বাটন চাপুন"));
    PartitionBarFrame accented(QStringLiteral("split-bar"), child, QColor(0xC0, 0x26, 0xD3),
                               QMargins(10, 66, 10, 0));
    EXPECT_EQ(accented.objectName(), "split-bar");
    EXPECT_EQ(accented.child(), child);
    // The frame becomes the parent of the widget it is given and so deletes it; callers hand over
    // a plain pointer and must not delete it again.
    EXPECT_EQ(child->parentWidget(), &accented);
    EXPECT_DOUBLE_EQ(accented.borderWidth(), 1.3);
    EXPECT_EQ(accented.borderColor(), QColor(0xC0, 0x26, 0xD3));
    accented.resize(300, 160);
    const QRect card = accented.cardRect();
    // The margin is part of the widget's own area, so the card starts at least 66 pixels down
    // inside the 160-pixel height instead of the widget being moved.
    EXPECT_GE(card.top(), 66);
    EXPECT_GE(card.left(), 10);
    EXPECT_LE(card.right(), 300 - 10);
    // Nothing is painted in the margin.
    const QImage image = render(accented, QSize(300, 160));
    // Row 30 lies above the card, so the white that render() started with must still be there.
    EXPECT_EQ(image.pixelColor(150, 30), QColor(Qt::white));

    PartitionBarFrame plain(QStringLiteral("label-rotate-bar"), new QLabel(QStringLiteral("x")));
    EXPECT_DOUBLE_EQ(plain.borderWidth(), 1.0);
    EXPECT_EQ(plain.borderColor(), kLine);
    EXPECT_FALSE(plain.accentColor().has_value());

    // A new child replaces the old one.
    QPointer<QWidget> old = plain.child();
    plain.setChild(new QLabel(QStringLiteral("y")));
    EXPECT_TRUE(old.isNull());
}

TEST_F(PanelControls, TheRoadCardHoldsItsChild) {
    auto* child = new QLabel(QStringLiteral("রাস্তা"));
    RoadPanelCard card(child, QStringLiteral("road-wizard-bar"));
    EXPECT_EQ(card.objectName(), "road-wizard-bar");
    EXPECT_EQ(child->parentWidget(), &card);
    // The card's rectangle follows from the widget's size, so the size is fixed before it is read.
    card.resize(300, 120);
    EXPECT_TRUE(card.rect().contains(card.cardRect()));
    EXPECT_GT(card.cardRect().left(), 0);
}

TEST_F(PanelControls, ThePanelTextStyle) {
    struct Case {
        double size;
        std::optional<int> weight;
        std::optional<QColor> colour;
        int wantWeight;
        QColor wantColour;
    };
    const std::vector<Case> cases{
        {13, std::nullopt, std::nullopt, 500, QColor(0x0F, 0x1B, 0x2D)},
        {11.5, 700, std::nullopt, 700, QColor(0x0F, 0x1B, 0x2D)},
        {16, 600, QColor(Qt::white), 600, QColor(Qt::white)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The nested choice calls the shortest overload the row allows, so the default weight and
        // colour are put to the test: the first row passes only 13 and must get weight 500 and the
        // dark ink.
        const TextStyle style = c.colour
                                    ? partitionTextStyle(c.size, c.weight.value_or(500), *c.colour)
                                : c.weight ? partitionTextStyle(c.size, *c.weight)
                                           : partitionTextStyle(c.size);
        EXPECT_EQ(style.family, "SolaimanLipi");
        EXPECT_DOUBLE_EQ(style.size, c.size);
        EXPECT_EQ(style.weight, c.wantWeight);
        EXPECT_EQ(style.colour, c.wantColour);
        // Asserted, not expected, because the next line reads the optional and may do so only if
        // it holds a value.
        ASSERT_TRUE(style.lineHeight.has_value());
        EXPECT_DOUBLE_EQ(*style.lineHeight, 1.35);
        EXPECT_EQ(style.font().family(), "SolaimanLipi");
        // The style's weights use the same numbers as QFont::Weight, where 700 is Bold, so a plain
        // cast is enough.
        EXPECT_EQ(style.font().weight(), static_cast<QFont::Weight>(c.wantWeight));
    }
}

}  // namespace
}  // namespace quillmark::kit
