/*
 * Builds the two widgets shown while a placed map is refined: a settings card with a body that
 * folds out, and a strip that reports a running render. The card holds no settings of its own: a
 * control reports a changed copy through the handlers, and the owner answers with setInputs, which
 * sync turns into what the controls show. Opening and closing pass through setExpanded to
 * applyExpandValue, animated or at once. A hint uses the same path to open the body for a moment,
 * and a press on the card ends it. The strip sits over the view, takes no mouse input and runs its
 * wave only while it is shown and motion is allowed.
 */
#include "maps/georef/georef_refine_panel.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "framework/media_settings.h"
#include "framework/motion.h"
#include "maps/georef/georef_screen_timers.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_controls.h"
#include "shell/registry/tool_catalog.h"
#include "storage/workfolders/desk_prefs.h"

namespace quillmark::georef {

namespace {

// The highlighted style in sync writes this colour out again as rgba(29,158,117,41), so the two
// must change together.
const QColor kAccent(0xFF1D9E75);
// The ground of a button with white text (white on the accent reads only about 3.4:1).
const QColor kButtonGround(0xFF0F766E);
const QColor kSlate(0xFF334155);
constexpr int kRowIconSize = 20;

// The glyph `name` in `colour`, `size` pixels square, turned clockwise by `degrees`.
QPixmap turnedGlyph(const char* name, QColor colour, int size, double degrees) {
    // Drawn at twice the size for sharp edges: size 20 gives 40 by 40 pixels. With the ratio set
    // before the painter starts, all coordinates below stay in the logical 20 by 20.
    constexpr qreal kRatio = 2.0;
    QPixmap pixmap(QSize(size, size) * kRatio);
    pixmap.setDevicePixelRatio(kRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre, turns, and moves back, so the glyph spins in place. Without
    // the two moves it would swing round the top left corner and out of the pixmap.
    painter.translate(size / 2.0, size / 2.0);
    painter.rotate(degrees);
    painter.translate(-size / 2.0, -size / 2.0);
    paintFontIcon(painter, ToolIcon{0, name}, QRectF(0, 0, size, size), colour);
    return pixmap;
}

// One line of text, cut with an ellipsis when it does not fit.
class ElidedLabel : public QLabel {
  public:
    ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setText(text);
        setMinimumWidth(0);
        // With the Ignored policy the layout may make the label narrower than its text; otherwise
        // the text would hold the width open and never be cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Cuts from the full text each time, not from the text shown, so a label that grows again
        // gets its words back.
        setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
    }

  private:
    QString full_;
};

// A one-segment curve from (0,0) to (1,1) with the two given control points, in the order of CSS
// cubic-bezier.
QEasingCurve cubic(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QString bengali(long long value) {
    return QString::fromStdString(formatBengaliDigits(value));
}

// Gives the "#rrggbb" form that style sheets take; 0x1D9E75 becomes "#1d9e75".
QString colourName(std::uint32_t rgb) {
    return QColor(QRgb(0xFF000000u | rgb)).name();
}

}  // namespace

int clearSliderPosition(int clearStrength) {
    return std::clamp(clearStrength, 0, 150);
}

int clearStrengthOfSlider(double position) {
    return std::clamp(static_cast<int>(std::lround(position)), 0, 150);
}

int opacitySliderPosition(double opacity) {
    // A value that is not finite has no place on the slider and shows as fully opaque. Otherwise
    // 0.456 gives 46, and 0.05 gives 20, the lowest position.
    if (!std::isfinite(opacity)) return 100;
    return std::clamp(static_cast<int>(std::lround(opacity * 100)), 20, 100);
}

double opacityOfSlider(double position) {
    // The inverse within the slider's range: 46 gives 0.46. Positions below 20 give 0.2, so the
    // slider cannot make the overlay vanish.
    return std::clamp(position, 20.0, 100.0) / 100.0;
}

// --- the settings card ----------------------------------------------------------------------

RefineSettingsPanel::RefineSettingsPanel(RefineSettingsHandlers handlers, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)) {
    setObjectName(QStringLiteral("mouza-refine-panel"));
    // One single-shot timer serves both forms of the hint; stopHint drops its old connection
    // before startHint makes a new one.
    peekTimer_ = new QTimer(this);
    peekTimer_->setSingleShot(true);
    expandAnimation_ = new QVariantAnimation(this);
    expandAnimation_->setDuration(kRefineExpandMs);
    expandAnimation_->setStartValue(0.0);
    expandAnimation_->setEndValue(1.0);
    QObject::connect(expandAnimation_, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { applyExpandValue(v.toDouble()); });
    // sync reads the widgets that build makes, so the order is fixed.
    build();
    sync();
}

RefineSettingsPanel::~RefineSettingsPanel() {
    *alive_ = false;
    // Stopped first, so neither calls back into a panel that is being taken apart.
    peekTimer_->stop();
    expandAnimation_->stop();
}

QWidget* RefineSettingsPanel::settingsRow(QWidget* parent, const QString& title,
                                          const QString& subtitle, QWidget* control) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* texts = new QVBoxLayout;
    auto* t = new QLabel(title, row);
    t->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;font-size:13.5pt;font-weight:600;"));
    auto* s = new QLabel(subtitle, row);
    s->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;font-size:12pt;color:#64748B;"));
    texts->addWidget(t);
    texts->addWidget(s);
    layout->addLayout(texts, 1);
    // The controls are created without a parent and get their owner here. The stretch on the texts
    // pushes the control to the right edge.
    control->setParent(row);
    layout->addWidget(control);
    return row;
}

