/*
 * Links the Map Splice slug to a factory that builds a new screen with default options for the
 * given context.
 */
#include "tools/map_splice/install_map_splice.h"

#include "shell/registry/tool_registry.h"
#include "tools/map_splice/map_splice_screen.h"

namespace quillmark {

void installMapSplice() {
    registerToolScreen(sheets::kMapSpliceSlug, [](QWidget* context) -> QWidget* {
        return new sheets::MapSpliceScreen(sheets::MapSpliceOptions{}, context);
    });
}

}  // namespace quillmark
