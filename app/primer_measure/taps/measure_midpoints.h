#pragma once
// The plus dots at the middle of the sides of plots, lines and the drafts, and the corner a tap
// on one inserts: on the chord's middle, or on the arc of a curved side, whose curvature is then
// split evenly between the two new sides. The new corner is pinned so that it can be dragged at
// once.

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <vector>

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kUndoMidpointInsert = "বাহুর মাঝে পয়েন্ট যোগ";
inline constexpr const char* kMidpointInsertedHint =
    "পয়েন্ট যোগ হয়েছে · পিন টেনে সরান · মাঝের ডটে আবার পয়েন্ট যোগ করুন";
inline constexpr const char* kMidpointDotLabel = "বাহুর মাঝে পয়েন্ট যোগ করুন";
inline constexpr double kMidpointMinSidePx = 44;
inline constexpr double kMidpointTapBoxPx = 32;
inline constexpr const char* kMidpointColour = "#4F46E5";

// One dot, in canvas (screen) pixels. `item` is an item index, or kPlotDraftTarget /
// kLineDraftTarget for the drafts.
struct MidpointDot {
    std::size_t item = 0;
    std::size_t side = 0;
    QPointF centre;
    double diameter = 0;
    double borderWidth = 0;
    double iconSize = 0;
    // "midpoint-" + item (-1 and -2 for the drafts) + "-" + side, and the dot's own key.
    QString tapKey() const;
    QString dotKey() const;
};

// What the canvas knows of its gestures.
struct MidpointGesture {
    bool multiTouch = false;
    bool pinDragging = false;
};

// The dots of the sides at least 44 screen pixels long whose middle lies on the canvas: visible
// plots (closing side included) and lines in item order, then the plot draft and the line draft
// (open). None during a pinch or a pin drag, while the editor is busy, in tools other than pan,
// point, select, draw and line, or without a canvas size.
std::vector<MidpointDot> midpointDots(const MeasureEditorState& state, const QSizeF& canvas,
                                      const MidpointGesture& gesture = {});

// The middle of a side's arc (its chord's middle pushed out by the sagitta); the side's start
// when its ends coincide.
MeasurePoint arcMidpoint(const MeasureItem& item, std::size_t side);

// A tap on a dot: inserts a corner in the middle of side `side` of `item` (an item index or a
// draft target), records one undo step, pins the new corner and shows the hint. Nothing while a
// gesture is running (`pointerDown`), for a side that does not exist, or for the closing side of
// a draft or of an item that encloses no area. Gives whether a corner was inserted.
bool insertSideMidpoint(MeasureEditorState& state, std::size_t item, std::size_t side,
                        bool pointerDown = false, bool multiTouch = false);

}  // namespace quillmark::primer