void RefineSettingsPanel::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("mouza-refine-card"));
    card_->setAttribute(Qt::WA_StyledBackground);
    card_->setStyleSheet(
        QStringLiteral("#mouza-refine-card{background:white;border-radius:16px;}"));
    // The filter is how the panel learns of presses; the loop at the end of build adds it to the
    // widgets inside the card.
    card_->installEventFilter(this);
    outer->addWidget(card_);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(kRefineCardInset, 8, kRefineCardInset, 8);

    auto* top = new QHBoxLayout;
    settingsButton_ = new QPushButton(card_);
    settingsButton_->setObjectName(QStringLiteral("mouza-refine-settings"));
    settingsButton_->setMinimumHeight(48);
    settingsButton_->setAccessibleName(QStringLiteral("সেটিংস"));
    {
        // The button has no text of its own; icon, label and arrow lie on it in a layout. They let
        // mouse events through, so a press on any of them is a press on the button.
        auto* inner = new QHBoxLayout(settingsButton_);
        inner->setContentsMargins(10, 0, 10, 0);
        inner->setSpacing(8);
        auto* tune = new QLabel(settingsButton_);
        tune->setObjectName(QStringLiteral("mouza-refine-settings-icon"));
        tune->setAttribute(Qt::WA_TransparentForMouseEvents);
        tune->setFixedSize(kRowIconSize, kRowIconSize);
        tune->setPixmap(namedFontIcon("tune", kSlate, kRowIconSize).pixmap(kRowIconSize));
        inner->addWidget(tune);
        auto* label = new ElidedLabel(QStringLiteral("সেটিংস"), settingsButton_);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;"));
        inner->addWidget(label, 1);
        arrow_ = new QLabel(settingsButton_);
        arrow_->setObjectName(QStringLiteral("mouza-refine-settings-arrow"));
        arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
        arrow_->setFixedSize(kRowIconSize, kRowIconSize);
        inner->addWidget(arrow_);
    }
    QObject::connect(settingsButton_, &QPushButton::clicked, this, [this] { onSettingsPressed(); });
    top->addWidget(settingsButton_, 1);
    // The button exists only when the handler was given at construction, which is why sync tests
    // exportButton_ for null.
    if (handlers_.onExport) {
        exportButton_ = new QPushButton(QStringLiteral("KMZ এক্সপোর্ট"), card_);
        exportButton_->setObjectName(QStringLiteral("mouza-refine-export"));
        exportButton_->setIcon(namedFontIcon("share", Qt::white, 18));
        exportButton_->setIconSize(QSize(18, 18));
        exportButton_->setMinimumHeight(48);
        // White text on the deeper green reads at about 5.5:1 (on the accent, 3.4:1); while
        // there is nothing to export, slate on light grey.
        exportButton_->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;color:white;border-radius:10px;"
                           "font-family:SolaimanLipi;}"
                           "QPushButton:disabled{background:#E2E8F0;color:#475569;}")
                .arg(kButtonGround.name()));
        QObject::connect(exportButton_, &QPushButton::clicked, this, [this] {
            if (handlers_.onExport) handlers_.onExport();
        });
        top->addWidget(exportButton_, 1);
    }
    column->addLayout(top);

    body_ = new QScrollArea(card_);
    body_->setObjectName(QStringLiteral("mouza-refine-settings-body"));
    body_->setWidgetResizable(true);
    body_->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(body_);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 4, 0, 4);

    clearSlider_ = new QSlider(Qt::Horizontal);
    clearSlider_->setObjectName(QStringLiteral("mouza-refine-clear"));
    clearSlider_->setRange(0, 150);
    clearSlider_->setFixedWidth(150);
    QObject::connect(clearSlider_, &QSlider::valueChanged, this, [this](int v) {
        // sync moves the slider too, and that emits valueChanged as a drag does. The flag keeps
        // such a move from going back to the owner as a user's change.
        if (syncing_ || !handlers_.onOptionsChanged) return;
        // Starts from the last inputs and changes one field. inputs_ itself stays as it is until
        // the owner calls setInputs, so an owner that does not answer gets the next change built
        // on the old options.
        OverlayCleaning next = inputs_.options;
        next.clear = clearStrengthOfSlider(v);
        handlers_.onOptionsChanged(next);
    });
    rows->addWidget(settingsRow(content, QStringLiteral("ম্যাপ পরিষ্কার"),
                                QStringLiteral("ব্যাকগ্রাউন্ড মুছুন"), clearSlider_));
    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    rows->addWidget(divider);

    labelsSwitch_ = new kit::ToggleSwitch(inputs_.labels, kAccent);
    labelsSwitch_->setObjectName(QStringLiteral("mouza-refine-labels"));
    labelsSwitch_->setAccessibleName(QStringLiteral("মানচিত্র লেবেল"));
    labelsSwitch_->setOnToggle([this](bool on) {
        if (!syncing_ && handlers_.onLabelsChanged) handlers_.onLabelsChanged(on);
    });
    rows->addWidget(settingsRow(content, QStringLiteral("মানচিত্র লেবেল"),
                                QStringLiteral("রাস্তা ও নাম দেখান"), labelsSwitch_));

    transparentSwitch_ = new kit::ToggleSwitch(inputs_.options.transparent, kAccent);
    transparentSwitch_->setObjectName(QStringLiteral("mouza-refine-transparent"));
    transparentSwitch_->setAccessibleName(QStringLiteral("স্বচ্ছ ব্যাকগ্রাউন্ড"));
    transparentSwitch_->setOnToggle([this](bool on) {
        if (syncing_ || !handlers_.onOptionsChanged) return;
        OverlayCleaning next = inputs_.options;
        next.transparent = on;
        handlers_.onOptionsChanged(next);
    });
    rows->addWidget(settingsRow(content, QStringLiteral("স্বচ্ছ ব্যাকগ্রাউন্ড"),
                                QStringLiteral("শুধু দাগ রাখুন"), transparentSwitch_));

    auto* swatchBox = new QWidget;
    auto* swatchRow = new QHBoxLayout(swatchBox);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(6);
    for (std::size_t i = 0; i < kRefineLineSwatches.size(); ++i) {
        auto* swatch = new QToolButton(swatchBox);
        swatch->setObjectName(QStringLiteral("mouza-refine-swatch-%1").arg(i));
        swatch->setFixedSize(26, 26);
        swatch->setAccessibleName(QStringLiteral("লাইনের রঙ ") +
                                  bengali(static_cast<long long>(i + 1)));
        // Copied out for the lambda, so each swatch keeps its own colour. Object names count from
        // 0, spoken names from 1.
        const std::uint32_t colour = kRefineLineSwatches[i];
        // Needs no syncing_ test: clicked comes from a click, not from the icons and styles that
        // sync sets.
        QObject::connect(swatch, &QToolButton::clicked, this, [this, colour] {
            if (!handlers_.onOptionsChanged) return;
            OverlayCleaning next = inputs_.options;
            next.color = colour;
            handlers_.onOptionsChanged(next);
        });
        swatches_[i] = swatch;
        swatchRow->addWidget(swatch);
    }
    colourRow_ =
        settingsRow(content, QStringLiteral("লাইনের রঙ"), QStringLiteral("দাগের কালার"), swatchBox);
    colourRow_->setObjectName(QStringLiteral("mouza-refine-colour-row"));
    rows->addWidget(colourRow_);

    opacitySlider_ = new QSlider(Qt::Horizontal);
    opacitySlider_->setObjectName(QStringLiteral("mouza-refine-opacity"));
    opacitySlider_->setRange(20, 100);
    opacitySlider_->setFixedWidth(150);
    QObject::connect(opacitySlider_, &QSlider::valueChanged, this, [this](int v) {
        if (!syncing_ && handlers_.onOpacityChanged) handlers_.onOpacityChanged(opacityOfSlider(v));
    });
    rows->addWidget(settingsRow(content, QStringLiteral("অপাসিটি"), QStringLiteral("ওভারলে স্বচ্ছতা"),
                                opacitySlider_));

    removeLast_ = new QToolButton;
    removeLast_->setObjectName(QStringLiteral("mouza-refine-remove-last"));
    removeLast_->setIcon(namedFontIcon("undo", kSlate, kRowIconSize));
    removeLast_->setIconSize(QSize(kRowIconSize, kRowIconSize));
    removeLast_->setAutoRaise(true);
    removeLast_->setToolTip(QStringLiteral("শেষ পয়েন্ট মুছুন"));
    QObject::connect(removeLast_, &QToolButton::clicked, this, [this] {
        if (handlers_.onRemoveLastPoint) handlers_.onRemoveLastPoint();
    });
    rows->addWidget(settingsRow(content, QStringLiteral("শেষ পয়েন্ট মুছুন"),
                                QStringLiteral("ভুল পয়েন্ট সরান"), removeLast_));
    body_->setWidget(content);
    // The effect fades the whole body as one; applyExpandValue drives its opacity together with
    // the height.
    bodyFade_ = new QGraphicsOpacityEffect(body_);
    bodyFade_->setOpacity(0.0);
    body_->setGraphicsEffect(bodyFade_);
    // The rows lie on the card's white; the scroll area would fill them with the window's grey.
    content->setAutoFillBackground(false);
    body_->viewport()->setAutoFillBackground(false);
    // Starts closed and leaves no gap in the card, since a hidden widget takes no room in the
    // layout.
    body_->hide();
    column->addWidget(body_);
    // A touch anywhere on the card counts, its buttons too, before they react: a user who presses
    // the settings button while the panel peeks keeps it open.
    for (QWidget* part : card_->findChildren<QWidget*>()) part->installEventFilter(this);
}

