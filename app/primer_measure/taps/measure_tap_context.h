#pragma once
// What the canvas taps of one measuring editor need beyond the editor's state: the label boxes
// of the last paint, the open CAD drawing's model, the questions a tap asks the user, the
// vibrations it gives and the CAD picks of the canvas. Each editor state has one context; it is
// made on first use with the app's own dialogs and native calls, and a screen or a test may
// replace any of them.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_item_labels.h"

namespace quillmark::cad {
class CadDrawing;
}

namespace quillmark::primer {

// The short pulse of an added corner and the longer ones of a finished line and plot.
inline constexpr int kCornerPulseMs = 25;
inline constexpr int kLinePulseMs = 25;
inline constexpr int kPlotPulseMs = 120;

struct MeasureTapContext {
    // The labels the last paint drew, in the order drawn (the canvas hands this list to the
    // painter as its label registry). Their boxes are already grown for picking.
    std::vector<PlacedLabel> labelHitBoxes;

    // The open CAD drawing's model; none (or an empty function) while no CAD drawing is open.
    std::function<const cad::CadDrawing*()> cadModel;

    // A number asked with a titled prompt (initial value shown with 2 decimals); none when the
    // prompt is dismissed or the text is not a number.
    std::function<framework::Future<std::optional<double>>(const QString& title, double initial)>
        askNumber;
    // A text asked with the editor's text prompt; none when cancelled.
    std::function<framework::Future<std::optional<QString>>(const QString& title,
                                                            const QString& initial)>
        askText;
    // The delete question of the point tool; true only for "পয়েন্ট মুছুন".
    std::function<framework::Future<bool>()> confirmPointDelete;

    // A vibration of `durationMs` through the native side; the platform's own feedback when
    // that fails (the plot pulse and the line pulse use different kinds).
    std::function<void(int durationMs)> surveyHaptic;
    // The short haptic feedback of a picked plot or side.
    std::function<void()> haptic;

    // The CAD entity within 10 screen pixels of a raw point (its handle), for the select tool.
    std::function<std::optional<std::string>(MeasurePoint raw)> cadEntityAt;
    // The CAD text entity within 8 screen pixels of a raw point (its handle), for the CAD text
    // tool.
    std::function<std::optional<std::string>(MeasurePoint raw)> cadTextAt;
};

// The context of `state`, made on first use with the defaults described above.
MeasureTapContext& measureTapContext(MeasureEditorState& state);
const MeasureTapContext* findMeasureTapContext(const MeasureEditorState& state);
// Drops the context of a state that ends (it is also replaced when a new state takes the place
// of an ended one).
void releaseMeasureTapContext(const MeasureEditorState& state);

// The canvas zoom: the length of the view transform's first column, at least 1e-7.
double measureViewScale(const MeasureEditorState& state);
// `screenPixels` as a distance in drawing units at the current zoom.
double screenToDrawing(const MeasureEditorState& state, double screenPixels);

}  // namespace quillmark::primer
