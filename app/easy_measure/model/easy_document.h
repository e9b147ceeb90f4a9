#pragma once
// The easy measuring workspace's document: everything the user draws over the scanned maps (the
// EasyDrawing), and the project record ("version" "qme-v2") that carries it with the display
// settings and the project's facts in the autosave folder, the QME bundle and the project ZIP.
//
// Lengths are map pixels (the drawing's own coordinate space) unless a name says otherwise;
// feetPerPixel turns them into feet. Colours are "#" and six hexadecimal digits.
//
// Reading rules shared by every record reader:
// 1. a text field takes the text form of whatever is stored (the number 5 reads as "5"); missing
//    or null gives the default;
// 2. a number field takes any JSON number as a real; missing or null gives the default; any other
//    value fails the whole load (EasyFormatError);
// 3. "visible" and "locked" are false only when stored exactly false; "labelsHidden",
//    "manualPlacement", "centered" and "circleDiameter" are true only when stored exactly true;
// 4. a point is read from a map's "x" and "y" (numbers, default 0); an entry that is not a map
//    reads as (0, 0) and keeps its place.

#include <QDate>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "easy_measure/model/easy_view.h"
#include "easy_measure/model/easy_view_settings.h"

namespace quillmark::easy {

inline constexpr const char* kEasyProjectVersion = "qme-v2";

// A point in map pixels.
struct EasyPoint {
    double x = 0;
    double y = 0;

    Json toJson() const;
    // Rule 4.
    static EasyPoint fromJson(const Json& value);
    bool operator==(const EasyPoint&) const = default;
};

// A circle plot: centre and radius in map pixels.
struct CircleData {
    double cx = 0;
    double cy = 0;
    double radiusPx = 0;

    Json toJson() const;
    // None for a value that is not a map.
    static std::optional<CircleData> fromJson(const Json& value);
    bool operator==(const CircleData&) const = default;
};

// Where a plot's label sits relative to its automatic place.
struct SideLabelOffset {
    double ox = 0;
    double oy = 0;
    double rot = 0;
    double sz = 1;
    bool locked = true;

    Json toJson() const;
    // A value that is not a map reads as the default offset.
    static SideLabelOffset fromJson(const Json& value);
    bool operator==(const SideLabelOffset&) const = default;
};

// The shift of one side's length label.
struct SegLabelOffset {
    double ox = 0;
    double oy = 0;
    bool operator==(const SegLabelOffset&) const = default;
};

// How a plot's sides are annotated: kind "label", "dimension" or "none"; placement "outside" by
// default.
struct SideAnnotation {
    std::string kind = "label";
    std::string placement = "outside";

    // None unless a map with a text "kind" among the three kinds.
    static std::optional<SideAnnotation> fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const SideAnnotation&) const = default;
};

// Keyed entries in the order they were stored (or added).
template <typename T>
using KeyedList = std::vector<std::pair<std::string, T>>;

// The label keys every plot has.
inline constexpr const char* kPlotLabelKeys[] = {"area", "name", "dag"};

// A plot's hatch as its JSON map {pattern, color, spacingFt, opacity, angle}, normalised: pattern
// a text (default "diagonalUp"), color a text when set, spacingFt a finite number above 0
// (default 10), opacity clamped to 0.05..1 (default 0.85), angle a finite number when set. None
// for a value that is not a map.
std::optional<Json> normalizedHatchJson(const Json& value);
// The fill of a road plot without a hatch of its own.
Json roadHatchJson();

struct EasyPlot {
    std::vector<EasyPoint> points;
    std::optional<CircleData> circleData;
    std::string name;
    std::string color = "#dc2626";
    std::string dagNo;
    bool visible = true;
    bool labelsHidden = false;
    // Always holds "area", "name" and "dag".
    KeyedList<SideLabelOffset> labels{{"area", {}}, {"name", {}}, {"dag", {}}};
    KeyedList<SegLabelOffset> segLabelOffsets;
    std::optional<SideAnnotation> sideAnnotation;
    std::optional<SideLabelScale> sideScale;
    std::optional<double> labelSize;  // 0.3..3.0
    std::string role;                 // empty, or "road"
    std::optional<bool> showLabels;
    std::optional<bool> hideArea;
    std::optional<bool> showNumber;
    // Normalised hatch map (see normalizedHatchJson).
    std::optional<Json> hatch;

