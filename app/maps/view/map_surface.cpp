/*
 * Draws a map in a widget and turns pointer, wheel and key input into camera changes and
 * callbacks. The camera is a centre, a zoom and a rotation; setCamera applies changes to it and
 * cameraChanged then moves the marker widgets, repaints and tells listeners. Painting also drives
 * loading: paintRasterLayer draws the tiles held in the cache, stands in coarser ones for the rest
 * and asks requestTile for them, and storeTile caches the answer and repaints. Base tiles are
 * asked for only after the view has been still for a while, overlay tiles at once. Controllers
 * reach the surface through a Bridge, which the destructor detaches.
 */
#include "maps/view/map_surface.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QScopeGuard>
#include <QTimer>
#include <QTransform>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/animation_controller.h"
#include "framework/motion.h"
#include "shell/images/image_decoding.h"

namespace quillmark::maps {

namespace {

// Side of the square Web Mercator world in world units. One unit is one logical pixel at zoom 0,
// so at zoom 3 the world is 256 * 8 = 2048 pixels wide.
constexpr double kWorld = 256.0;
// Movement below this many pixels is still a tap.
constexpr double kTouchSlop = 4.0;
// Tiles beyond this count per layer are not drawn (a view far larger than any screen).
constexpr int kMaxTilesPerLayer = 600;
// In logical pixels. The outline in pinImage is written in fixed coordinates for a 40 by 40 box,
// so changing this alone would crop the pin or leave it off its anchor.
constexpr double kPinSize = 40.0;
constexpr double kDefaultIconSide = 48.0;
// Tile overlays' tiles are cached under their id behind this prefix, apart from base layers.
const std::string kOverlayPrefix = "overlay:";

// NaN and infinities become 0. For a transparency that means fully opaque, for a marker's alpha it
// means invisible.
double clampUnit(double v) {
    return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0);
}

// Screen and world y both grow downwards, so positive degrees turn clockwise: (1, 0) turned by 90
// becomes (0, 1).
QPointF rotate(const QPointF& p, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {c * p.x() - s * p.y(), s * p.x() + c * p.y()};
}

// The default marker: a map pin in the colour of the hue.
QImage pinImage(double hue) {
    // The image has 80 by 80 pixels, but with the ratio set the painter below still works in 40 by
    // 40 units.
    const qreal dpr = 2.0;
    QImage image(QSize(static_cast<int>(kPinSize * dpr), static_cast<int>(kPinSize * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // fmod keeps the sign of the hue, so -30 stays -30 and is lifted to 330; fromHsvF needs a
    // value from 0 to 1.
    double h = std::fmod(hue, 360.0);
    if (h < 0) h += 360.0;
    const QColor colour = QColor::fromHsvF(static_cast<float>(h / 360.0), 1.0f, 1.0f);
    QPainterPath pin;
    const QPointF tip(20, 38);
    pin.moveTo(tip);
    pin.cubicTo(QPointF(14, 28), QPointF(7, 22), QPointF(7, 15));
    // From the left end of the circle clockwise over the top to its right end at (33, 15), where
    // the second curve takes over down to the tip.
    pin.arcTo(QRectF(7, 2, 26, 26), 180, -180);
    pin.cubicTo(QPointF(33, 22), QPointF(26, 28), tip);
    p.setPen(QPen(colour.darker(140), 1.5));
    p.setBrush(colour);
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(20, 15), 5, 5);
    return image;
}

}  // namespace

// One notifier shared by the whole process. It is allocated once and not deleted, so it is still
// there for listeners let go while static objects are being destroyed. Surfaces that have a base
// layer builder rebuild their layers when it fires.
framework::ChangeNotifier& baseMapChanges() {
    static framework::ChangeNotifier* changes = new framework::ChangeNotifier();
    return *changes;
}

// The camera side of the map as its controller sees it; outlives the surface so that a
// controller kept by the caller answers "not ready" once the map is gone.
class MapSurface::Bridge : public MapCameraOwner {
  public:
    explicit Bridge(MapSurface* surface) : surface_(surface) {}
    void detach() { surface_ = nullptr; }

    bool mapReady() const override { return surface_ && surface_->ready_; }
    GeoCamera camera() const override { return surface_ ? surface_->camera() : GeoCamera(); }
    QSizeF viewSize() const override { return surface_ ? QSizeF(surface_->size()) : QSizeF(); }
    std::optional<CameraMovePlan> runningMove() const override {
        return surface_ ? surface_->plan_ : std::nullopt;
    }
    // Without a surface the future is already complete, so a caller waiting for the move is not
    // left hanging.
    framework::Future<void> animateCamera(const CameraMovePlan& plan) override {
        if (!surface_) return framework::readyFuture();
        return surface_->animateCamera(plan);
    }
    void clearTileCache(const std::string& id) override {
        if (surface_) surface_->clearTileCache(id);
    }

  private:
    // Not owned; null once the surface's destructor has called detach, after which the methods
    // above give their empty answers.
    MapSurface* surface_;
};

// Returned by reference so that a caller can install or clear the hook. The constructor runs it as
// its last step, and only for surfaces with a base layer builder.
std::function<void(MapSurface&)>& mapSurfaceDecorator() {
    static std::function<void(MapSurface&)> decorator;
    return decorator;
}

MapSurface::MapSurface(MapViewDescription description, BaseMapLayersBuilder baseLayers,
                       QWidget* parent)
    : QWidget(parent),
      description_(std::move(description)),
      baseLayersBuilder_(std::move(baseLayers)),
      bridge_(std::make_shared<Bridge>(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusLabel", QString::fromLatin1(kMapSurfaceFocusLabel));
    setMouseTracking(false);
    // Qt does not clear the background before a paint with this attribute, so paintEvent has to
    // cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const GeoCamera& start = description_.initialCamera;
    centre_ = GeoPosition::normalized(start.target.latitude, start.target.longitude);
    // std::clamp would let a NaN through, hence the check for a finite zoom first.
    zoom_ =
        std::clamp(std::isfinite(start.zoom) ? start.zoom : kMapMinZoom, kMapMinZoom, kMapMaxZoom);
    // rotation_ is how far the drawn map is turned, in degrees, and runs against the bearing. With
    // bearing 90 it is -90, which puts east at the top.
    rotation_ = -start.bearing;
    if (baseLayersBuilder_) {
        baseLayers_ = baseLayersBuilder_(description_.mapType);
        baseChanges_ = baseMapChanges().listen([this] { refreshBaseLayers(); });
    }

    // Restarted by scheduleBaseTiles, so it fires once the view has been still for the whole
    // interval. The repaint it triggers then sends the requests that earlier paints held back.
    baseTileTimer_ = new QTimer(this);
    baseTileTimer_->setSingleShot(true);
    baseTileTimer_->setInterval(kBaseTileDebounceMs);
    connect(baseTileTimer_, &QTimer::timeout, this, [this] {
        baseTilesAllowed_ = true;
        update();
    });
    longPress_ = new QTimer(this);
    longPress_->setSingleShot(true);
    longPress_->setInterval(kMapLongPressMs);
    connect(longPress_, &QTimer::timeout, this, [this] { longPressFired(); });

    animation_ = std::make_unique<framework::AnimationController>(
        std::chrono::milliseconds(kCameraMoveDuration), this);
    syncOverlaySlots();
    placeMarkerKeys();
    // Last, because the hook gets the surface itself and may use the timers, the animation and the
    // overlay slots.
    if (baseLayersBuilder_ && mapSurfaceDecorator()) mapSurfaceDecorator()(*this);
}

MapSurface::~MapSurface() {
    // The controller the caller may keep now answers "not ready"; tile answers still on their
    // way find the surface gone.
    bridge_->detach();
    baseChanges_ = framework::ListenerHandle();
    longPress_->stop();
    baseTileTimer_->stop();
    // Cleared before dispose: a completion handler of a running move that is called from there
    // finds no plan and leaves the camera alone.
    plan_.reset();
    animationTick_ = framework::ListenerHandle();
    animation_->dispose();
    slotResets_.clear();
    tiles_.clear();
    markerImages_.clear();
    groundImages_.clear();
}

void MapSurface::setDescription(MapViewDescription description) {
    // Compared before the assignment below replaces the old description. refreshBaseLayers in turn
    // must run after the assignment, as it reads the map type from description_.
    const bool typeChanged = description.mapType != description_.mapType;
    // The camera belongs to the map once it exists.
    description.initialCamera = description_.initialCamera;
    description_ = std::move(description);
    if (typeChanged) {
        refreshBaseLayers();
    }
    syncOverlaySlots();
    placeMarkerKeys();
    // Images are decoded again only for ids whose bytes changed (checked when drawn).
    update();
    viewChanges_.notifyListeners();
}

void MapSurface::refreshBaseLayers() {
    baseLayers_ = baseLayersBuilder_ ? baseLayersBuilder_(description_.mapType)
                                     : std::vector<BaseMapRaster>();
    // The generation is part of the tile key, so tiles of the former layers no longer match, even
    // where a layer id stays the same. Answers still on their way are stored under the old
    // generation and are not drawn; they leave the cache as it fills.
    ++baseGeneration_;
    failed_.clear();
    scheduleBaseTiles();
    update();
}

// Matches the slots to the described overlays by id. Slots whose id is gone are dropped, the
// others stay and are handed the current provider, so an unrelated change of the description does
// not replace them. When two overlays share an id they share a slot, and the later one's provider
// is the last one set.
void MapSurface::syncOverlaySlots() {
    std::set<std::string> wanted;
    for (const MapTileOverlay& overlay : description_.tileOverlays) wanted.insert(overlay.id);
    for (auto it = overlaySlots_.begin(); it != overlaySlots_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        // The listener goes before the slot, because it listens to a notifier that the slot holds.
        slotResets_.erase(it->first);
        it = overlaySlots_.erase(it);
    }
    for (const MapTileOverlay& overlay : description_.tileOverlays) {
        auto found = overlaySlots_.find(overlay.id);
        if (found == overlaySlots_.end()) {
            auto slot = std::make_unique<OverlayTileSlot>(overlay.tileProvider);
            const std::string id = overlay.id;
            slotResets_[id] = slot->reset().listen([this] { update(); });
            overlaySlots_.emplace(id, std::move(slot));
        } else {
            found->second->setProvider(overlay.tileProvider);
        }
    }
}

OverlayTileSlot* MapSurface::overlaySlot(const std::string& id) const {
    auto found = overlaySlots_.find(id);
    return found == overlaySlots_.end() ? nullptr : found->second.get();
}

void MapSurface::clearTileCache(const std::string& overlayId) {
    if (OverlayTileSlot* slot = overlaySlot(overlayId)) slot->clear();
}

// ---- camera -------------------------------------------------------------------------------

GeoCamera MapSurface::camera() const {
    // The position at this moment, also in the middle of a move. bearingFromRotation takes
    // radians, while rotation_ is in degrees.
    return GeoCamera{centre_, zoom_, bearingFromRotation(rotation_ * std::numbers::pi / 180.0),
                     0.0};
}

// During an animated move this is where the move will end, whereas camera() gives the point
// reached so far.
GeoCamera MapSurface::cameraPosition() const {
    return plan_ ? plan_->endCamera() : camera();
}

MapViewController MapSurface::controller() const {
    return MapViewController(bridge_);
}

// Logical pixels per world unit: 1 at zoom 0, 8 at zoom 3, 1024 at zoom 10.
double MapSurface::worldScale() const {
    return std::pow(2.0, zoom_);
}

// Offset from the centre, scaled, turned, then moved to the middle of the widget. In a 400 by 300
// widget at zoom 1 without rotation, a point 10 world units right of the centre lands at (220,
// 150). paintRasterLayer builds the same mapping as a QTransform; the two must agree or overlays
// drift off the tiles.
QPointF MapSurface::worldToScreen(const QPointF& world) const {
    const QPointF d = (world - webMercator256(centre_)) * worldScale();
    return QPointF(width() / 2.0, height() / 2.0) + rotate(d, rotation_);
}

// The steps of worldToScreen undone in reverse order. The result is not limited to the world
// square: x may be below 0 or above 256, which paintRasterLayer relies on to repeat the world
// sideways.
QPointF MapSurface::screenToWorld(const QPointF& screen) const {
    const QPointF d = rotate(screen - QPointF(width() / 2.0, height() / 2.0), -rotation_);
    return webMercator256(centre_) + d / worldScale();
}

QPointF MapSurface::screenOf(const GeoPosition& position) const {
    return worldToScreen(webMercator256(position));
}

GeoPosition MapSurface::positionAt(const QPointF& screen) const {
    const GeoPosition p = inverseWebMercator256(screenToWorld(screen));
    // A screen point can lie beyond the edge of the world square, so the position is normalised
    // before callers see it.
    return GeoPosition::normalized(p.latitude, p.longitude);
}

// Camera changes after construction go through here. Nothing is announced when the normalised
// values equal the current ones, so a call without effect neither repaints nor restarts the wait
// for base tiles.
void MapSurface::setCamera(const GeoPosition& centre, double zoom, double rotation) {
    const GeoPosition next = GeoPosition::normalized(centre.latitude, centre.longitude);
    const double nextZoom = std::clamp(zoom, kMapMinZoom, kMapMaxZoom);
    if (next == centre_ && nextZoom == zoom_ && rotation == rotation_) return;
    centre_ = next;
    zoom_ = nextZoom;
    rotation_ = rotation;
    cameraChanged();
}

void MapSurface::cameraChanged() {
    // Moves made by the controller and by the user alike reload base tiles once still.
    scheduleBaseTiles();
    // The marker widgets move before the callbacks run, so a listener that looks one up finds it
    // at its new place.
    placeMarkerKeys();
    update();
    if (description_.onCameraMove) description_.onCameraMove(camera());
    viewChanges_.notifyListeners();
}

// Keeps the rotation. A running move is ended first, since its next tick would otherwise overwrite
// the jump.
void MapSurface::jumpTo(const GeoPosition& centre, double zoom) {
    userCameraEvent();
    setCamera(centre, zoom, rotation_);
}

// Called for map drags, wheel steps and jumpTo. Dragging a marker does not come here, so a running
// move goes on during it.
void MapSurface::userCameraEvent() {
    stopMove();
}

// The camera stays where the last tick put it. The plan is cleared before stop(), so that the
// completion handler of the ended run sees no plan and does not jump to its target.
void MapSurface::stopMove() {
    if (!plan_) return;
    plan_.reset();
    animationTick_ = framework::ListenerHandle();
    animation_->stop();
}

framework::Future<void> MapSurface::animateCamera(const CameraMovePlan& plan) {
    stopMove();
    const auto duration = cameraMoveDuration(framework::motionLevelOf(this));
    // A zero duration comes from the motion level in force; the camera is then set to the end at
    // once and the future is already complete.
    if (duration.count() == 0) {
        const GeoCamera end = plan.endCamera();
        setCamera(end.target, end.zoom, plan.endRotation);
        return framework::readyFuture();
    }
    plan_ = plan;
    animation_->setDuration(duration);
    // Runs on each animation tick. The plan supplies centre and zoom for the time t, while the
    // rotation is interpolated here: from 30 to 0 degrees with eased at 0.5 gives 15. The values
    // are taken before setCamera because the callbacks it runs may end the move and clear plan_.
    animationTick_ = animation_->listen([this] {
        if (!plan_) return;
        const double t = animation_->value();
        const GeoCamera at = plan_->cameraAt(t);
        const double eased = t >= 1.0 ? 1.0 : framework::Curves::easeOutCubic.transform(t);
        const double rotation =
            plan_->startRotation + (plan_->endRotation - plan_->startRotation) * eased;
        setCamera(at.target, at.zoom, rotation);
    });
    const CameraMovePlan started = plan;
    // The run's future completes when it ends, is stopped or is replaced, and when the map view
    // goes with its animation; the move is over then in every case.
    framework::Promise<void> over;
    animation_->forward(0.0).onComplete(
        [this, alive = std::weak_ptr<Bridge>(bridge_), started,
         over](const framework::Future<void>&) {
            // Completes the promise on each way out of the handler, early returns included, and
            // after the final setCamera when there is one.
            const auto done = qScopeGuard([over] { over.complete(); });
            if (alive.expired() || !plan_) return;
            // Only the move that just ended clears the plan; a newer one keeps its own.
            if (plan_->target == started.target && plan_->endZoom == started.endZoom &&
                animation_->status() == framework::AnimationStatus::completed) {
                // Copied before the reset. Setting the end camera once more makes the move finish
                // exactly on the plan's values, whatever the last tick showed.
                const GeoCamera end = plan_->endCamera();
                plan_.reset();
                animationTick_ = framework::ListenerHandle();
                setCamera(end.target, end.zoom, started.endRotation);
            }
        });
    return over.future();
}

void MapSurface::markReady() {
    // showEvent and resizeEvent can both have queued a call before the first one runs; this test
    // lets onMapCreated fire once.
    if (ready_) return;
    // Set before the callback, so the controller handed over already reports the map as ready and
    // can move the camera.
    ready_ = true;
    scheduleBaseTiles();
    if (description_.onMapCreated) description_.onMapCreated(controller());
}

// Base tiles wait until the view has been still for the debounce interval: each call restarts the
// timer, so a long drag sends no base requests until it pauses. Meanwhile paints use cached tiles.
// The failed set covers overlay tiles too, and those may be asked for again at the next paint.
void MapSurface::scheduleBaseTiles() {
    // Tiles that failed are tried again once the view has moved.
    failed_.clear();
    baseTilesAllowed_ = false;
    baseTileTimer_->start();
}

void MapSurface::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A surface needs a size before it counts as ready; if it is shown empty, resizeEvent does
    // this later. The zero timer puts markReady after the current event, so onMapCreated does not
    // run inside the show handling.
    if (!ready_ && !size().isEmpty()) {
        QTimer::singleShot(0, this, [this] { markReady(); });
    }
}

void MapSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!ready_ && isVisible() && !size().isEmpty()) {
        QTimer::singleShot(0, this, [this] { markReady(); });
    }
    // A size change is not a user move: a running move goes on.
    scheduleBaseTiles();
    placeMarkerKeys();
}

