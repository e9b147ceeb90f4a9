#pragma once
// The stored form of a CAD drawing opened in Primer Measure: the decoded object list, kept as it
// was read, and beside it the user's view edits (layer visibility, layer and entity colours,
// replaced texts and text properties, moved and scaled entities, deleted entities, the
// background). It travels as "cadDrawing" in the measure document's project map, next to the
// CAD source keys; a stored DWG drawing is marked read-only when it is opened.

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillmark::cad {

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
// without a rectangle), "deletedHandles", "darkBackground". Polyline points are flat where they
// can be (cad_point_list.h), as the editor holds them; writtenCadForm gives the form a project
// writes.
nlohmann::ordered_json cadDrawingToJson(const CadViewEdits& drawing);

// Reads a stored object. Throws RecordTypeError for a "source" that is not a map, an edit map
// that is not a map or holds values of the wrong type, a transform value that is not a number, a
// "referenceBounds" list without four leading numbers or handles that are not texts. A
// "referenceBounds" that is no list gives no rectangle. Other keys are ignored.
CadViewEdits cadDrawingFromJson(const nlohmann::ordered_json& stored);

// Throws what cadDrawingFromJson throws for `stored`, copying nothing: a drawing of many records
// is checked before a load lets go of the one it replaces.
void checkCadDrawingForm(const nlohmann::ordered_json& stored);

// A text holding "," whose part after the last "," starts with "QUMxMD" (the Base64 of "AC10"
// and a digit-range byte: the version magic that opens a DWG file).
bool isDwgDataUrl(const nlohmann::ordered_json& value);

// For a project map whose "cadSourceDataUrl" is a DWG data URL while "cadFormat" is missing or
// null: "cadFormat" becomes "dwg" and "cadReadOnly" true. Gives whether it changed the map.
bool applyDwgReadOnlyRule(nlohmann::ordered_json& projectMap);

// The project map's "cadReadOnly" is exactly true.
bool isCadReadOnly(const nlohmann::ordered_json& projectMap);

// --- Geometry edits -------------------------------------------------------------------------
// Moved and scaled entities keep their new coordinates in the object list; the drawing's
// "geometryTransforms" records, per handle, the cumulative {s, tx, ty} applied since decoding
// (a decoded point p now lies at s·p + (tx, ty)), so that any recorded state is reached again by
// one relative change.

// The entity kinds that can be scaled and moved, recoloured with the whole drawing and picked by
// kind: SOLID, LINE, LWPOLYLINE, POLYLINE_2D, CIRCLE, ARC, TEXT, MTEXT, POINT, INSERT, ATTRIB.
const std::set<std::string>& transformableCadKinds();

// The text key of a record's handle: the last element of a handle stored as a list, "0" for
// none, any other value by its own text (the same key the CAD model indexes by).
std::string cadRecordHandleKey(const nlohmann::ordered_json& value);

// A point in drawing units (y up) and on the measuring canvas (y down); the drawing lies on the
// canvas with a margin of 40 units around its reference rectangle.
using CadPlanePoint = std::pair<double, double>;
CadPlanePoint cadToCanvasPoint(const CadReferenceBounds& bounds, CadPlanePoint drawing);
CadPlanePoint cadToPagePoint(const CadReferenceBounds& bounds, CadPlanePoint canvas);

// The "referenceBounds" of a stored drawing; none when it holds no four numbers.
std::optional<CadReferenceBounds> storedCadReferenceBounds(const nlohmann::ordered_json& stored);

// A refused geometry edit; what() is the message the user sees.
class CadEditError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
inline constexpr const char* kCadTransformBadInput = "সঠিক Scale factor ও base point দিন";
inline constexpr const char* kCadTransformRefused =
    "নির্বাচনে এমন CAD উপাদান আছে যা এখন স্কেল করা যায় না";

// The parts of a drawing a geometry edit rewrites: its records now, and its transform and text
// property maps. `objects` is null when the drawing has no record list.
struct CadGeometryParts {
    nlohmann::ordered_json* objects = nullptr;
    nlohmann::ordered_json* geometryTransforms = nullptr;
    nlohmann::ordered_json* textProperties = nullptr;
};
CadGeometryParts cadGeometryParts(CadViewEdits& drawing);
// Of a stored drawing (its "source" "OBJECTS"); missing maps are created empty.
CadGeometryParts storedCadGeometryParts(nlohmann::ordered_json& stored);

// Scales the entities named by `handles` (each once, in the given order) by `factor` and moves
// them by `offset`, which is base·(1 − factor) when not given (a scaling about `base`, in drawing
// units). Coordinates, lengths, an INSERT's scale and its ATTRIBs, a polyline's vertices and the
// text heights kept in the text properties change; each handle's transform becomes
// {s·factor, tx·factor + ox, ty·factor + oy}. Throws CadEditError, changing nothing, with
// kCadTransformBadInput for a factor that is not finite and above 0 or a base or offset that is
// not finite, and with kCadTransformRefused when a handle names nothing or an entity of a kind
// outside transformableCadKinds.
void transformCadEntities(const CadGeometryParts& drawing, const std::vector<std::string>& handles,
                          CadPlanePoint base, double factor,
                          std::optional<CadPlanePoint> offset = std::nullopt);

// A transform map checked and made real: each value a map whose "s" (1 when absent) is finite
// and above 0 and whose "tx", "ty" (0 when absent) are finite. A null gives an empty map. Throws
// RecordTypeError otherwise.
nlohmann::ordered_json readCadGeometryTransforms(const nlohmann::ordered_json& transforms);

// Moves every entity named by the present or the new map from its present transform to the new
// one (an absent entry is the identity), then makes the new map the present one. Handles that
// name no record are only recorded. Applying the present map again changes nothing. Throws
// RecordTypeError (changing nothing) for a map that readCadGeometryTransforms refuses.
void setCadGeometryTransforms(const CadGeometryParts& drawing,
                              const nlohmann::ordered_json& transforms);

}  // namespace quillmark::cad
