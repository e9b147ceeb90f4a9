// The division step of the quadrilateral page on an offscreen window: the panel and its results
// table by control keys, typing in a share field without losing it, the owner count, the cut
// choice with the smart pattern, the road, the per-part details switch, the part editor as one
// undo step, and the output check's refusal.
#include "tools/tetrawise/screens/tw_division_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "framework/text_field.h"
#include "shell/panels/choices.h"
#include "shell/panels/pressable_card.h"
#include "shell/panels/steppers.h"
#include "storage/files/storage_folders.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/tetrawise/screens/tw_text_support.h"
#include "tools/tetrawise/screens/tetrawise_screen.h"
#include "tools/tetrawise/screens/tw_number_field.h"
#include "tools/tetrawise/screens/tw_part_editor.h"
#include "tools/tetrawise/solver/tw_division_step.h"
#include "tools/tetrawise/solver/tw_figure_painter.h"
#include "tools/tetrawise/solver/tw_number_text.h"

using namespace quillmark;
using namespace quillmark::tetrawise;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;
using quillmark::testing::u;

namespace {

// The page in a kit window without an app data folder, on the division step of a 100 x 50 ft
// rectangle (solved by the Brahmagupta formula, so exact).
struct DivisionPage {
    // The window is declared after the home and the scripted native side, so it is destroyed
    // before them even without the destructor's explicit reset.
    quillmark::testing::TemporaryHome home;
    quillmark::testing::ScriptedNative native;
    std::unique_ptr<KitWindow> window;
    // Borrowed from the screen placed in the window, so it must not be used once the window has
    // been reset.
    TwPageState* state = nullptr;

    // With divide set to false the page stays as it opens, with no sides entered; the output
    // check's refusal needs that state.
    explicit DivisionPage(bool divide = true) {
        storage::forgetAppDataFolder();
        // The scripted failure has to be in place before the window and page are built, so that a
        // lookup of the data folder during their construction already fails.
        native.fail("quillmark/app_dir", "getFilesDir", "native-file-error", "no folder");
        window = std::make_unique<KitWindow>(QSize(520, 1600));
        auto* screen = window->place(new TwPage(), true);
        state = screen->pageState();
        pumpTurns();
        if (!divide) return;
        // The sides, the method and the step change go into one edit. Tests that count undo steps
        // take their own baseline afterwards, so this setup does not disturb them.
        state->applyTwEdit([](TwSolver& s) {
            for (const auto& [side, t] :
                 {std::pair{"N", "100"}, {"S", "100"}, {"E", "50"}, {"W", "50"}}) {
                setTwSideInput(s, side, t);
            }
            // For sides 100, 100, 50 and 50 the half perimeter is 150, and the root of 50 x 50 x
            // 100 x 100 is 5,000 sq ft, the area behind the expected figures below.
            setTwDiagMethod(s, "brahmagupta");
            goToTwStep(s, 4);
        });
        pumpTurns();
    }
    ~DivisionPage() {
        // The window goes first, while the folder state it was built under still holds; the folder
        // is then forgotten again so that nothing carries over to the next test.
        window.reset();
        storage::forgetAppDataFolder();
    }

    // Gives null when there is no match, and the tests rely on that to check that a widget is
    // absent. Name a widget class to get a typed pointer.
    template <class W = QWidget>
    W* find(const QString& key) const {
        return findByKey<W>(window->window.get(), key);
    }
    // A missing label and an empty one both give an empty string, so use find() to check that a
    // label is absent.
    QString text(const QString& key) const {
        auto* l = find<QLabel>(key);
        return l ? l->text() : QString();
    }
    // The assertion leaves this helper but not the calling test, which goes on to its next line
    // with the failure recorded. The pump afterwards lets queued rebuilds finish before the caller
    // looks at the page.
    void click(const QString& key) {
        QWidget* w = find(key);
        ASSERT_TRUE(w) << key.toStdString();
        tap(w);
        pumpTurns();
    }
    // Walks along the middle line of the control one pixel at a time until segmentAt() reports the
    // wanted index, then clicks there. This way the tests depend on neither the widths of the
    // segments nor their captions. Indexes count from 0.
    void choose(const QString& key, int segment) {
        auto* choice = find<SegmentedChoice>(key);
        ASSERT_TRUE(choice) << key.toStdString();
        for (int x = 1; x < choice->width(); ++x) {
            const QPoint at(x, choice->height() / 2);
            if (choice->segmentAt(at) == segment) {
                QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, at);
                pumpTurns();
                return;
            }
        }
        FAIL() << "no segment " << segment;
    }
    // Takes the short key, such as "share-0" or "len-1", whose number is the owner's index from 0.
    // Gives null when the page has no such field.
    framework::TextField* field(const char* key) const {
        return find<framework::TextField>(QStringLiteral("tw-div-field-") +
                                          QString::fromLatin1(key));
    }
    // Dereferences the division without a check, so it needs a page that has reached the division
    // step. It reads the solver afresh at each call, so a check after an edit sees the new values.
    const TwDivisionSpec& spec() const { return *state->solver().state.division; }
    // Tests compare this with a count taken earlier and do not expect an absolute number, because
    // the setup may already have added steps.
    std::size_t undoSteps() const { return state->history().undoStack().size(); }
};

