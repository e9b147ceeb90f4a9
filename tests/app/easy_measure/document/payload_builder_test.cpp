// The easy workspace's drawing turned into a Print Desk hand-off (shapes, labels after the
// collision pass, dimensions, hatches, plot table, style and selection), its scale fit and scale
// caption, and the survey report page built from it.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "easy_measure/document/easy_print_desk_payload.h"
#include "easy_measure/document/easy_report_outputs.h"
#include "easy_measure/document/easy_report_page.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "export/print_page/model/pd_layout.h"
#include "shell/common/pd_json.h"
#include "tests/support/golden_file.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

using loose_json::jsonText;
using loose_json::PdJson;

EasyPlot rectangle(double x, double y, double w, double h, std::string name = {}) {
    EasyPlot plot;
    plot.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    plot.name = std::move(name);
    return plot;
}

class PayloadBuilder : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        EasyDrawing& d = model.drawing();
        d.feetPerPixel = 1.0;
        // Two plots sharing the side x = 100; the first hatched and numbered by its dag.
        EasyPlot first = rectangle(0, 0, 100, 60, "ক");
        first.dagNo = "12";
        first.hatch = normalizedHatchJson(Json{{"pattern", "horizontal"}, {"spacingFt", 5}});
        d.plots.push_back(first);
        d.plots.push_back(rectangle(100, 0, 80, 60, "খ"));
        // A road below them, without a name.
        EasyPlot road = rectangle(0, 60, 180, 12);
        road.role = "road";
        d.plots.push_back(road);
        // A line drawn along the first plot's top side.
        EasyLine line;
        line.points = {{0, 0}, {100, 0}};
        d.savedLines.push_back(line);
        EasyDimension dim;
        dim.id = "dim-a";
        dim.points = {{0, -20}, {180, -20}};
        d.dimensions.push_back(dim);
    }

    PdJson build(std::optional<PayloadBodySize> body = std::nullopt,
                 std::optional<std::vector<int>> lines = std::nullopt,
                 std::optional<std::vector<int>> plots = std::nullopt) {
        auto handoff = primerDrawingToPayload(model, body, lines, plots);
        EXPECT_TRUE(handoff.has_value());
        return handoff.value_or(PdJson::object());
    }

    EasyWorkspaceModel model;
};

std::vector<PdJson> labelsOfKind(const PdJson& drawing, const std::string& kind) {
    std::vector<PdJson> out;
    for (const PdJson& label : drawing.at("labels")) {
        if (jsonText(label, "kind") == kind) out.push_back(label);
    }
    return out;
}

