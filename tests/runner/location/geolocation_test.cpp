#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <deque>
#include <functional>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "runner/location/nmea_line_gate.h"
#include "runner/location/nmea_source.h"
#include "runner/location/position_service.h"
#include "runner/plugins/geolocation_plugin.h"
#include "tests/runner/location/nmea_log_writer.h"
#include "tests/runner/location/recorded_log.h"

using namespace quillmark::runner;
using namespace quillmark::embedding;
namespace nmea_log = quillmark::nmea_log;

namespace {

QString fixturePath() {
    return nmea_log::recordedLogPath();
}

QByteArray sentence(const QByteArray& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

// Everything the gate hands on, read the way the NMEA reader reads it: line by line.
QList<QByteArray> throughGate(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    NmeaLineGate gate(&buffer);
    gate.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QList<QByteArray> lines;
    // Each round stands for one more readiness of the source; noise is read a bounded amount
    // at a time.
    for (int round = 0; round < 100 && !gate.exhausted(); ++round) {
        while (gate.canReadLine()) lines << gate.readLine().trimmed();
    }
    EXPECT_TRUE(gate.exhausted());
    return lines;
}

struct Outcome {
    enum Kind { none, success, error, notImplemented } kind = none;
    EncodableValue value;
    std::string code;
};

const EncodableValue* member(const EncodableValue& map, const char* key) {
    if (!map.is<EncodableMap>()) return nullptr;
    const auto& m = map.as<EncodableMap>();
    const auto it = m.find(EncodableValue(key));
    return it == m.end() ? nullptr : &it->second;
}

// The plug-in on one side of a hub, called from the other; the call's answer is awaited by
// running the event loop until it comes.
class Geolocation : public ::testing::Test {
  protected:
    Geolocation() : hub([this](std::function<void()> task) { tasks.push_back(std::move(task)); }) {
        qputenv(PositionService::kNoSystemServiceVariable, "1");
    }

    Outcome call(const std::string& method, EncodableMap arguments = {}) {
        Outcome outcome;
        MethodChannel caller(&hub.appSide(), GeolocationPlugin::kChannel);
        caller.invokeMethod(
            method, EncodableValue(std::move(arguments)),
            std::make_unique<MethodResultFunctions>(
                [&](const EncodableValue& v) {
                    outcome.kind = Outcome::success;
                    outcome.value = v;
                },
                [&](const std::string& code, const std::string&, const EncodableValue*) {
                    outcome.kind = Outcome::error;
                    outcome.code = code;
                },
                [&] { outcome.kind = Outcome::notImplemented; }));
        // Waits for the answer itself; the source's own time limit ends every request.
        while (outcome.kind == Outcome::none) {
            while (!tasks.empty()) {
                auto task = std::move(tasks.front());
                tasks.pop_front();
                task();
            }
            if (outcome.kind == Outcome::none)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return outcome;
    }

    static EncodableMap logSource(const QString& path) {
        return {{EncodableValue("source"), EncodableValue("log")},
                {EncodableValue("log"), EncodableValue(path.toStdString())},
                {EncodableValue("timeLimit"), EncodableValue(int32_t{5000})}};
    }

    std::deque<std::function<void()>> tasks;
    MessageHub hub;
    GeolocationPlugin plugin{&hub.platformSide()};
};

}  // namespace

TEST(NmeaLineGate, HandsOnOnlyWholeCheckedSentences) {
    const QByteArray good = sentence("GPGGA,043000.00,2344.0560,N,09023.6400,E,1,09,0.8,,,,,,");
    QByteArray badSum = good;
    badSum[badSum.size() - 1] = badSum.back() == '0' ? '1' : '0';
    struct Case {
        const char* name;
        QByteArray input;
        int expected;  // how many sentences come through
    };
    const Case cases[] = {
        {"one sentence with CR LF", good + "\r\n", 1},
        {"with LF alone", good + "\n", 1},
        {"the last line without a break", good, 1},
        {"two sentences", good + "\r\n" + good + "\r\n", 2},
        {"a wrong checksum", badSum + "\r\n", 0},
        {"no checksum", QByteArray("$GPGGA,043000.00,2344.0560,N\r\n"), 0},
        {"text after the checksum", good + "x\r\n", 0},
        {"no dollar", good.mid(1) + "\r\n", 0},
        {"a control byte", sentence("GPGGA,04\x01") + "\r\n", 0},
        {"a non-ASCII byte", sentence("GPGGA,\xC3\xA9") + "\r\n", 0},
        {"an overlong line, then a good one",
         "$" + QByteArray(NmeaLineGate::kMaxSentence + 10, 'A') + "\r\n" + good + "\r\n", 1},
        {"noise without a break, then a good one", QByteArray(200000, 'Z') + "\n" + good + "\n", 1},
        {"a sentence just within the length",
         sentence(QByteArray("GP") + QByteArray(NmeaLineGate::kMaxSentence - 6, 'x')) + "\r\n", 1},
        {"a sentence just over the length",
         sentence(QByteArray("GP") + QByteArray(NmeaLineGate::kMaxSentence - 5, 'x')) + "\r\n", 0},
    };
    for (const Case& c : cases) {
        const QList<QByteArray> lines = throughGate(c.input);
        EXPECT_EQ(lines.size(), c.expected) << c.name;
        for (const QByteArray& line : lines) EXPECT_TRUE(NmeaLineGate::acceptSentence(line));
    }
}

TEST(NmeaLineGate, HoldsABoundedAmountWhileTheReaderWaits) {
    const QByteArray good = sentence("GPGGA,043000.00,2344.0560,N,09023.6400,E,1,09,0.8,,,,,,");
    QByteArray many;
    while (many.size() < 4 * 1024 * 1024) many += good + "\r\n";
    QBuffer buffer;
    buffer.setData(many);
    buffer.open(QIODevice::ReadOnly);
    NmeaLineGate gate(&buffer);
    gate.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    EXPECT_GT(gate.bytesAvailable(), 0);
    EXPECT_LE(gate.bytesAvailable(), NmeaLineGate::kMaxHeld);
    // Only what the gate may hold was read from the source.
    EXPECT_LE(buffer.pos(), NmeaLineGate::kPullLimit);
    std::uint64_t lines = 0;
    while (gate.canReadLine()) {
        gate.readLine();
        ++lines;
        ASSERT_LE(gate.bytesAvailable(), NmeaLineGate::kMaxHeld);
    }
    EXPECT_EQ(lines, gate.accepted());
    EXPECT_EQ(static_cast<qint64>(lines) * (good.size() + 2), many.size());
}

// A source that tells its readiness once, with more noise than one read takes before a
// sentence: the gate drains the rest on the following turns by itself.
TEST(NmeaLineGate, DrainsNoiseBeyondOneReadWithoutNewReadiness) {
    const QByteArray good = sentence("GPGGA,043000.00,2344.0560,N,09023.6400,E,1,09,0.8,,,,,,");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    NmeaLineGate gate(&buffer);
    gate.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QList<QByteArray> lines;
    QObject::connect(&gate, &QIODevice::readyRead, [&] {
        while (gate.canReadLine()) lines << gate.readLine().trimmed();
    });
    const QByteArray bytes = QByteArray(5 * NmeaLineGate::kPullLimit, 'Z') + "\n" + good + "\n";
    buffer.write(bytes);
    buffer.seek(0);
    // One readiness, as the buffer tells it for what was written.
    emit buffer.readyRead();
    for (int turn = 0; turn < 100 && lines.isEmpty(); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.front(), good);
}

TEST_F(Geolocation, NoSourceAndNoServiceIsServiceOff) {
    EXPECT_EQ(call("isLocationServiceEnabled").value, EncodableValue(false));
    const Outcome outcome = call("getCurrentPosition");
    EXPECT_EQ(outcome.kind, Outcome::error);
    EXPECT_EQ(outcome.code, "service-off");
    EXPECT_TRUE(call("getLastKnownPosition").value.isNull());
    // A serial choice without its device, or a log choice without its file, is off as well.
    for (const char* mode : {"serial", "log"}) {
        const Outcome off =
            call("getCurrentPosition", {{EncodableValue("source"), EncodableValue(mode)}});
        EXPECT_EQ(off.code, "service-off") << mode;
    }
    EXPECT_EQ(call("openLocationSettings").value, EncodableValue(false));
    EXPECT_EQ(call("somethingElse").kind, Outcome::notImplemented);
}

// A desktop whose system bus cannot be reached has no location service: asked without the test
// variable, the automatic choice is off at once, and a log set beside it is taken.
TEST_F(Geolocation, ADesktopWithoutItsSystemBusHasNoLocationService) {
    qunsetenv(PositionService::kNoSystemServiceVariable);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quillmark-test-bus");
    EXPECT_EQ(call("isLocationServiceEnabled").value, EncodableValue(false));
    EXPECT_EQ(call("getCurrentPosition").code, "service-off");
    EncodableMap arguments = logSource(fixturePath());
    arguments[EncodableValue("source")] = EncodableValue("auto");
    EXPECT_EQ(call("getCurrentPosition", arguments).kind, Outcome::success);
    qputenv(PositionService::kNoSystemServiceVariable, "1");
}

TEST_F(Geolocation, ALogIsReplayedFromItsFirstFix) {
    ASSERT_TRUE(QFile::exists(fixturePath())) << fixturePath().toStdString();
    EXPECT_EQ(call("isLocationServiceEnabled", logSource(fixturePath())).value,
              EncodableValue(true));
    EXPECT_EQ(call("checkPermission", logSource(fixturePath())).value,
              EncodableValue("whileInUse"));
    const Outcome fix = call("getCurrentPosition", logSource(fixturePath()));
    ASSERT_EQ(fix.kind, Outcome::success) << fix.code;
    // 23° 44.0560' N, 90° 23.6400' E, an HDOP of 0.8: twice the dilution times the range error
    // (the radius that holds about 95 % of the fixes).
    EXPECT_NEAR(member(fix.value, "latitude")->as<double>(), 23 + 44.0560 / 60, 1e-9);
    EXPECT_NEAR(member(fix.value, "longitude")->as<double>(), 90 + 23.6400 / 60, 1e-9);
    ASSERT_NE(member(fix.value, "accuracy"), nullptr);
    EXPECT_NEAR(member(fix.value, "accuracy")->as<double>(), 2 * 0.8 * kNmeaRangeError, 1e-9);
    EXPECT_EQ(member(fix.value, "source")->as<std::string>(), "nmea");
    const Outcome last = call("getLastKnownPosition", logSource(fixturePath()));
    ASSERT_FALSE(last.value.isNull());
    EXPECT_NEAR(member(last.value, "latitude")->as<double>(), 23 + 44.0560 / 60, 1e-9);
}

// A surveyor replays a log of any day: yesterday's, one from years ago, one across midnight.
// Each gives its fixes with the log's own dates and times, one moment after another at the
// log's pace to its last, whatever today is.
TEST_F(Geolocation, ALogOfAnyDayGivesItsFixesWithTheirOwnDates) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto utc = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    struct Case {
        const char* name;
        nmea_log::Log log;
    };
    const Case cases[] = {
        {"yesterday", {nmea_log::yesterdayAt(4, 30, 0)}},
        {"yesterday, GGA before RMC",
         {nmea_log::yesterdayAt(9, 15, 20), 3, 22.3569, 91.7832, 1.2, true}},
        {"years ago", {utc(2009, 6, 15, 4, 30, 0), 3, -33.8568, 151.2153, 0.9}},
        {"a leap day", {utc(2024, 2, 29, 12, 0, 0), 2, 24.3636, 88.6241, 0.7}},
        {"the last second of yesterday", {nmea_log::yesterdayAt(23, 59, 59), 2, 23.0, -0.5, 0.8}},
        {"the last second of a year", {utc(2026, 12, 31, 23, 59, 59), 2, 23.81, 90.41, 0.8}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("day%1.nmea").arg(++n));
        ASSERT_TRUE(nmea_log::write(path, c.log));
        // Every moment in turn, the last one too, and then the first again: a log that has
        // given its last fix starts over.
        for (int request = 0; request <= c.log.moments; ++request) {
            const int moment = request % c.log.moments;
            const Outcome fix = call("getCurrentPosition", logSource(path));
            ASSERT_EQ(fix.kind, Outcome::success) << fix.code << " at request " << request;
            EXPECT_NEAR(member(fix.value, "latitude")->as<double>(), c.log.latitude, 1e-6);
            EXPECT_NEAR(member(fix.value, "longitude")->as<double>(), c.log.longitude, 1e-6);
            ASSERT_NE(member(fix.value, "accuracy"), nullptr);
            EXPECT_NEAR(member(fix.value, "accuracy")->as<double>(),
                        2 * c.log.hdop * kNmeaRangeError, 1e-9);
            const QDateTime expected = c.log.start.addSecs(moment);
            const QDateTime told = QDateTime::fromMSecsSinceEpoch(
                member(fix.value, "timestamp")->as<int64_t>(), Qt::UTC);
            EXPECT_EQ(told, expected) << told.toString(Qt::ISODate).toStdString() << " for "
                                      << expected.toString(Qt::ISODate).toStdString();
        }
    }
}

// A receiver set to send GGA alone gives the time of day but never the date. Its log is replayed
// from its second moment (a dated sentence of the first may still come), each fix dated by the
// replay: near today, and a day later once the log's times pass midnight.
TEST_F(Geolocation, ALogOfTimeOnlySentencesIsReplayedWithDatesOfItsOwnPace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        nmea_log::Log log;
    };
    nmea_log::Log morning{nmea_log::yesterdayAt(4, 30, 0), 3, 23.7806, 90.2794, 0.9};
    nmea_log::Log midnight{nmea_log::yesterdayAt(23, 59, 58), 4, 22.8456, 89.5403, 1.1};
    nmea_log::Log sparse{QDateTime(QDate(2011, 3, 9), QTime(14, 0, 0), Qt::UTC), 6, 24.8949,
                         91.8687, 0.8};
    morning.rmcEvery = midnight.rmcEvery = 0;
    // The date only with every third moment: the replay keeps its own pace past the first.
    sparse.rmcEvery = 3;
    nmea_log::Log sparseGgaFirst = sparse;
    sparseGgaFirst.ggaFirst = true;
    const Case cases[] = {{"a morning", morning},
                          {"across midnight", midnight},
                          {"dates now and then", sparse},
                          {"dates now and then, after the GGA", sparseGgaFirst}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("gga%1.nmea").arg(++n));
        ASSERT_TRUE(nmea_log::write(path, c.log));
        QDateTime previous;
        for (int moment = 1; moment < c.log.moments; ++moment) {
            const Outcome fix = call("getCurrentPosition", logSource(path));
            ASSERT_EQ(fix.kind, Outcome::success) << fix.code << " at moment " << moment;
            EXPECT_NEAR(member(fix.value, "latitude")->as<double>(), c.log.latitude, 1e-6);
            EXPECT_NEAR(member(fix.value, "longitude")->as<double>(), c.log.longitude, 1e-6);
            EXPECT_NEAR(member(fix.value, "accuracy")->as<double>(),
                        2 * c.log.hdop * kNmeaRangeError, 1e-9);
            const QDateTime told = QDateTime::fromMSecsSinceEpoch(
                member(fix.value, "timestamp")->as<int64_t>(), Qt::UTC);
            EXPECT_EQ(told.time(), c.log.start.addSecs(moment).time());
            if (previous.isValid()) {
                EXPECT_EQ(previous.msecsTo(told), 1000) << told.toString(Qt::ISODate).toStdString();
            } else {
                EXPECT_LE(std::abs(told.secsTo(QDateTime::currentDateTimeUtc())), 12 * 3600)
                    << told.toString(Qt::ISODate).toStdString();
            }
            previous = told;
        }
    }
}

