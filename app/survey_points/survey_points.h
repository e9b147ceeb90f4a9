#pragma once
// Surveyed points as a measuring project keeps them under "surveyPoints": {id, easting, northing,
// elevation (null when the point has none), description, group, and latitude and longitude when
// known}.
//
// A project holds the points its own import or edit wrote as one packed value rather than a map
// for each: a file of the reader's 200,000 points took some 500 bytes a point as maps, packed
// about 45. The packed value stands for the very list of maps surveyPointsJson makes of the same
// points and is read and written as that list (plainSurveyPointList, forEachSurveyPointEntry), so
// a saved project holds the same text either way. It is a binary JSON value of its own subtype,
// made only by packSurveyPoints, never read from a file; its bytes are still checked as they are
// read.

#include <cstdint>
#include <functional>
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
// None without numeric "easting" and "northing"; "id", "description" and "group" are the text
// of whatever they hold (empty when missing).
std::optional<SurveyPoint> surveyPointFromJson(const nlohmann::ordered_json& value);
nlohmann::ordered_json surveyPointsJson(const std::vector<SurveyPoint>& points);
// The readable entries of a "surveyPoints" list (anything else gives none); a packed list reads
// as the points it was made of.
std::vector<SurveyPoint> surveyPointsFromJson(const nlohmann::ordered_json& list);

inline constexpr std::uint8_t kSurveyPointListSubtype = 0x5B;

// The packed value standing for surveyPointsJson(points).
nlohmann::ordered_json packSurveyPoints(const std::vector<SurveyPoint>& points);
bool isPackedSurveyPoints(const nlohmann::ordered_json& value);

// packSurveyPoints made a point at a time, for a reader that never holds the points apart.
class SurveyPointPacker {
  public:
    SurveyPointPacker();
    void add(const SurveyPoint& point);
    std::size_t size() const { return count_; }
    // The packed value of the points added.
    nlohmann::ordered_json finish() &&;

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t count_ = 0;
};
// A list of survey point entries: a JSON list or a packed one.
bool isSurveyPointList(const nlohmann::ordered_json& value);
// The entries of such a list; 0 for anything else.
std::size_t surveyPointListSize(const nlohmann::ordered_json& value);
// Each entry of such a list in order, a packed point given as its map (made one at a time);
// nothing for anything else. Throws std::invalid_argument for packed bytes that do not read.
void forEachSurveyPointEntry(const nlohmann::ordered_json& list,
                             const std::function<void(const nlohmann::ordered_json&)>& entry);
// The list as plain JSON: a packed list's maps, any other value as it is.
nlohmann::ordered_json plainSurveyPointList(const nlohmann::ordered_json& value);

// A packed list's points in order, one at a time. Throws std::invalid_argument for anything
// else and for bytes that do not read. The list must outlive the reader.
class PackedSurveyPointReader {
  public:
    explicit PackedSurveyPointReader(const nlohmann::ordered_json& packed);
    // The points the list holds, read or not.
    std::size_t count() const { return count_; }
    // The next point into `point`; false after the last.
    bool next(SurveyPoint& point);

  private:
    void take(void* out, std::size_t size);
    std::optional<double> optionalNumber(bool present);
    void text(std::string& out, std::uint32_t size);

    const std::vector<std::uint8_t>* bytes_ = nullptr;
    std::size_t at_ = 0;
    std::size_t count_ = 0;
    std::size_t left_ = 0;
};

// No more than the bytes of the program's JSON text of a packed list (the text of its plain
// list), counted without making a map of any point; 0 for anything else.
std::uint64_t packedSurveyPointsTextBytesAtLeast(const nlohmann::ordered_json& value);

}  // namespace quillmark::survey
