// The sheets of the plan's own objects on a workspace with every sheet installed: a text's
// duplicate and selections (no undo step), a CAD line end (selected for its handle), and the side
// label sheet a sub-plot side opens in a second panel.

#include <QAbstractButton>

#include "freeform/measure/measurement_keys.h"
#include "freeform/sheets/annotation_sheets.h"
#include "freeform/workspace/workspace_attachments.h"
#include "sheets_fixture.h"
#include "tests/app/freeform/partition/palette_test_support.h"

namespace quillmark::testing {
namespace {

// These tests press on a plan object, take the sheet it answers with and run that sheet's rows by
// key against a live workspace. Each test loads a document, sets the zoom, asks for the sheet at a
// plan point, then reads the document, the selection and the undo depth. The order matters: the
// sheet is asked for only after load and zoom, and the undo depth is taken after the sheet has
// opened.
class AnnotationSheetsTest : public SheetsFixture {
  protected:
    void SetUp() override {
        SheetsFixture::SetUp();
        build(freeform::assembledObjectSheetHooks());
    }
    static freeform::CustomText text(double x, double y, const char* body) {
        freeform::CustomText t;
        t.text = body;
        t.x = x;
        t.y = y;
        return t;
    }
};

TEST_F(AnnotationSheetsTest, TextsAreDuplicatedAndAllSelectedWithoutUndoStepsForSelections) {
    freeform::ProjectDocument document = rectangle();
    document.customTexts = {text(20, 20, "এক"), text(70, 40, "দুই")};
    ws().loadDocument(std::move(document), FreeformWorkflow::result);
    setZoom(2);
    const auto sheet = sheetAt(20, 20);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, std::optional<std::string>("এক"));
    EXPECT_EQ(tool(), "annot-edit");
    const std::size_t undo = undoDepth();
    // Selecting every text changes only the workspace's UI state, so the undo depth must stay put;
    // the last text becomes the primary one.
    press(*sheet, "text-sheet-all");
    EXPECT_EQ(undoDepth(), undo);
    const auto& ui = freeform::workspaceUiStateOf(ws());
    ASSERT_EQ(ui.selectedTextIds.size(), 2u);
    EXPECT_TRUE(ui.multiSelect);
    EXPECT_EQ(ui.primaryTextId, ws().document().customTexts[1].id);
    EXPECT_EQ(ws().selection().id, ws().document().customTexts[1].id);

    // Although both texts are selected, this row copies only the pressed one: the copy lands near
    // (20, 20), not near the primary text at (70, 40).
    press(*sheet, "text-sheet-duplicate");
    ASSERT_EQ(ws().document().customTexts.size(), 3u);
    EXPECT_EQ(undoDepth(), undo + 1);
    const auto& copy = ws().document().customTexts[2];
    // The copy is shifted by 9 plan units on both axes, which at zoom 2 is 18 screen pixels.
    EXPECT_NEAR(copy.x, 20 + 9, 1e-9);
    EXPECT_NEAR(copy.y, 20 + 9, 1e-9);
    EXPECT_NE(copy.id, ws().document().customTexts[0].id);
    EXPECT_EQ(ws().selection().id, copy.id);
    EXPECT_EQ(lastToast(), "১টি টেক্সট ডুপ্লিকেট হয়েছে।");
    // A long text is cut to its first 32 characters, and an empty one gets a fallback word, so a
    // sheet title is never blank.
    EXPECT_EQ(freeform::textItemLabel(std::string(40, 'a')), std::string(32, 'a'));
    EXPECT_EQ(freeform::textItemLabel(""), "টেক্সট");
}

TEST_F(AnnotationSheetsTest, ACadLineEndIsSelectedForItsHandle) {
    freeform::ProjectDocument document = rectangle();
    freeform::CadLine line;
    line.p1.x = 10;
    line.p1.y = 10;
    line.p2.x = 40;
    line.p2.y = 50;
    document.cadLines = {line};
    ws().loadDocument(std::move(document), FreeformWorkflow::result);
    setZoom(2);
    const auto sheet = sheetAt(40, 50);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, std::optional<std::string>("AutoCAD Line endpoint"));
    ASSERT_EQ(sheet->infoLines.size(), 2u);
    // The line runs 30 across and 40 along, so its length is 50.
    EXPECT_EQ(sheet->infoLines[0], "Segment: " + freeform::formatLength(50));
    EXPECT_EQ(ws().selection().kind, "cad-vertex");
    EXPECT_EQ(ws().selection().id, std::optional<std::string>("p2"));
    EXPECT_EQ(ws().selection().index, std::optional<int>(0));
    EXPECT_EQ(tool(), "annot-edit");
}

TEST_F(AnnotationSheetsTest, TheSideLabelPanelStepsTheSidesLabelSize) {
    ws().loadDocument(rectangle(halves()), FreeformWorkflow::partition);
    ws().setToolMode(std::string("partition"));
    setZoom(4);
    const auto sheet = sheetAt(25, 0);
    ASSERT_TRUE(sheet);
    press(*sheet, "side-sheet-label");
    QAbstractButton* larger = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        larger = framework::findByKey<QAbstractButton>(window.get(), "side-label-larger");
        return larger && larger->isVisible();
    }));
    const std::size_t undo = undoDepth();
    QTest::mouseClick(larger, Qt::LeftButton);
    pumpTurns();
    // The panel stays open for the next step.
    larger = framework::findByKey<QAbstractButton>(window.get(), "side-label-larger");
    // The button is looked up again by key, as the first step may have rebuilt the panel; null
    // here would mean it had closed.
    ASSERT_NE(larger, nullptr);
    QTest::mouseClick(larger, Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(undoDepth(), undo + 2);
    const auto& record = std::get<freeform::SubPlotRecord>(ws().document().subPlots[0]);
    ASSERT_EQ(record.edgeLabelStyles.size(), 1u);
    EXPECT_EQ(record.edgeLabelStyles[0].second.fontSize, std::optional<double>(12));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the style is stored under a corner id and not under a side index.
    EXPECT_EQ(record.edgeLabelStyles[0].first.rfind("edge_", 0), 0u);
}

}  // namespace
}  // namespace quillmark::testing
