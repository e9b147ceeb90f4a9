#include "shell/app_layers.h"

#include <QResizeEvent>

#include "framework/keys.h"
#include "framework/motion.h"
#include "framework/overlay_stack.h"

namespace quillmark {

namespace {

// Adds the layer a slot builds, or an empty one when the slot is empty.
void addSlotLayer(framework::OverlayStack* stack, const std::function<QWidget*(QWidget*)>& builder,
                  const QString& key) {
    QWidget* layer = builder ? builder(stack) : nullptr;
    if (!layer) {
        stack->addEmptyLayer(key);
        return;
    }
    if (framework::keyOf(layer).isEmpty()) framework::setKey(layer, key);
    // The layer itself says whether it takes input.
    stack->addLayer(layer, !layer->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace

AppLayers::AppLayers(QWidget* parent, QWidget* routeContent, const AppLayerSlots& layerSlots)
    : QWidget(parent), host_(this) {
    framework::setKey(this, QStringLiteral("app-layers"));

    outer_ = new framework::OverlayStack(this);

    inner_ = new framework::OverlayStack(outer_);
    framework::setKey(inner_, QStringLiteral("layer-routes"));
    if (!routeContent) routeContent = new QWidget();
    inner_->addLayer(routeContent, true);
    addSlotLayer(inner_, layerSlots.toolSessionHost, QStringLiteral("layer-tool-sessions"));
    QWidget* content = inner_;
    if (layerSlots.contentFrame) {
        if (QWidget* framed = layerSlots.contentFrame(inner_)) content = framed;
    }
    outer_->addLayer(content, true);

    addSlotLayer(outer_, layerSlots.releaseOverlay, QStringLiteral("layer-release-overlay"));
    addSlotLayer(outer_, layerSlots.startupVeil, QStringLiteral("layer-startup-veil"));
    addSlotLayer(outer_, layerSlots.pageNoticeHost, QStringLiteral("layer-page-notices"));
    addSlotLayer(outer_, layerSlots.focusRing, QStringLiteral("layer-focus-ring"));

    QWidget* placed = outer_;
    if (layerSlots.windowFrame) {
        if (QWidget* framed = layerSlots.windowFrame(outer_)) placed = framed;
    }
    // Placed by hand, after the media settings follow a new size: a layout would resize the
    // layers before this widget's own resize event, and every screen that picks its layout by the
    // window's class would read the size the window had before.
    placed_ = placed;
    placed_->setParent(this);
    placed_->setGeometry(rect());
    placed_->show();

    if (layerSlots.captionFollower) {
        if (QObject* follower = layerSlots.captionFollower(this)) {
            if (!follower->parent()) follower->setParent(this);
        }
    }

    if (framework::MotionSource* source = framework::motionSourceOf(parent)) {
        motionListener_ = source->listen([this] { refreshMedia(); });
    }
    refreshMedia();
}

AppLayers::~AppLayers() = default;

const framework::MediaSettings& AppLayers::media() const {
    return host_.value();
}

void AppLayers::refreshMedia() {
    // The window's own settings, as the platform gives them.
    framework::MediaSettings media = framework::mediaSettingsOf(parentWidget());
    media.size = QSizeF(size());
    framework::MotionSource* source = framework::motionSourceOf(parentWidget());
    const framework::MotionLevel level =
        source ? source->motionLevel() : framework::MotionLevel::full;
    media.disableAnimations = media.disableAnimations || level == framework::MotionLevel::off;
    host_.setValue(media);
}

void AppLayers::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshMedia();
    if (placed_) placed_->setGeometry(rect());
}

QSize AppLayers::sizeHint() const {
    return placed_ ? placed_->sizeHint() : QWidget::sizeHint();
}

QSize AppLayers::minimumSizeHint() const {
    return placed_ ? placed_->minimumSizeHint() : QWidget::minimumSizeHint();
}

void AppLayers::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshMedia();
}

AppLayers* buildAppLayers(QWidget* context, QWidget* routeContent,
                          const AppLayerSlots& layerSlots) {
    return new AppLayers(context, routeContent, layerSlots);
}

}  // namespace quillmark
