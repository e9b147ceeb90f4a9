/*
 * Builds the icons and small painted widgets of the road panels: a header, an option chip, an
 * action button and an option tile. Icons start as stroke drawings on a 24-unit grid, which
 * roadBarIcon renders into a pixmap of double density in the colour asked for. The chip, action
 * button and tile take their state in the constructor, pass the tap callback to connectTap and
 * replace the push button's painting with their own. Their size hints ask for the full label,
 * while the small minimum hints let a row squeeze them, and painting then shrinks or shortens the
 * label. Hints and painting have to use the same font and paddings, or labels get cut although the
 * layout gave them the width they asked for.
 */
#include "freeform/roads/road_wizard_elements.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "freeform/partition/palette_tool_button.h"

namespace quillmark::freeform {

namespace {

// Gives the colour as #rrggbb for use in style sheets; this form drops the alpha channel, so a
// translucent colour comes out opaque.
QString colourText(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

// An empty callback is left unconnected, because calling an empty std::function throws. The button
// is also the context object of the connection, so the callback is released with the button.
void connectTap(QPushButton* button, std::function<void()> onTap) {
    if (!onTap) return;
    QObject::connect(button, &QPushButton::clicked, button,
                     [action = std::move(onTap)] { action(); });
}

// Draws the named glyph into a square of side s with the painter's current pen; filled parts take
// the pen's colour too. Names are matched as plain strings, and one that matches no branch ends up
// as a filled dot in the middle.
void drawGlyph(QPainter& p, const QString& name, double s) {
    // Glyph coordinates run from 0 to 24 with y pointing down. At s = 32 one unit is 1.33 pixels,
    // so pt(12, 12) lands on (16, 16), the centre.
    const double u = s / 24.0;
    auto pt = [u](double x, double y) { return QPointF(x * u, y * u); };
    if (name == "add-road") {
        // The add-road sign of the partition palette and the road sheets: a road and a plus.
        paintPaletteIcon(p, PaletteIcon::addRoad, QRectF(0, 0, s, s), p.pen().color());
    } else if (name == "route") {
        p.drawEllipse(pt(4, 16), 2.5 * u, 2.5 * u);
        p.drawEllipse(pt(20, 6), 2.5 * u, 2.5 * u);
        // The curve starts and ends on the rims of the two circles, at x = 4 + 2.5 and x = 20 -
        // 2.5, so no stroke shows inside the rings.
        QPainterPath path(pt(6.5, 16));
        path.cubicTo(pt(14, 16), pt(10, 6), pt(17.5, 6));
        p.drawPath(path);
    } else if (name == "hub") {
        // A junction and the three roads that meet at it.
        p.drawEllipse(pt(12, 12), 3 * u, 3 * u);
        for (const QPointF end : {pt(12, 3.5), pt(4.5, 18.5), pt(19.5, 18.5)}) {
            p.drawEllipse(end, 2 * u, 2 * u);
        }
        // Each spoke begins on the rim of the middle circle and stops about at the rim of its end
        // circle: the upper one runs from y = 12 - 3 = 9 to y = 3.5 + 2 = 5.5. A changed radius
        // needs these ends moved as well.
        p.drawLine(pt(12, 9), pt(12, 5.5));
        p.drawLine(pt(9.6, 13.8), pt(6.2, 17.2));
        p.drawLine(pt(14.4, 13.8), pt(17.8, 17.2));
    } else if (name == "branch") {
        p.drawLine(pt(6, 3), pt(6, 21));
        QPainterPath path(pt(6, 15));
        path.cubicTo(pt(6, 9), pt(18, 12), pt(18, 5));
        p.drawPath(path);
        p.drawEllipse(pt(18, 4), 2 * u, 2 * u);
    } else if (name == "undo" || name == "redo") {
        // Redo is undo mirrored about the middle of the grid, x becoming 24 - x: 4 turns into 20,
        // 15 into 9, 22 into 2. A change to one side of a choice below needs its mirrored value on
        // the other.
        const bool undo = name == "undo";
        QPainterPath path(undo ? pt(4, 9) : pt(20, 9));
        path.lineTo(undo ? pt(15, 9) : pt(9, 9));
        path.cubicTo(undo ? pt(22, 9) : pt(2, 9), undo ? pt(22, 19) : pt(2, 19),
                     undo ? pt(15, 19) : pt(9, 19));
        p.drawPath(path);
        p.drawLine(undo ? pt(4, 9) : pt(20, 9), undo ? pt(8, 5) : pt(16, 5));
        p.drawLine(undo ? pt(4, 9) : pt(20, 9), undo ? pt(8, 13) : pt(16, 13));
    } else if (name == "check" || name == "check-filled") {
        if (name == "check-filled") {
            // The restore brings back the empty brush but comes before the composition mode is
            // changed, so clearing still applies to the check mark below. It also stays set on the
            // painter after the function returns: anything drawn later with the same painter would
            // erase instead of paint.
            p.save();
            p.setBrush(p.pen().color());
            p.drawEllipse(pt(12, 12), 10 * u, 10 * u);
            p.restore();
            // The check is cut out of the disc, so that it shows in whatever lies under the icon
            // (the button's fill) in every colour the disc is drawn in, white included.
            p.setCompositionMode(QPainter::CompositionMode_Clear);
        }
        p.drawPolyline(QPolygonF({pt(6, 12.5), pt(10, 16.5), pt(18, 8)}));
    } else if (name == "close") {
        p.drawLine(pt(6, 6), pt(18, 18));
        p.drawLine(pt(18, 6), pt(6, 18));
    } else if (name == "arrow-forward" || name == "arrow-back") {
        // The back arrow is the forward arrow mirrored in the same way, with tips at x = 20 and x
        // = 4.
        const bool forward = name == "arrow-forward";
        p.drawLine(pt(4, 12), pt(20, 12));
        p.drawLine(forward ? pt(20, 12) : pt(4, 12), forward ? pt(14, 6) : pt(10, 6));
        p.drawLine(forward ? pt(20, 12) : pt(4, 12), forward ? pt(14, 18) : pt(10, 18));
    } else if (name == "shield") {
        QPainterPath path(pt(12, 3));
        path.lineTo(pt(20, 6));
        path.cubicTo(pt(20, 13), pt(17, 18), pt(12, 21));
        path.cubicTo(pt(7, 18), pt(4, 13), pt(4, 6));
        path.closeSubpath();
        p.drawPath(path);
    } else {
        p.save();
        p.setBrush(p.pen().color());
        p.drawEllipse(pt(12, 12), 3 * u, 3 * u);
        p.restore();
    }
}

}  // namespace

// Renders a glyph at twice the logical size so that it stays sharp on dense screens. A size of 16
// gives a 32 by 32 pixmap that still counts as 16 by 16 in layouts.
QIcon roadBarIcon(const QString& name, const QColor& colour, int size) {
    const int scale = 2;
    QPixmap pixmap(size * scale, size * scale);
    // A new pixmap holds undefined pixels, so it has to be filled first. The transparent fill also
    // provides the alpha channel that the cut-out check mark relies on.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is changed further and copied into
        // the icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The stroke is two grid units wide and so grows with the icon: at size 16 it is 2 * 32 /
        // 24 = 2.67 pixmap pixels, or 1.33 logical ones.
        QPen pen(colour, 2.0 * size * scale / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        drawGlyph(painter, name, size * scale);
    }
    // Set only after painting. With the ratio already in place the painter would scale its
    // coordinates by 2 and three quarters of the glyph's square would fall outside the pixmap.
    pixmap.setDevicePixelRatio(scale);
    return QIcon(pixmap);
}

RoadPanelHeader::RoadPanelHeader(const QString& title, const QString& icon,
                                 std::function<void()> onClose, const QString& closeKey,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* iconLabel = new QLabel(this);
    // The close button carries the key itself and the icon a name derived from it; with an empty
    // key both stay unnamed.
    if (!closeKey.isEmpty()) iconLabel->setObjectName(closeKey + QStringLiteral("-icon"));
    iconLabel->setPixmap(roadBarIcon(icon, road_bar_colors::kAccent).pixmap(16, 16));
    row->addWidget(iconLabel);
    fullTitle_ = title;
    title_ = new QLabel(title, this);
    QFont font = title_->font();
    font.setPointSizeF(13.5);
    font.setBold(true);
    title_->setFont(font);
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(colourText(road_bar_colors::kInk)));
    // With the horizontal policy Ignored the label's text has no say in the layout. A long title
    // cannot widen the panel, and replacing the text with a shortened one in elideTitle does not
    // change the width it was measured against.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Plain text keeps a title that contains markup characters from being rendered as rich text.
    title_->setTextFormat(Qt::PlainText);
    row->addWidget(title_, 1);
    close_ = new QPushButton(this);
    if (!closeKey.isEmpty()) close_->setObjectName(closeKey);
    close_->setToolTip(QStringLiteral("বন্ধ করুন"));
    close_->setIcon(roadBarIcon(QStringLiteral("close"), road_bar_colors::kMuted, 18));
    close_->setIconSize(QSize(18, 18));
    close_->setFlat(true);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setFixedSize(30, 30);
    connectTap(close_, std::move(onClose));
    row->addWidget(close_);
}

// Returns the stored title, since the label itself may hold only the shortened text.
QString RoadPanelHeader::title() const {
    return fullTitle_;
}

void RoadPanelHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideTitle();
}

