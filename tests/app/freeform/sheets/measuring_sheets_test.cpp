// The sheets of the measuring phase: the main side label sheet (its rows, the measurement entry
// it opens, the label size steps for one side and for all sides, the reset) and the manual
// diagonal sheet (offered only while the hand-picked diagonals are not confirmed).

#include <QLabel>
#include <QTextDocumentFragment>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/prompts/measurement_prompt_texts.h"
#include "freeform/sheets/main_side_sheet.h"
#include "freeform/sheets/manual_diagonal_sheet.h"
#include "freeform/tools/measure_caption_geometry.h"
#include "sheets_fixture.h"

namespace quillmark::testing {
namespace {

using freeform::EdgeLabelStyle;
using freeform::MenuGlyph;
using freeform::PlanePoint;

// These tests load one 40 x 30 plot, find a side caption or a diagonal by the geometry the canvas
// uses, and run the rows of the sheet opened there. The stored caption styles are the shared state
// they watch: a list of key and style pairs, keyed by corner id, or by side index when the corners
// have none. The undo depth is read before each press, so that a test can tell one step from
// several or from none. The plot must be loaded before a caption is located, because its place
// depends on the document, the zoom and the side's style.
class MeasuringSheetsTest : public SheetsFixture {
  protected:
    // A 40 x 30 plot in the measuring phase at zoom 4, its corners named P0..P3 (none when
    // `withIds` is false).
    void loadPlot(std::function<void(freeform::ProjectDocument&)> extra = {}, bool withIds = true,
                  FreeformWorkflow phase = FreeformWorkflow::inputting) {
        freeform::ProjectDocument document;
        int i = 0;
        // The first pair gives the list its element type, and the braced pairs after it are
        // converted to that type.
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {40.0, 30.0}, {0.0, 30.0}}) {
            document.points.push_back(
                vertex(x, y, withIds ? std::optional("P" + std::to_string(i)) : std::nullopt));
            ++i;
        }
        document.inputUnit = "ft";
        document.measurementMethod = "diagonal";
        document.diagonalEntryMode = "pattern";
        // The hook runs after the defaults, so a test can override them, as the diagonal tests do
        // with the entry mode.
        if (extra) extra(document);
        ws().loadDocument(std::move(document), phase);
        // The ids are cleared on the loaded document, so the points surely have none, whatever the
        // load did with points that came without one.
        if (!withIds) {
            for (auto& p : ws().document().points) p.id.reset();
        }
        ws().updateSettings([](freeform::WorkspaceSettings& s) { s.displayLengthUnit = "ft"; });
        setZoom(4);
    }
    // The centre of side i's caption as the caption layer places it.
    PlanePoint captionCentre(int side) {
        const auto placement =
            freeform::sideCaptionPlacement(freeform::workspaceBoundaryGeometry(ws()), side,
                                           freeform::drawnBoundaryPoints(ws().document()),
                                           freeform::annotationSizingOf(ws(), ws().zoom()), false,
                                           freeform::edgeLabelStyleFor(ws(), side));
        // A fatal assertion cannot be used in a function that returns a value, so a missing
        // placement is recorded as a failure and the origin is returned.
        EXPECT_TRUE(placement.has_value());
        return placement ? PlanePoint{placement->centreX, placement->centreY} : PlanePoint{};
    }
    std::optional<freeform::ObjectSheet> sideSheet(int side) {
        const PlanePoint c = captionCentre(side);
        return sheetAt(c.x, c.y);
    }
    // Answers null when the key has no style. The pointer leads into the document's own list, so
    // look it up again after each change instead of keeping it.
    const EdgeLabelStyle* style(const std::string& key) {
        for (const auto& [k, s] : ws().document().mainEdgeLabelStyles) {
            if (k == key) return &s;
        }
        return nullptr;
    }
    // The keys come in stored order, so comparing them checks where a new style was added as well
    // as which ones exist.
    std::vector<std::string> styleKeys() {
        std::vector<std::string> keys;
        for (const auto& [k, s] : ws().document().mainEdgeLabelStyles) keys.push_back(k);
        return keys;
    }
    static EdgeLabelStyle sized(double size) {
        EdgeLabelStyle s;
        s.fontSize = size;
        return s;
    }
};

