/*
 * Builds the start page: a centred column of sections and cards inside a scroll area, over a
 * painted paper background. The page provides its palette to the widgets below it; they look it up
 * with panelPaletteOf in refreshLook or while painting, so a widget must stand under the page
 * before its look is refreshed. Card heights depend on width, so the grid and the centred column
 * place their children by hand and do so again on a layout request. Mouse and key input becomes
 * one callback in PanelTapCard, and the action card adds press ink and gliding colours driven by
 * animation controllers.
 */
#include "shell/panels/start_panel_grid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "framework/animation_controller.h"
#include "framework/scope.h"
#include "framework/tween.h"
#include "shell/panels/kit_decoration.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/panel_buttons.h"

namespace quillmark {

namespace {

constexpr QRgb kRecentGreen = 0xFF10B981;

QColor panelColour(QRgb rgb, double opacity = 1.0) {
    return withOpacity(QColor::fromRgba(rgb), opacity);
}

// An icon on a rounded square, drawn into one pixmap.
QPixmap iconBoxPixmap(const QWidget* at, const QIcon& icon, int side, double radius,
                      const QColor& fill, const QColor& iconColour, int iconSize) {
    // The pixmap is sized in device pixels while the painter keeps working in logical units: side
    // 48 at ratio 2 makes 96 × 96 pixels, and the calls below still use 48.
    const qreal ratio = at->devicePixelRatioF();
    QPixmap pixmap(static_cast<int>(side * ratio), static_cast<int>(side * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0, 0, side, side), radius, radius);
    const QPixmap glyph = tintedPixmap(icon, iconColour, iconSize, ratio);
    if (!glyph.isNull()) {
        // Centres the glyph: side 48 with a 24 icon leaves 12 on each side. With a null glyph only
        // the filled box remains.
        const double offset = (side - iconSize) / 2.0;
        painter.drawPixmap(QRectF(offset, offset, iconSize, iconSize), glyph, QRectF(glyph.rect()));
    }
    painter.end();
    return pixmap;
}

// The centred column of the start page: at most the maximum width, padded 14 at the top and
// sides and 28 at the bottom.
class CentredContent : public QWidget {
  public:
    // The column is placed by hand, with no layout on this widget, so the event filter is how this
    // widget learns that the column's content wants another size.
    CentredContent(QWidget* column, int maxWidth) : column_(column), maxWidth_(maxWidth) {
        column_->setParent(this);
        column_->installEventFilter(this);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return 14 + columnHeight(columnWidth(width)) + 28;
    }
    QSize sizeHint() const override {
        // The 28 is the two side paddings, so columnWidth gives back exactly maxWidth_ for this
        // width.
        const int w = maxWidth_ + 28;
        return {w, heightForWidth(w)};
    }
    QSize minimumSizeHint() const override { return {0, 0}; }

  protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A card that changes its size hint makes Qt post this request to the column. The width
        // may stay the same, in which case no resize event would come, so the column is placed
        // again here. The filter returns false so that the column's own layout still handles the
        // event.
        if (watched == column_ && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return false;
    }

  private:
    // Below a width of 28 the padding leaves nothing, and the column gets 0 instead of a negative
    // width.
    int columnWidth(int width) const { return std::max(0, std::min(width - 28, maxWidth_)); }
    int columnHeight(int width) const {
        if (column_->hasHeightForWidth()) return column_->heightForWidth(width);
        return column_->sizeHint().height();
    }
    void place() {
        const int w = columnWidth(width());
        // Spare width is split evenly: at width 800 with a maximum of 600 the column starts at x =
        // 100. At width 400 it is 372 wide and starts at 14.
        column_->setGeometry((width() - w) / 2, 14, w, columnHeight(w));
    }
    QWidget* column_;
    int maxWidth_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

PanelTapCard::PanelTapCard(std::function<void()> onTap, QWidget* parent)
    : KitWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets both Tab and a click focus the card, without which keyPressEvent would not
    // be reached from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
}

// Other buttons are ignored, so Qt offers the press to the parent widget; only the left button
// arms a tap.
void PanelTapCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    update();
    event->accept();
}

void PanelTapCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The decision is taken before pressed_ is cleared, and the callback runs last, once the
    // card's own state and the event are settled. A release outside the card is no tap.
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    event->accept();
    if (tap) tapped();
}

