#pragma once
// Painting a CAD drawing model on a Qt canvas: one entity record at a time, block references
// expanded, the user's view edits honoured (hidden layers, deleted and invisible entities, text
// and colour overrides, text properties, selection) and what lies outside the visible part of
// the page skipped. The measuring editor's canvas and its off-screen renders take the whole
// model-space layer through `cadDrawingUnderlay`.
//
// The canvas already carries the view's zoom and pan (one page unit is `zoom` screen pixels).
// Lines are stroked 1 / zoom wide in the entity's own units, so lines inside a scaled block
// reference scale with it; line types, weights and thickness are not drawn.

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "cad/cad_drawing_model.h"
#include "cad/cad_underlay.h"

class QPainter;

namespace quillmark::cad {

// Selected entities are drawn in this colour instead of their own.
inline constexpr QRgb kCadSelectionColour = 0xFF00BCD4;
// Laid-out texts kept at most; the oldest goes first.
inline constexpr std::size_t kCadTextCacheLimit = 1024;

// The point a record's shape is drawn relative to: the first present "start", "center",
// "ins_pt", "insertion_pt", "point" or "corner1"; else the first of a non-empty "points"; else
// the "point" of the record its first "vertex" names; else (0, 0).
CadPoint cadEntityAnchor(const CadDrawing& drawing, const nlohmann::ordered_json& record);

// The model-space box of a LINE (its ends), a POLYLINE_2D (its vertices' points) or any other
// record with "points", widened by the whole circle of every bulged segment; the empty rectangle
// at (0, 0) for a record without points.
CadRect cadShapeModelBounds(const CadDrawing& drawing, const nlohmann::ordered_json& record);

// A LWPOLYLINE's outline relative to `anchor`, its bulged segments drawn as arcs; empty for
// fewer than two points.
QPainterPath cadPolylinePath(const nlohmann::ordered_json& record, CadPoint anchor);
QPainterPath cadPolylinePath(const CadPolylineView& polyline, CadPoint anchor);
// The model-space box of a LWPOLYLINE's points, widened by the whole circle of every bulged
// segment (what cadShapeModelBounds gives for its map).
CadRect cadPolylineModelBounds(const CadPolylineView& polyline);

// Paints the entities of one model. Keeps the model's paint caches (laid-out texts, shape
// bounds, polyline paths) for as long as it lives; the model must outlive it. Shape bounds and
// polyline paths are kept by the record's place, so the records painted are the model's own.
class CadPainter {
  public:
    explicit CadPainter(const CadDrawing& drawing) : drawing_(&drawing) {}

    const CadDrawing& drawing() const { return *drawing_; }

    // Paints one record at `depth` (0 for top-level records) under `transform` (its coordinates
    // to page coordinates). `inherited` is the colour of the enclosing block reference, `selected`
    // whether an enclosing reference is selected, `visible` the visible page rectangle (none: no
    // culling).
    void paintEntity(QPainter& canvas, const nlohmann::ordered_json& record, int depth,
                     const CadAffine& transform, double zoom,
                     std::optional<QColor> inherited = std::nullopt, bool selected = false,
                     const std::optional<QRectF>& visible = std::nullopt);
    // The same for a record of the model's lists: a packed record is painted from its fields,
    // with no map made for it (but for a text the user gave text properties of its own).
    void paintEntity(QPainter& canvas, const CadRecordRef& record, int depth,
                     const CadAffine& transform, double zoom,
                     std::optional<QColor> inherited = std::nullopt, bool selected = false,
                     const std::optional<QRectF>& visible = std::nullopt);

    // The CAD layer of the measuring drawing: every model-space record in the drawing's order,
    // under the model's page transform (one CAD unit to one drawing pixel, 40 units of margin).
    void paintLayer(QPainter& canvas, const std::optional<QRectF>& viewport, double zoom);

    // Drops the shape bounds and polyline paths; call after any geometry edit of the model.
    // They are also dropped by themselves when the model's revision moves.
    void clearGeometryCaches();

