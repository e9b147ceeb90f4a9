// The shared controls of the Print Desk panels: the text field's focus rule and keyboards, the
// number field's digits, the action button's looks, rows, cards, sliders, drop-downs, check box
// rows, and the colour picker with its row.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "tests/app/shell/kits/kit_fixture.h"
#include "tools/print_desk/screen/pd_colour_picker.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {
namespace {

using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// Builds the Print Desk controls directly, drives them with key presses, clicks or setters, and
// checks what they show and what they report through their callbacks. Controls whose layout, focus
// or painting matters go into the kit window through place(), and the event loop is pumped before
// their geometry or pixels are read. Plain lookups and state checks use controls on the stack.
// Callbacks write into local lists or counters, so a test can also show that nothing was reported.
// Painting is checked on a grabbed image, where logical coordinates are multiplied by the device
// pixel ratio.
class PdControlsTest : public KitFixture {};

// Types text of any script as key presses carrying it.
void typeInto(QWidget* target, const QString& text) {
    // One press and one release go out per QChar, so "১২.৫" arrives as four separate keys. The key
    // code is Key_unknown, which leaves the event's text as the only thing that tells the field
    // what was typed.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

// ---- PdTextField ------------------------------------------------------------------------------

TEST_F(PdControlsTest, TextFieldKeepsTypedTextWhileFocusedAndTakesTheOwnersValueOtherwise) {
    // Collects what the field hands to its owner. An empty list after construction or after
    // setValue shows that values coming from the owner are not echoed back.
    QStringList reported;
    PdTextFieldOptions named;
    named.label = QStringLiteral("নাম");
    named.key = QStringLiteral("pd-name");
    auto* field = place(new PdTextField(
                            QStringLiteral("আগে"), [&](const QString& t) { reported << t; }, named),
                        QRect(0, 0, 300, 60));
    auto* edit = framework::findByKey<QLineEdit>(field, QStringLiteral("pd-name"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("আগে"));
    EXPECT_TRUE(reported.isEmpty());

    // Not focused: the owner's new value shows at once and is not reported back.
    field->setValue(QStringLiteral("নতুন"));
    EXPECT_EQ(field->text(), QStringLiteral("নতুন"));
    EXPECT_TRUE(reported.isEmpty());

    // Focused: the user types; the owner's rebuild with an older value does not overwrite it.
    window->activateWindow();
    // Focus arrives through the event loop, so the test waits for it. Typing or calling setValue
    // earlier would exercise the unfocused rule instead, where the owner's value replaces the
    // text.
    edit->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return edit->hasFocus(); }));
    QTest::keyClicks(edit, QStringLiteral("X"));
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last(), QStringLiteral("নতুনX"));
    // The owner's value is now one keystroke behind, as when a panel rebuilds from state that has
    // not yet taken the edit. Taking it would drop the X.
    field->setValue(QStringLiteral("নতুন"));
    EXPECT_EQ(field->text(), QStringLiteral("নতুনX"));
}

// Without an explicit kind the line count decides: 1 line gives text, 3 lines give multiline. An
// explicit kind wins over that, but the editor widget still follows the line count, so 3 lines
// with the email kind is a QPlainTextEdit that reports email.
TEST_F(PdControlsTest, TextFieldAsksForTheKeyboardOfItsLines) {
    struct Case {
        int maxLines;
        std::optional<PdInputKind> kind;
        PdInputKind expected;
        bool multiLineEditor;
    };
    const Case cases[] = {
        {1, std::nullopt, PdInputKind::text, false},
        {3, std::nullopt, PdInputKind::multiline, true},
        {1, PdInputKind::phone, PdInputKind::phone, false},
        {3, PdInputKind::email, PdInputKind::email, true},
    };
    for (const Case& c : cases) {
        PdTextFieldOptions options;
        options.maxLines = c.maxLines;
        options.inputKind = c.kind;
        // The field gets an empty change callback and has no parent; it is destroyed at the end of
        // each turn of the loop.
        PdTextField field(QString(), {}, options);
        EXPECT_EQ(field.inputKind(), c.expected) << c.maxLines;
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(field.editor()) != nullptr, c.multiLineEditor);
    }
}

