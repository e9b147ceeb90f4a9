/*
 * Hands the registry a factory that builds a new analysis screen on each call, with the given
 * widget as argument.
 */
#include "calculators/khatian/install_khatian.h"

#include "calculators/khatian/khatian_screen.h"
#include "shell/registry/tool_registry.h"

namespace quillmark {

void installKhatianAnalysis() {
    registerToolScreen(khatian::kKhatianAnalysisSlug,
                       [](QWidget* context) -> QWidget* { return new khatian::KhatianAnalysisScreen(context); });
}

}  // namespace quillmark
