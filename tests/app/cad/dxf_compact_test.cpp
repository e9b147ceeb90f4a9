// The reader holds plain POINT, LINE, CIRCLE, ARC, LWPOLYLINE, TEXT, 2D VERTEX and SEQEND entities
// compactly and builds their maps only for the object list: those maps, their key order, the
// handles they get and the block entity lists must be exactly what the map path makes for the same
// entity. An entity with a linetype name always takes the map path, so each drawing is read twice,
// once with a linetype on every such entity, and the two lists must differ only by that key. Large
// drawings are read under an address-space cap of a few times the file's size.

#include <gtest/gtest.h>
#include <malloc.h>

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "../../support/address_space_cap.h"
#include "../../support/large_dxf.h"
#include "cad/cad_ac1018_writer.h"
#include "cad/cad_drawing_model.h"
#include "cad/cad_hit_tests.h"
#include "cad/cad_packed_points.h"
#include "cad/cad_painting.h"
#include "cad/cad_point_list.h"
#include "cad/cad_written_text.h"
#include "cad/dxf_plots_lines.h"
#include "cad/dxf_reader.h"
#include "dxf_test_support.h"

namespace quillmark::cad {
namespace {

using test::asciiDxf;
using test::Json;
using test::Pairs;

const std::set<std::string> kCompactKinds = {"POINT", "LINE",   "CIRCLE", "LWPOLYLINE",
                                             "ARC",   "VERTEX", "TEXT",   "SEQEND"};

// The same records with a linetype name on every entity of a compact kind.
Pairs withLinetypes(const Pairs& pairs) {
    Pairs out;
    for (const auto& pair : pairs) {
        out.push_back(pair);
        if (pair.first == 0 && kCompactKinds.contains(pair.second)) out.push_back({6, "DASHED"});
    }
    return out;
}

Json withoutLinetypes(Json list) {
    for (Json& record : list["OBJECTS"]) {
        if (record.value("ltype_name", "") == "DASHED") record.erase("ltype_name");
    }
    return list;
}

Pairs drawing(const Pairs& entities, const Pairs& blocks = {}) {
    Pairs pairs = {{0, "SECTION"}, {2, "HEADER"}, {9, "$HANDSEED"}, {5, "200"}, {0, "ENDSEC"}};
    if (!blocks.empty()) {
        pairs.insert(pairs.end(), {{0, "SECTION"}, {2, "BLOCKS"}});
        pairs.insert(pairs.end(), blocks.begin(), blocks.end());
        pairs.push_back({0, "ENDSEC"});
    }
    pairs.insert(pairs.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return pairs;
}

struct CompactCase {
    const char* what;
    Pairs entities;
    Pairs blocks = {};
};

TEST(DxfCompactEntities, GiveTheSameRecordsAsTheMapPath) {
    const std::vector<CompactCase> cases = {
        {"point with handle and layer",
         {{0, "POINT"}, {5, "A0"}, {8, "L1"}, {10, "1.5"}, {20, "2.5"}, {30, "0.25"}}},
        {"point without handle or layer, coloured",
         {{0, "POINT"}, {62, "3"}, {10, "1"}, {20, "2"}}},
        {"point in paper space", {{0, "POINT"}, {67, "1"}, {10, "1"}, {20, "2"}}},
        {"line", {{0, "LINE"}, {10, "1"}, {20, "2"}, {30, "3"}, {11, "4"}, {21, "5"}, {31, "6"}}},
        {"circle turned over",
         {{0, "CIRCLE"}, {10, "5"}, {20, "1"}, {40, "2"}, {210, "0"}, {220, "0"}, {230, "-1"}}},
        {"arc", {{0, "ARC"}, {10, "5"}, {20, "1"}, {40, "2"}, {50, "30"}, {51, "-45"}}},
        {"arc turned over", {{0, "ARC"}, {10, "5"}, {40, "2"}, {50, "0"}, {51, "90"}, {230, "-1"}}},
        {"arc in a tilted system",
         {{0, "ARC"}, {10, "5"}, {40, "2"}, {50, "10"}, {51, "80"}, {210, "0.6"}, {230, "0.8"}}},
        {"closed polyline with a bulge, width and elevation",
         {{0, "LWPOLYLINE"},
          {90, "3"},
          {70, "129"},
          {38, "2.5"},
          {43, "0.5"},
          {10, "0"},
          {20, "0"},
          {42, "1"},
          {10, "4"},
          {20, "0"},
          {10, "4"},
          {20, "3"},
          {42, "-0.5"}}},
        {"polyline turned over",
         {{0, "LWPOLYLINE"},
          {10, "1"},
          {20, "2"},
          {42, "0.25"},
          {10, "3"},
          {20, "4"},
          {230, "-1"}}},
        {"polyline codes before the first vertex, an unreadable number",
         {{0, "LWPOLYLINE"}, {20, "9"}, {42, "9"}, {10, "x"}, {20, "1"}, {10, "2"}, {20, "y"}}},
        {"polyline without vertices", {{0, "LWPOLYLINE"}, {70, "1"}}},
        {"extended data and groups are not vertices",
         {{0, "LWPOLYLINE"},
          {102, "{ACAD_REACTORS"},
          {10, "7"},
          {102, "}"},
          {10, "1"},
          {20, "2"},
          {1001, "APP"},
          {1010, "8"},
          {1020, "9"}}},
        {"compact and map entities mixed, with a polyline sequence",
         {{0, "LINE"},     {5, "B1"},         {10, "0"},     {11, "1"},  {0, "TEXT"},
          {5, "B2"},       {1, "hello"},      {0, "POINT"},  {8, "NEW"}, {10, "3"},
          {0, "POLYLINE"}, {5, "B4"},         {0, "VERTEX"}, {10, "1"},  {0, "VERTEX"},
          {10, "2"},       {0, "SEQEND"},     {0, "CIRCLE"}, {40, "1"},  {0, "HATCH"},
          {10, "5"},       {0, "LWPOLYLINE"}, {10, "1"},     {20, "1"},  {10, "2"},
          {20, "2"}}},
        {"2D polyline: vertices with bulges, a spline frame point and a width among them",
         {{0, "POLYLINE"}, {5, "C0"},     {66, "1"},  {70, "1"},     {30, "1.5"},   {0, "VERTEX"},
          {5, "C1"},       {10, "0"},     {20, "0"},  {42, "0.5"},   {0, "VERTEX"}, {5, "C2"},
          {10, "1"},       {20, "0"},     {70, "16"}, {0, "VERTEX"}, {10, "2"},     {20, "1"},
          {40, "0.5"},     {0, "VERTEX"}, {62, "5"},  {10, "3"},     {20, "1"},     {0, "VERTEX"},
          {8, "V"},        {10, "4"},     {20, "x"},  {0, "SEQEND"}, {5, "C9"}}},
        {"2D polyline turned over, ended by another entity",
         {{0, "POLYLINE"},
          {230, "-1"},
          {0, "VERTEX"},
          {10, "1"},
          {20, "2"},
          {42, "0.25"},
          {0, "VERTEX"},
          {10, "3"},
          {20, "4"},
          {0, "LINE"},
          {11, "1"}}},
        {"2D polylines at minus zero: its height, a bulge of -0 and one turned over",
         {{0, "POLYLINE"}, {30, "-0"},    {0, "VERTEX"}, {10, "1"},     {20, "2"},
          {0, "VERTEX"},   {10, "3"},     {20, "4"},     {42, "-0"},    {0, "SEQEND"},
          {0, "POLYLINE"}, {0, "VERTEX"}, {10, "1"},     {20, "2"},     {42, "-0"},
          {0, "VERTEX"},   {10, "5"},     {20, "6"},     {0, "SEQEND"}, {0, "POLYLINE"},
          {230, "-1"},     {0, "VERTEX"}, {10, "1"},     {20, "2"},     {0, "SEQEND"}}},
        {"2D polyline with straight sides only, and a 3D one",
         {{0, "POLYLINE"},
          {0, "VERTEX"},
          {10, "1"},
          {0, "VERTEX"},
          {10, "2"},
          {0, "SEQEND"},
          {0, "POLYLINE"},
          {70, "8"},
          {0, "VERTEX"},
          {10, "1"},
          {30, "2"},
          {0, "SEQEND"}}},
        {"entities of a block and of model space",
         {{0, "INSERT"}, {2, "B"}, {0, "ARC"}, {40, "1"}},
         {{0, "BLOCK"},
          {2, "B"},
          {0, "LINE"},
          {11, "1"},
          {0, "TEXT"},
          {1, "t"},
          {0, "POINT"},
          {10, "2"},
          {0, "LWPOLYLINE"},
          {10, "1"},
          {20, "1"},
          {0, "POLYLINE"},
          {0, "VERTEX"},
          {10, "5"},
          {0, "SEQEND"},
          {0, "ENDBLK"}}},
    };
    for (const CompactCase& c : cases) {
        const auto compact = asciiDxf(drawing(c.entities, c.blocks));
        const auto mapped = asciiDxf(drawing(withLinetypes(c.entities), withLinetypes(c.blocks)));
        const Json fromCompact = readDxf(compact);
        const Json fromMaps = withoutLinetypes(readDxf(mapped));
        EXPECT_EQ(fromCompact.dump(1), fromMaps.dump(1)) << c.what;
        // Handles made up by the reader lie above the file's handles and carry their size.
        for (const Json& record : fromCompact["OBJECTS"]) {
            const Json& handle = record["handle"];
            const std::int64_t value = handle[2].get<std::int64_t>();
            EXPECT_GT(value, 0) << c.what;
            EXPECT_EQ(handle[1].get<int>(), handleByteSize(value)) << c.what;
        }
    }
}

// A VERTEX of a 2D POLYLINE in its plain form (a layer, then x and y) is read straight from the
// file's text, any other form by the record reading. Each drawing is read as it is and again with
// a comment after each VERTEX's type line, which the plain reading never takes and the record
// reading passes over: the two must give the same object list, editor's list, handles and
// warnings, with either line ending.
struct VertexCase {
    const char* what;
    Pairs entities;
    // The file stops after the entities, without the section's end or EOF.
    bool cutShort = false;
    Pairs blocks = {};
};

Pairs plainVertex(const std::string& x, const std::string& y, const std::string& layer = "L1") {
    return {{0, "VERTEX"}, {8, layer}, {10, x}, {20, y}};
}

// A POLYLINE on layer L1 with `head` among its own codes, then the vertices and its SEQEND.
Pairs polylineOf(const Pairs& head, const std::vector<Pairs>& vertices, bool seqend = true) {
    Pairs out = {{0, "POLYLINE"}, {8, "L1"}, {66, "1"}};
    out.insert(out.end(), head.begin(), head.end());
    for (const Pairs& vertex : vertices) out.insert(out.end(), vertex.begin(), vertex.end());
    if (seqend) out.insert(out.end(), {{0, "SEQEND"}, {8, "L1"}});
    return out;
}

// A plain vertex, then one with `extra` after (or, with `before`, before) its layer, then a
// plain one again.
Pairs polylineWith(const Pairs& extra, bool before = false) {
    Pairs odd = {{0, "VERTEX"}};
    if (before) odd.insert(odd.end(), extra.begin(), extra.end());
    odd.insert(odd.end(), {{8, "L1"}, {10, "5"}, {20, "6"}});
    if (!before) odd.insert(odd.end(), extra.begin(), extra.end());
    return polylineOf({}, {plainVertex("1", "2"), odd, plainVertex("7", "8")});
}

Pairs withCommentsAfterVertices(const Pairs& pairs) {
    Pairs out;
    for (const auto& pair : pairs) {
        out.push_back(pair);
        if (pair.first == 0 && pair.second.find("VERTEX") != std::string::npos) {
            out.push_back({999, "read by the record"});
        }
    }
    return out;
}

TEST(DxfPlainVertices, GiveWhatTheRecordReadingGives) {
    std::vector<Pairs> many;
    for (int i = 0; i < 70; ++i) many.push_back(plainVertex(std::to_string(i), "0.5"));
    const std::vector<VertexCase> cases = {
        {"plain vertices", polylineOf({}, {plainVertex("1.5", "2.25"), plainVertex("-3", "4"),
                                           plainVertex("0", "0")})},
        {"vertices on layers made up as they come, of either case",
         polylineOf({}, {plainVertex("1", "2"), plainVertex("3", "4", "l1"),
                         plainVertex("5", "6", "L2"), plainVertex("7", "8"),
                         plainVertex("9", "10", "  L2 "), plainVertex("11", "12", "")})},
        {"numbers past the plain decimals",
         polylineOf({}, {plainVertex("1e3", "+2"), plainVertex(".5", "-0"),
                         plainVertex(" 7.25 ", "0001.50"),
                         plainVertex("123456789012345678", "0.1234567890123456789"),
                         plainVertex("-1.", "1E-2")})},
        {"numbers that are not finite, and texts that are no numbers",
         polylineOf({}, {plainVertex("nan", "1"), plainVertex("2", "inf"),
                         plainVertex("1e999", "3"), plainVertex("x", "4"), plainVertex("5", ""),
                         plainVertex("6", "7")})},
        {"a handle", polylineWith({{5, "A1"}}, true)},
        {"a handle after the point", polylineWith({{5, "A2"}})},
        {"a height", polylineWith({{30, "2.5"}})},
        {"a bulge", polylineWith({{42, "0.5"}})},
        {"a bulge of zero", polylineWith({{42, "0"}})},
        {"a bulge of minus zero", polylineWith({{42, "-0"}})},
        {"a flag", polylineWith({{70, "1"}})},
        {"a flag of zero", polylineWith({{70, "0"}})},
        {"a spline frame point", polylineWith({{70, "16"}})},
        {"a colour", polylineWith({{62, "5"}})},
        {"widths and a tangent", polylineWith({{40, "0.5"}, {41, "0.25"}, {50, "30"}})},
        {"a linetype, thickness, line weight and invisibility",
         polylineWith({{6, "DASHED"}, {39, "1"}, {370, "25"}, {60, "1"}})},
        {"paper space", polylineWith({{67, "1"}})},
        {"subclass markers", polylineWith({{100, "AcDbEntity"}, {100, "AcDbVertex"}}, true)},
        {"a group", polylineWith({{102, "{ACAD_REACTORS"}, {330, "1F"}, {102, "}"}}, true)},
        {"extended data", polylineWith({{1001, "APP"}, {1000, "note"}})},
        {"the codes in another order",
         polylineOf({}, {plainVertex("1", "2"),
                         {{0, "VERTEX"}, {10, "3"}, {20, "4"}, {8, "L1"}},
                         {{0, "VERTEX"}, {8, "L1"}, {20, "5"}, {10, "6"}}})},
        {"a code twice",
         polylineOf({}, {{{0, "VERTEX"}, {8, "L1"}, {10, "1"}, {10, "9"}, {20, "2"}},
                         {{0, "VERTEX"}, {8, "L1"}, {8, "L2"}, {10, "3"}, {20, "4"}}})},
        {"a code missing",
         polylineOf({}, {{{0, "VERTEX"}, {10, "1"}, {20, "2"}},
                         {{0, "VERTEX"}, {8, "L1"}, {10, "3"}},
                         {{0, "VERTEX"}, {8, "L1"}, {20, "4"}}})},
        {"layers not in ASCII",
         polylineOf({}, {plainVertex("1", "2", "Pl\xE4t"),
                         plainVertex("3", "4", "\xE0\xA6\xAA\xE0\xA7\x8D\xE0\xA6\xB2"),
                         plainVertex("5", "6")})},
        {"a type with blanks, and one of small letters",
         polylineOf({}, {plainVertex("1", "2"), {{0, " VERTEX "}, {8, "L1"}, {10, "3"}, {20, "4"}},
                         {{0, "vertex"}, {8, "L1"}, {10, "5"}, {20, "6"}},
                         plainVertex("7", "8")})},
        {"a polyline turned over",
         polylineOf({{210, "0"}, {220, "0"}, {230, "-1"}},
                    {plainVertex("1", "2"), plainVertex("3", "4")})},
        {"a polyline in a tilted system at a height",
         polylineOf({{30, "2.5"}, {210, "0.6"}, {220, "0"}, {230, "0.8"}},
                    {plainVertex("1", "2"), plainVertex("3", "4")})},
        {"a closed polyline at minus zero height",
         polylineOf({{70, "1"}, {30, "-0"}}, {plainVertex("1", "2"), plainVertex("3", "4")})},
        {"a 3D polyline and a mesh",
         [] {
             Pairs both = polylineOf({{70, "8"}}, {plainVertex("1", "2"), plainVertex("3", "4")});
             const Pairs mesh = polylineOf({{70, "16"}, {71, "2"}, {72, "1"}},
                                           {plainVertex("1", "2"), plainVertex("3", "4")});
             both.insert(both.end(), mesh.begin(), mesh.end());
             return both;
         }()},
        {"a polyline of paper space before anything of model space",
         polylineOf({{67, "1"}}, {plainVertex("1", "2"), plainVertex("3", "4")})},
        {"a polyline of more vertices than are packed as it closes", polylineOf({}, many)},
        {"vertices of an insert's attributes, and vertices of no polyline",
         [] {
             Pairs pairs = {{0, "INSERT"}, {2, "B"}, {66, "1"}};
             const Pairs vertex = plainVertex("1", "2");
             pairs.insert(pairs.end(), vertex.begin(), vertex.end());
             pairs.insert(pairs.end(), {{0, "SEQEND"}});
             pairs.insert(pairs.end(), vertex.begin(), vertex.end());
             const Pairs after = polylineOf({}, {plainVertex("3", "4")});
             pairs.insert(pairs.end(), after.begin(), after.end());
             pairs.insert(pairs.end(), vertex.begin(), vertex.end());
             return pairs;
         }(),
         false,
         {{0, "BLOCK"}, {2, "B"}, {0, "ENDBLK"}}},
        {"a polyline ended by another entity, then by the section's end",
         [] {
             Pairs pairs = polylineOf({}, {plainVertex("1", "2"), plainVertex("3", "4")}, false);
             pairs.insert(pairs.end(), {{0, "POINT"}, {10, "1"}});
             const Pairs last = polylineOf({}, {plainVertex("5", "6")}, false);
             pairs.insert(pairs.end(), last.begin(), last.end());
             return pairs;
         }()},
        {"a file that stops in a vertex's point",
         polylineOf({}, {plainVertex("1", "2"), {{0, "VERTEX"}, {8, "L1"}, {10, "3"}}}, false),
         true},
        {"a file that stops after a vertex",
         polylineOf({}, {plainVertex("1", "2"), plainVertex("3", "4")}, false), true},
        {"vertices of a block's polyline", {{0, "INSERT"}, {2, "B"}}, false, [] {
             Pairs block = {{0, "BLOCK"}, {2, "B"}};
             const Pairs polyline = polylineOf({}, {plainVertex("1", "2"), plainVertex("3", "4")});
             block.insert(block.end(), polyline.begin(), polyline.end());
             block.push_back({0, "ENDBLK"});
             return block;
         }()},
    };
    for (const char* eol : {"\n", "\r\n"}) {
        for (const VertexCase& c : cases) {
            const auto bytesOf = [&](const Pairs& entities, const Pairs& blocks) {
                Pairs pairs = drawing(entities, blocks);
                if (c.cutShort) pairs.resize(pairs.size() - 2);
                return asciiDxf(pairs, eol);
            };
            const auto asIs = bytesOf(c.entities, c.blocks);
            const auto byRecord =
                bytesOf(withCommentsAfterVertices(c.entities), withCommentsAfterVertices(c.blocks));
            const std::string label = std::string(c.what) + (eol[0] == '\r' ? " (CR LF)" : "");
            EXPECT_EQ(readDxf(asIs).dump(1), readDxf(byRecord).dump(1)) << label;
            DxfDrawing plain = readDxfDrawing(asIs);
            DxfDrawing general = readDxfDrawing(byRecord);
            EXPECT_EQ(plain.warnings, general.warnings) << label;
            EXPECT_EQ(plain.compact.size(), general.compact.size()) << label;
            EXPECT_EQ(std::move(plain).toPackedObjectList().dump(1),
                      std::move(general).toPackedObjectList().dump(1))
                << label;
        }
    }
}

TEST(DxfCompactEntities, TheDrawingCountsWhatTheObjectListHolds) {
    const auto bytes = asciiDxf(drawing(
        {{0, "POINT"}, {10, "1"}, {0, "TEXT"}, {1, "a"}, {0, "LWPOLYLINE"}, {10, "1"}, {20, "2"}}));
    DxfDrawing held = readDxfDrawing(bytes);
    EXPECT_EQ(held.compact.size(), 3u);
    const std::size_t count = held.objectCount();
    const Json list = std::move(held).toObjectList();
    EXPECT_EQ(list["OBJECTS"].size(), count);
    EXPECT_EQ(list["OBJECTS"], readDxf(bytes)["OBJECTS"]);
}

TEST(DxfEntityRecords, TheFirstValueOfARepeatedCodeCounts) {
    const auto list = readDxf(asciiDxf(drawing({{0, "LINE"},
                                                {10, "1"},
                                                {10, "7"},
                                                {11, "2"},
                                                {1001, "APP"},
                                                {1010, "9"},
                                                {0, "TEXT"},
                                                {1, "first"},
                                                {1, "second"},
                                                {10, "3"},
                                                {0, "MTEXT"},
                                                {3, "ab"},
                                                {1, "cd"},
                                                {3, "ef"},
                                                {0, "HATCH"},
                                                {8, "H"},
                                                {10, "1"},
                                                {10, "2"},
                                                {8, "other"}})));
    const Json& objects = list["OBJECTS"];
    auto kind = [&](const std::string& name) {
        for (const Json& record : objects) {
            if (record.value("entity", "") == name) return record;
        }
        return Json();
    };
    EXPECT_EQ(kind("LINE")["start"], Json::array({1.0, 0.0, 0.0}));
    EXPECT_EQ(kind("TEXT")["text_value"], "first");
    EXPECT_EQ(kind("MTEXT")["text"], "abcdef");
    const Json hatchLayer = kind("HATCH")["layer"];
    bool layerH = false;
    for (const Json& record : objects) {
        if (record.value("object", "") == "LAYER" && record["handle"][2] == hatchLayer[2]) {
            layerH = record["name"] == "H";
        }
    }
    EXPECT_TRUE(layerH);
    EXPECT_EQ(list["quillmarkDecodeWarnings"], 0);
}

// The reader's polylines and the stored form in memory hold their points flat; a project writes
// them nested. A drawing read from DXF and the same drawing read back from its written form must
// look, pick, measure and write alike.
TEST(CadPointForms, FlatAndNestedPointsReadTheSame) {
    const auto bytes = asciiDxf(
        drawing({{0, "LWPOLYLINE"}, {5, "A1"},  {70, "1"},     {10, "0"},  {20, "0"}, {42, "0.5"},
                 {10, "40"},        {20, "0"},  {10, "40"},    {20, "30"}, {10, "0"}, {20, "30"},
                 {0, "POLYLINE"},   {5, "A2"},  {0, "VERTEX"}, {10, "50"}, {20, "5"}, {0, "VERTEX"},
                 {10, "70"},        {20, "25"}, {0, "SEQEND"}}));
    const Json list = readDxf(bytes);
    const CadDrawing flat = buildCadDrawing(list);
    const Json held = flat.toJson();
    const Json stored = writtenCadForm(held);
    const CadDrawing nested = CadDrawing::fromJson(stored);

    const auto polylineOf = [](const Json& objects, const char* kind) {
        for (const Json& record : objects) {
            if (record.value("entity", "") == kind) return record;
        }
        return Json();
    };
    const Json& readObjects = list["OBJECTS"];
    const Json& storedObjects = stored["source"]["OBJECTS"];
    const Json lw = polylineOf(readObjects, "LWPOLYLINE");
    ASSERT_TRUE(isFlatCadPoints(lw["points"]));
    EXPECT_EQ(cadPointCount(lw["points"]), 4u);
    EXPECT_EQ(polylineOf(storedObjects, "LWPOLYLINE")["points"],
              Json::parse("[[0.0,0.0],[40.0,0.0],[40.0,30.0],[0.0,30.0]]"));
    EXPECT_EQ(polylineOf(readObjects, "POLYLINE_2D")["points"],
              Json::parse("[50.0,5.0,70.0,25.0]"));
    EXPECT_EQ(polylineOf(storedObjects, "POLYLINE_2D")["points"],
              Json::parse("[[50.0,5.0],[70.0,25.0]]"));
    // The form held in memory keeps them as the reader made them.
    EXPECT_EQ(polylineOf(held["source"]["OBJECTS"], "LWPOLYLINE")["points"], lw["points"]);
    EXPECT_EQ(polylineOf(held["source"]["OBJECTS"], "POLYLINE_2D")["points"],
              Json::parse("[50.0,5.0,70.0,25.0]"));
    EXPECT_EQ(nested.toJson(), held);

    // The page the drawing is laid out on and its snapping points.
    EXPECT_EQ(flat.referenceBounds().left, nested.referenceBounds().left);
    EXPECT_EQ(flat.referenceBounds().right, nested.referenceBounds().right);
    EXPECT_EQ(flat.referenceBounds().top, nested.referenceBounds().top);
    EXPECT_EQ(flat.referenceBounds().bottom, nested.referenceBounds().bottom);
    const std::vector<CadPointRecord> flatPoints = flat.snapPointsInOrder();
    const std::vector<CadPointRecord> nestedPoints = nested.snapPointsInOrder();
    ASSERT_EQ(flat.pointIndex.size(), nested.pointIndex.size());
    ASSERT_EQ(flat.pointIndex.size(), 6u);
    for (std::size_t i = 0; i < flat.pointIndex.size(); ++i) {
        EXPECT_EQ(flatPoints[i].page(), nestedPoints[i].page()) << i;
    }
    // Bounds (the bulge's arc included), the painted path and picking.
    const Json* flatLw = flat.handleIndex.at("161");
    const Json* nestedLw = nested.handleIndex.at("161");
    const CadRect a = cadShapeModelBounds(flat, *flatLw);
    const CadRect b = cadShapeModelBounds(nested, *nestedLw);
    EXPECT_EQ(std::vector<double>({a.left, a.top, a.right, a.bottom}),
              std::vector<double>({b.left, b.top, b.right, b.bottom}));
    EXPECT_LT(a.top, 0.0);  // the bulged side swings below the first side
    EXPECT_EQ(cadPolylinePath(*flatLw, {}), cadPolylinePath(*nestedLw, {}));
    for (const CadPoint at : {CadPoint{40, 15}, CadPoint{20, 30}, CadPoint{20, 15}}) {
        const bool hit = cadEntityHit(flat, *flatLw, CadAffine{}, 0, at, 0.5, nullptr);
        EXPECT_EQ(hit, cadEntityHit(nested, *nestedLw, CadAffine{}, 0, at, 0.5, nullptr));
        EXPECT_EQ(hit, at.x != 20 || at.y != 15) << at.x << " " << at.y;
    }
    // Plots and lines for the measuring tools.
    const CadPlotsAndLines fromFlat = cadPlotsAndLines(list, 1.0);
    const CadPlotsAndLines fromNested = cadPlotsAndLines(stored["source"], 1.0);
    ASSERT_EQ(fromFlat.plots.size(), 1u);
    ASSERT_EQ(fromFlat.lines.size(), 1u);
    ASSERT_EQ(fromFlat.plots[0].points.size(), fromNested.plots[0].points.size());
    for (std::size_t i = 0; i < fromFlat.plots[0].points.size(); ++i) {
        EXPECT_EQ(fromFlat.plots[0].points[i].x, fromNested.plots[0].points[i].x);
        EXPECT_EQ(fromFlat.plots[0].points[i].y, fromNested.plots[0].points[i].y);
    }
    EXPECT_EQ(fromFlat.lines[0].points.size(), 2u);
    EXPECT_EQ(fromNested.lines[0].points.size(), 2u);
    // The AC1018 writer takes either form.
    Json flatStored = stored;
    for (Json& record : flatStored["source"]["OBJECTS"]) {
        if (record.value("entity", "") == "LWPOLYLINE") record["points"] = lw["points"];
    }
    const DxfExportResult written = exportCadDxf(std::nullopt, stored, 6);
    const DxfExportResult writtenFlat = exportCadDxf(std::nullopt, flatStored, 6);
    EXPECT_EQ(written.skipped, writtenFlat.skipped);
    EXPECT_EQ(written.bytes, writtenFlat.bytes);
    EXPECT_NE(std::string(written.bytes.begin(), written.bytes.end()).find("AcDbPolyline"),
              std::string::npos);
}

TEST(CadPointForms, AFlatListOfOddLengthEndsInNoPoint) {
    const Json flat = Json::parse("[1.0, 2.0, 3.0]");
    EXPECT_EQ(cadPointCount(flat), 1u);
    EXPECT_EQ(nestedCadPoints(flat), Json::parse("[[1.0, 2.0]]"));
    const Json nested = Json::parse(R"([[1, 2], "x", [3]])");
    EXPECT_EQ(cadPointCount(nested), 3u);
    EXPECT_FALSE(cadPointAt(nested, 1).has_value());
    EXPECT_EQ(cadPointAt(nested, 2)->x, 0.0);
    EXPECT_EQ(cadPointCount(Json::array()), 0u);
    EXPECT_EQ(cadPointCount(Json(7)), 0u);
}

// The writer's text of a record straight from its flat points is that of its stored copy, for
// every form "points" takes: flat of even and odd length, a lone number, nested, empty, with
// entries that are not numbers, first or last among the keys, or none at all.
TEST(CadPointForms, ARecordIsWrittenAsItsStoredCopyIs) {
    const std::vector<Json> records = {
        Json::parse(R"({"entity":"LWPOLYLINE","points":[1.5,-2,3e21,4e-7,-0.0,6]})"),
        Json::parse(R"({"entity":"LWPOLYLINE","points":[1,2,3],"closed":true})"),
        Json::parse(R"({"points":[7],"entity":"LWPOLYLINE"})"),
        Json::parse(R"({"entity":"LWPOLYLINE","points":[1,"x",null,[2]],"bulges":[0.5]})"),
        Json::parse(R"({"entity":"LWPOLYLINE","points":[[1,2],[3,4,5]]})"),
        Json::parse(R"({"entity":"LWPOLYLINE","points":[]})"),
        Json::parse(R"({"entity":"LINE","start":[1,2],"layer":"জমি \"১\""})"),
        Json::parse(R"({"points":[0.1,0.2,1e300,-5e-324],"layer":"a\nb","handle":[5,3,1,2]})"),
        Json::parse(R"([1,2,3,4])"),
        Json(12.5),
        Json::object(),
    };
    for (const Json& record : records) {
        std::string out = "[";
        appendStoredCadRecordText(out, record);
        EXPECT_EQ(out, "[" + encodeJsonText(storedCadRecord(record))) << record.dump();
        if (record.is_object() && record.contains("points")) {
            std::string points = "[";
            appendNestedCadPointsText(points, record["points"]);
            EXPECT_EQ(points, "[" + encodeJsonText(nestedCadPoints(record["points"])))
                << record.dump();
        }
    }
}

// A packed point's text, written without its map, is the text of its map, for every kind a run
// of points holds, the plain map, handles of every size (none, negative, the largest), and
// numbers of every form the writer gives (zeros of both signs, whole, tiny, huge, not finite).
TEST(CadWrittenText, APackedPointIsWrittenAsItsMapIs) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        CadPackedHead::Kind kind;
        std::int16_t flag;
        std::int64_t handle;
        std::int32_t owner;
        std::int32_t layer;
        std::int32_t colorIndex;
        std::int8_t entmode;
        double x, y, z, bulge;
    };
    const Case cases[] = {
        {CadPackedHead::point, 0, 0x1F, 0x1F, 0x10, 256, 2, 100.5, -3.25, 0, 0},
        {CadPackedHead::point, kCadPlainMapFlag, 7, 0, 0x10, 256, 0, 1e21, 1e-7, -0.0, 0},
        {CadPackedHead::point, kCadPlainMapFlag, -5, 0, -1, 256, 0, nan, infinity, -infinity, 0},
        {CadPackedHead::vertex2d, 0, 0x100, 0xFFFF, 0x10, 3, 2, 0.1, 0.2, 0.30000000000000004, 0},
        {CadPackedHead::vertex2d, 32, INT64_MAX, INT32_MAX, INT32_MIN, -1, -1, 5e-324, 1.7e308,
         12, -0.5},
        {CadPackedHead::vertex2d, -1, -42, -7, 0, 0, 1, -0.0, 123456789012.25, 0, nan},
        {CadPackedHead::vertex2d, kCadPlainMapFlag, 1, 1, 1, 256, 2, 1, 2, 3, infinity},
        {CadPackedHead::seqend, 0, 0xABCDEF, 0x1F, 0x10, 256, 2, 0, 0, 0, 0},
        {CadPackedHead::seqend, kCadPlainMapFlag, 0, 0, 0, 7, 1, 9, 9, 9, 9},
    };
    for (const Case& c : cases) {
        CadPackedPoint point;
        point.kind = c.kind;
        point.flag = c.flag;
        point.handle = c.handle;
        point.owner = c.owner;
        point.layer = c.layer;
        point.colorIndex = c.colorIndex;
        point.entmode = c.entmode;
        point.x = c.x;
        point.y = c.y;
        point.z = c.z;
        point.bulge = c.bulge;
        const std::string map = encodeJsonText(cadPointMap(point));
        std::string out = "[1,";
        appendCadPointMapText(out, point);
        EXPECT_EQ(out, "[1," + map) << map;
    }
}

