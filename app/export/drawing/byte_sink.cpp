/*
 * Appends a stream of bytes to a file or to an array in memory behind one interface, with
 * overwriting of earlier bytes. In the file sink, `position_` counts the bytes added, pending ones
 * included, so it runs ahead of the file until a flush empties `buffer_`. Overwriting therefore
 * flushes first and seeks back to `position_` afterwards. A file has to be ended with `close()`,
 * because the destructor leaves pending bytes unwritten.
 */
#include "export/drawing/byte_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quillmark::drawing_export {

namespace {
constexpr std::size_t kFlushAbove = 1048576;
}

void ByteSink::add(const std::string& latin1Text) {
    add(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(latin1Text.data()),
                                      latin1Text.size()));
}

FileByteSink::FileByteSink(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) fail("open");
}

FileByteSink::~FileByteSink() {
    if (file_) std::fclose(file_);
}

void FileByteSink::fail(const char* what) {
    // `errno` is read before the message is built, since the string work could change it.
    const int code = errno;
    throw std::runtime_error(std::string("file ") + what + " failed: " + std::strerror(code));
}

void FileByteSink::writeRaw(std::span<const std::uint8_t> bytes) {
    if (!file_) throw std::runtime_error("file write failed: the file is closed");
    // The closed check comes first, so even an empty write throws on a closed file.
    if (bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("write");
}

void FileByteSink::add(std::span<const std::uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    position_ += static_cast<std::int64_t>(bytes.size());
    // The whole span is buffered before the test, so one large add goes out as a single block;
    // exactly 1,048,576 pending bytes still wait.
    if (buffer_.size() > kFlushAbove) flush();
}

void FileByteSink::flush() {
    if (buffer_.empty()) return;
    writeRaw(buffer_);
    buffer_.clear();
}

void FileByteSink::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
    flush();
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) fail("seek");
    writeRaw(bytes);
    // Without this seek the next flush would land just after the overwritten bytes instead of at
    // the end.
    if (fseeko(file_, static_cast<off_t>(position_), SEEK_SET) != 0) fail("seek");
}

void FileByteSink::close() {
    if (!file_) return;
    try {
        flush();
    } catch (...) {
        std::fclose(file_);
        file_ = nullptr;
        throw;
    }
    const bool failed = std::fflush(file_) != 0 || std::ferror(file_) != 0;
    const bool closeFailed = std::fclose(file_) != 0;
    file_ = nullptr;
    if (failed || closeFailed) fail("close");
}

// At least one byte of capacity is kept, because doubling 0 in `add` would never end.
MemoryByteSink::MemoryByteSink(std::size_t capacity) : data_(std::max<std::size_t>(capacity, 1)) {}

void MemoryByteSink::add(std::span<const std::uint8_t> bytes) {
    if (length_ + bytes.size() > data_.size()) {
        // Doubling repeats until the bytes fit: with capacity 65,536, length 60,000 and 80,000 new
        // bytes, it passes 131,072 and stops at 262,144.
        std::size_t capacity = data_.size();
        while (capacity < length_ + bytes.size()) capacity *= 2;
        std::vector<std::uint8_t> grown(capacity);
        std::copy_n(data_.begin(), length_, grown.begin());
        data_.swap(grown);
    }
    std::copy(bytes.begin(), bytes.end(), data_.begin() + static_cast<std::ptrdiff_t>(length_));
    length_ += bytes.size();
}

void MemoryByteSink::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
    // Only bytes already added can be overwritten; the spare capacity past `length_` is out of
    // range, and a write cannot extend the data.
    if (offset < 0 || static_cast<std::size_t>(offset) + bytes.size() > length_) {
        throw std::out_of_range("write outside the written bytes");
    }
    std::copy(bytes.begin(), bytes.end(), data_.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace quillmark::drawing_export