// One shatak is 435.6 sq ft, so a part of 2,500 sq ft gives 5.739 in Bengali digits with three
// decimals.
std::string shatak(double sqft) {
    return formatBengaliFixed(3, sqft / 435.6);
}

}  // namespace

TEST(TetrawiseDivisionStep, PanelShowsTheResultsTableByKeys) {
    DivisionPage page;
    const TwSolver& solver = page.state->solver();
    // Steps are numbered so that 4 is the division step; the constructor's goToTwStep() must have
    // been accepted for the rest to mean anything.
    ASSERT_EQ(solver.state.currentStep, 4);
    ASSERT_TRUE(page.find(QStringLiteral("tw-division-panel")));
    ASSERT_TRUE(solver.divisionResult);
    const auto& parts = solver.divisionResult->parts;
    // A fresh division has two parts. This must be an assertion, since the loop below indexes both
    // of them.
    ASSERT_EQ(parts.size(), 2u);
    for (std::size_t j = 0; j < 2; ++j) {
        // Cell keys are row then column: 0 is the name, 1 shatak, 2 katha, 3 square feet and 4 the
        // percentage.
        const QString row = QStringLiteral("tw-div-row-%1-").arg(j);
        EXPECT_EQ(page.text(row + "0"), u(parts[j].name));
        EXPECT_EQ(page.text(row + "1"), u(shatak(parts[j].area)));
        // A katha is 720 sq ft, so each half of the plot shows 2,500 / 720 = 3.472.
        EXPECT_EQ(page.text(row + "2"), u(formatBengaliFixed(3, parts[j].area / 720)));
        EXPECT_EQ(page.text(row + "3"), u(formatBengaliFixed(0, parts[j].area)));
        EXPECT_EQ(page.text(row + "4"), u("৫০.০"));
    }
    EXPECT_EQ(page.text(QStringLiteral("tw-div-total-0")), u("মোট"));
    // The whole plot in shatak: 5,000 / 435.6 = 11.478.
    EXPECT_EQ(page.text(QStringLiteral("tw-div-total-1")), u("১১.৪৭৮"));
    EXPECT_EQ(page.text(QStringLiteral("tw-div-total-3")), u("৫০০০"));
    EXPECT_EQ(page.text(QStringLiteral("tw-div-total-4")), u("১০০"));
    // Without a road the table has no road row; RoadModeWidthAndRows checks the same key once
    // there is one.
    EXPECT_FALSE(page.find(QStringLiteral("tw-div-road-0-0")));
    EXPECT_EQ(page.text(QStringLiteral("tw-div-status-text")),
              u("হিসাব মিলেছে: ২ ভাগ = মোট ১১.৪৭৮ শতক"));
    EXPECT_EQ(page.find(QStringLiteral("tw-div-status"))->property("tone").toString(),
              QStringLiteral("balanced"));
    EXPECT_TRUE(page.find(QStringLiteral("tw-div-figure")));
    EXPECT_TRUE(page.find(QStringLiteral("tw-div-next")));
    // The owners' heading in the equal mode, and no share fields.
    EXPECT_EQ(page.text(QStringLiteral("tw-div-owners")), u("মালিকদের নাম"));
    EXPECT_FALSE(page.field("share-0"));
}

