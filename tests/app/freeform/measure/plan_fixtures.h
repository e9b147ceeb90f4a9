/*
 * Builds ProjectDocument values in memory so that tests need no saved project. An outline is
 * created first, then measurements and curves are written into that same document by reference.
 * The key-list helpers work at the other end, reducing what a plan reports to plain strings that a
 * test can compare.
 */
#pragma once
// Small documents for the measurement tests: a drawn outline, inputs and the wizard's choices.

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/measure/measurement_plan.h"

namespace quillmark::freeform::testing {

inline ProjectDocument drawnDocument(std::initializer_list<std::pair<double, double>> points) {
    ProjectDocument document;
    for (const auto& [x, y] : points) {
        BoundaryPoint p;
        p.x = x;
        p.y = y;
        document.points.push_back(p);
    }
    return document;
}

inline void setInputs(ProjectDocument& document,
                      std::initializer_list<std::pair<const char*, double>> values) {
    for (const auto& [key, value] : values) document.numericInputs[key] = value;
}

// Sides are numbered from side_0 in argument order. A short list leaves the later keys unwritten,
// not zero: {10, 10, 10} on a square gives no side_3.
inline void setSides(ProjectDocument& document, std::initializer_list<double> sides) {
    int i = 0;
    for (double s : sides) document.numericInputs["side_" + std::to_string(i++)] = s;
}

// The edge number is stored as text. Curves are appended, so a second call for the same edge adds
// another entry instead of replacing the first.
inline void addCurve(ProjectDocument& document, int edge, const std::string& type, double t,
                     std::optional<std::string> mode) {
    CurveSpec curve;
    curve.type = type;
    curve.t = t;
    curve.sagitta = 2;
    curve.measurementMode = std::move(mode);
    document.curves.emplace_back(std::to_string(edge), curve);
}

// Keeps the order of the list, so a test can check sequence as well as content.
inline std::vector<std::string> keysOf(const std::vector<MissingMeasurement>& list) {
    std::vector<std::string> keys;
    for (const auto& m : list) keys.push_back(m.key);
    return keys;
}

inline std::vector<std::string> keysOf(const std::vector<DiagonalEntry>& list) {
    std::vector<std::string> keys;
    for (const auto& d : list) keys.push_back(d.key);
    return keys;
}

// A convex quadrilateral, a convex pentagon and a convex hexagon (counter-clockwise, y up).
inline ProjectDocument squareDocument() {
    return drawnDocument({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}
inline ProjectDocument pentagonDocument() {
    return drawnDocument({{0, 0}, {10, 0}, {13, 7}, {5, 12}, {-3, 7}});
}
inline ProjectDocument hexagonDocument() {
    return drawnDocument({{0, 0}, {10, 0}, {15, 8}, {10, 16}, {0, 16}, {-5, 8}});
}

}  // namespace quillmark::freeform::testing
