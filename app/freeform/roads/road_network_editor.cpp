/*
 * Runs the editing of one road network as a whole: widening or narrowing its roads, closing the
 * edit, and the bar that offers both. The open edit in the shared road tool state names the
 * network and remembers whether an undo snapshot was taken and whether the position is invalid. A
 * button press steps the roads, re-cuts the plots and writes both to the workspace at once, so
 * finishing has no geometry left to store. The bar listens to the same state and either builds or
 * removes its card or updates the width text.
 */
#include "freeform/roads/road_network_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/road_engine/road_network.h"
#include "freeform/roads/road_delete.h"
#include "freeform/roads/road_results.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/roads/road_wizard_elements.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

namespace {

// An offset up to this many feet counts as no road on that side, so a tiny rounding remainder does
// not make a one-sided road two-sided.
constexpr double kOneSided = 0.001;
const QColor kInvalidRed{0xDC, 0x26, 0x26};

// A road without a group belongs to no network, so it fails the test even against an empty group
// name.
bool inNetwork(const RoadModel& road, const std::string& group) {
    return road.networkGroup && *road.networkGroup == group;
}

// The width a network road is stepped from: its own, or the default without one.
double steppedFrom(const RoadModel& road) {
    // Missing, zero and NaN widths all take the default: such a road goes to 9 ft on plus and 7 ft
    // on minus. A negative width passes through and is raised to 1 by the caller.
    const double w = road.width.value_or(0);
    return w == 0 || std::isnan(w) ? kNetworkDefaultWidth : w;
}

// A plus or minus drawn in the accent colour.
QIcon stepIcon(bool plus) {
    // Drawn at twice the size, 36 by 36 pixels, and then marked with ratio 2, so it shows as 18 by
    // 18 and stays sharp on dense screens. The ratio is set after painting, which keeps the
    // coordinates here in raw pixels: each stroke runs from 8 to 28.
    constexpr int kSize = 18;
    QPixmap pixmap(kSize * 2, kSize * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(road_bar_colors::kAccent, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, kSize), QPointF(2 * kSize - 8, kSize));
    if (plus) painter.drawLine(QPointF(kSize, 8), QPointF(kSize, 2 * kSize - 8));
    painter.end();
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

QToolButton* tonalButton(const QString& key, const QString& tooltip, bool plus,
                         std::function<void()> action, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setIcon(stepIcon(plus));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(38, 38);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: #E3ECE8; border: none; "
                       "border-radius: 19px; }"));
    // The button is also the context object, so the connection and the captured action end with
    // it.
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

QLabel* hintLabel(const QString& text, double points, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPointSizeF(points);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

}  // namespace

void stepRoadNetworkWidth(FreeformWorkspace& workspace, RoadToolState& state, int step) {
    if (!state.networkEdit) return;
    // The snapshot must come before the first write. Later steps of the same edit skip it, so one
    // undo takes back the whole run of steps.
    if (!state.networkEdit->undoPushed) {
        workspace.pushUndo();
        state.networkEdit->undoPushed = true;
    }
    const std::string group = state.networkEdit->networkGroup;
    PartitionScene scene = partitionSceneOf(workspace);
    std::vector<RoadModel> roads = scene.network.roads;
    for (RoadModel& road : roads) {
        // Roads passed over here stay unchanged in the list, which is written back whole below.
        if (!inNetwork(road, group) || !road.centerline || road.centerline->empty()) continue;
        // From here left + right equals width. A two-sided 8 ft road stepped by +1 becomes 9 with
        // 4.5 on each side, even if its sides were unequal before; one lying wholly on the left
        // becomes 9 and 0.
        const double width = std::max(1.0, steppedFrom(road) + step);
        double left = width / 2;
        double right = width / 2;
        // One-sided roads stay on their side.
        if (road.leftOffset <= kOneSided) {
            left = 0;
            right = width;
        } else if (road.rightOffset <= kOneSided) {
            left = width;
            right = 0;
        }
        // The band is built from the centre line and the new offsets instead of scaling the old
        // polygon, so repeated steps do not build up distortion.
        std::vector<PlanePoint> band = roadBand(scene.network, *road.centerline,
                                                road.boundaryAligned, road.location, left, right);
        road = road.copyWith(
            {.points = std::move(band), .leftOffset = left, .rightOffset = right, .width = width});
    }
    scene.syncRoads(roads);
    // The plots are cut against a network holding the new roads. Each cut starts from the plot's
    // shape before roads, so narrowing a road gives land back.
    const RoadRebuildResult rebuilt = rebuildCutPlots(copyWith(scene.network, roads));
    applySubPlotShapes(scene, rebuilt.plots);
    workspace.markChanged();
    notifyRoadToolsWithCanvas(workspace);
}

void finishRoadNetworkEdit(FreeformWorkspace& workspace, RoadToolState& state) {
    if (!state.networkEdit) return;
    // Checked before anything is closed, so an invalid position leaves the edit open for the user
    // to correct.
    if (state.networkEdit->invalid) {
        workspace.showError(kNetworkFixFirst);
        return;
    }
    exitRoadTools(workspace);
    workspace.markChanged();
    workspace.showSuccess(kNetworkSaved);
}

QString roadNetworkWidthText(FreeformWorkspace& workspace, const RoadToolState& state) {
    double width = 0;
    if (state.networkEdit) {
        const PartitionScene scene = partitionSceneOf(workspace);
        for (const RoadModel& road : scene.network.roads) {
            if (!inNetwork(road, state.networkEdit->networkGroup)) continue;
            // The first road speaks for the network, even when others differ in width. A missing
            // or NaN width reads 0.0 here although a step would start from 8, so the text can jump
            // from 0.0 to 9.0 on one plus.
            const double w = road.width.value_or(0);
            width = std::isnan(w) ? 0 : w;
            break;
        }
    }
    return QStringLiteral("প্রস্থ ") +
           formatBengaliDigits(QString::fromStdString(toStringAsFixed(width, 1))) +
           QStringLiteral(" ফুট");
}

RoadNetworkEditorBar::RoadNetworkEditorBar(FreeformWorkspace& workspace, RoadToolState& state,
                                           QWidget* parent)
    : CanvasCardHost(workspace, parent), workspace_(workspace), state_(state) {
    // Builds the card for an edit that is already open, since the listener reacts only to later
    // changes.
    rebuild();
    listener_ = state_.listen([this] {
        // The bar appears with an edit and disappears with it; in between only the width text
        // follows.
        if (static_cast<bool>(state_.networkEdit) != (card() != nullptr)) {
            rebuild();
        } else {
            refresh();
        }
    });
}

void RoadNetworkEditorBar::rebuild() {
    // The label belongs to the card about to be replaced, so the pointer is dropped first; with no
    // edit open it stays null and refresh does nothing.
    width_ = nullptr;
    if (!state_.networkEdit) {
        showCard(nullptr);
        return;
    }

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new RoadPanelHeader(
        QStringLiteral("Road Network Editor"), QStringLiteral("hub"),
        [this] { cancelRoadNetwork(workspace_); }, QStringLiteral("road-network-cancel"), body));
    column->addWidget(
        hintLabel(QString::fromUtf8(kNetworkEditorHint), 11, panel_colors::kMuted, body));

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(tonalButton(
        QStringLiteral("road-network-minus"), QStringLiteral("প্রস্থ কমান"), false,
        [this] { stepRoadNetworkWidth(workspace_, state_, -1); }, body));
    width_ = new QLabel(body);
    width_->setObjectName(QStringLiteral("road-network-width"));
    width_->setAlignment(Qt::AlignCenter);
    width_->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPointSizeF(13);
    font.setBold(true);
    width_->setFont(font);
    row->addWidget(width_, 1);
    row->addWidget(tonalButton(
        QStringLiteral("road-network-plus"), QStringLiteral("প্রস্থ বাড়ান"), true,
        [this] { stepRoadNetworkWidth(workspace_, state_, 1); }, body));
    row->addWidget(new RoadActionButton(
        QStringLiteral("সম্পন্ন"), [this] { finishRoadNetworkEdit(workspace_, state_); }, true,
        QStringLiteral("check"), std::nullopt, QStringLiteral("road-network-done"), body));
    column->addLayout(row);

    showCard(new RoadPanelCard(body, QStringLiteral("road-network-bar")));
    // The new label has no text until this call, which also picks the warning if the edit is
    // already invalid.
    refresh();
}

void RoadNetworkEditorBar::refresh() {
    if (!width_ || !state_.networkEdit) return;
    // The warning takes the place of the width. Both branches set text and colour together, so the
    // red does not linger once the position is valid again.
    if (state_.networkEdit->invalid) {
        width_->setText(QString::fromUtf8(kNetworkInvalidText));
        width_->setStyleSheet(QStringLiteral("color: %1;").arg(kInvalidRed.name()));
    } else {
        width_->setText(roadNetworkWidthText(workspace_, state_));
        width_->setStyleSheet(QStringLiteral("color: %1;").arg(panel_colors::kInk.name()));
    }
}

}  // namespace quillmark::freeform
