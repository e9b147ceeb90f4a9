#pragma once
// The CAD drawing kept beside a measuring project (app/cad) under the names Primer Measure's code
// uses without the shared folder's namespace.

#include "cad/cad_view_edits.h"

namespace quillmark::primer {

using cad::applyDwgReadOnlyRule;
using cad::cadDrawingFromJson;
using cad::cadDrawingToJson;
using cad::CadEditError;
using cad::cadGeometryParts;
using cad::CadGeometryParts;
using cad::CadPlanePoint;
using cad::cadRecordHandleKey;
using cad::CadReferenceBounds;
using cad::cadToCanvasPoint;
using cad::cadToPagePoint;
using cad::CadViewEdits;
using cad::isCadReadOnly;
using cad::isDwgDataUrl;
using cad::kCadTransformBadInput;
using cad::kCadTransformRefused;
using cad::readCadGeometryTransforms;
using cad::setCadGeometryTransforms;
using cad::storedCadGeometryParts;
using cad::storedCadReferenceBounds;
using cad::transformableCadKinds;
using cad::transformCadEntities;

}  // namespace quillmark::primer
