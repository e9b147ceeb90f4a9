/*
 * Turns three user commands, on a CAD text, a layer and the drawing unit, into small overrides
 * stored beside the drawing's records. Each command checks the read-only guard, shows a dialog or
 * prompt, and hands the answer to an apply function that checks again, so the apply functions can
 * also be called directly. An apply function finishes its checks before it pushes the undo step
 * and writes only afterwards, so a refused edit leaves no step behind. The two dialogs answer only
 * yes or no; the edited values travel in a heap object shared by dialog and command. Continuations
 * hold the editor weakly and look again whether it is mounted, since it may close while a question
 * is open.
 */
#include "primer_measure/cadedit/measure_cad_properties.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <memory>

#include "cad/cad_object_list.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "primer_measure/cadedit/cad_edit_fields.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/partition/editor_sheets.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_controls.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// Gives the named override map inside the stored drawing, for writing. A missing key comes into
// being as null through operator[], and null or any other non-object is replaced by an empty map.
// The drawing must exist, which callers check first. Write through the reference at once:
// ordered_json keeps its members in a vector, so adding another key to the drawing can move this
// one.
Json& editMap(MeasureEditor& editor, const char* key) {
    Json& map = editor.cadDrawing.edit()[key];
    if (!map.is_object()) map = Json::object();
    return map;
}

// Shortens a text for the list: "A\nB\nC" becomes "A\nB", while a text of one or two lines comes
// back whole because mid() stops at the end of the list.
QString firstTwoLines(const std::string& text) {
    const QStringList lines = QString::fromStdString(text).split('\n');
    return lines.mid(0, 2).join('\n');
}

}  // namespace

// Walks the model's records once. A record is held either packed or as a JSON map, and both forms
// yield a candidate whose handle string is the key its replacement is stored under in
// "textOverrides".
std::vector<CadTextCandidate> cadTextCandidates(const MeasureEditorState& state) {
    std::vector<CadTextCandidate> candidates;
    auto model = measureCadModel(state);
    if (!model) return candidates;
    for (const cad::CadRecordRef& entry : model->records) {
        // A packed text is read from its fields; the other packed records hold no text.
        if (const cad::CadPackedText* text = entry.packedText()) {
            candidates.push_back({std::to_string(text->handle),
                                  firstTwoLines(model->entityText(entry)),
                                  QString::fromStdString(model->layerNameOf(entry))});
            continue;
        }
        if (!entry.mapRecord()) continue;
        const Json& record = *entry.mapRecord();
        // A record without "entity" gives null here, which equals none of the three names, so it
        // is skipped instead of throwing.
        const Json kind = record.value("entity", Json());
        if (kind != "TEXT" && kind != "MTEXT" && kind != "ATTRIB") continue;
        candidates.push_back({cad::cadHandleKey(record.value("handle", Json())),
                              firstTwoLines(model->entityText(record)),
                              QString::fromStdString(model->layerNameOf(record))});
    }
    return candidates;
}

// The unchanged text is tested before the guard, so confirming a prompt without typing adds no
// undo step and brings up no read-only message.
bool applyCadTextEdit(MeasureEditorState& state, const std::string& handle, const QString& text,
                      const QString& shownText) {
    MeasureEditor& editor = state.editor();
    if (!editor.cadDrawing || text == shownText) return false;
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardText))) return false;
    pushMeasureUndo(state, kCadTextUndoLabel);
    // The record keeps its own text; only the entry under its handle changes, so a second edit of
    // the same text overwrites the first replacement.
    editMap(editor, "textOverrides")[handle] = text.toStdString();
    // The model is rebuilt on a new revision; without this the drawing would go on showing the
    // text from before the edit.
    ++state.cadRevision;
    state.update();
    state.scheduleAutosave();
    return true;
}

