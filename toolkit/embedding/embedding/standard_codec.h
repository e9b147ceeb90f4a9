#pragma once
// The standard message and method codecs, byte for byte as the UI toolkit documents them:
// little-endian, one type byte per value, variable-length sizes (< 254 in one byte, 254 + u16,
// 255 + u32) and typed lists aligned to their element size from the start of the message.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "embedding/encodable_value.h"

namespace quillmark::embedding {

// Cursor over an encoded message. Every read is bounds-checked; a failed read sets `failed`
// and returns zeros, so decoding never reads outside the buffer.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
    // Over a message that is the reader's to take apart: its first byte list of more than
    // kTakenListBytes keeps the message's own storage instead of being copied out of it, so that
    // a call carrying a file of hundreds of megabytes is not held twice while it is decoded.
    // Byte lists of more than 8 MiB, the size from which the program's blocks get pages of their
    // own: whoever decodes such a list keeps it (a map's preview, for the map's life), and copied
    // out, its message would be kept beside it as a spare buffer of the same size (up to 16 MiB)
    // for as long. Messages of smaller lists, tiles among them, still leave their buffers to
    // serve again.
    static constexpr size_t kTakenListBytes = size_t{8} << 20;
    explicit ByteReader(std::vector<uint8_t>& owned, size_t takenListBytes = kTakenListBytes)
        : data_(owned), owned_(&owned), takenListBytes_(takenListBytes) {}
    uint8_t readByte();
    bool readBytes(uint8_t* out, size_t n);
    // The next n bytes, in place (valid as long as the input); empty and failed if too few.
    std::span<const uint8_t> readSpan(size_t n);
    int32_t readInt32();
    int64_t readInt64();
    double readDouble();
    // Reads a variable-length size; fails when it would exceed the remaining bytes / element size.
    uint32_t readSize();
    void readAlignment(size_t alignment);
    // The next n bytes as a list of their own: the message's storage when the reader may take
    // it (see above), else a copy. Empty and failed if too few.
    std::vector<uint8_t> readByteList(size_t n);
    // Offset from the start of the message.
    size_t position() const { return base_ + pos_; }
    size_t remaining() const { return data_.size() - pos_; }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }

  private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool failed_ = false;
    // The message that may be taken; none once taken. The rest of the message is then read
    // from `rest_`, which starts `base_` bytes into the message (less than 8 bytes before the
    // taken list's end, so that alignments from the start of the message stay as they were).
    std::vector<uint8_t>* owned_ = nullptr;
    size_t takenListBytes_ = kTakenListBytes;
    std::vector<uint8_t> rest_;
    size_t base_ = 0;
};

// Appends to a buffer, or without one only counts what it would append (so that an encoder can
// size its buffer once: a buffer grown by doubling copies a large payload again and holds up to
// twice its size meanwhile).
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>* out) : out_(out) {}
    // Over values that are the writer's to use up: a byte run of more than
    // ByteReader::kTakenListBytes is copied in pieces, each piece's pages given back to the system
    // once copied, so that the value and the message are not both held whole. The values'
    // bytes read as zeros afterwards; they are only to be destroyed.
    void consumeLargeRuns() { consume_ = true; }
    void writeByte(uint8_t b) {
        if (out_ != nullptr) {
            out_->push_back(b);
        } else {
            ++counted_;
        }
    }
    void writeBytes(const uint8_t* data, size_t n) {
        if (out_ != nullptr && consume_ && n > ByteReader::kTakenListBytes) {
            writeConsuming(data, n);
        } else if (out_ != nullptr) {
            out_->insert(out_->end(), data, data + n);
        } else {
            counted_ += n;
        }
    }
    // The bytes written so far.
    size_t size() const { return out_ != nullptr ? out_->size() : counted_; }
    void writeInt32(int32_t v);
    void writeInt64(int64_t v);
    void writeDouble(double v);
    void writeSize(uint32_t size);
    void writeAlignment(size_t alignment);

  private:
    void writeConsuming(const uint8_t* data, size_t n);

    std::vector<uint8_t>* out_;
    size_t counted_ = 0;
    bool consume_ = false;
};

// Extension point for custom values (type bytes 128 and above). The default writes none.
class StandardCodecSerializer {
  public:
    virtual ~StandardCodecSerializer() = default;
    static const StandardCodecSerializer& instance();

    // Reads one value; returns nullopt and marks the reader failed on malformed input.
    std::optional<EncodableValue> readValue(ByteReader& reader) const;
    // Throws std::invalid_argument for a custom value this serializer cannot write.
    void writeValue(const EncodableValue& value, ByteWriter& writer) const;

  protected:
    virtual std::optional<EncodableValue> readValueOfType(uint8_t type, ByteReader& reader,
                                                          int depth) const;
    virtual void writeCustomValue(const CustomEncodableValue& value, ByteWriter& writer) const;
    // Reads one nested value; `depth` counts the containers around it. A custom type that holds
    // values reads them with depth + 1 so the nesting limit still holds.
    std::optional<EncodableValue> readValueAtDepth(ByteReader& reader, int depth) const;
};