    bool isRoad() const { return role == "road"; }
    // Marks the plot as a road, or makes it an ordinary plot again.
    void setRoad(bool road) { role = road ? "road" : ""; }
    bool isCircle() const { return circleData.has_value(); }
    // Per-plot overrides; when unset each shows unless the plot is a road.
    bool showsSideLabels() const { return showLabels.value_or(!isRoad()); }
    bool showsArea() const { return !hideArea.value_or(isRoad()); }
    bool showsNumber() const { return showNumber.value_or(!isRoad()); }
    // The plot's own hatch; else for a road the grey solid fill; else none.
    std::optional<Json> effectiveHatch() const;
    // The offset of a label key (nullptr when the plot has none).
    const SideLabelOffset* label(const std::string& key) const;
    SideLabelOffset& labelRef(const std::string& key);
    // Gives each of the centre labels ("dag", "area", "name") that has no offset yet a new one
    // {0, 0, 0, 1, locked}, after those the plot holds, so that the editing tools find an offset
    // to move for every label the plot shows; an offset already held is kept as it is.
    void ensureCentreLabelOffsets();

    Json toJson() const;
    static EasyPlot fromJson(const Json& value);
};

struct EasyLine {
    std::vector<EasyPoint> points;
    std::string lineStyle = "normal";  // "normal", "dashed" or "dotted"
    double dashSpacing = 1.0;          // the painter takes it within 0.5..3.0
    bool visible = true;

    // The list of point maps {x, y, _lineStyle, _lineDashSpacing}; visibility is kept apart.
    Json toJson() const;
    // A list of points, or a map with "points"; style and spacing from the first point map.
    // Visibility is the caller's (savedLinesVisible).
    static EasyLine fromJson(const Json& value);
};

struct EasyText {
    double x = 0;
    double y = 0;
    std::string text;
    double fontSize = 20;
    std::string color = "#111827";
    bool visible = true;

    Json toJson() const;
    static EasyText fromJson(const Json& value);
};

struct EasyMarker {
    std::string id;
    double x = 0;
    double y = 0;
    std::string color = "#f59e0b";
    bool visible = true;

    Json toJson() const;
    static EasyMarker fromJson(const Json& value);
};

struct EasyDimension {
    std::string id;
    std::string kind = "normal";  // "normal" or "total"
    std::vector<EasyPoint> points;
    bool visible = true;
    int lane = 0;
    std::optional<int> plotIdx;
    std::optional<std::vector<int>> vertexIndexes;
    std::optional<double> placementOffset;
    bool manualPlacement = false;
    bool centered = false;
    bool circleDiameter = false;

    Json toJson() const;
    static EasyDimension fromJson(const Json& value);
};

// An imported survey point placed on the drawing.
struct EasySurveyPoint {
    std::string id;
    // Feet east and north of the survey frame's reference point.
    double x = 0;
    double y = 0;
    std::optional<double> z;
    std::string code;
    // Its place on the drawing, map pixels.
    double px = 0;
    double py = 0;

    Json toJson() const;
    static EasySurveyPoint fromJson(const Json& value);
};

// How the survey points sit on the drawing.
struct EasySurveyFrame {
    std::string layout = "pnezd";  // pnezd, penzd, nez, enz, latLon
    std::string unit = "foot";     // or "meter"
    std::string source;
    // The survey's reference coordinate pair (latitude and longitude for latLon), at `origin`.
    double a0 = 0;
    double b0 = 0;
    EasyPoint origin;
    double rotDeg = 0;
    // A latitude and longitude frame whose feet are ground feet on the WGS84 ellipsoid (key
    // "ellipsoid"). Frames saved without the key made their feet on a sphere of the equator's
    // radius; they keep that conversion, so their points go back to the values of their file.
    bool ellipsoid = true;

