// What the reader keeps of old-style POLYLINEs (2D and 3D, open and closed, their vertices with
// and without bulges and widths) and of TEXTs (each alignment), read from small drawings whose
// entities take turns between two layers the file never lists: the records, their points,
// bulges, widths, alignments and layers are those written out here, the editor's packed list
// reads as the plain list, and a POLYLINE's map is made with room for its keys and no more (a map
// that grows by doubling would hold room for twenty keys where it has twelve or thirteen); so is
// an INSERT's, whose attributes' end comes after it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "cad/cad_packed_points.h"
#include "cad/dxf_reader.h"
#include "dxf_test_support.h"

namespace quillmark::cad {
namespace {

using test::asciiDxf;
using test::Json;
using test::Pairs;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

Pairs drawingOf(const Pairs& entities) {
    Pairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}};
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return pairs;
}

const Json* recordOfKind(const Json& objects, const std::string& kind, std::size_t nth = 0) {
    for (const Json& record : objects) {
        if (record.value("entity", "") == kind && nth-- == 0) return &record;
    }
    return nullptr;
}

// The handle value of the LAYER record of this name.
std::optional<std::int64_t> layerHandle(const Json& objects, const std::string& name) {
    for (const Json& record : objects) {
        if (record.value("object", "") == "LAYER" && record.value("name", "") == name) {
            return record["handle"][2].get<std::int64_t>();
        }
    }
    return std::nullopt;
}

// The editor's packed list reads as the reader's plain object list, and the file's two layers
// were made, each with a handle of its own.
void expectListAndLayers(const std::vector<std::uint8_t>& bytes, const char* what) {
    const Json list = readDxf(bytes);
    Json packed = readDxfDrawing(bytes).toPackedObjectList();
    EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), list["OBJECTS"].dump()) << what;
    const std::optional<std::int64_t> a = layerHandle(list["OBJECTS"], "A");
    const std::optional<std::int64_t> b = layerHandle(list["OBJECTS"], "B");
    ASSERT_TRUE(a && b) << what;
    EXPECT_NE(*a, *b) << what;
}

struct Vertex {
    double x = 0;
    double y = 0;
    double z = 0;
    double bulge = 0;
    double startWidth = 0;
    double endWidth = 0;
};

struct PolylineCase {
    const char* what;
    bool threeD = false;
    bool closed = false;
    std::vector<Vertex> vertices;
    double headerWidth = 0;
    // A linetype of the header's own: a 2D one then stays a map as the reader reads on.
    bool linetype = false;
};

// The POLYLINE on layer A, its vertices on B and A in turn, its SEQEND on B.
Pairs polylineEntities(const PolylineCase& c) {
    Pairs pairs = {{0, "POLYLINE"}, {8, "A"}, {66, "1"}};
    if (c.linetype) pairs.push_back({6, "DASHED"});
    pairs.push_back({70, std::to_string((c.threeD ? 8 : 0) | (c.closed ? 1 : 0))});
    if (c.headerWidth != 0) {
        pairs.push_back({40, number(c.headerWidth)});
        pairs.push_back({41, number(c.headerWidth)});
    }
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
        const Vertex& v = c.vertices[i];
        pairs.insert(
            pairs.end(),
            {{0, "VERTEX"}, {8, i % 2 == 0 ? "B" : "A"}, {10, number(v.x)}, {20, number(v.y)}});
        if (c.threeD) {
            pairs.push_back({30, number(v.z)});
            pairs.push_back({70, "32"});
        }
        if (v.bulge != 0) pairs.push_back({42, number(v.bulge)});
        if (v.startWidth != 0) pairs.push_back({40, number(v.startWidth)});
        if (v.endWidth != 0) pairs.push_back({41, number(v.endWidth)});
    }
    pairs.insert(pairs.end(), {{0, "SEQEND"}, {8, "B"}});
    return pairs;
}