TEST_F(PayloadBuilder, HandOffFieldsOfASmallDrawing) {
    const PdJson handoff = build();
    const PdJson& drawing = handoff.at("drawing");
    const PdJson& shapes = drawing.at("shapes");
    ASSERT_EQ(shapes.size(), 4u);  // three plots, then the line
    struct Case {
        std::string path;
        PdJson expected;
    };
    const std::vector<Case> cases{
        {"/qm_pd_version", "2.2"},
        {"/source", "measure_primer"},
        {"/handoff/sender", "measure_primer"},
        {"/map/feetPerPixel", 1.0},
        {"/map/inPerMile", 0.0},
        {"/map/scaleLabel", "স্কেল: ১ পিক্সেল = 1.0000 ফুট"},
        {"/drawing/mapImageDataUrl", nullptr},
        {"/drawing/shapes/0/plotKind", "plot"},
        {"/drawing/shapes/0/closed", true},
        {"/drawing/shapes/0/dagNo", "12"},
        {"/drawing/shapes/0/hatch/pattern", "horizontal"},
        {"/drawing/shapes/0/hatch/spacing", 5.0},
        {"/drawing/shapes/0/hatch/color", "#dc2626"},
        {"/drawing/shapes/0/sideAnnotation/kind", "label"},
        {"/drawing/shapes/2/plotRole", "road"},
        {"/drawing/shapes/2/hatch/pattern", "solid"},
        {"/drawing/shapes/2/hatch/color", "#94a3b8"},
        {"/drawing/shapes/2/showSides", false},
        {"/drawing/shapes/3/closed", false},
        {"/drawing/shapes/3/dashed", false},
        {"/drawing/dimensions/0/id", "dim-a"},
        {"/drawing/dimensions/0/kind", "normal"},
        {"/style/dimensionSource", "primer"},
        {"/style/lineMul", 0.65},
        {"/style/dimensionEndStyle", "arrow"},
        {"/plotTable/columns/2", "জমির পরিমাণ"},
        {"/plotTable/rows/0/dag", "12"},
        {"/plotTable/rows/0/area", "১৩.৭৭৪ শতক"},
        {"/plotTable/rows/1/serial", "২"},
    };
    for (const Case& c : cases) {
        const PdJson::json_pointer pointer(c.path);
        ASSERT_TRUE(handoff.contains(pointer)) << c.path;
        EXPECT_EQ(handoff.at(pointer), c.expected) << c.path;
    }
    EXPECT_FALSE(shapes[3].contains("plotKind"));
    EXPECT_FALSE(shapes[1].contains("hatch"));
    EXPECT_FALSE(handoff.contains("selection"));
    // The road has no row: two rows for three plots.
    EXPECT_EQ(handoff.at("plotTable").at("rows").size(), 2u);
    // The dimension runs along the canvas: its ends are the map points minus the origin.
    const PdJson& dimPoints = drawing.at("dimensions")[0].at("points");
    EXPECT_NEAR(dimPoints[1].at("x").get<double>() - dimPoints[0].at("x").get<double>(), 180, 1e-9);
    // The canvas holds the drawing and its margin on every side.
    const double W = drawing.at("W").get<double>();
    const double margin = (W - 180) / 2;
    EXPECT_GE(margin, 64);
    EXPECT_NEAR(drawing.at("H").get<double>(), 92 + 2 * margin, 1e-9);
}

TEST_F(PayloadBuilder, SharedSideAndLineOnASideAreLabelledOnce) {
    const PdJson handoff = build();
    std::map<int, int> sidesPerShape;
    const PdJson& shapes = handoff.at("drawing").at("shapes");
    for (const PdJson& label : labelsOfKind(handoff.at("drawing"), "seg")) {
        const int shape = label.at("shapeIdx").get<int>();
        ++sidesPerShape[shape];
        // Every side label carries its plot's annotation placement.
        EXPECT_EQ(
            jsonText(label, "placement"),
            jsonText(shapes[static_cast<std::size_t>(shape)].at("sideAnnotation"), "placement"));
        EXPECT_FALSE(label.contains("sideMode"));
    }
    // The shared side goes to the smaller second plot; the line on the first plot's top side and
    // the road (side labels off) get none.
    EXPECT_EQ(sidesPerShape[0], 3);
    EXPECT_EQ(sidesPerShape[1], 4);
    EXPECT_EQ(sidesPerShape.count(2), 0u);
    EXPECT_EQ(sidesPerShape.count(3), 0u);
    // Identity labels: the dag number for the first plot, the name for the second; the road
    // has neither dag number nor name.
    const auto identities = labelsOfKind(handoff.at("drawing"), "plotIdentity");
    ASSERT_EQ(identities.size(), 2u);
    EXPECT_EQ(jsonText(identities[0], "text"), "12");
    EXPECT_EQ(jsonText(identities[0], "serialText"), "১");
    EXPECT_EQ(jsonText(identities[1], "dagText"), "খ");
}

