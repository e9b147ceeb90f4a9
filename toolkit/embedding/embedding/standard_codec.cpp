/*
 * Turns values, method calls and replies into tagged bytes and back. Encoders write everything
 * twice, first into a counting ByteWriter and then into a buffer reserved at that size, so both
 * passes must produce the same bytes. Decoders draw on a ByteReader whose failure flag sticks:
 * after a bad read, later reads give zero or nothing and the decoder returns nullopt. Sizes are
 * checked against the remaining input before memory is allocated for them. The taking and
 * consuming variants reuse or release the storage of large byte lists, and the peek functions walk
 * a call without building its values.
 */
#include "embedding/standard_codec.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace quillmark::embedding {

namespace {

// The tag byte in front of each value. These numbers are the wire format, so changing one breaks
// the exchange with the other side.
enum Type : uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kLargeInt = 5,  // legacy: the integer's text; read as a string, never written
    kFloat64 = 6,
    kString = 7,
    kUInt8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
    kFloat32List = 14,
};

// Generic lists reserve at most this many elements up front: each nested list may claim the
// whole remaining input, and reserving that much at every level would multiply memory use.
constexpr size_t kMaxListReserve = 1024;

// Copies with memcpy because p may have no particular alignment; reading through a cast pointer
// would be undefined behaviour.
template <typename T>
T fromLittleEndian(const uint8_t* p) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::endian::native == std::endian::little) {
        T v;
        std::memcpy(&v, p, sizeof(T));
        return v;
    } else {
        uint8_t tmp[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) tmp[i] = p[sizeof(T) - 1 - i];
        T v;
        std::memcpy(&v, tmp, sizeof(T));
        return v;
    }
}

template <typename T>
void appendLittleEndian(ByteWriter& writer, T v) {
    uint8_t tmp[sizeof(T)];
    std::memcpy(tmp, &v, sizeof(T));
    if constexpr (std::endian::native != std::endian::little) std::reverse(tmp, tmp + sizeof(T));
    writer.writeBytes(tmp, sizeof(T));
}

// Reads a count, padding up to the element's alignment and then the raw elements. With the tag of
// an int64 list at position 0 and a count of 3 at position 1, the reader stands at 2, skips 6
// bytes and takes the elements from 8 to 31.
template <typename T>
std::optional<EncodableValue> readTypedList(ByteReader& reader, size_t alignment) {
    // readSize() vouches for one byte per element only: 100 doubles pass it with 100 bytes left
    // but need 800, hence the second check below. That product is formed in 64 bits so that it
    // cannot wrap.
    const uint32_t count = reader.readSize();
    if (alignment > 1) reader.readAlignment(alignment);
    if (reader.failed()) return std::nullopt;
    // The declared size must fit in what is left before anything is allocated.
    if (static_cast<uint64_t>(count) * sizeof(T) > reader.remaining()) return std::nullopt;
    // Byte lists go through readByteList(), which can hand over the message's own storage instead
    // of copying.
    if constexpr (sizeof(T) == 1) {
        std::vector<uint8_t> bytes = reader.readByteList(count);
        if (reader.failed()) return std::nullopt;
        return EncodableValue(std::move(bytes));
    }
    std::vector<T> list(count);
    if constexpr (std::endian::native == std::endian::little) {
        // An empty list may have a null data pointer, so nothing is read into it.
        if (count > 0 &&
            !reader.readBytes(reinterpret_cast<uint8_t*>(list.data()), count * sizeof(T))) {
            return std::nullopt;
        }
    } else {
        for (auto& element : list) {
            uint8_t tmp[sizeof(T)];
            if (!reader.readBytes(tmp, sizeof(T))) return std::nullopt;
            element = fromLittleEndian<T>(tmp);
        }
    }
    return EncodableValue(std::move(list));
}

// The mirror of readTypedList(): count, zero padding, then little-endian elements. The two must
// agree on the alignment for each tag.
template <typename T>
void writeTypedList(const std::vector<T>& list, ByteWriter& writer, size_t alignment) {
    if (list.size() > std::numeric_limits<uint32_t>::max()) {
        throw std::invalid_argument("list too long for the standard codec");
    }
    writer.writeSize(static_cast<uint32_t>(list.size()));
    if (alignment > 1) writer.writeAlignment(alignment);
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
        if (!list.empty()) {
            writer.writeBytes(reinterpret_cast<const uint8_t*>(list.data()),
                              list.size() * sizeof(T));
        }
    } else {
        for (const T& element : list) appendLittleEndian(writer, element);
    }
}

