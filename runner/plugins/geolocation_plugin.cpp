#include "runner/plugins/geolocation_plugin.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace quillmark::runner {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

EncodableValue positionMap(const GeoPosition& position) {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return EncodableValue(EncodableMap{
        {EncodableValue("latitude"), EncodableValue(position.latitude)},
        {EncodableValue("longitude"), EncodableValue(position.longitude)},
        {EncodableValue("accuracy"), EncodableValue(0.0)},
        {EncodableValue("altitude"), EncodableValue(0.0)},
        {EncodableValue("heading"), EncodableValue(0.0)},
        {EncodableValue("speed"), EncodableValue(0.0)},
        {EncodableValue("speed_accuracy"), EncodableValue(0.0)},
        {EncodableValue("timestamp"), EncodableValue(now)},
    });
}

}  // namespace

std::optional<GeoPosition> GeolocationPlugin::parsePosition(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto latitude = parseNumber(text.substr(0, comma));
    const auto longitude = parseNumber(text.substr(comma + 1));
    if (!latitude || !longitude) return std::nullopt;
    if (std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) return std::nullopt;
    return GeoPosition{*latitude, *longitude};
}

GeolocationPlugin::GeolocationPlugin(embedding::BinaryMessenger* messenger,
                                     std::optional<GeoPosition> position)
    : channel_(std::make_unique<embedding::MethodChannel>(messenger, kChannel)),
      position_(position) {
    channel_->setMethodCallHandler(
        [this](const embedding::MethodCall& call, std::unique_ptr<embedding::MethodResult> result) {
            const std::string& method = call.method;
            if (method == "isLocationServiceEnabled") {
                result->success(EncodableValue(position_.has_value()));
            } else if (method == "checkPermission" || method == "requestPermission") {
                // No per-application permission exists here; whether a position can be had is
                // the service's matter.
                result->success(EncodableValue("whileInUse"));
            } else if (method == "getCurrentPosition") {
                if (position_) {
                    result->success(positionMap(*position_));
                } else {
                    result->error("service-off", "service off");
                }
            } else if (method == "getLastKnownPosition") {
                result->success(position_ ? positionMap(*position_) : EncodableValue());
            } else if (method == "openLocationSettings") {
                result->success(EncodableValue(false));
            } else {
                result->notImplemented();
            }
        });
}

void GeolocationPlugin::registerWithRegistrar(embedding::PluginRegistrar& registrar) {
    const char* configured = std::getenv(kPositionVariable);
    registrar.addPlugin(std::make_unique<GeolocationPlugin>(
        registrar.messenger(), configured ? parsePosition(configured) : std::nullopt));
}

}  // namespace quillmark::runner
