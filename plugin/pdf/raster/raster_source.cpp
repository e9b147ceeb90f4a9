/*
 * Gives every reader the same bounded random-access read over a document's bytes, whether they lie
 * in the caller's memory, come through a callback, or come from another source that is patched or
 * extended. The wrapping sources share ownership of the one beneath, so layers can be stacked and
 * several readers can use one base. Two adapters sit on top and add a current position: the Qt
 * device answers -1 when a read fails, while the qpdf input throws.
 */
#include "plugin/pdf/raster/raster_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace qmrk_raster {

namespace {

class MemorySource final : public ByteSource {
  public:
    MemorySource(const void* data, size_t size)
        : data_(static_cast<const char*>(data)), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t position, char* out, size_t length) override {
        // Testing position first keeps the unsigned subtraction from wrapping. With 100 bytes, a
        // read of 20 at 90 is refused because 20 > 10, while an empty read at 100 succeeds.
        if (position > size_ || length > size_ - position) return false;
        // An empty document may come with a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (length > 0) std::memcpy(out, data_ + position, length);
        return true;
    }

  private:
    const char* data_;
    size_t size_;
};

// The parsers read a few hundred bytes at a time, mostly close to each other; whole blocks keep
// the number of callbacks (each a system call in the plug-in) small. Large reads (stream data)
// go straight to the callback.
class CallbackSource final : public ByteSource {
  public:
    // The struct is copied, but what its param points to is not, so that must outlive this source.
    explicit CallbackSource(const qmrk_raster_file_access& access) : access_(access) {}
    uint64_t size() const override { return access_.length; }

    bool read(uint64_t position, char* out, size_t length) override {
        const uint64_t total = access_.length;
        if (position > total || length > total - position) return false;
        // Bypassing the cache also keeps one long stream from pushing out the small blocks in use.
        if (length >= kBlockSize) return fetch(position, out, length);
        // One pass per block touched: 100 bytes at 65500 take 36 from the block at 0 and 64 from
        // the block at 65536. If a later block fails, `out` is already partly filled, so its
        // content counts only when the answer is true.
        while (length > 0) {
            Block* block = blockFor(position);
            if (block == nullptr) return false;
            const size_t offset = static_cast<size_t>(position - block->start);
            const size_t piece = std::min(length, block->bytes.size() - offset);
            std::memcpy(out, block->bytes.data() + offset, piece);
            out += piece;
            position += piece;
            length -= piece;
        }
        return true;
    }

  private:
    // The cache holds at most four blocks of 64 KiB, 256 KiB per source.
    static constexpr size_t kBlockSize = 64 * 1024;
    static constexpr size_t kBlocks = 4;

    struct Block {
        uint64_t start = 0;
        std::vector<char> bytes;
        uint64_t lastUse = 0;
    };

    // The casts lose nothing, because callers have checked the range against a 32-bit document
    // length. Only an answer of exactly 1 counts as success.
    bool fetch(uint64_t position, char* out, size_t length) {
        if (length == 0) return true;
        return access_.read_block(access_.param, static_cast<unsigned long>(position),
                                  reinterpret_cast<unsigned char*>(out),
                                  static_cast<unsigned long>(length)) == 1;
    }

    // Answers the cached block that covers `position`, loading it over the least recently used one
    // if needed; position 70000 belongs to the block starting at 65536. The pointer holds only
    // until the next call, which may refill that block. Callers pass a position inside the
    // document, so a block is never empty on success.
    Block* blockFor(uint64_t position) {
        const uint64_t start = position - position % kBlockSize;
        ++clock_;
        for (Block& block : blocks_) {
            if (!block.bytes.empty() && block.start == start) {
                block.lastUse = clock_;
                return &block;
            }
        }
        // Unused blocks have lastUse 0 and the clock starts at 1, so they are filled before a
        // loaded block is replaced.
        Block* victim = &blocks_[0];
        for (Block& block : blocks_) {
            if (block.lastUse < victim->lastUse) victim = &block;
        }
        // The last block is cut at the document's end: with 70000 bytes, the one at 65536 holds
        // 4464.
        const size_t length =
            static_cast<size_t>(std::min<uint64_t>(kBlockSize, access_.length - start));
        victim->bytes.assign(length, 0);
        if (!fetch(start, victim->bytes.data(), length)) {
            // The old bytes are already overwritten while `start` still names the old block.
            // Emptying it stops a later lookup from matching, and lastUse 0 makes it the first to
            // be reused.
            victim->bytes.clear();
            victim->lastUse = 0;
            return nullptr;
        }
        victim->start = start;
        victim->lastUse = clock_;
        return victim;
    }

