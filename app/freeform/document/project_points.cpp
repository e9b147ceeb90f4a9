#include "freeform/document/project_points.h"

#include "shell/common/number_text.h"

namespace quillmark::freeform {

std::string projectPointText(const ProjectPoint& point) {
    std::string text =
        "ProjectPoint(" + runtimeDoubleText(point.x) + ", " + runtimeDoubleText(point.y);
    if (point.label) text += ", " + *point.label;
    text += ")";
    return text;
}

std::string normalizedPointText(const NormalizedPoint& point) {
    return "NormalizedPoint(" + runtimeDoubleText(point.x) + ", " + runtimeDoubleText(point.y) +
           ")";
}

}  // namespace quillmark::freeform
