// The automatic division panel through a real workspace with a solved rectangle: the share
// count field, the allocation modes, the start side and reference line texts, the sub-plot scope
// texts, generating (one undo step, every run from the same sub-plots), a target that is gone,
// and the hand-over to the pick tool and the dialog that holds the panel.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "division_panel_support.h"
#include "freeform/partition/auto_division_panel.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/pattern_preview.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::testing {
namespace {

using freeform::AutoDivisionPanel;
using freeform::PartitionOptionsChange;
using freeform::PlanePoint;

// Opens division panels over the workspace of the base fixture. A test loads a document first,
// then opens a panel; the panel and the test share the state kept in phase().panelState. Clicks
// and typing are checked by reading that state, and options written to it directly reach the
// widgets through rebuild().
class DivisionPanelTest : public DivisionFixture {
  protected:
    // A panel for the division of `scope` (and target index) shown in the window.
    AutoDivisionPanel* openPanel(const std::string& scope = freeform::kScopeMain,
                                 std::optional<int> target = std::nullopt) {
        auto state = freeform::partitionPanelStateFor(ws(), phase(), scope, target);
        auto* panel = new AutoDivisionPanel(ws(), phase(), state);
        place(panel, QRect(0, 0, 560, 660));
        // Replaced for each panel that is opened, so the count starts at zero again and refers to
        // the latest panel.
        closeRequests = std::make_unique<QSignalSpy>(panel, &AutoDivisionPanel::closeRequested);
        return panel;
    }
    // A missing label gives a marker text instead of a null access, so a failed comparison names
    // the key that was not found.
    QString text(QWidget* panel, const char* key) {
        auto* label = find<QLabel>(panel, QString::fromLatin1(key));
        return label ? label->text() : QStringLiteral("<missing %1>").arg(key);
    }
    // Reads the options and not the name fields, so it shows what was stored rather than what is
    // displayed.
    std::vector<std::string> shareNames() {
        std::vector<std::string> names;
        for (const auto& s : phase().panelState->options.shares) names.push_back(s.name);
        return names;
    }

