/*
 * Turns a filter of kind, layer, colour and visibility into a selection of drawn items and CAD
 * entities. The dialog's fields write into one shared criteria object, and each filter change
 * repeats the match to refresh the count. Confirming matches once more and merges the result into
 * the editor's selection by the chosen mode. Drawn items are identified by their index in the
 * document and CAD entities by their handle, so a match has to be applied before the item list
 * changes. The choice lists and the matcher share the "*", "native:" and "cad:" values, which must
 * stay the same in both.
 */
#include "primer_measure/props/measure_quick_select.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "cad/cad_drawing_model.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/clip/measure_area_pick.h"
#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/measure_colour_picker.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// Both the layer choices and the matcher read the layer through here, so they agree on odd data. A
// string is taken as it stands, a missing or null layer becomes kDefaultItemLayer, and another
// JSON value is written out as text: the number 3 gives "3".
std::string itemLayer(const MeasureItem& item) {
    const Json layer = item.data.value("layer", Json());
    if (layer.is_string()) return layer.get<std::string>();
    return layer.is_null() ? kDefaultItemLayer : layer.dump();
}

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The colour an item shows: its own, else the settings' for its kind.
std::string itemColour(const MeasureItem& item, const Json& settings) {
    // An explicit null counts as no own colour, just like a missing key. Both returns go through
    // parseHexColor and colorToHex, which puts stored spellings into one form before matchByStyle
    // compares them as strings.
    auto own = item.data.find("color");
    if (own != item.data.end() && !own->is_null()) return colorToHex(parseHexColor(*own));
    // Kinds other than text and dimension, such as plots, circles and markers, fall back to the
    // line colour.
    const char* key = item.kind == "text"        ? "textColor"
                      : item.kind == "dimension" ? "dimensionColor"
                                                 : "lineColor";
    return colorToHex(parseHexColor(settings.value(key, Json())));
}

// Appends the values not yet present and keeps the order of those already there: {2, 5} joined by
// {5, 7} becomes {2, 5, 7}. Repeats inside `from` are dropped too, because the search also covers
// values just added.
void addUnique(std::vector<std::size_t>& to, const std::vector<std::size_t>& from) {
    for (std::size_t v : from) {
        if (std::find(to.begin(), to.end(), v) == to.end()) to.push_back(v);
    }
}
void addUnique(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (const std::string& v : from) {
        if (std::find(to.begin(), to.end(), v) == to.end()) to.push_back(v);
    }
}
// Drops each value of `gone` wherever it stands in `from`. Values that `from` doesn't hold are
// ignored, and the rest keep their order.
template <class T>
void removeAll(std::vector<T>& from, const std::vector<T>& gone) {
    std::erase_if(from,
                  [&](const T& v) { return std::find(gone.begin(), gone.end(), v) != gone.end(); });
}

}  // namespace

// Drawn kinds carry the bare MeasureItem::kind, while CAD kinds get a "cad:" prefix. A drawn
// "circle" and a CAD kind of the same name therefore stay separate choices, and matchByStyle
// compares against exactly these strings.
std::vector<QuickSelectChoice> quickSelectKindChoices(const MeasureEditorState& state) {
    std::vector<QuickSelectChoice> choices = {
        {"*", QString::fromUtf8("সব ধরনের উপাদান")}, {"plot", QString::fromUtf8("আঁকা প্লট")},
        {"line", QString::fromUtf8("আঁকা লাইন")},     {"circle", QString::fromUtf8("আঁকা বৃত্ত")},
        {"text", QString::fromUtf8("আলাদা লেখা")},   {"dimension", QStringLiteral("Dimension")},
        {"marker", QString::fromUtf8("মার্কার")}};
    if (const auto model = measureCadModel(state)) {
        std::set<std::string> seen;
        for (const cad::CadRecordRef& record : model->modelSpace) {
            const std::string kind = cad::cadKindOf(record);
            // matchByStyle skips kinds outside transformableCadKinds() as well, so listing one
            // here would offer a choice that can't match anything. The insert into `seen` both
            // tests for a repeat and records the kind.
            if (!transformableCadKinds().contains(kind) || !seen.insert(kind).second) continue;
            choices.push_back(
                {"cad:" + kind, QStringLiteral("CAD · ") + QString::fromStdString(kind)});
        }
    }
    return choices;
}