// The wire holds 32-bit sizes. Without the check the cast would drop the high bits, and a length
// of 4294967301 would be written as 5.
void writeSizeChecked(ByteWriter& writer, size_t size) {
    if (size > std::numeric_limits<uint32_t>::max()) {
        throw std::invalid_argument("value too long for the standard codec");
    }
    writer.writeSize(static_cast<uint32_t>(size));
}

}  // namespace

// ---- ByteReader ----

uint8_t ByteReader::readByte() {
    // The 0 returned on failure is also the kNull tag, so a caller has to ask failed() before it
    // believes the byte.
    if (failed_ || pos_ >= data_.size()) {
        failed_ = true;
        return 0;
    }
    return data_[pos_++];
}

bool ByteReader::readBytes(uint8_t* out, size_t n) {
    // Compared with what is left rather than by adding n to pos_, since that sum could wrap for a
    // huge n.
    if (failed_ || n > remaining()) {
        failed_ = true;
        return false;
    }
    if (n > 0) std::memcpy(out, data_.data() + pos_, n);
    pos_ += n;
    return true;
}

// The view points into the reader's current storage. It must be used before readByteList() takes
// that storage over, and while the message itself lives.
std::span<const uint8_t> ByteReader::readSpan(size_t n) {
    if (failed_ || n > remaining()) {
        failed_ = true;
        return {};
    }
    const auto view = data_.subspan(pos_, n);
    pos_ += n;
    return view;
}

std::vector<uint8_t> ByteReader::readByteList(size_t n) {
    if (failed_ || n > remaining()) {
        failed_ = true;
        return {};
    }
    // A reader without an owned message copies, and so does one whose list is no longer than the
    // threshold. After one list has been taken owned_ is null, so later lists in the same message
    // are copied too.
    if (owned_ == nullptr || n <= takenListBytes_) {
        // Copied once, without first zero-filling the list.
        const auto view = data_.subspan(pos_, n);
        pos_ += n;
        return std::vector<uint8_t>(view.begin(), view.end());
    }
    // What follows the list (a few small values in practice) moves to a buffer of its own, at
    // the same offset modulo 8; then the list slides to the front of the message's storage.
    const size_t end = base_ + pos_ + n;
    const size_t pad = end % 8;
    const auto tail = data_.subspan(pos_ + n);
    rest_.assign(pad, 0);
    // The tail is a view into the message, so it has to be copied before the slide overwrites it
    // and the resize cuts it off.
    rest_.insert(rest_.end(), tail.begin(), tail.end());
    std::vector<uint8_t>& message = *owned_;
    // Source and target overlap whenever the list is longer than the bytes before it, so memcpy
    // would not do.
    std::memmove(message.data(), message.data() + pos_, n);
    // Shrinking does not reallocate, so the list keeps the message's storage and its full
    // capacity.
    message.resize(n);
    std::vector<uint8_t> list = std::move(message);
    message.clear();
    // The caller's vector is empty now; from here on reads come from rest_, which the reader owns.
    owned_ = nullptr;
    data_ = rest_;
    pos_ = pad;
    base_ = end - pad;
    return list;
}

int32_t ByteReader::readInt32() {
    uint8_t b[4];
    if (!readBytes(b, sizeof b)) return 0;
    return fromLittleEndian<int32_t>(b);
}

// Takes the eight bytes where they stand; a single int64 is not padded, unlike the elements of an
// int64 list.
int64_t ByteReader::readInt64() {
    uint8_t b[8];
    if (!readBytes(b, sizeof b)) return 0;
    return fromLittleEndian<int64_t>(b);
}

// Skips no padding itself, so the caller must call readAlignment(8) first.
double ByteReader::readDouble() {
    uint8_t b[8];
    if (!readBytes(b, sizeof b)) return 0;
    return fromLittleEndian<double>(b);
}

// Sizes below 254 take one byte. 254 announces two more bytes and 255 four more, so 300 arrives as
// 254, 44, 1.
uint32_t ByteReader::readSize() {
    const uint8_t first = readByte();
    uint32_t size = first;
    if (first == 254) {
        uint8_t b[2];
        if (!readBytes(b, sizeof b)) return 0;
        size = fromLittleEndian<uint16_t>(b);
    } else if (first == 255) {
        uint8_t b[4];
        if (!readBytes(b, sizeof b)) return 0;
        size = fromLittleEndian<uint32_t>(b);
    }
    // Every element takes at least one byte, so a size beyond the rest of the input is a lie.
    if (failed_ || size > remaining()) {
        failed_ = true;
        return 0;
    }
    return size;
}