// A log replayed at whatever hour the test runs: its times of day placed before, after and at
// the clock's own, on today's date, yesterday's and one years ago, dated in every moment or in
// none. Each is asked for as the program asks, its last known position first and then the
// current one, and gives its fixes with its own place, accuracy and times, at its own pace.
TEST_F(Geolocation, ALogGivesItsFixesWhateverTheClockSays) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QTime clock = QTime(now.time().hour(), now.time().minute(), now.time().second());
    struct Shift {
        const char* name;
        int seconds;  // from the clock's time of day
    };
    const Shift shifts[] = {
        {"six hours before the clock", -6 * 3600},
        {"two seconds before", -2},
        {"at the clock", 0},
        {"two seconds after", 2},
        {"an hour after", 3600},
        {"half a day after", 12 * 3600},
    };
    struct Day {
        const char* name;
        QDate date;
        int rmcEvery;
    };
    const Day days[] = {
        {"today", now.date(), 1},
        {"yesterday", now.date().addDays(-1), 1},
        {"years ago", now.date().addYears(-9), 1},
        // GGA alone carries no date: one log for each time of day.
        {"no date", now.date(), 0},
    };
    // Every case is judged, also after one has failed.
    const auto replay = [&](const nmea_log::Log& log, const QString& path) {
        ASSERT_TRUE(nmea_log::write(path, log));
        const bool dated = log.rmcEvery > 0;
        QDateTime previous;
        // A log without dates gives its fixes from its second moment on.
        for (int moment = dated ? 0 : 1; moment < log.moments; ++moment) {
            const Outcome last = call("getLastKnownPosition", logSource(path));
            ASSERT_EQ(last.kind, Outcome::success);
            EXPECT_EQ(last.value.isNull(), previous.isNull()) << "at moment " << moment;
            const Outcome fix = call("getCurrentPosition", logSource(path));
            ASSERT_EQ(fix.kind, Outcome::success) << fix.code << " at moment " << moment;
            EXPECT_NEAR(member(fix.value, "latitude")->as<double>(), log.latitude, 1e-6);
            EXPECT_NEAR(member(fix.value, "longitude")->as<double>(), log.longitude, 1e-6);
            ASSERT_NE(member(fix.value, "accuracy"), nullptr);
            EXPECT_NEAR(member(fix.value, "accuracy")->as<double>(), 2 * log.hdop * kNmeaRangeError,
                        1e-9);
            const QDateTime told = QDateTime::fromMSecsSinceEpoch(
                member(fix.value, "timestamp")->as<int64_t>(), Qt::UTC);
            const QDateTime expected = log.start.addSecs(moment);
            if (dated) {
                EXPECT_EQ(told, expected) << told.toString(Qt::ISODate).toStdString();
            } else {
                EXPECT_EQ(told.time(), expected.time()) << told.toString(Qt::ISODate).toStdString();
                // Dated by the replay near the day it runs on.
                EXPECT_LE(std::abs(told.secsTo(now)), 12 * 3600 + 60)
                    << told.toString(Qt::ISODate).toStdString();
            }
            if (previous.isValid()) {
                EXPECT_EQ(previous.msecsTo(told), 1000) << told.toString(Qt::ISODate).toStdString();
            }
            previous = told;
        }
    };
    int n = 0;
    for (const Day& day : days) {
        for (const Shift& shift : shifts) {
            SCOPED_TRACE(std::string(day.name) + ", " + shift.name);
            nmea_log::Log log{QDateTime(day.date, clock.addSecs(shift.seconds), Qt::UTC),
                              day.rmcEvery > 0 ? 2 : 3, 22.0 + 0.1 * (n % 20), 89.0 + 0.05 * n,
                              0.6 + 0.1 * (n % 7)};
            log.rmcEvery = day.rmcEvery;
            replay(log, dir.filePath(QStringLiteral("clock%1.nmea").arg(++n)));
        }
    }
}

