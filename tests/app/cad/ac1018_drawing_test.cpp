/*
 * Feeds drawings held as JSON, loaded from fixtures or built in place, to the DXF writer and
 * checks the bytes that come out. Most tests run exportCadDxf or writeCadDxf, split the result
 * with splitDxf and look up group codes section by section; some also read the bytes back with
 * readDxf and compare JSON. View edits such as deletions and new texts sit beside "source" in the
 * stored drawing, and those for single entities are keyed by the handle in decimal, so handle 0x23
 * is "35". They have to be in place before the export call.
 */
#include <gtest/gtest.h>

#include <map>

#include "ac1018_test_support.h"
#include "cad/cad_point_list.h"
#include "cad/cad_view_edits.h"
#include "tests/support/golden_file.h"

namespace quillmark::cad {
namespace {

using test::Json;
using test::Record;
using test::splitDxf;

// Kind -> count of the entities read back, by the space that owns them.
std::map<std::string, int> countKinds(const Json& list, bool paper) {
    std::map<std::string, int> counts;
    for (const Json& r : list["OBJECTS"]) {
        if (!r.contains("entity") || r.value("entity", "") == "SEQEND") continue;
        // An entmode of 1 is paper space and any other nonzero value falls to the other count. A
        // record with 0 or no entmode enters neither, so the two maps together may hold fewer
        // entities than the list.
        if ((r.value("entmode", 0) == 1) == paper && r.value("entmode", 0) != 0) {
            ++counts[r["entity"].get<std::string>()];
        }
    }
    return counts;
}

// Returns the first layer with exactly this name, or null. The pointer leads into the list passed
// in, so that list must outlive it and stay unchanged.
const Json* layerNamed(const Json& list, const std::string& name) {
    for (const Json& r : list["OBJECTS"]) {
        if (r.value("object", "") == "LAYER" && r.value("name", "") == name) return &r;
    }
    return nullptr;
}

TEST(Ac1018Drawing, ARoundTripThroughTheReaderKeepsGeometryTextsBlocksAndLayers) {
    const Json stored = test::storedFixture();
    // The last argument is the unit code; it comes back below as INSUNITS 6.
    const DxfExportResult result = exportCadDxf(std::nullopt, stored, 6);
    // The block's attribute definition comes from the reader without its insertion point.
    EXPECT_EQ(result.skipped, 1);
    const Json back = readDxf(result.bytes);
    const Json source = stored["source"];
    EXPECT_EQ(countKinds(back, false), countKinds(source, false));
    EXPECT_EQ(countKinds(back, true), (std::map<std::string, int>{{"LINE", 1}}));
    EXPECT_EQ(back["HEADER"].value("INSUNITS", 0), 6);

    // Geometry and texts, entity by entity in the order written.
    const auto keysOf = [](const Json& record) {
        // Only keys the record has are copied, so a key lost or gained in the round trip makes the
        // two sides differ. Handles, layers and colours are not among the keys and are not
        // compared here.
        Json kept = Json::object();
        for (const char* key :
             {"entity", "start",  "end",        "center", "radius",   "start_angle", "end_angle",
              "points", "bulges", "flag",       "point",  "bulge",    "corner1",     "corner4",
              "ins_pt", "height", "text_value", "text",   "rotation", "tag"}) {
            // The reader keeps points flat, the stored form nests them.
            if (record.contains(key)) {
                kept[key] =
                    std::string(key) == "points" ? nestedCadPoints(record[key]) : record[key];
            }
        }
        return kept;
    };
    // Arrays compare element by element, so the order of the model-space entities counts as well
    // as their content.
    Json before = Json::array();
    Json after = Json::array();
    for (const Json& r : source["OBJECTS"]) {
        if (r.contains("entity") && r.value("entmode", 0) == 2) before.push_back(keysOf(r));
    }
    for (const Json& r : back["OBJECTS"]) {
        if (r.contains("entity") && r.value("entmode", 0) == 2) after.push_back(keysOf(r));
    }
    // A fixed count keeps the comparison from passing on two empty lists.
    ASSERT_EQ(before.size(), 17u);  // with attributes, vertices and sequence ends
    EXPECT_EQ(after, before);

    // The block keeps its circle and is marked as holding attribute definitions.
    const Json blocks = test::recordsOfKind(back, "BLOCK_HEADER");
    // The model and paper space blocks come first, which puts the drawing's own block at index 2.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2].value("name", ""), "MARK");
    EXPECT_EQ(blocks[2]["base_pt"], Json::array({1.0, 1.0, 0.0}));
    const Json inserts = test::recordsOfKind(back, "INSERT");
    ASSERT_EQ(inserts.size(), 1u);
    // Element 2 of a handle array is the handle's value, so this checks that the reference still
    // points at the MARK block after writing and reading.
    EXPECT_EQ(inserts[0]["block_header"][2], blocks[2]["handle"][2]);
    const auto w = splitDxf(result.bytes);
    const auto blockRecords = w.in("BLOCKS", "BLOCK");
    ASSERT_EQ(blockRecords.size(), 3u);
    // The flag is 2 although the attribute definition itself was counted as skipped above.
    EXPECT_EQ(blockRecords[2].get(70), "2");
    EXPECT_EQ(w.in("BLOCKS", "CIRCLE").size(), 1u);

    for (const auto& [name, index] :
         {std::pair{"PLOTS", 3}, std::pair{"Roads", 1}, std::pair{"HIDDEN_NOTES", 5}}) {
        const Json* layer = layerNamed(back, name);
        ASSERT_TRUE(layer) << name;
        EXPECT_EQ((*layer)["color"]["index"], index) << name;
    }
    // Each handle once, all below the seed.
    std::set<std::string> handles;
    for (const auto& [section, r] : w.records) {
        // The header gives the seed itself under group 5. Taken in here, it would be compared with
        // itself and fail the "less than" check.
        if (section == "HEADER") continue;
        for (const auto& [code, value] : r.groups) {
            // Group 105 carries the handle in DIMSTYLE table records, where other records use
            // group 5. Both go into one set, so a clash between the two kinds is found too.
            if (code == 5 || code == 105) {
                EXPECT_TRUE(handles.insert(value).second) << value;
                EXPECT_LT(std::stoll(value, nullptr, 16),
                          std::stoll(w.header("$HANDSEED", 5), nullptr, 16));
            }
        }
    }
    // Model-space extents: the 2D polyline on the right, the circle on the left.
    EXPECT_EQ(w.header("$EXTMIN", 10), "-4.5");
    EXPECT_EQ(w.header("$EXTMAX", 10), "45.0");
}

TEST(Ac1018Drawing, TheUsersViewEditsReachTheFile) {
    // The edits are laid over the stored drawing in several ways: maps keyed by entity handle or
    // layer name, a list of deleted handles, a mark on the record, and a change to the geometry
    // itself.
    Json stored = test::storedFixture();
    stored["visibility"]["HIDDEN_NOTES"] = false;
    stored["deletedHandles"] = Json::array({"55"});  // the first road line
    stored["entityColors"]["58"] = "#FF0000";        // the circle
    stored["layerColors"]["Roads"] = "#0000FF";
    stored["textOverrides"]["61"] = "\u09AA\u09CD\u09B2\u099F\n\u09E7\u09E8";
    stored["textOverrides"]["63"] = "a\r\nb";
    stored["textProperties"]["62"] = Json{{"height", 2}, {"rotation", 0.5}};
    // Text 61 gets both a Unicode override and this font mark, and is expected in the style
    // QUILLMARK_UNICODE. Text 62 has neither and stays in Standard.
    for (Json& r : stored["source"]["OBJECTS"]) {
        if (r.value("entity", "") == "TEXT" && r["handle"][2] == 61) {
            r["quillmarkOriginalFont"] = "SutonnyMJ";
        }
    }
    // Scales the circle by 2 about (0, 0) in the stored geometry, so it has to run before the
    // export. The circle's left edge at -4.5 in the round trip above fits centre x -3 and radius
    // 1.5; doubled, they are the -6.0 and 3.0 checked below.
    cad::transformCadEntities(cad::storedCadGeometryParts(stored), {"58"}, {0, 0}, 2.0);

    const DxfExportResult result = writeCadDxf({{"drawing", stored}, {"unitCode", 6}});
    const auto w = splitDxf(result.bytes);

    const auto lines = w.in("ENTITIES", "LINE");
    ASSERT_EQ(lines.size(), 2u);  // one road line left, and the paper-space line
    EXPECT_EQ(lines[0].get(20), "5.0");
    EXPECT_EQ(lines[0].get(62), "4");
    // Group 67 with value 1 marks paper space; that line is written after the model-space one.
    EXPECT_EQ(lines[1].get(67), "1");

    const Record circle = w.in("ENTITIES", "CIRCLE").at(0);
    // One override gives two groups: the palette index 1 for red, and the full colour as a decimal
    // number, 0xFF0000 = 16711680.
    EXPECT_EQ(circle.get(62), "1");
    EXPECT_EQ(circle.get(420), "16711680");
    EXPECT_EQ(circle.get(10), "-6.0");
    EXPECT_EQ(circle.get(20), "8.0");
    EXPECT_EQ(circle.get(40), "3.0");

    const auto texts = w.in("ENTITIES", "TEXT");
    ASSERT_EQ(texts.size(), 2u);
    // Letters outside ASCII are written as \U+ escapes with four hex digits. The line break in the
    // override becomes a space, because a TEXT holds a single line.
    EXPECT_EQ(texts[0].get(1), "\\U+09AA\\U+09CD\\U+09B2\\U+099F \\U+09E7\\U+09E8");
    EXPECT_EQ(texts[0].get(7), "QUILLMARK_UNICODE");
    EXPECT_EQ(texts[1].get(1), "note");
    EXPECT_EQ(texts[1].get(7), "Standard");
    // Height and rotation come from the user's properties while the wording stays as stored. The
    // rotation is kept in radians and written in degrees, so 0.5 becomes about 28.65.
    EXPECT_EQ(texts[1].get(40), "2.0");
    EXPECT_EQ(texts[1].get(50), formatDxfReal(0.5 * 180 / 3.141592653589793));
    // A paragraph can keep its break: the pair \r\n turns into one \P, not two.
    EXPECT_EQ(w.in("ENTITIES", "MTEXT").at(0).get(1), "a\\Pb");

    for (const Record& layer : w.in("TABLES", "LAYER")) {
        if (layer.get(2) == "HIDDEN_NOTES") {
            // A negative colour index means the layer is switched off. The index 5 is kept behind
            // the sign, so switching it on again restores the colour.
            EXPECT_EQ(layer.get(62), "-5");
        }
        if (layer.get(2) == "Roads") {
            EXPECT_EQ(layer.get(62), "5");
            EXPECT_EQ(layer.get(420), "255");
        }
        // This layer has no edit and keeps its index, which shows that the changes do not spill
        // over to other layers.
        if (layer.get(2) == "PLOTS") {
            EXPECT_EQ(layer.get(62), "3");
        }
    }

    // The app's reader gets the edited text back as Unicode.
    const Json back = readDxf(result.bytes);
    const Json backTexts = test::recordsOfKind(back, "TEXT");
    ASSERT_EQ(backTexts.size(), 2u);
    EXPECT_EQ(backTexts[0].value("text_value", ""), "\u09AA\u09CD\u09B2\u099F \u09E7\u09E8");
}

// Wraps records in the smallest stored drawing the exporter takes, with no view edits. Tests that
// need edits add them to the returned value.
Json entityDrawing(Json objects) {
    return Json{{"source", {{"OBJECTS", std::move(objects)}}}};
}

TEST(Ac1018Drawing, EntityRecordsFollowTheirRules) {
    // Element 2, the value 0x10, matches the handle of the LAYER record below, so entities with
    // this reference should be written on layer "L".
    const Json layerRef = {5, 1, 0x10, 0x10};
    const Json objects = Json::array({
        Json{{"object", "LAYER"}, {"name", "L"}, {"handle", {0, 1, 0x10}}},
        Json{{"entity", "SPLINE"}, {"handle", {0, 1, 0x20}}},
        Json{{"entity", "LINE"}, {"handle", {0, 1, 0x21}}, {"start", {0, 0}}},
        Json{{"entity", "CIRCLE"}, {"handle", {0, 1, 0x22}}, {"center", {0, 0}}, {"radius", 0}},
        Json{{"entity", "ELLIPSE"},
             {"handle", {0, 1, 0x23}},
             {"center", {1, 1}},
             {"sm_axis", {3, 4}},
             {"axis_ratio", 1},
             {"extrusion", {0, 0, -1}}},
        Json{{"entity", "ELLIPSE"},
             {"handle", {0, 1, 0x24}},
             {"center", {1, 1}},
             {"sm_axis", {3, 4}},
             {"axis_ratio", 1.5}},
        Json{{"entity", "SOLID"},
             {"handle", {0, 1, 0x25}},
             {"corner1", {0, 0, 3}},
             {"corner2", {1, 0}},
             {"corner3", {1, 1}},
             {"layer", layerRef}},
        Json{{"entity", "LWPOLYLINE"}, {"handle", {0, 1, 0x26}}, {"points", {{0, 0}}}},
        Json{{"entity", "LWPOLYLINE"},
             {"handle", {0, 1, 0x27}},
             {"flag", 768},
             {"points", {{0, 0}, {1, 0}}},
             {"widths", {Json{{"start", 0.1}, {"end", 0.2}}, {}}},
             {"ltype_flags", 1},
             {"invisible", true},
             {"color", 0}},
        Json{{"entity", "POLYLINE_2D"}, {"handle", {0, 1, 0x28}}, {"layer", layerRef}, {"flag", 1}},
        Json{{"entity", "VERTEX_2D"},
             {"handle", {0, 1, 0x29}},
             {"ownerhandle", {4, 1, 0x28, 0x28}},
             {"point", {0, 0}},
             {"bulge", 0.25}},
        Json{{"entity", "VERTEX_2D"},
             {"handle", {0, 1, 0x2A}},
             {"ownerhandle", {4, 1, 0x28, 0x28}},
             {"point", {5, 0}}},
        Json{{"entity", "ARC"},
             {"handle", {0, 1, 0x2B}},
             {"entmode", 1},
             {"center", {0, 0}},
             {"radius", 1},
             {"start_angle", 0},
             {"end_angle", 3.141592653589793}},
        Json{{"entity", "POINT"}, {"handle", {0, 1, 0x2C}}, {"x", 9}, {"y", 9}, {"color", -5}},
    });
    const DxfExportResult result = exportCadDxf(std::nullopt, entityDrawing(objects), 0);
    // SPLINE, the LINE without an end, the flat circle, the wide ellipse, the one-point polyline.
    EXPECT_EQ(result.skipped, 5);
    const auto w = splitDxf(result.bytes);
    std::vector<std::string> kinds;
    for (const Record& r : w.in("ENTITIES")) kinds.push_back(r.type);
    // Two things differ from the source order. The ARC stands before the POINT there but is
    // written last because it lies in paper space, and the SEQEND has no source record: the writer
    // adds it to close the polyline's vertices.
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"SECTION", "ELLIPSE", "SOLID", "LWPOLYLINE", "POLYLINE",
                                        "VERTEX", "VERTEX", "SEQEND", "POINT", "ARC", "ENDSEC"}));
    const Record ellipse = w.in("ENTITIES", "ELLIPSE").at(0);
    EXPECT_EQ(ellipse.get(230), "-1.0");
    // No angles were given, so the end parameter is 2 pi and the ellipse is a full one.
    EXPECT_EQ(ellipse.get(42), "6.283185307179586");
    const Record solid = w.in("ENTITIES", "SOLID").at(0);
    EXPECT_EQ(solid.get(8), "L");
    // The solid has three corners. The fourth repeats the third, giving x 1.0, but its z is 3.0,
    // the height given with the first corner.
    EXPECT_EQ(solid.get(13), "1.0");
    EXPECT_EQ(solid.get(33), "3.0");
    const Record poly = w.in("ENTITIES", "LWPOLYLINE").at(0);
    // The stored flag 768 is 512 + 256, while the written value is 129 = 128 + 1, in DXF a closed
    // polyline with its linetype running on through the vertices. The bits are translated, not
    // copied.
    EXPECT_EQ(poly.get(70), "129");
    EXPECT_EQ(poly.get(6), "ByBlock");
    EXPECT_EQ(poly.get(60), "1");
    // Colour 0 means "by block" and is written out; leaving it off would mean "by layer".
    EXPECT_EQ(poly.get(62), "0");
    // The end width of the first vertex. The second vertex has an empty width entry, which must
    // not stop the polyline from being written.
    EXPECT_EQ(poly.get(41), "0.2");
    const auto vertices = w.in("ENTITIES", "VERTEX");
    // The vertices name no layer themselves and take the one of their polyline, as does the
    // closing SEQEND. Group 330 ties a vertex to the polyline's written handle.
    EXPECT_EQ(vertices[0].get(8), "L");
    EXPECT_EQ(vertices[0].get(42), "0.25");
    EXPECT_EQ(vertices[0].get(330), w.in("ENTITIES", "POLYLINE").at(0).get(5));
    EXPECT_EQ(w.in("ENTITIES", "SEQEND").at(0).get(8), "L");
    // On an entity the sign is dropped, -5 becoming 5, unlike on a layer, where it stands for
    // "off".
    EXPECT_EQ(w.in("ENTITIES", "POINT").at(0).get(62), "5");
    const Record arc = w.in("ENTITIES", "ARC").at(0);
    EXPECT_EQ(arc.get(67), "1");
    // Arc angles are stored in radians: pi is written as 180 degrees.
    EXPECT_EQ(arc.get(51), "180.0");
    // The paper-space arc does not widen the extents; the ellipse's axis length does.
    EXPECT_EQ(w.header("$EXTMIN", 10), "-4.0");
    EXPECT_EQ(w.header("$EXTMAX", 20), "9.0");
}

