/*
 * Builds the menu for the current selection, and two dialogs that edit one drawn item or one
 * picked CAD text. Both dialogs follow the same path: the current values are read into a form of
 * typed strings, the fields write into that shared form, Apply closes the dialog only when the
 * form validates, and the continuation writes the form to the document. Until then nothing in the
 * document changes, so a cancelled dialog simply drops its form. Both write functions validate
 * again, record an undo step before the first change, then refresh the state and ask for the
 * autosave.
 */
#include "primer_measure/props/measure_properties.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <numbers>

#include "cad/cad_drawing_model.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "primer_measure/cadedit/cad_edit_fields.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/cadedit/measure_selection_scale.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/style/measure_dimension_styles.h"
#include "primer_measure/style/measure_style_scope.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Infinity and NaN count as unreadable, like text that does not parse. The rotation check depends
// on this, since it asks only whether a number came back, and infinity would otherwise also pass
// the "above 0" tests.
std::optional<double> readNumber(const QString& typed) {
    const auto value = parseBengaliDecimal(typed.toStdString());
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Precondition: the value is a JSON number. The callers test is_number() first, because
// get<double>() throws on a string or null.
QString numberText(const Json& value) {
    return QString::fromStdString(jsNumberText(value.get<double>()));
}

// The type is compared before the cast because any_cast throws on a mismatch. An empty answer has
// type void and so counts as not accepted, just like an explicit false.
bool accepted(const std::any& answer) {
    return answer.type() == typeid(bool) && std::any_cast<bool>(answer);
}

// A one-line field bound to `value`; a number field asks for the number keypad (a sign and a
// decimal mark included).
QWidget* boundField(const char* label, const char* key, QString* value, bool number = false) {
    // The field's change handler keeps the raw pointer `value`, so the string must outlive the
    // field. The dialogs ensure this by pointing into a form held through a shared_ptr that the
    // Apply handler also captures.
    framework::TextField* made = nullptr;
    QWidget* box = labelledField(text(label), {}, {}, key, *value, &made);
    // The hint only influences input methods such as on-screen keyboards. Other characters can
    // still be typed or pasted, which is why the form is validated on Apply.
    if (number) made->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QObject::connect(made, &QLineEdit::textChanged, [value](const QString& t) { *value = t; });
    return box;
}

}  // namespace

// editMapScale stays empty here, so the map scale entry appears only if the caller sets that
// command itself. The commands hold a pointer to `state` and must not be run after it is gone.
PropertiesMenuCommands standardPropertiesCommands(MeasureEditorState& state) {
    MeasureEditorState* s = &state;
    PropertiesMenuCommands commands;
    commands.openStyleSheet = [s] { openStyleSheet(*s); };
    commands.scaleSelection = [s] { scaleMeasureSelection(*s); };
    commands.openDimensionStyles = [s] { openDimensionStyles(*s); };
    return commands;
}

QString propertiesCountText(const MeasureEditorState& state) {
    // The three kinds of selection are simply added: two items, one CAD handle and a selected map
    // layer give 4. A picked CAD text adds nothing by itself.
    const std::size_t count =
        state.itemSelection().size() + state.cadSelection.size() + (state.selectedMapLayer ? 1 : 0);
    return QString::fromStdString(formatBengaliDigits(count)) + text("টি উপাদান নির্বাচিত");
}

// The first three entries depend only on whether their command is set; the later ones also need a
// matching selection. The order of the offer calls is the order of the rows.
std::vector<PropertiesEntry> propertiesMenuEntries(MeasureEditorState& state,
                                                   const PropertiesMenuCommands& commands) {
    std::vector<PropertiesEntry> entries;
    MeasureEditorState* s = &state;
    const auto offer = [&](const char* key, const char* title, const char* icon,
                           std::function<void()> run) {
        // An empty std::function is dropped here, because running it later would throw
        // bad_function_call.
        if (run) entries.push_back({key, text(title), std::move(run), icon});
    };
    offer("properties-style", "Style · রং / লেখা / পটভূমি", "palette", commands.openStyleSheet);
    offer("properties-scale", "Scale · factor লিখে আকার বদলান", "open_in_full",
          commands.scaleSelection);
    offer("properties-dimstyle", "DIMSTYLE · Dimension স্টাইল", "straighten",
          commands.openDimensionStyles);
    if (state.selectedCadText) {
        offer("properties-cad-text", "CAD টেক্সট প্রপার্টিজ", "text_fields",
              [s] { editCadTextProperties(*s); });
    }
    // The element dialog edits a single item, so the entry is absent for none or several. The
    // index is captured by value, fixed at the moment the menu is built.
    if (state.itemSelection().size() == 1) {
        const int index = static_cast<int>(state.itemSelection().front());
        offer("properties-element", "উপাদানের লেখা / মাপ / দৃশ্যমানতা", "edit",
              [s, index] { editElementProperties(*s, index); });
    }
    if (state.selectedMapLayer) {
        offer("properties-map-scale", "ম্যাপের স্কেল / DPI / ঘূর্ণন", "map", commands.editMapScale);
    }
    return entries;
}

