#include "framework/page_transition.h"

#include <QGraphicsOpacityEffect>
#include <QRect>
#include <QWidget>
#include <cmath>

namespace quillmark::framework {

void setPageOpacity(QWidget* page, double opacity) {
    if (!page) return;
    if (opacity >= 1.0) {
        if (page->graphicsEffect()) page->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(page);
        page->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::max(0.0, opacity));
}

void applyPageTransition(PageTransition transition, QWidget* page, const QRect& area,
                         double progress) {
    if (!page) return;
    const double remaining = 1.0 - progress;
    switch (transition) {
        case PageTransition::none:
            page->setGeometry(area);
            setPageOpacity(page, 1.0);
            return;
        case PageTransition::fade:
            page->setGeometry(area);
            setPageOpacity(page, progress);
            return;
        case PageTransition::slide:
            page->setGeometry(
                area.translated(static_cast<int>(std::lround(remaining * area.width())), 0));
            setPageOpacity(page, 1.0);
            return;
        case PageTransition::fadeForward:
            page->setGeometry(
                area.translated(static_cast<int>(std::lround(remaining * area.width() * 0.25)), 0));
            setPageOpacity(page, progress);
            return;
    }
}

}  // namespace quillmark::framework
