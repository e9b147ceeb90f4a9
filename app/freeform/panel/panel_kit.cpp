/*
 * Supplies the self-styled widgets that tool panels are put together from: buttons, chips, cards,
 * colour swatches, command tiles, sheets and pills. Callers pass texts, keys and callbacks to the
 * constructors; the widgets own their layout and painting and report presses only through those
 * callbacks, which may be null. The two chip classes share one table of last shown levels, so a
 * chip rebuilt under the same key can animate from its former look. Where a widget paints itself,
 * its size hint and its paint routine use the same measures, and the two have to be changed
 * together.
 */
#include "freeform/panel/panel_kit.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "framework/keys.h"
#include "framework/motion.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/panel/panel_icons.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform::kit {

namespace {

// Maps names, some with an alias, to the glyphs drawn by the panel. An unknown name gives nullopt,
// and each caller decides what to do then: leave the icon out or, for a command tile, try the icon
// font.
std::optional<PanelIcon> iconNamed(const QString& name) {
    if (name == QLatin1String("check")) return PanelIcon::check;
    if (name == QLatin1String("replay") || name == QLatin1String("restart"))
        return PanelIcon::restart;
    if (name == QLatin1String("plus") || name == QLatin1String("add")) return PanelIcon::plus;
    if (name == QLatin1String("close")) return PanelIcon::close;
    if (name == QLatin1String("tune")) return PanelIcon::tune;
    if (name == QLatin1String("polyline") || name == QLatin1String("line"))
        return PanelIcon::polyline;
    if (name == QLatin1String("edit") || name == QLatin1String("pen")) return PanelIcon::pen;
    return std::nullopt;
}

// The kit's sizes, like every size of the program's screens, are logical pixels: a "12.5"
// label is 12.5 pixels high on a 96-DPI screen (a Qt point is 4/3 of a pixel there).
QFont weighted(QFont font, double size, QFont::Weight weight) {
    // For example, 12.5 pixels become 9.375 points, which is why the fractional setter is used.
    font.setPointSizeF(size * 0.75);
    font.setWeight(weight);
    return font;
}

// The chips are built anew for every change of what they show. Each remembers, under its key,
// the state it was last built in, so that a chip built for a changed state glides from the old
// look to the new one over 200 ms instead of jumping.
constexpr int kChipChangeMs = 200;

// The table is static and shared by mode chips and pin chips, and it outlives them both. Keys must
// therefore be unique across the two kinds, or one chip would start from the other's look.
double lastShownLevel(const QString& key, double now) {
    static QHash<QString, double> shown;
    return framework::exchangeBuiltState(shown, key, now);
}

// Runs `level` from `from` to `to` on `owner` (nothing to run when they are equal).
void glideLevel(QObject* owner, double from, double to, std::function<void(double)> level) {
    // The chips pass plain 0 or 1 levels, so an exact comparison is enough to tell that nothing
    // changed.
    if (from == to) return;
    // The owner is both parent and connection context, so if a chip is deleted in the middle of a
    // glide, the animation goes with it and the callback cannot reach a dead widget.
    auto* glide = new QVariantAnimation(owner);
    glide->setObjectName(QStringLiteral("chip-glide"));
    glide->setStartValue(from);
    glide->setEndValue(to);
    glide->setDuration(kChipChangeMs);
    glide->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(
        glide, &QVariantAnimation::valueChanged, owner,
        [level = std::move(level)](const QVariant& value) { level(value.toDouble()); });
    glide->start();
}

// Linear in every channel, alpha included: t 0 gives the first colour and t 1 the second. The
// channels must stay within 0 to 1, which holds because the easing used for the glide does not
// overshoot.
QColor blended(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

// The compact round close button of a card.
QAbstractButton* roundCloseButton(const QString& key, std::function<void()> onClose,
                                  QWidget* parent) {
    auto* close = new QToolButton(parent);
    framework::setKey(close, key);
    close->setToolTip(QStringLiteral("বন্ধ করুন"));
    close->setIcon(panelIcon(PanelIcon::close, kSlate));
    close->setAutoRaise(true);
    close->setFixedSize(30, 30);
    close->setCursor(Qt::PointingHandCursor);
    // Without a focus policy, a click on the button leaves the keyboard focus where it was.
    close->setFocusPolicy(Qt::NoFocus);
    QObject::connect(close, &QToolButton::clicked, close, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    return close;
}

// The pill's inner margin and the room its shadow takes around it.
constexpr int kPillPadLeft = 10;
constexpr int kPillPadRight = 12;
constexpr int kPillPadVertical = 8;
// Used on the left, on the right and on top; below the pill the shadow gets 3 pixels because it is
// painted shifted downwards.
constexpr int kPillShadowSide = 2;
constexpr int kPillShadowBelow = 3;
constexpr int kPillIconSize = 17;
constexpr int kPillSpinnerSize = 16;
constexpr int kPillGap = 6;

// The shapes are given on a 17-unit grid and scaled to the box width, so at the pill's icon size
// one unit is one pixel. An unknown name draws a plain dot, which keeps the pill's layout
// unchanged.
void paintPillGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& colour) {
    // Pen, brush and render hint are changed below; saving here and restoring at the end keeps
    // them from leaking into the caller's painting.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double x = box.x();
    const double y = box.y();
    const double s = box.width() / 17.0;
    // Maps a grid point into the box, so that the shapes below can use grid units alone.
    auto at = [&](double px, double py) { return QPointF(x + px * s, y + py * s); };
    if (name == QLatin1String("map")) {
        QPainterPath fold;
        fold.moveTo(at(1.5, 4));
        fold.lineTo(at(6, 2));
        fold.lineTo(at(11, 4));
        fold.lineTo(at(15.5, 2));
        fold.lineTo(at(15.5, 13));
        fold.lineTo(at(11, 15));
        fold.lineTo(at(6, 13));
        fold.lineTo(at(1.5, 15));
        fold.closeSubpath();
        p.drawPath(fold);
        p.drawLine(at(6, 2), at(6, 13));
        p.drawLine(at(11, 4), at(11, 15));
    } else if (name == QLatin1String("scale")) {
        p.drawRoundedRect(QRectF(at(1.5, 5), at(15.5, 12)), 1.5 * s, 1.5 * s);
        // Five ruler marks at 4, 6.5, 9, 11.5 and 14; those with an even index are the longer
        // ones.
        for (int i = 0; i < 5; ++i) {
            const double tx = 4 + i * 2.5;
            p.drawLine(at(tx, 5), at(tx, i % 2 == 0 ? 8.5 : 7));
        }
    } else if (name == QLatin1String("target")) {
        p.drawEllipse(QRectF(at(3, 3), at(14, 14)));
        // The four cross lines run from outside the circle to a little inside it and leave the
        // centre open.
        p.drawLine(at(8.5, 0.5), at(8.5, 5));
        p.drawLine(at(8.5, 12), at(8.5, 16.5));
        p.drawLine(at(0.5, 8.5), at(5, 8.5));
        p.drawLine(at(12, 8.5), at(16.5, 8.5));
    } else if (name == QLatin1String("layers")) {
        QPainterPath top;
        top.moveTo(at(8.5, 2));
        top.lineTo(at(15.5, 6));
        top.lineTo(at(8.5, 10));
        top.lineTo(at(1.5, 6));
        top.closeSubpath();
        p.drawPath(top);
        QPainterPath under;
        under.moveTo(at(1.5, 9.5));
        under.lineTo(at(8.5, 13.5));
        under.lineTo(at(15.5, 9.5));
        p.drawPath(under);
    } else if (name == QLatin1String("upload")) {
        p.drawLine(at(8.5, 2), at(8.5, 11));
        p.drawLine(at(5, 5.5), at(8.5, 2));
        p.drawLine(at(12, 5.5), at(8.5, 2));
        QPainterPath tray;
        tray.moveTo(at(2, 10.5));
        tray.lineTo(at(2, 15));
        tray.lineTo(at(15, 15));
        tray.lineTo(at(15, 10.5));
        p.drawPath(tray);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(box.center(), 3 * s, 3 * s);
    }
    p.restore();
}

// A button or mode chip of a tool card stands this far after what comes before it.
constexpr int kActionGap = 4;

// A running command's message shows this many lines at most; the card stays one slim row over
// the canvas.
constexpr int kStatusLines = 2;

// A word-wrapped label that shows at most `kStatusLines` lines; what does not fit ends in an
// ellipsis. Its text stays whole.
class StatusLinesLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    // Replaces QLabel's own painting, so only the plain text, the font and the text colour are
    // taken from the label. The text is laid out afresh on each paint, and so follows the current
    // width.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics(font());
        QTextLayout layout(text(), font());
        layout.beginLayout();
        std::vector<QTextLine> lines;
        // One line more than is shown gets laid out: that is enough to know whether text is left
        // over, without wrapping a long message to its end.
        while (lines.size() < static_cast<std::size_t>(kStatusLines) + 1) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // The width must be set before the line's start and length are read, as this is the
            // call that fills the line with text.
            line.setLineWidth(width());
            lines.push_back(line);
        }
        layout.endLayout();
        const int shown = std::min<int>(kStatusLines, static_cast<int>(lines.size()));
        for (int i = 0; i < shown; ++i) {
            const QTextLine& line = lines[static_cast<std::size_t>(i)];
            QString part = text().mid(line.textStart(), line.textLength());
            // When a third line exists, the second is drawn from its own start through to the end
            // of the whole text and elided. Eliding just the wrapped piece would find that it fits
            // and show no ellipsis.
            if (i == kStatusLines - 1 && static_cast<int>(lines.size()) > kStatusLines)
                part = metrics.elidedText(text().mid(line.textStart()), Qt::ElideRight, width());
            // drawText takes the baseline, hence the ascent is added to the top of each row.
            painter.drawText(QPointF(0, i * metrics.lineSpacing() + metrics.ascent()),
                             part.trimmed());
        }
    }
};

}  // namespace

