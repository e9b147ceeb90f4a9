/*
 * Packs CAD records, held as ordered JSON, into compact tagged bytes, and reads or extends those
 * bytes without always rebuilding the JSON. Packer writes the form and Unpacker walks it with a
 * cursor, so the two must agree on tags, key places and counts. On top of them, TEXT, ATTRIB and
 * MTEXT maps are moved into runs of CadPackedText: appendPackedTextOf reads the fields through
 * JsonFields or PackedFields, writes the text at the run's end, compares the map it gives back,
 * and drops it on a mismatch. packTextMap writes that map's bytes directly, which allows a
 * byte-for-byte comparison.
 */
#include "cad/cad_packed_record.h"

#include "cad/cad_packed_points.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

// The first byte of a packed value, which decides how the bytes after it are read. Null, false and
// true are the tag alone. Integer and unsigned stay apart, so that a number comes back as the same
// JSON kind: a signed 5 packs as the bytes 3, 10 and an unsigned 5 as 4, 5.
enum Tag : std::uint8_t {
    tagNull,
    tagFalse,
    tagTrue,
    tagInteger,
    tagUnsigned,
    tagReal,
    tagText,
    tagList,
    tagMap,
    tagBytes,
};

// The keys the reader writes into most records, each packed as its place here. New keys go at
// the end: the places are the packed form (which lives only as long as one reading, but a reader
// and a writer of one build must agree).
constexpr std::array<std::string_view, 44> kKnownKeys = {
    "entity",
    "handle",
    "ownerhandle",
    "entmode",
    "layer",
    "color",
    "index",
    "rgb",
    "invisible",
    "ltype_name",
    "linewt",
    "thickness",
    "ins_pt",
    "elevation",
    "alignment_pt",
    "height",
    "rotation",
    "width_factor",
    "oblique_angle",
    "generation",
    "horiz_alignment",
    "vert_alignment",
    "text_value",
    "style",
    "quillmarkLegacyFont",
    "tag",
    "flags",
    "field_length",
    "text_height",
    "rect_width",
    "rect_height",
    "attachment",
    "flow_dir",
    "linespace_style",
    "linespace_factor",
    "text",
    "extrusion",
    "x_axis_dir",
    "insertion_pt",
    "transparency",
    "block_name",
    "scale",
    "name",
    "points",
};

// The reader never nests deeper than a few levels; a deeper value is no record of ours.
constexpr int kMaxDepth = 32;

// Appends packed values to `bytes`, with no separators or padding, so a reader has to walk a value
// from its start to find where it ends. The buffer is public because packTextMap and
// cadPackedWithEntries write tags and ready-made values into it themselves.
class Packer {
  public:
    std::vector<std::uint8_t> bytes;

