/*
 * Draws and lays out a symbol tile, with its name wrapping and symbol painting kept as free
 * functions that need no widget. The tile holds its look as a colour and a selected flag; a setter
 * that really changes one schedules a repaint, and paintEvent then redraws everything from these
 * fields. The same two-line limit drives both the wrapping and the fixed height, so the two must
 * change together. The tile keeps a reference to its symbol definition, not a copy, so the
 * definition has to outlive the tile.
 */
#include "primer_measure/style/symbol_tile.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <utility>

namespace quillmark::primer {

namespace {

const QColor kSelectedBorder(0x4F, 0x46, 0xE5);
const QColor kSelectedFill(0xEE, 0xF0, 0xFF);
const QColor kTileBorder(0xE2, 0xE8, 0xF0);
constexpr int kPad = 6;
constexpr int kNameGap = 4;
constexpr int kNameLines = 2;

QFont boldOf(QFont font) {
    font.setBold(true);
    return font;
}

}  // namespace

// Lays the name out line by line until the text or the permitted number of lines runs out. An
// empty name or a width of zero or less gives an empty list.
QStringList symbolTileNameLines(const QString& name, const QFont& font, int width) {
    QStringList lines;
    if (name.isEmpty() || width <= 0) return lines;
    QTextLayout layout(name, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's start and length are read, because it decides
        // how many characters the line takes.
        line.setLineWidth(width);
        // True once one line is stored, so this second line is the last. Leaving the loop here
        // still reaches endLayout below.
        if (lines.size() + 1 == kNameLines) {
            // The last line takes the rest of the name, cut with an ellipsis when it runs over.
            const QString rest = name.mid(line.textStart()).trimmed();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << name.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void paintSymbolShape(QPainter& painter, const SymbolDefinition& definition, const QRectF& box,
                      const QColor& colour) {
    // The unit square spans −1..1; it keeps a margin inside the box for the strokes.
    const double r = std::min(box.width(), box.height()) / 2 * 0.82;
    if (r <= 0) return;
    const MeasurePoint centre{box.center().x(), box.center().y()};
    QPen pen(colour);
    pen.setWidthF(0.1 * r);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    for (const SymbolPart& part : definition.parts) {
        const std::vector<MeasurePoint> points = placeSymbolShape(part, centre, r, 0);
        if (points.empty()) continue;
        QPainterPath path(QPointF(points.front().first, points.front().second));
        for (std::size_t i = 1; i < points.size(); ++i) {
            path.lineTo(points[i].first, points[i].second);
        }
        // A filled part is closed even when it isn't marked as closed; an unfilled one keeps its
        // gap unless it asks to be closed.
        if (part.closed || part.filled) path.closeSubpath();
        if (part.filled) {
            // With the winding rule, places where a part's outline overlaps itself in the same
            // direction stay filled, where the odd-even default would leave holes.
            path.setFillRule(Qt::WindingFill);
            painter.fillPath(path, colour);
        } else {
            painter.strokePath(path, pen);
        }
    }
}

SymbolTile::SymbolTile(const SymbolDefinition& definition, const QColor& colour, bool selected,
                       std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), definition_(definition), colour_(colour), selected_(selected) {
    setText(QString::fromStdString(definition.label));
    setToolTip(QString::fromUtf8("চিহ্ন: ") + text());
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(kSymbolTileWidth);
    // The height is taken once from the font the tile has at construction; a later font change
    // does not resize it.
    setFixedHeight(sizeHint().height());
    if (onTap) QObject::connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

void SymbolTile::setColour(const QColor& colour) {
    // An unchanged value returns early, which spares a repaint when a whole catalogue of tiles is
    // updated at once.
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void SymbolTile::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize SymbolTile::sizeHint() const {
    // Room for two lines of the bold name, so that choosing a tile never changes its height and
    // every tile of a row stands as tall as the others.
    return {kSymbolTileWidth, kPad + kSymbolTileSymbolHeight + kNameGap +
                                  kNameLines * QFontMetrics(boldOf(font())).lineSpacing() + kPad};
}

QStringList SymbolTile::nameLines() const {
    QFont nameFont = font();
    nameFont.setBold(selected_);
    // The wrapping width is 74 − 6 = 68, the same as the text rectangle in paintEvent, so a line
    // that fits here also fits when drawn.
    return symbolTileNameLines(text(), nameFont, kSymbolTileWidth - kPad);
}

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the selected border's 1.8, so the thick outline ends at the widget's
    // edge instead of being clipped. Both states share it, which keeps the frame in place when the
    // selection changes.
    const QRectF frame = QRectF(rect()).adjusted(0.9, 0.9, -0.9, -0.9);
    QPen border(selected_ ? kSelectedBorder : kTileBorder);
    border.setWidthF(selected_ ? 1.8 : 1.0);
    painter.setPen(border);
    painter.setBrush(selected_ ? kSelectedFill : QColor(Qt::white));
    painter.drawRoundedRect(frame, 10, 10);

    // The symbol's picture is a square of its height, centred over the name.
    const QRectF symbolBox((width() - kSymbolTileSymbolHeight) / 2.0, kPad, kSymbolTileSymbolHeight,
                           kSymbolTileSymbolHeight);
    paintSymbolShape(painter, definition_, symbolBox, colour_);

    // The font must match the one nameLines measures with, or the breaks and the ellipsis would
    // not suit the drawn text.
    QFont nameFont = font();
    nameFont.setBold(selected_);
    painter.setFont(nameFont);
    painter.setPen(QColor(0x1F, 0x29, 0x37));
    const QFontMetrics metrics(nameFont);
    int top = kPad + kSymbolTileSymbolHeight + kNameGap;
    for (const QString& line : nameLines()) {
        painter.drawText(QRect(kPad / 2, top, width() - kPad, metrics.lineSpacing()),
                         Qt::AlignHCenter | Qt::AlignVCenter, line);
        top += metrics.lineSpacing();
    }
}

}  // namespace quillmark::primer
