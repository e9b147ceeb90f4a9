// The annotation DXF of the measuring drawing: its frame, unit code, coordinates, records and
// refusals, and the written file read back by ezdxf's audit and GDAL's ogrinfo.

#include "primer_measure/dxf/annotation_dxf.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <regex>
#include <string>

#include "cad/cad_drawing_model.h"
#include "dxf_test_support.h"
#include "storage/core/storage_errors.h"
#include "tests/app/cad/cad_model_support.h"
#include "tests/support/golden_file.h"
#include "tests/support/outside_tools.h"

namespace quillmark::primer {
namespace {

using namespace testing;
using testing::Json;

Json storedCad(Json header) {
    using namespace cad::test;
    return cad::buildCadDrawing(
               listOf(Json::array({line(10, pt(100, 200), pt(300, 260))}), std::move(header)))
        .toJson();
}

// A drawing at 0.5 ft per pixel with every kind of record.
MeasureDocument fixtureDrawing() {
    MeasureDocument d = blankDocument(0.5);
    d.items.push_back(makeMeasureItem(
        "plot", {{10, 20}, {50, 20}, {50, 0}, {10, 0}},
        Json{{"name", "North"},
             {"color", "#FF0000"},
             {"hatch", {{"pattern", "solid"}, {"spacingFt", 10}, {"opacity", 0.5}}}}));
    d.items.push_back(makeMeasureItem("line", {{0, 60}, {40, 60}}, Json{{"arrowEnd", true}}));
    d.items.push_back(
        makeMeasureItem("circle", {{100, 100}, {120, 100}},
                        Json{{"circleData", {{"cx", 100}, {"cy", 100}, {"radiusPx", 20}}},
                             {"hatch", {{"pattern", "dots"}, {"spacingFt", 4}}}}));
    d.items.push_back(makeMeasureItem("dimension", {{0, 80}, {60, 80}}, Json{{"offset", 10}}));
    d.items.push_back(makeMeasureItem("dimension", {{5, 5}, {5, 5}}, Json::object()));
    d.items.push_back(makeMeasureItem("symbol", {{200, 50}}, Json{{"symbol", "star"}}));
    d.items.push_back(makeMeasureItem("text", {{150, 150}}, Json{{"text", "first\nsecond"}}));
    d.projectMap["surveyPoints"] =
        Json::array({Json{{"id", "P1"}, {"easting", 1000.5}, {"northing", 2000}, {"elevation", 12}},
                     Json{{"easting", 1}, {"northing", 2}}});
    return d;
}

// The fixture drawing with every kind of record, written as it was before: the whole file byte
// for byte.
TEST(AnnotationDxf, TheFixtureIsWrittenByteForByteAsBefore) {
    EXPECT_TRUE(golden::matchesGoldenFile(writeAnnotationDxf(fixtureDrawing()),
                                          "tests/app/primer_measure/dxf/golden/annotation.dxf"));
}

TEST(AnnotationDxf, AnEmptyDrawingIsTheFrameAlone) {
    const std::string dxf = writeAnnotationDxf(blankDocument());
    const auto groups = dxfGroups(dxf);
    ASSERT_GE(groups.size(), 10u);
    EXPECT_EQ(groups[3], (Group{"1", "AC1027"}));
    EXPECT_EQ(groups[5], (Group{"70", "2"}));
    std::vector<std::string> layers;
    for (std::size_t i = 0; i + 3 < groups.size(); ++i) {
        if (groups[i] == Group{"0", "LAYER"}) layers.push_back(groups[i + 3].second);
    }
    EXPECT_EQ(layers, (std::vector<std::string>{"0", "PLOTS", "LINES", "TEXT", "LABELS",
                                                "DIMENSIONS", "DIMENSION_LABELS", "SURVEY_POINTS",
                                                "SURVEY_LABELS", "LABEL_BACKGROUNDS"}));
    EXPECT_TRUE(entityRecords(dxf).empty());
    const std::string tail = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    EXPECT_EQ(dxf.substr(dxf.size() - tail.size()), tail);
}

TEST(AnnotationDxf, UnitCodeFollowsTheOverrideThenTheCadDrawingThenTheScale) {
    struct Case {
        const char* name;
        Json cad;  // null: none
        Json override;
        double feetPerPixel;
        std::string code;
    };
    const Case cases[] = {
        {"no CAD", nullptr, nullptr, 0.5, "2"},
        {"CAD in 4", storedCad(Json{{"INSUNITS", 4}}), nullptr, 0.5, "4"},
        {"CAD without units at 1", storedCad(nullptr), nullptr, 1, "2"},
        {"CAD without units at 0.5", storedCad(nullptr), nullptr, 0.5, "6"},
        {"override wins", storedCad(Json{{"INSUNITS", 4}}), 1, 0.5, "1"},
        {"override without CAD", nullptr, 6, 1, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasureDocument d = blankDocument(c.feetPerPixel);
        if (!c.cad.is_null()) d.projectMap["cadDrawing"] = c.cad;
        if (!c.override.is_null()) d.projectMap["cadUnitCodeOverride"] = c.override;
        EXPECT_EQ(dxfGroups(writeAnnotationDxf(d))[5], (Group{"70", c.code}));
    }
}

TEST(AnnotationDxf, RefusesAMissingScaleAndValuesOfTheWrongType) {
    for (double fpp : {0.0, -1.0}) {
        MeasureDocument d = fixtureDrawing();
        d.feetPerPixel = fpp;
        // The scale is checked before anything else, even a broken value.
        d.projectMap["cadUnitCodeOverride"] = "2";
        try {
            writeAnnotationDxf(d);
            ADD_FAILURE() << "no error at " << fpp;
        } catch (const storage::StorageFormatError& e) {
            EXPECT_STREQ(e.what(), "DXF-এর আগে স্কেল ঠিক করুন");
        }
    }
    const std::vector<std::pair<const char*, std::function<void(MeasureDocument&)>>> broken = {
        {"override text", [](MeasureDocument& d) { d.projectMap["cadUnitCodeOverride"] = "2"; }},
        {"override real", [](MeasureDocument& d) { d.projectMap["cadUnitCodeOverride"] = 2.5; }},
        {"survey map", [](MeasureDocument& d) { d.projectMap["surveyPoints"] = Json::object(); }},
        {"easting text",
         [](MeasureDocument& d) { d.projectMap["surveyPoints"][0]["easting"] = "1000"; }},
        // A point without a label is refused too: a coordinate group holds a number, and a
        // text copied there would give a file that DXF readers refuse.
        {"northing text without id",
         [](MeasureDocument& d) { d.projectMap["surveyPoints"][1]["northing"] = "2"; }},
        {"easting missing without id",
         [](MeasureDocument& d) { d.projectMap["surveyPoints"][1].erase("easting"); }},
        {"circle centre", [](MeasureDocument& d) { d.items[2].data["circleData"].erase("cx"); }},
        {"offset text", [](MeasureDocument& d) { d.items[3].data["offset"] = "10"; }},
        {"size text", [](MeasureDocument& d) { d.items[5].data["sizeFt"] = "big"; }},
        {"settings width", [](MeasureDocument& d) { d.drawingStyle["lineWidthFt"] = "thin"; }},
    };
    for (const auto& [name, breakIt] : broken) {
        MeasureDocument d = fixtureDrawing();
        breakIt(d);
        EXPECT_THROW(writeAnnotationDxf(d), MeasureTypeError) << name;
    }
}

TEST(AnnotationDxf, WritesEachItemOnItsLayerInFeetWithYUp) {
    MeasureDocument d = fixtureDrawing();
    d.drawingStyle.erase("lineColor");
    const std::string dxf = writeAnnotationDxf(d);
    const auto records = entityRecords(dxf);

    // Survey points come first, unmapped; a point without id has no label, one without
    // elevation stands at 0.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(value(records[0], "0"), "POINT");
    EXPECT_EQ(value(records[0], "10"), "1000.5");
    EXPECT_EQ(value(records[0], "20"), "2000");
    EXPECT_EQ(value(records[0], "30"), "12");
    EXPECT_EQ(value(records[0], "62"), "");
    EXPECT_EQ(value(records[1], "8"), "SURVEY_LABELS");
    EXPECT_EQ(value(records[1], "1"), "P1");
    EXPECT_EQ(value(records[2], "8"), "SURVEY_POINTS");
    EXPECT_EQ(value(records[2], "30"), "0");
    EXPECT_EQ(recordsOn(records, "TEXT", "SURVEY_LABELS").size(), 1u);

    // The plot: closed, first vertex not repeated, (10, 20) px at 0.5 ft is (5.0, -10.0), the
    // canvas line y = 0 is written -0.0, the sign its negation gives; red is index 1.
    const auto plots = recordsOn(records, "LWPOLYLINE", "PLOTS");
    ASSERT_EQ(plots.size(), 1u);
    const std::string plot = [&] {
        std::string s;
        for (const auto& [c, v] : plots[0]) s += c + "=" + v + ";";
        return s;
    }();
    EXPECT_NE(plot.find("62=1;420=16711680;100=AcDbPolyline;90=4;70=1;43="), std::string::npos)
        << plot;
    EXPECT_NE(plot.find("10=5.0;20=-10.0;10=25.0;20=-10.0;10=25.0;20=-0.0;10=5.0;20=-0.0;"),
              std::string::npos)
        << plot;
    EXPECT_EQ(plot.find("10=5.0;20=-10.0;", plot.find("20=-0.0;10=5.0;20=-0.0;")),
              std::string::npos);

    // The line: open, in the default red where no colour is stored; its arrow head one solid.
    const auto lines = recordsOn(records, "LWPOLYLINE", "LINES");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(value(lines[0], "70"), "0");
    EXPECT_EQ(value(lines[0], "420"), std::to_string(0xDC2626));
    EXPECT_EQ(recordsOn(records, "SOLID", "ARROWS").size(), 1u);

    // The solid hatch: two triangles of the rectangle at opacity 0.5; the dotted circle: points.
    const auto fills = recordsOn(records, "SOLID", "HATCH");
    ASSERT_EQ(fills.size(), 2u);
    for (const auto& f : fills) EXPECT_EQ(value(f, "440"), std::to_string(33554432 + 128));
    EXPECT_GT(recordsOn(records, "POINT", "HATCH").size(), 10u);
    const auto circles = recordsOn(records, "CIRCLE", "PLOTS");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(value(circles[0], "10"), "50.0");
    EXPECT_EQ(value(circles[0], "20"), "-50.0");
    EXPECT_EQ(value(circles[0], "40"), "10.0");

    // Only the dimension whose ends are apart: three lines, offset by 10 px along its normal.
    const auto dims = recordsOn(records, "LINE", "DIMENSIONS");
    ASSERT_EQ(dims.size(), 3u);
    EXPECT_EQ(value(dims[2], "10"), "0.0");
    EXPECT_EQ(value(dims[2], "20"), "-45.0");
    EXPECT_EQ(value(dims[2], "11"), "30.0");

    // The star is filled: triangles and its outline on SYMBOLS.
    EXPECT_FALSE(recordsOn(records, "SOLID", "SYMBOLS").empty());
    EXPECT_FALSE(recordsOn(records, "LWPOLYLINE", "SYMBOLS").empty());

    // The two-line text item: two records on TEXT, 0.55 font sizes above and below the anchor.
    const auto placements = collectLabelPlacements(d);
    const auto textPlacement =
        std::find_if(placements.begin(), placements.end(),
                     [](const LabelPlacement& p) { return p.kind == "text"; });
    ASSERT_NE(textPlacement, placements.end());
    const double f = textPlacement->fontSize * d.feetPerPixel;
    const auto texts = recordsOn(records, "TEXT", "TEXT");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(value(texts[0], "1"), "first");
    EXPECT_EQ(value(texts[1], "1"), "second");
    // The unrotated text's angle is its negated zero, written with its sign.
    EXPECT_EQ(value(texts[0], "50"), "-0.0");
    const double anchorY = -textPlacement->anchor.y() * d.feetPerPixel;
    EXPECT_NEAR(std::stod(value(texts[0], "20")), anchorY + 0.55 * f, 1e-9);
    EXPECT_NEAR(std::stod(value(texts[1], "20")), anchorY - 0.55 * f, 1e-9);
    EXPECT_NEAR(std::stod(value(texts[0], "40")), f, 1e-12);
    // The plot's area label is on LABELS.
    EXPECT_FALSE(recordsOn(records, "TEXT", "LABELS").empty());
}

TEST(AnnotationDxf, OtherKindsAndShortItemsBecomeLinesOnTheirKindsLayer) {
    MeasureDocument d = blankDocument(1);
    d.drawingStyle["lineColor"] = "#00FF00";
    d.items.push_back(makeMeasureItem("fence\nold", {{0, 0}, {10, 0}, {10, 10}}, Json::object()));
    d.items.push_back(makeMeasureItem("plot", {{5, 5}}, Json::object()));
    d.items.push_back(makeMeasureItem("line", {{5, 5}}, Json::object()));
    d.items.push_back(makeMeasureItem("plot", {}, Json::object()));
    d.items.push_back(makeMeasureItem("symbol", {}, Json::object()));
    const auto records = entityRecords(writeAnnotationDxf(d));
    const auto fence = recordsOn(records, "LINE", "FENCE OLD");
    ASSERT_EQ(fence.size(), 2u);
    EXPECT_EQ(value(fence[1], "11"), "10.0");
    EXPECT_EQ(value(fence[1], "21"), "-10.0");
    // Without a colour of their own, lines take the settings' line colour.
    EXPECT_EQ(value(fence[0], "420"), std::to_string(0x00FF00));
    // The one-point plot closes on itself; the one-point line and the empty items write nothing.
    EXPECT_EQ(recordsOn(records, "LINE", "PLOTS").size(), 1u);
    std::size_t drawn = 0;
    for (const auto& r : records) {
        drawn += value(r, "8") == "LABELS" || value(r, "8") == "LABEL_BACKGROUNDS" ? 0 : 1;
    }
    EXPECT_EQ(drawn, 3u);
}

TEST(AnnotationDxf, OverACadDrawingWritesModelUnits) {
    MeasureDocument d = blankDocument(0.5);
    d.projectMap["cadDrawing"] = storedCad(Json{{"INSUNITS", 6}});
    const cad::CadRect r = cad::CadDrawing::fromJson(d.projectMap["cadDrawing"]).referenceBounds();
    d.items.push_back(
        makeMeasureItem("plot", {{10, 20}, {50, 20}, {50, 0}}, Json{{"lineWidthFt", 2}}));
    const auto plots = recordsOn(entityRecords(writeAnnotationDxf(d)), "LWPOLYLINE", "PLOTS");
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_DOUBLE_EQ(std::stod(value(plots[0], "10")), 10 + r.left - 40);
    EXPECT_DOUBLE_EQ(std::stod(value(plots[0], "20")), r.bottom - 20 + 40);
    // Feet become model units through 1 / feet per pixel.
    EXPECT_EQ(value(plots[0], "43"), "4.0");
}

TEST(AnnotationDxf, OutsideReadersAcceptTheFile) {
    MeasureDocument d = fixtureDrawing();
    d.drawingStyle["sideAnnotation"] = "dimension";
    const std::string dxf = writeAnnotationDxf(d);
    const auto records = entityRecords(dxf);
    // The plot's and the line's sides are dimensioned too, with their texts.
    EXPECT_GT(recordsOn(records, "LINE", "DIMENSIONS").size(), 3u);
    EXPECT_FALSE(recordsOn(records, "TEXT", "DIMENSION_LABELS").empty());
    QTemporaryDir dir;
    const QString path = dir.filePath("annotations.dxf");
    writeFile(path, dxf);
    if (!QStandardPaths::findExecutable("ogrinfo").isEmpty()) {
        const ToolRun info = runTool("ogrinfo", {"-ro", "-al", "-so", path});
        ASSERT_EQ(info.exitCode, 0) << info.output;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(info.output, m, std::regex("Feature Count: (\\d+)")))
            << info.output;
        EXPECT_EQ(std::stoul(m[1].str()), records.size()) << info.output;
    }
    QM_NEED_OUTSIDE_TOOL(hasEzdxf(), "python3 with ezdxf");
    const ToolRun audit =
        runTool(::quillmark::validators::ezdxfPython(),
                {"-c",
                 "import sys, ezdxf, collections\n"
                 "doc = ezdxf.readfile(sys.argv[1])\n"
                 "a = doc.audit()\n"
                 "print('errors', len(a.errors))\n"
                 "c = collections.Counter(e.dxf.layer for e in doc.modelspace())\n"
                 "print('entities', sum(c.values()))\n"
                 "for k in sorted(c): print('layer', k, c[k])\n",
                 path});
    ASSERT_EQ(audit.exitCode, 0) << audit.output;
    EXPECT_NE(audit.output.find("errors 0\n"), std::string::npos) << audit.output;
    EXPECT_NE(audit.output.find("entities " + std::to_string(records.size()) + "\n"),
              std::string::npos)
        << audit.output;
    for (const char* layer : {"PLOTS", "HATCH", "SURVEY_POINTS", "TEXT"}) {
        std::size_t count = 0;
        for (const auto& r : records) count += value(r, "8") == layer ? 1 : 0;
        EXPECT_NE(audit.output.find(std::string("layer ") + layer + " " + std::to_string(count)),
                  std::string::npos)
            << audit.output;
    }
}

}  // namespace
}  // namespace quillmark::primer
