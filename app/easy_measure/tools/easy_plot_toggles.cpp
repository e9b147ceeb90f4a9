/*
 * Holds the plot changes behind the sheet, the texts and state the card shows, and the way a plot
 * is found again after the list has changed. Visibility settings are stored as overrides that
 * exist only while they differ from the default, which depends on whether the plot is a road.
 * PlotSheetTarget pairs an index with the plot's serialised content, so a caller that changes the
 * plot has to call remember before the next locate. The changing functions report through their
 * result whether they acted.
 */
#include "easy_measure/tools/easy_plot_toggles.h"

#include <cmath>
#include <vector>

#include "easy_measure/tools/easy_reshape.h"
#include "easy_measure/tools/easy_selection.h"
#include "easy_measure/tools/easy_selection_bar.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::easy {

namespace {

// The functions below that change a plot test this first, so an index that no longer fits leaves
// the model untouched.
bool validIndex(const EasyWorkspaceModel& model, int index) {
    return index >= 0 && index < static_cast<int>(model.drawing().plots.size());
}

std::string plotSnapshot(const EasyPlot& plot) {
    return plot.toJson().dump();
}

// An override is kept only while it differs from the plot's default (shown unless a road).
std::optional<bool> overrideFor(bool value, bool defaultValue) {
    // For an ordinary plot the default is true: hiding stores false, and showing again stores
    // nothing. For a road it is the reverse, so only true is ever stored.
    if (value == defaultValue) return std::nullopt;
    return value;
}

// The selection keeps pointing at the same plots after plot `index` left the list.
void dropPlotFromSelection(SelectionSet& selection, int index) {
    // With index 2, "plot:1" stays, "plot:2" is dropped because neither branch below takes it, and
    // "plot:5" becomes "plot:4". Keys of other kinds pass through unchanged, as their numbers do
    // not count plots.
    SelectionSet kept;
    for (const auto& key : selection.keys()) {
        const auto [kind, item] = parseItemKey(key);
        if (kind != "plot" && kind != "circle") {
            kept.add(key);
        } else if (item < index) {
            kept.add(key);
        } else if (item > index) {
            kept.add(kind + ":" + std::to_string(item - 1));
        }
    }
    selection = kept;
}

}  // namespace

QString plotLabelSizeText(const EasyPlot& plot) {
    if (!plot.labelSize) return sheetLabel(QStringLiteral("plotSheet.smart"));
    // Rounding matters because the product can fall just short: 1.15 * 100 gives 114.999… and
    // plain truncation would show 114 instead of 115.
    const long percent = std::lround(*plot.labelSize * 100);
    return formatBengaliDigits(QString::number(percent)) + QStringLiteral("%");
}

PlotSheetState plotSheetStateOf(const EasyPlot& plot) {
    PlotSheetState state;
    // These are the effective values with the road default already applied, not the stored
    // overrides. The hide-all flag is passed separately and does not alter them.
    state.showLabels = plot.showsSideLabels();
    state.showsArea = plot.showsArea();
    state.showsNumber = plot.showsNumber();
    state.hideAll = plot.labelsHidden;
    state.isRoad = plot.isRoad();
    state.dagNo = QString::fromStdString(plot.dagNo);
    if (plot.hatch) state.hatch = geometry::HatchSpec::fromJson(*plot.hatch);
    state.colour = QString::fromStdString(plot.color);
    state.labelSizeText = plotLabelSizeText(plot);
    return state;
}

QString plotSheetTitle(const EasyPlot& plot) {
    QStringList parts;
    // Name "A" with number "12" gives "A · 12". With one of them empty the other stands alone,
    // without the separator.
    if (!plot.name.empty()) parts << QString::fromStdString(plot.name);
    if (!plot.dagNo.empty()) parts << QString::fromStdString(plot.dagNo);
    if (parts.isEmpty()) return sheetLabel(QStringLiteral("plotSheet.title"));
    return parts.join(QStringLiteral(" · "));
}

PlotSheetTarget::PlotSheetTarget(const EasyWorkspaceModel& model, int index) {
    remember(model, index);
}

void PlotSheetTarget::remember(const EasyWorkspaceModel& model, int index) {
    index_ = index;
    // An index outside the list leaves an empty snapshot, which locate takes as no target. A real
    // plot never serialises to empty text, so the two cases cannot be confused.
    snapshot_ = validIndex(model, index)
                    ? plotSnapshot(model.drawing().plots[static_cast<std::size_t>(index)])
                    : std::string();
}

std::optional<int> PlotSheetTarget::locate(const EasyWorkspaceModel& model) const {
    if (snapshot_.empty()) return std::nullopt;
    const auto& plots = model.drawing().plots;
    // The remembered place first: the usual case, and the right one between equal plots.
    if (validIndex(model, index_) &&
        plotSnapshot(plots[static_cast<std::size_t>(index_)]) == snapshot_) {
        return index_;
    }
    // The plot may have moved because others were removed or added, so the whole list is searched
    // for identical content. Among equal plots the first one wins here.
    for (std::size_t i = 0; i < plots.size(); ++i) {
        if (plotSnapshot(plots[i]) == snapshot_) return static_cast<int>(i);
    }
    return std::nullopt;
}

