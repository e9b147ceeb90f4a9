#pragma once
// The survey points a measuring project keeps (app/survey_points) under the names Primer Measure's
// code uses without the shared folder's namespace.

#include "survey_points/survey_points.h"

namespace quillmark::primer {

using survey::SurveyPoint;
using survey::surveyPointFromJson;
using survey::surveyPointJson;
using survey::surveyPointsFromJson;
using survey::surveyPointsJson;

}  // namespace quillmark::primer
