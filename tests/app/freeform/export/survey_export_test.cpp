// The survey export model (parts, numbered points, part filter) and its two files: the coordinate
// CSV compared byte for byte, and the R12 DXF's text forms.

#include <gtest/gtest.h>

#include <QString>

#include "export_fixture.h"
#include "freeform/export/export_file.h"
#include "freeform/export/survey_export_model.h"
#include "freeform/export/survey_export_writers.h"
#include "tests/support/golden_file.h"

namespace quillmark::testing {
namespace {

using freeform::PlanePoint;
using freeform::SurveyExportPoint;

Json fixtureWithPoints() {
    Json json = rectangleProjectJson();
    // BM1 sits on the boundary corner (30, 40); "7" lies west of the plot.
    json["surveyPoints"] = Json::parse(R"([{"id": "BM1", "x": 30, "y": 40, "z": 12.5, "code": "BM"},
                                           {"id": "7", "x": -10, "y": 0}])");
    return json;
}

std::string text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(SurveyExport, CsvOfTheFixtureIsExact) {
    const auto scene = sceneOf(fixtureWithPoints());
    freeform::ExportOptions options;
    options.csvHeader = true;
    options.csvInMeters = false;
    const auto file =
        freeform::exportFreeformFile(*scene, freeform::ExportFormat::csv, options, "দাগ ১২");
    EXPECT_EQ(file.fileName, "দাগ_১২-pnezd-ft.csv");
    EXPECT_EQ(file.mime, "text/csv");
    EXPECT_EQ(text(file.bytes),
              "\xEF\xBB\xBF"
              "P,N,E,Z,D\r\n"
              "1,40.000000,10.000000,0.000000,BND\r\n"
              "2,40.000000,40.000000,0.000000,BND\r\n"
              "BM1,0.000000,40.000000,12.500000,BM\r\n"
              "3,0.000000,10.000000,0.000000,BND\r\n"
              "4,40.000000,25.000000,0.000000,PLOT1\r\n"
              "5,0.000000,25.000000,0.000000,PLOT1\r\n"
              "7,40.000000,0.000000,0.000000,\r\n");

    // Without the reference points the origin no longer reaches west to "7", and "7" is not
    // written; BM1 still names the corner it sits on.
    options.includePoints = false;
    const auto model = freeform::buildSurveyExportModel(*scene, options);
    ASSERT_EQ(model.points.size(), 6u);
    EXPECT_EQ(model.points[0], (SurveyExportPoint{"1", 0, 40, std::nullopt, "BND"}));
    EXPECT_EQ(model.points[2].id, "BM1");
    EXPECT_EQ(model.cornerIds[1], (std::vector<std::string>{"1", "4", "5", "3"}));
}

TEST(SurveyExport, CsvFieldsNumbersAndUnits) {
    freeform::SurveyExportModel model;
    model.points = {{"1", 100, 200, std::nullopt, "BND"},
                    {"A,1", -0.0, -0.0000001, 1e21, "say \"hi\""},
                    {" দাগ", 1, 2, std::numeric_limits<double>::quiet_NaN(), "কোড"}};
    EXPECT_EQ(freeform::writeSurveyCsv(model, false, false),
              "1,200.000000,100.000000,0.000000,BND\r\n"
              "\"A,1\",-0.000000,0.000000,1e+21,\"say \"\"hi\"\"\"\r\n"
              " দাগ,2.000000,1.000000,NaN,কোড\r\n");
    model.points.resize(1);
    EXPECT_EQ(freeform::writeSurveyCsv(model, false, true),
              "1,60.960000,30.480000,0.000000,BND\r\n");
    EXPECT_EQ(freeform::encodeCsvBytes(""), (std::vector<std::uint8_t>{0xEF, 0xBB, 0xBF}));
}

TEST(SurveyExport, NumberingSharesCornersAndSkipsReservedNames) {
    freeform::ExportPart boundary;
    boundary.kind = freeform::ExportShapeKind::boundary;
    boundary.corners = {{0, 0}, {10, 0}, {10, 10}};
    freeform::ExportPart plot;
    plot.kind = freeform::ExportShapeKind::plot;
    // Its first corner agrees with the boundary's to 1/200 ft.
    plot.corners = {{0.002, 0}, {5, 0}, {5, 5.0501}};
    freeform::ExportPart road;
    road.kind = freeform::ExportShapeKind::road;
    road.corners = {{20, 20}, {20.05, 20}, {30, 30}};
    const std::vector<SurveyExportPoint> refs{{"1", 100, 100, std::nullopt, ""},
                                              {"2", 5, 5.1, 3.0, ""},
                                              {"R", 20.02, 20, std::nullopt, "PEG"}};
    const auto model = freeform::numberExportPoints({boundary, plot, road}, true, refs);
    EXPECT_EQ(model.cornerIds[0], (std::vector<std::string>{"3", "4", "5"}));
    // (5, 5.0501) lies 0.0499 from "2": close enough to take its name and elevation.
    EXPECT_EQ(model.cornerIds[1], (std::vector<std::string>{"3", "6", "2"}));
    // Both road corners are near "R": the first takes it, the second gets a new number.
    EXPECT_EQ(model.cornerIds[2], (std::vector<std::string>{"R", "7", "8"}));
    const auto byId = [&](const std::string& id) {
        return *std::find_if(model.points.begin(), model.points.end(),
                             [&](const auto& p) { return p.id == id; });
    };
    EXPECT_EQ(byId("2").code, "PLOT1");
    EXPECT_EQ(byId("2").elevation, 3.0);
    EXPECT_EQ(byId("R").code, "PEG");
    EXPECT_EQ(byId("7").code, "ROAD1");
    // The untaken reference point "1" follows at the end.
    EXPECT_EQ(model.points.back().id, "1");
    EXPECT_EQ(freeform::numberExportPoints({boundary, plot, road}, false, refs).points.back().id,
              "8");

    // One part keeps its own points with their ids and codes.
    const auto part = model.forPart(1);
    ASSERT_EQ(part.parts.size(), 1u);
    EXPECT_EQ(part.points.size(), 3u);
    EXPECT_EQ(part.points[0].code, "BND");
    EXPECT_EQ(model.forPart(3).points.size(), model.points.size());

    // The sheet drops a part index the model no longer has.
    freeform::ExportOptions options;
    options.partIndex = 2;
    EXPECT_EQ(freeform::withValidPart(options, model).partIndex, 2);
    options.partIndex = 3;
    EXPECT_FALSE(freeform::withValidPart(options, model).partIndex.has_value());
}

TEST(SurveyExport, UnsolvedShapeStillExportsDrawnPlots) {
    Json json = rectangleProjectJson();
    json["exactPoints"] =
        Json::parse(R"([{"x": 0, "y": 0}, null, {"x": 30, "y": 40}, {"x": 0, "y": 40}])");
    json["mainPlotDagNumber"] = " 12 ";
    const auto model = freeform::buildSurveyExportModel(*sceneOf(json, {}, 999.0), {});
    ASSERT_EQ(model.parts.size(), 2u);
    EXPECT_EQ(model.parts[0].name, "দাগ 12");
    // No solved shape: the area comes from the outline, not from a measured figure.
    EXPECT_DOUBLE_EQ(model.parts[0].area, 1200);
    EXPECT_EQ(model.parts[1].name, "প্লট ১");
    EXPECT_DOUBLE_EQ(model.parts[1].area, 600);
}

TEST(SurveyExport, R12TextForms) {
    struct Case {
        double feet;
        std::string text;
    };
    const Case cases[] = {
        {12.5, "12'-6\""}, {12.99, "13'"}, {0.5, "0'-6\""}, {30, "30'"}, {NAN, ""}};
    for (const Case& c : cases) EXPECT_EQ(freeform::formatFeetInches(c.feet), c.text) << c.feet;
    EXPECT_EQ(freeform::dxfAreaLabel(435.6 * 2.5), "২.৫০০ শতক");
}

// A negative length is written as its size with a minus; one that rounds to 0' has no minus.
TEST(SurveyExport, R12TextOfNegativeAndNearZeroLengths) {
    struct Case {
        double feet;
        std::string text;
    };
    const Case cases[] = {
        {-0.001, "0'"},       {-0.5, "-0'-6\""},  {-1234.5, "-1234'-6\""}, {-0.004999, "0'"},
        {-0.0417, "-0'-1\""}, {11.96 / 12, "1'"},  // 11.96 inches round up to a whole foot
        {-11.96 / 12, "-1'"},                      // and so on the other side of zero
        {-12.99, "-13'"},     {-0.0, "0'"},
    };
    for (const Case& c : cases) EXPECT_EQ(freeform::formatFeetInches(c.feet), c.text) << c.feet;
}

TEST(SurveyExport, R12OfAnEmptyDrawingIsComplete) {
    const std::string dxf = freeform::writeDxfR12({}, true);
    EXPECT_EQ(dxf.rfind("0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1009\r\n", 0), 0u);
    EXPECT_NE(dxf.find("9\r\n$PDSIZE\r\n40\r\n0.25\r\n"), std::string::npos);
    EXPECT_NE(dxf.find("0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF"),
              std::string::npos);
    EXPECT_EQ(dxf.substr(dxf.size() - 5), "\r\nEOF");
}

TEST(SurveyExport, FileStemsKeepLettersDigitsAndBengaliOnly) {
    const std::string eighty(80, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"Rahim's land 2", "Rahim_s_land_2"},
        {"প্লট ১", "প্লট_১"},
        {"Plot A/B", "Plot_A_B"},
        {"  __a -- b__  ", "a_--_b"},
        {"?!.,", "freeform"},
        {"", "freeform"},
        {"শিরোনামহীন", "শিরোনামহীন"},
        {eighty, std::string(60, 'x')},
        {std::string(70, 'x') + " y", std::string(60, 'x')},
    };
    for (const auto& [title, stem] : cases) EXPECT_EQ(freeform::exportFileStem(title), stem) << title;
    // The cut counts characters, not bytes: 61 Bengali letters keep 60 of them.
    std::string bengali;
    for (int i = 0; i < 61; ++i) bengali += "ক";
    EXPECT_EQ(QString::fromStdString(freeform::exportFileStem(bengali)).size(), 60);
}