TEST_F(MeasuringSheetsTest, MainSideSheetHasTheHintAndSixRows) {
    loadPlot();
    const auto sheet = sideSheet(1);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_FALSE(sheet->title.has_value());
    EXPECT_EQ(sheet->infoLines, std::vector<std::string>{"Label ধরে টেনে প্রয়োজনমতো সরানো যাবে।"});
    EXPECT_EQ(labelsOf(*sheet),
              (std::vector<std::string>{"বাহুর পরিমাপ এডিট করুন", "এই লেবেলের সাইজ কমান",
                                        "এই লেবেলের সাইজ বাড়ান", "সব বাহুর লেবেল ছোট করুন",
                                        "সব বাহুর লেবেল বড় করুন", "লেবেলের style ও অবস্থান reset"}));
    EXPECT_EQ(keysOf(*sheet),
              (std::vector<std::string>{"main-side-edit-length", "main-side-label-smaller",
                                        "main-side-label-larger", "main-sides-label-smaller",
                                        "main-sides-label-larger", "main-side-label-reset"}));
    // Both lists follow the row order. The four size rows keep the panel open for repeated
    // presses; the edit row leads to another page and the reset is done in one press, so those two
    // close it.
    const std::vector<bool> keepOpen = {false, true, true, true, true, false};
    const std::vector<MenuGlyph> glyphs = {MenuGlyph::edit,         MenuGlyph::textDecrease,
                                           MenuGlyph::textIncrease, MenuGlyph::fontSize,
                                           MenuGlyph::fontSize,     MenuGlyph::restart};
    for (std::size_t i = 0; i < sheet->actions.size(); ++i) {
        EXPECT_EQ(sheet->actions[i].keepOpen, keepOpen[i]) << i;
        EXPECT_FALSE(sheet->actions[i].destructive) << i;
        EXPECT_EQ(sheet->actions[i].icon, std::optional(glyphs[i])) << i;
    }
    // Away from every caption, and outside the measuring phase, there is no side sheet.
    EXPECT_FALSE(sheetAt(20, 15).has_value());
    // In the result phase the side sheet's own function is asked directly, so that a sheet of some
    // other object at the same point cannot blur the answer.
    loadPlot({}, true, FreeformWorkflow::result);
    EXPECT_FALSE(freeform::mainSideSheetAt(ws(), pointerAt(captionCentre(1).x, captionCentre(1).y))
                     .has_value());
}

TEST_F(MeasuringSheetsTest, EditLengthOpensTheMeasurementEntryOfTheSide) {
    loadPlot();
    auto sheet = sideSheet(2);
    ASSERT_TRUE(sheet.has_value());
    // Without a live canvas nothing opens.
    sheet->actions[0].action(nullptr);
    pumpTurns();
    // The single route is the page the test started with; the entry page adds the second one
    // below.
    EXPECT_EQ(nav->routeCount(), 1);

    press(*sheet, "main-side-edit-length");
    ASSERT_EQ(nav->routeCount(), 2);
    auto* title = framework::findByKey<QLabel>(nav->currentRoute()->page(), "measure-title");
    ASSERT_NE(title, nullptr);
    const auto key = freeform::parseMeasurementKey(freeform::sideKey(2));
    ASSERT_TRUE(key.has_value());
    // The title is HTML. Both the expected and the shown text are reduced to plain text in the
    // same way, so differences in markup do not count.
    const QString expected =
        QTextDocumentFragment::fromHtml(
            QString::fromStdString(freeform::measurementPromptTexts(ws().document(), *key).title))
            .toPlainText();
    EXPECT_EQ(QTextDocumentFragment::fromHtml(title->text()).toPlainText(), expected);
    EXPECT_NE(framework::findByKey<QWidget>(nav->currentRoute()->page(), "measure-single"),
              nullptr);
}

