#include "cad/cad_drawing_model.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "cad/cad_record_fields.h"
#include "shell/common/number_text.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

using fields::member;

std::string textOf(const Json* value) {
    if (!value || !value->is_string()) return {};
    return value->get<std::string>();
}

std::string textForm(const Json& value) {
    if (value.is_null()) return "0";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) return runtimeDoubleText(value.get<double>());
    return value.dump();
}

// A list where the model needs one: absent or null is none, any other kind is refused.
const Json* listOrNone(const Json& record, const char* key) {
    const Json* value = member(record, key);
    if (!value || value->is_null()) return nullptr;
    if (!value->is_array()) {
        throw std::invalid_argument(std::string("\"") + key + "\" is not a list");
    }
    return value;
}

// The rectangle of the finite points added, each the corner of a cell of 0.001 a side. The
// cells' far sides are added to the largest coordinates once, at the end: adding 0.001 rounds
// monotonically, so the largest far side is the far side of the largest coordinate.
struct Extent {
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;

    void add(CadPoint p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    CadRect rect() const { return {minX, minY, maxX + 0.001, maxY + 0.001}; }
};

bool isDrawnKind(const std::string& kind) {
    static const std::unordered_set<std::string> kinds = {
        "SOLID", "LINE",  "LWPOLYLINE", "POLYLINE_2D", "CIRCLE", "ARC",
        "TEXT",  "MTEXT", "POINT",      "INSERT",      "ATTRIB"};
    return kinds.count(kind) != 0;
}

bool isStructuralKind(const std::string& kind) {
    return kind == "BLOCK" || kind == "ENDBLK" || kind == "SEQEND" || kind == "VERTEX_2D" ||
           kind == "VERTEX_3D";
}

void addExtentOf(const Json& record, Extent& extent) {
    for (const char* key : {"start", "end", "center", "ins_pt", "point", "location", "corner1",
                            "corner2", "corner3", "corner4"}) {
        if (const Json* value = member(record, key); value && value->is_array()) {
            extent.add(readCadPoint(*value));
        }
    }
    if (const Json* points = listOrNone(record, "points")) {
        forEachCadPoint(*points, [&](CadXY p) { extent.add({p.x, p.y}); });
    }
    const Json* center = member(record, "center");
    const Json* radius = member(record, "radius");
    if (center && center->is_array() && radius && radius->is_number()) {
        const CadPoint c = readCadPoint(*center);
        const double r = radius->get<double>();
        extent.add({c.x - r, c.y - r});
        extent.add({c.x + r, c.y + r});
    }
}

// What addExtentOf adds for the map of a LINE, CIRCLE or ARC: a line's ends, or a circle's
// centre and the corners of its square.
void addShapeExtent(const CadShapeView& shape, Extent& extent) {
    extent.add(shape.start);
    if (shape.kind == CadPackedHead::line) {
        extent.add(shape.end);
        return;
    }
    const CadPoint c = shape.start;
    const double r = shape.radius;
    extent.add({c.x - r, c.y - r});
    extent.add({c.x + r, c.y + r});
}

// The header's EXTMIN/EXTMAX rectangle when it is usable.
std::optional<CadRect> headerExtent(const Json& source) {
    const Json* header = member(source, "HEADER");
    if (!header || !header->is_object()) return std::nullopt;
    const Json* minValue = member(*header, "EXTMIN");
    const Json* maxValue = member(*header, "EXTMAX");
    if (!minValue || !maxValue || !minValue->is_array() || !maxValue->is_array()) {
        return std::nullopt;
    }
    const CadPoint lo = readCadPoint(*minValue);
    const CadPoint hi = readCadPoint(*maxValue);
    for (double v : {lo.x, lo.y, hi.x, hi.y}) {
        if (!std::isfinite(v)) return std::nullopt;
    }
    if (!(lo.x < hi.x) || !(lo.y < hi.y)) return std::nullopt;
    if (!(hi.x - lo.x < 1e12) || !(hi.y - lo.y < 1e12)) return std::nullopt;
    return CadRect{lo.x, lo.y, hi.x, hi.y};
}

// The integer whose decimal text `key` is, written as std::to_string writes it; none for any
// other text.
std::optional<std::int64_t> integerOfKey(const std::string& key) {
    std::int64_t value = 0;
    const char* end = key.data() + key.size();
    const auto [stop, error] = std::from_chars(key.data(), end, value);
    if (error != std::errc() || stop != end || std::to_string(value) != key) return std::nullopt;
    return value;
}

}  // namespace

namespace {

// The live models that read runs, in the order they noted their first run. Two models over one
// stored form note the same runs; either one's maps do (the one noted last is asked first).
struct PackedRunRegistry {
    std::mutex mutex;
    std::vector<const CadPackedMaps*> models;
};

PackedRunRegistry& packedRuns() {
    static PackedRunRegistry registry;
    return registry;
}

}  // namespace

CadPackedMaps::~CadPackedMaps() {
    if (!registered_) return;
    PackedRunRegistry& registry = packedRuns();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    auto& models = registry.models;
    const auto found = std::find(models.rbegin(), models.rend(), this);
    if (found != models.rend()) models.erase(std::next(found).base());
}

void CadPackedMaps::addRun(std::span<const CadPackedPoint> run) {
    if (!run.empty()) addBytes(run.data(), run.data() + run.size());
}

void CadPackedMaps::addRun(std::span<const CadPackedShape> run) {
    if (!run.empty()) addBytes(run.data(), run.data() + run.size());
}

void CadPackedMaps::addPolylineRun(const Json& run) {
    const auto& bytes = run.get_binary();
    if (!bytes.empty()) addBytes(bytes.data(), bytes.data() + bytes.size());
}

void CadPackedMaps::addBytes(const void* from, const void* to) {
    // A drawing's records lie in tens of thousands of runs where kinds take turns: each is only
    // noted here, and they are put in order when a record is first looked up.
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        runs_.emplace_back(from, to);
        inOrder_ = false;
    }
    if (registered_) return;
    registered_ = true;
    PackedRunRegistry& registry = packedRuns();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.models.push_back(this);
}

bool CadPackedMaps::holds(const void* at) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!inOrder_) {
        std::sort(runs_.begin(), runs_.end(),
                  [](const auto& l, const auto& r) { return std::less<>()(l.first, r.first); });
        inOrder_ = true;
    }
    // The run that starts nearest at or before the address: runs are buffers of their own, so
    // two of them overlap only when they are the same run.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), at, [](const void* a, const auto& run) {
        return std::less<>()(a, run.first);
    });
    if (it == runs_.begin()) return false;
    --it;
    return std::less<>()(at, it->second);
}

const Json& cadPackedMapOf(const CadPackedHead& record) {
    const CadPackedMaps* maps = nullptr;
    {
        PackedRunRegistry& registry = packedRuns();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        for (auto it = registry.models.rbegin(); it != registry.models.rend() && !maps; ++it) {
            if ((*it)->holds(&record)) maps = *it;
        }
    }
    if (!maps) throw std::logic_error("a packed record of no model");
    return maps->mapOf(record);
}

const Json& CadPackedMaps::mapOf(const CadPackedHead& record) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto& made = maps_[&record];
    if (!made) {
        // The kind tells which of the two the record is: points and vertices lie in runs of
        // points, the other kinds in runs of shapes.
        if (record.kind == CadPackedHead::point || record.kind == CadPackedHead::vertex2d ||
            record.kind == CadPackedHead::seqend) {
            made = std::make_unique<const Json>(
                cadPointMap(static_cast<const CadPackedPoint&>(record)));
        } else if (record.kind == CadPackedHead::lwpolyline) {
            made = std::make_unique<const Json>(
                cadPolylineMap(static_cast<const CadPackedPolyline&>(record)));
        } else if (record.kind == CadPackedHead::text || record.kind == CadPackedHead::attrib ||
                   record.kind == CadPackedHead::mtext) {
            made =
                std::make_unique<const Json>(cadTextMap(static_cast<const CadPackedText&>(record)));
        } else if (record.kind == CadPackedHead::polyline2d) {
            made = std::make_unique<const Json>(
                cadPolyline2dMap(static_cast<const CadPackedPolyline2d&>(record)));
        } else {
            made = std::make_unique<const Json>(
                cadShapeMap(static_cast<const CadPackedShape&>(record)));
        }
    }
    return *made;
}