TEST(TetrawiseDivisionStep, DetailsSwitchIsAViewSwitch) {
    DivisionPage page;
    // Taken before the first toggle and compared after the card has opened, to show that opening
    // the details is not recorded as an edit.
    const std::size_t steps = page.undoSteps();
    EXPECT_FALSE(page.find(QStringLiteral("tw-div-details-card")));
    page.click(QStringLiteral("tw-div-details-toggle"));
    EXPECT_TRUE(page.state->showDivisionDetails());
    // The state changes at once but the card may need more turns of the event loop to appear, so
    // the test waits for it. The same holds for its removal below.
    ASSERT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-div-details-card")) != nullptr; }));
    EXPECT_EQ(page.text(QStringLiteral("tw-div-detail-0-name")), u("প্লট ১"));
    EXPECT_EQ(page.text(QStringLiteral("tw-div-detail-1-badge")), u("প্লট #২"));
    // Rails from the west: the first edge of a part is named by the division side.
    EXPECT_EQ(page.text(QStringLiteral("tw-div-detail-0-edge-0")), u("পশ্চিম (W)"));
    // Coordinates are expected in Latin digits with two decimals, unlike the Bengali digits in the
    // table. The first corner of the first part is the origin.
    EXPECT_EQ(page.text(QStringLiteral("tw-div-detail-0-point-0-value")),
              QStringLiteral("0.00, 0.00"));
    // The parts here have four corners, so they have diagonals; a triangle has none, as a later
    // test shows.
    EXPECT_TRUE(page.find(QStringLiteral("tw-div-detail-0-diag-x")));
    EXPECT_EQ(page.undoSteps(), steps);
    page.click(QStringLiteral("tw-div-details-toggle"));
    EXPECT_FALSE(page.state->showDivisionDetails());
    EXPECT_TRUE(
        pumpUntil([&] { return page.find(QStringLiteral("tw-div-details-card")) == nullptr; }));
}

// The result card's figure is the plot drawn to fit from the page's solver, and it follows the
// page's revision: a view change that leaves the division as it was reaches it too.
TEST(TetrawiseDivisionStep, TheResultFigureIsTheFitFigureAtThePagesRevision) {
    DivisionPage page;
    auto* figure = dynamic_cast<TwFitFigurePainter*>(page.find(QStringLiteral("tw-div-figure")));
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->revision(), page.state->revision());

    // The fit button resets the view only: the cards stay and the figure takes the new revision.
    const int before = page.state->revision();
    page.click(QStringLiteral("tw-fit"));
    ASSERT_GT(page.state->revision(), before);
    // The same pointer means the card was not rebuilt, so the new revision must have reached the
    // existing figure and not merely a fresh copy of it.
    ASSERT_EQ(page.find(QStringLiteral("tw-div-figure")), figure);
    EXPECT_EQ(figure->revision(), page.state->revision());

    // The expected picture is painted directly from the solver at the figure's own size, then
    // compared pixel by pixel. Antialiasing has to match the widget's painting, or the edges of
    // the lines would differ.
    QImage expected(figure->size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read for the comparison.
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        paintQuadFigure(painter, QSizeF(figure->size()), page.state->solver(), {}, true);
    }
    // Converting to the expected format matters because images in different formats do not compare
    // as equal, even when they look alike.
    const QImage drawn = figure->grab().toImage().convertToFormat(expected.format());
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_TRUE(drawn == expected);
}

TEST(TetrawiseDivisionStep, TypingAShareKeepsItsFieldAndIsOneUndoStep) {
    DivisionPage page;
    page.choose(QStringLiteral("tw-div-share-mode"), 2);  // percent
    ASSERT_EQ(page.spec().shareMode, TwShareMode::percent);
    // Choosing percent fills the first share from the present equal parts, 100 / 2 = 50.00, and
    // leaves the last owner's share empty because it is worked out as the rest.
    EXPECT_EQ(page.spec().owners[0].share, "৫০.০০");
    EXPECT_EQ(page.spec().owners[1].share, "");
    // The last owner gets the rest box, not a field.
    EXPECT_FALSE(page.field("share-1"));
    EXPECT_EQ(page.text(QStringLiteral("tw-div-rest-1")), u("৫০.০০%"));

    framework::TextField* share = page.field("share-0");
    ASSERT_TRUE(share);
    const std::size_t steps = page.undoSteps();
    share->setFocus();
    // With the old text selected, the typed digits replace "50.00" and are not added to it.
    share->selectAll();
    // Two key presses, each of which can change the solver and refresh the page. The checks below
    // require the field and its focus to last through both, and both to land in one undo step. The
    // digits are typed in Latin and come out in Bengali.
    QTest::keyClicks(share, QStringLiteral("30"));
    pumpTurns();
    EXPECT_EQ(page.field("share-0"), share);  // the same field survives the rebuilds
    EXPECT_EQ(share->text(), u("৩০"));
    EXPECT_TRUE(share->hasFocus());
    EXPECT_EQ(page.spec().owners[0].share, "৩০");
    EXPECT_EQ(page.undoSteps(), steps + 1);
    // The rest box follows the typed share: 100 - 30 = 70, shown with two decimals here and one in
    // the table.
    EXPECT_EQ(page.text(QStringLiteral("tw-div-rest-1")), u("৭০.০০%"));
    EXPECT_EQ(page.text(QStringLiteral("tw-div-row-1-4")), u("৭০.০"));
}

