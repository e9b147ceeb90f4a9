/*
 * Registers one factory per slug, each of which creates a new screen from the widget it is given,
 * so no screen is built during installation itself.
 */
#include "calculators/hissa/install_hissa.h"

#include "calculators/hissa/hissa_calculator_screen.h"
#include "calculators/hissa/tofsil_division_screen.h"
#include "shell/registry/tool_registry.h"

namespace quillmark {

void installHissa() {
    registerToolScreen(kHissaCalculatorSlug, [](QWidget* context) -> QWidget* {
        return new HissaCalculatorScreen(context);
    });
    registerToolScreen(kTofsilDivisionSlug, [](QWidget* context) -> QWidget* {
        return new TofsilDivisionScreen(context);
    });
}

}  // namespace quillmark
