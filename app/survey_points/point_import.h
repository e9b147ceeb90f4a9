#pragma once
// Survey points for the measuring editor from a point file: from the reading the point-file
// parser recognised, or from a plain table whose columns the user mapped by hand. Coordinates are
// never converted between reference systems: total-station points keep the file's values (the
// factor to feet travels beside them) and RTK points keep the parser's local feet with the
// file's degrees.

#include <stdexcept>
#include <string>
#include <vector>

#include "survey_points/point_table.h"
#include "survey_points/survey_point_file.h"
#include "survey_points/survey_points.h"

namespace quillmark::survey {

// Metres to feet, at full precision, for points read in metres.
inline constexpr double kImportFeetPerMetre = 3.280839895013123;

struct PointImportResult {
    std::vector<SurveyPoint> points;
    // Multiply easting, northing and elevation by it for feet.
    double feetPerUnit = 1;
    std::string crsName;
    std::string summary;
};

// The six hand-mapped columns, each a table column index or -1 for none.
struct PointColumnChoice {
    int pointId = -1;
    int easting = -1;
    int northing = -1;
    int elevation = -1;
    int description = -1;
    int group = -1;
    bool operator==(const PointColumnChoice&) const = default;
};

// A hand mapping that cannot give points; the message is shown to the user as it stands.
class PointImportFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kSameColumnsMessage = "Easting ও Northing আলাদা কলাম নির্বাচন করুন";

bool isRtkFile(const ParsedPointFile& file);
double parsedFileFeetPerUnit(const ParsedPointFile& file);
std::vector<SurveyPoint> surveyPointsFromParsedFile(const ParsedPointFile& file);
// Throws PointImportFormatError for the first row that cannot be read.
std::vector<SurveyPoint> surveyPointsFromColumns(const ParsedPointTable& table,
                                                 const PointColumnChoice& columns);

}  // namespace quillmark::survey
