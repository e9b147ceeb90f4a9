// The way into dividing traced mouza plots: no plot gives the error and no dialog; the picker
// opens with the stored choice that still names plots; an open trace is finished (and numbered
// through the dag prompt) before the picker opens; CAD boundaries are offered as plots.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <set>
#include <string>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/choice/mouza_plot_picker_sheet.h"
#include "freeform/document/project_document.h"
#include "freeform/partition/mouza_partition_picker.h"
#include "freeform/partition/mouza_trace_finish.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::KitFixture;
using quillmark::testing::pumpUntil;

// A right triangle with legs of 10, at (offset, 0), (offset+10, 0) and (offset+10, 10). Moving
// offset to 50 sets an outline clear of one at 0, which ends at x = 10. Three corners mean three
// sides, no diagonal and three angles, the counts the success toast reports.
Json outlineJson(double offset, const std::string& prefix) {
    return Json::array({{{"x", offset}, {"y", 0}, {"id", prefix + "0"}},
                        {{"x", offset + 10}, {"y", 0}, {"id", prefix + "1"}},
                        {{"x", offset + 10}, {"y", 10}, {"id", prefix + "2"}}});
}

// The id serves as label and as prefix of the vertex ids, so plot("A") has vertices A0, A1 and A2.
// Plots made here lie on the same spot, so tests tell them apart by id, not by position.
MouzaPlot plot(const std::string& id) {
    return MouzaPlot::fromJson(Json{{"id", id}, {"label", id}, {"points", outlineJson(0, id)}});
}

// Gives each test its own workspace over an empty in-memory store, while window and anchor come
// from KitFixture. The helpers look at what the user would see, the sheet in the window and the
// toasts, and not at the picker's internals.
class MouzaPickerTest : public KitFixture {
  protected:
    // The toast lifetime is raised because toasts() reads what the workspace still holds; a toast
    // that expired during one of the waits would look as if it had never been shown.
    void SetUp() override {
        KitFixture::SetUp();
        FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
        options.toastLifetime = std::chrono::seconds(60);
        workspace = std::make_unique<FreeformWorkspace>(
            CommandGroupList{}, std::make_shared<MemoryProjectStore>(), options);
    }
    // The base class is torn down while the workspace still exists, and dispose() runs before the
    // pointer is released. Keep this order, since dialogs opened by a test were handed a reference
    // to the workspace.
    void TearDown() override {
        KitFixture::TearDown();
        workspace->dispose();
        workspace.reset();
    }
    FreeformWorkspace& ws() { return *workspace; }
    // The sheet class has no meta-object of its own, so it is told apart by its C++ type.
    MouzaPlotPickerSheet* shownSheet() const {
        // The search covers the whole tree below the window and does not look at visibility, so a
        // sheet that is hidden or on its way out still counts. Null therefore means that no sheet
        // object is left.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (auto* sheet = dynamic_cast<MouzaPlotPickerSheet*>(w)) return sheet;
        }
        return nullptr;
    }
    // Runs the event loop until a sheet exists and is visible. If the wait gives up, the last
    // lookup is returned, which is null or a sheet still hidden; tests that go on to use the
    // result assert it first.
    MouzaPlotPickerSheet* sheet() {
        MouzaPlotPickerSheet* found = nullptr;
        pumpUntil([&] {
            found = shownSheet();
            return found != nullptr && found->isVisible();
        });
        return found;
    }
    // Keeps the order of the workspace's list, so back() on the result is the latest toast of that
    // kind.
    std::vector<std::string> toasts(ToastKind kind) const {
        std::vector<std::string> out;
        for (const auto& t : workspace->toasts())
            if (t.kind == kind) out.push_back(t.text);
        return out;
    }
    std::unique_ptr<FreeformWorkspace> workspace;
};

TEST_F(MouzaPickerTest, WithoutAnyPlotTheErrorAndNoDialog) {
    // With nothing to divide, the returned task is already complete when the call comes back,
    // before the event loop has run.
    auto done = openMouzaPartitionPicker(anchor, ws());
    EXPECT_TRUE(done.isCompleted());
    EXPECT_EQ(toasts(ToastKind::error),
              std::vector<std::string>{"আগে অন্তত একটি Polyline/Boundary plot শেষ করুন।"});
    // A sheet opened by a queued event would not exist yet, so some turns are run before its
    // absence is checked.
    quillmark::testing::pumpTurns();
    EXPECT_EQ(shownSheet(), nullptr);
}

