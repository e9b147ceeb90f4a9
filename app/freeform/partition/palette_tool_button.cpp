/*
 * Draws the icon buttons of the palettes and rails, runs their taps, and lays them out in a strip.
 * A button keeps its spec, and one test, enabled and with something to run, governs its tap, its
 * cursor, its muted look and what assistive technology is told. Painting reads the spec each time:
 * box, icon, shrunk label, then badge, with measures and some colours taken from the tone. The
 * rail holds the buttons either in a framed row or in a strip that scrolls sideways, and its
 * layout, size and painting each branch on that look.
 */
#include "freeform/partition/palette_tool_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <cmath>
#include <mutex>

#include "framework/keys.h"
#include "freeform/partition/panel_kit_names.h"

namespace quillmark::freeform {

namespace {

// Muted is the ink of a button that cannot be tapped and slate that of a plain one; the others
// mark danger, warning and selection.
const QColor kMuted{0x8B, 0x98, 0xAC};
const QColor kSlate{0x4A, 0x5A, 0x70};
const QColor kDanger{0xDC, 0x26, 0x26};
const QColor kDangerTint{0xFE, 0xF2, 0xF2};
const QColor kAmber{0xB4, 0x53, 0x09};
const QColor kAmberTint{0xFF, 0xF7, 0xE6};
const QColor kIndigo{0x37, 0x30, 0xA3};
const QColor kViolet{0x4F, 0x46, 0xE5};
const QColor kIndigoTint{0xEE, 0xF0, 0xFF};
const QColor kLightBorder{0xE0, 0xE3, 0xDE};

constexpr double kIconSize = 16;
// Pixels for the palettes' font. The violet tone multiplies it by 0.75 to get points, which is the
// same size at 96 dots per inch.
constexpr double kLabelSize = 9.5;

// What a tone changes: the selected and warning colours, and where the box, icon and label sit.
struct ToneLook {
    QColor selectedInk;
    QColor selectedFill;
    QColor selectedBorder;
    QColor warningFill;
    QColor dangerBorder;
    double inset;        // of the box from the button's edges
    double iconTop;      // from the button's top
    double labelSide;    // of the label from the button's sides
    double labelBottom;  // of the label from the button's bottom
};

const ToneLook& toneLook(ToolButtonTone tone) {
    // Both looks are filled by position, so a field added to ToneLook or moved in it must be
    // matched in both lists. The four numbers are the inset, icon top, label side and label
    // bottom.
    static const ToneLook indigo{kIndigo, kIndigoTint, kViolet, kAmberTint, kDangerTint,
                                 0.7,     5.7,         2.7,     1.7};
    // The rails over the canvas: the palettes' selected and highlighted colours, in their own
    // box and label font.
    static const ToneLook violet{
        kIndigo, kIndigoTint, kViolet, kAmberTint, QColor(0xFE, 0xCA, 0xCA), 1.0, 5.0, 2.0, 1.0};
    // Only violet is tested; whatever else is passed gets the indigo look.
    return tone == ToolButtonTone::violet ? violet : indigo;
}

// Wraps the label at the box's width and compares the resulting height alone. The slack lets a
// label pass that is too tall by a fraction of a line.
bool labelFits(const QFont& font, const QRectF& box, const QString& label, double slack) {
    return QFontMetricsF(font)
               .boundingRect(box, Qt::AlignHCenter | Qt::TextWordWrap, label)
               .height() <= box.height() + slack;
}

// The label's font, shrunk until the label fits its box. The palettes use the panels' Bengali
// font; the rails use the widget's own font at the same size.
QFont labelFont(const PaletteToolButtonSpec& spec, const QWidget& button, const QColor& ink,
                const QRectF& box) {
    if (spec.tone == ToolButtonTone::violet) {
        QFont font = button.font();
        font.setPointSizeF(kLabelSize * 0.75);
        font.setWeight(spec.selected ? QFont::Bold : QFont::Medium);
        // Starts at 7.125 points and goes down in halves. The test is made before the step, so a
        // label that still fails at 4.125 ends at 3.625 and is drawn at that size, fitting or not.
        while (font.pointSizeF() > 4 && !labelFits(font, box, spec.label, 0.5)) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
        }
        return font;
    }
    QFont font = partitionTextStyle(kLabelSize, spec.selected ? 700 : 500, ink).font();
    // Pixel sizes are whole numbers, so the steps 9.5, 9, 8.5 and so on to 6.5 round to 10, 9, 9,
    // 8, 8, 7, 7. A label that never fits keeps the last one, 7 pixels.
    for (double size = kLabelSize; size > 6; size -= 0.5) {
        font.setPixelSize(static_cast<int>(std::lround(size)));
        if (labelFits(font, box, spec.label, 1)) break;
    }
    return font;
}

// The button for assistive technology: a button named by its label, disabled while it cannot
// be tapped, selected while it is the chosen one, whose press taps it at once.
class PaletteToolButtonNode : public QAccessibleWidget {
  public:
    explicit PaletteToolButtonNode(PaletteToolButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Follows the button's own test on top of the widget state, so a button with nothing to
        // run is announced as disabled.
        if (!button()->isActive()) state.disabled = true;
        state.selectable = true;
        state.selected = button()->spec().selected;
        return state;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Press goes in front of the names the base class gives, and is left out while a tap would
        // do nothing.
        if (button()->isActive()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // click() emits the same signal as a mouse press, so the tap runs through the handler
            // set up in the button's constructor. A press on an inactive button is swallowed here
            // and not passed to the base class.
            if (button()->isActive()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    // The cast holds because the constructor accepts nothing but a PaletteToolButton.
    PaletteToolButton* button() const { return static_cast<PaletteToolButton*>(widget()); }
};

// Qt offers objects of other classes here too. Answering null for them leaves them to the other
// factories.
QAccessibleInterface* paletteToolButtonNode(const QString&, QObject* object) {
    auto* button = qobject_cast<PaletteToolButton*>(object);
    return button ? new PaletteToolButtonNode(button) : nullptr;
}

// Before the first button is made: assistive technology keeps the first node it makes for a
// widget.
void installPaletteToolButtonNodes() {
    static std::once_flag installed;
    // The constructor of each button comes through here; the first call installs the factory and
    // later ones do nothing.
    std::call_once(installed, [] { QAccessible::installFactory(paletteToolButtonNode); });
}

}  // namespace

// The shapes are drawn on a 16 by 16 grid and scaled to the box. The scale comes from the width
// alone, so the box is expected to be square: in one 32 wide, grid point (8,8) lands 16 right of
// and 16 below its corner. The move to the corner must come before the scaling, or the offset
// would be scaled as well. The pen's 1.5 is in grid units and grows with the icon.
void paintPaletteIcon(QPainter& painter, PaletteIcon icon, const QRectF& box,
                      const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = box.width() / 16.0;
    painter.translate(box.topLeft());
    painter.scale(s, s);
    QPen pen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
        case PaletteIcon::lock:
            painter.drawRoundedRect(QRectF(3, 7, 10, 7.5), 1.5, 1.5);
            // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock, so 0
            // to 180 * 16 is the upper half of the ellipse.
            painter.drawArc(QRectF(5, 2, 6, 9), 0, 180 * 16);
            break;
        case PaletteIcon::scissors:
            painter.drawEllipse(QRectF(2, 10, 4, 4));
            painter.drawEllipse(QRectF(10, 10, 4, 4));
            painter.drawLine(QPointF(5.5, 10.5), QPointF(12, 2));
            painter.drawLine(QPointF(10.5, 10.5), QPointF(4, 2));
            break;
        case PaletteIcon::mosaic:
            painter.drawRect(QRectF(2, 2, 5, 5));
            painter.drawRect(QRectF(9, 2, 5, 5));
            painter.drawRect(QRectF(2, 9, 5, 5));
            painter.drawRect(QRectF(9, 9, 5, 5));
            break;
        case PaletteIcon::texture:
            painter.drawRect(QRectF(2, 2, 12, 12));
            painter.drawLine(QPointF(2, 8), QPointF(8, 2));
            painter.drawLine(QPointF(2, 14), QPointF(14, 2));
            painter.drawLine(QPointF(8, 14), QPointF(14, 8));
            break;
        case PaletteIcon::addRoad:
            painter.drawLine(QPointF(3, 14), QPointF(5, 2));
            painter.drawLine(QPointF(9, 14), QPointF(7, 2));
            painter.drawLine(QPointF(12.5, 7), QPointF(12.5, 13));
            painter.drawLine(QPointF(9.5, 10), QPointF(15.5, 10));
            break;
        case PaletteIcon::textFields:
            painter.drawLine(QPointF(2, 3), QPointF(10, 3));
            painter.drawLine(QPointF(6, 3), QPointF(6, 13));
            painter.drawLine(QPointF(9, 8), QPointF(14, 8));
            painter.drawLine(QPointF(11.5, 8), QPointF(11.5, 13));
            break;
        case PaletteIcon::ruler:
            painter.drawRect(QRectF(1.5, 5, 13, 6));
            for (double x : {4.0, 7.0, 10.0, 13.0}) {
                painter.drawLine(QPointF(x, 5), QPointF(x, x == 7.0 ? 8.5 : 7.5));
            }
            break;
        case PaletteIcon::spaceBar:
            painter.drawPolyline(
                QPolygonF({QPointF(2, 7), QPointF(2, 11), QPointF(14, 11), QPointF(14, 7)}));
            break;
        // The braces are needed: without them the later case labels would jump past the
        // initialisation of path, which does not compile. The pin below gets its scope from a
        // lambda instead.
        case PaletteIcon::alternateRoute: {
            QPainterPath path;
            path.moveTo(8, 15);
            path.lineTo(8, 8);
            path.cubicTo(8, 5, 4, 5, 3, 2);
            path.moveTo(8, 8);
            path.cubicTo(8, 5, 12, 5, 13, 2);
            painter.drawPath(path);
            break;
        }
        case PaletteIcon::printer:
            painter.drawRect(QRectF(4, 2, 8, 4));
            painter.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
            painter.drawRect(QRectF(4, 10, 8, 4.5));
            break;
        case PaletteIcon::close:
            painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            break;
        case PaletteIcon::addLocation:
            painter.drawPath([] {
                QPainterPath pin;
                pin.moveTo(8, 15);
                pin.cubicTo(3, 9, 3, 7, 3, 6);
                // Unlike drawArc, arcTo takes whole degrees. It starts at 180, the point (3,6)
                // where the curve before it ended, so no joining line appears, and sweeps
                // clockwise over the top to (13,6).
                pin.arcTo(QRectF(3, 1, 10, 10), 180, -180);
                pin.cubicTo(13, 7, 13, 9, 8, 15);
                return pin;
            }());
            painter.drawLine(QPointF(8, 4), QPointF(8, 8));
            painter.drawLine(QPointF(6, 6), QPointF(10, 6));
            break;
    }
    painter.restore();
}

// An icon is either one of the named shapes or a drawing function; an empty function draws
// nothing. The save and restore around the function keep its pen, brush and transform from leaking
// into the label and badge painted afterwards.
void paintToolButtonIcon(QPainter& painter, const ToolButtonIcon& icon, const QRectF& box,
                         const QColor& colour) {
    if (const auto* named = std::get_if<PaletteIcon>(&icon)) {
        paintPaletteIcon(painter, *named, box, colour);
    } else if (const auto& draw = std::get<ToolIconPainter>(icon)) {
        painter.save();
        draw(painter, box, colour);
        painter.restore();
    }
}

PaletteToolButton::PaletteToolButton(PaletteToolButtonSpec spec, QWidget* parent)
    : QAbstractButton(parent), spec_(std::move(spec)) {
    installPaletteToolButtonNodes();
    // The argument was moved into spec_, so everything from here on must read the member.
    framework::setKey(this, spec_.key);
    setText(spec_.label);
    setFixedSize(spec_.width, spec_.height);
    // The enabled state and the cursor are taken from the spec once, here; they do not follow a
    // later change to it.
    setEnabled(isActive());
    setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!spec_.tooltip.isEmpty()) setToolTip(spec_.tooltip);
    setAccessibleName(spec_.label);
    setCheckable(false);
    if (!spec_.takesFocus) setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so this test also guards the call below.
        if (!isActive()) return;
        // A copy: the action may rebuild the strip and with it this button.
        const std::function<void()> tap = spec_.onTap;
        // This stays the last statement, since the button may not be usable once the action has
        // run.
        tap();
    });
}

