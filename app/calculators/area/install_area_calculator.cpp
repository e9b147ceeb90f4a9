/*
 * Registers a factory for the calculator's slug; a new screen is built each time the factory is
 * called.
 */
#include "calculators/area/install_area_calculator.h"

#include "calculators/area/area_calculator_screen.h"
#include "shell/registry/tool_registry.h"

namespace quillmark {

void installAreaCalculator() {
    registerToolScreen("area-calculator", [](QWidget* context) -> QWidget* {
        return new area::AreaCalculatorScreen(context);
    });
}

}  // namespace quillmark
