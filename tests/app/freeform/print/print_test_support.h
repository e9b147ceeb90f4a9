#pragma once
// The print page tests' tools: a workspace with a probe layer that notes what the painter looks
// like when the drawing is painted (transform, clip, area), the page recorded on a recording
// canvas, and the drawn items of a display list with the transform and clip each is drawn with.

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/print/freeform_print_page.h"
#include "freeform/print/recording_canvas.h"
#include "tests/app/freeform/canvas/canvas_test_support.h"

namespace quillmark::freeform::printtest {

using canvastest::CanvasHarness;

// What the probe layer saw on its last paint.
struct ProbeSight {
    int paints = 0;
    QTransform transform;
    // The clip in page units.
    QRectF clip;
    ViewportSize area;
    ViewTransform view;
};

inline CanvasLayer probeLayer(std::shared_ptr<ProbeSight> sight, double order = 100) {
    CanvasLayer layer;
    layer.id = "probe";
    layer.order = order;
    layer.paint = [sight](QPainter& painter, const FreeformWorkspace& workspace) {
        ++sight->paints;
        sight->transform = painter.combinedTransform();
        sight->clip = painter.hasClipping()
                          ? painter.combinedTransform().mapRect(painter.clipBoundingRect())
                          : QRectF();
        const CanvasPaintContext context = activePaintContext(workspace);
        sight->area = context.size;
        sight->view = context.view;
    };
    return layer;
}

// One drawing op of a finished list with the transform and clip of the groups around it.
struct DrawnItem {
    drawing_export::VectorOp op;
    QTransform transform;
    std::optional<QRectF> clip;

    const drawing_export::TextOp* text() const { return std::get_if<drawing_export::TextOp>(&op); }
    const drawing_export::PathOp* path() const { return std::get_if<drawing_export::PathOp>(&op); }
    const drawing_export::ImageOp* image() const {
        return std::get_if<drawing_export::ImageOp>(&op);
    }
};

inline QRectF boundsOf(const VectorPath& path) {
    const PageRect r = path.bounds();
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

inline std::vector<DrawnItem> drawnItems(const drawing_export::VectorOpList& ops) {
    struct Level {
        QTransform transform;
        std::optional<QRectF> clip;
    };
    std::vector<Level> stack{Level{}};
    std::vector<DrawnItem> out;
    for (const drawing_export::VectorOp& op : ops) {
        if (std::holds_alternative<drawing_export::OpacityOp>(op)) {
            stack.push_back(stack.back());
        } else if (std::holds_alternative<drawing_export::RestoreOp>(op)) {
            if (stack.size() > 1) stack.pop_back();
        } else if (const auto* t = std::get_if<drawing_export::TransformOp>(&op)) {
            stack.back().transform =
                QTransform(t->a, t->b, t->c, t->d, t->e, t->f) * stack.back().transform;
        } else if (const auto* c = std::get_if<drawing_export::ClipOp>(&op)) {
            const QRectF box = stack.back().transform.mapRect(boundsOf(c->path));
            stack.back().clip = stack.back().clip ? stack.back().clip->intersected(box) : box;
        } else {
            out.push_back(DrawnItem{op, stack.back().transform, stack.back().clip});
        }
    }
    return out;
}

// The page painted on a recording canvas; the ops finished.
struct RecordedPage {
    drawing_export::VectorOpList ops;
    std::vector<DrawnItem> items;
    std::map<std::string, std::vector<std::uint8_t>> encoded;
    std::size_t pendingPictures = 0;
};

inline RecordedPage recordPage(FreeformWorkspace& workspace, const FreeformPrintPreset& preset,
                               bool resolve = false) {
    drawing_export::VectorCanvas target;
    RecordingCanvas canvas(target);
    {
        QPainter painter(&canvas);
        paintFreeformPrintPage(workspace, painter, preset);
    }
    RecordedPage page;
    page.pendingPictures = canvas.pendingPictures().size();
    if (resolve) canvas.resolveImages();
    page.encoded = canvas.encodedImages();
    page.ops = target.finish();
    page.items = drawnItems(page.ops);
    return page;
}

inline std::vector<const drawing_export::TextOp*> textsOf(const RecordedPage& page) {
    std::vector<const drawing_export::TextOp*> out;
    for (const DrawnItem& item : page.items)
        if (item.text()) out.push_back(item.text());
    return out;
}

inline const drawing_export::TextOp* textNamed(const RecordedPage& page, const std::string& text) {
    for (const drawing_export::TextOp* op : textsOf(page))
        if (op->text == text) return op;
    return nullptr;
}

// The stroked straight lines of the page as (bounds, stroke colour, width).
struct Rule {
    QRectF bounds;
    ArgbColour colour = 0;
    double width = 0;
};

inline std::vector<Rule> rulesOf(const RecordedPage& page) {
    std::vector<Rule> out;
    for (const DrawnItem& item : page.items) {
        const drawing_export::PathOp* path = item.path();
        if (!path || !path->stroke || path->fill) continue;
        const QRectF box = item.transform.mapRect(boundsOf(path->path));
        if (box.height() != 0) continue;
        out.push_back(Rule{box, *path->stroke, path->strokeWidth});
    }
    return out;
}

inline FreeformPrintPreset presetWith(QString title, QString subtitle = {},
                                      QString signer = QStringLiteral("Surveyor"),
                                      QString note = QStringLiteral("Signature area")) {
    FreeformPrintPreset preset;
    preset.headerFooter.headerTitle = std::move(title);
    preset.headerFooter.headerSubtitle = std::move(subtitle);
    preset.headerFooter.footerSigner = std::move(signer);
    preset.headerFooter.footerNote = std::move(note);
    return preset;
}

}  // namespace quillmark::freeform::printtest