std::size_t CadPackedMaps::made() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return maps_.size();
}

namespace {
// How much of a model is indexed: all of it, or only what its stored form and the opening's
// messages read (the model space, the reference rectangle and the kinds left undrawn).
enum class ModelIndexes { all, forStoring };
// The indexes, the reference rectangle and the snapping points over `model.records`.
void indexModel(CadDrawing& model, CadSnapPoints snapPoints,
                ModelIndexes indexes = ModelIndexes::all);
}  // namespace

namespace {

// The handle's value as its key reads: an integer's own, or that of a text key that is an
// integer's text, so that the two never name different records.
std::optional<std::int64_t> handleValueOf(const CadRecordRef& ref, std::string& other) {
    if (const CadPackedHead* packed = ref.packedHead()) return packed->handle;
    const Json* handle = member(*ref.mapRecord(), "handle");
    if (!handle) return std::nullopt;
    const Json& last = handle->is_array() && !handle->empty() ? handle->back() : *handle;
    if (last.is_number_integer()) return last.get<std::int64_t>();
    other = textForm(last);
    return integerOfKey(other);
}

}  // namespace

void CadHandleIndex::clear() {
    sorted_.clear();
    sorted_.shrink_to_fit();
    others_.clear();
    records_ = nullptr;
    inOrder_ = 0;
    shadowed_ = 0;
    searchedEnd_ = 0;
    skipped_.clear();
    skipped_.shrink_to_fit();
}

void CadHandleIndex::build(const std::vector<CadRecordRef>& records) {
    clear();
    records_ = records.data();
    // Counted first, so that the lists are made at their final sizes: the records with a handle,
    // and those of them whose handle rises past every one before it.
    std::size_t count = 0;
    std::size_t rising = 0;
    std::string other;
    // The highest handle so far (none while `anyHandle` is false).
    bool anyHandle = false;
    std::int64_t highest = 0;
    for (const CadRecordRef& record : records) {
        // A packed record's handle is read in place (most of a large drawing's records).
        std::optional<std::int64_t> value;
        if (const CadPackedHead* packed = record.packedHead()) {
            value = packed->handle;
        } else {
            other.clear();
            value = handleValueOf(record, other);
        }
        if (!value || *value == 0) continue;
        ++count;
        if (!anyHandle || *value > highest) {
            ++rising;
            anyHandle = true;
            highest = *value;
        }
    }
    // Searched in place when that leaves the sorted list at most half the records (the runs
    // stepped over then take no more room than the entries they save).
    const bool inPlace = rising * 2 > count;
    if (inPlace) {
        inOrder_ = rising;
        searchedEnd_ = records.size();
        sorted_.reserve(count - rising);
    } else {
        sorted_.reserve(count);
    }
    anyHandle = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        other.clear();
        const std::optional<std::int64_t> value = handleValueOf(records[i], other);
        const auto number = static_cast<std::uint32_t>(i);
        if (inPlace) {
            if (value && *value != 0 && (!anyHandle || *value > highest)) {
                anyHandle = true;
                highest = *value;
                continue;
            }
            // A place the search in place steps over.
            if (!skipped_.empty() && skipped_.back().second == number) {
                ++skipped_.back().second;
            } else {
                skipped_.emplace_back(number, number + 1);
            }
        }
        if (!value) {
            if (!other.empty() && other != "0") others_[other] = number;
            continue;
        }
        if (*value == 0) continue;
        sorted_.push_back({*value, number});
    }
    skipped_.shrink_to_fit();
    // Equal handles keep their records' order; the last of them is the one the key names.
    if (!std::is_sorted(sorted_.begin(), sorted_.end(),
                        [](const Entry& l, const Entry& r) { return l.value < r.value; })) {
        std::stable_sort(sorted_.begin(), sorted_.end(),
                         [](const Entry& l, const Entry& r) { return l.value < r.value; });
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sorted_.size(); ++i) {
        if (i + 1 < sorted_.size() && sorted_[i + 1].value == sorted_[i].value) continue;
        sorted_[kept++] = sorted_[i];
    }
    sorted_.resize(kept);
    // A handle of the sorted list that a record searched in place has too: the sorted one comes
    // later (a record searched in place rises past every handle before it), so it is the one
    // named, and the key is counted once.
    if (inPlace) {
        for (const Entry& entry : sorted_) {
            if (numberInPlace(entry.value)) ++shadowed_;
        }
    }
}

std::optional<std::size_t> CadHandleIndex::numberInPlace(std::int64_t wanted) const {
    // The first place at or after `at` that is searched in place (or the end).
    const auto searchedFrom = [this](std::size_t at) -> std::size_t {
        const auto after = std::upper_bound(
            skipped_.begin(), skipped_.end(), at,
            [](std::size_t v, const std::pair<std::uint32_t, std::uint32_t>& run) {
                return v < run.first;
            });
        if (after != skipped_.begin() && at < std::prev(after)->second) {
            return std::prev(after)->second;
        }
        return at;
    };
    std::string other;
    std::size_t low = 0;
    std::size_t high = searchedEnd_;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::size_t at = searchedFrom(middle);
        if (at >= high) {
            high = middle;
            continue;
        }
        other.clear();
        // Every record searched in place has a handle.
        const std::int64_t value = handleValueOf(records_[at], other).value_or(0);
        if (value == wanted) return at;
        if (value < wanted) {
            low = at + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> CadHandleIndex::numberOfValue(std::int64_t wanted) const {
    if (wanted == 0) return std::nullopt;
    const auto found =
        std::lower_bound(sorted_.begin(), sorted_.end(), wanted,
                         [](const Entry& entry, std::int64_t v) { return entry.value < v; });
    if (found != sorted_.end() && found->value == wanted) return found->number;
    if (inOrder_ == 0) return std::nullopt;
    return numberInPlace(wanted);
}

std::optional<std::size_t> CadHandleIndex::numberOf(const std::string& key) const {
    if (const std::optional<std::int64_t> value = integerOfKey(key)) return numberOfValue(*value);
    const auto found = others_.find(key);
    if (found == others_.end()) return std::nullopt;
    return found->second;
}

const Json* CadHandleIndex::find(const std::string& key) const {
    const std::optional<std::size_t> number = numberOf(key);
    return number ? records_[*number] : nullptr;
}

const Json* CadHandleIndex::findReferenced(const Json& value) const {
    const Json& last = value.is_array() && !value.empty() ? value.back() : value;
    if (!last.is_number_integer()) return find(cadHandleKey(value));
    return findValue(last.get<std::int64_t>());
}

const CadPackedPoint* CadHandleIndex::packedReferenced(const Json& value) const {
    const Json& last = value.is_array() && !value.empty() ? value.back() : value;
    if (!last.is_number_integer()) return nullptr;
    return packedOfValue(last.get<std::int64_t>());
}

const CadPackedPoint* CadHandleIndex::packedOfValue(std::int64_t wanted) const {
    const std::optional<std::size_t> number = numberOfValue(wanted);
    return number ? records_[*number].packedPoint() : nullptr;
}

const Json* CadHandleIndex::findValue(std::int64_t wanted) const {
    const std::optional<std::size_t> number = numberOfValue(wanted);
    return number ? records_[*number].get() : nullptr;
}

std::optional<CadPoint> CadDrawing::vertexPointOfValue(std::int64_t value, double* bulge) const {
    if (const CadPackedPoint* packed = handleIndex.packedOfValue(value)) {
        if (bulge) *bulge = packed->bulge;
        return CadPoint{packed->x, packed->y};
    }
    const Json* map = handleIndex.findValue(value);
    if (!map) return std::nullopt;
    if (bulge) *bulge = fields::numberOr(member(*map, "bulge"), 0);
    const Json* point = member(*map, "point");
    return point ? readCadPoint(*point) : CadPoint{};
}

std::optional<CadPoint> CadDrawing::vertexPointAt(const Json& list, std::size_t i,
                                                  double* bulge) const {
    if (isCadReferenceList(list)) return vertexPointOfValue(cadEntityListValues(list)[i], bulge);
    const CadPackedPoint* packed = handleIndex.packedReferenced(list[i]);
    const Json* map = packed ? nullptr : handleIndex.findReferenced(list[i]);
    if (packed) {
        if (bulge) *bulge = packed->bulge;
        return CadPoint{packed->x, packed->y};
    }
    if (!map) return std::nullopt;
    if (bulge) *bulge = fields::numberOr(member(*map, "bulge"), 0);
    const Json* point = member(*map, "point");
    return point ? readCadPoint(*point) : CadPoint{};
}

const Json* CadHandleIndex::at(const std::string& key) const {
    const Json* record = find(key);
    if (!record) throw std::out_of_range("no record has the handle " + key);
    return record;
}

CadAffine CadAffine::rotation(double radians) {
    const double cosA = std::cos(radians);
    const double sinA = std::sin(radians);
    return {cosA, sinA, -sinA, cosA, 0, 0};
}

std::string cadHandleKey(const Json& value) {
    if (value.is_array() && !value.empty()) return textForm(value.back());
    return textForm(value);
}

CadPoint readCadPoint(const Json& value) {
    if (!value.is_array() || value.size() < 2) return {};
    const auto coordinate = [](const Json& v) { return v.is_number() ? v.get<double>() : 0.0; };
    return {coordinate(value[0]), coordinate(value[1])};
}

std::vector<CadPoint> readCadPoints(const Json& points) {
    const std::size_t n = cadPointCount(points);
    std::vector<CadPoint> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CadXY p = cadPointAt(points, i).value_or(CadXY{});
        out.push_back({p.x, p.y});
    }
    return out;
}

std::optional<CadShapeView> cadShapeViewOf(const Json& record) {
    const Json* kind = member(record, "entity");
    if (!kind || !kind->is_string()) return std::nullopt;
    const std::string& name = kind->get_ref<const std::string&>();
    CadShapeView shape;
    if (name == "LINE") {
        shape.kind = CadPackedHead::line;
    } else if (name == "CIRCLE") {
        shape.kind = CadPackedHead::circle;
    } else if (name == "ARC") {
        shape.kind = CadPackedHead::arc;
    } else {
        return std::nullopt;
    }
    const auto pointAt = [&record](const char* key) {
        const Json* value = member(record, key);
        return value ? readCadPoint(*value) : CadPoint{};
    };
    if (shape.kind == CadPackedHead::line) {
        shape.start = pointAt("start");
        shape.end = pointAt("end");
        return shape;
    }
    shape.start = pointAt("center");
    shape.radius = fields::numberOr(member(record, "radius"), 0);
    if (shape.kind == CadPackedHead::arc) {
        shape.startAngle = fields::numberOr(member(record, "start_angle"), 0);
        shape.endAngle = fields::numberOr(member(record, "end_angle"), 0);
    }
    return shape;
}

CadPolylineView cadPolylineViewOf(const Json& record) {
    CadPolylineView view;
    if (const Json* points = member(record, "points"); points && points->is_array()) {
        view.points = readCadPoints(*points);
    }
    if (const Json* bulges = member(record, "bulges"); bulges && bulges->is_array()) {
        view.bulges.reserve(bulges->size());
        for (const Json& bulge : *bulges) view.bulges.push_back(fields::numberOr(&bulge, 0));
    }
    view.flag = static_cast<std::int64_t>(fields::numberOr(member(record, "flag"), 0));
    return view;
}

CadPolylineView cadPolylineViewOf(const CadPackedPolyline& polyline) {
    CadPolylineView view;
    const std::span<const double> values = polyline.points();
    view.points.reserve(values.size() / 2);
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        view.points.push_back({values[i], values[i + 1]});
    }
    const std::span<const double> bulges = polyline.bulges();
    view.bulges.assign(bulges.begin(), bulges.end());
    view.flag = polyline.flag;
    return view;
}