TEST(Ac1018Drawing, TextRecordsApplyAlignmentTagsAndLongParagraphs) {
    // A chunk holds at most 250 characters. The escape \U+0995 takes 7, and 244 + 7 = 251 is one
    // too many, so the first chunk ends after the 244 x's and the last one starts with the whole
    // escape.
    std::string longText(244, 'x');
    longText += "\u0995";  // its escape starts at position 244 and moves whole to the next chunk
    longText += std::string(10, 'y');
    const Json objects = Json::array({
        Json{{"object", "BLOCK_HEADER"}, {"name", "Door"}, {"handle", {0, 1, 0x10}}},
        Json{{"object", "BLOCK_HEADER"}, {"name", "DOOR"}, {"handle", {0, 1, 0x11}}},
        Json{{"entity", "ATTRIB"},
             {"handle", {0, 1, 0x20}},
             {"ownerhandle", {4, 1, 0x10, 0x10}},
             {"ins_pt", {1, 2}},
             {"text_value", "t"},
             {"vert_alignment", 2},
             {"horiz_alignment", 7},
             {"tag", ""}},
        Json{{"entity", "ATTDEF"},
             {"handle", {0, 1, 0x21}},
             {"ownerhandle", {4, 1, 0x11, 0x11}},
             {"ins_pt", {1, 2}},
             {"tag", "OWNER NAME"},
             {"prompt", "Who?"},
             {"flags", 18}},
        Json{{"entity", "MTEXT"},
             {"handle", {0, 1, 0x22}},
             {"ins_pt", {0, 0}},
             {"text", longText},
             {"attachment", 10},
             {"flow_dir", 2},
             {"linespace_style", 1},
             {"linespace_factor", 5}},
        Json{{"entity", "MTEXT"},
             {"handle", {0, 1, 0x23}},
             {"ins_pt", {0, 0}},
             {"text", std::string(250, 'z')},
             {"x_axis_dir", {0, 1}}},
        Json{{"entity", "TEXT"},
             {"handle", {0, 1, 0x24}},
             {"ins_pt", {0, 0}},
             {"text_value", "c"},
             {"horiz_alignment", 1},
             {"alignment_pt", {50, 60}}},
    });
    Json drawing = entityDrawing(objects);
    // The key "35" is handle 0x23, the second MTEXT. It gets a rotation of a quarter turn and a
    // height of 0, which does not count as a height.
    drawing["textProperties"]["35"] = Json{{"rotation", 1.5707963267948966}, {"height", 0}};
    const auto w = splitDxf(exportCadDxf(std::nullopt, drawing, 0).bytes);
    const auto blocks = w.in("BLOCKS", "BLOCK");
    ASSERT_EQ(blocks.size(), 4u);
    // Block names are compared without regard to case, so "DOOR" clashes with "Door" and gets a
    // number. The attribute definition it owns sets its flag to 2.
    EXPECT_EQ(blocks[3].get(2), "DOOR_1");
    EXPECT_EQ(blocks[3].get(70), "2");
    const Record text = w.in("BLOCKS", "TEXT").at(0);  // an ATTRIB outside a reference
    EXPECT_EQ(text.get(100, 2), "AcDbText");
    // Written as a TEXT, the record has its vertical alignment in group 73. The horizontal value 7
    // is out of range and is left off instead of being written.
    EXPECT_EQ(text.get(73), "2");
    EXPECT_FALSE(text.has(72));
    EXPECT_FALSE(text.has(2));
    const Record attdef = w.in("BLOCKS", "ATTDEF").at(0);
    // A tag can't contain spaces, so the space becomes an underscore.
    EXPECT_EQ(attdef.get(2), "OWNER_NAME");
    EXPECT_EQ(attdef.get(3), "Who?");
    // Of the stored flags 18 = 16 + 2 only the 2 is written.
    EXPECT_EQ(attdef.get(70), "2");

    const auto mtexts = w.in("ENTITIES", "MTEXT");
    ASSERT_EQ(mtexts.size(), 2u);
    // In an MTEXT the leading chunks go in group 3 and the last one in group 1. The other MTEXT,
    // at exactly 250 characters, fits in group 1 alone and has no group 3.
    EXPECT_EQ(mtexts[0].get(3), std::string(244, 'x'));
    EXPECT_EQ(mtexts[0].get(1), "\\U+0995" + std::string(10, 'y'));
    // Attachment 10 and flow direction 2 are not valid values and fall back to 1. The line spacing
    // factor 5 lies outside the allowed range, so group 44 is missing while the spacing style
    // stays.
    EXPECT_EQ(mtexts[0].get(71), "1");
    EXPECT_EQ(mtexts[0].get(72), "1");
    EXPECT_EQ(mtexts[0].get(73), "1");
    EXPECT_FALSE(mtexts[0].has(44));
    EXPECT_FALSE(mtexts[0].has(11));
    EXPECT_FALSE(mtexts[1].has(3));
    EXPECT_EQ(mtexts[1].get(1).size(), 250u);
    // The cosine of the quarter turn is a tiny number, not exactly 0. The stored direction (0, 1)
    // would give a plain zero, so this shows that the user's rotation was used in its place.
    EXPECT_EQ(mtexts[1].get(11), formatDxfReal(std::cos(1.5707963267948966)));
    EXPECT_EQ(mtexts[1].get(21), "1.0");
    EXPECT_EQ(mtexts[1].get(40), "1.0");
    const Record aligned = w.in("ENTITIES", "TEXT").at(0);
    EXPECT_EQ(aligned.get(72), "1");
    // With a horizontal alignment set, the alignment point is written in group 11 and also widens
    // the extents, hence the 60.0 below.
    EXPECT_EQ(aligned.get(11), "50.0");
    EXPECT_EQ(w.header("$EXTMAX", 20), "60.0");
}

