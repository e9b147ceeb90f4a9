/*
 * Draws a circular arc or a parabola over its chord, with the height and, on detailed arcs, the
 * radius, and lets one picked measure pulse in amber. curveDiagramGeometry turns a box size into
 * points, and paintCurveDiagram draws them from a look value without touching widget state. The
 * CurveDiagram widget holds that look and takes the pulse from an animation controller whose ticks
 * request repaints. Changes of highlight, visibility or motion level must go through syncPulse,
 * which alone starts and stops the animation.
 */
#include "freeform/choice/curve_diagram.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "framework/animation_controller.h"
#include "framework/motion.h"

namespace quillmark::freeform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::chrono::milliseconds kPulseLength{650};

const QColor kViolet{0x7C, 0x3A, 0xED};
const QColor kSlate{0x47, 0x55, 0x69};
const QColor kIndigo{0x4F, 0x46, 0xE5};

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// The caption's text centred on `centre`; highlighted, amber-tinted and heavier.
void diagramCaption(QPainter& painter, const QString& text, QPointF centre, const QColor& colour,
                    bool highlighted, double pulse) {
    // Rounding turns 10.5 into 11 px. The metrics below must use this same font, or the caption
    // would be off centre.
    QFont font(QStringLiteral("SolaimanLipi"));
    // Sizes are logical pixels; the font takes whole ones.
    font.setPixelSize(static_cast<int>(std::lround(10.5)));
    font.setWeight(highlighted ? QFont::ExtraBold : QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(highlighted ? blendTowardsAmber(colour, 0.4 + 0.6 * pulse) : colour);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    const QRectF box(centre.x() - width / 2 - 1, centre.y() - metrics.height() / 2, width + 2,
                     metrics.height());
    painter.drawText(box, Qt::AlignCenter, text);
}

// An empty highlight equals no part, so without a picked measure this is false for all four.
bool picks(const CurveDiagramLook& look, CurveDiagramPart part) {
    return look.highlight == part;
}

}  // namespace

// These names end up in the widget's object name through diagramKey, so renaming one changes the
// key by which the element is found.
const char* curveDiagramPartName(CurveDiagramPart part) {
    switch (part) {
        case CurveDiagramPart::area:
            return "area";
        case CurveDiagramPart::chord:
            return "chord";
        case CurveDiagramPart::height:
            return "height";
        case CurveDiagramPart::radius:
            return "radius";
    }
    return "";
}

// The arc keeps its height at 0.42 of the chord and shrinks as a whole, while the parabola keeps
// the full chord and flattens. A detailed arc in 220 x 88 has y0 = 70, chord room 192 and height
// room 62, so the chord is min(192, 62 / 0.42) = 147.6 and the height 62.
CurveDiagramGeometry curveDiagramGeometry(bool arc, bool detailed, QSizeF size) {
    const double W = size.width();
    const double H = size.height();
    const double margin = detailed ? 14 : 3;
    const double y0 = H - (detailed ? 18 : 3);
    const double chordRoom = std::max(0.0, W - 2 * margin);
    const double heightRoom = std::max(0.0, y0 - 8);
    CurveDiagramGeometry g;
    if (arc) {
        g.chord = std::min(chordRoom, heightRoom / 0.42);
        g.height = 0.42 * g.chord;
    } else {
        g.chord = chordRoom;
        g.height = std::min(heightRoom, 0.16 * g.chord);
    }
    g.left = QPointF(W / 2 - g.chord / 2, y0);
    g.right = QPointF(W / 2 + g.chord / 2, y0);
    g.middle = QPointF(W / 2, y0);
    g.apex = QPointF(W / 2, y0 - g.height);
    if (arc && g.height > 0) {
        // Follows from r² = (c/2)² + (r - h)². Chord 147.6 and height 62 give a radius of about
        // 74.9 and a centre about 12.9 below the chord. A box too small for any height skips this,
        // which avoids dividing by zero.
        g.radius = (g.chord * g.chord / 4 + g.height * g.height) / (2 * g.height);
        g.centre = QPointF(W / 2, y0 - g.height + g.radius);
    }
    return g;
}