    qmrk_raster_file_access access_;
    Block blocks_[kBlocks];
    uint64_t clock_ = 0;
};

// Reads through another source with one byte changed.
class PatchedSource final : public ByteSource {
  public:
    PatchedSource(std::shared_ptr<ByteSource> inner, uint64_t at, char value)
        : inner_(std::move(inner)), at_(at), value_(value) {}
    uint64_t size() const override { return inner_->size(); }
    bool read(uint64_t position, char* out, size_t length) override {
        if (!inner_->read(position, out, length)) return false;
        // Changes the caller's copy only, and only if the read covers the byte: with at_ 20, a
        // read of 10 bytes from 15 alters out[5]. The first test keeps the subtraction from
        // wrapping.
        if (at_ >= position && at_ - position < length) out[at_ - position] = value_;
        return true;
    }

  private:
    std::shared_ptr<ByteSource> inner_;
    uint64_t at_;
    char value_;
};

// Reads another source and then pieces of its own as one run of bytes.
class AppendedSource final : public ByteSource {
  public:
    AppendedSource(std::shared_ptr<ByteSource> base, std::vector<std::string> pieces)
        : base_(std::move(base)), baseSize_(base_->size()), pieces_(std::move(pieces)) {
        size_ = baseSize_;
        for (const std::string& piece : pieces_) size_ += piece.size();
    }
    uint64_t size() const override { return size_; }
    // A read may span the base and several pieces. With a base of 100 bytes and pieces of 10 and
    // 20, reading 18 at 95 takes 5 from the base, 10 from the first piece and 3 from the second.
    // Empty pieces are passed over, since no position lies before their end.
    bool read(uint64_t position, char* out, size_t length) override {
        if (position > size_ || length > size_ - position) return false;
        if (position < baseSize_) {
            const auto first =
                static_cast<size_t>(std::min<uint64_t>(length, baseSize_ - position));
            if (!base_->read(position, out, first)) return false;
            out += first;
            position += first;
            length -= first;
        }
        uint64_t start = baseSize_;
        for (const std::string& piece : pieces_) {
            if (length == 0) break;
            const uint64_t end = start + piece.size();
            if (position < end) {
                const auto offset = static_cast<size_t>(position - start);
                const size_t part = std::min(length, piece.size() - offset);
                std::memcpy(out, piece.data() + offset, part);
                out += part;
                position += part;
                length -= part;
            }
            start = end;
        }
        return length == 0;
    }

  private:
    // Must stay declared before baseSize_: members are initialized in declaration order, and
    // baseSize_ is obtained by calling base_.
    std::shared_ptr<ByteSource> base_;
    uint64_t baseSize_;
    std::vector<std::string> pieces_;
    uint64_t size_ = 0;
};

}  // namespace

std::shared_ptr<ByteSource> appendedSource(std::shared_ptr<ByteSource> base,
                                           std::vector<std::string> pieces) {
    return std::make_shared<AppendedSource>(std::move(base), std::move(pieces));
}

std::shared_ptr<ByteSource> rendererSource(std::shared_ptr<ByteSource> source) {
    // The linearization dictionary is the first object and lies within the first 1024 bytes.
    static constexpr char kKey[] = "/Linearized";
    const size_t head = static_cast<size_t>(std::min<uint64_t>(1024, source->size()));
    std::string bytes(head, '\0');
    // An empty or unreadable head is no error here; the source is handed on unchanged and its
    // reader meets the failure itself.
    if (head == 0 || !source->read(0, bytes.data(), head)) return source;
    const size_t at = bytes.find(kKey);
    if (at == std::string::npos) return source;
    // "/linearized" is a name of its own (names are case-sensitive), which readers ignore.
    return std::make_shared<PatchedSource>(std::move(source), at + 1, 'l');
}

