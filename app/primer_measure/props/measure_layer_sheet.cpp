/*
 * Builds the sheet that lists CAD layers, map layers and drawing items, and holds the edits its
 * rows make. A control that edits in place calls one of the edit functions and then `redraw`,
 * which builds all rows again from the current state. A row that leads to another editor instead
 * closes the sheet with an action as its answer, and showLayerSheet runs that action afterwards if
 * the editor is still mounted. Edits to items and layer visibility push their undo step before
 * they write, then refresh the editor and schedule an autosave.
 */
#include "primer_measure/props/measure_layer_sheet.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <set>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/cadedit/measure_cad_properties.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/props/measure_properties.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/kit_style.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// Null for an index past the end, which makes the edits below do nothing. The pointer goes into
// the items vector and is held across pushMeasureUndo, so that call must not replace or resize the
// vector.
MeasureItem* itemAt(MeasureEditorState& state, std::size_t index) {
    auto& items = state.editor().document.items;
    return index < items.size() ? &items[index] : nullptr;
}

// The closing step of the edits that alter stored data. setItemSelected calls update() alone,
// since it touches only the selection.
void changed(MeasureEditorState& state) {
    state.update();
    state.scheduleAutosave();
}

// A missing key or a value that is not an array counts as no hidden sides. Entries that are not
// numbers are skipped, and fractions are cut off, so 2.0 and 2.7 both read as side 2.
std::vector<std::int64_t> hiddenEdges(const MeasureItem& item) {
    std::vector<std::int64_t> edges;
    const Json list = item.data.value("hiddenEdges", Json());
    if (!list.is_array()) return edges;
    for (const Json& v : list) {
        if (v.is_number()) edges.push_back(static_cast<std::int64_t>(v.get<double>()));
    }
    return edges;
}

// A plot closes back to its first point, a line does not: 4 points make 4 sides in a plot and 3 in
// a line. The n > 0 test keeps the unsigned n - 1 from wrapping round on an empty line; other
// kinds have no sides.
std::size_t sideCount(const MeasureItem& item) {
    const std::size_t n = item.points.size();
    if (item.kind == "plot") return n;
    return item.kind == "line" && n > 0 ? n - 1 : 0;
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The sheet's accent for switches and the ink of its icons.
const QColor kSwitchAccent{0x4F, 0x46, 0xE5};
constexpr int kRowIcon = 20;

QToolButton* eyeButton(const QString& key, bool open, const QString& tip) {
    auto* eye = new QToolButton;
    // An open eye, or the same eye struck through.
    eye->setIcon(namedFontIcon(open ? "visibility" : "visibility_off", kit::kSlate, kRowIcon));
    eye->setIconSize(QSize(kRowIcon, kRowIcon));
    eye->setAutoRaise(true);
    eye->setToolTip(tip);
    eye->setAccessibleName(tip);
    // The button holds no state of its own; the icon changes because the redraw after a press
    // makes a new one from the item or layer.
    eye->setCheckable(false);
    framework::setKey(eye, key);
    return eye;
}

QLabel* heading(const char* title) {
    auto* label = new QLabel(text(title));
    label->setStyleSheet(QStringLiteral("font-weight: 600; padding-top: 6px;"));
    return label;
}

// Where a row carries its icon: in front of the title, or a small one at its end.
enum class RowIcon { none, leading, trailing };

// A row with an optional leading eye, a title and subtitle, pressed as a whole; `icon` names the
// font glyph it carries.
QWidget* sheetRow(const QString& key, const QString& title, const QString& subtitle,
                  QToolButton* eye, std::function<void(QWidget*)> pressed,
                  const char* icon = nullptr, RowIcon where = RowIcon::none) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    if (eye) line->addWidget(eye);
    QString label = title;
    if (!subtitle.isEmpty()) label += QStringLiteral("\n") + subtitle;
    auto* button = new QPushButton(label);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
    framework::setKey(button, key);
    if (icon && where == RowIcon::leading) {
        button->setIcon(namedFontIcon(icon, kit::kSlate, kRowIcon));
        button->setIconSize(QSize(kRowIcon, kRowIcon));
    }
    // The button itself is passed on, so that the handler has a widget inside the sheet from which
    // to close it.
    QObject::connect(button, &QPushButton::clicked, [button, pressed] { pressed(button); });
    line->addWidget(button, 1);
    if (icon && where == RowIcon::trailing) {
        // The small mark at the row's end: a press on it opens the row as well.
        auto* end = new QToolButton;
        constexpr int small = 16;
        end->setIcon(namedFontIcon(icon, kit::kSlate, small));
        end->setIconSize(QSize(small, small));
        end->setAutoRaise(true);
        // Keyboard focus skips the mark, so tabbing stops once at the title button and not again
        // for the same action.
        end->setFocusPolicy(Qt::NoFocus);
        framework::setKey(end, key + QStringLiteral("-icon"));
        // Hands over the title button rather than the mark, so the handler gets the same widget
        // whichever of the two was pressed.
        QObject::connect(end, &QToolButton::clicked, [button, pressed] { pressed(button); });
        line->addWidget(end);
    }
    return row;
}

