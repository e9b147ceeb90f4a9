/*
 * Pairs points on a map image with points on satellite imagery in two lists matched by index, fits
 * a placement and lays the cleaned image over the map. Input edits the lists or cleaning options,
 * refits and restarts a delayed worker build, whose answer counts only while generation_ still
 * holds its number. State reaches the widgets through syncUi, which describes the map anew, sets
 * visibility and ends with layoutWorkspace and the stacking order. The match step pairs points;
 * the style step refines them, with detail tiles replacing the overlay at deep zoom. dispose ends
 * the timer, worker, waiters and tile source.
 */
#include "maps/georef/georef_screen.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSize>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "framework/dialogs.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "framework/motion.h"
#include "maps/georef/bake_loader.h"
#include "maps/georef/control_point_handle.h"
#include "maps/georef/coordinate_search.h"
#include "maps/georef/georef_guidance.h"
#include "maps/georef/georef_kmz_flow.h"
#include "maps/georef/georef_refine_panel.h"
#include "maps/georef/map_image_pane.h"
#include "maps/sources/map_detail_source.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/images/image_decoding.h"
#include "shell/kits/elided_lines.h"
#include "shell/settings_page/settings_page.h"
#include "storage/workfolders/desk_prefs.h"

namespace quillmark::georef {

using nlohmann::ordered_json;

namespace {

// The placement pills: deep green while they can be pressed, slate on light grey while they
// cannot (a faded green took on the imagery's colour and left white text on pale green).
QString accentPillStyle() {
    // One arg call fills both %1 places, so ground and border stay the same green. QColor::name()
    // gives #RRGGBB without alpha, which keeps the pill opaque over the imagery.
    return QStringLiteral(
               "QPushButton{background:%1;color:white;border:1px solid %1;border-radius:16px;"
               "padding:8px 18px;font-weight:bold;}"
               "QPushButton:disabled{background:#E2E8F0;color:#475569;border-color:#94A3B8;}")
        .arg(QColor::fromRgba(kGeorefButtonGround).name());
}

// Kept squared so that pickGeorefHandle can compare without a square root. The limit is 1296: a
// press 20 across and 29 down from a handle gives 400 + 841 = 1241 and picks it, while 20 and 30
// gives 1300 and misses.
constexpr double kHandlePickRadiusSquared = 36.0 * 36.0;
// Pixels by which the pick target is raised above the point's own position. The pin is drawn
// upwards from its anchor, so a press on its body lands above the coordinate and not on it.
constexpr double kHandleLift = 16.0;
// How long the finished loader stays before the step changes. With the minimum below, a successful
// bake keeps the loader up for at least 1400 + 700 = 2100 ms before its fade begins.
constexpr int kBakeSettleMs = 700;
constexpr int kBakeMinimumMs = 1400;
constexpr int kBakeFadeMs = 450;
// The loader shows the map 640 pixels wide; a tall map is decoded no higher than this.
const QSize kBakePreviewDecode(640, 6400);
constexpr int kProviderTile = maps::kProviderTileSize;

// Orange marks points that can move.
const QColor kEditingInk(0xB4, 0x53, 0x09);

// fromRgba keeps the constant's alpha, whereas plain QColor(QRgb) would drop it. Callers that take
// name() from the result lose the alpha again.
QColor georefAccent() {
    return QColor::fromRgba(kGeorefAccent);
}

constexpr int kTopBarIconSize = 22;
// Room kept around the raised controls over the map, where their shadows fall.
const QMargins kShadowRoom(10, 4, 10, 12);

// A glyph of the top bar, in slate.
QIcon topBarIcon(const char* glyph) {
    return namedFontIcon(glyph, QColor(0x33, 0x41, 0x55), kTopBarIconSize);
}

// A widget that tells its owner when its size changes, so floating layers can be placed.
class ResizeAwareWidget : public QWidget {
  public:
    using QWidget::QWidget;
    // May stay empty. It runs after the base class has handled the event, so the callback already
    // reads the new width and height.
    std::function<void()> onResize;

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (onResize) onResize();
    }
};

// The map title of the top bar: at most two lines, the rest cut with an ellipsis.
class TwoLineTitle : public QLabel {
  public:
    // The Ignored width policy keeps a long title from widening the bar; the label takes what the
    // row leaves and cuts its text to fit. PlainText keeps a title containing "<" from being read
    // as markup. The tooltip holds the uncut title.
    TwoLineTitle(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        lay();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        lay();
    }
    // The style sheet is set after construction, in buildTopBar, and changes the font size.
    // Without this the lines would stay broken for the earlier font until the next resize.
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) lay();
    }

  private:
    // Cuts from full_ and not from the text on show, so words cut at a narrow width come back when
    // the label widens. The text is set only when it differs, because setText asks for a new
    // layout, which can resize the label and come back here. max(1, …) covers a label that has no
    // width yet.
    void lay() {
        const kit::ElidedLines laid = kit::elidedLines(full_, font(), std::max(1, width()), 2);
        const QString text = laid.lines.join(QLatin1Char('\n'));
        if (text != QLabel::text()) setText(text);
    }
    QString full_;
};

// The crosshair at the centre of the satellite map; it lets every touch through.
class CentreCrosshair : public QWidget {
  public:
    explicit CentreCrosshair(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("mouza-crosshair"));
        // The crosshair covers the very spot the user aims with; without this attribute it would
        // take presses and drags meant for the map beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(46, 46);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // A notice of the map (no imagery, tiles that cannot load) lies under the crosshair in
        // the stacking order but must be read: where one covers the centre, no crosshair.
        if (noticeUnderneath()) return;
        // Each ring is drawn twice at radius 15: a half-transparent black stroke 4 wide, then a
        // white one 2 wide over its middle. The dark rim left on both sides keeps the ring
        // readable on bright imagery, the white core on dark imagery.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(23, 23);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 89), 4));
        p.drawEllipse(c, 15, 15);
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(c, 15, 15);
        p.setPen(QPen(QColor(0xFFEF4444), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(13, 0), c + QPointF(13, 0));
        p.drawLine(c - QPointF(0, 13), c + QPointF(0, 13));
    }

  private:
    // Looks the map and its notices up by object name, so renaming "mouza-map" or either notice
    // name makes this answer false and brings the crosshair back over the notice. No parent or no
    // map also counts as no notice.
    bool noticeUnderneath() const {
        QWidget* area = parentWidget();
        QWidget* map = area ? area->findChild<QWidget*>(QStringLiteral("mouza-map"),
                                                        Qt::FindDirectChildrenOnly)
                            : nullptr;
        if (!map) return false;
        // Both in the workspace's coordinates: the crosshair is the map's sibling there.
        const QRect mine = geometry();
        for (const char* key : {"map-surface-tiles-status", "map-hub-status"}) {
            for (QWidget* notice : map->findChildren<QWidget*>(QString::fromLatin1(key))) {
                // Visibility is asked relative to the map, so a notice that is itself shown counts
                // even while the map or something above it is hidden.
                if (!notice->isVisibleTo(map)) continue;
                const QRect there(notice->mapTo(area, QPoint(0, 0)), notice->size());
                if (there.intersects(mine)) return true;
            }
        }
        return false;
    }
};

}  // namespace

// Each setting is read on its own: a missing key or a value of the wrong type leaves that setting
// at its default and does not stop the others. An absent record, or one that is not an object,
// gives the defaults throughout. Only the satellite points are read here; the image points come
// through the screen's arguments.
GeorefLayerSettings readGeorefLayerSettings(const std::optional<ordered_json>& record) {
    GeorefLayerSettings settings;
    if (!record || !record->is_object()) return settings;
    const ordered_json& r = *record;
    if (auto geo = r.find("geo"); geo != r.end() && geo->is_array()) {
        for (const ordered_json& pair : *geo) {
            // Pair i belongs to image point i: a damaged entry ends the list rather than
            // shifting every later position onto the wrong image point.
            if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number())
                break;
            const double lat = pair[0].get<double>();
            const double lon = pair[1].get<double>();
            if (!std::isfinite(lat) || !std::isfinite(lon)) break;
            // Latitudes are clamped, longitudes outside -180..180 wrapped back into it.
            settings.satellitePoints.push_back(clampedPosition(lat, lon));
        }
    }
    if (auto v = r.find("transparent"); v != r.end() && v->is_boolean())
        settings.cleaning.transparent = v->get<bool>();
    if (auto v = r.find("color"); v != r.end() && v->is_number_integer()) {
        // Keeps the low 24 bits, so a colour stored with an alpha byte loses it: 0xFFF8C83D
        // becomes 0xF8C83D. A colour stored as a fraction was already skipped by the integer test.
        settings.cleaning.color = static_cast<std::uint32_t>(v->get<std::int64_t>() & 0xFFFFFF);
    }
    if (auto v = r.find("clear"); v != r.end() && v->is_number()) {
        // The value is clamped before it is rounded, so 200 gives 150, -5 gives 0 and 12.5 gives
        // 13, since lround rounds halves away from zero. The finite test must come first: clamping
        // does not remove a NaN, and lround has no defined result for one.
        const double clear = v->get<double>();
        if (std::isfinite(clear))
            settings.cleaning.clear = static_cast<int>(std::lround(std::clamp(clear, 0.0, 150.0)));
    }
    if (auto v = r.find("opacity"); v != r.end() && v->is_number()) {
        const double opacity = v->get<double>();
        if (std::isfinite(opacity)) settings.opacity = std::clamp(opacity, 0.0, 1.0);
    }
    if (auto v = r.find("labels"); v != r.end() && v->is_boolean())
        settings.labels = v->get<bool>();
    return settings;
}

// Sets up the tile source before any widget exists. The provider can outlive the screen, so its
// callbacks hold a weak reference to the alive flag and ask it before using anything reached
// through this.
GeorefScreenState::GeorefScreenState(GeorefScreenArgs args)
    : args_(std::move(args)),
      detailAlive_(std::make_shared<bool>(true)),
      camera_(maps::GeoCamera::at(kGeorefStartLatitude, kGeorefStartLongitude, kGeorefStartZoom)) {
    // The "mouza-detail" layer's tiles, rendered on demand while the screen is shown; the map
    // view may keep the provider a little longer than the screen lives.
    std::weak_ptr<bool> alive = detailAlive_;
    // False in two cases: dispose has set the flag to false, or the state is destroyed and the
    // flag gone with it. Both have to be tested, as the provider may ask in the time between them
    // too.
    const auto shown = [alive] {
        const auto flag = alive.lock();
        return flag && *flag;
    };
    detailSource_ = std::make_shared<maps::GeorefDetailTileProvider>(
        [this, shown](int x, int y, int zoom) {
            // This test has to stay ahead of renderDetailTile. The captured pointer may dangle by
            // then, and the flag is what tells.
            if (!shown()) return framework::readyFuture(std::optional<maps::TileBytes>());
            return renderDetailTile(x, y, zoom);
        },
        detailRenders_, shown);
    // Updates the badge directly instead of asking for a rebuild, so each tile that starts or ends
    // does not refresh the whole screen. The badge is null until buildUi has run, hence the test.
    detailRendersListener_ = detailRenders_->listen([this] {
        if (tilesBadge_) tilesBadge_->setLoadingCount(shownDetailRenders());
    });
}

GeorefScreenState::~GeorefScreenState() = default;

int GeorefScreenState::shownDetailRenders() const {
    // The notice is part of the refine step's settings; the placing step has none.
    return step_ == GeorefMode::style ? detailRenders_->value() : 0;
}

// The order matters. Pin icons are counted from imagePoints_, the fit needs both lists, and
// buildUi already calls mapDescription, which reads points, icons and overlay settings. No overlay
// is built here even when stored points give a fit; that waits until switchGeorefTab or
// bakeOverlay enters the refine step.
void GeorefScreenState::initState() {
    imagePoints_ = args_.imagePoints;
    const GeorefLayerSettings settings = readGeorefLayerSettings(args_.layerRecord);
    satellitePoints_ = settings.satellitePoints;
    cleaning_ = settings.cleaning;
    opacity_ = settings.opacity;
    labels_ = settings.labels;
    buildPinIcons();
    startRenderWorker();
    refreshFit();
    buildUi();
}

