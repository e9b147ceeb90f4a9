/*
 * Draws a dimension line in three taps, the first end, the second end and the distance of the line
 * from them, and lets its value be typed by hand. The draft hangs on the workspace next to a
 * separate dimension step, and livePending ties the two together: once the step is gone, the draft
 * is discarded at the next look. Hovering updates the draft, the preview is computed from it, and
 * the document stays untouched until the third tap adds the finished item in one change.
 * Cancelling or finishing clears both the draft and the step.
 */
#include "freeform/tools/dimension_tool.h"

#include <QString>
#include <algorithm>
#include <any>
#include <cmath>

#include "freeform/document/annotation_records.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/anchored_endpoints.h"
#include "freeform/prompts/workspace_text_prompt.h"
#include "freeform/tools/annotation_edit_tool.h"
#include "freeform/tools/draw_canvas_context.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

namespace {

inline constexpr const char* kDimensionTool = "dimension";
inline constexpr const char* kPendingDimensionAttachment = "freeform-pending-dimension";

// The stage runs "p1", "p2", "offset". The first end is set before "p2" begins and the second
// before "offset", and placeDimensionPoint dereferences them on that strength. The hover point is
// a snapped one while an end is being chosen and the bare pointer position in "offset".
struct PendingDimension {
    std::string stage = "p1";
    std::optional<AnchoredPoint> first;
    std::optional<AnchoredPoint> second;
    bool manual = false;
    std::optional<PlanePoint> hover;
    std::optional<CanvasPoint> snapMarker;
};

std::optional<PendingDimension>& pendingOf(FreeformWorkspace& workspace) {
    return workspace.attachment<std::optional<PendingDimension>>(kPendingDimensionAttachment);
}

// The tool's step as the press mode and the Escape key see it: Escape drops it, and with it the
// pending dimension.
std::optional<PendingDimension>* livePending(FreeformWorkspace& workspace) {
    std::optional<PendingDimension>& pending = pendingOf(workspace);
    // The step can be cleared without the draft being told, so every reader goes through here
    // instead of pendingOf. A non-null result points into the workspace's attachment and holds a
    // value, which is why callers may write **pending without a further check.
    if (!dimensionStepOf(workspace)) pending.reset();
    return pending ? &pending : nullptr;
}

// Writes the stage twice, into the draft and as the phase of the shared step, so the two must
// change together through here. The draft is written first, while the old step still keeps it
// alive. The step is replaced whole, so its other fields fall back to their defaults.
void setStage(FreeformWorkspace& workspace, const std::string& stage) {
    if (auto* pending = livePending(workspace)) (*pending)->stage = stage;
    DimensionStep step;
    step.phase = stage == "p1" ? "first" : stage == "p2" ? "second" : "offset";
    dimensionStepOf(workspace) = step;
}

// Clears the first point in the UI state as well, because placeDimensionPoint mirrors it there on
// the first tap. References into the draft are dead after this call.
void dropPending(FreeformWorkspace& workspace) {
    pendingOf(workspace).reset();
    dimensionStepOf(workspace).reset();
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    ui.pendingFirstPoint.reset();
}

// Works out the position against the document and geometry as they are now, so callers should ask
// again rather than keep an earlier result.
PlanePoint resolved(FreeformWorkspace& workspace, const AnchoredPoint& point) {
    const std::shared_ptr<GeometryCache> cache = workspaceGeometryCache(workspace);
    return resolveAnchoredPoint(point, anchorGeometryOf(workspace.document(), *cache));
}

// Going through QString also strips Unicode spaces, not just ASCII ones.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

std::optional<CanvasPoint> markerOfSnap(const VertexSnap& snap) {
    if (!snap.snapped) return std::nullopt;
    return CanvasPoint{snap.point.point.x, snap.point.point.y};
}

// Screen pixels: an offset nearer the measured line than this is pushed out to 28 pixels.
constexpr double kOffsetMinimumPixels = 12;
constexpr double kOffsetDefaultPixels = 28;

}  // namespace