// An on/off switch titled `title`: a press asks for the other state.
QWidget* switchRow(const QString& key, const QString& title, bool on,
                   std::function<void(bool)> changed) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* label = new QLabel(title);
    label->setWordWrap(true);
    line->addWidget(label, 1);
    auto* toggle = new kit::ToggleSwitch(on, kSwitchAccent);
    toggle->setAccessibleName(title);
    framework::setKey(toggle, key);
    // Inside this function `changed` is the callback parameter, which hides the file's changed()
    // helper. Saving and redrawing are therefore up to the callback that the caller passes.
    toggle->setOnToggle(std::move(changed));
    line->addWidget(toggle);
    return row;
}

using SheetAction = std::function<void()>;

}  // namespace

// Without a drawing a layer counts as visible. The model's answer comes first; the stored
// visibility map is read only when there is no model.
bool cadLayerVisible(const MeasureEditorState& state, const std::string& name) {
    const auto& drawing = state.editor().cadDrawing;
    if (!drawing) return true;
    // The model knows the layers the file itself switched off or froze.
    if (const auto model = measureCadModel(state)) return !model->isLayerHidden(name);
    const Json visibility = drawing->value("visibility", Json::object());
    // Only a stored `false` hides a layer. A missing name, a null or any other value leaves it
    // visible.
    return !(visibility.is_object() && visibility.value(name, Json()) == Json(false));
}

// Returns true only when the visibility was written. With no drawing, or when the read-only guard
// stops the edit, nothing changes and the caller can skip its redraw.
bool toggleCadLayerVisibility(MeasureEditorState& state, const std::string& name) {
    auto& drawing = state.editor().cadDrawing;
    if (!drawing) return false;
    if (guardReadOnlyCad(state, text(kGuardLayer))) return false;
    // Read before the write below, which would change the answer.
    const bool wasHidden = !cadLayerVisible(state, name);
    pushMeasureUndo(state, kCadLayerVisibilityUndo);
    // Indexing creates a null entry when the key is missing; the next line turns that, or a value
    // of another type, into an empty map that can take the name.
    Json& visibility = drawing.edit()["visibility"];
    if (!visibility.is_object()) visibility = Json::object();
    // The old hidden state is the new visible state: a hidden layer has wasHidden = true and is
    // stored as visible, and a shown one is stored as false.
    visibility[name] = wasHidden;
    // toggleCadBackground raises the revision too, so both writes to the drawing in this code come
    // with a new number.
    ++state.cadRevision;
    changed(state);
    return true;
}

void toggleItemVisibility(MeasureEditorState& state, std::size_t index) {
    MeasureItem* item = itemAt(state, index);
    if (!item) return;
    const bool visible = isVisible(*item);
    pushMeasureUndo(state, kItemVisibilityUndo);
    // Writes the flag outright in both directions, so an item that had no flag gets one at its
    // first toggle.
    item->data["visible"] = !visible;
    changed(state);
}