// Creates nothing. The widgets are made once in buildUi and syncUi only brings them into line with
// the state.
void GeorefScreenState::build() {
    syncUi();
}

// Stops the pending timer first so that no new build can begin, then closes the worker. The
// waiters are taken out of the member before they are completed, so that a continuation which
// touches overlayWaiters_ cannot change the list being walked.
void GeorefScreenState::dispose() {
    cancelRebuildTimer();
    if (worker_) shutDownRenderWorker(*worker_);
    // The closed worker never answers the build they wait for; they end now, with nothing.
    for (auto& waiter : std::exchange(overlayWaiters_, {})) waiter.complete();
    *detailAlive_ = false;
    detailRendersListener_.reset();
    controller_.reset();
}

// --- derived values ---------------------------------------------------------------------------

bool GeorefScreenState::rebuildScheduled() const {
    // The id alone is not enough: a nonzero id counts only while its timer is still active.
    return rebuildTimer_ != 0 && isTimerActive(rebuildTimer_);
}

std::optional<std::string> GeorefScreenState::draggedMarker() const {
    if (!draggedIndex_) return std::nullopt;
    // Has to match the marker ids given in mapDescription: index 2 is "p2" in both.
    return "p" + std::to_string(*draggedIndex_);
}

bool GeorefScreenState::isFitReady() const {
    return georef::isFitReady(satellitePoints_.size(), imagePoints_.size());
}

GeorefInputSnapshot GeorefScreenState::overlayInputsKey() const {
    // Holds exactly what a render depends on. Opacity and labels are left out because they change
    // how the map shows the overlay and not its pixels. A new setting that alters the rendered
    // image belongs in here, or stale overlays and cached tiles would pass as current.
    return GeorefInputSnapshot{imagePoints_, satellitePoints_, cleaning_, args_.imageWidth,
                               args_.imageHeight};
}

bool GeorefScreenState::isOverlayCurrent() const {
    // Stricter than the flag by itself: the inputs of the last finished build, kept as the detail
    // cache's key, must also equal the present ones. Before the first build the cache has no key
    // and the answer is false.
    return overlayCurrent_ && overlay_ && detailCache_.key() &&
           *detailCache_.key() == overlayInputsKey();
}

std::optional<double> GeorefScreenState::overlayNativeZoom() const {
    if (!overlay_) return std::nullopt;
    return georef::overlayNativeZoom(overlay_->bounds, devicePixelRatio_);
}

bool GeorefScreenState::showsDetailTiles() const {
    // Decides between the overlay image and the detail tiles. Below the native zoom plus its
    // margin the one image is sharp enough. During a drag, a bake or a pending rebuild the tiles
    // would not match the points, so the image stays.
    const auto native = overlayNativeZoom();
    return native && step_ == GeorefMode::style && overlayCurrent_ && !draggedIndex_ && !baking_ &&
           camera_.zoom >= *native + kDetailTilesZoomMargin;
}

bool GeorefScreenState::detailLayerActive() const {
    // Whether a tile may be rendered at all, as opposed to shown. Zoom is left out on purpose of
    // the question, and building_ is included so that tile requests do not compete with a running
    // overlay build.
    return step_ == GeorefMode::style && overlay_.has_value() && !draggedIndex_ && !building_;
}

ordered_json GeorefScreenState::buildGeorefProjectRecord() const {
    // Writes the keys that readGeorefLayerSettings reads, plus "local" for the image points. The
    // order inside a pair is part of the format: x then y in "local", latitude then longitude in
    // "geo". Pair i of one list belongs to pair i of the other.
    ordered_json local = ordered_json::array();
    // push_back with two numbers in braces appends them as one array [x, y]. The JSON library
    // would treat a braced pair as a key and value only if its first element were a string and the
    // target an object.
    for (const PixelPoint& p : imagePoints_) local.push_back({p.x, p.y});
    ordered_json geo = ordered_json::array();
    for (const maps::GeoPosition& p : satellitePoints_) geo.push_back({p.latitude, p.longitude});
    ordered_json record = ordered_json::object();
    record["local"] = std::move(local);
    record["geo"] = std::move(geo);
    record["transparent"] = cleaning_.transparent;
    record["color"] = cleaning_.color;
    record["clear"] = cleaning_.clear;
    record["opacity"] = opacity_;
    record["labels"] = labels_;
    return record;
}

// --- fit and overlay upkeep --------------------------------------------------------------------

void GeorefScreenState::refreshFit() {
    // The call takes the height before the width, the other way round from overlayInputsKey. The
    // result may be empty when the points give no placement, so fit_ is tested before it is used.
    fit_ = fitControlPoints(satellitePoints_, args_.imageHeight, args_.imageWidth, imagePoints_);
}

void GeorefScreenState::cancelRebuildTimer() {
    // Safe to call with nothing pending, since 0 stands for no timer. It stops only a build that
    // has not begun; one already with the worker is made void by raising generation_.
    if (rebuildTimer_ != 0) cancelTimer(rebuildTimer_);
    rebuildTimer_ = 0;
}

void GeorefScreenState::clearDetailTiles() {
    // Makes the map drop the tiles it holds for this layer. The tiles in detailCache_ are separate
    // and are replaced through resetTo when a build finishes.
    if (map_) map_->clearTileCache(kDetailOverlayId);
}

// The common path after the lists change. While a placement remains, the older overlay stays on
// the map until its successor is ready; once there is none, the overlay goes at once, because
// nothing would come to replace it.
void GeorefScreenState::onPointsChanged() {
    cancelRebuildTimer();
    // Turns away the answer of a render already running for the old points. scheduleOverlayRebuild
    // raises the number again, which does no harm, as numbers are only compared for equality.
    ++generation_;
    overlayCurrent_ = false;
    refreshFit();
    if (fit_ && isFitReady()) {
        scheduleOverlayRebuild();
    } else {
        overlay_.reset();
        overlayImage_.clear();
        // The running build's answer will now be turned away and cannot clear this flag itself;
        // left set, the progress strip would stay on screen.
        building_ = false;
        clearDetailTiles();
    }
    markNeedsRebuild();
}

// Gathers a burst of changes into one build: each call cancels the timer and starts it anew, so a
// drag with forty moves renders once after the last of them has rested for the delay. The number
// is raised before the early return, so an outdated render is dropped even when no new one
// follows.
void GeorefScreenState::scheduleOverlayRebuild() {
    cancelRebuildTimer();
    ++generation_;
    // Without a complete placement there is nothing to render; an overlay built now would not
    // match what the user is still pairing.
    if (!fit_ || !isFitReady()) return;
    progress_ = 0;
    setState([this] {
        building_ = true;
        overlayCurrent_ = false;
    });
    rebuildTimer_ = startTimer(std::chrono::milliseconds(kOverlayRebuildDelayMs), [this] {
        // Cleared first, because this timer is spent: rebuildScheduled must not report it, and the
        // next cancel must not be given its id.
        rebuildTimer_ = 0;
        buildCleanedOverlay();
    });
}

// Starts a render at once, without the delay. The inputs are copied into key and the run gets its
// own number; the answer is applied only if that number is still the latest. With no fit or no
// worker it returns without completing waiters, so callers that wait check both beforehand.
void GeorefScreenState::buildCleanedOverlay(bool showBusy) {
    if (!fit_ || !worker_) return;
    // Taken before the render starts, so the cache is later labelled with the inputs the pixels
    // were made from, whatever the members hold by then.
    const GeorefInputSnapshot key = overlayInputsKey();
    const int generation = ++generation_;
    overlayCurrent_ = false;
    progress_ = 0;
    if (showBusy) building_ = true;
    markNeedsRebuild();
    auto onProgress = guarded([this, generation](double value) {
        // A superseded render may go on reporting for a while; its values would make the bar jump
        // back and forth between two builds.
        if (generation != generation_) return;
        progress_ = value;
        markNeedsRebuild();
    });
    worker_->renderLayer(kOverlayRenderSide, cleaning_.toLayerOptions(), *fit_, onProgress)
        .onComplete(guarded(
            [this, generation, key](const framework::Future<std::optional<LayerRenderResult>>& f) {
                // Nothing is touched for an outdated answer, building_ and the waiters included.
                // The waiters stay in the list until a build that is still the latest answers, or
                // until dispose ends them.
                if (generation != generation_) return;
                building_ = false;
                std::optional<LayerRenderResult> result;
                // A failed future and a render without a result are folded into the same empty
                // value. value() is read only after the error test.
                if (!f.hasError()) result = f.value();
                if (result) {
                    overlay_ = CleanedOverlay{std::move(result->png), result->bounds};
                    // Made once per overlay; every description after this shares these bytes.
                    overlayImage_ = QByteArray(reinterpret_cast<const char*>(overlay_->png.data()),
                                               static_cast<qsizetype>(overlay_->png.size()));
                    // From here to the cache reset the overlay becomes current: isOverlayCurrent
                    // needs both this flag and the cache's key. The map's tiles are cleared
                    // afterwards, since those it holds were drawn for earlier inputs.
                    overlayCurrent_ = true;
                    detailCache_.resetTo(key);
                    if (args_.recordOverlay) args_.recordOverlay(*overlay_);
                    progress_ = 1;
                    clearDetailTiles();
                } else {
                    // The older overlay, if there is one, is kept, and overlayCurrent_ stays
                    // false, so the next entry into the refine step tries the build again.
                    showMessage(QStringLiteral("পরিষ্কার ম্যাপ তৈরি করা যায়নি — আবার চেষ্টা করুন"));
                }
                markNeedsRebuild();
                // An export waiting for this build goes on with whatever it gave.
                for (auto& waiter : std::exchange(overlayWaiters_, {})) waiter.complete();
            }));
}

void GeorefScreenState::startRenderWorker() {
    // Without image bytes worker_ stays null. buildCleanedOverlay, bakeOverlay and
    // renderDetailTile test for that before using it.
    if (args_.mapBytes.empty()) return;
    worker_ = MapLayerRenderWorker::spawn(args_.mapBytes);
    worker_->ready().onComplete(guarded([this](const framework::Future<bool>& f) {
        workerReady_ = !f.hasError() && f.value();
        markNeedsRebuild();
    }));
}

void GeorefScreenState::buildPinIcons() {
    // Goes two icons beyond the present points: with 3 points the loop runs from 0 to 4. A point
    // added next therefore already has its icon when the map is described. Icons are never
    // removed, as an index keeps its icon when points go and come back.
    const int last = static_cast<int>(imagePoints_.size()) + 1;
    bool added = false;
    for (int i = 0; i <= last; ++i) {
        if (markerIcons_.count(i)) continue;
        markerIcons_[i] = renderPinIcon(i, i + 1);
        added = true;
    }
    if (added) markNeedsRebuild();
}

// --- tabs ---------------------------------------------------------------------------------------

void GeorefScreenState::switchGeorefTab(int tab) {
    // Tab 0 is the image pane, 1 the satellite map and 2 the refine step. Tabs 0 and 1 both stand
    // for the match step, so step_ changes only on the way into or out of tab 2. Switching is
    // refused during a bake, which sets step_ itself when it ends.
    if (baking_ || tab < 0 || tab > 2) return;
    if (tab == 2 && !(isFitReady() && workerReady_)) {
        showMessage(QStringLiteral("আগে অন্তত ২টি পয়েন্ট দুই ম্যাপে মিলিয়ে দিন"));
        return;
    }
    tab_ = tab;
    step_ = tab == 2 ? GeorefMode::style : GeorefMode::match;
    // The selection and both point modes belong to the step being left. Carried over, an unlocked
    // point would be movable right after entry into the refine step.
    selectedSatellite_.reset();
    unlocked_ = false;
    newPoint_ = false;
    if (tab == 2) {
        refreshFit();
        // Builds at once, without the delay, but only when something changed, so going back and
        // forth between the tabs with the same points costs no render.
        if (!isOverlayCurrent()) buildCleanedOverlay();
    }
    markNeedsRebuild();
}

// --- image points -------------------------------------------------------------------------------