void PanelTapCard::mouseMoveEvent(QMouseEvent* event) {
    // Leaving the card cancels the press for good: only a new press sets pressed_ again, so
    // dragging back in and releasing does nothing.
    if (pressed_ && !rect().contains(event->position().toPoint())) {
        pressed_ = false;
        update();
    }
    event->accept();
}

void PanelTapCard::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // A held key sends repeats; skipping them makes one key press run the callback once. Repeats
    // and other keys go on to the base class.
    if (!event->isAutoRepeat() &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        tapped();
        return;
    }
    KitWidget::keyPressEvent(event);
}

// A helper for subclasses to call from their own paintEvent with their own outline. It does
// nothing while unpressed, and it leaves its pen and brush set on the painter.
void PanelTapCard::paintPressed(QPainter& painter, const QRectF& shape, double radius) const {
    if (!pressed_) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColour(kPanelGreen, 0.10));
    painter.drawRoundedRect(shape, radius, radius);
}

void PanelTapCard::tapped() {
    // Calls a copy, so the running function stays alive even if the callback replaces onTap_. An
    // empty function is skipped.
    if (auto tap = onTap_) tap();
}

// ---------------------------------------------------------------------------------------------

StartPanelGrid::StartPanelGrid(std::vector<QWidget*> children, bool dark, int maxWidth,
                               QWidget* parent)
    : KitWidget(parent),
      dark_(dark),
      palette_(dark ? PanelPalette::dark() : PanelPalette::light()) {
    // The address of the member is provided once. setDark later assigns the new palette into that
    // same member, so nothing has to be provided again.
    framework::provide<PanelPalette>(this, &palette_);
    // Starts from the current font and changes the family alone, keeping size and weight; child
    // widgets inherit the family unless they set their own.
    QFont family = font();
    family.setFamily(QStringLiteral("SolaimanLipi"));
    setFont(family);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("tool-start-page"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // With no horizontal bar the column has to fit the viewport, which it does by narrowing in
    // columnWidth.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area and its viewport must stay unfilled, or they would cover the paper that
    // paintEvent draws on this widget behind them.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    // Made without a parent: CentredContent adopts it below, and the scroll area in turn takes
    // over CentredContent.
    column_ = new QWidget();
    column_->setObjectName(QStringLiteral("tool-start-column"));
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(14);
    for (QWidget* child : children) {
        // Null entries are allowed and skipped. The layout gives each added child column_ as its
        // parent.
        if (child) columnLayout_->addWidget(child);
    }
    auto* content = new CentredContent(column_, maxWidth);
    // This must come before the background is switched off, because setWidget itself turns the
    // automatic fill on.
    scroll_->setWidget(content);
    // A scroll area fills its widget's background; the page's own background shows through.
    content->setAutoFillBackground(false);
    outer->addWidget(scroll_);
    // The children were made, and their sections' cards polished, before they stood under this
    // page: only now do they reach its palette, so a dark page's cards would keep the light look.
    refreshLookTree(this);
}

StartPanelGrid::~StartPanelGrid() {
    // The child widgets are destroyed by the QWidget base, after palette_ is already gone.
    // Withdrawing the pointer first keeps them from being offered a dead palette.
    framework::provide<PanelPalette>(this, nullptr);
}

void StartPanelGrid::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    // The palette has to change before the tree is refreshed, since each widget reads it during
    // its refreshLook.
    palette_ = dark ? PanelPalette::dark() : PanelPalette::light();
    refreshLookTree(this);
    // The page's background is painted straight from palette_, so the page needs its own repaint.
    update();
}

