// The NMEA log path under libFuzzer: any bytes as a log file, through the line gate into the
// NMEA reader in replay mode (Qt's, with the receiver's own GST error figures), as the geolocation
// plug-in reads a log the user chose. Every line the gate hands on must be a whole checked sentence
// within its length, and the gate must never hold more than its bound.
#include <QBuffer>
#include <QCoreApplication>
#include <QGeoPositionInfo>
#include <QNmeaPositionInfoSource>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "runner/location/nmea_line_gate.h"
#include "runner/location/nmea_source.h"

using quillmark::runner::NmeaLineGate;
using quillmark::runner::NmeaPositionSource;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt's timers and signals want an application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

void checkHeld(const NmeaLineGate& gate) {
    if (gate.bytesAvailable() > NmeaLineGate::kMaxHeld) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        // The gate alone: what it hands on, line by line.
        QBuffer raw;
        raw.setData(bytes);
        raw.open(QIODevice::ReadOnly);
        NmeaLineGate gate(&raw);
        gate.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        for (int round = 0; round < 64 && !gate.exhausted(); ++round) {
            checkHeld(gate);
            while (gate.canReadLine()) {
                const QByteArray line = gate.readLine();
                if (!line.endsWith("\r\n")) std::abort();
                if (!NmeaLineGate::acceptSentence(line.chopped(2))) std::abort();
                checkHeld(gate);
            }
        }
    }
    {
        // Through Qt's reader in replay mode, as a chosen log is read: the first fix comes at
        // once, the later ones wait for timers that this run leaves.
        QBuffer raw;
        raw.setData(bytes);
        raw.open(QIODevice::ReadOnly);
        NmeaLineGate gate(&raw);
        gate.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        NmeaPositionSource source(QNmeaPositionInfoSource::SimulationMode);
        source.setUserEquivalentRangeError(5.1);
        source.setDevice(&gate);
        QObject::connect(
            &source, &QGeoPositionInfoSource::positionUpdated, [](const QGeoPositionInfo& info) {
                const QGeoCoordinate c = info.coordinate();
                if (c.isValid() && (std::fabs(c.latitude()) > 90 || std::fabs(c.longitude()) > 180))
                    std::abort();
                // An accuracy is a finite length, never negative.
                if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
                    const double a = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
                    if (!std::isfinite(a) || a < 0) std::abort();
                }
            });
        source.requestUpdate(1000);
        checkHeld(gate);
    }
    // The GST reader on the raw bytes, as a line of any content.
    const int length = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
    if (const auto gst = NmeaPositionSource::readGst(reinterpret_cast<const char*>(data), length)) {
        if (!std::isfinite(gst->accuracy) || gst->accuracy < 0 || !gst->time.isValid())
            std::abort();
    }
    return 0;
}