void ByteReader::readAlignment(size_t alignment) {
    if (failed_ || alignment == 0) return;
    // Counted from the start of the message, even after a list was taken and the bytes lie in
    // rest_. At position 13 with alignment 8, mod is 5 and 3 bytes are skipped.
    const size_t mod = position() % alignment;
    if (mod == 0) return;
    const size_t skip = alignment - mod;
    if (skip > remaining()) {
        failed_ = true;
        return;
    }
    pos_ += skip;
}

// ---- ByteWriter ----

void ByteWriter::writeConsuming(const uint8_t* data, size_t n) {
    // The run is copied in pieces, and the source pages already copied go back to the kernel, so a
    // large answer is held twice for about one piece at a time. The source loses its content
    // although data points to const: the caller must own the value and must not read it
    // afterwards. The page size is asked for once, with 4096 as the fallback.
    static const uintptr_t page = [] {
        const long size = ::sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<uintptr_t>(size) : uintptr_t{4096};
    }();
    constexpr size_t kPiece = size_t{4} << 20;
    // Only whole pages strictly inside the run are given back: the allocator's own bookkeeping
    // before and after the run stays as it was.
    uintptr_t releasedTo = (reinterpret_cast<uintptr_t>(data) + page - 1) / page * page;
    for (size_t done = 0; done < n;) {
        const size_t piece = std::min(kPiece, n - done);
        // The copy must come before the release below, which discards the bytes. The buffer is
        // expected to have its capacity reserved already; growing it here would bring back the
        // double memory.
        out_->insert(out_->end(), data + done, data + done + piece);
        done += piece;
        // Rounded down, while the start was rounded up. With 4096-byte pages and a run at address
        // 10000, releasing starts at 12288 and, after the first piece of 4194304 bytes, reaches
        // 4202496; the partly copied page waits for the next round.
        const uintptr_t copiedTo = (reinterpret_cast<uintptr_t>(data) + done) / page * page;
        // A short run may not cover one whole page, and then copiedTo can lie below releasedTo;
        // the unsigned difference would be enormous.
        if (copiedTo > releasedTo) {
            ::madvise(reinterpret_cast<void*>(releasedTo), copiedTo - releasedTo, MADV_DONTNEED);
            releasedTo = copiedTo;
        }
    }
}

void ByteWriter::writeInt32(int32_t v) {
    appendLittleEndian(*this, v);
}

void ByteWriter::writeInt64(int64_t v) {
    appendLittleEndian(*this, v);
}

void ByteWriter::writeDouble(double v) {
    appendLittleEndian(*this, v);
}

// The lengths 254 and 255 use the two-byte form because those byte values are markers: 254 is
// written as 254, 254, 0, and 65536 as 255, 0, 0, 1, 0.
void ByteWriter::writeSize(uint32_t size) {
    if (size < 254) {
        writeByte(static_cast<uint8_t>(size));
    } else if (size <= 0xffff) {
        writeByte(254);
        appendLittleEndian(*this, static_cast<uint16_t>(size));
    } else {
        writeByte(255);
        appendLittleEndian(*this, size);
    }
}

void ByteWriter::writeAlignment(size_t alignment) {
    // Pads with zeros up to the next multiple of alignment, measured from the start of the output,
    // so that readAlignment() skips the same number of bytes.
    if (alignment == 0) return;
    const size_t mod = size() % alignment;
    if (mod == 0) return;
    // A null buffer means the counting pass, which must add the padding as well or the reserved
    // size would be too small.
    if (out_ != nullptr) {
        out_->insert(out_->end(), alignment - mod, uint8_t{0});
    } else {
        counted_ += alignment - mod;
    }
}

// ---- StandardCodecSerializer ----

const StandardCodecSerializer& StandardCodecSerializer::instance() {
    static const StandardCodecSerializer serializer;
    return serializer;
}

std::optional<EncodableValue> StandardCodecSerializer::readValue(ByteReader& reader) const {
    return readValueAtDepth(reader, 0);
}

// Each nested value comes through here, one level deeper than the list or map that holds it.
std::optional<EncodableValue> StandardCodecSerializer::readValueAtDepth(ByteReader& reader,
                                                                        int depth) const {
    const uint8_t type = reader.readByte();
    if (reader.failed()) return std::nullopt;
    auto value = readValueOfType(type, reader, depth);
    // An unknown tag or too deep a nesting yields nullopt without a failed read. Marking the
    // reader makes the failure stick for those who look only at failed().
    if (!value || reader.failed()) {
        reader.fail();
        return std::nullopt;
    }
    return value;
}