void StartPanelGrid::addChild(QWidget* child) {
    if (!child) return;
    // The child joins the column first: only under this page can its refresh find the page's
    // palette. Refreshing that child alone leaves the other cards untouched.
    columnLayout_->addWidget(child);
    refreshLookTree(child);
}

void StartPanelGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette_.pageBackground);
    paintGraphPaper(painter, QRectF(rect()), palette_.backgroundPattern);
}

// ---------------------------------------------------------------------------------------------

StartPanelCardGrid::StartPanelCardGrid(std::vector<QWidget*> children, QWidget* parent)
    : QWidget(parent), children_(std::move(children)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells the section's layout to ask heightForWidth. Without the flag the layout would go by
    // the size hint, which may be measured at another width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Every entry must be a real widget; null is not accepted here. setParent hides a widget,
    // hence the explicit show.
    for (QWidget* child : children_) {
        child->setParent(this);
        child->show();
    }
}

int StartPanelCardGrid::childHeight(const QWidget* child, int width) {
    // The result is the largest of the wanted height and both minimums. Qt enforces minimumHeight
    // in setGeometry, so a smaller figure here would let a card overlap the next row;
    // StartPanelAction, for one, sets a minimum of 74.
    const int wanted =
        child->hasHeightForWidth() ? child->heightForWidth(width) : child->sizeHint().height();
    return std::max({wanted, child->minimumSizeHint().height(), child->minimumHeight()});
}

// Has to follow the same arithmetic as place(), or the last cards would be cut off or leave a gap.
// For cards 74, 90 and 80 high, two columns give 90 + 10 + 80 = 180 and one column gives 74 + 9 +
// 90 + 9 + 80 = 262.
int StartPanelCardGrid::heightForWidth(int width) const {
    if (children_.empty()) return 0;
    int total = 0;
    if (twoColumnsAt(width)) {
        // Whole pixels only: width 610 gives two cells of 300, and at 611 the odd pixel stays free
        // at the right edge.
        const int cell = (width - 10) / 2;
        for (std::size_t i = 0; i < children_.size(); i += 2) {
            int row = childHeight(children_[i], cell);
            // The last row may hold a single card when the count is odd.
            if (i + 1 < children_.size()) row = std::max(row, childHeight(children_[i + 1], cell));
            total += row + (i > 0 ? 10 : 0);
        }
    } else {
        for (std::size_t i = 0; i < children_.size(); ++i) {
            total += childHeight(children_[i], width) + (i > 0 ? 9 : 0);
        }
    }
    return total;
}

QSize StartPanelCardGrid::sizeHint() const {
    // Measures at the present width but never below 270, so a very narrow grid does not report a
    // hugely tall hint.
    const int w = std::max(width(), 270);
    return {w, heightForWidth(w)};
}

QSize StartPanelCardGrid::minimumSizeHint() const {
    return {0, 0};
}

void StartPanelCardGrid::place() {
    const int w = width();
    if (twoColumnsAt(w)) {
        const int cell = (w - 10) / 2;
        int y = 0;
        for (std::size_t i = 0; i < children_.size(); i += 2) {
            // The cards flow in rows: each keeps its own height, from the row's top.
            const int left = childHeight(children_[i], cell);
            int row = left;
            children_[i]->setGeometry(0, y, cell, left);
            if (i + 1 < children_.size()) {
                const int right = childHeight(children_[i + 1], cell);
                children_[i + 1]->setGeometry(cell + 10, y, cell, right);
                row = std::max(row, right);
            }
            // After the last row y stands one gap too far; nothing reads it again, and
            // heightForWidth does not count that gap.
            y += row + 10;
        }
    } else {
        int y = 0;
        for (QWidget* child : children_) {
            const int h = childHeight(child, w);
            child->setGeometry(0, y, w, h);
            y += h + 9;
        }
    }
}