// The view edits are stored under the drawing model's handle keys; the writer finds records by
// the same keys, also for a handle whose value is a real or a list that ends in nothing.
TEST(Ac1018Drawing, EditsFindRecordsUnderTheModelsHandleKeys) {
    // The y value serves as a name: it comes out as group 20, so the test can tell which lines
    // were written without relying on their handles.
    const auto lineWith = [](Json handle, double y) {
        return Json{{"entity", "LINE"}, {"handle", std::move(handle)}, {"start", {0, y}},
                    {"end", {1, y}}};
    };
    // In order: a handle whose value is a real, one that ends in null, an empty handle, and a
    // plain integer one. The last is not deleted and has to survive each round.
    const Json objects = Json::array({lineWith({0, 1, 5.0}, 1), lineWith({0, 1, nullptr}, 2),
                                      lineWith(Json::array(), 3), lineWith({0, 1, 0x30}, 4)});
    // The keys the model gives these records, which its deletions store.
    const CadDrawing model = buildCadDrawing(entityDrawing(objects)["source"]);
    std::vector<std::string> keys;
    for (const CadRecordRef& record : model.modelSpace) keys.push_back(cadHandleKeyOf(record));
    ASSERT_EQ(keys.size(), 4u);
    // Each round builds a new drawing, so one deletion is in force at a time. If two records
    // shared a key, more than one line would vanish and the comparison would fail.
    for (std::size_t deleted = 0; deleted < 3; ++deleted) {
        SCOPED_TRACE(keys[deleted]);
        Json drawing = entityDrawing(objects);
        drawing["deletedHandles"] = Json::array({keys[deleted]});
        const auto w = splitDxf(exportCadDxf(std::nullopt, drawing, 0).bytes);
        std::vector<std::string> written;
        for (const auto& line : w.in("ENTITIES", "LINE")) written.push_back(line.get(20));
        std::vector<std::string> expected = {"1.0", "2.0", "3.0", "4.0"};
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(deleted));
        EXPECT_EQ(written, expected);
    }
}

