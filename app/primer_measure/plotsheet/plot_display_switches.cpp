/*
 * Stores what a plot shows as keys in its data map, and runs the commands and the display sheet
 * that change them. The selection commands gather their targets first and leave without an undo
 * step when there are none; otherwise they record undo, change the items, repaint and schedule the
 * autosave. The sheet instead applies each toggle without undo, rebuilds itself from the document,
 * and on closing compares a snapshot taken before it opened to record a single step. One table
 * ties each entry's id to its getter and setter. Flows that wait for the user check a
 * PlotSheetGuard before touching the state again.
 */
#include "primer_measure/plotsheet/plot_display_switches.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <functional>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/partition/auto_dimensions.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/plotsheet/plotsheet_support.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/sheet_labels.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// Data that is not an object is left alone, because the JSON library throws when a key is erased
// from another type; erasing an absent key does nothing.
void eraseKey(MeasureItem& item, const char* key) {
    if (item.data.is_object()) item.data.erase(key);
}

// Data that is not an object is replaced by an empty one first, so whatever other value it held is
// lost.
void storeFlag(MeasureItem& item, const char* key, bool value) {
    if (!item.data.is_object()) item.data = Json::object();
    item.data[key] = value;
}

// Keeps `key` = on only while `on` differs from the default of the moment (shown unless a road).
void storeShownSwitch(MeasureItem& item, const char* key, bool on) {
    // A plain plot defaults to on: on erases the key and off stores false. A road defaults to off:
    // off erases the key and on stores true.
    if (on == !isRoad(item)) {
        eraseKey(item, key);
    } else {
        storeFlag(item, key, on);
    }
}

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// One row of the display sheet. The function pointers let listing and applying share the same code
// for every entry.
struct DisplaySwitch {
    const char* id;
    const char* title;
    const char* icon;  // the icon font's glyph before the title
    bool (*getter)(const MeasureItem&);
    void (*setter)(MeasureItem&, bool);
    // True for the texts that "hide-all" covers: their entries are disabled while every listed
    // plot hides all. "hide-all" itself has false, otherwise it could not be switched off again
    // from the sheet.
    bool offWhenAllHidden;
};

// The entries' icons: the sheets' accent, at the size of the other sheets' row icons.
const QColor kEntryIconColour(0x4F, 0x46, 0xE5);
constexpr int kEntryIconSize = 18;

// The order here is the order of the entries in the sheet. The ids also serve as widget key
// suffixes, and editPlotDisplay looks for "hide-all" to place its divider.
const DisplaySwitch kDisplaySwitches[] = {
    {"sides", "বাহুর মাপ", "straighten", showsSideLabels, setShowSideLabels, true},
    {"area", "ক্ষেত্রফল", "square_foot", showsArea, setShowArea, true},
    {"number", "প্লট নম্বর", "tag", showsNumber, setShowNumber, true},
    {"hide-all", "সব তথ্য লুকান", "visibility_off", hidesAll, setHideAll, false},
    {"road", "এটি রাস্তা", "add_road", isRoad, setRoad, false},
};

const DisplaySwitch* findSwitch(const std::string& id) {
    for (const auto& s : kDisplaySwitches) {
        // The id is a std::string, so this compares the text and not the pointers.
        if (id == s.id) return &s;
    }
    return nullptr;
}

// The listed indexes that still name plots.
std::vector<std::size_t> livePlots(const MeasureEditorState& state,
                                   const std::vector<std::size_t>& plots) {
    const auto& items = state.editor().document.items;
    std::vector<std::size_t> out;
    for (std::size_t i : plots) {
        // The range is checked before the item is read, since items may have been deleted after
        // the list was made. With three items left, the list {1, 4} gives {1} if item 1 is a plot.
        if (i < items.size() && items[i].kind == "plot") out.push_back(i);
    }
    return out;
}

constexpr const char* kNumberEditAnswer = "number-edit";

}  // namespace

void setShowSideLabels(MeasureItem& item, bool on) {
    storeShownSwitch(item, "showLabels", on);
}

void setShowArea(MeasureItem& item, bool on) {
    // This key has the opposite sense to the other two switches, so it cannot go through
    // storeShownSwitch. A plain plot switched off stores hideArea = true, and a road switched on
    // stores hideArea = false.
    if (on == !isRoad(item)) {
        eraseKey(item, "hideArea");
    } else {
        storeFlag(item, "hideArea", !on);
    }
}

