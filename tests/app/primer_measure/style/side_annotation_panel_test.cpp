// The side annotation panel: which target the selection gives, what the panel shows for a plot
// and for the drawing, and what each change writes with its undo step.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "easy_measure/tools/easy_side_marks.h"
#include "framework/keys.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/style/measure_side_annotation_panel.h"
#include "style_test_support.h"

namespace quillmark::testing {
namespace {

using primer::SideAnnotation;
using primer::SideLabelScale;
using Json = nlohmann::ordered_json;

// Fixture for the panel tests. The base set-up runs first because the lines after it write through
// `editor`. The drawing then gets fixed settings whose two placements differ, "middle" for labels
// and "inside" for dimensions, so a test can tell which key a placement was read from.
class SidePanel : public StyleFixture {
  protected:
    void SetUp() override {
        StyleFixture::SetUp();
        editor->document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
        editor->document.drawingStyle["showSegLabels"] = true;
        editor->document.drawingStyle["sideAnnotation"] = "label";
        editor->document.drawingStyle["segLabelPos"] = "middle";
        editor->document.drawingStyle["dimensionPlacement"] = "inside";
    }
    // Gives a reference into the live document, so a test that needs the earlier state must copy
    // it first.
    Json& settings() { return editor->document.drawingStyle; }
};

// Only a single selected plot or line gives a target. An empty selection, two items, a circle, a
// text, a selected map layer or an index past the items (99 with four added) all give none.
TEST_F(SidePanel, TargetIsTheOneSelectedPlotOrLine) {
    const std::size_t plot = addPlot();
    const std::size_t line = addLine();
    const std::size_t circle = add("circle", {{1, 1}});
    const std::size_t text = add("text", {{1, 1}});
    struct Case {
        std::vector<std::size_t> selection;
        bool mapSelected;
        std::optional<std::size_t> target;
    };
    const Case cases[] = {
        {{plot}, false, plot},           {{line}, false, line},
        {{}, false, std::nullopt},       {{plot, line}, false, std::nullopt},
        {{circle}, false, std::nullopt}, {{text}, false, std::nullopt},
        {{plot}, true, std::nullopt},    {{99}, false, std::nullopt},
    };
    // One layer has to exist for the index 0 that the map case selects.
    editor->mapLayers.resize(1);
    for (const Case& c : cases) {
        // Both parts of the selection are set in every round, so the map case leaves nothing
        // behind for the next one.
        state->itemSelection() = c.selection;
        state->selectedMapLayer = c.mapSelected ? std::optional<std::size_t>(0) : std::nullopt;
        EXPECT_EQ(primer::sideAnnotationTarget(*state), c.target)
            << c.selection.size() << " map " << c.mapSelected;
    }
}

TEST_F(SidePanel, ViewOfTheDrawingAndOfAnItem) {
    // This plot has its own annotation but no scale of its own, so its view mixes two sources:
    // dimension/outside from the item and 1.4 from the drawing.
    const std::size_t own = addPlot(Json{
        {"name", "উত্তর"}, {"sideAnnotation", {{"kind", "dimension"}, {"placement", "outside"}}}});
    const std::size_t plain = addPlot();
    settings()["sideTextScale"] = 1.4;

    primer::SideAnnotationView view = primer::sideAnnotationView(*state, std::nullopt);
    EXPECT_FALSE(view.hasTarget);
    EXPECT_EQ(view.annotation, (SideAnnotation{"label", "middle"}));
    EXPECT_EQ(view.scale, (SideLabelScale{1.4, 1}));

    // The switch wins over the stored kind: "label" is still in the settings, yet the view says
    // "none", with "outside" as its placement although neither placement key holds that.
    settings()["showSegLabels"] = false;
    EXPECT_EQ(primer::sideAnnotationView(*state, std::nullopt).annotation,
              (SideAnnotation{"none", "outside"}));
    settings()["showSegLabels"] = true;
    // The kind decides which placement key is read: "label" took "middle" from segLabelPos,
    // "dimension" takes "inside" from dimensionPlacement.
    settings()["sideAnnotation"] = "dimension";
    EXPECT_EQ(primer::sideAnnotationView(*state, std::nullopt).annotation,
              (SideAnnotation{"dimension", "inside"}));

    view = primer::sideAnnotationView(*state, own);
    EXPECT_TRUE(view.hasTarget);
    EXPECT_TRUE(view.hasOwnSettings);
    EXPECT_EQ(view.targetName, QString::fromUtf8("উত্তর"));
    EXPECT_EQ(view.annotation, (SideAnnotation{"dimension", "outside"}));
    EXPECT_EQ(view.scale, (SideLabelScale{1.4, 1})) << "the drawing's scale";

    view = primer::sideAnnotationView(*state, plain);
    EXPECT_FALSE(view.hasOwnSettings);
    // An own scale alone counts as own settings. Its missing line part reads as 1, and its 0.8
    // replaces the drawing's 1.4. The view is a snapshot, so it is taken again after the change.
    data(plain)["sideScale"] = Json{{"text", 0.8}};
    view = primer::sideAnnotationView(*state, plain);
    EXPECT_TRUE(view.hasOwnSettings);
    EXPECT_EQ(view.scale, (SideLabelScale{0.8, 1}));
}

TEST_F(SidePanel, ItemChangesAreItsOwnAndUndoTogether) {
    const std::size_t plot = addPlot();
    const Json drawingBefore = settings();
    primer::setSideAnnotationOf(*state, plot, SideAnnotation{"dimension", "middle"});
    EXPECT_EQ(data(plot)["sideAnnotation"], (Json{{"kind", "dimension"}, {"placement", "outside"}}))
        << "middle is for labels only";
    // Both numbers are limited before they are stored: 5 comes down to 2.0 and 0.123 goes up to
    // 0.5.
    primer::setSideScaleOf(*state, plot, SideLabelScale{5, 0.123});
    EXPECT_EQ(data(plot)["sideScale"], (Json{{"text", 2.0}, {"line", 0.5}}));
    EXPECT_EQ(settings(), drawingBefore);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"বাহুর চিহ্ন", "বাহুর আকার"}));

    // The reset removes both keys in one undo step, which is why a single undo below brings both
    // back.
    primer::resetSideAnnotationOf(*state, plot);
    EXPECT_FALSE(data(plot).contains("sideAnnotation"));
    EXPECT_FALSE(data(plot).contains("sideScale"));
    EXPECT_EQ(undoLabels().back(), "বাহুর চিহ্ন");
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_TRUE(data(plot).contains("sideAnnotation"));
    EXPECT_TRUE(data(plot).contains("sideScale"));

    // An empty scale removes the key. The undo above has just restored it, so there is something
    // to remove.
    primer::setSideScaleOf(*state, plot, std::nullopt);
    EXPECT_FALSE(data(plot).contains("sideScale"));
}