// Always starts from fullTitle_, not from the label's text, so a title that was cut comes back
// whole when the header grows again.
void RoadPanelHeader::elideTitle() {
    // One line: a title longer than its room ends in an ellipsis.
    const int room = std::max(0, title_->width());
    title_->setText(title_->fontMetrics().elidedText(fullTitle_, Qt::ElideRight, room));
    // The full title appears as a tooltip only while it is cut; the empty string removes the
    // tooltip once the title fits.
    title_->setToolTip(title_->text() == fullTitle_ ? QString() : fullTitle_);
}

RoadOptionChip::RoadOptionChip(const QString& label, bool selected, std::function<void()> onTap,
                               const QString& key, QWidget* parent)
    : QPushButton(label, parent), selected_(selected) {
    if (!key.isEmpty()) setObjectName(key);
    setFixedHeight(36);
    // It may be narrower than its label needs: the label then fits itself to the room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    const QString fill =
        selected ? colourText(road_bar_colors::kAccent) : QStringLiteral("#ffffff");
    const QString border =
        selected ? colourText(road_bar_colors::kAccent) : colourText(road_bar_colors::kLine);
    const QString text = selected ? QStringLiteral("#ffffff") : colourText(road_bar_colors::kInk);
    // paintEvent picks the same fill, border and text colours by itself, so a change of look has
    // to be made in both places.
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %3;"
                       " border-radius: 18px; padding: 0 14px; font-size: 12.5pt;"
                       " font-weight: %4; }")
            .arg(fill, border, text, selected ? QStringLiteral("700") : QStringLiteral("500")));
    connectTap(this, std::move(onTap));
}

