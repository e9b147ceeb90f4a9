#pragma once
// Where the computer's position comes from: the desktop's location service (Qt Positioning's
// GeoClue2 source), a surveyor's GNSS receiver sending NMEA over a serial line, or a recorded
// NMEA log replayed at the pace it was recorded. The user's setting chooses; automatic takes the
// location service and, when the desktop has none, the receiver or log that is set.
//
// The Qt Positioning classes stay inside this file's source, so that what includes this header
// needs no more than Qt Core.

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace quillmark::runner {

struct PositionSourceChoice {
    enum class Mode { automatic, serial, log };
    Mode mode = Mode::automatic;
    QString device;  // serial device, such as /dev/ttyUSB0
    int baud = 9600;
    QString log;  // NMEA log file
    bool operator==(const PositionSourceChoice&) const = default;

    // "auto", "serial", "log"; anything else reads as automatic.
    static Mode modeNamed(std::string_view name);
    static const char* nameOf(Mode mode);
};

struct PositionFix {
    double latitude = 0;
    double longitude = 0;
    std::optional<double> accuracy;  // horizontal, metres
    std::optional<double> altitude;  // metres
    std::int64_t timestampMs = 0;
    std::string source;  // "system" or "nmea"
};

enum class PositionFailure { serviceOff, denied, timeout, failed };
const char* positionFailureCode(PositionFailure failure);

using PositionAnswer = std::variant<PositionFix, PositionFailure>;

// The NMEA source's estimate of a receiver's range error: the accuracy reported is twice it
// times the horizontal dilution of precision the sentences give (the radius of about 95 % of the
// fixes); 5.1 m is the usual figure for a GPS receiver. A receiver's own GST error figures take
// its place where they come (nmea_source.h).
inline constexpr double kNmeaRangeError = 5.1;

class PositionService : public QObject {
  public:
    // The variable that keeps the desktop's location service out of a test run, so that no test
    // depends on the machine's own position or on a service it happens to have.
    static constexpr const char* kNoSystemServiceVariable = "QUILLMARK_TEST_NO_SYSTEM_LOCATION";

    explicit PositionService(QObject* parent = nullptr);
    ~PositionService() override;

    // Whether the choice can give a position at all: the location service is there, or a
    // receiver or log is set.
    bool serviceEnabled(const PositionSourceChoice& choice);
    // The location service refused this program the last time it was asked.
    bool deniedByService(const PositionSourceChoice& choice);
    // One fix within `timeLimitMs`; every failure is one of PositionFailure. Answers once, on
    // the UI thread, possibly before returning.
    void currentPosition(const PositionSourceChoice& choice, int timeLimitMs,
                         std::function<void(const PositionAnswer&)> answer);
    std::optional<PositionFix> lastKnown(const PositionSourceChoice& choice);

    // The serial ports the system knows, for the settings.
    static QStringList serialPorts();

  private:
    struct Active;
    enum class Kind { none, system, serial, log };
    Kind resolve(const PositionSourceChoice& choice);
    bool systemAvailable();
    Active* activate(const PositionSourceChoice& choice, Kind kind, QString* error);
    void finish(Active* active, const PositionAnswer& answer);

    std::unique_ptr<Active> active_;
    std::unique_ptr<QObject> system_;  // the location service's source, once made
    bool systemTried_ = false;
    bool systemDenied_ = false;
};

}  // namespace quillmark::runner