TEST(Ac1018Drawing, RoutingSendsFurtherLayoutsNowhereAndCountsThem) {
    const Json objects = Json::array({
        Json{{"object", "BLOCK_HEADER"}, {"name", "*Paper_Space0"}, {"handle", {0, 1, 0x10}}},
        Json{{"object", "BLOCK_HEADER"}, {"name", "*Paper_Space"}, {"handle", {0, 1, 0x11}}},
        Json{
            {"object", "LAYOUT"}, {"block_header", {5, 1, 0x11, 0x11}}, {"layout_name", "Sheet A"}},
        Json{{"entity", "LINE"},
             {"handle", {0, 1, 0x20}},
             {"ownerhandle", {4, 1, 0x10, 0x10}},
             {"start", {0, 0}},
             {"end", {1, 1}}},
        Json{{"entity", "SEQEND"}, {"handle", {0, 1, 0x21}}, {"ownerhandle", {4, 1, 0x10, 0x10}}},
        Json{{"entity", "LINE"},
             {"handle", {0, 1, 0x22}},
             {"entmode", 1},
             {"start", {0, 0}},
             {"end", {1, 1}}},
        Json{{"entity", "LINE"}, {"handle", {0, 1, 0x23}}, {"start", {0, 0}}, {"end", {1, 1}}},
    });
    Json drawing = entityDrawing(objects);
    drawing["deletedHandles"] = Json::array({"35"});
    const DxfExportResult result = exportCadDxf(std::nullopt, drawing, 0);
    EXPECT_EQ(result.skipped, 1);
    const auto w = splitDxf(result.bytes);
    const auto lines = w.in("ENTITIES", "LINE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].get(67), "1");
    // The sheet's name stands both in its layout record and in the dictionary that lists layouts,
    // and the two have to agree.
    EXPECT_EQ(w.in("OBJECTS", "LAYOUT").at(1).get(1, 1), "Sheet A");
    EXPECT_EQ(w.in("OBJECTS", "DICTIONARY").at(2).get(3, 1), "Sheet A");
}

}  // namespace
}  // namespace quillmark::cad

