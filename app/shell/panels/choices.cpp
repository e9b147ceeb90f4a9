/*
 * Draws the choice controls of the tool pages and turns taps into callbacks. The segmented choice,
 * chips, switch and option tile show a value that their owner sets: a tap only reports the wanted
 * index or state, and the look changes when the owner calls the setter. The segmented choice and
 * the chips hold animated values whose listeners repaint the widget; a setter gives these a new
 * target, and painting reads their current value. The tiles are built from child widgets, and
 * refreshLook gives those their fonts, colours and tinted icons.
 */
#include "shell/panels/choices.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/tween.h"
#include "shell/panels/kit_decoration.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"

namespace quillmark {

using std::chrono::milliseconds;

namespace {
// Painting, thumb geometry and hit testing share this margin, so the three stay aligned.
constexpr int kTrackPadding = 3;
constexpr QRgb kTrack = 0xFFECEEF2;
constexpr QRgb kLaterCircle = 0xFFDFE2E8;
}  // namespace

SegmentedChoice::SegmentedChoice(QStringList labels, int selected, IntChanged onChange,
                                 bool numbered, const QColor& accent, QWidget* parent)
    : KitWidget(parent),
      labels_(std::move(labels)),
      selected_(selected),
      onChange_(std::move(onChange)),
      numbered_(numbered),
      accent_(accent) {
    setFixedHeight(46);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The thumb animates in segment indexes rather than pixels, so it keeps its place when the
    // widget is resized. At value 1.5 with segments 100 wide, its left edge is at 3 + 150 = 153.
    thumb_ = std::make_unique<framework::ImplicitValue<double>>(
        selected_, milliseconds(320), framework::Curves::easeOutCubic, this);
    ticks_.push_back(thumb_->listen([this] { update(); }));
    for (int i = 0; i < labels_.size(); ++i) {
        circles_.push_back(std::make_unique<framework::ImplicitValue<QColor>>(
            circleTarget(i), milliseconds(180), framework::Curves::easeOutCubic, this));
        ticks_.push_back(circles_.back()->listen([this] { update(); }));
    }
}

SegmentedChoice::~SegmentedChoice() {
    // The listener handles go before the animations they listen to are disposed, so no repaint is
    // asked of a widget being destroyed.
    ticks_.clear();
    thumb_->dispose();
    for (auto& circle : circles_) circle->dispose();
}

// Does not call the on-change callback, so an owner can call this from within that callback
// without a loop.
void SegmentedChoice::setSelected(int index) {
    if (index == selected_) return;
    selected_ = index;
    thumb_->setDuration(kitDuration(this, milliseconds(320)));
    thumb_->setTarget(selected_);
    // Each circle gets a target, since a jump can change several: from 0 to 2, circles 0 and 1
    // turn to the done colour and circle 2 to the accent.
    for (int i = 0; i < static_cast<int>(circles_.size()); ++i) {
        auto& circle = circles_[static_cast<std::size_t>(i)];
        circle->setDuration(kitDuration(this, milliseconds(180)));
        circle->setTarget(circleTarget(i));
    }
    update();
}

double SegmentedChoice::segmentWidth() const {
    // Avoids a division by zero; segmentAt reads the zero as no segment. Otherwise a width of 306
    // with three labels gives (306 - 6) / 3 = 100.
    if (labels_.isEmpty()) return 0;
    return (width() - 2.0 * kTrackPadding) / static_cast<double>(labels_.size());
}

QRectF SegmentedChoice::thumbRect() const {
    const double w = segmentWidth();
    return {kTrackPadding + thumb_->value() * w, static_cast<double>(kTrackPadding), w,
            height() - 2.0 * kTrackPadding};
}

QRectF SegmentedChoice::thumbTargetRect() const {
    const double w = segmentWidth();
    return {kTrackPadding + selected_ * w, static_cast<double>(kTrackPadding), w,
            height() - 2.0 * kTrackPadding};
}

QColor SegmentedChoice::circleTarget(int index) const {
    if (index == selected_) return accent_;
    if (index < selected_) return kitColor(kitcolor::done);
    return kitColor(kLaterCircle);
}

QColor SegmentedChoice::circleColour(int index) const {
    // Outside the circles the answer is an invalid QColor.
    if (index < 0 || index >= static_cast<int>(circles_.size())) return {};
    return circles_[static_cast<std::size_t>(index)]->value();
}

int SegmentedChoice::segmentAt(const QPointF& point) const {
    const double w = segmentWidth();
    // Also ends the call when there are no labels, where the clamp below would get an upper bound
    // of -1, under its lower one.
    if (w <= 0 || !rect().contains(point.toPoint())) return -1;
    const int index = static_cast<int>(std::floor((point.x() - kTrackPadding) / w));
    // A point in the margin counts for the end segment beside it. With three segments 100 wide, x
    // = 1 gives floor(-0.02) = -1, raised to 0, and x = 304 gives floor(3.01) = 3, lowered to 2.
    return std::clamp(index, 0, static_cast<int>(labels_.size()) - 1);
}

QSize SegmentedChoice::sizeHint() const {
    return {std::max(120, static_cast<int>(labels_.size()) * 100), 46};
}

QSize SegmentedChoice::minimumSizeHint() const {
    // Far below the size hint, so a tight layout can squeeze the control; paintEvent then shortens
    // the labels to the room left.
    return {static_cast<int>(labels_.size()) * 24, 46};
}

void SegmentedChoice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kitColor(kTrack));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
    // The bare track is drawn by now, and the rest needs at least one segment.
    if (labels_.isEmpty()) return;
    // Shadow and thumb come before the segment loop, so the sliding thumb passes beneath the
    // labels and circles.
    const QRectF thumb = thumbRect();
    paintSoftShadow(painter, thumb, 9, QColor(0, 0, 0, 14), 4, 1);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(thumb, 9, 9);

    const QFont labelFont = kitFont(this, 14, kitweight::semibold);
    const QFont numberFont = kitFont(this, 11, kitweight::bold);
    const QFontMetricsF metrics(labelFont);
    const double w = segmentWidth();
    for (int i = 0; i < labels_.size(); ++i) {
        const QRectF segment(kTrackPadding + i * w, kTrackPadding, w,
                             height() - 2.0 * kTrackPadding);
        // A circle of 20 and a gap of 6 before the label.
        const double circle = numbered_ ? 20 + 6 : 0;
        // Leaves 8 pixels free at each side: a numbered segment 100 wide has 100 - 16 - 26 = 58
        // for its text. A very narrow one is held at 0 rather than going negative.
        const double room = std::max(0.0, segment.width() - 16 - circle);
        const QString text = metrics.elidedText(labels_.at(i), Qt::ElideRight, room);
        const double contentWidth = circle + metrics.horizontalAdvance(text);
        // Circle and label are centred as one group: with a text 40 wide the group is 66 wide and
        // starts 33 left of the middle.
        double x = segment.center().x() - contentWidth / 2;
        if (numbered_) {
            const QRectF dot(x, segment.center().y() - 10, 20, 20);
            painter.setPen(Qt::NoPen);
            painter.setBrush(circleColour(i));
            painter.drawEllipse(dot);
            // The check mark and text colours follow selected_ at once, while the circle's fill is
            // still fading towards its target.
            if (i < selected_) {
                paintGlyph(painter, KitGlyph::check, dot.adjusted(4, 4, -4, -4), Qt::white);
            } else {
                painter.setFont(numberFont);
                painter.setPen(i == selected_ ? QColor(Qt::white) : kitColor(kitcolor::slate));
                painter.drawText(dot, Qt::AlignCenter, kitNumberText(i + 1));
            }
            x += circle;
        }
        painter.setFont(labelFont);
        painter.setPen(kitColor(i == selected_ ? kitcolor::ink : kitcolor::slate));
        // The extra pixel of width keeps rounding from cutting the end of a text measured to fit
        // exactly.
        painter.drawText(
            QRectF(x, segment.top(), metrics.horizontalAdvance(text) + 1, segment.height()),
            Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

void SegmentedChoice::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Only remembers where the press began; the release decides whether it was a tap.
    pressedIndex_ = segmentAt(event->position());
}

void SegmentedChoice::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = segmentAt(event->position());
    // Releasing on another segment, or outside the widget where the index is -1, cancels the tap.
    const bool tapped = index >= 0 && index == pressedIndex_;
    // Cleared ahead of the callback, so no old press remains whatever the callback does.
    pressedIndex_ = -1;
    if (tapped && onChange_) onChange_(index);
}