// The number kind filters while the user types, and pdNumberInputAccepts states the same sort of
// rule for whole strings. Besides the digits of both scripts, a sign and separators get through.
TEST_F(PdControlsTest, NumberFieldTakesBengaliAndAsciiDigitsOnly) {
    QStringList reported;
    PdTextFieldOptions options;
    options.inputKind = PdInputKind::number;
    options.key = QStringLiteral("pd-number");
    auto* field = place(new PdTextField(
                            {}, [&](const QString& t) { reported << t; }, options),
                        QRect(0, 0, 200, 40));
    auto* edit = framework::findByKey<QLineEdit>(field, QStringLiteral("pd-number"));
    ASSERT_NE(edit, nullptr);
    typeInto(edit, QStringLiteral("১২.৫"));
    EXPECT_EQ(field->text(), QStringLiteral("১২.৫"));
    // A refused key leaves the text as it was; it neither clears the field nor replaces the
    // character before it.
    QTest::keyClicks(edit, QStringLiteral("a"));
    EXPECT_EQ(field->text(), QStringLiteral("১২.৫"));
    QTest::keyClicks(edit, QStringLiteral("0"));
    EXPECT_EQ(field->text(), QStringLiteral("১২.৫0"));
    // The owner receives the text as typed, with Bengali and ASCII digits mixed. Turning it into a
    // number is not done by the field.
    EXPECT_EQ(reported.last(), QStringLiteral("১২.৫0"));

    // These include states a user passes through or pastes: a leading minus, comma grouping, and
    // the danda in "১২০।৫" in the place where a dot could stand.
    for (const char* good : {"", "12", "-৩", "১,২৩৪.৫", "১২০।৫"}) {
        EXPECT_TRUE(pdNumberInputAccepts(QString::fromUtf8(good))) << good;
    }
    // One offending character spoils the whole string: a letter, a space between digits, a second
    // minus or a percent sign.
    for (const char* bad : {"১২a", "1 2", "--1", "১২%"}) {
        EXPECT_FALSE(pdNumberInputAccepts(QString::fromUtf8(bad))) << bad;
    }
}

// The builder runs once in the constructor and once for rebuild(), hence two builds. The
// controllers outlive the widget built from them, so text set between builds is still there for
// the next one.
TEST_F(PdControlsTest, FieldControllersHostKeepsItsControllersAcrossBuilds) {
    int builds = 0;
    std::vector<TextController*> seen;
    FieldControllersHost host(
        {QStringLiteral("ক"), QStringLiteral("খ")},
        [&](const std::vector<TextController*>& controllers, QWidget* parent) {
            ++builds;
            seen = controllers;
            return new QLabel(controllers[0]->value(), parent);
        });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1]->value(), QStringLiteral("খ"));
    // A copy is needed because the next build overwrites `seen`. Comparing the two vectors
    // compares pointers, so equality means the very same controller objects and not just equal
    // texts.
    const std::vector<TextController*> first = seen;
    first[0]->setValue(QStringLiteral("গ"));
    host.rebuild();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(seen, first);
    // The cast holds because the builder above returns a QLabel. Its text was read from the
    // controller during the second build, so "গ" proves that the new child saw the changed value.
    EXPECT_EQ(static_cast<QLabel*>(host.child())->text(), QStringLiteral("গ"));
}

// ---- PdActionButton and friends ---------------------------------------------------------------

TEST_F(PdControlsTest, ActionButtonLooksFollowTheirFlags) {
    // The look depends on whether an action is set, not on what it does, so an empty lambda is
    // enough.
    auto act = [] {};
    struct Case {
        const char* name;
        PdActionButtonSpec spec;
        QColor fill;
        QColor text;
        std::optional<QColor> border;
    };
    // With `action` false the spec's action stays unset, which is the state the look treats as
    // disabled.
    auto spec = [&](bool primary, bool destructive, std::optional<QColor> fill, bool action) {
        PdActionButtonSpec s;
        s.label = QStringLiteral("x");
        s.primary = primary;
        s.destructive = destructive;
        s.fill = fill;
        if (action) s.action = act;
        return s;
    };
    QColor halfGreen(0x10, 0x3D, 0x32);
    halfGreen.setAlphaF(0.5);
    QColor halfWhite(Qt::white);
    halfWhite.setAlphaF(0.5);
    // The rows fix the order of precedence: primary beats destructive, and an explicit fill beats
    // destructive, with white text and no border in both cases. A missing action halves only the
    // fill's opacity; text and border keep their full colours.
    const Case cases[] = {
        {"plain", spec(false, false, {}, true), Qt::white, QColor(0x0F, 0x1B, 0x2D),
         QColor(0xE0, 0xE3, 0xDE)},
        {"primary", spec(true, false, {}, true), QColor(0x10, 0x3D, 0x32), Qt::white, std::nullopt},
        {"destructive", spec(false, true, {}, true), QColor(0xFE, 0xF2, 0xF2),
         QColor(0xDC, 0x26, 0x26), QColor(0xFE, 0xCA, 0xCA)},
        {"primary wins", spec(true, true, {}, true), QColor(0x10, 0x3D, 0x32), Qt::white,
         std::nullopt},
        {"fill wins", spec(false, true, QColor(0x0d, 0x94, 0x88), true), QColor(0x0d, 0x94, 0x88),
         Qt::white, std::nullopt},
        {"primary without action", spec(true, false, {}, false), halfGreen, Qt::white,
         std::nullopt},
        {"plain without action", spec(false, false, {}, false), halfWhite, QColor(0x0F, 0x1B, 0x2D),
         QColor(0xE0, 0xE3, 0xDE)},
    };
    for (const Case& c : cases) {
        // The look is computed from the spec alone, so no button has to be created or painted
        // here. Colours are compared through rgba(), which includes alpha, so the half-opaque
        // fills are told apart from the full ones.
        const PdButtonLook look = pdActionButtonLook(c.spec);
        EXPECT_EQ(look.fill.rgba(), c.fill.rgba()) << c.name;
        EXPECT_EQ(look.text.rgba(), c.text.rgba()) << c.name;
        EXPECT_EQ(look.border.has_value(), c.border.has_value()) << c.name;
        // The check before this one does not stop the test when only one side has a border, so
        // both must be tested before they are dereferenced.
        if (look.border && c.border) {
            EXPECT_EQ(look.border->rgba(), c.border->rgba()) << c.name;
        }
    }
}