framework::Future<void> openPropertiesSheet(MeasureEditorState& state,
                                            PropertiesMenuCommands commands) {
    // The count and the entries are computed once, before the sheet opens. The rows and the
    // continuation hold copies of the same list, so a row's position means the same entry in both.
    const QString count = propertiesCountText(state);
    const std::vector<PropertiesEntry> entries = propertiesMenuEntries(state, commands);
    ToolSheetBuilder builder = [count, entries](QWidget*, const std::function<void()>&) {
        std::vector<QWidget*> rows;
        auto* head = new QLabel(count);
        head->setStyleSheet(QStringLiteral("font-weight: 700;"));
        framework::setKey(head, "properties-count");
        rows.push_back(head);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto* row = new QPushButton(entries[i].title);
            row->setIcon(namedFontIcon(entries[i].icon, QColor(0x4F, 0x46, 0xE5), 20));
            row->setIconSize(QSize(20, 20));
            row->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
            framework::setKey(row, entries[i].key);
            // The row answers with its position instead of running the command itself, so the
            // command starts only after the sheet has completed and never on top of it.
            QObject::connect(row, &QPushButton::clicked,
                             [row, i] { framework::closeModal(row, i); });
            rows.push_back(row);
        }
        return rows;
    };
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    return showToolSheet(state, text(kPropertiesTitle), builder)
        .then([weak, entries](const std::any& answer) {
            // The editor may have gone away while the sheet was open, so it is locked and checked
            // before any command uses the captured state pointer. An answer that is not a size_t,
            // as when no row was chosen, runs nothing.
            const auto editor = weak.lock();
            if (!editor || !editor->mounted() || answer.type() != typeid(std::size_t)) return;
            const std::size_t i = std::any_cast<std::size_t>(answer);
            if (i < entries.size()) entries[i].run();
        });
}

// Values missing on the item are filled from the normalized drawing settings, so the dialog shows
// a value for each size even when the item stores none.
std::optional<ElementForm> elementForm(const MeasureEditorState& state, int index) {
    const auto& items = state.editor().document.items;
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return std::nullopt;
    const MeasureItem& item = items[static_cast<std::size_t>(index)];
    const Json settings = normalizeDrawingSettings(state.editor().document.drawingStyle);
    // A missing key yields JSON null, so callers treat an absent value and a stored null alike.
    const auto own = [&](const char* key) -> Json {
        auto it = item.data.find(key);
        return it == item.data.end() ? Json() : *it;
    };
    ElementForm form;
    form.isText = item.kind == "text";
    if (form.isText) {
        // A text item without stored text gives an empty box. Other kinds start from their display
        // name, which Apply then stores under "name".
        const Json value = own("text");
        form.text = value.is_null()
                        ? QString()
                        : QString::fromStdString(value.is_string() ? value.get<std::string>()
                                                                   : jsonValueText(value));
    } else {
        form.text = QString::fromStdString(itemDisplayName(item));
    }
    const Json colour = own("color").is_null() ? settings.value("lineColor", Json()) : own("color");
    form.colour = QString::fromStdString(colour.is_string() ? colour.get<std::string>()
                                                            : jsonValueText(colour));
    // Only a JSON number counts as the item's own width; a string or null falls back to the
    // settings. The font size below follows the same rule, with the settings key "fontHeightFt".
    const Json width = own("lineWidthFt");
    form.lineWidth = QString::fromStdString(runtimeDoubleText(
        width.is_number() ? width.get<double>() : settingsNumber(settings, "lineWidthFt")));
    const Json font = own("fontSizeFt");
    form.fontSize = QString::fromStdString(runtimeDoubleText(
        font.is_number() ? font.get<double>() : settingsNumber(settings, "fontHeightFt")));
    form.visible = isVisible(item);
    return form;
}