TEST(NmeaPositionSource, DatesATimeOnlySentenceByTheDayNearestTheClock) {
    const auto utc = [](int d, int h, int m, int s) {
        return QDateTime(QDate(2027, 1, d), QTime(h, m, s), Qt::UTC);
    };
    struct Case {
        QTime time;
        QDateTime now;
        QDate day;
    };
    const Case cases[] = {
        {QTime(12, 0, 0), utc(10, 12, 0, 3), QDate(2027, 1, 10)},
        {QTime(23, 59, 59), utc(1, 0, 0, 1), QDate(2026, 12, 31)},  // sent before midnight
        {QTime(0, 0, 1), utc(10, 23, 59, 58), QDate(2027, 1, 11)},  // a receiver's clock ahead
        {QTime(4, 30, 0), utc(10, 16, 29, 0), QDate(2027, 1, 10)},
        {QTime(4, 30, 0), utc(10, 16, 31, 0), QDate(2027, 1, 11)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NmeaPositionSource::nearestDay(c.time, c.now), c.day)
            << c.time.toString().toStdString() << " at "
            << c.now.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(Geolocation, AutomaticTakesTheLogWhenTheDesktopHasNoService) {
    EncodableMap arguments = logSource(fixturePath());
    arguments[EncodableValue("source")] = EncodableValue("auto");
    EXPECT_EQ(call("isLocationServiceEnabled", arguments).value, EncodableValue(true));
    const Outcome fix = call("getCurrentPosition", arguments);
    ASSERT_EQ(fix.kind, Outcome::success) << fix.code;
    EXPECT_NEAR(member(fix.value, "latitude")->as<double>(), 23 + 44.0560 / 60, 1e-9);
}

TEST_F(Geolocation, SourcesThatCannotGiveAFixFail) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A log of noise has no fix to replay: the request ends at its time limit.
    const QString noise = dir.filePath("noise.nmea");
    {
        QFile file(noise);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300000, '$'));
    }
    EncodableMap noisy = logSource(noise);
    noisy[EncodableValue("timeLimit")] = EncodableValue(int32_t{1000});
    EXPECT_EQ(call("getCurrentPosition", noisy).code, "timeout");
    // A missing file and a device that is no serial port cannot be opened.
    EXPECT_EQ(call("getCurrentPosition", logSource(dir.filePath("missing.nmea"))).code, "failed");
    const Outcome port =
        call("getCurrentPosition", {{EncodableValue("source"), EncodableValue("serial")},
                                    {EncodableValue("device"), EncodableValue(noise.toStdString())},
                                    {EncodableValue("timeLimit"), EncodableValue(int32_t{1000})}});
    EXPECT_EQ(port.kind, Outcome::error);
    EXPECT_TRUE(port.code == "failed" || port.code == "timeout") << port.code;
}

