// The geometric and text drawing of the SVG canvas, its paint engine, and the document it builds.
#include <QBuffer>
#include <QByteArray>
#include <QGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "export/drawing/path_recording_engine.h"
#include "export/drawing/polyline_simplify.h"
#include "export/drawing/svg_canvas.h"
#include "export/drawing/svg_text.h"
#include "shell/common/number_text.h"

namespace quillmark::drawing_export {

namespace {

using drawing_export::brushColour;

constexpr double kPi = 3.14159265358979323846;
constexpr int kUnitsPerInch = 96;
constexpr const char* kInvalidPictureSize = "Invalid image dimensions.";

// Half away from zero, clamped to a byte.
int channelByte(double channel) {
    const double v = std::round(channel * 255.0);
    // The negated test also sends NaN to 0, which must happen before the cast because converting
    // NaN to int is undefined. A channel of 0.5 gives 127.5 and so 128.
    if (!(v > 0)) return 0;
    return v > 255 ? 255 : static_cast<int>(v);
}

const char* capName(Qt::PenCapStyle cap) {
    switch (cap) {
        case Qt::SquareCap:
            return "square";
        case Qt::RoundCap:
            return "round";
        default:
            return "butt";
    }
}

const char* joinName(Qt::PenJoinStyle join) {
    switch (join) {
        case Qt::BevelJoin:
            return "bevel";
        case Qt::RoundJoin:
            return "round";
        default:
            return "miter";
    }
}

// The angle between two directions, in radians.
double angleBetween(const QPointF& u, const QPointF& v) {
    const double cross = u.x() * v.y() - u.y() * v.x();
    const double dot = u.x() * v.x() + u.y() * v.y();
    return std::abs(std::atan2(cross, dot));
}

// One contour of a painter path: its elements from a move to the next move.
struct PathContour {
    QPainterPath path;
    bool closed = false;
};

// Splits a path at its move elements, so that each contour can be measured and closed separately.
// Each contour is rebuilt as a path of its own, because lengths and angles are later asked of the
// contour alone.
std::vector<PathContour> contoursOf(const QPainterPath& path) {
    std::vector<PathContour> out;
    QPointF start;
    QPointF last;
    const auto finish = [&] {
        if (out.empty()) return;
        // A contour counts as closed when it ends where it began. The element count keeps a lone
        // move out, since its start and last point are also equal.
        out.back().closed = out.back().path.elementCount() > 1 && last == start;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // An element that comes before a move opens a contour at its own position and is then
        // handled below as a drawing element too. A real move has nothing more to add and goes on
        // to the next element.
        if (e.type == QPainterPath::MoveToElement || out.empty()) {
            finish();
            out.push_back({});
            out.back().path.moveTo(e.x, e.y);
            start = last = QPointF(e.x, e.y);
            if (e.type == QPainterPath::MoveToElement) continue;
        }
        if (e.type == QPainterPath::LineToElement) {
            out.back().path.lineTo(e.x, e.y);
            last = QPointF(e.x, e.y);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            // A cubic curve takes three elements: this one holds the first control point, and the
            // next two hold the second control point and the end. The index then skips those two
            // so that they are not read as elements themselves.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            out.back().path.cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
            last = QPointF(end.x, end.y);
            i += 2;
        }
    }
    finish();
    return out;
}

// Position and direction of a contour at an offset along it.
struct ContourMeasure {
    // Held by reference, so the contour must outlive the measure. In svgPathData both live within
    // one pass of the loop.
    const QPainterPath& path;
    double length;