CadPoint cadPolylineAnchor(const CadPackedPolyline& polyline) {
    const std::span<const double> values = polyline.points();
    return values.size() >= 2 ? CadPoint{values[0], values[1]} : CadPoint{};
}

CadShapeView cadShapeViewOf(const CadPackedShape& packed) {
    CadShapeView shape;
    shape.kind = packed.kind;
    shape.start = {packed.x, packed.y};
    if (packed.kind == CadPackedHead::line) {
        shape.end = {packed.more[0], packed.more[1]};
    } else {
        shape.radius = packed.radius();
        if (packed.kind == CadPackedHead::arc) {
            shape.startAngle = packed.startAngle();
            shape.endAngle = packed.endAngle();
        }
    }
    return shape;
}

std::string cadHandleKeyOf(const CadRecordRef& record) {
    if (const CadPackedHead* packed = record.packedHead()) return std::to_string(packed->handle);
    const Json* handle = member(*record.mapRecord(), "handle");
    return handle ? cadHandleKey(*handle) : "0";
}

std::string cadKindOf(const CadRecordRef& record) {
    if (const CadPackedHead* packed = record.packedHead()) return cadPackedKind(*packed);
    const Json* kind = member(*record.mapRecord(), "entity");
    return kind && kind->is_string() ? kind->get<std::string>() : std::string();
}

std::string CadDrawing::layerNameOf(const CadRecordRef& record) const {
    const CadPackedHead* packed = record.packedHead();
    if (!packed) return layerNameOf(*record);
    const auto found = layerIndex.find(std::to_string(packed->layer));
    if (found == layerIndex.end()) return "0";
    const Json* name = member(*found->second, "name");
    if (!name || name->is_null()) return "0";
    return textForm(*name);
}

std::string CadDrawing::layerNameOf(const Json& record) const {
    const Json* layer = member(record, "layer");
    if (!layer) return "0";
    const auto found = layerIndex.find(cadHandleKey(*layer));
    if (found == layerIndex.end()) return "0";
    const Json* name = member(*found->second, "name");
    if (!name || name->is_null()) return "0";
    return textForm(*name);
}

Json& CadDrawing::recordToEdit(const std::string& handleKey) {
    if (sharedForm) throw std::out_of_range("the records are a shared form's");
    const std::optional<std::size_t> number = handleIndex.numberOf(handleKey);
    if (!number) throw std::out_of_range("no record has the handle " + handleKey);
    if (records[*number].packedHead()) {
        // A packed record is edited as a map: the model's runs become maps (a rare step, taken
        // by the few edits that change a record itself), and its indexes are made again.
        packedMaps = std::make_shared<CadPackedMaps>();
        edits.objects = unpackedCadRecords(edits.objects);
        records.clear();
        for (const Json& record : edits.objects) records.push_back(&record);
        const bool snapping = !pointIndex.empty();
        handleIndex.clear();
        layerIndex.clear();
        hiddenInFile.clear();
        ownerOf.clear();
        blockEntities.clear();
        modelSpaceBlock.reset();
        modelSpace.clear();
        pointIndex.clear();
        skippedKinds.clear();
        indexModel(*this, snapping ? CadSnapPoints::indexed : CadSnapPoints::none);
    }
    // The index points into the model's own list, which it may change.
    return const_cast<Json&>(*handleIndex.at(handleKey));
}

bool CadDrawing::isDeleted(const std::string& handleKey) const {
    const auto& deleted = edits.deletedHandles;
    return std::find(deleted.begin(), deleted.end(), handleKey) != deleted.end();
}

bool CadDrawing::isLayerHidden(const std::string& layerName) const {
    const auto found = edits.visibility.find(layerName);
    if (found != edits.visibility.end() && found->is_boolean()) return !found->get<bool>();
    return hiddenInFile.count(layerName) != 0;
}

CadAffine CadDrawing::pageTransform() const {
    const CadRect& r = referenceBounds();
    return CadAffine::translation(kCadPageMargin - r.left, r.bottom + kCadPageMargin) *
           CadAffine::scaling(1, -1);
}

