// Map Splice's control panel: opened from the sheet panel, acting on the screen's project with
// an undo step for every control.
#include "tools/map_splice/map_splice_control_panel.h"

#include <algorithm>

#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/sheet_scale.h"
#include "tools/sheet_common/sheet_settings_dialog.h"

namespace quillmark::sheets {

namespace {

// Fill and ink of the status chip as 0xAARRGGBB, fully opaque. A chip takes both colours from the
// same pair.
constexpr std::uint32_t kGoodChipFill = 0xFFE7F7F0u;
constexpr std::uint32_t kGoodChipInk = 0xFF047857u;
constexpr std::uint32_t kPendingChipFill = 0xFFFFF7E6u;
constexpr std::uint32_t kPendingChipInk = 0xFFB45309u;

}  // namespace

// The view points into `project`: its annotations, its sheets and the selected sheet are not
// copied. It is therefore valid only while the project lives and its sheet list is unchanged,
// which is why the host below builds a new one on each request.
SheetPanelView spliceControlPanelView(const SpliceProject& project, double scaleStep) {
    SheetPanelView view;
    view.background = project.background;
    view.scaleStep = scaleStep;
    view.annotations = &project.annotations;
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.source) view.sheets.push_back(&sheet);
    }
    const SpliceSheetLayer* selected =
        project.selectedId ? project.findSheet(*project.selectedId) : nullptr;
    // Without a selected sheet that has an image, the view still carries the background, the
    // annotations and the sheet list, but no chip, notes or scale.
    if (!selected || !selected->source) return view;
    view.selected = selected;
    // The reference sheet counts as settled without being joined, because the others are joined to
    // it.
    const bool settled = selected->group == RescGroup::base || selected->joined;
    view.chips.push_back({sheetStatusLabel(*selected).text,
                          settled ? kGoodChipFill : kPendingChipFill,
                          settled ? kGoodChipInk : kPendingChipInk});
    if (selected->affine) {
        view.notes.push_back(
            {"sheet-panel-affine-note",
             "এই সিট Affine দিয়ে মেলানো (বিকৃত)। স্কেল/রোটেট বদলালে Affine বাদ যাবে।", true});
    }
    // Joined sheets that are locked need no warning, and neither do unlocked ones that were never
    // joined.
    if (selected->joined && !selected->locked) {
        view.notes.push_back(
            {"sheet-panel-unlocked-note",
             "জয়েন্ট করা সিট আনলক আছে — সরালে জোড়া নষ্ট হবে (সিম যাচাই-এ দেখা যাবে)।", true});
    }
    view.inchPerMile = effectiveInchPerMile(project, *selected);
    return view;
}

// A selected id that no longer exists, or whose sheet has no image, is passed over. With sheet 7
// selected but empty, sheet 3 empty and sheet 4 loaded, the result is 4.
std::optional<std::int64_t> controlPanelSheetId(const SpliceProject& project) {
    if (project.selectedId) {
        const SpliceSheetLayer* selected = project.findSheet(*project.selectedId);
        if (selected && selected->source) return selected->id;
    }
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.source) return sheet.id;
    }
    return std::nullopt;
}

// The panel may call back after the workspace is gone, so each callback asks `alive` before it
// touches a member. The check must stay first in any callback added here.
SheetControlPanelHost SpliceWorkspace::controlPanelHost() {
    SheetControlPanelHost host;
    auto alive = aliveCheck();
    host.view = [this, alive] {
        if (!alive()) return SheetPanelView{};
        return spliceControlPanelView(project_, scaleStep_);
    };
    host.change = [this, alive](const std::function<void(SheetPanelEdit&)>& change) {
        if (!alive()) return;
        // The edit is built inside updateProject from the project handed in, so the panel's change
        // works on current data. A selected sheet without an image is passed as null, just as the
        // view leaves it out.
        updateProject([&](SpliceProject& project) {
            SpliceSheetLayer* selected =
                project.selectedId ? project.findSheet(*project.selectedId) : nullptr;
            if (selected && !selected->source) selected = nullptr;
            SheetPanelEdit edit{project.background, project.selectedId, project.annotations,
                                selected};
            change(edit);
        });
    };
    host.pushUndo = [this, alive] {
        if (alive()) pushUndoSnapshot();
    };
    // Zero, negative, infinite and NaN steps are ignored and the previous step stays.
    host.setScaleStep = [this, alive](double step) {
        if (alive() && std::isfinite(step) && step > 0) setState([&] { scaleStep_ = step; });
    };
    // With no screen to open the dialog on, the answer is a finished future holding no colour, so
    // the caller still gets a reply.
    host.chooseColour = [this, alive](std::uint32_t initial) {
        if (!alive() || !mounted()) {
            return framework::readyFuture(std::optional<std::uint32_t>());
        }
        return showColourChoiceDialog(screen(), initial);
    };
    host.undoSimpleEdits = true;
    host.transparentFirst = false;
    host.newestLayerFirst = false;
    host.offersCropRemoval = true;
    host.ownColoursLine = "বন্ধ থাকলে রেখা সিটের রঙে, ব্যাকগ্রাউন্ড স্বচ্ছ";
    host.addText = [this, alive] {
        if (alive()) addTextAnnotation();
    };
    host.addArrow = [this, alive] {
        if (alive()) startArrowTool();
    };
    host.editText = [this, alive](std::int64_t annotationId) {
        if (alive()) editTextAnnotation(annotationId);
    };
    return host;
}

framework::Future<void> SpliceWorkspace::openSheetPanel() {
    const std::optional<std::int64_t> sheetId = controlPanelSheetId(project_);
    if (!sheetId) return showMessage(kNoSheetLoadedMessage);
    // The panel's view and its edits both go by `selectedId`, so a sheet found by fallback must
    // become the selected one before the panel opens; otherwise the panel would show no sheet
    // controls.
    if (project_.selectedId != sheetId) setState([&] { project_.selectedId = sheetId; });
    if (!mounted()) return framework::readyFuture();
    return showSheetControlPanel(screen(), controlPanelHost());
}

}  // namespace quillmark::sheets
