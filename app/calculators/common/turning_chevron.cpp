#include "calculators/common/turning_chevron.h"

#include <QPainter>

#include "framework/tween.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_style.h"

namespace quillmark {

TurningChevron::TurningChevron(bool open, bool turnFromOther, const QColor& colour, int size,
                               QWidget* parent)
    : QWidget(parent), open_(open), colour_(colour), size_(size) {
    setFixedSize(size, size);
    const double target = open ? 0.5 : 0.0;
    const double start = turnFromOther ? 0.5 - target : target;
    turn_ = std::make_unique<framework::ImplicitValue<double>>(
        start, std::chrono::milliseconds(180), framework::Curves::easeOutCubic, this);
    tick_ = turn_->listen([this] { update(); });
    if (start != target) {
        turn_->setDuration(kitDuration(this, std::chrono::milliseconds(180)));
        turn_->setTarget(target);
    }
}

TurningChevron::~TurningChevron() = default;

double TurningChevron::turn() const { return turn_->value(); }

QSize TurningChevron::sizeHint() const { return {size_, size_}; }

void TurningChevron::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = size_ / 2.0;
    painter.translate(half, half);
    painter.rotate(turn_->value() * 360.0);
    painter.translate(-half, -half);
    paintGlyph(painter, KitGlyph::expandMore, QRectF(0, 0, size_, size_), colour_);
}

}  // namespace quillmark
