/*
 * Finds the computer's position through a native geolocation channel, moves a map camera to it,
 * and builds two small dialogs for KMZ export. desktopDeviceLocation() wraps the channel's methods
 * in a struct of functions, turning loosely typed answers into typed values and native error codes
 * into exception types. DeviceLocator drives that struct as a chain of futures: service check,
 * permission, position, camera move. The steps share running_ and changed_, and the chain closes
 * through finish(), which frees the locator for the next request. The dialogs share no state with
 * the locator.
 */
#include "maps/georef/georef_landing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/navigator.h"
#include "maps/base_map/location_source.h"
#include "shell/panels/progress_ring.h"
#include "storage/core/storage_errors.h"
#include "storage/files/native_method.h"

namespace quillmark::georef {

namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;

// One call to the geolocation plug-in with the source the settings name, and `extra` beside it.
framework::Future<EncodableValue> geolocationCall(const char* method, EncodableMap extra = {}) {
    EncodableMap arguments = locationSourceArguments(readLocationSourceSetting());
    // Merged last, so an extra entry replaces a settings entry of the same key.
    for (auto& [key, value] : extra) arguments[key] = std::move(value);
    return storage::invokeNativeMethod(kGeolocationChannel, method,
                                       EncodableValue(std::move(arguments)));
}

// Reads a number whichever numeric type it arrived in: a whole value such as 23 may come as an
// int32 and is widened to 23.0. A missing key or a value of another type gives none, and
// positionOf decides whether the field was required.
std::optional<double> numberIn(const EncodableMap& map, const char* key) {
    const auto it = map.find(EncodableValue(key));
    if (it == map.end()) return std::nullopt;
    if (it->second.is<double>()) return it->second.as<double>();
    if (it->second.is<int32_t>()) return it->second.as<int32_t>();
    if (it->second.is<int64_t>()) return static_cast<double>(it->second.as<int64_t>());
    return std::nullopt;
}

// A position as the plug-in answers it; none for anything else.
std::optional<DevicePosition> positionOf(const EncodableValue& v) {
    if (!v.is<EncodableMap>()) return std::nullopt;
    const auto& map = v.as<EncodableMap>();
    const auto lat = numberIn(map, "latitude");
    const auto lon = numberIn(map, "longitude");
    // The isfinite tests must stay beside the range tests: NaN > 90 is false, so a NaN would pass
    // the range check alone. The limits are inclusive: latitude 90 is kept, 90.1 turns the whole
    // answer into no position.
    if (!lat || !lon || !std::isfinite(*lat) || !std::isfinite(*lon) || std::fabs(*lat) > 90 ||
        std::fabs(*lon) > 180)
        return std::nullopt;
    DevicePosition position{*lat, *lon, std::nullopt};
    // Accuracy is optional: a missing, negative or non-finite value is dropped and the position is
    // still used.
    if (const auto accuracy = numberIn(map, "accuracy");
        accuracy && std::isfinite(*accuracy) && *accuracy >= 0)
        position.accuracy = *accuracy;
    return position;
}

const QString kPermissionText = QStringLiteral("Windows সেটিংসে Quillmark-কে লোকেশনের অনুমতি দিন");

// Both kinds of refusal count alike, so locate() also asks again after deniedForever.
bool denied(LocationPermission p) {
    return p == LocationPermission::denied || p == LocationPermission::deniedForever;
}

}  // namespace

// --- device location ------------------------------------------------------------------------

DeviceLocationService desktopDeviceLocation() {
    DeviceLocationService service;
    service.serviceEnabled = [] {
        return geolocationCall("isLocationServiceEnabled").then([](const EncodableValue& v) {
            // An answer that is not a bool counts as switched off.
            return v.is<bool>() && v.as<bool>();
        });
    };
    // Makes the check and the request from one body, since both answer with the same words. The
    // lambda keeps the bare pointer, so the method name must be a string literal or otherwise
    // outlive the service.
    const auto permission = [](const char* method) {
        return [method] {
            return geolocationCall(method).then([](const EncodableValue& v) {
                const std::string answer = v.is<std::string>() ? v.as<std::string>() : "";
                if (answer == "always") return LocationPermission::always;
                if (answer == "whileInUse") return LocationPermission::whileInUse;
                if (answer == "deniedForever") return LocationPermission::deniedForever;
                // "denied", an unknown word and an answer that is no string all end here, so an
                // unexpected answer never passes for a permission.
                return LocationPermission::denied;
            });
        };
    };
    service.checkPermission = permission("checkPermission");
    service.requestPermission = permission("requestPermission");
    service.currentPosition = [](std::chrono::milliseconds timeLimit) {
        // The limit travels to the plug-in in milliseconds; no timer runs here, and running out of
        // time comes back as the "timeout" code handled below.
        EncodableMap extra{{EncodableValue("timeLimit"),
                            EncodableValue(static_cast<std::int64_t>(timeLimit.count()))}};
        return geolocationCall("getCurrentPosition", std::move(extra))
            .then([](const EncodableValue& v) {
                const auto position = positionOf(v);
                // An unusable answer becomes a failure, so the future's value is always a position
                // in range. This error carries no native code and passes through the handler below
                // unchanged.
                if (!position) throw std::runtime_error("location: no position in the answer");
                return *position;
            })
            .catchError([](std::exception_ptr error) -> DevicePosition {
                // Rethrowing is how the stored exception gets its type back. The three known codes
                // become the exception types that DeviceLocator::locate tells apart; another code,
                // or another kind of error, leaves as it came and ends in the general message.
                try {
                    std::rethrow_exception(error);
                } catch (const storage::NativeCallError& e) {
                    if (e.code() == "timeout") throw LocationTimeoutError();
                    if (e.code() == "denied") throw LocationDeniedError();
                    if (e.code() == "service-off") throw LocationServiceOffError();
                    throw;
                }
            });
    };
    // The desktop's location service has no settings page of its own to open here; where the
    // position comes from is set in the app's own settings.
    service.openLocationSettings = [] {
        geolocationCall("openLocationSettings").catchError([](std::exception_ptr) {
            return EncodableValue();
        });
    };
    return service;
}

