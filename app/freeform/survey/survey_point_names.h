#pragma once
// The shared survey point files, tables, ordering and auto-plot preview (app/survey_points) under
// the names Freeform's survey code uses without the shared folder's namespace.

#include "survey_points/survey_point_file.h"

namespace quillmark::freeform::survey {

using namespace quillmark::survey;

}  // namespace quillmark::freeform::survey
