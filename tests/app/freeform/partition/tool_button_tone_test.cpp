// The one tool button and strip in both of their guises: the palettes' indigo buttons in a
// scrolling strip and the canvas rails' violet buttons in a framed box, with icons drawn by the
// caller.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <optional>

#include "freeform/partition/palette_tool_button.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {
namespace {

using freeform::PaletteToolButton;
using freeform::PaletteToolButtonSpec;
using freeform::ToolButtonTone;
using freeform::ToolRail;
using freeform::ToolRailLook;

// One row of the colour table: the tone and flags to set on a button, then the three colours it
// must report. The name labels the row in test names and failure messages.
struct ToneCase {
    const char* name;
    ToolButtonTone tone;
    bool selected;
    bool danger;
    bool warning;
    QColor content;
    QColor fill;
    QColor border;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing row would print as raw bytes.
void PrintTo(const ToneCase& c, std::ostream* os) {
    *os << c.name;
}

class ToolButtonToneTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToolButtonToneTest, ColoursFollowToneAndState) {
    // A QWidget can't be built before the application object exists, so this comes first.
    ensureApp();
    const ToneCase& c = GetParam();
    PaletteToolButtonSpec spec;
    spec.key = QStringLiteral("b");
    spec.label = QStringLiteral("b");
    spec.tone = c.tone;
    spec.selected = c.selected;
    spec.danger = c.danger;
    spec.warning = c.warning;
    spec.onTap = [] {};
    const PaletteToolButton button(spec);
    EXPECT_EQ(button.contentColor(), c.content);
    EXPECT_EQ(button.contentColor(), c.content);
    EXPECT_EQ(button.fillColor(), c.fill);
    // QColor::rgb() leaves out the alpha, so the border is compared by red, green and blue alone,
    // while the content and fill must match in full.
    EXPECT_EQ(button.borderColor().rgb(), c.border.rgb());
}

const QColor kWhite(Qt::white);
const QColor kSlate(0x4A, 0x5A, 0x70);
const QColor kAmber(0xB4, 0x53, 0x09);
const QColor kGreyBorder(0xE0, 0xE3, 0xDE);

// The two tones share their plain, selected and warning colours and differ in the danger border.
// The last row sets two flags at once: the warning decides the content colour, and the selection
// decides the fill and border. GoogleTest needs each row name to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    States, ToolButtonToneTest,
    ::testing::Values(ToneCase{"indigo_plain", ToolButtonTone::indigo, false, false, false, kSlate,
                               kWhite, kGreyBorder},
                      ToneCase{"indigo_selected", ToolButtonTone::indigo, true, false, false,
                               QColor(0x37, 0x30, 0xA3), QColor(0xEE, 0xF0, 0xFF),
                               QColor(0x4F, 0x46, 0xE5)},
                      ToneCase{"indigo_danger", ToolButtonTone::indigo, false, true, false,
                               QColor(0xDC, 0x26, 0x26), kWhite, QColor(0xFE, 0xF2, 0xF2)},
                      ToneCase{"indigo_warning", ToolButtonTone::indigo, false, false, true, kAmber,
                               QColor(0xFF, 0xF7, 0xE6), kAmber},
                      ToneCase{"violet_plain", ToolButtonTone::violet, false, false, false, kSlate,
                               kWhite, kGreyBorder},
                      ToneCase{"violet_selected", ToolButtonTone::violet, true, false, false,
                               QColor(0x37, 0x30, 0xA3), QColor(0xEE, 0xF0, 0xFF),
                               QColor(0x4F, 0x46, 0xE5)},
                      ToneCase{"violet_warning", ToolButtonTone::violet, false, false, true, kAmber,
                               QColor(0xFF, 0xF7, 0xE6), kAmber},
                      ToneCase{"violet_danger", ToolButtonTone::violet, false, true, false,
                               QColor(0xDC, 0x26, 0x26), kWhite, QColor(0xFE, 0xCA, 0xCA)},
                      ToneCase{"violet_selected_over_warning", ToolButtonTone::violet, true, false,
                               true, kAmber, QColor(0xEE, 0xF0, 0xFF), QColor(0x4F, 0x46, 0xE5)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolButtonIcon, ACallerPainterDrawsInTheContentColourAboveTheLabel) {
    ensureApp();
    // Both stay empty until the icon painter runs, so they also show whether it ran. They are
    // declared before the button because the painter holds references to them.
    std::optional<QRectF> drawnBox;
    std::optional<QColor> drawnColour;
    PaletteToolButtonSpec spec;
    spec.key = QStringLiteral("painted");
    spec.label = QStringLiteral("Undo");
    spec.width = 46;
    spec.height = 44;
    spec.tone = ToolButtonTone::violet;
    spec.onTap = [] {};
    spec.icon =
        freeform::ToolIconPainter([&](QPainter& painter, const QRectF& box, const QColor& colour) {
            drawnBox = box;
            drawnColour = colour;
            // Filling the whole box gives the pixel check below a solid area to sample.
            painter.fillRect(box, colour);
        });
    PaletteToolButton button(spec);
    // grab() renders the button into a pixmap without showing it, and that paint is what calls the
    // icon painter.
    const QImage picture = button.grab().toImage();
    ASSERT_TRUE(drawnBox && drawnColour);
    // The 16-pixel box is centred in the width of 46, as (46 - 16) / 2 = 15, and starts 5 pixels
    // from the top.
    EXPECT_EQ(*drawnBox, QRectF(15, 5, 16, 16));
    EXPECT_EQ(*drawnColour, button.contentColor());
    // The picture may have more pixels than the widget on a scaled display, so the row is scaled
    // too: row 12 of 44 becomes row 24 when the picture is 88 high. Row 12 falls inside the icon
    // box, which spans 5 to 21.
    EXPECT_EQ(picture.pixelColor(picture.rect().center().x(), 12 * picture.height() / 44).rgb(),
              button.contentColor().rgb());
}

struct SpokenCase {
    const char* name;
    bool selected;
    bool enabled;
};

void PrintTo(const SpokenCase& c, std::ostream* os) {
    *os << c.name;
}

class ToolButtonSpokenTest : public ::testing::TestWithParam<SpokenCase> {};

// Assistive technology hears a button with its label, whether it can be used and whether it is
// the one chosen; its press action taps it only while it can be used.
TEST_P(ToolButtonSpokenTest, AnnouncesLabelEnabledAndSelected) {
    ensureApp();
    const SpokenCase& c = GetParam();
    int taps = 0;
    PaletteToolButtonSpec spec;
    spec.key = QStringLiteral("spoken");
    spec.label = QStringLiteral("ভাগ");
    // The tooltip differs from the label, so the name check below would fail if the tooltip were
    // announced in its place.
    spec.tooltip = QStringLiteral("Undo");
    spec.selected = c.selected;
    spec.enabled = c.enabled;
    spec.onTap = [&taps] { ++taps; };
    QWidget window;
    auto* button = new PaletteToolButton(spec, &window);
    window.show();
    // Qt keeps and owns the returned interface, so the test must not delete it.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("ভাগ"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Undo"));
    const QAccessible::State state = node->state();
    // The state members are one-bit fields, cast so that they compare with the flags as plain
    // bools.
    EXPECT_EQ(static_cast<bool>(state.selected), c.selected);
    EXPECT_EQ(static_cast<bool>(state.disabled), !c.enabled);
    QAccessibleActionInterface* actions = node->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
              c.enabled);
    // The action is called even when it isn't listed, to show that a disabled button ignores it.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, c.enabled ? 1 : 0);
    // A pointer tap agrees with the press action.
    QTest::mouseClick(button, Qt::LeftButton);
    // The count runs on from the press action: an enabled button reaches 2 and a disabled one
    // stays at 0.
    EXPECT_EQ(taps, c.enabled ? 2 : 0);
}

// The rows cover the four combinations of selected and enabled.
INSTANTIATE_TEST_SUITE_P(States, ToolButtonSpokenTest,
                         ::testing::Values(SpokenCase{"plain", false, true},
                                           SpokenCase{"selected", true, true},
                                           SpokenCase{"selected_disabled", true, false},
                                           SpokenCase{"disabled", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToolButtonFocus, ARailButtonLeavesTheFocusWhereItIs) {
    ensureApp();
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* field = new QWidget(&window);
    field->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(field);
    int taps = 0;
    PaletteToolButtonSpec spec;
    spec.key = QStringLiteral("rail");
    spec.label = QStringLiteral("rail");
    spec.takesFocus = false;
    spec.onTap = [&taps] { ++taps; };
    auto* button = new PaletteToolButton(spec, &window);
    row->addWidget(button);
    window.show();
    // A widget has keyboard focus only while its window is active, so the window is activated
    // before the field asks for focus.
    window.activateWindow();
    field->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // The policy doesn't depend on whether the platform really activated the window, so it is
    // checked as well as the focus itself.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(button->hasFocus());

    spec.takesFocus = true;
    const PaletteToolButton palette(spec);
    EXPECT_NE(palette.focusPolicy(), Qt::NoFocus);
}

// The button comes back without a parent, and the tests hand it straight to addButton. Its key
// doubles as its label.
PaletteToolButton* sizedButton(const char* key, int width) {
    PaletteToolButtonSpec spec;
    spec.key = QString::fromLatin1(key);
    spec.label = spec.key;
    spec.width = width;
    spec.height = 44;
    spec.onTap = [] {};
    return new PaletteToolButton(spec);
}

TEST(ToolRailLooks, AFramedRailHugsItsButtons) {
    ensureApp();
    ToolRail rail(QStringLiteral("framed"), 50, nullptr, ToolRailLook::framed);
    rail.addButton(sizedButton("one", 46));
    rail.addButton(sizedButton("two", 46));
    EXPECT_EQ(rail.objectName(), QStringLiteral("framed"));
    // Margins and gaps are 3 each, so the width is 101, and the height of 50 is the button's 44
    // plus 3 above and below.
    EXPECT_EQ(rail.sizeHint(), QSize(3 + 46 + 3 + 46 + 3, 50));
    rail.resize(rail.sizeHint());
    rail.show();
    const QList<PaletteToolButton*> buttons = rail.buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->objectName(), QStringLiteral("one"));
    // The second button starts after the margin, the first button and the gap: 3 + 46 + 3 = 52.
    EXPECT_EQ(buttons[1]->geometry(), QRect(52, 3, 46, 44));
    EXPECT_EQ(rail.findChild<QScrollArea*>(), nullptr);
}

TEST(ToolRailLooks, AScrollingRailScrollsWhenNarrowerThanItsButtons) {
    ensureApp();
    // Without a look argument the rail takes the scrolling look.
    ToolRail rail(QStringLiteral("scrolling"), 50);
    for (const char* key : {"a", "b", "c", "d"}) rail.addButton(sizedButton(key, 60));
    // Four buttons of 60 and three gaps of 6, with the small margins, come to 264.
    EXPECT_EQ(rail.sizeHint(), QSize(2 + 4 * 60 + 3 * 6 + 2 + 2, 50));
    EXPECT_LT(rail.minimumSizeHint().width(), 100);
    rail.resize(100, 50);
    rail.show();
    // The layout and the scroll range settle through posted events, so these run before the range
    // is read, and again after the second resize.
    QApplication::processEvents();
    auto* scroller = rail.findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_GT(scroller->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(rail.height(), 50);
    EXPECT_EQ(rail.buttons().size(), 4);

    // At 400 the 264 wide strip fits, so nothing is left to scroll.
    rail.resize(400, 50);
    QApplication::processEvents();
    EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace quillmark::testing