// Surrounding spaces in the colour are tolerated, short forms are not: " #1A2b3C " passes, "#FFF"
// fails. A width of 0 also fails.
bool elementFormValid(const ElementForm& form) {
    static const QRegularExpression colour(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const auto width = readNumber(form.lineWidth);
    const auto font = readNumber(form.fontSize);
    return width && *width > 0 && font && *font > 0 &&
           colour.match(form.colour.trimmed()).hasMatch();
}

bool applyElementProperties(MeasureEditorState& state, int index, const ElementForm& form) {
    auto& items = state.editor().document.items;
    // Every refusal happens before the undo step is pushed, so a rejected form leaves neither an
    // empty step in the history nor a partly changed item.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size() || !elementFormValid(form)) {
        return false;
    }
    MeasureItem& item = items[static_cast<std::size_t>(index)];
    pushMeasureUndo(state, kElementPropertiesUndo);
    // The key must match the one elementForm reads for this kind, otherwise the edit would not
    // show when the dialog is reopened.
    item.data[item.kind == "text" ? "text" : "name"] = form.text.toStdString();
    // Trimmed again because validation accepts surrounding spaces, which must not reach the stored
    // colour. All fields are written, so a colour or size that was shown from the settings becomes
    // the item's own value from here on.
    item.data["color"] = form.colour.trimmed().toStdString();
    // Dereferencing is sound only because elementFormValid has already read the same strings
    // successfully; keep that check ahead of these lines.
    item.data["lineWidthFt"] = *readNumber(form.lineWidth);
    item.data["fontSizeFt"] = *readNumber(form.fontSize);
    item.data["visible"] = form.visible;
    state.update();
    state.scheduleAutosave();
    return true;
}

framework::Future<void> editElementProperties(MeasureEditorState& state, int index) {
    const std::optional<ElementForm> start = elementForm(state, index);
    if (!start) return framework::readyFuture();
    // Shared, because the form is needed both by the dialog's widgets and by the continuation that
    // runs after the dialog has closed.
    auto form = std::make_shared<ElementForm>(*start);
    MeasureEditorState* s = &state;
    framework::ContentBuilder builder = [form, s](QWidget*) -> QWidget* {
        std::vector<QWidget*> content;
        content.push_back(boundField(form->isText ? "লেখা" : "নাম", "element-text", &form->text));
        content.push_back(boundField("রং (#RRGGBB)", "element-colour", &form->colour));
        content.push_back(
            boundField("রেখার পুরুত্ব (ফুট)", "element-line-width", &form->lineWidth, true));
        content.push_back(
            boundField("লেখার উচ্চতা (ফুট)", "element-font-size", &form->fontSize, true));
        content.push_back(editorSwitchRow(text("দৃশ্যমান"), QStringLiteral("element-visible"),
                                          form->visible, [form](bool on) { form->visible = on; }));
        auto* cancel = dialogAnswerButton(text("বাতিল"), false);
        framework::setKey(cancel, "element-cancel");
        auto* apply = dialogButton(text("প্রয়োগ"), DialogButtonKind::filled);
        framework::setKey(apply, "element-apply");
        QObject::connect(apply, &QPushButton::clicked, [form, apply, s] {
            // An invalid form keeps the dialog open, so the user can correct the typed values
            // instead of losing them.
            if (elementFormValid(*form)) {
                framework::closeModal(apply, true);
            } else {
                s->toast(text(kElementPropertiesRefused), true);
            }
        });
        auto* frame =
            new DialogFrame({text("উপাদানের প্রপার্টিজ"), {}, QIcon(), content, {cancel, apply}});
        framework::setKey(frame, "element-dialog");
        return frame;
    };
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    return showEditorDialog(state, builder).then([weak, s, index, form](const std::any& answer) {
        const auto editor = weak.lock();
        if (!editor || !editor->mounted() || !accepted(answer)) return;
        applyElementProperties(*s, index, *form);
    });
}

std::optional<CadTextForm> cadTextForm(const MeasureEditorState& state) {
    if (!state.selectedCadText) return std::nullopt;
    const auto model = measureCadModel(state);
    if (!model) return std::nullopt;
    // The lookup gives null when the model has no entity under the picked handle, for instance if
    // the pick refers to another drawing; there is then no form.
    const Json* found = model->handleIndex.find(*state.selectedCadText);
    if (!found) return std::nullopt;
    const Json& entity = *found;
    const Json record = model->withTextProperties(entity);
    CadTextForm form;
    form.handle = *state.selectedCadText;
    form.text = QString::fromStdString(model->entityText(entity));
    const Json height = record.value("height", Json());
    const Json textHeight = record.value("text_height", Json());
    // "height" wins over "text_height", and "1" stands in when neither is a number, so the height
    // field does not start out empty.
    form.height = height.is_number()       ? numberText(height)
                  : textHeight.is_number() ? numberText(textHeight)
                                           : QStringLiteral("1");
    const Json rotation = record.value("rotation", Json());
    // The record holds radians and the form shows degrees with two decimals: 0.785398 becomes
    // "45.00", and a missing rotation becomes "0.00".
    const double radians = rotation.is_number() ? rotation.get<double>() : 0;
    form.rotation = QString::fromStdString(toStringAsFixed(radians * 180 / std::numbers::pi, 2));
    return form;
}

