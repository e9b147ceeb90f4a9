// Entities of a small drawing in world coordinates, object coordinate systems, polyline and
// attribute sequences, texts with their control codes and heights, and a binary DXF read to the
// same objects as its ASCII twin.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cad/cad_point_list.h"
#include "cad/dxf_reader.h"
#include "dxf_test_support.h"

namespace quillmark::cad {
namespace {

using test::entitiesDxf;
using test::handleValue;
using test::Json;
using test::readFixture;
using test::recordsOf;

// Filters by kind and insists on exactly one match. A gtest ASSERT_* cannot stand in a function
// that returns a value, so a wrong count is only recorded and the test runs on with the first
// record, or with a null value when there is none, since front() of an empty vector is undefined.
Json only(const Json& list, const std::string& kind) {
    const auto records = recordsOf(list, kind);
    EXPECT_EQ(records.size(), 1u) << kind;
    return records.empty() ? Json() : records.front();
}

// The count of coordinates must match as well as their values, so a 2D point such as a TEXT's {2,
// 3} does not pass for {2, 3, 0}. A failed ASSERT leaves this helper alone, and the calling test
// goes on.
void expectPoint(const Json& value, std::initializer_list<double> expected) {
    ASSERT_TRUE(value.is_array());
    // Has to come before the loop, which indexes value by the length of the expected list.
    ASSERT_EQ(value.size(), expected.size()) << value.dump();
    std::size_t i = 0;
    for (const double e : expected) {
        // A whole coordinate must still be stored as a floating number: an integer 1 would pass
        // the comparison below but fail here.
        EXPECT_TRUE(value[i].is_number_float());
        EXPECT_NEAR(value[i].get<double>(), e, 1e-9) << value.dump();
        ++i;
    }
}

TEST(DxfEntities, TheSmallDrawingIsReadInWorldCoordinates) {
    const Json list = readDxf(readFixture("plots_metres.dxf"));
    EXPECT_EQ(list["quillmarkDecodeWarnings"], 0);
    EXPECT_EQ(list["HEADER"]["INSUNITS"], 6);

    const Json line = only(list, "LINE");
    EXPECT_EQ(line["handle"], Json::array({0, 1, 0x30}));
    expectPoint(line["start"], {1, 2, 0});
    expectPoint(line["end"], {4, 6, 0});
    // A layer that TABLES did not define is made on first use.
    const Json roads = recordsOf(list, "LAYER").back();
    // back() finds this layer because one made on first use comes after those that TABLES defined.
    EXPECT_EQ(roads["name"], "ROADS");
    // A handle has three numbers and a reference four, so the two are matched by the number at
    // index 2 and not as whole arrays.
    EXPECT_EQ(line["layer"][2], roads["handle"][2]);

    const auto polylines = recordsOf(list, "LWPOLYLINE");
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0]["flag"], 512);
    EXPECT_FALSE(polylines[0].contains("bulges"));
    // The reader keeps points flat, x and y in turn; the stored form nests them.
    EXPECT_EQ(polylines[0]["points"], Json::parse("[0.0,0.0,10.0,0.0,10.0,8.0,0.0,8.0]"));
    EXPECT_EQ(nestedCadPoints(polylines[0]["points"]),
              Json::parse("[[0.0,0.0],[10.0,0.0],[10.0,8.0],[0.0,8.0]]"));
    EXPECT_EQ(polylines[1]["flag"], 0);
    EXPECT_EQ(polylines[1]["bulges"], Json::array({1.0, 0.0}));
    EXPECT_EQ(polylines[1]["layer"], Json::array({5, 1, 0x10, 0x10}));