void RefineSettingsPanel::setPointCard(QWidget* pointCard) {
    // The point card comes after build has placed its filters, so it and its present children get
    // their own here. Adding it to the card's layout makes it a child of the card, which
    // eventFilter requires. Widgets put into it later are not covered.
    if (!pointCard) return;
    card_->layout()->addWidget(pointCard);
    pointCard->installEventFilter(this);
    for (QWidget* part : pointCard->findChildren<QWidget*>()) part->installEventFilter(this);
}

void RefineSettingsPanel::setInputs(const RefineSettingsInputs& inputs) {
    inputs_ = inputs;
    sync();
}

void RefineSettingsPanel::sync() {
    // Raised for the whole pass and lowered at the end, so the setters below do not report to the
    // owner. An early return added in between would leave the controls mute.
    syncing_ = true;
    clearSlider_->setValue(clearSliderPosition(inputs_.options.clear));
    labelsSwitch_->setOn(inputs_.labels);
    transparentSwitch_->setOn(inputs_.options.transparent);
    // The line colour is offered only with a transparent background.
    colourRow_->setVisible(inputs_.options.transparent);
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        // A colour outside the swatch list marks none of them.
        const bool marked = kRefineLineSwatches[i] == inputs_.options.color;
        swatches_[i]->setIcon(marked ? namedFontIcon("check", Qt::white, 18) : QIcon());
        swatches_[i]->setIconSize(QSize(18, 18));
        swatches_[i]->setChecked(marked);
        swatches_[i]->setStyleSheet(
            QStringLiteral("QToolButton{background:%1;border-radius:6px;color:white;"
                           "border:%2;}")
                .arg(colourName(kRefineLineSwatches[i]), marked
                                                             ? QStringLiteral("2.5px solid #0F172A")
                                                             : QStringLiteral("2px solid white")));
    }
    opacitySlider_->setValue(opacitySliderPosition(inputs_.opacity));
    if (exportButton_) exportButton_->setEnabled(inputs_.canExport);
    settingsButton_->setStyleSheet(
        highlighted_ ? QStringLiteral("QPushButton{background:rgba(29,158,117,41);"
                                      "border:1.5px solid %1;border-radius:10px;}")
                           .arg(kAccent.name())
                     : QStringLiteral("QPushButton{border-radius:10px;}"));
    // The up-arrow turns with the opening, half a turn when the body is open.
    arrow_->setProperty("turn", 0.5 * expandValue_);
    arrow_->setPixmap(turnedGlyph("keyboard_arrow_up", kSlate, kRowIconSize, 180.0 * expandValue_));
    syncing_ = false;
}

