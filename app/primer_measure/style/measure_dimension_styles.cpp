/*
 * Keeps named dimension styles inside the open drawing's own settings and shows the sheet that
 * applies, saves and deletes them. The presets live as one JSON object under kPresetsKey in
 * document.drawingStyle, so they are part of the document that undo and autosave work on. The
 * functions that store, apply or delete a preset follow one order: check, push an undo step,
 * change the document, update, schedule an autosave. The sheet and the name prompt run
 * asynchronously and call each other: a successful save opens the sheet again, with the new preset
 * listed.
 */
#include "primer_measure/style/measure_dimension_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/cadedit/measure_item_scaling.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/style/measure_style_scope.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"
#include "storage/primer_store/project_name_prompt.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// These are std::string objects on purpose: openDimensionStyles reads the answer with
// any_cast<std::string>, which needs the exact type, so a plain char literal held in the std::any
// would not match.
const std::string kAnswerSettings = "settings";
const std::string kAnswerSave = "save";

// Returns a reference into the live document, or to a shared null value when there are no presets.
// A caller that goes on to change the settings takes a copy first, or finishes reading before the
// change.
const Json& storedPresets(const MeasureEditorState& state) {
    static const Json none;
    const Json& settings = state.editor().document.drawingStyle;
    if (!settings.is_object()) return none;
    const auto found = settings.find(kPresetsKey);
    return found != settings.end() && found->is_object() ? *found : none;
}

// Gives writable settings, replacing anything that is not an object with an empty one. That
// replacement is itself a document change, so callers push their undo step before calling this.
Json& drawingSettingsOf(MeasureEditorState& state) {
    Json& settings = state.editor().document.drawingStyle;
    if (!settings.is_object()) settings = Json::object();
    return settings;
}

std::string trimmed(const QString& name) {
    return name.trimmed().toStdString();
}

}  // namespace

// Derived once from the default settings, by a case-sensitive search for "dimension" anywhere in
// the key. A new default setting with that word in its key therefore joins the presets without a
// change here.
const std::vector<std::string>& dimensionStyleKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const auto& [key, value] : drawingSettingsDefaults().items()) {
            if (key.find("dimension") != std::string::npos) out.push_back(key);
        }
        return out;
    }();
    return keys;
}

// The names come in the order the presets were saved, because ordered_json keeps insertion order.
// The result is empty when the drawing has none.
std::vector<std::string> dimensionPresetNames(const MeasureEditorState& state) {
    std::vector<std::string> names;
    const Json& presets = storedPresets(state);
    if (presets.is_object()) {
        for (const auto& [name, record] : presets.items()) names.push_back(name);
    }
    return names;
}

// The count is taken at the moment of the call. With 3 dimensions selected, the 3 is formatted and
// set between the two literals; with 0 the text for the whole drawing is used.
QString dimensionStyleScopeText(const MeasureEditorState& state) {
    const std::size_t count = selectedDimensions(state).size();
    if (count == 0) return QString::fromUtf8(kDimStyleScopeDrawing);
    return QString::fromUtf8("নির্বাচিত ") +
           QString::fromStdString(formatBengaliDigits(static_cast<long long>(count))) +
           QString::fromUtf8("টি Dimension");
}

// Resolves each key separately: the first selected dimension's own value wins, then the drawing's
// setting, then null. With several dimensions selected, the others do not influence the record.
// One that overrides a single key gives a record with that value and the drawing's values for the
// rest.
Json currentDimensionStyleRecord(const MeasureEditorState& state) {
    const MeasureDocument& document = state.editor().document;
    const std::vector<std::size_t> targets = selectedDimensions(state);
    const MeasureItem* source = targets.empty() ? nullptr : &document.items[targets.front()];
    Json record = Json::object();
    for (const std::string& key : dimensionStyleKeys()) {
        if (source && source->data.is_object()) {
            const auto own = source->data.find(itemStyleKey(key));
            if (own != source->data.end()) {
                record[key] = *own;
                continue;
            }
        }
        // The contains test has to come before the lookup, since operator[] on a const JSON object
        // requires the key to exist.
        const Json& settings = document.drawingStyle;
        record[key] = settings.is_object() && settings.contains(key) ? settings[key] : Json();
    }
    return record;
}