    const Json arc = only(list, "ARC");
    expectPoint(arc["center"], {5, 5, 0});
    EXPECT_DOUBLE_EQ(arc["radius"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(arc["start_angle"].get<double>(), 0.0);
    // Angles are stored in radians, so a quarter turn is pi/2 and not 90.
    EXPECT_DOUBLE_EQ(arc["end_angle"].get<double>(), std::numbers::pi / 2);

    const auto circles = recordsOf(list, "CIRCLE");
    ASSERT_EQ(circles.size(), 2u);  // the block's and the drawing's
    // Records of the block come before those of the drawing, which is why index 0 is the circle
    // inside TREE; its handle is compared with the block's own entity list further down.
    EXPECT_EQ(circles[0]["entmode"], 0);
    EXPECT_EQ(circles[1]["entmode"], 2);
    expectPoint(circles[1]["center"], {-3, 4, 0});

    const Json text = only(list, "TEXT");
    EXPECT_EQ(text["text_value"], "Ø100");
    expectPoint(text["ins_pt"], {2, 3});
    EXPECT_DOUBLE_EQ(text["height"].get<double>(), 2.5);  // the STANDARD style's size
    EXPECT_EQ(text["style"], Json::array({5, 1, 0x11, 0x11}));

    const Json mtext = only(list, "MTEXT");
    EXPECT_EQ(mtext["text"], "Plot ন");
    EXPECT_DOUBLE_EQ(mtext["text_height"].get<double>(), 0.3);
    expectPoint(mtext["x_axis_dir"], {1, 0, 0});

    const Json insert = only(list, "INSERT");
    EXPECT_EQ(insert["block_name"], "TREE");
    EXPECT_NEAR(insert["rotation"].get<double>(), std::numbers::pi / 6, 1e-12);
    EXPECT_EQ(insert["scale"], Json::array({1.0, 1.0, 1.0}));
    const Json tree = recordsOf(list, "BLOCK_HEADER").front();
    EXPECT_EQ(tree["name"], "TREE");
    EXPECT_EQ(insert["block_header"][2], tree["handle"][2]);
    expectPoint(tree["base_pt"], {1, 1, 0});
    ASSERT_EQ(tree["entities"].size(), 1u);
    EXPECT_EQ(tree["entities"][0][2], circles[0]["handle"][2]);

    // Every drawing entity is listed, in file order, by the model space.
    const Json model = recordsOf(list, "BLOCK_HEADER").back();
    EXPECT_EQ(model["name"], "*Model_Space");
    std::vector<std::int64_t> listed;
    for (const Json& ref : model["entities"]) listed.push_back(handleValue(ref));
    // Eight handles for the eight drawing entities checked above: a line, two polylines, an arc,
    // one circle, a text, an mtext and an insert. The other circle is listed by TREE.
    EXPECT_EQ(listed, (std::vector<std::int64_t>{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}));
}

TEST(DxfEntities, ABinaryFileReadsToTheSameObjectsAsItsAsciiTwin) {
    Json ascii = readDxf(readFixture("twin_ascii.dxf"));
    Json binary = readDxf(readFixture("twin_binary.dxf"));
    // Every save stamps a new version id; everything else is the same drawing.
    ascii["HEADER"].erase("VERSIONGUID");
    binary["HEADER"].erase("VERSIONGUID");
    // Two empty lists would also be equal, so the ASCII side is first shown to hold real content.
    // The equality at the end then carries these checks over to the binary side.
    ASSERT_GT(ascii["OBJECTS"].size(), 10u);
    EXPECT_EQ(ascii["quillmarkDecodeWarnings"], 0);
    EXPECT_EQ(ascii["HEADER"]["INSUNITS"], 6);
    EXPECT_EQ(recordsOf(ascii, "LWPOLYLINE").size(), 2u);
    EXPECT_EQ(recordsOf(ascii, "INSERT").size(), 1u);
    EXPECT_EQ(binary, ascii);
}

// One record without its extrusion, which the test adds, and the field to look at. The expected
// numbers are a flat list even where the field is a single number.
struct OcsCase {
    const char* name;
    test::Pairs record;
    const char* key;
    std::vector<double> expected;
};

class ExtrusionDown : public ::testing::TestWithParam<OcsCase> {};

TEST_P(ExtrusionDown, TurnsObjectCoordinatesIntoWorld) {
    const OcsCase& c = GetParam();
    test::Pairs record = c.record;
    // With the extrusion (0, 0, -1) the object x axis points along world -x while y stays as it
    // is, so a point (5, 0) lands on (-5, 0). The codes go in after the record's points, so the
    // reader cannot count on knowing the extrusion when it meets a coordinate.
    record.insert(record.end(), {{210, "0"}, {220, "0"}, {230, "-1"}});
    const Json list = readDxf(entitiesDxf(record));
    // The entity is the last object: the model space and the default layer come before it.
    const Json entity = list["OBJECTS"].back();
    const Json& value = entity[c.key];
    // Brings a single number, a flat list and a list of points to one shape, so that one
    // comparison serves all the cases.
    std::vector<double> got;
    if (value.is_array()) {
        for (const Json& v : value) {
            if (v.is_array()) {
                for (const Json& w : v) got.push_back(w.get<double>());
            } else {
                got.push_back(v.get<double>());
            }
        }
    } else {
        got.push_back(value.get<double>());
    }
    ASSERT_EQ(got.size(), c.expected.size()) << value.dump();
    // The tolerance also lets 0.0 and -0.0 pass for each other; the sign of a zero is not tested
    // here.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-12) << i;
}

// Mirroring x sends an angle a to 180° - a and reverses the direction of travel, so an arc's ends
// swap: 0° to 90° becomes 90° to 180°. An INSERT turned by 30° with x scale 2 becomes 330° with x
// scale -2: its x axis (2 cos 30°, 2 sin 30°) must land on (-2 cos 30°, 2 sin 30°), which is -2
// (cos 330°, sin 330°). Bulges change sign because the curve turns the other way; the second
// vertex gives none and counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtrusionDown,
    ::testing::Values(
        OcsCase{"arc_centre",
                {{0, "ARC"}, {10, "5"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}},
                "center",
                {-5, 0, 0}},
        OcsCase{"arc_start_is_world_of_end",
                {{0, "ARC"}, {10, "5"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}},
                "start_angle",
                {std::numbers::pi / 2}},
        OcsCase{"arc_end_is_world_of_start",
                {{0, "ARC"}, {10, "5"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}},
                "end_angle",
                {std::numbers::pi}},
        OcsCase{"insert_rotation",
                {{0, "INSERT"}, {2, "B"}, {50, "30"}, {41, "2"}},
                "rotation",
                {330 * std::numbers::pi / 180}},
        OcsCase{
            "insert_scale", {{0, "INSERT"}, {2, "B"}, {50, "30"}, {41, "2"}}, "scale", {-2, 1, 1}},
        OcsCase{"lwpolyline_points",
                {{0, "LWPOLYLINE"}, {10, "1"}, {20, "2"}, {42, "0.5"}, {10, "3"}, {20, "4"}},
                "points",
                {-1, 2, -3, 4}},
        OcsCase{"lwpolyline_bulges",
                {{0, "LWPOLYLINE"}, {10, "1"}, {20, "2"}, {42, "0.5"}, {10, "3"}, {20, "4"}},
                "bulges",
                {-0.5, -0.0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DxfSequences, APolylineGathersItsVerticesUntilSeqend) {
    struct Case {
        const char* name;
        bool seqend;
        int warnings;
    };
    for (const Case& c : {Case{"with_seqend", true, 0}, Case{"cut_by_a_line", false, 1}}) {
        SCOPED_TRACE(c.name);
        test::Pairs records = {{0, "POLYLINE"}, {66, "1"},     {70, "0"},     {0, "VERTEX"},
                               {10, "0"},       {20, "0"},     {0, "VERTEX"}, {10, "4"},
                               {20, "0"},       {0, "VERTEX"}, {10, "4"},     {20, "3"}};
        // Without this record the LINE that follows ends the sequence. The polyline keeps all
        // three vertices either way, and the cut costs one warning.
        if (c.seqend) records.push_back({0, "SEQEND"});
        records.insert(records.end(), {{0, "LINE"}, {11, "1"}});
        const Json list = readDxf(entitiesDxf(records));
        EXPECT_EQ(list["quillmarkDecodeWarnings"], c.warnings);
        const Json polyline = only(list, "POLYLINE_2D");
        EXPECT_EQ(polyline["points"], Json::parse("[0.0,0.0,4.0,0.0,4.0,3.0]"));
        EXPECT_EQ(nestedCadPoints(polyline["points"]),
                  Json::parse("[[0.0,0.0],[4.0,0.0],[4.0,3.0]]"));
        EXPECT_FALSE(polyline.contains("bulges"));
        const auto vertices = recordsOf(list, "VERTEX_2D");
        ASSERT_EQ(vertices.size(), 3u);
        ASSERT_EQ(polyline["vertex"].size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(polyline["vertex"][i][0], 3);
            // The link is checked both ways: the polyline lists its vertices in file order, and
            // each vertex names the polyline as its owner.
            EXPECT_EQ(polyline["vertex"][i][2], vertices[i]["handle"][2]);
            EXPECT_EQ(vertices[i]["ownerhandle"][2], polyline["handle"][2]);
        }
        // The key is present only if the file had the record; none is made up for a sequence that
        // was cut.
        EXPECT_EQ(polyline.contains("seqend"), c.seqend);
        if (c.seqend) {
            EXPECT_EQ(polyline["seqend"][0], 3);
        }
        // Only the polyline and the line are listed by the model space.
        const Json model = only(list, "BLOCK_HEADER");
        EXPECT_EQ(model["entities"].size(), 2u);
    }
}

// A vertex's numbers read as a text's would: blanks around them, a −0 kept as −0, a number
// that is not finite drops its vertex with a note, and a text that is no number reads as 0 with
// a warning, each counted once.
TEST(DxfSequences, AVertexReadsItsNumbersAsTheirTexts) {
    struct Case {
        const char* name;
        const char* x;
        const char* bulge;
        std::string points;
        std::string bulges;  // empty: none
        int warnings;
        std::size_t vertices;
    };
    // Only the second vertex varies; the first is (1, 1) throughout. "1e999" is beyond the range
    // of a double, so its vertex is dropped and one remains, while "abc" becomes x = 0 and keeps
    // its vertex. A bulge of "x" becomes 0 too, and as no bulge is then other than zero, no list
    // is stored.
    const std::vector<Case> cases = {
        {"blanks", "  2.5 ", "0", "[1.0,1.0,2.5,1.0]", "", 0, 2},
        {"negative_zero", "-0.0", "-0.5", "[1.0,1.0,-0.0,1.0]", "[0.0,-0.5]", 0, 2},
        {"exponent", "25E-1", "0", "[1.0,1.0,2.5,1.0]", "", 0, 2},
        {"not_finite", "1e999", "0", "[1.0,1.0]", "", 1, 1},
        {"nan", "nan", "0", "[1.0,1.0]", "", 1, 1},
        {"no_number", "abc", "0", "[1.0,1.0,0.0,1.0]", "", 1, 2},
        {"bulge_no_number", "2", "x", "[1.0,1.0,2.0,1.0]", "", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Pairs records = {{0, "POLYLINE"}, {66, "1"},     {70, "0"},     {0, "VERTEX"},
                                     {10, "1"},       {20, "1"},     {0, "VERTEX"}, {10, c.x},
                                     {20, "1"},       {42, c.bulge}, {0, "SEQEND"}, {0, "LINE"},
                                     {11, "1"}};
        const Json list = readDxf(entitiesDxf(records));
        EXPECT_EQ(list["quillmarkDecodeWarnings"], c.warnings);
        const Json polyline = only(list, "POLYLINE_2D");
        // Compared as text because -0.0 == 0.0 holds for numbers, while dump() writes the two
        // differently.
        EXPECT_EQ(polyline["points"].dump(), Json::parse(c.points).dump());
        if (c.bulges.empty()) {
            EXPECT_FALSE(polyline.contains("bulges"));
        } else {
            EXPECT_EQ(polyline["bulges"].dump(), Json::parse(c.bulges).dump());
        }
        // A dropped vertex must leave no record behind either, not just be absent from the points.
        EXPECT_EQ(recordsOf(list, "VERTEX_2D").size(), c.vertices);
    }
}

TEST(DxfSequences, MisplacedSequenceRecordsAreDroppedWithAWarning) {
    for (const char* stray : {"VERTEX", "ATTRIB", "SEQEND"}) {
        SCOPED_TRACE(stray);
        // A LINE opens no sequence, so the record after it has nothing to belong to. Its code 10
        // must go with it and not reach the line.
        const Json list = readDxf(entitiesDxf({{0, "LINE"}, {0, stray}, {10, "1"}}));
        EXPECT_EQ(list["quillmarkDecodeWarnings"], 1);
        EXPECT_EQ(list["OBJECTS"].size(), 3u);  // model space, layer 0, the line
    }
}

TEST(DxfSequences, AnInsertKeepsItsAttributes) {
    const Json list = readDxf(entitiesDxf({{0, "INSERT"},
                                           {2, "Nowhere"},
                                           {66, "1"},
                                           {0, "ATTRIB"},
                                           {2, " PLOT "},
                                           {1, "12"},
                                           {10, "1"},
                                           {0, "SEQEND"}}));
    const Json insert = only(list, "INSERT");
    const Json attrib = only(list, "ATTRIB");
    EXPECT_EQ(insert["has_attribs"], 1);
    // The expected reference is built from the attribute's own handle, so the test does not depend
    // on which number the reader gave it.
    EXPECT_EQ(insert["attribs"],
              Json::array({Json::array(
                  {4, attrib["handle"][1], attrib["handle"][2], attrib["handle"][2]})}));
    // The file has " PLOT " here: blanks around a tag are taken off.
    EXPECT_EQ(attrib["tag"], "PLOT");
    EXPECT_EQ(attrib["text_value"], "12");
    EXPECT_EQ(attrib["ownerhandle"][2], insert["handle"][2]);
    // The block exists nowhere: the reference stays empty and one warning is counted.
    EXPECT_EQ(insert["block_header"], Json::array({5, 0, 0, 0}));
    EXPECT_EQ(list["quillmarkDecodeWarnings"], 1);
}

TEST(DxfTexts, ControlCodesAreDecoded) {
    // "%%065" is a character by its decimal code, and the "%%u" switches vanish from the text.
    // "\U+" works in either case but needs four hex digits, so "\U+12" stays as written, as does
    // the unknown "%%x".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%%c100", "Ø100"}, {"%%uunder%%u", "under"},        {"%%065", "A"},
        {"\\U+09A8", "ন"},  {"\\u+00e9t\\U+12", "ét\\U+12"}, {"45%%d 0.5%%p", "45° 0.5±"},
        {"100%%%", "100%"}, {"%%x stays", "%%x stays"}};
    for (const auto& [raw, decoded] : cases) EXPECT_EQ(decodeDxfTextCodes(raw), decoded) << raw;
}

TEST(DxfTexts, HeightComesFromTheCodeOrTheStyle) {
    struct Case {
        const char* name;
        std::string styleSize;
        bool ownHeight;
        double height;
    };
    // The entity's own height wins over the style's, 0.8 over 2.5. A style size of 0 sets no
    // height, and 1.0 is used.
    const std::vector<Case> cases = {{"style_size", "2.5", false, 2.5},
                                     {"style_without_size", "0", false, 1.0},
                                     {"own_height", "2.5", true, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The style is named "Plan" here, "PLAN" by the TEXT and "plan" by the MTEXT: names must
        // match whatever their case.
        test::Pairs pairs = {{0, "SECTION"},    {2, "TABLES"}, {0, "STYLE"},   {2, "Plan"},
                             {40, c.styleSize}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
                             {0, "TEXT"},       {7, "PLAN"}};
        // Has to be added before the MTEXT pair, as a code belongs to the last record begun.
        if (c.ownHeight) pairs.push_back({40, "0.8"});
        pairs.insert(pairs.end(), {{0, "MTEXT"}, {7, "plan"}, {3, "ab"}, {3, "cd"}, {1, "ef"}});
        if (c.ownHeight) pairs.push_back({40, "0.8"});
        pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
        const Json list = readDxf(test::asciiDxf(pairs));
        EXPECT_DOUBLE_EQ(only(list, "TEXT")["height"].get<double>(), c.height);
        const Json mtext = only(list, "MTEXT");
        EXPECT_DOUBLE_EQ(mtext["text_height"].get<double>(), c.height);
        // The pieces under code 3 come first, in file order, and code 1 closes the text: "ab" +
        // "cd" + "ef".
        EXPECT_EQ(mtext["text"], "abcdef");
        // Since only() wants a single STYLE, this also shows that the other spellings made no
        // second one.
        EXPECT_EQ(mtext["style"][2], only(list, "STYLE")["handle"][2]);
    }
}

TEST(DxfKinds, NamesFollowTheRecordsFlags) {
    struct Case {
        test::Pairs record;
        std::string kind;
    };
    // In a DIMENSION's flags the low three bits give the type: 33 is 32 + 1, so type 1, aligned. 7
    // matches no type of its own and ends up as LINEAR. An INSERT with three columns becomes a
    // MINSERT.
    const std::vector<Case> cases = {
        {{{0, "DIMENSION"}, {70, "33"}}, "DIMENSION_ALIGNED"},
        {{{0, "DIMENSION"}, {70, "7"}}, "LINEAR"},
        {{{0, "INSERT"}, {2, "B"}, {70, "3"}}, "MINSERT"},
        {{{0, "3DFACE"}}, "_3DFACE"},
        {{{0, "HATCH"}, {10, "1"}}, "HATCH"},
        {{{0, "POLYLINE"}, {70, "8"}}, "POLYLINE_3D"},
        {{{0, "POLYLINE"}, {70, "64"}}, "POLYLINE_PFACE"},
    };
    for (const Case& c : cases) {
        const Json list = readDxf(entitiesDxf(c.record));
        const std::string kind = list["OBJECTS"].back()["entity"];
        // A part of the name is enough, so "LINEAR" also matches a longer kind that contains it.
        EXPECT_NE(kind.find(c.kind), std::string::npos) << kind << " " << c.kind;
    }
    const Json trace =
        readDxf(entitiesDxf({{0, "TRACE"}, {10, "0"}, {11, "1"}, {12, "1"}, {22, "1"}}));
    const Json solid = only(trace, "SOLID");
    EXPECT_EQ(solid["quillmarkDxfType"], "TRACE");
    // The record has no code 13, so the fourth corner repeats the third, (1, 1).
    EXPECT_EQ(solid["corner4"], solid["corner3"]);
}

TEST(DxfColours, TrueColourAndTransparencyAreKept) {
    const Json list = readDxf(
        entitiesDxf({{0, "LINE"}, {62, "1"}, {420, "16711680"}, {440, "33554534"}, {0, "LINE"}}));
    const auto lines = recordsOf(list, "LINE");
    // 16711680 is 0xFF0000, the last six digits of the rgb text. 33554534 is 0x02000066, whose low
    // byte is 102, and the alpha kept is 255 - 102 = 153.
    EXPECT_EQ(lines[0]["color"],
              Json::parse(R"({"index":1,"rgb":"c2ff0000","alpha_type":3,"alpha":153})"));
    // The second line gives no colour codes and gets the default index alone, so nothing carries
    // over from the line before it.
    EXPECT_EQ(lines[1]["color"], Json::parse(R"({"index":256})"));
}

}  // namespace
}  // namespace quillmark::cad
