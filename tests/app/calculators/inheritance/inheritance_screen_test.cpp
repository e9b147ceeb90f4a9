// The inheritance calculator's screen offscreen, by control keys: the starting values of both
// laws, the heir picker with its limits and the details of dead heirs, the estate input with its
// sample land amount, a textbook case computed through the screen with its cards and copied text,
// the later phases, the links, the rules page, the reset and the tear-down.
#include "calculators/inheritance/inheritance_screen.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>

#include "calculators/common/turning_chevron.h"
#include "calculators/inheritance/install_inheritance.h"
#include "calculators/inheritance/report_options_sheet.h"
#include "calculators/inheritance/rules_page.h"
#include "calculators/shares/calculator_page_frame.h"
#include "calculators/shares/explanation_card.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/steppers.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/toolkit/framework/typing.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::tap;

namespace {

// Focus is given first and the event loop run before any key is sent, so that whatever the field
// does on gaining focus is over by then. The land field, for one, drops its sample amount at that
// moment.
void focusAndType(framework::TextField* field, const QString& text) {
    field->setFocus();
    pumpTurns();
    quillmark::testing::typeInto(field, text);
}

// Clicks the option at `index` of a segmented choice with `count` options.
void choose(SegmentedChoice* choice, int index, int count) {
    ASSERT_NE(choice, nullptr);
    // Aims at the middle of the option, taking all options to be equally wide. Index 2 of 3 is
    // clicked at 2.5/3 of the width.
    const int x = static_cast<int>(choice->width() * (index + 0.5) / count);
    QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(x, choice->height() / 2));
    pumpTurns();
}

// Holds one screen in an offscreen window, with its links and reports caught in lists. The options
// are handed over when the screen is built, so a test that wants to catch reports calls
// captureReports before open. The pointers to the screen and its state stay null until open has
// run.
class InheritanceScreenTest : public ::testing::Test {
  protected:
    void open(InheritanceLaw law) {
        // Records the address instead of starting a browser, so a test can tell both which link
        // was opened and that none was.
        options.openLink = [this](const std::string& url) { opened.push_back(url); };
        options.certificateAddress = "https://service.example/certificate";
        screen = window.place(new InheritanceScreen(law, nullptr, options), true);
        state = screen->calculator();
        ASSERT_NE(state, nullptr);
        pumpTurns();
    }

    template <class T>
    T* key(const QString& name) const {
        // Searches the screen anew on each call. Many controls are built again after a change, so
        // the tests ask for them again instead of keeping an old pointer, and a null result is how
        // they check that something is not shown.
        return findByKey<T>(screen, name);
    }
    StepperRow* heir(const char* k) const {
        return key<StepperRow>(QStringLiteral("heir-row-") + k);
    }
    void plus(const char* k, int times = 1) {
        // The row is looked up for each tap, in case the tap before it rebuilt the list. Taps
        // beyond the heir's limit are allowed and should change nothing.
        for (int i = 0; i < times; ++i) tap(heir(k)->stepper()->plusButton());
    }
    QString text(const QString& name) const {
        auto* t = key<KitText>(name);
        // A missing text gives a marker with its key instead of a null access, so the failed
        // comparison says which control was not there.
        return t ? t->text() : QStringLiteral("<missing ") + name + QStringLiteral(">");
    }
    void toResult() {
        // Walks from the heirs over the estate to the result, as a user would. At least one heir
        // has to be chosen before this, because the first button cannot be tapped without one.
        tap(key<ToolPrimaryButton>(QStringLiteral("inheritance-next")));
        tap(key<ToolPrimaryButton>(QStringLiteral("inheritance-show-result")));
        ASSERT_EQ(state->step(), 2);
    }

    // The report output of the screen: what it was asked to save or share.
    struct Output {
        std::string fileName;
        bool share = false;
        std::vector<DrawingRecording> pages;
    };
    void captureReports() {
        options.reportOutput = [this](QWidget*, const std::string& fileName,
                                      std::function<std::vector<DrawingRecording>()> pages,
                                      bool share) {
            // The pages are drawn right here, while the screen and its data still stand, and kept
            // as recordings. The ready future then reports success without any waiting.
            outputs.push_back({fileName, share, pages()});
            return framework::readyFuture(true);
        };
    }
    ReportOptionsSheet* reportSheet() const {
        ReportOptionsSheet* sheet = nullptr;
        quillmark::testing::pumpUntil([&] {
            // The search starts at the window, since the sheet is shown as a modal and not inside
            // the screen. It also takes some turns to appear, which is why this polls; if it never
            // comes, the result is null.
            sheet = findByKey<ReportOptionsSheet>(window.window.get(), "inheritance-report-sheet");
            return sheet != nullptr;
        });
        return sheet;
    }

    KitWindow window{QSize(900, 1400)};
    std::vector<Output> outputs;
    InheritanceScreenOptions options;
    std::vector<std::string> opened;
    InheritanceScreen* screen = nullptr;
    InheritanceScreenState* state = nullptr;
};

TEST_F(InheritanceScreenTest, StartsFromItsStartingValuesUnderEitherLaw) {
    struct Case {
        InheritanceLaw law;
        const char* slug;
        const char* firstGroup;
    };
    for (const Case& c :
         {Case{InheritanceLaw::muslim, "inheritance-muslim", "স্বামী/স্ত্রী এবং বংশধর"},
          Case{InheritanceLaw::hindu, "inheritance-hindu", "স্ত্রী এবং অধস্তন বংশধর"}}) {
        // Each law gets a window of its own, so nothing of the first screen can be found while the
        // second is checked.
        KitWindow own;
        auto* s = own.place(new InheritanceScreen(c.law), true);
        InheritanceScreenState* st = s->calculator();
        EXPECT_EQ(s->objectName(), QString::fromLatin1(c.slug));
        EXPECT_EQ(st->law(), c.law);
        EXPECT_EQ(st->step(), 0);
        // The land field starts with 100 as a sample, and the flag tells it apart from an amount
        // the user typed. The other fields start empty.
        EXPECT_EQ(st->landText()->value(), QStringLiteral("১০০"));
        EXPECT_TRUE(st->landShowsSample());
        for (TextController* empty : {st->goldText(), st->silverText(), st->moneyText(),
                                      st->deceasedNameText(), st->scheduleText()}) {
            EXPECT_TRUE(empty->value().isEmpty());
        }
        EXPECT_EQ(st->reportStepMode(), ReportStepMode::summary);
        EXPECT_TRUE(st->keepWarning());
        EXPECT_FALSE(st->showSixLandDecimals());
        EXPECT_FALSE(st->writeHeirNames());
        EXPECT_EQ(st->computation(), nullptr);
        EXPECT_TRUE(st->laterPhases().candidates.empty());
        EXPECT_TRUE(st->laterPhases().nodes.empty());
        EXPECT_EQ(st->input().selectedTotal(), 0);
        EXPECT_EQ(st->input().landUnit, LandUnit::decimal);
        EXPECT_EQ(st->stepChooser()->selected(), 0);
        EXPECT_EQ(st->stepChooser()->labels(),
                  (QStringList{QStringLiteral("ওয়ারিশ"), QStringLiteral("সম্পত্তি"),
                               QStringLiteral("ফলাফল")}));
        // With nobody chosen the next step is closed, and the hint takes the place of the total
        // and the reset button.
        EXPECT_FALSE(findByKey<ToolPrimaryButton>(s, "inheritance-next")->tappable());
        EXPECT_TRUE(findByKey<NoticeBox>(s, "picker-hint")->isVisible());
        EXPECT_FALSE(findByKey<ToolSecondaryButton>(s, "picker-reset")->isVisible());
        // The group headings have no keys of their own here, so all label rows are searched for
        // the first group's title. It differs between the laws and shows that the right catalogue
        // was loaded.
        bool groupShown = false;
        for (FieldLabelRow* label : s->findChildren<FieldLabelRow*>()) {
            groupShown = groupShown || label->shownLabel() == QString::fromUtf8(c.firstGroup);
        }
        EXPECT_TRUE(groupShown) << c.slug;
    }
}