TEST_F(MeasuringSheetsTest, LabelSizeStepsOfOneSide) {
    // An empty start means that no style is stored for the side, which is not the same case as a
    // stored size of 0.
    struct Case {
        std::optional<double> start;
        const char* key;
        int presses;
        double expected;
    };
    // A step is 1 and the default size is 10, so four steps up from nothing give 14. A stored 0
    // counts as the default and gives 11. The range is 3 to 72: two steps down from 3 stay at 3,
    // and three up from 71 give 72, 72, 72.
    const std::vector<Case> cases = {
        {std::nullopt, "main-side-label-larger", 4, 14},
        {std::nullopt, "main-side-label-smaller", 1, 9},
        {0.0, "main-side-label-larger", 1, 11},
        {72.0, "main-side-label-larger", 1, 72},
        {3.0, "main-side-label-smaller", 2, 3},
        {71.0, "main-side-label-larger", 3, 72},
    };
    for (const Case& c : cases) {
        // Each case loads a fresh plot, so a size stored by the case before cannot leak into this
        // one.
        loadPlot([&](freeform::ProjectDocument& document) {
            if (c.start) document.mainEdgeLabelStyles.push_back({"edge_P1", sized(*c.start)});
        });
        const auto sheet = sideSheet(1);
        ASSERT_TRUE(sheet.has_value());
        const std::size_t depth = undoDepth();
        // The panel stays open: the same sheet's row is pressed again.
        for (int i = 0; i < c.presses; ++i) press(*sheet, c.key);
        const EdgeLabelStyle* stored = style("edge_P1");
        ASSERT_NE(stored, nullptr) << c.key;
        EXPECT_EQ(stored->fontSize, std::optional(c.expected)) << c.key << " x" << c.presses;
        // A press at the limit leaves the size as it is but still adds an undo step, so the depth
        // grows by the number of presses and not by the number of changes.
        EXPECT_EQ(undoDepth(), depth + static_cast<std::size_t>(c.presses));
        // Only this side's style exists.
        EXPECT_EQ(styleKeys(), std::vector<std::string>{"edge_P1"});
    }
}

TEST_F(MeasuringSheetsTest, EverySideStepStoresOneStylePerSideInOneUndoStep) {
    // Points without ids keep their styles under the side index.
    loadPlot({}, false);
    const auto sheet = sideSheet(0);
    ASSERT_TRUE(sheet.has_value());
    const std::size_t depth = undoDepth();
    // The row was opened from side 0 but works on all four sides; each has no stored size, so each
    // goes from the default 10 to 9.
    press(*sheet, "main-sides-label-smaller");
    EXPECT_EQ(styleKeys(), (std::vector<std::string>{"side_0", "side_1", "side_2", "side_3"}));
    for (const char* key : {"side_0", "side_1", "side_2", "side_3"})
        EXPECT_EQ(style(key)->fontSize, std::optional(9.0)) << key;
    EXPECT_EQ(undoDepth(), depth + 1);

    // With ids, the styles go under the corner ids; a size already stored steps from there.
    loadPlot([&](freeform::ProjectDocument& document) {
        // Only side 2 has a size beforehand, which tells a step from the stored value (20 to 21)
        // apart from a step from the default (10 to 11).
        document.mainEdgeLabelStyles.push_back({"edge_P2", sized(20)});
    });
    const auto withIds = sideSheet(0);
    ASSERT_TRUE(withIds.has_value());
    press(*withIds, "main-sides-label-larger");
    // The style that was there keeps its place at the front, and the missing ones are appended in
    // side order: 0, 1, 3.
    EXPECT_EQ(styleKeys(), (std::vector<std::string>{"edge_P2", "edge_P0", "edge_P1", "edge_P3"}));
    EXPECT_EQ(style("edge_P2")->fontSize, std::optional(21.0));
    EXPECT_EQ(style("edge_P0")->fontSize, std::optional(11.0));
    // One undo takes away the three added styles together.
    ws().undo();
    EXPECT_EQ(styleKeys(), std::vector<std::string>{"edge_P2"});
}