TEST_F(MouzaPickerTest, ThePickerStartsWithTheStoredChoiceOfExistingPlots) {
    ProjectDocument document;
    document.mouzaPlots = {plot("A"), plot("B")};
    // "gone" names no plot in the document and has to be dropped, which leaves B as the only
    // preselected plot.
    document.selectedMouzaPlotIds = {"gone", "B"};
    ws().loadDocument(std::move(document), FreeformWorkflow::drawing);
    auto done = openMouzaPartitionPicker(anchor, ws());
    MouzaPlotPickerSheet* picker = sheet();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selection(), (std::set<std::string>{"B"}));
    // The task stays pending for as long as the sheet is open; confirming or closing it is what
    // completes it.
    EXPECT_FALSE(done.isCompleted());
    // Confirming closes the picker's dialog and opens the picked plot for division.
    EXPECT_TRUE(picker->confirm());
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(ws().phase(), FreeformWorkflow::partition);
    EXPECT_EQ(ws().document().activeMouzaPlotId, std::optional<std::string>("B"));
    // The task may complete before the sheet object is destroyed, so its disappearance is waited
    // for separately.
    EXPECT_TRUE(pumpUntil([&] { return shownSheet() == nullptr; }));
    EXPECT_TRUE(toasts(ToastKind::error).empty());
}

TEST_F(MouzaPickerTest, ClosedCadBoundariesAreOfferedAsPlots) {
    ProjectDocument document;
    document.cadBoundaries.push_back(
        CadBoundary::fromJson(Json{{"id", "CB1"}, {"points", outlineJson(0, "c")}}));
    ws().loadDocument(std::move(document), FreeformWorkflow::drawing);
    auto done = openMouzaPartitionPicker(anchor, ws());
    ASSERT_NE(sheet(), nullptr);
    // The document was loaded without any mouza plot, so this one was derived from the boundary.
    // Its id is the boundary's id behind ROOT_, here CB1 to ROOT_CB1.
    ASSERT_EQ(ws().document().mouzaPlots.size(), 1u);
    EXPECT_EQ(ws().document().mouzaPlots[0].id, std::optional<std::string>("ROOT_CB1"));
    // Closing the sheet without a choice must complete the task as well, or a caller waiting on it
    // would hang.
    framework::closeModal(sheet());
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

TEST_F(MouzaPickerTest, AnOpenTraceIsFinishedAndNumberedFirst) {
    // Both passes run in the same workspace. Each loads a fresh document, but toasts of the first
    // pass are still listed in the second, which is why the success toast is read with back().
    for (const bool giveNumber : {true, false}) {
        ProjectDocument document;
        document.mouzaPlots = {plot("A")};
        document.mouzaTraceMode = true;
        const Json trace = outlineJson(50, "t");
        document.points = readBoundaryPoints(&trace);
        // A side length typed for the open trace; finishing must clear it along with the points,
        // so that it does not carry over to the next trace.
        document.numericInputs["side_0"] = 10;
        ws().loadDocument(std::move(document), FreeformWorkflow::drawing);
        auto done = openMouzaPartitionPicker(anchor, ws());

        // The trace is a plot now, and its dag number is asked for.
        ASSERT_EQ(ws().document().mouzaPlots.size(), 2u);
        // This reference points into the document's plot list and is used only before the prompt
        // is answered. Later checks read the document again, because saving a number changes the
        // plot.
        const MouzaPlot& made = ws().document().mouzaPlots[1];
        // The provisional label is the count of plots already there plus one: only A exists, so
        // the trace becomes 2.
        EXPECT_EQ(made.label, std::optional<std::string>("2"));
        EXPECT_EQ(made.measurementSource, std::optional<std::string>("calibrated-map"));
        EXPECT_EQ(made.points.size(), 3u);
        EXPECT_TRUE(ws().document().points.empty());
        EXPECT_TRUE(ws().document().numericInputs.empty());
        EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(false));
        ASSERT_FALSE(toasts(ToastKind::success).empty());
        EXPECT_EQ(toasts(ToastKind::success).back(), "2 সম্পন্ন • ৩ বাহু, ০ কর্ণ ও ৩ কোণ automatic");
        QLineEdit* field = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            field = framework::findByKey<QLineEdit>(window.get(), "mouza-dag-text");
            return field != nullptr && field->isVisible();
        }));
        QTest::qWait(350);
        EXPECT_EQ(field->placeholderText(), QStringLiteral("যেমন: ১২৩"));
        if (giveNumber) {
            // The blanks around the number must be trimmed, while the Bengali digits are kept as
            // typed and not turned into Latin ones.
            field->setText(QStringLiteral("  ১২ "));
            auto* save = framework::findByKey<QPushButton>(window.get(), "mouza-dag-save");
            ASSERT_NE(save, nullptr);
            save->click();
        } else {
            auto* close = framework::findByKey<QToolButton>(window.get(), "mouza-dag-close");
            ASSERT_NE(close, nullptr);
            // The prompt's cross is the icon font's close glyph, not a sign written as text.
            EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
            // QIcon has no equality operator, so both icons are rendered at the same size and
            // compared as images. The colour is part of the comparison too.
            EXPECT_EQ(
                close->icon().pixmap(18, 18).toImage(),
                namedFontIcon("close", QColor(0x0F, 0x1B, 0x2D), 18).pixmap(18, 18).toImage());
            QTest::mouseClick(close, Qt::LeftButton);
        }
        // A dismissed number keeps the plot unnamed; the picker opens either way.
        MouzaPlotPickerSheet* picker = sheet();
        ASSERT_NE(picker, nullptr);
        const std::string id = *ws().document().mouzaPlots[1].id;
        EXPECT_EQ(ws().document().mouzaPlots[1].label,
                  std::optional<std::string>(giveNumber ? "১২" : "2"));
        // The document carried no stored choice, and the plot just made from the trace is not
        // preselected.
        EXPECT_TRUE(picker->selection().empty());
        framework::closeModal(picker);
        EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_FALSE(id.empty());
        // The next pass looks for a sheet by type, so the old one has to be gone first or it could
        // be taken for the new one.
        pumpUntil([&] { return shownSheet() == nullptr; });
    }
}