void GeorefScreenState::addImagePoint(PixelPoint point) {
    // Appended at the end, because position in the list is what pairs an image point with a
    // satellite point. The icon is made before onPointsChanged asks for a rebuild, so the new
    // index is covered when the map is described.
    imagePoints_.push_back(point);
    buildPinIcons();
    onPointsChanged();
}

void GeorefScreenState::moveImagePoint(int index, PixelPoint point) {
    if (index < 0 || index >= static_cast<int>(imagePoints_.size())) return;
    imagePoints_[static_cast<std::size_t>(index)] = point;
    onPointsChanged();
}

void GeorefScreenState::undoImagePoint() {
    if (imagePoints_.empty()) return;
    // Takes back the whole last pair. With 3 image points and 2 satellite points just the unpaired
    // image point goes; with 3 and 3 both halves do.
    deletePointPair(static_cast<int>(imagePoints_.size()) - 1);
}

// Both halves leave at the same index, so the remaining pairs still line up. Later points move
// down by one: after deleting index 1 of three, the former p2 is p1 and shows that number. The
// selection is dropped because its index might now name another point.
void GeorefScreenState::deletePointPair(int index) {
    if (index < 0 || index >= static_cast<int>(imagePoints_.size())) return;
    imagePoints_.erase(imagePoints_.begin() + index);
    if (index < static_cast<int>(satellitePoints_.size()))
        satellitePoints_.erase(satellitePoints_.begin() + index);
    selectedSatellite_.reset();
    onPointsChanged();
}

// --- satellite points ---------------------------------------------------------------------------

void GeorefScreenState::onSatelliteMapTap(const maps::GeoPosition& position) {
    if (step_ == GeorefMode::style) {
        // A tap beside the points lets go of the selected one and locks; with none selected it
        // leaves the modes as they are, so "নতুন" survives a tap that pans nothing.
        if (!selectedSatellite_) return;
        selectedSatellite_.reset();
        unlocked_ = false;
        newPoint_ = false;
        markNeedsRebuild();
        return;
    }
    if (selectedSatellite_) {
        selectedSatellite_.reset();
        markNeedsRebuild();
        return;
    }
    // A satellite point is accepted only while an image point waits for its partner, so this list
    // never grows longer than the other one here. The new point pairs with the first image point
    // that has none: with 3 image and 1 satellite point it becomes the partner of index 1.
    if (satellitePoints_.size() < imagePoints_.size()) {
        satellitePoints_.push_back(clampedPosition(position.latitude, position.longitude));
        onPointsChanged();
    }
}

void GeorefScreenState::onSatelliteMarkerTap(int index) {
    if (index < 0 || index >= static_cast<int>(satellitePoints_.size())) return;
    // In the refine step a tap opens the menu only on the point that is both selected and
    // unlocked, the same condition under which mapDescription lets its pin be dragged. In the
    // match step every pin answers.
    if (step_ == GeorefMode::style && !(unlocked_ && selectedSatellite_ == index)) return;
    openPointMenu(index);
}

namespace {

// One row of the point menu: its icon before its text; a tap closes the menu with `answer`.
QPushButton* pointMenuRow(const char* icon, const QString& text, const QString& key,
                          const std::string& answer, QWidget* parent) {
    auto* row = new QPushButton(text, parent);
    row->setObjectName(key);
    row->setFlat(true);
    row->setIcon(namedFontIcon(icon, QColor(0x33, 0x41, 0x55), 24));
    row->setIconSize(QSize(24, 24));
    row->setStyleSheet(
        QStringLiteral("QPushButton{text-align:left;padding:12px 16px;"
                       "font-family:SolaimanLipi;font-size:15px;border:none;}"));
    // The answer travels as a std::any holding a std::string. openPointMenu casts to exactly that
    // type, so passing a plain character literal here would make its cast find nothing.
    QObject::connect(row, &QPushButton::clicked, row,
                     [row, answer] { framework::closeModal(row, std::any(answer)); });
    return row;
}

}  // namespace

void GeorefScreenState::openPointMenu(int index) {
    // Selects the point before the sheet opens, so its pin stands above the others meanwhile.
    // Closing the menu without an answer leaves it selected.
    setState([&] { selectedSatellite_ = index; });
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("mouza-point-menu");
    // Built outside the sheet's builder and copied into it. Points are counted from 1 for the
    // user, so index 0 reads as point 1, in Bengali digits.
    const QString moveText = QStringLiteral("পয়েন্ট ") +
                             formatBengaliDigits(QString::number(index + 1)) +
                             QStringLiteral(" সরান");
    framework::showAppBottomSheet(
        screen(),
        [moveText](QWidget* parent) -> QWidget* {
            auto* sheet = new QWidget(parent);
            auto* column = new QVBoxLayout(sheet);
            column->setContentsMargins(0, 8, 0, 8);
            column->addWidget(pointMenuRow("open_with", moveText,
                                           QStringLiteral("mouza-point-menu-move"), "move", sheet));
            column->addWidget(pointMenuRow("delete_outline", QStringLiteral("পয়েন্ট জোড়া মুছুন"),
                                           QStringLiteral("mouza-point-menu-delete"), "delete",
                                           sheet));
            return sheet;
        },
        options)
        .onComplete(guarded([this, index](const framework::Future<std::any>& f) {
            // The list may have become shorter while the sheet was open, so the index is checked
            // again before use. The error test has to come before value().
            if (f.hasError() || index >= static_cast<int>(imagePoints_.size())) return;
            // The pointer form of any_cast gives null where the sheet closed without an answer;
            // the reference form would throw.
            const auto* answer = std::any_cast<std::string>(&f.value());
            if (!answer) return;
            if (*answer == "delete") {
                deletePointPair(index);
            } else if (*answer == "move") {
                // Moves nothing by itself. The point was selected when the menu opened, and
                // unlocking it is what makes the pin and the handle movable.
                setUnlocked(true);
            }
        }));
}

void GeorefScreenState::onSatelliteMarkerDragStart(int index, const maps::GeoPosition& position) {
    if (index < 0 || index >= static_cast<int>(satellitePoints_.size())) return;
    // A build due during the drag would use a position that is about to change. Each move and the
    // release schedule a new one.
    cancelRebuildTimer();
    draggedIndex_ = index;
    // The pin keeps declaring where it was picked up, so that the view's own drag is not fought.
    draggedPosition_ = satellitePoints_[static_cast<std::size_t>(index)];
    (void)position;
    selectedSatellite_ = index;
    markNeedsRebuild();
}

void GeorefScreenState::onSatelliteMarkerDrag(int index, const maps::GeoPosition& position) {
    // Moves count only for the drag that began with this index; the upper bound covers a point
    // removed in the middle of the drag.
    if (draggedIndex_ != index || index >= static_cast<int>(satellitePoints_.size())) return;
    // The point follows the pin at once and the fit with it; every move restarts the overlay's
    // timer, so the overlay is drawn again once the pin rests, even before it is let go.
    satellitePoints_[static_cast<std::size_t>(index)] =
        clampedPosition(position.latitude, position.longitude);
    refreshFit();
    scheduleOverlayRebuild();
}

void GeorefScreenState::onSatelliteMarkerDragEnd(int index, const maps::GeoPosition& position) {
    // The drag is ended before the index is checked, so that it is over even if its point has
    // gone. From then on mapDescription takes the pin's position from satellitePoints_ again.
    draggedIndex_.reset();
    draggedPosition_.reset();
    if (index < 0 || index >= static_cast<int>(satellitePoints_.size())) {
        markNeedsRebuild();
        return;
    }
    satellitePoints_[static_cast<std::size_t>(index)] =
        clampedPosition(position.latitude, position.longitude);
    refreshFit();
    scheduleOverlayRebuild();
    markNeedsRebuild();
}

// Turns a position into view pixels: the Mercator offset from the camera target, scaled by 2^zoom,
// turned against the bearing and added to the view's centre. At zoom 10 an offset of 0.1 to the
// east is 102.4 pixels to the right; with a bearing of 90 it becomes (0, -102.4), straight up. It
// depends on viewSize_, which layoutWorkspace records.
QPointF GeorefScreenState::screenOfPosition(const maps::GeoPosition& position) const {
    const double scale = std::pow(2.0, camera_.zoom);
    const QPointF d =
        (maps::webMercator256(position) - maps::webMercator256(camera_.target)) * scale;
    const double a = -camera_.bearing * std::numbers::pi / 180;
    const QPointF turned(d.x() * std::cos(a) - d.y() * std::sin(a),
                         d.x() * std::sin(a) + d.y() * std::cos(a));
    return QPointF(viewSize_.width() / 2, viewSize_.height() / 2) + turned;
}

// The exact reverse of screenOfPosition, with its steps undone in opposite order: centre removed,
// turned by +bearing, then divided by the scale. For a bearing of 90 at zoom 10, (0, -102.4) from
// the centre turns back to (102.4, 0) and so to 0.1 east. Changing one of the two without the
// other would make dragged handles drift.
maps::GeoPosition GeorefScreenState::positionOfScreen(QPointF screen) const {
    const QPointF d = screen - QPointF(viewSize_.width() / 2, viewSize_.height() / 2);
    const double a = camera_.bearing * std::numbers::pi / 180;
    const QPointF unturned(d.x() * std::cos(a) - d.y() * std::sin(a),
                           d.x() * std::sin(a) + d.y() * std::cos(a));
    const double scale = std::pow(2.0, camera_.zoom);
    const QPointF world = maps::webMercator256(camera_.target) + unturned / scale;
    const maps::GeoPosition p = maps::inverseWebMercator256(world);
    return clampedPosition(p.latitude, p.longitude);
}

void GeorefScreenState::moveSatelliteHandle(QPointF delta) {
    if (!selectedSatellite_ || *selectedSatellite_ >= static_cast<int>(satellitePoints_.size()))
        return;
    auto& point = satellitePoints_[static_cast<std::size_t>(*selectedSatellite_)];
    // The handle reports its movement in screen pixels, so the point goes to the screen, is
    // shifted there and comes back. This keeps it under the finger at whatever zoom and bearing
    // the camera has.
    point = positionOfScreen(screenOfPosition(point) + delta);
    // Every move refits; the overlay follows once the handle rests.
    refreshFit();
    scheduleOverlayRebuild();
    markNeedsRebuild();
}

