#include "maps/georef/georef_landing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/navigator.h"

namespace quillmark::georef {

namespace {

template <class T>
framework::Future<T> readyFuture(T value) {
    framework::Promise<T> promise;
    promise.complete(std::move(value));
    return promise.future();
}

const QString kPermissionText = QStringLiteral("Windows সেটিংসে Quillmark-কে লোকেশনের অনুমতি দিন");

bool denied(LocationPermission p) {
    return p == LocationPermission::denied || p == LocationPermission::deniedForever;
}

}  // namespace

// --- device location ------------------------------------------------------------------------

std::optional<DevicePosition> configuredDevicePosition() {
    const QString text = QSettings().value(QStringLiteral("location/position")).toString();
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return std::nullopt;
    bool okLat = false;
    bool okLon = false;
    const double lat = parts[0].trimmed().toDouble(&okLat);
    const double lon = parts[1].trimmed().toDouble(&okLon);
    if (!okLat || !okLon || !std::isfinite(lat) || !std::isfinite(lon)) return std::nullopt;
    return DevicePosition{lat, lon, 0};
}

DeviceLocationService desktopDeviceLocation(std::optional<DevicePosition> configured) {
    DeviceLocationService service;
    const bool on = configured.has_value();
    service.serviceEnabled = [on] { return readyFuture(on); };
    const LocationPermission answer =
        on ? LocationPermission::whileInUse : LocationPermission::denied;
    service.checkPermission = [answer] { return readyFuture(answer); };
    service.requestPermission = [answer] { return readyFuture(answer); };
    service.currentPosition = [configured](std::chrono::milliseconds) {
        if (!configured) {
            return framework::Future<DevicePosition>::failed(
                std::make_exception_ptr(std::runtime_error("location service off")));
        }
        return readyFuture(*configured);
    };
    // The desktop has no location settings page to open.
    service.openLocationSettings = [] {};
    return service;
}

DeviceLocator::DeviceLocator(DeviceLocationService service, ShowMessage showMessage)
    : service_(std::move(service)), showMessage_(std::move(showMessage)) {}

DeviceLocator::~DeviceLocator() {
    *alive_ = false;
}

void DeviceLocator::finish() {
    running_ = false;
    if (changed_) changed_();
}

void DeviceLocator::locate(
    std::function<std::function<void(const maps::GeoPosition&)>()> moveCamera,
    std::function<void()> changed) {
    if (running_) return;
    running_ = true;
    changed_ = std::move(changed);
    if (changed_) changed_();
    std::weak_ptr<bool> alive = alive_;
    auto settings = [this] {
        if (service_.openLocationSettings) service_.openLocationSettings();
    };
    auto fail = [this, alive](std::exception_ptr error) {
        if (alive.expired()) return;
        QString text = QStringLiteral("লোকেশন পাওয়া যায়নি");
        try {
            std::rethrow_exception(error);
        } catch (const LocationTimeoutError&) {
            text = QStringLiteral("অবস্থান পেতে দেরি হচ্ছে। Wi-Fi চালু রেখে আবার চেষ্টা করুন");
        } catch (...) {
        }
        showMessage_(text, {});
        finish();
    };
    auto fetch = [this, alive, moveCamera, fail] {
        service_.currentPosition(kLocateTimeLimit)
            .onComplete(
                [this, alive, moveCamera, fail](const framework::Future<DevicePosition>& f) {
                    if (alive.expired()) return;
                    if (f.hasError()) return fail(f.error());
                    try {
                        const DevicePosition p = f.value();
                        if (auto move = moveCamera ? moveCamera() : nullptr) {
                            move(maps::GeoPosition::normalized(p.latitude, p.longitude));
                        }
                    } catch (...) {
                        return fail(std::current_exception());
                    }
                    finish();
                });
    };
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
        if (!on.value()) {
            showMessage_(QStringLiteral("কম্পিউটারের লোকেশন চালু করুন"), settings);
            finish();
            return;
        }
        service_.checkPermission().onComplete(
            [this, alive, afterPermission, fail](const framework::Future<LocationPermission>& c) {
                if (alive.expired()) return;
                if (c.hasError()) return fail(c.error());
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
        auto box = std::make_shared<QWidget*>(nullptr);
        *box = buildKmzOpenChoice(parent, [box](bool value) {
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
    auto* spinner = new QLabel(QStringLiteral("⟳"), box);
    spinner->setFixedSize(24, 24);
    spinner->setAlignment(Qt::AlignCenter);
    row->addWidget(spinner);
    auto* text = new QLabel(QStringLiteral("KMZ ফাইল সাজানো হচ্ছে…"), box);
    text->setObjectName(QStringLiteral("kmz-arranging-text"));
    text->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;"));
    row->addWidget(text, 1);
    return box;
}

framework::Future<std::any> showKmzArrangingDialog(QWidget* context) {
    framework::DialogOptions options;
    options.barrierDismissible = false;
    return framework::showAppDialog(context, buildKmzArrangingDialog, options);
}

}  // namespace quillmark::georef
