#pragma once
// Qt's NMEA source with the accuracy a surveying receiver reports itself. Qt takes a fix's
// accuracy from the dilution of precision times a range error guessed for the receiver, which
// for an RTK receiver (centimetres) reads as metres. A receiver that sends GST sentences gives
// the standard deviations of its latitude and longitude errors: where they come, the accuracy is
// taken from them (twice their root sum square, the radius of about 95 % of the fixes, as the
// dilution-based figure is), for the sentences of the same moment whichever comes first.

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

    // The time of the last sentence read that carried a fix. The reader reads a moment ahead of
    // the one it gives, so a log read to its end has given its last fix only once the last known
    // position has this time.
    QTime lastFixReadTime() const { return lastFixRead_; }

  protected:
    bool parsePosInfoFromNmeaData(const char* data, int size, QGeoPositionInfo* posInfo,
                                  bool* hasFix) override;

  private:
    std::optional<ErrorEstimate> lastGst_;
    QTime lastFixRead_;
};

}  // namespace quillmark::runner