std::optional<EncodableValue> StandardCodecSerializer::readValueOfType(uint8_t type,
                                                                       ByteReader& reader,
                                                                       int depth) const {
    switch (type) {
        case kNull:
            return EncodableValue();
        case kTrue:
            return EncodableValue(true);
        case kFalse:
            return EncodableValue(false);
        case kInt32: {
            const int32_t v = reader.readInt32();
            if (reader.failed()) return std::nullopt;
            return EncodableValue(v);
        }
        case kInt64: {
            const int64_t v = reader.readInt64();
            if (reader.failed()) return std::nullopt;
            return EncodableValue(v);
        }
        case kFloat64: {
            // The padding follows the tag, so its length depends on where the tag stood in the
            // message.
            reader.readAlignment(8);
            const double v = reader.readDouble();
            if (reader.failed()) return std::nullopt;
            return EncodableValue(v);
        }
        case kLargeInt:
        case kString: {
            const uint32_t size = reader.readSize();
            // readSize() has already held the size against the remaining input, so the string
            // below allocates no more than the message contains.
            const std::span<const uint8_t> bytes = reader.readSpan(size);
            if (reader.failed()) return std::nullopt;
            return EncodableValue(
                std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        case kUInt8List:
            return readTypedList<uint8_t>(reader, 1);
        case kInt32List:
            return readTypedList<int32_t>(reader, 4);
        case kInt64List:
            return readTypedList<int64_t>(reader, 8);
        case kFloat64List:
            return readTypedList<double>(reader, 8);
        case kFloat32List:
            return readTypedList<float>(reader, 4);
        case kList: {
            // Each level costs stack frames, so the limit keeps deeply nested input from
            // overflowing the stack. Scalars at the limit are still read; a further list or map is
            // refused.
            if (depth >= kMaxCodecDepth) return std::nullopt;
            const uint32_t count = reader.readSize();
            if (reader.failed()) return std::nullopt;
            EncodableList list;
            // A list longer than the reserve grows as its elements really arrive.
            list.reserve(std::min<size_t>(count, kMaxListReserve));
            for (uint32_t i = 0; i < count; ++i) {
                auto element = readValueAtDepth(reader, depth + 1);
                if (!element) return std::nullopt;
                list.push_back(std::move(*element));
            }
            return EncodableValue(std::move(list));
        }
        case kMap: {
            if (depth >= kMaxCodecDepth) return std::nullopt;
            // Counts pairs, while readSize() checks for one byte each. A count of 10 with 12 bytes
            // left passes here and fails when a key or value runs out of input.
            const uint32_t count = reader.readSize();
            if (reader.failed()) return std::nullopt;
            EncodableMap map;
            for (uint32_t i = 0; i < count; ++i) {
                auto key = readValueAtDepth(reader, depth + 1);
                if (!key) return std::nullopt;
                auto value = readValueAtDepth(reader, depth + 1);
                if (!value) return std::nullopt;
                // A repeated key keeps the value written last, as a map literal would.
                map.insert_or_assign(std::move(*key), std::move(*value));
            }
            return EncodableValue(std::move(map));
        }
        default:
            return std::nullopt;
    }
}

// Picks the encoding by the type the value holds and writes the tag first; lists and maps recurse
// for their contents. It runs once to count and once to write, so a branch must not behave
// differently between the two.
void StandardCodecSerializer::writeValue(const EncodableValue& value, ByteWriter& writer) const {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                writer.writeByte(kNull);
            } else if constexpr (std::is_same_v<T, bool>) {
                writer.writeByte(v ? kTrue : kFalse);
            } else if constexpr (std::is_same_v<T, int32_t>) {
                writer.writeByte(kInt32);
                writer.writeInt32(v);
            } else if constexpr (std::is_same_v<T, int64_t>) {
                writer.writeByte(kInt64);
                writer.writeInt64(v);
            } else if constexpr (std::is_same_v<T, double>) {
                writer.writeByte(kFloat64);
                // A double at the start of a message has its tag at 0, seven zeros and its bytes
                // from 8 to 15. Behind a one-byte envelope flag there are six zeros and the double
                // still starts at 8.
                writer.writeAlignment(8);
                writer.writeDouble(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                writer.writeByte(kString);
                writeSizeChecked(writer, v.size());
                writer.writeBytes(reinterpret_cast<const uint8_t*>(v.data()), v.size());
            } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
                writer.writeByte(kUInt8List);
                writeTypedList(v, writer, 1);
            } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
                writer.writeByte(kInt32List);
                writeTypedList(v, writer, 4);
            } else if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
                writer.writeByte(kInt64List);
                writeTypedList(v, writer, 8);
            } else if constexpr (std::is_same_v<T, std::vector<double>>) {
                writer.writeByte(kFloat64List);
                writeTypedList(v, writer, 8);
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                writer.writeByte(kFloat32List);
                writeTypedList(v, writer, 4);
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                writer.writeByte(kList);
                writeSizeChecked(writer, v.size());
                for (const auto& element : v) writeValue(element, writer);
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                writer.writeByte(kMap);
                writeSizeChecked(writer, v.size());
                // Key and value alternate without separators, which is the order readValueOfType()
                // expects.
                for (const auto& [key, element] : v) {
                    writeValue(key, writer);
                    writeValue(element, writer);
                }
            } else if constexpr (std::is_same_v<T, CustomEncodableValue>) {
                writeCustomValue(v, writer);
            } else {
                // The condition depends on T, so it fails the build only when a newly added kind
                // of value reaches this branch.
                static_assert(sizeof(T) == 0, "every kind of value needs an encoding");
            }
        },
        value.variant());
}

