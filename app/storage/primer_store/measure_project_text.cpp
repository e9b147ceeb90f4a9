#include "storage/primer_store/measure_project_text.h"

#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "cad/cad_packed_points.h"
#include "cad/cad_point_list.h"
#include "primer_measure/document/measure_document.h"
#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"
#include "storage/core/json_bytes.h"
#include "survey_points/survey_points.h"

namespace quillmark::primer_store {

using Json = nlohmann::ordered_json;

namespace {

// Whether two values are written as the same text: reals bit for bit, maps in their key order; a
// whole number read from text is unsigned where the program's own is signed, and writes the same.
bool writtenAlike(const Json& a, const Json& b) {
    return cad::sameCadValueWith(a, b, [](const Json& x, const Json& y) {
        if (x.is_number_integer() && y.is_number_integer()) return x == y;
        // A real is written as a script writes a number, a whole one without a point: read back
        // it is a whole number, which the same real writes again.
        const auto text = [](const Json& number) {
            return number.is_number_float()      ? jsonNumberText(number.get<double>())
                   : number.is_number_unsigned() ? jsonNumberText(number.get<std::uint64_t>())
                                                 : jsonNumberText(number.get<std::int64_t>());
        };
        return text(x) == text(y);
    });
}

// The fields every packed record starts with, read of a record's map: its handle, its owner's and
// its layer's handles (the last number of each reference), its entity mode and colour index (the
// defaults where the map has none). False for a map whose values are not of those kinds or do not
// fit a packed record.
bool packedHeadOf(const Json& map, cad::CadPackedHead& head) {
    const auto lastInteger = [&map](const char* key, std::int64_t& out) {
        const auto at = map.find(key);
        if (at == map.end()) return true;
        if (!at->is_array() || at->empty() || !at->back().is_number_integer()) return false;
        out = at->back().get<std::int64_t>();
        return true;
    };
    std::int64_t handle = 0, owner = 0, layer = 0, colorIndex = 256, entmode = 0;
    if (!lastInteger("handle", handle) || !lastInteger("ownerhandle", owner) ||
        !lastInteger("layer", layer)) {
        return false;
    }
    if (const auto mode = map.find("entmode"); mode != map.end()) {
        if (!mode->is_number_integer()) return false;
        entmode = mode->get<std::int64_t>();
    }
    if (const auto color = map.find("color"); color != map.end()) {
        const auto index = color->is_object() ? color->find("index") : color->end();
        if (!color->is_object() || index == color->end() || !index->is_number_integer()) {
            return false;
        }
        colorIndex = index->get<std::int64_t>();
    }
    if (!cad::fitsCadPackedPoint(owner, layer, colorIndex, entmode)) return false;
    head.handle = handle;
    head.owner = static_cast<std::int32_t>(owner);
    head.layer = static_cast<std::int32_t>(layer);
    head.colorIndex = static_cast<std::int32_t>(colorIndex);
    head.entmode = static_cast<std::int8_t>(entmode);
    return true;
}

// The numbers of the list under `key`, when it is a list of `count` numbers.
bool numbersAt(const Json& map, const char* key, std::size_t count, double* out) {
    const auto at = map.find(key);
    if (at == map.end() || !at->is_array() || at->size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!(*at)[i].is_number()) return false;
        out[i] = (*at)[i].get<double>();
    }
    return true;
}

// The number under `key`; `fallback` without one, none for another kind.
std::optional<double> numberAt(const Json& map, const char* key, double fallback) {
    const auto at = map.find(key);
    if (at == map.end()) return fallback;
    if (!at->is_number()) return std::nullopt;
    return at->get<double>();
}

// A record of the drawing packed as the editor holds one it opened: its bytes appended to `out`,
// and the subtype of the run it joins; none for a record that stays a map. A record packs only
// when the packed form gives back its map as it is written (every key in its order, every value's
// text), so a save writes the same text.
std::optional<std::uint8_t> packRecord(const Json& map, std::vector<std::uint8_t>& out) {
    using cad::CadPackedHead;
    if (!map.is_object() || map.size() < 4) return std::nullopt;
    const auto entity = map.find("entity");
    if (entity == map.end() || !entity->is_string()) return std::nullopt;
    const std::string& kind = entity->get_ref<const std::string&>();
    const auto append = [&out](const void* record, std::size_t bytes) {
        const auto* from = static_cast<const std::uint8_t*>(record);
        out.insert(out.end(), from, from + bytes);
    };
    if (kind == "POINT" || kind == "VERTEX_2D" || kind == "SEQEND") {
        // An old-style POLYLINE's vertices and its SEQEND are held in runs of points too.
        cad::CadPackedPoint packed;
        if (map.size() > 9 || !packedHeadOf(map, packed)) return std::nullopt;
        packed.kind = kind == "POINT"       ? CadPackedHead::point
                      : kind == "VERTEX_2D" ? CadPackedHead::vertex2d
                                            : CadPackedHead::seqend;
        if (packed.kind != CadPackedHead::seqend) {
            double at[3];
            if (!numbersAt(map, "point", 3, at)) return std::nullopt;
            packed.x = at[0];
            packed.y = at[1];
            packed.z = at[2];
        }
        if (packed.kind == CadPackedHead::point) {
            // The editor's own plain map has no owner.
            packed.flag = map.contains("ownerhandle") ? 0 : cad::kCadPlainMapFlag;
        } else if (packed.kind == CadPackedHead::vertex2d) {
            const auto flag = map.find("flag");
            const std::optional<double> bulge = numberAt(map, "bulge", 0);
            if (flag == map.end() || !flag->is_number_integer() || !bulge ||
                flag->get<std::int64_t>() < std::numeric_limits<std::int16_t>::min() ||
                flag->get<std::int64_t>() > std::numeric_limits<std::int16_t>::max()) {
                return std::nullopt;
            }
            packed.flag = static_cast<std::int16_t>(flag->get<std::int64_t>());
            packed.bulge = *bulge;
        }
        if (!writtenAlike(map, cad::cadPointMap(packed))) return std::nullopt;
        append(&packed, sizeof packed);
        return cad::kCadPointRunSubtype;
    }
    if (kind == "LINE" || kind == "CIRCLE" || kind == "ARC") {
        cad::CadPackedShape packed;
        if (map.size() > 10 || !packedHeadOf(map, packed)) return std::nullopt;
        double at[3];
        if (kind == "LINE") {
            packed.kind = CadPackedHead::line;
            if (!numbersAt(map, "start", 3, at) || !numbersAt(map, "end", 3, packed.more)) {
                return std::nullopt;
            }
        } else {
            packed.kind = kind == "ARC" ? CadPackedHead::arc : CadPackedHead::circle;
            const std::optional<double> radius = numberAt(map, "radius", 0);
            const std::optional<double> start = numberAt(map, "start_angle", 0);
            const std::optional<double> end = numberAt(map, "end_angle", 0);
            if (!numbersAt(map, "center", 3, at) || !radius || !start || !end) {
                return std::nullopt;
            }
            packed.more[0] = *radius;
            if (packed.kind == CadPackedHead::arc) {
                packed.more[1] = *start;
                packed.more[2] = *end;
            }
        }
        packed.x = at[0];
        packed.y = at[1];
        packed.z = at[2];
        if (!writtenAlike(map, cad::cadShapeMap(packed))) return std::nullopt;
        append(&packed, sizeof packed);
        return cad::kCadShapeRunSubtype;
    }
    if (kind == "LWPOLYLINE") {
        cad::CadPackedPolyline packed;
        if (map.size() > 11 || !packedHeadOf(map, packed)) return std::nullopt;
        packed.kind = CadPackedHead::lwpolyline;
        const auto flag = map.find("flag");
        if (flag == map.end() || !flag->is_number_integer() ||
            flag->get<std::int64_t>() < std::numeric_limits<std::int16_t>::min() ||
            flag->get<std::int64_t>() > std::numeric_limits<std::int16_t>::max()) {
            return std::nullopt;
        }
        packed.flag = static_cast<std::int16_t>(flag->get<std::int64_t>());
        const std::optional<double> elevation = numberAt(map, "elevation", 0);
        const std::optional<double> width = numberAt(map, "const_width", 0);
        if (!elevation || !width) return std::nullopt;
        packed.elevation = *elevation;
        packed.constWidth = *width;
        // The points as a project writes them, [[x, y], ...], held flat as the editor holds them.
        const auto points = map.find("points");
        if (points == map.end() || !points->is_array()) return std::nullopt;
        std::vector<double> numbers;
        numbers.reserve(2 * points->size());
        for (const Json& point : *points) {
            if (!point.is_array() || point.size() != 2 || !point[0].is_number() ||
                !point[1].is_number()) {
                return std::nullopt;
            }
            numbers.push_back(point[0].get<double>());
            numbers.push_back(point[1].get<double>());
        }
        const auto bulges = map.find("bulges");
        const bool withBulges = bulges != map.end();
        if (withBulges) {
            if (!bulges->is_array()) return std::nullopt;
            for (const Json& bulge : *bulges) {
                if (!bulge.is_number()) return std::nullopt;
                numbers.push_back(bulge.get<double>());
            }
        }
        const std::size_t values = 2 * points->size();
        if (numbers.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        packed.values = static_cast<std::uint32_t>(values);
        packed.bulgeCount = static_cast<std::uint32_t>(numbers.size() - values);
        packed.withBulges = withBulges ? 1 : 0;
        const std::size_t start = out.size();
        out.resize(start + packed.bytes());
        std::memcpy(out.data() + start, &packed, sizeof packed);
        if (!numbers.empty()) {
            std::memcpy(out.data() + start + sizeof packed, numbers.data(),
                        numbers.size() * sizeof(double));
        }
        const auto& record = *reinterpret_cast<const cad::CadPackedPolyline*>(out.data() + start);
        if (!writtenAlike(map, cad::storedCadRecord(cad::cadPolylineMap(record)))) {
            out.resize(start);
            return std::nullopt;
        }
        return cad::kCadPolylineRunSubtype;
    }
    if (kind == "POLYLINE_2D") {
        // An old-style polyline's header with its vertex list and points, as the opening packs
        // it: an R12 survey drawing has tens of thousands, a map of some 2 KB each.
        cad::CadPackedPolyline2d packed;
        if (map.size() > 15 || !packedHeadOf(map, packed)) return std::nullopt;
        packed.kind = CadPackedHead::polyline2d;
        const auto integer = [&map](const char* key, std::int64_t& out) {
            const auto found = map.find(key);
            if (found == map.end() || !found->is_number_integer()) return false;
            out = found->get<std::int64_t>();
            return true;
        };
        const auto lastOf = [](const Json& ref, std::int64_t& out) {
            if (!ref.is_array() || ref.empty() || !ref.back().is_number_integer()) return false;
            out = ref.back().get<std::int64_t>();
            return true;
        };
        const std::optional<double> elevation = numberAt(map, "elevation", 0);
        if (!integer("flag", packed.polylineFlag) || !integer("curve_type", packed.curveType) ||
            !elevation) {
            return std::nullopt;
        }
        packed.elevation = *elevation;
        for (const auto& [key, width, with] :
             {std::tuple("start_width", &packed.startWidth, &packed.withStartWidth),
              std::tuple("end_width", &packed.endWidth, &packed.withEndWidth)}) {
            if (!map.contains(key)) continue;
            const std::optional<double> read = numberAt(map, key, 0);
            if (!read) return std::nullopt;
            *width = *read;
            *with = 1;
        }
        if (const auto seqend = map.find("seqend"); seqend != map.end()) {
            if (!lastOf(*seqend, packed.seqend)) return std::nullopt;
            packed.withSeqend = 1;
        }
        const auto vertex = map.find("vertex");
        const auto points = map.find("points");
        const auto bulges = map.find("bulges");
        if (vertex == map.end() || !vertex->is_array() || points == map.end() ||
            !points->is_array() || (bulges != map.end() && !bulges->is_array()) ||
            vertex->size() > std::numeric_limits<std::uint32_t>::max() ||
            2 * points->size() > std::numeric_limits<std::uint32_t>::max() ||
            (bulges != map.end() && bulges->size() > std::numeric_limits<std::uint32_t>::max())) {
            return std::nullopt;
        }
        packed.vertices = static_cast<std::uint32_t>(vertex->size());
        packed.values = static_cast<std::uint32_t>(2 * points->size());
        packed.withBulges = bulges != map.end() ? 1 : 0;
        packed.bulgeCount = bulges != map.end() ? static_cast<std::uint32_t>(bulges->size()) : 0;
        const std::size_t start = out.size();
        out.resize(start + packed.bytes());
        std::memcpy(out.data() + start, &packed, sizeof packed);
        std::size_t at = start + sizeof packed;
        const auto put = [&out, &at](const auto value) {
            std::memcpy(out.data() + at, &value, sizeof value);
            at += sizeof value;
        };
        bool read = true;
        for (const Json& ref : *vertex) {
            std::int64_t value = 0;
            read = read && lastOf(ref, value);
            put(value);
        }
        for (const Json& point : *points) {
            read = read && point.is_array() && point.size() == 2 && point[0].is_number() &&
                   point[1].is_number();
            put(read ? point[0].get<double>() : 0.0);
            put(read ? point[1].get<double>() : 0.0);
        }
        if (bulges != map.end()) {
            for (const Json& bulge : *bulges) {
                read = read && bulge.is_number();
                put(read ? bulge.get<double>() : 0.0);
            }
        }
        const auto& record = *reinterpret_cast<const cad::CadPackedPolyline2d*>(out.data() + start);
        if (!read || !writtenAlike(map, cad::storedCadRecord(cad::cadPolyline2dMap(record)))) {
            out.resize(start);
            return std::nullopt;
        }
        return cad::kCadPolyline2dRunSubtype;
    }
    if (kind == "ATTRIB" || kind == "MTEXT" ||
        (kind == "TEXT" && map.contains("quillmarkLegacyFont"))) {
        // A mouza drawing's lettering (its texts in a legacy font, its marks' numbers, its notes)
        // is packed as the opening packs it, judged by the text each value writes.
        if (!cad::appendCadLetteringOf(map, out, writtenAlike)) return std::nullopt;
        return cad::kCadTextRunSubtype;
    }
    if (kind == "TEXT") {
        if (map.size() > 19) return std::nullopt;
        cad::CadTextFields fields;
        cad::CadPackedText head;
        if (!packedHeadOf(map, head)) return std::nullopt;
        fields.handle = head.handle;
        fields.owner = head.owner;
        fields.layer = head.layer;
        fields.colorIndex = head.colorIndex;
        fields.entmode = head.entmode;
        const auto value = map.find("text_value");
        if (value == map.end() || !value->is_string()) return std::nullopt;
        const std::string& text = value->get_ref<const std::string&>();
        if (text.size() > std::numeric_limits<std::uint32_t>::max() / 2) return std::nullopt;
        double at[3] = {0, 0, 0};
        const bool plain = !map.contains("ownerhandle");
        if (!numbersAt(map, "ins_pt", plain ? 3 : 2, at)) return std::nullopt;
        fields.flag = plain ? cad::kCadPlainMapFlag : 0;
        fields.x = at[0];
        fields.y = at[1];
        fields.withAlignment = map.contains("alignment_pt");
        if (fields.withAlignment) {
            if (!numbersAt(map, "alignment_pt", 2, at)) return std::nullopt;
            fields.alignX = at[0];
            fields.alignY = at[1];
        }
        const auto number = [&map](const char* key, double fallback, double& out) {
            const std::optional<double> read = numberAt(map, key, fallback);
            if (read) out = *read;
            return read.has_value();
        };
        const auto integer = [&map](const char* key, std::int64_t& out) {
            const auto found = map.find(key);
            if (found == map.end()) return true;
            if (!found->is_number_integer()) return false;
            out = found->get<std::int64_t>();
            return true;
        };
        if (!number("elevation", 0, fields.elevation) || !number("height", 1, fields.height) ||
            !number("rotation", 0, fields.rotation) ||
            !number("width_factor", 1, fields.widthFactor) ||
            !number("oblique_angle", 0, fields.oblique) ||
            !integer("generation", fields.generation) ||
            !integer("horiz_alignment", fields.horizAlignment) ||
            !integer("vert_alignment", fields.vertAlignment)) {
            return std::nullopt;
        }
        if (const auto style = map.find("style"); style != map.end()) {
            if (!style->is_array() || style->empty() || !style->back().is_number_integer()) {
                return std::nullopt;
            }
            fields.withStyle = true;
            fields.style = style->back().get<std::int64_t>();
        }
        cad::CadPackedText packed = fields.packed();
        packed.textBytes = static_cast<std::uint32_t>(text.size());
        const std::size_t start = out.size();
        // The padding is zeros, as the opening leaves it.
        out.resize(start + packed.bytes(), 0);
        std::memcpy(out.data() + start, &packed, sizeof packed);
        if (!text.empty()) std::memcpy(out.data() + start + sizeof packed, text.data(), text.size());
        const auto& record = *reinterpret_cast<const cad::CadPackedText*>(out.data() + start);
        if (!writtenAlike(map, cad::cadTextMap(record))) {
            out.resize(start);
            return std::nullopt;
        }
        return cad::kCadTextRunSubtype;
    }
    return std::nullopt;
}

// Bytes gathered a block at a time and then joined into one vector of their size, each block
// given back to the system once copied: a vector grown a byte at a time to a source file of tens
// of megabytes would hold up to twice the file, three times as it moves. The blocks are mapped
// on their own so that a freed one leaves the process at once.
class ByteBlocks {
  public:
    ByteBlocks() = default;
    ByteBlocks(const ByteBlocks&) = delete;
    ByteBlocks& operator=(const ByteBlocks&) = delete;
    ~ByteBlocks() {
        for (std::uint8_t* block : blocks_) release(block);
    }

    void push(std::uint8_t byte) {
        if (size_ % kBlock == 0) {
            // Room first, so that a block mapped is never left out of the list.
            if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 8);
            blocks_.push_back(acquire());
        }
        blocks_.back()[size_ % kBlock] = byte;
        ++size_;
    }
    std::size_t size() const { return size_; }
    // Each block's bytes in order.
    template <class F>
    void forEach(F&& f) const {
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            f(std::span<const std::uint8_t>(blocks_[i], std::min(kBlock, size_ - i * kBlock)));
        }
    }
    // With room for `spare` bytes more.
    std::vector<std::uint8_t> joined(std::size_t spare) && {
        std::vector<std::uint8_t> out;
        out.reserve(size_ + spare);
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const std::size_t n = std::min(kBlock, size_ - i * kBlock);
            out.insert(out.end(), blocks_[i], blocks_[i] + n);
            release(std::exchange(blocks_[i], nullptr));
        }
        blocks_.clear();
        size_ = 0;
        return out;
    }

  private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;

    static std::uint8_t* acquire() {
#ifdef __linux__
        void* at = ::mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                          -1, 0);
        if (at == MAP_FAILED) throw std::bad_alloc();
        return static_cast<std::uint8_t*>(at);
