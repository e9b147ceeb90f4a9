#pragma once
// The side annotation panel at the bottom left of the editor's canvas ("measure-side-annotation"):
// how the sides of plots and lines are annotated (a label, a dimension or nothing, and where) and
// how large, for the one selected plot or line or else as the drawing's defaults. The panel shows
// the shared side annotation strip; its three changes are written here, each as one undo step.

#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_settings.h"

namespace quillmark::measuring {
class SideMarkEditor;
}

namespace quillmark::primer {

inline constexpr const char* kSideAnnotationUndoLabel = "বাহুর চিহ্ন";
inline constexpr const char* kSideScaleUndoLabel = "বাহুর আকার";
// The panel's distance from the canvas's left, right and bottom edges.
inline constexpr int kSideAnnotationPanelInset = 8;

// The item the panel edits: the one selected item when exactly one is selected, no map layer is
// selected, the index is valid and the item is a plot or a line; none means the drawing.
std::optional<std::size_t> sideAnnotationTarget(const MeasureEditorState& state);

// What the panel shows for a target.
struct SideAnnotationView {
    SideAnnotation annotation;
    SideLabelScale scale;
    bool hasTarget = false;
    QString targetName;
    bool hasOwnSettings = false;
};
SideAnnotationView sideAnnotationView(const MeasureEditorState& state,
                                      std::optional<std::size_t> target);

// The three changes, each one undo step then one update and the autosave. Without an annotation
// (or scale) an item's own value is removed; the drawing always takes a value.
void setSideAnnotationOf(MeasureEditorState& state, std::optional<std::size_t> target,
                         const std::optional<SideAnnotation>& annotation);
void setSideScaleOf(MeasureEditorState& state, std::optional<std::size_t> target,
                    const std::optional<SideLabelScale>& scale);
// Removes the item's own annotation and scale ("বাহুর চিহ্ন").
void resetSideAnnotationOf(MeasureEditorState& state, std::size_t item);

// The panel over the editor state; `sync` turns it to the target the selection gives now (the
// screen calls it on every rebuild).
class MeasureSideAnnotationPanel : public QWidget {
  public:
    explicit MeasureSideAnnotationPanel(MeasureEditorState& state, QWidget* parent = nullptr);
    void sync();
    // Places the panel at the bottom left of `canvas`, 8 pixels inside its left, right and
    // bottom edges, at its preferred height.
    void place(const QRect& canvas);
    measuring::SideMarkEditor* editor() const { return editor_; }

  private:
    MeasureEditorState& state_;
    measuring::SideMarkEditor* editor_ = nullptr;
};

}  // namespace quillmark::primer
