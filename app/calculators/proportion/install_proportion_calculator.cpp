/*
 * Registers a factory that builds a fresh proportion screen, parented to the supplied widget, each
 * time it is called.
 */
#include "calculators/proportion/install_proportion_calculator.h"

#include "calculators/proportion/proportion_calculator.h"
#include "shell/registry/tool_registry.h"

namespace quillmark {

void installProportionCalculator() {
    registerToolScreen("ratio-calculator", [](QWidget* context) -> QWidget* {
        return new ProportionCalculatorScreen(context);
    });
}

}  // namespace quillmark
