#pragma once
// The model object of the quadrilateral tool: the document, the display settings, the canvas
// zoom and pan, the messages waiting to be shown and the result of the last division. Every
// operation is synchronous and runs on the UI thread.
//
// Corner solving turns four sides and one further datum (a diagonal, an inner angle, a tie-line
// at a corner, or none for the Brahmagupta and average formulas) into the corners A..D, the
// diagonals and the area, with a message for every missing or impossible measurement. The part
// layout lays stored parts out again on two rails under their area and side-length locks.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/tetrawise/solver/tw_display_settings.h"
#include "tools/tetrawise/solver/tw_work_state.h"

namespace quillmark::tetrawise {

// Messages of the corner solver.
inline constexpr const char* kTwRoughFigureMessage =
    "রাফ চিত্র — চার বাহু ও হিসাবের পরিমাপ সম্পূর্ণ করুন।";
inline constexpr const char* kTwNotAQuadMessage = "চার বাহু দিয়ে বৈধ চতুর্ভুজ হচ্ছে না।";
inline constexpr const char* kTwNeedDatumMessage =
    "কর্ণ/কোণ/Tie-line-এর বৈধ পরিমাপ দিন; রাফ চিত্রকে নির্ভুল ফল ধরা যাবে না।";
inline constexpr const char* kTwNoShapeMessage = "এই পরিমাপে আকৃতি তৈরি হয়নি। মাপ যাচাই করুন।";
// The lock conflict of the part layout.
inline constexpr const char* kTwLockConflictMessage =
    "এই বাহু/ক্ষেত্রফল লক একসঙ্গে রাখা সম্ভব নয়। একটি লক খুলে আবার চেষ্টা করুন।";

// The four corners in the order A, B, C, D.
using TwCorners = std::array<TwPt, 4>;

// A diagonal found from a datum: its name ("X" or "Y") and length.
struct TwDiagonal {
    std::string name;
    double length = 0;
};

// One side of the plot along which parts are stacked; railPoint(rail, t) = start + (end - start) t.
struct TwRail {
    TwPt start;
    TwPt end;
};
TwPt railPoint(const TwRail& rail, double t);

// An even layout of parts on the rails of one side.
struct TwRailLayout {
    std::string side;
    TwRail rail1;
    TwRail rail2;
    double totalSqft = 0;
    std::vector<double> targets;
    std::vector<TwPolygon> polygons;
    std::vector<TwBoundaryNode> nodes;
    // Filled by the smart pattern ranking; 0 until then.
    double penalty = 0;
    double meanAspect = 0;
    int score = 0;
};

// The point at r1 from p1 and r2 from p2, to the left of p1->p2 for side +1, else to the right;
// none unless the two circles cross properly.
std::optional<TwPt> cornerFromTwoLengths(const TwPt& p1, const TwPt& p2, int side, double r1,
                                         double r2);

// The corners moved so that A is at the origin and AB runs along the positive x axis, mirrored
// when C and D would lie below it on average.
TwCorners normaliseTwCorners(const TwCorners& corners);

// The cut (u, v) between two rails after (uPrev, vPrev) that closes a part of `target` sq ft,
// honouring the node's side-length lock.
std::pair<double, double> solveCutPositions(const TwRail& rail1, const TwRail& rail2,
                                            const TwBoundaryNode& node, double uPrev,
                                            double vPrev, double target, double remaining);

// The sum of the areas of a division's road pieces.
double twRoadArea(const TwDivisionResult& result);

class TwSolver {
  public:
    // The defaults, then one solve (which leaves the placeholder rectangle for the empty
    // document) and a view reset.
    TwSolver();

    TwWorkState state;
    TwDisplaySettings settings;
    std::vector<std::string> messages;
    double zoom = 1.0;
    double panX = 0;
    double panY = 0;
    std::optional<TwDivisionResult> divisionResult;

    void resetView();

    // ---- corners ----
    // True when a figure of positive area was built from exact measurements.
    bool solveQuadCorners();
    bool sidesFormQuad() const;
    bool allSidesPositive() const;
    // The measured diagonal (or the solved one before any was measured); 0 when not finite.
    double diagonalLength(const std::string& which) const;
    double diagonalLength() const { return diagonalLength(state.diagChoice); }
    bool diagonalFits(const std::string& which, double length) const;
    std::optional<TwDiagonal> angleDiagonal() const;
    std::optional<TwDiagonal> tieLineDiagonal() const;
    // The cyclic quadrilateral of the four sides; sets diagX, diagY and
    // formulaDerivedDiagonals when it exists.
    std::optional<TwCorners> cyclicCorners(double n, double e, double s, double w);
    double formulaArea(const std::string& method) const;
    double formulaArea() const { return formulaArea(state.diagMethod); }
    void updateAreas();

    TwCorners corners() const;
    std::map<std::string, TwPt> namedCorners() const { return state.coords; }

    // ---- part layout and locks ----
    bool applyLocks();
    // (error text, target areas); the text is empty on success.
    std::pair<std::string, std::vector<double>> validateDivisionAmounts() const;
    TwReadiness checkTwDivisionReadiness() const;
    void applyDivisionSpec(TwDivisionSpec spec);
    std::pair<TwRail, TwRail> railsForSide(const std::string& side) const;
    std::pair<TwRail, TwRail> railsForSide() const { return railsForSide(state.divSide); }
    std::vector<TwPolygon> railPartPolygons();
    std::optional<TwRailLayout> evenRailLayout(const std::string& side,
                                               const std::vector<double>& amounts) const;
    void setPartitionError(const std::string& text = std::string());

    // ---- division settings shared by the division screens ----
    // The work state's division settings, created from the stored parts when missing; also
    // rebuilds the division result from the parts when there is none.
    TwDivisionSpec& ensureTwDivisionSpec();
    TwDivisionSpec defaultTwDivisionSpec();
    TwDivisionResult twDivisionResultFromParts(
        const std::optional<std::string>& note = std::nullopt) const;

  private:
    void placePlaceholder();
};

// Whether the four sides and the chosen area method give a usable figure. Changes nothing.
TwReadiness checkTwMethodReadiness(const TwSolver& solver);

// True when the document holds work worth restoring: a side other than 0 (NaN counts) or an
// input text other than "parts" and "dir".
bool twHasWork(const TwWorkState& state);

}  // namespace quillmark::tetrawise