TEST(TetrawiseDivisionStep, OwnerCountAndNames) {
    DivisionPage page;
    auto* stepper = page.find<RangeStepper>(QStringLiteral("tw-div-count"));
    ASSERT_TRUE(stepper);
    // One press takes the count from 2 to 3. The new owner has index 2, while the default name
    // counts from 1 and so ends in 3.
    tap(stepper->plusButton());
    pumpTurns();
    EXPECT_EQ(page.spec().count, 3);
    ASSERT_TRUE(page.field("name-2"));
    EXPECT_EQ(page.field("name-2")->text(), u("প্লট ৩"));
    EXPECT_EQ(page.state->solver().state.partitions.size(), 3u);

    // Emptying a name gives the owner the default name; the field stays as typed.
    framework::TextField* name = page.field("name-0");
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    pumpTurns();
    // The stored name falls back to the default while the field stays empty. Writing the default
    // back into the field would stop the user from clearing it to type a new name.
    EXPECT_EQ(page.spec().owners[0].name, "প্লট ১");
    EXPECT_EQ(page.field("name-0")->text(), QString());
    // Range 0 to 0 inserts into the empty field, so the stored name goes from the default straight
    // to the typed one.
    page.field("name-0")->replaceRangeByKeyboard(0, 0, u("করিম"));
    pumpTurns();
    EXPECT_EQ(page.spec().owners[0].name, "করিম");
    EXPECT_EQ(page.text(QStringLiteral("tw-div-row-0-0")), u("করিম"));
}

TEST(TetrawiseDivisionStep, CutChoiceAndSmartPattern) {
    DivisionPage page;
    ASSERT_TRUE(page.find(QStringLiteral("tw-div-smart")));
    EXPECT_EQ(page.find(QStringLiteral("tw-div-smart"))->property("title").toString(),
              u("সেরা দিক: পশ্চিম থেকে · ১০০%"));
    // In the rails cut a side's note is its score in percent; once the parallel cut is chosen the
    // same note holds a plain word for a side.
    EXPECT_EQ(page.find(QStringLiteral("tw-div-side-N"))->property("note").toString(), u("৭৪%"));
    EXPECT_TRUE(page.find(QStringLiteral("tw-div-insight")));

    page.click(QStringLiteral("tw-div-cut-parallel-tap"));
    EXPECT_EQ(page.spec().cut, TwCutMode::parallel);
    // The smart suggestion and the insight belong to the rails cut, so both must go when another
    // cut is chosen.
    EXPECT_FALSE(page.find(QStringLiteral("tw-div-smart")));
    EXPECT_FALSE(page.find(QStringLiteral("tw-div-insight")));
    EXPECT_EQ(page.find(QStringLiteral("tw-div-side-N"))->property("note").toString(), u("বাহু"));

    page.click(QStringLiteral("tw-div-cut-rails-tap"));
    page.click(QStringLiteral("tw-div-side-N"));
    page.click(QStringLiteral("tw-div-reverse"));
    EXPECT_EQ(page.spec().side, "N");
    EXPECT_TRUE(page.spec().reverse);
    // Side N with reverse set makes the solver divide from the opposite side, S, while the spec
    // still keeps the chosen N and the flag apart.
    EXPECT_EQ(page.state->solver().state.divSide, "S");
    // The suggestion has to overwrite both the side and the reverse flag. If the flag stayed set,
    // W would be turned into its opposite and the division would not start from the suggested
    // side.
    page.click(QStringLiteral("tw-div-smart"));
    EXPECT_EQ(page.spec().side, "W");
    EXPECT_FALSE(page.spec().reverse);

    page.click(QStringLiteral("tw-div-cut-corner-tap"));
    page.click(QStringLiteral("tw-div-corner-C"));
    EXPECT_EQ(page.spec().corner, "C");
    EXPECT_EQ(page.text(QStringLiteral("tw-div-direction-sub")), u("C কোণা থেকে"));
}