bool RefineSettingsPanel::animationsDisabled() const {
    return framework::mediaSettingsOf(this).disableAnimations;
}

double RefineSettingsPanel::bodyOpacity() const {
    return bodyFade_->opacity();
}

void RefineSettingsPanel::applyExpandValue(double value) {
    expandValue_ = value;
    if (value > 0) {
        body_->show();
        // The open height is that of the rows, but at most 36% of the window; the rest scrolls. In
        // a window 800 high with rows of 400 the limit is 288, so a value of 0.5 gives 144. The
        // lower limit of 1 keeps the first steps from rounding to nothing.
        const int full = std::min(body_->widget()->sizeHint().height(),
                                  int((window() ? window()->height() : 600) * 0.36));
        body_->setFixedHeight(std::max(1, static_cast<int>(full * value)));
        // The body fades in as it grows, and out as it shrinks.
        bodyFade_->setOpacity(std::clamp(value, 0.0, 1.0));
    } else {
        // At rest fully closed the body goes.
        body_->hide();
    }
    // The arrow is drawn in sync from expandValue_, so each step of the animation has to pass
    // through it to turn the arrow.
    sync();
}

void RefineSettingsPanel::setExpanded(bool value, bool stopPeek) {
    // The hint passes false here; with true, stopHint would clear the peek that is just being
    // started.
    if (stopPeek) stopHint();
    // Holds the goal at once, while expandValue_ follows with the animation. The settings button
    // and the hint go by the goal.
    expanded_ = value;
    expandAnimation_->stop();
    if (animationsDisabled()) {
        applyExpandValue(value ? 1.0 : 0.0);
        return;
    }
    // Closing plays its curve backwards, so the ease-in gives a fast start and a soft end. Both
    // ways look alike: halfway through the time the body is about 88% open when opening and about
    // 12% when closing.
    expandAnimation_->setEasingCurve(value ? cubic(0.215, 0.61, 0.355, 1.0)
                                           : cubic(0.55, 0.055, 0.675, 0.19));
    expandAnimation_->setDirection(value ? QAbstractAnimation::Forward
                                         : QAbstractAnimation::Backward);
    // Already at rest at the wanted end, so there is nothing to play.
    if (value && expandValue_ >= 1.0) return;
    if (!value && expandValue_ <= 0.0) return;
    expandAnimation_->start();
}

