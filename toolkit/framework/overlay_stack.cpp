#include "framework/overlay_stack.h"

#include <QChildEvent>
#include <QResizeEvent>
#include <algorithm>

#include "framework/keys.h"

namespace quillmark::framework {

OverlayStack::OverlayStack(QWidget* parent) : QWidget(parent) {}

QWidget* OverlayStack::addLayer(QWidget* layer, bool acceptsInput) {
    return insertLayer(layerCount(), layer, acceptsInput);
}

QWidget* OverlayStack::insertLayer(int index, QWidget* layer, bool acceptsInput) {
    if (!layer) return nullptr;
    auto existing = std::find(layers_.begin(), layers_.end(), layer);
    if (existing != layers_.end()) layers_.erase(existing);
    index = std::clamp(index, 0, layerCount());
    if (layer->parentWidget() != this) layer->setParent(this);
    layers_.insert(layers_.begin() + index, layer);
    setLayerAcceptsInput(layer, acceptsInput);
    layer->setGeometry(rect());
    restack();
    if (!layer->isHidden() || !layer->testAttribute(Qt::WA_WState_ExplicitShowHide)) layer->show();
    return layer;
}

QWidget* OverlayStack::addEmptyLayer(const QString& key) {
    auto* layer = new QWidget(this);
    if (!key.isEmpty()) setKey(layer, key);
    return addLayer(layer, false);
}

void OverlayStack::removeLayer(QWidget* layer) {
    auto it = std::find(layers_.begin(), layers_.end(), layer);
    if (it == layers_.end()) return;
    layers_.erase(it);
    layer->hide();
    layer->deleteLater();
}

void OverlayStack::setLayerAcceptsInput(QWidget* layer, bool acceptsInput) {
    if (!layer) return;
    layer->setAttribute(Qt::WA_TransparentForMouseEvents, !acceptsInput);
}

bool OverlayStack::layerAcceptsInput(const QWidget* layer) const {
    return layer && !layer->testAttribute(Qt::WA_TransparentForMouseEvents);
}

QWidget* OverlayStack::layerAt(int index) const {
    if (index < 0 || index >= layerCount()) return nullptr;
    return layers_[static_cast<std::size_t>(index)];
}

int OverlayStack::indexOf(const QWidget* layer) const {
    auto it = std::find(layers_.begin(), layers_.end(), layer);
    return it == layers_.end() ? -1 : static_cast<int>(it - layers_.begin());
}

QSize OverlayStack::sizeHint() const {
    QSize hint(0, 0);
    for (QWidget* layer : layers_) hint = hint.expandedTo(layer->sizeHint());
    return hint;
}

QSize OverlayStack::minimumSizeHint() const {
    QSize hint(0, 0);
    for (QWidget* layer : layers_) hint = hint.expandedTo(layer->minimumSizeHint());
    return hint;
}

void OverlayStack::resizeEvent(QResizeEvent* event) {
    for (QWidget* layer : layers_) layer->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

void OverlayStack::childEvent(QChildEvent* event) {
    if (event->type() == QEvent::ChildRemoved) {
        auto it = std::find(layers_.begin(), layers_.end(), event->child());
        if (it != layers_.end()) layers_.erase(it);
    }
    QWidget::childEvent(event);
}

void OverlayStack::restack() {
    for (QWidget* layer : layers_) layer->raise();
}

}  // namespace quillmark::framework
