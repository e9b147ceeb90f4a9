#pragma once
// Two point records of the Freeform document: a point of the project plane with an optional
// label, and a point in normalised (0 to 1) coordinates of a picture or a page.

#include <optional>
#include <string>

namespace quillmark::freeform {

struct ProjectPoint {
    double x = 0;
    double y = 0;
    std::optional<std::string> label;
    bool operator==(const ProjectPoint&) const = default;
};

// "ProjectPoint(x, y)", or "ProjectPoint(x, y, label)" when it has a label.
std::string projectPointText(const ProjectPoint& point);

struct NormalizedPoint {
    double x = 0;
    double y = 0;
    bool operator==(const NormalizedPoint&) const = default;
};

// "NormalizedPoint(x, y)".
std::string normalizedPointText(const NormalizedPoint& point);

}  // namespace quillmark::freeform