TEST_F(PayloadBuilder, NoSideLabelBoxOverlapsAnotherLabel) {
    // A crowded drawing: a thin sliver plot beside the two plots, with short sides.
    model.drawing().plots.push_back(rectangle(180, 0, 6, 60, "গ"));
    model.drawing().plots.push_back(rectangle(186, 0, 5, 8, "ঘ"));
    const PdJson handoff = build();
    const PdJson& labels = handoff.at("drawing").at("labels");
    const double W = handoff.at("drawing").at("W").get<double>();
    const double H = handoff.at("drawing").at("H").get<double>();
    int moved = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const PdJson& a = labels[i];
        if (a.contains("leader")) ++moved;
        for (std::size_t j = 0; j < labels.size(); ++j) {
            const PdJson& b = labels[j];
            if (i == j || (jsonText(a, "kind") != "seg" && jsonText(b, "kind") != "seg")) continue;
            auto v = [](const PdJson& l, const char* k) { return l.at(k).get<double>(); };
            const bool apart =
                v(a, "x") + v(a, "w") <= v(b, "x") || v(b, "x") + v(b, "w") <= v(a, "x") ||
                v(a, "y") + v(a, "h") <= v(b, "y") || v(b, "y") + v(b, "h") <= v(a, "y");
            EXPECT_TRUE(apart) << jsonText(a, "text") << " / " << jsonText(b, "text");
        }
        EXPECT_GE(a.at("x").get<double>(), 0);
        EXPECT_LE(a.at("x").get<double>() + a.at("w").get<double>(), W);
        EXPECT_LE(a.at("y").get<double>() + a.at("h").get<double>(), H);
    }
    EXPECT_GT(moved, 0);  // the sliver's short sides had to move out
    for (const PdJson& label : labels) EXPECT_FALSE(label.contains("dropped"));
}

TEST_F(PayloadBuilder, ASideLabelCrossedByALineIsPulledIntoItsPlot) {
    // A line across the middle of the first plot's bottom side (y = 60, midpoint x = 50).
    EasyLine across;
    across.points = {{50, 45}, {50, 90}};
    model.drawing().savedLines.push_back(across);
    const PdJson handoff = build();
    const double u = handoff.at("style").at("dimensionOffset").get<double>() / 14;
    const PdJson& drawing = handoff.at("drawing");
    const PdJson& firstShape = drawing.at("shapes")[0];
    // Canvas y of the map line y = 0: the first plot's box top plus its 8 u growth.
    const double top = firstShape.at("y").get<double>() + 8 * u;
    int pulled = 0;
    for (const PdJson& label : labelsOfKind(drawing, "seg")) {
        if (label.at("shapeIdx") != 0) continue;
        const double midY = label.at("lineMidY").get<double>() - top;
        if (label.value("collisionInside", false)) {
            ++pulled;
            // 19 u from the side's midpoint towards the plot's inside point (50, 30).
            EXPECT_NEAR(midY, 60 - 19 * u, 1e-9);
        } else {
            EXPECT_NE(std::round(midY), 60);
        }
    }
    EXPECT_EQ(pulled, 1);
}

TEST_F(PayloadBuilder, IndexListsNarrowTheDrawing) {
    // Nothing listed: nothing taken, not even the dimension.
    EXPECT_FALSE(primerDrawingToPayload(model, std::nullopt, std::vector<int>{}, std::vector<int>{})
                     .has_value());
    // The second plot and an index past the end: one shape, the selection counts both.
    const PdJson handoff = build(std::nullopt, std::vector<int>{}, std::vector<int>{1, 9});
    EXPECT_EQ(handoff.at("drawing").at("shapes").size(), 1u);
    const PdJson& selection = handoff.at("selection");
    EXPECT_EQ(selection.at("selectedPlotCount"), 2);
    EXPECT_EQ(selection.at("plotNames"), PdJson::array({"খ"}));
    EXPECT_EQ(selection.at("selectedLineCount"), 0);
    // The dimension spans beyond the chosen plot: left out.
    EXPECT_TRUE(handoff.at("drawing").at("dimensions").empty());
    EXPECT_EQ(handoff.at("style").at("dimensionSource"), "desk");
    // Narrowed: the smaller margin.
    const double W = handoff.at("drawing").at("W").get<double>();
    EXPECT_LT((W - 80) / 2, 64);
}

