/*
 * Feeds the shared plot card and the small line menu from items of the measuring document and
 * carries out what the user picks there. An opening checks the index, starts tracking the item and
 * shows a sheet; the answer arrives later in a continuation, which checks that the editor is still
 * live and finds the item again before touching it. The card's switches change the item while the
 * card is open, and the continuation folds them into one undo step before it runs the closing
 * action. Actions owned by other parts of the editor are reached through one shared command table,
 * read anew at each use.
 */
#include "primer_measure/plotsheet/measure_plot_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>
#include <cmath>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_sizes.h"
#include "primer_measure/handoff/pm_freeform_handoff.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/plotsheet/plot_display_switches.h"
#include "primer_measure/plotsheet/plotsheet_support.h"
#include "primer_measure/style/measure_hatch_dialog.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// Returns a reference, so a missing key needs an object that outlives the call: the static null. A
// reference into the item holds only until its data is changed. Callers can treat "no object", "no
// key" and "stored null" alike.
const Json& dataEntry(const MeasureItem& item, const char* key) {
    static const Json kNull;
    if (!item.data.is_object()) return kNull;
    auto it = item.data.find(key);
    return it == item.data.end() ? kNull : *it;
}

QString trimmedText(const Json& value) {
    if (value.is_null()) return {};
    return QString::fromStdString(jsonValueText(value)).trimmed();
}

// A stored colour text, else none.
std::optional<std::string> colourText(const Json& value) {
    if (value.is_string() && !value.get<std::string>().empty()) return value.get<std::string>();
    return std::nullopt;
}

// The first usable colour wins: the item's own, then the drawing style's line colour, then a fixed
// red. An empty or non-string entry counts as absent, so "color" = "" with "lineColor" = "#111111"
// gives "#111111".
std::string fallbackColour(const MeasureDocument& document, const MeasureItem& item) {
    if (auto own = colourText(dataEntry(item, "color"))) return *own;
    if (document.drawingStyle.is_object()) {
        auto it = document.drawingStyle.find("lineColor");
        if (it != document.drawingStyle.end()) {
            if (auto line = colourText(*it)) return *line;
        }
    }
    return "#dc2626";
}

// Replaces the whole selection, so anything selected before is dropped. The index is not checked
// here; callers check or locate it first.
void selectOnly(MeasureEditorState& state, std::size_t index) {
    state.itemSelection() = {index};
    state.update();
}

// Runs after the card has closed. The number, hatch and edit actions receive no index and work
// from the editor state, so the plot must already be the only selection when this is called.
framework::Future<void> runPlotChoice(MeasureEditorState& state, std::size_t index,
                                      PlotSheetAction action) {
    const auto& commands = measureSheetCommands();
    switch (action) {
        case PlotSheetAction::renumber:
            return editPlotNumber(state);
        case PlotSheetAction::hatch:
            return editHatchOfSelection(state);
        case PlotSheetAction::divide:
            // An installed divider takes precedence; without one the plot goes to the built-in
            // hand-off, so this action works with an empty command table too.
            if (commands.dividePlot) return commands.dividePlot(state, index);
            return sendPlotsToFreeform(state.editorPtr(), index);
        case PlotSheetAction::edit:
            return commands.openProperties ? commands.openProperties(state)
                                           : framework::readyFuture();
        case PlotSheetAction::labelSize:
            return editPlotLabelSize(state, index);
        default:
            // The switches act while the card is open and never close it.
            return framework::readyFuture();
    }
}

}  // namespace

// One table for the whole program, created on first use. The sheets look at it when they open and
// again when an action runs, so a command installed later shows up at the next opening.
MeasureSheetCommands& measureSheetCommands() {
    static MeasureSheetCommands commands;
    return commands;
}

QString labelSizeCaption(const MeasureItem& item) {
    const auto factor = parseScaleFactor(dataEntry(item, "labelSize"));
    // Rounds to whole percent: a stored 1.25 reads "125%", 0.333 gives 33.3 and reads "33%".
    if (!factor) return QString::fromUtf8(kSmartSizeCaption);
    // The advanced editor's caption keeps the plain digits of the size it stores.
    return QString::fromUtf8(kOwnSizeCaptionPrefix) +
           QString::number(static_cast<long long>(std::llround(*factor * 100))) +
           QStringLiteral("%");
}

QString measurePlotSheetTitle(const MeasureItem& item) {
    QStringList parts;
    for (const char* key : {"name", "dagNo"}) {
        const QString text = trimmedText(dataEntry(item, key));
        if (!text.isEmpty()) parts << text;
    }
    if (parts.isEmpty()) return sheetLabel(QStringLiteral("plotSheet.title"));
    return parts.join(QStringLiteral(" · "));
}