namespace {

constexpr const char* kPointKeys[] = {"start", "end", "center", "ins_pt", "point"};

// The snapping points of one top-level record, in their order (model coordinates).
template <typename Visit>
void forEachSnapPoint(const CadRecordRef& ref, Visit&& visit) {
    if (const CadPackedPoint* point = ref.packedPoint()) {
        // A sequence end's map has no point.
        if (point->kind != CadPackedPoint::seqend) visit(CadPoint{point->x, point->y});
        return;
    }
    if (const CadPackedShape* shape = ref.packedShape()) {
        forEachCadShapeSnapPoint(cadShapeViewOf(*shape), visit);
        return;
    }
    const auto visitValues = [&visit](std::span<const double> values) {
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
            visit(CadPoint{values[i], values[i + 1]});
        }
    };
    if (const CadPackedPolyline* polyline = ref.packedPolyline()) {
        visitValues(polyline->points());
        return;
    }
    if (const CadPackedText* text = ref.packedText()) {
        // A text map's one point key, "ins_pt".
        visit(CadPoint{text->x, text->y});
        return;
    }
    if (const CadPackedPolyline2d* polyline = ref.packedPolyline2d()) {
        // A header's map has no point key of its own, and its "points".
        visitValues(polyline->points());
        return;
    }
    const Json& record = *ref.mapRecord();
    for (const char* key : kPointKeys) {
        if (const Json* value = member(record, key); value && value->is_array()) {
            visit(readCadPoint(*value));
        }
    }
    if (const Json* points = member(record, "points"); points && points->is_array()) {
        forEachCadPoint(*points, [&](CadXY p) { visit(CadPoint{p.x, p.y}); });
    }
}

// How many snapping points forEachSnapPoint gives for a record, counted without reading them.
std::size_t snapPointCount(const CadRecordRef& ref) {
    if (const CadPackedPoint* point = ref.packedPoint()) {
        return point->kind != CadPackedPoint::seqend ? 1 : 0;
    }
    if (const CadPackedShape* shape = ref.packedShape()) {
        return shape->kind == CadPackedHead::line ? 2 : 1;
    }
    if (const CadPackedPolyline* polyline = ref.packedPolyline()) return polyline->values / 2;
    if (ref.packedText()) return 1;
    if (const CadPackedPolyline2d* polyline = ref.packedPolyline2d()) return polyline->values / 2;
    const Json* record = ref.mapRecord();
    std::size_t count = 0;
    for (const char* key : kPointKeys) {
        if (const Json* value = member(*record, key); value && value->is_array()) ++count;
    }
    if (const Json* points = member(*record, "points"); points && points->is_array()) {
        count += cadPointCount(*points);
    }
    return count;
}

// A point's place along x as an unsigned number that orders as the places do: both zeros are
// one place, and every coordinate that is not a number comes last, all at one place.
std::uint64_t placeKey(double x) {
    if (std::isnan(x)) return ~std::uint64_t{0};
    if (x == 0) x = 0.0;
    const auto bits = std::bit_cast<std::uint64_t>(x);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

bool placedBefore(const CadPointRecord& l, const CadPointRecord& r) {
    const std::uint64_t lk = placeKey(l.x);
    const std::uint64_t rk = placeKey(r.x);
    return lk < rk || (lk == rk && l.entity < r.entity);
}

// Sorts the points by place and then by record, in place: a most-significant-byte-first radix
// sort over the place keys (the bytes all points share are skipped), small ranges by insertion.
// Points at one place are left in an unspecified order when they belong to one record.
void sortByPlace(CadPointRecord* first, std::size_t n) {
    if (n <= 32) {
        for (std::size_t i = 1; i < n; ++i) {
            const CadPointRecord held = first[i];
            std::size_t j = i;
            for (; j > 0 && placedBefore(held, first[j - 1]); --j) first[j] = first[j - 1];
            first[j] = held;
        }
        return;
    }
    std::uint64_t low = ~std::uint64_t{0};
    std::uint64_t high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t key = placeKey(first[i].x);
        low = std::min(low, key);
        high = std::max(high, key);
    }
    if (low == high) {
        std::sort(first, first + n, [](const CadPointRecord& l, const CadPointRecord& r) {
            return l.entity < r.entity;
        });
        return;
    }
    // The highest byte in which the keys differ.
    const int shift = (63 - std::countl_zero(low ^ high)) / 8 * 8;
    const auto digit = [shift](const CadPointRecord& p) {
        return static_cast<std::size_t>((placeKey(p.x) >> shift) & 0xFF);
    };
    std::size_t ends[256] = {};
    for (std::size_t i = 0; i < n; ++i) ++ends[digit(first[i])];
    std::size_t next[256];
    std::size_t total = 0;
    for (std::size_t b = 0; b < 256; ++b) {
        next[b] = total;
        total += ends[b];
        ends[b] = total;
    }
    // Each point goes straight to the next free place of its bucket, the point found there
    // moving on in its turn.
    for (std::size_t b = 0; b < 256; ++b) {
        while (next[b] < ends[b]) {
            CadPointRecord moving = first[next[b]];
            std::size_t d = digit(moving);
            while (d != b) {
                std::swap(moving, first[next[d]++]);
                d = digit(moving);
            }
            first[next[b]++] = moving;
        }
    }
    std::size_t begin = 0;
    for (std::size_t b = 0; b < 256; ++b) {
        if (ends[b] - begin > 1) sortByPlace(first + begin, ends[b] - begin);
        begin = ends[b];
    }
}

// Whether a record has one snapping point, read from its packed fields: the index holds such a
// record by its place alone.
bool isSingleSnapRecord(const CadRecordRef& ref) {
    if (const CadPackedPoint* point = ref.packedPoint()) {
        return point->kind != CadPackedPoint::seqend;
    }
    return ref.packedText() != nullptr;
}

// That point, as forEachSnapPoint gives it.
CadPoint singleSnapPoint(const CadRecordRef& ref) {
    if (const CadPackedPoint* point = ref.packedPoint()) return {point->x, point->y};
    const CadPackedText* text = ref.packedText();
    return {text->x, text->y};
}

// Sorts the places of records of one point by their points' places along x on the page, then by
// record (the order a stable sort by x leaves). The places are dealt into buckets of places in
// passes over the records in their order, and each bucket is then sorted over its points' keys,
// read once each: the records lie in the order of their places, where the sorted places would
// visit them out of turn at every comparison.
void sortSinglesByPlace(std::vector<std::uint32_t>& singles,
                        const std::vector<CadRecordRef>& modelSpace, const CadAffine& toPage) {
    const auto keyOf = [&](std::uint32_t place) {
        return placeKey(toPage.map(singleSnapPoint(modelSpace[place])).x);
    };
    const std::size_t n = singles.size();
    if (n < 2) return;
    std::uint64_t low = ~std::uint64_t{0};
    std::uint64_t high = 0;
    bool sorted = true;
    std::uint64_t previous = 0;
    // The key of a coordinate that is not a number.
    constexpr std::uint64_t kLast = ~std::uint64_t{0};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t key = keyOf(singles[i]);
        sorted = sorted && (i == 0 || previous <= key);
        previous = key;
        if (key == kLast) continue;
        low = std::min(low, key);
        high = std::max(high, key);
    }
    if (sorted) return;
    if (low > high) low = high = 0;
    // The numbers' places split evenly by their keys' leading bits, those that are not numbers in
    // a bucket of their own after them.
    const int bucketBits = std::clamp(static_cast<int>(std::bit_width(n / 4)), 8, 18);
    const int shift = std::max(0, static_cast<int>(std::bit_width(high - low)) - bucketBits);
    const std::size_t numbers = static_cast<std::size_t>((high - low) >> shift) + 1;
    const auto bucketOf = [&](std::uint64_t key) {
        return key == kLast ? numbers : static_cast<std::size_t>((key - low) >> shift);
    };
    const std::size_t buckets = numbers + 1;
    // next[b + 1] counts bucket b's places; then next[b] is where the bucket's next place goes.
    std::vector<std::uint32_t> next(buckets + 1, 0);
    for (const std::uint32_t place : singles) ++next[bucketOf(keyOf(place)) + 1];
    for (std::size_t b = 1; b < next.size(); ++b) next[b] += next[b - 1];
    std::vector<std::uint32_t> starts(next.begin(), next.end());
    // The places are in the order of their records: dealt out again from the records
    // themselves, each bucket holds its places in that order.
    for (std::size_t place = 0; place < modelSpace.size(); ++place) {
        if (!isSingleSnapRecord(modelSpace[place])) continue;
        singles[next[bucketOf(keyOf(static_cast<std::uint32_t>(place)))]++] =
            static_cast<std::uint32_t>(place);
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        const std::size_t from = starts[b];
        const std::size_t to = starts[b + 1];
        if (to - from < 2) continue;
        keyed.clear();
        for (std::size_t i = from; i < to; ++i) keyed.emplace_back(keyOf(singles[i]), singles[i]);
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = from; i < to; ++i) singles[i] = keyed[i - from].second;
    }
}

}  // namespace