TEST_F(MeasuringSheetsTest, ResetPutsTheCaptionBackToItsDefaults) {
    loadPlot([&](freeform::ProjectDocument& document) {
        // The style differs from the defaults in size, position and colour, so the reset has to
        // clear all three.
        EdgeLabelStyle moved = sized(20);
        moved.offsetY = -5;
        moved.color = "#ff0000";
        document.mainEdgeLabelStyles.push_back({"edge_P1", moved});
        document.mainEdgeLabelStyles.push_back({"edge_P3", sized(12)});
    });
    // The caption is moved by its style: press where it is shown.
    PlanePoint c = captionCentre(1);
    // The offset of -5 is added by hand here, since the computed centre does not include it.
    const auto sheet = sheetAt(c.x, c.y - 5);
    ASSERT_TRUE(sheet.has_value());
    const std::size_t depth = undoDepth();
    press(*sheet, "main-side-label-reset");
    // The reset removes the side's whole entry instead of writing default values into it, and it
    // leaves the other side's style alone.
    EXPECT_EQ(styleKeys(), std::vector<std::string>{"edge_P3"});
    EXPECT_EQ(undoDepth(), depth + 1);
    // The lookup fills in defaults for a side without an entry: size 10, no offset and no colour
    // of its own.
    const EdgeLabelStyle shown = freeform::edgeLabelStyleFor(ws(), 1);
    EXPECT_EQ(shown.fontSize, std::optional(10.0));
    EXPECT_EQ(shown.offsetY, std::optional(0.0));
    EXPECT_FALSE(shown.color.has_value());
    // Like every sheet action, a reset is one undo step, also with nothing left to reset.
    press(*sheet, "main-side-label-reset");
    EXPECT_EQ(undoDepth(), depth + 2);
    EXPECT_EQ(styleKeys(), std::vector<std::string>{"edge_P3"});
}

TEST_F(MeasuringSheetsTest, StylesKeptUnderTheSideIndexAreCarriedOverAndReset) {
    // A document written before its corners had ids keeps side 2's style under "side_2".
    loadPlot([&](freeform::ProjectDocument& document) {
        EdgeLabelStyle old = sized(12);
        old.offsetY = 6;
        document.mainEdgeLabelStyles.push_back({"side_2", old});
    });
    // The step starts from the old entry: 12 becomes 13 under the corner id, and the offset of 6
    // comes along. Without the carry-over the caption would jump back to its default place on the
    // first size change.
    freeform::stepMainSideLabelSize(ws(), 2, 1);
    const EdgeLabelStyle* stepped = style("edge_P2");
    ASSERT_NE(stepped, nullptr);
    EXPECT_EQ(stepped->fontSize, std::optional(13.0));
    EXPECT_EQ(stepped->offsetY, std::optional(6.0));
    freeform::resetMainSideLabelStyle(ws(), 2);
    // Neither key may be left. If the old "side_2" entry survived the reset, its offset of 6 would
    // show again once the newer entry was gone.
    EXPECT_TRUE(styleKeys().empty());
    EXPECT_EQ(freeform::edgeLabelStyleFor(ws(), 2).offsetY, std::optional(0.0));
}

// Reuses the plot of the side tests with hand-picked diagonals. A picked diagonal is stored as a
// string naming its two corner indexes, so "diag_0_2" runs from (0, 0) to (40, 30).
class ManualDiagonalSheetTest : public MeasuringSheetsTest {
  protected:
    void loadManual(bool confirmed, std::vector<std::string> ids = {"diag_0_2"}) {
        // The lambda captures the arguments by reference, which holds because loadPlot calls it
        // before returning.
        loadPlot([&](freeform::ProjectDocument& document) {
            document.diagonalEntryMode = "manual";
            document.manualDiagonalIds = ids;
            document.manualDiagonalConfirmed = confirmed;
        });
    }
    // The point `d` feet off the middle of the diagonal from (0, 0) to (40, 30).
    static PlanePoint offDiagonal(double d) { return {20 - 0.6 * d, 15 + 0.8 * d}; }
};

