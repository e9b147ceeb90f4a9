// The dark compact dialog kit and the how-to sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <tuple>

#include "kit_fixture.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/surface_effect.h"
#include "shell/panels/tool_buttons.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Returns a box without a parent, so whoever receives it must hand it to an owner; the tests put
// it in a dialog's content list. The fixed size makes layout sums exact: a box 50 high adds 50 to
// a dialog's height, whatever the font.
QWidget* fixedBox(int w, int h) {
    auto* box = new QWidget();
    box->setFixedSize(w, h);
    return box;
}

// Labels go through fromUtf8 because the Bengali literals arrive as UTF-8 bytes. Passing {} for
// onTap leaves the std::function empty, which is how a test asks for a button without an action.
// The result has no parent: place it, put it in a dialog's actions or hold it in a unique_ptr.
CompactDialogButton* button(const char* label, std::function<void()> onTap, QIcon icon = QIcon()) {
    CompactDialogButtonOptions options;
    options.label = QString::fromUtf8(label);
    options.onTap = std::move(onTap);
    options.icon = icon;
    return new CompactDialogButton(options);
}

}  // namespace

// Adds nothing to KitFixture and only gives these tests a suite of their own. Unlike
// HowToSheetTest it leaves the motion level as the base fixture set it.
class CompactKitTest : public KitFixture {};

TEST_F(CompactKitTest, DialogWithoutTitleHasNoHeaderAndNoActionsNoActionRow) {
    CompactDialogOptions options;
    options.content = {fixedBox(200, 50)};
    auto* bare = place(new CompactDialog(options), QRect(0, 0, 360, 120));
    pumpTurns();
    EXPECT_EQ(bare->header(), nullptr);
    EXPECT_EQ(findByKey<QWidget>(bare, "compact-dialog-header"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(bare, "compact-dialog-rule"), nullptr);
    EXPECT_EQ(bare->actionRow(), nullptr);
    // Padding, the content and nothing else: 16 + 50 + 16.
    EXPECT_EQ(bare->heightForWidth(360), 82);

    // The options still point at the box given to the first dialog, so the same widget is now
    // handed to a second one. The checks on the first dialog are therefore done before this point.
    options.actions = {button("ঠিক আছে", [] {})};
    auto* withActions = place(new CompactDialog(options), QRect(0, 200, 360, 160));
    pumpTurns();
    ASSERT_NE(withActions->actionRow(), nullptr);
    // The action row comes 12 below the content.
    EXPECT_EQ(withActions->heightForWidth(360), 82 + 12 + withActions->actionRow()->height());
}

TEST_F(CompactKitTest, DialogHeaderShowsIconTitleAndRule) {
    CompactDialogOptions options;
    options.icon = kit::glyphIcon(kit::KitGlyph::info);
    options.accent = QColor(0x34, 0xD3, 0x99);
    options.title = "দাগ নম্বর";
    options.content = {fixedBox(200, 40)};
    auto* dialog = place(new CompactDialog(options), QRect(0, 0, 360, 200));
    pumpTurns();
    auto* header = qobject_cast<CompactDialogHeader*>(dialog->header());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), "দাগ নম্বর");
    EXPECT_DOUBLE_EQ(header->titleLabel()->look().size, 15);
    EXPECT_EQ(header->titleLabel()->look().weight, 700);
    EXPECT_EQ(header->titleLabel()->look().color, QColor(0xF1, 0xF5, 0xF9));
    auto* icon = qobject_cast<kit::IconView*>(header->iconView());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->iconSize(), 18);
    EXPECT_EQ(icon->color(), options.accent);
    // QRect::right() is the last column inside the icon, so + 1 gives the first column after it
    // and 8 is the gap. An icon 18 wide at x 0 has right() 17, which puts the title at 17 + 1 + 8
    // = 26.
    EXPECT_EQ(header->titleLabel()->x(), icon->geometry().right() + 1 + 8);
    EXPECT_EQ(header->rule()->height(), 1);
    // bottom() is likewise the last row covered. A rule 1 high at y 30 has bottom() 30, so a
    // header 43 high leaves 43 - 30 - 1 = 12 below the rule.
    EXPECT_EQ(header->height() - header->rule()->geometry().bottom() - 1, 12);
    // The panel, its border and its shadow.
    auto* effect = qobject_cast<kit::SurfaceEffect*>(dialog->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->shadow().color.alphaF(), 0.8, 0.01);
    EXPECT_EQ(effect->shadow().offset, QPointF(0, 25));
    EXPECT_DOUBLE_EQ(effect->shadow().blur, 60);
    const QImage image = dialog->grab().toImage();
    // The sample lies halfway across and 10 above the dialog's lower edge, inside the 16 of bottom
    // padding, so it meets the panel's fill and neither content nor border.
    EXPECT_EQ(image.pixelColor(180, 190), QColor(0x0D, 0x11, 0x17));

    // A custom header takes the built one's place.
    CompactDialogOptions custom = options;
    // The copied options still carry the icon and the title, so this also shows that a custom
    // header wins over them rather than being added to the built one.
    custom.customHeader = new QLabel("নিজস্ব");
    auto* other = place(new CompactDialog(custom), QRect(0, 220, 360, 200));
    EXPECT_EQ(other->header(), custom.customHeader);
    EXPECT_EQ(findByKey<QWidget>(other, "compact-dialog-header"), nullptr);
}

