/*
 * Builds the action menu of one road and starts the road tools that its rows lead to. The sheet
 * builder reads the road record, selects the road and fills a menu whose actions hold a workspace
 * reference and an item index or group name, not the record itself. The panel runs an action
 * later, and the action does nothing if the workspace has gone by then. The three start functions
 * share one order: check the document, switch the tool, store the new tool state, then notify the
 * road tools and the canvas.
 */
#include "freeform/roads/road_edit_sheet.h"

#include <cmath>
#include <variant>

#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/roads/road_delete.h"
#include "freeform/roads/road_display.h"
#include "freeform/roads/road_name_sheet.h"
#include "freeform/roads/road_selection.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

namespace {

// Gives null both for an index outside the list, such as the -1 used for no item, and for an item
// that holds another kind of record. The pointer leads into the document's own list, so it must
// not be kept across a change to that list.
const RoadRecord* roadAt(const FreeformWorkspace& workspace, int itemIndex) {
    const auto& items = workspace.document().subPlots;
    if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size())) return nullptr;
    return std::get_if<RoadRecord>(&items[static_cast<std::size_t>(itemIndex)]);
}

// Runs `body` on the workspace while it lives.
std::function<void(QWidget*)> onLive(const WorkspaceRef& ref,
                                     std::function<void(QWidget*, FreeformWorkspace&)> body) {
    // The reference is resolved at the click, not when the menu is built, because the panel can
    // stay open while the workspace goes away.
    return [ref, body = std::move(body)](QWidget* context) {
        if (FreeformWorkspace* workspace = ref.get()) body(context, *workspace);
    };
}

// The action of a dialog opened through a workspace command with the item index; none when the
// command is not registered.
std::function<void(QWidget*)> dialogCommand(FreeformWorkspace& workspace, const WorkspaceRef& ref,
                                            const char* command, int itemIndex) {
    // An empty function is the signal for a disabled row: MenuRow enables itself only when its
    // action is set. Registration is checked once, while the sheet is being built.
    if (!workspace.hasCommand(command)) return {};
    // The lambda keeps the bare `command` pointer, so the text must outlive the menu. The two
    // callers pass string constants, which do.
    return onLive(ref, [command, itemIndex](QWidget* context, FreeformWorkspace& live) {
        (void)live.runCommand(command, workspaceDialogContext(context, live), std::any(itemIndex));
    });
}

}  // namespace