// A receiver on a serial line, stood in for by a pseudo-terminal whose other end the test writes
// the receiver's sentences to, with noise between them.
TEST_F(Geolocation, AReceiverOnASerialLineGivesItsLiveFix) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString device = QString::fromLocal8Bit(ptsname(master));
    QFile log(fixturePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray sentences = log.readAll();
    EncodableMap serial{{EncodableValue("source"), EncodableValue("serial")},
                        {EncodableValue("device"), EncodableValue(device.toStdString())},
                        {EncodableValue("baud"), EncodableValue(int32_t{4800})},
                        {EncodableValue("timeLimit"), EncodableValue(int32_t{20000})}};
    EXPECT_EQ(call("isLocationServiceEnabled", serial).value, EncodableValue(true));
    // The receiver starts sending once the port is open: the first request opens it, and the
    // sentences written then reach it as a live line's would.
    Outcome outcome;
    MethodChannel caller(&hub.appSide(), GeolocationPlugin::kChannel);
    caller.invokeMethod(
        "getCurrentPosition", EncodableValue(serial),
        std::make_unique<MethodResultFunctions>(
            [&](const EncodableValue& v) {
                outcome.kind = Outcome::success;
                outcome.value = v;
            },
            [&](const std::string& code, const std::string&, const EncodableValue*) {
                outcome.kind = Outcome::error;
                outcome.code = code;
            },
            [&] { outcome.kind = Outcome::notImplemented; }));
    const QByteArray noise = QByteArray(300, 'Z') + "\r\n$GPGGA,bad*00\r\n";
    bool written = false;
    while (outcome.kind == Outcome::none) {
        while (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            task();
        }
        if (!written) {
            ASSERT_EQ(::write(master, noise.constData(), static_cast<size_t>(noise.size())),
                      noise.size());
            ASSERT_EQ(::write(master, sentences.constData(), static_cast<size_t>(sentences.size())),
                      sentences.size());
            written = true;
        }
        if (outcome.kind == Outcome::none)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ::close(master);
    ASSERT_EQ(outcome.kind, Outcome::success) << outcome.code;
    EXPECT_NEAR(member(outcome.value, "latitude")->as<double>(), 23 + 44.056 / 60, 1e-6);
    EXPECT_NEAR(member(outcome.value, "longitude")->as<double>(), 90 + 23.64 / 60, 1e-6);
    EXPECT_NEAR(member(outcome.value, "accuracy")->as<double>(), 2 * 0.8 * kNmeaRangeError, 1e-9);
}

// A receiver sending GGA alone, live: its fix comes from its second moment on, dated by the
// machine's clock, the day that puts the sentence's time nearest to now.
TEST_F(Geolocation, AReceiverSendingTimeOnlySentencesGivesItsLiveFix) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString device = QString::fromLocal8Bit(ptsname(master));
    nmea_log::Log live;
    live.start = QDateTime::currentDateTimeUtc().addSecs(-2);
    live.start.setTime(
        QTime(live.start.time().hour(), live.start.time().minute(), live.start.time().second()));
    live.rmcEvery = 0;
    const QByteArray sentences = nmea_log::text(live);
    EncodableMap serial{{EncodableValue("source"), EncodableValue("serial")},
                        {EncodableValue("device"), EncodableValue(device.toStdString())},
                        {EncodableValue("timeLimit"), EncodableValue(int32_t{20000})}};
    Outcome outcome;
    MethodChannel caller(&hub.appSide(), GeolocationPlugin::kChannel);
    caller.invokeMethod(
        "getCurrentPosition", EncodableValue(serial),
        std::make_unique<MethodResultFunctions>(
            [&](const EncodableValue& v) {
                outcome.kind = Outcome::success;
                outcome.value = v;
            },
            [&](const std::string& code, const std::string&, const EncodableValue*) {
                outcome.kind = Outcome::error;
                outcome.code = code;
            },
            [&] { outcome.kind = Outcome::notImplemented; }));
    bool written = false;
    while (outcome.kind == Outcome::none) {
        while (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            task();
        }
        if (!written) {
            ASSERT_EQ(::write(master, sentences.constData(), static_cast<size_t>(sentences.size())),
                      sentences.size());
            written = true;
        }
        if (outcome.kind == Outcome::none)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ::close(master);
    ASSERT_EQ(outcome.kind, Outcome::success) << outcome.code;
    EXPECT_NEAR(member(outcome.value, "latitude")->as<double>(), live.latitude, 1e-6);
    EXPECT_NEAR(member(outcome.value, "longitude")->as<double>(), live.longitude, 1e-6);
    const QDateTime told =
        QDateTime::fromMSecsSinceEpoch(member(outcome.value, "timestamp")->as<int64_t>(), Qt::UTC);
    // One of the later moments written, on the day nearest the clock.
    EXPECT_TRUE(told.time() == live.start.addSecs(1).time() ||
                told.time() == live.start.addSecs(2).time())
        << told.toString(Qt::ISODate).toStdString();
    EXPECT_LE(std::abs(told.secsTo(QDateTime::currentDateTimeUtc())), 12 * 3600)
        << told.toString(Qt::ISODate).toStdString();
}

TEST(NmeaPositionSource, ReadsTheReceiversOwnErrorFiguresFromGst) {
    struct Case {
        QByteArray body;
        std::optional<double> accuracy;
    };
    const Case cases[] = {
        {"GNGST,043000.00,0.5,0.02,0.01,45.0,0.012,0.009,0.030", 2 * 0.015},
        {"GPGST,043000,1.2,2.0,1.0,10.0,3.0,4.0,6.0", 10.0},
        {"GNGST,043000.00,0.5,0.02,0.01,45.0,,0.009,0.030", std::nullopt},
        {"GNGST,043000.00,0.5,0.02,0.01,45.0,-1,0.009,0.030", std::nullopt},
        {"GNGST,043000.00,0.5,0.02,0.01,45.0,nan,0.009,0.030", std::nullopt},
        {"GNGST,043000.00,0.5,0.02,0.01,45.0,1e9,0.009,0.030", std::nullopt},
        {"GNGST,436000.00,0.5,0.02,0.01,45.0,0.012,0.009,0.030", std::nullopt},
        {"GNGST,043000.00,0.5", std::nullopt},
        {"GNGGA,043000.00,0.5,0.02,0.01,45.0,0.012,0.009,0.030", std::nullopt},
    };
    for (const Case& c : cases) {
        const QByteArray line = sentence(c.body) + "\r\n";
        const auto gst = NmeaPositionSource::readGst(line.constData(), int(line.size()));
        ASSERT_EQ(gst.has_value(), c.accuracy.has_value()) << c.body.constData();
        if (gst) {
            EXPECT_NEAR(gst->accuracy, *c.accuracy, 1e-12) << c.body.constData();
            EXPECT_EQ(gst->time, QTime(4, 30, 0));
        }
    }
}

// A position sentence whose dilution field holds what belongs elsewhere (a fix quality of 1.5
// moves every field after it one place on, so the height's -46.0 stands where the dilution
// belongs) gives no accuracy: an accuracy is never negative.
TEST(NmeaPositionSource, AFieldOutOfPlaceGivesNoNegativeAccuracy) {
    class Reader : public NmeaPositionSource {
      public:
        using NmeaPositionSource::NmeaPositionSource;
        bool parse(const QByteArray& line, QGeoPositionInfo& info, bool& fix) {
            return parsePosInfoFromNmeaData(line.constData(), int(line.size()), &info, &fix);
        }
    };
    Reader reader(QNmeaPositionInfoSource::SimulationMode);
    reader.setUserEquivalentRangeError(5.1);
    struct Case {
        QByteArray body;
        std::optional<double> accuracy;
    };
    const Case cases[] = {
        {"GPGGA,043000.00,2344.0560,N,09023.6400,E,1,09,0.8,12.5,M,-46.0,M,,", 2 * 0.8 * 5.1},
        {"GPGGA,043001.00,2344.0561,N,09023.6401,E,1.5,M,-46.0,M,,", std::nullopt},
        {"GPGGA,043001.00,2344.0561,N,09023.6401,E,1,09,-0.8,12.5,M,-46.0,M,,", std::nullopt},
    };
    for (const Case& c : cases) {
        QGeoPositionInfo info;
        bool fix = false;
        ASSERT_TRUE(reader.parse(sentence(c.body) + "\r\n", info, fix)) << c.body.constData();
        ASSERT_EQ(info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy), c.accuracy.has_value())
            << c.body.constData();
        if (c.accuracy) {
            EXPECT_NEAR(info.attribute(QGeoPositionInfo::HorizontalAccuracy), *c.accuracy, 1e-9);
        }
    }
}