namespace quillmark::cad {
namespace {

using test::Json;
using test::splitDxf;

TEST(Ac1018Drawing, AReferenceWhoseAttributesAreDeletedHasNoSequence) {
    Json stored = test::storedFixture();
    stored["deletedHandles"] = Json::array({"66"});  // the reference's only attribute
    for (Json& r : stored["source"]["OBJECTS"]) {
        // A scale of 0 in y would flatten the block. The writer leaves that factor off, so group
        // 42 is missing and readers take the default of 1, while x keeps its 2.
        if (r.value("entity", "") == "INSERT") r["scale"] = Json::array({2, 0, 1});
    }
    const auto w = splitDxf(exportCadDxf(std::nullopt, stored, 0).bytes);
    const test::Record insert = w.in("ENTITIES", "INSERT").at(0);
    // Group 66 announces attributes followed by a SEQEND. With the only attribute deleted, the
    // flag, the ATTRIB and the SEQEND have to go together, or a reader would wait for records that
    // never come.
    EXPECT_FALSE(insert.has(66));
    EXPECT_EQ(insert.get(2), "MARK");
    EXPECT_EQ(insert.get(41), "2.0");
    EXPECT_FALSE(insert.has(42));
    // Compared with a tolerance because the angle is converted from radians.
    EXPECT_NEAR(std::stod(insert.get(50)), 30.0, 1e-9);
    EXPECT_TRUE(w.in("ENTITIES", "ATTRIB").empty());
    for (const test::Record& seqend : w.in("ENTITIES", "SEQEND")) {
        EXPECT_NE(seqend.get(330), insert.get(5));  // only the 2D polyline's
    }
}

}  // namespace
}  // namespace quillmark::cad