void StartPanelCardGrid::resizeEvent(QResizeEvent*) {
    place();
}

bool StartPanelCardGrid::event(QEvent* event) {
    // There is no layout on this widget to answer the request. updateGeometry passes the new
    // height up to the section's layout, and place() moves the cards at once in case the grid's
    // own size stays the same.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------------------------------------

StartPanelSection::StartPanelSection(const QString& title, const QString& subtitle,
                                     std::vector<QWidget*> children, QWidget* parent)
    : KitWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The heading row: a gold accent bar standing 4 wide and 16 high, the title taking the free
    // width, and the subtitle on one line at the row's end.
    auto* header = new QHBoxLayout();
    header->setContentsMargins(2, 0, 0, 0);
    header->setSpacing(8);
    auto* bar = new QLabel(this);
    bar->setObjectName(QStringLiteral("start-section-bar"));
    bar->setFixedSize(4, 16);
    bar->setStyleSheet(QStringLiteral("background: #E4CB94; border-radius: 2px;"));
    header->addWidget(bar, 0, Qt::AlignVCenter);
    title_ = new KitText(title, this);
    title_->setObjectName(QStringLiteral("start-section-title"));
    header->addWidget(title_, 1, Qt::AlignVCenter);
    subtitle_ = new KitText(subtitle, this);
    subtitle_->setObjectName(QStringLiteral("start-section-subtitle"));
    subtitle_->setMaxLines(1);
    // An empty subtitle is hidden so that it takes no room in the heading row.
    subtitle_->setVisible(!subtitle.isEmpty());
    header->addWidget(subtitle_, 0, Qt::AlignVCenter | Qt::AlignRight);
    column->addLayout(header);
    grid_ = new StartPanelCardGrid(std::move(children), this);
    column->addWidget(grid_);
    refreshLook();
}

void StartPanelSection::refreshLook() {
    // title_ is null until the constructor has made it; a refresh before that has nothing to
    // style.
    if (!title_) return;
    const PanelPalette& palette = panelPaletteOf(this);
    title_->setTextFont(kitFont(this, 14.5, kitweight::extraBold));
    title_->setColour(palette.titleText);
    subtitle_->setTextFont(kitFont(this, 11.5, kitweight::semibold));
    subtitle_->setColour(palette.mutedText);
}

// ---------------------------------------------------------------------------------------------

