/*
 * Draws the parts the expert screens share: star ratings and their summary, the expert card, the
 * filter chip and the choice sheet. Ratings take one path: the text helpers write the figure in
 * Bengali digits, starFills rounds it to half stars, and StarRating paints the result inside both
 * the summary and the card. Colours come from the theme of the widget at hand, apart from the
 * fixed gold of stars and bars. The chip and the card report taps through callbacks, while the
 * sheet answers through a future whose empty text and missing value mean different things.
 */
#include "community/experts/expert_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "community/experts/area_names.h"
#include "community/experts/expert_qt_text.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/theme.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/community_kit/community_icons.h"
#include "shell/community_kit/community_pill.h"
#include "shell/frame/motion_level.h"
#include "shell/frame/wrap_layout.h"
#include "shell/settings/context_messages.h"

namespace quillmark::experts {

namespace {

QString bn(const std::string& asciiDigits) {
    return qs(formatBengaliDigits(std::string_view(asciiDigits)));
}

const QColor kGold(0xE0, 0xA8, 0x2E);

QLabel* plain(const QString& text, double size, int weight, const QColor& colour, QWidget* parent,
              int maxLines = 0) {
    // Plain text format makes Qt show markup characters in a name or place literally instead of
    // rendering them. `maxLines` only chooses between one line (1) and free wrapping (any other
    // value); a label limited to two lines is made with communityLinesLabel instead.
    QLabel* label = communityLabel(text, size, weight, colour, parent);
    label->setTextFormat(Qt::PlainText);
    if (maxLines != 1) label->setWordWrap(true);
    return label;
}

// The colour `t` of the way from `from` to `to`, opacity included.
QColor mixColour(const QColor& from, const QColor& to, double t) {
    // Each channel moves in a straight line, so t = 0 gives `from` and t = 1 gives `to`. The
    // chip's fade uses an easing curve that does not overshoot, which keeps t, and with it every
    // channel, within 0..1.
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                            static_cast<float>(mix(from.greenF(), to.greenF())),
                            static_cast<float>(mix(from.blueF(), to.blueF())),
                            static_cast<float>(mix(from.alphaF(), to.alphaF())));
}

// A line led by a small glyph: the glyph at the text's first line, the text taking the rest.
QHBoxLayout* iconLine(CommunityGlyph glyph, int size, const QColor& colour, QLabel* text) {
    // The label needs its parent and its key before this call, because the icon takes its parent
    // from the label and builds its own object name from the label's. The returned layout has no
    // owner until the caller adds it to another layout.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new CommunityIcon(glyph, size, colour, text->parentWidget());
    icon->setObjectName(text->objectName() + QStringLiteral("-icon"));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return row;
}

}  // namespace

QString ratingLabel(double rating) {
    // Written as a negated comparison so that NaN gets the dash too, along with zero and negative
    // values. 4.27 is rounded to one decimal, 4.3, before its digits are turned into Bengali ones.
    if (!(rating > 0)) return QStringLiteral("—");
    return bn(QString::number(rating, 'f', 1).toStdString());
}

QString ratingLine(double average, std::int64_t count) {
    // The count decides first: without reviews the average is not shown, whatever it holds. With
    // 12 reviews and an average of 4.5 the line reads "৪.৫ · ১২টি রিভিউ".
    if (count <= 0) return QStringLiteral("এখনও রিভিউ নেই");
    return ratingLabel(average) + QStringLiteral(" · ") + qs(bengaliDigitsOf(count)) +
           QStringLiteral("টি রিভিউ");
}

// Only the district goes through the Bengali name lookup; the upazila is shown as sent, trimmed.
// Joining a list leaves no stray comma when one of the two is missing, and with both missing the
// text is empty, which makes the card leave the line out.
QString cardPlaceLine(const ExpertProfile& expert) {
    QStringList parts;
    const QString upazila = qs(expert.upazila).trimmed();
    if (!upazila.isEmpty()) parts << upazila;
    const QString district = bengaliAreaName(qs(expert.district));
    if (!district.isEmpty()) parts << district;
    return parts.join(QStringLiteral(", "));
}

