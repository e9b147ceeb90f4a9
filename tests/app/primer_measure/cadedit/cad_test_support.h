/*
 * Builds the drawing that the CAD tests start from and gives them direct access to it. objects()
 * supplies the entity records, storedDrawing() wraps them with empty edit maps, and openDrawing()
 * puts the result into the editor, where record() and cad() reach into it. A derived fixture calls
 * openDrawing() after the base SetUp, since nothing here opens the drawing by itself.
 */
#pragma once
// The editor state over a small stored CAD drawing that holds one entity of every kind that can
// be moved, a block reference with an attribute, a polyline with vertex records, a dimension and
// a text inside a block.

#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {

class CadStateFixture : public StateFixture {
  protected:
    using Json = nlohmann::ordered_json;

    // Handles come in two forms, a list such as [0, 1, "A1"] and a plain "A2", so that code
    // reading them meets both. In a list the last element is the id, also in references such as
    // layer and block_header. Tests rely on these coordinates and on the record order.
    static Json objects() {
        return Json::parse(R"([
          {"object": "BLOCK_HEADER", "handle": [0, 1, "1F"], "name": "*Model_Space"},
          {"object": "BLOCK_HEADER", "handle": [0, 1, "2F"], "name": "DOOR", "base_pt": [0, 0]},
          {"object": "LAYER", "handle": [0, 1, "10"], "name": "WALL"},
          {"entity": "LINE", "handle": [0, 1, "A1"], "ownerhandle": "1F", "layer": [5, 1, "10"],
           "start": [10, 20, 5], "end": [30, 40, 0]},
          {"entity": "CIRCLE", "handle": "A2", "ownerhandle": "1F", "center": [0, 0, 0],
           "radius": 5},
          {"entity": "TEXT", "handle": "A3", "ownerhandle": "1F", "ins_pt": [1, 2],
           "alignment_pt": [3, 4], "height": 2.5, "text_value": "দাগ"},
          {"entity": "INSERT", "handle": "A4", "ownerhandle": "1F", "ins_pt": [5, 5, 0],
           "block_header": [5, 1, "2F"], "attribs": [[4, 1, "A5"]]},
          {"entity": "ATTRIB", "handle": "A5", "ownerhandle": "A4", "ins_pt": [6, 6],
           "height": 1, "text_value": "১"},
          {"entity": "POLYLINE_2D", "handle": "A6", "ownerhandle": "1F",
           "points": [[0, 0], [10, 0]], "vertex": [[3, 1, "A7"], [3, 1, "A8"]]},
          {"entity": "VERTEX_2D", "handle": "A7", "ownerhandle": "A6", "point": [0, 0, 0]},
          {"entity": "VERTEX_2D", "handle": "A8", "ownerhandle": "A6", "point": [10, 0, 0]},
          {"entity": "LWPOLYLINE", "handle": "A9", "ownerhandle": "1F",
           "points": [[1, 1], [2, 2]], "const_width": 0.5},
          {"entity": "SOLID", "handle": "AA", "ownerhandle": "1F", "corner1": [0, 0],
           "corner2": [1, 0], "corner3": [0, 1], "corner4": [1, 1]},
          {"entity": "ARC", "handle": "AB", "ownerhandle": "1F", "center": [2, 2], "radius": 1},
          {"entity": "MTEXT", "handle": "AC", "ownerhandle": "1F", "ins_pt": [7, 7],
           "text_height": 3, "rect_width": 10},
          {"entity": "POINT", "handle": "AD", "ownerhandle": "1F", "point": [9, 9]},
          {"entity": "DIMENSION_LINEAR", "handle": "AE", "ownerhandle": "1F",
           "def_pt": [0, 0]},
          {"entity": "TEXT", "handle": "B1", "ownerhandle": "2F", "ins_pt": [0, 0],
           "height": 1, "text_value": "ভিতরে"}
        ])");
    }

    // The stored drawing: the objects, empty edits, reference rectangle (0, 0)-(100, 50).
    static Json storedDrawing() {
        return Json{{"source", {{"OBJECTS", objects()}}},
                    {"visibility", Json::object()},
                    {"textOverrides", Json::object()},
                    {"textProperties", Json::object()},
                    {"layerColors", Json::object()},
                    {"entityColors", Json::object()},
                    {"geometryTransforms", Json::object()},
                    {"referenceBounds", Json::array({0, 0, 100, 50})},
                    {"deletedHandles", Json::array()},
                    {"darkBackground", true}};
    }

    // Replaces the whole drawing, edits included, so references taken earlier from record() or
    // cad() must not be used afterwards.
    void openDrawing() { editor->cadDrawing = storedDrawing(); }

    // Gives the live record, so writing through the result changes the stored drawing. An unknown
    // handle throws, which fails the test instead of handing it an empty record.
    Json& record(const std::string& handle) {
        for (Json& r : editor->cadDrawing.edit()["source"]["OBJECTS"]) {
            const Json& h = r["handle"];
            if ((h.is_array() ? h.back() : h) == Json(handle)) return r;
        }
        throw std::out_of_range(handle);
    }
    // On a JSON object, operator[] adds a null entry for a missing key, so a misspelt key would
    // change the drawing and upset comparisons of the whole of it. Use the keys that
    // storedDrawing() sets.
    Json& cad(const char* key) { return editor->cadDrawing.edit()[key]; }
};

}  // namespace quillmark::testing
