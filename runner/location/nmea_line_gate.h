#pragma once
// What a GNSS receiver or a recorded log sends is outside input: a cable with the wrong speed
// gives endless noise without a line break, a log may be any file. The gate stands between that
// source and Qt's NMEA reader and hands on only whole sentences that look like NMEA: a '$' or
// '!', printable ASCII, at most kMaxSentence characters, and a checksum that matches. A longer
// run of bytes is dropped up to its next line break without being kept, and the gate holds at
// most kMaxHeld bytes of accepted sentences: while they wait, it reads no more from its source.

#include <QByteArray>
#include <QIODevice>
#include <QPointer>
#include <cstdint>

namespace quillmark::runner {

class NmeaLineGate : public QIODevice {
  public:
    // NMEA 0183 allows 82 characters with the line break; some receivers run a little over.
    static constexpr qsizetype kMaxSentence = 120;
    static constexpr qsizetype kMaxHeld = 16 * 1024;
    // How much is read from the source at one time.
    static constexpr qsizetype kReadChunk = 4096;
    // How much is read from the source for one request of the reader at most.
    static constexpr qint64 kPullLimit = 64 * 1024;

    // Reads `source`, which must be open for reading and outlive the gate or be its child.
    explicit NmeaLineGate(QIODevice* source, QObject* parent = nullptr);

    // The gate is a stream: its source is read as the reader asks.
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool canReadLine() const override;
    bool atEnd() const override;

    // Whether the sentence (without its line break) passes: the shape and the checksum.
    static bool acceptSentence(const QByteArray& line);

    // Counts for diagnostics and tests.
    std::uint64_t accepted() const { return accepted_; }
    std::uint64_t rejected() const { return rejected_; }
    // The source has ended (a file read to its end) and nothing is held.
    bool exhausted() const;

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    // A whole held line at once, rather than byte by byte.
    qint64 readLineData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    // Reads from the source while room is left; returns whether anything was accepted.
    bool pull();
    void take(const char* bytes, qsizetype size);
    void endLine();
    void sourceReady();

    QPointer<QIODevice> source_;
    QByteArray held_;     // accepted sentences, each ended by "\r\n"
    QByteArray partial_;  // the line being read, at most kMaxSentence bytes
    bool overlong_ = false;
    bool sourceEnded_ = false;
    bool morePending_ = false;
    std::uint64_t accepted_ = 0;
    std::uint64_t rejected_ = 0;
};

}  // namespace quillmark::runner
