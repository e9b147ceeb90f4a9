/*
 * Expands block references into placed geometry and measures entities in page coordinates. A
 * record that is no INSERT is handed on with the transform built up so far; an INSERT is replaced
 * by its block's members, each under that transform combined with the reference's own placement.
 * The visitor walk and the bounds walk repeat the same steps (depth, deletion, layer, then
 * expansion under a shared budget), so a change to one has to be made in the other. The bounds
 * walk starts from the page transform and reads packed records straight from their fields. It
 * grows one optional rectangle, which stays empty until a first point arrives.
 */
#include "cad/cad_block_refs.h"

#include <algorithm>

#include "cad/cad_record_fields.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

using fields::member;
using fields::numberOr;

bool isInsert(const Json& record) {
    const Json* entity = member(record, "entity");
    return entity && *entity == "INSERT";
}

// The first rectangle is copied as it is. Starting from a zero rectangle instead would pull the
// origin into every result.
void unite(std::optional<CadRect>& running, const CadRect& r) {
    if (!running) {
        running = r;
        return;
    }
    running->left = std::min(running->left, r.left);
    running->top = std::min(running->top, r.top);
    running->right = std::max(running->right, r.right);
    running->bottom = std::max(running->bottom, r.bottom);
}

}  // namespace

// The product works on a block point from right to left: base point to the origin, scale, rotate,
// move to the insertion point, then the parent's placement. With base (1,0), scale 2, no rotation
// and insertion at (10,5), block point (3,0) becomes (2,0), (4,0) and finally (14,5). Changing the
// order would scale or rotate the insertion offset as well.
CadAffine CadDrawing::insertTransform(const Json& reference, const CadAffine& parent) const {
    CadPoint base;
    if (const Json* headerRef = member(reference, "block_header")) {
        if (const Json* found = handleIndex.findReferenced(*headerRef)) {
            if (const Json* basePt = member(*found, "base_pt")) {
                base = readCadPoint(*basePt);
            }
        }
    }
    const Json* insPt = member(reference, "ins_pt");
    const CadPoint at = insPt ? readCadPoint(*insPt) : CadPoint{};
    double sx = 1;
    double sy = 1;
    // A missing axis keeps factor 1: an array holding just 2 gives sx = 2 and sy = 1. A scale that
    // is no array is ignored.
    if (const Json* scale = member(reference, "scale"); scale && scale->is_array()) {
        if (scale->size() > 0) sx = numberOr(&(*scale)[0], 1);
        if (scale->size() > 1) sy = numberOr(&(*scale)[1], 1);
    }
    return parent * CadAffine::translation(at.x, at.y) *
           CadAffine::rotation(numberOr(member(reference, "rotation"), 0)) *
           CadAffine::scaling(sx, sy) * CadAffine::translation(-base.x, -base.y);
}

// Null means the reference names no block that can be resolved, and callers then draw nothing for
// it. The pointer refers to a list owned by the drawing.
const std::vector<CadRecordRef>* CadDrawing::blockMembers(const Json& reference) const {
    const Json* headerRef = member(reference, "block_header");
    if (!headerRef) return nullptr;
    const Json* header = handleIndex.findReferenced(*headerRef);
    if (!header) return nullptr;
    const Json* handle = member(*header, "handle");
    return membersOfBlock(handle ? cadHandleKey(*handle) : "0");
}

const std::vector<CadRecordRef>* CadDrawing::membersOfBlock(const std::string& key) const {
    // Model space has its own list, so its key is tested before the block map. A reference can
    // therefore expand model space itself, and it is the depth limit and the budget that end such
    // a cycle.
    if (modelSpaceBlock && *modelSpaceBlock == key) return &modelSpace;
    const auto members = blockEntities.find(key);
    return members == blockEntities.end() ? nullptr : &members->second;
}

