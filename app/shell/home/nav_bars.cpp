/*
 * Paints and drives the navigation items of the home shell, laid out by either a floating dock or
 * a side rail. The bar builds its items once from the destination list, and afterwards
 * `setDestinations` passes on only the selected flags, matched by position. A click runs the
 * destination's action and changes no look by itself; the look follows when the owner hands back
 * new flags, which move an animated progress from 0 to 1 or back. Painting derives its colours,
 * pill width and label weight from that progress, while the press ink runs on two separate
 * animations. Sizes and label drawing share one clamped text scale, so the heights asked for fit
 * the text that is painted.
 */
#include "shell/home/nav_bars.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "shell/frame/app_style.h"
#include "shell/frame/motion_elements.h"
#include "shell/gate/backdrop_blur.h"
#include "shell/home/home_layout.h"
#include "shell/home/home_style.h"
#include "shell/icons/shell_glyphs.h"
#include "shell/panels/kit_decoration.h"
#include "shell/tabs/accessible_nodes.h"

namespace quillmark {

namespace {

// The dock's corners, the deviation of the blur of what lies under it, and how far its shadows
// reach beyond it.
constexpr double kDockRadius = 26;
constexpr double kDockBlurSigma = 16;
constexpr int kDockShadowReach = 28;

// Blends the four channels, alpha included, linearly; `t` is clamped first, so a progress outside
// 0 to 1 still yields one of the two end colours.
QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

double clampedTextScale(const QWidget* widget) {
    return std::clamp(framework::mediaSettingsOf(widget).textScale, 1.0, 1.3);
}

// The family and weight of an item's label (its size is given when it is drawn), with
// `letterSpacing` between letters.
QFont labelFont(double t, double letterSpacing = 0) {
    QFont font(QStringLiteral("SolaimanLipi"));
    // The weight runs from 500 (not selected) to 800 (selected) with the progress; halfway it is
    // 650.
    font.setWeight(static_cast<QFont::Weight>(500 + static_cast<int>(300 * t)));
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// Draws text on one line in `box` at `pixelSize`, scaled down to fit or cut with an ellipsis.
void drawLabel(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
               double pixelSize, bool scaleDown, Qt::Alignment align) {
    double size = pixelSize;
    QString shown = text;
    const double advance = textAdvanceAtSize(text, font, pixelSize);
    if (advance > box.width()) {
        if (scaleDown) {
            // Shrinks in proportion to the overflow: text 80 wide in a box of 60, asked for at 12,
            // is drawn at 12 * 60 / 80 = 9.
            size = pixelSize * box.width() / advance;
        } else {
            shown = elidedTextAtSize(text, font, pixelSize, box.width());
        }
    }
    drawTextAtSize(p, box, static_cast<int>(align | Qt::TextSingleLine), shown, font, size);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TabCountBadge::TabCountBadge(framework::ChangeNotifier* source, std::function<int()> count,
                             QWidget* parent)
    : QWidget(parent), count_(std::move(count)) {
    markAccessibleText(this);
    framework::setKey(this, QStringLiteral("dock-tabs-badge"));
    // Presses on the badge must reach the item beneath it, since the badge has no action of its
    // own.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a source the count is read just once, by the `refresh` at the end of this
    // constructor.
    if (source) sub_ = source->listen([this] { refresh(); });
    blink_ = new BlinkFlag(this);
    blinkSub_ = blink_->listen([this] { update(); });
    refresh();
}

bool TabCountBadge::blinkOn() const {
    return blink_ && blink_->value();
}

void TabCountBadge::refresh() {
    const int n = count_ ? count_() : 0;
    // The text has to be set before `adjustSize` below, because `sizeHint` measures `text_`.
    text_ = tabBadgeText(n);
    setVisible(n >= 1);
    setAccessibleName(n >= 1 ? tabBadgeAccessibleLabel(n) : QString());
    setToolTip(QString());
    adjustSize();
    update();
}

QFont TabCountBadge::countFont() const {
    // Drawn at 9.5 pixels, whatever the system's text scale.
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setWeight(QFont::ExtraBold);
    return font;
}

QSize TabCountBadge::sizeHint() const {
    // Nine pixels of room are added to the text, and the width never falls below the height of 17,
    // so a short count gives a circle and a longer one a pill: an advance of 5.2 gives 15, raised
    // to 17; 11.3 gives 21.
    const int w =
        std::max(17, static_cast<int>(std::ceil(textAdvanceAtSize(text_, countFont(), 9.5) + 9)));
    return {w, 17};
}

void TabCountBadge::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 1.5 pen, which keeps the whole outline inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(QPen(paletteOf(this).cardSurface, 1.5));
    // The lit phase of the blink is a lighter gold; the text stays as readable.
    p.setBrush(blinkOn() ? QColor(0xF4, 0xDC, 0x97) : QColor(0xE7, 0xC5, 0x6B));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(QColor(0x4A, 0x33, 0x0B));
    drawTextAtSize(p, box, Qt::AlignCenter, text_, countFont(), 9.5);
}

// ---------------------------------------------------------------------------------------------

NavItem::NavItem(const NavDestination& destination, NavItemForm form, QWidget* parent)
    : QAbstractButton(parent),
      destination_(destination),
      form_(form),
      selected_(destination.selected) {
    // For assistive technology an item is one button with its label and its selected state
    // (checked); the badge stays reachable inside it.
    markAccessibleItem(this);
    framework::setKey(this, destination.key);
    setCursor(Qt::PointingHandCursor);
    setText(destination.label);
    setAccessibleName(destination.label);
    // Checkable only so that the selected state can be reported as checked. `nextCheckState` is
    // overridden to do nothing, so the checked state moves only through `setChecked` here and in
    // `setSelectedDestination`.
    setCheckable(true);
    setChecked(selected_);
    if (form == NavItemForm::dock) setToolTip(destination.label);
    // Starts at its resting value, so an item built as selected appears selected at once instead
    // of animating in.
    progress_ = std::make_unique<framework::ImplicitValue<double>>(
        selected_ ? 1.0 : 0.0, std::chrono::milliseconds(280), framework::Curves::easeOutCubic,
        this);
    progressSub_ = progress_->listen([this] { update(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action is the one copied at construction; later calls of `setDestinations` do not
        // replace it.
        if (destination_.action) destination_.action();
    });
    if (destination.badgeSource || destination.badgeCount) {
        badge_ = new TabCountBadge(destination.badgeSource, destination.badgeCount, this);
        placeBadge();
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The listener is dropped before the progress is disposed, so that it cannot call `update` on an
// item that is being destroyed.
NavItem::~NavItem() {
    progressSub_.reset();
    if (progress_) progress_->dispose();
}

void NavItem::setSelectedDestination(bool selected) {
    // The bar hands flags to items whether or not they changed; returning here keeps an unchanged
    // item from restarting its animation.
    if (selected == selected_) return;
    selected_ = selected;
    setChecked(selected);
    // Asked for again at each change, so a motion setting altered while the bar is shown counts
    // from the next selection on. A duration of zero jumps straight to the end value.
    const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(280),
                                                      std::chrono::milliseconds(110));
    progress_->setDuration(duration);
    if (duration.count() == 0) {
        progress_->jumpTo(selected ? 1.0 : 0.0);
    } else {
        progress_->setTarget(selected ? 1.0 : 0.0);
    }
    update();
}

double NavItem::selectionProgress() const {
    return progress_->value();
}

// The heights follow the vertical layout used in `paintEvent` and `pillRect`; change them
// together.
QSize NavItem::sizeHint() const {
    const double s = clampedTextScale(this);
    switch (form_) {
        case NavItemForm::dock:
            // The 8 taken off are the dock layout's top and bottom margins of 4 each.
            return {56, static_cast<int>(bottomDockHeight(s)) - 8};
        case NavItemForm::railMedium:
            // Top gap, pill, gap to the label, one line of 12 pixel text and bottom gap: 67 at
            // scale 1.0 and 72 at 1.3, cut to whole pixels.
            return {88, static_cast<int>(8 + 32 + 4 + 12 * 1.3 * s + 8)};
        case NavItemForm::railWide:
            // The minimum of 48 decides over the whole clamped range: even at scale 1.3 the text
            // needs only 43.
            return {216, std::max(48, static_cast<int>(14 * 1.3 * s + 20))};
    }
    return {56, 56};
}

namespace {
// The glyph pill of dock and medium rail items, centred horizontally at the top of `area`.
QRectF pillRect(NavItemForm form, const QRectF& area, double t) {
    if (form == NavItemForm::dock) {
        // The pill widens from 40 to 46 with the progress, around a fixed centre, so the glyph
        // inside does not shift.
        const double w = 40 + 6 * t;
        return {area.center().x() - w / 2, area.top() + 6, w, 30};
    }
    const double w = 52 + 4 * t;
    return {area.center().x() - w / 2, area.top() + 8, w, 32};
}
}  // namespace

// Puts the badge over the glyph's top right corner by repeating the glyph geometry of
// `paintEvent`; a glyph moved there must be moved here too.
void NavItem::placeBadge() {
    if (!badge_) return;
    badge_->adjustSize();
    // Any progress would give the same place, since the glyph is centred in the pill and the
    // pill's centre does not depend on `t`. The badge therefore needs no move during the
    // animation.
    const double t = 1.0;
    QPointF glyphTopRight;
    if (form_ == NavItemForm::railWide) {
        const double gy = (height() - 24) / 2.0;
        // 16 is the row's inset of 8 plus the glyph's inset of 8, and 24 is the glyph's width.
        glyphTopRight = QPointF(16 + 24, gy);
        glyphTopRight += QPointF(6, -9);
    } else {
        const QRectF pill = pillRect(form_, QRectF(rect()), t);
        const double side = form_ == NavItemForm::dock ? 23 : 24;
        const QRectF glyph(pill.center().x() - side / 2, pill.center().y() - side / 2, side, side);
        glyphTopRight =
            glyph.topRight() + (form_ == NavItemForm::dock ? QPointF(5, -7) : QPointF(6, -9));
    }
    // The badge is centred sideways on the point, and its top is kept from going above the item,
    // where it would be cut off. In the dock the glyph's top is at 6 + 15 - 11.5 = 9.5, so the
    // badge goes to 2.5, cut to 2.
    badge_->move(static_cast<int>(glyphTopRight.x() - badge_->width() / 2.0),
                 std::max(0, static_cast<int>(glyphTopRight.y())));
    badge_->raise();
}

void NavItem::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The splash grows from the press point under a highlight that holds while pressed.
    inkAt_ = event->position();
    // Both animations are made on the first left press and kept as children of the item, so a
    // non-null `fade_` also means that `spread_` exists.
    if (!spread_) {
        spread_ = new QVariantAnimation(this);
        spread_->setObjectName(QStringLiteral("nav-item-ink-spread"));
        spread_->setStartValue(0.0);
        spread_->setEndValue(1.0);
        spread_->setEasingCurve(QEasingCurve::OutCubic);
        connect(spread_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            inkSpread_ = v.toDouble();
            update();
        });
        fade_ = new QVariantAnimation(this);
        fade_->setObjectName(QStringLiteral("nav-item-ink-fade"));
        fade_->setStartValue(1.0);
        fade_->setEndValue(0.0);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            inkStrength_ = v.toDouble();
            update();
        });
    }
    // A fade still running from the last release would go on lowering `inkStrength_` under the new
    // press, so it is stopped before the strength is reset.
    fade_->stop();
    inkStrength_ = 1.0;
    inkSpread_ = 0.0;
    const auto grow = framework::motionDurationOf(this, std::chrono::milliseconds(280),
                                                  std::chrono::milliseconds(110));
    // Starting a running animation has no effect in Qt, so a quick second press needs this stop to
    // make its splash begin again from the new point.
    spread_->stop();
    if (grow.count() == 0) {
        inkSpread_ = 1.0;
    } else {
        spread_->setDuration(static_cast<int>(grow.count()));
        spread_->start();
    }
    update();
}

void NavItem::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    // `fade_` is null until the first left press, and with no ink showing there is nothing to
    // fade.
    if (event->button() != Qt::LeftButton || !fade_ || inkStrength_ <= 0) return;
    const auto fade = framework::motionDurationOf(this, std::chrono::milliseconds(200),
                                                  std::chrono::milliseconds(110));
    if (fade.count() == 0) {
        spread_->stop();
        inkStrength_ = 0;
        update();
        return;
    }
    // The splash is left running, so after a short click it keeps spreading while it fades.
    fade_->setDuration(static_cast<int>(fade.count()));
    fade_->start();
}

