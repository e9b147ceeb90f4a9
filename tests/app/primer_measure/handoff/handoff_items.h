#pragma once
// Items of the measured drawings the hand-off tests send: any kind from its points, and a plot
// drawn as an axis-aligned rectangle.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "primer_measure/document/measure_document.h"

namespace quillmark::primer::handoff_testing {

inline MeasureItem measureItem(std::string kind, std::vector<std::pair<double, double>> points,
                               nlohmann::ordered_json data = nlohmann::ordered_json::object()) {
    return MeasureItem{std::move(kind), std::move(points), std::move(data)};
}

inline MeasureItem rectPlot(double x0, double y0, double x1, double y1,
                            nlohmann::ordered_json data = nlohmann::ordered_json::object()) {
    return measureItem("plot", {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, std::move(data));
}

}  // namespace quillmark::primer::handoff_testing
