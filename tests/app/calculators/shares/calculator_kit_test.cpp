// The calculator page frame, the unit converter's tile and value field, the explanation card and
// the ana-ganda elements, offscreen.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QVariantAnimation>

#include "calculators/shares/ana_ganda_elements.h"
#include "calculators/shares/calculator_page_frame.h"
#include "calculators/shares/explanation_card.h"
#include "framework/modal_route.h"
#include "shares_test_support.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/tool_buttons.h"

using namespace quillmark;
using namespace quillmark::calc;
using framework::findAllByKey;
using framework::findByKey;
using quillmark::testing::focusField;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::setPreferences;
using quillmark::testing::tap;
using quillmark::testing::typeInto;

namespace {

// ---------------------------------------------------------------------------------------------
// Page frame

TEST(CalculatorPageTest, ActionsStripBodyAndHelpInTheirPlaces) {
    KitWindow w;
    // Both callbacks capture these counters by reference, so a tap that reaches the wrong button,
    // or fires twice, shows up as a wrong count.
    int printed = 0, helped = 0;
    CalculatorPageConfig config;
    config.title = QStringLiteral("আনা-গন্ডা কনভার্টার");
    config.subtitle = QStringLiteral("খতিয়ানের নিখুঁত অংশ");
    config.actions = {{glyphIcon(KitGlyph::document), QStringLiteral("রিপোর্ট প্রিন্ট"),
                       [&] { ++printed; }, QStringLiteral("test-print")}};
    config.onHelp = [&] { ++helped; };
    auto* strip = new QLabel(QStringLiteral("চিপ"));
    config.topStrip = strip;
    auto* content = new QLabel(QStringLiteral("দেহ"));
    config.body = new ToolPageList({content}, false);
    auto* page = w.place(new CalculatorPage(std::move(config)), true);

    // This must be an ASSERT: front() on an empty list is undefined, so the test has to stop here
    // if the action was not built.
    ASSERT_EQ(page->actionButtons().size(), 1u);
    ToolIconButton* print = page->actionButtons().front();
    // The fourth member of the action entry ends up as the button's object name, and the second as
    // its tooltip.
    EXPECT_EQ(print->objectName(), QStringLiteral("test-print"));
    EXPECT_EQ(print->toolTip(), QStringLiteral("রিপোর্ট প্রিন্ট"));
    tap(print);
    EXPECT_EQ(printed, 1);
    auto* help = findByKey<QWidget>(page, "tool-page-help");
    ASSERT_NE(help, nullptr);
    tap(help);
    EXPECT_EQ(helped, 1);
    // The action stands before help; the strip between the header and the body.
    EXPECT_LT(print->mapTo(page, QPoint()).x(), help->mapTo(page, QPoint()).x());
    EXPECT_EQ(page->topStrip(), strip);
    // QRect::bottom() is top + height - 1, the header's last pixel row. The check on the body
    // below uses y + height instead, the first row after the strip.
    EXPECT_GE(strip->mapTo(page, QPoint()).y(), page->header()->geometry().bottom());
    EXPECT_GE(content->mapTo(page, QPoint()).y(),
              strip->mapTo(page, QPoint()).y() + strip->height());
    // No bottomBar was put in the config, so the page reports a null band. Callers have to check
    // for null before using it.
    EXPECT_EQ(page->bottomBand(), nullptr);
}

TEST(CalculatorPageTest, WithoutHelpThereIsNoHelpButton) {
    KitWindow w;
    CalculatorPageConfig config;
    config.title = QStringLiteral("দাগের অংশ");
    auto* page = w.place(new CalculatorPage(std::move(config)), true);
    // The help button depends on onHelp alone. With the callback left unset, the page builds no
    // button rather than a disabled one.
    EXPECT_EQ(findByKey<QWidget>(page, "tool-page-help"), nullptr);
    EXPECT_TRUE(page->actionButtons().empty());
}

TEST(CalculatorPageTest, BottomBarBandKeepsItsMarginsAndTheListItsRoom) {
    // The size is fixed because the band is later measured against the page's own width and
    // height.
    KitWindow w(QSize(400, 700));
    CalculatorPageConfig config;
    config.title = QStringLiteral("তফসিল");
    auto* list = new ToolPageList({new QLabel(QStringLiteral("ক"))}, true);
    config.body = list;
    config.bottomBar = new QLabel(QStringLiteral("মোট"));
    auto* page = w.place(new CalculatorPage(std::move(config)), true);
    pumpTurns();
    ToolPageBody* band = page->bottomBand();
    ASSERT_NE(band, nullptr);
    // QMargins takes left, top, right, bottom, so the band has 14 at the sides, 16 above and 12
    // below.
    EXPECT_EQ(band->layout()->contentsMargins(), QMargins(14, 16, 14, 12));
    // A band flush with the page's lower edge ends on row height - 1, because QRect::bottom()
    // names the last row inside the rectangle.
    EXPECT_EQ(band->geometry().bottom(), page->height() - 1);
    EXPECT_EQ(band->width(), page->width());
    // The list keeps 120 of padding under its last item while the page has a bottom bar.
    EXPECT_EQ(list->bottomPadding(), 120);
}

// The preference is changed after the page is built, so the test covers live rescaling of widgets
// that already exist, not only the size they are created with.
TEST(CalculatorPageTest, TextSizePreferenceEnlargesHeaderAndBodyTexts) {
    KitWindow w;
    CalculatorPageConfig config;
    config.title = QStringLiteral("লেখার আকার");
    auto* text = new ScaledText(QStringLiteral("দেহের লেখা"), 16, kitweight::regular,
                                kitColor(kitcolor::ink));
    config.body = new ToolPageList({text}, false);
    config.topStrip =
        new ScaledText(QStringLiteral("চিপ"), 10, kitweight::regular, kitColor(kitcolor::ink));
    auto* page = w.place(new CalculatorPage(std::move(config)), true);
    auto* title = findByKey<KitText>(page, "tool-header-title");
    // The cast is unchecked and holds only because this test put a ScaledText into topStrip
    // itself.
    auto* strip = static_cast<ScaledText*>(page->topStrip());
    EXPECT_EQ(title->font().pixelSize(), 20);
    EXPECT_EQ(text->label()->font().pixelSize(), 16);
    setPreferences({.textScale = TextScalePref::xlarge});
    // The xlarge step is a factor of 1.25, applied to the base sizes: the title goes from 20 to
    // 25, the body from 16 to 20, and the strip from 10 to 12.5, which a pixel size has to round.
    EXPECT_DOUBLE_EQ(page->textScale(), 1.25);
    EXPECT_EQ(title->font().pixelSize(), 25);
    EXPECT_EQ(text->label()->font().pixelSize(), 20);
    EXPECT_EQ(strip->label()->font().pixelSize(), 13);  // 12.5 rounded
    // Going back to normal must give exactly 16 again. That holds only if the factor is applied to
    // the base size; scaling the current 20 by 1.0 would leave 20.
    setPreferences({.textScale = TextScalePref::normal});
    EXPECT_EQ(text->label()->font().pixelSize(), 16);
}

// ---------------------------------------------------------------------------------------------
// Unit converter elements

struct TileColourCase {
    // Units are kept as UTF-8 literals and decoded in the test body, so the table stays plain
    // constant data.
    const char* unit;
    QRgb colour;
};

class UnitTileColourTest : public ::testing::TestWithParam<TileColourCase> {};

// The comparison is on the whole 32-bit ARGB value, so a colour with the right hue but an alpha
// other than 0xFF fails too.
TEST_P(UnitTileColourTest, EachUnitHasItsColour) {
    EXPECT_EQ(unitTileColour(QString::fromUtf8(GetParam().unit)).rgba(), GetParam().colour);
}

// Four units have colours of their own. The last row is a unit outside those four and expects the
// kit's accent colour.
INSTANTIATE_TEST_SUITE_P(Table, UnitTileColourTest,
                         ::testing::Values(TileColourCase{"শতক", 0xFF0D9488},
                                           TileColourCase{"কাঠা", 0xFF0284C7},
                                           TileColourCase{"বিঘা", 0xFF7C3AED},
                                           TileColourCase{"একর", 0xFFEA580C},
                                           TileColourCase{"গজ", kitcolor::accent}));

TEST(UnitResultTileTest, ShowsTheLongNameAndValueAndTapsThrough) {
    KitWindow w;
    int tapped = 0;
    // The unit is given as a short and a long name; the tile's label is expected to show the long
    // one, on up to two lines.
    auto* tile =
        w.place(new UnitResultTile({QStringLiteral("শতক"), QStringLiteral("শতক / শতাংশ / ডেসিমেল")},
                                   QStringLiteral("৩৩"), [&] { ++tapped; }));
    EXPECT_EQ(tile->nameLabel()->text(), QStringLiteral("শতক / শতাংশ / ডেসিমেল"));
    EXPECT_EQ(tile->nameLabel()->maxLines(), 2);
    EXPECT_EQ(tile->valueText(), QStringLiteral("৩৩"));
    // The value is drawn in the tile's unit colour, so the two must stay the same if either is
    // changed.
    EXPECT_EQ(tile->valueLabel()->colour(), tile->unitColour());
    tap(tile);
    EXPECT_EQ(tapped, 1);
    // The value is replaced on the existing tile, without building a new one.
    tile->setValueText(QStringLiteral("১.৫"));
    EXPECT_EQ(tile->valueText(), QStringLiteral("১.৫"));
}

// One typed text and what must be left of it, both in UTF-8.
struct FilterCase {
    const char* typed;
    const char* kept;
};

class ConverterFieldTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ConverterFieldTest, OnlyNumberCharactersPass) {
    KitWindow w;
    TextController controller;
    QStringList changes;
    auto* field = w.place(new ConverterValueField(
        &controller, QStringLiteral("০"), [&](const QString& text) { changes << text; }, nullptr));
    typeInto(field->field(), QString::fromUtf8(GetParam().typed));
    // The field and its controller are both checked, because the filtered text has to reach the
    // controller and not just the display.
    EXPECT_EQ(field->field()->text(), QString::fromUtf8(GetParam().kept));
    EXPECT_EQ(controller.value(), QString::fromUtf8(GetParam().kept));
    // When every character is rejected, as with \"শতক\", there may be no change to report, and
    // last() must not be called on an empty list. If changes were reported, the final one must
    // carry the filtered text.
    if (!changes.isEmpty()) {
        EXPECT_EQ(changes.last(), QString::fromUtf8(GetParam().kept));
    }
}