// The one font used for measuring in sizeHint and labelPointSize and for drawing in paintEvent.
// The selected chip is bolder and therefore may need more width for the same label.
QFont RoadOptionChip::labelFont() const {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPointSizeF(12.5);
    font.setWeight(selected_ ? QFont::Bold : QFont::Medium);
    return font;
}

// Scales the font by the ratio of room to label width. A label 120 px wide in a chip of 100 px has
// 100 - 28 = 72 px, so it is drawn at 12.5 * 72 / 120 = 7.5 points. The room is at least 1, which
// keeps the size above zero, and an empty label has width 0 and never reaches the division.
double RoadOptionChip::labelPointSize() const {
    const QFont font = labelFont();
    const double room = std::max(1, width() - 28);
    const double wide = QFontMetricsF(font).horizontalAdvance(text());
    return wide > room ? font.pointSizeF() * room / wide : font.pointSizeF();
}

QSize RoadOptionChip::sizeHint() const {
    // Room for the whole label at its full size between the chip's 14 px paddings.
    const double label = QFontMetricsF(labelFont()).horizontalAdvance(text());
    // Rounding up plus 2 spare pixels keep a chip at its preferred width from shrinking its label:
    // 61.3 px gives 62 + 28 + 2 = 92, which leaves 64 px of room.
    return {static_cast<int>(std::ceil(label)) + 28 + 2, 36};
}

