#pragma once
// The editor's open CAD drawing as a live model: the store keeps only the drawing's stored form,
// so the screen holds one model over it, rebuilt when the drawing is replaced or its CAD revision
// moves (every CAD edit raises it). The canvas paints the drawing's layer from this model, the
// select and CAD text tools pick its entities, and the view fits to its bounds.

#include <QPainter>
#include <QRectF>
#include <optional>
#include <string>

#include "tools/cad/cad_drawing_model.h"
#include "tools/primer_measure/measure_editor_state.h"
#include "tools/primer_measure/measure_painter.h"

namespace quillmark::primer {

// Screen pixels within which a tap picks a CAD entity (select tool) and a CAD text (text tool).
inline constexpr double kCadEntityPickPx = 10;
inline constexpr double kCadTextPickPx = 8;

class MeasureCadModel {
  public:
    explicit MeasureCadModel(const MeasureEditorState& state) : state_(state) {}

    // The model of the editor's drawing now; null without a drawing or when its stored form does
    // not read.
    const cad::CadDrawing* model();
    // How many times the model was built (a rebuild only follows a change).
    int builds() const { return builds_; }

    // Paints the visible entities in canvas coordinates (the drawing's page), lines kept one
    // screen pixel wide at `zoom`; entities wholly outside `viewport` are skipped.
    void paint(QPainter& canvas, const std::optional<QRectF>& viewport, double zoom);
    // The painter's underlay for the canvas; none without a model.
    std::optional<MeasureCadUnderlay> underlay();

    // The handle of the top-most visible entity within `tolerance` canvas units of `point`
    // (drawing units); with `textsOnly` only TEXT, MTEXT and ATTRIB entities count. A block
    // reference is picked as a whole by its own handle.
    std::optional<std::string> entityAt(MeasurePoint point, double tolerance, bool textsOnly);

    // The box of every visible entity in canvas coordinates; none without a model or entities.
    std::optional<QRectF> displayBounds();

  private:
    bool stale() const;

    const MeasureEditorState& state_;
    std::optional<cad::CadDrawing> model_;
    std::optional<QRectF> bounds_;
    bool boundsKnown_ = false;
    int builds_ = 0;
    // What the model was built from: the revision and the identity of the stored object (a
    // replaced drawing, such as another project's, is a new object).
    int revision_ = -1;
    const void* storedIdentity_ = nullptr;
    std::size_t storedSize_ = 0;
};

}  // namespace quillmark::primer
