#pragma once
// Block references: which records an INSERT brings, with which transform and how deep, and the
// page bounds of entities that follow from it. Painting and picking expand references by the
// same walk.

#include <functional>

#include "cad/cad_drawing_model.h"

namespace quillmark::cad {

// Called for every record reached that is not itself a block reference, with the transform
// that takes its model points to the page and its depth (0 at top level).
using CadEntityVisitor = std::function<void(const nlohmann::ordered_json& record,
                                            const CadAffine& transform, int depth)>;

// Walks `record` under `transform` at `depth`, expanding block references one level deeper each
// time. Records deeper than kMaxCadDepth, deleted records and records on hidden layers are
// skipped together with everything they would bring.
// At most kMaxCadBlockExpansion block members are expanded in one walk (`budget`, when given, is
// that of an enclosing walk).
void walkCadEntity(const CadDrawing& drawing, const nlohmann::ordered_json& record,
                   const CadAffine& transform, int depth, const CadEntityVisitor& visit,
                   CadExpansionBudget* budget = nullptr);

// The model points of one record that is not a block reference: its named points, its "points",
// its vertices' points and, with a radius, the corners of the square around its centre.
std::vector<CadPoint> cadGeometryPoints(const CadDrawing& drawing,
                                        const nlohmann::ordered_json& record);

}  // namespace quillmark::cad
