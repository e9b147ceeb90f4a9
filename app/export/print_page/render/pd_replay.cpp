#include "export/print_page/render/pd_replay.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "export/drawing/dash_cutter.h"
#include "export/print_page/model/drawing_names.h"

namespace quillmark::print_page {

namespace {

QColor toQColor(ArgbColour argb) {
    return QColor::fromRgba(static_cast<QRgb>(argb));
}

QPainterPath toPainterPath(const VectorPath& path, bool evenOdd) {
    QPainterPath out;
    out.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    path.forEachSegment([&out](int verb, const std::vector<double>& n) {
        switch (verb) {
            case 0:
                if (n.size() >= 2) out.moveTo(n[0], n[1]);
                break;
            case 1:
                if (n.size() >= 2) out.lineTo(n[0], n[1]);
                break;
            case 2:
                if (n.size() >= 4) out.quadTo(n[0], n[1], n[2], n[3]);
                break;
            case 3:
                if (n.size() >= 6) out.cubicTo(n[0], n[1], n[2], n[3], n[4], n[5]);
                break;
            default:
                out.closeSubpath();
                break;
        }
    });
    return out;
}

Qt::PenCapStyle toCap(StrokeCap cap) {
    switch (cap) {
        case StrokeCap::round:
            return Qt::RoundCap;
        case StrokeCap::square:
            return Qt::SquareCap;
        case StrokeCap::butt:
            break;
    }
    return Qt::FlatCap;
}

Qt::PenJoinStyle toJoin(StrokeJoin join) {
    switch (join) {
        case StrokeJoin::round:
            return Qt::RoundJoin;
        case StrokeJoin::bevel:
            return Qt::BevelJoin;
        case StrokeJoin::miter:
            break;
    }
    return Qt::MiterJoin;
}

// The raster engine fills one outline of many thousand dashes in time that grows with the square
// of their number (a hostile pattern of 100000 dashes took seconds), so long runs of dashes are
// stroked a few hundred at a time; a dashed frame or line of ordinary length goes in one stroke.
void strokeDashes(QPainter& painter, const QPainterPath& dashes, const QPen& pen) {
    constexpr int kDashesAtOnce = 256;
    if (dashes.elementCount() <= 2 * kDashesAtOnce) {
        painter.strokePath(dashes, pen);
        return;
    }
    QPainterPath batch;
    int count = 0;
    for (const QPolygonF& dash : dashes.toSubpathPolygons()) {
        batch.addPolygon(dash);
        if (++count == kDashesAtOnce) {
            painter.strokePath(batch, pen);
            batch = QPainterPath();
            count = 0;
        }
    }
    if (count > 0) painter.strokePath(batch, pen);
}

void drawPathOp(QPainter& painter, const PathOp& op) {
    const QPainterPath path = toPainterPath(op.path, op.evenOdd);
    if (op.fill) painter.fillPath(path, toQColor(*op.fill));
    if (op.stroke && op.strokeWidth > 0) {
        QPen pen(toQColor(*op.stroke));
        pen.setWidthF(op.strokeWidth);
        pen.setCapStyle(toCap(op.cap));
        pen.setJoinStyle(toJoin(op.join));
        if (op.dash && op.dash->size() >= 2) {
            strokeDashes(painter, dashPath(path, *op.dash), pen);
        } else {
            painter.strokePath(path, pen);
        }
    }
}

void drawTextOp(QPainter& painter, const TextOp& op) {
    if (op.text.empty() || !(op.size > 0) || !std::isfinite(op.size)) return;
    const TextRunLayout& run = layoutTextRun(op);
    double shift = 0;
    if (op.align == PdTextAlign::centre) shift = run.width / 2;
    if (op.align == PdTextAlign::right) shift = run.width;
    painter.save();
    painter.translate(op.x - shift, op.y);
    painter.scale(run.scale, run.scale);
    if (run.halo) painter.strokePath(run.outline, *run.halo);
    painter.fillPath(run.outline, run.colour);
    painter.restore();
}

constexpr std::size_t kLayoutCacheLimit = 900;

struct LayoutCache {
    std::unordered_map<std::string, TextRunLayout> runs;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
};

LayoutCache& layoutCache() {
    static LayoutCache cache;
    return cache;
}

template <typename T>
void appendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The fields in their order, numbers by their bytes (two sizes that differ in the last bit are
// two runs); the text last, as it alone varies in length.
std::string layoutKey(const TextOp& op) {
    std::string key;
    key.reserve(op.text.size() + 32);
    appendBytes(key, op.size);
    key += op.bold ? 'b' : 'r';
    key += op.italic ? 'i' : 'u';
    appendBytes(key, op.colour);
    key += op.halo ? 'h' : 'n';
    appendBytes(key, op.halo.value_or(0u));
    appendBytes(key, op.haloWidth);
    key += op.text;
    return key;
}

}  // namespace

QPainterPath dashPath(const QPainterPath& path, const std::vector<double>& dashes) {
    double sum = 0;
    for (const double d : dashes) sum += std::fabs(d);
    // NaN in the list makes the sum no number either: nothing is dashed then.
    if (dashes.empty() || !(sum > 0)) return path;
    constexpr std::size_t kStepLimit = 200000;
    constexpr double kShortest = 0.01;
    const std::size_t n = dashes.size();
    // A length counts by its size, and at least the shortest step.
    return drawing_export::cutIntoDashes(
        path, [&](std::size_t k) { return std::max(std::fabs(dashes[k % n]), kShortest); },
        kStepLimit);
}

const TextRunLayout& layoutTextRun(const TextOp& op) {
    LayoutCache& cache = layoutCache();
    std::string key = layoutKey(op);
    if (auto found = cache.runs.find(key); found != cache.runs.end()) {
        ++cache.hits;
        return found->second;
    }
    ++cache.misses;
    // Shaped once at the reference size and shared with what measures the runs. Drawn scaled, as
    // the painter strokes the halo: an outline scaled ahead and a halo stroked ahead into an
    // outline of its own were measured slower to fill, about twice as slow with halos.
    const TextRun& shaped = textRun(op.text, op.bold, op.italic);
    TextRunLayout run;
    run.outline = shaped.outline;
    run.scale = op.size / kTextRunReferenceSize;
    run.width = shaped.advance * run.scale;
    run.colour = toQColor(op.colour);
    if (op.halo && op.haloWidth > 0 && qAlpha(static_cast<QRgb>(*op.halo)) > 0) {
        QPen pen(toQColor(*op.halo));
        // The halo's width is the op's, drawn under the run's scale.
        pen.setWidthF(op.haloWidth / run.scale);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        run.halo = pen;
    }
    if (cache.runs.size() > kLayoutCacheLimit) cache.runs.clear();
    return cache.runs.emplace(std::move(key), std::move(run)).first->second;
}

TextRunLayoutCacheCounts textRunLayoutCacheCounts() {
    const LayoutCache& cache = layoutCache();
    return {cache.runs.size(), cache.hits, cache.misses};
}

namespace {

// A translucent group: what its operations draw goes to a layer of its own, which is laid over
// what lies below at the group's strength once the group ends, so that shapes of one element that
// overlap do not darken each other.
struct OpacityLayer {
    QImage image;
    std::unique_ptr<QPainter> painter;
    double alpha = 1;
};

// The layer covers the whole device that `under` paints on, with its transform and clip.
std::unique_ptr<OpacityLayer> openLayer(QPainter& under, double alpha) {
    QPaintDevice* device = under.device();
    if (!device) return nullptr;
    const qreal ratio = device->devicePixelRatioF();
    const QSize size(static_cast<int>(std::ceil(device->width() * ratio)),
                     static_cast<int>(std::ceil(device->height() * ratio)));
    if (size.isEmpty()) return nullptr;
    auto layer = std::make_unique<OpacityLayer>();
    layer->image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (layer->image.isNull()) return nullptr;
    layer->image.setDevicePixelRatio(ratio);
    layer->image.fill(Qt::transparent);
    layer->alpha = alpha;
    layer->painter = std::make_unique<QPainter>(&layer->image);
    layer->painter->setRenderHints(under.renderHints());
    // The clip is given in the painter's current coordinates, so it is set after the transform.
    layer->painter->setTransform(under.worldTransform());
    if (under.hasClipping()) layer->painter->setClipPath(under.clipPath());
    layer->painter->setOpacity(1);
    return layer;
}

void closeLayer(QPainter& under, OpacityLayer& layer) {
    layer.painter->end();
    under.save();
    under.resetTransform();
    under.setOpacity(under.opacity() * layer.alpha);
    under.drawImage(QPointF(0, 0), layer.image);
    under.restore();
}

}  // namespace

void replayVectorOps(QPainter& painter, const VectorOpList& ops, const PdImageLookup& images) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Each open group: the painter it saved and, for a translucent one, its layer.
    struct Group {
        QPainter* under;
        std::unique_ptr<OpacityLayer> layer;
    };
    std::vector<Group> open;
    QPainter* target = &painter;
    const auto closeGroup = [&] {
        Group& group = open.back();
        if (group.layer) closeLayer(*group.under, *group.layer);
        group.under->restore();
        target = group.under;
        open.pop_back();
    };
    for (const VectorOp& any : ops) {
        QPainter& p = *target;
        if (const auto* op = std::get_if<PathOp>(&any)) {
            drawPathOp(p, *op);
        } else if (const auto* text = std::get_if<TextOp>(&any)) {
            drawTextOp(p, *text);
        } else if (const auto* group = std::get_if<OpacityOp>(&any)) {
            p.save();
            Group entry{&p, nullptr};
            // Not a number, or full strength, only saves.
            if (group->opacity < 1) {
                entry.layer = openLayer(p, std::clamp(group->opacity, 0.0, 1.0));
                // Without a device to copy, the group still draws at its strength, shape by shape.
                if (!entry.layer) p.setOpacity(p.opacity() * std::clamp(group->opacity, 0.0, 1.0));
            }
            if (entry.layer) target = entry.layer->painter.get();
            open.push_back(std::move(entry));
        } else if (std::holds_alternative<RestoreOp>(any)) {
            if (!open.empty()) closeGroup();
        } else if (const auto* t = std::get_if<TransformOp>(&any)) {
            p.setTransform(QTransform(t->a, t->b, t->c, t->d, t->e, t->f), true);
        } else if (const auto* clip = std::get_if<ClipOp>(&any)) {
            p.setClipPath(toPainterPath(clip->path, clip->evenOdd), Qt::IntersectClip);
        } else if (const auto* image = std::get_if<ImageOp>(&any)) {
            const QImage* decoded = images ? images(image->key) : nullptr;
            if (decoded && !decoded->isNull()) {
                p.drawImage(QRectF(image->rect.x, image->rect.y, image->rect.w, image->rect.h),
                            *decoded);
            }
        }
    }
    while (!open.empty()) closeGroup();
    painter.restore();
}

void replayVectorOps(QPainter& painter, const VectorOpList& ops, PdImageCache& images) {
    replayVectorOps(painter, ops, [&images](const std::string& key) { return images.get(key); });
}

QImage renderPageImage(const PageRecording& rec, double pixelsPerUnit, PdImageCache& images) {
    if (!std::isfinite(pixelsPerUnit) || !(pixelsPerUnit > 0)) return {};
    const double w = std::ceil(rec.size.width * pixelsPerUnit);
    const double h = std::ceil(rec.size.height * pixelsPerUnit);
    // Far beyond any paper at any print resolution; refuses sizes that cannot be allocated.
    constexpr double kMaxSide = 32767;
    if (!(w >= 1) || !(h >= 1) || w > kMaxSide || h > kMaxSide) return {};
    images.preload(rec.imageKeys());
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(pixelsPerUnit, pixelsPerUnit);
    replayVectorOps(painter, rec.ops, images);
    painter.end();
    return image;
}

}  // namespace quillmark::print_page