void setItemSideLabels(MeasureEditorState& state, std::size_t index, bool on) {
    MeasureItem* item = itemAt(state, index);
    if (!item) return;
    pushMeasureUndo(state, kSideLabelsUndo);
    // Labels default to on for ordinary items and off for roads. A wish equal to the default
    // removes the key, and only a departure from it is stored: a road switched on gets `true`, and
    // switching it off again erases the key.
    if (on == !isRoad(*item)) {
        item->data.erase("showLabels");
    } else {
        item->data["showLabels"] = on;
    }
    changed(state);
}

void setSideLabelShown(MeasureEditorState& state, std::size_t index, std::size_t side, bool on) {
    MeasureItem* item = itemAt(state, index);
    if (!item) return;
    pushMeasureUndo(state, kSideLabelsUndo);
    std::vector<std::int64_t> edges = hiddenEdges(*item);
    const auto s = static_cast<std::int64_t>(side);
    // Removing the side first keeps it from being listed twice: hiding side 2 in [2, 0, 2] gives
    // [0, 2], and showing it gives [0]. The whole list is written back, so entries that
    // hiddenEdges() skipped are dropped.
    std::erase(edges, s);
    if (!on) edges.push_back(s);
    item->data["hiddenEdges"] = edges;
    changed(state);
}

// Returns the labels to their defaults by dropping the stored overrides rather than writing new
// values. Erasing a key that is absent does nothing, but the undo step is pushed even then.
void restoreItemLabels(MeasureEditorState& state, std::size_t index) {
    MeasureItem* item = itemAt(state, index);
    if (!item) return;
    pushMeasureUndo(state, kRestoreLabelsUndo);
    for (const char* key : {"nativeLabels", "hiddenEdges", "showLabels"}) item->data.erase(key);
    changed(state);
}

void setItemSelected(MeasureEditorState& state, std::size_t index, bool selected) {
    auto& selection = state.itemSelection();
    // Erased before it is added, so an index appears at most once, and selecting an item again
    // moves it to the end of the selection.
    std::erase(selection, index);
    if (selected) selection.push_back(index);
    state.update();
}

void toggleCadBackground(MeasureEditorState& state) {
    auto& drawing = state.editor().cadDrawing;
    // A stored drawing that is not a map has no flag to flip (reading it would throw).
    if (!drawing || !drawing->is_object()) return;
    const Json dark = drawing->value("darkBackground", Json(true));
    // A missing flag or one that is not a boolean counts as dark, so the first toggle then stores
    // `false`. Unlike the layer toggle, this pushes no undo step.
    drawing.edit()["darkBackground"] = !(dark.is_boolean() ? dark.get<bool>() : true);
    ++state.cadRevision;
    changed(state);
}