TEST(TetrawiseDivisionStep, FrontageCutFillsLengthsFromTheParts) {
    DivisionPage page;
    page.click(QStringLiteral("tw-div-cut-sideLength-tap"));
    ASSERT_EQ(page.spec().cut, TwCutMode::sideLength);
    // Two squares laid from the west: the first owner's frontage along the north side is 50 ft.
    EXPECT_EQ(page.spec().owners[0].length, "৫০");
    // The last owner's length stays empty because that owner takes what is left; the page shows a
    // rest box there and no field.
    EXPECT_EQ(page.spec().owners[1].length, "");
    ASSERT_TRUE(page.field("len-0"));
    EXPECT_EQ(page.field("len-0")->text(), u("৫০"));
    // The frontage is typed into the screens' one number field, its unit inside the box.
    auto* frontage = dynamic_cast<TwNumberField*>(page.field("len-0"));
    ASSERT_NE(frontage, nullptr);
    ASSERT_NE(frontage->suffixLabel(), nullptr);
    EXPECT_EQ(frontage->suffixLabel()->text(), u("ফুট.ইঞ্চি"));
    EXPECT_EQ(dynamic_cast<TwNumberField*>(page.field("name-0")), nullptr) << "names are text";
    EXPECT_TRUE(page.find(QStringLiteral("tw-div-rest-length-1")));
    EXPECT_FALSE(page.field("len-1"));

    // A typed frontage is kept when the method is chosen again.
    page.click(QStringLiteral("tw-div-cut-rails-tap"));
    framework::TextField* length = page.field("len-0");
    // Either outcome is accepted here: the field may be gone or kept but hidden. What matters is
    // that the user cannot see it under the rails cut.
    ASSERT_FALSE(length && length->isVisibleTo(page.window->window.get()));
    // Sets the length while its field is out of view. 12 differs from the 50 that would be filled
    // from the parts, so the checks below can tell a kept value from a refilled one.
    page.state->applyTwEdit([](TwSolver& s) { s.state.division->owners[0].length = "১২"; });
    pumpTurns();
    page.click(QStringLiteral("tw-div-cut-sideLength-tap"));
    EXPECT_EQ(page.spec().owners[0].length, "১২");
    EXPECT_EQ(page.field("len-0")->text(), u("১২"));
}

// In the part editor the frontage is named by its label (the side and the feet.inch form); the
// field itself carries only its hint, and a typed frontage is applied to the owner.
TEST(TetrawiseDivisionStep, PartEditorFrontageFieldCarriesOnlyItsHint) {
    DivisionPage page;
    page.click(QStringLiteral("tw-div-cut-sideLength-tap"));
    ASSERT_EQ(page.spec().cut, TwCutMode::sideLength);
    // The dot for an owner opens the part editor on that owner; the number is the index from 0.
    page.click(QStringLiteral("tw-div-dot-0"));
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-part-editor")) != nullptr; }));
    EXPECT_TRUE(page.text(QStringLiteral("tw-part-length-label"))
                    .endsWith(u(" বাহু বরাবর মাপ (ফুট.ইঞ্চি)")));
    auto* frontage = dynamic_cast<TwNumberField*>(page.find(QStringLiteral("tw-part-length")));
    ASSERT_NE(frontage, nullptr);
    EXPECT_EQ(frontage->placeholderText(), u("২০.৬"));
    // In the editor the label already gives the unit, so the field has no suffix, unlike the same
    // kind of field on the panel.
    EXPECT_EQ(frontage->suffixLabel(), nullptr);
    EXPECT_EQ(frontage->text(), u("৫০"));
    // Saves a picture of the editor when the variable names a folder. No check depends on it, and
    // a normal run skips it.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        page.find(QStringLiteral("tw-part-editor"))
            ->grab()
            .save(dir + "/tetrawise-part-frontage.png");
    // The range covers the whole present text, so 50 is replaced by 40. The owner's length is
    // checked after the OK button has closed the editor.
    frontage->replaceRangeByKeyboard(0, static_cast<int>(frontage->text().size()), u("৪০"));
    page.click(QStringLiteral("tw-part-ok"));
    EXPECT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-part-editor")) == nullptr; }));
    EXPECT_EQ(page.spec().owners[0].length, "৪০");
    // The last owner takes the rest: no frontage field in that owner's editor.
    page.click(QStringLiteral("tw-div-dot-1"));
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-part-editor")) != nullptr; }));
    EXPECT_EQ(page.find(QStringLiteral("tw-part-length")), nullptr);
    page.click(QStringLiteral("tw-part-close"));
    EXPECT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-part-editor")) == nullptr; }));
}