// ---------------------------------------------------------------------------------------------

namespace {

// A pill whose look is driven by one animated number, from 0 for unselected to 1 for selected;
// paintEvent mixes the fill, border and text colours from it.
class Chip : public PressableCard {
  public:
    Chip(const QString& label, bool selected, Callback onTap, QWidget* parent)
        : PressableCard(nullptr, std::move(onTap), 18.0, parent), label_(label) {
        setFixedHeight(36);
        selectedness_ = std::make_unique<framework::ImplicitValue<double>>(
            selected ? 1.0 : 0.0, milliseconds(180), framework::Curves::easeOutCubic, this);
        tick_ = selectedness_->listen([this] { update(); });
    }
    ~Chip() override {
        tick_.reset();
        selectedness_->dispose();
    }
    void setSelected(bool selected) {
        selectedness_->setDuration(kitDuration(this, milliseconds(180)));
        selectedness_->setTarget(selected ? 1.0 : 0.0);
    }
    double selectedness() const { return selectedness_->value(); }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(kitFont(this, 13, kitweight::semibold));
        // Rounded up so that a fractional text width is not cut, with 16 pixels added on each
        // side.
        return {static_cast<int>(std::ceil(metrics.horizontalAdvance(label_))) + 32, 36};
    }
    void refreshLook() override {
        // A changed font changes the text width and so the size hint; the layout has to ask for it
        // again.
        updateGeometry();
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const double s = selectedness_->value();
        QPainter painter(this);
        pressTransform(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(framework::lerp(QColor(Qt::white), kitColor(kitcolor::ink), s));
        // The border fades as the fill darkens: at s = 0.25 its opacity is 0.75, and at 1 there is
        // no pen.
        painter.setPen(s < 1 ? QPen(withOpacity(kitColor(kitcolor::hairline), 1 - s), 1)
                             : QPen(Qt::NoPen));
        // The half-pixel inset keeps the whole one-pixel outline inside the widget and on the
        // pixel grid, where it stays crisp.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        painter.setFont(kitFont(this, 13, kitweight::semibold));
        painter.setPen(framework::lerp(kitColor(kitcolor::slate), QColor(Qt::white), s));
        painter.drawText(rect(), Qt::AlignCenter, label_);
    }

  private:
    QString label_;
    std::unique_ptr<framework::ImplicitValue<double>> selectedness_;
    framework::ListenerHandle tick_;
};

}  // namespace