TEST_F(PayloadBuilder, TwoPointPlotHiddenLabelsAndFreeTexts) {
    EasyDrawing& d = model.drawing();
    d.plots[1].labelsHidden = true;
    d.dimensions[0].plotIdx = 1;  // bound to the plot that hides its labels
    EasyPlot two;
    two.points = {{0, 200}, {50, 200}};
    two.dagNo = "7";
    d.plots.push_back(two);
    EasyText note;
    note.x = 10;
    note.y = 10;
    note.text = "নোট";
    note.fontSize = 2;
    d.textObjects.push_back(note);
    const PdJson handoff = build();
    const PdJson& drawing = handoff.at("drawing");
    const PdJson& twoShape = drawing.at("shapes")[3];
    EXPECT_EQ(twoShape.at("closed"), false);
    EXPECT_FALSE(twoShape.contains("hatch"));
    EXPECT_TRUE(drawing.at("shapes")[1].at("labelsHidden").get<bool>());
    int twoSides = 0;
    for (const PdJson& label : drawing.at("labels")) {
        const int shape = loose_json::looseDoubleOr(loose_json::jsonAt(label, "shapeIdx"), -1);
        EXPECT_NE(shape, 1) << jsonText(label, "text");
        if (shape == 3 && jsonText(label, "kind") == "seg") ++twoSides;
        if (!label.contains("kind")) {
            // A free text's font is its size in label units.
            const double u = drawing.at("dimensions").empty()
                                 ? handoff.at("style").at("dimensionOffset").get<double>() / 14
                                 : 0;
            EXPECT_DOUBLE_EQ(label.at("fontSize").get<double>(), 2 * u);
        }
    }
    EXPECT_EQ(twoSides, 1);
    EXPECT_TRUE(drawing.at("dimensions").empty());
    // The hidden plot still has its table row.
    EXPECT_EQ(handoff.at("plotTable").at("rows").size(), 3u);
}

TEST(PayloadScale, CaptionsTrimsAndTheFallbackBody) {
    struct Case {
        double f;
        double inPerMile;
        std::string caption;
    };
    const std::vector<Case> cases{
        {1, 4, "স্কেল: ৪ ইঞ্চি = ১ মাইল (১৩২০ ফিট/ইঞ্চি)"},
        {1, 2.50, "স্কেল: ২.৫ ইঞ্চি = ১ মাইল (২১১২ ফিট/ইঞ্চি)"},
        {0.5, 0, "স্কেল: ১ পিক্সেল = 0.5000 ফুট"},
        {0, 0, "স্কেল: ক্যালিব্রেশন করা হয়নি"},
    };
    for (const Case& c : cases) EXPECT_EQ(scaleCaption(c.f, c.inPerMile), c.caption);
    EXPECT_EQ(trimDecimals2(15.875), "15.88");
    EXPECT_EQ(trimDecimals2(16), "16");

    const PayloadBounds bounds{0, 0, 300, 200};
    const PayloadFit narrow =
        fitPayloadScale(PayloadBodySize{150, 900}, bounds, 2, true, false, std::nullopt, 8, 0);
    const PayloadFit fallback =
        fitPayloadScale(PayloadBodySize{794, 607}, bounds, 2, true, false, std::nullopt, 8, 0);
    EXPECT_DOUBLE_EQ(narrow.s, fallback.s);
    EXPECT_DOUBLE_EQ(narrow.u, fallback.u);
    // The side labels print within 1.4 mm .. 2.5 mm.
    EXPECT_GE(10 * fallback.u * fallback.s, 5.291338582677165 - 1e-6);
    EXPECT_LE(10 * fallback.u * fallback.s, 9.448818897637796 + 1e-6);
    // Without a usable font size the labels aim at 9 page units.
    const PayloadFit plain = fitPayloadScale(std::nullopt, bounds, 2, true, false, std::nullopt,
                                             std::numeric_limits<double>::infinity(), 0);
    EXPECT_NEAR(10 * plain.u * plain.s, 9, 1e-3);
    EXPECT_DOUBLE_EQ(payloadMargin(true, 1), 38);
    EXPECT_DOUBLE_EQ(payloadMargin(false, 0.5), 64);
}