void RefineSettingsPanel::onSettingsPressed() {
    // A press during a peek finds the body open, and a plain toggle would close it. The press
    // filter has set touchedDuringPeek_ before the click arrives, so the body stays open. The flag
    // is then cleared, and the next click toggles as usual.
    const bool next = touchedDuringPeek_ ? true : !expanded_;
    touchedDuringPeek_ = false;
    setExpanded(next);
}

void RefineSettingsPanel::onCardTouched() {
    // Must be read before stopHint, which clears peeking_. Each press writes the flag anew, so a
    // press on a slider during the peek does not affect a later click on the settings button.
    touchedDuringPeek_ = peeking_ ? expanded_ : false;
    if (peeking_ || highlighted_) stopHint();
}

bool RefineSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only notes the press; it still goes on to the widget it was meant for.
        if (widget != nullptr && (widget == card_ || card_->isAncestorOf(widget))) onCardTouched();
    }
    return QWidget::eventFilter(watched, event);
}

bool RefineSettingsPanel::event(QEvent* event) {
    // The callback runs only while the wanted height differs from the actual one, so an owner that
    // gives the panel its size hint ends the exchange.
    const bool handled = QWidget::event(event);
    // The panel lies over the map, outside any layout: its owner places it anew when its
    // contents ask for another height.
    if (event->type() == QEvent::LayoutRequest && sizeChanged_ &&
        sizeHint().height() != height()) {
        sizeChanged_();
    }
    return handled;
}

