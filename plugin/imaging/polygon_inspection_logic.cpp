#include "plugin/imaging/polygon_inspection_logic.h"

// Only the re-entrant API: every check has its own context, so checks on different threads
// share nothing.
#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "plugin/core/channel_arguments.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

// GEOS reports an error only through the context's handler; keeping the last one lets the failing
// call be answered with GEOS's own words.
void storeGeosMessage(const char* message, void* userData) {
    try {
        *static_cast<std::string*>(userData) = message != nullptr ? message : "";
    } catch (...) {
        // Called from inside GEOS: nothing may escape. The reply then says "GEOS error".
    }
}

// One GEOS context handle and the last error message that GEOS reported through it. Pinned in
// place: the handler holds the address of the message.
class GeosContext {
  public:
    GeosContext() : handle_(GEOS_init_r()) {
        if (handle_ == nullptr) fail("GEOS unavailable");
        GEOSContext_setErrorMessageHandler_r(handle_, storeGeosMessage, &lastMessage_);
    }
    ~GeosContext() { GEOS_finish_r(handle_); }
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;

    GEOSContextHandle_t handle() const { return handle_; }
    const std::string& lastMessage() const { return lastMessage_; }

  private:
    GEOSContextHandle_t handle_;
    std::string lastMessage_;
};

[[noreturn]] void throwGeosError(const GeosContext& context) {
    const std::string& message = context.lastMessage();
    throw std::runtime_error(message.empty() ? std::string("GEOS error") : message);
}

struct GeometryDeleter {
    GEOSContextHandle_t handle;
    void operator()(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(handle, geometry); }
};
using GeometryPtr = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

struct GeosTextDeleter {
    GEOSContextHandle_t handle;
    void operator()(char* text) const { GEOSFree_r(handle, text); }
};

GeometryPtr makeLinearRing(const GeosContext& context, const std::vector<double>& flat) {
    GEOSContextHandle_t handle = context.handle();
    const auto points = static_cast<unsigned>(flat.size() / 2);
    GEOSCoordSequence* sequence = GEOSCoordSeq_copyFromBuffer_r(handle, flat.data(), points, 0, 0);
    if (sequence == nullptr) throwGeosError(context);
    // The ring takes the sequence, also when it refuses it.
    GEOSGeometry* ring = GEOSGeom_createLinearRing_r(handle, sequence);
    if (ring == nullptr) throwGeosError(context);
    return GeometryPtr(ring, GeometryDeleter{handle});
}

std::optional<double> coordinate(const EncodableValue& value) {
    if (const auto* i = value.getIf<int32_t>()) return static_cast<double>(*i);
    if (const auto* l = value.getIf<int64_t>()) return static_cast<double>(*l);
    if (const auto* d = value.getIf<double>()) return *d;
    return std::nullopt;
}

}  // namespace

std::size_t ringVertexCount(const EncodableValue& value) {
    const auto* list = value.getIf<EncodableList>();
    return list == nullptr ? 0 : list->size();
}

std::vector<double> readPolygonRing(const EncodableValue& ring) {
    const auto* points = ring.getIf<EncodableList>();
    if (points == nullptr) fail("Polygon ring required");
    std::vector<double> flat;
    flat.reserve((points->size() + 1) * 2);
    for (const EncodableValue& point : *points) {
        const auto* items = point.getIf<EncodableList>();
        if (items == nullptr || items->size() < 2) fail("X/Y required");
        const std::optional<double> x = coordinate((*items)[0]);
        const std::optional<double> y = coordinate((*items)[1]);
        if (!x || !y) fail("X/Y required");
        if (!std::isfinite(*x) || !std::isfinite(*y)) fail("Finite coordinates required");
        flat.push_back(*x);
        flat.push_back(*y);
    }
    if (points->size() < 3) fail("At least three vertices required");
    const std::size_t last = flat.size() - 2;
    if (flat[0] != flat[last] || flat[1] != flat[last + 1]) {
        flat.push_back(flat[0]);
        flat.push_back(flat[1]);
    }
    return flat;
}

std::string normaliseValidityReason(std::string_view reason) {
    if (reason == "Too few points in geometry component") {
        return "Too few distinct points in geometry component";
    }
    return std::string(reason);
}

