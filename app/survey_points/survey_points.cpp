#include "survey_points/survey_points.h"

#include <cstring>
#include <stdexcept>

#include "shell/common/json_text.h"

namespace quillmark::survey {

using Json = nlohmann::ordered_json;

Json surveyPointJson(const SurveyPoint& point) {
    // Made at its final size, each key put once: a project of the reader's 200,000 points holds
    // as many of these maps, and a map grown key by key (each searched for first) took a third
    // more room and several times the time.
    Json::object_t out;
    out.reserve(6 + (point.latitude ? 1 : 0) + (point.longitude ? 1 : 0));
    auto& entries = static_cast<Json::object_t::Container&>(out);
    entries.emplace_back("id", point.id);
    entries.emplace_back("easting", point.easting);
    entries.emplace_back("northing", point.northing);
    entries.emplace_back("elevation", point.elevation ? Json(*point.elevation) : Json(nullptr));
    entries.emplace_back("description", point.description);
    entries.emplace_back("group", point.group);
    if (point.latitude) entries.emplace_back("latitude", *point.latitude);
    if (point.longitude) entries.emplace_back("longitude", *point.longitude);
    return Json(std::move(out));
}

std::optional<SurveyPoint> surveyPointFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto number = [&value](const char* key) -> std::optional<double> {
        auto it = value.find(key);
        return it != value.end() && it->is_number() ? std::optional<double>(it->get<double>())
                                                    : std::nullopt;
    };
    // Whatever a text key holds, as its text: a number as written, a flag as true or false;
    // missing or null is an empty text.
    auto text = [&value](const char* key) -> std::string {
        auto it = value.find(key);
        if (it == value.end() || it->is_null()) return std::string();
        return it->is_string() ? it->get<std::string>() : it->dump();
    };
    SurveyPoint point;
    point.id = text("id");
    const auto easting = number("easting");
    const auto northing = number("northing");
    if (!easting || !northing) return std::nullopt;
    point.easting = *easting;
    point.northing = *northing;
    point.elevation = number("elevation");
    point.description = text("description");
    point.group = text("group");
    point.latitude = number("latitude");
    point.longitude = number("longitude");
    return point;
}

Json surveyPointsJson(const std::vector<SurveyPoint>& points) {
    Json::array_t out;
    out.reserve(points.size());
    for (const SurveyPoint& point : points) out.push_back(surveyPointJson(point));
    return Json(std::move(out));
}