// ---- buttons and chips ----

CadToolCardButton::CadToolCardButton(const QString& key, const QString& label, const QString& icon,
                                     std::function<void()> onPress, QWidget* parent)
    : QPushButton(label, parent) {
    framework::setKey(this, key);
    // An unknown icon name leaves a button with its label only.
    if (const auto glyph = iconNamed(icon)) {
        setIcon(panelIcon(*glyph, Qt::white));
        setIconSize(QSize(16, 16));
    }
    setFont(weighted(font(), 13, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                 "border-radius:10px;padding:6px 10px;}"
                                 "QPushButton:pressed{background:#0B2B23;}"
                                 "QPushButton:disabled{background:%2;}")
                      .arg(kGreen.name(), kGrey.name()));
    // The button stays enabled when it has no handler; a press then does nothing.
    connect(this, &QPushButton::clicked, this, [onPress = std::move(onPress)] {
        if (onPress) onPress();
    });
}

CadModeChip::CadModeChip(const QString& key, const QString& label, bool active,
                         std::function<void()> onTap, QWidget* parent)
    : QPushButton(label, parent), active_(active) {
    framework::setKey(this, key);
    setCheckable(true);
    setChecked(active);
    setFont(weighted(font(), 12, QFont::ExtraBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    const double now = active ? 1.0 : 0.0;
    // Starts from the level remembered for this key, so the first paint shows the old look and the
    // glide brings it to the present one. With equal levels the glide does nothing.
    level_ = lastShownLevel(key, now);
    glideLevel(this, level_, now, [this](double level) {
        level_ = level;
        update();
    });
    // A click flips Qt's checked flag, but the painting follows level_ alone. The colours change
    // when the owner builds the chip again with another active value.
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

QSize CadModeChip::sizeHint() const {
    const QFontMetrics metrics(font());
    // Leaves 12 pixels on either side of the text and 5 above and below.
    return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 10};
}

void CadModeChip::paintEvent(QPaintEvent*) {
    // Active: orange with dark orange words; inactive: cyan with teal words.
    const QColor fill = blended(QColor(0xCF, 0xFA, 0xFE), QColor(0xFF, 0xED, 0xD5), level_);
    const QColor ink = blended(QColor(0x0E, 0x74, 0x90), QColor(0xC2, 0x41, 0x0C), level_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect());
    // Half the height makes a full pill; the cap of 20 takes effect only in a chip taller than 40
    // pixels.
    const double radius = std::min(20.0, body.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? ink.lighter(250) : fill);
    painter.drawRoundedRect(body, radius, radius);
    painter.setFont(font());
    painter.setPen(ink);
    painter.drawText(body, Qt::AlignCenter, text());
}

// ---- the tool card ----

CadToolCard::CadToolCard(CadToolCardSpec spec, QWidget* parent) : QFrame(parent) {
    // The same key goes into the stylesheet below as an id selector and serves as the prefix for
    // the kicker and message keys, so it has to be a valid stylesheet name.
    framework::setKey(this, spec.key);
    // The id keeps the border and background on the card itself. A bare QFrame rule would also
    // match the labels inside, because QLabel derives from QFrame.
    setStyleSheet(QStringLiteral("QFrame#%1{background:white;border:1px solid %2;"
                                 "border-radius:14px;}QLabel{background:none;border:none;}")
                      .arg(spec.key, kHairline.name()));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(15, 27, 45, 28));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 8, 8);
    // Each gap is set where it falls: the actions sit close together, 4 apart.
    row->setSpacing(0);

    auto* tile = new QLabel(this);
    tile->setFixedSize(32, 32);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;").arg(kPaleGreen.name()));
    // Without a known icon the tile stays as an empty square, so the words begin at the same place
    // on every card.
    if (const auto glyph = iconNamed(spec.icon))
        tile->setPixmap(panelIcon(*glyph, kGreen).pixmap(18, 18));
    row->addWidget(tile);
    row->addSpacing(8);

    auto* words = new QVBoxLayout();
    words->setSpacing(1);
    auto* kicker = new QLabel(spec.kicker, this);
    framework::setKey(kicker, spec.key + QStringLiteral("-kicker"));
    kicker->setFont(weighted(font(), 10.5, QFont::ExtraBold));
    kicker->setStyleSheet(QStringLiteral("color:%1;").arg(kGreen.name()));
    words->addWidget(kicker);
    status_ = new StatusLinesLabel(spec.status, this);
    framework::setKey(status_, spec.key + QStringLiteral("-message"));
    status_->setFont(weighted(font(), 12.5, QFont::DemiBold));
    status_->setStyleSheet(QStringLiteral("color:%1;").arg(kNavy.name()));
    status_->setWordWrap(true);
    // A low minimum lets the message give way to the actions on a narrow card; text that no longer
    // fits in two lines is then elided.
    status_->setMinimumWidth(60);
    // The cap matches the two lines that the label paints, plus 2 pixels to spare. Without it, the
    // size hint of the full wrapped text could make the card taller.
    status_->setMaximumHeight(status_->fontMetrics().lineSpacing() * kStatusLines + 2);
    status_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    words->addWidget(status_);
    row->addLayout(words, 1);

    for (QWidget* action : spec.actions) {
        // A null action is skipped before its gap is added, so callers can pass optional buttons
        // without leaving a hole.
        if (!action) continue;
        // The card becomes the parent and from then on deletes the action.
        action->setParent(this);
        row->addSpacing(kActionGap);
        row->addWidget(action);
    }
    // The spec was taken by value, so its callback can be moved into the button.
    close_ = roundCloseButton(spec.closeKey, std::move(spec.onClose), this);
    row->addSpacing(8);
    row->addWidget(close_);
}

