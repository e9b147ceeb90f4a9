// The area calculator screen on an offscreen window: its starting state, the samples and their
// first-tap clearing, shape changes, the unknown-side mode with its hint, the result cards and
// unit tiles, the help sheets, the registry slug and the tear-down.
#include "calculators/area/area_calculator_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include "calculators/area/area_shapes.h"
#include "calculators/area/area_units.h"
#include "calculators/area/install_area_calculator.h"
#include "calculators/area/shape_drawings.h"
#include "framework/text_field.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_counter.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/panels/tool_page.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/toolkit/framework/typing.h"

using namespace quillmark;
using namespace quillmark::area;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;

namespace {

// Decodes the literal as UTF-8, which the Bengali texts need.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Puts a fresh screen in its own window for each test and finds its parts by key. The raw pointers
// are not guarded: once a test has deleted the screen, neither the lookups nor the state may be
// used.
struct Calculator {
    KitWindow window{QSize(480, 900)};
    AreaCalculatorScreen* screen = nullptr;
    AreaCalculatorState* state = nullptr;

    Calculator() {
        screen = window.place(new AreaCalculatorScreen(), true);
        // Events run once before the state is taken, so a test starts from a screen that has
        // settled.
        pumpTurns();
        state = screen->calculatorState();
    }

    template <class W = QWidget>
    W* find(const QString& key) const {
        // Searches below the screen only and gives null when nothing matches. Help sheets open on
        // a route of their own, so tests search those from the route's page instead.
        return findByKey<W>(screen, key);
    }
    BadgedInputRow* row(const char* key) const {
        // Null when the selected shape has no input with this key.
        return find<BadgedInputRow>(QStringLiteral("area-input-") + QString::fromLatin1(key));
    }
    // Dereferences the row without a check, so the key must belong to the selected shape.
    framework::TextField* field(const char* key) const { return row(key)->input()->field(); }
    QString noticeText(const char* key) const {
        return find<NoticeBox>(QString::fromLatin1(key))->text();
    }
    bool shown(const char* key) const {
        QWidget* widget = find(QString::fromLatin1(key));
        // isVisibleTo asks only about hiding between the widget and the screen, so the window's
        // own state does not matter. A missing widget also counts as not shown, so a false result
        // does not tell hidden from absent.
        return widget && widget->isVisibleTo(screen);
    }
    SummaryTile* summary() const { return find<SummaryTile>(QStringLiteral("area-summary")); }
    void pickShape(const char* id) {
        tap(find(QStringLiteral("area-shape-") + QString::fromLatin1(id)));
        // A new shape brings other input rows; the turns let them settle, and row pointers fetched
        // before the tap should be looked up again.
        pumpTurns();
    }
    void setMode(int index) {
        auto* choice = find<SegmentedChoice>(QStringLiteral("area-mode"));
        // The control is taken as two equal halves, index 0 for the area and 1 for the unknown
        // side. At a width of 400, index 1 gives the half from 200 to 400 and a click at x 300.
        const QRectF segment(choice->width() * index / 2.0, 0, choice->width() / 2.0,
                             choice->height());
        QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, segment.center().toPoint());
        pumpTurns();
    }
};

// Focuses the field and types `text` one character at a time, as keystrokes reach it.
void focusAndType(framework::TextField* field, const QString& text) {
    // Focus comes before the keys because the first focus empties all fields while the samples
    // stand. The turns let that happen before the first character arrives, or it could be wiped
    // with them.
    field->setFocus();
    pumpTurns();
    quillmark::testing::typeInto(field, text);
}

}  // namespace

TEST(AreaCalculatorState, StartsOnTheRectangleWithItsTwoSideFields) {
    quillmark::testing::ensureApp();
    // The state alone, without a screen, holds empty fields and no armed samples; the next test
    // finds both filled in once the screen is up.
    AreaCalculatorState state;
    EXPECT_EQ(state.selectedShape().id, u("rectangle"));
    EXPECT_FALSE(state.unknownSideMode());
    EXPECT_FALSE(state.moreUnitsShown());
    EXPECT_FALSE(state.activeKey());
    EXPECT_EQ(state.fieldKeys(), QStringList({"l", "w"}));
    EXPECT_TRUE(state.fieldFor(u("l"))->value().isEmpty());
    EXPECT_TRUE(state.wantedAreaField().value().isEmpty());
    EXPECT_FALSE(state.sampleSet().armed());
}