// Rounds to the nearest half star, with the borders at a quarter and three quarters. For 3.6,
// stars 1 to 3 are full, star 4 is half (3.6 is below 3.75 but not below 3.25) and star 5 is an
// outline (below 4.25). 3.75 would fill star 4. Values above 5 fill all five, and zero, negative
// values and NaN fill none.
std::array<StarFill, 5> starFills(double value) {
    std::array<StarFill, 5> fills{};
    for (int k = 1; k <= 5; ++k) {
        fills[static_cast<std::size_t>(k - 1)] = value >= k - 0.25   ? StarFill::full
                                                 : value >= k - 0.75 ? StarFill::half
                                                                     : StarFill::outline;
    }
    return fills;
}

// ---- StarRating ----

StarRating::StarRating(double value, double size, QWidget* parent)
    : QWidget(parent), fills_(starFills(value)), size_(size) {
    // The stars are only painted, so the accessible name is what carries the value to a screen
    // reader.
    setAccessibleName(ratingLabel(value) + QStringLiteral(" তারকা"));
    setFixedSize(sizeHint());
}

QSize StarRating::sizeHint() const {
    // Five stars and the four one-pixel gaps between them: size 14 gives 74 by 14. paintEvent
    // steps by size + 1, so its last star starts at 60 and ends at 74; the two formulas must
    // change together.
    const int star = static_cast<int>(std::ceil(size_));
    return {star * 5 + 4, star};
}

void StarRating::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size_;
    for (int i = 0; i < 5; ++i) {
        const QRectF box(i * (s + 1), 0, s, s);
        QPainterPath star;
        const QPointF c = box.center();
        const double outer = s * 0.48;
        const double inner = outer * 0.45;
        // Ten points 36 degrees apart, alternating between the outer and the inner radius, make
        // the five tips. The angle starts at minus 90 degrees, which is straight up because y
        // grows downwards on screen.
        for (int p = 0; p < 10; ++p) {
            const double r = (p % 2 == 0) ? outer : inner;
            const double a = -M_PI / 2 + p * M_PI / 5;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            if (p == 0) {
                star.moveTo(pt);
            } else {
                star.lineTo(pt);
            }
        }
        star.closeSubpath();
        painter.setPen(QPen(kGold, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(star);
        // Every star gets its gold contour first, and only full and half ones go on to be filled.
        // A half star is the same fill clipped to the left half of its box; save and restore keep
        // that clip from cutting the stars drawn after it.
        if (fills_[static_cast<std::size_t>(i)] == StarFill::outline) continue;
        painter.save();
        if (fills_[static_cast<std::size_t>(i)] == StarFill::half)
            painter.setClipRect(QRectF(box.left(), box.top(), box.width() / 2, box.height()));
        painter.fillPath(star, kGold);
        painter.restore();
    }
}

// ---- RatingSummary ----

std::map<int, double> ratingBarFractions(const std::map<int, int>& counts) {
    // Bars are scaled to the most frequent rating, not to the total, so the longest bar fills its
    // track. Counts of 8 for five stars, 2 for four and 4 for one give 1.0, 0.25 and 0.5, with 0
    // for the rest. Keys outside 1..5 are ignored. With no counts `largest` stays 0, and the test
    // below avoids dividing by it.
    int largest = 0;
    for (int stars = 1; stars <= 5; ++stars) {
        const auto found = counts.find(stars);
        if (found != counts.end()) largest = std::max(largest, found->second);
    }
    std::map<int, double> fractions;
    for (int stars = 1; stars <= 5; ++stars) {
        // The result holds all five keys even when `counts` lacks some; RatingSummary relies on
        // this when it reads them with at(), which throws on a missing key.
        const auto found = counts.find(stars);
        const int count = found == counts.end() ? 0 : found->second;
        fractions[stars] = largest > 0 ? static_cast<double>(count) / largest : 0.0;
    }
    return fractions;
}

namespace {

// One row's bar: a rounded track over the full width with the gold part drawn on top. The radius
// of 4 is half the fixed height of 8, which rounds the ends completely. The fraction is also set
// as a dynamic property, so it can be read from outside although the class only paints it.
class RatingBar : public QWidget {
  public:
    RatingBar(double fraction, QWidget* parent) : QWidget(parent), fraction_(fraction) {
        setFixedHeight(8);
        setMinimumWidth(60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setProperty("fraction", fraction);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(framework::themeOf(this).palette.raisedSurface);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
        if (fraction_ <= 0) return;
        painter.setBrush(kGold);
        painter.drawRoundedRect(QRectF(0, 0, width() * fraction_, height()), 4, 4);
    }

  private:
    double fraction_;
};

}  // namespace

RatingSummary::RatingSummary(double average, std::int64_t count,
                             const std::map<int, int>& distribution, const QString& title,
                             QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("rating-summary"));
    // The palette is read from this widget because `content` has no parent yet; it joins the tree
    // when the card at the end takes it.
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!title.isEmpty()) column->addWidget(plain(title, 15, 800, palette.ink, content));
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    QLabel* figure = plain(ratingLabel(average), 34, 800, palette.ink, content, 1);
    framework::setKey(figure, QStringLiteral("rating-summary-average"));
    left->addWidget(figure);
    left->addWidget(new StarRating(average, 18, content));
    QLabel* total = plain(qs(bengaliDigitsOf(count)) + QStringLiteral("টি রিভিউ"), 12.5, 400,
                          palette.mutedText, content, 1);
    framework::setKey(total, QStringLiteral("rating-summary-count"));
    left->addWidget(total);
    row->addLayout(left);
    auto* bars = new QVBoxLayout;
    bars->setSpacing(4);
    // The average, the count and the distribution are separate arguments and are not checked
    // against each other. The numbers beside the bars may add up to less than the total, for
    // instance when the distribution covers only the loaded reviews.
    const std::map<int, double> fractions = ratingBarFractions(distribution);
    for (int stars = 5; stars >= 1; --stars) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(plain(qs(bengaliDigitsOf(stars)), 12, 700, palette.mutedText, content, 1));
        auto* bar = new RatingBar(fractions.at(stars), content);
        framework::setKey(bar, QStringLiteral("rating-bar-%1").arg(stars));
        line->addWidget(bar, 1);
        const auto found = distribution.find(stars);
        line->addWidget(plain(qs(bengaliDigitsOf(found == distribution.end() ? 0 : found->second)),
                              12, 400, palette.mutedText, content, 1));
        bars->addLayout(line);
    }
    row->addLayout(bars, 1);
    column->addLayout(row);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CommunityCard(content, 16, {}, this));
}