TEST_F(InheritanceScreenTest, PickerKeepsEveryCountWithinItsLimits) {
    open(InheritanceLaw::muslim);
    // The fifth tap has to be lost: four wives are the limit, and the plus button is then
    // disabled.
    plus("wife", 5);
    EXPECT_EQ(state->input().count("wife"), 4);
    EXPECT_FALSE(heir("wife")->stepper()->canIncrease());
    // Choosing a husband sets the four wives back to 0, because the two exclude each other in the
    // input.
    plus("husband");
    EXPECT_EQ(state->input().count("husband"), 1);
    EXPECT_EQ(state->input().count("wife"), 0);
    EXPECT_FALSE(heir("husband")->stepper()->canIncrease());
    plus("father", 2);
    EXPECT_EQ(state->input().count("father"), 1);
    plus("son", 31);
    EXPECT_EQ(state->input().count("son"), 30);
    EXPECT_FALSE(heir("son")->stepper()->canIncrease());
    tap(heir("son")->stepper()->minusButton());
    EXPECT_EQ(heir("son")->value(), 29);

    // A tap on the row's label switches it between none and one.
    StepperRow* daughter = heir("daughter");
    plus("daughter", 3);
    // A click 30 pixels from the left edge falls on the label, away from the stepper. From 3 the
    // row goes to 0, not to 2, and the next click brings it to 1.
    QTest::mouseClick(daughter, Qt::LeftButton, Qt::NoModifier, QPoint(30, daughter->height() / 2));
    pumpTurns();
    EXPECT_EQ(state->input().count("daughter"), 0);
    QTest::mouseClick(daughter, Qt::LeftButton, Qt::NoModifier, QPoint(30, daughter->height() / 2));
    pumpTurns();
    EXPECT_EQ(state->input().count("daughter"), 1);

    EXPECT_FALSE(key<NoticeBox>(QStringLiteral("picker-hint"))->isVisible());
    // The total is made of 1 husband, 1 father, 29 sons and 1 daughter, which is 32. The wives,
    // set back to 0, no longer count.
    EXPECT_EQ(key<NoticeBox>(QStringLiteral("picker-total"))->text(),
              QStringLiteral("এখন পর্যন্ত ৩২ জন বাছাই করা হয়েছে। সবাই হয়ে গেলে নিচের বোতামে যান।"));
    EXPECT_TRUE(key<ToolPrimaryButton>(QStringLiteral("inheritance-next"))->tappable());
}

TEST_F(InheritanceScreenTest, DeadHeirsGetDetailCardsWithTheirTiming) {
    open(InheritanceLaw::muslim);
    plus("deadSon", 2);
    ASSERT_NE(key<ToolCard>(QStringLiteral("dead-detail-deadSon-1")), nullptr);
    EXPECT_EQ(text(QStringLiteral("dead-heading-deadSon-0")), QStringLiteral("মৃত পুত্র ১ এর ওয়ারিশ"));
    EXPECT_EQ(text(QStringLiteral("dead-heading-deadSon-1")), QStringLiteral("মৃত পুত্র ২ এর ওয়ারিশ"));
    // Option 0 stands for death before the main person and option 1 for death after, so a new card
    // starts on after. In that state no counters for children are built at all.
    EXPECT_EQ(key<SegmentedChoice>(QStringLiteral("dead-timing-deadSon-0"))->selected(), 1);
    EXPECT_EQ(key<CounterRow>(QStringLiteral("dead-sons-deadSon-0")), nullptr);

    // Died before: the children's counters; the spouses go to 0.
    choose(key<SegmentedChoice>(QStringLiteral("dead-timing-deadSon-0")), 0, 2);
    EXPECT_EQ(state->input().deadHeirDetails().value("deadSon")[0].timing, DeathTiming::pre);
    // The test window shows no animations: the switched content stands at once, with nothing of
    // the content it replaced fading over it.
    auto* switched = key<QWidget>(QStringLiteral("dead-switch-deadSon-0"));
    ASSERT_NE(switched, nullptr);
    EXPECT_EQ(switched->graphicsEffect(), nullptr);
    EXPECT_EQ(switched->parentWidget()->findChild<QWidget*>(QStringLiteral("cross-fade-leaving")),
              nullptr);
    auto* sons = key<CounterRow>(QStringLiteral("dead-sons-deadSon-0"));
    ASSERT_NE(sons, nullptr);
    tap(sons->stepper()->plusButton());
    tap(key<CounterRow>(QStringLiteral("dead-daughters-deadSon-0"))->stepper()->plusButton());
    EXPECT_EQ(state->input().deadHeirDetails().value("deadSon")[0].sons, 1);
    EXPECT_EQ(state->input().deadHeirDetails().value("deadSon")[0].daughters, 1);
    EXPECT_EQ(state->input().deadHeirDetails().value("deadSon")[0].spouses, 0);
    // Back to after and before again: the children's counts stay.
    choose(key<SegmentedChoice>(QStringLiteral("dead-timing-deadSon-0")), 1, 2);
    choose(key<SegmentedChoice>(QStringLiteral("dead-timing-deadSon-0")), 0, 2);
    EXPECT_EQ(key<CounterRow>(QStringLiteral("dead-sons-deadSon-0"))->stepper()->value(), 1);

    // Lowering drops the second person; raising again gives fresh defaults.
    choose(key<SegmentedChoice>(QStringLiteral("dead-timing-deadSon-1")), 0, 2);
    // The second person was switched to before just above. If the lowering kept the detail, the
    // raised row would show option 0 again instead of the default 1.
    tap(heir("deadSon")->stepper()->minusButton());
    EXPECT_EQ(key<ToolCard>(QStringLiteral("dead-detail-deadSon-1")), nullptr);
    plus("deadSon");
    EXPECT_EQ(key<SegmentedChoice>(QStringLiteral("dead-timing-deadSon-1"))->selected(), 1);

    // A brother who died first: the amber note and no counters.
    plus("deadBrother");
    // A dead brother has the same choice of timing as a dead son, but his children do not stand in
    // for him. The card therefore explains this and offers nothing to count.
    choose(key<SegmentedChoice>(QStringLiteral("dead-timing-deadBrother-0")), 0, 2);
    EXPECT_EQ(text(QStringLiteral("dead-note-deadBrother-0")),
              QStringLiteral("মূল ব্যক্তির আগে মারা যাওয়া ভাই/বোনের সন্তানরা ১৯৬১ সালের আইনের ধারা ৪-এ "
                             "প্রতিনিধি নয় — তাঁরা এই হিসাবে অংশ পাবেন না।"));
    EXPECT_EQ(key<CounterRow>(QStringLiteral("dead-sons-deadBrother-0")), nullptr);
}

TEST_F(InheritanceScreenTest, HinduDeadSonHasOneWidowAtMostAndNoTiming) {
    open(InheritanceLaw::hindu);
    plus("deadSon");
    // Under this law the card has no choice of timing, and the counters for the widow and the sons
    // stand there from the start.
    EXPECT_EQ(key<SegmentedChoice>(QStringLiteral("dead-timing-deadSon-0")), nullptr);
    auto* widows = key<CounterRow>(QStringLiteral("dead-spouses-deadSon-0"));
    ASSERT_NE(widows, nullptr);
    tap(widows->stepper()->plusButton());
    // The card may have been rebuilt by the tap, so the counter is fetched again before its state
    // is read.
    widows = key<CounterRow>(QStringLiteral("dead-spouses-deadSon-0"));
    EXPECT_FALSE(widows->stepper()->canIncrease());
    // A further tap at the limit has to leave the stored number at 1, not just look disabled.
    tap(widows->stepper()->plusButton());
    EXPECT_EQ(state->input().deadHeirDetails().value("deadSon")[0].spouses, 1);
    tap(key<CounterRow>(QStringLiteral("dead-sons-deadSon-0"))->stepper()->plusButton());
    EXPECT_EQ(state->input().deadHeirDetails().value("deadSon")[0].sons, 1);
}