// ---- tiles --------------------------------------------------------------------------------

const QImage* MapSurface::tileImage(const TileKey& key) {
    auto found = tiles_.find(key);
    if (found == tiles_.end()) return nullptr;
    found->second.used = ++useClock_;
    return &found->second.image;
}

const TileBytes& transparentTilePng() {
    // Built on first use and shared afterwards. It stands for an answer without data: decoded, it
    // gives a real, invisible tile that is cached, where a null image would count as a failure and
    // be asked for again.
    static const TileBytes png = [] {
        QImage clear(1, 1, QImage::Format_RGBA8888);
        clear.fill(Qt::transparent);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        clear.save(&buffer, "PNG");
        return TileBytes(bytes.begin(), bytes.end());
    }();
    return png;
}

framework::Future<QImage> ProviderTileImage::load() const {
    framework::Future<ProviderTile> tile =
        provider ? provider->getTile(x, y, zoom) : framework::readyFuture(ProviderTile::none());
    return tile.then([](const ProviderTile& answer) {
        return decodeImageBytes(answer.data ? *answer.data : transparentTilePng());
    });
}

// The end of a request that was started, good or bad. A null image puts the key in failed_, which
// keeps requestTile from asking again until scheduleBaseTiles or refreshBaseLayers clears the set.
void MapSurface::storeTile(const TileKey& key, QImage image) {
    pending_.erase(key);
    if (image.isNull()) {
        failed_.insert(key);
        return;
    }
    tiles_[key] = CachedTile{std::move(image), ++useClock_};
    // Drops the least recently used tiles until the limit holds. The tile just stored carries the
    // highest clock value and so is the last candidate.
    while (static_cast<int>(tiles_.size()) > kMapSurfaceTileCacheLimit) {
        auto oldest = std::min_element(
            tiles_.begin(), tiles_.end(),
            [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        tiles_.erase(oldest);
    }
    update();
}

void MapSurface::requestTile(const TileKey& key, bool base) {
    // A repaint asks again for whatever is still missing, so keys on their way or failed are
    // turned away here. This also catches a key listed twice in one paint, when the repeated world
    // shows the same tile twice.
    if (pending_.count(key) || failed_.count(key)) return;
    pending_.insert(key);
    const std::weak_ptr<Bridge> alive = bridge_;
    if (base) {
        const auto layer = std::find_if(baseLayers_.begin(), baseLayers_.end(),
                                        [&](const BaseMapRaster& r) { return r.id == key.layer; });
        // A request that cannot start takes its key out of pending_ again; left in, the key would
        // block later attempts.
        if (layer == baseLayers_.end() || (!layer->fetch && !layer->loadImage)) {
            pending_.erase(key);
            return;
        }
        ++baseRequests_;
        // loadImage wins when a layer has both sources; fetch delivers encoded bytes that are
        // decoded here.
        if (layer->loadImage) {
            layer->loadImage(key.zoom, key.x, key.y)
                .onComplete([this, alive, key](const framework::Future<QImage>& answer) {
                    if (alive.expired()) return;
                    storeTile(key, answer.hasError() ? QImage() : answer.value());
                });
            return;
        }
        layer->fetch(key.zoom, key.x, key.y)
            .onComplete(
                [this, alive, key](const framework::Future<std::optional<TileBytes>>& answer) {
                    if (alive.expired()) return;
                    // Stays null on an error or an answer without bytes, which storeTile records
                    // as failed.
                    QImage image;
                    if (!answer.hasError() && answer.value()) {
                        image = decodeImageBytes(*answer.value());
                    }
                    storeTile(key, std::move(image));
                });
        return;
    }
    // Overlay keys carry the prefix that paintEvent added: "overlay:rain" gives back the id
    // "rain".
    OverlayTileSlot* slot = overlaySlot(key.layer.substr(std::string_view(kOverlayPrefix).size()));
    // A generation that no longer matches means the slot has changed since the key was made, so
    // the tile would not be drawn under that key.
    if (!slot || !slot->provider() || slot->generation() != key.generation) {
        pending_.erase(key);
        return;
    }
    ProviderTileImage{slot->provider(), key.zoom, key.x, key.y}.load().onComplete(
        [this, alive, key](const framework::Future<QImage>& answer) {
            if (alive.expired()) return;
            storeTile(key, answer.hasError() ? QImage() : answer.value());
        });
}

void MapSurface::paintRasterLayer(QPainter& painter, const std::string& layer, int generation,
                                  int tileSize, int zoomOffset, int maxZoom, double opacity,
                                  bool base) {
    (void)tileSize;  // a tile covers the same ground whatever its pixel size
    if (opacity <= 0) return;
    // The tile level nearest to the zoom, within what the layer has. Zoom 12.6 with offset 0 uses
    // level 13, whose tiles are drawn about 194 pixels wide instead of 256; past maxZoom the
    // deepest level is stretched.
    const int tz = std::clamp(static_cast<int>(std::lround(zoom_)) + zoomOffset, 0, maxZoom);
    const double tilesAcross = std::pow(2.0, tz);
    const double tileWorld = kWorld / tilesAcross;
    // With a rotation the view is a tilted rectangle in the world, so all four corners are needed
    // to find the upright box around it. Some tiles of that box may lie off screen.
    QPointF corners[4] = {screenToWorld(QPointF(0, 0)), screenToWorld(QPointF(width(), 0)),
                          screenToWorld(QPointF(0, height())),
                          screenToWorld(QPointF(width(), height()))};
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF& c : corners) {
        minX = std::min(minX, c.x());
        maxX = std::max(maxX, c.x());
        minY = std::min(minY, c.y());
        maxY = std::max(maxY, c.y());
    }
    // Columns are left unlimited, as the world repeats sideways. Rows are cut to those that exist,
    // because nothing lies above or below the world square.
    const int x0 = static_cast<int>(std::floor(minX / tileWorld));
    const int x1 = static_cast<int>(std::floor(maxX / tileWorld));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY / tileWorld)));
    const int y1 =
        std::min(static_cast<int>(tilesAcross) - 1, static_cast<int>(std::floor(maxY / tileWorld)));
    // The product is formed in double so that a huge range cannot overflow int before it meets the
    // limit. A layer over the limit is skipped whole, without requests.
    if (x1 < x0 || y1 < y0 ||
        static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxTilesPerLayer) {
        return;
    }
    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = worldScale();
    // The mapping of worldToScreen. Qt applies the step added last first, so a world point is
    // moved relative to the centre, scaled, turned and then put in the middle of the widget.
    QTransform toScreen;
    toScreen.translate(width() / 2.0, height() / 2.0);
    toScreen.rotate(rotation_);
    toScreen.scale(scale, scale);
    const QPointF cw = webMercator256(centre_);
    toScreen.translate(-cw.x(), -cw.y());
    painter.setTransform(toScreen, true);
    std::vector<TileKey> missing;
    const int wrap = static_cast<int>(tilesAcross);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The remainder of a negative number is negative in C++, hence the second step: with 8
            // columns, x = -1 becomes 7 and x = 9 becomes 1. The key uses this column, while the
            // target keeps the plain x so that the copy lands in its own repeat of the world.
            const int wx = ((x % wrap) + wrap) % wrap;
            const TileKey key{layer, generation, tz, wx, y};
            const QRectF target(x * tileWorld, y * tileWorld, tileWorld, tileWorld);
            if (const QImage* image = tileImage(key)) {
                painter.drawImage(target, *image);
                continue;
            }
            missing.push_back(key);
            // Until the tile comes, a coarser tile already held stands in for it.
            for (int up = 1; up <= 4 && tz - up >= 0; ++up) {
                // Shifting finds the ancestor, and the rest picks the part of it to draw. Tile
                // (13, 6) two levels up is (3, 1), split into 4 by 4 parts; its part is column 13
                // - 12 = 1, row 6 - 4 = 2, which in a 256 pixel parent is the square of side 64 at
                // (64, 128).
                const int px = wx >> up;
                const int py = y >> up;
                if (const QImage* parent = tileImage({layer, generation, tz - up, px, py})) {
                    const int parts = 1 << up;
                    const double w = parent->width() / static_cast<double>(parts);
                    const double h = parent->height() / static_cast<double>(parts);
                    const QRectF source((wx - (px << up)) * w, (y - (py << up)) * h, w, h);
                    painter.drawImage(target, *parent, source);
                    break;
                }
            }
        }
    }
    painter.restore();
    // Requests wait until the drawing is done, because an answer can change the tile cache that
    // the loop above holds pointers into. Base tiles also wait for the debounce timer, whose
    // repaint comes back here.
    if (base && !baseTilesAllowed_) return;
    for (const TileKey& key : missing) requestTile(key, base);
}