TEST_F(MouzaPickerTest, AFinishedTraceBelongsToTheSelectedMapLayer) {
    // Three layers, "open", "picked" and "scaled" (the only one that may carry a calibration),
    // with the setup card of another layer left open: the selected layer is taken; without a
    // selection the first visible calibrated one; without either the first layer.
    struct Case {
        const char* name;
        // The layer whose setup card is open. It differs from the expected layer in each case, so
        // a result taken from the card would fail the test.
        std::string setupCard;
        std::optional<std::string> selected;
        bool calibrated;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"selected layer", "open", std::string("picked"), true, std::string("picked")},
        {"no selection: the calibrated layer", "open", std::nullopt, true, std::string("scaled")},
        {"nothing calibrated: the first layer", "scaled", std::nullopt, false, std::string("open")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectDocument document;
        document.mouzaTraceMode = true;
        const Json trace = outlineJson(0, "t");
        document.points = readBoundaryPoints(&trace);
        for (const char* id : {"open", "picked", "scaled"}) {
            MapLayer layer;
            layer.id = id;
            document.mapDocuments.push_back(layer);
        }
        // Index 2 is "scaled", the last of the three layers added above. Being calibrated, it wins
        // over the earlier "open" when nothing is selected.
        if (c.calibrated) {
            MapCalibration calibration;
            calibration.pixelsPerFoot = 2;
            document.mapDocuments[2].calibration = calibration;
        }
        ws().loadDocument(std::move(document), FreeformWorkflow::drawing);
        // The selection and the open card are kept in the underlay state reached through the
        // workspace, not in the document, so both are set again for each case.
        MapUnderlayState& underlay = mapUnderlayOf(ws());
        underlay.editedLayerId = c.setupCard;
        underlay.selectedLayerId = c.selected;
        // The trace is finished directly, without the picker or the dag prompt, as only the stored
        // layer id matters here.
        ASSERT_TRUE(finishMouzaTrace(ws()).has_value());
        ASSERT_EQ(ws().document().mouzaPlots.size(), 1u);
        EXPECT_EQ(ws().document().mouzaPlots[0].mapDocumentId, c.expected);
    }
}

