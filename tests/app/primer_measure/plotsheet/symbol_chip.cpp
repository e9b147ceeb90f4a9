/*
 * Draws a symbol from its list of line and area parts, and wraps that drawing with a name in a
 * selectable chip. The chip builds the swatch and label as children, paints its own frame behind
 * them and runs a callback on a left click. The swatch ignores the mouse, so a click on the
 * picture reaches the chip.
 */
#include "symbol_chip.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "primer_measure/document/measure_colour_picker.h"

namespace quillmark::primer {

namespace {
const QColor kAccent(0x25, 0x63, 0xEB);
const QColor kLightBorder(0xE2, 0xE8, 0xF0);
const QColor kTint(0xEF, 0xF6, 0xFF);
}  // namespace

// Only the address of the definition is kept, so it must outlive the swatch.
SymbolSwatch::SymbolSwatch(const SymbolDefinition& symbol, const QString& colour, QWidget* parent)
    : QWidget(parent), symbol_(&symbol), colour_(colour) {
    setFixedSize(kSymbolSwatchSide, kSymbolSwatchSide);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolSwatch::setSymbol(const SymbolDefinition& symbol, const QString& colour) {
    // Symbols are compared by id, so an unchanged id and colour cause no repaint and keep the
    // earlier pointer.
    if (symbol.id == symbol_->id && colour == colour_) return;
    symbol_ = &symbol;
    colour_ = colour;
    update();
}

void SymbolSwatch::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = readColourText(colour_);
    // Unit shapes span about −1..1; leave a small margin inside the square.
    const double half = kSymbolSwatchSide / 2.0;
    // With this factor a coordinate of 1 lands at 90% of the side and −1 at 10%, which leaves a
    // tenth free at each edge.
    const double scale = half * 0.8;
    for (const SymbolPart& part : symbol_->parts) {
        if (part.points.empty()) continue;
        QPainterPath path;
        path.moveTo(half + part.points[0].first * scale, half + part.points[0].second * scale);
        for (std::size_t i = 1; i < part.points.size(); ++i) {
            path.lineTo(half + part.points[i].first * scale, half + part.points[i].second * scale);
        }
        // A filled part is closed even if it is not marked so, which makes its outline match the
        // area being filled.
        if (part.closed || part.filled) path.closeSubpath();
        if (part.filled) {
            p.fillPath(path, colour);
        } else {
            p.strokePath(path, QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
}

SymbolChip::SymbolChip(const SymbolDefinition& symbol, const QString& colour, bool selected,
                       std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), selected_(selected), onTap_(std::move(onTap)) {
    framework::setKey(this, QStringLiteral("symbol-chip-") + QString::fromStdString(symbol.id));
    setFixedWidth(kSymbolChipWidth);
    setCursor(Qt::PointingHandCursor);
    const QString name = QString::fromStdString(symbol.label);
    setToolTip(QStringLiteral("চিহ্ন: ") + name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(4);
    auto* swatch = new SymbolSwatch(symbol, colour, this);
    swatch->setObjectName(objectName() + QStringLiteral("-swatch"));
    column->addWidget(swatch, 0, Qt::AlignHCenter);
    auto* label = new QLabel(name, this);
    label->setObjectName(objectName() + QStringLiteral("-name"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(selected);
    // Set before the height limit is computed, because that limit uses the label's metrics and
    // bold text may measure differently.
    label->setFont(font);
    // At most two lines of the name.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(label);
}

void SymbolChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = selected_ ? 1.8 : 1.0;
    // A pen is centred on its path, so the box is inset by half the border, 0.9 for a selected
    // chip, to keep the line inside the widget.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    p.setPen(QPen(selected_ ? kAccent : kLightBorder, border));
    p.setBrush(selected_ ? kTint : QColor(Qt::white));
    p.drawRoundedRect(box, 12, 12);
}

void SymbolChip::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the chip cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && onTap_) {
        // The callback runs from a copy because it may delete this chip, which would destroy
        // onTap_ while it is still executing.
        auto tap = onTap_;
        tap();
    }
}

}  // namespace quillmark::primer
