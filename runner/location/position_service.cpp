#include "runner/location/position_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>
#include <cmath>
#include <vector>

#include "runner/location/nmea_line_gate.h"
#include "runner/location/nmea_source.h"

namespace quillmark::runner {

namespace {

// A request the source leaves unanswered (a service that never replies) still ends, a little
// after its own time limit.
constexpr int kGraceMs = 1500;

std::optional<PositionFix> fixOf(const QGeoPositionInfo& info, const char* source) {
    if (!info.isValid()) return std::nullopt;
    const QGeoCoordinate c = info.coordinate();
    if (!c.isValid() || !std::isfinite(c.latitude()) || !std::isfinite(c.longitude()))
        return std::nullopt;
    PositionFix fix;
    fix.latitude = c.latitude();
    fix.longitude = c.longitude();
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
        const double a = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
        if (std::isfinite(a) && a >= 0) fix.accuracy = a;
    }
    if (c.type() == QGeoCoordinate::Coordinate3D && std::isfinite(c.altitude()))
        fix.altitude = c.altitude();
    fix.timestampMs = info.timestamp().toMSecsSinceEpoch();
    fix.source = source;
    return fix;
}

}  // namespace

PositionSourceChoice::Mode PositionSourceChoice::modeNamed(std::string_view name) {
    if (name == "serial") return Mode::serial;
    if (name == "log") return Mode::log;
    return Mode::automatic;
}

const char* PositionSourceChoice::nameOf(Mode mode) {
    switch (mode) {
        case Mode::serial:
            return "serial";
        case Mode::log:
            return "log";
        case Mode::automatic:
            break;
    }
    return "auto";
}

const char* positionFailureCode(PositionFailure failure) {
    switch (failure) {
        case PositionFailure::serviceOff:
            return "service-off";
        case PositionFailure::denied:
            return "denied";
        case PositionFailure::timeout:
            return "timeout";
        case PositionFailure::failed:
            break;
    }
    return "failed";
}

// One source in use, with the requests waiting on it.
struct PositionService::Active {
    Kind kind = Kind::none;
    PositionSourceChoice choice;
    std::unique_ptr<QIODevice> raw;      // the serial port or the log file
    std::unique_ptr<NmeaLineGate> gate;  // what the NMEA reader reads
    std::unique_ptr<QGeoPositionInfoSource> owned;
    QGeoPositionInfoSource* source = nullptr;
    std::unique_ptr<QObject> context;  // the connections of this use, gone with it
    std::unique_ptr<QTimer> guard;
    std::vector<std::function<void(const PositionAnswer&)>> waiting;
    bool broken = false;  // opened anew at the next request
};

PositionService::PositionService(QObject* parent) : QObject(parent) {}

PositionService::~PositionService() = default;

namespace {

constexpr const char* kGeoClueService = "org.freedesktop.GeoClue2";

// Whether the system bus has the location service running or can start it. Asked of the bus
// itself, which answers at once, before the service is: a desktop without it is never waited on.
bool systemServiceOnBus() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QString name = QString::fromLatin1(kGeoClueService);
    if (bus.interface()->isServiceRegistered(name).value()) return true;
    const QDBusReply<QStringList> activatable =
        bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(name);
}

}  // namespace

bool PositionService::systemAvailable() {
    if (qEnvironmentVariableIsSet(kNoSystemServiceVariable)) return false;
    if (!systemTried_ && !systemServiceOnBus()) return false;
    if (!systemTried_) {
        systemTried_ = true;
        QVariantMap parameters;
        parameters.insert(QStringLiteral("desktopId"), QStringLiteral("quillmark"));
        if (QGeoPositionInfoSource* source = QGeoPositionInfoSource::createSource(
                QStringLiteral("geoclue2"), parameters, this)) {
            source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
            system_.reset(source);
        }
    }
    auto* source = static_cast<QGeoPositionInfoSource*>(system_.get());
    // The service answers what it can locate with; without it (no service, no system bus) it
    // answers nothing.
    return source &&
           source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
}

PositionService::Kind PositionService::resolve(const PositionSourceChoice& choice) {
    switch (choice.mode) {
        case PositionSourceChoice::Mode::serial:
            return choice.device.isEmpty() ? Kind::none : Kind::serial;
        case PositionSourceChoice::Mode::log:
            return choice.log.isEmpty() ? Kind::none : Kind::log;
        case PositionSourceChoice::Mode::automatic:
            break;
    }
    if (systemAvailable()) return Kind::system;
    if (!choice.device.isEmpty()) return Kind::serial;
    if (!choice.log.isEmpty()) return Kind::log;
    return Kind::none;
}

bool PositionService::serviceEnabled(const PositionSourceChoice& choice) {
    return resolve(choice) != Kind::none;
}

bool PositionService::deniedByService(const PositionSourceChoice& choice) {
    return systemDenied_ && resolve(choice) == Kind::system;
}