// Digits of both scripts, spaces, the slash, the point, the comma, plus, the hyphen, the minus
// sign and both dashes pass. Letters are dropped one by one while the rest stays: \"12a.5b\"
// becomes \"12.5\" and \"৩x৪\" becomes \"৩৪\".
INSTANTIATE_TEST_SUITE_P(Table, ConverterFieldTest,
                         ::testing::Values(FilterCase{"2 1/2", "2 1/2"},
                                           FilterCase{"২ ১/২", "২ ১/২"},
                                           FilterCase{"12a.5b", "12.5"},
                                           FilterCase{"1,234.5", "1,234.5"},
                                           FilterCase{"-3+4−5–6—7", "-3+4−5–6—7"},
                                           FilterCase{"শতক", ""}, FilterCase{"৩x৪", "৩৪"}));

// This is a plain TEST, so it does not use the fixture class of the same name and GetParam() is
// not available here. The table cases run under the name Table/ConverterFieldTest.
TEST(ConverterFieldTest, FormatterRunsBeforeTheFilterAndEnterSubmits) {
    KitWindow w;
    TextController controller(QStringLiteral("৫"));
    int submitted = 0;
    // A formatter that turns "x" into "/": the filter would drop the "x" if it ran first.
    framework::InputFilter formatter = [](const framework::TextEditingValue&,
                                          const framework::TextEditingValue& next) {
        // The formatter starts from a copy of the incoming value and changes only its text. One
        // character replaces one character, so the length stays the same and positions in the text
        // remain valid.
        framework::TextEditingValue out = next;
        out.text.replace(QLatin1Char('x'), QLatin1Char('/'));
        return out;
    };
    // The change callback is null here and the submit callback is null in the table test; the
    // field has to accept either being absent.
    auto* field = w.place(new ConverterValueField(
        &controller, QStringLiteral("০"), nullptr, [&] { ++submitted; }, formatter));
    EXPECT_EQ(field->field()->text(), QStringLiteral("৫"));
    EXPECT_EQ(field->height(), 50);
    // The field starts with the controller's \"৫\", which would otherwise remain next to the typed
    // text.
    field->field()->clear();
    typeInto(field->field(), QStringLiteral("1x2"));
    // The slash proves the order: \"1x2\" is first turned into \"1/2\", which the filter lets
    // through. In the other order the \"x\" would be gone and the text would be \"12\".
    EXPECT_EQ(field->field()->text(), QStringLiteral("1/2"));
    QTest::keyClick(field->field(), Qt::Key_Return);
    pumpTurns();
    EXPECT_EQ(submitted, 1);
    // Text also flows from the controller to the field, so setting the value in code must update
    // what is shown.
    controller.setValue(QStringLiteral("৭"));
    EXPECT_EQ(field->field()->text(), QStringLiteral("৭"));
}