PolygonInspection inspectPolygonRings(const std::vector<double>& shell,
                                      const std::vector<std::vector<double>>& holes) {
    GeosContext context;
    GEOSContextHandle_t handle = context.handle();

    GeometryPtr shellRing = makeLinearRing(context, shell);
    std::vector<GeometryPtr> holeRings;
    holeRings.reserve(holes.size());
    for (const std::vector<double>& hole : holes)
        holeRings.push_back(makeLinearRing(context, hole));

    // The polygon takes every ring, also when it refuses them, so all are handed over at once.
    std::vector<GEOSGeometry*> holePointers;
    holePointers.reserve(holeRings.size());
    for (GeometryPtr& ring : holeRings) holePointers.push_back(ring.release());
    GEOSGeometry* made = GEOSGeom_createPolygon_r(handle, shellRing.release(), holePointers.data(),
                                                  static_cast<unsigned>(holePointers.size()));
    if (made == nullptr) throwGeosError(context);
    const GeometryPtr polygon(made, GeometryDeleter{handle});

    char* reasonText = nullptr;
    GEOSGeometry* locationPoint = nullptr;
    // Flags 0: OGC validity, so a self-touching ring that forms a hole is invalid.
    const char verdict = GEOSisValidDetail_r(handle, polygon.get(), 0, &reasonText, &locationPoint);
    const std::unique_ptr<char, GeosTextDeleter> reason(reasonText, GeosTextDeleter{handle});
    const GeometryPtr location(locationPoint, GeometryDeleter{handle});

    PolygonInspection inspection;
    if (verdict == 1) {
        double area = 0;
        double length = 0;
        if (GEOSArea_r(handle, polygon.get(), &area) == 0) throwGeosError(context);
        if (GEOSLength_r(handle, polygon.get(), &length) == 0) throwGeosError(context);
        inspection.valid = true;
        // Holes are subtracted from the shell in floating point: with coordinates near the
        // double's range the difference can round below zero, which no polygon's area is.
        inspection.area = area < 0 ? 0.0 : area;
        inspection.perimeter = length;
        return inspection;
    }
    if (verdict != 0) throwGeosError(context);
    if (reason) inspection.error = normaliseValidityReason(reason.get());
    if (location) {
        double x = 0;
        double y = 0;
        if (GEOSGeomGetX_r(handle, location.get(), &x) == 0) throwGeosError(context);
        if (GEOSGeomGetY_r(handle, location.get(), &y) == 0) throwGeosError(context);
        inspection.location = std::make_pair(x, y);
    }
    return inspection;
}

EncodableValue polygonInspectionValue(const PolygonInspection& inspection) {
    auto number = [](const std::optional<double>& value) {
        return value ? EncodableValue(*value) : EncodableValue();
    };
    EncodableValue location;
    if (inspection.location) {
        location = buildResultMap({{"x", EncodableValue(inspection.location->first)},
                                   {"y", EncodableValue(inspection.location->second)}});
    }
    return buildResultMap({
        {"valid", EncodableValue(inspection.valid)},
        {"area", number(inspection.area)},
        {"perimeter", number(inspection.perimeter)},
        {"error", inspection.error ? EncodableValue(*inspection.error) : EncodableValue()},
        {"location", std::move(location)},
    });
}

EncodableValue inspectPolygon(const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const EncodableValue* shell = findArgument(map, "shell");
    if (shell == nullptr) fail("Polygon shell required");
    const EncodableList* holes = listArgument(map, "holes");

    // Counted before anything is read, so an oversized call costs no conversion.
    std::size_t vertices = ringVertexCount(*shell);
    if (holes != nullptr) {
        for (const EncodableValue& hole : *holes) vertices += ringVertexCount(hole);
    }
    if (vertices > maxPolygonVertices) fail("Too many polygon vertices");

    const std::vector<double> shellRing = readPolygonRing(*shell);
    std::vector<std::vector<double>> holeRings;
    if (holes != nullptr) {
        holeRings.reserve(holes->size());
        for (const EncodableValue& hole : *holes) holeRings.push_back(readPolygonRing(hole));
    }
    return polygonInspectionValue(inspectPolygonRings(shellRing, holeRings));
}

}  // namespace quillmark
