/*
 * Finds what lies under a right click and opens the sheet, dialog or command that belongs to it.
 * The press is mapped back to drawing coordinates and tested against the label boxes first, then
 * against the items. A label opens a sheet whose entries answer with an id, and that id selects
 * the next prompt or change. Overrides are kept in the item's data under "nativeLabels", by label
 * key, and each write takes an undo step first. Because answers arrive later, each flow holds a
 * guard for the state and a tracker for the item and asks both again before it acts.
 */
#include "primer_measure/plotsheet/measure_context_press.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_colour_picker.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/plotsheet/measure_plot_sheet.h"
#include "primer_measure/plotsheet/plot_display_switches.h"
#include "primer_measure/plotsheet/plotsheet_support.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/app_dialogs.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kColourDialogWidth = 380;
// A typed scale is pulled into this range and not refused: 0.05 becomes 0.1 and 25 becomes 10.
constexpr double kLabelScaleMin = 0.1;
constexpr double kLabelScaleMax = 10;

// The colours both chips of the label colour dialog offer.
const ColourPresets& labelColourPresets() {
    // Built on the first call and then shared by reference.
    static const ColourPresets presets = {
        {QStringLiteral("লাল"), QStringLiteral("#dc2626")},
        {QStringLiteral("নীল"), QStringLiteral("#2563eb")},
        {QStringLiteral("সবুজ"), QStringLiteral("#16a34a")},
        {QStringLiteral("হলুদ"), QStringLiteral("#facc15")},
        {QStringLiteral("গোলাপি"), QStringLiteral("#ec4899")},
        {QStringLiteral("কমলা"), QStringLiteral("#ea580c")},
        {QStringLiteral("বেগুনি"), QStringLiteral("#9333ea")},
        {QStringLiteral("আকাশি"), QStringLiteral("#06b6d4")},
        {QStringLiteral("কালো"), QStringLiteral("#111827")},
        {QStringLiteral("সাদা"), QStringLiteral("#ffffff")},
    };
    return presets;
}

// The left and top edges belong to the box, the right and bottom ones do not. A box from 10 with
// width 20 holds 10 but not 30, so a point on the common edge of two adjoining boxes falls into
// one of them, and a box of no width holds nothing.
bool boxHolds(const QRectF& box, MeasurePoint p) {
    return p.first >= box.left() && p.second >= box.top() && p.first < box.left() + box.width() &&
           p.second < box.top() + box.height();
}

// The item a label names, while it is still in the drawing.
std::optional<std::size_t> labelItem(const MeasureEditorState& state, const PlacedLabel& label) {
    // The index is signed, and a negative one names no item. It was recorded with the label, so it
    // is also compared with the present number of items.
    if (label.itemIndex < 0) return std::nullopt;
    const auto index = static_cast<std::size_t>(label.itemIndex);
    if (index >= state.editor().document.items.size()) return std::nullopt;
    return index;
}

// Creates the missing levels on the way down and replaces any that is not an object, while other
// properties of an existing entry stay. Setting "sz" to 2 for the key "area" ends as
// nativeLabels.area.sz = 2. Since this may already alter the item, callers take the undo step
// before calling it.
Json& overrideEntry(MeasureItem& item, const std::string& key) {
    if (!item.data.is_object()) item.data = Json::object();
    Json& labels = item.data["nativeLabels"];
    if (!labels.is_object()) labels = Json::object();
    Json& entry = labels[key];
    if (!entry.is_object()) entry = Json::object();
    return entry;
}

// A sheet entry: the title (and a subtitle) on a flat button that closes the sheet with `id`.
void addSheetEntry(std::vector<QWidget*>& elements, QWidget* context, const QString& id,
                   const QString& title, const QString& subtitle = {}) {
    auto* button = new QPushButton(title, context);
    framework::setKey(button, QStringLiteral("label-sheet-") + id);
    button->setFlat(true);
    button->setMinimumHeight(40);
    button->setStyleSheet(QStringLiteral("text-align:left;font-weight:600;"));
    // The id travels as a QString inside std::any, so whoever receives the sheet's answer must
    // cast to exactly that type.
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, id] { framework::closeModal(button, std::any(id)); });
    elements.push_back(button);
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle, context);
        sub->setObjectName(QStringLiteral("label-sheet-") + id + QStringLiteral("-subtitle"));
        sub->setWordWrap(true);
        sub->setStyleSheet(QStringLiteral("color:#64748B;"));
        elements.push_back(sub);
    }
}

}  // namespace

