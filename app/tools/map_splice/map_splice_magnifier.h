#pragma once
// Helpers of the Map Splice canvas. For placing control points precisely: the magnifier, a round
// lens at three times the zoom around the point under the finger, and the reference inset, a
// small view of the reference sheets with their numbered points while the same points are given
// on the sheet being added. For checking the placement: the overlap preview, every overlap of two
// sheets in red with each sheet outlined and named in its colour.

#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

// The magnifier: the finger in screen pixels, the point shown in world units, and the sheets to
// show (none: all).
struct LoupeState {
    SheetPoint screen;
    SheetPoint world;
    std::optional<std::vector<std::int64_t>> sheetIds;
};

// The reference inset: the reference sheets and their numbered picks.
struct ReferenceInset {
    std::vector<std::int64_t> sheetIds;
    std::vector<NumberedMarker> markers;
};

inline constexpr double kLoupeRadius = 62;
inline constexpr double kLoupeShadowRadius = 66;
inline constexpr double kLoupeLift = 110;

// The lens centre: 110 above the finger, below it when that would come nearer than 66 to the
// top; sideways kept within 66 … max(66, width − 66).
QPointF loupeCentre(SheetPoint finger, QSizeF canvasSize);

// The inset's square in the bottom-left corner: side min(0.34 × width, 132), 8 from the edges.
QRectF referenceInsetRect(QSizeF canvasSize);
// What the inset frames: with fewer than two markers the placed corners of its sheets, else the
// markers' bounding box; grown on every side by max(0.25 × the longer side, 1). None without
// anything to frame.
std::optional<QRectF> referenceInsetBounds(const SpliceProject& project,
                                           const ReferenceInset& inset);
// The scale and pan that fit `bounds` into `rect`, centred.
ViewPlacement referenceInsetView(const QRectF& bounds, const QRectF& rect);

// Draws one sheet set at a pan and zoom (the canvas painter's sheet drawing).
using SpliceSheetDrawer = std::function<void(QPainter& canvas, SheetPoint pan, double zoom,
                                             const std::optional<std::vector<std::int64_t>>& ids)>;

void paintLoupe(QPainter& canvas, QSizeF size, const LoupeState& loupe, double zoom,
                QColor background, const std::vector<NumberedMarker>& markers,
                const SpliceSheetDrawer& drawSheets);
void paintReferenceInset(QPainter& canvas, QSizeF size, const SpliceProject& project,
                         const ReferenceInset& inset, QColor background,
                         const SpliceSheetDrawer& drawSheets);

// ---- overlap preview ----

// The outline of a sheet that takes part: its corners clipped by its convex keep masks.
struct SpliceOutline {
    std::int64_t sheetId = 0;
    SheetPolygon outline;
};
// The outlines of the sheets in list order that have a file, are visible and are in `drawable`.
std::vector<SpliceOutline> spliceOverlapOutlines(const SpliceProject& project,
                                                 const std::vector<std::int64_t>& drawable);
// Per pair (i before j) of outlines with three points or more: outline i clipped by outline j
// when j is convex, else j clipped by i when i is convex; kept when three points or more remain.
std::vector<SheetPolygon> spliceOverlaps(const std::vector<SpliceOutline>& outlines);

// In world units under the canvas transform: the overlaps filled red, then every outline in its
// sheet's colour.
void paintOverlapPreview(QPainter& canvas, const SpliceProject& project,
                         const std::vector<SpliceOutline>& outlines, double zoom);
// In screen pixels: each sheet's name in a pill of its colour at the middle of its outline.
void paintSheetNameLabels(QPainter& canvas, const SpliceProject& project,
                          const std::vector<SpliceOutline>& outlines, SheetPoint pan, double zoom);

}  // namespace quillmark::sheets
