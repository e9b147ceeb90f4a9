#pragma once
// The geometry of cutting one plot in two along a straight line: where the line crosses the
// plot's outline, which stretch inside the plot it cuts, the outlines of the two pieces and the
// sub-plot made of each piece, the whole split as a new sub-plot list, and the handles and the
// first position of the line. Nothing here touches the workspace; the preview and the split
// command run the same steps, the preview with ids that never clash with stored ones.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "geometry/cut_line.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

using geometry::LineCrossing;
using geometry::lineCrossings;

inline constexpr const char* kCutNoPlotsMessage =
    "এই দুই পয়েন্টে কার্যকর দুটি প্লট তৈরি হচ্ছে না। অন্য জায়গা নির্বাচন করুন।";
// The note of a cut one of whose parts keeps a curved side of the plot.
inline constexpr const char* kCutDoneMessage = "বাঁকা boundary অনুসরণ করে জমি দুটি প্লটে ভাগ হয়েছে।";
// The note of a cut of a plot with straight sides only, naming the two parts as they were made.
std::string straightCutDoneMessage(const std::string& first, const std::string& second);
// A line through a corner where the outline turns inward would leave one part as two pieces
// joined at that corner only.
inline constexpr const char* kCutTouchesCornerMessage =
    "কাটা রেখাটি প্লটের একটি ভেতরমুখী কোণ ছুঁয়ে যাচ্ছে—এতে একটি অংশ শুধু ওই কোণে জোড়া দুই "
    "টুকরো হয়ে যেত। রেখাটি কোণ থেকে একটু সরিয়ে আঁকুন।";

// Gives a fresh id for a prefix ("PLOT", "VTX").
using CutIdSource = std::function<std::string(const std::string& prefix)>;

// A point on a closed outline: the edge it lies on, how far along it, and the outline itself.
struct OutlinePoint {
    int edge = 0;
    double fraction = 0;
    PlanePoint point;
    std::vector<PlanePoint> outline;
    double fromStart = 0;
    double toEnd = 0;
};

// The stretch of an outline that a line cuts.
struct CutChord {
    OutlinePoint start;
    OutlinePoint end;
};

struct CutResult {
    bool ok = false;
    std::string error;
    // What the cut did, for its toast: whether the parts follow a curved side, and their names.
    std::string note;
    std::vector<SubPlot> plots;
    std::optional<SubPlot> partA;
    std::optional<SubPlot> partB;
    int index = -1;
};

// What the pieces of one split are made with.
struct SplitContext {
    CutIdSource ids;
    const BoundaryGeometry* boundary = nullptr;
    std::string defaultAreaUnit = "decimal";
    // The plot that is split; none for the main plot.
    std::optional<SubPlot> parent;
};

// The lengths into which a crossing divides a side, measured to the side's true corners.
struct SideSplit {
    PlanePoint backCorner;
    double back = 0;
    PlanePoint forwardCorner;
    double forward = 0;
};

// The unit normal (-dy, dx) / |b - a| of the line a -> b; none when a and b (nearly) coincide.
std::optional<PlanePoint> lineUnitNormal(PlanePoint a, PlanePoint b);
// The point at `fraction` along edge `edge`; a fraction past 0.999999999 moves to the start of
// the next edge, one below 1e-9 becomes 0.
OutlinePoint pointOnClosedOutline(const std::vector<PlanePoint>& outline, int edge,
                                  double fraction);

// The stretch inside the outline, between consecutive crossings, nearest to the middle of a -> b.
std::optional<CutChord> findCutChord(const std::vector<PlanePoint>& outline, PlanePoint a,
                                     PlanePoint b);
// The outline walked forward from `from` to `to`, closed by the chord back to `from`.
std::vector<PlanePoint> splitPieceOutline(const std::vector<PlanePoint>& outline,
                                          const OutlinePoint& from, const OutlinePoint& to);
// The sub-plot of piece `k` (0 or 1) of a split.
SubPlot makeSplitPiece(const SplitContext& context, std::span<const PlanePoint> points, int k);

// Whether a corner of the (closed) outline lies within 1e-6 ft of an edge that does not end at
// it: the outline touches itself there.
bool outlineTouchesItself(std::span<const PlanePoint> outline);

// The target's sub-plot list after cutting it (index within `plots`) or the main plot (any other
// index) along the chord from `start` to `end`. A part that would touch itself (the chord runs
// through a corner of the outline) fails with kCutTouchesCornerMessage.
CutResult splitPlotByCut(const CutIdSource& ids, const BoundaryGeometry& boundary,
                         const OutlinePoint& start, const OutlinePoint& end,
                         const std::string& areaUnit, const std::vector<SubPlot>& plots, int index);

// The main boundary's outline with curved sides sampled every degree.
std::vector<PlanePoint> mainCutOutline(const BoundaryGeometry& boundary);

// Lengths from a crossing on edge `edge` back and forward to the true corners of that side.
SideSplit sideSplit(const std::vector<PlanePoint>& outline, int edge, double back, double forward);

// Ids for preview pieces: the prefix, "_PREVIEW_" and a running number.
CutIdSource previewIdGenerator();

}  // namespace quillmark::freeform