    QPointF position(double offset) const {
        // The clamp absorbs rounding in the caller's offsets, since j * length / n can land
        // slightly past the length.
        return path.pointAtPercent(path.percentAtLength(std::clamp(offset, 0.0, length)));
    }
    QPointF direction(double offset) const {
        const double degrees =
            path.angleAtPercent(path.percentAtLength(std::clamp(offset, 0.0, length)));
        // A line running down the page has an angle of 270 degrees, whose sine is -1, so the
        // negated sine gives the direction (0, 1) with y growing downwards.
        const double radians = degrees * kPi / 180.0;
        // The painter path's angles run counter-clockwise with y up.
        return {std::cos(radians), -std::sin(radians)};
    }
};

std::string fontSizeText(double size) {
    std::string text = jsNumberText(size);
    if (text.find_first_of(".eIN") == std::string::npos) text += ".0";
    return text;
}

std::string fontText(bool bold, double size) {
    return std::string(bold ? "700" : "400") + " " + fontSizeText(size) + "px SolaimanLipi";
}

// An empty array stands for failure, whether the buffer did not open or the image could not be
// encoded. resolveSvgImages turns that into an empty reference.
QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
    return png;
}

}  // namespace

// Alpha is left out of the text; paintScope and writeText multiply it into globalAlpha instead, so
// a caller that uses this text alone loses the transparency. Channels of 1, 0.5 and 0 give the
// bytes 255, 128 and 0, and so #ff8000.
std::string svgColorText(const QColor& colour) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "#";
    for (double channel : {colour.redF(), colour.greenF(), colour.blueF()}) {
        const int byte = channelByte(channel);
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

// Hands a painter's drawing calls to the canvas: areas fill with the brush and then stroke with
// the pen, lines and points only stroke, images are queued and toolkit text becomes a picture.
class SvgPaintEngine : public PathRecordingEngine {
  public:
    explicit SvgPaintEngine(SvgCanvas& canvas) : canvas_(canvas) {}

    // The text travels as a paragraph whose paint function draws it again on another painter. The
    // function captures copies of the text, font, colour and ascent, so it does not refer back to
    // the text item after this call.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QString text = item.text();
        if (text.isEmpty()) return;
        const QPainter& painter = *this->painter();
        if (painter.pen().style() == Qt::NoPen) return;
        const std::optional<QColor> colour = brushColour(painter.pen().brush());
        if (!colour) return;
        const double ascent = item.ascent();
        SvgParagraph paragraph;
        paragraph.width = item.width();
        paragraph.maxIntrinsicWidth = item.width();
        paragraph.height = item.ascent() + item.descent();
        paragraph.paint = [text, font = item.font(), colour = *colour, ascent](
                              QPainter& q, const QPointF& topLeft) {
            q.setRenderHint(QPainter::TextAntialiasing);
            q.setFont(font);
            q.setPen(colour);
            q.drawText(topLeft + QPointF(0, ascent), text);
        };
        if (!canvas_.beginPainterCall(painter)) return;
        // The painter gives the baseline, while the paragraph is placed by its top left corner.
        // The ascent taken off here is added again inside the paint function, so the baseline ends
        // up at p.
        canvas_.drawParagraph(paragraph, QPointF(p.x(), p.y() - ascent));
        canvas_.endPainterCall();
    }

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override {
        drawImage(r, pixmap.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        if (image.isNull() || r.isEmpty()) return;
        // A false result means that no state was saved, so endPainterCall must be skipped as well.
        // The same pairing holds in drawTextItem and paintShape.
        if (!canvas_.beginPainterCall(*painter())) return;
        canvas_.drawImageRect(image, sr, r);
        canvas_.endPainterCall();
    }

    // Rectangles, circles and lines keep their own forms on the canvas: a rectangle segment,
    // two half arcs, one stroked path per line. Other ovals are drawn as paths.
    // The whole-pixel forms reach these through the recording engine's conversions.
    using PathRecordingEngine::drawEllipse;
    using PathRecordingEngine::drawLines;
    using PathRecordingEngine::drawRects;
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF rect = rects[i];
            paintShape(true, false, [&](const SvgPaint& paint) { canvas_.drawRect(rect, paint); });
        }
    }
    void drawEllipse(const QRectF& rect) override {
        // Only exactly equal sides count as a circle: a 10 by 10 rectangle becomes a circle of
        // radius 5 about its centre.
        if (rect.width() != rect.height()) {
            PathRecordingEngine::drawEllipse(rect);
            return;
        }
        paintShape(true, false, [&](const SvgPaint& paint) {
            canvas_.drawCircle(rect.center(), rect.width() / 2, paint);
        });
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            const QLineF line = lines[i];
            // A line is passed as not closed, so the brush is ignored and only the pen paints it.
            paintShape(false, false, [&](const SvgPaint& paint) {
                canvas_.drawLine(line.p1(), line.p2(), paint);
            });
        }
    }

  private:
    // The closed flag decides whether the brush may fill the shape, and points whether a flat cap
    // has to be widened into a dot.
    void recordPath(const QPainterPath& path, bool closed, bool points) override {
        if (path.isEmpty()) return;
        paintShape(closed, points, [&](const SvgPaint& paint) { canvas_.drawPath(path, paint); });
    }

    // One drawing call of the painter: an area fills with the brush, then every shape strokes
    // with the pen, under the painter's transform, clip and opacity.
    void paintShape(bool closed, bool points, const std::function<void(const SvgPaint&)>& draw) {
        const QPainter& painter = *this->painter();
        const std::optional<QColor> fill = closed ? brushColour(painter.brush()) : std::nullopt;
        const QPen pen = painter.pen();
        std::optional<QColor> stroke;
        if (pen.style() != Qt::NoPen) stroke = brushColour(pen.brush());
        // With neither a usable brush nor a usable pen there is nothing to draw, and leaving here
        // also avoids writing a clip definition for nothing.
        if (!fill && !stroke) return;
        if (!canvas_.beginPainterCall(painter)) return;
        // The fill goes first so that the inner half of the stroke lies on top of it.
        if (fill) draw(SvgPaint{*fill, true});
        if (stroke) {
            double width = pen.widthF();
            if (pen.isCosmetic() && width > 0) {
                // A cosmetic pen is as wide on the page whatever the transform.
                const double scale = std::sqrt(std::abs(painter.combinedTransform().determinant()));
                // The recorder's matrix will scale the width again, so the scale is divided out
                // first. Under a transform that doubles both axes the determinant is 4 and the
                // scale 2, so a pen of width 3 is written as 1.5 and shows as 3. A zero or
                // non-finite scale leaves the width alone.
                if (scale > 0 && std::isfinite(scale)) width /= scale;
            }
            Qt::PenCapStyle cap = pen.capStyle();
            // A point is a dot of the pen's width even with a flat cap.
            if (points && cap == Qt::FlatCap) cap = Qt::SquareCap;
            draw(SvgPaint{*stroke, false, width, cap, pen.joinStyle()});
        }
        canvas_.endPainterCall();
    }

    SvgCanvas& canvas_;
};