// Three ways lead on from here: a given handle goes straight to the prompt, a drawing without
// texts ends in the toast, and otherwise `choose` picks the handle. With texts but no `choose`,
// nothing happens.
framework::Future<void> editCadText(
    MeasureEditorState& state, std::optional<std::string> handle,
    std::function<framework::Future<std::optional<std::string>>(std::vector<CadTextCandidate>)>
        choose) {
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardText))) return framework::readyFuture();
    if (!state.editor().cadDrawing) return framework::readyFuture();
    const std::vector<CadTextCandidate> candidates = cadTextCandidates(state);
    MeasureEditorState* statePtr = &state;
    std::weak_ptr<MeasureEditor> weakEditor = state.editorPtr();
    // Asks for the text of the chosen entity and stores it.
    auto prompt = [statePtr, weakEditor, candidates](const std::string& chosen) {
        // Needed on entry as well as after the prompt: when a chooser comes first, the editor may
        // have closed before its answer arrives. The raw state pointer is used only after this
        // kind of check has passed.
        auto editor = weakEditor.lock();
        if (!editor || !editor->mounted()) return framework::readyFuture();
        QString shown;
        // A handle that is not among the candidates leaves `shown` blank; a blank answer then
        // counts as unchanged.
        for (const CadTextCandidate& c : candidates) {
            if (c.handle == chosen) shown = c.text;
        }
        return promptProjectName(editor, QString::fromUtf8(kCadTextUndoLabel), shown)
            .then([statePtr, weakEditor, chosen, shown](const std::optional<QString>& text) {
                auto editor = weakEditor.lock();
                // No value means the prompt was cancelled. An empty string is a value and goes on
                // to be stored.
                if (!text || !editor || !editor->mounted()) return;
                applyCadTextEdit(*statePtr, chosen, *text, shown);
            });
    };
    if (handle) return prompt(*handle);
    if (candidates.empty()) {
        state.toast(QString::fromUtf8(kNoEditableCadText), false);
        return framework::readyFuture();
    }
    if (!choose) return framework::readyFuture();
    return choose(candidates).then([prompt](const std::optional<std::string>& chosen) {
        if (chosen) prompt(*chosen);
    });
}

// Collects the dialog's starting values from the model, so earlier colour and visibility edits are
// already reflected in them.
std::optional<CadLayerForm> cadLayerForm(const MeasureEditorState& state, const Json& layerRecord) {
    auto model = measureCadModel(state);
    if (!model) return std::nullopt;
    CadLayerForm form;
    const Json name = layerRecord.value("name", Json(""));
    // A name that is not a string is used in its JSON form, so the number 7 reads "7". The result
    // is also the key for the colour, visibility and entity lookups below.
    form.name = QString::fromStdString(name.is_string() ? name.get<std::string>() : name.dump());
    const std::string key = form.name.toStdString();
    const Json& colours = model->edits.layerColors;
    if (auto own = colours.find(key); own != colours.end() && own->is_string()) {
        form.colourText = QString::fromStdString(own->get<std::string>());
    } else {
        // What an entity coloured by its layer shows.
        const Json probe = {
            {"entity", "LINE"}, {"color", 256}, {"layer", layerRecord.value("handle", Json())}};
        // The probe's colour 256 is DXF's BYLAYER, so the model has to resolve the colour through
        // the layer handle the probe carries. No such line is added to the drawing.
        form.colourText = QString::fromStdString(colorToHex(model->entityColor(probe)));
    }
    form.visible = !model->isLayerHidden(key);
    for (const cad::CadRecordRef& record : model->records) {
        const Json* map = record.mapRecord();
        // Records without a JSON map count as entities; those with one count only if they have an
        // "entity" key, which keeps other kinds of records out of the number.
        if ((!map || map->contains("entity")) && model->layerNameOf(record) == key) {
            ++form.entityCount;
        }
    }
    return form;
}

// The anchors demand the whole text: " #4F46E5 " passes once trimmed, while "#FFF" and "4F46E5"
// fail. The caller's text stays untrimmed, so whoever stores it must trim it too.
bool isLayerColourText(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return pattern.match(text.trimmed()).hasMatch();
}

// Carries the finished widgets into the constructor. The base class needs its options before any
// member exists, so the fields are built first and their pointers kept here.
struct CadLayerPropertiesDialog::Parts {
    DialogFrameOptions options;
    QLineEdit* colour = nullptr;
    kit::ToggleSwitch* visible = nullptr;
};

// Delegates so that buildParts runs exactly once and the same widgets serve both the frame's
// options and the accessors.
CadLayerPropertiesDialog::CadLayerPropertiesDialog(std::shared_ptr<CadLayerForm> form,
                                                   std::int64_t drawingUnitCode,
                                                   std::function<void()> refused, QWidget* parent)
    : CadLayerPropertiesDialog(buildParts(form, drawingUnitCode, std::move(refused)),
                               parent) {}

