/*
 * Draws the satellite map under the canvas, with the shapes, pictures and detail tiles of a laid
 * KMZ on top. The project keeps the KMZ's settings as JSON while the model holds its bytes beside
 * them; reading joins the two and takes the parsed document from a one-entry store where it can.
 * Model changes are gathered into one deferred sync, which works out the camera, rebuilds the
 * overlays or the map surface where their inputs changed, and then lays the map out. Zoom and
 * place go to the map itself, while the view's turn and the frame's aspect are applied as a
 * transform of the whole map widget.
 */
#include "easy_measure/tools/easy_geo_overlay.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "easy_measure/document/easy_report_outputs.h"
#include "easy_measure/model/easy_json_rules.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "framework/keys.h"
#include "shell/common/bengali_text.h"

namespace quillmark::easy {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr KmlColor kDefaultStroke = 0xFFFFEB3B;
const maps::GeoCamera kDefaultCamera = maps::GeoCamera::at(23.69, 90.35, 7);

// The colour's own alpha is multiplied by the layer's opacity: 0x80 at opacity 0.5 gives 128 / 255
// * 0.5, about 0.25. The clamp keeps setAlphaF within its range.
QColor colourAt(KmlColor argb, double opacity) {
    QColor colour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    colour.setAlphaF(
        static_cast<float>(std::clamp(((argb >> 24) & 0xFF) / 255.0 * opacity, 0.0, 1.0)));
    return colour;
}

std::vector<maps::GeoPosition> positionsOf(const KmlRing& ring) {
    std::vector<maps::GeoPosition> out;
    out.reserve(ring.size());
    for (const auto& c : ring) out.push_back(overlayPosition(c->latitude, c->longitude));
    return out;
}

// The one-entry store of the last KMZ read: the same bytes are read only once.
struct ReadKmz {
    // Weak, so the store does not keep a dropped archive's bytes in memory; the parsed document
    // beside it is held strongly until another replaces it.
    std::weak_ptr<const std::vector<std::uint8_t>> bytes;
    std::shared_ptr<const KmlDocument> document;
};
ReadKmz& lastRead() {
    static ReadKmz read;
    return read;
}

}  // namespace

std::optional<GeoOverlay> readGeoOverlay(const Json& value) {
    return GeoOverlay::fromJson(value);
}

std::optional<GeoFrame> readGeoFrame(const Json& value) {
    return GeoFrame::fromJson(value);
}

Json GeoOverlayLayerSettings::toJson() const {
    return Json{{"name", name}, {"opacity", opacity}, {"visible", visible}};
}

// Changes the settings in place: a name or opacity that is absent or of the wrong type keeps its
// present value, whereas visible is assigned for every object. A value that is not an object
// changes nothing.
void KmzOverlay::applyJson(const Json& value) {
    if (!value.is_object()) return;
    GeoOverlayLayerSettings& layer = settings;
    if (const Json* name = rules::present(value, "name"); name && name->is_string()) {
        layer.name = name->get<std::string>();
    }
    if (const Json* opacity = rules::present(value, "opacity"); opacity && opacity->is_number()) {
        const double number = opacity->get<double>();
        // An opacity of 1.7 becomes 1 and -0.2 becomes 0. A non-finite number is passed over,
        // since clamp would let NaN through.
        if (std::isfinite(number)) layer.opacity = std::clamp(number, 0.0, 1.0);
    }
    layer.visible = rules::unlessFalse(value, "visible");
}

