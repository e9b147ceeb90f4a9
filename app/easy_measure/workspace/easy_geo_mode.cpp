/*
 * Runs the workspace over a satellite map: it ties drawing pixels to places on the earth, moves
 * the view to the device's location and lays KMZ files on top. The GeoFrame in the project's
 * overlay converts between latitude/longitude and pixels, and the drawing's feetPerPixel is kept
 * equal to the frame's scale. Existing points are stored in frame pixels, so the frame moves only
 * while the drawing is empty; otherwise only the view moves. Location requests and file picking
 * finish later, so their callbacks go through the workspace's guard and look at the model afresh.
 */
#include "easy_measure/workspace/easy_geo_mode.h"

#include <QObject>
#include <algorithm>
#include <cmath>

#include "easy_measure/workspace/easy_measure_screen.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/sheet_labels.h"
#include "storage/files/file_picking.h"

namespace quillmark::easy {

namespace {

// Converts the frame's scale, in feet per pixel, to the metres that distances are compared in.
constexpr double kFeetPerMetre = 3.280839895013123;

// The screen's location flags live beside the screen widget for as long as it does.
class GeoSession : public QObject {
  public:
    explicit GeoSession(QObject* parent) : QObject(parent) {
        // findSession looks the object up by this name, so both strings must stay the same.
        setObjectName(QStringLiteral("easy-geo-session"));
    }
    bool locating = false;
    bool located = false;
};

// Null when there is no screen or no request has been made yet. Only direct children are searched,
// which is where session puts the object.
GeoSession* findSession(const EasyWorkspace& workspace) {
    if (!workspace.screen()) return nullptr;
    return workspace.screen()->findChild<GeoSession*>(QStringLiteral("easy-geo-session"),
                                                      Qt::FindDirectChildrenOnly);
}

// Creates the flags on first need as a child of the screen, which then owns them. Still null
// without a screen, so callers must check.
GeoSession* session(EasyWorkspace& workspace) {
    if (auto* found = findSession(workspace)) return found;
    return workspace.screen() ? new GeoSession(workspace.screen()) : nullptr;
}

// Points into the project's optional: the pointer is good only until the overlay is replaced or
// reset.
const GeoOverlay* geoOf(const EasyWorkspaceModel& model) {
    return model.project.geoOverlay ? &*model.project.geoOverlay : nullptr;
}

bool grantedPermission(georef::LocationPermission permission) {
    return permission == georef::LocationPermission::whileInUse ||
           permission == georef::LocationPermission::always;
}

}  // namespace

double geoFrameDistance(const GeoFrame& frame, double lat, double lon) {
    const auto [px, py] = frame.latLonToPixel(lat, lon);
    // The straight line from pixel (0, 0), turned into metres. At 1 foot per pixel, pixel (3000,
    // 4000) lies 5000 feet away, about 1524 metres.
    return std::hypot(px, py) * frame.feetPerPx() / kFeetPerMetre;
}

// Replaces the whole overlay, so a place and zoom stored in the old one are gone and the caller
// sets them again. The drawing's scale changes in the same step, since lengths and areas would
// otherwise not match the map.
void setGeoFrame(EasyWorkspaceModel& model, const GeoFrame& frame) {
    model.project.geoOverlay = GeoOverlay(frame);
    model.drawing().feetPerPixel = frame.feetPerPx();
    model.project.mapType = "geo";
    model.notifyListeners();
}

// Moves the view and also records the place as the map's own, the one kept with the project. Use
// setGeoView alone to move the view without touching that record. Without an overlay nothing
// happens.
void setModelGeoView(EasyWorkspaceModel& model, double lat, double lon, double zoom) {
    auto& geo = model.project.geoOverlay;
    if (!geo) return;
    setGeoView(model.view, *geo, lat, lon, zoom);
    geo->lat = lat;
    geo->lon = lon;
    // The stored zoom stays within 3 to 22; a request for 25 is kept as 22.
    geo->zoom = std::clamp(zoom, 3.0, 22.0);
    model.notifyListeners();
}

// Moves the frame's origin to the middle of the view once that lies more than maxDistance metres
// away, and answers whether it did. The scale in feet per pixel stays the same.
bool reanchorGeoFrame(EasyWorkspaceModel& model, double maxDistance) {
    const GeoOverlay* geo = geoOf(model);
    // Centre and zoom are read through the old frame before it changes; setModelGeoView puts both
    // back at the end, so the map stays where it was on the screen.
    const auto centre = viewCenterLatLon(model.view, geo);
    const auto zoom = geoZoom(model.view, geo);
    if (!geo || !centre || !zoom || !std::isfinite(*zoom)) return false;
    // Points already drawn, including those of a line in progress, are pixels of the old frame; a
    // new origin would shift them to other ground.
    if (!model.drawing().isEmpty() || !model.activeLine.empty()) return false;
    // Written as a negated comparison so that a distance that is not a number also leaves the
    // frame alone.
    if (!(geoFrameDistance(geo->frame, centre->lat, centre->lon) > maxDistance)) return false;
    auto frame = GeoFrame::create(centre->lat, centre->lon, geo->frame.feetPerPx());
    if (!frame) return false;
    model.project.geoOverlay->frame = *frame;
    model.drawing().feetPerPixel = frame->feetPerPx();
    model.drawing().calibrationReference.reset();
    setModelGeoView(model, centre->lat, centre->lon, *zoom);
    return true;
}

// ---- device location ----

EasyLocationService& easyLocationService() {
    // One service shared by the whole program. It is returned by reference, so a replaced function
    // takes effect at the next request.
    static EasyLocationService service{georef::desktopDeviceLocation(),
                                       &georef::desktopLastKnownPosition};
    return service;
}

// The unit follows the size of the accuracy: 0.02 gives 2 centimetres, 2.34 gives 2.3 metres and
// 37.6 gives 38 metres. Without a finite accuracy only the plain text is shown.
QString locatedHint(const LocateResult& fix) {
    if (!fix.accuracy || !std::isfinite(*fix.accuracy)) return QStringLiteral("আপনার অবস্থান");
    // The cap keeps the rounding to long long in range for absurdly large values.
    const double metres = std::min(*fix.accuracy, 1e9);
    std::string text;
    QString unit = QStringLiteral(" মিটার");
    // From 0.995 up the value would round to 100 centimetres, so it is shown as 1.0 metre instead.
    if (metres < 0.995) {
        // A surveying receiver's fix: in centimetres, at least one.
        text = std::to_string(std::max(1LL, std::llround(metres * 100)));
        // The decision is made on rounded tenths: 9.94 gives 99 tenths and shows 9.9, while 9.96
        // gives 100 and falls through to a plain 10, never 10.0.
        unit = QStringLiteral(" সেন্টিমিটার");
    } else if (const long long tenths = std::llround(metres * 10); tenths < 100) {
        text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    } else {
        text = std::to_string(std::llround(metres));
    }
    const std::string digits = formatBengaliDigits(std::string_view(text));
    return QStringLiteral("আপনার অবস্থান · নির্ভুলতা ±") + QString::fromStdString(digits) + unit;
}

// Asks in a fixed order: service on, permission, last known position, current position. Each
// refusal ends the chain with its own status, and errors become a failed status, so the caller
// handles results rather than exceptions.
framework::Future<LocateResult> locateDevice(const EasyLocationService& service) {
    using framework::Future;
    using Last = std::optional<georef::DevicePosition>;
    // The functions are copied because the continuations may run after the caller's service object
    // has changed or gone.
    const georef::DeviceLocationService device = service.device;
    const auto lastKnown = service.lastKnown;
    const auto fix = [](EasyGeoFix status, double lat = 0, double lon = 0,
                        std::optional<double> accuracy = std::nullopt) {
        return LocateResult{lat, lon, status, accuracy};
    };
    const auto current = [device, fix](Last last) -> Future<LocateResult> {
        return device.currentPosition(kGeoPositionTimeLimit)
            .then([fix](const georef::DevicePosition& p) {
                return fix(EasyGeoFix::ok, p.latitude, p.longitude, p.accuracy);
            })
            // The service and the permission were checked before: whatever stops the current
            // position now (the time limit, a refusal, the receiver gone), the last known fix
            // stands in for it.
            .catchError([fix, last](std::exception_ptr) {
                return last ? fix(EasyGeoFix::ok, last->latitude, last->longitude, last->accuracy)
                            : fix(EasyGeoFix::failed);
            });
    };
    const auto position = [lastKnown, current]() -> Future<LocateResult> {
        // The last known fix is taken before the current one is asked for.
        if (!lastKnown) return current(Last());
        try {
            // A failed lookup becomes an empty position first, so the current position is still
            // asked for. The try block covers a lookup that throws at once instead of answering
            // with a failed future.
            return lastKnown().catchError([](std::exception_ptr) { return Last(); }).then(current);
        } catch (...) {
            return current(Last());
        }
    };
    return device.serviceEnabled()
        .then([device, position, fix](bool on) -> Future<LocateResult> {
            if (!on) return framework::readyFuture(fix(EasyGeoFix::serviceOff));
            return device.checkPermission().then(
                [device, position, fix](georef::LocationPermission permission) {
                    const auto afterAsking = [position, fix](georef::LocationPermission p) {
                        if (!grantedPermission(p)) {
                            return framework::readyFuture(fix(EasyGeoFix::denied));
                        }
                        return position();
                    };
                    // Only a plain denial leads to a request to the user; any other answer is
                    // judged as it stands, and one that grants nothing ends as denied.
                    if (permission == georef::LocationPermission::denied) {
                        return device.requestPermission().then(afterAsking);
                    }
                    return afterAsking(permission);
                });
        })
        .catchError([fix](std::exception_ptr) { return fix(EasyGeoFix::failed); });
}

// Uses findSession, so merely asking never creates the session; without one the answer is false.
bool geoLocating(const EasyWorkspace& workspace) {
    const auto* s = findSession(workspace);
    return s && s->locating;
}

bool geoLocated(const EasyWorkspace& workspace) {
    const auto* s = findSession(workspace);
    return s && s->located;
}

// With onlyWhenEmpty the request is the automatic one at the start: it gives way to work drawn
// meanwhile and shows no hints, good or bad. Without it the user asked, and gets a hint for the
// outcome.
framework::Future<void> centreOnLocation(EasyWorkspace& workspace, bool onlyWhenEmpty) {
    GeoSession* s = session(workspace);
    // One request at a time: a second call during the wait completes at once and changes nothing.
    if (!s || s->locating) return framework::readyFuture();
    workspace.setState([s] { s->locating = true; });
    EasyWorkspace* ws = &workspace;
    auto finish = workspace.guarded([ws, onlyWhenEmpty](const LocateResult& fix) {
        // Looked up again instead of using the pointer from before the wait. The flag is cleared
        // before the status is examined, so every outcome allows another try.
        GeoSession* s = session(*ws);
        ws->setState([s] {
            if (s) s->locating = false;
        });
        EasyWorkspaceModel& model = ws->model();
        if (fix.status == EasyGeoFix::ok) {
            // Checked on arrival, since the user may have started drawing during the wait.
            if (onlyWhenEmpty && !model.drawing().isEmpty()) return;
            // The map may have been left while the position was being found; there is then no
            // frame to centre in.
            if (!model.project.geoOverlay) return;
            ws->setState([s] {
                if (s) s->located = true;
            });
            if (model.drawing().isEmpty()) {
                // An empty drawing takes the place as the map's own, and its frame with it.
                setModelGeoView(model, fix.latitude, fix.longitude, kGeoLocateZoom);
                reanchorGeoFrame(model);
            } else {
                // Over a drawing only the view goes there: the place the map keeps as its own
                // stays the one the work was left at.
                setGeoView(model.view, *model.project.geoOverlay, fix.latitude, fix.longitude,
                           kGeoLocateZoom);
                model.notifyListeners();
            }
            if (!onlyWhenEmpty) ws->showHint(locatedHint(fix));
            return;
        }
        if (onlyWhenEmpty) return;
        if (fix.status == EasyGeoFix::serviceOff) {
            ws->showHint(QStringLiteral("ফোনের লোকেশন (GPS) চালু করুন"));
        } else if (fix.status == EasyGeoFix::denied) {
            ws->showHint(QStringLiteral("লোকেশনের অনুমতি দেওয়া হয়নি"));
        } else {
            ws->showHint(QStringLiteral("আপনার অবস্থান পাওয়া যায়নি, আবার চেষ্টা করুন"));
        }
    });
    return locateDevice(easyLocationService()).then(finish);
}

// Enters the map mode at the fixed start place with a frame of one foot per pixel, then tries the
// device's location once the frame is done.
void startGeoMode(EasyWorkspace& workspace) {
    EasyWorkspaceModel& model = workspace.model();
    const auto frame = GeoFrame::create(kGeoStartLat, kGeoStartLon, 1.0);
    setGeoFrame(model, *frame);
    GeoOverlay& geo = *model.project.geoOverlay;
    geo.lat = kGeoStartLat;
    geo.lon = kGeoStartLon;
    geo.zoom = kGeoStartZoom;
    // The view can only be centred once it has a size; at the first opening that is left to the
    // callback below.
    if (model.view.hasSize())
        setGeoView(model.view, geo, kGeoStartLat, kGeoStartLon, kGeoStartZoom);
    EasyWorkspace* ws = &workspace;
    workspace.afterThisFrame([ws] {
        // The view has its size now; the start view is put again in case anything stored the
        // sizeless view meanwhile.
        EasyWorkspaceModel& m = ws->model();
        // Skipped when the mode was left or something was drawn before the callback ran, so that
        // work is not scrolled away.
        if (m.project.geoOverlay && m.drawing().isEmpty()) {
            setModelGeoView(m, kGeoStartLat, kGeoStartLon, kGeoStartZoom);
        }
        centreOnLocation(*ws, true).catchError([](std::exception_ptr) {});
    });
}

// ---- KMZ ----

bool fitToKmz(EasyWorkspaceModel& model, double factor) {
    const auto rect = KmzOverlay::pixelBounds(model);
    const GeoOverlay* geo = geoOf(model);
    if (!rect || !geo || !model.view.hasSize()) return false;
    const double w = std::abs(rect->right - rect->left);
    const double h = std::abs(rect->bottom - rect->top);
    double scale = 0;
    if (w > 0 && h > 0) {
        // The tighter direction decides, after 32 is taken off the width and 220 off the height. A
        // view of 1032 by 820 and an area of 500 by 300 give 1000/500 = 2 and 600/300 = 2, so the
        // scale is 2 times factor.
        scale = std::min((model.view.viewWidth - 32) / w, (model.view.viewHeight - 100 - 120) / h) *
                factor;
    } else {
        // An area without width or height, such as a single place, cannot be divided by and gets
        // the scale of zoom 18.
        scale = geo->frame.scaleForZoom(18);
    }
    double zoom = geo->frame.zoomForScale(scale);
    // Clamping does not repair a value that is not a number, so this comes before the clamp.
    if (!std::isfinite(zoom)) zoom = 18;
    zoom = std::clamp(zoom, 3.0, 20.0);
    const auto centre =
        geo->frame.pixelToLatLon((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2);
    setModelGeoView(model, centre.lat, centre.lon, zoom);
    return true;
}

void placeKmzOverlay(EasyWorkspace& workspace, std::optional<KmzOverlay> overlay) {
    EasyWorkspaceModel& model = workspace.model();
    // An empty overlay or a missing map frame ends here with a hint, before the model is touched.
    if (!overlay || !model.project.geoOverlay) {
        workspace.showHint(QStringLiteral("KMZ ফাইলটি খোলা যায়নি"));
        return;
    }
    // The overlay goes into the model first, because fitToKmz reads its bounds from there.
    setKmzOverlay(model, overlay);
    // Only an empty drawing lets the frame move to the file. Over existing work the frame stays
    // and only the view is fitted.
    if (model.drawing().isEmpty()) {
        if (const auto box = overlay->geoBounds()) {
            const double zoom = geoZoom(model.view, geoOf(model)).value_or(16);
            // Centres on the middle of the file's bounds: north 24 and south 22 give latitude 23.
            // The current zoom is kept, or 16 when there is none usable; fitToKmz settles the
            // final one.
            setModelGeoView(model, (box->north + box->south) / 2, (box->east + box->west) / 2,
                            std::isfinite(zoom) ? zoom : 16);
        }
        // Map pixels start at the view's centre, near the file, whether or not it gave a place.
        reanchorGeoFrame(model, 0);
    }
    // Comes after the frame has moved, since the overlay's pixel bounds depend on it.
    fitToKmz(model);
    // A name the project already has is kept; the overlay's name only fills an empty one.
    if (model.project.uploadedFileName.empty()) {
        model.project.uploadedFileName = overlay->settings.name;
    }
    model.notifyListeners();
    workspace.forceAutosave();
    workspace.showHint(QStringLiteral("✓ KMZ ম্যাপের উপর বসানো হয়েছে"));
}

framework::Future<void> pickKmzOverlay(EasyWorkspace& workspace) {
    EasyWorkspace* ws = &workspace;
    // The general zip and binary types are accepted too, so a chosen file need not be a KMZ;
    // KmzOverlay::fromFile sorts that out, and an empty result shows the hint in placeKmzOverlay.
    return storage::pickSingleFile({"application/vnd.google-earth.kmz",
                                    "application/vnd.google-earth.kml+xml", "application/zip",
                                    "application/octet-stream"})
        .then(workspace.guarded([ws](const std::optional<storage::PickedFile>& picked) {
            // Nothing picked means the user cancelled, which passes without a hint.
            if (!picked) return;
            const std::string stem =
                fileNameStem(QString::fromStdString(picked->name)).toStdString();
            // The content is copied into shared storage of its own, because the picked file is
            // only lent to this callback.
            auto bytes = std::make_shared<const std::vector<std::uint8_t>>(picked->bytes.begin(),
                                                                           picked->bytes.end());
            placeKmzOverlay(*ws, KmzOverlay::fromFile(std::move(bytes), stem));
        }));
}

}  // namespace quillmark::easy