TEST_F(InheritanceScreenTest, ResultStepNeedsAnHeir) {
    open(InheritanceLaw::muslim);
    // The chooser lets the user jump ahead, so the result step makes its own check. The jump is
    // refused with a message, the step stays at 0 and nothing is computed.
    choose(state->stepChooser(), 2, 3);
    EXPECT_EQ(state->step(), 0);
    EXPECT_EQ(window.messageText(), QStringLiteral("আগে অন্তত একজন ওয়ারিশ বাছাই করুন"));
    EXPECT_EQ(state->computation(), nullptr);
    // The estate step has no such condition and opens without an heir. Both parts exist at the
    // same time, and the step decides which one is visible.
    choose(state->stepChooser(), 1, 3);
    EXPECT_EQ(state->step(), 1);
    EXPECT_TRUE(key<QWidget>(QStringLiteral("inheritance-estate"))->isVisible());
    EXPECT_FALSE(key<QWidget>(QStringLiteral("inheritance-picker"))->isVisible());
}

TEST_F(InheritanceScreenTest, RefusedHeirSetShowsTheEnginesError) {
    open(InheritanceLaw::hindu);
    plus("deadSon");  // a branch with neither widow nor son
    // The result step is reached even though the engine refuses the heirs. The refusal is kept as
    // a computation with an error, and the step shows its text instead of the cards for the
    // persons.
    toResult();
    ASSERT_NE(state->computation(), nullptr);
    ASSERT_TRUE(state->computation()->hasError());
    EXPECT_EQ(key<NoticeBox>(QStringLiteral("result-notice"))->text(),
              QString::fromStdString(*state->computation()->result.error));
    EXPECT_TRUE(state->laterPhases().candidates.empty());
    EXPECT_EQ(key<ToolCard>(QStringLiteral("result-person-0")), nullptr);
    // Nothing to copy or print.
    state->copyResultText();
    // Copying without a valid result must not announce success.
    EXPECT_NE(window.messageText(), QStringLiteral("ফলাফল কপি হয়েছে"));
    auto* back = key<ToolPrimaryButton>(QStringLiteral("result-back"));
    EXPECT_EQ(back->label(), QStringLiteral("ওয়ারিশ ঠিক করুন"));
    // After an error the button leads back to the heirs at step 0, where the cause can be
    // corrected, and its label says so.
    tap(back);
    EXPECT_EQ(state->step(), 0);
}

TEST_F(InheritanceScreenTest, LandSampleGoesAtTheFirstTapOnly) {
    open(InheritanceLaw::muslim);
    plus("son");
    choose(state->stepChooser(), 1, 3);
    auto* land = key<BadgedInputRow>(QStringLiteral("estate-land"));
    ASSERT_NE(land, nullptr);
    // The sample ১০০ has to be gone before the first digit arrives. Otherwise the field would end
    // up with both amounts run together.
    focusAndType(land->input()->field(), QStringLiteral("৫০"));
    EXPECT_FALSE(state->landShowsSample());
    EXPECT_EQ(state->landText()->value(), QStringLiteral("৫০"));
    land->input()->field()->clearFocus();
    pumpTurns();
    // Focusing the field a second time shows that the clearing happens once. A typed amount must
    // survive when the user returns to it.
    land->input()->field()->setFocus();
    pumpTurns();
    EXPECT_EQ(state->landText()->value(), QStringLiteral("৫০"));

    // Changing the unit keeps the digits as they are: 50 stays 50, now in acres, with no
    // conversion.
    tap(key<ChoiceChipRow>(QStringLiteral("estate-unit"))->chip(1));
    EXPECT_EQ(state->input().landUnit, LandUnit::acre);
    EXPECT_EQ(state->landText()->value(), QStringLiteral("৫০"));
    tap(key<ToolPrimaryButton>(QStringLiteral("inheritance-show-result")));
    // The text becomes a number when the result is opened. The Bengali digits are read as 50, and
    // the summary prints the amount with three decimals.
    EXPECT_EQ(state->input().land, 50);
    EXPECT_EQ(text(QStringLiteral("result-summary")),
              QStringLiteral("১ জন ওয়ারিশ · ৫০.০০০ একর জমি"));
}

