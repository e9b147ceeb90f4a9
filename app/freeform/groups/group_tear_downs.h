#pragma once
// What the workspace's groups release when the workspace is disposed: each drops the side record
// it keeps for that workspace, so nothing it held notifies or stays alive after the tear-down.

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Maps: marks the underlay closed (it notifies no more), closes and drops its open map sources,
// drops its loaded layers with their decoded pictures, the layers still loading or failed, the calibration run and the pending hint
// and scale entry, and empties its listener list.
void tearDownMapUnderlay(FreeformWorkspace& workspace);
// Annotations: drops the CAD line and boundary command steps, the pending pick and first point,
// the text drag origin and the dimension placement in progress.
void releaseAnnotationSteps(FreeformWorkspace& workspace);
// Survey: drops the survey points cached for the workspace.
void dropSurveyPointCache(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
