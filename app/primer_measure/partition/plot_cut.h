#pragma once
// Cutting one plot in two along a straight line that the user places: where the line first lies,
// the live split with its crossings and pieces, the line's handles (tap, drag, snap, rotate,
// re-centre, fine steps of one inch), fitting the view, and the cut itself through the shared
// replacement of a plot by its pieces.
//
// The line's sides: with d = B − A, n = (−d.y, d.x) / |d| and c = n · A, the first part ("অংশ ১")
// is where n · p < c, the second ("অংশ ২") where n · p > c.

#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/partition/plot_division.h"
#include "shell/frame/step_drag.h"

namespace quillmark::primer {

inline constexpr const char* kCutPickHint = "যে প্লটটি কাটবেন সেটিতে টাচ করুন";
inline constexpr const char* kCutMissedPlot = "কাটতে একটি প্লটের ভিতরে টাচ করুন";
inline constexpr const char* kCutAdjustHint = "রেখার গোল হ্যান্ডেল টেনে ভাগ ঠিক করুন · শেষে \"কাটুন\"";
inline constexpr const char* kCutNoPlotMessage = "আগে একটি প্লট নির্বাচন করুন";
inline constexpr const char* kCutBothSidesMessage = "রেখাটি প্লটের দুই পাশ কাটতে হবে";
inline constexpr const char* kCutCancelledHint = "কাট বাতিল · প্লট আগের মতোই আছে";

// Screen-pixel distances of the cut tool.
inline constexpr double kCutTwoTapMinPx = 8;
inline constexpr double kCutHandleGrabPx = 30;
inline constexpr double kCutSnapPx = 14;

// A side of the plot that the line crosses properly.
struct CrossedSide {
    std::size_t side = 0;
    MeasurePoint start;
    MeasurePoint crossing;
    MeasurePoint end;
    bool startNegative = false;
};

// The live split of a plot by a line; computed, never stored.
struct CutPreview {
    MeasurePoint lineStart;
    MeasurePoint lineEnd;
    std::vector<MeasurePoint> crossings;
    std::vector<CrossedSide> crossedSides;
    std::vector<std::pair<MeasurePoint, MeasurePoint>> insideSegments;
    std::vector<MeasurePolygon> firstPieces;
    std::vector<MeasurePolygon> secondPieces;
    MeasurePolygon outline;

    // Both sides have pieces, each with at least 3 points and an area of at least 0.001.
    bool isValid() const;
    // The length of the inside segments, in map pixels.
    double cutLength() const;
};

CutPreview computeCutPreview(const MeasurePolygon& corners, MeasurePoint a, MeasurePoint b);
// "অংশ ১" for each first piece, then "অংশ ২" for each second piece; with " · " and the piece's
// number in Bengali digits when a side has several.
std::vector<std::string> cutPartNames(const CutPreview& preview);

// What the cut keeps beside the editor's cut state: fine control and the running drag.
struct CutGesture {
    bool fineOn = false;
    std::optional<std::pair<MeasurePoint, MeasurePoint>> fineReference;
    // The cut (plot index) the fine control belongs to; another cut turns it off.
    std::optional<std::size_t> fineFor;
    // The running drag: where it began and the line then.
    std::optional<MeasurePoint> dragOrigin;
    std::optional<MeasurePoint> lastPoint;
    std::optional<std::pair<MeasurePoint, MeasurePoint>> lineAtPress;
    std::optional<StepDrag> stepDrag;
};

// A visible area plot with at least 3 corners.
bool canCutPlot(const MeasureEditorState& state, std::size_t index);
// The plot at the cut index while it is a visible plot with at least 3 corners.
std::optional<std::size_t> cutTargetPlot(const MeasureEditorState& state);
// The split while the tool is cut, a target exists and both ends are set.
std::optional<CutPreview> cutPreview(const MeasureEditorState& state);

// The palette entry: switches to the cut tool and starts on the one selected plot, else asks for
// a plot.
void startManualCut(MeasureEditorState& state);
// Starts cutting `plotIndex` on its default line; fits the view after the next frame.
void beginCut(MeasureEditorState& state, std::size_t plotIndex);
// Fits the view to the plot and the line (72 px kept free above, 190 below).
void fitViewToCut(MeasureEditorState& state);
// "কাটুন": replaces the plot by the pieces; refusals go to an error toast and change nothing.
// Gives whether the plot was cut.
bool applyCut(MeasureEditorState& state);
// "বাতিল": back to the select tool, drawing unchanged.
void cancelCut(MeasureEditorState& state);

// A tap of the cut tool: without a cut, picks the plot under the point; during a cut, two taps at
// least 8 screen pixels apart give the line new ends (snapped to the plot's corners).
void handleCutToolTap(MeasureEditorState& state, MeasurePoint point);

// Makes handleCutToolTap the cut tool's tap action of every editor's canvas (with the raw point:
// the cut snaps to its own plot's corners).
void installCutToolTapHandler();

// The handle (0 first end, 1 second end, 2 middle) a press at `point` takes, within 30 screen
// pixels; records the drag. None (and no drag) beside every handle.
std::optional<int> pressCutHandle(MeasureEditorState& state, CutGesture& gesture,
                                  MeasurePoint point);
// Moves the held handle to `point` (snapped), or the whole line from the middle; with fine control
// on, in whole inches along the line's normal, one per 14 screen pixels of travel.
void dragCutHandle(MeasureEditorState& state, CutGesture& gesture, MeasurePoint point);
void releaseCutHandle(MeasureEditorState& state, CutGesture& gesture);

// The drawing's scale is finite and above 0.
bool cutScaleValid(const MeasureEditorState& state);
// Fine control as it stands for the current cut (off for another cut or none).
bool cutFineOn(const MeasureEditorState& state, const CutGesture& gesture);
void toggleCutFineControl(MeasureEditorState& state, CutGesture& gesture);
// Moves both ends by `steps` inches along the line's normal.
void nudgeCutLine(MeasureEditorState& state, int steps);
void rotateCutLine(MeasureEditorState& state, CutGesture& gesture);
void recentreCutLine(MeasureEditorState& state, CutGesture& gesture);
// Whole inches the line has moved since fine control began (toward the second part: positive).
int cutFineOffsetInches(const MeasureEditorState& state, const CutGesture& gesture);
// "০″", "+৩″", "+১′ ৩″", "−২′".
std::string cutFineOffsetText(int inches);

}  // namespace quillmark::primer