TEST_F(InheritanceScreenTest, TextbookCaseThroughTheScreen) {
    open(InheritanceLaw::muslim);
    plus("wife");
    plus("son", 2);
    plus("daughter");
    toResult();  // the land field was never touched: 100 শতাংশ

    ASSERT_NE(state->computation(), nullptr);
    EXPECT_FALSE(state->computation()->hasError());
    EXPECT_EQ(text(QStringLiteral("result-title")), QStringLiteral("মৃত ব্যক্তির সম্পদ বণ্টন"));
    EXPECT_EQ(text(QStringLiteral("result-summary")),
              QStringLiteral("৪ জন ওয়ারিশ · ১০০.০০০ শতাংশ জমি"));
    // The wife takes 1/8, which leaves 7/8 for five parts, two for each son and one for the
    // daughter. One part is 7/40 and a son gets 14/40 = 7/20. The common denominator of 8, 20 and
    // 40 is 40, and 5 + 14 + 14 + 7 fills it exactly.
    EXPECT_EQ(text(QStringLiteral("result-denominator")), QStringLiteral("৪০ ভাগে"));
    struct Person {
        const char* title;
        const char* share;
        const char* percent;
        const char* land;
    };
    const Person people[] = {
        {"স্ত্রী", "অংশ ৫/৪০ = ১/৮", "১২.৫০%", "১২.৫০০ শতাংশ"},
        {"পুত্র - ১", "অংশ ১৪/৪০ = ৭/২০", "৩৫.০০%", "৩৫.০০০ শতাংশ"},
        {"পুত্র - ২", "অংশ ১৪/৪০ = ৭/২০", "৩৫.০০%", "৩৫.০০০ শতাংশ"},
        {"কন্যা", "অংশ ৭/৪০ = ৭/৪০", "১৭.৫০%", "১৭.৫০০ শতাংশ"},
    };
    // Persons are numbered through the whole result, not within their group, so the two sons are 1
    // and 2. The ending -0 of an amount stands for the first asset, here the land, which at 100
    // makes each amount equal to the percentage.
    for (int s = 0; s < 4; ++s) {
        const QString n = QString::number(s);
        EXPECT_EQ(text(QStringLiteral("person-title-") + n), QString::fromUtf8(people[s].title));
        EXPECT_EQ(text(QStringLiteral("person-share-") + n), QString::fromUtf8(people[s].share));
        EXPECT_EQ(text(QStringLiteral("person-percent-") + n),
                  QString::fromUtf8(people[s].percent));
        EXPECT_EQ(text(QStringLiteral("person-amount-") + n + QStringLiteral("-0")),
                  QString::fromUtf8(people[s].land));
    }
    EXPECT_EQ(key<ToolCard>(QStringLiteral("result-person-4")), nullptr);
    EXPECT_EQ(text(QStringLiteral("result-total")), QStringLiteral("১০০.০০%"));
    // The shares fill the whole, so there is no remainder to report and the notice is not built.
    EXPECT_EQ(key<NoticeBox>(QStringLiteral("result-unallocated")), nullptr);
    EXPECT_FALSE(key<calc::ExplanationCard>(QStringLiteral("result-steps"))->steps().isEmpty());
    EXPECT_TRUE(key<NoticeBox>(QStringLiteral("result-warning"))
                    ->text()
                    .startsWith(QStringLiteral("সতর্কীকরণ: এই ক্যালকুলেটর")));

    // The copy tile puts the whole result on the clipboard.
    tap(key<ActionTileRow>(QStringLiteral("result-actions"))->tile(2));
    // The copied text differs from the cards: numbers are in ASCII digits and fractions are
    // reduced, so the wife shows 1/8 without 5/40. The number after a son's label stays Bengali,
    // since it belongs to the label.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("উত্তরাধিকার বণ্টন রিপোর্ট\n"
                             "স্ত্রী | অংশ 1/8 | 12.50% | জমি (শতাংশ): 12.500\n"
                             "পুত্র - ১ | অংশ 7/20 | 35.00% | জমি (শতাংশ): 35.000\n"
                             "পুত্র - ২ | অংশ 7/20 | 35.00% | জমি (শতাংশ): 35.000\n"
                             "কন্যা | অংশ 7/40 | 17.50% | জমি (শতাংশ): 17.500\n"
                             "বণ্টিত: 100.00%\n"));
    EXPECT_EQ(window.messageText(), QStringLiteral("ফলাফল কপি হয়েছে"));

    // One amount is copied with ASCII digits.
    tap(key<ToolCard>(QStringLiteral("person-chip-0-0")));
    // The clipboard gets the bare number, ready to paste into a calculation. The message shows the
    // same amount in Bengali digits with its unit.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12.500"));
    EXPECT_EQ(window.messageText(), QStringLiteral("কপি হয়েছে — ১২.৫০০ শতাংশ"));

    // Six land decimals change the chips only.
    tap(key<OptionTile>(QStringLiteral("result-six-decimals")));
    EXPECT_TRUE(state->showSixLandDecimals());
    EXPECT_EQ(text(QStringLiteral("person-amount-3-0")), QStringLiteral("১৭.৫০০০০০ শতাংশ"));
    EXPECT_EQ(text(QStringLiteral("result-summary")),
              QStringLiteral("৪ জন ওয়ারিশ · ১০০.০০০ শতাংশ জমি"));

    // "কেন এই অংশ?" opens and closes the rule lines; its arrow turns half a turn.
    EXPECT_EQ(key<KitText>(QStringLiteral("person-rules-0")), nullptr);
    EXPECT_EQ(key<TurningChevron>(QStringLiteral("person-why-arrow-0"))->turn(), 0.0);
    tap(key<ToolCard>(QStringLiteral("person-why-0")));
    ASSERT_NE(key<KitText>(QStringLiteral("person-rules-0")), nullptr);
    // How far the turn has got when the tap returns depends on the machine's speed; the arrow
    // is open at once and ends half a turn round.
    EXPECT_TRUE(key<TurningChevron>(QStringLiteral("person-why-arrow-0"))->isOpen());
    EXPECT_TRUE(quillmark::testing::pumpUntil(
        [&] { return key<TurningChevron>(QStringLiteral("person-why-arrow-0"))->turn() == 0.5; }));
    EXPECT_TRUE(text(QStringLiteral("person-rules-0")).startsWith(QStringLiteral("• ")));
    // An opened explanation is remembered by the heir's key and a number counted from 0, the same
    // form that the entered names use.
    EXPECT_EQ(state->expandedPersons().count("wife-0"), 1u);
    tap(key<ToolCard>(QStringLiteral("person-why-0")));
    EXPECT_EQ(key<KitText>(QStringLiteral("person-rules-0")), nullptr);
}

TEST_F(InheritanceScreenTest, HeirNamesAndTheDeceasedsNameReachTheResult) {
    open(InheritanceLaw::muslim);
    plus("son", 2);
    tap(key<ToolPrimaryButton>(QStringLiteral("inheritance-next")));
    focusAndType(key<TextAreaField>(QStringLiteral("estate-name"))->field(),
                 QStringLiteral("রহিম"));
    tap(key<ToolPrimaryButton>(QStringLiteral("inheritance-show-result")));
    EXPECT_EQ(text(QStringLiteral("result-title")), QStringLiteral("রহিম-এর সম্পদ বণ্টন"));
    // The name fields are built when the option is switched on, so they are missing before that.
    EXPECT_EQ(key<TextAreaField>(QStringLiteral("person-name-0")), nullptr);
    tap(key<OptionTile>(QStringLiteral("result-write-names")));
    ASSERT_NE(key<TextAreaField>(QStringLiteral("person-name-1")), nullptr);
    focusAndType(key<TextAreaField>(QStringLiteral("person-name-1"))->field(),
                 QStringLiteral(" করিম "));
    const auto names = state->enteredPersonNames();
    // The first son's field was left empty and must not appear as an empty name. The second son is
    // found as son-1, with the spaces around his name removed.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.at("son-1"), "করিম");
    tap(key<ActionTileRow>(QStringLiteral("result-actions"))->tile(2));
    // The deceased's name adds a line of its own below the title of the copied text; without a
    // name that line is left out.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("উত্তরাধিকার বণ্টন রিপোর্ট\nমৃত ব্যক্তি: রহিম\n")));
}

TEST_F(InheritanceScreenTest, ResetStartsOverAndKeepsThePreferences) {
    open(InheritanceLaw::muslim);
    plus("son");
    plus("deadSon");
    tap(key<ToolPrimaryButton>(QStringLiteral("inheritance-next")));
    focusAndType(key<BadgedInputRow>(QStringLiteral("estate-gold"))->input()->field(),
                 QStringLiteral("3"));
    tap(key<ChoiceChipRow>(QStringLiteral("estate-unit"))->chip(1));
    tap(key<ToolPrimaryButton>(QStringLiteral("inheritance-show-result")));
    tap(key<OptionTile>(QStringLiteral("result-six-decimals")));
    tap(key<OptionTile>(QStringLiteral("result-write-names")));
    // Stops here if there is nothing to reset: the checks below would prove little if the later
    // phases had been empty all along.
    ASSERT_FALSE(state->laterPhases().candidates.empty());

    tap(key<ToolSecondaryButton>(QStringLiteral("result-reset")));
    EXPECT_EQ(state->step(), 0);
    EXPECT_EQ(state->input().selectedTotal(), 0);
    // Asking for a key that is no longer there gives an empty list, so this holds whether the
    // entry was removed or just emptied.
    EXPECT_TRUE(state->input().deadHeirDetails().value("deadSon").empty());
    EXPECT_EQ(state->computation(), nullptr);
    EXPECT_TRUE(state->laterPhases().candidates.empty());
    EXPECT_TRUE(state->landText()->value().isEmpty());
    EXPECT_TRUE(state->goldText()->value().isEmpty());
    // The sample flag stays as it was (never tapped), but the sample amount does not come back.
    EXPECT_TRUE(state->landShowsSample());
    // Writing names belongs to the case being computed and is switched off. The number of decimals
    // and the land unit are preferences and outlive the reset.
    EXPECT_FALSE(state->writeHeirNames());
    EXPECT_TRUE(state->showSixLandDecimals());
    EXPECT_EQ(state->input().landUnit, LandUnit::acre);
    EXPECT_EQ(key<CounterRow>(QStringLiteral("dead-sons-deadSon-0")), nullptr);
    EXPECT_EQ(heir("son")->value(), 0);
}

