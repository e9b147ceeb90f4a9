#pragma once
// The editor's open CAD drawing as a live model: the store keeps only the drawing's stored form,
// so the screen holds one model over it, rebuilt when the drawing is replaced or its CAD revision
// moves (every CAD edit raises it), with the CAD painter that keeps its paint caches. The canvas
// paints the drawing's layer through that painter, the select and CAD text tools pick its
// entities with the CAD hit tests, and the view fits to its bounds.

#include <QRectF>
#include <memory>
#include <optional>
#include <string>

#include "cad/cad_drawing_model.h"
#include "cad/cad_painting.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_painter.h"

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

    // The painter over the model now (made again with each new model); null without a model.
    std::shared_ptr<cad::CadPainter> painter();
    // The painter's underlay for the canvas, the editor's CAD selection drawn as selected; none
    // without a model.
    std::optional<MeasureCadUnderlay> underlay();

    // The handle of the top-most entity within `tolerance` page units of `point` (a block
    // reference as a whole by its own handle); with `textsOnly` the text whose box holds it.
    std::optional<std::string> entityAt(MeasurePoint point, double tolerance, bool textsOnly);

    // The box of every shown entity in canvas coordinates; none without a model or entities.
    std::optional<QRectF> displayBounds();

  private:
    bool stale() const;

    const MeasureEditorState& state_;
    // Shared with the underlays handed out, so that a layer still held by a paint keeps its model.
    std::shared_ptr<cad::CadDrawing> model_;
    std::shared_ptr<cad::CadPainter> painter_;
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
