/*
 * Draws and runs the panels' icon, primary, secondary and copy buttons, the auto-repeating key and
 * the scrolling tool strip. The first four build on PressableCard; the icon and primary buttons
 * take their on or off state from tappable(), that is, from whether they have an on-tap. Where a
 * look glides, an ImplicitValue holds the value in between, its listener only asks for a repaint,
 * and the painting code reads the value of that moment. Those listeners are dropped before the
 * values are disposed of. RepeatKey and ToolStrip are plain widgets: one runs a chain of
 * single-shot timers, the other lays a thin bar of its own over a scroll area.
 */
#include "shell/panels/tool_buttons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/tween.h"
#include "shell/panels/kit_decoration.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"

namespace quillmark {

using std::chrono::milliseconds;

namespace {

constexpr int kIconButtonSize = 42;

// An icon button for assistive technology: a button named by its tooltip (unless it has a name
// of its own), disabled while it has no on-tap, whose press runs it as a tap does.
class IconButtonNode : public QAccessibleWidget {
  public:
    explicit IconButtonNode(ToolIconButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        // A name set on the widget itself wins; the tooltip stands in only when that is empty.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return widget()->toolTip();
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // A button without on-tap is still an enabled widget to Qt, so the base state alone would
        // present it as usable.
        if (!button()->tappable()) state.disabled = true;
        return state;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Put first, ahead of the actions the base class offers, and left out when a press would
        // do nothing.
        if (button()->tappable()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // Checked again here because the button may have lost its on-tap since the actions
            // were listed. The action counts as handled either way and does not go on to the base
            // class.
            if (button()->tappable() && button()->isEnabled()) button()->press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    // The cast holds because the constructor accepts nothing but a ToolIconButton.
    ToolIconButton* button() const { return static_cast<ToolIconButton*>(widget()); }
};

QAccessibleInterface* iconButtonNodeFactory(const QString&, QObject* object) {
    // Matches subclasses too, so a CopyButton gets the same node. Returning null leaves the object
    // to Qt's other factories.
    auto* button = qobject_cast<ToolIconButton*>(object);
    // A button that was made an explicit node elsewhere keeps that node.
    if (!button || button->property("qmAccessibleNode").toInt() != 0) return nullptr;
    return new IconButtonNode(button);
}

// Installs the factory before the first button is made (assistive technology keeps the first node
// it makes for a widget), and passes `child` on.
QWidget* withIconButtonNodes(QWidget* child) {
    // ToolIconButton calls this while working out the arguments for its base class, which is
    // before its own widget part exists. The once flag keeps later buttons from installing the
    // factory again.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(iconButtonNodeFactory); });
    return child;
}

// Holds the label (and icon) of a button that paints its own surface.
class ButtonContent : public QWidget {
  public:
    ButtonContent(const QString& label, bool iconFirst, QWidget* parent = nullptr)
        : QWidget(parent) {
        // Presses fall through to the button underneath, which does the tap handling.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(0);
        text = new KitText(label, this);
        text->setObjectName(QStringLiteral("button-label"));
        text->setMaxLines(2);
        icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("button-icon"));
        // With the icon first the row is packed without stretches; otherwise a stretch on each
        // side keeps text and icon centred as a pair.
        if (iconFirst) {
            row->addWidget(icon, 0, Qt::AlignVCenter);
            // The count before adding is the index the spacer is about to get: 1 here, after the
            // icon, and 2 in the other order, after the stretch and the text. setIcon() finds the
            // spacer by it, so items must not be inserted ahead of it.
            gap = row->count();
            row->addSpacing(8);
            row->addWidget(text, 0, Qt::AlignVCenter);
        } else {
            row->addStretch(1);
            row->addWidget(text, 0, Qt::AlignVCenter);
            gap = row->count();
            row->addSpacing(8);
            row->addWidget(icon, 0, Qt::AlignVCenter);
            row->addStretch(1);
        }
    }
    // A null pixmap hides the icon and closes the 8-pixel gap, so that a label without an icon is
    // not pushed off centre.
    void setIcon(const QPixmap& pixmap) {
        icon->setPixmap(pixmap);
        const bool shown = !pixmap.isNull();
        icon->setVisible(shown);
        if (auto* spacer = layout()->itemAt(gap)->spacerItem()) {
            spacer->changeSize(shown ? 8 : 0, 0);
            // Changing a spacer's size does not tell the layout; without this the old gap would
            // stay until something else caused a new layout.
            layout()->invalidate();
        }
    }
    KitText* text;
    QLabel* icon;
    int gap = 0;
};

// A null icon gives a null pixmap, which callers take to mean no icon. The widget is passed for
// its pixel ratio, so the icon stays sharp on dense screens.
QPixmap iconPixmap(const QWidget* at, const QIcon& icon, const QColor& colour, int size) {
    if (icon.isNull()) return {};
    return tintedPixmap(icon, colour, size, at->devicePixelRatioF());
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ToolIconButton::ToolIconButton(const QIcon& icon, Callback onTap, const QString& tooltip,
                               std::optional<QColor> colour, QWidget* parent)
    : PressableCard(withIconButtonNodes(nullptr), std::move(onTap), 12.0, parent),
      icon_(icon),
      colour_(colour) {
    setFixedSize(kIconButtonSize, kIconButtonSize);
    setToolTip(tooltip);
}

// The way in for a tap without a pointer, such as the accessibility node's press action. Without
// an on-tap it does nothing.
void ToolIconButton::press() {
    if (tappable()) completeTap();
}

QColor ToolIconButton::iconColour() const {
    // The disabled colour counts only if one was set; without it the icon keeps its normal colour
    // when the button is off.
    if (disabledColour_ && !tappable()) return *disabledColour_;
    return colour_.value_or(kitColor(kitcolor::ink));
}

void ToolIconButton::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void ToolIconButton::setDisabledColour(const QColor& colour) {
    disabledColour_ = colour;
    update();
}

void ToolIconButton::setIcon(const QIcon& icon) {
    icon_ = icon;
    update();
}

// The sizes are taken as given and the icon is centred in what remains: a side of 36 with an icon
// of 18 leaves 9 pixels all round.
void ToolIconButton::setMetrics(int side, double radius, int iconSize) {
    setFixedSize(side, side);
    radius_ = radius;
    iconSize_ = iconSize;
    update();
}

void ToolIconButton::setSurface(const QColor& fill, const QColor& border) {
    surface_ = fill;
    border_ = border;
    update();
}

void ToolIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pressTransform(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border_.value_or(kitColor(kitcolor::hairline)), 1));
    painter.setBrush(surfaceColour());
    // A 1-pixel pen is centred on its path, so the path is moved in by half a pixel. On a 42-pixel
    // button it runs from 0.5 to 41.5 and the line stays inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    // Tinted anew at each paint, so a changed colour or on-tap shows without any stored pixmap to
    // clear.
    const QPixmap pixmap = iconPixmap(this, icon_, iconColour(), iconSize_);
    if (!pixmap.isNull()) {
        const QPointF topLeft((width() - iconSize_) / 2.0, (height() - iconSize_) / 2.0);
        // The whole pixmap is drawn into a box of logical size, so its own pixel size, larger on
        // dense screens, does not change how big the icon looks.
        painter.drawPixmap(QRectF(topLeft, QSizeF(iconSize_, iconSize_)), pixmap,
                           QRectF(pixmap.rect()));
    }
}

// ---------------------------------------------------------------------------------------------

ToolPrimaryButton::ToolPrimaryButton(const QString& label, const QIcon& icon, Callback onTap,
                                     const QColor& colour, QWidget* parent)
    : PressableCard(new ButtonContent(label, false), std::move(onTap), 12.0, parent),
      label_(label),
      icon_(icon),
      colour_(colour) {
    setFixedHeight(54);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const bool on = tappable();
    // Both values start at the end that fits the current state, so a new button appears finished
    // instead of gliding in.
    fill_ = std::make_unique<framework::ImplicitValue<QColor>>(
        on ? colour_ : kitColor(kitcolor::grey), milliseconds(180), framework::Curves::easeOutCubic,
        this);
    glow_ = std::make_unique<framework::ImplicitValue<double>>(
        on ? 0.32 : 0.0, milliseconds(180), framework::Curves::easeOutCubic, this);
    fillTick_ = fill_->listen([this] { update(); });
    // The layer is made just below; the listener looks it up when it runs, not here.
    glowTick_ = glow_->listen([this] { glowLayer_->update(); });
    // The glow reaches outside the button, where the button itself cannot paint, so it has a layer
    // of its own. The margins follow from a blur of 20 moved down by 8: 20 at the sides, 20 − 8 =
    // 12 above and 20 + 8 = 28 below.
    glowLayer_ = new KitDecoration(this, QMargins(20, 12, 20, 28),
                                   [this](QPainter& painter, const QRectF& element) {
                                       const double opacity = glow_->value();
                                       if (opacity <= 0) return;
                                       // Uses the button's own colour, not the gliding fill, so
                                       // the glow fades out in that colour while the fill turns
                                       // grey.
                                       QColor glow = colour_;
                                       glow.setAlphaF(static_cast<float>(opacity));
                                       paintSoftShadow(painter, element, 12, glow, 20, 8);
                                   });
    refreshLook();
}

ToolPrimaryButton::~ToolPrimaryButton() {
    // Listeners go first, so that nothing calls update() on a button being destroyed while the
    // values are disposed of.
    fillTick_.reset();
    glowTick_.reset();
    fill_->dispose();
    glow_->dispose();
}

void ToolPrimaryButton::setLabel(const QString& label) {
    label_ = label;
    // The child is the ButtonContent made in the constructor, which is what this cast and those in
    // refreshLook() rely on.
    static_cast<ButtonContent*>(child())->text->setText(label);
}

void ToolPrimaryButton::setColour(const QColor& colour) {
    colour_ = colour;
    retarget();
}

void ToolPrimaryButton::setAction(Callback onTap) {
    // The new on-tap must be in place first, because retarget() picks its colours by tappable().
    setOnTap(std::move(onTap));
    retarget();
}

// Sends fill and glow towards the look that fits the current on-tap and colour. The duration is
// set before the targets so that it applies to the glide they start.
void ToolPrimaryButton::retarget() {
    const auto length = kitDuration(this, milliseconds(180));
    fill_->setDuration(length);
    glow_->setDuration(length);
    fill_->setTarget(tappable() ? colour_ : kitColor(kitcolor::grey));
    glow_->setTarget(tappable() ? 0.32 : 0.0);
}

QColor ToolPrimaryButton::fillColour() const {
    return fill_->value();
}

double ToolPrimaryButton::glowOpacity() const {
    return glow_->value();
}

QSize ToolPrimaryButton::sizeHint() const {
    // The width follows the base class, while the height repeats the fixed 54.
    return {PressableCard::sizeHint().width(), 54};
}

void ToolPrimaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pressTransform(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_->value());
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

void ToolPrimaryButton::refreshLook() {
    auto* content = static_cast<ButtonContent*>(child());
    content->text->setTextFont(kitFont(this, 16, kitweight::bold));
    // White in both states; only the fill and the glow show whether the button is on.
    content->text->setColour(Qt::white);
    content->text->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The pixmap is made here and kept by the label, unlike in ToolIconButton, so a change to the
    // icon needs another refreshLook().
    content->setIcon(iconPixmap(this, icon_, Qt::white, 20));
}

// ---------------------------------------------------------------------------------------------

ToolSecondaryButton::ToolSecondaryButton(const QString& label, const QIcon& icon, Callback onTap,
                                         const QColor& colour, QWidget* parent)
    : PressableCard(new ButtonContent(label, true), std::move(onTap), 12.0, parent),
      label_(label),
      icon_(icon),
      colour_(colour) {
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshLook();
}

void ToolSecondaryButton::refreshLook() {
    auto* content = static_cast<ButtonContent*>(child());
    // The button's colour goes to the icon alone; the label stays ink on a white surface.
    content->setIcon(iconPixmap(this, icon_, colour_, 20));
    content->text->setColour(kitColor(kitcolor::ink));
    content->text->setTextFont(kitFont(this, 14, kitweight::semibold));
    // The width is fixed to the content, and a new font changes it, so the surrounding layout has
    // to ask for the size again.
    updateGeometry();
}

QSize ToolSecondaryButton::sizeHint() const {
    return {child()->sizeHint().width(), 50};
}

void ToolSecondaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pressTransform(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kitColor(kitcolor::hairline), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---------------------------------------------------------------------------------------------

CopyButton::CopyButton(const QString& copyText, QWidget* parent)
    : ToolIconButton(glyphIcon(KitGlyph::copy), nullptr, QStringLiteral("কপি করুন"), std::nullopt,
                     parent),
      copyText_(copyText) {
    setObjectName(QStringLiteral("copy-button"));
    // Set in the body, not passed to the base class, since the handler needs this object. It also
    // makes the button tappable.
    setOnTap([this] { copy(); });
}

void CopyButton::copy() {
    // The clipboard gets the text exactly as given, while the message passes it through
    // kitNumberText(), so the two may differ in their digits.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(copyText_);
    framework::showToast(this, QStringLiteral("কপি হয়েছে — ") + kitNumberText(copyText_));
}

// ---------------------------------------------------------------------------------------------
// Repeat key

namespace {

const QColor kHeldFill(0xF8, 0xC8, 0x3D);
const QColor kHeldText(0x1B, 0x1E, 0x24);

}  // namespace

// The wait before the next repeat, after `count` repeats so far. Each is 0.78 of the one before:
// 380, 296, 231 and so on, down to 41 at a count of 9. From 10 on the formula falls below 35 and
// the floor holds. A negative count is treated as 0.
int repeatKeyDelayMs(int count) {
    const double wait = 380.0 * std::pow(0.78, std::max(0, count));
    return std::max(35, static_cast<int>(std::lround(wait)));
}

RepeatKey::RepeatKey(const QString& label, std::function<void()> action, QColor text,
                     QColor background, QColor border, QWidget* parent, const QString& key)
    : QWidget(parent),
      label_(label),
      action_(std::move(action)),
      text_(text),
      background_(background),
      border_(border) {
    if (!key.isEmpty()) framework::setKey(this, key);
    setFixedHeight(52);
    setMinimumWidth(64);
    // The label is only painted, so assistive technology would find no text without this.
    setAccessibleName(label);
    blend_ = std::make_unique<framework::ImplicitValue<double>>(0.0, milliseconds(90),
                                                                framework::Curves::easeOut, this);
    blendTick_ = blend_->listen([this] { update(); });
    timer_ = new QTimer(this);
    // Single-shot because each wait has a different length; scheduleRepeat() starts it again every
    // time.
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, this, [this] {
        // A key no longer on screen ends the chain here.
        if (!pressed_ || !isVisible()) return;
        ++count_;
        if (action_) action_();
        // If the action hid the key, stop() has already cleared pressed_. The timer started here
        // then fires once more and ends at the check above.
        scheduleRepeat();
    });
}

RepeatKey::~RepeatKey() {
    blendTick_.reset();
    blend_->dispose();
}

double RepeatKey::pressBlend() const {
    return blend_->value();
}

void RepeatKey::setPressedLook(bool pressed) {
    // Asked for at each change and set before the target, so the glide that starts now uses it.
    blend_->setDuration(kitDuration(this, milliseconds(90)));
    blend_->setTarget(pressed ? 1.0 : 0.0);
    update();
}

void RepeatKey::scheduleRepeat() {
    timer_->start(repeatKeyDelayMs(count_));
}

// Acts on the press itself, not on release. With the key held, the action runs at about 0, 380,
// 676 and 907 ms, ever faster from there.
void RepeatKey::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Ends any chain still running, so two presses without a release between them cannot repeat
    // side by side.
    stop();
    pressed_ = true;
    setPressedLook(true);
    count_ = 0;
    if (action_) action_();
    scheduleRepeat();
}

// Can be called at any time: on an idle key it stops a timer that is not running and leaves the
// look alone.
void RepeatKey::stop() {
    timer_->stop();
    if (pressed_) {
        pressed_ = false;
        setPressedLook(false);
    }
}

void RepeatKey::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of any button ends the repeat, not just the left one.
    stop();
    QWidget::mouseReleaseEvent(event);
}