CadLayerPropertiesDialog::CadLayerPropertiesDialog(const std::shared_ptr<Parts>& parts,
                                                   QWidget* parent)
    : DialogFrame(parts->options, parent), colour_(parts->colour), visible_(parts->visible) {
    framework::setKey(this, "cad-layer-dialog");
}

// Builds the contents with handlers that share ownership of `form`, so it outlives the caller's
// scope and still holds the last values after the dialog has closed.
std::shared_ptr<CadLayerPropertiesDialog::Parts> CadLayerPropertiesDialog::buildParts(
    const std::shared_ptr<CadLayerForm>& form, std::int64_t drawingUnitCode,
    std::function<void()> refused) {
    auto parts = std::make_shared<CadLayerPropertiesDialog::Parts>();
    framework::TextField* colour = nullptr;
    auto* colourField = labelledField(QString::fromUtf8("লেয়ারের রং (#RRGGBB)"), {}, {},
                                      "cad-layer-colour", form->colourText, &colour);
    // textEdited reports the user's typing, not text set by code. The raw text is kept, even when
    // half typed, and is judged only on apply.
    QObject::connect(colour, &QLineEdit::textEdited,
                     [form](const QString& text) { form->colourText = text; });
    parts->colour = colour;
    // "দৃশ্যমান" as a titled on/off switch.
    auto* visible = new QWidget;
    auto* visibleLine = new QHBoxLayout(visible);
    visibleLine->setContentsMargins(0, 0, 0, 0);
    visibleLine->addWidget(new QLabel(QString::fromUtf8("দৃশ্যমান")), 1);
    auto* toggle = new kit::ToggleSwitch(form->visible, QColor(0x4F, 0x46, 0xE5));
    toggle->setAccessibleName(QString::fromUtf8("দৃশ্যমান"));
    framework::setKey(toggle, "cad-layer-visible");
    // Form and switch are set together, so the state on show is the one that apply will store.
    toggle->setOnToggle([form, toggle](bool on) {
        form->visible = on;
        toggle->setOn(on);
    });
    visibleLine->addWidget(toggle);
    parts->visible = toggle;
    auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), false);
    framework::setKey(cancel, "cad-layer-cancel");
    // A plain button rather than an answer button, because this one must be able to refuse and
    // leave the dialog open.
    auto* apply = dialogButton(QString::fromUtf8("প্রয়োগ"), DialogButtonKind::filled);
    framework::setKey(apply, "cad-layer-apply");
    QObject::connect(apply, &QPushButton::clicked, [form, apply, refused = std::move(refused)] {
        if (isLayerColourText(form->colourText)) {
            framework::closeModal(apply, true);
        } else if (refused) {
            refused();
        }
    });
    // With 12 entities and unit code 6 this reads "12টি CAD উপাদান · মূল একক 6".
    const QString line = QString::number(form->entityCount) +
                         QString::fromUtf8("টি CAD উপাদান · মূল একক ") +
                         QString::number(drawingUnitCode);
    parts->options = {QString::fromUtf8("লেয়ার প্রপার্টিজ · ") + form->name,
                      {},
                      QIcon(),
                      {dialogText(line), colourField, visible},
                      {cancel, apply}};
    return parts;
}

framework::Future<void> editCadLayer(MeasureEditorState& state, const Json& layerRecord) {
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardLayer))) return framework::readyFuture();
    const std::optional<CadLayerForm> start = cadLayerForm(state, layerRecord);
    if (!start) return framework::readyFuture();
    // Copied to the heap because the dialog and the continuation both use it after this function
    // has returned.
    auto form = std::make_shared<CadLayerForm>(*start);
    // The drawing can be dereferenced because a form was obtained, which needs one. The code comes
    // from the drawing's source, so a unit override kept in the project does not show in this
    // dialog.
    const std::int64_t insUnits =
        cad::insUnits(state.editor().cadDrawing->value("source", Json::object()));
    MeasureEditorState* statePtr = &state;
    framework::ContentBuilder builder = [form, insUnits, statePtr](QWidget*) -> QWidget* {
        return new CadLayerPropertiesDialog(form, insUnits, [statePtr] {
            statePtr->toast(QString::fromUtf8(kLayerColourRefused), true);
        });
    };
    std::weak_ptr<MeasureEditor> weakEditor = state.editorPtr();
    return showEditorDialog(state, builder).then([weakEditor, statePtr, form](std::any answer) {
        const auto editor = weakEditor.lock();
        // The type is tested before the cast, so a dialog that ends without a bool answer counts
        // as cancelled instead of throwing bad_any_cast.
        const bool confirmed = answer.type() == typeid(bool) && std::any_cast<bool>(answer);
        if (!confirmed || !editor || !editor->mounted()) return;
        applyCadLayerProperties(*statePtr, form->name, form->colourText, form->visible);
    });
}