void walkCadEntity(const CadDrawing& drawing, const Json& record, const CadAffine& transform,
                   int depth, const CadEntityVisitor& visit, CadExpansionBudget* budget) {
    // The limit itself is still visited; the first level beyond it is dropped.
    if (depth > kMaxCadDepth) return;
    CadExpansionBudget own;
    // The outermost call supplies the budget when the caller gives none, and the recursion passes
    // the same one down. Nested references thus draw on one total, not on a fresh allowance per
    // level.
    if (!budget) budget = &own;
    const Json* handle = member(record, "handle");
    // Deletion and layer are tested before expansion, so a deleted or hidden INSERT takes its
    // whole content with it. Members are tested again on their own handle and layer.
    if (drawing.isDeleted(handle ? cadHandleKey(*handle) : "0")) return;
    if (drawing.isLayerHidden(drawing.layerNameOf(record))) return;
    if (!isInsert(record)) {
        visit(record, transform, depth);
        return;
    }
    const std::vector<CadRecordRef>* members = drawing.blockMembers(record);
    if (!members) return;
    const CadAffine inner = drawing.insertTransform(record, transform);
    for (const Json* child : *members) {
        if (!budget->take()) return;
        walkCadEntity(drawing, *child, inner, depth + 1, visit, budget);
    }
}

std::vector<CadPoint> cadGeometryPoints(const CadDrawing& drawing, const Json& record) {
    std::vector<CadPoint> points;
    for (const char* key : {"start", "end", "center", "point", "ins_pt", "corner1", "corner2",
                            "corner3", "corner4"}) {
        if (const Json* value = member(record, key); value && value->is_array()) {
            points.push_back(readCadPoint(*value));
        }
    }
    if (const Json* list = member(record, "points"); list && list->is_array()) {
        for (const CadPoint& point : readCadPoints(*list)) points.push_back(point);
    }
    if (const Json* vertices = member(record, "vertex")) {
        const std::size_t n = cadReferenceCount(*vertices);
        for (std::size_t i = 0; i < n; ++i) {
            // A vertex that cannot be resolved still counts, as the default point, which keeps one
            // point per reference. The packed reader does the same, and both must agree for equal
            // bounds.
            points.push_back(drawing.vertexPointAt(*vertices, i).value_or(CadPoint{}));
        }
    }
    // Adds the corners of the square around the circle: centre (5,5) with radius 2 gives (7,7),
    // (3,7), (7,3) and (3,3). An arc gets the full square whatever its angles. As the corners are
    // what is transformed later, a 45 degree rotation gives a box wider than the circle.
    if (const Json* radius = member(record, "radius"); radius && radius->is_number()) {
        const double r = radius->get<double>();
        const Json* center = member(record, "center");
        const CadPoint c = center ? readCadPoint(*center) : CadPoint{};
        points.push_back({c.x + r, c.y + r});
        points.push_back({c.x - r, c.y + r});
        points.push_back({c.x + r, c.y - r});
        points.push_back({c.x - r, c.y - r});
    }
    return points;
}

namespace {

// Calls `visit(CadPoint)` with the points cadGeometryPoints gives for the map of a packed record,
// read from its fields.
template <typename Visit>
void forEachPackedGeometryPoint(const CadDrawing& drawing, const CadRecordRef& record,
                                Visit&& visit) {
    if (const CadPackedPoint* point = record.packedPoint()) {
        // A sequence end's map has no point.
        if (point->kind != CadPackedPoint::seqend) visit(CadPoint{point->x, point->y});
    } else if (const CadPackedPolyline* polyline = record.packedPolyline()) {
        // A polyline's map gives its "points" alone.
        const std::span<const double> values = polyline->points();
        // Values are x, y pairs; the bound i + 1 leaves out an odd last value instead of reading
        // past the end.
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
            visit(CadPoint{values[i], values[i + 1]});
        }
    } else if (const CadPackedShape* shape = record.packedShape()) {
        forEachCadShapeGeometryPoint(cadShapeViewOf(*shape), visit);
    } else if (const CadPackedText* text = record.packedText()) {
        // A text's map gives its "ins_pt" alone.
        visit(CadPoint{text->x, text->y});
    } else if (const CadPackedPolyline2d* header = record.packedPolyline2d()) {
        // A POLYLINE header's map gives its "points", then the points of its vertices.
        const std::span<const double> values = header->points();
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
            visit(CadPoint{values[i], values[i + 1]});
        }
        for (const std::int64_t value : header->vertexHandles()) {
            visit(drawing.vertexPointOfValue(value).value_or(CadPoint{}));
        }
    }
}

