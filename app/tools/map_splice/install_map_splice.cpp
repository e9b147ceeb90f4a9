#include "tools/sheets/install_map_splice.h"

#include "shell/tools/tool_registry.h"
#include "tools/sheets/map_splice_screen.h"

namespace quillmark {

void installMapSplice() {
    registerToolScreen(sheets::kMapSpliceSlug, [](QWidget* context) -> QWidget* {
        return new sheets::MapSpliceScreen(sheets::MapSpliceOptions{}, context);
    });
}

}  // namespace quillmark