// Gives the line to draw for the current stage. Nothing is shown before the first end is placed,
// nor in "p2" until the pointer has moved, because placing the first end clears the hover point.
std::optional<DimensionPreview> previewDimension(FreeformWorkspace& workspace) {
    std::optional<PendingDimension>* pending = livePending(workspace);
    if (!pending) return std::nullopt;
    const PendingDimension& current = **pending;
    // The floor keeps the pixel distances divided by zoom finite when the zoom is zero.
    const double zoom = std::max(workspace.zoom(), 0.0001);
    if (current.stage == "p2" && current.first && current.hover)
        return DimensionPreview{resolved(workspace, *current.first), *current.hover, 0};
    if (current.stage != "offset" || !current.first || !current.second) return std::nullopt;
    const PlanePoint a = resolved(workspace, *current.first);
    const PlanePoint b = resolved(workspace, *current.second);
    // The tiny minimum avoids a division by zero when both ends resolve to the same point.
    const double length = std::max(std::hypot(b.x - a.x, b.y - a.y), 1e-9);
    // The direction from a to b turned by a quarter: for a (0,0) and b (10,0) it is (0,1), so a
    // positive offset lies towards larger y. Swapping the ends flips the sign.
    const PlanePoint n{-(b.y - a.y) / length, (b.x - a.x) / length};
    const PlanePoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // Right after the second tap there is no hover point, so the line starts 28 pixels out on the
    // positive side.
    const PlanePoint h = current.hover.value_or(PlanePoint{
        mid.x + n.x * kOffsetDefaultPixels / zoom, mid.y + n.y * kOffsetDefaultPixels / zoom});
    // Only the distance across the measured line counts; moving along it changes nothing. With a
    // (0,0), b (100,0), zoom 2 and the pointer at (30,5) this gives 5, which is below 12 / 2 = 6,
    // so the offset becomes 28 / 2 = 14.
    double offset = (h.x - mid.x) * n.x + (h.y - mid.y) * n.y;
    // The preview stands where the tap will put the line: pushed out on the hovered side.
    if (std::abs(offset) < kOffsetMinimumPixels / zoom)
        offset = (offset < 0 ? -kOffsetDefaultPixels : kOffsetDefaultPixels) / zoom;
    return DimensionPreview{a, b, offset};
}

std::optional<PlanePoint> pendingDimensionFirstEnd(FreeformWorkspace& workspace) {
    std::optional<PendingDimension>* pending = livePending(workspace);
    if (!pending || !(*pending)->first) return std::nullopt;
    return resolved(workspace, *(*pending)->first);
}

std::optional<CanvasPoint> dimensionSnapMarker(FreeformWorkspace& workspace) {
    std::optional<PendingDimension>* pending = livePending(workspace);
    return pending ? (*pending)->snapMarker : std::nullopt;
}

void hoverDimension(FreeformWorkspace& workspace, PlanePoint p) {
    std::optional<PendingDimension>* pending = livePending(workspace);
    if (!pending) return;
    PendingDimension& current = **pending;
    if (current.stage == "offset") {
        // The pointer is taken unsnapped, as the third tap takes it too. The snap marker is left
        // alone here, so the one from the second tap stays.
        current.hover = p;
    } else {
        // The same snap at the same zoom floor as in placeDimensionPoint, so the hover point shows
        // where a tap at this spot would put the end.
        const VertexSnap snap =
            findVertexSnap(workspace, CanvasPoint{p.x, p.y}, std::max(workspace.zoom(), 0.0001));
        current.hover = snap.point.point;
        current.snapMarker = markerOfSnap(snap);
    }
    workspace.repaint().notifyListeners();
}

