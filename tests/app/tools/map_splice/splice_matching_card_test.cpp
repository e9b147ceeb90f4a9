// Map Splice's matching card: the counts and the main button's rule per step and method, the
// explanation, the collapse moving the zoom column, and the reference and target choices that
// restart the matching.
#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <algorithm>
#include <cmath>

#include "shell/panels/choices.h"
#include "tests/app/tools/map_splice/map_splice_fixture.h"
#include "tools/map_splice/map_splice_matching_card.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Three sheets: the reference, a joined sheet and one still to join, all with images.
SpliceProject threeSheetsWithImages() {
    // Indexes 0, 1 and 2 hold the sheets with ids 1, 2 and 3. Sheet 2 is joined, so it can serve
    // as a reference beside sheet 1 when sheet 3 is matched.
    SpliceProject p = newSpliceProject();
    p.maps[0].source = imageSource("one.png");
    p.maps[1].source = imageSource("two.png");
    p.maps[1].joined = true;
    p.addSheet();
    p.maps[2].source = imageSource("three.png");
    return p;
}

TEST(MatchingCardContent, CountsAndTheMainButtonFollowTheStepAndMethod) {
    struct Case {
        int step;
        bool two;
        std::size_t r;
        std::size_t n;
        std::string count;
        bool advance;
        bool undo;
        bool done;
    };
    // r is the number of reference points and n the number of target points. Step 1 counts r,
    // against two in the two-point method and without a limit otherwise. Step 2 counts n against
    // r: with r = 3 and n = 2 the count reads 2/3 and the button stays off until the third point.
    // Undo needs a point in the current step, so it is off at 2, 3, 0 despite the three reference
    // points. The explanation is marked done only when step 2 is complete.
    const std::vector<Case> cases = {
        {1, true, 0, 0, "০/২", false, false, false},
        {1, true, 1, 0, "১/২", false, true, false},
        {1, true, 2, 0, "২/২", true, true, false},
        // With more points the button is offered at two; the press checks the minimum.
        {1, false, 2, 0, "২ পয়েন্ট", true, true, false},
        {1, false, 4, 0, "৪ পয়েন্ট", true, true, false},
        {2, false, 3, 0, "০/৩", false, false, false},
        {2, false, 3, 2, "২/৩", false, true, false},
        {2, false, 3, 3, "৩/৩", true, true, true},
    };
    const SpliceProject project = threeSheetsWithImages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count + " step " + std::to_string(c.step));
        SheetJoint draft;
        draft.sheetId = 3;
        // Only the number of points matters to the content checked here, so they may all share one
        // position.
        draft.reference.resize(c.r, JointReferencePoint{1, {1, 1}});
        draft.target.resize(c.n, SheetPoint{2, 2});
        const MatchingCardContent content =
            matchingCardContent(project, draft, c.step, c.two, false);
        EXPECT_EQ(content.count, c.count);
        EXPECT_EQ(content.advanceEnabled, c.advance);
        EXPECT_EQ(content.undoEnabled, c.undo);
        EXPECT_EQ(content.explanationDone, c.done);
        EXPECT_EQ(content.stepChip, c.step == 1 ? "১/২" : "২/২");
    }
}

TEST(MatchingCardContent, ReferenceAndTargetEntries) {
    SpliceProject project = threeSheetsWithImages();
    project.addSheet();  // sheet 4 without an image
    SheetJoint draft;
    draft.sheetId = 3;
    MatchingCardContent c = matchingCardContent(project, draft, 1, true, false);
    // The automatic entry, then sheets 1 and 2. Sheet 3 is the one being matched and sheet 4 has
    // no image, so neither can be a reference.
    ASSERT_EQ(c.referenceEntries.size(), 3u);
    // -1 stands for the automatic choice, which the draft expresses by an empty referenceChoice.
    EXPECT_EQ(c.referenceEntries[0].value, -1);
    EXPECT_EQ(c.referenceEntries[0].label, referenceNames(project, 3));
    EXPECT_EQ(c.referenceEntries[1].value, 1);
    EXPECT_EQ(c.referenceEntries[2].value, 2);
    EXPECT_EQ(c.referenceSelected, -1);
    ASSERT_EQ(c.targetEntries.size(), 2u);  // the overlay sheets with an image
    // Sheet 2 is listed although it is already joined, so a joined sheet can be matched again. The
    // reference sheet itself is no target.
    EXPECT_EQ(c.targetEntries[0].value, 2);
    EXPECT_EQ(c.targetEntries[1].value, 3);
    EXPECT_EQ(c.targetSelected, 3);

    // A chosen reference names only that sheet; the first entry keeps the automatic ones.
    draft.referenceChoice = 2;
    c = matchingCardContent(project, draft, 1, true, false);
    EXPECT_EQ(c.instruction, project.findSheet(2)->name + " থেকে পয়েন্ট বাছাই করুন");
    EXPECT_EQ(c.referenceEntries[0].label, referenceNames(project, 3));
    EXPECT_EQ(c.referenceSelected, 2);

    // Without an automatic candidate the first entry reads "রেফারেন্স সিট".
    project.maps[0].source.reset();
    // Both candidates have to go: sheet 1 loses its image, while sheet 2 keeps its image and loses
    // only the joined mark. An image alone does not make an overlay sheet an automatic reference.
    project.maps[1].joined = false;
    c = matchingCardContent(project, draft, 1, true, false);
    EXPECT_EQ(c.referenceEntries[0].label, "রেফারেন্স সিট");

    // The first argument says whether the matching card is shown, the second whether it is
    // collapsed: 10 without a card, 70 below the collapsed one and 200 below the full one.
    EXPECT_EQ(zoomColumnTop(false, false), 10);
    EXPECT_EQ(zoomColumnTop(true, true), 70);
    EXPECT_EQ(zoomColumnTop(true, false), 200);
}

