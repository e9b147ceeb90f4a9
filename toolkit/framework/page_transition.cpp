#include "framework/page_transition.h"

#include <QGraphicsOpacityEffect>
#include <QRect>
#include <QWidget>
#include <cmath>

#include "framework/motion.h"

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
        case PageTransition::zoom: {
            const double scale = 0.85 + 0.15 * progress;
            const int width = static_cast<int>(std::lround(area.width() * scale));
            const int height = static_cast<int>(std::lround(area.height() * scale));
            QRect shown(0, 0, width, height);
            shown.moveCenter(area.center());
            page->setGeometry(progress >= 1 ? area : shown);
            setPageOpacity(page, progress);
            return;
        }
    }
}

PageTransition motionAwarePageTransition(MotionLevel level) {
    switch (level) {
        case MotionLevel::off:
            return PageTransition::none;
        case MotionLevel::light:
            return PageTransition::fade;
        case MotionLevel::full:
            return PageTransition::zoom;
    }
    return PageTransition::zoom;
}

}  // namespace quillmark::framework
