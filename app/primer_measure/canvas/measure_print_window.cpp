/*
 * Keeps an optional rectangle per editor in a list that lives as long as the program. Reading and
 * writing both go through one accessor, which first drops the entries of editors that are gone.
 */
#include "primer_measure/canvas/measure_print_window.h"

#include <memory>
#include <vector>

namespace quillmark::primer {

namespace {

// The held rectangles, one per editor record; an editor that is gone drops its entry.
struct HeldWindow {
    // Weak, so that holding a rectangle does not keep its editor alive.
    std::weak_ptr<MeasureEditor> editor;
    const MeasureEditor* key = nullptr;
    std::optional<QRectF> rect;
};
std::vector<HeldWindow>& heldWindows() {
    static std::vector<HeldWindow> windows;
    // Must run before keys are compared: a new editor may get the address of a destroyed one and
    // would otherwise inherit its rectangle.
    std::erase_if(windows, [](const HeldWindow& w) { return w.editor.expired(); });
    return windows;
}

}  // namespace

std::optional<QRectF> heldPrintWindow(const MeasureEditorState& state) {
    for (const HeldWindow& w : heldWindows()) {
        if (w.key == &state.editor()) return w.rect;
    }
    return std::nullopt;
}

void setHeldPrintWindow(const MeasureEditorState& state, std::optional<QRectF> rect) {
    auto& windows = heldWindows();
    for (HeldWindow& w : windows) {
        if (w.key == &state.editor()) {
            // Dropping a rectangle leaves the entry in place with none in it, which reads the same
            // as no entry.
            w.rect = rect;
            return;
        }
    }
    if (rect) windows.push_back({state.editorPtr(), &state.editor(), rect});
}

}  // namespace quillmark::primer
