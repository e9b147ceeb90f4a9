#pragma once
// The transitions with which pages enter and leave a navigator.

class QWidget;
class QRect;

namespace quillmark::framework {

enum class PageTransition {
    none,         // appears at once
    fade,         // fades in
    slide,        // slides in from the right edge
    fadeForward,  // fades in while moving a quarter of the width from the right
};

// Places `page` in `area` at transition progress `progress` (0 off-stage, 1 settled; already
// eased). At 1 the page sits exactly in `area`, fully opaque.
void applyPageTransition(PageTransition transition, QWidget* page, const QRect& area,
                         double progress);

// Sets a page's opacity (1 removes the effect, so a settled page paints as usual).
void setPageOpacity(QWidget* page, double opacity);

}  // namespace quillmark::framework