// ---- swatches ----

const std::vector<QString>& swatchColours() {
    // The entries must stay in lower case: the row lowers the selected colour and then compares
    // the strings exactly.
    static const std::vector<QString> colours = {
        QStringLiteral("#1e3a8a"), QStringLiteral("#0f172a"), QStringLiteral("#475569"),
        QStringLiteral("#ef4444"), QStringLiteral("#f97316"), QStringLiteral("#d97706"),
        QStringLiteral("#16a34a"), QStringLiteral("#0891b2"), QStringLiteral("#2563eb"),
        QStringLiteral("#7c3aed"), QStringLiteral("#db2777"), QStringLiteral("#ffffff")};
    return colours;
}

namespace {

constexpr int kSwatch = 30;
constexpr int kSwatchGap = 8;

class Swatch : public QAbstractButton {
  public:
    Swatch(const QString& colour, bool selected, QWidget* parent)
        : QAbstractButton(parent), selected_(selected) {
        const auto parsed = parseCssColor(colour.toStdString());
        // A text that does not parse as a colour falls back to navy, so the swatch is still
        // visible.
        fill_ = parsed ? QColor::fromRgba(*parsed) : kNavy;
        setFixedSize(kSwatch, kSwatch);
        setCursor(Qt::PointingHandCursor);
        setToolTip(colour);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double ring = selected_ ? 3 : 1;
        // The pen is centred on the outline, so the circle is drawn in by half the ring's width. A
        // 3-pixel ring moves it in by 1.5, and its outer edge touches the 30-pixel square without
        // being clipped.
        const QRectF circle = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
        painter.setBrush(fill_);
        painter.setPen(QPen(selected_ ? kGreen : kHairline, ring));
        painter.drawEllipse(circle);
    }

