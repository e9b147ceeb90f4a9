#pragma once
// The outline check of a boundary: is the ring a valid polygon (no self-intersection, enough
// points), its area and perimeter, and where it first goes wrong. The native side answers it
// ("inspectPolygon"); where no native check is installed, GEOS answers it in-process with the
// same verdicts.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"

namespace quillmark::primer_store {

using PlanePoint = std::pair<double, double>;
using PlaneRing = std::vector<PlanePoint>;

struct PolygonInspection {
    bool valid = false;
    double area = 0;
    double perimeter = 0;
    std::string error;  // empty when valid
    std::optional<PlanePoint> location;
};

// GEOS's verdict on the polygon of `shell` and `holes` (each ring closed here when its last point
// differs from its first). A ring GEOS cannot even build answers invalid with GEOS's message.
PolygonInspection inspectPolygonLocally(const PlaneRing& shell,
                                        const std::vector<PlaneRing>& holes = {});

// "inspectPolygon" on "quillmark/native_files" with {"shell": [[x, y], ...], "holes": []}.
// A null or malformed answer fails with StorageFormatError "সীমানা যাচাই করা যায়নি"; a native
// refusal passes on as NativeCallError. When no native method answers, the check runs locally
// on a worker.
framework::Future<PolygonInspection> inspectBoundary(PlaneRing points);

}  // namespace quillmark::primer_store
