/*
 * Translates method-channel calls into PositionService requests and the service's answers back
 * into channel values. The helpers read loosely typed arguments and turn anything missing or of
 * the wrong type into a default, so a malformed call still yields a usable source choice. Most
 * answers are given within the call; a position request may be answered later, from the event
 * loop.
 */
#include "runner/plugins/geolocation_plugin.h"

#include <algorithm>

#include "runner/location/position_service.h"

namespace quillmark::runner {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

constexpr int kDefaultTimeLimitMs = 20000;
// A request may not hold a source for longer than this.
constexpr int kLongestTimeLimitMs = 120000;

// The pointer returned points into the arguments, so it must not outlive them. Arguments that are
// not a map count as having no fields.
const EncodableValue* field(const EncodableValue& arguments, const char* name) {
    if (!arguments.is<EncodableMap>()) return nullptr;
    const auto& map = arguments.as<EncodableMap>();
    const auto it = map.find(EncodableValue(name));
    return it == map.end() ? nullptr : &it->second;
}

// A missing field and one that is not a string both read as empty, which the service takes as no
// device or log set.
QString textField(const EncodableValue& arguments, const char* name) {
    const EncodableValue* v = field(arguments, name);
    return v && v->is<std::string>() ? QString::fromStdString(v->as<std::string>()) : QString();
}

// A whole number may come in either width, so both are tried; a floating-point number gives none.
std::optional<std::int64_t> wholeField(const EncodableValue& arguments, const char* name) {
    const EncodableValue* v = field(arguments, name);
    if (!v) return std::nullopt;
    if (v->is<int32_t>()) return v->as<int32_t>();
    if (v->is<int64_t>()) return v->as<int64_t>();
    return std::nullopt;
}

EncodableValue positionMap(const PositionFix& fix) {
    EncodableMap map{
        {EncodableValue("latitude"), EncodableValue(fix.latitude)},
        {EncodableValue("longitude"), EncodableValue(fix.longitude)},
        {EncodableValue("timestamp"), EncodableValue(fix.timestampMs)},
        {EncodableValue("source"), EncodableValue(fix.source)},
    };
    // An accuracy the source does not know is left out rather than given as 0, which would
    // read as a perfect fix.
    if (fix.accuracy) map[EncodableValue("accuracy")] = EncodableValue(*fix.accuracy);
    // Present only for a three-dimensional fix, so the key may be missing.
    if (fix.altitude) map[EncodableValue("altitude")] = EncodableValue(*fix.altitude);
    return EncodableValue(std::move(map));
}

}  // namespace

PositionSourceChoice GeolocationPlugin::choiceOf(const EncodableValue& arguments) {
    PositionSourceChoice choice;
    choice.mode = PositionSourceChoice::modeNamed(textField(arguments, "source").toStdString());
    choice.device = textField(arguments, "device");
    choice.log = textField(arguments, "log");
    // The range is checked on the 64-bit value, before the cast could cut it short: 115200 is
    // taken, while 0 or 5000000 leaves the default of 9600.
    if (const auto baud = wholeField(arguments, "baud"); baud && *baud > 0 && *baud <= 4000000)
        choice.baud = static_cast<int>(*baud);
    return choice;
}

GeolocationPlugin::GeolocationPlugin(embedding::BinaryMessenger* messenger)
    : channel_(std::make_unique<embedding::MethodChannel>(messenger, kChannel)),
      service_(std::make_unique<PositionService>()) {
    channel_->setMethodCallHandler([this](const embedding::MethodCall& call,
                                          std::unique_ptr<embedding::MethodResult> result) {
        const std::string& method = call.method;
        // Read for every method, even those that ignore it; without arguments it is simply the
        // automatic choice.
        const PositionSourceChoice choice = choiceOf(call.arguments);
        if (method == "isLocationServiceEnabled") {
            result->success(EncodableValue(service_->serviceEnabled(choice)));
        } else if (method == "checkPermission" || method == "requestPermission") {
            // No per-application permission exists here but the location service's own
            // refusal, which stands until it gives a position again.
            result->success(
                EncodableValue(service_->deniedByService(choice) ? "deniedForever" : "whileInUse"));
        } else if (method == "getCurrentPosition") {
            // Clamped as 64-bit before narrowing: 500 becomes 1000, 300000 becomes 120000, and a
            // missing limit gives 20000. The service's own guard fires 1500 ms after the limit, so
            // at 121500 ms for the longest. A request that joins one already waiting ends with
            // that one, whatever its own limit.
            const int limit = static_cast<int>(std::clamp<std::int64_t>(
                wholeField(call.arguments, "timeLimit").value_or(kDefaultTimeLimitMs), 1000,
                kLongestTimeLimitMs));
            // The service keeps the answer in a std::function, which must be copyable, so the
            // move-only result goes into a shared pointer. That also keeps it alive after this
            // handler returns.
            std::shared_ptr<embedding::MethodResult> shared(std::move(result));
            std::weak_ptr<bool> alive = alive_;
            service_->currentPosition(choice, limit, [shared, alive](const PositionAnswer& a) {
                if (alive.expired()) return;
                if (const auto* fix = std::get_if<PositionFix>(&a)) {
                    shared->success(positionMap(*fix));
                } else {
                    const PositionFailure failure = std::get<PositionFailure>(a);
                    // The failure code serves as both error code and message.
                    shared->error(positionFailureCode(failure), positionFailureCode(failure));
                }
            });
        } else if (method == "getLastKnownPosition") {
            // This opens no source: a receiver or log gives null until getCurrentPosition has
            // activated the same choice.
            const auto last = service_->lastKnown(choice);
            result->success(last ? positionMap(*last) : EncodableValue());
        } else if (method == "getSerialPorts") {
            EncodableList ports;
            for (const QString& port : PositionService::serialPorts())
                ports.emplace_back(port.toStdString());
            result->success(EncodableValue(std::move(ports)));
        } else if (method == "openLocationSettings") {
            // False tells the caller that no settings page was opened.
            result->success(EncodableValue(false));
        } else {
            result->notImplemented();
        }
    });
}

GeolocationPlugin::~GeolocationPlugin() {
    *alive_ = false;
    // The handler captures this plug-in, so it is taken off the channel before the members go.
    channel_->setMethodCallHandler(nullptr);
}

void GeolocationPlugin::registerWithRegistrar(embedding::PluginRegistrar& registrar) {
    registrar.addPlugin(std::make_unique<GeolocationPlugin>(registrar.messenger()));
}

}  // namespace quillmark::runner
