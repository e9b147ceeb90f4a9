#pragma once
// Geolocation: this platform has no location service of its own. The service counts as off
// unless a position is configured (QUILLMARK_TEST_POSITION="lat,lon"), which it then reports.

#include <memory>
#include <optional>
#include <string_view>

#include "embedding/method_channel.h"
#include "embedding/plugin_registrar.h"

namespace quillmark::runner {

struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
};

class GeolocationPlugin : public embedding::Plugin {
  public:
    static constexpr const char* kChannel = "quillmark_plugins/geolocation";
    static constexpr const char* kRegistrationName = "GeolocationPlugin";
    static constexpr const char* kPositionVariable = "QUILLMARK_TEST_POSITION";

    GeolocationPlugin(embedding::BinaryMessenger* messenger, std::optional<GeoPosition> position);
    // The position from the environment, if one is configured.
    static void registerWithRegistrar(embedding::PluginRegistrar& registrar);

    // "lat,lon" with latitude in [-90, 90] and longitude in [-180, 180]; nothing else.
    static std::optional<GeoPosition> parsePosition(std::string_view text);

  private:
    std::unique_ptr<embedding::MethodChannel> channel_;
    std::optional<GeoPosition> position_;
};

}  // namespace quillmark::runner
