/*
 * Paints a widget with a scale, a vertical shift, an opacity and blurred shadows under it. The
 * setters store a value and ask for a repaint, and skip both when nothing changed; a new shift or
 * new shadows also announce a new bounding rectangle, which Qt uses to decide how much to repaint.
 * setShadows keeps two lists in step, the shadows and their casts, one cast per shadow in the same
 * order. draw fills a cast's blurred mask when it is first needed and reuses it until the size
 * differs.
 */
#include "shell/kits/surface_effect.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace quillmark::kit {

namespace {

// Three box blurs approximate a Gaussian blur of the alpha channel.
void boxBlurAlpha(QImage& image, int radius) {
    // Radius 0 would mean a window of one pixel, which changes nothing. Small blurs end here: a
    // blur of 1 gives lround(0.29) = 0 and the shadow keeps its sharp edge.
    if (radius < 1) return;
    const int w = image.width();
    const int h = image.height();
    // Holds the untouched alpha of one row or column, because the pass writes its results in place
    // while later windows still need the old values. It is sized for the longer side so both
    // directions can share it.
    std::vector<int> line(static_cast<std::size_t>(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            // Address of pixel i in row o, or in column o for the vertical pass. The cast needs a
            // 32-bit image format.
            auto pixel = [&](int i) -> QRgb* {
                return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(o)) + i
                                  : reinterpret_cast<QRgb*>(image.scanLine(i)) + o;
            };
            for (int i = 0; i < inner; ++i) line[static_cast<std::size_t>(i)] = qAlpha(*pixel(i));
            int sum = 0;
            const int window = 2 * radius + 1;
            // Sum of the window around pixel 0. Indexes outside the line are clamped, so the edge
            // pixel counts several times: with radius 2 the first one is added three times.
            for (int i = -radius; i <= radius; ++i) {
                sum += line[static_cast<std::size_t>(std::clamp(i, 0, inner - 1))];
            }
            // The window slides by adding one value and dropping one, so the cost per pixel does
            // not grow with the radius. With radius 1, the alphas 0, 0, 255, 255 become 0, 85,
            // 170, 255.
            for (int i = 0; i < inner; ++i) {
                *pixel(i) = qRgba(0, 0, 0, sum / window);
                const int add = std::clamp(i + radius + 1, 0, inner - 1);
                const int drop = std::clamp(i - radius, 0, inner - 1);
                sum += line[static_cast<std::size_t>(add)] - line[static_cast<std::size_t>(drop)];
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

// How far a blur of `blur` pixels reaches beyond the shape.
double reachOf(double blur) {
    // Rounded up so a partly covered pixel still fits: 4.2 gives 5. The bounding rectangle and the
    // mask both use this value and have to agree, or the blur would be cut off.
    return std::ceil(blur);
}

}  // namespace

SurfaceEffect::SurfaceEffect(QObject* parent) : QGraphicsEffect(parent) {}

void SurfaceEffect::setScale(double scale) {
    if (scale == scale_) return;
    scale_ = scale;
    update();
}

void SurfaceEffect::setOpacity(double opacity) {
    // Clamped before the comparison, so setting 1.5 on an opaque effect counts as no change.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

void SurfaceEffect::setShiftY(double pixels) {
    if (pixels == shiftY_) return;
    shiftY_ = pixels;
    // boundingRectFor depends on the shift, so Qt has to hear of the new rectangle as well as the
    // repaint.
    updateBoundingRect();
    update();
}

// The reference points into the stored list and holds only until the next setShadows; the static
// stands in for an empty list so there is always something to refer to.
const SoftShadow& SurfaceEffect::shadow() const {
    static const SoftShadow none;
    return shadows_.empty() ? none : shadows_.front();
}

void SurfaceEffect::setShadow(const SoftShadow& shadow) {
    // Replaces the whole list; a fully transparent shadow therefore clears it.
    setShadows({shadow});
}

void SurfaceEffect::setShadows(std::vector<SoftShadow> shadows) {
    // Invisible shadows go first, so neither the comparison below nor isNeutral has to consider
    // them.
    std::erase_if(shadows, [](const SoftShadow& s) { return s.color.alpha() == 0; });
    if (shadows == shadows_) return;
    std::vector<Cast> casts;
    for (const SoftShadow& shadow : shadows) {
        Cast cast{shadow, {}, {}};
        // A shadow of the same shape keeps its blurred mask; only its colour or place changed.
        for (Cast& old : casts_) {
            if (old.shadow.blur == shadow.blur && old.shadow.cornerRadius == shadow.cornerRadius &&
                old.shadow.inset == shadow.inset && !old.mask.isNull()) {
                // QImage shares its pixels, so this copy is cheap. The size travels with the mask
                // so that draw can still tell when it no longer fits.
                cast.mask = old.mask;
                cast.maskFor = old.maskFor;
                break;
            }
        }
        casts.push_back(std::move(cast));
    }
    shadows_ = std::move(shadows);
    casts_ = std::move(casts);
    updateBoundingRect();
    update();
}

bool SurfaceEffect::isNeutral() const {
    return scale_ == 1.0 && opacity_ == 1.0 && shiftY_ == 0.0 && shadows_.empty();
}

// Covers the widget both shifted and unshifted, plus every shadow with its blur. With no shift or
// inset, a 100 x 40 widget at the origin with blur 8 and offset (0, 4) gives a rectangle from (-8,
// -4) to (108, 52).
QRectF SurfaceEffect::boundingRectFor(const QRectF& rect) const {
    QRectF r = rect.translated(0, shiftY_).united(rect);
    for (const SoftShadow& shadow : shadows_) {
        const double reach = reachOf(shadow.blur);
        r = r.united(rect.marginsRemoved(shadow.inset)
                         .translated(shadow.offset)
                         .adjusted(-reach, -reach, reach, reach));
    }
    return r;
}

void SurfaceEffect::draw(QPainter* painter) {
    if (isNeutral()) {
        drawSource(painter);
        return;
    }
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    // Multiplied into the painter's own opacity, so a fade applied further out still counts.
    painter->setOpacity(painter->opacity() * opacity_);
    painter->translate(0, shiftY_);
    const QPointF centre = source.center();
    // Moving the centre to the origin, scaling and moving back keeps the centre in place: at width
    // 100 and scale 0.5 the edges 0 and 100 land on 25 and 75.
    painter->translate(centre);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);

    for (Cast& cast : casts_) {
        const SoftShadow& shadow = cast.shadow;
        const QRectF shape = source.marginsRemoved(shadow.inset);
        if (shape.isEmpty()) continue;
        const int reach = static_cast<int>(reachOf(shadow.blur));
        const QSize size(static_cast<int>(std::ceil(shape.width())) + 2 * reach,
                         static_cast<int>(std::ceil(shape.height())) + 2 * reach);
        // Only the size is checked here, since a changed blur, corner radius or inset arrives
        // through setShadows with an empty mask.
        if (cast.mask.isNull() || cast.maskFor != size) {
            QImage mask(size, QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            {
                // The inner block ends this painter before the blur writes to the pixels directly.
                QPainter mp(&mask);
                mp.setRenderHint(QPainter::Antialiasing);
                QPainterPath path;
                path.addRoundedRect(QRectF(reach, reach, shape.width(), shape.height()),
                                    shadow.cornerRadius, shadow.cornerRadius);
                mp.fillPath(path, Qt::black);
            }
            // A blur radius r spreads like a Gaussian of sigma r / 2; three box passes of
            // half-width sigma / 1.7 come close to it.
            boxBlurAlpha(mask, static_cast<int>(std::lround(shadow.blur / 2.0 / 1.7)));
            cast.mask = mask;
            cast.maskFor = size;
        }
        // Painting on this copy detaches it, so the cached mask stays uncoloured and serves the
        // next colour too.
        QImage tinted = cast.mask;
        {
            QPainter tp(&tinted);
            // SourceIn keeps the fill only where the mask has alpha and multiplies the two:
            // half-covered pixels under a half-transparent colour end up at about a quarter.
            tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tp.fillRect(tinted.rect(), shadow.color);
        }
        // The shape starts at (reach, reach) inside the mask, so the image is moved back by that
        // much.
        painter->drawImage(shape.topLeft() + shadow.offset - QPointF(reach, reach), tinted);
    }

    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

// A null widget gives null. Later calls return the same effect; the widget owns it, and setting it
// makes Qt delete an effect of another type that was there before.
SurfaceEffect* surfaceEffectOf(QWidget* widget) {
    if (!widget) return nullptr;
    if (auto* existing = qobject_cast<SurfaceEffect*>(widget->graphicsEffect())) return existing;
    auto* effect = new SurfaceEffect(widget);
    widget->setGraphicsEffect(effect);
    return effect;
}

}  // namespace quillmark::kit
