#pragma once
// Where the streaming image writers put their bytes: a file written through a large buffer, with
// one seek-back write for a header field, or a growable array in memory.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace quillmark::drawing_export {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Appends the bytes (copied; the caller may reuse its buffer).
    virtual void add(std::span<const std::uint8_t> bytes) = 0;
    // Writes bytes over earlier ones at `offset` without moving the position.
    virtual void writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) = 0;
    // The count of bytes added so far: the offset of the next byte.
    virtual std::int64_t position() const = 0;

    void add(const std::string& latin1Text);
};

// A file opened for writing (created or truncated). Bytes are gathered and written in blocks of
// just over 1 MiB. A failing file operation throws std::runtime_error with the system's text.
class FileByteSink final : public ByteSink {
  public:
    explicit FileByteSink(const std::string& path);
    ~FileByteSink() override;
    FileByteSink(const FileByteSink&) = delete;
    FileByteSink& operator=(const FileByteSink&) = delete;

    void add(std::span<const std::uint8_t> bytes) override;
    using ByteSink::add;
    void writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override;
    std::int64_t position() const override { return position_; }
    // Writes the pending bytes.
    void flush();
    // Flushes and closes the file; safe to call again (a closed sink does nothing). The file is
    // closed even when the last write fails; that failure is thrown after.
    void close();
    bool isOpen() const { return file_ != nullptr; }

  private:
    void writeRaw(std::span<const std::uint8_t> bytes);
    [[noreturn]] void fail(const char* what);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t position_ = 0;
};

// A growable array: first capacity 65,536 bytes, doubled as needed.
class MemoryByteSink final : public ByteSink {
  public:
    explicit MemoryByteSink(std::size_t capacity = 65536);
    void add(std::span<const std::uint8_t> bytes) override;
    using ByteSink::add;
    void writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override;
    std::int64_t position() const override { return static_cast<std::int64_t>(length_); }
    // The bytes added so far.
    std::span<const std::uint8_t> bytes() const { return {data_.data(), length_}; }
    std::size_t capacity() const { return data_.size(); }

  private:
    std::vector<std::uint8_t> data_;
    std::size_t length_ = 0;
};

}  // namespace quillmark::drawing_export