  private:
    QColor fill_;
    bool selected_;
};

}  // namespace

ColourSwatchRow::ColourSwatchRow(std::optional<QString> selected,
                                 std::function<void(const QString&)> onSelect,
                                 const QString& keyPrefix, QWidget* parent)
    : QWidget(parent) {
    // Colours may arrive in capitals, for example #EF4444, and would otherwise match no swatch.
    if (selected) selected = selected->toLower();
    for (const QString& colour : swatchColours()) {
        const bool isSelected = selected && *selected == colour;
        // Set only on a match, so a colour outside the palette rings nothing and ringed() returns
        // nullopt.
        if (isSelected) selected_ = colour;
        auto* swatch = new Swatch(colour, isSelected, this);
        framework::setKey(swatch, keyPrefix + QStringLiteral("-") + colour);
        // Each swatch holds its own copy of the callback and of its colour, since the loop
        // variable is gone when it is clicked.
        connect(swatch, &QAbstractButton::clicked, this, [onSelect, colour] {
            if (onSelect) onSelect(colour);
        });
        swatches_.push_back(swatch);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Gives the swatches their places before any resize event arrives; otherwise they would all
    // lie at the origin.
    place(sizeHint().width());
}

std::optional<QString> ColourSwatchRow::ringed() const {
    return selected_;
}

int ColourSwatchRow::heightForWidth(int width) const {
    // The last swatch in a row needs no gap after it, so one gap is added to the width before
    // dividing. At 220 wide, 228 / 38 gives 6 per row; a width too small for one swatch still
    // counts as 1.
    const int perRow = std::max(1, (width + kSwatchGap) / (kSwatch + kSwatchGap));
    // Rounds up, so a partly filled row counts in full: 12 swatches at 6 per row take 2 rows and
    // 68 pixels, at 5 per row 3 rows and 106 pixels.
    const int rows = (static_cast<int>(swatches_.size()) + perRow - 1) / perRow;
    return rows * kSwatch + std::max(0, rows - 1) * kSwatchGap;
}

QSize ColourSwatchRow::sizeHint() const {
    // Six to a row unless there is more room.
    const int width = 6 * kSwatch + 5 * kSwatchGap;
    return {width, heightForWidth(width)};
}

void ColourSwatchRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(event->size().width());
}