TEST(TetrawiseDivisionStep, RoadModeWidthAndRows) {
    DivisionPage page;
    page.choose(QStringLiteral("tw-div-road-mode"), 1);  // along a side
    EXPECT_EQ(page.spec().road, TwRoadMode::side);
    // Turning the road on gives a width of 10 without any typing, and the field shows the same
    // number.
    EXPECT_DOUBLE_EQ(page.spec().roadWidth, 10);
    ASSERT_TRUE(page.field("road"));
    EXPECT_EQ(page.field("road")->text(), u("১০"));
    EXPECT_EQ(page.text(QStringLiteral("tw-div-road-0-0")), u("রাস্তা ১"));
    // The road has no owner and so no percentage; its cell in that column holds a dash.
    EXPECT_EQ(page.text(QStringLiteral("tw-div-road-0-4")), u("—"));
    EXPECT_TRUE(page.text(QStringLiteral("tw-div-status-text")).contains(u(" + রাস্তা")));
    page.choose(QStringLiteral("tw-div-road-mode"), 0);
    EXPECT_EQ(page.spec().road, TwRoadMode::none);
    // Turning the road off changes the mode but keeps the width, so the user's number is there
    // when the road is chosen again.
    EXPECT_DOUBLE_EQ(page.spec().roadWidth, 10);
    // The field waits hidden for the road to come back.
    EXPECT_FALSE(page.field("road") && page.field("road")->isVisibleTo(page.window->window.get()));
}

TEST(TetrawiseDivisionStep, PartEditorAppliesAsOneUndoStep) {
    DivisionPage page;
    const std::size_t steps = page.undoSteps();
    page.click(QStringLiteral("tw-div-dot-0"));
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-part-editor")) != nullptr; }));
    EXPECT_EQ(page.text(QStringLiteral("tw-part-title")), u("ভাগ ১"));
    auto* name = page.find<framework::TextField>(QStringLiteral("tw-part-name"));
    ASSERT_TRUE(name);
    name->replaceRangeByKeyboard(0, static_cast<int>(name->text().size()), u("রহিম"));
    page.click(QStringLiteral("tw-part-colour-3"));
    // The choice is marked in the editor before OK is pressed; the owner's colour is checked after
    // it.
    EXPECT_TRUE(page.find(QStringLiteral("tw-part-colour-3"))->property("chosen").toBool());
    EXPECT_TRUE(page.find(QStringLiteral("tw-part-figures")));
    page.click(QStringLiteral("tw-part-ok"));
    EXPECT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-part-editor")) == nullptr; }));
    EXPECT_EQ(page.spec().owners[0].name, "রহিম");
    // The number in the colour's key is its index in the palette, from 0.
    EXPECT_EQ(page.spec().owners[0].color, twOwnerPalette[3]);
    // The name and the colour were both changed, yet one step is added, so a single undo takes
    // back the whole visit to the editor.
    EXPECT_EQ(page.undoSteps(), steps + 1);
    EXPECT_EQ(page.text(QStringLiteral("tw-div-row-0-0")), u("রহিম"));

    page.state->undoTwEdit();
    pumpTurns();
    EXPECT_EQ(page.spec().owners[0].name, "প্লট ১");
    // Undo must reach the visible field as well as the solver, or the page would go on showing the
    // removed name.
    EXPECT_EQ(page.field("name-0")->text(), u("প্লট ১"));

    // An index outside the owners opens nothing.
    page.state->openTwPartEditor(2);
    pumpTurns();
    EXPECT_FALSE(page.find(QStringLiteral("tw-part-editor")));

    // Closing changes nothing.
    page.click(QStringLiteral("tw-div-row-1-1"));
    ASSERT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-part-close")) != nullptr; }));
    page.click(QStringLiteral("tw-part-close"));
    EXPECT_TRUE(pumpUntil([&] { return page.find(QStringLiteral("tw-part-editor")) == nullptr; }));
    // The undo above brought the count back to its starting value, so equality here shows that
    // opening and closing the editor added no step.
    EXPECT_EQ(page.undoSteps(), steps);
}

