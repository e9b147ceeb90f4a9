#pragma once
// NMEA logs a test writes for itself: a receiver's RMC and GGA sentences, one moment a second from
// a given UTC date and time, with valid checksums. A log dated by the test (yesterday by the clock,
// years ago, across midnight) keeps the tests of the replay from depending on the day they run.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <cmath>
#include <cstdlib>

namespace quillmark::nmea_log {

// "$body*hh" with the XOR of the body's bytes.
inline QByteArray sentence(const QByteArray& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

// Degrees as NMEA writes them: whole degrees, then minutes with four decimals, and the hemisphere.
inline QByteArray angle(double degrees, int degreeDigits, char positive, char negative) {
    const double a = std::fabs(degrees);
    int whole = static_cast<int>(std::floor(a));
    long long tenThousandths = std::llround((a - whole) * 60 * 10000);
    if (tenThousandths >= 60 * 10000) {
        ++whole;
        tenThousandths -= 60 * 10000;
    }
    const QByteArray minutes = QByteArray::number(tenThousandths / 10000).rightJustified(2, '0') +
                               "." +
                               QByteArray::number(tenThousandths % 10000).rightJustified(4, '0');
    return QByteArray::number(whole).rightJustified(degreeDigits, '0') + minutes + "," +
           (degrees < 0 ? negative : positive);
}

struct Log {
    QDateTime start;  // UTC, whole seconds
    int moments = 3;
    double latitude = 23 + 44.0560 / 60;
    double longitude = 90 + 23.6400 / 60;
    double hdop = 0.8;
    bool ggaFirst = false;  // some receivers send the GGA of a moment before its RMC
    // An RMC, which carries the date, with every n-th moment (the n-th, the 2n-th...); 0: GGA
    // alone, which has the time of day but no date.
    int rmcEvery = 1;
};

inline QByteArray text(const Log& log) {
    QByteArray out;
    for (int i = 0; i < log.moments; ++i) {
        const QDateTime at = log.start.toUTC().addSecs(i);
        const QByteArray time = at.time().toString(QStringLiteral("HHmmss")).toLatin1() + ".00";
        const QByteArray date = at.date().toString(QStringLiteral("ddMMyy")).toLatin1();
        const QByteArray lat = angle(log.latitude, 2, 'N', 'S');
        const QByteArray lon = angle(log.longitude, 3, 'E', 'W');
        const QByteArray rmc =
            sentence("GPRMC," + time + ",A," + lat + "," + lon + ",0.0,0.0," + date + ",,,A");
        const QByteArray gga = sentence("GPGGA," + time + "," + lat + "," + lon + ",1,09," +
                                        QByteArray::number(log.hdop, 'f', 1) + ",12.5,M,-46.0,M,,");
        if (log.rmcEvery <= 0 || (i + 1) % log.rmcEvery != 0)
            out += gga + "\r\n";
        else
            out += log.ggaFirst ? gga + "\r\n" + rmc + "\r\n" : rmc + "\r\n" + gga + "\r\n";
    }
    return out;
}

inline bool write(const QString& path, const Log& log) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text(log);
    return file.write(bytes) == bytes.size() && file.flush();
}

// Yesterday by the machine's clock, at the given UTC time of day.
inline QDateTime yesterdayAt(int hour, int minute, int second) {
    return QDateTime(QDateTime::currentDateTimeUtc().date().addDays(-1),
                     QTime(hour, minute, second), Qt::UTC);
}

}  // namespace quillmark::nmea_log