void CadDrawing::rebuildPointIndex() {
    // Made at its final size: an index that grows holds its old and its new room at once.
    std::size_t count = 0;
    std::size_t singles = 0;
    for (const CadRecordRef& ref : modelSpace) {
        if (isSingleSnapRecord(ref)) {
            ++singles;
        } else {
            count += snapPointCount(ref);
        }
    }
    pointIndex.release();
    pointIndex.singles.reserve(singles);
    for (std::size_t place = 0; place < modelSpace.size(); ++place) {
        if (isSingleSnapRecord(modelSpace[place])) {
            pointIndex.singles.push_back(static_cast<std::uint32_t>(place));
        }
    }
    sortSinglesByPlace(pointIndex.singles, modelSpace, pageTransform());
    std::vector<CadPointRecord>& points = pointIndex.points;
    points.reserve(count);
    const CadAffine toPageSpace = pageTransform();
    // The points in the order of their records, and of each record's own points.
    const auto generate = [&] {
        points.clear();
        for (std::size_t place = 0; place < modelSpace.size(); ++place) {
            if (isSingleSnapRecord(modelSpace[place])) continue;
            const auto entity = static_cast<std::uint32_t>(place);
            forEachSnapPoint(modelSpace[place], [&](CadPoint model) {
                const CadPoint page = toPageSpace.map(model);
                points.push_back({page.x, page.y, entity});
            });
        }
    };
    // A coordinate that is not a number sorts last, so that the order stays well defined. Equal
    // places keep the order of their records, and a record's points their own order: the order
    // a stable sort by x leaves. The points are sorted in place, since a stable sort would take
    // room for half of them again.
    const auto before = [](double lx, double rx) {
        return !std::isnan(lx) && (std::isnan(rx) || lx < rx);
    };
    generate();
    if (std::is_sorted(
            points.begin(), points.end(),
            [&](const CadPointRecord& l, const CadPointRecord& r) { return before(l.x, r.x); })) {
        return;
    }
    // The points are dealt into buckets of places in one pass over the records, in the order
    // they are made, so that each bucket holds its points in the order a stable sort keeps:
    // the buckets' sizes are counted over the points made above, which are then made again,
    // each into the next free place of its bucket. The buckets split the places of the numbers
    // evenly by their keys' leading bits, the points that are not numbers in a bucket of their
    // own after them. (A model's points are counted in 32 bits, as their records are.)
    const std::size_t n = points.size();
    std::uint64_t low = ~std::uint64_t{0};
    std::uint64_t high = 0;
    for (const CadPointRecord& point : points) {
        if (std::isnan(point.x)) continue;
        const std::uint64_t key = placeKey(point.x);
        low = std::min(low, key);
        high = std::max(high, key);
    }
    const int bucketBits = std::clamp(static_cast<int>(std::bit_width(n / 8)), 8, 16);
    const std::size_t numbers = std::size_t{1} << bucketBits;
    const int shift =
        low > high ? 0 : std::max(0, static_cast<int>(std::bit_width(high - low)) - bucketBits);
    const auto bucketOf = [&](double x) -> std::size_t {
        if (std::isnan(x)) return numbers;
        return static_cast<std::size_t>((placeKey(x) - low) >> shift);
    };
    // next[b + 1] counts bucket b's points; then next[b] is where the bucket's next point goes.
    std::vector<std::uint32_t> next(numbers + 2, 0);
    for (const CadPointRecord& point : points) ++next[bucketOf(point.x) + 1];
    for (std::size_t b = 1; b < next.size(); ++b) next[b] += next[b - 1];
    const std::vector<std::uint32_t> starts(next.begin(), next.end());
    for (std::size_t place = 0; place < modelSpace.size(); ++place) {
        if (isSingleSnapRecord(modelSpace[place])) continue;
        const auto entity = static_cast<std::uint32_t>(place);
        forEachSnapPoint(modelSpace[place], [&](CadPoint model) {
            const CadPoint page = toPageSpace.map(model);
            points[next[bucketOf(page.x)]++] = {page.x, page.y, entity};
        });
    }
    const auto keyBefore = [](const CadPointRecord& l, const CadPointRecord& r) {
        return placeKey(l.x) < placeKey(r.x);
    };
    // A large bucket out of order is sorted by place and then by record, which is the order a
    // stable sort leaves except within a group of one record's points at one place, whose order
    // that sort may swap. Each such group is put back in its record's own order: the record's
    // points at that place, made again (outlines with upright sides have a few of them in most
    // of their records). A record with many such groups would be made again for each; past a
    // budget of a few points a point, all the points are ordered over their numbers instead.
    const std::size_t budget = 4 * n + 4096;
    std::size_t spent = 0;
    std::vector<CadPointRecord> remade;
    const auto repairGroups = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i + 1 < to;) {
            const std::uint32_t entity = points[i].entity;
            const std::uint64_t key = placeKey(points[i].x);
            std::size_t end = i + 1;
            while (end < to && points[end].entity == entity && placeKey(points[end].x) == key) {
                ++end;
            }
            if (end - i > 1) {
                const CadRecordRef& record = modelSpace[entity];
                spent += snapPointCount(record);
                if (spent > budget) return false;
                remade.clear();
                forEachSnapPoint(record, [&](CadPoint model) {
                    const CadPoint page = toPageSpace.map(model);
                    if (placeKey(page.x) == key) remade.push_back({page.x, page.y, entity});
                });
                if (remade.size() != end - i) return false;
                std::copy(remade.begin(), remade.end(), points.begin() + std::ptrdiff_t(i));
            }
            i = end;
        }
        return true;
    };
    bool repaired = true;
    for (std::size_t b = 0; b + 1 < starts.size() && repaired; ++b) {
        CadPointRecord* first = points.data() + starts[b];
        const std::size_t size = starts[b + 1] - starts[b];
        if (size < 2 || std::is_sorted(first, first + size, keyBefore)) continue;
        if (size <= 48) {
            // An insertion sort is stable: equal places keep the bucket's order.
            for (std::size_t i = 1; i < size; ++i) {
                const CadPointRecord held = first[i];
                std::size_t j = i;
                for (; j > 0 && keyBefore(held, first[j - 1]); --j) first[j] = first[j - 1];
                first[j] = held;
            }
            continue;
        }
        sortByPlace(first, size);
        repaired = repairGroups(starts[b], starts[b + 1]);
    }
    if (repaired) return;
    generate();
    std::vector<std::uint32_t> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](std::uint32_t l, std::uint32_t r) {
        const double lx = points[l].x;
        const double rx = points[r].x;
        if (before(lx, rx)) return true;
        if (before(rx, lx)) return false;
        return l < r;
    });
    // order[i] is the point that goes to place i; each cycle of places is followed once, and a
    // place done is marked by pointing to itself.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        const CadPointRecord held = points[start];
        std::size_t place = start;
        while (true) {
            const std::size_t from = order[place];
            order[place] = static_cast<std::uint32_t>(place);
            if (from == start) {
                points[place] = held;
                break;
            }
            points[place] = points[from];
            place = from;
        }
    }
}