QSize RoadOptionChip::minimumSizeHint() const {
    // The label scales down to fit, so a narrow row can still hold the chip.
    return {36, 36};
}

void RoadOptionChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(selected_ ? road_bar_colors::kAccent : road_bar_colors::kLine, 1));
    painter.setBrush(selected_ ? road_bar_colors::kAccent : QColor(Qt::white));
    // The half-pixel inset centres the 1 px outline on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // One line: a label too wide for the chip is drawn smaller.
    QFont font = labelFont();
    font.setPointSizeF(labelPointSize());
    painter.setFont(font);
    painter.setPen(selected_ ? QColor(Qt::white) : road_bar_colors::kInk);
    painter.drawText(QRectF(rect()).adjusted(14, 0, -14, 0), Qt::AlignCenter, text());
}

// An explicit colour wins over the default. For a primary button it is the fill under white
// content; otherwise it colours the label and icon on a white button.
RoadActionButton::RoadActionButton(const QString& label, std::function<void()> onTap, bool primary,
                                   const QString& icon, std::optional<QColor> colour,
                                   const QString& key, QWidget* parent)
    : QPushButton(label, parent),
      primary_(primary),
      colour_(colour.value_or(primary ? road_bar_colors::kAccent : road_bar_colors::kInk)) {
    if (!key.isEmpty()) setObjectName(key);
    setFixedHeight(38);
    // It may be narrower than its label needs: the label then fits itself to the room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    const QColor content = primary ? QColor(Qt::white) : colour_;
    if (!icon.isEmpty()) {
        setIcon(roadBarIcon(icon, content));
        setIconSize(QSize(16, 16));
    }
    if (primary) {
        setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; color: #ffffff;"
                                     " border-radius: 10px; padding: 0 12px; font-size: 13pt;"
                                     " font-weight: 700; }")
                          .arg(colourText(colour_)));
    } else {
        setStyleSheet(QStringLiteral("QPushButton { background: #ffffff; border: 1px solid %1;"
                                     " color: %2; border-radius: 10px; padding: 0 12px;"
                                     " font-size: 13pt; font-weight: 600; }")
                          .arg(colourText(road_bar_colors::kLine), colourText(colour_)));
    }
    connectTap(this, std::move(onTap));
}

QFont RoadActionButton::labelFont() const {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPointSizeF(13);
    font.setWeight(primary_ ? QFont::Bold : QFont::DemiBold);
    return font;
}

// Width left for the label after two paddings of 12 px and, with an icon, its 16 px and a gap of
// 6: a 120 px button with an icon has 120 - 24 - 22 = 74. The same figures appear in sizeHint and
// paintEvent and have to change together.
int RoadActionButton::labelRoom() const {
    const int iconRoom = icon().isNull() ? 0 : 16 + 6;
    return std::max(0, width() - 24 - iconRoom);
}

// Unlike the chip, this button keeps its font size and cuts the label; text() still returns the
// whole label.
QString RoadActionButton::shownLabel() const {
    return QFontMetricsF(labelFont()).elidedText(text(), Qt::ElideRight, labelRoom());
}

QSize RoadActionButton::sizeHint() const {
    // Room for the icon and the whole label between the button's 12 px paddings.
    const double label = QFontMetricsF(labelFont()).horizontalAdvance(text());
    const int iconRoom = icon().isNull() ? 0 : 16 + 6;
    return {static_cast<int>(std::ceil(label)) + 24 + iconRoom + 2, 38};
}

QSize RoadActionButton::minimumSizeHint() const {
    // The label gives way to an ellipsis, so a narrow row can still hold the button.
    return {icon().isNull() ? 40 : 56, 38};
}

void RoadActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (primary_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
    } else {
        painter.setPen(QPen(road_bar_colors::kLine, 1));
        painter.setBrush(Qt::white);
    }
    painter.drawRoundedRect(box, 10, 10);

    // Icon and label side by side, centred; the label keeps one line.
    const QFont font = labelFont();
    const QString label = shownLabel();
    const double labelWidth = QFontMetricsF(font).horizontalAdvance(label);
    const bool withIcon = !icon().isNull();
    const double content = labelWidth + (withIcon ? 16 + 6 : 0);
    // Centres icon, gap and label as one block. In a 120 px button with a 50 px label the block is
    // 72 px wide, so the icon starts at 24 and the label at 46.
    double x = (width() - content) / 2;
    if (withIcon) {
        const QPixmap pixmap = icon().pixmap(QSize(16, 16), devicePixelRatioF());
        // The source rectangle is in the pixmap's own pixels, which outnumber the 16 logical ones
        // on a dense screen; using 16 by 16 there would draw just a corner of the icon.
        painter.drawPixmap(QRectF(x, (height() - 16) / 2.0, 16, 16), pixmap, QRectF(pixmap.rect()));
        x += 16 + 6;
    }
    painter.setFont(font);
    painter.setPen(primary_ ? QColor(Qt::white) : colour_);
    // The extra pixel of width keeps rounding from clipping the last letter.
    painter.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     label);
}

RoadOptionTile::RoadOptionTile(const QString& label, const QString& icon, bool enabled,
                               bool selected, std::function<void()> onTap, const QString& key,
                               QWidget* parent)
    : QPushButton(label, parent), selected_(selected) {
    if (!key.isEmpty()) setObjectName(key);
    setFixedHeight(42);
    // It may be narrower than its label needs: the label then fits itself to the room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setIcon(roadBarIcon(icon, selected ? QColor(Qt::white) : road_bar_colors::kAccent));
    setIconSize(QSize(16, 16));
    setEnabled(enabled);
    // paintEvent uses the same colours for enabled and disabled tiles, so this effect is what
    // makes a disabled one look faded. The widget takes ownership of the effect.
    if (!enabled) {
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.35);
        setGraphicsEffect(fade);
    }
    connectTap(this, std::move(onTap));
}

QFont RoadOptionTile::labelFont() const {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPointSizeF(11);
    font.setWeight(selected_ ? QFont::Bold : QFont::DemiBold);
    return font;
}

QSize RoadOptionTile::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    const int label = static_cast<int>(std::ceil(metrics.horizontalAdvance(text())));
    // The tile is never narrower than its icon, even with a short or empty label; the 12 px are 6
    // on either side.
    return {std::max(16, label) + 12, 42};
}

QSize RoadOptionTile::minimumSizeHint() const {
    // The label scales down to fit, so a narrow row can still hold the tile.
    return {16 + 12, 42};
}

void RoadOptionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected_ ? road_bar_colors::kAccent : road_bar_colors::kTileFill);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);

    // The label keeps one line: too wide for the tile, it is drawn smaller.
    QFont font = labelFont();
    const double room = std::max(1, width() - 12);
    const double wide = QFontMetricsF(font).horizontalAdvance(text());
    // Has to happen before the line height is worked out, so that icon and label are centred as a
    // block for the size really drawn.
    if (wide > room) font.setPointSizeF(font.pointSizeF() * room / wide);
    // Line height 1.25 of the font size.
    const double lineHeight = 1.25 * font.pointSizeF() * logicalDpiY() / 72.0;
    constexpr double kIcon = 16;
    constexpr double kGap = 2;
    // Points become pixels through the screen's DPI. At 11 points and 96 DPI the line is 1.25 * 11
    // * 96 / 72 = 18.3 px high, so in a 42 px tile the block starts at (42 - 36.3) / 2 = 2.8.
    const double top = (height() - (kIcon + kGap + lineHeight)) / 2;

    // The icon stands above the label, both centred.
    const QPixmap pixmap = icon().pixmap(QSize(16, 16), devicePixelRatioF());
    painter.drawPixmap(QRectF((width() - kIcon) / 2, top, kIcon, kIcon), pixmap,
                       QRectF(pixmap.rect()));
    painter.setFont(font);
    painter.setPen(selected_ ? QColor(Qt::white) : road_bar_colors::kInk);
    painter.drawText(QRectF(0, top + kIcon + kGap, width(), lineHeight), Qt::AlignCenter, text());
}

}  // namespace quillmark::freeform