    // Writes seven bits a byte, lowest first, with the high bit set on all but the last. 300
    // becomes 0xAC 0x02: its low seven bits are 0x2C, marked as continued, and 300 >> 7 is 2. A
    // full 64-bit value takes ten bytes.
    void count(std::uint64_t value) {
        while (value >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    void raw(std::string_view text) {
        count(text.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // One count serves both as a place in the table and as a length: below the table's size it is
    // a known key, from there on it is a spelled-out key's length plus that size. With 44 known
    // keys, "layer" is the single byte 4, while an unlisted "abc" is 47 followed by its three
    // letters.
    void key(std::string_view name) {
        for (std::size_t i = 0; i < kKnownKeys.size(); ++i) {
            if (kKnownKeys[i] == name) {
                count(i);
                return;
            }
        }
        count(kKnownKeys.size() + name.size());
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    void value(const Json& v, int depth) {
        // The record itself is at depth 0, so 33 levels fit. Unpacker applies the same limit, so
        // what is packed here is not refused there for its depth.
        if (depth > kMaxDepth) throw std::invalid_argument("a record nested too deeply to pack");
        switch (v.type()) {
            case Json::value_t::null:
            // A discarded value shares the null tag, and so comes back as a plain null.
            case Json::value_t::discarded:
                bytes.push_back(tagNull);
                return;
            case Json::value_t::boolean:
                bytes.push_back(v.get<bool>() ? tagTrue : tagFalse);
                return;
            // 3 is stored as 6 and -3 as 5, so -64 to 63 fit one byte. Without the zig-zag a
            // negative number would have its top bits set and take all ten bytes.
            case Json::value_t::number_integer: {
                bytes.push_back(tagInteger);
                const auto n = v.get<std::int64_t>();
                // Zig-zag: small values of either sign take one byte.
                count((static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63));
                return;
            }
            case Json::value_t::number_unsigned:
                bytes.push_back(tagUnsigned);
                count(v.get<std::uint64_t>());
                return;
            // The eight bytes are copied as they lie in memory, so the number comes back bit for
            // bit and nothing is rounded. It also means that 0.0 and -0.0, though equal as
            // numbers, pack to different bytes, which matters wherever packings are compared.
            case Json::value_t::number_float: {
                bytes.push_back(tagReal);
                const double d = v.get<double>();
                std::uint8_t eight[8];
                std::memcpy(eight, &d, 8);
                bytes.insert(bytes.end(), eight, eight + 8);
                return;
            }
            case Json::value_t::string:
                bytes.push_back(tagText);
                raw(v.get_ref<const std::string&>());
                return;
            case Json::value_t::array:
                bytes.push_back(tagList);
                count(v.size());
                for (const Json& item : v) value(item, depth + 1);
                return;
            case Json::value_t::object:
                bytes.push_back(tagMap);
                count(v.size());
                // An ordered_json gives its entries in the order they were inserted, so the
                // packing depends on that order: two maps with the same entries in another order
                // have different bytes.
                for (const auto& [name, item] : v.items()) {
                    key(name);
                    value(item, depth + 1);
                }
                return;
            case Json::value_t::binary: {
                const Json::binary_t& held = v.get_binary();
                bytes.push_back(tagBytes);
                // The flag byte is needed because a subtype of 0 is not the same as no subtype;
                // the subtype's count is there only when the flag is 1.
                bytes.push_back(held.has_subtype() ? 1 : 0);
                if (held.has_subtype()) count(held.subtype());
                count(held.size());
                bytes.insert(bytes.end(), held.begin(), held.end());
                return;
            }
        }
    }
};

// A cursor over packed bytes that it does not own, so the bytes must outlive both the reader and
// the views that keyView and textView hand out. Reads move `at_` forward and throw
// std::invalid_argument when the bytes run out or make no sense. `at_` never passes the end, which
// is why the size checks can subtract it without wrapping.
class Unpacker {
  public:
    explicit Unpacker(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool done() const { return at_ == bytes_.size(); }

    // Undoes Packer::count: 0xAC 0x02 gives 0x2C + (2 << 7) = 300. The shifts run from 0 to 63, so
    // at most ten bytes are read, and a tenth that still asks for more ends in the throw.
    std::uint64_t count() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return value;
        }
        throw std::invalid_argument("a packed count is too long");
    }
    std::string text(std::uint64_t size) {
        // Compared with what is left rather than as `at_ + size`, since a huge packed size could
        // overflow that sum and pass the check.
        if (size > bytes_.size() - at_)
            throw std::invalid_argument("a packed text runs past the end");
        std::string out(reinterpret_cast<const char*>(bytes_.data() + at_),
                        static_cast<std::size_t>(size));
        at_ += static_cast<std::size_t>(size);
        return out;
    }
    // Reads the count written by Packer::key: 4 gives "layer" from the table, 47 gives the next 47
    // - 44 = 3 bytes as the name.
    std::string key() {
        const std::uint64_t k = count();
        if (k < kKnownKeys.size()) return std::string(kKnownKeys[static_cast<std::size_t>(k)]);
        return text(k - kKnownKeys.size());
    }
    // The key in place: in the table of known keys, or in the bytes.
    std::string_view keyView() {
        const std::uint64_t k = count();
        if (k < kKnownKeys.size()) return kKnownKeys[static_cast<std::size_t>(k)];
        return textView(k - kKnownKeys.size());
    }
    // Like `text`, but a view into the packed bytes instead of a copy. It steps the cursor past
    // the text too, so `skip` calls it only for that effect and its bounds check.
    std::string_view textView(std::uint64_t size) {
        if (size > bytes_.size() - at_)
            throw std::invalid_argument("a packed text runs past the end");
        const std::string_view out(reinterpret_cast<const char*>(bytes_.data() + at_),
                                   static_cast<std::size_t>(size));
        at_ += static_cast<std::size_t>(size);
        return out;
    }
    // The cursor's offset from the start of the span this reader was given. Callers that cut the
    // tag byte off first have to add 1 to get back to an offset in the whole value.
    std::size_t at() const { return at_; }
    // Steps over a value, refusing what `value` refuses, without making it.
    void skip(int depth) {
        if (depth > kMaxDepth) throw std::invalid_argument("a packed record nests too deeply");
        switch (byte()) {
            case tagNull:
            case tagFalse:
            case tagTrue:
                return;
            case tagInteger:
            case tagUnsigned:
                count();
                return;
            case tagReal:
                if (bytes_.size() - at_ < 8) throw std::invalid_argument("a packed real is cut");
                at_ += 8;
                return;
            case tagText:
                textView(count());
                return;
            case tagList: {
                // The count alone does not tell how many bytes a list takes, so each item is
                // stepped over in turn, one level deeper.
                const std::size_t n = entries();
                for (std::size_t i = 0; i < n; ++i) skip(depth + 1);
                return;
            }
            case tagMap: {
                const std::size_t n = entries();
                for (std::size_t i = 0; i < n; ++i) {
                    keyView();
                    skip(depth + 1);
                }
                return;
            }
            case tagBytes: {
                if (byte() != 0) count();
                textView(count());
                return;
            }
            default:
                throw std::invalid_argument("not a packed record");
        }
    }
    // A list or map can hold no more entries than there are bytes left, one at least each.
    std::size_t entries() {
        const std::uint64_t n = count();
        if (n > bytes_.size() - at_) throw std::invalid_argument("a packed list runs past the end");
        return static_cast<std::size_t>(n);
    }
    Json value(int depth) {
        if (depth > kMaxDepth) throw std::invalid_argument("a packed record nests too deeply");
        switch (byte()) {
            case tagNull:
                return Json();
            case tagFalse:
                return Json(false);
            case tagTrue:
                return Json(true);
            case tagInteger: {
                const std::uint64_t z = count();
                // Undoes the zig-zag: the low bit gives a mask of all zeros or all ones. For 5, 5
                // >> 1 is 2 and the mask is all ones, and 2 xor all ones is -3. For 6 the mask is
                // 0 and the result is 3.
                return Json(static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1)));
            }
            case tagUnsigned:
                return Json(count());
            case tagReal: {
                if (bytes_.size() - at_ < 8) throw std::invalid_argument("a packed real is cut");
                double d = 0;
                std::memcpy(&d, bytes_.data() + at_, 8);
                at_ += 8;
                return Json(d);
            }
            case tagText:
                return Json(text(count()));
            case tagList: {
                const std::size_t n = entries();
                Json::array_t list;
                // `entries` has already held n to the number of bytes left, so a damaged count
                // cannot ask for more room than the input could fill.
                list.reserve(n);
                for (std::size_t i = 0; i < n; ++i) list.push_back(value(depth + 1));
                return Json(std::move(list));
            }
            case tagMap: {
                const std::size_t n = entries();
                Json::object_t map;
                map.reserve(n);
                // Packed from a map, so its keys are distinct and in order: appended as they come.
                auto& entries = static_cast<Json::object_t::Container&>(map);
                for (std::size_t i = 0; i < n; ++i) {
                    // The key is read in a statement of its own because the order in which a
                    // call's arguments are evaluated is not fixed, and the cursor must pass the
                    // key before the value.
                    std::string name = key();
                    entries.emplace_back(std::move(name), value(depth + 1));
                }
                return Json(std::move(map));
            }
            case tagBytes: {
                const bool subtyped = byte() != 0;
                const std::uint64_t subtype = subtyped ? count() : 0;
                const std::string held = text(count());
                Json::binary_t::container_type data(held.begin(), held.end());
                return subtyped ? Json::binary(std::move(data),
                                               static_cast<Json::binary_t::subtype_type>(subtype))
                                : Json::binary(std::move(data));
            }
            default:
                throw std::invalid_argument("not a packed record");
        }
    }

  private:
    std::uint8_t byte() {
        if (at_ >= bytes_.size()) throw std::invalid_argument("a packed record is cut short");
        return bytes_[at_++];
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> packCadRecord(const Json& record) {
    // Written into a buffer each call on the thread reuses, then copied out at its size: grown a
    // byte at a time, each record's bytes were moved some ten times, then once more to shrink.
    thread_local Packer packer;
    // Clearing keeps the buffer's capacity. It comes before the packing rather than after it, so
    // that bytes left by a call that threw halfway do not end up in the next record.
    packer.bytes.clear();
    packer.value(record, 0);
    return std::vector<std::uint8_t>(packer.bytes.begin(), packer.bytes.end());
}

Json unpackCadRecord(const std::vector<std::uint8_t>& packed) {
    Unpacker unpacker(packed);
    Json record = unpacker.value(0);
    // A record has to use up all the bytes; leftovers mean the input is not one packed record,
    // even though its start could be read.
    if (!unpacker.done()) throw std::invalid_argument("a packed record has bytes after its end");
    return record;
}

// Splits a packed map into keys and the spans of their values, in the map's order. The keys and
// spans point into `packed` or the table of known keys, so `packed` must outlive them. The values
// are walked in full by `skip`, so a damaged one anywhere gives nullopt, as do bytes after the
// end; PackedValue relies on that check.
std::optional<std::vector<CadPackedEntry>> cadPackedEntries(std::span<const std::uint8_t> packed) {
    if (packed.empty() || packed[0] != tagMap) return std::nullopt;
    try {
        Unpacker unpacker(packed.subspan(1));
        const std::size_t n = unpacker.entries();
        std::vector<CadPackedEntry> entries;
        entries.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view key = unpacker.keyView();
            const std::size_t from = unpacker.at();
            // Depth 1, since the map itself stands at depth 0.
            unpacker.skip(1);
            // Offsets count from after the tag, hence the 1. In the bytes 8, 1, 6, 3, 14, which
            // are the map {"index": 7}, the cursor stands at 2 after the key and at 4 after the
            // value, so the value is the two bytes from place 3: 3, 14.
            entries.push_back({key, packed.subspan(1 + from, unpacker.at() - from)});
        }
        if (!unpacker.done()) return std::nullopt;
        return entries;
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

// Gives a packed text as a view into `value`, with nullopt for another kind, a cut text or bytes
// after its end. An empty text is a valid, empty view and so differs from nullopt.
std::optional<std::string_view> cadPackedTextOf(std::span<const std::uint8_t> value) {
    if (value.empty() || value[0] != tagText) return std::nullopt;
    try {
        Unpacker unpacker(value.subspan(1));
        const std::string_view text = unpacker.textView(unpacker.count());
        if (!unpacker.done()) return std::nullopt;
        return text;
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

bool isCadPackedNull(std::span<const std::uint8_t> value) {
    return value.size() == 1 && value[0] == tagNull;
}

// Adds entries to a packed map without unpacking it. `packed` must be a packed map with its tag,
// and `entries` the number of entries it holds, because the new count is made from that argument.
// A key in `more` must not be in the map already: nothing here looks for it, and the unpacker
// appends entries without a search.
std::vector<std::uint8_t> cadPackedWithEntries(std::span<const std::uint8_t> packed,
                                               std::size_t entries,
                                               std::span<const CadPackedEntry> more) {
    // The map's own entries follow its tag and count as they are; only the count changes.
    Unpacker unpacker(packed.subspan(1));
    // Read only to move the cursor past the old count, whose length in bytes varies.
    unpacker.count();
    const std::span<const std::uint8_t> own = packed.subspan(1 + unpacker.at());
    Packer packer;
    // An upper bound that spares regrowth: one byte for the tag and ten for the longest count,
    // then for each new entry ten for its key's count, the key's letters and the value. Known keys
    // take less, so the excess is given back at the end.
    std::size_t room = 1 + 10 + own.size();
    for (const CadPackedEntry& entry : more) room += 10 + entry.key.size() + entry.value.size();
    packer.bytes.reserve(room);
    packer.bytes.push_back(tagMap);
    packer.count(entries + more.size());
    packer.bytes.insert(packer.bytes.end(), own.begin(), own.end());
    for (const CadPackedEntry& entry : more) {
        packer.key(entry.key);
        packer.bytes.insert(packer.bytes.end(), entry.value.begin(), entry.value.end());
    }
    packer.bytes.shrink_to_fit();
    // `bytes` is a member of a local object, not a local itself, so without std::move it would be
    // copied.
    return std::move(packer.bytes);
}

namespace {

// What packing cadTextMap(packed) gives, written straight from the packed text: the same keys
// in the same order, each value of the same kind, without the map made.
void packTextMap(Packer& p, const CadPackedText& packed) {
    const CadTextFields text(packed);
    const std::vector<std::string_view> legacy =
        packed.legacyBytes == 0 ? std::vector<std::string_view>() : packed.legacyValues();
    // The map's count is written before its entries, so the number of legacy keys is settled here,
    // once, and used for both. The minimum also keeps the index of the last loop inside both
    // arrays.
    const std::size_t legacyKeys = std::min(legacy.size(), std::size(kCadLegacyTextKeys));
    // Writes the signed tag whatever the value. A map that holds the same number as unsigned
    // therefore never has the same bytes, and is refused or left to the caller's comparison of
    // values.
    const auto integer = [&p](std::int64_t n) {
        p.bytes.push_back(tagInteger);
        p.count((static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63));
    };
    const auto real = [&p](double d) {
        p.bytes.push_back(tagReal);
        std::uint8_t eight[8];
        std::memcpy(eight, &d, 8);
        p.bytes.insert(p.bytes.end(), eight, eight + 8);
    };
    const auto string = [&p](std::string_view value) {
        p.bytes.push_back(tagText);
        p.raw(value);
    };
    const auto list = [&p](std::size_t size) {
        p.bytes.push_back(tagList);
        p.count(size);
    };
    // cadHandle, cadHandleRef and cadPlainHandle.
    const auto handle = [&](std::int64_t value) {
        list(3);
        integer(0);
        integer(handleByteSize(value));
        integer(value);
    };
    // The value is written twice, as the third and the fourth item; the readers in JsonFields and
    // PackedFields take the third, which is also where `handle` has it.
    const auto ref = [&](std::int64_t value, int code) {
        list(4);
        integer(code);
        integer(handleByteSize(value));
        integer(value);
        integer(value);
    };
    const auto plainHandle = [&](std::int64_t value) {
        list(3);
        integer(0);
        integer(0);
        integer(value);
    };
    const auto entry = [&p](const char* key) { p.key(key); };
    const auto realAt = [&](const char* key, double value) {
        entry(key);
        real(value);
    };
    const auto integerAt = [&](const char* key, std::int64_t value) {
        entry(key);
        integer(value);
    };
    // appendCadEntityHead.
    const auto head = [&](const char* entity) {
        entry("entity");
        string(entity);
        entry("handle");
        handle(text.handle);
        entry("ownerhandle");
        ref(text.owner, 4);
        integerAt("entmode", text.entmode);
        entry("layer");
        ref(text.layer, 5);
        entry("color");
        p.bytes.push_back(tagMap);
        p.count(1);
        integerAt("index", text.colorIndex);
    };
    const bool attrib = text.kind == CadPackedHead::attrib;
    p.bytes.push_back(tagMap);
    // An MTEXT borrows the fields of a TEXT: its x axis direction lies in alignX, alignY and
    // oblique, its rectangle's width in widthFactor, and withAlignment tells whether it has a
    // "rect_height". The same pairing is made in appendPackedTextOf, and a change to one needs the
    // other.
    if (text.kind == CadPackedHead::mtext) {
        // Six entries from `head` and ten written below without a condition make 16; the optional
        // ones are added apart. An entry added or removed must change this count too, or the
        // unpacker would stop early or read past the map.
        p.count(16 + (text.withAlignment ? 1 : 0) + (text.withStyle ? 1 : 0) + legacyKeys);
        head("MTEXT");
        entry("ins_pt");
        list(3);
        real(text.x);
        real(text.y);
        real(text.elevation);
        entry("x_axis_dir");
        list(3);
        real(text.alignX);
        real(text.alignY);
        real(text.oblique);
        realAt("rotation", text.rotation);
        realAt("text_height", text.height);
        realAt("rect_width", text.widthFactor);
        if (text.withAlignment) realAt("rect_height", text.rectHeight);
        integerAt("attachment", text.generation);
        integerAt("flow_dir", text.horizAlignment);
        integerAt("linespace_style", text.vertAlignment);
        realAt("linespace_factor", text.linespaceFactor);
        entry("text");
        string(packed.text());
        if (text.withStyle) {
            entry("style");
            ref(text.style, 5);
        }
    } else if (text.flag == kCadPlainMapFlag && !attrib) {
        p.count(6 + legacyKeys);
        entry("entity");
        string("TEXT");
        entry("handle");
        plainHandle(text.handle);
        entry("layer");
        plainHandle(text.layer);
        entry("ins_pt");
        list(3);
        real(text.x);
        real(text.y);
        // An integer, not a real 0.0: the two have different tags, and the bytes must be those
        // that packing the map itself would give.
        integer(0);
        realAt("height", text.height);
        entry("text_value");
        string(packed.text());
    } else {
        // Six entries from `head` and ten common ones make 16, or 17 with an alignment point; an
        // ATTRIB adds its tag, flags and field length.
        p.count((text.withAlignment ? 17 : 16) + (attrib ? 3 : 0) + (text.withStyle ? 1 : 0) +
                legacyKeys);
        head(attrib ? "ATTRIB" : "TEXT");
        entry("ins_pt");
        list(2);
        real(text.x);
        real(text.y);
        realAt("elevation", text.elevation);
        if (text.withAlignment) {
            entry("alignment_pt");
            list(2);
            real(text.alignX);
            real(text.alignY);
        }
        realAt("height", text.height);
        realAt("rotation", text.rotation);
        realAt("width_factor", text.widthFactor);
        realAt("oblique_angle", text.oblique);
        integerAt("generation", text.generation);
        integerAt("horiz_alignment", text.horizAlignment);
        integerAt("vert_alignment", text.vertAlignment);
        if (attrib) {
            entry("tag");
            string(text.tag);
            integerAt("flags", text.attribFlags);
            integerAt("field_length", text.fieldLength);
        }
        entry("text_value");
        string(packed.text());
        if (text.withStyle) {
            entry("style");
            ref(text.style, 5);
        }
    }
    for (std::size_t i = 0; i < legacyKeys; ++i) {
        entry(kCadLegacyTextKeys[i]);
        string(legacy[i]);
    }
}

// Whether packing cadTextMap(text) gives `packed`, the map's bytes written into a buffer that
// each call reuses.
bool sameAsPacked(const CadPackedText& text, std::span<const std::uint8_t> packed) {
    thread_local Packer packer;
    packer.bytes.clear();
    packTextMap(packer, text);
    // Equality of bytes is stricter than equality of values: key order, the kind of each number
    // and the bits of each real must agree. It can thus reject a map that would compare equal, but
    // does not accept one that differs.
    return std::ranges::equal(packer.bytes, packed);
}

// A map's keys as a text's packing reads them, from its map (JsonFields) or from the bytes it was
// packed to (PackedFields): the first entry of a key, as a map's search finds it, each value of
// the kinds the map tells apart (an integer of either sign, or any number read as a real).
class JsonFields {
  public:
    // Keeps a reference to the map, and `text` returns views into its strings, so the map must
    // stay alive and unchanged while these are in use.
    explicit JsonFields(const Json& map) : map_(map) {}

    // Asks for "entity" as the first entry, not just anywhere, as packTextMap writes it first. The
    // test for an empty map has to come before begin() and front() are used.
    bool isEntity(const char* name) const {
        return map_.is_object() && !map_.empty() && map_.begin().key() == "entity" &&
               map_.front() == name;
    }
    std::optional<std::string_view> text(const char* key) const {
        const auto it = map_.find(key);
        if (it == map_.end() || !it->is_string()) return std::nullopt;
        return std::string_view(it->get_ref<const std::string&>());
    }
    bool contains(const char* key) const { return map_.contains(key); }
    // The number at `key` (any kind; the comparison of the whole map judges it), or `otherwise`.
    double number(const char* key, double otherwise) const {
        return numberIn(map_, key, otherwise);
    }
    // A real is not converted: a value held as 3.0 gives `otherwise`, while `number` takes
    // integers as well.
    std::int64_t integer(const char* key, std::int64_t otherwise) const {
        return integerIn(map_, key, otherwise);
    }
    // The value of a handle [0, size, value] or reference [code, size, value, value].
    std::optional<std::int64_t> handle(const char* key) const {
        const auto it = map_.find(key);
        if (it == map_.end() || !it->is_array() || it->size() < 3 ||
            !(*it)[2].is_number_integer()) {
            return std::nullopt;
        }
        return (*it)[2].get<std::int64_t>();
    }
    // The colour's index (256 when it has none); none when the colour is no map.
    std::optional<std::int64_t> colorIndex() const {
        const auto color = map_.find("color");
        if (color == map_.end() || !color->is_object()) return std::nullopt;
        return integerIn(*color, "index", 256);
    }
    // A list of exactly `n` numbers.
    bool point(const char* key, double* at, std::size_t n) const {
        const auto it = map_.find(key);
        if (it == map_.end() || !it->is_array() || it->size() != n) return false;
        // All items are checked before the first is written, so `at` is untouched when the answer
        // is false.
        for (std::size_t i = 0; i < n; ++i) {
            if (!(*it)[i].is_number()) return false;
        }
        for (std::size_t i = 0; i < n; ++i) at[i] = (*it)[i].get<double>();
        return true;
    }

  private:
    static double numberIn(const Json& map, const char* key, double otherwise) {
        const auto it = map.find(key);
        return it != map.end() && it->is_number() ? it->get<double>() : otherwise;
    }
    static std::int64_t integerIn(const Json& map, const char* key, std::int64_t otherwise) {
        const auto it = map.find(key);
        return it != map.end() && it->is_number_integer() ? it->get<std::int64_t>() : otherwise;
    }
    const Json& map_;
};

// A packed value read in place (its bytes checked already, as cadPackedEntries reads them).
class PackedValue {
  public:
    explicit PackedValue(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t tag() const { return bytes_.empty() ? std::uint8_t{tagNull} : bytes_[0]; }
    bool isInteger() const { return tag() == tagInteger || tag() == tagUnsigned; }
    bool isNumber() const { return isInteger() || tag() == tagReal; }
    // The number as the map's get<double>() and get<std::int64_t>() give it.
    double real() const {
        // The eight bytes may be misaligned within the packing, so they are copied rather than
        // read through a pointer. No length is checked here; that was done when the entries were
        // split.
        if (tag() == tagReal) {
            double d = 0;
            std::memcpy(&d, bytes_.data() + 1, 8);
            return d;
        }
        // Unsigned values are converted on their own path because those from 2^63 up would turn
        // negative if they went through the signed one.
        return tag() == tagUnsigned ? static_cast<double>(unsignedValue())
                                    : static_cast<double>(integerValue());
    }
    std::int64_t integer() const {
        return tag() == tagUnsigned ? static_cast<std::int64_t>(unsignedValue()) : integerValue();
    }
    // A list's items, or a map's entries; none for a value of another kind.
    std::optional<std::vector<PackedValue>> items() const {
        // Only a packed list gives items. A packed map gives nullopt as well, and is read with
        // cadPackedEntries instead.
        if (tag() != tagList) return std::nullopt;
        Unpacker unpacker(bytes_.subspan(1));
        const std::size_t n = unpacker.entries();
        std::vector<PackedValue> items;
        items.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t from = unpacker.at();
            unpacker.skip(1);
            items.emplace_back(bytes_.subspan(1 + from, unpacker.at() - from));
        }
        return items;
    }

  private:
    std::uint64_t unsignedValue() const {
        Unpacker unpacker(bytes_.subspan(1));
        return unpacker.count();
    }
    std::int64_t integerValue() const {
        const std::uint64_t z = unsignedValue();
        return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    std::span<const std::uint8_t> bytes_;
};

// Answers the same questions as JsonFields, so that the template below can take either; a change
// to how one treats a missing or odd value has to be made in the other. It holds a reference to
// the entries, which in turn point into the packed bytes, so both must outlive it.
class PackedFields {
  public:
    explicit PackedFields(const std::vector<CadPackedEntry>& entries) : entries_(entries) {}

    bool isEntity(const char* name) const {
        return !entries_.empty() && entries_.front().key == "entity" &&
               cadPackedTextOf(entries_.front().value) == std::optional<std::string_view>(name);
    }
    std::optional<std::string_view> text(const char* key) const {
        const CadPackedEntry* entry = find(key);
        return entry ? cadPackedTextOf(entry->value) : std::nullopt;
    }
    bool contains(const char* key) const { return find(key) != nullptr; }
    double number(const char* key, double otherwise) const {
        const CadPackedEntry* entry = find(key);
        if (!entry || !PackedValue(entry->value).isNumber()) return otherwise;
        return PackedValue(entry->value).real();
    }
    std::int64_t integer(const char* key, std::int64_t otherwise) const {
        return integerIn(entries_, key, otherwise);
    }
    std::optional<std::int64_t> handle(const char* key) const {
        const CadPackedEntry* entry = find(key);
        if (!entry) return std::nullopt;
        const auto items = PackedValue(entry->value).items();
        if (!items || items->size() < 3 || !(*items)[2].isInteger()) return std::nullopt;
        return (*items)[2].integer();
    }
    std::optional<std::int64_t> colorIndex() const {
        const CadPackedEntry* color = find("color");
        if (!color) return std::nullopt;
        // The colour is a map within the map, so its value span is split again. The entries last
        // only for this call, which is enough as the index is returned by value.
        const auto entries = cadPackedEntries(color->value);
        if (!entries) return std::nullopt;
        return integerIn(*entries, "index", 256);
    }
    bool point(const char* key, double* at, std::size_t n) const {
        const CadPackedEntry* entry = find(key);
        if (!entry) return false;
        const auto items = PackedValue(entry->value).items();
        if (!items || items->size() != n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!(*items)[i].isNumber()) return false;
        }
        for (std::size_t i = 0; i < n; ++i) at[i] = (*items)[i].real();
        return true;
    }

  private:
    static const CadPackedEntry* findIn(const std::vector<CadPackedEntry>& entries,
                                        std::string_view key) {
        // A search from the front, so the first of two equal keys wins, as it does in a search of
        // the map.
        for (const CadPackedEntry& entry : entries) {
            if (entry.key == key) return &entry;
        }
        return nullptr;
    }
    const CadPackedEntry* find(std::string_view key) const { return findIn(entries_, key); }
    static std::int64_t integerIn(const std::vector<CadPackedEntry>& entries, const char* key,
                                  std::int64_t otherwise) {
        const CadPackedEntry* entry = findIn(entries, key);
        if (!entry || !PackedValue(entry->value).isInteger()) return otherwise;
        return PackedValue(entry->value).integer();
    }
    const std::vector<CadPackedEntry>& entries_;
};

// A TEXT's, ATTRIB's or MTEXT's map appended to the bytes of a run of texts when `same` holds of
// the packed text made of it (that it gives the map back); an ATTRIB or MTEXT need not carry a
// legacy font's keys.
template <typename Fields, typename Same>
bool appendPackedTextOf(const Fields& map, std::vector<std::uint8_t>& bytes,
                        CadPackedHead::Kind kind, Same same) {
    // False always leaves `bytes` as they were: the earlier refusals come before anything is
    // appended, and the last one takes the text off again. Views taken from `map` are still read
    // after `bytes` has grown and perhaps moved, so they must not point into it.
    const bool attrib = kind == CadPackedHead::attrib;
    const bool mtext = kind == CadPackedHead::mtext;
    if (!map.isEntity(cadPackedKind(kind))) return false;
    const std::optional<std::string_view> text = map.text(mtext ? "text" : "text_value");
    if (!text) return false;
    const std::optional<std::int64_t> handle = map.handle("handle");
    const std::optional<std::int64_t> owner = map.handle("ownerhandle");
    const std::optional<std::int64_t> layer = map.handle("layer");
    const std::optional<std::int64_t> colorIndex = map.colorIndex();
    if (!handle || !owner || !layer || !colorIndex) return false;
    CadTextFields fields;
    fields.handle = *handle;
    fields.owner = *owner;
    fields.layer = *layer;
    fields.colorIndex = *colorIndex;
    fields.entmode = static_cast<int>(map.integer("entmode", 0));
    if (!fitsCadPackedPoint(fields.owner, fields.layer, fields.colorIndex, fields.entmode)) {
        return false;
    }
    const auto point = [&map](const char* key, double& x, double& y) {
        double at[2];
        if (!map.point(key, at, 2)) return false;
        x = at[0];
        y = at[1];
        return true;
    };
    const auto point3 = [&map](const char* key, double& x, double& y, double& z) {
        double at[3];
        if (!map.point(key, at, 3)) return false;
        x = at[0];
        y = at[1];
        z = at[2];
        return true;
    };
    if (mtext) {
        // Where CadPackedText holds an MTEXT's keys.
        if (!point3("ins_pt", fields.x, fields.y, fields.elevation) ||
            !point3("x_axis_dir", fields.alignX, fields.alignY, fields.oblique)) {
            return false;
        }
        // A missing number takes a default instead of being refused. The text made from it writes
        // the key out, so a map without "rotation" has one entry fewer than what comes back, and
        // the comparison at the end decides whether that counts as the same.
        fields.rotation = map.number("rotation", 0);
        fields.height = map.number("text_height", 1);
        fields.widthFactor = map.number("rect_width", 0);
        // Tells only that the key is there. If its value is no number, rectHeight becomes 0 and
        // the final comparison judges the difference.
        fields.withAlignment = map.contains("rect_height");
        fields.rectHeight = map.number("rect_height", 0);
        fields.generation = map.integer("attachment", 1);
        fields.horizAlignment = map.integer("flow_dir", 1);
        fields.vertAlignment = map.integer("linespace_style", 1);
        fields.linespaceFactor = map.number("linespace_factor", 1);
    } else {
        if (!point("ins_pt", fields.x, fields.y)) return false;
        fields.withAlignment = map.contains("alignment_pt");
        // A missing alignment point is fine, but one that is there and is not two numbers refuses
        // the map.
        if (fields.withAlignment && !point("alignment_pt", fields.alignX, fields.alignY)) {
            return false;
        }
        fields.elevation = map.number("elevation", 0);
        fields.height = map.number("height", 1);
        fields.rotation = map.number("rotation", 0);
        fields.widthFactor = map.number("width_factor", 1);
        fields.oblique = map.number("oblique_angle", 0);
        fields.generation = map.integer("generation", 0);
        fields.horizAlignment = map.integer("horiz_alignment", 0);
        fields.vertAlignment = map.integer("vert_alignment", 0);
    }
    const std::optional<std::int64_t> style = map.handle("style");
    // A style that is not a handle or reference is treated like a missing one, and left to the
    // final comparison.
    fields.withStyle = style.has_value();
    fields.style = style.value_or(0);
    fields.kind = kind;
    // The bytes a kind keeps between the text and the legacy values: two reals of 8 for an MTEXT,
    // or for an ATTRIB two integers of 8, a length of 4 and the tag's letters.
    std::size_t ownBytes = mtext ? 16 : 0;
    if (attrib) {
        const std::optional<std::string_view> tag = map.text("tag");
        if (!tag) return false;
        fields.tag = *tag;
        fields.attribFlags = map.integer("flags", 0);
        fields.fieldLength = map.integer("field_length", 0);
        ownBytes = 20 + fields.tag.size();
    }
    // The legacy keys after the others, in their order.
    std::vector<std::string_view> legacy;
    std::size_t legacyBytes = 0;
    for (const char* key : kCadLegacyTextKeys) {
        const std::optional<std::string_view> held = map.text(key);
        // Stops at the first missing key because the values are stored without their keys and
        // matched by place. A later key held without an earlier one is left out, and the
        // comparison judges the map without it.
        if (!held) break;
        legacy.push_back(*held);
        legacyBytes += 4 + legacy.back().size();
    }
    const std::string_view value = *text;
    // The record has one field for all that follows the text, so the kind's own bytes are counted
    // in. An ATTRIB with a tag of 3 letters has 23 of its own; legacy values of 5 and 0 letters
    // add 9 and 4, which makes 36.
    legacyBytes += ownBytes;
    // Both sizes are narrowed just below, so they are checked while still wide: the trailing bytes
    // must fit 16 bits, and the text may be at most 2147483647 bytes. A TEXT with no legacy value
    // is refused here too.
    if ((legacy.empty() && kind == CadPackedHead::text) ||
        legacyBytes > std::numeric_limits<std::uint16_t>::max() ||
        value.size() > std::numeric_limits<std::uint32_t>::max() / 2) {
        return false;
    }
    CadPackedText record = fields.packed();
    record.textBytes = static_cast<std::uint32_t>(value.size());
    record.legacyBytes = static_cast<std::uint16_t>(legacyBytes);
    const std::size_t at = bytes.size();
    // The padding is zeros, so that two runs of the same texts are the same bytes.
    bytes.resize(at + record.bytes(), 0);
    std::memcpy(bytes.data() + at, &record, sizeof(CadPackedText));
    // The parts follow in a fixed order: the record, the text, the ATTRIB's or MTEXT's own bytes,
    // then each legacy value behind its 4-byte length. The empty ones are skipped, since an empty
    // view may have a null pointer, which memcpy must not be given.
    std::size_t next = at + sizeof(CadPackedText);
    if (!value.empty()) std::memcpy(bytes.data() + next, value.data(), value.size());
    next += value.size();
    if (attrib) {
        const auto size = static_cast<std::uint32_t>(fields.tag.size());
        std::memcpy(bytes.data() + next, &fields.attribFlags, 8);
        std::memcpy(bytes.data() + next + 8, &fields.fieldLength, 8);
        std::memcpy(bytes.data() + next + 16, &size, 4);
        if (size != 0) std::memcpy(bytes.data() + next + 20, fields.tag.data(), size);
        next += 20 + size;
    }
    if (mtext) {
        std::memcpy(bytes.data() + next, &fields.linespaceFactor, 8);
        std::memcpy(bytes.data() + next + 8, &fields.rectHeight, 8);
        next += 16;
    }
    for (const std::string_view held : legacy) {
        const auto size = static_cast<std::uint32_t>(held.size());
        std::memcpy(bytes.data() + next, &size, 4);
        if (size != 0) std::memcpy(bytes.data() + next + 4, held.data(), size);
        next += 4 + size;
    }
    // Kept only when it gives the map back as `same` judges it.
    if (!same(*reinterpret_cast<const CadPackedText*>(bytes.data() + at))) {
        bytes.resize(at);
        return false;
    }
    return true;
}

// The map's own packing: judged by `same` of the map the packed text gives; with the bytes
// (`packedMap`) the map was unpacked from, at once when that map packs to them (which is the same
// map, each value of its kind).
bool appendPackedTextOf(const Json& map, std::vector<std::uint8_t>& bytes, CadPackedHead::Kind kind,
                        CadSameRecord same, std::span<const std::uint8_t> packedMap = {}) {
    return appendPackedTextOf(JsonFields(map), bytes, kind, [&](const CadPackedText& made) {
        // The cheap test comes first, since it builds no map. A mismatch is not yet a refusal: the
        // map may differ only in the kind of a number, so `same` has the last word.
        if (!packedMap.empty() && sameAsPacked(made, packedMap)) return true;
        return same(cadTextMap(made), map);
    });
}

}  // namespace

std::vector<std::uint8_t> packedCadTextMap(const CadPackedText& text) {
    Packer packer;
    packTextMap(packer, text);
    return std::move(packer.bytes);
}

// Appends a packed map to a run of texts without making its JSON. Only the byte comparison judges
// it here, so a map that is equal in value but packed otherwise gives false, with the run
// unchanged, and the caller can still unpack it and use the map.
bool appendCadLetteringOfPacked(std::span<const std::uint8_t> packed, Json& run) {
    if (!isCadTextRun(run)) return false;
    const std::optional<std::vector<CadPackedEntry>> entries = cadPackedEntries(packed);
    if (!entries) return false;
    const PackedFields map(*entries);
    // The kind the map's route gives it: an ATTRIB, an MTEXT, or a TEXT marked with a legacy font.
    const CadPackedHead::Kind kind = map.isEntity("ATTRIB")  ? CadPackedHead::attrib
                                     : map.isEntity("MTEXT") ? CadPackedHead::mtext
                                                             : CadPackedHead::text;
    if (kind == CadPackedHead::text && !map.contains("quillmarkLegacyFont")) return false;
    return appendPackedTextOf(map, run.get_binary(), kind, [packed](const CadPackedText& made) {
        return sameAsPacked(made, packed);
    });
}

// The run is tested first because get_binary throws on a value that is not binary. `packed` may be
// empty, and then sameCadValue alone decides; if given, it should be the bytes `map` was unpacked
// from, since a match with them is accepted without looking at `map` again.
bool appendCadLegacyTextOf(const Json& map, Json& run, std::span<const std::uint8_t> packed) {
    return isCadTextRun(run) &&
           appendPackedTextOf(map, run.get_binary(), CadPackedHead::text, sameCadValue, packed);
}

bool appendCadAttribOf(const Json& map, Json& run, std::span<const std::uint8_t> packed) {
    return isCadTextRun(run) &&
           appendPackedTextOf(map, run.get_binary(), CadPackedHead::attrib, sameCadValue, packed);
}

bool appendCadMtextOf(const Json& map, Json& run, std::span<const std::uint8_t> packed) {
    return isCadTextRun(run) &&
           appendPackedTextOf(map, run.get_binary(), CadPackedHead::mtext, sameCadValue, packed);
}

// Picks the kind from the map's first entry and appends to plain bytes rather than to a run held
// in JSON. No packed form is passed on, so the caller's `same` is the only judge.
bool appendCadLetteringOf(const Json& map, std::vector<std::uint8_t>& bytes, CadSameRecord same) {
    // begin().key() may only be asked of an object that has an entry, so the tests must stay in
    // this order.
    if (!map.is_object() || map.empty() || map.begin().key() != "entity") return false;
    const Json& entity = map.front();
    if (entity == "ATTRIB") return appendPackedTextOf(map, bytes, CadPackedHead::attrib, same);
    if (entity == "MTEXT") return appendPackedTextOf(map, bytes, CadPackedHead::mtext, same);
    return entity == "TEXT" && appendPackedTextOf(map, bytes, CadPackedHead::text, same);
}

}  // namespace quillmark::cad