void GeorefScreenState::pickGeorefHandle(const maps::GeoPosition& position) {
    // Handles are picked only on a finished overlay, not while it is being built again.
    if (step_ != GeorefMode::style || building_) return;
    // Finds the nearest handle to a long press, measured in screen pixels so that the reach feels
    // the same at each zoom.
    const QPointF pressed = screenOfPosition(position);
    std::optional<int> best;
    // Starting at the limit lets one comparison do two jobs: handles out of reach never qualify,
    // and among the rest the nearest wins. The test is strict, so of two equally near handles the
    // lower index is kept.
    double bestDistance = kHandlePickRadiusSquared;
    for (int i = 0; i < static_cast<int>(satellitePoints_.size()); ++i) {
        const QPointF handle = screenOfPosition(satellitePoints_[static_cast<std::size_t>(i)]) -
                               QPointF(0, kHandleLift);
        const QPointF d = pressed - handle;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    // A press that reaches no handle leaves the selection and both modes as they were.
    if (!best) return;
    // A long press is a move: the picked point is unlocked, not a new one placed.
    selectedSatellite_ = best;
    unlocked_ = true;
    newPoint_ = false;
    markNeedsRebuild();
}

void GeorefScreenState::placeAtMapCentre() {
    // Serves both steps. In the match step it supplies the missing satellite half of the next
    // pair; in the refine step it makes a whole new pair, reading the image half off the present
    // fit.
    const maps::GeoPosition centre = camera_.target;
    if (step_ == GeorefMode::match) {
        if (satellitePoints_.size() < imagePoints_.size()) {
            satellitePoints_.push_back(centre);
            onPointsChanged();
        } else {
            showMessage(QStringLiteral("সব পয়েন্ট বসানো হয়েছে"));
        }
        return;
    }
    if (!fit_) return;
    // Runs the fit from ground to image, which can give nothing. The limits are inclusive: on an
    // image 2000 wide, x = 2000 is still accepted and 2000.5 is refused.
    const auto pixel = fit_->geoToPixel(centre.latitude, centre.longitude);
    if (!pixel || pixel->x < 0 || pixel->y < 0 || pixel->x > args_.imageWidth ||
        pixel->y > args_.imageHeight) {
        showMessage(QStringLiteral("মৌজা ম্যাপের ভেতরে বসান"));
        return;
    }
    // A pair is only added while both lists are complete, so the new pair's halves share an
    // index.
    if (satellitePoints_.size() != imagePoints_.size()) return;
    imagePoints_.push_back(*pixel);
    satellitePoints_.push_back(centre);
    // Selects the new point so that it can be adjusted right away. newPoint_ is not cleared, so
    // further points can be placed one after another until the mode is switched off.
    selectedSatellite_ = static_cast<int>(satellitePoints_.size()) - 1;
    buildPinIcons();
    refreshFit();
    scheduleOverlayRebuild();
    showMessage(QStringLiteral("নতুন পয়েন্ট যোগ হয়েছে ✓"));
    markNeedsRebuild();
}

void GeorefScreenState::undoSatellitePoint() {
    // In the match step just the satellite half is taken back, leaving its image point to be
    // paired again. In the refine step both halves go, so the lists keep equal lengths.
    if (step_ == GeorefMode::match) {
        if (satellitePoints_.empty()) return;
        satellitePoints_.pop_back();
        // After the pop an index equal to the new length has lost its point: going from 3 points
        // to 2, a selection of 2 is dropped and one of 1 stays.
        if (selectedSatellite_ && *selectedSatellite_ >= static_cast<int>(satellitePoints_.size()))
            selectedSatellite_.reset();
        // The fit follows the pairs that remain, and an overlay still waiting on the timer or
        // being drawn for the point taken back no longer counts.
        refreshFit();
        scheduleOverlayRebuild();
        markNeedsRebuild();
        return;
    }
    // The placement needs two pairs, so with three the first undo works and the next is refused
    // with a message.
    if (imagePoints_.size() <= 2) {
        showMessage(QStringLiteral("কমপক্ষে ২টি পয়েন্ট থাকতে হবে"));
        return;
    }
    imagePoints_.pop_back();
    if (!satellitePoints_.empty()) satellitePoints_.pop_back();
    if (selectedSatellite_ && *selectedSatellite_ >= static_cast<int>(satellitePoints_.size()))
        selectedSatellite_.reset();
    refreshFit();
    scheduleOverlayRebuild();
    markNeedsRebuild();
}

void GeorefScreenState::setUnlocked(bool value) {
    // newPoint_ implies unlocked_: locking therefore ends a waiting new point too, and
    // setNewPoint(true) unlocks. Unlocking alone does not start a new point, and ending a new
    // point does not lock.
    setState([&] {
        unlocked_ = value;
        if (!value) newPoint_ = false;
    });
}

void GeorefScreenState::setNewPoint(bool value) {
    setState([&] {
        newPoint_ = value;
        if (value) unlocked_ = true;
    });
}

void GeorefScreenState::setCleaningOptions(const OverlayCleaning& options) {
    // Cleaning is part of the overlay's inputs, so it needs a new render. Opacity and labels, set
    // just below, need only a new map description.
    cleaning_ = options;
    scheduleOverlayRebuild();
    markNeedsRebuild();
}

void GeorefScreenState::setOverlayOpacity(double opacity) {
    setState([&] { opacity_ = std::clamp(opacity, 0.0, 1.0); });
}

void GeorefScreenState::setLabels(bool labels) {
    setState([&] { labels_ = labels; });
}

void GeorefScreenState::recordViewMetrics(QSizeF size, double devicePixelRatio) {
    viewSize_ = size;
    // A ratio of zero or less is ignored and the last good one kept, because overlayNativeZoom
    // uses it to work out when the image runs out of detail.
    if (devicePixelRatio > 0) devicePixelRatio_ = devicePixelRatio;
}

// Called for each camera step, so it asks for a rebuild only in two cases: a point is selected,
// whose handle must follow the map, or this step crosses the zoom at which tiles and image change
// places. mapDescription records which of the two was last shown.
void GeorefScreenState::onCameraMove(const maps::GeoCamera& camera) {
    camera_ = camera;
    const bool detail = showsDetailTiles();
    if (selectedSatellite_ || detail != showedDetailTiles_) markNeedsRebuild();
}

// --- search, save, messages ---------------------------------------------------------------------

void GeorefScreenState::searchCoordinates(const QString& text) {
    // Text that gives no position leaves the camera and the field's focus alone, so that the user
    // can correct it. On success the focus is cleared in whichever search field this layout has,
    // and the camera moves only if the map's controller has arrived.
    searchText_ = text;
    const auto target = coordinateSearchTarget(text);
    if (!target) {
        showMessage(QString::fromUtf8(kCoordinateSearchHelp));
        return;
    }
    if (searchField_) searchField_->clearFocus();
    if (floatingSearch_) floatingSearch_->clearFocus();
    if (controller_) controller_->moveTo(*target);
}

void GeorefScreenState::saveGeorefWorkspace(bool draft) {
    // Draft and project saves share this flag, so neither can start while the other runs. syncUi
    // greys both buttons from it.
    if (saving_) return;
    setState([this] { saving_ = true; });
    ordered_json record = buildGeorefProjectRecord();
    record["draft"] = draft;
    // A screen without a save function gets a future that has already failed. The same callback
    // then shows the message and clears saving_, which keeps the buttons from staying disabled.
    framework::Future<void> saved = args_.saveProject
                                        ? args_.saveProject(std::move(record))
                                        : framework::Future<void>::failed(std::make_exception_ptr(
                                              std::runtime_error("no project to save into")));
    saved.onComplete(guarded([this, draft](const framework::Future<void>& f) {
        if (f.hasError()) {
            showMessage(QStringLiteral("প্রজেক্ট সেভ করা যায়নি"));
        } else {
            showMessage(draft ? QStringLiteral("ড্রাফট সেভ হয়েছে")
                              : QStringLiteral("প্রজেক্ট সেভ হয়েছে"));
        }
        setState([this] { saving_ = false; });
    }));
}

void GeorefScreenState::locateDevice() {
    // The locator is made at the first request and kept, so later presses reach the same object
    // and its state. A service passed in the arguments is used with its own settings action; the
    // desktop one gets the app's settings page.
    if (!locator_) {
        DeviceLocationService service = args_.location ? *args_.location : desktopDeviceLocation();
        if (!args_.location) {
            // The message's "সেটিংস" opens the app's settings, where the position's source (the
            // location service, a receiver or a log) is chosen.
            service.openLocationSettings = guarded([this] {
                if (screen()) openSettingsPage(screen()).catchError([](std::exception_ptr) {});
            });
        }
        locator_ = std::make_unique<DeviceLocator>(
            std::move(service),
            guarded([this](const QString& text, std::function<void()> settings) {
                showMessage(text, std::move(settings));
            }));
    }
    locator_->locate(
        [this]() -> DeviceLocator::MoveCamera {
            // The controller is looked up when the locator asks, and again when the returned
            // function runs, since a fix may take a while. Null tells the locator that there is no
            // map to move yet; a controller gone later gives a finished future.
            if (!controller_) return nullptr;
            return [this](const maps::GeoPosition& p) {
                return controller_ ? controller_->moveTo(p) : framework::readyFuture();
            };
        },
        guarded([this] { markNeedsRebuild(); }));
}

void GeorefScreenState::showMessage(const QString& text, std::function<void()> settingsAction) {
    // Recorded even when no message host is found, so messages_ holds each text in order whether
    // or not it appeared on screen.
    messages_.push_back(text);
    framework::MessageHost* host = screen() ? framework::MessageHost::maybeOf(screen()) : nullptr;
    if (!host) return;
    framework::SnackBar bar;
    bar.message = text;
    bar.duration = std::chrono::milliseconds(4000);
    bar.fontFamily = QStringLiteral("SolaimanLipi");
    // The bar gets a button only when there is something for it to do; the label and the action
    // are set together.
    if (settingsAction) {
        bar.actionLabel = QStringLiteral("সেটিংস");
        bar.onAction = std::move(settingsAction);
    }
    host->showSnackBar(std::move(bar));
}

// --- the map view's description -----------------------------------------------------------------

maps::MapViewDescription GeorefScreenState::mapDescription() {
    // Describes the whole map from the present state each time syncUi runs, so nothing here may
    // depend on the description before it. It is first called from buildSatelliteWorkspace, before
    // map_ is assigned.
    maps::MapViewDescription d;
    d.initialCamera =
        satellitePoints_.empty()
            ? maps::GeoCamera::at(kGeorefStartLatitude, kGeorefStartLongitude, kGeorefStartZoom)
            : maps::GeoCamera::at(satellitePoints_.front().latitude,
                                  satellitePoints_.front().longitude, kGeorefPointZoom);
    d.mapType = labels_ ? GoogleTileMapType::hybrid : GoogleTileMapType::satellite;
    d.onMapCreated = guarded([this](const maps::MapViewController& c) {
        // Stored before the camera is read. map_ is tested because it is assigned only after the
        // MapSurface constructor has returned.
        controller_ = c;
        // The camera the map starts with is reported only once it moves.
        if (map_) camera_ = map_->camera();
    });
    d.onCameraMove = guarded([this](const maps::GeoCamera& c) { onCameraMove(c); });
    d.onTap = guarded([this](const maps::GeoPosition& p) { onSatelliteMapTap(p); });
    d.onLongPress = guarded([this](const maps::GeoPosition& p) { pickGeorefHandle(p); });

    const bool match = step_ == GeorefMode::match;
    for (int i = 0; i < static_cast<int>(satellitePoints_.size()); ++i) {
        maps::MapMarker m;
        m.id = "p";
        m.id += std::to_string(i);
        // A pin being dragged is declared where it was picked up, while satellitePoints_ already
        // follows the pointer. The other pins are declared where they are.
        m.position = (draggedIndex_ == i && draggedPosition_) ? *draggedPosition_
                                                              : satellitePoints_[std::size_t(i)];
        if (auto icon = markerIcons_.find(i); icon != markerIcons_.end()) {
            m.icon.bytes = icon->second;
            m.icon.width = 38;
            m.icon.height = 50;
        }
        // The point of the pin is near its foot: 0.96 of 50 is 48 pixels down from the top, at
        // half of the 38 pixel width. A new pin image needs a matching anchor, or points would
        // appear beside their true place.
        m.anchor = QPointF(0.5, 0.96);
        // In the match step each pin can be moved; in the refine step just the selected one while
        // unlocked. The same value decides whether the pin takes taps for itself.
        const bool movable = match || (unlocked_ && selectedSatellite_ == i);
        m.draggable = movable;
        m.consumeTapEvents = movable;
        m.zIndex = selectedSatellite_ == i ? 2 : 1;
        m.onTap = guarded([this, i] { onSatelliteMarkerTap(i); });
        m.onDragStart =
            guarded([this, i](const maps::GeoPosition& p) { onSatelliteMarkerDragStart(i, p); });
        m.onDrag = guarded([this, i](const maps::GeoPosition& p) { onSatelliteMarkerDrag(i, p); });
        m.onDragEnd =
            guarded([this, i](const maps::GeoPosition& p) { onSatelliteMarkerDragEnd(i, p); });
        d.markers.push_back(std::move(m));
    }

    // The map works with transparency, the screen with opacity: 0.8 becomes 0.2. Image and tiles
    // get the same value, so the picture does not change its strength when one replaces the other.
    const double transparency = std::clamp(1 - opacity_, 0.0, 1.0);
    const bool detail = showsDetailTiles();
    // Remembered for onCameraMove, which asks for a rebuild when its own answer differs from this
    // one.
    showedDetailTiles_ = detail;
    d.groundOverlays = args_.extraOverlays;
    if (overlay_) {
        maps::MapGroundOverlay ground;
        ground.id = kGroundOverlayId;
        ground.image = overlayImage_;
        ground.bounds = groundOverlayBounds(overlay_->bounds);
        ground.bearing = 0;
        ground.transparency = transparency;
        // Opposite to the tile layer's visibility in the refine step. With both shown, the
        // half-transparent layers would add up: at opacity 0.5 they would cover 75 % of the
        // imagery.
        ground.visible = step_ == GeorefMode::style && !detail;
        d.groundOverlays.push_back(std::move(ground));
    }
    if (step_ == GeorefMode::style && overlay_) {
        maps::MapTileOverlay tiles;
        tiles.id = kDetailOverlayId;
        tiles.tileProvider = detailSource_;
        tiles.transparency = transparency;
        tiles.zIndex = 1;
        // The layer is declared throughout the refine step once an overlay exists, and merely
        // hidden at lower zooms, so crossing the zoom limit changes its visibility and not the
        // list of layers.
        tiles.visible = detail;
        d.tileOverlays.push_back(std::move(tiles));
    }
    return d;
}

// Answers a tile request, where an empty value means no tile. The cheap refusals come first, then
// the cache, then the worker, with the source file's own pixels where the plan calls for them.
// Every wait on the way can outlast the screen or its inputs, so both are tested again after each
// one.
framework::Future<std::optional<maps::TileBytes>> GeorefScreenState::renderDetailTile(int x, int y,
                                                                                      int zoom) {
    using Answer = std::optional<maps::TileBytes>;
    if (!detailLayerActive() || !fit_ || !worker_ || !overlay_) {
        return framework::readyFuture(Answer());
    }
    if (detailTileOutside(overlay_->bounds, x, y, zoom)) return framework::readyFuture(Answer());
    // Fixed at the time of the request. It serves as the cache key and, once the worker answers,
    // shows whether points or cleaning changed meanwhile.
    const GeorefInputSnapshot key = overlayInputsKey();
    if (auto cached = detailCache_.get(key, x, y, zoom)) {
        return framework::readyFuture(Answer(std::move(*cached)));
    }
    framework::Promise<Answer> promise;
    std::weak_ptr<bool> alive = detailAlive_;
    const auto shown = [alive] {
        const auto flag = alive.lock();
        return flag && *flag;
    };
    // The tile from the preview, or with the source file's own pixels under it.
    auto render = [this, shown, promise, key, x, y, zoom](std::optional<ImageBytes> pixels,
                                                         std::optional<DetailRect> rect) mutable {
        // Reading the source region takes time, so the conditions checked at the start may no
        // longer hold. shown() must be evaluated first, as the other tests read members of the
        // screen.
        if (!shown() || !detailLayerActive() || !fit_ || !worker_) {
            promise.complete(std::nullopt);
            return;
        }
        worker_
            ->renderTile(std::move(pixels), rect, cleaning_.toLayerOptions(), *fit_, x, y, zoom,
                         kProviderTile)
            .onComplete([this, shown, promise, key, x, y,
                         zoom](const framework::Future<std::optional<ImageBytes>>& f) mutable {
                std::optional<ImageBytes> bytes;
                if (!f.hasError()) bytes = f.value();
                // A failed render, or one the screen no longer waits for, gives no tile.
                if (!bytes || !shown()) {
                    promise.complete(std::nullopt);
                    return;
                }
                // Points or cleaning that changed meanwhile make the tile stale: the layer drops
                // what it holds and asks again.
                if (!(overlayInputsKey() == key)) {
                    // Done only while the overlay matches the present inputs. Otherwise a rebuild
                    // is still to come, and buildCleanedOverlay clears the tiles itself when it
                    // finishes.
                    if (isOverlayCurrent()) clearDetailTiles();
                    promise.complete(std::nullopt);
                    return;
                }
                // The cache gets its copy before the bytes are moved into the promise on the next
                // line; the other way round it would store an emptied buffer.
                detailCache_.put(key, x, y, zoom, *bytes);
                promise.complete(std::move(*bytes));
            });
    };
    // Without an export source, or with one that cannot read regions, tiles are drawn from the
    // worker's preview alone.
    const auto& readRegion = args_.kmzExport ? args_.kmzExport->readSourceRegion : nullptr;
    if (!readRegion) {
        render(std::nullopt, std::nullopt);
        return promise.future();
    }
    const double width = args_.imageWidth;
    const double height = args_.imageHeight;
    // The plan has three outcomes: none means there is nothing to draw and gives no tile, one
    // without fromSource is drawn from the preview, and the third names the region to read and the
    // pixel size wanted.
    const std::optional<DetailTileSource> plan =
        planDetailTileSource(*fit_, width, height, x, y, zoom);
    if (!plan) return framework::readyFuture(Answer());
    if (!plan->fromSource) {
        render(std::nullopt, std::nullopt);
        return promise.future();
    }
    const DetailRect rect = plan->rect;
    // The region is passed as fractions of the image, so the source file may have another size
    // than the preview: a left edge of 500 on a width of 2000 is sent as 0.25. The width and
    // height were copied into doubles, which rules out integer division.
    readRegion(rect.left / width, rect.top / height, rect.right / width, rect.bottom / height,
               plan->width, plan->height)
        .onComplete([shown, render, promise, rect](
                        const framework::Future<std::optional<ImageBytes>>& f) mutable {
            // Asked before render is called, so that a closed screen ends the request here with no
            // tile.
            if (!shown()) {
                promise.complete(std::nullopt);
                return;
            }
            // Where the source cannot be read the view goes on with the preview alone.
            if (f.hasError() || !f.value()) {
                render(std::nullopt, std::nullopt);
            } else {
                render(*f.value(), rect);
            }
        });
    return promise.future();
}

}  // namespace quillmark::georef