    std::size_t textCacheSize() const { return textCache_.size(); }
    // How many texts were laid out since this painter was made (cache misses).
    std::uint64_t textLayouts() const { return textLayouts_; }

  private:
    struct TextKey {
        std::string text;
        double height = 0;
        QRgb colour = 0;
        bool operator<(const TextKey& o) const {
            return std::tie(text, height, colour) < std::tie(o.text, o.height, o.colour);
        }
    };

    void syncRevision();
    // A LINE, CIRCLE or ARC of either form, once its record's own steps (layer, deletion,
    // selection) are taken: culled against `visible`, then drawn in the colour `colourOf` gives.
    void paintShape(QPainter& canvas, const CadShapeView& shape, const CadAffine& transform,
                    double zoom, const std::optional<QRectF>& visible,
                    const std::function<QColor()>& colourOf);
    // A LWPOLYLINE of either form, once its record's own steps are taken, drawn around `anchor`;
    // its bounds and outline are kept by `key` (the record's address), made from `viewOf` once.
    void paintPolyline(QPainter& canvas, const void* key,
                       const std::function<CadPolylineView()>& viewOf, CadPoint anchor,
                       const CadAffine& transform, double zoom,
                       const std::optional<QRectF>& visible,
                       const std::function<QColor()>& colourOf);
    // A packed POLYLINE header, once its record's own steps are taken: the steps the map route
    // takes for its map (its vertices looked up by handle, drawn around its first point).
    void paintPolyline2d(QPainter& canvas, const CadPackedPolyline2d& polyline,
                         const CadAffine& transform, double zoom,
                         const std::optional<QRectF>& visible,
                         const std::function<QColor()>& colourOf);
    // Any other kind (LINE, CIRCLE and ARC go through paintShape, LWPOLYLINE through
    // paintPolyline).
    void drawEntityShape(QPainter& canvas, const nlohmann::ordered_json& record, CadPoint anchor,
                         const QColor& colour, double zoom);
    // A packed TEXT without text properties of its own, once its record's own steps are taken:
    // the steps the map route takes for its map, from its fields.
    void paintText(QPainter& canvas, const CadTextView& text, const CadAffine& transform,
                   double zoom, const std::optional<QRectF>& visible,
                   const std::function<QColor()>& colourOf);
    void drawText(QPainter& canvas, const CadTextView& text, CadPoint anchor, const QColor& colour);
    const QPainterPath& laidOutText(const std::string& text, double height, const QColor& colour);
    const CadRect& shapeBounds(const nlohmann::ordered_json& record);

    const CadDrawing* drawing_;
    // What the walk from the current top-level record may still expand.
    CadExpansionBudget expansion_;
    int revision_ = 0;
    bool revisionKnown_ = false;
    std::map<TextKey, QPainterPath> textCache_;
    std::deque<TextKey> textOrder_;
    std::uint64_t textLayouts_ = 0;
    // By the record's address: a map's or a packed polyline's.
    std::unordered_map<const void*, CadRect> boundsCache_;
    std::unordered_map<const void*, QPainterPath> pathCache_;
};

// The measuring painter's CAD underlay over a painter (and so over its model, which the caller
// keeps alive as long as the underlay is used): the model's background flag and its layer.
CadUnderlay cadDrawingUnderlay(std::shared_ptr<CadPainter> painter);

// The underlay of a stored drawing ("cadDrawing" of a measure project), owning the model it
// builds; none when the stored form does not read.
std::optional<CadUnderlay> cadUnderlayFromStored(const nlohmann::ordered_json& stored);
// The same over a stored form that others hold too: its model reads the records in place
// instead of copying them, and keeps the form alive while the underlay is used.
std::optional<CadUnderlay> cadUnderlayOverStored(
    std::shared_ptr<const nlohmann::ordered_json> stored);

}  // namespace quillmark::cad
