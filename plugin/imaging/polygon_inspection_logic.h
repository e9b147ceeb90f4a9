#pragma once
// The check of a plot polygon (an outer ring with optional holes) with GEOS: whether it is a valid
// polygon, its area and perimeter when it is, and GEOS's reason and the place of the fault when it
// is not. GEOS does all the geometry; this layer reads the rings, makes the GEOS calls through a
// context of its own for every check, and builds the reply. Failures are std::runtime_error with
// the message the caller sees.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "embedding/encodable_value.h"

namespace quillmark {

// Ring items (points) in the shell and all holes together, counted as sent.
inline constexpr std::size_t maxPolygonVertices = 100000;

struct PolygonInspection {
    bool valid = false;
    // Set only for a valid polygon: square units and units of the input.
    std::optional<double> area;
    std::optional<double> perimeter;
    // Set only for an invalid polygon, each when GEOS gave one.
    std::optional<std::string> error;
    std::optional<std::pair<double, double>> location;
};

// The number of items when the value is a list, else 0.
std::size_t ringVertexCount(const embedding::EncodableValue& value);

// The ring as x0, y0, x1, y1, ..., always closed (the first point appended again when the last
// differs from it). Throws "Polygon ring required", "X/Y required", "Finite coordinates required"
// or "At least three vertices required".
std::vector<double> readPolygonRing(const embedding::EncodableValue& ring);

// The reason as the reply carries it.
std::string normaliseValidityReason(std::string_view reason);

// GEOS's verdict on closed rings as readPolygonRing gives them. Throws "GEOS unavailable" or the
// last message of a failing GEOS call ("GEOS error" when it gave none).
PolygonInspection inspectPolygonRings(const std::vector<double>& shell,
                                      const std::vector<std::vector<double>>& holes);

// {"valid", "area", "perimeter", "error", "location": {"x", "y"}}, absent parts as null.
embedding::EncodableValue polygonInspectionValue(const PolygonInspection& inspection);

// The whole method on its argument {"shell": ring, "holes": [ring, ...]}: argument checks, the
// vertex limit, GEOS and the reply value.
embedding::EncodableValue inspectPolygon(const embedding::EncodableValue& arguments);

}  // namespace quillmark
