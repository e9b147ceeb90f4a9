#pragma once
// The satellite-map mode of the easy workspace: drawing pixels tied to latitude and longitude by
// a local Web Mercator frame whose reference is the place being measured. Starting the mode, the
// frame's move to where the view travelled while nothing was drawn, the device location and the
// centring on it, and laying a KML or KMZ file over the map.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "easy_measure/tools/easy_geo_overlay.h"
#include "framework/future.h"
#include "maps/georef/georef_landing.h"
#include "shell/enums/easy_measure_enums.h"

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;

// Where a new satellite workspace looks before the device position is known.
inline constexpr double kGeoStartLat = 23.69;
inline constexpr double kGeoStartLon = 90.35;
inline constexpr double kGeoStartZoom = 7;
inline constexpr double kGeoLocateZoom = 18;
inline constexpr double kGeoReanchorDistance = 1500;
inline constexpr std::chrono::milliseconds kGeoPositionTimeLimit{15000};

// Distance in metres on the drawing plane from the frame's reference to a place.
double geoFrameDistance(const GeoFrame& frame, double lat, double lon);

// A new geo background on the frame (labels on, no roads); the drawing takes the frame's feet
// per pixel and the map type "geo". Notifies.
void setGeoFrame(EasyWorkspaceModel& model, const GeoFrame& frame);
// Puts the place at the view's centre at a web-map zoom and keeps it as the background's view.
// Notifies. Nothing without a background.
void setModelGeoView(EasyWorkspaceModel& model, double lat, double lon, double zoom);
// Moves the frame's reference to the view centre when the view is more than `maxDistance`
// metres from it, only while nothing is drawn; the drawing keeps its feet per pixel, the
// calibration is dropped and the view stays on the same place. True when moved.
bool reanchorGeoFrame(EasyWorkspaceModel& model, double maxDistance = kGeoReanchorDistance);

// ---- device location ----

struct LocateResult {
    // Degrees; both 0 unless the status is ok.
    double latitude = 0;
    double longitude = 0;
    EasyGeoFix status = EasyGeoFix::failed;
    std::optional<double> accuracy;  // metres, when the source tells it
};

// The device's location service, with the last known position for when the current one fails.
struct EasyLocationService {
    georef::DeviceLocationService device;
    std::function<framework::Future<std::optional<georef::DevicePosition>>()> lastKnown;
};

// What the hint says once the view has moved to a position found on request: the accuracy the
// source gave, in Bengali digits (centimetres below a metre, one decimal below 10 m, whole metres
// above), so that a surveyor sees whether the fix is a receiver's or a rough one.
QString locatedHint(const LocateResult& fix);
// The one service of the app (the desktop's stand-in unless replaced, as tests do).
EasyLocationService& easyLocationService();

// Service check, permission (asked once when denied), then the current position (15 s at most)
// with the last known position as fallback.
framework::Future<LocateResult> locateDevice(const EasyLocationService& service);

// The screen's location flags.
bool geoLocating(const EasyWorkspace& workspace);
bool geoLocated(const EasyWorkspace& workspace);

// Moves the view to the device position at zoom 18 and re-anchors the frame. With
// `onlyWhenEmpty` it gives up silently on failure and when something was drawn meanwhile;
// without it, a switched-off service or a refused permission is told in a hint. One lookup at
// a time. Completes when done.
framework::Future<void> centreOnLocation(EasyWorkspace& workspace, bool onlyWhenEmpty);

// The screen was opened for the satellite map: a frame over Bangladesh at zoom 7, then (after
// the first frame) the device position when nothing is drawn.
void startGeoMode(EasyWorkspace& workspace);

// ---- a KMZ over the satellite map ----

// Fits the view onto the laid KMZ (its box times `factor`, zoom 3..20; a box without size at
// zoom 18) and keeps that view. False when there is nothing to fit or no view size.
bool fitToKmz(EasyWorkspaceModel& model, double factor = 1.0);
// Lays the overlay on the background: on an empty drawing the view moves onto it and the frame
// is re-based there; then the view is fitted, an unnamed project takes the file's name, the
// work is saved and a hint tells. None, or no background: the hint "KMZ ফাইলটি খোলা যায়নি".
void placeKmzOverlay(EasyWorkspace& workspace, std::optional<KmzOverlay> overlay);
// Picks a KML or KMZ file and lays it.
framework::Future<void> pickKmzOverlay(EasyWorkspace& workspace);

}  // namespace quillmark::easy
