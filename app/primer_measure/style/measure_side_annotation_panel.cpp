/*
 * Shows and edits how side labels are marked and scaled, either for one selected plot or line or
 * for the whole drawing. sideAnnotationTarget makes that choice, and an empty target stands for
 * the drawing in the view and in the setters. The panel's sync() turns the resulting view into
 * inputs for the SideMarkEditor, whose callbacks lead back into the setters here. Those change the
 * JSON, update the state and schedule the autosave. The panel holds no copy of the values, so
 * sync() has to run again after the selection or the settings change.
 */
#include "primer_measure/style/measure_side_annotation_panel.h"

#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "measuring/side_mark_editor.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// Replaces settings that are no map with an empty one, which is itself a change to the document.
// The setters therefore call it only after pushMeasureUndo.
Json& drawingSettingsOf(MeasureEditorState& state) {
    Json& settings = state.editor().document.drawingStyle;
    if (!settings.is_object()) settings = Json::object();
    return settings;
}

// Returns a shared null value instead of failing, so the result can go straight into the fromJson
// and resolve calls. Otherwise the reference leads into `map` and is good only while that map
// stays unchanged.
const Json& valueIn(const Json& map, const char* key) {
    static const Json none;
    if (!map.is_object()) return none;
    const auto found = map.find(key);
    return found == map.end() ? none : *found;
}

// The drawing's switch, its default when the settings do not hold a flag.
bool showsSegLabels(const Json& settings) {
    const Json& own = valueIn(settings, "showSegLabels");
    if (own.is_boolean()) return own.get<bool>();
    const Json& fallback = valueIn(drawingSettingsDefaults(), "showSegLabels");
    // If the defaults hold no flag either, the labels count as shown.
    return !fallback.is_boolean() || fallback.get<bool>();
}

SideLabelScale drawingScale(const Json& settings) {
    try {
        return SideLabelScale::fromSettings(settings);
    } catch (const MeasureTypeError&) {
        // A settings value of the wrong type gives the default scale, so the exception does not
        // reach the panel.
        return SideLabelScale{};
    }
}

measuring::SideMark toStrip(const SideAnnotation& a) {
    return measuring::SideMark{a.kind, a.placement};
}
SideAnnotation fromStrip(const measuring::SideMark& a) {
    return SideAnnotation{a.kind, a.placement};
}

}  // namespace

// Two selected plots, a selected symbol or a selected map layer all give no target, and the panel
// then edits the drawing's settings.
std::optional<std::size_t> sideAnnotationTarget(const MeasureEditorState& state) {
    const auto& selection = state.itemSelection();
    if (selection.size() != 1 || state.selectedMapLayer) return std::nullopt;
    const auto& items = state.editor().document.items;
    const std::size_t index = selection.front();
    if (index >= items.size()) return std::nullopt;
    const std::string& kind = items[index].kind;
    if (kind != "plot" && kind != "line") return std::nullopt;
    return index;
}

SideAnnotationView sideAnnotationView(const MeasureEditorState& state,
                                      std::optional<std::size_t> target) {
    const Json& settings = state.editor().document.drawingStyle;
    SideAnnotationView view;
    const auto& items = state.editor().document.items;
    if (target && *target < items.size()) {
        const MeasureItem& item = items[*target];
        view.hasTarget = true;
        view.targetName = QString::fromStdString(itemDisplayName(item));
        view.annotation = sideAnnotationFor(settings, item);
        const auto ownScale = SideLabelScale::fromJson(valueIn(item.data, "sideScale"));
        // The item's own scale replaces the drawing's as a whole; text and line scale are not
        // mixed from the two sources.
        view.scale = ownScale ? *ownScale : drawingScale(settings);
        // Only values that parse count as own settings, so an unreadable entry under either key
        // does not set the flag.
        view.hasOwnSettings =
            SideAnnotation::fromJson(valueIn(item.data, "sideAnnotation")).has_value() ||
            ownScale.has_value();
    } else {
        // The null first argument stands in for an item's own annotation, since no item is
        // involved, and leaves the drawing's settings to decide.
        view.annotation = SideAnnotation::resolve(
            Json(), showsSegLabels(settings), valueIn(settings, "sideAnnotation"),
            valueIn(settings, "dimensionPlacement"), valueIn(settings, "segLabelPos"));
        view.scale = drawingScale(settings);
    }
    return view;
}