#else
        return new std::uint8_t[kBlock];
#endif
    }
    static void release(std::uint8_t* block) {
        if (!block) return;
#ifdef __linux__
        ::munmap(block, kBlock);
#else
        delete[] block;
#endif
    }

    std::vector<std::uint8_t*> blocks_;
    std::size_t size_ = 0;
};

// The project's text as the reader takes it, a chunk at a time, checked as strict UTF-8 without a
// byte-order mark as it comes (a sequence cut between two chunks is checked with the next);
// text that fails ends the input there, and `bad` tells the reading so.
//
// Asked to (readSourceNext, after the key "cadSourceDataUrl"), it reads the value that follows
// itself when that is a base64 data URL written plainly (no escapes, its base64 whole and in its
// one spelling): the reader is then given the value as the data URL's prefix alone, and the file's
// bytes are kept (takeSource). A data URL of a drawing is tens of megabytes, which nlohmann's
// lexer would hold twice over as it grew, then as text a third larger than the file. Any other
// value is given to the reader as it was read, byte for byte.
class ProjectTextInput {
  public:
    explicit ProjectTextInput(const std::function<std::span<const std::uint8_t>()>& next)
        : next_(next) {}

    bool bad() const { return bad_; }
    // Whether a byte is there to read, the next chunk taken when this one is all read.
    bool fill() {
        if (sourceNext_) {
            sourceNext_ = false;
            readSource();
        }
        if (givenAt_ < given_.size()) return true;
        return fillChunk();
    }
    char byte() const {
        return givenAt_ < given_.size() ? given_[givenAt_] : static_cast<char>(chunk_[at_]);
    }
    void step() {
        if (givenAt_ < given_.size()) {
            if (++givenAt_ == given_.size()) {
                std::string().swap(given_);
                givenAt_ = 0;
            }
            return;
        }
        ++at_;
    }