void CadDrawing::forEachSnapPointBetween(
    double low, double high, const std::function<void(const CadPointRecord&)>& visit) const {
    const CadAffine toPage = pageTransform();
    const auto single = [&](std::uint32_t place) {
        const CadPoint page = toPage.map(singleSnapPoint(modelSpace[place]));
        return CadPointRecord{page.x, page.y, place};
    };
    const std::vector<CadPointRecord>& points = pointIndex.points;
    const std::vector<std::uint32_t>& singles = pointIndex.singles;
    // Both lists are in the order of (place along x, record); so is their merge. A coordinate
    // that is not a number is never between.
    auto p = std::lower_bound(points.begin(), points.end(), low,
                              [](const CadPointRecord& record, double x) { return record.x < x; });
    auto s = std::lower_bound(singles.begin(), singles.end(), low,
                              [&](std::uint32_t place, double x) { return single(place).x < x; });
    std::optional<CadPointRecord> nextSingle;
    const auto takeSingle = [&] {
        nextSingle.reset();
        if (s != singles.end()) {
            const CadPointRecord candidate = single(*s);
            if (candidate.x <= high) nextSingle = candidate;
        }
    };
    takeSingle();
    while (true) {
        const bool pointIn = p != points.end() && p->x <= high;
        if (!pointIn && !nextSingle) return;
        const bool singleFirst =
            nextSingle &&
            (!pointIn || placeKey(nextSingle->x) < placeKey(p->x) ||
             (placeKey(nextSingle->x) == placeKey(p->x) && nextSingle->entity < p->entity));
        if (singleFirst) {
            visit(*nextSingle);
            ++s;
            takeSingle();
        } else {
            visit(*p);
            ++p;
        }
    }
}

std::vector<CadPointRecord> CadDrawing::snapPointsInOrder() const {
    std::vector<CadPointRecord> all;
    all.reserve(pointIndex.size());
    const CadAffine toPage = pageTransform();
    const std::vector<CadPointRecord>& points = pointIndex.points;
    auto p = points.begin();
    for (const std::uint32_t place : pointIndex.singles) {
        const CadPoint page = toPage.map(singleSnapPoint(modelSpace[place]));
        const CadPointRecord single{page.x, page.y, place};
        while (p != points.end() &&
               (placeKey(p->x) < placeKey(single.x) ||
                (placeKey(p->x) == placeKey(single.x) && p->entity < single.entity))) {
            all.push_back(*p++);
        }
        all.push_back(single);
    }
    all.insert(all.end(), p, points.end());
    return all;
}

bool CadDrawing::isSnapPointHidden(const CadPointRecord& point) const {
    const CadRecordRef& record = recordOf(point);
    if (!edits.deletedHandles.empty()) {
        if (const CadPackedHead* packed = record.packedHead()) {
            if (isDeleted(std::to_string(packed->handle))) return true;
        } else {
            const Json* handle = member(*record, "handle");
            if (isDeleted(cadHandleKey(handle ? *handle : Json()))) return true;
        }
    }
    return anyLayerHidden() && isLayerHidden(layerNameOf(record));
}

Json CadDrawing::toJson() const& {
    if (!sharedForm) return cadDrawingToJson(edits);
    // The records are the shared form's: the form is written from copies of them (its maps and
    // its runs of packed points, as the model reads them).
    CadViewEdits copy = edits;
    Json::array_t list;
    const Json& held = sharedForm->at("source").at("OBJECTS");
    list.reserve(held.size());
    for (const Json& record : held) {
        if (record.is_object() || isCadRecordRun(record)) list.push_back(record);
    }
    copy.objects = Json(std::move(list));
    return cadDrawingToJson(copy);
}

Json CadDrawing::toJson() && {
    if (sharedForm) return std::as_const(*this).toJson();
    if (!edits.objects.is_array()) return cadDrawingToJson(edits);
    Json taken = std::move(edits.objects);
    // The indexes point into the records that move away.
    records.clear();
    records.shrink_to_fit();
    handleIndex.clear();
    layerIndex.clear();
    blockEntities.clear();
    modelSpaceBlock.reset();
    modelSpace.clear();
    pointIndex.release();
    selection.clear();
    // Without records of its own the form takes the source's "OBJECTS" (emptied when the model
    // took them over) in its place; the records then take that place, or the last one, as the
    // copying form puts them.
    const bool placed = edits.source.is_object() && edits.source.contains("OBJECTS");
    Json held;
    if (placed) held = std::exchange(edits.source["OBJECTS"], Json::array());
    edits.objects = nullptr;
    Json stored = cadDrawingToJson(edits);
    if (placed) edits.source["OBJECTS"] = std::move(held);
    // The records keep their points flat, as the model held them; a project nests them when it
    // is written.
    for (Json& record : taken) {
        if (!record.is_object()) continue;
        const auto points = record.find("points");
        if (points == record.end()) continue;
        if (std::optional<Json> flat = flatCadPoints(*points)) *points = std::move(*flat);
    }
    stored["source"]["OBJECTS"] = std::move(taken);
    edits.objects = Json::array();
    return stored;
}