ChoiceChipRow::ChoiceChipRow(QStringList labels, int selected, IntChanged onChange, QWidget* parent)
    : KitWidget(parent),
      labels_(std::move(labels)),
      selected_(selected),
      onChange_(std::move(onChange)) {
    setFixedHeight(44);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("choice-chip-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget();
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    for (int i = 0; i < labels_.size(); ++i) {
        auto* chip = new Chip(
            labels_.at(i), i == selected_,
            [this, i] {
                // Called for the selected chip as well; setSelected ignores an index that is
                // already current.
                if (onChange_) onChange_(i);
            },
            strip);
        chip->setObjectName(QStringLiteral("choice-chip-%1").arg(i));
        row->addWidget(chip);
        chips_.push_back(chip);
    }
    // Takes up the spare width, so a few chips stay together at the left instead of spreading out.
    row->addStretch(1);
    // The strip was made without a parent; from here the scroll area owns it, and the chips with
    // it.
    scroll_->setWidget(strip);
    // A scroll area fills its widget's background; the page's own background shows through.
    strip->setAutoFillBackground(false);
    outer->addWidget(scroll_);
}

void ChoiceChipRow::setSelected(int index) {
    if (index == selected_) return;
    selected_ = index;
    for (int i = 0; i < static_cast<int>(chips_.size()); ++i) {
        // The cast holds because the constructor puts nothing but Chip objects into chips_;
        // anything else added there would break it.
        static_cast<Chip*>(chips_[static_cast<std::size_t>(i)])->setSelected(i == selected_);
    }
}

PressableCard* ChoiceChipRow::chip(int index) const {
    // Callers must be ready for null, the answer for an index outside the row.
    if (index < 0 || index >= static_cast<int>(chips_.size())) return nullptr;
    return chips_[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------------------------

KitSwitch::KitSwitch(bool on, std::function<void(bool)> onChange, QWidget* parent)
    : QWidget(parent), on_(on), onChange_(std::move(onChange)) {
    setFixedSize(40, 24);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void KitSwitch::setOn(bool on) {
    // Setting the current state again causes no repaint.
    if (on == on_) return;
    on_ = on;
    update();
}

void KitSwitch::setActiveColour(const QColor& colour) {
    active_ = colour;
    update();
}

QColor KitSwitch::activeColour() const {
    // An invalid active_ means that no colour was set, so setting an invalid colour brings the
    // accent back.
    return active_.isValid() ? active_ : kitColor(kitcolor::accent);
}

void KitSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(on_ ? activeColour() : QColor(0xD5, 0xD9, 0xE0));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
    painter.setBrush(Qt::white);
    // A height of 24 gives a knob of 18, which starts at x = 3 when off and at 40 - 3 - 18 = 19
    // when on.
    const double knob = height() - 6;
    painter.drawEllipse(QRectF(on_ ? width() - 3 - knob : 3, 3, knob, knob));
}

void KitSwitch::mousePressEvent(QMouseEvent* event) {
    // Accepting keeps the event from going on to the parent. Inside an OptionTile the row is
    // tappable too, and one click could otherwise be reported twice.
    event->accept();
}

void KitSwitch::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Dragging off the switch before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onChange_) {
        onChange_(!on_);
    }
}

void KitSwitch::keyPressEvent(QKeyEvent* event) {
    // Without a callback, Space goes on to the base class like any other key.
    if (event->key() == Qt::Key_Space && onChange_) {
        onChange_(!on_);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

OptionTile::OptionTile(const QString& title, const QString& subtitle, bool selected,
                       std::function<void(bool)> onChange, const QIcon& icon, QWidget* parent)
    : TapArea(nullptr, nullptr, parent),
      selected_(selected),
      onChange_(std::move(onChange)),
      icon_(icon) {
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    iconLabel_ = new QLabel(content);
    iconLabel_->setFixedSize(24, 24);
    // Clicks on the icon pass through to the widget beneath, so they count as taps on the row.
    iconLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(iconLabel_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = new KitText(title, content);
    title_->setObjectName(QStringLiteral("option-title"));
    texts->addWidget(title_);
    subtitle_ = new KitText(subtitle, content);
    subtitle_->setObjectName(QStringLiteral("option-subtitle"));
    // A hidden label takes no space in the layout, so a title without a subtitle sits alone in the
    // middle.
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    switch_ = new KitSwitch(
        selected_,
        [this](bool) {
            // The state the switch asks for is ignored: switch and row both report the opposite of
            // the tile's own flag, which setSelected keeps in step with the switch.
            if (onChange_) onChange_(!selected_);
        },
        content);
    switch_->setObjectName(QStringLiteral("option-switch"));
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    setChild(content);
    setOnTap([this] {
        if (onChange_) onChange_(!selected_);
    });
    // Gives the icon label its first pixmap and the texts their fonts and colours; without it the
    // icon would stay blank.
    refreshLook();
}

void OptionTile::setSelected(bool selected) {
    selected_ = selected;
    switch_->setOn(selected);
    // The icon's tint depends on the flag, so it is made again once the flag has its new value.
    refreshLook();
}

void OptionTile::refreshLook() {
    iconLabel_->setPixmap(tintedPixmap(
        icon_, kitColor(selected_ ? kitcolor::accent : kitcolor::grey), 24, devicePixelRatioF()));
    title_->setTextFont(kitFont(this, 15));
    title_->setColour(kitColor(kitcolor::ink));
    subtitle_->setTextFont(kitFont(this, 12));
    subtitle_->setColour(kitColor(kitcolor::grey));
}

// ---------------------------------------------------------------------------------------------

namespace {

class Tile : public PressableCard {
  public:
    Tile(const ActionTile& tile, QWidget* parent)
        : PressableCard(nullptr, tile.onTap, 12.0, parent), icon_(tile.icon) {
        setFixedHeight(62);
        // The label's length is left out of the width calculation, so a long label cannot make its
        // tile wider than the others.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        auto* content = new QWidget();
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(6, 8, 6, 8);
        column->setSpacing(4);
        iconLabel_ = new QLabel(content);
        iconLabel_->setFixedSize(22, 22);
        iconLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(iconLabel_, 0, Qt::AlignHCenter);
        label_ = new KitText(tile.label, content);
        label_->setObjectName(QStringLiteral("action-tile-label"));
        label_->setMaxLines(1);
        label_->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        column->addWidget(label_);
        setChild(content);
        // The labels must exist by now, since refreshLook writes to them without a check.
        refreshLook();
    }
    void refreshLook() override {
        iconLabel_->setPixmap(
            tintedPixmap(icon_, kitColor(kitcolor::accent), 22, devicePixelRatioF()));
        label_->setTextFont(kitFont(this, 12, kitweight::semibold));
        label_->setColour(kitColor(kitcolor::slate));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        pressTransform(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kitColor(kitcolor::hairline), 1));
        painter.setBrush(Qt::white);
        // Only the card is painted here; the icon and the label are child widgets that draw
        // themselves on top.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

  private:
    QIcon icon_;
    QLabel* iconLabel_ = nullptr;
    KitText* label_ = nullptr;
};

}  // namespace

ActionTileRow::ActionTileRow(std::vector<ActionTile> tiles, QWidget* parent) : KitWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // The tile copies the icon and the callback, so the vector is not needed once the
        // constructor returns.
        auto* tile = new Tile(tiles[i], this);
        tile->setObjectName(QStringLiteral("action-tile-%1").arg(i));
        // Equal stretch shares the width evenly: three tiles in a row 316 wide get (316 - 16) / 3
        // = 100 each.
        row->addWidget(tile, 1);
        tiles_.push_back(tile);
    }
}

PressableCard* ActionTileRow::tile(int index) const {
    // The sign is tested before the cast to an unsigned index, which would turn -1 into a huge
    // number.
    if (index < 0 || index >= static_cast<int>(tiles_.size())) return nullptr;
    return tiles_[static_cast<std::size_t>(index)];
}

}  // namespace quillmark
