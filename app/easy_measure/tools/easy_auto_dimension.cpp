/*
 * Puts length dimensions on the sides and corner-to-corner diagonals of chosen plots, from a
 * dialog that collects the choices. The dialog's closures share one choice record, which each tap
 * changes and the create button hands over as the dialog's closing answer. The continuation on
 * that answer passes it to the run step, which turns down an empty choice and otherwise calls the
 * generator. The generator first removes the earlier automatic dimensions it is about to replace,
 * then builds new ones and commits them together. The dialog holds the model weakly, so every
 * callback has to lock it again before use.
 */
#include "easy_measure/tools/easy_auto_dimension.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/tools/easy_hit_tests.h"
#include "easy_measure/tools/easy_markers_texts.h"
#include "easy_measure/tools/easy_panel_kit.h"
#include "easy_measure/tools/easy_reshape.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

// The kind text and the plot index are what a later run searches for when it replaces earlier
// results, so both must be set on every generated dimension. The corners are indexes into the
// plot's points; a circle's diameter passes none because its ends are computed and are not
// corners.
EasyDimension autoDimension(const std::string& kind, int plot, std::vector<EasyPoint> points,
                            std::optional<std::vector<int>> corners, bool diameter) {
    EasyDimension dim;
    dim.id = newDimensionId();
    dim.kind = kind;
    dim.points = std::move(points);
    dim.visible = true;
    dim.lane = 0;
    dim.plotIdx = plot;
    dim.vertexIndexes = std::move(corners);
    dim.manualPlacement = false;
    dim.centered = false;
    dim.circleDiameter = diameter;
    return dim;
}

}  // namespace