    Json toJson() const;
    // None for a value that is not a map.
    static std::optional<EasySurveyFrame> fromJson(const Json& value);
};

// The two map points and real distance of the last calibration.
struct CalibrationReference {
    EasyPoint p1;
    EasyPoint p2;
    double feet = 0;

    Json toJson() const;
    // None for a value that is not a map.
    static std::optional<CalibrationReference> fromJson(const Json& value);
};

struct EasyDrawing {
    std::vector<EasyPlot> plots;
    std::vector<EasyPoint> currentPoints;
    std::vector<EasyLine> savedLines;
    std::vector<EasyText> textObjects;
    std::vector<EasyDimension> dimensions;
    std::vector<EasyMarker> markers;
    std::vector<EasySurveyPoint> surveyPoints;
    std::optional<EasySurveyFrame> surveyFrame;
    int colorIdx = 0;
    double feetPerPixel = 1.1;
    std::optional<CalibrationReference> calibrationReference;

    // No plot, current point, line, text, dimension, marker or survey point (the survey frame
    // and the calibration do not count).
    bool isEmpty() const;
    // No plots, saved lines, texts or dimensions (markers and survey points do not count): the
    // DXF export's test.
    bool hasNothingToExport() const;
    // No plots and fewer than two points in the plot being drawn: the picture exports' test.
    bool hasNothingToRender() const;

    // plots, currentPoints, savedLines, savedLinesVisible, textObjects, dimensions, markers,
    // surveyPoints (only when any), surveyFrame (only when set), colorIdx. The edit history keeps
    // the JSON text of this map.
    Json toJson() const;
    // Replaces the lists, the survey frame and the colour index from such a map (or a project
    // record); feetPerPixel and the calibration stay. Throws EasyFormatError as a project load
    // does (and for a value that is not a map), leaving the drawing as it was.
    void readJson(const Json& map);
};

// The persistent state of the easy workspace model: what the project record carries. The placed
// maps are not in it; the containers keep them beside the record.
struct EasyProject {
    EasyDrawing drawing;
    MeasureViewSettings settings;
    std::vector<StylePreset> userPresets;
    std::string mapType = "image";  // "image", "pdf" or "geo"
    std::string uploadedFileName;
    std::optional<std::string> projectId;
    std::optional<std::string> deviceUri;
    std::optional<std::string> deviceFile;
    double inchPerMile = 16.0;
    int dpi = 300;
    std::string dpiSource = "default";
    double activePdfScale = 3.0;
    std::optional<GeoOverlay> geoOverlay;
};

// The project name of an uploaded file: one extension among .zip .qme .pdf .jpg .jpeg .png .webp
// .tif .tiff (any case) taken off the end, trimmed; when nothing remains, "Primer Measure " and
// `today` as day/month/year without leading zeros in Bengali digits.
std::string easyProjectNameFor(const std::string& uploadedFileName,
                               QDate today = QDate::currentDate());

// The project record in its fixed key order. `projectName` replaces the name derived from the
// uploaded file (the ZIP save writes the user's name). The caller refreshes the geo underlay's
// stored view first. Never fails.
Json easyProjectToJson(const EasyProject& project,
                       const std::optional<std::string>& projectName = std::nullopt,
                       QDate today = QDate::currentDate());

// Reads a project record into `project` by the reading rules: absent keys keep the current
// values, except projectId, deviceUri and deviceFile (always the stored text or none) and the
// drawing's lists, survey frame, colour index and calibration, which are always replaced;
// "settings" is applied over the current settings and showMap is set in every case. The geo
// underlay ("background") is not read here. Throws EasyFormatError for a value of the wrong kind
// where the rules fail the load; `project` is then left exactly as it was.
void loadEasyProjectJson(EasyProject& project, const Json& record);

}  // namespace quillmark::easy