void setShowNumber(MeasureItem& item, bool on) {
    storeShownSwitch(item, "showNumber", on);
}

void setHideAll(MeasureItem& item, bool on) {
    if (on) {
        storeFlag(item, "hideAll", true);
    } else {
        eraseKey(item, "hideAll");
    }
}

void setRoad(MeasureItem& item, bool on) {
    if (on) {
        if (!item.data.is_object()) item.data = Json::object();
        item.data["role"] = "road";
    } else {
        eraseKey(item, "role");
    }
}

std::string plotDagNo(const MeasureItem& item) {
    if (!item.data.is_object()) return {};
    auto it = item.data.find("dagNo");
    // An explicit null counts as absent, so it does not reach jsonValueText.
    if (it == item.data.end() || it->is_null()) return {};
    return jsonValueText(*it);
}

std::vector<std::size_t> selectedCurvablePaths(const MeasureEditorState& state) {
    const auto& items = state.editor().document.items;
    std::vector<std::size_t> out;
    for (std::size_t i : state.itemSelection()) {
        if (i >= items.size()) continue;
        const auto& item = items[i];
        // With two points there is only a straight segment, so three is the least that counts as a
        // path here.
        if ((item.kind == "plot" || item.kind == "line") && item.points.size() >= 3) {
            out.push_back(i);
        }
    }
    return out;
}

bool setAreaHidden(MeasureEditorState& state, bool hide,
                   std::optional<std::vector<std::size_t>> plots) {
    auto& items = state.editor().document.items;
    std::vector<std::size_t> targets;
    // A given list replaces the selection even when it is empty: an empty list changes nothing and
    // returns false, while no list at all falls back to the selected plots. Only the range is
    // checked here, not the kind.
    for (std::size_t i : plots ? *plots : selectedPlots(state)) {
        if (i < items.size()) targets.push_back(i);
    }
    if (targets.empty()) return false;
    // Recorded before the first item changes, and only once there is something to change.
    pushMeasureUndo(state, hide ? kAreaHiddenLabel : kAreaRestoredLabel);
    for (std::size_t i : targets) setShowArea(items[i], !hide);
    state.update();
    state.scheduleAutosave();
    return true;
}

// The targets come from selectedCurvablePaths, so a path counts even when it carries no "curve"
// key; the undo step and the true result then still follow.
bool removeCurves(MeasureEditorState& state) {
    const auto targets = selectedCurvablePaths(state);
    if (targets.empty()) return false;
    pushMeasureUndo(state, kCurvesRemovedLabel);
    auto& items = state.editor().document.items;
    for (std::size_t i : targets) eraseKey(items[i], "curve");
    state.update();
    state.scheduleAutosave();
    return true;
}

bool toggleRoadRole(MeasureEditorState& state) {
    const auto plots = selectedPlots(state);
    if (plots.empty()) return false;
    auto& items = state.editor().document.items;
    // A mixed selection is marked first: with one road among three plots all three become roads,
    // and the next call unmarks all three. The value is settled before the loop, since setRoad
    // changes what isRoad reads.
    const bool mark =
        !std::all_of(plots.begin(), plots.end(), [&](std::size_t i) { return isRoad(items[i]); });
    pushMeasureUndo(state, sheetLabel(QStringLiteral("road.changed")).toStdString());
    for (std::size_t i : plots) setRoad(items[i], mark);
    state.update();
    state.toast(sheetLabel(mark ? QStringLiteral("road.marked") : QStringLiteral("road.unmarked")),
                false);
    state.scheduleAutosave();
    return true;
}

namespace {
bool everySelectedPlotIsRoad(const MeasureEditorState& state) {
    const auto plots = selectedPlots(state);
    const auto& items = state.editor().document.items;
    // all_of is true for an empty range, so without the first test an empty selection would get
    // the unmark label.
    return !plots.empty() &&
           std::all_of(plots.begin(), plots.end(), [&](std::size_t i) { return isRoad(items[i]); });
}
}  // namespace

QString roadButtonLabel(const MeasureEditorState& state) {
    return sheetLabel(everySelectedPlotIsRoad(state) ? QStringLiteral("plotSheet.unmarkRoad")
                                                     : QStringLiteral("road.tool"));
}

QString roadButtonHint(const MeasureEditorState& state) {
    return sheetLabel(everySelectedPlotIsRoad(state) ? QStringLiteral("plotSheet.unmarkRoad")
                                                     : QStringLiteral("plotSheet.markRoad"));
}