void ColourSwatchRow::place(int width) {
    // The same division as in heightForWidth; if the two differed, the last rows would fall
    // outside the reported height.
    const int perRow = std::max(1, (width + kSwatchGap) / (kSwatch + kSwatchGap));
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        const int column = static_cast<int>(i) % perRow;
        const int line = static_cast<int>(i) / perRow;
        swatches_[i]->move(column * (kSwatch + kSwatchGap), line * (kSwatch + kSwatchGap));
    }
}

// ---- pin chips ----

PinToggleChip::PinToggleChip(const QString& key, const QString& label, bool ticked,
                             std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), ticked_(ticked) {
    framework::setKey(this, key);
    setText(label);
    setCheckable(true);
    setChecked(ticked);
    setFont(weighted(font(), 12.5, QFont::Bold));
    const double now = ticked ? 1.0 : 0.0;
    // Works as in the mode chip: begin at the remembered level and glide to the present one.
    level_ = lastShownLevel(key, now);
    glideLevel(this, level_, now, [this](double level) {
        level_ = level;
        update();
    });
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

QSize PinToggleChip::sizeHint() const {
    const QFontMetrics metrics(font());
    // From left to right: a margin of 12, the 17-pixel box, a gap of 5, the text and a margin of
    // 14. The paint routine places the box and text by the same numbers.
    return {12 + 17 + 5 + metrics.horizontalAdvance(text()) + 14,
            std::max(32, metrics.height() + 14)};
}

void PinToggleChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor ring = kGreen;
    ring.setAlphaF(0.5);
    painter.setPen(QPen(blended(kHairline, ring, level_), 1));
    painter.setBrush(blended(QColor(Qt::white), kPaleGreen, level_));
    painter.drawRoundedRect(body, std::min(20.0, body.height() / 2),
                            std::min(20.0, body.height() / 2));
    // The box, ticked or empty: the icon font's 17 px check box glyphs.
    static const ToolIcon kTickedBox{0xE834, "check_box"};
    static const ToolIcon kEmptyBox{0xE835, "check_box_outline_blank"};
    const QRectF box(12, (height() - 17) / 2.0, 17, 17);
    // The box switches between ticked and empty at once; only its colour follows the glide.
    paintFontIcon(painter, ticked_ ? kTickedBox : kEmptyBox, box, blended(kGrey, kGreen, level_));
    painter.setPen(blended(kNavy, kGreen, level_));
    painter.setFont(font());
    painter.drawText(QRectF(box.right() + 5, 0, width() - box.right() - 5, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- command tiles ----

CadCommandCard::CadCommandCard(CadCommand command, std::function<void()> onTap, int windowWidth,
                               QWidget* parent)
    : QAbstractButton(parent), command_(std::move(command)), windowWidth_(windowWidth) {
    framework::setKey(this, QStringLiteral("cad-card-") + command_.id);
    setText(command_.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // The command and the window width are already stored by the initialiser list, and sizeHint
    // reads the width. The size is then fixed, so a changed window width needs a new tile.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

double CadCommandCard::widthFor(int windowWidth) {
    // Splits the window width, counted up to 560 and less 50 pixels, into four equal parts: 400
    // gives 87.5, and 560 or more gives 127.5.
    return (std::min(windowWidth, 560) - 50) / 4.0;
}

QSize CadCommandCard::sizeHint() const {
    // Rounded down, so that four tiles side by side never take more than the width that was
    // divided.
    return {static_cast<int>(std::floor(widthFor(windowWidth_))), 62};
}

void CadCommandCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(isDown() ? kGreen : kHairline, 1));
    painter.setBrush(isDown() ? kPaleGreen : QColor(Qt::white));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QFont label = weighted(font(), 11.5, QFont::Bold);
    const QFont sub = weighted(font(), 9.5, QFont::DemiBold);
    const QFontMetrics labelMetrics(label);
    const QFontMetrics subMetrics(sub);
    const int lines = labelMetrics.height() + (command_.subLabel ? subMetrics.height() : 0);
    // Centres the block of icon, 3-pixel gap and text lines. With a label 16 high and a second
    // line of 13, the block is 51 high and starts 5 pixels down in the 62-pixel tile.
    int y = (height() - (19 + 3 + lines)) / 2;
    const QRect iconBox((width() - 19) / 2, y, 19, 19);
    // The panel's own glyphs come first and the icon font second. If neither knows the name,
    // nothing is drawn, but the icon's space is kept and the label does not move.
    if (const auto glyph = iconNamed(command_.icon)) {
        panelIcon(*glyph, kGreen).paint(&painter, iconBox);
    } else if (isNamedIconSign(command_.icon)) {
        // Any other tile shows its glyph of the icon font, by name.
        const QByteArray name = command_.icon.toLatin1();
        // The byte array is a local variable, so the pointer stays valid for the whole call.
        namedFontIcon(name.constData(), kGreen, 19).paint(&painter, iconBox);
    }
    y += 19 + 3;
    painter.setFont(label);
    painter.setPen(kNavy);
    painter.drawText(QRect(4, y, width() - 8, labelMetrics.height()), Qt::AlignCenter,
                     labelMetrics.elidedText(command_.label, Qt::ElideRight, width() - 8));
    if (command_.subLabel) {
        y += labelMetrics.height();
        painter.setFont(sub);
        painter.setPen(kGrey);
        painter.drawText(QRect(4, y, width() - 8, subMetrics.height()), Qt::AlignCenter,
                         subMetrics.elidedText(*command_.subLabel, Qt::ElideRight, width() - 8));
    }
}

// ---- floating sheet ----

FloatingToolSheet::FloatingToolSheet(const QString& key, QWidget* content, const QColor& border,
                                     QWidget* parent)
    : QFrame(parent), border_(border) {
    framework::setKey(this, key);
    // The corners outside the rounded shape are left unpainted and must show what lies behind the
    // sheet.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(15, 27, 45, 40));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    // Adding the content to the layout makes the sheet its parent. Null content gives an empty
    // sheet.
    if (content) column->addWidget(content);
}

int FloatingToolSheet::widthFor(int windowWidth) {
    // 94 percent of the window, at most 448 pixels: a window of 400 gives 376, and the cap takes
    // over from about 477 upwards.
    return static_cast<int>(std::min(0.94 * windowWidth, 448.0));
}

void FloatingToolSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border_, 1));
    painter.setBrush(QColor(255, 255, 255, 247));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

// ---- hint bar and finish ----

FinishButton::FinishButton(std::function<void()> onPress, bool enabled, const QString& key,
                           QWidget* parent)
    : QPushButton(QStringLiteral("শেষ করুন"), parent) {
    framework::setKey(this, key);
    setIcon(panelIcon(PanelIcon::check, Qt::white));
    setIconSize(QSize(16, 16));
    // Only the weight is changed here; the size stays the one the button inherits.
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    setFont(bold);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                 "border-radius:10px;padding:6px 10px;}"
                                 "QPushButton:disabled{background:%2;color:white;}")
                      .arg(kGreen.name(), kGrey.name()));
    // The enabled state comes from the caller alone, so a button without a handler can look active
    // and still do nothing.
    setEnabled(enabled);
    connect(this, &QPushButton::clicked, this, [this, onPress = std::move(onPress)] {
        if (isEnabled() && onPress) onPress();
    });
}

