/*
 * Turns Qt's enter and leave events into one boolean notifier, published under the HoverFlag type
 * so that widgets find it from their own position.
 */
#include "shell/kits/hover_scope.h"

#include <QEnterEvent>
#include <QVBoxLayout>

#include "framework/scope.h"

namespace quillmark {

HoverScope::HoverScope(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
    framework::provide<HoverFlag>(this, &flag_);
}

HoverScope::~HoverScope() {
    // The children are deleted after this body, by the QWidget destructor, when flag_ is already
    // gone; null replaces the published pointer first.
    framework::provide<HoverFlag>(this, static_cast<HoverFlag*>(nullptr));
    flag_.dispose();
}

void HoverScope::enterEvent(QEnterEvent* event) {
    flag_.setValue(true);
    QWidget::enterEvent(event);
}

void HoverScope::leaveEvent(QEvent* event) {
    flag_.setValue(false);
    QWidget::leaveEvent(event);
}

HoverFlag* hoverFlagOf(const QWidget* widget) {
    if (!widget) return nullptr;
    return framework::Scope<HoverFlag>::maybeOf(widget);
}

bool isHoveredAt(const QWidget* widget) {
    HoverFlag* flag = hoverFlagOf(widget);
    return flag && flag->value();
}

}  // namespace quillmark