// ---- ExpertCard ----

QWidget* makeExpertCard(const ExpertProfile& expert, std::function<void()> onTap, bool compact,
                        const QString& buttonLabel, QWidget* parent) {
    // `content` stays without a parent until the card takes it, so the theme is looked up through
    // `parent` when there is one. Each optional line below is created only when it has text,
    // because an empty label would still take up a row and its spacing. `compact` swaps the
    // chevron and the service chips for a button and gives the institution two lines without an
    // icon.
    auto* content = new QWidget;
    const framework::AppPalette& palette = framework::themeOf(parent ? parent : content).palette;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    CommunityAvatar::Options avatar;
    avatar.name = qs(expert.name);
    avatar.photoUrl = qs(expert.photoUrl);
    avatar.radius = compact ? 18 : 20;
    // The badge is made only for verified experts; for others the option keeps its default.
    if (expert.isVerified) avatar.cornerBadge = makeVerifiedBadge(true, true);
    auto* photo = new CommunityAvatar(avatar, content);
    framework::setKey(photo, QStringLiteral("expert-photo-%1").arg(expert.id));
    head->addWidget(photo, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // Up to two lines, a longer name ending in an ellipsis.
    QLabel* name =
        communityLinesLabel(qs(expert.name), 2, compact ? 14 : 15, 700, palette.ink, content);
    framework::setKey(name, QStringLiteral("expert-name"));
    texts->addWidget(name);
    const QString designation = qs(expert.displayDesignation());
    if (!designation.isEmpty()) {
        QLabel* line = plain(designation, 12.5, 700, palette.accentGreen, content, 1);
        framework::setKey(line, QStringLiteral("expert-designation"));
        texts->addWidget(line);
    }
    const QString place = cardPlaceLine(expert);
    if (!place.isEmpty()) {
        QLabel* line = plain(place, 12, 400, palette.mutedText, content, 1);
        framework::setKey(line, QStringLiteral("expert-place"));
        texts->addLayout(iconLine(CommunityGlyph::place, 14, palette.mutedText, line));
    }
    auto* ratingRow = new QHBoxLayout;
    ratingRow->setSpacing(6);
    ratingRow->addWidget(new StarRating(expert.avgRating, 14, content));
    QLabel* rating = plain(ratingLine(expert.avgRating, expert.reviewCount), 12, 400,
                           palette.mutedText, content, 1);
    framework::setKey(rating, QStringLiteral("expert-rating"));
    ratingRow->addWidget(rating, 1);
    texts->addLayout(ratingRow);
    head->addLayout(texts, 1);
    if (!compact) {
        auto* chevron =
            new CommunityIcon(CommunityGlyph::chevronRight, 22, palette.mutedText, content);
        framework::setKey(chevron, QStringLiteral("expert-chevron"));
        head->addWidget(chevron, 0, Qt::AlignVCenter);
    }
    column->addLayout(head);
    const QString institution = qs(expert.institution);
    // Trimming serves only the test, so a blank institution leaves no line, while a real one is
    // shown as stored.
    if (!institution.trimmed().isEmpty()) {
        QLabel* line =
            compact ? communityLinesLabel(institution, 2, 12.5, 400, palette.mutedText, content)
                    : plain(institution, 12.5, 400, palette.mutedText, content, 1);
        framework::setKey(line, QStringLiteral("expert-institution"));
        if (compact) {
            column->addWidget(line);
        } else {
            column->addLayout(iconLine(CommunityGlyph::institution, 15, palette.mutedText, line));
        }
    }
    if (!compact && !expert.primaryServices.empty()) {
        auto* chips = new QWidget(content);
        auto* wrap = new kit::WrapLayout(chips, 6, 6, Qt::AlignLeft);
        // At most three services are shown, the first ones in the record's order; further ones are
        // left out without a mark.
        for (std::size_t i = 0; i < expert.primaryServices.size() && i < 3; ++i)
            wrap->addWidget(new InfoChip(qs(expert.primaryServices[i]), nullptr, chips));
        framework::setKey(chips, QStringLiteral("expert-services"));
        column->addWidget(chips);
    }
    if (compact) {
        // The stretch takes up the spare height and keeps the button at the bottom edge, whatever
        // number of lines stands above it.
        column->addStretch(1);
        auto* button = new QPushButton(buttonLabel, content);
        button->setCursor(Qt::PointingHandCursor);
        setGlyphIcon(button, CommunityGlyph::personSearch, palette.accentGreen, 18);
        framework::setKey(button, QStringLiteral("expert-card-button"));
        // The handler captures its own copy of `onTap`. That copy has to be made before the
        // callback is moved into the card below, or the button would hold an emptied function.
        // Button and card therefore run the same action. With `content` as the context object, the
        // connection ends when the content is destroyed.
        QObject::connect(button, &QPushButton::clicked, content, [onTap] {
            if (onTap) onTap();
        });
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    auto* card = new CommunityCard(content, 16, std::move(onTap), parent);
    return card;
}

// ---- DirectoryFilterChip ----

DirectoryFilterChip::DirectoryFilterChip(CommunityGlyph icon, const QString& label, bool selected,
                                         std::function<void()> onTap, QWidget* parent,
                                         std::optional<bool> wasSelected)
    : QWidget(parent),
      label_(label),
      selected_(selected),
      level_(wasSelected.value_or(selected) ? 1.0 : 0.0),
      onTap_(std::move(onTap)) {
    // `level_` is the chip's look as a number, 0 for plain and 1 for selected. It starts from
    // `wasSelected`, or from `selected` when no earlier state is given, in which case there is
    // nothing to fade. A chip that has just become selected starts at 0 and moves to 1.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(44);
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(6);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    icon_ = new CommunityIcon(icon, 17, palette.ink, this);
    icon_->setObjectName(QStringLiteral("chip-icon"));
    row->addWidget(icon_);
    text_ = plain(label, 13, 700, palette.ink, this, 1);
    text_->setMaximumWidth(160);
    text_->setObjectName(QStringLiteral("chip-label"));
    // Lets the mouse events over the label reach the chip itself, which handles the click.
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One line: a long place name is cut with an ellipsis within the label's width.
    text_->setText(text_->fontMetrics().elidedText(label, Qt::ElideRight, 160));
    row->addWidget(text_);
    auto* expand = new CommunityIcon(CommunityGlyph::expandMore, 18, palette.mutedText, this);
    expand->setObjectName(QStringLiteral("chip-expand"));
    row->addWidget(expand);
    // Applies the starting colours before any fade begins, so the first paint shows the earlier
    // look and not the label's and icon's initial colours.
    applyLevel();
    const double target = selected ? 1.0 : 0.0;
    const auto duration = motionDuration(this, std::chrono::milliseconds(200));
    // Comparing doubles exactly is fine here, since both are precisely 0.0 or 1.0. When
    // motionDuration gives zero, the chip jumps to its final look in the other branch.
    if (level_ != target && duration.count() > 0) {
        // The chip was built anew for the changed filter: it passes from the look it had.
        auto* fade = new QVariantAnimation(this);
        fade->setStartValue(level_);
        fade->setEndValue(target);
        fade->setDuration(static_cast<int>(duration.count()));
        fade->setEasingCurve(QEasingCurve::OutCubic);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            level_ = value.toDouble();
            applyLevel();
        });
        // The animation deletes itself when it ends. It is also a child of the chip, so a chip
        // destroyed in the middle of a fade takes it along and no later step touches a dead
        // widget.
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        level_ = target;
        applyLevel();
    }
}