namespace {

// `takeRecords`: the caller handed the list over, so its records move into the model instead of
// being copied (a large drawing's records are hundreds of megabytes, and the stored form and the
// model's record list never read the source's own). Else they are copied so that edits never
// reach the source.
CadDrawing buildModel(Json&& source, CadViewEdits given, bool takeRecords, CadSnapPoints snapPoints,
                      ModelIndexes indexes = ModelIndexes::all);

// The model's record list over a list of records: its maps and the points of its runs.
void listRecords(CadDrawing& model, const Json& listed) {
    std::size_t count = 0;
    for (const Json& record : listed) {
        if (isCadRecordRun(record)) {
            count += cadRunRecordCount(record);
        } else if (record.is_object()) {
            ++count;
        }
    }
    model.records.reserve(count);
    for (const Json& record : listed) {
        if (isCadPointRun(record)) {
            const std::span<const CadPackedPoint> run = cadPointRun(record);
            model.packedMaps->addRun(run);
            for (const CadPackedPoint& point : run) model.records.emplace_back(&point);
        } else if (isCadShapeRun(record)) {
            const std::span<const CadPackedShape> run = cadShapeRun(record);
            model.packedMaps->addRun(run);
            for (const CadPackedShape& shape : run) model.records.emplace_back(&shape);
        } else if (isCadPolylineRun(record)) {
            model.packedMaps->addPolylineRun(record);
            forEachCadPolyline(record, [&model](const CadPackedPolyline& polyline) {
                model.records.emplace_back(&polyline);
            });
        } else if (isCadTextRun(record)) {
            model.packedMaps->addPolylineRun(record);
            forEachCadText(
                record, [&model](const CadPackedText& text) { model.records.emplace_back(&text); });
        } else if (isCadPolyline2dRun(record)) {
            model.packedMaps->addPolylineRun(record);
            forEachCadPolyline2d(record, [&model](const CadPackedPolyline2d& polyline) {
                model.records.emplace_back(&polyline);
            });
        } else if (isCadPointTextRun(record)) {
            model.packedMaps->addPolylineRun(record);
            forEachCadPointOrText(record, [&model](const CadPackedHead& packed) {
                if (packed.kind == CadPackedHead::text) {
                    model.records.emplace_back(static_cast<const CadPackedText*>(&packed));
                } else {
                    model.records.emplace_back(static_cast<const CadPackedPoint*>(&packed));
                }
            });
        } else if (record.is_object()) {
            model.records.emplace_back(&record);
        }
    }
}

CadDrawing buildModel(Json&& source, CadViewEdits given, bool takeRecords, CadSnapPoints snapPoints,
                      ModelIndexes indexes) {
    CadDrawing model;
    model.edits = std::move(given);
    model.edits.source = source.is_object() ? std::move(source) : Json::object();
    model.edits.objects = Json::array();

    // Records: map elements of "OBJECTS".
    if (listOrNone(model.edits.source, "OBJECTS")) {
        Json& listed = model.edits.source["OBJECTS"];
        Json::array_t records;
        records.reserve(listed.size());
        for (Json& record : listed) {
            if (!record.is_object() && !isCadRecordRun(record)) continue;
            if (takeRecords) {
                records.push_back(std::move(record));
            } else {
                records.push_back(record);
            }
        }
        // What is left of a handed-over list is its place in the source map.
        if (takeRecords) listed = Json::array();
        model.edits.objects = Json(std::move(records));
    }
    // The object list is complete: from here on element addresses stay put.
    listRecords(model, model.edits.objects);
    indexModel(model, snapPoints, indexes);
    return model;
}

void indexModel(CadDrawing& model, CadSnapPoints snapPoints, ModelIndexes indexes) {
    const std::vector<CadRecordRef>& objects = model.records;
    model.handleIndex.build(objects);
    const bool all = indexes == ModelIndexes::all;
    // Packed records are entities: no layer, no block header, each with its own owner.
    // (A model for storing reads no layers.)
    const std::span<const CadRecordRef> layerCandidates(objects.data(), all ? objects.size() : 0);
    for (const CadRecordRef& ref : layerCandidates) {
        const Json* record = ref.mapRecord();
        if (!record) continue;
        if (const Json* object = member(*record, "object"); object && *object == "LAYER") {
            const Json* handle = member(*record, "handle");
            model.layerIndex[handle ? cadHandleKey(*handle) : "0"] = record;
            const Json* on = member(*record, "on");
            const Json* frozen = member(*record, "frozen");
            if ((on && *on == Json(false)) || (frozen && *frozen == Json(true))) {
                const Json* name = member(*record, "name");
                model.hiddenInFile.insert(!name || name->is_null() ? std::string("0")
                                                                   : textForm(*name));
            }
        }
    }

    // Only the owners that block headers give (their lists and entity chains) to records without
    // an "ownerhandle" of their own are kept: a record's own owner is read from the record, and a
    // copy of every one of them would be a hundred bytes a record in a large drawing (whose block
    // header lists every entity it owns).
    std::unordered_set<std::string> ownerless;
    for (const CadRecordRef& ref : objects) {
        const Json* record = ref.mapRecord();
        if (!record || !member(*record, "entity") || member(*record, "ownerhandle")) continue;
        const Json* handle = member(*record, "handle");
        ownerless.insert(handle ? cadHandleKey(*handle) : "0");
    }
    auto& ownerOf = model.ownerOf;
    const auto giveOwner = [&](const std::string& key, const std::string& block) {
        if (ownerless.count(key) != 0) ownerOf[key] = block;
    };
    for (const CadRecordRef& ref : objects) {
        if (!ref.mapRecord()) continue;
        const Json& record = *ref.mapRecord();
        const Json* object = member(record, "object");
        if (!object || *object != "BLOCK_HEADER") continue;
        const std::string block = cadHandleKey(record.value("handle", Json()));
        if (const Json* packed = member(record, "entities"); packed && isCadEntityList(*packed)) {
            if (!ownerless.empty()) {
                for (const std::int64_t value : cadEntityListValues(*packed)) {
                    giveOwner(std::to_string(value), block);
                }
            }
        } else if (const Json* entities = listOrNone(record, "entities")) {
            if (!ownerless.empty()) {
                for (const Json& entry : *entities) giveOwner(cadHandleKey(entry), block);
            }
        }
        const Json* first = member(record, "first_entity");
        if (!first) continue;
        const Json* last = member(record, "last_entity");
        const std::string lastKey = last ? cadHandleKey(*last) : "0";
        std::unordered_set<std::string> visited;
        std::string key = cadHandleKey(*first);
        while (key != "0") {
            if (!visited.insert(key).second) break;
            const std::optional<std::size_t> number = model.handleIndex.numberOf(key);
            if (!number) break;
            giveOwner(key, block);
            if (key == lastKey) break;
            const CadRecordRef& found = objects[*number];
            const Json* next =
                found.mapRecord() ? member(*found.mapRecord(), "next_entity") : nullptr;
            std::string nextKey = next ? cadHandleKey(*next) : "0";
            if (nextKey == "0") {
                // A broken chain goes on with the record stored after this one (the handle index
                // gives where the record stands among the records).
                const std::size_t position = *number;
                if (position + 1 >= objects.size()) break;
                const CadRecordRef& after = objects[position + 1];
                if (const CadPackedHead* packed = after.packedHead()) {
                    nextKey = std::to_string(packed->handle);
                } else {
                    const Json* following = member(*after.mapRecord(), "handle");
                    nextKey = following ? cadHandleKey(*following) : "0";
                }
            }
            key = nextKey;
        }
    }

    const auto ownerKeyOf = [&](const Json& record) -> std::optional<std::string> {
        if (const Json* owner = member(record, "ownerhandle")) return cadHandleKey(*owner);
        const Json* handle = member(record, "handle");
        const auto found = ownerOf.find(handle ? cadHandleKey(*handle) : "0");
        if (found != ownerOf.end()) return found->second;
        return std::nullopt;
    };
    // Records of a drawing share a few block headers (its spaces and blocks): each is looked at
    // once.
    std::unordered_map<const Json*, bool> blockInModelSpace;
    const auto ownedByModelSpace = [&](const std::optional<std::string>& ownerKey) {
        if (!ownerKey) return true;
        const std::optional<std::size_t> number = model.handleIndex.numberOf(*ownerKey);
        if (!number) return true;
        // A packed owner (a POLYLINE header, for its vertices) is an entity, no block header:
        // its map is not made to be asked.
        const Json* found = objects[*number].mapRecord();
        if (!found) return false;
        const Json& owner = *found;
        const Json* object = member(owner, "object");
        if (!object || !object->is_string() || *object != "BLOCK_HEADER") return false;
        const auto [known, added] = blockInModelSpace.try_emplace(&owner, false);
        if (added) {
            std::string name = textOf(member(owner, "name"));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            known->second = name.find("MODEL_SPACE") != std::string::npos;
        }
        return known->second;
    };
    // Records mostly take turns between a few owners (a POLYLINE for its vertices and sequence
    // end, the space its next entity lies in): the last two answers are kept, so that an owner is
    // not looked up again for each record (a lookup searches the records by handle).
    struct OwnerAnswer {
        std::string key;
        bool inModelSpace = false;
        std::vector<CadRecordRef>* members = nullptr;
    };
    std::optional<OwnerAnswer> answers[2];
    const auto answerFor = [&](std::string key) -> const OwnerAnswer& {
        for (const std::optional<OwnerAnswer>& answer : answers) {
            if (answer && answer->key == key) return *answer;
        }
        answers[1] = std::move(answers[0]);
        const bool inModelSpace = ownedByModelSpace(key);
        std::vector<CadRecordRef>* members = all ? &model.blockEntities[key] : nullptr;
        answers[0] = OwnerAnswer{std::move(key), inModelSpace, members};
        return *answers[0];
    };
    // The members of the one space block that owns every record drawn at top level are the model
    // space itself, in the same order: they are not held a second time (8 bytes a record, a
    // large drawing's every record). The block is noted while that holds; as soon as a record
    // says otherwise, its members so far are made from the model space and it goes on as any.
    std::optional<std::string> mirrored;
    bool mirrorBroken = !all;
    // The model space is given room for every record at once (a list that grows to its size
    // holds up to twice the room it needs, and both rooms as it moves); what it leaves goes.
    model.modelSpace.reserve(objects.size());
    const auto breakMirror = [&] {
        if (mirrorBroken) return;
        mirrorBroken = true;
        if (mirrored) model.blockEntities[*mirrored] = model.modelSpace;
        mirrored.reset();
    };
    // Whether a record of this owner (in model space, drawn at top level) is the mirrored block's.
    const auto mirrors = [&](const std::string& key) {
        if (mirrorBroken) return false;
        if (!mirrored) mirrored = key;
        if (*mirrored == key) return true;
        breakMirror();
        return false;
    };
    // Runs of points mostly share one owner: the last answer is kept.
    std::optional<std::int64_t> lastOwner;
    std::string lastOwnerKey;
    bool lastOwnerInModelSpace = false;
    std::vector<CadRecordRef>* lastMembers = nullptr;

    for (std::size_t i = 0; i < objects.size(); ++i) {
        const CadRecordRef& ref = objects[i];
        if (const CadPackedHead* packed = ref.packedHead()) {
            if (!lastOwner || *lastOwner != packed->owner) {
                const OwnerAnswer& answer = answerFor(std::to_string(packed->owner));
                lastOwner = packed->owner;
                lastOwnerKey = answer.key;
                lastOwnerInModelSpace = answer.inModelSpace;
                lastMembers = answer.members;
            }
            // The run of packed records of this owner (a POLYLINE's vertices, a space's points)
            // joins the owner's members at once.
            std::size_t end = i + 1;
            while (end < objects.size()) {
                const CadPackedHead* next = objects[end].packedHead();
                if (!next || next->owner != packed->owner) break;
                ++end;
            }
            const auto from = objects.begin() + std::ptrdiff_t(i);
            const auto to = objects.begin() + std::ptrdiff_t(end);
            bool heldByModelSpace = false;
            if (lastMembers && lastOwnerInModelSpace) {
                const bool allDrawn = std::none_of(from, to, [](const CadRecordRef& r) {
                    return r.packedHead()->entmode == 1;
                });
                if (!allDrawn) breakMirror();
                heldByModelSpace = allDrawn && mirrors(lastOwnerKey);
            } else if (lastOwnerInModelSpace) {
                breakMirror();
            }
            if (lastMembers && !heldByModelSpace) lastMembers->insert(lastMembers->end(), from, to);
            if (lastOwnerInModelSpace) {
                for (auto it = from; it != to; ++it) {
                    if (it->packedHead()->entmode != 1) model.modelSpace.push_back(*it);
                }
            }
            i = end - 1;
            continue;
        }
        const Json& record = *ref.mapRecord();
        if (!member(record, "entity")) continue;
        std::optional<std::string> ownerKey = ownerKeyOf(record);
        const Json* entmode = member(record, "entmode");
        const bool paperOnly = entmode && entmode->is_number() && entmode->get<double>() == 1;
        if (!ownerKey) {
            breakMirror();
            if (all) model.blockEntities["0"].push_back(ref);
            if (!paperOnly) model.modelSpace.push_back(ref);
            continue;
        }
        const OwnerAnswer& answer = answerFor(std::move(*ownerKey));
        if (answer.inModelSpace && paperOnly) breakMirror();
        const bool heldByModelSpace =
            answer.members && answer.inModelSpace && !paperOnly && mirrors(answer.key);
        if (answer.members && !heldByModelSpace) answer.members->push_back(ref);
        if (!paperOnly && answer.inModelSpace) model.modelSpace.push_back(ref);
    }
    if (model.modelSpace.capacity() - model.modelSpace.size() > model.modelSpace.size() / 8) {
        model.modelSpace.shrink_to_fit();
    }
    if (!mirrorBroken && mirrored) {
        model.blockEntities.erase(*mirrored);
        model.modelSpaceBlock = std::move(mirrored);
    }

    Extent extent;
    // A model given its reference rectangle (one over a stored form), or one whose header gives
    // a usable one, needs no extent: only the kinds it skips are counted.
    const std::optional<CadRect> header = headerExtent(model.edits.source);
    const bool measure = !model.edits.referenceBounds.has_value() && !header;
    for (const CadRecordRef& ref : model.modelSpace) {
        if (!measure && ref.packedHead()) continue;
        if (const CadPackedPoint* point = ref.packedPoint()) {
            // A vertex is structural: neither drawn nor skipped.
            if (point->kind == CadPackedPoint::point) extent.add({point->x, point->y});
            continue;
        }
        if (const CadPackedShape* shape = ref.packedShape()) {
            addShapeExtent(cadShapeViewOf(*shape), extent);
            continue;
        }
        if (const CadPackedPolyline* polyline = ref.packedPolyline()) {
            // As addExtentOf adds a map's "points".
            const std::span<const double> values = polyline->points();
            for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
                extent.add({values[i], values[i + 1]});
            }
            continue;
        }
        if (const CadPackedText* text = ref.packedText()) {
            // As addExtentOf adds a text map's "ins_pt".
            extent.add({text->x, text->y});
            continue;
        }
        if (const CadPackedPolyline2d* polyline = ref.packedPolyline2d()) {
            // As addExtentOf adds a header map's "points" (it has no other point key).
            const std::span<const double> values = polyline->points();
            for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
                extent.add({values[i], values[i + 1]});
            }
            continue;
        }
        const Json& record = *ref.mapRecord();
        const std::string kind = textForm(record.at("entity"));
        if (isDrawnKind(kind)) {
            if (measure) addExtentOf(record, extent);
        } else if (!isStructuralKind(kind)) {
            ++model.skippedKinds[kind];
        }
    }
    std::optional<CadRect> computed;
    if (extent.any) computed = extent.rect();
    if (header) computed = header;
    if (!model.edits.referenceBounds) {
        model.edits.referenceBounds = computed.value_or(CadRect{0, 0, 100, 100});
    }

    if (snapPoints == CadSnapPoints::indexed) model.rebuildPointIndex();
}

}  // namespace

