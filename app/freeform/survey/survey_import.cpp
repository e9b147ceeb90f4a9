/*
 * Turns a parsed survey point file into a new drawing project or into reference points, and
 * installs whichever of the two the boundary preview returned. Positions come from the file in
 * feet with north up and enter the drawing with y negated. The file's origin is stored as a
 * SurveyFrame, so a later file can be shifted to match. Frame, reference points and hidden flag
 * live as JSON among the document's unknownKeys, where a value of the wrong type is read as
 * absent.
 */
#include "freeform/survey/survey_import.h"

#include <cmath>

#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/opening/plot_handoff_apply.h"
#include "freeform/survey/survey_point_names.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/plane_point.h"
#include "shell/common/bengali_text.h"
#include "shell/enums/enum_names.h"
#include "storage/handoffs/plot_load_notice.h"
#include "survey_points/survey_ordering.h"

namespace quillmark::freeform::survey {
namespace {

constexpr const char* kPointsKey = "surveyPoints";
// Written only as true and erased otherwise, so a document without this key shows its points.
constexpr const char* kHiddenKey = "surveyPointsHidden";
constexpr const char* kFrameKey = "surveyFrame";
constexpr const char* kRestoreAttachment = "survey-reference-restore";

// Integers pass as well as decimals, so a stored 12 reads as 12.0. A missing key, a string or a
// non-finite value gives nullopt, which lets the caller reject a frame before any arithmetic uses
// it.
std::optional<double> finiteNumberOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    const double value = it->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Anything that is not an object is replaced by an empty one first, since setting a string key on
// a JSON array or number would throw. The returned reference points into the document, so writes
// through it change the document directly.
Json& extras(ProjectDocument& document) {
    if (!document.unknownKeys.is_object()) document.unknownKeys = Json::object();
    return document.unknownKeys;
}

}  // namespace

Json SurveyFrame::toJson() const {
    Json out = Json::object();
    out["originE"] = originE;
    out["originN"] = originN;
    out["unit"] = std::string(enumName(unit));
    out["layout"] = std::string(enumName(layout));
    // The name is left out when empty; fromJson turns the missing key back into an empty string,
    // so the round trip loses nothing.
    if (!source.empty()) out["source"] = source;
    return out;
}

std::optional<SurveyFrame> SurveyFrame::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto e = finiteNumberOf(value, "originE");
    const auto n = finiteNumberOf(value, "originN");
    if (!e || !n) return std::nullopt;
    SurveyFrame frame;
    frame.originE = *e;
    frame.originN = *n;
    const auto text = [&value](const char* key) -> std::string {
        const auto it = value.find(key);
        return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    frame.unit = enumFromName<SurveyUnit>(text("unit")).value_or(SurveyUnit::meter);
    frame.layout = enumFromName<SurveyLayout>(text("layout")).value_or(SurveyLayout::pnezd);
    frame.source = text("source");
    return frame;
}

std::optional<SurveyFrame> SurveyFrame::fromDocument(const ProjectDocument& document) {
    if (!document.unknownKeys.is_object()) return std::nullopt;
    const auto it = document.unknownKeys.find(kFrameKey);
    // A document without the key and one whose frame fails fromJson give the same nullopt, and
    // referencePointsInDocumentFrame then places a file by its own origin.
    if (it == document.unknownKeys.end()) return std::nullopt;
    return fromJson(*it);
}

SurveyFrame surveyFrameFromFile(const ParsedPointFile& file, const std::string& source) {
    SurveyFrame frame;
    frame.unit = file.unit;
    frame.layout = file.layout;
    frame.source = source;
    // The origin stays at 0, 0 here: latitude and longitude are angles that a feet factor cannot
    // convert, and an empty file has no first point to read.
    if (file.layout == SurveyLayout::latLon || file.points.empty()) return frame;
    const double f = feetPerUnit(file.unit);
    const ParsedPoint& first = file.points.front();
    // sourceA and sourceB hold the raw columns in file order, so the layout decides which is east.
    // A first row of 500, 200 gives east 200 and north 500 when north comes first, and the reverse
    // otherwise.
    if (isNorthFirst(file.layout)) {
        frame.originE = first.sourceB * f;
        frame.originN = first.sourceA * f;
    } else {
        frame.originE = first.sourceA * f;
        frame.originN = first.sourceB * f;
    }
    return frame;
}

std::vector<SurveyReferencePoint> referencePointsFromFile(const ParsedPointFile& file) {
    std::vector<SurveyReferencePoint> out;
    out.reserve(file.points.size());
    // Drawing y grows downwards, so a point 10 feet north of the origin gets y = -10.
    for (const ParsedPoint& p : file.points) out.push_back({p.name, p.x, -p.y, p.z, p.code});
    return out;
}

std::vector<SurveyReferencePoint> referencePointsInDocumentFrame(const ProjectDocument& document,
                                                                 const ParsedPointFile& file) {
    const std::optional<SurveyFrame> frame = SurveyFrame::fromDocument(document);
    if (!frame || frame->layout == SurveyLayout::latLon || file.layout == SurveyLayout::latLon)
        return referencePointsFromFile(file);
    const SurveyFrame own = surveyFrameFromFile(file);
    // The shift is the distance between the two files' origins in feet. With origins at east 1030
    // and 1000, dx is 30 and a point at x = 5 lands at 35; the north shift is added before y is
    // negated.
    const double dx = own.originE - frame->originE;
    const double dy = own.originN - frame->originN;
    std::vector<SurveyReferencePoint> out;
    out.reserve(file.points.size());
    for (const ParsedPoint& p : file.points)
        out.push_back({p.name, p.x + dx, -(p.y + dy), p.z, p.code});
    return out;
}

ParsedPointFile reprojectPointFile(const ParsedPointFile& file, SurveyLayout layout,
                                   SurveyUnit unit) {
    // Raw angles cannot be reread as plane coordinates or the other way round, so either case
    // hands the file back unchanged, with its old layout and unit.
    if (file.layout == SurveyLayout::latLon || file.points.empty() ||
        layout == SurveyLayout::latLon)
        return file;
    const double f = feetPerUnit(unit);
    // Heights are held in feet under the old unit. Dividing by the old factor recovers the number
    // in the file, and multiplying by the new one reads it in the chosen unit.
    const double heightDivisor = feetPerUnit(file.unit);
    const bool northFirst = isNorthFirst(layout);
    const auto eastOf = [northFirst](const ParsedPoint& p) {
        return northFirst ? p.sourceB : p.sourceA;
    };
    const auto northOf = [northFirst](const ParsedPoint& p) {
        return northFirst ? p.sourceA : p.sourceB;
    };
    // Offsets are taken from the first point under the new column order, the same origin
    // surveyFrameFromFile computes, so the first point comes out at 0, 0.
    const double e0 = eastOf(file.points.front());
    const double n0 = northOf(file.points.front());
    ParsedPointFile out;
    out.layout = layout;
    out.unit = unit;
    out.skippedRows = file.skippedRows;
    out.hasHeader = file.hasHeader;
    for (const ParsedPoint& p : file.points) {
        // Copying keeps name, code and raw columns, so the result can be reprojected again without
        // accumulating rounding.
        ParsedPoint q = p;
        q.x = (eastOf(p) - e0) * f;
        q.y = (northOf(p) - n0) * f;
        if (p.z) q.z = *p.z / heightDivisor * f;
        out.points.push_back(std::move(q));
    }
    return out;
}

Json referencePointJson(const SurveyReferencePoint& point) {
    Json out = Json::object();
    out["id"] = point.id;
    out["x"] = point.x;
    out["y"] = point.y;
    // The test is for a value being present, so a height of exactly 0 is still written.
    if (point.z) out["z"] = *point.z;
    if (!point.code.empty()) out["code"] = point.code;
    return out;
}

void writeSurveyReferencePoints(ProjectDocument& document,
                                const std::vector<SurveyReferencePoint>& points) {
    Json& keys = extras(document);
    if (points.empty()) {
        keys.erase(kPointsKey);
        keys.erase(kHiddenKey);
        return;
    }
    Json list = Json::array();
    for (const SurveyReferencePoint& p : points) list.push_back(referencePointJson(p));
    // The hidden flag is left as it was, so a caller that wants the new points visible must clear
    // it, as applySurveyPreviewResult does.
    keys[kPointsKey] = std::move(list);
}

void setSurveyPointsHidden(ProjectDocument& document, bool hidden) {
    Json& keys = extras(document);
    if (hidden) {
        keys[kHiddenKey] = true;
    } else {
        keys.erase(kHiddenKey);
    }
}

bool surveyPointsHidden(const ProjectDocument& document) {
    if (!document.unknownKeys.is_object()) return false;
    const auto it = document.unknownKeys.find(kHiddenKey);
    return it != document.unknownKeys.end() && it->is_boolean() && it->get<bool>();
}

HandoffImport buildSurveyHandoffProject(std::int64_t nowMs, const std::vector<int>& indices,
                                        const std::string& sourceName, const ParsedPointFile& file,
                                        const std::string& title, bool keepReferencePoints) {
    std::vector<int> kept;
    for (int index : indices) {
        if (index >= 0 && static_cast<std::size_t>(index) < file.points.size())
            kept.push_back(index);
    }
    HandoffImport failed;
    // Counted after bad indices are dropped: four picks with two out of range leave two and fail
    // here.
    if (kept.size() < 3) {
        failed.message = kTooFewPickedMessage;
        return failed;
    }
    PointList corners;
    for (int index : kept) {
        const ParsedPoint& p = file.points[static_cast<std::size_t>(index)];
        corners.push_back({p.x, -p.y});
    }
    // Picking one point three times passes the count but encloses no area, so it stops here
    // together with points on one line.
    if (polygonArea(corners) < 1e-6) {
        failed.message = kCollinearPickMessage;
        return failed;
    }
    Json handoff = Json::object();
    handoff["kind"] = kSurveyFileHandoffKind;
    handoff["title"] = title;
    Json points = Json::array();
    for (const PlanePoint& c : corners) points.push_back(Json{{"x", c.x}, {"y", c.y}});
    handoff["points"] = std::move(points);

    HandoffImport read = importHandoffPlot(handoff, nowMs);
    if (!read.document) return read;
    ProjectDocument& document = *read.document;
    Json& keys = extras(document);
    // The reader's own origin marks are removed before the survey mark is set, so the project
    // carries one source. Erasing an absent key does nothing.
    keys.erase("importedFromPrimerMeasure");
    keys.erase("importedFromLandMeasurement");
    keys["importedFromSurveyFile"] = true;
    keys[kFrameKey] = surveyFrameFromFile(file, sourceName).toJson();
    if (keepReferencePoints) writeSurveyReferencePoints(document, referencePointsFromFile(file));

    HandoffImport out;
    // Counted before the move below, because `document` refers to what read.document holds.
    out.pointCount = static_cast<int>(document.points.size());
    out.document = std::move(read.document);
    out.kind = kSurveyFileHandoffKind;
    out.title = title;
    out.sourceFeetPerPixel = 1;
    out.sourceAreaDec = std::nullopt;
    return out;
}

bool hasSolvedBoundary(const FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    for (const PlotRecord& record : document.subPlots) {
        if (plotBase(record).points.size() >= 3) return true;
    }
    const auto& exact = document.exactPoints;
    // Solved corners must match drawn ones one for one: three solved corners for four drawn ones
    // do not count.
    if (exact.size() < 3 || exact.size() != document.points.size()) return false;
    for (const auto& point : exact) {
        if (!point || !std::isfinite(point->x) || !std::isfinite(point->y)) return false;
    }
    return true;
}

SurveyReferenceRestore& surveyReferenceRestoreOf(FreeformWorkspace& workspace) {
    return workspace.attachment<SurveyReferenceRestore>(kRestoreAttachment);
}

bool applySurveyPreviewResult(FreeformWorkspace& workspace, const SurveyPreviewResult& result) {
    if (result.kind == SurveyPreviewResult::Kind::import) {
        if (!result.import) return false;
        // Read before installing, since afterwards the workspace may show the new project instead.
        const bool hadWork = workspace.document().hasWork();
        SurveyPlotLoadResult load;
        static_cast<PlotLoadResult&>(load) = plotLoadResultOf(*result.import);
        // Set after the base part is assigned, so that assignment cannot overwrite it.
        load.kind = QString::fromLatin1(kSurveyFileHandoffKind);
        const bool installed = applyReceivedPlot(workspace, load);
        if (installed && hadWork) workspace.showToast(kPreviousWorkKeptMessage);
        return installed;
    }
    const std::vector<SurveyReferencePoint>& points = result.referencePoints;
    if (points.empty()) return false;
    const std::vector<SurveyReferencePoint> current =
        readSurveyReferencePoints(workspace.document());
    // The old points are saved before the write replaces them. When there were none, an earlier
    // saved set is kept rather than overwritten with an empty list.
    if (!current.empty()) surveyReferenceRestoreOf(workspace).points = current;
    workspace.applyChange(
        [&points](ProjectDocument& document) {
            writeSurveyReferencePoints(document, points);
            // Writing a non-empty list does not touch the hidden flag, so without this call new
            // points would stay invisible in a document whose old ones were hidden.
            setSurveyPointsHidden(document, false);
        },
        false);
    const auto phase = workspace.phase();
    if (phase == FreeformWorkflow::result || phase == FreeformWorkflow::partition) {
        workspace.showSuccess(formatBengaliDigits(static_cast<long long>(points.size())) +
                              kReferencePointsAddedSuffix);
    } else {
        workspace.showSuccess(kReferencePointsLaterMessage);
    }
    return true;
}

}  // namespace quillmark::freeform::survey