namespace quillmark::cad {
namespace {

using test::Json;
using test::splitDxf;

// A LINE of length 1 upwards from (x, 0).
Json unitLineAt(int handle, double x) {
    return Json{{"entity", "LINE"}, {"handle", {0, 1, handle}}, {"start", {x, 0}}, {"end", {x, 1}}};
}

TEST(Ac1018Drawing, BlocksStylesAndEntityChainsFromStoredDrawings) {
    Json chained = Json{{"object", "BLOCK_HEADER"},
                        {"name", "Chain"},
                        {"handle", {0, 1, 0x10}},
                        {"first_entity", {4, 1, 0x40, 0x40}},
                        {"last_entity", {4, 1, 0x41, 0x41}}};
    Json looped = Json{{"object", "BLOCK_HEADER"},
                       {"name", "A|B"},
                       {"handle", {0, 1, 0x11}},
                       {"first_entity", {4, 1, 0x50, 0x50}}};
    // The two lines name each other as next and the block gives no last entity. The walk has to
    // stop at a line it has already visited, or the export would never end.
    Json loopStart = unitLineAt(0x50, 5);
    loopStart["next_entity"] = Json::array({4, 1, 0x51, 0x51});
    Json loopEnd = unitLineAt(0x51, 6);
    loopEnd["next_entity"] = Json::array({4, 1, 0x50, 0x50});
    // This text refers to style 0x31, the one flagged as a shape file; the copy below refers to
    // 0x30, named "STANDARD" in the drawing.
    Json shapeText = {{"entity", "TEXT"},
                      {"handle", {0, 1, 0x60}},
                      {"ins_pt", {0, 0}},
                      {"text_value", "s"},
                      {"style", {5, 1, 0x31, 0x31}}};
    Json ownText = shapeText;
    ownText["handle"] = Json::array({0, 1, 0x61});
    ownText["style"] = Json::array({5, 1, 0x30, 0x30});
    const Json objects = Json::array({
        Json{{"object", "STYLE"},
             {"name", "STANDARD"},
             {"handle", {0, 1, 0x30}},
             {"font_file", "arial.ttf"}},
        Json{{"object", "STYLE"}, {"name", "Shapes"}, {"handle", {0, 1, 0x31}}, {"flag", 1}},
        chained,
        looped,
        Json{{"object", "BLOCK_HEADER"}, {"name", ""}, {"handle", {0, 1, 0x12}}},
        Json{{"object", "BLOCK_HEADER"}, {"name", "  "}, {"handle", {0, 1, 0x13}}},
        Json{{"object", "BLOCK_HEADER"}, {"name", "*U5"}, {"handle", {0, 1, 0x14}}},
        Json{{"object", "BLOCK_HEADER"}, {"name", "*Paper_Space"}, {"handle", {0, 1, 0x15}}},
        Json{{"object", "LAYOUT"}, {"block_header", {5, 1, 0x15, 0x15}}, {"layout_name", "model"}},
        unitLineAt(0x40, 1),  // follows first_entity in source order, no chain of its own
        unitLineAt(0x41, 2),  // last_entity
        unitLineAt(0x42, 3),  // after the chain: model space
        loopStart,
        loopEnd,
        shapeText,
        ownText,
    });
    const auto w =
        splitDxf(exportCadDxf(std::nullopt, {{"source", {{"OBJECTS", objects}}}}, 0).bytes);
    std::vector<std::string> names;
    std::vector<std::string> flags;
    for (const test::Record& block : w.in("BLOCKS", "BLOCK")) {
        names.push_back(block.get(2));
        flags.push_back(block.get(70));
    }
    // The drawing's own *Paper_Space does not appear twice. The bar in "A|B" becomes $0$, and the
    // empty and the blank name both turn into BLOCK, the second with a number. "*U5" keeps its
    // star and has flag 1, the mark of an anonymous block.
    EXPECT_EQ(names, (std::vector<std::string>{"*Model_Space", "*Paper_Space", "Chain", "A$0$B",
                                               "BLOCK", "BLOCK_1", "*U5"}));
    EXPECT_EQ(flags.back(), "1");
    // The chain's two lines live in their block, the loop's two in theirs; one line is left.
    EXPECT_EQ(w.in("BLOCKS", "LINE").size(), 4u);
    const auto lines = w.in("ENTITIES", "LINE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].get(10), "3.0");

    // One Standard style (the default's font), texts name the drawing's spelling; the shape-file
    // style is not a style for texts.
    const auto styles = w.in("TABLES", "STYLE");
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].get(3), "txt");
    const auto texts = w.in("ENTITIES", "TEXT");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].get(7), "Standard");
    EXPECT_EQ(texts[1].get(7), "STANDARD");
    // The stored layout name "model" differs from the fixed name Model only in case, so it is
    // replaced by Layout1.
    EXPECT_EQ(w.in("OBJECTS", "LAYOUT").at(1).get(1, 1), "Layout1");
}

}  // namespace
}  // namespace quillmark::cad