class MatchingCardTest : public MapSpliceFixture {
  protected:
    // Leaves the workspace in step 1 with sheet 1 as reference and sheet 2 as target. The method
    // is the key of the button that answers the point count question, which has to be pressed
    // before the wizard tool becomes active.
    void startWizard(const char* method) {
        openStarted();
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        state->startJointMatching();
        press(method);
        ASSERT_EQ(state->tool(), SplTool::wizard);
    }
    template <class W = QWidget>
    W* card(const char* key) {
        // Searches the screen anew on each call and returns null for a part that is not shown, so
        // tests can also use it to check that something has gone.
        return framework::findByKey<W>(screen, QString::fromUtf8(key));
    }
    QString text(const char* key) {
        auto* label = card<QLabel>(key);
        return label ? label->text() : QStringLiteral("(none)");
    }
    // Takes a position in image pixels and maps it through the sheet's placement, since
    // placeWizardPoint expects canvas coordinates. The sheet should be the one the current step
    // takes points from: the reference in step 1, the target in step 2.
    void pick(SheetPoint image, std::int64_t sheetId) {
        state->placeWizardPoint(state->project().findSheet(sheetId)->placement().apply(image));
        pumpTurns();
    }
};

TEST_F(MatchingCardTest, TheCardFollowsThePointsOfBothSteps) {
    startWizard("align-two-points");
    SpliceWorkspace& s = *state;
    ASSERT_NE(card("splice-wizard-card"), nullptr);
    EXPECT_EQ(text("splice-wizard-step"), QString::fromUtf8("১/২"));
    EXPECT_EQ(text("splice-wizard-count"), QString::fromUtf8("০/২"));
    EXPECT_FALSE(card<QPushButton>("splice-wizard-advance")->isEnabled());
    EXPECT_FALSE(card<QPushButton>("splice-wizard-undo")->isEnabled());
    EXPECT_TRUE(card<QPushButton>("splice-wizard-reset")->isEnabled());

    pick({20, 20}, 1);
    pick({150, 80}, 1);
    EXPECT_EQ(text("splice-wizard-count"), QString::fromUtf8("২/২"));
    ASSERT_TRUE(card<QPushButton>("splice-wizard-advance")->isEnabled());
    // Undo takes the count from 2/2 back to 1/2. The redo that follows must restore the second
    // point, or the main button would be off and step 2 could not be reached.
    QTest::mouseClick(card<QPushButton>("splice-wizard-undo"), Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(text("splice-wizard-count"), QString::fromUtf8("১/২"));
    EXPECT_TRUE(card<QPushButton>("splice-wizard-redo")->isEnabled());
    QTest::mouseClick(card<QPushButton>("splice-wizard-redo"), Qt::LeftButton);
    pumpTurns();
    QTest::mouseClick(card<QPushButton>("splice-wizard-advance"), Qt::LeftButton);
    pumpTurns();
    ASSERT_EQ(s.wizardStep(), 2);
    EXPECT_EQ(text("splice-wizard-step"), QString::fromUtf8("২/২"));
    // The count starts again because it now follows the target points. The 2 it is measured
    // against is the number of reference points picked in step 1.
    EXPECT_EQ(text("splice-wizard-count"), QString::fromUtf8("০/২"));
    EXPECT_FALSE(card("splice-wizard-explanation")->property("done").toBool());
    pick({20, 20}, 2);
    // One target point for two reference points leaves a pair incomplete, so the matching cannot
    // be finished yet.
    EXPECT_FALSE(card<QPushButton>("splice-wizard-advance")->isEnabled());
    pick({150, 80}, 2);
    EXPECT_TRUE(card<QPushButton>("splice-wizard-advance")->isEnabled());
    EXPECT_TRUE(card("splice-wizard-explanation")->property("done").toBool());
    // The label is compared with the content function for the same draft, step and method, which
    // ties the widget to the rules tested above without repeating the wording.
    EXPECT_EQ(
        text("splice-wizard-explanation"),
        QString::fromUtf8(
            matchingCardContent(s.project(), *s.jointDraft(), 2, true, false).explanation.c_str()));

    // The snap switch is the project's flag.
    ASSERT_TRUE(s.project().snap);
    QTest::mouseClick(card("splice-wizard-snap"), Qt::LeftButton);
    pumpTurns();
    EXPECT_FALSE(s.project().snap);

    // Closing the card ends the matching.
    QTest::mouseClick(card<QPushButton>("splice-wizard-close"), Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(s.tool(), SplTool::move);
    EXPECT_FALSE(s.jointDraft());
    EXPECT_EQ(card("splice-wizard-card"), nullptr);
}

TEST_F(MatchingCardTest, ALongInstructionIsCutAfterFourLinesWithAnEllipsis) {
    openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    std::string name;
    for (int i = 0; i < 40; ++i) name += "উত্তর পাড়ার পুরনো মৌজা সিট ";
    // With sheet 2 as target, sheet 1 is the only automatic reference, so its name is the one that
    // lengthens the instruction. It is set before the matching starts, so the card is built with
    // it.
    state->updateProject([&](SpliceProject& p) { p.findSheet(1)->name = name; });
    state->startJointMatching();
    press("align-two-points");
    ASSERT_EQ(state->tool(), SplTool::wizard);
    pumpTurns();
    auto* instruction = card<QLabel>("splice-wizard-instruction");
    ASSERT_NE(instruction, nullptr);
    ASSERT_TRUE(instruction->isVisible());
    // What is painted: four lines, the last ending in the ellipsis, each within the label.
    const QStringList lines = instruction->text().split(QLatin1Char('\n'));
    // The label's text already contains the line breaks, so its parts are the lines as they are
    // painted.
    EXPECT_EQ(lines.size(), 4) << instruction->text().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << instruction->text().toStdString();
    const QFontMetrics metrics(instruction->font());
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), instruction->width());
    }
    // Lines 1.2 times the 13.5 px type apart.
    EXPECT_GE(instruction->height(), static_cast<int>(4 * 13.5 * 1.2));
    // Four lines come to 4 * 13.5 * 1.2 = 64.8 px, so together with the check above heights from
    // 64 to 67 are accepted, leaving room for rounding.
    EXPECT_LE(instruction->height(), static_cast<int>(std::ceil(4 * 13.5 * 1.2)) + 2);

    // The long name does not widen its drop-down: the two share the card's width by halves.
    auto* reference = card<QComboBox>("splice-wizard-reference");
    auto* target = card<QComboBox>("splice-wizard-target");
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(target, nullptr);
    // An odd width cannot be halved evenly, hence the one pixel of tolerance.
    EXPECT_NEAR(reference->width(), target->width(), 1);
    EXPECT_LT(reference->geometry().right(), target->geometry().left());
}