namespace quillmark::georef {

void GeorefScreenState::bakeOverlay() {
    // The way into the refine step when there are no tabs. An overlay that still matches its
    // inputs is used at once, with no loader; otherwise a build runs behind the loader and
    // finishBake makes the change of step.
    if (baking_) return;
    refreshFit();
    if (isOverlayCurrent()) {
        step_ = GeorefMode::style;
        selectedSatellite_.reset();
        markNeedsRebuild();
        return;
    }
    // The bake starts its own build just below. A timer left running would start another, raise
    // generation_ and make the bake end as failed.
    cancelRebuildTimer();
    progress_ = 0;
    setState([this] {
        baking_ = true;
        bakeFinished_ = false;
        selectedSatellite_.reset();
    });
    refreshFit();
    showBakeLoader();
    // The build and the loader's least time both have to pass, so a quick build does not flash
    // the loader; whichever comes second goes on.
    framework::Promise<void> built;
    if (fit_ && worker_) {
        // The waiter joins the list before the build starts, so that it is there whenever the
        // answer comes.
        overlayWaiters_.push_back(built);
        buildCleanedOverlay();
    } else {
        // Points that give no placement build nothing: the bake ends as failed.
        built.complete();
    }
    // Read after buildCleanedOverlay, which raises the number. Read earlier it would name the
    // previous build, and finishBake would reject its own result.
    const int generation = generation_;
    // Two events count this down, the end of the build and the end of the minimum time. A build of
    // 500 ms is finished off at 1400 ms, one of 3000 ms at 3000 ms. It is shared because both
    // callbacks hold a copy of settle.
    auto waiting = std::make_shared<int>(2);
    const auto settle = [this, generation, waiting] {
        if (--*waiting > 0 || !baking_) return;
        finishBake(generation);
    };
    built.future().onComplete(guarded([settle](const framework::Future<void>&) { settle(); }));
    startTimer(std::chrono::milliseconds(kBakeMinimumMs), settle);
}

void GeorefScreenState::finishBake(int generation) {
    // A later build than the bake's own (its inputs changed meanwhile) does not count as the
    // bake's result.
    if (generation != generation_ || !overlayCurrent_ || !overlay_) {
        // A failed bake stays in the match step with the points untouched, so the user can press
        // on again.
        setState([this] { baking_ = false; });
        hideBakeLoader();
        showMessage(QStringLiteral("ম্যাপ তৈরি করা যায়নি — আবার চেষ্টা করুন"));
        return;
    }
    // First shows the loader as complete; the step changes only after the settle time. baking_
    // stays true until then, which keeps the progress strip and the handle hidden.
    setState([this] {
        progress_ = 1;
        bakeFinished_ = true;
    });
    startTimer(std::chrono::milliseconds(kBakeSettleMs), [this] {
        // The camera is brought to the placed map before the step changes and the loader leaves,
        // so the move begins while the loader still covers the map.
        if (controller_ && fit_) {
            const maps::GeoBounds b = groundOverlayBounds(fit_->bounds);
            controller_->fitBounds(b.southWest, b.northEast);
        }
        setState([this] {
            baking_ = false;
            step_ = GeorefMode::style;
        });
        hideBakeLoader();
    });
}

void GeorefScreenState::showBakeLoader() {
    // A loader already on screen is kept. hideBakeLoader clears the pointer, so a later bake gets
    // a fresh one even while the old one is fading.
    if (!workspace_ || bakeLoader_) return;
    BakeLoaderInputs inputs;
    inputs.accent = georefAccent();
    inputs.map = args_.mapImage;
    if (inputs.map.isNull()) {
        // Only a preview is shown: decoded small, never at the scan's full size.
        inputs.map = decodeImageBytes(
            args_.mapBytes,
            ImageDecodeLimits().allowing(kScanDecodeBytes).fittingWithin(kBakePreviewDecode));
    }
    inputs.imageWidth = args_.imageWidth;
    inputs.imageHeight = args_.imageHeight;
    inputs.imagePoints = imagePoints_;
    // Switched on from four image points; with two or three it is off.
    inputs.warp = imagePoints_.size() >= 4;
    inputs.renderSize = kOverlayRenderSide;
    bakeLoader_ = new BakeLoader(std::move(inputs), workspace_);
    bakeLoader_->setGeometry(workspace_->rect());
    // Installs an effect at opacity 0 before show(), so that the first painted frame does not
    // flash the loader at full strength.
    fadeLayer(bakeLoader_, true);
    bakeLoader_->show();
    bakeLoader_->raise();
}

void GeorefScreenState::hideBakeLoader() {
    if (!bakeLoader_) return;
    BakeLoader* leaving = bakeLoader_;
    // Forgotten before the fade starts, so syncUi and layoutWorkspace no longer touch a widget
    // that is on its way out. fadeLayer deletes it when the fade is done.
    bakeLoader_ = nullptr;
    // The map below takes touches again at once; the loader only fades.
    leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
    fadeLayer(leaving, false);
}

void GeorefScreenState::fadeLayer(QWidget* layer, bool in) {
    // The loader and the empty box in its place cross-fade: the loader's opacity runs over
    // 450 ms (none at all with motion off), and a faded-out loader goes.
    auto* effect = new QGraphicsOpacityEffect(layer);
    effect->setOpacity(in ? 0.0 : 1.0);
    // The widget takes ownership of the effect, and both the effect and the animation go with the
    // layer. The value connection has the effect as its context, so it ends when the effect is
    // removed.
    layer->setGraphicsEffect(effect);
    const auto length = framework::motionDurationOf(layer, std::chrono::milliseconds(kBakeFadeMs));
    auto* fade = new QVariantAnimation(layer);
    fade->setObjectName(QStringLiteral("bake-loader-fade"));
    fade->setStartValue(in ? 0.0 : 1.0);
    fade->setEndValue(in ? 1.0 : 0.0);
    fade->setDuration(static_cast<int>(length.count()));
    QObject::connect(fade, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant& v) { effect->setOpacity(v.toDouble()); });
    // Connected before start(), because with a duration of 0 the animation can finish inside that
    // call. deleteLater is used for the layer because this runs in a signal of its own child;
    // deleting it here would destroy the sender in the middle of its signal.
    QObject::connect(fade, &QVariantAnimation::finished, layer, [layer, in] {
        if (in) {
            // At full opacity the loader paints directly, without the effect's copy.
            layer->setGraphicsEffect(nullptr);
        } else {
            layer->hide();
            layer->deleteLater();
        }
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// --- widgets ------------------------------------------------------------------------------------

void GeorefScreenState::buildUi() {
    // Two layouts come out of this. With a map image there are a top bar, tabs and a stack;
    // without one the satellite workspace fills the screen, and pane_, stack_, the tab buttons and
    // the top bar's widgets are not created, which is why syncUi touches them only inside its
    // pane_ test.
    auto* screenWidget = screen();
    auto* layout = new QVBoxLayout(screenWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (hasMapImage()) {
        layout->addWidget(buildTopBar(screenWidget));
        layout->addWidget(buildTabRow(screenWidget));
        stack_ = new QStackedWidget(screenWidget);
        MapImagePane::Actions actions;
        actions.addPoint = [this](PixelPoint p) { addImagePoint(p); };
        actions.movePoint = [this](int i, PixelPoint p) { moveImagePoint(i, p); };
        actions.undo = [this] { undoImagePoint(); };
        actions.deletePair = [this](int i) { deletePointPair(i); };
        actions.cancel = [this] {
            if (args_.backToProjects) args_.backToProjects();
        };
        actions.next = [this] { switchGeorefTab(1); };
        pane_ = new MapImagePane(true, args_.mapImage, args_.imageWidth, args_.imageHeight,
                                 georefAccent(), std::move(actions), stack_);
        pane_->setPoints(imagePoints_);
        pane_->setDetailSource(mapsources::makeMapDetailSource(args_.sourceBytes, args_.sourceTiff,
                                                               args_.detailToken));
        // The order fixes the stack's pages: the pane is 0 and the workspace 1. Tabs 1 and 2 both
        // show page 1, so they share one map with its camera and tiles.
        stack_->addWidget(pane_);
        stack_->addWidget(buildSatelliteWorkspace(stack_));
        layout->addWidget(stack_, 1);
    } else {
        layout->addWidget(buildSatelliteWorkspace(screenWidget), 1);
    }
}

QWidget* GeorefScreenState::buildTopBar(QWidget* parent) {
    // Title and search field both have stretch 1 in the row and take turns: syncUi shows the
    // search on the satellite tab and the title on the other two.
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("mouza-top-bar"));
    bar->setFixedHeight(48);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    // Icon buttons at the size of the other tools' header icons, in a 40-pixel touch square;
    // the quoted texts are their tooltips.
    auto iconButton = [bar](const char* glyph, const QString& tip, const QString& key) {
        auto* b = new QToolButton(bar);
        b->setIcon(topBarIcon(glyph));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setObjectName(key);
        b->setAutoRaise(true);
        b->setIconSize(QSize(kTopBarIconSize, kTopBarIconSize));
        b->setFixedSize(40, 40);
        return b;
    };
    auto* back =
        iconButton("arrow_back", QStringLiteral("প্রজেক্ট তালিকা"), QStringLiteral("mouza-back"));
    QObject::connect(back, &QToolButton::clicked, bar, [this] {
        if (args_.backToProjects) args_.backToProjects();
    });
    row->addWidget(back);
    titleLabel_ = new TwoLineTitle(args_.title, bar);
    titleLabel_->setObjectName(QStringLiteral("mouza-title"));
    titleLabel_->setMaximumHeight(48);
    titleLabel_->setStyleSheet(QStringLiteral("font-weight:bold;font-size:13pt;"));
    row->addWidget(titleLabel_, 1);
    searchField_ = new QLineEdit(bar);
    searchField_->setObjectName(QStringLiteral("mouza-coordinate-search"));
    searchField_->setPlaceholderText(QStringLiteral("23.76, 90.39"));
    searchField_->setFrame(false);
    searchField_->setStyleSheet(QStringLiteral("font-size:12pt;"));
    // textEdited is sent for the user's typing and not for setText, so setting the field from code
    // leaves searchText_ alone.
    QObject::connect(searchField_, &QLineEdit::textEdited, bar,
                     [this](const QString& text) { searchText_ = text; });
    QObject::connect(searchField_, &QLineEdit::returnPressed, bar,
                     [this] { searchCoordinates(searchField_->text()); });
    row->addWidget(searchField_, 1);
    searchButton_ = iconButton("search", QStringLiteral("স্থানাঙ্ক খুঁজুন"),
                               QStringLiteral("mouza-coordinate-search-go"));
    // The search icon is a little smaller than the bar's other icons.
    searchButton_->setIcon(namedFontIcon("search", QColor(0x33, 0x41, 0x55), 20));
    searchButton_->setIconSize(QSize(20, 20));
    QObject::connect(searchButton_, &QToolButton::clicked, bar,
                     [this] { searchCoordinates(searchField_->text()); });
    row->addWidget(searchButton_);
    auto* layers = iconButton("layers", QStringLiteral("ম্যাপ যোগ / বাদ / পরিবর্তন"),
                              QStringLiteral("mouza-manage-maps"));
    QObject::connect(layers, &QToolButton::clicked, bar, [this] {
        if (args_.manageMaps) args_.manageMaps();
    });
    row->addWidget(layers);
    draftButton_ =
        iconButton("drafts", QStringLiteral("ড্রাফট সেভ"), QStringLiteral("mouza-draft-save"));
    QObject::connect(draftButton_, &QToolButton::clicked, bar,
                     [this] { saveGeorefWorkspace(true); });
    row->addWidget(draftButton_);
    saveButton_ =
        iconButton("save", QStringLiteral("প্রজেক্ট সেভ"), QStringLiteral("mouza-project-save"));
    QObject::connect(saveButton_, &QToolButton::clicked, bar,
                     [this] { saveGeorefWorkspace(false); });
    row->addWidget(saveButton_);
    return bar;
}

QWidget* GeorefScreenState::buildTabRow(QWidget* parent) {
    auto* tabs = new QWidget(parent);
    tabs->setFixedHeight(44);
    auto* row = new QHBoxLayout(tabs);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The position in this array is the tab number used by switchGeorefTab, by the object names
    // and by tabButtons_. Reordering the texts alone would put them on the wrong steps.
    const QString labels[] = {QStringLiteral("মৌজা ম্যাপ"), QStringLiteral("স্যাটেলাইট"),
                              QStringLiteral("প্রিভিউ ও রিফাইন")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(labels[i], tabs);
        b->setObjectName(QStringLiteral("mouza-workspace-tab-%1").arg(i));
        b->setFlat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(b, &QPushButton::clicked, tabs, [this, i] { switchGeorefTab(i); });
        row->addWidget(b, 1);
        tabButtons_.push_back(b);
    }
    return tabs;
}

QWidget* GeorefScreenState::buildSatelliteWorkspace(QWidget* parent) {
    // Creates the map and its floating layers once, for both steps. They are children of area
    // without a layout: layoutWorkspace gives them their places and syncUi decides which are
    // visible and how they are stacked.
    auto* area = new ResizeAwareWidget(parent);
    area->setObjectName(QStringLiteral("mouza-satellite-workspace"));
    area->onResize = [this] { layoutWorkspace(); };
    workspace_ = area;
    map_ = new maps::MapSurface(mapDescription(), args_.baseLayers, area);
    map_->setObjectName(QStringLiteral("mouza-map"));

    crosshair_ = new CentreCrosshair(area);

    // Of the three callbacks the first stops a pending rebuild, the second moves the selected
    // point and the third is left empty, because each move has already refitted and scheduled the
    // overlay.
    handle_ = new ControlPointHandle(georefAccent(),
                                     {[this] { cancelRebuildTimer(); },
                                      [this](QPointF delta) { moveSatelliteHandle(delta); },
                                      {}},
                                     area);
    handle_->hide();

    progressStrip_ = new RenderProgressStrip(area);
    progressStrip_->hide();

    // The top bar with its search field exists only beside a map image; without it this floating
    // card takes over. Both fields carry the same object name, and only one of them is ever
    // created.
    if (!hasMapImage()) {
        searchCard_ = new QWidget(area);
        searchCard_->setObjectName(QStringLiteral("mouza-search-card"));
        searchCard_->setStyleSheet(
            QStringLiteral("#mouza-search-card{background:white;border-radius:14px;}"));
        auto* row = new QHBoxLayout(searchCard_);
        row->setContentsMargins(12, 4, 12, 4);
        auto* glyph = new QLabel(searchCard_);
        glyph->setObjectName(QStringLiteral("mouza-search-card-icon"));
        glyph->setPixmap(namedFontIcon("search", QColor(0x33, 0x41, 0x55), 20).pixmap(20, 20));
        row->addWidget(glyph);
        floatingSearch_ = new QLineEdit(searchCard_);
        floatingSearch_->setObjectName(QStringLiteral("mouza-coordinate-search"));
        floatingSearch_->setPlaceholderText(QStringLiteral("স্থানাঙ্ক — 23.76, 90.39"));
        floatingSearch_->setFrame(false);
        floatingSearch_->setFont(QFont(QStringLiteral("SolaimanLipi"), 14));
        QObject::connect(floatingSearch_, &QLineEdit::textEdited, searchCard_,
                         [this](const QString& text) { searchText_ = text; });
        QObject::connect(floatingSearch_, &QLineEdit::returnPressed, searchCard_,
                         [this] { searchCoordinates(floatingSearch_->text()); });
        row->addWidget(floatingSearch_, 1);
    }

    // The placement banner.
    banner_ = new QWidget(area);
    banner_->setObjectName(QStringLiteral("mouza-placement-banner"));
    // The rule is tied to the object name, so the banner's ground and corners are not inherited by
    // the labels inside it.
    banner_->setStyleSheet(
        QStringLiteral("#mouza-placement-banner{background:rgba(255,255,255,230);"
                       "border-radius:20px;}"));
    {
        auto* row = new QHBoxLayout(banner_);
        row->setContentsMargins(16, 9, 16, 9);
        row->setSpacing(10);
        auto* dot = new QLabel(banner_);
        dot->setFixedSize(9, 9);
        dot->setStyleSheet(
            QStringLiteral("background:%1;border-radius:4px;").arg(georefAccent().name()));
        row->addWidget(dot);
        bannerTitle_ = new QLabel(banner_);
        bannerTitle_->setObjectName(QStringLiteral("mouza-placement-title"));
        bannerTitle_->setStyleSheet(QStringLiteral("font-size:13pt;font-weight:bold;"));
        row->addWidget(bannerTitle_, 1);
        bannerCounter_ = new QLabel(banner_);
        bannerCounter_->setObjectName(QStringLiteral("mouza-placement-counter"));
        // Deep green on an opaque pale green: the accent on a faded one read below 3:1.
        bannerCounter_->setStyleSheet(
            QStringLiteral("color:%1;font-size:12pt;font-weight:800;"
                           "background:#E6F4EF;border-radius:10px;padding:2px 9px;")
                .arg(QColor::fromRgba(kGeorefButtonGround).name()));
        row->addWidget(bannerCounter_);
    }

    // The placement bar at the bottom.
    placementBar_ = new QWidget(area);
    placementBar_->setObjectName(QStringLiteral("mouza-placement-bar"));
    {
        auto* column = new QVBoxLayout(placementBar_);
        // Room below the buttons for their shadows, which the bar would otherwise cut.
        column->setContentsMargins(0, 0, 0, 0);
        // The steps' box adds kShadowRoom.top() above its buttons. Spacing 2 and room 10 together
        // give the 12 pixels seen between the two rows.
        column->setSpacing(12 - kShadowRoom.top());
        // Buttons over the satellite picture bring an opaque ground of their own, so that
        // their text reads the same over fields, water, haze and tiles not yet loaded.
        const QString accentStyle = accentPillStyle();
        placeButton_ = new QPushButton(QStringLiteral("এখানে বসান"), placementBar_);
        placeButton_->setObjectName(QStringLiteral("mouza-place-here"));
        placeButton_->setStyleSheet(accentStyle);
        placeButton_->setIcon(namedFontIcon("add_location", Qt::white, 18));
        placeButton_->setIconSize(QSize(18, 18));
        raisePillButton(placeButton_);
        QObject::connect(placeButton_, &QPushButton::clicked, placementBar_,
                         [this] { placeAtMapCentre(); });
        column->addWidget(placeButton_, 0, Qt::AlignHCenter);
        // The two steps stand side by side, centred, and wrap onto a second line on a narrow
        // screen.
        auto* rowBox = new QWidget(placementBar_);
        rowBox->setObjectName(QStringLiteral("mouza-placement-steps"));
        // Its height depends on its width, as the buttons can wrap. layoutWorkspace therefore asks
        // the bar for heightForWidth and does not rely on the size hint alone.
        auto* row = new kit::WrapLayout(rowBox, 8, 6, Qt::AlignHCenter);
        // The steps cast their shadows inside the box that holds them, which would cut them at
        // its edges: the room above and below them is the box's own.
        row->setContentsMargins(0, kShadowRoom.top(), 0, kShadowRoom.bottom());
        backButton_ = new QPushButton(QStringLiteral("← পিছনে"), placementBar_);
        backButton_->setObjectName(QStringLiteral("mouza-placement-back"));
        backButton_->setFlat(true);
        // A text button over the satellite picture: dark ink on an opaque white pill, its
        // edge drawn so that it keeps its shape over white imagery too.
        backButton_->setStyleSheet(
            QStringLiteral("QPushButton{background:white;color:#0F1B2D;border:1px solid #CBD5E1;"
                           "border-radius:16px;padding:8px 18px;font-weight:bold;}"));
        QObject::connect(backButton_, &QPushButton::clicked, placementBar_, [this] {
            if (hasMapImage()) {
                switchGeorefTab(0);
            } else if (args_.backWithoutImage) {
                args_.backWithoutImage();
            }
        });
        row->addWidget(backButton_);
        auto* gap = new QWidget(rowBox);
        gap->setFixedSize(10, 1);
        row->addWidget(gap);
        nextButton_ = new QPushButton(QStringLiteral("পরবর্তী ধাপ →"), placementBar_);
        nextButton_->setObjectName(QStringLiteral("mouza-placement-next"));
        nextButton_->setStyleSheet(accentStyle);
        raisePillButton(nextButton_);
        QObject::connect(nextButton_, &QPushButton::clicked, placementBar_, [this] {
            // Checked again at the click although syncUi disables the button, since the state can
            // change before the next sync.
            if (!isFitReady()) return;
            // With a map image the refine step is a tab; without one bakeOverlay leads there
            // behind the loader.
            if (hasMapImage()) {
                switchGeorefTab(2);
            } else {
                bakeOverlay();
            }
        });
        row->addWidget(nextButton_);
        column->addWidget(rowBox);
    }

    // The map buttons.
    mapButtons_ = new QWidget(area);
    {
        auto* column = new QVBoxLayout(mapButtons_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        // Frosted round buttons: my location (busy while locating), the zoom pad, and in the
        // match step the undo of the last satellite point.
        auto* gps = new GlassFab(QStringLiteral("my_location"), QStringLiteral("mouza-gps"),
                                 georefAccent(), mapButtons_);
        gpsButton_ = gps;
        gps->setIconColour(georefAccent());
        gps->setAction([this] { locateDevice(); });
        gps->setLabel(QStringLiteral("আমার অবস্থান"));
        column->addWidget(gps);
        auto* in = new GlassFab(QStringLiteral("add"), QStringLiteral("mouza-zoom-in"),
                                georefAccent(), mapButtons_);
        in->setAction([this] {
            if (controller_) controller_->zoomIn();
        });
        in->setLabel(QStringLiteral("জুম ইন"));
        column->addWidget(in);
        auto* out = new GlassFab(QStringLiteral("remove"), QStringLiteral("mouza-zoom-out"),
                                 georefAccent(), mapButtons_);
        out->setAction([this] {
            if (controller_) controller_->zoomOut();
        });
        out->setLabel(QStringLiteral("জুম আউট"));
        column->addWidget(out);
        // Gets no action here. syncUi gives it one while satellite points exist and takes it away
        // when the last is gone.
        undoSatelliteButton_ =
            new GlassFab(QStringLiteral("undo"), QStringLiteral("mouza-satellite-undo"),
                         georefAccent(), mapButtons_);
        undoSatelliteButton_->setLabel(QStringLiteral("শেষ পয়েন্ট মুছুন"));
        // The undo stands apart from the map's own buttons in indigo.
        undoSatelliteButton_->setIconColour(QColor(0x4F, 0x46, 0xE5));
        column->addWidget(undoSatelliteButton_);
    }

    // The refine step's controls: the point mode toggle, a new point at the centre and undo.
    refinePanel_ = new QWidget(area);
    refinePanel_->setObjectName(QStringLiteral("mouza-refine-controls"));
    {
        auto* row = new QHBoxLayout(refinePanel_);
        // Room around the frosted switch for its shadow.
        row->setContentsMargins(kShadowRoom);
        editSwitch_ = new EditModeSwitch(refinePanel_);
        editSwitch_->setBackdropSource(map_);
        // Both switches read the flag at the moment of the click and ask for its opposite. How the
        // two flags affect each other is settled in setNewPoint and setUnlocked, and syncUi then
        // colours the segments.
        QObject::connect(editSwitch_->adding(), &QPushButton::clicked, refinePanel_,
                         [this] { setNewPoint(!newPoint_); });
        QObject::connect(editSwitch_->moving(), &QPushButton::clicked, refinePanel_,
                         [this] { setUnlocked(!unlocked_); });
        row->addWidget(editSwitch_);
        auto* here = new QPushButton(QStringLiteral("এখানে বসান"), refinePanel_);
        here->setObjectName(QStringLiteral("mouza-refine-place"));
        here->setStyleSheet(accentPillStyle());
        here->setIcon(namedFontIcon("add_location", Qt::white, 18));
        here->setIconSize(QSize(18, 18));
        raisePillButton(here);
        QObject::connect(here, &QPushButton::clicked, refinePanel_, [this] { placeAtMapCentre(); });
        row->addWidget(here);
        auto* undo = new QPushButton(refinePanel_);
        undo->setObjectName(QStringLiteral("mouza-refine-undo"));
        undo->setToolTip(QStringLiteral("শেষ পয়েন্ট মুছুন"));
        undo->setIcon(namedFontIcon("undo", QColor(0x33, 0x41, 0x55), 20));
        undo->setIconSize(QSize(20, 20));
        // A white pill with its edge drawn, as the other buttons over the imagery.
        undo->setStyleSheet(
            QStringLiteral("QPushButton{background:white;border:1px solid #CBD5E1;"
                           "border-radius:16px;padding:7px 10px;}"));
        raisePillButton(undo);
        QObject::connect(undo, &QPushButton::clicked, refinePanel_,
                         [this] { undoSatellitePoint(); });
        row->addWidget(undo);
    }
    // The preview step's card for the selected point: what the point does now, with the lock
    // while it can be moved and "এখানে বসান" while a new point waits for its place.
    statusCard_ = new QWidget(area);
    statusCard_->setObjectName(QStringLiteral("mouza-status-card"));
    statusCard_->setAttribute(Qt::WA_StyledBackground);
    {
        auto* column = new QVBoxLayout(statusCard_);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(4);
        auto* top = new QHBoxLayout();
        top->setSpacing(10);
        // The lock tile: open in orange while points can move, closed in green while locked.
        statusTile_ = new QLabel(statusCard_);
        statusTile_->setObjectName(QStringLiteral("mouza-status-lock-tile"));
        statusTile_->setFixedSize(38, 38);
        statusTile_->setAlignment(Qt::AlignCenter);
        top->addWidget(statusTile_, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        statusTitle_ = new QLabel(statusCard_);
        statusTitle_->setObjectName(QStringLiteral("mouza-status-title"));
        statusText_ = new QLabel(statusCard_);
        statusText_->setObjectName(QStringLiteral("mouza-status-text"));
        statusText_->setWordWrap(true);
        texts->addWidget(statusTitle_);
        texts->addWidget(statusText_);
        top->addLayout(texts, 1);
        statusLock_ = new QPushButton(QStringLiteral("লক করুন"), statusCard_);
        statusLock_->setObjectName(QStringLiteral("mouza-status-lock"));
        statusLock_->setFlat(true);
        statusLock_->setIcon(namedFontIcon("lock", kEditingInk, 18));
        statusLock_->setIconSize(QSize(18, 18));
        statusLock_->setStyleSheet(
            QStringLiteral("QPushButton{color:%1;font-weight:bold;border:none;padding:4px 6px;}")
                .arg(kEditingInk.name()));
        QObject::connect(statusLock_, &QPushButton::clicked, statusCard_, [this] {
            setNewPoint(false);
            setUnlocked(false);
        });
        top->addWidget(statusLock_);
        column->addLayout(top);
        statusPlace_ = new QPushButton(QStringLiteral("এখানে বসান"), statusCard_);
        statusPlace_->setObjectName(QStringLiteral("mouza-status-place"));
        statusPlace_->setIcon(namedFontIcon("add_location", Qt::white, 18));
        statusPlace_->setIconSize(QSize(18, 18));
        statusPlace_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        statusPlace_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;"
                                                   "border:none;border-radius:12px;"
                                                   "padding:9px 14px;font-weight:bold;}")
                                        .arg(kEditingInk.name()));
        QObject::connect(statusPlace_, &QPushButton::clicked, statusCard_,
                         [this] { placeAtMapCentre(); });
        column->addWidget(statusPlace_);
    }
    statusCard_->hide();
    statusResize_ = new QVariantAnimation(statusCard_);
    statusResize_->setObjectName(QStringLiteral("mouza-status-card-resize"));
    statusResize_->setEasingCurve(QEasingCurve::OutCubic);
    // The settings panel's height includes this card, so the bottom column is placed again at each
    // step; without that the panel would grow over the workspace's lower edge until the next full
    // layout.
    QObject::connect(
        statusResize_, &QVariantAnimation::valueChanged, statusCard_,
        [this](const QVariant& v) {
            // The settings card around it grows and shrinks with it, its bottom edge kept.
            statusCard_->setFixedHeight(v.toInt());
            placeBottomColumn();
        });
    tilesBadge_ = new TilesLoadingBadge(area);
    // The refine step's settings card at the bottom.
    {
        RefineSettingsHandlers h;
        h.onOptionsChanged = [this](const OverlayCleaning& o) { setCleaningOptions(o); };
        h.onOpacityChanged = [this](double v) { setOverlayOpacity(v); };
        h.onLabelsChanged = [this](bool v) { setLabels(v); };
        h.onRemoveLastPoint = [this] { undoSatellitePoint(); };
        if (args_.kmzExport) h.onExport = [this] { exportKmz(); };
        settingsPanel_ = new RefineSettingsPanel(std::move(h), area);
        // The card was created with area as its parent and becomes part of the settings panel
        // here. From then on the panel's size hint counts it, while syncUi still decides when it
        // shows.
        settingsPanel_->setPointCard(statusCard_);
        settingsPanel_->setSizeChanged([this] { placeBottomColumn(); });
    }
    // Stands where the loader stands while no bake runs.
    noLoader_ = new QWidget(area);
    noLoader_->setObjectName(QStringLiteral("no-loader"));
    noLoader_->setAttribute(Qt::WA_TransparentForMouseEvents);
    return area;
}

// Kept apart from layoutWorkspace because it runs at each step of the card's animation and
// whenever the panel changes height. In a workspace of 360 by 640 a panel 120 high lands at y =
// 510 with a width of 340. A panel taller than the space stops at y = 0 instead of leaving the top
// edge.
void GeorefScreenState::placeBottomColumn() {
    if (!workspace_ || !settingsPanel_) return;
    const int w = workspace_->width();
    const int h = workspace_->height();
    const int panelHeight = settingsPanel_->sizeHint().height();
    settingsPanel_->setGeometry(10, std::max(0, h - 10 - panelHeight), std::max(0, w - 20),
                                panelHeight);
    if (tilesBadge_) {
        // The notice heads the refine step's bottom column: right above the settings card,
        // centred over it.
        tilesBadge_->adjustSize();
        // Centred over the panel's width: with w = 360 and a badge 100 wide, x is 10 + (340 - 100)
        // / 2 = 130.
        tilesBadge_->move(10 + (std::max(0, w - 20) - tilesBadge_->width()) / 2,
                          settingsPanel_->y() - tilesBadge_->height());
    }
}

// Places the floating layers from the workspace's size and the state. Apart from the few that are
// tested, it uses the layers without a check, so buildSatelliteWorkspace has to have made them
// before the first resize arrives. It runs on resize and at the end of each sync.
void GeorefScreenState::layoutWorkspace() {
    if (!workspace_) return;
    const int w = workspace_->width();
    const int h = workspace_->height();
    map_->setGeometry(0, 0, w, h);
    // screenOfPosition and positionOfScreen work with this size; a stale one would shift picked
    // and dragged points by half the difference.
    recordViewMetrics(QSizeF(w, h), workspace_->devicePixelRatioF());
    // Half of the crosshair's 46 pixels, which puts its middle on the view's centre.
    // placeAtMapCentre uses the camera target, so the two have to coincide.
    crosshair_->move(w / 2 - 23, h / 2 - 23);
    const bool noImage = !hasMapImage();
    const bool match = step_ == GeorefMode::match;
    if (searchCard_) searchCard_->setGeometry(14, 12, std::max(0, w - 28), 44);
    // Without an image the search card ends at 12 + 44 = 56 and the banner starts at 68, 12 below
    // it. The 64 taken off the banner's width leaves the column of map buttons free.
    const int bannerTop = 12 + (noImage ? 56 : 0);
    banner_->setGeometry(12, bannerTop, std::max(0, w - 12 - 64), banner_->sizeHint().height());
    const int stripTop = match ? (noImage ? 70 : 8) : 62;
    progressStrip_->setGeometry(0, 0, w, h);
    progressStrip_->setTopOffset(stripTop);
    mapButtons_->adjustSize();
    mapButtons_->move(w - 14 - mapButtons_->width(), (match && noImage) ? 74 : 12);
    placementBar_->adjustSize();
    // The buttons' bottom 16 above the map's; the shadows' room below them. The bar takes the
    // height its width needs once its steps wrap.
    const int barHeight = std::max(placementBar_->sizeHint().height(),
                                   placementBar_->hasHeightForWidth()
                                       ? placementBar_->heightForWidth(w)
                                       : 0);
    // The bar reaches below the buttons by the shadows' room. With h = 640 and a bar 100 high it
    // runs from 536 to 636; less the 12 of shadow the buttons end at 624, 16 above the edge.
    placementBar_->setGeometry(0, h - 16 + kShadowRoom.bottom() - barHeight, w, barHeight);
    refinePanel_->adjustSize();
    // The controls 14 from the left and 12 from the top, their shadows' room around them.
    refinePanel_->move(14 - kShadowRoom.left(), 12 - kShadowRoom.top());
    if (statusCard_) {
        // The card lies in the settings card at the bottom, as wide as the card's rows.
        const int cardWidth = std::max(0, w - 20 - 2 * kRefineCardInset);
        // syncUi may just have changed the texts or hidden a button. Activating the layout brings
        // its cached sizes up to date before they are measured.
        statusCard_->layout()->activate();
        const int target = statusCard_->heightForWidth(cardWidth) > 0
                               ? statusCard_->heightForWidth(cardWidth)
                               : statusCard_->sizeHint().height();
        // A change of the card's contents while it shows grows or shrinks it over 180 ms.
        const auto length =
            framework::motionDurationOf(statusCard_, std::chrono::milliseconds(180));
        // Grows or shrinks smoothly only when the card was already on show with another height. A
        // stored height of 0 means it was hidden, so its first appearance takes the full height at
        // once, as it does with motion off.
        if (statusCard_->isVisible() && statusCardHeight_ > 0 && target != statusCardHeight_ &&
            length.count() > 0) {
            statusResize_->stop();
            statusResize_->setDuration(static_cast<int>(length.count()));
            // Starts from the height on screen and not from the previous target, so a change in
            // the middle of an animation continues without a jump.
            statusResize_->setStartValue(statusCard_->height());
            statusResize_->setEndValue(target);
            statusResize_->start();
        } else if (statusResize_->state() != QAbstractAnimation::Running ||
                   target != statusCardHeight_) {
            // Reached when there is nothing to animate. An animation already heading for this same
            // height is left to finish; syncs come often, and stopping it here would cut it short.
            statusResize_->stop();
            statusCard_->setFixedHeight(target);
        }
        // Holds the target and not the height of the moment, since that is what the next call
        // compares with. 0 marks the card as hidden.
        statusCardHeight_ = statusCard_->isVisible() ? target : 0;
    }
    placeBottomColumn();
    if (bakeLoader_) bakeLoader_->setGeometry(0, 0, w, h);
    noLoader_->setGeometry(0, 0, 0, 0);
    if (handle_->isVisible() && selectedSatellite_ &&
        *selectedSatellite_ < static_cast<int>(satellitePoints_.size())) {
        // The handle is placed through the map's own projection, so it sits exactly on the pin the
        // map draws.
        handle_->setPosition(map_->screenOf(satellitePoints_[std::size_t(*selectedSatellite_)]));
    }
}

// Brings the widgets in line with the state, in an order that matters: the map's description
// first, then texts and visibility, then the layout, which reads visibility and size hints, and
// the stacking last.
void GeorefScreenState::syncUi() {
    if (map_) map_->setDescription(mapDescription());
    const int s = static_cast<int>(satellitePoints_.size());
    const int m = static_cast<int>(imagePoints_.size());
    const bool match = step_ == GeorefMode::match;
    if (pane_) {
        pane_->setPoints(imagePoints_);
        stack_->setCurrentIndex(tab_ == 0 ? 0 : 1);
        for (int i = 0; i < static_cast<int>(tabButtons_.size()); ++i) {
            // The chosen tab stands on the accent green at 12 %; a stylesheet background shows on
            // a push button only with its border replaced.
            tabButtons_[std::size_t(i)]->setStyleSheet(
                i == tab_
                    ? QStringLiteral("QPushButton{background:rgba(29,158,117,31);border:none;}")
                    : QStringLiteral("QPushButton{background:transparent;border:none;}"));
        }
        titleLabel_->setVisible(tab_ != 1);
        searchField_->setVisible(tab_ == 1);
        searchButton_->setVisible(tab_ == 1);
        draftButton_->setEnabled(!saving_);
        saveButton_->setEnabled(!saving_);
        // An hourglass while the save runs.
        saveButton_->setIcon(topBarIcon(saving_ ? "hourglass_empty" : "save"));
    }
    if (!workspace_) return;
    if (searchCard_) searchCard_->setVisible(match);
    // Shown whenever the view's centre is where a point would go: throughout the match step, and
    // in the refine step while a new point waits.
    crosshair_->setVisible(match || newPoint_);
    const auto selected = selectedSatellite_;
    // The handle needs a selected point that still exists. It hides while its pin is dragged
    // directly, so that two things do not move the same point, and in the refine step it appears
    // only once points are unlocked.
    const bool handleShown = selected && *selected < s && !draggedIndex_ && !baking_ &&
                             (match || unlocked_ || newPoint_);
    if (handleShown) {
        handle_->setObjectName(QStringLiteral("handle-%1").arg(*selected));
        handle_->show();
    } else {
        handle_->hide();
    }
    // The progress strip stays hidden while the bake's loader shows the same progress.
    progressStrip_->setVisible(building_ && !baking_);
    progressStrip_->setProgress(progress_);
    progressStrip_->setOlderOverlayShown(overlay_.has_value());
    progressStrip_->syncMotion();
    settingsPanel_->setVisible(!match);
    // The card's one-time hint is asked for after its first frame on screen.
    if (!match && !refineHintAsked_) {
        // Set before the request, so that the many later syncs do not ask again for this screen.
        // The panel was made visible just above, because the hint runs only on a card that is
        // shown.
        refineHintAsked_ = true;
        settingsPanel_->requestHint(args_.hintPrefs ? *args_.hintPrefs : workfolders::deskPrefs());
    }
    // Filled by position: cleaning, opacity, labels and canExport. The export is thus enabled from
    // the same condition as the way into the refine step.
    settingsPanel_->setInputs({cleaning_, opacity_, labels_, isFitReady()});
    gpsButton_->setBusy(locating());

    banner_->setVisible(match && !building_);
    bannerTitle_->setText(matchHintText(s, m, selected));
    bannerCounter_->setText(matchHintCounter(s, m));
    placementBar_->setVisible(match);
    // Hidden once each image point has its partner; the next button is then what remains to press.
    placeButton_->setVisible(s < m);
    nextButton_->setEnabled(isFitReady());
    undoSatelliteButton_->setVisible(match);
    // The undo has an action only while satellite points exist.
    if ((s > 0) != undoSatelliteButton_->hasAction()) {
        undoSatelliteButton_->setAction(
            s > 0 ? std::function<void()>([this] { undoSatellitePoint(); })
                  : std::function<void()>());
    }
    refinePanel_->setVisible(!match);
    // Adding moves points too, so both segments show active while a new point waits.
    editSwitch_->adding()->setActive(newPoint_);
    editSwitch_->moving()->setActive(unlocked_ || newPoint_);
    {
        // The selection can briefly name a point that has gone, so the index is compared with the
        // list before the card uses it.
        const bool cardShown = !match && selected.has_value() && *selected < s;
        statusCard_->setVisible(cardShown);
        if (cardShown) {
            const PlacementStatusTexts texts =
                placementStatusTexts(unlocked_, newPoint_, *selected);
            statusTile_->setPixmap(namedFontIcon(texts.editingLook ? "lock_open" : "lock",
                                                 texts.editingLook ? kEditingInk : georefAccent(),
                                                 22)
                                       .pixmap(22, 22));
            statusTile_->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;")
                                           .arg(texts.editingLook
                                                    ? QStringLiteral("rgba(180,83,9,31)")
                                                    : QStringLiteral("rgba(29,158,117,31)")));
            statusTitle_->setText(texts.title);
            statusText_->setText(texts.text);
            statusLock_->setVisible(texts.lockButton);
            statusPlace_->setVisible(texts.placeHereButton);
            // Orange while the points can move, green while they are locked in place.
            statusCard_->setStyleSheet(
                texts.editingLook
                    ? QStringLiteral("#mouza-status-card{background:rgba(255,247,237,240);"
                                     "border:1px solid #B45309;border-radius:14px;}")
                    : QStringLiteral("#mouza-status-card{background:rgba(236,253,245,240);"
                                     "border:1px solid #1D9E75;border-radius:14px;}"));
        }
    }
    tilesBadge_->setLoadingCount(shownDetailRenders());
    if (bakeLoader_) bakeLoader_->setProgress(progress_, workerReady_, bakeFinished_);
    layoutWorkspace();
    // Listed from bottom to top: each raise puts the widget above those before it, so the bake's
    // loader ends over everything else here. The search card and the loader may be null. A new
    // floating layer has to be entered in this list, or it stays beneath these.
    for (QWidget* w : {static_cast<QWidget*>(crosshair_), static_cast<QWidget*>(banner_),
                       static_cast<QWidget*>(progressStrip_), searchCard_, mapButtons_,
                       placementBar_, refinePanel_, statusCard_, static_cast<QWidget*>(tilesBadge_),
                       static_cast<QWidget*>(settingsPanel_), static_cast<QWidget*>(handle_),
                       static_cast<QWidget*>(bakeLoader_)}) {
        if (w) w->raise();
    }
}

GeorefScreen::GeorefScreen(GeorefScreenArgs args, QWidget* parent)
    : framework::Screen(std::make_unique<GeorefScreenState>(std::move(args)), parent) {
    setObjectName(QStringLiteral("georef-screen"));
}

}  // namespace quillmark::georef

namespace quillmark::georef {

// --- KMZ export ----------------------------------------------------------------------------------

framework::Future<void> GeorefScreenState::rebuildOverlayForExport() {
    // Builds now instead of after the delay, so the pending timer is dropped first. The future
    // says only that the build has ended: it also completes when there is no fit or worker, when
    // the render failed and when the screen closes. The caller has to look at the overlay to learn
    // whether there is one.
    cancelRebuildTimer();
    framework::Promise<void> built;
    if (!fit_ || !worker_) {
        built.complete();
        return built.future();
    }
    // Joined to the list before the build is started. If the inputs change while it runs, its
    // answer is passed over and this waiter goes on waiting for the build that follows.
    overlayWaiters_.push_back(built);
    buildCleanedOverlay();
    return built.future();
}

void GeorefScreenState::exportKmz() {
    // Reached through the settings panel, whose export handler is set only when kmzExport was
    // passed in the arguments.
    runKmzExport(*this, args_.kmzExport);
}

}  // namespace quillmark::georef
