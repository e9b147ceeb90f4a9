/*
 * Registers a factory under the converter's slug that builds a new converter screen, with a
 * default environment, on each call.
 */
#include "calculators/converter/install_land_unit_converter.h"

#include "calculators/converter/land_unit_converter_screen.h"
#include "shell/registry/tool_registry.h"

namespace quillmark {

void installLandUnitConverter() {
    registerToolScreen(kLandUnitConverterSlug, [](QWidget* context) -> QWidget* {
        return new LandUnitConverterScreen(LandUnitConverterEnvironment{}, context);
    });
}

}  // namespace quillmark
