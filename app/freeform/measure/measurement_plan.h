#pragma once
// The measurement plan: an immutable snapshot of everything that decides which field
// measurements a drawn boundary needs (points, candidate triangulations and angle patterns,
// curved edges, given inputs, method, diagonal entry mode and the user's pattern choices), with
// the queries derived from it: diagonals to measure, manual diagonal entries, missing
// measurements with their labels, the wizard phase, formula sections, completeness, the gate
// and the shape solver. A plan is a pure value: build it from a document and the candidate
// lists, ask it questions, copy it with other inputs.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "freeform/geometry/edge_curve.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/triangulation.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct ProjectDocument;
struct SolveResult;
struct CalculationOutcome;
struct AngleSolution;
struct SectionSolution;

// Measurement key -> value (feet or degrees).
using MeasurementInputs = std::map<std::string, double>;

struct DiagonalEntry {
    int from = 0;
    int to = 0;
    std::string key;
    std::string label;
    // Entries are the same diagonal when their keys are the same text.
    bool operator==(const DiagonalEntry& other) const { return key == other.key; }
};

struct PatternLayout {
    std::vector<VertexTriangle> triangles;
    std::vector<DiagonalEntry> diagonals;
};

struct MissingMeasurement {
    std::string key;
    std::string label;
    bool operator==(const MissingMeasurement&) const = default;
};

// One section of a formula plan: a quadrilateral or a triangle.
struct FormulaSection {
    std::vector<int> vertices;   // cycle order
    std::vector<int> triangles;  // indexes into the active triangles (pattern sections only)
    // Manual-split sections: per side, the boundary edges (vertex pairs) it covers.
    std::vector<std::vector<std::pair<int, int>>> sides;
};

struct SplitRegion {
    std::vector<int> vertices;
    std::vector<std::vector<std::pair<int, int>>> sides;
    bool operator==(const SplitRegion&) const = default;
};

struct ManualSplit {
    std::vector<SplitRegion> quads;
    std::vector<SplitRegion> triangles;
    bool valid = false;
    int separatorCount = 0;
};

struct SectionLayout {
    std::vector<FormulaSection> quads;
    std::vector<FormulaSection> triangles;
    std::optional<ManualSplit> manualSplit;
};

struct MeasurementStatus {
    bool complete = false;
    MeasurementInputs inputs;
};

struct MeasurementGate {
    GateStatus status = GateStatus::ready;
    std::optional<std::string> message;
    std::vector<std::string> missingKeys;
    std::optional<std::string> firstMissingKey;
    bool splitReady = false;
    MeasurementInputs inputs;
};

// Everything a plan is made of. Built by MeasurementPlan::build from a document, or by hand.
struct MeasurementPlanFields {
    std::vector<PlanePoint> points;
    std::shared_ptr<const std::vector<Triangulation>> triangulations;
    std::shared_ptr<const std::vector<AnglePattern>> anglePatterns;
    EdgeCurveMap curves;
    MeasurementInputs inputs;
    MeasurementMethod method = MeasurementMethod::diagonal;
    std::optional<DiagonalEntryMode> entryMode;
    std::vector<std::string> manualDiagonalIds;
    bool manualDiagonalConfirmed = false;
    int triangulationIndex = 0;
    int anglePatternIndex = 0;
    bool tieLinePatternConfirmed = false;
};

class MeasurementPlan {
  public:
    // Fills in empty candidate lists (never null afterwards).
    explicit MeasurementPlan(MeasurementPlanFields fields);

    static MeasurementPlan build(const ProjectDocument& document,
                                 std::vector<Triangulation> triangulations,
                                 std::vector<AnglePattern> anglePatterns);
    static MeasurementPlan build(const ProjectDocument& document,
                                 std::shared_ptr<const std::vector<Triangulation>> triangulations,
                                 std::shared_ptr<const std::vector<AnglePattern>> anglePatterns);
    // Enumerates the candidate lists of the document's points itself.
    static MeasurementPlan build(const ProjectDocument& document);

    // Equal to this plan but for the method and/or inputs; derived values are computed afresh.
    MeasurementPlan copyWith(std::optional<MeasurementMethod> method,
                             std::optional<MeasurementInputs> inputs = std::nullopt) const;