TEST_F(InheritanceScreenTest, LaterPhasesFromTheResult) {
    open(InheritanceLaw::muslim);
    plus("son", 3);
    toResult();
    // Three sons make one candidate with a count of 3. How many of them died later is chosen on
    // its stepper.
    ASSERT_EQ(state->laterPhases().candidates.size(), 1u);
    EXPECT_EQ(state->laterPhases().candidates[0].count, 3);

    // The section opens with its label, as the other sections of the page do, and the most
    // phases there can be stands on a tinted chip beside the question.
    auto* sectionLabel = key<FieldLabelRow>(QStringLiteral("later-section-label"));
    ASSERT_NE(sectionLabel, nullptr);
    EXPECT_EQ(sectionLabel->shownLabel(), QStringLiteral("পরবর্তী মৃত উত্তরাধিকারীর হিসাব"));
    auto* limit = key<QFrame>(QStringLiteral("later-limit-chip"));
    ASSERT_NE(limit, nullptr);
    {
        // The chip is judged by its drawn pixels. The point near the left edge lies beside the
        // text, and more blue than red shows a tint where plain white or grey would have equal
        // values. The format without alpha makes the comparison with white exact.
        const QImage chip = limit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor inside = chip.pixelColor(3, chip.height() / 2);
        EXPECT_NE(inside, QColor(Qt::white)) << inside.name().toStdString();
        EXPECT_GT(inside.blue(), inside.red()) << inside.name().toStdString();
    }

    // Nobody chosen: the section asks for one.
    tap(key<ToolPrimaryButton>(QStringLiteral("later-start")));
    ASSERT_NE(key<NoticeBox>(QStringLiteral("later-error")), nullptr);
    EXPECT_EQ(key<NoticeBox>(QStringLiteral("later-error"))->text(),
              QStringLiteral("কমপক্ষে একজন পরে মৃত উত্তরাধিকারী নির্বাচন করুন।"));

    auto* chosen = key<CountStepper>(QStringLiteral("candidate-stepper-0"));
    ASSERT_NE(chosen, nullptr);
    // No more sons can be chosen than inherited.
    EXPECT_EQ(chosen->maximum(), 3);
    tap(chosen->plusButton());
    tap(key<CountStepper>(QStringLiteral("candidate-stepper-0"))->plusButton());
    EXPECT_EQ(state->laterPhases().candidates[0].chosen, 2);
    tap(key<ToolPrimaryButton>(QStringLiteral("later-start")));
    EXPECT_EQ(key<NoticeBox>(QStringLiteral("later-error")), nullptr);
    // Each chosen son gets a node of his own, since each leaves different heirs. The keys of the
    // controls below contain the node's id, which keeps the two panels apart.
    ASSERT_EQ(state->laterPhases().nodes.size(), 2u);
    const auto node = state->laterPhases().nodes[0];
    const QString id = QString::fromStdString(node->id);
    EXPECT_EQ(text(QStringLiteral("phase-title-") + id),
              QStringLiteral("পুত্র ১: প্রাপ্ত অংশের পুনর্বণ্টন"));
    EXPECT_EQ(key<QLabel>(QStringLiteral("phase-chip-") + id)->text(), QStringLiteral("২য় পর্ব"));
    // One of three sons holds 1/3 of the main estate, printed as 33.333333 percent.
    EXPECT_EQ(text(QStringLiteral("phase-share-") + id),
              QStringLiteral("বণ্টনের জন্য সম্পত্তি: মূল সম্পত্তির ৩৩.৩৩৩৩৩৩%"));
    EXPECT_EQ(text(QStringLiteral("later-status")),
              QStringLiteral("এখনও কোনো পর্বের হিসাব বাকি আছে।"));

    // The first son was a man: a wife and no husband; only the first section starts open.
    EXPECT_EQ(key<CounterRow>(QStringLiteral("phase-count-") + id + QStringLiteral("-husband")),
              nullptr);
    ASSERT_NE(key<CounterRow>(QStringLiteral("phase-count-") + id + QStringLiteral("-wife")),
              nullptr);
    EXPECT_EQ(key<CounterRow>(QStringLiteral("phase-count-") + id + QStringLiteral("-son")),
              nullptr);
    tap(key<CounterRow>(QStringLiteral("phase-count-") + id + QStringLiteral("-wife"))
            ->stepper()
            ->plusButton());
    // The rows of a closed section do not exist, so it has to be opened before a son can be
    // entered.
    tap(key<ToolCard>(QStringLiteral("phase-section-") + id + QStringLiteral("-desc")));
    // Written as a function because the panel is rebuilt after a tap; a pointer kept from before
    // could lead to a deleted row.
    auto sonCounter = [&] {
        return key<CounterRow>(QStringLiteral("phase-count-") + id + QStringLiteral("-son"));
    };
    ASSERT_NE(sonCounter(), nullptr);
    EXPECT_EQ(key<CounterRow>(QStringLiteral("phase-dead-") + id + QStringLiteral("-son")),
              nullptr);
    for (int i = 0; i < 3; ++i) tap(sonCounter()->stepper()->plusButton());
    // The pill reads ১ although three sons were entered, so it does not count persons.
    EXPECT_EQ(text(QStringLiteral("phase-pill-") + id + QStringLiteral("-desc")),
              QStringLiteral("১"));
    auto deadSons = [&] {
        return key<CounterRow>(QStringLiteral("phase-dead-") + id + QStringLiteral("-son"));
    };
    ASSERT_NE(deadSons(), nullptr);
    // The counter for those who died later appears once there are sons, and their number is its
    // limit.
    EXPECT_EQ(deadSons()->stepper()->maximum(), 3);
    tap(deadSons()->stepper()->plusButton());
    tap(deadSons()->stepper()->plusButton());
    // Fewer living sons never leave more who died later.
    tap(sonCounter()->stepper()->minusButton());
    tap(sonCounter()->stepper()->minusButton());
    // Two of three sons were marked as dead later. Lowering the sons to 1 pulls that number down
    // to 1 too, since the dead are counted among the sons.
    EXPECT_EQ(node->laterDeadCounts.value("son", 0), 1);
    // Closing the first section keeps it closed through rebuilds; the opened one stays open.
    tap(key<ToolCard>(QStringLiteral("phase-section-") + id + QStringLiteral("-spouse")));
    EXPECT_EQ(key<CounterRow>(QStringLiteral("phase-count-") + id + QStringLiteral("-wife")),
              nullptr);
    ASSERT_NE(sonCounter(), nullptr);

    focusAndType(key<TextAreaField>(QStringLiteral("phase-name-") + id)->field(),
                 QStringLiteral("করিম"));
    EXPECT_EQ(node->deceasedName, "করিম");
    tap(key<ToolPrimaryButton>(QStringLiteral("phase-compute-") + id));
    ASSERT_TRUE(node->computed);
    EXPECT_FALSE(node->error);
    // Computing the phase makes a node of phase 3 for the son who died later, and it waits for
    // heirs of its own.
    ASSERT_EQ(node->laterDeadPersons.size(), 1u);
    EXPECT_EQ(node->laterDeadPersons[0]->phase, 3);
    // The wife takes 1/8 of the son's third, the son who died later 7/8 of it.
    const QString row0 = QStringLiteral("phase-row-") + id + QStringLiteral("-0");
    const QString row1 = QStringLiteral("phase-row-") + id + QStringLiteral("-1");
    EXPECT_EQ(text(row0 + QStringLiteral("-heir")), QStringLiteral("স্ত্রী (১ জন)"));
    EXPECT_EQ(text(row0 + QStringLiteral("-phase")), QStringLiteral("১২.৫% করে"));
    // The wife gets 1/8 of the phase and 1/8 x 1/3 = 1/24 of the main estate, which is 4.166667
    // percent. The son's 7/8 goes on to phase 3, so his last cell holds a note instead of a
    // number.
    EXPECT_EQ(text(row0 + QStringLiteral("-whole")), QStringLiteral("৪.১৬৬৬৬৭%\n(১/২৪)"));
    EXPECT_EQ(text(row1 + QStringLiteral("-heir")), QStringLiteral("পুত্র (১ জন পরে মৃত)"));
    EXPECT_EQ(text(row1 + QStringLiteral("-phase")), QStringLiteral("৮৭.৫% করে"));
    EXPECT_EQ(text(row1 + QStringLiteral("-whole")), QStringLiteral("৩য় পর্বে বণ্টন হবে"));

    // The grandson's own phase has no died-later inputs.
    const QString childId = QString::fromStdString(node->laterDeadPersons[0]->id);
    ASSERT_NE(key<ToolCard>(QStringLiteral("phase-panel-") + childId), nullptr);
    tap(key<ToolCard>(QStringLiteral("phase-section-") + childId + QStringLiteral("-desc")));
    tap(key<CounterRow>(QStringLiteral("phase-count-") + childId + QStringLiteral("-son"))
            ->stepper()
            ->plusButton());
    // Phase 3 is the last one, so nobody in it can be marked as having died later, even after a
    // son is entered.
    EXPECT_EQ(key<CounterRow>(QStringLiteral("phase-dead-") + childId + QStringLiteral("-son")),
              nullptr);

    // Compute everything that is left: the summary turns green.
    tap(key<ToolPrimaryButton>(QStringLiteral("phase-compute-") + childId));
    const QString secondId = QString::fromStdString(state->laterPhases().nodes[1]->id);
    tap(key<ToolCard>(QStringLiteral("phase-section-") + secondId + QStringLiteral("-desc")));
    tap(key<CounterRow>(QStringLiteral("phase-count-") + secondId + QStringLiteral("-daughter"))
            ->stepper()
            ->plusButton());
    tap(key<ToolPrimaryButton>(QStringLiteral("phase-compute-") + secondId));
    // The status changes when no node is pending at any level: the first son, his own son of phase
    // 3 and the second son have all been computed by now.
    EXPECT_EQ(
        text(QStringLiteral("later-status")),
        QStringLiteral("সব পর্ব সম্পন্ন — উপরের \"PDF রিপোর্ট\" বোতাম থেকে সব পর্ব একসাথে পাওয়া যাবে।"));
}