TEST_F(ManualDiagonalSheetTest, OffersDeletionWhileNotConfirmed) {
    loadManual(false);
    // The diagonal's direction is (0.8, 0.6) and the normal used is (-0.6, 0.8), so one foot off
    // the middle is (19.4, 15.8), or 4 pixels away at zoom 4.
    const PlanePoint p = offDiagonal(1);
    const auto sheet = sheetAt(p.x, p.y);
    ASSERT_TRUE(sheet.has_value());
    // Corners 0 and 2 are shown to the user as the letters a and c.
    EXPECT_EQ(sheet->title, std::optional<std::string>("কর্ণ (ac)"));
    EXPECT_TRUE(sheet->infoLines.empty());
    EXPECT_EQ(labelsOf(*sheet), std::vector<std::string>{"কর্ণ মুছুন"});
    EXPECT_EQ(keysOf(*sheet), std::vector<std::string>{"manual-diagonal-delete"});
    EXPECT_TRUE(sheet->actions[0].destructive);
    EXPECT_EQ(sheet->actions[0].icon, std::optional(MenuGlyph::bin));

    const std::size_t depth = undoDepth();
    press(*sheet, "manual-diagonal-delete");
    EXPECT_TRUE(ws().document().manualDiagonalIds.empty());
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_EQ(lastToast(), "কর্ণ মুছে দেওয়া হয়েছে—Undo করলে ফেরত আসবে।");
    EXPECT_EQ(lastToastKind(), ToastKind::info);
    ws().undo();
    EXPECT_EQ(ws().document().manualDiagonalIds, std::vector<std::string>{"diag_0_2"});
}

TEST_F(ManualDiagonalSheetTest, NoSheetOnceConfirmedAndNoDeletionAfterConfirming) {
    loadManual(true);
    const PlanePoint p = offDiagonal(1);
    // The sheet function is called directly, so the answer is about the diagonal alone, even if
    // something else at this point has a sheet.
    EXPECT_FALSE(freeform::manualDiagonalSheetAt(ws(), pointerAt(p.x, p.y)).has_value());

    // A sheet built before the confirmation deletes nothing afterwards.
    loadManual(false);
    const auto sheet = sheetAt(p.x, p.y);
    ASSERT_TRUE(sheet.has_value());
    // The confirmation is an edit too, so the undo depth is read only after it; otherwise its own
    // step would be counted against the delete row.
    ws().applyChange([](freeform::ProjectDocument& d) { d.manualDiagonalConfirmed = true; });
    const std::size_t depth = undoDepth();
    press(*sheet, "manual-diagonal-delete");
    EXPECT_EQ(ws().document().manualDiagonalIds, std::vector<std::string>{"diag_0_2"});
    // The row checks the confirmation again when it is pressed. Finding it set, it changes nothing
    // and adds no undo step, unlike a size step at its limit.
    EXPECT_EQ(undoDepth(), depth);
}

TEST_F(ManualDiagonalSheetTest, PickDistanceIsTwentyFourPixelsForMouseAndTouch) {
    loadManual(false);
    struct Case {
        double feet;  // off the diagonal, at zoom 4 (24 px = 6 ft)
        bool touch;
        bool picked;
    };
    // Five feet are 20 pixels and lie within the 24; seven feet are 28 and lie outside. Each
    // distance is tried with mouse and touch, so a wider reach for fingers would fail the last
    // case.
    for (const Case c :
         {Case{5, false, true}, Case{5, true, true}, Case{7, false, false}, Case{7, true, false}}) {
        const PlanePoint p = offDiagonal(c.feet);
        const auto sheet = freeform::manualDiagonalSheetAt(ws(), pointerAt(p.x, p.y, c.touch));
        EXPECT_EQ(sheet.has_value(), c.picked) << c.feet << " ft, touch " << c.touch;
    }
    // Two copies of one key: only the first is removed.
    loadManual(false, {"diag_0_2", "diag_1_3", "diag_0_2"});
    const auto sheet = freeform::manualDiagonalSheetAt(ws(), pointerAt(20, 15));
    ASSERT_TRUE(sheet.has_value());
    // Both diagonals cross at (20, 15): the first in the plan's order answers.
    EXPECT_EQ(sheet->title, std::optional<std::string>("কর্ণ (ac)"));
    // The key is listed at positions 0 and 2. Removing only the first match leaves "diag_1_3" and
    // then the second copy, so the order of the rest is kept too.
    press(*sheet, "manual-diagonal-delete");
    EXPECT_EQ(ws().document().manualDiagonalIds,
              (std::vector<std::string>{"diag_1_3", "diag_0_2"}));
}

}  // namespace
}  // namespace quillmark::testing