TEST(DxfHeldRecords, OldStylePolylinesKeepTheirVerticesBulgesAndWidths) {
    const std::vector<PolylineCase> cases = {
        {"2D, open, plain vertices", false, false, {{0, 0}, {10, 0}, {10, 5}}},
        {"2D, closed, plain vertices", false, true, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}},
        {"2D, closed, with bulges", false, true, {{0, 0, 0, 0.5}, {10, 0}, {10, 5, 0, -1}}},
        {"2D, open, with widths",
         false,
         false,
         {{0, 0, 0, 0, 0.25, 0.5}, {10, 0, 0, 0, 0.5, 0.25}, {10, 5}},
         0.75},
        {"2D, closed, with bulges and widths",
         false,
         true,
         {{1, 2, 0, 0.25, 0.1, 0.2}, {3, 4, 0, 0, 0.3, 0}, {5, 1, 0, -0.75, 0, 0.4}}},
        {"2D, a single vertex", false, false, {{7, 8}}},
        {"2D, closed, with a linetype of its own",
         false,
         true,
         {{0, 0}, {10, 0, 0, 0.5}, {10, 5}},
         0,
         true},
        {"2D, open, with a linetype of its own", false, false, {{0, 0}, {10, 0}, {10, 5}}, 0, true},
        {"3D, open", true, false, {{0, 0, 1}, {10, 0, 2}, {10, 5, 3}}},
        {"3D, closed", true, true, {{0, 0, 0}, {10, 0, 0.5}, {10, 5, -2}, {0, 5, 4}}},
    };
    for (const PolylineCase& c : cases) {
        // Two of each, with a text between, so that runs of records break and start again.
        Pairs entities = polylineEntities(c);
        entities.insert(entities.end(), {{0, "TEXT"}, {8, "B"}, {1, "between"}});
        const Pairs again = polylineEntities(c);
        entities.insert(entities.end(), again.begin(), again.end());
        const std::vector<std::uint8_t> bytes = asciiDxf(drawingOf(entities));
        expectListAndLayers(bytes, c.what);

        const Json list = readDxf(bytes);
        const Json& objects = list["OBJECTS"];
        const std::string kind = c.threeD ? "POLYLINE_3D" : "POLYLINE_2D";
        const std::string vertexKind = c.threeD ? "VERTEX_3D" : "VERTEX_2D";
        const std::optional<std::int64_t> a = layerHandle(objects, "A");
        const std::optional<std::int64_t> b = layerHandle(objects, "B");
        ASSERT_TRUE(a && b) << c.what;
        const Json* seqend = recordOfKind(objects, "SEQEND");
        ASSERT_NE(seqend, nullptr) << c.what;
        EXPECT_EQ((*seqend)["layer"][2].get<std::int64_t>(), *b) << c.what;
        for (std::size_t nth = 0; nth < 2; ++nth) {
            const Json* polyline = recordOfKind(objects, kind, nth);
            ASSERT_NE(polyline, nullptr) << c.what;
            EXPECT_EQ((*polyline)["flag"].get<int>() & 1, c.closed ? 1 : 0) << c.what;
            EXPECT_EQ((*polyline)["layer"][2].get<std::int64_t>(), *a) << c.what;
            // A 2D polyline packed as its sequence closed is made again with room for its keys
            // alone; one held as a map keeps room for its bulges from before its vertices told
            // whether it has any.
            const auto& map = polyline->get_ref<const Json::object_t&>();
            const bool heldAsMap = c.threeD || c.linetype;
            const bool roomForBulges = heldAsMap && !c.threeD && !polyline->contains("bulges");
            EXPECT_EQ(map.capacity(), map.size() + (roomForBulges ? 1 : 0)) << c.what;
            EXPECT_TRUE(polyline->contains("seqend")) << c.what;
            EXPECT_EQ(cadReferenceCount((*polyline)["vertex"]), c.vertices.size()) << c.what;
            if (!c.threeD) {
                Json points = Json::array();
                Json bulges = Json::array();
                bool anyBulge = false;
                for (const Vertex& v : c.vertices) {
                    points.push_back(v.x);
                    points.push_back(v.y);
                    bulges.push_back(v.bulge);
                    anyBulge = anyBulge || v.bulge != 0;
                }
                EXPECT_EQ((*polyline)["points"], points) << c.what;
                EXPECT_EQ(polyline->contains("bulges"), anyBulge) << c.what;
                if (anyBulge) {
                    EXPECT_EQ((*polyline)["bulges"], bulges) << c.what;
                }
                EXPECT_EQ(polyline->value("start_width", 0.0), c.headerWidth) << c.what;
                EXPECT_EQ(polyline->value("end_width", 0.0), c.headerWidth) << c.what;
            } else {
                EXPECT_FALSE(polyline->contains("points")) << c.what;
            }
            for (std::size_t i = 0; i < c.vertices.size(); ++i) {
                const Vertex& v = c.vertices[i];
                const Json* vertex = recordOfKind(objects, vertexKind, nth * c.vertices.size() + i);
                ASSERT_NE(vertex, nullptr) << c.what << " vertex " << i;
                EXPECT_EQ((*vertex)["point"], Json::array({v.x, v.y, v.z})) << c.what << " " << i;
                EXPECT_EQ((*vertex)["ownerhandle"][2], (*polyline)["handle"][2]) << c.what;
                EXPECT_EQ((*vertex)["layer"][2].get<std::int64_t>(), i % 2 == 0 ? *b : *a)
                    << c.what << " " << i;
                if (c.threeD) continue;
                EXPECT_EQ((*vertex)["bulge"].get<double>(), v.bulge) << c.what << " " << i;
                EXPECT_EQ(vertex->value("start_width", 0.0), v.startWidth) << c.what << " " << i;
                EXPECT_EQ(vertex->value("end_width", 0.0), v.endWidth) << c.what << " " << i;
            }
        }
    }
}