TEST_F(PdControlsTest, ActionButtonRunsItsActionAndIgnoresTapsWithoutOne) {
    int taps = 0;
    PdActionButtonSpec with;
    with.label = QStringLiteral("চালু");
    with.action = [&] { ++taps; };
    // Compact lowers the minimum height from 44 to 38, as the last two checks show.
    with.compact = true;
    auto* on = place(new PdActionButton(with), QRect(0, 0, 120, 38));
    // No action is set, so the button disables itself. The click on it below must leave the
    // counter at the one tap that came from the other button.
    PdActionButtonSpec without;
    without.label = QStringLiteral("বন্ধ");
    auto* off = place(new PdActionButton(without), QRect(0, 50, 120, 44));
    QTest::mouseClick(on, Qt::LeftButton);
    QTest::mouseClick(off, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(off->isEnabled());
    EXPECT_EQ(off->text(), QStringLiteral("বন্ধ"));
    EXPECT_EQ(on->minimumHeight(), 38);
    EXPECT_EQ(off->minimumHeight(), 44);
}

// A label too long for its share of a row wraps at its words, and the button grows to show all
// of its lines; a label that fits stays on one line at the button's own height.
TEST_F(PdControlsTest, ActionButtonWrapsALabelTooWideForIt) {
    PdActionButtonSpec longSpec;
    longSpec.label = QString::fromUtf8("বাহুর মাপের নিচে সাদা readable background");
    longSpec.action = [] {};
    PdActionButtonSpec shortSpec;
    shortSpec.label = QString::fromUtf8("রিসেট");
    shortSpec.action = [] {};
    auto* wrapping = new PdActionButton(longSpec);
    auto* plain = new PdActionButton(shortSpec);
    auto* column = new QWidget();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch added after the row takes up the spare height of the 300 pixel column, so the
    // row's height comes from what its buttons ask for. Without it the wrapped button could be
    // tall merely because the column is.
    layout->addWidget(new PdButtonRow({wrapping, plain}, 6));
    layout->addStretch(1);
    // The width is chosen for round shares: 206 less the gap of 6 leaves 200, so each button gets
    // 100.
    place(column, QRect(0, 0, 206, 300));
    pumpTurns();
    // Fatal on purpose: the line counts and the heightForWidth(100) below mean nothing at another
    // width.
    ASSERT_EQ(wrapping->width(), 100);
    const int line = wrapping->fontMetrics().height();
    EXPECT_GE(wrapping->height(), 3 * line) << "the label's lines do not fit";
    // heightForWidth gives the height the button asks for, whatever the row grants it. The
    // qualified call reaches QPushButton's own size hint and bypasses any override, so the
    // expected value is that of an ordinary one-line button, but at least 44.
    EXPECT_EQ(plain->heightForWidth(100), std::max(44, plain->QPushButton::sizeHint().height()));

    // The ink of the label reaches over more than two lines, and none of it leaves the button.
    const QImage shot = wrapping->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shot.devicePixelRatio();
    // The bounds start inverted, top past the last row and bottom at -1, so an image without ink
    // leaves bottom negative and stops the test below.
    int top = shot.height(), bottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // The limit separates the label from the frame: the plain text colour 0F1B2D has a
            // grey value of about 25, while the border E0E3DE is about 225 and the white fill 255.
            if (qGray(shot.pixel(x, y)) < 100) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(bottom, 0);
    // Rows were counted in device pixels and the font's line height is in logical ones, so the
    // span is divided by the ratio first.
    EXPECT_GT((bottom - top) / ratio, 2 * line);
}

TEST_F(PdControlsTest, ActionButtonPutsItsIconAboveAWordTooWideToStandBesideIt) {
    // Four compact buttons in the side panel's card width: the last one's icon and its one-word
    // label do not fit side by side.
    const auto compact = [](const char* label, const char* icon) {
        PdActionButtonSpec spec;
        spec.label = QString::fromUtf8(label);
        spec.icon = QString::fromLatin1(icon);
        spec.compact = true;
        spec.action = [] {};
        return new PdActionButton(spec);
    };
    auto* narrow = compact("আনলক", "lock");
    auto* column = new QWidget();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // Four buttons with three gaps of 6 share 300 pixels: (300 - 18) / 4 gives each about 70. That
    // is the width at which the icon no longer fits beside the word.
    layout->addWidget(new PdButtonRow(
        {compact("পেছনে", ""), compact("সামনে", ""), compact("কপি", ""), narrow}, 6));
    // The same label and icon, but added straight to the column, so it gets the full 300 pixels
    // and serves as the counterpart for the one-line layout.
    auto* wide = compact("আনলক", "lock");
    layout->addWidget(wide);
    layout->addStretch(1);
    place(column, QRect(0, 0, 300, 300));
    pumpTurns();

    // The text advance is fractional; rounding it up keeps the comparison with integer rectangles
    // from accepting a label that is a fraction too narrow.
    const int word = static_cast<int>(
        std::ceil(QFontMetricsF(narrow->font()).horizontalAdvance(narrow->text())));
    const QRect label = narrow->shownLabelRect();
    const QRect icon = narrow->shownIconRect();
    EXPECT_TRUE(narrow->rect().contains(label)) << "the label stays inside the button";
    EXPECT_GE(label.width(), word) << "the whole word has room";
    EXPECT_TRUE(narrow->rect().contains(icon));
    EXPECT_LE(icon.bottom(), label.top()) << "the icon stands above the label";
    EXPECT_GE(narrow->height(), icon.height() + label.height());

    // The icon's ink is painted in its own line above the label.
    const QImage shot = narrow->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shot.devicePixelRatio();
    // Takes a logical rectangle and scans it in device pixels. QRect's right() and bottom() are
    // the last pixels inside, so 1 is added before scaling. The bounds test keeps a rectangle
    // rounded up at the image's edge from reading outside it.
    const auto inkIn = [&](const QRect& r) {
        for (int y = static_cast<int>(r.top() * ratio); y < (r.bottom() + 1) * ratio; ++y) {
            for (int x = static_cast<int>(r.left() * ratio); x < (r.right() + 1) * ratio; ++x) {
                if (x < shot.width() && y < shot.height() && qGray(shot.pixel(x, y)) < 100) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(inkIn(icon));
    EXPECT_TRUE(inkIn(label));

    // With room enough the icon stays before the label on one line.
    const QRect wideLabel = wide->shownLabelRect();
    const QRect wideIcon = wide->shownIconRect();
    // The label's rectangle can be wider than its word, with the word centred in it. In a
    // rectangle of 200 and a word of 40 the text starts 80 in, and the icon has to end at or
    // before that point.
    EXPECT_LE(wideIcon.right(), wideLabel.left() + (wideLabel.width() - word) / 2);
    EXPECT_NEAR(wideIcon.center().y(), wideLabel.center().y(), 1);
    EXPECT_EQ(wide->height(), std::max(38, wide->QPushButton::sizeHint().height()));
}

TEST_F(PdControlsTest, ButtonRowGivesEqualSharesWithGapsBetween) {
    // The middle label is much longer on purpose. Shares must not follow the size hints, or this
    // button would take more than the other two.
    std::vector<QWidget*> three = {new QPushButton("a"), new QPushButton("bbbbbbbbbbbb"),
                                   new QPushButton("c")};
    // Two gaps of 6 leave 300 of the 312 pixels, so each of the three gets 100.
    auto* row = place(new PdButtonRow(three, 6), QRect(0, 0, 312, 40));
    pumpTurns();
    EXPECT_EQ(three[0]->width(), 100);
    EXPECT_EQ(three[1]->width(), 100);
    // geometry().right() is the last pixel inside the button, hence the extra 1. For the first
    // pair that is 106 - 99 - 1 = 6.
    EXPECT_EQ(three[2]->x() - three[1]->geometry().right() - 1, 6);
    EXPECT_EQ(three[1]->x() - three[0]->geometry().right() - 1, 6);

    auto* alone = new QPushButton("x");
    // A single button has no neighbour, so no gap is taken off and it fills all 200 pixels.
    place(new PdButtonRow({alone}, 6), QRect(0, 50, 200, 40));
    pumpTurns();
    EXPECT_EQ(alone->x(), 0);
    EXPECT_EQ(alone->width(), 200);
    (void)row;
}

TEST_F(PdControlsTest, SectionCardShowsAHeadingOnlyWithATitleOrTrailingControl) {
    // A subtitle alone does not bring up a heading, and its text is dropped altogether: the card
    // holds no label. The subtitle is shown once there is a title, which gives the two labels
    // counted below.
    PdSectionCardSpec subtitleOnly;
    subtitleOnly.subtitle = QStringLiteral("শুধু উপশিরোনাম");
    PdSectionCard bare(subtitleOnly);
    EXPECT_FALSE(bare.hasHeading());
    EXPECT_TRUE(bare.findChildren<QLabel*>().isEmpty());

    PdSectionCardSpec titled;
    titled.title = QStringLiteral("শিরোনাম");
    titled.subtitle = QStringLiteral("উপ");
    PdSectionCard card(titled);
    EXPECT_TRUE(card.hasHeading());
    EXPECT_EQ(card.findChildren<QLabel*>().size(), 2);

    PdSectionCardSpec trailingOnly;
    trailingOnly.trailing = new QPushButton("t");
    EXPECT_TRUE(PdSectionCard(trailingOnly).hasHeading());
}

// The slider works in whole steps. With 49 divisions over 0.1 to 5, one step is 4.9 / 49 = 0.1, so
// position 0 is 0.1 and position 49 is 5.
TEST_F(PdControlsTest, SliderShowsItsValueClampedAndReportsMoves) {
    std::vector<double> moves;
    PdSliderRowSpec spec;
    spec.label = QStringLiteral("মাপ");
    spec.valueText = QStringLiteral("৭.০০x");
    spec.value = 7;
    spec.min = 0.1;
    spec.max = 5;
    spec.divisions = 49;
    spec.onChanged = [&](double v) { moves.push_back(v); };
    spec.key = QStringLiteral("pd-s");
    PdSliderRow row(spec);
    // The given 7 lies above the maximum and is shown as 5. The clamp is not reported through
    // onChanged, so building the row does not change the owner's value.
    EXPECT_DOUBLE_EQ(row.shownValue(), 5);
    EXPECT_EQ(row.slider()->value(), 49);
    EXPECT_TRUE(moves.empty());
    // Position 9 means 0.1 + 9 * 0.1 = 1.0. The result is compared with a tolerance because these
    // steps are not exact in binary.
    row.moveSliderTo(9);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moves[0], 1.0, 1e-12);
    // No minus, plus or reset: the slider stands alone on its line.
    EXPECT_EQ(framework::findByKey<QPushButton>(&row, QStringLiteral("pd-s-minus")), nullptr);
    EXPECT_EQ(row.findChildren<QPushButton*>().size(), 0);

    // The second row reuses the spec with a value below the minimum, which is clamped to 0.1 and
    // puts the slider at position 0.
    spec.value = -3;
    int minus = 0, plus = 0, reset = 0;
    spec.onMinus = [&] { ++minus; };
    spec.onPlus = [&] { ++plus; };
    spec.onReset = [&] { ++reset; };
    auto* full = place(new PdSliderRow(spec), QRect(0, 0, 360, 100));
    EXPECT_DOUBLE_EQ(full->shownValue(), 0.1);
    EXPECT_EQ(full->slider()->value(), 0);
    // The keys are the row's own key with a suffix, and the buttons exist only when their
    // callbacks are set; the first row had none of them.
    for (const char* key : {"pd-s-minus", "pd-s-plus", "pd-s-reset"}) {
        auto* b = framework::findByKey<QPushButton>(full, QString::fromLatin1(key));
        ASSERT_NE(b, nullptr) << key;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(minus + plus + reset, 3);
}

// The drop-down's right end is part of its white rounded box: a grey chevron and no dark,
// square frame of a separate button.
TEST_F(PdControlsTest, DropdownDrawsItsArrowInsideTheRoundedBox) {
    PdDropdownSpec spec;
    spec.value = "a4";
    spec.items = {{"a4", "A4"}};
    auto* field = place(new PdDropdownField(spec), QRect(0, 0, 240, 60));
    pumpTurns();
    QComboBox* box = field->box();
    const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shot.devicePixelRatio();
    int darkest = 255;
    bool chevron = false;
    for (int y = 0; y < shot.height(); ++y) {
        // Only the last 34 logical pixels are scanned, so the dark text of the label at the left
        // does not count as a frame.
        for (int x = int((box->width() - 34) * ratio); x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            darkest = std::min(darkest, qGray(c.rgb()));
            chevron =
                chevron || (std::abs(c.red() - 0x64) < 30 && std::abs(c.green() - 0x74) < 30 &&
                            std::abs(c.blue() - 0x8B) < 30);
        }
    }
    // The chevron colour 64748B has a grey value of about 114 and passes the limit of 90, while a
    // black or nearly black frame would fall below it.
    EXPECT_GE(darkest, 90) << "a dark frame stands at the box's right end";
    EXPECT_TRUE(chevron);
}

TEST_F(PdControlsTest, DropdownSelectsOnlyAnExactItemAndShowsOtherValuesAsHint) {
    const std::vector<std::pair<QString, QString>> items = {{"a4|false", "A4"}, {"a3|true", "A3"}};
    struct Case {
        QString value;
        int index;
        QString hint;
    };
    // Matching is on the item's value and is case-sensitive: "A3|true" differs from "a3|true" in
    // one letter, so nothing is selected and the raw value appears as the placeholder.
    const Case cases[] = {{"a3|true", 1, ""}, {"A3|true", -1, "A3|true"}, {"", -1, ""}};
    for (const Case& c : cases) {
        PdDropdownSpec spec;
        spec.value = c.value;
        spec.items = items;
        PdDropdownField field(spec);
        EXPECT_EQ(field.box()->currentIndex(), c.index) << c.value.toStdString();
        EXPECT_EQ(field.box()->placeholderText(), c.hint) << c.value.toStdString();
    }

    QStringList chosen;
    PdDropdownSpec enabled;
    enabled.value = "a4|false";
    enabled.items = items;
    enabled.onChanged = [&](const QString& v) { chosen << v; };
    PdDropdownField on(enabled);
    // The owner gets the item's value, "a3|true", and not the label "A3" that the box shows.
    on.choose(1);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("a3|true")});

    // The changed spec still carries the same callback, so a report from the disabled field would
    // land in `chosen` and raise its size above 1.
    enabled.enabled = false;
    PdDropdownField off(enabled);
    off.choose(0);
    EXPECT_FALSE(off.box()->isEnabled());
    EXPECT_EQ(chosen.size(), 1);
}

TEST_F(PdControlsTest, DropdownCutsALongLabelWithAnEllipsisBeforeItsArrow) {
    const QString longLabel =
        QString::fromUtf8("একটি অনেক অনেক লম্বা লেবেল যা বাক্সে কোনোভাবেই এক লাইনে ধরবে না");
    const struct {
        const char* name;
        const char* value;
        bool cut;
        QString shown;
    } cases[] = {
        {"a short label", "a", false, QString::fromUtf8("ছোট")},
        {"a long label", "b", true, longLabel},
        {"a hint too long for the box",
         "অজানা একটি অনেক লম্বা মান যা বাক্সে এক লাইনে ধরে না",
         true,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdDropdownSpec spec;
        spec.value = QString::fromUtf8(c.value);
        spec.items = {{QStringLiteral("a"), QString::fromUtf8("ছোট")},
                      {QStringLiteral("b"), longLabel}};
        auto* field = place(new PdDropdownField(spec), QRect(0, 0, 240, 60));
        pumpTurns();
        const QString shown = field->shownText();
        // The hint case leaves its expected text empty in the table. Its value matches no item, so
        // the full text to compare with is the value itself.
        const QString full = c.shown.isEmpty() ? spec.value : c.shown;
        if (c.cut) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // Dropping the last character removes the ellipsis; what remains has to be an
            // unaltered beginning of the full text.
            EXPECT_TRUE(full.startsWith(shown.chopped(1))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, full);
        }
        // The shown label ends before the arrow: no ink of it in the gap before the chevron.
        const int textEnd = 10 + 1 + field->box()->fontMetrics().horizontalAdvance(shown);
        // The end of the text is computed from the shown, already shortened string. In a box 240
        // wide it has to lie before 212.
        EXPECT_LT(textEnd, field->box()->width() - 28) << "the label runs under the arrow";
        // The cases are placed at the same rectangle one after another, so the old field is
        // removed before the next one is laid over it.
        delete field;
    }
}

TEST_F(PdControlsTest, DropdownPaintsAnUnknownValueAsAGreyHint) {
    // The darkest ink of the box's label area, left of the arrow.
    const auto darkestInk = [](PdDropdownField* field) {
        // The strip leaves out 4 pixels at the left and 32 at the right, so neither the frame's
        // side nor the chevron is mistaken for the label's ink.
        const QImage shot = field->box()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = shot.devicePixelRatio();
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = static_cast<int>(4 * ratio);
                 x < static_cast<int>((field->box()->width() - 32) * ratio); ++x) {
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
            }
        }
        return darkest;
    };
    PdDropdownSpec spec;
    spec.items = {{QStringLiteral("a"), QString::fromUtf8("কাঠা")}};
    spec.value = QStringLiteral("a");
    auto* chosen = place(new PdDropdownField(spec), QRect(0, 0, 240, 60));
    pumpTurns();
    // The items stay the same, but this value is not among them, so the second field has no
    // selection and must fall back to the hint.
    spec.value = QString::fromUtf8("বিঘা");
    auto* unknown = place(new PdDropdownField(spec), QRect(0, 80, 240, 60));
    pumpTurns();
    EXPECT_EQ(unknown->shownText(), QString::fromUtf8("বিঘা"));
    EXPECT_LT(darkestInk(chosen), 80) << "a chosen item is written in the text colour";
    // The hint needs both limits: a value of 120 or less would look like a chosen item, and one of
    // 230 or more would mean that hardly anything was painted.
    const int hint = darkestInk(unknown);
    EXPECT_GT(hint, 120) << "the hint is grey";
    EXPECT_LT(hint, 230) << "the hint is painted at all";
}

