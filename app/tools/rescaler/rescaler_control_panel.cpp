// The Rescaler's control panel: opened from the map card bar and the map menu, acting on the
// screen's project.
#include "tools/rescaler/rescaler_control_panel.h"

#include <cmath>

#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/sheet_scale.h"
#include "tools/sheet_common/sheet_settings_dialog.h"

namespace quillmark::sheets {

namespace {

constexpr const char* kReferenceChipText = "রেফারেন্স";
// The chip colours are written as alpha, red, green and blue, with a full alpha of FF.
constexpr std::uint32_t kReferenceChipFill = 0xFFE7F7F0u;
constexpr std::uint32_t kReferenceChipInk = 0xFF047857u;
constexpr std::uint32_t kBaseChipFill = 0xFFFFE4E6u;
constexpr std::uint32_t kBaseChipInk = 0xFFBE123Cu;
constexpr std::uint32_t kOverlayChipFill = 0xFFDBEAFEu;
constexpr std::uint32_t kOverlayChipInk = 0xFF1D4ED8u;

}  // namespace

// The view points into `project` for its sheets, annotations and selected map, so it may be used
// only while the project lives and its layers stay in place. The host below therefore makes a new
// view for each request.
SheetPanelView rescalerControlPanelView(const SheetProject& project, double scaleStep) {
    SheetPanelView view;
    view.background = project.background;
    view.scaleStep = scaleStep;
    view.annotations = &project.annotations;
    for (const SheetLayer& map : project.maps) {
        if (map.source) view.sheets.push_back(&map);
    }
    const SheetLayer* selected =
        project.selectedId ? project.findSheet(*project.selectedId) : nullptr;
    // Without a selected map that has an image, the view ends here: it lists the maps but has no
    // chips, notes or scale.
    if (!selected || !selected->source) return view;
    view.selected = selected;
    // Compares addresses: both pointers lead into the same project, so equal means the very same
    // layer. This chip comes before the name.
    if (project.scaleReferenceMap() == selected)
        view.chips.push_back({kReferenceChipText, kReferenceChipFill, kReferenceChipInk});
    const bool base = selected->group == RescGroup::base;
    view.chips.push_back({selected->name, base ? kBaseChipFill : kOverlayChipFill,
                          base ? kBaseChipInk : kOverlayChipInk});
    if (selected->affine) {
        view.notes.push_back(
            {"sheet-panel-affine-note",
             "এই ম্যাপ Affine দিয়ে মেলানো (বিকৃত)। স্কেল/রোটেট বদলালে Affine বাদ যাবে।", true});
    }
    view.inchPerMile = effectiveInchPerMile(project, *selected);
    return view;
}

// Settles which map the panel acts on before opening it: the selected one if it has an image, else
// the first in project order that has one. With map 3 selected but empty, and only map 2 holding
// an image, the selection moves to 2.
framework::Future<void> RescalerState::showControlPanel() {
    std::optional<std::int64_t> mapId;
    if (project_.selectedId) {
        const SheetLayer* selected = project_.findSheet(*project_.selectedId);
        if (selected && selected->source) mapId = selected->id;
    }
    if (!mapId) {
        for (const SheetLayer& map : project_.maps) {
            if (map.source) {
                mapId = map.id;
                break;
            }
        }
    }
    if (!mapId) return showMessage(kNoSheetLoadedMessage);
    if (project_.selectedId != mapId) setState([&] { project_.selectedId = mapId; });
    // The panel opens over screen(), so the state must still be mounted after the change above.
    if (!mounted()) return framework::readyFuture();

    SheetControlPanelHost host;
    // The panel may call back after the state has gone, so each callback asks this flag before it
    // touches a member.
    auto alive = guardedFlag();
    host.view = [this, alive] {
        if (!alive()) return SheetPanelView{};
        return rescalerControlPanelView(project_, scaleStep_);
    };
    host.change = [this, alive](const std::function<void(SheetPanelEdit&)>& change) {
        if (!alive()) return;
        updateProject([&](SheetProject& project) {
            SheetLayer* selected =
                project.selectedId ? project.findSheet(*project.selectedId) : nullptr;
            // The same rule as in rescalerControlPanelView: a map without an image counts as not
            // selected, so the edit gets null for it.
            if (selected && !selected->source) selected = nullptr;
            SheetPanelEdit edit{project.background, project.selectedId, project.annotations,
                                selected};
            change(edit);
        });
    };
    host.pushUndo = [this, alive] {
        if (alive()) pushUndo();
    };
    host.setScaleStep = [this, alive](double step) {
        // Zero, negative, NaN and infinite steps are ignored and the former step stays.
        if (alive() && std::isfinite(step) && step > 0) setState([&] { scaleStep_ = step; });
    };
    host.chooseColour = [this, alive](std::uint32_t initial) {
        // Answers at once with no colour, so that the panel is not left waiting for a dialog that
        // cannot open.
        if (!alive() || !mounted()) {
            return framework::readyFuture(std::optional<std::uint32_t>());
        }
        return showColourChoiceDialog(screen(), initial);
    };
    host.undoSimpleEdits = false;
    host.transparentFirst = true;
    host.newestLayerFirst = true;
    host.offersCropRemoval = false;
    // The layers tab leads into the canvas tools: a new text, the arrow tool, a text's editor.
    host.addText = [this, alive] {
        if (alive()) addTextAnnotation();
    };
    host.addArrow = [this, alive] {
        if (alive()) chooseTool(RescTool::arrow);
    };
    host.editText = [this, alive](std::int64_t annotationId) {
        if (alive()) editTextAnnotation(annotationId);
    };
    host.ownColoursLine = "বন্ধ থাকলে রেখা ম্যাপের রঙে, ব্যাকগ্রাউন্ড স্বচ্ছ";
    return showSheetControlPanel(screen(), std::move(host));
}

}  // namespace quillmark::sheets