// The finished trace answers the plot it added: numbered after the plots already there, in
// Latin digits, measured on its four sides, two diagonals and four corners, its points keeping
// their ids and a point without one given a vertex id.
TEST_F(MouzaPickerTest, AFinishedTraceAnswersThePlotItAdded) {
    ProjectDocument document;
    document.mouzaTraceMode = true;
    document.mouzaPlots = {plot("A"), plot("B")};
    // A rectangle of 20 by 10, hence the area of 200. Its fourth point has no id on purpose, to
    // show that one is generated.
    const Json trace = Json::array({{{"x", 0}, {"y", 0}, {"id", "t0"}},
                                    {{"x", 20}, {"y", 0}, {"id", "t1"}},
                                    {{"x", 20}, {"y", 10}, {"id", "t2"}},
                                    {{"x", 0}, {"y", 10}}});
    document.points = readBoundaryPoints(&trace);
    ws().loadDocument(std::move(document), FreeformWorkflow::drawing);
    const std::optional<MouzaPlot> finished = finishMouzaTrace(ws());
    ASSERT_TRUE(finished.has_value());
    ASSERT_EQ(ws().document().mouzaPlots.size(), 3u);
    // Comparing the JSON covers every written field at once: the returned plot must be the one
    // stored, not a variant of it.
    EXPECT_EQ(finished->toJson(), ws().document().mouzaPlots[2].toJson());
    EXPECT_EQ(finished->label, std::optional<std::string>("3"));
    EXPECT_EQ(finished->area, std::optional<double>(200));
    EXPECT_EQ(finished->measurementSource, std::optional<std::string>("calibrated-map"));
    ASSERT_TRUE(finished->measurements.has_value());
    EXPECT_EQ(finished->measurements->sides.size(), 4u);
    // A polygon with n corners has n(n-3)/2 diagonals: 4*1/2 = 2 here, and none for the triangle
    // used above.
    EXPECT_EQ(finished->measurements->diagonals.size(), 2u);
    EXPECT_EQ(finished->measurements->angles.size(), 4u);
    ASSERT_EQ(finished->points.size(), 4u);
    EXPECT_EQ(finished->points[1].id, std::optional<std::string>("t1"));
    ASSERT_TRUE(finished->points[3].id.has_value());
    // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
    // with". The rest of the id is generated and left unchecked.
    EXPECT_EQ(finished->points[3].id->rfind("VTX", 0), 0u) << *finished->points[3].id;
    EXPECT_EQ(finished->id->rfind("MOUZA", 0), 0u) << *finished->id;
    EXPECT_TRUE(ws().document().points.empty());
    EXPECT_EQ(toasts(ToastKind::success),
              std::vector<std::string>{"3 সম্পন্ন • ৪ বাহু, ২ কর্ণ ও ৪ কোণ automatic"});
}

TEST_F(MouzaPickerTest, ATraceOfTwoPointsIsNotFinished) {
    ProjectDocument document;
    document.mouzaTraceMode = true;
    const Json trace = Json::array({{{"x", 0}, {"y", 0}}, {{"x", 5}, {"y", 0}}});
    document.points = readBoundaryPoints(&trace);
    ws().loadDocument(std::move(document), FreeformWorkflow::drawing);
    EXPECT_FALSE(finishMouzaTrace(ws()).has_value());
    // A refused finish must leave the trace as it was, so that the user can add the missing point
    // and go on.
    EXPECT_EQ(ws().document().points.size(), 2u);
    EXPECT_EQ(toasts(ToastKind::error),
              std::vector<std::string>{"Plot শেষ করতে কমপক্ষে ৩টি point দিন।"});
    // Outside trace mode nothing is said.
    ws().applyChange([](ProjectDocument& d) { d.mouzaTraceMode = false; });
    EXPECT_FALSE(finishMouzaTrace(ws()).has_value());
    // Still the one toast from the first attempt. The same two points now give no message, because
    // trace mode is looked at before the number of points matters.
    EXPECT_EQ(toasts(ToastKind::error).size(), 1u);
}

}  // namespace
}  // namespace quillmark::freeform
