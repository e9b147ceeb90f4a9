/*
 * Runs the symbol settings dialog and applies its answer, either to the symbol tool for placing
 * new symbols or to the symbols already selected. Stored settings become a shared dialog state of
 * mostly text, the widgets edit that state, and confirming parses it back into a settings map.
 * Widgets do not update one another: a choice writes the state and then runs a shared list of
 * refreshers that redraw from it. Cancelling yields no result, and both callers then leave the
 * document and tool as they were.
 */
#include "primer_measure/style/measure_symbol_settings.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "primer_measure/cadedit/cad_edit_fields.h"
#include "primer_measure/document/measure_colour_picker.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_symbols.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/style/measure_item_styles.h"
#include "primer_measure/style/symbol_tile.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// Returns null for a missing key or a map that is not an object, but a key stored as JSON null
// gives a pointer to that null value. The pointer leads into the map and lasts only while the map
// is unchanged.
const Json* valueOf(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

// Accepts strings only: a number stored under the key gives the fallback, unlike textFormOr, which
// turns it into text.
std::string textOr(const Json& map, const char* key, const std::string& fallback) {
    const Json* value = valueOf(map, key);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

// A stored value in its text form (a number stays the number it was); the fallback only when
// the key is missing or null.
std::string textFormOr(const Json& map, const char* key, const std::string& fallback) {
    // A stored empty string counts as a value, so a label that was cleared does not bring the
    // fallback back.
    const Json* value = valueOf(map, key);
    return value && !value->is_null() ? jsonValueText(*value) : fallback;
}

// Numbers kept as text are not parsed: a sizeFt of "12" gives the fallback, while 12 gives 12.
double numberOr(const Json& map, const char* key, double fallback) {
    const Json* value = valueOf(map, key);
    return value && value->is_number() && std::isfinite(value->get<double>()) ? value->get<double>()
                                                                              : fallback;
}

// The dialog's "interests" glyph, indigo on the header's pale square.
QIcon symbolDialogIcon() {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFontIcon(painter, ToolIcon{0xE7C8, "interests", false}, QRectF(2, 2, 36, 36),
                  QColor(0x4F, 0x46, 0xE5));
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

// The fallback handed to the hex parser when the tiles are coloured.
const QColor kDefaultRed(0xDC, 0x26, 0x26);

}  // namespace

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// The names are UTF-8 and the hex values plain Latin-1, which is why the dialog converts the two
// differently.
const std::vector<std::pair<const char*, const char*>>& symbolColours() {
    static const std::vector<std::pair<const char*, const char*>> colours{
        {"লাল", "#dc2626"},    {"নীল", "#2563eb"},  {"সবুজ", "#16a34a"},   {"হলুদ", "#facc15"},
        {"গোলাপি", "#ec4899"}, {"কমলা", "#ea580c"}, {"বেগুনি", "#9333ea"}, {"আকাশি", "#06b6d4"},
        {"কালো", "#111827"},   {"সাদা", "#ffffff"},
    };
    return colours;
}

SymbolDialogState symbolDialogState(const Json& settings, const Json& drawingSettings) {
    // The colour for settings without one of their own: the drawing's line colour, else the
    // default settings' line colour, else black.
    const std::string lineColour = textOr(
        drawingSettings, "lineColor", textOr(drawingSettingsDefaults(), "lineColor", "#000000"));
    SymbolDialogState dialog;
    dialog.symbol = textFormOr(settings, "symbol", "arrow");
    dialog.colour = textFormOr(settings, "color", lineColour);
    // Shown in Bengali digits like every number on screen; the check reads either form back.
    dialog.sizeText = QString::fromStdString(
        formatBengaliDigits(trimNumberText(numberOr(settings, "sizeFt", kDefaultSymbolSizeFt), 2)));
    dialog.rotationText = QString::fromStdString(
        formatBengaliDigits(trimNumberText(numberOr(settings, "rotation", 0), 1)));
    dialog.labelText = QString::fromStdString(textFormOr(settings, "label", ""));
    return dialog;
}

// Checks size before rotation and stops at the first failure, so one message is shown at a time.
// On failure the entered texts stay untouched and the error is set in the dialog state for the
// next refresh to display.
std::optional<Json> confirmSymbolDialog(SymbolDialogState& dialog) {
    const std::optional<double> size = parseBengaliDecimal(dialog.sizeText.toStdString());
    // Zero and negative sizes fail, while a size exactly equal to kMaxSymbolSizeFt passes.
    if (!size || !std::isfinite(*size) || !(*size > 0) || *size > kMaxSymbolSizeFt) {
        dialog.error = QString::fromUtf8(kSymbolBadSize);
        return std::nullopt;
    }
    // Any finite angle is accepted, so -90 and 450 are both kept as typed, without wrapping into
    // one turn.
    const std::optional<double> rotation = parseBengaliDecimal(dialog.rotationText.toStdString());
    if (!rotation || !std::isfinite(*rotation)) {
        dialog.error = QString::fromUtf8(kSymbolBadRotation);
        return std::nullopt;
    }
    // Clears the message left by an earlier failed attempt.
    dialog.error.reset();
    // Each inner pair starts with a string, so the JSON library builds an object from the list,
    // not an array. Size and rotation go in as the parsed numbers, not as the Bengali text of the
    // fields.
    return Json{{"symbol", dialog.symbol},
                {"color", dialog.colour},
                {"sizeFt", *size},
                {"rotation", *rotation},
                {"label", dialog.labelText.trimmed().toStdString()}};
}

// Builds the dialog from top to bottom into one content list that the frame receives at the end.
// The closures share ownership of the dialog state, so it lives as long as any of them does.
QWidget* symbolDialogContent(const std::shared_ptr<SymbolDialogState>& dialog,
                             const QString& buttonText) {
    std::vector<QWidget*> content;
    // Held by shared pointer because the click handlers run after this function has returned, and
    // because entries are still added after the first handlers have captured the list.
    auto refreshers = std::make_shared<std::vector<std::function<void()>>>();
    // The entries in the list must not capture this closure themselves: it owns the list, and the
    // resulting cycle would keep both alive for good.
    const auto refresh = [refreshers] {
        for (const auto& one : *refreshers) one();
    };
    // Parsed anew at each call, so a refresh picks up the colour chosen last.
    const auto colourOf = [dialog] { return parseHexColor(Json(dialog->colour), kDefaultRed); };

    // The catalogue under its group names, each symbol drawn in the chosen colour; the chosen
    // symbol's tile marked.
    for (const auto& [group, entries] : symbolGroups()) {
        auto* heading = new QLabel(QString::fromStdString(group));
        heading->setFont(kit::kitFont(12, 600));
        heading->setStyleSheet(QStringLiteral("color: #8B98AC;"));
        content.push_back(heading);
        auto* box = new QWidget;
        auto* wrap = new kit::WrapLayout(box, 8, 8, Qt::AlignLeft);
        wrap->setContentsMargins(0, 0, 0, 8);
        for (const SymbolDefinition* entry : entries) {
            const std::string id = entry->id;
            auto* tile = new SymbolTile(*entry, colourOf(), dialog->symbol == id, {}, box);
            framework::setKey(tile, QStringLiteral("symbol-choice-") + QString::fromStdString(id));
            wrap->addWidget(tile);
            // A refresher can outlive its tile, since the list is shared; the guarded pointer
            // turns null when the tile is destroyed.
            QPointer<SymbolTile> guard = tile;
            refreshers->push_back([dialog, guard, id, colourOf] {
                if (!guard) return;
                // Run for each tile, this marks the new choice and also removes the mark from the
                // previous one.
                guard->setSelected(dialog->symbol == id);
                guard->setColour(colourOf());
            });
            QObject::connect(tile, &QAbstractButton::clicked, tile, [dialog, id, refresh] {
                // Stored before the refresh, which compares each tile's id with this value.
                dialog->symbol = id;
                refresh();
            });
        }
        content.push_back(box);
    }

    // The colour row: the default presets and the own colour from the picker.
    ColourPresets presets;
    for (const auto& [name, hex] : symbolColours()) {
        presets.emplace_back(QString::fromUtf8(name), QString::fromLatin1(hex));
    }
    // Its choice redraws every tile in the new colour.
    auto* colourRow = new ColorChip(QStringLiteral("symbol-colour"), QString::fromUtf8("চিহ্নের রং"),
                                    QString::fromStdString(dialog->colour), std::move(presets),
                                    [dialog, refresh](const QString& value) {
                                        dialog->colour = value.toStdString();
                                        refresh();
                                    });
    content.push_back(colourRow);
    QPointer<ColorChip> colourGuard = colourRow;
    // Sets the chip from the state as well, so the state remains the one source for the colour
    // shown.
    refreshers->push_back([dialog, colourGuard] {
        if (colourGuard) colourGuard->setValue(QString::fromStdString(dialog->colour));
    });

    // labelledField hands back the text field it creates through its last argument; the three
    // pointers are used right below to attach hints and handlers.
    framework::TextField* size = nullptr;
    framework::TextField* turn = nullptr;
    framework::TextField* label = nullptr;
    content.push_back(
        new SpacedRow({labelledField(QString::fromUtf8("আকার"), {}, QString::fromUtf8("ফুট"),
                                     QStringLiteral("symbol-size"), dialog->sizeText, &size),
                       labelledField(QString::fromUtf8("ঘূর্ণন"), {}, QStringLiteral("°"),
                                     QStringLiteral("symbol-turn"), dialog->rotationText, &turn)}));
    auto* gap = new QWidget;
    gap->setFixedHeight(8);
    content.push_back(gap);
    content.push_back(labelledField(QString::fromUtf8("নিচে লেখা (ঐচ্ছিক)"), {}, {},
                                    QStringLiteral("symbol-label"), dialog->labelText, &label));
    // The hint only suggests a keyboard layout and does not limit what can be typed, so the number
    // check at confirming is still needed.
    size->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    turn->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Typing only records the text. Nothing is parsed or refreshed here, so half-typed numbers
    // raise no error, and a message already shown stays until the next confirm.
    QObject::connect(size, &QLineEdit::textChanged,
                     [dialog](const QString& text) { dialog->sizeText = text; });
    QObject::connect(turn, &QLineEdit::textChanged,
                     [dialog](const QString& text) { dialog->rotationText = text; });
    QObject::connect(label, &QLineEdit::textChanged,
                     [dialog](const QString& text) { dialog->labelText = text; });

    // The warning note stands 8 below the label field, gap and note only while there is an error.
    auto* errorGap = new QWidget;
    errorGap->setFixedHeight(8);
    framework::setKey(errorGap, "symbol-error-gap");
    content.push_back(errorGap);
    auto* error = new NoteBox(QString(), true);
    framework::setKey(error, "symbol-error");
    content.push_back(error);
    // The note and its gap are guarded like the tiles, because their refresher sits in the same
    // shared list.
    QPointer<NoteBox> errorLine = error;
    QPointer<QWidget> errorSpace = errorGap;
    refreshers->push_back([dialog, errorLine, errorSpace] {
        if (errorSpace) errorSpace->setVisible(dialog->error.has_value());
        if (!errorLine) return;
        errorLine->setVisible(dialog->error.has_value());
        // The old text is left in place when there is no error, as the note is hidden then.
        if (dialog->error) errorLine->textLabel()->setText(*dialog->error);
    });

    auto* cancel = dialogButton(QString::fromUtf8("বাতিল"));
    framework::setKey(cancel, "symbol-cancel");
    // Closes without a value, which the caller reads as no result.
    QObject::connect(cancel, &QPushButton::clicked, [cancel] { framework::closeModal(cancel); });
    auto* confirm = dialogButton(buttonText, DialogButtonKind::filled);
    framework::setKey(confirm, "symbol-confirm");
    QObject::connect(confirm, &QPushButton::clicked, [dialog, confirm, refresh] {
        // Valid input closes the dialog with the new settings as its answer; otherwise the dialog
        // stays open and the refresh brings up the message.
        if (std::optional<Json> result = confirmSymbolDialog(*dialog)) {
            framework::closeModal(confirm, *result);
        } else {
            refresh();
        }
    });

    auto* frame = new DialogFrame({QString::fromUtf8(kSymbolDialogTitle),
                                   QString::fromUtf8(kSymbolDialogSubtitle),
                                   symbolDialogIcon(),
                                   content,
                                   {cancel, confirm},
                                   380});
    framework::setKey(frame, "measure-symbol-dialog");
    // The first run hides the error note and its gap, since a new state has no error. It comes
    // after the frame is built because showing a widget that has no parent yet would open it as a
    // separate window.
    refresh();
    return frame;
}

// Resolves to the confirmed settings, or to nothing when the dialog closes without them. The given
// settings are read once here to fill the state and are not written to.
framework::Future<std::optional<Json>> showSymbolSettingsDialog(MeasureEditorState& state,
                                                          const Json& settings,
                                                          const QString& buttonText) {
    auto dialog = std::make_shared<SymbolDialogState>(
        symbolDialogState(settings, state.editor().document.drawingStyle));
    return showEditorDialog(
               state,
               [dialog, buttonText](QWidget*) { return symbolDialogContent(dialog, buttonText); })
        .then([](const std::any& answer) -> std::optional<Json> {
            // The cast matches the exact stored type, so the dialog must close with this same
            // ordered JSON type; an empty answer gives a null pointer and falls through.
            if (const Json* result = std::any_cast<Json>(&answer)) return *result;
            return std::nullopt;
        });
}

// The settings are stored before the tool is switched on and stay remembered even if the switch is
// refused. The placing hint appears only when the symbol tool really became active.
void armSymbolTool(MeasureEditorState& state, const Json& settings) {
    state.symbolSettings = settings;
    selectTool(state, MeasureEditorTool::symbol);
    if (state.tool == MeasureEditorTool::symbol)
        state.setStatusHint(QString::fromUtf8(kSymbolPlaceHint));
}

framework::Future<void> chooseSymbol(MeasureEditorState& state) {
    std::weak_ptr<MeasureEditor> weakEditor = state.editorPtr();
    MeasureEditorState* statePtr = &state;
    // The dialog opens with the settings remembered from the last placing or change, so the next
    // symbol starts from them.
    return showSymbolSettingsDialog(state, state.symbolSettings, QString::fromUtf8(kSymbolPlaceButton))
        .then([weakEditor, statePtr](const std::optional<Json>& result) {
            const auto editor = weakEditor.lock();
            // The lock has to succeed before the raw state pointer is touched, because the editor
            // may have closed while the dialog was open.
            if (!result || !editor || !editor->mounted() || statePtr->disposed()) return;
            armSymbolTool(*statePtr, *result);
            statePtr->update();
        });
}

// Remembers the result for the next placing as well as applying it to the given symbols.
void changeSymbolsTo(MeasureEditorState& state, const std::vector<std::size_t>& symbols,
                     const Json& result) {
    // Keys can only be assigned on an object, so any other stored value is replaced first.
    if (!state.symbolSettings.is_object()) state.symbolSettings = Json::object();
    // Merged key by key: the five keys from the dialog overwrite their old values, and other
    // remembered keys are kept.
    for (const auto& [key, value] : result.items()) state.symbolSettings[key] = value;
    // No earlier snapshot is handed over here, so the undo step has to be pushed before the
    // symbols change.
    pushMeasureUndo(state, kSymbolChangeUndoLabel);
    applySymbolChange(state, symbols, result);
    state.update();
    state.scheduleAutosave();
}

// One dialog serves the whole selection: the first symbol fills the fields, and the confirmed
// values go to every selected symbol. With sizes 5 and 8 selected in that order the field starts
// at 5, and confirming it unchanged passes 5 for both.
framework::Future<void> editSelectedSymbols(MeasureEditorState& state) {
    const std::vector<std::size_t> symbols = selectedSymbols(state);
    // Without a selected symbol there is no first one to read, so the call completes at once and
    // no dialog opens.
    if (symbols.empty()) return framework::readyFuture();
    const Json first = state.editor().document.items[symbols.front()].data;
    std::weak_ptr<MeasureEditor> weakEditor = state.editorPtr();
    MeasureEditorState* statePtr = &state;
    return showSymbolSettingsDialog(state, first, QString::fromUtf8(kSymbolApplyButton))
        .then([weakEditor, statePtr, symbols](const std::optional<Json>& result) {
            const auto editor = weakEditor.lock();
            if (!result || !editor || !editor->mounted() || statePtr->disposed()) return;
            changeSymbolsTo(*statePtr, symbols, *result);
        });
}

}  // namespace quillmark::primer