// The prefixes keep layers of equal name apart: "A" becomes "native:A" for drawn items and "cad:A"
// for the drawing. Drawn layers come from the items themselves, CAD layers from the layer records,
// so a CAD layer without entities is listed too.
std::vector<QuickSelectChoice> quickSelectLayerChoices(const MeasureEditorState& state) {
    std::vector<QuickSelectChoice> choices = {{"*", QString::fromUtf8("সব লেয়ার")}};
    std::set<std::string> seen;
    for (const MeasureItem& item : state.editor().document.items) {
        const std::string layer = itemLayer(item);
        if (!seen.insert(layer).second) continue;
        choices.push_back(
            {"native:" + layer, QString::fromUtf8("আঁকা · ") + QString::fromStdString(layer)});
    }
    if (const auto model = measureCadModel(state)) {
        for (const cad::CadRecordRef& entry : model->records) {
            // A packed record is an entity, never a layer.
            if (!entry.mapRecord()) continue;
            const Json& record = *entry.mapRecord();
            if (record.value("object", Json()) != "LAYER") continue;
            // A layer record without a name yields an empty string and so the choice "cad:"; a
            // name that isn't a string is shown as its JSON text.
            const Json name = record.value("name", Json(""));
            const std::string text = name.is_string() ? name.get<std::string>() : name.dump();
            choices.push_back(
                {"cad:" + text, QStringLiteral("CAD · ") + QString::fromStdString(text)});
        }
    }
    return choices;
}

// The values are the strings applyQuickSelect tests for. The list is built on the first call and
// lives until the program ends, so callers may keep the reference.
const std::vector<QuickSelectChoice>& quickSelectModeChoices() {
    static const std::vector<QuickSelectChoice> modes = {
        {"replace", QString::fromUtf8("নতুন নির্বাচন")},
        {"add", QString::fromUtf8("আগের সঙ্গে যোগ")},
        {"remove", QString::fromUtf8("আগের থেকে বাদ")}};
    return modes;
}

const std::vector<std::pair<QString, QString>>& quickSelectColourPresets() {
    static const std::vector<std::pair<QString, QString>> presets = {
        {QString::fromUtf8("লাল"), "#dc2626"},    {QString::fromUtf8("নীল"), "#2563eb"},
        {QString::fromUtf8("সবুজ"), "#16a34a"},    {QString::fromUtf8("হলুদ"), "#facc15"},
        {QString::fromUtf8("গোলাপি"), "#ec4899"}, {QString::fromUtf8("কমলা"), "#ea580c"},
        {QString::fromUtf8("বেগুনি"), "#9333ea"},  {QString::fromUtf8("আকাশি"), "#06b6d4"},
        {QString::fromUtf8("কালো"), "#111827"},   {QString::fromUtf8("সাদা"), "#ffffff"}};
    return presets;
}

