// Move Point of the Rescaler: after matching, one control point of the base or the overlay map is
// unlocked by a tap and a confirmation, then dragged; every drag update refits the overlay map at
// once. A base point moves itself; an overlay point keeps its image position and moves the place
// where it must land (its target offset).
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>
#include <cmath>

#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

QString bn(int n) {
    return formatBengaliDigits(QString::number(n));
}

// The map whose points are moved: the base map (true) or the overlay map (false) of the
// matching; answers the chosen map's id.
framework::Future<std::optional<std::int64_t>> chooseMovePointMapDialog(QWidget* context,
                                                                        const SheetLayer& base,
                                                                        const SheetLayer& overlay) {
    // The name, colour and id of both maps are copied into rows and the builder captures rows by
    // value. The builder therefore holds no reference to the two SheetLayer arguments, which
    // belong to a project that may change while the dialog is open.
    const std::vector<std::tuple<std::int64_t, QString, QString, std::uint32_t>> rows = {
        {base.id, QString::fromStdString(base.name), u("ভিত্তি point"), base.color},
        {overlay.id, QString::fromStdString(overlay.name), u("তুলনীয় point"), overlay.color},
    };
    auto builder = [rows](QWidget*) -> QWidget* {
        std::vector<QWidget*> content;
        for (const auto& [id, name, subtitle, colour] : rows) {
            content.push_back(sheetDiscRow("map", QColor::fromRgba(colour), name, subtitle,
                                           std::any(id),
                                           QStringLiteral("move-point-map-%1").arg(id)));
        }
        // The cancel button answers with an empty std::any, while a row answers with its map id.
        // That empty answer is what startMovePoint sees as a missing mapId.
        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new DialogFrame({u("কোন ম্যাপের point সরাবেন?"),
                                           u("আগে map, তারপর নির্দিষ্ট point unlock করুন"),
                                           namedFontIcon("open_with", QColor(0x4F46E5), 18),
                                           content,
                                           {cancel},
                                           360}));
        return holder;
    };
    // The type named here has to be the one stored in the rows' std::any. An any gives its value
    // back only under the exact type it was filled with, so both sides must stay std::int64_t.
    return showLightThemedDialogFor<std::int64_t>(context, builder);
}

}  // namespace

// Checks that the matching is complete, asks which map's points to move, then enters the refine
// tool with no point unlocked. The unlocking itself comes later, through unlockPointAt.
framework::Future<void> RescalerState::startMovePoint() {
    const SheetMatching& m = project_.matching;
    const SheetLayer* base = m.baseId ? project_.findSheet(*m.baseId) : nullptr;
    const SheetLayer* overlay = m.overlayId ? project_.findSheet(*m.overlayId) : nullptr;
    // The two point lists run in pairs by index, so unequal lengths mean a pair is half entered: 3
    // base points against 2 overlay points are turned away, as is a single full pair. An id that
    // no longer finds its sheet ends here too.
    if (m.basePoints.size() < 2 || m.overlayPoints.size() != m.basePoints.size() || !base ||
        !overlay) {
        return showMessage("আগে “পয়েন্ট মেলান” দিয়ে অন্তত ২টি matching point সম্পন্ন করুন।");
    }
    return chooseMovePointMapDialog(screen(), *base, *overlay)
        .then(guarded([this](const std::optional<std::int64_t>& mapId) {
            if (!mapId) return;
            setState([&] {
                // resetTools must run first. It puts tool_ back to move and clears refineMapId_
                // and refinePointIndex_, so called after the next lines it would undo them.
                resetTools();
                tool_ = RescTool::refine;
                refineMapId_ = mapId;
                refinePointIndex_.reset();
                project_.selectedId = mapId;
            });
        }));
}