namespace quillmark::cad {
namespace {

using test::Json;

// A small drawing with its view edits, annotations and one map raster, written as it was before:
// the whole file byte for byte.
TEST(Ac1018Drawing, AFixedDrawingIsWrittenByteForByteAsBefore) {
    Json stored = test::storedDrawingOf(test::readFile(test::fixturePath("plots_feet.dxf")));
    stored["textOverrides"]["35"] = "\u09AA\u09CD\u09B2\u099F \u09E7";
    stored["layerColors"]["ROADS"] = "#0000FF";
    stored["deletedHandles"] = Json::array({"33"});
    // The annotations are DXF text in their own right. They hold whole-number coordinates, a value
    // with an exponent and letters outside ASCII, so the golden bytes also pin down how these come
    // out.
    const std::string annotations =
        "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
        "0\r\nLWPOLYLINE\r\n8\r\nPLOT_LABELS\r\n100\r\nAcDbEntity\r\n100\r\nAcDbPolyline\r\n"
        "90\r\n2\r\n70\r\n0\r\n10\r\n0\r\n20\r\n0\r\n10\r\n4.25\r\n20\r\n-1e-7\r\n"
        "0\r\nTEXT\r\n8\r\nPLOT_LABELS\r\n100\r\nAcDbEntity\r\n100\r\nAcDbText\r\n"
        "10\r\n1\r\n20\r\n2\r\n30\r\n0\r\n40\r\n0.75\r\n1\r\n\u099C\u09AE\u09BF \u2013 "
        "caf\u00E9\r\n"
        "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    const Json request = {
        {"drawing", stored},
        {"annotations", annotations},
        {"rasters",
         Json::array({Json{{"path", "maps/sheet-1.png"},
                           {"transform", {-1, -1, 0.05, 0, 0, 0.05, 200, 100, 1.0, 0.0}}}})},
        {"unitCode", 2}};
    // A change in record order, handle numbering or number format is enough to fail here, even if
    // the drawing still means the same.
    EXPECT_TRUE(golden::matchesGoldenFile(writeCadDxf(request).bytes,
                                          "tests/app/cad/fixtures/golden/ac1018_plots.dxf"));
}

// The golden check itself: the same bytes pass; one changed byte, a shorter file and a missing
// golden file each fail, naming where the bytes part.
TEST(Ac1018Drawing, TheGoldenCheckFailsOnAnyChangedByte) {
    // Writing golden files would write the changed bytes over this one.
    ASSERT_EQ(std::getenv("QM_WRITE_GOLDEN"), nullptr) << "not run while golden files are written";
    const std::string golden = "tests/app/cad/fixtures/golden/ac1018_plots.dxf";
    const auto bytes = test::readFile(golden::goldenPath(golden));
    // Keeps byte 77, changed below, inside the data.
    ASSERT_GT(bytes.size(), 100u);
    const std::string same(bytes.begin(), bytes.end());
    EXPECT_TRUE(golden::matchesGoldenFile(same, golden));
    std::string changed = same;
    // Picks a character that differs from the one in place, so the change is real whatever the
    // golden file holds there.
    changed[77] = changed[77] == '1' ? '2' : '1';
    const auto failed = golden::matchesGoldenFile(changed, golden);
    EXPECT_FALSE(failed);
    EXPECT_NE(std::string(failed.message()).find("at byte 77"), std::string::npos)
        << failed.message();
    // All remaining bytes still match, so a check that stopped at the shorter length would miss
    // this.
    EXPECT_FALSE(golden::matchesGoldenFile(same.substr(0, same.size() - 1), golden));
    EXPECT_FALSE(golden::matchesGoldenFile(same, golden + ".missing"));
}

}  // namespace
}  // namespace quillmark::cad