TEST(TetrawiseDivisionStep, OutputCheckRefusesARoughFigure) {
    DivisionPage rough(false);
    EXPECT_FALSE(rough.state->checkTwOutputReady());
    EXPECT_EQ(rough.window->messageText(), u(kTwRoughOutputMessage));
    // The refusal is shown as a message of the window and is not added to the solver's own
    // messages.
    EXPECT_TRUE(rough.state->solver().messages.empty());

    DivisionPage page;
    std::vector<std::string> kinds;
    // The callback stands in for the real output and records which kind was asked for, so the test
    // can see what a tile requests without producing anything.
    page.state->setTwDivisionOutput([&kinds](const std::string& kind) { kinds.push_back(kind); });
    EXPECT_TRUE(page.state->checkTwOutputReady());
    auto* tiles = page.find<ActionTileRow>(QStringLiteral("tw-div-outputs-2"));
    ASSERT_TRUE(tiles);
    tap(tiles->tile(1));
    // Comparing the whole list also proves that one tap makes exactly one request.
    EXPECT_EQ(kinds, std::vector<std::string>{"desk"});
}

TEST(TetrawiseDivisionStep, DetailsOfATriangleAndOfAnEngineDivision) {
    quillmark::testing::KitWindow window;  // an application for the widgets
    // The state is filled by hand and goes straight to the card builder, so no page or solver
    // takes part and the shapes can be ones that the rectangle would not give.
    TwWorkState state;
    state.divSide = "E";
    TwPart triangle;
    triangle.name = "ত্রিভুজ";
    // Zero makes the card work out the area itself: 30 x 40 / 2 = 600 sq ft, the value checked
    // below.
    triangle.computedSqft = 0;  // the area comes from the points
    triangle.geometry = TwPolygon{{0, 0}, {30, 0}, {0, 40}};
    state.partitions.push_back(triangle);
    TwPart square;
    square.name = "বর্গ";
    square.computedSqft = 100;
    square.geometry = TwPolygon{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    state.partitions.push_back(square);

    const auto labelText = [](QWidget* root, const QString& key) {
        auto* l = findByKey<QLabel>(root, key);
        return l ? l->text() : QString();
    };
    // Without settings the side names of the division side apply to a four-cornered part.
    std::unique_ptr<QWidget> card(buildTwDivisionDetailsCard(state));
    EXPECT_EQ(labelText(card.get(), QStringLiteral("tw-div-detail-1-edge-0")), u("পূর্ব (E)"));
    // The diagonal of the 10 ft square is 14.142 ft, that is 14 feet and 1.7 inches, rounded to
    // 14'2".
    EXPECT_EQ(labelText(card.get(), QStringLiteral("tw-div-detail-1-diag-y-value")), u("১৪'২\""));
    EXPECT_EQ(labelText(card.get(), QStringLiteral("tw-div-detail-0-sqft")), u("বর্গফুট: ৬০০.০০০"));

    // An engine division names edges by number; a triangle has three and no diagonals.
    state.division = TwDivisionSpec{};
    state.division->cut = TwCutMode::parallel;
    card.reset(buildTwDivisionDetailsCard(state));
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(labelText(card.get(), QStringLiteral("tw-div-detail-0-edge-%1").arg(e)),
                  u("বাহু-") + u(formatBengaliNumber(e + 1)));
    }
    EXPECT_FALSE(findByKey<QLabel>(card.get(), QStringLiteral("tw-div-detail-0-edge-3")));
    EXPECT_FALSE(findByKey<QLabel>(card.get(), QStringLiteral("tw-div-detail-0-diag-x")));
    // Edge 1 runs from (30, 0) to (0, 40), so its length is the root of 900 + 1,600, which is 50
    // ft.
    EXPECT_EQ(labelText(card.get(), QStringLiteral("tw-div-detail-0-edge-1-value")), u("৫০'"));
    EXPECT_EQ(labelText(card.get(), QStringLiteral("tw-div-detail-0-point-2-value")),
              QStringLiteral("0.00, 40.00"));
}