    const MeasurementPlanFields& fields() const { return fields_; }
    const std::vector<PlanePoint>& points() const { return fields_.points; }
    int pointCount() const { return static_cast<int>(fields_.points.size()); }
    const std::vector<Triangulation>& triangulations() const { return *fields_.triangulations; }
    const std::vector<AnglePattern>& anglePatterns() const { return *fields_.anglePatterns; }
    const EdgeCurveMap& curves() const { return fields_.curves; }
    const MeasurementInputs& inputs() const { return fields_.inputs; }
    MeasurementMethod method() const { return fields_.method; }
    std::optional<DiagonalEntryMode> entryMode() const { return fields_.entryMode; }
    const std::vector<std::string>& manualDiagonalIds() const { return fields_.manualDiagonalIds; }
    bool manualDiagonalConfirmed() const { return fields_.manualDiagonalConfirmed; }
    int triangulationIndex() const { return fields_.triangulationIndex; }
    int anglePatternIndex() const { return fields_.anglePatternIndex; }
    bool tieLinePatternConfirmed() const { return fields_.tieLinePatternConfirmed; }

    // ---- Plan queries ----
    std::vector<int> anglePatternCorners() const;
    const PatternLayout& patternLayout() const;
    const std::vector<DiagonalEntry>& manualDiagonals() const;
    int manualTriangulationIndex() const;
    bool manualDiagonalsComplete() const;
    std::vector<VertexTriangle> activeTriangles() const;
    std::vector<DiagonalEntry> diagonalCandidates() const;
    std::vector<DiagonalEntry> requiredDiagonals() const;
    std::vector<MissingMeasurement> missingMeasurements() const;
    std::vector<MissingMeasurement> missingBoundaryMeasurements() const;
    MeasurementPhase phase() const;
    bool awaitsManualDiagonals() const;
    // Inputs hold a value greater than 0 for the key.
    bool isGiven(const std::string& key) const;
    // The stored value, NaN when absent.
    double input(const std::string& key) const;
    std::optional<double> tieLineAngle(int i) const;
    // Whether curved edge `edge` is measured at a station other than the middle of its base.
    bool curveNeedsStation(int edge) const;

    // ---- Formula sections ----
    SectionLayout sectionLayout() const;
    std::optional<ManualSplit> manualSplit(
        std::optional<MeasurementMethod> method = std::nullopt) const;
    std::set<std::string> quadDiagonalKeys() const;
    MeasurementInputs formulaInputs() const;
    bool formulaQuadsValid() const;
    double fourSideArea() const;

    // ---- Completeness and gate ----
    MeasurementStatus evaluateStatus() const;
    MeasurementGate evaluateGate() const;

    // ---- Shape solver (shape_solver.h) ----
    // The gate, the solution from the gate's inputs and the closure checks.
    CalculationOutcome calculate() const;
    SolveResult solve() const;
    std::vector<std::optional<PlanePoint>> solveByTriangles() const;
    std::vector<PlanePoint> solveFourSides(MeasurementMethod method) const;
    AngleSolution solveByAngles() const;
    SectionSolution solveSections(const ManualSplit& split) const;
    // The worked-out diagonal (corner 0 to 2) of a four-corner region; 0 when there is none.
    double quadFormulaDiagonal(const MeasurementInputs& lengths, const std::vector<int>& corners,
                               MeasurementMethod method) const;

  private:
    struct Derived;
    MeasurementPlanFields fields_;
    std::shared_ptr<Derived> derived_;  // lazily filled; never shared between plans
};

// Method by name ("diagonal", "angle", "tieLine", "brahmagupta", "average"); none otherwise.
std::optional<MeasurementMethod> measurementMethodFromName(const std::string& name);
// "manual" or "pattern" as stored; else "pattern" when an input key begins with "diag_"
// (documents older than the entry mode); else none.
std::optional<std::string> documentDiagonalEntryMode(const ProjectDocument& document);
// The stored flag when set; otherwise whether some side_, diag_ or curve_ input is above 0.
bool documentManualDiagonalConfirmed(const ProjectDocument& document);
// The document's drawn boundary points, in order.
std::vector<PlanePoint> documentDrawnPoints(const ProjectDocument& document);

// Two triangles sharing an edge, merged into one four-vertex cycle.
std::vector<int> mergeTrianglesToQuad(const VertexTriangle& a, const VertexTriangle& b);
// Drops region vertices lying on the straight line of their neighbours, joining the sides.
SplitRegion reduceCollinearVertices(const std::vector<PlanePoint>& points,
                                    const std::vector<int>& region, int n);
// The inputs with the chord of every multi-edge side of a valid split set to the sum of its
// measured edges.
MeasurementInputs splitChordInputs(const MeasurementInputs& inputs, int n,
                                   const ManualSplit* split);
// The segment keys of every boundary edge of every side of every region of a valid split.
std::vector<std::string> splitEdgeKeys(int n, const ManualSplit* split);

// Gate messages.
std::string toBengaliDigits(long long k);
std::string remainingMeasurementsMessage(int k);
std::string sectionsReadyMessage(int quads, int triangles);

}  // namespace quillmark::freeform
