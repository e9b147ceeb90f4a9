/*
 * Places two panes side by side by setting their geometry directly, with no QLayout on the widget
 * itself. placePanes works out both rectangles from the current width, gap and side padding, and
 * runs on resize, on show and when a pane's content asks for a new size. Nothing is cached, so a
 * changed window class takes effect at the next placement.
 */
#include "shell/kits/two_pane_layout.h"

#include <QEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "shell/frame/app_style.h"
#include "shell/frame/window_class.h"

namespace quillmark {

namespace {

// Wraps the content in a plain widget whose layout has no margins, so the content fills the pane.
// The layout takes the content over as a child; null content leaves an empty pane.
QWidget* paneAround(QWidget* content, const QString& key, QWidget* parent) {
    auto* pane = new QWidget(parent);
    framework::setKey(pane, key);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content) layout->addWidget(content);
    return pane;
}

}  // namespace

// Negative flex values become 0, which placePanes relies on when it divides.
TwoPaneLayout::TwoPaneLayout(QWidget* start, QWidget* end, std::optional<int> startWidth,
                             int startFlex, int endFlex, QWidget* parent)
    : QWidget(parent),
      startPane_(paneAround(start, QStringLiteral("adaptive-pane-start"), this)),
      endPane_(paneAround(end, QStringLiteral("adaptive-pane-end"), this)),
      startWidth_(startWidth),
      startFlex_(std::max(0, startFlex)),
      endFlex_(std::max(0, endFlex)) {}

int TwoPaneLayout::gapFor(AppWindowClass windowClass) {
    switch (windowClass) {
        case AppWindowClass::compact:
            return 0;
        case AppWindowClass::medium:
            return 24;
        case AppWindowClass::expanded:
        case AppWindowClass::large:
            return 32;
    }
    return 0;
}

int TwoPaneLayout::gap() const {
    return gapFor(windowClassOf(this));
}

int TwoPaneLayout::sidePadding() const {
    const std::optional<double> padding = contentSidePadding(this, width());
    return padding ? static_cast<int>(std::lround(*padding)) : gap();
}

void TwoPaneLayout::placePanes() {
    const int g = gap();
    const int side = sidePadding();
    // With width 1000 and 32 for both side and gap, 904 remains. Flex 2 to 1 gives the start pane
    // 602 and the end pane the other 302, so rounding leaves no spare pixel. A window that is too
    // narrow gives 0, not a negative width.
    const int inner = std::max(0, width() - 2 * side - g);
    int startW = 0;
    if (startWidth_) {
        // A fixed width gives way when there is less room, and the end pane then gets 0.
        startW = std::min(*startWidth_, inner);
    } else {
        const int flexTotal = startFlex_ + endFlex_;
        // Two zero flex values split the room in half and avoid a division by zero.
        startW = flexTotal > 0 ? inner * startFlex_ / flexTotal : inner / 2;
    }
    const int endW = inner - startW;
    startPane_->setGeometry(side, 0, startW, height());
    endPane_->setGeometry(side + startW + g, 0, endW, height());
}

QSize TwoPaneLayout::sizeHint() const {
    const QSize s = startPane_->sizeHint();
    const QSize e = endPane_->sizeHint();
    const int startW = startWidth_ ? *startWidth_ : s.width();
    return {startW + e.width() + gap() + 2 * sidePadding(), std::max(s.height(), e.height())};
}

QSize TwoPaneLayout::minimumSizeHint() const {
    const QSize s = startPane_->minimumSizeHint();
    const QSize e = endPane_->minimumSizeHint();
    return {(startWidth_ ? *startWidth_ : s.width()) + e.width(), std::max(s.height(), e.height())};
}

void TwoPaneLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePanes();
}

void TwoPaneLayout::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placePanes();
}

bool TwoPaneLayout::event(QEvent* event) {
    // A pane's content asked for another size.
    if (event->type() == QEvent::LayoutRequest) {
        // Tells the parent layout to read the size hints again; the panes are then placed here
        // because no layout does it.
        updateGeometry();
        placePanes();
    }
    return QWidget::event(event);
}

}  // namespace quillmark