// Both parts are needed: the partition palette leaves onTap empty for an entry without an action,
// which makes its button inactive whatever the enabled flag says.
bool PaletteToolButton::isActive() const {
    return spec_.enabled && static_cast<bool>(spec_.onTap);
}

// The first match wins. An inactive danger button is muted, not red, and a selected button with a
// colour of its own keeps that colour in place of the tone's ink.
QColor PaletteToolButton::contentColor() const {
    if (!isActive()) return kMuted;
    if (spec_.danger) return kDanger;
    if (spec_.warning) return kAmber;
    if (spec_.colour) return *spec_.colour;
    return spec_.selected ? toneLook(spec_.tone).selectedInk : kSlate;
}

// Selection comes before warning here, the other way round from the ink: a button that is both
// gets the selected fill and border with an amber icon and label. Inactivity does not change the
// fill.
QColor PaletteToolButton::fillColor() const {
    if (spec_.selected) return toneLook(spec_.tone).selectedFill;
    if (spec_.warning) return toneLook(spec_.tone).warningFill;
    return Qt::white;
}

QColor PaletteToolButton::borderColor() const {
    if (spec_.selected) return toneLook(spec_.tone).selectedBorder;
    if (spec_.warning) {
        QColor c = kAmber;
        c.setAlphaF(0.5);
        return c;
    }
    if (spec_.danger) return toneLook(spec_.tone).dangerBorder;
    return kLightBorder;
}

void PaletteToolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ToneLook& look = toneLook(spec_.tone);
    // The pen is centred on the outline, so the inset leaves room for its outer half inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(look.inset, look.inset, -look.inset, -look.inset);
    QColor fill = fillColor();
    // A factor of 104 darkens the fill by about four percent while the button is held down.
    if (isDown() && isActive()) fill = fill.darker(104);
    painter.setPen(QPen(borderColor(), borderWidth()));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 10, 10);

    const QColor content = contentColor();
    // With the indigo look and a 60 by 46 button the icon box starts at (22,5.7) and ends at 21.7.
    // The label box then starts at 22.7, is 54.6 wide and 21.6 high, and ends at 44.3, which is
    // 1.7 above the bottom edge.
    const QRectF iconBox(width() / 2.0 - kIconSize / 2, look.iconTop, kIconSize, kIconSize);
    paintToolButtonIcon(painter, spec_.icon, iconBox, content);

    // The label under the icon, at most two lines, shrunk until it fits the width.
    const QRectF labelBox(look.labelSide, iconBox.bottom() + 1, width() - 2 * look.labelSide,
                          height() - look.labelBottom - iconBox.bottom() - 1);
    painter.setFont(labelFont(spec_, *this, content, labelBox));
    painter.setPen(content);
    painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, spec_.label);

    if (!spec_.badge.isEmpty()) {
        QFont badgeFont = partitionTextStyle(7, 800, Qt::white).font();
        painter.setFont(badgeFont);
        const QFontMetricsF metrics(badgeFont);
        // Three pixels of room on each side of the text. The pill hangs from the box's top right
        // corner and grows to the left; being painted last, it covers whatever it reaches.
        const double w = metrics.horizontalAdvance(spec_.badge) + 6;
        const QRectF badge(box.right() - w - 1, box.top() + 1, w, 10);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isActive() ? kAmber : kMuted);
        painter.drawRoundedRect(badge, 4, 4);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, spec_.badge);
    }
}

