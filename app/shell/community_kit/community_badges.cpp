/*
 * Draws avatars and small pill-shaped chips, and turns names and dates into the short texts and
 * colours they show. An avatar paints a gradient and an initial derived from its name, then lays a
 * photo over them once one comes through the shared communityPictures() functions. Those functions
 * have to be set before an avatar is constructed, because only its constructor reads them. The
 * chips are assembled once, in their constructors, from a CommunityPill holding an icon, a label
 * or both. Colours picked in a constructor are not picked again, while the paint code here asks
 * the theme for its palette at each repaint.
 */
#include "shell/community_kit/community_badges.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include "framework/animation_controller.h"
#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/common/bengali_dates.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_icons.h"
#include "shell/community_kit/community_pill.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/surface_effect.h"

namespace quillmark {

namespace {

// These three are the same in the light and the dark theme; they do not come from the palette.
const QColor kVerifiedGreen{0x0E, 0x8A, 0x5F};
const QColor kVerifiedWash{0xE7, 0xF7, 0xF0};
const QColor kVerifiedText{0x0E, 0x6B, 0x4B};

// The two ends of an avatar's background, `from` at the top left and `to` at the bottom right.
struct GradientPair {
    QColor from;
    QColor to;
};

// Indexed directly with the result of avatarColourPair(), so the number of pairs and the modulus
// there have to change together.
const GradientPair kAvatarPairs[4] = {
    {QColor(0x1F, 0x5B, 0x4A), QColor(0x3F, 0x8C, 0x72)},
    {QColor(0x8C, 0x62, 0x30), QColor(0xC2, 0x95, 0x5A)},
    {QColor(0x23, 0x4E, 0x43), QColor(0x5B, 0x8F, 0x7E)},
    {QColor(0x6E, 0x5A, 0x3A), QColor(0xA7, 0x7A, 0x3E)},
};

QString bengaliNumber(long long value) {
    return QString::fromStdString(bengaliDigitsOf(value));
}

bool isDark(const QWidget* widget) {
    return framework::themeOf(widget).brightness == framework::Brightness::dark;
}

}  // namespace

// Supplies the current day; the overload below takes it as an argument, so its result does not
// depend on the clock.
QString relativeDayLabel(const std::optional<QDateTime>& time) {
    return relativeDayLabel(time, QDate::currentDate());
}

// The tests run from the nearest day outwards, so each needs only its upper bound. With today the
// 20th, the 20th or later gives n < 1, the 19th gives 1, the 15th gives 5 and the 10th gives 10,
// which is one week.
QString relativeDayLabel(const std::optional<QDateTime>& time, const QDate& today) {
    if (!time || !time->isValid()) return QString();
    // Converted to local time before the date is taken, since an evening time in UTC may already
    // belong to the next local day.
    const QDate day = time->toLocalTime().date();
    // Counts calendar days and not spans of 24 hours: 23:59 yesterday is one day away even at
    // 00:01 today.
    const qint64 n = day.daysTo(today);
    if (n < 1) return QStringLiteral("আজ");
    if (n == 1) return QStringLiteral("গতকাল");
    if (n <= 6) return bengaliNumber(n) + QStringLiteral(" দিন আগে");
    // Whole weeks, rounded down: 7 to 13 days give 1, 14 to 20 give 2, and 28 or 29 give 4.
    if (n <= 29) return bengaliNumber(n / 7) + QStringLiteral(" সপ্তাহ আগে");
    return QString::fromStdString(formatBengaliDate(time->toLocalTime()));
}

// The same name gets the same pair on every run, as nothing but its characters counts. "AB" sums
// to 65 + 66 = 131, and 131 % 4 picks pair 3; "BA" gets the same one, since order plays no part.
int avatarColourPair(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return 0;
    unsigned long long sum = 0;
    // Goes over whole code points, so a character stored as a surrogate pair adds one value and
    // not two halves.
    for (char32_t codePoint : trimmed.toUcs4()) sum += codePoint;
    return static_cast<int>(sum % 4);
}

QString avatarInitial(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("?");
    // Cutting at a grapheme boundary keeps a Bengali consonant together with its vowel sign, where
    // taking the first QChar would drop the sign.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    // toNextBoundary() reports -1 when it finds no boundary; one QChar is taken then.
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

// ---- CommunityAvatar ----

CommunityPictures& communityPictures() {
    // Created on the first call and shared by the whole program. Both functions start out empty,
    // so callers test them before use.
    static CommunityPictures pictures;
    return pictures;
}

CommunityAvatar::CommunityAvatar(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    // Needs options_ to be filled already, as sizeHint() works from the radius, the ring and the
    // presence of a corner badge.
    setFixedSize(sizeHint());
    if (options_.highlighted && !isDark(this)) {
        // In the light theme the gold ring casts a soft shadow, of the ring's outer edge (3.6
        // outside the shape; the widget keeps 4, and 2 more for a corner badge).
        const double corner = options_.squared ? 0.45 * options_.radius : options_.radius;
        // The 2 px kept for a badge lie on the right and at the bottom only, so only those two
        // insets grow by them.
        const double extra = options_.cornerBadge ? 2 : 0;
        kit::SoftShadow shadow;
        shadow.color = communityAlpha(QColor(0x0F, 0x1B, 0x2D), 0.14);
        shadow.offset = QPointF(0, 3);
        shadow.blur = 10;
        shadow.cornerRadius = corner + 4;
        // The widget keeps 4 px around the shape and the ring ends at 3.6, which leaves 0.4 to
        // trim on each side, or 2.4 where the badge's room is added.
        shadow.inset = QMarginsF(0.4, 0.4, 0.4 + extra, 0.4 + extra);
        kit::surfaceEffectOf(this)->setShadow(shadow);
    }
    if (options_.cornerBadge) {
        options_.cornerBadge->setParent(this);
        // The badge has to have its final size before placeBadge(), which subtracts its width and
        // height.
        options_.cornerBadge->adjustSize();
        placeBadge();
    }
    const QString address = options_.photoUrl.trimmed();
    if (address.isEmpty()) return;
    const CommunityPictures& pictures = communityPictures();
    if (pictures.cached) {
        // A photo already in memory is taken over without a fade: fade_ stays null and
        // photoOpacity() reports 1 from the first paint.
        if (auto known = pictures.cached(address)) {
            photo_ = *known;
            return;
        }
    }
    if (!pictures.load) return;
    // The load may finish after the avatar is gone. The callback holds only a weak reference to
    // alive_, which expires when the avatar's members are destroyed, so it can tell before
    // touching `this`.
    std::weak_ptr<bool> alive = alive_;
    pictures.load(address).then([this, alive](const std::optional<QImage>& image) {
        // The expiry test comes first because everything after it uses members. A load that yields
        // no image leaves the initial in place.
        if (alive.expired() || !image) return;
        photo_ = *image;
        fade_ =
            std::make_unique<framework::AnimationController>(std::chrono::milliseconds(260), this);
        // Attached before the animation starts, so that its steps lead to repaints.
        fadeListener_ = fade_->listen([this] { update(); });
        fade_->animateTo(1.0, std::chrono::milliseconds(260), framework::Curves::easeOut);
        update();
    });
}

CommunityAvatar::~CommunityAvatar() {
    *alive_ = false;
}

// 0 without a photo, the running value while one fades in, and 1 for a photo that came from the
// cache.
double CommunityAvatar::photoOpacity() const {
    if (photo_.isNull()) return 0;
    return fade_ ? fade_->value() : 1.0;
}

QSize CommunityAvatar::sizeHint() const {
    // The gold ring takes 2 px of space and a 1.6 px line on each side.
    const int ring = options_.highlighted ? 4 : 0;
    // Rounded up so that a fractional radius is not cut off. A radius of 20 gives 40, with the
    // ring 48, and with a corner badge as well 50.
    const int side = static_cast<int>(std::ceil(2 * options_.radius)) + 2 * ring;
    // Room for a corner badge reaching 2 px past the corner.
    const int extra = options_.cornerBadge ? 2 : 0;
    return {side + extra, side + extra};
}

// The shape starts right after the ring's margin instead of being centred in the widget, which
// leaves the badge's extra room to the right and below. The margin of 4 has to match the one in
// sizeHint().
QRectF CommunityAvatar::shapeRect() const {
    const double ring = options_.highlighted ? 4 : 0;
    return QRectF(ring, ring, 2 * options_.radius, 2 * options_.radius);
}

void CommunityAvatar::placeBadge() {
    QWidget* badge = options_.cornerBadge;
    const QRectF shape = shapeRect();
    // For a radius of 20 without a ring and a badge 22 wide, x is 40 + 2 - 22 = 20, so the badge
    // ends at 42, exactly the widget's width.
    badge->move(static_cast<int>(shape.right() + 2 - badge->width()),
                static_cast<int>(shape.bottom() + 2 - badge->height()));
    badge->raise();
}

// Paints from the back to the front: gold ring, gradient, initial, photo, border. The border comes
// last so that the photo cannot cover it.
void CommunityAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    const QRectF shape = shapeRect();
    const double corner = options_.squared ? 0.45 * options_.radius : options_.radius;
    QPainterPath path;
    path.addRoundedRect(shape, corner, corner);

    if (options_.highlighted) {
        // 2 px of space, then the 1.6 px line: its middle lies 2.8 outside the shape, where the
        // ring's outer corner radius (the shape's + 4) comes to the shape's + 3.2.
        QColor gold = communityAlpha(palette.gold, isDark(this) ? 0.75 : 0.85);
        painter.setPen(QPen(gold, 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape.adjusted(-2.8, -2.8, 2.8, 2.8), corner + 3.2, corner + 3.2);
    }

    // The clip holds for the gradient, the initial and the photo only; restore() lifts it again
    // before the border is drawn.
    painter.save();
    painter.setClipPath(path);
    const GradientPair& pair = kAvatarPairs[avatarColourPair(options_.name)];
    QLinearGradient gradient(shape.topLeft(), shape.bottomRight());
    gradient.setColorAt(0, pair.from);
    gradient.setColorAt(1, pair.to);
    painter.fillPath(path, gradient);
    painter.setPen(Qt::white);
    painter.setFont(kit::kitFont(0.9 * options_.radius, 800));
    // Drawn even when there is a photo, so the initial shows through while the photo fades in.
    painter.drawText(shape, Qt::AlignCenter, avatarInitial(options_.name));
    if (!photo_.isNull()) {
        // Cropped to cover the shape.
        const QSizeF size =
            QSizeF(photo_.size()).scaled(shape.size(), Qt::KeepAspectRatioByExpanding);
        // Centred on the shape, with the overhang removed by the clip. A 400 × 200 photo on a 40 ×
        // 40 shape is scaled to 80 × 40 and loses 20 on the left and on the right.
        const QRectF target(shape.center().x() - size.width() / 2,
                            shape.center().y() - size.height() / 2, size.width(), size.height());
        painter.setOpacity(photoOpacity());
        painter.drawImage(target, photo_);
        painter.setOpacity(1.0);
    }
    painter.restore();

    // The border lies on the shape, inside its edge, so that it neither spills into the space
    // before the gold ring nor is half cut away at the widget's edge.
    const double width = options_.highlighted ? 2.0 : 1.0;
    const double half = width / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(options_.highlighted ? palette.cardSurface : palette.border, width));
    // Moving the line inwards by half its width shrinks its corner radius by the same amount; the
    // lower bound keeps a very small corner from going negative.
    const double inner = std::max(0.0, corner - half);
    painter.drawRoundedRect(shape.adjusted(half, half, -half, -half), inner, inner);
}

// ---- badges and chips ----

namespace {

// The round mark for an avatar's corner. Its rim has the card's colour, which sets the green apart
// from the picture beneath it.
class VerifiedDisc : public QWidget {
  public:
    explicit VerifiedDisc(QWidget* parent) : QWidget(parent) {
        setFixedSize(22, 22);
        setToolTip(QStringLiteral("যাচাইকৃত"));
        framework::setKey(this, QStringLiteral("verified-badge"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(framework::themeOf(this).palette.cardSurface, 2));
        painter.setBrush(kVerifiedGreen);
        // A 2 px pen is centred on the outline, so a circle 20 across, placed 1 px in, fills the
        // 22 × 22 widget exactly.
        painter.drawEllipse(QRectF(1, 1, 20, 20));
        QPen tick(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        const QPointF points[3] = {{6.5, 11.2}, {9.6, 14.2}, {15.5, 8.2}};
        painter.drawPolyline(points, 3);
    }
};

}  // namespace

// `compact` matters only for the chip; the disc has a single size. Without a parent the caller
// owns the result until it is handed on, for example as an avatar's cornerBadge.
QWidget* makeVerifiedBadge(bool compact, bool onAvatar, QWidget* parent) {
    if (onAvatar) return new VerifiedDisc(parent);
    return new VerifiedChip(compact, parent);
}

VerifiedChip::VerifiedChip(bool compact, QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("verified-chip"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pill = new CommunityPill(kVerifiedWash, Qt::transparent, compact ? 4 : 8, 2, this);
    pill->row()->addWidget(new CommunityIcon(CommunityGlyph::verified, 14, kVerifiedGreen, pill));
    if (!compact) {
        pill->row()->addWidget(
            communityLabel(QStringLiteral("যাচাইকৃত"), 11, 800, kVerifiedText, pill));
    }
    layout->addWidget(pill);
    // Both directions are fixed, so a surrounding layout leaves the chip at its preferred size
    // instead of stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

AdminBadge::AdminBadge(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("admin-badge"));
    // Fill, outline, shield and text all derive from this one gold, the first two at strengths
    // 0.16 and 0.5.
    const QColor gold = framework::themeOf(this).palette.gold;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pill =
        new CommunityPill(communityAlpha(gold, 0.16), communityAlpha(gold, 0.5), 7, 2, this);
    pill->row()->addWidget(new CommunityIcon(CommunityGlyph::shield, 12, gold, pill));
    pill->row()->addWidget(communityLabel(QStringLiteral("অ্যাডমিন"), 11, 800, gold, pill));
    layout->addWidget(pill);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Tones are compared exactly, including case, so "OK" ends up in the waiting look.
StatusChip::StatusChip(const QString& label, const QString& tone, QWidget* parent)
    : QWidget(parent) {
    // The key carries the tone as it was given, while look_ holds the look chosen for it: an
    // unknown tone "late" has the key "status-late" and the look "waiting".
    framework::setKey(this, QStringLiteral("status-") + tone);
    const bool dark = isDark(this);
    QColor fill;
    // Has no initial value; each of the three branches below has to set it, as well as fill, text_
    // and look_.
    CommunityGlyph glyph;
    if (tone == QLatin1String("ok")) {
        look_ = QStringLiteral("ok");
        glyph = CommunityGlyph::checkCircle;
        // The dark theme lays a translucent tint over whatever is behind the chip; the light theme
        // uses an opaque pale colour.
        fill = dark ? communityAlpha(QColor(0x10, 0xB9, 0x81), 0.18) : QColor(0xE7, 0xF7, 0xF0);
        text_ = dark ? QColor(0x7F, 0xDC, 0xB4) : QColor(0x0E, 0x6B, 0x4B);
    } else if (tone == QLatin1String("danger")) {
        look_ = QStringLiteral("danger");
        glyph = CommunityGlyph::cancel;
        fill = dark ? communityAlpha(QColor(0xDC, 0x26, 0x26), 0.20) : QColor(0xFD, 0xEC, 0xEC);
        text_ = dark ? QColor(0xF5, 0xA3, 0xA3) : QColor(0xDC, 0x26, 0x26);
    } else {
        look_ = QStringLiteral("waiting");
        glyph = CommunityGlyph::hourglass;
        fill = dark ? communityAlpha(QColor(0xB4, 0x53, 0x09), 0.22) : QColor(0xFF, 0xF4, 0xE0);
        text_ = dark ? QColor(0xF2, 0xC2, 0x7B) : QColor(0xB4, 0x53, 0x09);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pill = new CommunityPill(fill, Qt::transparent, 8, 3, this);
    pill->row()->addWidget(new CommunityIcon(glyph, 14, text_, pill));
    pill->row()->addWidget(communityLabel(label, 11.5, 700, text_, pill));
    layout->addWidget(pill);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

InfoChip::InfoChip(const QString& label, QWidget* icon, QWidget* parent) : QWidget(parent) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pill = new CommunityPill(palette.raisedSurface, Qt::transparent, 9, 4, this);
    if (icon) {
        // The pill becomes the icon's parent and so its owner.
        icon->setParent(pill);
        pill->row()->addWidget(icon);
    }
    // One line, cut with an ellipsis when the chip is given less room than its label asks.
    auto* text = communityLinesLabel(label, 1, 12, 700, palette.ink, pill);
    pill->row()->addWidget(text, 1);
    // Maximum lets the pill shrink below its preferred width, which is what brings the label's
    // ellipsis into play, but does not ask for more than that width.
    pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    layout->addWidget(pill);
}

}  // namespace quillmark
