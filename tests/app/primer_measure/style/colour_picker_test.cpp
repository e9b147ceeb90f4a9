// The colour picker: its start from any colour text, the code field's check, the sliders, the
// preview text colour, the answer through the modal dialog, and the colour row's presets.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>

#include "framework/keys.h"
#include "primer_measure/document/measure_colour_picker.h"
#include "tests/app/shell/kits/kit_fixture.h"

using namespace quillmark;
using namespace quillmark::primer;
using framework::findByKey;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Must match the dialog's message letter for letter, as the tests compare it with both errorText()
// and the error label.
const QString kCodeError = QStringLiteral("যেমন #2563EB - ছয় অক্ষরের রঙের কোড দিন");

// A picker dialog with its controls at hand. The dialog owns the controls, so the raw pointers are
// good for as long as this struct holds it.
struct Picker {
    std::unique_ptr<ColorPickerDialog> dialog;
    QSlider* red;
    QSlider* green;
    QSlider* blue;
    QLineEdit* code;
    QPushButton* apply;
    ColourPreview* preview;

    explicit Picker(const QString& initial)
        : dialog(std::make_unique<ColorPickerDialog>(initial, QStringLiteral("রং"))) {
        red = findByKey<QSlider>(dialog.get(), "colour-picker-red");
        green = findByKey<QSlider>(dialog.get(), "colour-picker-green");
        blue = findByKey<QSlider>(dialog.get(), "colour-picker-blue");
        code = findByKey<QLineEdit>(dialog.get(), "colour-picker-code");
        apply = findByKey<QPushButton>(dialog.get(), "colour-picker-apply");
        preview = findByKey<ColourPreview>(dialog.get(), "colour-picker-preview");
    }
    // A constructor cannot use ASSERT, so each test that builds a Picker asserts this before it
    // touches a pointer.
    bool complete() const { return red && green && blue && code && apply && preview; }
    // Replaces the code as the user would type it.
    void type(const QString& text) {
        // Empties the field, then sends one key at a time, so the dialog checks every text on the
        // way and not just the last one.
        code->selectAll();
        QTest::keyClick(code, Qt::Key_Backspace);
        QTest::keyClicks(code, text);
    }
};

}  // namespace

class ColourPickerTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        // Without motion the dialogs open and close with no animation for the tests to wait out.
        setMotion(framework::MotionLevel::off);
    }
};

TEST_F(ColourPickerTest, StartsFromTheInitialColourText) {
    struct Case {
        const char* initial;
        const char* code;
        // The slider positions are the code's hex pairs in decimal: #2563eb gives 0x25 = 37, 0x63
        // = 99 and 0xeb = 235.
        int r, g, b;
    };
    const Case cases[] = {
        {"#2563eb", "#2563eb", 37, 99, 235},
        {"2563EB", "#2563eb", 37, 99, 235},  // without "#", six hex digits
        {"", "#dc2626", 220, 38, 38},        // empty: the default red
        {"not a colour", "#dc2626", 220, 38, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        Picker p(QString::fromUtf8(c.initial));
        ASSERT_TRUE(p.complete());
        EXPECT_EQ(p.code->text(), QString::fromLatin1(c.code));
        EXPECT_EQ(p.red->value(), c.r);
        EXPECT_EQ(p.green->value(), c.g);
        EXPECT_EQ(p.blue->value(), c.b);
        // The preview writes the code in capitals while the field holds it in lower case.
        EXPECT_EQ(p.preview->text(),
                  QStringLiteral("নির্বাচিত রং ") + QString::fromLatin1(c.code).toUpper());
        // A text that is no colour falls back to the default without an error: the picker starts
        // ready to apply.
        EXPECT_TRUE(p.apply->isEnabled());
        EXPECT_TRUE(p.dialog->errorText().isEmpty());
    }
}

TEST_F(ColourPickerTest, CodeFieldTakesOnlyHashAndSixHexDigits) {
    struct Case {
        const char* typed;
        bool good;
        const char* colour;  // the current colour after the edit
    };
    // Stricter than the initial text, where a code without "#" is accepted. The third value
    // differs from the starting #2563eb where a good code was reached at some point of the typing.
    const Case cases[] = {
        {"#12345", false, "#2563eb"},      // five digits
        {"#12345G", false, "#2563eb"},     // a letter beyond F
        {"00ff7f", false, "#2563eb"},      // no "#"
        {"#1234567", false, "#123456"},    // seven digits: the last good code stays
        {"  #00ff7f  ", true, "#00ff7f"},  // spaces around a good code
        {"#ABCDEF", true, "#abcdef"},      // capitals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new picker for each row, so an unchanged #2563eb proves that nothing typed was taken.
        Picker p(QStringLiteral("#2563eb"));
        ASSERT_TRUE(p.complete());
        // For "#1234567" the field passes through "#123456", which is good and becomes the current
        // colour; the last 7 then spoils the text and disables apply, but the colour stays.
        // "#12345" is never good on the way.
        p.type(QString::fromLatin1(c.typed));
        EXPECT_EQ(p.code->text(), QString::fromLatin1(c.typed));  // kept as typed
        EXPECT_EQ(colourCode(p.dialog->currentColour()), QString::fromLatin1(c.colour));
        EXPECT_EQ(p.apply->isEnabled(), c.good);
        EXPECT_EQ(p.dialog->errorText(), c.good ? QString() : kCodeError);
        auto* error = findByKey<QLabel>(p.dialog.get(), "colour-picker-error");
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text(), c.good ? QString() : kCodeError);
        // The sliders follow the current colour, never a bad code.
        EXPECT_EQ(p.red->value(), p.dialog->currentColour().red());
        EXPECT_EQ(p.blue->value(), p.dialog->currentColour().blue());
    }
}