TEST_F(InheritanceScreenTest, PhaseInputErrorsShowInThePanel) {
    open(InheritanceLaw::hindu);
    plus("son", 2);
    toResult();
    tap(key<CountStepper>(QStringLiteral("candidate-stepper-0"))->plusButton());
    tap(key<ToolPrimaryButton>(QStringLiteral("later-start")));
    ASSERT_EQ(state->laterPhases().nodes.size(), 1u);
    const auto node = state->laterPhases().nodes[0];
    const QString id = QString::fromStdString(node->id);
    tap(key<ToolSecondaryButton>(QStringLiteral("phase-add-son-") + id));
    ASSERT_EQ(node->branchInputs.size(), 1u);
    // The kind depends on the law: the same button adds hindu-son here and son under Muslim law,
    // so the engine can apply different rules to the branch.
    EXPECT_EQ(node->branchInputs[0].kind, "hindu-son");
    tap(key<ToolPrimaryButton>(QStringLiteral("phase-compute-") + id));
    // The branch was added without a widow or a son. The node stays uncomputed and its panel gives
    // the reason; nothing is handed out on half the input.
    EXPECT_FALSE(node->computed);
    ASSERT_NE(key<NoticeBox>(QStringLiteral("phase-error-") + id), nullptr);
    EXPECT_EQ(key<NoticeBox>(QStringLiteral("phase-error-") + id)->text(),
              QStringLiteral("যোগ করা আগে-মৃত পুত্রের শাখায় জীবিত বিধবা বা পুত্র দিন।"));
}

// The two add-branch buttons stand in one line while the card has room, and the second starts
// a new line in a narrow window instead of being pushed out of the card.
TEST_F(InheritanceScreenTest, AddBranchButtonsWrapWhenTheCardIsNarrow) {
    for (const int width : {900, 330}) {
        SCOPED_TRACE(width);
        KitWindow sized(QSize(width, 700));
        // The fixture's pointers are turned to this window's screen, so that plus, toResult and
        // key work on it. They are set back to null at the end of each round, before the local
        // window goes and takes the screen with it.
        screen = sized.place(new InheritanceScreen(InheritanceLaw::muslim, nullptr, options), true);
        state = screen->calculator();
        ASSERT_NE(state, nullptr);
        pumpTurns();
        plus("son", 2);
        toResult();
        tap(key<CountStepper>(QStringLiteral("candidate-stepper-0"))->plusButton());
        tap(key<ToolPrimaryButton>(QStringLiteral("later-start")));
        const QString id = QString::fromStdString(state->laterPhases().nodes.at(0)->id);
        // Gives the new panel several turns to settle its layout, because the places of the
        // buttons are measured next.
        pumpTurns(4);
        auto* son = key<ToolSecondaryButton>(QStringLiteral("phase-add-son-") + id);
        auto* daughter = key<ToolSecondaryButton>(QStringLiteral("phase-add-daughter-") + id);
        ASSERT_NE(son, nullptr);
        ASSERT_NE(daughter, nullptr);
        QWidget* line = key<QWidget>(QStringLiteral("phase-add-buttons-") + id);
        ASSERT_NE(line, nullptr);
        const QRect room = line->rect();
        // Both buttons are measured in the coordinates of their line, so they can be compared with
        // its own rectangle whatever widgets lie between.
        const QRect a(son->mapTo(line, QPoint(0, 0)), son->size());
        const QRect b(daughter->mapTo(line, QPoint(0, 0)), daughter->size());
        EXPECT_TRUE(room.contains(a)) << a.x() << "+" << a.width() << " of " << room.width();
        EXPECT_TRUE(room.contains(b)) << b.x() << "+" << b.width() << " of " << room.width();
        if (width == 900) {
            EXPECT_EQ(a.y(), b.y());
        } else {
            // The second button has to begin below the lowest pixel of the first, so a mere shift
            // or an overlap does not pass.
            EXPECT_GT(b.y(), a.bottom()) << room.width();
        }
        screen = nullptr;
        state = nullptr;
    }
}

TEST_F(InheritanceScreenTest, BranchCardsAreNumberedByPosition) {
    open(InheritanceLaw::muslim);
    plus("son", 2);
    toResult();
    tap(key<CountStepper>(QStringLiteral("candidate-stepper-0"))->plusButton());
    tap(key<ToolPrimaryButton>(QStringLiteral("later-start")));
    const auto node = state->laterPhases().nodes.at(0);
    const QString id = QString::fromStdString(node->id);
    // A son, a daughter and another son are added, so that the numbers can be seen to run across
    // both kinds and not within each.
    tap(key<ToolSecondaryButton>(QStringLiteral("phase-add-son-") + id));
    tap(key<ToolSecondaryButton>(QStringLiteral("phase-add-daughter-") + id));
    tap(key<ToolSecondaryButton>(QStringLiteral("phase-add-son-") + id));
    auto title = [&](int b) {
        return text(QStringLiteral("phase-branch-") + id + QStringLiteral("-") +
                    QString::number(b) + QStringLiteral("-title"));
    };
    EXPECT_EQ(title(0), QStringLiteral("আগে-মৃত পুত্র শাখা ১"));
    EXPECT_EQ(title(1), QStringLiteral("আগে-মৃত কন্যা শাখা ২"));
    EXPECT_EQ(title(2), QStringLiteral("আগে-মৃত পুত্র শাখা ৩"));
    // Removing the first branch moves the others up. Their titles and the keys of their controls
    // follow the new position, so the daughter's branch is now number 0.
    tap(key<ToolIconButton>(QStringLiteral("phase-branch-") + id + QStringLiteral("-0-remove")));
    ASSERT_EQ(node->branchInputs.size(), 2u);
    EXPECT_EQ(title(0), QStringLiteral("আগে-মৃত কন্যা শাখা ১"));
    EXPECT_EQ(title(1), QStringLiteral("আগে-মৃত পুত্র শাখা ২"));
    // The daughter's branch with two daughters and the son's with one son reach the engine.
    tap(key<CounterRow>(QStringLiteral("phase-branch-") + id + QStringLiteral("-0-daughters"))
            ->stepper()
            ->plusButton());
    tap(key<CounterRow>(QStringLiteral("phase-branch-") + id + QStringLiteral("-1-sons"))
            ->stepper()
            ->plusButton());
    // The first number holds the sons and the second the daughters. One tap in each branch gives
    // 0, 1, 0 for the daughter's and 1, 0, 0 for the son's, which also shows that the counters
    // write to the moved branches.
    EXPECT_EQ(node->branchInputs[0], (BranchInput{"daughter", 0, 1, 0}));
    EXPECT_EQ(node->branchInputs[1], (BranchInput{"son", 1, 0, 0}));
    tap(key<ToolPrimaryButton>(QStringLiteral("phase-compute-") + id));
    EXPECT_TRUE(node->computed);
    EXPECT_FALSE(node->error);
}

