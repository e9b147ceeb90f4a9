#include "survey_points/point_import.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string_view>

#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::survey {

namespace {

double roundTo9(double value) {
    // Half away from zero, as std::round does.
    return std::round(value * 1e9) / 1e9;
}

// A plain ASCII decimal number: optional sign, digits with an optional point, optional
// exponent; nothing else, and only finite values.
std::optional<double> plainNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        bool exponent = false;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            exponent = true;
        }
        if (!exponent) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// How often each point name has been met. A name met for the first time becomes the id of the
// point about to be added, so the table keeps only that point's index and the count: a map of
// copies of 200,000 names held some 16 MB more while the points were made, this one 4 MB.
class NameCounts {
  public:
    // With fewer names than a count's bits hold, each slot keeps the top byte of its name's hash
    // beside the count: a name meets other names' slots on its way to its own, and each such
    // meeting read that point's id (a miss of the caches in a list of 200,000 points) where the
    // byte, differing, tells almost all of them apart.
    explicit NameCounts(std::size_t names)
        : tagBits_(names < (std::size_t{1} << kCountBits) ? ~kCountMask : 0) {
        std::size_t room = 16;
        while (room < 2 * names) room *= 2;
        slots_.assign(room, Slot{});
    }

    // Distinct names met so far.
    std::size_t size() const { return names_; }

    // Counts one more of `name` and answers how many have been met, this one included. When it
    // is the first, `points` is about to get the point whose id is `name`.
    int meet(const std::string& name, const std::vector<SurveyPoint>& points) {
        const std::size_t hash = std::hash<std::string_view>()(name);
        const std::uint32_t tag = tagOf(hash);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.count == 0) {
                // Past the reserved names the table would fill up: grow it first.
                if (2 * (names_ + 1) > slots_.size()) {
                    grow(points);
                    return meet(name, points);
                }
                slot = {static_cast<std::uint32_t>(points.size()), tag | 1};
                ++names_;
                return 1;
            }
            if ((slot.count & tagBits_) == tag && points[slot.point].id == name) {
                ++slot.count;
                return static_cast<int>(slot.count & ~tagBits_);
            }
        }
    }

  private:
    // The bits of a count when the slots keep a byte of the hash; the byte is above them.
    static constexpr int kCountBits = 24;
    static constexpr std::uint32_t kCountMask = (std::uint32_t{1} << kCountBits) - 1;

    struct Slot {
        std::uint32_t point = 0;
        std::uint32_t count = 0;  // 0 for an empty slot; the hash's byte above the count's bits
    };

    std::uint32_t tagOf(std::size_t hash) const {
        return static_cast<std::uint32_t>(hash >> (8 * sizeof(std::size_t) - 8)) << kCountBits &
               tagBits_;
    }

    void grow(const std::vector<SurveyPoint>& points) {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.count == 0) continue;
            std::size_t at = std::hash<std::string_view>()(points[slot.point].id) & mask;
            while (slots_[at].count != 0) at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }

    // The bits of a slot's count that hold the byte of the hash; none with too many names.
    std::uint32_t tagBits_;
    std::vector<Slot> slots_;
    std::size_t names_ = 0;
};

}  // namespace

bool isRtkFile(const ParsedPointFile& file) {
    return file.layout == SurveyLayout::latLon;
}

double parsedFileFeetPerUnit(const ParsedPointFile& file) {
    if (isRtkFile(file) || file.unit == SurveyUnit::foot) return 1.0;
    return kImportFeetPerMetre;
}

std::vector<SurveyPoint> surveyPointsFromParsedFile(const ParsedPointFile& file) {
    std::vector<SurveyPoint> out;
    // At its size: a list grown point by point holds up to twice the room it needs.
    out.reserve(file.points.size());
    NameCounts seen(file.points.size());
    const bool rtk = isRtkFile(file);
    const bool northFirst = isNorthFirst(file.layout);
    const double toFileUnit = feetPerUnit(file.unit);
    for (const auto& point : file.points) {
        std::string base = trimmedBlanks(point.name);
        if (base.empty()) base = std::to_string(seen.size() + 1);
        const int occurrence = seen.meet(base, out);
        // Made in its place in the list, not moved there.
        SurveyPoint& p = out.emplace_back();
        p.id = occurrence == 1 ? std::move(base) : base + "-" + std::to_string(occurrence);
        p.description = point.code;
        if (rtk) {
            p.easting = roundTo9(point.x);
            p.northing = roundTo9(point.y);
            if (point.z) p.elevation = roundTo9(*point.z);
            p.latitude = point.sourceA;
            p.longitude = point.sourceB;
        } else {
            p.easting = northFirst ? point.sourceB : point.sourceA;
            p.northing = northFirst ? point.sourceA : point.sourceB;
            if (point.z) p.elevation = roundTo9(*point.z / toFileUnit);
        }
    }
    return out;
}

std::vector<SurveyPoint> surveyPointsFromColumns(const ParsedPointTable& table,
                                                 const PointColumnChoice& columns) {
    if (columns.easting < 0 || columns.northing < 0 || columns.easting == columns.northing) {
        throw PointImportFormatError(kSameColumnsMessage);
    }
    std::vector<SurveyPoint> out;
    std::set<std::string> ids;
    int i = 0;
    for (const auto& row : table.rows) {
        ++i;
        auto cell = [&row](int column) -> std::string {
            if (column < 0 || column >= static_cast<int>(row.size())) return {};
            return trimmedBlanks(row[static_cast<std::size_t>(column)]);
        };
        const auto easting = plainNumber(cell(columns.easting));
        const auto northing = plainNumber(cell(columns.northing));
        const std::string elevationText = cell(columns.elevation);
        const auto elevation = plainNumber(elevationText);
        if (!easting || !northing || (!elevationText.empty() && !elevation)) {
            const int shown = table.hasHeader ? i + 1 : i;
            throw PointImportFormatError("সারি " + std::to_string(shown) +
                                         ": সঠিক E/N/Z সংখ্যা নেই");
        }
        const std::string id = columns.pointId < 0 ? std::to_string(i) : cell(columns.pointId);
        if (id.empty() || !ids.insert(id).second) {
            throw PointImportFormatError("সারি " + std::to_string(i) +
                                         ": পয়েন্ট ID খালি অথবা একই ID আবার আছে");
        }
        SurveyPoint p;
        p.id = id;
        p.easting = *easting;
        p.northing = *northing;
        p.elevation = elevationText.empty() ? std::nullopt : elevation;
        p.description = cell(columns.description);
        p.group = cell(columns.group);
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace quillmark::survey