// A reference written without its list is the text of its list, for the codes a drawing's lists
// use and handles of every size.
TEST(CadWrittenText, AReferenceIsWrittenAsItsListIs) {
    const std::int64_t values[] = {0, 1, 0xFF, 0x100, 0xABCDEF, -1, -0x1234, INT64_MAX,
                                   INT64_MIN + 1};
    for (const int code : {3, 4, 5, 330, -2}) {
        for (const std::int64_t value : values) {
            const std::string list = encodeJsonText(cadHandleRef(value, code));
            std::string out = "x";
            appendCadHandleRefText(out, value, code);
            EXPECT_EQ(out, "x" + list) << list;
        }
    }
}

std::span<const std::uint8_t> spanOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The count of a stored drawing's text made a share of its records at a time, on one thread or
// several, is the length of the text itself, for shares that split runs of every kind of packed
// record anywhere; past a limit it gives some count above the limit.
TEST(CadWrittenText, ACountInSharesIsTheTextsLength) {
    std::vector<Json> forms;
    for (const testing::LargeDxfShape shape :
         {testing::LargeDxfShape::polylineVertices, testing::LargeDxfShape::pointEntities,
          testing::LargeDxfShape::ac1018Mix, testing::LargeDxfShape::r12Polylines}) {
        const std::string file = testing::largeDxfText(300, shape);
        forms.push_back(buildCadDrawingToStore(readDxfDrawing(spanOf(file)).toPackedObjectList())
                            .toJson());
    }
    // Two POLYLINEs whose vertices' handles are held packed with their headers, between points:
    // each map writes its vertex list a slice at a time.
    Pairs entities = {{0, "POINT"}, {5, "50"}, {8, "PLOT"}, {10, "1"}, {20, "2"}};
    for (const char* polyline : {"60", "70"}) {
        entities.insert(entities.end(),
                        {{0, "POLYLINE"}, {5, polyline}, {8, "PLOT"}, {66, "1"}, {70, "1"}});
        for (int i = 0; i < 80; ++i) {
            char handle[16];
            std::snprintf(handle, sizeof handle, "%X", std::atoi(polyline) * 0x100 + i);
            entities.insert(entities.end(), {{0, "VERTEX"},
                                             {5, handle},
                                             {8, "PLOT"},
                                             {10, std::to_string(i)},
                                             {20, std::to_string(i * 0.5)}});
        }
        entities.insert(entities.end(), {{0, "SEQEND"}, {5, std::string(polyline) + "1"}});
    }
    entities.insert(entities.end(), {{0, "POINT"}, {8, "PLOT"}, {10, "3"}, {20, "4"}});
    forms.push_back(
        buildCadDrawingToStore(readDxfDrawing(asciiDxf(drawing(entities))).toPackedObjectList())
            .toJson());
    // Records of maps (one with flat points), none at all, and a form without records.
    forms.push_back(Json::parse(R"({"source":{"HEADER":{},"OBJECTS":[
        {"entity":"LWPOLYLINE","points":[1,2,3,4.5]},{"entity":"LINE","start":[0,1]},{}]},
        "edits":[1]})"));
    forms.push_back(Json::parse(R"({"source":{"OBJECTS":[]},"edits":[]})"));
    forms.push_back(Json::parse(R"({"edits":[1,2]})"));
    std::set<std::string> kinds;
    for (const Json& form : forms) {
        if (form.contains("source") && form["source"].contains("OBJECTS")) {
            for (const Json& record : form["source"]["OBJECTS"]) {
                if (isCadPointRun(record)) kinds.insert("points");
                if (isCadShapeRun(record)) kinds.insert("shapes");
                if (isCadPolylineRun(record)) kinds.insert("polylines");
                if (isCadTextRun(record) || isCadPointTextRun(record)) kinds.insert("texts");
                if (isCadPolyline2dRun(record)) {
                    forEachCadPolyline2d(record, [&kinds](const CadPackedPolyline2d& header) {
                        kinds.insert(header.packedVertexList != 0 ? "packed vertex lists"
                                                                  : "polyline headers");
                    });
                }
            }
        }
        std::string text;
        appendWrittenCadFormText(text, form);
        for (const std::size_t perShare : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                           std::size_t{7}, std::size_t{100}, SIZE_MAX}) {
            for (const unsigned threads : {1u, 4u}) {
                SCOPED_TRACE(std::to_string(perShare) + " a share, threads " +
                             std::to_string(threads));
                EXPECT_EQ(writtenCadFormTextBytes(form, UINT64_MAX, perShare, threads),
                          text.size());
                EXPECT_EQ(writtenCadFormTextBytes(form, text.size(), perShare, threads),
                          text.size());
                EXPECT_GT(writtenCadFormTextBytes(form, text.size() - 1, perShare, threads),
                          text.size() - 1);
            }
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"points", "shapes", "polylines", "texts",
                                            "packed vertex lists"}));
}

