#pragma once
// Where "my location" comes from, as the user set it: automatic (the computer's location
// service, and when it has none the receiver or log set below), a GNSS receiver on a serial
// port, or a recorded NMEA log. Kept in the app's settings ("location/source", "location/device",
// "location/baud", "location/log") and sent with every call to the geolocation plug-in.

#include <QString>

#include "embedding/encodable_value.h"

namespace quillmark {

enum class LocationSourceMode { automatic, serial, log };

struct LocationSourceSetting {
    LocationSourceMode mode = LocationSourceMode::automatic;
    QString device;  // the receiver's serial port, such as /dev/ttyUSB0
    int baud = 9600;
    QString log;  // the NMEA log file
    bool operator==(const LocationSourceSetting&) const = default;
};

// The speeds a receiver's serial line is set to; 4800 is NMEA's own, 9600 most receivers' now.
inline constexpr int kLocationBaudRates[] = {4800, 9600, 19200, 38400, 57600, 115200};

// "auto", "serial", "log".
const char* locationSourceModeName(LocationSourceMode mode);

LocationSourceSetting readLocationSourceSetting();
void writeLocationSourceSetting(const LocationSourceSetting& setting);

// The arguments every geolocation call carries: {"source", "device", "baud", "log"}.
embedding::EncodableMap locationSourceArguments(const LocationSourceSetting& setting);

inline constexpr const char* kGeolocationChannel = "quillmark_plugins/geolocation";

}  // namespace quillmark
