#pragma once
// The partition palette as data: its eleven entries in order, what each starts, whether each is
// enabled in the workspace's current state, and when the palette shows. Buttons that run a
// feature of another module (roads, texts, dimensions, printing, fixed plots) run it through the
// workspace's command registry, so each works as soon as its command is registered and is greyed
// while it is not. The look-up runs on every build.

#include <QString>
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/partition/palette_tool_button.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kPaletteToolbarKey = "partition-toolbar";
inline constexpr const char* kAddFixedPlotCommand = "partition.addFixedPlot";
inline constexpr const char* kExitPartitionCommand = "partition.exit";
inline constexpr const char* kEmptySpaceRoadCommand = "roads.emptySpaceToRoad";
inline constexpr const char* kHatchSelectFirstLabel = "hatch.selectFirst";

// The commands the palette looks for, each as a pair tried in order.
enum class PaletteCommandPurpose { roadDrawing, textTool, dimensions, printing };

// The press of a command button (the palette's buttons that run a feature's command): runs `id`
// with the button's context and argument; the answer is not waited for, and a command that is not
// registered does nothing.
void runCommandButton(QWidget* context, FreeformWorkspace& workspace, const std::string& id,
                      const std::any& argument = {});

// The first registered id of the purpose's pair; none when neither is registered.
std::optional<std::string> paletteCommandFor(const FreeformWorkspace& workspace,
                                             PaletteCommandPurpose purpose);

// One palette entry: an action of none draws the button disabled.
struct PaletteEntry {
    std::string key;
    QString label;
    PaletteIcon icon = PaletteIcon::lock;
    std::function<void(QWidget* context, FreeformWorkspace&)> action;
    bool danger = false;
    std::optional<QColor> iconColour;
    QString badge;
    bool enabled() const { return static_cast<bool>(action); }
};

// The eleven entries for the workspace as it is now.
std::vector<PaletteEntry> partitionPaletteEntries(const FreeformWorkspace& workspace);

// Whether the palette shows: the partition phase, the active tool none, "partition" or
// "road-edit", no label being rotated, and no pattern preview or pick stage of the automatic
// division.
bool partitionPaletteVisible(const FreeformWorkspace& workspace);

// "প্লট তৈরী": asks for the area of a fixed plot (3.00 শতক prefilled) and makes the plot through
// the fixed-plot command. Cancelling does nothing.
framework::Future<void> promptFixedPlot(QWidget* context, FreeformWorkspace& workspace);

// Opens the hatch sheet of sub-plot `index`; installed by the hatch feature.
using SubPlotHatchOpener =
    std::function<framework::Future<void>(QWidget* context, FreeformWorkspace&, int index)>;
void setSubPlotHatchOpener(FreeformWorkspace& workspace, SubPlotHatchOpener opener);

// "হ্যাচ": the hatch sheet of the active sub-plot when it is a sub-plot of the document and not a
// road; otherwise the info toast asking to pick a plot first.
framework::Future<void> openHatchForSelection(QWidget* context, FreeformWorkspace& workspace);

// Leaves the partition phase for the result phase with no sub-plot active; the phase hook drops
// the division tools' pending state on the way out.
void exitPartition(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