TEST_F(PdControlsTest, CheckboxRowTogglesFromTheBoxAndFromItsLabel) {
    std::vector<bool> changes;
    auto* row = place(
        new PdCheckboxRow(QStringLiteral("দেখান"), false, [&](bool v) { changes.push_back(v); }),
        QRect(0, 0, 300, 42));
    pumpTurns();
    QTest::mouseClick(row->label(), Qt::LeftButton);
    QTest::mouseClick(row->box(), Qt::LeftButton);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[0]);
    // Both clicks report true because the row was built with false and does not keep the toggle
    // itself. Showing the new state is up to the owner, who has to build the row with the new
    // value.
    EXPECT_TRUE(changes[1]);
    EXPECT_GE(row->minimumHeight(), 42);

    // A ticked box is teal with a white tick on it.
    auto* ticked =
        place(new PdCheckboxRow(QStringLiteral("দেখান"), true, [](bool) {}), QRect(0, 50, 300, 42));
    pumpTurns();
    const QImage shot = ticked->box()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int teal = 0, white = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            if (std::abs(c.red() - 0x0F) < 20 && std::abs(c.green() - 0x76) < 20 &&
                std::abs(c.blue() - 0x6E) < 20) {
                ++teal;
            }
            // White inside the teal square: the tick (the row around the box is not white).
            if (c.red() > 240 && c.green() > 240 && c.blue() > 240 && x > 0 && y > 0 &&
                x + 1 < shot.width() && y + 1 < shot.height()) {
                // A white pixel counts only if a horizontal neighbour is clearly darker. The
                // teal's green is 0x76, or 118, well under 200, so the edges of the tick count and
                // a plain white area does not. The bounds in the condition above keep x - 1 and x
                // + 1 inside the image.
                const QColor left(shot.pixel(x - 1, y)), right(shot.pixel(x + 1, y));
                if (left.green() < 200 || right.green() < 200) ++white;
            }
        }
    }
    EXPECT_GT(teal, 20);
    EXPECT_GT(white, 2) << "the ticked box shows no tick";
}