ToolHintBar::ToolHintBar(const QString& key, const QString& text, std::vector<QWidget*> trailing,
                         QWidget* parent)
    : QFrame(parent) {
    framework::setKey(this, key);
    setStyleSheet(QStringLiteral("QFrame#%1{background:white;border:1px solid %2;"
                                 "border-radius:14px;}QLabel{background:none;border:none;}")
                      .arg(key, kHairline.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    text_ = new QLabel(text, this);
    framework::setKey(text_, key + QStringLiteral("-message"));
    text_->setFont(weighted(font(), 12.5, QFont::Normal));
    text_->setStyleSheet(QStringLiteral("color:%1;").arg(kSlate.name()));
    text_->setWordWrap(true);
    // The stretch gives spare width to the text and keeps the trailing widgets at the right edge.
    row->addWidget(text_, 1);
    for (QWidget* element : trailing) {
        // Null entries are skipped; the others become children of the bar, which then owns them.
        if (!element) continue;
        element->setParent(this);
        row->addWidget(element);
    }
}

// ---- plain card ----

PanelCard::PanelCard(const QString& key, QWidget* child, QMargins margin, QWidget* parent)
    : QFrame(parent) {
    // The stylesheet selects the card by its name, and an id selector cannot be empty, so a card
    // without a key gets a stand-by name.
    const QString name = key.isEmpty() ? QStringLiteral("panel-card") : key;
    framework::setKey(this, name);
    setStyleSheet(QStringLiteral("QFrame#%1{background:white;border:1px solid %2;"
                                 "border-radius:18px;}")
                      .arg(name, kHairline.name()));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(15, 27, 45, 38));
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 6);
    setGraphicsEffect(shadow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin);
    // Must come after the layout is created, since setChild adds to it.
    setChild(child);
}