// ---------------------------------------------------------------------------------------------
// Explanation card

TEST(ExplanationCardTest, FollowsThePreferenceUntilTappedThenKeepsItsOwnState) {
    // The card has two sources for its open state: the showSteps preference and the user's own
    // tap. The test goes through them in order, because the tap is meant to cut the card off from
    // the preference for good.
    KitWindow w;
    auto* card = w.place(new ExplanationCard(QStringLiteral("হিসাব কীভাবে হলো"),
                                             {QStringLiteral("প্রথম"), QStringLiteral("দ্বিতীয়")},
                                             QStringLiteral("নোট")));
    EXPECT_FALSE(card->isOpen());
    EXPECT_FALSE(card->body()->isVisible());
    setPreferences({.showSteps = true});
    EXPECT_TRUE(card->isOpen());
    // isOpen() changes at once, while the body's visibility is waited for, so code that needs the
    // body on screen cannot rely on isOpen() alone.
    ASSERT_TRUE(pumpUntil([&] { return card->body()->isVisible(); }));
    tap(card->header());
    // openChoice() holds an optional. A stored false means the user closed the card, which differs
    // from an empty optional, where no choice was made and the preference still decides.
    EXPECT_EQ(card->openChoice(), std::optional<bool>(false));
    ASSERT_TRUE(pumpUntil([&] { return !card->body()->isVisible(); }));
    // The preference goes off and then on again so that a real change to true reaches the card. It
    // has to stay closed, as the stored choice wins.
    setPreferences({.showSteps = false});
    setPreferences({.showSteps = true});
    EXPECT_FALSE(card->isOpen());
    tap(card->header());
    EXPECT_TRUE(card->isOpen());
    // The exact comparison with 0.5 works because it is polled until the turn reaches its end
    // value.
    ASSERT_TRUE(pumpUntil([&] { return card->chevronTurn() == 0.5; }));
}

