#include "survey_points/survey_points.h"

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
    auto text = [&value](const char* key) -> std::string {
        auto it = value.find(key);
        return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    SurveyPoint point;
    auto id = value.find("id");
    if (id == value.end()) return std::nullopt;
    if (id->is_string()) {
        point.id = id->get<std::string>();
    } else if (id->is_number()) {
        point.id = id->dump();
    } else {
        return std::nullopt;
    }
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

std::vector<SurveyPoint> surveyPointsFromJson(const Json& list) {
    std::vector<SurveyPoint> out;
    if (!list.is_array()) return out;
    for (const Json& entry : list) {
        if (auto point = surveyPointFromJson(entry)) out.push_back(std::move(*point));
    }
    return out;
}

}  // namespace quillmark::survey