namespace {

// A packed list: the number of points (8 bytes), then each point as a byte of flags (which of
// elevation, latitude and longitude it has), the byte counts of its id, description and group
// (4 bytes each), its easting, northing and those of the three numbers it has (8 bytes each), then
// the bytes of its three texts. Nothing is aligned: every field is copied out.
enum PackedFlag : std::uint8_t { hasElevation = 1, hasLatitude = 2, hasLongitude = 4 };
constexpr std::size_t kCountBytes = sizeof(std::uint64_t);
constexpr std::size_t kHeadBytes = 1 + 3 * sizeof(std::uint32_t);

using Bytes = Json::binary_t::container_type;

template <typename T>
void put(Bytes& bytes, const T& value) {
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

std::uint32_t textBytes(const std::string& text) {
    if (text.size() > UINT32_MAX) throw std::length_error("a survey point text is too long");
    return static_cast<std::uint32_t>(text.size());
}

std::size_t packedBytes(const SurveyPoint& point) {
    return kHeadBytes +
           sizeof(double) * (2 + (point.elevation ? 1 : 0) + (point.latitude ? 1 : 0) +
                             (point.longitude ? 1 : 0)) +
           point.id.size() + point.description.size() + point.group.size();
}

[[noreturn]] void unreadable() {
    throw std::invalid_argument("a packed survey point list that does not read");
}

// Writes the bytes of a point's fields one after another: `write(from, size)` takes each.
template <typename Write>
void writePoint(Write& write, const SurveyPoint& point) {
    const std::uint8_t flags = (point.elevation ? hasElevation : 0) |
                               (point.latitude ? hasLatitude : 0) |
                               (point.longitude ? hasLongitude : 0);
    write(&flags, sizeof flags);
    for (const std::string* text : {&point.id, &point.description, &point.group}) {
        const std::uint32_t size = textBytes(*text);
        write(&size, sizeof size);
    }
    write(&point.easting, sizeof(double));
    write(&point.northing, sizeof(double));
    if (point.elevation) write(&*point.elevation, sizeof(double));
    if (point.latitude) write(&*point.latitude, sizeof(double));
    if (point.longitude) write(&*point.longitude, sizeof(double));
    write(point.id.data(), point.id.size());
    write(point.description.data(), point.description.size());
    write(point.group.data(), point.group.size());
}

// Appends the bytes after a list's.
struct AppendingWrite {
    Bytes& bytes;
    void operator()(const void* from, std::size_t size) {
        const auto* first = static_cast<const std::uint8_t*>(from);
        bytes.insert(bytes.end(), first, first + size);
    }
};

// Copies the bytes into room made for them, from `at` on.
struct PlacingWrite {
    std::uint8_t* at;
    void operator()(const void* from, std::size_t size) {
        if (size != 0) std::memcpy(at, from, size);
        at += size;
    }
};

}  // namespace

SurveyPointPacker::SurveyPointPacker() { put(bytes_, std::uint64_t{0}); }

void SurveyPointPacker::add(const SurveyPoint& point) {
    AppendingWrite write{bytes_};
    writePoint(write, point);
    ++count_;
}

Json SurveyPointPacker::finish() && {
    const auto count = static_cast<std::uint64_t>(count_);
    std::memcpy(bytes_.data(), &count, kCountBytes);
    count_ = 0;
    return Json::binary(std::move(bytes_), kSurveyPointListSubtype);
}

Json packSurveyPoints(const std::vector<SurveyPoint>& points) {
    std::size_t size = kCountBytes;
    for (const SurveyPoint& point : points) size += packedBytes(point);
    // Made at its size, then written in place: a point's ten fields appended one at a time each
    // grew the list by a call of its own.
    Bytes bytes(size);
    PlacingWrite write{bytes.data()};
    const auto count = static_cast<std::uint64_t>(points.size());
    write(&count, kCountBytes);
    for (const SurveyPoint& point : points) writePoint(write, point);
    return Json::binary(std::move(bytes), kSurveyPointListSubtype);
}

PackedSurveyPointReader::PackedSurveyPointReader(const Json& packed) {
    if (!isPackedSurveyPoints(packed)) unreadable();
    bytes_ = &packed.get_binary();
    std::uint64_t count = 0;
    take(&count, kCountBytes);
    // Each point takes at least its head and two numbers.
    if (count > (bytes_->size() - at_) / (kHeadBytes + 2 * sizeof(double))) unreadable();
    count_ = left_ = static_cast<std::size_t>(count);
}

bool PackedSurveyPointReader::next(SurveyPoint& point) {
    if (left_ == 0) {
        if (at_ != bytes_->size()) unreadable();
        return false;
    }
    --left_;
    std::uint8_t flags = 0;
    std::uint32_t sizes[3] = {0, 0, 0};
    take(&flags, 1);
    take(sizes, sizeof sizes);
    take(&point.easting, sizeof(double));
    take(&point.northing, sizeof(double));
    point.elevation = optionalNumber(flags & hasElevation);
    point.latitude = optionalNumber(flags & hasLatitude);
    point.longitude = optionalNumber(flags & hasLongitude);
    text(point.id, sizes[0]);
    text(point.description, sizes[1]);
    text(point.group, sizes[2]);
    return true;
}

void PackedSurveyPointReader::take(void* out, std::size_t size) {
    if (size > bytes_->size() - at_) unreadable();
    std::memcpy(out, bytes_->data() + at_, size);
    at_ += size;
}

std::optional<double> PackedSurveyPointReader::optionalNumber(bool present) {
    if (!present) return std::nullopt;
    double value = 0;
    take(&value, sizeof value);
    return value;
}

void PackedSurveyPointReader::text(std::string& out, std::uint32_t size) {
    if (size > bytes_->size() - at_) unreadable();
    out.assign(reinterpret_cast<const char*>(bytes_->data() + at_), size);
    at_ += size;
}

bool isPackedSurveyPoints(const Json& value) {
    return value.is_binary() && value.get_binary().has_subtype() &&
           value.get_binary().subtype() == kSurveyPointListSubtype;
}

bool isSurveyPointList(const Json& value) {
    return value.is_array() || isPackedSurveyPoints(value);
}

std::size_t surveyPointListSize(const Json& value) {
    if (value.is_array()) return value.size();
    if (!isPackedSurveyPoints(value)) return 0;
    return PackedSurveyPointReader(value).count();
}

void forEachSurveyPointEntry(const Json& list, const std::function<void(const Json&)>& entry) {
    if (list.is_array()) {
        for (const Json& item : list) entry(item);
        return;
    }
    if (!isPackedSurveyPoints(list)) return;
    PackedSurveyPointReader reader(list);
    SurveyPoint point;
    while (reader.next(point)) entry(surveyPointJson(point));
}

Json plainSurveyPointList(const Json& value) {
    if (!isPackedSurveyPoints(value)) return value;
    PackedSurveyPointReader reader(value);
    Json::array_t out;
    out.reserve(reader.count());
    SurveyPoint point;
    while (reader.next(point)) out.push_back(surveyPointJson(point));
    return Json(std::move(out));
}

std::uint64_t packedSurveyPointsTextBytesAtLeast(const Json& value) {
    if (!isPackedSurveyPoints(value)) return 0;
    // The shortest map a point is written as, its texts empty and its numbers one digit: each
    // text's bytes are written at least once (an escape or a replaced byte only adds to them).
    static const std::uint64_t least = [] {
        SurveyPoint shortest;
        shortest.elevation = 0;
        return static_cast<std::uint64_t>(encodeJsonText(surveyPointJson(shortest)).size());
    }();
    PackedSurveyPointReader reader(value);
    const std::uint64_t count = reader.count();
    std::uint64_t total = count == 0 ? 2 : 1 + count;
    SurveyPoint point;
    while (reader.next(point)) {
        total += least + point.id.size() + point.description.size() + point.group.size();
    }
    return total;
}

std::vector<SurveyPoint> surveyPointsFromJson(const Json& list) {
    std::vector<SurveyPoint> out;
    if (isPackedSurveyPoints(list)) {
        PackedSurveyPointReader reader(list);
        out.reserve(reader.count());
        SurveyPoint point;
        while (reader.next(point)) out.push_back(point);
        return out;
    }
    if (!list.is_array()) return out;
    for (const Json& entry : list) {
        if (auto point = surveyPointFromJson(entry)) out.push_back(std::move(*point));
    }
    return out;
}

}  // namespace quillmark::survey