void RefineSettingsPanel::stopHint() {
    peekTimer_->stop();
    // Takes off whatever the last hint connected; otherwise handlers would pile up and an old one
    // would run on the next timeout.
    QObject::disconnect(peekTimer_, &QTimer::timeout, nullptr, nullptr);
    peeking_ = false;
    if (highlighted_) {
        // Cleared before sync, which picks the button's style by it.
        highlighted_ = false;
        sync();
    }
}

void RefineSettingsPanel::startHint() {
    stopHint();
    // With animations off, the settings button is tinted for a while instead of the body moving.
    if (animationsDisabled()) {
        highlighted_ = true;
        sync();
        QObject::connect(peekTimer_, &QTimer::timeout, this, [this] {
            highlighted_ = false;
            sync();
        });
        peekTimer_->start(kRefineHighlightMs);
        return;
    }
    // Set before the body opens, so a press from the first moment on counts as one during the
    // peek. Both calls to setExpanded pass false to leave the peek's state to this code.
    peeking_ = true;
    setExpanded(true, false);
    QObject::connect(peekTimer_, &QTimer::timeout, this, [this] {
        if (!peeking_) return;
        peeking_ = false;
        setExpanded(false, false);
    });
    peekTimer_->start(kRefinePeekMs);
}

void RefineSettingsPanel::requestHint(workfolders::DeskPrefs& prefs) {
    // The callbacks are handed to a scheduler and may run after the panel is gone. They test the
    // shared flag before they touch `this`: it is false once the destructor has begun, and the
    // weak pointer is empty once the panel's own reference is gone.
    std::weak_ptr<bool> alive = alive_;
    const auto live = [alive] {
        const auto a = alive.lock();
        return a && *a;
    };
    scheduleRefineSettingsHint([this, live] { return live() && isVisible(); },
                               [this, live] { return live() && expanded_; },
                               [this, live] {
                                   // Checked again when the hint is due, since the user may have
                                   // opened the body or left the view by then.
                                   if (live() && isVisible() && !expanded_) startHint();
                               },
                               prefs);
}

// --- the render strip -----------------------------------------------------------------------

QString renderStatusText(double progress) {
    // Stops at 0.99, so the strip does not claim 100% while it is still up. A value of 0.456 reads
    // as 46; zero, negative and non-finite values give the preparing text without a number.
    const double v = std::isfinite(progress) ? std::clamp(progress, 0.0, 0.99) : 0.0;
    if (v == 0) return QStringLiteral("পরিবর্তন প্রস্তুত হচ্ছে…");
    return QStringLiteral("পরিষ্কার ম্যাপ তৈরি হচ্ছে · ") + bengali(std::lround(v * 100)) +
           QStringLiteral("%");
}

QString renderNoteText(bool olderOverlayShown) {
    return olderOverlayShown ? QStringLiteral("শেষ পরিষ্কার ছবিটি দেখানো হচ্ছে")
                             : QStringLiteral("চূড়ান্ত ছবি প্রস্তুত হচ্ছে");
}

