#pragma once
// A point file as a Freeform project or as reference points of the open one: the frame that ties
// drawing feet back to the instrument's coordinates, the reference points kept in the document,
// the boundary project built from chosen points as a survey hand-off, and installing either
// answer of the boundary preview in the workspace.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "freeform/export/export_geometry.h"
#include "freeform/opening/plot_handoff_import.h"
#include "freeform/survey/survey_point_names.h"
#include "shell/common/json_field_reader.h"
#include "survey_points/survey_point_file.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {
struct ProjectDocument;
}

namespace quillmark::freeform::survey {

inline constexpr const char* kTooFewPickedMessage = "সীমানার জন্য অন্তত ৩টি পয়েন্ট বাছাই করুন।";
inline constexpr const char* kCollinearPickMessage =
    "বাছাই করা পয়েন্টগুলো এক লাইনে—কোনো ক্ষেত্রফল হয় না।";
inline constexpr const char* kPreviousWorkKeptMessage = "আগের কাজ আলাদা ট্যাবে নিরাপদে রাখা আছে।";
inline constexpr const char* kReferencePointsAddedSuffix = "টি রেফারেন্স পয়েন্ট নকশায় যোগ হয়েছে।";
inline constexpr const char* kReferencePointsLaterMessage =
    "রেফারেন্স পয়েন্ট যোগ হয়েছে। মাপ দিয়ে ক্ষেত্রফল বের করার পর নকশায় দেখা যাবে।";

// How the survey coordinates of a project relate to its drawing (origin in feet).
struct SurveyFrame {
    double originE = 0;
    double originN = 0;
    SurveyUnit unit = SurveyUnit::meter;
    SurveyLayout layout = SurveyLayout::pnezd;
    std::string source;

    Json toJson() const;
    // None for a non-map or a missing, non-numeric or infinite origin; unknown unit and layout
    // names fall back to metres and pnezd.
    static std::optional<SurveyFrame> fromJson(const Json& value);
    // The frame under "surveyFrame" among the document's carried-along keys.
    static std::optional<SurveyFrame> fromDocument(const ProjectDocument& document);
};

// A point file on its way into the preview: the read file, the picked file's name (may be empty)
// and its bytes when known (to read it again with another layout or unit).
struct SurveyImportFile {
    ParsedPointFile file;
    std::string name;
    std::optional<std::vector<std::uint8_t>> bytes;
};

// What the boundary preview answers: a new project, or reference points for the open one.
struct SurveyPreviewResult {
    enum class Kind { import, referencePoints };
    Kind kind = Kind::referencePoints;
    std::optional<HandoffImport> import;
    std::vector<SurveyReferencePoint> referencePoints;
};

SurveyFrame surveyFrameFromFile(const ParsedPointFile& file, const std::string& source = {});
// Every point of the file in drawing feet (y down), in file order.
std::vector<SurveyReferencePoint> referencePointsFromFile(const ParsedPointFile& file);
// The file's points placed in the frame of the document's own survey file, so that a second
// file of the same site lands next to the boundary built from the first.
std::vector<SurveyReferencePoint> referencePointsInDocumentFrame(const ProjectDocument& document,
                                                                 const ParsedPointFile& file);
// The file computed again for another layout or unit from its raw values (no column mapping).
ParsedPointFile reprojectPointFile(const ParsedPointFile& file, SurveyLayout layout,
                                   SurveyUnit unit);

Json referencePointJson(const SurveyReferencePoint& point);
// An empty list removes the points and the hidden flag; otherwise the list replaces the points.
void writeSurveyReferencePoints(ProjectDocument& document,
                                const std::vector<SurveyReferencePoint>& points);
void setSurveyPointsHidden(ProjectDocument& document, bool hidden);
bool surveyPointsHidden(const ProjectDocument& document);

// A new project from the points at `indices` (out-of-range indices dropped, repeats kept), as a
// survey hand-off read with the divider's hand-off reader, stamped with `nowMs`.
HandoffImport buildSurveyHandoffProject(std::int64_t nowMs, const std::vector<int>& indices,
                                        const std::string& sourceName, const ParsedPointFile& file,
                                        const std::string& title, bool keepReferencePoints = true);

// A sub-plot with 3 corners, or solved corners for every drawn corner (at least 3, all finite).
bool hasSolvedBoundary(const FreeformWorkspace& workspace);

// The reference points replaced or removed last, which the user may bring back.
struct SurveyReferenceRestore {
    std::vector<SurveyReferencePoint> points;
};
SurveyReferenceRestore& surveyReferenceRestoreOf(FreeformWorkspace& workspace);

// Installs a preview answer: a new project in its own tab, or reference points replacing the
// open project's (no undo step). Answers whether anything was installed.
bool applySurveyPreviewResult(FreeformWorkspace& workspace, const SurveyPreviewResult& result);

}  // namespace quillmark::freeform::survey