int generateAutoDimensions(EasyWorkspaceModel& model, const std::vector<int>& plotIndexes,
                           bool commonOnce, bool diagonals, bool sides) {
    EasyDrawing& d = model.drawing();
    const std::set<int> chosen(plotIndexes.begin(), plotIndexes.end());
    // This has to come before the known sides are gathered: otherwise a second run would find its
    // own old sides there and make none. Only the kinds being regenerated go, so a run for
    // diagonals alone leaves the side dimensions of the same plots standing. Dimensions without a
    // plot index are kept.
    std::erase_if(d.dimensions, [&](const EasyDimension& dim) {
        if (!dim.plotIdx || !chosen.contains(*dim.plotIdx)) return false;
        return (sides && dim.kind == "auto-side") || (diagonals && dim.kind == "auto-diagonal");
    });
    // The tolerance is compared with distances between plot points and follows the touch unit. If
    // the unit were 2, ends up to and including 6 apart would count as the same corner.
    const double t = 3 * touchUnit(model);
    // Sides that already carry a dimension, starting with those that survived the removal above.
    // Sides made in this run are added as they come, so the first plot in the list gets the shared
    // side and later ones skip it.
    std::vector<std::pair<EasyPoint, EasyPoint>> known;
    if (commonOnce) {
        for (const auto& dim : d.dimensions) {
            if (dim.kind != "auto-side") continue;
            const auto ends = easycanvas::resolveDimensionEnds(d, dim);
            if (ends.size() >= 2) known.emplace_back(ends.front(), ends.back());
        }
    }
    // Both directions are tried because neighbouring plots may run along a shared side in opposite
    // order: (100,0) to (100,50) in one plot matches (100,50) to (100,0) in the other.
    auto isKnown = [&](EasyPoint a, EasyPoint b) {
        return std::any_of(known.begin(), known.end(), [&](const auto& k) {
            return (pointDistance(a, k.first) <= t && pointDistance(b, k.second) <= t) ||
                   (pointDistance(a, k.second) <= t && pointDistance(b, k.first) <= t);
        });
    };
    std::vector<EasyDimension> made;
    for (int index : plotIndexes) {
        // The indexes were picked while the dialog was open, so one that no longer names a plot is
        // passed over instead of being read.
        if (index < 0 || index >= static_cast<int>(d.plots.size())) continue;
        const EasyPlot& plot = d.plots[static_cast<std::size_t>(index)];
        const int n = static_cast<int>(plot.points.size());
        if (n < 2) continue;
        // A circle gets a single horizontal diameter, whatever number of outline points it has:
        // centre (50,50) with radius 20 gives (30,50) to (70,50). It skips the shared-side test
        // and has no diagonals.
        if (plot.circleData) {
            if (sides) {
                const CircleData& c = *plot.circleData;
                made.push_back(autoDimension("auto-side", index,
                                             {{c.cx - c.radiusPx, c.cy}, {c.cx + c.radiusPx, c.cy}},
                                             std::nullopt, true));
            }
            continue;
        }
        const auto& pts = plot.points;
        if (sides) {
            // The last corner joins back to the first: with four points, m = 3 gives f = 0. With
            // two points that closing side would repeat the first one backwards, so only 0 to 1 is
            // made.
            for (int m = 0; m < n; ++m) {
                const int f = (m + 1) % n;
                if (n <= 2 && f == 0) continue;
                const EasyPoint a = pts[static_cast<std::size_t>(m)];
                const EasyPoint b = pts[static_cast<std::size_t>(f)];
                if (commonOnce) {
                    if (isKnown(a, b)) continue;
                    known.emplace_back(a, b);
                }
                made.push_back(
                    autoDimension("auto-side", index, {a, b}, std::vector<int>{m, f}, false));
            }
        }
        // Diagonals fan out from corner 0 only. Corners 1 and n - 1 are its neighbours and already
        // form sides, so m runs from 2 to n - 2: four points give 0-2, five give 0-2 and 0-3.
        if (diagonals && n > 3) {
            for (int m = 2; m <= n - 2; ++m) {
                const EasyPoint a = pts[0];
                const EasyPoint b = pts[static_cast<std::size_t>(m)];
                // In a concave plot a diagonal can run outside the outline, and its midpoint
                // decides. For (0,0), (5,4), (10,0), (5,10) the diagonal 0-2 has its midpoint at
                // (5,0), below the notch, so it is dropped.
                const EasyPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
                if (!pointInPolygonEvenOdd(mid, pts)) continue;
                made.push_back(
                    autoDimension("auto-diagonal", index, {a, b}, std::vector<int>{0, m}, false));
            }
        }
    }
    const int count = static_cast<int>(made.size());
    for (auto& dim : made) d.dimensions.push_back(std::move(dim));
    if (count > 0) {
        model.commit("Auto Dimension তৈরি");
    } else {
        model.notifyListeners();
    }
    return count;
}

std::optional<QString> runAutoDimension(EasyWorkspaceModel& model,
                                        const AutoDimensionState& state) {
    // Copying from the set gives ascending indexes without repeats, which also settles which plot
    // keeps a shared side.
    const std::vector<int> indexes(state.selected.begin(), state.selected.end());
    if (indexes.empty()) return QStringLiteral("অন্তত একটি প্লট নির্বাচন করুন");
    if (!state.sides && !state.diagonals) return QStringLiteral("বাহু অথবা কর্ণ নির্বাচন করুন");
    // Three flags of the same type follow each other here, and the order is common, diagonals,
    // sides; a swap would still compile.
    const int made =
        generateAutoDimensions(model, indexes, state.commonOnce, state.diagonals, state.sides);
    if (made > 0) {
        model.showHint(QStringLiteral("✓ ") + formatBengaliDigits(QString::number(made)) +
                       QStringLiteral("টি Dimension তৈরি হয়েছে"));
    }
    return std::nullopt;
}

namespace {

const QColor kViolet{0x8B, 0x5C, 0xF6};

// The dag number wins over the name, and a fixed word stands in when both are empty. Only the
// running number, counted from 1, has its digits converted; the name is shown as stored.
QString plotRowLabel(const EasyPlot& plot, int index) {
    QString name = QString::fromStdString(!plot.dagNo.empty()  ? plot.dagNo
                                          : !plot.name.empty() ? plot.name
                                                               : std::string("প্লট"));
    return formatBengaliDigits(QString::number(index + 1)) + QStringLiteral(". ") + name;
}

// The row must be a PanelCheckRow, since the cast is not checked. Signals are blocked because
// setting the box from code would otherwise emit its toggle signals, as if the user had tapped it.
void setChecked(QWidget* row, bool on) {
    if (auto* box = static_cast<PanelCheckRow*>(row)->box()) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
}

}  // namespace

