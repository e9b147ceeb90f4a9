#include "survey_points/point_import.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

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
    // At its size: a list grown point by point holds up to twice the room it needs, and the
    // names counted below are views of the ids in it, which must stay where they are.
    out.reserve(file.points.size());
    // How often each name has been met, keyed by the id of its first point (which is the name
    // itself): a map of copies of 200,000 names held some 16 MB more while the points were made.
    std::unordered_map<std::string_view, int> seen;
    seen.reserve(file.points.size());
    const bool rtk = isRtkFile(file);
    const bool northFirst = isNorthFirst(file.layout);
    const double toFileUnit = feetPerUnit(file.unit);
    for (const auto& point : file.points) {
        std::string base = trimmedBlanks(point.name);
        if (base.empty()) base = std::to_string(seen.size() + 1);
        const auto met = seen.find(base);
        const bool first = met == seen.end();
        SurveyPoint p;
        p.id = first ? std::move(base) : base + "-" + std::to_string(++met->second);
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
        out.push_back(std::move(p));
        if (first) seen.emplace(out.back().id, 1);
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