// Names are compared after trimming, so " A " counts as a duplicate of "A", while "a" is a
// different name. An existing preset is never overwritten here.
PresetSave storeDimensionPreset(MeasureEditorState& state, const QString& name) {
    const std::string key = trimmed(name);
    if (key.empty()) return PresetSave::blank;
    // Works on a copy, so the document stays untouched until the undo step exists. Both refusals
    // return before that step, and a rejected name leaves nothing in the history.
    Json presets = storedPresets(state);
    if (!presets.is_object()) presets = Json::object();
    if (presets.contains(key)) return PresetSave::duplicate;
    Json record = currentDimensionStyleRecord(state);
    pushMeasureUndo(state, kDimStyleSaveUndo);
    presets[key] = std::move(record);
    drawingSettingsOf(state)[kPresetsKey] = std::move(presets);
    state.update();
    state.scheduleAutosave();
    return PresetSave::saved;
}

// Answers false, with no undo step, when the name is unknown. A preset whose values cannot be
// normalized still applies, as the defaults, and the answer is true.
bool applyDimensionPreset(MeasureEditorState& state, const std::string& name) {
    const Json& presets = storedPresets(state);
    if (!presets.is_object() || !presets.contains(name)) return false;
    const Json& record = presets[name];
    // The style is built in full before the undo push and the writes, because `record` refers into
    // the document that is about to change.
    Json style;
    try {
        // Keys missing from an older record take their defaults.
        style = normalizeDrawingSettings(record.is_object() ? record : Json::object());
    } catch (const MeasureTypeError&) {
        style = normalizeDrawingSettings(Json::object());
    }
    const std::vector<std::size_t> dimensions = selectedDimensions(state);
    // No selection leaves this unset, meaning the whole drawing, rather than passing an empty set.
    // With items 2 and 5 selected it holds {2, 5}.
    std::optional<std::set<std::size_t>> targets;
    if (!dimensions.empty()) targets.emplace(dimensions.begin(), dimensions.end());
    // One push before the loop makes all the keys a single undo step.
    pushMeasureUndo(state, kDimStyleApplyUndo);
    for (const std::string& key : dimensionStyleKeys()) {
        applyMeasureStyleValue(state.editor().document, key, style.value(key, Json()), targets);
    }
    state.update();
    state.scheduleAutosave();
    return true;
}

// Edits a copy and writes it back after the undo push. Deleting the last preset leaves an empty
// object stored, which lists no names. Dimensions already styled from the preset keep their
// values.
bool deleteDimensionPreset(MeasureEditorState& state, const std::string& name) {
    Json presets = storedPresets(state);
    if (!presets.is_object() || !presets.contains(name)) return false;
    pushMeasureUndo(state, kDimStyleDeleteUndo);
    presets.erase(name);
    drawingSettingsOf(state)[kPresetsKey] = std::move(presets);
    state.update();
    state.scheduleAutosave();
    return true;
}

