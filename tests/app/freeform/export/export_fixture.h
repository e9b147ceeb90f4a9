#pragma once
// A small Freeform project for the export tests: a 30 x 40 ft rectangle plot with an untitled
// sub-plot on its left half, a CAD line below it and one free text, with helpers to build the
// export scene from a document and to add survey points.

#include <memory>
#include <string>

#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/export/export_scene.h"

namespace quillmark::testing {

using quillmark::Json;

inline Json rectangleProjectJson() {
    return Json::parse(R"({
      "schemaVersion": 8,
      "projectId": "p-export",
      "points": [{"x": 0, "y": 0, "id": "a"}, {"x": 30, "y": 0, "id": "b"},
                 {"x": 30, "y": 40, "id": "c"}, {"x": 0, "y": 40, "id": "d"}],
      "subPlots": [{"id": "s1", "label": "", "points": [{"x": 0, "y": 0}, {"x": 15, "y": 0},
                                                        {"x": 15, "y": 40}, {"x": 0, "y": 40}]}],
      "cadLines": [{"id": "l1", "p1": {"x": 0, "y": 50}, "p2": {"x": 30, "y": 50}}],
      "customTexts": [{"id": "t1", "text": "উত্তর", "x": 10, "y": 45}]
    })");
}

inline freeform::ProjectDocument documentOf(const Json& json) {
    return freeform::readProjectDocument(json);
}

inline std::unique_ptr<freeform::ExportScene> sceneOf(
    const Json& json, freeform::WorkspaceSettings settings = {},
    std::optional<double> measuredArea = std::nullopt) {
    return std::make_unique<freeform::ExportScene>(documentOf(json), std::move(settings), 1.0,
                                                   measuredArea);
}

}  // namespace quillmark::testing