TEST_F(SidePanel, DrawingChangesWriteTheSettings) {
    primer::setSideAnnotationOf(*state, std::nullopt, SideAnnotation{"dimension", "outside"});
    EXPECT_EQ(settings()["sideAnnotation"], "dimension");
    EXPECT_EQ(settings()["showSegLabels"], true);
    EXPECT_EQ(settings()["dimensionPlacement"], "outside");
    EXPECT_EQ(settings()["segLabelPos"], "middle");

    // Turning the marks off writes the kind and the switch only. The "inside" passed along is
    // ignored, so both placements survive for when marks are turned on again.
    primer::setSideAnnotationOf(*state, std::nullopt, SideAnnotation{"none", "inside"});
    EXPECT_EQ(settings()["sideAnnotation"], "none");
    EXPECT_EQ(settings()["showSegLabels"], false);
    EXPECT_EQ(settings()["dimensionPlacement"], "outside") << "left as it was";
    EXPECT_EQ(settings()["segLabelPos"], "middle") << "left as it was";

    // For the drawing, 0.1 rises to the lower text limit 0.6, and a value that is not a number
    // becomes 1.0.
    primer::setSideScaleOf(*state, std::nullopt, SideLabelScale{0.1, std::nan("")});
    EXPECT_EQ(settings()["sideTextScale"], 0.6);
    EXPECT_EQ(settings()["sideLineScale"], 1.0);
    // Each call is one undo step, however many keys it wrote.
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"বাহুর চিহ্ন", "বাহুর চিহ্ন", "বাহুর আকার"}));
}

TEST_F(SidePanel, PanelFollowsTheSelectionAndWritesThroughTheStrip) {
    const std::size_t plot = addPlot(Json{{"name", "দক্ষিণ"}});
    primer::MeasureSideAnnotationPanel panel(*state);
    EXPECT_EQ(panel.objectName(), "measure-side-annotation");
    auto* kindDimension =
        framework::findByKey<QPushButton>(&panel, "side-annotation-kind-dimension");
    ASSERT_NE(kindDimension, nullptr);
    EXPECT_FALSE(framework::findByKey<QPushButton>(&panel, "side-annotation-reset"));
    QTest::mouseClick(kindDimension, Qt::LeftButton);
    EXPECT_EQ(settings()["sideAnnotation"], "dimension") << "nothing selected: the drawing";

    state->itemSelection() = {plot};
    // The panel is told of the new selection by sync, and the event turns run before its buttons
    // are looked up again. From here the pointer holds the "none" button, despite its name.
    panel.sync();
    pumpTurns();
    kindDimension = framework::findByKey<QPushButton>(&panel, "side-annotation-kind-none");
    ASSERT_NE(kindDimension, nullptr);
    QTest::mouseClick(kindDimension, Qt::LeftButton);
    EXPECT_EQ(data(plot)["sideAnnotation"]["kind"], "none");
    EXPECT_EQ(settings()["sideAnnotation"], "dimension");

    // The reset button is looked up only after another sync, since the plot got its own annotation
    // from the click just made.
    panel.sync();
    pumpTurns();
    auto* reset = framework::findByKey<QPushButton>(&panel, "side-annotation-reset");
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_FALSE(data(plot).contains("sideAnnotation"));

    panel.place(QRect(0, 0, 800, 600));
    EXPECT_EQ(panel.geometry().left(), 8);
    // QRect counts its last pixel as inside, so a margin of 8 in a height of 600 puts the bottom
    // at 591.
    EXPECT_EQ(panel.geometry().bottom(), 600 - 8 - 1);
    EXPECT_LE(panel.geometry().right(), 800 - 8 - 1);
}

}  // namespace
}  // namespace quillmark::testing