// Null bytes and any standard exception from the reader both end as no overlay, so callers need
// not catch. The document is read before the bytes are moved into the overlay.
std::optional<KmzOverlay> KmzOverlay::fromFile(KmlBytes bytes, const std::string& name) {
    if (!bytes) return std::nullopt;
    try {
        auto document = std::make_shared<const KmlDocument>(readKmlOrKmz(*bytes));
        KmzOverlay overlay;
        overlay.bytes = std::move(bytes);
        overlay.document = std::move(document);
        overlay.settings.name = name;
        return overlay;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Needs both halves, the settings in the project and the bytes on the model; with either one
// absent there is no overlay.
std::optional<KmzOverlay> kmzOverlayOf(const EasyWorkspaceModel& model) {
    const auto& geo = model.project.geoOverlay;
    if (!geo || !geo->kmzOverlay || !model.geoOverlayKmz) return std::nullopt;
    KmzOverlay overlay;
    overlay.bytes = model.geoOverlayKmz;
    overlay.applyJson(*geo->kmzOverlay);
    ReadKmz& read = lastRead();
    // Compares the shared pointers, not the contents, so an equal copy of the bytes is parsed
    // again. An expired entry locks to null and cannot match, because overlay.bytes was checked
    // above.
    if (read.bytes.lock() == overlay.bytes && read.document) {
        overlay.document = read.document;
        return overlay;
    }
    auto fresh = KmzOverlay::fromFile(overlay.bytes, overlay.settings.name);
    if (!fresh) return std::nullopt;
    // Stored only after a successful read, so a file that fails leaves the previous entry in
    // place.
    read = {overlay.bytes, fresh->document};
    overlay.document = fresh->document;
    return overlay;
}

// Writes or clears the settings and the bytes together, as kmzOverlayOf needs both. Without a geo
// overlay in the project there is nothing to attach to and the call does nothing.
void setKmzOverlay(EasyWorkspaceModel& model, const std::optional<KmzOverlay>& overlay) {
    auto& geo = model.project.geoOverlay;
    if (!geo) return;
    if (!overlay) {
        geo->kmzOverlay.reset();
        model.geoOverlayKmz.reset();
        return;
    }
    geo->kmzOverlay = overlay->settings.toJson();
    model.geoOverlayKmz = overlay->bytes;
    // Seeds the store with the document already parsed, so the next kmzOverlayOf does not read the
    // archive again. The document must be the one read from these same bytes.
    if (overlay->document) lastRead() = {overlay->bytes, overlay->document};
}

// Leaves the bytes alone, so the stored document still matches and a change of name, opacity or
// visibility costs no new parse.
void setKmzOverlaySettings(EasyWorkspaceModel& model, const GeoOverlayLayerSettings& settings) {
    auto& geo = model.project.geoOverlay;
    if (!geo || !geo->kmzOverlay) return;
    geo->kmzOverlay = settings.toJson();
}

// The box grows over the document's points and the corners of its detail tiles. It stays empty
// when there is no document or nothing finite to add.
std::optional<GeoBox> KmzOverlay::geoBounds() const {
    if (!this->document) return std::nullopt;
    const KmlDocument& document = *this->document;
    std::optional<GeoBox> box;
    const auto extend = [&box](double lat, double lon) {
        if (!std::isfinite(lat) || !std::isfinite(lon)) return;
        if (!box) {
            // The first point sets all four sides, so a single point gives a box without size.
            box = GeoBox{lat, lat, lon, lon};
            return;
        }
        box->north = std::max(box->north, lat);
        box->south = std::min(box->south, lat);
        box->east = std::max(box->east, lon);
        box->west = std::min(box->west, lon);
    };
    for (const GeoPoint& p : document.allPoints()) extend(p.latitude, p.longitude);
    // Keys have the form zoom/column/row; those without three whole numbers are passed over.
    for (const auto& [key, bytes] : document.detailTiles) {
        const QStringList parts = QString::fromStdString(key).split(QLatin1Char('/'));
        if (parts.size() != 3) continue;
        bool okZ = false;
        bool okX = false;
        bool okY = false;
        const int z = parts[0].toInt(&okZ);
        const double x = parts[1].toInt(&okX);
        const double y = parts[2].toInt(&okY);
        if (!okZ || !okX || !okY) continue;
        const double n = std::pow(2.0, z);
        // The inverse Web Mercator formula for the upper edge of a tile row. At zoom 1, n is 2:
        // row 0 gives about 85.05 degrees and row 1 gives 0.
        const auto latOf = [n](double row) {
            return std::atan(std::sinh(kPi * (1 - 2 * row / n))) * 180 / kPi;
        };
        extend(latOf(y), x / n * 360 - 180);
        // The next column and row give the opposite corner: tile 1/1/0 covers longitudes 0 to 180
        // and latitudes 0 to about 85.05.
        extend(latOf(y + 1), (x + 1) / n * 360 - 180);
    }
    return box;
}

// Works from the model's overlay rather than from an instance, and converts its box through the
// project's frame. None when the geo overlay, the KMZ or the box is missing.
std::optional<GeoFrame::PixelRect> KmzOverlay::pixelBounds(const EasyWorkspaceModel& model) {
    const auto& geo = model.project.geoOverlay;
    if (!geo) return std::nullopt;
    const auto overlay = kmzOverlayOf(model);
    if (!overlay) return std::nullopt;
    const auto box = overlay->geoBounds();
    if (!box) return std::nullopt;
    return geo->frame.boundsToPixels(box->north, box->south, box->east, box->west);
}

// Clamps the latitude and wraps the longitude into -180 up to, but not including, 180.
maps::GeoPosition overlayPosition(double latitude, double longitude) {
    const double lat = std::clamp(latitude, -90.0, 90.0);
    double lon = longitude;
    // Values already in range skip the arithmetic and keep their exact digits. Otherwise 190
    // becomes fmod(370, 360) - 180 = -170, and 180 becomes -180. For -190, fmod leaves -10, which
    // is lifted to 350 and ends as 170.
    if (!(lon >= -180.0 && lon < 180.0)) {
        lon = std::fmod(lon + 180.0, 360.0);
        if (lon < 0) lon += 360.0;
        lon -= 180.0;
    }
    return {lat, lon};
}

// Copies the bytes of each tile it puts into the provider, which costs time and memory on a large
// document; sync therefore keeps one provider per document.
std::shared_ptr<maps::TileProvider> detailTileProvider(const KmlDocument& document) {
    auto provider = std::make_shared<maps::PreparedTileProvider>();
    for (const auto& [key, bytes] : document.detailTiles) {
        const QStringList parts = QString::fromStdString(key).split(QLatin1Char('/'));
        if (parts.size() != 3 || !bytes) continue;
        provider->put(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(),
                      maps::TileBytes(bytes->begin(), bytes->end()));
    }
    return provider;
}

// Turns the visible features into map overlays, with every alpha scaled by the layer's opacity. A
// null document or an opacity that is not above zero, NaN included, gives an empty set, which is
// how a hidden layer is drawn.
MapOverlaySet buildKmlMapOverlays(const std::shared_ptr<const KmlDocument>& document,
                                  double opacity, std::shared_ptr<maps::TileProvider> detailTiles) {
    MapOverlaySet set;
    if (!document || !(opacity > 0)) return set;
    // Shared by polygons, lines and pictures, so the numbers in their ids do not repeat within one
    // set.
    int counter = 0;
    for (const KmlFeature* feature : document->allFeatures()) {
        if (!feature->visible) continue;
        if (feature->kind == KmlFeature::Kind::placemark && feature->geometry) {
            const KmlStyle* shared =
                feature->styleUrl ? document->sharedStyle(*feature->styleUrl) : nullptr;
            std::optional<KmlStyle> style;
            if (feature->style) {
                // The placemark's own style is laid over the shared one it refers to; with
                // neither, style stays empty and the defaults below apply.
                style = KmlStyle::mergedOver(*feature->style, shared);
            } else if (shared) {
                style = *shared;
            }
            const bool hasLine = style && style->line;
            QColor stroke = colourAt(hasLine ? style->line->colour : kDefaultStroke, opacity);
            // Whole widths from 1 to 8: 0.4 rounds to 0 and is raised to 1, 2.5 becomes 3, and 20
            // is cut to 8.
            const double width =
                std::clamp(std::round(hasLine ? style->line->width : 2.0), 1.0, 8.0);
            // Held in a std::function so that it can call itself: a multi-geometry may contain
            // others, and all its members share the placemark's style. Shapes with too few points
            // are dropped before they take an id.
            const std::function<void(const KmlGeometry*)> draw = [&](const KmlGeometry* g) {
                if (const auto* polygon = dynamic_cast<const KmlPolygon*>(g)) {
                    if (polygon->outerRing.size() < 3) return;
                    const bool hasPoly = style && style->poly;
                    QColor fill;
                    if (!hasPoly || style->poly->fill) {
                        fill = hasPoly ? colourAt(style->poly->colour, opacity)
                                       : colourAt(0x33FFEB3B, 1.0);
                        // Without a polygon style the fill is a fifth of the layer's opacity: at
                        // opacity 0.5 its alpha is 0.1.
                        if (!hasPoly)
                            fill.setAlphaF(static_cast<float>(std::clamp(0.2 * opacity, 0.0, 1.0)));
                    } else {
                        fill = QColor(0, 0, 0, 0);
                    }
                    QColor border = stroke;
                    // Changes the copy only; stroke is shared by the other members of the same
                    // geometry, which may be lines.
                    if (hasPoly && !style->poly->outline) border.setAlphaF(0);
                    OverlayPolygon out;
                    out.id = "ov-" + std::to_string(counter++);
                    out.polygon.points = positionsOf(polygon->outerRing);
                    for (const auto& ring : polygon->innerRings) {
                        out.polygon.holes.push_back(positionsOf(ring));
                    }
                    out.polygon.fillColor = fill;
                    out.polygon.strokeColor = border;
                    out.polygon.strokeWidth = width;
                    out.polygon.zIndex = 2;
                    set.polygons.push_back(std::move(out));
                } else if (const auto* line = dynamic_cast<const KmlLineString*>(g)) {
                    if (line->coordinates.size() < 2) return;
                    OverlayPolyline out;
                    out.id = "ov-" + std::to_string(counter++);
                    out.polyline.points = positionsOf(line->coordinates);
                    out.polyline.color = stroke;
                    out.polyline.width = width;
                    out.polyline.zIndex = 2;
                    set.polylines.push_back(std::move(out));
                } else if (const auto* multi = dynamic_cast<const KmlMultiGeometry*>(g)) {
                    for (const auto& member : multi->geometries) draw(member.get());
                }
            };
            draw(feature->geometry.get());
        } else if (feature->kind == KmlFeature::Kind::groundOverlay && feature->image &&
                   feature->box) {
            const KmlLatLonBox& b = *feature->box;
            maps::MapGroundOverlay image;
            image.id = "ov-img-" + std::to_string(counter++);
            // This constructor copies the data, so the picture does not depend on the document
            // staying alive.
            image.image = QByteArray(reinterpret_cast<const char*>(feature->image->data()),
                                     static_cast<qsizetype>(feature->image->size()));
            image.bounds = {overlayPosition(b.south, b.west), overlayPosition(b.north, b.east)};
            // KML turns counter-clockwise while a bearing runs clockwise, hence the sign: a
            // rotation of 30 becomes -30 and then 330, and -45 becomes 45.
            double bearing = std::fmod(-b.rotation, 360.0);
            if (bearing < 0) bearing += 360.0;
            if (bearing == 0) bearing = 0;  // no negative zero
            image.bearing = bearing;
            const double alpha = ((feature->colour >> 24) & 0xFF) / 255.0;
            // Only the alpha of the feature's colour is used. With alpha 0x80 and opacity 0.5 the
            // transparency is 1 - 0.502 * 0.5, about 0.75.
            image.transparency = std::clamp(1 - alpha * opacity, 0.0, 1.0);
            image.zIndex = 1;
            set.images.push_back(std::move(image));
        }
    }
    if (!document->detailTiles.empty()) {
        maps::MapTileOverlay tiles;
        tiles.id = "ov-detail";
        // A provider handed in by the caller is reused; one is built here only when none was
        // given.
        tiles.tileProvider = detailTiles ? std::move(detailTiles) : detailTileProvider(*document);
        tiles.transparency = std::clamp(1 - opacity, 0.0, 1.0);
        tiles.zIndex = 1;
        set.tiles.push_back(std::move(tiles));
    }
    return set;
}

// ---- the underlay ----

maps::BaseMapLayersBuilder& easyGeoBaseLayers() {
    static maps::BaseMapLayersBuilder builder;
    return builder;
}

// None without a geo overlay, a centre or a finite zoom. sync then keeps the camera it had, so the
// map stays where it was.
std::optional<maps::GeoCamera> computeUnderlayCamera(const EasyWorkspaceModel& model) {
    const GeoOverlay* geo = model.project.geoOverlay ? &*model.project.geoOverlay : nullptr;
    const auto centre = viewCenterLatLon(model.view, geo);
    const auto zoom = geoZoom(model.view, geo);
    if (!centre || !zoom || !std::isfinite(*zoom)) return std::nullopt;
    return maps::GeoCamera::at(centre->lat, centre->lon, *zoom);
}

// Mouse events are turned off on this widget, the graphics view and its viewport, so that the map
// under the canvas does not take presses or wheel turns. The first sync runs at once, and later
// ones follow from the model's listener.
EasyGeoUnderlay::EasyGeoUnderlay(std::shared_ptr<EasyWorkspaceModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    framework::setKey(this, QStringLiteral("easy-geo-underlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    scene_ = new QGraphicsScene(this);
    view_ = new QGraphicsView(scene_, this);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setInteractive(false);
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    view_->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    view_->setBackgroundBrush(QColor(0xE0, 0xE0, 0xE0));
    view_->setRenderHint(QPainter::SmoothPixmapTransform);
    listener_ = model_->listen([this] { scheduleSync(); });
    sync();
    // The image exports take the picture of the satellite map from the underlay shown last.
    registerSatelliteCaptureSource(this, [this](QSizeF size) { return capture(size); });
}

// Paints the layer into an image of the asked width. The height follows the layer's shape, and the
// asked height is only checked to be positive: a layer of 800 x 600 asked for a width of 1600
// gives 1600 x 1200.
std::optional<QImage> EasyGeoUnderlay::capture(QSizeF size) {
    if (!surface_ || width() <= 0 || height() <= 0) return std::nullopt;
    if (!(size.width() > 0) || !(size.height() > 0)) return std::nullopt;
    // The layer's own pixels at the scale that makes the picture exactly as wide as asked.
    const double ratio = size.width() / width();
    QImage picture(QSize(static_cast<int>(std::lround(size.width())),
                         static_cast<int>(std::lround(height() * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    // Null when a side rounds to zero or the memory cannot be had; a painter could not begin on
    // it.
    if (picture.isNull()) return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(ratio, ratio);
    // DrawChildren alone leaves out this widget's own background.
    render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return picture;
}

// Several model changes in one turn of the event loop lead to a single sync. The timer is bound to
// this widget, so it does not fire after the widget is destroyed.
void EasyGeoUnderlay::scheduleSync() {
    if (syncScheduled_) return;
    syncScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a change made during sync can schedule another pass.
        syncScheduled_ = false;
        sync();
    });
}

EasyGeoUnderlay::~EasyGeoUnderlay() {
    // The registered function and the listener both hold this pointer, so they are released before
    // the members go.
    unregisterSatelliteCaptureSource(this);
    listener_.reset();
}

void EasyGeoUnderlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutMap();
}

void EasyGeoUnderlay::dropSurface() {
    if (proxy_) {
        scene_->removeItem(proxy_);
        // removeItem hands ownership back to the caller, so the proxy must be deleted here. Both
        // pointers are then cleared, because layoutMap, layerPointOf and capture test them.
        delete proxy_;  // and the map with it
    }
    proxy_ = nullptr;
    surface_ = nullptr;
}

namespace {

// What a screen reader says of the map: the place at its centre and the zoom level.
QString underlayDescription(const maps::GeoCamera& camera) {
    // Digits go through formatBengaliDigits. The zoom is rounded to a whole number, so 15.6 is
    // read out as 16.
    const auto bengali = [](const QString& ascii) {
        return QString::fromStdString(formatBengaliDigits(ascii.toStdString()));
    };
    return QStringLiteral("মানচিত্রের কেন্দ্র: অক্ষাংশ ") +
           bengali(QString::number(camera.target.latitude, 'f', 5)) +
           QStringLiteral(", দ্রাঘিমাংশ ") +
           bengali(QString::number(camera.target.longitude, 'f', 5)) + QStringLiteral(", জুম ") +
           bengali(QString::number(camera.zoom, 'f', 0));
}

}  // namespace

// Brings the map in step with the model. The order matters: the camera and overlays must be
// settled before the surface is rebuilt from them, and the layout comes last because it needs the
// surface.
void EasyGeoUnderlay::sync() {
    // A sync already queued can run after the model was disposed.
    if (model_->disposed()) return;
    ++syncCount_;
    const auto& geo = model_->project.geoOverlay;
    if (!geo) {
        dropSurface();
        overlays_ = {};
        builtDocument_.reset();
        detailDocument_.reset();
        detailTiles_.reset();
        // Outside the range 0 to 1 of a real opacity, so the next overlay is sure to be built
        // again.
        builtOpacity_ = -1;
        hide();
        return;
    }
    show();
    // Only another camera moves the map; an equal one changes nothing.
    bool moved = false;
    if (auto camera = computeUnderlayCamera(*model_); camera && camera != target_) {
        target_ = camera;
        moved = true;
    }
    if (target_) setAccessibleDescription(underlayDescription(*target_));
    // The KMZ's shapes are made again only when its document or its effective opacity changed.
    const auto overlay = kmzOverlayOf(*model_);
    const std::shared_ptr<const KmlDocument> document = overlay ? overlay->document : nullptr;
    // A hidden layer counts as opacity 0, so showing or hiding it rebuilds the shapes, while
    // moving the opacity of a hidden one does not.
    const double opacity =
        overlay ? (overlay->settings.visible ? overlay->settings.opacity : 0.0) : 0.0;
    bool rebuild = !surface_;
    // The detail tiles are made again only for another document.
    if (document != detailDocument_) {
        // Tracked apart from builtDocument_, so a change of opacity alone makes new shapes but
        // keeps the tile provider. This has to precede buildKmlMapOverlays, which takes
        // detailTiles_.
        detailDocument_ = document;
        detailTiles_ =
            document && !document->detailTiles.empty() ? detailTileProvider(*document) : nullptr;
    }
    if (document != builtDocument_ || opacity != builtOpacity_) {
        builtDocument_ = document;
        builtOpacity_ = opacity;
        overlays_ = buildKmlMapOverlays(document, opacity, detailTiles_);
        rebuild = true;
    }
    // The labels choose the map type, which is set when the surface is created, so switching them
    // needs a new one.
    if (geo->labels != builtLabels_) rebuild = true;
    if (rebuild) {
        builtLabels_ = geo->labels;
        rebuildSurface();
        // The new surface already starts at this camera, so no jump is needed.
        shown_ = target_.value_or(kDefaultCamera);
    } else if (moved) {
        // surface_ is not null here, since a missing surface forces a rebuild.
        surface_->jumpTo(target_->target,
                         std::clamp(target_->zoom, maps::kMapMinZoom, maps::kMapMaxZoom));
        // The map shows the zoom within its levels; the camera kept is the one asked for.
        shown_ = target_;
    }
    // A turn or another frame only changes how the map is laid under the canvas.
    layoutMap();
}

// Sizes the map so that it covers the layer at any turn of the view, then places it around the
// centre. Called on every sync and every resize, also while there is no surface yet.
void EasyGeoUnderlay::layoutMap() {
    const double w = width();
    const double h = height();
    view_->setGeometry(rect());
    if (!(w > 0) || !(h > 0)) return;
    // The scene's origin is the middle of the layer, so the turn below needs no other offset.
    scene_->setSceneRect(-w / 2, -h / 2, w, h);
    const auto& geo = model_->project.geoOverlay;
    if (!proxy_ || !geo) return;
    double aspect = geo->frame.unitsX() / geo->frame.unitsY();
    // A frame that gives no usable ratio is laid without stretching; the division below needs a
    // positive aspect.
    if (!std::isfinite(aspect) || aspect <= 0) aspect = 1;
    const double g = model_->view.rotation;
    // The upright box around the turned layer. For 800 x 600 with aspect 1, a quarter turn gives
    // 600 x 800 and an eighth gives about 990 x 990. The height is divided by the aspect because
    // the transform stretches it back.
    const double mapWidth = w * std::abs(std::cos(g)) + h * std::abs(std::sin(g));
    const double mapHeight = (w * std::abs(std::sin(g)) + h * std::abs(std::cos(g))) / aspect;
    mapCanvas_ = QSizeF(mapWidth, mapHeight);
    // Rounded up so that no strip at the edge stays uncovered.
    const QSize size(static_cast<int>(std::ceil(mapWidth)), static_cast<int>(std::ceil(mapHeight)));
    if (surface_->size() != size) surface_->resize(size);
    // About the layer's centre: the map is stretched north-south by the frame's aspect, then
    // turned with the view.
    QTransform turn;
    // QTransform applies the last call first: a point is moved so that the map's centre is the
    // origin, then stretched, then turned. In another order the stretch would follow the screen
    // instead of the map's north.
    turn.rotateRadians(g);
    turn.scale(1, aspect);
    turn.translate(-size.width() / 2.0, -size.height() / 2.0);
    proxy_->setTransform(turn);
}

// Goes from the map's own pixels through the proxy's transform to the scene, then to the viewport,
// and adds the view's offset in this layer. Without a surface it returns the origin, the same
// value as a real point in the corner.
QPointF EasyGeoUnderlay::layerPointOf(const maps::GeoPosition& place) const {
    if (!proxy_ || !surface_) return {};
    const QPointF scene = proxy_->mapToScene(surface_->screenOf(place));
    return view_->viewportTransform().map(scene) + QPointF(view_->x(), view_->y());
}

// Gathers the description from target_, builtLabels_ and overlays_, which sync must have updated
// first, and replaces the old surface with a new one.
void EasyGeoUnderlay::rebuildSurface() {
    maps::MapViewDescription description;
    // The camera's bearing stays 0: the view's turn is the transform of the whole map.
    description.initialCamera = target_.value_or(kDefaultCamera);
    description.initialCamera.bearing = 0;
    description.mapType = builtLabels_ ? GoogleTileMapType::hybrid : GoogleTileMapType::satellite;
    for (const auto& p : overlays_.polygons) description.polygons.push_back(p.polygon);
    for (const auto& l : overlays_.polylines) description.polylines.push_back(l.polyline);
    for (const auto& image : overlays_.images) {
        // A turned picture cannot be laid on its bounds; it is left out.
        if (std::fmod(image.bearing, 360.0) == 0) description.groundOverlays.push_back(image);
    }
    description.tileOverlays = overlays_.tiles;
    dropSurface();
    auto* surface = new maps::MapSurface(std::move(description), easyGeoBaseLayers());
    framework::setKey(surface, QStringLiteral("easy-geo-map"));
    surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    surface->setFocusPolicy(Qt::NoFocus);
    // A provisional size; the layoutMap at the end of sync sets the one that covers the turned
    // view.
    surface->resize(size());
    // The proxy takes ownership of the surface, which is why it is created without a parent:
    // addWidget accepts only top-level widgets.
    proxy_ = scene_->addWidget(surface);
    surface_ = surface;
}

}  // namespace quillmark::easy