// The tests are joined by "and": the first one that fails drops the candidate. Drawn items are
// matched first, then the entities of `drawing`, which may be null when there is no CAD drawing.
// Nothing in the document or the drawing is changed.
QuickSelectMatch matchByStyle(const MeasureDocument& document, const cad::CadDrawing* drawing,
                              const std::optional<std::string>& colour, const std::string& layer,
                              const std::string& kind, bool visibleOnly) {
    QuickSelectMatch match;
    // Only the wanted colour is lowered. The colours it is compared with come straight from
    // colorToHex, so the test relies on that function writing lower-case digits.
    const std::optional<std::string> wanted =
        colour ? std::optional<std::string>(lower(*colour)) : std::nullopt;
    // Normalized once before the loop, since each item without a colour of its own needs these
    // defaults.
    const Json settings = normalizeDrawingSettings(document.drawingStyle);
    for (std::size_t i = 0; i < document.items.size(); ++i) {
        const MeasureItem& item = document.items[i];
        if (kind != "*" && kind != item.kind) continue;
        if (layer != "*" && layer != "native:" + itemLayer(item)) continue;
        // Just an explicit false hides an item; a missing or null "visible" counts as visible.
        if (visibleOnly && item.data.value("visible", Json()) == Json(false)) continue;
        if (wanted && itemColour(item, settings) != *wanted) continue;
        match.items.push_back(i);
    }
    if (drawing == nullptr) return match;
    for (const cad::CadRecordRef& record : drawing->modelSpace) {
        const std::string entity = cad::cadKindOf(record);
        if (!transformableCadKinds().contains(entity)) continue;
        const std::string handle = cad::cadHandleKeyOf(record);
        // Deleted entities are still listed in modelSpace, so they have to be left out here,
        // whatever the visibility switch says.
        if (drawing->isDeleted(handle)) continue;
        if (kind != "*" && kind != "cad:" + entity) continue;
        const std::string layerName = drawing->layerNameOf(record);
        if (layer != "*" && layer != "cad:" + layerName) continue;
        if (visibleOnly) {
            if (drawing->isLayerHidden(layerName)) continue;
            // A packed record has no "invisible".
            if (const Json* map = record.mapRecord()) {
                // The flag is numeric: 1 hides the entity, while a missing value, another number
                // or a non-number leaves it visible.
                const Json invisible = map->value("invisible", Json());
                if (invisible.is_number() && invisible.get<double>() == 1) continue;
            }
        }
        if (wanted && colorToHex(drawing->entityColor(record)) != *wanted) continue;
        match.handles.push_back(handle);
    }
    return match;
}

// `model` stays in scope for the whole call because the matcher works through a pointer to it. The
// result holds indices and copied handle strings, so it doesn't refer to the model afterwards.
QuickSelectMatch matchByStyle(const MeasureEditorState& state,
                              const QuickSelectCriteria& criteria) {
    const auto model = measureCadModel(state);
    return matchByStyle(state.editor().document, model ? &*model : nullptr, criteria.colour,
                        criteria.layer, criteria.kind, criteria.visibleOnly);
}

QString quickSelectCountText(std::size_t count) {
    return QString::fromUtf8("মিলেছে ") + QString::fromStdString(formatBengaliDigits(count)) +
           QString::fromUtf8("টি উপাদান");
}

// With items {2, 5} selected and {5, 7} matched, "replace" gives {5, 7}, "add" gives {2, 5, 7} and
// "remove" gives {2}. CAD handles are merged in the same way, separately from the items.
void applyQuickSelect(MeasureEditorState& state, const QuickSelectMatch& match,
                      const std::string& mode) {
    // The tool switch drops the CAD selection, so the selections are taken before it.
    std::vector<std::size_t> items = state.itemSelection();
    std::vector<std::string> handles = state.cadSelection;
    selectTool(state, MeasureEditorTool::select);
    // Replacing is adding to an empty selection, so this mode clears the lists and then takes the
    // same branch as "add". A mode string that is neither "replace" nor "remove" also behaves as
    // "add".
    if (mode == "replace") {
        items.clear();
        handles.clear();
    }
    if (mode == "remove") {
        removeAll(items, match.items);
        removeAll(handles, match.handles);
    } else {
        addUnique(items, match.items);
        addUnique(handles, match.handles);
    }
    state.itemSelection() = std::move(items);
    state.cadSelection = std::move(handles);
    // These single picks belong to the earlier selection; left set, they would stand beside the
    // new one.
    state.selectedMapLayer.reset();
    state.selectedCadText.reset();
    state.activeVertex.reset();
    // Counted from the merged selection, not from the match: after "remove" it is what is left.
    const std::size_t count = state.itemSelection().size() + state.cadSelection.size();
    state.setStatusHint(QString::fromUtf8("নির্বাচিত ") +
                        QString::fromStdString(formatBengaliDigits(count)) +
                        QString::fromUtf8("টি · Style দিয়ে বদলান · ESC দিয়ে ছাড়ুন"));
    state.update();
    state.repaint();
}