TEST(TetrawiseDivisionStep, AreaUnitClearsAndRefillsTheShares) {
    DivisionPage page;
    page.choose(QStringLiteral("tw-div-share-mode"), 3);  // area
    ASSERT_EQ(page.spec().shareMode, TwShareMode::area);
    EXPECT_EQ(page.spec().owners[0].share, "৫.৭৩৯");  // half of 5,000 sq ft in shatak, rounded down
    // A share of 1 matches no equal split, so it shows what the unit change does: converted it
    // would be 435.6 / 720 = 0.605 katha, refilled it is 3.472.
    page.state->applyTwEdit([](TwSolver& s) { s.state.division->owners[0].share = "১"; });
    pumpTurns();
    auto* units = page.find<ChoiceChipRow>(QStringLiteral("tw-div-unit"));
    ASSERT_TRUE(units);
    EXPECT_EQ(units->selected(), 0);
    tap(units->chip(1));  // katha
    pumpTurns();
    EXPECT_EQ(page.spec().areaUnit, "katha");
    // The typed share was cleared first, so the shares are refilled: 2,500 sq ft in katha.
    EXPECT_EQ(page.spec().owners[0].share, "৩.৪৭২");
    EXPECT_EQ(page.spec().owners[1].share, "");
    EXPECT_EQ(page.field("share-0")->text(), u("৩.৪৭২"));
}

// The share field beside its unit: the unit sits in the field without the field's own inner
// padding, so the whole share stays readable (a share cut to ".739" reads as another number).
TEST(TetrawiseDivisionStep, TheShareFieldShowsTheWholeShareBesideItsUnit) {
    DivisionPage page;
    // Compares the room left for text in the first share field with the width of its text. Call it
    // again after each change of mode or unit, since both the number and the unit label change.
    auto fits = [&](const char* what) {
        auto* field = page.field("share-0");
        ASSERT_TRUE(field) << what;
        auto* unit = field->findChild<QLabel*>();
        ASSERT_TRUE(unit) << what;
        field->grab();  // laid out and painted as on screen
        const QFontMetricsF unitMetrics(unit->font());
        // The label may be at most 4 pixels wider than its own text rounded up, which leaves no
        // place for inner padding that would take room from the number.
        EXPECT_LE(unit->width(), std::ceil(unitMetrics.horizontalAdvance(unit->text())) + 4)
            << what << ": " << unit->text().toStdString();
        QStyleOptionFrame option;
        option.initFrom(field);
        option.rect = field->rect();
        // With no frame width in the option, the style is asked for the contents of a frameless
        // field.
        option.lineWidth = 0;
        const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option,
                                                               field);
        const QMargins margins = field->textMargins();
        // The text margins come off the contents because text is not drawn there; what remains has
        // to hold the whole share.
        const double room = contents.width() - margins.left() - margins.right();
        EXPECT_GE(room, QFontMetricsF(field->font()).horizontalAdvance(field->text()))
            << what << ": " << field->text().toStdString();
    };
    page.choose(QStringLiteral("tw-div-share-mode"), 2);  // percent: 50.00
    ASSERT_EQ(page.spec().owners[0].share, "৫০.০০");
    fits("percent");
    page.choose(QStringLiteral("tw-div-share-mode"), 3);  // area in shatak: 5.739
    ASSERT_EQ(page.spec().owners[0].share, "৫.৭৩৯");
    fits("shatak");
    auto* units = page.find<ChoiceChipRow>(QStringLiteral("tw-div-unit"));
    ASSERT_TRUE(units);
    for (int i : {1, 2}) {  // katha 3.472, ojutangsho 573.92
        tap(units->chip(i));
        pumpTurns();
        // Looked up again because the unit change can rebuild the panel, and the next pass must
        // not tap through an old pointer.
        units = page.find<ChoiceChipRow>(QStringLiteral("tw-div-unit"));
        ASSERT_TRUE(units);
        // The unit's name labels a failure. The ojutangsho share is the tighter case of the two,
        // one digit longer than the katha share.
        fits(page.spec().areaUnit.c_str());
    }
    page.choose(QStringLiteral("tw-div-share-mode"), 1);  // ratio, unit "অংশ"
    ASSERT_EQ(page.spec().shareMode, TwShareMode::ratio);
    fits("ratio");
}
