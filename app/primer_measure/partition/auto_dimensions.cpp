/*
 * Adds dimension items for plots, from a sheet whose run button ends in addAutoDimensions. The
 * list of plots is fixed when the sheet opens, the check boxes edit one shared options object, and
 * the button passes both on. New items are collected first and appended in one go after the undo
 * step has been pushed; the autosave is armed last.
 */
#include "primer_measure/partition/auto_dimensions.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <memory>
#include <set>

#include "framework/modal_route.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/kits/app_dialogs.h"

namespace quillmark::primer {
namespace {

std::string pointKey(MeasurePoint p) {
    return toStringAsFixed(p.first, 3) + "," + toStringAsFixed(p.second, 3);
}

std::string microsecondsNow() {
    using namespace std::chrono;
    return std::to_string(
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

std::string autoDimensionSegmentKey(MeasurePoint a, MeasurePoint b) {
    std::string first = pointKey(a);
    std::string second = pointKey(b);
    // Two plots may run along their shared side in opposite directions. Sorting the ends gives
    // both the same key; the order is that of texts, not of numbers, which is enough as long as it
    // is the same each time.
    if (second < first) std::swap(first, second);
    return first + "|" + second;
}

std::vector<std::size_t> selectedPlots(const MeasureEditorState& state) {
    const auto& items = state.editor().document.items;
    std::vector<std::size_t> plots;
    for (std::size_t index : state.itemSelection()) {
        if (index < items.size() && items[index].kind == "plot") plots.push_back(index);
    }
    return plots;
}

std::size_t addAutoDimensions(MeasureEditorState& state, const std::vector<std::size_t>& plots,
                              const AutoDimensionOptions& options) {
    pushMeasureUndo(state, kAutoDimensionTitle);
    auto& items = state.editor().document.items;
    const double zoom = measureViewScale(state);
    // One set serves all plots and both kinds of line, so a diagonal that lies on a side already
    // added is left out too.
    std::set<std::string> seen;
    std::vector<MeasureItem> added;
    const auto add = [&](MeasurePoint a, MeasurePoint b, double offsetPx) {
        // With the option off the test stops before the insert, and every segment is kept.
        if (options.commonSidesOnce && !seen.insert(autoDimensionSegmentKey(a, b)).second) return;
        nlohmann::ordered_json data = nlohmann::ordered_json::object();
        // Dividing by the zoom turns screen pixels into document units: 24 pixels at zoom 2 are
        // stored as 12.
        data["offset"] = offsetPx / zoom;
        data["kind"] = "normal";
        data["id"] = "auto-" + microsecondsNow();
        added.push_back(makeMeasureItem("dimension", {a, b}, data));
    };
    for (std::size_t index : plots) {
        if (index >= items.size()) continue;
        const auto corners = items[index].points;
        const std::size_t n = corners.size();
        if (options.sides) {
            for (std::size_t i = 0; i < n; ++i)
                add(corners[i], corners[(i + 1) % n], kAutoSideOffsetPx);
        }
        if (options.diagonals) {
            // Starts at 2 and stops before the last corner, because corners 1 and n - 1 are joined
            // to corner 0 by sides. A triangle gets none, four corners give 0–2, five give 0–2 and
            // 0–3.
            for (std::size_t i = 2; i + 2 <= n; ++i)
                add(corners[0], corners[i], kAutoDiagonalOffsetPx);
        }
    }
    // Appending at the end leaves the indices of the existing items, and so those in the plot
    // list, unchanged.
    items.insert(items.end(), added.begin(), added.end());
    state.update();
    state.scheduleAutosave();
    return added.size();
}

framework::Future<void> autoDimension(MeasureEditorState& state) {
    const auto plots = selectedPlots(state);
    if (plots.empty()) {
        state.toast(QString::fromUtf8(kAutoDimensionNoPlot), true);
        selectTool(state, MeasureEditorTool::select);
        return framework::readyFuture();
    }
    // Shared, because the builder runs again on each redraw: the new check boxes must read the
    // choices made in the old ones.
    auto options = std::make_shared<AutoDimensionOptions>();
    MeasureEditorState* editorState = &state;
    auto builder = [options, editorState, plots](QWidget* context,
                                                 const std::function<void()>& redraw) {
        std::vector<QWidget*> elements;
        auto* heading = new QLabel(
            QString::fromStdString(formatBengaliDigits(plots.size()) + "টি নির্বাচিত প্লট"), context);
        heading->setObjectName(QStringLiteral("auto-dim-heading"));
        elements.push_back(heading);
        const auto toggle = [&](const char* key, const char* label,
                                bool AutoDimensionOptions::*flag) {
            auto* box = new QCheckBox(QString::fromUtf8(label), context);
            box->setObjectName(QString::fromUtf8(key));
            // Set before the signal is connected; otherwise a box that starts checked would ask
            // for a redraw while the sheet is still being built.
            box->setChecked((*options).*flag);
            QObject::connect(box, &QCheckBox::toggled, box, [options, flag, redraw](bool on) {
                (*options).*flag = on;
                redraw();
            });
            elements.push_back(box);
        };
        toggle("auto-dim-sides", "প্লটের বাহু", &AutoDimensionOptions::sides);
        toggle("auto-dim-diagonals", "প্লটের কর্ণ", &AutoDimensionOptions::diagonals);
        toggle("auto-dim-common", "কমন বাহু একবার দেখান", &AutoDimensionOptions::commonSidesOnce);
        // The sheet's one action, filled as its main button.
        auto* run = dialogButton(QStringLiteral("Dimension তৈরি করুন"), DialogButtonKind::filled);
        run->setParent(context);
        run->setObjectName(QStringLiteral("auto-dim-run"));
        QObject::connect(run, &QPushButton::clicked, run, [options, editorState, plots, run] {
            addAutoDimensions(*editorState, plots, *options);
            framework::closeModal(run);
        });
        elements.push_back(run);
        return elements;
    };
    return showToolSheet(state, QString::fromUtf8(kAutoDimensionTitle), std::move(builder))
        .then([](const std::any&) {});
}

}  // namespace quillmark::primer