namespace {

// Builds a combo box that writes the chosen value into `*value` and then calls `changed`. The box
// keeps the raw pointer, so the string has to outlive it; the dialog passes fields of its shared
// criteria.
QComboBox* choiceBox(const char* key, const std::vector<QuickSelectChoice>& choices,
                     std::string* value, const std::function<void()>& changed) {
    auto* box = new QComboBox;
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    for (const QuickSelectChoice& choice : choices) {
        box->addItem(choice.label, QString::fromStdString(choice.value));
        // Shows the entry that equals the current value. If none does, the box stays on its first
        // entry while `*value` keeps its old content.
        if (choice.value == *value) box->setCurrentIndex(box->count() - 1);
    }
    framework::setKey(box, key);
    // Connected after the box is filled, so adding the entries and setting the first index don't
    // trigger `changed`.
    QObject::connect(box, &QComboBox::currentIndexChanged, [box, value, changed](int index) {
        if (index < 0) return;  // no value: ignored
        *value = box->itemData(index).toString().toStdString();
        changed();
    });
    return box;
}

QWidget* labelled(const char* label, QWidget* field) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new QLabel(QString::fromUtf8(label)));
    column->addWidget(field);
    return box;
}

}  // namespace

// The criteria are shared between the dialog's handlers and the step that runs after it closes,
// which is how the final choices get out of the dialog. The choice lists are taken once, before it
// opens.
framework::Future<void> quickSelect(MeasureEditorState& state) {
    auto criteria = std::make_shared<QuickSelectCriteria>();
    const auto kinds = quickSelectKindChoices(state);
    const auto layers = quickSelectLayerChoices(state);
    MeasureEditorState* statePtr = &state;
    framework::ContentBuilder builder = [criteria, kinds, layers, statePtr](QWidget*) -> QWidget* {
        auto* count = new QLabel;
        framework::setKey(count, "quick-select-count");
        // Runs the full match on each filter change, so the number shown follows the same rules as
        // the later selection.
        const auto recount = [count, criteria, statePtr] {
            count->setText(quickSelectCountText(matchByStyle(*statePtr, *criteria).count()));
        };
        auto* kind = choiceBox("quick-select-kind", kinds, &criteria->kind, recount);
        auto* layer = choiceBox("quick-select-layer", layers, &criteria->layer, recount);
        auto* visible = editorSwitchRow(QString::fromUtf8("শুধু দৃশ্যমান উপাদান"),
                                        QStringLiteral("quick-select-visible"),
                                        criteria->visibleOnly, [criteria, recount](bool on) {
                                            criteria->visibleOnly = on;
                                            recount();
                                        });
        ColourPresets presets(quickSelectColourPresets().begin(), quickSelectColourPresets().end());
        // Shown only while a colour is set; a preset or a picked colour becomes the filter's.
        auto chipRef = std::make_shared<QPointer<ColorChip>>();
        // The chip's callback needs the chip itself, which doesn't exist until the constructor
        // returns. It therefore reaches it through `chipRef`, filled right after; the QPointer
        // turns null once the chip is destroyed.
        auto* chip = new ColorChip("quick-select-colour", QString::fromUtf8("যে রং খুঁজবেন"),
                                   QString::fromUtf8(kQuickSelectStartColour), presets,
                                   [criteria, recount, chipRef](const QString& colour) {
                                       criteria->colour = colour.toLower().toStdString();
                                       if (*chipRef) (*chipRef)->setValue(colour);
                                       recount();
                                   });
        *chipRef = chip;
        // Hidden at first because the criteria start without a colour, matching the switch below,
        // which starts off.
        chip->setVisible(false);
        auto* byColour = editorSwitchRow(
            QString::fromUtf8("রং দিয়ে বাছুন"), QStringLiteral("quick-select-by-colour"), false,
            [criteria, chipRef, recount](bool on) {
                if (!*chipRef) return;
                if (on) {
                    criteria->colour = kQuickSelectStartColour;
                    (*chipRef)->setValue(QString::fromUtf8(kQuickSelectStartColour));
                } else {
                    // An empty optional switches the colour test off. Turning the switch on again
                    // starts from kQuickSelectStartColour, not from the colour picked before.
                    criteria->colour.reset();
                }
                (*chipRef)->setVisible(on);
                recount();
            });
        // The mode doesn't affect what matches, so its change needs no recount.
        auto* mode =
            choiceBox("quick-select-mode", quickSelectModeChoices(), &criteria->mode, [] {});
        auto* note = new QLabel(QString::fromUtf8(
            "ব্লক নির্বাচন করলে পুরো ব্লকটি নির্বাচিত হয়। ভেতরের লেখা বদলাতে টেক্সট প্রপার্টিজ খুলুন।"));
        note->setWordWrap(true);
        auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), false);
        framework::setKey(cancel, "quick-select-cancel");
        auto* apply =
            dialogAnswerButton(QString::fromUtf8("নির্বাচন করুন"), true, DialogButtonKind::filled);
        framework::setKey(apply, "quick-select-apply");
        DialogFrameOptions options{
            QString::fromUtf8("Quick Select · দ্রুত নির্বাচন"),
            {},
            QIcon(),
            {labelled("উপাদানের ধরন", kind), labelled("লেয়ার", layer), visible, byColour, chip,
             labelled("নির্বাচনের কাজ", mode), count, note},
            {cancel, apply}};
        options.maxWidth = 400;
        auto* frame = new DialogFrame(std::move(options));
        framework::setKey(frame, "quick-select-dialog");
        // Gives the count label its first text, since the handlers above run only on a change.
        recount();
        return frame;
    };
    // A weak pointer lets the pending answer wait without keeping the editor alive. `statePtr` is
    // used only after the lock and the mounted() test succeed.
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    return showEditorDialog(state, builder)
        .then([weak, statePtr, criteria](const std::any& answer) {
            const auto editor = weak.lock();
            if (!editor || !editor->mounted()) return;
            // The type is tested first because std::any_cast throws on a mismatch; an answer
            // without a bool, or with false, leaves the selection alone.
            if (answer.type() != typeid(bool) || !std::any_cast<bool>(answer)) return;
            // Matches afresh instead of reusing the counted result, so the indices fit the
            // document as it is now.
            applyQuickSelect(*statePtr, matchByStyle(*statePtr, *criteria), criteria->mode);
        });
}

// Replaces the item selection directly, without criteria or a mode, and leaves the active tool as
// it is.
void selectAllVisible(MeasureEditorState& state) {
    state.selectedSide.reset();
    state.selectedCadText.reset();
    auto& selection = state.itemSelection();
    selection.clear();
    const auto& items = state.editor().document.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].data.value("visible", Json()) != Json(false)) selection.push_back(i);
    }
    if (const auto model = measureCadModel(state)) {
        // A rectangle reaching 1e9 units from the origin in each direction stands for
        // "everywhere", which lets the ordinary rectangle query collect the entities.
        state.cadSelection =
            cadHandlesInRect(*model, QRectF(QPointF(-1e9, -1e9), QPointF(1e9, 1e9)), true);
    }
    // The status text is read from the state, so it has to come after both selections are set.
    state.setStatusHint(selectionStatusText(state));
    state.update();
    state.repaint();
}

}  // namespace quillmark::primer
