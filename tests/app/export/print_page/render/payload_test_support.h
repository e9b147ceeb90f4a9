#pragma once
// Fixture payloads and small queries over a painted payload's op list.

#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "export/print_page/render/pd_payload_painter.h"

namespace quillmark::print_page::test {

// A rectangle plot (box 10,10 160 x 120) with a diagonal and a horizontal hatch, its identity
// label in the middle, labels on its top and right sides, and one stored dimension under it.
inline PdJson fixturePayload() {
    return PdJson::parse(R"({
      "W": 200, "H": 200,
      "shapes": [{
        "x": 10, "y": 10, "w": 160, "h": 120,
        "points": [{"x": 0, "y": 0}, {"x": 160, "y": 0}, {"x": 160, "y": 120}, {"x": 0, "y": 120}],
        "diagonals": [{"x1": 0, "y1": 0, "x2": 160, "y2": 120}],
        "hatch": {"pattern": "horizontal", "spacing": 20}
      }],
      "labels": [
        {"kind": "plotIdentity", "text": "plot", "dagText": "123", "serialText": "S1",
         "x": 70, "y": 60, "w": 40, "h": 20, "fontSize": 14, "shapeIdx": 0},
        {"kind": "seg", "text": "160", "shapeIdx": 0, "fontSize": 10,
         "segment": {"x1": 10, "y1": 10, "x2": 170, "y2": 10}},
        {"kind": "seg", "text": "120", "shapeIdx": 0, "fontSize": 10,
         "segment": {"x1": 170, "y1": 10, "x2": 170, "y2": 130}}
      ],
      "dimensions": [
        {"points": [{"x": 10, "y": 130}, {"x": 170, "y": 130}], "text": "50 ft", "fontSize": 10}
      ]
    })");
}

inline PdElement drawingElement(PdJson payload, const PdJson& keys = PdJson::object()) {
    PdJson map = {{"id", "d1"}, {"type", "drawing"}, {"x", 0}, {"y", 0}, {"w", 200}, {"h", 200}};
    for (const auto& [k, v] : keys.items()) map[k] = v;
    map["raw"] = std::move(payload);
    return PdElement(std::move(map));
}

inline std::vector<const PathOp*> pathOps(const VectorOpList& ops) {
    std::vector<const PathOp*> out;
    for (const VectorOp& op : ops) {
        if (const auto* p = std::get_if<PathOp>(&op)) out.push_back(p);
    }
    return out;
}

// The op list must outlive the pointers.
std::vector<const PathOp*> pathOps(VectorOpList&&) = delete;

inline std::vector<const TextOp*> textOps(const VectorOpList& ops) {
    std::vector<const TextOp*> out;
    for (const VectorOp& op : ops) {
        if (const auto* t = std::get_if<TextOp>(&op)) out.push_back(t);
    }
    return out;
}

inline const TextOp* textOp(const VectorOpList& ops, const std::string& text) {
    for (const TextOp* t : textOps(ops)) {
        if (t->text == text) return t;
    }
    return nullptr;
}

// The vertical middle of a text drawn with drawTextMiddle.
inline double textMiddleY(const TextOp& t) {
    return t.y - 0.2375 * t.size;
}

// Index of the first op of the given kind, or -1.
template <typename Op>
int firstIndexOf(const VectorOpList& ops) {
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (std::holds_alternative<Op>(ops[i])) return static_cast<int>(i);
    }
    return -1;
}

using Segment = std::pair<PdVecPoint, PdVecPoint>;

// The move-line pairs of a path (hatch lines, leaders).
inline std::vector<Segment> moveLineSegments(const VectorPath& path) {
    std::vector<Segment> out;
    PdVecPoint at;
    path.forEachSegment([&](int verb, const std::vector<double>& n) {
        if (verb == 0 && n.size() >= 2) at = {n[0], n[1]};
        if (verb == 1 && n.size() >= 2) {
            out.push_back({at, {n[0], n[1]}});
            at = {n[0], n[1]};
        }
    });
    return out;
}

inline std::vector<int> verbsOf(const VectorPath& path) {
    std::vector<int> verbs;
    path.forEachSegment([&](int verb, const std::vector<double>&) { verbs.push_back(verb); });
    return verbs;
}

inline int alphaOf(ArgbColour c) {
    return static_cast<int>(c >> 24);
}

}  // namespace quillmark::print_page::test
