#pragma once
// Finishing what the user drew: the plot draft becomes a plot (or a road), the line draft a line,
// and the total dimension's path waits for its position. The outline is checked first (repeated
// corners trimmed, crossing sides and too few corners refused); a plot asks for its dag number.
// One undo step, the new item on top, the drafts cleared, back to the pan tool, a vibration and
// the autosave.

#include <optional>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kFinishNeedTwo = "অন্তত দুই পয়েন্ট দিন";
inline constexpr const char* kFinishNeedThree = "অন্তত তিন পয়েন্ট দিন";
inline constexpr const char* kFinishCrossing =
    "বাহু একে অন্যকে ছেদ করছে। Point বা Undo দিয়ে ঠিক করুন।";
inline constexpr const char* kFinishPathPosition = "Dimension-এর অবস্থানে ট্যাপ করুন";
inline constexpr const char* kDagPromptTitle = "দাগ নং (খালি রাখতে পারেন)";
inline constexpr const char* kUndoRoad = "রাস্তা";
inline constexpr const char* kUndoPlotDone = "প্লট সম্পন্ন";
inline constexpr const char* kUndoLineSaved = "লাইন সেভ";
inline constexpr const char* kRoadNamePrefix = "রাস্তা ";
inline constexpr const char* kPlotNamePrefix = "প্লট ";

// The path of the total dimension is done: the next tap places the dimension, the hint says so.
void markDimensionAwaitingPosition(MeasureEditorState& state);

// The vibration of a finished drawing: strong (120 ms) for a plot or a road, light (25 ms) for a
// line. Not awaited; a failing call falls back to the platform's own feedback.
void sendSurveyHaptic(MeasureEditorState& state, bool strong = false);

// The distance from p to the segment a→b, the projection clamped to the segment; the distance to
// a when the segment has no length.
double pointSegmentDistance(MeasurePoint p, MeasurePoint a, MeasurePoint b);

// Finishes the current tool's draft (draw: plot, line: line, totalDimension: the path waits for
// its position). Completes with true when an item was made or the path now waits.
framework::Future<bool> finishDraft(MeasureEditorState& state);

// The outline taken as a closed polygon has at least 3 corners, an area of at least 1e-8, no
// side shorter than 1e-8 and no two non-neighbouring sides crossing or touching (closer than
// 1e-8).
bool isSimplePolygon(const std::vector<MeasurePoint>& points);

// The draft without repeats: every corner closer than 1e-6 to the previous kept one dropped, then
// the last ones dropped while they repeat the first (at least 2 stay).
std::vector<MeasurePoint> cleanPolygonPoints(const std::vector<MeasurePoint>& points);

}  // namespace quillmark::primer