// Icon and label keep their own colours and are given new ones here, while border and fill are
// worked out from `level_` in paintEvent, hence the update(). Set `level_` before calling this.
void DirectoryFilterChip::applyLevel() {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    const QColor ink = mixColour(palette.ink, palette.accentGreen, level_);
    icon_->setColour(ink);
    QPalette pal = text_->palette();
    pal.setColor(QPalette::WindowText, ink);
    text_->setPalette(pal);
    update();
}

void DirectoryFilterChip::tap() {
    if (onTap_) {
        // Runs a local copy because the callback may rebuild the filters and destroy this chip,
        // and with it `onTap_`. For the same reason nothing after the call may use a member; the
        // event handlers return right after tap().
        auto tap = onTap_;
        tap();
    }
}

void DirectoryFilterChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // widget. A corner radius of half the height gives the capsule shape.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(mixColour(palette.border, palette.accentGreen, level_), 1));
    painter.setBrush(
        mixColour(palette.cardSurface, communityAlpha(palette.accentGreen, 0.14), level_));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

void DirectoryFilterChip::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release inside the chip counts, so a press can be called off by dragging
    // away before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DirectoryFilterChip::keyPressEvent(QKeyEvent* event) {
    // The keyboard counterpart of a click, reachable because the chip accepts focus. Other keys go
    // on to the base class, so that parents can still handle them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- choice sheet ----

