// The pattern preview: stepping with wrap-around and its toast, the thumbnails and counter line,
// favourites, the score tiles, keeping (sub-plot scope, one undo step back) and closing (the
// sub-plots of before, exactly, with no undo step), and the floating card.

#include "freeform/partition/pattern_preview.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "division_panel_support.h"
#include "freeform/partition/auto_division_run.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/panel_controls.h"

namespace quillmark::testing {
namespace {

using freeform::PatternCandidate;
using freeform::PatternPreviewPanel;

// The result is a 10 by 10 square standing on y 0 with its left edge at `x`. Squares placed 10
// apart therefore share an edge without overlapping. The colour is stored as given, so a test can
// pass text that is no colour at all.
freeform::SubPlot square(const std::string& id, double x, const std::string& colour) {
    freeform::SubPlot plot;
    plot.id = id;
    plot.label = id;
    plot.color = colour;
    plot.points = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
    plot.pointIds = {id + "_a", id + "_b", id + "_c", id + "_d"};
    return plot;
}

// `n` made-up candidates ranked in order, each of two square pieces.
std::vector<PatternCandidate> candidates(int n) {
    // Even indexes are single grids and odd ones double, so neighbouring candidates differ in
    // label and kind. Piece ids carry the index, which lets a test tell from the document which
    // candidate is shown: index 8 gives A8 and B8.
    std::vector<PatternCandidate> list;
    for (int i = 0; i < n; ++i) {
        PatternCandidate c;
        c.id = "AUTO-1-" + std::to_string(i);
        c.label = i % 2 == 0 ? "Single grid" : "Double grid • reverse";
        c.gridKind = i % 2 == 0 ? "single" : "double";
        // Ranks count from 1 while positions in the list count from 0, so the candidate at index 1
        // appears as number 2.
        c.rank = i + 1;
        c.pieces = {square("A" + std::to_string(i), 0, "#fca5a5"),
                    square("B" + std::to_string(i), 10, "#93c5fd")};
        c.subPlots = c.pieces;
        // The score drops by 5 per position: index 0 has 100, index 1 has 95 and index 8 has 60.
        // Above 21 candidates it would turn negative.
        c.scoreDetail.shapeScore = 100 - i * 5;
        list.push_back(std::move(c));
    }
    return list;
}

// The fixture offers two ways to a live preview: `withCandidates` fills the state by hand with
// known values, and `generate` runs the real division when a test needs its undo step or its
// restore. Both need a loaded document, and `generate` also needs the panel state opened first.
class PatternPreviewTest : public DivisionFixture {
  protected:
    // A division in progress with made-up candidates, the first one shown.
    std::shared_ptr<freeform::PartitionPanelState> withCandidates(int n) {
        // The state is shared with the phase, so what is written through this pointer is what the
        // panel and the free functions read. The patterns must be in place before index 0 can be
        // shown.
        auto state = freeform::partitionPanelStateFor(ws(), phase());
        state->patterns = candidates(n);
        state->previewActive = true;
        freeform::showPatternAt(ws(), phase(), 0);
        return state;
    }
    PatternPreviewPanel* preview(bool embedded) {
        // The panel is given the state the phase holds at this moment, so a test must open the
        // state before calling this.
        auto* panel = new PatternPreviewPanel(ws(), phase(), phase().panelState, embedded);
        place(panel, QRect(0, 0, 520, 320));
        return panel;
    }
    QString label(QWidget* root, const QString& key) {
        auto* l = find<QLabel>(root, key);
        // A label that is not there comes back as text naming its key, so a failed comparison says
        // which one was missing instead of crashing on a null pointer.
        return l ? l->text() : QStringLiteral("<missing %1>").arg(key);
    }
    // Generates the division of the open panel state and answers whether it made patterns.
    bool generate() { return freeform::runAutoDivision(ws(), phase()); }
};

// A thumbnail draws its pattern across the whole box, centred without a margin: a road in
// opaque slate grey, a piece in its own colour at three quarters, a piece whose colour does not
// read in dark ink at three quarters; a piece of two points draws nothing but widens the bounds.
TEST_F(PatternPreviewTest, AThumbnailFillsItsBoxWithRoadsGreyAndPiecesInTheirColours) {
    load(solvedRectangle(100, 50));
    auto state = freeform::partitionPanelStateFor(ws(), phase());
    PatternCandidate c;
    c.id = "AUTO-1-0";
    c.label = "Single grid";
    c.gridKind = "single";
    c.rank = 1;
    // The road gets a pink colour of its own on purpose: the grey expected below can then only
    // come from `isRoad`.
    freeform::SubPlot road = square("R", 0, "#fca5a5");
    road.isRoad = true;
    freeform::SubPlot two;
    two.id = "T";
    // These two points stretch the bounds from x 30 to x 40. Without them the three squares would
    // fill the width at 18 pixels each, and the sample positions below would be wrong.
    two.points = {{30, 0}, {40, 10}};
    c.pieces = {road, square("A", 10, "#dc2626"), square("B", 20, "no colour"), two};
    c.subPlots = c.pieces;
    state->patterns = {c};
    state->previewActive = true;
    freeform::showPatternAt(ws(), phase(), 0);
    PatternPreviewPanel* panel = preview(true);
    auto* thumb = find<QAbstractButton>(panel, "auto-thumb-0");
    ASSERT_NE(thumb, nullptr);
    // The drawing is the thumbnail's 54 by 20 box above its caption.
    QWidget* pieces = nullptr;
    // The drawing area is recognised by its size alone, so this lookup has to change together with
    // the thumbnail's layout.
    for (QWidget* child : thumb->findChildren<QWidget*>()) {
        if (child->size() == QSize(54, 20)) pieces = child;
    }
    ASSERT_NE(pieces, nullptr);
    const QImage seen = pieces->grab().toImage();
    ASSERT_EQ(seen.size(), QSize(54, 20));
    // The background is sampled in the strip the two-point piece leaves empty and above the
    // drawing as well, so no piece can colour it.
    const QColor ground = seen.pixelColor(50, 1);
    // The scale is 54 / 40 = 1.35 pixels per unit, so the 10 units of height take 13.5 pixels and
    // leave 3.25 above and below. The middle row crosses every drawn piece.
    const int y = seen.height() / 2;
    // 40 units wide into 54 pixels: the road spans x 0 to 13.5, red 13.5 to 27, the unreadable
    // colour 27 to 40.5, and the two-point piece leaves 40.5 to 54 empty.
    const QColor roadSeen = seen.pixelColor(7, y);
    // The channels are compared with a tolerance of 5 instead of exactly, against the slate grey
    // CBD5E1. A road drawn see-through over a light ground would come out lighter than that.
    EXPECT_LT(std::abs(roadSeen.red() - 0xCB), 6) << roadSeen.name().toStdString();
    EXPECT_LT(std::abs(roadSeen.green() - 0xD5), 6) << roadSeen.name().toStdString();
    EXPECT_LT(std::abs(roadSeen.blue() - 0xE1), 6) << roadSeen.name().toStdString();
    EXPECT_NE(seen.pixelColor(1, y), ground) << "the road reaches the box's left edge";
    const QColor red = seen.pixelColor(20, y);
    // Over a white ground, dc2626 at three quarters gives red 220 * 0.75 + 255 * 0.25 = about 229
    // and green 38 * 0.75 + 64 = about 92, which both limits allow.
    EXPECT_GT(red.red(), 200) << red.name().toStdString();
    EXPECT_LT(red.green(), 110) << "red at three quarters: " << red.name().toStdString();
    const QColor ink = seen.pixelColor(34, y);
    EXPECT_LT(ink.lightness(), 100) << ink.name().toStdString();
    EXPECT_EQ(seen.pixelColor(48, y), ground) << "the two-point piece is not drawn";
}

TEST_F(PatternPreviewTest, SteppingWrapsBothWaysWithTheToast) {
    load(solvedRectangle(100, 50));
    freeform::partitionPanelStateFor(ws(), phase());
    ASSERT_TRUE(generate()) << lastToast();
    auto state = phase().panelState;
    const int n = static_cast<int>(state->patterns.size());
    // With only two patterns, a step back and a step forward from the first would land on the same
    // one, so the test could not tell the directions apart.
    ASSERT_GT(n, 2);
    const std::string count = formatBengaliDigits(static_cast<long long>(n));
    // Taken after the division has run, so the comparison at the end covers the three steps alone.
    const auto depth = undoDepth();

    // The first pattern is showing, so one step back has to wrap to the last index, n - 1, whose
    // toast carries the same number on both sides of the slash.
    freeform::stepPattern(ws(), phase(), -1);
    EXPECT_EQ(state->selectedPattern, n - 1);
    EXPECT_EQ(lastToast(), "Pattern " + count + "/" + count);
    EXPECT_EQ(lastToastKind(), ToastKind::info);

    freeform::stepPattern(ws(), phase(), 1);
    EXPECT_EQ(state->selectedPattern, 0);
    EXPECT_EQ(lastToast(), "Pattern ১/" + count);

    freeform::stepPattern(ws(), phase(), 1);
    EXPECT_EQ(state->selectedPattern, 1);
    EXPECT_EQ(lastToast(), "Pattern ২/" + count);
    // The shown candidate's sub-plots are the document's; stepping adds no undo step.
    EXPECT_EQ(ws().document().subPlots.size(), state->patterns[1].subPlots.size());
    EXPECT_EQ(undoDepth(), depth);
    // No sub-plot is left selected after a step; the index -1 stands for none.
    EXPECT_EQ(ws().activeSubPlotIdx(), -1);
}

TEST_F(PatternPreviewTest, OnlyAChangeOfWhatItShowsRebuildsThePreview) {
    load(solvedRectangle(100, 50));
    withCandidates(3);
    PatternPreviewPanel* panel = preview(true);
    // The guarded pointer turns null when its label is destroyed, which is how the test notices a
    // rebuild. A plain pointer would dangle after one.
    QPointer<QLabel> counter = find<QLabel>(panel, QStringLiteral("auto-pattern-counter"));
    ASSERT_TRUE(counter);
    // A toast and a selection refresh notify the workspace but change nothing shown.
    ws().showToast("x");
    ws().refreshSelection();
    // The event loop gets its turns before the check, so a rebuild that was merely queued would be
    // noticed too.
    pumpTurns();
    EXPECT_TRUE(counter) << "rebuilt without a reason";
    // A step changes the shown candidate: the contents are built again with the new counter.
    freeform::stepPattern(ws(), phase(), 1);
    pumpTurns();
    EXPECT_FALSE(counter);
    EXPECT_TRUE(
        label(panel, QStringLiteral("auto-pattern-counter")).startsWith(QStringLiteral("২/৩")));
}

TEST_F(PatternPreviewTest, SteppingWithoutPatternsOnlyTellsSo) {
    load(solvedRectangle(100, 50));
    // Two cases must end in the same toast: here no division has been opened at all, and below one
    // is open but holds no patterns.
    freeform::stepPattern(ws(), phase(), 1);
    EXPECT_EQ(lastToast(), "আগে pattern তৈরি করুন।");
    freeform::partitionPanelStateFor(ws(), phase());
    // An unchanged revision shows that the refused step left the document alone, even though it
    // raised a toast.
    const auto revision = ws().revision();
    freeform::stepPattern(ws(), phase(), -1);
    EXPECT_EQ(lastToast(), "আগে pattern তৈরি করুন।");
    EXPECT_EQ(ws().revision(), revision);
}

TEST_F(PatternPreviewTest, NinePatternsGiveEightThumbnailsAndTheArrowsReachTheNinth) {
    // Nine is one more than the row of thumbnails holds, so the last candidate can only be reached
    // with the arrows.
    load(solvedRectangle(100, 50));
    auto state = withCandidates(9);
    PatternPreviewPanel* panel = preview(true);
    EXPECT_EQ(label(panel, "auto-preview-title"), "Pattern preview");
    for (int i = 0; i < 8; ++i) {
        EXPECT_NE(find<QAbstractButton>(panel, QStringLiteral("auto-thumb-%1").arg(i)), nullptr)
            << i;
    }
    EXPECT_EQ(find<QAbstractButton>(panel, "auto-thumb-8"), nullptr);
    auto* second = find<QAbstractButton>(panel, "auto-thumb-1");
    // Index 1 has rank 2, an odd index makes it a double grid, and its score is 100 - 1 * 5 = 95.
    EXPECT_EQ(label(second, "auto-thumb-caption"), "#২ double");
    EXPECT_EQ(label(second, "auto-thumb-shape"), "Shape ৯৫");

    // The best-ranked candidate says so; the others end with their label.
    EXPECT_EQ(label(panel, "auto-pattern-counter"), "১/৯ • Single grid • Best shape");
    find<QAbstractButton>(panel, "auto-prev")->click();
    pumpTurns();
    EXPECT_EQ(state->selectedPattern, 8);
    EXPECT_EQ(label(panel, "auto-pattern-counter"), "৯/৯ • Single grid");
    EXPECT_EQ(subPlotIds(), (std::vector<std::string>{"A8", "B8"}));
    // The button is looked up again instead of being kept from before, because a step rebuilds the
    // panel's contents and destroys the old widgets.
    find<QAbstractButton>(panel, "auto-next")->click();
    pumpTurns();
    EXPECT_EQ(state->selectedPattern, 0);

    // A tap on a thumbnail shows that candidate.
    find<QAbstractButton>(panel, "auto-thumb-3")->click();
    pumpTurns();
    EXPECT_EQ(state->selectedPattern, 3);
    EXPECT_EQ(label(panel, "auto-pattern-counter"), "৪/৯ • Double grid • reverse");
    EXPECT_EQ(find<QAbstractButton>(panel, "auto-prev")->toolTip(), "আগের Pattern");
    EXPECT_EQ(find<QAbstractButton>(panel, "auto-next")->toolTip(), "পরের Pattern");
    EXPECT_EQ(find<QPushButton>(panel, "auto-apply")->text(), "এই Pattern রাখুন");
    // The embedded form has neither "Form" nor "Close".
    EXPECT_EQ(find<QWidget>(panel, "auto-form"), nullptr);
    EXPECT_EQ(find<QWidget>(panel, "auto-close"), nullptr);
}

TEST_F(PatternPreviewTest, AFavouriteIsStarredAtOnceAndUnmarkedAtOnce) {
    load(solvedRectangle(100, 50));
    auto state = withCandidates(3);
    PatternPreviewPanel* panel = preview(true);
    auto* star = find<QToolButton>(panel, "auto-favourite");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->toolTip(), "Favourite");
    EXPECT_FALSE(star->isChecked());
    star->click();
    pumpTurns();
    // Favourites are stored by candidate id, not by position in the list.
    EXPECT_EQ(state->favourites, (std::set<std::string>{"AUTO-1-0"}));
    EXPECT_EQ(label(find<QWidget>(panel, "auto-thumb-0"), "auto-thumb-caption"), "★ #১ single");
    EXPECT_EQ(label(find<QWidget>(panel, "auto-thumb-1"), "auto-thumb-caption"), "#২ double");
    EXPECT_TRUE(find<QToolButton>(panel, "auto-favourite")->isChecked());