struct TextCase {
    const char* what;
    int horizontal = 0;
    int vertical = 0;
    bool alignmentPoint = false;
};

TEST(DxfHeldRecords, TextsKeepTheirAlignments) {
    std::vector<TextCase> cases;
    // Every horizontal alignment (left, centre, right, aligned, middle, fit) with every vertical
    // one (baseline, bottom, middle, top), with and without the alignment point.
    for (int horizontal = 0; horizontal <= 5; ++horizontal) {
        for (int vertical = 0; vertical <= 3; ++vertical) {
            cases.push_back({"", horizontal, vertical, true});
            cases.push_back({"", horizontal, vertical, false});
        }
    }
    for (const TextCase& c : cases) {
        const std::string what = "horizontal " + std::to_string(c.horizontal) + ", vertical " +
                                 std::to_string(c.vertical) +
                                 (c.alignmentPoint ? ", with its point" : "");
        Pairs text = {{0, "TEXT"},
                      {8, "A"},
                      {10, "3.5"},
                      {20, "-2.25"},
                      {30, "0"},
                      {40, "1.8"},
                      {1, "DAG 7"},
                      {50, "30"},
                      {72, std::to_string(c.horizontal)},
                      {73, std::to_string(c.vertical)}};
        if (c.alignmentPoint) text.insert(text.end(), {{11, "9.5"}, {21, "4.75"}, {31, "0"}});
        // The same text again on the other layer, after a line.
        Pairs entities = text;
        entities.insert(entities.end(),
                        {{0, "LINE"}, {8, "B"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
        text[1] = {8, "B"};
        entities.insert(entities.end(), text.begin(), text.end());
        const std::vector<std::uint8_t> bytes = asciiDxf(drawingOf(entities));
        expectListAndLayers(bytes, what.c_str());

        const Json list = readDxf(bytes);
        const Json& objects = list["OBJECTS"];
        const std::optional<std::int64_t> a = layerHandle(objects, "A");
        const std::optional<std::int64_t> b = layerHandle(objects, "B");
        for (std::size_t nth = 0; nth < 2; ++nth) {
            const Json* record = recordOfKind(objects, "TEXT", nth);
            ASSERT_NE(record, nullptr) << what;
            EXPECT_EQ((*record)["layer"][2].get<std::int64_t>(), nth == 0 ? *a : *b) << what;
            EXPECT_EQ((*record)["text_value"], "DAG 7") << what;
            EXPECT_EQ((*record)["ins_pt"], Json::array({3.5, -2.25})) << what;
            EXPECT_EQ((*record)["height"].get<double>(), 1.8) << what;
            EXPECT_DOUBLE_EQ((*record)["rotation"].get<double>(), 30 * std::numbers::pi / 180)
                << what;
            EXPECT_EQ((*record)["horiz_alignment"].get<int>(), c.horizontal) << what;
            EXPECT_EQ((*record)["vert_alignment"].get<int>(), c.vertical) << what;
            EXPECT_EQ(record->contains("alignment_pt"), c.alignmentPoint) << what;
            if (c.alignmentPoint) {
                EXPECT_EQ((*record)["alignment_pt"], Json::array({9.5, 4.75})) << what;
            }
        }
        const Json* line = recordOfKind(objects, "LINE");
        ASSERT_NE(line, nullptr) << what;
        EXPECT_EQ((*line)["layer"][2].get<std::int64_t>(), *b) << what;
    }
}

// A block reference's map is made with room for its keys alone, the "seqend" its attributes end
// with among them, in the plain list and in the editor's: an INSERT with attributes, one without,
// one whose attributes end with the drawing, and a MINSERT with attributes.
TEST(DxfHeldRecords, BlockReferencesHoldRoomForTheirKeysAlone) {
    const Pairs block = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"},  {2, "M"},
                         {70, "2"},      {10, "0"},     {20, "0"},    {3, "M"},  {0, "ATTDEF"},
                         {8, "0"},       {1, "?"},      {3, "No"},    {2, "NO"}, {70, "0"},
                         {0, "ENDBLK"},  {8, "0"},      {0, "ENDSEC"}};
    const auto attrib = [](const char* value) {
        return Pairs{{0, "ATTRIB"}, {8, "B"}, {10, "1"}, {20, "2"},
                     {40, "1"},     {1, value}, {2, "NO"}, {70, "0"}};
    };
    // Two columns make the reference a MINSERT.
    const auto insert = [](bool attributes, bool columns = false) {
        Pairs pairs = {{0, "INSERT"}, {8, "A"}, {2, "M"}, {10, "5"}, {20, "6"}};
        if (attributes) pairs.push_back({66, "1"});
        if (columns) pairs.insert(pairs.end(), {{70, "2"}, {44, "3"}});
        return pairs;
    };
    Pairs entities;
    const auto add = [&entities](const Pairs& more) {
        entities.insert(entities.end(), more.begin(), more.end());
    };
    add(insert(true));
    add(attrib("7"));
    add(attrib("8"));
    add({{0, "SEQEND"}, {8, "B"}});
    add(insert(false));
    add(insert(true, true));
    add(attrib("9"));
    add({{0, "SEQEND"}, {8, "B"}});
    add(insert(true));
    add(attrib("10"));
    Pairs pairs = block;
    pairs.insert(pairs.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    const std::vector<std::uint8_t> bytes = asciiDxf(pairs);
    expectListAndLayers(bytes, "block references");
    const Json plain = readDxf(bytes);
    const Json packed = readDxfDrawing(bytes).toPackedObjectList();
    for (const Json* list : {&plain, &packed}) {
        std::vector<bool> ended;
        std::vector<std::string> kinds;
        for (const Json& record : (*list)["OBJECTS"]) {
            if (!record.is_object()) continue;
            const std::string kind = record.value("entity", "");
            if (kind != "INSERT" && kind != "MINSERT") continue;
            ended.push_back(record.contains("seqend"));
            kinds.push_back(kind);
            const auto& map = record.get_ref<const Json::object_t&>();
            EXPECT_EQ(map.capacity(), map.size() + (record.contains("has_attribs") &&
                                                            !record.contains("seqend")
                                                        ? 1
                                                        : 0))
                << kind << " " << ended.size();
        }
        EXPECT_EQ(ended, (std::vector<bool>{true, false, true, false}));
        EXPECT_EQ(kinds, (std::vector<std::string>{"INSERT", "INSERT", "MINSERT", "INSERT"}));
    }
}

}  // namespace
}  // namespace quillmark::cad
