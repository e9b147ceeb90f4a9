#pragma once
// Small operations that nearly every command of the measuring editor shares: its bottom tool
// sheet and modal dialog, the paper scale of a map layer (inches to the mile, 1 : N) and the
// canvas's zoom, visible area and item bounds. Rectangles are in drawing coordinates.

#include <QRectF>
#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr double kFeetPerMile = 5280;
inline constexpr double kInchesPerMile = 63360;
// The native side renders PDF pages at 3 pixels per point.
inline constexpr double kPdfPageDpi = 216;
inline constexpr const char* kToolSheetCloseTip = "বন্ধ করুন";

// Builds a tool sheet's content: gets the sheet's content widget (the parent of what it makes)
// and the sheet's redraw, which calls the builder again; gives the content's elements, top to
// bottom.
using ToolSheetBuilder =
    std::function<std::vector<QWidget*>(QWidget* context, const std::function<void()>& redraw)>;

// The editor's bottom sheet in the light dialog theme, at most 88 % of the window's height: a
// drag handle, a header with an accent bar, the title and a close button ("measure-tool-sheet-
// close"), a divider and the builder's elements in a scrolling column. Completes when the sheet
// has closed, with what it was closed with (closeModal on any widget inside it).
framework::Future<std::any> showToolSheet(MeasureEditorState& state, const QString& title,
                                          ToolSheetBuilder builder);

// A modal dialog over the editor, built in the light dialog theme; completes with its answer
// once the dialog has been removed from the screen completely.
framework::Future<std::any> showEditorDialog(MeasureEditorState& state,
                                             framework::ContentBuilder builder);

// A titled on/off switch for the editor's sheets and dialogs: the title, wrapping, at the left
// and the switch (keyed `key`, named by the title for assistive tools) at the right. A press
// turns the switch over and reports its new value.
QWidget* editorSwitchRow(const QString& title, const QString& key, bool on,
                         std::function<void(bool)> changed);

// 63,360 ÷ x for a finite x above 0 (also turns a ratio denominator back into inches per mile).
std::optional<double> ratioFromInchesPerMile(double x);

// The scan DPI of a layer: 216 for a PDF page, else its stored "nativeScaleDpi" when a number,
// else its open source's DPI when that knows one, else the editor's default scan DPI.
double mapLayerScanDpi(const MeasureEditorState& state, const MeasureMapLayer& layer);
// The layer's paper scale in inches per mile from its drawn size over its source's full pixel
// size (the decoded image's without an open source); none without a drawing scale or a size.
std::optional<double> mapLayerInchesPerMile(const MeasureEditorState& state,
                                            const MeasureMapLayer& layer);
// "১৬ ইঞ্চি = ১ মাইল · ১ : ৩৯৬০" for 16.
std::string formatMapScaleText(double inchesPerMile);
// The first map layer's paper scale rounded to 3 decimals, when no CAD drawing is open.
std::optional<double> mapScaleRounded(const MeasureEditorState& state);

// The canvas's box in drawing coordinates; none while the canvas has no size.
std::optional<QRectF> visibleArea(const MeasureEditorState& state);
// The box of an item's points (a circle's from its "circleData"); none without points.
std::optional<QRectF> itemBounds(const MeasureItem& item);

}  // namespace quillmark::primer
