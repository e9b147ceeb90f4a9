#pragma once
// The question asked when a total-station or RTK point file arrives from outside: which tool
// should receive the points. A bottom sheet that names the file, summarises what was read and
// offers three tools; it answers the chosen tool's slug, or none when dismissed.

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"

class QWidget;

namespace quillmark {

struct SurveyFileToolOption {
    std::string slug;
    QString title;
    QString description;
    bool highlighted = false;
};

// The three options, in the order they are offered.
const std::vector<SurveyFileToolOption>& surveyFileToolOptions();

// `fileName` is the file's name without its extension; `summary` is the point file's summary
// line (count, column layout, and unit or "RTK (GPS)").
framework::Future<std::optional<std::string>> chooseSurveyFileTool(QWidget* context,
                                                                   const QString& fileName,
                                                                   const QString& summary);

}  // namespace quillmark