// ---- painting -----------------------------------------------------------------------------

std::vector<std::vector<std::pair<int, int>>> MapSurface::overlayLayerRuns() const {
    // Kinds are 0 for tile overlays, 1 for ground overlays, 2 for polygons and 3 for polylines;
    // paintEvent switches on the same numbers. They double as the drawing order at equal z, so
    // lines end up above areas and areas above images.
    struct Entry {
        int z;
        int kind;
        int index;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < static_cast<int>(description_.tileOverlays.size()); ++i) {
        if (description_.tileOverlays[i].visible)
            entries.push_back({description_.tileOverlays[i].zIndex, 0, i});
    }
    for (int i = 0; i < static_cast<int>(description_.groundOverlays.size()); ++i) {
        if (description_.groundOverlays[i].visible)
            entries.push_back({description_.groundOverlays[i].zIndex, 1, i});
    }
    for (int i = 0; i < static_cast<int>(description_.polygons.size()); ++i)
        entries.push_back({description_.polygons[i].zIndex, 2, i});
    for (int i = 0; i < static_cast<int>(description_.polylines.size()); ++i)
        entries.push_back({description_.polylines[i].zIndex, 3, i});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.z != b.z) return a.z < b.z;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.index < b.index;
    });
    std::vector<std::vector<std::pair<int, int>>> runs;
    // Sorted kinds 2, 2, 0, 0, 3 give four runs: both polygons together, each tile overlay alone,
    // then the polyline.
    for (const Entry& e : entries) {
        // Every tile overlay is a layer of its own; other kinds gather while the kind holds.
        if (runs.empty() || e.kind == 0 || runs.back().back().first != e.kind) runs.emplace_back();
        runs.back().emplace_back(e.kind, e.index);
    }
    return runs;
}

