#pragma once
// The stored form of a CAD drawing opened in Primer Measure: the decoded object list, kept as it
// was read, and beside it the user's view edits (layer visibility, layer and entity colours,
// replaced texts and text properties, moved and scaled entities, deleted entities, the
// background). It travels as "cadDrawing" in the measure document's project map, next to the
// CAD source keys; a stored DWG drawing is marked read-only when it is opened.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::primer {

// The model's reference rectangle in drawing units.
struct CadReferenceBounds {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool operator==(const CadReferenceBounds&) const = default;
};

struct CadViewEdits {
    // The decoded object list as read (its "OBJECTS" included).
    nlohmann::ordered_json source = nlohmann::ordered_json::object();
    // The object list the model holds now; written as the source's "OBJECTS" when it is a list.
    nlohmann::ordered_json objects;
    nlohmann::ordered_json visibility = nlohmann::ordered_json::object();      // layer -> flag
    nlohmann::ordered_json textOverrides = nlohmann::ordered_json::object();   // handle -> text
    nlohmann::ordered_json textProperties = nlohmann::ordered_json::object();  // handle -> map
    nlohmann::ordered_json layerColors = nlohmann::ordered_json::object();     // layer -> colour
    nlohmann::ordered_json entityColors = nlohmann::ordered_json::object();    // handle -> colour
    nlohmann::ordered_json geometryTransforms =
        nlohmann::ordered_json::object();  // handle -> s, tx, ty
    // None: the model works one out from the drawing.
    std::optional<CadReferenceBounds> referenceBounds;
    // Each handle once, in the order the user deleted them.
    std::vector<std::string> deletedHandles;
    bool darkBackground = true;

    // Adds a handle unless it is there already.
    void addDeletedHandle(const std::string& handle);
};

// The stored object: "source", "visibility", "textOverrides", "textProperties", "layerColors",
// "entityColors", "geometryTransforms", "referenceBounds" ([left, top, width, height]; null
// without a rectangle), "deletedHandles", "darkBackground".
nlohmann::ordered_json cadDrawingToJson(const CadViewEdits& drawing);

// Reads a stored object. Throws MeasureTypeError for a "source" that is not a map, an edit map
// that is not a map or holds values of the wrong type, a transform value that is not a number, a
// "referenceBounds" list with fewer than four numbers or handles that are not texts. Other keys
// are ignored.
CadViewEdits cadDrawingFromJson(const nlohmann::ordered_json& stored);

// A text holding "," whose part after the last "," starts with "QUMxMD" (the Base64 of "AC10"
// and a digit-range byte: the version magic that opens a DWG file).
bool isDwgDataUrl(const nlohmann::ordered_json& value);

// For a project map whose "cadSourceDataUrl" is a DWG data URL while "cadFormat" is missing or
// null: "cadFormat" becomes "dwg" and "cadReadOnly" true. Gives whether it changed the map.
bool applyDwgReadOnlyRule(nlohmann::ordered_json& projectMap);

// The project map's "cadReadOnly" is exactly true.
bool isCadReadOnly(const nlohmann::ordered_json& projectMap);

}  // namespace quillmark::primer
