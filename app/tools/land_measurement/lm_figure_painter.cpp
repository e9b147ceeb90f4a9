/*
 * Draws the land figure on a canvas, and one calculation step as a small boxed diagram, both
 * through a painter supplied by the caller. A frame is laid out once in figure units, mapped to
 * pixels by zoom and pan, and then painted in layers: tracing image, fills, sides, angle marks or
 * diagonals, and corners on top. The document's phase and strategy decide which layers appear.
 * Captions and badges can dodge the screen's overlay rectangles, while the diagram fits its own
 * shape into its box and ignores the view altogether. The canvas painter class reads the document
 * through a pointer and relies on a revision number to notice changes to it.
 */
#include "tools/land_measurement/lm_figure_painter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/common/area_format.h"

namespace quillmark::landmeasure {

namespace {

// QColor::fromRgb ignores the top byte of the value and gives an opaque colour, so transparency
// has to come in through `alpha`, from 0 to 255.
QColor rgb(unsigned value, int alpha = 255) {
    QColor colour = QColor::fromRgb(value);
    colour.setAlpha(alpha);
    return colour;
}

LandPoint toLand(QPointF p) {
    return {p.x(), p.y()};
}

QPointF toQt(LandPoint p) {
    return {p.x, p.y};
}

double lengthOf(QPointF v) {
    return std::hypot(v.x(), v.y());
}

// v divided by its length, a zero length counting as 1.
QPointF unitOrZero(QPointF v) {
    // Counting a zero length as 1 turns the zero vector into itself instead of not-a-number, so a
    // caption pushed out along it simply stays on its starting point.
    const double length = lengthOf(v);
    return v / (length == 0 ? 1.0 : length);
}

// Gives no value both when the key is absent and when it is present but still blank. A stored zero
// is returned as a real value, so a side of 0 still gets its caption.
std::optional<double> heldInput(const MeasurementInputs& inputs, std::string_view key) {
    const auto* entry = inputs.find(key);
    if (entry == nullptr || !entry->has_value()) return std::nullopt;
    return **entry;
}

double screenSignedArea(const std::vector<QPointF>& points) {
    std::vector<LandPoint> plain;
    plain.reserve(points.size());
    for (const QPointF& p : points) plain.push_back(toLand(p));
    return signedPolygonArea(plain);
}

// The plain average of the points, not the centre of area: corners crowded on one side pull it
// that way. An empty list gives (0, 0) rather than a division by zero.
QPointF meanOf(const std::vector<QPointF>& points) {
    QPointF sum;
    for (const QPointF& p : points) sum += p;
    return points.empty() ? sum : sum / static_cast<double>(points.size());
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

bool isFormulaStrategy(LandStrategy strategy) {
    return strategy == LandStrategy::brahmagupta || strategy == LandStrategy::average;
}

// A curved side with a finite, non-zero bulge; anything else is drawn straight.
const LandCurve* bentCurve(const LandMeasureDocument& document, int side) {
    // The result points into the document's own curve map, so it is good only while that entry
    // stays in place. A null result is what makes the callers draw a straight line.
    const auto found = document.curves.find(side);
    if (found == document.curves.end()) return nullptr;
    const double sagitta = found->second.sagitta;
    if (sagitta == 0 || !std::isfinite(sagitta)) return nullptr;
    return &found->second;
}

// Everything one frame of the figure needs, computed once.
struct FigureFrame {
    // Both references are borrowed: a frame must not outlive the document and view it was built
    // from, nor see the corners change, because `n`, `figure` and `screen` are not recomputed.
    const LandMeasureDocument& document;
    const LandFigureView& view;
    int n = 0;
    std::vector<QPointF> figure;  // layout points, figure units
    std::vector<QPointF> screen;  // P[i]
    double layoutScale = 1;
    QTransform toScreen;

    QPointF map(QPointF figurePoint) const { return toScreen.map(figurePoint); }

    // The drawing offset of side i, or none when it is drawn straight.
    std::optional<double> offsetOf(int side) const {
        // The bulge can still turn out not finite after scaling, even when the drawn one was fine,
        // so it is tested again here. A value from this method also guarantees that the side has
        // an entry in `document.curves`, which lets callers use at() without a lookup of their
        // own.
        if (bentCurve(document, side) == nullptr) return std::nullopt;
        const double offset = curveOffsetInFigure(document, side, layoutScale);
        if (!std::isfinite(offset)) return std::nullopt;
        return offset;
    }

    // Continues `path` from corner `side` to the next one, so the path must already stand on
    // corner `side`. The modulo joins the last corner back to corner 0. Everything stays in figure
    // units; the callers map the finished path, which makes the bulge grow with the zoom like the
    // rest.
    void appendSide(QPainterPath& path, int side) const {
        const QPointF a = figure[static_cast<std::size_t>(side)];
        const QPointF b = figure[static_cast<std::size_t>((side + 1) % n)];
        if (const auto offset = offsetOf(side)) {
            addCurvedSide(path, toLand(a), toLand(b), document.curves.at(side).isArc, *offset);
        } else {
            path.lineTo(b);
        }
    }

    // An open path along one side. Closing it adds the straight chord, which is how the coloured
    // curved pieces get their region.
    QPainterPath sidePath(int side) const {
        QPainterPath path(figure[static_cast<std::size_t>(side)]);
        appendSide(path, side);
        return toScreen.map(path);
    }

    // Reads corner 0 without a check, so it needs at least one corner. The sides are appended in
    // corner order, each starting where the last one ended.
    QPainterPath outlinePath() const {
        QPainterPath path(figure[0]);
        for (int i = 0; i < n; ++i) appendSide(path, i);
        path.closeSubpath();
        return toScreen.map(path);
    }
};

void paintColouredParts(QPainter& painter, const FigureFrame& frame) {
    const auto& selected = frame.view.selectedPart;
    for (const FigurePartCaption& part : figurePartCaptions(frame.document)) {
        // With nothing selected each part is painted at 0.75. Once a part is picked, it rises to
        // 0.9 and the others fade to 0.2, so both the kind and the number must match: triangle 1
        // and quad 1 are different parts.
        double alpha = 0.75;
        if (selected)
            alpha = selected->kind == part.kind && selected->index == part.index ? 0.9 : 0.2;
        QPainterPath region;
        std::vector<QPointF> polygon;
        if (part.kind == "curve") {
            // For a curved piece the index is a side number. One that no longer fits the corner
            // count is skipped, as it would index past the corners.
            if (part.index < 0 || part.index >= frame.n) continue;
            region = frame.sidePath(part.index);
            region.closeSubpath();
        } else {
            const bool outside = std::ranges::any_of(
                part.corners, [&](int corner) { return corner < 0 || corner >= frame.n; });
            // One bad corner drops the whole part, since a polygon with a corner left out would
            // show a wrong shape. The corners are joined by straight lines here; bulges are
            // painted as pieces of their own.
            if (outside || part.corners.empty()) continue;
            for (const int corner : part.corners)
                polygon.push_back(frame.screen[static_cast<std::size_t>(corner)]);
            region.addPolygon(QPolygonF(QList<QPointF>(polygon.begin(), polygon.end())));
            region.closeSubpath();
        }
        QColor fill = part.colour;
        fill.setAlphaF(static_cast<float>(alpha));
        painter.fillPath(region, fill);
        if (part.kind == "curve" || !part.hasArea) continue;
        const QPointF centroid = meanOf(polygon);
        double perimeter = 0;
        for (std::size_t k = 0; k < polygon.size(); ++k)
            perimeter += lengthOf(polygon[(k + 1) % polygon.size()] - polygon[k]);
        // Text size follows the room inside the part, using 2 × area / perimeter, the radius of
        // the inscribed circle for a triangle. Sides of 60, 80 and 100 px give an area of 2400 and
        // a perimeter of 240, so a radius of 20 and text of 0.45 × 20 = 9 px. The clamp keeps it
        // between 7 and 22, and the zero perimeter of a collapsed part takes 7 directly. Pixels
        // are measured, so the text grows with the zoom.
        const double area = std::fabs(screenSignedArea(polygon));
        const double size =
            perimeter == 0 ? 7.0 : std::clamp(0.45 * 2 * area / perimeter, 7.0, 22.0);
        // The caption sits 0.6 of the text size above the centre and the area the same distance
        // below, so the two lines stay apart at each size.
        drawHaloLabel(painter, qs(part.caption), centroid - QPointF(0, 0.6 * size), Qt::white, size,
                      4, std::nullopt, true);
        drawHaloLabel(painter, qs(groupedBengaliNumber(part.area)),
                      centroid + QPointF(0, 0.6 * size), Qt::white, 0.85 * size, 4, std::nullopt,
                      true);
    }
}

// The point a side's dimension is drawn away from: the figure's centre, so that it stands outside
// the figure, unless its caption would lie under a bar or panel of the screen there and lies clear
// of them inside; then the point mirrored across the side's middle, which draws it inside.
QPointF sideDimensionSource(QPointF a, QPointF b, QPointF centre, const QString& caption,
                            const LandFigureView& view, QSizeF canvas) {
    if (view.keepClear.empty()) return centre;
    const QPointF middle = (a + b) / 2;
    const QSizeF text = figureTextSize(caption, figureFont(11, 700));
    // The caption's background reaches 4 beyond the text at the sides and 2 above and below.
    const QSizeF box(text.width() + 8, text.height() + 4);
    // The box is centred 22 px from the side's middle, directly away from `from`. With the middle
    // at (100, 50) and `from` at (100, 100) it is centred on (100, 28).
    const auto captionBox = [&](QPointF from) {
        const QPointF at = middle + 22 * unitOrZero(middle - from);
        return QRectF(at - QPointF(box.width() / 2, box.height() / 2), box);
    };
    const QRectF inside(QPointF(0, 0), canvas);
    const auto clear = [&](const QRectF& caption) {
        return inside.contains(caption) &&
               std::ranges::none_of(view.keepClear, [&](const QRectF& overlay) {
                   return overlay.intersects(caption);
               });
    };
    if (clear(captionBox(centre))) return centre;
    // Mirroring the centre across the middle reverses the direction of the offset: (100, 100)
    // across (100, 50) becomes (100, 0), and the caption lands on (100, 72), inside. If that place
    // is covered too, the outside position is kept.
    const QPointF mirrored = 2 * middle - centre;
    return clear(captionBox(mirrored)) ? mirrored : centre;
}

// Walks `sideCount` sides, which is one fewer than the corners while the shape is still open. The
// next corner is taken modulo the corner count, not the side count, so the single side of a
// two-corner drawing runs from 0 to 1.
void paintSides(QPainter& painter, const FigureFrame& frame, int sideCount, QPointF centre,
                bool labels, QSizeF canvas) {
    const auto& document = frame.document;
    const auto& focused = frame.view.focusedKey;
    for (int i = 0; i < sideCount; ++i) {
        const int j = (i + 1) % frame.n;
        const QPointF pi = frame.screen[static_cast<std::size_t>(i)];
        const QPointF pj = frame.screen[static_cast<std::size_t>(j)];
        QPen outline(rgb(0x1E293B), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(frame.sidePath(i), outline);
        // The highlight of the focused length follows the straight line between the corners even
        // on a curved side, because that input holds the chord and not the length along the curve.
        if (focused && *focused == sideKey(i)) {
            painter.setPen(QPen(rgb(0x3B82F6), 6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(pi, pj);
        }
        const auto offset = frame.offsetOf(i);
        if (offset) {
            const LandCurve& curve = document.curves.at(i);
            drawDashedLine(painter, pi, pj, QPen(rgb(0x3B82F6), 1.5), 4);
            const QPointF fi = frame.figure[static_cast<std::size_t>(i)];
            const QPointF fj = frame.figure[static_cast<std::size_t>(j)];
            // The foot of the height lies at fraction `t` along the chord, and the apex is
            // computed from the same `t` and the same offset as the painted curve. Both are worked
            // out in figure units and then mapped, so the red line keeps meeting the curve at any
            // zoom.
            const QPointF foot = frame.map(fi + (fj - fi) * curve.t);
            const QPointF apex =
                frame.map(toQt(curvedSideApex(toLand(fi), toLand(fj), *offset, curve.t)));
            const bool heightFocused = focused && *focused == curveKey(i);
            painter.setPen(
                QPen(rgb(0xEF4444), heightFocused ? 6 : 1.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(foot, apex);
            const auto chord = heldInput(document.inputs, sideKey(i));
            const auto height = heldInput(document.inputs, curveKey(i));
            // A curved side is captioned only when both its chord and its height are held; with
            // just one of them neither caption is written.
            if (labels && chord && height) {
                const QPointF m = (pi + pj) / 2;
                const QPointF u = unitOrZero(m - centre);
                const QPointF toApex = apex - m;
                // Measures how far the apex reaches in the outward direction and adds 14 px, so
                // the captions clear an outward bulge. An apex 30 px out puts them at 44 and 61 px
                // from the middle; an inward one counts as 0 and leaves them at 14 and 31.
                const double d = std::max(0.0, toApex.x() * u.x() + toApex.y() * u.y()) + 14;
                const QColor back(255, 255, 255, 237);
                drawHaloLabel(painter, qs("সোজা জ্যা=" + bengaliTwoDecimals(*chord)), m + u * d,
                              rgb(0x3B82F6), 10, 4, back);
                drawHaloLabel(painter, qs("বাঁকা উচ্চতা (h)=" + bengaliTwoDecimals(*height)),
                              m + u * (d + 17), rgb(0xEF4444), 10, 4, back);
            }
        } else if (labels) {
            if (const auto value = heldInput(document.inputs, sideKey(i))) {
                const QString caption = qs(cornerLetter(i) + "=" + bengaliTwoDecimals(*value));
                drawSideDimension(painter, pi, pj,
                                  sideDimensionSource(pi, pj, centre, caption, frame.view, canvas),
                                  caption);
            }
        }
    }
}

void paintAngleMarks(QPainter& painter, const FigureFrame& frame) {
    const auto& document = frame.document;
    const bool tieLine = document.strategy == LandStrategy::unknown;
    const double area = screenSignedArea(frame.screen);
    // The sign tells which way round the corners run on the screen, and so on which side of each
    // corner the interior lies. A zero area counts as positive.
    const double orientation = area < 0 ? -1.0 : 1.0;
    const double twoPi = 2 * std::numbers::pi;
    const int n = frame.n;
    int running = 0;
    for (const int k : document.currentAnglePattern()) {
        if (k < 0 || k >= n) continue;
        // Counted after the range check, so the numbers in the "Tie" captions run without gaps for
        // skipped entries. Corners that already have a value still use up a number.
        ++running;
        const QPointF p = frame.screen[static_cast<std::size_t>(k)];
        const QPointF prev = frame.screen[static_cast<std::size_t>((k - 1 + n) % n)];
        const QPointF next = frame.screen[static_cast<std::size_t>((k + 1) % n)];
        const double start = std::atan2(prev.y() - p.y(), prev.x() - p.x());
        double sweep = std::atan2(next.y() - p.y(), next.x() - p.x()) - start;
        // The raw difference of two atan2 results may be off by a full turn. The loops bring it to
        // the sign that sweeps through the interior. With the corner at (0, 0), the previous one
        // at (0, 100) and the next at (100, 0), the start is 90° and the difference -90°; a
        // positive area keeps it, while a negative one turns it into 270°.
        if (orientation > 0) {
            while (sweep >= 0) sweep -= twoPi;
        } else {
            while (sweep <= 0) sweep += twoPi;
        }
        // Qt's arc angles are degrees counting the other way round on a y-down canvas.
        QPainterPath arc;
        const QRectF circle(p.x() - 20, p.y() - 20, 40, 40);
        const double toDegrees = 180 / std::numbers::pi;
        arc.arcMoveTo(circle, -start * toDegrees);
        arc.arcTo(circle, -start * toDegrees, -sweep * toDegrees);
        painter.strokePath(arc, QPen(tieLine ? rgb(0xD97706) : rgb(0x7C3AED), 1.5));

        std::optional<double> value;
        if (tieLine) {
            value = document.tieLineAngle(k);
        } else {
            value = inputValue(document.inputs, angleKey(k));
        }
        // A zero or not-a-number angle counts as not yet measured, so the corner falls back to its
        // prompt caption instead of showing 0°.
        if (value && (*value == 0 || std::isnan(*value))) value.reset();
        std::string caption;
        if (!value) {
            caption = tieLine ? "Tie " + toBengaliDigits(running) : "Tap";
        } else {
            // A tie-line angle is subtracted from the full turn before it is shown, so a stored
            // 270 appears as 90. An entered angle is shown unchanged.
            const double shown = tieLine ? 360 - *value : *value;
            caption = toBengaliDigits(fixedDecimals(1, shown)) + "°";
        }
        // The bisector of the swept arc, not of the two raw directions, so the caption also falls
        // inside the figure at a corner wider than 180°. It stands 34 px out, beyond the arc's
        // radius of 20. A start of 90° with a sweep of -90° gives 45°, about 24 px right and 24 px
        // down.
        const double middle = start + sweep / 2;
        drawHaloLabel(painter, qs(caption), p + 34 * QPointF(std::cos(middle), std::sin(middle)),
                      tieLine ? rgb(0x92400E) : rgb(0x6D28D9), 10);
        if (tieLine) {
            // The tie line cuts across the corner between the points 27% of the way along each
            // adjoining side, so its length on the screen follows the sides and the zoom.
            drawDashedLine(painter, p + 0.27 * (prev - p), p + 0.27 * (next - p),
                           QPen(rgb(0xF59E0B), 1.4), 4);
        }
    }
}

void paintDiagonals(QPainter& painter, const FigureFrame& frame, bool captions) {
    const auto& document = frame.document;
    for (const DiagonalInput& diagonal : document.diagonalsToMeasure()) {
        // Diagonals that name a corner outside the present figure are passed over. For the rest,
        // the focused one gets a thick solid line in place of the dashes, and a caption needs both
        // `captions` and a held value.
        if (diagonal.from < 0 || diagonal.to < 0 || diagonal.from >= frame.n ||
            diagonal.to >= frame.n)
            continue;
        const QPointF a = frame.screen[static_cast<std::size_t>(diagonal.from)];
        const QPointF b = frame.screen[static_cast<std::size_t>(diagonal.to)];
        if (frame.view.focusedKey && *frame.view.focusedKey == diagonal.key) {
            painter.setPen(QPen(rgb(0x3B82F6), 5));
            painter.drawLine(a, b);
        } else {
            drawDashedLine(painter, a, b, QPen(rgb(0x94A3B8, 153), 1.5), 5);
        }
        if (!captions) continue;
        if (const auto value = heldInput(document.inputs, diagonal.key)) {
            drawHaloLabel(painter,
                          qs("কর্ণ (" + cornerLetter(diagonal.from) + cornerLetter(diagonal.to) +
                             ")=" + bengaliTwoDecimals(*value)),
                          (a + b) / 2, rgb(0x475569), 11, 4, QColor(255, 255, 255, 230));
        }
    }
}

void paintMethodCaptions(QPainter& painter, const FigureFrame& frame) {
    const auto& document = frame.document;
    const LandTriangulation triangulation = document.currentTriangulation();
    // Writes one method name at the mean of a part's corners. A single corner out of range
    // abandons the caption, since the mean of the remaining ones would put it in the wrong place.
    const auto caption = [&](const LandPart& part, const std::string& text, QColor colour) {
        if (part.corners.empty()) return;
        std::vector<QPointF> corners;
        for (const int corner : part.corners) {
            if (corner < 0 || corner >= frame.n) return;
            corners.push_back(frame.screen[static_cast<std::size_t>(corner)]);
        }
        drawHaloLabel(painter, qs(text), meanOf(corners), colour, 10, 3, QColor(255, 255, 255, 235),
                      false, 800);
    };
    // The choice between two names is enough because the caller paints these captions for the two
    // formula strategies only.
    const std::string quadText = document.strategy == LandStrategy::brahmagupta ? "ব্রহ্মগুপ্ত" : "গড়";
    for (const LandPart& part : triangulation.quadrilaterals)
        caption(part, quadText, rgb(0x047857));
    for (const LandPart& part : triangulation.triangles) caption(part, "হেরন", rgb(0x7C3AED));
    for (const LandPart& part : triangulation.openParts) caption(part, "আরও কর্ণ", rgb(0xB45309));
}

// Where corner p's letter badge goes: 20 px out from the figure's centre, unless a bar or panel
// of the screen lies over that spot. Then the badge turns about its corner, in steps of 30
// degrees alternately either way, to the nearest direction whose badge lies clear of every
// overlay and inside the canvas; a corner with no clear spot around it (one under a bar) has its
// letter moved out past the edge of the bar it would lie under.
QPointF cornerBadgeCentre(QPointF p, QPointF centre, const LandFigureView& view, QSizeF canvas) {
    // When the corner coincides with the centre, as with a single corner, this is the zero vector:
    // the badge sits on the corner itself and turning it changes nothing.
    const QPointF out = unitOrZero(p - centre);
    const QPointF preferred = p + 20 * out;
    if (view.keepClear.empty()) return preferred;
    constexpr double kReach = 11;  // badge radius 10 and its ring
    const auto badgeBox = [](QPointF b) {
        return QRectF(b - QPointF(kReach, kReach), QSizeF(2 * kReach, 2 * kReach));
    };
    const QRectF inside(QPointF(0, 0), canvas);
    const auto clear = [&](QPointF b) {
        const QRectF box = badgeBox(b);
        if (!inside.contains(box)) return false;
        return std::ranges::none_of(view.keepClear,
                                    [&](const QRectF& overlay) { return overlay.intersects(box); });
    };
    if (clear(preferred)) return preferred;
    for (int step = 1; step <= 6; ++step) {
        for (const int sign : {1, -1}) {
            // Step 1 tries +30° and -30°, step 2 tries +60° and -60°, up to 180°, so the first
            // clear spot is also the one turned least from the outward direction. On a canvas with
            // y downwards, a positive turn goes clockwise.
            const double a = sign * step * std::numbers::pi / 6;
            const QPointF turned(out.x() * std::cos(a) - out.y() * std::sin(a),
                                 out.x() * std::sin(a) + out.y() * std::cos(a));
            const QPointF b = p + 20 * turned;
            if (clear(b)) return b;
        }
    }
    QPointF b = preferred;
    for (const QRectF& overlay : view.keepClear) {
        if (!overlay.intersects(badgeBox(b))) continue;
        // Only the height changes, towards the nearer edge of the overlay, with 1 px left between
        // them. For a bar from y = 0 to 40 and a badge at y = 30, the badge goes to 40 + 11 + 1 =
        // 52 and covers 41 to 63. Each overlay is tested against the position already moved by
        // those before it, so their order in `keepClear` matters.
        const bool above = b.y() < overlay.center().y();
        b.setY(above ? overlay.top() - kReach - 1 : overlay.bottom() + kReach + 1);
    }
    return b;
}

void paintCorners(QPainter& painter, const FigureFrame& frame, QPointF centre, QSizeF canvas) {
    for (int i = 0; i < frame.n; ++i) {
        const QPointF p = frame.screen[static_cast<std::size_t>(i)];
        painter.setPen(QPen(Qt::white, 2));
        // Corner 0 has its own colour to show where the numbering starts.
        painter.setBrush(i == 0 ? rgb(0x10B981) : rgb(0x4F46E5));
        painter.drawEllipse(p, 7, 7);
        const QPointF badge = cornerBadgeCentre(p, centre, frame.view, canvas);
        painter.setPen(QPen(rgb(0xB1B1B1), 1));
        painter.setBrush(Qt::white);
        painter.drawEllipse(badge, 10, 10);
        drawHaloLabel(painter, qs(cornerLetter(i)), badge, rgb(0x0F172A), 13, 4, std::nullopt,
                      false, 800);
    }
}

}  // namespace

// The order of the calls is the stacking order: later layers cover earlier ones, so the corner
// dots and letters come last. The painter's state is saved at the start and must be restored on
// each way out. An export leaves the background unfilled, so whatever the caller painted there
// shows through.
void paintLandFigure(QPainter& painter, QSizeF size, const LandMeasureDocument& document,
                     const LandFigureView& view) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!view.exportView) painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);

    if (view.tracingImage && !view.tracingImage->isNull()) {
        const QImage& image = *view.tracingImage;
        // The image is fitted whole and centred, then moved by the same zoom and pan as the
        // corners, so the drawing stays on top of its tracing. A 2000 × 1000 image on a 400 × 400
        // canvas gets s = 0.2 and starts at (0, 100); at zoom 2 without pan it spans (0, 200) to
        // (800, 600).
        const double s = std::min(size.width() / image.width(), size.height() / image.height());
        const QSizeF drawn(image.width() * s, image.height() * s);
        const QPointF topLeft((size.width() - drawn.width()) / 2,
                              (size.height() - drawn.height()) / 2);
        const QPointF a = topLeft * view.zoom + view.pan;
        const QPointF b = (topLeft + QPointF(drawn.width(), drawn.height())) * view.zoom + view.pan;
        painter.setOpacity(std::clamp(view.tracingOpacity, 0.0, 1.0));
        painter.drawImage(QRectF(a, b), image);
        // Opacity belongs to the painter, so without this reset the whole figure would be as faint
        // as the tracing.
        painter.setOpacity(1);
    }

    const int n = document.cornerCount();
    const FigureLayout layout = layoutFigure(document, size, view.padding);
    // Without corners, or with a layout that does not match them one to one, only the background
    // and tracing are painted. The steps below index `screen` by corner number and depend on this
    // check.
    if (n == 0 || static_cast<int>(layout.points.size()) != n) {
        painter.restore();
        return;
    }
    // Qt applies the left factor first, so a point becomes p × zoom + pan. The transform is kept
    // in the frame and not set on the painter, which keeps line widths, dots and text the same
    // size at each zoom.
    FigureFrame frame{document,
                      view,
                      n,
                      layout.points,
                      {},
                      layout.scale,
                      QTransform::fromScale(view.zoom, view.zoom) *
                          QTransform::fromTranslate(view.pan.x(), view.pan.y())};
    for (const QPointF& p : frame.figure) frame.screen.push_back(frame.map(p));

    const LandPhase phase = document.phase;
    // Only a drawing with fewer than three corners counts as open: one corner gives no side, two
    // give one. From the third corner on, the closing side is drawn as well.
    const bool closed = !(phase == LandPhase::drawing && n < 3);
    const int sideCount = closed ? n : n - 1;

    // The coloured parts need the exact view as well as the colour option. They replace the pale
    // fill, which would otherwise tint them.
    if (phase == LandPhase::result && document.showColors && document.exactView) {
        paintColouredParts(painter, frame);
    } else if (closed) {
        painter.fillPath(frame.outlinePath(), rgb(0x4F46E5, 20));
    }

    const QPointF centre = meanOf(frame.screen);
    const bool labels = phase == LandPhase::input || phase == LandPhase::result;
    paintSides(painter, frame, sideCount, centre, labels, size);

    const LandStrategy strategy = document.strategy;
    if (phase == LandPhase::input &&
        (strategy == LandStrategy::angle || strategy == LandStrategy::unknown)) {
        paintAngleMarks(painter, frame);
    }
    // While measuring, diagonals show for the strategies that ask for them, without captions. In
    // the result they show with their lengths, except for the two formula strategies.
    const bool diagonals = (phase == LandPhase::input &&
                            (strategy == LandStrategy::diagonal || isFormulaStrategy(strategy))) ||
                           (phase == LandPhase::result && !isFormulaStrategy(strategy));
    if (diagonals) paintDiagonals(painter, frame, phase == LandPhase::result);

    // Rings the corner where a manually entered diagonal was begun, with a radius of 13 so that it
    // stays visible around the dot of 7. The range check covers a start that no longer exists.
    if (phase == LandPhase::input && document.entry == LandDiagonalEntry::manual &&
        document.manualStart && *document.manualStart >= 0 && *document.manualStart < n) {
        painter.setPen(QPen(rgb(0x059669), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(frame.screen[static_cast<std::size_t>(*document.manualStart)], 13, 13);
    }
    if (phase == LandPhase::input && isFormulaStrategy(strategy))
        paintMethodCaptions(painter, frame);
    paintCorners(painter, frame, centre, size);
    painter.restore();
}

// Paints the box first, so a step whose corners or side cannot be used still leaves an empty
// framed panel. The shape is taken from the document's figure corners and scaled to the box on its
// own, independently of the canvas layout.
void paintLandPartDiagram(QPainter& painter, const QRectF& box, const LandMeasureDocument& document,
                          const LandStep& step) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rgb(0xE2E8F0), 0));
    painter.setBrush(rgb(0xF8FAFC));
    painter.drawRoundedRect(box, 12, 12);

    const std::vector<LandPoint> c = document.figureCorners();
    const int n = document.cornerCount();
    const bool curve = step.kind == LandStepKind::curve;
    std::vector<QPointF> points;
    int side = 0;
    double height = 0;
    double sign = 1;
    const LandCurve* landCurve = nullptr;
    if (curve) {
        side = step.partIndex.value_or(0);
        if (side < 0 || side >= n || static_cast<int>(c.size()) != n) {
            painter.restore();
            return;
        }
        const auto found = document.curves.find(side);
        if (found != document.curves.end()) landCurve = &found->second;
        // A blank or not-a-number height becomes 0, which flattens the piece but keeps the bounds
        // and the scale finite. The held height gives only the size of the bulge; the side it lies
        // on comes from the sign of the drawn sagitta.
        height = heldInput(document.inputs, curveKey(side)).value_or(0);
        if (std::isnan(height)) height = 0;
        sign = landCurve != nullptr && landCurve->sagitta < 0 ? -1 : 1;
        const double t = landCurve != nullptr ? landCurve->t : 0.5;
        const LandPoint a = c[static_cast<std::size_t>(side)];
        const LandPoint b = c[static_cast<std::size_t>((side + 1) % n)];
        points = {toQt(a), toQt(b), toQt(curvedSideApex(a, b, height * sign, t))};
    } else {
        const bool usable =
            step.corners && static_cast<int>(c.size()) == n &&
            std::ranges::all_of(*step.corners, [n](int k) { return k >= 0 && k < n; });
        // all_of is true for an empty list, so emptiness needs its own test: the bounds below read
        // the first point. The order matters too, since `usable` is what shows that `step.corners`
        // holds a list.
        if (!usable || step.corners->empty()) {
            painter.restore();
            return;
        }
        for (const int k : *step.corners) points.push_back(toQt(c[static_cast<std::size_t>(k)]));
    }

    double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // The tiny minimum avoids dividing by zero for a flat shape. With a box of 260 the margins are
    // 52 and the inner side 156, so a side 100 long with no height gets k = min(156 / 100, 156 /
    // 0.000001) = 1.56, set by its length alone.
    const double boundsW = std::max(maxX - minX, 1e-6);
    const double boundsH = std::max(maxY - minY, 1e-6);
    const QPointF boundsCentre((minX + maxX) / 2, (minY + maxY) / 2);
    const double shorter = std::min(box.width(), box.height());
    const QRectF inner = box.adjusted(0.2 * shorter, 0.2 * shorter, -0.2 * shorter, -0.2 * shorter);
    const double k = std::min(inner.width() / boundsW, inner.height() / boundsH);
    const auto map = [&](QPointF p) { return inner.center() + (p - boundsCentre) * k; };

    const QColor colour = QColor::fromRgba(step.color.value_or(0xFF4F46E5));
    QColor fill = colour;
    fill.setAlphaF(0.75f);
    // The text is 8.5% of the shorter edge, held between 8 and 16: a box of 120 gives 10.2, and
    // one of 260 would give 22.1 and is held at 16.
    const double f = std::clamp(0.085 * shorter, 8.0, 16.0);
    const QFont font = figureFont(f, 700);
    // Captions are centred on their point and kept 2 px inside the box; one that does not fit
    // is centred on the box along the axis where it is too large.
    const auto caption = [&](const std::string& text, QPointF at, QColor textColour) {
        const QString label = qs(text);
        const QSizeF size = figureTextSize(label, font);
        // Works on one axis and returns the new centre. In a box from 0 to 260, a caption 60 wide
        // centred on 250 would start at 220; the limit is 260 - 60 - 2 = 198, so the centre
        // becomes 228 and the text ends at 258. The early return also keeps std::clamp from
        // getting a lower limit above the upper one, which is undefined.
        const auto place = [](double centre, double extent, double low, double high) {
            const double lo = low + 2;
            const double hi = high - extent - 2;
            if (hi < lo) return (low + high) / 2;
            return std::clamp(centre - extent / 2, lo, hi) + extent / 2;
        };
        const QPointF centre(place(at.x(), size.width(), box.left(), box.right()),
                             place(at.y(), size.height(), box.top(), box.bottom()));
        drawHaloLabel(painter, label, centre, textColour, f, 4, std::nullopt, false, 700);
    };

    if (curve) {
        const QPointF a = map(points[0]);
        const QPointF b = map(points[1]);
        const QPointF apex = map(points[2]);
        // The curve is built from points already in pixels, so its offset must be scaled by `k`
        // too. The mapping scales both axes alike and mirrors nothing, so the sign of the bulge
        // carries over unchanged.
        QPainterPath region(a);
        addCurvedSide(region, toLand(a), toLand(b), landCurve != nullptr && landCurve->isArc,
                      k * height * sign);
        region.closeSubpath();
        painter.fillPath(region, fill);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawLine(a, b);
        const QPointF m = (a + b) / 2;
        double chord = heldInput(document.inputs, sideKey(side)).value_or(0);
        // Both captions lie on the line from the chord's middle towards the apex, the chord length
        // a little under halfway and the height close to the apex. A missing chord is written as
        // zero.
        caption(bengaliTwoDecimals(chord), m + 0.45 * (apex - m), rgb(0x3B82F6));
        caption("h=" + bengaliTwoDecimals(height), m + 0.95 * (apex - m), rgb(0xEF4444));
    } else {
        std::vector<QPointF> mapped;
        for (const QPointF& p : points) mapped.push_back(map(p));
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(fill);
        painter.drawPolygon(mapped.data(), static_cast<int>(mapped.size()));
        const QPointF centroid = meanOf(mapped);
        const auto& corners = *step.corners;
        // The edges follow the part's own corner order and close back to its first corner, so an
        // edge may be a diagonal of the land as well as one of its sides. Each caption is pushed
        // 1.6 text sizes out from the middle of its edge, 25.6 px at the largest size.
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const std::size_t j = (i + 1) % corners.size();
            const QPointF mm = (mapped[i] + mapped[j]) / 2;
            const QPointF u = unitOrZero(mm - centroid);
            caption(segmentName(corners[i], corners[j], n) + "=" +
                        bengaliTwoDecimals(
                            measuredLengthBetween(document.inputs, n, corners[i], corners[j])),
                    mm + u * 1.6 * f, rgb(0x0F172A));
        }
    }
    painter.restore();
}

// Keeps the document's address, not a copy, so the document must outlive this painter. The view is
// held by value.
LandCanvasPainter::LandCanvasPainter(const LandMeasureDocument& document, LandFigureView view,
                                     int revision)
    : document_(&document), view_(std::move(view)), revision_(revision) {}

// The clip keeps zoomed or panned content inside the canvas. It is set between save and restore so
// that it does not remain on the host's painter.
void LandCanvasPainter::paint(QPainter& painter, QSizeF size) const {
    painter.save();
    // Within whatever clip the host already set (the figure box's rounded corners).
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    paintLandFigure(painter, size, *document_, view_);
    painter.restore();
}

bool LandCanvasPainter::shouldRepaint(const LandCanvasPainter& other) const {
    // Compares cache keys instead of pixels: copies that share their data have the same key, so
    // this stays cheap for large images. Two separately loaded images with equal pixels count as
    // different and merely cause a repaint.
    const auto sameImage = [](const std::optional<QImage>& a, const std::optional<QImage>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || a->cacheKey() == b->cacheKey();
    };
    const LandFigureView& a = view_;
    const LandFigureView& b = other.view_;
    // Not-a-number never equals itself, so such a view always repaints.
    const bool sameView = a.zoom == b.zoom && a.pan == b.pan && a.selectedPart == b.selectedPart &&
                          a.focusedKey == b.focusedKey &&
                          sameImage(a.tracingImage, b.tracingImage) &&
                          a.tracingOpacity == b.tracingOpacity && a.exportView == b.exportView &&
                          a.padding.left == b.padding.left && a.padding.top == b.padding.top &&
                          a.padding.right == b.padding.right &&
                          a.padding.bottom == b.padding.bottom && a.keepClear == b.keepClear;
    // Only the address of the document is compared, so an edit made in place shows up through a
    // different revision number alone. A new field in the view has to join the comparison above,
    // or changing it will not repaint the canvas.
    return document_ != other.document_ || revision_ != other.revision_ || !sameView;
}

LandPartDiagram::LandPartDiagram(const LandMeasureDocument& document, LandStep step,
                                 QWidget* parent)
    : QWidget(parent), document_(document), step_(std::move(step)) {
    // The widget does not promise to cover its whole area, so Qt prepares the background first.
    // The diagram is a centred square with rounded corners and leaves the rest untouched.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize LandPartDiagram::sizeHint() const {
    return {260, 260};
}

// Uses the largest square that fits, centred: a widget of 400 × 260 gets a box of 260 starting at
// x = 70.
void LandPartDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double side = std::min(width(), height());
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    paintLandPartDiagram(painter, box, document_, step_);
}

}  // namespace quillmark::landmeasure