// Alpha is blended along with the colour, so a translucent stroke also moves towards the amber's
// opacity. The clamp keeps each channel between the two colours.
QColor blendTowardsAmber(const QColor& colour, double t) {
    const double s = std::clamp(t, 0.0, 1.0);
    const QColor& a = kCurveDiagramAmber;
    return QColor::fromRgbF(static_cast<float>(mix(colour.redF(), a.redF(), s)),
                            static_cast<float>(mix(colour.greenF(), a.greenF(), s)),
                            static_cast<float>(mix(colour.blueF(), a.blueF(), s)),
                            static_cast<float>(mix(colour.alphaF(), a.alphaF(), s)));
}

// A highlighted stroke stands out even at pulse 0: it is already 35% amber and 1.2 wider. A width
// of 1.4 thus swings between 2.6 and 3.8.
QPen diagramStroke(const QColor& colour, double width, bool highlighted, double pulse) {
    QPen pen(highlighted ? blendTowardsAmber(colour, 0.35 + 0.65 * pulse) : colour,
             highlighted ? width + 1.2 + 1.2 * pulse : width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Dashes of 4 with gaps of 3, measured from `from`; a length of 16 gives 0-4, 7-11 and a cut
// 14-16. The lengths stay fixed when a highlight widens the pen, unlike Qt's dash patterns, which
// scale with pen width. Round caps narrow the visible gaps.
void diagramDashedLine(QPainter& painter, QPointF from, QPointF to, const QPen& pen) {
    const QPointF span = to - from;
    const double length = std::hypot(span.x(), span.y());
    if (length <= 0) return;
    const QPointF step = span / length;
    painter.setPen(pen);
    for (double at = 0; at < length; at += 7) {
        const double end = std::min(at + 4, length);
        painter.drawLine(from + step * at, from + step * end);
    }
}

// A NaN pulse is unequal even to itself and so counts as a change. The box size is not part of the
// look and is not compared.
bool curveDiagramNeedsRepaint(const CurveDiagramLook& before, const CurveDiagramLook& now) {
    return now.arc != before.arc || now.highlight != before.highlight ||
           now.detailed != before.detailed || !(now.pulse == before.pulse);
}

void paintCurveDiagram(QPainter& painter, QSizeF size, const CurveDiagramLook& look) {
    // Clamped once here, because the alpha, colour and width formulas below expect 0 to 1.
    const double v = look.highlight ? std::clamp(look.pulse, 0.0, 1.0) : 0.0;
    const CurveDiagramGeometry g = curveDiagramGeometry(look.arc, look.detailed, size);
    const double W = size.width();
    const double H = size.height();
    const double y0 = g.middle.y();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The curve from the left chord end to the right one.
    QPainterPath curve;
    curve.moveTo(g.left);
    if (look.arc && g.radius > 0) {
        const QPointF fromCentreL = g.left - g.centre;
        const QPointF fromCentreR = g.right - g.centre;
        const double start = std::atan2(fromCentreL.y(), fromCentreL.x());
        const double end = std::atan2(fromCentreR.y(), fromCentreR.x());
        double sweep = end - start;
        // With y pointing down, rising angles pass over the top. At the 0.42 ratio the centre lies
        // below the chord, so the angles run from about -170° to -10°. The added turn keeps the
        // sweep positive if a ratio above one half puts the centre above the chord.
        if (start > end) sweep += 2 * kPi;
        constexpr int steps = 64;
        for (int i = 1; i <= steps; ++i) {
            const double angle = start + sweep * i / steps;
            curve.lineTo(g.centre + QPointF(std::cos(angle), std::sin(angle)) * g.radius);
        }
    } else {
        // A quadratic curve reaches half the height of its control point, so placing that at twice
        // the height puts the top exactly on g.apex.
        curve.quadTo(QPointF(W / 2, y0 - 2 * g.height), g.right);
    }

    // The segment between the curve and the chord.
    QPainterPath segment = curve;
    // Closing this copy adds the chord edge for the fill; `curve` stays open, so the violet stroke
    // does not run along the chord.
    segment.closeSubpath();
    const bool area = picks(look, CurveDiagramPart::area);
    painter.fillPath(segment, withAlpha(kViolet, area ? 0.1 + 0.18 * v : 0.08));

    QPen curvePen(kViolet, 2);
    curvePen.setCapStyle(Qt::RoundCap);
    curvePen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(curve, curvePen);

    // The chord, with end ticks on the detailed diagram.
    const bool chord = picks(look, CurveDiagramPart::chord);
    painter.setPen(diagramStroke(kSlate, look.detailed ? 1.4 : 1.1, chord, v));
    painter.drawLine(g.left, g.right);
    if (look.detailed) {
        painter.setPen(diagramStroke(kSlate, 1.2, chord, v));
        for (const QPointF& end : {g.left, g.right}) {
            painter.drawLine(QPointF(end.x(), y0 - 4), QPointF(end.x(), y0 + 4));
        }
    }

    // The height, with its right-angle mark on the detailed diagram.
    const bool height = picks(look, CurveDiagramPart::height);
    diagramDashedLine(painter, g.middle, g.apex,
                      diagramStroke(kIndigo, look.detailed ? 1.4 : 1.0, height, v));
    if (look.detailed) {
        QPen markPen(kIndigo, 1);
        markPen.setCapStyle(Qt::RoundCap);
        painter.setPen(markPen);
        painter.setBrush(Qt::NoBrush);
        QPainterPath mark;
        mark.moveTo(W / 2 + 6, y0);
        mark.lineTo(W / 2 + 6, y0 - 6);
        mark.lineTo(W / 2, y0 - 6);
        painter.drawPath(mark);
    }

    // The radius towards the centre, stopped short when the centre lies below the box.
    const bool radius = picks(look, CurveDiagramPart::radius);
    if (look.arc && look.detailed && g.radius > 0) {
        // The centre lies about 0.088 chords below the chord line, which has 18 px under it plus 2
        // of tolerance. Chords beyond roughly 228 therefore aim at the bottom edge and stop at 55%
        // of the way.
        const bool centreShown = g.centre.y() <= H + 2;
        const QPointF target = centreShown ? g.centre : QPointF(g.centre.x(), H);
        const double share = centreShown ? 1.0 : 0.55;
        diagramDashedLine(painter, g.right, g.right + (target - g.right) * share,
                          diagramStroke(withAlpha(kSlate, 0.6), 1, radius, v));
        if (centreShown) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(kSlate, 0.7));
            painter.drawEllipse(g.centre, 2, 2);
            painter.setBrush(Qt::NoBrush);
        }
        // Placed at 45% of the way, the letter stays beside the line even when that stops at 55%.
        diagramCaption(painter, QStringLiteral("R"),
                       g.right + (target - g.right) * 0.45 + QPointF(9, 0), kSlate, radius, v);
    }

    if (look.detailed) {
        diagramCaption(painter, QStringLiteral("জ্যা b"), g.middle + QPointF(0, 11), kSlate, chord,
                       v);
        diagramCaption(painter, QStringLiteral("উচ্চতা h"), (g.middle + g.apex) / 2 - QPointF(26, 0),
                       kIndigo, height, v);
    }
    painter.restore();
}