// Appends to the column, so a child added before stays above the new one. Null is ignored, which
// lets a card be built first and filled later.
void PanelCard::setChild(QWidget* child) {
    if (child) layout()->addWidget(child);
}

// ---- pills ----

ToolPill::ToolPill(ToolPillSpec spec, QWidget* parent)
    : QAbstractButton(parent), spec_(std::move(spec)) {
    framework::setKey(this, spec_.key);
    setText(spec_.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!spec_.tooltip.isEmpty()) setToolTip(spec_.tooltip);
    spin_ = new QTimer(this);
    // A 30-degree step every 60 ms makes a full turn in 12 ticks, or 720 ms.
    spin_->setInterval(60);
    connect(spin_, &QTimer::timeout, this, [this] {
        spinAngle_ = (spinAngle_ + 30) % 360;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Disabled while busy already; checked again because a tap may be queued behind the
        // change that made the pill busy.
        if (spec_.busy || !available_) return;
        if (spec_.onTap) spec_.onTap();
    });
    // Comes last because it needs the timer; it also sets the enabled state for the first time.
    setBusy(spec_.busy);
}

ToolPill::~ToolPill() = default;

void ToolPill::setBadge(std::optional<QString> badge) {
    // An unchanged badge returns early and saves a layout pass.
    if (badge == spec_.badge) return;
    spec_.badge = std::move(badge);
    // The badge is part of the size hint, so the layout has to ask for the size again; a repaint
    // alone would leave the pill at its old width.
    updateGeometry();
    update();
}

void ToolPill::setBusy(bool busy) {
    spec_.busy = busy;
    if (busy) {
        // A timer that is already running is left alone, as starting it again would restart its
        // interval and make the spinner hesitate.
        if (!spin_->isActive()) spin_->start();
    } else {
        spin_->stop();
        // The next busy spell then begins from the same position.
        spinAngle_ = 0;
    }
    applyEnabled();
    update();
}

void ToolPill::setAvailable(bool available) {
    available_ = available;
    applyEnabled();
}