StartPanelAction::StartPanelAction(const QIcon& icon, const QString& title, const QString& subtitle,
                                   std::function<void()> onTap, const QString& badge, bool primary,
                                   QWidget* parent)
    : PanelTapCard(std::move(onTap), parent),
      icon_(icon),
      primary_(primary),
      spread_(std::make_unique<framework::AnimationController>(std::chrono::milliseconds(225),
                                                               this)),
      fade_(std::make_unique<framework::AnimationController>(std::chrono::milliseconds(200),
                                                             this)),
      look_(std::make_unique<framework::AnimationController>(std::chrono::milliseconds(200),
                                                             this)) {
    setMinimumHeight(74);
    // Resting values: no ink, and a finished colour glide. They are set before the listeners are
    // attached, so the listener of look_ cannot blend colours that refreshLook has yet to fill in.
    fade_->setValue(0.0);
    look_->setValue(1.0);
    spread_->addListener([this] { update(); });
    fade_->addListener([this] { update(); });
    // One step of the glide. The start colours are fixed, while the targets are read from the
    // palette at each step, so halfway (t = 0.5) the card shows an even mix of the old look and
    // the current one.
    look_->addListener([this] {
        const double t = look_->value();
        shownSurface_ = framework::lerp(fromSurface_, panelPaletteOf(this).cardSurface, t);
        shownBorder_ = framework::lerp(fromBorder_, borderColour(), t);
        shownShadow_ = framework::lerp(fromShadow_, panelPaletteOf(this).cardShadow, t);
        update();
        // The shadow is painted around the card, by the decoration behind it.
        if (decoration_) decoration_->update();
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 10);
    row->setSpacing(0);
    iconBox_ = new QLabel(this);
    iconBox_->setFixedSize(48, 48);
    row->addWidget(iconBox_, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    // The texts stand together, centred in a card taller than they are.
    texts->addStretch(1);
    badge_ = new QLabel(badge, this);
    badge_->setObjectName(QStringLiteral("start-action-badge"));
    badge_->setVisible(!badge.isEmpty());
    texts->addWidget(badge_, 0, Qt::AlignLeft);
    // 3 below the badge (only when there is one).
    if (!badge.isEmpty()) texts->addSpacing(3);
    title_ = new KitText(title, this);
    title_->setObjectName(QStringLiteral("start-action-title"));
    title_->setLineHeight(1.3);
    texts->addWidget(title_);
    texts->addSpacing(2);
    subtitle_ = new KitText(subtitle, this);
    subtitle_->setLineHeight(1.4);
    subtitle_->setObjectName(QStringLiteral("start-action-subtitle"));
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(subtitle_);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addSpacing(6);
    arrow_ = new QLabel(this);
    arrow_->setFixedSize(28, 28);
    row->addWidget(arrow_, 0, Qt::AlignVCenter);

    // The shadow falls outside the card's rectangle, where the card's own paintEvent cannot draw.
    // The margins give it 10 at the sides, 8 above and 14 below, the larger space being on the
    // side the shadow is shifted to.
    decoration_ = new KitDecoration(this, QMargins(10, 8, 10, 14), [this](QPainter& painter,
                                                                          const QRectF& card) {
        paintSoftShadow(painter, card, 18,
                        shownShadow_.isValid() ? shownShadow_ : panelPaletteOf(this).cardShadow,
                        14, 4);
    });
    refreshLook();
}

StartPanelAction::~StartPanelAction() {
    // The listeners use this card's members, so the controllers are disposed while those members
    // still exist.
    spread_->dispose();
    fade_->dispose();
    look_->dispose();
}

double StartPanelAction::inkOpacity() const {
    return fade_->value();
}

void StartPanelAction::mousePressEvent(QMouseEvent* event) {
    // The base class decides whether this is a press; a right click alone leaves pressed_ false
    // and starts no ink.
    PanelTapCard::mousePressEvent(event);
    if (!pressed_) return;
    inkOrigin_ = event->position();
    inkDown_ = true;
    // The ink appears at full strength at once; only its circle grows, from zero at each press.
    fade_->setValue(1.0);
    (void)spread_->forward(0.0);
}

void StartPanelAction::mouseReleaseEvent(QMouseEvent* event) {
    // Goes first because the base class may run the tap callback; the ink is already fading by
    // then.
    releaseInk();
    PanelTapCard::mouseReleaseEvent(event);
}

void StartPanelAction::mouseMoveEvent(QMouseEvent* event) {
    // The base class clears pressed_ when the pointer leaves the card, and the ink then fades
    // although the button is still down.
    PanelTapCard::mouseMoveEvent(event);
    if (!pressed_) releaseInk();
}

void StartPanelAction::releaseInk() {
    // Lets the fade start once per press. After leaving the card, further moves and the final
    // release would otherwise start it again.
    if (!inkDown_) return;
    inkDown_ = false;
    (void)fade_->reverse();
}

QString StartPanelAction::title() const {
    return title_->text();
}

QColor StartPanelAction::borderColour() const {
    // A primary card's border does not come from the palette, so it is the same on dark and light
    // pages.
    return primary_ ? panelColour(kPanelGreen, 0.35) : panelPaletteOf(this).cardBorder;
}

void StartPanelAction::refreshLook() {
    if (!title_) return;
    const PanelPalette& palette = panelPaletteOf(this);
    // The icon's colours are baked into the pixmap, so it is drawn anew at each refresh.
    iconBox_->setPixmap(iconBoxPixmap(this, icon_, 48, 14,
                                      primary_ ? panelColour(kPanelGreen) : palette.iconBox,
                                      primary_ ? panelColour(kPanelGold) : palette.icon, 24));
    badge_->setFont(kitFont(this, 10.5, kitweight::extraBold));
    badge_->setStyleSheet(
        QStringLiteral("color: #B7791F; background: rgba(228, 203, 148, 77);"
                       " border-radius: 8px; padding: 1px 7px;"));
    title_->setTextFont(kitFont(this, 15, kitweight::extraBold));
    title_->setColour(palette.titleText);
    subtitle_->setTextFont(kitFont(this, 12.5));
    subtitle_->setColour(palette.mutedText);
    const qreal ratio = devicePixelRatioF();
    // Drawn at the screen's pixel ratio like the icon box: a 28 circle in the page's background
    // colour with the arrow glyph inset by 6.
    QPixmap arrow(static_cast<int>(28 * ratio), static_cast<int>(28 * ratio));
    arrow.setDevicePixelRatio(ratio);
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.pageBackground);
    painter.drawEllipse(QRectF(0, 0, 28, 28));
    paintGlyph(painter, KitGlyph::forward, QRectF(6, 6, 16, 16), palette.mutedText);
    painter.end();
    arrow_->setPixmap(arrow);
    // The card's fill and border: at once the first time and while the card is not on screen,
    // else gliding from the look shown.
    const QColor surface = palette.cardSurface;
    const QColor border = borderColour();
    const QColor shadow = palette.cardShadow;
    // An invalid shown colour marks the very first refresh. An invisible card also jumps straight
    // to the new look, as a glide there would not be seen.
    if (!shownSurface_.isValid() || !isVisible()) {
        // Set before the colours are stored: the listener of look_ writes the shown colours too,
        // and the assignments below must have the last word.
        look_->setValue(1.0);
        fromSurface_ = shownSurface_ = surface;
        fromBorder_ = shownBorder_ = border;
        fromShadow_ = shownShadow_ = shadow;
    } else if (surface != shownSurface_ || border != shownBorder_ || shadow != shownShadow_) {
        // The glide starts from what is on screen now, not from the old target, so a second theme
        // switch in the middle of a glide carries on without a jump.
        fromSurface_ = shownSurface_;
        fromBorder_ = shownBorder_;
        fromShadow_ = shownShadow_;
        (void)look_->forward(0.0);
    }
    update();
}

void StartPanelAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the widget:
    // at width 300 it runs from 0.5 to 299.5.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(shownBorder_, 1));
    painter.setBrush(shownSurface_);
    painter.drawRoundedRect(card, 18, 18);
    // The press ink under the card's content: a highlight and the splash growing from the press
    // point to the farthest corner, fading out after release.
    const double strength = fade_->value();
    if (strength <= 0.0) return;
    QPainterPath clip;
    clip.addRoundedRect(card, 18, 18);
    // The splash circle grows past the card, so the ink is clipped to the rounded shape.
    painter.setClipPath(clip);
    // Multiplies with the colours' own opacity: at strength 0.5 the splash's 0.10 shows as 0.05.
    painter.setOpacity(strength);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), panelColour(kPanelGreen, 0.05));
    // The larger distance on each axis leads to the farthest corner. A press at (60, 20) on a 300
    // × 80 card gives hypot(240, 60) ≈ 247, so the full circle covers the whole card wherever the
    // press was.
    const double reach = std::hypot(std::max(inkOrigin_.x(), width() - inkOrigin_.x()),
                                    std::max(inkOrigin_.y(), height() - inkOrigin_.y()));
    const double r = reach * spread_->value();
    painter.setBrush(panelColour(kPanelGreen, 0.10));
    painter.drawEllipse(inkOrigin_, r, r);
}

