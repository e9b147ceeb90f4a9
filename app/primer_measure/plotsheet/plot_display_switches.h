#pragma once
// What a plot of the measuring drawing shows (side lengths, area, number, nothing at all) and
// whether it is a road: the setters of one item, the editor's commands over the selected plots
// (hide or restore the area, road marking, removing the whole-curve flag, the plot number) and
// the display sheet "নির্বাচিত প্লটে যা দেখাবে" whose switches act at once and undo together.
//
// Storing rule of the three text switches: the key is kept only while the wanted state differs
// from the default that holds at that moment (shown, unless the item is a road), so a plain plot
// carries none of them and a road carries them only where the user turned a text on.

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_document.h"

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kAreaHiddenLabel = "ক্ষেত্রফল মুছুন";
inline constexpr const char* kAreaRestoredLabel = "ক্ষেত্রফল ফিরিয়ে আনুন";
inline constexpr const char* kCurvesRemovedLabel = "পুরো বাঁক সরানো";
inline constexpr const char* kPlotDisplaySheetTitle = "নির্বাচিত প্লটে যা দেখাবে";
inline constexpr const char* kPlotDisplayNote =
    "রাস্তা শুধু চিহ্ন: নিজে চালু না করলে বাহু, ক্ষেত্রফল বা নম্বর দেখাবে না।";
inline constexpr const char* kPlotNumberTitle = "প্লট নম্বর (দাগ নং)";
inline constexpr const char* kPlotNumberSetToast = "প্লট নম্বর বসানো হলো";

// Setters of one item; each changes only the item's data map.
void setShowSideLabels(MeasureItem& item, bool on);
void setShowArea(MeasureItem& item, bool on);
void setShowNumber(MeasureItem& item, bool on);
// On stores "hideAll" = true, off removes it.
void setHideAll(MeasureItem& item, bool on);
// On stores "role" = "road", off removes "role"; the text switches stay as they are.
void setRoad(MeasureItem& item, bool on);

// The plot's "dagNo" as text; empty when absent or null.
std::string plotDagNo(const MeasureItem& item);

// The selected plots and lines of at least 3 points, in selection order.
std::vector<std::size_t> selectedCurvablePaths(const MeasureEditorState& state);

// Hides (or shows) the area of `plots`, else of the selected plots: one undo step
// "ক্ষেত্রফল মুছুন" or "ক্ষেত্রফল ফিরিয়ে আনুন", then the autosave. False when there are none.
bool setAreaHidden(MeasureEditorState& state, bool hide,
                   std::optional<std::vector<std::size_t>> plots = std::nullopt);
// Removes "curve" from the selected plots and lines of at least 3 points (one undo step
// "পুরো বাঁক সরানো"); single-side bulges stay. False when there are none.
bool removeCurves(MeasureEditorState& state);
// Marks every selected plot as a road, or unmarks them all when every one already is one; one
// undo step, a toast and the autosave. False without a selected plot.
bool toggleRoadRole(MeasureEditorState& state);
// The road button of the selection bar: its label and its hint.
QString roadButtonLabel(const MeasureEditorState& state);
QString roadButtonHint(const MeasureEditorState& state);

// The state change of the plot number: "dagNo" = `text` without surrounding blanks; a number
// that is not empty is made visible (number shown, "hideAll" removed, drawing "showDag" on).
void setPlotNumber(MeasureEditorState& state, std::size_t plot, const std::string& text);
// Asks for the number of the one selected plot ("প্লট নম্বর (দাগ নং)"); an answer (an empty one
// too) records one undo step, sets it, shows "প্লট নম্বর বসানো হলো" and schedules the autosave.
// Nothing unless exactly one plot is selected.
framework::Future<void> editPlotNumber(MeasureEditorState& state);

// One check entry of the display sheet ("measure-show-" + id).
struct PlotDisplayEntry {
    std::string id;  // "sides", "area", "number", "hide-all", "road"
    QString title;
    bool checked = false;  // the getter holds for every plot
    bool enabled = true;
    const char* icon = "";  // the icon font's glyph shown before the title
};
std::vector<PlotDisplayEntry> plotDisplayEntries(const MeasureEditorState& state,
                                                 const std::vector<std::size_t>& plots);
// Sets entry `id` to `on` on every plot (no undo step), then repaints and schedules the autosave.
// False for a disabled or unknown entry, or when no plot is left.
bool applyPlotDisplayEntry(MeasureEditorState& state, const std::vector<std::size_t>& plots,
                           const std::string& id, bool on);

// The display sheet for the selected plots. Every switch acts at once; when the sheet has closed
// and the drawing changed, one undo step "প্লটে যা দেখাবে" against the state before it opened. With
// one plot selected its last entry starts the plot number prompt. Nothing without selected plots.
framework::Future<void> editPlotDisplay(MeasureEditorState& state);

}  // namespace quillmark::primer