// Labels are tested before items, so a label lying on its plot wins over the plot. Where label
// boxes overlap, the first in the list is taken.
ContextPressHit resolveContextPress(const MeasureEditorState& state, MeasurePoint point) {
    ContextPressHit hit;
    if (const MeasureTapContext* context = findMeasureTapContext(state)) {
        for (const PlacedLabel& label : context->labelHitBoxes) {
            if (boxHolds(label.bounds, point)) {
                hit.target = ContextPressTarget::label;
                hit.label = label;
                // The target stays a label even if its item is gone; openLabelSheet then finds no
                // item and shows nothing.
                if (auto item = labelItem(state, label)) hit.item = item;
                return hit;
            }
        }
    }
    const auto item = hitItem(state, point);
    if (!item || *item >= state.editor().document.items.size()) return hit;
    hit.item = item;
    const std::string& kind = state.editor().document.items[*item].kind;
    // Kinds other than plot and line share one target, which leads to the properties command.
    hit.target = kind == "plot"   ? ContextPressTarget::plot
                 : kind == "line" ? ContextPressTarget::line
                                  : ContextPressTarget::other;
    return hit;
}

framework::Future<void> handleContextPress(MeasureEditorState& state, QPointF canvasPosition,
                                           std::optional<QPointF> globalPosition) {
    bool invertible = false;
    const QTransform toDrawing = state.viewTransform().inverted(&invertible);
    // A view transform without an inverse, such as one with scale 0, gives no drawing position, so
    // the press is ignored.
    if (!invertible) return framework::readyFuture();
    const QPointF p = toDrawing.map(canvasPosition);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return framework::readyFuture();
    const ContextPressHit hit = resolveContextPress(state, {p.x(), p.y()});
    switch (hit.target) {
        case ContextPressTarget::nothing:
            return framework::readyFuture();
        case ContextPressTarget::label:
            return openLabelSheet(state, *hit.label);
        default:
            break;
    }
    // Dereferencing is allowed here because resolveContextPress sets the item together with each
    // of the targets that reach this line. The pressed item replaces the whole selection; a press
    // on a label returned earlier and leaves the selection alone.
    state.itemSelection() = {*hit.item};
    state.update();
    if (hit.target == ContextPressTarget::other) {
        const auto& open = measureSheetCommands().openProperties;
        return open ? open(state) : framework::readyFuture();
    }
    // A given screen position is used as it is. Otherwise the canvas position is mapped through
    // the editor's view, and without a view it serves unmapped.
    QPointF anchor = globalPosition.value_or(canvasPosition);
    if (!globalPosition) {
        if (QWidget* view = state.editor().view()) anchor = view->mapToGlobal(canvasPosition);
    }
    return openItemActions(state, *hit.item, anchor);
}

// An index out of range returns false before the undo step, so a failed call leaves no empty step
// behind. The value replaces the property's earlier one, and each call is a step of its own.
bool setLabelOverride(MeasureEditorState& state, std::size_t item, const std::string& key,
                      const std::string& property, const Json& value) {
    auto& items = state.editor().document.items;
    if (item >= items.size()) return false;
    pushMeasureUndo(state, kLabelOverrideUndo);
    overrideEntry(items[item], key)[property] = value;
    state.update();
    state.scheduleAutosave();
    return true;
}

// Removes the label's whole entry, so scale, rotation, colours and the hidden flag go together,
// and a label hidden by its override is no longer hidden by it.
bool resetLabelOverride(MeasureEditorState& state, std::size_t item, const std::string& key) {
    auto& items = state.editor().document.items;
    if (item >= items.size()) return false;
    // The reset is a step of its own even for a label that has nothing of its own yet.
    pushMeasureUndo(state, kLabelResetUndo);
    Json& data = items[item].data;
    if (data.is_object()) {
        // A lookup with find does not add an empty "nativeLabels" to an item that has none.
        if (auto labels = data.find("nativeLabels"); labels != data.end() && labels->is_object())
            labels->erase(key);
    }
    state.update();
    state.scheduleAutosave();
    return true;
}

