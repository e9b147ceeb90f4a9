/*
 * Registers a factory under kLandFormulaSlug; each call builds a new LandFormulaScreen with the
 * context widget as its parent.
 */
#include "calculators/formula/install_land_formula.h"

#include "calculators/formula/land_formula_screen.h"
#include "shell/registry/tool_registry.h"

namespace quillmark {

void installLandFormula() {
    registerToolScreen(kLandFormulaSlug,
                       [](QWidget* context) -> QWidget* { return new LandFormulaScreen(context); });
}

}  // namespace quillmark