TEST_F(MatchingCardTest, TheCardCastsASoftShadow) {
    startWizard("align-two-points");
    pumpTurns();
    QWidget* matching = card("splice-wizard-card");
    ASSERT_NE(matching, nullptr);
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(matching->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->color(), QColor(0, 0, 0, 66));  // black at 26 %
    EXPECT_GT(shadow->blurRadius(), 0);
    // What is painted: just under the card the canvas is darker with the shadow than without.
    QWidget* canvas = matching->parentWidget();
    // Three pixels below the card's last row, in canvas coordinates because geometry() is relative
    // to the parent. The point lies outside the card, where only its shadow can darken the canvas.
    const QPoint below(matching->geometry().center().x(), matching->geometry().bottom() + 3);
    // The canvas is grabbed rather than the card, because the shadow falls outside the card's own
    // rectangle.
    const QImage with = canvas->grab().toImage();
    // Switching the effect off is the only change between the two pictures, so a difference at the
    // point comes from the shadow.
    shadow->setEnabled(false);
    const QImage without = canvas->grab().toImage();
    shadow->setEnabled(true);
    const qreal ratio = with.devicePixelRatio();
    // Widget positions are logical pixels while the image holds device pixels: at a ratio of 2, a
    // point at y = 100 is found in image row 200.
    const QPoint at(qRound(below.x() * ratio), qRound(below.y() * ratio));
    EXPECT_LT(qGray(with.pixel(at)), qGray(without.pixel(at)));
}