TEST_F(InheritanceScreenTest, HinduWidowCandidateHasNoCounter) {
    open(InheritanceLaw::hindu);
    plus("widow");
    plus("son");
    toResult();
    const auto& candidates = state->laterPhases().candidates;
    ASSERT_EQ(candidates.size(), 2u);
    // The order of the two candidates is not taken for granted; the widow is the female one of the
    // pair.
    int widow = candidates[0].female ? 0 : 1;
    const QString k = QString::number(widow);
    EXPECT_EQ(key<CountStepper>(QStringLiteral("candidate-stepper-") + k), nullptr);
    EXPECT_EQ(
        text(QStringLiteral("candidate-note-") + k),
        QStringLiteral("এই নারী/সীমিত স্বত্বের পরবর্তী বণ্টন স্বয়ংক্রিয় করা হয়নি। আইনজীবীর সহায়তা নিন।"));
    // Without a stepper the widow can never be chosen, and the son was not. Starting therefore
    // ends in the same message as an empty choice and makes no nodes.
    tap(key<ToolPrimaryButton>(QStringLiteral("later-start")));
    EXPECT_TRUE(state->laterPhases().nodes.empty());
    EXPECT_EQ(key<NoticeBox>(QStringLiteral("later-error"))->text(),
              QStringLiteral("কমপক্ষে একজন পরে মৃত উত্তরাধিকারী নির্বাচন করুন।"));
}

TEST_F(InheritanceScreenTest, CertificateAndLegalLinks) {
    open(InheritanceLaw::muslim);
    plus("son");
    toResult();
    tap(key<ToolSecondaryButton>(QStringLiteral("result-certificate")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://service.example/certificate");
    tap(key<QWidget>(QStringLiteral("legal-link-1")));
    ASSERT_EQ(opened.size(), 2u);
    // The number in the link's key is the position in the law's list of references, so the address
    // is compared with that entry and not with a copy of it.
    EXPECT_EQ(opened[1], legalReferencesOf(InheritanceLaw::muslim)[1].url);
    EXPECT_EQ(text(QStringLiteral("legal-basis-title")),
              QStringLiteral("আইনি ভিত্তি ও পর্বের পার্থক্য"));
}

TEST_F(InheritanceScreenTest, HinduCertificateIsOnlyAToast) {
    open(InheritanceLaw::hindu);
    plus("son");
    toResult();
    tap(key<ToolSecondaryButton>(QStringLiteral("result-certificate")));
    // The certificate address is set in the options for this law too, yet the button must not open
    // it.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(window.messageText(), QStringLiteral("সনদ তৈরি ফিচারটি আপাতত বন্ধ আছে।"));
    EXPECT_TRUE(key<NoticeBox>(QStringLiteral("result-warning"))
                    ->text()
                    .startsWith(QStringLiteral("সতর্কীকরণ: এই ফলাফলটি হিন্দু আইনের")));
}

TEST_F(InheritanceScreenTest, RulesPageOpensOnItsFirstTabWithQuestionsClosed) {
    open(InheritanceLaw::muslim);
    const auto& actions = state->page()->actionButtons();
    ASSERT_EQ(actions.size(), 1u);
    tap(reinterpret_cast<QWidget*>(actions[0]));
    RulesPage* rules = nullptr;
    // The page is searched from the navigator because it is pushed as a route of its own, outside
    // the calculator's screen. Opening it takes some turns.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        rules = findByKey<RulesPage>(window.navigator, "inheritance-rules-page");
        return rules != nullptr;
    }));
    EXPECT_EQ(rules->selectedTab(), 0);
    EXPECT_EQ(findByKey<KitText>(rules, "rules-heading")->text(),
              QStringLiteral("উত্তরাধিকার আইন ও ফারায়েজ বন্টন পদ্ধতি"));

    rules->selectTab(2);
    pumpTurns();
    // Block 2 is the second question of the FAQ tab.
    auto* question = findByKey<ToolCard>(rules, "rules-block-2");
    ASSERT_NE(question, nullptr);
    tap(question);
    // The set holds the positions of blocks in the tab, not the numbers of questions: the second
    // question is block 2.
    EXPECT_EQ(rules->openedQuestions(), std::set<std::size_t>{2});
    auto* answer = findByKey<QLabel>(rules, "rules-block-2-answer");
    ASSERT_NE(answer, nullptr);
    // The answer is stored as rich text. Passing it through a document leaves the plain words, so
    // the check does not depend on the markup.
    QTextDocument shown;
    shown.setHtml(answer->text());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("সমাধান: পুত্রের উপস্থিতির কারণে বোন সম্পূর্ণ বঞ্চিত হবে "
                                                  "(হাজব)। পুত্র ও কন্যা ২:১ অনুপাতে পাবে।"));
    // Leaving the tab and coming back closes the questions again, and the answer's label is no
    // longer there.
    rules->selectTab(1);
    rules->selectTab(2);
    pumpTurns();
    EXPECT_TRUE(rules->openedQuestions().empty());
    EXPECT_EQ(findByKey<QLabel>(rules, "rules-block-2-answer"), nullptr);
    // A tab number out of range leaves the last tab, number 2, selected.
    rules->selectTab(7);
    EXPECT_EQ(rules->selectedTab(), 2);
    // The last column is the widest: 5 of 11 parts in a table of three columns and 5 of 7 in one
    // of two.
    EXPECT_EQ(rulesTableStretches(3), (std::vector<int>{3, 3, 5}));
    EXPECT_EQ(rulesTableStretches(2), (std::vector<int>{2, 5}));
}

TEST_F(InheritanceScreenTest, TearDownReleasesTheScreen) {
    open(InheritanceLaw::muslim);
    plus("son");
    toResult();
    // A guarded pointer turns null when its widget is destroyed, so the page can still be asked
    // about after it is gone.
    QPointer<QWidget> page = state->page();
    ASSERT_TRUE(page);
    // An open report sheet goes with the screen: it edits the screen's own fields.
    tap(key<ActionTileRow>(QStringLiteral("result-actions"))->tile(0));
    QPointer<ReportOptionsSheet> sheet = reportSheet();
    ASSERT_TRUE(sheet);
    screen->unmount();
    // The sheet closes over several turns of the event loop, so its end is waited for. The state
    // is still used after the unmount: it has to answer that it is not mounted and has no page.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return sheet.isNull(); }));
    pumpTurns();
    EXPECT_FALSE(state->mounted());
    EXPECT_FALSE(page);
    EXPECT_EQ(state->page(), nullptr);
    // A late action of the torn-down state changes nothing on screen and does not fail.
    state->goToStep(0);
    pumpTurns();
    EXPECT_EQ(state->page(), nullptr);
}

