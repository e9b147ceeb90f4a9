#pragma once
// Connects the advanced editor's screen to the parts of the editor built beside it: the
// measuring canvas with its CAD layer, cut handles, context press and area drags, the tap actions
// with the CAD picks, plot finishing, division and the manual cut with its panel, map opening and
// the map tools, CAD edits, the hand-offs to Print Desk and the Freeform divider, the plot
// reports, the drawing's outputs, and the ribbon's group panels and selection command bar over
// the commands of the clip, style, plot sheet and property libraries. What one editor needs
// beside its state (the map session, the cut gesture, the CAD model) lives in its wiring, which
// the screen keeps for as long as the state runs.
//
// Left open for the parts still to come: the survey point commands and the menu keys they serve,
// the print area and layouts, and the DXF and legacy project opening.

#include <QPointer>
#include <memory>
#include <optional>

#include "primer_measure/maps/measure_map_opening.h"
#include "primer_measure/partition/plot_cut.h"
#include "primer_measure/screen/measure_cad_model.h"
#include "primer_measure/screen/measure_editor_parts.h"

namespace quillmark::primer {

class CutPanel;
class MeasureCanvasView;
class MeasureMapPanel;
class MeasureSideAnnotationPanel;

inline constexpr const char* kMapAdjustSheetTitle = "ম্যাপ + − ও Rotate";

class MeasureEditorWiring {
  public:
    explicit MeasureEditorWiring(MeasureEditorState& state);
    ~MeasureEditorWiring();
    MeasureEditorWiring(const MeasureEditorWiring&) = delete;
    MeasureEditorWiring& operator=(const MeasureEditorWiring&) = delete;

    MeasureEditorState& state;
    MeasureMapSessionPtr maps;
    CutGesture cut;
    MeasureCadModel cad;
    QPointer<MeasureCanvasView> canvas;
    QPointer<CutPanel> cutPanel;
    QPointer<MeasureSideAnnotationPanel> sidePanel;
    QPointer<MeasureMapPanel> mapPanel;
    // False once the wiring is gone (for work that may finish later).
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The wiring of a running editor state; null when it has none.
MeasureEditorWiring* measureEditorWiring(const MeasureEditorState& state);

// Makes the wiring of `state` and fills in `parts` with the canvas, the commands, the start
// panel's map actions and the workspace menu's commands of the libraries above.
std::shared_ptr<MeasureEditorWiring> wireMeasureEditor(MeasureEditorState& state,
                                                       MeasureEditorScreenParts& parts);

// --- Commands of the bars ------------------------------------------------------------------
// ESC (nothing while busy): a waiting map placement ends without a place, then the canvas ends
// what runs (a gesture, a selection, the tool) as its Esc key does.
void escapeMeasure(MeasureEditorState& state);
// Side bending with an optional side: with the bend tool already on and no side, the bend panel
// opens or closes; else the bend tool (when its guards let it), remembering the draw or line
// tool while its draft is bent, with `side` as the bend target and selected side and the bend
// panel open.
void startBend(MeasureEditorState& state, std::optional<MeasureSideRef> side = std::nullopt);
// The sheet "ম্যাপ + − ও Rotate" with the map layers' panel.
void showMapAdjustSheet(MeasureEditorState& state);

}  // namespace quillmark::primer
