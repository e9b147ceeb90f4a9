#include "tools/print_desk/render/pd_svg_vector.h"

#include <QBuffer>
#include <QByteArray>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextItem>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "tools/print_desk/model/pd_data_url.h"
#include "tools/print_desk/render/path_recording_engine.h"

namespace quillmark::printdesk {

namespace {

constexpr std::size_t kSvgCacheLimit = 64;
constexpr std::size_t kSizeCacheLimit = 256;

// ---- reading the root element ----

using AspectRule = PdSvgAspect;

struct SvgRoot {
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QRectF> viewBox;
    AspectRule aspect;
};

// A length of the root element in user units; percentages and unreadable values give none.
std::optional<double> rootLength(QStringView text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*(px|pt|pc|mm|cm|in|)\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    if (unit == QLatin1String("pt")) value *= 96.0 / 72;
    if (unit == QLatin1String("pc")) value *= 16;
    if (unit == QLatin1String("mm")) value *= 96 / 25.4;
    if (unit == QLatin1String("cm")) value *= 96 / 2.54;
    if (unit == QLatin1String("in")) value *= 96;
    if (!std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

AspectRule aspectRuleOf(const QString& text) {
    AspectRule rule;
    const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return rule;
    const QString align = parts.value(0);
    if (align == QLatin1String("none")) {
        rule.stretch = true;
        return rule;
    }
    if (align.size() == 8) {
        const auto axis = [](QStringView part) {
            if (part == QLatin1String("Min")) return 0.0;
            if (part == QLatin1String("Max")) return 1.0;
            return 0.5;
        };
        rule.alignX = axis(QStringView(align).mid(1, 3));
        rule.alignY = axis(QStringView(align).mid(5, 3));
    }
    rule.slice = parts.value(1) == QLatin1String("slice");
    return rule;
}

SvgRoot readRoot(const QByteArray& bytes) {
    SvgRoot root;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        root.width = rootLength(attributes.value(QLatin1String("width")));
        root.height = rootLength(attributes.value(QLatin1String("height")));
        const QStringList box = attributes.value(QLatin1String("viewBox"))
                                    .toString()
                                    .replace(QLatin1Char(','), QLatin1Char(' '))
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (box.size() == 4) {
            bool ok[4] = {};
            const double v[4] = {box[0].toDouble(&ok[0]), box[1].toDouble(&ok[1]),
                                 box[2].toDouble(&ok[2]), box[3].toDouble(&ok[3])};
            if (ok[0] && ok[1] && ok[2] && ok[3] && v[2] > 0 && v[3] > 0) {
                root.viewBox = QRectF(v[0], v[1], v[2], v[3]);
            }
        }
        root.aspect =
            aspectRuleOf(attributes.value(QLatin1String("preserveAspectRatio")).toString());
        break;
    }
    return root;
}

QSizeF naturalSizeOf(const SvgRoot& root) {
    if (root.width && root.height) return {*root.width, *root.height};
    if (root.viewBox) {
        // One given side keeps the view box's proportions.
        const double ratio = root.viewBox->height() / root.viewBox->width();
        if (root.width) return {*root.width, *root.width * ratio};
        if (root.height) return {*root.height / ratio, *root.height};
        return root.viewBox->size();
    }
    return {root.width.value_or(300), root.height.value_or(150)};
}

// ---- the recording paint engine ----

ArgbColour argbOf(const QColor& colour) {
    return static_cast<ArgbColour>(colour.rgba());
}

std::optional<ArgbColour> brushColour(const QBrush& brush) {
    switch (brush.style()) {
        case Qt::NoBrush:
            return std::nullopt;
        case Qt::LinearGradientPattern:
        case Qt::RadialGradientPattern:
        case Qt::ConicalGradientPattern: {
            // Gradients are kept as their middle colour: the display list has solid fills only.
            const QGradientStops stops = brush.gradient()->stops();
            if (stops.isEmpty()) return std::nullopt;
            return argbOf(stops.at(stops.size() / 2).second);
        }
        default:
            return argbOf(brush.color());
    }
}

VectorPath vectorPathOf(const QPainterPath& path) {
    VectorPath out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                vpath::moveTo(out, e.x, e.y);
                break;
            case QPainterPath::LineToElement:
                vpath::lineTo(out, e.x, e.y);
                break;
            case QPainterPath::CurveToElement:
                if (i + 2 < path.elementCount()) {
                    const QPainterPath::Element c2 = path.elementAt(i + 1);
                    const QPainterPath::Element end = path.elementAt(i + 2);
                    vpath::cubicTo(out, e.x, e.y, c2.x, c2.y, end.x, end.y);
                    i += 2;
                }
                break;
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
    return out;
}

QString pngDataUrl(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Appends what a painter draws to a display list in the painter's own units: every drawing
// call becomes a group with its opacity, its clip (in the device's units) and its transform
// around the op itself, so that strokes, texts and pictures keep their own geometry.
class RecordingEngine : public PathRecordingEngine {
  public:
    explicit RecordingEngine(VectorCanvas& canvas) : canvas_(canvas) {}

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QString text = item.text();
        if (text.isEmpty()) return;
        const QFont font = item.font();
        const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        const QPen pen = painter()->pen();
        if (pen.style() == Qt::NoPen && pen.brush().style() == Qt::NoBrush) return;
        openGroup();
        canvas_.drawText(text.toStdString(), argbOf(pen.color()), PdTextAlign::left, p.x(), p.y(),
                         size, font.weight() >= QFont::DemiBold, font.italic());
        canvas_.popGroup();
    }

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override {
        drawImage(r, pixmap.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        if (image.isNull() || r.isEmpty()) return;
        const QImage part =
            sr.toAlignedRect() == image.rect() ? image : image.copy(sr.toAlignedRect());
        if (part.isNull()) return;
        openGroup();
        canvas_.drawImage(pngDataUrl(part).toStdString(), {r.x(), r.y(), r.width(), r.height()});
        canvas_.popGroup();
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override {
        if (pixmap.isNull() || pixmap.width() <= 0 || pixmap.height() <= 0) return;
        // Tiles are kept as one picture each, clipped to the target.
        openGroup();
        canvas_.clipRect({r.x(), r.y(), r.width(), r.height()});
        const std::string key = pngDataUrl(pixmap.toImage()).toStdString();
        const double w = pixmap.width();
        const double h = pixmap.height();
        const double startX = r.x() - std::fmod(offset.x(), w);
        const double startY = r.y() - std::fmod(offset.y(), h);
        constexpr int kMaxTiles = 4096;
        int tiles = 0;
        for (double y = startY; y < r.bottom() && tiles < kMaxTiles; y += h) {
            for (double x = startX; x < r.right() && tiles < kMaxTiles; x += w, ++tiles) {
                canvas_.drawImage(key, {x, y, w, h});
            }
        }
        canvas_.popGroup();
    }

  private:
    // Opens the group of one drawing call: opacity, device clip, transform.
    void openGroup() {
        QPainter* p = painter();
        canvas_.pushOpacity(std::clamp(p->opacity(), 0.0, 1.0));
        if (p->hasClipping()) {
            const QPainterPath clip = p->transform().map(p->clipPath());
            canvas_.clipPath(vectorPathOf(clip), clip.fillRule() == Qt::OddEvenFill);
        }
        const QTransform t = p->transform();
        if (!t.isIdentity()) canvas_.transform(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    }

    void recordPath(const QPainterPath& path, bool fillable, bool) override {
        if (path.isEmpty()) return;
        QPainter* p = painter();
        const std::optional<ArgbColour> fill = fillable ? brushColour(p->brush()) : std::nullopt;
        const QPen pen = p->pen();
        std::optional<ArgbColour> stroke;
        double width = pen.widthF();
        if (pen.style() != Qt::NoPen) stroke = brushColour(pen.brush());
        if (width <= 0) width = 1;  // a hairline
        if (!fill && !stroke) return;
        std::optional<std::vector<double>> dash;
        if (stroke && pen.style() != Qt::SolidLine) {
            dash.emplace();
            for (double d : pen.dashPattern()) dash->push_back(d * width);
            if (dash->empty()) dash.reset();
        }
        StrokeCap cap = StrokeCap::butt;
        if (pen.capStyle() == Qt::RoundCap) cap = StrokeCap::round;
        if (pen.capStyle() == Qt::SquareCap) cap = StrokeCap::square;
        StrokeJoin join = StrokeJoin::miter;
        if (pen.joinStyle() == Qt::RoundJoin) join = StrokeJoin::round;
        if (pen.joinStyle() == Qt::BevelJoin) join = StrokeJoin::bevel;
        openGroup();
        canvas_.drawPath(vectorPathOf(path), fill, stroke, width, cap, join, dash,
                         path.fillRule() == Qt::OddEvenFill);
        canvas_.popGroup();
    }

    VectorCanvas& canvas_;
};

class RecordingDevice : public QPaintDevice {
  public:
    RecordingDevice(VectorCanvas& canvas, QSize size) : engine_(canvas), size_(size) {}
    ~RecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine_; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                return static_cast<int>(size_.width() * 25.4 / 72);
            case PdmHeightMM:
                return static_cast<int>(size_.height() * 25.4 / 72);
            case PdmNumColors:
                return INT_MAX;
            case PdmDepth:
                return 32;
            // 72 per inch: a font's point size is its size in the painter's units.
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 72;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

  private:
    mutable RecordingEngine engine_;
    QSize size_;
};

// ---- caches ----

std::unordered_map<std::string, PdSvgHandle>& svgCache() {
    static std::unordered_map<std::string, PdSvgHandle> cache;
    return cache;
}

std::unordered_map<std::string, std::optional<QSizeF>>& sizeCache() {
    static std::unordered_map<std::string, std::optional<QSizeF>> cache;
    return cache;
}

// Pictures come from pages made elsewhere: references to anything but embedded data or parts
// of the picture itself (for example local files) are dropped, so that a picture can never pull
// a file of this computer into a page or an export.
QByteArray withoutOutsideReferences(const QByteArray& bytes) {
    static const QRegularExpression outside(QStringLiteral(
        R"(((?:xlink:)?href\s*=\s*)(?:"(?!\s*(?:data:|#))[^"]*"|'(?!\s*(?:data:|#))[^']*'))"));
    QString text = QString::fromUtf8(bytes);
    text.replace(outside, QStringLiteral("\\1\"\""));
    return text.toUtf8();
}

bool looksLikeSvgSource(const std::string& source) {
    if (source.rfind("data:", 0) == 0) return isSvgDataUrl(source);
    const std::size_t first = source.find_first_not_of(" \t\r\n");
    return first != std::string::npos && source[first] == '<';
}

}  // namespace

PdSvgDocument::PdSvgDocument(std::unique_ptr<QSvgRenderer> renderer, QSizeF naturalSize,
                             PdSvgAspect aspect)
    : renderer_(std::move(renderer)), naturalSize_(naturalSize), aspect_(aspect) {}

PdSvgDocument::~PdSvgDocument() = default;

std::optional<std::string> svgTextOfDataUrl(const std::string& text) {
    const std::optional<DataUrlContent> content = readDataUrl(text);
    if (!content || content->mediaType.find("svg") == std::string::npos) return std::nullopt;
    return content->bytes;
}

PdSvgHandle parseSvgCached(const std::string& source) {
    auto& cache = svgCache();
    if (auto found = cache.find(source); found != cache.end()) return found->second;
    PdSvgHandle parsed;
    std::optional<std::string> text =
        source.rfind("data:", 0) == 0 ? svgTextOfDataUrl(source) : std::optional(source);
    if (text && !text->empty()) {
        const QByteArray bytes = withoutOutsideReferences(
            QByteArray(text->data(), static_cast<qsizetype>(text->size())));
        auto renderer = std::make_unique<QSvgRenderer>(bytes);
        if (renderer->isValid()) {
            const SvgRoot root = readRoot(bytes);
            parsed = std::make_shared<const PdSvgDocument>(std::move(renderer), naturalSizeOf(root),
                                                           root.aspect);
        }
    }
    if (cache.size() > kSvgCacheLimit) cache.clear();
    cache.emplace(source, parsed);
    return parsed;
}

std::size_t svgCacheSize() {
    return svgCache().size();
}

QRectF PdSvgDocument::viewBox() const {
    const QRectF box = renderer_->viewBoxF();
    if (box.width() > 0 && box.height() > 0) return box;
    return QRectF(QPointF(0, 0), naturalSize_);
}

const VectorOpList& PdSvgDocument::ops() const {
    if (!ops_) {
        // Recorded once: pages are recorded again on every repaint, and embedded pictures are
        // encoded as they are recorded.
        const QRectF box = viewBox();
        VectorCanvas canvas;
        const QSize deviceSize(static_cast<int>(std::ceil(box.width())),
                               static_cast<int>(std::ceil(box.height())));
        RecordingDevice device(canvas, deviceSize.expandedTo(QSize(1, 1)));
        QPainter painter(&device);
        renderer_->render(&painter, QRectF(QPointF(0, 0), box.size()));
        painter.end();
        ops_ = canvas.finish();
    }
    return *ops_;
}

void drawSvgInRect(const PdSvgDocument& svg, VectorCanvas& canvas, const PdVecRect& rect) {
    if (!(rect.w > 0) || !(rect.h > 0)) return;
    const QRectF viewBox = svg.viewBox();
    if (!(viewBox.width() > 0) || !(viewBox.height() > 0)) return;
    const double kx = rect.w / viewBox.width();
    const double ky = rect.h / viewBox.height();
    QRectF target(rect.x, rect.y, rect.w, rect.h);
    const PdSvgAspect rule = svg.aspect();
    if (!rule.stretch) {
        const double k = rule.slice ? std::max(kx, ky) : std::min(kx, ky);
        const double w = viewBox.width() * k;
        const double h = viewBox.height() * k;
        target =
            QRectF(rect.x + (rect.w - w) * rule.alignX, rect.y + (rect.h - h) * rule.alignY, w, h);
    }
    canvas.pushOpacity();
    canvas.clipRect(rect);
    canvas.translate(target.x(), target.y());
    canvas.scale(target.width() / viewBox.width(), target.height() / viewBox.height());
    canvas.appendOps(svg.ops());
    canvas.popGroup();
}

std::optional<QSizeF> imageSizeOfSource(const std::string& source) {
    auto& cache = sizeCache();
    if (auto found = cache.find(source); found != cache.end()) return found->second;
    std::optional<QSizeF> size;
    if (looksLikeSvgSource(source)) {
        if (PdSvgHandle svg = parseSvgCached(source)) size = svg->naturalSize();
    } else if (const std::optional<PixelSize> pixels = imageSizeOfDataUrl(source)) {
        size = QSizeF(pixels->width, pixels->height);
    }
    if (cache.size() > kSizeCacheLimit) cache.clear();
    cache.emplace(source, size);
    return size;
}

}  // namespace quillmark::printdesk