struct LargeCase {
    const char* what;
    testing::LargeDxfShape shape;
    std::size_t points;
    std::size_t objects;  // the layer, the model space header and the entities
};

TEST(DxfCompactEntities, ALargeDrawingIsReadWithinThreeTimesItsSize) {
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    const std::vector<LargeCase> cases = {
        {"2 million polyline vertices", testing::LargeDxfShape::polylineVertices, 2'000'000,
         2 + 2'000},
        {"1 million POINT entities", testing::LargeDxfShape::pointEntities, 1'000'000,
         2 + 1'000'000},
    };
    for (const LargeCase& c : cases) {
        const std::string file = testing::largeDxfText(c.points, c.shape);
        ASSERT_GT(file.size(), 30u << 20) << c.what;
        const auto run = quillmark::test::runUnderAddressSpaceCap(3 * file.size(), [&] {
            const DxfDrawing held = readDxfDrawing(spanOf(file));
            return std::to_string(held.objectCount()) + " " + std::to_string(held.warnings);
        });
        EXPECT_EQ(run.answer, std::to_string(c.objects) + " 0") << c.what;
        EXPECT_EQ(run.signal, 0) << c.what;
    }
}

TEST(DxfCompactEntities, APointHeavyDrawingGivesItsObjectListWithinFourTimesItsSize) {
    // Survey polylines: 2 million vertices (36 MB). Their points are two reals each in the object
    // list, so the list stays near the file's size.
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    const std::string file =
        testing::largeDxfText(2'000'000, testing::LargeDxfShape::polylineVertices);
    ASSERT_GT(file.size(), 30u << 20);
    const auto run = quillmark::test::runUnderAddressSpaceCap(4 * file.size(), [&] {
        const Json list = readDxf(spanOf(file));
        std::size_t points = 0;
        std::size_t polylines = 0;
        for (const Json& record : list["OBJECTS"]) {
            if (record.value("entity", "") != "LWPOLYLINE") continue;
            ++polylines;
            points += cadPointCount(record["points"]);
        }
        return std::to_string(polylines) + " " + std::to_string(points) + " " +
               std::to_string(list["quillmarkDecodeWarnings"].get<int>());
    });
    EXPECT_EQ(run.answer, "2000 2000000 0");
    EXPECT_EQ(run.signal, 0);
}

TEST(DxfCompactEntities, AnAutoCad2004DrawingGivesItsObjectListWithinTenTimesItsSize) {
    // 200,000 entities in a survey's mix (about 30 MB): lines, polylines, texts, circles, arcs,
    // points and block references. The object list is maps of text keys, about a kilobyte an
    // entity, each map at its final size; the reading around it adds little.
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    const std::string file = testing::largeDxfText(200'000, testing::LargeDxfShape::ac1018Mix);
    ASSERT_GT(file.size(), 25u << 20);
    const auto run = quillmark::test::runUnderAddressSpaceCap(10 * file.size(), [&] {
        const Json list = readDxf(spanOf(file));
        std::map<std::string, int> kinds;
        for (const Json& record : list["OBJECTS"]) {
            if (record.contains("entity") && record["ownerhandle"][2] == 0x1F) {
                ++kinds[record["entity"].get<std::string>()];
            }
        }
        std::string answer;
        for (const auto& [kind, count] : kinds) answer += kind + " " + std::to_string(count) + " ";
        return answer + std::to_string(list["quillmarkDecodeWarnings"].get<int>());
    });
    EXPECT_EQ(run.answer,
              "ARC 10000 CIRCLE 20000 INSERT 10000 LINE 80000 LWPOLYLINE 40000 POINT 10000 "
              "TEXT 30000 0");
    EXPECT_EQ(run.signal, 0);
}

// Drawings of one record per point: old-style polylines (a VERTEX record for each vertex) and
// POINT entities. Each record is a map of its common keys with handle, owner and layer references
// and a colour map, about a kilobyte; the list holds no more than that.
TEST(DxfCompactEntities, DrawingsOfARecordPerPointGiveTheirObjectListsWithinTheirRecordsSize) {
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    struct Case {
        LargeCase drawing;
        std::size_t bytesPerPoint;  // the cap; the files take about 36 (VERTEX) and 35 (POINT)
    };
    // A vertex also has its entry in its polyline's vertex list and its two reals in the points.
    const std::vector<Case> cases = {
        {{"200,000 old-style polyline vertices", testing::LargeDxfShape::r12Polylines, 200'000,
          2 + 200 * 1'002},
         1'500},
        {{"200,000 POINT entities", testing::LargeDxfShape::pointEntities, 200'000, 2 + 200'000},
         1'300},
    };
    for (const auto& [c, bytesPerPoint] : cases) {
        const std::string file = testing::largeDxfText(c.points, c.shape);
        const std::size_t perPoint = file.size() / c.points;
        const auto run = quillmark::test::runUnderAddressSpaceCap(c.points * bytesPerPoint, [&] {
            const Json list = readDxf(spanOf(file));
            std::size_t points = 0;
            for (const Json& record : list["OBJECTS"]) {
                if (record.value("entity", "") == "POLYLINE_2D") {
                    points += cadPointCount(record["points"]);
                } else if (record.value("entity", "") == "POINT") {
                    ++points;
                }
            }
            return std::to_string(list["OBJECTS"].size()) + " " + std::to_string(points) + " " +
                   std::to_string(list["quillmarkDecodeWarnings"].get<int>());
        });
        EXPECT_EQ(run.answer, std::to_string(c.objects) + " " + std::to_string(c.points) + " 0")
            << c.what << ", " << perPoint << " bytes a point in the file";
        EXPECT_EQ(run.signal, 0) << c.what;
    }
}

TEST(DxfCompactEntities, PlotsAndLinesOfAPointHeavyDrawingNeedLittleBesideTheList) {
    // The caller holds the decoded list; the outlines take one copy of it and their own points
    // (16 bytes a point), no snapping points and no second copy of the records.
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    const std::string file =
        testing::largeDxfText(2'000'000, testing::LargeDxfShape::polylineVertices);
    const Json list = readDxf(spanOf(file));
    const auto run = quillmark::test::runUnderAddressSpaceCap(4 * file.size(), [&] {
        const CadPlotsAndLines found = cadPlotsAndLines(list, 1.0);
        std::size_t points = 0;
        for (const CadOutline& line : found.lines) points += line.points.size();
        return std::to_string(found.plots.size()) + " " + std::to_string(found.lines.size()) + " " +
               std::to_string(points);
    });
    EXPECT_EQ(run.answer, "0 2000 2000000");
    EXPECT_EQ(run.signal, 0);
}

TEST(DxfCompactEntities, AStoredDrawingGivesItsModelOneCopyOfItsRecords) {
    // A stored drawing of 2 million polyline vertices (its points nested, 80 bytes each) is
    // opened as a model: the model holds one copy of the records, their points flat (32 bytes a
    // point), and its snapping points (80 bytes a point, the index made at its final size).
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    const Json stored = [] {
        const std::string file =
            testing::largeDxfText(2'000'000, testing::LargeDxfShape::polylineVertices);
        return buildCadDrawing(readDxf(spanOf(file))).toJson();
    }();
    // 130 bytes a point: nested points, a second copy of the records or an index that grows do
    // not fit.
    const auto run = quillmark::test::runUnderAddressSpaceCap(2'000'000 * 130, [&] {
        const CadDrawing model = CadDrawing::fromJson(stored);
        std::size_t points = 0;
        std::size_t flat = 0;
        for (const Json* record : model.modelSpace) {
            points += cadPointCount((*record)["points"]);
            flat += isFlatCadPoints((*record)["points"]) ? 1 : 0;
        }
        return std::to_string(points) + " " + std::to_string(flat) + " " +
               std::to_string(model.pointIndex.size());
    });
    EXPECT_EQ(run.answer, "2000000 2000 2000000");
    EXPECT_EQ(run.signal, 0);
}

TEST(DxfEntityRecords, AHatchOfAMillionPointsHoldsOnlyItsFirstValues) {
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    std::string file = "0\nSECTION\n2\nENTITIES\n0\nHATCH\n8\nH\n";
    for (int i = 0; i < 1'000'000; ++i) file += "10\n123.4\n20\n567.8\n";
    file += "0\nLINE\n11\n1\n0\nENDSEC\n0\nEOF\n";
    const auto run = quillmark::test::runUnderAddressSpaceCap(3 * file.size(), [&] {
        const Json list = readDxf(spanOf(file));
        std::string kinds;
        for (const Json& record : list["OBJECTS"]) {
            kinds += record.value("entity", record.value("object", "")) + " ";
        }
        return kinds;
    });
    EXPECT_EQ(run.answer, "BLOCK_HEADER LAYER HATCH LAYER LINE ");
}

TEST(DxfCompactEntities, TheCapStopsAReadingThatHoldsEveryPointAsAMap) {
    // The object list of the same points is far larger than the compact drawing: under the same
    // cap it runs out of memory, so the cap above is one that a bulky reading does not pass.
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    const std::string file =
        testing::largeDxfText(1'000'000, testing::LargeDxfShape::pointEntities);
    const auto run = quillmark::test::runUnderAddressSpaceCap(
        3 * file.size(), [&] { return std::to_string(readDxf(spanOf(file))["OBJECTS"].size()); });
    EXPECT_TRUE(run.answer == "out of memory" || run.signal != 0) << run.answer;
}

// The object lists of small drawings of each bulk shape, and of the mixed fixture drawing, as
// the reader gave them when they were recorded: every key, its order, every value and its kind
// (a real stays a real when it is whole) must stay the same whatever way the list is built.
TEST(DxfObjectLists, StayAsRecorded) {
    struct Recorded {
        const char* fixture;
        std::string file;
    };
    const std::vector<Recorded> cases = {
        {"r12_polylines.json", testing::largeDxfText(12, testing::LargeDxfShape::r12Polylines, 5)},
        {"point_entities.json", testing::largeDxfText(6, testing::LargeDxfShape::pointEntities)},
        {"ac1018_mix.json", testing::largeDxfText(40, testing::LargeDxfShape::ac1018Mix)},
        {"drawing.json",
         [] {
             const auto bytes = test::readFixture("drawing.dxf");
             return std::string(bytes.begin(), bytes.end());
         }()},
    };
    for (const Recorded& c : cases) {
        ASSERT_FALSE(c.file.empty()) << c.fixture;
        const std::string made = readDxf(spanOf(c.file)).dump(1) + "\n";
        const auto recorded = test::readFixture(std::string("object_lists/") + c.fixture);
        ASSERT_FALSE(recorded.empty()) << c.fixture;
        // Line by line, so that a difference names its place rather than printing both lists.
        std::istringstream madeLines(made);
        std::istringstream recordedLines(std::string(recorded.begin(), recorded.end()));
        std::string a;
        std::string b;
        for (int line = 1;; ++line) {
            const bool moreMade = static_cast<bool>(std::getline(madeLines, a));
            const bool moreRecorded = static_cast<bool>(std::getline(recordedLines, b));
            if (!moreMade && !moreRecorded) break;
            ASSERT_EQ(moreMade, moreRecorded) << c.fixture << " ends early at line " << line;
            ASSERT_EQ(a, b) << c.fixture << " line " << line;
        }
    }
}

std::vector<std::string> recordKeys(const std::vector<CadRecordRef>& records) {
    std::vector<std::string> out;
    for (const CadRecordRef& r : records) out.push_back(cadHandleKeyOf(r));
    return out;
}

// A model over packed records reads as the model over the maps: its lists, snapping points,
// bounds, layers, colours, what a tap finds and what is painted, with no map made on the way.
void expectSameModel(const CadDrawing& model, const CadDrawing& fromMaps, const char* what,
                     const std::set<std::string>& bounded, double zoom = 1.0) {
    const auto keys = recordKeys;
    EXPECT_EQ(keys(model.records), keys(fromMaps.records)) << what;
    EXPECT_EQ(keys(model.modelSpace), keys(fromMaps.modelSpace)) << what;
    ASSERT_EQ(model.blockEntities.size(), fromMaps.blockEntities.size()) << what;
    for (const auto& [owner, members] : fromMaps.blockEntities) {
        ASSERT_TRUE(model.blockEntities.count(owner)) << what << " " << owner;
        EXPECT_EQ(keys(model.blockEntities.at(owner)), keys(members)) << what << " " << owner;
    }
    EXPECT_EQ(model.referenceBounds(), fromMaps.referenceBounds()) << what;
    EXPECT_EQ(model.skippedKinds, fromMaps.skippedKinds) << what;
    const std::vector<CadPointRecord> modelPoints = model.snapPointsInOrder();
    const std::vector<CadPointRecord> fromMapsPoints = fromMaps.snapPointsInOrder();
    ASSERT_EQ(model.pointIndex.size(), fromMaps.pointIndex.size()) << what;
    for (std::size_t i = 0; i < model.pointIndex.size(); ++i) {
        EXPECT_EQ(modelPoints[i].page(), fromMapsPoints[i].page()) << what << i;
        EXPECT_EQ(cadHandleKeyOf(model.recordOf(modelPoints[i])),
                  cadHandleKeyOf(fromMaps.recordOf(fromMapsPoints[i])))
            << what << i;
        EXPECT_EQ(model.isSnapPointHidden(modelPoints[i]),
                  fromMaps.isSnapPointHidden(fromMapsPoints[i]))
            << what << i;
        // What a tap on the point finds.
        const CadPoint at = modelPoints[i].page();
        EXPECT_EQ(cadEntityAt(model, at, 0.5), cadEntityAt(fromMaps, at, 0.5)) << what << i;
    }
    for (std::size_t i = 0; i < model.modelSpace.size(); ++i) {
        const CadRecordRef& record = model.modelSpace[i];
        const Json& map = *fromMaps.modelSpace[i];
        EXPECT_EQ(model.layerNameOf(record), fromMaps.layerNameOf(map)) << what << i;
        EXPECT_EQ(model.entityColor(record).rgba(), fromMaps.entityColor(map).rgba()) << what << i;
        EXPECT_EQ(cadKindOf(record), map.value("entity", "")) << what << i;
    }
    EXPECT_EQ(model.boundsOfHandles(bounded), fromMaps.boundsOfHandles(bounded)) << what;
    // Painted alike, pixel for pixel.
    const auto painted = [zoom](const CadDrawing& drawing) {
        QImage image(260, 260, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.scale(zoom, zoom);
        CadPainter painter(drawing);
        painter.paintLayer(canvas, QRectF(0, 0, 260 / zoom, 260 / zoom), zoom);
        canvas.end();
        return image;
    };
    const QImage image = painted(model);
    EXPECT_TRUE(image == painted(fromMaps)) << what;
    QImage blank(image.size(), image.format());
    blank.fill(Qt::white);
    EXPECT_FALSE(image == blank) << what << ": nothing was painted";
    EXPECT_EQ(model.packedMaps->made(), 0u) << what << ": a map was made of a packed record";
}

// Points held packed (the editor's opening) read as their maps everywhere: the object list they
// unpack to, the model over them (top level, blocks, snapping points, bounds, layers, colours,
// hits, painting), its stored form and the form a project writes, with no map made on the way.
TEST(DxfCompactEntities, PackedPointsGiveTheSameListModelAndStoredForm) {
    const Pairs blocks = {{0, "BLOCK"}, {5, "20"}, {8, "0"},  {2, "B"},      {70, "0"}, {10, "0"},
                          {20, "0"},    {30, "0"}, {3, "B"},  {0, "POINT"},  {5, "50"}, {8, "0"},
                          {10, "1"},    {20, "2"}, {30, "0"}, {0, "ENDBLK"}, {5, "21"}, {8, "0"}};
    const Pairs entities = {
        {0, "POINT"},  {5, "41"},     {8, "PTS"}, {10, "10"}, {20, "20"},   {30, "0"},
        {0, "POINT"},  {5, "42"},     {8, "PTS"}, {62, "3"},  {10, "30"},   {20, "40"},
        {30, "1.5"},   {0, "POINT"},  {5, "43"},  {8, "HID"}, {10, "50"},   {20, "10"},
        {30, "0"},     {0, "LINE"},   {5, "44"},  {8, "0"},   {10, "0"},    {20, "0"},
        {30, "0"},     {11, "5"},     {21, "5"},  {31, "0"},  {0, "POINT"}, {5, "45"},
        {8, "0"},      {10, "-5"},    {20, "60"}, {30, "0"},  {0, "POINT"}, {5, "46"},
        {8, "0"},      {6, "DASHED"}, {10, "70"}, {20, "70"}, {30, "0"},    {0, "POINT"},
        {5, "47"},     {8, "0"},      {67, "1"},  {10, "1"},  {20, "1"},    {30, "0"},
        {0, "INSERT"}, {5, "48"},     {8, "0"},   {2, "B"},   {10, "100"},  {20, "100"},
        {30, "0"},     {0, "POINT"},  {5, "49"},  {8, "PTS"}, {10, "80"},   {20, "5"},
        {30, "0"}};
    const std::vector<std::uint8_t> bytes = asciiDxf(drawing(entities, blocks));
    const Json maps = readDxf(bytes);
    Json packed = readDxfDrawing(bytes).toPackedObjectList();

    // The list: runs stand for the compact points, and unpack to the maps, key for key.
    std::size_t runs = 0;
    std::size_t inRuns = 0;
    for (const Json& record : packed["OBJECTS"]) {
        if (!isCadPointRun(record)) continue;
        ++runs;
        inRuns += cadPointRun(record).size();
    }
    // A record held as a map (the line, the point with a linetype, the insert) ends a run.
    EXPECT_GE(runs, 4u);
    EXPECT_EQ(inRuns, 7u);  // every point but the one with a linetype
    EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump());
    for (const auto& [key, value] : maps.items()) {
        if (key != "OBJECTS") {
            EXPECT_EQ(packed[key], value) << key;
        }
    }

    const auto editsOf = [] {
        cad::CadViewEdits edits;
        edits.visibility = Json{{"HID", false}};
        edits.layerColors = Json{{"PTS", "#ff0000"}};
        // Handles are keyed by their values: 42 (hex) is 66, 45 is 69.
        edits.entityColors = Json{{"66", "#00ff00"}};
        edits.deletedHandles = {"69"};
        edits.darkBackground = false;
        return edits;
    };
    const CadDrawing fromMaps = buildCadDrawing(maps, editsOf());
    CadDrawing fromPacked = buildCadDrawing(std::move(packed), editsOf());
    const auto keys = recordKeys;
    const auto sameModel = [&](const CadDrawing& model, const char* what) {
        expectSameModel(model, fromMaps, what, {"65", "66", "69", "73"});
        // The bounds of the block reference read its packed member's fields: no map is made.
        EXPECT_EQ(model.boundsOfHandles({"72"}), fromMaps.boundsOfHandles({"72"})) << what;
        EXPECT_EQ(model.packedMaps->made(), 0u) << what;
    };
    sameModel(fromPacked, "the opening's model");

    // The stored form keeps the runs and is written as the maps' form is.
    const auto stored = std::make_shared<const Json>(fromPacked.toJson());
    EXPECT_TRUE(holdsCadPackedRecords(stored->at("source").at("OBJECTS")));
    EXPECT_EQ(writtenCadForm(*stored).dump(), writtenCadForm(fromMaps.toJson()).dump());
    const CadDrawing workspace = cadDrawingOverStored(stored);
    sameModel(workspace, "the workspace's model");
    EXPECT_EQ(workspace.toJson().dump(), stored->dump());
    sameModel(CadDrawing::fromJson(*stored), "a copied model");

    // A record asked for by handle is its map; one edited in place makes the model's points maps.
    const Json* mapOf42 = nullptr;
    for (const Json& record : maps["OBJECTS"]) {
        if (cadHandleKey(record.value("handle", Json())) == "66") mapOf42 = &record;
    }
    ASSERT_NE(mapOf42, nullptr);
    EXPECT_EQ(*workspace.handleIndex.find("66"), *mapOf42);
    EXPECT_EQ(workspace.packedMaps->made(), 1u);
    Json& edited = fromPacked.recordToEdit("66");
    edited["point"][0] = 31.0;
    EXPECT_FALSE(holdsCadPackedRecords(fromPacked.edits.objects));
    EXPECT_EQ(fromPacked.handleIndex.find("66")->at("point")[0], 31.0);
    EXPECT_EQ(keys(fromPacked.modelSpace), keys(fromMaps.modelSpace));
}

// The lines, circles, arcs and polylines of an AutoCAD 2004 drawing held packed (the editor's
// opening) read
// as their maps everywhere: the list they unpack to, the model over them (top level, blocks,
// snapping points, bounds, layers, colours, taps on and beside them, painting), the plots and
// lines taken from it, its stored form and the form a project writes, with no map made.
TEST(DxfCompactEntities, PackedShapesAndPolylinesOfAnAutoCad2004MixReadAsTheirMaps) {
    const std::string file = testing::largeDxfText(200, testing::LargeDxfShape::ac1018Mix);
    const Json maps = readDxf(spanOf(file));
    Json packed = readDxfDrawing(spanOf(file)).toPackedObjectList();

    // Every line, circle, arc and polyline is held in a run, and the runs unpack to the maps.
    std::map<std::string, std::size_t> inRuns;
    std::map<std::string, std::size_t> asMaps;
    for (const Json& record : packed["OBJECTS"]) {
        if (isCadShapeRun(record)) {
            for (const CadPackedShape& shape : cadShapeRun(record)) ++inRuns[cadPackedKind(shape)];
        }
        if (isCadPolylineRun(record)) {
            forEachCadPolyline(record, [&](const CadPackedPolyline& polyline) {
                EXPECT_EQ(polyline.values, 8u);
                ++inRuns[cadPackedKind(polyline)];
            });
        }
    }
    std::map<std::string, std::string> firstOf;
    std::string insert;
    for (const Json& record : maps["OBJECTS"]) {
        const std::string kind = record.value("entity", "");
        if (kind == "INSERT" && insert.empty()) insert = cadHandleKey(record.at("handle"));
        if (kind != "LINE" && kind != "CIRCLE" && kind != "ARC" && kind != "LWPOLYLINE") continue;
        ++asMaps[kind];
        // The first of each kind in model space (the block's own circle is owned by its block).
        if (!firstOf.count(kind) && record.value("entmode", 0) == 2) {
            firstOf[kind] = cadHandleKey(record.at("handle"));
        }
    }
    EXPECT_EQ(inRuns, asMaps);
    EXPECT_EQ(asMaps.size(), 4u);
    ASSERT_EQ(firstOf.size(), 4u);
    EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump());
    {
        const CadPlotsAndLines fromRuns = cadPlotsAndLines(packed);
        const CadPlotsAndLines fromMapList = cadPlotsAndLines(maps);
        ASSERT_EQ(fromRuns.lines.size(), fromMapList.lines.size());
        EXPECT_GT(fromRuns.lines.size(), 50u);
        for (std::size_t i = 0; i < fromRuns.lines.size(); ++i) {
            EXPECT_EQ(fromRuns.lines[i].layer, fromMapList.lines[i].layer) << i;
            ASSERT_EQ(fromRuns.lines[i].points.size(), fromMapList.lines[i].points.size()) << i;
            for (std::size_t j = 0; j < fromRuns.lines[i].points.size(); ++j) {
                EXPECT_EQ(fromRuns.lines[i].points[j].x, fromMapList.lines[i].points[j].x);
                EXPECT_EQ(fromRuns.lines[i].points[j].y, fromMapList.lines[i].points[j].y);
            }
        }
        ASSERT_EQ(fromRuns.plots.size(), fromMapList.plots.size());
        EXPECT_GT(fromRuns.plots.size(), 20u);
        for (std::size_t i = 0; i < fromRuns.plots.size(); ++i) {
            EXPECT_EQ(fromRuns.plots[i].layer, fromMapList.plots[i].layer) << i;
            ASSERT_EQ(fromRuns.plots[i].points.size(), fromMapList.plots[i].points.size()) << i;
            for (std::size_t j = 0; j < fromRuns.plots[i].points.size(); ++j) {
                EXPECT_EQ(fromRuns.plots[i].points[j].x, fromMapList.plots[i].points[j].x);
                EXPECT_EQ(fromRuns.plots[i].points[j].y, fromMapList.plots[i].points[j].y);
            }
        }
    }

    const auto editsOf = [&] {
        cad::CadViewEdits edits;
        edits.layerColors = Json{{"0", "#ff0000"}};
        edits.entityColors = Json{{firstOf["LINE"], "#00ff00"}};
        edits.deletedHandles = {firstOf["CIRCLE"]};
        edits.darkBackground = false;
        return edits;
    };
    const CadDrawing fromMaps = buildCadDrawing(maps, editsOf());
    CadDrawing fromPacked = buildCadDrawing(std::move(packed), editsOf());
    // A block reference's bounds read its block's packed circle.
    ASSERT_FALSE(insert.empty());
    const std::set<std::string> bounded = {firstOf["LINE"], firstOf["CIRCLE"], firstOf["ARC"],
                                           firstOf["LWPOLYLINE"], insert};
    // The whole drawing on the 260-pixel canvas.
    const CadRect& r = fromMaps.referenceBounds();
    const double zoom = 260 / (std::max(r.right - r.left, r.bottom - r.top) + 80);
    const auto sameModel = [&](const CadDrawing& model, const char* what) {
        expectSameModel(model, fromMaps, what, bounded, zoom);
        // Taps on each shape (a line's or a polyline's first side in its middle, a circle's
        // and an arc's rim) and beside it.
        std::size_t found = 0;
        for (const CadRecordRef& ref : fromMaps.modelSpace) {
            const std::optional<CadShapeView> shape = cadShapeViewOf(*ref);
            CadPoint on;
            if (cadKindOf(ref) == "LWPOLYLINE") {
                const CadPolylineView polyline = cadPolylineViewOf(*ref);
                ASSERT_GE(polyline.points.size(), 2u);
                on = {(polyline.points[0].x + polyline.points[1].x) / 2,
                      (polyline.points[0].y + polyline.points[1].y) / 2};
            } else if (!shape) {
                continue;
            } else if (shape->kind == CadPackedHead::line) {
                on = {(shape->start.x + shape->end.x) / 2, (shape->start.y + shape->end.y) / 2};
            } else {
                const double middle = (shape->startAngle + shape->endAngle) / 2;
                on = {shape->start.x + shape->radius * std::cos(middle),
                      shape->start.y + shape->radius * std::sin(middle)};
            }
            for (const CadPoint at : {on, CadPoint{on.x + 0.3, on.y - 0.2}}) {
                const CadPoint page = fromMaps.toPage(at);
                const auto hit = cadEntityAt(model, page, 0.5);
                EXPECT_EQ(hit, cadEntityAt(fromMaps, page, 0.5)) << what;
                if (hit == cadHandleKeyOf(ref)) ++found;
            }
        }
        EXPECT_GT(found, 70u) << what;
        EXPECT_EQ(model.packedMaps->made(), 0u) << what;
    };
    sameModel(fromPacked, "the opening's model");

    // The stored form keeps the runs and is written as the maps' form is.
    const auto stored = std::make_shared<const Json>(fromPacked.toJson());
    EXPECT_TRUE(holdsCadPackedRecords(stored->at("source").at("OBJECTS")));
    EXPECT_EQ(writtenCadForm(*stored).dump(), writtenCadForm(fromMaps.toJson()).dump());
    EXPECT_EQ(unpackedCadForm(*stored).dump(), fromMaps.toJson().dump());
    const CadDrawing workspace = cadDrawingOverStored(stored);
    sameModel(workspace, "the workspace's model");
    EXPECT_EQ(workspace.toJson().dump(), stored->dump());
    sameModel(CadDrawing::fromJson(*stored), "a copied model");

    // A line asked for by handle is its map; one edited in place makes the model's runs maps.
    const Json* lineMap = fromMaps.handleIndex.find(firstOf["LINE"]);
    ASSERT_NE(lineMap, nullptr);
    EXPECT_EQ(*workspace.handleIndex.find(firstOf["LINE"]), *lineMap);
    EXPECT_EQ(workspace.packedMaps->made(), 1u);
    Json& edited = fromPacked.recordToEdit(firstOf["LINE"]);
    edited["end"][0] = 1.0;
    EXPECT_FALSE(holdsCadPackedRecords(fromPacked.edits.objects));
    EXPECT_EQ(fromPacked.handleIndex.find(firstOf["LINE"])->at("end")[0], 1.0);
    EXPECT_EQ(recordKeys(fromPacked.modelSpace), recordKeys(fromMaps.modelSpace));
}

// A drawing of a point per record opens in the editor (the list with its points packed, the
// opening's model, the stored form, the workspace's model over it) in a few hundred bytes a
// point, where the maps of its points alone took about a kilobyte each.
TEST(DxfCompactEntities, APointHeavyDrawingOpensInTheEditorWithItsPointsPacked) {
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    const std::string file = testing::largeDxfText(200'000, testing::LargeDxfShape::pointEntities);
    const auto run = quillmark::test::runUnderAddressSpaceCap(200'000 * 450, [&] {
        const auto stored = [&] {
            CadDrawing opened = buildCadDrawing(readDxfDrawing(spanOf(file)).toPackedObjectList(),
                                                {}, CadSnapPoints::none);
            return std::make_shared<const Json>(std::move(opened).toJson());
        }();
        const CadDrawing workspace = cadDrawingOverStored(stored);
        return std::to_string(workspace.modelSpace.size()) + " " +
               std::to_string(workspace.pointIndex.size()) + " " +
               std::to_string(workspace.packedMaps->made());
    });
    EXPECT_EQ(run.answer, "200000 200000 0");
    EXPECT_EQ(run.signal, 0);
}

// The workspace over a stored drawing of points holds each point's record twice by reference
// (the record list and the model space, 8 bytes each) and its snapping point by the record's
// place alone (4 bytes): about 20 bytes a point of the heap, where a snapping point of its own
// took 20 more.
TEST(DxfCompactEntities, AWorkspaceOverStoredPointsHoldsTheirSnappingPointsByPlace) {
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers keep a heap of their own";
    constexpr std::size_t kPoints = 500'000;
    const auto stored = [] {
        const std::string file =
            testing::largeDxfText(kPoints, testing::LargeDxfShape::pointEntities);
        CadDrawing opened =
            buildCadDrawingToStore(readDxfDrawing(spanOf(file)).toPackedObjectList());
        return std::make_shared<const Json>(std::move(opened).toJson());
    }();
    const auto inUse = [] {
        const struct mallinfo2 info = ::mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const std::size_t before = inUse();
    const CadDrawing workspace = cadDrawingOverStored(stored);
    const std::size_t held = inUse() - before;
    EXPECT_LT(held, kPoints * 28) << held / kPoints << " bytes a point";
    EXPECT_EQ(workspace.modelSpace.size(), kPoints);
    EXPECT_EQ(workspace.pointIndex.size(), kPoints);
    // The generator's points lie at x = 100 + (i mod 9000) / 10: those at 100 are every 9000th,
    // and a tap there finds each of them.
    const double x = workspace.toPage({100.0, 0}).x;
    std::size_t found = 0;
    workspace.forEachSnapPointBetween(x, x, [&](const CadPointRecord& point) {
        found += point.x == x && cadHandleKeyOf(workspace.recordOf(point)) != "0" ? 1 : 0;
    });
    EXPECT_EQ(found, (kPoints + 8999) / 9000);
}

// The snapping points of packed points and texts, held by their records' places, read in one
// order with those of the other records (lines, polylines, a point held as a map), as the model
// over the maps reads them all: by x on the page, the points at one x (both zeros among them) in
// the order of their records and of each record's points. A stretch of x gives the points of
// that order within it.
TEST(DxfCompactEntities, PackedPointsSnapInOrderWithTheOtherRecordsPoints) {
    const char* const places[] = {"0", "-0.0", "1", "2.5", "3"};
    Pairs entities;
    int handle = 0x100;
    std::size_t onePoint = 0;  // the packed points and texts
    for (int i = 0; i < 400; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%X", handle++);
        const std::string x = places[(i * 7) % 5];
        const std::string y = std::to_string(i);
        const std::string x2 = places[(i + 2) % 5];
        switch (i % 6) {
            case 0:
            case 1:
                entities.insert(entities.end(),
                                {{0, "POINT"}, {5, key}, {8, "0"}, {10, x}, {20, y}, {30, "0"}});
                ++onePoint;
                break;
            case 2:
                entities.insert(entities.end(), {{0, "TEXT"},
                                                 {5, key},
                                                 {8, "0"},
                                                 {10, x},
                                                 {20, y},
                                                 {30, "0"},
                                                 {40, "2.5"},
                                                 {1, "P"}});
                ++onePoint;
                break;
            case 3:
                entities.insert(entities.end(), {{0, "LINE"},
                                                 {5, key},
                                                 {8, "0"},
                                                 {10, x},
                                                 {20, y},
                                                 {30, "0"},
                                                 {11, x2},
                                                 {21, "-" + y},
                                                 {31, "0"}});
                break;
            case 4:
                entities.insert(entities.end(), {{0, "LWPOLYLINE"},
                                                 {5, key},
                                                 {8, "0"},
                                                 {90, "3"},
                                                 {70, "0"},
                                                 {10, x},
                                                 {20, y},
                                                 {10, x2},
                                                 {20, y},
                                                 {10, x},
                                                 {20, "-" + y}});
                break;
            default:
                // A linetype of its own keeps the point a map.
                entities.insert(
                    entities.end(),
                    {{0, "POINT"}, {5, key}, {8, "0"}, {6, "DASHED"}, {10, x}, {20, y}, {30, "0"}});
                break;
        }
    }
    const std::vector<std::uint8_t> bytes = asciiDxf(drawing(entities));
    const CadDrawing fromMaps = buildCadDrawing(readDxf(bytes));
    const CadDrawing packed = buildCadDrawing(readDxfDrawing(bytes).toPackedObjectList());
    EXPECT_EQ(packed.pointIndex.singles.size(), onePoint);
    EXPECT_TRUE(fromMaps.pointIndex.singles.empty());
    const std::vector<CadPointRecord> all = fromMaps.snapPointsInOrder();
    const auto same = [&](const CadPointRecord& a, const CadPointRecord& b) {
        return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
               a.y == b.y && a.entity == b.entity &&
               cadHandleKeyOf(packed.recordOf(a)) == cadHandleKeyOf(fromMaps.recordOf(b));
    };
    const std::vector<CadPointRecord> read = packed.snapPointsInOrder();
    ASSERT_EQ(read.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(same(read[i], all[i])) << i;

    struct Stretch {
        double from;
        double to;
    };
    for (const Stretch stretch :
         {Stretch{0, 0}, Stretch{-0.0, -0.0}, Stretch{0, 1}, Stretch{1, 2.5}, Stretch{2.5, 2.5},
          Stretch{3, 3}, Stretch{-5, 10}, Stretch{3.5, 9}, Stretch{0.5, 0.9}}) {
        const double low = packed.toPage({stretch.from, 0}).x;
        const double high = packed.toPage({stretch.to, 0}).x;
        std::vector<CadPointRecord> want;
        for (const CadPointRecord& point : all) {
            if (point.x >= low && point.x <= high) want.push_back(point);
        }
        std::vector<CadPointRecord> got;
        packed.forEachSnapPointBetween(low, high,
                                       [&](const CadPointRecord& point) { got.push_back(point); });
        ASSERT_EQ(got.size(), want.size()) << stretch.from << " " << stretch.to;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_TRUE(same(got[i], want[i])) << stretch.from << " " << stretch.to << " " << i;
        }
    }
}

// An AutoCAD 2004 drawing opens in the editor (its lines, circles, arcs, polylines and points
// packed), and its workspace model is painted whole, tapped at its snapping points and bounded
// within 2 KB an entity (the painter's fonts included) and without a map made of a packed record.
TEST(DxfCompactEntities, AnAutoCad2004MixOpensInTheEditorWithItsRecordsPacked) {
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    const std::string file = testing::largeDxfText(20'000, testing::LargeDxfShape::ac1018Mix);
    const auto run = quillmark::test::runUnderAddressSpaceCap(20'000 * 2000, [&] {
        const auto stored = [&] {
            CadDrawing opened = buildCadDrawing(readDxfDrawing(spanOf(file)).toPackedObjectList(),
                                                {}, CadSnapPoints::none);
            return std::make_shared<const Json>(std::move(opened).toJson());
        }();
        const CadDrawing workspace = cadDrawingOverStored(stored);
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter canvas(&image);
            const CadRect& r = workspace.referenceBounds();
            const double zoom = 200 / (std::max(r.right - r.left, r.bottom - r.top) + 80);
            canvas.scale(zoom, zoom);
            CadPainter painter(workspace);
            painter.paintLayer(canvas, QRectF(0, 0, 200 / zoom, 200 / zoom), zoom);
        }
        std::size_t hits = 0;
        const std::vector<CadPointRecord> workspacePoints = workspace.snapPointsInOrder();
        for (std::size_t i = 0; i < workspace.pointIndex.size(); i += 997) {
            if (cadEntityAt(workspace, workspacePoints[i].page(), 0.5)) ++hits;
        }
        std::set<std::string> handles;
        for (const CadRecordRef& ref : workspace.modelSpace) handles.insert(cadHandleKeyOf(ref));
        const bool bounded = workspace.boundsOfHandles(handles).has_value();
        QImage blank(image.size(), image.format());
        blank.fill(Qt::white);
        return std::to_string(workspace.modelSpace.size()) + " " + std::to_string(hits > 0) + " " +
               std::to_string(bounded) + " " + std::to_string(image != blank) + " " +
               std::to_string(workspace.packedMaps->made());
    });
    EXPECT_EQ(run.answer, "20000 1 1 1 0");
    EXPECT_EQ(run.signal, 0);
}

// A block's long entity list is held packed by the editor's list, and given back as the same
// references wherever a list of maps is made (the unpacked list, the written form, the form the
// DXF writer reads).
TEST(DxfCompactEntities, ALongEntityListIsHeldPackedAndWrittenAsItsReferences) {
    const std::string file = testing::largeDxfText(300, testing::LargeDxfShape::pointEntities);
    const Json maps = readDxf(spanOf(file));
    Json packed = readDxfDrawing(spanOf(file)).toPackedObjectList();
    std::size_t packedLists = 0;
    for (const Json& record : packed["OBJECTS"]) {
        if (holdsCadEntityList(record)) {
            ++packedLists;
            EXPECT_EQ(cadEntityListValues(record["entities"]).size(), 300u);
        }
    }
    EXPECT_EQ(packedLists, 1u);
    EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump());

    const CadDrawing fromMaps = buildCadDrawing(maps);
    CadDrawing fromPacked = buildCadDrawing(std::move(packed));
    EXPECT_EQ(fromPacked.modelSpace.size(), 300u);
    EXPECT_EQ(fromPacked.ownerOf, fromMaps.ownerOf);
    const Json stored = std::move(fromPacked).toJson();
    EXPECT_EQ(writtenCadForm(stored).dump(), writtenCadForm(fromMaps.toJson()).dump());
    EXPECT_EQ(unpackedCadForm(stored).dump(), fromMaps.toJson().dump());
    const CadDrawing workspace = cadDrawingOverStored(std::make_shared<const Json>(stored));
    EXPECT_EQ(workspace.modelSpace.size(), 300u);
    EXPECT_EQ(workspace.packedMaps->made(), 0u);
}

// A packed record is one word: it finds the maps of its run through the models that read it,
// moved or not, while any of them lives.
TEST(DxfCompactEntities, APackedRecordFindsItsMapWhileAModelReadsItsRun) {
    const std::string file = testing::largeDxfText(10, testing::LargeDxfShape::pointEntities);
    const Json maps = readDxf(spanOf(file));
    const auto form = std::make_shared<const Json>(
        buildCadDrawing(readDxfDrawing(spanOf(file)).toPackedObjectList()).toJson());
    auto first = std::make_unique<CadDrawing>(cadDrawingOverStored(form));
    CadDrawing second = cadDrawingOverStored(form);
    ASSERT_FALSE(first->modelSpace.empty());
    const CadRecordRef record = first->modelSpace.front();
    ASSERT_NE(record.packedPoint(), nullptr);
    EXPECT_EQ(sizeof(record), sizeof(void*));
    const Json expected = cadPointMap(*record.packedPoint());
    EXPECT_EQ(*record, expected);
    first.reset();
    EXPECT_EQ(*record, expected);  // through the second model
    const CadDrawing moved = std::move(second);
    EXPECT_EQ(*record, expected);
    EXPECT_EQ(moved.packedMaps->made(), 1u);
    // The map is the one the reader makes for the point.
    EXPECT_NE(std::find(maps["OBJECTS"].begin(), maps["OBJECTS"].end(), expected),
              maps["OBJECTS"].end());
}

// The vertices of an old-style polyline are held packed too, and the polyline reads them as it
// read their maps: drawn, hit, bounded and snapped to alike, written as the same maps.
TEST(DxfCompactEntities, PackedVerticesGiveTheSameListModelAndStoredForm) {
    const Pairs entities = {{0, "POLYLINE"}, {5, "60"},     {8, "PLOT"}, {66, "1"},   {70, "1"},
                            {0, "VERTEX"},   {5, "61"},     {8, "PLOT"}, {10, "20"},  {20, "30"},
                            {0, "VERTEX"},   {5, "62"},     {8, "PLOT"}, {10, "120"}, {20, "40"},
                            {42, "0.5"},     {0, "VERTEX"}, {5, "63"},   {8, "PLOT"}, {10, "150"},
                            {20, "160"},     {0, "VERTEX"}, {5, "64"},   {8, "PLOT"}, {10, "40"},
                            {20, "140"},     {0, "SEQEND"}, {5, "65"},   {8, "PLOT"}, {0, "POINT"},
                            {5, "66"},       {8, "0"},      {10, "200"}, {20, "200"}, {30, "0"}};
    const std::vector<std::uint8_t> bytes = asciiDxf(drawing(entities));
    const Json maps = readDxf(bytes);
    Json packed = readDxfDrawing(bytes).toPackedObjectList();
    std::size_t vertices = 0;
    for (const Json& record : packed["OBJECTS"]) {
        if (!isCadPointRun(record)) continue;
        for (const CadPackedPoint& point : cadPointRun(record)) {
            vertices += point.kind == CadPackedPoint::vertex2d ? 1 : 0;
        }
    }
    EXPECT_EQ(vertices, 4u);
    EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump());

    cad::CadViewEdits edits;
    edits.darkBackground = false;
    const CadDrawing fromMaps = buildCadDrawing(maps, edits);
    const CadDrawing fromPacked = buildCadDrawing(std::move(packed), edits);
    // 60 (hex) is the polyline, 61 a vertex, 66 the point.
    expectSameModel(fromPacked, fromMaps, "the opening's model", {"96", "97", "102"});
    ASSERT_FALSE(fromMaps.pointIndex.empty());
    const auto stored = std::make_shared<const Json>(fromPacked.toJson());
    EXPECT_EQ(writtenCadForm(*stored).dump(), writtenCadForm(fromMaps.toJson()).dump());
    expectSameModel(cadDrawingOverStored(stored), fromMaps, "the workspace's model",
                    {"96", "97", "102"});
}

// The SEQEND that ends an INSERT's attributes (each mark of a mouza drawing has one) is held in a
// run of points as a polyline's is: its map is the map path's, the INSERT names it, and the list,
// the model over it and the form a project writes read as the maps do. One with a line weight of
// its own stays a map.
TEST(DxfCompactEntities, AnInsertsAttributesEndIsHeldPackedAndReadsAsItsMap) {
    const Pairs blocks = {
        {0, "BLOCK"},  {5, "20"},    {8, "0"},   {2, "MARK"},  {70, "2"},    {10, "0"},
        {20, "0"},     {30, "0"},    {3, "MARK"}, {0, "LINE"}, {5, "50"},    {8, "0"},
        {10, "-1"},    {20, "0"},    {11, "1"},  {21, "0"},    {0, "ATTDEF"}, {5, "51"},
        {8, "0"},      {10, "1"},    {20, "0"},  {40, "1"},    {1, "?"},     {3, "No"},
        {2, "NO"},     {70, "0"},    {0, "ENDBLK"}, {5, "21"}, {8, "0"}};
    const Pairs entities = {
        {0, "INSERT"}, {5, "60"},    {8, "MARK"}, {66, "1"},   {2, "MARK"},  {10, "10"},
        {20, "20"},    {30, "0"},    {0, "ATTRIB"}, {5, "61"}, {8, "MARK"},  {10, "11"},
        {20, "20"},    {40, "1"},    {1, "7"},   {2, "NO"},    {70, "0"},    {0, "SEQEND"},
        {5, "62"},     {8, "MARK"},  {62, "3"},  {0, "INSERT"}, {5, "63"},   {8, "MARK"},
        {66, "1"},     {2, "MARK"},  {10, "40"}, {20, "50"},   {30, "0"},    {0, "ATTRIB"},
        {5, "64"},     {8, "MARK"},  {10, "41"}, {20, "50"},   {40, "1"},    {1, "8"},
        {2, "NO"},     {70, "0"},    {0, "SEQEND"}, {5, "65"}, {8, "MARK"},  {370, "25"},
        {0, "POINT"},  {5, "66"},    {8, "0"},   {10, "80"},   {20, "5"},    {30, "0"}};
    const std::vector<std::uint8_t> bytes = asciiDxf(drawing(entities, blocks));
    const Json maps = readDxf(bytes);
    // Read by the map path alone (a linetype on each), the list differs only by that key.
    EXPECT_EQ(withoutLinetypes(readDxf(asciiDxf(drawing(withLinetypes(entities), blocks))))
                  .dump(),
              maps.dump());
    const Json* insert = nullptr;
    for (const Json& record : maps["OBJECTS"]) {
        if (cadHandleKey(record.value("handle", Json())) == "96") insert = &record;
    }
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(cadHandleKey(insert->value("seqend", Json())), "98");

    Json packed = readDxfDrawing(bytes).toPackedObjectList();
    std::vector<std::int64_t> ends;
    for (const Json& record : packed["OBJECTS"]) {
        if (!isCadPointRun(record)) continue;
        for (const CadPackedPoint& point : cadPointRun(record)) {
            if (point.kind == CadPackedPoint::seqend) ends.push_back(point.handle);
        }
    }
    EXPECT_EQ(ends, std::vector<std::int64_t>{0x62});
    EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump());

    cad::CadViewEdits edits;
    edits.darkBackground = false;
    const CadDrawing fromMaps = buildCadDrawing(maps, edits);
    const CadDrawing fromPacked = buildCadDrawing(std::move(packed), edits);
    // 60 (hex) and 63 are the inserts, 62 the packed end, 66 the point.
    const std::set<std::string> bounded = {"96", "98", "99", "102"};
    expectSameModel(fromPacked, fromMaps, "the opening's model", bounded);
    const auto stored = std::make_shared<const Json>(fromPacked.toJson());
    EXPECT_EQ(writtenCadForm(*stored).dump(), writtenCadForm(fromMaps.toJson()).dump());
    expectSameModel(cadDrawingOverStored(stored), fromMaps, "the workspace's model", bounded);
}

// A packed point holds its owner's and its layer's handles in 4 bytes each: points and vertices
// whose owner or layer have handles beyond that stay maps, and every reading of the drawing is
// the same as the map path's.
TEST(DxfCompactEntities, PointsWhoseHandlesDoNotFitAPackedPointStayMaps) {
    const Pairs entities = {
        {0, "POINT"},    {5, "41"},   {8, "PTS"},  {10, "10"},    {20, "20"},    {30, "0"},
        {0, "POINT"},    {5, "42"},   {8, "PTS"},  {10, "30"},    {20, "40"},    {30, "1.5"},
        {0, "POLYLINE"}, {5, "60"},   {8, "PLOT"}, {66, "1"},     {70, "1"},     {0, "VERTEX"},
        {5, "61"},       {8, "PLOT"}, {10, "20"},  {20, "30"},    {0, "VERTEX"}, {5, "62"},
        {8, "PLOT"},     {10, "120"}, {20, "40"},  {42, "0.5"},   {0, "VERTEX"}, {5, "63"},
        {8, "PLOT"},     {10, "150"}, {20, "160"}, {0, "SEQEND"}, {5, "65"},     {8, "PLOT"}};
    struct Seed {
        const char* what;
        const char* handseed;
        std::size_t packed;
    };
    // The layers and the model space's block header take handles from the seed on; so do the
    // owners of the vertices when the polyline has none of its own. 7FFFFFFF is the last handle
    // that fits. Packed: two points, three vertices and the polyline's sequence end.
    for (const Seed& seed :
         {Seed{"small handles", "200", 6}, Seed{"the last that fit", "7FFFFF00", 6},
          Seed{"handles beyond 4 bytes", "100000000", 0}}) {
        Pairs pairs = drawing(entities);
        pairs[3].second = seed.handseed;
        const std::vector<std::uint8_t> bytes = asciiDxf(pairs);
        const Json maps = readDxf(bytes);
        Json packed = readDxfDrawing(bytes).toPackedObjectList();
        std::size_t inRuns = 0;
        for (const Json& record : packed["OBJECTS"]) {
            if (isCadPointRun(record)) inRuns += cadPointRun(record).size();
        }
        EXPECT_EQ(inRuns, seed.packed) << seed.what;
        EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump())
            << seed.what;
        cad::CadViewEdits edits;
        edits.darkBackground = false;
        const CadDrawing fromMaps = buildCadDrawing(maps, edits);
        const CadDrawing fromPacked = buildCadDrawing(std::move(packed), edits);
        expectSameModel(fromPacked, fromMaps, seed.what, {"65", "96", "97"});
        const auto stored = std::make_shared<const Json>(fromPacked.toJson());
        EXPECT_EQ(writtenCadForm(*stored).dump(), writtenCadForm(fromMaps.toJson()).dump())
            << seed.what;
    }
}