framework::Future<std::optional<DevicePosition>> desktopLastKnownPosition() {
    return geolocationCall("getLastKnownPosition")
        .then([](const EncodableValue& v) { return positionOf(v); })
        .catchError([](std::exception_ptr) { return std::optional<DevicePosition>(); });
}

DeviceLocator::DeviceLocator(DeviceLocationService service, ShowMessage showMessage)
    : service_(std::move(service)), showMessage_(std::move(showMessage)) {}

DeviceLocator::~DeviceLocator() {
    *alive_ = false;
}

void DeviceLocator::finish() {
    // Cleared before the callback, so a screen that rebuilds in it already reads running() as
    // false.
    running_ = false;
    if (changed_) changed_();
}

void DeviceLocator::locate(std::function<MoveCamera()> moveCamera, std::function<void()> changed) {
    // A call during a running request is dropped whole: its two callbacks are neither stored nor
    // run.
    if (running_) return;
    running_ = true;
    changed_ = std::move(changed);
    if (changed_) changed_();
    std::weak_ptr<bool> alive = alive_;
    // The steps below are defined last to first, because each one captures a copy of the step it
    // continues with. The copies let the chain go on after locate() has returned.
    auto settings = [this] {
        if (service_.openLocationSettings) service_.openLocationSettings();
    };
    // The common end of a failed request: one message, then finish(). A new failing branch has to
    // come through here or call finish() itself, otherwise running_ stays true and later presses
    // do nothing.
    auto fail = [this, alive, settings](std::exception_ptr error) {
        if (alive.expired()) return;
        // The text for errors with no case of their own; they also leave the action empty, so no
        // settings function is offered. A time-out changes the text but likewise offers none.
        QString text = QStringLiteral("লোকেশন পাওয়া যায়নি");
        std::function<void()> action;
        try {
            std::rethrow_exception(error);
        } catch (const LocationTimeoutError&) {
            text = QStringLiteral("অবস্থান পেতে দেরি হচ্ছে। Wi-Fi চালু রেখে আবার চেষ্টা করুন");
        } catch (const LocationDeniedError&) {
            // The service refused while the position was asked for: told as a refusal.
            text = kPermissionText;
            action = settings;
        } catch (const LocationServiceOffError&) {
            text = QStringLiteral("কম্পিউটারের লোকেশন চালু করুন");
            action = settings;
        } catch (...) {
        }
        showMessage_(text, action);
        finish();
    };
    auto fetch = [this, alive, moveCamera, fail] {
        service_.currentPosition(kLocateTimeLimit)
            .onComplete(
                [this, alive, moveCamera, fail](const framework::Future<DevicePosition>& f) {
                    if (alive.expired()) return;
                    if (f.hasError()) return fail(f.error());
                    // Starts out completed, so with no camera function the request finishes at
                    // once without a move.
                    framework::Future<void> moved = framework::readyFuture();
                    try {
                        const DevicePosition p = f.value();
                        // Asked for now and not when the request began, so a map view that
                        // appeared during the wait is used. Either the outer function or the one
                        // it returns may be empty. The surrounding try turns an exception thrown
                        // here into the usual failure message.
                        if (auto move = moveCamera ? moveCamera() : nullptr) {
                            moved = move(maps::GeoPosition::normalized(p.latitude, p.longitude));
                        }
                    } catch (...) {
                        return fail(std::current_exception());
                    }
                    // The request lasts until the camera has arrived, so the button stays busy
                    // and a second press waits for the move.
                    moved.onComplete([this, alive, fail](const framework::Future<void>& m) {
                        if (alive.expired()) return;
                        if (m.hasError()) return fail(m.error());
                        finish();
                    });
                });
    };
    // Reached both from the first check and from the answer to the request. For example, a check
    // giving denied and then a request giving whileInUse leads to fetch(); denied twice leads to
    // the message and the end.
    auto afterPermission = [this, alive, settings, fetch](LocationPermission p) {
        if (denied(p)) {
            showMessage_(kPermissionText, settings);
            finish();
            return;
        }
        fetch();
    };
    service_.serviceEnabled().onComplete([this, alive, settings, afterPermission,
                                          fail](const framework::Future<bool>& on) {
        if (alive.expired()) return;
        if (on.hasError()) return fail(on.error());
        // With the service off the permission is not asked for. The fail step has the same text
        // because the service can still go off between this check and the position call.
        if (!on.value()) {
            showMessage_(QStringLiteral("কম্পিউটারের লোকেশন চালু করুন"), settings);
            finish();
            return;
        }
        service_.checkPermission().onComplete(
            [this, alive, afterPermission, fail](const framework::Future<LocationPermission>& c) {
                if (alive.expired()) return;
                if (c.hasError()) return fail(c.error());
                // A permission already held goes straight on, without a request to the user.
                if (!denied(c.value())) return afterPermission(c.value());
                // Asked once; a second refusal ends the request.
                service_.requestPermission().onComplete(
                    [alive, afterPermission, fail](const framework::Future<LocationPermission>& r) {
                        if (alive.expired()) return;
                        if (r.hasError()) return fail(r.error());
                        afterPermission(r.value());
                    });
            });
    });
}

