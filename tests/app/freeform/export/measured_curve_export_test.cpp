// A curved side of a solved plot leaves the program with its measured height: the drawing the
// user traced is ten times larger and its curve height is in the drawing's own units, so a file
// that took the drawn height would bulge ten times too far.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "freeform/export/autocad_export_drawing.h"
#include "freeform/export/survey_export_model.h"
#include "freeform/measure/measurement_keys.h"
#include "shell/common/area_format.h"

namespace quillmark::testing {
namespace {

using freeform::PlanePoint;

struct CurveCase {
    const char* name;
    int side;
    const char* type;
    double height;  // measured, feet
    bool outwards;
};

void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

// The 30 x 40 ft fixture solved, drawn ten times larger at another place, with one curved side
// whose drawn height is ten times the measured one.
Json curvedProject(const CurveCase& c) {
    Json json = rectangleProjectJson();
    json["exactPoints"] = json["points"];
    for (Json& p : json["points"]) {
        p["x"] = 200 + 10 * p["x"].get<double>();
        p["y"] = 400 + 10 * p["y"].get<double>();
    }
    // The corners run clockwise on the canvas (y down), where a negative height bulges outwards.
    const double drawn = (c.outwards ? -10 : 10) * c.height;
    json["curves"] = {{std::to_string(c.side), {{"type", c.type}, {"t", 0.5}, {"sagitta", drawn}}}};
    const auto& corners = json["exactPoints"];
    const auto& a = corners[static_cast<std::size_t>(c.side)];
    const auto& b = corners[static_cast<std::size_t>((c.side + 1) % 4)];
    const double chord = std::hypot(b["x"].get<double>() - a["x"].get<double>(),
                                    b["y"].get<double>() - a["y"].get<double>());
    json["inputs"] = {{freeform::sideKey(c.side), chord},
                      {freeform::curveInputKey(c.side), c.height}};
    return json;
}

// The farthest any point standing over the inside of side a -> b lies from that side's line.
double farthestOver(const std::vector<PlanePoint>& points, PlanePoint a, PlanePoint b) {
    const PlanePoint d = b - a;
    const double length = std::hypot(d.x, d.y);
    double farthest = 0;
    for (const PlanePoint p : points) {
        const PlanePoint v = p - a;
        const double t = (v.x * d.x + v.y * d.y) / (length * length);
        if (t <= 0.02 || t >= 0.98) continue;
        farthest = std::max(farthest, std::abs(v.x * d.y - v.y * d.x) / length);
    }
    return farthest;
}

double arcLength(double chord, double height) {
    const double r = (chord * chord / 4 + height * height) / (2 * height);
    return r * 2 * std::asin(chord / (2 * r));
}

class MeasuredCurveExport : public ::testing::TestWithParam<CurveCase> {};

TEST_P(MeasuredCurveExport, TheCurvedSideBulgesByItsMeasuredHeight) {
    const CurveCase& c = GetParam();
    const Json json = curvedProject(c);
    const auto scene = sceneOf(json);

    const freeform::SurveyExportModel model = freeform::buildSurveyExportModel(*scene, {});
    ASSERT_FALSE(model.parts.empty());
    const freeform::ExportPart& boundary = model.parts[0];
    ASSERT_EQ(boundary.corners.size(), 4u);
    const PlanePoint a = boundary.corners[static_cast<std::size_t>(c.side)];
    const PlanePoint b = boundary.corners[static_cast<std::size_t>((c.side + 1) % 4)];
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    // The survey files' outline.
    EXPECT_NEAR(farthestOver(boundary.outline, a, b), c.height, 0.01 * c.height);

    // The CAD drawing's boundary: an arc is one vertex with the bulge of the measured height, a
    // parabola a run of vertices reaching that height.
    const auto drawing = freeform::buildAutocadDrawing(*scene, {});
    ASSERT_FALSE(drawing.polylines.empty());
    const auto& vertices = drawing.polylines[0].vertices;
    if (std::string(c.type) == "arc") {
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_NEAR(std::abs(vertices[static_cast<std::size_t>(c.side)].bulge),
                    2 * c.height / chord, 1e-9);
    } else {
        std::vector<PlanePoint> points;
        for (const auto& v : vertices) points.push_back(v.point);
        EXPECT_GT(points.size(), 10u);
        EXPECT_NEAR(farthestOver(points, a, b), c.height, 0.01 * c.height);
    }
}

// Arcs only: their length has a closed form.
class MeasuredArcLabel : public ::testing::TestWithParam<CurveCase> {};

TEST_P(MeasuredArcLabel, ASubPlotSideOnTheCurvedSideIsLabelledWithTheMeasuredArc) {
    const CurveCase& c = GetParam();
    Json json = curvedProject(c);
    // A sub-plot covering the whole plot has every side on the boundary.
    json["subPlots"] = Json::parse(R"([{"id": "s1", "label": "ক", "points": [
        {"x": 0, "y": 0}, {"x": 30, "y": 0}, {"x": 30, "y": 40}, {"x": 0, "y": 40}]}])");
    const double chord = c.side % 2 == 0 ? 30 : 40;
    const std::string expected =
        "বাঁকা " + freeform::formatLength(arcLength(chord, c.height), LengthInputUnit::ftin);
    const auto drawing = freeform::buildAutocadDrawing(*sceneOf(json), {});
    std::vector<std::string> arcs;
    for (const auto& t : drawing.texts) {
        if (t.layer == "LABELS" && t.text.rfind("বাঁকা ", 0) == 0) arcs.push_back(t.text);
    }
    // The sub-plot's own side label, beside the boundary's "জ্যা … · বাঁকা …".
    EXPECT_NE(std::find(arcs.begin(), arcs.end(), expected), arcs.end())
        << "looked for " << expected << " among " << ::testing::PrintToString(arcs);
}

const CurveCase kArcs[] = {{"ArcTopOut", 0, "arc", 5, true},
                           {"ArcRightIn", 1, "arc", 3, false},
                           {"ArcBottomOut", 2, "arc", 7.5, true},
                           {"ArcLeftOutLow", 3, "arc", 0.8, true}};
const CurveCase kParabolas[] = {{"ParabolaTopIn", 0, "parabolic", 4, false},
                                {"ParabolaLeftOut", 3, "parabolic", 6, true}};

std::string caseName(const ::testing::TestParamInfo<CurveCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Arcs, MeasuredCurveExport, ::testing::ValuesIn(kArcs), caseName);
INSTANTIATE_TEST_SUITE_P(Parabolas, MeasuredCurveExport, ::testing::ValuesIn(kParabolas), caseName);
INSTANTIATE_TEST_SUITE_P(Arcs, MeasuredArcLabel, ::testing::ValuesIn(kArcs), caseName);

}  // namespace
}  // namespace quillmark::testing
