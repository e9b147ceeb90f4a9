// The dag share screen offscreen: the result of the starting values from the first frame, the
// sample values that empty together on the first tap, the active field, and the error texts in
// place of the hint.
#include "calculators/shares/dag_share_screen.h"

#include <gtest/gtest.h>

#include "calculators/shares/explanation_card.h"
#include "shares_test_support.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"

using namespace quillmark;
using namespace quillmark::calc;
using framework::findByKey;
using quillmark::testing::focusField;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::typeInto;

namespace {

// The page placed in a window, with its state at hand. The members depend on each other in the
// order they are declared: the window has to exist before the page is placed in it, and the state
// is taken from the page.
struct Rig {
    Rig() : screen(w.place(new DagSharePage(), true)), state(screen->calculator()) {}
    KitWindow w;
    DagSharePage* screen;
    DagSharePageState* state;

    // The notice is looked up on every call rather than kept, because the page switches between
    // the hint and an error.
    NoticeBox* notice() const {
        auto* host = findByKey<QWidget>(screen, "dag-notice-host");
        return host->findChild<NoticeBox*>();
    }
    QString note() const { return findByKey<KitText>(state->resultCard(), "result-note")->text(); }
};

TEST(DagShareScreenTest, StartingValuesShowTheirResultFromTheFirstFrame) {
    Rig r;
    EXPECT_EQ(r.state->total().value(), QStringLiteral("৫০"));
    EXPECT_EQ(r.state->yours().value(), QStringLiteral("১২.৫"));
    EXPECT_EQ(r.state->active(), DagSharePageState::Active::none);
    EXPECT_TRUE(r.state->sampleArmed());
    EXPECT_EQ(findByKey<KitText>(r.screen, "tool-header-title")->text(),
              QStringLiteral("দাগের অংশ"));
    // The same share has two forms: the copied text has Latin digits, the displayed number Bengali
    // ones. 12.5 / 50 = 0.25, with four decimals in both.
    EXPECT_EQ(r.state->resultCard()->copyButton()->copyText(), QStringLiteral("0.2500"));
    EXPECT_EQ(r.state->resultCard()->numberLine()->targetText(), QStringLiteral("০.২৫০০"));
    EXPECT_EQ(r.note(), QStringLiteral("শতকরা ২৫.০০%"));
    // The object name is what tells the hint from an error; both are a NoticeBox in the same host.
    EXPECT_EQ(r.notice()->objectName(), QStringLiteral("dag-hint"));
    EXPECT_EQ(r.notice()->text(),
              QStringLiteral("দুটি মাপই একই এককে দিন — দুটোই শতাংশ, অথবা দুটোই একর।"));
    EXPECT_EQ(r.state->steps()->steps().size(), 4);
    EXPECT_EQ(r.state->steps()->note(),
              QStringLiteral("আবেদনে বসানোর জন্য ডান পাশের বাটনে চাপ দিয়ে সংখ্যাটি কপি করুন।"));
    // Untouched samples are drawn grey; neither badge is highlighted.
    EXPECT_FALSE(r.state->totalRow()->input()->isActive());
    EXPECT_FALSE(r.state->yoursRow()->input()->isActive());
}

TEST(DagShareScreenTest, FirstTapEmptiesBothFieldsAndShowsTheTotalRule) {
    Rig r;
    // Only one field is focused, yet both are emptied: the samples belong together, and one left
    // behind would be mixed with the user's own number.
    ASSERT_TRUE(focusField(r.w, r.state->yoursRow()->input()->field()));
    ASSERT_TRUE(pumpUntil([&] { return !r.state->sampleArmed(); }));
    pumpTurns();
    EXPECT_EQ(r.state->active(), DagSharePageState::Active::applied);
    EXPECT_TRUE(r.state->total().value().isEmpty());
    EXPECT_TRUE(r.state->yours().value().isEmpty());
    // The active field is the one that was focused; emptying the other does not highlight it.
    EXPECT_TRUE(r.state->yoursRow()->input()->isActive());
    EXPECT_FALSE(r.state->totalRow()->input()->isActive());
    // The total rule comes first even with both empty.
    EXPECT_EQ(r.notice()->objectName(), QStringLiteral("dag-error"));
    EXPECT_EQ(r.notice()->text(), QStringLiteral("দাগের মোট জমির পরিমাণ লিখুন।"));
    EXPECT_EQ(r.state->resultCard()->copyButton()->copyText(), QStringLiteral("0.0000"));
    EXPECT_EQ(r.note(), QStringLiteral("উপরের মাপ দুটি ঠিক করলে ফলাফল আসবে"));
    EXPECT_EQ(r.state->steps()->steps(),
              QStringList{QStringLiteral("মাপ দুটি ঠিক করলে এখানে হিসাব দেখা যাবে।")});

    // Typing: the later tap only moves the highlight and keeps the text.
    typeInto(r.state->yoursRow()->input()->field(), QStringLiteral("২০"));
    // The samples are already gone, so this second focus must not clear anything. Otherwise the
    // \"২০\" just typed would be lost.
    ASSERT_TRUE(focusField(r.w, r.state->totalRow()->input()->field()));
    pumpTurns();
    EXPECT_EQ(r.state->active(), DagSharePageState::Active::total);
    EXPECT_EQ(r.state->yours().value(), QStringLiteral("২০"));
    // A total of 10 is less than the 20 typed above, so the error for too much land appears while
    // the user is still typing.
    typeInto(r.state->totalRow()->input()->field(), QStringLiteral("১০"));
    pumpTurns();
    EXPECT_EQ(r.notice()->text(),
              QStringLiteral("আপনার জমি দাগের মোট জমির চেয়ে বেশি হতে পারে না। মাপ দুটি আবার দেখুন।"));
    // The typed zero is added to the \"১০\" in the field, making 100. 20 / 100 = 0.2, so the error
    // gives way to the hint again.
    typeInto(r.state->totalRow()->input()->field(), QStringLiteral("০"));
    pumpTurns();
    EXPECT_EQ(r.notice()->objectName(), QStringLiteral("dag-hint"));
    EXPECT_EQ(r.state->resultCard()->copyButton()->copyText(), QStringLiteral("0.2000"));
    EXPECT_EQ(r.note(), QStringLiteral("শতকরা ২০.০০%"));
    EXPECT_EQ(r.state->steps()->steps().at(3), QStringLiteral("অংশ = ০.২০০০"));
}

TEST(DagShareScreenTest, ExplanationKeepsItsOpenStateAcrossKeystrokes) {
    Rig r;
    ExplanationCard* steps = r.state->steps();
    quillmark::testing::tap(steps->header());
    ASSERT_TRUE(steps->isOpen());
    // This first focus empties both samples, so after typing 40 the other field is still empty and
    // the card's steps have changed to the fallback text.
    ASSERT_TRUE(focusField(r.w, r.state->totalRow()->input()->field()));
    typeInto(r.state->totalRow()->input()->field(), QStringLiteral("৪০"));
    pumpTurns();
    // The card has to be the same object: its open state lives in it, so a card rebuilt on a
    // keystroke would lose the user's choice.
    EXPECT_EQ(r.state->steps(), steps);
    EXPECT_TRUE(steps->isOpen());
}

TEST(DagShareScreenTest, TearDownOnlyReleases) {
    Rig r;
    // Checked first, because the missing listeners after unmount() prove something only if there
    // were some before.
    EXPECT_TRUE(r.state->total().hasListeners());
    r.screen->unmount();
    EXPECT_FALSE(r.state->total().hasListeners());
    EXPECT_FALSE(r.state->yours().hasListeners());
    // The sample text survives: unmounting detaches the listeners but does not clear or change the
    // values.
    EXPECT_EQ(r.state->total().value(), QStringLiteral("৫০"));
}

}  // namespace