// Rotation may be zero or negative, while height must be above zero: "-90" is a valid rotation but
// not a valid height.
bool cadTextFormValid(const CadTextForm& form) {
    const auto height = readNumber(form.height);
    return height && *height > 0 && readNumber(form.rotation).has_value();
}

bool applyCadTextProperties(MeasureEditorState& state, const CadTextForm& form) {
    auto& drawing = state.editor().cadDrawing;
    if (!drawing || !cadTextFormValid(form)) return false;
    // A true result from the guard means the drawing may not be edited. It is asked again here,
    // although the command asks before opening the dialog, so direct callers are covered too.
    if (guardReadOnlyCad(state, text(kGuardText))) return false;
    const double height = *readNumber(form.height);
    const double degrees = *readNumber(form.rotation);
    pushMeasureUndo(state, kCadTextPropertiesUndo);
    Json& stored = drawing.edit();
    // Ensures both containers are JSON objects before a handle is used as a key. Indexing an array
    // or a string by key would throw, and by then the undo step has been pushed.
    for (const char* key : {"textOverrides", "textProperties"}) {
        if (!stored[key].is_object()) stored[key] = Json::object();
    }
    stored["textOverrides"][form.handle] = form.text.toStdString();
    // Replaces the whole record for this handle. Both height keys get the same number, so a reader
    // of either one agrees. Height 2.5 and 90 degrees store 2.5, 2.5 and about 1.5708.
    stored["textProperties"][form.handle] = Json{{"height", height},
                                                 {"text_height", height},
                                                 {"rotation", degrees * std::numbers::pi / 180}};
    ++state.cadRevision;
    state.update();
    state.scheduleAutosave();
    return true;
}

framework::Future<void> editCadTextProperties(MeasureEditorState& state) {
    // Asked before the form is built, so a read-only drawing never shows a dialog whose Apply
    // would be refused.
    if (guardReadOnlyCad(state, text(kGuardText))) return framework::readyFuture();
    const std::optional<CadTextForm> start = cadTextForm(state);
    if (!start) return framework::readyFuture();
    auto form = std::make_shared<CadTextForm>(*start);
    MeasureEditorState* s = &state;
    framework::ContentBuilder builder = [form, s](QWidget*) -> QWidget* {
        std::vector<QWidget*> content;
        content.push_back(new QLabel(text("লেখা")));
        // The text can span several lines, so it needs its own widget and handler instead of
        // boundField. The change signal carries no text, hence the read back from the field.
        auto* field = new QPlainTextEdit;
        field->setPlainText(form->text);
        // Tab moves on to the height field instead of inserting a tab character into the CAD text.
        field->setTabChangesFocus(true);
        // Caps the box at about three lines, so long text scrolls inside it instead of stretching
        // the dialog. With a line spacing of 16 the limit is 62 pixels.
        field->setMaximumHeight(field->fontMetrics().lineSpacing() * 3 + 14);
        framework::setKey(field, "cad-text-field");
        QObject::connect(field, &QPlainTextEdit::textChanged,
                         [form, field] { form->text = field->toPlainText(); });
        content.push_back(field);
        content.push_back(
            boundField("উচ্চতা (টেমপ্লেটের মূল এককে)", "cad-text-height", &form->height, true));
        content.push_back(boundField("ঘূর্ণন (ডিগ্রি)", "cad-text-rotation", &form->rotation, true));
        content.push_back(
            new NoteBox(text("ব্লকের লেখা হলে একই ব্লকের সব কপিতে পরিবর্তন প্রযোজ্য হবে।")));
        auto* cancel = dialogAnswerButton(text("বাতিল"), false);
        framework::setKey(cancel, "cad-text-cancel");
        auto* apply = dialogButton(text("প্রয়োগ"), DialogButtonKind::filled);
        framework::setKey(apply, "cad-text-apply");
        QObject::connect(apply, &QPushButton::clicked, [form, apply, s] {
            if (cadTextFormValid(*form)) {
                framework::closeModal(apply, true);
            } else {
                s->toast(text(kCadTextPropertiesRefused), true);
            }
        });
        auto* frame =
            new DialogFrame({text("টেক্সট প্রপার্টিজ"), {}, QIcon(), content, {cancel, apply}});
        framework::setKey(frame, "cad-text-dialog");
        return frame;
    };
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    // The handle travels inside the form, so the edit goes to the text the dialog was opened for,
    // even if the pick in the state has changed since.
    return showEditorDialog(state, builder).then([weak, s, form](const std::any& answer) {
        const auto editor = weak.lock();
        if (!editor || !editor->mounted() || !accepted(answer)) return;
        applyCadTextProperties(*s, *form);
    });
}

}  // namespace quillmark::primer