    std::unique_ptr<QSignalSpy> closeRequests;
};

// Takes the count through typing, emptying and the stepper buttons. In each case the stored count
// must stay within 2 to 50, whatever the field shows meanwhile.
TEST_F(DivisionPanelTest, TheCountFieldReadsBengaliDigitsAndHoldsTheRange) {
    load(solvedRectangle(100, 50));
    AutoDivisionPanel* panel = openPanel();
    QLineEdit* count = find<QLineEdit>(panel, "auto-share-count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "2");

    type(count, QStringLiteral("৫"));
    EXPECT_EQ(phase().panelState->options.shareCount, 5);
    EXPECT_EQ(shareNames(),
              (std::vector<std::string>{"প্লট ১", "প্লট ২", "প্লট ৩", "প্লট ৪", "প্লট ৫"}));
    // The field is rewritten in Latin digits: typing "৫" stores 5 and shows "5".
    EXPECT_EQ(count->text(), "5");
    ASSERT_EQ(panel->nameFields().size(), 5u);
    EXPECT_EQ(panel->nameFields()[4]->text(), QStringLiteral("প্লট ৫"));
    // Row keys count from zero, so the fifth share has the suffix 4.
    EXPECT_NE(find<QLineEdit>(panel, "auto-share-value-4"), nullptr);

    // Text without a number counts as the minimum, and unlike an emptied field it is replaced by
    // "2" at once.
    type(count, QStringLiteral("ab"));
    EXPECT_EQ(phase().panelState->options.shareCount, 2);
    EXPECT_EQ(count->text(), "2");
    // The event loop gets to run before the surplus rows are looked up, because widgets removed
    // through deferred deletion are still found until then.
    pumpTurns();
    EXPECT_EQ(panel->nameFields().size(), 2u);
    EXPECT_EQ(find<QLineEdit>(panel, "auto-share-name-2"), nullptr);

    // type() sends one key at a time, so the field holds 9 before it holds 99, which is then cut
    // to 50 and written back.
    type(count, QStringLiteral("99"));
    EXPECT_EQ(phase().panelState->options.shareCount, 50);
    EXPECT_EQ(count->text(), "50");
    EXPECT_EQ(panel->valueFields().size(), 50u);

    // An emptied field is being retyped: the count falls to 2 but the field stays empty until
    // editing ends.
    type(count, QString());
    EXPECT_EQ(phase().panelState->options.shareCount, 2);
    EXPECT_TRUE(count->text().isEmpty());
    type(count, QStringLiteral("৭"));
    EXPECT_EQ(phase().panelState->options.shareCount, 7);
    type(count, QString());
    // Emitted by hand because the field keeps the focus here; this is the moment at which the
    // stored minimum is written into the empty field.
    emit count->editingFinished();
    EXPECT_EQ(count->text(), "2");
    // Brings the count back to 50 so that the plus button is pressed at the upper end.
    type(count, QStringLiteral("99"));

    // The stepper buttons stay within the range as well.
    find<QToolButton>(panel, "auto-share-plus")->click();
    EXPECT_EQ(phase().panelState->options.shareCount, 50);
    EXPECT_EQ(count->text(), "50");
    // Moves to the lower end for the minus button, which must leave the count at 2.
    panel->setShareCount(2);
    find<QToolButton>(panel, "auto-share-minus")->click();
    EXPECT_EQ(phase().panelState->options.shareCount, 2);
    EXPECT_EQ(find<QToolButton>(panel, "auto-share-minus")->toolTip(), "সংখ্যা কমান");
    EXPECT_EQ(find<QToolButton>(panel, "auto-share-plus")->toolTip(), "সংখ্যা বাড়ান");
}

// Switches from amounts to equal shares and on to percent. The typed texts belong to the options
// and must outlive the mode in which the fields do not show them.
TEST_F(DivisionPanelTest, EqualModeDisablesTheValuesAndShowsTheEqualArea) {
    load(solvedRectangle(100, 50));
    AutoDivisionPanel* panel = openPanel();
    find<QPushButton>(panel, "auto-mode-amount")->click();
    EXPECT_EQ(phase().panelState->options.allocationMode, AutoAllocationMode::amount);
    EXPECT_EQ(text(panel, "auto-value-head"), "পরিমাণ (শতক)");
    type(panel->valueFields()[0], QStringLiteral("4"));
    // Bengali digits are converted before they are stored, so "৫.৫" becomes "5.5" and later steps
    // meet one notation.
    type(panel->valueFields()[1], QStringLiteral("৫.৫"));
    EXPECT_EQ(phase().panelState->options.shares[0].valueText, "4");
    EXPECT_EQ(phase().panelState->options.shares[1].valueText, "5.5");
    // 9.5 decimals of 11.478 leave a remainder without empty shares: the red message.
    EXPECT_TRUE(text(panel, "auto-message").startsWith("এখনও "));

    find<QPushButton>(panel, "auto-mode-equal")->click();
    EXPECT_EQ(text(panel, "auto-value-head"), "সমান ভাগ");
    // The rectangle is 100 x 50 = 5000 sq ft, so each of the two shares gets 2500; the field shows
    // it as a placeholder in the current unit.
    const QString equalArea = QString::fromStdString(formatAreaNumber(2500.0));
    for (QLineEdit* field : panel->valueFields()) {
        EXPECT_FALSE(field->isEnabled());
        EXPECT_EQ(field->placeholderText(), equalArea);
        EXPECT_TRUE(field->text().isEmpty());
    }
    EXPECT_TRUE(text(panel, "auto-message").isEmpty());
    // 5000 sq ft at 435.6 sq ft per decimal is 11.478. Equal mode allots the whole of it, so the
    // remainder is zero and no share is left waiting, even though the value fields are empty.
    EXPECT_EQ(text(panel, "auto-summary"),
              "বরাদ্দ: ১১.৪৭৮ শতক • অবশিষ্ট: ০.০০০ শতক • বাকি শরিক: ০ জন");
    // The field is blank in equal mode, but the stored text must not be erased with it.
    EXPECT_EQ(phase().panelState->options.shares[1].valueText, "5.5");

    find<QPushButton>(panel, "auto-mode-percent")->click();
    EXPECT_EQ(text(panel, "auto-value-head"), "শতাংশ (%)");
    EXPECT_TRUE(panel->valueFields()[0]->isEnabled());
    // The texts return unchanged, without conversion between the modes: an amount of 4 decimals
    // now reads as 4 percent.
    EXPECT_EQ(panel->valueFields()[0]->text(), "4");
    EXPECT_EQ(panel->valueFields()[1]->text(), "5.5");
    EXPECT_TRUE(panel->valueFields()[1]->placeholderText().isEmpty());
}

// Follows the wording of the panel for the main plot as the unit, the reference line and the start
// side change.
TEST_F(DivisionPanelTest, StartSideAndReferenceLineTexts) {
    load(solvedRectangle(100, 50));
    AutoDivisionPanel* panel = openPanel();
    EXPECT_EQ(text(panel, "auto-title"), "অটো ভাগবন্টন");
    EXPECT_EQ(text(panel, "auto-subtitle"),
              "মূল প্লট পুনরায় বণ্টন—বর্তমান সাবপ্লটের পরিবর্তে নতুন pattern হবে");
    EXPECT_EQ(text(panel, "auto-area-caption"), "মোট জমি");
    EXPECT_EQ(text(panel, "auto-badge-scope"), "MAIN PLOT");
    EXPECT_EQ(text(panel, "auto-total"), "১১.৪৭৮ শতক");
    // The unit selector offers the land units and changes the unit of the options.
    auto* unit = find<QComboBox>(panel, "auto-unit");
    ASSERT_EQ(unit->count(), 5);
    unit->setCurrentIndex(2);
    EXPECT_EQ(phase().panelState->options.areaUnit, AreaUnit::katha);
    // The expected text is built with the application's own formatter from 5000 sq ft, so this
    // checks that the total follows the unit and not how the number is rounded.
    EXPECT_EQ(text(panel, "auto-total").toStdString(), formatAreaWithUnit(5000.0, AreaUnit::katha));
    // In equal mode the heading carries no unit, so changing the unit must leave it alone.
    EXPECT_EQ(text(panel, "auto-value-head"), "সমান ভাগ");
    EXPECT_EQ(find<QPushButton>(panel, "auto-pick-start")->text(), "বাহু নির্বাচন");
    EXPECT_EQ(text(panel, "auto-start-status"), "এখনও কোনো বাহু নির্বাচন হয়নি");
    EXPECT_EQ(text(panel, "auto-line-status"),
              "Line দিলে কাছাকাছি সমান্তরাল boundary থেকে বন্টন শুরু হবে");

    struct Case {
        std::vector<PlanePoint> line;
        const char* angle;
    };
    // The angles agree with the absolute value of atan2(dy, dx): from (0,10) to (10,0) that is
    // atan2(-10, 10) = -45, shown as 45.0. The direction of drawing still counts, since the
    // horizontal line reads 180.0 from right to left and 0.0 from left to right.
    const Case cases[] = {
        {{{100, 0}, {0, 0}}, "১৮০.০"},  // horizontal, right to left
        {{{0, 0}, {10, 10}}, "৪৫.০"},   // downwards at 45 degrees (y down)
        {{{0, 10}, {10, 0}}, "৪৫.০"},   // upwards: never negative
        {{{0, 0}, {100, 0}}, "০.০"},
    };
    for (const Case& c : cases) {
        PartitionOptionsChange change;
        change.startKind = std::optional<std::string>("line");
        // A side is set along with the line on purpose: the status below must ignore it while the
        // start kind is "line".
        change.startSide = std::optional<int>(1);
        change.referenceLine = std::optional<std::vector<PlanePoint>>(c.line);
        phase().panelState->options = phase().panelState->options.copyWith(change);
        // The options were replaced behind the panel's back, so the labels are stale until it is
        // rebuilt.
        panel->rebuild();
        EXPECT_EQ(text(panel, "auto-line-status"),
                  QString::fromUtf8("Reference line দেওয়া আছে (") + QString::fromUtf8(c.angle) +
                      QString::fromUtf8("°) — প্লটের অভ্যন্তরীণ বাহু এই দিকে সমান্তরাল হবে"));
        // A line start names no side.
        EXPECT_EQ(text(panel, "auto-start-status"), "এখনও কোনো বাহু নির্বাচন হয়নি");
        EXPECT_EQ(find<QPushButton>(panel, "auto-pick-start")->text(), "বাহু নির্বাচন");
    }
    PartitionOptionsChange edge;
    edge.startKind = std::optional<std::string>("edge");
    edge.startSide = std::optional<int>(2);
    // Without the explicit clearing, copyWith would keep the reference line of the last case
    // above, because a field that is left out is not changed.
    phase().panelState->options = phase().panelState->options.copyWith(edge.clearReferenceLine());
    panel->rebuild();
    // Sides are stored from zero and shown from one, so side 2 reads "বাহু ৩".
    EXPECT_EQ(text(panel, "auto-start-status"), "বাহু ৩ থেকে বন্টন শুরু হবে");
    EXPECT_EQ(find<QPushButton>(panel, "auto-pick-start")->text(), "পরিবর্তন");
}

// Works through the choices of the panel from top to bottom and checks the stored options after
// each one.
TEST_F(DivisionPanelTest, PrioritiesEditTheOptions) {
    load(solvedRectangle(100, 50));
    AutoDivisionPanel* panel = openPanel();
    find<QPushButton>(panel, "auto-shape-rectangle")->click();
    EXPECT_EQ(phase().panelState->options.shapePriority, "rectangle");
    EXPECT_TRUE(find<freeform::BarChip>(panel, "auto-shape-rectangle")->isSelected());
    EXPECT_FALSE(find<freeform::BarChip>(panel, "auto-shape-auto")->isSelected());

    // Clicked in reverse on purpose: the stored list must follow the fixed order, single before
    // multiple, and not the order of the clicks.
    find<QPushButton>(panel, "auto-grid-multiple")->click();
    find<QPushButton>(panel, "auto-grid-single")->click();
    EXPECT_EQ(phase().panelState->options.gridPriority,
              (std::vector<std::string>{"single", "multiple"}));
    EXPECT_TRUE(phase().panelState->options.gridPriorityChosen);
    // A second click on a selected grid chip takes it out again, leaving "multiple" alone.
    find<QPushButton>(panel, "auto-grid-single")->click();
    EXPECT_EQ(phase().panelState->options.gridPriority, (std::vector<std::string>{"multiple"}));
    EXPECT_EQ(find<QPushButton>(panel, "auto-grid-double")->text(), "Double");

    // isHidden() sees only a widget that was hidden itself; isVisibleTo(panel) also covers one
    // that sits inside a hidden parent. Either counts as not shown.
    EXPECT_TRUE(find<QWidget>(panel, "auto-special-shape")->isHidden() ||
                !find<QWidget>(panel, "auto-special-shape")->isVisibleTo(panel));
    // Raised to three first, so that the share selector has an entry at index 2 to choose.
    panel->setShareCount(3);
    // The switch is looked up as a plain QWidget, which has no click(), so a real mouse event is
    // sent.
    QTest::mouseClick(find<QWidget>(panel, "auto-special"), Qt::LeftButton);
    EXPECT_TRUE(phase().panelState->options.specialShapeEnabled);
    auto* share = find<QComboBox>(panel, "auto-special-share");
    ASSERT_EQ(share->count(), 3);
    EXPECT_EQ(share->itemText(2), "প্লট ৩");
    share->setCurrentIndex(2);
    EXPECT_EQ(phase().panelState->options.specialShareIndex, 2);
    auto* shape = find<QComboBox>(panel, "auto-special-shape");
    EXPECT_EQ(shape->itemText(2), "চতুর্ভুজ");
    shape->setCurrentIndex(4);
    // The options hold a language-independent key, while the selector shows Bengali labels such as
    // the one at index 2.
    EXPECT_EQ(phase().panelState->options.specialShape, "auto");

    EXPECT_EQ(text(panel, "auto-frontage-status"), "ঐচ্ছিক—shape খারাপ হতে পারে");
    PartitionOptionsChange frontage;
    // Shown counting from one again: the stored sides 0 and 2 read "১, ৩".
    frontage.frontageSides = std::vector<int>{0, 2};
    phase().panelState->options = phase().panelState->options.copyWith(frontage);
    panel->rebuild();
    EXPECT_EQ(text(panel, "auto-frontage-status"), "সমান frontage: বাহু ১, ৩");

    QTest::mouseClick(find<QWidget>(panel, "auto-keep-order"), Qt::LeftButton);
    EXPECT_FALSE(phase().panelState->options.keepNameOrder);

    // A name edit changes the options without touching the panel.
    type(panel->nameFields()[0], QStringLiteral("রহিম"));
    EXPECT_EQ(phase().panelState->options.shares[0].name, "রহিম");
}

// Starting a pick sets its purpose, prepares the picked sides and points, asks for the panel to
// close and activates the canvas tool.
TEST_F(DivisionPanelTest, APickClosesThePanelAndStartsThePickTool) {
    load(solvedRectangle(100, 50));
    AutoDivisionPanel* panel = openPanel();
    PartitionOptionsChange frontage;
    frontage.frontageSides = std::vector<int>{1, 3};
    phase().panelState->options = phase().panelState->options.copyWith(frontage);
    // A leftover from an earlier pick, placed here so that its removal can be seen.
    phase().panelState->pickedPoints = {{1, 1}};

    find<QPushButton>(panel, "auto-pick-frontage")->click();
    EXPECT_EQ(phase().panelState->pickMode, std::optional(AutoPickPurpose::frontage));
    // A frontage pick begins with the sides already chosen, so the user adds to or removes from
    // them instead of starting over.
    EXPECT_EQ(phase().panelState->pickedSides, (std::vector<int>{1, 3}));
    EXPECT_TRUE(phase().panelState->pickedPoints.empty());
    EXPECT_EQ(closeRequests->count(), 1);
    EXPECT_EQ(tool(), "partition-auto-pick");

    // Nothing in this setup acts on the close request, so the same panel is still there to be
    // clicked and the spy goes on to 2.
    find<QPushButton>(panel, "auto-pick-line")->click();
    EXPECT_EQ(phase().panelState->pickMode, std::optional(AutoPickPurpose::line));
    // A line pick starts empty, although the options still hold frontage sides 1 and 3.
    EXPECT_TRUE(phase().panelState->pickedSides.empty());
    EXPECT_EQ(closeRequests->count(), 2);
}

// Divides one of two sub-plots twice. The second run must replace the first instead of dividing
// its result, and a single undo must bring back the list from before both.
TEST_F(DivisionPanelTest, GeneratingTwiceIsOneUndoStepFromTheSameSubPlots) {
    freeform::SubPlotRecord left =
        pieceRecord("OLD1", "প্লট ক", {{0, 0}, {60, 0}, {60, 50}, {0, 50}});
    // A key the program does not know; it has to survive in the saved copy of the list.
    left.unknownKeys["ownerNote"] = "kept";
    const freeform::SubPlotRecord right =
        pieceRecord("OLD2", "প্লট খ", {{60, 0}, {100, 0}, {100, 50}, {60, 50}});
    load(solvedRectangle(100, 50, {left, right}));
    const std::string before = subPlotsText();
    // Read after loading, so that the comparisons below count just the steps added by generating.
    const auto depth = undoDepth();

    AutoDivisionPanel* panel = openPanel(freeform::kScopeSubplot, 0);
    EXPECT_EQ(text(panel, "auto-title"), "সাবপ্লট অটো ভাগবণ্টন ");
    EXPECT_EQ(text(panel, "auto-subtitle"),
              "প্লট ক-এর ভেতরে নতুন ভাগ তৈরি হবে; অন্য প্লট অপরিবর্তিত থাকবে");
    EXPECT_EQ(text(panel, "auto-area-caption"), "নির্বাচিত সাবপ্লটের ক্ষেত্রফল");
    EXPECT_EQ(text(panel, "auto-badge-scope"), "SUBPLOT");
    // The left piece alone is measured: 60 x 50 = 3000 sq ft, not the 5000 of the whole rectangle.
    EXPECT_NEAR(panel->totalArea(), 3000.0, 1e-6);

    find<QPushButton>(panel, "auto-generate")->click();
    ASSERT_EQ(lastToastKind(), ToastKind::success) << lastToast();
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_EQ(closeRequests->count(), 1);
    // Held across both runs, so the saved list can be compared after the second one.
    auto state = phase().panelState;
    ASSERT_TRUE(state->previewActive);
    // The saved list holds both sub-plots, not just the target, since a rerun starts again from
    // the complete list.
    ASSERT_EQ(state->savedSubPlots.size(), 2u);
    EXPECT_EQ(state->savedSubPlots[0]["id"], "OLD1");
    // The pieces took the target's place; the other plot stayed as it was.
    ASSERT_EQ(ws().document().subPlots.size(), 3u);
    EXPECT_EQ(subPlotIds()[2], "OLD2");
    EXPECT_EQ(ws().settings().subPlotEdgeMeasurementMode, "label");
    EXPECT_FALSE(ws().settings().dimensionOnlyView);
    EXPECT_EQ(ws().activeSubPlotIdx(), -1);
    const auto& firstPiece = std::get<freeform::SubPlotRecord>(ws().document().subPlots[0]);
    EXPECT_EQ(firstPiece.parentPlotId, std::optional<std::string>("OLD1"));
    // The target has no generation, which counts as 0, so its pieces are generation 1.
    EXPECT_EQ(firstPiece.partitionGeneration, std::optional<std::int64_t>(1));

    // Again with three shares: still one undo step, and cut from the sub-plots of before.
    panel->setShareCount(3);
    find<QPushButton>(panel, "auto-generate")->click();
    ASSERT_EQ(lastToastKind(), ToastKind::success) << lastToast();
    EXPECT_EQ(undoDepth(), depth + 1);
    // Three new pieces plus OLD2 make four. Cutting the first piece of the previous result instead
    // would leave five: three new ones, the second old piece and OLD2.
    ASSERT_EQ(ws().document().subPlots.size(), 4u);
    EXPECT_EQ(subPlotIds()[3], "OLD2");
    EXPECT_EQ(state->savedSubPlots[0]["id"], "OLD1");
    EXPECT_EQ(state->savedSubPlots[0]["ownerNote"], "kept");

    ws().undo();
    EXPECT_EQ(subPlotsText(), before);
}

// Checks equal frontage by measuring the stored polygons, then a choice of sides for which no
// division is found.
TEST_F(DivisionPanelTest, EqualFrontageGivesEveryOwnerAThirdOfThePickedSide) {
    load(solvedRectangle(120, 60));
    AutoDivisionPanel* panel = openPanel();
    panel->setShareCount(3);
    PartitionOptionsChange frontage;
    // Side 0 runs from (0,0) to (120,0). Three owners each need 120 / 3 = 40 ft of it and 7200 / 3
    // = 2400 sq ft of land.
    frontage.frontageSides = std::vector<int>{0};
    phase().panelState->options = phase().panelState->options.copyWith(frontage);
    panel->rebuild();
    EXPECT_EQ(text(panel, "auto-frontage-status"), "সমান frontage: বাহু ১");
    find<QPushButton>(panel, "auto-generate")->click();
    ASSERT_EQ(lastToastKind(), ToastKind::success) << lastToast();
    ASSERT_TRUE(phase().panelState->previewActive);
    ASSERT_EQ(ws().document().subPlots.size(), 3u);
    // Each stored plot holds 40 ft of the side y = 0 and 2,400 sq ft.
    for (const auto& stored : ws().document().subPlots) {
        const auto& points = freeform::plotBase(stored).points;
        double front = 0;
        // Adds up the edges that have both ends on y = 0, because extra corners may split the
        // frontage into several edges. The modulo joins the last corner to the first, so the
        // closing edge is counted too.
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto& p = points[i];
            const auto& q = points[(i + 1) % points.size()];
            if (std::abs(p.y) < 1e-6 && std::abs(q.y) < 1e-6) front += std::abs(q.x - p.x);
        }
        EXPECT_NEAR(front, 40, 0.01);
        std::vector<PlanePoint> plane;
        for (const auto& p : points) plane.push_back({p.x, p.y});
        // The sign of the area depends on the direction of the corners, which does not matter
        // here.
        EXPECT_NEAR(std::abs(signedPolygonArea(plane)), 2400, 0.01);
    }

    // Halving two sides that meet at a corner cannot give both owners half the land.
    load(solvedRectangle(120, 60));
    AutoDivisionPanel* again = openPanel();
    const auto depth = undoDepth();
    again->setShareCount(2);
    // These sides meet at the corner (120,0). The change sets nothing else, so the remaining
    // options come from the newly opened panel's state.
    frontage.frontageSides = std::vector<int>{0, 1};
    phase().panelState->options = phase().panelState->options.copyWith(frontage);
    again->rebuild();
    find<QPushButton>(again, "auto-generate")->click();
    EXPECT_EQ(lastToast(),
              "নির্বাচিত বাহুতে সবাইকে সমান frontage দিয়ে প্রত্যেকের ভাগের ক্ষেত্রফল মেলানো যায়নি। "
              "অন্য বাহু বেছে নিন বা ভাগ বদলান।");
    EXPECT_EQ(lastToastKind(), ToastKind::error);
    // A refused run must leave no partial result: no pieces are stored and no undo step is added.
    EXPECT_TRUE(ws().document().subPlots.empty());
    EXPECT_EQ(undoDepth(), depth);
}

// Covers a plot without earlier sub-plots, where the saved list is empty after the first run as
// well and so cannot tell the two runs apart.
TEST_F(DivisionPanelTest, TheFirstRunOfAnUndividedPlotAlsoPushesOnlyOnce) {
    load(solvedRectangle(100, 50));
    const auto depth = undoDepth();
    AutoDivisionPanel* panel = openPanel();
    panel->generate();
    ASSERT_EQ(lastToastKind(), ToastKind::success) << lastToast();
    EXPECT_EQ(ws().document().subPlots.size(), 2u);
    // Nothing to keep: the saved list is empty, yet the second run must not push again.
    EXPECT_TRUE(phase().panelState->savedSubPlots.empty());
    panel->generate();
    EXPECT_EQ(undoDepth(), depth + 1);
    // One undo skips both results and returns to the undivided plot.
    ws().undo();
    EXPECT_TRUE(ws().document().subPlots.empty());
}

// The panel must still open when its target has vanished, and generating must end in an error
// without touching the document.
TEST_F(DivisionPanelTest, AGoneTargetShowsTheMainAreaAndRefusesToGenerate) {
    load(solvedRectangle(100, 50,
                         {pieceRecord("OLD1", "প্লট ক", {{0, 0}, {60, 0}, {60, 50}, {0, 50}})}));
    // Made while the target still exists. The panel is then built by hand around this state,
    // because openPanel would ask for the state anew after the removal.
    auto state = freeform::partitionPanelStateFor(ws(), phase(), freeform::kScopeSubplot, 0);
    // The target was removed after the panel state was made.
    ws().applyChange([](freeform::ProjectDocument& d) { d.subPlots.clear(); });
    const std::string before = subPlotsText();
    const auto depth = undoDepth();
    // Taken after the removal, which is a change itself, so that only effects of the generate
    // click are measured.
    const auto revision = ws().revision();

    auto* panel = new AutoDivisionPanel(ws(), phase(), state);
    place(panel, QRect(0, 0, 560, 660));
    // A local spy, since openPanel, which sets up closeRequests, is not used here.
    QSignalSpy closes(panel, &AutoDivisionPanel::closeRequested);
    EXPECT_EQ(text(panel, "auto-area-caption"), "নির্বাচিত সাবপ্লটের ক্ষেত্রফল");
    // The caption still speaks of the sub-plot, but the area falls back to the whole plot: 5000 sq
    // ft, or 11.478 decimals.
    EXPECT_EQ(text(panel, "auto-total"), "১১.৪৭৮ শতক");

    find<QPushButton>(panel, "auto-generate")->click();
    EXPECT_EQ(lastToast(), "নির্বাচিত প্লটটি এখন পাওয়া যাচ্ছে না। আবার সাবপ্লট নির্বাচন করুন।");
    EXPECT_EQ(lastToastKind(), ToastKind::error);
    EXPECT_EQ(subPlotsText(), before);
    EXPECT_EQ(undoDepth(), depth);
    EXPECT_EQ(ws().revision(), revision);
    EXPECT_FALSE(state->previewActive);
    // The panel stays open after the refusal; a close request goes with success or with a pick.
    EXPECT_EQ(closes.count(), 0);
}

TEST_F(DivisionPanelTest, AnAllocationProblemStopsGeneration) {
    load(solvedRectangle(100, 50));
    AutoDivisionPanel* panel = openPanel();
    find<QPushButton>(panel, "auto-mode-percent")->click();
    // 60 and 50 add up to 110 percent, more than the plot holds. The panel says so while the
    // values are typed, and generate() repeats the same message as a toast.
    type(panel->valueFields()[0], QStringLiteral("60"));
    type(panel->valueFields()[1], QStringLiteral("50"));
    EXPECT_EQ(text(panel, "auto-message"), "মোট জমির চেয়ে বেশি বরাদ্দ হয়েছে।");
    const auto depth = undoDepth();
    panel->generate();
    EXPECT_EQ(lastToast(), "মোট জমির চেয়ে বেশি বরাদ্দ হয়েছে।");
    EXPECT_EQ(undoDepth(), depth);
    EXPECT_TRUE(ws().document().subPlots.empty());
    EXPECT_EQ(closeRequests->count(), 0);
}

// Uses a comb shape on which a division with correct areas can still split a share into separate
// parts; such a result must be refused, not offered.
TEST_F(DivisionPanelTest, APlotWithBaysIsNeverDividedIntoBrokenPieces) {
    // A base of 300 x 60 ft with three teeth 60 ft wide rising 140 ft from it (12 corners).
    const Corners corners{{0, 0},     {300, 0},   {300, 200}, {240, 200}, {240, 60}, {180, 60},
                          {180, 200}, {120, 200}, {120, 60},  {60, 60},   {60, 200}, {0, 200}};
    // Built by hand because solvedRectangle makes four corners only. Drawn and exact points are
    // both filled, as they are there, so that the plot counts as solved.
    freeform::ProjectDocument comb;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        comb.points.push_back(vertex(corners[i].first, corners[i].second, "p" + std::to_string(i)));
        comb.exactPoints.push_back(vertex(corners[i].first, corners[i].second));
    }
    load(comb);
    AutoDivisionPanel* panel = openPanel();
    PartitionOptionsChange edge;
    edge.startKind = std::optional<std::string>("edge");
    // Side 0 is the base. The area is 300 x 60 + 3 x 60 x 140 = 43200 sq ft, so each of the two
    // shares needs 21600. A lower row reaches that at y = 80 (18000 + 180 x 20), and what lies
    // above is three parts with no connection.
    edge.startSide = std::optional<int>(0);
    phase().panelState->options = phase().panelState->options.copyWith(edge);
    panel->rebuild();
    // Two rows from the base: the upper row would be the three tooth tops as one share.
    QTest::mouseClick(find<QPushButton>(panel, "auto-grid-double"), Qt::LeftButton);
    const auto depth = undoDepth();
    QTest::mouseClick(find<QPushButton>(panel, "auto-generate"), Qt::LeftButton);
    EXPECT_EQ(lastToast(),
              "এই আকৃতিতে প্রতিটি অংশ এক টুকরো ও boundary-এর ভেতরে রেখে কোনো pattern তৈরি হয়নি। "
              "শুরুর বাহু, reference line বা প্লট সংখ্যা বদলান।");
    EXPECT_EQ(lastToastKind(), ToastKind::error);
    EXPECT_TRUE(ws().document().subPlots.empty());
    EXPECT_EQ(undoDepth(), depth);
    EXPECT_FALSE(phase().panelState->previewActive);