// Finds the control point closest to a screen position, or -1 when none is near enough or the list
// is empty. Distances are measured after worldToScreen, so the reach stays the same on screen at
// any zoom.
int RescalerState::nearestControlPoint(QPointF screenPoint,
                                       const std::vector<SheetPoint>& points) const {
    int best = -1;
    // The starting value doubles as the reach: a point must be closer than 28 to count. With
    // distances 30, 12 and 12 the first is out of reach and index 1 wins, because an equal
    // distance does not replace the earlier hit.
    double bestDistance = 28;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SheetPoint p = worldToScreen(points[i], project_.pan, project_.zoom);
        const double distance = std::hypot(p.x - screenPoint.x(), p.y - screenPoint.y());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Turns a tap into an unlock request. A tap on empty space or on the point already unlocked does
// nothing and asks nothing.
framework::Future<void> RescalerState::unlockPointAt(QPointF screenPoint) {
    const int i = nearestControlPoint(screenPoint, refinePoints());
    if (i < 0 || refinePointIndex_ == i) return framework::readyFuture();
    return confirmSheetAction(screen(), QStringLiteral("Move Point"),
                              QStringLiteral("Point ") + bn(i + 1) +
                                  u(" unlock করে move করবেন?\nঅন্য সব point fixed থাকবে।"),
                              u("ঠিক আছে"))
        .then(guarded([this, i](bool confirmed) {
            // Declining leaves refinePointIndex_ as it was, so a point unlocked earlier stays the
            // movable one until another is confirmed.
            if (!confirmed) return;
            setState([&] { refinePointIndex_ = i; });
            showSheetToolToast(screen(), QStringLiteral("Point ") + bn(i + 1) +
                                             u(" unlocked · এখন point-টি ধরে drag করুন"));
        }));
}

// Applies one drag update to the point in dragPointIndex_, then refits. World coordinates come in;
// a base point is stored in the base image's own coordinates, an overlay point as an offset in
// world units.
void RescalerState::dragRefinePoint(SheetPoint world) {
    const int i = dragPointIndex_;
    SheetMatching& m = project_.matching;
    if (i < 0 || i >= static_cast<int>(m.basePoints.size())) return;
    setState([&] {
        if (refineMapId_ == m.baseId) {
            // Two empty optionals compare equal, so this branch is also reached when neither id is
            // set. The null base then yields no inverse and the update ends without a change.
            const SheetLayer* base = m.baseId ? project_.findSheet(*m.baseId) : nullptr;
            const std::optional<RescAffine> inverse =
                base ? base->placement().inverse() : std::nullopt;
            // A placement that cannot be inverted gives no image position for the pointer, so the
            // point keeps its last place. This return leaves just the lambda, not the whole
            // method.
            if (!inverse) return;
            m.basePoints[i] = inverse->apply(world);
        } else {
            while (m.targetOffsets.size() < m.basePoints.size()) m.targetOffsets.push_back({});
            // The offset is worked out from the start of the drag, not from the previous update,
            // so small errors do not add up. With a start offset of (2, 0), a press at (100, 50)
            // and the pointer now at (107, 45), the result is (9, -5).
            m.targetOffsets[i] = {dragPointStart_.x + world.x - dragPressWorld_.x,
                                  dragPointStart_.y + world.y - dragPressWorld_.y};
        }
        try {
            fitMatching(project_);
        } catch (const FitError&) {
            // The map stays where the last possible fit put it; the moved point is kept.
        }
    });
}

void RescalerState::buildMovePointPanel() {
    // The panel is rebuilt from nothing on each build. deleteLater keeps the old one alive until
    // the event loop runs again, because the rebuild may stem from a click on one of its own
    // buttons. Nulling the pointer makes placeOverlays and freeCanvas skip it.
    if (movePointPanel_) {
        movePointPanel_->deleteLater();
        movePointPanel_ = nullptr;
    }
    if (tool_ != RescTool::refine || !canvas_) return;
    const SheetLayer* map = refineMapId_ ? project_.findSheet(*refineMapId_) : nullptr;
    movePointPanel_ = new QWidget(canvas_);
    framework::setKey(movePointPanel_, QStringLiteral("resc-move-point-panel"));
    movePointPanel_->setAttribute(Qt::WA_StyledBackground);
    movePointPanel_->setStyleSheet(QStringLiteral("background: #ECFDF5; border-radius: 12px;"));
    auto* column = new QVBoxLayout(movePointPanel_);
    auto* title = new QLabel(QString::fromStdString(map ? map->name : std::string()) +
                             QStringLiteral(" · Move Point"));
    title->setStyleSheet(QStringLiteral("font-weight: 700; color: #0F1B2D;"));
    column->addWidget(title);
    auto* hint =
        new QLabel(refinePointIndex_ ? QStringLiteral("Point ") + bn(*refinePointIndex_ + 1) +
                                           u(" unlocked · এখন point-টি ধরে drag করুন")
                                     : u("একটি point tap করে unlock করুন; দ্বিতীয়বার ধরে drag করুন"));
    hint->setWordWrap(true);
    framework::setKey(hint, QStringLiteral("resc-move-point-hint"));
    column->addWidget(hint);
    auto* row = new QHBoxLayout();
    // The result is reached by its analytics glyph (named by its tooltip and label); the finish
    // is the panel's main button, filled and led by a check mark.
    auto* results = new QPushButton(u("মেলানোর ফল"));
    framework::setKey(results, QStringLiteral("resc-move-point-results"));
    results->setToolTip(u("মেলানোর ফল"));
    results->setIcon(namedFontIcon("analytics", QColor(0x33, 0x41, 0x55), 18));
    results->setIconSize(QSize(18, 18));
    results->setProperty("iconName", QStringLiteral("analytics"));
    results->setMinimumHeight(32);
    results->setStyleSheet(
        QStringLiteral("QPushButton { background: white; border: 1px solid "
                       "#C7CBD1; border-radius: 8px; padding: 0 8px; }"));
    QObject::connect(results, &QPushButton::clicked, results,
                     guarded([this](bool) { reviewFit(); }));
    auto* finish = new QPushButton(u("শেষ করুন"));
    framework::setKey(finish, QStringLiteral("resc-move-point-finish"));
    finish->setIcon(namedFontIcon("check", Qt::white, 18));
    finish->setIconSize(QSize(18, 18));
    finish->setProperty("iconName", QStringLiteral("check"));
    finish->setMinimumHeight(32);
    finish->setStyleSheet(
        QStringLiteral("QPushButton { background: #4F46E5; color: white; "
                       "border: none; border-radius: 10px; padding: 0 12px; "
                       "font-weight: 600; }"));
    // Finishing changes the tool alone; the next build then finds tool_ is no longer refine and
    // leaves the panel out. The moved points need no commit, as each drag update has already
    // stored them.
    QObject::connect(finish, &QPushButton::clicked, finish,
                     guarded([this](bool) { setState([&] { tool_ = RescTool::move; }); }));
    row->addWidget(results);
    row->addStretch(1);
    row->addWidget(finish);
    column->addLayout(row);
    // A child added to a parent that is already on screen stays hidden until shown. Its place and
    // size come from placeOverlays at the end of build.
    movePointPanel_->show();
}

}  // namespace quillmark::sheets