// Nesting deeper than this is refused as malformed, so hostile input cannot exhaust the stack.
inline constexpr int kMaxCodecDepth = 256;

class StandardMessageCodec {
  public:
    static const StandardMessageCodec& instance(
        const StandardCodecSerializer* serializer = nullptr);
    explicit StandardMessageCodec(const StandardCodecSerializer* serializer);

    std::vector<uint8_t> encodeMessage(const EncodableValue& value) const;
    // nullopt for malformed input, including trailing bytes after the value.
    std::optional<EncodableValue> decodeMessage(std::span<const uint8_t> bytes) const;

    const StandardCodecSerializer& serializer() const { return *serializer_; }

  private:
    const StandardCodecSerializer* serializer_;
};

struct MethodCall {
    std::string method;
    EncodableValue arguments;  // null when the call carries none
};

// The outcome of decoding a reply envelope.
struct MethodResponse {
    enum class Kind { success, error, notImplemented } kind = Kind::notImplemented;
    EncodableValue value;  // success value, or error details
    std::string code;
    std::string message;  // empty when the envelope held null
};

// Spare buffers for large encoded messages. A message of megabytes written into a new buffer
// makes the system hand the process fresh pages (and take them back when it is freed), which
// costs more than writing it; the messenger gives a delivered message's buffer back here and the
// encoders take one again. Only buffers of 64 KiB to 16 MiB are kept, two at most, so the
// spares never hold more than 32 MiB. Safe from any thread.
class MessageBuffers {
  public:
    // An empty buffer whose capacity holds `size` bytes: a spare when one fits.
    static std::vector<uint8_t> take(size_t size);
    // Keeps `buffer` as a spare when it is of a size worth keeping and there is room.
    static void give(std::vector<uint8_t>&& buffer);

    static constexpr size_t kSmallest = size_t{64} << 10;
    static constexpr size_t kLargest = size_t{16} << 20;
    static constexpr size_t kSpares = 2;
};

// One argument of an encoded method call seen where it lies in the message, without decoding
// the call: a byte list's bytes in place, or a boolean.
struct PeekedArgument {
    enum class Kind { bytes, boolean, other } kind = Kind::other;
    std::span<const uint8_t> bytes;  // a byte list's contents, valid as long as the message
    bool boolean = false;
};

// The method name of an encoded call, and the value under the string `key` of its argument map,
// found by stepping over the encoded values before it (nothing is copied). Each is nullopt
// when the message does not hold it or holds a value of a custom type before it.
std::optional<std::string> peekMethodName(std::span<const uint8_t> message);
std::optional<PeekedArgument> peekMapArgument(std::span<const uint8_t> message,
                                              std::string_view key);

class StandardMethodCodec {
  public:
    static const StandardMethodCodec& instance(const StandardCodecSerializer* serializer = nullptr);
    explicit StandardMethodCodec(const StandardCodecSerializer* serializer);

    std::vector<uint8_t> encodeMethodCall(const MethodCall& call) const;
    // The same without first copying the arguments into a MethodCall.
    std::vector<uint8_t> encodeMethodCall(const std::string& method,
                                          const EncodableValue& arguments) const;
    // nullopt when the message is not a string method name followed by one value.
    std::optional<MethodCall> decodeMethodCall(std::span<const uint8_t> bytes) const;
    // The same over a message that is the decoder's to take apart: its first byte list of more
    // than `takenListBytes` keeps the message's storage (see ByteReader). The message is left
    // empty or as it was.
    std::optional<MethodCall> decodeMethodCallTaking(
        std::vector<uint8_t>& message, size_t takenListBytes = ByteReader::kTakenListBytes) const;

    std::vector<uint8_t> encodeSuccessEnvelope(const EncodableValue& result) const;
    // The same of a result that is the encoder's to use up (see ByteWriter::consumeLargeRuns):
    // an answer carrying tens of megabytes is not held twice while it is encoded. The result is
    // left empty.
    std::vector<uint8_t> encodeSuccessEnvelopeConsuming(EncodableValue&& result) const;
    std::vector<uint8_t> encodeErrorEnvelope(const std::string& code, const std::string& message,
                                             const EncodableValue* details) const;
    // Empty input means "not implemented"; malformed input gives nullopt.
    std::optional<MethodResponse> decodeResponseEnvelope(std::span<const uint8_t> bytes) const;
    // The same over an envelope that is the decoder's to take apart: its first byte list of
    // more than `takenListBytes` keeps the envelope's storage (a map's preview is tens of
    // megabytes). The envelope is left empty or as it was.
    std::optional<MethodResponse> decodeResponseEnvelopeTaking(
        std::vector<uint8_t>& bytes, size_t takenListBytes = ByteReader::kTakenListBytes) const;

  private:
    StandardMessageCodec messageCodec_;
};

}  // namespace quillmark::embedding