void RepeatKey::hideEvent(QHideEvent* event) {
    // A hidden key may not get its release, so hiding counts as one.
    stop();
    QWidget::hideEvent(event);
}

void RepeatKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half of the 1.4-pixel outline, which keeps the line inside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7), 14, 14);
    // One blend drives fill, outline and text, so they change in step: 0 is the key's own colours,
    // 1 the held ones.
    const double t = blend_->value();
    p.fillPath(box, framework::lerp(background_, kHeldFill, t));
    p.setPen(QPen(framework::lerp(border_, kHeldFill, t), 1.4));
    p.drawPath(box);
    QFont font;
    font.setFamilies({QStringLiteral("QuillmarkSymbols"), QStringLiteral("Roboto")});
    font.setPixelSize(18);
    font.setWeight(QFont::ExtraBold);
    p.setFont(font);
    p.setPen(framework::lerp(text_, kHeldText, t));
    p.drawText(rect(), Qt::AlignCenter, label_);
}

// ---------------------------------------------------------------------------------------------
// Tool strip

namespace {

constexpr int kStripHeight = 52;
constexpr double kStripBarThickness = 2;
constexpr double kStripBarRadius = 3;

// The strip's scroll bar, painted over the lower edge of the row and bound to the row's own
// horizontal scroll bar (which is never shown): the thumb's length and place follow the part of
// the row in view, and dragging the thumb scrolls the row.
class StripScrollBar : public QWidget {
  public:
    StripScrollBar(QScrollArea* area, QWidget* parent) : QWidget(parent), area_(area) {
        // The row's own bar is never shown, but Qt still keeps its range, page and value up to
        // date. The thumb depends on the range as well as the value, hence two connections.
        QScrollBar* bar = area_->horizontalScrollBar();
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
        QObject::connect(bar, &QScrollBar::rangeChanged, this, [this] { update(); });
    }