std::shared_ptr<ByteSource> memorySource(const void* data, size_t size) {
    return std::make_shared<MemorySource>(data, size);
}

std::shared_ptr<ByteSource> callbackSource(const qmrk_raster_file_access& access) {
    return std::make_shared<CallbackSource>(access);
}

SourceDevice::SourceDevice(std::shared_ptr<ByteSource> source) : source_(std::move(source)) {
    // Unbuffered keeps QIODevice from holding a second copy of data that the source may already
    // cache.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 SourceDevice::size() const {
    return static_cast<qint64>(source_->size());
}

// Reads from pos(), which QIODevice itself advances, and clips at the end: at 990 of 1000 bytes, a
// request for 64 yields 10.
qint64 SourceDevice::readData(char* data, qint64 maxSize) {
    const qint64 at = pos();
    const qint64 total = size();
    if (at >= total || maxSize <= 0) return 0;
    const qint64 length = std::min(maxSize, total - at);
    return source_->read(static_cast<uint64_t>(at), data, static_cast<size_t>(length)) ? length
                                                                                       : -1;
}

SourceInput::SourceInput(std::shared_ptr<ByteSource> source) : source_(std::move(source)) {}

// Any whence other than SEEK_CUR and SEEK_END counts from the start. A target past the end is
// accepted and the next read gives 0 bytes; a negative one throws before the position changes.
void SourceInput::seek(qpdf_offset_t offset, int whence) {
    qpdf_offset_t target = offset;
    if (whence == SEEK_CUR) {
        target = position_ + offset;
    } else if (whence == SEEK_END) {
        target = static_cast<qpdf_offset_t>(source_->size()) + offset;
    }
    if (target < 0) throw std::runtime_error("seek before the start of the document");
    position_ = target;
}

size_t SourceInput::read(char* buffer, size_t length) {
    // qpdf's base class reports this field as the start of the last read, so it is set even when
    // nothing is read.
    last_offset = position_;
    const auto total = static_cast<qpdf_offset_t>(source_->size());
    if (position_ >= total || length == 0) return 0;
    const size_t count = static_cast<size_t>(
        std::min<qpdf_offset_t>(static_cast<qpdf_offset_t>(length), total - position_));
    if (!source_->read(static_cast<uint64_t>(position_), buffer, count)) {
        throw std::runtime_error("the document could not be read");
    }
    position_ += static_cast<qpdf_offset_t>(count);
    return count;
}

// Only steps back; the character is ignored because the source's bytes never change.
void SourceInput::unreadCh(char) {
    if (position_ > 0) --position_;
}

// Finds the next end of line from the current position; answers where it starts and leaves
// the position after every \r and \n that follow.
qpdf_offset_t SourceInput::findAndSkipNextEOL() {
    char buffer[4096];
    for (;;) {
        // Taken before read(), which moves position_ past the whole buffer.
        const qpdf_offset_t start = position_;
        const size_t count = read(buffer, sizeof buffer);
        // Without a further line end, the answer and the position are both the end of the
        // document.
        if (count == 0) return position_;
        for (size_t i = 0; i < count; ++i) {
            if (buffer[i] != '\r' && buffer[i] != '\n') continue;
            const qpdf_offset_t eol = start + static_cast<qpdf_offset_t>(i);
            size_t j = i;
            while (j < count && (buffer[j] == '\r' || buffer[j] == '\n')) ++j;
            // For "ab\r\n\ncd" read from 0, i is 2 and j is 5: the answer is 2 and the next read
            // starts at "c".
            position_ = start + static_cast<qpdf_offset_t>(j);
            if (j == count) {
                // The run of line ends may go on past this buffer.
                char ch = 0;
                // Continues from the buffer's end one byte at a time and puts back the first byte
                // that is not a line end.
                while (read(&ch, 1) == 1) {
                    if (ch != '\r' && ch != '\n') {
                        unreadCh(ch);
                        break;
                    }
                }
            }
            return eol;
        }
    }
}

}  // namespace qmrk_raster