namespace {

// The same bytes: the same shared buffer (no reading), or equal contents.
bool sameBytes(const QByteArray& kept, const QByteArray& now) {
    return kept.isSharedWith(now) || kept == now;
}

}  // namespace

const QImage& MapSurface::groundImage(const MapGroundOverlay& overlay) {
    auto found = groundImages_.find(overlay.id);
    // Cached by overlay id and decoded again when the bytes differ. An image that came out null is
    // kept as well, so bad bytes are not decoded on each paint.
    if (found == groundImages_.end() || !sameBytes(found->second.bytes, overlay.image)) {
        // Keeping the byte array shares its buffer, which lets sameBytes answer without comparing
        // contents while the caller passes the same array.
        DecodedPicture picture{overlay.image, 0, QImage()};
        picture.image =
            decodeImageBytes(overlay.image, ImageDecodeLimits().allowing(kScanDecodeBytes));
        found = groundImages_.insert_or_assign(overlay.id, std::move(picture)).first;
    }
    return found->second.image;
}

void MapSurface::paintGroundOverlay(QPainter& painter, const MapGroundOverlay& overlay) {
    const QImage& image = groundImage(overlay);
    if (image.isNull()) return;
    const double opacity = 1.0 - clampUnit(overlay.transparency);
    if (opacity <= 0) return;
    // The bounds give the north-east and south-west corners; the image needs north-west and
    // south-east, so latitude and longitude are taken crosswise.
    const QPointF nw =
        webMercator256(overlay.bounds.northEast.latitude, overlay.bounds.southWest.longitude);
    const QPointF se =
        webMercator256(overlay.bounds.southWest.latitude, overlay.bounds.northEast.longitude);
    double bearing = std::fmod(overlay.bearing, 360.0);
    // fmod of an infinite bearing is NaN, which would make the corners unusable; the image is then
    // drawn unturned.
    if (!std::isfinite(bearing)) bearing = 0;
    // Corners turned about the middle of the bounds; world y grows downwards, so a positive
    // bearing turns clockwise on the screen.
    const QPointF c = (nw + se) / 2.0;
    auto turn = [&](const QPointF& p) { return c + rotate(p - c, bearing); };
    const QPointF topLeft = worldToScreen(turn(nw));
    const QPointF topRight = worldToScreen(turn(QPointF(se.x(), nw.y())));
    const QPointF bottomLeft = worldToScreen(turn(QPointF(nw.x(), se.y())));
    // Differences of corners divided by the image size give the scale and turn per image pixel: a
    // 100 pixel wide image whose top edge runs from (50, 20) to (250, 20) gets 2 along x and 0
    // along y.
    const double w = image.width();
    const double h = image.height();
    // The affine map of the image's corners onto the three screen corners.
    const QTransform map((topRight.x() - topLeft.x()) / w, (topRight.y() - topLeft.y()) / w,
                         (bottomLeft.x() - topLeft.x()) / h, (bottomLeft.y() - topLeft.y()) / h,
                         topLeft.x(), topLeft.y());
    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(map, true);
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

void MapSurface::paintPolygon(QPainter& painter, const MapPolygon& polygon) {
    if (polygon.points.size() < 3) return;
    QPainterPath path;
    // With odd-even filling a ring inside the outline cuts a hole whichever way round its points
    // run.
    path.setFillRule(Qt::OddEvenFill);
    auto ring = [&](const std::vector<GeoPosition>& points) {
        QPolygonF screen;
        for (const GeoPosition& p : points) screen << screenOf(p);
        path.addPolygon(screen);
        path.closeSubpath();
    };
    ring(polygon.points);
    for (const auto& hole : polygon.holes) {
        if (hole.size() >= 3) ring(hole);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(polygon.fillColor.alpha() == 0 ? QBrush(Qt::NoBrush)
                                                    : QBrush(polygon.fillColor));
    // Stroke widths are in device pixels and the painter works in logical ones: a width of 3 at
    // ratio 1.5 becomes 2.
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    // A pen of width 0 would still draw a hairline in Qt, so no stroke needs NoPen.
    painter.setPen(polygon.strokeWidth > 0 ? QPen(polygon.strokeColor, polygon.strokeWidth / dpr)
                                           : QPen(Qt::NoPen));
    painter.drawPath(path);
    painter.restore();
}

void MapSurface::paintPolyline(QPainter& painter, const MapPolyline& polyline) {
    if (polyline.points.size() < 2) return;
    QPolygonF screen;
    for (const GeoPosition& p : polyline.points) screen << screenOf(p);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    painter.setPen(
        QPen(polyline.color, polyline.width / dpr, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(screen);
    painter.restore();
}

const QImage& MapSurface::markerImage(const MapMarker& marker) {
    const QByteArray bytes = marker.icon.bytes.value_or(QByteArray());
    auto found = markerImages_.find(marker.id);
    // The hue matters only for the default pin. A marker with its own icon bytes keeps its picture
    // when just the hue changes.
    const bool current = found != markerImages_.end() && sameBytes(found->second.bytes, bytes) &&
                         (marker.icon.bytes || found->second.hue == marker.icon.hue);
    if (!current) {
        DecodedPicture picture{bytes, marker.icon.hue, QImage()};
        if (marker.icon.bytes) {
            picture.image = decodeImageBytes(bytes);
        } else {
            picture.image = pinImage(marker.icon.hue);
        }
        found = markerImages_.insert_or_assign(marker.id, std::move(picture)).first;
    }
    return found->second.image;
}

// The marker's rectangle on screen, shared by painting, hit testing and the key widgets so that
// the three agree.
QRectF MapSurface::markerBox(const MapMarker& marker) const {
    double w = kPinSize;
    double h = kPinSize;
    if (marker.icon.bytes) {
        const auto& iw = marker.icon.width;
        const auto& ih = marker.icon.height;
        // A single given side is used for both: width 32 alone gives 32 by 32. With neither, the
        // default side applies.
        w = iw ? *iw : (ih ? *ih : kDefaultIconSide);
        h = ih ? *ih : (iw ? *iw : kDefaultIconSide);
    }
    // While a marker is dragged its place comes from the drag, as the description still holds the
    // old position.
    const GeoPosition at =
        draggedMarkerId_ == marker.id && dragPosition_ ? *dragPosition_ : marker.position;
    const QPointF p = screenOf(at);
    // The anchor is a fraction of the box that sits on the position. A 40 by 40 pin with anchor
    // (0.5, 1) at (100, 100) gets the box from (80, 60) to (120, 100).
    return QRectF(p.x() - marker.anchor.x() * w, p.y() - marker.anchor.y() * h, w, h);
}

void MapSurface::placeMarkerKeys() {
    // Each marker's box carries its key as an empty child widget: the surface paints the marker
    // and takes the pointer, the child only lets the marker be found by its key.
    std::set<std::string> present;
    for (const MapMarker& marker : description_.markers) {
        present.insert(marker.id);
        // A reference into the map: a new id starts out null and the widget made below is stored
        // through it.
        QWidget*& key = markerKeys_[marker.id];
        if (!key) {
            key = new QWidget(this);
            key->setObjectName(QStringLiteral("map-surface-marker-") +
                               QString::fromStdString(marker.id));
            key->setAttribute(Qt::WA_TransparentForMouseEvents);
            key->setFocusPolicy(Qt::NoFocus);
            // Qt leaves a child hidden when it is added to a parent already on screen, so it is
            // shown explicitly.
            key->show();
        }
        key->setGeometry(markerBox(marker).toAlignedRect());
    }
    for (auto it = markerKeys_.begin(); it != markerKeys_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        delete it->second;
        it = markerKeys_.erase(it);
    }
}

void MapSurface::paintMarkers(QPainter& painter) {
    std::vector<const MapMarker*> sorted;
    for (const MapMarker& m : description_.markers) sorted.push_back(&m);
    // The stable sort keeps the list order at equal z, which puts the later marker on top.
    // markerAt has to choose by the same rule, or a tap would reach a marker hidden under another.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MapMarker* a, const MapMarker* b) { return a->zIndex < b->zIndex; });
    for (const MapMarker* marker : sorted) {
        const QImage& image = markerImage(*marker);
        if (image.isNull()) continue;
        const QRectF box = markerBox(*marker);
        // Scaled to fit the box and centred; markers stay upright when the map turns.
        QSizeF fitted = image.deviceIndependentSize();
        // A 100 by 50 image in a 48 by 48 box becomes 48 by 24, with 12 pixels free above and
        // below.
        fitted.scale(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2),
                            fitted);
        painter.save();
        painter.setOpacity(clampUnit(marker->alpha));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
        painter.restore();
    }
}

const MapMarker* MapSurface::markerAt(const QPointF& point) const {
    const MapMarker* hit = nullptr;
    int best = 0;
    for (const MapMarker& m : description_.markers) {
        // The whole box counts, including parts the picture leaves transparent.
        if (!markerBox(m).contains(point)) continue;
        // The top-most marker wins; on equal z the later one lies above.
        if (!hit || m.zIndex >= best) {
            hit = &m;
            best = m.zIndex;
        }
    }
    return hit;
}

void MapSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Covers the full widget, as WA_OpaquePaintEvent requires, and shows through where no tile is
    // held yet.
    painter.fillRect(rect(), QColor(0x1f, 0x29, 0x37));
    for (const BaseMapRaster& raster : baseLayers_) {
        paintRasterLayer(painter, raster.id, baseGeneration_, raster.tileSize, raster.zoomOffset,
                         raster.maxNativeZoom, 1.0, true);
    }
    for (const auto& run : overlayLayerRuns()) {
        for (const auto& [kind, index] : run) {
            switch (kind) {
                case 0: {
                    const MapTileOverlay& overlay = description_.tileOverlays[index];
                    const OverlayTileSlot* slot = overlaySlot(overlay.id);
                    if (!slot) break;
                    // The prefix keeps an overlay from sharing cached tiles with a base layer of
                    // the same id. The generation comes from the slot, so once it changes the
                    // earlier tiles stop matching.
                    paintRasterLayer(painter, kOverlayPrefix + overlay.id, slot->generation(), 256,
                                     0, 22, 1.0 - clampUnit(overlay.transparency), false);
                    break;
                }
                case 1:
                    paintGroundOverlay(painter, description_.groundOverlays[index]);
                    break;
                case 2:
                    paintPolygon(painter, description_.polygons[index]);
                    break;
                default:
                    paintPolyline(painter, description_.polylines[index]);
                    break;
            }
        }
    }
    // Markers come after the overlay runs, so they lie above overlays whatever their z.
    paintMarkers(painter);
}

// ---- input --------------------------------------------------------------------------------

void MapSurface::mousePressEvent(QMouseEvent* event) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPointF point = event->position();
    if (event->button() == Qt::RightButton) {
        // A secondary click is a long press.
        if (description_.onLongPress) description_.onLongPress(positionAt(point));
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // Starts a gesture. It ends as a drag once moved_ is set, as a long press once longPressDone_
    // is set, and otherwise as a tap on release.
    pressed_ = true;
    moved_ = false;
    longPressDone_ = false;
    pressPoint_ = point;
    lastPoint_ = point;
    longPress_->start();
    event->accept();
}

void MapSurface::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF point = event->position();
    if (!moved_) {
        // Moves of less than 4 pixels change nothing, not even lastPoint_. The first real step is
        // therefore measured from the press point, and the map does not lag behind by the slop.
        // Once moved_ is set, returning to the start does not make it a tap again.
        if (QLineF(point, pressPoint_).length() < kTouchSlop) return;
        moved_ = true;
        longPress_->stop();
        // A drag that starts on a draggable marker moves the marker, grabbed where the pointer
        // went down.
        const MapMarker* marker = markerAt(pressPoint_);
        if (marker && marker->draggable) {
            // From the press point to the marker's position on screen. With the marker at (100,
            // 100) and the press at (104, 92) this is (-4, 8), so a pointer at (204, 192) puts the
            // marker at (200, 200) and it does not jump to the pointer.
            grabOffset_ = screenOf(marker->position) - pressPoint_;
            draggedMarkerId_ = marker->id;
            dragPosition_ = marker->position;
            if (marker->onDragStart) marker->onDragStart(marker->position);
        } else {
            userCameraEvent();
        }
    }
    if (draggedMarkerId_) {
        dragPosition_ = positionAt(point + grabOffset_);
        // Looked up by id on each move, because setDescription may have replaced the marker list
        // during the drag. If the marker is gone, the callback is left out.
        const auto found =
            std::find_if(description_.markers.begin(), description_.markers.end(),
                         [&](const MapMarker& m) { return m.id == *draggedMarkerId_; });
        if (found != description_.markers.end() && found->onDrag) found->onDrag(*dragPosition_);
        placeMarkerKeys();
        update();
    } else {
        // The ground under the pointer stays under it.
        const QPointF delta = screenToWorld(lastPoint_) - screenToWorld(point);
        const GeoPosition next = inverseWebMercator256(webMercator256(centre_) + delta);
        setCamera(next, zoom_, rotation_);
    }
    lastPoint_ = point;
    event->accept();
}

void MapSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    longPress_->stop();
    event->accept();
    if (draggedMarkerId_) {
        // A copy, since the member is reset before the callback at the end.
        const std::string id = *draggedMarkerId_;
        const auto found = std::find_if(description_.markers.begin(), description_.markers.end(),
                                        [&](const MapMarker& m) { return m.id == id; });
        const GeoPosition final =
            dragPosition_ ? *dragPosition_
                          : (found != description_.markers.end() ? found->position : GeoPosition());
        // The drag state is cleared before onDragEnd, so the marker is drawn at its described
        // position again. To keep it where it was dropped, the owner has to pass the new position
        // in a description.
        draggedMarkerId_.reset();
        dragPosition_.reset();
        placeMarkerKeys();
        update();
        if (found != description_.markers.end() && found->onDragEnd) found->onDragEnd(final);
        return;
    }
    // A gesture that moved the map or already fired as a long press does not count as a tap too.
    if (moved_ || longPressDone_) return;
    if (const MapMarker* marker = markerAt(pressPoint_)) {
        // Read before onTap runs: the callback may set a new description, and the marker pointer
        // would then be gone.
        const GeoPosition at = marker->position;
        const bool consume = marker->consumeTapEvents;
        if (marker->onTap) marker->onTap();
        // A tap on a marker also centres the map on it at the current zoom, unless the marker
        // consumes the tap.
        if (!consume && ready_) animateCamera(planCameraMove(camera(), at, zoom_));
        return;
    }
    if (description_.onTap) description_.onTap(positionAt(pressPoint_));
}