    // The thumb in this bar's coordinates; empty when the row fits.
    QRectF thumb() const {
        const QScrollBar* bar = area_->horizontalScrollBar();
        const double range = bar->maximum() - bar->minimum();
        if (range <= 0 || width() <= 0) return {};
        const double view = bar->pageStep();
        // The thumb takes the share of the row in view, but at least 6 pixels. For a 600-pixel row
        // in a 300-pixel view the range is 300 and the length 300 × 300 / 600 = 150; scrolled to
        // 150, it starts at 150 × 150 / 300 = 75.
        const double length = std::max(kStripBarRadius * 2, width() * view / (range + view));
        const double x = (width() - length) * (bar->value() - bar->minimum()) / range;
        return {x, height() - kStripBarThickness, length, kStripBarThickness};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const QRectF box = thumb();
        if (box.isEmpty()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(kitColor(kitcolor::slate), 0.55));
        painter.drawRoundedRect(box, kStripBarRadius, kStripBarRadius);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QRectF box = thumb();
        // The bar is thin: a press within a pixel or two of the thumb takes it.
        if (box.isEmpty() || !box.adjusted(0, -2, 0, 0).contains(event->position())) {
            // Passed on to the strip, so the bar takes no part in presses beside the thumb.
            event->ignore();
            return;
        }
        // The drag is measured from where it began, not from the last move, so rounding does not
        // add up and the thumb stays under the pointer.
        dragFrom_ = event->position().x();
        valueFrom_ = area_->horizontalScrollBar()->value();
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_) return;
        QScrollBar* bar = area_->horizontalScrollBar();
        const QRectF box = thumb();
        const double free = width() - box.width();
        // A thumb as wide as the bar has nowhere to go, and the division below would be by zero.
        if (free <= 0) return;
        const double range = bar->maximum() - bar->minimum();
        // The reverse of thumb(): with 150 free pixels and a range of 300, moving 10 pixels
        // scrolls by 20. The scroll bar itself limits the result to its range.
        bar->setValue(valueFrom_ + static_cast<int>(std::lround(
                                       (event->position().x() - dragFrom_) * range / free)));
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

