#pragma once
// Candidate triangulations and angle patterns of a drawn boundary, best first. A triangulation
// splits the polygon into triangles by non-crossing diagonals (the diagonals to measure); an
// angle pattern picks the n-3 corners whose angles (or tie-line triangles) are measured. Both
// work on the drawn points alone.

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/measure_geometry.h"

namespace quillmark::freeform {

using geometry::interiorAngleAt;
using geometry::orientation;
using geometry::pointDistance;

using VertexTriangle = std::array<int, 3>;

struct Triangulation {
    std::vector<VertexTriangle> triangles;  // in the order they were cut off
    double score = 0;                       // lower is better
    int quads = 0;                          // most disjoint pairs of triangles sharing an edge

    // "Triangulation(0-1-2 0-2-3, score=..., quads=1)", for logs.
    std::string text() const;
};

struct AnglePattern {
    std::vector<int> corners;  // ascending
    double score = 0;          // lower is better

    // "AnglePattern([1, 3], 2.4)", for logs.
    std::string text() const;
};

// Best first (more quadrilaterals, then lower score); empty when no ear can be cut.
std::vector<Triangulation> enumerateTriangulations(std::span<const PlanePoint> points);
// Best first; never empty (one empty pattern for three corners or fewer).
std::vector<AnglePattern> enumerateAnglePatterns(std::span<const PlanePoint> points);
int triangulationQuads(std::span<const VertexTriangle> triangles);
// The diagonals (lo, hi) of the triangles of an n-vertex boundary, without repeats, ordered by
// their "lo_hi" texts.
std::vector<std::pair<int, int>> triangulationDiagonalPairs(
    int n, std::span<const VertexTriangle> triangles);
// Among candidate pairs of nodes (in order), the selection of disjoint pairs that a depth-first
// search over the candidates in order (take, search the later ones, undo) finds first with the
// largest size; the indexes of the chosen candidates in selection order. Branches that cannot
// beat the best so far are cut, which never changes the answer.
std::vector<int> firstLargestPairing(const std::vector<std::pair<int, int>>& candidates,
                                     int nodeCount);
// Diagonal keys of all diagonals of the triangles, without repeats, sorted as texts.
std::vector<std::string> triangulationDiagonalKeys(int n,
                                                   std::span<const VertexTriangle> triangles);

}  // namespace quillmark::freeform
