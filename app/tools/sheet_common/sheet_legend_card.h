#pragma once
// The symbol legend card of the sheet tools: the rows it offers by default, how the editor's
// answer is installed, the scale steps of its placing bar, its menu and its row editor.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

inline constexpr double kLegendScaleMin = 0.4;
inline constexpr double kLegendScaleMax = 4;
inline constexpr double kLegendScaleStep = 0.05;

// The editor's rows for a legend without items: one per map with an image (the Rescaler: its
// name; Map Splice: "শিট " and its number among them), in the map's colour; without any image
// the tool's two stock rows.
std::vector<SymbolLegendItem> defaultRescalerLegendRows(const SheetProject& project);
std::vector<SymbolLegendItem> defaultSpliceLegendRows(const SpliceProject& project);
// The rows the editor opens on: the legend's own items, else the defaults given.
std::vector<SymbolLegendItem> legendEditorRows(const SymbolLegend& legend,
                                               std::vector<SymbolLegendItem> defaults);

// Installs the editor's rows: none gives the default legend; otherwise the card is shown and
// unconfirmed, and a card that was not shown is placed at `freshPosition`. True when the legend
// tool should be taken up (there are rows).
bool applyLegendRows(SymbolLegend& legend, const std::vector<SymbolLegendItem>& rows,
                     SheetPoint freshPosition);
// The position of a newly shown card: the world point under (0.5 × width, 0.4 × height) of the
// canvas, moved up and left by (80, 50).
SheetPoint freshLegendPosition(double canvasWidth, double canvasHeight, SheetPoint pan,
                               double zoom);
// "ছোট" and "বড়": the scale one step smaller or larger, within 0.4 … 4.
double steppedLegendScale(double scale, bool larger);
// The scale as a whole percentage in Bengali digits, then "%".
std::string legendScaleText(double scale);

// The content of the legend menu: one entry per card command, keyed "legend-menu-" and its key
// ("edit", "move", "toggle", "delete"); tapping one closes the sheet with that key.
QWidget* symbolLegendMenu();
// The legend menu sheet: answers "edit", "move", "toggle", "delete", or none when dismissed.
framework::Future<std::optional<std::string>> showLegendMenu(QWidget* context);
// The row editor: none when dismissed, an empty list for "কার্ড বাদ দিন", else the ticked rows in
// order with their names trimmed ("জরিপ" for an empty one).
// A line's swatch asks `chooseColour` (the tool's own colour dialog) for its new colour.
using LegendColourChoice =
    std::function<framework::Future<std::optional<std::uint32_t>>(QWidget*, std::uint32_t)>;
framework::Future<std::optional<std::vector<SymbolLegendItem>>> showLegendEditor(
    QWidget* context, std::vector<SymbolLegendItem> rows, LegendColourChoice chooseColour);

}  // namespace quillmark::sheets
