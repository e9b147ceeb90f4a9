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

struct NormalizedPoint {
    double x = 0;
    double y = 0;
    bool operator==(const NormalizedPoint&) const = default;
};

}  // namespace quillmark::freeform