CurveDiagram::CurveDiagram(bool arc, bool labelled, QWidget* parent)
    : CurveDiagram(arc, std::nullopt, labelled ? 88 : 28, labelled, parent) {}

CurveDiagram::CurveDiagram(bool arc, std::optional<CurveDiagramPart> highlight, int size,
                           bool labelled, QWidget* parent)
    : QWidget(parent),
      arc_(arc),
      labelled_(labelled),
      highlight_(highlight),
      size_(std::max(1, size)),
      pulse_(std::make_unique<framework::AnimationController>(kPulseLength, this)) {
    // Each change of the controller's value requests a repaint, and paintEvent then reads the
    // value through pulseValue.
    pulseListener_ = pulse_->listen([this] { update(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(size_);
    updateKey();
    syncPulse();
}

CurveDiagram::~CurveDiagram() = default;

void CurveDiagram::setArc(bool arc) {
    if (arc_ == arc) return;
    arc_ = arc;
    updateKey();
    update();
}

void CurveDiagram::setHighlight(std::optional<CurveDiagramPart> highlight) {
    if (highlight_ == highlight) return;
    highlight_ = highlight;
    updateKey();
    syncPulse();
    update();
}

void CurveDiagram::setDiagramSize(int size) {
    // Clamped before the comparison, so that 0 or a negative size counts as 1 and repeating it
    // changes nothing.
    size = std::max(1, size);
    if (size_ == size) return;
    size_ = size;
    setFixedHeight(size_);
    updateGeometry();
    update();
}

double CurveDiagram::pulseValue() const {
    return highlight_ ? pulse_->value() : 0.0;
}

bool CurveDiagram::isPulsing() const {
    return pulse_->isAnimating();
}

QString CurveDiagram::diagramKey() const {
    QString key = QStringLiteral("curve-diagram-") +
                  (arc_ ? QStringLiteral("arc") : QStringLiteral("parabolic"));
    if (highlight_)
        key += QStringLiteral("-") + QString::fromLatin1(curveDiagramPartName(*highlight_));
    return key;
}

void CurveDiagram::updateKey() {
    // A key the owner set stays; the diagram only keeps its own key current.
    const QString key = diagramKey();
    // An object name equal to the last automatic key counts as the diagram's own and is replaced;
    // any other non-empty name is left alone.
    if (objectName().isEmpty() || objectName() == autoKey_) setObjectName(key);
    autoKey_ = key;
}

// Can be called at any time, since it derives the animation's state afresh from the highlight,
// motion level and visibility. A pulse already running is not restarted, so moving the highlight
// to another part does not make it jump.
void CurveDiagram::syncPulse() {
    if (!highlight_) {
        pulse_->stop();
        pulse_->setValue(0);
        return;
    }
    if (framework::motionLevelOf(this) == framework::MotionLevel::full) {
        // A hidden diagram does not keep a timer running; it starts again when shown.
        if (!isVisible()) {
            pulse_->stop();
        } else if (!pulse_->isAnimating()) {
            pulse_->repeat(true);
        }
        return;
    }
    // Without full motion the picked measure is shown at full strength, standing still.
    pulse_->stop();
    pulse_->setValue(1);
}

QSize CurveDiagram::sizeHint() const {
    // Wide enough that the chord, not the width, limits the arc.
    return {labelled_ ? std::max(176, size_ * 5 / 2) : std::max(48, size_ * 2), size_};
}

QSize CurveDiagram::minimumSizeHint() const {
    // At 96 wide a labelled arc has 68 left for its chord and shrinks in proportion, to a height
    // of about 28.6.
    return {labelled_ ? 96 : 40, size_};
}

void CurveDiagram::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The motion level is read where the diagram is placed, so the source is found on showing.
    if (!motionWatched_) {
        // The source is looked up on the first showing only, found or not; later showings just run
        // syncPulse again.
        motionWatched_ = true;
        if (framework::MotionSource* source = framework::motionSourceOf(this)) {
            motionListener_ = source->listen([this] { syncPulse(); });
        }
    }
    syncPulse();
}

void CurveDiagram::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    syncPulse();
}

void CurveDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The look is filled by position, and its two flags are both bool, so swapping arc_ and
    // labelled_ would still compile.
    paintCurveDiagram(painter, QSizeF(size()), {arc_, highlight_, labelled_, pulseValue()});
}

}  // namespace quillmark::freeform