void NavItem::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // The badge's place is worked out from the item's width and height, so it is stale after a
    // resize.
    placeBadge();
}

void NavItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    const bool dark = palette == framework::AppPalette::dark();
    const double t = progress_->value();
    const QColor accent = palette.accentGreen;
    const QColor accentText = dark ? palette.ink : QColor(0x10, 0x3D, 0x32);
    const QColor line = mix(palette.mutedText, Qt::white, t);
    const QColor glyphAccent = mix(palette.gold, QColor(0xE4, 0xCB, 0x94), t);
    const QRectF area(rect());
    // The accent fill fades in through its alpha; at progress 0 it is fully transparent and leaves
    // no trace.
    QColor fill = accent;
    fill.setAlphaF(static_cast<float>(t));

    // The accent's ink: a 6 % highlight while pressed with a 10 % splash spreading from the press
    // point, both fading after release; on rail items also a 6 % highlight under the pointer.
    const QRectF inkArea = area.adjusted(2, 2, -2, -2);
    if (inkStrength_ > 0) {
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(inkArea, 16, 16);
        // The splash circle grows beyond the item's rounded area, so it is clipped; `restore`
        // lifts the clip before the pill, glyph and label are drawn.
        p.setClipPath(clip);
        p.setPen(Qt::NoPen);
        QColor highlight = accent;
        highlight.setAlphaF(static_cast<float>(0.06 * inkStrength_));
        p.fillRect(inkArea, highlight);
        // The distance from the press point to the farthest corner, so that a full spread covers
        // the item from wherever it starts: a press at (10, 20) in an item of 56 by 60 gives
        // hypot(46, 40), about 61.
        const double reach = std::hypot(std::max(inkAt_.x(), width() - inkAt_.x()),
                                        std::max(inkAt_.y(), height() - inkAt_.y()));
        QColor splash = accent;
        splash.setAlphaF(static_cast<float>(0.10 * inkStrength_));
        p.setBrush(splash);
        p.drawEllipse(inkAt_, reach * inkSpread_, reach * inkSpread_);
        p.restore();
    } else if (underMouse() && form_ != NavItemForm::dock) {
        QColor hover = accent;
        hover.setAlphaF(0.06f);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawRoundedRect(inkArea, 16, 16);
    }

    if (form_ == NavItemForm::railWide) {
        const QRectF row = area.adjusted(8, 0, -8, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(row, 16, 16);
        const QRectF glyph(row.left() + 8, row.center().y() - 12, 24, 24);
        paintNavGlyph(p, destination_.glyph, glyph, line, glyphAccent);
        // Here the label lies on the accent row, so it turns white with the progress; in the other
        // forms it stands below the pill and takes `accentText` instead.
        p.setPen(mix(palette.ink, Qt::white, t));
        // The 20 is the gap of 12 after the glyph plus 8 kept free at the row's end. In an item
        // 216 wide the row runs from 8 to 208, the glyph from 16 to 40 and the label from 52 to
        // 200; longer text is cut with an ellipsis.
        const QRectF label(glyph.right() + 12, row.top(), row.right() - glyph.right() - 20,
                           row.height());
        drawLabel(p, label, destination_.label, labelFont(t), 14 * clampedTextScale(this), false,
                  Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    const QRectF pill = pillRect(form_, area, t);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const double side = form_ == NavItemForm::dock ? 23 : 24;
    const QRectF glyph(pill.center().x() - side / 2, pill.center().y() - side / 2, side, side);
    paintNavGlyph(p, destination_.glyph, glyph, line, glyphAccent);
    p.setPen(mix(palette.mutedText, accentText, t));
    const double size = (form_ == NavItemForm::dock ? 10.5 : 12) * clampedTextScale(this);
    const double gap = form_ == NavItemForm::dock ? 3 : 4;
    // The label starts below the pill and has nearly the item's full width; text that is too long
    // is shrunk here, not cut.
    const QRectF label(area.left() + 2, pill.bottom() + gap, area.width() - 4, size * 1.4);
    // The dock's labels are spaced 0.1 apart; the rail's are not.
    drawLabel(p, label, destination_.label, labelFont(t, form_ == NavItemForm::dock ? 0.1 : 0),
              size, true, Qt::AlignHCenter | Qt::AlignTop);
}

// ---------------------------------------------------------------------------------------------

void NavBar::setDestinations(const std::vector<NavDestination>& destinations) {
    // Stops at the shorter of the two lists, so surplus items keep their state and surplus
    // destinations are ignored.
    for (std::size_t i = 0; i < items_.size() && i < destinations.size(); ++i) {
        items_[i]->setSelectedDestination(destinations[i].selected);
    }
}

BottomDock::BottomDock(const std::vector<NavDestination>& destinations, QWidget* parent)
    : NavBar(parent) {
    markAccessibleContainer(this, QStringLiteral("নিচের নেভিগেশন"));
    framework::setKey(this, QStringLiteral("desk-dock"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(0);
    for (const auto& destination : destinations) {
        auto* item = new NavItem(destination, NavItemForm::dock, this);
        // Equal stretch gives the items equal widths whatever their labels.
        row->addWidget(item, 1);
        // The order must stay that of `destinations`, because `setDestinations` pairs by index.
        items_.push_back(item);
    }
    setFixedHeight(static_cast<int>(bottomDockHeight(clampedTextScale(this))));
    // Two soft shadows tinted with the accent, deeper in the dark theme, drawn outside the dock
    // beneath it.
    new KitDecoration(
        this, QMargins(kDockShadowReach, kDockShadowReach, kDockShadowReach, kDockShadowReach),
        [this](QPainter& p, const QRectF& dock) {
            // The theme is read at painting time, so the shadows follow a theme change without a
            // new decoration.
            const bool dark = framework::themeOf(this).brightness == framework::Brightness::dark;
            QColor wide = paletteOf(this).accentGreen;
            wide.setAlphaF(dark ? 0.34f : 0.14f);
            QColor near = wide;
            near.setAlphaF(dark ? 0.22f : 0.08f);
            paintSoftShadow(p, dock, kDockRadius, wide, 24, 10);
            paintSoftShadow(p, dock, kDockRadius, near, 6, 2);
        });
}

QImage BottomDock::blurredBackdrop(QRect& reach) const {
    QWidget* parent = parentWidget();
    if (!parent) return {};
    // Twice the blur's deviation beyond each edge brings in what the blur spreads into the dock.
    const int pad = static_cast<int>(2 * kDockBlurSigma);
    // In the parent's coordinates and cut to the parent, beyond which there is nothing to draw.
    const QRect area = geometry().adjusted(-pad, -pad, pad, pad) & parent->rect();
    if (area.isEmpty()) return {};
    const qreal ratio = devicePixelRatioF();
    // Allocated in device pixels and then given the ratio, so the painting below can use logical
    // coordinates and stays sharp on dense screens.
    QImage below((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    below.setDevicePixelRatio(ratio);
    // A new image holds undefined pixels, and the siblings may not cover all of it, so the page
    // colour goes in first.
    below.fill(paletteOf(this).pageBackground);
    {
        // The inner block ends this painter before the image is passed on to be blurred.
        QPainter painter(&below);
        // The dock's siblings stacked under it (its own shadows aside), as they are drawn.
        for (QObject* child : parent->children()) {
            // Qt keeps child widgets in stacking order, lowest first, so the loop ends at the
            // dock. Going further would render the dock from within its own paint event, and also
            // whatever lies above it.
            if (child == this) break;
            auto* sibling = qobject_cast<QWidget*>(child);
            if (!sibling || !sibling->isVisible() || qobject_cast<KitDecoration*>(sibling)) {
                continue;
            }
            const QRect overlap = sibling->geometry() & area;
            if (overlap.isEmpty()) continue;
            // The target offset is relative to the captured area, while the source region is in
            // the sibling's own coordinates; only the overlapping part is rendered.
            sibling->render(&painter, sibling->pos() - area.topLeft(),
                            QRegion(overlap.translated(-sibling->pos())));
        }
    }
    // Turned into the dock's coordinates for drawing. A dock at (12, 700) of 336 by 64 in a parent
    // of 360 by 776 captures 360 by 108 from (0, 668), so `reach` starts at (-12, -32).
    reach = area.translated(-pos());
    // The image is in device pixels, so the deviation is scaled too: at a ratio of 2 it becomes
    // 32.
    return backdropBlurred(below, kDockBlurSigma * ratio);
}

QSize BottomDock::sizeHint() const {
    return {360, static_cast<int>(bottomDockHeight(clampedTextScale(this)))};
}

void BottomDock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    const bool full = framework::motionLevelOf(this) == framework::MotionLevel::full;
    QColor surface = palette.cardSurface;
    // Half a pixel in, so that the outline one pixel wide falls inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // At full motion what lies under the dock shows through it blurred, under a surface that
    // lets 12 % of it through; otherwise the dock is opaque.
    if (full) {
        QRect reach;
        const QImage backdrop = blurredBackdrop(reach);
        if (!backdrop.isNull()) {
            QPainterPath pill;
            pill.addRoundedRect(box, kDockRadius, kDockRadius);
            p.save();
            // The backdrop reaches beyond the dock, so without the clip it would show in the
            // corners outside the rounded shape.
            p.setClipPath(pill);
            p.drawImage(reach, backdrop);
            p.restore();
        }
        surface.setAlphaF(0.88f);
    }
    p.setPen(QPen(palette.border, 1));
    p.setBrush(surface);
    p.drawRoundedRect(box, kDockRadius, kDockRadius);
}

SideRail::SideRail(const std::vector<NavDestination>& destinations, bool wide, QWidget* parent)
    : NavBar(parent), wide_(wide) {
    markAccessibleContainer(this, QStringLiteral("বাঁ পাশের নেভিগেশন"));
    framework::setKey(this, QStringLiteral("desk-rail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(wide ? 8 : 4, 16, wide ? 8 : 4, 16);
    column->setSpacing(4);
    for (const auto& destination : destinations) {
        auto* item =
            new NavItem(destination, wide ? NavItemForm::railWide : NavItemForm::railMedium, this);
        column->addWidget(item);
        items_.push_back(item);
    }
    // Takes up the height left over, which keeps the items together at the top.
    column->addStretch(1);
}

void SideRail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& palette = paletteOf(this);
    p.fillRect(rect(), palette.cardSurface);
    // Drawn after the fill, which would otherwise cover this line along the rail's right edge.
    p.fillRect(QRect(width() - 1, 0, 1, height()), palette.border);
}

}  // namespace quillmark