framework::Future<void> openAutoDimension(QWidget* context,
                                          const std::shared_ptr<EasyWorkspaceModel>& model) {
    if (!model) return framework::readyFuture();
    if (model->drawing().plots.empty()) {
        model->showHint(QStringLiteral("Auto Dimension-এর জন্য অন্তত একটি প্লট প্রয়োজন"));
        return framework::readyFuture();
    }
    std::weak_ptr<EasyWorkspaceModel> weak = model;
    auto builder = [weak](QWidget*) -> QWidget* {
        const auto m = weak.lock();
        auto state = std::make_shared<AutoDimensionState>();
        auto* intro = kit::plainLabel(
            QStringLiteral("যেসব প্লটে স্বয়ংক্রিয় dimension বসাতে চান সেগুলো নির্বাচন করুন। সংঘর্ষ "
                           "এড়াতে dimension আলাদা lane-এ বসবে।"),
            12, 400, QColor(0x94, 0xA3, 0xB8));
        intro->setWordWrap(true);

        auto rows = std::make_shared<std::vector<QWidget*>>();
        auto* list = new QWidget();
        auto* listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        listColumn->setSpacing(0);
        const int plotCount = m ? static_cast<int>(m->drawing().plots.size()) : 0;
        for (int i = 0; i < plotCount; ++i) {
            PanelCheckRowOptions o;
            o.label = plotRowLabel(m->drawing().plots[static_cast<std::size_t>(i)], i);
            // The callback needs the row, but the row is built from the options that hold the
            // callback. The shared pointer is therefore created empty and filled after
            // construction; being a QPointer, it turns null when the widget is destroyed.
            o.key = QStringLiteral("easy-autodim-plot-%1").arg(i);
            // The row's own report goes stale once it has been tapped (the row keeps the value it
            // was built with): every tap flips the choice, and the box shows it.
            auto self = std::make_shared<QPointer<QWidget>>();
            o.onChange = [state, i, self](bool) {
                // Erasing gives 1 when the index was chosen and 0 when it was not, so one line
                // covers both directions of the flip.
                if (!state->selected.erase(i)) state->selected.insert(i);
                if (*self) setChecked(*self, state->selected.contains(i));
            };
            auto* row = new PanelCheckRow(std::move(o));
            *self = row;
            // Rows are stored in plot order, so a position in this vector is also the plot index;
            // the select-all callback relies on that.
            rows->push_back(row);
            listColumn->addWidget(row);
        }
        auto* scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        scroll->setWidget(list);
        scroll->setMaximumHeight(220);

        PanelCheckRowOptions all;
        all.label = QStringLiteral("সব প্লট নির্বাচন");
        all.boldLabel = true;
        all.key = QStringLiteral("easy-autodim-all");
        auto allRow = std::make_shared<QPointer<QWidget>>();
        // The stored flag is flipped and the reported value ignored, as in the plot rows. The set
        // is rebuilt from scratch, so earlier single choices do not survive a tap in either
        // direction.
        all.onChange = [state, rows, plotCount, allRow](bool) {
            const bool on = !state->selectAll;
            state->selectAll = on;
            state->selected.clear();
            if (on) {
                for (int i = 0; i < plotCount; ++i) state->selected.insert(i);
            }
            if (*allRow) setChecked(*allRow, on);
            for (int i = 0; i < static_cast<int>(rows->size()); ++i) {
                setChecked((*rows)[static_cast<std::size_t>(i)], state->selected.contains(i));
            }
        };
        auto* allCheck = new PanelCheckRow(std::move(all));
        *allRow = allCheck;
        auto* plots = new PanelSection(QString(), {allCheck, scroll});

        // One builder serves all three switches through a pointer to the flag in the shared
        // record. The box starts from the record's default, so sides and common-once open ticked
        // and diagonals unticked.
        auto option = [state](const QString& label, bool AutoDimensionState::*flag,
                              const char* key) {
            PanelCheckRowOptions o;
            o.label = label;
            o.value = (*state).*flag;
            o.key = QString::fromUtf8(key);
            auto self = std::make_shared<QPointer<QWidget>>();
            o.onChange = [state, flag, self](bool) {
                (*state).*flag = !((*state).*flag);
                if (*self) setChecked(*self, (*state).*flag);
            };
            auto* row = new PanelCheckRow(std::move(o));
            *self = row;
            return static_cast<QWidget*>(row);
        };
        auto* what = new PanelSection(
            QStringLiteral("যা Dimension হবে"),
            {option(QStringLiteral("প্লটের বাহু"), &AutoDimensionState::sides, "easy-autodim-sides"),
             option(QStringLiteral("প্লটের কর্ণ"), &AutoDimensionState::diagonals,
                    "easy-autodim-diagonals"),
             option(QStringLiteral("কমন বাহু একবার দেখান"), &AutoDimensionState::commonOnce,
                    "easy-autodim-common")});

        // The buttons are made before the dialog they close, so they share a pointer that is
        // filled once the body exists.
        auto anchor = std::make_shared<QPointer<QWidget>>();
        CompactDialogButtonOptions cancel;
        cancel.label = QStringLiteral("বাতিল");
        cancel.key = QStringLiteral("easy-autodim-cancel");
        // Closes without a value, so the continuation finds no choice record in the answer and
        // generates nothing.
        cancel.onTap = [anchor] {
            if (*anchor) framework::closeModal(*anchor);
        };
        CompactDialogButtonOptions create;
        create.label = QStringLiteral("Dimension তৈরি করুন");
        create.key = QStringLiteral("easy-autodim-create");
        create.variant = CompactButtonVariant::primary;
        create.fill = kViolet;
        create.onTap = [anchor, state, weak] {
            const auto target = weak.lock();
            if (!target || !*anchor) return;
            // The same two refusals as in the run step are tested here first, because the dialog
            // must still be open for the user to correct the choice.
            if (state->selected.empty()) {
                target->showHint(QStringLiteral("অন্তত একটি প্লট নির্বাচন করুন"));
                return;
            }
            if (!state->sides && !state->diagonals) {
                target->showHint(QStringLiteral("বাহু অথবা কর্ণ নির্বাচন করুন"));
                return;
            }
            // Closed first; the generation runs on the answer.
            framework::closeModal(*anchor, *state);
        };
        auto* beta = kit::plainLabel(QStringLiteral("Beta"), 10, 700, Qt::white);
        beta->setAttribute(Qt::WA_StyledBackground);
        beta->setStyleSheet(QStringLiteral(
            "background: rgba(139,92,246,0.35); border-radius: 8px; padding: 1px 6px;"));
        CompactDialogOptions dialog;
        dialog.icon = namedFontIcon("auto_fix_high", kViolet, 18);
        dialog.accent = kViolet;
        dialog.title = QStringLiteral("Auto Dimension");
        dialog.headerTrailing = beta;
        dialog.content = {intro, plots, what};
        dialog.actions = {new CompactDialogButton(std::move(cancel)),
                          new CompactDialogButton(std::move(create))};
        auto* body = new CompactDialog(std::move(dialog));
        *anchor = body;
        framework::setKey(body, QStringLiteral("easy-autodim-dialog"));
        return body;
    };
    return showCompactDialog(context, builder, kCompactDialogMaxWidth)
        .then([weak](const std::any& answer) {
            // The workspace may have been destroyed or disposed while the dialog was up, so both
            // are tested before the drawing is touched.
            const auto target = weak.lock();
            if (!target || target->disposed()) return;
            // The pointer form of the cast gives null instead of throwing when the answer is empty
            // or of another type. The type named here must stay the one the create button passes.
            if (const auto* state = std::any_cast<AutoDimensionState>(&answer)) {
                runAutoDimension(*target, *state);
            }
        });
}

}  // namespace quillmark::easy