// --- KMZ export dialogs ----------------------------------------------------------------------

QWidget* buildKmzOpenChoice(QWidget* parent, std::function<void(bool)> answer) {
    // Builds the content alone and knows nothing of dialogs: a press is reported through the
    // callback, and closing is left to whoever supplied it.
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("kmz-open-choice"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 18, 20, 12);
    auto* title = new QLabel(QStringLiteral("কোথায় খুলবেন?"), box);
    title->setObjectName(QStringLiteral("kmz-open-choice-title"));
    title->setStyleSheet(
        QStringLiteral("font-family:SolaimanLipi;font-size:18px;font-weight:bold;"));
    column->addWidget(title);
    auto entry = [&](const QString& text, const QString& key, bool value) {
        auto* b = new QPushButton(text, box);
        b->setObjectName(key);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("text-align:left;padding:10px 4px;"));
        // The answer function is copied into each connection, because the references held by the
        // entry lambda are gone by the time a button is pressed. With box as context, the
        // connection ends when box is destroyed.
        QObject::connect(b, &QPushButton::clicked, box, [answer, value] {
            if (answer) answer(value);
        });
        column->addWidget(b);
    };
    entry(QStringLiteral("Google Earth"), QStringLiteral("kmz-open-google-earth"), true);
    entry(QStringLiteral("Quillmark · Overlay Forge"), QStringLiteral("kmz-open-overlay-forge"),
          false);
    return box;
}

framework::Future<std::optional<bool>> showKmzOpenChoice(QWidget* context) {
    return framework::showAppDialogFor<bool>(context, [](QWidget* parent) {
        // The callback needs the finished widget to find its navigator, yet must exist before that
        // widget does. The shared slot starts null and is filled when the builder returns, before
        // a press can arrive.
        auto box = std::make_shared<QWidget*>(nullptr);
        *box = buildKmzOpenChoice(parent, [box](bool value) {
            // The value must be popped as a bool, the type showAppDialogFor is asked for here.
            if (auto* nav = framework::Navigator::maybeOf(*box)) nav->pop(std::any(value));
        });
        return *box;
    });
}

QWidget* buildKmzArrangingDialog(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("kmz-arranging"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(20, 18, 20, 18);
    // A 24 px ring that turns while the file is arranged.
    auto* spinner = new ProgressRing(box, 24, QColor(0x1D, 0x9E, 0x75), 2.5);
    spinner->setObjectName(QStringLiteral("kmz-arranging-ring"));
    row->addWidget(spinner);
    row->addSpacing(6);
    auto* text = new QLabel(QStringLiteral("KMZ ফাইল সাজানো হচ্ছে…"), box);
    text->setObjectName(QStringLiteral("kmz-arranging-text"));
    text->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;"));
    // The stretch gives the label the spare width, so the ring stays at the left edge.
    row->addWidget(text, 1);
    return box;
}

framework::Future<std::any> showKmzArrangingDialog(QWidget* context) {
    framework::DialogOptions options;
    options.barrierDismissible = false;
    return framework::showAppDialog(context, buildKmzArrangingDialog, options);
}

}  // namespace quillmark::georef
