#pragma once
// Qt's NMEA source with the accuracy a surveying receiver reports itself. Qt takes a fix's
// accuracy from the dilution of precision times a range error guessed for the receiver, which
// for an RTK receiver (centimetres) reads as metres. A receiver that sends GST sentences gives
// the standard deviations of its latitude and longitude errors: where they come, the accuracy is
// taken from them (twice their root sum square, the radius of about 95 % of the fixes, as the
// dilution-based figure is), for the sentences of the same moment whichever comes first.
//
// Qt takes a fix only with its date, which only some sentences carry (RMC, ZDA): a receiver set
// to send GGA alone, or its log, would never give a fix. Once such a stream has gone a whole
// moment without any dated sentence, its time-only sentences are dated here: a receiver's by the
// clock (the day that puts the sentence's time nearest to now), a replayed log's from the day the
// replay starts on, a day later each time its times pass midnight (and so are its dated sentences
// that come later). A stream that carries dates from its first moment keeps Qt's own handling.

#include <QDate>
#include <QDateTime>
#include <QNmeaPositionInfoSource>
#include <QTime>
#include <optional>

namespace quillmark::runner {

class NmeaPositionSource : public QNmeaPositionInfoSource {
  public:
    using QNmeaPositionInfoSource::QNmeaPositionInfoSource;

    // The GST sentence's time and horizontal accuracy (metres); none for any other sentence
    // or a GST without both error figures.
    struct ErrorEstimate {
        QTime time;
        double accuracy = 0;
    };
    static std::optional<ErrorEstimate> readGst(const char* data, int size);

    // The day a time-only sentence read at `now` was sent on: the one that puts `time` nearest
    // to `now`.
    static QDate nearestDay(QTime time, const QDateTime& now);

    // The time of the last sentence read that carried a fix. The reader reads a moment ahead of
    // the one it gives, so a log read to its end has given its last fix only once the last known
    // position has this time.
    QTime lastFixReadTime() const { return lastFixRead_; }

  protected:
    bool parsePosInfoFromNmeaData(const char* data, int size, QGeoPositionInfo* posInfo,
                                  bool* hasFix) override;

  private:
    void dateTimeOnly(QGeoPositionInfo* posInfo);
    // The day of a replay's sentence of `time`, from the day the replay started on.
    QDate replayDayOf(QTime time);

    std::optional<ErrorEstimate> lastGst_;
    QTime lastFixRead_;
    bool sawDate_ = false;
    QTime firstUndated_;            // the time of the stream's first time-only sentence
    bool pastFirstMoment_ = false;  // a time-only sentence of another moment has come since
    QDate replayDay_;               // the day a replay's time-only sentences are given
    QTime replayLast_;
};

}  // namespace quillmark::runner
