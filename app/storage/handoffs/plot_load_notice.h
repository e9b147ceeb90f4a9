#pragma once
// The one sentence the divider shows once a plot handed over by another tool, or a boundary
// built from a point file, has been applied: where it came from and what to do next.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quillmark {

// The outcome of reading a plot hand-off in the divider.
struct PlotLoadResult {
    // The divider's project document built from the hand-off; none when it was unusable.
    std::optional<nlohmann::ordered_json> document;
    QString error;
    QString kind;
    std::optional<QString> title;
    double scale = 1;
    double areaDecimal = 0;
    int plotCount = 0;
};

// The same record made from a total-station / RTK point file.
struct SurveyPlotLoadResult : PlotLoadResult {
    SurveyPlotLoadResult() { kind = QStringLiteral("qm_survey_file_to_freeform"); }
};

// The title when present and not empty, else "প্লট".
QString loadedPlotName(const PlotLoadResult& result);

// Names the source ("জমি পরিমাপ" for the land measurement tool, "Primer Measure" for every other
// kind) and quotes the plot; none without a document.
std::optional<QString> plotLoadedNotice(const PlotLoadResult& result);

// The point-file sentence; it replaces `plotLoadedNotice` for point-file results.
QString surveyPlotLoadedNotice(const SurveyPlotLoadResult& result);

}  // namespace quillmark