// A polyline's long vertex list is held packed and read as its references: the polyline is drawn,
// hit and bounded alike, and written with the same list.
TEST(DxfCompactEntities, ALongVertexListIsHeldPackedAndReadAsItsReferences) {
    Pairs entities = {{0, "POLYLINE"}, {5, "60"}, {8, "PLOT"}, {66, "1"}, {70, "1"}};
    for (int i = 0; i < 80; ++i) {
        const double angle = 2 * std::numbers::pi * i / 80;
        char handle[16];
        std::snprintf(handle, sizeof handle, "%X", 0x100 + i);
        entities.insert(entities.end(), {{0, "VERTEX"},
                                         {5, handle},
                                         {8, "PLOT"},
                                         {10, std::to_string(120 + 90 * std::cos(angle))},
                                         {20, std::to_string(120 + 90 * std::sin(angle))}});
        if (i % 10 == 0) entities.push_back({42, "0.25"});
    }
    entities.insert(entities.end(), {{0, "SEQEND"}, {5, "61"}, {8, "PLOT"}});
    const std::vector<std::uint8_t> bytes = asciiDxf(drawing(entities));
    const Json maps = readDxf(bytes);
    Json packed = readDxfDrawing(bytes).toPackedObjectList();
    std::size_t lists = 0;
    for (const Json& record : packed["OBJECTS"]) {
        // The POLYLINE's header is packed, its vertex list with it.
        if (isCadPolyline2dRun(record)) {
            forEachCadPolyline2d(record, [&lists](const CadPackedPolyline2d& header) {
                if (header.packedVertexList == 0) return;
                ++lists;
                EXPECT_EQ(header.vertexHandles().size(), 80u);
            });
            continue;
        }
        if (const auto vertex = record.find("vertex");
            vertex != record.end() && isCadReferenceList(*vertex)) {
            ++lists;
            EXPECT_EQ(cadReferenceCount(*vertex), 80u);
        }
    }
    EXPECT_EQ(lists, 1u);
    EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump());
    cad::CadViewEdits edits;
    edits.darkBackground = false;
    const CadDrawing fromMaps = buildCadDrawing(maps, edits);
    const CadDrawing fromPacked = buildCadDrawing(std::move(packed), edits);
    expectSameModel(fromPacked, fromMaps, "the opening's model", {"96"});
    // A tap on the outline finds the polyline.
    const CadPoint onOutline = fromMaps.toPage({210, 120});
    EXPECT_EQ(cadEntityAt(fromPacked, onOutline, 2.0), std::optional<std::string>("96"));
    EXPECT_EQ(fromPacked.packedMaps->made(), 0u);
    const auto stored = std::make_shared<const Json>(fromPacked.toJson());
    EXPECT_EQ(writtenCadForm(*stored).dump(), writtenCadForm(fromMaps.toJson()).dump());
    EXPECT_EQ(unpackedCadForm(*stored).dump(), fromMaps.toJson().dump());
}

