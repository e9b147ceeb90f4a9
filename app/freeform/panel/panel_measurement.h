#pragma once
// The measuring panel's texts of the measurement methods. The plan and gate it reads are the
// workspace's shared ones (freeform/wizard/workspace_measurement.h).

#include <string>

#include "freeform/measure/measurement_plan.h"
#include "freeform/wizard/workspace_measurement.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The name of a measuring method as the chips and the wizard's texts show it.
std::string measurementMethodLabel(MeasurementMethod method);

}  // namespace quillmark::freeform