void ToolPill::applyEnabled() {
    // The one place that combines availability, the busy state and the presence of a handler.
    // Setters change their own flag and call this, so the end of a busy spell cannot enable a pill
    // that is unavailable.
    setEnabled(available_ && !spec_.busy && spec_.onTap != nullptr);
}

QFont ToolPill::labelFont() const {
    return weighted(this->font(), 12.5, QFont::Bold);
}

QFont ToolPill::badgeFont() const {
    return weighted(this->font(), 10.5, QFont::ExtraBold);
}

QSize ToolPill::sizeHint() const {
    const QFontMetrics label(labelFont());
    // Adds the parts in the order they are painted. A label 60 wide without a badge needs 10 + 17
    // + 6 + 60 + 12 = 105, and the shadow room on both sides makes it 109.
    int width = kPillPadLeft + kPillIconSize + kPillGap + label.horizontalAdvance(spec_.label) +
                kPillPadRight;
    int content = std::max(kPillIconSize, label.height());
    if (spec_.badge) {
        const QFontMetrics badge(badgeFont());
        // The tag is its text plus 12 pixels of padding, set off by one gap; the paint routine
        // repeats these numbers.
        width += kPillGap + badge.horizontalAdvance(*spec_.badge) + 12;
        content = std::max(content, badge.height() + 2);
    }
    return {width + 2 * kPillShadowSide,
            content + 2 * kPillPadVertical + kPillShadowSide + kPillShadowBelow};
}

void ToolPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(kPillShadowSide, kPillShadowSide, -kPillShadowSide,
                                                -kPillShadowBelow);
    const double radius = pill.height() / 2.0;
    // A busy pill is disabled as well but keeps its accent colour, so it reads as working and not
    // as unavailable.
    const bool muted = !isEnabled() && !spec_.busy;
    const QColor accent = muted ? QColor(0x94, 0xA3, 0xB8) : spec_.accent;

    // A light navy shadow a little below the pill.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kNavy.red(), kNavy.green(), kNavy.blue(), 28));
    // The shift of 1.5 stays within the 3 pixels kept free below the pill, so the shadow is not
    // cut off.
    p.drawRoundedRect(pill.translated(0, 1.5), radius, radius);
    p.setBrush(isDown() ? QColor(0xF1, 0xF5, 0xF9) : QColor(Qt::white));
    QColor ring = accent;
    ring.setAlphaF(0.35);
    p.setPen(QPen(ring, 1));
    p.drawRoundedRect(pill, radius, radius);

    double x = pill.left() + kPillPadLeft;
    const double mid = pill.center().y();
    if (spec_.busy) {
        QPen arc(accent, 2);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        p.setBrush(Qt::NoBrush);
        // The arc's box is 1 pixel smaller on each side than the 16-pixel spinner, because half of
        // the 2-pixel pen falls outside it.
        const QRectF box(x + (kPillIconSize - kPillSpinnerSize) / 2.0 + 1,
                         mid - kPillSpinnerSize / 2.0 + 1, kPillSpinnerSize - 2,
                         kPillSpinnerSize - 2);
        // Qt counts arcs in sixteenths of a degree, counterclockwise. The negated angle therefore
        // turns the spinner clockwise, and the span of 270 leaves a quarter open.
        p.drawArc(box, -spinAngle_ * 16, 270 * 16);
    } else {
        paintPillGlyph(p, spec_.icon,
                       QRectF(x, mid - kPillIconSize / 2.0, kPillIconSize, kPillIconSize), accent);
    }
    x += kPillIconSize + kPillGap;

    const QFontMetrics label(labelFont());
    p.setFont(labelFont());
    p.setPen(muted ? QColor(0x94, 0xA3, 0xB8) : kNavy);
    const int labelWidth = label.horizontalAdvance(spec_.label);
    // The extra pixel keeps rounding from cutting the last letter; the position still advances by
    // the measured width alone.
    p.drawText(QRectF(x, pill.top(), labelWidth + 1, pill.height()), Qt::AlignVCenter, spec_.label);
    x += labelWidth;

    if (spec_.badge) {
        x += kPillGap;
        const QFontMetrics badge(badgeFont());
        const QRectF tag(x, mid - (badge.height() + 2) / 2.0,
                         badge.horizontalAdvance(*spec_.badge) + 12, badge.height() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(tag, 10, 10);
        p.setFont(badgeFont());
        p.setPen(Qt::white);
        p.drawText(tag, Qt::AlignCenter, *spec_.badge);
    }
}

}  // namespace quillmark::freeform::kit