// Old-style 2D POLYLINE headers are held packed in the editor's opening: every reading of them
// (the object list they unpack to, the model over them, its snapping points, bounds, hits and
// painting, the stored form and the text a save writes) is the map path's, with no map made on
// the way. A header with a key of its own (a linetype, a thickness) or of another kind (3D)
// stays a map, and its keys survive a save.
TEST(DxfPackedPolylineHeaders, ReadAndWriteAsTheirMaps) {
    const auto vertex = [](const char* handle, const char* layer, const char* x, const char* y) {
        return Pairs{{0, "VERTEX"}, {5, handle}, {8, layer}, {10, x}, {20, y}};
    };
    const auto join = [](std::initializer_list<Pairs> parts) {
        Pairs out;
        for (const Pairs& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // A point painted in every drawing, so that the painting is compared on something.
    const Pairs point = {{0, "POINT"}, {5, "90"}, {8, "0"}, {10, "5"}, {20, "5"}, {30, "0"}};
    struct Case {
        const char* what;
        Pairs entities;
        std::size_t packed;             // headers held packed
        const char* keptKey = nullptr;  // a key of a header that stays a map, written by a save
    };
    const std::vector<Case> cases = {
        {"closed, with bulges, widths, elevation and curve type",
         join({{{0, "POLYLINE"},
                {5, "60"},
                {8, "PLOT"},
                {66, "1"},
                {70, "1"},
                {30, "2.5"},
                {40, "0.25"},
                {41, "0.75"},
                {75, "5"}},
               vertex("61", "PLOT", "20", "30"),
               {{42, "0.5"}},
               vertex("62", "PLOT", "120", "40"),
               vertex("63", "PLOT", "150", "160"),
               {{42, "-0.25"}},
               {{0, "SEQEND"}, {5, "64"}, {8, "PLOT"}},
               point}),
         1},
        {"open, no bulges",
         join({{{0, "POLYLINE"}, {5, "60"}, {8, "PLOT"}, {66, "1"}, {70, "0"}},
               vertex("61", "PLOT", "10", "10"),
               vertex("62", "PLOT", "90", "10"),
               vertex("63", "PLOT", "90", "70"),
               {{0, "SEQEND"}, {5, "64"}, {8, "PLOT"}},
               point}),
         1},
        {"one vertex",
         join({{{0, "POLYLINE"}, {5, "60"}, {8, "PLOT"}, {66, "1"}, {70, "1"}},
               vertex("61", "PLOT", "40", "50"),
               {{0, "SEQEND"}, {5, "62"}, {8, "PLOT"}},
               point}),
         1},
        {"no vertex, no sequence end",
         join({{{0, "POLYLINE"}, {5, "60"}, {8, "PLOT"}, {66, "1"}, {70, "0"}}, point}), 1},
        {"several layers and colours, one after another",
         join({{{0, "POLYLINE"}, {5, "60"}, {8, "PLOT"}, {62, "3"}, {66, "1"}, {70, "1"}},
               vertex("61", "PLOT", "10", "10"),
               vertex("62", "PLOT", "60", "10"),
               vertex("63", "PLOT", "60", "60"),
               {{0, "SEQEND"}, {5, "64"}, {8, "PLOT"}},
               {{0, "POLYLINE"}, {5, "70"}, {8, "ROAD"}, {66, "1"}, {70, "0"}},
               vertex("71", "ROAD", "0", "100"),
               vertex("72", "ROAD", "200", "110"),
               {{0, "SEQEND"}, {5, "73"}, {8, "ROAD"}},
               {{0, "POLYLINE"}, {5, "80"}, {8, "0"}, {62, "1"}, {66, "1"}, {70, "1"}},
               vertex("81", "0", "150", "150"),
               vertex("82", "0", "190", "150"),
               vertex("83", "0", "170", "190"),
               {{0, "SEQEND"}, {5, "84"}, {8, "0"}},
               point}),
         3},
        {"a header with a linetype and a thickness of its own",
         join({{{0, "POLYLINE"},
                {5, "60"},
                {8, "PLOT"},
                {6, "DASHED"},
                {39, "1.5"},
                {66, "1"},
                {70, "1"}},
               vertex("61", "PLOT", "20", "30"),
               vertex("62", "PLOT", "120", "40"),
               vertex("63", "PLOT", "150", "160"),
               {{0, "SEQEND"}, {5, "64"}, {8, "PLOT"}},
               point}),
         0, "\"ltype_name\":\"DASHED\",\"thickness\":1.5"},
        {"a 3D polyline",
         join({{{0, "POLYLINE"}, {5, "60"}, {8, "PLOT"}, {66, "1"}, {70, "8"}},
               {{0, "VERTEX"}, {5, "61"}, {8, "PLOT"}, {10, "20"}, {20, "30"}, {30, "4"}},
               {{0, "VERTEX"}, {5, "62"}, {8, "PLOT"}, {10, "120"}, {20, "40"}, {30, "5"}},
               {{0, "SEQEND"}, {5, "63"}, {8, "PLOT"}},
               point}),
         0, "\"entity\":\"POLYLINE_3D\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes = asciiDxf(drawing(c.entities));
        const Json maps = readDxf(bytes);
        Json packed = readDxfDrawing(bytes).toPackedObjectList();
        std::size_t headers = 0;
        std::set<std::string> bounded;
        for (const Json& record : packed["OBJECTS"]) {
            if (!isCadPolyline2dRun(record)) continue;
            forEachCadPolyline2d(record, [&](const CadPackedPolyline2d& header) {
                ++headers;
                bounded.insert(std::to_string(header.handle));
            });
        }
        EXPECT_EQ(headers, c.packed);
        EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), maps["OBJECTS"].dump());

        cad::CadViewEdits edits;
        edits.darkBackground = false;
        const CadDrawing fromMaps = buildCadDrawing(maps, edits);
        const CadDrawing fromPacked = buildCadDrawing(std::move(packed), edits);
        bounded.insert("144");  // the point
        expectSameModel(fromPacked, fromMaps, "the opening's model", bounded);
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
            // The packed drawing as painted, to look at.
            QImage image(260, 260, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter canvas(&image);
            CadPainter(fromPacked).paintLayer(canvas, QRectF(0, 0, 260, 260), 1.0);
            canvas.end();
            image.save(dir + QStringLiteral("/packed-polyline-header-%1.png")
                                 .arg(static_cast<int>(&c - cases.data())));
        }
        const auto stored = std::make_shared<const Json>(fromPacked.toJson());
        const std::string written = encodeJsonText(writtenCadForm(fromMaps.toJson()));
        EXPECT_EQ(encodeJsonText(writtenCadForm(*stored)), written);
        // What a save writes, a piece at a time.
        std::string saved;
        appendWrittenCadFormText(saved, *stored);
        EXPECT_EQ(saved, written);
        if (c.keptKey) {
            EXPECT_NE(saved.find(c.keptKey), std::string::npos) << saved;
        }
        expectSameModel(cadDrawingOverStored(stored), fromMaps, "the workspace's model", bounded);
    }
}

// An R12 drawing as survey programs write one: its layers listed with handles, a model space
// block (unless `modelSpace` is false: the reader then makes up its header, and the header's
// handle) and every entity with a handle of its own.
Pairs listedLayersDrawing(const Pairs& entities, bool modelSpace = true) {
    Pairs pairs = {{0, "SECTION"}, {2, "HEADER"}, {9, "$HANDSEED"}, {5, "200"},  {0, "ENDSEC"},
                   {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},     {2, "LAYER"}};
    for (const auto& [handle, name] : {std::pair{"10", "PLOT"}, std::pair{"11", "ROAD"}}) {
        pairs.insert(pairs.end(), {{0, "LAYER"}, {5, handle}, {2, name}, {70, "0"}, {62, "7"}});
    }
    pairs.insert(pairs.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}});
    if (modelSpace) {
        pairs.insert(pairs.end(), {{0, "SECTION"},
                                   {2, "BLOCKS"},
                                   {0, "BLOCK"},
                                   {5, "20"},
                                   {8, "0"},
                                   {2, "$MODEL_SPACE"},
                                   {70, "0"},
                                   {10, "0"},
                                   {20, "0"},
                                   {30, "0"},
                                   {3, "$MODEL_SPACE"},
                                   {0, "ENDBLK"},
                                   {5, "21"},
                                   {8, "0"},
                                   {0, "ENDSEC"}});
    }
    pairs.insert(pairs.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return pairs;
}