std::optional<std::string> pendingDimensionStage(FreeformWorkspace& workspace) {
    if (auto* pending = livePending(workspace)) return (*pending)->stage;
    return std::nullopt;
}

bool pendingDimensionManual(FreeformWorkspace& workspace) {
    if (auto* pending = livePending(workspace)) return (*pending)->manual;
    return false;
}

void setPendingDimensionManual(FreeformWorkspace& workspace, bool manual) {
    if (auto* pending = livePending(workspace)) (*pending)->manual = manual;
}

void cancelDimensionCommand(FreeformWorkspace& workspace) {
    dropPending(workspace);
    workspace.restoreTool();
}

// Replaces a draft already under way, and resets selected texts and multi-select along with the
// other commands' drafts.
void startDimension(FreeformWorkspace& workspace, bool manual) {
    // Unfinished drafts of the other annotation commands end here.
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    ui.lineCommand.reset();
    ui.boundaryCommand.reset();
    ui.pendingPick.reset();
    ui.pendingFirstPoint.reset();
    ui.selectedTextIds.clear();
    ui.primaryTextId.reset();
    ui.multiSelect = false;
    PendingDimension pending;
    pending.manual = manual;
    pendingOf(workspace) = pending;
    // Without a step the next livePending call would discard the draft stored just above.
    dimensionStepOf(workspace) = DimensionStep{};
    // A selection of another kind survives the start of the tool.
    const std::string& kind = workspace.selection().kind;
    if (kind == "dimension" || kind == "text") workspace.clearSelection();
    workspace.startCadTool(kDimensionTool);
}

// The manual flag travels with the draft into the finished item, and makes the tap handler ask for
// a value once the line is placed.
void startScalelessDimension(FreeformWorkspace& workspace) {
    startDimension(workspace, true);
    workspace.showToast(kScalelessDimensionHint);
}

// Signed distance of p from the middle of a-b, measured across the line, in plan units. The limits
// of 12 and 28 pixels have to match the two constants used by previewDimension, or the line would
// land elsewhere than its preview. With a (0,0), b (100,0), p (40,-10) and zoom 0.5 the distance
// is -10; the limit is 12 / 0.5 = 24, so the result is -56, still on the side of p.
double dimensionOffsetFor(PlanePoint a, PlanePoint b, PlanePoint p, double zoom) {
    const double z = std::max(std::isfinite(zoom) ? zoom : 1.0, 0.0001);
    double length = std::hypot(b.x - a.x, b.y - a.y);
    // For coincident ends the normal becomes zero instead of NaN; the distance is then 0 and is
    // pushed out to the positive side.
    if (length == 0 || !std::isfinite(length)) length = 1;
    const double nx = -(b.y - a.y) / length;
    const double ny = (b.x - a.x) / length;
    double d = (p.x - (a.x + b.x) / 2) * nx + (p.y - (a.y + b.y) / 2) * ny;
    if (std::abs(d) < 12 / z) d = d < 0 ? -28 / z : 28 / z;
    return d;
}

