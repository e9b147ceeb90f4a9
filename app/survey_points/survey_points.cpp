#include "survey_points/survey_points.h"

namespace quillmark::survey {

using Json = nlohmann::ordered_json;

Json surveyPointJson(const SurveyPoint& point) {
    Json out{{"id", point.id},
             {"easting", point.easting},
             {"northing", point.northing},
             {"elevation", point.elevation ? Json(*point.elevation) : Json(nullptr)},
             {"description", point.description},
             {"group", point.group}};
    if (point.latitude) out["latitude"] = *point.latitude;
    if (point.longitude) out["longitude"] = *point.longitude;
    return out;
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
    Json out = Json::array();
    for (const SurveyPoint& point : points) out.push_back(surveyPointJson(point));
    return out;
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