// Writes three properties under one undo step, where three calls of setLabelOverride would need
// three undos.
bool setLabelColours(MeasureEditorState& state, std::size_t item, const std::string& key,
                     const QString& textColour, bool background, const QString& backgroundColour) {
    auto& items = state.editor().document.items;
    if (item >= items.size()) return false;
    pushMeasureUndo(state, kLabelColoursUndo);
    Json& entry = overrideEntry(items[item], key);
    // Reading the text and writing it back as a code stores both colours in one form, whatever
    // form the caller passed.
    entry["textColor"] = colourCode(readColourText(textColour)).toStdString();
    entry["background"] = background;
    entry["backgroundColor"] = colourCode(readColourText(backgroundColour)).toStdString();
    state.update();
    state.scheduleAutosave();
    return true;
}

// What the entries depend on is worked out before the sheet opens and copied into the builder,
// which therefore needs no access to the document when it runs.
framework::Future<void> openLabelSheet(MeasureEditorState& state, const PlacedLabel& label) {
    const auto index = labelItem(state, label);
    if (!index) return framework::readyFuture();
    const MeasureItem& item = state.editor().document.items[*index];
    const bool pathItem = item.kind == "plot" || item.kind == "line";
    const bool areaOfPlot = item.kind == "plot" && label.key == "area";
    const QString sizeCaption = labelSizeCaption(item);
    const auto& commands = measureSheetCommands();
    // The entry appears only for a label that belongs to a side and only while the command is
    // installed. The answer handler checks the command again before calling it.
    const bool sideLength = label.sideIndex >= 0 && static_cast<bool>(commands.changeSideLength);
    const bool canDrag = static_cast<bool>(commands.startLabelDrag);
    ToolSheetBuilder builder = [=](QWidget* context, const std::function<void()>&) {
        std::vector<QWidget*> elements;
        addSheetEntry(elements, context, QStringLiteral("colours"),
                      QStringLiteral("এই লেবেলের রং ও পটভূমি"));
        if (sideLength) {
            addSheetEntry(elements, context, QStringLiteral("side-length"),
                          QStringLiteral("বাহুর দৈর্ঘ্য পরিবর্তন"));
        }
        if (canDrag) {
            addSheetEntry(elements, context, QStringLiteral("move"), QStringLiteral("লেবেল সরান"));
        }
        addSheetEntry(elements, context, QStringLiteral("size"),
                      QStringLiteral("লেবেলের নিজস্ব সাইজ"));
        if (pathItem) {
            addSheetEntry(elements, context, QStringLiteral("plot-size"),
                          QStringLiteral("পুরো প্লটের লেখার আকার"), sizeCaption);
        }
        addSheetEntry(elements, context, QStringLiteral("rotate"), QStringLiteral("লেবেল ঘোরান"));
        if (areaOfPlot) {
            addSheetEntry(elements, context, QStringLiteral("hide-area"),
                          QStringLiteral("ক্ষেত্রফল মুছুন"),
                          QStringLiteral("প্লট বেছে \"ক্ষেত্রফল ফিরান\" দিলে ফিরে আসবে"));
        }
        addSheetEntry(elements, context, QStringLiteral("hide"), QStringLiteral("এই লেবেল লুকান"));
        addSheetEntry(elements, context, QStringLiteral("reset"),
                      QStringLiteral("লেবেলের অবস্থান / সাইজ রিসেট"));
        return elements;
    };
    // Other edits can shift or remove the item while the sheet is open, so the answer does not
    // rely on the index found above.
    auto tracked = std::make_shared<TrackedItem>(state, *index);
    PlotSheetGuard guard(state);
    return showToolSheet(state, QString::fromUtf8(kLabelSheetTitle), std::move(builder))
        .then([guard, tracked, label](const std::any& answer) -> framework::Future<void> {
            MeasureEditorState* s = guard.live();
            // The pointer form of any_cast gives null and does not throw when the sheet closed
            // without an entry being chosen.
            const auto* id = std::any_cast<QString>(&answer);
            if (!s || !id) return framework::readyFuture();
            const auto at = tracked->locate(*s);
            if (!at) return framework::readyFuture();
            // The follow-up prompts find their item through the label's itemIndex, so the copy
            // carries the present index. If the item stood at 5 and is now located at 4, they must
            // get 4.
            PlacedLabel now = label;
            now.itemIndex = static_cast<int>(*at);
            const std::string& key = label.key;
            if (*id == QStringLiteral("colours")) return editLabelColours(*s, now);
            if (*id == QStringLiteral("side-length") && measureSheetCommands().changeSideLength) {
                return measureSheetCommands().changeSideLength(
                    *s, *at, static_cast<std::size_t>(label.sideIndex));
            }
            if (*id == QStringLiteral("move") && measureSheetCommands().startLabelDrag) {
                selectTool(*s, MeasureEditorTool::move);
                // The label drag starts only if the tool really changed, since selectTool may
                // leave another tool active.
                if (s->tool == MeasureEditorTool::move) {
                    measureSheetCommands().startLabelDrag(*s);
                    s->setStatusHint(QString::fromUtf8(kLabelDragHint));
                    s->update();
                }
                return framework::readyFuture();
            }
            if (*id == QStringLiteral("size")) return promptLabelScale(*s, now);
            if (*id == QStringLiteral("plot-size")) return editPlotLabelSize(*s, *at);
            if (*id == QStringLiteral("rotate")) return promptLabelRotation(*s, now);
            if (*id == QStringLiteral("hide-area")) {
                // This acts on the plot's area display through its own function, while "hide"
                // below sets a flag in the override of this one label.
                setAreaHidden(*s, true, std::vector<std::size_t>{*at});
            } else if (*id == QStringLiteral("hide")) {
                setLabelOverride(*s, *at, key, "hidden", true);
            } else if (*id == QStringLiteral("reset")) {
                resetLabelOverride(*s, *at, key);
            }
            return framework::readyFuture();
        });
}