  private:
    QScrollArea* area_;
    bool dragging_ = false;
    double dragFrom_ = 0;
    int valueFrom_ = 0;
};

}  // namespace

ToolStrip::ToolStrip(const std::vector<QWidget*>& children, QWidget* parent) : QWidget(parent) {
    setFixedHeight(kStripHeight);
    area_ = new QScrollArea(this);
    area_->setFrameShape(QFrame::NoFrame);
    // Lets the row grow to the full view when its children are narrower; when they need more, it
    // keeps their minimum width and scrolls.
    area_->setWidgetResizable(true);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the row fills itself: the strip shows what it sits on.
    area_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area_->viewport()->setAutoFillBackground(false);
    auto* row = new QWidget(area_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(3, 1, 3, 4);
    // The children stand side by side; any room between them is their own.
    layout->setSpacing(0);
    // Adding a child to the layout makes it a child of the row, so the strip owns it from here on.
    for (QWidget* child : children) layout->addWidget(child, 0, Qt::AlignVCenter);
    // Takes up spare width, so the children stay together at the left.
    layout->addStretch(1);
    area_->setWidget(row);
    // Taking the row turns its fill on; it is turned off again after.
    row->setAutoFillBackground(false);
    // A child of the strip, not of the scroll area, so it stays in place while the row moves
    // beneath it.
    bar_ = new StripScrollBar(area_, this);
}

QRectF ToolStrip::thumb() const {
    const QRectF box = static_cast<const StripScrollBar*>(bar_)->thumb();
    // Moved into the strip's coordinates: the bar stands at 48 and the thumb 2 below its top, so
    // it is reported at 50.
    return box.isEmpty() ? box : box.translated(bar_->pos());
}

void ToolStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages these two widgets, so each resize places them by hand.
    area_->setGeometry(rect());
    // The bar lies over the row's lowest pixels, below its children (which keep 4 free there).
    constexpr int kGrip = 4;
    bar_->setGeometry(0, height() - kGrip, width(), kGrip);
    // Keeps the bar above the scroll area, which covers the whole strip and would otherwise hide
    // it and take its presses.
    bar_->raise();
}

}  // namespace quillmark
