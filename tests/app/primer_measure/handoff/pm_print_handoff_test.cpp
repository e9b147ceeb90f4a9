// The Print Desk hand-off document of a measured drawing: keys and their order, shapes, side,
// diagonal and identity labels with the shared-side rule, dimensions, the plot table, style and
// scale, the selection of a partial send, the refusals, and Print Desk's intake of the result.
#include "primer_measure/handoff/pm_print_handoff.h"

#include <gtest/gtest.h>

#include "export/print_page/model/pd_intake.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "tests/app/primer_measure/handoff/handoff_items.h"
#include "tests/support/golden_file.h"

using namespace quillmark::primer;
using Json = nlohmann::ordered_json;

namespace {

std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

using quillmark::primer::handoff_testing::measureItem;
using quillmark::primer::handoff_testing::rectPlot;

// A large plot, a smaller neighbour on its right sharing the side x = 200, a road below, a line
// drawn over the large plot's top side, a dimension without id, a text and a hidden plot.
MeasureDocument fixture() {
    MeasureDocument d;
    d.name = "মাপ";
    d.feetPerPixel = 0.5;
    d.drawingStyle = normalizeDrawingSettings(std::nullopt);
    d.items.push_back(rectPlot(0, 0, 200, 200, {{"dagNo", " 12 "}}));
    d.items.push_back(rectPlot(200, 0, 300, 200));
    d.items.push_back(rectPlot(0, 200, 300, 240, {{"role", "road"}, {"dagNo", "R"}}));
    d.items.push_back(measureItem("line", {{0, 0}, {200, 0}}));
    d.items.push_back(measureItem("dimension", {{0, 300}, {100, 300}}));
    d.items.push_back(measureItem("text", {{50, 50}}, {{"text", "উত্তর"}}));
    d.items.push_back(rectPlot(400, 400, 450, 450, {{"visible", false}, {"name", "লুকানো"}}));
    return d;
}

const Json& drawingOf(const Json& doc) {
    return doc.at("drawing");
}

std::vector<Json> labelsOf(const Json& doc, const std::string& kind) {
    std::vector<Json> out;
    for (const Json& label : drawingOf(doc).at("labels")) {
        if (label.value("kind", std::string()) == kind) out.push_back(label);
    }
    return out;
}

}  // namespace

