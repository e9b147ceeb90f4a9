#include "runner/location/nmea_source.h"

#include <QByteArray>
#include <QDateTime>
#include <QGeoPositionInfo>
#include <QList>
#include <cmath>
#include <cstdlib>

namespace quillmark::runner {

namespace {

// The largest error figure taken as a measurement; beyond it the sentence is noise.
constexpr double kLargestError = 100000;

std::optional<double> errorFigure(const QByteArray& field) {
    if (field.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = field.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > kLargestError) return std::nullopt;
    return value;
}

// "hhmmss" with an optional fraction.
QTime nmeaTime(const QByteArray& field) {
    if (field.size() < 6) return {};
    bool okH = false;
    bool okM = false;
    bool okS = false;
    const int h = field.mid(0, 2).toInt(&okH);
    const int m = field.mid(2, 2).toInt(&okM);
    const double s = field.mid(4).toDouble(&okS);
    if (!okH || !okM || !okS || !std::isfinite(s) || s < 0 || s >= 60) return {};
    const int ms = static_cast<int>(std::lround((s - std::floor(s)) * 1000));
    return QTime(h, m, static_cast<int>(std::floor(s)), std::min(ms, 999));
}

}  // namespace

std::optional<NmeaPositionSource::ErrorEstimate> NmeaPositionSource::readGst(const char* data,
                                                                             int size) {
    if (!data || size < 7) return std::nullopt;
    QByteArray line(data, size);
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r')) line.chop(1);
    // "$xxGST," where xx names the satellite system.
    if (line.size() < 7 || line[0] != '$' || line.mid(3, 4) != "GST,") return std::nullopt;
    if (const qsizetype star = line.indexOf('*'); star >= 0) line.truncate(star);
    const QList<QByteArray> fields = line.split(',');
    // $xxGST, time, rms, major, minor, orientation, latitude error, longitude error, height error
    if (fields.size() < 8) return std::nullopt;
    const QTime time = nmeaTime(fields[1]);
    const auto lat = errorFigure(fields[6]);
    const auto lon = errorFigure(fields[7]);
    if (!time.isValid() || !lat || !lon) return std::nullopt;
    return ErrorEstimate{time, 2 * std::hypot(*lat, *lon)};
}

QDate NmeaPositionSource::nearestDay(QTime time, const QDateTime& now) {
    const QDateTime utc = now.toUTC();
    QDate best = utc.date();
    qint64 bestGap = -1;
    for (int shift = -1; shift <= 1; ++shift) {
        const QDate day = utc.date().addDays(shift);
        const qint64 gap = std::abs(utc.msecsTo(QDateTime(day, time, Qt::UTC)));
        if (bestGap < 0 || gap < bestGap) {
            best = day;
            bestGap = gap;
        }
    }
    return best;
}

QDate NmeaPositionSource::replayDayOf(QTime time) {
    constexpr int kHalfDayMs = 12 * 60 * 60 * 1000;
    if (!replayDay_.isValid()) {
        replayDay_ = nearestDay(time, QDateTime::currentDateTimeUtc());
    } else if (replayLast_.isValid() && time.msecsTo(replayLast_) > kHalfDayMs) {
        // 23:59:59, then 00:00:00: the log has passed midnight.
        replayDay_ = replayDay_.addDays(1);
    }
    replayLast_ = time;
    return replayDay_;
}

void NmeaPositionSource::dateTimeOnly(QGeoPositionInfo* posInfo) {
    const QDateTime stamp = posInfo->timestamp();
    const QTime time = stamp.time();
    if (!time.isValid()) return;
    const bool replay = updateMode() == SimulationMode;
    if (replay && replayDay_.isValid()) {
        // A replay that has dated its moments itself keeps to its own days, also where a dated
        // sentence comes later: its date would put the replay's moments out of order, and the
        // reader drops moments that seem to go back in time.
        posInfo->setTimestamp(QDateTime(replayDayOf(time), time, Qt::UTC));
        return;
    }
    if (stamp.date().isValid()) {
        sawDate_ = true;
        return;
    }
    if (sawDate_) return;
    if (!firstUndated_.isValid()) firstUndated_ = time;
    if (time != firstUndated_) pastFirstMoment_ = true;
    // Within the first moment a dated sentence of the same moment may still come.
    if (!pastFirstMoment_) return;
    const QDate day =
        replay ? replayDayOf(time) : nearestDay(time, QDateTime::currentDateTimeUtc());
    posInfo->setTimestamp(QDateTime(day, time, Qt::UTC));
}

bool NmeaPositionSource::parsePosInfoFromNmeaData(const char* data, int size,
                                                  QGeoPositionInfo* posInfo, bool* hasFix) {
    if (const auto gst = readGst(data, size)) {
        // Only the time and the accuracy: merged into the fix of the same moment.
        QGeoPositionInfo info;
        info.setTimestamp(QDateTime(QDate(), gst->time, Qt::UTC));
        info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, gst->accuracy);
        *posInfo = info;
        *hasFix = false;
        lastGst_ = gst;
        return true;
    }
    if (!QNmeaPositionInfoSource::parsePosInfoFromNmeaData(data, size, posInfo, hasFix))
        return false;
    // The reader scales a sentence's dilution of precision into an accuracy as it stands: a
    // damaged or misplaced field (a negative height where the dilution belongs) would give a
    // negative or endless length. An accuracy is a finite length, never negative; none is better.
    for (const auto attribute :
         {QGeoPositionInfo::HorizontalAccuracy, QGeoPositionInfo::VerticalAccuracy}) {
        if (!posInfo->hasAttribute(attribute)) continue;
        const double value = posInfo->attribute(attribute);
        if (!std::isfinite(value) || value < 0) posInfo->removeAttribute(attribute);
    }
    dateTimeOnly(posInfo);
    if (*hasFix && posInfo->coordinate().isValid() && posInfo->timestamp().time().isValid())
        lastFixRead_ = posInfo->timestamp().time();
    // A position sentence after the GST of its moment keeps the receiver's own figure.
    if (lastGst_ && posInfo->timestamp().time() == lastGst_->time &&
        posInfo->hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        posInfo->setAttribute(QGeoPositionInfo::HorizontalAccuracy, lastGst_->accuracy);
    return true;
}

}  // namespace quillmark::runner