ToolRail::ToolRail(const QString& key, int height, QWidget* parent, ToolRailLook look)
    : QWidget(parent), look_(look), height_(height) {
    framework::setKey(this, key);
    setFixedHeight(height);
    // The framed look puts the row straight on the rail and returns before the scroll area and
    // strip are made, so code that uses those two must test the look first.
    if (look_ == ToolRailLook::framed) {
        row_ = new QHBoxLayout(this);
        row_->setContentsMargins(3, 3, 3, 3);
        row_->setSpacing(3);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        return;
    }
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setWidgetResizable(true);
    strip_ = new QWidget();
    strip_->setAutoFillBackground(false);
    row_ = new QHBoxLayout(strip_);
    row_->setContentsMargins(2, 2, 2, 2);
    row_->setSpacing(6);
    // The stretch stays the last item and takes up the spare width, which keeps the buttons
    // together on the left.
    row_->addStretch(1);
    // The scroll area takes ownership of the strip, which is why it was made without a parent. The
    // strip must have its layout before it is handed over.
    scroller_->setWidget(strip_);
    scroller_->viewport()->setAutoFillBackground(false);
    frame->addWidget(scroller_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The layout gives the button a parent inside the rail, so it is destroyed with the rail. In the
// scrolling look it goes in just before the stretch: with two buttons present the count is 3, and
// the new one is inserted at index 2.
void ToolRail::addButton(PaletteToolButton* button) {
    if (look_ == ToolRailLook::framed) {
        row_->addWidget(button, 0, Qt::AlignTop);
    } else {
        row_->insertWidget(row_->count() - 1, button, 0, Qt::AlignVCenter);
    }
}

QList<PaletteToolButton*> ToolRail::buttons() const {
    QList<PaletteToolButton*> list;
    for (int i = 0; i < row_->count(); ++i) {
        // The stretch has no widget, so the cast gives null and it is skipped.
        if (auto* b = qobject_cast<PaletteToolButton*>(row_->itemAt(i)->widget()))
            list.push_back(b);
    }
    return list;
}

QSize ToolRail::sizeHint() const {
    if (look_ == ToolRailLook::framed) return {QWidget::sizeHint().width(), height_};
    // Asks the strip rather than the scroll area, whose own hint need not match the width of the
    // buttons.
    return {strip_->sizeHint().width() + 2, height_};
}

void ToolRail::paintEvent(QPaintEvent* event) {
    if (look_ != ToolRailLook::framed) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLightBorder, 1));
    QColor fill = Qt::white;
    fill.setAlphaF(0.96);
    painter.setBrush(fill);
    // The half-pixel inset puts the one-pixel border on pixel centres and keeps it within the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace quillmark::freeform