// Trims and checks the colour itself, since the form holds it as typed and a caller need not come
// through the dialog.
bool applyCadLayerProperties(MeasureEditorState& state, const QString& name,
                             const QString& colourText, bool visible) {
    MeasureEditor& editor = state.editor();
    if (!editor.cadDrawing) return false;
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardLayer))) return false;
    const QString colour = colourText.trimmed();
    if (!isLayerColourText(colour)) {
        state.toast(QString::fromUtf8(kLayerColourRefused), true);
        return false;
    }
    pushMeasureUndo(state, kCadLayerUndoLabel);
    // Both maps are keyed by layer name and both are written even if only one value differs.
    // Changing just the visibility therefore also stores the shown colour as the layer's own.
    editMap(editor, "layerColors")[name.toStdString()] = colour.toStdString();
    editMap(editor, "visibility")[name.toStdString()] = visible;
    ++state.cadRevision;
    state.update();
    state.scheduleAutosave();
    return true;
}

// The codes are those of the DXF variable $INSUNITS. The list sets the order of the drop-down and
// also decides which codes drawingUnitStartCode accepts.
const std::vector<DrawingUnitChoice>& offeredDrawingUnits() {
    static const std::vector<DrawingUnitChoice> units = {
        {2, "ফুট"}, {6, "মিটার"}, {1, "ইঞ্চি"}, {4, "মিলিমিটার"}, {5, "সেন্টিমিটার"}, {10, "ইয়ার্ড"}};
    return units;
}

// The result is always an offered code, which the drop-down relies on. With no override and a
// drawing code of 0, the answer is 2 (foot) at exactly 1 foot per pixel and 6 (metre) otherwise.
std::int64_t drawingUnitStartCode(const MeasureEditorState& state) {
    const MeasureEditor& editor = state.editor();
    std::int64_t code = 0;
    const Json& project = editor.document.projectMap;
    auto override = project.is_object() ? project.find("cadUnitCodeOverride") : project.end();
    // A numeric override wins even when its code is not offered: 3 goes to the foot or metre
    // fallback below, not back to the drawing's own code.
    if (project.is_object() && override != project.end() && override->is_number()) {
        code = override->get<std::int64_t>();
    } else if (editor.cadDrawing) {
        code = cad::insUnits(editor.cadDrawing->value("source", Json::object()));
    }
    for (const DrawingUnitChoice& unit : offeredDrawingUnits()) {
        if (unit.code == code) return code;
    }
    return editor.document.feetPerPixel == 1 ? 2 : 6;
}

// Writes to the document and the map layers but not to the CAD drawing, which is why the CAD
// revision stays as it is.
bool applyTemplateUnit(MeasureEditorState& state, std::int64_t code, double feetPerUnit) {
    MeasureEditor& editor = state.editor();
    if (!editor.cadDrawing) return false;
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardUnit))) return false;
    // The finite test catches NaN, which `<= 0` alone would let through, and infinity, which would
    // shrink the maps to nothing.
    if (!std::isfinite(feetPerUnit) || feetPerUnit <= 0) return false;
    pushMeasureUndo(state, kDrawingUnitUndoLabel);
    const double old = editor.document.feetPerPixel;
    // Without a scale before, the maps have no size in feet to keep.
    if (std::isfinite(old) && old > 0) {
        // Must be worked out before feetPerPixel is overwritten. Going from 1 to 3.28084 feet per
        // pixel gives about 0.3048, so a map drawn 1000 wide becomes 304.8 wide and still spans
        // 1000 feet.
        const double ratio = old / feetPerUnit;
        for (MeasureMapLayer& layer : editor.mapLayers) {
            layer.drawWidth *= ratio;
            layer.drawHeight *= ratio;
        }
    }
    editor.document.feetPerPixel = feetPerUnit;
    // Assigning by key throws on a JSON array or number, so anything but an object is replaced
    // first.
    if (!editor.document.projectMap.is_object()) editor.document.projectMap = Json::object();
    editor.document.projectMap["cadUnitCodeOverride"] = code;
    state.update();
    state.scheduleAutosave();
    return true;
}

}  // namespace quillmark::primer