// Builds a fresh value from the item at each call and keeps no reference to it, so the card has to
// ask again after a switch to show the new state.
measuring::PlotSheetState measurePlotSheetState(const MeasureDocument& document,
                                                const MeasureItem& item) {
    measuring::PlotSheetState s;
    s.showLabels = showsSideLabels(item);
    s.showsArea = showsArea(item);
    s.showsNumber = showsNumber(item);
    s.hideAll = hidesAll(item);
    s.isRoad = isRoad(item);
    s.dagNo = QString::fromStdString(plotDagNo(item));
    s.hatch = geometry::HatchSpec::fromJson(dataEntry(item, "hatch"));
    s.colour = QString::fromStdString(fallbackColour(document, item));
    s.labelSizeText = labelSizeCaption(item);
    return s;
}

std::set<PlotSheetAction> measurePlotSheetExtras() {
    std::set<PlotSheetAction> extras{PlotSheetAction::labelSize};
    if (measureSheetCommands().openProperties) extras.insert(PlotSheetAction::edit);
    return extras;
}

// Each case reads the present value through the query function and writes its opposite. No undo
// step is recorded here; openPlotActions does that by comparing snapshots after the card closes,
// and another caller would have to record its own.
bool applyMeasurePlotToggle(MeasureEditorState& state, std::size_t index, PlotSheetAction action) {
    auto& items = state.editor().document.items;
    if (index >= items.size()) return false;
    MeasureItem& item = items[index];
    switch (action) {
        case PlotSheetAction::sides:
            setShowSideLabels(item, !showsSideLabels(item));
            break;
        case PlotSheetAction::area:
            setShowArea(item, !showsArea(item));
            break;
        case PlotSheetAction::number:
            setShowNumber(item, !showsNumber(item));
            break;
        case PlotSheetAction::hideAll:
            setHideAll(item, !hidesAll(item));
            break;
        case PlotSheetAction::road:
            setRoad(item, !isRoad(item));
            break;
        default:
            // Leaves before the repaint and autosave, so an action that is no switch has no effect
            // at all.
            return false;
    }
    state.update();
    state.scheduleAutosave();
    return true;
}

framework::Future<void> openPlotActions(MeasureEditorState& state, std::size_t index,
                                        QPointF globalAnchor) {
    const auto& items = state.editor().document.items;
    if (index >= items.size() || items[index].kind != "plot") return framework::readyFuture();
    // Selecting comes before the snapshot, so this change of selection cannot by itself make the
    // later comparison differ.
    selectOnly(state, index);
    const std::string before = buildMeasureSnapshot(state);
    const QString title = measurePlotSheetTitle(items[index]);
    // Shared by the switch callback, the state builder and the continuation, so a position
    // remembered after a switch is the one the others look up.
    auto tracked = std::make_shared<TrackedItem>(state, index);
    PlotSheetGuard guard(state);

    // Called by the card when it needs its contents; an empty result tells it that the editor or
    // the plot is gone.
    measuring::PlotSheetStateBuilder sheetState =
        [guard, tracked]() -> std::optional<measuring::PlotSheetState> {
        MeasureEditorState* s = guard.live();
        if (!s) return std::nullopt;
        const auto at = tracked->locate(*s);
        if (!at) return std::nullopt;
        const MeasureDocument& document = s->editor().document;
        return measurePlotSheetState(document, document.items[*at]);
    };
    // A switch for a plot that has gone meanwhile is ignored.
    measuring::PlotSheetToggle toggle = [guard, tracked](PlotSheetAction action) {
        MeasureEditorState* s = guard.live();
        if (!s) return;
        const auto at = tracked->locate(*s);
        if (!at) return;
        // A switch alters the content by which the plot is found again, so the changed plot must
        // be remembered at once; otherwise the next lookup would search for its old form.
        if (applyMeasurePlotToggle(*s, *at, action)) tracked->remember(*s, *at);
    };
    return measuring::showPlotActionSheet(state.editor().view(), globalAnchor,
                                          measurePlotSheetExtras(), std::move(toggle),
                                          std::move(sheetState), title)
        .then([guard, tracked,
               before](const std::optional<PlotSheetAction>& chosen) -> framework::Future<void> {
            MeasureEditorState* s = guard.live();
            if (!s) return framework::readyFuture();
            // Every switch of this opening undoes together.
            if (buildMeasureSnapshot(*s) != before) {
                // Pushed with the snapshot from before the card opened, since the switches are
                // already applied. It comes before the chosen action, so an undo step of that
                // action lands on top and is undone first. Equal snapshots add no step.
                pushMeasureUndo(*s, sheetLabel(QStringLiteral("measure.showChanged")).toStdString(),
                                before);
            }
            const auto at = tracked->locate(*s);
            if (!at) return framework::readyFuture();
            selectOnly(*s, *at);
            // Card dismissed without an action: the switches stay applied and the plot stays
            // selected.
            if (!chosen) return framework::readyFuture();
            return runPlotChoice(*s, *at, *chosen);
        });
}

