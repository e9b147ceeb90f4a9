/*
 * Turns a list of entries into the bytes of a ZIP archive held in memory. A test fills the entries
 * itself or takes a highly compressible one from zeroBombEntry, and buildZip packs each entry,
 * writes its local header and data, and gathers the matching directory record on the side. The
 * directory and the end record follow once the last entry is written. Sizes and checksums come
 * from the content unless an entry declares its own, and declared values are written without a
 * check.
 */
#pragma once
// Builds ZIP archives entry by entry for the reader's tests, including what a well-behaved writer
// never produces: sizes and checksums that lie, repeated names, unsafe paths.
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmark::testing {

// An entry with packed data must also declare its size and CRC: buildZip would otherwise compute
// both from the unused content, giving 0 and 0 for an empty one.
struct FixtureEntry {
    FixtureEntry(std::string entryName, std::string entryContent, bool deflated = true,
                 std::optional<std::uint32_t> size = std::nullopt,
                 std::optional<std::uint32_t> crc = std::nullopt)
        : name(std::move(entryName)),
          content(std::move(entryContent)),
          deflate(deflated),
          declaredSize(size),
          declaredCrc(crc) {}
    std::string name;
    std::string content;
    bool deflate = true;
    std::optional<std::uint32_t> declaredSize;  // the size written in the headers
    std::optional<std::uint32_t> declaredCrc;
    // Deflated data stored as it is (then `content` is not used and the size and CRC are given).
    std::optional<std::vector<std::uint8_t>> packed = std::nullopt;
};

// A Deflate entry of `megabytes` MiB of zero bytes that takes about a thousandth of that in the
// archive, made without ever holding the unpacked bytes: one MiB is deflated once, ending on a
// full flush so that the piece stands alone, and repeated.
inline FixtureEntry zeroBombEntry(std::string name, std::uint32_t megabytes) {
    const std::string zeros(1u << 20, '\0');
    z_stream stream{};
    // Negative window bits ask zlib for raw Deflate without its own header and trailer, the form a
    // ZIP entry holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // deflateBound reckons with Z_FINISH, so the extra bytes leave room for the marker that a full
    // flush appends.
    std::vector<std::uint8_t> piece(deflateBound(&stream, zeros.size()) + 64);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = piece.data();
    stream.avail_out = static_cast<uInt>(piece.size());
    // The flush ends on a byte boundary and forgets earlier data, so copies can be joined byte for
    // byte. It sets no last-block bit, which is why a closing block is added below.
    deflate(&stream, Z_FULL_FLUSH);
    piece.resize(stream.total_out);
    deflateEnd(&stream);
    std::vector<std::uint8_t> data;
    data.reserve(piece.size() * megabytes + 2);
    const uLong pieceCrc =
        crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    uLong crc = 0;
    for (std::uint32_t i = 0; i < megabytes; ++i) {
        data.insert(data.end(), piece.begin(), piece.end());
        // Joins the checksums by length alone; for 3 MiB it runs three times and the zeros are not
        // read again.
        crc = crc32_combine(crc, pieceCrc, static_cast<z_off_t>(zeros.size()));
    }
    // An empty last block with fixed codes ends the stream.
    data.push_back(0x03);
    // The two bytes carry the last-block bit, two type bits and a seven-bit end code, padded with
    // zeros.
    data.push_back(0x00);
    // The size is a 32-bit shift, so megabytes must stay below 4096: 4095 still fits, 4096 would
    // wrap to 0.
    FixtureEntry entry(std::move(name), std::string(), true, megabytes << 20,
                       static_cast<std::uint32_t>(crc));
    entry.packed = std::move(data);
    return entry;
}

// Packs the content in one deflate call, which can finish because the buffer is at least as large
// as zlib's bound.
inline std::vector<std::uint8_t> rawDeflate(const std::string& content) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out(deflateBound(&stream, content.size()) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline std::vector<std::uint8_t> buildZip(const std::vector<FixtureEntry>& entries) {
    std::vector<std::uint8_t> zip;
    std::vector<std::uint8_t> directory;
    // ZIP fields are little-endian: 0x0800 goes out as 00 08. Bits above the sixteenth are
    // dropped.
    auto put16 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](std::vector<std::uint8_t>& out, std::uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    for (const FixtureEntry& entry : entries) {
        const std::vector<std::uint8_t> data =
            entry.packed    ? *entry.packed
            : entry.deflate ? rawDeflate(entry.content)
                            : std::vector<std::uint8_t>(entry.content.begin(), entry.content.end());
        const auto crc = entry.declaredCrc.value_or(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                  static_cast<uInt>(entry.content.size()))));
        const auto size =
            entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.content.size()));
        // A stored entry's compressed size follows the declared one: five bytes declared as 100
        // get 100 in both fields. A deflated entry keeps its true packed length.
        const auto compressed = entry.deflate ? static_cast<std::uint32_t>(data.size()) : size;
        // Taken before the header is appended, because the directory record must point at the
        // header's first byte.
        const auto offset = static_cast<std::uint32_t>(zip.size());
        put32(zip, 0x04034b50);
        put16(zip, 20);
        // Flag bit 11 marks the name as UTF-8.
        put16(zip, 0x0800);
        put16(zip, entry.deflate ? 8 : 0);
        put32(zip, 0);
        put32(zip, crc);
        put32(zip, compressed);
        put32(zip, size);
        put16(zip, static_cast<std::uint32_t>(entry.name.size()));
        put16(zip, 0);
        zip.insert(zip.end(), entry.name.begin(), entry.name.end());
        zip.insert(zip.end(), data.begin(), data.end());

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, entry.deflate ? 8 : 0);
        put32(directory, 0);
        // The same values as in the local header, so a declared lie is told in both places.
        put32(directory, crc);
        put32(directory, compressed);
        put32(directory, size);
        put16(directory, static_cast<std::uint32_t>(entry.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    // Must be read before the directory is appended, while the archive's length is still the
    // directory's start.
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    // The count is written twice, for this disk and for the whole archive; it has 16 bits, so at
    // most 65535 entries fit.
    put16(zip, static_cast<std::uint32_t>(entries.size()));
    put16(zip, static_cast<std::uint32_t>(entries.size()));
    put32(zip, static_cast<std::uint32_t>(directory.size()));
    put32(zip, directoryOffset);
    put16(zip, 0);
    return zip;
}

}  // namespace quillmark::testing