void StandardCodecSerializer::writeCustomValue(const CustomEncodableValue& /*value*/,
                                               ByteWriter& /*writer*/) const {
    // Already thrown in the counting pass, so no message buffer has been taken by then.
    throw std::invalid_argument("the standard codec cannot write a custom value");
}

// ---- StandardMessageCodec ----

namespace {

// Keeps one codec per serializer for the rest of the process; each codec type has its own map and
// mutex. The key is the serializer's address, so a serializer passed here must live as long as its
// codec is used.
template <typename Codec>
const Codec& codecFor(const StandardCodecSerializer* serializer) {
    static std::mutex mutex;
    static std::map<const StandardCodecSerializer*, std::unique_ptr<Codec>> codecs;
    // Replaced before the lookup, so null and the default serializer share one codec.
    if (serializer == nullptr) serializer = &StandardCodecSerializer::instance();
    std::lock_guard lock(mutex);
    auto& slot = codecs[serializer];
    // Held by pointer, so the returned reference stays valid while the map gains entries.
    if (!slot) slot = std::make_unique<Codec>(serializer);
    return *slot;
}

}  // namespace

// ---- Encoding into a buffer of the message's size ----

namespace {

// Message buffers waiting for reuse, shared by all threads; spares may be touched only with mutex
// held.
struct SpareBuffers {
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> spares;
};

SpareBuffers& spareBuffers() {
    // Never destroyed: messages may be given back while the process ends.
    static SpareBuffers* buffers = new SpareBuffers;
    return *buffers;
}

}  // namespace

// Returns an empty vector whose capacity is at least size. Sizes outside kSmallest to kLargest
// bypass the spares and their lock.
std::vector<uint8_t> MessageBuffers::take(size_t size) {
    if (size >= kSmallest && size <= kLargest) {
        SpareBuffers& buffers = spareBuffers();
        std::lock_guard lock(buffers.mutex);
        // The smallest spare that holds the message.
        auto best = buffers.spares.end();
        for (auto it = buffers.spares.begin(); it != buffers.spares.end(); ++it) {
            // With spares of 8, 2 and 4 MiB and a message of 3 MiB, the 4 MiB one is picked and
            // the 8 MiB one stays for a larger message, provided these sizes are within the
            // limits.
            if (it->capacity() >= size &&
                (best == buffers.spares.end() || it->capacity() < best->capacity())) {
                best = it;
            }
        }
        if (best != buffers.spares.end()) {
            std::vector<uint8_t> taken = std::move(*best);
            buffers.spares.erase(best);
            // Drops the old message's bytes but keeps the capacity; the writer appends, so
            // leftovers would end up in front of the new message.
            taken.clear();
            return taken;
        }
    }
    std::vector<uint8_t> fresh;
    fresh.reserve(size);
    return fresh;
}

