/*
 * Builds project documents in stages: drawnDocument makes the outline, withChoices takes a
 * document by value and returns it with the measuring choices set, and setInputs writes
 * measurements into an existing one. rectangleThirtyByForty runs all three in that order.
 */
#pragma once
// Shared by the wizard tests: measured documents and a workspace over a memory store.

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "freeform/document/project_document.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {

inline freeform::ProjectDocument drawnDocument(
    std::initializer_list<std::pair<double, double>> points) {
    freeform::ProjectDocument document;
    int id = 0;
    for (const auto& [x, y] : points) {
        freeform::BoundaryPoint p = point(x, y);
        // Ids count from zero in argument order, so the third point is v2.
        p.id = "v" + std::to_string(id++);
        document.points.push_back(p);
    }
    return document;
}

inline freeform::ProjectDocument withChoices(freeform::ProjectDocument document, const char* method,
                                             std::optional<std::string> mode,
                                             bool confirmed = true) {
    document.measurementMethod = method;
    document.diagonalEntryMode = std::move(mode);
    document.manualDiagonalConfirmed = confirmed;
    return document;
}

inline void setInputs(freeform::ProjectDocument& document,
                      std::initializer_list<std::pair<const char*, double>> values) {
    // An existing key is overwritten, and keys not named here stay.
    for (const auto& [key, value] : values) document.numericInputs[key] = value;
}

// The 30 x 40 field rectangle drawn at a tenth of its size, both diagonals measured 50.
inline freeform::ProjectDocument rectangleThirtyByForty(const char* method = "diagonal") {
    auto document = withChoices(drawnDocument({{0, 0}, {3, 0}, {3, 4}, {0, 4}}), method,
                                std::string("pattern"));
    // Each side is ten times its drawn length, and 30² + 40² = 900 + 1600 = 50², so the diagonals
    // agree with the sides.
    setInputs(document, {{"side_0", 30},
                         {"side_1", 40},
                         {"side_2", 30},
                         {"side_3", 40},
                         {"diag_0_2", 50},
                         {"diag_1_3", 50}});
    return document;
}

// The id stays as point() makes it, without the numbering used by drawnDocument.
inline std::optional<freeform::BoundaryPoint> exactPoint(double x, double y) {
    return point(x, y);
}

}  // namespace quillmark::testing