TEST_F(MatchingCardTest, StartingAMatchingReplacesThePendingJointWithAFreshOne) {
    startWizard("align-two-points");
    pick({20, 20}, 1);
    // An undone point leaves an entry in the point history. The check below makes sure there is
    // one, so that finding the history empty at the end means something.
    state->undoWizardPoint();
    ASSERT_FALSE(state->pointHistory().empty());
    // The restart and the point after it give the pending joint more state to lose: another
    // reference point and a matching started through a different path.
    state->restartJointMatching(2, 1);
    pick({30, 30}, 1);
    // Starts over for the same sheet, with false choosing the method with more points. Nothing of
    // the pending joint may carry over, even though the sheet id is unchanged: no points,
    // reference choice or history, and the step is 1 again.
    state->startPointMatching(2, false);
    pumpTurns();
    ASSERT_TRUE(state->jointDraft());
    EXPECT_EQ(state->tool(), SplTool::wizard);
    EXPECT_EQ(state->jointDraft()->sheetId, 2);
    EXPECT_TRUE(state->jointDraft()->reference.empty());
    EXPECT_TRUE(state->jointDraft()->target.empty());
    EXPECT_EQ(state->jointDraft()->referenceChoice, std::nullopt);
    // A new draft begins with similarity in the method with more points too.
    EXPECT_EQ(state->jointDraft()->mode, RescAlignMode::similarity);
    EXPECT_FALSE(state->twoPointFit());
    EXPECT_EQ(state->wizardStep(), 1);
    EXPECT_TRUE(state->pointHistory().empty());
    // The card shows the more-points method for the new joint.
    EXPECT_EQ(text("splice-wizard-count"), QString::fromUtf8("০ পয়েন্ট"));
}

TEST_F(MatchingCardTest, TheZoomButtonsCastASoftShadow) {
    startWizard("align-two-points");
    pumpTurns();
    for (const char* key : {"splice-zoom-in", "splice-zoom-out", "splice-zoom-fit"}) {
        QWidget* button = card(key);
        ASSERT_NE(button, nullptr) << key;
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(button->graphicsEffect());
        ASSERT_NE(shadow, nullptr) << key;
        // What is painted: just under the round button the column is darker with the shadow.
        QWidget* column = button->parentWidget();
        // Relative to the column, since the button is its child. Two pixels down is outside the
        // button but still within reach of the shadow.
        const QPoint below(button->geometry().center().x(), button->geometry().bottom() + 2);
        // Grabbing the column's parent puts what lies behind the column into the picture. Cutting
        // it to the column's geometry makes the picture start at the column's corner, so the point
        // above fits without an offset.
        const QImage with = column->parentWidget()->grab(column->geometry()).toImage();
        shadow->setEnabled(false);
        const QImage without = column->parentWidget()->grab(column->geometry()).toImage();
        // The effect is switched on again before the next button is measured, so that each pair of
        // pictures differs by one shadow only.
        shadow->setEnabled(true);
        const qreal ratio = with.devicePixelRatio();
        const QPoint at(qRound(below.x() * ratio), qRound(below.y() * ratio));
        EXPECT_LT(qGray(with.pixel(at)), qGray(without.pixel(at))) << key;
    }
}

TEST_F(MatchingCardTest, MorePointsAskForThreeWhenPressedAtTwo) {
    startWizard("align-more-points");
    pick({20, 20}, 1);
    pick({150, 80}, 1);
    EXPECT_EQ(text("splice-wizard-count"), QString::fromUtf8("২ পয়েন্ট"));
    auto* advance = card<QPushButton>("splice-wizard-advance");
    // The button is on at two points although the method needs three; the minimum is checked on
    // the press, which answers with a message.
    ASSERT_TRUE(advance->isEnabled());
    QTest::mouseClick(advance, Qt::LeftButton);
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("এই পদ্ধতিতে কমপক্ষে ৩টি পয়েন্ট বাছাই করুন।"));
    press("sheet-message-ok");
    // After the message the matching is still in step 1, where a third point can be added.
    EXPECT_EQ(state->wizardStep(), 1);
}