// Records no undo and does not repaint; editPlotNumber does both around it. An index past the end
// is ignored.
void setPlotNumber(MeasureEditorState& state, std::size_t plot, const std::string& text) {
    auto& document = state.editor().document;
    if (plot >= document.items.size()) return;
    MeasureItem& item = document.items[plot];
    const std::string number = trimmed(text);
    if (!item.data.is_object()) item.data = Json::object();
    item.data["dagNo"] = number;
    // An empty number is stored as an empty text, but the plot's switches and the drawing's style
    // stay as they were.
    if (number.empty()) return;
    // On a plain plot this erases "showNumber", as shown is the default there; on a road it stores
    // true, without which the number would stay hidden.
    setShowNumber(item, true);
    setHideAll(item, false);
    if (!document.drawingStyle.is_object()) document.drawingStyle = Json::object();
    // This belongs to the whole drawing and not to the one plot.
    document.drawingStyle["showDag"] = true;
}

framework::Future<void> editPlotNumber(MeasureEditorState& state) {
    // The one selected plot, whatever else (lines, texts) is selected beside it: the bar and the
    // display sheet offer the number by the plots alone.
    const auto plots = selectedPlots(state);
    if (plots.size() != 1) return framework::readyFuture();
    const std::size_t index = plots.front();
    // Remembers the plot's content before the prompt opens, because its index may no longer fit
    // when the answer comes.
    auto tracked = std::make_shared<TrackedItem>(state, index);
    PlotSheetGuard guard(state);
    const QString initial = QString::fromStdString(plotDagNo(state.editor().document.items[index]));
    return promptProjectName(state.editorPtr(), QString::fromUtf8(kPlotNumberTitle), initial)
        .then([guard, tracked](const std::optional<QString>& answer) {
            MeasureEditorState* s = guard.live();
            // No answer means the prompt was left without one and changes nothing; an empty text
            // is an answer and goes on.
            if (!s || !answer) return;
            // The plot may have gone or changed while the prompt was open.
            const auto at = tracked->locate(*s);
            if (!at) return;
            pushMeasureUndo(*s, kPlotNumberTitle);
            setPlotNumber(*s, *at, answer->toStdString());
            s->update();
            s->toast(QString::fromUtf8(kPlotNumberSetToast), false);
            s->scheduleAutosave();
        });
}

std::vector<PlotDisplayEntry> plotDisplayEntries(const MeasureEditorState& state,
                                                 const std::vector<std::size_t>& plots) {
    const auto live = livePlots(state, plots);
    const auto& items = state.editor().document.items;
    auto every = [&](bool (*getter)(const MeasureItem&)) {
        // all_of would hold for no plots at all, so the first test keeps every entry unchecked
        // when none is left.
        return !live.empty() && std::all_of(live.begin(), live.end(),
                                            [&](std::size_t i) { return getter(items[i]); });
    };
    const bool allHidden = every(hidesAll);
    std::vector<PlotDisplayEntry> entries;
    for (const auto& s : kDisplaySwitches) {
        // A mixed set shows as unchecked: with one road among two plots "road" is off, and
        // switching it on makes both roads.
        entries.push_back({s.id, QString::fromUtf8(s.title), every(s.getter),
                           !(s.offWhenAllHidden && allHidden), s.icon});
    }
    return entries;
}

bool applyPlotDisplayEntry(MeasureEditorState& state, const std::vector<std::size_t>& plots,
                           const std::string& id, bool on) {
    const DisplaySwitch* sw = findSwitch(id);
    const auto live = livePlots(state, plots);
    if (!sw || live.empty()) return false;
    const auto entries = plotDisplayEntries(state, live);
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const PlotDisplayEntry& e) { return e.id == id; });
    // Whether the entry is enabled is worked out anew from the document, so a toggle arriving from
    // a sheet drawn earlier cannot change a text that has since been disabled.
    if (entry == entries.end() || !entry->enabled) return false;
    auto& items = state.editor().document.items;
    for (std::size_t i : live) sw->setter(items[i], on);
    state.update();
    state.scheduleAutosave();
    return true;
}

