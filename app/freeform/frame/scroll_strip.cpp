/*
 * Lays controls out in a sideways-scrolling row and shows a chevron over each end that has more to
 * reach. Scrolling, range changes and the first showing all lead to updateArrows, which compares
 * the bar's offset with its ends and acts only when a flag flips. A chevron tap goes through
 * scrollStep, which sets the two end points and runs the animation; its listener moves the scroll
 * bar, and that in turn refreshes the chevrons. Until the strip has been shown, positioned_ holds
 * both paths back.
 */
#include "freeform/frame/scroll_strip.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "framework/animation_controller.h"
#include "framework/curves.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"

namespace quillmark::kit {

namespace {

constexpr int kEdgeSlack = 2;
constexpr std::chrono::milliseconds kStepDuration(220);

// A narrow button over one end of the strip with the icon font's chevron pointing that way.
QToolButton* chevron(QWidget* parent, const char* glyph, const QString& key) {
    auto* button = new QToolButton(parent);
    button->setIcon(namedFontIcon(glyph, QColor(0x0F, 0x1B, 0x2D), 18));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    button->setFixedSize(kScrollStripChevronWidth, kScrollStripHeight);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    framework::setKey(button, key);
    button->hide();
    return button;
}

}  // namespace

ScrollStrip::ScrollStrip(const std::vector<QWidget*>& children, QWidget* parent)
    : QWidget(parent),
      step_(std::make_unique<framework::AnimationController>(kStepDuration, this)) {
    setFixedHeight(kScrollStripHeight);
    setObjectName(QStringLiteral("scroll-strip"));
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    // Qt style sheets write the :: of a namespace as --, so the selector has to follow if the
    // class is moved or renamed.
    setStyleSheet(QStringLiteral(
        "quillmark--kit--ScrollStrip { background: palette(base); border-radius: 14px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 28));
    setGraphicsEffect(shadow);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    area_ = new QScrollArea(this);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidgetResizable(true);
    area_->viewport()->setAutoFillBackground(false);
    row_ = new QWidget;
    row_->setAutoFillBackground(false);
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(6, 0, 6, 0);
    // The gap the workspace keeps between its history buttons and its tool rail.
    rowLayout_->setSpacing(6);
    // Holds the row within its layout's minimum and maximum size. The resizable scroll area would
    // otherwise squeeze the controls, where they should overflow and scroll.
    rowLayout_->setSizeConstraint(QLayout::SetMinAndMaxSize);
    area_->setWidget(row_);
    outer->addWidget(area_);

    // The chevrons are children of the strip but not in its layout, so they lie over the row and
    // have to be placed by hand.
    back_ = chevron(this, "chevron_left", QStringLiteral("scroll-strip-back"));
    forward_ = chevron(this, "chevron_right", QStringLiteral("scroll-strip-forward"));
    connect(back_, &QToolButton::clicked, this, [this] { scrollStep(-1); });
    connect(forward_, &QToolButton::clicked, this, [this] { scrollStep(1); });

    QScrollBar* bar = area_->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { updateArrows(); });
    // Adding a control or resizing the strip can change what lies beyond an end without moving the
    // offset.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { updateArrows(); });
    stepListener_ = step_->listen([this] {
        // From 100 to 300 at a value of 0.25 this gives 150.
        const double at = stepFrom_ + (stepTo_ - stepFrom_) * step_->value();
        area_->horizontalScrollBar()->setValue(static_cast<int>(std::lround(at)));
    });

    for (QWidget* child : children) addChild(child);
}

ScrollStrip::~ScrollStrip() {
    // The listener uses this and area_, so it is detached before the controller is shut down.
    stepListener_.reset();
    step_->dispose();
}

QSize ScrollStrip::sizeHint() const {
    return {row_->sizeHint().width(), kScrollStripHeight};
}

QSize ScrollStrip::minimumSizeHint() const {
    return {2 * kScrollStripChevronWidth, kScrollStripHeight};
}

void ScrollStrip::addChild(QWidget* child) {
    if (!child) return;
    rowLayout_->addWidget(child);
    // The size hint follows the row's width, so the parent layout has to ask for it again.
    updateGeometry();
}

void ScrollStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeChevrons();
    if (positioned_) return;
    // The position is read after the first frame, once the row has its laid-out width.
    QTimer::singleShot(0, this, [this] {
        positioned_ = true;
        updateArrows();
    });
}

void ScrollStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChevrons();
}

void ScrollStrip::placeChevrons() {
    back_->move(0, 0);
    forward_->move(std::max(0, width() - kScrollStripChevronWidth), 0);
    back_->raise();
    forward_->raise();
}

void ScrollStrip::updateArrows() {
    if (!positioned_) return;
    const QScrollBar* bar = area_->horizontalScrollBar();
    const int offset = bar->value();
    // With a range of 0..300 the back chevron appears from offset 3, and the forward one goes from
    // 298 on.
    const bool back = offset > bar->minimum() + kEdgeSlack;
    const bool forward = offset < bar->maximum() - kEdgeSlack;
    if (back == canGoBack_ && forward == canGoForward_) return;
    canGoBack_ = back;
    canGoForward_ = forward;
    back_->setVisible(back);
    forward_->setVisible(forward);
    placeChevrons();
    emit edgesChanged(back, forward);
}

void ScrollStrip::scrollStep(int direction) {
    if (!positioned_ || direction == 0) return;
    QScrollBar* bar = area_->horizontalScrollBar();
    // A strip keeps the width it was laid out with while its page is hidden; only one that has
    // never been given a size steps by a width of 200.
    const double width =
        testAttribute(Qt::WA_Resized) && this->width() > 0 ? this->width() : 200.0;
    // A width of 400 steps by 272; a width of 100 would give 68 and is raised to 110.
    const double step = std::clamp(0.68 * width, 110.0, 1000.0);
    // Starts from the current offset, so a tap during a running step carries on from there. Both
    // end points are set before the controller's value, because the listener computes from them.
    stepFrom_ = bar->value();
    stepTo_ = std::clamp(stepFrom_ + (direction < 0 ? -step : step),
                         static_cast<double>(bar->minimum()), static_cast<double>(bar->maximum()));
    step_->setValue(0);
    (void)step_->animateTo(1.0, kStepDuration, framework::Curves::easeOutCubic);
}

}  // namespace quillmark::kit
