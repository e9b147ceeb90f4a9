#pragma once
// The model the measuring editor keeps over one decoded CAD drawing: the records indexed by
// handle, which entities belong to which block and which are drawn at top level, the rectangle
// the drawing is laid out on as a page, and the user's view edits beside the unchanged source.
// The edits and the stored form are those of the measure document's CAD record, so that the
// model and the stored drawing never disagree about what an edit is.
//
// Records are held in place: indexes point into the model's own object list, or into the records
// of a stored form the model shares with the editor (read only, kept alive by the model), so a
// model can be moved but not copied. It lives on the UI thread only; workers get its JSON form.

#include <QColor>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cad/cad_object_list.h"
#include "cad/cad_packed_points.h"
#include "cad/cad_point_list.h"
#include "cad/cad_view_edits.h"

namespace quillmark::cad {

using CadRect = CadReferenceBounds;  // left, top, right, bottom; top is the smaller y

struct CadPoint {
    double x = 0;
    double y = 0;
    bool operator==(const CadPoint&) const = default;
};

// A 2D affine map: x' = a·x + c·y + e, y' = b·x + d·y + f. Gives the same points as the 4 × 4
// matrices of a drawing for points in the plane z = 0.
struct CadAffine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    CadPoint map(CadPoint p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // This × other: `other` is applied to a point first.
    CadAffine operator*(const CadAffine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    static CadAffine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static CadAffine scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static CadAffine rotation(double radians);
};

// One geometry point of a top-level entity, for snapping: where it lies on the page and which
// top-level record it belongs to (its place in `CadDrawing::modelSpace`). A drawing of a million
// points has a million of these, so they are packed to 20 bytes; the record's handle and layer
// are looked up only for the few points near a tap.
#pragma pack(push, 4)
struct CadPointRecord {
    double x = 0;
    double y = 0;
    std::uint32_t entity = 0;

    CadPoint page() const { return {x, y}; }
};
#pragma pack(pop)
static_assert(sizeof(CadPointRecord) == 20);

// The snapping points of a model's top-level records in the order of their x on the page (points
// at one x in the order of their records, and a record's own points in their order, as a stable
// sort by x leaves them). A record of one point read from its packed fields (a POINT, a TEXT's
// insertion point) is held by its place in `CadDrawing::modelSpace` alone, 4 bytes where a point
// of its own takes 20: a surveyor's drawing of a million points is mostly such records. Read the
// points through CadDrawing::forEachSnapPointBetween or snapPointsInOrder.
struct CadPointIndex {
    // The points of the other records, in the order above.
    std::vector<CadPointRecord> points;
    // The places of the records of one packed point, in the order above.
    std::vector<std::uint32_t> singles;

    CadPointIndex() = default;
    // An index of these points alone.
    CadPointIndex(std::vector<CadPointRecord> given) : points(std::move(given)) {}

    std::size_t size() const { return points.size() + singles.size(); }
    bool empty() const { return points.empty() && singles.empty(); }
    void clear() {
        points.clear();
        singles.clear();
    }
    // Gives back the room too.
    void release() {
        std::vector<CadPointRecord>().swap(points);
        std::vector<std::uint32_t>().swap(singles);
    }
};

// The text key of a handle [0, size, value] or reference [code, size, value, value]: its last
// element as text; "0" for null. Any other value is keyed by its own text form.
std::string cadHandleKey(const nlohmann::ordered_json& value);
// (entry 0, entry 1) of a list of at least two numbers; (0, 0) for anything else. Entries that
// are not numbers read as 0.
CadPoint readCadPoint(const nlohmann::ordered_json& value);
// The points of a polyline's "points" in either form (cad_point_list.h); an entry of the nested
// form that is no list reads as (0, 0), as readCadPoint reads it.
std::vector<CadPoint> readCadPoints(const nlohmann::ordered_json& points);

// Page coordinates lie this far left of and above the reference rectangle's corner.
inline constexpr double kCadPageMargin = 40.0;
// References nest at most this many levels below the top level.
inline constexpr int kMaxCadDepth = 12;

// Block references multiply: a drawing whose every block holds ten references to the next
// reaches 10^12 records at the depth limit, and a walk over it would never end. One walk from a
// top-level record expands at most this many block members; what lies beyond is left out.
inline constexpr std::size_t kMaxCadBlockExpansion = 1'000'000;

// The block members one walk may still expand; start one per top-level record.
struct CadExpansionBudget {
    std::size_t left = kMaxCadBlockExpansion;
    // Takes one member; false once the budget is spent.
    bool take() {
        if (left == 0) return false;
        --left;
        return true;
    }
};

// The maps of a model's packed records, made when a reader asks for one and kept as long as the
// model (a reader may hold on to the map it was given). Readers that walk every record read the
// packed fields instead, so that the maps are made only for the few records asked for by handle
// or by a reader that needs a record's every key (properties, texts, edits).
//
// The runs a model reads are noted here, so that a record of the model finds the maps of its run
// from its own address: a record is then one word, not two.
class CadPackedMaps {
  public:
    using Json = nlohmann::ordered_json;

    CadPackedMaps() = default;
    CadPackedMaps(const CadPackedMaps&) = delete;
    CadPackedMaps& operator=(const CadPackedMaps&) = delete;
    ~CadPackedMaps();

    // Notes a run whose records the model's records are.
    void addRun(std::span<const CadPackedPoint> run);
    void addRun(std::span<const CadPackedShape> run);
    // A run of polylines (isCadPolylineRun), texts (isCadTextRun) or old-style POLYLINE headers
    // (isCadPolyline2dRun), whose records are of their own sizes.
    void addPolylineRun(const nlohmann::ordered_json& run);
    const Json& mapOf(const CadPackedHead& record) const;
    // Whether a record at this address lies in one of the runs noted.
    bool holds(const void* at) const;
    // How many maps were made so far.
    std::size_t made() const;

  private:
    void addBytes(const void* from, const void* to);

    mutable std::mutex mutex_;
    mutable std::unordered_map<const CadPackedHead*, std::unique_ptr<const Json>> maps_;
    // (first byte, one past the last) of each run; in the order of their first bytes when
    // `inOrder_`.
    mutable std::vector<std::pair<const void*, const void*>> runs_;
    mutable bool inOrder_ = true;
    // Whether the model is among those a packed record's map is looked up in.
    bool registered_ = false;
};

// The map of a packed record of a live model's runs; throws std::logic_error for a record no
// live model reads.
const nlohmann::ordered_json& cadPackedMapOf(const CadPackedHead& record);

// One record of a model: a map of the object list, or a record of a run of packed points,
// shapes, polylines or texts (cad_packed_points.h). It reads as the record's map wherever a map is
// needed (made on demand for a packed one); the readers that walk every record ask `packedHead()`
// (or `packedPoint()` and `packedShape()`) first.
class CadRecordRef {
  public:
    using Json = nlohmann::ordered_json;

    CadRecordRef() = default;
    CadRecordRef(const Json* map) : at_(reinterpret_cast<std::uintptr_t>(map)) {}
    explicit CadRecordRef(const CadPackedPoint* point)
        : at_(reinterpret_cast<std::uintptr_t>(point) | kPointTag) {}
    explicit CadRecordRef(const CadPackedShape* shape)
        : at_(reinterpret_cast<std::uintptr_t>(shape) | kShapeTag) {}
    explicit CadRecordRef(const CadPackedPolyline* polyline)
        : at_(reinterpret_cast<std::uintptr_t>(polyline) | kPolylineTag) {}
    explicit CadRecordRef(const CadPackedText* text)
        : at_(reinterpret_cast<std::uintptr_t>(text) | kTextTag) {}
    explicit CadRecordRef(const CadPackedPolyline2d* polyline)
        : at_(reinterpret_cast<std::uintptr_t>(polyline) | kPolyline2dTag) {}

    // The packed point, or null for a map or a shape.
    const CadPackedPoint* packedPoint() const {
        return (at_ & kTags) == kPointTag ? reinterpret_cast<const CadPackedPoint*>(at_ & ~kTags)
                                          : nullptr;
    }
    // The packed LINE, CIRCLE or ARC, or null for a map or a point.
    const CadPackedShape* packedShape() const {
        return (at_ & kTags) == kShapeTag ? reinterpret_cast<const CadPackedShape*>(at_ & ~kTags)
                                          : nullptr;
    }
    // The packed LWPOLYLINE, or null for any other record.
    const CadPackedPolyline* packedPolyline() const {
        return (at_ & kTags) == kPolylineTag
                   ? reinterpret_cast<const CadPackedPolyline*>(at_ & ~kTags)
                   : nullptr;
    }
    // The packed TEXT, ATTRIB or MTEXT (cadPackedKind tells which), or null for any other record.
    const CadPackedText* packedText() const {
        return (at_ & kTags) == kTextTag ? reinterpret_cast<const CadPackedText*>(at_ & ~kTags)
                                         : nullptr;
    }
    // The packed old-style POLYLINE header, or null for any other record.
    const CadPackedPolyline2d* packedPolyline2d() const {
        return (at_ & kTags) == kPolyline2dTag
                   ? reinterpret_cast<const CadPackedPolyline2d*>(at_ & ~kTags)
                   : nullptr;
    }
    // What any packed record holds (handle, owner, layer, colour, entmode, kind), or null for a
    // map record.
    const CadPackedHead* packedHead() const {
        if ((at_ & kTags) == 0) return nullptr;
        return reinterpret_cast<const CadPackedHead*>(at_ & ~kTags);
    }
    // The map record, or null for a packed one.
    const Json* mapRecord() const {
        return (at_ & kTags) != 0 ? nullptr : reinterpret_cast<const Json*>(at_);
    }
    // The record as its map.
    const Json* get() const {
        const CadPackedHead* head = packedHead();
        return head ? &cadPackedMapOf(*head) : mapRecord();
    }
    const Json& operator*() const { return *get(); }
    const Json* operator->() const { return get(); }
    operator const Json*() const { return get(); }
    // The same record (no map is made).
    bool sameAs(const CadRecordRef& other) const { return at_ == other.at_; }
    bool isRecord(const Json* map) const { return mapRecord() == map; }

  private:
    static constexpr std::uintptr_t kPointTag = 1;
    static constexpr std::uintptr_t kShapeTag = 2;
    static constexpr std::uintptr_t kPolylineTag = 3;
    static constexpr std::uintptr_t kTextTag = 4;
    static constexpr std::uintptr_t kPolyline2dTag = 5;
    static constexpr std::uintptr_t kTags = 7;
    // A map's address, or a packed record's with its kind in the lowest three bits (all are
    // aligned to 8).
    std::uintptr_t at_ = 0;
};
static_assert(sizeof(CadRecordRef) == sizeof(void*));
static_assert(alignof(CadPackedPoint) >= 8 && alignof(CadPackedShape) >= 8 &&
              alignof(CadPackedPolyline) >= 8 && alignof(CadPackedText) >= 8 &&
              alignof(CadPackedPolyline2d) >= 8 && alignof(nlohmann::ordered_json) >= 8);

// The geometry of a LINE, CIRCLE or ARC, read from its map or from its packed fields: painting,
// hit tests, bounds and snapping read these kinds through it, so that both forms give the same.
struct CadShapeView {
    CadPackedHead::Kind kind = CadPackedHead::line;
    CadPoint start;  // a line's start, a circle's or arc's centre
    CadPoint end;    // a line's end
    double radius = 0;
    double startAngle = 0;
    double endAngle = 0;

    CadPoint center() const { return start; }
};
// The geometry of a LWPOLYLINE, read from its map or from its packed fields: its points, the
// numbers of its "bulges" (a value that is no number reads 0) and its "flag".
struct CadPolylineView {
    std::vector<CadPoint> points;
    std::vector<double> bulges;
    std::int64_t flag = 0;

    bool closed() const { return (flag & 512) != 0; }
    // The bulge of the segment from vertex j; 0 beyond the bulges given.
    double bulgeAt(std::size_t j) const { return j < bulges.size() ? bulges[j] : 0.0; }
};
// The view of a map record with "points", read as the map readers read it.
CadPolylineView cadPolylineViewOf(const nlohmann::ordered_json& record);
CadPolylineView cadPolylineViewOf(const CadPackedPolyline& polyline);
// The first point of a packed polyline, or (0, 0) without one: where its map is drawn around.
CadPoint cadPolylineAnchor(const CadPackedPolyline& polyline);

class CadDrawing;

// What painting and hit tests read of a TEXT, MTEXT or ATTRIB, from its map (with the user's text
// properties over it) or from a packed text's fields: where it stands, its rotation, its height
// and the text shown (the user's override, else its own, control codes cleaned).
struct CadTextView {
    CadPoint at;
    double rotation = 0;
    double height = 1;
    std::string text;
};
// The view of a packed text; none when the user gave it text properties of its own (its map,
// with them over it, is then read).
std::optional<CadTextView> cadTextViewOf(const CadDrawing& drawing, const CadPackedText& text);

// The view of a map record of kind LINE, CIRCLE or ARC, its values read as the map readers read
// them (a missing point is (0, 0), a missing number 0); none for any other record.
std::optional<CadShapeView> cadShapeViewOf(const nlohmann::ordered_json& record);
CadShapeView cadShapeViewOf(const CadPackedShape& shape);
// The points a shape's snapping points are made of: a line's ends, a circle's or arc's centre.
// Calls `visit(CadPoint)` for each, in the order the map's keys give them.
template <typename Visit>
void forEachCadShapeSnapPoint(const CadShapeView& shape, Visit&& visit) {
    visit(shape.start);
    if (shape.kind == CadPackedHead::line) visit(shape.end);
}
// The points cadGeometryPoints gives for the map of a shape: a line's ends, or a circle's or
// arc's centre and the four corners of its square.
template <typename Visit>
void forEachCadShapeGeometryPoint(const CadShapeView& shape, Visit&& visit) {
    visit(shape.start);
    if (shape.kind == CadPackedHead::line) {
        visit(shape.end);
        return;
    }
    const CadPoint c = shape.start;
    const double r = shape.radius;
    visit(CadPoint{c.x + r, c.y + r});
    visit(CadPoint{c.x - r, c.y + r});
    visit(CadPoint{c.x + r, c.y - r});
    visit(CadPoint{c.x - r, c.y - r});
}

// The text key of a record's handle ("0" when it has none) and its entity kind (empty when it
// has none), read without making a packed record's map.
std::string cadHandleKeyOf(const CadRecordRef& record);
std::string cadKindOf(const CadRecordRef& record);

// The records of a model by their handles' text keys (cadHandleKey), as record numbers sorted by
// handle value: 12 bytes a record, where a map from key texts to records took some 70 bytes. A
// key that is not an integer's text (lists of other origin) is kept in a small map beside. A
// handle given twice names its last record.
//
// Most drawings number their records in the order they hold them, but for a few: the tables
// before the entities, a block's records out of turn. The records whose handles rise past every
// handle before them are then searched in place, and only the others are numbered in the
// sorted list (with the runs of records the search steps over), so that a drawing of a million
// points is not indexed at 12 bytes each for the sake of its three table records. The index reads the record list it was built over,
// so it is built again whenever that list changes; moving the list along with it keeps it valid.
class CadHandleIndex {
  public:
    using Json = nlohmann::ordered_json;

    // Over the records of `records`; a record without a handle or with the null handle "0" is
    // left out.
    void build(const std::vector<CadRecordRef>& records);
    void clear();

    // The record number of a key; none for an unknown one.
    std::optional<std::size_t> numberOf(const std::string& key) const;
    // The record of a key; null for an unknown one.
    const Json* find(const std::string& key) const;
    // The record a handle [0, size, value] or reference [code, size, value, value] names, as
    // find(cadHandleKey(value)) gives it without making the key's text.
    const Json* findReferenced(const Json& value) const;
    // The packed record a handle or reference names; null when it names none or a map (the
    // readers of vertices ask this first, so that no map is made for a packed vertex).
    const CadPackedPoint* packedReferenced(const Json& value) const;
    // The same two by a handle's value.
    const Json* findValue(std::int64_t value) const;
    const CadPackedPoint* packedOfValue(std::int64_t value) const;
    // The same as find; throws std::out_of_range for an unknown key.
    const Json* at(const std::string& key) const;
    std::size_t count(const std::string& key) const { return numberOf(key) ? 1 : 0; }
    std::size_t size() const {
        return inOrder_ - shadowed_ + sorted_.size() + others_.size();
    }
    bool empty() const { return size() == 0; }

  private:
    std::optional<std::size_t> numberOfValue(std::int64_t value) const;
    // The place of a record searched in place with this handle value.
    std::optional<std::size_t> numberInPlace(std::int64_t value) const;

#pragma pack(push, 4)
    struct Entry {
        std::int64_t value = 0;
        std::uint32_t number = 0;
    };
#pragma pack(pop)
    static_assert(sizeof(Entry) == 12);
    std::vector<Entry> sorted_;
    std::unordered_map<std::string, std::uint32_t> others_;
    const CadRecordRef* records_ = nullptr;
    // The number of records searched in place: those whose handles rise past every handle
    // before them (all of them in a drawing the editor numbered). `sorted_` then holds only the
    // others, and `skipped_` the runs of their places, (first, one past the last), in order.
    std::size_t inOrder_ = 0;
    // The records searched in place whose handle a later record gives again (it names the later).
    std::size_t shadowed_ = 0;
    std::size_t searchedEnd_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> skipped_;
};

class CadDrawing {
  public:
    using Json = nlohmann::ordered_json;

    CadDrawing() = default;
    CadDrawing(const CadDrawing&) = delete;
    CadDrawing& operator=(const CadDrawing&) = delete;
    CadDrawing(CadDrawing&&) = default;
    CadDrawing& operator=(CadDrawing&&) = default;

    // The source list as given (its records moved out when it was handed over), the records now
    // ("objects", a list of maps) and the view edits.
    // `edits.referenceBounds` is always set once the model is built.
    CadViewEdits edits;

    // The records now, in their order (map elements only): those of `edits.objects`, or those of
    // the shared stored form.
    std::vector<CadRecordRef> records;
    // The maps made of packed records, and the runs the records lie in (held apart, so that it
    // stays where it is when the model moves: its runs find it there).
    std::shared_ptr<CadPackedMaps> packedMaps = std::make_shared<CadPackedMaps>();
    // The stored form the records belong to when the model reads a shared one (`edits.objects`
    // is then empty and the source's "OBJECTS" an empty list).
    std::shared_ptr<const Json> sharedForm;

    CadHandleIndex handleIndex;
    std::unordered_map<std::string, const Json*> layerIndex;
    // The names of the layers that the file itself switched off ("on": false) or froze
    // ("frozen": true): they start hidden, as CAD programs show them, until the visibility edits
    // say otherwise. Read from the records, never stored.
    std::unordered_set<std::string> hiddenInFile;
    // Handle -> owning block, for the entities without an "ownerhandle" of their own that block
    // headers list or chain (a record's own "ownerhandle" comes before any list).
    std::unordered_map<std::string, std::string> ownerOf;
    // The members of each block by its handle's key, but for the block in `modelSpaceBlock`.
    std::unordered_map<std::string, std::vector<CadRecordRef>> blockEntities;
    std::vector<CadRecordRef> modelSpace;
    // The key of the space block whose members are `modelSpace` itself (the block that owns
    // every record drawn at top level, none of them hidden in paper space): they are held once.
    std::optional<std::string> modelSpaceBlock;
    CadPointIndex pointIndex;
    std::map<std::string, int> skippedKinds;

    // Never stored.
    std::set<std::string> selection;
    int revision = 0;

    const Json& source() const { return edits.source; }
    const CadRect& referenceBounds() const { return *edits.referenceBounds; }
    bool darkBackground() const { return edits.darkBackground; }

    // The record of a handle, to change in place, in a model that holds its records itself;
    // throws std::out_of_range for an unknown handle or a model over a shared form (whose
    // records others read).
    Json& recordToEdit(const std::string& handleKey);

    // The entities whose text the user may replace (TEXT, MTEXT and ATTRIB, packed or not), in
    // the records' order.
    std::vector<CadRecordRef> editableTexts() const;

    // The "name" of the entity's LAYER record; "0" when there is none or it has no name.
    std::string layerNameOf(const Json& record) const;
    std::string layerNameOf(const CadRecordRef& record) const;
    bool isDeleted(const std::string& handleKey) const;
    // A layer mapped to false in the visibility edits, or one the file switched off or froze
    // that the edits do not map to true.
    bool isLayerHidden(const std::string& layerName) const;
    // Whether any layer may be hidden at all: a cheap test before the name of an entity's layer
    // is looked up.
    bool anyLayerHidden() const { return !edits.visibility.empty() || !hiddenInFile.empty(); }

    // Model (y up) to page (y down, margin around the reference rectangle).
    CadAffine pageTransform() const;
    CadPoint toPage(CadPoint model) const { return pageTransform().map(model); }

    // Rebuilds the snapping points of the top-level entities (after geometry edits).
    void rebuildPointIndex();
    // The top-level record a snapping point belongs to.
    const CadRecordRef& recordOf(const CadPointRecord& point) const {
        return modelSpace[point.entity];
    }
    // Whether a snapping point is left out: its record deleted or its layer hidden.
    bool isSnapPointHidden(const CadPointRecord& point) const;
    // Calls `visit(const CadPointRecord&)` for each snapping point whose page x is in
    // [low, high], in the index's order.
    void forEachSnapPointBetween(double low, double high,
                                 const std::function<void(const CadPointRecord&)>& visit) const;
    // Every snapping point in the index's order.
    std::vector<CadPointRecord> snapPointsInOrder() const;

    // Reads a stored form (throws the measure document's type error for a wrong shape).
    static CadDrawing fromJson(const Json& stored);
    // The stored form: "source" with the records now as "OBJECTS", then the edits.
    Json toJson() const&;
    // The same form from a model that is done with: its records move into the form instead of
    // being copied (a large drawing's records are most of its memory, and the form is mostly
    // made right before the model goes). The model keeps its source, edits and skipped kinds;
    // its records and their indexes are left empty.
    Json toJson() &&;

    // The point of the vertex whose handle value is `value`, as vertexPointAt reads an entry
    // naming it.
    std::optional<CadPoint> vertexPointOfValue(std::int64_t value, double* bulge = nullptr) const;
    // Entry `i` (below cadReferenceCount) of a reference list, packed or not ("vertex"): the
    // "point" of the record it names ((0, 0) for a map without one) and, when `bulge` is given,
    // its "bulge" (0 without); none when it names no record.
    std::optional<CadPoint> vertexPointAt(const Json& list, std::size_t i,
                                          double* bulge = nullptr) const;

    // Block references and bounds (cad_block_refs.cpp).
    CadAffine insertTransform(const Json& reference, const CadAffine& parent) const;
    const std::vector<CadRecordRef>* blockMembers(const Json& reference) const;
    // The members of the block whose handle has this key; null for a block without any.
    const std::vector<CadRecordRef>* membersOfBlock(const std::string& key) const;
    std::optional<CadRect> entityPageBounds(const Json& record) const;
    // The same for a record of the model's lists: a packed point's or shape's bounds are read
    // from its fields, with no map made for it.
    std::optional<CadRect> entityPageBounds(const CadRecordRef& record) const;
    std::optional<CadRect> boundsOfHandles(const std::set<std::string>& handleKeys) const;

    // Texts and colours (cad_entity_text.cpp).
    std::string entityText(const Json& record) const;
    // The same for a record of the model's lists: a packed text's is read from its fields.
    std::string entityText(const CadRecordRef& record) const;
    Json withTextProperties(const Json& record) const;
    QColor entityColor(const Json& record, std::optional<QColor> inherited = std::nullopt) const;
    QColor entityColor(const CadRecordRef& record,
                       std::optional<QColor> inherited = std::nullopt) const;
    QColor defaultColor() const;

  private:
    // The colour of the LAYER record with handle key `layerKey` (when there is one), else the
    // drawing's default: the last step of an entity's colour.
    QColor layerColourOrDefault(std::optional<std::string> layerKey,
                                std::optional<QColor> inherited) const;
};

// Builds the model over `source`. Only the edits of `edits` are read (its "source" and
// "objects" are replaced); a reference rectangle given there is kept, else one is worked out.
// Throws std::invalid_argument when "OBJECTS", a block's "entities" or an entity's "points" is
// present but not a list.
CadDrawing buildCadDrawing(const CadObjectList& source, CadViewEdits edits = {});
// Whether a model gets its snapping points (`pointIndex`): a model that only reads the records
// does without them.
enum class CadSnapPoints { indexed, none };

// The same over a list handed over: the model keeps `source` itself, and its records move into
// the model's record list rather than being copied, so the source's "OBJECTS" is left an empty
// list (the stored form carries the model's records in its place).
CadDrawing buildCadDrawing(CadObjectList&& source, CadViewEdits edits = {},
                           CadSnapPoints snapPoints = CadSnapPoints::indexed);
// The model an opening makes of a decoded list only to give the document its stored form: its
// source, reference rectangle, model space and skipped kinds are those buildCadDrawing gives
// (without snapping points), and toJson() && gives the same stored form, but it leaves out the
// indexes nothing reads before then (no block members, no layers), so that a large drawing is
// not indexed twice (the workspace indexes the stored form itself).
CadDrawing buildCadDrawingToStore(CadObjectList&& source);

// The same over a stored form that others hold too: the model reads its records where they stand
// instead of copying them (a large drawing's records are most of its memory) and keeps the form
// alive; the form must not change while the model reads it. Same errors as CadDrawing::fromJson.
CadDrawing cadDrawingOverStored(std::shared_ptr<const nlohmann::ordered_json> stored);

}  // namespace quillmark::cad