TEST(PayloadScale, SideTextHeightFollowsTheDrawingsLabelHeight) {
    struct Case {
        const char* name;
        std::string mode;
        double heightFt;
        bool user;
        std::optional<double> scaleTextInches;
        double expected;
    };
    const std::vector<Case> cases{
        {"the user's own height", "drawing", 12, true, std::nullopt, 12},
        {"a stale automatic height", "drawing", 12, false, std::nullopt, 8},
        {"the height the map scale gives", "drawing", 4, false, 32.0, 4},
        {"screen labels", "screen", 12, true, std::nullopt, 8},
        {"no height", "drawing", 0, true, std::nullopt, 8},
    };
    for (const Case& c : cases) {
        MeasureViewSettings settings;
        settings.labelScaleMode = c.mode;
        settings.labelHeightFt = c.heightFt;
        settings.labelHeightUser = c.user;
        settings.scaleTextInches = c.scaleTextInches;
        EXPECT_DOUBLE_EQ(dimensionFontHeightFt(settings), c.expected) << c.name;
    }
}

class SurveyReportFromPayload : public PayloadBuilder {
  protected:
    PrintReportSelection chosen(std::initializer_list<const char*> ids) {
        for (const char* id : ids) model.selection.add(id);
        return printReportPlots(model);
    }
};

TEST_F(SurveyReportFromPayload, CarriesDimensionsHatchesAndTheCollisionPass) {
    model.drawing().dimensions[0].plotIdx = 0;
    const PrintReportSelection selection = chosen({"plot:0", "plot:1"});
    const print_page::PdDocument document = buildSurveyReportDocument(model, selection, {});
    const print_page::PdElement* e = document.elementById("pd2-drawing-main");
    ASSERT_NE(e, nullptr);
    const PdJson& raw = *e->rawPayload();
    ASSERT_EQ(raw.at("shapes").size(), 2u);  // no lines in the report
    EXPECT_EQ(raw.at("shapes")[0].at("hatch").at("pattern"), "horizontal");
    ASSERT_EQ(raw.at("dimensions").size(), 1u);
    EXPECT_EQ(jsonText(raw.at("dimensions")[0], "id"), "dim-a");
    int seg = 0;
    for (const PdJson& label : raw.at("labels")) {
        if (jsonText(label, "kind") == "seg") ++seg;
        EXPECT_FALSE(label.contains("dropped"));
    }
    EXPECT_EQ(seg, 7);
}

TEST_F(SurveyReportFromPayload, TrueScaleAndPrintRatioStayTheMapScale) {
    model.maps.push_back(mapfolders::MapImageLayer{});
    model.project.inchPerMile = 16;
    // Plots about 1200 feet wide: at 16 inches to the mile, with their margins, they take more than
    // the nine tenths of the body beside the plot table that two plots are grown to, and fit it as
    // they are.
    model.drawing().plots[0] = rectangle(0, 0, 700, 300, "ক");
    model.drawing().plots[1] = rectangle(700, 0, 500, 300, "খ");
    const PrintReportSelection selection = chosen({"plot:0", "plot:1"});
    const print_page::PdDocument document = buildSurveyReportDocument(model, selection, {});
    const print_page::PdElement* e = document.elementById("pd2-drawing-main");
    ASSERT_NE(e, nullptr);
    // Page units per foot: 96 per inch at 16 inches to the mile, whatever the canvas unit.
    const double trueScale = loose_json::looseDoubleOr(e->at("trueScale"), 0);
    EXPECT_NEAR(trueScale / model.drawing().feetPerPixel, 96 * 16 / 5280.0, 1e-12);
    // The drawing prints at its map scale, and twice as large at a drawing scale of 2.
    const SurveyReportFrame frame =
        surveyReportFrame(model, selection, document, QDate(2026, 1, 5));
    bool found = false;
    for (const ReportText& t : frame.texts) {
        if (t.text == "প্রিন্ট স্কেল: মূলের ১.০০ গুণ") found = true;
    }
    EXPECT_TRUE(found);
    PrintReportSettings twice;
    twice.scale = 2;
    const print_page::PdDocument grown = buildSurveyReportDocument(model, selection, twice);
    const print_page::PdElement* g = grown.elementById("pd2-drawing-main");
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(print_page::drawingScale(*g) / trueScale, 2, 1e-9);
}