namespace {

// A soft band of accent colour that rolls down the view as the wave's value runs from 0 to 1,
// with three faint sine lines through it.
class RenderWave : public QWidget {
  public:
    explicit RenderWave(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("mouza-render-wave"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPhase(double phase) {
        phase_ = phase;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const double h = height();
        const double v = phase_;
        // Runs from 50 above the view to 50 below it. The band reaches 40 to each side, so at
        // height 400 it spans -90 to -10 at the start and 410 to 490 at the end, and the jump back
        // to the start is not seen.
        const double middle = (h + 100) * v - 50;
        const auto accent = [](double alpha) {
            QColor colour = kAccent;
            colour.setAlphaF(static_cast<float>(alpha));
            return colour;
        };
        QLinearGradient band(0, middle - 40, 0, middle + 40);
        band.setColorAt(0, accent(0));
        band.setColorAt(0.5, accent(0.09));
        band.setColorAt(1, accent(0));
        p.fillRect(QRectF(0, middle - 40, w, 80), band);
        // The lines divide by the width, so a view without one stops here.
        if (!(w > 0)) return;
        for (int j = 0; j < 3; ++j) {
            QPolygonF line;
            for (double x = 0; x <= w; x += 4) {
                // Each line has one and a half waves across the width, and they move one full turn
                // per run, so the shape at the end fits the start. The lines swing by 8, 11 and 14
                // and get fainter, from 0.18 to 0.14 and 0.10.
                line << QPointF(
                    x, middle + (3 * j + 8) * std::sin(x / w * 3 * M_PI + v * 2 * M_PI + 0.7 * j));
            }
            p.setPen(QPen(accent(0.18 - 0.04 * j), 1.5));
            p.drawPolyline(line);
        }
    }

  private:
    double phase_ = 0;
};

}  // namespace

RenderProgressStrip::RenderProgressStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mouza-render-progress"));
    // Presses go through the strip and its children to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    wave_ = new RenderWave(this);
    waveAnimation_ = new QVariantAnimation(this);
    waveAnimation_->setStartValue(0.0);
    waveAnimation_->setEndValue(1.0);
    waveAnimation_->setDuration(1800);
    // Repeats without end; only syncMotion and the destructor stop it.
    waveAnimation_->setLoopCount(-1);
    QObject::connect(
        waveAnimation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& v) { static_cast<RenderWave*>(wave_)->setPhase(v.toDouble()); });
    // Made after the wave, so it is stacked above it and the band passes behind the text.
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("mouza-render-card"));
    card_->setAttribute(Qt::WA_StyledBackground);
    card_->setStyleSheet(
        QStringLiteral("#mouza-render-card{background:rgba(255,255,255,245);border-radius:12px;}"));
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(12, 8, 12, 8);
    status_ = new QLabel(card_);
    status_->setObjectName(QStringLiteral("mouza-render-status"));
    status_->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;font-size:12pt;"));
    column->addWidget(status_);
    bar_ = new QProgressBar(card_);
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(3);
    bar_->setStyleSheet(QStringLiteral("QProgressBar{border:none;background:#E2E8F0;}"
                                       "QProgressBar::chunk{background:%1;}")
                            .arg(kAccent.name()));
    column->addWidget(bar_);
    note_ = new QLabel(card_);
    note_->setObjectName(QStringLiteral("mouza-render-note"));
    note_->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;font-size:10pt;"));
    column->addWidget(note_);
    setProgress(0);
    setOlderOverlayShown(false);
    syncMotion();
}

RenderProgressStrip::~RenderProgressStrip() {
    waveAnimation_->stop();
}

void RenderProgressStrip::setProgress(double progress) {
    progress_ = progress;
    // The same limits as in renderStatusText, so bar and text agree: 0.456 sets 456 of 1000, and
    // the bar stops at 990.
    const double v = std::isfinite(progress) ? std::clamp(progress, 0.0, 0.99) : 0.0;
    status_->setText(renderStatusText(progress));
    bar_->setValue(static_cast<int>(std::lround(v * 1000)));
}

void RenderProgressStrip::setOlderOverlayShown(bool shown) {
    olderShown_ = shown;
    note_->setText(renderNoteText(shown));
}

void RenderProgressStrip::setTopOffset(int top) {
    top_ = top;
    relayout();
}

void RenderProgressStrip::syncMotion() {
    // With motion off only the wave goes; text and bar still report the progress. The level is
    // read anew whenever the strip is shown or hidden.
    const bool on = framework::motionLevelOf(this) != framework::MotionLevel::off;
    wave_->setVisible(on);
    // The wave belongs to a running render: a hidden strip keeps no animation ticking.
    const bool run = on && !isHidden();
    if (run && waveAnimation_->state() != QAbstractAnimation::Running) waveAnimation_->start();
    if (!run) waveAnimation_->stop();
}

void RenderProgressStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncMotion();
}

void RenderProgressStrip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    syncMotion();
}

bool RenderProgressStrip::waveRunning() const {
    return waveAnimation_->state() == QAbstractAnimation::Running;
}

void RenderProgressStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void RenderProgressStrip::relayout() {
    wave_->setGeometry(rect());
    // Keeps 8 free on the left and 64 on the right: a strip 400 wide gets a card of 328. Below 72
    // the width is 0, not negative.
    const int w = std::max(0, width() - 8 - 64);
    card_->setGeometry(8, top_, w, card_->sizeHint().height());
}

}  // namespace quillmark::georef
