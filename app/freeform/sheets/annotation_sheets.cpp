/*
 * Builds the action sheets for whatever lies under a pointer event on the plan: texts, dimensions,
 * CAD line ends and polyline points, outline points and curved sides. The hit-testing functions
 * return nullopt when nothing of their kind is in reach, and otherwise a title, info lines and
 * actions. Those actions run later through `onWorkspace`, so they capture an id, a side number or
 * a position, never a reference, and the editing helpers check it against the document again. The
 * helpers change the document inside `applyChange`. Screen distances are divided by the zoom to
 * become plan units.
 */
#include "freeform/sheets/annotation_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/canvas/canvas_keys.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/curved_edge.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/panel/panel_kit.h"
#include "freeform/partition/anchored_endpoints.h"
#include "freeform/sheets/main_side_sheet.h"
#include "freeform/sheets/plot_sheets.h"
#include "freeform/tools/annotation_edit_tool.h"
#include "freeform/tools/canvas_bars.h"
#include "freeform/tools/dimension_tool.h"
#include "freeform/tools/draw_canvas_context.h"
#include "freeform/tools/free_text_dialog.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"
#include "freeform/workspace/workspace_ref.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark::freeform {

namespace {

QString u(const std::string& text) {
    return QString::fromStdString(text);
}

// The floor keeps the divisions by zoom in this code from dividing by zero or changing sign. A
// zoom of 0 or below counts as 0.0001, and a zoom of 2 turns 22 screen pixels into 11 plan units.
double usableZoom(const FreeformWorkspace& workspace) {
    return std::max(workspace.zoom(), 0.0001);
}

double distance(PlanePoint a, PlanePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

LengthInputUnit displayUnit(const FreeformWorkspace& workspace) {
    return lengthUnitFromKey(workspace.settings().displayLengthUnit);
}

// Linear search that returns the first dimension with this id, or -1. A dimension that has no id
// yet can't match, which is why `dimensionSheetAt` calls `ensureDimensionIds` before it hands out
// ids.
int dimensionIndexOf(const FreeformWorkspace& workspace, const std::string& id) {
    const auto& dimensions = workspace.document().dimensions;
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        if (dimensions[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// Edits the dimension with `id` in one undo step; nothing when it is gone.
template <class Edit>
void editDimension(FreeformWorkspace& workspace, const std::string& id, Edit edit) {
    // The index is looked up right before the change and used only inside it, so it can't go
    // stale. Callers keep the id instead, because an index shifts as soon as an earlier dimension
    // is deleted.
    const int index = dimensionIndexOf(workspace, id);
    if (index < 0) return;
    workspace.applyChange([index, &edit](ProjectDocument& document) {
        edit(document.dimensions[static_cast<std::size_t>(index)]);
    });
}

}  // namespace

// Starts the tool only when none or a different one is active, so opening a sheet while already
// editing annotations doesn't restart the tool.
void ensureAnnotEditTool(FreeformWorkspace& workspace) {
    const CanvasTool* tool = workspace.activeTool();
    if (!tool || tool->id(workspace) != "annot-edit") workspace.startCadTool("annot-edit");
}

// ---------------------------------------------------------------- text sheet

void stepTextSize(FreeformWorkspace& workspace, int index, double delta) {
    // Steps the size by `delta` within 10 to 72. A text with no stored size starts from 18, so a
    // step of -2 gives 16, while 71 plus 2 gives 73 and is held at 72.
    const auto& texts = workspace.document().customTexts;
    if (index < 0 || static_cast<std::size_t>(index) >= texts.size()) return;
    double size = texts[static_cast<std::size_t>(index)].size.value_or(18);
    // NaN has to be replaced before the clamp: its comparisons are all false, so `std::clamp`
    // would pass it through and it would be stored. Zero counts as unset in the same way.
    if (size == 0 || std::isnan(size)) size = 18;
    const double next = std::clamp(size + delta, 10.0, 72.0);
    workspace.applyChange([index, next](ProjectDocument& document) {
        document.customTexts[static_cast<std::size_t>(index)].size = next;
    });
    selectText(workspace, index);
}

// Switches multi-select on and lists every text, giving `ensureTextId` the document's own items so
// that the list holds usable ids. The last text becomes the primary one and is also the
// workspace's selection. In a document without texts the list is empty, the primary id is cleared
// and an empty selection is set.
void selectAllTexts(FreeformWorkspace& workspace) {
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    ui.multiSelect = true;
    ui.selectedTextIds.clear();
    for (CustomText& text : workspace.document().customTexts)
        ui.selectedTextIds.push_back(ensureTextId(workspace, text));
    ui.primaryTextId = ui.selectedTextIds.empty()
                           ? std::nullopt
                           : std::optional<std::string>(ui.selectedTextIds.back());
    CanvasSelection selection;
    if (ui.primaryTextId) {
        selection.kind = "text";
        selection.id = ui.primaryTextId;
    }
    workspace.setSelection(selection);
}

// Copies the text, gives the copy its own id and appends it. The copy lands 18 screen pixels right
// and down at any zoom, for example 9 plan units at zoom 2, so it doesn't cover the source
// exactly.
void duplicateText(FreeformWorkspace& workspace, const std::string& id) {
    const int index = customTextIndexOf(workspace, id);
    if (index < 0) return;
    // A copy by value, because appending to `customTexts` below may move the vector's storage and
    // leave a reference dangling.
    CustomText copy = workspace.document().customTexts[static_cast<std::size_t>(index)];
    copy.id = newObjectId(workspace.ids(), "TXT");
    const double shift = 18 / usableZoom(workspace);
    copy.x += shift;
    copy.y += shift;
    workspace.applyChange(
        [copy](ProjectDocument& document) { document.customTexts.push_back(copy); });
    // The interface state and the workspace's selection both have to name the copy, and only after
    // the change has put it in the document. The list is replaced, so texts selected before are
    // dropped from it.
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    ui.selectedTextIds = {*copy.id};
    ui.primaryTextId = copy.id;
    workspace.setSelection(CanvasSelection{"text", copy.id, {}});
    workspace.showSuccess(formatBengaliDigits(1) + "টি টেক্সট ডুপ্লিকেট হয়েছে।");
}

// Picks the text under the pointer, selects it, makes sure the edit tool is running and then
// builds the sheet. The id is settled first, since the actions below find the text by it after the
// sheet has been shown.
std::optional<ObjectSheet> textSheetAt(FreeformWorkspace& workspace, const CanvasPointerEvent& event) {
    const int index = textAt(workspace, event.planPoint);
    if (index < 0) return std::nullopt;
    CustomText& text = workspace.document().customTexts[static_cast<std::size_t>(index)];
    const std::string id = ensureTextId(workspace, text);
    selectText(workspace, index, false);
    ensureAnnotEditTool(workspace);

    ObjectSheet sheet;
    sheet.title = textItemLabel(text.text.value_or(""));
    const auto openPanel = onWorkspace(workspace, [id](FreeformWorkspace& ws, QWidget* context) {
        withCanvasContext(context,
                          [&ws, id](QWidget* canvas) { (void)openTextTool(canvas, ws, id); });
    });
    // Makes the handler for one size step. The outer lambda borrows the locals only while this
    // function runs; the handler it returns copies `id` and `delta`, and finds the index again on
    // each press, so repeated presses work and a press after deletion does nothing.
    const auto step = [&](double delta) {
        return onWorkspace(workspace, [id, delta](FreeformWorkspace& ws, QWidget*) {
            const int now = customTextIndexOf(ws, id);
            if (now >= 0) stepTextSize(ws, now, delta);
        });
    };
    sheet.actions.push_back(
        action("টেক্সট এডিট করুন", MenuGlyph::edit, "text-sheet-edit", openPanel));
    sheet.actions.push_back(
        action("সাইজ কমান", MenuGlyph::minus, "text-sheet-smaller", step(-2), false, true));
    sheet.actions.push_back(
        action("সাইজ বাড়ান", MenuGlyph::plus, "text-sheet-larger", step(2), false, true));
    // Rotation has no panel of its own: this entry runs the same handler as the edit entry, which
    // opens the text tool for this id.
    sheet.actions.push_back(
        action("রোটেশন ও ডিগ্রী", MenuGlyph::rotateRight, "text-sheet-rotate", openPanel));
    sheet.actions.push_back(action(
        "ডুপ্লিকেট করুন", MenuGlyph::copy, "text-sheet-duplicate",
        onWorkspace(workspace, [id](FreeformWorkspace& ws, QWidget*) { duplicateText(ws, id); })));
    sheet.actions.push_back(action("একাধিক টেক্সট নির্বাচন", MenuGlyph::selectAll, "text-sheet-multi",
                                   onWorkspace(workspace, [](FreeformWorkspace& ws, QWidget*) {
                                       setTextMultiSelect(ws, true);
                                   })));
    sheet.actions.push_back(action(
        "সব টেক্সট নির্বাচন", MenuGlyph::doubleCheck, "text-sheet-all",
        onWorkspace(workspace, [](FreeformWorkspace& ws, QWidget*) { selectAllTexts(ws); })));
    sheet.actions.push_back(action("টেক্সট ডিলিট করুন", MenuGlyph::bin, "text-sheet-delete",
                                   onWorkspace(workspace,
                                               [id](FreeformWorkspace& ws, QWidget*) {
                                                   const int now = customTextIndexOf(ws, id);
                                                   if (now < 0) return;
                                                   deleteText(ws, now);
                                                   // The selected ids would otherwise go on naming a
                                                   // text that is gone. The whole multi-selection is
                                                   // dropped, not just this id, and the workspace's
                                                   // selection is cleared only if it is of kind text,
                                                   // so a selected dimension, for instance, stays
                                                   // selected.
                                                   WorkspaceUiState& ui = workspaceUiStateOf(ws);
                                                   ui.selectedTextIds.clear();
                                                   ui.primaryTextId.reset();
                                                   ui.multiSelect = false;
                                                   if (ws.selection().kind == "text")
                                                       ws.clearSelection();
                                               }),
                                   true));
    return sheet;
}

// ---------------------------------------------------------------- dimension sheet

void stepDimensionFontSize(FreeformWorkspace& workspace, const std::string& id, double delta) {
    // Works like `stepTextSize` with its own numbers: an unset, zero or NaN size starts from 11
    // and the result stays within 7 to 36. A first step of -1 therefore gives 10, and a step up at
    // 36 changes nothing.
    editDimension(workspace, id, [delta](DimensionItem& item) {
        double size = item.fontSize.value_or(11);
        if (size == 0 || std::isnan(size)) size = 11;
        item.fontSize = std::clamp(size + delta, 7.0, 36.0);
    });
}

// Both fields go together: the sheet decides between custom and measured by looking at
// `customText`, and `manualValue` would otherwise still mark a value that has been removed.
void useMeasuredDimensionValue(FreeformWorkspace& workspace, const std::string& id) {
    editDimension(workspace, id, [](DimensionItem& item) {
        item.customText.reset();
        item.manualValue = false;
    });
}

// The sign of the offset is the side the dimension lies on, so negating it moves the line to the
// other side at the same distance. Zero has no sign to turn, so an unplaced dimension is first
// taken as 28 screen pixels away: at zoom 2 that is 14, stored as -14, and the next flip gives 14.
void flipDimensionSide(FreeformWorkspace& workspace, const std::string& id) {
    const double unplaced = 28 / usableZoom(workspace);
    editDimension(workspace, id, [unplaced](DimensionItem& item) {
        double offset = item.offset.value_or(0);
        if (offset == 0 || std::isnan(offset)) offset = unplaced;
        item.offset = -offset;
    });
}

// The copy keeps both endpoints, so the offset is what separates it from the source. It grows by
// 18 screen pixels: at zoom 2 an offset of 10 becomes 19. The copy is then selected by its new id.
void duplicateDimension(FreeformWorkspace& workspace, const std::string& id) {
    const int index = dimensionIndexOf(workspace, id);
    if (index < 0) return;
    // Through the stored form, so keys the reader keeps without knowing them travel too.
    DimensionItem copy = DimensionItem::fromJson(
        workspace.document().dimensions[static_cast<std::size_t>(index)].toJson());
    copy.id = newObjectId(workspace.ids(), "DIM");
    double offset = copy.offset.value_or(0);
    // Without this a NaN offset would survive the addition and be stored in the copy as well.
    if (std::isnan(offset)) offset = 0;
    copy.offset = offset + 18 / usableZoom(workspace);
    workspace.applyChange(
        [copy](ProjectDocument& document) { document.dimensions.push_back(copy); });
    workspace.setSelection(CanvasSelection{"dimension", copy.id, {}});
}

// The flag has to be set along with the colour, because the sheet uses a dimension's own colour
// only when `customColor` is true and falls back to the global annotation colour otherwise.
void setDimensionColor(FreeformWorkspace& workspace, const std::string& id,
                       const std::string& colour) {
    editDimension(workspace, id, [colour](DimensionItem& item) {
        item.color = colour;
        item.customColor = true;
    });
}

namespace {

// Resolves to the chosen colour, or to nullopt when the dialog ends with anything but a string.
// The swatch handler closes the dialog with a `std::string`, and the pointer form of `any_cast`
// below yields null for an empty or differently typed answer instead of throwing.
framework::Future<std::optional<std::string>> showDimensionColorDialog(QWidget* context,
                                                                       FreeformWorkspace& workspace,
                                                                       const std::string& current) {
    return showCompactWorkspaceDialog(
               context,
               [current](QWidget* parent) -> QWidget* {
                   auto* body = new QWidget(parent);
                   auto* column = new QVBoxLayout(body);
                   column->setSpacing(12);
                   auto* heading = new QLabel(QStringLiteral("এই dimension-এর রঙ"), body);
                   heading->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
                   column->addWidget(heading);
                   column->addWidget(new kit::ColourSwatchRow(
                       QString::fromStdString(current),
                       [body](const QString& colour) {
                           framework::closeModal(body, std::any(colour.toStdString()));
                       },
                       QStringLiteral("swatch"), body));
                   return body;
               },
               workspace, 340)
        .then([](const std::any& answer) -> std::optional<std::string> {
            if (const auto* colour = std::any_cast<std::string>(&answer)) return *colour;
            return std::nullopt;
        });
}

// Finds the length between the endpoints as they resolve against the document's present geometry,
// so an anchored dimension is measured where its anchors are now. The result is in plan units. An
// infinite or NaN distance gives nullopt, which the sheet shows as a question mark.
std::optional<double> measuredDimensionLength(FreeformWorkspace& workspace,
                                              const DimensionItem& item) {
    auto cache = workspaceGeometryCache(workspace);
    const AnchorGeometry anchors = anchorGeometryOf(workspace.document(), *cache);
    const PlanePoint a = resolveStoredEndpoint(item.p1, anchors);
    const PlanePoint b = resolveStoredEndpoint(item.p2, anchors);
    const double length = distance(a, b);
    if (!std::isfinite(length)) return std::nullopt;
    return length;
}

}  // namespace

// Selects the dimension under the pointer and describes it by its typed value or by its measured
// length. One case gives no sheet despite a hit: a generated dimension that still waits for its
// value opens the value editor instead.
std::optional<ObjectSheet> dimensionSheetAt(FreeformWorkspace& workspace,
                                            const CanvasPointerEvent& event) {
    const int index = dimensionAt(workspace, event.planPoint);
    if (index < 0) return std::nullopt;
    ensureDimensionIds(workspace);
    // Taken by value after the ids are ensured, so the copy carries its id, and the calls that
    // follow can't change or move what the sheet is built from.
    const DimensionItem item = workspace.document().dimensions[static_cast<std::size_t>(index)];
    const std::string id = item.id.value_or("");
    workspace.setSelection(CanvasSelection{"dimension", item.id, {}});
    ensureAnnotEditTool(workspace);
    // A generated plot dimension still waiting for its value asks for it at once.
    if (item.autoPlotDimension == std::optional<bool>(true) &&
        item.customText == std::optional<std::string>("Tap")) {
        // The long press itself is answered with no sheet; the entry opens from the canvas.
        if (QWidget* canvas = canvasBuildContext(workspace)) {
            (void)editDimensionValue(canvas, workspace, id);
            return std::nullopt;
        }
    }
    // An empty custom text counts as none and the measured length is shown. A generated dimension
    // still reading "Tap" gets this far only when there is no canvas to open the editor on, and is
    // then shown like any custom value.
    const bool custom = item.customText && !item.customText->empty();
    ObjectSheet sheet;
    if (custom) {
        sheet.title = *item.customText;
        sheet.infoLines.emplace_back("স্কেলবিহীন / Custom value");
    } else {
        const auto length = measuredDimensionLength(workspace, item);
        sheet.title = length ? formatLength(*length, displayUnit(workspace)) : std::string("?");
    }
    sheet.actions.push_back(action(
        "নিজের feet-inch মান লিখুন", MenuGlyph::keyboard, "dimension-sheet-value",
        onWorkspace(workspace, [id](FreeformWorkspace& ws, QWidget* context) {
            withCanvasContext(
                context, [&ws, id](QWidget* canvas) { (void)editDimensionValue(canvas, ws, id); });
        })));
    // Going back to the measured value is offered only when a custom one hides it.
    if (custom) {
        sheet.actions.push_back(
            action("আসল measured মান ব্যবহার", MenuGlyph::ruler, "dimension-sheet-measured",
                   onWorkspace(workspace, [id](FreeformWorkspace& ws, QWidget*) {
                       useMeasuredDimensionValue(ws, id);
                   })));
    }
    sheet.actions.push_back(action(
        "লেখার সাইজ কমান", MenuGlyph::minus, "dimension-sheet-smaller",
        onWorkspace(workspace,
                    [id](FreeformWorkspace& ws, QWidget*) { stepDimensionFontSize(ws, id, -1); }),
        false, true));
    sheet.actions.push_back(action(
        "লেখার সাইজ বাড়ান", MenuGlyph::plus, "dimension-sheet-larger",
        onWorkspace(workspace,
                    [id](FreeformWorkspace& ws, QWidget*) { stepDimensionFontSize(ws, id, 1); }),
        false, true));
    sheet.actions.push_back(action(
        "এই dimension-এর রঙ", MenuGlyph::palette, "dimension-sheet-colour",
        onWorkspace(workspace, [id](FreeformWorkspace& ws, QWidget* context) {
            withCanvasContext(context, [&ws, id](QWidget* canvas) {
                // Looked up again on the press, since the dimension may have been deleted or its
                // colour changed after the sheet was built. The dialog should open on the colour
                // that holds now.
                const int now = dimensionIndexOf(ws, id);
                if (now < 0) return;
                const DimensionItem& found =
                    ws.document().dimensions[static_cast<std::size_t>(now)];
                const std::string current =
                    found.customColor == std::optional<bool>(true)
                        ? found.color.value_or(ws.settings().annotationGlobalColor)
                        : ws.settings().annotationGlobalColor;
                (void)showDimensionColorDialog(canvas, ws, current)
                    .then([ref = WorkspaceRef(ws), id](const std::optional<std::string>& colour) {
                        // The answer arrives long after this handler has returned, and the
                        // workspace may be closed by then. The reference then gives null and the
                        // answer is dropped. A dialog left without a choice gives no colour and
                        // changes nothing.
                        FreeformWorkspace* target = ref.get();
                        if (target && colour) setDimensionColor(*target, id, *colour);
                    });
            });
        })));
    sheet.actions.push_back(
        action("অন্য পাশে নিন", MenuGlyph::swapHorizontal, "dimension-sheet-flip",
               onWorkspace(workspace,
                           [id](FreeformWorkspace& ws, QWidget*) { flipDimensionSide(ws, id); })));
    sheet.actions.push_back(action("ডুপ্লিকেট করুন", MenuGlyph::copy, "dimension-sheet-duplicate",
                                   onWorkspace(workspace, [id](FreeformWorkspace& ws, QWidget*) {
                                       duplicateDimension(ws, id);
                                   })));
    sheet.actions.push_back(action(
        "ডাইমেনশন ডিলিট করুন", MenuGlyph::bin, "dimension-sheet-delete",
        onWorkspace(workspace, [id](FreeformWorkspace& ws, QWidget*) { deleteDimension(ws, id); }),
        true));
    return sheet;
}

// ---------------------------------------------------------------- point sheets

double cadBoundaryArea(const std::vector<PlanePoint>& points) {
    // Shoelace formula: half the sum of the cross products of neighbouring points. For (0,0),
    // (4,0), (4,3), (0,3) the terms are 0, 12, 12 and 0, so the area is 24 / 2 = 12. Fewer than
    // three points, or coordinates that make the sum infinite or NaN, give 0.
    const std::size_t n = points.size();
    if (n < 3) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a = points[i];
        // The modulo closes the outline by pairing the last point with the first. Callers must not
        // repeat the first point at the end to close it.
        const PlanePoint b = points[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    // The sum is negative when the points run the other way round, so the absolute value makes the
    // area independent of drawing direction.
    const double area = std::abs(sum / 2);
    return std::isfinite(area) ? area : 0;
}

void deleteCadBoundaryPoint(FreeformWorkspace& workspace, int boundary, int point) {
    const auto& boundaries = workspace.document().cadBoundaries;
    if (boundary < 0 || static_cast<std::size_t>(boundary) >= boundaries.size()) return;
    const CadBoundary& target = boundaries[static_cast<std::size_t>(boundary)];
    // A closed outline needs three points, so one with three or fewer keeps them and the user is
    // told why. This comes before the check of the point index, so such an outline shows the
    // message whatever `point` is.
    if (target.points.size() <= 3) {
        workspace.showError("Closed Polyline-এ সর্বনিম্ন ৩টি point প্রয়োজন।");
        return;
    }
    if (point < 0 || static_cast<std::size_t>(point) >= target.points.size()) return;
    workspace.applyChange([boundary, point](ProjectDocument& document) {
        CadBoundary& edited = document.cadBoundaries[static_cast<std::size_t>(boundary)];
        edited.points.erase(edited.points.begin() + point);
        // The area is stored with the boundary, so it has to be worked out again from the
        // remaining points within the same change. Undoing the deletion then brings back the point
        // and its area together.
        std::vector<PlanePoint> plane;
        for (const BoundaryPoint& p : edited.points) plane.push_back({p.x, p.y});
        edited.area = cadBoundaryArea(plane);
    });
}

// Finds the nearest polyline point less than 22 screen pixels away, as boundary index and point
// index. Because `best` starts at the radius, one strict comparison does for both limits: a point
// exactly at the radius is not taken, and of two equally near points the first stays.
std::optional<std::pair<int, int>> cadBoundaryPointAt(FreeformWorkspace& workspace,
                                                      CanvasPoint plan) {
    const double radius = 22 / usableZoom(workspace);
    const PlanePoint p{plan.x, plan.y};
    std::optional<std::pair<int, int>> found;
    double best = radius;
    const auto& boundaries = workspace.document().cadBoundaries;
    for (std::size_t b = 0; b < boundaries.size(); ++b) {
        for (std::size_t k = 0; k < boundaries[b].points.size(); ++k) {
            const double d =
                distance(p, PlanePoint{boundaries[b].points[k].x, boundaries[b].points[k].y});
            if (d < best) {
                best = d;
                found = std::make_pair(static_cast<int>(b), static_cast<int>(k));
            }
        }
    }
    return found;
}

// Line ends are tried before polyline points, so where both are in reach the line end wins. Only
// the line end is selected and starts the edit tool, as its info line tells the user to drag the
// handle; the polyline branch leaves selection and tool as they were.
std::optional<ObjectSheet> cadPointSheetAt(FreeformWorkspace& workspace,
                                           const CanvasPointerEvent& event) {
    if (const auto end = cadLineEndAt(workspace, event.planPoint)) {
        const auto [name, line] = *end;
        workspace.setSelection(CanvasSelection{"cad-vertex", name, line});
        ensureAnnotEditTool(workspace);
        const CadLine& found = workspace.document().cadLines[static_cast<std::size_t>(line)];
        const double length = std::hypot(found.p2.x - found.p1.x, found.p2.y - found.p1.y);
        ObjectSheet sheet;
        sheet.title = "AutoCAD Line endpoint";
        sheet.infoLines.push_back("Segment: " + formatLength(length, displayUnit(workspace)));
        sheet.infoLines.emplace_back("সবুজ হাতল ধরে শুধু এই endpoint সরান");
        sheet.actions.push_back(
            action("ঠিক আছে", MenuGlyph::check, "cad-endpoint-ok", [](QWidget*) {}));
        return sheet;
    }
    const auto picked = cadBoundaryPointAt(workspace, event.planPoint);
    if (!picked) return std::nullopt;
    const auto [bestBoundary, bestPoint] = *picked;
    const auto& boundaries = workspace.document().cadBoundaries;
    const CadBoundary& boundary = boundaries[static_cast<std::size_t>(bestBoundary)];
    ObjectSheet sheet;
    const std::string label =
        boundary.label && !boundary.label->empty() ? *boundary.label : std::string("Boundary");
    sheet.title = label + " · Point " + formatBengaliDigits(bestPoint + 1);
    // The action captures positions, since a polyline point is known here only by its place in the
    // list. `deleteCadBoundaryPoint` checks both against the document when the action runs.
    sheet.actions.push_back(
        action("Polyline point ডিলিট করুন", MenuGlyph::bin, "cad-boundary-point-delete",
               onWorkspace(workspace,
                           [bestBoundary, bestPoint](FreeformWorkspace& ws, QWidget*) {
                               deleteCadBoundaryPoint(ws, bestBoundary, bestPoint);
                           }),
               true));
    return sheet;
}

void deleteDrawnPoint(FreeformWorkspace& workspace, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= workspace.document().points.size()) return;
    workspace.applyChange([index](ProjectDocument& document) {
        document.points.erase(document.points.begin() + index);
        // The measurements and curves belonged to the old outline.
        document.exactPoints.clear();
        // Curves are keyed by side number, and side i runs from point i to the next. Of five
        // points, deleting point 1 turns old side 3 into side 2, so a curve left under "3" would
        // bend the wrong side. Side measurements use keys made from the side number too, so they
        // are cleared for the same reason.
        document.curves.clear();
        document.numericInputs.clear();
        document.otherInputs = Json::object();
    });
}

// Offered only while the outline is being drawn, since deleting a point also discards the curves
// and measurements. In other phases a hit on a point is left unanswered here.
std::optional<ObjectSheet> drawnPointSheetAt(FreeformWorkspace& workspace,
                                             const CanvasPointerEvent& event) {
    if (workspace.phase() != FreeformWorkflow::drawing) return std::nullopt;
    const double radius = sheetPickRadius(event, 25, 34);
    const PlanePoint p{event.planPoint.x, event.planPoint.y};
    const auto& points = workspace.document().points;
    int found = -1;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = distance(p, PlanePoint{points[i].x, points[i].y});
        // The radius is tested separately from the best distance, so a point exactly on the radius
        // still counts, unlike in `cadBoundaryPointAt`. The nearest point wins, and the earlier
        // one when two are equally near.
        if (d <= radius && d < best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    if (found < 0) return std::nullopt;
    ObjectSheet sheet;
    sheet.title = "Point " + formatBengaliDigits(found + 1);
    sheet.actions.push_back(action(
        "Point ডিলিট করুন", MenuGlyph::bin, "drawn-point-delete",
        onWorkspace(workspace,
                    [found](FreeformWorkspace& ws, QWidget*) { deleteDrawnPoint(ws, found); }),
        true));
    return sheet;
}

// ---------------------------------------------------------------- curved side sheet

namespace {

// Finds the curve stored under the side number written in decimal, or null. The pointer leads into
// the given document's own list and must not outlive a change to it; the editing functions
// therefore call this again inside `applyChange` on the document they receive.
CurveSpec* curveAt(ProjectDocument& document, int side) {
    const std::string key = std::to_string(side);
    for (auto& [k, curve] : document.curves) {
        if (k == key) return &curve;
    }
    return nullptr;
}

// The side whose curve midpoint lies within 24 px of the pointer, the nearest winning.
int curvedSideAt(FreeformWorkspace& workspace, PlanePoint p) {
    const std::vector<PlanePoint> points = drawnBoundaryPoints(workspace.document());
    const std::size_t n = points.size();
    if (n < 2) return -1;
    const BoundaryGeometry geometry = workspaceBoundaryGeometry(workspace);
    const double radius = 24 / usableZoom(workspace);
    int found = -1;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& [key, curve] : workspace.document().curves) {
        bool ok = false;
        const int side = QString::fromStdString(key).toInt(&ok);
        // The keys are text from the document, so one that isn't a number, or names a side the
        // outline no longer has, is skipped before it is used as an index.
        if (!ok || side < 0 || static_cast<std::size_t>(side) >= n) continue;
        const PlanePoint a = points[static_cast<std::size_t>(side)];
        const PlanePoint b = points[(static_cast<std::size_t>(side) + 1) % n];
        const auto edge = geometry.edgeCurve(side, a, b);
        // When the geometry yields no curve for this side, the middle of the straight chord stands
        // in, so the side can still be picked and its sheet opened.
        const PlanePoint mid =
            edge ? edge->pointAt(0.5) : PlanePoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const double d = distance(mid, p);
        if (d <= radius && d < best) {
            best = d;
            found = side;
        }
    }
    return found;
}

// Works out the figures from the entered measurements, not from the drawn shape: the curve is
// rebuilt on a level chord of length b with height h at its middle. An arc with b = 8 and h = 2,
// for example, has the radius 64 / 16 + 1 = 5.
std::vector<std::string> curveInfoLines(FreeformWorkspace& workspace, int side,
                                        const CurveSpec& spec) {
    const auto& inputs = workspace.document().numericInputs;
    const auto value = [&](const std::string& key) {
        const auto it = inputs.find(key);
        return it == inputs.end() ? 0.0 : it->second;
    };
    const double b = value(sideKey(side));
    const double h = value(curveInputKey(side));
    // Written as negated comparisons so that NaN is refused along with zero, negative and missing
    // values, which read as 0. Without both measurements the sheet simply has no info lines.
    if (!(b > 0) || !(h > 0)) return {};
    // Any type other than "parabolic" counts as an arc, which matches how `toggleCurveModel` and
    // the sheet's model entry read it.
    const CurveType type = spec.type == "parabolic" ? CurveType::parabolic : CurveType::arc;
    const auto curve = CurvedEdge::fromChord(type, PlanePoint{0, 0}, PlanePoint{b, 0}, h, 0.5);
    if (!curve) return {};
    const LengthInputUnit unit = displayUnit(workspace);
    std::vector<std::string> lines;
    lines.push_back("Curve length " + formatLength(curve->length(), unit));
    if (const ArcEdge* arc = curve->arc()) {
        lines.push_back("Circular · একই radius R " + formatLength(arc->radius, unit));
    } else {
        lines.emplace_back("Parabolic · প্রাকৃতিক মসৃণ বাঁকের approximation");
    }
    lines.push_back("ভিত্তি " + formatLength(b, unit) + " · মধ্য-লম্ব h " + formatLength(h, unit) +
                    " · বাঁকা অংশ " + formatGroupedBengali(3, curve->segmentArea()));
    return lines;
}

// Shows a titled column of buttons and resolves to the value of the one clicked, or nullopt when
// the dialog closes with an empty answer. An option holds its label, widget key, value and swatch
// colour; an empty colour makes a plain text button. The caller has to cast the value back to the
// exact type it put in.
framework::Future<std::optional<std::any>> simpleChoice(
    QWidget* context, FreeformWorkspace& workspace, const QString& title,
    std::vector<std::tuple<QString, QString, std::any, QString>> options) {
    return showCompactWorkspaceDialog(
               context,
               [title, options](QWidget* parent) -> QWidget* {
                   auto* body = new QWidget(parent);
                   auto* column = new QVBoxLayout(body);
                   auto* heading = new QLabel(title, body);
                   heading->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
                   column->addWidget(heading);
                   for (const auto& [label, key, value, colour] : options) {
                       // With a swatch the button's own text stays empty, because the layout below
                       // shows the name in a label and both would be drawn over each other.
                       auto* option = new QPushButton(colour.isEmpty() ? label : QString(), body);
                       framework::setKey(option, key);
                       if (!colour.isEmpty()) {
                           // A round swatch of the colour, 10 px before the colour's name.
                           auto* row = new QHBoxLayout(option);
                           row->setContentsMargins(12, 6, 12, 6);
                           row->setSpacing(10);
                           auto* dot = new QLabel(option);
                           dot->setObjectName(QStringLiteral("curve-label-color-dot"));
                           dot->setFixedSize(18, 18);
                           QPixmap round(18, 18);
                           // A new pixmap's contents are undefined, so the corners outside the
                           // circle have to be cleared first.
                           round.fill(Qt::transparent);
                           {
                               // The inner scope ends the painter before the pixmap is handed to
                               // the label; a pixmap should not be copied while it is still being
                               // painted on.
                               QPainter painter(&round);
                               painter.setRenderHint(QPainter::Antialiasing);
                               painter.setPen(Qt::NoPen);
                               painter.setBrush(QColor(colour));
                               painter.drawEllipse(QRectF(0, 0, 18, 18));
                           }
                           dot->setPixmap(round);
                           auto* name = new QLabel(label, option);
                           name->setObjectName(QStringLiteral("curve-label-color-name"));
                           row->addWidget(dot);
                           row->addWidget(name, 1);
                           // A push button takes its size from its text, which is empty here, so
                           // without this minimum the dot and the name could be cut off.
                           option->setMinimumSize(row->sizeHint());
                       }
                       // The value is copied into the handler, because the loop's binding refers
                       // to an option that won't be there when the click comes.
                       QObject::connect(option, &QPushButton::clicked, body, [body, value = value] {
                           framework::closeModal(body, value);
                       });
                       column->addWidget(option);
                   }
                   return body;
               },
               workspace, 340)
        .then([](const std::any& answer) -> std::optional<std::any> {
            if (!answer.has_value()) return std::nullopt;
            return answer;
        });
}

}  // namespace

framework::Future<std::optional<double>> curveLabelSizeDialog(QWidget* context,
                                                              FreeformWorkspace& workspace) {
    std::vector<std::tuple<QString, QString, std::any, QString>> options;
    for (const double factor : {0.75, 1.0, 1.25, 1.5, 2.0}) {
        // The percentage serves the label and the key only: 0.75 gives 75 and the key
        // "curve-label-size-75", while the answer carries the factor 0.75 itself.
        const long long percent = std::llround(factor * 100);
        options.emplace_back(u(formatBengaliDigits(percent) + "%"),
                             u("curve-label-size-" + std::to_string(percent)), std::any(factor),
                             QString());
    }
    return simpleChoice(context, workspace, QStringLiteral("কার্ভ লেবেলের আকার"), options)
        .then([](const std::optional<std::any>& got) -> std::optional<double> {
            if (!got) return std::nullopt;
            if (const auto* factor = std::any_cast<double>(&*got)) return *factor;
            return std::nullopt;
        });
}

framework::Future<std::optional<std::string>> curveLabelColorDialog(QWidget* context,
                                                                    FreeformWorkspace& workspace) {
    std::vector<std::tuple<QString, QString, std::any, QString>> options;
    // The pairs hold `std::string`, so the `std::any` made from a colour does too. With a plain
    // character pointer the cast to `std::string` below would find nothing and each choice would
    // be lost.
    for (const auto& [colour, name] :
         std::vector<std::pair<std::string, std::string>>{{"#6d28d9", "বেগুনি"},
                                                          {"#dc2626", "লাল"},
                                                          {"#2563eb", "নীল"},
                                                          {"#059669", "সবুজ"},
                                                          {"#111827", "কালো"}}) {
        options.emplace_back(u(name), u("curve-label-color-" + colour), std::any(colour),
                             u(colour));
    }
    return simpleChoice(context, workspace, QStringLiteral("কার্ভ লেবেলের রং"), options)
        .then([](const std::optional<std::any>& got) -> std::optional<std::string> {
            if (!got) return std::nullopt;
            if (const auto* colour = std::any_cast<std::string>(&*got)) return *colour;
            return std::nullopt;
        });
}

void toggleCurveModel(FreeformWorkspace& workspace, int side) {
    CurveSpec* curve = curveAt(workspace.document(), side);
    if (!curve) return;
    // The direction is settled once, before the change, so the stored type and the message shown
    // afterwards agree. `curve` isn't used after this line, because the change looks the curve up
    // again.
    const bool toArc = curve->type == "parabolic";
    workspace.applyChange([side, toArc](ProjectDocument& document) {
        if (CurveSpec* target = curveAt(document, side)) target->type = toArc ? "arc" : "parabolic";
    });
    workspace.showToast(toArc ? "Circular Arc: পুরো বাঁকে একই radius ব্যবহার হচ্ছে।"
                              : "Parabolic: প্রাকৃতিক মসৃণ বাঁকের approximation ব্যবহার হচ্ছে।",
                        ToastKind::info);
}

// Turns the bulge to the other side of the chord by changing the sign of `sagitta`, so 1 becomes
// -1 and then 1 again. Zero would stay zero when negated and is treated as 1, giving -1. The
// height entered for the side is not touched.
void flipCurveSide(FreeformWorkspace& workspace, int side) {
    if (!curveAt(workspace.document(), side)) return;
    workspace.applyChange([side](ProjectDocument& document) {
        if (CurveSpec* target = curveAt(document, side))
            target->sagitta = target->sagitta == 0 ? -1 : -target->sagitta;
    });
}

// Stores the label's scale and colour among the curve's extra JSON keys. An absent argument leaves
// its key alone, so setting a new size keeps the chosen colour. With `reset` both keys are erased
// and any scale or colour passed along is ignored.
void setCurveLabelStyle(FreeformWorkspace& workspace, int side, std::optional<std::string> colour,
                        std::optional<double> scale, bool reset) {
    if (!curveAt(workspace.document(), side)) return;
    workspace.applyChange([=](ProjectDocument& document) {
        CurveSpec* target = curveAt(document, side);
        if (!target) return;
        // The writes and erases below address keys by name, which needs an object, so any other
        // kind of value is replaced by an empty one first.
        if (!target->unknownKeys.is_object()) target->unknownKeys = Json::object();
        if (reset) {
            target->unknownKeys.erase("labelScale");
            target->unknownKeys.erase("labelColor");
            return;
        }
        if (scale) target->unknownKeys["labelScale"] = *scale;
        if (colour) target->unknownKeys["labelColor"] = *colour;
    });
}

// Removes the curve and the inputs that describe it, in both input stores. The side's own length,
// kept under `sideKey`, stays, so the side becomes straight but remains measured. Entries that
// don't exist are passed over.
void removeCurve(FreeformWorkspace& workspace, int side) {
    workspace.applyChange([side](ProjectDocument& document) {
        const std::string key = std::to_string(side);
        std::erase_if(document.curves, [&](const auto& entry) { return entry.first == key; });
        document.numericInputs.erase(curveInputKey(side));
        document.numericInputs.erase(curveStationKey(side));
        if (document.otherInputs.is_object()) {
            document.otherInputs.erase(curveInputKey(side));
            document.otherInputs.erase(curveStationKey(side));
        }
    });
}

// Offers the curve's sheet while drawing or inputting. A hit near the middle of a curve is tried
// first; while inputting, whatever side `mainSideAt` reports will do as well. A side found that
// way but without a curve gives nullopt.
std::optional<ObjectSheet> curvedSideSheetAt(FreeformWorkspace& workspace,
                                             const CanvasPointerEvent& event) {
    const FreeformWorkflow phase = workspace.phase();
    if (phase != FreeformWorkflow::drawing && phase != FreeformWorkflow::inputting)
        return std::nullopt;
    const PlanePoint p{event.planPoint.x, event.planPoint.y};
    int side = curvedSideAt(workspace, p);
    if (side < 0 && phase == FreeformWorkflow::inputting) side = mainSideAt(workspace, event);
    if (side < 0) return std::nullopt;
    // This pointer is read only while the sheet is being built. The actions capture the side
    // number instead, because the curve may have been changed or removed by the time they run.
    const CurveSpec* curve = curveAt(workspace.document(), side);
    if (!curve) return std::nullopt;
    ObjectSheet sheet;
    sheet.infoLines = curveInfoLines(workspace, side, *curve);
    // The entry appears only if the measuring command is registered and there is a canvas to open
    // it on; otherwise pressing it would have no effect.
    if (workspace.hasCommand("measurement.openInput") && canvasBuildContext(workspace)) {
        sheet.actions.push_back(action(
            "বাহুর পরিমাপ এডিট করুন", MenuGlyph::ruler, "curve-sheet-measure",
            onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget* context) {
                withCanvasContext(context, [&ws, side](QWidget* canvas) {
                    (void)ws.runCommand("measurement.openInput", canvas, std::any(sideKey(side)));
                });
            })));
    }
    sheet.actions.push_back(
        action("কার্ভ সেটিংস খুলুন", MenuGlyph::sliders, "curve-sheet-settings",
               onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget* context) {
                   // This command is given the side as a plain int, while the measuring command
                   // above gets the side's key. The type inside the `std::any` matters, as a cast
                   // to another type fails.
                   withCanvasContext(context, [&ws, side](QWidget* canvas) {
                       (void)ws.runCommand("curves.openSettings", canvas, std::any(side));
                   });
               })));
    // The label names the model the curve will change to, not the one it has.
    sheet.actions.push_back(action(
        curve->type == "parabolic" ? "Circular Arc মডেলে বদলান" : "Parabolic মডেলে বদলান",
        MenuGlyph::circularArrows, "curve-sheet-model",
        onWorkspace(workspace,
                    [side](FreeformWorkspace& ws, QWidget*) { toggleCurveModel(ws, side); })));
    sheet.actions.push_back(
        action("Curve-এর দিক উল্টান", MenuGlyph::swapVertical, "curve-sheet-flip",
               onWorkspace(workspace,
                           [side](FreeformWorkspace& ws, QWidget*) { flipCurveSide(ws, side); })));
    sheet.actions.push_back(action(
        "লেবেলের আকার", MenuGlyph::fontSize, "curve-sheet-label-size",
        onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget* context) {
            withCanvasContext(context, [&ws, side](QWidget* canvas) {
                (void)curveLabelSizeDialog(canvas, ws)
                    .then([ref = WorkspaceRef(ws), side](const std::optional<double>& factor) {
                        FreeformWorkspace* target = ref.get();
                        // An answer counts only if the workspace still exists and a size was
                        // chosen. The colour is passed as nullopt, so one set earlier is kept.
                        if (target && factor)
                            setCurveLabelStyle(*target, side, std::nullopt, *factor);
                    });
            });
        })));
    sheet.actions.push_back(action(
        "লেবেলের রং", MenuGlyph::palette, "curve-sheet-label-colour",
        onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget* context) {
            withCanvasContext(context, [&ws, side](QWidget* canvas) {
                (void)curveLabelColorDialog(canvas, ws)
                    .then([ref = WorkspaceRef(ws), side](const std::optional<std::string>& colour) {
                        FreeformWorkspace* target = ref.get();
                        if (target && colour)
                            setCurveLabelStyle(*target, side, *colour, std::nullopt);
                    });
            });
        })));
    // The reset entry is shown only when there is a label scale or colour to take back. The object
    // check comes first because the keys are looked up by name.
    const bool styled =
        curve->unknownKeys.is_object() &&
        (curve->unknownKeys.contains("labelScale") || curve->unknownKeys.contains("labelColor"));
    if (styled) {
        sheet.actions.push_back(
            action("লেবেল আগের মতো", MenuGlyph::reset, "curve-sheet-label-reset",
                   onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget*) {
                       setCurveLabelStyle(ws, side, std::nullopt, std::nullopt, true);
                   })));
    }
    sheet.actions.push_back(action(
        "Curve সরিয়ে সোজা করুন", MenuGlyph::horizontalRule, "curve-sheet-remove",
        onWorkspace(workspace, [side](FreeformWorkspace& ws, QWidget*) { removeCurve(ws, side); }),
        true));
    return sheet;
}

}  // namespace quillmark::freeform