// ---- colours ----------------------------------------------------------------------------------

TEST_F(PdControlsTest, HexTextIsAcceptedOnlyAsSixDigitsAndComesBackInLowerCase) {
    struct Case {
        const char* typed;
        std::optional<QString> answer;
    };
    // Blanks around the text are trimmed and letters are lowered, so "  #2563EB " becomes
    // "#2563eb". The hash is required, and three digits, eight digits or a blank among the digits
    // are refused.
    const Case cases[] = {
        {"  #2563EB ", QStringLiteral("#2563eb")},
        {"#a1b2c3", QStringLiteral("#a1b2c3")},
        {"#abc", std::nullopt},
        {"2563eb", std::nullopt},
        {"#2563eb80", std::nullopt},
        {"", std::nullopt},
        {"#25 63eb", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pdColourFromHexText(QString::fromLatin1(c.typed)), c.answer) << c.typed;
    }
    EXPECT_EQ(pdColourPalette().size(), 20u);
    // The position matters as well as the colour: swatches are found by index, and the picker test
    // expects number 7 to be framed for this colour.
    EXPECT_STREQ(pdColourPalette()[7], "#2563eb");
}

TEST_F(PdControlsTest, PickerFramesTheExactSwatchAndAnswersByItsButtons) {
    struct Case {
        const char* current;
        int framed;
    };
    // The frame goes by the exact text. "#2563EB" is the same colour as swatch 7 but is not
    // framed, and the hex field shows the text just as it was handed in.
    for (const Case& c : {Case{"#2563eb", 7}, Case{"#2563EB", -1}, Case{"", -1}}) {
        PdColourPicker picker(QString::fromLatin1(c.current), {});
        EXPECT_EQ(picker.framedSwatch(), c.framed) << c.current;
        EXPECT_EQ(picker.hexField()->text(), QString::fromLatin1(c.current));
    }

    std::vector<std::optional<QString>> answers;
    auto* picker =
        place(new PdColourPicker(QStringLiteral("#2563eb"),
                                 [&](std::optional<QString> a) { answers.push_back(a); }),
              QRect(0, 0, 360, 420));
    // A failed ASSERT inside a lambda leaves only the lambda. A missing button is therefore not
    // clicked, and the count of four answers below is what ends the test.
    auto click = [&](const char* key) {
        auto* b = framework::findByKey<QPushButton>(picker, QString::fromLatin1(key));
        ASSERT_NE(b, nullptr) << key;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    picker->hexField()->setText(QStringLiteral(" #ABCDEF "));
    click("pd-colour-apply");
    // Applying unreadable text answers without a colour, just as cancelling does, so the receiver
    // cannot tell the two apart. Cancelling ignores the text even when it is valid, as "#123456"
    // is.
    picker->hexField()->setText(QStringLiteral("#abc"));
    click("pd-colour-apply");
    picker->hexField()->setText(QStringLiteral("#123456"));
    click("pd-colour-cancel");
    click("pd-colour-swatch-1");  // the swatch wins over the typed text
    // One picker gave all four answers, so answering does not close it; that is left to the code
    // that receives the answer.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0], QStringLiteral("#abcdef"));
    EXPECT_EQ(answers[1], std::nullopt);
    EXPECT_EQ(answers[2], std::nullopt);
    EXPECT_EQ(answers[3], QStringLiteral("#dc2626"));
}

TEST_F(PdControlsTest, ColourRowShowsUnreadableColoursBlackAndHandsOnAChosenOne) {
    EXPECT_EQ(PdColourRow(QStringLiteral("রং"), QStringLiteral("#0f766e"), {}).swatchColour(),
              QColor(0x0f, 0x76, 0x6e));
    // The row is more lenient than the hex text rule: it shows the short form "#abc" by doubling
    // each digit, although pdColourFromHexText refuses it.
    EXPECT_EQ(PdColourRow(QStringLiteral("রং"), QStringLiteral("#abc"), {}).swatchColour(),
              QColor(0xaa, 0xbb, 0xcc));
    // "red" is a name QColor itself would understand, yet the row treats it as unreadable and
    // falls back to black.
    for (const char* unreadable : {"", "red", "#12345"}) {
        EXPECT_EQ(
            PdColourRow(QStringLiteral("রং"), QString::fromLatin1(unreadable), {}).swatchColour(),
            QColor(Qt::black))
            << unreadable;
    }

    QStringList changes;
    auto* row = place(new PdColourRow(QStringLiteral("লাইনের রং"), QStringLiteral("#2563eb"),
                                      [&](const QString& c) { changes << c; }),
                      QRect(0, 0, 300, 44));
    QTest::mouseClick(row, Qt::LeftButton);
    QPushButton* swatch = nullptr;
    // The click opens the picker as a new route, which takes some turns of the event loop. Until
    // the count exceeds 1 the current route is still the page below, so the swatch is not looked
    // up there.
    ASSERT_TRUE(pumpUntil([&] {
        swatch = nav->routeCount() > 1
                     ? framework::findByKey<QPushButton>(nav->currentRoute()->page(),
                                                         QStringLiteral("pd-colour-swatch-5"))
                     : nullptr;
        return swatch != nullptr;
    }));
    QTest::mouseClick(swatch, Qt::LeftButton);
    // The chosen colour comes back to the row after the click has returned, so the test waits for
    // it before comparing.
    ASSERT_TRUE(pumpUntil([&] { return !changes.isEmpty(); }));
    EXPECT_EQ(changes, QStringList{QStringLiteral("#16a34a")});

    // Dismissing with "বাতিল" changes nothing.
    QTest::mouseClick(row, Qt::LeftButton);
    QPushButton* cancel = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        cancel = nav->routeCount() > 1
                     ? framework::findByKey<QPushButton>(nav->currentRoute()->page(),
                                                         QStringLiteral("pd-colour-cancel"))
                     : nullptr;
        return cancel != nullptr;
    }));
    QTest::mouseClick(cancel, Qt::LeftButton);
    // First the picker's route has to be gone, then a few more turns run, so that a change
    // reported late would already be in the list when its size is checked.
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    pumpTurns();
    EXPECT_EQ(changes.size(), 1);
}

}  // namespace
}  // namespace quillmark::printdesk