// An RTK receiver's log: its GST figures give the accuracy, before its GGA or after it.
TEST_F(Geolocation, AReceiversGstFiguresGiveTheAccuracyWhicheverComesFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray rmc =
        sentence("GNRMC,043000.00,A,2344.0560,N,09023.6400,E,0.0,0.0,311226,,,D");
    const QByteArray gga =
        sentence("GNGGA,043000.00,2344.0560,N,09023.6400,E,4,18,0.6,12.5,M,-46.0,M,1.0,0001");
    const QByteArray gst = sentence("GNGST,043000.00,0.5,0.02,0.01,45.0,0.012,0.009,0.030");
    const QByteArray next =
        sentence("GNRMC,043001.00,A,2344.0560,N,09023.6400,E,0.0,0.0,311226,,,D");
    const QList<QByteArray> orders[] = {{rmc, gga, gst, next}, {rmc, gst, gga, next}};
    int n = 0;
    for (const QList<QByteArray>& order : orders) {
        const QString path = dir.filePath(QStringLiteral("rtk%1.nmea").arg(++n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QByteArray& line : order) file.write(line + "\r\n");
        file.close();
        const Outcome fix = call("getCurrentPosition", logSource(path));
        ASSERT_EQ(fix.kind, Outcome::success) << fix.code;
        ASSERT_NE(member(fix.value, "accuracy"), nullptr);
        EXPECT_NEAR(member(fix.value, "accuracy")->as<double>(), 0.03, 1e-9) << n;
    }
}

TEST(GeolocationArguments, ReadTheChoiceAndKeepDefaultsForWhatIsWrong) {
    const auto choice = GeolocationPlugin::choiceOf(
        EncodableValue(EncodableMap{{EncodableValue("source"), EncodableValue("serial")},
                                    {EncodableValue("device"), EncodableValue("/dev/ttyUSB0")},
                                    {EncodableValue("baud"), EncodableValue(int32_t{115200})}}));
    EXPECT_EQ(choice.mode, PositionSourceChoice::Mode::serial);
    EXPECT_EQ(choice.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(choice.baud, 115200);
    const auto odd = GeolocationPlugin::choiceOf(
        EncodableValue(EncodableMap{{EncodableValue("source"), EncodableValue("bluetooth")},
                                    {EncodableValue("baud"), EncodableValue(int32_t{-3})}}));
    EXPECT_EQ(odd.mode, PositionSourceChoice::Mode::automatic);
    EXPECT_EQ(odd.baud, 9600);
    EXPECT_EQ(GeolocationPlugin::choiceOf(EncodableValue("x")).mode,
              PositionSourceChoice::Mode::automatic);
}