namespace quillmark::cad {
namespace {

using test::Json;

// The text properties the user gave a text: a height counts only when it is a finite number above
// 0 ("text_height" stands in only for a missing "height"), a rotation whenever it is finite.
TEST(Ac1018Drawing, TextPropertiesGiveAHeightAboveZeroAndAFiniteRotation) {
    const Json entity = {{"entity", "TEXT"}, {"handle", {0, 1, 0x61}}};
    // Built with the writer's own key function, so the properties are stored under the key it will
    // look up.
    const std::string key = dxfHandleKey(&entity["handle"]);
    struct Case {
        Json properties;
        std::optional<double> height;
        std::optional<double> rotation;
    };
    // In the third row a height of 0 is present, so text_height 3 does not step in and there is no
    // height, while a rotation of 0 is a real value and is returned.
    const Case cases[] = {
        {Json{{"height", 2.5}, {"rotation", 0.5}}, 2.5, 0.5},
        {Json{{"text_height", 3}}, 3, std::nullopt},
        {Json{{"height", 0}, {"text_height", 3}, {"rotation", 0}}, std::nullopt, 0},
        {Json{{"height", -1}}, std::nullopt, std::nullopt},
        {Json::object(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new writer per row keeps one row's properties out of the next.
        DxfWriter writer;
        writer.textProperties[key] = c.properties;
        EXPECT_EQ(writer.textPropertyHeight(entity), c.height) << c.properties.dump();
        EXPECT_EQ(writer.textPropertyRotation(entity), c.rotation) << c.properties.dump();
    }
    // With no entry for the handle, both lookups answer "not given", the same as for an empty set
    // of properties.
    DxfWriter plain;
    EXPECT_EQ(plain.textPropertyHeight(entity), std::nullopt);
    EXPECT_EQ(plain.textPropertyRotation(entity), std::nullopt);
}

}  // namespace
}  // namespace quillmark::cad
