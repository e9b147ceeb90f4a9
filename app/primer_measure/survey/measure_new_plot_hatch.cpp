/*
 * Reads, edits and stores the drawing's default hatch, which lives under one key of the drawing
 * style. The edit turns the settings into the dialog's start values, shares one dialog state
 * between the content and the answer handler, and passes the outcome to applyNewPlotHatch, the one
 * place here that writes the setting.
 */
#include "primer_measure/survey/measure_new_plot_hatch.h"

#include <memory>

#include "primer_measure/document/measure_hatches.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/style/measure_hatch_dialog.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

}  // namespace

std::optional<geometry::HatchSpec> newPlotHatch(const Json& settings) {
    const auto it = settings.is_object() ? settings.find("newHatch") : settings.end();
    if (it == settings.end() || !it->is_object()) return std::nullopt;
    return geometry::HatchSpec::fromJson(*it);
}

HatchDialogStart newPlotHatchStart(const Json& settings) {
    HatchDialogStart start;
    const std::optional<geometry::HatchSpec> current = newPlotHatch(settings);
    // Without a default, a fresh HatchSpec: diagonal-up at 10 ft, opacity 0.85.
    if (current) start.hatch = *current;
    start.offerRemove = current.has_value();
    const auto line = settings.is_object() ? settings.find("lineColor") : settings.end();
    const std::string lineColour =
        line != settings.end() && line->is_string() ? line->get<std::string>() : "#dc2626";
    // An empty colour string counts as no colour, so the choice runs from the hatch's own colour
    // to the drawing's line colour and then to the fixed red.
    start.colour =
        start.hatch.color && !start.hatch.color->empty() ? *start.hatch.color : lineColour;
    start.subtitle = QString::fromUtf8(kNewPlotHatchSubtitle);
    return start;
}

void applyNewPlotHatch(MeasureEditorState& state, const std::optional<geometry::HatchSpec>& hatch) {
    Json& settings = state.editor().document.drawingStyle;
    // Both branches below need an object: writing by key throws on a string or an array, and
    // erasing by key throws on null as well.
    if (!settings.is_object()) settings = Json::object();
    if (hatch) {
        settings["newHatch"] = hatch->toJson();
        state.setStatusHint(
            QString::fromUtf8(kNewPlotHatchOnPrefix) +
            QString::fromStdString(geometry::hatchPatternCatalog(hatch->pattern).label));
    } else {
        settings.erase("newHatch");
        state.setStatusHint(QString::fromUtf8(kNewPlotHatchOff));
    }
    state.update();
    state.scheduleAutosave();
}

framework::Future<void> editNewPlotHatch(MeasureEditorState& state) {
    const HatchDialogStart start = newPlotHatchStart(state.editor().document.drawingStyle);
    // The content and the answer handler hold the same state, so the handler sees the values as
    // the user left them, even after the widgets are gone.
    auto dialog = std::make_shared<HatchDialogState>(hatchDialogState(start));
    std::weak_ptr<MeasureEditor> editor = state.editorPtr();
    MeasureEditorState* s = &state;
    return showEditorDialog(state,
                            [dialog, start](QWidget*) { return hatchDialogContent(dialog, start); })
        .then([editor, s, dialog, start](const std::any& answer) {
            const auto e = editor.lock();
            // The dialog may outlast the editor, so the raw state pointer is used only after the
            // editor has been locked and found mounted.
            if (!e || !e->mounted() || s->disposed()) return;
            const std::string* choice = std::any_cast<std::string>(&answer);
            // An empty answer or one of another type gives null here, and the stored default then
            // stays as it was.
            if (!choice) return;
            if (*choice == "remove") {
                applyNewPlotHatch(*s, std::nullopt);
            } else if (*choice == "apply") {
                applyNewPlotHatch(*s, hatchDialogResult(*dialog, start));
            }
        });
}

}  // namespace quillmark::primer