// ---------------------------------------------------------------------------------------------

StartPanelRecentItem::StartPanelRecentItem(const QIcon& icon, const QString& title,
                                           const QString& subtitle, const QString& actionLabel,
                                           std::function<void()> onOpen,
                                           std::function<void()> onRemove, QWidget* parent)
    : KitWidget(parent), icon_(icon) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 8, 12);
    row->setSpacing(0);
    iconBox_ = new QLabel(this);
    iconBox_->setFixedSize(38, 38);
    row->addWidget(iconBox_, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = new KitText(title, this);
    title_->setObjectName(QStringLiteral("start-recent-title"));
    texts->addWidget(title_);
    subtitle_ = new KitText(subtitle, this);
    subtitle_->setObjectName(QStringLiteral("start-recent-subtitle"));
    subtitle_->setMaxLines(2);
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    row->addSpacing(10);
    open_ =
        new PanelButton(PanelButton::Kind::filled, actionLabel, QIcon(), std::move(onOpen), this);
    open_->setObjectName(QStringLiteral("saved-projects-restore"));
    open_->setButtonHeight(38);
    // Set once here, as these colours do not depend on the palette; refreshLook only styles this
    // button's font.
    open_->setColours(Qt::white, panelColour(kPanelGreen));
    row->addWidget(open_, 0, Qt::AlignVCenter);
    // Without a callback no button is made and remove_ stays null, which refreshLook checks. The
    // test has to come before the function is moved into the button.
    if (onRemove) {
        row->addSpacing(4);
        remove_ = new PanelButton(PanelButton::Kind::icon, QString(), glyphIcon(KitGlyph::close),
                                  std::move(onRemove), this);
        remove_->setObjectName(QStringLiteral("start-recent-remove"));
        remove_->setToolTip(QStringLiteral("বাদ দিন"));
        row->addWidget(remove_, 0, Qt::AlignVCenter);
    } else {
        // Together with the row's right margin of 8 this leaves 16 after the open button, in place
        // of the missing remove button.
        row->addSpacing(8);
    }
    refreshLook();
}