    // Strips along the base keep every share whole: those are offered.
    QTest::mouseClick(find<QPushButton>(panel, "auto-grid-single"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(panel, "auto-generate"), Qt::LeftButton);
    ASSERT_TRUE(phase().panelState->previewActive);
    EXPECT_FALSE(phase().panelState->patterns.empty());
    // Grid chips toggle, so double is still chosen beside single; finding single patterns alone
    // shows that the two-row ones were dropped.
    for (const auto& candidate : phase().panelState->patterns) {
        EXPECT_EQ(candidate.gridKind, "single") << candidate.label;
    }
    EXPECT_EQ(ws().document().subPlots.size(), 2u);
}

// Follows the dialog from opening to its close button. The returned future stands for the dialog's
// life, so it must stay pending while the panel is shown.
TEST_F(DivisionPanelTest, ThePanelIsShownInAWorkspaceDialogWhileOpen) {
    load(solvedRectangle(100, 50));
    auto done = freeform::openAutoPartitionPanel(anchor, ws(), phase());
    // The state exists as soon as the call returns, before the panel widget has been found on
    // screen.
    ASSERT_TRUE(phase().panelState);
    EXPECT_TRUE(phase().panelState->panelOpen);
    EXPECT_EQ(phase().panelState->options.scope, freeform::kScopeMain);
    AutoDivisionPanel* panel = nullptr;
    // The panel appears once the event loop has run. The lambda stores the pointer it finds, so
    // panel may be used only after this wait has succeeded.
    ASSERT_TRUE(pumpUntil([&] {
        panel = find<AutoDivisionPanel>(window.get(), "auto-panel");
        return panel != nullptr && panel->isVisible();
    }));
    EXPECT_NE(find<QWidget>(window.get(), "workspace-dialog"), nullptr);
    EXPECT_FALSE(done.isCompleted());

    find<QPushButton>(panel, "auto-panel-close")->click();
    // Closing finishes in the event loop too, so panelOpen is read only after the future has
    // completed.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(phase().panelState->panelOpen);
}

// Here the dialog is ended by a successful run instead of its close button, and the preview
// carries on in the floating card.
TEST_F(DivisionPanelTest, GeneratingFromTheDialogClosesItAndShowsTheFloatingCard) {
    load(solvedRectangle(100, 50));
    auto done = freeform::openAutoPartitionPanel(anchor, ws(), phase());
    AutoDivisionPanel* panel = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        panel = find<AutoDivisionPanel>(window.get(), "auto-panel");
        return panel != nullptr && panel->isVisible();
    }));
    EXPECT_FALSE(freeform::previewFloatingCardVisible(ws()));
    // The panel belongs to the dialog and is not touched again after this click, since closing may
    // delete it.
    find<QPushButton>(panel, "auto-generate")->click();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(phase().panelState->previewActive);
    EXPECT_FALSE(phase().panelState->panelOpen);
    EXPECT_TRUE(freeform::previewFloatingCardVisible(ws()));
    // The number is taken from the patterns actually found and written in Bengali digits, so the
    // check does not fix how many there are.
    EXPECT_EQ(toastTexts().back(),
              formatBengaliDigits(static_cast<long long>(phase().panelState->patterns.size())) +
                  "টি pattern তৈরি—canvas-এ preview দেখুন।");
}

}  // namespace
}  // namespace quillmark::testing
