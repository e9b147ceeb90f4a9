/*
 * Registers one factory per law under its slug, so both tools share the same screen class and
 * differ only in the law passed to it.
 */
#include "calculators/inheritance/install_inheritance.h"

#include "calculators/inheritance/inheritance_screen.h"
#include "shell/registry/tool_registry.h"

namespace quillmark {

void installInheritance() {
    registerToolScreen(kInheritanceMuslimSlug, [](QWidget* context) -> QWidget* {
        return new InheritanceScreen(InheritanceLaw::muslim, context);
    });
    registerToolScreen(kInheritanceHinduSlug, [](QWidget* context) -> QWidget* {
        return new InheritanceScreen(InheritanceLaw::hindu, context);
    });
}

}  // namespace quillmark