// The whole hand-off of a drawing with every kind of thing it carries (polygon plots with a shared
// side and diagonals, a circle plot, a hatched road, a plot with its own side scale, a dashed and a
// plain line, free texts, a plot's dimension and a placed one, a loaded map at a printed scale and
// a turned view), whole and narrowed, held byte for byte against the hand-off written before.
TEST(PayloadGolden, WholeAndNarrowedHandOffsKeepTheirBytes) {
    quillmark::testing::ensureApp();
    EasyWorkspaceModel model;
    EasyDrawing& d = model.drawing();
    d.feetPerPixel = 0.75;
    EasyPlot first = rectangle(0, 0, 120, 80, "ক");
    first.dagNo = "১২";
    first.hatch = normalizedHatchJson(Json{{"pattern", "cross"}, {"spacingFt", 6}});
    d.plots.push_back(first);
    EasyPlot pentagon;
    pentagon.points = {{120, 0}, {220, 0}, {250, 50}, {210, 95}, {120, 80}};
    pentagon.name = "খ";
    pentagon.sideScale = SideLabelScale{1.4, 1.2};
    d.plots.push_back(pentagon);
    EasyPlot circle;
    circle.circleData = CircleData{320, 40, 35};
    circle.points = {{285, 40}, {355, 40}};
    circle.dagNo = "৭";
    d.plots.push_back(circle);
    EasyPlot road = rectangle(0, 80, 250, 14);
    road.role = "road";
    road.dagNo = "R";
    d.plots.push_back(road);
    EasyPlot hidden = rectangle(400, 0, 40, 40, "গ");
    hidden.labelsHidden = true;
    d.plots.push_back(hidden);
    EasyLine dashed;
    dashed.points = {{0, -30}, {120, -30}, {220, -45}};
    dashed.lineStyle = "dashed";
    dashed.dashSpacing = 1.5;
    d.savedLines.push_back(dashed);
    EasyLine plain;
    plain.points = {{0, 0}, {120, 0}};
    d.savedLines.push_back(plain);
    d.textObjects.push_back(EasyText{60, 40, "উত্তর", 18, "#b91c1c", true});
    d.textObjects.push_back(EasyText{300, 120, "লুকানো", 20, "#111827", false});
    EasyDimension ofPlot;
    ofPlot.id = "dim-plot";
    ofPlot.points = {{120, 0}, {220, 0}};
    ofPlot.plotIdx = 1;
    d.dimensions.push_back(ofPlot);
    EasyDimension placed;
    placed.id = "dim-placed";
    placed.kind = "total";
    placed.points = {{0, 110}, {250, 110}};
    placed.manualPlacement = true;
    placed.placementOffset = -18;
    d.dimensions.push_back(placed);
    model.maps.push_back(mapfolders::MapImageLayer{});
    model.project.inchPerMile = 16;
    model.view.rotation = 0.3;

    const auto text = [](std::optional<PdJson> handoff) {
        EXPECT_TRUE(handoff.has_value());
        PdJson out = handoff.value_or(PdJson::object());
        out["ts"] = 0;  // the clock's
        return out.dump(1);
    };
    EXPECT_TRUE(golden::matchesGoldenFile(
        text(primerDrawingToPayload(model, PayloadBodySize{794, 607}, std::nullopt, std::nullopt)),
        "tests/app/easy_measure/document/golden/print_desk_payload.json"));
    EXPECT_TRUE(golden::matchesGoldenFile(
        text(primerDrawingToPayload(model, std::nullopt, std::vector<int>{0},
                                    std::vector<int>{1, 2})),
        "tests/app/easy_measure/document/golden/print_desk_payload_narrowed.json"));
}

}  // namespace
}  // namespace quillmark::easy
