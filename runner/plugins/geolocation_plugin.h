#pragma once
// Geolocation: the position from the source the user chose in the settings (the desktop's
// location service, a GNSS receiver's NMEA over a serial line, or a recorded NMEA log), which
// every call names in its arguments: {"source": "auto" | "serial" | "log", "device", "baud",
// "log"}. "getCurrentPosition" also takes "timeLimit" (ms) and answers a fix, or the error
// "service-off", "denied", "timeout" or "failed".

#include <memory>

#include "embedding/method_channel.h"
#include "embedding/plugin_registrar.h"

namespace quillmark::runner {

class PositionService;
struct PositionSourceChoice;

class GeolocationPlugin : public embedding::Plugin {
  public:
    static constexpr const char* kChannel = "quillmark_plugins/geolocation";
    static constexpr const char* kRegistrationName = "GeolocationPlugin";

    explicit GeolocationPlugin(embedding::BinaryMessenger* messenger);
    ~GeolocationPlugin() override;
    static void registerWithRegistrar(embedding::PluginRegistrar& registrar);

    // The source a call names; what it leaves out is the automatic choice.
    static PositionSourceChoice choiceOf(const embedding::EncodableValue& arguments);

  private:
    std::unique_ptr<embedding::MethodChannel> channel_;
    std::unique_ptr<PositionService> service_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmark::runner