// The steps walkCadEntity takes with a visitor of cadGeometryPoints, over records of the model's
// lists: a packed one (a block's member too) is read from its fields, with no map made for it.
void unitePageBounds(const CadDrawing& drawing, const CadRecordRef& ref, const CadAffine& transform,
                     int depth, CadExpansionBudget& budget, std::optional<CadRect>& running) {
    if (depth > kMaxCadDepth) return;
    const auto add = [&](CadPoint point) {
        // Points are mapped before they are united. Mapping a finished rectangle would give too
        // large a box under rotation.
        const CadPoint p = transform.map(point);
        unite(running, CadRect{p.x, p.y, p.x, p.y});
    };
    // Packed records are treated as leaves and never expanded. Their numeric handle is turned into
    // decimal text to match the keys of the deleted set.
    if (const CadPackedHead* packed = ref.packedHead()) {
        // A record left out has no bounds.
        if (drawing.isDeleted(std::to_string(packed->handle)) ||
            drawing.isLayerHidden(drawing.layerNameOf(ref))) {
            return;
        }
        forEachPackedGeometryPoint(drawing, ref, add);
        return;
    }
    const Json& record = *ref.mapRecord();
    const Json* handle = member(record, "handle");
    if (drawing.isDeleted(handle ? cadHandleKey(*handle) : "0")) return;
    if (drawing.isLayerHidden(drawing.layerNameOf(record))) return;
    if (!isInsert(record)) {
        for (const CadPoint& point : cadGeometryPoints(drawing, record)) add(point);
        return;
    }
    const std::vector<CadRecordRef>* members = drawing.blockMembers(record);
    if (!members) return;
    const CadAffine inner = drawing.insertTransform(record, transform);
    for (const CadRecordRef& child : *members) {
        // A refusal leaves the remaining members out but keeps the bounds gathered so far, so a
        // very large block can yield a partial rectangle.
        if (!budget.take()) return;
        unitePageBounds(drawing, child, inner, depth + 1, budget, running);
    }
}

}  // namespace

// Empty when the entity is deleted, hidden or without points. Each call has a new budget, so a
// costly entity does not shorten the expansion of the next.
std::optional<CadRect> CadDrawing::entityPageBounds(const Json& record) const {
    std::optional<CadRect> running;
    CadExpansionBudget budget;
    unitePageBounds(*this, CadRecordRef(&record), pageTransform(), 0, budget, running);
    return running;
}

std::optional<CadRect> CadDrawing::entityPageBounds(const CadRecordRef& record) const {
    std::optional<CadRect> running;
    CadExpansionBudget budget;
    unitePageBounds(*this, record, pageTransform(), 0, budget, running);
    return running;
}

// Matches top-level model space records; the handle of an entity inside a block finds nothing by
// itself. Handles without a match or without bounds are passed over, and the result is empty if
// none contributes.
std::optional<CadRect> CadDrawing::boundsOfHandles(const std::set<std::string>& handleKeys) const {
    std::optional<CadRect> running;
    if (handleKeys.empty()) return running;
    for (const CadRecordRef& record : modelSpace) {
        if (!handleKeys.count(cadHandleKeyOf(record))) continue;
        if (const auto bounds = entityPageBounds(record)) unite(running, *bounds);
    }
    return running;
}

}  // namespace quillmark::cad
