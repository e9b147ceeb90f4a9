// libFuzzer entry: the point-file readers on arbitrary bytes: the total-station and RTK reader
// (layout and unit found by itself, and imposed as the user's choices impose them), reading again
// in the swapped layout, the points the editor and the Freeform workspace take from a file, and
// the plain table a user maps by hand with its column choices. The first byte chooses the imposed
// layout, unit and hand-mapped columns; the rest is the file. Refusals are the readers' own
// errors; anything else escaping, a crash, undefined behaviour or runaway memory is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "freeform/survey/survey_import.h"
#include "survey_points/point_import.h"
#include "survey_points/point_reread.h"
#include "survey_points/point_table.h"
#include "survey_points/survey_point_file.h"

using namespace quillmark;
using namespace quillmark::freeform::survey;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

constexpr SurveyLayout kLayouts[] = {SurveyLayout::pnezd, SurveyLayout::penzd, SurveyLayout::nez,
                                     SurveyLayout::enz, SurveyLayout::latLon};

void usePoints(const ParsedPointFile& file) {
    for (const ParsedPoint& point : file.points) {
        check(std::isfinite(point.x) && std::isfinite(point.y), "a read point has finite feet");
    }
    (void)describeParsedPointFile(file);
    (void)survey::isRtkFile(file);
    (void)survey::parsedFileFeetPerUnit(file);
    (void)survey::surveyPointsFromParsedFile(file);
    (void)surveyFrameFromFile(file, "fuzz.csv");
    (void)referencePointsFromFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const std::vector<std::uint8_t> bytes(data + 1, data + size);

    try {
        const ParsedPointFile file = readSurveyPointBytes(bytes);
        usePoints(file);
        try {
            usePoints(survey::rereadParsedPointFile(file, survey::swappedSurveyLayout(file.layout),
                                                    (choice & 1) != 0, file.unit));
        } catch (const NotSurveyFileError&) {
        }
    } catch (const NotSurveyFileError&) {
    }
    try {
        const std::optional<SurveyLayout> layout = kLayouts[choice % 5];
        const std::optional<SurveyUnit> unit =
            (choice & 8) != 0 ? SurveyUnit::foot : SurveyUnit::meter;
        usePoints(readSurveyPointBytes(bytes, layout, unit));
    } catch (const NotSurveyFileError&) {
    }

    try {
        const ParsedPointTable table = parsePointTable(bytes);
        const int n = static_cast<int>(table.columns.size());
        survey::PointColumnChoice columns;
        if (n > 0) {
            columns.pointId = (choice >> 4) % (n + 1) - 1;
            columns.easting = 0;
            columns.northing = n > 1 ? 1 : 0;
            columns.elevation = n > 2 ? 2 : -1;
            columns.description = n > 3 ? (choice >> 6) % n : -1;
        }
        try {
            (void)survey::surveyPointsFromColumns(table, columns);
        } catch (const survey::PointImportFormatError&) {
        }
    } catch (const PointTableFormatError&) {
    }
    return 0;
}