framework::Future<void> promptLabelScale(MeasureEditorState& state, const PlacedLabel& label) {
    const auto index = labelItem(state, label);
    if (!index) return framework::readyFuture();
    // Without an installed prompt there is nobody to ask, and the label stays as it is.
    auto& ask = measureTapContext(state).askNumber;
    if (!ask) return framework::readyFuture();
    auto tracked = std::make_shared<TrackedItem>(state, *index);
    PlotSheetGuard guard(state);
    // The key is copied because the label is only borrowed: openLabelSheet passes a local that is
    // gone by the time the answer comes.
    const std::string key = label.key;
    // The prompt starts at 1.0 and not at the label's present scale. The answer replaces the
    // stored scale and is not multiplied with it.
    return ask(QString::fromUtf8(kLabelScalePrompt), 1.0)
        .then([guard, tracked, key](const std::optional<double>& answer) {
            MeasureEditorState* s = guard.live();
            // A NaN has to be stopped here, because clamping would not bring it into the range.
            if (!s || !answer || !std::isfinite(*answer)) return;
            const auto at = tracked->locate(*s);
            if (!at) return;
            setLabelOverride(*s, *at, key, "sz",
                             std::clamp(*answer, kLabelScaleMin, kLabelScaleMax));
        });
}

framework::Future<void> promptLabelRotation(MeasureEditorState& state, const PlacedLabel& label) {
    const auto index = labelItem(state, label);
    if (!index) return framework::readyFuture();
    auto& ask = measureTapContext(state).askText;
    if (!ask) return framework::readyFuture();
    auto tracked = std::make_shared<TrackedItem>(state, *index);
    PlotSheetGuard guard(state);
    const std::string key = label.key;
    return ask(QString::fromUtf8(kLabelRotationPrompt), QStringLiteral("0"))
        .then([guard, tracked, key](const std::optional<QString>& answer) {
            MeasureEditorState* s = guard.live();
            if (!s || !answer) return;
            // The angle is asked for as text and parsed here; text that is no finite number
            // changes nothing. The value is stored without reduction to one turn, so 450 stays
            // 450.
            const auto degrees = parseBengaliDecimal(answer->trimmed().toStdString());
            if (!degrees || !std::isfinite(*degrees)) return;
            const auto at = tracked->locate(*s);
            if (!at) return;
            setLabelOverride(*s, *at, key, "rot", *degrees);
        });
}