PositionService::Active* PositionService::activate(const PositionSourceChoice& choice, Kind kind,
                                                   QString* error) {
    if (active_ && active_->kind == kind && active_->choice == choice) {
        // A replayed log that has run out starts again from its beginning: read to its end and
        // its last fix given. The reader reads a moment ahead, so a log can be read to its end
        // while its last fix still waits for its moment to come.
        bool spent = false;
        if (kind == Kind::log && active_->gate && active_->gate->exhausted() &&
            active_->waiting.empty()) {
            const auto* nmea = static_cast<const NmeaPositionSource*>(active_->owned.get());
            const QTime last = nmea->lastFixReadTime();
            spent = !last.isValid() || nmea->lastKnownPosition().timestamp().time() == last;
        }
        if (!spent && !active_->broken) return active_.get();
    }
    if (active_ && !active_->waiting.empty()) {
        // The setting changed while a request waited on the old source: that one ends first.
        finish(active_.get(), PositionFailure::failed);
    }
    active_.reset();
    auto next = std::make_unique<Active>();
    next->kind = kind;
    next->choice = choice;
    next->context = std::make_unique<QObject>();
    if (kind == Kind::system) {
        next->source = static_cast<QGeoPositionInfoSource*>(system_.get());
    } else {
        QNmeaPositionInfoSource::UpdateMode mode = QNmeaPositionInfoSource::RealTimeMode;
        if (kind == Kind::serial) {
            auto port = std::make_unique<QSerialPort>(choice.device);
            port->setBaudRate(choice.baud > 0 ? choice.baud : 9600);
            // What the port keeps for the gate is bounded too; the gate drains it.
            port->setReadBufferSize(NmeaLineGate::kPullLimit);
            if (!port->open(QIODevice::ReadOnly)) {
                *error = port->errorString();
                return nullptr;
            }
            next->raw = std::move(port);
        } else {
            auto file = std::make_unique<QFile>(choice.log);
            if (!file->open(QIODevice::ReadOnly)) {
                *error = file->errorString();
                return nullptr;
            }
            next->raw = std::move(file);
            mode = QNmeaPositionInfoSource::SimulationMode;
        }
        next->gate = std::make_unique<NmeaLineGate>(next->raw.get());
        next->gate->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        auto nmea = std::make_unique<NmeaPositionSource>(mode);
        nmea->setUserEquivalentRangeError(kNmeaRangeError);
        nmea->setDevice(next->gate.get());
        next->source = nmea.get();
        next->owned = std::move(nmea);
    }
    if (!next->source) {
        *error = QStringLiteral("no source");
        return nullptr;
    }
    Active* active = next.get();
    const char* name = kind == Kind::system ? "system" : "nmea";
    QObject::connect(next->source, &QGeoPositionInfoSource::positionUpdated, active->context.get(),
                     [this, active, name](const QGeoPositionInfo& info) {
                         if (auto fix = fixOf(info, name)) finish(active, *fix);
                     });
    QObject::connect(
        next->source, &QGeoPositionInfoSource::errorOccurred, active->context.get(),
        [this, active](QGeoPositionInfoSource::Error e) {
            if (e == QGeoPositionInfoSource::NoError) return;
            PositionFailure failure = PositionFailure::failed;
            if (e == QGeoPositionInfoSource::UpdateTimeoutError) {
                failure = PositionFailure::timeout;
            } else if (e == QGeoPositionInfoSource::AccessError && active->kind == Kind::system) {
                systemDenied_ = true;
                failure = PositionFailure::denied;
            }
            finish(active, failure);
        });
    active_ = std::move(next);
    return active;
}

void PositionService::finish(Active* active, const PositionAnswer& answer) {
    if (active != active_.get() || active->waiting.empty()) return;
    if (std::holds_alternative<PositionFix>(answer) && active->kind == Kind::system)
        systemDenied_ = false;
    if (active->guard) active->guard->stop();
    auto waiting = std::move(active->waiting);
    active->waiting.clear();
    // A receiver that failed (unplugged, refused) is opened anew next time; not here, where the
    // source may be in the middle of telling its error.
    if (active->kind == Kind::serial && std::holds_alternative<PositionFailure>(answer) &&
        std::get<PositionFailure>(answer) == PositionFailure::failed)
        active->broken = true;
    // A log read to its end that gave no fix in the whole time limit is started again next time
    // rather than waited on for ever.
    if (active->kind == Kind::log && active->gate && active->gate->exhausted() &&
        std::holds_alternative<PositionFailure>(answer))
        active->broken = true;
    for (auto& w : waiting) w(answer);
}

void PositionService::currentPosition(const PositionSourceChoice& choice, int timeLimitMs,
                                      std::function<void(const PositionAnswer&)> answer) {
    const Kind kind = resolve(choice);
    if (kind == Kind::none) {
        answer(PositionFailure::serviceOff);
        return;
    }
    QString error;
    Active* active = activate(choice, kind, &error);
    if (!active) {
        qWarning("location: the position source cannot be opened: %s", qPrintable(error));
        answer(PositionFailure::failed);
        return;
    }
    const bool first = active->waiting.empty();
    active->waiting.push_back(std::move(answer));
    if (!first) return;
    const int limit = std::max(timeLimitMs, 1000);
    if (!active->guard) {
        active->guard = std::make_unique<QTimer>();
        active->guard->setSingleShot(true);
        QObject::connect(active->guard.get(), &QTimer::timeout, active->context.get(),
                         [this, active] { finish(active, PositionFailure::timeout); });
    }
    active->guard->start(limit + kGraceMs);
    active->source->requestUpdate(limit);
}

std::optional<PositionFix> PositionService::lastKnown(const PositionSourceChoice& choice) {
    const Kind kind = resolve(choice);
    if (kind == Kind::system && system_) {
        return fixOf(static_cast<QGeoPositionInfoSource*>(system_.get())->lastKnownPosition(),
                     "system");
    }
    if (active_ && active_->kind == kind && active_->choice == choice && active_->source)
        return fixOf(active_->source->lastKnownPosition(), "nmea");
    return std::nullopt;
}

QStringList PositionService::serialPorts() {
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    ports.sort();
    return ports;
}

}  // namespace quillmark::runner