    // The value after the key just read is read by the input itself, if it can be.
    void readSourceNext() { sourceNext_ = true; }
    // The prefix and bytes of the data URL just read in its place, if it was.
    std::optional<std::pair<std::string, std::vector<std::uint8_t>>> takeSource() {
        return std::exchange(source_, std::nullopt);
    }

  private:
    bool fillChunk() {
        while (at_ == chunk_.size()) {
            if (ended_) return false;
            chunk_ = next_();
            at_ = 0;
            if (chunk_.empty()) {
                ended_ = true;
                if (!carry_.empty()) bad_ = true;
                return false;
            }
            if (!checked(chunk_)) {
                bad_ = ended_ = true;
                chunk_ = {};
                return false;
            }
        }
        return true;
    }
    // The next byte of the chunks, -1 at their end.
    int nextByte() {
        if (!fillChunk()) return -1;
        return chunk_[at_++];
    }

    static int sextetOf(int c) {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    }
    static void appendBase64(std::string& out, const ByteBlocks& blocks) {
        static constexpr char kDigits[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        out.reserve(out.size() + (blocks.size() + 2) / 3 * 4);
        std::uint8_t group[3];
        std::size_t n = 0;
        const auto flush = [&] {
            const std::uint32_t v = (std::uint32_t{group[0]} << 16) |
                                    (n > 1 ? std::uint32_t{group[1]} << 8 : 0) |
                                    (n > 2 ? std::uint32_t{group[2]} : 0);
            out += kDigits[(v >> 18) & 63];
            out += kDigits[(v >> 12) & 63];
            out += n > 1 ? kDigits[(v >> 6) & 63] : '=';
            out += n > 2 ? kDigits[v & 63] : '=';
            n = 0;
        };
        blocks.forEach([&](std::span<const std::uint8_t> bytes) {
            for (const std::uint8_t byte : bytes) {
                group[n++] = byte;
                if (n == 3) flush();
            }
        });
        if (n > 0) flush();
    }

    // Reads the text after a key up to the end of its value when that is a plain base64 data URL;
    // else gives back all it read. Every group of four read so far is in its one spelling, so the
    // bytes decoded so far are given back as the very text they were read from.
    void readSource() {
        // Text given back is the reader's to read first.
        if (givenAt_ < given_.size()) return;
        std::string taken;
        const auto giveBack = [&](std::string tail, const ByteBlocks& bytes,
                                  const std::string& group, int last) {
            appendBase64(tail, bytes);
            tail += group;
            if (last >= 0) tail += static_cast<char>(last);
            given_ = taken + tail;
            givenAt_ = 0;
        };
        const auto isSpace = [](int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        int c = nextByte();
        while (isSpace(c)) {
            taken += static_cast<char>(c);
            c = nextByte();
        }
        if (c != ':') return giveBack({}, ByteBlocks(), {}, c);
        taken += ':';
        c = nextByte();
        while (isSpace(c)) {
            taken += static_cast<char>(c);
            c = nextByte();
        }
        if (c != '"') return giveBack({}, ByteBlocks(), {}, c);
        taken += '"';
        // The prefix, up to and with its comma: printable ASCII, of a data URL of base64.
        std::string prefix;
        for (;;) {
            c = nextByte();
            if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\' || prefix.size() >= kMaxPrefix) {
                return giveBack(std::move(prefix), ByteBlocks(), {}, c);
            }
            prefix += static_cast<char>(c);
            if (c == ',') break;
        }
        constexpr std::string_view kHead = "data:", kTail = ";base64,";
        if (prefix.size() < kHead.size() + kTail.size() || prefix.rfind(kHead, 0) != 0 ||
            prefix.compare(prefix.size() - kTail.size(), kTail.size(), kTail) != 0) {
            return giveBack(std::move(prefix), ByteBlocks(), {}, -1);
        }
        ByteBlocks bytes;
        std::string group;
        int values[4] = {0, 0, 0, 0};
        bool ended = false;  // a group with padding was the last
        for (;;) {
            c = nextByte();
            if (c == '"' && group.empty()) break;
            if (ended) return giveBack(std::move(prefix), bytes, group, c);
            const int value = sextetOf(c);
            const std::size_t at = group.size();
            // "=" only in the last two places of a group, the last after one in the third.
            const bool pad = c == '=' && at >= 2;
            if (value < 0 && !pad) return giveBack(std::move(prefix), bytes, group, c);
            if (value >= 0 && at == 3 && group[2] == '=') {
                return giveBack(std::move(prefix), bytes, group, c);
            }
            values[at] = value;
            group += static_cast<char>(c);
            if (group.size() < 4) continue;
            const int padding = group[3] != '=' ? 0 : group[2] == '=' ? 2 : 1;
            // Bits the padding leaves unused are zero in the one spelling of the bytes.
            if ((padding == 2 && (values[1] & 15) != 0) ||
                (padding == 1 && (values[2] & 3) != 0)) {
                group.pop_back();
                return giveBack(std::move(prefix), bytes, group, c);
            }
            const std::uint32_t v = (std::uint32_t(values[0]) << 18) |
                                    (std::uint32_t(values[1]) << 12) |
                                    (padding < 2 ? std::uint32_t(values[2]) << 6 : 0) |
                                    (padding < 1 ? std::uint32_t(values[3]) : 0);
            bytes.push(static_cast<std::uint8_t>(v >> 16));
            if (padding < 2) bytes.push(static_cast<std::uint8_t>(v >> 8));
            if (padding < 1) bytes.push(static_cast<std::uint8_t>(v));
            group.clear();
            ended = padding > 0;
        }
        given_ = taken + prefix + '"';
        givenAt_ = 0;
        // The project map holds the prefix after the bytes (cadSourceBytesValue).
        source_.emplace(std::move(prefix), std::move(bytes).joined(kMaxPrefix + 4));
    }

  private:
    bool checked(std::span<const std::uint8_t> chunk) {
        for (std::size_t i = 0; i < chunk.size() && head_ < 3; ++i) {
            static constexpr std::uint8_t kMark[] = {0xEF, 0xBB, 0xBF};
            markSoFar_ = markSoFar_ && chunk[i] == kMark[head_];
            if (++head_ == 3 && markSoFar_) return false;
        }
        std::vector<std::uint8_t> joined;
        if (!carry_.empty()) {
            joined = std::move(carry_);
            joined.insert(joined.end(), chunk.begin(), chunk.end());
            chunk = joined;
        }
        // A sequence the chunk ends in the middle of waits for the rest.
        std::size_t cut = chunk.size();
        for (std::size_t back = 1; back <= std::min<std::size_t>(3, chunk.size()); ++back) {
            const std::uint8_t lead = chunk[chunk.size() - back];
            if ((lead & 0xC0) == 0x80) continue;
            const std::size_t length = (lead & 0xE0) == 0xC0   ? 2
                                       : (lead & 0xF0) == 0xE0 ? 3
                                       : (lead & 0xF8) == 0xF0 ? 4
                                                               : 1;
            if (length > back) cut = chunk.size() - back;
            break;
        }
        carry_.assign(chunk.begin() + static_cast<std::ptrdiff_t>(cut), chunk.end());
        return storage::isStrictUtf8(chunk.first(cut));
    }

    // Longer prefixes are not a file's type.
    static constexpr std::size_t kMaxPrefix = 256;

    const std::function<std::span<const std::uint8_t>()>& next_;
    std::span<const std::uint8_t> chunk_;
    std::size_t at_ = 0;
    std::vector<std::uint8_t> carry_;
    int head_ = 0;
    bool markSoFar_ = true;
    bool ended_ = false;
    bool bad_ = false;
    // Text read ahead and given back, before the chunk's.
    std::string given_;
    std::size_t givenAt_ = 0;
    bool sourceNext_ = false;
    std::optional<std::pair<std::string, std::vector<std::uint8_t>>> source_;
};

// Builds the project map from its text as nlohmann's own reader does (the same values, a repeated
// key's last value in its first place, text nested deeper than kMaxJsonNesting refused), except
// that the records of the drawing ("cadDrawing" {"source" {"OBJECTS" [...]}}) are held as the
// editor holds a drawing it opened: POINTs one after another as a run of packed points, a
// record's long "entities" list as a packed list. A drawing of 800,000 points would otherwise be
// read as maps of some 2.3 KB a point, gigabytes for a project of 150 MB, before the editor could
// pack it. The other bulk of a project is held as the editor holds it too: the drawing's source
// file ("cadSourceDataUrl") as its bytes (see ProjectTextInput), the survey's "surveyPoints" packed
// as the import packs them. Nothing else is changed: a save writes runs, lists, bytes and packed
// points back as the maps, references and text they stand for, so the project's text is the same.
class ProjectTextBuilder {
  public:
    using Binary = Json::binary_t;