void MapSurface::longPressFired() {
    // The press may have ended or become a drag by the time the timer fires. When it counts,
    // longPressDone_ keeps the release from adding a tap.
    if (!pressed_ || moved_) return;
    longPressDone_ = true;
    if (description_.onLongPress) description_.onLongPress(positionAt(pressPoint_));
}

void MapSurface::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120 units, so one notch changes the zoom by 0.5; finer devices give
    // fractions of a step. Purely horizontal scrolling gives 0 and is left alone.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    event->accept();
    userCameraEvent();
    // Zoom about the pointer: the ground under it stays under it.
    const QPointF point = event->position();
    // Must be taken at the old zoom. The new centre is then the one that puts this point back
    // under the pointer: 100 pixels right of the middle, going from zoom 1 to 2, the point is 50
    // units from the old centre and must be 25 from the new one, so the centre moves 25 units
    // towards it.
    const QPointF before = screenToWorld(point);
    const double nextZoom = std::clamp(zoom_ + steps * 0.5, kMapMinZoom, kMapMaxZoom);
    const QPointF offset = rotate(point - QPointF(width() / 2.0, height() / 2.0), -rotation_);
    const QPointF centreWorld = before - offset / std::pow(2.0, nextZoom);
    setCamera(inverseWebMercator256(centreWorld), nextZoom, rotation_);
}

void MapSurface::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            step = 1;
            break;
        case Qt::Key_Minus:
            step = -1;
            break;
        default:
            break;
    }
    // Other keys, and zoom keys before the map is ready, go to the base class for Qt's usual
    // handling.
    if (step == 0 || !ready_) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Goes through the controller, so a key press takes the same path as a zoom asked for by the
    // map's owner.
    controller().zoomBy(step);
    event->accept();
}

}  // namespace quillmark::maps
