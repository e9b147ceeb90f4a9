/*
 * Provides the containers and placeholder displays that content is put into, most of them built
 * from one another. CommunityCard is the base surface: the skeleton card and the compact load
 * failure wrap their contents in it, while the full-size load failure goes through EmptyState.
 * Children handed to a constructor are reparented and thereby owned. Pointer and key input on a
 * card ends in its onTap callback, and a hover change runs through HoverHighlight's animation to
 * an overlay that repaints itself. Painted surfaces read the palette at each repaint; labels,
 * icons and shadows are set up once, during construction.
 */
#include "shell/community_kit/community_cards.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/animation_controller.h"
#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "framework/theme.h"
#include "shell/community_kit/community_pill.h"
#include "shell/kits/hover_scope.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/surface_effect.h"

namespace quillmark {

namespace {

bool isDark(const QWidget* widget) {
    return framework::themeOf(widget).brightness == framework::Brightness::dark;
}

// The rounded background behind EmptyState's icon. The icon is a child widget, so Qt paints it
// after, and therefore above, the tile's own fill.
class IconTile : public QWidget {
  public:
    IconTile(CommunityGlyph glyph, QWidget* parent) : QWidget(parent) {
        setFixedSize(64, 64);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            new CommunityIcon(glyph, 30, framework::themeOf(this).palette.accentGreen, this), 0,
            Qt::AlignCenter);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(framework::themeOf(this).palette.raisedSurface);
        painter.drawRoundedRect(QRectF(rect()), 20, 20);
    }
};

}  // namespace

// ---- CommunityCard ----

CommunityCard::CommunityCard(QWidget* child, int innerSpacing, std::function<void()> onTap,
                             QWidget* parent)
    : QWidget(parent), child_(child), onTap_(std::move(onTap)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(innerSpacing, innerSpacing, innerSpacing, innerSpacing);
    // A null child is allowed and gives an empty card.
    if (child_) {
        child_->setParent(this);
        layout->addWidget(child_);
    }
    // Only a tappable card shows the hand cursor and takes keyboard focus; a plain one is passed
    // over when tabbing. Focus is what lets keyPressEvent() serve Return, Enter and Space.
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // The theme is looked at once, here: the shadows are not added or removed by a later repaint.
    if (!isDark(this)) {
        // Two faint shadows in the light theme: a wide one six pixels down and a tight one a
        // pixel down that keeps the card's bottom edge crisp. A widget takes one effect, so
        // both are drawn by the kit's surface effect.
        const QColor shade(0x0F, 0x1B, 0x2D);
        kit::SoftShadow wide;
        wide.color = communityAlpha(shade, 0.06);
        wide.offset = QPointF(0, 6);
        wide.blur = 16;
        // The same radius as the outline in paintEvent(), so the shadow follows the card's
        // corners.
        wide.cornerRadius = 18;
        kit::SoftShadow tight;
        tight.color = communityAlpha(shade, 0.04);
        tight.offset = QPointF(0, 1);
        tight.blur = 2;
        tight.cornerRadius = 18;
        kit::surfaceEffectOf(this)->setShadows({wide, tight});
    }
}

void CommunityCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    painter.setPen(QPen(palette.border, 1));
    painter.setBrush(palette.cardSurface);
    // The half-pixel inset puts the middle of the 1 px line on pixel centres, which keeps the
    // straight edges sharp and the whole line inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    // The wash darkens the surface and its border, but not the child, which Qt paints on top
    // afterwards.
    if (pressed_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(communityAlpha(palette.ink, 0.06));
        painter.drawRoundedRect(QRectF(rect()), 18, 18);
    }
}