framework::Future<void> editLabelColours(MeasureEditorState& state, const PlacedLabel& label) {
    const auto index = labelItem(state, label);
    QWidget* host = state.editor().view();
    // The dialog needs the editor's view as its host, so without a view nothing opens.
    if (!index || !host) return framework::readyFuture();
    struct Choice {
        QString text;
        bool background = false;
        QString backgroundColour;
    };
    // The label's style as the last paint drew it.
    auto choice = std::make_shared<Choice>(
        Choice{colourCode(label.textColor), label.background, colourCode(label.backgroundColor)});
    auto builder = [choice](QWidget* parent) -> QWidget* {
        auto* body = new QWidget(parent);
        body->setObjectName(QStringLiteral("label-colour-dialog"));
        body->setFixedWidth(kColourDialogWidth);
        auto* column = new QVBoxLayout(body);
        column->addWidget(dialogTitle(QString::fromUtf8(kLabelColourDialogTitle)));
        // The chips only ask for a change; the dialog keeps the values and shows them back.
        auto textHolder = std::make_shared<QPointer<ColorChip>>();
        // A chip's callback is an argument of its constructor, when the chip's own pointer does
        // not exist yet. The holder is captured instead and filled right afterwards; its QPointer
        // turns null once the chip is deleted.
        auto backHolder = std::make_shared<QPointer<ColorChip>>();
        auto* text = new ColorChip(
            QStringLiteral("label-colour-text"), QStringLiteral("লেখার রং"), choice->text,
            labelColourPresets(),
            [choice, textHolder](const QString& colour) {
                choice->text = colour;
                if (*textHolder) (*textHolder)->setValue(colour);
            },
            body);
        *textHolder = text;
        column->addWidget(text);
        // The switch shows or hides the background's colour chip, made below.
        column->addWidget(editorSwitchRow(QStringLiteral("পটভূমি দেখান"),
                                          QStringLiteral("label-colour-background"),
                                          choice->background, [choice, backHolder](bool on) {
                                              choice->background = on;
                                              if (*backHolder) (*backHolder)->setVisible(on);
                                          }));
        auto* backgroundChip = new ColorChip(
            QStringLiteral("label-colour-background-colour"), QStringLiteral("পটভূমির রং"),
            choice->backgroundColour, labelColourPresets(),
            [choice, backHolder](const QString& colour) {
                choice->backgroundColour = colour;
                if (*backHolder) (*backHolder)->setValue(colour);
            },
            body);
        *backHolder = backgroundChip;
        // The switch's callback covers later changes; the state at opening is set here.
        backgroundChip->setVisible(choice->background);
        column->addWidget(backgroundChip);
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        QPushButton* cancel = dialogAnswerButton(QStringLiteral("বাতিল"), false);
        cancel->setObjectName(QStringLiteral("label-colour-cancel"));
        QPushButton* apply =
            dialogAnswerButton(QStringLiteral("প্রয়োগ"), true, DialogButtonKind::filled);
        apply->setObjectName(QStringLiteral("label-colour-apply"));
        buttons->addWidget(cancel);
        buttons->addWidget(apply);
        column->addLayout(buttons);
        return body;
    };
    auto tracked = std::make_shared<TrackedItem>(state, *index);
    PlotSheetGuard guard(state);
    const std::string key = label.key;
    return showLightThemedDialogFor<bool>(host, builder)
        .then([guard, tracked, key, choice](const std::optional<bool>& applied) {
            MeasureEditorState* s = guard.live();
            // An empty answer (closed without a button) and false (cancel) both drop the choice.
            if (!s || !applied || !*applied) return;
            const auto at = tracked->locate(*s);
            if (!at) return;
            // Text colour, background switch and background colour are written together, even if
            // only one was changed. The background colour is kept while the background is off, so
            // switching it on later finds it again.
            setLabelColours(*s, *at, key, choice->text, choice->background,
                            choice->backgroundColour);
        });
}

}  // namespace quillmark::primer
