#pragma once
// What the model print prints and on which paper: the print area dialog and its choices, the
// rectangle each choice stands for (the selection's bounds, the visible part of the canvas, a
// dragged rectangle, the whole drawing or a CAD layout's sheet), the rectangle the print-window
// tool keeps, the paper (A4, A3, A1 with the landscape switch, or a layout's own paper) and the
// notes on scale. Rectangles are in drawing coordinates.

#include <QRectF>
#include <QSizeF>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/canvas/measure_print_window.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/layouts/cad_layouts.h"

namespace quillmark::primer {

inline constexpr const char* kPrintAreaTitle = "মডেল · PDF / প্রিন্ট";
inline constexpr const char* kPrintAreaOnly = "শুধু নির্বাচিত উপাদান";
inline constexpr const char* kPrintAreaAll = "সম্পূর্ণ মডেল";
inline constexpr const char* kPrintAreaView = "স্ক্রিনে দৃশ্যমান অংশ";
inline constexpr const char* kPrintAreaWindow = "আয়তক্ষেত্র দিয়ে অংশ বাছুন";
inline constexpr const char* kPrintAreaChosen = "বাছাই করা অংশ";
inline constexpr const char* kPrintAreaSelection = "নির্বাচিত ফ্রেম / আইটেমের অংশ";
inline constexpr const char* kPrintAreaLayoutPrefix = "Layout · ";
inline constexpr const char* kPrintAreaLayoutKey = "layout:";
inline constexpr const char* kPrintWindowHint =
    "প্রিন্টের অংশ বাছতে এক আঙুলে আয়তক্ষেত্র টানুন · দুই আঙুলে জুম";
inline constexpr const char* kPrintWindowLabel = kHeldPrintWindowLabel;
inline constexpr const char* kLayoutScaleNote =
    "DWG-এর Layout ও Viewport-এর স্কেল বজায় থাকবে। প্রিন্টারে Actual size / 100% বাছুন।";

// One line of the print area dialog.
struct PrintAreaOption {
    std::string key;
    std::string text;
    bool operator==(const PrintAreaOption&) const = default;
};

// What decides the offered lines.
struct PrintAreaOffer {
    bool somethingSelected = false;
    bool selectionBoundsExist = false;
    bool printWindowHeld = false;
    // Handle and name of each listed layout, in layout order.
    std::vector<std::pair<std::string, std::string>> layouts;
};

// "only" (something selected), "all", "view", "window", "chosen" (a rectangle held),
// "selection" (bounds exist), then "layout:" + handle per layout, in that order.
std::vector<PrintAreaOption> printAreaOptions(const PrintAreaOffer& offer);

// The selection's print rectangle: the CAD bounds joined with every item rectangle; a side of 0
// or less inflates it by 10 screen pixels (10 ÷ viewScale) on every side; then by 3% of its
// larger side on every side. None when there is nothing to join.
std::optional<QRectF> printSelectionRect(const std::optional<QRectF>& cadBounds,
                                         const std::vector<QRectF>& itemRects, double viewScale);

// The selection of the editor as the print sees it.
struct PrintSelection {
    std::set<std::size_t> items;  // widened to whole groups
    std::set<std::string> cadHandles;
    std::optional<QRectF> bounds;
    bool somethingSelected() const { return !items.empty() || !cadHandles.empty(); }
};
// The page bounds of the selected CAD entities; none without a CAD drawing or bounds.
std::optional<QRectF> cadSelectionBounds(const MeasureEditorState& state);
PrintSelection printSelection(const MeasureEditorState& state);

// What a choice prints.
struct ResolvedPrintArea {
    // Start the print-window tool instead of printing.
    bool startWindowTool = false;
    // None: the whole drawing, or the layout.
    std::optional<QRectF> area;
    std::optional<std::string> layoutHandle;
    // Only the selection is drawn.
    bool onlySelection = false;
};
ResolvedPrintArea resolvePrintArea(const std::string& key, const std::optional<QRectF>& visibleArea,
                                   const std::optional<QRectF>& printWindow,
                                   const std::optional<QRectF>& selectionBounds);

// The paper in millimetres: a layout's own paper, else the named paper (landscape swaps it).
QSizeF printPaperSizeMm(const std::string& paper, bool landscape, const CadLayout* layout);
// The fit note without a layout, the layout note with one.
const char* printScaleNote(bool withLayout);
// The layout's name, a line break and its paper: "210.0 × 297.0 mm".
std::string layoutPaperLine(const CadLayout& layout);

// The rectangle the print-window tool keeps for an editor (heldPrintWindow, setHeldPrintWindow)
// lives with the canvas that draws it.

// The print area dialog over the editor; the key of the tapped line ("print-area-" + key is
// each line's object name), or none when it is dismissed.
framework::Future<std::optional<std::string>> showPrintAreaDialog(
    MeasureEditorState& state, const std::vector<PrintAreaOption>& options);

}  // namespace quillmark::primer