TEST(AreaCalculatorScreen, OpensWithTheRectangleSamplesAndTheirResult) {
    Calculator c;
    auto* page = c.find<ToolPage>(QStringLiteral("tool-page"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->header()->bar()->title(), u("ক্ষেত্রফল / অজানা বাহু"));
    EXPECT_EQ(c.field("l")->text(), u("৬৬"));
    EXPECT_EQ(c.field("w")->text(), u("৩৩"));
    EXPECT_TRUE(c.state->sampleSet().armed());
    EXPECT_EQ(
        page->header()->bar()->findChild<KitText*>(QStringLiteral("tool-header-subtitle"))->text(),
        u("আয়তক্ষেত্র"));
    // 66 × 33 = 2,178 sq ft, which is 5 শতাংশ.
    ASSERT_TRUE(c.summary()->hasValue());
    // One শতাংশ is 435.6 square feet, and 2,178 / 435.6 = 5.
    EXPECT_NEAR(c.summary()->numberLine()->counter().value(), 5.0, 1e-12);
    auto* total = c.find<ResultCard>(QStringLiteral("area-total"));
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(c.shown("area-result"));
    EXPECT_EQ(findByKey<KitText>(total, QStringLiteral("result-note"))->text(),
              u("২,১৭৮.০০ বর্গফুট"));
    // The copied text uses Latin digits and no decimals, unlike the Bengali text on the card.
    EXPECT_EQ(total->copyButton()->copyText(), u("5"));
    EXPECT_FALSE(c.shown("area-wanted-section"));
    EXPECT_FALSE(c.shown("area-error"));
    EXPECT_FALSE(c.shown("area-shape-note"));
    // The four fixed unit tiles.
    auto* units = c.find<TwoColumnGrid>(QStringLiteral("area-units"));
    ASSERT_NE(units, nullptr);
    QStringList values;
    for (int i = 0; i < 4; ++i)
        values << findByKey<KitText>(units->card(i), QStringLiteral("grid-value"))->text();
    // Comparing texts pins the rounding as well as the value: three decimals in the first three
    // tiles, with the last zero of 0.050 kept, and two in the fourth.
    EXPECT_EQ(values, QStringList({u("৩.০২৫"), u("০.১৫১"), u("০.০৫০"), u("২০২.৩৪")}));
}

TEST(AreaCalculatorScreen, FirstTapIntoAFieldEmptiesAllSamplesOnce) {
    Calculator c;
    // The tap goes to one field, but both must empty: the samples go as a set, so a typed measure
    // is never combined with a leftover sample.
    c.field("w")->setFocus();
    pumpTurns();
    EXPECT_EQ(c.state->activeKey(), u("w"));
    EXPECT_TRUE(c.field("l")->text().isEmpty());
    EXPECT_TRUE(c.field("w")->text().isEmpty());
    // Once disarmed, the samples cannot clear the fields again, which is what protects the values
    // typed below.
    EXPECT_FALSE(c.state->sampleSet().armed());
    // With no measures there is no result, and the summary and the error notice give the same
    // request.
    EXPECT_EQ(c.summary()->prompt()->text(), u("মাপ লিখুন।"));
    EXPECT_EQ(c.noticeText("area-error"), u("মাপ লিখুন।"));
    EXPECT_FALSE(c.shown("area-result"));

    focusAndType(c.field("w"), u("১০"));
    focusAndType(c.field("l"), u("২০"));
    // Later taps only move the active key; typed values stay.
    EXPECT_EQ(c.state->activeKey(), u("l"));
    EXPECT_EQ(c.field("w")->text(), u("১০"));
    EXPECT_TRUE(c.row("l")->input()->isActive());
    EXPECT_FALSE(c.row("w")->input()->isActive());
    ASSERT_TRUE(c.summary()->hasValue());
    // 10 × 20 = 200 square feet, about 0.459 শতাংশ.
    EXPECT_NEAR(c.summary()->numberLine()->counter().value(), 200 / 435.6, 1e-12);
}

TEST(AreaCalculatorScreen, SelectingAShapeEmptiesEveryFieldAndFillsItsSamples) {
    Calculator c;
    c.pickShape("quadrilateral");
    c.field("a")->setFocus();  // clears the quadrilateral's samples
    pumpTurns();
    focusAndType(c.field("diag"), u("৫"));
    // The mode and a wanted area are set before the shape changes, so that the test can see both
    // survive it.
    c.setMode(1);
    focusAndType(c.find<BadgedInputRow>(QStringLiteral("area-wanted-row"))->input()->field(),
                 u("৫০"));

    c.pickShape("right_triangle");
    EXPECT_EQ(c.state->selectedShape().id, u("right_triangle"));
    // The active key belonged to the old shape's input, so it is dropped rather than carried over.
    EXPECT_FALSE(c.state->activeKey());
    // The new samples are armed afresh, so the next tap into a field will empty them in turn.
    EXPECT_TRUE(c.state->sampleSet().armed());
    EXPECT_EQ(c.field("b")->text(), u("৪২"));
    EXPECT_EQ(c.field("h")->text(), u("৩০"));
    // Keys the new shape does not use are emptied too.
    for (const char* key : {"a", "c", "d", "diag", "l", "w"}) {
        // The state answers for keys that the selected shape does not use, so a value left there
        // could come back with a later shape. This is why the fields are read from the state and
        // not from the rows.
        EXPECT_TRUE(c.state->fieldFor(QString::fromLatin1(key))->value().isEmpty()) << key;
    }
    // The quadrilateral's row is gone from the screen, not merely hidden.
    EXPECT_EQ(c.row("a"), nullptr);
    // The mode and the wanted area stay.
    EXPECT_TRUE(c.state->unknownSideMode());
    EXPECT_EQ(c.state->wantedAreaField().value(), u("৫০"));
    auto* page = c.find<ToolPage>(QStringLiteral("tool-page"));
    auto* subtitle = findByKey<KitText>(page->header(), QStringLiteral("tool-header-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->text(), u("সমকোণী ত্রিভুজ"));
    EXPECT_EQ(c.find<ShapeIconView>(QStringLiteral("area-shape-preview"))->shapeId(),
              u("right_triangle"));
    // The picker draws every shape at width 2, chosen or not; the preview at 2.4.
    EXPECT_EQ(c.find<ShapeIconView>(QStringLiteral("area-shape-preview"))->strokeWidth(), 2.4);
    const auto icons = c.screen->findChildren<ShapeIconView*>(QStringLiteral("area-shape-icon"));
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_GT(icons.size(), 2);
    for (const ShapeIconView* icon : icons) EXPECT_EQ(icon->strokeWidth(), 2.0);
}

TEST(AreaCalculatorScreen, InputRowsFollowTheCatalogue) {
    Calculator c;
    c.pickShape("right_trapezoid");
    // The badge numbers follow this order, so a is 1 and the optional slant s is 4.
    const QStringList keys = {"a", "b", "h", "s"};
    for (int i = 0; i < keys.size(); ++i) {
        auto* row = c.find<BadgedInputRow>(QStringLiteral("area-input-") + keys[i]);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(findByKey<KitText>(row, QStringLiteral("input-badge-text"))->text(),
                  QString::number(i + 1));
        EXPECT_NE(findByKey<QWidget>(row, QStringLiteral("input-help")), nullptr);
    }
    // The title itself marks the slant as optional, and the shape's note says when it is needed.
    // The rectangle shows no such note.
    EXPECT_EQ(findByKey<KitText>(c.row("s"), QStringLiteral("input-title"))->text(),
              u("বাঁকা দিক (ঐচ্ছিক)"));
    EXPECT_EQ(findByKey<KitText>(c.row("a"), QStringLiteral("input-title"))->text(),
              u("উপরের বাহু"));
    EXPECT_TRUE(c.shown("area-shape-note"));
    EXPECT_EQ(c.noticeText("area-shape-note"),
              u("ক্ষেত্রফলের জন্য বাঁকা দিক লাগে না। অজানা বাহু বের করতে চাইলে লাগবে।"));
}

TEST(AreaCalculatorScreen, UnknownSideModeWithoutAWantedAreaAsksForIt) {
    Calculator c;
    c.setMode(1);
    EXPECT_TRUE(c.state->unknownSideMode());
    EXPECT_TRUE(c.shown("area-wanted-section"));
    // Both sides still hold their samples, so the missing wanted area is the only thing left to
    // ask for.
    EXPECT_EQ(c.noticeText("area-error"), u("যত ক্ষেত্রফল চান সেটি লিখুন।"));
    EXPECT_FALSE(c.summary()->hasValue());
    EXPECT_EQ(c.summary()->prompt()->text(), u("যত ক্ষেত্রফল চান সেটি লিখুন।"));
    // Back to the area mode: the fields were kept.
    c.setMode(0);
    EXPECT_FALSE(c.shown("area-wanted-section"));
    EXPECT_EQ(c.field("l")->text(), u("৬৬"));
    // The result returns without retyping, since switching modes leaves the samples in place.
    EXPECT_TRUE(c.summary()->hasValue());
}

TEST(AreaCalculatorScreen, HintCountsTheEmptyRequiredFields) {
    Calculator c;
    // The hint has three texts, for no empty required field, exactly one, and more than one. The
    // test passes through them as 0, 2 and 1 empty fields: full samples, both emptied by the
    // focus, then the width typed.
    c.setMode(1);
    const QString none = u("যে মাপটি জানেন না, তার ঘরটি খালি করে দিন।");
    const QString one = u("ঠিক আছে — খালি ঘরটির মাপ নিচে বের হয়ে আসবে।");
    const QString more = u("একটির বেশি ঘর খালি আছে। শুধু একটি ঘর খালি রাখুন।");
    EXPECT_EQ(c.noticeText("area-hint"), none);
    c.field("l")->setFocus();  // empties both samples
    pumpTurns();
    EXPECT_EQ(c.noticeText("area-hint"), more);
    focusAndType(c.field("w"), u("৩৩"));
    EXPECT_EQ(c.noticeText("area-hint"), one);

    // The rectangle solves its empty side from the wanted area; the total repeats that area.
    focusAndType(c.find<BadgedInputRow>(QStringLiteral("area-wanted-row"))->input()->field(),
                 u("২১৭৮"));
    auto* solved = c.find<ResultCard>(QStringLiteral("area-solved-0"));
    ASSERT_NE(solved, nullptr);
    EXPECT_EQ(findByKey<KitText>(solved, QStringLiteral("result-label"))->text(), u("দৈর্ঘ্য"));
    // The wanted area is read as square feet here: 2,178 / 33 = 66 feet for the empty length.
    EXPECT_NEAR(solved->numberLine()->counter().value(), 66.0, 1e-9);
    EXPECT_EQ(solved->numberLine()->unit(), u("ফুট"));
    auto* total = c.find<ResultCard>(QStringLiteral("area-total"));
    // The total shows the wanted area in শতাংশ, 2,178 / 435.6 = 5.
    EXPECT_NEAR(total->numberLine()->counter().value(), 5.0, 1e-12);
}

TEST(AreaCalculatorScreen, RightTrapezoidSlantIsOutsideTheHintButSolvesBothSides) {
    Calculator c;
    c.pickShape("right_trapezoid");
    c.setMode(1);
    c.field("a")->setFocus();  // empties the samples
    pumpTurns();
    // Height and slant are given and both parallel sides are left empty. The slant fixes how far
    // the two sides differ, which is what makes two unknowns solvable.
    focusAndType(c.field("h"), u("২০"));
    focusAndType(c.field("s"), u("২৫"));
    focusAndType(c.find<BadgedInputRow>(QStringLiteral("area-wanted-row"))->input()->field(),
                 u("৬০০"));
    // The slant is not among the counted fields, so the two empty sides still bring up the warning
    // even though the shape can be solved.
    EXPECT_EQ(c.noticeText("area-hint"), u("একটির বেশি ঘর খালি আছে। শুধু একটি ঘর খালি রাখুন।"));
    auto* upper = c.find<ResultCard>(QStringLiteral("area-solved-0"));
    auto* lower = c.find<ResultCard>(QStringLiteral("area-solved-1"));
    ASSERT_TRUE(upper && lower);
    // An area of 600 at height 20 makes the sides add up to 60. A slant of 25 over a height of 20
    // gives a difference of √(625 − 400) = 15, so the sides are (60 − 15) / 2 = 22.5 and (60 + 15)
    // / 2 = 37.5.
    EXPECT_NEAR(upper->numberLine()->counter().value(), 22.5, 1e-9);
    EXPECT_NEAR(lower->numberLine()->counter().value(), 37.5, 1e-9);
    EXPECT_FALSE(c.shown("area-error"));
}

TEST(AreaCalculatorScreen, MoreUnitsOpenWithTheirTrimmedValues) {
    Calculator c;
    c.field("l")->setFocus();
    pumpTurns();
    focusAndType(c.field("l"), u("৩৬"));
    focusAndType(c.field("w"), u("২৪"));  // 864 sq ft: one গন্ডা
    EXPECT_FALSE(c.shown("area-more-grid"));
    auto* toggleText = c.find<KitText>(QStringLiteral("area-more-units-text"));
    EXPECT_EQ(toggleText->text(),
              u("আরও এককে দেখুন — বর্গগজ, হেক্টর, গন্ডা, কড়া, ক্রান্তি, তিল, অযুতাংশ"));
    tap(c.find(QStringLiteral("area-more-units")));
    pumpTurns();
    EXPECT_TRUE(c.state->moreUnitsShown());
    EXPECT_TRUE(c.shown("area-more-grid"));
    EXPECT_EQ(toggleText->text(), u("কম দেখুন"));
    // The arrow's turn is polled, as it need not reach its end value within the turns already
    // pumped. Half a turn means open, zero means closed.
    EXPECT_TRUE(pumpUntil([&] { return c.state->moreUnitsArrowTurn() == 0.5; }));
    // Labels and values are gathered in two passes over the same grid, so equal positions in the
    // two lists belong to one tile.
    QStringList labels, values;
    for (KitText* text : c.find(QStringLiteral("area-more-grid"))
                             ->findChildren<KitText*>(QStringLiteral("grid-label")))
        labels << text->text();
    for (KitText* text : c.find(QStringLiteral("area-more-grid"))
                             ->findChildren<KitText*>(QStringLiteral("grid-value")))
        values << text->text();
    EXPECT_EQ(labels, QStringList({u("বর্গগজ"), u("হেক্টর"), u("গন্ডা"), u("কড়া"), u("ক্রান্তি"),
                                   u("তিল"), u("অযুতাংশ")}));
    // Worked from 864 square feet: 864 / 9 = 96 square yards, 864 / 107,639 rounds to 0.008
    // hectare, and 864 / 435.6 × 100 = 198.347 in the last unit. Values ending in a zero at the
    // third decimal lose that one zero, so 96.000 shows as 96.00.
    EXPECT_EQ(values, QStringList({u("৯৬.০০"), u("০.০০৮"), u("১.০০"), u("৪.০০"), u("১২.০০"),
                                   u("২৪০.০০"), u("১৯৮.৩৪৭")}));
    tap(c.find(QStringLiteral("area-more-units")));
    pumpTurns();
    EXPECT_FALSE(c.shown("area-more-grid"));
    EXPECT_TRUE(pumpUntil([&] { return c.state->moreUnitsArrowTurn() == 0.0; }));
}

// The shape tiles' names and the further-units row are set in regular weight whether chosen or
// not; the row has 14-pixel corners and stands at least 44 high.
TEST(AreaCalculatorScreen, TileNamesAndTheMoreUnitsRowAreRegularType) {
    Calculator c;
    // On opening, the rectangle is the chosen tile and the circle is not, so the loop covers both
    // looks.
    for (const char* id : {"rectangle", "circle"}) {
        SCOPED_TRACE(id);
        auto* name = findByKey<KitText>(c.find(QStringLiteral("area-shape-") + u(id)),
                                        QStringLiteral("area-shape-name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->font().weight(), QFont::Normal);
        EXPECT_EQ(name->font().pixelSize(), 11);
    }
    // The circle's name is read again once chosen, as a heavier weight could appear only with the
    // choice.
    c.pickShape("circle");
    EXPECT_EQ(findByKey<KitText>(c.find(QStringLiteral("area-shape-circle")),
                                 QStringLiteral("area-shape-name"))
                  ->font()
                  .weight(),
              QFont::Normal);
    c.field("r")->setFocus();
    pumpTurns();
    // The focus emptied the sample radius; a typed one brings a result back before the row is
    // measured.
    focusAndType(c.field("r"), u("১০"));
    auto* toggle = c.find<PressableCard>(QStringLiteral("area-more-units"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->cornerRadius(), 14.0);
    EXPECT_GE(toggle->height(), 44);
    auto* text = c.find<KitText>(QStringLiteral("area-more-units-text"));
    EXPECT_EQ(text->font().weight(), QFont::Normal);
    EXPECT_EQ(text->font().pixelSize(), 14);  // 13.5 at the kit's whole-pixel sizes
}

TEST(AreaCalculatorScreen, StepsFollowTheTypedValuesAndKeepTheirOpenState) {
    Calculator c;
    auto* steps = c.find<CalculationStepsCard>(QStringLiteral("area-steps"));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(findByKey<KitText>(steps, QStringLiteral("steps-title"))->text(),
              u("হিসাব কীভাবে হলো"));
    // The test aims for the opposite of the starting state, so it holds whether the card starts
    // open or closed, and a card rebuilt with its default state would be noticed.
    const bool opened = !steps->isExpanded();
    tap(steps->header());
    c.field("l")->setFocus();
    pumpTurns();
    focusAndType(c.field("l"), u("১০"));
    focusAndType(c.field("w"), u("২"));
    // Looked up again instead of reusing the first pointer, because new values may have replaced
    // the card.
    auto* now = c.find<CalculationStepsCard>(QStringLiteral("area-steps"));
    EXPECT_EQ(now->isExpanded(), opened);
    QStringList texts;
    for (KitText* text : now->findChildren<KitText*>(QStringLiteral("steps-text")))
        texts << text->text();
    // The steps print Latin digits with two decimals, though the values were typed in Bengali
    // digits.
    EXPECT_EQ(texts, QStringList({u("দৈর্ঘ্য 10.00 ফুট, প্রস্থ 2.00 ফুট।"), u("ক্ষেত্রফল = দৈর্ঘ্য × প্রস্থ।"),
                                  u("10.00 × 2.00 = 20.00 বর্গফুট।")}));
    // A shape with other steps replaces them and still keeps the reader's choice.
    c.pickShape("circle");
    now = c.find<CalculationStepsCard>(QStringLiteral("area-steps"));
    EXPECT_EQ(now->isExpanded(), opened);
    // The last step uses the circle's own samples: π × 25² = 1,963.495, shown as 1963.50.
    EXPECT_EQ(now->findChildren<KitText*>(QStringLiteral("steps-text")).last()->text(),
              u("= 1963.50 বর্গফুট।"));
}

TEST(AreaCalculatorScreen, FieldHelpShowsTheInputsFigureAndCaption) {
    Calculator c;
    c.pickShape("trapezoid");
    QWidget* help = findByKey<QWidget>(c.row("h"), QStringLiteral("input-help"));
    ASSERT_NE(help, nullptr);
    tap(help);
    // The calculator's page is the first route and the help sheet the second.
    ASSERT_TRUE(pumpUntil([&] { return c.window.navigator->routeCount() == 2; }));
    QWidget* sheet = c.window.navigator->currentRoute()->page();
    EXPECT_EQ(findByKey<KitText>(sheet, QStringLiteral("area-field-help-title"))->text(), u("লম্ব"));
    EXPECT_EQ(findByKey<KitText>(sheet, QStringLiteral("area-field-help-caption"))->text(),
              u("দুই সমান্তরাল বাহুর লম্ব দূরত্ব"));
    EXPECT_EQ(findByKey<KitText>(sheet, QStringLiteral("area-field-help-note"))->text(),
              u("লাল দাগটিই এই ঘরের মাপ"));
    // The label stands right under the grab handle, the figure box 12 below the label.
    auto* panel = findByKey<QWidget>(sheet, QStringLiteral("area-field-help-panel"));
    auto* title = findByKey<KitText>(sheet, QStringLiteral("area-field-help-title"));
    auto* box = findByKey<QWidget>(sheet, QStringLiteral("area-field-help-box"));
    ASSERT_TRUE(panel && title && box);
    // Positions are mapped into the panel, so they do not depend on where the sheet stands in the
    // window.
    EXPECT_EQ(title->mapTo(panel, QPoint(0, 0)).y(), 10 + 5);
    EXPECT_EQ(box->mapTo(panel, QPoint(0, 0)).y() -
                  (title->mapTo(panel, QPoint(0, 0)).y() + title->height()),
              12);
    auto* figure = findByKey<ShapeFigure>(sheet, QStringLiteral("shape-figure"));
    ASSERT_NE(figure, nullptr);
    // Animations are off: the red line is drawn whole, from (50, 25) to (50, 75) of the square.
    ASSERT_TRUE(pumpUntil([&] { return figure->progress() >= 1.0; }));
    const QRectF square = figure->figureSquare();
    const QLineF marked = figure->markedSegment();
    // The ends are checked as shares of the square, 0.5 across and 0.75 down, so the test holds at
    // whatever size the sheet gives the figure.
    EXPECT_NEAR(marked.p1().x(), square.left() + square.width() * 0.5, 1e-9);
    EXPECT_NEAR(marked.p2().y(), square.top() + square.height() * 0.75, 1e-9);
    // The sheet changes no state.
    EXPECT_EQ(c.state->selectedShape().id, u("trapezoid"));
    // The help button sits in the input's row, yet pressing it must not make that input active.
    EXPECT_FALSE(c.state->activeKey());
}

TEST(AreaCalculatorScreen, HelpActionOpensTheSevenLineGuide) {
    Calculator c;
    const QStringList lines = AreaCalculatorState::howToLines();
    // The count is asserted before a line is read by index, since at(3) needs at least four lines.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.at(3),
              u("কোনো একটি দিকের মাপ জানা না থাকলে উপরের সুইচটি \"অজানা বাহু\"-তে নিন।"));
    tap(c.find(QStringLiteral("tool-page-help")));
    ASSERT_TRUE(pumpUntil([&] { return c.window.navigator->routeCount() == 2; }));
    QWidget* sheet = c.window.navigator->currentRoute()->page();
    EXPECT_NE(findByKey<QWidget>(sheet, QStringLiteral("how-to-sheet")), nullptr);
}

TEST(AreaCalculatorScreen, RegistryBuildsTheScreenForItsSlug) {
    quillmark::testing::ensureApp();
    // Installing registers the slug, so it has to come before the lookup.
    installAreaCalculator();
    ScreenBuilder builder = toolRegistry().builderFor("area-calculator");
    ASSERT_TRUE(builder);
    // Parent of the built screen, which Qt therefore deletes along with it when the test ends.
    QWidget context;
    QWidget* built = builder(&context);
    // The cast gives null for any other kind of widget, so this proves which screen the slug
    // builds.
    EXPECT_NE(dynamic_cast<AreaCalculatorScreen*>(built), nullptr);
    EXPECT_EQ(built->parentWidget(), &context);
}

TEST(AreaCalculatorScreen, TearDownReleasesTheFieldsAfterTheInputs) {
    Calculator c;
    // Leaves a focused field with typed text, so the tear-down meets an input that is in use.
    c.field("l")->setFocus();
    pumpTurns();
    focusAndType(c.field("l"), u("১২"));
    AreaCalculatorState* state = c.state;
    EXPECT_TRUE(state->mounted());
    // Unmounting removes the page with its inputs first, while the state can still be read. The
    // fields those inputs edit must outlive them.
    c.screen->unmount();
    EXPECT_FALSE(state->mounted());
    EXPECT_EQ(c.find(QStringLiteral("tool-page")), nullptr);
    // Deleting the screen takes it out of its Qt parent, so the window will not delete it a second
    // time. The turns that follow let pending events run after the fields are gone.
    delete c.screen;
    pumpTurns();
}

// The number is rounded to three decimals and then loses at most one zero: 12.3 becomes 12.300 and
// shows as 12.30, 1,234.5678 keeps all of 1,234.568, and 0.0004 rounds to 0.000 and shows as 0.00.
TEST(AreaUnits, MoreUnitTextsDropOneTrailingZero) {
    EXPECT_EQ(moreUnitText(12.34), u("১২.৩৪"));
    EXPECT_EQ(moreUnitText(12.3), u("১২.৩০"));
    EXPECT_EQ(moreUnitText(1.0), u("১.০০"));
    EXPECT_EQ(moreUnitText(1234.5678), u("১,২৩৪.৫৬৮"));
    EXPECT_EQ(moreUnitText(0.0004), u("০.০০"));
    // The hectare uses 107,639 square feet.
    double hectare = 0;
    for (const AreaUnitRow& row : areaUnitRows()) {
        if (row.key == u("hectare")) hectare = row.squareFeetPerUnit;
    }
    EXPECT_EQ(hectare, 107639.0);
}

// ---------------------------------------------------------------------------------------------
// Shape icons and help figures

struct IconCase {
    // Must be an id from the shape catalogue, as the test dereferences the lookup's result
    // unchecked.
    const char* shape;
    QPoint inside;   // a point of the filled body, away from every line
    QPoint outside;  // a point the icon leaves empty
    QPoint edge;     // a point on the outline
};

class ShapeIconTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(ShapeIconTest, FillsTheBodyFaintlyAndStrokesTheOutline) {
    quillmark::testing::ensureApp();
    const IconCase& c = GetParam();
    // Twice as wide as high, to tell shapes that stretch with the area from those that keep their
    // proportions. On a transparent ground, a pixel's alpha shows directly how strongly it was
    // painted.
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor colour(0x4F, 0x46, 0xE5);
    ShapeIconPainter(*findAreaShape(QString::fromLatin1(c.shape)), colour, 2.0)
        .paint(painter, QRectF(0, 0, 200, 100));
    // Painting is ended before any pixel is read.
    painter.end();
    // The body at 9 % of the colour, the outline in the colour itself, nothing outside.
    EXPECT_NEAR(qAlpha(image.pixel(c.inside)), 0.09 * 255, 2) << c.shape;
    // The limit lies below 255 because a smoothed line may cover an edge pixel only in part.
    EXPECT_GT(qAlpha(image.pixel(c.edge)), 200) << c.shape;
    EXPECT_EQ(qAlpha(image.pixel(c.outside)), 0) << c.shape;
}

// The points follow from the sizes. The circle's radius of 42 around (100, 50) puts its top at y
// 8; stretched to 168 wide it would reach x 16 and wrongly fill (30, 50). The semicircle's centre
// is (100, 72), so a radius of 45 puts its top at y 27 and leaves (100, 90) empty. The ellipse
// reaches x 16 on the left and y 21 at the top, which leaves (100, 15) outside.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeIconTest,
    ::testing::Values(
        // Outline points stretched over 200 × 100: the rectangle spans x 16–184, y 22–78.
        IconCase{"rectangle", {100, 40}, {8, 10}, {100, 22}},
        IconCase{"triangle", {100, 70}, {20, 20}, {100, 86}},
        // Drawn by id: a circle of diameter 84 in the middle.
        IconCase{"circle", {100, 30}, {30, 50}, {100, 8}},
        // The upper half of a circle of diameter 90 whose centre lies 22 below the middle.
        IconCase{"semicircle", {100, 60}, {100, 90}, {100, 27}},
        // An ellipse 168 × 58 in the middle.
        IconCase{"ellipse", {100, 50}, {100, 15}, {16, 50}}));

// The inner lines are dashed exactly 5 on and 4 off whatever the stroke width: the dashes end
// where they are cut, so a thick pen does not grow them over their gaps.
TEST(ShapeIconPainter, InnerLineDashesKeepTheirLengthsAtAnyWidth) {
    quillmark::testing::ensureApp();
    // A diamond whose corners 0 and 2 lie on the middle line: its inner line runs straight across.
    AreaShape diamond;
    diamond.id = u("diamond");
    // Corners are given on a 0 to 100 scale; drawn on 200 × 100 they fall at (0, 50), (100, 0),
    // (200, 50) and (100, 100).
    diamond.outline = {{0, 50}, {50, 0}, {100, 50}, {50, 100}};
    // Each pair holds indexes into the outline. With four corners, index 7 is out of range, and
    // its line must be skipped without disturbing the valid one.
    diamond.innerLines = {{0, 2}, {1, 7}};  // the second names a corner that does not exist
    // At width 10, square or round caps would add 5 pixels to each dash end and close the 4-pixel
    // gaps; at width 2 they would add only 1.
    for (const double width : {2.0, 10.0}) {
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ShapeIconPainter(diamond, QColor(0x4F, 0x46, 0xE5), width)
            .paint(painter, QRectF(0, 0, 200, 100));
        painter.end();
        // From x = 0 the dashes cover 9k to 9k + 5 and leave 9k + 5 to 9k + 9 to the faint body.
        const auto alphaAt = [&image](int x) { return qAlpha(image.pixel(x, 50)); };
        // For k = 11 the dash runs from 99 to 104 and the gap from 104 to 108, so 101 lies inside
        // a dash and 105 and 106 inside a gap. The other points repeat this 9 and 18 pixels
        // further on.
        for (const int dash : {101, 110, 119}) EXPECT_GT(alphaAt(dash), 80) << width << " " << dash;
        for (const int gap : {105, 106, 114, 115}) {
            // A gap must show just the body's 9 %, about 23.
            EXPECT_NEAR(alphaAt(gap), 0.09 * 255, 3) << width << " " << gap;
        }
        // Off the middle line, where only the missing corner's line could pass, the body is faint.
        EXPECT_NEAR(qAlpha(image.pixel(100, 70)), 0.09 * 255, 3) << width;
    }
}

TEST(ShapeIconView, RepaintsForAnotherShapeOrColour) {
    quillmark::testing::ensureApp();
    ShapeIconView view(u("square"), Qt::red, 2.0);
    view.resize(100, 100);
    // grab renders the widget into a pixmap without showing it on a screen.
    const QImage square = view.grab().toImage();
    view.setShape(u("circle"));
    const QImage circle = view.grab().toImage();
    EXPECT_NE(square, circle);
    view.setColour(Qt::blue);
    EXPECT_EQ(view.colour(), QColor(Qt::blue));
    // The shape is unchanged since the last image, so a difference can only come from the colour.
    EXPECT_NE(view.grab().toImage(), circle);
}

TEST(ShapeFigure, KeyWithoutASegmentGetsNoRedLine) {
    quillmark::testing::ensureApp();
    ShapeFigure withSegment(u("rectangle"), u("l"));
    // The rectangle has no diagonal input, so this key has no line to mark.
    ShapeFigure without(u("rectangle"), u("diag"));
    withSegment.resize(176, 120);
    without.resize(176, 120);
    // The design box goes into the largest square that fits, centred.
    EXPECT_EQ(withSegment.figureSquare(), QRectF(28, 0, 120, 120));
    EXPECT_TRUE(without.markedSegment().isNull());
    // Before it first shows, the red line has not started.
    EXPECT_DOUBLE_EQ(withSegment.progress(), 0.0);
    // The line for l starts a tenth across the square, 28 + 12 = 40, and three quarters down, 0.75
    // × 120 = 90.
    EXPECT_EQ(withSegment.markedSegment().p1(), QPointF(28 + 12, 90));
    // At progress zero both ends coincide at the starting point. The segment still has a position,
    // unlike the null one of the figure whose key has no line.
    EXPECT_EQ(withSegment.markedSegment().length(), 0.0);
}