    ProjectTextBuilder(Json& root, ProjectTextInput& input) : root_(root), input_(input) {}

    bool null() { return put(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return put(Json(value)) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)) != nullptr; }
    bool number_float(Json::number_float_t value, const std::string&) {
        return put(Json(value)) != nullptr;
    }
    bool string(std::string& value) {
        if (sourceNext_) {
            sourceNext_ = false;
            if (auto source = input_.takeSource()) {
                return put(primer::cadSourceBytesValue(source->first, std::move(source->second))) !=
                       nullptr;
            }
        }
        return put(Json(std::move(value))) != nullptr;
    }
    bool binary(Binary& value) { return put(Json(std::move(value))) != nullptr; }

    bool start_object(std::size_t) {
        sourceNext_ = false;
        return open(Json::value_t::object);
    }
    bool start_array(std::size_t) {
        sourceNext_ = false;
        if (!open(Json::value_t::array)) return false;
        const std::size_t depth = stack_.size();
        if (depth == 2 && keys_[0] == "surveyPoints") {
            survey_ = stack_.back();
            surveyPacker_.emplace();
            return true;
        }
        if (depth == 4 && keys_[0] == "cadDrawing" && keys_[1] == "source" &&
            keys_[2] == "OBJECTS" && stack_[1]->is_object() && stack_[2]->is_object()) {
            objects_ = stack_.back();
            run_ = nullptr;
        } else if (depth == 6 && objects_ && stack_[3] == objects_ && stack_[4]->is_object() &&
                   entitiesKey_) {
            entities_ = stack_.back();
            list_ = cad::newCadEntityList(0, kEntityCode);
        }
        return true;
    }
    bool key(std::string& key) {
        const std::size_t depth = stack_.size();
        if (depth <= keys_.size()) keys_[depth - 1] = key;
        if (depth == 5) entitiesKey_ = key == "entities";
        sourceNext_ = depth == 1 && key == "cadSourceDataUrl";
        if (sourceNext_) input_.readSourceNext();
        roomForKey(*stack_.back());
        slot_ = &(*stack_.back())[key];
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        if (objects_ && stack_.size() == 4 && stack_.back() == objects_) packLastRecord();
        if (survey_ && stack_.size() == 2 && stack_.back() == survey_) packLastSurveyPoint();
        return true;
    }
    bool end_array() {
        Json* closed = stack_.back();
        stack_.pop_back();
        const std::size_t depth = stack_.size();
        if (closed == survey_) {
            closeSurveyPoints();
        } else if (closed == objects_) {
            endRun();
            objects_ = nullptr;
        } else if (closed == entities_) {
            closeEntities();
        } else if (entities_ && depth == 6 && stack_.back() == entities_) {
            packLastReference();
        }
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

  private:
    static constexpr int kEntityCode = 4;

    // A map's entries hold their keys const, so a map that grows copies every value it holds to
    // its new place: the drawing's "source" taking the key after "OBJECTS" would copy the whole
    // record list, and the project's map taking the key after "cadSourceDataUrl" the source file.
    // A full map is grown here instead, its values moved over.
    static void roomForKey(Json& map) {
        auto& entries = static_cast<Json::object_t::Container&>(map.get_ref<Json::object_t&>());
        if (entries.size() < entries.capacity()) return;
        Json::object_t::Container grown;
        grown.reserve(std::max<std::size_t>(4, 2 * entries.size()));
        for (auto& [key, value] : entries) {
            grown.emplace_back(key, nullptr);
            grown.back().second.swap(value);
        }
        entries.swap(grown);
    }

    // The value put in its place: the root, the open array's last entry, or the key's value.
    Json* put(Json value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& at = *stack_.back();
        if (at.is_array()) {
            // A record that is not a map ends the run of points before it; an entry of a list
            // of references that is not a reference ends its packing, the list kept as read.
            if (&at == objects_ && !value.is_object()) endRun();
            if (&at == entities_ && !value.is_array()) putBackPacked(at.get_ref<Json::array_t&>());
            if (&at == survey_ && !value.is_object()) putBackSurveyPoints();
            at.get_ref<Json::array_t&>().push_back(std::move(value));
            return &at.get_ref<Json::array_t&>().back();
        }
        *slot_ = std::move(value);
        return slot_;
    }
    bool open(Json::value_t kind) {
        if (stack_.size() >= static_cast<std::size_t>(kMaxJsonNesting)) return false;
        Json* at = put(Json(kind));
        stack_.push_back(at);
        return true;
    }

    // The record just read joins the run of its family before it, or begins one, when it packs.
    void packLastRecord() {
        auto& records = objects_->get_ref<Json::array_t&>();
        record_.clear();
        const std::optional<std::uint8_t> subtype = packRecord(records.back(), record_);
        if (!subtype) {
            endRun();
            return;
        }
        if (run_ && runSubtype_ == *subtype && roomInRun()) {
            records.pop_back();
        } else {
            endRun();
            records.back() = cad::newCadSizedRun(0, *subtype);
            run_ = &records.back().get_binary();
            runSubtype_ = *subtype;
        }
        run_->insert(run_->end(), record_.begin(), record_.end());
    }
    // The run being made ends. Its room is a power of two records when they are of one size, and
    // a full run has none to spare; a run of texts or polylines, whose sizes differ, gives back
    // what it has to spare.
    void endRun() {
        const bool ofOneSize =
            runSubtype_ == cad::kCadPointRunSubtype || runSubtype_ == cad::kCadShapeRunSubtype;
        if (run_ && !ofOneSize && run_->capacity() - run_->size() > run_->size() / 8) {
            run_->shrink_to_fit();
        }
        run_ = nullptr;
    }

    // A reference of the list being read goes into its packed form when it is the one the
    // packed form gives back; the first that is not ends the packing, the list kept as read.
    void packLastReference() {
        auto& refs = entities_->get_ref<Json::array_t&>();
        if (list_.is_null()) return;
        const Json& ref = refs.back();
        if (ref.is_array() && ref.size() == 4 && ref[2].is_number_integer()) {
            const std::int64_t value = ref[2].get<std::int64_t>();
            if (writtenAlike(ref, cad::cadHandleRef(value, kEntityCode))) {
                cad::appendCadEntity(list_, value);
                refs.pop_back();
                return;
            }
        }
        Json last = std::move(refs.back());
        refs.pop_back();
        putBackPacked(refs);
        refs.push_back(std::move(last));
    }
    void putBackPacked(Json::array_t& refs) {
        if (list_.is_null()) return;
        for (const std::int64_t value : cad::cadEntityListValues(list_)) {
            refs.push_back(cad::cadHandleRef(value, kEntityCode));
        }
        list_ = Json();
    }
    void closeEntities() {
        auto& refs = entities_->get_ref<Json::array_t&>();
        if (!list_.is_null() && refs.empty() &&
            cad::cadEntityListValues(list_).size() >= cad::kCadEntityListPackedFrom) {
            *entities_ = std::move(list_);
        } else {
            putBackPacked(refs);
        }
        list_ = Json();
        entities_ = nullptr;
    }

    // The survey point just read joins the packed points before it when the packed point gives
    // back its very map; the first that does not ends the packing, the list kept as read.
    void packLastSurveyPoint() {
        if (!surveyPacker_) return;
        auto& entries = survey_->get_ref<Json::array_t&>();
        const std::optional<survey::SurveyPoint> point = survey::surveyPointFromJson(entries.back());
        if (point && writtenAlike(entries.back(), survey::surveyPointJson(*point))) {
            surveyPacker_->add(*point);
            entries.pop_back();
            return;
        }
        Json last = std::move(entries.back());
        entries.pop_back();
        putBackSurveyPoints();
        entries.push_back(std::move(last));
    }
    void putBackSurveyPoints() {
        if (!surveyPacker_) return;
        const Json packed = std::move(*surveyPacker_).finish();
        surveyPacker_.reset();
        auto& entries = survey_->get_ref<Json::array_t&>();
        survey::forEachSurveyPointEntry(packed, [&entries](const Json& entry) {
            entries.push_back(entry);
        });
    }
    void closeSurveyPoints() {
        if (surveyPacker_ && surveyPacker_->size() > 0 && survey_->empty()) {
            *survey_ = std::move(*surveyPacker_).finish();
        } else {
            putBackSurveyPoints();
        }
        surveyPacker_.reset();
        survey_ = nullptr;
    }

    // Whether the record being packed joins the run being made. A run grows a record at a time,
    // its room doubling, and one grown past a few megabytes would hold its old and new room at
    // once, three times itself, and keep up to twice its size: the next record begins another
    // run instead. The room of a run of records of one size is a power of two records, so a full
    // one has none to spare; a run of texts or polylines, whose sizes differ, ends when it would
    // grow past its room once it holds 2 MiB.
    bool roomInRun() const {
        switch (runSubtype_) {
            case cad::kCadPointRunSubtype:
                return run_->size() < (sizeof(cad::CadPackedPoint) << 16);
            case cad::kCadShapeRunSubtype:
                return run_->size() < (sizeof(cad::CadPackedShape) << 16);
            default:
                return run_->size() < (std::size_t{1} << 21) ||
                       run_->size() + record_.size() <= run_->capacity();
        }
    }

    Json& root_;
    ProjectTextInput& input_;
    bool sourceNext_ = false;
    Json* survey_ = nullptr;
    std::optional<survey::SurveyPointPacker> surveyPacker_;
    std::vector<Json*> stack_;
    Json* slot_ = nullptr;
    std::array<std::string, 3> keys_;
    bool entitiesKey_ = false;
    Json* objects_ = nullptr;
    Binary* run_ = nullptr;
    std::uint8_t runSubtype_ = 0;
    // The bytes of the record being packed.
    std::vector<std::uint8_t> record_;
    Json* entities_ = nullptr;
    Json list_;
};

}  // namespace

namespace {

// The input's bytes as nlohmann's reader takes them: an iterator that is at its end once the
// input has no more.
struct ProjectTextIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    ProjectTextInput* input = nullptr;

    char operator*() const { return input->byte(); }
    ProjectTextIterator& operator++() {
        input->step();
        return *this;
    }
    bool atEnd() const { return !input || !input->fill(); }
    bool operator==(const ProjectTextIterator& other) const { return atEnd() == other.atEnd(); }
};

}  // namespace

std::optional<Json> decodeMeasureProjectText(
    const std::function<std::span<const std::uint8_t>()>& nextChunk) {
    ProjectTextInput input(nextChunk);
    Json value;
    ProjectTextBuilder builder(value, input);
    const bool read = Json::sax_parse(ProjectTextIterator{&input}, ProjectTextIterator{}, &builder,
                                      Json::input_format_t::json, true);
    if (!read || input.bad() || !value.is_object()) return std::nullopt;
    return value;
}

std::optional<Json> decodeMeasureProjectText(std::span<const std::uint8_t> bytes) {
    bool given = false;
    return decodeMeasureProjectText([&]() -> std::span<const std::uint8_t> {
        if (given) return {};
        given = true;
        return bytes;
    });
}

}  // namespace quillmark::primer_store