TEST_F(InheritanceScreenTest, ReportSheetThenThePdf) {
    captureReports();
    open(InheritanceLaw::muslim);
    plus("son", 2);
    tap(key<ToolPrimaryButton>(QStringLiteral("inheritance-next")));
    // The slash in the name is deliberate, since it may not appear in a file name but must stay in
    // the printed title.
    focusAndType(key<TextAreaField>(QStringLiteral("estate-name"))->field(),
                 QStringLiteral("রহিম/করিম"));
    tap(key<ToolPrimaryButton>(QStringLiteral("inheritance-show-result")));
    tap(key<OptionTile>(QStringLiteral("result-write-names")));
    focusAndType(key<TextAreaField>(QStringLiteral("person-name-0"))->field(),
                 QStringLiteral("আলী"));
    focusAndType(key<TextAreaField>(QStringLiteral("person-name-1"))->field(),
                 QStringLiteral("বাবু"));

    tap(key<ActionTileRow>(QStringLiteral("result-actions"))->tile(0));
    ReportOptionsSheet* sheet = reportSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(findByKey<KitText>(sheet, "report-sheet-title")->text(),
              QStringLiteral("PDF রিপোর্ট তৈরি করুন"));
    EXPECT_TRUE(sheet->values().namesColumn);
    EXPECT_TRUE(sheet->values().keepWarning);
    // The chips run from no steps at 0 over the summary at 1 to the detailed level at 2, so the
    // sheet opens on the screen's own setting.
    EXPECT_EQ(sheet->stepChips()->selected(), 1);
    tap(sheet->stepChips()->chip(2));
    tap(sheet->warningSwitch());
    EXPECT_EQ(sheet->values().stepMode, ReportStepMode::detailed);
    EXPECT_FALSE(sheet->values().keepWarning);
    // Until the button confirms, the screen keeps its own preferences.
    EXPECT_EQ(state->reportStepMode(), ReportStepMode::summary);
    sheet->scheduleField()->setPlainText(QStringLiteral("মৌজা: কাশিমপুর"));
    // Unlike the preferences, the schedule is the screen's own text edited in place, so it changes
    // at once and without the confirm button.
    EXPECT_EQ(state->scheduleText()->value(), QStringLiteral("মৌজা: কাশিমপুর"));
    tap(sheet->confirmButton());
    pumpTurns();

    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_FALSE(outputs[0].share);
    // The file name is made of the report's word, the law, the deceased's name and the day as
    // eight digits. The slash is dropped and the two parts of the name close up.
    EXPECT_EQ(outputs[0].fileName,
              "উত্তরাধিকার-মুসলিম-রহিমকরিম-" +
                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString() + ".pdf");
    ASSERT_FALSE(outputs[0].pages.empty());
    std::vector<std::string> strings;
    for (const auto& page : outputs[0].pages)
        strings.insert(strings.end(), page.strings().begin(), page.strings().end());
    auto has = [&](const std::string& text) {
        return std::find(strings.begin(), strings.end(), text) != strings.end();
    };
    EXPECT_TRUE(has("রহিম/করিম-এর সম্পদ বণ্টন বিবরণী"));
    EXPECT_TRUE(has("আলী"));
    EXPECT_TRUE(has("বাবু"));
    EXPECT_TRUE(has("সম্পত্তির তফসিল"));
    EXPECT_TRUE(has("হিসাবের ধাপসমূহ ও আইনি রেফারেন্স"));
    // Confirming carries the sheet's choices back to the screen, and the next sheet starts from
    // them.
    EXPECT_EQ(state->reportStepMode(), ReportStepMode::detailed);
    EXPECT_FALSE(state->keepWarning());

    // A sheet closed without its button outputs nothing and keeps the preferences.
    tap(key<ActionTileRow>(QStringLiteral("result-actions"))->tile(1));
    sheet = reportSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(findByKey<KitText>(sheet, "report-sheet-title")->text(),
              QStringLiteral("রিপোর্ট শেয়ার করুন"));
    EXPECT_EQ(sheet->stepChips()->selected(), 2);
    tap(sheet->stepChips()->chip(0));
    framework::closeModal(sheet);
    pumpTurns(8);
    // The count is still the one from the confirmed sheet, so closing made no output. The chip for
    // no steps, tapped just before, is forgotten too.
    EXPECT_EQ(outputs.size(), 1u);
    EXPECT_EQ(state->reportStepMode(), ReportStepMode::detailed);
}

TEST_F(InheritanceScreenTest, ReportSheetWithoutNamesStartsWithoutTheNamesColumn) {
    captureReports();
    open(InheritanceLaw::hindu);
    plus("son");
    toResult();
    tap(key<ActionTileRow>(QStringLiteral("result-actions"))->tile(1));
    ReportOptionsSheet* sheet = reportSheet();
    ASSERT_NE(sheet, nullptr);
    // The names column starts from the screen's option for writing names, which was never switched
    // on here.
    EXPECT_FALSE(sheet->values().namesColumn);
    tap(sheet->confirmButton());
    pumpTurns();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(outputs[0].share);
    // Just the beginning is compared, up to the law, because the rest of the name changes with the
    // day.
    EXPECT_EQ(outputs[0].fileName.rfind("উত্তরাধিকার-হিন্দু-", 0), 0u);
    EXPECT_FALSE(outputs[0].pages.empty());
}

TEST_F(InheritanceScreenTest, LaterPhasePersonsOwnReport) {
    captureReports();
    open(InheritanceLaw::muslim);
    plus("son", 2);
    toResult();
    tap(key<CountStepper>(QStringLiteral("candidate-stepper-0"))->plusButton());
    tap(key<ToolPrimaryButton>(QStringLiteral("later-start")));
    const auto node = state->laterPhases().nodes.at(0);
    const QString id = QString::fromStdString(node->id);
    // The person's report buttons come with the computed phase, since before that there are no
    // shares to print.
    EXPECT_EQ(key<ToolSecondaryButton>(QStringLiteral("phase-pdf-") + id), nullptr);
    tap(key<CounterRow>(QStringLiteral("phase-count-") + id + QStringLiteral("-wife"))
            ->stepper()
            ->plusButton());
    tap(key<ToolPrimaryButton>(QStringLiteral("phase-compute-") + id));
    tap(key<ToolSecondaryButton>(QStringLiteral("phase-share-button-") + id));
    // A phase's own report goes out directly from its button, with no options sheet in between.
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(outputs[0].share);
    EXPECT_EQ(outputs[0].fileName,
              nodeReportFileName(InheritanceLaw::muslim, *node, QDate::currentDate()));
    const auto& strings = outputs[0].pages.at(0).strings();
    EXPECT_NE(std::find(strings.begin(), strings.end(), "২য় পর্বের পৃথক রিপোর্ট"), strings.end());
}

TEST(InstallInheritanceTest, BothSlugsOpenTheScreenOfTheirLaw) {
    installInheritance();
    KitWindow window;
    for (const auto& [slug, law] : {std::pair{"inheritance-muslim", InheritanceLaw::muslim},
                                    std::pair{"inheritance-hindu", InheritanceLaw::hindu}}) {
        const ScreenBuilder builder = toolRegistry().builderFor(slug);
        ASSERT_TRUE(builder) << slug;
        // The registry hands out a general widget, so the cast shows that the slug really leads to
        // this screen.
        auto* built = dynamic_cast<InheritanceScreen*>(builder(window.page));
        ASSERT_NE(built, nullptr) << slug;
        window.place(built, true);
        EXPECT_EQ(built->calculator()->law(), law);
        // The screen is deleted before the next one is built, and the loop is run once more so
        // that pending work of the old screen ends while the window still stands.
        delete built;
        pumpTurns();
    }
}

}  // namespace