TEST(PmPrintHandoff, WholeDrawingDocument) {
    const MeasureDocument d = fixture();
    const auto doc = buildPrimerPrintDeskHandoff(d, PageBodySize{700, 900}, {}, 16, 1234);
    ASSERT_TRUE(doc);
    EXPECT_EQ(keysOf(*doc),
              (std::vector<std::string>{"qm_pd_version", "source", "ts", "title", "handoff", "map",
                                        "drawing", "plotTable", "style"}));
    EXPECT_EQ((*doc)["ts"], 1234);
    EXPECT_EQ((*doc)["title"], "মাপ");
    EXPECT_EQ((*doc)["handoff"], (Json{{"token", ""}, {"sender", "measure_primer"}}));
    EXPECT_EQ((*doc)["map"]["scaleLabel"], "স্কেল: ১৬ ইঞ্চি = ১ মাইল (৩৩০ ফিট/ইঞ্চি)");

    const Json& drawing = drawingOf(*doc);
    EXPECT_EQ(keysOf(drawing),
              (std::vector<std::string>{"W", "H", "mapImageDataUrl", "shapes", "labels",
                                        "dimensions", "initialRotationDeg"}));
    // Three areas (the hidden plot is left out) and one line, areas first.
    const Json& shapes = drawing["shapes"];
    ASSERT_EQ(shapes.size(), 4u);
    EXPECT_EQ(shapes[0]["dagNo"], "12");
    EXPECT_EQ(shapes[2]["plotRole"], "road");
    EXPECT_EQ(shapes[3]["closed"], false);
    EXPECT_EQ(keysOf(shapes[0]).front(), "x");
    EXPECT_EQ(keysOf(shapes[0])[4], "points");
    // The box is the outline grown on every side; the points are relative to its corner.
    const double w = shapes[0]["w"], h = shapes[0]["h"];
    EXPECT_NEAR(w - h, 0, 1e-9);
    EXPECT_NEAR(
        shapes[0]["points"][1]["x"].get<double>() - shapes[0]["points"][0]["x"].get<double>(), 200,
        1e-9);
    // The margin around the content is the same on both axes.
    const double m = (drawing["W"].get<double>() - 300) / 2;
    EXPECT_NEAR(drawing["H"].get<double>(), 300 + 2 * m, 1e-9);

    // The side x = 200 is shared: one label, owned by the smaller plot (shape 1). The line over
    // the large plot's top side gets no label of its own.
    int shared = 0;
    for (const Json& label : labelsOf(*doc, "seg")) {
        const Json& s = label["segment"];
        const double x1 = s["x1"].get<double>() - m, x2 = s["x2"].get<double>() - m;
        if (std::abs(x1 - 200) < 1e-6 && std::abs(x2 - 200) < 1e-6) {
            ++shared;
            EXPECT_EQ(label["shapeIdx"], 1);
        }
        EXPECT_NE(label["shapeIdx"], 3) << label.dump();
    }
    EXPECT_EQ(shared, 1);

    // Identity labels: the road's dag, the serials of the others.
    const auto identities = labelsOf(*doc, "plotIdentity");
    ASSERT_EQ(identities.size(), 2u);  // a road hides its number by default
    EXPECT_EQ(identities[0]["text"], "12");
    EXPECT_EQ(identities[0]["serialText"], "১");
    EXPECT_EQ(identities[1]["text"], "২");  // no dag, no name: the serial
    // Plot table: roads have no row; a plot without dag or name reads "—".
    const Json& rows = (*doc)["plotTable"]["rows"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(keysOf(rows[0]), (std::vector<std::string>{"serial", "dag", "area"}));
    EXPECT_EQ(rows[0]["serial"], "১");
    EXPECT_EQ(rows[0]["dag"], "12");
    EXPECT_EQ(rows[0]["area"], "২২.৯৫৭ শতক");  // 40000 px² × 0.25 ÷ 435.6
    EXPECT_EQ(rows[1]["dag"], "—");

    // The dimension without an id, the text label, and the style.
    ASSERT_EQ(drawing["dimensions"].size(), 1u);
    EXPECT_EQ(drawing["dimensions"][0]["id"], "dim-0");
    EXPECT_EQ(drawing["dimensions"][0]["kind"], "linear");
    EXPECT_EQ(drawing["dimensions"][0]["normalSign"], 1);
    int texts = 0;
    for (const Json& label : drawing["labels"]) texts += label["text"] == "উত্তর" ? 1 : 0;
    EXPECT_EQ(texts, 1);
    EXPECT_EQ((*doc)["style"]["dimensionSource"], "primer");
    EXPECT_EQ((*doc)["style"]["fontFamily"], "SolaimanLipi");
}

TEST(PmPrintHandoff, PartialSendCarriesSelectionAndHiddenItems) {
    const MeasureDocument d = fixture();
    const auto doc = buildPrimerPrintDeskHandoff(d, std::nullopt, {3, 6}, 0, 1);
    ASSERT_TRUE(doc);
    EXPECT_EQ(keysOf(*doc).back(), "selection");
    const Json& selection = (*doc)["selection"];
    EXPECT_EQ(
        keysOf(selection),
        (std::vector<std::string>{"selectedPlotIndexes", "selectedPlotCount", "selectedLineIndexes",
                                  "selectedLineCount", "plotNames", "lineNames"}));
    EXPECT_EQ(selection["selectedPlotIndexes"], Json::array({6}));
    EXPECT_EQ(selection["plotNames"], Json::array({"লুকানো"}));
    EXPECT_EQ(selection["lineNames"], Json::array({"লাইন ৪"}));
    EXPECT_EQ((*doc)["map"]["scaleLabel"], "স্কেল: ১ পিক্সেল = ০.৫০০০ ফুট");
    EXPECT_EQ(drawingOf(*doc)["dimensions"].size(), 0u);
    EXPECT_EQ((*doc)["style"]["dimensionSource"], "desk");
}

TEST(PmPrintHandoff, LabelsHiddenKeepsIdentityOnly) {
    MeasureDocument d = fixture();
    d.items = {measureItem("plot", {{0, 0}, {100, 0}, {150, 80}, {100, 160}, {0, 160}},
                           {{"labelsHidden", true}, {"name", "ক"}}),
               measureItem("plot", {{0, 0}, {100, 0}, {150, 80}, {100, 160}, {0, 160}})};
    d.items[1].points = {{300, 0}, {400, 0}, {450, 80}, {400, 160}, {300, 160}};
    const auto doc = buildPrimerPrintDeskHandoff(d, std::nullopt, {}, 0, 1);
    ASSERT_TRUE(doc);
    int byShape[2][3] = {};  // seg, diag, identity
    for (const Json& label : drawingOf(*doc)["labels"]) {
        const int s = label["shapeIdx"];
        const std::string kind = label["kind"];
        byShape[s][kind == "seg" ? 0 : kind == "diag" ? 1 : 2]++;
    }
    EXPECT_EQ(byShape[0][0], 0);
    EXPECT_EQ(byShape[0][1], 0);
    EXPECT_EQ(byShape[0][2], 1);
    EXPECT_EQ(byShape[1][0], 5);
    EXPECT_EQ(byShape[1][1], 2);  // corner 0 to corners 2 and 3, both inside
    EXPECT_EQ(drawingOf(*doc)["shapes"][1]["diagonals"].size(), 2u);
    // Side scale factors of 1: no "lineScale" and the 10 u font.
    for (const Json& label : labelsOf(*doc, "seg")) EXPECT_FALSE(label.contains("lineScale"));
}

TEST(PmPrintHandoff, Refusals) {
    struct Case {
        const char* name;
        double fpp;
        std::vector<MeasureItem> items;
    };
    const std::vector<Case> cases = {
        {"no scale", 0, {rectPlot(0, 0, 10, 10)}},
        {"infinite scale", std::numeric_limits<double>::infinity(), {rectPlot(0, 0, 10, 10)}},
        {"only texts and dimensions",
         1,
         {measureItem("text", {{0, 0}}, {{"text", "x"}}),
          measureItem("dimension", {{0, 0}, {5, 0}})}},
        {"one-point line only", 1, {measureItem("line", {{0, 0}})}},
        {"plot without points", 1, {measureItem("plot", {})}},
    };
    for (const Case& c : cases) {
        MeasureDocument d;
        d.feetPerPixel = c.fpp;
        d.drawingStyle = normalizeDrawingSettings(std::nullopt);
        d.items = c.items;
        EXPECT_FALSE(buildPrimerPrintDeskHandoff(d, std::nullopt, {}, 0, 1)) << c.name;
    }
}

TEST(PmPrintHandoff, PrintDeskIntakeAcceptsTheDocument) {
    const auto doc = buildPrimerPrintDeskHandoff(fixture(), PageBodySize{700, 900}, {}, 16, 1);
    ASSERT_TRUE(doc);
    quillmark::print_page::PdDocument page = quillmark::print_page::PdDocument::create();
    const auto intake = quillmark::print_page::importHandoffInto(page, *doc);
    EXPECT_EQ(intake.kind, quillmark::PdIntakeKind::structured);
    const quillmark::print_page::PdElement* drawing = nullptr;
    const quillmark::print_page::PdElement* table = nullptr;
    for (const auto& e : page.elements) {
        if (e.type() == "drawing") drawing = &e;
        if (e.type() == "table") table = &e;
    }
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(drawing->at("raw")["shapes"].size(), 4u);
    EXPECT_EQ(drawing->at("raw")["labels"], drawingOf(*doc)["labels"]);
    EXPECT_EQ(drawing->at("isPrimerPlotSet"), true);
    EXPECT_EQ(table->at("rows").size(), 2u);
    EXPECT_EQ(page.headerText("scaleCustom"), (*doc)["map"]["scaleLabel"].get<std::string>());
}

TEST(PmPrintHandoff, PageFitAndHelpers) {
    EXPECT_DOUBLE_EQ(drawingMargin(0.1, true), 30);
    EXPECT_DOUBLE_EQ(drawingMargin(2, false), 160);
    EXPECT_FALSE(trueScalePageFactor(1, 0));
    EXPECT_NEAR(*trueScalePageFactor(1, 16), 96.0 / 330, 1e-12);
    // The half-way point walks past zero-length segments.
    EXPECT_EQ(polylineHalfwayPoint({{0, 0}, {0, 0}, {10, 0}, {10, 10}}), (MeasurePoint{10, 0}));
    EXPECT_EQ(polylineHalfwayPoint({{3, 4}, {3, 4}}), (MeasurePoint{3, 4}));
    EXPECT_EQ(polylineHalfwayPoint({}), (MeasurePoint{0, 0}));
    // Without a text height the on-page text is 9 units: 10 u k = 9 once the fit settles.
    const PageFit fit = fitDrawingToPageBody(std::nullopt, {0, 0, 1000, 500}, 1, true, false,
                                             std::nullopt, std::nullopt);
    EXPECT_NEAR(10 * fit.u * fit.k, 9, 1e-2);
    // The fitted width keeps within the body less the table's room (the last round may still
    // move u by a hair after k was taken).
    EXPECT_LE(fit.k * (1000 + 2 * drawingMargin(fit.u, false)), (794 - 294) * 1.001);
}

TEST(PmPrintHandoff, CircleAndScaledSideLabels) {
    MeasureDocument d = fixture();
    d.items = {measureItem("circle", {{90, 100}, {110, 100}, {100, 90}, {100, 110}},
                           {{"circleData", Json{{"cx", 100}, {"cy", 100}, {"radiusPx", 10}}},
                            {"hatch", Json{{"pattern", "solid"}}}}),
               rectPlot(200, 0, 300, 100, {{"sideScale", Json{{"text", 1.5}, {"line", 2}}}})};
    const auto doc = buildPrimerPrintDeskHandoff(d, std::nullopt, {}, 0, 1);
    ASSERT_TRUE(doc);
    const Json& circle = drawingOf(*doc)["shapes"][0];
    EXPECT_EQ(circle["plotKind"], "circle");
    EXPECT_FALSE(circle.contains("points"));
    EXPECT_DOUBLE_EQ(circle["circle"]["r"].get<double>(), 10);
    EXPECT_DOUBLE_EQ(circle["circle"]["cx"].get<double>(), circle["w"].get<double>() / 2);
    EXPECT_EQ(circle["hatch"]["pattern"], "solid");
    EXPECT_DOUBLE_EQ(circle["hatch"]["spacing"].get<double>(), 10 / 0.5);  // 10 ft at 0.5 ft/px

    const auto segs = labelsOf(*doc, "seg");
    ASSERT_EQ(segs.size(), 5u);  // the diameter and four sides
    EXPECT_EQ(segs[0]["text"].get<std::string>().rfind("Ø ", 0), 0u);
    EXPECT_FALSE(segs[0].contains("lineScale"));
    const double plain = segs[0]["fontSize"];
    for (std::size_t i = 1; i < segs.size(); ++i) {
        EXPECT_DOUBLE_EQ(segs[i]["lineScale"].get<double>(), 2);
        EXPECT_DOUBLE_EQ(segs[i]["fontSize"].get<double>(), plain * 1.5);
    }
}

TEST(PmPrintHandoff, DimensionRecords) {
    // A path of two legs, 30 then 40 pixels: "total" measures along it, others end to end.
    const std::vector<std::pair<double, double>> path = {{0, 0}, {30, 0}, {30, 40}};
    MeasureDocument d = fixture();
    d.feetPerPixel = 1;
    d.items = {rectPlot(0, 0, 10, 10),
               measureItem("dimension", path, {{"kind", "total"}, {"offset", -6}, {"id", "a"}}),
               measureItem("dimension", path, {{"offset", 4}}), measureItem("dimension", path)};
    const auto doc = buildPrimerPrintDeskHandoff(d, std::nullopt, {}, 0, 1);
    ASSERT_TRUE(doc);
    const Json& dims = drawingOf(*doc)["dimensions"];
    ASSERT_EQ(dims.size(), 3u);
    const Json& style = d.drawingStyle;
    struct Case {
        const char* id;
        const char* kind;
        int sign;
        bool manual;
        double offset;
        double feet;
    };
    const Case cases[] = {{"a", "total", -1, true, 6, 70},
                          {"dim-1", "linear", 1, true, 4, 50},
                          {"dim-2", "linear", 1, false, 0, 50}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dims[i]["id"], cases[i].id);
        EXPECT_EQ(dims[i]["kind"], cases[i].kind);
        EXPECT_EQ(dims[i]["normalSign"], cases[i].sign);
        EXPECT_EQ(dims[i]["manualPlacement"], cases[i].manual);
        EXPECT_DOUBLE_EQ(dims[i]["placementOffset"].get<double>(), cases[i].offset);
        EXPECT_EQ(dims[i]["text"], formatSideLengthLabel(style, cases[i].feet));
        EXPECT_EQ(dims[i]["centered"], true);
    }
}

