/*
 * Keeps a card on the canvas in step with the road tool state: each notification runs rebuild,
 * which takes the card away while extensionPlacement is empty. Otherwise the placement's start
 * point picks the hint: unset asks for the first tap, set asks for the second. The header's button
 * leaves the road tools through exitRoadTools.
 */
#include "freeform/roads/road_extension_bar.h"

#include <QLabel>
#include <QVBoxLayout>

#include "freeform/partition/panel_kit_names.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/roads/road_wizard_elements.h"

namespace quillmark::freeform {

RoadExtensionBar::RoadExtensionBar(FreeformWorkspace& workspace, RoadToolState& state,
                                   QWidget* parent)
    : CanvasCardHost(workspace, parent), workspace_(workspace), state_(state) {
    rebuild();
    // Listening starts after the first build, which already covers a placement under way when the
    // bar is created.
    listener_ = state_.listen([this] { rebuild(); });
}

void RoadExtensionBar::rebuild() {
    if (!state_.extensionPlacement) {
        showCard(nullptr);
        return;
    }

    // The body is made anew on each call, so no pointer to its widgets is kept between rebuilds.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new RoadPanelHeader(
        QStringLiteral("Road Extension"), QStringLiteral("add-road"),
        [this] { exitRoadTools(workspace_); }, QStringLiteral("road-extension-cancel"), body));
    auto* hint = new QLabel(
        QString::fromUtf8(state_.extensionPlacement->startPoint ? kExtensionSecondTapHint
                                                                : kExtensionFirstTapHint),
        body);
    hint->setObjectName(QStringLiteral("road-extension-hint"));
    hint->setWordWrap(true);
    hint->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPointSizeF(12);
    hint->setFont(font);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(panel_colors::kInk.name()));
    column->addWidget(hint);

    showCard(new RoadPanelCard(body, QStringLiteral("road-extension-bar")));
}

}  // namespace quillmark::freeform
