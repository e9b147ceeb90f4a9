#pragma once
// The plot action sheet of the advanced measuring editor. The card is the one both measuring
// modes show (measuring/plot_sheet.h); this file feeds it from a drawing item (its state, its
// title, the caption of the label size), applies its immediate switches to the item, records one
// undo step for all switches of one opening, and carries out the action it closes with. Also the
// label size of a whole plot or line, and the item actions a press on a plot or a line opens. The
// hatch action opens the editor's hatch dialog of the selection.
//
// Actions that belong to other parts of the editor (editing an item in its properties sheet, the
// side length prompt, the canvas's label drag) reach this file through `MeasureSheetCommands`,
// which the screen fills; an action without its command is not offered.

#include <QPointF>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"
#include "measuring/plot_sheet.h"
#include "primer_measure/document/measure_document.h"
#include "shell/enums/primer_measure_enums.h"

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kSmartSizeCaption = "স্মার্ট: ছোট প্লটে লেখা নিজে থেকেই ছোট হয়";
inline constexpr const char* kOwnSizeCaptionPrefix = "নিজে ঠিক করা: ";
inline constexpr const char* kLabelSizeTitle = "লেখার আকার";
inline constexpr const char* kItemMenuEditTitle = "এডিট করুন";
inline constexpr const char* kItemMenuEditSubtitle = "নাম, দাগ নং, বাহুর দৈর্ঘ্য, পয়েন্ট";

// Commands of other parts of the editor that the sheets of this library start. The screen
// installs them once; each one left empty keeps its entry out of the sheets.
struct MeasureSheetCommands {
    // The properties (item edit) sheet of the one selected item.
    std::function<framework::Future<void>(MeasureEditorState&)> openProperties;
    // The side length prompt of side `side` of item `item`.
    std::function<framework::Future<void>(MeasureEditorState&, std::size_t item, std::size_t side)>
        changeSideLength;
    // Starts dragging labels on the canvas (until Esc).
    std::function<void(MeasureEditorState&)> startLabelDrag;
    // Hands the plot at an index to the Freeform divider; empty: the editor's own hand-off.
    std::function<framework::Future<void>(MeasureEditorState&, std::size_t plot)> dividePlot;
};
MeasureSheetCommands& measureSheetCommands();

// "স্মার্ট: …" without a usable "labelSize", else "নিজে ঠিক করা: " and the factor × 100 rounded
// (Latin digits) and "%".
QString labelSizeCaption(const MeasureItem& item);
// The item's name and dag number (each trimmed, the empty ones left out) joined by " · ", or the
// label of "plotSheet.title" when both are empty.
QString measurePlotSheetTitle(const MeasureItem& item);
// What the card shows for a plot of `document`.
measuring::PlotSheetState measurePlotSheetState(const MeasureDocument& document,
                                                const MeasureItem& item);
// The optional actions the advanced editor offers on the card: edit (when the properties
// command is installed) and the label size.
std::set<PlotSheetAction> measurePlotSheetExtras();

// One immediate switch of the card on item `index`: flips side labels, area, number, hide all or
// the road marking, repaints and schedules the autosave (no undo step of its own). False for an
// index outside the items or an action that is no switch.
bool applyMeasurePlotToggle(MeasureEditorState& state, std::size_t index, PlotSheetAction action);

// The card for plot `index`, next to `globalAnchor`: the plot becomes the selection, the switches
// act at once, one undo step "প্লটে যা দেখাবে" when the drawing changed, then the plot (found
// again by content) is selected once more and the chosen action runs. Nothing for an index that
// is not a plot.
framework::Future<void> openPlotActions(MeasureEditorState& state, std::size_t index,
                                        QPointF globalAnchor);
// A press on a plot (its card) or a line (a tool sheet with "এডিট করুন" and "লেখার আকার").
framework::Future<void> openItemActions(MeasureEditorState& state, std::size_t index,
                                        QPointF globalAnchor);

// The label size dialog for item `index`; a choice records "লেখার আকার" and stores "labelSize"
// (removed for the smart size).
framework::Future<void> editPlotLabelSize(MeasureEditorState& state, std::size_t index);
// The state change of a label size choice (none: smart).
void setItemLabelSize(MeasureItem& item, std::optional<double> size);

}  // namespace quillmark::primer