// The engine receives the canvas while the canvas is still being built. That works because the
// engine's constructor only stores the reference and calls nothing on it.
SvgCanvas::SvgCanvas(SvgCanvasRecorder& recorder)
    : recorder_(recorder), engine_(std::make_unique<SvgPaintEngine>(*this)) {}

SvgCanvas::~SvgCanvas() = default;

QPaintEngine* SvgCanvas::paintEngine() const {
    return engine_.get();
}

// Gives null when the painter draws on some other kind of device, so callers must test the result
// before using it.
SvgCanvas* SvgCanvas::of(const QPainter& painter) {
    return dynamic_cast<SvgCanvas*>(painter.device());
}

int SvgCanvas::metric(PaintDeviceMetric metric) const {
    // 96 units per inch, as the off-screen images of the raster outputs have.
    return vectorPageMetric(metric, recorder_.width, recorder_.height, kUnitsPerInch,
                            devicePixelRatioFScale());
}

// Puts the painter's clip, transform and opacity in force on the recorder for one drawing call. On
// true, one state has been saved and endPainterCall must follow; on false, nothing was saved and
// the caller must draw nothing.
bool SvgCanvas::beginPainterCall(const QPainter& painter) {
    const QTransform t = painter.combinedTransform();
    std::optional<QPainterPath> clip;
    if (painter.hasClipping()) {
        // The clip is mapped to page coordinates here, which also lets clips set under different
        // transforms be compared with each other.
        clip = t.map(painter.clipPath());
        // A clip that leaves no area hides the drawing.
        if (clip->isEmpty() || clip->boundingRect().isEmpty()) return false;
    }
    recorder_.save();
    // clip() writes the current matrix into the clip definition. The clip's points are already in
    // page coordinates, so the matrix must be the identity until the clip is recorded, or the
    // transform would be applied twice.
    recorder_.matrix = SvgMatrix{};
    if (!clip) {
        recorder_.clipId.clear();
    } else if (painterClip_ && *painterClip_ == *clip) {
        recorder_.clipId = painterClipId_;
    } else {
        svgPathData(*clip);
        recorder_.clip();
        painterClip_ = *clip;
        // The id can be read only after clip() has assigned it. It is kept outside the recorder's
        // saved state, so it survives the restore at the end of this call.
        painterClipId_ = recorder_.clipId;
    }
    // The matrix is replaced and not multiplied, because the painter's combined transform already
    // leads all the way to the page.
    recorder_.matrix = SvgMatrix{t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    recorder_.globalAlpha *= std::clamp(painter.opacity(), 0.0, 1.0);
    return true;
}

void SvgCanvas::endPainterCall() {
    recorder_.restore();
}

// Runs one drawing with the paint's colour, line style and alpha, then puts the old state back.
// The alpha multiplies what is already in force: a painter opacity of 0.5 and a colour alpha of
// 0.5 give 0.25. Since the fill and the stroke of a shape each get a scope of their own, the alpha
// of one does not reach the other.
void SvgCanvas::paintScope(const SvgPaint& paint, const std::function<void(bool fill)>& draw) {
    recorder_.save();
    recorder_.fillStyle = recorder_.strokeStyle = svgColorText(paint.colour);
    // A width of zero, below zero or NaN becomes 1.
    recorder_.lineWidth = paint.strokeWidth > 0 ? paint.strokeWidth : 1.0;
    recorder_.lineCap = capName(paint.cap);
    recorder_.lineJoin = joinName(paint.join);
    recorder_.globalAlpha *= paint.colour.alphaF();
    draw(paint.fill);
    recorder_.restore();
}

void SvgCanvas::fillOrStroke(bool fill) {
    if (fill) {
        recorder_.fill();
    } else {
        recorder_.stroke();
    }
}

void SvgCanvas::drawLine(const QPointF& from, const QPointF& to, const SvgPaint& paint) {
    // The fill flag is ignored, since a line has no area to fill.
    paintScope(paint, [&](bool) {
        recorder_.beginPath();
        recorder_.moveTo(from.x(), from.y());
        recorder_.lineTo(to.x(), to.y());
        recorder_.stroke();
    });
}

void SvgCanvas::drawRect(const QRectF& r, const SvgPaint& paint) {
    paintScope(paint, [&](bool fill) {
        // The recorder keeps its path after painting, and restore does not bring back an earlier
        // one. Without a fresh start this rectangle would be joined to the shape drawn before it.
        recorder_.beginPath();
        recorder_.rect(r.left(), r.top(), r.right() - r.left(), r.bottom() - r.top());
        fillOrStroke(fill);
    });
}

void SvgCanvas::drawRoundRect(const QRectF& r, const std::array<QPointF, 4>& radii,
                              const SvgPaint& paint) {
    const QPointF first = radii[0];
    // The recorder's own rounded rectangle takes a single radius, so it serves only when the four
    // corners are equal and circular.
    const bool uniform = first.x() == first.y() &&
                         std::all_of(radii.begin(), radii.end(),
                                     [&](const QPointF& corner) { return corner == first; });
    if (!uniform) {
        // Each corner a quarter of its own ellipse, the sides straight between them.
        QPainterPath path;
        const auto corner = [](const QPointF& c) {
            // An arc is given by the box of its whole ellipse, hence twice the radii. Negative
            // radii count as zero and leave a square corner.
            return QSizeF(std::max(0.0, c.x()) * 2, std::max(0.0, c.y()) * 2);
        };
        const QSizeF tl = corner(radii[0]), tr = corner(radii[1]), br = corner(radii[2]),
                     bl = corner(radii[3]);
        // The outline runs clockwise from the end of the top left corner, and the negative sweeps
        // turn the same way because the painter path counts angles counter-clockwise. On a 100 by
        // 50 rectangle at the origin with top right radii of 10 and 5, the top side ends at (90,
        // 0), and the arc in the box from (80, 0) to (100, 10) ends at (100, 5), where the right
        // side begins.
        path.moveTo(r.left() + tl.width() / 2, r.top());
        path.lineTo(r.right() - tr.width() / 2, r.top());
        path.arcTo(QRectF(QPointF(r.right() - tr.width(), r.top()), tr), 90, -90);
        path.lineTo(r.right(), r.bottom() - br.height() / 2);
        path.arcTo(QRectF(QPointF(r.right() - br.width(), r.bottom() - br.height()), br), 0, -90);
        path.lineTo(r.left() + bl.width() / 2, r.bottom());
        path.arcTo(QRectF(QPointF(r.left(), r.bottom() - bl.height()), bl), 270, -90);
        path.lineTo(r.left(), r.top() + tl.height() / 2);
        path.arcTo(QRectF(r.topLeft(), tl), 180, -90);
        path.closeSubpath();
        drawPath(path, paint);
        return;
    }
    paintScope(paint, [&](bool fill) {
        recorder_.beginPath();
        recorder_.roundRect(r.left(), r.top(), r.right() - r.left(), r.bottom() - r.top(),
                            first.x());
        fillOrStroke(fill);
    });
}

void SvgCanvas::drawCircle(const QPointF& centre, double radius, const SvgPaint& paint) {
    paintScope(paint, [&](bool fill) {
        recorder_.beginPath();
        recorder_.arc(centre.x(), centre.y(), radius, 0, 2 * kPi);
        fillOrStroke(fill);
    });
}

void SvgCanvas::drawArc(const QRectF& oval, double startAngle, double sweepAngle,
                        const SvgPaint& paint) {
    // The painter path counts degrees counter-clockwise; the canvas counts radians clockwise.
    const double start = -startAngle * 180.0 / kPi;
    const double sweep = -sweepAngle * 180.0 / kPi;
    QPainterPath path;
    // Without this move, arcTo would first draw a line from the path's origin to the start of the
    // arc.
    path.arcMoveTo(oval, start);
    path.arcTo(oval, start, sweep);
    drawPath(path, paint);
}

void SvgCanvas::drawPath(const QPainterPath& path, const SvgPaint& paint) {
    paintScope(paint, [&](bool fill) {
        svgPathData(path);
        fillOrStroke(fill);
    });
}

// The clip stays in force until the recorder restores a state saved before it, so a caller that
// wants it for a few drawings only must save first.
void SvgCanvas::clipPath(const QPainterPath& path) {
    svgPathData(path);
    recorder_.clip();
}

// Replaces the recorder's path with straight segments that follow the given path, curves included.
// Each contour is sampled at even steps, a point is added where the direction turns sharply
// between samples, and the dense result is thinned before it is written. If nothing has any length
// the recorder's path stays empty, and its fill, stroke and clip then do nothing.
void SvgCanvas::svgPathData(const QPainterPath& path) {
    recorder_.beginPath();
    for (const PathContour& contour : contoursOf(path)) {
        const double length = contour.path.length();
        // Skips lone moves, contours whose points coincide and lengths that are NaN, so the
        // divisions below have a positive length.
        if (!(length > 0)) continue;
        const ContourMeasure measure{contour.path, length};
        // Steps are at most half a unit until the cap is reached: a length of 10 gives 20 steps
        // and 21 points. Even the shortest contour gets 2 steps, and beyond a length of 3000 the
        // steps grow longer instead of more numerous.
        const int n = static_cast<int>(std::clamp(std::ceil(length / 0.5), 2.0, 6000.0));
        std::vector<QPointF> points;
        points.reserve(static_cast<std::size_t>(n) + 1);
        double previousOffset = 0;
        QPointF previousDirection;
        for (int j = 0; j <= n; ++j) {
            const double offset = j * length / n;
            const QPointF position = measure.position(offset);
            const QPointF direction = measure.direction(offset);
            // A turn of more than 0.02 radians, a little over one degree, may hide a corner that
            // even sampling would cut off. Going 1.2 right and then 1.2 down gives 5 steps of
            // 0.48, so the corner lies between the samples at 0.96 and 1.44, and the halving
            // closes in on 1.2.
            if (j > 0 && angleBetween(previousDirection, direction) > 0.02) {
                double low = previousOffset;
                double high = offset;
                for (int k = 0; k < 48 && high - low > 1e-9; ++k) {
                    const double middle = (low + high) / 2;
                    const double turn = angleBetween(previousDirection, measure.direction(middle));
                    // High moves to a place where the direction has already changed, and low stays
                    // where it has not. NaN counts as changed, which drives the search back
                    // towards the known direction. On a smooth curve the direction changes at
                    // once, so the search ends close to the previous sample.
                    if (turn >= 1e-6 || std::isnan(turn)) {
                        high = middle;
                    } else {
                        low = middle;
                    }
                }
                // The low end is used because it still lies on the stretch before the turn. It
                // must be added before the current sample to keep the points in order along the
                // contour.
                points.push_back(measure.position(low));
            }
            points.push_back(position);
            previousOffset = offset;
            previousDirection = direction;
        }
        const std::vector<QPointF> kept = simplifyPolyline(points, 0.05, 1e-9);
        if (kept.empty()) continue;
        recorder_.moveTo(kept.front().x(), kept.front().y());
        for (std::size_t i = 1; i < kept.size(); ++i) recorder_.lineTo(kept[i].x(), kept[i].y());
        // Closing the contour joins its last and first segments with the line join; otherwise a
        // stroke would show two caps there.
        if (contour.closed) recorder_.path.push_back("Z");
    }
}

// Changes the font, fill style and alpha without restoring them, so the caller must have saved the
// state, as drawText and drawBaselineText do.
void SvgCanvas::writeText(const std::string& text, double x, double y, bool bold,
                          const QColor& colour, double size, double outlineWidth,
                          const std::optional<QColor>& outlineColour) {
    recorder_.font = fontText(bold, size);
    if (outlineColour && outlineWidth > 0) {
        // The outline is written first so that the letters cover its inner half. Its own save and
        // restore keep the outline's alpha from also fading the fill below.
        recorder_.save();
        recorder_.strokeStyle = svgColorText(*outlineColour);
        recorder_.lineWidth = outlineWidth;
        recorder_.lineJoin = "round";
        recorder_.globalAlpha *= outlineColour->alphaF();
        recorder_.strokeText(text, x, y);
        recorder_.restore();
    }
    recorder_.fillStyle = svgColorText(colour);
    recorder_.globalAlpha *= colour.alphaF();
    recorder_.fillText(text, x, y);
}

void SvgCanvas::drawText(const std::string& text, const QPointF& position, bool bold,
                         const QColor& colour, double size, double outlineWidth,
                         std::optional<QColor> outlineColour, const std::string& alignment) {
    // The negated comparison turns away a NaN size along with zero and negative ones.
    if (text.empty() || !(size > 0)) return;
    recorder_.save();
    recorder_.textAlign = alignment;
    // The y of the position is the vertical middle of the text, which the recorder writes as a
    // central baseline, while the alignment decides which part of the text sits at x.
    recorder_.textBaseline = "middle";
    writeText(text, position.x(), position.y(), bold, colour, size, outlineWidth, outlineColour);
    recorder_.restore();
}

// Here the origin is the left end of the baseline, unlike drawText, which centres the text
// vertically on its position.
void SvgCanvas::drawBaselineText(const std::string& text, const QPointF& origin, bool bold,
                                 const QColor& colour, double size, double outlineWidth,
                                 std::optional<QColor> outlineColour) {
    if (text.empty() || !(size > 0)) return;
    recorder_.save();
    recorder_.textAlign = "left";
    recorder_.textBaseline = "alphabetic";
    writeText(text, origin.x(), origin.y(), bold, colour, size, outlineWidth, outlineColour);
    recorder_.restore();
}

std::string buildVectorSvg(const SvgCanvasRecorder& recorder, const std::string& source) {
    const std::string w = svgNumber(recorder.width);
    const std::string h = svgNumber(recorder.height);
    std::string document =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"" +
        w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">";
    document += "<metadata>" + escapeSvgText("{\"source\":\"" + source + "\",\"version\":1}") +
                "</metadata>";
    if (!recorder.defs.empty()) {
        document += "<defs>";
        for (const std::string& def : recorder.defs) document += def;
        document += "</defs>";
    }
    // Elements keep the order in which they were recorded, because later ones paint over earlier
    // ones.
    for (const std::string& element : recorder.body) document += element;
    document += "</svg>";
    return document;
}

// Swaps the placeholder of each queued image for an embedded PNG. The placeholder is made from the
// image's index in the queue, so the order of the queue must not change between drawing and this
// call. The queue is emptied here, and a second call would have nothing left to replace.
std::string resolveSvgImages(SvgCanvas& canvas, std::string svg) {
    std::vector<SvgPendingImage> pending = std::move(canvas.pendingImages());
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    canvas.pendingImages().clear();
    for (std::size_t n = 0; n < pending.size(); ++n) {
        SvgPendingImage& item = pending[n];
        QByteArray png;
        // One image that cannot be drawn leaves only its own reference empty; the drawing and
        // its other images are still written.
        try {
            if (item.picture) {
                if (item.pixelWidth < 1 || item.pixelHeight < 1) {
                    throw std::invalid_argument(kInvalidPictureSize);
                }
                QImage raster(item.pixelWidth, item.pixelHeight,
                              QImage::Format_ARGB32_Premultiplied);
                if (!raster.isNull()) {
                    // A new image's pixels are uninitialised, and parts that the picture leaves
                    // unpainted would otherwise show leftover memory.
                    raster.fill(Qt::transparent);
                    {
                        // The inner block ends the painter before the raster is encoded, so that
                        // the drawing is finished and the image is no longer in use.
                        QPainter painter(&raster);
                        painter.setRenderHint(QPainter::Antialiasing);
                        painter.drawPicture(0, 0, *item.picture);
                    }
                    png = pngOf(raster);
                }
            } else if (item.image) {
                png = pngOf(*item.image);
            }
        } catch (const std::exception&) {
            png.clear();
        }
        // Drops the picture or pixels as soon as they are encoded, so that finished images do not
        // stay in memory while the rest are processed.
        item = SvgPendingImage{};
        const std::string reference =
            png.isEmpty() ? std::string() : "data:image/png;base64," + png.toBase64().toStdString();
        const std::string placeholder = svgImagePlaceholder(n);
        // The search goes on behind the inserted text, so long base64 data is not scanned again.
        // With an empty reference it continues at the same position, which is right because the
        // placeholder there is gone.
        for (std::size_t at = svg.find(placeholder); at != std::string::npos;
             at = svg.find(placeholder, at + reference.size())) {
            svg.replace(at, placeholder.size(), reference);
        }
    }
    return svg;
}

}  // namespace quillmark::drawing_export