framework::Future<void> openItemActions(MeasureEditorState& state, std::size_t index,
                                        QPointF globalAnchor) {
    const auto& items = state.editor().document.items;
    if (index >= items.size()) return framework::readyFuture();
    if (items[index].kind == "plot") return openPlotActions(state, index, globalAnchor);
    if (items[index].kind != "line") return framework::readyFuture();
    QString title = QString::fromStdString(itemDisplayName(items[index]));
    if (title.isEmpty()) title = QStringLiteral("প্লট");
    // The sheet answers later, when indexes may have shifted, so the continuation locates the item
    // anew instead of using the index.
    auto tracked = std::make_shared<TrackedItem>(state, index);
    PlotSheetGuard guard(state);
    const bool canEdit = static_cast<bool>(measureSheetCommands().openProperties);
    const QString caption = labelSizeCaption(items[index]);
    // Captures copies of the flag and the caption, so building the sheet does not touch the item
    // or the document.
    ToolSheetBuilder builder = [canEdit, caption](QWidget* context, const std::function<void()>&) {
        std::vector<QWidget*> elements;
        auto entry = [&](const char* key, const QString& text, const QString& subtitle) {
            auto* button = new QPushButton(text, context);
            framework::setKey(button, QString::fromUtf8(key));
            button->setFlat(true);
            button->setStyleSheet(QStringLiteral("text-align:left;font-weight:600;"));
            elements.push_back(button);
            auto* sub = new QLabel(subtitle, context);
            sub->setObjectName(QString::fromUtf8(key) + QStringLiteral("-subtitle"));
            sub->setStyleSheet(QStringLiteral("color:#64748B;"));
            elements.push_back(sub);
            // The click handler outlives this lambda, so it captures by value. The key is a bare
            // pointer, which is sound because the callers pass string literals.
            QObject::connect(button, &QPushButton::clicked, button, [button, key] {
                // The answer must be wrapped as std::string: the continuation casts to exactly
                // that type, and a bare const char* would be taken for a dismissed sheet.
                framework::closeModal(button, std::any(std::string(key)));
            });
        };
        if (canEdit) {
            entry("item-menu-edit", QString::fromUtf8(kItemMenuEditTitle),
                  QString::fromUtf8(kItemMenuEditSubtitle));
        }
        entry("item-menu-label-size", QString::fromUtf8(kLabelSizeTitle), caption);
        return elements;
    };
    return showToolSheet(state, title, std::move(builder))
        .then([guard, tracked](const std::any& answer) -> framework::Future<void> {
            MeasureEditorState* s = guard.live();
            // The pointer form of any_cast gives null instead of throwing when the sheet closed
            // without an answer.
            const auto* key = std::any_cast<std::string>(&answer);
            if (!s || !key) return framework::readyFuture();
            const auto at = tracked->locate(*s);
            if (!at) return framework::readyFuture();
            // The command is tested again because it is called now, some time after the entry was
            // offered. It works on the selection, hence the selectOnly before it.
            if (*key == "item-menu-edit" && measureSheetCommands().openProperties) {
                selectOnly(*s, *at);
                return measureSheetCommands().openProperties(*s);
            }
            if (*key == "item-menu-label-size") return editPlotLabelSize(*s, *at);
            return framework::readyFuture();
        });
}

// Data that is no object is replaced by an empty one, since a key can only be stored in an object.
// The factor is stored as given, and erasing a missing key does nothing.
void setItemLabelSize(MeasureItem& item, std::optional<double> size) {
    if (!item.data.is_object()) item.data = Json::object();
    if (size) {
        item.data["labelSize"] = *size;
    } else {
        item.data.erase("labelSize");
    }
}

// Accepts an item of any kind; the dialog starts from the factor stored at opening time.
framework::Future<void> editPlotLabelSize(MeasureEditorState& state, std::size_t index) {
    const auto& items = state.editor().document.items;
    if (index >= items.size()) return framework::readyFuture();
    const auto current = parseScaleFactor(dataEntry(items[index], "labelSize"));
    auto tracked = std::make_shared<TrackedItem>(state, index);
    PlotSheetGuard guard(state);
    // The editor's dialogs are light; the dark compact look belongs to the simple workspace.
    auto body = [current](QWidget*) { return measuring::labelSizeDialogBody(current, true); };
    return showEditorDialog(state, body).then([guard, tracked](const std::any& answer) {
        MeasureEditorState* s = guard.live();
        // Two kinds of "none" are kept apart: no LabelSizeChoice means the dialog was cancelled
        // and nothing changes, while a choice with an empty size means the smart size and removes
        // the stored factor.
        const auto* choice = std::any_cast<measuring::LabelSizeChoice>(&answer);
        if (!s || !choice) return;
        const auto at = tracked->locate(*s);
        if (!at) return;
        // Recorded before the item is changed. No earlier snapshot is passed here, unlike in
        // openPlotActions, where the changes have already happened.
        pushMeasureUndo(*s, kLabelSizeTitle);
        setItemLabelSize(s->editor().document.items[*at], choice->size);
        s->update();
        s->scheduleAutosave();
    });
}

}  // namespace quillmark::primer
