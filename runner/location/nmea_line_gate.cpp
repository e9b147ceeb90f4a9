#include "runner/location/nmea_line_gate.h"

#include <algorithm>
#include <cstring>

namespace quillmark::runner {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

NmeaLineGate::NmeaLineGate(QIODevice* source, QObject* parent)
    : QIODevice(parent), source_(source) {
    if (source_) {
        connect(source_, &QIODevice::readyRead, this, &NmeaLineGate::sourceReady);
        connect(source_, &QIODevice::readChannelFinished, this, [this] {
            sourceEnded_ = true;
            sourceReady();
            emit readChannelFinished();
        });
    }
}

bool NmeaLineGate::acceptSentence(const QByteArray& line) {
    if (line.size() < 6 || line.size() > kMaxSentence) return false;
    if (line.front() != '$' && line.front() != '!') return false;
    const qsizetype star = line.lastIndexOf('*');
    // The checksum is the last thing on the line: two hex digits after the star.
    if (star < 1 || star != line.size() - 3) return false;
    unsigned sum = 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c > 0x7E) return false;
        if (i < star) {
            if (c == '*' || c == '$' || c == '!') return false;
            sum ^= c;
        }
    }
    const int high = hexValue(line[star + 1]);
    const int low = hexValue(line[star + 2]);
    if (high < 0 || low < 0) return false;
    return static_cast<unsigned>(high * 16 + low) == sum;
}

void NmeaLineGate::endLine() {
    if (!overlong_ && !partial_.isEmpty()) {
        if (acceptSentence(partial_)) {
            held_.append(partial_);
            held_.append("\r\n", 2);
            ++accepted_;
        } else {
            ++rejected_;
        }
    } else if (overlong_) {
        ++rejected_;
    }
    partial_.clear();
    overlong_ = false;
}

void NmeaLineGate::take(const char* bytes, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            endLine();
            continue;
        }
        if (overlong_) continue;
        if (partial_.size() >= kMaxSentence) {
            // Too long for a sentence: dropped up to the next line break, not kept.
            overlong_ = true;
            partial_.clear();
            continue;
        }
        partial_.append(c);
    }
}

bool NmeaLineGate::pull() {
    if (!source_ || sourceEnded_) return false;
    const std::uint64_t before = accepted_;
    char chunk[kReadChunk];
    // One chunk makes at most twice its size of held sentences (a short sentence gains a line
    // break), so the held bytes stay within their bound; the next read waits until the reader
    // has taken them. A source that gives nothing but noise is read a limited amount at a time.
    qint64 read = 0;
    while (held_.size() <= kMaxHeld - 2 * kReadChunk && read < kPullLimit) {
        const qint64 got = source_->read(chunk, static_cast<qint64>(sizeof(chunk)));
        if (got < 0) {
            sourceEnded_ = true;
            break;
        }
        if (got == 0) {
            // A file at its end stays there; a serial line waits for its next bytes.
            if (!source_->isSequential() && source_->atEnd()) sourceEnded_ = true;
            break;
        }
        read += got;
        take(chunk, static_cast<qsizetype>(got));
    }
    if (sourceEnded_) endLine();
    // Noise stopped at the read limit with more waiting: the rest is read on the next turn, as
    // a source with a bounded buffer tells no more readiness until it is drained.
    if (read >= kPullLimit && !sourceEnded_ && source_->bytesAvailable() > 0 && !morePending_) {
        morePending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                morePending_ = false;
                sourceReady();
            },
            Qt::QueuedConnection);
    }
    return accepted_ != before;
}

void NmeaLineGate::sourceReady() {
    if (pull() && isOpen()) emit readyRead();
}

qint64 NmeaLineGate::bytesAvailable() const {
    if (held_.isEmpty()) const_cast<NmeaLineGate*>(this)->pull();
    return held_.size() + QIODevice::bytesAvailable();
}

bool NmeaLineGate::canReadLine() const {
    if (held_.isEmpty()) const_cast<NmeaLineGate*>(this)->pull();
    return held_.contains('\n') || QIODevice::canReadLine();
}

bool NmeaLineGate::atEnd() const {
    return bytesAvailable() == 0 && (sourceEnded_ || !source_);
}

bool NmeaLineGate::exhausted() const {
    return held_.isEmpty() && (sourceEnded_ || !source_);
}

qint64 NmeaLineGate::readData(char* data, qint64 maxSize) {
    if (held_.isEmpty()) pull();
    if (held_.isEmpty()) return (sourceEnded_ || !source_) ? -1 : 0;
    const qsizetype n = std::min<qsizetype>(held_.size(), static_cast<qsizetype>(maxSize));
    std::memcpy(data, held_.constData(), static_cast<std::size_t>(n));
    held_.remove(0, n);
    return n;
}

qint64 NmeaLineGate::readLineData(char* data, qint64 maxSize) {
    if (held_.isEmpty()) pull();
    if (held_.isEmpty()) return (sourceEnded_ || !source_) ? -1 : 0;
    const qsizetype end = held_.indexOf('\n');
    qsizetype n = end < 0 ? held_.size() : end + 1;
    n = std::min<qsizetype>(n, static_cast<qsizetype>(maxSize));
    std::memcpy(data, held_.constData(), static_cast<std::size_t>(n));
    held_.remove(0, n);
    return n;
}

}  // namespace quillmark::runner