// Builds the sheet's widgets anew from the current state, so a redraw shows the changed preset
// list and selection count. The settings and save buttons just close the sheet with an answer;
// openDimensionStyles acts on it afterwards.
std::vector<QWidget*> dimensionStyleSheetContent(MeasureEditorState& state, QWidget* context,
                                                 const std::function<void()>& redraw) {
    std::vector<QWidget*> out;
    auto* scope = new QLabel(dimensionStyleScopeText(state), context);
    framework::setKey(scope, "dimstyle-scope");
    QFont bold = scope->font();
    bold.setBold(true);
    scope->setFont(bold);
    out.push_back(scope);

    auto* note = new QLabel(QString::fromUtf8(kDimStyleNote), context);
    note->setWordWrap(true);
    out.push_back(note);

    auto* settings = new QPushButton(namedFontIcon("settings", QColor(0x4F, 0x46, 0xE5), 20),
                                     QString::fromUtf8(kDimStyleOpenSettings), context);
    framework::setKey(settings, "dimstyle-open-settings");
    QObject::connect(settings, &QPushButton::clicked, settings,
                     [settings] { framework::closeModal(settings, kAnswerSettings); });
    out.push_back(settings);

    auto* save = new QPushButton(namedFontIcon("add", QColor(0x4F, 0x46, 0xE5), 20),
                                 QString::fromUtf8(kDimStyleSave), context);
    framework::setKey(save, "dimstyle-save");
    QObject::connect(save, &QPushButton::clicked, save,
                     [save] { framework::closeModal(save, kAnswerSave); });
    out.push_back(save);

    MeasureEditorState* statePtr = &state;
    int n = 0;
    for (const std::string& name : dimensionPresetNames(state)) {
        // The key follows the position, not the name: after preset 0 is deleted and the sheet
        // redrawn, the former preset 1 carries "dimstyle-preset-0".
        const QString key = QStringLiteral("dimstyle-preset-%1").arg(n++);
        auto* row = new QWidget(context);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* entry = new QPushButton(namedFontIcon("straighten", QColor(0x4F, 0x46, 0xE5), 20),
                                      QString::fromStdString(name) + QLatin1Char('\n') +
                                          QString::fromUtf8(kDimStyleTapToApply),
                                      row);
        framework::setKey(entry, key);
        entry->setStyleSheet(QStringLiteral("text-align:left;"));
        // The name is captured by value because the list being looped over is gone by the time of
        // a click. Closing without an answer means no further sheet follows.
        QObject::connect(entry, &QPushButton::clicked, entry, [statePtr, entry, name] {
            applyDimensionPreset(*statePtr, name);
            framework::closeModal(entry);
        });
        auto* remove = new QToolButton(row);
        framework::setKey(remove, key + QStringLiteral("-delete"));
        remove->setIcon(glyphIcon(KitGlyph::deleteBin));
        remove->setToolTip(QString::fromUtf8(kDimStyleDeleteTip));
        // The sheet stays open after a delete; it is redrawn only if something was removed.
        QObject::connect(remove, &QToolButton::clicked, remove, [statePtr, name, redraw] {
            if (deleteDimensionPreset(*statePtr, name)) redraw();
        });
        line->addWidget(entry, 1);
        line->addWidget(remove);
        out.push_back(row);
    }
    return out;
}

framework::Future<void> openDimensionStyles(MeasureEditorState& state) {
    std::weak_ptr<MeasureEditor> weakEditor = state.editorPtr();
    MeasureEditorState* statePtr = &state;
    return showToolSheet(state, QString::fromUtf8(kDimStyleSheetTitle),
                         [statePtr](QWidget* context, const std::function<void()>& redraw) {
                             return dimensionStyleSheetContent(*statePtr, context, redraw);
                         })
        .then([weakEditor, statePtr](const std::any& answer) -> framework::Future<void> {
            // The sheet may outlive the screen. The lock is tested first, so with the editor gone
            // the condition stops before the raw state pointer is touched.
            const auto editor = weakEditor.lock();
            if (!editor || !editor->mounted() || statePtr->disposed())
                return framework::readyFuture();
            // The pointer form of any_cast gives null for an empty or differently typed answer
            // instead of throwing, so a sheet closed without a choice ends here quietly.
            const std::string* choice = std::any_cast<std::string>(&answer);
            if (choice && *choice == kAnswerSettings) return openStyleSheet(*statePtr, true);
            if (choice && *choice == kAnswerSave) return saveDimensionPreset(*statePtr);
            return framework::readyFuture();
        });
}

// Without a view there is nothing to show the prompt on, and the call completes at once. The style
// is read when the name is confirmed, not when the prompt opens.
framework::Future<void> saveDimensionPreset(MeasureEditorState& state) {
    QWidget* host = state.editor().view();
    if (!host) return framework::readyFuture();
    std::weak_ptr<MeasureEditor> weakEditor = state.editorPtr();
    MeasureEditorState* statePtr = &state;
    return showProjectNamePrompt(host, QString::fromUtf8(kDimStyleNamePrompt), QString())
        .then([weakEditor,
               statePtr](const std::optional<QString>& answer) -> framework::Future<void> {
            const auto editor = weakEditor.lock();
            // A cancelled prompt and a blank name both end here, before storing. The answer is
            // tested for presence before it is read.
            if (!answer || answer->trimmed().isEmpty() || !editor || !editor->mounted() ||
                statePtr->disposed())
                return framework::readyFuture();
            // A duplicate name ends the flow with a message, and neither the prompt nor the sheet
            // opens again.
            if (storeDimensionPreset(*statePtr, *answer) == PresetSave::duplicate) {
                statePtr->toast(QString::fromUtf8(kDimStyleDuplicate), false);
                return framework::readyFuture();
            }
            return openDimensionStyles(*statePtr);
        });
}

}  // namespace quillmark::primer