TEST(SurveyExport, FileNamesPerFormatAndPart) {
    const auto scene = sceneOf(fixtureWithPoints());
    freeform::ExportOptions options;
    struct Case {
        freeform::ExportFormat format;
        std::optional<int> part;
        bool metres;
        std::string name;
        std::string mime;
    };
    const Case cases[] = {
        {freeform::ExportFormat::acad, std::nullopt, true, "a_b-autocad.dxf", "application/dxf"},
        {freeform::ExportFormat::acad, 1, true, "a_b-প্লট_১-autocad.dxf", "application/dxf"},
        {freeform::ExportFormat::dxf, std::nullopt, true, "a_b-freeform.dxf", "application/dxf"},
        {freeform::ExportFormat::csv, std::nullopt, true, "a_b-pnezd-m.csv", "text/csv"},
    };
    for (const Case& c : cases) {
        options.partIndex = c.part;
        options.csvInMeters = c.metres;
        const auto file = freeform::exportFreeformFile(*scene, c.format, options, " a/b ");
        EXPECT_EQ(file.fileName, c.name);
        EXPECT_EQ(file.mime, c.mime);
        EXPECT_FALSE(file.bytes.empty());
    }
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

// The fixture's plots, side lengths and survey points, and the AutoCAD drawing of the same
// fixture, each written as it was before: the whole file byte for byte.
TEST(SurveyExport, TheFixturesDxfFilesAreWrittenByteForByteAsBefore) {
    const auto scene = sceneOf(fixtureWithPoints());
    freeform::ExportOptions options;
    options.includePoints = true;
    const auto r12 =
        freeform::exportFreeformFile(*scene, freeform::ExportFormat::dxf, options, "দাগ ১২");
    EXPECT_TRUE(
        golden::matchesGoldenFile(r12.bytes, "tests/app/freeform/export/golden/survey_r12.dxf"));
    const auto acad =
        freeform::exportFreeformFile(*scene, freeform::ExportFormat::acad, options, "দাগ ১২");
    EXPECT_TRUE(
        golden::matchesGoldenFile(acad.bytes, "tests/app/freeform/export/golden/autocad.dxf"));
}

}  // namespace
}  // namespace quillmark::testing