bool applyPlotSheetToggle(EasyWorkspaceModel& model, int index, PlotSheetAction action) {
    if (!validIndex(model, index)) return false;
    EasyPlot& plot = model.drawing().plots[static_cast<std::size_t>(index)];
    const bool ordinaryDefault = !plot.isRoad();
    switch (action) {
        case PlotSheetAction::sides:
            plot.showLabels = overrideFor(!plot.showsSideLabels(), ordinaryDefault);
            break;
        case PlotSheetAction::area: {
            const bool shown = !plot.showsArea();
            const auto kept = overrideFor(shown, ordinaryDefault);
            // The field stores hiding, so the override is inverted. On an ordinary plot the first
            // tap gives shown = false and stores hideArea = true, and the second returns to the
            // default and clears it. A road showing its area stores hideArea = false.
            plot.hideArea = kept ? std::optional<bool>(!*kept) : std::nullopt;
            break;
        }
        case PlotSheetAction::number:
            plot.showNumber = overrideFor(!plot.showsNumber(), ordinaryDefault);
            break;
        case PlotSheetAction::hideAll:
            // Only this flag flips. The single overrides keep their values, so they apply again
            // when the labels come back.
            plot.labelsHidden = !plot.labelsHidden;
            break;
        case PlotSheetAction::road: {
            const bool mark = !plot.isRoad();
            plot.setRoad(mark);
            // The overrides were relative to the old kind's default, so they are cleared and the
            // plot starts with the defaults of its new kind.
            plot.showLabels.reset();
            plot.hideArea.reset();
            plot.showNumber.reset();
            model.commit(sheetLabel(QStringLiteral("road.changed")).toStdString());
            model.showHint(
                sheetLabel(mark ? QStringLiteral("road.marked") : QStringLiteral("road.unmarked")));
            return true;
        }
        default:
            // Actions that are not switches change nothing, and false tells the caller there is no
            // new snapshot to remember.
            return false;
    }
    model.commit(sheetLabel(QStringLiteral("plotSheet.changed")).toStdString());
    return true;
}

void selectHeldPlot(EasyWorkspaceModel& model, int index) {
    if (!validIndex(model, index) || model.toolMode != toolmode::kSelectTool) return;
    const std::string n = std::to_string(index);
    // A plot that is already selected keeps the whole selection, so a hold on one of several
    // selected plots does not reduce it to that one.
    if (model.selection.contains("plot:" + n) || model.selection.contains("circle:" + n)) return;
    model.selection.clear();
    const bool circle = model.drawing().plots[static_cast<std::size_t>(index)].isCircle();
    model.selection.add((circle ? "circle:" : "plot:") + n);
    model.notifyListeners();
}

bool deletePlotAt(EasyWorkspaceModel& model, int index) {
    if (!validIndex(model, index)) return false;
    auto& plots = model.drawing().plots;
    plots.erase(plots.begin() + index);
    detachDimensionsOfPlot(model, index);
    dropPlotFromSelection(model.selection, index);
    model.notifyListeners();
    return true;
}

bool editPlotAt(EasyWorkspaceModel& model, int index) {
    if (!validIndex(model, index)) return false;
    // Circles are refused before anything is touched, so the selection stays as it was.
    if (model.drawing().plots[static_cast<std::size_t>(index)].isCircle()) return false;
    // The reshaping keeps the dag number for the finishing dialog.
    dropPlotFromSelection(model.selection, index);
    reshapePlot(model, index);
    return true;
}

bool showNumberAfterRenumber(EasyWorkspaceModel& model, int index) {
    if (!validIndex(model, index)) return false;
    EasyPlot& plot = model.drawing().plots[static_cast<std::size_t>(index)];
    if (plot.dagNo.empty() || plot.showsNumber()) return false;
    // On an ordinary plot this clears the stored false, since shown is its default. On a road it
    // stores true.
    plot.showNumber = overrideFor(true, !plot.isRoad());
    model.commit(sheetLabel(QStringLiteral("plotSheet.changed")).toStdString());
    return true;
}

bool setPlotLabelSize(EasyWorkspaceModel& model, int index, std::optional<double> size) {
    if (!validIndex(model, index)) return false;
    // NaN is refused here because clamp could not bring it into range, as comparisons with NaN are
    // false. Infinity is refused as well instead of becoming 3.0.
    if (size && !std::isfinite(*size)) return false;
    EasyPlot& plot = model.drawing().plots[static_cast<std::size_t>(index)];
    // A size of 5 is stored as 3.0 and 0.1 as 0.3. An empty size removes the stored one, and
    // plotLabelSizeText then shows the "smart" label.
    plot.labelSize = size ? std::optional<double>(std::clamp(*size, 0.3, 3.0)) : std::nullopt;
    model.commit("লেখার আকার");
    return true;
}

}  // namespace quillmark::easy