std::optional<WorkspaceMenu> roadEditSheet(FreeformWorkspace& workspace, int itemIndex) {
    const RoadRecord* road = roadAt(workspace, itemIndex);
    if (!road) return std::nullopt;
    // What the rows need from the record is copied into locals here, before the road is selected;
    // `road` is not read after that.
    const bool inside = road->roadLocation && *road->roadLocation == "inside";
    // An empty group name counts as no group, so the extension and network rows are left out for
    // it.
    const std::optional<std::string> group =
        road->roadNetworkGroup && !road->roadNetworkGroup->empty() ? road->roadNetworkGroup
                                                                   : std::nullopt;
    // Only a straight road of exactly two centre-line points can be shortened. A bent one with
    // three points gets no such row at all, whereas a missing dialog command leaves the row in
    // place but disabled.
    const bool shortenable = road->centerline && road->centerline->size() == 2;
    selectRoad(workspace, itemIndex);

    const WorkspaceRef ref(workspace);
    const int i = itemIndex;
    WorkspaceMenu menu;
    // `keepOpen` comes before `destructive`, so the delete row has to spell out false for the
    // first to set the second.
    const auto add = [&menu](std::string key, std::string label, std::optional<MenuGlyph> icon,
                             std::function<void(QWidget*)> action, bool keepOpen = false,
                             bool destructive = false) {
        WorkspaceMenuAction entry;
        entry.key = std::move(key);
        entry.label = std::move(label);
        entry.icon = icon;
        entry.action = std::move(action);
        entry.keepOpen = keepOpen;
        entry.destructive = destructive;
        menu.actions.push_back(std::move(entry));
    };

    add("road-edit-name", inside ? "নাম ও রঙ এডিট" : "রাস্তার নাম পরিবর্তন", MenuGlyph::edit,
        onLive(ref, [i](QWidget* context, FreeformWorkspace& live) {
            (void)openRoadNameSheet(context, live, i);
        }));
    if (group) {
        add("road-edit-extension", "নির্দিষ্ট জায়গায় Extension যোগ করুন", MenuGlyph::addRoad,
            onLive(ref, [g = *group](QWidget*, FreeformWorkspace& live) {
                startRoadExtension(live, g);
            }));
        add("road-edit-network", "পুরো Road Network এডিট", MenuGlyph::hub,
            onLive(ref, [g = *group](QWidget*, FreeformWorkspace& live) {
                startRoadNetworkEdit(live, g);
            }));
    }
    // The display mode calls carry no item index: the mode is set on the workspace, not on this
    // road alone.
    add("road-edit-view-road", "Road View", std::nullopt,
        onLive(ref,
               [](QWidget*, FreeformWorkspace& live) { setRoadDisplayMode(live, kRoadModeRoad); }));
    add("road-edit-view-guided", "Guided Road View", std::nullopt,
        onLive(ref, [](QWidget*, FreeformWorkspace& live) {
            setRoadDisplayMode(live, kRoadModeGuided);
        }));
    // The two size rows keep the panel open so that the text can be stepped several times, by 0.1
    // a click. The reset row below closes it.
    add("road-edit-font-smaller", "Guided লেখা ছোট করুন", MenuGlyph::minus,
        onLive(ref, [i](QWidget*, FreeformWorkspace& live) { stepGuidedFontScale(live, i, -0.1); }),
        true);
    add("road-edit-font-larger", "Guided লেখা বড় করুন", MenuGlyph::plus,
        onLive(ref, [i](QWidget*, FreeformWorkspace& live) { stepGuidedFontScale(live, i, 0.1); }),
        true);
    add("road-edit-font-reset", "Guided লেখার সাইজ reset", std::nullopt,
        onLive(ref, [i](QWidget*, FreeformWorkspace& live) { resetGuidedFontScale(live, i); }));
    add("road-edit-hide", "রাস্তা Hide করুন", std::nullopt,
        onLive(ref, [](QWidget*, FreeformWorkspace& live) {
            setRoadDisplayMode(live, kRoadModeHidden);
        }));
    add("road-edit-centerline", "Centerline ও বাঁক এডিট", MenuGlyph::route,
        onLive(ref, [i](QWidget*, FreeformWorkspace& live) { startCenterlineEdit(live, i); }));
    add("road-edit-width", "প্রস্থ পরিবর্তন", std::nullopt,
        dialogCommand(workspace, ref, kRoadWidthDialogCommand, i));
    if (shortenable) {
        add("road-edit-shorten", "রাস্তা ছোট / কাটুন", MenuGlyph::scissors,
            dialogCommand(workspace, ref, kRoadShortenDialogCommand, i));
    }
    add("road-edit-delete", "রাস্তা ডিলিট করুন", std::nullopt,
        onLive(ref, [i](QWidget*, FreeformWorkspace& live) { deleteRoad(live, i); }), false, true);
    return menu;
}

framework::Future<void> openRoadMenu(QWidget* context, FreeformWorkspace& workspace, int itemIndex,
                                     std::optional<QPoint> anchor) {
    // The sheet is built before the context is checked, so the road stays selected even when no
    // panel can be shown.
    std::optional<WorkspaceMenu> menu = roadEditSheet(workspace, itemIndex);
    context = workspaceDialogContext(context, workspace);
    if (!menu || !context) return framework::readyFuture();
    return showAnchoredPanel(context, workspace, std::move(*menu), anchor)
        .then([](const std::any&) {});
}