TEST(ExplanationCardTest, NewStepsReplaceTheOldOnesAndTheOpenStateStays) {
    KitWindow w;
    auto* card =
        w.place(new ExplanationCard(QStringLiteral("হিসাব"), {QStringLiteral("ক")}, QString()));
    // The card is opened by a tap, so the open state checked after setSteps() is the user's choice
    // and not the preference.
    tap(card->header());
    ASSERT_TRUE(card->isOpen());
    auto* note = findByKey<KitText>(card, "steps-footnote");
    // isVisibleTo(card) asks whether the note would show if the card were shown, so the result
    // does not depend on the window. An empty note has to be hidden, not merely blank.
    EXPECT_FALSE(note->isVisibleTo(card));
    card->setSteps({QStringLiteral("এক"), QStringLiteral("দুই"), QStringLiteral("তিন")},
                   QStringLiteral("শেষ কথা"));
    pumpTurns();
    EXPECT_TRUE(card->isOpen());
    QStringList shown;
    for (KitText* step : findAllByKey<KitText>(card, "steps-text")) shown << step->text();
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("এক"), QStringLiteral("দুই"), QStringLiteral("তিন")}));
    // One badge per new step. A count of 4 would mean that the old step's row was left behind.
    EXPECT_EQ(findAllByKey<QWidget>(card, "steps-badge").size(), 3);
    // The note is looked up again because setSteps() may rebuild the card's content, after which
    // the earlier pointer must not be used.
    note = findByKey<KitText>(card, "steps-footnote");
    EXPECT_EQ(note->text(), QStringLiteral("শেষ কথা"));
    EXPECT_TRUE(note->isVisibleTo(card));
}