TEST_F(MatchingCardTest, CollapsingMovesTheZoomButtonsUp) {
    startWizard("align-two-points");
    // Reads the position of the column that holds the zoom buttons, afresh on each call, because
    // it changes as the card opens, collapses and closes.
    auto zoomTop = [&] { return card("splice-zoom-in")->parentWidget()->y(); };
    // Under the large card at 200, or lower still where the card lays out taller, never under it.
    const QWidget* large = card("splice-wizard-card");
    ASSERT_NE(large, nullptr);
    // bottom() is the card's last row, so + 1 is the first row under it and + 8 the gap. A card
    // whose last row is 180 gives 189, so 200 applies; one ending at 220 pushes the column to 229.
    EXPECT_EQ(zoomTop(), std::max(200, large->geometry().bottom() + 1 + 8));
    EXPECT_TRUE(card("splice-wizard-explanation"));
    QTest::mouseClick(card<QPushButton>("splice-wizard-collapse"), Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(state->wizardCardCollapsed());
    EXPECT_EQ(zoomTop(), 70);
    // The collapsed card has no explanation at all; the lookup finds nothing rather than a hidden
    // label.
    EXPECT_FALSE(card("splice-wizard-explanation"));
    // The size is kept for the next matching.
    QTest::mouseClick(card<QPushButton>("splice-wizard-close"), Qt::LeftButton);
    pumpTurns();
    // Without a matching there is no card to avoid, so the column returns to 10 even though the
    // collapsed state is still remembered.
    EXPECT_EQ(zoomTop(), 10);
    state->startJointMatching();
    press("align-two-points");
    EXPECT_TRUE(state->wizardCardCollapsed());
    EXPECT_EQ(zoomTop(), 70);
}

TEST_F(MatchingCardTest, TheDropDownsRestartTheMatching) {
    openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    state->updateProject([](SpliceProject& p) {
        // Being joined is what lets sheet 2 serve as a reference beside sheet 1. The sheet added
        // next gets id 3 and has to exist before an image is loaded into it.
        p.findSheet(2)->joined = true;
        p.addSheet();
    });
    load(3, "three.png", 3);
    state->updateProject([](SpliceProject& p) { p.addSheet(); });  // sheet 4, no image
    SpliceWorkspace& s = *state;
    // Names sheet 3 as the target explicitly, because sheet 2 could be matched again as well.
    s.startJointMatching(3);
    press("align-two-points");
    // Gives the draft a point to lose, so that the empty reference list below shows that the
    // matching really restarted.
    pick({20, 20}, 1);
    auto* reference = card<QComboBox>("splice-wizard-reference");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->count(), 3);  // automatic, sheet 1, sheet 2; sheet 4 has no image
    EXPECT_EQ(card<QComboBox>("splice-wizard-target")->count(), 2);
    // Setting the index from code does not make a combo box emit activated, which Qt reserves for
    // a choice by the user. The test therefore emits it itself. Entry 2 is sheet 2, after the
    // automatic entry and sheet 1.
    reference->setCurrentIndex(2);
    emit reference->activated(2);
    pumpTurns();
    ASSERT_TRUE(s.jointDraft());
    EXPECT_EQ(s.jointDraft()->referenceChoice, std::optional<std::int64_t>(2));
    EXPECT_TRUE(s.jointDraft()->reference.empty());
    EXPECT_EQ(text("splice-wizard-instruction"),
              QString::fromStdString(s.project().findSheet(2)->name) +
                  QString::fromUtf8(" থেকে পয়েন্ট বাছাই করুন"));
    // The drop-down is looked up again instead of through the earlier pointer, so the check holds
    // for whichever widget the card shows after the restart.
    EXPECT_EQ(card<QComboBox>("splice-wizard-reference")->currentIndex(), 2);

    auto* target = card<QComboBox>("splice-wizard-target");
    // The target list has no automatic entry, so index 0 is already a sheet: sheet 2, followed by
    // sheet 3.
    target->setCurrentIndex(0);
    emit target->activated(0);
    pumpTurns();
    EXPECT_EQ(s.jointDraft()->sheetId, 2);
    // The chosen reference was sheet 2, which is now the target. A new target clears the choice
    // and goes back to the automatic references, so a sheet is not matched against itself.
    EXPECT_FALSE(s.jointDraft()->referenceChoice);
    EXPECT_EQ(s.wizardStep(), 1);
}

}  // namespace
}  // namespace quillmark::sheets
