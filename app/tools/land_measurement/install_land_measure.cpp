#include "tools/land_measurement/install_land_measure.h"

#include "shell/registry/tool_registry.h"
#include "tools/land_measurement/lm_freeform_handoff.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark {

void installLandMeasure() {
    registerToolScreen(landmeasure::kLandMeasureSlug, [](QWidget* context) -> QWidget* {
        return new landmeasure::LandMeasureScreen(landmeasure::LandMeasureStart{}, context);
    });
    // The Freeform divider opens the tool with its plot and waits for the answer.
    landmeasure::installLandMeasureHandoffScreen();
}

}  // namespace quillmark