namespace quillmark::primer {

namespace {

QComboBox* unitChoiceFor(const std::shared_ptr<std::int64_t>& chosen) {
    // The six units in one drop-down, by name, holding their codes.
    auto* units = new QComboBox;
    framework::setKey(units, "cad-unit-choice");
    for (const DrawingUnitChoice& unit : offeredDrawingUnits()) {
        // Stored explicitly as qlonglong to match the toLongLong() that reads it back, whatever
        // type int64_t is on the platform.
        units->addItem(QString::fromUtf8(unit.name), QVariant::fromValue<qlonglong>(unit.code));
        // Qt selects the first item added to an empty box, so a code outside the list would show
        // the first unit while `*chosen` kept the other code. The caller avoids this by starting
        // from an offered one.
        if (unit.code == *chosen) units->setCurrentIndex(units->count() - 1);
    }
    // Connected after the items are filled in, so that selecting the start unit does not write to
    // `*chosen`. The index is -1 when nothing is selected, and the last code is then kept.
    QObject::connect(units, &QComboBox::currentIndexChanged, [chosen, units](int index) {
        if (index >= 0) *chosen = units->itemData(index).toLongLong();
    });
    return units;
}

DialogFrameOptions unitDialogOptions(QComboBox* units) {
    // Only the size changes: the user is told the coordinates stay as the drawing has them.
    QWidget* note =
        dialogText(QString::fromUtf8("টেমপ্লেটে ব্যবহৃত আসল একক বাছুন। স্থানাঙ্ক অপরিবর্তিত থাকবে; "
                                     "মৌজা ম্যাপের বাস্তব স্কেল মিলিয়ে আকার "
                                     "ঠিক হবে।"));
    framework::setKey(note, "cad-unit-note");
    auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), false);
    framework::setKey(cancel, "cad-unit-cancel");
    // Can answer directly, unlike the layer dialog's apply button, because a choice from a fixed
    // list needs no check.
    auto* apply = dialogAnswerButton(QString::fromUtf8("প্রয়োগ"), true, DialogButtonKind::filled);
    framework::setKey(apply, "cad-unit-apply");
    return {QString::fromUtf8("টেমপ্লেটের মূল একক"), {}, QIcon(), {units, note}, {cancel, apply}};
}

}  // namespace

// Creates the drop-down first and passes it on, so the frame's contents and unitChoice() refer to
// the same widget.
TemplateUnitDialog::TemplateUnitDialog(std::shared_ptr<std::int64_t> chosen, QWidget* parent)
    : TemplateUnitDialog(unitChoiceFor(chosen), parent) {}

TemplateUnitDialog::TemplateUnitDialog(QComboBox* units, QWidget* parent)
    : DialogFrame(unitDialogOptions(units), parent), units_(units) {
    framework::setKey(this, "cad-unit-dialog");
}

framework::Future<void> editDrawingUnit(MeasureEditorState& state) {
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardUnit))) return framework::readyFuture();
    if (!state.editor().cadDrawing) return framework::readyFuture();
    auto chosen = std::make_shared<std::int64_t>(drawingUnitStartCode(state));
    framework::ContentBuilder builder = [chosen](QWidget*) -> QWidget* {
        return new TemplateUnitDialog(chosen);
    };
    MeasureEditorState* statePtr = &state;
    std::weak_ptr<MeasureEditor> weakEditor = state.editorPtr();
    return showEditorDialog(state, builder).then([weakEditor, statePtr, chosen](std::any answer) {
        const auto editor = weakEditor.lock();
        const bool confirmed = answer.type() == typeid(bool) && std::any_cast<bool>(answer);
        if (!confirmed || !editor || !editor->mounted()) return;
        // A code with no known length in feet changes nothing, since there would be no factor to
        // scale the maps by.
        if (const std::optional<double> feet = cad::feetPerCadUnit(*chosen)) {
            applyTemplateUnit(*statePtr, *chosen, *feet);
        }
    });
}

}  // namespace quillmark::primer
