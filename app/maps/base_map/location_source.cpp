/*
 * Keeps the location choice in the application's QSettings and turns it into the arguments of a
 * geolocation call. Reading replaces what it can't use, so a missing or damaged mode or speed
 * gives the default, while port and file names are taken as they stand, only trimmed. The name of
 * a mode is the same in the stored entry and in the call.
 */
#include "maps/base_map/location_source.h"

#include <QSettings>
#include <algorithm>
#include <iterator>

namespace quillmark {

namespace {

const QString kSourceKey = QStringLiteral("location/source");
const QString kDeviceKey = QStringLiteral("location/device");
const QString kBaudKey = QStringLiteral("location/baud");
const QString kLogKey = QStringLiteral("location/log");

}  // namespace

// The names are also the stored form that readLocationSourceSetting compares with, so renaming one
// would turn saved choices back to automatic.
const char* locationSourceModeName(LocationSourceMode mode) {
    switch (mode) {
        case LocationSourceMode::serial:
            return "serial";
        case LocationSourceMode::log:
            return "log";
        case LocationSourceMode::automatic:
            break;
    }
    return "auto";
}

LocationSourceSetting readLocationSourceSetting() {
    QSettings settings;
    LocationSourceSetting setting;
    // "auto", a missing entry and an unknown text match neither test and leave the automatic
    // default.
    const QString mode = settings.value(kSourceKey).toString();
    if (mode == QLatin1String("serial")) setting.mode = LocationSourceMode::serial;
    if (mode == QLatin1String("log")) setting.mode = LocationSourceMode::log;
    setting.device = settings.value(kDeviceKey).toString().trimmed();
    setting.log = settings.value(kLogKey).toString().trimmed();
    bool ok = false;
    const int baud = settings.value(kBaudKey).toInt(&ok);
    // A speed no receiver uses (a hand-edited file) falls back to the usual one.
    if (ok && std::find(std::begin(kLocationBaudRates), std::end(kLocationBaudRates), baud) !=
                  std::end(kLocationBaudRates))
        setting.baud = baud;
    return setting;
}

void writeLocationSourceSetting(const LocationSourceSetting& setting) {
    QSettings settings;
    settings.setValue(kSourceKey, QString::fromLatin1(locationSourceModeName(setting.mode)));
    settings.setValue(kDeviceKey, setting.device.trimmed());
    settings.setValue(kBaudKey, setting.baud);
    settings.setValue(kLogKey, setting.log.trimmed());
    // Hands the values to permanent storage now instead of at a later turn of the event loop.
    settings.sync();
}

embedding::EncodableMap locationSourceArguments(const LocationSourceSetting& setting) {
    using embedding::EncodableValue;
    return {
        {EncodableValue("source"), EncodableValue(locationSourceModeName(setting.mode))},
        {EncodableValue("device"), EncodableValue(setting.device.toStdString())},
        {EncodableValue("baud"), EncodableValue(static_cast<int32_t>(setting.baud))},
        {EncodableValue("log"), EncodableValue(setting.log.toStdString())},
    };
}

}  // namespace quillmark