TEST_F(CompactKitTest, DialogKeepsToItsShareOfTheWindowHeightAndScrolls) {
    // The height limit is a share of the window, so the window gets a round height first. The
    // content alone is 900 high, far past the limit, and heightForWidth has to answer with the
    // limit instead of the natural height.
    resizeTo(600, 500);
    CompactDialogOptions options;
    options.title = "লম্বা";
    options.content = {fixedBox(200, 900)};
    auto* dialog = place(new CompactDialog(options), QRect(0, 0, 360, 440));
    // The scroll range depends on a finished layout, so the event loop runs before it is read.
    pumpTurns();
    EXPECT_EQ(dialog->heightLimit(), 440);  // 0.88 × 500
    EXPECT_EQ(dialog->heightForWidth(360), 440);
    auto* column = qobject_cast<QScrollArea*>(dialog->contentColumn());
    ASSERT_NE(column, nullptr);
    // The range is above zero only while the content is taller than its viewport. A dialog that
    // simply cut the content off at 440 would leave it at zero.
    EXPECT_GT(column->verticalScrollBar()->maximum(), 0);
}

TEST_F(CompactKitTest, ButtonShowsIconAndLabelWithTheirGap) {
    const QIcon icon = kit::glyphIcon(kit::KitGlyph::info);
    // These buttons are never placed in a window, so no parent deletes them and the unique_ptrs
    // do. That is enough here, because only their parts and size hints are read.
    std::unique_ptr<CompactDialogButton> both(button(
        "সংরক্ষণ", [] {}, icon));
    std::unique_ptr<CompactDialogButton> iconOnly(button(
        "", [] {}, icon));
    std::unique_ptr<CompactDialogButton> labelOnly(button("বাতিল", [] {}));
    EXPECT_EQ(both->iconGap(), 6);
    ASSERT_NE(both->iconView(), nullptr);
    EXPECT_EQ(both->iconView()->iconSize(), 15);  // font size 13 + 2
    EXPECT_EQ(both->iconView()->color(), QColor(0xCB, 0xD5, 0xE1));
    // The gap belongs to the pair: 6 with icon and label together, 0 when either is missing.
    // Otherwise a lone icon or label would carry 6 spare pixels on one side.
    EXPECT_EQ(iconOnly->iconGap(), 0);
    EXPECT_EQ(iconOnly->labelText(), nullptr);
    ASSERT_NE(iconOnly->iconView(), nullptr);
    EXPECT_EQ(labelOnly->iconView(), nullptr);
    EXPECT_EQ(labelOnly->iconGap(), 0);
    // The height is a lower bound because the text's own height depends on the font in use.
    EXPECT_GE(labelOnly->sizeHint().height(), 40);
    EXPECT_GE(labelOnly->minimumWidth(), 64);
}