TEST(DxfPackedPolylineHeaders, AreHeldPackedFromTheCloseOfTheirSequences) {
    const auto header = [](const char* handle, Pairs more = {}) {
        Pairs out = {{0, "POLYLINE"}, {8, "PLOT"}, {66, "1"}};
        if (handle) out.insert(out.begin() + 1, {5, handle});
        out.insert(out.end(), more.begin(), more.end());
        return out;
    };
    const auto vertex = [](const char* handle, const char* x, const char* y, Pairs more = {}) {
        Pairs out = {{0, "VERTEX"}, {8, "PLOT"}, {10, x}, {20, y}};
        if (handle) out.insert(out.begin() + 1, {5, handle});
        out.insert(out.end(), more.begin(), more.end());
        return out;
    };
    const auto join = [](std::initializer_list<Pairs> parts) {
        Pairs out;
        for (const Pairs& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const Pairs line = {{0, "LINE"}, {5, "90"},  {8, "ROAD"}, {10, "0"},
                        {20, "0"},   {11, "50"}, {21, "5"}};
    const Pairs seqend = {{0, "SEQEND"}, {5, "69"}, {8, "PLOT"}};
    // An outline of one vertex more than a header is packed with as its sequence closes.
    Pairs longOutline = header("60", {{70, "1"}});
    for (std::size_t i = 0; i <= kDxfPolylinePackedAtCloseUpTo; ++i) {
        const std::string at = std::to_string(i);
        const Pairs more =
            vertex(nullptr, at.c_str(), at.c_str(), {{42, i % 3 == 0 ? "0.5" : "0"}});
        longOutline.insert(longOutline.end(), more.begin(), more.end());
    }
    struct Case {
        const char* what;
        Pairs entities;
        std::size_t packedAtClose;  // 2D headers the decoded drawing holds packed
        std::size_t packedInList;   // 2D headers the editor's list holds packed
        bool modelSpace = true;
    };
    const std::vector<Case> cases = {
        {"closed, with bulges, widths, elevation and curve type",
         join({header("60", {{70, "1"}, {30, "2.5"}, {40, "0.25"}, {41, "0.75"}, {75, "5"}}),
               vertex("61", "20", "30", {{42, "0.5"}}), vertex("62", "120", "40"),
               vertex("63", "150", "160", {{42, "-0.25"}}), seqend, line}),
         1, 1},
        {"two open ones with a line between",
         join({header("60", {{70, "0"}}),
               vertex("61", "10", "10"),
               vertex("62", "90", "10"),
               seqend,
               line,
               header("70", {{70, "0"}}),
               vertex("71", "0", "100"),
               vertex("72", "200", "110"),
               vertex("73", "210", "150"),
               {{0, "SEQEND"}, {5, "74"}, {8, "PLOT"}}}),
         2, 2},
        {"one vertex", join({header("60", {{70, "1"}}), vertex("61", "40", "50"), seqend, line}), 1,
         1},
        {"no vertex, its sequence closed by the next entity",
         join({header("60", {{70, "0"}}), line}), 1, 1},
        {"a vertex with widths of its own among plain ones",
         join({header("60", {{70, "1"}}), vertex("61", "10", "10"),
               vertex("62", "60", "10", {{40, "0.5"}, {41, "0.25"}}), vertex("63", "60", "60"),
               seqend, line}),
         1, 1},
        {"a sequence end with a linetype of its own",
         join({header("60", {{70, "1"}}),
               vertex("61", "10", "10"),
               vertex("62", "60", "10"),
               {{0, "SEQEND"}, {5, "69"}, {8, "PLOT"}, {6, "DASHED"}},
               line}),
         1, 1},
        {"the section ends inside its sequence",
         join(
             {line, header("60", {{70, "0"}}), vertex("61", "10", "10"), vertex("62", "60", "10")}),
         1, 1},
        // Handles the reader makes up are fixed in the packed header once the drawing's are known.
        {"vertices without handles",
         join({header("60", {{70, "1"}}), vertex(nullptr, "10", "10"), vertex(nullptr, "60", "10"),
               vertex(nullptr, "60", "60"), seqend, line}),
         1, 1},
        {"a drawing without a model space block",
         join({header("60", {{70, "1"}}), vertex("61", "10", "10"), vertex("62", "60", "10"),
               vertex("63", "60", "60"), seqend, line}),
         1, 1, false},
        {"no handles at all, nor a model space block",
         join({header(nullptr, {{70, "1"}}),
               vertex(nullptr, "10", "10"),
               vertex(nullptr, "60", "10", {{42, "0.5"}}),
               vertex(nullptr, "60", "60"),
               {{0, "SEQEND"}, {8, "PLOT"}},
               header(nullptr, {{70, "0"}}),
               vertex(nullptr, "0", "100"),
               vertex(nullptr, "200", "110"),
               {{0, "SEQEND"}, {8, "PLOT"}},
               line}),
         2, 2, false},
        // The header's made-up owner comes above the file's largest handle, past what a packed
        // record holds: it goes back to its map, and stays one as the list is made.
        {"a made-up owner past 32 bits",
         join({header("60", {{70, "1"}}),
               vertex("61", "10", "10"),
               vertex("62", "60", "10", {{42, "0.5"}}),
               vertex("63", "60", "60"),
               seqend,
               header("70", {{70, "0"}}),
               vertex("71", "0", "100"),
               vertex("72", "200", "110"),
               {{0, "SEQEND"}, {5, "74"}, {8, "PLOT"}},
               line,
               {{0, "POINT"}, {5, "7FFFFFFF"}, {8, "ROAD"}, {10, "5"}, {20, "5"}}}),
         0, 0, false},
        {"a long outline, packed with the list", join({longOutline, seqend, line}), 0, 1},
        {"a header with a linetype of its own",
         join({header("60", {{70, "1"}, {6, "DASHED"}}), vertex("61", "10", "10"),
               vertex("62", "60", "10"), seqend, line}),
         0, 0},
        {"a 3D polyline",
         join({header("60", {{70, "8"}}), vertex("61", "10", "10", {{30, "4"}, {70, "32"}}),
               vertex("62", "60", "10", {{30, "5"}, {70, "32"}}), seqend, line}),
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes =
            asciiDxf(listedLayersDrawing(c.entities, c.modelSpace));
        const DxfDrawing decoded = readDxfDrawing(bytes);
        std::size_t packedAtClose = 0;
        for (const Json& record : decoded.records) packedAtClose += isCadPolyline2dRun(record);
        EXPECT_EQ(packedAtClose, c.packedAtClose);

        // The maps give each header its vertices in order, their points and bulges.
        const Json maps = readDxf(bytes);
        const Json& objects = maps["OBJECTS"];
        std::size_t headers = 0;
        for (const Json& polyline : objects) {
            if (polyline.value("entity", "") != "POLYLINE_2D") continue;
            ++headers;
            Json refs = Json::array();
            Json points = Json::array();
            Json bulges = Json::array();
            bool anyBulge = false;
            for (const Json& vertex : objects) {
                if (vertex.value("entity", "") != "VERTEX_2D" ||
                    vertex["ownerhandle"][2] != polyline["handle"][2]) {
                    continue;
                }
                refs.push_back(cadHandleRef(vertex["handle"][2].get<std::int64_t>(), 3));
                points.push_back(vertex["point"][0]);
                points.push_back(vertex["point"][1]);
                bulges.push_back(vertex["bulge"]);
                anyBulge = anyBulge || vertex["bulge"].get<double>() != 0;
            }
            EXPECT_EQ(polyline["vertex"], refs);
            EXPECT_EQ(polyline["points"], points);
            EXPECT_EQ(polyline.contains("bulges"), anyBulge);
            if (anyBulge) {
                EXPECT_EQ(polyline["bulges"], bulges);
            }
            for (const Json& end : objects) {
                if (end.value("entity", "") == "SEQEND" &&
                    end["ownerhandle"][2] == polyline["handle"][2]) {
                    EXPECT_EQ(polyline["seqend"],
                              cadHandleRef(end["handle"][2].get<std::int64_t>(), 3));
                }
            }
        }
        EXPECT_EQ(decoded.polylinePoints.size(), headers - c.packedAtClose);

        // The editor's list holds the headers packed and reads as the maps.
        Json packed = readDxfDrawing(bytes).toPackedObjectList();
        std::size_t packedInList = 0;
        for (const Json& record : packed["OBJECTS"]) {
            if (!isCadPolyline2dRun(record)) continue;
            forEachCadPolyline2d(record, [&](const CadPackedPolyline2d&) { ++packedInList; });
        }
        EXPECT_EQ(packedInList, c.packedInList);
        EXPECT_EQ(unpackedCadRecords(packed["OBJECTS"]).dump(), objects.dump());
        EXPECT_EQ(DxfDrawing(decoded).toObjectList().dump(), maps.dump());

        // The plots and lines handed on are those of the object list.
        const CadPlotsAndLines fromDrawing = cadPlotsAndLines(decoded, 1.0);
        const CadPlotsAndLines fromList = cadPlotsAndLines(maps, 1.0);
        const auto same = [](const std::vector<CadOutline>& a, const std::vector<CadOutline>& b) {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i].layer != b[i].layer || a[i].hiddenInFile != b[i].hiddenInFile ||
                    a[i].points.size() != b[i].points.size()) {
                    return false;
                }
                for (std::size_t j = 0; j < a[i].points.size(); ++j) {
                    if (a[i].points[j].x != b[i].points[j].x ||
                        a[i].points[j].y != b[i].points[j].y) {
                        return false;
                    }
                }
            }
            return true;
        };
        EXPECT_TRUE(same(fromDrawing.plots, fromList.plots));
        EXPECT_TRUE(same(fromDrawing.lines, fromList.lines));
        // Every drawing has its LINE beside its polylines, so the outlines are compared on some.
        EXPECT_FALSE(fromList.lines.empty());
    }
}

}  // namespace
}  // namespace quillmark::cad