CadDrawing buildCadDrawing(const CadObjectList& source, CadViewEdits given) {
    return buildModel(source.is_object() ? Json(source) : Json::object(), std::move(given), false,
                      CadSnapPoints::indexed);
}

CadDrawing buildCadDrawing(CadObjectList&& source, CadViewEdits given, CadSnapPoints snapPoints) {
    return buildModel(std::move(source), std::move(given), true, snapPoints);
}

CadDrawing buildCadDrawingToStore(CadObjectList&& source) {
    return buildModel(std::move(source), {}, true, CadSnapPoints::none, ModelIndexes::forStoring);
}

CadDrawing CadDrawing::fromJson(const Json& stored) {
    const Json* source = member(stored, "source");
    const Json* records = source && source->is_object() ? member(*source, "OBJECTS") : nullptr;
    if (!records) {
        CadViewEdits edits = cadDrawingFromJson(stored);
        Json whole = std::move(edits.source);
        return buildCadDrawing(std::move(whole), std::move(edits));
    }
    // The edits are read from the stored form without its records, which are then copied once,
    // into the source the model takes over: reading the whole form would copy them twice (as the
    // source's and as the record list that the model replaces). The copy keeps polyline points
    // flat, as a model over a decoded list holds them; the stored form nests them again.
    Json::object_t bareSource;
    bareSource.reserve(source->size());
    for (const auto& [key, value] : source->items()) {
        if (key != "OBJECTS") bareSource.emplace(key, Json(value));
    }
    Json::object_t bare;
    bare.reserve(stored.size());
    for (const auto& [key, value] : stored.items()) {
        if (key == "source") {
            bare.emplace(key, Json(std::move(bareSource)));
        } else {
            bare.emplace(key, Json(value));
        }
    }
    CadViewEdits edits = cadDrawingFromJson(Json(std::move(bare)));
    // The source again in its own key order, its records in their place.
    Json::object_t whole;
    whole.reserve(source->size());
    for (const auto& [key, value] : source->items()) {
        if (key == "OBJECTS" && value.is_array()) {
            Json::array_t copies;
            copies.reserve(value.size());
            for (const Json& record : value) copies.push_back(flatCadRecord(record));
            whole.emplace(key, Json(std::move(copies)));
        } else if (key == "OBJECTS") {
            whole.emplace(key, Json(value));
        } else {
            whole.emplace(key, std::move(edits.source[key]));
        }
    }
    edits.objects = nullptr;
    return buildCadDrawing(Json(std::move(whole)), std::move(edits));
}

CadDrawing cadDrawingOverStored(std::shared_ptr<const Json> stored) {
    if (!stored) return buildCadDrawing(Json::object());
    const Json* source = member(*stored, "source");
    const Json* records = source && source->is_object() ? member(*source, "OBJECTS") : nullptr;
    if (!records) return CadDrawing::fromJson(*stored);
    // The edits are read from the form without its records, as the copying reader reads them.
    Json::object_t bareSource;
    bareSource.reserve(source->size());
    for (const auto& [key, value] : source->items()) {
        if (key != "OBJECTS") bareSource.emplace(key, Json(value));
    }
    Json::object_t bare;
    bare.reserve(stored->size());
    for (const auto& [key, value] : stored->items()) {
        if (key == "source") {
            bare.emplace(key, Json(std::move(bareSource)));
        } else {
            bare.emplace(key, Json(value));
        }
    }
    CadViewEdits edits = cadDrawingFromJson(Json(std::move(bare)));
    // The source in its own key order; its "OBJECTS" an empty list in its place, as in a model
    // that took its records over.
    Json::object_t whole;
    whole.reserve(source->size());
    for (const auto& [key, value] : source->items()) {
        if (key == "OBJECTS") {
            whole.emplace(key, value.is_array() ? Json::array() : Json(value));
        } else {
            whole.emplace(key, std::move(edits.source[key]));
        }
    }
    CadDrawing model;
    model.edits = std::move(edits);
    model.edits.source = Json(std::move(whole));
    model.edits.objects = Json::array();
    if (listOrNone(*source, "OBJECTS")) listRecords(model, *records);
    model.sharedForm = std::move(stored);
    indexModel(model, CadSnapPoints::indexed);
    return model;
}

}  // namespace quillmark::cad