// Handles one tap and moves the draft on by one stage. The id comes back from the third tap alone;
// an empty result means that there is no draft, that an end was just placed, or that the second
// end was refused.
std::optional<std::string> placeDimensionPoint(FreeformWorkspace& workspace, PlanePoint p) {
    std::optional<PendingDimension>* pending = livePending(workspace);
    if (!pending) return std::nullopt;
    const double zoom = std::max(workspace.zoom(), 0.0001);
    PendingDimension& current = **pending;
    if (current.stage == "p1") {
        const VertexSnap snap = findVertexSnap(workspace, CanvasPoint{p.x, p.y}, zoom);
        current.first = snap.point;
        current.snapMarker = markerOfSnap(snap);
        // The hover point belonged to the stage that ends here; kept, it would give "p2" a preview
        // before the pointer moves.
        current.hover.reset();
        workspaceUiStateOf(workspace).pendingFirstPoint =
            CanvasPoint{snap.point.point.x, snap.point.point.y};
        // Comes after the first end is stored, since "p2" relies on it.
        setStage(workspace, "p2");
        workspace.refreshSelection();
        return std::nullopt;
    }
    if (current.stage == "p2") {
        const VertexSnap snap = findVertexSnap(workspace, CanvasPoint{p.x, p.y}, zoom);
        const PlanePoint a = resolved(workspace, *current.first);
        const PlanePoint b = snap.point.point;
        // Four screen pixels, so 2 plan units at zoom 2. A refused tap leaves the stage at "p2"
        // and the next tap tries again.
        if (std::hypot(b.x - a.x, b.y - a.y) < 4 / zoom) {
            workspace.showError("দ্বিতীয় পয়েন্টটি প্রথম পয়েন্ট থেকে দূরে দিন।");
            return std::nullopt;
        }
        current.second = snap.point;
        current.snapMarker = markerOfSnap(snap);
        current.hover.reset();
        setStage(workspace, "offset");
        workspace.refreshSelection();
        return std::nullopt;
    }
    // Both ends are resolved afresh, so the offset is measured from where they stand at the third
    // tap.
    const PlanePoint a = resolved(workspace, *current.first);
    const PlanePoint b = resolved(workspace, *current.second);
    DimensionItem item;
    item.id = newObjectId(workspace.ids(), "DIM");
    item.type = "aligned";
    item.p1 = current.first->toEndpoint();
    item.p2 = current.second->toEndpoint();
    item.offset = dimensionOffsetFor(a, b, p, zoom);
    item.color = "#0f172a";
    item.fontSize = 11;
    item.scaleReferenceZoom = zoom;
    item.manualValue = current.manual;
    // Copied now because the change below moves the item, id included, into the document.
    const std::string id = *item.id;
    workspace.applyChange(
        [&item](ProjectDocument& document) { document.dimensions.push_back(std::move(item)); });
    // Must follow the last use of current, which refers into the draft being destroyed.
    dropPending(workspace);
    workspace.restoreTool();
    workspace.setSelection(CanvasSelection{"dimension", id, std::nullopt});
    return id;
}

// Answers the message that refuses the entry, or nothing to accept it. A text of spaces alone
// counts as empty.
std::optional<std::string> dimensionValueValidator(const std::string& text) {
    if (trimmed(text).empty()) return std::string("Dimension value খালি রাখা যাবে না।");
    return std::nullopt;
}

void setDimensionValue(FreeformWorkspace& workspace, const std::string& id,
                       const std::string& value) {
    auto& dimensions = workspace.document().dimensions;
    const auto found = std::find_if(dimensions.begin(), dimensions.end(),
                                    [&id](const DimensionItem& d) { return d.id == id; });
    // An unknown id returns before applyChange, so no empty change is made.
    if (found == dimensions.end()) return;
    workspace.applyChange([&id, &value](ProjectDocument& document) {
        for (DimensionItem& dimension : document.dimensions) {
            if (dimension.id != id) continue;
            dimension.customText = value;
            // Marks the value as typed by hand even if the dimension was placed as a measured one.
            dimension.manualValue = true;
        }
    });
}

