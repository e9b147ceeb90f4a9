#pragma once
// Surveyed points as a measuring project keeps them under "surveyPoints": {id, easting, northing,
// elevation (null when the point has none), description, group, and latitude and longitude when
// known}.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::survey {

struct SurveyPoint {
    std::string id;
    double easting = 0;
    double northing = 0;
    // In the same unit as easting; none when the file gave no elevation.
    std::optional<double> elevation;
    std::string description;
    std::string group;
    std::optional<double> latitude;
    std::optional<double> longitude;

    bool operator==(const SurveyPoint&) const = default;
};

nlohmann::ordered_json surveyPointJson(const SurveyPoint& point);
// None without a text or number "id" and numeric "easting" and "northing".
std::optional<SurveyPoint> surveyPointFromJson(const nlohmann::ordered_json& value);
nlohmann::ordered_json surveyPointsJson(const std::vector<SurveyPoint>& points);
// The readable entries of a "surveyPoints" list (anything else gives none).
std::vector<SurveyPoint> surveyPointsFromJson(const nlohmann::ordered_json& list);

}  // namespace quillmark::survey