    // A second click takes the mark away again. The star is fetched afresh, since `star` may point
    // to a button that the first click's rebuild has destroyed.
    find<QToolButton>(panel, "auto-favourite")->click();
    pumpTurns();
    EXPECT_TRUE(state->favourites.empty());
    EXPECT_EQ(label(find<QWidget>(panel, "auto-thumb-0"), "auto-thumb-caption"), "#১ single");
}

TEST_F(PatternPreviewTest, ScoreTilesShowDecimalsFeetAndFrontage) {
    load(solvedRectangle(100, 50));
    // The workspace is set to katha so that a road cost following the workspace unit would show a
    // different number from the decimals expected below.
    ws().updateSettings([](freeform::WorkspaceSettings& s) { s.mainAreaUnits = {"katha"}; });
    auto state = withCandidates(2);
    // The values go in by field order, so a reordered struct would break this line. The road area
    // is 2.5 decimals at 435.6 square feet each, which the tile shows with three places. The
    // scores are set before the panel is built, so no refresh is needed.
    state->patterns[0].scoreDetail = {435.6 * 2.5, 12.5, 1, 2, 4.0, 50, 87};
    PatternPreviewPanel* panel = preview(false);
    auto tile = [&](const char* key, const char* part) {
        return label(find<QWidget>(panel, QString::fromLatin1(key)), QString::fromLatin1(part));
    };
    EXPECT_EQ(tile("auto-score-shape", "score-label"), "Shape Score");
    EXPECT_EQ(tile("auto-score-shape", "score-value"), "৮৭/১০০");
    // The shape tile has no second line, unlike the other two.
    EXPECT_EQ(find<QWidget>(find<QWidget>(panel, "auto-score-shape"), "score-sub"), nullptr);
    // Road cost in decimals whatever unit the workspace shows, without a unit label.
    EXPECT_EQ(tile("auto-score-road", "score-label"), "Road Cost");
    EXPECT_EQ(tile("auto-score-road", "score-value"), "২.৫০০");
    EXPECT_EQ(tile("auto-score-road", "score-sub"), "১২.৫০ ft");
    EXPECT_EQ(tile("auto-score-frontage", "score-label"), "Frontage Score");
    EXPECT_EQ(tile("auto-score-frontage", "score-value"), "৫০%");
    EXPECT_EQ(tile("auto-score-frontage", "score-sub"), "১/২ plot");
}

// The division replaces just the first of two pieces. The test follows it through a step, the keep
// and one undo, comparing the sub-plots as text at each stage.
TEST_F(PatternPreviewTest, KeepingInSubPlotScope) {
    const freeform::SubPlotRecord target =
        pieceRecord("OLD1", "প্লট ক", {{0, 0}, {60, 0}, {60, 50}, {0, 50}});
    const freeform::SubPlotRecord other =
        pieceRecord("OLD2", "প্লট খ", {{60, 0}, {100, 0}, {100, 50}, {60, 50}});
    load(solvedRectangle(100, 50, {target, other}));
    // Starting from katha makes the switch to decimal on keeping visible.
    ws().updateSettings([](freeform::WorkspaceSettings& s) { s.subPlotAreaUnit = "katha"; });
    const std::string before = subPlotsText();
    // Index 0 picks the first record, OLD1, as the piece to divide.
    freeform::partitionPanelStateFor(ws(), phase(), freeform::kScopeSubplot, 0);
    ASSERT_TRUE(generate()) << lastToast();
    freeform::stepPattern(ws(), phase(), 1);
    // Taken after the step, so keeping has to leave the second candidate in the document, not the
    // first one generated.
    const std::string shown = subPlotsText();
    const auto depth = undoDepth();

    PatternPreviewPanel* panel = preview(true);
    bool kept = false;
    // The helper builds a panel without a callback, so that one is replaced by a panel that
    // reports the keep. The callback writes to the local `kept`, which outlives the click.
    delete panel;
    panel = new PatternPreviewPanel(ws(), phase(), phase().panelState, true, [&] { kept = true; });
    place(panel, QRect(0, 0, 520, 320));
    find<QPushButton>(panel, "auto-apply")->click();
    EXPECT_TRUE(kept);
    EXPECT_EQ(lastToast(), "নির্বাচিত সাবপ্লটটি নতুন ভাগে বণ্টন হয়েছে।");
    EXPECT_EQ(lastToastKind(), ToastKind::success);
    EXPECT_EQ(ws().settings().subPlotAreaUnit, "decimal");
    EXPECT_FALSE(phase().panelState);
    EXPECT_EQ(subPlotsText(), shown);
    // Keeping adds no undo step, because the division already took one when it ran.
    EXPECT_EQ(undoDepth(), depth);

    // One undo therefore passes over the keep, the step and the division together, back to the two
    // pieces of before.
    ws().undo();
    EXPECT_EQ(subPlotsText(), before);
}

TEST_F(PatternPreviewTest, KeepingTheMainPlotAndKeepingWithoutAPreview) {
    load(solvedRectangle(100, 50));
    freeform::keepPattern(ws(), phase());  // nothing under way: nothing happens
    EXPECT_TRUE(ws().toasts().empty());
    freeform::partitionPanelStateFor(ws(), phase());
    freeform::keepPattern(ws(), phase());  // no preview yet
    EXPECT_TRUE(ws().toasts().empty());
    // A keep without a live preview is ignored and leaves the division open, so the user can still
    // generate.
    EXPECT_TRUE(phase().panelState);
    ASSERT_TRUE(generate());
    freeform::keepPattern(ws(), phase());
    // Dividing the main plot has its own message, different from the one for a single sub-plot.
    EXPECT_EQ(lastToast(), "নির্বাচিত pattern বন্টনে যুক্ত হয়েছে।");
    EXPECT_FALSE(phase().panelState);
}

TEST_F(PatternPreviewTest, ClosingRestoresExactlyWithoutAnUndoStep) {
    freeform::SubPlotRecord piece =
        pieceRecord("OLD1", "প্লট ক", {{0, 0}, {60, 0}, {60, 50}, {0, 50}});
    // Unknown keys, the road flag and the label rotation are details that rebuilding a piece from
    // its outline alone would lose. They are set here so that the restore has to bring back the
    // whole record.
    piece.unknownKeys["surveyNote"] = Json::array({1, 2.5, "x"});
    piece.noRoad = true;
    piece.labelRotation = 15.0;
    freeform::RoadRecord road;
    road.id = "R1";
    road.label = "রাস্তা";
    road.points = {vertex(60, 0, "r0"), vertex(64, 0, "r1"), vertex(64, 50, "r2"),
                   vertex(60, 50, "r3")};
    road.width = 4.0;
    road.unknownKeys["laneCount"] = 2;
    load(solvedRectangle(100, 50, {piece, road}));
    const std::string before = subPlotsText();
    const auto depthBefore = undoDepth();

    freeform::partitionPanelStateFor(ws(), phase());
    ASSERT_TRUE(generate()) << lastToast();
    for (int i = 0; i < 3; ++i) freeform::stepPattern(ws(), phase(), 1);
    // The document must really have changed by now, or the restore below would prove nothing.
    ASSERT_NE(subPlotsText(), before);
    const auto depth = undoDepth();
    // Generating took exactly one undo step and the three pattern steps took none.
    EXPECT_EQ(depth, depthBefore + 1);

    // The floating card's Close runs the discard.
    auto* card = new freeform::PreviewFloatingCard(ws());
    place(card, QRect(0, 0, 520, 340));
    ASSERT_NE(card->preview(), nullptr);
    EXPECT_EQ(label(card, "auto-preview-title"), "Live Pattern Preview");
    EXPECT_EQ(find<QToolButton>(card, "auto-form")->toolTip(), "Form");
    auto* close = find<QToolButton>(card, "auto-close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), "Close");
    close->click();
    pumpTurns();

    EXPECT_FALSE(phase().panelState);
    EXPECT_EQ(subPlotsText(), before);
    // Closing neither adds an undo step nor takes back the one from generating, so the depth stays
    // one above where it began.
    EXPECT_EQ(undoDepth(), depth);
    // The card drops its preview once the division is gone, so a pointer fetched from `preview()`
    // earlier must not be used after closing.
    EXPECT_EQ(card->preview(), nullptr);
}

TEST_F(PatternPreviewTest, ClosingAnUndividedPlotLeavesItUndivided) {
    load(solvedRectangle(100, 50));
    freeform::partitionPanelStateFor(ws(), phase());
    ASSERT_TRUE(generate());
    // Generating writes the pieces straight into the document, so cancelling has something to
    // remove here even though nothing was kept.
    ASSERT_FALSE(ws().document().subPlots.empty());
    freeform::cancelAutoPartition(ws(), phase());
    EXPECT_TRUE(ws().document().subPlots.empty());
}

TEST_F(PatternPreviewTest, CancellingAPickLeavesThePickToolAndTheDocument) {
    load(solvedRectangle(100, 50,
                         {pieceRecord("OLD1", "প্লট ক", {{0, 0}, {60, 0}, {60, 50}, {0, 50}})}));
    auto state = freeform::partitionPanelStateFor(ws(), phase());
    // The pick is under way before any pattern exists, so cancelling has nothing to restore and
    // must only end the pick and its tool.
    state->pickMode = AutoPickPurpose::subplot;
    ws().setToolMode(std::string("partition-auto-pick"));
    const std::string before = subPlotsText();
    const auto revision = ws().revision();
    freeform::cancelAutoPartition(ws(), phase());
    EXPECT_FALSE(phase().panelState);
    EXPECT_EQ(tool(), "partition");
    EXPECT_EQ(subPlotsText(), before);
    // The revision was read after the tool change, so an equal value shows that cancelling did not
    // write the document again, not even with the same content.
    EXPECT_EQ(ws().revision(), revision);
}

// Each condition is switched on its own and set back before the next, so every false answer has a
// single cause. The phase comes last and is left changed.
TEST_F(PatternPreviewTest, TheFloatingCardShowsOnlyWhileThePreviewIsLiveAndThePanelClosed) {
    load(solvedRectangle(100, 50));
    EXPECT_FALSE(freeform::previewFloatingCardVisible(ws()));
    auto state = withCandidates(2);
    EXPECT_TRUE(freeform::previewFloatingCardVisible(ws()));
    state->panelOpen = true;
    EXPECT_FALSE(freeform::previewFloatingCardVisible(ws()));
    state->panelOpen = false;
    state->pickMode = AutoPickPurpose::start;
    EXPECT_FALSE(freeform::previewFloatingCardVisible(ws()));
    state->pickMode.reset();
    ws().setPhase(FreeformWorkflow::result);
    EXPECT_FALSE(freeform::previewFloatingCardVisible(ws()));
}

TEST_F(PatternPreviewTest, TheFormButtonReopensThePanel) {
    load(solvedRectangle(100, 50));
    auto state = withCandidates(2);
    auto* card = new freeform::PreviewFloatingCard(ws());
    place(card, QRect(0, 0, 520, 340));
    EXPECT_EQ(card->objectName(), "auto-floating");
    find<QToolButton>(card, "auto-form")->click();
    // The flag flips within the click itself, while the panel's widget may need further turns of
    // the event loop to appear.
    EXPECT_TRUE(state->panelOpen);
    QWidget* panel = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        // The lookup is repeated on every try, because the panel may not exist yet when waiting
        // starts.
        panel = find<QWidget>(window.get(), "auto-panel");
        return panel != nullptr && panel->isVisible();
    }));
    // The panel shows the preview embedded.
    EXPECT_EQ(label(find<QWidget>(panel, "auto-preview"), "auto-preview-title"), "Pattern preview");
}

}  // namespace
}  // namespace quillmark::testing
