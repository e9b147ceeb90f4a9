#pragma once
// Making one side of the main boundary curved: the starting state of the curve side sheet, its
// segment-area summary, storing a measured midpoint curve (chord and height), straightening a
// side, and the end of the canvas curve tool's drag. Logic only; the sheet widget is
// curve_side_sheet.h.

#include <functional>
#include <string>
#include <string_view>

#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct ProjectDocument;

inline constexpr std::string_view kCurveNeedsMeasuresSummary = "জ্যা ও উচ্চতা—দুইটি ধনাত্মক মাপ দিন।";
inline constexpr std::string_view kCurveNeedsMeasuresError = "জ্যা ও উচ্চতার সঠিক মাপ দিন।";
inline constexpr std::string_view kCurveDragCreated =
    "কার্ভ তৈরি হয়েছে। মাঝের ✎ বাটনে ট্যাপ করে ধরন বা সঠিক মাপ দিতে পারবেন।";

// What the curve side sheet starts with for edge i (from point i to point (i + 1) mod n).
struct CurveSideState {
    std::string curveType = "parabolic";  // "arc" or "parabolic"
    int bulgeSign = 1;                    // +1 or -1, before any flip
    bool flipped = false;
    std::string chordText;   // side_<i> when positive, at most 3 decimals, Bengali digits
    std::string heightText;  // curve_<i> likewise
};

// The type of the stored curve ("arc" only for a stored arc), the sign of its sagitta, or
// without one the side that points out of the drawn boundary; the measured chord and height.
CurveSideState initialCurveSideState(const ProjectDocument& document, int edgeIndex);

// The side to which a new curve on edge i bulges: -1 when the point just off the side's middle
// along its normal (-dy, dx) lies inside the drawn boundary, else +1 (also with fewer than
// three points): away from the plot.
int defaultBulgeSide(FreeformWorkspace& workspace, int edgeIndex);

// The summary line of the sheet for the typed texts: type name, segment area, radius (arcs, in
// the given length unit) and direction; the plain request for two positive measures otherwise.
std::string curvedSideArea(const std::string& curveType, std::string_view chordText,
                           std::string_view heightText, bool flipped, LengthInputUnit unit);

// Stores a measured midpoint curve on edge i as one undoable change: inputs side_<i> = chord and
// curve_<i> = height, curve_station_<i> dropped, and a parabola or arc whose sagitta is the height
// scaled to the drawn side, on the side `sign` names. Then flashes and announces the area the
// curve adds or removes when the side counts in the plot's area.
void applyCurveToEdge(FreeformWorkspace& workspace, int edgeIndex, const std::string& curveType,
                      double chord, double height, int sign);

// Straightens edge i as one undoable change: its curve and the inputs curve_<i> and
// curve_station_<i> go; side_<i> stays.
void removeEdgeCurve(FreeformWorkspace& workspace, int edgeIndex);

// The canvas curve tool's drag: the side being bent (-1 for none) and the signed bulge in
// drawing units along the side's normal.
struct CurveDragState {
    int edgeIndex = -1;
    double bulge = 0;
};

// End of a curve drag: resets the state; a bend of at least three screen pixels stores a parabolic
// midpoint curve (one undo step) and announces it, a smaller one only repaints.
// `clearSnapPreview` (when given) drops the canvas's pending snap hint.
void finishCurveDrag(CurveDragState& drag, FreeformWorkspace& workspace,
                     const std::function<void(FreeformWorkspace&)>& clearSnapPreview = {});

}  // namespace quillmark::freeform