TEST_F(ColourPickerTest, SliderRewritesTheCodeAndEndsAnError) {
    Picker p(QStringLiteral("#2563eb"));
    ASSERT_TRUE(p.complete());
    // Three characters are no code, so the current colour stays #2563eb behind the error.
    p.type(QStringLiteral("#25"));
    ASSERT_FALSE(p.apply->isEnabled());

    // The new code is built from the current colour and not from the broken text: 25 and eb stay,
    // and the green pair becomes 00.
    p.green->setValue(0);
    EXPECT_EQ(colourCode(p.dialog->currentColour()), QStringLiteral("#2500eb"));
    EXPECT_EQ(p.code->text(), QStringLiteral("#2500eb"));
    EXPECT_TRUE(p.dialog->errorText().isEmpty());
    EXPECT_TRUE(p.apply->isEnabled());
    EXPECT_EQ(p.preview->colour(), QColor(0x25, 0x00, 0xeb));
    EXPECT_EQ(p.preview->text(), QStringLiteral("নির্বাচিত রং #2500EB"));

    // Each slider changes its own part alone, so green keeps its 0. Blue 1 is written as 01, which
    // keeps the code at six digits.
    p.red->setValue(255);
    p.blue->setValue(1);
    EXPECT_EQ(p.code->text(), QStringLiteral("#ff0001"));
    EXPECT_EQ(p.green->value(), 0);
}

TEST_F(ColourPickerTest, PreviewTextIsBlackOnlyAboveTheLuminanceMark) {
    // Fixes both ends of the scale, so that the mark of 0.45 has a meaning.
    EXPECT_DOUBLE_EQ(relativeLuminance(QColor(255, 255, 255)), 1.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(QColor(0, 0, 0)), 0.0);
    // Greys 178 and 179 lie either side of 0.45.
    const std::pair<QColor, QColor> cases[] = {
        {QColor(178, 178, 178), Qt::white},
        {QColor(179, 179, 179), Qt::black},
        {QColor(255, 255, 0), Qt::black},
        {QColor(0, 0, 255), Qt::white},
    };
    // One preview serves all rows, so setColour() must work out the text colour anew each time,
    // and the last row has to bring it back from black to white.
    ColourPreview preview;
    for (const auto& [colour, text] : cases) {
        SCOPED_TRACE(colour.name().toStdString());
        preview.setColour(colour);
        EXPECT_EQ(preview.textColour(), text);
    }
    // By the usual sRGB formula the two greys come to about 0.445 and 0.451. Checked apart from
    // the preview, this tells a changed formula from a changed mark.
    EXPECT_LT(relativeLuminance(QColor(178, 178, 178)), 0.45);
    EXPECT_GT(relativeLuminance(QColor(179, 179, 179)), 0.45);
}

