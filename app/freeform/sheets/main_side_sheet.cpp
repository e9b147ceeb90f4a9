#include "freeform/sheets/main_side_sheet.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "freeform/document/project_document.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/prompts/measurement_prompt.h"
#include "freeform/sheets/label_size_step.h"
#include "freeform/tools/measure_caption_geometry.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

std::string legacySideKey(int side) {
    return "side_" + std::to_string(side);
}

EdgeLabelStyle* findStyle(ProjectDocument& document, const std::string& key) {
    for (auto& [k, style] : document.mainEdgeLabelStyles) {
        if (k == key) return &style;
    }
    return nullptr;
}

// The style stored under the side's key, created when missing. A new one starts from the style
// kept under the side's index (documents written before their points had ids) so the caption
// keeps the offset and colour it shows now.
EdgeLabelStyle& styleForEdit(ProjectDocument& document, int side) {
    const std::string key = mainSideStyleKey(document, side);
    if (EdgeLabelStyle* found = findStyle(document, key)) return *found;
    EdgeLabelStyle fresh;
    if (const EdgeLabelStyle* legacy = findStyle(document, legacySideKey(side))) fresh = *legacy;
    document.mainEdgeLabelStyles.emplace_back(key, std::move(fresh));
    return document.mainEdgeLabelStyles.back().second;
}

bool validSide(const ProjectDocument& document, int side) {
    return side >= 0 && side < static_cast<int>(document.points.size());
}

}  // namespace

std::string mainSideStyleKey(const ProjectDocument& document, int side) {
    std::optional<std::string> id;
    if (validSide(document, side)) id = document.points[static_cast<std::size_t>(side)].id;
    return edgeLabelStyleKey(id, side);
}

int mainSideAt(FreeformWorkspace& workspace, const CanvasPointerEvent& event) {
    if (workspace.phase() != FreeformWorkflow::inputting) return -1;
    if (workspace.document().points.size() < 3) return -1;
    return sideCaptionAt(workspace, PlanePoint{event.planPoint.x, event.planPoint.y});
}

void stepMainSideLabelSize(FreeformWorkspace& workspace, int side, double delta) {
    if (!validSide(workspace.document(), side)) return;
    workspace.applyChange([&](ProjectDocument& document) {
        EdgeLabelStyle& style = styleForEdit(document, side);
        style.fontSize = stepLabelSize(style.fontSize, delta);
    });
}

void stepAllMainSideLabelSizes(FreeformWorkspace& workspace, double delta) {
    if (workspace.document().points.empty()) return;
    workspace.applyChange([&](ProjectDocument& document) {
        const int n = static_cast<int>(document.points.size());
        for (int j = 0; j < n; ++j) {
            EdgeLabelStyle& style = styleForEdit(document, j);
            style.fontSize = stepLabelSize(style.fontSize, delta);
        }
    });
}

void resetMainSideLabelStyle(FreeformWorkspace& workspace, int side) {
    const ProjectDocument& current = workspace.document();
    if (!validSide(current, side)) return;
    const std::string key = mainSideStyleKey(current, side);
    const std::string legacy = legacySideKey(side);
    const auto stored = [&](const auto& entry) {
        return entry.first == key || entry.first == legacy;
    };
    workspace.applyChange([&](ProjectDocument& document) {
        // The caption falls back to the style under the side's index, so both go.
        std::erase_if(document.mainEdgeLabelStyles, stored);
    });
}

std::optional<ObjectSheet> mainSideSheetAt(FreeformWorkspace& workspace,
                                           const CanvasPointerEvent& event) {
    const int side = mainSideAt(workspace, event);
    if (side < 0) return std::nullopt;
    FreeformWorkspace* ws = &workspace;

    ObjectSheet sheet;
    sheet.infoLines.emplace_back(kMainSideHint);
    const auto row = [&](const char* label, MenuGlyph glyph, const char* key, bool keepOpen,
                         std::function<void(QWidget*)> action) {
        SheetAction entry;
        entry.label = label;
        entry.icon = glyph;
        entry.key = key;
        entry.keepOpen = keepOpen;
        entry.action = std::move(action);
        sheet.actions.push_back(std::move(entry));
    };
    row(kMainSideEditLabel, MenuGlyph::edit, kMainSideEditKey, false, [ws, side](QWidget* context) {
        withCanvasContext(context, [ws, side](QWidget* canvas) {
            (void)promptMeasurement(canvas, *ws, sideKey(side));
        });
    });
    row(kMainSideSmallerLabel, MenuGlyph::textDecrease, kMainSideSmallerKey, true,
        [ws, side](QWidget*) { stepMainSideLabelSize(*ws, side, -1); });
    row(kMainSideLargerLabel, MenuGlyph::textIncrease, kMainSideLargerKey, true,
        [ws, side](QWidget*) { stepMainSideLabelSize(*ws, side, 1); });
    row(kMainSidesSmallerLabel, MenuGlyph::fontSize, kMainSidesSmallerKey, true,
        [ws](QWidget*) { stepAllMainSideLabelSizes(*ws, -1); });
    row(kMainSidesLargerLabel, MenuGlyph::fontSize, kMainSidesLargerKey, true,
        [ws](QWidget*) { stepAllMainSideLabelSizes(*ws, 1); });
    row(kMainSideResetLabel, MenuGlyph::restart, kMainSideResetKey, false,
        [ws, side](QWidget*) { resetMainSideLabelStyle(*ws, side); });
    return sheet;
}

}  // namespace quillmark::freeform