framework::Future<std::optional<QString>> showChoiceSheetAs(QWidget* context, const QString& title,
                                                            const std::vector<QString>& choices,
                                                            const std::optional<QString>& selected,
                                                            const ChoiceSheetLook& look) {
    framework::BottomSheetOptions options;
    options.key = look.key;
    options.extent = framework::SheetExtent{0.6, 0.35, 0.92};
    // Everything is captured by value, so the builder does not depend on the caller's references
    // still being valid when the sheet calls it.
    auto builder = [title, choices, selected, look](QWidget* parent) -> QWidget* {
        auto* sheet = new QWidget(parent);
        const framework::AppPalette& palette = framework::themeOf(sheet).palette;
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(16, 12, 16, 16);
        column->setSpacing(8);
        QLabel* heading =
            plain(title, look.titleSize, 800, palette.ink, sheet, look.titleWraps ? 0 : 1);
        framework::setKey(heading, QStringLiteral("pick-title"));
        column->addWidget(heading);
        // With nothing to choose from, the sheet shows only the notice. The early return also
        // skips the row for `allLabel`, so such a sheet can only be dismissed.
        if (choices.empty()) {
            auto* empty =
                new EmptyState(CommunityGlyph::hourglass, QStringLiteral("তালিকা পাওয়া যায়নি"),
                               QStringLiteral("একটু পরে আবার চেষ্টা করুন"), nullptr, sheet);
            framework::setKey(empty, QStringLiteral("pick-empty"));
            column->addWidget(empty);
            return sheet;
        }
        auto* scroll = new QScrollArea(sheet);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(look.rowSpacing);
        // Captures by reference, which is sound because it is called only while the builder runs.
        // The click handler inside outlives the builder and so copies the button pointer and the
        // answer. The answer has to stay a QString, the one type the conversion at the end
        // recognises.
        const auto row = [&](const QString& text, const QString& key, bool chosen,
                             const QString& answer, CommunityGlyph mark) {
            auto* button = new QPushButton(text, list);
            setGlyphIcon(button, mark, chosen ? palette.accentGreen : palette.mutedText, 20);
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            if (look.rowHeightFixed) {
                button->setFixedHeight(look.rowHeight);
            } else {
                button->setMinimumHeight(look.rowHeight);
            }
            button->setStyleSheet(
                QStringLiteral("text-align: left; padding: 0 8px; font-weight: %1;")
                    .arg(chosen ? 800 : look.rowWeight));
            framework::setKey(button, key);
            QObject::connect(button, &QPushButton::clicked, button,
                             [button, answer] { framework::closeModal(button, answer); });
            rows->addWidget(button);
        };
        if (look.allLabel) {
            // This row answers with an empty text, which tells "show all" apart from closing the
            // sheet without a choice. It is never marked as chosen, even when `selected` is none.
            row(*look.allLabel, QStringLiteral("pick-clear"), false, QString(),
                CommunityGlyph::clearAll);
        }
        for (const QString& choice : choices) {
            const bool chosen = selected && *selected == choice;
            row(choice, QStringLiteral("pick-") + choice, chosen, choice,
                chosen ? CommunityGlyph::radioOn : CommunityGlyph::radioOff);
        }
        // Keeps a short list of rows together at the top instead of spreading them over the
        // sheet's height.
        rows->addStretch(1);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
        return sheet;
    };
    framework::Future<std::any> shown;
    try {
        shown = framework::showAppBottomSheet(context, builder, options);
    } catch (...) {
        // A sheet that cannot be shown gives the same answer as a dismissed one, so callers have a
        // single "no choice" case to handle.
        return framework::readyFuture(std::optional<QString>());
    }
    return shown.then([](const std::any& answer) -> std::optional<QString> {
        // The pointer form of any_cast gives null for an empty or differently typed answer instead
        // of throwing. A tapped choice comes back as its text, the row for all as an empty text,
        // and a dismissal as none. Callers should test for a value first and for emptiness second.
        if (const QString* text = std::any_cast<QString>(&answer)) return *text;
        return std::nullopt;
    });
}

// The plain form of showChoiceSheetAs: its own key and a row for all choices, with the rest of the
// look left at its defaults. The row appears even when `allLabel` is empty, since only an unset
// optional hides it.
framework::Future<std::optional<QString>> showChoiceSheet(QWidget* context, const QString& title,
                                                          const std::vector<QString>& choices,
                                                          const std::optional<QString>& selected,
                                                          const QString& allLabel) {
    ChoiceSheetLook look;
    look.key = QStringLiteral("choice-sheet");
    look.allLabel = allLabel;
    return showChoiceSheetAs(context, title, choices, selected, look);
}

void showScreenMessage(QWidget* page, const QString& text) {
    // Drops the message when there is no page or the page is hidden, as when a request finishes
    // after the user has left. `page` must be null or still alive, because it is read here; from
    // then on the QPointer turns null if the page is destroyed.
    if (!page || !page->isVisible()) return;
    showContextSnackBar(QPointer<QWidget>(page), text);
}

}  // namespace quillmark::experts