// Opens a prompt and returns before it is answered. The field starts with the stored custom text,
// or with the current measured length when there is none; confirming that length unchanged still
// stores it as a manual value.
framework::Future<void> editDimensionValue(QWidget* context, FreeformWorkspace& workspace,
                                           const std::string& id) {
    const auto& dimensions = workspace.document().dimensions;
    const auto found = std::find_if(dimensions.begin(), dimensions.end(),
                                    [&id](const DimensionItem& d) { return d.id == id; });
    if (found == dimensions.end()) return framework::readyFuture();
    QString initial;
    // A stored text of exactly "Tap" is not offered for editing; the field opens empty.
    if (found->customText && *found->customText == "Tap") {
        initial.clear();
    } else if (found->customText) {
        initial = QString::fromStdString(*found->customText);
    } else {
        const std::shared_ptr<GeometryCache> cache = workspaceGeometryCache(workspace);
        const AnchorGeometry geometry = anchorGeometryOf(workspace.document(), *cache);
        const PlanePoint a = resolveStoredEndpoint(found->p1, geometry);
        const PlanePoint b = resolveStoredEndpoint(found->p2, geometry);
        initial = QString::fromStdString(
            formatLength(std::hypot(b.x - a.x, b.y - a.y),
                         lengthUnitFromKey(workspace.settings().displayLengthUnit)));
    }
    WorkspaceTextPrompt prompt;
    prompt.title = QStringLiteral("নিজের feet-inch মান লিখুন");
    prompt.message = QStringLiteral("Dimension-এর মান লিখুন (যেমন ২৫'-৬\" বা আনুমানিক ৩০ ফুট):");
    prompt.inputMode = LengthInputMode::text;
    prompt.initialText = initial;
    prompt.unitSuffix = QStringLiteral("′");
    prompt.confirmLabel = QStringLiteral("সেভ করুন");
    prompt.keyPrefix = QStringLiteral("dim-value");
    prompt.validator = [](const LengthInputField& entry) {
        return dimensionValueValidator(entry.value().text.toStdString());
    };
    // The answer arrives later, when the workspace may be gone, so the callback holds a reference
    // it can test and its own copy of the id.
    const WorkspaceRef ref(workspace);
    return promptWorkspaceText(context, workspace, std::move(prompt))
        .then([ref, id](const std::optional<WorkspaceTextAnswer>& answer) {
            FreeformWorkspace* ws = ref.get();
            // A prompt closed without an answer leaves the dimension as it was.
            if (!answer || !ws) return;
            // The entry keeps what the user typed without the spaces around it.
            setDimensionValue(*ws, id, trimmed(answer->text.toStdString()));
        });
}

// Connects the functions above to the pointer and to the start command. A tool or group absent
// from the list is skipped, and the other is still connected.
void installDimensionTool(const CommandGroupList& groups) {
    if (const std::shared_ptr<FeatureTool> tool = featureToolOf(groups, kDimensionTool)) {
        tool->spec().onHover = [](FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
            hoverDimension(workspace, PlanePoint{pointer.planPoint.x, pointer.planPoint.y});
        };
        tool->spec().onTap = [](FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
            const std::optional<std::string> stage = pendingDimensionStage(workspace);
            if (!stage) return;
            // Has to be read before the tap is placed: the third tap drops the draft, and the flag
            // with it. The stage check above guarantees that livePending is not null here.
            const bool manual = (*livePending(workspace))->manual;
            const std::optional<std::string> id = placeDimensionPoint(
                workspace, PlanePoint{pointer.planPoint.x, pointer.planPoint.y});
            if (id && manual) {
                // Without a widget to open the prompt on, the dimension stays placed and simply
                // has no typed value yet.
                if (QWidget* context = canvasBuildContext(workspace)) {
                    (void)editDimensionValue(context, workspace, *id);
                }
            }
        };
    }
    if (const std::shared_ptr<FeatureGroup> annotations =
            featureGroupNamed(groups, "annotations")) {
        annotations->addCommand(kStartDimensionCommand, [](QWidget*, FreeformWorkspace& workspace,
                                                           const std::any& argument) {
            // Only the flag itself asks for a scaleless dimension, not a text that reads so.
            const bool* scaleless = std::any_cast<bool>(&argument);
            // The pointer form of any_cast gives null for an empty argument or another type
            // instead of throwing, so those start an ordinary dimension, just as false does.
            if (scaleless && *scaleless) {
                startScalelessDimension(workspace);
            } else {
                startDimension(workspace);
            }
            return framework::readyFuture();
        });
    }
}

}  // namespace quillmark::freeform