TEST_F(CompactKitTest, ButtonWithoutOnTapIsFadedAndInert) {
    int taps = 0;
    auto* live = place(button("ঠিক আছে", [&] { ++taps; }), QRect(0, 0, 120, 40));
    auto* dead = place(button("ঠিক আছে", {}), QRect(0, 60, 120, 40));
    EXPECT_DOUBLE_EQ(live->drawnOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(dead->drawnOpacity(), 0.42);
    // Mouse and keyboard are both tried. Calling an empty std::function throws
    // std::bad_function_call, so the button has to check its callback on either path.
    QTest::mouseClick(dead, Qt::LeftButton);
    QTest::keyClick(dead, Qt::Key_Return);
    EXPECT_EQ(taps, 0);
    // Without a focus policy the button is also skipped when the user moves with Tab.
    EXPECT_EQ(dead->focusPolicy(), Qt::NoFocus);
    // The live button goes from 0 to 1 with the click and from 1 to 2 with Space. The exact counts
    // also rule out a press that reports twice.
    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    live->setFocus();
    QTest::keyClick(live, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
}

// A button that holds the keyboard focus looks like any other: the app-wide focus ring marks it
// while the user moves with the keyboard, and a button focused by a click or by its dialog
// opening shows no second outline of its own.
TEST_F(CompactKitTest, AFocusedButtonDrawsNoOutlineOfItsOwn) {
    CompactDialogButtonOptions options;
    options.label = "ঠিক আছে";
    options.variant = CompactButtonVariant::primary;
    options.onTap = [] {};
    auto* focused = place(new CompactDialogButton(options), QRect(0, 0, 120, 40));
    QWidget* window = focused->window();
    // A widget only gets the keyboard focus inside the active window, so the window is activated
    // first. The wait below covers platforms where activation arrives some turns later; without
    // real focus the picture would prove nothing.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    focused->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(pumpUntil([&] { return focused->hasFocus(); }));
    const QImage picture = focused->grab().toImage();
    const QColor fill = compactButtonLook(CompactButtonVariant::primary).fill;
    // The points lie 1 or 2 pixels inside the edges of the 120 by 40 button, where an outline
    // would be drawn. In (118, 20) the column is one before the last, 119, and in (60, 38) the row
    // is one before the last, 39. They sit at the middle of a side, so the rounded corners do not
    // reach them.
    for (const QPoint& at : {QPoint(1, 20), QPoint(2, 20), QPoint(60, 1), QPoint(60, 2),
                             QPoint(118, 20), QPoint(60, 38)}) {
        // rgb() leaves the alpha out, so the comparison is about the visible colour alone.
        EXPECT_EQ(picture.pixelColor(at).rgb(), fill.rgb()) << at.x() << "," << at.y();
    }
}

TEST_F(CompactKitTest, ButtonTakesGivenFillBorderAndExpands) {
    CompactDialogButtonOptions options;
    options.label = "মুছুন";
    options.variant = CompactButtonVariant::danger;
    options.onTap = [] {};
    // Only the border is given here. The fill must still come from the danger variant, which shows
    // that each colour is overridden on its own.
    options.border = QColor(Qt::red);
    auto* danger = place(new CompactDialogButton(options), QRect(0, 0, 120, 40));
    EXPECT_EQ(danger->look().border, QColor(Qt::red));
    EXPECT_EQ(danger->look().fill, compactButtonLook(CompactButtonVariant::danger).fill);
    EXPECT_EQ(danger->look().cornerRadius, 6);
    options.fill = QColor(0x11, 0x22, 0x33);
    options.expand = true;
    CompactDialogOptions dialogOptions;
    auto* wide = new CompactDialogButton(options);
    // Expanding has a meaning only inside a row, so this button is measured in a dialog's action
    // row instead of being placed directly.
    dialogOptions.actions = {wide};
    place(new CompactDialog(dialogOptions), QRect(0, 100, 360, 100));
    pumpTurns();
    EXPECT_EQ(wide->look().fill, QColor(0x11, 0x22, 0x33));
    // The dialog pads 16 on the left and 16 on the right, which leaves 360 - 32 = 328 for the row.
    EXPECT_EQ(wide->width(), 360 - 32);  // fills its row
}

TEST_F(CompactKitTest, TextFieldLooksByKindAndState) {
    CompactTextFieldOptions normalOptions;
    normalOptions.hint = "নাম";
    auto* normal = place(new CompactTextField(normalOptions), QRect(0, 0, 300, 48));
    CompactTextFieldOptions largeOptions;
    largeOptions.large = true;
    largeOptions.numeric = true;
    largeOptions.hint = "০";
    auto* large = place(new CompactTextField(largeOptions), QRect(0, 60, 300, 60));
    EXPECT_EQ(normal->cornerRadius(), 8);
    EXPECT_EQ(large->cornerRadius(), 10);
    EXPECT_DOUBLE_EQ(normal->textSize(), 14);
    EXPECT_DOUBLE_EQ(normal->hintSize(), 13);
    EXPECT_DOUBLE_EQ(large->textSize(), 24);
    EXPECT_DOUBLE_EQ(large->hintSize(), 22);
    EXPECT_EQ(large->textWeight(), 700);
    // The alignment is a set of flags that can also hold a vertical part, so single bits are
    // tested instead of the whole value.
    EXPECT_TRUE(large->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(normal->alignment() & Qt::AlignLeft);
    EXPECT_EQ(large->textMargins(), QMargins(12, 12, 12, 12));
    EXPECT_EQ(normal->textMargins(), QMargins(10, 12, 10, 12));
    // The hint tells an on-screen keyboard which keys to offer. It does not by itself reject other
    // characters typed on a real keyboard.
    EXPECT_TRUE(large->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
    EXPECT_FALSE(normal->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
    EXPECT_NEAR(normal->borderColor().alphaF(), 0.12, 0.005);
    EXPECT_NEAR(large->borderColor().alphaF(), 0.15, 0.005);
    // The border is read in three states in turn: faint at rest, solid blue with focus, faintest
    // when disabled. Focus arrives through the event loop, hence the wait before the blue is
    // checked.
    normal->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return normal->hasFocus(); }));
    EXPECT_EQ(normal->borderColor(), QColor(0x60, 0xA5, 0xFA));
    // The field still has the focus when it is disabled, so this also shows that the focus colour
    // does not outlast the change.
    normal->setEnabled(false);
    EXPECT_NEAR(normal->borderColor().alphaF(), 0.08, 0.005);

    // Given size, weight, colour and alignment replace the defaults (text and hint alike).
    CompactTextFieldOptions given;
    given.fontSize = 18;
    given.weight = 600;
    given.textColor = QColor(Qt::yellow);
    given.alignment = Qt::AlignRight;
    auto* custom = place(new CompactTextField(given), QRect(0, 140, 300, 48));
    EXPECT_DOUBLE_EQ(custom->textSize(), 18);
    // One given size sets text and hint alike; a field left to its defaults has 14 and 13.
    EXPECT_DOUBLE_EQ(custom->hintSize(), 18);
    EXPECT_EQ(custom->textWeight(), 600);
    EXPECT_TRUE(custom->alignment() & Qt::AlignRight);
    EXPECT_EQ(custom->palette().color(QPalette::Text), QColor(Qt::yellow));
}

TEST_F(CompactKitTest, TextFieldReportsEditsSubmitsAndTakesFocusWhenAsked) {
    std::vector<QString> changes;
    QString submitted;
    CompactTextFieldOptions options;
    options.initialText = "১২";
    options.autofocus = true;
    // The callbacks write to locals of this test by reference, so they may only run while the test
    // body does.
    options.onChange = [&](const QString& t) { changes.push_back(t); };
    options.onSubmit = [&](const QString& t) { submitted = t; };
    auto* field = place(new CompactTextField(options), QRect(0, 0, 300, 48));
    EXPECT_EQ(field->text(), "১২");
    ASSERT_TRUE(pumpUntil([&] { return field->hasFocus(); }));
    // Taking focus may leave the cursor or a selection anywhere. Setting the position at the end
    // clears a selection and makes the typed digit follow the existing text.
    field->setCursorPosition(field->text().size());
    QTest::keyClicks(field, "3");
    // This has to stop the test when nothing was reported, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), "১২3");
    QTest::keyClick(field, Qt::Key_Return);
    // Bengali digits and a Latin 3 stand side by side, so the text is handed over as typed, with
    // no conversion of digits.
    EXPECT_EQ(submitted, "১২3");

    CompactTextFieldOptions quiet;
    auto* other = place(new CompactTextField(quiet), QRect(0, 60, 300, 48));
    pumpTurns();
    // The first field asked for the focus and has it. A field that did not ask must not take it
    // away on being shown.
    EXPECT_FALSE(other->hasFocus());
}

TEST_F(CompactKitTest, FieldCaptionKeepsItsTrailingElementsOnTheLine) {
    auto* unit = new QLabel("ফুট");
    auto* caption = place(new CompactFieldCaption("দৈর্ঘ্য", {unit}), QRect(0, 0, 300, 30));
    pumpTurns();
    EXPECT_EQ(caption->captionLabel()->text(), "দৈর্ঘ্য");
    EXPECT_DOUBLE_EQ(caption->captionLabel()->look().size, 12);
    EXPECT_EQ(caption->captionLabel()->look().color, QColor(0x94, 0xA3, 0xB8));
    const QRect c = caption->captionLabel()->geometry();
    // The same arithmetic as for the dialog's icon: right() + 1 is the first free column and 4 is
    // the gap.
    EXPECT_EQ(unit->x(), c.right() + 1 + 4);
    // Centred on the same line (within the pixel that halving an odd difference leaves).
    EXPECT_NEAR(unit->geometry().center().y(), c.center().y(), 1);
    // The label's parent is the line that holds the caption and its trailing elements. With a
    // caption 30 high the line ends at row 25, leaving 30 - 25 - 1 = 4 below it.
    EXPECT_EQ(caption->height() - caption->captionLabel()->parentWidget()->geometry().bottom() - 1,
              4);
}

class HowToSheetTest : public KitFixture {
  protected:
    // The base fixture is set up before the motion level is changed. With motion off the tests can
    // read a sheet's geometry straight after showing it, without waiting for it to slide in.
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
    }
};

TEST_F(HowToSheetTest, SheetShowsTitleStepsAndClosesWithItsButton) {
    const QStringList steps = {"একক বেছে নিন", "মাপ লিখুন", "ফল দেখুন"};
    // The sheet opens as a route of its own, so its widgets are looked up under the current
    // route's page. The returned value completes when the sheet has closed.
    auto closed = showHowToSheet(anchor, steps, "এই সেটিংস কী করে");
    QWidget* page = nav->currentRoute()->page();
    QWidget* sheet = findByKey<QWidget>(page, "how-to-sheet");
    ASSERT_NE(sheet, nullptr);
    QWidget* card = findByKey<QWidget>(page, "how-to-card");
    ASSERT_NE(card, nullptr);
    // 10 from the window's edges on every side it touches.
    const QRect cardInPage(card->mapTo(page, QPoint(0, 0)), card->size());
    // The card is nested, so its corner is first mapped to the page. In a window 600 high the
    // card's last row would be 600 - 10 - 1 = 589.
    EXPECT_EQ(cardInPage.bottom(), height - 10 - 1);
    EXPECT_EQ(findByKey<QWidget>(page, "how-to-handle")->size(), QSize(40, 5));
    auto* title = findByKey<kit::KitLabel>(page, "how-to-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "এই সেটিংস কী করে");
    EXPECT_DOUBLE_EQ(title->look().size, 20);
    EXPECT_EQ(title->look().weight, 700);
    const auto texts = framework::findAllByKey<kit::KitLabel>(page, "how-to-step-text");
    // An assertion rather than an expectation, since the loop below indexes texts by step number.
    ASSERT_EQ(texts.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i]->text(), steps[i]);
        EXPECT_EQ(texts[i]->look().color, QColor(0x4A, 0x5A, 0x70));
        EXPECT_DOUBLE_EQ(texts[i]->look().lineHeight, 1.6);
    }
    EXPECT_EQ(framework::findAllByKey<QWidget>(page, "how-to-dot").size(), 3);
    QWidget* ok = findByKey<QWidget>(page, "how-to-ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->height(), 54);
    // Checked before the click, so that the completion seen afterwards is known to come from the
    // button.
    EXPECT_FALSE(closed.isCompleted());
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    // One route left means that the sheet's own route is gone and the page under it stayed.
    EXPECT_EQ(nav->routeCount(), 1);
}

// With motion on, the sheet's button is indigo from its first frame: it does something from the
// start, so it does not glide in from the grey of a button without an action.
TEST_F(HowToSheetTest, TheButtonOpensInItsOwnColour) {
    // Replaces the level set in SetUp; with motion off a wrong starting colour could not show as a
    // glide.
    setMotion(framework::MotionLevel::full);
    auto closed = showHowToSheet(anchor, {"একক বেছে নিন"}, "সাহায্য");
    QWidget* page = nav->currentRoute()->page();
    auto* ok = findByKey<ToolPrimaryButton>(page, "how-to-ok");
    ASSERT_NE(ok, nullptr);
    // Read without running the event loop in between, so a fade that has just begun would still
    // show its first colour. The name in the message tells which colour was found.
    EXPECT_EQ(ok->fillColour(), kit::kIndigo) << ok->fillColour().name().toStdString();
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
}

TEST_F(HowToSheetTest, EmptyStepsLeaveHandleTitleAndButton) {
    auto closed = showHowToSheet(anchor, {}, "সাহায্য");
    QWidget* page = nav->currentRoute()->page();
    EXPECT_NE(findByKey<QWidget>(page, "how-to-handle"), nullptr);
    EXPECT_NE(findByKey<QWidget>(page, "how-to-title"), nullptr);
    EXPECT_NE(findByKey<QWidget>(page, "how-to-ok"), nullptr);
    EXPECT_TRUE(framework::findAllByKey<QWidget>(page, "how-to-step-text").isEmpty());
    // A tap outside the sheet closes it too.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(width / 2, 5));
    // The tap at half the width and 5 from the top lands well above the card, which hangs at the
    // bottom of the window.
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
}

TEST_F(HowToSheetTest, ManyStepsScrollInsideTheCardAndEscapeCloses) {
    resizeTo(600, 400);
    QStringList steps;
    // Thirty lines are far more than a window 400 high can show, so the steps have to scroll
    // whatever the font's exact height.
    for (int i = 0; i < 30; ++i) steps << QString("ধাপ %1: বিস্তারিত নির্দেশনা").arg(i + 1);
    auto closed = showHowToSheet(anchor, steps, "অনেক ধাপ");
    QWidget* page = nav->currentRoute()->page();
    QWidget* card = findByKey<QWidget>(page, "how-to-card");
    // The card keeps 10 clear above and 10 below: 400 - 20 = 380 at most.
    EXPECT_LE(card->height(), 400 - 20);
    auto* scroll = findByKey<QScrollArea>(page, "how-to-scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    QTest::keyClick(page, Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
}
