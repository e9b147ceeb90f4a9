#pragma once
// The move of the satellite view to the computer's own position: the geolocation service as the
// georeferencing screen asks it, the desktop's one over the geolocation plug-in, and the
// one-at-a-time request.

#include <QString>
#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "framework/future.h"
#include "maps/model/map_camera.h"

class QWidget;

namespace quillmark::georef {

// --- device location ------------------------------------------------------------------------

enum class LocationPermission { denied, deniedForever, whileInUse, always };

struct DevicePosition {
    double latitude = 0;
    double longitude = 0;
    std::optional<double> accuracy;  // horizontal, metres; none when the source does not know
};

// The position request ran out of its time limit.
class LocationTimeoutError : public std::runtime_error {
  public:
    LocationTimeoutError() : std::runtime_error("location time-out") {}
};
// The location service refused this program while the position was asked for.
class LocationDeniedError : public std::runtime_error {
  public:
    LocationDeniedError() : std::runtime_error("location denied") {}
};
// No source could be reached by the time the position was asked for.
class LocationServiceOffError : public std::runtime_error {
  public:
    LocationServiceOffError() : std::runtime_error("location service off") {}
};

inline constexpr std::chrono::milliseconds kLocateTimeLimit{20000};
inline constexpr double kLocateZoom = 17.0;

// The geolocation service as the screen uses it. Each future may fail.
struct DeviceLocationService {
    std::function<framework::Future<bool>()> serviceEnabled;
    std::function<framework::Future<LocationPermission>()> checkPermission;
    std::function<framework::Future<LocationPermission>()> requestPermission;
    // High accuracy, no distance filter; fails with LocationTimeoutError after `timeLimit`.
    std::function<framework::Future<DevicePosition>(std::chrono::milliseconds timeLimit)>
        currentPosition;
    std::function<void()> openLocationSettings;
};

// The desktop's service: the geolocation plug-in, asked for the source the user set in the
// settings (read again at every call, so a change there holds for the next request).
DeviceLocationService desktopDeviceLocation();
// The last position the set source gave; none when it has none, or on any failure.
framework::Future<std::optional<DevicePosition>> desktopLastKnownPosition();

// Runs one location request at a time: service check, permission (asked once), position, and
// the camera move, which the request waits for; every failure becomes one message. `moveCamera`
// empty: no map view yet, the position is fetched and nothing moves.
class DeviceLocator {
  public:
    using ShowMessage = std::function<void(const QString& text, std::function<void()> settings)>;
    // Moves the satellite view to a position; completes when the camera has arrived.
    using MoveCamera = std::function<framework::Future<void>(const maps::GeoPosition&)>;

    DeviceLocator(DeviceLocationService service, ShowMessage showMessage);
    ~DeviceLocator();

    bool running() const { return running_; }
    // `changed` runs when running starts and ends (the screen rebuilds); `moveCamera` is asked
    // for when the position arrives.
    void locate(std::function<MoveCamera()> moveCamera, std::function<void()> changed);

  private:
    void finish();

    DeviceLocationService service_;
    ShowMessage showMessage_;
    bool running_ = false;
    std::function<void()> changed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// --- KMZ export dialogs ----------------------------------------------------------------------

// "কোথায় খুলবেন?": "Google Earth" answers true, "Quillmark · Overlay Forge" false; closed
// otherwise, no answer.
QWidget* buildKmzOpenChoice(QWidget* parent, std::function<void(bool)> answer);
framework::Future<std::optional<bool>> showKmzOpenChoice(QWidget* context);

// A spinner and "KMZ ফাইল সাজানো হচ্ছে…"; a tap outside does not close it. The caller pops it.
QWidget* buildKmzArrangingDialog(QWidget* parent);
framework::Future<std::any> showKmzArrangingDialog(QWidget* context);

}  // namespace quillmark::georef