// Only a left press on a tappable card is taken. Other presses go to QWidget, which ignores them
// so that they can travel on to the parent.
void CommunityCard::mousePressEvent(QMouseEvent* event) {
    if (onTap_ && event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
        // Accepting the press makes Qt send the matching release here too, even when the pointer
        // has left the card by then.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CommunityCard::mouseReleaseEvent(QMouseEvent* event) {
    if (pressed_) {
        // Cleared before the callback runs, so the card is no longer in its pressed state whatever
        // the callback does.
        pressed_ = false;
        update();
        // Letting go outside the card cancels the tap; the pressed look is removed either way.
        if (rect().contains(event->position().toPoint()) && onTap_) {
            // Calls a copy, because the callback may destroy the card and onTap_ with it, and a
            // function must not be destroyed while it runs. Nothing after the call touches a
            // member.
            auto tap = onTap_;
            tap();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Keys act as soon as they are pressed and do not show the pressed look. Without onTap they all go
// to QWidget.
void CommunityCard::keyPressEvent(QKeyEvent* event) {
    if (onTap_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                   event->key() == Qt::Key_Space)) {
        // Copied for the same reason as in mouseReleaseEvent().
        auto tap = onTap_;
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- skeletons ----

SkeletonBlock::SkeletonBlock(int width, int height, double cornerRadius, QWidget* parent)
    : QWidget(parent), radius_(cornerRadius) {
    // A width of 0 or less means "as wide as the layout allows"; only the height is fixed then.
    if (width > 0) {
        setFixedSize(width, height);
    } else {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

void SkeletonBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(framework::themeOf(this).palette.raisedSurface);
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

QWidget* makeSkeletonCard(int lines, QWidget* parent) {
    // Has no parent at first; the CommunityCard made at the end adopts it.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    // A corner radius of half the side turns this block into a circle.
    top->addWidget(new SkeletonBlock(44, 44, 22, body));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(new SkeletonBlock(140, 14, 6, body));
    titles->addWidget(new SkeletonBlock(90, 11, 6, body));
    top->addLayout(titles);
    // Takes up the rest of the row, so the round block and the title blocks stay together at its
    // start.
    top->addStretch(1);
    column->addLayout(top);
    for (int i = 0; i < lines; ++i) {
        const bool last = i == lines - 1;
        // The last line is shorter, like the end of a paragraph. With `lines` at 3 there are two
        // blocks of full width and one of 180; with 1 there is just the short one, and with 0 only
        // the top row remains.
        column->addWidget(new SkeletonBlock(last ? 180 : 0, 12, 6, body));
    }
    // The empty callback leaves the placeholder without tap or focus.
    auto* card = new CommunityCard(body, 16, {}, parent);
    framework::setKey(card, QStringLiteral("skeleton-card"));
    return card;
}

// ---- EmptyState ----

EmptyState::EmptyState(CommunityGlyph icon, const QString& title, const QString& message,
                       QWidget* action, QWidget* parent)
    : QWidget(parent) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(10);
    // A compact column in the middle of whatever height it is given: the room left over goes
    // above and below it, never between its lines.
    column->addStretch(1);
    column->addWidget(new IconTile(icon, this), 0, Qt::AlignHCenter);
    QLabel* titleLabel = communityLabel(title, 16, 700, palette.ink, this);
    titleLabel->setAlignment(Qt::AlignCenter);
    // Long titles break into further lines instead of widening the column.
    titleLabel->setWordWrap(true);
    framework::setKey(titleLabel, QStringLiteral("empty-title"));
    column->addWidget(titleLabel);
    // Lines 1.45 times the size apart.
    QLabel* messageLabel = communitySpacedLabel(message, 13, 400, palette.mutedText, 1.45, this);
    messageLabel->setAlignment(Qt::AlignCenter);
    framework::setKey(messageLabel, QStringLiteral("empty-message"));
    column->addWidget(messageLabel);
    if (action) {
        action->setParent(this);
        // Comes on top of the column's usual spacing and sets the action apart from the message.
        column->addSpacing(6);
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

// ---- LoadFailedCard ----

LoadFailedCard::LoadFailedCard(const QString& message, std::function<void()> onRetry, bool compact,
                               QWidget* parent)
    : QWidget(parent) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both buttons share this wrapper. It holds its own copy of onRetry and does nothing when that
    // is empty, where calling an empty std::function would throw.
    auto retry = [onRetry] {
        if (onRetry) onRetry();
    };
    if (compact) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(new CommunityIcon(CommunityGlyph::cloudOff, 20, palette.mutedText, row));
        QLabel* text = communityLabel(message, 13, 400, palette.ink, row);
        text->setWordWrap(true);
        // The message takes all the width the icon and the button leave over, and wraps within it.
        line->addWidget(text, 1);
        auto* button = new QPushButton(QStringLiteral("আবার চেষ্টা"), row);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(kit::kitFont(13, 700));
        framework::setKey(button, QStringLiteral("community-retry"));
        // With `this` as the context object, the connection ends when the display is destroyed.
        QObject::connect(button, &QPushButton::clicked, this, retry);
        line->addWidget(button);
        // Set in both forms, so retryButton() has a button to return once the constructor is done.
        retry_ = button;
        // The card gets no callback of its own: a click beside the button does not retry.
        layout->addWidget(new CommunityCard(row, 14, {}, this));
        return;
    }
    // Created without a parent, since EmptyState adopts its action widget.
    auto* button = new QPushButton(QStringLiteral("আবার চেষ্টা করুন"));
    setGlyphIcon(button, CommunityGlyph::refresh, palette.ink, 18);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(kit::kitFont(14, 700));
    framework::setKey(button, QStringLiteral("community-retry"));
    QObject::connect(button, &QPushButton::clicked, this, retry);
    retry_ = button;
    layout->addWidget(new EmptyState(CommunityGlyph::cloudOff, QStringLiteral("লোড করা যায়নি"),
                                     message, button, this));
}

// ---- SampleNote ----

SampleNote::SampleNote(const QString& text, QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("community-sample-note"));
    const QColor muted = framework::themeOf(this).palette.mutedText;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new CommunityIcon(CommunityGlyph::info, 14, muted, this));
    QLabel* label = communityLabel(text, 12, 400, muted, this);
    label->setWordWrap(true);
    // The stretch gives the wrapping text the rest of the row, with the icon kept at its own
    // width.
    row->addWidget(label, 1);
}

// ---- ReadableWidth ----

ReadableWidth::ReadableWidth(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    // The child is required, as it is used without a test. There is no layout here; place() sets
    // its geometry by hand.
    child_->setParent(this);
}

void ReadableWidth::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every change of size places the child anew, as nothing else does.
    place();
}

void ReadableWidth::place() {
    const bool compact = framework::windowClassOf(this) == framework::AppWindowClass::compact;
    // At 1000 wide, outside the compact class, the child gets 640 and starts at (1000 - 640) / 2 =
    // 180. At 500 it gets all 500 and starts at 0.
    const int width = compact ? this->width() : std::min(this->width(), 640);
    child_->setGeometry((this->width() - width) / 2, 0, width, height());
}

// ---- HoverHighlight ----

class HoverHighlight::Overlay : public QWidget {
  public:
    explicit Overlay(HoverHighlight* owner) : QWidget(owner), owner_(owner) {
        // The overlay covers the child completely, so clicks and pointer moves have to pass
        // through it to reach the child.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // Taken from the owner at each repaint; the overlay keeps no state of its own. The owner
        // is also its parent and so outlives it.
        const double t = owner_->intensity();
        if (t <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool full = framework::motionLevelOf(this) == framework::MotionLevel::full;
        // A faint wash of the text colour; a little stronger with full motion.
        const QColor base = framework::themeOf(this).palette.ink.isValid()
                                ? framework::themeOf(this).palette.ink
                                : framework::themeOf(this).primary;
        painter.setPen(Qt::NoPen);
        // The strength grows with the animation: halfway through, full motion gives 0.06 × 0.5 =
        // 0.03 and the other levels 0.02.
        painter.setBrush(communityAlpha(base, (full ? 0.06 : 0.04) * t));
        painter.drawRoundedRect(QRectF(rect()), 18, 18);
    }

  private:
    HoverHighlight* owner_;
};

HoverHighlight::HoverHighlight(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    child_->setParent(this);
    layout->addWidget(child_);
    // Created after the child and therefore stacked above it. It stays out of the layout, which
    // would otherwise place it below the child instead of over it.
    overlay_ = new Overlay(this);
    intensity_ =
        std::make_unique<framework::AnimationController>(std::chrono::milliseconds(150), this);
    // Repaints only the overlay at each step and asks for no repaint of the child.
    intensityListener_ = intensity_->listen([this] { overlay_->update(); });
}

// Defaulted here and not in the header, where AnimationController is only declared: unique_ptr
// needs the complete type to delete it.
HoverHighlight::~HoverHighlight() = default;

double HoverHighlight::intensity() const {
    return intensity_->value();
}

void HoverHighlight::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The scope is looked up on showing, not in the constructor, as the widget may be put under
    // its ancestors only later. The test keeps repeated shows from subscribing twice; when no
    // scope was found, the next show tries again.
    if (!hoverListener_.active()) {
        if (HoverFlag* flag = hoverFlagOf(this)) {
            hoverListener_ = flag->listen([this] { follow(); });
        }
    }
    // Catches up with the present hover state, which may have changed before the listener was
    // attached.
    follow();
}

void HoverHighlight::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the overlay exactly over the child, since no layout does so.
    overlay_->setGeometry(rect());
    overlay_->raise();
}

void HoverHighlight::follow() {
    const double target = isHoveredAt(this) ? 1.0 : 0.0;
    // Already at the target, so a repeated call, such as one from showEvent(), starts no new
    // animation.
    if (intensity_->value() == target) return;
    intensity_->animateTo(target, framework::motionDurationOf(this, std::chrono::milliseconds(150)),
                          framework::Curves::easeOutCubic);
}

// ---- SectionHeader ----

SectionHeader::SectionHeader(const QString& title, int count, const QString& unit, QWidget* parent)
    : QWidget(parent) {
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(communityLabel(title, 18, 800, theme.palette.ink, this));
    auto* pill =
        new CommunityPill(communityAlpha(theme.primary, 0.12), Qt::transparent, 8, 2, this);
    // QString::number() gives ASCII digits, so a count of 12 reads "12", a space and then the
    // unit.
    QLabel* countLabel = communityLabel(QString::number(count) + QLatin1Char(' ') + unit, 11.5, 800,
                                        theme.primary, pill);
    framework::setKey(countLabel, QStringLiteral("section-count"));
    pill->row()->addWidget(countLabel);
    row->addWidget(pill);
    // Pushes the title and the pill together to the start of the row.
    row->addStretch(1);
}

}  // namespace quillmark