void StartPanelRecentItem::refreshLook() {
    if (!title_) return;
    const PanelPalette& palette = panelPaletteOf(this);
    // The green comes from a constant, not the palette, so the icon box keeps its colours on a
    // dark page; only the texts and the remove button follow the palette.
    iconBox_->setPixmap(iconBoxPixmap(this, icon_, 38, 11, panelColour(kRecentGreen, 0.15),
                                      panelColour(kRecentGreen), 20));
    title_->setTextFont(kitFont(this, 13.5, kitweight::extraBold));
    title_->setColour(palette.titleText);
    subtitle_->setTextFont(kitFont(this, 11.5));
    subtitle_->setColour(palette.mutedText);
    open_->setFontStyle(13, kitweight::bold);
    if (remove_) remove_->setColours(palette.mutedText);
}

void StartPanelRecentItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColour(kRecentGreen, 0.07));
    // Filled with no outline, so the shape can use the full rectangle without a half-pixel inset.
    painter.drawRoundedRect(QRectF(rect()), 14, 14);
}

// ---- StartPanelBox ----

StartPanelBox::StartPanelBox(QWidget* child, int innerMargin, QWidget* parent)
    : KitWidget(parent), child_(child) {
    setObjectName(QStringLiteral("start-panel-box"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(innerMargin, innerMargin, innerMargin, innerMargin);
    // A null child is allowed and leaves an empty box; otherwise the layout makes the child part
    // of this widget.
    if (child_) column->addWidget(child_);
}

void StartPanelBox::paintEvent(QPaintEvent*) {
    // The palette is looked up at each paint and no colour is stored, so a repaint alone brings
    // the box up to date.
    const PanelPalette& palette = panelPaletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.cardBorder, 1));
    painter.setBrush(palette.cardSurface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

}  // namespace quillmark