void MessageBuffers::give(std::vector<uint8_t>&& buffer) {
    // Judged by capacity, since that is the memory held. A buffer outside the limits is not moved
    // from and stays with the caller.
    if (buffer.capacity() < kSmallest || buffer.capacity() > kLargest) return;
    // Declared before the lock, so it is destroyed after the lock is released: freeing a large
    // buffer does not hold up other threads.
    std::vector<uint8_t> kept = std::move(buffer);
    SpareBuffers& buffers = spareBuffers();
    std::lock_guard lock(buffers.mutex);
    if (buffers.spares.size() < kSpares) {
        buffers.spares.push_back(std::move(kept));
        return;
    }
    // Full: the larger buffer is the one worth keeping; the smaller one is freed after the lock.
    auto smallest =
        std::min_element(buffers.spares.begin(), buffers.spares.end(),
                         [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    // After the swap kept holds the smaller buffer. On equal capacity nothing changes and the new
    // buffer is the one freed.
    if (smallest->capacity() < kept.capacity()) std::swap(*smallest, kept);
}

namespace {

// Runs `write` once counting and once into a buffer of the count's size.
template <typename Write>
std::vector<uint8_t> encodeSized(const Write& write) {
    // A writer without a buffer only adds up sizes. If write throws, it does so here, before a
    // spare buffer has been taken.
    ByteWriter counter(nullptr);
    write(counter);
    // Reserved at the exact size or more, so the second pass appends without reallocating and
    // copying.
    std::vector<uint8_t> out = MessageBuffers::take(counter.size());
    ByteWriter writer(&out);
    write(writer);
    return out;
}

}  // namespace

const StandardMessageCodec& StandardMessageCodec::instance(
    const StandardCodecSerializer* serializer) {
    return codecFor<StandardMessageCodec>(serializer);
}

StandardMessageCodec::StandardMessageCodec(const StandardCodecSerializer* serializer)
    : serializer_(serializer != nullptr ? serializer : &StandardCodecSerializer::instance()) {}

std::vector<uint8_t> StandardMessageCodec::encodeMessage(const EncodableValue& value) const {
    return encodeSized([&](ByteWriter& writer) { serializer_->writeValue(value, writer); });
}

std::optional<EncodableValue> StandardMessageCodec::decodeMessage(
    std::span<const uint8_t> bytes) const {
    ByteReader reader(bytes);
    auto value = serializer_->readValue(reader);
    // Bytes left over after the value make the whole message invalid.
    if (!value || reader.failed() || reader.remaining() != 0) return std::nullopt;
    return value;
}

// ---- Peeking into an encoded call ----

namespace {

// Steps over one standard value; false for a malformed or custom one.
bool skipValue(ByteReader& reader, int depth) {
    const uint8_t type = reader.readByte();
    // Values inside a list or map come in one level deeper, so nesting past the limit ends here
    // before the stack runs out.
    if (reader.failed() || depth > kMaxCodecDepth) return false;
    // Steps over a count, its padding and count elements of size bytes, in the layout that
    // writeTypedList() produces. Four doubles at an aligned position move the reader by 32 bytes.
    const auto skipTyped = [&reader](size_t size) {
        const uint32_t count = reader.readSize();
        if (size > 1) reader.readAlignment(size);
        if (reader.failed() || static_cast<uint64_t>(count) * size > reader.remaining()) {
            return false;
        }
        reader.readSpan(count * size);
        return !reader.failed();
    };
    switch (type) {
        case kNull:
        case kTrue:
        case kFalse:
            return true;
        case kInt32:
            reader.readInt32();
            return !reader.failed();
        case kInt64:
            reader.readInt64();
            return !reader.failed();
        case kFloat64:
            reader.readAlignment(8);
            reader.readDouble();
            return !reader.failed();
        // Strings, large integers and byte lists share one layout, a size followed by that many
        // unpadded bytes.
        case kLargeInt:
        case kString:
        case kUInt8List:
            return skipTyped(1);
        case kInt32List:
        case kFloat32List:
            return skipTyped(4);
        case kInt64List:
        case kFloat64List:
            return skipTyped(8);
        case kList: {
            const uint32_t count = reader.readSize();
            // If readSize() failed, count is 0 and the loop is skipped; the check after it reports
            // the failure.
            for (uint32_t i = 0; i < count && !reader.failed(); ++i) {
                if (!skipValue(reader, depth + 1)) return false;
            }
            return !reader.failed();
        }
        case kMap: {
            const uint32_t count = reader.readSize();
            for (uint32_t i = 0; i < count && !reader.failed(); ++i) {
                // One call for the key and one for its value, in that order.
                if (!skipValue(reader, depth + 1) || !skipValue(reader, depth + 1)) return false;
            }
            return !reader.failed();
        }
        default:
            return false;
    }
}

// The method name's text, with the reader left at the arguments.
std::optional<std::string_view> readMethodName(ByteReader& reader) {
    // The view returned points into the message and is valid as long as the message is.
    if (reader.readByte() != kString || reader.failed()) return std::nullopt;
    const uint32_t size = reader.readSize();
    const std::span<const uint8_t> name = reader.readSpan(size);
    if (reader.failed()) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(name.data()), name.size());
}

}  // namespace

std::optional<std::string> peekMethodName(std::span<const uint8_t> message) {
    ByteReader reader(message);
    const std::optional<std::string_view> name = readMethodName(reader);
    if (!name) return std::nullopt;
    // Copied, so the name may outlive the message.
    return std::string(*name);
}

std::optional<PeekedArgument> peekMapArgument(std::span<const uint8_t> message,
                                              std::string_view key) {
    // Expects a method name followed by a map, and walks the map until the key turns up. The
    // answer is nullopt when the arguments are no map, when the bytes before the match are
    // malformed or when the key is absent. A value that is neither a boolean nor a byte list is
    // returned with its kind as constructed.
    ByteReader reader(message);
    if (!readMethodName(reader) || reader.readByte() != kMap || reader.failed()) {
        return std::nullopt;
    }
    const uint32_t count = reader.readSize();
    for (uint32_t i = 0; i < count && !reader.failed(); ++i) {
        bool matches = false;
        // Remembered before the tag is read, so that a key of another type can be revisited from
        // its beginning.
        const size_t keyStart = reader.position();
        if (reader.readByte() == kString) {
            const uint32_t size = reader.readSize();
            const std::span<const uint8_t> text = reader.readSpan(size);
            matches =
                !reader.failed() &&
                std::string_view(reinterpret_cast<const char*>(text.data()), text.size()) == key;
        } else {
            // Not a string key: step over it from its start.
            reader = ByteReader(message);
            // skipValue() wants to read the tag itself, and that byte is already consumed. The new
            // reader still starts at the message's first byte, because padding inside the key is
            // measured from there.
            reader.readSpan(keyStart);
            // Keys and values of the argument map sit at depth 1, the level at which the full
            // decoder reads them.
            if (!skipValue(reader, 1)) return std::nullopt;
        }
        if (reader.failed()) return std::nullopt;
        if (!matches) {
            if (!skipValue(reader, 1)) return std::nullopt;
            continue;
        }
        PeekedArgument found;
        const uint8_t type = reader.readByte();
        if (type == kTrue || type == kFalse) {
            found.kind = PeekedArgument::Kind::boolean;
            found.boolean = type == kTrue;
        } else if (type == kUInt8List) {
            const uint32_t size = reader.readSize();
            // A view into the message, not a copy: the length of a large file can be judged
            // without allocating for it. It must not be used after the message is gone.
            found.bytes = reader.readSpan(size);
            if (reader.failed()) return std::nullopt;
            found.kind = PeekedArgument::Kind::bytes;
        }
        return found;
    }
    return std::nullopt;
}

// ---- StandardMethodCodec ----

const StandardMethodCodec& StandardMethodCodec::instance(
    const StandardCodecSerializer* serializer) {
    return codecFor<StandardMethodCodec>(serializer);
}

StandardMethodCodec::StandardMethodCodec(const StandardCodecSerializer* serializer)
    : messageCodec_(serializer) {}

std::vector<uint8_t> StandardMethodCodec::encodeMethodCall(const MethodCall& call) const {
    return encodeMethodCall(call.method, call.arguments);
}

std::vector<uint8_t> StandardMethodCodec::encodeMethodCall(const std::string& method,
                                                           const EncodableValue& arguments) const {
    const auto& serializer = messageCodec_.serializer();
    // Wrapped outside the lambda, so the name is copied once rather than in each pass.
    const EncodableValue name(method);
    // A call is two values back to back, with no flag or count around them.
    return encodeSized([&](ByteWriter& writer) {
        serializer.writeValue(name, writer);
        serializer.writeValue(arguments, writer);
    });
}

namespace {

// Shared by both ways of decoding; the reader's construction alone decides whether a large byte
// list is copied or taken. The name has to be a string and the arguments must end exactly where
// the message does.
std::optional<MethodCall> readMethodCall(ByteReader& reader,
                                         const StandardCodecSerializer& serializer) {
    auto name = serializer.readValue(reader);
    if (!name || !name->is<std::string>()) return std::nullopt;
    auto arguments = serializer.readValue(reader);
    if (!arguments || reader.failed() || reader.remaining() != 0) return std::nullopt;
    return MethodCall{std::move(name->as<std::string>()), std::move(*arguments)};
}

}  // namespace

std::optional<MethodCall> StandardMethodCodec::decodeMethodCall(
    std::span<const uint8_t> bytes) const {
    ByteReader reader(bytes);
    return readMethodCall(reader, messageCodec_.serializer());
}

std::optional<MethodCall> StandardMethodCodec::decodeMethodCallTaking(std::vector<uint8_t>& message,
                                                                      size_t takenListBytes) const {
    // May leave message empty, even when decoding fails after a list was taken, so the caller must
    // not read it again.
    ByteReader reader(message, takenListBytes);
    return readMethodCall(reader, messageCodec_.serializer());
}

std::vector<uint8_t> StandardMethodCodec::encodeSuccessEnvelopeConsuming(
    EncodableValue&& result) const {
    // Writes the same bytes as encodeSuccessEnvelope(), but spells out the two passes because only
    // the second may consume. Counting has to come first: once a large run has been consumed its
    // content is gone.
    ByteWriter counter(nullptr);
    counter.writeByte(0);
    messageCodec_.serializer().writeValue(result, counter);
    std::vector<uint8_t> out = MessageBuffers::take(counter.size());
    ByteWriter writer(&out);
    writer.consumeLargeRuns();
    writer.writeByte(0);
    messageCodec_.serializer().writeValue(result, writer);
    // The value's large runs may have lost their pages, so it is replaced by null before anyone
    // can read it, which also frees its memory.
    result = EncodableValue();
    return out;
}

std::vector<uint8_t> StandardMethodCodec::encodeSuccessEnvelope(
    const EncodableValue& result) const {
    return encodeSized([&](ByteWriter& writer) {
        // The flag 0 marks success and 1 an error. It counts towards the alignment of what
        // follows.
        writer.writeByte(0);
        messageCodec_.serializer().writeValue(result, writer);
    });
}

std::vector<uint8_t> StandardMethodCodec::encodeErrorEnvelope(const std::string& code,
                                                              const std::string& message,
                                                              const EncodableValue* details) const {
    const auto& serializer = messageCodec_.serializer();
    const EncodableValue codeValue(code);
    // An empty message travels as null; readResponseEnvelope() turns null back into an empty
    // string.
    const EncodableValue messageValue =
        message.empty() ? EncodableValue() : EncodableValue(message);
    const EncodableValue none;
    return encodeSized([&](ByteWriter& writer) {
        writer.writeByte(1);
        serializer.writeValue(codeValue, writer);
        serializer.writeValue(messageValue, writer);
        // Null details are written as a null value, because the reader expects three values after
        // the flag. Both sides of the choice are existing objects, so large details are not
        // copied.
        serializer.writeValue(details != nullptr ? *details : none, writer);
    });
}

namespace {

std::optional<MethodResponse> readResponseEnvelope(ByteReader& reader,
                                                   const StandardCodecSerializer& serializer) {
    MethodResponse response;
    const uint8_t flag = reader.readByte();
    if (flag == 0) {
        auto value = serializer.readValue(reader);
        if (!value) return std::nullopt;
        response.kind = MethodResponse::Kind::success;
        response.value = std::move(*value);
    } else if (flag == 1) {
        auto code = serializer.readValue(reader);
        // An error without a string code is refused as malformed, while its message may be null.
        if (!code || !code->is<std::string>()) return std::nullopt;
        auto message = serializer.readValue(reader);
        if (!message || !(message->is<std::string>() || message->isNull())) return std::nullopt;
        auto details = serializer.readValue(reader);
        if (!details) return std::nullopt;
        response.kind = MethodResponse::Kind::error;
        response.code = std::move(code->as<std::string>());
        if (message->is<std::string>()) response.message = std::move(message->as<std::string>());
        // Success and error share this field: it holds the result for one and the details for the
        // other.
        response.value = std::move(*details);
    } else {
        return std::nullopt;
    }
    // Applies to both kinds: extra bytes after the last value void the reply.
    if (reader.failed() || reader.remaining() != 0) return std::nullopt;
    return response;
}

}  // namespace

std::optional<MethodResponse> StandardMethodCodec::decodeResponseEnvelope(
    std::span<const uint8_t> bytes) const {
    // An empty reply is how not-implemented is sent. It cannot be confused with a result, since
    // even a null result takes two bytes, the flag and the tag.
    if (bytes.empty()) {
        MethodResponse response;
        response.kind = MethodResponse::Kind::notImplemented;
        return response;
    }
    ByteReader reader(bytes);
    return readResponseEnvelope(reader, messageCodec_.serializer());
}

std::optional<MethodResponse> StandardMethodCodec::decodeResponseEnvelopeTaking(
    std::vector<uint8_t>& bytes, size_t takenListBytes) const {
    if (bytes.empty()) {
        MethodResponse response;
        response.kind = MethodResponse::Kind::notImplemented;
        return response;
    }
    // A large byte list in the reply keeps the storage of bytes, so the caller should treat that
    // vector as used up afterwards.
    ByteReader reader(bytes, takenListBytes);
    return readResponseEnvelope(reader, messageCodec_.serializer());
}

}  // namespace quillmark::embedding