TEST(PmPrintHandoff, UnreadableCircleGoesAsItsOutline) {
    MeasureDocument d = fixture();
    d.items = {measureItem("circle", {{0, 0}, {20, 0}, {20, 20}, {0, 20}},
                           {{"circleData", "broken"}, {"dagNo", "9"}})};
    const auto doc = buildPrimerPrintDeskHandoff(d, std::nullopt, {}, 0, 1);
    ASSERT_TRUE(doc);
    const Json& shape = drawingOf(*doc)["shapes"][0];
    EXPECT_EQ(shape["plotKind"], "plot");
    EXPECT_EQ(shape["points"].size(), 4u);
    // 400 px² at 0.5 ft/px is 100 sq ft.
    EXPECT_EQ((*doc)["plotTable"]["rows"][0]["area"], "০.২৩০ শতক");
}

// The whole document of a drawing with every kind of thing it carries (plots with a shared side
// and diagonals, a plot with a bulged side and a curve plot, a hatched circle, a road, a plot with
// its own side scale, a dashed line and a curve line, texts, a plain, a placed and a total
// dimension, a printed map scale), whole and partly sent, held byte for byte against the
// document written before.
TEST(PmPrintHandoff, WholeAndPartialDocumentsKeepTheirBytes) {
    MeasureDocument d;
    d.name = "গোল্ডেন";
    d.feetPerPixel = 0.6;
    d.drawingStyle = normalizeDrawingSettings(std::nullopt);
    d.items.push_back(rectPlot(0, 0, 200, 150, {{"dagNo", "১২"}, {"name", "ক"}}));
    d.items.push_back(measureItem("plot", {{200, 0}, {320, 0}, {360, 80}, {300, 150}, {200, 150}},
                                  {{"name", "খ"},
                                   {"edgeBulge", Json{{"1", 0.3}}},
                                   {"sideScale", Json{{"text", 1.3}, {"line", 1.5}}}}));
    d.items.push_back(measureItem("plot", {{0, 200}, {80, 180}, {160, 220}, {90, 300}},
                                  {{"curve", true}, {"dagNo", "৯"}}));
    d.items.push_back(measureItem("circle", {{400, 100}, {460, 100}, {430, 70}, {430, 130}},
                                  {{"circleData", Json{{"cx", 430}, {"cy", 100}, {"radiusPx", 30}}},
                                   {"hatch", Json{{"pattern", "cross"}, {"spacingFt", 8}}}}));
    d.items.push_back(rectPlot(0, 150, 360, 175, {{"role", "road"}, {"dagNo", "R"}}));
    d.items.push_back(
        measureItem("line", {{0, -40}, {200, -40}, {320, -60}}, {{"lineStyle", "dashed"}}));
    d.items.push_back(measureItem("line", {{0, 320}, {120, 350}, {240, 320}}, {{"curve", true}}));
    d.items.push_back(measureItem("dimension", {{0, -80}, {200, -80}}, {{"id", "dim-a"}}));
    d.items.push_back(
        measureItem("dimension", {{200, -80}, {360, -80}}, {{"offset", -12}, {"kind", "total"}}));
    d.items.push_back(measureItem("text", {{60, 60}}, {{"text", "উত্তর"}, {"color", "#b91c1c"}}));
    d.items.push_back(measureItem("text", {{300, 300}}, {{"text", "  "}}));
    d.items.push_back(rectPlot(500, 500, 540, 540, {{"visible", false}, {"name", "লুকানো"}}));

    const auto text = [](const std::optional<Json>& doc) {
        EXPECT_TRUE(doc.has_value());
        return doc.value_or(Json::object()).dump(1);
    };
    EXPECT_TRUE(quillmark::golden::matchesGoldenFile(
        text(buildPrimerPrintDeskHandoff(d, PageBodySize{794, 607}, {}, 16, 1700000000000)),
        "tests/app/primer_measure/handoff/golden/print_desk_handoff.json"));
    EXPECT_TRUE(quillmark::golden::matchesGoldenFile(
        text(buildPrimerPrintDeskHandoff(d, std::nullopt, {1, 3, 6, 8, 11}, 0, 1700000000000)),
        "tests/app/primer_measure/handoff/golden/print_desk_handoff_partial.json"));
}