TEST_F(ColourPickerTest, DialogAnswersTheLowerCaseCodeOrNothing) {
    // Apply after a code typed in capitals.
    auto answer = showColorPicker(anchor, QStringLiteral("#2563eb"), QStringLiteral("রেখা"));
    // The dialog is a route on top of the first one, and it is there as soon as showColorPicker()
    // returns.
    ASSERT_EQ(nav->routeCount(), 2);
    QWidget* page = nav->currentRoute()->page();
    auto* code = findByKey<QLineEdit>(page, "colour-picker-code");
    auto* apply = findByKey<QPushButton>(page, "colour-picker-apply");
    ASSERT_TRUE(code && apply);
    code->selectAll();
    QTest::keyClick(code, Qt::Key_Backspace);
    QTest::keyClicks(code, QStringLiteral("#12345"));
    QTest::mouseClick(apply, Qt::LeftButton);  // disabled: nothing happens
    pumpTurns();
    // Five digits keep the button disabled, so the click must leave the answer open.
    EXPECT_FALSE(answer.isCompleted());
    // Typed at the end of the text, it completes "#12345F", which is a good code and enables the
    // button.
    QTest::keyClicks(code, QStringLiteral("F"));
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_EQ(answer.value(), std::optional<QString>(QStringLiteral("#12345f")));
    pumpTurns();

    // Cancel answers nothing.
    auto cancelled = showColorPicker(anchor, QStringLiteral("#2563eb"), QStringLiteral("রেখা"));
    // Fetched again, because the earlier page belongs to a route that has closed.
    page = nav->currentRoute()->page();
    QTest::mouseClick(findByKey<QPushButton>(page, "colour-picker-cancel"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    EXPECT_EQ(cancelled.value(), std::nullopt);
    EXPECT_EQ(nav->routeCount(), 1);
}

TEST_F(ColourPickerTest, ColourRowMarksTheCurrentPresetAndReportsChoices) {
    std::vector<QString> chosen;
    // The place in this list gives the number in a button's key, and the row's own key goes before
    // it: row-preset-0 is red, row-preset-1 is blue.
    const ColourPresets presets{{QStringLiteral("লাল"), QStringLiteral("#dc2626")},
                                {QStringLiteral("নীল"), QStringLiteral("#2563eb")}};
    auto* chip = place(
        new ColorChip(QStringLiteral("row"), QStringLiteral("রেখা"), QStringLiteral("#2563EB"),
                      presets, [&](const QString& v) { chosen.push_back(v); }),
        QRect(0, 0, 360, 120));
    auto* red = findByKey<QPushButton>(chip, "row-preset-0");
    auto* blue = findByKey<QPushButton>(chip, "row-preset-1");
    ASSERT_TRUE(red && blue);
    EXPECT_FALSE(red->isChecked());
    EXPECT_TRUE(blue->isChecked());  // compared in lower case
    EXPECT_EQ(red->toolTip(), QStringLiteral("রেখা: লাল"));
    // The value is shown as it was given, in capitals, though the comparison with the presets
    // ignores case.
    EXPECT_EQ(findByKey<QLabel>(chip, "row-value")->text(), QStringLiteral("#2563EB"));
    // Each preset is a 44 by 44 tap area around its square of 28; the current one is ringed in the
    // accent with a white check on its dark colour, the other only has its light rim.
    EXPECT_EQ(red->size(), QSize(44, 44));
    // Counts the pixels of a button's picture that pass a test; a bool adds 0 or 1. The picture is
    // in device pixels, so the numbers below hold for a scale of 1.
    const auto count = [](QWidget* swatch, auto wanted) {
        const QImage seen = swatch->grab().toImage();
        int n = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x) n += wanted(seen.pixelColor(x, y));
        return n;
    };
    // The tolerance of 30 allows for softened edges yet keeps the blue fill out: the red part of
    // #2563eb is 37 against the accent's 79, which is 42 away.
    const auto accent = [](const QColor& c) {
        return std::abs(c.red() - 0x4F) < 30 && std::abs(c.green() - 0x46) < 30 &&
               std::abs(c.blue() - 0xE5) < 30;
    };
    const auto white = [](const QColor& c) { return c.lightness() > 235; };
    const auto reddish = [](const QColor& c) { return c.red() > 180 && c.green() < 80; };
    EXPECT_GT(count(blue, accent), 40);
    const QImage blueSeen = blue->grab().toImage();
    int tick = 0;
    // Looks at the 14 by 14 pixels round the middle of the tap area, so white outside the square
    // is not taken for the tick.
    for (int y = 15; y < 29; ++y)
        for (int x = 15; x < 29; ++x) tick += white(blueSeen.pixelColor(x, y));
    EXPECT_GT(tick, 6) << "a white tick inside the blue square";
    // No ring on the preset that is not current.
    EXPECT_EQ(count(red, accent), 0);
    const int redInk = count(red, reddish);
    // A full square of 28 has 784 pixels. The lower bound of 576 leaves room for the rim and
    // corners, and the upper one of 841 is far below the 1936 of the tap area.
    EXPECT_GT(redInk, 24 * 24);
    EXPECT_LT(redInk, 29 * 29) << "the colour fills the square of 28, not the tap area";

    QTest::mouseClick(red, Qt::LeftButton);
    // A click reports the preset's code once and changes nothing in the row itself.
    ASSERT_EQ(chosen, std::vector<QString>{QStringLiteral("#dc2626")});
    // The row shows its owner's value until it is given another.
    EXPECT_FALSE(red->isChecked());
    // The owner's reply moves the mark. It must not be reported as a choice, or the count of two
    // awaited below would be reached too early.
    chip->setValue(QStringLiteral("#dc2626"));
    EXPECT_TRUE(red->isChecked());
    EXPECT_FALSE(blue->isChecked());

    // The own colour comes from the picker.
    QTest::mouseClick(findByKey<QPushButton>(chip, "row-own"), Qt::LeftButton);
    ASSERT_EQ(nav->routeCount(), 2);
    QWidget* page = nav->currentRoute()->page();
    // The picker starts from the row's new value #dc2626, so setting blue to 255 gives #dc26ff.
    findByKey<QSlider>(page, "colour-picker-blue")->setValue(255);
    QTest::mouseClick(findByKey<QPushButton>(page, "colour-picker-apply"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return chosen.size() == 2; }));
    EXPECT_EQ(chosen.back(), QStringLiteral("#dc26ff"));
}
