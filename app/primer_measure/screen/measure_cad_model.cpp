#include "primer_measure/screen/measure_cad_model.h"

#include <algorithm>
#include <set>
#include <utility>

#include "cad/cad_hit_tests.h"
#include "primer_measure/cadedit/measure_cad_edits.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

const void* identityOf(const Json& stored) {
    return stored.is_object() ? static_cast<const void*>(stored.get_ptr<const Json::object_t*>())
                              : static_cast<const void*>(&stored);
}

// Whether a top-level record shows: not deleted, not made invisible, its layer not hidden.
bool shown(const cad::CadDrawing& drawing, const Json& record) {
    if (!record.is_object()) return false;
    const auto handle = record.find("handle");
    if (handle != record.end() && drawing.isDeleted(cad::cadHandleKey(*handle))) return false;
    const auto invisible = record.find("invisible");
    if (invisible != record.end() && invisible->is_number() && invisible->get<double>() == 1) {
        return false;
    }
    return !drawing.isLayerHidden(drawing.layerNameOf(record));
}

}  // namespace

bool MeasureCadModel::stale() const {
    const CadStoredForm& stored = state_.editor().cadDrawing;
    if (!stored) return model_ != nullptr || storedIdentity_ != nullptr;
    return revision_ != state_.cadRevision || identityOf(*stored) != storedIdentity_ ||
           stored->size() != storedSize_;
}

const cad::CadDrawing* MeasureCadModel::model() {
    if (stale()) {
        const CadStoredForm& stored = state_.editor().cadDrawing;
        model_.reset();
        painter_.reset();
        bounds_.reset();
        boundsKnown_ = false;
        revision_ = state_.cadRevision;
        storedIdentity_ = nullptr;
        storedSize_ = 0;
        if (stored) {
            storedIdentity_ = identityOf(*stored);
            storedSize_ = stored->size();
            if (std::optional<cad::CadDrawing> built = measureCadModel(state_)) {
                // A model built anew is often placed where the old one was freed: its own
                // revision is what tells the canvas's kept picture of the old one from it.
                built->revision = builds_ + 1;
                model_ = std::make_shared<cad::CadDrawing>(std::move(*built));
                painter_ = std::make_shared<cad::CadPainter>(*model_);
            }
            ++builds_;
        }
    }
    return model_.get();
}

std::shared_ptr<cad::CadPainter> MeasureCadModel::painter() {
    model();
    return painter_;
}

std::optional<MeasureCadUnderlay> MeasureCadModel::underlay() {
    if (model() == nullptr || !painter_) return std::nullopt;
    // The selection is the editor's, not the stored drawing's: it is handed over at every paint.
    model_->selection =
        std::set<std::string>(state_.cadSelection.begin(), state_.cadSelection.end());
    MeasureCadUnderlay layer = cad::cadDrawingUnderlay(painter_);
    // The painter only points at its model; the layer keeps the model alive with it.
    layer.paintLayer = [keep = model_, paint = std::move(layer.paintLayer)](
                           QPainter& canvas, const std::optional<QRectF>& viewport, double zoom) {
        (void)keep;
        if (paint) paint(canvas, viewport, zoom);
    };
    return layer;
}

std::optional<std::string> MeasureCadModel::entityAt(MeasurePoint point, double tolerance,
                                                     bool textsOnly) {
    const cad::CadDrawing* drawing = model();
    if (drawing == nullptr) return std::nullopt;
    const cad::CadPoint page{point.first, point.second};
    return textsOnly ? cad::cadTextAt(*drawing, page, tolerance)
                     : cad::cadEntityAt(*drawing, page, tolerance);
}

std::optional<QRectF> MeasureCadModel::displayBounds() {
    const cad::CadDrawing* drawing = model();
    if (drawing == nullptr) return std::nullopt;
    if (!boundsKnown_) {
        boundsKnown_ = true;
        // The drawing lies on the page with its reference rectangle 40 in from the corner; until
        // an entity is moved or scaled that rectangle is where the drawing stands.
        const cad::CadRect& reference = drawing->referenceBounds();
        const QRectF page(40, 40, std::max(reference.right - reference.left, 1.0),
                          std::max(reference.bottom - reference.top, 1.0));
        const nlohmann::ordered_json& moved = drawing->edits.geometryTransforms;
        if (!moved.is_object() || moved.empty()) {
            bounds_ = page;
            return bounds_;
        }
        std::optional<QRectF> box;
        // Joined by their edges: QRectF::united passes over a rectangle of no width and no
        // height, and so would lose every point of the drawing.
        const auto take = [&box](double left, double top, double right, double bottom) {
            if (!box) {
                box = QRectF(QPointF(left, top), QPointF(right, bottom));
                return;
            }
            box = QRectF(QPointF(std::min(box->left(), left), std::min(box->top(), top)),
                         QPointF(std::max(box->right(), right), std::max(box->bottom(), bottom)));
        };
        for (const cad::CadRecordRef& ref : drawing->modelSpace) {
            if (const cad::CadPackedPoint* point = ref.packedPoint()) {
                // A point has no "invisible"; its page bounds are its place on the page.
                if (drawing->isDeleted(cad::cadHandleKeyOf(ref)) ||
                    drawing->isLayerHidden(drawing->layerNameOf(ref))) {
                    continue;
                }
                const cad::CadPoint p = drawing->toPage({point->x, point->y});
                take(p.x, p.y, p.x, p.y);
                continue;
            }
            std::optional<cad::CadRect> bounds;
            if (ref.packedHead()) {
                // A line, circle, arc, polyline or text has no "invisible": its bounds (none when
                // it is left out) are read from its fields.
                bounds = drawing->entityPageBounds(ref);
            } else {
                const Json* record = ref.mapRecord();
                if (!shown(*drawing, *record)) continue;
                bounds = drawing->entityPageBounds(*record);
            }
            if (!bounds) continue;
            take(bounds->left, bounds->top, bounds->right, bounds->bottom);
        }
        // A drawing of a single point or a straight line still gets an area.
        if (box) box = QRectF(box->topLeft(), box->size().expandedTo(QSizeF(1, 1)));
        bounds_ = box ? box : std::optional<QRectF>(page);
    }
    return bounds_;
}

}  // namespace quillmark::primer