void setSideAnnotationOf(MeasureEditorState& state, std::optional<std::size_t> target,
                         const std::optional<SideAnnotation>& annotation) {
    auto& items = state.editor().document.items;
    if (target && *target >= items.size()) return;
    // An item can drop its value and follow the drawing again, but the drawing has nothing wider
    // to follow, so clearing without a target does nothing. Both guards come before the undo step,
    // so a refused call records none.
    if (!target && !annotation) return;
    pushMeasureUndo(state, kSideAnnotationUndoLabel);
    if (target) {
        Json& data = items[*target].data;
        if (!data.is_object()) data = Json::object();
        if (annotation) {
            data["sideAnnotation"] = annotation->normalized().toJson();
        } else {
            data.erase("sideAnnotation");
        }
    } else {
        applySideAnnotation(drawingSettingsOf(state), *annotation);
    }
    state.update();
    state.scheduleAutosave();
}

void setSideScaleOf(MeasureEditorState& state, std::optional<std::size_t> target,
                    const std::optional<SideLabelScale>& scale) {
    auto& items = state.editor().document.items;
    if (target && *target >= items.size()) return;
    if (!target && !scale) return;
    pushMeasureUndo(state, kSideScaleUndoLabel);
    if (target) {
        Json& data = items[*target].data;
        if (!data.is_object()) data = Json::object();
        if (scale) {
            data["sideScale"] = scale->normalized().toJson();
        } else {
            data.erase("sideScale");
        }
    } else {
        // The drawing keeps the scale as two separate numbers, while an item keeps one "sideScale"
        // record. Both are normalized before they are stored.
        const SideLabelScale s = scale->normalized();
        Json& settings = drawingSettingsOf(state);
        settings["sideTextScale"] = s.text;
        settings["sideLineScale"] = s.line;
    }
    state.update();
    state.scheduleAutosave();
}

// Clears both keys under one undo step; calling the two setters with no value would record two.
void resetSideAnnotationOf(MeasureEditorState& state, std::size_t item) {
    auto& items = state.editor().document.items;
    if (item >= items.size()) return;
    pushMeasureUndo(state, kSideAnnotationUndoLabel);
    Json& data = items[item].data;
    if (data.is_object()) {
        data.erase("sideAnnotation");
        data.erase("sideScale");
    }
    state.update();
    state.scheduleAutosave();
}

MeasureSideAnnotationPanel::MeasureSideAnnotationPanel(MeasureEditorState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    framework::setKey(this, "measure-side-annotation");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    editor_ = new measuring::SideMarkEditor(measuring::SideMarkEditorInputs{}, this);
    column->addWidget(editor_);
    // The editor starts with empty inputs and gets its real ones here, so the first fill takes the
    // same path as later updates. The panel keeps a reference to the state, which must outlive it.
    sync();
}

void MeasureSideAnnotationPanel::sync() {
    const std::optional<std::size_t> target = sideAnnotationTarget(state_);
    const SideAnnotationView view = sideAnnotationView(state_, target);
    MeasureEditorState* state = &state_;
    measuring::SideMarkEditorInputs inputs;
    inputs.annotation = toStrip(view.annotation);
    // The callbacks keep the target found at this sync, so an edit goes to the item the panel was
    // showing, not to whatever is selected when it fires. The setters test the index again in case
    // the list has become shorter.
    inputs.onAnnotation = [state, target](const measuring::SideMark& a) {
        setSideAnnotationOf(*state, target, fromStrip(a));
    };
    inputs.hasTarget = view.hasTarget;
    inputs.targetName = view.targetName;
    inputs.hasOwnSettings = view.hasOwnSettings;
    // Without a target the reset callback stays unset, as the drawing has no own values to drop.
    if (target) inputs.onReset = [state, item = *target] { resetSideAnnotationOf(*state, item); };
    inputs.scale = measuring::SideMarkScale{view.scale.text, view.scale.line};
    inputs.onScale = [state, target](const measuring::SideMarkScale& s) {
        setSideScaleOf(*state, target, SideLabelScale{s.text, s.line});
    };
    editor_->setInputs(std::move(inputs));
}

// Anchors the panel to the bottom left of the canvas and shrinks it to fit. If the inset were 10,
// a 400 by 300 canvas at the origin and a size hint of 500 by 120 would give width 380, height
// 120, x 10 and y 300 - 10 - 120 = 170. A hint that is too tall is cut to the canvas height less
// one inset, which puts the panel's top at the canvas top. The lower bound of 0 prevents negative
// sizes on a tiny canvas.
void MeasureSideAnnotationPanel::place(const QRect& canvas) {
    const int room = std::max(0, canvas.width() - 2 * kSideAnnotationPanelInset);
    const int width = std::min(sizeHint().width(), room);
    const int height =
        std::min(sizeHint().height(), std::max(0, canvas.height() - kSideAnnotationPanelInset));
    setGeometry(canvas.left() + kSideAnnotationPanelInset,
                canvas.top() + canvas.height() - kSideAnnotationPanelInset - height, width, height);
}

}  // namespace quillmark::primer