void startRoadExtension(FreeformWorkspace& workspace, const std::string& group) {
    // The first road of the group in list order supplies the width. A road without a group never
    // matches, since an empty optional is not equal to a string.
    const RoadRecord* first = nullptr;
    for (const PlotRecord& item : workspace.document().subPlots) {
        const auto* road = std::get_if<RoadRecord>(&item);
        if (road && road->roadNetworkGroup == group) {
            first = road;
            break;
        }
    }
    if (!first) return;
    // A missing width becomes 0 here, and 0 or NaN then becomes 8. The width is read before the
    // tool switch, while `first` still points at a valid record.
    double width = first->width.value_or(0);
    if (width == 0 || std::isnan(width)) width = 8;
    switchRoadTool(workspace, kRoadExtensionTool);
    RoadExtensionPlacement placement;
    placement.networkGroup = group;
    placement.width = width;
    roadToolStateOf(workspace).extensionPlacement = placement;
    workspace.setActiveSubPlotIdx(-1);
    // Notified last, so that listeners find the tool, the placement and the cleared selection
    // already in place.
    notifyRoadToolsWithCanvas(workspace);
}

void startRoadNetworkEdit(FreeformWorkspace& workspace, const std::string& group) {
    // Only the existence of a road in the group matters. Without one the function leaves before
    // the tool is switched or the list copied.
    bool found = false;
    for (const PlotRecord& item : workspace.document().subPlots) {
        const auto* road = std::get_if<RoadRecord>(&item);
        if (road && road->roadNetworkGroup == group) found = true;
    }
    if (!found) return;
    switchRoadTool(workspace, kRoadNetworkTool);
    RoadNetworkEdit edit;
    edit.networkGroup = group;
    // Records are plain values: copying the list copies every record deeply.
    edit.savedItems = workspace.document().subPlots;
    roadToolStateOf(workspace).networkEdit = std::move(edit);
    workspace.setActiveSubPlotIdx(-1);
    notifyRoadToolsWithCanvas(workspace);
}

void startCenterlineEdit(FreeformWorkspace& workspace, int itemIndex) {
    const RoadRecord* road = roadAt(workspace, itemIndex);
    // A refused road leaves the current tool and its state as they were; only the toast appears.
    if (!road || !road->centerline || road->centerline->size() < 2) {
        workspace.showToast(kNoEditableCenterline);
        return;
    }
    const double width = road->width.value_or(8.0);
    // An offset that is missing or 0 falls back to half the width. With width 10, a left offset of
    // 3 and no right offset, the sides become 3 and 5; with neither width nor offsets, both become
    // 4.
    const double left = road->leftOffset && *road->leftOffset != 0 ? *road->leftOffset : width / 2;
    const double right =
        road->rightOffset && *road->rightOffset != 0 ? *road->rightOffset : width / 2;
    // The session is first filled from the record, then reset to the drawing stage: no sections,
    // no undo or redo history, and widths already confirmed.
    RoadPenSession session = RoadPenSession::forRoad(*road, itemIndex);
    session.step = "path";
    session.pathStage = "drawing";
    session.sections.clear();
    session.undoStack.clear();
    session.redoStack.clear();
    session.leftWidth = left;
    session.rightWidth = right;
    // The tolerance keeps two sides that differ only by rounding symmetric.
    session.symmetric = std::abs(left - right) < 1e-6;
    session.widthConfirmed = true;
    // Ties the session to the existing road's place in the list.
    session.roadItemIndex = itemIndex;
    // -1 in both fields means that no point is being dragged.
    session.dragSection = -1;
    session.dragPoint = -1;
    switchRoadTool(workspace, kRoadPenTool);
    roadToolStateOf(workspace).penSession = std::move(session);
    notifyRoadToolsWithCanvas(workspace);
}

}  // namespace quillmark::freeform