framework::Future<void> editPlotDisplay(MeasureEditorState& state) {
    // The plots are fixed when the sheet opens.
    const auto plots = selectedPlots(state);
    if (plots.empty()) return framework::readyFuture();
    // Must be taken before the sheet opens, as the switches change the document at once.
    const std::string before = buildMeasureSnapshot(state);
    PlotSheetGuard guard(state);
    MeasureEditorState* host = &state;
    // Runs again for every redraw and reads the entries afresh, so one switch can disable or
    // enable others. It gives an empty sheet once the editor is gone.
    ToolSheetBuilder builder = [guard, plots](QWidget* context,
                                              const std::function<void()>& redraw) {
        std::vector<QWidget*> elements;
        MeasureEditorState* s = guard.live();
        if (!s) return elements;
        const auto entries = plotDisplayEntries(*s, plots);
        for (const auto& entry : entries) {
            if (entry.id == "hide-all") {
                auto* divider = new QWidget(context);
                divider->setObjectName(QStringLiteral("measure-show-divider"));
                divider->setFixedHeight(1);
                divider->setAttribute(Qt::WA_StyledBackground);
                divider->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
                elements.push_back(divider);
            }
            auto* box = new QCheckBox(entry.title, context);
            framework::setKey(box,
                              QStringLiteral("measure-show-") + QString::fromStdString(entry.id));
            box->setIcon(namedFontIcon(entry.icon, kEntryIconColour, kEntryIconSize));
            box->setIconSize(QSize(kEntryIconSize, kEntryIconSize));
            // Set before toggled is connected, so filling in the present value does not count as a
            // user's change.
            box->setChecked(entry.checked);
            box->setEnabled(entry.enabled);
            box->setMinimumHeight(44);
            // The handler keeps its own copy of the id, because the entries are local to this run
            // of the builder.
            QObject::connect(box, &QCheckBox::toggled, box,
                             [guard, plots, id = entry.id, redraw](bool on) {
                                 MeasureEditorState* live = guard.live();
                                 if (!live) return;
                                 applyPlotDisplayEntry(*live, plots, id, on);
                                 // The sheet is rebuilt after this signal has returned.
                                 QMetaObject::invokeMethod(
                                     qApp, [redraw] { redraw(); }, Qt::QueuedConnection);
                             });
            elements.push_back(box);
        }
        auto* note = new QLabel(QString::fromUtf8(kPlotDisplayNote), context);
        note->setObjectName(QStringLiteral("measure-show-note"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color:#64748B;"));
        elements.push_back(note);
        if (plots.size() == 1) {
            const auto& items = s->editor().document.items;
            const std::string dag =
                plots.front() < items.size() ? plotDagNo(items[plots.front()]) : std::string();
            auto* edit = new QPushButton(QString::fromUtf8(kPlotNumberTitle), context);
            framework::setKey(edit, QStringLiteral("measure-show-number-edit"));
            edit->setIcon(namedFontIcon("edit", kEntryIconColour, kEntryIconSize));
            edit->setIconSize(QSize(kEntryIconSize, kEntryIconSize));
            edit->setFlat(true);
            edit->setStyleSheet(QStringLiteral("text-align:left;font-weight:600;"));
            elements.push_back(edit);
            auto* subtitle = new QLabel(QString::fromStdString(dag), context);
            subtitle->setObjectName(QStringLiteral("measure-show-number-edit-subtitle"));
            elements.push_back(subtitle);
            QObject::connect(edit, &QPushButton::clicked, edit, [edit] {
                // The answer is wrapped as a std::string because the reader casts to exactly that
                // type; a bare const char* would not match.
                framework::closeModal(edit, std::any(std::string(kNumberEditAnswer)));
            });
        }
        return elements;
    };
    return showToolSheet(state, QString::fromUtf8(kPlotDisplaySheetTitle), std::move(builder))
        .then([guard, before, host](const std::any& answer) -> framework::Future<void> {
            MeasureEditorState* s = guard.live();
            if (!s || s != host) return framework::readyFuture();
            // Every switch of this opening undoes together.
            if (buildMeasureSnapshot(*s) != before) {
                pushMeasureUndo(*s, sheetLabel(QStringLiteral("measure.showChanged")).toStdString(),
                                before);
            }
            // The pointer form of any_cast gives null for an empty answer or another type, so a
            // sheet closed in any other way ends here.
            const auto* chosen = std::any_cast<std::string>(&answer);
            // Comes after the switches' undo step, so the number becomes a later step of its own.
            // The prompt reads the selection as it is now.
            if (chosen && *chosen == kNumberEditAnswer) return editPlotNumber(*s);
            return framework::readyFuture();
        });
}

}  // namespace quillmark::primer
