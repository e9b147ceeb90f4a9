/*
 * Judges a boundary ring along two paths that end in the same result type. inspectBoundary sends
 * the ring to the native method and readReply turns the answering map into a PolygonInspection;
 * only a MissingNativeMethodError switches to inspectPolygonLocally on a worker, while other
 * errors reach the caller. The local path builds a GEOS polygon under one Context, whose handle
 * has to outlive the geometries made with it.
 */
#include "storage/primer_store/polygon_check.h"

#include <geos_c.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "embedding/encodable_value.h"
#include "framework/background.h"
#include "storage/core/storage_errors.h"
#include "storage/files/native_method.h"

namespace quillmark::primer_store {

namespace {

constexpr const char* kCheckFailed = "সীমানা যাচাই করা যায়নি";

// GEOS reports errors through a handler; the handler keeps the last one for the answer.
void keepMessage(const char* message, void* userData) {
    *static_cast<std::string*>(userData) = message ? message : "";
}

// Each local check has its own GEOS handle and error text, so checks on different workers do not
// mix. Copying is barred because the handler holds the address of lastError and the handle must be
// finished once.
struct Context {
    GEOSContextHandle_t handle = GEOS_init_r();
    std::string lastError;
    Context() { GEOSContext_setErrorMessageHandler_r(handle, keepMessage, &lastError); }
    ~Context() { GEOS_finish_r(handle); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

// Takes the ring by value so that it can append the closing point: (0,0), (4,0), (4,3) becomes
// four points ending in (0,0). Null means failure; otherwise the caller owns the returned ring.
GEOSGeometry* makeRing(Context& context, PlaneRing ring) {
    if (!ring.empty() && ring.front() != ring.back()) ring.push_back(ring.front());
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_create_r(context.handle, static_cast<unsigned>(ring.size()), 2);
    if (sequence == nullptr) return nullptr;
    for (unsigned i = 0; i < ring.size(); ++i) {
        GEOSCoordSeq_setXY_r(context.handle, sequence, i, ring[i].first, ring[i].second);
    }
    // Takes the sequence, also when it fails.
    return GEOSGeom_createLinearRing_r(context.handle, sequence);
}

PolygonInspection readReply(const embedding::EncodableValue& reply) {
    using embedding::EncodableMap;
    using embedding::EncodableValue;
    // No map, or a map that says nothing, is no answer: an outline must not be judged on it.
    const auto* map = reply.getIf<EncodableMap>();
    if (map == nullptr || map->empty()) throw storage::StorageFormatError(kCheckFailed);
    auto at = [map](const char* key) -> const EncodableValue* {
        auto it = map->find(EncodableValue(key));
        return it == map->end() ? nullptr : &it->second;
    };
    // A number may arrive as a double or as either integer width, so all three are widened to
    // double; other types count as absent.
    auto number = [](const EncodableValue* value) -> std::optional<double> {
        if (value == nullptr) return std::nullopt;
        if (const auto* d = value->getIf<double>()) return *d;
        if (const auto* i = value->getIf<int32_t>()) return *i;
        if (const auto* l = value->getIf<int64_t>()) return static_cast<double>(*l);
        return std::nullopt;
    };
    // The reply map answers the check; only a "valid" of true accepts the outline.
    const EncodableValue* valid = at("valid");
    PolygonInspection out;
    out.valid = valid != nullptr && valid->getIf<bool>() != nullptr && *valid->getIf<bool>();
    // A missing or non-numeric area or perimeter becomes 0 and does not fail the reply.
    out.area = number(at("area")).value_or(0);
    out.perimeter = number(at("perimeter")).value_or(0);
    if (const EncodableValue* error = at("error")) {
        if (const auto* text = error->getIf<std::string>()) out.error = *text;
    }
    if (const EncodableValue* location = at("location")) {
        if (const auto* point = location->getIf<EncodableMap>()) {
            auto x = point->find(EncodableValue("x"));
            auto y = point->find(EncodableValue("y"));
            const auto px = x == point->end() ? std::nullopt : number(&x->second);
            const auto py = y == point->end() ? std::nullopt : number(&y->second);
            // Both coordinates are needed; a map with only "x" leaves the location unset.
            if (px && py) out.location = PlanePoint(*px, *py);
        }
    }
    return out;
}

}  // namespace

PolygonInspection inspectPolygonLocally(const PlaneRing& shell,
                                        const std::vector<PlaneRing>& holes) {
    PolygonInspection out;
    // An outline needs three corners; GEOS accepts empty and degenerate rings as valid.
    PlaneRing corners = shell;
    // Dropping the closing point and sorting puts equal corners side by side for unique. The
    // points (0,0), (1,0), (0,0), (1,0) leave two distinct corners and are refused. Only the copy
    // is reordered; shell keeps its drawing order.
    if (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    if (corners.size() < 3) {
        out.error = "Too few points in geometry component";
        return out;
    }
    Context context;
    GEOSGeometry* outer = makeRing(context, shell);
    if (outer == nullptr) {
        out.error = context.lastError.empty() ? "Invalid ring" : context.lastError;
        return out;
    }
    std::vector<GEOSGeometry*> inner;
    for (const PlaneRing& hole : holes) {
        GEOSGeometry* ring = makeRing(context, hole);
        if (ring == nullptr) {
            // Until the polygon exists this function owns the rings, so a failed hole frees the
            // earlier holes and the shell.
            for (GEOSGeometry* made : inner) GEOSGeom_destroy_r(context.handle, made);
            GEOSGeom_destroy_r(context.handle, outer);
            out.error = context.lastError.empty() ? "Invalid ring" : context.lastError;
            return out;
        }
        inner.push_back(ring);
    }
    // GEOS takes over the outer and inner rings here; destroying them separately afterwards would
    // free them twice.
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(context.handle, outer, inner.data(),
                                                     static_cast<unsigned>(inner.size()));
    if (polygon == nullptr) {
        out.error = context.lastError.empty() ? "Invalid polygon" : context.lastError;
        return out;
    }
    // Declared after context, so the polygon is destroyed while the handle is still live.
    std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry*)>> owned(
        polygon, [&context](GEOSGeometry* g) { GEOSGeom_destroy_r(context.handle, g); });
    char* reason = nullptr;
    GEOSGeometry* where = nullptr;
    // GEOS answers 1 for valid, 0 for invalid and 2 when the check itself failed. The reason and
    // location it allocates belong to the caller and are released below through the same handle.
    const char verdict = GEOSisValidDetail_r(context.handle, polygon, 0, &reason, &where);
    out.valid = verdict == 1;
    if (verdict == 2) out.error = context.lastError.empty() ? "Check failed" : context.lastError;
    if (reason != nullptr) {
        if (!out.valid) out.error = reason;
        GEOSFree_r(context.handle, reason);
    }
    if (where != nullptr) {
        double x = 0;
        double y = 0;
        if (GEOSGeomGetX_r(context.handle, where, &x) == 1 &&
            GEOSGeomGetY_r(context.handle, where, &y) == 1) {
            out.location = PlanePoint(x, y);
        }
        GEOSGeom_destroy_r(context.handle, where);
    }
    // Filled for invalid polygons too, so read the area together with valid: the self-crossing
    // outline (0,0), (2,2), (2,0), (0,2) has an area of 0 because its two halves cancel.
    GEOSArea_r(context.handle, polygon, &out.area);
    GEOSLength_r(context.handle, polygon, &out.perimeter);
    return out;
}

framework::Future<PolygonInspection> inspectBoundary(PlaneRing points) {
    using embedding::EncodableList;
    using embedding::EncodableMap;
    using embedding::EncodableValue;
    EncodableList shell;
    for (const auto& [x, y] : points) {
        shell.push_back(EncodableValue(EncodableList{EncodableValue(x), EncodableValue(y)}));
    }
    EncodableMap arguments{{EncodableValue("shell"), EncodableValue(std::move(shell))},
                           {EncodableValue("holes"), EncodableValue(EncodableList{})}};
    framework::Future<PolygonInspection> native =
        storage::invokeNativeMethod("quillmark/native_files", "inspectPolygon",
                                    EncodableValue(std::move(arguments)))
            .then([](const EncodableValue& reply) { return readReply(reply); });
    framework::Promise<PolygonInspection> answer;
    // Captures points by value, because the reply may come after this function has returned and
    // the fallback still needs the ring.
    native.onComplete([answer, points](const framework::Future<PolygonInspection>& done) {
        if (!done.hasError()) {
            answer.completeFrom(done);
            return;
        }
        try {
            // Rethrowing is what lets the catch clauses tell a missing method from a real refusal.
            std::rethrow_exception(done.error());
        } catch (const storage::MissingNativeMethodError&) {
            answer.completeFrom(
                framework::runInBackground([points] { return inspectPolygonLocally(points); }));
        } catch (...) {
            answer.completeError(std::current_exception());
        }
    });
    return answer.future();
}

}  // namespace quillmark::primer_store