framework::Future<void> showLayerSheet(MeasureEditorState& state, LayerSheetCommands commands) {
    MeasureEditorState* s = &state;
    // Fills in the standard property editor when the caller gave none. This has to happen before
    // the builder below copies `commands`.
    if (!commands.editItemProperties) {
        commands.editItemProperties = [s](std::size_t item) {
            editElementProperties(*s, static_cast<int>(item));
        };
    }
    // Which item cards are open survives the sheet's redraws.
    auto expanded = std::make_shared<std::set<std::size_t>>();
    ToolSheetBuilder builder = [s, commands, expanded](QWidget*,
                                                       const std::function<void()>& redraw) {
        std::vector<QWidget*> rows;
        MeasureEditor& editor = s->editor();
        // The SheetAction parameter type matters: it turns the lambda into the exact type that the
        // final step looks for in the answer. A bare lambda passed to closeModal would arrive as
        // its own type and be ignored there.
        const auto closeWith = [](QWidget* inside, SheetAction action) {
            framework::closeModal(inside, action);
        };
        if (editor.cadDrawing) {
            rows.push_back(sheetRow(
                "layer-sheet-unit", text("CAD-এর মূল একক"), {}, nullptr,
                [s, closeWith](QWidget* w) { closeWith(w, [s] { editDrawingUnit(*s); }); },
                "straighten", RowIcon::leading));
            rows.push_back(heading("CAD লেয়ার"));
            if (const auto model = measureCadModel(*s)) {
                for (const cad::CadRecordRef& entry : model->records) {
                    // A packed record is an entity, never a layer.
                    if (!entry.mapRecord()) continue;
                    // This reference points into the model and serves this pass only. The row's
                    // handler captures it by value, so the action still has its own record after
                    // the sheet has closed.
                    const Json& record = *entry.mapRecord();
                    if (record.value("object", Json()) != "LAYER") continue;
                    const Json nameValue = record.value("name", Json(""));
                    // A name that is not a string is shown as its JSON text, so the number 7
                    // becomes "7".
                    const std::string name =
                        nameValue.is_string() ? nameValue.get<std::string>() : nameValue.dump();
                    const bool visible = !model->isLayerHidden(name);
                    const QString key =
                        QStringLiteral("cad-layer-row-") + QString::fromStdString(name);
                    auto* eye = eyeButton(key + QStringLiteral("-eye"), visible,
                                          visible ? text("লেয়ার লুকান") : text("লেয়ার দেখান"));
                    QObject::connect(eye, &QToolButton::clicked, [s, name, redraw] {
                        // A refused toggle leaves the rows as they are.
                        if (toggleCadLayerVisibility(*s, name)) redraw();
                    });
                    rows.push_back(sheetRow(
                        key, QString::fromStdString(name), text("নির্বাচন করে প্রপার্টিজ খুলুন"), eye,
                        [s, record, closeWith](QWidget* w) {
                            closeWith(w, [s, record] { editCadLayer(*s, record); });
                        },
                        "tune", RowIcon::trailing));
                }
            }
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            rows.push_back(divider);
        }
        if (!editor.mapLayers.empty()) {
            rows.push_back(heading("ম্যাপ লেয়ার"));
            for (std::size_t i = 0; i < editor.mapLayers.size(); ++i) {
                const MeasureMapLayer& layer = editor.mapLayers[i];
                const QString key = QStringLiteral("map-layer-row-%1").arg(i);
                // A map's visibility belongs to the map panel; here a row opens its scale.
                const auto open = commands.editMapScale;
                rows.push_back(sheetRow(
                    key, QString::fromStdString(layer.name), {}, nullptr,
                    [s, i, open, closeWith](QWidget* w) {
                        closeWith(w, [s, i, open] {
                            // Selected before `open` runs, so the scale editor finds this layer as
                            // the selected one. Without that command the press only selects the
                            // layer.
                            s->selectedMapLayer = i;
                            s->update();
                            if (open) open();
                        });
                    },
                    "tune", RowIcon::trailing));
            }
        }
        const auto& items = editor.document.items;
        if (items.empty()) {
            auto* hint = new QLabel(text("প্লট, লাইন বা টেক্সট তৈরি করলে এখানে পাওয়া যাবে।"));
            hint->setWordWrap(true);
            framework::setKey(hint, "layer-sheet-empty");
            rows.push_back(hint);
        }
        const Json settings = normalizeDrawingSettings(editor.document.drawingStyle);
        const double f = editor.document.feetPerPixel;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const MeasureItem& item = items[i];
            const QString key = QStringLiteral("layer-item-%1").arg(i);
            auto* card = new QFrame;
            card->setFrameShape(QFrame::StyledPanel);
            auto* column = new QVBoxLayout(card);
            column->setContentsMargins(6, 4, 6, 4);
            auto* head = new QHBoxLayout;
            auto* eye =
                eyeButton(key + QStringLiteral("-eye"), isVisible(item), text("দেখান / লুকান"));
            QObject::connect(eye, &QToolButton::clicked, [s, i, redraw] {
                toggleItemVisibility(*s, i);
                redraw();
            });
            head->addWidget(eye);
            const QString subtitle =
                isAreaItem(item)
                    ? QString::fromStdString(formatAreaLabel(settings, areaSqft(item, f)))
                    : QString::fromStdString(item.kind);
            auto* title = new QToolButton;
            title->setText(QString::fromStdString(itemDisplayName(item)) + QStringLiteral("\n") +
                           subtitle);
            title->setToolButtonStyle(Qt::ToolButtonTextOnly);
            title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            framework::setKey(title, key + QStringLiteral("-expand"));
            QObject::connect(title, &QToolButton::clicked, [expanded, i, redraw] {
                // erase() returns how many entries it removed: 1 means the card was open and is
                // now closed, 0 means it was closed and gets inserted. The set holds positions,
                // which stay right because the sheet's in-place edits neither add nor remove
                // items.
                if (!expanded->erase(i)) expanded->insert(i);
                redraw();
            });
            head->addWidget(title, 1);
            column->addLayout(head);
            if (expanded->contains(i)) {
                const auto props = commands.editItemProperties;
                if (props) {
                    column->addWidget(sheetRow(
                        key + QStringLiteral("-props"), text("প্রপার্টিজ"), {}, nullptr,
                        [i, props, closeWith](QWidget* w) {
                            closeWith(w, [i, props] { props(i); });
                        },
                        "tune", RowIcon::leading));
                }
                auto* pick = new QCheckBox(text("নির্বাচন করুন"));
                const auto& sel = s->itemSelection();
                // Set before the signal is connected. The other way round, ticking a selected item
                // here would fire the handler and ask for a redraw in the middle of building.
                pick->setChecked(std::find(sel.begin(), sel.end(), i) != sel.end());
                framework::setKey(pick, key + QStringLiteral("-select"));
                QObject::connect(pick, &QCheckBox::toggled, [s, i, redraw](bool on) {
                    setItemSelected(*s, i, on);
                    redraw();
                });
                column->addWidget(pick);
                // Other kinds have no sides to label, so their open card offers only properties,
                // selection and restore.
                if (item.kind == "plot" || item.kind == "line") {
                    column->addWidget(switchRow(key + QStringLiteral("-labels"),
                                                text("এই প্লট / লাইনের সব বাহুর লেবেল"),
                                                showsSideLabels(item), [s, i, redraw](bool on) {
                                                    setItemSideLabels(*s, i, on);
                                                    redraw();
                                                }));
                    const std::vector<std::int64_t> hidden = hiddenEdges(item);
                    for (std::size_t side = 0; side < sideCount(item); ++side) {
                        // Reads the hidden list alone, not the item's overall label switch, so a
                        // side can show as on while all labels of the item are off.
                        const bool shown =
                            std::find(hidden.begin(), hidden.end(),
                                      static_cast<std::int64_t>(side)) == hidden.end();
                        // Sides are stored from 0 but keyed and titled from 1: side 0 has the key
                        // ending "-side-1" and carries the Bengali digit for 1.
                        column->addWidget(switchRow(
                            key + QStringLiteral("-side-%1").arg(side + 1),
                            text("বাহু ") + QString::fromStdString(formatBengaliDigits(side + 1)),
                            shown, [s, i, side, redraw](bool on) {
                                setSideLabelShown(*s, i, side, on);
                                redraw();
                            }));
                    }
                }
                auto* restore = new QPushButton(text("সব লেবেল পুনরুদ্ধার"));
                framework::setKey(restore, key + QStringLiteral("-restore"));
                QObject::connect(restore, &QPushButton::clicked, [s, i, redraw] {
                    restoreItemLabels(*s, i);
                    redraw();
                });
                column->addWidget(restore);
            }
            rows.push_back(card);
        }
        return rows;
    };
    // Held weakly because the sheet may close after the editor has gone; the final step then drops
    // the action.
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    return showToolSheet(state, text(kLayerSheetTitle), builder)
        .then([weak](const std::any& answer) {
            const auto editor = weak.lock();
            // A sheet dismissed without choosing a row gives an answer of another type, and
            // nothing is run. The type test also keeps the any_cast below from throwing.
            if (!editor || !editor->mounted() || answer.type() != typeid(SheetAction)) return;
            std::any_cast<SheetAction>(answer)();
        });
}

}  // namespace quillmark::primer
