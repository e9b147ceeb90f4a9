#pragma once
// Picking CAD entities with the pointer. Two tests per record, block references expanded as the
// painter expands them and the view edits honoured (deleted entities, hidden layers, text
// properties): one finds the text whose box holds a point, the other whether a record (or any
// member of the block it refers to) lies within a tolerance of it. Everything is in page
// coordinates and page units; the editor turns its screen-pixel tolerances into page units.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cad/cad_drawing_model.h"

namespace quillmark::cad {

// The distance from q to the segment a–b (to a when the segment has no length).
double distanceToSegment(CadPoint q, CadPoint a, CadPoint b);

// Whether q lies within t of the arc of the circle (c, r) from angle a0 over the signed sweep s
// (radians, counter-clockwise for s ≥ 0), or within t of either of its ends.
bool arcHit(CadPoint q, CadPoint c, double r, double a0, double s, double t);

// The text record (with the user's text properties applied) whose box holds `position`, for
// `record` at `depth` under `transform` (its coordinates to the page); none when there is none.
std::optional<nlohmann::ordered_json> cadTextHit(const CadDrawing& drawing,
                                                 const nlohmann::ordered_json& record,
                                                 const CadAffine& transform, int depth,
                                                 CadPoint position, double tolerance,
                                                 CadExpansionBudget* budget = nullptr);

// Whether `record` (or a member of the block it refers to) lies within `tolerance` of
// `position`. `textHit` is the text found by cadTextHit for the same position, or null; a
// record with that text's handle counts as hit. Texts are hit only through it.
bool cadEntityHit(const CadDrawing& drawing, const nlohmann::ordered_json& record,
                  const CadAffine& transform, int depth, CadPoint position, double tolerance,
                  const nlohmann::ordered_json* textHit, CadExpansionBudget* budget = nullptr);

// The editor's picks over the model-space records, top-most (last drawn) first, under the
// model's page transform. `tolerance` is in page units (screen pixels over the zoom).
// The handle of the text whose box holds the point (a text inside a block reference answers with
// its own handle).
std::optional<std::string> cadTextAt(const CadDrawing& drawing, CadPoint page, double tolerance);
// The handle of the top-level record hit at the point (a block reference by its own handle).
std::optional<std::string> cadEntityAt(const CadDrawing& drawing, CadPoint page, double tolerance);

}  // namespace quillmark::cad
