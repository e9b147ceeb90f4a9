#pragma once
// Two point records of the Freeform document: a point of the project plane with an optional
// label, and a point in normalised (0 to 1) coordinates of a picture or a page.

#include <optional>
#include <string>

#include "shell/common/number_text.h"

namespace quillmark::freeform {

struct ProjectPoint {
    double x = 0;
    double y = 0;
    std::optional<std::string> label;
    bool operator==(const ProjectPoint&) const = default;

    // "ProjectPoint(1.5, -2.0)", "ProjectPoint(1.5, -2.0, ক)".
    std::string text() const {
        return "ProjectPoint(" + runtimeDoubleText(x) + ", " + runtimeDoubleText(y) +
               (label ? ", " + *label : std::string()) + ")";
    }
};

struct NormalizedPoint {
    double x = 0;
    double y = 0;
    bool operator==(const NormalizedPoint&) const = default;

    // "NormalizedPoint(0.25, 1.0)".
    std::string text() const {
        return "NormalizedPoint(" + runtimeDoubleText(x) + ", " + runtimeDoubleText(y) + ")";
    }
};

}  // namespace quillmark::freeform