// The steps fade over the motion-adjusted length: in over 320 ms at full motion and 120 ms at
// light, painted part-way at the fade's opacity; with motion off they come and go at once, at
// full strength.
TEST(ExplanationCardTest, TheStepsFadeOverTheMotionAdjustedLength) {
    // One motion level with the fade length it leads to; 0 takes the branch where no animation may
    // run.
    struct Case {
        const char* name;
        framework::MotionLevel level;
        int fadeMs;  // 0: no fade
    };
    const Case cases[] = {{"full", framework::MotionLevel::full, 320},
                          {"light", framework::MotionLevel::light, 120},
                          {"off", framework::MotionLevel::off, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Animations are switched on for this window, since the test inspects a running fade.
        KitWindow w(QSize(900, 700), /*animations=*/true);
        // The level is set before the card is created, so the card sees it from the start.
        w.motion.set(c.level);
        auto* card = w.place(new ExplanationCard(QStringLiteral("হিসাব কীভাবে হলো"),
                                                 {QStringLiteral("প্রথম"), QStringLiteral("দ্বিতীয়")},
                                                 QStringLiteral("নোট")));
        auto* fade = card->findChild<QVariantAnimation*>(QStringLiteral("steps-fade"));
        ASSERT_NE(fade, nullptr);
        EXPECT_FALSE(card->body()->isVisible());
        // The order matters: the card starts closed, so the first tap opens it and the second
        // closes it. Each pass relies on the state the previous one left.
        for (const bool opening : {true, false}) {
            SCOPED_TRACE(opening ? "opening" : "closing");
            tap(card->header());
            ASSERT_EQ(card->isOpen(), opening);
            if (c.fadeMs == 0) {
                EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
                EXPECT_EQ(card->body()->isVisible(), opening);
                if (opening) {
                    EXPECT_EQ(card->bodyOpacity(), 1.0);
                }
                // This moves on to the next direction, not the next motion level, so closing
                // without motion is checked as well.
                continue;
            }
            ASSERT_EQ(fade->state(), QAbstractAnimation::Running);
            EXPECT_EQ(fade->duration(), c.fadeMs);
            // Pausing stops the clock, so the half-way values do not depend on how fast the test
            // runs. The time is then set by hand, to 160 of 320 ms or 60 of 120 ms.
            fade->pause();
            fade->setCurrentTime(c.fadeMs / 2);
            // The body must still be visible half-way through closing too; hiding it at the start
            // would cut off the fade-out.
            EXPECT_TRUE(card->body()->isVisible());
            EXPECT_GT(card->bodyOpacity(), 0.0);
            EXPECT_LT(card->bodyOpacity(), 1.0);
            EXPECT_EQ(card->bodyOpacity(), card->bodyProgress());
            // Reaching the full duration stops a forward-running animation even while it is
            // paused. Closing is checked the same way, so it too has to run its clock forward.
            fade->setCurrentTime(c.fadeMs);
            EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
            EXPECT_EQ(card->body()->isVisible(), opening);
            if (opening) {
                EXPECT_EQ(card->bodyOpacity(), 1.0);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Ana-ganda elements

PressableCard* pickerCell(KitWindow& w, int n) {
    return findByKey<PressableCard>(w.window.get(), QStringLiteral("ana-pick-%1").arg(n));
}

struct PickerCase {
    AnaUnit unit;
    // The number of cells, counted from 0, so the largest count on offer is cells - 1.
    int cells;
    const char* title;
};

class UnitPickerTest : public ::testing::TestWithParam<PickerCase> {};

TEST_P(UnitPickerTest, OffersEveryCountUpToTheLargestAndAnswersTheTappedOne) {
    const PickerCase& c = GetParam();
    KitWindow w;
    std::vector<int> picked;
    // The tile starts at 1 so that the selected cell differs from the first one, and a picker that
    // always marked cell 0 would fail.
    auto* tile = w.place(new AnaUnitTile(c.unit, 1, [&](int n) { picked.push_back(n); }));
    tap(tile->box());
    ASSERT_TRUE(pumpUntil([&] { return pickerCell(w, 0) != nullptr; }));
    EXPECT_EQ(findByKey<ScaledText>(w.window.get(), "ana-unit-picker-title")->text(),
              QString::fromUtf8(c.title));
    // The two lookups pin the upper limit from both sides: for ana, cell 16 exists and cell 17
    // does not.
    EXPECT_NE(pickerCell(w, c.cells - 1), nullptr);
    EXPECT_EQ(pickerCell(w, c.cells), nullptr);
    EXPECT_TRUE(pickerCell(w, 1)->property("selected").toBool());
    EXPECT_FALSE(pickerCell(w, 0)->property("selected").toBool());
    tap(pickerCell(w, c.cells - 1));
    ASSERT_TRUE(pumpUntil([&] { return !picked.empty(); }));
    // Comparing the whole vector checks the number of calls as well as the value: one tap must
    // give one answer.
    EXPECT_EQ(picked, std::vector<int>{c.cells - 1});
}

// Ganda, kora, kranti and til stop one short of the next larger unit: 20 ganda make an ana, 4 kora
// a ganda, 3 kranti a kora and 20 til a kranti. Ana has 17 cells because the full 16 can be picked
// too.
INSTANTIATE_TEST_SUITE_P(Table, UnitPickerTest,
                         ::testing::Values(PickerCase{AnaUnit::ana, 17, "কত আনা?"},
                                           PickerCase{AnaUnit::ganda, 20, "কত গণ্ডা?"},
                                           PickerCase{AnaUnit::kora, 4, "কত কড়া?"},
                                           PickerCase{AnaUnit::kranti, 3, "কত ক্রান্তি?"},
                                           PickerCase{AnaUnit::til, 20, "কত তিল?"}));

TEST(UnitPickerTest, DismissingTheSheetChangesNothing) {
    KitWindow w;
    int picks = 0;
    auto* tile = w.place(new AnaUnitTile(AnaUnit::ganda, 3, [&](int) { ++picks; }));
    tap(tile->box());
    ASSERT_TRUE(pumpUntil([&] { return pickerCell(w, 0) != nullptr; }));
    // closeModal() is given a widget inside the sheet, here a cell, and its result is checked so
    // that a sheet that refuses to close is not taken for a dismissal.
    ASSERT_TRUE(framework::closeModal(pickerCell(w, 0)));
    ASSERT_TRUE(pumpUntil([&] { return pickerCell(w, 0) == nullptr; }));
    // The extra turns give a late callback the chance to arrive before the picks are counted.
    pumpTurns();
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(tile->value(), 3);
}

struct TileCase {
    AnaUnit unit;
    int value;
    const char* symbol;
    const char* count;
};

class UnitTileTest : public ::testing::TestWithParam<TileCase> {};

// The symbol and the count are separate texts: the count is the number in Bengali digits, while
// the symbol depends on the unit.
TEST_P(UnitTileTest, ShowsSymbolAndCountHighlightedWhenNotZero) {
    const TileCase& c = GetParam();
    KitWindow w;
    auto* tile = w.place(new AnaUnitTile(c.unit, c.value, nullptr));
    EXPECT_EQ(tile->symbolShown(), QString::fromUtf8(c.symbol));
    EXPECT_EQ(tile->countShown(), QString::fromUtf8(c.count));
    EXPECT_EQ(tile->highlighted(), c.value != 0);
    EXPECT_EQ(tile->box()->height(), 52);
}

// Zero looks different by unit: kora and kranti show a dash, ganda and til the digit. Ana is
// written with one mark for every 4, so 8 gives two marks; kranti repeats its mark, so 2 gives
// two; ganda uses the number itself.
INSTANTIATE_TEST_SUITE_P(
    Table, UnitTileTest,
    ::testing::Values(TileCase{AnaUnit::kora, 0, "—", "০"}, TileCase{AnaUnit::kranti, 0, "—", "০"},
                      TileCase{AnaUnit::ganda, 0, "০", "০"}, TileCase{AnaUnit::til, 0, "০", "০"},
                      TileCase{AnaUnit::ana, 8, "৷৷", "৮"}, TileCase{AnaUnit::kranti, 2, "৴৴", "২"},
                      TileCase{AnaUnit::ganda, 19, "১৯", "১৯"}));

TEST(ShareInputTest, APickReplacesOneUnitWithoutCarrying) {
    KitWindow w;
    std::vector<AnaGandaShare> changes;
    // The input reports a complete share on a pick, with the other four units unchanged, and
    // leaves it to the owner to pass that share back through setShare().
    auto* input = w.place(new AnaGandaShareInput(
        AnaGandaShare{4, 10, 0, 0, 0}, [&](const AnaGandaShare& s) { changes.push_back(s); }));
    tap(input->tile(AnaUnit::ana)->box());
    ASSERT_TRUE(pumpUntil([&] { return pickerCell(w, 16) != nullptr; }));
    tap(pickerCell(w, 16));
    ASSERT_TRUE(pumpUntil([&] { return !changes.empty(); }));
    // 16 ana on a share that has ganda: above the whole, as picked.
    EXPECT_EQ(changes.back(), (AnaGandaShare{16, 10, 0, 0, 0}));
    // The input shows what its owner gives it.
    EXPECT_EQ(input->tile(AnaUnit::ana)->value(), 4);
    input->setShare(changes.back());
    // A full 16 ana is written as \"১\", one whole, rather than as four marks.
    EXPECT_EQ(input->tile(AnaUnit::ana)->symbolShown(), QStringLiteral("১"));
    EXPECT_EQ(input->tile(AnaUnit::ganda)->countShown(), QStringLiteral("১০"));
}

// Shares to add up, the expected sentence, and the balance as an int, because it is read back from
// a widget property.
struct NoticeCase {
    std::vector<AnaGandaShare> shares;
    const char* text;
    int balance;
};

class SixteenAnaNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(SixteenAnaNoticeTest, TextAndLookFollowTheTotal) {
    const NoticeCase& c = GetParam();
    // The sum is taken in til, the smallest unit, so it is exact. The whole is 76800 til: 4800 to
    // an ana, 240 to a ganda, 60 to a kora and 20 to a kranti.
    const std::int64_t total = sumTil(c.shares);
    EXPECT_EQ(sixteenAnaNoticeText(total), QString::fromUtf8(c.text));
    KitWindow w;
    NoticeBox* box = w.place(makeSixteenAnaNotice(total));
    EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(box->property("balance").toInt(), c.balance);
}

// Three shares of 5 ana 6 ganda 2 kora 2 kranti are 24000 + 1440 + 120 + 40 = 25600 til each,
// exactly 76800 together. 15 ana leave 4800 til, or 1 ana. The last total is 480 + 60 + 3 = 543
// til over, which is split back into 2 ganda 1 kora 3 til.
INSTANTIATE_TEST_SUITE_P(
    Table, SixteenAnaNoticeTest,
    ::testing::Values(NoticeCase{{{5, 6, 2, 2, 0}, {5, 6, 2, 2, 0}, {5, 6, 2, 2, 0}},
                                 "ঠিক আছে — সবার অংশ মিলে পুরো ১৬ আনা হয়েছে।",
                                 static_cast<int>(SixteenAnaBalance::complete)},
                      NoticeCase{
                          {{15, 0, 0, 0, 0}},
                          "১৬ আনা এখনো পূর্ণ হয়নি। আরও ১ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল বাকি আছে।",
                          static_cast<int>(SixteenAnaBalance::short_)},
                      NoticeCase{{{16, 0, 0, 0, 0}, {0, 2, 1, 0, 3}},
                                 "অংশ বেশি হয়ে গেছে। ১৬ আনার চেয়ে ০ আনা ২ গণ্ডা ১ কড়া ০ ক্রান্তি ৩ "
                                 "তিল বেশি আছে — কারও অংশ কমাতে হবে।",
                                 static_cast<int>(SixteenAnaBalance::over)}));

TEST(CoSharerCardTest, DistributionShowsLandPercentAndFormula) {
    KitWindow w;
    ShareOwnerRow row(QStringLiteral("শরিক ১"), AnaGandaShare{8, 0, 0, 0, 0});
    CoSharerCard::Inputs inputs;
    // The card gets the row's address, not a copy, which is how text typed into the card reaches
    // the row's controller below.
    inputs.index = 0;
    inputs.row = &row;
    inputs.unit = QStringLiteral("শতক");
    // 8 of 16 ana is half, so 1000 gives 500.
    inputs.land = shareLand(row.share, 1000.0);
    inputs.distribution = true;
    auto* card = w.place(new CoSharerCard(inputs));
    EXPECT_EQ(card->leftValue(), QStringLiteral("৫০০.০০০ শতক"));
    EXPECT_EQ(card->rightValue(), QStringLiteral("৫০.০০০%"));
    // The formula lists all five units, zeros included, each over the number of that unit in the
    // whole: 16, 320, 1280, 3840 and 76800.
    EXPECT_EQ(card->formula(), QStringLiteral("সূত্র: ৮/১৬ + ০/৩২০ + ০/১২৮০ + ০/৩৮৪০ + ০/৭৬৮০০"));
    // The remove button exists only when onRemove is set, and this card leaves it unset.
    EXPECT_EQ(card->removeButton(), nullptr);
    EXPECT_EQ(card->nameField()->field()->text(), QStringLiteral("শরিক ১"));
    // The name is typed into the row's own controller.
    card->nameField()->field()->clear();
    typeInto(card->nameField()->field(), QStringLiteral("রহিম"));
    EXPECT_EQ(row.name->value(), QStringLiteral("রহিম"));

    const AnaGandaShare next{0, 1, 0, 0, 0};
    // update() changes share, land and unit on the same card. 1 ganda is 1/320, so 1234567 gives
    // 3858.021875, shown as 3,858.022, and 0.3125% is shown as 0.313%.
    card->update(next, shareLand(next, 1234567.0), QStringLiteral("একর"));
    EXPECT_EQ(card->leftValue(), QStringLiteral("৩,৮৫৮.০২২ একর"));
    EXPECT_EQ(card->rightValue(), QStringLiteral("০.৩১৩%"));
}

TEST(CoSharerCardTest, CheckModeShowsSymbolAndFractionAndOffersRemoval) {
    KitWindow w;
    int removed = 0;
    ShareOwnerRow row(QStringLiteral("শরিক ২"), AnaGandaShare{4, 10, 0, 0, 0});
    CoSharerCard::Inputs inputs;
    inputs.index = 1;
    inputs.row = &row;
    inputs.onRemove = [&] { ++removed; };
    auto* card = w.place(new CoSharerCard(inputs));
    // The index counts from 0 and the badge from 1, so index 1 shows ২.
    EXPECT_EQ(findByKey<KitText>(card, "co-sharer-badge")->text(), QStringLiteral("২"));
    // Units that are zero are left out here, unlike in the formula: 4 ana is one mark, followed by
    // 10 ganda.
    EXPECT_EQ(card->leftValue(), QStringLiteral("৷ ১০ গণ্ডা"));
    // 4/16 + 10/320 = 0.25 + 0.03125 = 0.28125.
    EXPECT_EQ(card->rightValue(), QStringLiteral("০.২৮১২৫ অংশ"));
    EXPECT_TRUE(card->formula().isEmpty());
    ASSERT_NE(card->removeButton(), nullptr);
    tap(card->removeButton());
    EXPECT_EQ(removed, 1);
}

TEST(AnaSymbolGuideTest, HeaderAsksToToggleAndTheBodyListsTheSymbols) {
    KitWindow w;
    int toggles = 0;
    auto* guide = w.place(new AnaSymbolGuide(false, [&] { ++toggles; }));
    EXPECT_FALSE(guide->body()->isVisible());
    tap(guide->header());
    // The tap only calls the callback. The guide stays closed until its owner calls setExpanded(),
    // so an owner that ignores the callback gets a guide that cannot be opened.
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(guide->expanded());  // the owner decides
    guide->setExpanded(true);
    // The tiles are measured only once the opening has finished, so that no half-open layout is
    // read.
    ASSERT_TRUE(pumpUntil([&] { return guide->bodyProgress() == 1.0; }));
    EXPECT_TRUE(guide->body()->isVisible());
    const QList<QWidget*> tiles = findAllByKey<QWidget>(guide, "ana-guide-tile");
    // The tiles come in one flat list: 0 to 16 ana at indexes 0 to 16, 0 to 3 kora at 17 to 20,
    // and 0 to 2 kranti at 21 to 23.
    ASSERT_EQ(tiles.size(), 17 + 4 + 3);
    int highlighted = 0;
    for (QWidget* tile : tiles) highlighted += tile->property("highlighted").toBool() ? 1 : 0;
    EXPECT_EQ(highlighted, 1);
    // The single highlighted tile is the full 16 ana.
    EXPECT_TRUE(tiles.at(16)->property("highlighted").toBool());
    QStringList captions;
    for (ScaledText* caption : findAllByKey<ScaledText>(guide, "ana-guide-caption"))
        captions << caption->text();
    EXPECT_EQ(captions.at(16), QStringLiteral("১৬ আনা"));
    EXPECT_EQ(captions.at(17), QStringLiteral("০ কড়া"));
    EXPECT_EQ(captions.last(), QStringLiteral("২ ক্রান্তি"));
    // Six to a row: tiles of one row share their top edge, the seventh starts the next row.
    EXPECT_EQ(tiles.at(0)->y(), tiles.at(5)->y());
    EXPECT_GT(tiles.at(6)->y(), tiles.at(0)->y());
    // Opened after it was laid out closed, every tile is (available width − 25) ÷ 6 wide, with
    // 5 between them, and a short row keeps that width from the left.
    const int available = tiles.at(0)->parentWidget()->width();
    ASSERT_GT(available, 300);
    // Six tiles leave five gaps of 5, hence the 25. The division drops the remainder: 330 wide
    // gives tiles of 50 and uses 325, which is why the right edge below is checked with at most
    // and not equals.
    const int tileWidth = (available - 25) / 6;
    for (QWidget* tile : tiles) EXPECT_EQ(tile->width(), tileWidth);
    EXPECT_EQ(tiles.at(1)->x() - tiles.at(0)->x(), tileWidth + 5);
    EXPECT_LE(tiles.at(5)->geometry().right(), available);
    // Each group starts a row of its own. The 17 ana tiles fill rows of 6, 6 and 5, and the first
    // kora tile goes to the left edge instead of into the free sixth place.
    EXPECT_EQ(tiles.at(17)->x(), tiles.at(0)->x());
    EXPECT_EQ(tiles.at(20)->x(), tiles.at(3)->x());
    // bottom() is the tile's last pixel row, so 1 more is taken off to get the gap: a tile on rows
    // 0 to 39 followed by one at 45 gives 45 - 39 - 1 = 5.
    EXPECT_EQ(tiles.at(6)->y() - tiles.at(0)->geometry().bottom() - 1, 5);
    guide->setExpanded(false);
    ASSERT_TRUE(pumpUntil([&] { return !guide->body()->isVisible(); }));
}

}  // namespace
