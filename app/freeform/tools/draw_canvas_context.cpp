/*
 * Finds the widget that dialogs opened from a canvas tap can use as their parent, by scanning the
 * application's widgets for a canvas bound to the given workspace.
 */
#include "freeform/tools/draw_canvas_context.h"

#include <QApplication>
#include <QTouchEvent>
#include <QWidget>

#include "freeform/canvas/freeform_canvas_widget.h"

namespace quillmark::freeform {

QWidget* canvasBuildContext(const FreeformWorkspace& workspace) {
    // Without a widgets application there is no canvas to look for.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    QWidget* fallback = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* canvas = qobject_cast<FreeformCanvasWidget*>(widget);
        if (canvas == nullptr || &canvas->workspace() != &workspace) continue;
        if (canvas->isVisible()) return canvas;
        if (fallback == nullptr) fallback = canvas;
    }
    return fallback;
}

}  // namespace quillmark::freeform
